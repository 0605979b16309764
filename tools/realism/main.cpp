// zelbrin-realism: checks the speeds and feeds of a starter library and of installs of every
// archive material against the handbook ranges they were derived from (Realism.h), and prints
// the share of values within range, within a quarter of it and outside, by operation family.

#include "Realism.h"

#include "platform/Error.h"

#include <cstdio>
#include <iostream>

namespace {

using namespace zbreal;

// Prints the help text: to standard output for --help or -h with status 0, to standard error with
// status 2 when the arguments are not exactly three.
void Usage(std::ostream& out) {
    out << "Usage: zelbrin-realism [--list] <data source folder> <material.mdb> <matarc.mdb>\n"
           "\n"
           "Checks the class-1 tables of every material of material.mdb, and every archive material of\n"
           "matarc.mdb installed from material.mdb's template, against the cited ranges of\n"
           "realism/ranges.csv in the data source folder; then the orders of realism/orderings.csv, the\n"
           "shapes of the tables, and in material.mdb the class factors and tool raises. Prints the\n"
           "share within range / within 25 % / outside by operation family. --list prints every value\n"
           "outside its range, explained or not. Exit status 0 when every check passes, 1 when one\n"
           "fails, 2 when the arguments or a file are wrong.\n";
}

// Gives n as a share of total with one decimal in a five-wide field, so 3 of 8 prints " 37.5 %"; a
// total of zero prints 0.0 % instead of dividing by zero.
std::string Percent(int n, int total) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%5.1f %%", total ? 100.0 * n / total : 0.0);
    return buf;
}

// Prints one row per operation family in the map's key order, then an "all" row whose counts are
// the sums over every family, so its percentages weigh each family by its number of values.
void PrintShares(const std::string& title, const std::map<std::string, Share>& shares) {
    std::cout << title << "\n";
    char line[160];
    std::snprintf(line, sizeof line, "  %-34s %7s %9s %9s %9s\n", "family", "values", "in range",
                  "within 25%", "outside");
    std::cout << line;
    Share total;
    auto row = [&](const std::string& name, const Share& s) {
        std::snprintf(line, sizeof line, "  %-34s %7d %9s %9s %9s\n", name.c_str(), s.Total(),
                      Percent(s.inRange, s.Total()).c_str(), Percent(s.near, s.Total()).c_str(),
                      Percent(s.outside, s.Total()).c_str());
        std::cout << line;
    };
    for (const auto& [family, s] : shares) {
        row(family, s);
        total.inRange += s.inRange;
        total.near += s.near;
        total.outside += s.outside;
    }
    row("all", total);
}

// Prints both share tables, the count of outside values excused by a SOURCES.md line, and the
// faults. It returns only the fault count, so an outside value with an excuse is reported but
// never fails the run.
int Report(const std::string& title, const RangeReport& r, bool list) {
    PrintShares(title + ", every cited value:", r.all);
    PrintShares(title + ", values with a figure of the material's own group:", r.own);
    int explained = 0;
    for (const auto& f : r.findings)
        if (f.verdict == Verdict::Outside && f.excuse) ++explained;
    std::cout << "  outside and explained in SOURCES.md: " << explained << "; faults: " << r.faults.size()
              << "\n";
    if (list)
        for (const auto& f : r.findings)
            if (f.verdict == Verdict::Outside && f.excuse)
                std::cout << "  explained: " << f.material << " op " << f.op << " " << f.tool << " "
                          << f.value << " " << f.v << " against " << f.low << "-" << f.high
                          << " (SOURCES.md line " << f.excuse->line << ")\n";
    // Without --list, shown rises only while list is false, so the first 40 faults print; with 55
    // faults the rest become "... and 15 more (--list)".
    std::size_t shown = 0;
    for (const auto& fault : r.faults)
        if (list || ++shown <= 40) std::cout << "  FAULT " << fault << "\n";
    if (!list && r.faults.size() > 40)
        std::cout << "  ... and " << r.faults.size() - 40 << " more (--list)\n";
    return static_cast<int>(r.faults.size());
}

// Prints a check's plain fault list in the same way as Report but capped at 20 lines without
// --list, and returns the count for main's total.
int Faults(const std::string& title, const std::vector<std::string>& faults, bool list) {
    std::cout << title << ": " << faults.size() << " faults\n";
    std::size_t shown = 0;
    for (const auto& f : faults)
        if (list || ++shown <= 20) std::cout << "  FAULT " << f << "\n";
    if (!list && faults.size() > 20) std::cout << "  ... and " << faults.size() - 20 << " more (--list)\n";
    return static_cast<int>(faults.size());
}

} // namespace

// --list is recognised only as the first argument; it is removed before the help flags and the
// argument count are checked.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool list = false;
    if (!args.empty() && args[0] == "--list") {
        list = true;
        args.erase(args.begin());
    }
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        Usage(std::cout);
        return 0;
    }
    // The three positional arguments are the data source folder, the starter library file and the
    // archive file, in that order.
    if (args.size() != 3) {
        Usage(std::cerr);
        return 2;
    }
    try {
        RealismSources sources = ReadRealismSources(args[0]);
        // The starter range and ordering checks use the tables of the class listed first in
        // starter/classes.csv, and the report title names that class.
        auto starter = LibraryTables(args[1], sources.classes.front().classIndex);
        auto installed = InstalledTables(args[1], args[2]);
        // Every check runs and prints even after an earlier one fails, so one run shows all
        // faults; the exit status depends only on the summed total.
        int faults = 0;
        faults += Report("Starter library (class " + sources.classes.front().className + ")",
                         CheckRanges(sources, starter), list);
        faults += Report("Installs of every archive material", CheckRanges(sources, installed), list);
        faults += Faults("Orderings, starter library", CheckOrderings(sources, starter), list);
        faults += Faults("Orderings, installs", CheckOrderings(sources, installed), list);
        faults += Faults("Shapes, starter library", CheckShapes(starter), list);
        faults += Faults("Shapes, installs", CheckShapes(installed), list);
        faults += Faults("Class factors and tool raises, starter library",
                         CheckConsistency(sources, LibraryTablesByClass(sources, args[1])), list);
        std::cout << (faults == 0 ? "realism check passed\n" : "realism check FAILED\n");
        return faults == 0 ? 0 : 1;
    } catch (const zb::RuntimeError& e) {
        std::cerr << "zelbrin-realism: error " << e.Number() << ": " << e.Description() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "zelbrin-realism: " << e.what() << "\n";
    }
    return 2;
}

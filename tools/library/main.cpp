// zelbrin-library copy [--replace] [--format=text|binary] SOURCE TARGET
//
// Copies a whole library between an SQLite file and a PostgreSQL database, either way, in one
// transaction on the target, converting the table encoding where needed (LibraryCopy.h).
// SOURCE and TARGET are file paths or connection strings (postgresql://..., key=value
// parameters, or "Provider=PostgreSQL;Server=...;Database=...;User ID=..."). A progress line
// goes to standard error. Exit status: 0 copied, 1 failed (nothing written), 2 wrong arguments.
#include "library/db/LibraryCopy.h"

#include "platform/Error.h"

#include <chrono>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: zelbrin-library copy [--replace] [--format=text|binary] SOURCE TARGET\n"
    "\n"
    "Copies a whole material library between an SQLite file (material.mdb) and a PostgreSQL\n"
    "database, in either direction, in one transaction on the target. SOURCE and TARGET are file\n"
    "paths or PostgreSQL connection strings:\n"
    "  postgresql://estimator@dbserver:5432/library\n"
    "  \"host=dbserver dbname=library user=estimator\"\n"
    "  \"Provider=PostgreSQL;Server=dbserver;Port=5432;Database=library;User ID=estimator\"\n"
    "Passwords come from ~/.pgpass (or the file PGPASSFILE names) or PGPASSWORD, never from the\n"
    "connection string.\n"
    "\n"
    "  --replace        replace a library the target holds already (a file must not be open)\n"
    "  --format=FORMAT  table encoding of the target: text (DATAFORMAT 1) or binary (0, files\n"
    "                   only); by default the source's, or text on PostgreSQL\n";

int Usage(const std::string& problem) {
    std::cerr << "zelbrin-library: " << problem << "\n\n" << kUsage;
    return 2;
}

// On a terminal one line per table, rewritten a few times a second; elsewhere (a log) one
// line per table when it is done.
class ProgressLine {
public:
    void operator()(const std::string& table, long long done, long long total) {
        const auto now = std::chrono::steady_clock::now();
        const bool finished = done == total;
        if (!terminal_) {
            if (finished && table != table_) std::cerr << "Copied " << table << ": " << total << " rows\n";
            if (finished) table_ = table;
            return;
        }
        if (table == table_ && !finished && now - shown_ < std::chrono::milliseconds(200)) return;
        if (table != table_ && !table_.empty()) std::cerr << "\n";
        table_ = table;
        shown_ = now;
        std::cerr << "\rCopying " << table << ": " << done << " of " << total << " rows" << std::flush;
    }
    void End() {
        if (terminal_ && !table_.empty()) std::cerr << "\n";
        table_.clear();
    }

private:
    bool terminal_ = ::isatty(2) != 0;
    std::string table_;
    std::chrono::steady_clock::time_point shown_{};
};

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage("no command given");
    if (args[0] == "--help" || args[0] == "-h") {
        std::cout << kUsage;
        return 0;
    }
    if (args[0] != "copy") return Usage("unknown command '" + args[0] + "' (the command is copy)");
    zb::LibraryCopyOptions options;
    std::vector<std::string> places;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--replace") {
            options.replace = true;
        } else if (a.rfind("--format=", 0) == 0) {
            std::string f = a.substr(9);
            if (f == "text" || f == "1") options.format = 1;
            else if (f == "binary" || f == "0") options.format = 0;
            else return Usage("--format takes text or binary, not '" + f + "'");
        } else if (a.size() > 1 && a[0] == '-' && a.rfind("--", 0) == 0) {
            return Usage("unknown option '" + a + "'");
        } else {
            places.push_back(a);
        }
    }
    if (places.size() != 2)
        return Usage(places.size() < 2 ? "copy needs a SOURCE and a TARGET" : "copy takes one SOURCE and one TARGET");
    ProgressLine line;
    try {
        zb::LibraryCopyResult r = zb::CopyLibrary(places[0], places[1], options, std::ref(line));
        line.End();
        std::cerr << "Copied " << r.materials << " materials, " << r.classes << " classes and " << r.tables
                  << " tables (DATAFORMAT " << r.sourceFormat << " -> " << r.targetFormat << ").\n";
        return 0;
    } catch (const zb::RuntimeError& e) {
        line.End();
        std::cerr << "zelbrin-library: error " << e.Number() << ": " << e.Description() << "\nNothing was written.\n";
    } catch (const std::exception& e) {
        line.End();
        std::cerr << "zelbrin-library: " << e.what() << "\nNothing was written.\n";
    }
    return 1;
}

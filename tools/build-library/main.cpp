// zelbrin-build-library: builds the starter library (material.mdb, binary tables), its copy
// in the text encoding (material-text.mdb) and the archive (matarc.mdb) from the readable
// sources under data/. The starter materials get the template's tables scaled by their
// archive DATA through the same routines the editor's install uses (StarterTables.h says
// where the starter library keeps more than an install), so an installed material and a
// starter material agree.

#include "Sources.h"
#include "StarterTables.h"
#include "platform/AsciiText.h"

#include "library/db/LibraryQueries.h"
#include "library/db/LibraryRecords.h"
#include "library/db/LibrarySchema.h"
#include "library/numbers/NumberFormat.h"
#include "library/steps/GuardedSteps.h"
#include "library/table/ArchiveScaling.h"
#include "library/table/SFLib.h"
#include "platform/Error.h"
#include "platform/Paths.h"

#include <filesystem>
#include <iostream>
#include <map>

namespace {

using namespace zbbuild;
namespace fs = std::filesystem;

// Builds the starter library and the archive from the readable sources. ReadSources loads every
// source and checks the names that tie them together. main then runs BuildLibrary twice on the
// same Sources, once per table encoding, and afterwards runs BuildArchive. BuildLibrary writes the
// classes first. Next it writes the template as material 1, with one row per class and template
// table. Each starter material then copies every template row under its own index, with a table
// from StarterTableMaker. Every output goes to a ".building" file that OutputFile renames onto the
// target only after the database block has ended.
struct Sources {
    std::string schema;
    std::vector<ClassSource> classes;
    std::vector<TemplateTable> templateTables;
    std::vector<zb::ArchiveMaterial> archive;
    std::vector<StarterName> starterNames;
    std::vector<CitedRange> ranges;
    std::map<std::string, MaterialGroup> groups; // by NAME1 in capitals
    std::vector<Ordering> orderings;
};

const zb::ArchiveMaterial* FindArchive(const std::vector<zb::ArchiveMaterial>& archive,
                                       std::string_view name);

Sources ReadSources(const std::string& dataFolder) {
    Sources s;
    const std::string schema = dataFolder + "/schema.sql";
    if (!zb::ReadTextFile(schema, s.schema)) throw SourceError(schema, 0, "cannot be read");
    s.classes = ReadClasses(dataFolder + "/starter/classes.csv");
    s.templateTables = ReadTemplate(dataFolder + "/starter/template");
    s.archive = ReadArchive(dataFolder + "/archive/materials.csv");
    const std::string names = dataFolder + "/starter/materials.txt";
    s.starterNames = ReadStarterNames(names);
    const std::string archive = dataFolder + "/archive/materials.csv";
    // These checks let BuildLibrary use FindArchive's result for the template and for each starter
    // name without testing it for null.
    if (!FindArchive(s.archive, zb::kTemplateMaterial))
        throw SourceError(archive, 0, "the template material 1212 is missing");
    for (const auto& n : s.starterNames)
        if (!FindArchive(s.archive, n.name))
            throw SourceError(names, n.line, "'" + n.name + "' is not a material of " + archive);
    s.ranges = ReadCitedRanges(dataFolder + "/realism/ranges.csv");
    const std::string groups = dataFolder + "/realism/groups.csv";
    s.groups = ReadMaterialGroups(groups);
    s.orderings = ReadOrderings(dataFolder + "/realism/orderings.csv");
    // Group keys are NAME1 in capitals, so the name is uppercased before the lookup. This matches
    // the case-blind search FindArchive does in the archive.
    for (const auto& n : s.starterNames)
        if (!s.groups.count(zb::UpperAscii(n.name)))
            throw SourceError(groups, 0, "'" + n.name + "' of " + names + " has no group");
    return s;
}

// Linear search that returns the first material whose NAME1 matches without regard to case, so a
// later duplicate is never found.
const zb::ArchiveMaterial* FindArchive(const std::vector<zb::ArchiveMaterial>& archive,
                                       std::string_view name) {
    for (const auto& m : archive)
        if (zb::EqualsNoCase(m.identity.name1, name)) return &m;
    return nullptr;
}

// Failures of the guarded table routines end the build with the routine's report.
struct BuildTrap {
    // Holds only the first report, because the handler fills it only while it is empty. Later
    // reports cannot hide the cause that came first.
    std::string failure;
    // The handler is installed for as long as this BuildTrap lives, so it covers every guarded
    // routine called during one BuildLibrary.
    zb::ScopedTrapHandler scope{
        [this](const std::string& location, const zb::RuntimeError& e, const std::string&) {
            if (failure.empty())
                failure = location + ": error " + std::to_string(e.Number()) + " " + e.Description();
            return std::string("A");
        }};
    // failure is never cleared, so once a report has come in, every later Check throws, each
    // prefixed with its own what.
    void Check(const std::string& what) const {
        if (!failure.empty()) throw std::runtime_error(what + ": " + failure);
    }
};

// Encodes the table in the current zb::SFDataFormat. It checks the trap at once, so a failure is
// named after this table's template file or material.
zb::SFTexts Encode(const zb::SpeedFeedTable& table, BuildTrap& trap, const std::string& what) {
    zb::SFTexts texts;
    zb::SaveSFData(texts, table);
    trap.Check(what);
    return texts;
}

// Writes into a temporary file beside the target and moves it into place when complete, so an
// interrupted build never leaves half a library under the real name.
class OutputFile {
public:
    // The temporary name is the target plus ".building". If an exception happens before Commit,
    // the target keeps its old content and the ".building" file stays behind.
    explicit OutputFile(std::string target) : target_(std::move(target)), building_(target_ + ".building") {}
    const std::string& Path() const { return building_; }
    // Must run only after the database block has ended: BuildLibrary and BuildArchive close their
    // block before calling it. std::filesystem::rename replaces an existing target.
    void Commit() {
        fs::rename(building_, target_);
        // The log files (left beside a file by its writer) belong to the file they were made for.
        for (const char* suffix : {"-wal", "-shm"}) {
            // Removes log files beside both names. A file that is not there is simply skipped.
            fs::remove(target_ + suffix);
            fs::remove(building_ + suffix);
        }
    }

private:
    std::string target_, building_;
};

struct Counts {
    int materials = 0, tables = 0, classes = 0;
};

// Sets the global table format before anything is encoded, because Encode, called through ForClass
// and StarterTable results, writes in that format.
Counts BuildLibrary(const Sources& s, const std::string& target, int format) {
    BuildTrap trap;
    zb::SFDataFormat = format;
    OutputFile out(target);
    Counts counts;
    {
        zb::Connection c = zb::CreateDatabaseFile(out.Path(), s.schema, "library");
        zb::Transaction t(c);
        // Records the format in the file, so that a reader such as zelbrin-dump can choose the
        // decoder through ReadDataFormat.
        zb::WriteDataFormat(c, format);
        for (const auto& cls : s.classes)
            zb::InsertClass(c, {cls.classIndex, cls.className});
        counts.classes = static_cast<int>(s.classes.size());

        // The template: its archive row gives identity and properties, its tables come from
        // the sources, written once per class.
        const zb::ArchiveMaterial* templateRow = FindArchive(s.archive, zb::kTemplateMaterial);
        // The template is always material index 1. The starter materials are numbered from 2.
        zb::InsertMaterial(c, {1, templateRow->identity});
        // Keeps the written row together with pointers to its class and template source, so each
        // starter material can rebuild its table from the unscaled source figures. The pointers
        // point into s, which outlives this function and is not changed here.
        struct TemplateRow {
            zb::SFTableRow row;
            const TemplateTable* source;
            const ClassSource* cls;
        };
        std::vector<TemplateRow> templateRows;
        // Classes outside, template tables inside. With 3 classes and 40 template tables this
        // writes 120 rows, and counts.tables starts at 120.
        for (const auto& cls : s.classes) {
            for (const auto& tt : s.templateTables) {
                TemplateRow& written = templateRows.emplace_back();
                written.cls = &cls;
                written.source = &tt;
                zb::SFTableRow& row = written.row;
                row = {1, cls.classIndex, tt.opIndex, {}};
                row.record.toolName = tt.toolName;
                // ForClass scales the template's figures for this class. Any trap report is named
                // after the template file.
                row.record.texts = Encode(ForClass(tt.table, tt.opIndex, cls), trap, tt.file);
                // The axial-depth ratios come from the template unchanged. Starter rows copy them
                // along with the rest of the row.
                row.record.emillRatios = tt.emillRatios;
                zb::InsertSFRow(c, row);
            }
        }
        counts.materials = 1;
        counts.tables = static_cast<int>(templateRows.size());

        // Each starter material: a row for every template row, its table scaled from the
        // template's source figures for the row's class and the material.
        StarterTableMaker maker(s.archive, s.groups, s.ranges, s.orderings);
        // nextIndex grows only after the template check below, so skipping the template's name
        // leaves no gap in the indices.
        int nextIndex = 2;
        for (const auto& starter : s.starterNames) {
            const std::string& name = starter.name;
            // The template already has index 1, so its name in the starter list is skipped rather
            // than inserted twice.
            if (zb::EqualsNoCase(name, zb::kTemplateMaterial)) continue;
            const zb::ArchiveMaterial* m = FindArchive(s.archive, name);
            const int index = nextIndex++;
            zb::InsertMaterial(c, {index, m->identity});
            for (const auto& source : templateRows) {
                // Copies class, operation, tool and ratios from the template row, then replaces
                // the index and the encoded texts. StarterTableMaker works from the source table
                // and the class, not from the already scaled template row.
                zb::SFTableRow row = source.row;
                row.matIndex = index;
                zb::SpeedFeedTable table = maker.Table(*m, *source.source, *source.cls);
                row.record.texts = Encode(table, trap, name);
                zb::InsertSFRow(c, row);
                ++counts.tables;
            }
            ++counts.materials;
        }
        t.Commit();
    }
    out.Commit();
    return counts;
}

// Writes every archive material in one transaction and returns how many it wrote. No table is
// encoded here, so no trap is needed.
int BuildArchive(const Sources& s, const std::string& target) {
    OutputFile out(target);
    {
        zb::Connection c = zb::CreateDatabaseFile(out.Path(), s.schema, "archive");
        zb::Transaction t(c);
        for (const auto& m : s.archive)
            zb::InsertArchiveMaterial(c, m);
        t.Commit();
    }
    out.Commit();
    return static_cast<int>(s.archive.size());
}

void Usage(std::ostream& out) {
    out << "Usage: zelbrin-build-library <data source folder> <data output folder> <program output folder>\n"
           "       zelbrin-build-library --check <data source folder>\n"
           "\n"
           "Builds material.mdb (binary tables), material-text.mdb (text tables) in the data output\n"
           "folder and matarc.mdb in the program output folder from schema.sql, starter/classes.csv,\n"
           "starter/template/*.csv, starter/materials.txt, archive/materials.csv and realism/*.csv of\n"
           "the source folder. --check only reads and checks the sources. A malformed source stops the\n"
           "build with its file and line.\n";
}

} // namespace

// With no arguments it prints the usage to standard error and exits with 2. --help or -h print it
// to standard output and exit with 0. --check needs exactly one more argument, a build exactly
// three. Any thrown error ends with status 1.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        Usage(args.empty() ? std::cerr : std::cout);
        return args.empty() ? 2 : 0;
    }
    try {
        if (args[0] == "--check") {
            if (args.size() != 2) {
                Usage(std::cerr);
                return 2;
            }
            Sources s = ReadSources(args[1]);
            std::cout << "sources fine: " << s.classes.size() << " classes, " << s.templateTables.size()
                      << " template tables, " << s.archive.size() << " archive materials, "
                      << s.starterNames.size() << " starter materials\n";
            return 0;
        }
        if (args.size() != 3) {
            Usage(std::cerr);
            return 2;
        }
        Sources s = ReadSources(args[0]);
        fs::create_directories(args[1]);
        fs::create_directories(args[2]);
        // Both library files are built from the same Sources. Each BuildLibrary makes its own
        // StarterTableMaker, so the group tables are computed again for the second format.
        for (auto [file, format] :
             {std::pair{"material.mdb", zb::SFFormatBinary}, {"material-text.mdb", zb::SFFormatText}}) {
            Counts n = BuildLibrary(s, (fs::path(args[1]) / file).string(), format);
            std::cout << file << ": " << n.materials << " materials, " << n.classes << " classes, "
                      << n.tables << " tables (" << (format == zb::SFFormatBinary ? "binary" : "text")
                      << ")\n";
        }
        // Runs only after both libraries were built. An error in either library skips the archive.
        int archived = BuildArchive(s, (fs::path(args[2]) / "matarc.mdb").string());
        std::cout << "matarc.mdb: " << archived << " archive materials\n";
        return 0;
    } catch (const zb::RuntimeError& e) {
        std::cerr << "zelbrin-build-library: error " << e.Number() << ": " << e.Description() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "zelbrin-build-library: " << e.what() << "\n";
    }
    return 1;
}

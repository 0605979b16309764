// The realism check of the starter data: every speed and feed that a handbook range stands behind
// is compared with the range it was derived from (data/realism/ranges.csv, written with the
// archive by data/archive/generate_archive.py), for the materials of a starter library and for
// installs of every archive material; with the orders that machinability fixes, the shapes every
// table keeps and, in the starter library, the class factors and tool raises.
//
// A value within its range passes; within a quarter of it (0.75 x low .. 1.25 x high) it passes
// as near; further out it fails unless data/SOURCES.md lists it under "Values outside their
// handbook range" with the reason.
#pragma once

#include "CitedRanges.h"
#include "Sources.h"

#include "library/table/SpeedFeedTable.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zbreal {

using zbbuild::CitedRange;
using zbbuild::MaterialGroup;
using zbbuild::Ordering;

// A line of the table "Values outside their handbook range" of data/SOURCES.md: group,
// operations, tool and value ("*" for any), and why.
struct Exception {
    std::string group, ops, tool, value, why;
    int line = 0;
};

struct RealismSources {
    std::vector<CitedRange> ranges;
    std::map<std::string, MaterialGroup> groups; // by NAME1 in capitals
    std::vector<Ordering> orderings;
    std::vector<Exception> exceptions;
    std::vector<zbbuild::ClassSource> classes;
};

// Reads realism/ranges.csv, realism/groups.csv, realism/orderings.csv, starter/classes.csv and
// the exceptions of SOURCES.md from a data source folder; a malformed line throws SourceError.
RealismSources ReadRealismSources(const std::string& dataFolder);
std::vector<Exception> ReadExceptions(const std::string& sourcesMd);

// The tables of one material, by operation and tool.
using Tables = std::map<std::pair<int, std::string>, zb::SpeedFeedTable>;
struct Material {
    std::string name;
    Tables tables;
};

// The materials of a library file with their tables of one class, in MATINDEX order.
std::vector<Material> LibraryTables(const std::string& libraryFile, int classIndex);
// Every archive material installed from the library's template (its tables of class 1), scaled
// as the install scales them.
std::vector<Material> InstalledTables(const std::string& libraryFile, const std::string& archiveFile);

enum class Verdict { InRange, Near, Outside };

struct Finding {
    std::string material, group;
    int op = 0;
    std::string tool, value;
    float row = 0, column = 0;
    bool hasColumn = false;
    double v = 0, low = 0, high = 0;
    Verdict verdict = Verdict::InRange;
    bool own = true;
    const Exception* excuse = nullptr;
    const CitedRange* range = nullptr;
};

struct Share {
    int inRange = 0, near = 0, outside = 0;
    int Total() const { return inRange + near + outside; }
};

struct RangeReport {
    std::vector<Finding> findings;    // every value checked
    std::map<std::string, Share> all; // by operation family
    std::map<std::string, Share> own; // the same, values with a figure of the group's own
    std::vector<std::string> faults;  // outside values nobody explained, cited cells missing
};

// The operation family a cited value is reported under ("turning speed", "drilling feed", ...).
std::string OperationFamily(int op, const std::string& value);

RangeReport CheckRanges(const RealismSources& sources, const std::vector<Material>& materials);
// The slower group of each ordering pair no faster than the other, compared on a material of each
// group that takes the group's figures unchanged.
std::vector<std::string> CheckOrderings(const RealismSources& sources,
                                        const std::vector<Material>& materials);
// Carbide at least as fast as HSS, speeds falling and feeds rising with the depth of cut, feeds
// rising with the diameter.
std::vector<std::string> CheckShapes(const std::vector<Material>& materials);
// Starter library: every class a material's class-1 tables times the class's percentages (within
// 2 %, or the rounding of a whole fpm), and NITRIDE and COBALT tables the HSS tables times the
// tool's raise, for every material including the template.
std::vector<std::string> CheckConsistency(const RealismSources& sources,
                                          const std::map<int, std::vector<Material>>& tablesByClass);
// The tables of every class of sources.classes in a library file, by class index.
std::map<int, std::vector<Material>> LibraryTablesByClass(const RealismSources& sources,
                                                          const std::string& libraryFile);

} // namespace zbreal

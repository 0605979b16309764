// How the starter library's tables are made from the template's: the template table of each
// tool/machine class, and a starter material's table of a class. The builder writes them; the
// realism check reads the column rules to test the class factors.
#pragma once

#include "CitedRanges.h"
#include "Sources.h"

#include "library/table/ArchiveScaling.h"
#include "library/table/SpeedFeedTable.h"

#include <map>
#include <string_view>
#include <tuple>
#include <vector>

namespace zbbuild {

// Starter tables keep at least this many significant digits in their fractional columns, so that
// a class factor or a material's percentage still shows in a feed of a few ten-thousandths.
constexpr int kStarterDigits = 3;

// Whether a column holds speeds (speed true), feeds (false) or neither (scaled false), and the
// places the install rounds it to. The catalogue's column types decide; operations 30 and 39,
// which have no catalogue slot, follow the install's own column rule.
struct ClassColumn {
    bool scaled = false;
    bool speed = false;
    int places = 0;
};
ClassColumn ClassScaling(int opIndex, int column);

// A table scaled for a class: speed columns x SPEED_PCT, feed columns x FEED_PCT, rounded with
// RoundScaled to the column's places and kStarterDigits; a class at 100 % leaves it as it is.
zb::SpeedFeedTable ForClass(const zb::SpeedFeedTable& table, int opIndex, const ClassSource& cls);

// What a starter material is: its archive percentages, its class, its cutting-data group with
// the group's cited ranges.
struct StarterMaterial {
    zb::ArchiveCoefficients coefficients;
    int materialClass = 0;
    MaterialGroup group;
    const GroupRanges* ranges = nullptr;
};

// A starter material's table of a class from the template's figures (its source table, as
// written for the first class). First as an install scales it (ScaleArchiveTable) but without a
// second NITRIDE/COBALT raise (the template's tables of those tools carry it); then every cell
// that a curve of the reference cites (a range for its row or column: speed by depth, feed by
// diameter) is brought into its range, so the rows follow the group's curve where one install
// percentage for the whole table cannot; then scaled for the class and rounded once, keeping
// kStarterDigits, so that the class factors hold in every material. The cutting tables (laser,
// plasma, oxyfuel, waterjet) are the built-in block of the material class scaled for the class.
zb::SpeedFeedTable StarterTable(const zb::SpeedFeedTable& templateTable, int opIndex,
                                const std::string& toolName, const StarterMaterial& material,
                                const ClassSource& cls);

// The starter library's tables of its materials, with the orders between groups kept: a group's
// speeds are no higher than those of the groups the orderings put above it (each group taken
// from an archive material that has its figures unchanged, the template group from the template
// itself), times the material's own correction. Tables of the groups are computed once.
class StarterTableMaker {
public:
    StarterTableMaker(const std::vector<zb::ArchiveMaterial>& archive,
                      const std::map<std::string, MaterialGroup>& groups,
                      const std::vector<CitedRange>& ranges, const std::vector<Ordering>& orderings);
    // The table of a material of the archive (one that groups lists) for a template table and a class.
    zb::SpeedFeedTable Table(const zb::ArchiveMaterial& material, const TemplateTable& source,
                             const ClassSource& cls);

private:
    const StarterMaterial& MaterialOf(const zb::ArchiveMaterial& m);
    const zb::SpeedFeedTable& GroupTable(const std::string& group, const TemplateTable& source,
                                         const ClassSource& cls);
    void KeepOrder(zb::SpeedFeedTable& table, const std::string& group, double speedFactor,
                   const TemplateTable& source, const ClassSource& cls);

    const std::vector<CitedRange>& allRanges_;
    const std::map<std::string, MaterialGroup>& groups_;
    const std::vector<Ordering>& orderings_;
    std::map<std::string, const zb::ArchiveMaterial*> representative_; // by group
    std::map<std::string, GroupRanges> ranges_;                        // by group
    std::map<std::string, StarterMaterial> materials_;                 // by NAME1
    std::map<std::tuple<std::string, int, std::string, int>, zb::SpeedFeedTable> groupTables_;
};

} // namespace zbbuild

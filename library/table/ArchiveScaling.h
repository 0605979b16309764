// How an archive material's tables are made from the template's: the DATA percentages of the
// archive row, the tool kind of a table, the coefficient group of an operation, the scaling of
// each operation's columns with its rounding, and the built-in laser and waterjet tables by
// material class. Plain functions over SpeedFeedTable, without a database, so that the
// editor's install and the builder of the starter library scale exactly alike.
//
// Thread affinity: none; the debug-mode reports go through ErrorMessage (Messages.h).
#pragma once

#include "library/table/SpeedFeedTable.h"
#include "library/steps/GuardedSteps.h"

#include <cstdint>
#include <string_view>

namespace zb {

constexpr int kCoefficientGroups = 31;
constexpr int kToolKinds = 5;
constexpr int kCoefficientFields = kCoefficientGroups * kToolKinds * 2; // 310

// Speed and feed percentages by coefficient group 1..31 and tool kind 1..5 (index 0 unused).
struct ArchiveCoefficients {
    std::int16_t S[kCoefficientGroups + 1][kToolKinds + 1] = {};
    std::int16_t F[kCoefficientGroups + 1][kToolKinds + 1] = {};
};

// Decodes DATA: fields split at ",", taken in pairs (S, F) for group 1 kinds 1..5, group 2,
// ...; each read with TextValue and rounded to a whole number (halves to even); missing
// fields read 0; at most 1000 fields are looked at. A percentage beyond 16 bits throws 6;
// with a guard, each field is read as a step of that procedure instead, so the trap decides:
// Ignore leaves that field 0 and reads on, leaving the procedure leaves the rest 0.
ArchiveCoefficients DecodeArchiveCoefficients(std::string_view data, Procedure* guard = nullptr);

// The tool kind of a TOOLNAME (compared in upper case): HSS 1, CARBIDE 2, SPADE BLADE 3,
// OIL DRILL 4, CERAMIC 5; NITRIDE, COBALT, STANDARD, MANUAL HONE, AUTOMATIC HONE and
// DIAMOND SLEEVE 1; any other name 1 with known set to false.
int ToolKind(std::string_view toolName, bool* known = nullptr);

// The coefficient group and the kind used for a table of an operation and tool.
struct CoefficientChoice {
    int group = 0;
    int kind = 0;
};
CoefficientChoice CoefficientGroup(int opIndex, std::string_view toolName);

// Speed and feed factors (S / 100, F / 100) of a table, with the NITRIDE (x1.2 / x1.05) and
// COBALT (x1.15 / x1.05) raise unless toolRaise is false. A group or kind outside the
// coefficients throws 9.
struct ScaleFactors {
    double speed = 0;
    double feed = 0;
};
ScaleFactors TableFactors(const ArchiveCoefficients& coefficients, int opIndex, std::string_view toolName,
                          bool toolRaise = true);

// The raise of a tool over the HSS percentages: NITRIDE x1.2 speed / x1.05 feed, COBALT x1.15 /
// x1.05, any other tool 1 / 1 (the name compared in upper case).
ScaleFactors ToolRaise(std::string_view toolName);

// A scaled cell rounded to the places the install rounds its column to, but to at least
// `significant` significant digits where those places would keep fewer (so a feed of .000375
// keeps its digits instead of becoming .0004). significant 0: the places alone, as an install
// rounds; below 0: not rounded at all (a step before further scaling). Whole-number columns
// (places 0) stay whole.
double RoundScaled(double value, int places, int significant);

// Operations whose tables an install replaces by the built-in cutting tables.
bool IsCuttingOperation(int opIndex) noexcept; // 40, 41, 42, 43

// The built-in table of a cutting operation for a material class 0..6 (laser, plasma and
// oxyfuel share the laser block): Rows 8 or 16, Cols 2, thickness, feed, pierce time. The
// table's column headers and cells beyond the block stay as they were. A class outside 0..6
// throws 9.
void ApplyCuttingTable(SpeedFeedTable& table, int opIndex, int materialClass);

// Scales the columns of an operation's table, row by row, each listed column multiplied by
// the speed or the feed factor and rounded with RoundPlaces to the operation's places.
// feedKind2 is the feed factor the third column of operation 31 uses (F of the group and
// kind 2, without the NITRIDE/COBALT raise).
void ScaleTableColumns(SpeedFeedTable& table, int opIndex, double speedFactor, double feedFactor,
                       double feedKind2, int significant = 0);

// What the install does to one template table of a new material: the built-in table for the
// cutting operations, otherwise the columns scaled by the material's factors. In debug mode
// (a trace handler installed) an unknown tool name and a zero factor are reported.
void ScaleArchiveTable(SpeedFeedTable& table, int opIndex, std::string_view toolName,
                       const ArchiveCoefficients& coefficients, int materialClass);

// The same scaling with the choices the starter library's builder makes: without the NITRIDE
// and COBALT raise (its template tables of those tools carry it already) and with cells kept to
// at least `significant` significant digits (RoundScaled).
struct ScalingChoices {
    bool toolRaise = true;
    int significant = 0;
};
void ScaleArchiveTable(SpeedFeedTable& table, int opIndex, std::string_view toolName,
                       const ArchiveCoefficients& coefficients, int materialClass,
                       const ScalingChoices& choices);

// The places the install rounds a column of an operation to, and whether it is scaled as a
// speed (true) or a feed; -1 places when the install does not scale that column.
struct ColumnScaling {
    int places = -1;
    bool speed = false;
};
ColumnScaling InstallColumnScaling(int opIndex, int column) noexcept;

} // namespace zb

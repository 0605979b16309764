/*
 * Turns an archive row's DATA percentages into speed and feed factors and applies them to a
 * template table's columns, or replaces a cutting operation's table with a built-in laser or
 * waterjet block. DecodeArchiveCoefficients fills the S/F grid, CoefficientGroup maps an operation
 * and tool to a group and kind, and TableFactors reads the grid and multiplies in the tool raise.
 * ScaleTableColumns walks each row and asks InstallColumnScaling, per column, which factor to use
 * and how many places to keep, rounding through RoundScaled. ScaleArchiveTable ties these together
 * and handles cutting operations first, so they never reach a coefficient lookup.
 */
#include "library/table/ArchiveScaling.h"
#include "platform/AsciiText.h"

#include "library/numbers/NumberFormat.h"
#include "library/steps/Messages.h"
#include "platform/Error.h"
#include "platform/VbNumbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace zb {

namespace {

// One row of a built-in cutting block: thickness up to (inch), feed (inch per minute),
// pierce time (seconds).
struct CutRow {
    // After ApplyCuttingTable, thickness lands in column 0 of a row, feed in column 1 and pierce
    // time in column 2.
    float thickness, feed, pierce;
};

// Waterjet blocks: Steel, Stainless, Aluminum, Brass (16 rows each).
constexpr std::array<std::array<CutRow, 16>, 4> kWaterjet{{
    {{{0.063f, 53.93f, 0.09f},
      {0.125f, 24.11f, 0.38f},
      {0.188f, 15.17f, 0.91f},
      {0.250f, 10.68f, 1.73f},
      {0.375f, 6.88f, 4.26f},
      {0.500f, 4.88f, 8.10f},
      {0.625f, 3.72f, 13.24f},
      {0.750f, 3.08f, 19.98f},
      {1.000f, 2.12f, 37.62f},
      {1.250f, 1.65f, 59.60f},
      {1.500f, 1.35f, 89.94f},
      {1.750f, 1.15f, 127.56f},
      {2.000f, 0.98f, 172.85f},
      {2.500f, 0.75f, 279.56f},
      {3.000f, 0.60f, 417.52f},
      {4.000f, 0.44f, 770.17f}}},
    {{{0.063f, 46.92f, 0.10f},
      {0.125f, 20.98f, 0.43f},
      {0.188f, 13.20f, 1.05f},
      {0.250f, 9.29f, 1.99f},
      {0.375f, 5.99f, 4.89f},
      {0.500f, 4.25f, 9.32f},
      {0.625f, 3.24f, 15.22f},
      {0.750f, 2.68f, 22.96f},
      {1.000f, 1.84f, 43.24f},
      {1.250f, 1.44f, 68.50f},
      {1.500f, 1.17f, 103.38f},
      {1.750f, 1.00f, 146.62f},
      {2.000f, 0.85f, 198.68f},
      {2.500f, 0.65f, 321.34f},
      {3.000f, 0.52f, 479.91f},
      {4.000f, 0.38f, 885.25f}}},
    {{{0.063f, 148.31f, 0.03f},
      {0.125f, 66.31f, 0.14f},
      {0.188f, 41.72f, 0.33f},
      {0.250f, 29.36f, 0.63f},
      {0.375f, 18.92f, 1.55f},
      {0.500f, 13.42f, 2.95f},
      {0.625f, 10.24f, 4.81f},
      {0.750f, 8.47f, 7.26f},
      {1.000f, 5.83f, 13.68f},
      {1.250f, 4.54f, 21.67f},
      {1.500f, 3.71f, 32.70f},
      {1.750f, 3.16f, 46.38f},
      {2.000f, 2.70f, 62.86f},
      {2.500f, 2.05f, 101.66f},
      {3.000f, 1.65f, 151.83f},
      {4.000f, 1.20f, 280.06f}}},
    {{{0.063f, 114.33f, 0.04f},
      {0.125f, 51.12f, 0.18f},
      {0.188f, 32.16f, 0.43f},
      {0.250f, 22.63f, 0.82f},
      {0.375f, 14.59f, 2.01f},
      {0.500f, 10.35f, 3.82f},
      {0.625f, 7.90f, 6.25f},
      {0.750f, 6.53f, 9.42f},
      {1.000f, 4.49f, 17.75f},
      {1.250f, 3.50f, 28.11f},
      {1.500f, 2.86f, 42.42f},
      {1.750f, 2.43f, 60.17f},
      {2.000f, 2.08f, 81.53f},
      {2.500f, 1.58f, 131.87f},
      {3.000f, 1.27f, 196.94f},
      {4.000f, 0.93f, 363.29f}}},
}};
// Waterjet block of each material class: cast iron, cast stainless and other cut as steel.
constexpr std::array<int, 7> kWaterjetBlockOfClass{0, 1, 2, 3, 0, 0, 0};

// Laser blocks (also plasma and oxyfuel): Steel, Stainless, Aluminum, Special (8 rows each).
constexpr std::array<std::array<CutRow, 8>, 4> kLaser{{
    {{{0.06f, 150, 4},
      {0.125f, 100, 5},
      {0.187f, 80, 6},
      {0.25f, 70, 8},
      {0.312f, 50, 11},
      {0.375f, 45, 12},
      {0.5f, 30, 14},
      {0.75f, 20, 18}}},
    {{{0.06f, 150, 5},
      {0.125f, 100, 7},
      {0.187f, 40, 9},
      {0.25f, 30, 12},
      {0.312f, 22, 15},
      {0.375f, 16, 20},
      {0.5f, 10, 25},
      {0.75f, 10, 30}}},
    {{{0.06f, 75, 5},
      {0.125f, 75, 7},
      {0.187f, 75, 9},
      {0.25f, 75, 12},
      {0.312f, 75, 15},
      {0.375f, 75, 18},
      {0.5f, 75, 21},
      {0.75f, 75, 24}}},
    {{{0.06f, 75, 5},
      {0.125f, 75, 7},
      {0.187f, 75, 9},
      {0.25f, 75, 12},
      {0.312f, 75, 13.5f},
      {0.375f, 75, 15},
      {0.5f, 75, 20},
      {0.75f, 75, 25}}},
}};
// Laser block of each class: brass cuts as aluminum, cast iron as steel, cast stainless as
// stainless, other with the special values.
constexpr std::array<int, 7> kLaserBlockOfClass{0, 1, 2, 2, 0, 1, 3};

// Applied by ToolRaise on top of the S/F factors; for example, a speed percentage of 100 becomes a
// factor of 1.2 for NITRIDE.
constexpr double kNitrideSpeed = 1.2, kNitrideFeed = 1.05;
constexpr double kCobaltSpeed = 1.15, kCobaltFeed = 1.05;

// The coefficient arrays are indexed 1..31 by group and 1..5 by kind, with index 0 unused. A
// default CoefficientGroup result is the operation index itself, so this check is what stops an
// operation above 31 from reading past the arrays; the subscript error names the offending group
// and kind.
void CheckCoefficient(int group, int kind) {
    if (group < 1 || group > kCoefficientGroups || kind < 1 || kind > kToolKinds)
        throw RuntimeError(ErrSubscriptOutOfRange,
                           StandardDescription(ErrSubscriptOutOfRange) + " (no coefficients for group " +
                               std::to_string(group) + ", tool kind " + std::to_string(kind) + ")");
}

// Multiplies one cell in place and rounds it. A column outside 1..kMaxTableCols is skipped, so
// column 0 is never scaled. The row is not checked here; ScaleTableColumns clamps it.
void Scale(SpeedFeedTable& table, int row, int column, double factor, int places, int significant) {
    if (column < 1 || column > kMaxTableCols) return;
    float& cell = table.Cell[row][column];
    cell = static_cast<float>(RoundScaled(static_cast<double>(cell) * factor, places, significant));
}

} // namespace

ArchiveCoefficients DecodeArchiveCoefficients(std::string_view data, Procedure* guard) {
    ArchiveCoefficients c;
    std::size_t start = 0;
    // Stops after the last comma-free field, after 1000 fields, or once a guarded procedure has
    // been left. Because start may equal the size, a trailing comma still yields one empty last
    // field. Fields past the 310th are split but ignored.
    for (int field = 0; field < 1000 && start <= data.size() && !(guard && guard->left()); ++field) {
        auto comma = data.find(',', start);
        std::string_view text =
            data.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // Field f fills pair f/2, whose group is pair/5+1 and kind pair%5+1; even fields go to S
        // and odd fields to F. For example, field 13 is pair 6, which is group 2, kind 2, F.
        if (field < kCoefficientFields) {
            int pair = field / 2;
            int group = pair / kToolKinds + 1;
            int kind = pair % kToolKinds + 1;
            std::int16_t& target = (field % 2 == 0 ? c.S : c.F)[group][kind];
            // With a guard the conversion runs as a step of that procedure, so a value that fails
            // ToInt16 is settled by the procedure's trap instead of throwing out of the decode.
            if (guard)
                guard->step([&] { target = ToInt16(TextValue(text)); });
            else
                target = ToInt16(TextValue(text));
        }
        // With no comma left, this was the last field.
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return c;
}

// The match is exact after upper-casing the name. known is set to true first and reset to false
// only when nothing matches; an unknown name falls back to kind 1, the same kind as HSS.
int ToolKind(std::string_view toolName, bool* known) {
    static const std::pair<const char*, int> kinds[] = {
        {"HSS", 1},         {"CARBIDE", 2},        {"SPADE BLADE", 3},    {"OIL DRILL", 4},
        {"CERAMIC", 5},     {"NITRIDE", 1},        {"COBALT", 1},         {"STANDARD", 1},
        {"MANUAL HONE", 1}, {"AUTOMATIC HONE", 1}, {"DIAMOND SLEEVE", 1},
    };
    std::string upper = UpperAscii(toolName);
    if (known) *known = true;
    for (auto& [name, kind] : kinds)
        if (upper == name) return kind;
    if (known) *known = false;
    return 1;
}

// Operations 29 to 35 and 37 to 39 borrow another group with a fixed kind, whatever the tool. For
// example, operation 35 uses group 28, kind 2. Every other operation is its own group, with the
// tool's kind. An operation above 31 that is not listed here is therefore rejected by
// CheckCoefficient when TableFactors runs.
CoefficientChoice CoefficientGroup(int opIndex, std::string_view toolName) {
    switch (opIndex) {
    case 29:
        return {30, 3};
    case 30:
        return {31, 1};
    case 31:
        return {30, 1};
    case 32:
        return {29, 1};
    case 33:
        return {29, 1};
    case 34:
        return {28, 1};
    case 35:
        return {28, 2};
    case 37:
        return {30, 3};
    case 38:
    case 39:
        return {31, 1};
    default:
        return {opIndex, ToolKind(toolName)};
    }
}

ScaleFactors TableFactors(const ArchiveCoefficients& coefficients, int opIndex, std::string_view toolName,
                          bool toolRaise) {
    CoefficientChoice choice = CoefficientGroup(opIndex, toolName);
    // This check must come before indexing, because the group may simply be the operation index.
    CheckCoefficient(choice.group, choice.kind);
    ScaleFactors f{coefficients.S[choice.group][choice.kind] / 100.0,
                   coefficients.F[choice.group][choice.kind] / 100.0};
    if (!toolRaise) return f;
    ScaleFactors raise = ToolRaise(toolName);
    f.speed *= raise.speed;
    f.feed *= raise.feed;
    return f;
}

// The name is upper-cased first, so "nitride" raises as well.
ScaleFactors ToolRaise(std::string_view toolName) {
    std::string upper = UpperAscii(toolName);
    if (upper == "NITRIDE") return {kNitrideSpeed, kNitrideFeed};
    if (upper == "COBALT") return {kCobaltSpeed, kCobaltFeed};
    return {1, 1};
}

bool IsCuttingOperation(int opIndex) noexcept {
    return opIndex >= 40 && opIndex <= 43;
}

void ApplyCuttingTable(SpeedFeedTable& table, int opIndex, int materialClass) {
    // A non-cutting operation leaves the table untouched.
    if (!IsCuttingOperation(opIndex)) return;
    if (materialClass < 0 || materialClass > 6)
        throw RuntimeError(ErrSubscriptOutOfRange, StandardDescription(ErrSubscriptOutOfRange) +
                                                       " (material class " + std::to_string(materialClass) +
                                                       " has no cutting table)");
    // Rows is set to the block length (8 or 16) and Cols always to 2, while three cells per row
    // are written, counting column 0. Rows are written 1-based, so row 0 and any rows past the
    // block keep their old content.
    auto fill = [&table](const auto& block) {
        table.Rows = static_cast<std::int16_t>(block.size());
        table.Cols = 2;
        for (std::size_t k = 0; k < block.size(); ++k) {
            table.Cell[k + 1][0] = block[k].thickness;
            table.Cell[k + 1][1] = block[k].feed;
            table.Cell[k + 1][2] = block[k].pierce;
        }
    };
    // The class has been checked to lie in 0..6 above, so indexing the two seven-entry class maps
    // stays in range.
    auto c = static_cast<std::size_t>(materialClass);
    // Only operation 43 takes the waterjet blocks; 40 to 42 share the laser block. For example,
    // class 3 gets waterjet block 3 but laser block 2.
    if (opIndex == 43)
        fill(kWaterjet[static_cast<std::size_t>(kWaterjetBlockOfClass[c])]);
    else
        fill(kLaser[static_cast<std::size_t>(kLaserBlockOfClass[c])]);
}

ColumnScaling InstallColumnScaling(int opIndex, int column) noexcept {
    if (column < 1 || column > kMaxTableCols) return {};
    // Entry n of the list describes column n. A column past the end of the list gets the default
    // ColumnScaling, which has -1 places and so is not scaled. For example, operation 11, column 2
    // gets F4: a feed kept to 4 places.
    auto fixed = [column](std::initializer_list<ColumnScaling> columns) -> ColumnScaling {
        if (column > static_cast<int>(columns.size())) return {};
        return *(columns.begin() + (column - 1));
    };
    // S0 is a speed rounded to whole numbers; F0, F2, F4 and F5 are feeds rounded to 0, 2, 4 and 5
    // places.
    const ColumnScaling S0{0, true}, F0{0, false}, F2{2, false}, F4{4, false}, F5{5, false};
    switch (opIndex) {
    case 4:
        return fixed({S0, F0});
    case 9:
    case 10:
        // End mills alternate across pairs: odd columns are whole-number speeds and even columns
        // are feeds kept to 4 places.
        return column % 2 == 1 ? S0 : F4;
    case 11:
        return fixed({S0, F4, F0});
    case 20:
    case 23:
    case 29:
        return fixed({S0});
    case 30:
    case 34:
    case 35:
        return fixed({F4});
    case 31:
        return fixed({S0, F5, F5});
    case 32:
        return fixed({S0, F2});
    case 37:
        return fixed({S0, F5, F5});
    case 38:
        return fixed({F2, F4});
    case 39:
        // Only even columns are scaled, as feeds to 2 places; odd columns are left alone.
        return column % 2 == 0 ? F2 : ColumnScaling{};
    default:
        // Any other operation scales column 1 as a whole-number speed and column 2 as a feed to 4
        // places.
        return fixed({S0, F4});
    }
}

// Works out how many places are needed to keep `significant` digits, and uses that only when it
// exceeds `places`. For example, 0.000375 with places 4 and significant 3: floor(log10) is -4, so
// needed is 3-1+4 = 6 and the value stays 0.000375 instead of 0.0004. Places 0, a zero value or a
// non-finite value all round to `places` alone.
double RoundScaled(double value, int places, int significant) {
    if (significant < 0) return value;
    if (significant > 0 && places > 0 && value != 0 && std::isfinite(value)) {
        int needed = significant - 1 - static_cast<int>(std::floor(std::log10(std::fabs(value))));
        if (needed > places) return RoundPlaces(value, needed);
    }
    return RoundPlaces(value, places);
}

void ScaleTableColumns(SpeedFeedTable& table, int opIndex, double speedFactor, double feedFactor,
                       double feedKind2, int significant) {
    // Both counts are clamped to the array bounds, so out-of-range Rows or Cols cannot index past
    // the cells; a negative count scales nothing.
    const int rows = std::clamp<int>(table.Rows, 0, kMaxTableRows);
    const int cols = std::clamp<int>(table.Cols, 0, kMaxTableCols);
    // End mills scale every speed/feed pair under a cutter diameter, operation 39 its even
    // columns, every other operation a fixed set of columns whatever Cols says.
    const int last = (opIndex == 9 || opIndex == 10) ? (cols + 1) / 2 * 2 : opIndex == 39 ? cols : 3;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= last; ++c) {
            ColumnScaling how = InstallColumnScaling(opIndex, c);
            // Columns the install does not scale are skipped.
            if (how.places < 0) continue;
            double factor = how.speed ? speedFactor : feedFactor;
            // Operation 31's third column uses the unraised kind-2 feed in place of the tool's
            // feed factor.
            if (opIndex == 31 && c == 3) factor = feedKind2;
            Scale(table, r, c, factor, how.places, significant);
        }
    }
}

void ScaleArchiveTable(SpeedFeedTable& table, int opIndex, std::string_view toolName,
                       const ArchiveCoefficients& coefficients, int materialClass) {
    // Uses the install's defaults: the tool raise is applied and rounding uses the column's places
    // alone.
    ScaleArchiveTable(table, opIndex, toolName, coefficients, materialClass, ScalingChoices{});
}

void ScaleArchiveTable(SpeedFeedTable& table, int opIndex, std::string_view toolName,
                       const ArchiveCoefficients& coefficients, int materialClass,
                       const ScalingChoices& choices) {
    // The unknown-tool check runs only in debug mode, because all it does is report.
    bool debug = DebugTraceEnabled();
    if (debug) {
        bool known = true;
        ToolKind(toolName, &known);
        // Language text 320 followed by the tool name as given.
        if (!known) ErrorMessage(LanguageText(320) + std::string(toolName));
    }
    // Returns before any coefficient lookup, so a cutting operation's group is never checked.
    if (IsCuttingOperation(opIndex)) {
        ApplyCuttingTable(table, opIndex, materialClass);
        return;
    }
    ScaleFactors f = TableFactors(coefficients, opIndex, toolName, choices.toolRaise);
    double feedKind2 = 0;
    // Operation 31 maps to group 30, and its third column needs that group's kind-2 feed, checked
    // separately because it is not the tool's own kind.
    if (opIndex == 31) {
        CoefficientChoice choice = CoefficientGroup(opIndex, toolName);
        CheckCoefficient(choice.group, 2);
        feedKind2 = coefficients.F[choice.group][2] / 100.0;
    }
    // A zero factor turns every scaled cell to 0. It is only reported; the scaling still goes
    // ahead.
    if (debug && (f.speed == 0 || f.feed == 0))
        ErrorMessage("Invalid coefficients S=" + StrSingle(static_cast<float>(f.speed)) +
                     "  F=" + StrSingle(static_cast<float>(f.feed)));
    ScaleTableColumns(table, opIndex, f.speed, f.feed, feedKind2, choices.significant);
}

} // namespace zb

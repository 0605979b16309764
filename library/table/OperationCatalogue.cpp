/*
 * Builds, once on first request, the fixed catalogue of operation layouts. Slot fills one
 * OperationDef from its ranges and its column list. EndMill fills all twenty columns with
 * alternating speed and per-tooth feed. Build gives each used operation number its layout, and
 * slots 0, 12, 13, 28, 30, 36 and 39 stay empty. OperationEnumeratorName searches the published
 * enumerator list by value.
 */
#include "library/table/OperationCatalogue.h"

#include <initializer_list>

namespace zb {

namespace {

// Columns shared by many operations, each with its inch and metric title, its inch-system units
// and its type.
const OperationColumn kSpeed{"Speed (SFM)", "Speed (SMM)", "foot", ColumnTypeSpeed};
const OperationColumn kFeedIPR{"Feed (IPR)", "Feed (mmPR)", "inch", ColumnTypeFeed};
const OperationColumn kFeedIPT{"Feed (IPT)", "Feed (mmPT)", "inch", ColumnTypeFeed};
const OperationColumn kFeedIPM{"Feed (IPM)", "Feed (mmPM)", "inch", ColumnTypeFeed};
// Pierce time has the same title in both systems and no units.
const OperationColumn kPierce{"Pierce seconds", "Pierce seconds", "", ColumnTypeNumber};

struct Range {
    const char* title;
    const char* units;
};

// Columns are placed from index 1 in list order, leaving column 0 empty. Only the first two ranges
// get titles and units.
OperationDef Slot(const char* name, std::initializer_list<Range> ranges,
                  std::initializer_list<OperationColumn> columns, const char* notes = "") {
    OperationDef def;
    def.name = name;
    def.ranges = static_cast<std::int16_t>(ranges.size());
    auto r = ranges.begin();
    if (ranges.size() >= 1) {
        def.range1Title = r[0].title;
        def.range1Units = r[0].units;
    }
    if (ranges.size() >= 2) {
        def.range2Title = r[1].title;
        def.range2Units = r[1].units;
    }
    def.columns = static_cast<std::int16_t>(columns.size());
    int k = 1;
    for (const OperationColumn& c : columns)
        def.column[k++] = c;
    def.notes = notes;
    return def;
}

// Ten speed/feed pairs, one per end-mill diameter (or slot width) column group.
OperationDef EndMill(const char* name, Range rows, Range groups, const char* notes) {
    OperationDef def = Slot(name, {rows, groups}, {}, notes);
    def.columns = kMaxOperationColumns;
    for (int k = 1; k <= kMaxOperationColumns; k += 2) {
        def.column[k] = kSpeed;
        def.column[k + 1] = kFeedIPT;
    }
    return def;
}

OperationCatalogue Build() {
    const Range depth{"Depth of cut", "inch"};
    const Range pitch{"Pitch", "pitch"};
    const Range drillDia{"Drill diameter", "inch"};
    const Range reamDia{"Diameter of reamer", "inch"};
    const Range dp{"Diametral pitch", "inch"};
    const Range thickness{"Thickness", "inch"};
    const Range grindDia{"Grind diameter", "inch"};

    // Value-initialised, so every slot not assigned below keeps the empty layout.
    OperationCatalogue c{};
    c[1] = Slot("Turn (single point)", {depth}, {kSpeed, kFeedIPR});
    c[2] = Slot("Form and groove", {{"Width of form tool", "inch"}}, {kSpeed, kFeedIPR});
    c[3] = Slot("Cutoff and thin groove", {{"Width of cutoff", "inch"}}, {kSpeed, kFeedIPR});
    // Passes is a plain number with no units.
    c[4] = Slot("Single point thread", {pitch}, {kSpeed, {"Passes", "Passes", "", ColumnTypeNumber}},
                "Enter the number of passes required for each pitch in the 'Passes' column.");
    // With no ranges, `ranges` is 0 and the range titles stay empty.
    c[5] = Slot("Hollow mill", {}, {kSpeed, kFeedIPT});
    c[6] = Slot("Face mill", {depth}, {kSpeed, kFeedIPT},
                "Depth of cut is measured parallel to the axis of the cutter.");
    c[7] = Slot("Slab mill", {depth}, {kSpeed, kFeedIPT},
                "Depth of cut is measured perpendicular to the axis of the cutter.");
    c[8] = Slot("Side and slot mill", {depth}, {kSpeed, kFeedIPT},
                "Axial depth of cut for side milling, radial dept of cut for slot milling.");
    // Rows are indexed by radial depth and column groups by diameter.
    c[9] = EndMill("End mill (peripheral)", {"Radial depth of cut", "inch"}, {"Diameter of end mill", "inch"},
                   "Table is based on an axial depth of cut of 1.5 times the diameter.");
    c[10] = EndMill("End mill (slot)", {"Axial depth of cut", "inch"}, {"Width of slot", "inch"},
                    "Radial depth of cut is assumed to be the width of the slot.");
    // The third column, Peck Dias, is a plain number.
    c[11] = Slot("Drill", {drillDia}, {kSpeed, kFeedIPR, {"Peck Dias", "Peck Dias", "", ColumnTypeNumber}},
                 "'Peck Dias' is the number of diameters before the first drill peck.");
    c[14] = Slot("Gun drill", {drillDia}, {kSpeed, kFeedIPR});
    c[15] = Slot("Thread die", {pitch}, {kSpeed});
    c[16] = Slot("Rough ream", {reamDia}, {kSpeed, kFeedIPR});
    c[17] = Slot("Finish ream", {reamDia}, {kSpeed, kFeedIPR});
    c[18] = Slot("Bore", {depth}, {kSpeed, kFeedIPR});
    c[19] = Slot("Trepan", {}, {kSpeed, kFeedIPR});
    c[20] = Slot("Tap", {pitch}, {kSpeed});
    c[21] = Slot("Broach", {}, {kSpeed, kFeedIPT});
    c[22] = Slot("Gear hobbing", {dp}, {kSpeed, kFeedIPR});
    // Slot 23 has a layout, but QPXFSOpNumber has no member for it, so OperationEnumeratorName
    // answers "" for 23.
    c[23] = Slot("Gear cutting", {}, {kSpeed});
    c[24] =
        Slot("Gear shaping", {dp}, {kSpeed, {"Feed (in/stroke)", "Feed (mm/stroke)", "inch", ColumnTypeFeed}},
             "Feed rate is per stroke");
    c[25] = Slot("Gear shaving", {dp}, {kSpeed, kFeedIPR});
    c[26] = Slot("Counter bore & spot face", {{"Diameter", "inch"}}, {kSpeed, kFeedIPR});
    c[27] = Slot("Roller burnish", {}, {kSpeed, kFeedIPR});
    // A single traverse column with no speed column.
    c[29] = Slot("Reciprocal surface grind", {{"Plunge depth", "inch"}},
                 {{"Traverse (IPM)", "Traverse (mmPM)", "inch", ColumnTypeFeed}});
    c[31] = Slot("Cylindrical grind", {grindDia},
                 {{"Work (SFM)", "Work (SMM)", "foot", ColumnTypeSpeed},
                  {"ID Plunge (IPR)", "ID Plunge (mmPR)", "inch", ColumnTypeFeed},
                  {"OD Plunge (IPR)", "OD Plunge (mmPR)", "inch", ColumnTypeFeed}});
    // The band-saw feed is an area rate, so its units are inch2.
    c[32] = Slot("Band saw", {thickness}, {kSpeed, {"Feed (I2PM)", "Feed (cm2PM)", "inch2", ColumnTypeFeed}},
                 "Feed is in square inches/ square cm per minute.");
    c[33] = Slot("Circular saw", {thickness}, {kSpeed, kFeedIPT});
    c[34] = Slot("Lapp", {{"Table diameter", "inch"}},
                 {{"Removal (IPH)", "Removal (mmPH)", "inch", ColumnTypeFeed}}, "Feed rate is per hour.");
    c[35] = Slot("Hone", {{"Hone diameter", "inch"}},
                 {{"Removal (IPM)", "Removal (mmPM)", "inch", ColumnTypeFeed}});
    c[37] = Slot("Rotary surface grind", {{"Table size", "inch"}},
                 {kSpeed,
                  {"Rough (IPR)", "Rough (mmPR)", "inch", ColumnTypeFeed},
                  {"Finish (IPR)", "Finish (mmPR)", "inch", ColumnTypeFeed}});
    c[38] = Slot("Centerless thru feed grind", {grindDia},
                 {kFeedIPM, {"Removal/pass (in)", "Removal/pass (mm)", "inch", ColumnTypeFeed}});
    // The four cutting processes share one layout: feed per minute and pierce seconds, rows by
    // thickness.
    c[40] = Slot("Laser", {thickness}, {kFeedIPM, kPierce});
    c[41] = Slot("Plasma", {thickness}, {kFeedIPM, kPierce});
    c[42] = Slot("Oxyfuel", {thickness}, {kFeedIPM, kPierce});
    c[43] = Slot("Waterjet", {thickness}, {kFeedIPM, kPierce});
    return c;
}

} // namespace

// A function-local static is built once, even when the first calls come at the same time, and
// lives until exit.
const OperationCatalogue& StandardOperationCatalogue() {
    static const OperationCatalogue catalogue = Build();
    return catalogue;
}

// Linear search over the 36 members. The first member with the value wins, and a number with no
// member gives an empty view.
std::string_view OperationEnumeratorName(int opIndex) noexcept {
    for (const OperationEnumerator& e : kQPXFSOpNumberMembers)
        if (e.value == opIndex) return e.name;
    return {};
}

} // namespace zb

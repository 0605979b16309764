/*
 * Builds the editor's operation table for one unit system from numbered language texts and keeps
 * it in the global SFOp. Fill picks each operation's layout by number. It uses Operation for a
 * table with no range or one row range, and Paired for twenty alternating columns under a column
 * heading. Texts turns text numbers into titles and inch or metric unit labels. LoadSFOps fills
 * slots 1..kOperationCount, one guarded step each, then stores the count in slot 0's Kind.
 * EnsureSFOps relies on that to build SFOp only once.
 */
#include "library/table/OperationTable.h"

#include "library/steps/GuardedSteps.h"
#include "library/steps/Messages.h"

#include <initializer_list>

namespace zb {

// Slot 0's Kind is 0 until EnsureSFOps has filled the table.
sf::OperationTable SFOp{};

namespace {

constexpr const char* kCrLf = "\r\n";

struct Column {
    std::string mask;
    std::string title;
    std::int16_t type;
    std::string units;
};

// Reads the texts and builds headings for one unit system.
class Texts {
public:
    // Keeps a reference to the text function, so a Texts must not outlive the function it was
    // built with.
    Texts(const std::function<std::string(int)>& text, bool metric) : text_(text), metric_(metric) {}

    // With no function given, the texts come from LanguageText.
    std::string T(int n) const { return text_ ? text_(n) : LanguageText(n); }
    // Example: Unit(98, 99) reads text 99 in metric and text 98 otherwise.
    std::string Unit(int inch, int metric) const { return T(metric_ ? metric : inch); }
    // A heading in two lines: the title, then the unit label.
    std::string TwoLines(int title, int inch, int metric) const {
        // The CR LF puts the unit label on a second line of the heading.
        return T(title) + kCrLf + Unit(inch, metric);
    }
    // The title and the unit label on one line.
    std::string OneLine(int title, int inch, int metric) const { return T(title) + Unit(inch, metric); }
    bool Metric() const { return metric_; }

private:
    const std::function<std::string(int)>& text_;
    bool metric_;
};

// Kind 0 means no row range, and RowTitle and RowUnits then stay empty. Columns are placed from 1
// in list order.
sf::OperationDef Operation(const Texts& t, int name, std::int16_t kind, int rowTitle, const char* rowUnits,
                           std::initializer_list<Column> columns, std::string notes = {}) {
    sf::OperationDef def;
    def.Name = t.T(name);
    def.Kind = kind;
    if (kind >= 1) {
        def.RowTitle = t.T(rowTitle);
        // The row units are stored as the untranslated unit key ("inch", "pitch"), not as a text.
        def.RowUnits = rowUnits;
    }
    def.Columns = static_cast<std::int16_t>(columns.size());
    int j = 1;
    for (const Column& c : columns) {
        def.Format[j] = c.mask;
        def.Title[j] = c.title;
        def.Type[j] = c.type;
        def.Units[j] = c.units;
        ++j;
    }
    def.Notes = std::move(notes);
    return def;
}

// Twenty columns in pairs under each column header: `odd` in 1, 3 .. 19 and `even` in 2 .. 20.
sf::OperationDef Paired(const Texts& t, int name, int rowTitle, int colTitle, const Column& odd,
                        const Column& even, int notes) {
    // Kind 2 has both a row range and column groups, both in inches. The empty column list leaves
    // the columns to the loop below.
    sf::OperationDef def = Operation(t, name, 2, rowTitle, "inch", {}, t.T(notes));
    def.ColTitle = t.T(colTitle);
    def.ColUnits = "inch";
    def.Columns = kMaxOperationColumns;
    for (int j = 1; j <= kMaxOperationColumns; j += 2) {
        def.Format[j] = odd.mask;
        def.Title[j] = odd.title;
        def.Type[j] = odd.type;
        def.Units[j] = odd.units;
        def.Format[j + 1] = even.mask;
        def.Title[j + 1] = even.title;
        def.Type[j + 1] = even.type;
        def.Units[j + 1] = even.units;
    }
    return def;
}

sf::OperationDef Fill(const Texts& t, int name, int op) {
    // Each column holds a display mask, its heading, its type and its inch-system units.
    const Column speed{"######", t.TwoLines(438, 98, 99), ColumnTypeSpeed, "foot"};
    const Column feed{".####", t.TwoLines(274, 89, 96), ColumnTypeFeed, "inch"};
    const Column feedTooth{".####", t.TwoLines(274, 90, 97), ColumnTypeFeed, "inch"};
    // The title sits on the first line; the second line carries a further title with its unit on
    // the same line.
    const Column removalPerPass{".####", t.T(406) + kCrLf + t.OneLine(377, 84, 91), ColumnTypeFeed, "inch"};
    // Layouts are chosen by operation number; 12, 13, 28 and 36 fall to the empty default.
    switch (op) {
    case 1:
        return Operation(t, name, 1, 215, "inch", {speed, feed});
    case 2:
        return Operation(t, name, 1, 513, "inch", {speed, feed});
    case 3:
        return Operation(t, name, 1, 512, "inch", {speed, feed});
    case 4:
        return Operation(t, name, 1, 386, "pitch", {speed, {"###", t.T(378), ColumnTypeNumber, ""}},
                         t.T(239));
    case 5:
        return Operation(t, name, 0, 0, "", {speed, feedTooth});
    case 6:
        return Operation(t, name, 1, 215, "inch", {speed, feedTooth}, t.T(216));
    case 7:
        return Operation(t, name, 1, 215, "inch", {speed, feedTooth}, t.T(217));
    case 8:
        return Operation(t, name, 1, 215, "inch", {speed, feedTooth}, t.T(137));
    case 9:
        return Paired(t, name, 402, 221, speed, feedTooth, 448);
    case 10:
        return Paired(t, name, 136, 514, speed, feedTooth, 403);
    case 11:
        return Operation(t, name, 1, 229, "inch", {speed, feed, {"##.#", t.T(382), ColumnTypeNumber, ""}},
                         t.T(238));
    case 14:
        return Operation(t, name, 1, 229, "inch", {speed, feed});
    case 15:
        return Operation(t, name, 1, 386, "pitch", {speed});
    case 16:
    // Both reaming operations share one layout.
    case 17:
        return Operation(t, name, 1, 222, "inch", {speed, feed});
    case 18:
        return Operation(t, name, 1, 215, "inch", {speed, feed});
    case 19:
        return Operation(t, name, 0, 0, "", {speed, feed});
    case 20:
        return Operation(t, name, 1, 386, "pitch", {speed});
    case 21:
        return Operation(t, name, 0, 0, "", {speed, feedTooth});
    case 22:
        return Operation(t, name, 1, 223, "inch", {speed, feed});
    case 23:
        return Operation(t, name, 0, 0, "", {speed});
    case 24:
        return Operation(t, name, 1, 223, "inch",
                         {speed, {".####", t.TwoLines(274, 85, 92), ColumnTypeFeed, "inch"}}, t.T(277));
    case 25:
        return Operation(t, name, 1, 223, "inch", {speed, feed});
    case 26:
        return Operation(t, name, 1, 220, "inch", {speed, feed});
    case 27:
        return Operation(t, name, 0, 0, "", {speed, feed});
    case 29:
        return Operation(t, name, 1, 389, "inch",
                         {{"######", t.TwoLines(491, 87, 94), ColumnTypeFeed, "inch"}});
    case 30:
        return Operation(t, name, 1, 299, "inch", {removalPerPass});
    case 31:
        return Operation(t, name, 1, 299, "inch",
                         {{"######", t.TwoLines(517, 98, 99), ColumnTypeSpeed, "foot"},
                          {".#####", t.TwoLines(305, 89, 96), ColumnTypeFeed, "inch"},
                          {".#####", t.TwoLines(374, 89, 96), ColumnTypeFeed, "inch"}});
    case 32:
        // The note names the area unit of the unit system.
        return Operation(t, name, 1, 472, "inch",
                         {speed, {"##.##", t.TwoLines(274, 88, 95), ColumnTypeFeed, "inch2"}},
                         t.T(275) + t.Unit(309, 368) + t.T(30));
    case 33:
        return Operation(t, name, 1, 472, "inch", {speed, feedTooth});
    case 34:
        return Operation(t, name, 1, 447, "inch",
                         {{".####", t.TwoLines(405, 86, 93), ColumnTypeFeed, "inch"}}, t.T(276));
    case 35:
        return Operation(t, name, 1, 304, "inch",
                         {{"#.####", t.TwoLines(405, 87, 94), ColumnTypeFeed, "inch"}});
    case 37:
        return Operation(t, name, 1, 449, "inch",
                         {speed,
                          {".####", t.OneLine(411, 89, 96), ColumnTypeFeed, "inch"},
                          {".####", t.OneLine(285, 89, 96), ColumnTypeFeed, "inch"}});
    case 38:
        return Operation(t, name, 1, 299, "inch",
                         {{"######", t.TwoLines(274, 87, 94), ColumnTypeFeed, "inch"}, removalPerPass});
    case 39:
        // The odd columns are left blank with type None, so only the even columns hold numbers.
        return Paired(t, name, 299, 300, {"", "", ColumnTypeNone, ""},
                      {"##.##", t.T(186), ColumnTypeNumber, ""}, 237);
    case 40:
    case 41:
    case 42:
    case 43:
        // Plain numbers: a feed percentage leaves the cutting rate alone.
        return Operation(t, name, 1, 569, "inch",
                         {{"###.##", t.Unit(571, 570), ColumnTypeNumber, "inch"},
                          {"###.##", t.T(572), ColumnTypeNumber, ""}});
    default:
        return {};
    }
}

} // namespace

// Names come from text 600 + 100 × application + op; for example, application 2 and operation 11
// read text 811. Each operation is filled in its own step, so a failure is reported for that
// operation alone.
sf::OperationTable LoadSFOps(int application, bool metric, const std::function<std::string(int)>& text) {
    sf::OperationTable table{};
    const Texts texts(text, metric);
    Procedure proc{"SFLIB-LoadSFOps", "RI"};
    for (int op = 1; op <= kOperationCount; ++op)
        proc.step(
            [&] { table[static_cast<std::size_t>(op)] = Fill(texts, 600 + 100 * application + op, op); });
    // The count in slot 0 is the mark EnsureSFOps reads as "loaded".
    proc.step([&] { table[0].Kind = kOperationCount; });
    return table;
}

const sf::OperationTable& EnsureSFOps(int application, bool metric) {
    // The table loads only on the first call. Later calls keep the first application and unit
    // system, whatever they pass.
    if (SFOp[0].Kind == 0) SFOp = LoadSFOps(application, metric);
    return SFOp;
}

} // namespace zb

// The catalogue members: the one operation catalogue (built when a member first needs it),
// answered by slot.
#include "server/FeedSpeedClass.h"

#include "server/ServerInternal.h"

#include "platform/AsciiText.h"
#include "platform/VbNumbers.h"

namespace zb {

namespace {

// A number within [low, high] before rounding (0.6 is below 1 even though it rounds to 1);
// names, empty and null fail.
std::optional<int> SlotNumber(const Variant& value, double high) noexcept {
    // The whole test sits in a try block: any exception from the conversion becomes nullopt, which
    // keeps the noexcept promise.
    try {
        if (value.IsEmpty() || value.IsNull() || !value.IsNumeric()) return std::nullopt;
        double v = value.ToDouble();
        // Written so that NaN fails too (every comparison with it is false).
        if (!(v >= 1 && v <= high)) return std::nullopt;
        // The range is checked before rounding, and the rounding is half-even. With high 5, the
        // value 4.6 passes and gives 5, 5.4 fails, and 2.5 gives 2 while 3.5 gives 4.
        return static_cast<int>(RoundHalfEven(v));
    } catch (...) {
        return std::nullopt;
    }
}

// Builds the trace text. For an argument that displays as 3, OpLine("OperationName", 3) gives
// "Function OperationName(3)".
std::string OpLine(const char* member, const Variant& opIndex) {
    return std::string("Function ") + member + "(" + opIndex.DisplayText() + ")";
}

std::string ColumnLine(const char* member, const Variant& opIndex, const Variant& columnNo) {
    return std::string("Function ") + member + "(" + opIndex.DisplayText() + ", " + columnNo.DisplayText() +
           ")";
}

} // namespace

// The slot number indexes the catalogue directly, so slot 0 is never reached and the catalogue
// must hold kOperationCount + 1 entries.
const OperationDef* FeedSpeedClass::ValidOperation(const Variant& opIndex) const {
    auto n = SlotNumber(opIndex, kOperationCount);
    return n ? &StandardOperationCatalogue()[static_cast<std::size_t>(*n)] : nullptr;
}

// An invalid operation returns before the column number is read at all. The column bound is that
// operation's own column count, and the column array is also indexed from 1.
const OperationColumn* FeedSpeedClass::ValidColumn(const Variant& opIndex, const Variant& columnNo) const {
    const OperationDef* def = ValidOperation(opIndex);
    if (def == nullptr) return nullptr;
    auto k = SlotNumber(columnNo, def->columns);
    return k ? &def->column[static_cast<std::size_t>(*k)] : nullptr;
}

// Answers the fixed catalogue size without touching the catalogue.
std::int16_t FeedSpeedClass::OperationCount() {
    ClearLastError();
    Trace([] { return std::string("Function OperationCount"); });
    return kOperationCount;
}

// Every member clears the last error first, so a bad index leaves LastErrorValue at 0 and answers
// only NullCharText.
std::string FeedSpeedClass::OperationName(const Variant& OpIndex) {
    ClearLastError();
    Trace([&] { return OpLine("OperationName", OpIndex); });
    const OperationDef* def = ValidOperation(OpIndex);
    return def ? def->name : NullCharText();
}

std::int16_t FeedSpeedClass::OperationIndex(const Variant& OperationName) {
    ClearLastError();
    Trace([&] { return "OperationIndex(" + OperationName.DisplayText() + ")"; });
    // Null is tested before ToText, and a failed conversion below also answers 0. Because
    // operations start at slot 1, 0 always means that nothing matched.
    if (OperationName.IsNull()) return 0;
    std::string wanted;
    try {
        wanted = TrimSpaces(OperationName.ToText());
    } catch (...) {
        return 0;
    }
    // ASCII case only: the locale a host sets never changes which operation matches.
    for (int n = 1; n <= kOperationCount; ++n)
        if (EqualsNoCase(TrimSpaces(StandardOperationCatalogue()[static_cast<std::size_t>(n)].name), wanted))
            return static_cast<std::int16_t>(n);
    return 0;
}

std::string FeedSpeedClass::OperationNotes(const Variant& OpIndex) {
    ClearLastError();
    Trace([&] { return OpLine("OperationNotes", OpIndex); });
    const OperationDef* def = ValidOperation(OpIndex);
    return def ? def->notes : NullCharText();
}

std::int16_t FeedSpeedClass::OperationColumns(const Variant& OpIndex) {
    ClearLastError();
    Trace([&] { return OpLine("OperationColumns", OpIndex); });
    const OperationDef* def = ValidOperation(OpIndex);
    // A bad index answers 0 here instead of NullCharText, because the member returns a number.
    return def ? def->columns : std::int16_t(0);
}

std::string FeedSpeedClass::OperationColumnTitle(const Variant& OpIndex, const Variant& ColumnNo,
                                                 bool MetricFlag) {
    ClearLastError();
    Trace([&] { return ColumnLine("OperationColumnTitle", OpIndex, ColumnNo); });
    const OperationColumn* column = ValidColumn(OpIndex, ColumnNo);
    if (column == nullptr) return NullCharText();
    // MetricFlag chooses between the two titles; the column's type and units do not depend on it.
    return MetricFlag ? column->metricTitle : column->inchTitle;
}

std::int16_t FeedSpeedClass::OperationColumnType(const Variant& OpIndex, const Variant& ColumnNo) {
    ClearLastError();
    Trace([&] { return ColumnLine("OperationColumnType", OpIndex, ColumnNo); });
    const OperationColumn* column = ValidColumn(OpIndex, ColumnNo);
    return column ? column->type : std::int16_t(0);
}

std::string FeedSpeedClass::OperationColumnUnits(const Variant& OpIndex, const Variant& ColumnNo) {
    ClearLastError();
    Trace([&] { return ColumnLine("OperationColumnUnits", OpIndex, ColumnNo); });
    const OperationColumn* column = ValidColumn(OpIndex, ColumnNo);
    return column ? column->units : NullCharText();
}

std::int16_t FeedSpeedClass::OperationRanges(const Variant& OpIndex) {
    ClearLastError();
    Trace([&] { return OpLine("OperationRanges", OpIndex); });
    const OperationDef* def = ValidOperation(OpIndex);
    return def ? def->ranges : std::int16_t(0);
}

std::string FeedSpeedClass::OperationRangeTitle1(const Variant& OpIndex) {
    ClearLastError();
    Trace([&] { return OpLine("OperationRangeTitle1", OpIndex); });
    const OperationDef* def = ValidOperation(OpIndex);
    // The title is answered only while the operation declares at least one range, so text kept in
    // range1Title for an operation with no ranges is never returned.
    return def && def->ranges >= 1 ? def->range1Title : NullCharText();
}

std::string FeedSpeedClass::OperationRangeTitle2(const Variant& OpIndex) {
    ClearLastError();
    Trace([&] { return OpLine("OperationRangeTitle2", OpIndex); });
    const OperationDef* def = ValidOperation(OpIndex);
    // Needs two declared ranges. An operation with exactly one range answers NullCharText here
    // even when range2Title holds text.
    return def && def->ranges >= 2 ? def->range2Title : NullCharText();
}

std::string FeedSpeedClass::OperationRangeUnits1(const Variant& OpIndex) {
    ClearLastError();
    Trace([&] { return OpLine("OperationRangeUnits1", OpIndex); });
    const OperationDef* def = ValidOperation(OpIndex);
    return def && def->ranges >= 1 ? def->range1Units : NullCharText();
}

std::string FeedSpeedClass::OperationRangeUnits2(const Variant& OpIndex) {
    ClearLastError();
    Trace([&] { return OpLine("OperationRangeUnits2", OpIndex); });
    const OperationDef* def = ValidOperation(OpIndex);
    return def && def->ranges >= 2 ? def->range2Units : NullCharText();
}

} // namespace zb

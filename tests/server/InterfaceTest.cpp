// _FeedSpeedClass against its documentation: one table of every documented member (id, call
// kind, parameters, result) written from the interface's documentation, not from the code's
// member table; the dispatch is checked against it, and every numeric parameter of every member
// is driven with NaN and the infinities through the C interface and by member id. The type
// library's enumeration QPXFSOpNumber is checked against its documented names and values.
#include "ServerFixture.h"

#include "server/FeedSpeedDispatch.h"
#include "server/zelbrin32.h"

#include "platform/Automation.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>

using namespace zb;
using namespace zbtest;

namespace {

using K = DispatchKind;
using P = ParamType;

// One documented parameter: its name, its declared type, whether the host passes it by reference
// and so sees what the member writes into it, and whether it may be left out.
struct DocParam {
    const char* name;
    P type;
    bool byRef;
    bool optional;
};
// One row of the documented interface. A property get and its put share an id and are told apart
// by kind, as LogFile's 0x68030004 is. A result of nullopt means the member returns nothing, as a
// property put does.
struct DocMember {
    const char* name;
    K kind;
    DispatchId id;
    std::vector<DocParam> params;
    std::optional<P> result;
};

// These shorthands build the parameter rows. Val is a by-value variant, Ref a by-reference variant
// and Txt by-value text. Out is a by-reference double that the member writes, and OptOut is the
// same but may be omitted. Flag is a by-value boolean, and NewFlag is the by-reference boolean
// value of a property put.
DocParam Val(const char* n) { return {n, P::Variant, false, false}; }
DocParam Ref(const char* n) { return {n, P::Variant, true, false}; }
DocParam Txt(const char* n) { return {n, P::Text, false, false}; }
DocParam Out(const char* n) { return {n, P::Double, true, false}; }
DocParam OptOut(const char* n) { return {n, P::Double, true, true}; }
DocParam Flag(const char* n) { return {n, P::Boolean, false, false}; }
DocParam NewFlag() { return {"NewValue", P::Boolean, true, false}; }

// In interface order, as documented. 16-bit results are Integer, 32-bit Long.
const std::vector<DocMember>& Documented() {
    // The vector is built once, on the first call. Its order is significant because
    // TheMemberTableIsTheDocumentedOne compares it with the code's member table index by index, so
    // inserting a row anywhere but in interface order fails every later index.
    static const std::vector<DocMember> members = {
        {"ClearLastError", K::Method, 0x60030008, {}, std::nullopt},
        {"DataPath", K::PropertyGet, 0x68030007, {}, P::Text},
        {"OperationColumns", K::Method, 0x6003000A, {Val("OpIndex")}, P::Integer},
        {"OperationColumnTitle", K::Method, 0x6003000B, {Val("OpIndex"), Val("ColumnNo"), Flag("MetricFlag")},
         P::Text},
        {"OperationColumnType", K::Method, 0x6003000C, {Val("OpIndex"), Val("ColumnNo")}, P::Integer},
        {"OperationColumnUnits", K::Method, 0x6003000D, {Val("OpIndex"), Val("ColumnNo")}, P::Text},
        {"OperationCount", K::Method, 0x6003000E, {}, P::Integer},
        {"OperationIndex", K::Method, 0x6003000F, {Val("OperationName")}, P::Integer},
        {"OperationName", K::Method, 0x60030010, {Val("OpIndex")}, P::Text},
        {"OperationNotes", K::Method, 0x60030011, {Val("OpIndex")}, P::Text},
        {"OperationRanges", K::Method, 0x60030012, {Val("OpIndex")}, P::Integer},
        {"OperationRangeTitle1", K::Method, 0x60030013, {Val("OpIndex")}, P::Text},
        {"OperationRangeTitle2", K::Method, 0x60030014, {Val("OpIndex")}, P::Text},
        {"OperationRangeUnits1", K::Method, 0x60030015, {Val("OpIndex")}, P::Text},
        {"OperationRangeUnits2", K::Method, 0x60030016, {Val("OpIndex")}, P::Text},
        {"SFData", K::Method, 0x60030017,
         {Val("ClassIndex"), Val("MatIndex"), Val("OpIndex"), Txt("Tool"), Val("Row"), Val("Column")}, P::Double},
        {"SFDataMaxCol", K::Method, 0x60030018, {Val("ClassIndex"), Val("MatIndex"), Val("OpIndex"), Txt("Tool")},
         P::Integer},
        {"SFDataMaxRow", K::Method, 0x60030019, {Val("ClassIndex"), Val("MatIndex"), Val("OpIndex"), Txt("Tool")},
         P::Integer},
        {"WorkingPath", K::PropertyGet, 0x68030006, {}, P::Text},
        {"ProgramPath", K::PropertyGet, 0x68030005, {}, P::Text},
        {"EditSFLibrary", K::Method, 0x6003001A, {}, P::Long},
        {"LogFile", K::PropertyGet, 0x68030004, {}, P::Text},
        {"LogFile", K::PropertyPut, 0x68030004, {{"NewValue", P::Text, true, false}}, std::nullopt},
        {"MaterialIndex", K::Method, 0x6003001B, {Ref("MatName")}, P::Integer},
        {"GetSFData", K::Method, 0x60030022,
         {Val("MAT"), Val("Class"), Val("OP"), Txt("Tool"), Val("RowParm"), Out("SFM"), Out("FeedIPR")},
         std::nullopt},
        {"GetSFData_All", K::Method, 0x60030023,
         {Val("MAT"), Val("Class"), Val("OP"), Txt("Tool"), Val("RowParm"), Val("ColParm"), Val("EMillDepth"),
          Out("Data1"), OptOut("Data2"), OptOut("Data3")},
         std::nullopt},
        {"GetSFData_BSaw", K::Method, 0x60030024,
         {Val("MAT"), Val("Class"), Val("OP"), Txt("Tool"), Val("RowParm"), Out("SFM"), Out("FeedIPM")},
         std::nullopt},
        {"GetSFData_CenterlessThrufeed", K::Method, 0x60030025,
         {Val("MAT"), Val("Class"), Txt("Tool"), Val("RowParm"), Out("RemovalRate"), Out("StockRemoval")},
         std::nullopt},
        {"GetSFData_CylindricalID", K::Method, 0x60030026,
         {Val("MAT"), Val("Class"), Txt("Tool"), Val("RowParm"), Out("SFM"), Out("FeedIPR")}, std::nullopt},
        {"GetSFData_CylindricalOD", K::Method, 0x60030027,
         {Val("MAT"), Val("Class"), Txt("Tool"), Val("RowParm"), Out("SFM"), Out("FeedIPR")}, std::nullopt},
        {"GetSFData_Drill", K::Method, 0x60030028,
         {Val("MAT"), Val("Class"), Val("OP"), Txt("Tool"), Val("RowParm"), Out("SFM"), Out("FeedIPR"),
          Out("PeckDiameters")},
         std::nullopt},
        {"GetSFData_EMill", K::Method, 0x60030029,
         {Val("MAT"), Val("Class"), Val("OP"), Txt("Tool"), Val("RowParm"), Val("ColParm"), Val("AxialDepth"),
          Out("SFM"), Out("FeedIPT")},
         std::nullopt},
        {"GetSFData_Hone", K::Method, 0x6003002A,
         {Val("MAT"), Val("Class"), Val("OP"), Txt("Tool"), Val("RowParm"), Out("Feed")}, std::nullopt},
        {"GetSFData_Knurl", K::Method, 0x6003002B,
         {Val("MAT"), Val("Class"), Txt("Tool"), Val("WidthOfRoll"), Val("KnurlType"), Out("SFM"),
          Out("FeedIPR")},
         std::nullopt},
        {"GetSFData_Lapp", K::Method, 0x6003002C,
         {Val("MAT"), Val("Class"), Val("OP"), Txt("Tool"), Val("RowParm"), Out("Feed")}, std::nullopt},
        {"GetSFData_RSGrind", K::Method, 0x6003002D,
         {Val("MAT"), Val("Class"), Txt("Tool"), Val("RowParm"), Out("SFM"), Out("RoughFeed"), Out("FinishFeed")},
         std::nullopt},
        {"GetSFData_SPThread", K::Method, 0x6003002E,
         {Val("MAT"), Val("Class"), Txt("Tool"), Val("Pitch"), Out("SFM"), Out("Passes")}, std::nullopt},
        {"GetSFData_Surface", K::Method, 0x6003002F,
         {Val("MAT"), Val("Class"), Txt("Tool"), Val("PlungeDepth"), Out("TraverseIPM")}, std::nullopt},
        {"ClassName", K::Method, 0x6003003D, {Ref("Cnt")}, P::Text},
        {"RaiseErrors", K::PropertyGet, 0x68030003, {}, P::Boolean},
        {"RaiseErrors", K::PropertyPut, 0x68030003, {NewFlag()}, std::nullopt},
        {"SuperDebugMode", K::PropertyPut, 0x68030002, {NewFlag()}, std::nullopt},
        {"DebugMode", K::PropertyPut, 0x68030001, {NewFlag()}, std::nullopt},
        {"LogMode", K::PropertyPut, 0x68030000, {NewFlag()}, std::nullopt},
        {"SuperDebugMode", K::PropertyGet, 0x68030002, {}, P::Boolean},
        {"DebugMode", K::PropertyGet, 0x68030001, {}, P::Boolean},
        {"LogMode", K::PropertyGet, 0x68030000, {}, P::Boolean},
        {"ToolName", K::Method, 0x6003003F, {Ref("MatIndex"), Ref("ClassIndex"), Ref("OpIndex"), Ref("Cnt")},
         P::Text},
        {"MaterialName", K::Method, 0x60030040, {Ref("Cnt")}, P::Text},
        {"ClassIndex", K::Method, 0x60030041, {Ref("ClassName")}, P::Integer},
        {"MaterialCount", K::Method, 0x60030042, {}, P::Integer},
        {"ClassCount", K::Method, 0x60030043, {}, P::Integer},
        {"ToolCount", K::Method, 0x60030044, {Ref("MAT"), Ref("Class"), Ref("OP")}, P::Integer},
        {"EditMaterialLibrary", K::Method, 0x60030045, {}, P::Long},
        {"LastErrorMessage", K::Method, 0x60030046, {}, P::Text},
        {"LastErrorValue", K::Method, 0x60030047, {}, P::Long},
    };
    // This returns the same static vector on every call, so the loops below may call Documented()
    // repeatedly and index into it without rebuilding anything.
    return members;
}

// This maps a documented result to the variant type Invoke must leave in the result. A member with
// no result, like ClearLastError, must leave it Empty. Integer maps to the 16-bit Integer type, so
// OperationCount's 43 is compared as std::int16_t(43).
VarType ResultType(std::optional<P> result) {
    if (!result) return VarType::Empty;
    switch (*result) {
    case P::Text: return VarType::String;
    case P::Integer: return VarType::Integer;
    case P::Long: return VarType::Long;
    case P::Double: return VarType::Double;
    case P::Boolean: return VarType::Boolean;
    // A Variant result breaks out and also yields Empty, the same as no result.
    case P::Variant: break;
    }
    return VarType::Empty;
}

// A valid argument for each documented parameter: the lookups find a table with them.
Variant DefaultArg(const DocMember& m, const DocParam& p) {
    const std::string n = p.name;
    // Among text parameters, only SFData's Tool (id 0x60030017) and a text put's NewValue get
    // "HSS", the tool the fixture's tables are stored under. Every other text parameter, such as
    // the GetSFData_* Tool, gets an empty string.
    if (p.type == P::Text) return m.id == 0x60030017 || n == "NewValue" ? Variant("HSS") : Variant("");
    // Double parameters are the by-reference outputs. Starting them at 0.0 gives each one a Double
    // type before the call, which EveryDocumentedMemberIsServedByItsIdAndKind then checks survives
    // the call.
    if (p.type == P::Double) return Variant(0.0);
    // Only MetricFlag is passed as True. The NewValue of the boolean puts is False, so those puts
    // switch RaiseErrors and the debug and log modes off.
    if (p.type == P::Boolean) return Variant(n == "MetricFlag");
    // The values are keyed by parameter name, so a name like OP gets 11 in every member that has
    // it. They point at the fixture's rows: material 1 named "1212", class 1 named "Standard",
    // operation 11 (Drill), and rows and columns of 0.5 inside the stored ranges.
    static const std::map<std::string, Variant> values = {
        {"OpIndex", V(11)},    {"ColumnNo", V(2)},       {"OperationName", V("Drill")}, {"ClassIndex", V(1)},
        {"MatIndex", V(1)},    {"Row", V(1)},            {"Column", V(1)},              {"MatName", V("1212")},
        {"MAT", V(1)},         {"Class", V(1)},          {"OP", V(11)},                 {"RowParm", V(0.5)},
        {"ColParm", V(0.5)},   {"EMillDepth", V(0.25)},  {"AxialDepth", V(0.25)},       {"WidthOfRoll", V(0.5)},
        {"KnurlType", V(1)},   {"Pitch", V(0.5)},        {"PlungeDepth", V(0.5)},       {"Cnt", V(1)},
        {"ClassName", V("Standard")},
    };
    auto it = values.find(n);
    // A parameter name absent from the map gets an empty Variant.
    return it == values.end() ? Variant() : it->second;
}

// The arguments are positional, one per documented parameter in documented order. The probe test
// relies on this when it replaces args[k] for parameter k.
std::vector<DispatchArg> DefaultArgs(const DocMember& m) {
    std::vector<DispatchArg> args;
    for (const DocParam& p : m.params)
        args.emplace_back(DefaultArg(m, p));
    return args;
}

// Every test in this fixture starts from the same library. It has material 1 "1212" and class 1
// "Standard", a two-row HSS drill table (op 11), and an end-mill table (op 9) with rows, columns
// and stored axial-depth text. It also has a single-row HSS table for each of ops 2, 4, 29, 31, 37
// and 38.
class InterfaceTest : public ServerTest {
protected:
    InterfaceTest() {
        AddMaterialRow(db, 1, "1212");
        AddClassRow(db, 1, "Standard");
        // There are two rows, at 0.25 and 0.5, each holding speed, feed and a third value. Row 2,
        // column 1 is therefore 80, which the SFData call below expects.
        AddTable(1, 1, 11, "HSS", {0.25f, 0.5f}, {}, {90, 0.004f, 2, 80, 0.008f, 3});
        // The end-mill table has rows 0.25 and 0.5, four column values and eight numbers. Its last
        // argument is the axial-depth text in stored form: cells separated by a tab and rows by CR
        // LF.
        AddTable(1, 1, 9, "HSS", {0.25f, 0.5f}, {0.25f, 0.5f, 0, 0}, {100, 0.001f, 200, 0.002f, 110, 0.0011f,
                                                                      210, 0.0021f},
                 "50\t100\r\n100\t80");
        for (int op : {2, 4, 29, 31, 37, 38})
            AddTable(1, 1, op, "HSS", {0.5f}, {}, {150, 0.01f, 3});
        Create();
        raw_ = new FeedSpeedDispatch();
        dispatch_ = DispatchPtr(raw_);
    }
    FeedSpeedDispatch* raw_ = nullptr;
    DispatchPtr dispatch_;
};

} // namespace

// This compares the code's interface description with the documented table row by row. Sizes are
// asserted equal first, so indexing both by i stays in range.
TEST(InterfaceDocumentation, TheMemberTableIsTheDocumentedOne) {
    const InterfaceDesc& desc = FeedSpeedInterface();
    EXPECT_EQ(desc.name, "_FeedSpeedClass");
    EXPECT_EQ(desc.interfaceId, "{C22FBB2C-E149-4BD4-B628-5DDFE9576284}");
    ASSERT_EQ(desc.members.size(), Documented().size());
    for (std::size_t i = 0; i < Documented().size(); ++i) {
        const DocMember& doc = Documented()[i];
        const MemberDesc& m = desc.members[i];
        SCOPED_TRACE(doc.name);
        EXPECT_EQ(m.name, doc.name);
        EXPECT_EQ(m.id, doc.id);
        EXPECT_EQ(m.kind, doc.kind);
        // The result types are compared as optionals, so a member documented with no result must
        // also carry nullopt in the code's table.
        EXPECT_EQ(m.result, doc.result);
        ASSERT_EQ(m.params.size(), doc.params.size());
        for (std::size_t k = 0; k < doc.params.size(); ++k) {
            // For a property put, the value parameter's name is not compared. Its type and its
            // by-reference and optional flags still are.
            if (doc.kind != K::PropertyPut) {
                EXPECT_EQ(m.params[k].name, doc.params[k].name);
            }
            EXPECT_EQ(m.params[k].type, doc.params[k].type) << doc.params[k].name;
            EXPECT_EQ(m.params[k].byRef, doc.params[k].byRef) << doc.params[k].name;
            EXPECT_EQ(m.params[k].optional, doc.params[k].optional) << doc.params[k].name;
        }
    }
}

// Each documented member is invoked by id and kind with the default arguments. Its result type and
// the types of its outputs are checked, and then the member is resolved by its lower-cased name
// back to the same id.
TEST_F(InterfaceTest, EveryDocumentedMemberIsServedByItsIdAndKind) {
    for (const DocMember& doc : Documented()) {
        SCOPED_TRACE(doc.name);
        std::vector<DispatchArg> args = DefaultArgs(doc);
        Variant result;
        // ASSERT stops at the first member the dispatch refuses, so one wrong id does not flood
        // the output with failures from the checks that follow.
        ASSERT_EQ(dispatch_->Invoke(doc.id, doc.kind, args, result), DispOk);
        EXPECT_EQ(result.Type(), ResultType(doc.result));
        for (std::size_t k = 0; k < doc.params.size(); ++k)
            if (doc.params[k].type == P::Double) {
                // A by-reference Double output must come back still a Double. The member may write
                // its value but must not change its variant type.
                EXPECT_EQ(args[k].value.Type(), VarType::Double);
            }
        // The same member reached by its name, without regard to case.
        std::string lower = doc.name;
        // Each character is cast to unsigned char before std::tolower, because passing a negative
        // char value to it is undefined.
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        int status = -1;
        // Resolve takes the call kind as well as the name, because a get and a put share one name,
        // as RaiseErrors does.
        const MemberDesc* byName = FeedSpeedInterface().Resolve(lower, doc.kind, status);
        ASSERT_NE(byName, nullptr);
        EXPECT_EQ(byName->id, doc.id);
    }
    // A member id with the wrong call kind is not served.
    std::vector<DispatchArg> none;
    Variant result;
    // LastErrorValue (0x60030047) is a method, so asking for it as a property get must report
    // DispMemberNotFound rather than serve it.
    EXPECT_EQ(dispatch_->Invoke(0x60030047, K::PropertyGet, none, result), DispMemberNotFound);
    std::vector<DispatchArg> one = {V("x")};
    // DataPath (0x68030007) is documented only as a get, so a put with one argument must not be
    // found either.
    EXPECT_EQ(dispatch_->Invoke(0x68030007, K::PropertyPut, one, result), DispMemberNotFound);
    // The documented answers of a few members, so the ids reach the right ones.
    auto call = [&](DispatchId id, std::vector<DispatchArg> args) {
        Variant r;
        EXPECT_EQ(dispatch_->Invoke(id, K::Method, args, r), DispOk);
        return r;
    };
    // Known answers confirm each id reaches the right member. There are 43 operations, and
    // operation 43's name is "Waterjet". OperationIndex finds " drill " despite the spaces and
    // case and returns 11. SFData row 2, column 1 of the HSS drill table is 80, and material
    // "1212" has index 1.
    EXPECT_EQ(call(0x6003000E, {}), Variant(std::int16_t(43)));
    EXPECT_EQ(call(0x60030010, {V(43)}), Variant("Waterjet"));
    EXPECT_EQ(call(0x6003000F, {V(" drill ")}), Variant(std::int16_t(11)));
    EXPECT_EQ(call(0x60030017, {V(1), V(1), V(11), V("HSS"), V(2), V(1)}), Variant(80.0));
    EXPECT_EQ(call(0x6003001B, {V("1212")}), Variant(std::int16_t(1)));
}

// NaN and the infinities never crash a member nor index an array: each numeric parameter of
// each member answers as it does for a value of the same kind that is plainly out of range: NaN
// as a value that is not a number ("x"), the infinities as huge numbers. Checked by member id
// and through the C interface; the typed C lookup answers as its member does.
TEST_F(InterfaceTest, NaNAndInfinityInEveryNumericParameter) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Probe {
        double value;
        Variant reference;
        const char* label;
    };
    // Each probe pairs a non-finite value with an ordinary argument that must produce the same
    // answer. NaN is paired with the text "x", and the infinities with 1e300 and -1e300.
    const Probe probes[] = {{nan, V("x"), "NaN"}, {inf, V(1e300), "+inf"}, {-inf, V(-1e300), "-inf"}};

    // A C-interface object is created alongside the fixture's dispatch object, and each probe is
    // run through both.
    zfs_object* c = nullptr;
    ASSERT_EQ(zfs_create(&c), ZFS_OK);
    // After the call, invoke copies the arguments back so by-reference writes can be compared. It
    // then reads LastErrorValue through the same dispatch, so the error a call leaves behind is
    // compared too.
    auto invoke = [&](const DocMember& m, std::vector<DispatchArg> args, std::vector<DispatchArg>& after,
                      Variant& result, std::int32_t& lastError) {
        int status = dispatch_->Invoke(m.id, m.kind, args, result);
        after = args;
        std::vector<DispatchArg> none;
        Variant last;
        dispatch_->Invoke(0x60030047, K::Method, none, last);
        lastError = last.ToLong();
        return status;
    };
    // The C variants point into these strings. Reserving 64 keeps that many strings from being
    // moved by push_back, which would otherwise invalidate pointers that earlier arguments of the
    // same call still hold.
    std::vector<std::string> texts; // the C variants' texts, kept for the call
    texts.reserve(64);
    // Strings become ZFS_VT_STR with an explicit length and booleans become ZFS_VT_BOOL. Every
    // other type, including Empty and the integers, is sent as a double (ZFS_VT_R8).
    auto toC = [&](const Variant& v) {
        zfs_variant x{};
        switch (v.Type()) {
        case VarType::String:
            texts.push_back(v.ToText());
            x.type = ZFS_VT_STR;
            x.text = texts.back().data();
            x.length = static_cast<int32_t>(texts.back().size());
            break;
        case VarType::Boolean:
            x.type = ZFS_VT_BOOL;
            // True is sent as -1 and False as 0.
            x.integer = v.ToBool() ? -1 : 0;
            break;
        default:
            x.type = ZFS_VT_R8;
            x.number = v.ToDouble();
        }
        return x;
    };
    // Two C variants match when their type and integer field agree. Strings must also agree in
    // length and bytes, and numbers must be equal or both NaN, because NaN never compares equal to
    // itself.
    auto sameC = [](const zfs_variant& a, const zfs_variant& b) {
        if (a.type != b.type || a.integer != b.integer) return false;
        if (a.type == ZFS_VT_STR) return a.length == b.length && std::memcmp(a.text, b.text, a.length) == 0;
        return a.number == b.number || (std::isnan(a.number) && std::isnan(b.number));
    };
    // This converts the arguments, calls zfs_invoke by id and kind, and reads the last error
    // through the C interface. out belongs to the caller, so the outputs the member wrote remain
    // available for comparison.
    auto invokeC = [&](const DocMember& m, const std::vector<DispatchArg>& args, std::vector<zfs_variant>& out,
                       zfs_variant& result, std::int32_t& lastError) {
        out.clear();
        texts.clear();
        for (const DispatchArg& a : args)
            out.push_back(toC(a.value));
        int status = zfs_invoke(&result, c, m.id, static_cast<int32_t>(m.kind), out.data(),
                                static_cast<int32_t>(out.size()));
        zfs_last_error_value(&lastError, c);
        return status;
    };

    int probed = 0;
    for (const DocMember& m : Documented()) {
        if (m.name == std::string("EditSFLibrary") || m.name == std::string("EditMaterialLibrary")) continue;
        for (std::size_t k = 0; k < m.params.size(); ++k) {
            // Text parameters are not numeric and are not probed. Variant, Boolean and Double
            // parameters are.
            if (m.params[k].type == P::Text) continue;
            for (const Probe& probe : probes) {
                SCOPED_TRACE(std::string(m.name) + " " + m.params[k].name + " " + probe.label);
                // args carries the probe at position k, while reference carries the ordinary value
                // the probe must behave like. Every other argument is the same in both.
                std::vector<DispatchArg> args = DefaultArgs(m), reference = DefaultArgs(m);
                args[k] = DispatchArg(Variant(probe.value));
                // A boolean takes any number but 0 as True; outputs are written before use.
                reference[k] = DispatchArg(m.params[k].type == P::Boolean  ? Variant(true)
                                           : m.params[k].type == P::Double ? Variant(0.0)
                                                                           : probe.reference);
                std::vector<DispatchArg> got, want;
                Variant gotResult, wantResult;
                std::int32_t gotError = -1, wantError = -1;
                // The reference call runs first. Its status, result, last error and by-reference
                // outputs become the expected answers for the probed call.
                int wantStatus = invoke(m, reference, want, wantResult, wantError);
                EXPECT_EQ(invoke(m, args, got, gotResult, gotError), wantStatus);
                EXPECT_EQ(gotResult, wantResult);
                EXPECT_EQ(gotError, wantError);
                // The probed position itself is left out, because it held the probe in one call
                // and the reference in the other.
                for (std::size_t i = 0; i < args.size(); ++i)
                    if (m.params[i].byRef && i != k) {
                        EXPECT_EQ(got[i].value, want[i].value) << m.params[i].name;
                    }

                std::vector<zfs_variant> gotC, wantC;
                zfs_variant gotCResult{}, wantCResult{};
                std::int32_t gotCError = -1, wantCError = -1;
                // The same pair of calls is repeated through the C interface. Only Double outputs
                // are compared there.
                int wantCStatus = invokeC(m, reference, wantC, wantCResult, wantCError);
                EXPECT_EQ(invokeC(m, args, gotC, gotCResult, gotCError), wantCStatus);
                EXPECT_TRUE(sameC(gotCResult, wantCResult));
                EXPECT_EQ(gotCError, wantCError);
                for (std::size_t i = 0; i < args.size(); ++i)
                    if (m.params[i].byRef && i != k && m.params[i].type == P::Double) {
                        EXPECT_TRUE(sameC(gotC[i], wantC[i])) << m.params[i].name;
                    }
                // Results, and by-reference arguments the library marked owned, are released with
                // zfs_variant_clear. Arguments still pointing into texts are not cleared.
                zfs_variant_clear(&gotCResult);
                zfs_variant_clear(&wantCResult);
                for (std::size_t i = 0; i < args.size(); ++i) {
                    if (m.params[i].byRef && gotC[i].owned) zfs_variant_clear(&gotC[i]);
                    if (m.params[i].byRef && wantC[i].owned) zfs_variant_clear(&wantC[i]);
                }
                ++probed;
            }
        }
    }
    // This lower bound keeps the loop from passing by probing almost nothing, for instance if the
    // documented parameters were lost.
    EXPECT_GT(probed, 150);

    // The typed lookup answers as GetSFData_All by id, whichever of its numbers is not finite.
    const double base[7] = {1, 1, 9, 0.5, 0.5, 0.25, 0}; // mat, class, op, row, col, depth
    for (int k = 0; k < 6; ++k)
        for (const Probe& probe : probes) {
            SCOPED_TRACE(std::to_string(k) + " " + probe.label);
            double a[7];
            std::copy(std::begin(base), std::end(base), a);
            a[k] = probe.value;
            double d1 = -1, d2 = -1, d3 = -1;
            // The typed lookup must answer ZFS_OK for any non-finite input. GetSFData_All is then
            // invoked by id with the same numbers, and its outputs in arguments 7 to 9 must equal
            // d1 to d3.
            ASSERT_EQ(zfs_get_sfdata_all(&d1, &d2, &d3, c, a[0], a[1], a[2], "HSS", a[3], a[4], a[5]), ZFS_OK);
            std::vector<DispatchArg> args = {V(a[0]), V(a[1]), V(a[2]), V("HSS"), V(a[3]), V(a[4]), V(a[5]),
                                             V(0.0),  V(0.0),  V(0.0)};
            Variant result;
            ASSERT_EQ(dispatch_->Invoke(0x60030023, K::Method, args, result), DispOk);
            EXPECT_EQ(Variant(d1), args[7].value);
            EXPECT_EQ(Variant(d2), args[8].value);
            EXPECT_EQ(Variant(d3), args[9].value);
        }
    zfs_release(c);
}

// This checks the operation enumeration three ways against the documented list: the header's
// constants, the type library's QPXFSOpNumber, and the C lookups by name and by position.
TEST(InterfaceDocumentation, OperationNumbersArePublishedInTheHeaderAndTheTypeLibrary) {
    // QPXFSOpNumber as documented: 36 members in this order.
    const std::pair<const char*, int> documented[] = {
        {"FSOp_TurnSinglePoint", 1},        {"FSOp_FormAndGroove", 2},        {"FSOp_CutoffAndThinGroove", 3},
        {"FSOp_SinglePointThread", 4},      {"FSOp_HollowMill", 5},           {"FSOp_FaceMill", 6},
        {"FSOp_SlabMill", 7},               {"FSOp_SideAndSlotMill", 8},      {"FSOp_EndMillPeripheral", 9},
        {"FSOp_EndMillSlot", 10},           {"FSOp_Drill", 11},               {"FSOp_GunDrill", 14},
        {"FSOp_ThreadDie", 15},             {"FSOp_RoughReam", 16},           {"FSOp_FinishReam", 17},
        {"FSOp_Bore", 18},                  {"FSOp_Trepan", 19},              {"FSOp_Tap", 20},
        {"FSOp_Broach", 21},                {"FSOp_GearHobb", 22},            {"FSOp_GearShape", 24},
        {"FSOp_GearShave", 25},             {"FSOp_CounterBoreSpotFace", 26}, {"FSOp_RollerBurnish", 27},
        {"FSOp_ReciprocalSurfaceGrind", 29}, {"FSOp_CylindricalGrind", 31},   {"FSOp_BandSaw", 32},
        {"FSOp_CircularSaw", 33},           {"FSOp_Lapp", 34},                {"FSOp_Hone", 35},
        {"FSOp_RotarySurfaceGrind", 37},    {"FSOp_CenterlessThruFeedGrind", 38},
        {"FSOp_LaserCut", 40},              {"FSOp_PlasmaCut", 41},           {"FSOp_OxyfuelCut", 42},
        {"FSOp_WaterjetCut", 43},
    };
    // The header's constants, in the same order.
    const int header[] = {
        ZFS_FSOp_TurnSinglePoint, ZFS_FSOp_FormAndGroove, ZFS_FSOp_CutoffAndThinGroove,
        ZFS_FSOp_SinglePointThread, ZFS_FSOp_HollowMill, ZFS_FSOp_FaceMill, ZFS_FSOp_SlabMill,
        ZFS_FSOp_SideAndSlotMill, ZFS_FSOp_EndMillPeripheral, ZFS_FSOp_EndMillSlot, ZFS_FSOp_Drill,
        ZFS_FSOp_GunDrill, ZFS_FSOp_ThreadDie, ZFS_FSOp_RoughReam, ZFS_FSOp_FinishReam, ZFS_FSOp_Bore,
        ZFS_FSOp_Trepan, ZFS_FSOp_Tap, ZFS_FSOp_Broach, ZFS_FSOp_GearHobb, ZFS_FSOp_GearShape,
        ZFS_FSOp_GearShave, ZFS_FSOp_CounterBoreSpotFace, ZFS_FSOp_RollerBurnish,
        ZFS_FSOp_ReciprocalSurfaceGrind, ZFS_FSOp_CylindricalGrind, ZFS_FSOp_BandSaw, ZFS_FSOp_CircularSaw,
        ZFS_FSOp_Lapp, ZFS_FSOp_Hone, ZFS_FSOp_RotarySurfaceGrind, ZFS_FSOp_CenterlessThruFeedGrind,
        ZFS_FSOp_LaserCut, ZFS_FSOp_PlasmaCut, ZFS_FSOp_OxyfuelCut, ZFS_FSOp_WaterjetCut,
    };
    // A compile-time check that the header list has all 36 entries, so header[i] lines up with
    // documented[i].
    static_assert(std::size(header) == 36);
    const TypeLibraryDesc& library = QPXZelbrinTypeLibrary();
    EXPECT_EQ(library.libraryId, "{914FA9C4-ED45-4ED7-BB2A-3C9F6822F5D2}");
    // The enumeration is found under its lower-cased name, so FindEnum ignores case. ValueOf below
    // does the same for member names.
    const EnumDesc* ops = library.FindEnum("qpxfsopnumber");
    ASSERT_NE(ops, nullptr);
    EXPECT_EQ(ops->id, "{94C99743-CEBA-4B45-B69A-78BEDC958F36}");
    ASSERT_EQ(ops->members.size(), std::size(documented));
    for (std::size_t i = 0; i < std::size(documented); ++i) {
        auto [name, value] = documented[i];
        EXPECT_EQ(header[i], value) << name;
        EXPECT_EQ(ops->members[i].first, name);
        EXPECT_EQ(ops->members[i].second, value) << name;
        std::int32_t byName = 0;
        EXPECT_EQ(zfs_enum_value(&byName, "QPXFSOpNumber", name), ZFS_OK);
        EXPECT_EQ(byName, value) << name;
    }
    // The object hands its type library to by-name hosts.
    zbtest::TempRoot root;
    DispatchPtr object(new FeedSpeedDispatch());
    ASSERT_NE(object->TypeLibrary(), nullptr);
    EXPECT_EQ(object->TypeLibrary()->FindEnum("QPXFSOpNumber")->ValueOf("fsop_waterjetcut"), 43);
    std::int32_t v = 0;
    char* name = nullptr;
    // zfs_enum_member counts positions from zero, so 35 is the last member. The name it returns is
    // freed with zfs_free_string, and position 36 is out of range.
    EXPECT_EQ(zfs_enum_member(&name, &v, "QPXFSOpNumber", 35), ZFS_OK);
    EXPECT_STREQ(name, "FSOp_WaterjetCut");
    zfs_free_string(name);
    EXPECT_EQ(zfs_enum_member(nullptr, &v, "QPXFSOpNumber", 36), ZFS_E_INVALID_ARGUMENT);
    // An unknown member name and an unknown enumeration name both report ZFS_E_UNKNOWN_NAME.
    EXPECT_EQ(zfs_enum_value(&v, "QPXFSOpNumber", "FSOp_Nothing"), ZFS_E_UNKNOWN_NAME);
    EXPECT_EQ(zfs_enum_value(&v, "NoSuchEnum", "FSOp_Drill"), ZFS_E_UNKNOWN_NAME);
}

/*
 * Describes the feed/speed server to its hosts and routes their calls to FeedSpeedClass.
 * BuildInterface lists every member with its dispatch id, kind, parameters and result type.
 * FeedSpeedInterface builds that list once, and the type library wraps it together with the
 * operation-number enumeration. Invoke finds a member by id and kind and lets PrepareArguments
 * check the arguments. It then calls the matching FeedSpeedClass member with arguments picked by
 * position, and copies by-reference double outputs back only when the call returns normally. The
 * class factory creates dispatch objects, and its lock count together with the live-object count
 * decides whether the server is still in use.
 */
#include "server/FeedSpeedDispatch.h"

#include "platform/Error.h"
#include "platform/SystemFolders.h"

namespace zb {

namespace {

using K = DispatchKind;
using P = ParamType;
namespace Id = FeedSpeedId;

// In, Ref and OptRef set two flags that separate three kinds of parameter: by value, by reference,
// and by reference but allowed to be omitted. Each parameter is a Variant unless a type is given.
ParamDesc In(const char* name, P type = P::Variant) {
    return {name, type, false, false};
}
ParamDesc Ref(const char* name, P type = P::Variant) {
    return {name, type, true, false};
}
ParamDesc OptRef(const char* name, P type) {
    return {name, type, true, true};
}

// Builds the member table that Invoke searches. A parameter's position here is the index Invoke
// reads it by, so reordering a list means changing the matching case in Invoke as well.
InterfaceDesc BuildInterface() {
    // Parameter lists of the lookups, which share their leading arguments.
    const std::vector<ParamDesc> matClassOpTool = {In("MAT"), In("Class"), In("OP"), In("Tool", P::Text)};
    const std::vector<ParamDesc> matClassTool = {In("MAT"), In("Class"), In("Tool", P::Text)};
    // Takes the head by value, so each member gets its own copy of the shared prefix. Example:
    // matClassOpTool (four entries) plus RowParm, SFM and FeedIPR gives seven parameters, indexed
    // 0 to 6. That is why GetSFData reads RowParm as argument 4 and writes SFM and FeedIPR through
    // outputs 5 and 6.
    auto with = [](std::vector<ParamDesc> head, std::initializer_list<ParamDesc> tail) {
        head.insert(head.end(), tail);
        return head;
    };
    const ParamDesc op = In("OpIndex");
    const ParamDesc col = In("ColumnNo");
    // Raw table reads put class before material, unlike the lookups, matching the order of
    // FeedSpeedClass::SFData.
    const std::vector<ParamDesc> raw = {In("ClassIndex"), In("MatIndex"), In("OpIndex"), In("Tool", P::Text)};
    const P D = P::Double;

    InterfaceDesc d;
    d.name = "_FeedSpeedClass";
    d.interfaceId = kFeedSpeedInterfaceId;
    // Entries are found by id together with kind. A property such as LogFile or RaiseErrors
    // therefore has two entries sharing one id, one for get and one for put, and the put takes a
    // single NewValue. Several directory members declare their inputs by reference, but Invoke
    // passes them as plain Variants and Outputs never writes them back, so the host's variables
    // stay unchanged.
    d.members = {
        {"ClearLastError", Id::ClearLastError, K::Method, {}, std::nullopt},
        {"DataPath", Id::DataPath, K::PropertyGet, {}, P::Text},
        {"OperationColumns", Id::OperationColumns, K::Method, {op}, P::Integer},
        {"OperationColumnTitle", Id::OperationColumnTitle, K::Method, {op, col, In("MetricFlag", P::Boolean)},
         P::Text},
        {"OperationColumnType", Id::OperationColumnType, K::Method, {op, col}, P::Integer},
        {"OperationColumnUnits", Id::OperationColumnUnits, K::Method, {op, col}, P::Text},
        {"OperationCount", Id::OperationCount, K::Method, {}, P::Integer},
        {"OperationIndex", Id::OperationIndex, K::Method, {In("OperationName")}, P::Integer},
        {"OperationName", Id::OperationName, K::Method, {op}, P::Text},
        {"OperationNotes", Id::OperationNotes, K::Method, {op}, P::Text},
        {"OperationRanges", Id::OperationRanges, K::Method, {op}, P::Integer},
        {"OperationRangeTitle1", Id::OperationRangeTitle1, K::Method, {op}, P::Text},
        {"OperationRangeTitle2", Id::OperationRangeTitle2, K::Method, {op}, P::Text},
        {"OperationRangeUnits1", Id::OperationRangeUnits1, K::Method, {op}, P::Text},
        {"OperationRangeUnits2", Id::OperationRangeUnits2, K::Method, {op}, P::Text},
        {"SFData", Id::SFData, K::Method, with(raw, {In("Row"), In("Column")}), P::Double},
        {"SFDataMaxCol", Id::SFDataMaxCol, K::Method, raw, P::Integer},
        {"SFDataMaxRow", Id::SFDataMaxRow, K::Method, raw, P::Integer},
        {"WorkingPath", Id::WorkingPath, K::PropertyGet, {}, P::Text},
        {"ProgramPath", Id::ProgramPath, K::PropertyGet, {}, P::Text},
        {"EditSFLibrary", Id::EditSFLibrary, K::Method, {}, P::Long},
        {"LogFile", Id::LogFile, K::PropertyGet, {}, P::Text},
        {"LogFile", Id::LogFile, K::PropertyPut, {Ref("NewValue", P::Text)}, std::nullopt},
        {"MaterialIndex", Id::MaterialIndex, K::Method, {Ref("MatName")}, P::Integer},
        {"GetSFData", Id::GetSFData, K::Method,
         with(matClassOpTool, {In("RowParm"), Ref("SFM", D), Ref("FeedIPR", D)}), std::nullopt},
        {"GetSFData_All", Id::GetSFData_All, K::Method,
         with(matClassOpTool, {In("RowParm"), In("ColParm"), In("EMillDepth"), Ref("Data1", D),
                               OptRef("Data2", D), OptRef("Data3", D)}),
         std::nullopt},
        {"GetSFData_BSaw", Id::GetSFData_BSaw, K::Method,
         with(matClassOpTool, {In("RowParm"), Ref("SFM", D), Ref("FeedIPM", D)}), std::nullopt},
        {"GetSFData_CenterlessThrufeed", Id::GetSFData_CenterlessThrufeed, K::Method,
         with(matClassTool, {In("RowParm"), Ref("RemovalRate", D), Ref("StockRemoval", D)}), std::nullopt},
        {"GetSFData_CylindricalID", Id::GetSFData_CylindricalID, K::Method,
         with(matClassTool, {In("RowParm"), Ref("SFM", D), Ref("FeedIPR", D)}), std::nullopt},
        {"GetSFData_CylindricalOD", Id::GetSFData_CylindricalOD, K::Method,
         with(matClassTool, {In("RowParm"), Ref("SFM", D), Ref("FeedIPR", D)}), std::nullopt},
        {"GetSFData_Drill", Id::GetSFData_Drill, K::Method,
         with(matClassOpTool, {In("RowParm"), Ref("SFM", D), Ref("FeedIPR", D), Ref("PeckDiameters", D)}),
         std::nullopt},
        {"GetSFData_EMill", Id::GetSFData_EMill, K::Method,
         with(matClassOpTool,
              {In("RowParm"), In("ColParm"), In("AxialDepth"), Ref("SFM", D), Ref("FeedIPT", D)}),
         std::nullopt},
        {"GetSFData_Hone", Id::GetSFData_Hone, K::Method,
         with(matClassOpTool, {In("RowParm"), Ref("Feed", D)}),
         std::nullopt},
        {"GetSFData_Knurl", Id::GetSFData_Knurl, K::Method,
         with(matClassTool, {In("WidthOfRoll"), In("KnurlType"), Ref("SFM", D), Ref("FeedIPR", D)}),
         std::nullopt},
        {"GetSFData_Lapp", Id::GetSFData_Lapp, K::Method,
         with(matClassOpTool, {In("RowParm"), Ref("Feed", D)}),
         std::nullopt},
        {"GetSFData_RSGrind", Id::GetSFData_RSGrind, K::Method,
         with(matClassTool, {In("RowParm"), Ref("SFM", D), Ref("RoughFeed", D), Ref("FinishFeed", D)}),
         std::nullopt},
        {"GetSFData_SPThread", Id::GetSFData_SPThread, K::Method,
         with(matClassTool, {In("Pitch"), Ref("SFM", D), Ref("Passes", D)}), std::nullopt},
        {"GetSFData_Surface", Id::GetSFData_Surface, K::Method,
         with(matClassTool, {In("PlungeDepth"), Ref("TraverseIPM", D)}), std::nullopt},
        {"ClassName", Id::ClassName, K::Method, {Ref("Cnt")}, P::Text},
        {"RaiseErrors", Id::RaiseErrors, K::PropertyGet, {}, P::Boolean},
        {"RaiseErrors", Id::RaiseErrors, K::PropertyPut, {Ref("NewValue", P::Boolean)}, std::nullopt},
        {"SuperDebugMode", Id::SuperDebugMode, K::PropertyPut, {Ref("NewValue", P::Boolean)}, std::nullopt},
        {"DebugMode", Id::DebugMode, K::PropertyPut, {Ref("NewValue", P::Boolean)}, std::nullopt},
        {"LogMode", Id::LogMode, K::PropertyPut, {Ref("NewValue", P::Boolean)}, std::nullopt},
        {"SuperDebugMode", Id::SuperDebugMode, K::PropertyGet, {}, P::Boolean},
        {"DebugMode", Id::DebugMode, K::PropertyGet, {}, P::Boolean},
        {"LogMode", Id::LogMode, K::PropertyGet, {}, P::Boolean},
        {"ToolName",
         Id::ToolName,
         K::Method,
         {Ref("MatIndex"), Ref("ClassIndex"), Ref("OpIndex"), Ref("Cnt")},
         P::Text},
        {"MaterialName", Id::MaterialName, K::Method, {Ref("Cnt")}, P::Text},
        {"ClassIndex", Id::ClassIndex, K::Method, {Ref("ClassName")}, P::Integer},
        {"MaterialCount", Id::MaterialCount, K::Method, {}, P::Integer},
        {"ClassCount", Id::ClassCount, K::Method, {}, P::Integer},
        {"ToolCount", Id::ToolCount, K::Method, {Ref("MAT"), Ref("Class"), Ref("OP")}, P::Integer},
        {"EditMaterialLibrary", Id::EditMaterialLibrary, K::Method, {}, P::Long},
        {"LastErrorMessage", Id::LastErrorMessage, K::Method, {}, P::Text},
        {"LastErrorValue", Id::LastErrorValue, K::Method, {}, P::Long},
    };
    return d;
}

// By-reference double outputs: read in, written back after the call; an omitted optional one is
// a temporary holding 0.
class Outputs {
public:
    // Keeps a reference to Invoke's argument list, so an Outputs object must not outlive the call
    // it was made for.
    explicit Outputs(std::vector<DispatchArg>& args) : args_(args) {}
    // Reads argument i as a double into its own slot and returns a pointer for the member to write
    // through. An omitted argument yields nullptr. The slot starts from the host's value, so an
    // output the member leaves unassigned goes back to the host as that value converted to double.
    double* operator[](std::size_t i) {
        if (args_[i].missing) return nullptr;
        values_[i] = args_[i].value.ToDouble();
        used_[i] = true;
        return &values_[i];
    }
    // Copies back only the slots operator[] handed out, so arguments at other indices keep their
    // original Variant type.
    void WriteBack() {
        for (std::size_t i = 0; i < kMax; ++i)
            if (used_[i]) args_[i].value = Variant(values_[i]);
    }

private:
    // Output indices must stay below this; the highest one used is 9, Data3 of GetSFData_All.
    static constexpr std::size_t kMax = 12;
    std::vector<DispatchArg>& args_;
    double values_[kMax] = {};
    bool used_[kMax] = {};
};

// Count of LockServer locks not yet undone, shared by every factory in the process.
std::atomic<int> gLocks{0};

class FeedSpeedFactory final : public ClassFactory {
public:
    // The count starts at 1 for whoever called NewFeedSpeedFactory, and the last Release deletes
    // the factory. The private destructor prevents deleting it any other way.
    void AddRef() noexcept override { ++references_; }
    void Release() noexcept override {
        if (--references_ == 0) delete this;
    }
    // Clears the out-pointer before creating, so if constructing FeedSpeedDispatch throws, the
    // caller sees null together with DispException.
    int CreateInstance(Dispatch** object) override {
        if (object == nullptr) return DispNoInterface;
        *object = nullptr;
        try {
            *object = new FeedSpeedDispatch();
        } catch (...) {
            return DispException;
        }
        return DispOk;
    }
    // Each lock adds one and each unlock removes one; FeedSpeedServerInUse reads the total.
    void LockServer(bool lock) noexcept override { lock ? ++gLocks : --gLocks; }

private:
    ~FeedSpeedFactory() override = default;
    std::atomic<int> references_{1};
};

} // namespace

// Built on first use and kept for the life of the process. The type library stores this object's
// address, so every call must return the same object.
const InterfaceDesc& FeedSpeedInterface() {
    static const InterfaceDesc desc = BuildInterface();
    return desc;
}

const TypeLibraryDesc& QPXZelbrinTypeLibrary() {
    // Holds the one interface plus the QPXFSOpNumber enumeration, whose names and values are
    // copied from kQPXFSOpNumberMembers.
    static const TypeLibraryDesc library = [] {
        TypeLibraryDesc t;
        t.name = "QPXZelbrin";
        t.libraryId = kQPXZelbrinLibraryId;
        t.help = kQPXZelbrinHelp;
        t.interfaces = {&FeedSpeedInterface()};
        EnumDesc ops{"QPXFSOpNumber", kQPXFSOpNumberId, {}};
        for (const OperationEnumerator& e : kQPXFSOpNumberMembers)
            ops.members.emplace_back(std::string(e.name), e.value);
        t.enums.push_back(std::move(ops));
        return t;
    }();
    return library;
}

// Handles one host call: looks up the member, checks the arguments, runs the member, and turns any
// exception that escapes into DispException carrying its number and description.
int FeedSpeedDispatch::Invoke(DispatchId id, DispatchKind kind, std::vector<DispatchArg>& args,
                              Variant& result, ExceptionInfo* exception) {
    const MemberDesc* member = FeedSpeedInterface().Find(id, kind);
    // An unknown id or kind is reported without touching the exception information.
    if (member == nullptr) return DispMemberNotFound;
    int failed = -1;
    int status = PrepareArguments(*member, args, failed);
    // On a bad argument the member is not called; the host learns which argument failed and gets
    // the status text.
    if (status != DispOk) {
        if (exception) {
            *exception = ExceptionInfo{};
            exception->argument = failed;
            exception->description = DispatchStatusText(status);
        }
        return status;
    }
    // Reset first so that members with no result, such as the lookups and the property puts,
    // answer an empty Variant.
    result = Variant();
    auto& a = args;
    // v passes arguments through as Variants for the member to interpret; t converts the Tool or
    // LogFile argument to text before the call.
    auto v = [&](std::size_t i) -> const Variant& { return a[i].value; };
    auto t = [&](std::size_t i) { return a[i].value.ToText(); };
    FeedSpeedClass& o = object_;
    try {
        Outputs out(args);
        // Five properties share one id for get and put, and this flag picks the direction.
        const bool put = kind == K::PropertyPut;
        switch (id) {
        case Id::ClearLastError:
            o.ClearLastError();
            break;
        case Id::DataPath:
            result = o.DataPath();
            break;
        case Id::OperationColumns:
            result = o.OperationColumns(v(0));
            break;
        case Id::OperationColumnTitle:
            result = o.OperationColumnTitle(v(0), v(1), v(2).ToBool());
            break;
        case Id::OperationColumnType:
            result = o.OperationColumnType(v(0), v(1));
            break;
        case Id::OperationColumnUnits:
            result = o.OperationColumnUnits(v(0), v(1));
            break;
        case Id::OperationCount:
            result = o.OperationCount();
            break;
        case Id::OperationIndex:
            result = o.OperationIndex(v(0));
            break;
        case Id::OperationName:
            result = o.OperationName(v(0));
            break;
        case Id::OperationNotes:
            result = o.OperationNotes(v(0));
            break;
        case Id::OperationRanges:
            result = o.OperationRanges(v(0));
            break;
        case Id::OperationRangeTitle1:
            result = o.OperationRangeTitle1(v(0));
            break;
        case Id::OperationRangeTitle2:
            result = o.OperationRangeTitle2(v(0));
            break;
        case Id::OperationRangeUnits1:
            result = o.OperationRangeUnits1(v(0));
            break;
        case Id::OperationRangeUnits2:
            result = o.OperationRangeUnits2(v(0));
            break;
        case Id::SFData:
            result = o.SFData(v(0), v(1), v(2), t(3), v(4), v(5));
            break;
        case Id::SFDataMaxCol:
            result = o.SFDataMaxCol(v(0), v(1), v(2), t(3));
            break;
        case Id::SFDataMaxRow:
            result = o.SFDataMaxRow(v(0), v(1), v(2), t(3));
            break;
        case Id::WorkingPath:
            result = o.WorkingPath();
            break;
        case Id::ProgramPath:
            result = o.ProgramPath();
            break;
        case Id::EditSFLibrary:
            result = o.EditSFLibrary();
            break;
        case Id::LogFile:
            if (put)
                o.LogFile(t(0));
            else
                result = o.LogFile();
            break;
        case Id::MaterialIndex:
            result = o.MaterialIndex(v(0));
            break;
        case Id::GetSFData:
            // out[i] reads the host's value into a slot and is dereferenced into the member's
            // double reference; the slot is copied back after the switch.
            o.GetSFData(v(0), v(1), v(2), t(3), v(4), *out[5], *out[6]);
            break;
        case Id::GetSFData_All:
            // Data2 and Data3 are passed as pointers, so an omitted one reaches the member as
            // nullptr instead of being dereferenced.
            o.GetSFData_All(v(0), v(1), v(2), t(3), v(4), v(5), v(6), *out[7], out[8], out[9]);
            break;
        case Id::GetSFData_BSaw:
            o.GetSFData_BSaw(v(0), v(1), v(2), t(3), v(4), *out[5], *out[6]);
            break;
        case Id::GetSFData_CenterlessThrufeed:
            o.GetSFData_CenterlessThrufeed(v(0), v(1), t(2), v(3), *out[4], *out[5]);
            break;
        case Id::GetSFData_CylindricalID:
            o.GetSFData_CylindricalID(v(0), v(1), t(2), v(3), *out[4], *out[5]);
            break;
        case Id::GetSFData_CylindricalOD:
            o.GetSFData_CylindricalOD(v(0), v(1), t(2), v(3), *out[4], *out[5]);
            break;
        case Id::GetSFData_Drill:
            o.GetSFData_Drill(v(0), v(1), v(2), t(3), v(4), *out[5], *out[6], *out[7]);
            break;
        case Id::GetSFData_EMill:
            o.GetSFData_EMill(v(0), v(1), v(2), t(3), v(4), v(5), v(6), *out[7], *out[8]);
            break;
        case Id::GetSFData_Hone:
            o.GetSFData_Hone(v(0), v(1), v(2), t(3), v(4), *out[5]);
            break;
        case Id::GetSFData_Knurl:
            o.GetSFData_Knurl(v(0), v(1), t(2), v(3), v(4), *out[5], *out[6]);
            break;
        case Id::GetSFData_Lapp:
            o.GetSFData_Lapp(v(0), v(1), v(2), t(3), v(4), *out[5]);
            break;
        case Id::GetSFData_RSGrind:
            o.GetSFData_RSGrind(v(0), v(1), t(2), v(3), *out[4], *out[5], *out[6]);
            break;
        case Id::GetSFData_SPThread:
            o.GetSFData_SPThread(v(0), v(1), t(2), v(3), *out[4], *out[5]);
            break;
        case Id::GetSFData_Surface:
            o.GetSFData_Surface(v(0), v(1), t(2), v(3), *out[4]);
            break;
        case Id::ClassName:
            result = o.ClassName(v(0));
            break;
        case Id::RaiseErrors:
            if (put)
                o.RaiseErrors(v(0).ToBool());
            else
                result = o.RaiseErrors();
            break;
        case Id::SuperDebugMode:
            if (put)
                o.SuperDebugMode(v(0).ToBool());
            else
                result = o.SuperDebugMode();
            break;
        case Id::DebugMode:
            if (put)
                o.DebugMode(v(0).ToBool());
            else
                result = o.DebugMode();
            break;
        case Id::LogMode:
            if (put)
                o.LogMode(v(0).ToBool());
            else
                result = o.LogMode();
            break;
        case Id::ToolName:
            result = o.ToolName(v(0), v(1), v(2), v(3));
            break;
        case Id::MaterialName:
            result = o.MaterialName(v(0));
            break;
        case Id::ClassIndex:
            result = o.ClassIndex(v(0));
            break;
        case Id::MaterialCount:
            result = o.MaterialCount();
            break;
        case Id::ClassCount:
            result = o.ClassCount();
            break;
        case Id::ToolCount:
            result = o.ToolCount(v(0), v(1), v(2));
            break;
        case Id::EditMaterialLibrary:
            result = o.EditMaterialLibrary();
            break;
        case Id::LastErrorMessage:
            result = o.LastErrorMessage();
            break;
        case Id::LastErrorValue:
            result = o.LastErrorValue();
            break;
        // Reached only by an id that appears in the interface table but has no case here.
        default:
            return DispMemberNotFound;
        }
        // Runs only after a normal return. When a member throws, the by-reference outputs keep the
        // host's original values.
        out.WriteBack();
    } catch (const std::exception& e) {
        if (exception) {
            // ToRuntimeError supplies the number and description passed to the host, with
            // ZELBRIN32.DLL given as the source.
            RuntimeError error = ToRuntimeError(e);
            *exception = ExceptionInfo{error.Number(), "ZELBRIN32.DLL", error.Description(), -1};
        }
        return DispException;
    }
    return DispOk;
}

ClassRegistration FeedSpeedRegistration() {
    ClassRegistration r;
    r.progId = kFeedSpeedProgId;
    r.classId = kFeedSpeedClassId;
    r.className = "FeedSpeedClass";
    r.libraryId = kQPXZelbrinLibraryId;
    r.libraryHelp = kQPXZelbrinHelp;
    // The module path is taken from this function's own address, so registration points at
    // whichever module contains this code.
    r.modulePath = ModulePathOf(reinterpret_cast<const void*>(&FeedSpeedRegistration));
    return r;
}

ClassFactory* NewFeedSpeedFactory() {
    // Returned holding one reference, which the caller owns and must Release.
    return new FeedSpeedFactory();
}

bool FeedSpeedServerInUse() noexcept {
    // The server counts as in use while any FeedSpeedClass object lives or any LockServer lock is
    // outstanding.
    return FeedSpeedClass::LiveObjects() > 0 || gLocks.load() > 0;
}

} // namespace zb

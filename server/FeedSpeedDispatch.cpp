#include "server/FeedSpeedDispatch.h"

#include "platform/Error.h"
#include "platform/SystemFolders.h"

namespace zb {

namespace {

using K = DispatchKind;
using P = ParamType;

ParamDesc In(const char* name, P type = P::Variant) {
    return {name, type, false, false};
}
ParamDesc Ref(const char* name, P type = P::Variant) {
    return {name, type, true, false};
}
ParamDesc OptRef(const char* name, P type) {
    return {name, type, true, true};
}

InterfaceDesc BuildInterface() {
    // Parameter lists of the lookups, which share their leading arguments.
    const std::vector<ParamDesc> matClassOpTool = {In("MAT"), In("Class"), In("OP"), In("Tool", P::Text)};
    const std::vector<ParamDesc> matClassTool = {In("MAT"), In("Class"), In("Tool", P::Text)};
    auto with = [](std::vector<ParamDesc> head, std::initializer_list<ParamDesc> tail) {
        head.insert(head.end(), tail);
        return head;
    };
    const ParamDesc op = In("OpIndex");
    const ParamDesc col = In("ColumnNo");
    const std::vector<ParamDesc> raw = {In("ClassIndex"), In("MatIndex"), In("OpIndex"), In("Tool", P::Text)};
    const P D = P::Double;

    InterfaceDesc d;
    d.name = "_FeedSpeedClass";
    d.interfaceId = kFeedSpeedInterfaceId;
    d.members = {
        {"ClearLastError", 0x60030008, K::Method, {}, std::nullopt},
        {"DataPath", 0x68030007, K::PropertyGet, {}, P::Text},
        {"OperationColumns", 0x6003000A, K::Method, {op}, P::Integer},
        {"OperationColumnTitle", 0x6003000B, K::Method, {op, col, In("MetricFlag", P::Boolean)}, P::Text},
        {"OperationColumnType", 0x6003000C, K::Method, {op, col}, P::Integer},
        {"OperationColumnUnits", 0x6003000D, K::Method, {op, col}, P::Text},
        {"OperationCount", 0x6003000E, K::Method, {}, P::Integer},
        {"OperationIndex", 0x6003000F, K::Method, {In("OperationName")}, P::Integer},
        {"OperationName", 0x60030010, K::Method, {op}, P::Text},
        {"OperationNotes", 0x60030011, K::Method, {op}, P::Text},
        {"OperationRanges", 0x60030012, K::Method, {op}, P::Integer},
        {"OperationRangeTitle1", 0x60030013, K::Method, {op}, P::Text},
        {"OperationRangeTitle2", 0x60030014, K::Method, {op}, P::Text},
        {"OperationRangeUnits1", 0x60030015, K::Method, {op}, P::Text},
        {"OperationRangeUnits2", 0x60030016, K::Method, {op}, P::Text},
        {"SFData", 0x60030017, K::Method, with(raw, {In("Row"), In("Column")}), P::Double},
        {"SFDataMaxCol", 0x60030018, K::Method, raw, P::Integer},
        {"SFDataMaxRow", 0x60030019, K::Method, raw, P::Integer},
        {"WorkingPath", 0x68030006, K::PropertyGet, {}, P::Text},
        {"ProgramPath", 0x68030005, K::PropertyGet, {}, P::Text},
        {"EditSFLibrary", 0x6003001A, K::Method, {}, P::Long},
        {"LogFile", 0x68030004, K::PropertyGet, {}, P::Text},
        {"LogFile", 0x68030004, K::PropertyPut, {Ref("NewValue", P::Text)}, std::nullopt},
        {"MaterialIndex", 0x6003001B, K::Method, {Ref("MatName")}, P::Integer},
        {"GetSFData", 0x60030022, K::Method,
         with(matClassOpTool, {In("RowParm"), Ref("SFM", D), Ref("FeedIPR", D)}), std::nullopt},
        {"GetSFData_All", 0x60030023, K::Method,
         with(matClassOpTool, {In("RowParm"), In("ColParm"), In("EMillDepth"), Ref("Data1", D),
                               OptRef("Data2", D), OptRef("Data3", D)}),
         std::nullopt},
        {"GetSFData_BSaw", 0x60030024, K::Method,
         with(matClassOpTool, {In("RowParm"), Ref("SFM", D), Ref("FeedIPM", D)}), std::nullopt},
        {"GetSFData_CenterlessThrufeed", 0x60030025, K::Method,
         with(matClassTool, {In("RowParm"), Ref("RemovalRate", D), Ref("StockRemoval", D)}), std::nullopt},
        {"GetSFData_CylindricalID", 0x60030026, K::Method,
         with(matClassTool, {In("RowParm"), Ref("SFM", D), Ref("FeedIPR", D)}), std::nullopt},
        {"GetSFData_CylindricalOD", 0x60030027, K::Method,
         with(matClassTool, {In("RowParm"), Ref("SFM", D), Ref("FeedIPR", D)}), std::nullopt},
        {"GetSFData_Drill", 0x60030028, K::Method,
         with(matClassOpTool, {In("RowParm"), Ref("SFM", D), Ref("FeedIPR", D), Ref("PeckDiameters", D)}),
         std::nullopt},
        {"GetSFData_EMill", 0x60030029, K::Method,
         with(matClassOpTool,
              {In("RowParm"), In("ColParm"), In("AxialDepth"), Ref("SFM", D), Ref("FeedIPT", D)}),
         std::nullopt},
        {"GetSFData_Hone", 0x6003002A, K::Method, with(matClassOpTool, {In("RowParm"), Ref("Feed", D)}),
         std::nullopt},
        {"GetSFData_Knurl", 0x6003002B, K::Method,
         with(matClassTool, {In("WidthOfRoll"), In("KnurlType"), Ref("SFM", D), Ref("FeedIPR", D)}),
         std::nullopt},
        {"GetSFData_Lapp", 0x6003002C, K::Method, with(matClassOpTool, {In("RowParm"), Ref("Feed", D)}),
         std::nullopt},
        {"GetSFData_RSGrind", 0x6003002D, K::Method,
         with(matClassTool, {In("RowParm"), Ref("SFM", D), Ref("RoughFeed", D), Ref("FinishFeed", D)}),
         std::nullopt},
        {"GetSFData_SPThread", 0x6003002E, K::Method,
         with(matClassTool, {In("Pitch"), Ref("SFM", D), Ref("Passes", D)}), std::nullopt},
        {"GetSFData_Surface", 0x6003002F, K::Method,
         with(matClassTool, {In("PlungeDepth"), Ref("TraverseIPM", D)}), std::nullopt},
        {"ClassName", 0x6003003D, K::Method, {Ref("Cnt")}, P::Text},
        {"RaiseErrors", 0x68030003, K::PropertyGet, {}, P::Boolean},
        {"RaiseErrors", 0x68030003, K::PropertyPut, {Ref("NewValue", P::Boolean)}, std::nullopt},
        {"SuperDebugMode", 0x68030002, K::PropertyPut, {Ref("NewValue", P::Boolean)}, std::nullopt},
        {"DebugMode", 0x68030001, K::PropertyPut, {Ref("NewValue", P::Boolean)}, std::nullopt},
        {"LogMode", 0x68030000, K::PropertyPut, {Ref("NewValue", P::Boolean)}, std::nullopt},
        {"SuperDebugMode", 0x68030002, K::PropertyGet, {}, P::Boolean},
        {"DebugMode", 0x68030001, K::PropertyGet, {}, P::Boolean},
        {"LogMode", 0x68030000, K::PropertyGet, {}, P::Boolean},
        {"ToolName",
         0x6003003F,
         K::Method,
         {Ref("MatIndex"), Ref("ClassIndex"), Ref("OpIndex"), Ref("Cnt")},
         P::Text},
        {"MaterialName", 0x60030040, K::Method, {Ref("Cnt")}, P::Text},
        {"ClassIndex", 0x60030041, K::Method, {Ref("ClassName")}, P::Integer},
        {"MaterialCount", 0x60030042, K::Method, {}, P::Integer},
        {"ClassCount", 0x60030043, K::Method, {}, P::Integer},
        {"ToolCount", 0x60030044, K::Method, {Ref("MAT"), Ref("Class"), Ref("OP")}, P::Integer},
        {"EditMaterialLibrary", 0x60030045, K::Method, {}, P::Long},
        {"LastErrorMessage", 0x60030046, K::Method, {}, P::Text},
        {"LastErrorValue", 0x60030047, K::Method, {}, P::Long},
    };
    return d;
}

// By-reference double outputs: read in, written back after the call; an omitted optional one is
// a temporary holding 0.
class Outputs {
public:
    explicit Outputs(std::vector<DispatchArg>& args) : args_(args) {}
    double* operator[](std::size_t i) {
        if (args_[i].missing) return nullptr;
        values_[i] = args_[i].value.ToDouble();
        used_[i] = true;
        return &values_[i];
    }
    void WriteBack() {
        for (std::size_t i = 0; i < kMax; ++i)
            if (used_[i]) args_[i].value = Variant(values_[i]);
    }

private:
    static constexpr std::size_t kMax = 12;
    std::vector<DispatchArg>& args_;
    double values_[kMax] = {};
    bool used_[kMax] = {};
};

std::atomic<int> gFactories{0};
std::atomic<int> gLocks{0};

class FeedSpeedFactory final : public ClassFactory {
public:
    FeedSpeedFactory() { ++gFactories; }
    void AddRef() noexcept override { ++references_; }
    void Release() noexcept override {
        if (--references_ == 0) delete this;
    }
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
    void LockServer(bool lock) noexcept override { lock ? ++gLocks : --gLocks; }

private:
    ~FeedSpeedFactory() override { --gFactories; }
    std::atomic<int> references_{1};
};

} // namespace

const InterfaceDesc& FeedSpeedInterface() {
    static const InterfaceDesc desc = BuildInterface();
    return desc;
}

int FeedSpeedDispatch::Invoke(DispatchId id, DispatchKind kind, std::vector<DispatchArg>& args,
                              Variant& result, ExceptionInfo* exception) {
    const MemberDesc* member = FeedSpeedInterface().Find(id, kind);
    if (member == nullptr) return DispMemberNotFound;
    int failed = -1;
    int status = PrepareArguments(*member, args, failed);
    if (status != DispOk) {
        if (exception) {
            *exception = ExceptionInfo{};
            exception->argument = failed;
            exception->description = DispatchStatusText(status);
        }
        return status;
    }
    result = Variant();
    auto& a = args;
    auto v = [&](std::size_t i) -> const Variant& { return a[i].value; };
    auto t = [&](std::size_t i) { return a[i].value.ToText(); };
    FeedSpeedClass& o = object_;
    try {
        Outputs out(args);
        const bool put = kind == K::PropertyPut;
        switch (id) {
        case 0x60030008:
            o.ClearLastError();
            break;
        case 0x68030007:
            result = o.DataPath();
            break;
        case 0x6003000A:
            result = o.OperationColumns(v(0));
            break;
        case 0x6003000B:
            result = o.OperationColumnTitle(v(0), v(1), v(2).ToBool());
            break;
        case 0x6003000C:
            result = o.OperationColumnType(v(0), v(1));
            break;
        case 0x6003000D:
            result = o.OperationColumnUnits(v(0), v(1));
            break;
        case 0x6003000E:
            result = o.OperationCount();
            break;
        case 0x6003000F:
            result = o.OperationIndex(v(0));
            break;
        case 0x60030010:
            result = o.OperationName(v(0));
            break;
        case 0x60030011:
            result = o.OperationNotes(v(0));
            break;
        case 0x60030012:
            result = o.OperationRanges(v(0));
            break;
        case 0x60030013:
            result = o.OperationRangeTitle1(v(0));
            break;
        case 0x60030014:
            result = o.OperationRangeTitle2(v(0));
            break;
        case 0x60030015:
            result = o.OperationRangeUnits1(v(0));
            break;
        case 0x60030016:
            result = o.OperationRangeUnits2(v(0));
            break;
        case 0x60030017:
            result = o.SFData(v(0), v(1), v(2), t(3), v(4), v(5));
            break;
        case 0x60030018:
            result = o.SFDataMaxCol(v(0), v(1), v(2), t(3));
            break;
        case 0x60030019:
            result = o.SFDataMaxRow(v(0), v(1), v(2), t(3));
            break;
        case 0x68030006:
            result = o.WorkingPath();
            break;
        case 0x68030005:
            result = o.ProgramPath();
            break;
        case 0x6003001A:
            result = o.EditSFLibrary();
            break;
        case 0x68030004:
            if (put)
                o.LogFile(t(0));
            else
                result = o.LogFile();
            break;
        case 0x6003001B:
            result = o.MaterialIndex(v(0));
            break;
        case 0x60030022:
            o.GetSFData(v(0), v(1), v(2), t(3), v(4), *out[5], *out[6]);
            break;
        case 0x60030023:
            o.GetSFData_All(v(0), v(1), v(2), t(3), v(4), v(5), v(6), *out[7], out[8], out[9]);
            break;
        case 0x60030024:
            o.GetSFData_BSaw(v(0), v(1), v(2), t(3), v(4), *out[5], *out[6]);
            break;
        case 0x60030025:
            o.GetSFData_CenterlessThrufeed(v(0), v(1), t(2), v(3), *out[4], *out[5]);
            break;
        case 0x60030026:
            o.GetSFData_CylindricalID(v(0), v(1), t(2), v(3), *out[4], *out[5]);
            break;
        case 0x60030027:
            o.GetSFData_CylindricalOD(v(0), v(1), t(2), v(3), *out[4], *out[5]);
            break;
        case 0x60030028:
            o.GetSFData_Drill(v(0), v(1), v(2), t(3), v(4), *out[5], *out[6], *out[7]);
            break;
        case 0x60030029:
            o.GetSFData_EMill(v(0), v(1), v(2), t(3), v(4), v(5), v(6), *out[7], *out[8]);
            break;
        case 0x6003002A:
            o.GetSFData_Hone(v(0), v(1), v(2), t(3), v(4), *out[5]);
            break;
        case 0x6003002B:
            o.GetSFData_Knurl(v(0), v(1), t(2), v(3), v(4), *out[5], *out[6]);
            break;
        case 0x6003002C:
            o.GetSFData_Lapp(v(0), v(1), v(2), t(3), v(4), *out[5]);
            break;
        case 0x6003002D:
            o.GetSFData_RSGrind(v(0), v(1), t(2), v(3), *out[4], *out[5], *out[6]);
            break;
        case 0x6003002E:
            o.GetSFData_SPThread(v(0), v(1), t(2), v(3), *out[4], *out[5]);
            break;
        case 0x6003002F:
            o.GetSFData_Surface(v(0), v(1), t(2), v(3), *out[4]);
            break;
        case 0x6003003D:
            result = o.ClassName(v(0));
            break;
        case 0x68030003:
            if (put)
                o.RaiseErrors(v(0).ToBool());
            else
                result = o.RaiseErrors();
            break;
        case 0x68030002:
            if (put)
                o.SuperDebugMode(v(0).ToBool());
            else
                result = o.SuperDebugMode();
            break;
        case 0x68030001:
            if (put)
                o.DebugMode(v(0).ToBool());
            else
                result = o.DebugMode();
            break;
        case 0x68030000:
            if (put)
                o.LogMode(v(0).ToBool());
            else
                result = o.LogMode();
            break;
        case 0x6003003F:
            result = o.ToolName(v(0), v(1), v(2), v(3));
            break;
        case 0x60030040:
            result = o.MaterialName(v(0));
            break;
        case 0x60030041:
            result = o.ClassIndex(v(0));
            break;
        case 0x60030042:
            result = o.MaterialCount();
            break;
        case 0x60030043:
            result = o.ClassCount();
            break;
        case 0x60030044:
            result = o.ToolCount(v(0), v(1), v(2));
            break;
        case 0x60030045:
            result = o.EditMaterialLibrary();
            break;
        case 0x60030046:
            result = o.LastErrorMessage();
            break;
        case 0x60030047:
            result = o.LastErrorValue();
            break;
        default:
            return DispMemberNotFound;
        }
        out.WriteBack();
    } catch (const std::exception& e) {
        if (exception) {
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
    r.libraryVersion = "1.0";
    r.modulePath = ModulePathOf(reinterpret_cast<const void*>(&FeedSpeedRegistration));
    r.threadingModel = "Apartment";
    return r;
}

ClassFactory* NewFeedSpeedFactory() {
    return new FeedSpeedFactory();
}

bool FeedSpeedServerInUse() noexcept {
    return FeedSpeedClass::LiveObjects() > 0 || gLocks.load() > 0;
}

} // namespace zb

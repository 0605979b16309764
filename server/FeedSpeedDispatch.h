// _FeedSpeedClass: the automation interface of FeedSpeedClass, callable by member id and by
// name with variant arguments, and the identity under which the class is registered.
//
// Ownership: a FeedSpeedDispatch owns its FeedSpeedClass object and is reference counted (it
// deletes itself on the last Release). Threads: apartment-threaded, like the object it wraps.
#pragma once

#include "server/FeedSpeedClass.h"

#include "platform/Automation.h"

#include <atomic>

namespace zb {

inline constexpr const char* kFeedSpeedProgId = "QPXZelbrin.FeedSpeedClass";
inline constexpr const char* kFeedSpeedClassId = "{754FF97C-D023-41C6-8065-CAFE88B0EEEC}";
inline constexpr const char* kFeedSpeedInterfaceId = "{C22FBB2C-E149-4BD4-B628-5DDFE9576284}";
inline constexpr const char* kQPXZelbrinLibraryId = "{914FA9C4-ED45-4ED7-BB2A-3C9F6822F5D2}";
inline constexpr const char* kQPXZelbrinHelp = "QPX Feed/Speed Server";
inline constexpr const char* kQPXFSOpNumberId = "{94C99743-CEBA-4B45-B69A-78BEDC958F36}";

// The member ids of _FeedSpeedClass, fixed by the interface hosts were built against; a property's
// get and put share one id.
namespace FeedSpeedId {
enum : DispatchId {
    ClearLastError = 0x60030008,
    OperationColumns = 0x6003000A,
    OperationColumnTitle = 0x6003000B,
    OperationColumnType = 0x6003000C,
    OperationColumnUnits = 0x6003000D,
    OperationCount = 0x6003000E,
    OperationIndex = 0x6003000F,
    OperationName = 0x60030010,
    OperationNotes = 0x60030011,
    OperationRanges = 0x60030012,
    OperationRangeTitle1 = 0x60030013,
    OperationRangeTitle2 = 0x60030014,
    OperationRangeUnits1 = 0x60030015,
    OperationRangeUnits2 = 0x60030016,
    SFData = 0x60030017,
    SFDataMaxCol = 0x60030018,
    SFDataMaxRow = 0x60030019,
    EditSFLibrary = 0x6003001A,
    MaterialIndex = 0x6003001B,
    GetSFData = 0x60030022,
    GetSFData_All = 0x60030023,
    GetSFData_BSaw = 0x60030024,
    GetSFData_CenterlessThrufeed = 0x60030025,
    GetSFData_CylindricalID = 0x60030026,
    GetSFData_CylindricalOD = 0x60030027,
    GetSFData_Drill = 0x60030028,
    GetSFData_EMill = 0x60030029,
    GetSFData_Hone = 0x6003002A,
    GetSFData_Knurl = 0x6003002B,
    GetSFData_Lapp = 0x6003002C,
    GetSFData_RSGrind = 0x6003002D,
    GetSFData_SPThread = 0x6003002E,
    GetSFData_Surface = 0x6003002F,
    ClassName = 0x6003003D,
    ToolName = 0x6003003F,
    MaterialName = 0x60030040,
    ClassIndex = 0x60030041,
    MaterialCount = 0x60030042,
    ClassCount = 0x60030043,
    ToolCount = 0x60030044,
    EditMaterialLibrary = 0x60030045,
    LastErrorMessage = 0x60030046,
    LastErrorValue = 0x60030047,
    LogMode = 0x68030000,
    DebugMode = 0x68030001,
    SuperDebugMode = 0x68030002,
    RaiseErrors = 0x68030003,
    LogFile = 0x68030004,
    ProgramPath = 0x68030005,
    WorkingPath = 0x68030006,
    DataPath = 0x68030007,
};
} // namespace FeedSpeedId

// The member table of _FeedSpeedClass in interface order.
const InterfaceDesc& FeedSpeedInterface();

// The type library QPXZelbrin: the interface and the enumeration QPXFSOpNumber.
const TypeLibraryDesc& QPXZelbrinTypeLibrary();

class FeedSpeedDispatch final : public Dispatch {
public:
    FeedSpeedDispatch() = default;

    void AddRef() noexcept override { ++references_; }
    void Release() noexcept override {
        if (--references_ == 0) delete this;
    }
    const InterfaceDesc& Describe() const noexcept override { return FeedSpeedInterface(); }
    const TypeLibraryDesc* TypeLibrary() const noexcept override { return &QPXZelbrinTypeLibrary(); }
    int Invoke(DispatchId id, DispatchKind kind, std::vector<DispatchArg>& args, Variant& result,
               ExceptionInfo* exception = nullptr) override;

    FeedSpeedClass& Object() noexcept { return object_; }

private:
    ~FeedSpeedDispatch() override = default;
    std::atomic<int> references_{1};
    FeedSpeedClass object_;
};

// The class's registration as DllRegisterServer writes it (the library's own path).
ClassRegistration FeedSpeedRegistration();

// The class factory handed out by DllGetClassObject (a new reference each call).
ClassFactory* NewFeedSpeedFactory();
// Objects, factories and locks alive in the process (DllCanUnloadNow).
bool FeedSpeedServerInUse() noexcept;

} // namespace zb

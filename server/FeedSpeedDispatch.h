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

// The member table of _FeedSpeedClass in interface order.
const InterfaceDesc& FeedSpeedInterface();

class FeedSpeedDispatch final : public Dispatch {
public:
    FeedSpeedDispatch() = default;

    void AddRef() noexcept override { ++references_; }
    void Release() noexcept override {
        if (--references_ == 0) delete this;
    }
    const InterfaceDesc& Describe() const noexcept override { return FeedSpeedInterface(); }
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

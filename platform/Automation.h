// Automation: objects callable by member id and by name with variant arguments, the way
// late-bound hosts call an in-process server.
//
//   - Dispatch: an object's interface. Members are methods, property gets and property puts,
//     described by an InterfaceDesc (ids, names, parameter types, by-reference and optional
//     flags). Arguments are passed in declared order; by-reference arguments are written back
//     in place; an omitted optional argument is marked `missing`.
//   - ClassFactory: what a server library hands out for a class identifier; it creates objects.
//   - Registration: classes are registered by programmatic identifier and class identifier in
//     the registry layer (current user's "Software\Classes", read there and then under the
//     local machine), with the path of their shared library and their threading model.
//   - CreateObject: looks a programmatic identifier up, loads the registered library, asks its
//     DllGetClassObject for the class factory and creates an object.
//
// The exports a server library provides, with C linkage:
//   int DllRegisterServer(void);                  0 on success, else a status below
//   int DllUnregisterServer(void);
//   int DllGetClassObject(const char* classId, const char* interfaceName, void** factory);
//        interfaceName kClassFactoryInterface; *factory receives a ClassFactory* (AddRef'd)
//   int DllCanUnloadNow(void);                    1 when no object lives and no lock is held
//
// Ownership: Dispatch and ClassFactory objects are reference counted (AddRef/Release); the
// DispatchPtr/FactoryPtr holders release on destruction. A library loaded by CreateObject
// stays loaded for the life of the process (objects may outlive their creator's scope).
// Threads: objects are apartment-threaded: call an object only on the thread that created it.
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zb {

using DispatchId = std::int32_t;

enum class DispatchKind : int { Method = 1, PropertyGet = 2, PropertyPut = 4 };

// Status of a dispatch or registration call.
enum DispatchStatus : int {
    DispOk = 0,
    DispUnknownName = 1,        // no member of that name
    DispMemberNotFound = 2,     // no member of that id and kind
    DispBadArgCount = 3,        // too many arguments, or a required one missing
    DispTypeMismatch = 4,       // an argument cannot be converted to its parameter's type
    DispArgNotOptional = 5,     // a required argument was marked missing
    DispException = 6,          // the member failed (see ExceptionInfo)
    DispClassNotRegistered = 7, // no registration for the programmatic or class identifier
    DispModuleNotLoaded = 8,    // the registered library cannot be loaded or lacks an export
    DispNoInterface = 9,        // the library does not hand out the interface asked for
    DispRegistryFailure = 10,   // the registry layer refused a write
};

// The run-time's description of a status ("Type mismatch" ...).
std::string DispatchStatusText(int status);

enum class ParamType { Variant, Text, Double, Boolean, Integer, Long };

struct ParamDesc {
    std::string name;
    ParamType type = ParamType::Variant;
    bool byRef = false;
    bool optional = false;
};

struct MemberDesc {
    std::string name;
    DispatchId id = 0;
    DispatchKind kind = DispatchKind::Method;
    std::vector<ParamDesc> params;
    std::optional<ParamType> result; // none for subs and property puts
};

struct InterfaceDesc {
    std::string name;
    std::string interfaceId;
    std::vector<MemberDesc> members;

    const MemberDesc* Find(DispatchId id, DispatchKind kind) const noexcept;
    // Names match without regard to case; the first member of that name and kind.
    const MemberDesc* FindByName(std::string_view name, DispatchKind kind) const noexcept;
    // The id of a name (any kind), as hosts resolve names before calling.
    std::optional<DispatchId> IdOfName(std::string_view name) const noexcept;
    // The member a call by name reaches; when there is none, `status` receives DispUnknownName
    // (no member of that name at all) or DispMemberNotFound (none of that kind).
    const MemberDesc* Resolve(std::string_view name, DispatchKind kind, int& status) const noexcept;
};

// An enumeration of a type library: named 32-bit constants, as by-name hosts read them.
struct EnumDesc {
    std::string name;
    std::string id;
    std::vector<std::pair<std::string, std::int32_t>> members; // in declared order
    // A member's value by name, without regard to case.
    std::optional<std::int32_t> ValueOf(std::string_view member) const noexcept;
};

// A server library's type information: its identity, interfaces and enumerations.
struct TypeLibraryDesc {
    std::string name;
    std::string libraryId;
    std::string help;
    std::vector<const InterfaceDesc*> interfaces;
    std::vector<EnumDesc> enums;
    // An enumeration by name, without regard to case.
    const EnumDesc* FindEnum(std::string_view name) const noexcept;
};

struct DispatchArg {
    Variant value;
    bool missing = false; // an omitted optional argument

    DispatchArg() = default;
    DispatchArg(Variant v) : value(std::move(v)) {}
    static DispatchArg Missing() {
        DispatchArg a;
        a.missing = true;
        return a;
    }
};

struct ExceptionInfo {
    int number = 0;
    std::string source;
    std::string description;
    int argument = -1; // the 0-based argument that failed conversion
};

class Dispatch {
public:
    virtual void AddRef() noexcept = 0;
    virtual void Release() noexcept = 0;
    virtual const InterfaceDesc& Describe() const noexcept = 0;
    // The type library the object's class belongs to (its enumerations), when it has one.
    virtual const TypeLibraryDesc* TypeLibrary() const noexcept { return nullptr; }
    // Calls a member. args in declared order; by-reference arguments are written back.
    virtual int Invoke(DispatchId id, DispatchKind kind, std::vector<DispatchArg>& args, Variant& result,
                       ExceptionInfo* exception = nullptr) = 0;

    // Resolves the name, then Invoke.
    int InvokeByName(std::string_view name, DispatchKind kind, std::vector<DispatchArg>& args,
                     Variant& result, ExceptionInfo* exception = nullptr);

protected:
    virtual ~Dispatch() = default;
};

// Converts the arguments of a call to the member's parameter types in place (by-reference
// outputs keep the caller's value converted), checking the count and missing arguments.
// Servers call it at the start of Invoke; answers DispOk or the failing status, with the
// failing argument's index in `failedArgument`.
int PrepareArguments(const MemberDesc& member, std::vector<DispatchArg>& args, int& failedArgument);
// A value converted to a parameter type (throws RuntimeError 13 / 6 / 94 on failure).
Variant ConvertTo(ParamType type, const Variant& value);

class ClassFactory {
public:
    virtual void AddRef() noexcept = 0;
    virtual void Release() noexcept = 0;
    virtual int CreateInstance(Dispatch** object) = 0;
    virtual void LockServer(bool lock) noexcept = 0;

protected:
    virtual ~ClassFactory() = default;
};

inline constexpr const char* kClassFactoryInterface = "ClassFactory";

// Reference-holding pointers.
template <class T> class RefPtr {
public:
    RefPtr() = default;
    explicit RefPtr(T* p, bool addRef = false) noexcept : p_(p) {
        if (p_ && addRef) p_->AddRef();
    }
    RefPtr(const RefPtr& o) noexcept : p_(o.p_) {
        if (p_) p_->AddRef();
    }
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~RefPtr() {
        if (p_) p_->Release();
    }
    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    void reset() noexcept { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

private:
    T* p_ = nullptr;
};
using DispatchPtr = RefPtr<Dispatch>;
using FactoryPtr = RefPtr<ClassFactory>;

// ---------------------------------------------------------------------------------------------
// Registration

struct ClassRegistration {
    std::string progId;      // "QPXZelbrin.FeedSpeedClass"
    std::string classId;     // "{754FF97C-...}"
    std::string className;   // shown as the class's description
    std::string libraryId;   // type library identifier
    std::string libraryHelp; // the type library's help string
    std::string libraryVersion = "1.0";
    std::string modulePath; // the shared library
    std::string threadingModel = "Apartment";
};

// Writes the registration under the current user's "Software\Classes". Answers DispOk or
// DispRegistryFailure.
int RegisterClass(const ClassRegistration& registration);
// Removes what RegisterClass wrote (the current user's entries only).
int UnregisterClass(const ClassRegistration& registration);
// Reads a registration by programmatic identifier: the current user's, then the machine's.
std::optional<ClassRegistration> FindRegisteredClass(std::string_view progId);
// Class identifiers compare without regard to case and braces.
bool SameClassId(std::string_view a, std::string_view b) noexcept;

// Creates an object of a registered class (late binding). On failure answers a status and
// leaves `object` empty; `detail` (optional) receives a readable reason.
int CreateObject(std::string_view progId, DispatchPtr& object, std::string* detail = nullptr);

// Loads a server library and calls its DllRegisterServer / DllUnregisterServer.
int RegisterServerLibrary(const std::string& modulePath, std::string* detail = nullptr);
int UnregisterServerLibrary(const std::string& modulePath, std::string* detail = nullptr);

// The loaded library of a registered class (loading it if needed), for hosts that also use its
// plain exports; nullptr when it cannot be loaded. The handle stays valid for the process.
void* LoadRegisteredLibrary(std::string_view progId, std::string* detail = nullptr);

} // namespace zb

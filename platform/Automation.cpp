// Registry layout of a registered class, under "Software\Classes" of a hive:
//
//   <progId>                          (default) = class name
//   <progId>\CLSID                    (default) = class identifier
//   CLSID\<classId>                   (default) = class name
//   CLSID\<classId>\InprocServer32    (default) = library path, ThreadingModel = model
//   CLSID\<classId>\ProgID            (default) = programmatic identifier
//   CLSID\<classId>\TypeLib           (default) = type library identifier
//   TypeLib\<libraryId>\<version>     (default) = help string
//   TypeLib\<libraryId>\<version>\0\posix (default) = library path
#include "platform/Automation.h"
#include "platform/AsciiText.h"
#include "platform/AutomationC.h"

#include "platform/Error.h"
#include "platform/Registry.h"

#include <dlfcn.h>

namespace zb {

namespace {

// The trailing backslash lets key names be appended directly.
constexpr const char* kClasses = "Software\\Classes\\";

// Answers nullopt when the query fails or the value is not a string (RegSz). An empty name reads
// the key's default value.
std::optional<std::string> GetText(Hive hive, const std::string& key, const std::string& name = {}) {
    RegValue v;
    if (RegQueryValue(hive, key, name, v) != RegOk || v.type != RegSz) return std::nullopt;
    return v.text;
}

using GetClassObjectFn = int (*)(const char*, const char*, void**);
using RegisterFn = int (*)();

// RTLD_NOW resolves every symbol at load, so a library with unresolved symbols fails here rather
// than at some later call. RTLD_LOCAL keeps its symbols from binding libraries loaded after it. No
// handle is ever closed. detail is optional and prefers the dlerror text.
void* OpenLibrary(const std::string& path, std::string* detail) {
    // Loaded libraries are kept for the process: objects may outlive the call that made them.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr && detail) {
        const char* why = ::dlerror();
        *detail = why ? why : ("cannot load " + path);
    }
    return handle;
}

// A load failure and a missing export both answer DispModuleNotLoaded. Otherwise the export's own
// return value is passed through unchanged.
int CallRegisterExport(const std::string& modulePath, const char* exportName, std::string* detail) {
    void* handle = OpenLibrary(modulePath, detail);
    if (handle == nullptr) return DispModuleNotLoaded;
    auto fn = reinterpret_cast<RegisterFn>(::dlsym(handle, exportName));
    if (fn == nullptr) {
        if (detail) *detail = modulePath + " has no export " + exportName;
        return DispModuleNotLoaded;
    }
    return fn();
}

} // namespace

// A number outside the enumeration, for example 42, gives "Unknown status 42".
std::string DispatchStatusText(int status) {
    switch (status) {
    case DispOk:
        return "OK";
    case DispUnknownName:
        return "Unknown name";
    case DispMemberNotFound:
        return "Member not found";
    case DispBadArgCount:
        return "Wrong number of arguments";
    case DispTypeMismatch:
        return "Type mismatch";
    case DispArgNotOptional:
        return "Argument not optional";
    case DispException:
        return "The member failed";
    case DispClassNotRegistered:
        return "Class not registered";
    case DispModuleNotLoaded:
        return "The server library cannot be loaded";
    case DispNoInterface:
        return "No such interface supported";
    case DispRegistryFailure:
        return "The registration cannot be written";
    default:
        return "Unknown status " + std::to_string(status);
    }
}

// Linear scan for the first member with both id and kind. One id may appear under several kinds,
// such as a property get and its put.
const MemberDesc* InterfaceDesc::Find(DispatchId id, DispatchKind kind) const noexcept {
    for (const MemberDesc& m : members)
        if (m.id == id && m.kind == kind) return &m;
    return nullptr;
}

const MemberDesc* InterfaceDesc::FindByName(std::string_view name, DispatchKind kind) const noexcept {
    for (const MemberDesc& m : members)
        if (m.kind == kind && EqualsNoCase(m.name, name)) return &m;
    return nullptr;
}

// Ignores kind, so Resolve can tell a wrong kind from an unknown name.
std::optional<DispatchId> InterfaceDesc::IdOfName(std::string_view name) const noexcept {
    for (const MemberDesc& m : members)
        if (EqualsNoCase(m.name, name)) return m.id;
    return std::nullopt;
}

const MemberDesc* InterfaceDesc::Resolve(std::string_view name, DispatchKind kind,
                                         int& status) const noexcept {
    const MemberDesc* member = FindByName(name, kind);
    // status is always set. Example: a name declared only as PropertyGet and asked for as Method
    // fails FindByName, but IdOfName finds it, so the answer is DispMemberNotFound. A name found
    // nowhere gives DispUnknownName.
    status = member ? DispOk : IdOfName(name) ? DispMemberNotFound : DispUnknownName;
    return member;
}

std::optional<std::int32_t> EnumDesc::ValueOf(std::string_view member) const noexcept {
    for (const auto& [name, value] : members)
        if (EqualsNoCase(name, member)) return value;
    return std::nullopt;
}

const EnumDesc* TypeLibraryDesc::FindEnum(std::string_view enumName) const noexcept {
    for (const EnumDesc& e : enums)
        if (EqualsNoCase(e.name, enumName)) return &e;
    return nullptr;
}

int Dispatch::InvokeByName(std::string_view name, DispatchKind kind, std::vector<DispatchArg>& args,
                           Variant& result, ExceptionInfo* exception) {
    int status = DispOk;
    const MemberDesc* member = Describe().Resolve(name, kind, status);
    // A failed resolution returns its status without calling Invoke.
    if (member == nullptr) return status;
    return Invoke(member->id, kind, args, result, exception);
}

// Variant passes through untouched. The other types use the Variant conversions, which may throw;
// PrepareArguments turns a throw into DispTypeMismatch.
Variant ConvertTo(ParamType type, const Variant& value) {
    switch (type) {
    case ParamType::Variant:
        return value;
    case ParamType::Text:
        return Variant(value.ToText());
    case ParamType::Double:
        return Variant(value.ToDouble());
    case ParamType::Boolean:
        return Variant(value.ToBool());
    case ParamType::Integer:
        return Variant(value.ToInteger());
    case ParamType::Long:
        return Variant(value.ToLong());
    }
    // Reached only for a ParamType value outside the listed enumerators.
    return value;
}

int PrepareArguments(const MemberDesc& member, std::vector<DispatchArg>& args, int& failedArgument) {
    failedArgument = -1;
    // Too many arguments leaves failedArgument at -1, because no single argument is to blame.
    if (args.size() > member.params.size()) return DispBadArgCount;
    for (std::size_t i = 0; i < member.params.size(); ++i) {
        const ParamDesc& param = member.params[i];
        // Trailing parameters the caller omitted are appended as Missing, so args leaves with one
        // entry per parameter. Example: three parameters with only the last optional and two
        // arguments gives DispOk with a third, missing argument. With one argument, index 1 fails
        // with DispBadArgCount.
        if (i >= args.size()) {
            if (!param.optional) {
                failedArgument = static_cast<int>(i);
                return DispBadArgCount;
            }
            args.push_back(DispatchArg::Missing());
            continue;
        }
        DispatchArg& arg = args[i];
        if (arg.missing) {
            if (!param.optional) {
                failedArgument = static_cast<int>(i);
                return DispArgNotOptional;
            }
            // A missing optional argument is left unconverted.
            continue;
        }
        try {
            // Conversion is in place and in order, so when argument 2 fails, arguments 0 and 1
            // have already been replaced by their converted values.
            arg.value = ConvertTo(param.type, arg.value);
        } catch (...) {
            failedArgument = static_cast<int>(i);
            return DispTypeMismatch;
        }
    }
    return DispOk;
}

bool SameClassId(std::string_view a, std::string_view b) noexcept {
    // At most one leading "{" and one trailing "}" are removed, each on its own, so "{ABC}"
    // matches "abc".
    auto strip = [](std::string_view s) {
        if (!s.empty() && s.front() == '{') s.remove_prefix(1);
        if (!s.empty() && s.back() == '}') s.remove_suffix(1);
        return s;
    };
    return EqualsNoCase(strip(a), strip(b));
}

int RegisterClass(const ClassRegistration& r) {
    const std::string classes = kClasses;
    const std::string clsid = classes + "CLSID\\" + r.classId;
    const std::string typelib = classes + "TypeLib\\" + r.libraryId + "\\" + r.libraryVersion;
    long rc = RegOk;
    // After the first failed write the remaining ones are skipped, and rc keeps that failure;
    // writes already made stay in the registry.
    auto set = [&](const std::string& key, const std::string& name, const std::string& text) {
        if (rc == RegOk) rc = RegSetText(Hive::CurrentUser, key, name, text);
    };
    set(classes + r.progId, "", r.className);
    set(classes + r.progId + "\\CLSID", "", r.classId);
    set(clsid, "", r.className);
    set(clsid + "\\InprocServer32", "", r.modulePath);
    set(clsid + "\\InprocServer32", "ThreadingModel", r.threadingModel);
    set(clsid + "\\ProgID", "", r.progId);
    // The type library keys are written only when a library identifier is given; the version in
    // their path comes from libraryVersion.
    if (!r.libraryId.empty()) {
        set(clsid + "\\TypeLib", "", r.libraryId);
        set(typelib, "", r.libraryHelp);
        set(typelib + "\\0\\posix", "", r.modulePath);
    }
    return rc == RegOk ? DispOk : DispRegistryFailure;
}

int UnregisterClass(const ClassRegistration& r) {
    const std::string classes = kClasses;
    long rc = RegOk;
    for (const std::string& key :
         {classes + r.progId, classes + "CLSID\\" + r.classId, classes + "TypeLib\\" + r.libraryId}) {
        // An empty libraryId would name the whole TypeLib tree, so that key is skipped.
        if (key == classes + "TypeLib\\") continue;
        long one = RegDeleteTree(Hive::CurrentUser, key);
        // RegNotFound counts as success, so removing an absent registration answers DispOk. Other
        // failures do not stop the loop, and the last one decides the result.
        if (one != RegOk && one != RegNotFound) rc = one;
    }
    return rc == RegOk ? DispOk : DispRegistryFailure;
}

std::optional<ClassRegistration> FindRegisteredClass(std::string_view progId) {
    const std::string classes = kClasses;
    // Each hive is read on its own: the class identifier found under the programmatic identifier
    // is looked up only in the same hive. A hive missing either value falls through to the next
    // one.
    for (Hive hive : {Hive::CurrentUser, Hive::LocalMachine}) {
        auto classId = GetText(hive, classes + std::string(progId) + "\\CLSID");
        if (!classId || classId->empty()) continue;
        const std::string clsid = classes + "CLSID\\" + *classId;
        auto path = GetText(hive, clsid + "\\InprocServer32");
        if (!path || path->empty()) continue;
        // libraryHelp stays empty and libraryVersion keeps its default, since neither is read
        // back.
        ClassRegistration r;
        r.progId = std::string(progId);
        r.classId = *classId;
        r.className = GetText(hive, clsid).value_or("");
        r.modulePath = *path;
        r.threadingModel = GetText(hive, clsid + "\\InprocServer32", "ThreadingModel").value_or("");
        r.libraryId = GetText(hive, clsid + "\\TypeLib").value_or("");
        return r;
    }
    return std::nullopt;
}

void* LoadRegisteredLibrary(std::string_view progId, std::string* detail) {
    auto r = FindRegisteredClass(progId);
    if (!r) {
        if (detail) *detail = std::string(progId) + " is not registered";
        return nullptr;
    }
    return OpenLibrary(r->modulePath, detail);
}

int CreateObject(std::string_view progId, DispatchPtr& object, std::string* detail) {
    // Cleared first, so every failure path leaves the holder empty.
    object.reset();
    auto r = FindRegisteredClass(progId);
    if (!r) {
        if (detail) *detail = std::string(progId) + " is not registered";
        return DispClassNotRegistered;
    }
    void* handle = OpenLibrary(r->modulePath, detail);
    if (handle == nullptr) return DispModuleNotLoaded;
    auto getClassObject = reinterpret_cast<GetClassObjectFn>(::dlsym(handle, "DllGetClassObject"));
    if (getClassObject == nullptr) {
        if (detail) *detail = r->modulePath + " has no export DllGetClassObject";
        return DispModuleNotLoaded;
    }
    void* raw = nullptr;
    int status = getClassObject(r->classId.c_str(), kClassFactoryInterface, &raw);
    // A nonzero status from DllGetClassObject is returned as it is; success with a null pointer
    // becomes DispNoInterface.
    if (status != DispOk || raw == nullptr) {
        if (detail) *detail = r->modulePath + " does not serve " + r->classId;
        return status != DispOk ? status : DispNoInterface;
    }
    // Adopts the reference the export handed out, without AddRef. The factory is released when
    // this function returns, after the instance is created.
    FactoryPtr factory(static_cast<ClassFactory*>(raw));
    Dispatch* created = nullptr;
    status = factory->CreateInstance(&created);
    if (status != DispOk || created == nullptr) {
        if (detail) *detail = "the class factory refused to create " + std::string(progId);
        return status != DispOk ? status : DispNoInterface;
    }
    // Takes over the reference that CreateInstance returned, without adding one.
    object = DispatchPtr(created);
    return DispOk;
}

int RegisterServerLibrary(const std::string& modulePath, std::string* detail) {
    return CallRegisterExport(modulePath, "DllRegisterServer", detail);
}

int UnregisterServerLibrary(const std::string& modulePath, std::string* detail) {
    return CallRegisterExport(modulePath, "DllUnregisterServer", detail);
}

} // namespace zb

extern "C" int zb_load_registered_library(void** module, const char* prog_id) {
    // Null arguments answer 7 without touching *module; otherwise *module is cleared first, so
    // every failure leaves it null.
    if (module == nullptr || prog_id == nullptr) return zb::DispClassNotRegistered;
    *module = nullptr;
    try {
        auto registration = zb::FindRegisteredClass(prog_id);
        if (!registration) return zb::DispClassNotRegistered;
        *module = zb::OpenLibrary(registration->modulePath, nullptr);
        return *module ? zb::DispOk : zb::DispModuleNotLoaded;
    } catch (...) {
        return zb::DispModuleNotLoaded;
    }
}

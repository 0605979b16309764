// The C interface (zelbrin32.h) and the registration exports, over the automation interface.
#include "server/zelbrin32.h"

#include "server/Diagnostics.h"
#include "server/FeedSpeedDispatch.h"

#include "platform/UiHooks.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

// The C handle holds a single dispatch pointer. zfs_create fills it, and zfs_release hands it back
// through Release before freeing the handle.
struct zfs_object {
    zb::FeedSpeedDispatch* dispatch;
};

namespace {

using namespace zb;

// Status and description of the last call on this thread, read by zfs_last_error. Each export that
// ends in Done overwrites them, so a caller reads them before its next call.
thread_local int32_t tStatus = ZFS_OK;
thread_local std::string tDescription;

// Clears the description on success. On a failure without a text it uses
// DispatchStatusText(status). It answers the status, so exports can return Done(...) directly.
int Done(int status, std::string description = {}) {
    tStatus = status;
    tDescription = status == ZFS_OK      ? std::string()
                   : description.empty() ? DispatchStatusText(status)
                                         : description;
    return status;
}

// Uses malloc because texts handed to C are freed with zfs_free_string or zfs_variant_clear, which
// call std::free. A failed allocation throws bad_alloc for the caller to catch.
char* CopyText(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy == nullptr) throw std::bad_alloc();
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

// Answers false only for an unknown type tag. BOOL is true for any nonzero integer.
bool FromC(const zfs_variant& in, DispatchArg& out) {
    switch (in.type) {
    case ZFS_VT_EMPTY:
        out = DispatchArg(Variant());
        return true;
    case ZFS_VT_NULL:
        out = DispatchArg(Variant::Null());
        return true;
    case ZFS_VT_I2:
        out = DispatchArg(Variant(static_cast<std::int16_t>(in.integer)));
        return true;
    case ZFS_VT_I4:
        out = DispatchArg(Variant(static_cast<std::int32_t>(in.integer)));
        return true;
    case ZFS_VT_R4:
        out = DispatchArg(Variant(static_cast<float>(in.number)));
        return true;
    case ZFS_VT_R8:
        out = DispatchArg(Variant(in.number));
        return true;
    case ZFS_VT_BOOL:
        out = DispatchArg(Variant(in.integer != 0));
        return true;
    case ZFS_VT_MISSING:
        out = DispatchArg::Missing();
        return true;
    case ZFS_VT_STR:
        if (in.text == nullptr) {
            out = DispatchArg(Variant(std::string()));
        } else {
            // A negative length means a zero-terminated text. Otherwise exactly length bytes are
            // copied, so embedded zeros are kept.
            std::size_t n = in.length < 0 ? std::strlen(in.text) : static_cast<std::size_t>(in.length);
            out = DispatchArg(Variant(std::string(in.text, n)));
        }
        return true;
    default:
        return false;
    }
}

// Writes a value into a C variant; a text becomes the library's own copy.
void ToC(const Variant& v, zfs_variant& out) {
    // Built in a zeroed local and stored whole at the end, so out only changes once CopyText has
    // succeeded.
    zfs_variant c{};
    switch (v.Type()) {
    case VarType::Empty:
        c.type = ZFS_VT_EMPTY;
        break;
    case VarType::Null:
        c.type = ZFS_VT_NULL;
        break;
    case VarType::Integer:
        c.type = ZFS_VT_I2;
        c.integer = v.ToInteger();
        break;
    case VarType::Long:
        c.type = ZFS_VT_I4;
        c.integer = v.ToLong();
        break;
    case VarType::Single:
        c.type = ZFS_VT_R4;
        c.number = v.ToSingleValue();
        break;
    case VarType::Double:
        c.type = ZFS_VT_R8;
        c.number = v.ToDouble();
        break;
    case VarType::Boolean:
        c.type = ZFS_VT_BOOL;
        // True is written as -1 in the integer field.
        c.integer = v.ToBool() ? -1 : 0;
        break;
    case VarType::String: {
        std::string text = v.ToText();
        c.type = ZFS_VT_STR;
        c.text = CopyText(text);
        c.length = static_cast<int32_t>(text.size());
        // owned tells zfs_variant_clear that this text was allocated here and must be freed.
        c.owned = 1;
        break;
    }
    }
    out = c;
}

int Call(zfs_variant* result, zfs_object* object, const char* name, int32_t memberId, int32_t kind,
         zfs_variant* args, int32_t argCount) {
    // The result is emptied first, so after any failure it holds an empty variant that needs no
    // clearing.
    if (result) *result = zfs_variant{};
    if (object == nullptr || object->dispatch == nullptr || argCount < 0 || (argCount > 0 && args == nullptr))
        return Done(ZFS_E_INVALID_ARGUMENT, "A null object or argument list was passed");
    if (kind != ZFS_METHOD && kind != ZFS_PROPERTY_GET && kind != ZFS_PROPERTY_PUT)
        return Done(ZFS_E_INVALID_ARGUMENT, "Unknown call kind " + std::to_string(kind));
    try {
        // Arguments are converted into a local vector. The caller's array is written back only
        // after a successful Invoke.
        std::vector<DispatchArg> in(static_cast<std::size_t>(argCount));
        for (int32_t i = 0; i < argCount; ++i)
            if (!FromC(args[i], in[static_cast<std::size_t>(i)]))
                return Done(ZFS_E_INVALID_ARGUMENT,
                            "Argument " + std::to_string(i + 1) + " has an unknown type");
        auto k = static_cast<DispatchKind>(kind);
        const InterfaceDesc& desc = FeedSpeedInterface();
        int status = DispMemberNotFound;
        // By name, Resolve reports its own failure status. By id, a failed Find leaves the
        // DispMemberNotFound set above.
        const MemberDesc* member = name ? desc.Resolve(name, k, status) : desc.Find(memberId, k);
        if (member == nullptr)
            return Done(status,
                        DispatchStatusText(status) + (name ? ": " + std::string(name) : std::string()));
        Variant value;
        ExceptionInfo info;
        status = object->dispatch->Invoke(member->id, k, in, value, &info);
        if (status != DispOk) {
            std::string text = DispatchStatusText(status);
            // info.argument counts from 0, so the text names the argument counting from 1.
            if (info.argument >= 0) text += " (argument " + std::to_string(info.argument + 1) + ")";
            if (!info.description.empty() && status == DispException) text += ": " + info.description;
            return Done(status, text);
        }
        for (int32_t i = 0; i < argCount; ++i) {
            auto n = static_cast<std::size_t>(i);
            // Write-back happens only for by-reference parameters the caller actually passed, so a
            // ZFS_VT_MISSING slot stays as it was. The caller then owns any text placed there and
            // clears it with zfs_variant_clear.
            if (n < member->params.size() && member->params[n].byRef && !in[n].missing)
                ToC(in[n].value, args[i]);
        }
        if (result) ToC(value, *result);
        return Done(ZFS_OK);
    } catch (const std::bad_alloc&) {
        return Done(ZFS_E_OUT_OF_MEMORY);
    } catch (const std::exception& e) {
        return Done(ZFS_E_EXCEPTION, e.what());
    }
}

// Runs a typed call; nothing thrown crosses into C.
template <class Body> int Guarded(Body&& body) {
    try {
        body();
        return Done(ZFS_OK);
    } catch (const std::bad_alloc&) {
        return Done(ZFS_E_OUT_OF_MEMORY);
    } catch (const std::exception& e) {
        return Done(ZFS_E_EXCEPTION, e.what());
    }
}

} // namespace

extern "C" {

int zfs_create(zfs_object** object) {
    if (object == nullptr) return Done(ZFS_E_INVALID_ARGUMENT, "A null pointer was passed for the object");
    *object = nullptr;
    return Guarded([&] {
        // Held until the object is complete, so a failing construction leaks nothing.
        auto o = std::make_unique<zfs_object>(zfs_object{nullptr});
        // If this allocation throws, the unique_ptr frees the handle and *object stays null as set
        // above.
        o->dispatch = new FeedSpeedDispatch();
        *object = o.release();
    });
}

void zfs_release(zfs_object* object) {
    if (object == nullptr) return;
    if (object->dispatch) object->dispatch->Release();
    delete object;
}

int zfs_member_id(int32_t* member_id, zfs_object* object, const char* name) {
    // The object is only checked for null. The name is looked up in the shared interface
    // description.
    if (member_id == nullptr || object == nullptr || name == nullptr) return Done(ZFS_E_INVALID_ARGUMENT);
    auto id = FeedSpeedInterface().IdOfName(name);
    if (!id) return Done(ZFS_E_UNKNOWN_NAME, "Unknown name: " + std::string(name));
    *member_id = *id;
    return Done(ZFS_OK);
}

int zfs_invoke(zfs_variant* result, zfs_object* object, int32_t member_id, int32_t kind, zfs_variant* args,
               int32_t arg_count) {
    return Call(result, object, nullptr, member_id, kind, args, arg_count);
}

int zfs_invoke_by_name(zfs_variant* result, zfs_object* object, const char* name, int32_t kind,
                       zfs_variant* args, int32_t arg_count) {
    if (name == nullptr) return Done(ZFS_E_INVALID_ARGUMENT, "A null member name was passed");
    return Call(result, object, name, 0, kind, args, arg_count);
}

int zfs_material_index(int16_t* index, zfs_object* object, const char* material_name) {
    if (index == nullptr || object == nullptr || material_name == nullptr)
        return Done(ZFS_E_INVALID_ARGUMENT);
    // Object() gives the automation object behind the dispatch. An exception derived from
    // std::exception becomes ZFS_E_EXCEPTION with its what() text.
    return Guarded(
        [&] { *index = object->dispatch->Object().MaterialIndex(Variant(std::string(material_name))); });
}

int zfs_class_index(int16_t* index, zfs_object* object, const char* class_name) {
    if (index == nullptr || object == nullptr || class_name == nullptr) return Done(ZFS_E_INVALID_ARGUMENT);
    return Guarded([&] { *index = object->dispatch->Object().ClassIndex(Variant(std::string(class_name))); });
}

int zfs_get_sfdata_all(double* data1, double* data2, double* data3, zfs_object* object, double mat,
                       double class_index, double op, const char* tool, double row_parm, double col_parm,
                       double emill_depth) {
    // Only data1 is required. data2 and data3 are passed on as given, and a null tool becomes an
    // empty text.
    if (data1 == nullptr || object == nullptr) return Done(ZFS_E_INVALID_ARGUMENT);
    return Guarded([&] {
        object->dispatch->Object().GetSFData_All(
            Variant(mat), Variant(class_index), Variant(op), tool ? std::string(tool) : std::string(),
            Variant(row_parm), Variant(col_parm), Variant(emill_depth), *data1, data2, data3);
    });
}

int zfs_last_error_value(int32_t* value, zfs_object* object) {
    if (value == nullptr || object == nullptr) return Done(ZFS_E_INVALID_ARGUMENT);
    return Guarded([&] { *value = object->dispatch->Object().LastErrorValue(); });
}

int zfs_last_error_message(char** message, zfs_object* object) {
    if (message == nullptr || object == nullptr) return Done(ZFS_E_INVALID_ARGUMENT);
    // Any failure here, not only bad_alloc, is reported as out of memory, with *message set to
    // null.
    try {
        *message = CopyText(object->dispatch->Object().LastErrorMessage());
    } catch (...) {
        *message = nullptr;
        return Done(ZFS_E_OUT_OF_MEMORY);
    }
    return Done(ZFS_OK);
}

int zfs_enum_value(int32_t* value, const char* enum_name, const char* member_name) {
    if (value == nullptr || enum_name == nullptr || member_name == nullptr) return Done(ZFS_E_INVALID_ARGUMENT);
    const EnumDesc* e = QPXZelbrinTypeLibrary().FindEnum(enum_name);
    if (e == nullptr) return Done(ZFS_E_UNKNOWN_NAME, "Unknown enumeration: " + std::string(enum_name));
    std::optional<std::int32_t> v = e->ValueOf(member_name);
    if (!v) return Done(ZFS_E_UNKNOWN_NAME, "Unknown name: " + std::string(member_name));
    *value = *v;
    return Done(ZFS_OK);
}

int zfs_enum_member(char** member_name, int32_t* value, const char* enum_name, int32_t index) {
    // member_name is optional: with a null pointer, only the value is answered.
    if (member_name) *member_name = nullptr;
    if (value == nullptr || enum_name == nullptr) return Done(ZFS_E_INVALID_ARGUMENT);
    const EnumDesc* e = QPXZelbrinTypeLibrary().FindEnum(enum_name);
    if (e == nullptr) return Done(ZFS_E_UNKNOWN_NAME, "Unknown enumeration: " + std::string(enum_name));
    // Example: an enumeration of 3 members accepts indices 0 to 2. Index 3 fails, and the
    // description gives the member count.
    if (index < 0 || static_cast<std::size_t>(index) >= e->members.size())
        return Done(ZFS_E_INVALID_ARGUMENT, "Enumeration " + e->name + " has " +
                                                std::to_string(e->members.size()) + " members");
    const auto& [name, number] = e->members[static_cast<std::size_t>(index)];
    // The name is copied before value is written, so a failed copy leaves value untouched.
    try {
        if (member_name) *member_name = CopyText(name);
    } catch (...) {
        return Done(ZFS_E_OUT_OF_MEMORY);
    }
    *value = number;
    return Done(ZFS_OK);
}

void zfs_variant_clear(zfs_variant* value) {
    if (value == nullptr) return;
    // Only an owned text is freed. A text pointer the caller put in is left to the caller, and the
    // variant is zeroed either way.
    if (value->type == ZFS_VT_STR && value->owned) std::free(value->text);
    *value = zfs_variant{};
}

void zfs_free_string(char* text) {
    std::free(text);
}

// Does not call Done, so reading the last error leaves it in place for later reads. The
// description is a fresh copy, empty after a success and null if the copy fails.
int32_t zfs_last_error(char** description) {
    if (description) {
        try {
            *description = CopyText(tDescription);
        } catch (...) {
            *description = nullptr;
        }
    }
    return tStatus;
}

int zfs_debug_text(char** text) {
    if (text == nullptr) return Done(ZFS_E_INVALID_ARGUMENT);
    try {
        // Without a debug window on this thread, the answer is an empty text rather than null.
        const DebugWindow* window = ThreadDebugWindow();
        *text = CopyText(window ? window->DebugText : std::string());
    } catch (...) {
        *text = nullptr;
        return Done(ZFS_E_OUT_OF_MEMORY);
    }
    return Done(ZFS_OK);
}

void zfs_set_message_box_hook(zfs_message_box_hook hook, void* context) {
    if (hook == nullptr) {
        SetMessageBoxHook(nullptr);
        return;
    }
    // The C hook gets pointers into the std::string arguments, valid only while the hook runs. Its
    // answer becomes the message box result.
    SetMessageBoxHook([hook, context](const std::string& text, const std::string& title, int style) {
        return static_cast<int>(hook(context, text.c_str(), title.c_str(), style));
    });
}

void zfs_set_debug_window_hook(zfs_debug_window_hook hook, void* context) {
    if (hook == nullptr) {
        SetDebugWindowHook(nullptr);
        return;
    }
    SetDebugWindowHook([hook, context](DebugWindowEvent event, const DebugWindow& window) {
        // The event is passed as its integer value. The caption and text pointers are valid only
        // during the call.
        hook(context, static_cast<int32_t>(event), window.caption.c_str(), window.DebugText.c_str());
    });
}

int DllRegisterServer(void) {
    try {
        // Any exception from registration becomes DispRegistryFailure, so nothing propagates
        // through the C export.
        return RegisterClass(FeedSpeedRegistration());
    } catch (...) {
        return DispRegistryFailure;
    }
}

int DllUnregisterServer(void) {
    try {
        return UnregisterClass(FeedSpeedRegistration());
    } catch (...) {
        return DispRegistryFailure;
    }
}

int DllGetClassObject(const char* class_id, const char* interface_name, void** factory) {
    // *factory is nulled before the checks, so it is null on every failure. The class id is
    // checked before the interface name.
    if (factory == nullptr) return DispNoInterface;
    *factory = nullptr;
    if (class_id == nullptr || !SameClassId(class_id, kFeedSpeedClassId)) return DispClassNotRegistered;
    if (interface_name == nullptr || std::strcmp(interface_name, kClassFactoryInterface) != 0)
        return DispNoInterface;
    try {
        *factory = NewFeedSpeedFactory();
    } catch (...) {
        return DispException;
    }
    return DispOk;
}

int DllCanUnloadNow(void) {
    // Answers 1, which allows unloading, only when FeedSpeedServerInUse reports no use.
    return FeedSpeedServerInUse() ? 0 : 1;
}

} // extern "C"

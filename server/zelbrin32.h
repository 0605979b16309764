/*
 * libzelbrin32: the feed/speed server's C interface, for hosts in any language (C, C++, Python's
 * ctypes, ...). It wraps the automation interface _FeedSpeedClass: every member can be called
 * by member id or by name with variant arguments, and the common lookups have typed functions.
 *
 * Conventions
 *   - Every function is prefixed zfs_; out parameters come first.
 *   - Functions answer a status: ZFS_OK (0) or a ZFS_E_ value. The status and a readable
 *     description of the calling thread's last call are kept per thread (zfs_last_error).
 *     A member itself never fails: its own failures are in LastErrorValue / LastErrorMessage.
 *   - Texts are UTF-8. Texts and variants that the library returns belong to the caller, who
 *     frees them with zfs_free_string and zfs_variant_clear (never with free()).
 *   - Objects are apartment-threaded: use an object only on the thread that created it.
 *     Diagnostic flags and the debug text are kept per thread.
 */
#ifndef ZELBRIN32_H
#define ZELBRIN32_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__) || defined(__clang__)
#define ZFS_API __attribute__((visibility("default")))
#else
#define ZFS_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* An object of the class QPXZelbrin.FeedSpeedClass. */
typedef struct zfs_object zfs_object;

/* Statuses. */
enum {
    ZFS_OK = 0,
    ZFS_E_UNKNOWN_NAME = 1,      /* no member of that name */
    ZFS_E_MEMBER_NOT_FOUND = 2,  /* no member of that id and kind */
    ZFS_E_BAD_ARG_COUNT = 3,     /* too many arguments, or a required one missing */
    ZFS_E_TYPE_MISMATCH = 4,     /* an argument cannot be converted to its parameter's type */
    ZFS_E_ARG_NOT_OPTIONAL = 5,  /* a required argument was marked missing */
    ZFS_E_EXCEPTION = 6,         /* the call failed inside the library */
    ZFS_E_INVALID_ARGUMENT = 20, /* a null pointer or a bad variant type was passed */
    ZFS_E_OUT_OF_MEMORY = 21
};

/* The operation numbers: the type library's enumeration QPXFSOpNumber (identifier
 * {94C99743-CEBA-4B45-B69A-78BEDC958F36}), each name with the prefix ZFS_. */
enum zfs_QPXFSOpNumber {
    ZFS_FSOp_TurnSinglePoint = 1,
    ZFS_FSOp_FormAndGroove = 2,
    ZFS_FSOp_CutoffAndThinGroove = 3,
    ZFS_FSOp_SinglePointThread = 4,
    ZFS_FSOp_HollowMill = 5,
    ZFS_FSOp_FaceMill = 6,
    ZFS_FSOp_SlabMill = 7,
    ZFS_FSOp_SideAndSlotMill = 8,
    ZFS_FSOp_EndMillPeripheral = 9,
    ZFS_FSOp_EndMillSlot = 10,
    ZFS_FSOp_Drill = 11,
    ZFS_FSOp_GunDrill = 14,
    ZFS_FSOp_ThreadDie = 15,
    ZFS_FSOp_RoughReam = 16,
    ZFS_FSOp_FinishReam = 17,
    ZFS_FSOp_Bore = 18,
    ZFS_FSOp_Trepan = 19,
    ZFS_FSOp_Tap = 20,
    ZFS_FSOp_Broach = 21,
    ZFS_FSOp_GearHobb = 22,
    ZFS_FSOp_GearShape = 24,
    ZFS_FSOp_GearShave = 25,
    ZFS_FSOp_CounterBoreSpotFace = 26,
    ZFS_FSOp_RollerBurnish = 27,
    ZFS_FSOp_ReciprocalSurfaceGrind = 29,
    ZFS_FSOp_CylindricalGrind = 31,
    ZFS_FSOp_BandSaw = 32,
    ZFS_FSOp_CircularSaw = 33,
    ZFS_FSOp_Lapp = 34,
    ZFS_FSOp_Hone = 35,
    ZFS_FSOp_RotarySurfaceGrind = 37,
    ZFS_FSOp_CenterlessThruFeedGrind = 38,
    ZFS_FSOp_LaserCut = 40,
    ZFS_FSOp_PlasmaCut = 41,
    ZFS_FSOp_OxyfuelCut = 42,
    ZFS_FSOp_WaterjetCut = 43
};

/* Kinds of member call. */
enum { ZFS_METHOD = 1, ZFS_PROPERTY_GET = 2, ZFS_PROPERTY_PUT = 4 };

/* Variant types. */
enum {
    ZFS_VT_EMPTY = 0,
    ZFS_VT_NULL = 1,
    ZFS_VT_I2 = 2,       /* 16-bit integer, in `integer` */
    ZFS_VT_I4 = 3,       /* 32-bit integer, in `integer` */
    ZFS_VT_R4 = 4,       /* single, in `number` */
    ZFS_VT_R8 = 5,       /* double, in `number` */
    ZFS_VT_STR = 8,      /* text, in `text` / `length` */
    ZFS_VT_BOOL = 11,    /* boolean, in `integer`: 0 false, -1 true */
    ZFS_VT_MISSING = 255 /* an omitted optional argument */
};

/* A variant argument or result. For ZFS_VT_STR, `text` holds `length` bytes of UTF-8 (a NUL
 * follows them; the text itself may contain NUL characters). On input a `length` below 0
 * means "up to the first NUL". `owned` is set by the library on texts it allocated;
 * zfs_variant_clear frees those and leaves the caller's own texts alone. */
typedef struct zfs_variant {
    int32_t type;
    int32_t integer;
    double number;
    char* text;
    int32_t length;
    int32_t owned;
} zfs_variant;

/* Lifecycle. zfs_create runs the object's creation (settings, library connection);
 * read LastErrorValue afterwards to learn whether it found the library. */
ZFS_API int zfs_create(zfs_object** object);
ZFS_API void zfs_release(zfs_object* object);

/* Calls by member id (the interface's dispatch ids) or by name (without regard to case).
 * `args` are in declared order; by-reference arguments are written back (texts written back
 * are owned by the library). Pass ZFS_VT_MISSING for omitted optional outputs; missing
 * trailing optional arguments may also be left out of `arg_count`. */
ZFS_API int zfs_member_id(int32_t* member_id, zfs_object* object, const char* name);
ZFS_API int zfs_invoke(zfs_variant* result, zfs_object* object, int32_t member_id, int32_t kind,
                       zfs_variant* args, int32_t arg_count);
ZFS_API int zfs_invoke_by_name(zfs_variant* result, zfs_object* object, const char* name, int32_t kind,
                               zfs_variant* args, int32_t arg_count);

/* Typed calls for the common path. Numbers are material, class and operation numbers. */
ZFS_API int zfs_material_index(int16_t* index, zfs_object* object, const char* material_name);
ZFS_API int zfs_class_index(int16_t* index, zfs_object* object, const char* class_name);
ZFS_API int zfs_get_sfdata_all(double* data1, double* data2, double* data3, zfs_object* object, double mat,
                               double class_index, double op, const char* tool, double row_parm,
                               double col_parm, double emill_depth);
ZFS_API int zfs_last_error_value(int32_t* value, zfs_object* object);
ZFS_API int zfs_last_error_message(char** message, zfs_object* object);

/* The type library's enumerations for hosts that resolve names at run time (enum_name
 * "QPXFSOpNumber"; names without regard to case). zfs_enum_value answers a member's value;
 * zfs_enum_member the name (free with zfs_free_string; NULL when not wanted) and value of
 * member `index`, from 0 in declared order. Unknown names give ZFS_E_UNKNOWN_NAME, an index
 * past the end ZFS_E_INVALID_ARGUMENT. */
ZFS_API int zfs_enum_value(int32_t* value, const char* enum_name, const char* member_name);
ZFS_API int zfs_enum_member(char** member_name, int32_t* value, const char* enum_name, int32_t index);

/* Variants and texts returned by the library. */
ZFS_API void zfs_variant_clear(zfs_variant* value);
ZFS_API void zfs_free_string(char* text);

/* The calling thread's last status and its description (free with zfs_free_string; pass NULL
 * when only the status is wanted). */
ZFS_API int32_t zfs_last_error(char** description);

/* Diagnostics. The debug window is a per-thread text buffer: zfs_debug_text copies it (an empty
 * text when the thread has none). Hooks are process-wide; NULL restores the default (message
 * boxes written to standard error, answered with their first button; no debug window shown). */
/* A message box: style is the sum of the buttons (0 OK, 2 Abort/Retry/Ignore, 5 Retry/Cancel) and
 * the icon (16 stop, 48 exclamation); answer 1 OK, 2 Cancel, 3 Abort, 4 Retry or 5 Ignore. */
typedef int32_t (*zfs_message_box_hook)(void* context, const char* text, const char* title, int32_t style);
typedef void (*zfs_debug_window_hook)(void* context, int32_t event, const char* caption, const char* text);
enum { ZFS_DEBUG_SHOWN = 0, ZFS_DEBUG_LINE_ADDED = 1, ZFS_DEBUG_CLOSED = 2 };
ZFS_API int zfs_debug_text(char** text);
ZFS_API void zfs_set_message_box_hook(zfs_message_box_hook hook, void* context);
ZFS_API void zfs_set_debug_window_hook(zfs_debug_window_hook hook, void* context);

/* Registration exports (the automation runtime's entry points). */
ZFS_API int DllRegisterServer(void);
ZFS_API int DllUnregisterServer(void);
ZFS_API int DllGetClassObject(const char* class_id, const char* interface_name, void** factory);
ZFS_API int DllCanUnloadNow(void);

#ifdef __cplusplus
}
#endif

#endif /* ZELBRIN32_H */

/*
 * A host program written in C: it loads the library registered for a programmatic identifier
 * and calls the server through its C interface, by member id and by name. Prints one
 * "name=value" line per answer for the test that runs it.
 *
 * Usage: zfs_host PROGID MATERIAL-NAME
 */
#include "platform/AutomationC.h"
#include "server/zelbrin32.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

/* Function pointer types for the exports fetched with dlsym; calls go through the cast pointer, so
   each type must match its export's real signature. */
typedef int (*create_fn)(zfs_object **);
typedef void (*release_fn)(zfs_object *);
typedef int (*member_id_fn)(int32_t *, zfs_object *, const char *);
typedef int (*invoke_fn)(zfs_variant *, zfs_object *, int32_t, int32_t, zfs_variant *, int32_t);
typedef int (*invoke_by_name_fn)(zfs_variant *, zfs_object *, const char *, int32_t, zfs_variant *, int32_t);
typedef void (*clear_fn)(zfs_variant *);
/* Returns the status and hands back a description that the caller releases with zfs_free_string. */
typedef int32_t (*last_error_fn)(char **);
typedef void (*free_fn)(char *);
typedef int (*unload_fn)(void);
typedef int (*enum_value_fn)(int32_t *, const char *, const char *);
/* Fills name and value of the enumeration member at the given index; the loop below stops at the
   first nonzero return. */
typedef int (*enum_member_fn)(char **, int32_t *, const char *, int32_t);

/* The header's operation constants in the enumeration's order. */
static const int kOperations[] = {
    ZFS_FSOp_TurnSinglePoint, ZFS_FSOp_FormAndGroove, ZFS_FSOp_CutoffAndThinGroove, ZFS_FSOp_SinglePointThread,
    ZFS_FSOp_HollowMill, ZFS_FSOp_FaceMill, ZFS_FSOp_SlabMill, ZFS_FSOp_SideAndSlotMill,
    ZFS_FSOp_EndMillPeripheral, ZFS_FSOp_EndMillSlot, ZFS_FSOp_Drill, ZFS_FSOp_GunDrill, ZFS_FSOp_ThreadDie,
    ZFS_FSOp_RoughReam, ZFS_FSOp_FinishReam, ZFS_FSOp_Bore, ZFS_FSOp_Trepan, ZFS_FSOp_Tap, ZFS_FSOp_Broach,
    ZFS_FSOp_GearHobb, ZFS_FSOp_GearShape, ZFS_FSOp_GearShave, ZFS_FSOp_CounterBoreSpotFace,
    ZFS_FSOp_RollerBurnish, ZFS_FSOp_ReciprocalSurfaceGrind, ZFS_FSOp_CylindricalGrind, ZFS_FSOp_BandSaw,
    ZFS_FSOp_CircularSaw, ZFS_FSOp_Lapp, ZFS_FSOp_Hone, ZFS_FSOp_RotarySurfaceGrind,
    ZFS_FSOp_CenterlessThruFeedGrind, ZFS_FSOp_LaserCut, ZFS_FSOp_PlasmaCut, ZFS_FSOp_OxyfuelCut,
    ZFS_FSOp_WaterjetCut};

/* Zeroes the whole variant before setting the type, so fields this type does not use hold 0. */
static zfs_variant Number(double v) {
    zfs_variant x;
    memset(&x, 0, sizeof x);
    x.type = ZFS_VT_R8;
    x.number = v;
    return x;
}

/* Points at the caller's text without copying it, and sets length to -1 rather than a counted
   length. */
static zfs_variant Text(const char *t) {
    zfs_variant x;
    memset(&x, 0, sizeof x);
    x.type = ZFS_VT_STR;
    x.text = (char *)t;
    x.length = -1;
    return x;
}

/* Marks an optional argument as omitted. */
static zfs_variant Missing(void) {
    zfs_variant x;
    memset(&x, 0, sizeof x);
    x.type = ZFS_VT_MISSING;
    return x;
}

/* Declares a local pointer named after the export; an absent export prints its name and exits with
   3, apart from 2 for bad usage and 1 for a failed load. */
#define LOAD(type, name)                                                                                           \
    type name = (type)dlsym(module, #name);                                                                        \
    if (!name) {                                                                                                   \
        printf("missing=%s\n", #name);                                                                             \
        return 3;                                                                                                  \
    }

int main(int argc, char **argv) {
    void *module = NULL;
    zfs_object *object = NULL;
    zfs_variant result, args[10];
    int32_t id = 0, i;
    int status;
    char *text = NULL;
    if (argc < 3) return 2;
    status = zb_load_registered_library(&module, argv[1]);
    printf("load=%d\n", status);
    if (status != 0) return 1;
    {
        LOAD(create_fn, zfs_create)
        LOAD(release_fn, zfs_release)
        LOAD(member_id_fn, zfs_member_id)
        LOAD(invoke_fn, zfs_invoke)
        LOAD(invoke_by_name_fn, zfs_invoke_by_name)
        LOAD(clear_fn, zfs_variant_clear)
        LOAD(last_error_fn, zfs_last_error)
        LOAD(free_fn, zfs_free_string)
        LOAD(unload_fn, DllCanUnloadNow)
        LOAD(enum_value_fn, zfs_enum_value)
        LOAD(enum_member_fn, zfs_enum_member)

        /* The header's constants against the type library's enumeration, member by member. */
        {
            int32_t n, value = 0, byName = 0, mismatches = 0;
            int count = (int)(sizeof kOperations / sizeof kOperations[0]);
            /* Walks the enumeration until zfs_enum_member fails; a mismatch is a member beyond the
               header's list, a value out of order, or a lookup by the lower-case enumeration name
               that answers differently. */
            for (n = 0; zfs_enum_member(&text, &value, "QPXFSOpNumber", n) == 0; ++n) {
                if (n >= count || value != kOperations[n]) ++mismatches;
                if (zfs_enum_value(&byName, "qpxfsopnumber", text) != 0 || byName != value) ++mismatches;
                zfs_free_string(text);
                text = NULL;
            }
            /* Prints the member count, the mismatches and the header's Drill value for the running
               test to compare. */
            printf("enum=%d,%d,%d\n", (int)n, (int)mismatches, ZFS_FSOp_Drill);
        }

        /* Queried before creation, while the object lives and after release, so the output follows
           the module's live-object count. */
        printf("unload_before=%d\n", DllCanUnloadNow());
        status = zfs_create(&object);
        printf("create=%d\n", status);
        printf("unload_alive=%d\n", DllCanUnloadNow());

        /* By name: the material's number. */
        args[0] = Text(argv[2]);
        status = zfs_invoke_by_name(&result, object, "materialindex", ZFS_METHOD, args, 1);
        printf("MaterialIndex=%d,%d,%d\n", status, result.type, result.integer);
        zfs_variant_clear(&args[0]);
        zfs_variant_clear(&result);

        /* By id: a 1/2 inch drill of the first tool, outputs by reference. */
        status = zfs_member_id(&id, object, "GetSFData_Drill");
        printf("id=%d,0x%08X\n", status, (unsigned)id);
        /* Material 1, class 1, operation 11, an empty tool name for the first tool, size 0.5, then
           three outputs that the call writes back into args. */
        args[0] = Number(1);
        args[1] = Number(1);
        args[2] = Number(11);
        args[3] = Text("");
        args[4] = Number(0.5);
        args[5] = Number(0);
        args[6] = Number(0);
        args[7] = Number(0);
        status = zfs_invoke(&result, object, id, ZFS_METHOD, args, 8);
        printf("Drill=%d,%g,%g,%g\n", status, args[5].number, args[6].number, args[7].number);
        for (i = 0; i < 8; ++i) zfs_variant_clear(&args[i]);

        /* Omitted optional outputs. */
        args[0] = Number(1);
        args[1] = Number(1);
        args[2] = Number(11);
        args[3] = Text("HSS");
        args[4] = Number(0.5);
        args[5] = Number(0);
        args[6] = Number(0);
        args[7] = Number(0);
        /* Leaves the ninth, optional output omitted; its type is printed afterwards. */
        args[8] = Missing();
        status = zfs_invoke_by_name(&result, object, "GetSFData_All", ZFS_METHOD, args, 9);
        printf("All=%d,%g,%d\n", status, args[7].number, args[8].type);
        for (i = 0; i < 9; ++i) zfs_variant_clear(&args[i]);

        /* A text answer with its NUL kept. */
        args[0] = Number(44);
        /* Calls by a fixed member id instead of one looked up by name; length is printed so a
           trailing NUL shows in the count. */
        status = zfs_invoke(&result, object, 0x60030010, ZFS_METHOD, args, 1);
        printf("OperationName44=%d,%d,%d\n", status, result.type, result.length);
        zfs_variant_clear(&result);

        /* Property put and get. */
        args[0] = Text("True");
        status = zfs_invoke_by_name(NULL, object, "RaiseErrors", ZFS_PROPERTY_PUT, args, 1);
        status = zfs_invoke_by_name(&result, object, "RaiseErrors", ZFS_PROPERTY_GET, NULL, 0);
        printf("RaiseErrors=%d,%d,%d\n", status, result.type, result.integer);

        /* Failures of the call itself: the per-thread status and its description. */
        status = zfs_invoke_by_name(&result, object, "NoSuchMember", ZFS_METHOD, NULL, 0);
        /* Split over two printf calls because argument evaluation order is unspecified: text is
           read only after zfs_last_error has set it. */
        printf("unknown=%d,%d", status, zfs_last_error(&text));
        printf(",%s\n", text ? text : "(null)");
        zfs_free_string(text);
        args[0] = Text("not a number");
        /* One text argument where a number is expected, and fewer arguments than
           OperationColumnTitle takes. */
        status = zfs_invoke_by_name(&result, object, "OperationColumnTitle", ZFS_METHOD, args, 1);
        printf("too_few=%d\n", status);

        zfs_release(object);
        printf("unload_after=%d\n", DllCanUnloadNow());
    }
    /* Exits 0 whatever the calls returned; every status is in the printed lines. */
    return 0;
}

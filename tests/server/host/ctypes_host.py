"""libzelbrin32 from Python's ctypes: create an object, call members by name and by id with
C variants, read by-reference outputs and the per-thread status. Run by CTest with the library's
path; every system root is redirected into a temporary folder first."""
import ctypes
import os
import shutil
import sys
import tempfile

root = tempfile.mkdtemp(prefix="zelbrin-ctypes-")
os.environ["ZELBRIN_ROOT"] = root + "/"

ZFS_METHOD, ZFS_VT_I2, ZFS_VT_I4, ZFS_VT_R8, ZFS_VT_STR = 1, 2, 3, 5, 8


class Variant(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int32), ("integer", ctypes.c_int32), ("number", ctypes.c_double),
                ("text", ctypes.c_char_p), ("length", ctypes.c_int32), ("owned", ctypes.c_int32)]


lib = ctypes.CDLL(sys.argv[1])
lib.zfs_invoke_by_name.argtypes = [ctypes.POINTER(Variant), ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int32,
                                   ctypes.POINTER(Variant), ctypes.c_int32]
lib.zfs_invoke.argtypes = [ctypes.POINTER(Variant), ctypes.c_void_p, ctypes.c_int32, ctypes.c_int32,
                           ctypes.POINTER(Variant), ctypes.c_int32]
lib.zfs_last_error_value.argtypes = [ctypes.POINTER(ctypes.c_int32), ctypes.c_void_p]
lib.zfs_release.argtypes = [ctypes.c_void_p]

obj = ctypes.c_void_p()
assert lib.zfs_create(ctypes.byref(obj)) == 0
value = ctypes.c_int32()
assert lib.zfs_last_error_value(ctypes.byref(value), obj) == 0
assert value.value == 10001, value.value  # no settings.ini anywhere in the empty root

result = Variant()
args = (Variant * 1)(Variant(ZFS_VT_I4, 11, 0.0, None, 0, 0))
assert lib.zfs_invoke_by_name(ctypes.byref(result), obj, b"OperationName", ZFS_METHOD, args, 1) == 0
assert result.type == ZFS_VT_STR and result.text == b"Drill", (result.type, result.text)
lib.zfs_variant_clear(ctypes.byref(result))

args = (Variant * 2)(Variant(ZFS_VT_R8, 0, 9.0, None, 0, 0), Variant(ZFS_VT_STR, 0, 0.0, b"20", -1, 0))
assert lib.zfs_invoke(ctypes.byref(result), obj, 0x6003000C, ZFS_METHOD, args, 2) == 0
assert result.type == ZFS_VT_I2 and result.integer == 2, (result.type, result.integer)

# The type library's enumeration QPXFSOpNumber, read by name at run time as documented.
DOCUMENTED_OPERATIONS = [
    ("FSOp_TurnSinglePoint", 1), ("FSOp_FormAndGroove", 2), ("FSOp_CutoffAndThinGroove", 3),
    ("FSOp_SinglePointThread", 4), ("FSOp_HollowMill", 5), ("FSOp_FaceMill", 6), ("FSOp_SlabMill", 7),
    ("FSOp_SideAndSlotMill", 8), ("FSOp_EndMillPeripheral", 9), ("FSOp_EndMillSlot", 10), ("FSOp_Drill", 11),
    ("FSOp_GunDrill", 14), ("FSOp_ThreadDie", 15), ("FSOp_RoughReam", 16), ("FSOp_FinishReam", 17),
    ("FSOp_Bore", 18), ("FSOp_Trepan", 19), ("FSOp_Tap", 20), ("FSOp_Broach", 21), ("FSOp_GearHobb", 22),
    ("FSOp_GearShape", 24), ("FSOp_GearShave", 25), ("FSOp_CounterBoreSpotFace", 26),
    ("FSOp_RollerBurnish", 27), ("FSOp_ReciprocalSurfaceGrind", 29), ("FSOp_CylindricalGrind", 31),
    ("FSOp_BandSaw", 32), ("FSOp_CircularSaw", 33), ("FSOp_Lapp", 34), ("FSOp_Hone", 35),
    ("FSOp_RotarySurfaceGrind", 37), ("FSOp_CenterlessThruFeedGrind", 38), ("FSOp_LaserCut", 40),
    ("FSOp_PlasmaCut", 41), ("FSOp_OxyfuelCut", 42), ("FSOp_WaterjetCut", 43)]
lib.zfs_enum_member.argtypes = [ctypes.POINTER(ctypes.c_void_p), ctypes.POINTER(ctypes.c_int32), ctypes.c_char_p,
                                ctypes.c_int32]
lib.zfs_enum_value.argtypes = [ctypes.POINTER(ctypes.c_int32), ctypes.c_char_p, ctypes.c_char_p]
lib.zfs_free_string.argtypes = [ctypes.c_void_p]
published = []
name = ctypes.c_void_p()
while lib.zfs_enum_member(ctypes.byref(name), ctypes.byref(value), b"QPXFSOpNumber", len(published)) == 0:
    published.append((ctypes.string_at(name).decode(), value.value))
    lib.zfs_free_string(name)
assert published == DOCUMENTED_OPERATIONS, published
assert lib.zfs_enum_value(ctypes.byref(value), b"QPXFSOpNumber", b"fsop_hone") == 0 and value.value == 35
assert lib.zfs_enum_value(ctypes.byref(value), b"QPXFSOpNumber", b"FSOp_Nothing") == 1

assert lib.zfs_invoke_by_name(ctypes.byref(result), obj, b"Nope", ZFS_METHOD, None, 0) == 1
assert lib.zfs_last_error(None) == 1
lib.zfs_release(obj)
assert lib.DllCanUnloadNow() == 1
shutil.rmtree(root, ignore_errors=True)
print("1 passed, 0 failed")

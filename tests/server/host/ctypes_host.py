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

assert lib.zfs_invoke_by_name(ctypes.byref(result), obj, b"Nope", ZFS_METHOD, None, 0) == 1
assert lib.zfs_last_error(None) == 1
lib.zfs_release(obj)
assert lib.DllCanUnloadNow() == 1
shutil.rmtree(root, ignore_errors=True)
print("1 passed, 0 failed")

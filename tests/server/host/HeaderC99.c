/* zelbrin32.h on its own, as C99 with pedantic warnings as errors. */
#include "server/zelbrin32.h"

int zfs_header_compiles_alone(void);
int zfs_header_compiles_alone(void) {
    zfs_variant v = {ZFS_VT_R8, 0, 0.5, 0, 0, 0};
    return v.type == ZFS_VT_R8 ? ZFS_OK : ZFS_E_INVALID_ARGUMENT;
}

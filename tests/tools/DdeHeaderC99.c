/* zelbrin_dde.h on its own, as C99 with pedantic warnings as errors. */
#include "tools/dde/zelbrin_dde.h"

int zdde_header_compiles_alone(void);
int zdde_header_compiles_alone(void) {
    int reply = 0;
    char path[ZDDE_MAX_COMMAND > 108 ? 108 : 1];
    if (zdde_socket_path(path, sizeof path, ZDDE_SERVICE) != ZDDE_OK) return ZDDE_NO_EDITOR;
    return zdde_execute(&reply, NULL, "nothing", 1000) == ZDDE_OK ? reply : ZDDE_NO_REPLY;
}

/*
 * Defines the run-wide flags of RunFlags.h; each starts false.
 */
#include "editor/shell/RunFlags.h"

namespace zb {

bool SqlModeFlag = false;
bool DevelopmentRun = false;
bool DebugModeFlag = false;
bool EscapeFlag = false;

} // namespace zb

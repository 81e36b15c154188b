// The platform message service's frame step (minimal until built: nothing to step).
#include "main/net/game_cli/gc_login.h"

void gcOblMessageProc() {}

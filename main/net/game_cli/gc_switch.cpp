#include "main/net/game_cli/gc_switch.h"

char gcSwitchInit() { return 1; }
char gcSwitchProc() { return 1; }
char gcSwitchEnd() { return 1; }

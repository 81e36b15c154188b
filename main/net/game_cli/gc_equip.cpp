#include "main/net/game_cli/gc_equip.h"

char gcEquipInit() { return 1; }

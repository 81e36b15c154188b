#include "main/net/game_cli/gc_item.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"

char gcItemInit() { return 1; }

GC_ITEM_DATA* gcItemIndex(int, int) { return nullptr; }
int gcItemMaxSpaceGet(int) { return 255; }
void gcItemTrophyAllClear() {}

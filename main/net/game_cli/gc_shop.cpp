#include "main/net/game_cli/gc_shop.h"

char gcShopInit() { return 1; }
char gcInitGuild() { return 1; }
char gcShopProc() { return 1; }
char gcProcGuild() { return 1; }
char gcShopEnd() { return 1; }
char gcEndGuild() { return 1; }

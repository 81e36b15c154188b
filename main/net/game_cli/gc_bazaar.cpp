#include "main/net/game_cli/gc_bazaar.h"

char gcBazaarInit() { return 1; }
char gcBazaarProc() { return 1; }
char gcBazaarEnd() { return 1; }

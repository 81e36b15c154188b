// The game-state modules' entry points (minimal until built).
#include "main/net/game_cli/gc_modules.h"

char gcInitMap() { return 1; }
char gcTrackingInit() { return 1; }
char gcBazaarInit() { return 1; }

char gcTrackingProc() { return 1; }
char gcBazaarProc() { return 1; }

char gcBazaarEnd() { return 1; }
char gcTrackingEnd() { return 1; }
char gcEndMap() { return 1; }



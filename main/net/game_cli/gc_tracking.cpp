#include "main/net/game_cli/gc_tracking.h"

char gcInitMap() { return 1; }
char gcEndMap() { return 1; }
char gcTrackingInit() { return 1; }
char gcTrackingProc() { return 1; }
char gcTrackingEnd() { return 1; }

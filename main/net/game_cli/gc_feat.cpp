#include "main/net/game_cli/gc_feat.h"

char gcFeatInit() { return 1; }
char gcMagicInit() { return 1; }
char gcFeatProc() { return 1; }
char gcMagicProc() { return 1; }
char gcMagicEnd() { return 1; }
char gcFeatEnd() { return 1; }

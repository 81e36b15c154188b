#include "main/net/game_cli/gc_combine.h"

char gcInitCombine() { return 1; }
char gcProcCombine() { return 1; }
char gcEndCombine() { return 1; }

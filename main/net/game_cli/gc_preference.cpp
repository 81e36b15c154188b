#include "main/net/game_cli/gc_preference.h"

char gcPreferenceInit() { return 1; }

#include "main/actor/atelnet/atel_fragments.h"

void prepFragmentWork(int) {}

char RecvFragments(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }

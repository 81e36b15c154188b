#include "main/actor/atelnet/atel_fragments.h"

void prepFragmentWork(int) {}

char RecvReqPostReplyCommon(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvAucCommon(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvFragments(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }

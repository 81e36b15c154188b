#include "main/actor/atelnet/atel_dig.h"

char RecvAssist(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvDig(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvEffect(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }

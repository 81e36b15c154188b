#include "main/actor/atelnet/atel_wpos.h"

char RecvWpos(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvWpos2(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }

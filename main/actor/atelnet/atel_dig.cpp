#include "main/actor/atelnet/atel_dig.h"

#include "main/actor/atelnet/atel_buff.h"

char RecvAssist(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvDig(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvEffect(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }

// Minimal entry point of the per-frame step, until the item-making effect is built.
void VmAtelBuff::ItemEffectTask() {}

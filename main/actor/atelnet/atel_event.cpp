#include "main/actor/atelnet/atel_event.h"

#include <cstring>

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_state.h"

char ServerReqEventCancel = 0;
u16 CliEventPara2 = 0;
u8 CliEventUcFlag2 = 0;

void EventTargetCancel() {}

void ClrZoneWork() {
  for (int i = 2; i < 10; ++i) Work_Zone[i] = 0;
}

char RecvEventCalc(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvEventCalcNum(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvEventCalcStr(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvUcOff(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvPendingNum(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvEventMes(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvFriendPass(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvRecipe(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }

int AtelEventNewFromFile(const u8* file, u32 size) {
  const int blocks = EventFileBlockCount(file, size);
  if (blocks < 0) return -1;
  int made = 0;
  for (int i = 0; i < blocks; ++i) {
    u32 n = 0;
    const u8* block = EventFileBlock(file, size, static_cast<u32>(i), &n);
    if (!block) continue;
    const u32 id = console::le::load32(block);
    // The player and the party positions are not matched here.
    if (id >= kActorIdPlayer && id <= kActorIdPartyLast) continue;
    const u16 index = static_cast<u16>(id & 0x3FF);
    VmAtelBuff* b = AtelBuffAt(index);
    if (!b || b->evep || !b->CheckId(id) || !NowEventChar(id, index, block, n)) continue;
    b->EventNew(id, index, block, n);
    if (b->evep) ++made;
  }
  for (VmAtelBuff* b : ActerBuffPtr)
    if (b && b->EventFlag && b->evep && !b->evep->InitFlag) {
      std::memcpy(b->spos, b->pos, sizeof b->pos);
      b->evep->VmEventInit();
    }
  return made;
}

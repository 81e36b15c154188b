#include "main/actor/atelnet/atel_message.h"

#include "console/bytes/bytes.h"
#include "main/actor/event/event_mess.h"
#include "main/net/game_prot/game_prot.h"

namespace le = console::le;

void (*LogoutInfoCallPtr)() = nullptr;
s8 LogoutInfoCallFlag = 0;
u32 resTaskNo = 0;
u16 resTaskIndex = 0;

char RecvMessageTell(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvMessageTalk(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvMessageTalkNum(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvMessageTalkNumName(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvMessageTalkNumWork(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvMessageTalkNumWork2(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvSystemMessage(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvEmotionMes(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvDebufPrint(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvOpenPufMenu(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvServRes(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const u8* r = pRecv->bytes();
  resTaskNo = le::load32(r + res_rec::kUniqueNo);
  resTaskIndex = le::load16(r + res_rec::kActIndex);
  resTask = le::load16(r + res_rec::kType);
  return 1;
}
char RecvSubMapNum(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvLogoutInfo(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }

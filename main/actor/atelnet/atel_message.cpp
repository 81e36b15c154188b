#include "main/actor/atelnet/atel_message.h"

void (*LogoutInfoCallPtr)() = nullptr;
s8 LogoutInfoCallFlag = 0;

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
char RecvServRes(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvSubMapNum(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvLogoutInfo(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }

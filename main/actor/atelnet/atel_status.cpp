#include "main/actor/atelnet/atel_status.h"

u16 CliStatus[kCliStatusNum] = {};
void (*CliStatusCallPtr)() = nullptr;
float StatusOffset1[4] = {}, StatusOffset2[4] = {}, StatusOffset3[4] = {}, StatusOffset4[4] = {};

char ReqCliStatus(void (*)()) { return 0; }

char RecvGrapList(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvServerStatus(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvAuctionHouse(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvCliStatus(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvCliStatus2(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }

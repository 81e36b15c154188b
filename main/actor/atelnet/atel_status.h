// The own character's status packets: models, server status, the auction house's notice and the
// client status with its status effects. Minimal until the own status packets are built: the
// records are not taken (0) and no status request goes out.
#pragma once

#include "console/ee/ee.h"

struct GC_ZONE;
class GP_GAME_PACKET_HEAD;
class GP_GAME;

// The own status effects, one word per slot; 0xFFFF for none.
inline constexpr int kCliStatusNum = 32;
extern u16 CliStatus[kCliStatusNum];
extern void (*CliStatusCallPtr)();
// Offsets of the status windows' displays.
extern float StatusOffset1[4], StatusOffset2[4], StatusOffset3[4], StatusOffset4[4];
// Asks the server for the client status; minimal: nothing is asked (0).
char ReqCliStatus(void (*call)());

// Handler table 1 (registered by the zone set-up).
char RecvGrapList(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvServerStatus(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvAuctionHouse(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvCliStatus(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvCliStatus2(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);

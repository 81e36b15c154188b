// The own character's status packets: the client status in two halves (commands 97 and 98)
// into status_data (atel_buff.h), the server status (55) into CliStatus and the own buffer,
// the equipment models (81), the delivery box's opening (93), and the request for the client
// status. docs/zone-session.md ("Own status").
#pragma once

#include "console/ee/ee.h"

struct GC_ZONE;
class GP_GAME_PACKET_HEAD;
class GP_GAME;

// The own status effects, one word per slot; 0xFFFF for none (all none at zone entry).
inline constexpr int kCliStatusNum = 32;
inline constexpr u16 kCliStatusNone = 0xFFFF;
extern u16 CliStatus[kCliStatusNum];
// Called once by the next client status that arrives, then cleared; cleared at zone entry.
extern char (*CliStatusCallPtr)();
// Offsets of the status windows' displays.
extern float StatusOffset1[4], StatusOffset2[4], StatusOffset3[4], StatusOffset4[4];

// Record layouts (offsets from the record start; the 4-byte sub-packet header first).
namespace cli_status_rec {  // GP_SERV_CLISTATUS, command 97
inline constexpr u32 kHpMax = 4, kMpMax = 8;                          // s32
inline constexpr u32 kMjobNo = 12, kMjobLv = 13, kSjobNo = 14, kSjobLv = 15;  // u8
inline constexpr u32 kExpNow = 16, kExpNext = 18;                     // s16
inline constexpr u32 kBpBase = 20;                                    // u16[7]
inline constexpr u32 kBpAdj = 34;                                     // s16[7]
inline constexpr u32 kAtk = 48, kDef = 50;                            // s16
inline constexpr u32 kDefElem = 52;                                   // s16[8]
inline constexpr u32 kDesignation = 68, kRank = 70, kRankbar = 72, kBindZoneNo = 74;  // u16
inline constexpr u32 kMonsterBuster = 76;                             // u32
inline constexpr u32 kNation = 80, kMyroom = 81;                      // u8
inline constexpr u32 kSize = 84;
}  // namespace cli_status_rec
namespace cli_status2_rec {  // GP_SERV_CLISTATUS2, command 98
inline constexpr u32 kCommandRecast = 4;  // u32[31]
inline constexpr u32 kSkillBase = 128;    // u16[64]
inline constexpr u32 kSize = 256;
}  // namespace cli_status2_rec
namespace server_status_rec {  // GP_SERV_SERVERSTATUS, command 55
inline constexpr u32 kBufStatus = 4;     // u8[32], 255 for none
inline constexpr u32 kUniqueNo = 36;     // u32
inline constexpr u32 kFlags0 = 40;       // u32: bytes 40 to 43 (bit n of byte k is bit 8 (k - 40) + n)
inline constexpr u32 kSpeedWord = 44;    // u32: Speed 0-11, flags 12-16, SpeedBase 17-28, flags 29-31
inline constexpr u32 kServerStatus = 48; // u8
inline constexpr u32 kR = 49, kG = 50, kB = 51;
inline constexpr u32 kFlags2 = 52;       // u32: flags 0-2, PetIndex 3-18, flags 19-20
inline constexpr u32 kSize = 56;
}  // namespace server_status_rec
namespace grap_list_rec {  // GP_SERV_GRAP_LIST, command 81
inline constexpr u32 kGrapIDTbl = 4;  // u16[9]: 0 race (high byte) and face (low byte), 1-8 models
inline constexpr u32 kSize = 22;
}  // namespace grap_list_rec
// GP_CLI_CLISTATUS (command 97) and GP_SERV_AUCTIONHOUSE (93) are the header alone.
inline constexpr u32 kCliStatusReqSize = 4;

// Arms CliStatusCallPtr with `call` (also when nothing can be sent) and asks the server for the
// client status (keys 0, 0: the command's one-second interval applies). 1 when the request was
// queued, 0 without a slot.
char ReqCliStatus(char (*call)());

// Handler table 1 (registered by the zone set-up).
// 81: the own buffer's race and models; EquipBit gets bit i for every model slot i that
// changed (the race byte is no slot). 1 in every case.
char RecvGrapList(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
// 55: the own status effects and the own buffer's flags; 0 without an own buffer or for
// another unique number. Runs CallClMotd right after ChimelinkFlag when it is set.
char RecvServerStatus(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
// 93: opens the delivery box (its result); 0 without an own buffer, in G_CAMP or G_NOR_OBL,
// or without the delivery window.
char RecvAuctionHouse(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
// 97: status_data from the record; then the armed callback, once. RdyFlag is not set. 1.
char RecvCliStatus(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
// 98: skills and recast times (handed to the ability menu); RdyFlag = 1. 1.
char RecvCliStatus2(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);

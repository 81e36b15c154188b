// System and talk messages and the small server notices of the zone session. Minimal until
// they are built: the records are not taken (0); the offer record (RES) is.
#pragma once

#include "console/ee/ee.h"

struct GC_ZONE;
class GP_GAME_PACKET_HEAD;
class GP_GAME;

// The request that asked for the log-out information, and whether it was asked for.
extern void (*LogoutInfoCallPtr)();
extern s8 LogoutInfoCallFlag;

// The last offer the server made the knocked-out own character (RES, command 249): who makes it
// (resTask, its kind, is event_mess.h's).
extern u32 resTaskNo;
extern u16 resTaskIndex;

// GP_SERV_RES (command 249, 12 bytes).
namespace res_rec {
inline constexpr u32 kUniqueNo = 4;  // u32 the offering character
inline constexpr u32 kActIndex = 8;  // u16 its actor index
inline constexpr u32 kType = 10;     // u16 1 raise, 2 pull-out
inline constexpr u32 kSize = 12;
}  // namespace res_rec

// Handler table 1 (registered by the zone set-up).
char RecvMessageTell(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvMessageTalk(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvMessageTalkNum(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvMessageTalkNumName(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvMessageTalkNumWork(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvMessageTalkNumWork2(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvSystemMessage(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvEmotionMes(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvDebufPrint(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvOpenPufMenu(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
// 249: the offer's kind, maker and index into resTask, resTaskNo, resTaskIndex (read by the
// knock-out block of the own character's step). 1.
char RecvServRes(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvSubMapNum(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvLogoutInfo(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);

// System and talk messages of the zone session: the one entry for numbered system messages
// (PutSystemMessage), the name look-up and the two filters (message level, ignore list), the
// server's talk, tell, numbered talk, system message and emote records, and the small server
// notices (debug ports, offers, sub-map number, log-out information). Numbered messages are
// templates of the zone's message tables queued on the message decoder
// (main/actor/event/event_mess.h); the decoder's shared inputs that a message fills are put
// back right after the message is made. docs/zone-session.md ("System and talk messages").
#pragma once

#include "console/ee/ee.h"
#include "main/actor/event/event.h"

struct GC_ZONE;
struct SYSMES;
class GP_GAME_PACKET_HEAD;
class GP_GAME;

// The one receiver of the log-out information reply, armed by LogoutInfoCallFlag (nothing in
// the client arms it yet).
extern void (*LogoutInfoCallPtr)(char mode);
extern s8 LogoutInfoCallFlag;

// The last offer the server made the knocked-out own character (RES, command 249): who makes it
// (resTask, its kind, is event_mess.h's).
extern u32 resTaskNo;
extern u16 resTaskIndex;

// Message kind of numbered server talk by the record's Type (8 or more: kind 0).
inline constexpr int kMesNumTypeNum = 8;
extern const u8 MesNumTypeTbl[kMesNumTypeNum];
// Emote motion file by emote number while sitting (standing: EmotionNumTbl, the event
// machine's, main/actor/event/event.h): -1 and 127 none. Emote numbers of kEmotionNum and
// above are refused (no text, no motion).
extern const s8 EmotionNumTbl_sit[kEmotionNum];

// Message kinds of the lines made here (DU_DATAHEDDER::type).
inline constexpr u8 kMesKindTalk = 191;          // raw talk and tell
inline constexpr u8 kMesKindEmoteTarget = 15;    // an emote at a target
inline constexpr u8 kMesKindEmote = 7;           // an emote without one
// Highest system message number (the level table's last entry).
inline constexpr u16 kSysMesMax = 256;
// Bit 15 of a numbered talk's message number: a line without a speaker.
inline constexpr u16 kTalkNoSpeaker = 0x8000;
// Display time of a debug port, frames.
inline constexpr s16 kDebugPortTime = 600;

// Shows system message sp->MesNo: the caster's and target's names into string slots 0 and 1,
// String2 and String3 into slots 2 and 3, Para into CommandMessWork, the template of
// SystemMess queued with the record's type and Mode. 0 (nothing shown) before the game-start
// report has been queued, for a MesNo above 256 or one whose template the table lacks, and
// when the caster is a player on the ignore list for an ignore-filtered message; 1 otherwise,
// also when the level filter hides it. The string slots are as before whatever the outcome.
char PutSystemMessage(SYSMES* sp);
// 1 when the player's system-message filter level hides message mesnum: without a player
// configuration, for a number beyond the level table, or when its level is below the setting.
char MessageFilterLvl(u16 mesnum);
// 1 when a line from `name` is hidden by the ignore list: never for the own character's name;
// type 0 only for the ignore-filtered system messages (89, 90, 100 to 103), types 1 and 2 for
// every message; gcCheckBlack's 2 (list not received) counts as listed.
char MessageFilterBlack(const char* name, u16 mesnum, char type);
// The name of the player character with the unique number (party and alliance first, then the
// buffers), its actor index written through `index` (0 and "" when none). The text lives in a
// static buffer until the next call.
char* SearthPcNameIndex(u32 uniqueNo, u16* index);

// Handler table 1 (registered by the zone set-up). Each answers 1 when it acted, 0 when it
// dropped the record.
// 20 and 22: the text, bounded by the record, as a talk line.
char RecvMessageTell(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvMessageTalk(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
// 54, 67, 42, 39: numbered server talk out of SevMess, with the speaker's name before it
// unless bit 15 of the number is set.
char RecvMessageTalkNum(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvMessageTalkNumName(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvMessageTalkNumWork(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvMessageTalkNumWork2(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
// 83: a system message of the own character (PutSystemMessage). 1.
char RecvSystemMessage(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
// 90: an emote's text and motion.
char RecvEmotionMes(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
// 84: the value of a debug port (port & 7) shown for 600 frames. 1.
char RecvDebufPrint(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
// 46: the private room's menu is asked for (OpenPufMenuFlag). 1.
char RecvOpenPufMenu(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
// 249: the offer's kind, maker and index into resTask, resTaskNo, resTaskIndex (read by the
// knock-out block of the own character's step). 1.
char RecvServRes(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
// 270: the sub-map number an event asked for; 0 (nothing changes) when none was asked for.
char RecvSubMapNum(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
// 271: the log-out information to its armed receiver, once; 0 when none is armed.
char RecvLogoutInfo(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);

// ---- Records (offsets from the start of the record, little-endian) ---------------------------
namespace systemmes_rec {  // GP_SERV_SYSTEMMES, 16 bytes
inline constexpr u32 kPara = 4;     // u32
inline constexpr u32 kPara2 = 8;    // u32
inline constexpr u32 kNumber = 12;  // u16 message number
inline constexpr u32 kSize = 16;
}  // namespace systemmes_rec
namespace talk_rec {  // GP_SERV_TALK, 7 bytes and the text
inline constexpr u32 kAttr = 4;
inline constexpr u32 kChannel = 5;
inline constexpr u32 kType = 6;
inline constexpr u32 kStr = 7;
inline constexpr u32 kStrMax = 150;
}  // namespace talk_rec
namespace tell_rec {  // GP_SERV_TELL, 12 bytes and the text
inline constexpr u32 kUniqueNo = 4;
inline constexpr u32 kActIndex = 8;
inline constexpr u32 kAttr = 10;
inline constexpr u32 kStr = 12;
}  // namespace tell_rec
namespace talknum_rec {  // GP_SERV_TALKNUM, 16 bytes; GP_SERV_TALKNUMNAME, 32, adds sName
inline constexpr u32 kUniqueNo = 4;
inline constexpr u32 kActIndex = 8;  // u16
inline constexpr u32 kMesNum = 10;   // u16
inline constexpr u32 kType = 12;     // u8
inline constexpr u32 kSize = 16;
inline constexpr u32 kName = 16;     // char[16]
inline constexpr u32 kNameSize = 16;
inline constexpr u32 kNameRecSize = 32;
}  // namespace talknum_rec
namespace talknumwork_rec {  // GP_SERV_TALKNUMWORK, 32 bytes
inline constexpr u32 kUniqueNo = 4;
inline constexpr u32 kNum = 8;        // s32[4]
inline constexpr u32 kActIndex = 24;  // u16
inline constexpr u32 kMesNum = 26;    // u16
inline constexpr u32 kType = 28;      // u8
inline constexpr u32 kSize = 32;
}  // namespace talknumwork_rec
namespace talknumwork2_rec {  // GP_SERV_TALKNUMWORK2, 52 bytes
inline constexpr u32 kUniqueNo = 4;
inline constexpr u32 kActIndex = 8;  // u16
inline constexpr u32 kMesNum = 10;   // u16
inline constexpr u32 kType = 12;     // u16
inline constexpr u32 kNum = 16;      // s32
inline constexpr u32 kString = 20;   // char[32]
inline constexpr u32 kStringSize = 32;
inline constexpr u32 kSize = 52;
}  // namespace talknumwork2_rec
namespace motionmes_rec {  // GP_SERV_MOTIONMES, 20 bytes
inline constexpr u32 kCasUniqueNo = 4;
inline constexpr u32 kTarUniqueNo = 8;  // 0: no target
inline constexpr u32 kCasActIndex = 12;
inline constexpr u32 kTarActIndex = 14;
inline constexpr u32 kMesNum = 16;      // u16 emote number
inline constexpr u32 kMode = 18;        // u8 0 text and motion, 1 text, other motion
inline constexpr u32 kType = 19;        // u8 motion variant
inline constexpr u32 kSize = 20;
}  // namespace motionmes_rec
namespace debugprint_rec {  // GP_SERV_DEBUGPRINT, 12 bytes
inline constexpr u32 kData = 4;  // s32
inline constexpr u32 kPort = 8;  // u8, low 3 bits
inline constexpr u32 kSize = 12;
}  // namespace debugprint_rec
// GP_SERV_RES (command 249, 12 bytes).
namespace res_rec {
inline constexpr u32 kUniqueNo = 4;  // u32 the offering character
inline constexpr u32 kActIndex = 8;  // u16 its actor index
inline constexpr u32 kType = 10;     // u16 1 raise, 2 pull-out
inline constexpr u32 kSize = 12;
}  // namespace res_rec
namespace reqsubmapnum_rec {  // GP_SERV_REQSUBMAPNUM, 8 bytes
inline constexpr u32 kMapNum = 4;
inline constexpr u32 kSize = 8;
}  // namespace reqsubmapnum_rec
namespace reqlogoutinfo_rec {  // GP_SERV_REQLOGOUTINFO, 8 bytes
inline constexpr u32 kMode = 4;  // u32, its low byte passed on
inline constexpr u32 kSize = 8;
}  // namespace reqlogoutinfo_rec

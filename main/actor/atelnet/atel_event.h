// The zone session's part in events: the server packets that start an event (50 EVENT, 51
// EVENTSTR, 52 EVENTNUM), hand it numbers or data it waits for (92 PENDINGNUM, 49 RECIPE, 89
// FRIENDPASS), show its spoken message (59 EVENTMES) and release its waits (82 EVENTUCOFF),
// and the helpers the event start and end call. docs/zone-session.md ("Events").
#pragma once

#include "console/ee/ee.h"

struct GC_ZONE;
class GP_GAME_PACKET_HEAD;
class GP_GAME;

// Event state the server's event packets drive: the server's wish to cancel the event, the
// parameter it names, and the second hold of key input.
extern char ServerReqEventCancel;
extern u16 CliEventPara2;
extern u8 CliEventUcFlag2;

// Clears the input control's target (the event scripts and the event end).
void EventTargetCancel();
// Clears the event parameter words of the zone work area (words 2 to 9).
void ClrZoneWork();

// The server's event records (offsets from the record start, the 4-byte header first).
namespace event_rec {  // GP_SERV_EVENT (50, 16 bytes) and GP_SERV_EVENTSTR (51, 80 bytes)
inline constexpr u32 kUniqueNo = 4;    // u32 the character whose event it is
inline constexpr u32 kActIndex = 8;    // u16 its actor index
inline constexpr u32 kEventNum = 10;   // u16
inline constexpr u32 kEventPara = 12;  // u16
inline constexpr u32 kMode = 14;       // u16 the event's mode bits
inline constexpr u32 kSize = 16;
inline constexpr u32 kString = 16;     // EVENTSTR: four strings of 16 bytes
inline constexpr u32 kStringSize = 16;
inline constexpr u32 kStrSize = 80;
}  // namespace event_rec
namespace event_num_rec {  // GP_SERV_EVENTNUM (52, 48 bytes)
inline constexpr u32 kUniqueNo = 4;
inline constexpr u32 kNum = 8;         // s32[8]: zone work words 2 to 9
inline constexpr u32 kActIndex = 40;
inline constexpr u32 kEventNum = 42;
inline constexpr u32 kEventPara = 44;
inline constexpr u32 kMode = 46;
inline constexpr u32 kSize = 48;
}  // namespace event_num_rec
namespace pending_num_rec {  // GP_SERV_PENDINGNUM (92, 36 bytes)
inline constexpr u32 kNum = 4;  // s32[8]
inline constexpr u32 kSize = 36;
}  // namespace pending_num_rec
namespace event_mes_rec {  // GP_SERV_EVENTMES (59, 12 bytes)
inline constexpr u32 kUniqueNo = 4;
inline constexpr u32 kActIndex = 8;
inline constexpr u32 kNumber = 10;  // u16: bit 15 no speaker prefix, bits 0-14 the SevMess entry
inline constexpr u32 kSize = 12;
}  // namespace event_mes_rec
namespace ucoff_rec {  // GP_SERV_EVENTUCOFF (82, 8 bytes)
inline constexpr u32 kMode = 4;  // u32: low byte what to release, bits 8 and up an event parameter
inline constexpr u32 kSize = 8;
}  // namespace ucoff_rec
namespace recipe_rec {  // GP_SERV_RECIPE (49, 48 bytes)
inline constexpr u32 kProductItem = 4;  // u16 then need_skill_1 to 3 and need_item, u16 each
inline constexpr u32 kItemNum = 16;     // u16[8]
inline constexpr u32 kItemCount = 32;   // u16[8]
inline constexpr u32 kSize = 48;
}  // namespace recipe_rec
namespace friend_pass_rec {  // GP_SERV_FRIENDPASS (89, 36 bytes)
inline constexpr u32 kLeftNum = 4;    // s32
inline constexpr u32 kLeftDays = 8;   // s32
inline constexpr u32 kPassPop = 12;   // s32
inline constexpr u32 kString = 16;    // char[16], not always terminated
inline constexpr u32 kStringSize = 16;
inline constexpr u32 kType = 32;      // s8
inline constexpr u32 kSize = 36;
}  // namespace friend_pass_rec

// The zone work words the recipe fills: 64 the product, 65 to 67 the skills, 68 the item, 69
// to 76 the ingredients and 77 to 84 their counts.
inline constexpr int kRecipeWorkFirst = 64;
// The string page and text the player sees when an event start is refused.
inline constexpr int kEventBusyPage = 9;
inline constexpr int kEventBusyText = 127;

// Handler table 1 (registered by the zone set-up).
char RecvEventCalc(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvEventCalcNum(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvEventCalcStr(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvUcOff(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvPendingNum(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvEventMes(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvFriendPass(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvRecipe(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);

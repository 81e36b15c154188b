// Three server orders that act on one character each: 48 EFFECT starts the item-making effect
// (VmAtelBuff::ItemEffectTask plays it and reports its end with GP_CLI_EFFECTEND), 47 DIG makes
// a mounted character dig (VmAtelBuff::CheckDig takes it from there), 88 ASSIST gives the
// player another character's target. docs/zone-session.md ("Item-making effect").
#pragma once

#include "console/ee/ee.h"

struct GC_ZONE;
class GP_GAME_PACKET_HEAD;
class GP_GAME;

namespace effect_rec {  // GP_SERV_EFFECT (48, 16 bytes)
inline constexpr u32 kUniqueNo = 4;   // u32
inline constexpr u32 kActIndex = 8;   // u16
inline constexpr u32 kEffectNum = 10; // s16 the schedule file, kItemEffectFileBase + effectnum
inline constexpr u32 kType = 12;      // s8 the result schedule, ItemEffectIDTbl
inline constexpr u32 kStatus = 13;    // s8 the character's new server status
inline constexpr u32 kSize = 16;
}  // namespace effect_rec
namespace dig_rec {  // GP_SERV_DIG (47, 12 bytes)
inline constexpr u32 kTarUniqueNo = 4;  // u32
inline constexpr u32 kTarActIndex = 8;  // u16
inline constexpr u32 kSize = 12;
}  // namespace dig_rec
namespace assist_rec {  // GP_SERV_ASSIST (88, 16 bytes)
inline constexpr u32 kUniqueNo = 4;   // u32 the player's own
inline constexpr u32 kAssistNo = 8;   // u32 the unique number of the character to target
inline constexpr u32 kActIndex = 12;  // u16
inline constexpr u32 kSize = 16;
}  // namespace assist_rec
namespace effect_end_rec {  // GP_CLI_EFFECTEND (89, 8 bytes)
inline constexpr u32 kEffectPara = 4;  // u32 0 the effect ran to its end, 1 it was interrupted
inline constexpr u32 kSize = 8;
}  // namespace effect_end_rec

inline constexpr int kItemEffectFileBase = 4912;
// The result schedules by ItemEffectType; a type outside 0 to 2 plays none.
inline constexpr int kItemEffectTypeNum = 3;
extern const u32 ItemEffectIDTbl[kItemEffectTypeNum];
// ItemEffectCount, the steps of the effect.
inline constexpr s8 kItemEffectStart = 0, kItemEffectMaking = 1, kItemEffectResult = 2, kItemEffectDone = 3,
                    kItemEffectBroken = 4, kItemEffectRes0 = 10, kItemEffectFrst = 11;

// Handler table 1 (registered by the zone set-up); each answers 1.
char RecvAssist(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvDig(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvEffect(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);

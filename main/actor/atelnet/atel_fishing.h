// Fishing: the exchange with the zone server while the own character fishes
// (VmAtelBuff::FishingIdle, atel_buff.h), with its flags and the request it sends.
// docs/zone-session.md ("Fishing").
#pragma once

#include "console/ee/ee.h"

extern s8 FishOpenFlag;       // cleared here and at zone log-in; nothing sets it
extern s8 FishReqCancelFlag;  // the player asked to stop; cleared at zone log-in and with a new rod
extern s8 RecEventMesFlag;    // set when the bite check goes out; an event message clears it

// GP_CLI_FISHING (command 98, 16 bytes).
namespace fishing_rec {
inline constexpr u32 kUniqueNo = 4;  // u32 the own unique number
inline constexpr u32 kPara = 8;      // s32 the reaction time in frames, else 0
inline constexpr u32 kActIndex = 12; // u16 the own actor index
inline constexpr u32 kMode = 14;     // s8 kFishing...
inline constexpr u32 kDammy = 15;    // u8, 0
inline constexpr u32 kSize = 16;
}  // namespace fishing_rec
inline constexpr s8 kFishingBiteCheck = 2, kFishingStop = 3, kFishingEnd = 4;

// FishingTask: the step of the exchange.
inline constexpr u32 kFishWait = 0, kFishBite = 1, kFishStopSent = 2, kFishEnding = 3, kFishDone = 4;
inline constexpr s32 kFishingStartWait = 180;  // frames after the cast before a stop may go out
inline constexpr s32 kFishingPrompt = 600;     // frames the player has after the bite check

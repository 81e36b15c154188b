// The zone fades and the zone change request: the fade-out before a zone change (or the job
// change scene) and the fade-in once a zone is entered and the own character stands ready, run
// once a frame by CliLocalTask, which also sends the zone change request once the fade-out has
// ended. docs/zone-session.md ("Zone fades and the zone change request").
#pragma once

#include "console/ee/types.h"

// Fade-out steps: 0 none, 1 start, 2 running, 3 finish.
extern s8 CliZoneFadeOutFlag;
// Fade-in steps: the same, and 4 start after the lift the own character stands on is set up.
extern s8 CliZoneFadeInFlag;
// Frames left of the running fades.
extern s32 CliZoneFadeOutCount;
extern s32 CliZoneFadeInCount;

// The fades' schedules: file 30884, "fdo0" out and "fdi0" in, each 60 frames.
inline constexpr int kZoneFadeFile = 30884;
inline constexpr s32 kZoneFadeFrames = 60;
// ZoneChgId of the private room's exit ("zmrq").
inline constexpr s32 kZoneChgMyroom = 0x71726D7A;

// GP_CLI_MAPRECT (command 94, 24 bytes): the zone change request.
namespace maprect_rec {
inline constexpr u32 kRectID = 4;           // u32 ZoneChgId
inline constexpr u32 kX = 8;                // f32 x, y, z: 0
inline constexpr u32 kY = 12;
inline constexpr u32 kZ = 16;
inline constexpr u32 kActIndex = 20;        // u16 0
inline constexpr u32 kMyRoomExitBit = 22;   // u8 the private room's exit kind
inline constexpr u32 kMyRoomExitMode = 23;  // u8 ZoneChgMode
inline constexpr u32 kSize = 24;
}  // namespace maprect_rec

// One step of the fades and the request. Without CommandRdyFlag both fades are cleared and
// nothing more happens; a fade that runs ends the step; the request waits for both fades.
void CliLocalTask();

// The display list of the nearest characters: each frame the characters held by priority (the
// server's, the party's) first, then those held by an event, an actor lock or their kind (doors,
// lifts, models), then the nearest others up to DISPOBJMAX keep or get actors; the rest lose
// theirs (their buffers stay). docs/zone-session.md ("Display list").
#pragma once

#include "console/ee/ee.h"

class VmAtelBuff;

// The distance buckets: bucket k chains (through VmAtelBuff::next) the buffers stepped this
// frame whose horizontal distance measure from CameraPos, dx*dx + dz*dz, lies in [4k, 4k + 4);
// the last bucket holds everything from 4092 on.
inline constexpr int kDispBuffNum = 1024;
extern VmAtelBuff* DISPBUFF[kDispBuffNum];

// The bucket of a distance measure: the measure truncated to an unsigned integer, divided by 4,
// at most 1023. A measure that is not a number, or too large for an integer, goes to 1023.
inline u32 AtelDispKey(float d) {
  if (!(d < 4096.0f)) return kDispBuffNum - 1;  // NaN fails the comparison too
  if (!(d > 0.0f)) return 0;
  return static_cast<u32>(d) >> 2;
}

// Empties the buckets (the frame's reset).
void AtelDispBuffClear();
// Pushes the buffer onto the front of its bucket by its position's measure from CameraPos:
// within a bucket the buffer stepped last comes first.
void AtelDispBuffPut(VmAtelBuff* b);
// Gives actors to the characters of this frame's buckets, in three passes: priority, held,
// distance (up to DISPOBJMAX shown in all). While the zone's file is not open nothing is done
// (doors and lifts bind to its records). Returns true when the passes ran.
bool PutDisplayList();

// Steps 13 to 18 of the zone session's frame: the per-frame resets (buckets, talk candidate,
// boss position), the party marks, the zone line, the own position follow, every character
// buffer's step and the display list. `buffers` receives the number of buffers in the table.
// False when a character's step began loading an event map (the rest waits for the next
// frame); the display list then did not run.
bool AtelCharacterFrame(VmAtelBuff* own, int* buffers);

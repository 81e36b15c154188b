// The display list of the nearest characters: each frame the characters held by priority or by
// an event, then the nearest others up to DISPOBJMAX, get actors. Minimal until the display
// list is built: every character in use that has no actor yet gets one once the zone's file is
// open, and keeps it.
#pragma once

#include "console/ee/ee.h"

class VmAtelBuff;

// The distance buckets of the display list.
inline constexpr int kDispBuffNum = 1024;
extern VmAtelBuff* DISPBUFF[kDispBuffNum];
// Empties the buckets (the frame's reset).
void AtelDispBuffClear();
// Gives actors to the characters of this frame.
void PutDisplayList();

// The player's helper creature. Minimal until the zone session reports it: there is none.
#pragma once

#include "console/ee/ee.h"

// Actor index of the helper creature's buffer; 0 when there is none.
u16 GetPufIndex();
// Minimal: sets the index GetPufIndex reports (the zone session will own it).
void SetPufIndex(u16 index);

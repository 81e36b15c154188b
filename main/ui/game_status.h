// Game-status checks and look-ups over the controlled character and the zone's state.
#pragma once

#include "console/ee/types.h"

class VmAtelBuff;

// Nonzero when the character of buffer b is a hostile target for the player. Minimal until the
// target rules are built: no character is hostile (0).
int IsEnemy(VmAtelBuff* b);
// 1 when the controlled character's status is `gstat` (a GAME_STATUS value), 0 otherwise and
// while it has no character buffer (the window manager's game_status hook answers it).
char IsGameStatus(int gstat);

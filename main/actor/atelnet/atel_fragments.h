// The message of the day in fragments.
// Minimal until they are built: the records are not taken (0).
#pragma once

#include "console/ee/ee.h"

struct GC_ZONE;
class GP_GAME_PACKET_HEAD;
class GP_GAME;

// Prepares the fragment work of the message of the day; minimal: nothing to prepare.
void prepFragmentWork(int mode);

// Handler table 1 (registered by the zone set-up).
char RecvFragments(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);

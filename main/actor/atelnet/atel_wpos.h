// Server positions and warps. Minimal until they are built: the records are not taken (0).
#pragma once

#include "console/ee/ee.h"

struct GC_ZONE;
class GP_GAME_PACKET_HEAD;
class GP_GAME;

// Handler table 1 (registered by the zone set-up).
char RecvWpos(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvWpos2(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);

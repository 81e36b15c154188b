// The character packets: the server's reports of players and of its own characters and of their
// removal. Minimal until the character packets are built: the records are not taken (0), so
// the characters the sample shows come from the stand-in (atel_standin.h); the model table of
// the own character is applied as the packets will apply it.
#pragma once

#include "console/ee/ee.h"

struct GC_ZONE;
class GP_GAME_PACKET_HEAD;
class GP_GAME;

// Applies a 9-entry model table to the buffer at `index` (nothing when there is none): race =
// the high byte of GrapTbl[0]; Equip[0] its low byte, Equip[k] = GrapTbl[k] for k = 1 to 8;
// bit k of EquipBit is set when element k changed.
void SetPctypeEquip(u16 index, const u16* GrapTbl);

// Handler table 1 (registered by the zone set-up).
char RecvCharPc(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvCharNpc(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvCharDel(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);

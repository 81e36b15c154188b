// The loot pool part of the item module (source "gcitem"): items won from a defeated enemy wait
// in a pool of ten entries shared by the party or alliance; each member enters the draw for an
// entry or passes, the server rolls the entrants' points and gives the item to the highest.
// The pool is GC_ZONE::ItemSys.TrophyTbl with its trigger `Trg` and count `TrophyNum`
// (gc_item.h), the members' points per entry the group table's LootPointTbl (gc_group.h). The
// money and items obtained, the rolls and the results are shown as system messages (mode 1).
// gcItemInit registers the handlers; leaving a group empties the pool (gcItemTrophyAllClear).
// Records and behaviour: docs/zone-protocol.md ("Loot pool").
#pragma once

#include "console/ee/types.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_prot/game_prot.h"

struct GC_ZONE;

// Receive handlers (table 2). The list record gives 1; one shorter than its fields gives 0
// (reported), one naming pool entry 10 or more shows its money and otherwise changes nothing
// (0). The draw result gives 1, or 0 (nothing changed) for an entry that holds no item, past
// entry 9 or too short.
char RecvTrophyList(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvTrophySolution(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);

// Enters the draw for pool entry `index` (0-9), the item to go to carried-inventory slot
// `slot`; slot 0 takes the first free one, and with none free nothing is sent (0). Once queued
// the entry's choice is YES; 1. 0 without a zone connection or queue slot, or past entry 9.
char gcItemTrophyEntrySet(int index, u8 slot);
// Passes on pool entry `index` (0-9); once queued its choice is NO; 1. 0 as above.
char gcItemTrophyAbsenceSet(int index);

// For a pool entry 0-9 in the pool: its item number, the quantity's low byte and the player's
// choice, each written where its pointer is given, and 1; else 0.
char gcItemTrophyList(u16* pItemNo, u8* pNum, u8* pEntry, int index);
// The pool entry 0-9 while it is in the pool, else null.
GC_TROPHY* gcItemTrophyList3(int index);
// Recounts the entries in the pool into TrophyNum and answers it; 0 without a zone connection.
int gcItemTrophyNum();
// Clears the points for pool entry `index` (0-9) of the first three entries of the party and
// alliance table.
void LootPointClear(int index);

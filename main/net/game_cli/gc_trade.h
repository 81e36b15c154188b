// The trade part of the item module (source "gcitem"): a direct exchange of items and money
// with one other character through the zone server. The requests (ask, accept, cancel,
// confirm, withdraw the confirmation, offer an item) and the state the server reports, kept in
// GC_ZONE::ItemSys.Trade (GC_ITEM_TRADE, gc_item.h): the other side's offer, the server's
// acknowledgement of the player's own, the trade's mode and the change trigger `Trg` that the
// trade window polls and resets. gcItemInit registers the handlers. Records and behaviour:
// docs/zone-protocol.md ("Trade").
#pragma once

#include "console/ee/types.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_prot/game_prot.h"

struct GC_ZONE;

// Receive handlers (table 2). Each returns 1 when it used the record; 0 for a record shorter
// than its fields or naming a trade slot above 9 (reported, nothing changed).
char RecvItemTradeReq(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvItemTradeRes(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvItemTradeList(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvItemTradeMyList(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);

// Requests: 1 when queued; 0 without a zone connection or queue slot.
// Asks the character for a trade.
char gcItemTradeReqSet(u32 UniqueNo, u16 ActIndex);
// The four answers, each echoing the version of the other side's offer: accept (one a second),
// cancel, confirm, withdraw the confirmation (each of the last three replaces an unsent one of
// its own kind).
char gcItemTradeStartSet();
char gcItemTradeCancellSet();
char gcItemTradeMakeSet();
char gcItemTradeMakeCancellSet();
// Offers `ItemNum` of carried-inventory slot `ItemIndex` (0: money) in trade slot `TradeIndex`
// (0-9). An item slot already offered in another item trade slot is refused with the page-9
// text 126 in the log (0, nothing sent); so is a slot past the inventory or a trade slot past 9.
char gcItemTradeMyListSet(u8 ItemIndex, u32 ItemNum, u8 TradeIndex);

// The other side's offer in a trade slot below 10 whose quantity is not 0: 1 and a pointer to
// its record; else 0.
char gcItemTradeYouListGet(GC_ITEM_DATA** ppItem, int TradeIndex);
// The player's acknowledged offer in a trade slot below 10: while the inventory slot still holds
// the same item and at least the offered quantity, 1 and a pointer to a copy of the slot with
// the offered quantity (valid until the next call); else 0.
char gcItemTradeMyListGet(GC_ITEM_DATA** ppItem, int TradeIndex);
// Clears the whole trade state; 1 (0 without a zone connection).
char gcItemTradeClear();

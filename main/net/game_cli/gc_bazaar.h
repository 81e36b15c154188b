// The bazaar module (source "gcbazaar"): the requests for the player's own bazaar (open, close,
// price an item) and for browsing another character's (ask for its list, buy, leave), the
// browsed list kept in GC_ZONE::BazaarSys, the sale messages, and the sales tax a buyer pays on
// top of the price. Every handler sits in table 2. Records: docs/zone-protocol.md ("Bazaar").
#pragma once

#include <cstdint>

#include "console/ee/types.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_prot/game_prot.h"

struct GC_ZONE;

inline constexpr int kGcBazaarListNum = 81;  // one entry per inventory place of the owner

// One entry of the browsed bazaar. Valid when its ItemNo, stack and Price are non-zero and its
// Head.ItemIndex equals its place in the table.
struct GC_BAZAAR_YOULIST {
  GC_ITEM_HEAD Head;
  u8 Data[24];  // the item's attribute bytes as the server sends them
  u16 TaxRate;  // in 1/10000 of the price
};
static_assert(sizeof(GC_BAZAAR_YOULIST) == 44);

struct GC_BAZAAR_SYS {
  GC_BAZAAR_YOULIST YouBazaarListTbl[kGcBazaarListNum];
  u32 YouBazaarUniqueNo;  // owner of the browsed bazaar, as last requested
  u16 YouBazaarActIndex;  // the owner's actor index, as last requested
  u16 TaxRate;            // of the last list entry that had items
};

enum GP_BAZAAR_BUY_STATE : u32 {
  GP_BAZAAR_BUY_STATE_OK = 0,
  GP_BAZAAR_BUY_STATE_ERR = 1,
  GP_BAZAAR_BUY_STATE_END = 2,
};
enum GP_BAZAAR_SHOPPING_STATE : u32 {
  GP_BAZAAR_SHOPPING_STATE_ENTER = 0,
  GP_BAZAAR_SHOPPING_STATE_EXIT = 1,
  GP_BAZAAR_SHOPPING_STATE_END = 2,
};

// System messages of the sales.
inline constexpr u16 kGcBazaarMesSold = 92;    // the own bazaar sold
inline constexpr u16 kGcBazaarMesBought = 93;  // someone bought from the browsed bazaar

char gcBazaarInit();
char gcBazaarProc();
char gcBazaarEnd();

// The requests, keys 0, 0 (the command's one-second interval applies): 1 when queued, 0 without
// a zone connection or a queue slot (reported).
char gcBazaarOpenSet();
char gcBazaarCloseSet(u32 allClear);
// Prices the item at `itemIndex` of the own inventory (0 clears its price).
char gcBazaarItemSet(u8 itemIndex, u32 price);
// Clears the browsed list, asks for the list of the bazaar of uniqueNo / actIndex and, once
// queued, records them as the browsed bazaar's owner.
char gcBazaarListReq(u32 uniqueNo, u16 actIndex);
// Buys `count` of browsed entry `itemIndex`.
char gcBazaarBuyReq(u8 itemIndex, u32 count);
// Clears the browsed list and tells the server the player left the browsed bazaar.
char gcBazaarExitSet();

// The browsed entry at index (0-80) when it is valid, else null (also without a zone connection,
// reported).
GC_BAZAAR_YOULIST* pgcBazaarYouList(u8 index);
// BazaarSys.TaxRate; 0 without a zone connection.
u16 gcBazaarZoneTaxRate();

// The tax on `count` items at `price` each at `rate` (1/10000 of the price): the whole part of
// price x rate x count / 10000, worked exactly; 0 when rate or count is 0, else at least 1, and
// 0xFFFFFFFF for a tax past 32 bits.
u32 gpBazaarGetTax(u32 price, u32 count, u16 rate);
// price x count (32 bits, wrapping) plus the tax.
u32 gpBazaarGetPriceIncludingTax(u32 price, u32 count, u16 rate);

// Table-2 handlers: the list entry (261), the purchase's answer (262), the bazaar closed (263),
// a shopper's entry or exit (264), someone bought from a bazaar (265), the own bazaar sold (266).
namespace gcbazaar {
char RecvList(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvBuy(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvClose(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvShopping(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvSell(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvSale(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
}  // namespace gcbazaar

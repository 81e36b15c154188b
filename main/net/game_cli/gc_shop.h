// The shop modules (sources "gcshop" and "gcguild"). The shop module keeps the item list of the
// ordinary shop that is open, asks for it, buys, asks what an item would sell for and confirms
// the sale; the shop window polls its change trigger. The guild-shop module keeps a guild shop's
// buy and sell lists (entries with a stock and a stock limit), each assembled from several
// records, re-asks for a list at most every five seconds, and buys or sells. Their state is
// GC_ZONE::ShopSys and GC_ZONE::GcGuild; every handler sits in table 2. Records:
// docs/zone-protocol.md ("Shops and guild shops").
#pragma once

#include <cstdint>

#include "console/ee/types.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_prot/game_prot.h"

struct GC_ZONE;

// ---- the shop ----------------------------------------------------------------------------------

inline constexpr int kGcShopItemNum = 16;  // entries of a shop

// One entry of the open shop; price 0 is an empty entry. Of Item only Head.ItemNo is written.
struct GC_SHOP_ITEM {
  u32 ItemPrice;
  u16 ItemNum;
  GC_ITEM_DATA Item;
};

// What changed last, for the shop window (which resets it to NONE).
enum GC_SHOP_TRG : s32 {
  GC_SHOP_TRG_NONE = 0,
  GC_SHOP_TRG_LIST = 1,  // list entries arrived
  GC_SHOP_TRG_SELL = 2,  // a sell price arrived
  GC_SHOP_TRG_OPEN = 3,  // a shop opened (the table was cleared)
};

struct GC_SHOP_SYS {
  GC_SHOP_ITEM ShopItemTbl[kGcShopItemNum];
  GC_SHOP_TRG Trg;
  u32 SellPrice;     // what the shop offers for the item to sell
  u8 SellItemIndex;  // that item's carried-inventory slot
};

char gcShopInit();
char gcShopProc();
char gcShopEnd();
char gcShopCloseSet();

// The requests: 1 when queued, 0 without a zone connection or a queue slot. The keys are the
// argument, so a repeat for the same offset, entry or slot replaces an unsent one; with 0 the
// command's one-second interval applies instead.
// Asks for the shop's list from entry `offset` on.
char gcShopReqSet(int offset);
// Buys `quantity` of shop entry `index` into carried-inventory slot `slot`.
char gcShopBuyReqSet(int index, u32 quantity, int slot);
// Asks what `quantity` of the item in carried-inventory slot `slot` (0-80) would sell for.
char gcShopSellReq(int slot, u32 quantity);
// Confirms the sale priced last.
char gcShopSellSet();

// The shop entry at index (0-15) when its price is not 0: a pointer to it in *item and 1;
// otherwise 0 (also for an index outside the table).
char gcShopItemList(GC_SHOP_ITEM** item, int index);

// Table-2 handlers: the list (60), the sell price (61), the shop's opening (62), a purchase's
// answer (63).
char RecvShopList(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvShopSell(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvShopOpen(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvShopBuy(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);

// ---- the guild shop ------------------------------------------------------------------------------

inline constexpr int kGcGuildListMax = 128;   // entries a list keeps
inline constexpr int kGcGuildRecordNum = 30;  // entries of one list record
inline constexpr u32 kGcGuildReaskSec = 5;    // a list is not asked for again sooner

// One entry (also 8 bytes on the wire, read field by field): item, stock, stock limit, price.
struct GP_GUILD_ITEM {
  u16 ItemNo;
  u8 Count;
  u8 Max;
  s32 Price;
};
static_assert(sizeof(GP_GUILD_ITEM) == 8);

// A list's state.
enum GC_GUILD_STAT : u8 {
  GC_GUILD_STAT_NONE = 0,
  GC_GUILD_STAT_DONE = 1,     // complete
  GC_GUILD_STAT_RECEIVE = 3,  // its first record came, its last not yet
};

struct GC_GUILD_LIST {
  u8 Stat;
  u8 Max;  // entries in List
  GP_GUILD_ITEM List[kGcGuildListMax];
  u32 Time;  // network-clock seconds when the list's first record arrived
};

// The lists by kind: 0 the buy list (what the shop sells), 1 the sell list (what it buys).
struct GC_GUILD {
  GC_GUILD_LIST List[2];
};
using GC_GUILD_SYS = GC_GUILD;

char gcInitGuild();
char gcProcGuild();
char gcEndGuild();

// Asks for the list of `kind`: 2 for another kind; 1 (nothing sent) while fewer than five
// seconds have passed since the list's first record last arrived; otherwise 0, the request
// queued when a slot was free.
char gcGuildNewList(int kind);
// Entry `index` of a complete list: 0 with a pointer to it in *item; 1 when the index is not
// below the list's count; 2 for a bad kind or a list that is not complete.
char gcGuildGetList(int kind, int index, GP_GUILD_ITEM** item);
// The entries of a complete list, else -1.
int gcGuildMaxList(int kind);
// Buys (kind 0) or sells (kind 1): 2 for another kind, 0 while the list is not complete or
// without a queue slot, 1 when the request was queued.
char gcGuildTrade(int kind, u16 itemNo, u8 count, u8 trade);
// Appends an entry to a list: 1, or 0 when its item is listed already (the first entry stays)
// or the list is full.
char AddListItem(GC_GUILD_LIST* list, const GP_GUILD_ITEM* item);

// Table-2 handlers: the buy list (131), a purchase (130), the sell list (133), a sale (132),
// the shop's opening (134).
char gcRecvGuildBuyList(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char gcRecvGuildBuy(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char gcRecvGuildSellList(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char gcRecvGuildSell(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char gcRecvGuildOpen(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);

// The shop and guild-shop modules: the open shop's table and the guild shop's two lists from the
// server's records, the getters the shop windows read them through, and the shop requests.
#include "main/net/game_cli/gc_shop.h"

#include <cstring>

#include "main/net/game_cli/gc_record_view.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/net/sys_ps2/nt_time.h"

namespace {

constexpr const char* kShopSource = "gcshop";
constexpr const char* kGuildSource = "gcguild";
// A record shorter than its layout is not read.
constexpr GcRecordShort kShopShort = gcShortWarning(kShopSource), kGuildShort = gcShortWarning(kGuildSource);
constexpr int kCarried = 0;  // the carried inventory

void fail(const char* source, int line, const char* text) {
  ErrNoSet(source, static_cast<u32>(line));
  err_print("%s", text);
}

// ---- records ------------------------------------------------------------------------------------
// Byte views over a sub-packet, its 4-byte header included.

// Requests of the shop.
class GP_CLI_SHOP_REQ {
  GC_REC_VIEW(GP_CLI_SHOP_REQ, 8)
  GC_REC_U16(ShopNo, 4)
  GC_REC_U8(ShopItemOffsetIndex, 6)
  GC_REC_U8(dammy, 7)
};
class GP_CLI_SHOP_BUY {
  GC_REC_VIEW(GP_CLI_SHOP_BUY, 16)
  GC_REC_U32(ItemNum, 4)
  GC_REC_U16(ShopNo, 8)
  GC_REC_U16(ShopItemIndex, 10)
  GC_REC_U8(PropertyItemIndex, 12)
};
class GP_CLI_SHOP_SELL_REQ {
  GC_REC_VIEW(GP_CLI_SHOP_SELL_REQ, 12)
  GC_REC_U32(ItemNum, 4)
  GC_REC_U16(ItemNo, 8)
  GC_REC_U8(ItemIndex, 10)
  GC_REC_U8(dammy, 11)
};
class GP_CLI_SHOP_SELL_SET {
  GC_REC_VIEW(GP_CLI_SHOP_SELL_SET, 6)
  GC_REC_U16(SellFlg, 4)
};

// The shop's records.
// A list entry: ItemPrice u32, ItemNo u16, ShopIndex u8, a pad.
class GP_SHOP {
  // Offsets count from the entry itself, which has no sub-packet header, so the price sits at 0
  // and not at 4.
  GC_REC_VIEW(GP_SHOP, 8)
  GC_REC_U32(ItemPrice, 0)
  GC_REC_U16(ItemNo, 4)
  GC_REC_U8(ShopIndex, 6)
};
class GP_SERV_SHOP_LIST {
  // The view covers only the fixed 8-byte head. The entries lie beyond it, so a reader must bound
  // them by the sub-packet's own size, as RecvShopList does.
  GC_REC_VIEW(GP_SERV_SHOP_LIST, 8)
  GC_REC_U16(ShopItemOffsetIndex, 4)
  // Entries of GP_SHOP from byte 8.
  static constexpr unsigned kEntryAt = 8;
  static constexpr unsigned kEntrySize = sizeof(GP_SHOP);
};
class GP_SERV_SHOP_SELL {
  GC_REC_VIEW(GP_SERV_SHOP_SELL, 12)
  GC_REC_U32(Price, 4)
  GC_REC_U8(PropertyItemIndex, 8)
};
class GP_SERV_SHOP_OPEN {
  GC_REC_VIEW(GP_SERV_SHOP_OPEN, 6)
  GC_REC_U16(ShopListNum, 4)
};
class GP_SERV_SHOP_BUY {
  GC_REC_VIEW(GP_SERV_SHOP_BUY, 8)
  GC_REC_U16(ShopItemIndex, 4)
  GC_REC_U8(BuyState, 6)
};

// The guild shop's records of both directions.
class GP_GUILD_TRADE {
  // gcGuildTrade fills this layout for a request and recvGuildTrade reads it from the answer, so a
  // changed offset affects both directions.
  GC_REC_VIEW(GP_GUILD_TRADE, 8)
  GC_REC_U16(ItemNo, 4)
  GC_REC_U8(Count, 6)
  GC_REC_U8(Trade, 7)
};
class GP_GUILD_LIST {
  // 4 header bytes and 30 entries of 8 bytes make 244, which is where Count follows.
  GC_REC_VIEW(GP_GUILD_LIST, 248)
  // Entry i of the record's 30 (i below 30).
  GP_GUILD_ITEM List(int i) const {
    // The remainder keeps the read inside the entries, but index 30 would quietly give entry 0
    // again, so the caller has to stop at Count.
    const unsigned char* p = b_ + 4 + 8 * (i % kGcGuildRecordNum);
    // The values are matched to GP_GUILD_ITEM's members by position; reordering that struct would
    // mix them up here.
    return {le::load16(p), p[2], p[3], le::loadS32(p + 4)};
  }
  GC_REC_U8(Count, 244)
  GC_REC_U8(Stat, 245)
  static constexpr u8 kFirst = 0x40;
  // The first and last marks are separate bits, so a list that fits one record can carry both, as
  // 0xC0.
  static constexpr u8 kLast = 0x80;
};
class GP_GUILD_OPEN {
  GC_REC_VIEW(GP_GUILD_OPEN, 12)
  GC_REC_U32(Stat, 4)
  GC_REC_U32(Time, 8)
};

// The views are laid over raw packet bytes. An alignment of 1 lets them start at any address, and
// a wider member added to a view would change both its size and that.
static_assert(sizeof(GP_CLI_SHOP_BUY) == 16 && sizeof(GP_SERV_SHOP_LIST) == 8 && sizeof(GP_GUILD_LIST) == 248 &&
              sizeof(GP_GUILD_TRADE) == 8 && sizeof(GP_GUILD_OPEN) == 12 && alignof(GP_GUILD_LIST) == 1);

// Null without a zone connection, so the result has to be tested before use; the same holds for
// guild().
GC_SHOP_SYS* shop() { return pGlobalNowZone ? &pGlobalNowZone->ShopSys : nullptr; }
GC_GUILD* guild() { return pGlobalNowZone ? &pGlobalNowZone->GcGuild : nullptr; }
// Kind 0 is the buy list and 1 the sell list. The number also indexes GC_GUILD::List, so this test
// has to come before that access.
bool goodKind(int kind) { return kind == 0 || kind == 1; }

// A shop request's slot; reports a missing one.
GP_GAME* shopSlot(unsigned command, int key, int line, const char* text) {
  // A missing zone connection ends the same way as a queue without a slot, in a logged line and
  // null, so the callers need only one test.
  GP_GAME* g = pGlobalNowZone ? gcZoneSendQueSearch(command, static_cast<unsigned>(key), static_cast<unsigned>(key))
                              : nullptr;
  if (!g) fail(kShopSource, line, text);
  return g;
}

// A guild list record into the list of its kind.
char recvGuildList(GC_ZONE* pZone, GP_GAME* pRecv, int kind) {
  const GP_GUILD_LIST* p = pZone ? gcRecordAs<GP_GUILD_LIST>(pRecv, kGuildShort) : nullptr;
  if (!p) return 0;
  const GP_GUILD_LIST& r = *p;
  GC_GUILD_LIST& list = pZone->GcGuild.List[kind];
  // The first record of a list empties it and stamps its arrival time; later records append to
  // what is there. Rows beyond Max keep old contents, which is harmless because readers stop at
  // Max.
  if (r.Stat() & GP_GUILD_LIST::kFirst) {
    list.Max = 0;
    list.Time = ntTimeGetSec();
    list.Stat = GC_GUILD_STAT_RECEIVE;
  }
  // Count names the record's own entries: never more than the thirty it holds.
  int n = r.Count();
  if (n > kGcGuildRecordNum) {
    wng_print("gcguild: list record Count %d read as %d\n", n, kGcGuildRecordNum);
    n = kGcGuildRecordNum;
  }
  int dropped = 0;
  for (int i = 0; i < n; ++i) {
    const GP_GUILD_ITEM item = r.List(i);
    // Tested before the call because AddListItem returns 0 both for a full list and for an item
    // already listed, so its result could not tell the two apart.
    if (list.Max >= kGcGuildListMax) ++dropped;
    AddListItem(&list, &item);
  }
  if (dropped) wng_print("gcguild: %d entries past the list's %d dropped\n", dropped, kGcGuildListMax);
  // Until this bit comes the state stays RECEIVE and the getters refuse the list, so the windows
  // do not see a partly filled one. A record marked 0xC0 passes through both states in this one
  // call.
  if (r.Stat() & GP_GUILD_LIST::kLast) list.Stat = GC_GUILD_STAT_DONE;
  return 1;
}

// A trade answer: the new stock of the listed item; 0 for an item not in the list.
char recvGuildTrade(GC_ZONE* pZone, GP_GAME* pRecv, int kind) {
  const GP_GUILD_TRADE* p = pZone ? gcRecordAs<GP_GUILD_TRADE>(pRecv, kGuildShort) : nullptr;
  if (!p) return 0;
  const GP_GUILD_TRADE& r = *p;
  GC_GUILD_LIST& list = pZone->GcGuild.List[kind];
  // The first match is enough, since AddListItem lets an item number into a list only once. Only
  // the stock changes; the rest of the entry stays as the list record gave it.
  for (int i = 0; i < list.Max && i < kGcGuildListMax; ++i) {
    if (list.List[i].ItemNo != r.ItemNo()) continue;
    list.List[i].Count = r.Count();
    return 1;
  }
  return 0;
}

}  // namespace

// ---- the shop ----------------------------------------------------------------------------------

char gcShopInit() {
  // Clearing needs a zone, registering the handlers does not: without one the function still goes
  // on to the table below.
  if (GC_SHOP_SYS* s = shop()) *s = {};
  struct Handler {
    unsigned command;
    GC_ZONE_RECV_FUNC func;
    const char* text;
  };
  static constexpr Handler kHandlers[] = {
      {GP_SERV_COMMAND_SHOP_LIST, RecvShopList,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_SHOP_LIST , (COMMAND_FUNC)RecvShopList )\n"},
      {GP_SERV_COMMAND_SHOP_SELL, RecvShopSell,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_SHOP_SELL , (COMMAND_FUNC)RecvShopSell )\n"},
      {GP_SERV_COMMAND_SHOP_OPEN, RecvShopOpen,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_SHOP_OPEN , (COMMAND_FUNC)RecvShopOpen )\n"},
      {GP_SERV_COMMAND_SHOP_BUY, RecvShopBuy,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_SHOP_BUY , (COMMAND_FUNC)RecvShopBuy )\n"},
  };
  // Stops at the first refusal and returns 0; handlers registered before it stay registered.
  for (const Handler& h : kHandlers) {
    if (!gcZoneRecvCallBack2(h.command, h.func)) {
      fail(kShopSource, __LINE__, h.text);
      return 0;
    }
  }
  return 1;
}

char gcShopProc() { return 1; }
char gcShopEnd() { return 1; }
char gcShopCloseSet() { return 1; }

char gcShopReqSet(int offset) {
  GP_GAME* g = shopSlot(GP_CLI_COMMAND_SHOP_REQ, offset, __LINE__,
                        "pSend = (GP_CLI_SHOP_REQ*)gcZoneSendQueSearch( GP_CLI_COMMAND_SHOP_REQ , offset , offset )\n");
  if (!g) return 0;
  GP_CLI_SHOP_REQ::at(g)->SetShopItemOffsetIndex(static_cast<u8>(offset));
  gcZoneSendQueSet(g, GP_CLI_SHOP_REQ::kSize, 0);
  return 1;
}

// The caller keeps the ranges: index is sent in 16 bits and slot in 8, while quantity has a full
// word. The price is not sent, only the entry and the amount.
char gcShopBuyReqSet(int index, u32 quantity, int slot) {
  GP_GAME* g = shopSlot(GP_CLI_COMMAND_SHOP_BUY, index, __LINE__,
                        "pSend = (GP_CLI_SHOP_BUY*)gcZoneSendQueSearch( GP_CLI_COMMAND_SHOP_BUY , index , index )\n");
  if (!g) return 0;
  GP_CLI_SHOP_BUY* r = GP_CLI_SHOP_BUY::at(g);
  r->SetItemNum(quantity);
  r->SetShopItemIndex(static_cast<u16>(index));
  r->SetPropertyItemIndex(static_cast<u8>(slot));
  gcZoneSendQueSet(g, GP_CLI_SHOP_BUY::kSize, 0);
  return 1;
}

char gcShopSellReq(int slot, u32 quantity) {
  // The record names the slot in one byte; the inventory has 81.
  if (slot < 0 || slot >= kGcItemSlots) {
    fail(kShopSource, __LINE__, "gcShopSellReq: no such slot\n");
    return 0;
  }
  GP_GAME* g = shopSlot(GP_CLI_COMMAND_SHOP_SELL_REQ, slot, __LINE__,
                        "pSend = (GP_CLI_SHOP_SELL_REQ*)gcZoneSendQueSearch( GP_CLI_COMMAND_SHOP_SELL_REQ , slot , slot )\n");
  if (!g) return 0;
  // The number is read from the inventory when the request is queued. If there is no item record
  // for the slot, the request still goes out, with item number 0.
  const GC_ITEM_DATA* item = gcItemIndex(kCarried, slot);
  GP_CLI_SHOP_SELL_REQ* r = GP_CLI_SHOP_SELL_REQ::at(g);
  r->SetItemNum(quantity);
  r->SetItemNo(item ? item->Head.ItemNo : 0);
  r->SetItemIndex(static_cast<u8>(slot));
  gcZoneSendQueSet(g, GP_CLI_SHOP_SELL_REQ::kSize, 0);
  return 1;
}

// Sends the flag alone; slot, item number and quantity travel in gcShopSellReq's record, whose
// answer RecvShopSell stores as a price.
char gcShopSellSet() {
  GP_GAME* g = shopSlot(GP_CLI_COMMAND_SHOP_SELL_SET, 0, __LINE__,
                        "pSend = (GP_CLI_SHOP_SELL_SET*)gcZoneSendQueSearch( GP_CLI_COMMAND_SHOP_SELL_SET , 0 , 0 )\n");
  if (!g) return 0;
  GP_CLI_SHOP_SELL_SET::at(g)->SetSellFlg(1);
  gcZoneSendQueSet(g, GP_CLI_SHOP_SELL_SET::kSize, 0);
  return 1;
}

char gcShopItemList(GC_SHOP_ITEM** item, int index) {
  GC_SHOP_SYS* s = shop();
  if (!s || index < 0 || index >= kGcShopItemNum) return 0;
  GC_SHOP_ITEM& e = s->ShopItemTbl[index];
  // A price of 0 marks an unused row, as RecvShopOpen leaves them all. Rows are placed by
  // ShopIndex, so there can be gaps, and a 0 here does not mean that the list has ended.
  if (e.ItemPrice == 0) return 0;
  // Points into the zone's own table, so what the caller sees changes with the next list record
  // and is cleared by the next shop opening.
  if (item) *item = &e;
  return 1;
}

char RecvShopList(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const GP_SERV_SHOP_LIST* r = pZone ? gcRecordAs<GP_SERV_SHOP_LIST>(pRecv, kShopShort) : nullptr;
  if (!r) return 0;
  const unsigned size = pRecv->Size();
  // (size - 16) / 8 + 1 entries, counting only whole entries inside the record.
  const unsigned n = size < 16 ? 0 : (size - 16) / GP_SERV_SHOP_LIST::kEntrySize + 1;
  // A 32-byte record gives (32 - 16) / 8 + 1 = 3 entries, at 8, 16 and 24; one of 31 bytes gives 2
  // and its last 7 bytes are left unread. Sizes below 16 are set to 0 entries beforehand, because
  // the unsigned subtraction would wrap to a huge count.
  for (unsigned i = 0; i < n; ++i) {
    const GP_SHOP& entry = *GP_SHOP::at(r->bytes() + GP_SERV_SHOP_LIST::kEntryAt + i * GP_SERV_SHOP_LIST::kEntrySize);
    const u8 index = entry.ShopIndex();
    // An index past the table has no entry to go to.
    if (index >= kGcShopItemNum) {
      wng_print("gcshop: list entry for ShopIndex %u ignored\n", static_cast<unsigned>(index));
      continue;
    }
    // Each entry goes to the row it names, and the other rows stay untouched, so a long list may
    // be spread over several records in any order.
    GC_SHOP_ITEM& e = pZone->ShopSys.ShopItemTbl[index];
    e.ItemPrice = entry.ItemPrice();
    e.Item.Head.ItemNo = entry.ItemNo();
  }
  pZone->ShopSys.Trg = GC_SHOP_TRG_LIST;
  return 1;
}

char RecvShopSell(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const GP_SERV_SHOP_SELL* p = pZone ? gcRecordAs<GP_SERV_SHOP_SELL>(pRecv, kShopShort) : nullptr;
  if (!p) return 0;
  const GP_SERV_SHOP_SELL& r = *p;
  // Price and slot are stored together, so that a reader can tell which inventory slot the price
  // belongs to.
  pZone->ShopSys.SellPrice = r.Price();
  pZone->ShopSys.SellItemIndex = r.PropertyItemIndex();
  pZone->ShopSys.Trg = GC_SHOP_TRG_SELL;
  return 1;
}

char RecvShopOpen(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  if (!pZone || !gcRecordAs<GP_SERV_SHOP_OPEN>(pRecv, kShopShort)) return 0;
  // Wipes the table, the sell price and the trigger of the shop before, so list records must come
  // after the opening to survive. The trigger is set afterwards because the wipe would clear it.
  // The record's own field is not used; only its length is checked.
  pZone->ShopSys = {};
  pZone->ShopSys.Trg = GC_SHOP_TRG_OPEN;
  return 1;
}

// Accepts the answer without reading it; the shop's state stays as it was.
char RecvShopBuy(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 1; }

// ---- the guild shop ------------------------------------------------------------------------------

char gcInitGuild() {
  // Unlike gcShopInit this needs the zone: without one it returns before any handler is
  // registered.
  GC_GUILD* g = guild();
  if (!g) {
    fail(kGuildSource, __LINE__, "pGlobalNowZone\n");
    return 0;
  }
  *g = {};
  struct Handler {
    unsigned command;
    GC_ZONE_RECV_FUNC func;
    const char* text;
  };
  static constexpr Handler kHandlers[] = {
      {GP_SERV_COMMAND_GUILD_BUYLIST, gcRecvGuildBuyList,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_GUILD_BUYLIST , (COMMAND_FUNC)gcRecvGuildBuyList )\n"},
      {GP_SERV_COMMAND_GUILD_BUY, gcRecvGuildBuy,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_GUILD_BUY , (COMMAND_FUNC)gcRecvGuildBuy )\n"},
      {GP_SERV_COMMAND_GUILD_SELLLIST, gcRecvGuildSellList,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_GUILD_SELLLIST , (COMMAND_FUNC)gcRecvGuildSellList )\n"},
      {GP_SERV_COMMAND_GUILD_SELL, gcRecvGuildSell,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_GUILD_SELL , (COMMAND_FUNC)gcRecvGuildSell )\n"},
      {GP_SERV_COMMAND_GUILD_OPEN, gcRecvGuildOpen,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_GUILD_OPEN , (COMMAND_FUNC)gcRecvGuildOpen )\n"},
  };
  for (const Handler& h : kHandlers) {
    if (!gcZoneRecvCallBack2(h.command, h.func)) {
      fail(kGuildSource, __LINE__, h.text);
      return 0;
    }
  }
  return 1;
}

char gcProcGuild() { return 1; }
char gcEndGuild() { return 1; }

// Returns 2 for a bad kind and 1 while the list at hand is still recent. A 0 covers both a queued
// request and one that found no zone or slot, so the caller learns of success from the list's
// state.
char gcGuildNewList(int kind) {
  if (!goodKind(kind)) return 2;
  GC_GUILD* gs = guild();
  if (!gs) {
    fail(kGuildSource, __LINE__, "pGlobalNowZone\n");
    return 0;
  }
  // Time is stamped by the first record of an arriving list, so the waiting period counts from
  // that arrival and not from the request.
  const GC_GUILD_LIST& list = gs->List[kind];
  // A list that never came has no arrival to count from.
  if (list.Stat != GC_GUILD_STAT_NONE && ntTimeGetSec() - list.Time < kGcGuildReaskSec) return 1;
  const unsigned command = kind == 0 ? GP_CLI_COMMAND_GUILD_BUYLIST : GP_CLI_COMMAND_GUILD_SELLLIST;
  GP_GAME* g = gcZoneSendQueSearch(command, 0, 0);
  if (!g) {
    fail(kGuildSource, __LINE__,
         kind == 0 ? "pSend = gcZoneSendQueSearch( GP_CLI_COMMAND_GUILD_BUYLIST , 0 , 0 )\n"
                   : "pSend = gcZoneSendQueSearch( GP_CLI_COMMAND_GUILD_SELLLIST , 0 , 0 )\n");
    return 0;
  }
  // The request is a bare header: the command number alone tells which of the two lists is wanted.
  gcZoneSendQueSet(g, GP_GAME::kHeadSize, 0);
  return 0;
}

// Here 0 means success, 1 an index past the end and 2 a bad kind or a list not complete, so the
// result must not be tested like that of gcShopItemList, where 1 is success.
char gcGuildGetList(int kind, int index, GP_GUILD_ITEM** item) {
  GC_GUILD* gs = guild();
  if (!gs || !goodKind(kind) || gs->List[kind].Stat != GC_GUILD_STAT_DONE) return 2;
  GC_GUILD_LIST& list = gs->List[kind];
  if (index < 0 || index >= list.Max || index >= kGcGuildListMax) return 1;
  if (item) *item = &list.List[index];
  return 0;
}

// Keeps two cases apart: -1 for a list that cannot be read yet, 0 for one that arrived complete
// but empty.
int gcGuildMaxList(int kind) {
  GC_GUILD* gs = guild();
  if (!gs || !goodKind(kind) || gs->List[kind].Stat != GC_GUILD_STAT_DONE) return -1;
  return gs->List[kind].Max;
}

// Returns 1 when queued, 0 without a complete list or a slot, and 2 for a bad kind. The listed
// stock is not touched here; it changes when the answer reaches recvGuildTrade.
char gcGuildTrade(int kind, u16 itemNo, u8 count, u8 trade) {
  if (!goodKind(kind)) return 2;
  GC_GUILD* gs = guild();
  if (!gs || gs->List[kind].Stat != GC_GUILD_STAT_DONE) return 0;
  const unsigned command = kind == 0 ? GP_CLI_COMMAND_GUILD_BUY : GP_CLI_COMMAND_GUILD_SELL;
  GP_GAME* g = gcZoneSendQueSearch(command, 0, 0);
  if (!g) {
    fail(kGuildSource, __LINE__,
         kind == 0 ? "pSend = (_GP_GUILD_TRADE*)gcZoneSendQueSearch( GP_CLI_COMMAND_GUILD_BUY , 0 , 0 )\n"
                   : "pSend = (_GP_GUILD_TRADE*)gcZoneSendQueSearch( GP_CLI_COMMAND_GUILD_SELL , 0 , 0 )\n");
    return 0;
  }
  GP_GUILD_TRADE* r = GP_GUILD_TRADE::at(g);
  r->SetItemNo(itemNo);
  r->SetCount(count);
  r->SetTrade(trade);
  gcZoneSendQueSet(g, GP_GUILD_TRADE::kSize, 0);
  return 1;
}

// Adds a copy of the item at the end unless its number is already listed; in that case the earlier
// entry stays, with its old price and count.
char AddListItem(GC_GUILD_LIST* list, const GP_GUILD_ITEM* item) {
  if (!list || !item) return 0;
  const int max = list->Max < kGcGuildListMax ? list->Max : kGcGuildListMax;
  for (int i = 0; i < max; ++i)
    if (list->List[i].ItemNo == item->ItemNo) return 0;
  if (max >= kGcGuildListMax) return 0;
  list->List[max] = *item;
  // Max is held in a byte, so the list limit must not exceed 255.
  list->Max = static_cast<u8>(max + 1);
  return 1;
}

char gcRecvGuildBuyList(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) { return recvGuildList(pZone, pRecv, 0); }
char gcRecvGuildSellList(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) { return recvGuildList(pZone, pRecv, 1); }
char gcRecvGuildBuy(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) { return recvGuildTrade(pZone, pRecv, 0); }
char gcRecvGuildSell(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) { return recvGuildTrade(pZone, pRecv, 1); }

char gcRecvGuildOpen(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  if (!pZone || !gcRecordAs<GP_GUILD_OPEN>(pRecv, kGuildShort)) return 0;
  // Setting Max to 0 is enough to empty a list, because the getter, the trade answer and
  // AddListItem look only at rows below it.
  pZone->GcGuild.List[0].Max = 0;
  pZone->GcGuild.List[1].Max = 0;
  return 1;
}

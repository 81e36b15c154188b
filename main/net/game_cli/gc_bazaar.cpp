// The bazaar module: the own bazaar's requests, the browsed bazaar's list from the server's
// records, the sale messages and the sales tax.
#include "main/net/game_cli/gc_bazaar.h"

#include <cstring>

#include "main/net/game_cli/gc_chat.h"
#include "main/net/game_cli/gc_record_view.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"

namespace {

constexpr const char* kSource = "gcbazaar";

// The line becomes the error number beside the source name, so callers pass their own __LINE__ to
// tell their reports apart. The text goes through "%s" so that a percent sign in it is not taken
// as a format.
void fail(int line, const char* text) {
  ErrNoSet(kSource, static_cast<u32>(line));
  err_print("%s", text);
}

// ---- records ------------------------------------------------------------------------------------
// Byte views over a sub-packet, its 4-byte header included.

class GP_CLI_BAZAAR_LIST {
  GC_REC_VIEW(GP_CLI_BAZAAR_LIST, 12)
  GC_REC_U32(UniqueNo, 4)
  GC_REC_U16(ActIndex, 8)
  GC_REC_U16(Dammy, 10)
};
class GP_CLI_BAZAAR_BUY {
  GC_REC_VIEW(GP_CLI_BAZAAR_BUY, 12)
  GC_REC_U8(BazaarItemIndex, 4)
  GC_REC_U32(BuyNum, 8)
};
class GP_CLI_BAZAAR_ITEMSET {
  GC_REC_VIEW(GP_CLI_BAZAAR_ITEMSET, 12)
  GC_REC_U8(ItemIndex, 4)
  GC_REC_U32(Price, 8)
};
class GP_CLI_BAZAAR_CLOSE {
  GC_REC_VIEW(GP_CLI_BAZAAR_CLOSE, 8)
  GC_REC_U32(AllListClearFlg, 4)
};
constexpr unsigned kHeadOnly = 4;  // GP_CLI_BAZAAR_EXIT and GP_CLI_BAZAAR_OPEN

class GP_SERV_BAZAAR_LIST {
  GC_REC_VIEW(GP_SERV_BAZAAR_LIST, 41)
  GC_REC_U32(Price, 4)
  GC_REC_U32(ItemNum, 8)
  GC_REC_U16(TaxRate, 12)
  GC_REC_U16(ItemNo, 14)
  GC_REC_U8(ItemIndex, 16)
  GC_REC_BYTES(Attr, 17, 24)
};
class GP_SERV_BAZAAR_SELL {
  GC_REC_VIEW(GP_SERV_BAZAAR_SELL, 33)
  GC_REC_U32(UniqueNo, 4)
  GC_REC_U32(ItemNum, 8)
  GC_REC_U16(ActIndex, 12)
  GC_REC_U16(BazaarActIndex, 14)
  GC_REC_BYTES(sName, 16, 16)
  GC_REC_U8(ItemIndex, 32)
};
class GP_SERV_BAZAAR_SALE {
  GC_REC_VIEW(GP_SERV_BAZAAR_SALE, 26)
  GC_REC_U32(ItemNum, 4)
  GC_REC_U16(ItemNo, 8)
  GC_REC_BYTES(sName, 10, 16)
};
class GP_SERV_BAZAAR_CLOSE {
  GC_REC_VIEW(GP_SERV_BAZAAR_CLOSE, 20)
  GC_REC_BYTES(sName, 4, 16)
};

// The views lie directly over received bytes at any address, which needs alignment 1. An ordinary
// struct with 32-bit members would also be padded, from 41 bytes to 44.
static_assert(sizeof(GP_CLI_BAZAAR_LIST) == 12 && sizeof(GP_SERV_BAZAAR_LIST) == 41 && sizeof(GP_SERV_BAZAAR_SELL) == 33 &&
              sizeof(GP_SERV_BAZAAR_SALE) == 26 && alignof(GP_SERV_BAZAAR_LIST) == 1);

// A record shorter than its layout is not read.
constexpr GcRecordShort kShort = gcShortWarning(kSource);

// An ItemIndex of a record names a place of the 81-entry table or nothing.
bool badIndex(unsigned command, unsigned index) {
  // Index 80 passes and 81 does not. A true result tells the caller to drop the record.
  if (index < static_cast<unsigned>(kGcBazaarListNum)) return false;
  wng_print("gcbazaar: command %u for ItemIndex %u ignored\n", command, index);
  return true;
}

GC_BAZAAR_SYS* block() { return pGlobalNowZone ? &pGlobalNowZone->BazaarSys : nullptr; }

// Clears the entries alone; the noted bazaar and the tax rate outside the table are kept.
void clearList(GC_BAZAAR_SYS& b) { std::memset(static_cast<void*>(b.YouBazaarListTbl), 0, sizeof b.YouBazaarListTbl); }

// A request's slot (keys 0, 0); reports a missing zone connection or slot.
GP_GAME* slot(unsigned command, int line, const char* text) {
  // A record is returned only with a current zone, which gcBazaarListReq relies on when it uses
  // the block afterwards.
  if (!pGlobalNowZone) {
    fail(line, "ERR_GOTO\n");
    return nullptr;
  }
  GP_GAME* g = gcZoneSendQueSearch(command, 0, 0);
  if (!g) fail(line, text);
  return g;
}

// A sale message: the name bounded by its 16-byte field, its control bytes made blanks.
void putMessage(u16 mesNo, u16 itemNo, u32 itemNum, const unsigned char* name) {
  SYSMES s;
  std::memset(&s, 0, sizeof s);
  s.MesNo = mesNo;
  s.Para[0] = itemNo;
  s.Para[1] = static_cast<s32>(itemNum);
  std::size_t n = 0;
  // The field may hold 16 characters without a zero, so String2 needs room for 17.
  for (; n < 16 && name[n]; ++n) s.String2[n] = static_cast<char>(name[n]);
  s.String2[n] = '\0';
  // The scrub is given no length, so the terminating zero must already be in place.
  gcChatScrub(s.String2);
  gcZoneGetHooks().PutSystemMessage(&s);
}

}  // namespace

// ---- set-up ---------------------------------------------------------------------------------------

char gcBazaarInit() {
  // Without a current zone there is no state to reset, but the handlers are registered all the
  // same.
  if (GC_BAZAAR_SYS* b = block()) *b = {};
  struct Handler {
    unsigned command;
    GC_ZONE_RECV_FUNC func;
    const char* text;
  };
  static constexpr Handler kHandlers[] = {
      {GP_SERV_COMMAND_BAZAAR_LIST, gcbazaar::RecvList,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_BAZAAR_LIST , (COMMAND_FUNC)RecvList)\n"},
      {GP_SERV_COMMAND_BAZAAR_BUY, gcbazaar::RecvBuy,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_BAZAAR_BUY , (COMMAND_FUNC)RecvBuy)\n"},
      {GP_SERV_COMMAND_BAZAAR_CLOSE, gcbazaar::RecvClose,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_BAZAAR_CLOSE , (COMMAND_FUNC)RecvClose)\n"},
      {GP_SERV_COMMAND_BAZAAR_SHOPPING, gcbazaar::RecvShopping,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_BAZAAR_SHOPPING , (COMMAND_FUNC)RecvShopping)\n"},
      {GP_SERV_COMMAND_BAZAAR_SELL, gcbazaar::RecvSell,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_BAZAAR_SELL , (COMMAND_FUNC)RecvSell)\n"},
      {GP_SERV_COMMAND_BAZAAR_SALE, gcbazaar::RecvSale,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_BAZAAR_SALE , (COMMAND_FUNC)RecvSale)\n"},
  };
  for (const Handler& h : kHandlers) {
    // Stops at the first refusal and returns 0; the handlers registered before it are not taken
    // back here.
    if (!gcZoneRecvCallBack2(h.command, h.func)) {
      fail(__LINE__, h.text);
      return 0;
    }
  }
  return 1;
}

// There is nothing to step or release: the state lies in the zone record and changes through
// requests and replies.
char gcBazaarProc() { return 1; }
char gcBazaarEnd() { return 1; }

// ---- requests -------------------------------------------------------------------------------------

char gcBazaarOpenSet() {
  GP_GAME* g = slot(GP_CLI_COMMAND_BAZAAR_OPEN, __LINE__,
                    "pSend = (GP_CLI_BAZAAR_OPEN*)gcZoneSendQueSearch( GP_CLI_COMMAND_BAZAAR_OPEN , 0 , 0 )\n");
  if (!g) return 0;
  // The request has no body, so the header is its whole size.
  gcZoneSendQueSet(g, kHeadOnly, 0);
  return 1;
}

char gcBazaarCloseSet(u32 allClear) {
  GP_GAME* g = slot(GP_CLI_COMMAND_BAZAAR_CLOSE, __LINE__,
                    "pSend = (GP_CLI_BAZAAR_CLOSE*)gcZoneSendQueSearch( GP_CLI_COMMAND_BAZAAR_CLOSE , 0 , 0 )\n");
  if (!g) return 0;
  GP_CLI_BAZAAR_CLOSE::at(g)->SetAllListClearFlg(allClear);
  gcZoneSendQueSet(g, GP_CLI_BAZAAR_CLOSE::kSize, 0);
  return 1;
}

char gcBazaarItemSet(u8 itemIndex, u32 price) {
  GP_GAME* g = slot(GP_CLI_COMMAND_BAZAAR_ITEMSET, __LINE__,
                    "pSend = (GP_CLI_BAZAAR_ITEMSET*)gcZoneSendQueSearch( GP_CLI_COMMAND_BAZAAR_ITEMSET , 0 , 0 )\n");
  if (!g) return 0;
  GP_CLI_BAZAAR_ITEMSET* r = GP_CLI_BAZAAR_ITEMSET::at(g);
  r->SetItemIndex(itemIndex);
  r->SetPrice(price);
  gcZoneSendQueSet(g, GP_CLI_BAZAAR_ITEMSET::kSize, 0);
  return 1;
}

char gcBazaarListReq(u32 uniqueNo, u16 actIndex) {
  GC_BAZAAR_SYS* b = block();
  // The server's records each fill one entry, so entries of the bazaar browsed before would
  // otherwise remain among the new ones.
  if (b) clearList(*b);
  GP_GAME* g = slot(GP_CLI_COMMAND_BAZAAR_LIST, __LINE__,
                    "pSend = (GP_CLI_BAZAAR_LIST*)gcZoneSendQueSearch( GP_CLI_COMMAND_BAZAAR_LIST , 0 , 0 )\n");
  if (!g) return 0;
  GP_CLI_BAZAAR_LIST* r = GP_CLI_BAZAAR_LIST::at(g);
  r->SetUniqueNo(uniqueNo);
  r->SetActIndex(actIndex);
  gcZoneSendQueSet(g, GP_CLI_BAZAAR_LIST::kSize, 0);
  // The block cannot be null here, since slot() returned a record. These are noted only after the
  // send, so a failed request leaves the earlier bazaar noted although its list is already
  // cleared.
  b->YouBazaarUniqueNo = uniqueNo;
  b->YouBazaarActIndex = actIndex;
  return 1;
}

// Leaves the browsed list alone; the stack goes down when a sell record arrives in RecvSell.
char gcBazaarBuyReq(u8 itemIndex, u32 count) {
  GP_GAME* g = slot(GP_CLI_COMMAND_BAZAAR_BUY, __LINE__,
                    "pSend = (GP_CLI_BAZAAR_BUY*)gcZoneSendQueSearch( GP_CLI_COMMAND_BAZAAR_BUY , 0 , 0 )\n");
  if (!g) return 0;
  GP_CLI_BAZAAR_BUY* r = GP_CLI_BAZAAR_BUY::at(g);
  r->SetBazaarItemIndex(itemIndex);
  r->SetBuyNum(count);
  gcZoneSendQueSet(g, GP_CLI_BAZAAR_BUY::kSize, 0);
  return 1;
}

char gcBazaarExitSet() {
  // The list is emptied even if no request can be queued. YouBazaarActIndex is kept, so a later
  // sell record may still match it and then finds an empty entry.
  if (GC_BAZAAR_SYS* b = block()) clearList(*b);
  GP_GAME* g = slot(GP_CLI_COMMAND_BAZAAR_EXIT, __LINE__,
                    "pSend = (GP_CLI_BAZAAR_EXIT*)gcZoneSendQueSearch( GP_CLI_COMMAND_BAZAAR_EXIT , 0 , 0 )\n");
  if (!g) return 0;
  gcZoneSendQueSet(g, kHeadOnly, 0);
  return 1;
}

// ---- getters --------------------------------------------------------------------------------------

GC_BAZAAR_YOULIST* pgcBazaarYouList(u8 index) {
  GC_BAZAAR_SYS* b = block();
  if (!b) {
    fail(__LINE__, "ERR_GOTO\n");
    return nullptr;
  }
  if (index >= kGcBazaarListNum) return nullptr;
  GC_BAZAAR_YOULIST& e = b->YouBazaarListTbl[index];
  // The index test alone is not enough: a cleared entry 0 has ItemIndex 0 and matches its own
  // place, so the zero tests have to reject it. The pointer returned leads into the live table,
  // whose entries later records and requests change or clear.
  if (e.Head.ItemNo == 0 || e.Head.stack == 0 || e.Head.Price == 0 || e.Head.ItemIndex != index) return nullptr;
  return &e;
}

u16 gcBazaarZoneTaxRate() {
  const GC_BAZAAR_SYS* b = block();
  // The rate of the last list record with a non-zero item count, or 0 without a zone.
  return b ? b->TaxRate : 0;
}

// ---- the tax --------------------------------------------------------------------------------------

// The product price x rate x count is held as base-100 digits (least significant first), so no
// step overflows: a partial product price x d is below 2^39, the product below 2^80 < 100^13.
u32 gpBazaarGetTax(u32 price, u32 count, u16 rate) {
  // The rate counts ten-thousandths, so 500 is 5 percent. Price 1000, count 2, rate 500: the digit
  // 5 at place 1 gives 5000, stored as n[2] = 50; doubling makes n[2] = 0 and n[3] = 1, which
  // reads from place 2 up as a tax of 100.
  if (rate == 0 || count == 0) return 0;
  constexpr int kDigits = 13;
  u32 n[kDigits] = {};
  u32 r = rate;
  // A 16-bit rate has at most three base-100 digits: 65535 splits into 35, 55 and 6.
  for (int k = 0; k < 3 && r != 0; ++k, r /= 100) {
    const u32 d = r % 100;
    if (d == 0) continue;
    u64 p = static_cast<u64>(price) * d;
    u32 carry = 0;
    // Starting at k multiplies the partial product by 100 to the power k.
    for (int i = k; i < kDigits && (p != 0 || carry != 0); ++i, p /= 100) {
      n[i] += static_cast<u32>(p % 100) + carry;
      carry = 0;
      // The sum is at most 99 + 99 + 1 = 199, so one subtraction and a carry of 1 are enough.
      if (n[i] >= 100) {
        n[i] -= 100;
        carry = 1;
      }
    }
  }
  // A count of 1 leaves the digits as they are.
  if (count >= 2) {
    u64 carry = 0;
    for (u32& digit : n) {
      const u64 v = static_cast<u64>(digit) * count + carry;
      digit = static_cast<u32>(v % 100);
      carry = v / 100;
    }
  }
  // N / 10000: the digits from 2 up; a tax past 32 bits stays at the top.
  u64 tax = 0;
  for (int i = kDigits - 1; i >= 2; --i) {
    tax = tax * 100 + n[i];
    // Tested at each step, so tax is below 2^32 before the next multiplication by 100 and cannot
    // overflow its 64 bits.
    if (tax > 0xFFFFFFFFu) return 0xFFFFFFFFu;
  }
  // The division rounds down, but a tax that comes to nothing is raised to 1: price 10, count 1,
  // rate 100 gives 1000 / 10000 = 0 and so 1.
  return tax == 0 ? 1 : static_cast<u32>(tax);
}

u32 gpBazaarGetPriceIncludingTax(u32 price, u32 count, u16 rate) {
  return price * count + gpBazaarGetTax(price, count, rate);
}

// ---- handlers -------------------------------------------------------------------------------------

namespace gcbazaar {

char RecvList(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  // The zone is tested first, so without one the record is not looked at. The handlers return 1
  // for ignored records as well.
  const GP_SERV_BAZAAR_LIST* p = pZone ? gcRecordAs<GP_SERV_BAZAAR_LIST>(pRecv, kShort) : nullptr;
  if (!p) return 1;
  const GP_SERV_BAZAAR_LIST& r = *p;
  const u8 index = r.ItemIndex();
  if (badIndex(pRecv->ID(), index)) return 1;
  GC_BAZAAR_YOULIST& e = pZone->BazaarSys.YouBazaarListTbl[index];
  e.Head.ItemNo = r.ItemNo();
  e.Head.ItemIndex = index;
  e.Head.stack = r.ItemNum();
  e.Head.LockFlg = 0;
  e.Head.Price = r.Price();
  // The length comes from the destination, so Data must not be larger than the 24 bytes of Attr.
  std::memcpy(e.Data, r.Attr(), sizeof e.Data);
  e.TaxRate = r.TaxRate();
  // A record with no items left still replaces its entry, but does not change the rate that
  // gcBazaarZoneTaxRate reports.
  if (r.ItemNum() != 0) pZone->BazaarSys.TaxRate = r.TaxRate();
  return 1;
}

// Registered like the others, though neither this record nor the shopping one changes any state.
char RecvBuy(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 1; }
char RecvShopping(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 1; }

char RecvClose(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  // The record only has to be long enough; its name is not used.
  if (!pZone || !gcRecordAs<GP_SERV_BAZAAR_CLOSE>(pRecv, kShort)) return 1;
  clearList(pZone->BazaarSys);
  return 1;
}

char RecvSell(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const GP_SERV_BAZAAR_SELL* p = pZone ? gcRecordAs<GP_SERV_BAZAAR_SELL>(pRecv, kShort) : nullptr;
  if (!p) return 1;
  const GP_SERV_BAZAAR_SELL& r = *p;
  const u8 index = r.ItemIndex();
  if (badIndex(pRecv->ID(), index)) return 1;
  GC_BAZAAR_SYS& b = pZone->BazaarSys;
  GC_BAZAAR_YOULIST& e = b.YouBazaarListTbl[index];
  // Must come before the entry is changed, because a complete sale zeroes the item number the
  // message needs. No such message is made when the bazaar's index is the zone's own ActIndex.
  if (r.BazaarActIndex() != pZone->ActIndex) putMessage(kGcBazaarMesBought, e.Head.ItemNo, r.ItemNum(), r.sName());
  // The entry belongs to the bazaar being browsed, so sales in another one must not reduce it.
  if (r.BazaarActIndex() == b.YouBazaarActIndex) {
    // More sold than the entry holds empties it, as the last of it would.
    if (r.ItemNum() >= e.Head.stack) {
      std::memset(static_cast<void*>(&e), 0, sizeof e);
    } else {
      // Reached only when fewer were sold than the entry holds, so the unsigned subtraction cannot
      // wrap: 5 less 3 leaves 2, while 5 or 7 sold would have emptied it.
      e.Head.stack -= r.ItemNum();
    }
  }
  return 1;
}

char RecvSale(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const GP_SERV_BAZAAR_SALE* p = pZone ? gcRecordAs<GP_SERV_BAZAAR_SALE>(pRecv, kShort) : nullptr;
  if (!p) return 1;
  const GP_SERV_BAZAAR_SALE& r = *p;
  // The item number comes from the record itself, so the browsed list is neither read nor changed.
  putMessage(kGcBazaarMesSold, r.ItemNo(), r.ItemNum(), r.sName());
  return 1;
}

}  // namespace gcbazaar

// The trade: its requests, the server's trade records and the getters of both offers.
#include "main/net/game_cli/gc_trade.h"

#include <cstring>

#include "main/net/game_cli/gc_record_view.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/text/strings.h"

namespace {

// Carries one direct trade between the player and another character, with its whole state in the
// zone record's ItemSys.Trade. The requests take a send queue slot, fill a byte view laid over it
// and queue it; they leave the trade state alone, which moves when the server's records reach the
// Recv handlers. Handlers write the record they are given as pZone, while requests and getters
// work on pGlobalNowZone. RecvItemTradeList stores the version of the other side's offer, and
// answer() sends it back with an accept, cancel, confirm or withdrawal. The getters show an offer
// once the server has reported or acknowledged it.
constexpr const char* kFile = "gcitem";
constexpr const char* kNoun = "trade record";  // what a short record's report calls it
constexpr int kDuplicatePage = 9, kDuplicateText = 126;  // "already offered"
constexpr u8 kDuplicateChatKind = 9;

// ---- records ------------------------------------------------------------------------------------
// Byte views over a sub-packet, its 4-byte header included.

class GP_CLI_ITEM_TRADE_REQ {
  GC_REC_VIEW(GP_CLI_ITEM_TRADE_REQ, 12)
  GC_REC_U32(UniqueNo, 4)
  GC_REC_U16(ActIndex, 8)
  GC_REC_U16(dammy2, 10)
};
class GP_CLI_ITEM_TRADE_RES {
  GC_REC_VIEW(GP_CLI_ITEM_TRADE_RES, 12)
  GC_REC_U32(Kind, 4)
  GC_REC_U16(TradeCounter, 8)
};
class GP_CLI_ITEM_TRADE_LIST {
  GC_REC_VIEW(GP_CLI_ITEM_TRADE_LIST, 12)
  GC_REC_U32(ItemNum, 4)
  GC_REC_U16(ItemNo, 8)
  GC_REC_U8(ItemIndex, 10)
  GC_REC_U8(TradeIndex, 11)
};

class GP_SERV_ITEM_TRADE_REQ {
  GC_REC_VIEW(GP_SERV_ITEM_TRADE_REQ, 12)
  GC_REC_U32(UniqueNo, 4)
  GC_REC_U16(ActIndex, 8)
};
class GP_SERV_ITEM_TRADE_RES {
  GC_REC_VIEW(GP_SERV_ITEM_TRADE_RES, 16)
  GC_REC_U32(UniqueNo, 4)
  GC_REC_U32(Kind, 8)
  GC_REC_U16(ActIndex, 12)
};
class GP_SERV_ITEM_TRADE_LIST {
  // 14 bytes of header and fixed fields, then 24 of item data: 38 in all.
  GC_REC_VIEW(GP_SERV_ITEM_TRADE_LIST, 14 + 24)
  GC_REC_U32(ItemNum, 4)
  GC_REC_U16(TradeCounter, 8)
  GC_REC_U16(ItemNo, 10)
  GC_REC_U8(ItemFreeSpaceNum, 12)
  GC_REC_U8(TradeIndex, 13)
  GC_REC_BYTES(Attr, 14, 24)
};
class GP_SERV_ITEM_TRADE_MYLIST {
  GC_REC_VIEW(GP_SERV_ITEM_TRADE_MYLIST, 12)
  GC_REC_U32(ItemNum, 4)
  GC_REC_U16(ItemNo, 8)
  GC_REC_U8(TradeIndex, 10)
  GC_REC_U8(ItemIndex, 11)
};

// The view lies directly over received bytes, so it may have neither padding nor an alignment
// need. Attr must be as long as GC_ITEM_DATA::Data because RecvItemTradeList copies sizeof Data
// bytes out of it.
static_assert(sizeof(GP_SERV_ITEM_TRADE_LIST) == 38 && alignof(GP_SERV_ITEM_TRADE_LIST) == 1);
static_assert(sizeof(GC_ITEM_DATA::Data) == GP_SERV_ITEM_TRADE_LIST::kAttrSize);

// A trade slot a record names; false (reported) past slot 9.
bool tradeSlot(unsigned index, int line) {
  if (index < static_cast<unsigned>(kGcItemTradeSlots)) return true;
  // The line is the caller's, so the report points at the handler that met the bad slot.
  ErrNoSet(kFile, static_cast<u32>(line));
  err_print("no trade slot %u\n", index);
  return false;
}

// Looked up on each call, since the current record changes with the connection; callers must test
// for null.
GC_ITEM_TRADE* trade() { return pGlobalNowZone ? &pGlobalNowZone->ItemSys.Trade : nullptr; }

// One of the four answers: its kind and the version of the other side's offer it answers.
char answer(unsigned key, u32 kind) {
  // The trade is looked up first, so without a zone connection the queue is not searched and
  // nothing is reported. `key` both finds an unsent answer and marks the new one.
  GC_ITEM_TRADE* t = trade();
  GP_GAME* g = t ? gcZoneSendQueSearch(GP_CLI_COMMAND_ITEM_TRADE_RES, key, key) : nullptr;
  if (!g) return 0;
  GP_CLI_ITEM_TRADE_RES* r = GP_CLI_ITEM_TRADE_RES::at(g);
  r->SetKind(kind);
  r->SetTradeCounter(t->YouTradeCounter);
  return gcZoneSendQueSet(g, GP_CLI_ITEM_TRADE_RES::kSize, 0);
}

}  // namespace

// ---- received records ---------------------------------------------------------------------------

char RecvItemTradeReq(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  if (!pZone || !gcRecordAs<GP_SERV_ITEM_TRADE_REQ>(pRecv, gcShortError(kFile, __LINE__, kNoun))) return 0;
  GC_ITEM_TRADE& t = pZone->ItemSys.Trade;
  // A new request drops both offers and the version left from an earlier trade. The reset has to
  // come before Mode and Trg, which it would otherwise wipe.
  t = GC_ITEM_TRADE{};
  t.Mode = GC_ITEM_TRADE_MODE_REQ;
  t.Trg = 1;
  return 1;
}

char RecvItemTradeRes(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const auto* r = gcRecordAs<GP_SERV_ITEM_TRADE_RES>(pRecv, gcShortError(kFile, __LINE__, kNoun));
  if (!pZone || !r) return 0;
  GC_ITEM_TRADE& t = pZone->ItemSys.Trade;
  const u32 kind = r->Kind();
  switch (kind) {
    case GP_ITEM_TRADE_RES_KIND_START: t.Mode = GC_ITEM_TRADE_MODE_START; break;
    case GP_ITEM_TRADE_RES_KIND_MAKE: t.Mode = GC_ITEM_TRADE_MODE_OK; break;  // both offers stay
    case GP_ITEM_TRADE_RES_KIND_CANCELL:
      t = GC_ITEM_TRADE{};
      t.Mode = GC_ITEM_TRADE_MODE_CANCELL;
      break;
    case GP_ITEM_TRADE_RES_KIND_END:
      t = GC_ITEM_TRADE{};
      t.Mode = GC_ITEM_TRADE_MODE_END;
      break;
    default:  // a withdrawn confirmation, the errors and any other kind end the trade
      t = GC_ITEM_TRADE{};
      t.Mode = GC_ITEM_TRADE_MODE_ERR;
      break;
  }
  // Set after the switch, because the branches that reset the block would clear Trg and Res. Res
  // keeps the kind as received, so a window can tell apart the kinds that share the ERR mode.
  t.Trg = 1;
  t.Res = static_cast<GP_ITEM_TRADE_RES_KIND>(kind);
  return 1;
}

char RecvItemTradeList(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const auto* r = gcRecordAs<GP_SERV_ITEM_TRADE_LIST>(pRecv, gcShortError(kFile, __LINE__, kNoun));
  // Tested before the first write, so a refused record leaves the trade as it was.
  if (!pZone || !r || !tradeSlot(r->TradeIndex(), __LINE__)) return 0;
  GC_ITEM_TRADE& t = pZone->ItemSys.Trade;
  t.ItemFreeNum = r->ItemFreeSpaceNum();
  // A record replaces one slot and leaves the others. With a quantity of 0 it empties the slot as
  // far as gcItemTradeYouListGet is concerned.
  GC_ITEM_DATA& d = t.ItemTbl[r->TradeIndex()];
  d.Head.ItemNo = r->ItemNo();
  d.Head.stack = r->ItemNum();
  // Holds the trade slot, not an inventory slot: the record does not name the other side's
  // inventory slot.
  d.Head.ItemIndex = r->TradeIndex();
  std::memcpy(d.Data, r->Attr(), sizeof d.Data);
  t.YouTradeCounter = r->TradeCounter();
  t.Mode = GC_ITEM_TRADE_MODE_LIST;
  t.Trg = 1;
  return 1;
}

char RecvItemTradeMyList(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const auto* r = gcRecordAs<GP_SERV_ITEM_TRADE_MYLIST>(pRecv, gcShortError(kFile, __LINE__, kNoun));
  if (!pZone || !r || !tradeSlot(r->TradeIndex(), __LINE__)) return 0;
  // The acknowledged inventory slot is read back by gcItemTradeMyListGet: one past the
  // inventory has no record to read.
  if (r->ItemIndex() >= kGcItemSlots) {
    ErrNoSet(kFile, __LINE__);
    err_print("no inventory slot %u\n", static_cast<unsigned>(r->ItemIndex()));
    return 0;
  }
  // Keeps a reference to the inventory slot rather than the item's data, which
  // gcItemTradeMyListGet looks up later. Mode and Trg stay untouched, so an acknowledgement does
  // not show as a change.
  GC_ITEM_TRADE_MYLIST& m = pZone->ItemSys.Trade.MyList[r->TradeIndex()];
  m.ItemIndex = r->ItemIndex();
  m.ItemNum = r->ItemNum();
  m.ItemNo = r->ItemNo();
  return 1;
}

// ---- requests -----------------------------------------------------------------------------------

char gcItemTradeReqSet(u32 UniqueNo, u16 ActIndex) {
  // Key 0 puts the request under the command's wait time in gcZoneSendQueSearch: asking again too
  // soon gives no slot and 0.
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_ITEM_TRADE_REQ, 0, 0);
  if (!g) return 0;
  GP_CLI_ITEM_TRADE_REQ* r = GP_CLI_ITEM_TRADE_REQ::at(g);
  r->SetUniqueNo(UniqueNo);
  r->SetActIndex(ActIndex);
  return gcZoneSendQueSet(g, GP_CLI_ITEM_TRADE_REQ::kSize, 0);
}

// Different keys for the three that may repeat: an unsent one of the same kind is replaced,
// different kinds queue separately.
char gcItemTradeStartSet() { return answer(0, GP_ITEM_TRADE_RES_KIND_START); }
// Keys other than 0 skip the wait time, so a cancel can be queued right after an accept, which
// uses key 0 and is held to it.
char gcItemTradeCancellSet() { return answer(1, GP_ITEM_TRADE_RES_KIND_CANCELL); }
char gcItemTradeMakeSet() { return answer(3, GP_ITEM_TRADE_RES_KIND_MAKE); }
char gcItemTradeMakeCancellSet() { return answer(2, GP_ITEM_TRADE_RES_KIND_MAKECANCELL); }

char gcItemTradeMyListSet(u8 ItemIndex, u32 ItemNum, u8 TradeIndex) {
  GC_ITEM_SYS* s = pGlobalNowZone ? &pGlobalNowZone->ItemSys : nullptr;
  if (!s) return 0;
  if (ItemIndex >= kGcItemSlots || TradeIndex >= kGcItemTradeSlots) {
    ErrNoSet(kFile, __LINE__);
    err_print("no inventory slot %u or trade slot %u\n", static_cast<unsigned>(ItemIndex),
              static_cast<unsigned>(TradeIndex));
    return 0;
  }
  // An item may lie in one item trade slot only; money may be offered anywhere.
  if (ItemIndex != 0) {
    // MyList holds what the server acknowledged. The slot being set is skipped, so an item can be
    // offered again in its own slot with another quantity: with inventory slot 12 acknowledged in
    // trade slot 3, offering it in 3 goes on and in 5 is refused.
    for (int i = 1; i < kGcItemTradeSlots; ++i) {
      if (i == TradeIndex || s->Trade.MyList[i].ItemIndex != ItemIndex) continue;
      if (const char* text = VmStrGet(kDuplicatePage, kDuplicateText)) ntSysChatPrint(kDuplicateChatKind, "%s", text);
      else wng_print("gcitem: slot %u is offered in trade slot %d already\n", static_cast<unsigned>(ItemIndex), i);
      return 0;
    }
  }
  // Searched after the checks, because a search that succeeds takes a queue slot and starts the
  // command's wait time.
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_ITEM_TRADE_LIST, 0, 0);
  if (!g) return 0;
  GP_CLI_ITEM_TRADE_LIST* r = GP_CLI_ITEM_TRADE_LIST::at(g);
  r->SetItemNum(ItemNum);
  const GC_ITEM_DATA* d = gcItemIndex(0, ItemIndex);  // money reads as 0xFFFF, an empty slot as none
  r->SetItemNo(d ? d->Head.ItemNo : 0);
  r->SetItemIndex(ItemIndex);
  r->SetTradeIndex(TradeIndex);
  return gcZoneSendQueSet(g, GP_CLI_ITEM_TRADE_LIST::kSize, 0);
}

// ---- getters ------------------------------------------------------------------------------------

char gcItemTradeYouListGet(GC_ITEM_DATA** ppItem, int TradeIndex) {
  GC_ITEM_TRADE* t = trade();
  if (!t || TradeIndex < 0 || TradeIndex >= kGcItemTradeSlots) return 0;
  GC_ITEM_DATA& d = t->ItemTbl[TradeIndex];
  if (d.Head.stack == 0) return 0;
  // Points into the live trade state, so a later list record or a reset changes what the caller
  // sees.
  if (ppItem) *ppItem = &d;
  return 1;
}

char gcItemTradeMyListGet(GC_ITEM_DATA** ppItem, int TradeIndex) {
  // One buffer serves all trade slots: a caller that needs two offers at once must copy the first
  // before asking for the second.
  static GC_ITEM_DATA copy;
  GC_ITEM_SYS* s = pGlobalNowZone ? &pGlobalNowZone->ItemSys : nullptr;
  if (!s || TradeIndex < 0 || TradeIndex >= kGcItemTradeSlots) return 0;
  const GC_ITEM_TRADE_MYLIST& m = s->Trade.MyList[TradeIndex];
  // Item number 0 means that no offer is acknowledged in this trade slot.
  if (m.ItemNo == 0 || m.ItemIndex >= kGcItemSlots) return 0;
  const GC_ITEM_DATA& slot = s->ItemTbl[0][m.ItemIndex];
  // What was offered must still be there: the same item, at least as many.
  if (slot.Head.ItemNo != m.ItemNo || slot.Head.stack < m.ItemNum) return 0;
  copy = slot;
  // The copy lets the quantity differ from the inventory's: 5 offered out of a stack of 12 reads
  // as 5, and the inventory keeps 12. Should the stack fall to 4, the test above gives 0.
  copy.Head.stack = m.ItemNum;
  if (ppItem) *ppItem = &copy;
  return 1;
}

char gcItemTradeClear() {
  GC_ITEM_TRADE* t = trade();
  if (!t) return 0;
  *t = GC_ITEM_TRADE{};
  return 1;
}

/*
 * Builds the auction requests, applies the replies to the zone's AucSys block and logs both. A
 * request checks its arguments, drops the change bit of the slot it names, takes a zeroed queue
 * record, fills the fields of its sub-command and commits it. Replies pass through one of two
 * shared helpers that check the record's size before a field is read. The requests find the block
 * through pGlobalNowZone, while the reply handlers work on the zone they are handed.
 */
#include "main/net/game_cli/gc_auction.h"

#include <cstring>
#include <iterator>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_record_view.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"

namespace {

constexpr const char* kSource = "gcauction";
constexpr const char* kShortText = "pRecv->Size() < sizeof(GP_SERV_AUC)\n";  // a reply too short

// GP_CLI_AUC (command 78) and GP_SERV_AUC (76), 60 bytes each: Param at 8 is a 12-byte union
// whose view depends on the sub-command, Parcel at 20 one slot (all zero in requests).
class GP_AUC {
  GC_REC_VIEW(GP_AUC, 60)
  GC_REC_U8(Command, 4)
  GC_REC_S8(AucWorkIndex, 5)
  GC_REC_S8(Result, 6)
  GC_REC_S8(ResultStatus, 7)
  // LotIn: LimitPrice, ItemWorkIndex, ItemStacks. Bid: BidPrice, ItemNo, ItemStacks.
  // AskCommit: Commission, ItemWorkIndex, ItemNo, ItemStacks.
  GC_REC_U32(ParamWord0, 8)
  GC_REC_U16(ParamHalf4, 12)
  GC_REC_U16(ParamHalf6, 14)
  GC_REC_U32(ParamWord8, 16)
  // Trans: Signature, TotalSize, Offset, Size, FragmentNo, TotalFragments.
  GC_REC_U16(TransSignature, 8)
  GC_REC_U16(TransTotalSize, 10)
  GC_REC_U16(TransFragmentNo, 16)
  GC_REC_U16(TransTotalFragments, 18)
  GC_REC_BYTES(Parcel, 20, 40)
};
// Packets are read and written in place through this view, so its size has to equal the record's
// exactly, without padding.
static_assert(sizeof(GP_AUC) == 60);

// A slot as it travels (the Parcel): Stat, ItemIndex at 2, Name (16) at 4, ItemNo at 20,
// ItemQuantity, ItemCategory, then Price, MarketNo, LotNo and TimeStamp from 24.
class GP_AUC_PARCEL {
  GC_REC_VIEW(GP_AUC_PARCEL, 40)
  GC_REC_U8(Stat, 0)
  GC_REC_U8(ItemIndex, 2)
  GC_REC_BYTES(Name, 4, 16)
  GC_REC_U16(ItemNo, 20)
  GC_REC_U8(ItemQuantity, 22)
  GC_REC_U8(ItemCategory, 23)
  GC_REC_U32(Price, 24)
  GC_REC_U32(MarketNo, 28)
  GC_REC_U32(LotNo, 32)
  GC_REC_U32(TimeStamp, 36)
};
// The parcel view is laid straight over the Parcel bytes, so a larger view would run past the end
// of the packet.
static_assert(sizeof(GP_AUC_PARCEL) == GP_AUC::kParcelSize);

// Guards both the index into AucBoxCli and the shift by slot. The value -1, which SendAuction_work
// takes for all slots, does not pass here.
bool slotOk(int slot) { return slot >= 0 && slot < kGcAucBoxNum; }

// Null without a current zone; the users of the block then do nothing or refuse the request.
GC_AUC_SYS* block() { return pGlobalNowZone ? &pGlobalNowZone->AucSys : nullptr; }

// A request slot of command 78, bytes 5 to 59 zeroed and the sub-command set; null (logged
// with `noSlot`) when the queue has none.
GP_AUC* request(u8 command, const char* noSlot) {
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_AUC, 1, 0);
  if (!g) {
    wng_print("%s", noSlot);
    return nullptr;
  }
  GP_AUC* r = GP_AUC::at(g);
  // Bytes 0 to 3 are the sub-packet header and byte 4 is set next. The other 55 are zeroed so that
  // fields a sub-command does not use, the parcel among them, travel as zero.
  std::memset(r->bytes() + 5, 0, GP_AUC::kSize - 5);
  r->SetCommand(command);
  return r;
}

// Commits a filled request and logs it.
signed char commit(GP_AUC* r) {
  gcZoneSendQueSet(reinterpret_cast<GP_GAME*>(r), GP_AUC::kSize, 0);
  // The log reads the record after it was handed over, so gcZoneSendQueSet must leave these bytes
  // in place.
  dump_AUC_packet('S', r->bytes());
  return 1;
}

// A slot request clears the change bit of its slot, of every slot for -1.
void clearDirty(int slot) {
  GC_AUC_SYS* a = block();
  if (!a) return;
  // The mask 0xFF stands for the eight slots and has to grow with kGcAucBoxNum.
  if (slot == -1) a->DirtyBit &= ~0xFFu;
  else if (slotOk(slot)) a->DirtyBit &= ~(1u << slot);
}

// The request of a sub-command naming only a slot.
signed char slotRequest(u8 command, int slot, const char* noSlot) {
  // This comes before the queue search, so the bit is down even when 0 is returned for want of a
  // queue slot.
  clearDirty(slot);
  GP_AUC* r = request(command, noSlot);
  if (!r) return 0;
  r->SetAucWorkIndex(static_cast<s8>(slot));
  return commit(r);
}

// What the seven slot handlers share.
char slotReply(const char* entry, GC_ZONE* z, GP_GAME* g) {
  // The entry text is used as the format and must hold exactly two %p.
  wng_print(entry, static_cast<void*>(z), static_cast<void*>(g));
  const GP_AUC* p = gcRecordAs<GP_AUC>(g, gcShortErrorText(kSource, __LINE__, kShortText));
  if (!p) return 1;
  const GP_AUC& r = *p;
  dump_AUC_packet('R', r.bytes());
  if (!z) return 1;
  GC_AUC_SYS& a = z->AucSys;
  const int slot = r.AucWorkIndex();
  // A reply naming slot -1 or 8 changes no box, yet its command and result are still recorded
  // below.
  if (slotOk(slot)) {
    updateAucBoxWork(&a, slot, r.Parcel());
    // Has to follow the copy, because the count is taken from the Stat values just stored.
    updateAucBoxUseCount(&a);
  }
  a.LastCommand = r.Command();
  a.LastResult = r.Result();
  return 1;
}

// The start of a received reply: the entry line, the size check, the packet.
const GP_AUC* received(const char* entry, GC_ZONE* z, GP_GAME* g) {
  // Null means a short record. The zone is only printed here, so callers that store something must
  // test it themselves.
  wng_print(entry, static_cast<void*>(z), static_cast<void*>(g));
  const GP_AUC* r = gcRecordAs<GP_AUC>(g, gcShortErrorText(kSource, __LINE__, kShortText));
  if (r) dump_AUC_packet('R', r->bytes());
  return r;
}

// Indexed by sub-command. The entries in parentheses hold the places of codes 6 to 9, so that
// WORK_CHECK stays at index 10.
constexpr const char* kComs[] = {"NONE", "BARE_TRANSFER", "MOPEN",     "MCLOSE",     "ASK_COMMIT",
                                 "INFO", "(6)",           "(7)",       "(8)",        "(9)",
                                 "WORK_CHECK", "LOT_IN",  "LOT_CANCEL", "LOT_CHECK", "BID",
                                 "GET",  "CLEAR",         "SUMMARY",   "HISTORY"};
// Indexed by slot state, 0 to 22, so the order must match auc_stat entry for entry.
constexpr const char* kStats[] = {
    "NONE",          "LOT_SET",      "LOTIN_GOING",   "LOTIN_DONE",    "CANCEL_GOING",  "CANCEL_DONE",
    "BID_SET",       "BID_GOING",    "BID_SUCCESS",   "BID_FAIL",      "SOLDOUT",       "SENDBACK",
    "SOLD_POST",     "BACK_POST",    "SENDBACK_PEND", "SOLDOUT_PEND",  "LOTIN_CHK",     "BACK_PEND_CHK",
    "SOLD_PEND_CHK", "BACK_POST_CHK", "SOLD_POST_CHK", "SOLD_POST_CHKED", "BACK_POST_CHKED"};
struct Name {
  int code;
  const char* name;
};
// The codes are signed and have gaps, so they are stored as pairs and searched instead of indexed.
constexpr Name kResults[] = {
    {2, "INTERIM"}, {1, "SUCCESS"}, {0, "FAIL"}, {-1, "ERR_ON_AUCTION"}, {-2, "ERR_IN_ITEMSYS"},
    {-3, "ERR_BAD_SLOT_NO"}, {-4, "AUC_ERR_NOT_HAVE_GIL"}, {-5, "ERR_SLOT_NOT_SUITE"}, {-6, "ERR_ILLIGAL_ITEM_NO"},
    {-7, "ERR_WRONG_PLACE"}, {-8, "ERR_REFUSED_TOO_MANY"}, {-9, "ERR_REFUSED_THISTIME"}, {-10, "ERR_LIMIT"},
    {-13, "ERR_LAST_SLOT"}, {-14, "ERR_ITEMWORK_LOCKED"}, {-15, "ERR_NOT_ENOUGH_STACK"}, {-16, "ERR_NOT_FOR_POST"},
    {-17, "ERR_NOT_FOR_AUCTION"}, {-18, "ERR_NO_ITEM_IN_WORK"}, {-27, "ERR_PROB_INVENTRY_FULL"},
    {-28, "ERR_YOU_ALREADY_HAVE_LORE"}, {-38, "ERR_ALREADY_GONE"}, {-59, "ERR_CAN_NOT_BUY"},
};

// The three parcel lines of a slot or a packet's parcel.
void dumpParcel(const unsigned char* parcel) {
  const GP_AUC_PARCEL& p = *GP_AUC_PARCEL::at(parcel);
  // The 16 name bytes need not contain a zero; the seventeenth byte of this buffer ends the text
  // in that case.
  char name[17] = {};
  std::memcpy(name, p.Name(), GP_AUC_PARCEL::kNameSize);
  wng_print(" %s (%s)\n", getAUCstatStr(p.Stat()), name);
  wng_print(" i#%d q:%d c:%d p:%d m:%d L#%d\n", p.ItemNo(), p.ItemQuantity(), p.ItemCategory(),
            static_cast<int>(p.Price()), static_cast<int>(p.MarketNo()), static_cast<int>(p.LotNo()));
  wng_print(" TS:%d\n", static_cast<int>(p.TimeStamp()));
}

// A slot of the copy in its wire bytes.
void toWire(const GP_AUC_BOX& b, unsigned char* wire) {
  // Also covers bytes 1 and 3, which belong to no field and are not set below.
  std::memset(wire, 0, GP_AUC_PARCEL::kSize);
  GP_AUC_PARCEL& p = *GP_AUC_PARCEL::at(wire);
  p.SetStat(b.Stat);
  p.SetItemIndex(b.ItemIndex);
  std::memcpy(p.Name(), b.Name, sizeof b.Name);
  p.SetItemNo(b.ItemNo);
  p.SetItemQuantity(b.ItemQuantity);
  p.SetItemCategory(b.ItemCategory);
  p.SetPrice(b.Price);
  p.SetMarketNo(b.MarketNo);
  p.SetLotNo(b.LotNo);
  p.SetTimeStamp(b.TimeStamp);
}

}  // namespace

// ---- requests ------------------------------------------------------------------------------------

signed char SendAuction_Transfer(const void* data, int size) {
  GP_AUC* r = request(auc_com::BARE_TRANSFER, "");
  if (!r) {
    wng_print("SendAuction_Transfer( %p, %d )\n", data, size);
    return 0;
  }
  // Total size, offset and size stay zero from request(), so the packet presents itself as
  // fragment 1 of 1 without data.
  r->SetTransSignature(0x4254);
  r->SetTransFragmentNo(1);
  r->SetTransTotalFragments(1);
  return commit(r);
}

signed char SendAuction_MenuControl(int com) {
  // Only the low byte of com travels, and no slot is named, so the change bits stay as they are.
  GP_AUC* r = request(static_cast<u8>(com), "");
  if (!r) {
    wng_print("SendAuction_MenuControl( %d )\n", com);
    return 0;
  }
  return commit(r);
}

signed char SendAuction_AskCommit(int commission, int iwork, int itemno, int stacks) {
  // The item number must fit its 16-bit field: 65535 passes and 65536 is refused. A refusal here
  // leaves the terms of the earlier answer standing.
  if (commission < 0 || iwork < 0 || itemno < 0 || itemno > 65535) return 0;
  GC_AUC_SYS* a = block();
  if (!a) return 0;
  // The terms of an earlier answer are gone as soon as new ones are asked for.
  a->MarketNo = a->Commission = a->ItemIndex = a->ItemNo = a->ItemStacks = 0;
  // When the queue is full the function returns 0 with the terms already zeroed, so zero terms
  // alone do not show that an answer is on its way.
  GP_AUC* r = request(auc_com::ASK_COMMIT, "");
  if (!r) {
    wng_print("SendAuction_AskCommit( %d, %d, %d, %d )\n", commission, iwork, itemno, stacks);
    return 0;
  }
  r->SetParamWord0(static_cast<u32>(commission));
  r->SetParamHalf4(static_cast<u16>(iwork));
  r->SetParamHalf6(static_cast<u16>(itemno));
  r->SetParamWord8(static_cast<u32>(stacks));
  return commit(r);
}

signed char SendAuction_Info() {
  // Names no slot, so AucWorkIndex stays 0 and no change bit is cleared.
  GP_AUC* r = request(auc_com::INFO, "");
  if (!r) {
    wng_print("SendAuction_Info()\n");
    return 0;
  }
  return commit(r);
}

signed char SendAuction_work(int slot) {
  wng_print("SendAuc_work( %d )\n", slot);
  // The only request that lets -1 through; clearDirty then drops all eight change bits and the
  // index travels as -1.
  if (slot < -1 || slot >= kGcAucBoxNum) return 0;
  return slotRequest(auc_com::WORK_CHECK, slot, "SendAuc_work(), NULL = gcZoneSendQueSearch()\n");
}

signed char SendAuction_LotIn(int slot, int iwork, int price, int stacks) {
  wng_print("SendAuction_LotIn( %d, ix%d, %dG, @%d )\n", slot, iwork, price, stacks);
  // Both ends are allowed for the item work index, 0 and 80.
  if (!slotOk(slot) || iwork < 0 || iwork > kGcAucItemWorkMax) return 0;
  if (price < 1 || price > kGcAucPriceMax || stacks < 0) return 0;
  // Comes after the checks, so a refused call leaves the slot's change bit alone.
  clearDirty(slot);
  GP_AUC* r = request(auc_com::LOT_IN, "SendAuction_LotIn(), NULL = gcZoneSendQueSearch()\n");
  if (!r) return 0;
  r->SetAucWorkIndex(static_cast<s8>(slot));
  r->SetParamWord0(static_cast<u32>(price));
  r->SetParamHalf4(static_cast<u16>(iwork));
  r->SetParamWord8(static_cast<u32>(stacks));
  return commit(r);
}

signed char SendAuction_LotCancel(int slot) {
  wng_print("SendAuction_LotCancel( %d )\n", slot);
  // The check must stand before slotRequest, which would take -1 as every slot and clear all eight
  // bits. The lot check, get and clear requests rely on the same order.
  if (!slotOk(slot)) return 0;
  return slotRequest(auc_com::LOT_CANCEL, slot, "SendAuction_LotCancel(), NULL = gcZoneSendQueSearch()\n");
}

signed char SendAuction_LotCheck(int slot) {
  wng_print("SendAuction_LotCheck( %d )\n", slot);
  if (!slotOk(slot)) return 0;
  return slotRequest(auc_com::LOT_CHECK, slot, "SendAuction_LotCheck(), NULL = gcZoneSendQueSearch()\n");
}

signed char SendAuction_Bid(int slot, int itemno, int price, int stacks) {
  wng_print("SendAuction_Bid( %d, #%d, %dG, @%d)\n", slot, itemno, price, stacks);
  // Item number 0 is refused, unlike in the ask-commit request.
  if (!slotOk(slot) || itemno < 1 || itemno > 65535) return 0;
  // Prices 1 to 999999999 and stacks 0 to 99 pass. The lot-in request has no upper bound for its
  // stacks.
  if (price < 1 || price > kGcAucPriceMax || stacks < 0 || stacks > kGcAucBidStacksMax) return 0;
  clearDirty(slot);
  GP_AUC* r = request(auc_com::BID, "SendAuction_Bid(), NULL = gcZoneSendQueSearch()\n");
  if (!r) return 0;
  r->SetAucWorkIndex(static_cast<s8>(slot));
  r->SetParamWord0(static_cast<u32>(price));
  // In a bid the half at 12 holds the item number, where a lot-in puts the item work index.
  r->SetParamHalf4(static_cast<u16>(itemno));
  r->SetParamWord8(static_cast<u32>(stacks));
  return commit(r);
}

signed char SendAuction_Get(int slot) {
  wng_print("SendAuction_Get( %d )\n", slot);
  if (!slotOk(slot)) return 0;
  return slotRequest(auc_com::GET, slot, "SendAuction_Get(), NULL = gcZoneSendQueSearch()\n");
}

signed char SendAuction_Clear(int slot) {
  wng_print("SendAuction_Clear( %d )\n", slot);
  if (!slotOk(slot)) return 0;
  return slotRequest(auc_com::CLEAR, slot, "SendAuction_Clear(), NULL = gcZoneSendQueSearch()\n");
}

// ---- replies ---------------------------------------------------------------------------------------

char RecvAuction_MenuControl(GC_ZONE* pZone, GP_GAME* pRecv) {
  // The result is ignored because the reply is only logged; LastCommand and LastResult keep the
  // values of an earlier reply.
  received("RecvAuc_MenuControl(%p, %p)\n", pZone, pRecv);
  return 1;
}

char RecvAuction_AskCommit(GC_ZONE* pZone, GP_GAME* pRecv) {
  const GP_AUC* r = received("RecvAuc_AskCommit(%p, %p)\n", pZone, pRecv);
  if (!r || !pZone) return 1;
  GC_AUC_SYS& a = pZone->AucSys;
  // Any result other than 1 (SUCCESS) leaves the terms as they are, normally zero since the
  // request.
  if (r->Result() == 1) {
    a.MarketNo = r->ResultStatus();  // the ask-commit reply carries the market there
    a.Commission = static_cast<s32>(r->ParamWord0());
    a.ItemIndex = r->ParamHalf4();
    a.ItemNo = r->ParamHalf6();
    a.ItemStacks = static_cast<s32>(r->ParamWord8());
    wng_print("MarketNo : %d\n", static_cast<int>(a.MarketNo));
    wng_print("Commission : %d\n", static_cast<int>(a.Commission));
    wng_print("ItemIndex : %d\n", static_cast<int>(a.ItemIndex));
    wng_print("ItemNo : %d\n", static_cast<int>(a.ItemNo));
    wng_print("ItemStacks : %d\n", static_cast<int>(a.ItemStacks));
  }
  // Recorded for failures too, so that a reader of the block can tell a refusal from an answer not
  // yet received.
  a.LastCommand = r->Command();
  a.LastResult = r->Result();
  return 1;
}

char RecvAuction_Info(GC_ZONE* pZone, GP_GAME* pRecv) {
  const GP_AUC* r = received("RecvAuc_Info(%p, %p)\n", pZone, pRecv);
  if (!r || !pZone) return 1;
  // Nothing but the outcome is kept from an info reply; its other fields appear in the log only.
  pZone->AucSys.LastCommand = r->Command();
  pZone->AucSys.LastResult = r->Result();
  return 1;
}

// The seven slot handlers differ just in the entry line they log.
char RecvAuction_work(GC_ZONE* pZone, GP_GAME* pRecv) { return slotReply("RecvAuc_work(%p, %p)\n", pZone, pRecv); }
char RecvAuction_LotIn(GC_ZONE* pZone, GP_GAME* pRecv) { return slotReply("RecvAuc_LotIn(%p, %p)\n", pZone, pRecv); }
char RecvAuction_LotCancel(GC_ZONE* pZone, GP_GAME* pRecv) {
  return slotReply("RecvAuc_LotCancel(%p, %p)\n", pZone, pRecv);
}
char RecvAuction_LotCheck(GC_ZONE* pZone, GP_GAME* pRecv) {
  return slotReply("RecvAuc_LotCheck(%p, %p)\n", pZone, pRecv);
}
char RecvAuction_Bid(GC_ZONE* pZone, GP_GAME* pRecv) { return slotReply("RecvAuc_Bid(%p, %p)\n", pZone, pRecv); }
char RecvAuction_Get(GC_ZONE* pZone, GP_GAME* pRecv) { return slotReply("RecvAuc_Get(%p, %p)\n", pZone, pRecv); }
char RecvAuction_Clear(GC_ZONE* pZone, GP_GAME* pRecv) { return slotReply("RecvAuc_Clear(%p, %p)\n", pZone, pRecv); }

// ---- the copy ---------------------------------------------------------------------------------------

void updateAucBoxWork(GC_AUC_SYS* sys, int slot, const unsigned char* parcel) {
  if (!sys || !parcel || !slotOk(slot)) return;
  const GP_AUC_PARCEL& p = *GP_AUC_PARCEL::at(parcel);
  GP_AUC_BOX& b = sys->AucBoxCli[slot];
  b.Stat = p.Stat();
  std::memcpy(b.Name, p.Name(), sizeof b.Name);
  b.Name[sizeof b.Name - 1] = 0;  // a character name has at most 15 characters
  b.ItemNo = p.ItemNo();
  b.ItemQuantity = p.ItemQuantity();
  b.ItemCategory = p.ItemCategory();
  b.Price = p.Price();
  b.MarketNo = p.MarketNo();
  b.LotNo = p.LotNo();
  b.TimeStamp = p.TimeStamp();
  // Set for each accepted copy, even if the parcel equals what the slot held before. Slot 5 sets
  // the bit of value 32.
  sys->DirtyBit |= 1u << slot;
}

void updateAucBoxUseCount(GC_AUC_SYS* sys) {
  if (!sys) return;
  // Counted afresh each time, so repeated replies for one slot cannot make the count drift.
  int n = 0;
  for (const GP_AUC_BOX& b : sys->AucBoxCli) n += b.Stat != auc_stat::NONE ? 1 : 0;
  sys->UseCount = n;
}

void dump_AUC_packet(char dir, const unsigned char* packet) {
  if (!packet) return;
  const GP_AUC& r = *GP_AUC::at(packet);
  wng_print("%c/auc %s[%d] %s(%d)\n", dir, getAUCcomStr(r.Command()), r.AucWorkIndex(), getAUCresStr(r.Result()),
            r.ResultStatus());
  // Only this sub-command uses the transfer view of the union; for the others these bytes have a
  // different meaning.
  if (r.Command() == auc_com::BARE_TRANSFER) {
    // The transfer's Offset and Size are the halves at 12 and 14.
    wng_print(" sig:%04x total:%d off:%d size:%d frag:%d/%d\n", r.TransSignature(), r.TransTotalSize(),
              r.ParamHalf4(), r.ParamHalf6(), r.TransFragmentNo(), r.TransTotalFragments());
  }
  // Requests carry an all-zero parcel, so their log shows state NONE, an empty name and zeros.
  dumpParcel(r.Parcel());
}

void dumpAucBoxWork(int first, int last) {
  const GC_AUC_SYS* a = block();
  if (!a) return;
  // After both bounds are applied, a range such as 9 to 12 becomes 9 to 7 and prints nothing.
  if (first < 0) first = 0;
  if (last >= kGcAucBoxNum) last = kGcAucBoxNum - 1;
  for (int i = first; i <= last; ++i) {
    wng_print("AucBox[%d]\n", i);
    unsigned char wire[40];
    // The slot is turned back into packet form so that one printing routine serves both slots and
    // packets.
    toWire(a->AucBoxCli[i], wire);
    dumpParcel(wire);
  }
}

const char* getAUCcomStr(int command) {
  return command >= 0 && command < static_cast<int>(std::size(kComs)) ? kComs[command] : "(?)";
}

const char* getAUCstatStr(int stat) {
  return stat >= 0 && stat < static_cast<int>(std::size(kStats)) ? kStats[stat] : "???";
}

const char* getAUCresStr(int result) {
  for (const Name& n : kResults)
    if (n.code == result) return n.name;
  return result < 0 ? "ERRORs" : "???";
}

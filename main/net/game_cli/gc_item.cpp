// The item module: containers from the server's item records, the getters the windows read
// them through, and the item requests.
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_record_view.h"
#include "main/net/game_cli/gc_trade.h"
#include "main/net/game_cli/gc_trophy.h"

#include <cstring>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"

namespace {

// The tag passed with a line number to every ErrNoSet and gcShortError call in this module.
constexpr const char* kFile = "gcitem";

// Takes the line from the caller, so the recorded error points at the request that failed and not
// at this helper.
void fail(int line) {
  ErrNoSet(kFile, static_cast<u32>(line));
  err_print("ERR_GOTO\n");
}

// ---- records ------------------------------------------------------------------------------------
// Byte views over a sub-packet, its 4-byte header included.

// Requests.
class GP_CLI_ITEM_USE {
  GC_REC_VIEW(GP_CLI_ITEM_USE, 16)
  GC_REC_U32(UniqueNo, 4)
  GC_REC_U32(ItemNum, 8)
  GC_REC_U16(ActIndex, 12)
  GC_REC_U8(PropertyItemIndex, 14)
  GC_REC_U8(dammy2, 15)
};
class GP_CLI_ITEM_DUMP {
  GC_REC_VIEW(GP_CLI_ITEM_DUMP, 12)
  GC_REC_U32(ItemNum, 4)
  GC_REC_U8(Category, 8)
  GC_REC_U8(ItemIndex, 9)
};
class GP_CLI_ITEM_MOVE {
  // Both categories come first, then both slot numbers, so the byte order differs from the
  // argument order of gcItemMovSet, which takes category and slot in pairs.
  GC_REC_VIEW(GP_CLI_ITEM_MOVE, 12)
  GC_REC_U32(ItemNum, 4)
  GC_REC_U8(Category1, 8)
  GC_REC_U8(Category2, 9)
  GC_REC_U8(ItemIndex1, 10)
  GC_REC_U8(ItemIndex2, 11)
};
class GP_CLI_ITEM_ATTR {
  GC_REC_VIEW(GP_CLI_ITEM_ATTR, 6)
  GC_REC_U8(Category, 4)
  GC_REC_U8(ItemIndex, 5)
};
class GP_CLI_ITEM_LIST {
  // The request is the 4-byte header alone; it names no container.
  GC_REC_VIEW(GP_CLI_ITEM_LIST, 4)
};
class GP_CLI_ITEM_STACK {
  // Category takes four bytes here, while the dump, move and attribute requests use a single byte
  // for it.
  GC_REC_VIEW(GP_CLI_ITEM_STACK, 8)
  GC_REC_U32(Category, 4)
};
class GP_CLI_ITEM_MAKE {
  GC_REC_VIEW(GP_CLI_ITEM_MAKE, 12)
  GC_REC_U32(ItemNum, 4)
  GC_REC_U16(ItemNo, 8)
};

// Records of the server.
class GP_SERV_ITEM_MAX {
  GC_REC_VIEW(GP_SERV_ITEM_MAX, 8)
  GC_REC_U8(ItemNum0, 4)
  GC_REC_U8(ItemNum1, 5)
  GC_REC_U8(ItemNum2, 6)
};
class GP_SERV_ITEM_NUM {
  GC_REC_VIEW(GP_SERV_ITEM_NUM, 12)
  GC_REC_U32(ItemNum, 4)
  GC_REC_U8(Category, 8)
  GC_REC_U8(ItemIndex, 9)
  GC_REC_U8(LockFlg, 10)
};
class GP_SERV_ITEM_LIST {
  GC_REC_VIEW(GP_SERV_ITEM_LIST, 16)
  GC_REC_U32(ItemNum, 4)
  GC_REC_U16(ItemNo, 8)
  GC_REC_U8(Category, 10)
  GC_REC_U8(ItemIndex, 11)
  GC_REC_U8(LockFlg, 12)
};
// Declared as 20 bytes; the attribute bytes run to byte 41.
class GP_SERV_ITEM_ATTR {
  // The size is the attribute offset plus its length: 17 + 24 = 41 bytes.
  GC_REC_VIEW(GP_SERV_ITEM_ATTR, 41)
  GC_REC_U32(ItemNum, 4)
  GC_REC_U32(Price, 8)
  GC_REC_U16(ItemNo, 12)
  GC_REC_U8(Category, 14)
  GC_REC_U8(ItemIndex, 15)
  GC_REC_U8(LockFlg, 16)
  GC_REC_BYTES(Attr, 17, 24)
};
class GP_SERV_ITEM_SAME {
  GC_REC_VIEW(GP_SERV_ITEM_SAME, 6)
  GC_REC_U8(State, 4)
};


// An alignment of 1 lets the view lie over received bytes at any offset, and the size check proves
// that the accessors add no storage of their own.
static_assert(sizeof(GP_SERV_ITEM_ATTR) == 41 && alignof(GP_SERV_ITEM_ATTR) == 1);
// RecvItemAttr copies sizeof Data bytes out of the record, so the two lengths must stay equal or
// the copy would run past the record's attributes or leave some behind.
static_assert(sizeof(GC_ITEM_DATA::Data) == GP_SERV_ITEM_ATTR::kAttrSize);

// The slot a record names; null (reported) for a container above 2 or a slot above 80.
GC_ITEM_DATA* namedSlot(GC_ZONE* z, unsigned category, unsigned index, int line) {
  // Both values come straight from the record, and this is the one check before they index
  // ItemTbl. They are unsigned, so an upper bound is enough. The zone is not checked here: the
  // handlers test pZone before they call.
  if (category >= kGcItemContainers || index >= kGcItemSlots) {
    ErrNoSet(kFile, static_cast<u32>(line));
    err_print("no slot %u of container %u\n", index, category);
    return nullptr;
  }
  return &z->ItemSys.ItemTbl[category][index];
}

// The getters and requests work on the current zone through this pointer and must handle null. The
// receive handlers use the zone they are given instead.
GC_ITEM_SYS* block() { return pGlobalNowZone ? &pGlobalNowZone->ItemSys : nullptr; }

// The number of slots a free-slot search may look at: the reported capacity, never more than
// the table holds.
int capacity(const GC_ITEM_SYS& s, int container) {
  // The container is not checked here, so callers must have ranged it already. The count includes
  // slot 0: a capacity of 31 means slots 0 to 30.
  const int n = s.ItemNum[container];
  return n > kGcItemSlots ? kGcItemSlots : n;
}

// Queues a filled request of View's size; 1, or 0 reported.
template <class View>
char commit(GP_GAME* g, int line) {
  // A request that got no queue entry (null g) and one that could not be queued end in the same
  // report. The record must be completely filled before this call, since this is what hands it to
  // the send queue.
  if (!g || !gcZoneSendQueSet(g, View::kSize, 0)) {
    fail(line);
    return 0;
  }
  return 1;
}

}  // namespace

// ---- set-up ---------------------------------------------------------------------------------

char gcItemInit() {
  // The text is what tells failed registrations apart in the log, because they all report the same
  // source line.
  struct Handler {
    unsigned command;
    GC_ZONE_RECV_FUNC func;
    const char* text;
  };
  // Registered in this order.
  static constexpr Handler kHandlers[] = {
      {GP_SERV_COMMAND_ITEM_MAX, RecvItemMax,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_ITEM_MAX , (COMMAND_FUNC)RecvItemMax )"},
      {GP_SERV_COMMAND_ITEM_NUM, RecvItemNum,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_ITEM_NUM , (COMMAND_FUNC)RecvItemNum )"},
      {GP_SERV_COMMAND_ITEM_LIST, RecvItemList,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_ITEM_LIST , (COMMAND_FUNC)RecvItemList )"},
      {GP_SERV_COMMAND_ITEM_ATTR, RecvItemAttr,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_ITEM_ATTR , (COMMAND_FUNC)RecvItemAttr )"},
      {GP_SERV_COMMAND_ITEM_SAME, RecvItemSame,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_ITEM_SAME , (COMMAND_FUNC)RecvItemSame )"},
      {GP_SERV_COMMAND_ITEM_TRADE_REQ, RecvItemTradeReq,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_ITEM_TRADE_REQ , (COMMAND_FUNC)RecvItemTradeReq )"},
      {GP_SERV_COMMAND_ITEM_TRADE_RES, RecvItemTradeRes,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_ITEM_TRADE_RES , (COMMAND_FUNC)RecvItemTradeRes )"},
      {GP_SERV_COMMAND_ITEM_TRADE_LIST, RecvItemTradeList,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_ITEM_TRADE_LIST , (COMMAND_FUNC)RecvItemTradeList )"},
      {GP_SERV_COMMAND_ITEM_TRADE_MYLIST, RecvItemTradeMyList,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_ITEM_TRADE_MYLIST , (COMMAND_FUNC)RecvItemTradeMyList )"},
      {GP_SERV_COMMAND_CHANNEL_ITEM, RecvChannelItem,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_CHANNEL_ITEM , (COMMAND_FUNC)RecvChannelItem )"},
      {GP_SERV_COMMAND_CHANNEL_STATE, RecvChannelState,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_CHANNEL_STATE , (COMMAND_FUNC)RecvChannelState )"},
      {GP_SERV_COMMAND_ITEM_PRESENT, RecvItemPresent,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_ITEM_PRESENT , (COMMAND_FUNC)RecvItemPresent )"},
      {GP_SERV_COMMAND_TROPHY_LIST, RecvTrophyList,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_TROPHY_LIST , (COMMAND_FUNC)RecvTrophyList )"},
      {GP_SERV_COMMAND_TROPHY_SOLUTION, RecvTrophySolution,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_TROPHY_SOLUTION , (COMMAND_FUNC)RecvTrophySolution )"},
  };
  // Stops at the first failure and leaves the handlers before it registered. The trade and trophy
  // records are hooked up here as well, so they too depend on this function having run.
  for (const Handler& h : kHandlers) {
    if (!gcZoneRecvCallBack2(h.command, h.func)) {
      ErrNoSet(kFile, __LINE__);
      err_print("%s\n", h.text);
      return 0;
    }
  }
  // The handlers are registered by now, but without a current zone there is no state to reset and
  // the set-up still counts as failed.
  GC_ITEM_SYS* s = block();
  if (!s) return 0;
  *s = GC_ITEM_SYS{};
  // The reset above left every ItemIndex at 0, so each entry gets its own slot number again.
  for (auto& container : s->ItemTbl)
    for (int i = 0; i < kGcItemSlots; ++i) container[i].Head.ItemIndex = static_cast<u8>(i);
  return 1;
}

// ---- received records ---------------------------------------------------------------------------

char RecvItemMax(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  // The three counts are stored as reported, even above the table size; capacity() limits them
  // when free slots are searched.
  const auto* r = gcRecordAs<GP_SERV_ITEM_MAX>(pRecv, gcShortError(kFile, __LINE__));
  if (!r || !pZone) return 0;
  pZone->ItemSys.ItemNum[0] = r->ItemNum0();
  pZone->ItemSys.ItemNum[1] = r->ItemNum1();
  pZone->ItemSys.ItemNum[2] = r->ItemNum2();
  return 1;
}

// Changes the count and lock of a slot without touching its item number, so it relies on an
// earlier list or attribute record having named the item.
char RecvItemNum(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const auto* r = gcRecordAs<GP_SERV_ITEM_NUM>(pRecv, gcShortError(kFile, __LINE__));
  if (!r || !pZone) return 0;
  GC_ITEM_DATA* slot = namedSlot(pZone, r->Category(), r->ItemIndex(), __LINE__);
  if (!slot) return 0;
  slot->Head.stack = r->ItemNum();
  slot->Head.LockFlg = r->LockFlg();
  // This must follow the writes above, or they would put the lock flag back into the cleared slot.
  // Clearing ItemNo is what matters to the getters: they take a slot as used by its item number,
  // not by its count.
  if (r->ItemNum() == 0) *slot = GC_ITEM_DATA{};  // the slot is empty now
  gcZoneFlgClear(GC_ZONE_FLG_ITEM);
  return 1;
}

// Fills in the item but leaves Price and Data as they were; those two are filled by RecvItemAttr.
// A count of 0 does not empty the slot here, unlike in RecvItemNum.
char RecvItemList(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const auto* r = gcRecordAs<GP_SERV_ITEM_LIST>(pRecv, gcShortError(kFile, __LINE__));
  if (!r || !pZone) return 0;
  GC_ITEM_DATA* slot = namedSlot(pZone, r->Category(), r->ItemIndex(), __LINE__);
  if (!slot) return 0;
  slot->Head.ItemNo = r->ItemNo();
  slot->Head.stack = r->ItemNum();
  slot->Head.LockFlg = r->LockFlg();
  slot->Head.ItemIndex = r->ItemIndex();
  gcZoneFlgClear(GC_ZONE_FLG_ITEM);
  return 1;
}

// The fullest of the slot records: it writes all that RecvItemList does, plus the price and the
// attribute bytes.
char RecvItemAttr(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const auto* r = gcRecordAs<GP_SERV_ITEM_ATTR>(pRecv, gcShortError(kFile, __LINE__));
  if (!r || !pZone) return 0;
  GC_ITEM_DATA* slot = namedSlot(pZone, r->Category(), r->ItemIndex(), __LINE__);
  if (!slot) return 0;
  slot->Head.ItemNo = r->ItemNo();
  slot->Head.stack = r->ItemNum();
  slot->Head.LockFlg = r->LockFlg();
  slot->Head.ItemIndex = r->ItemIndex();
  slot->Head.Price = r->Price();
  std::memcpy(slot->Data, r->Attr(), sizeof slot->Data);
  gcZoneFlgClear(GC_ZONE_FLG_ITEM);
  return 1;
}

// State 1 sets the item flag, which the three slot handlers clear again whenever they change a
// slot. While it is set, no slot record has been applied since the last such report. nUpdateCount
// goes up with each of these reports, so a reader can notice a new one even if the flag was
// already set. Other states are accepted without effect.
char RecvItemSame(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const auto* r = gcRecordAs<GP_SERV_ITEM_SAME>(pRecv, gcShortError(kFile, __LINE__));
  if (!r || !pZone) return 0;
  if (r->State() == 1) {
    gcZoneFlgOrSet(GC_ZONE_FLG_ITEM);
    ++pZone->ItemSys.nUpdateCount;
  }
  return 1;
}

// This handler and the next two accept their records without reading them or changing any state.
char RecvChannelItem(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 1; }
char RecvChannelState(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 1; }
char RecvItemPresent(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 1; }

// ---- getters ------------------------------------------------------------------------------------

GC_ITEM_DATA* gcItemIndex(int container, int slot) {
  // The result points into the live table, so later records change what the caller sees through
  // it.
  GC_ITEM_SYS* s = block();
  if (!s || container < 0 || container >= kGcItemContainers || slot < 0 || slot >= kGcItemSlots) return nullptr;
  GC_ITEM_DATA* d = &s->ItemTbl[container][slot];
  // Slot 0 of each container holds the money and is never reported as empty. If nothing has filled
  // it yet, as after gcItemListReqSet has cleared the table, this getter itself writes a money
  // entry with a count of 0.
  if (slot == 0) {
    if (d->Head.ItemNo == 0) {
      d->Head.ItemNo = kGcItemMoney;
      d->Head.stack = 0;
    }
    return d;
  }
  return d->Head.ItemNo != 0 ? d : nullptr;
}

GC_ITEM_DATA* gcItemLookStart(int container) {
  // There is one cursor for the whole module, so starting a second walk ends the first.
  GC_ITEM_SYS* s = block();
  if (!s) return nullptr;
  if (container < 0 || container >= kGcItemContainers) {
    // Drops the cursor, so that gcItemLookNext gives null instead of going on with an earlier
    // walk.
    s->pItem = nullptr;
    return nullptr;
  }
  s->iLookItem = 0;
  s->pItem = &s->ItemTbl[container][0];
  return gcItemLookNext();
}

GC_ITEM_DATA* gcItemLookNext() {
  // Continues from the cursor and skips slots without an item number. With items in slots 0 and 3,
  // the first call gives slot 0 and leaves the cursor at 1; the second passes 1 and 2, gives slot
  // 3 and leaves it at 4. Slot 0 appears only if its item number is set, since no money entry is
  // made up here.
  GC_ITEM_SYS* s = block();
  if (!s || !s->pItem) return nullptr;
  // pItem is slot iLookItem of the container being walked.
  GC_ITEM_DATA* first = s->pItem - s->iLookItem;
  while (s->iLookItem < static_cast<u32>(kGcItemSlots)) {
    GC_ITEM_DATA* d = &first[s->iLookItem++];
    // The cursor moves on before the slot is judged, so the next call starts behind it. After the
    // last slot pItem becomes null: an item there is still returned, and the call after that ends
    // the walk.
    s->pItem = s->iLookItem < static_cast<u32>(kGcItemSlots) ? &first[s->iLookItem] : nullptr;
    if (d->Head.ItemNo != 0) return d;
  }
  s->pItem = nullptr;
  return nullptr;
}

int gcItemMaxSpaceGet(int container) {
  // Gives the reported count without the table limit. Having no zone (255) can be told from a bad
  // container (0).
  GC_ITEM_SYS* s = block();
  if (!s) return 255;
  if (container < 0 || container >= kGcItemContainers) return 0;
  return s->ItemNum[container];
}

int gcItemSpaceNumGet(int container) {
  // Having no zone gives -1, so it differs from a full container. Slot 0 is not counted as space:
  // with a capacity of 31, an empty container gives 30.
  GC_ITEM_SYS* s = block();
  if (!s) return -1;
  if (container < 0 || container >= kGcItemContainers) return 0;
  int n = 0;
  for (int i = 1; i < capacity(*s, container); ++i)
    if (s->ItemTbl[container][i].Head.ItemNo == 0) ++n;
  return n;
}

char gcItemOneSpeaceGet(u8* pIndex) {
  // The search writes to a local, so pIndex may be null when the caller only wants to know whether
  // there is room.
  u8 slot = 0;
  if (!gcItemFreeSpaceGet(&slot, 1)) return 0;
  if (pIndex) *pIndex = slot;
  return 1;
}

char gcItemFreeSpaceGet(u8* pIndex, int Num) {
  // Searches container 0 only, and gives all Num slots or none. The first pass just counts, so a
  // failed call leaves pIndex untouched. With a capacity of 5 and slots 1 and 3 in use, Num 2
  // yields 2 and 4, while Num 3 fails. pIndex may be null, else it needs room for Num bytes.
  GC_ITEM_SYS* s = block();
  if (!s) return 0;
  // Asking for nothing succeeds without writing to pIndex, but only when there is a zone.
  if (Num <= 0) return 1;
  const int cap = capacity(*s, 0);
  int found = 0;
  for (int i = 1; i < cap && found < Num; ++i)
    if (s->ItemTbl[0][i].Head.ItemNo == 0) ++found;
  if (found < Num) return 0;
  if (pIndex) {
    found = 0;
    for (int i = 1; i < cap && found < Num; ++i)
      if (s->ItemTbl[0][i].Head.ItemNo == 0) pIndex[found++] = static_cast<u8>(i);
  }
  return 1;
}

// ---- requests -----------------------------------------------------------------------------------

char gcItemUseSet(u8 PropertyItemIndex, u32 UniqueNo, u16 ActIndex) {
  // The requests below share this pattern: get a queue entry, fill it if there is one, and let
  // commit() queue it or report the failure. A result of 1 means queued, not carried out; the
  // slots change when the server's records arrive.
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_ITEM_USE, 0, 0);
  if (g) {
    GP_CLI_ITEM_USE* r = GP_CLI_ITEM_USE::at(g);
    r->SetUniqueNo(UniqueNo);
    r->SetItemNum(0);
    r->SetActIndex(ActIndex);
    r->SetPropertyItemIndex(PropertyItemIndex);
  }
  return commit<GP_CLI_ITEM_USE>(g, __LINE__);
}

char gcItemDumpSet(u8 Category, u8 ItemIndex, u32 ItemNum) {
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_ITEM_DUMP, 0, 0);
  if (g) {
    GP_CLI_ITEM_DUMP* r = GP_CLI_ITEM_DUMP::at(g);
    r->SetItemNum(ItemNum);
    r->SetCategory(Category);
    r->SetItemIndex(ItemIndex);
  }
  return commit<GP_CLI_ITEM_DUMP>(g, __LINE__);
}

char gcItemMovSet(u8 Category1, u8 ItemIndex1, u8 Category2, u8 ItemIndex2, u32 ItemNum) {
  // The slots and the count are sent unchecked and the local table is not touched, so the getters
  // show the old places until records report the move.
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_ITEM_MOVE, 0, 0);
  if (g) {
    GP_CLI_ITEM_MOVE* r = GP_CLI_ITEM_MOVE::at(g);
    r->SetItemNum(ItemNum);
    r->SetCategory1(Category1);
    r->SetCategory2(Category2);
    r->SetItemIndex1(ItemIndex1);
    r->SetItemIndex2(ItemIndex2);
  }
  return commit<GP_CLI_ITEM_MOVE>(g, __LINE__);
}

char gcItemAttrReqSet(u8 Category, u8 ItemIndex) {
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_ITEM_ATTR, 0, 0);
  if (g) {
    GP_CLI_ITEM_ATTR* r = GP_CLI_ITEM_ATTR::at(g);
    r->SetCategory(Category);
    r->SetItemIndex(ItemIndex);
  }
  return commit<GP_CLI_ITEM_ATTR>(g, __LINE__);
}

char gcItemListReqSet() {
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMAMND_ITEM_LIST, 0, 0);
  // If queueing fails, the old contents stay readable. On success only the slots are cleared; the
  // capacities remain, so until the answer comes the free-slot searches count every slot from 1 up
  // to the capacity as free.
  if (!commit<GP_CLI_ITEM_LIST>(g, __LINE__)) return 0;
  // Emptied only once the request is on its way: the answer refills them.
  if (GC_ITEM_SYS* s = block()) std::memset(static_cast<void*>(s->ItemTbl), 0, sizeof s->ItemTbl);
  return 1;
}

char gcItemStackSet(u32 Category) {
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_ITEM_STACK, 0, 0);
  if (g) GP_CLI_ITEM_STACK::at(g)->SetCategory(Category);
  return commit<GP_CLI_ITEM_STACK>(g, __LINE__);
}

char gcItemDebugMakeSet(u16 ItemNo, u32 ItemNum) {
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_ITEM_MAKE, 0, 0);
  if (g) {
    GP_CLI_ITEM_MAKE* r = GP_CLI_ITEM_MAKE::at(g);
    r->SetItemNum(ItemNum);
    r->SetItemNo(ItemNo);
  }
  return commit<GP_CLI_ITEM_MAKE>(g, __LINE__);
}

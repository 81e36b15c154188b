// The developer words that exercise the item requests of the game-state client without the
// item, trade and shop windows: the item records held, moving, discarding and inspecting items,
// the trade steps, handing items to a character, items made on the server, the equipment, the
// treasure-pool answers and the shop requests (docs/commands.md, "Item words").
#include <cstdio>
#include <cstring>
#include <string>

#include "console/bytes/bytes.h"
#include "main/commandcalc/command_handlers.h"
#include "main/commandcalc/command_helpers.h"
#include "main/commandcalc/commandcalc.h"
#include "main/net/game_cli/gc_equip.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_shop.h"
#include "main/net/game_cli/gc_trade.h"
#include "main/net/game_cli/gc_trophy.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/item_data.h"
#include "main/windows/item/item.h"

namespace {

// GP_CLI_ITEM_TRANSFER (command 54, 64 bytes).
namespace transfer_rec {
// Byte offsets into the send record. The tables adjoin: ten u32 from 8 end at 48, and ten bytes
// from there end at 58, where the index begins.
constexpr u32 kUniqueNo = 4;
constexpr u32 kItemNumTbl = 8;             // u32 x 10
constexpr u32 kPropertyItemIndexTbl = 48;  // u8 x 10
constexpr u32 kActIndex = 58;
constexpr u32 kItemNum = 60;
constexpr int kSize = 64;
constexpr int kWordBudget = 16;  // words read in pairs: at most 8 entries
}  // namespace transfer_rec

constexpr int kTradeSlots = 10;
constexpr int kPoolSlots = 10;

// Gives null past the last word, which the number parser turns into -1, so handlers can ask for
// words that were not typed.
const char* word(int i) { return i < argc ? argv[i] : nullptr; }
int number(int i) { return atonN(word(i)); }
// A missing word and an unreadable one both take the fallback, because the parser returns -1 for
// either.
int numberOr(int i, int fallback) {
  const int n = number(i);
  return n == -1 ? fallback : n;
}
// Higher bits are dropped without a message: 256 becomes 0 and 300 becomes 44.
u8 byteOf(int n) { return static_cast<u8>(n & 0xFF); }

const CHAR_ID* target() { return g_pDuInputCtrl ? g_pDuInputCtrl->m_MainTarget.GetTargetCharID() : nullptr; }

// One request: `ok` printed when queued (null: nothing), else `err`; the result.
int reported(int cmdnum, char queued, const char* ok, const char* err) {
  // Just the result 1 counts as queued. The negated command number is how these handlers tell
  // their caller that they failed.
  if (queued == 1) {
    if (ok) wng_print("%s", ok);
    return cmdnum;
  }
  wng_print("%s", err);
  return -cmdnum;
}

// The item number of the first loaded definition whose name begins with `prefix`, or 0.
int itemByName(const char* prefix) {
  // The length check keeps the comparison inside the name field, which therefore needs no
  // terminator. If several names share the prefix, the first in table order wins, and entries
  // numbered 0 are passed over.
  const std::size_t n = std::strlen(prefix);
  for (const DUITEM_BINDATA& b : g_DuItemBinData)
    if (b.m_ItemNo != 0 && n <= sizeof b.m_Name && std::strncmp(b.m_Name, prefix, n) == 0) return static_cast<int>(b.m_ItemNo);
  return 0;
}

}  // namespace

// ---- the records held -------------------------------------------------------------------------

int cmdf_COM_ITEM_LIST(char*, char*, int cmdnum) {
  const int container = numberOr(1, 0);
  // The look-up functions keep the position of the walk themselves, so the loop body must not
  // start another walk.
  for (GC_ITEM_DATA* d = gcItemLookStart(container); d; d = gcItemLookNext()) {
    char line[256];
    int n = std::snprintf(line, sizeof line, "%2d item(%4d)x%2d Lock%2d  ", d->Head.ItemIndex, d->Head.ItemNo,
                          static_cast<int>(d->Head.stack), d->Head.LockFlg);
    // Prints 24 data bytes in hexadecimal, with a wider gap after each eighth. The test on n stops
    // the loop once the line is full, before the remaining size could wrap.
    for (int i = 0; i < 24 && n < static_cast<int>(sizeof line); ++i)
      n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), (i % 8 == 7) ? "%2x  " : "%2x", d->Data[i]);
    wng_print("%s", line);
  }
  wng_print("----- lock --- \n");
  // This second list comes from the item window's own rows and is skipped while that window does
  // not exist.
  if (UgItem* list = g_pUgItemProperty) {
    for (int row = 0; row < list->Count(); ++row) {
      if (const GC_ITEM_DATA* d = list->ItemGet(row)) {
        char line[64];
        std::snprintf(line, sizeof line, "%2d item(%4d)x%2d Lock%2d", d->Head.ItemIndex, d->Head.ItemNo,
                      static_cast<int>(d->Head.stack), d->Head.LockFlg);
        wng_print("%s\n", line);
      }
    }
  }
  return cmdnum;
}

int cmdf_COM_ITEM_MOV(char*, char*, int cmdnum) {
  // The words are typed in another order than the call takes them: its arguments are words 4, 1,
  // 5, 2 and 3. Word 3 defaults to 1 and the others to 0.
  const char queued = gcItemMovSet(byteOf(numberOr(4, 0)), byteOf(numberOr(1, 0)), byteOf(numberOr(5, 0)), byteOf(numberOr(2, 0)),
                                   static_cast<u32>(numberOr(3, 1)));
  return reported(cmdnum, queued, nullptr, "gcItemMovSet ERR! \n");
}
int cmdf_COM_ITEM_DUMP(char*, char*, int cmdnum) {
  // The call takes words 3, 1 and 2 in that order; word 2 defaults to 1.
  const char queued = gcItemDumpSet(byteOf(numberOr(3, 0)), byteOf(numberOr(1, 0)), static_cast<u32>(numberOr(2, 1)));
  return reported(cmdnum, queued, "gcItemDumpSet.\n", "gcItemDumpSet() ERR!\n");
}
int cmdf_COM_ITEM_ATTR(char*, char*, int cmdnum) {
  return reported(cmdnum, gcItemAttrReqSet(byteOf(numberOr(2, 0)), byteOf(numberOr(1, 0))), nullptr, "gcItemAttrReqSet() ERR!\n");
}
int cmdf_COM_ITEM_REQ_LIST(char*, char*, int cmdnum) {
  gcItemListReqSet();
  return cmdnum;
}
int cmdf_COM_ITEM_CHIMERA(char*, char*, int cmdnum) { return cmdnum; }
int cmdf_COM_ITEM_PRESENT(char*, char*, int cmdnum) { return cmdnum; }

// ---- hand-over and making -----------------------------------------------------------------

int cmdf_COM_ITEM_TRANSFER(char*, char*, int cmdnum) {
  using namespace transfer_rec;
  const CHAR_ID* t = target();
  // Both halves of the target's identity go into the record, so a target with either one 0 is
  // refused before a queue entry is requested.
  if (!t || t->GuideNo == 0 || t->UniqueNo == 0) {
    wng_print("ERR! NoTarget!!\n");
    return -cmdnum;
  }
  GP_GAME* slot = gcZoneSendQueSearch(GP_CLI_COMMAND_ITEM_TRANSFER, 0, 0);
  if (!slot) {
    wng_print("ERR! NoQueSearch!!\n");
    return -cmdnum;
  }
  // The fields are written straight into the queue entry, so gcZoneSendQueSet comes last, when the
  // record is complete.
  u8* rec = slot->bytes();
  int entries = 0;
  // Words are taken in pairs of index and count. With four words after the command, w is 1 and 3
  // and two entries result; an unpaired last word is ignored. The budget stops w at 15, which
  // gives 8 entries, within the ten the tables hold.
  for (int w = 1; w + 1 <= kWordBudget && w + 1 < argc; w += 2) {
    const int index = number(w), count = number(w + 1);
    // The first unreadable pair ends the list; the pairs before it are still sent.
    if (index == -1 || count == -1) break;
    rec[kPropertyItemIndexTbl + entries] = byteOf(index);
    // The count takes four bytes in the record, but just the low byte of the typed number is kept.
    le::store32(rec + kItemNumTbl + 4 * entries, static_cast<u32>(count & 0xFF));
    ++entries;
  }
  le::store16(rec + kActIndex, static_cast<u16>(t->GuideNo & 0xFFFF));
  le::store32(rec + kUniqueNo, t->UniqueNo);
  rec[kItemNum] = static_cast<u8>(entries);
  gcZoneSendQueSet(slot, kSize, 0);
  return cmdnum;
}

int cmdf_COM_ITEM_MAKE(char*, char*, int cmdnum) {
  int n = numberOr(1, 0);
  // A word that is not a number gives 0 and is then tried as the beginning of an item name. If no
  // name matches, n stays 0 and goes to the check below like a typed number.
  if (n == 0 && word(1)) n = itemByName(word(1));
  if (IsArriveItemNo(static_cast<u32>(n)) != 1) {
    ErrNoSet("commandcalc", __LINE__);
    err_print("\x82\xBB\x82\xEA\x82\xCD\x82\xC8\x82\xA2\x83\x41\x83\x43\x83\x65\x83\x80\x94\xD4\x8D\x86\x82\xC5\x82\xB7\x81\x42"
              "IsArriveItemNo(ItemNo=%d)\n",
              n);
    return -cmdnum;
  }
  return reported(cmdnum, gcItemDebugMakeSet(static_cast<u16>(n), static_cast<u32>(numberOr(2, 1))), nullptr,
                  "gcItemDebugMakeSet() ERR!\n");
}

// ---- trade --------------------------------------------------------------------------------------

int cmdf_COM_ITEM_TRADE_REQ(char*, char*, int cmdnum) {
  const CHAR_ID* t = target();
  if (!t) {
    wng_print("no target for gcItemTradeReqSet(), ERR!\n");
    return -cmdnum;
  }
  return reported(cmdnum, gcItemTradeReqSet(t->UniqueNo, static_cast<u16>(t->GuideNo & 0xFFFF)), "TradeReqSet.\n",
                  "gcItemTradeReqSet() ERR!\n");
}
int cmdf_COM_ITEM_TRADE_START(char*, char*, int cmdnum) {
  return reported(cmdnum, gcItemTradeStartSet(), "TradeStart.\n", "gcItemTradeStartSet() ERR!\n");
}
int cmdf_COM_ITEM_TRADE_CANCELL(char*, char*, int cmdnum) {
  return reported(cmdnum, gcItemTradeCancellSet(), "TradeCancell.\n", "gcItemTradeCancellSet() ERR!\n");
}
int cmdf_COM_ITEM_TRADE_SET(char*, char*, int cmdnum) {
  // The call takes words 2, 3 and 1 in that order; word 3 defaults to 1.
  const char queued = gcItemTradeMyListSet(byteOf(numberOr(2, 0)), static_cast<u32>(numberOr(3, 1)), byteOf(numberOr(1, 0)));
  return reported(cmdnum, queued, "TradeSet.\n", "gcItemTradeMyListSet() ERR!\n");
}
int cmdf_COM_ITEM_TRADE_MAKE(char*, char*, int cmdnum) {
  return reported(cmdnum, gcItemTradeMakeSet(), "TradeMake.\n", "gcItemTradeMakeSet() ERR!\n");
}
int cmdf_COM_ITEM_TRADE_LIST(char*, char*, int cmdnum) {
  // Any number but 0 selects the own list; a missing or unreadable word selects the partner's.
  const bool mine = numberOr(1, 0) != 0;
  for (int slot = 0; slot < kTradeSlots; ++slot) {
    // Reset for each slot, so a look-up that leaves the pointer alone cannot show the previous
    // slot's item again.
    GC_ITEM_DATA* d = nullptr;
    if ((mine ? gcItemTradeMyListGet(&d, slot) : gcItemTradeYouListGet(&d, slot)) == 1 && d)
      wng_print(mine ? "%d My(%d)x%d" : "%d You(%d)x%d", slot, d->Head.ItemNo, static_cast<int>(d->Head.stack));
  }
  // The entries carry no line feed of their own, so this one ends the whole list.
  wng_print("\n");
  return cmdnum;
}

// ---- equipment ------------------------------------------------------------------------------

int cmdf_COM_EQUIP_LIST(char*, char*, int cmdnum) {
  for (GC_EQUIP_DATA* e = gcEquipLookStart(); e; e = gcEquipLookNext())
    wng_print("[%d]Equip(itemindex=%d)\n", static_cast<int>(e->EquipKind), e->ItemIndex);
  wng_print("\n");
  return cmdnum;
}
int cmdf_COM_EQUIP_SET(char*, char*, int cmdnum) {
  const int slot = number(1), index = number(2);
  // Both words are required and no default is used, since 0 is accepted as a typed value and an
  // omitted word would look the same.
  if (slot == -1 || index == -1) {
    wng_print("gcEquipChangeSet(), illigal param.\n");
    return -cmdnum;
  }
  return reported(cmdnum, gcEquipChangeSet(slot, byteOf(index)), nullptr, "gcEquipChangeSet() Err!\n");
}

// ---- the treasure pool ------------------------------------------------------------------------

int cmdf_COM_TYES(char*, char*, int cmdnum) {
  const int pool = numberOr(1, 0);
  const int typed = numberOr(2, 0);
  u8 index = byteOf(typed);
  // Index 0 asks for a free place, which the call writes into index. As the low byte decides, a
  // typed 256 does the same.
  if (index == 0 && gcItemOneSpeaceGet(&index) != 1) {
    wng_print("gcItemOneSpeaceGet(%d) Err!\n", index);
    return -cmdnum;
  }
  if (gcItemTrophyEntrySet(pool, index) != 1) {
    // Reports the number as typed, not the index that was chosen or cut to a byte.
    wng_print("gcItemTrophyEntrySet(%d,%d) Err!\n", pool, typed);
    return -cmdnum;
  }
  return cmdnum;
}
int cmdf_COM_TNO(char*, char*, int cmdnum) {
  const int pool = numberOr(1, 0);
  if (gcItemTrophyAbsenceSet(pool) != 1) {
    wng_print("gcItemTrophyAbsenceSet(%d) Err!\n", pool);
    return -cmdnum;
  }
  return cmdnum;
}
int cmdf_COM_TLIST(char*, char*, int cmdnum) {
  std::string line = "LIST";
  for (int slot = 0; slot < kPoolSlots; ++slot) {
    u16 itemNo = 0;
    u8 count = 0, state = 0;
    // Slots without an entry are skipped. State 0 is shown in round brackets and state 2 in square
    // ones, as in " 3(100x1)" and " 3[100x1]"; other states are left out.
    if (!gcItemTrophyList(&itemNo, &count, &state, slot)) continue;
    char part[32];
    if (state == 0)
      std::snprintf(part, sizeof part, " %d(%dx%d)", slot, itemNo, count);
    else if (state == 2)
      std::snprintf(part, sizeof part, " %d[%dx%d]", slot, itemNo, count);
    else
      continue;
    // The longest part, such as " 9[65535x255]", has 13 characters and fits the 32 bytes.
    line += part;
  }
  wng_print("%s", line.c_str());
  return cmdnum;
}

// ---- the shop ---------------------------------------------------------------------------------

int cmdf_COM_SHOP_LIST(char*, char*, int cmdnum) {
  const int offset = numberOr(1, 0);
  // The word is the offset passed to the request, 0 when omitted. "Req." confirms that the request
  // was accepted; the list itself is not printed here.
  if (gcShopReqSet(offset) != 1) {
    wng_print("gcShopReqSet(%d) Err!\n", offset);
    return -cmdnum;
  }
  wng_print("Req.\n");
  return cmdnum;
}
int cmdf_COM_SHOP_BUY(char*, char*, int cmdnum) {
  // With just an index typed, the purchase is for one item with slot 0.
  const int index = numberOr(1, 0), count = numberOr(2, 1), slot = numberOr(3, 0);
  if (gcShopBuyReqSet(index, static_cast<u32>(count), slot) != 1) {
    wng_print("gcShopBuyReqSet(ShopItemIndex%d ItemNum%d ItemIndex%d) ERR!\n", index, count, slot);
    return -cmdnum;
  }
  wng_print("Buy.\n");
  return cmdnum;
}
int cmdf_COM_SHOP_SELL_REQ(char*, char*, int cmdnum) {
  const int slot = numberOr(1, 0), count = numberOr(2, 1);
  // Sends the slot and the count, one item by default. The sale's second word below takes no
  // arguments of its own.
  if (gcShopSellReq(slot, static_cast<u32>(count)) != 1) {
    wng_print("gcShopSellReq(ItemIndex%d ItemNum%d) ERR!\n", slot, count);
    return -cmdnum;
  }
  wng_print("SellReq.\n");
  return cmdnum;
}
int cmdf_COM_SHOP_SELL_SET(char*, char*, int cmdnum) { return reported(cmdnum, gcShopSellSet(), "SellSet.\n", "gcShopSellSet() ERR\n"); }

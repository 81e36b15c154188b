/*
 * Mirrors one item category of the game-state client as a table of slots with sort values and one
 * list of rows per sort mode. Start resets it and may load the saved lists; Proc, called
 * repeatedly, compares the zone's update count and lets ProcSub21 add, replace or drop slots
 * through Add and Del. Sort rebuilds a single list from the slots, and m_SortKey and m_FilterFlg,
 * set there or in SortSet, name the list in use and its filter. ItemGet turns a row's slot number
 * into the live record.
 */
#include "main/windows/item/item.h"

#include <algorithm>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/text/nu_user_data.h"
#include "main/ui/item_data.h"

UgItem* g_pUgItemProperty = nullptr;
UgItem* g_pUgItemMyroom = nullptr;
UgItem* g_pUgItemCloset = nullptr;

namespace {

constexpr const char* kSource = "ugitem";
// The zone flag word's item bits: 0x800 the server reported the lists complete, 0x1000 a
// container has taken them.
constexpr u32 kItemsComplete = GC_ZONE_FLG_ITEM;
constexpr u32 kItemsTaken = GC_ZONE_FLG_ITEMWIN;

void reportError(int line) {
  ErrNoSet(kSource, static_cast<u32>(line));
  err_print("ERR_GOTO\n");
}

}  // namespace

UgItem* UgItemOf(int category) {
  switch (category) {
    case SAVE_ITEM_CATEGORY_PROPERTY: return g_pUgItemProperty;
    case SAVE_ITEM_CATEGORY_MYROOM: return g_pUgItemMyroom;
    case SAVE_ITEM_CATEGORY_CLOSET: return g_pUgItemCloset;
    default: return nullptr;
  }
}

// ---- one slot ----------------------------------------------------------------------------------

char UgItemBase::Clear() {
  std::memset(m_SortKey, 0, sizeof m_SortKey);
  m_sName[0] = m_sName[1] = '\0';
  m_Index = 0;
  m_ItemNo = 0;
  return 1;
}

char UgItemBase::Init(u16 itemNo, u8 slot) {
  // Cleared first, so a failed look-up leaves the slot empty with number 0, which ProcSub21 relies
  // on.
  Clear();
  if (itemNo == 0) return 0;
  if (itemNo == kUgItemMoney) {
    m_SortKey[UG_ITEM_SORT_KIND] = SAVE_ITEM_KIND_GOLD;
  } else {
    const DUITEM_BINDATA* d = g_pDuItemData ? g_pDuItemData->LoadItemDataNow_NOICON(itemNo) : nullptr;
    if (!d) {
      ErrNoSet(kSource, __LINE__);
      // "LoadItemDataNow_NOICO(%d) could not initialise it"
      err_print("LoadItemDataNow_NOICO(%d) \x82\xC5\x8F\x89\x8A\xFA\x89\xBB\x8F\x6F\x97\x88\x82\xDC\x82\xB9\x82\xF1"
                "\x82\xC5\x82\xB5\x82\xBD\n",
                itemNo);
      err_print("ERR_GOTO\n");
      return 0;
    }
    m_SortKey[UG_ITEM_SORT_KIND] = d->m_Kind;
    m_SortKey[UG_ITEM_SORT_AC] = d->m_EquipAC;
    m_SortKey[UG_ITEM_SORT_LEVEL] = d->m_EquipLv;
    m_SortKey[UG_ITEM_SORT_DMG] = d->m_Damage;
    m_SortKey[UG_ITEM_SORT_DELAY] = d->m_AttackDilay;
    m_SortKey[UG_ITEM_SORT_DPS] = d->m_Dmage60;
    m_SortKey[UG_ITEM_SORT_POS] = d->m_EquipPos;
    m_SortKey[UG_ITEM_SORT_KEY] = d->m_SortKey;
    // Only the name's first byte is kept; the second stays the zero that Clear wrote.
    m_sName[0] = d->m_Name[0];
  }
  m_ItemNo = itemNo;
  m_Index = slot;
  return 1;
}

char UgItemBase::Init(const u32* values, u16 itemNo, u8 slot) {
  Clear();
  std::memcpy(m_SortKey, values, sizeof m_SortKey);
  m_ItemNo = itemNo;
  m_Index = slot;
  return 1;
}

char UgItemBase::Proc(u16 itemNo, u8 slot) {
  if (itemNo == 0 || itemNo == m_ItemNo) return 1;
  return Init(itemNo, slot);
}

// ---- the container -----------------------------------------------------------------------------

UgItem::UgItem() { clearAll(); }

UgItem::~UgItem() { End(nullptr); }

void UgItem::clearAll() {
  std::memset(m_ItemNum, 0, sizeof m_ItemNum);
  for (UgItemBase& b : m_BaseTbl) b.Clear();
  std::memset(m_SortTbl, 0, sizeof m_SortTbl);
}

char UgItem::Start(SAVE_ITEM_CATEGORY category, const char* fileName) {
  m_Cate = category;
  m_FilterFlg = 0;
  m_SortKey = UG_ITEM_SORT_KIND;
  m_UpdateCount = 0;
  m_SortCount = 0;
  clearAll();
  if (fileName && fileName[0] && Load(fileName, m_saveTable)) SetSaveTable(m_saveTable);
  // Raised even when no file was read, because Proc does nothing without it.
  m_bDataSet = 1;
  return 1;
}

char UgItem::End(const char* fileName) {
  // Saving needs a name and a started container; the destructor passes null, so the owner must
  // call End with the name itself to keep the lists.
  if (m_bDataSet && fileName && fileName[0]) Save(fileName);
  m_bDataSet = 0;
  return 1;
}

char UgItem::Save(const char* fileName) {
  MakeSaveTable(m_saveTable);
  NuUserData file(kUgItemFileVersion, fileName, reinterpret_cast<char*>(m_saveTable), kUgItemSaveTableSize, nullptr,
                  nullptr, 1);
  return file.save();
}

char UgItem::Load(const char* fileName, u8* into) {
  if (!fileName || !fileName[0] || !into) return 0;
  NuUserData file(kUgItemFileVersion, fileName, reinterpret_cast<char*>(into), kUgItemSaveTableSize, nullptr, nullptr,
                  1);
  return file.load(0) ? 1 : 0;
}

void UgItem::MakeSaveTable(u8* body) const {
  using namespace ug_item_file;
  // The memset also zeroes the bytes no store below reaches, such as byte 37 of a slot entry, so
  // equal contents give equal tables.
  std::memset(body, 0, kUgItemSaveTableSize);
  for (int mode = 0; mode < UG_ITEM_SORT_END; ++mode) {
    body[kCountsAt + mode] = m_ItemNum[mode];
    for (int r = 0; r < kUgItemSlots; ++r) {
      u8* row = body + kListsAt + (mode * kUgItemSlots + r) * kRowSize;
      const UG_SORT_TBL& t = m_SortTbl[mode][r];
      le::store32(row, t.SortKey);
      le::store16(row + 4, t.ItemNo);
      row[6] = t.ItemIndex;
    }
  }
  for (int s = 0; s < kUgItemSlots; ++s) {
    u8* slot = body + kSlotsAt + s * kSlotSize;
    const UgItemBase& b = m_BaseTbl[s];
    for (int k = 0; k < UG_ITEM_SORT_END; ++k) le::store32(slot + 4 * k, b.m_SortKey[k]);
    slot[36] = b.m_Index;
    le::store16(slot + 38, b.m_ItemNo);
  }
}

void UgItem::SetSaveTable(const u8* body) {
  using namespace ug_item_file;
  clearAll();
  for (int s = 0; s < kUgItemSlots; ++s) {
    const u8* slot = body + kSlotsAt + s * kSlotSize;
    // A slot entry whose number is not its place is left empty.
    if (slot[36] != s) continue;
    u32 values[UG_ITEM_SORT_END];
    for (int k = 0; k < UG_ITEM_SORT_END; ++k) values[k] = le::load32(slot + 4 * k);
    m_BaseTbl[s].Init(values, le::load16(slot + 38), static_cast<u8>(s));
  }
  for (int mode = 0; mode < UG_ITEM_SORT_END; ++mode) {
    const int count = body[kCountsAt + mode];
    // A count beyond the list is read as an empty list; a row naming no slot is dropped.
    if (count > kUgItemSlots) continue;
    int n = 0;
    for (int r = 0; r < count; ++r) {
      const u8* row = body + kListsAt + (mode * kUgItemSlots + r) * kRowSize;
      if (row[6] >= kUgItemSlots) continue;
      // n closes the gaps of dropped rows: of 3 rows with the middle one bad, 2 remain, at rows 0
      // and 1.
      m_SortTbl[mode][n++] = {le::load32(row), le::load16(row + 4), row[6]};
    }
    m_ItemNum[mode] = static_cast<u8>(n);
  }
}

char UgItem::Proc() {
  GC_ZONE* zone = pGlobalNowZone;
  if (!zone || !m_bDataSet) return 1;
  const u32 flags = gcZoneFlg();
  // Before the lists are complete a missing item may only be late, and syncing would drop its
  // saved rows. Zeroing the count forgets the last sync.
  if (!(flags & kItemsComplete)) {
    m_UpdateCount = 0;
    return 1;
  }
  // The first call after completion only sets the taken bit; the sync starts with a later call.
  if (!(flags & kItemsTaken)) {
    gcZoneFlgOrSet(kItemsTaken);
    return 1;
  }
  const u32 counter = zone->ItemSys.nUpdateCount;
  if (m_UpdateCount == counter) return 1;
  for (int slot = 0; slot < kUgItemSlots; ++slot) {
    if (const GC_ITEM_DATA* item = gcItemIndex(m_Cate, slot)) {
      ProcSub21(item, slot);
    } else if (m_BaseTbl[slot].m_ItemNo != 0) {
      m_BaseTbl[slot].Clear();
      Del(slot);
    }
  }
  m_UpdateCount = counter;
  return 1;
}

char UgItem::ProcSub21(const GC_ITEM_DATA* item, int slot) {
  if (!item || slot < 0 || slot >= kUgItemSlots) return 0;
  UgItemBase& b = m_BaseTbl[slot];
  if (b.m_ItemNo == 0) {
    Add(item, slot);
  } else if (b.m_ItemNo != item->Head.ItemNo) {
    // Cleared before Add, whose filter test would otherwise read the old item's position bits.
    b.Clear();
    Del(slot);
    Add(item, slot);
  }
  // If the item data could not be read the slot is still empty, so the row just added is taken out
  // again; the next changed update count tries anew.
  if (!b.Proc(item->Head.ItemNo, static_cast<u8>(slot)) && b.m_ItemNo == 0) Del(slot);
  return 1;
}

char UgItem::Add(const GC_ITEM_DATA* item, int slot) {
  if (!item || slot < 0 || slot >= kUgItemSlots) return 0;
  for (int mode = 0; mode < UG_ITEM_SORT_END; ++mode) {
    // A filtered current list takes only items of its filter; an item being added has no
    // values yet, so it gets its row there at the next sort.
    if (mode == m_SortKey && m_FilterFlg && !(m_BaseTbl[slot].m_SortKey[UG_ITEM_SORT_POS] & m_FilterFlg)) continue;
    u8& count = m_ItemNum[mode];
    // A list already naming the slot keeps its row: a sort before the first sync (the inventory
    // window open) lists the money line without its slot being set, and the sync would list it
    // again, leaving a full inventory's last item out.
    if (names(mode, slot)) continue;
    if (count >= kUgItemSlots) {
      reportError(__LINE__);
      return 0;
    }
    // Appended with key 0 and out of order; only Sort gives the row its real key and place.
    m_SortTbl[mode][count++] = {0, item->Head.ItemNo, static_cast<u8>(slot)};
  }
  return 1;
}

bool UgItem::names(int mode, int slot) const {
  const int count = m_ItemNum[mode] < kUgItemSlots ? m_ItemNum[mode] : kUgItemSlots;
  for (int r = 0; r < count; ++r)
    if (m_SortTbl[mode][r].ItemIndex == slot) return true;
  return false;
}

char UgItem::Del(int slot) {
  for (int mode = 0; mode < UG_ITEM_SORT_END; ++mode) {
    u8& count = m_ItemNum[mode];
    if (count > kUgItemSlots) {
      count = kUgItemSlots;
      reportError(__LINE__);
      return 0;
    }
    UG_SORT_TBL* rows = m_SortTbl[mode];
    for (int r = 0; r < count; ++r) {
      if (rows[r].ItemIndex != slot) continue;
      // Add keeps a slot to one row per list, so the first match is enough. With 5 rows and a
      // match at row 1, 3 rows move down, the count becomes 4 and row 4 is zeroed.
      std::memmove(&rows[r], &rows[r + 1], sizeof rows[0] * static_cast<std::size_t>(count - r - 1));
      --count;
      rows[count] = {};
      break;
    }
  }
  return 1;
}

int UgItem::SortComp(const void* a, const void* b) {
  const auto* x = static_cast<const UG_SORT_TBL*>(a);
  const auto* y = static_cast<const UG_SORT_TBL*>(b);
  if (x->SortKey != y->SortKey) return x->SortKey < y->SortKey ? -1 : 1;
  // Equal keys go by item number: 3 against 5 wraps to 0xFFFFFFFE and converts to -2, so 3 comes
  // first.
  return static_cast<s32>(static_cast<u32>(x->ItemNo) - static_cast<u32>(y->ItemNo));
}

// Only chooses the list and filter; the rows stay as they are until Sort runs.
char UgItem::SortSet(u32 filter, UG_ITEM_SORT mode) {
  m_FilterFlg = filter;
  m_SortKey = mode;
  return 1;
}

char UgItem::Sort(u32 filter, UG_ITEM_SORT mode) {
  if (!pGlobalNowZone || mode < 0 || mode >= UG_ITEM_SORT_END) return 1;
  ++m_SortCount;
  m_SortKey = mode;
  m_FilterFlg = filter;
  UG_SORT_TBL* rows = m_SortTbl[mode];
  std::memset(rows, 0, sizeof m_SortTbl[mode]);
  // Row 0 is the money line with slot 0, outside filter and sorting, so slots count from 1 and n
  // cannot pass kUgItemSlots.
  rows[0] = {0, kUgItemMoney, 0};
  int n = 1;
  for (int slot = 1; slot < kUgItemSlots; ++slot) {
    const UgItemBase& b = m_BaseTbl[slot];
    if (b.m_ItemNo == 0) continue;
    // One shared bit is enough: filter 6 takes position 2 and drops 8; filter 0 takes everything.
    if (filter && !(b.m_SortKey[UG_ITEM_SORT_POS] & filter)) continue;
    rows[n++] = {b.m_SortKey[UG_ITEM_SORT_KEY], b.m_ItemNo, static_cast<u8>(slot)};
  }
  m_ItemNum[mode] = static_cast<u8>(n);
  // Sorting starts after the money line, and being stable it leaves equal items in slot order.
  // Other modes keep plain slot order.
  if (mode >= UG_ITEM_SORT_KIND && mode <= UG_ITEM_SORT_POS)
    std::stable_sort(rows + 1, rows + n, [](const UG_SORT_TBL& a, const UG_SORT_TBL& b) { return SortComp(&a, &b) < 0; });
  return 1;
}

char UgItem::Move(int rowA, int rowB) {
  if (!pGlobalNowZone) return 1;
  const int count = Count();
  if (rowA < 0 || rowB < 0 || rowA >= count || rowB >= count) return 0;
  // Swaps rows of the current list only; the next Sort of that mode rebuilds from the slots and
  // loses the change.
  std::swap(m_SortTbl[m_SortKey][rowA], m_SortTbl[m_SortKey][rowB]);
  return 1;
}

GC_ITEM_DATA* UgItem::ItemGet(int row) {
  if (!pGlobalNowZone || row < 0 || row >= Count()) return nullptr;
  // The result can be null for a valid row if the slot was emptied after the last Proc.
  return gcItemIndex(m_Cate, Row(row).ItemIndex);
}

int UgItem::SearchFree() {
  if (!pGlobalNowZone) return -1;
  // A capacity of 30 tests slots 1 to 29; slot 0 belongs to the money line. -1 means full or no
  // zone.
  const int capacity = std::min(gcItemMaxSpaceGet(m_Cate), kUgItemSlots);
  for (int slot = 1; slot < capacity; ++slot)
    if (!gcItemIndex(m_Cate, slot)) return slot;
  return -1;
}

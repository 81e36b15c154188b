// The item containers: the client's view of the carried inventory, the room storage and the
// closet. A container follows the zone's item table slot by slot, keeps each slot's sort values
// from the item's definition, keeps nine ordered lists of slots (one per sort mode) that the
// player may rearrange, and keeps them across sessions in a per-character user file
// (docs/user-files.md, "The item containers' file").
#pragma once

#include "console/ee/types.h"

struct GC_ITEM_DATA;

enum SAVE_ITEM_CATEGORY : int {
  SAVE_ITEM_CATEGORY_PROPERTY = 0,
  SAVE_ITEM_CATEGORY_MYROOM = 1,
  SAVE_ITEM_CATEGORY_CLOSET = 2,
};

// The sort modes; each is also the index of a sort value and of an ordered list.
enum UG_ITEM_SORT : int {
  UG_ITEM_SORT_NONE = 0,
  UG_ITEM_SORT_KIND = 1,
  UG_ITEM_SORT_AC = 2,
  UG_ITEM_SORT_LEVEL = 3,
  UG_ITEM_SORT_DMG = 4,
  UG_ITEM_SORT_DELAY = 5,
  UG_ITEM_SORT_DPS = 6,
  UG_ITEM_SORT_POS = 7,
  UG_ITEM_SORT_KEY = 8,
  UG_ITEM_SORT_END = 9,
};

inline constexpr int kUgItemSlots = 81;  // zone slots 0 (money) to 80
inline constexpr u16 kUgItemMoney = 0xFFFF;
// The container's user file: version word 0x237C0208 (bytes 08 02 7C 23: version 8, the body's
// length 9,084 in the top half) and the 9,084-byte body.
inline constexpr u32 kUgItemFileVersion = 0x237C0208;
inline constexpr int kUgItemSaveTableSize = 9084;
// The body: row counts by mode, 3 reserved bytes, the lists (8-byte rows), the slots (40 bytes).
namespace ug_item_file {
inline constexpr int kCountsAt = 0, kListsAt = 12, kRowSize = 8, kSlotsAt = 5844, kSlotSize = 40;
}  // namespace ug_item_file

// One zone slot's sort values, the first byte of its item's name and its item number.
class UgItemBase {
 public:
  // From the item's compact definition: 1, or 0 for item 0 or an item without a definition
  // (reported; the slot stays empty). Money has the kind SAVE_ITEM_KIND_GOLD and no other value.
  char Init(u16 itemNo, u8 slot);
  // From a loaded file: the nine values, the number and the slot. 1.
  char Init(const u32* values, u16 itemNo, u8 slot);
  char Clear();
  // Init when the number is not 0 and not the slot's; 0 only when that fails.
  char Proc(u16 itemNo, u8 slot);

  u32 m_SortKey[UG_ITEM_SORT_END] = {};
  char m_sName[2] = {};
  u8 m_Index = 0;
  u16 m_ItemNo = 0;  // 0 for an empty slot
};

// A row of an ordered list.
struct UG_SORT_TBL {
  u32 SortKey;
  u16 ItemNo;
  u8 ItemIndex;  // the zone slot
};

class UgItem {
 public:
  UgItem();
  // End without a file name (nothing saved).
  ~UgItem();
  UgItem(const UgItem&) = delete;
  UgItem& operator=(const UgItem&) = delete;

  // Sets the category, no filter, sort mode KIND, both counters 0, every slot and list empty;
  // loads the user file when a name is given; marks the container started. 1.
  char Start(SAVE_ITEM_CATEGORY category, const char* fileName);
  // Saves when started and a name is given; marks the container stopped. 1.
  char End(const char* fileName);
  // The user-file service's result (1 saved, 0 not).
  char Save(const char* fileName);
  // 1 when the file loaded into `into` (kUgItemSaveTableSize bytes), 0 for an empty name, a
  // missing file or one that fails its checks (then `into` is cleared).
  char Load(const char* fileName, u8* into);
  // The body of the user file from the lists and slots, and the lists and slots from a body
  // (a count above 81, a row naming a slot above 80 and a slot whose number is not its place
  // are dropped).
  void MakeSaveTable(u8* body) const;
  void SetSaveTable(const u8* body);

  // The frame's sync with the zone's item table. 1.
  char Proc();
  char SortSet(u32 filter, UG_ITEM_SORT mode);
  // Rebuilds the list of the mode from the slots (the money line first), then orders it. 1.
  char Sort(u32 filter, UG_ITEM_SORT mode);
  // Swaps two rows of the current list: 1 when both lie in it (also without a zone), else 0.
  char Move(int rowA, int rowB);
  // The zone record of the slot a row of the current list names; null without a zone, for a row
  // outside the list and for an empty slot.
  GC_ITEM_DATA* ItemGet(int row);
  // The first empty zone slot from 1 up to the capacity - 1, or -1.
  int SearchFree();
  // The sync's steps.
  char Add(const GC_ITEM_DATA* item, int slot);
  char Del(int slot);
  char ProcSub21(const GC_ITEM_DATA* item, int slot);
  // The order of modes 1 to 7: ascending sort value, then ascending item number.
  static int SortComp(const void* a, const void* b);

  // Rows of the current list.
  int Count() const { return m_ItemNum[m_SortKey]; }
  const UG_SORT_TBL& Row(int row) const { return m_SortTbl[m_SortKey][row]; }

  SAVE_ITEM_CATEGORY m_Cate = SAVE_ITEM_CATEGORY_PROPERTY;
  s8 m_bDataSet = 0;  // 1 between Start and End
  UG_ITEM_SORT m_SortKey = UG_ITEM_SORT_KIND;
  u32 m_FilterFlg = 0;
  u32 m_SortCount = 0;
  u32 m_UpdateCount = 0;
  u8 m_ItemNum[UG_ITEM_SORT_END] = {};
  UgItemBase m_BaseTbl[kUgItemSlots];
  UG_SORT_TBL m_SortTbl[UG_ITEM_SORT_END][kUgItemSlots] = {};

 private:
  void clearAll();
  // Whether the list of a mode has a row for the slot.
  bool names(int mode, int slot) const;
  // The user file's body while it is read or written.
  u8 m_saveTable[kUgItemSaveTableSize] = {};
};
// Made by the framework's start-up (DuInit) and deleted by its end; null before.
extern UgItem* g_pUgItemProperty;
extern UgItem* g_pUgItemMyroom;
extern UgItem* g_pUgItemCloset;
// The container of a category (null for another value or before start-up).
UgItem* UgItemOf(int category);

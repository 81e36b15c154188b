// The item definition cache: one fixed-size record of 3,072 bytes per item number in the game
// data files of the item groups (docs/formats.md, "Item records"), read asynchronously on first
// use and kept in most-recently-used order (at most 100 definitions), a ring of 200 compact
// records filled synchronously for decisions taken in the same frame, and the item icons with
// their stack counts.
//
// The record's fields are read through pointers into the record (null where the group's layout
// has no such field), always as little-endian words. Its texts are fixed-size fields that need
// not end in a zero: readers take the bounded copies (Name(), EnName(), LongName(), ...), which
// a definition makes once its record is ready.
#pragma once

#include <cstddef>

#include "console/ee/types.h"
#include "main/net/game_cli/gc_post.h"
#include "main/ui/du_menu_data.h"
#include "main/ui/du_object.h"

class QeIcon;
struct GC_ITEM_DATA;

// Item kinds (the record's Kind field): SAVE_ITEM_KIND of the game state (gc_post.h).

// The item record: offsets of the fields every layout shares.
namespace du_item {
inline constexpr int kRecordSize = 3072;
inline constexpr int kItemNoAt = 0, kPropertyAt = 4, kStackMaxAt = 6, kKindAt = 8, kSortKeyAt = 10, kTargetAt = 12;
inline constexpr int kIconSizeAt = 512, kIconAt = 516;
inline constexpr int kLoadedAt = kRecordSize - 1;  // 0xFF in every stored record
inline constexpr u8 kLoaded = 0xFF;
// The largest icon a record can hold (the bytes between the icon and the marker).
inline constexpr u32 kMaxIconSize = kRecordSize - kIconAt - 1;
// The synchronous look-up reads the fields and texts, not the icon.
inline constexpr int kSyncReadSize = 1024;
inline constexpr int kNameSize = 22, kUsNameSize = 32, kFullNameSize = 64, kHelpSize = 128;
inline constexpr int kHelpLines = 8;
inline constexpr int kCacheMax = 100;  // definitions kept
inline constexpr int kBinRing = 200;   // compact records kept
inline constexpr u16 kMoneyItem = 0xFFFF;
}  // namespace du_item

class CDuItemDataMenber;

// A row of an offset table: the item numbers itemnofrom..itemnoto lie in game data file fno,
// item n at record n - itemnofrom + startrecno, in the layout the setter points the fields into.
// A row with itemnofrom 0xFFFFFFFF ends the table.
struct ITEMDATARESOURCE_OFFSETTABLE {
  u32 fno;
  u32 itemnofrom;
  u32 itemnoto;
  u32 startrecno;
  void (*pfunc)(CDuItemDataMenber* m);
};
// The two tables (Japanese, English); the cache takes one by the language at its construction.
extern const ITEMDATARESOURCE_OFFSETTABLE g_ItemDataOffsetTableJp[];
extern const ITEMDATARESOURCE_OFFSETTABLE g_ItemDataOffsetTableUs[];
extern const ITEMDATARESOURCE_OFFSETTABLE* g_pItemDataSourceOffsetTable;
// The row of the current table holding the item number, or null.
const ITEMDATARESOURCE_OFFSETTABLE* DuItemDataRow(u32 itemNo);

// The setters of the record layouts (docs/formats.md, "Item records").
void symdataset_callback(CDuItemDataMenber* m);
void itmdataset_callback(CDuItemDataMenber* m);
void mtrdataset_callback(CDuItemDataMenber* m);
void armdataset_callback(CDuItemDataMenber* m);
void wpndataset_callback(CDuItemDataMenber* m);
void symdataset_us_callback(CDuItemDataMenber* m);
void itmdataset_us_callback(CDuItemDataMenber* m);
void mtrdataset_us_callback(CDuItemDataMenber* m);
void armdataset_us_callback(CDuItemDataMenber* m);
void wpndataset_us_callback(CDuItemDataMenber* m);
void moneydataset_us_callback(CDuItemDataMenber* m);

// The compact record of the synchronous look-up.
struct DUITEM_BINDATA {
  u32 m_ItemNo;
  u16 m_Kind, m_Property, m_StackMax, m_Target, m_EquipLv, m_EquipPos, m_EquipRace, m_EquipJob, m_UseSkill,
      m_SortKey, m_EquipAC, m_Damage, m_AttackDilay, m_Dmage60, m_CastTime;
  char m_Name[du_item::kNameSize];  // not terminated when all 22 bytes are used
  char m_EnNameFULL[du_item::kFullNameSize];
};
static_assert(sizeof(DUITEM_BINDATA) == 120);
extern DUITEM_BINDATA g_DuItemBinData[du_item::kBinRing];
extern s16 uselastBin;

// One cached definition: the record and the pointers into it.
class CDuItemDataMenber : public CDuObject, public CDuHeapBlock {
 public:
  CDuItemDataMenber() { Init(); }
  // The icon object goes with the definition.
  ~CDuItemDataMenber();
  CDuItemDataMenber(const CDuItemDataMenber&) = delete;
  CDuItemDataMenber& operator=(const CDuItemDataMenber&) = delete;

  // Clears the record, every pointer, the help lines and the unscrambled mark; destroys the icon.
  void Init();
  // Turns the scrambled record back in place (every byte rotated, docs/formats.md) and marks it.
  void BitFilterCalc();
  // Splits the help field into at most eight lines (m_pHelpStr, m_HelpLineNum), reading only the
  // field's 128 bytes.
  void HelpCalc();
  // The record has landed, is unscrambled and is the one asked for.
  bool IsReady() const;
  // The full names and the English article of a ready definition; null otherwise.
  const char* GetLongItemName() const;
  const char* GetLongItemsName() const;
  const char* GetKansi() const;
  // Draws the icon of a ready definition (made on the first call, drawn from the next); a
  // record's icon size above kMaxIconSize draws none.
  void DrawIcon(s16 x, s16 y, float scale, u32 colour);

  // The record's numbers (0 where the layout has no such field).
  u32 ItemNo() const;
  u16 Property() const { return u16At(m_pProperty); }
  u16 StackMax() const { return u16At(m_pStackMax); }
  u16 Kind() const { return u16At(m_pKind); }
  u16 SortKey() const { return u16At(m_pSortKey); }
  u16 Target() const { return u16At(m_pTarget); }
  u16 EquipLv() const { return u16At(m_pEquipLv); }
  u16 EquipPos() const { return u16At(m_pEquipPos); }
  u16 EquipRace() const { return u16At(m_pEquipRace); }
  u16 EquipJob() const { return u16At(m_pEquipJob); }
  u16 EquipAC() const { return u16At(m_pEquipAC); }
  u16 Damage() const { return u16At(m_pDamage); }
  u16 AttackDilay() const { return u16At(m_pAttackDilay); }
  u16 Dmage60() const { return u16At(m_pDmage60); }
  u16 UseSkill() const { return u16At(m_pUseSkill); }
  u16 CastTime() const { return u16At(m_pCastTime); }
  u16 KansiType() const { return u16At(m_pKansiType); }
  u32 IconBinSize() const;
  // The texts, zero-terminated copies of their fields (empty until the definition is ready).
  const char* Name() const { return m_txtName; }
  const char* JpName() const { return m_txtJpName; }
  const char* EnName() const { return m_txtEnName; }

  // The field limits a setter gives the text pointers (bytes of each field).
  struct TextSizes {
    u8 name = 0, jpName = 0, enName = 0, full = 0, fullS = 0, help = 0;
  };
  // Points the setter's fields; used by the setters (and the compact record's converter).
  void SetTexts(const char* name, const char* jpName, const char* enName, const char* full, const char* fullS,
                const char* help, const TextSizes& sizes);
  // Makes the bounded copies of the texts (once a record is ready).
  void SealTexts();

  alignas(16) u8 m_Buff[du_item::kRecordSize];
  u32 m_ReqItemNo = 0;
  u8* m_pItemNo = nullptr;  // u32
  u8 *m_pProperty = nullptr, *m_pStackMax = nullptr, *m_pKind = nullptr, *m_pSortKey = nullptr, *m_pTarget = nullptr;
  u8 *m_pEquipLv = nullptr, *m_pEquipPos = nullptr, *m_pEquipRace = nullptr, *m_pEquipJob = nullptr;
  u8 *m_pEquipAC = nullptr, *m_pDamage = nullptr, *m_pAttackDilay = nullptr, *m_pDmage60 = nullptr;
  u8 *m_pUseSkill = nullptr, *m_pCastTime = nullptr, *m_pKansiType = nullptr;
  u8* m_pIconBinSize = nullptr;  // u32
  u8* m_pIconBin = nullptr;
  u8* m_pIconPass = nullptr;  // never set
  u8* m_pIsLoaded = nullptr;  // the marker byte
  const char *m_pName = nullptr, *m_pJpName = nullptr, *m_pEnName = nullptr, *m_pEnNameFULL = nullptr,
             *m_pEnNameFULLS = nullptr, *m_pHelp = nullptr;
  const char* m_pHelpStr[du_item::kHelpLines] = {};
  s8 m_HelpLineNum = 0;
  QeIcon* m_pIcon = nullptr;
  s8 m_isBitCalc = 0;

  // Where the asynchronous read went (for the reuse test) and whether it was queued.
  s32 m_FileNo = -1;
  s8 m_Queued = 0;
  TextSizes m_sizes;
  s8 m_sealed = 0;
  char m_txtName[du_item::kUsNameSize + 1] = {};
  char m_txtJpName[du_item::kNameSize + 1] = {};
  char m_txtEnName[du_item::kUsNameSize + 1] = {};
  char m_txtFull[du_item::kFullNameSize + 1] = {};
  char m_txtFullS[du_item::kFullNameSize + 1] = {};
  // The help field with two zeros after it; m_pHelpStr points into it.
  char m_txtHelp[du_item::kHelpSize + 2] = {};

 private:
  static u16 u16At(const u8* p);
};

class CDuItemData {
 public:
  // An empty list; the offset table of the application's language.
  CDuItemData();
  // Waits for reads still in flight, then destroys every definition.
  ~CDuItemData();
  CDuItemData(const CDuItemData&) = delete;
  CDuItemData& operator=(const CDuItemData&) = delete;

  // Destroys every definition (its icon first) but those whose read is still in flight.
  void RemoveItemDataALL();
  // The definition of an item number, moved to the head; when absent it is requested. Null for
  // a number of no group, or when no definition could be had (a full list whose every entry
  // still waits for its read: asked again next frame). It may not be loaded yet (IsLoaded).
  CDuItemDataMenber* GetItemDataMenber(u32 itemNo);
  // Takes a free definition, points it by its group's setter and queues the record's read.
  CDuItemDataMenber* StoreRequestItemData(u32 itemNo);
  // 1 once the definition's record has landed and is the one asked for (unscrambled on the
  // first success), else 0.
  int IsLoaded(CDuItemDataMenber* m);
  // The compact record of an item number, read at once when not at hand (without the icon).
  // Valid until 200 further records are stored. Null for a number of no group, a failed read or
  // without a file manager.
  DUITEM_BINDATA* LoadItemDataNow_NOICON(u32 itemNo);

  // Icons with the stack count. By number: the count when above 0 (not for money). By the zone's
  // item record and by number and container slot: the chat-group items take their group's
  // colour, and the count shows only for a stackable item. Nothing until the definition loads.
  void DrawIcon(u32 itemNo, s16 x, s16 y, s16 stack, u32 colour);
  void DrawIcon(u32 itemNo, s16 x, s16 y, float scale, u32 colour);
  void DrawIcon(const GC_ITEM_DATA* item, s16 x, s16 y, float scale, s16 stack, u32 colour);
  void DrawIcon(u32 itemNo, int slot, s16 x, s16 y, float scale, s16 stack, u32 colour);

  // The list (head: most recently used).
  CDuObList m_ItemDatas;
  const ITEMDATARESOURCE_OFFSETTABLE* m_pTable = nullptr;

 private:
  CDuItemDataMenber* find(u32 itemNo, bool loadedOnly);
  // A definition that may take a new request: a fresh one below 100, else the least recently
  // used one whose read is not in flight (taken off the list); null when none.
  CDuItemDataMenber* takeFree();
  void drawWith(CDuItemDataMenber* m, s16 x, s16 y, float scale, s16 stack, u32 colour, bool onlyStackable);
};
// Made by the framework's start-up (DuInit) and deleted by its end; null before.
extern CDuItemData* g_pDuItemData;

// Copies a definition into the next record of the ring.
DUITEM_BINDATA* storeItemBin(CDuItemDataMenber* m);
// A definition pointing into a compact record (one static object: each call overwrites the
// last); null for null.
CDuItemDataMenber* BINDATAtoMenber(DUITEM_BINDATA* bin);
// 1 when the item number lies in a group of the current offset table.
int IsArriveItemNo(u32 itemNo);
// 1 when the weapon of that skill is held in both hands.
int IsBothHandSkill(int skill);
// The names of string page 12: a weapon skill, the first equipment slot of a mask, a race mask;
// "" for none.
const char* GetStrSKILL(int skill);
const char* GetStrITEMBODYPOS(int pos);
const char* GetStrITEMRACE(int race);
// The English articles by article kind (0 "a ", 1 "an ", 2 "a pair of ", 3 "a suit of ").
extern const char* const kantbl[4];
// Turns scrambled record bytes back: stored byte i is the plain byte rotated left by 1 + i mod 7
// bits (docs/formats.md, "Item records").
void DuItemUnscrambleBytes(u8* data, std::size_t length);
// Forgets the ring, the converter's object and the table choice (tests between consoles).
void DuItemDataReset();

/*
 * Turns item numbers into item definitions, for drawing icons and for decisions that cannot wait a
 * frame. A number is matched to a row of the current offset table, the row's setter aims the
 * definition's pointers into its own buffer, and a read of the record is queued. Once the marker
 * byte has arrived, IsLoaded unscrambles the record, checks its number and copies out the texts;
 * until then the icon calls draw nothing. The synchronous path reads at once and leaves its result
 * in a ring of compact records. Both paths share the offset table, which starts as the Japanese
 * one and is chosen again by the cache's constructor.
 */
#include "main/ui/item_data.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "console/bytes/bytes.h"
#include "main/core/app.h"
#include "main/files/file_manager.h"
#include "main/net/game_cli/gc_item.h"
#include "main/render/icon.h"
#include "main/text/strings.h"
#include "main/ui/game_status.h"
#include "main/ui/ro_common.h"

namespace {

using namespace du_item;

constexpr u32 kTableEnd = 0xFFFFFFFFu;
constexpr u32 kNeutral = 0x80808080u;
// String page 12: the race names 0-13, the slot names 14-23, the skill names 24-41.
constexpr int kItemTextPage = 12;
// Each first index is added to a position in the arrays of the GetStr functions below, so the
// order of those arrays has to follow the order of the texts on the page.
constexpr int kRaceTextFirst = 0, kSlotTextFirst = 14, kSkillTextFirst = 24;
// The chat-group items draw in their group's colour.
constexpr u32 kComlinkFirst = 513, kComlinkLast = 515;

// Text starts of the layouts: symbols, items and materials 14, armour 24, weapons 30.
constexpr int kTextPlain = 14, kTextArmour = 24, kTextWeapon = 30;
// The layouts' own fields.
constexpr int kEquipLvAt = 14, kEquipPosAt = 16, kEquipRaceAt = 18, kEquipJobAt = 20, kEquipAcAt = 22;
// Armour and weapons both use offset 22, for different fields, so the setter that was run decides
// what the bytes mean.
constexpr int kDamageAt = 22, kAttackDilayAt = 24, kDamage60At = 26, kUseSkillAt = 28;
// Offset 186 also serves two layouts: the cast time of a Japanese item and the English help of
// money.
constexpr int kCastTimeAt = 186, kEnHelpAt = 186, kUsCastTimeAt = 326;

u8* at(CDuItemDataMenber* m, int offset) { return m->m_Buff + offset; }
const char* textAt(CDuItemDataMenber* m, int offset) { return reinterpret_cast<const char*>(m->m_Buff + offset); }

// The fields every layout has.
void header(CDuItemDataMenber* m) {
  // Setters take addresses and read nothing, which is why they can run before the record has
  // arrived. The addresses stay good for the object's life because the buffer is a member and the
  // class cannot be copied.
  m->m_pItemNo = at(m, kItemNoAt);
  m->m_pProperty = at(m, kPropertyAt);
  m->m_pStackMax = at(m, kStackMaxAt);
  m->m_pKind = at(m, kKindAt);
  m->m_pSortKey = at(m, kSortKeyAt);
  m->m_pTarget = at(m, kTargetAt);
  m->m_pIconBinSize = at(m, kIconSizeAt);
  m->m_pIconBin = at(m, kIconAt);
  m->m_pIsLoaded = at(m, kLoadedAt);
}

void equipment(CDuItemDataMenber* m) {
  m->m_pEquipLv = at(m, kEquipLvAt);
  m->m_pEquipPos = at(m, kEquipPosAt);
  m->m_pEquipRace = at(m, kEquipRaceAt);
  m->m_pEquipJob = at(m, kEquipJobAt);
}

// Japanese layouts from text start t: name 22, English name 22, help 128.
void japaneseTexts(CDuItemDataMenber* m, int t) {
  // The Japanese name also fills the full and plural roles, so the long-name getters still have a
  // text to return with this layout.
  const char* name = textAt(m, t);
  m->SetTexts(name, name, textAt(m, t + kNameSize), name, name, textAt(m, t + 2 * kNameSize),
              {kNameSize, kNameSize, kNameSize, kNameSize, kNameSize, kHelpSize});
}

// English layouts from text start t: Japanese name 22, English name 32, article kind, full name
// 64, plural 64, help 128.
void englishTexts(CDuItemDataMenber* m, int t) {
  // The offsets below count from t: 22 + 32 bytes of names and a 2-byte article kind put the full
  // name at t + 56, the plural at 56 + 64 = 120 and the help at 120 + 64 = 184.
  const char* en = textAt(m, t + kNameSize);
  m->m_pKansiType = at(m, t + kNameSize + kUsNameSize);
  m->SetTexts(en, textAt(m, t), en, textAt(m, t + 56), textAt(m, t + 120), textAt(m, t + 184),
              {kUsNameSize, kNameSize, kUsNameSize, kFullNameSize, kFullNameSize, kHelpSize});
}

void armour(CDuItemDataMenber* m) {
  equipment(m);
  m->m_pEquipAC = at(m, kEquipAcAt);
}

void weapon(CDuItemDataMenber* m) {
  equipment(m);
  m->m_pDamage = at(m, kDamageAt);
  m->m_pAttackDilay = at(m, kAttackDilayAt);
  m->m_pDmage60 = at(m, kDamage60At);
  m->m_pUseSkill = at(m, kUseSkillAt);
}

// The compact record's converter: one object for the whole program.
CDuItemDataMenber converttmp;
// Stands in for the marker byte of a real record, so a converted definition passes the same loaded
// tests as one read from a file.
u8 converttmpload = kLoaded;

// A chat-group item's colour from the zone record's data bytes 6 and 7: red from the low nibble
// of byte 7, green from the high and blue from the low nibble of byte 6, red in the low byte
// (the same word RoGetComlinkData writes).
u32 comlinkColour(const GC_ITEM_DATA& item) {
  // Spreads a nibble over 56 to 251: 0 gives 56, 8 gives 13 * 8 + 56 = 160 and 15 gives 251, so a
  // channel is never black and never overflows its byte.
  auto channel = [](u32 nibble) { return 13 * nibble + 56; };
  const u32 r = channel(item.Data[7] & 0xF), g = channel(item.Data[6] >> 4), b = channel(item.Data[6] & 0xF);
  return 0x80000000u | b << 16 | g << 8 | r;
}

bool isComlink(u32 itemNo) { return itemNo >= kComlinkFirst && itemNo <= kComlinkLast; }

// Copies at most `field` bytes of a text field and ends the copy.
void boundedCopy(char* out, const char* in, int field) {
  // The terminator is written after up to `field` characters, so `out` needs field + 1 bytes. A
  // null source gives an empty string.
  int n = 0;
  if (in)
    while (n < field && in[n]) {
      out[n] = in[n];
      ++n;
    }
  out[n] = '\0';
}

const char* pageText(int index) {
  const char* s = VmStrGet(kItemTextPage, index);
  return s ? s : "";
}

}  // namespace

// ---- offset tables ---------------------------------------------------------------------------

// The Japanese symbols and items are served at 71 and 72: files 4 and 5 hold the string files
// (docs/sample-installation.md, "Game files by number").
const ITEMDATARESOURCE_OFFSETTABLE g_ItemDataOffsetTableJp[] = {
    {71, 0x0000, 0x0800, 0, symdataset_callback},   {72, 0x1000, 0x1400, 0, itmdataset_callback},
    {8, 0x2000, 0x2100, 0, mtrdataset_callback},    {7, 0x3000, 0x3C00, 0, armdataset_callback},
    {6, 0x4000, 0x4800, 0, wpndataset_callback},    {9, 0xFFFF, 0x1000F, 0, symdataset_callback},
    {0, kTableEnd, kTableEnd, 0, nullptr},
};
// Same number ranges as the Japanese table, with other files and setters; money stays in file 9
// for both languages.
const ITEMDATARESOURCE_OFFSETTABLE g_ItemDataOffsetTableUs[] = {
    {73, 0x0000, 0x0800, 0, symdataset_us_callback}, {74, 0x1000, 0x1400, 0, itmdataset_us_callback},
    {77, 0x2000, 0x2100, 0, mtrdataset_us_callback}, {76, 0x3000, 0x3C00, 0, armdataset_us_callback},
    {75, 0x4000, 0x4800, 0, wpndataset_us_callback}, {9, 0xFFFF, 0x1000F, 0, moneydataset_us_callback},
    {0, kTableEnd, kTableEnd, 0, nullptr},
};
// Starting with a real table lets the look-ups work before a cache has been constructed.
const ITEMDATARESOURCE_OFFSETTABLE* g_pItemDataSourceOffsetTable = g_ItemDataOffsetTableJp;

const ITEMDATARESOURCE_OFFSETTABLE* DuItemDataRow(u32 itemNo) {
  // Both ends of a range belong to it, and the gaps between ranges belong to no row: 0x0800 is
  // found, 0x0801 gives null. The loop relies on the end row, as no row count is kept.
  for (const ITEMDATARESOURCE_OFFSETTABLE* r = g_pItemDataSourceOffsetTable; r && r->itemnofrom != kTableEnd; ++r)
    if (r->itemnofrom <= itemNo && itemNo <= r->itemnoto) return r;
  return nullptr;
}

void symdataset_callback(CDuItemDataMenber* m) {
  header(m);
  japaneseTexts(m, kTextPlain);
}
void itmdataset_callback(CDuItemDataMenber* m) {
  header(m);
  japaneseTexts(m, kTextPlain);
  // The cast time follows the help field directly: 14 + 22 + 22 + 128 = 186. A change to a text
  // size would move it.
  m->m_pCastTime = at(m, kCastTimeAt);
}
void mtrdataset_callback(CDuItemDataMenber* m) {
  header(m);
  japaneseTexts(m, kTextPlain);
}
void armdataset_callback(CDuItemDataMenber* m) {
  header(m);
  armour(m);
  japaneseTexts(m, kTextArmour);
}
void wpndataset_callback(CDuItemDataMenber* m) {
  header(m);
  weapon(m);
  japaneseTexts(m, kTextWeapon);
}
void symdataset_us_callback(CDuItemDataMenber* m) {
  header(m);
  englishTexts(m, kTextPlain);
}
void itmdataset_us_callback(CDuItemDataMenber* m) {
  header(m);
  englishTexts(m, kTextPlain);
  // The longer English texts push the cast time back: 14 + 22 + 32 + 2 + 64 + 64 + 128 = 326.
  m->m_pCastTime = at(m, kUsCastTimeAt);
}
void mtrdataset_us_callback(CDuItemDataMenber* m) {
  header(m);
  englishTexts(m, kTextPlain);
}
void armdataset_us_callback(CDuItemDataMenber* m) {
  header(m);
  armour(m);
  englishTexts(m, kTextArmour);
}
void wpndataset_us_callback(CDuItemDataMenber* m) {
  header(m);
  weapon(m);
  englishTexts(m, kTextWeapon);
}
// Money keeps the Japanese layout in both languages; in English its English name and help.
void moneydataset_us_callback(CDuItemDataMenber* m) {
  header(m);
  const char* en = textAt(m, kTextPlain + kNameSize);
  // The English name takes the general, full and plural roles as well. m_pKansiType stays null, so
  // money has no article.
  m->SetTexts(en, textAt(m, kTextPlain), en, en, en, textAt(m, kEnHelpAt),
              {kNameSize, kNameSize, kNameSize, kNameSize, kNameSize, kHelpSize});
}

// ---- the definition ----------------------------------------------------------------------------

CDuItemDataMenber::~CDuItemDataMenber() {
  delete m_pIcon;
  m_pIcon = nullptr;
}

void CDuItemDataMenber::Init() {
  // The constructor also comes through here; the member initialiser has already made m_pIcon null
  // by then, so the delete does nothing on a new object.
  delete m_pIcon;
  std::memset(m_Buff, 0, sizeof m_Buff);
  m_ReqItemNo = 0;
  m_pItemNo = m_pProperty = m_pStackMax = m_pKind = m_pSortKey = m_pTarget = nullptr;
  m_pEquipLv = m_pEquipPos = m_pEquipRace = m_pEquipJob = nullptr;
  m_pEquipAC = m_pDamage = m_pAttackDilay = m_pDmage60 = nullptr;
  m_pUseSkill = m_pCastTime = m_pKansiType = nullptr;
  m_pIconBinSize = m_pIconBin = m_pIconPass = m_pIsLoaded = nullptr;
  m_pName = m_pJpName = m_pEnName = m_pEnNameFULL = m_pEnNameFULLS = m_pHelp = nullptr;
  for (const char*& l : m_pHelpStr) l = nullptr;
  m_HelpLineNum = 0;
  m_pIcon = nullptr;
  m_isBitCalc = 0;
  // With no file number and no queued mark, inFlight reports the definition as idle until a new
  // read is queued.
  m_FileNo = -1;
  m_Queued = 0;
  m_sizes = {};
  m_sealed = 0;
  m_txtName[0] = m_txtJpName[0] = m_txtEnName[0] = m_txtFull[0] = m_txtFullS[0] = '\0';
  std::memset(m_txtHelp, 0, sizeof m_txtHelp);
}

void CDuItemDataMenber::SetTexts(const char* name, const char* jpName, const char* enName, const char* full,
                                 const char* fullS, const char* help, const TextSizes& sizes) {
  m_pName = name;
  m_pJpName = jpName;
  m_pEnName = enName;
  m_pEnNameFULL = full;
  m_pEnNameFULLS = fullS;
  m_pHelp = help;
  m_sizes = sizes;
  for (const char*& l : m_pHelpStr) l = nullptr;
  m_HelpLineNum = 0;
  // New text pointers make the earlier copies stale, so the next SealTexts has to copy again.
  m_sealed = 0;
}

void CDuItemDataMenber::SealTexts() {
  // IsLoaded calls this on each successful check, so the mark keeps the texts from being copied
  // again every time.
  if (m_sealed) return;
  // The pointers aim at fields that may be full to the last byte, so the size given by the setter
  // ends the copy when no zero does.
  boundedCopy(m_txtName, m_pName, m_sizes.name);
  boundedCopy(m_txtJpName, m_pJpName, m_sizes.jpName);
  boundedCopy(m_txtEnName, m_pEnName, m_sizes.enName);
  boundedCopy(m_txtFull, m_pEnNameFULL, m_sizes.full);
  boundedCopy(m_txtFullS, m_pEnNameFULLS, m_sizes.fullS);
  std::memset(m_txtHelp, 0, sizeof m_txtHelp);
  // The help is copied whole and not up to its first zero, because zeros inside it separate the
  // lines that HelpCalc looks for.
  if (m_pHelp) std::memcpy(m_txtHelp, m_pHelp, m_sizes.help);
  m_sealed = 1;
}

// A null pointer means the layout has no such field, and it reads as 0, so callers need not know
// which group an item belongs to.
u16 CDuItemDataMenber::u16At(const u8* p) { return p ? le::load16(p) : 0; }
u32 CDuItemDataMenber::ItemNo() const { return m_pItemNo ? le::load32(m_pItemNo) : 0; }
u32 CDuItemDataMenber::IconBinSize() const { return m_pIconBinSize ? le::load32(m_pIconBinSize) : 0; }

// Rotates each byte right by 1 to 7 bits, by its position. Byte 0 turns by 1, so 0x02 becomes
// 0x01; byte 6 turns by 7 and byte 7 by 1 again. The position counts from `data`, so a partial
// buffer must begin at the start of a record. Running it twice on the same bytes spoils them.
void DuItemUnscrambleBytes(u8* data, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned r = 1 + static_cast<unsigned>(i % 7);
    const unsigned b = data[i];
    data[i] = static_cast<u8>((b >> r | b << (8 - r)) & 0xFF);
  }
}

void CDuItemDataMenber::BitFilterCalc() {
  DuItemUnscrambleBytes(m_Buff, sizeof m_Buff);
  // The mark keeps IsLoaded from rotating the same record a second time.
  m_isBitCalc = 1;
}

// Lines are zero-terminated runs in the copied help field. With "AB", zero, "CD", zero, zero, the
// lines start at 0 and 3 and the count is 2. A single empty line is counted when text follows it;
// two zeros after a line's own terminator end the text.
void CDuItemDataMenber::HelpCalc() {
  if (!m_pHelp) return;
  SealTexts();
  // The field's copy ends in two zeros, so the walk never leaves it.
  constexpr int kEnd = kHelpSize + 2;
  const char* b = m_txtHelp;
  m_HelpLineNum = 0;
  // Lines that are not filled point at the zero just after the field, so a reader that ignores the
  // count gets empty strings, not null.
  for (const char*& l : m_pHelpStr) l = b + kHelpSize;
  int pos = 0;
  for (int i = 0; i < kHelpLines && pos < kEnd; ++i) {
    m_pHelpStr[i] = b + pos;
    const int start = pos;
    while (pos < kHelpSize && b[pos]) ++pos;
    const bool filled = pos > start;
    // Steps over the terminator. A field filled to byte 127 brings pos to 129, where the second
    // added zero is read and the loop ends.
    ++pos;
    const char next = pos < kEnd ? b[pos] : '\0';
    // An empty line counts only when the byte after it starts another line, so an empty help field
    // gives a count of 0.
    if (filled || next) ++m_HelpLineNum;
    if (!next && (pos + 1 >= kEnd || !b[pos + 1])) break;
  }
}

// Unlike IsLoaded, this changes nothing: it does not unscramble, so a landed record stays unready
// until IsLoaded has worked on it. Item number 0 is never ready.
bool CDuItemDataMenber::IsReady() const {
  return m_pItemNo && ItemNo() != 0 && m_pIsLoaded && *m_pIsLoaded == kLoaded && m_isBitCalc &&
         m_ReqItemNo == ItemNo();
}

// The pointer test tells whether the layout has the text, but the bounded copy is what is
// returned, since the field itself may lack a terminator.
const char* CDuItemDataMenber::GetLongItemName() const { return IsReady() && m_pEnNameFULL ? m_txtFull : nullptr; }
const char* CDuItemDataMenber::GetLongItemsName() const { return IsReady() && m_pEnNameFULLS ? m_txtFullS : nullptr; }

const char* const kantbl[4] = {"a ", "an ", "a pair of ", "a suit of "};

const char* CDuItemDataMenber::GetKansi() const {
  // The Japanese setters leave m_pKansiType null, so there is no article for those layouts; a kind
  // of 4 or more gives null as well.
  if (!IsReady() || !m_pKansiType) return nullptr;
  const u16 k = KansiType();
  return k < 4 ? kantbl[k] : nullptr;
}

void CDuItemDataMenber::DrawIcon(s16 x, s16 y, float scale, u32 colour) {
  if (!IsReady()) return;
  if (!m_pIcon) {
    const u32 size = IconBinSize();
    // The size is the record's: one that would run past the icon's room draws no icon.
    if (size == 0 || size > kMaxIconSize) return;
    // The icon is built from bytes inside the record, so this has to wait for IsReady: before
    // unscrambling, both the size and the image would be wrong.
    m_pIcon = new QeIcon(static_cast<int>(m_ReqItemNo), m_pIconBin, size);
    return;
  }
  if (scale == 1.0f) m_pIcon->Draw(x, y, colour);
  else m_pIcon->Draw(x, y, scale, colour);
}

// ---- the compact records ---------------------------------------------------------------------

DUITEM_BINDATA g_DuItemBinData[kBinRing];
s16 uselastBin = 0;

DUITEM_BINDATA* storeItemBin(CDuItemDataMenber* m) {
  if (!m) return nullptr;
  // The index moves before the write, so uselastBin names the newest record. The first store after
  // a reset goes to slot 1, and slot 0 is filled after slot 199. Pointers handed out earlier for
  // the reused slot now see the new item.
  uselastBin = static_cast<s16>(uselastBin + 1 >= kBinRing ? 0 : uselastBin + 1);
  DUITEM_BINDATA& b = g_DuItemBinData[uselastBin];
  // The copies below write no terminator; the cleared record supplies it whenever a text is
  // shorter than its room.
  std::memset(&b, 0, sizeof b);
  b.m_ItemNo = m->m_ReqItemNo;
  b.m_Kind = m->Kind();
  b.m_Property = m->Property();
  b.m_StackMax = m->StackMax();
  b.m_Target = m->Target();
  b.m_EquipLv = m->EquipLv();
  b.m_EquipPos = m->EquipPos();
  b.m_EquipRace = m->EquipRace();
  b.m_EquipJob = m->EquipJob();
  b.m_UseSkill = m->UseSkill();
  b.m_SortKey = m->SortKey();
  b.m_EquipAC = m->EquipAC();
  b.m_Damage = m->Damage();
  b.m_AttackDilay = m->AttackDilay();
  b.m_Dmage60 = m->Dmage60();
  b.m_CastTime = m->CastTime();
  // Each text no longer than its field (and the record's): the name may fill all 22 bytes.
  auto copy = [](char* out, int room, const char* in, int field) {
    const int n = field < room ? field : room;
    for (int i = 0; in && i < n && in[i]; ++i) out[i] = in[i];
  };
  // Takes the raw pointer and not the bounded copy, because the synchronous look-up comes here
  // without sealing its texts. An English name field of 32 bytes is cut to the 22 there is room
  // for.
  copy(b.m_Name, kNameSize, m->m_pName, m->m_sizes.name);
  if (m->m_pEnNameFULL) copy(b.m_EnNameFULL, kFullNameSize, m->m_pEnNameFULL, m->m_sizes.full);
  return &b;
}

// Lends a compact record the interface of a full definition. The number fields point into `bin`,
// so they change if that ring slot is stored again, while the name is a copy. There is no icon,
// help or full name: their pointers stay null, and DrawIcon sees a size of 0 and draws nothing.
CDuItemDataMenber* BINDATAtoMenber(DUITEM_BINDATA* bin) {
  if (!bin) return nullptr;
  CDuItemDataMenber& m = converttmp;
  m.Init();
  m.m_ReqItemNo = bin->m_ItemNo;
  // The fields in a compact record are already plain; without this mark IsLoaded would try to
  // unscramble the object's own empty buffer.
  m.m_isBitCalc = 1;
  m.m_pIsLoaded = &converttmpload;
  auto field = [](void* p) { return static_cast<u8*>(p); };
  m.m_pItemNo = field(&bin->m_ItemNo);
  m.m_pKind = field(&bin->m_Kind);
  m.m_pProperty = field(&bin->m_Property);
  m.m_pStackMax = field(&bin->m_StackMax);
  m.m_pTarget = field(&bin->m_Target);
  m.m_pEquipLv = field(&bin->m_EquipLv);
  m.m_pEquipPos = field(&bin->m_EquipPos);
  m.m_pEquipRace = field(&bin->m_EquipRace);
  m.m_pEquipJob = field(&bin->m_EquipJob);
  m.m_pUseSkill = field(&bin->m_UseSkill);
  m.m_pSortKey = field(&bin->m_SortKey);
  m.m_pEquipAC = field(&bin->m_EquipAC);
  m.m_pDamage = field(&bin->m_Damage);
  m.m_pAttackDilay = field(&bin->m_AttackDilay);
  m.m_pDmage60 = field(&bin->m_Dmage60);
  m.m_pCastTime = field(&bin->m_CastTime);
  CDuItemDataMenber::TextSizes sizes;
  sizes.name = kNameSize;
  m.SetTexts(bin->m_Name, nullptr, nullptr, nullptr, nullptr, nullptr, sizes);
  m.SealTexts();
  return &m;
}

// ---- the cache ---------------------------------------------------------------------------------

CDuItemData* g_pDuItemData = nullptr;

CDuItemData::CDuItemData() {
  // The two tables differ in layouts as well as files, so the language is settled here, before any
  // request is made through this cache.
  m_pTable = app.lang_kind == LANGUAGE_ENGLISH ? g_ItemDataOffsetTableUs : g_ItemDataOffsetTableJp;
  g_pItemDataSourceOffsetTable = m_pTable;
}

namespace {
// The file worker still reads into the definition's record.
bool inFlight(const CDuItemDataMenber& m) {
  // A landed record counts as finished even if its file is still busy with other reads. The file
  // manager is asked by file number, so it cannot tell one record of that file from another.
  const bool landed = m.m_pIsLoaded && *m.m_pIsLoaded == kLoaded;
  return m.m_Queued && !landed && g_vmFileManager && g_vmFileManager->isReadingFile(m.m_FileNo);
}
}  // namespace

CDuItemData::~CDuItemData() {
  // At the end nothing may still read into a record that is about to go.
  bool waiting = false;
  for (__POSITION* pos = m_ItemDatas.GetHeadPosition(); pos;)
    if (auto* m = static_cast<CDuItemDataMenber*>(m_ItemDatas.GetNext(pos)); m && inFlight(*m)) waiting = true;
  // No null test is needed: inFlight can be true only when there is a file manager.
  if (waiting) g_vmFileManager->finishAll();
  for (__POSITION* pos = m_ItemDatas.GetHeadPosition(); pos;)
    delete static_cast<CDuItemDataMenber*>(m_ItemDatas.GetNext(pos));
  m_ItemDatas.RemoveAll();
}

void CDuItemData::RemoveItemDataALL() {
  // A definition whose read is in flight stays listed (the worker writes into its record); it
  // goes with a later emptying or its reuse.
  for (__POSITION* pos = m_ItemDatas.GetHeadPosition(); pos;) {
    // GetNext moves pos on before anything is removed, so the walk continues after the node at
    // `here` is gone.
    __POSITION* here = pos;
    auto* m = static_cast<CDuItemDataMenber*>(m_ItemDatas.GetNext(pos));
    if (!m || inFlight(*m)) continue;
    m_ItemDatas.RemoveAt(here);
    delete m;
  }
}

// Searches from the most recent entry and moves a hit to the head, which keeps the tail as the
// place where takeFree looks for the least recently used. With loadedOnly, an entry still waiting
// is passed over and keeps its position.
CDuItemDataMenber* CDuItemData::find(u32 itemNo, bool loadedOnly) {
  for (__POSITION* pos = m_ItemDatas.GetHeadPosition(); pos;) {
    __POSITION* here = pos;
    auto* m = static_cast<CDuItemDataMenber*>(m_ItemDatas.GetNext(pos));
    if (!m || m->m_ReqItemNo != itemNo) continue;
    if (loadedOnly && !IsLoaded(m)) continue;
    if (here != m_ItemDatas.GetHeadPosition()) {
      m_ItemDatas.RemoveAt(here);
      m_ItemDatas.AddHead(m);
    }
    return m;
  }
  return nullptr;
}

CDuItemDataMenber* CDuItemData::GetItemDataMenber(u32 itemNo) {
  if (CDuItemDataMenber* m = find(itemNo, false)) return m;
  return StoreRequestItemData(itemNo);
}

// The definition returned is on no list, so the caller owns it and must list or delete it. Init
// wipes a reused one, including its icon and its old marker byte.
CDuItemDataMenber* CDuItemData::takeFree() {
  if (m_ItemDatas.GetCount() < kCacheMax) {
    auto* m = new CDuItemDataMenber;
    return m;
  }
  // A definition whose read is still under way is never given away: the worker writes into
  // its record when the read lands. Least recently used first.
  for (__POSITION* pos = m_ItemDatas.GetTailPosition(); pos;) {
    __POSITION* here = pos;
    auto* m = static_cast<CDuItemDataMenber*>(m_ItemDatas.GetPrev(pos));
    if (!m || inFlight(*m)) continue;
    m_ItemDatas.RemoveAt(here);
    m->Init();
    return m;
  }
  return nullptr;
}

CDuItemDataMenber* CDuItemData::StoreRequestItemData(u32 itemNo) {
  const ITEMDATARESOURCE_OFFSETTABLE* row = DuItemDataRow(itemNo);
  if (!row) return nullptr;
  CDuItemDataMenber* m = takeFree();
  if (!m) return nullptr;
  // The marker byte must be zero before the read is queued, since 0xFF there is how IsLoaded and
  // inFlight learn that the bytes have arrived.
  std::memset(m->m_Buff, 0, sizeof m->m_Buff);
  m->m_ReqItemNo = itemNo;
  // Has to come after takeFree, whose Init clears the pointers, and before the definition is
  // listed, as IsLoaded needs the marker pointer.
  row->pfunc(m);
  if (g_vmFileManager) {
    // The record number within the file times the record size: item 0x1005 in the row from 0x1000
    // is record 5, at byte 5 * 3072 = 15360.
    const long offset = (static_cast<long>(itemNo) + row->startrecno - row->itemnofrom) * kRecordSize;
    m->m_FileNo = static_cast<s32>(row->fno);
    if (g_vmFileManager->readFile(m->m_FileNo, reinterpret_cast<char*>(m->m_Buff), kRecordSize,
                                  static_cast<int>(offset)) != 1) {
      delete m;
      return nullptr;
    }
    m->m_Queued = 1;
  }
  if (!m_ItemDatas.AddHead(m)) {
    // No list node: the definition cannot be kept. Its read may be under way, so it is kept
    // alive (never freed under the worker) until the program ends.
    if (!m->m_Queued) delete m;
    return nullptr;
  }
  return m;
}

int CDuItemData::IsLoaded(CDuItemDataMenber* m) {
  // The marker can be tested while the record is still scrambled, because 0xFF is the same under
  // every rotation.
  if (!m || !m->m_pIsLoaded || *m->m_pIsLoaded != kLoaded) return 0;
  if (!m->m_isBitCalc) {
    m->BitFilterCalc();
    if (m->ItemNo() != m->m_ReqItemNo) {
      // A record of another item: never shown; the definition waits for its own read.
      *m->m_pIsLoaded = 0;
      m->m_isBitCalc = 0;
      return 0;
    }
  }
  // Both calls run on each success, not just the first; the texts are copied once, while the help
  // lines are split again to the same result.
  m->SealTexts();
  m->HelpCalc();
  return 1;
}

// Tries the ring, then the loaded definitions, and reads the file only when both miss. A
// definition still waiting for its queued read is left alone: this read goes into a separate
// object that is deleted after the copy.
DUITEM_BINDATA* CDuItemData::LoadItemDataNow_NOICON(u32 itemNo) {
  for (DUITEM_BINDATA& b : g_DuItemBinData)
    if (b.m_ItemNo == itemNo) return &b;
  if (CDuItemDataMenber* m = find(itemNo, true)) return storeItemBin(m);
  const ITEMDATARESOURCE_OFFSETTABLE* row = DuItemDataRow(itemNo);
  if (!row || !g_vmFileManager) return nullptr;
  auto* m = new CDuItemDataMenber;
  if (!m) return nullptr;
  m->m_ReqItemNo = itemNo;
  row->pfunc(m);
  const long offset = (static_cast<long>(itemNo) + row->startrecno - row->itemnofrom) * kRecordSize;
  if (g_vmFileManager->readFileNow(static_cast<int>(row->fno), reinterpret_cast<char*>(m->m_Buff), kSyncReadSize,
                                   static_cast<int>(offset)) < 0) {
    delete m;
    return nullptr;
  }
  // The first kilobyte holds every field and text: the rest of the record stays cleared.
  DuItemUnscrambleBytes(m->m_Buff, kSyncReadSize);
  m->m_isBitCalc = 1;
  DUITEM_BINDATA* b = storeItemBin(m);
  delete m;
  return b;
}

void CDuItemData::drawWith(CDuItemDataMenber* m, s16 x, s16 y, float scale, s16 stack, u32 colour,
                           bool onlyStackable) {
  m->DrawIcon(x, y, scale, colour);
  // The count is decided apart from the icon, so it also appears on the call that merely creates
  // the icon object.
  if (stack <= 0 || m->m_ReqItemNo == kMoneyItem) return;
  if (onlyStackable && m->StackMax() < 2) return;
  char text[16];
  // A width of two lines up single digits with tens: 7 is drawn with a leading space, 12 fills
  // both places.
  std::snprintf(text, sizeof text, "%2d", stack);
  RoDrawStringReverse(static_cast<short>(x + 30), static_cast<short>(y + 22), text, kNeutral, 0);
}

void CDuItemData::DrawIcon(u32 itemNo, s16 x, s16 y, s16 stack, u32 colour) {
  CDuItemDataMenber* m = GetItemDataMenber(itemNo);
  if (!IsLoaded(m)) return;
  drawWith(m, x, y, 1.0f, stack, colour, false);
}

void CDuItemData::DrawIcon(u32 itemNo, s16 x, s16 y, float scale, u32 colour) {
  CDuItemDataMenber* m = GetItemDataMenber(itemNo);
  if (!IsLoaded(m)) return;
  drawWith(m, x, y, scale, 0, colour, false);
}

void CDuItemData::DrawIcon(const GC_ITEM_DATA* item, s16 x, s16 y, float scale, s16 stack, u32 colour) {
  if (!item) return;
  CDuItemDataMenber* m = GetItemDataMenber(item->Head.ItemNo);
  if (!IsLoaded(m)) return;
  // Replaces the caller's colour completely, including its top byte, which becomes 0x80.
  if (isComlink(item->Head.ItemNo)) colour = comlinkColour(*item);
  drawWith(m, x, y, scale, stack, colour, true);
}

void CDuItemData::DrawIcon(u32 itemNo, int slot, s16 x, s16 y, float scale, s16 stack, u32 colour) {
  CDuItemDataMenber* m = GetItemDataMenber(itemNo);
  if (!IsLoaded(m)) return;
  if (isComlink(itemNo)) {
    // A separate variable is needed because RoGetComlinkData writes an unsigned long. The caller's
    // colour stays when that call returns 0.
    unsigned long c = colour;
    if (RoGetComlinkData(slot, nullptr, &c)) colour = static_cast<u32>(c);
  }
  drawWith(m, x, y, scale, stack, colour, true);
}

// ---- look-ups --------------------------------------------------------------------------------

int IsArriveItemNo(u32 itemNo) { return DuItemDataRow(itemNo) ? 1 : 0; }

int IsBothHandSkill(int skill) {
  // The cases are one higher than the skill passed in: skill 1 is tested as 2 and gives 1, skill 3
  // is tested as 4 and gives 0.
  switch (skill + 1) {
    case 2: case 5: case 7: case 8: case 9: case 11: case 13:
      return 1;
    default:
      return 0;
  }
}

const char* GetStrSKILL(int skill) {
  static constexpr int kSkills[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 26, 27, 28, 42, 43, 49};
  // The match is on skill + 1, and its place in the array picks the text: skill 25 looks for 26,
  // found at place 12, so text 24 + 12 = 36. A skill not in the array gives an empty string.
  for (int i = 0; i < static_cast<int>(std::size(kSkills)); ++i)
    if (skill + 1 == kSkills[i]) return pageText(kSkillTextFirst + i);
  return "";
}

const char* GetStrITEMBODYPOS(int pos) {
  static constexpr int kSlots[] = {0x0010, 0x0020, 0x0080, 0x0040, 0x2000, 0x0800, 0x0200, 0x8000, 0x0400, 0x0100};
  // Array order decides, not bit order: 0x00C0 holds both 0x0080 and 0x0040, and 0x0080 comes
  // first at place 2, giving text 16. A mask with none of these bits gives an empty string.
  for (int i = 0; i < static_cast<int>(std::size(kSlots)); ++i)
    if (pos & kSlots[i]) return pageText(kSlotTextFirst + i);
  return "";
}

const char* GetStrITEMRACE(int race) {
  static constexpr int kRaces[] = {510, 298, 212, 6, 2, 4, 24, 8, 16, 96, 32, 64, 256, 128};
  // Exact masks have to be tried first. The first entry, 510, overlaps all the others, so a bit
  // test alone would give its text for a mask such as 2, which has its own entry at place 4.
  for (int i = 0; i < static_cast<int>(std::size(kRaces)); ++i)
    if (race == kRaces[i]) return pageText(kRaceTextFirst + i);
  // A mask without an entry of its own takes the first overlap: 10 shares bits with 510 and gets
  // text 0.
  for (int i = 0; i < static_cast<int>(std::size(kRaces)); ++i)
    if (race & kRaces[i]) return pageText(kRaceTextFirst + i);
  return "";
}

void DuItemDataReset() {
  std::memset(g_DuItemBinData, 0, sizeof g_DuItemBinData);
  uselastBin = 0;
  // Drops the converter's pointers into the ring that has just been cleared.
  converttmp.Init();
  // The Japanese table stays current until a cache is constructed again; definitions already in a
  // cache are not touched.
  g_pItemDataSourceOffsetTable = g_ItemDataOffsetTableJp;
}

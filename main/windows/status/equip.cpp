/*
 * Handles the cursor grid and the player's equipment window, which works together with the
 * inventory window through the fam() hooks. OnDrawCalc copies the equipped list into m_EquipIndex,
 * and drawing, descriptions and slot choice read that copy. An item is equipped in one of two
 * ways: slot first, where OnKeyDown filters the inventory and ItemKey equips the chosen row, or
 * item first (EquipBrowse), where ItemKey stores the pick and OnKeyDown equips it at the cursor.
 * Both pass through SetEquip to SetEquipPos, which applies the rules and sends the request.
 */
#include "main/windows/status/equip.h"

#include <cstring>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/net/game_cli/gc_equip.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/sound/sound.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_mouse.h"
#include "main/ui/game_status.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/item_data.h"
#include "main/ui/menu_mng.h"
#include "main/windows/status/persona.h"
#include "main/windows/status/status_family.h"
#include "main/windows/status/status_windows.h"

// Indexed by equipment slot, giving a button from 1 to 16. Buttons are numbered down the columns,
// so slot 1 on button 5 is at the top of the second column. Each button appears once, which lets
// SlotOfButton invert the table.
const u8 buttonOffset[16] = {1, 5, 9, 13, 2, 3, 7, 12, 16, 6, 8, 10, 14, 11, 15, 4};
const u8 buttonOrderTbl[16] = {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16};

namespace {

constexpr short kKeyDown = 1, kKeyUp = 2, kKeyRight = 3, kKeyLeft = 4, kKeyOk = 5, kKeyCancel = 6, kKeyOption = 8;
constexpr int kErrSynth = 77, kErrFishing = 76, kErrSubJob = 138, kErrNoMain = 151, kErrTwoHanded = 152;
constexpr int kTitlePage = 13, kTitleEquip = 20, kTitleSlot = 2;
constexpr u32 kNormal = 0x80808080u, kGrey = 0x80505050u, kEquipped = 0x80509050u, kPicked = 0x80204080u;
constexpr int kWeaponKind = 4;  // SAVE_ITEM_KIND_WEAPON
constexpr u8 kJobDualWield = 13;
constexpr int kSortKind = 1, kSortPos = 7;  // UG_ITEM_SORT_KIND, UG_ITEM_SORT_POS

// The slot names, in the order they are tried.
struct EquipPos {
  const char* name;
  int slot;
};
// Several names may lead to one slot. Latin names must be in lower case here, because
// GetEquipNoByName lowers its input and then compares exactly. The null name ends the search and
// must stay last.
const EquipPos equippostbl[] = {
    {"\x83\x81\x83\x43\x83\x93\x83\x45\x83\x46\x83\x7C\x83\x93", 0}, {"main", 0},
    {"\x83\x54\x83\x75\x83\x45\x83\x46\x83\x7C\x83\x93", 1}, {"sub", 1},
    {"\x83\x8C\x83\x93\x83\x57\x83\x45\x83\x46\x83\x7C\x83\x93", 2}, {"range", 2},
    {"\x96\xEE\x92\x65", 3}, {"ammo", 3},
    {"\x93\xAA", 4}, {"head", 4},
    {"\x8E\xF1", 9}, {"neck", 9},
    {"\x89\x45\x8E\xA8", 12}, {"ear2", 12}, {"r.ear", 12},
    {"\x8D\xB6\x8E\xA8", 11}, {"ear1", 11}, {"l.ear", 11},
    {"\x93\xB7", 5}, {"body", 5},
    {"\x97\xBC\x8E\xE8", 6}, {"hands", 6},
    {"\x89\x45\x8E\xE8\x82\xCC\x8E\x77", 14}, {"ring2", 14}, {"r.ring", 14},
    {"\x8D\xB6\x8E\xE8\x82\xCC\x8E\x77", 13}, {"ring1", 13}, {"l.ring", 13},
    {"\x94\x77", 15}, {"back", 15},
    {"\x8D\x98", 10}, {"waist", 10},
    {"\x97\xBC\x8B\x72", 7}, {"legs", 7},
    {"\x97\xBC\x91\xAB", 8}, {"feet", 8},
    {nullptr, -1},
};

struct LabelArea {
  s16 x, y;
  u16 w, h;
  TextAlignment align;
};
// Positions are offsets from the window's corner. The order must match values[] in OnDrawCalc:
// eight def_elem numbers, then atk and def.
const LabelArea _paramDrawArea[10] = {
    {16, 162, 24, 14, TXTALIGN_LEFT},  {16, 175, 24, 14, TXTALIGN_LEFT},  {61, 162, 24, 14, TXTALIGN_LEFT},
    {61, 175, 24, 14, TXTALIGN_LEFT},  {105, 162, 24, 14, TXTALIGN_LEFT}, {105, 175, 24, 14, TXTALIGN_LEFT},
    {149, 162, 24, 14, TXTALIGN_LEFT}, {149, 175, 24, 14, TXTALIGN_LEFT}, {48, 148, 24, 14, TXTALIGN_RIGHT},
    {135, 148, 24, 14, TXTALIGN_RIGHT},
};

void play(int (*sound)()) {
  if (sound) sound();
}
void cursorSound() { play(DuGetMenuSounds().cursor); }
void beep() { play(DuGetMenuSounds().beep); }
void click() { play(DuGetMenuSounds().click); }

void addErr(int n) {
  if (g_pMsgZurData) g_pMsgZurData->AddErr(n);
}

const DuStatusFamilyHooks& fam() { return DuStatusFamily(); }
template <class F, class... A>
void call(F f, A... a) {
  if (f) f(a...);
}
// An unset hook counts as a closed inventory, and OnDrawCalc then closes the equipment window as
// well.
bool itemsOpen() { return fam().items_open && fam().items_open(); }

// The inventory slot now in an equipment slot and in the main-weapon slot (255: none).
struct Worn {
  u8 slot = 255, main = 255;
};
// One pass over the equipped list gathers both answers, since the sub-weapon rule needs the main
// weapon whichever slot is being changed.
Worn worn(int slot) {
  Worn w;
  for (const GC_EQUIP_DATA* e = gcEquipLookStart(); e; e = gcEquipLookNext()) {
    if (e->EquipKind == slot) w.slot = e->ItemIndex;
    if (e->EquipKind == SAVE_EQUIP_KIND_RIGHTHAND) w.main = e->ItemIndex;
  }
  return w;
}
// Two values mean "nothing": 0 is the index SetEquipPos sends to empty a slot, and 255 is Worn's
// default when the list has no entry for it.
bool held(u8 index) { return index != 0 && index != 255; }

CDuItemDataMenber* nowDefinition(u32 itemNo) {
  if (!g_pDuItemData) return nullptr;
  DUITEM_BINDATA* bin = g_pDuItemData->LoadItemDataNow_NOICON(itemNo);
  return bin ? BINDATAtoMenber(bin) : nullptr;
}

VmAtelBuff* ownBuff() {
  VmActor* a = VmActor::control_actor;
  return a ? a->atel_work : nullptr;
}

}  // namespace

// ---- base -------------------------------------------------------------------------------------

CDuEquipBase::~CDuEquipBase() = default;

// Button 3 is found at index 5, so it stands for slot 5. The -1 that cursorButton gives without a
// window matches nothing and comes out as -1 again.
int CDuEquipBase::SlotOfButton(int button) {
  for (int s = 0; s < 16; ++s)
    if (buttonOffset[s] == button) return s;
  return -1;
}
int CDuEquipBase::ButtonOfSlot(int slot) { return slot >= 0 && slot < 16 ? buttonOffset[slot] : 0; }

// Columns are four buttons long: down from 4 wraps to 1, and right from 14 wraps to 2. A number
// outside 1 to 16 comes back unchanged.
int CDuEquipBase::GridMove(int n, short key) {
  if (n < 1 || n > 16) return n;
  switch (key) {
    case kKeyDown:
      return n % 4 == 0 ? n - 3 : n + 1;
    case kKeyUp:
      return n % 4 == 1 ? n + 3 : n - 1;
    case kKeyLeft:
      return n <= 4 ? n + 12 : n - 4;
    case kKeyRight:
      return n >= 13 ? n - 12 : n + 4;
    default:
      return n;
  }
}

void CDuEquipBase::moveCursor(short key) {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  w->SetCursol(static_cast<short>(GridMove(w->m_CursolNum, key)), 0);
  w->SetButtonHelp();
  cursorSound();
}

void CDuEquipBase::OnActive(unsigned char active) {
  CDuInputCtrl* in = g_pDuInputCtrl;
  if (!active) {
    if (in) in->m_TargetLock = static_cast<u8>(in->m_TargetLock & ~1u);
    return;
  }
  // Only bit 0 is touched, so whatever else m_TargetLock holds survives. The description is forced
  // because another window may have changed it while m_ForcusedItemNo stayed the same.
  if (in) in->m_TargetLock = static_cast<u8>(in->m_TargetLock | 1u);
  showItemInfo(1);
}

// ---- rules ------------------------------------------------------------------------------------

CDuEquip::CDuEquip() = default;
CDuEquip::~CDuEquip() { ReleaseInstance(); }

int CDuEquip::GetEquipNoByName(char* name) {
  if (!name) return -1;
  // The first byte decides whether to lower the case. In Shift-JIS the second byte of a character
  // can fall in the range of A to Z, as 0x43 does in the table, and changing it would spoil the
  // name.
  const u8 first = static_cast<u8>(name[0]);
  if ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))
    for (char* p = name; *p; ++p)
      if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
  for (const EquipPos* e = equippostbl; e->name; ++e)
    if (std::strcmp(name, e->name) == 0) return e->slot;
  return -1;
}

char CDuEquip::IsEquipment(u8 itemIndex) const {
  // While the window is open this answers from the copy made by the last OnDrawCalc, so a request
  // just sent does not show at once. Index 0 marks an empty slot and never matches.
  if (m_OpenCount > 0) {
    for (u8 e : m_EquipIndex)
      if (e != 0 && e == itemIndex) return 1;
    return 0;
  }
  int n = 0;
  for (const GC_EQUIP_DATA* e = gcEquipLookStart(); e && n < 16; e = gcEquipLookNext(), ++n)
    if (e->ItemIndex != 0 && e->ItemIndex == itemIndex) return 1;
  return 0;
}

char CDuEquip::IsEquipmentNo(u16 itemNo) const {
  // Collect first: IsEquipment walks the equipped list, not the inventory, but the walks are
  // one at a time each.
  u8 slots[kGcItemSlots];
  int n = 0;
  for (const GC_ITEM_DATA* d = gcItemLookStart(0); d && n < kGcItemSlots; d = gcItemLookNext())
    if (d->Head.ItemNo == itemNo) slots[n++] = d->Head.ItemIndex;
  for (int i = 0; i < n; ++i)
    if (IsEquipment(slots[i])) return 1;
  return 0;
}

// Answers 0 while the definition is not loaded, the own character is missing or one of the needed
// fields is absent. The race and job masks have one bit per number: job 13 needs bit 13, 0x2000.
// The support job does not count here, neither by its number nor by its level.
char CDuEquip::CanEquipment(CDuItemDataMenber* idm) const {
  if (!idm || !g_pDuItemData || !g_pDuItemData->IsLoaded(idm) || !idm->m_pEquipPos) return 0;
  VmAtelBuff* own = ownBuff();
  if (!own || !idm->m_pEquipRace || !idm->m_pEquipJob || !idm->m_pEquipLv) return 0;
  // A race or job number past the 16 bits of the masks matches nothing.
  const unsigned race = own->race, job = status_data.mjob_no;
  if (race >= 16 || job >= 16) return 0;
  if (!(idm->EquipRace() >> race & 1)) return 0;
  if (!(idm->EquipJob() >> job & 1)) return 0;
  return status_data.mjob_lv >= idm->EquipLv() ? 1 : 0;
}

char CDuEquip::SetEquipPos(const GC_ITEM_DATA* item, int slot) {
  if (slot < 0 || slot >= 16) return 0;
  const Worn w = worn(slot);
  if (!item) {
    gcEquipChangeSet(slot, 0);
    return held(w.slot) ? 1 : 0;
  }
  CDuItemDataMenber* idm = nowDefinition(item->Head.ItemNo);
  if (!idm || !idm->IsReady()) return 0;
  // Copied out now because loading the main weapon's definition below reuses the same static
  // record.
  const u16 equipPos = idm->EquipPos();
  // A weapon in the left hand has to pass further tests: a job that allows it, a weapon in the
  // main slot and that weapon not being two-handed. The first failure reports its message and ends
  // the attempt. While RdyFlag is 0 the job test is skipped.
  if (slot == SAVE_EQUIP_KIND_LEFTHAND && idm->Kind() == kWeaponKind) {
    if (status_data.RdyFlag && status_data.mjob_no != kJobDualWield && status_data.sjob_no != kJobDualWield) {
      addErr(kErrSubJob);
      return 0;
    }
    if (!held(w.main)) {
      addErr(kErrNoMain);
      return 0;
    }
    const GC_ITEM_DATA* mainItem = gcItemIndex(0, w.main);
    CDuItemDataMenber* mainDef = mainItem ? nowDefinition(mainItem->Head.ItemNo) : nullptr;
    if (!mainDef || !mainDef->IsReady()) return 0;
    if (IsBothHandSkill(mainDef->UseSkill())) {
      addErr(kErrTwoHanded);
      return 0;
    }
    // The compact record is one static object: the item's own was read before the weapon's.
    idm = nowDefinition(item->Head.ItemNo);
    if (!idm) return 0;
  }
  if (!CanEquipment(idm)) return 0;
  // Bit s of the mask stands for slot s: a mask of 0x0003 admits slots 0 and 1 and turns slot 2
  // away.
  if (!(equipPos >> slot & 1)) return 0;
  // The item already sits in this slot, so no request is sent and the answer is 0.
  if (w.slot == item->Head.ItemIndex) return 0;
  gcEquipChangeSet(slot, item->Head.ItemIndex);
  return 1;
}

char CDuEquip::SetEquip(const GC_ITEM_DATA* item) {
  const int slot = cursorSlot();
  if (!item || slot < 0) return 0;
  // Choosing the item already worn at the cursor takes it off. The comparison uses the window's
  // copy, which SetEquip does not update itself; the next OnDrawCalc does that from the game
  // state.
  const char ok = m_EquipIndex[slot] == item->Head.ItemIndex ? SetEquipPos(nullptr, slot) : SetEquipPos(item, slot);
  if (ok) {
    if (g_pDuPersona) g_pDuPersona->UpdateStatusInfo();
    showItemInfo(1);
  }
  return ok;
}

void CDuEquip::SetPlace(const GC_ITEM_DATA* item, CDuItemDataMenber* idm) {
  // Clearing comes first, so SetPlace(nullptr, nullptr) serves to drop the allowed slots and
  // leaves the cursor where it is.
  m_SelectedPosBitInfo = 0;
  if (item && idm && g_pDuItemData && g_pDuItemData->IsLoaded(idm) && idm->m_pEquipPos) {
    m_SelectedPosBitInfo = idm->EquipPos();
    for (int s = 0; s < 16; ++s)
      if (m_EquipIndex[s] != 0 && m_EquipIndex[s] == item->Head.ItemIndex) {
        // A mask of 0x6000 allows slots 13 and 14. If the item is worn in slot 14 the mask shrinks
        // to 0x4000, so the cursor lands on button 15, where OK takes the item off.
        m_SelectedPosBitInfo = static_cast<u16>(1u << s);
        break;
      }
  }
  if (!m_SelectedPosBitInfo) return;
  // The search goes by screen position, not by slot number: for slots 13 and 14 it meets button 11
  // before button 15.
  for (u8 b : buttonOrderTbl) {
    const int s = SlotOfButton(b);
    if (s >= 0 && (m_SelectedPosBitInfo >> s & 1)) {
      setCursor(b);
      return;
    }
  }
}

u32 CDuEquip::ItemRowColour(const GC_ITEM_DATA* item, CDuItemDataMenber* idm) const {
  // An item without a level or race requirement, or whose fields are absent, gets 0 instead of one
  // of the colours below.
  if (!item || !idm || !idm->m_pEquipLv || idm->EquipLv() == 0 || !idm->m_pEquipRace || idm->EquipRace() == 0)
    return 0;
  // The order of the tests is the priority: a picked item that is also worn shows as picked, and a
  // worn one is not greyed even if the player could no longer put it on.
  if (m_select && m_idx == item->Head.ItemIndex) return kPicked;
  if (IsEquipment(item->Head.ItemIndex)) return kEquipped;
  if (!CanEquipment(idm)) return kGrey;
  return kNormal;
}

// ---- the window -------------------------------------------------------------------------------

int CDuEquip::cursorButton() const { return m_pParentMCD ? m_pParentMCD->m_CursolNum : -1; }

void CDuEquip::setCursor(int button) {
  if (CDuMenuCtrlData* w = m_pParentMCD) {
    w->SetCursol(static_cast<short>(button), 0);
    w->SetButtonHelp();
  }
}

void CDuEquip::placeLabels() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  DURECT r{};
  w->GetWindowLocate(r);
  m_BaseDrawArea._pParent = nullptr;
  m_BaseDrawArea._x = static_cast<s16>(r.left);
  m_BaseDrawArea._y = static_cast<s16>(r.top);
  m_BaseDrawArea._width = static_cast<u16>(r.right - r.left);
  m_BaseDrawArea._height = static_cast<u16>(r.bottom - r.top);
  // The base area is located before the labels because they have it as their parent and their
  // offsets count from it.
  m_BaseDrawArea.Locate();
  for (int i = 0; i < 10; ++i) {
    TzwNumLabel& l = m_EquipStatusParam[i];
    l._pParent = &m_BaseDrawArea;
    l._x = _paramDrawArea[i].x;
    l._y = _paramDrawArea[i].y;
    l._width = _paramDrawArea[i].w;
    l._height = _paramDrawArea[i].h;
    l._align = _paramDrawArea[i].align;
    l._pFont = &m_ParamDrawFont;
    l._range = {-99, 999};
    l._col = 3;
    l.Locate();
  }
}

void CDuEquip::OpenEquip() {
  if (IsCombine()) {
    addErr(kErrSynth);
    return;
  }
  if (IsFishing()) {
    addErr(kErrFishing);
    return;
  }
  // An unset hook refuses the opening just as a blocking one does. The count is above 0 from the
  // first initial update until the window is destroyed, which prevents a second opening.
  if (!fam().item_info_blocks || fam().item_info_blocks() || m_OpenCount != 0) return;
  // 0xFFFF has the bits of all sixteen slots, so the list starts without a restriction to one
  // slot.
  call(fam().items_sort, static_cast<u16>(0xFFFF), kSortPos);
  if (g_pDuPersona) g_pDuPersona->m_PersonaMode = 2;
  g_DuMenuMng.CreateDrawMenu(kPersonaMenuId, 1, 0);
  g_DuMenuMng.CreateDrawMenu(kEquipMoneyMenuId, 1, 0);
  call(fam().equip_items_open);
  g_DuMenuMng.CreateDrawMenu(kEquipMenuId, 1, 0);
}

void CDuEquip::CloseEquip() {
  call(fam().items_close);
  g_DuMenuMng.DestroyDrawMenu(kEquipMoneyMenuId);
  g_DuMenuMng.DestroyDrawMenu(kPersonaMenuId);
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
}

void CDuEquip::OnInitialUpdatePrimitive() {
  // The reset belongs to the first update after opening. A further update while the window is open
  // adds to the count and keeps the mode and the pick.
  if (m_OpenCount == 0) {
    std::memset(m_EquipIndex, 0, sizeof m_EquipIndex);
    m_SelectionMode = EquipNone;
    m_SelectedPosBitInfo = 0;
    m_ForcusedItemNo = 0;
    m_select = 0;
    if (m_pParentMCD) {
      placeLabels();
      // The window's own cursor movement is switched off because moveCursor and setCursor place
      // the cursor, in browse mode on allowed slots alone.
      m_pParentMCD->m_EnableCursolMove = 0;
    }
  }
  ++m_OpenCount;
  if (g_pDuTitle) g_pDuTitle->SetMessage(VmStrGet(kTitlePage, kTitleEquip), kTitleSlot);
}

void CDuEquip::OnDestroyPrimitive() {
  // The companion windows are closed here too, so they also go when this window is destroyed by a
  // path other than CloseEquip.
  g_DuMenuMng.DestroyDrawMenu(kPersonaMenuId);
  g_DuMenuMng.DestroyDrawMenu(kEquipMoneyMenuId);
  call(fam().items_close);
  // Replaces the sorting by slot, which this window uses, with sorting by kind.
  call(fam().items_sort_set, static_cast<u16>(0), kSortKind);
  m_ForcusedItemNo = 0;
  m_SelectionMode = EquipNone;
  m_SelectedPosBitInfo = 0;
  m_OpenCount = 0;
  m_select = 0;
  std::memset(m_EquipIndex, 0, sizeof m_EquipIndex);
  if (g_pDuTitle) g_pDuTitle->ClearTitleString(kTitleSlot);
}

void CDuEquip::OnDrawCalc(char current) {
  if (!m_pParentMCD || !pGlobalNowZone) return;
  // The window cannot be used without the inventory beside it, so it closes once that is gone. The
  // check waits until this window is the current one.
  if (current && !itemsOpen()) {
    CloseEquip();
    return;
  }
  // Rebuilt from nothing at each step: a slot that has dropped out of the equipped list must read
  // 0 and not keep its old item.
  std::memset(m_EquipIndex, 0, sizeof m_EquipIndex);
  int n = 0;
  for (const GC_EQUIP_DATA* e = gcEquipLookStart(); e && n < 16; e = gcEquipLookNext(), ++n)
    if (e->EquipKind >= 0 && e->EquipKind < 16) m_EquipIndex[e->EquipKind] = e->ItemIndex;
  const s16 values[10] = {status_data.def_elem[0], status_data.def_elem[1], status_data.def_elem[2],
                          status_data.def_elem[3], status_data.def_elem[4], status_data.def_elem[5],
                          status_data.def_elem[6], status_data.def_elem[7], status_data.atk, status_data.def};
  for (int i = 0; i < 10; ++i) m_EquipStatusParam[i]._num = values[i];
  // Icons and numbers stay up to date in the background, while the description and the pointer are
  // followed for the current window alone.
  if (!current) return;
  showItemInfo(0);
  // Moving the pointer onto the inventory acts like the option key: it enters browse mode and
  // brings the inventory forward. If browse mode is already on, OnKeyDown ignores the key.
  if (itemsOpen() && fam().pointer_on_items && fam().pointer_on_items()) OnKeyDown(kKeyOption, 0);
}

void CDuEquip::OnDrawPrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w || !g_pDuItemData) return;
  placeLabels();  // the labels follow the window when it moves
  for (short b = 1; b <= w->m_ButtonSuu && b <= 16; ++b) {
    const int s = SlotOfButton(b);
    if (s < 0 || m_EquipIndex[s] == 0) continue;
    const GC_ITEM_DATA* d = gcItemIndex(0, m_EquipIndex[s]);
    if (!d || d->Head.ItemNo == 0) continue;
    CDuItemDataMenber* def = g_pDuItemData->GetItemDataMenber(d->Head.ItemNo);
    if (!def || !g_pDuItemData->IsLoaded(def)) continue;
    DURECT r{};
    w->GetButtonLocate(r, b);
    // Items that can stack are drawn with their inventory index and count; the others use the
    // overload that takes no count.
    if (def->StackMax() >= 2)
      g_pDuItemData->DrawIcon(d->Head.ItemNo, m_EquipIndex[s], static_cast<s16>(r.left), static_cast<s16>(r.top), 1.0f,
                              static_cast<s16>(d->Head.stack), kNormal);
    else
      g_pDuItemData->DrawIcon(d->Head.ItemNo, static_cast<s16>(r.left), static_cast<s16>(r.top), static_cast<s16>(0), kNormal);
  }
  // The numbers wait until the status panel is ready; the icons above do not.
  if (g_pDuPersona && g_pDuPersona->isReady)
    for (const TzwNumLabel& l : m_EquipStatusParam) l.DrawNumber(l._num, kNormal);
}

void CDuEquip::showItemInfo(char force) {
  const int s = cursorSlot();
  u16 itemNo = 0;
  if (s >= 0 && m_EquipIndex[s] != 0)
    if (const GC_ITEM_DATA* d = gcItemIndex(0, m_EquipIndex[s])) itemNo = d->Head.ItemNo;
  // The description is sent again when the item number changes, with 0 for an empty slot. Force
  // covers the cases where the number may be the same but the description has to be set anew, such
  // as after activation.
  if (force || itemNo != m_ForcusedItemNo) {
    call(fam().item_info_set, itemNo);
    m_ForcusedItemNo = itemNo;
  }
}

void CDuEquip::OnKeyDown(short key, short button) {
  // In this mode the keys place an item already picked in the inventory, so left and right jump
  // between allowed slots, and up and down do nothing.
  if (m_SelectionMode == EquipBrowse) {
    switch (key) {
      case kKeyLeft:
      case kKeyRight: {
        int at = 0;
        for (int i = 0; i < 16; ++i)
          if (buttonOrderTbl[i] == cursorButton()) at = i;
        for (int step = 1; step < 16; ++step) {
          // Adding 16 - step moves backwards without a negative remainder: from index 0, left
          // tries (0 + 15) % 16 = 15, which is button 16. If no other slot is allowed the loop
          // runs out, and the cursor stays without a sound.
          const int i = (at + (key == kKeyRight ? step : 16 - step)) % 16;
          const int s = SlotOfButton(buttonOrderTbl[i]);
          if (s >= 0 && (m_SelectedPosBitInfo >> s & 1)) {
            setCursor(buttonOrderTbl[i]);
            cursorSound();
            break;
          }
        }
        return;
      }
      case kKeyOk:
        // Without a pick SetEquip receives null and answers 0, which gives the beep. Success or
        // not, the allowed slots and the pick are dropped and the inventory returns to the front,
        // still in browse mode.
        if (!SetEquip(m_select ? m_pID : nullptr)) beep();
        SetPlace(nullptr, nullptr);
        m_select = 0;
        call(fam().items_front);
        return;
      case kKeyCancel:
        m_select = 0;
        call(fam().items_front);
        return;
      default:
        return;
    }
  }
  switch (key) {
    case kKeyDown:
    case kKeyUp:
    case kKeyLeft:
    case kKeyRight:
      moveCursor(key);
      return;
    case kKeyOk: {
      const int s = SlotOfButton(button);
      if (s < 0) return;
      // The inventory is narrowed to the pressed button's slot: button 5 is slot 1, so the mask is
      // 0x0002. The sorting comes before the move to the first row so that the row belongs to the
      // new list.
      call(fam().items_sort, static_cast<u16>(1u << s), kSortPos);
      call(fam().items_first_row);
      call(fam().items_front);
      return;
    }
    case kKeyCancel:
      CloseEquip();
      return;
    case kKeyOption:
      m_SelectionMode = EquipBrowse;
      call(fam().items_front);
      QeSePlayWindowSelect();
      return;
    default:
      return;
  }
}

void CDuEquip::ItemKey(short key, GC_ITEM_DATA* item) {
  const bool browse = m_SelectionMode == EquipBrowse;
  auto front = [this] {
    if (m_pParentMCD) g_DuMenuMng.ActiveDrawMenu(m_pParentMCD, 0);
  };
  switch (key) {
    case kKeyOk:
      if (!item) return;
      if (browse) {
        m_select = 1;
        m_idx = item->Head.ItemIndex;
        // The pointer itself is kept, not a copy, so it must stay valid until OK is pressed on a
        // slot. SetPlace then moves the cursor before this window comes forward.
        m_pID = item;
        SetPlace(item, g_pDuItemData ? g_pDuItemData->GetItemDataMenber(item->Head.ItemNo) : nullptr);
        click();
        front();
      } else {
        // The slot's restriction is lifted before the attempt, so the full list is back whatever
        // SetEquip answers. The result decides the sound alone, and control returns to the slots
        // in both cases.
        call(fam().items_sort, static_cast<u16>(0xFFFF), kSortPos);
        if (SetEquip(item))
          click();
        else
          beep();
        front();
      }
      return;
    case kKeyCancel:
      // Cancel leaves by one level: in browse mode it closes everything, while in slot-first mode
      // it restores the full list and returns to the grid.
      if (browse) {
        CloseEquip();
      } else {
        call(fam().items_sort, static_cast<u16>(0xFFFF), kSortPos);
        front();
      }
      return;
    case kKeyOption:
      // Leaves browse mode for slot-first mode. A pending pick blocks this, because OnKeyDown can
      // place it in browse mode only.
      if (!m_select && browse) {
        call(fam().items_sort, static_cast<u16>(0xFFFF), kSortPos);
        m_SelectionMode = EquipNone;
        front();
        QeSePlayWindowSelect();
      }
      return;
    default:
      return;
  }
}

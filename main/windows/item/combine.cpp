/*
 * Collects ingredients for a crystal, sends them as one synthesis request and presents the answer.
 * Open() hands the inventory list to the synthesis controller; an item chosen there passes through
 * the quantity selector to SetItem(), which fills the slot under this window's cursor. Send()
 * expands the slots into single units, and Recv() turns the result into messages and, for some
 * results, copies the answer for the result window. That window puts out its system messages
 * before it closes. m_back and m_backctrl decide whether the inventory returns to its former
 * controller or closes with the synthesis window.
 */
#include "main/windows/item/combine.h"

#include <cstdio>
#include <cstring>

#include "main/actor/atelnet/atel_buff.h"
#include "main/core/app.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/render/menu_shape.h"
#include "main/sound/sound.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/game_status.h"
#include "main/ui/item_data.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ro_common.h"
#include "main/windows/item/item_ctrl.h"
#include "main/windows/item/item_family.h"
#include "main/windows/item/item_info.h"

RoWndCombine* g_pRoWndCombine = nullptr;
RoWndCombineSkill* g_pRoWndCombineSkill = nullptr;
RoWndCombineResult* g_pRoWndCombineResult = nullptr;
RoWndCombineCtrl* g_pCombineCtrl = nullptr;

const s16 rocmbpowidx[8] = {185, 186, 187, 188, 189, 190, 191, 192};
const s16 rocmbkindidx[9] = {256, 257, 258, 259, 260, 261, 262, 263, 264};

namespace {

constexpr u32 kNeutral = 0x80808080u;
constexpr u32 kSkillRaised = 0x802060A0u;  // a skill word's bit 15
constexpr short kKeyOk = 5, kKeyCancel = 6;
constexpr int kSharedShapes = 2;  // the element marks and the skill labels
// Error texts of page 7 and messages of page 9.
constexpr int kErrResting = 80, kErrNoIngredient = 98, kErrBusy = 99, kErrInventoryFull = 139;
constexpr int kMsgTooMany = 15;
constexpr int kHelpPage = 14, kHelpPick = 7;
// The skills' words in the own status record.
constexpr int kFirstSkill = 48, kSkills = 9, kSkillsFirstColumn = 6, kSkillRow = 15, kSkillLevelX = 75;
constexpr u16 kNoSkill = 0xFFFF;
// System messages of the result: 160 + the grade, 169 a result of 12, 164 a lost ingredient.
constexpr u16 kMesMade = 160, kMesMade12 = 169, kMesLost = 164;
constexpr u16 kComlinkItems[3] = {513, 514, 515};
constexpr u16 kAreaExclusive = 8;

void play(int (*sound)()) {
  if (sound) sound();
}

void focus(const char* id) {
  if (CDuMenuCtrlData* w = g_DuMenuMng.GetMenuCtrlData(id)) g_DuMenuMng.ActiveDrawMenu(w, 1);
}

// Null when the shape file is absent; draw() accepts that and draws nothing.
CShape* sharedShape(int index) {
  QeMenuShapeFile* f = GetMenuRes(kSharedShapes);
  return f ? static_cast<CShape*>((*f)[static_cast<unsigned>(index)]) : nullptr;
}

void draw(CShape* s, int x, int y) {
  if (s) s->Draw(x, y, kNeutral, 0, 0);
}

void addErr(int n) {
  if (g_pMsgZurData) g_pMsgZurData->AddErr(n);
}
void addMsg(int n) {
  if (g_pMsgZurData) g_pMsgZurData->AddMsg(n);
}

// The answer's messages of the own character.
void sysMessage(u16 mesNo, u32 itemNo, u32 count) {
  SYSMES m{};
  const CHAR_ID* own = gcZoneCharID();
  // The own character stands as both sides of the message, or 0 when its id is not available.
  m.CasUniqueNo = m.TarUniqueNo = own ? own->UniqueNo : 0;
  m.MesNo = mesNo;
  m.Para[0] = static_cast<s32>(itemNo);
  m.Para[1] = static_cast<s32>(count);
  DuItemPutSystemMessage(&m);
}

void receive(const GP_COMBINE_ANS* ans) { RoWndCombine::Recv(ans); }

}  // namespace

// ---- the synthesis window ----------------------------------------------------------------------

RoWndCombine::RoWndCombine() {
  // The members record which objects this instance made; they stay unset when a global was already
  // filled, so the destructor deletes just its own.
  if (!g_pRoWndCombineSkill) g_pRoWndCombineSkill = m_skill = new RoWndCombineSkill;
  if (!g_pRoWndCombineResult) g_pRoWndCombineResult = m_result = new RoWndCombineResult;
  if (!g_pCombineCtrl) g_pCombineCtrl = m_ctrl = new RoWndCombineCtrl;
}

RoWndCombine::~RoWndCombine() {
  ReleaseInstance();
  // Clears the globals before the deletes so that they don't point to freed objects.
  if (g_pRoWndCombineSkill == m_skill) g_pRoWndCombineSkill = nullptr;
  if (g_pRoWndCombineResult == m_result) g_pRoWndCombineResult = nullptr;
  if (g_pCombineCtrl == m_ctrl) g_pCombineCtrl = nullptr;
  delete m_skill;
  delete m_result;
  delete m_ctrl;
}

// An item number of 0 is what marks a slot as empty; the other functions test that and not the
// count.
void RoWndCombine::clear() {
  m_cidx = 0;
  m_citem = 0;
  for (int k = 0; k < kSlots; ++k) {
    m_idx[k] = 0;
    m_item[k] = 0;
    m_num[k] = 0;
  }
}

int RoWndCombine::Open(u8 crystalIdx, u16 crystalNo) {
  u8 free = 0;
  // Tested before anything changes, so a refusal leaves the inventory and the present slots as
  // they were.
  if (!gcItemOneSpeaceGet(&free)) {
    addErr(kErrInventoryFull);
    return 0;
  }
  clear();
  // Must be read before Open() below replaces the inventory's controller, or there would be
  // nothing to return to.
  m_backctrl = g_pRoWndItem ? g_pRoWndItem->m_ctrl : nullptr;
  if (g_pRoWndItem) g_pRoWndItem->Open(g_pCombineCtrl);
  // The controller keeps its own copy of the crystal's slot so that its filter can lock that row.
  if (g_pCombineCtrl) g_pCombineCtrl->m_cidx = crystalIdx;
  if (app.lang_kind == LANGUAGE_JAPANESE) g_DuMenuMng.CreateDrawMenu(kCombineSkillMenuId, 1, 0);
  g_DuMenuMng.CreateDrawMenu(kCombineMenuId, 1, 0);
  m_cidx = crystalIdx;
  m_citem = crystalNo;
  return 1;
}

void RoWndCombine::Close(char back) {
  // Remembered for OnDestroyPrimitive(): nonzero gives the inventory back to its former
  // controller, 0 closes it.
  m_back = back;
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
}

void RoWndCombine::SetItem(u8 idx, u16 itemNo, u8 num) {
  // Buttons 1 to kSlots are the ingredient slots, so cursor 3 means slot 2. On any other button,
  // or without a window, the item is ignored.
  const int k = m_pParentMCD ? m_pParentMCD->m_CursolNum - 1 : -1;
  if (k < 0 || k >= kSlots) return;
  // The same piece may sit in one slot only. If it is in slot 0 and the cursor is on slot 2, slot
  // 0 is emptied and slot 2 filled; if it is already in the cursor's slot, it is just taken out.
  for (int j = 0; j < kSlots; ++j) {
    if (m_item[j] != itemNo || m_idx[j] != idx) continue;
    m_item[j] = 0;
    m_idx[j] = 0;
    m_num[j] = 0;
    if (j == k) return;
  }
  m_idx[k] = idx;
  m_item[k] = itemNo;
  m_num[k] = num;
}

bool RoWndCombine::IsSelected(u8 idx) const {
  // The item number is tested first because an empty slot has index 0, which would otherwise match
  // slot 0.
  for (int k = 0; k < kSlots; ++k)
    if (m_item[k] != 0 && m_idx[k] == idx) return true;
  return false;
}

int RoWndCombine::Send() {
  if (IsHealing()) {
    addErr(kErrResting);
    return 0;
  }
  if (!gcCheckCombine()) {
    addErr(kErrBusy);
    return 0;
  }
  // The request lists single pieces: 3 of one item and 2 of another become units 0 to 4, with the
  // inventory slot repeated for each piece.
  GP_COMBINE_ASK ask{};
  ask.SetCrystal(m_citem);
  ask.SetCrystalIdx(m_cidx);
  int units = 0;
  for (int k = 0; k < kSlots; ++k) {
    if (m_item[k] == 0) continue;
    for (int u = 0; u < m_num[k]; ++u) {
      // Tested before a piece is added, so exactly kGcCombineItemMax pieces still pass and one
      // more gives up without sending.
      if (units == kGcCombineItemMax) {
        addMsg(kMsgTooMany);
        return 0;
      }
      ask.SetItemNo(units, m_item[k]);
      ask.SetTableNo(units, m_idx[k]);
      ++units;
    }
  }
  if (units == 0) {
    addErr(kErrNoIngredient);
    return 0;
  }
  ask.SetItems(static_cast<u8>(units));
  if (!gcCombine(&ask, receive)) {
    addErr(kErrBusy);
    return 0;
  }
  // Reached only after the request was accepted; on each failure above the window stays open with
  // its slots intact.
  Close(0);
  return 1;
}

int RoWndCombine::Recv(const GP_COMBINE_ANS* ans) {
  if (!ans) return 1;
  struct Row {
    u8 result;
    int message;  // page 9; -1 none
    bool window;  // the result window follows
  };
  // Results 0 and 12 go to the result window without a message here, 1 gets both, and the others
  // just a message.
  static constexpr Row kRows[] = {{0, -1, true}, {12, -1, true}, {1, 10, true}, {2, 12, false},
                                  {3, 9, false},  {4, 14, false}, {6, 13, false}, {7, 16, false}};
  const u8 result = ans->Result();
  for (const Row& r : kRows) {
    if (r.result != result) continue;
    if (r.message >= 0) addMsg(r.message);
    if (r.window && g_pRoWndCombineResult) {
      // The answer has to be in place before the window is created, since its initial update
      // already reads the result.
      std::memcpy(&g_pRoWndCombineResult->m_ans, ans, sizeof(GP_COMBINE_ANS));
      g_DuMenuMng.CreateDrawMenu(kCombineResultMenuId, 1, 0);
    }
    return 1;
  }
  // A result without a row, such as 5, gets this general message and the line "reason <5>".
  addMsg(11);
  char reason[32];
  std::snprintf(reason, sizeof reason, "reason <%d>", result);
  if (g_pMsgZurData) g_pMsgZurData->AddSystemString(reason);
  return 1;
}

void RoWndCombine::OnInitialUpdatePrimitive() {
  for (int i = 0; i < 8; ++i) m_pow[i] = sharedShape(rocmbpowidx[i]);
}

void RoWndCombine::OnDestroyPrimitive() {
  g_DuMenuMng.DestroyDrawMenu(kCombineSkillMenuId);
  if (g_pRoWndItem) {
    // Closing the inventory is the fallback when no return was asked for or no former controller
    // is known.
    if (m_back && m_backctrl) g_pRoWndItem->Open(m_backctrl);
    else g_pRoWndItem->Close();
  }
  m_backctrl = nullptr;
  clear();
}

void RoWndCombine::OnKeyDown(short key, short button) {
  if (key == kKeyOk) {
    if (button == kButtonQuit) {
      Close(1);
    } else if (button == kButtonSynthesize) {
      if (Send()) m_backctrl = nullptr;
      else play(DuGetMenuSounds().beep);
    } else {
      // On an ingredient button OK moves to the inventory, and the item picked there lands in the
      // slot the cursor is on.
      focus(kInventoryMenuId);
    }
  } else if (key == kKeyCancel) {
    // Cancel first moves the cursor to the quit button while the window is drawn, so leaving takes
    // a further OK.
    if (IsDrawWindow()) m_pParentMCD->SetCursol(kButtonQuit, 1);
    else Close(1);
  }
}

void RoWndCombine::OnDrawCalc(char isActive) {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!isActive || !w || !g_pDuItemInfo) return;
  const int k = w->m_CursolNum - 1;
  if (k < 0 || k >= kSlots) return;
  g_pDuItemInfo->SetItemInfo(m_item[k], m_idx[k], SAVE_ITEM_CATEGORY_PROPERTY);
}

void RoWndCombine::OnDrawPrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  DURECT r;
  w->GetWindowLocate(r);
  // Eight consecutive item numbers from kFirstCrystal select the element mark; any other crystal
  // draws neither mark nor icon.
  const int element = static_cast<int>(m_citem) - kFirstCrystal;
  if (element >= 0 && element < 8) {
    draw(m_pow[element], r.left + 36, r.top + 4);
    if (g_pDuItemData) g_pDuItemData->DrawIcon(static_cast<u32>(m_citem), static_cast<s16>(r.left + 18), static_cast<s16>(r.top + 2), 0.5f, kNeutral);
  }
  if (!g_pDuItemData) return;
  for (int k = 0; k < kSlots; ++k) {
    if (m_item[k] == 0) continue;
    CDuItemDataMenber* def = g_pDuItemData->GetItemDataMenber(m_item[k]);
    // Skipped until the item's data has loaded; as this runs at each drawing, the icon appears
    // once it has.
    if (!def || !g_pDuItemData->IsLoaded(def)) continue;
    DURECT b;
    w->GetButtonLocate(b, k + 1);
    // Items that can't stack pass 0 instead of their count.
    const s16 num = def->StackMax() >= 2 ? static_cast<s16>(m_num[k]) : 0;
    g_pDuItemData->DrawIcon(static_cast<u32>(m_item[k]), m_idx[k], b.left, b.top, 1.0f, num, kNeutral);
  }
}

// ---- the skill window --------------------------------------------------------------------------

void RoWndCombineSkill::OnInitialUpdatePrimitive() {
  if (CDuMenuCtrlData* w = m_pParentMCD) {
    DURECT r;
    w->GetWindowLocate(r);
    m_x[0] = static_cast<s16>(r.left + 3);
    m_x[1] = static_cast<s16>(r.left + (r.right - r.left) / 2);
    m_top = static_cast<s16>(r.top + 4);
  }
  for (int s = 0; s < kSkills; ++s) m_kind[s] = sharedShape(rocmbkindidx[s]);
}

void RoWndCombineSkill::OnDrawPrimitive() {
  for (int s = 0; s < kSkills; ++s) {
    // Skills 0 to 5 fill the first column and 6 to 8 the second: skill 7 stands in row 1 there, 15
    // below the column's top.
    const int column = s < kSkillsFirstColumn ? 0 : 1;
    const int row = column == 0 ? s : s - kSkillsFirstColumn;
    const int x = m_x[column], y = m_top + kSkillRow * row;
    draw(m_kind[s], x, y);
    const u16 word = status_data.skill_base[kFirstSkill + s];
    // The label is already drawn at this point, so a skill without a value shows its name alone.
    if (word == kNoSkill) continue;
    char text[8];
    // The level is in bits 5 to 14. A word of 0x8145 gives level 10, and its bit 15 selects the
    // raised colour.
    std::snprintf(text, sizeof text, "%d", (word >> 5) & 0x3FF);
    RoDrawStringReverse(static_cast<short>(x + kSkillLevelX), static_cast<short>(y), text,
                        (word & 0x8000) ? kSkillRaised : kNeutral, 0);
  }
}

// ---- the result window -------------------------------------------------------------------------

void RoWndCombineResult::OnInitialUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->m_EnableWindowDraw = 0;
  const u8 result = m_ans.Result();
  m_opened = 0;
  // The description is opened just for a made item, and not when it is already in use or one of
  // those area windows is up. m_opened keeps the cleanup from closing a description that belongs
  // to someone else.
  if (g_pDuItemInfo && !g_pDuItemInfo->IsDrawWindow() && (result == 0 || result == 12) &&
      !g_DuMenuMng.IsAreaWindow(kAreaExclusive, nullptr, 0) && !g_DuMenuMng.IsDrawWindow(kAreaListMenuId)) {
    g_pDuItemInfo->Open(0, 1, 0);
    g_pDuItemInfo->ChaseMessage();
    g_pDuItemInfo->SetItemInfo(m_ans.ItemNo(), 0, SAVE_ITEM_CATEGORY_PROPERTY);
    m_opened = 1;
  }
  m_done = 0;
  m_time = kFrames;
}

void RoWndCombineResult::OnDrawCalc(char) {
  // The description goes when the time is up (only the one this window opened).
  if (m_time < 0 && m_opened) g_DuMenuMng.DestroyDrawMenu(kItemInfoMenuId);
  // The time runs on independently of the messages; the window closes when both are finished.
  m_time = static_cast<s16>(m_time - DuFrameNeck());
  if (m_done >= 0) {
    // Covers the results for which Recv() opens this window. A further one needs a case here that
    // sets m_done to -1, or the window would never close by itself.
    switch (m_ans.Result()) {
      case 0:
        // The grade selects the message: grade 2 gives 162.
        sysMessage(static_cast<u16>(kMesMade + m_ans.Grade()), m_ans.ItemNo(), m_ans.Count());
        m_done = -1;
        break;
      case 12:
        sysMessage(kMesMade12, m_ans.ItemNo(), m_ans.Count());
        m_done = -1;
        break;
      case 1:
        // m_done is the index of the next lost ingredient. One entry is handled per call, and an
        // entry of 0 passes without a message.
        if (const u16 lost = m_ans.BreakNo(m_done)) sysMessage(kMesLost, lost, 0);
        if (++m_done >= kGcCombineItemMax) m_done = -1;
        break;
      default:
        break;
    }
  }
  if (m_time < 0 && m_done < 0 && m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
}

void RoWndCombineResult::OnKeyDown(short key, short) {
  if (key != kKeyCancel) return;
  if (m_opened) g_DuMenuMng.DestroyDrawMenu(kItemInfoMenuId);
  // While messages are pending the window must stay, so the time is ended instead and OnDrawCalc()
  // closes it after the last one.
  if (m_done >= 0) m_time = -1;
  else if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
}

void RoWndCombineResult::OnDestroyPrimitive() {
  // Catches the ways of closing that did not already take the description away.
  if (m_opened && g_pDuItemInfo && g_pDuItemInfo->IsDrawWindow()) g_DuMenuMng.DestroyDrawMenu(kItemInfoMenuId);
}

// ---- the synthesis controller ------------------------------------------------------------------

const char* RoWndCombineCtrl::GetHelp() {
  const char* help = VmStrGet(kHelpPage, kHelpPick);
  return help ? help : "";
}

u32 RoWndCombineCtrl::DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber*) {
  if (!item) return kItemRowNormal;
  const u8 slot = item->Head.ItemIndex;
  const DuItemFamilyHooks& family = DuItemFamily();
  for (u16 no : kComlinkItems)
    if (item->Head.ItemNo == no) return kItemRowDisabled;
  // The crystal in use can't be its own ingredient, and worn equipment is locked as well; both are
  // tested before the picked state.
  if ((family.is_equipment && family.is_equipment(slot)) || slot == m_cidx) return kItemRowDisabled;
  if (g_pRoWndCombine && g_pRoWndCombine->IsSelected(slot)) return kItemRowPicked;
  return kItemRowNormal;
}

void RoWndCombineCtrl::OnKey(short key, short, u8, GC_ITEM_DATA* item) {
  if (key == kKeyCancel) {
    focus(kCombineMenuId);
    return;
  }
  if (key != kKeyOk || !item) return;
  if (item->Head.stack >= 2 && g_pDuItemInfo) g_pDuItemInfo->Open(1, 0, 0);
  // The record comes back to CmbSetItemCB() as its user argument together with the chosen
  // quantity.
  if (g_pDuItemCtrl) g_pDuItemCtrl->Open(1, static_cast<int>(item->Head.stack), CmbSetItemCB, item, nullptr);
  play(DuGetMenuSounds().click);
}

void RoWndCombineCtrl::CmbSetItemCB(int quantity, void* user) {
  const auto* item = static_cast<const GC_ITEM_DATA*>(user);
  // A quantity of 0 or less leaves the slots alone, yet the description and the focus still go
  // back, so giving up the selector returns to the synthesis window.
  if (quantity > 0 && item && g_pRoWndCombine)
    g_pRoWndCombine->SetItem(item->Head.ItemIndex, item->Head.ItemNo, static_cast<u8>(quantity));
  if (g_pDuItemInfo) g_pDuItemInfo->Open(0, 0, 0);
  focus(kCombineMenuId);
}

/*
 * Runs the main menu: it opens the window chosen by each button and starts a trade or hand-over
 * with a target. Button 12 is the area map outside and the residence menu inside a residence, and
 * its state is refreshed on each active draw calculation. A trade goes straight to DoTrade when a
 * request is pending or another character is targeted; otherwise both menus are hidden while the
 * player picks a target, and the static callbacks clear the picking texts and carry on through
 * g_pDuMenuWind.
 */
#include "main/windows/item/menu_wind.h"

#include <cstdio>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/net/game_cli/gc_myroom.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/render/menu_shape.h"
#include "main/sound/sound.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/game_status.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/windows/item/item_family.h"
#include "main/windows/item/item_window.h"
#include "main/windows/item/item_windows.h"

CDuMenuWind* g_pDuMenuWind = nullptr;

namespace {

constexpr u32 kNeutral = 0x80808080u;
constexpr u32 kCursorUsable = 0x80805020u, kCursorUnusable = 0x40402810u, kUnusable = 0x30808080u;
constexpr short kBlurStrength = 30;
// String pages 13 (titles) and 14 (help lines) of button 12 and of the trade's target picking.
constexpr int kTitlePage = 13, kHelpPage = 14;
constexpr int kTitleMap = 8, kTitleResidence = 9, kTitlePicking = 10;
constexpr int kHelpMap = 40, kHelpUsable = 41, kHelpResidence = 42, kHelpPicking = 45;
constexpr int kTextSlot = 2;
constexpr int kErrNoTarget = 126;      // error text: no one to trade with can be picked
constexpr u32 kTradeTargets = 92;      // target kinds of the trade's picking
constexpr u32 kServerCharacter = 0x01; // the top byte of a server character's unique number
constexpr int kGameStatusRiding = 3;   // CheckGameStatus bits of the hand-over: riding or fishing
constexpr short kKeyRight = 3, kKeyLeft = 4, kKeyOk = 5, kKeyCancel = 6, kKeyMainMenu = 7,
                kKeyPointer = 9;

const char* const kMagicMenuId = "menu    mgcmenu ";
const char* const kAbilityMenuId = "menu    abimenu ";
const char* const kSearchMenuId = "menu    searchma";
const char* const kFriendMenuId = "menu    flistmai";
const char* const kResidenceMenuId = "menu    myroom  ";

void play(int (*sound)()) {
  if (sound) sound();
}

CDuMenuCtrlData* instance(const char* id) { return g_DuMenuMng.GetMenuCtrlData(id); }

// Both menus hidden for the target picking, and shown again after it.
void hideMenus() {
  // A menu that has no instance is skipped, so this works whichever of the two exist.
  for (const char* id : {kMainMenuId, kBattleMenuId})
    if (CDuMenuCtrlData* w = instance(id)) g_DuMenuMng.CloseDrawMenu(w, 1, 1, 0, 0);
}
void showMenus() {
  for (const char* id : {kMainMenuId, kBattleMenuId})
    if (CDuMenuCtrlData* w = instance(id)) g_DuMenuMng.OpenDrawMenu(w);
}

void clearPickingTexts() {
  if (g_pDuTitle) g_pDuTitle->ClearTitleString(kTextSlot);
  if (g_pDuHelp) g_pDuHelp->SetHelpString(nullptr, kTextSlot);
}

bool inResidence() { return gcMyRoomCheck() != 0; }

bool ownKnockedOut() { return IsGameStatus(kGStatNorDead) || IsGameStatus(kGStatBtlDead); }

}  // namespace

// The two icons of button 12 come from the shape file. OnDrawPrimitive skips drawing when the
// chosen icon is null.
CDuMenuWind::CDuMenuWind() {
  const char name[] = "menu    windowps";
  if (QeMenuShapeFile* f = QeShapeFile(FindMenuShapeFile(name))) {
    m_button[0] = static_cast<CShape*>((*f)[kMapIcon]);
    m_button[1] = static_cast<CShape*>((*f)[kResidenceIcon]);
  }
}

void CDuMenuWind::OnInitialUpdatePrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  // During an event or while knocked out the menu destroys itself before any button is set up or
  // the opening sound plays.
  if (IsEvent(0) || ownKnockedOut()) {
    g_DuMenuMng.DestroyDrawMenu(w, 1);
    return;
  }
  // The button's own drawing is turned off because OnDrawPrimitive draws its icon, in colours that
  // depend on m_canuse.
  w->DisableDrawButton(kButtonMap, 1);
  if (inResidence()) {
    w->SetButtonTitleString(kButtonMap, VmStrGet(kTitlePage, kTitleResidence));
    w->SetButtonHelpString(kButtonMap, VmStrGet(kHelpPage, kHelpResidence));
    w->SetButtonStatus(DU_MENUCTRL_DISABLE, kButtonMap);
    // Selects the residence icon. The button starts disabled here, and OnDrawCalc enables it once
    // PufCheck() is non-zero.
    m_idx = 1;
    m_canuse = 0;
  } else {
    w->SetButtonTitleString(kButtonMap, VmStrGet(kTitlePage, kTitleMap));
    w->SetButtonHelpString(kButtonMap, VmStrGet(kHelpPage, kHelpMap));
    m_idx = 0;
    m_canuse = 1;
  }
  w->SetButtonStatus(DU_MENUCTRL_DUMMY, 15);
  w->SetButtonStatus(DU_MENUCTRL_NOFORCUS, 14);
  w->SetButtonStatus(DU_MENUCTRL_NOFORCUS, 13);
  // The window plays its own OK sounds.
  w->m_EnableSeOk = 0;
  QeSePlayOpenMainWindow();
}

void CDuMenuWind::OnDrawCalc(char isActive) {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!isActive || !w) return;
  // Inside a residence the button depends on PufCheck(); outside it is usable. Status and help
  // line are written just when the status has to change, so the map help set at opening stays
  // while the button was never disabled.
  if (inResidence() && !PufCheck()) {
    if (w->GetButtonStatus(kButtonMap) != DU_MENUCTRL_DISABLE) {
      w->SetButtonStatus(DU_MENUCTRL_DISABLE, kButtonMap);
      w->SetButtonHelpString(kButtonMap, VmStrGet(kHelpPage, kHelpResidence));
    }
    m_canuse = 0;
  } else {
    if (w->GetButtonStatus(kButtonMap) == DU_MENUCTRL_DISABLE) {
      w->SetButtonStatus(DU_MENUCTRL_ENABLE, kButtonMap);
      w->SetButtonHelpString(kButtonMap, VmStrGet(kHelpPage, kHelpUsable));
    }
    m_canuse = 1;
  }
}

void CDuMenuWind::OnDrawPrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  CShape* icon = m_button[m_idx == 1 ? 1 : 0];
  if (!w || !icon) return;
  DURECT r;
  w->GetButtonLocate(r, kButtonMap);
  if (w->m_CursolNum == kButtonMap) {
    // While the press animation time runs, the blur replaces the highlighted icon; after that the
    // cursor colour shows whether the button can be used.
    if (w->m_ActiveButtonNeckTime > 0)
      w->Blur4Draw(icon, r.left, r.top, kBlurStrength, w->m_ActiveButtonNeckTime);
    else
      icon->ExtraDraw(r.left, r.top, 1.0f, 1.0f, m_canuse ? kCursorUsable : kCursorUnusable, 0, 0, 0);
  } else if (m_canuse) {
    icon->Draw(r.left, r.top, kNeutral, 0, 0);
  } else {
    icon->ExtraDraw(r.left, r.top, 1.0f, 1.0f, kUnusable, 0, 0, 0);
  }
}

// Changes bit 0 of the target lock and keeps the other bits: state 0 turns 5 into 4, state 1 turns
// 4 back into 5. Other states leave the lock alone.
void CDuMenuWind::OnActive(unsigned char state) {
  if (!g_pDuInputCtrl) return;
  if (state == 0) g_pDuInputCtrl->m_TargetLock = static_cast<u8>(g_pDuInputCtrl->m_TargetLock & ~1u);
  else if (state == 1) g_pDuInputCtrl->m_TargetLock = static_cast<u8>(g_pDuInputCtrl->m_TargetLock | 1u);
}

// Carries the cursor's button number over to the social menu, then destroys this window last, so
// the new one already exists when this one goes.
void CDuMenuWind::toSocialMenu(short button) {
  CDuMenuCtrlData* social = g_DuMenuMng.CreateDrawMenu(kSocialMenuId, 1, 0);
  if (social && m_pParentMCD) social->SetCursol(button, 0);
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
}

void CDuMenuWind::OnKeyDown(short key, short button) {
  switch (key) {
    case kKeyPointer:
      break;
    case kKeyCancel:
      if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
      break;
    case kKeyMainMenu:
    case kKeyLeft:
    case kKeyRight:
      toSocialMenu(button);
      break;
    case kKeyOk:
      if (button >= kButtonStatus && button <= kButtonLast) pressed(button);
      break;
    default:
      break;
  }
}

void CDuMenuWind::pressed(short button) {
  const DuItemFamilyHooks& family = DuItemFamily();
  const DuMenuSounds& se = DuGetMenuSounds();
  auto call = [](void (*f)()) {
    if (f) f();
  };
  switch (button) {
    case kButtonStatus: {
      call(family.open_status);
      if (g_pMsgZurData) {
        char line[48];
        // Without the system object the number is 0 and the line reads USERFILE:0_xxxx; the part
        // after the underscore is literal text.
        const u32 id = g_pNtSys ? g_pNtSys->getTZVMID(static_cast<unsigned>(g_pNtSys->m_select)) : 0;
        std::snprintf(line, sizeof line, "USERFILE:%x_xxxx", id);
        g_pMsgZurData->AddSystemString(line);
      }
      break;
    }
    case kButtonEquipment:
      call(family.open_equipment);
      break;
    case kButtonMagic:
      g_DuMenuMng.CreateDrawMenu(kMagicMenuId, 1, 0);
      break;
    case kButtonItems:
      // The sort is set before the window opens on the inventory's own list.
      if (g_pUgItemProperty) g_pUgItemProperty->SortSet(0, UG_ITEM_SORT_KIND);
      if (g_pRoWndItem) g_pRoWndItem->Open(g_pItemCtrlList);
      break;
    case kButtonAbilities:
      g_DuMenuMng.CreateDrawMenu(kAbilityMenuId, 1, 0);
      break;
    case kButtonParty:
      call(family.open_party);
      break;
    case kButtonTrade:
      // Returns here because the sound depends on the result; falling through would add a second
      // click.
      play(OpenTrade() ? se.click : se.beep);
      return;
    case kButtonSearch:
      call(family.reset_search);
      g_DuMenuMng.CreateDrawMenu(kSearchMenuId, 1, 0);
      break;
    case kButtonChatGroup:
      call(family.open_chat_groups);
      break;
    case kButtonFriends:
      g_DuMenuMng.CreateDrawMenu(kFriendMenuId, 1, 0);
      break;
    case kButtonRegionMap:
      if (pGlobalNowZone && family.open_region_map) family.open_region_map(pGlobalNowZone->ZoneNo);
      break;
    case kButtonMap:
      if (inResidence()) g_DuMenuMng.CreateDrawMenu(kResidenceMenuId, 1, 0);
      else if (family.open_area_map) family.open_area_map(0);
      break;
    default:  // 13 to 15: over to the social menu
      toSocialMenu(button);
      return;
  }
  play(se.click);
}

// Returns 1 when the trade or hand-over went ahead or target picking has begun, and 0 when
// refused, which pressed() turns into a click or a beep.
char CDuMenuWind::OpenTrade() {
  CDuInputCtrl* input = g_pDuInputCtrl;
  VmAtelBuff* target = input ? input->m_MainTarget.m_pAtelWork : nullptr;
  const CDuTrade* trade = g_pDuTrade;
  const bool pending = trade && (trade->m_RequestId.GuideNo != 0 || trade->m_TargetId.GuideNo != 0);
  // A pending request goes on even without a target. Having oneself targeted does not count as a
  // choice and leads to picking.
  if (pending || (target && input->m_MainTarget.GetTargetActor() != VmActor::control_actor)) return DoTrade(target);
  // The menus are hidden only after the picking has been accepted; on failure they stay up and the
  // player gets an error text.
  if (!input || !input->SetTargetActionCallBack(TradeCallBack, kTradeTargets)) {
    if (g_pMsgZurData) g_pMsgZurData->AddErr(kErrNoTarget);
    return 0;
  }
  input->SetTargetCancelCallBack(TradeCancelCallBack);
  if (g_pDuTitle) g_pDuTitle->SetMessage(VmStrGet(kTitlePage, kTitlePicking), kTextSlot);
  if (g_pDuHelp) g_pDuHelp->SetHelpString(VmStrGet(kHelpPage, kHelpPicking), kTextSlot);
  hideMenus();
  return 1;
}

char CDuMenuWind::DoTrade(VmAtelBuff* target) {
  CDuTrade* trade = g_pDuTrade;
  if (!trade) return 0;
  // With a request pending the target is irrelevant, so an empty id is passed and the target
  // checks below are skipped.
  if (trade->m_RequestId.GuideNo != 0) return trade->TradeMenuSelected(CHAR_ID{});
  char result = 0;
  // No target means the player's own id, or an empty one when the client has none.
  if (!target) {
    const CHAR_ID* own = gcZoneCharID();
    result = trade->TradeMenuSelected(own ? *own : CHAR_ID{});
  } else if (target->MonsterFlag) {
    trade->ShowInvalidTargetMessage(target->id);
    // The top byte decides: 0x01000234 shifted right by 24 gives 1, a server character, which gets
    // the hand-over window instead of a trade.
    return 0;
  } else if ((target->id.UniqueNo >> 24) == kServerCharacter) {
    // Each refusal returns 0 before HandOverStart, so the hand-over begins only with the status
    // check passed, the target in range and its window object present.
    if (!CheckGameStatus(kGameStatusRiding)) return 0;
    if (!trade->CheckTargetDist(target->id, 1) || !g_pDuHandOver) return 0;
    g_pDuHandOver->HandOverStart(target->id);
    return 1;
  } else {
    result = trade->TradeMenuSelected(target->id);
  }
  // Reached by the trade paths alone, whatever their result, to bring back menus that picking had
  // hidden.
  showMenus();
  return result;
}

void CDuMenuWind::TradeCallBack(CDuVmActor* actor, CHAR_ID*) {
  clearPickingTexts();
  VmAtelBuff* b = actor ? actor->atel_work : nullptr;
  // A zero result may have left DoTrade before it showed the menus, so they are shown here. A
  // started hand-over returns 1 and they are not reopened at this point.
  if (!g_pDuMenuWind || !g_pDuMenuWind->DoTrade(b)) showMenus();
}

// Undoes what OpenTrade set up for the picking: the title and help texts go and both menus return.
void CDuMenuWind::TradeCancelCallBack(unsigned short, void*) {
  clearPickingTexts();
  showMenus();
}

/*
 * Offers the actions that fit the player's status and target, and carries out the one pressed.
 * OnDrawCalc picks a row of InitialActionTbl, SetActionButton filters it into m_Action through
 * CheckEnableAction, and the number left selects the window layout. Drawing, help text, mouse
 * holds and key presses all read that same list, where button n stands for m_Action[n - 1].
 * Choices that need a picked target or a yes end in the static callbacks.
 */
#include "main/windows/status/battle_mode.h"

#include <cstdio>
#include <cstring>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/net/game_cli/gc_chat.h"
#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/render/db.h"
#include "main/render/lu_vect_collision.h"
#include "main/render/menu_shape.h"
#include "main/text/command.h"
#include "main/text/strings.h"
#include "main/text/text_input.h"
#include "main/ui/du_full_log.h"
#include "main/ui/du_help.h"
#include "main/ui/du_log_window.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/game_status.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ro_common.h"
#include "main/ui/yesno.h"
#include "main/windows/status/ob_menu_magic.h"
#include "main/windows/status/pickers.h"
#include "main/windows/status/status_family.h"
#include "main/windows/status/status_windows.h"

// Cleared when the menu opens and in each OnDrawCalc outside kGStatBtlIdle, so the choice does not
// outlast the engagement.
char g_isYellMode = 0;

// Indexed by action code, so the order must follow BattleAction. Entry 0 is a filler, since codes
// start at 1, and code 20 lies past the end: readers test the range 1 to 19 before indexing.
const BattleButton battlebuttontbl[20] = {
    {0, 0, 0, nullptr},
    {16, 0, 31, nullptr},
    {23, 0, 33, CDuBattleMode::ExYellMode},
    {22, 0, 32, CDuBattleMode::ExYellMode},
    {1, 0, 22, CDuChat::OpenChatCtrl},
    {1, 0, 23, CDuChat::OpenChatCtrl},
    {4, 0, 24, nullptr},
    {7, 0, 25, CDuMagicSelect::Open},
    {10, 0, 26, nullptr},
    {19, 0, 29, nullptr},
    {19, 0, 30, nullptr},
    {25, 0, 27, nullptr},
    {13, 0, 34, nullptr},
    {38, 0, 35, nullptr},
    {39, 0, 36, nullptr},
    {79, 1, 15, nullptr},
    {6, 0, 37, nullptr},
    {28, 1, 38, nullptr},
    {17, 0, 38, nullptr},
    {41, 0, 39, nullptr},
};

// Rows 0, 2 and 4 serve the player on foot with no target, a friendly one and an enemy; rows 1, 3
// and 5 serve the same three while riding; row 6 is for the engaged player. The order within a row
// is the button order, and a row may hold at most eight actions, the size of m_Action.
const u8 InitialActionTbl[kBattleRows][kBattleRowWidth] = {
    {4, 7, 6, 8, 11, 12, 20, 20, 20},
    {4, 13, 11, 14, 20, 20, 20, 20, 20},
    {4, 7, 6, 8, 17, 15, 11, 9, 20},
    {4, 13, 15, 11, 14, 9, 20, 20, 20},
    {1, 7, 6, 8, 11, 10, 20, 20, 20},
    {19, 13, 11, 10, 20, 20, 20, 20, 20},
    {16, 7, 6, 8, 3, 11, 10, 20, 20},
};

// Entry 0 is the layout for two buttons, so a count of n uses entry n - 2.
const char battleWindow_table[7][32] = {
    "menu    actionm2", "menu    actionm3", "menu    actionm4", "menu    actionm5",
    "menu    actionm6", "menu    actionm7", "menu    actionm8",
};

namespace {

constexpr u32 kIconColour = 0x80808080u, kCursorColour = 0x80805020u;
constexpr short kBlurStrength = 30;
constexpr int kTitlePage = 13, kHelpPage = 14, kTextSlot = 1;
constexpr int kTitleBattle = 7, kTitleOther = 5, kTitleEnemy = 6;
constexpr int kHelpLoot = 27, kHelpLootParty = 28;
constexpr int kDismountQuestion = 77;
constexpr u32 kPickKinds = 32;
constexpr u32 kServerCharacter = 0x01;
constexpr u32 kNoTargetInfo = 2;  // a non-player character counts as no target for the row
constexpr unsigned kMouseKeyLevel = 62;
constexpr short kKeyDown = 1, kKeyUp = 2, kKeyRight = 3, kKeyOk = 5, kKeyCancel = 6, kKeyMainMenu = 7,
                kKeyPointer = 9, kKeyLast = 10;

VmActor* controlActor() { return VmActor::control_actor; }
VmAtelBuff* controlBuff() {
  VmActor* a = controlActor();
  return a ? a->atel_work : nullptr;
}
int ownStatus() {
  VmAtelBuff* b = controlBuff();
  return b ? static_cast<int>(b->game_status) : -1;
}

u32 zoneUnique() { return pGlobalNowZone ? pGlobalNowZone->UniqueNo : 0; }

// Null unless CheckValidTarget accepts the current target, so callers need just one test.
VmAtelBuff* mainTargetBuff() {
  CDuInputCtrl* in = g_pDuInputCtrl;
  return in && in->CheckValidTarget() ? in->m_MainTarget.m_pAtelWork : nullptr;
}

// The player's party: the party table holds another member (the player is counted).
bool inParty() { return pGlobalNowZone && gcGroupNumGet(0) > 1; }

bool canFish() {
  return FishingTest() && pGlobalNowZone && IsFishArea(pGlobalNowZone->ZoneNo);
}

void command(const char* fmt, u32 value) {
  char line[64];
  std::snprintf(line, sizeof line, fmt, value);
  CommandCalc(line, 0);
}
void command(const char* text) {
  char line[64];
  // The text goes through "%s" so that a percent sign in it is not read as a format.
  std::snprintf(line, sizeof line, "%s", text);
  CommandCalc(line, 0);
}

void play(int (*sound)()) {
  if (sound) sound();
}

void clearTexts() {
  if (g_pDuTitle) g_pDuTitle->ClearTitleString(kTextSlot);
  if (g_pDuHelp) g_pDuHelp->SetHelpString(nullptr, kTextSlot);
}

}  // namespace

CDuBattleMode::~CDuBattleMode() { ReleaseInstance(); }

void CDuBattleMode::ExYellMode() { g_isYellMode = g_isYellMode ? 0 : 1; }

void CDuBattleMode::OnInitialUpdatePrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  const int st = ownStatus();
  // The menu closes itself at once when there is no actor to control, a target pick is pending, an
  // event runs or the player is dead.
  if (!controlActor() || !g_pDuInputCtrl || g_pDuInputCtrl->m_pActionCallBack || IsEvent(0) ||
      st == kGStatNorDead || st == kGStatBtlDead) {
    g_DuMenuMng.DestroyDrawMenu(w, 1);
    return;
  }
  // The slots match BattleButton::file: 0 is resource 2 and 1 is resource 1.
  m_Shapes[0] = GetMenuRes(2);
  m_Shapes[1] = GetMenuRes(1);
  // The layout's own button drawing is switched off for all eight places, as OnDrawPrimitive
  // paints the icons.
  for (short n = 1; n <= 8; ++n) w->DisableDrawButton(n, 0);
  m_Title = 0;
  // Makes the next active OnDrawCalc write the help text even though the cursor has not moved.
  m_Force = 1;
  m_dragNeck = kDragNeck;
  g_isYellMode = 0;
  w->m_EnableSeCancel = 0;
  // SetActionButton copies this zero to m_ButtonLast, so the first calculation sees a changed
  // count and loads the fitting layout.
  m_ButtonCnt = 0;
}

void CDuBattleMode::OnActive(unsigned char state) {
  CDuInputCtrl* in = g_pDuInputCtrl;
  if (state == 1) {
    if (in) in->m_TargetLock = static_cast<u8>(in->m_TargetLock | 1u);
    m_Title = 0;
    m_Force = 1;
  } else if (state == 0) {
    if (in) in->m_TargetLock = static_cast<u8>(in->m_TargetLock & ~1u);
    clearTexts();
  }
}

void CDuBattleMode::OnDestroyPrimitive() { clearTexts(); }

void CDuBattleMode::OnUpdatePrimitive() {
  // The counts differ after a calculation that changed the number of buttons. Running it again
  // moves the new count into m_ButtonLast, which settles the pair unless the set has changed once
  // more.
  if (m_ButtonCnt != m_ButtonLast && m_pParentMCD) {
    OnDrawCalc(0);
    g_DuMenuMng.FlashChase(0, m_pParentMCD);
  }
}

char CDuBattleMode::CheckEnableAction(int riding, unsigned char* code) {
  CDuInputCtrl* in = g_pDuInputCtrl;
  VmAtelBuff* target = nullptr;
  // While a target pick is pending, the actions are judged against m_OldTarget instead of
  // m_MainTarget.
  if (in) target = in->m_pActionCallBack ? in->m_OldTarget.m_pAtelWork : in->m_MainTarget.m_pAtelWork;
  const bool self = target && target->id.UniqueNo == zoneUnique();
  // The top byte of the number marks this kind: 0x01000123 >> 24 gives 1.
  const bool server = target && (target->id.UniqueNo >> 24) == kServerCharacter;
  switch (*code) {
    case kBattleActCheck:
      // Checking oneself is refused while riding; on foot, where fishing is possible, the button
      // becomes the fishing action.
      if (self) {
        if (riding) return 0;
        if (canFish()) *code = kBattleActFish;
      }
      return 1;
    case kBattleActChat:
      // With no target the button stays plain chat and opens an empty line; a server character
      // drops it, and another target turns it into a tell.
      if (!target) return 1;
      if (server) return 0;
      *code = kBattleActTell;
      return 1;
    case kBattleActTrade:
      return server ? 0 : 1;
    case kBattleActAttackOff:
      // Code 3 becomes 2, which brings its own icon and help text. Both codes have ExYellMode as
      // their alternate, so the same key switches back.
      if (g_isYellMode == 1) *code = kBattleActHelp;
      return 1;
    case kBattleActInvite:
      return target && pGlobalNowZone && !self && target->LfgFlag ? 1 : 0;
    case kBattleActLoot: {
      const DuStatusFamilyHooks& f = DuStatusFamily();
      return f.loot_have_data && f.loot_have_data() ? 1 : 0;
    }
    case kBattleActDig:
      return DiggingTest() ? 1 : 0;
    case kBattleActFish:
      return canFish() ? 1 : 0;
    default:
      return 1;
  }
}

// Row 6 with help mode on and an empty loot window goes from 16, 7, 6, 8, 3, 11, 10 to 16, 7, 6,
// 8, 2, 10. That makes six buttons, and OnDrawCalc then takes layout entry 4, "menu    actionm6".
void CDuBattleMode::SetActionButton(int riding, int row) {
  if (row < 0 || row >= kBattleRows) row = 0;
  m_ButtonLast = m_ButtonCnt;
  m_ButtonCnt = 0;
  for (int i = 0; i < kBattleRowWidth && InitialActionTbl[row][i] != kBattleActEnd; ++i) {
    // A copy, because CheckEnableAction may change the code and the table is constant.
    unsigned char code = InitialActionTbl[row][i];
    if (CheckEnableAction(riding, &code) && m_ButtonCnt < 8) m_Action[m_ButtonCnt++] = code;
  }
  if (CDuMenuCtrlData* w = m_pParentMCD) {
    w->m_ButtonSuu = m_ButtonCnt;
    w->SetCursol(w->m_CursolNum, 0);
  }
}

void CDuBattleMode::OnDrawCalc(char active) {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!controlActor()) {
    if (w) g_DuMenuMng.DestroyDrawMenu(w, 1);
    return;
  }
  if (!controlBuff()) return;
  int kind = 0;
  m_Title = 3;
  if (VmAtelBuff* t = mainTargetBuff()) {
    if (IsEnemy(t)) {
      kind = 2;
      m_Title = 2;
    } else if (t->ActorInfo & kNoTargetInfo) {
      kind = 0;
    } else {
      kind = 1;
    }
  }
  // An enemy has kind 2, giving row 4 on foot and row 5 when riding. The engaged status overrides
  // the kind and takes row 6 whatever the target is.
  int row = 2 * kind, riding = 0;
  const int st = ownStatus();
  if (st == kGStatBtlIdle) {
    row = 6;
    m_Title = 1;
  } else if (st == kGStatPloover) {
    riding = 1;
    row = 1 + 2 * kind;
  }
  if (st != kGStatBtlIdle) g_isYellMode = 0;
  // Must follow the reset of g_isYellMode above, which CheckEnableAction reads.
  SetActionButton(riding, row);
  if (active && g_pDuTitle) {
    const int title = m_Title == 1 ? kTitleBattle : m_Title == 2 ? kTitleEnemy : kTitleOther;
    g_pDuTitle->SetMessage(VmStrGet(kTitlePage, title), kTextSlot);
  }
  if (m_ButtonCnt != m_ButtonLast && w) {
    // Five buttons give entry 3, "menu    actionm5". Counts of 0 and 1 share the two-button
    // layout, which keeps the index from going negative.
    const int at = m_ButtonCnt >= 2 ? m_ButtonCnt - 2 : 0;
    char id[32];
    std::memcpy(id, battleWindow_table[at], sizeof id);
    // Read before the layout is swapped and set again after it, so the cursor row carries over.
    const short cursor = w->m_CursolNum;
    w->RestoreWindow(id);
    w->SetCursol(cursor, 0);
    g_DuMenuMng.FlashChase(0, w);
    m_Force = 1;
  }
  // Help is rewritten just when something asked for it through m_Force; while the window is
  // inactive the request stays pending.
  if (active && m_Force == 1 && w) {
    const short n = w->m_CursolNum;
    if (n >= 1 && n <= m_ButtonCnt) {
      const s16 code = m_Action[n - 1];
      if (code >= 1 && code < kBattleActEnd && g_pDuHelp) {
        int help = battlebuttontbl[code].help;
        if (help == kHelpLoot && !inParty()) help = kHelpLootParty;
        g_pDuHelp->SetHelpString(VmStrGet(kHelpPage, help), kTextSlot);
      }
    }
    m_Force = 0;
  }
  mouseHold();
}

// Counts a held mouse button down from 60 by qedb.neck per call and runs the alternate action once
// the value falls below zero. With a step of 2, thirty calls reach 0 and the next one fires at -2.
// The count then restarts, so holding on fires again after the same span.
void CDuBattleMode::mouseHold() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w || !g_DuMenuMng.m_pCurMCD || !g_DuMenuMng.IsCurrentWindow(w)) return;
  tagPOINT p;
  g_DuMenuMng.GetMousePoint(p);
  char enabled = 0;
  const short n = w->IsOnButton(p, &enabled);
  if (n < 1 || n > m_ButtonCnt) {
    // Leaving the buttons discards the time held so far.
    m_dragNeck = kDragNeck;
    return;
  }
  // The call that sees the first press resets the count, so time from an earlier hold is not
  // carried in.
  if (GetKey(kMouseKeyLevel, KEY_MOUSEOK, JUST, -1)) m_dragNeck = kDragNeck;
  else if (GetKey(kMouseKeyLevel, KEY_MOUSEOK, KEY, -1)) m_dragNeck -= static_cast<float>(static_cast<s16>(qedb.neck));
  if (m_dragNeck < 0.0f && !GetKey(kMouseKeyLevel, KEY_MOUSEOK, JUSTUP, -1)) {
    const s16 code = m_Action[n - 1];
    if (code >= 1 && code < kBattleActEnd && battlebuttontbl[code].alternate) battlebuttontbl[code].alternate();
    m_Force = 1;
    m_dragNeck = kDragNeck;
  }
}

void CDuBattleMode::OnDrawPrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  for (int n = 1; n <= m_ButtonCnt; ++n) {
    const s16 code = m_Action[n - 1];
    if (code < 1 || code >= kBattleActEnd) continue;
    const BattleButton& b = battlebuttontbl[code];
    QeMenuShapeFile* file = m_Shapes[b.file];
    CShape* shape = file ? static_cast<CShape*>((*file)[b.shape]) : nullptr;
    if (!shape) continue;
    DURECT r;
    w->GetButtonLocate(r, n);
    // The blur runs while the button's timer is above zero; after that the cursor's icon gets just
    // its tint.
    if (n == w->m_CursolNum && w->m_ActiveButtonNeckTime > 0)
      w->Blur4Draw(shape, r.left, r.top, kBlurStrength, w->m_ActiveButtonNeckTime);
    else if (n == w->m_CursolNum)
      shape->ExtraDraw(r.left, r.top, 1.0f, 1.0f, kCursorColour, 0, 0, 0);
    else
      shape->Draw(r.left, r.top, kIconColour, 0, 0);
  }
}

void CDuBattleMode::OnKeyDown(short key, short button) {
  if (key >= kKeyLast) return;
  CDuMenuCtrlData* w = m_pParentMCD;
  switch (key) {
    case kKeyPointer:
      if (button <= m_ButtonCnt) m_Force = 1;
      m_dragNeck = kDragNeck;
      break;
    case kKeyDown:
      // The layout can let the cursor go past the offered actions. With five buttons, moving down
      // onto row 6 goes to row 1, and moving up onto it goes to row 5.
      if (button > m_ButtonCnt && w) w->SetCursol(1, 0);
      m_Force = 1;
      break;
    case kKeyUp:
      if (button > m_ButtonCnt && w) w->SetCursol(m_ButtonCnt, 0);
      m_Force = 1;
      break;
    case kKeyRight:
      if (button >= 1 && button <= m_ButtonCnt) {
        const s16 code = m_Action[button - 1];
        if (code >= 1 && code < kBattleActEnd && battlebuttontbl[code].alternate) {
          battlebuttontbl[code].alternate();
          m_Force = 1;
          KeyClear();
        }
      }
      break;
    case kKeyMainMenu:
      g_DuMenuMng.RequestOpenMainMenu();
      break;
    case kKeyCancel:
      if (!controlActor()) {
        if (w) g_DuMenuMng.DestroyDrawMenu(w, 1);
      } else if (ownStatus() == kGStatBtlIdle) {
        if (VmControlActor::is_auto_running) AtelMotionOps().IsAutoRunning(controlActor(), 0);
        else if (g_pDrawMessageWindow) g_pDrawMessageWindow->m_reqLineDecrement = 1;
      } else {
        play(DuGetMenuSounds().cancel);
        if (w) g_DuMenuMng.DestroyDrawMenu(w, 1);
      }
      break;
    case kKeyOk:
      if (button >= 1 && button <= m_ButtonCnt) press(button);
      break;
    default:
      break;
  }
}

// Expects button in 1 to m_ButtonCnt, which OnKeyDown checks; the index below has no test of its
// own.
void CDuBattleMode::press(short button) {
  CDuInputCtrl* in = g_pDuInputCtrl;
  const CHAR_ID* id = in ? in->m_MainTarget.GetTargetCharID() : nullptr;
  const DuStatusFamilyHooks& f = DuStatusFamily();
  switch (m_Action[button - 1]) {
    case kBattleActAttack:
    case kBattleActRideAttack:
      // With no target ID the press sends nothing.
      if (id) command("/attack %d", id->UniqueNo);
      break;
    case kBattleActHelp:
      command("/help");
      break;
    case kBattleActAttackOff:
      command("/attackoff");
      break;
    case kBattleActChat:
    case kBattleActTell: {
      // The target is looked up again at the press, so the line opened depends on this result and
      // not on which of the two codes was shown.
      VmAtelBuff* t = mainTargetBuff();
      if (g_nuTextInput) {
        if (t) {
          // Another player's name carries no colour or line codes into the line.
          char name[sizeof t->name];
          std::memcpy(name, t->name, sizeof name);
          // Ends the copy by force, since a name may fill its array without a terminator, and
          // gcChatScrub needs one.
          name[sizeof name - 1] = 0;
          gcChatScrub(name);
          char line[48];
          std::snprintf(line, sizeof line, "/tell %s ", name);
          g_nuTextInput->openCommandline(line);
        } else {
          g_nuTextInput->openCommandline("");
        }
      }
      g_DuMenuMng.DestroyDrawMenu(kBattleModeMenuId);
      break;
    }
    case kBattleActAbility:
      g_DuMenuMng.CreateDrawMenu(kAbiSelectId, 1, 0);
      break;
    case kBattleActMagic:
      ObMenuMagicOpenMenu(0, 0);
      break;
    case kBattleActItem:
      if (f.open_item_use) f.open_item_use();
      break;
    case kBattleActCheck:
    case kBattleActCheckEnemy:
      // An engaged player first picks whom to inspect, and InspectCallBack passes that character's
      // number on; otherwise the hook gets 0.
      if (ownStatus() == kGStatBtlIdle) {
        if (in) in->SetTargetActionCallBack(InspectCallBack, kPickKinds);
      } else if (f.begin_inspect) {
        f.begin_inspect(0, 0);
      }
      break;
    case kBattleActLoot:
      if (f.open_loot) f.open_loot();
      break;
    case kBattleActFish:
      command("/fish");
      break;
    case kBattleActDig:
      command("/dig");
      break;
    case kBattleActDismount:
      // StepoutCallBack ignores the user pointer, so an answer does not depend on this object
      // still existing.
      if (g_pRoWndYesno) g_pRoWndYesno->Open(StepoutCallBack, this, VmStrGet(kHelpPage, kDismountQuestion), 0, nullptr, 1);
      break;
    case kBattleActInvite:
      if (VmAtelBuff* t = mainTargetBuff())
        gcGroupSolicitReqSet(t->id.UniqueNo, static_cast<u16>(t->id.GuideNo & 0xFFFF), 0);
      break;
    case kBattleActSwitch:
      if (in) in->SetTargetActionCallBack(ChangeCallBack, kPickKinds);
      break;
    case kBattleActTrade:
      // The beep covers both an empty hook and a trade window that did not open.
      if (!f.open_trade || !f.open_trade()) play(DuGetMenuSounds().beep);
      break;
    default:
      break;
  }
}

void CDuBattleMode::StepoutCallBack(void*, char yes) {
  if (yes) command("/dismount");
}

// Switching is an ordinary attack command with the picked character's number; a pick that ends
// without an actor or ID changes nothing.
void CDuBattleMode::ChangeCallBack(CDuVmActor* actor, CHAR_ID* id) {
  if (!g_pDuInputCtrl || !actor || !id) return;
  command("/attack %d", id->UniqueNo);
}

void CDuBattleMode::InspectCallBack(CDuVmActor* actor, CHAR_ID* id) {
  if (!g_pDuInputCtrl || !actor || !id) return;
  const DuStatusFamilyHooks& f = DuStatusFamily();
  if (f.begin_inspect) f.begin_inspect(id->UniqueNo, 0);
}

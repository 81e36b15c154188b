/*
 * Turns the player's keys into a target and into what is done with it. Loop drives it once per
 * call: it drops a lost target, handles resting and the input mode, refreshes the target's
 * pointers, then selects and acts. A CObTarget remembers a character by table index and unique
 * number, so that a reused table entry is noticed. While a window picks a target, m_MainTarget
 * holds the candidate and m_OldTarget the earlier target, which SetOldTarget puts back when the
 * pick ends. m_IsNotice and m_IsWalk mirror the key events last sent to the registered callbacks.
 */
#include "main/ui/input_ctrl.h"

#include <cstdio>

#include "main/core/hooks.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/sound/sound.h"
#include "main/text/command.h"
#include "main/text/config.h"
#include "main/text/text_input.h"
#include "main/ui/du_full_log.h"
#include "main/ui/du_log_window.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"

CDuInputCtrl* g_pDuInputCtrl = nullptr;
CDuInputCtrl::KeyCallBack CDuInputCtrl::duKeyCallBack[4] = {};

namespace {

DuInputCtrlHooks g_hooks;

// A slot counts as filled once it is not null; the check does not compare with default functions.
const char* hooksGap() {
  return QeFirstEmptySlot({{"actor_buff", g_hooks.actor_buff != nullptr},
                           {"actor_id", g_hooks.actor_id != nullptr},
                           {"actor_disp_off", g_hooks.actor_disp_off != nullptr},
                           {"actor_name", g_hooks.actor_name != nullptr},
                           {"set_name_blinking", g_hooks.set_name_blinking != nullptr},
                           {"check_distance", g_hooks.check_distance != nullptr},
                           {"control_actor", g_hooks.control_actor != nullptr},
                           {"set_user_control_target", g_hooks.set_user_control_target != nullptr},
                           {"target_auto", g_hooks.target_auto != nullptr},
                           {"target_nearest_npc", g_hooks.target_nearest_npc != nullptr},
                           {"target_nearest_pc", g_hooks.target_nearest_pc != nullptr},
                           {"target_left", g_hooks.target_left != nullptr},
                           {"target_right", g_hooks.target_right != nullptr},
                           {"target_screen", g_hooks.target_screen != nullptr},
                           {"is_game_ok", g_hooks.is_game_ok != nullptr},
                           {"is_event", g_hooks.is_event != nullptr},
                           {"event_uc_flag", g_hooks.event_uc_flag != nullptr},
                           {"in_own_room", g_hooks.in_own_room != nullptr},
                           {"party_actor", g_hooks.party_actor != nullptr},
                           {"party_is_member", g_hooks.party_is_member != nullptr},
                           {"party_check_actor", g_hooks.party_check_actor != nullptr},
                           {"party_active_ctrl", g_hooks.party_active_ctrl != nullptr},
                           {"party_cursor_actor", g_hooks.party_cursor_actor != nullptr},
                           {"status_window", g_hooks.status_window != nullptr}});
}
[[maybe_unused]] const bool g_hooksListed = QeRegisterHookTable("DuInputCtrlHooks", hooksGap);

DuInputCtrlKeys g_keys;

char getKey(unsigned int level, KEYTYPE key, TRGTYPE trg) { return g_keys.get(level, key, trg, -1); }
float analogKey(KEYTYPE key) { return g_keys.analog(0, key); }
void keyProcessed(KEYTYPE key) { g_keys.processed(key); }
void keyClear() { g_keys.clear(); }

// ---- the hooks, and what they answer for no actor ----
VmAtelBuff* actorBuff(VmActor* a) { return a ? g_hooks.actor_buff(a) : nullptr; }
u32 actorId(VmActor* a) { return a ? g_hooks.actor_id(a) : 0; }
void setBlink(VmActor* a, char on) {
  if (a) g_hooks.set_name_blinking(a, on);
}
VmActor* controlActor() { return g_hooks.control_actor(); }
bool isEvent() { return g_hooks.is_event(); }
bool eventUcFlag() { return g_hooks.event_uc_flag(); }

constexpr u32 kModelUnique = 0x01000000u;
constexpr u32 kEmptyUnique = 0x04000000u;
// The model actor's number has this high byte too, so isNpcId excludes it by value: 0x01000123
// passes, 0x01000000 does not.
constexpr u32 kNpcHighByte = 0x01000000u;
constexpr float kLostLength = 50.0f;

// These bits serve both as the kinds found in a character's ActorInfo and as the kinds allowed in
// m_targetType, so the two can be tested against each other directly.
constexpr u32 kKindParty = 0x0004;
constexpr u32 kKindAlliance = 0x0008;
constexpr u32 kKindEnemy = 0x0010;
constexpr u32 kKindNpcSide = 0x0100;
constexpr u32 kKindSelf = 0x0200;
constexpr u32 kKindHostileSide = 0x0400;
constexpr u32 kAllKinds = 0xFFFFFFFFu;

// This lock bit stops selection even while a window picks a target; the other lock bits give way
// to a pick.
constexpr u8 kTargetLockAlways = 0x02;
constexpr u32 kPropNoModeCycle = 0x20000;
constexpr int kReqTargetLost = 0x10;

constexpr char kActionMenuId[] = "menu    playermo";
constexpr char kTargetWindowId[] = "menu    targetwi";

// Key events.
constexpr u32 kEventNoticeOn = 0;
constexpr u32 kEventNoticeOff = 1;
constexpr u32 kEventWalkOn = 2;
constexpr u32 kEventWalkOff = 3;

// Commands of the key table.
enum : int {
  kCmdNone = 0,
  kCmdOk = 1,
  kCmdParty = 2,
  kCmdLeft = 3,
  kCmdRight = 4,
  // Has no row in the key table: SetDefaultTarget passes it to LockTarget, which lets it through
  // even while the notice is on.
  kCmdSelfDefault = 5,
  kCmdSelf = 6,
  // The row commands must stay consecutive, because LockTarget passes cmd - 6 on as the party
  // index: 7 gives 1 and 11 gives 5.
  kCmdPartyRow1 = 7,
  kCmdPartyRow5 = 11,
  kCmdSelfParty = 12,
  kCmdAlliance2 = 13,
  kCmdAlliance3 = 14,
  kCmdNext = 15,
  kCmdPrev = 16,
  kCmdCancel = 17,
  kCmdNearestNpc = 18,
  kCmdNearestPc = 19,
  kCmdMouse = 20,
  kCmdMouseCancel = 21,
};

struct TargetInfo {
  u32 requested;
  u32 allows;
};
// Translates the kinds a window asks for into the bits of m_targetType. The row with requested 0
// ends the table.
constexpr TargetInfo l_TargetInfoTbl[] = {
    {0x01, 0x0200}, {0x02, 0x0100}, {0x04, 0x0004}, {0x08, 0x0008}, {0x10, 0x0001}, {0x20, 0x0010}, {0x40, 0x0002},
    {0, 0},
};

struct InputKey {
  u32 level;
  KEYTYPE key;
  TRGTYPE trigger;
  int command;
};
// SelectTarget takes the first row whose key answers, so the order is the priority when several
// keys are pressed at once. The kCmdNone row ends the scan and must stay last.
constexpr InputKey l_InputKeyTbl[] = {
    {0x3B, KEY_TARGETOK, JUST, kCmdOk},
    {0x3B, KEY_TARGETUP, REPT, kCmdParty},
    {0x3B, KEY_TARGETDOWN, REPT, kCmdParty},
    {0x3B, KEY_TARGETLEFT, REPT, kCmdLeft},
    {0x3B, KEY_TARGETRIGHT, REPT, kCmdRight},
    {0x3B, KEY_TARGETSELF, JUST, kCmdSelf},
    {0x3B, KEY_TARGETP1, JUST, kCmdSelf},
    {0x3B, KEY_TARGETP2, JUST, 7},
    {0x3B, KEY_TARGETP3, JUST, 8},
    {0x3B, KEY_TARGETP4, JUST, 9},
    {0x3B, KEY_TARGETP5, JUST, 10},
    {0x3B, KEY_TARGETP6, JUST, 11},
    {0x3B, KEY_PARTY1, JUST, kCmdSelfParty},
    {0x3B, KEY_PARTY2, JUST, kCmdAlliance2},
    {0x3B, KEY_PARTY3, JUST, kCmdAlliance3},
    {0x3B, KEY_NEXTTARGET, JUST, kCmdNext},
    {0x3B, KEY_PREVTARGET, JUST, kCmdPrev},
    {0x3F, KEY_TARGETNPC, JUST, kCmdNearestNpc},
    {0x3F, KEY_TARGETPC, JUST, kCmdNearestPc},
    {0x3B, KEY_TARGETCANCEL, JUST, kCmdCancel},
    {0x3B, KEY_MOUSEOK, JUSTUP, kCmdMouse},
    {0x3B, KEY_MOUSECANCEL, JUSTUP, kCmdMouseCancel},
    {0x3B, KEY_NULL, JUST, kCmdNone},
};
static_assert(sizeof l_InputKeyTbl / sizeof l_InputKeyTbl[0] == 23);

// The windows of the input modes: the log window, the status-effect window, the full log.
bool isModeWindow(const CDuMenuCtrlData* mcd) {
  if (!mcd) return false;
  // The list is built anew on each call because the pointers can be null or change between calls.
  CDuMenuPrimitive* const windows[] = {g_pDrawMessageWindow, g_hooks.status_window(),
                                       g_pDuFullLog};
  for (CDuMenuPrimitive* w : windows)
    if (w && w->m_pParentMCD == mcd) return true;
  return false;
}

// The action menu opened and alive: its sound.
void actionMenuSound() {
  CDuMenuCtrlData* mcd = g_DuMenuMng.GetMenuCtrlData(kActionMenuId);
  if (mcd && !mcd->m_ReqestDestroy) QeSePlayTarget2();
}

// A unique number of a non-player character that is no model actor.
bool isNpcId(u32 unique) { return (unique & 0xFF000000u) == kNpcHighByte && unique != kModelUnique; }

bool isDeadStatus(int st) { return st == kGStatNorDead || st == kGStatBtlDead; }

// Text commands go as typed.
void command(const char* line) {
  char buf[64];
  // The line is passed through "%s" so that a percent sign in it is not taken as a format. Text
  // beyond 63 characters is cut.
  std::snprintf(buf, sizeof buf, "%s", line);
  CommandCalc(buf, 0);
}
void commandOff(const char* verb) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s %s", verb, "off");
  CommandCalc(buf, 0);
}

}  // namespace

void DuInputCtrlSetHooks(const DuInputCtrlHooks& hooks) { g_hooks = hooks; }
const DuInputCtrlHooks& DuInputCtrlGetHooks() { return g_hooks; }
void DuInputCtrlSetKeys(const DuInputCtrlKeys& keys) { g_keys = keys; }

char IsPlayerDead() {
  RoAtelView v;
  // A missing own buffer counts as dead, which keeps the notice from being switched on without a
  // character.
  if (!RoAtelRead(actorBuff(controlActor()), &v)) return 1;
  return isDeadStatus(v.game_status) ? 1 : 0;
}

// ---- CObTarget ---------------------------------------------------------------------------------

void CObTarget::ClearTarget() {
  // The empty number keeps a cleared id different from the {0, 0} that SetTarget stores for a
  // model actor.
  m_chrId = CHAR_ID{0, kEmptyUnique};
  m_pAtelWork = nullptr;
  m_pTargetAct = nullptr;
  m_IsValidTarget = 0;
  m_IsModelActor = 0;
}

// Null clears the holder and returns 0. An actor without a buffer or with id 0 also returns 0 but
// leaves the held target as it was. A model actor is held by its pointer alone, with no table
// entry behind it.
char CObTarget::SetTarget(VmActor* actor) {
  if (!actor) {
    ErrNoSet("DuInputCtrl", 2159);
    err_print("CObTarget::SetTarget( CDuVmActor* ) : "
              "\x83G\x83\x89\x81[\x81\x46\x83\x41\x83N\x83^\x81[\x82\xAA NULL \x82\xC5\x8C\xC4\x82\xCE\x82\xEA\x82"
              "\xDC\x82\xB5\x82\xBD\x81\x42\x8C\xBB\x8D\xDD\x82\xCC\x8E\x64\x97l\x82\xC5\x82\xCD\x82\xBB\x82\xEA\x82"
              "\xF0\x8B\x96\x89\xC2\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81\x42\x8F\x43\x90\xB3\x82\xB5"
              "\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81\x42\n");
    ClearTarget();
    return 0;
  }
  RoAtelView v;
  const bool hasBuff = RoAtelRead(actorBuff(actor), &v);
  if (hasBuff && v.UniqueNo == kModelUnique) {
    m_IsValidTarget = 1;
    m_IsModelActor = 1;
    m_chrId = CHAR_ID{0, 0};
    m_pAtelWork = nullptr;
    m_pTargetAct = actor;
    return 1;
  }
  if (!hasBuff || actorId(actor) == 0) return 0;
  m_IsValidTarget = 1;
  m_IsModelActor = 0;
  // Keeps the low 16 bits, which are the table index used for later look-ups: 0x10005 becomes 5.
  m_chrId.GuideNo = v.GuideNo & 0xFFFFu;
  m_chrId.UniqueNo = v.UniqueNo;
  m_pTargetAct = actor;
  SetTargetActor();
  return 1;
}

// Derives the buffer and actor pointers again from the stored id, since either can change between
// frames. An id that no longer matches its table entry clears the holder. The actor pointer may
// become null if the buffer names no actor.
void CObTarget::SetTargetActor() {
  if (!CheckValidTarget()) {
    ClearTarget();
    return;
  }
  if (m_IsModelActor) return;
  m_pAtelWork = RoAtelAt(m_chrId.GuideNo);
  RoAtelView v;
  if (RoAtelRead(m_pAtelWork, &v)) m_pTargetAct = v.actp;
}

// The result points into this holder, so a caller that goes on to change or clear the target must
// copy the id first. A model actor is valid without a look at the table.
CHAR_ID* CObTarget::CheckValidTarget() {
  if (!m_IsValidTarget) return nullptr;
  if (m_IsModelActor) return &m_chrId;
  return CheckValidChar(&m_chrId) ? &m_chrId : nullptr;
}

char CObTarget::CheckValidChar(const CHAR_ID* id) {
  RoAtelView v;
  if (!id || !RoAtelRead(RoAtelAt(id->GuideNo), &v)) return 0;
  // The unique number must match as well as the index: the same entry may by now belong to another
  // character.
  return v.ResFlag && v.UniqueNo == id->UniqueNo ? 1 : 0;
}

char CObTarget::CheckSameChar(const CHAR_ID* id) const {
  return m_IsValidTarget && id && id->GuideNo == m_chrId.GuideNo && id->UniqueNo == m_chrId.UniqueNo ? 1 : 0;
}

char CObTarget::CheckTargetLength(float length) {
  VmActor* control = controlActor();
  if (!control || !m_pTargetAct) return 0;
  // The hook compares squared distances: a length of 50 is passed as 2500.
  return g_hooks.check_distance(control, m_pTargetAct, length * length) ? 1 : 0;
}

char CObTarget::IsTargetMonster() {
  RoAtelView v;
  return RoAtelRead(m_pAtelWork, &v) && v.MonsterFlag ? 1 : 0;
}

char CObTarget::IsTargetNPC() {
  RoAtelView v;
  return RoAtelRead(m_pAtelWork, &v) && (v.UniqueNo & 0xFF000000u) == kNpcHighByte ? 1 : 0;
}

// An empty holder is not lost. A held one is lost when its table entry no longer matches, its
// actor is not displayed, it is a dead monster, or it is beyond 50 units. Other dead characters
// can stay targeted, and a model actor is judged by distance alone.
char CObTarget::IsLost() {
  if (!m_IsValidTarget) return 0;
  if (!CheckValidTarget()) return 1;
  if (!m_IsModelActor) {
    // The buffer as the table holds it now (the held pointer is refreshed only later in the
    // frame).
    m_pAtelWork = RoAtelAt(m_chrId.GuideNo);
    if (m_pTargetAct && g_hooks.actor_disp_off(m_pTargetAct)) return 1;
    RoAtelView v;
    if (RoAtelRead(m_pAtelWork, &v) && v.MonsterFlag && isDeadStatus(v.game_status)) return 1;
  }
  // Without a control actor or a target actor the length check gives 0, which counts as lost.
  return CheckTargetLength(kLostLength) ? 0 : 1;
}

char CObTarget::ReleaseActor(VmActor* actor) {
  // Matches by pointer, so that the holder does not keep the address of an actor that is going
  // away.
  if (!m_IsValidTarget || !actor || m_pTargetAct != actor) return 0;
  ClearTarget();
  return 1;
}

// ---- CDuInputCtrl ------------------------------------------------------------------------------

CDuInputCtrl::CDuInputCtrl() {
  m_MainTarget.ClearTarget();
  m_OldTarget.ClearTarget();
  Init();
}

// Clears the notice and walk flags without sending their off events, and leaves the static
// callback table alone.
void CDuInputCtrl::Init() {
  m_DefaultMode = 0;
  m_TargetLock = 0;
  m_MenuTargetLock = 0;
  m_IsNotice = 0;
  m_IsAutoNotice = 0;
  m_IsWalk = 0;
  m_OldNotice = 0;
  m_IsMemoryMode = 0;
  m_IsDirectLost = 0;
  m_ModeChangeLock = 0;
  m_targetType = kAllKinds;
  m_isJustMove = 0;
  m_targetPosF[0] = m_targetPosF[1] = 0.0f;
  m_MainTarget.ClearTarget();
  m_OldTarget.ClearTarget();
  m_pActionCallBack = nullptr;
  m_pCancelCallBack = nullptr;
  m_pMyroomCallBack = nullptr;
}

// Resets just the input mode and the current window; targets, locks, notice and callbacks are
// kept.
void CDuInputCtrl::ResetAllFlg() {
  m_DefaultMode = 0;
  g_DuMenuMng.SetCurMCD(nullptr);
}

char CDuInputCtrl::KeyEventRecvCallBack(u32 event, KeyCallBack callback) {
  if (event >= 4) return 0;
  // There is one callback per event: a new one replaces the old, and null removes it.
  duKeyCallBack[event] = callback;
  return 1;
}

char CDuInputCtrl::SendKeyEvent(u32 event, u32 value) {
  // An event nobody registered for is dropped with 0. The callers here ignore the result and
  // update their own flags either way.
  if (event >= 4 || !duKeyCallBack[event]) return 0;
  duKeyCallBack[event](event, value);
  return 1;
}

void CDuInputCtrl::Loop() {
  bool softKey = false;
  if (!g_DuMenuMng.IsNoWindow() && getKey(0, KEY_SOFTKEY, JUST)) {
    // Handled before the zone check, so the soft key works outside a zone too. The flag then skips
    // InputModeCtrl for this pass.
    if (g_nuTextInput) g_nuTextInput->onSoftKeyTrigger();
    softKey = true;
  }
  if (DuAppPhase() != kDuAppZoneIn || !g_hooks.is_game_ok()) return;
  if (IsPlayerDead() && m_IsNotice) {
    SendKeyEvent(kEventNoticeOff, 0);
    m_IsNotice = 0;
  }
  // Runs before the return for events and resting, so a target that disappears during an event is
  // still cleaned up.
  const char lost = IsLost();
  if (isEvent() || CampCalc() == 1 || g_DuMenuMng.IsNoWindow()) return;
  if (lost) {
    // IsLost leaves the notice on when a window was picking, and restoring the old target can
    // switch it on again, so it is ended here. Nothing new is selected in the same pass.
    if (m_IsNotice) {
      SendKeyEvent(kEventNoticeOff, 0);
      m_IsNotice = 0;
    }
    return;
  }
  if (!softKey) InputModeCtrl();
  // Must come before SelectTarget and ExecDefaultTask, which use the held pointers without looking
  // them up again.
  m_MainTarget.SetTargetActor();
  // In modes 1 and 2 a window has the input, so no target is selected; the notice and walk keys
  // still work.
  if (m_DefaultMode == 0) SelectTarget();
  ExecDefaultTask();
}

char CDuInputCtrl::IsLost() {
  if (m_OldTarget.IsLost()) m_OldTarget.ClearTarget();
  char lost;
  // A one-time signal from ClearTarget. By then the holder is empty and its own IsLost would
  // answer 0, so the loss would otherwise go unhandled.
  if (m_IsDirectLost) {
    m_IsDirectLost = 0;
    lost = 1;
  } else {
    lost = m_MainTarget.IsLost();
  }
  if (lost) {
    // While a window picks, losing the candidate only ends the pick, and the menus are not told of
    // a lost target.
    if (!m_pActionCallBack) {
      g_DuMenuMng.OnMenuSwitchCtrl(kReqTargetLost);
      g_DuMenuMng.OnTargetLost();
      if (m_IsNotice) {
        SendKeyEvent(kEventNoticeOff, 0);
        m_IsNotice = 0;
      }
    }
    // Blinking must be switched off before the clear, which drops the actor pointer. CancelTarget
    // then closes the target window and puts back an earlier target.
    setBlink(m_MainTarget.m_pTargetAct, 0);
    m_MainTarget.ClearTarget();
    CancelTarget();
  }
  return lost;
}

// Returns 1 when a command was sent, and Loop then does nothing more in that pass.
char CDuInputCtrl::CampCalc() {
  VmActor* control = controlActor();
  RoAtelView own;
  const bool hasOwn = RoAtelRead(actorBuff(control), &own);
  bool rest = false;
  // The key rests only when no valid target is held, but it can always end a rest already in
  // progress.
  if (getKey(0, KEY_CAMP, JUST) && hasOwn) rest = own.game_status == kGStatCamp || !m_MainTarget.CheckValidTarget();
  if (GetConfig(NU_CONFIG_MOVESTANDUP)) {
    const float v = analogKey(KEY_MOVEVERTICAL);
    const float h = analogKey(KEY_MOVEHIGH);
    if (v > 0.5f || v < -0.5f || h > 0.5f || h < -0.5f) {
      // m_isJustMove is set by a push that sends no command. A stick already held when the
      // character sits down therefore does not make it stand; it must first come back to within
      // 0.5. When a command is sent the flag stays 0, so the command repeats on the next pass if
      // the status has not changed yet.
      if (control && !m_isJustMove && hasOwn) {
        if (own.game_status == kGStatSit) {
          commandOff("/sit");
          return 1;
        }
        if (own.game_status == kGStatObl || own.game_status == kGStatCamp) {
          commandOff("/heal");
          return 1;
        }
      }
      m_isJustMove = 1;
    } else {
      m_isJustMove = 0;
    }
  }
  if (rest) {
    QeSePlayClick();
    command("/heal");
    return 1;
  }
  return 0;
}

// Mode 0 is normal play, 1 gives the input to the log window and 2 to the status window. The mode
// lock and the event flag freeze the current mode.
void CDuInputCtrl::InputModeCtrl() {
  if (m_ModeChangeLock || eventUcFlag()) return;
  if (m_DefaultMode == 0) {
    if (g_DuMenuMng.IsPropertyWindow(kPropNoModeCycle)) return;
  } else {
    CDuMenuCtrlData* cur = g_DuMenuMng.m_pCurMCD;
    // Mode 1 or 2 ends by itself when another window has become current or no window is active.
    if ((cur && !isModeWindow(cur)) || !g_DuMenuMng.HaveActiveWindow()) {
      m_DefaultMode = 0;
      return;
    }
  }
  if (getKey(0, KEY_CANCEL, JUST) || isEvent() || (DuMousePointerInUse() && getKey(0, KEY_MOUSECANCEL, JUST))) {
    if (m_DefaultMode == 1 || m_DefaultMode == 2) {
      m_DefaultMode = 0;
      g_DuMenuMng.ResetCurMCD(nullptr);
      // Marks the key as used, so that the press that leaves the mode is not acted on again. In
      // mode 0 cancel is left for others.
      keyProcessed(KEY_CANCEL);
    }
    return;
  }
  if (!m_pActionCallBack && getKey(0, KEY_WINDOWCHANGE, REPT)) {
    QeSePlayWindowSelect();
    // Steps 0, 1, 2 and back to 0, as (2 + 1) % 3 is 0. It is blocked during a pick, which needs
    // mode 0 to select.
    m_DefaultMode = static_cast<u16>((m_DefaultMode + 1) % 3);
    if (m_DefaultMode == 1) {
      g_DuMenuMng.ActiveDrawMenu(static_cast<CDuMenuPrimitive*>(g_pDrawMessageWindow), 1);
    } else if (m_DefaultMode == 2) {
      CDuMenuPrimitive* w = g_hooks.status_window();
      if (w) g_DuMenuMng.ActiveDrawMenu(w, 1);
    } else {
      g_DuMenuMng.SetCurMCD(nullptr);
    }
  }
}

void CDuInputCtrl::SelectTarget() {
  const bool windowPicks = m_pActionCallBack || m_pCancelCallBack;
  // A pick by a window overrides the ordinary locks, but not kTargetLockAlways, tested next.
  if (!windowPicks && (m_TargetLock != 0 || m_MenuTargetLock > 0)) return;
  if (m_TargetLock & kTargetLockAlways) return;
  int cmd = kCmdNone;
  for (const InputKey& k : l_InputKeyTbl) {
    if (k.command == kCmdNone) break;
    if (getKey(k.level, k.key, k.trigger)) {
      cmd = k.command;
      break;
    }
  }
  if (DuMenuMngGetHooks().myroom_mode() == 1) return;
  if (g_nuTextInput && g_nuTextInput->isInputOn()) return;
  // With no target, a command tries to find one. If OK or a click finds nothing and no window is
  // picking, the action menu opens without a target.
  if (!m_MainTarget.CheckValidTarget()) {
    if (!LockTarget(cmd) && (cmd == kCmdOk || cmd == kCmdMouse) && !m_pActionCallBack) {
      g_DuMenuMng.CreateDrawMenu(kActionMenuId, 1, 1);
      actionMenuSound();
    }
    return;
  }
  switch (cmd) {
    case kCmdNone: return;
    case kCmdOk:
      ExecTargetAction();
      keyProcessed(KEY_OK);
      return;
    case kCmdMouse: {
      if (eventUcFlag()) return;
      VmActor* before = m_MainTarget.m_pTargetAct;
      LockTarget(kCmdMouse);
      // A click on another character only selects it. If the target is unchanged, because the same
      // character or nothing new was clicked, the click acts as OK.
      if (m_MainTarget.m_pTargetAct == before) {
        ExecTargetAction();
        keyProcessed(KEY_OK);
      }
      return;
    }
    default:
      // While the event flag is set, kCmdCancel is the one command of this branch that still
      // works.
      if (eventUcFlag() && cmd != kCmdCancel) return;
      LockTarget(cmd);
      return;
  }
}

// Returns 1 when the command is settled, including when it is deliberately ignored, and 0 when no
// candidate was found; SelectTarget opens the action menu on that 0.
char CDuInputCtrl::LockTarget(int cmd) {
  // With the notice on and no pick running, the target is fixed and even cancel has no effect. The
  // two commands let through are the ones SetDefaultTarget uses, which runs before
  // m_pActionCallBack is set.
  if (m_IsNotice && !m_pActionCallBack && cmd != kCmdOk && cmd != kCmdSelfDefault) return 1;
  VmActor* candidate = nullptr;
  switch (cmd) {
    case kCmdOk: candidate = g_hooks.target_auto(m_targetType); break;
    case kCmdParty: candidate = GetPartyTarget(); break;
    case kCmdLeft: candidate = GetLRTarget(0); break;
    case kCmdRight: candidate = GetLRTarget(1); break;
    case kCmdSelfDefault:
    case kCmdSelf:
    case kCmdSelfParty:
      if (m_targetType & kKindSelf) candidate = controlActor();
      break;
    case 7:
    case 8:
    case 9:
    case 10:
    case kCmdPartyRow5:
      if (m_targetType & kKindParty) candidate = g_hooks.party_actor(cmd - 6);
      break;
    case kCmdAlliance2:
    case kCmdAlliance3:
      // The second and third parties start at indexes 6 and 12.
      if (m_targetType & kKindAlliance) candidate = g_hooks.party_actor(cmd == kCmdAlliance2 ? 6 : 12);
      break;
    case kCmdNext: candidate = GetShortCutTarget(1); break;
    case kCmdPrev: candidate = GetShortCutTarget(0); break;
    case kCmdCancel:
    case kCmdMouseCancel:
      if (m_MainTarget.GetTargetActor()) {
        CancelTarget();
        // Drops the pending keys so that the press that cancelled the target does nothing else.
        keyClear();
      }
      return 1;
    case kCmdNearestNpc:
      // Enemies are asked for first, so one is preferred to a closer character of another kind.
      candidate = g_hooks.target_nearest_npc(kKindEnemy);
      if (!candidate) candidate = g_hooks.target_nearest_npc(m_targetType);
      break;
    case kCmdNearestPc: candidate = g_hooks.target_nearest_pc(m_targetType); break;
    case kCmdMouse: candidate = GetMouseTarget(); break;
    default: break;
  }
  if (!candidate) return 0;
  const char ok = SetTarget(candidate, 0);
  // SetTarget can refuse the candidate, so the sound depends on the actor now held, not on the one
  // asked for.
  if (m_MainTarget.m_pTargetAct == candidate) QeSePlayTargetCursor();
  return ok;
}

// Uses the party cursor if the current target is a member. The own character is the fallback when
// it is allowed; when it is not, the cursor is tried once more to get past it, and null is
// returned if it is still there.
VmActor* CDuInputCtrl::GetPartyTarget() {
  VmActor* candidate = nullptr;
  if (m_MainTarget.CheckValidTarget() && (m_targetType & kKindParty)) {
    g_hooks.party_active_ctrl();
    // Membership is limited to the own party unless the alliance kind is allowed.
    const char ownOnly = (m_targetType & kKindAlliance) ? 0 : 1;
    if (g_hooks.party_is_member(m_MainTarget.m_chrId.UniqueNo, ownOnly)) candidate = g_hooks.party_cursor_actor();
  }
  VmActor* control = controlActor();
  if (!(m_targetType & kKindSelf)) {
    if (candidate && candidate == control) {
      g_hooks.party_active_ctrl();
      candidate = g_hooks.party_cursor_actor();
      if (candidate == control) candidate = nullptr;
    }
  } else if (!candidate) {
    candidate = control;
  }
  return candidate;
}

VmActor* CDuInputCtrl::GetLRTarget(int right) {
  VmActor* current = m_MainTarget.GetTargetActor();
  if (!current) return nullptr;
  VmActor* (*side)(VmActor*, u32) = right ? g_hooks.target_right : g_hooks.target_left;
  VmActor* candidate = side(current, m_targetType);
  // There is no wrap-around here: at the end of the row the own character is taken if allowed.
  if (!candidate && (m_targetType & kKindSelf)) candidate = controlActor();
  return candidate;
}

VmActor* CDuInputCtrl::GetShortCutTarget(int next) {
  VmActor* current = m_MainTarget.GetTargetActor();
  if (!current) return g_hooks.target_auto(m_targetType);
  VmActor* (*forward)(VmActor*, u32) = next ? g_hooks.target_right : g_hooks.target_left;
  VmActor* (*back)(VmActor*, u32) = next ? g_hooks.target_left : g_hooks.target_right;
  VmActor* candidate = forward(current, m_targetType);
  if (candidate) return candidate;
  // Wrap around: the far end the other way. The walk is bounded by the actors' count, which a
  // cycle of neighbours could otherwise exceed.
  VmActor* end = nullptr;
  VmActor* step = current;
  for (int n = 0; n < kRoAtelBuffNum; ++n) {
    step = back(step, m_targetType);
    if (!step || step == current) break;
    end = step;
  }
  // With actors A, B, C from left to right and C current, next finds nothing to the right, walks
  // back over B and A, and returns A. With no neighbour on either side the automatic choice is
  // used.
  return end ? end : g_hooks.target_auto(m_targetType);
}

VmActor* CDuInputCtrl::GetMouseTarget() {
  return g_hooks.target_screen(m_targetPosF, m_targetType);
}

char CDuInputCtrl::SetTarget(VmActor* actor, char sub) {
  if (!actor) {
    ErrNoSet("DuInputCtrl", 391);
    err_print("CDuInputCtrl::SetTarget( CDuVmActor* ) : "
              "\x83G\x83\x89\x81[\x81\x46\x83\x41\x83N\x83^\x81[\x82\xAA NULL \x82\xC5\x8C\xC4\x82\xCE\x82\xEA\x82"
              "\xDC\x82\xB5\x82\xBD\x81\x42\x8C\xBB\x8D\xDD\x82\xCC\x8E\x64\x97l\x82\xC5\x82\xCD\x82\xBB\x82\xEA\x82"
              "\xF0\x8B\x96\x89\xC2\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81\x42\x8F\x43\x90\xB3\x82\xB5"
              "\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81\x42\n");
    ClearTarget();
    return 0;
  }
  if (isEvent()) return 0;
  CHAR_ID mainId{0, 0};
  // Copied by value because the pointer refers to m_MainTarget, which the call below may
  // overwrite. {0, 0} stands for no earlier target.
  if (const CHAR_ID* id = m_MainTarget.CheckValidTarget()) mainId = *id;
  // A sub target goes to m_OldTarget, so a change of the real target during a pick leaves the
  // candidate alone. Without a pick, sub has no effect.
  CObTarget& holder = sub && m_pActionCallBack ? m_OldTarget : m_MainTarget;
  VmActor* previous = holder.GetTargetActor();
  const char ok = holder.SetTarget(actor);
  if (ok) {
    // Replacing a target plays the cursor sound, gaining one from nothing plays the target sound,
    // and setting the same actor again is silent.
    if (previous && previous != actor) {
      setBlink(previous, 0);
      QeSePlayTargetCursor();
    }
    if (!previous) QeSePlayTarget();
    setBlink(actor, 1);
    // Must follow the holder's update, since TargetON reads the name from the main target's
    // buffer.
    TargetON(actor);
    g_hooks.party_check_actor(holder.m_pAtelWork);
    // The notice belongs to one character, so it ends when the id changes. Setting the same
    // character again keeps it.
    if ((holder.m_chrId.GuideNo != mainId.GuideNo || holder.m_chrId.UniqueNo != mainId.UniqueNo) && m_IsNotice) {
      SendKeyEvent(kEventNoticeOff, 0);
      m_IsNotice = 0;
    }
  }
  return ok;
}

char CDuInputCtrl::SetTarget(CHAR_ID id, char sub) {
  if (!CObTarget::CheckValidChar(&id)) return 0;
  RoAtelView v;
  if (!RoAtelRead(RoAtelAt(id.GuideNo), &v)) return 0;
  return SetTarget(v.actp, sub);
}

// An actor names and opens the target window, null clears the name and closes it. The window is
// created only if it is not drawn already, so changing targets reuses it.
void CDuInputCtrl::TargetON(VmActor* actor) {
  if (actor) {
    if (g_pDuTarget) {
      RoAtelView v;
      const char* name = RoAtelRead(m_MainTarget.m_pAtelWork, &v) ? v.name : g_hooks.actor_name(actor);
      g_pDuTarget->SetName(const_cast<char*>(name ? name : ""));
    }
    if (!g_DuMenuMng.IsDrawWindow(kTargetWindowId)) g_DuMenuMng.CreateDrawMenu(kTargetWindowId, 1, 1);
  } else {
    if (g_pDuTarget) g_pDuTarget->SetName(nullptr);
    if (g_DuMenuMng.IsDrawWindow(kTargetWindowId)) g_DuMenuMng.DestroyDrawMenu(kTargetWindowId);
  }
  // The control actor gets the new target, or null, and is skipped when there is none.
  if (controlActor()) g_hooks.set_user_control_target(actor);
}

void CDuInputCtrl::ClearTarget() {
  setBlink(m_MainTarget.m_pTargetAct, 0);
  m_MainTarget.ClearTarget();
  // Leaves the rest of the clean-up to the next IsLost call: menus, notice, target window and an
  // interrupted pick.
  m_IsDirectLost = 1;
}

// Must be called while the actor still exists, because ClearTarget switches off its blinking. Both
// holders are checked, as either may hold it.
void CDuInputCtrl::ReleaseActor(VmActor* actor) {
  if (!actor) return;
  m_OldTarget.ReleaseActor(actor);
  if (m_MainTarget.m_IsValidTarget && m_MainTarget.m_pTargetAct == actor) ClearTarget();
}

CHAR_ID* CDuInputCtrl::CheckValidTarget() { return m_MainTarget.CheckValidTarget(); }

VmActor* CDuInputCtrl::GetTargetACTORwithCheck() {
  // Model actors pass the validity test but are reported as null here, unlike in CheckValidTarget.
  if (!m_MainTarget.CheckValidTarget() || m_MainTarget.m_IsModelActor) return nullptr;
  return m_MainTarget.m_pTargetAct;
}

// Returns the lowest-indexed living monster whose battle target is the own character, or null.
// Empty entries are skipped, and so are those without ResFlag.
VmAtelBuff* CDuInputCtrl::SearchTargetedAtelWork() {
  RoAtelView own;
  if (!RoAtelRead(RoGetOwn(), &own)) return nullptr;
  for (u32 i = 0; i < static_cast<u32>(kRoAtelBuffNum); ++i) {
    VmAtelBuff* b = RoAtelAt(i);
    RoAtelView v;
    if (!RoAtelRead(b, &v)) continue;
    if (v.BtTargetID == own.UniqueNo && v.MonsterFlag && v.ResFlag && !isDeadStatus(v.game_status)) return b;
  }
  return nullptr;
}

void CDuInputCtrl::SetNotice() {
  // Does nothing if the notice is already on, so the on event is sent once. It also needs a valid
  // target other than the player and a living player.
  if (m_IsNotice) return;
  VmActor* control = controlActor();
  if (!m_MainTarget.CheckValidTarget() || m_MainTarget.m_pTargetAct == control) return;
  if (!control || IsPlayerDead()) return;
  SendKeyEvent(kEventNoticeOn, 0);
  m_IsNotice = 1;
}

void CDuInputCtrl::FreeNotice() {
  if (!m_IsNotice) return;
  SendKeyEvent(kEventNoticeOff, 0);
  m_IsNotice = 0;
}

// Starts a pick: stores the allowed kinds, remembers the present target and notice, and finds a
// first candidate. It returns 0 and undoes the kinds and the memory if there is no candidate. For
// kinds 0x21 the table gives 0x0200 | 0x0010 = 0x0210; an own character with kKindHostileSide
// makes that 0x0610.
char CDuInputCtrl::SetTargetActionCallBack(ActionCallBack callback, u32 kinds) {
  u32 type = 0;
  for (const TargetInfo& row : l_TargetInfoTbl) {
    if (row.requested == 0) break;
    if (kinds & row.requested) type |= row.allows;
  }
  RoAtelView own;
  if ((kinds & 0x20) && RoAtelRead(RoGetOwn(), &own) && (own.ActorInfo & kKindHostileSide)) type |= kKindHostileSide;
  m_targetType = type;
  if (m_MainTarget.CheckValidTarget() && m_MainTarget.m_pTargetAct) {
    m_OldTarget.SetTarget(m_MainTarget.m_pTargetAct);
    m_IsMemoryMode = 1;
  }
  m_OldNotice = m_IsNotice;
  if (!SetDefaultTarget()) {
    m_targetType = kAllKinds;
    if (m_IsMemoryMode) {
      m_OldTarget.ClearTarget();
      m_IsMemoryMode = 0;
    }
    return 0;
  }
  // Set last, so a failed start never leaves a callback waiting. Until this line the rest of the
  // class still behaves as if no pick were running.
  m_pActionCallBack = callback;
  return 1;
}

char CDuInputCtrl::SetDefaultTarget() {
  if (m_MainTarget.CheckValidTarget()) {
    RoAtelView v;
    // A model actor has no buffer, so a pick cannot start while one is targeted.
    if (!RoAtelRead(m_MainTarget.m_pAtelWork, &v)) return 0;
    const bool enemy = IsEnemy(m_MainTarget.m_pAtelWork);
    // If the own character is allowed and the current target is hostile, the pick starts on the
    // player, even when enemies are allowed too.
    if ((m_targetType & kKindSelf) && enemy) return LockTarget(kCmdSelfDefault);
    // The current target is kept as candidate if its kind is allowed. Enemies are also accepted by
    // IsEnemy, which looks at more than the kind bit.
    if ((v.ActorInfo & m_targetType) || ((m_targetType & kKindEnemy) && enemy)) return 1;
  }
  return LockTarget((m_targetType & kKindSelf) ? kCmdSelfDefault : kCmdOk);
}

void CDuInputCtrl::ResetCallBack() {
  // The cancel callback runs while both pointers are still set; CancelTarget clears them first.
  // The targets and m_targetType are not touched here.
  if (m_pCancelCallBack) m_pCancelCallBack(0, nullptr);
  m_pCancelCallBack = nullptr;
  m_pActionCallBack = nullptr;
}

void CDuInputCtrl::ExecTargetAction() {
  CHAR_ID* id = m_MainTarget.CheckValidTarget();
  VmActor* actor = m_MainTarget.m_pTargetAct;
  if (m_pActionCallBack) {
    // A model actor cannot be picked: the callback stays set and the pick goes on.
    if (m_MainTarget.m_IsModelActor) return;
    m_pActionCallBack(actor, id);
    // Cleared after the call, so a pick started from inside the callback would be dropped.
    // Clearing the cancel callback as well keeps a completed pick from being reported as
    // cancelled.
    m_pActionCallBack = nullptr;
    m_pCancelCallBack = nullptr;
    QeSePlayTarget();
    SetOldTarget();
    return;
  }
  if (!id) return;
  // A copy, so the id passed on does not change if the main target does.
  CHAR_ID target = *id;
  if (g_hooks.in_own_room()) {
    if (isNpcId(target.UniqueNo)) {
      servtalk2NPC(&target);
      return;
    }
    // The own-room callback can end the action by returning 0; otherwise the normal handling below
    // follows.
    if (m_pMyroomCallBack && !m_pMyroomCallBack(actor)) return;
  }
  RoAtelView v;
  const bool hasBuff = RoAtelRead(m_MainTarget.m_pAtelWork, &v);
  // Such a character is spoken to at once when it has no buffer, lacks kKindNpcSide or is flagged
  // as an NPC pet. The rest, monsters included, get the action menu.
  if (!m_MainTarget.IsTargetMonster() && isNpcId(target.UniqueNo) &&
      (!hasBuff || !(v.ActorInfo & kKindNpcSide) || v.NpcPetFlag)) {
    if (servtalk2NPC(&target)) QeSePlayTarget();
    return;
  }
  g_DuMenuMng.CreateDrawMenu(kActionMenuId, 1, 1);
  actionMenuSound();
}

void CDuInputCtrl::CancelTarget() {
  // A menu lock keeps the target and its window, but a running pick is ended all the same.
  if (m_MenuTargetLock <= 0) {
    TargetON(nullptr);
    setBlink(m_MainTarget.m_pTargetAct, 0);
    m_MainTarget.ClearTarget();
  }
  m_pActionCallBack = nullptr;
  if (m_pCancelCallBack) {
    // The member is cleared before the call, so a callback that cancels again is not called a
    // second time.
    CancelCallBack cancel = m_pCancelCallBack;
    m_pCancelCallBack = nullptr;
    cancel(0, nullptr);
  }
  SetOldTarget();
}

// Ends a pick: puts back the remembered target, returns the notice to its state before the pick
// and allows all kinds again. Callers clear the action callback first, so SetTarget acts on the
// main target as in normal play.
void CDuInputCtrl::SetOldTarget() {
  if (m_IsMemoryMode) {
    if (VmActor* old = m_OldTarget.GetTargetActor()) {
      SetTarget(old, 0);
      m_OldTarget.ClearTarget();
    }
    m_IsMemoryMode = 0;
  }
  VmActor* control = controlActor();
  if (m_OldNotice) {
    // The notice comes back only if its usual conditions still hold, as the old target may be gone
    // or the player dead by now.
    if (!m_IsNotice && m_MainTarget.CheckValidTarget() && m_MainTarget.m_pTargetAct != control && !IsPlayerDead()) {
      SendKeyEvent(kEventNoticeOn, 0);
      m_IsNotice = 1;
    }
  } else if (m_IsNotice) {
    SendKeyEvent(kEventNoticeOff, 0);
    m_IsNotice = 0;
  }
  m_OldNotice = 0;
  m_targetType = kAllKinds;
}

// Handles the two toggle keys and then the automatic targeting of an attacker. The notice can
// always be switched off, but switching it on needs the same conditions as SetNotice.
void CDuInputCtrl::ExecDefaultTask() {
  VmActor* control = controlActor();
  if (getKey(0, KEY_NOTICE, JUST)) {
    if (m_IsNotice) {
      SendKeyEvent(kEventNoticeOff, 0);
      m_IsNotice = 0;
    } else if (m_MainTarget.CheckValidTarget() && m_MainTarget.m_pTargetAct != control && control && !IsPlayerDead()) {
      SendKeyEvent(kEventNoticeOn, 0);
      m_IsNotice = 1;
    }
  }
  if (getKey(0, KEY_WALK, JUST)) {
    if (!m_IsWalk) {
      SendKeyEvent(kEventWalkOn, 0);
      m_IsWalk = 1;
    } else {
      SendKeyEvent(kEventWalkOff, 0);
      m_IsWalk = 0;
    }
  }
  RoAtelView own;
  CObTarget& holder = m_pActionCallBack ? m_OldTarget : m_MainTarget;
  // Takes a new target by itself only in battle idle status and with no character buffer held, so
  // a target chosen by the player is not replaced.
  if (RoAtelRead(RoGetOwn(), &own) && own.game_status == kGStatBtlIdle && !holder.m_pAtelWork) {
    VmAtelBuff* attacker = SearchTargetedAtelWork();
    RoAtelView a;
    if (RoAtelRead(attacker, &a)) {
      const CHAR_ID id{a.GuideNo, a.UniqueNo};
      if (CObTarget::CheckValidChar(&id) && RoAtelAt(id.GuideNo)) SetTarget(a.actp, 0);
    }
  }
}

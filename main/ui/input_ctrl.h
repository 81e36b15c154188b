// The field input control: while the player walks the world and no window holds the input, it
// turns logical keys into the player's target and into actions on it (talking, the action
// menu, a window's pick), rests and stands up by text commands, sends the notice and walk key
// events to the controlled character and cycles the input between the field, the log window
// and the status-effect window. docs/input.md ("Targeting").
#pragma once

#include "console/ee/types.h"
#include "main/core/char_id.h"
#include "main/ui/du_primitive.h"
#include "main/ui/du_target.h"
#include "main/ui/game_status.h"
#include "main/ui/key_emu.h"
#include "main/ui/keys.h"

class VmActor;
class VmAtelBuff;
using CDuVmActor = VmActor;

// What targeting asks of the actors, the zone session and the windows above this component.
// Start-up installs it (VmInstallTargetHooks).
struct DuInputCtrlHooks {
  // The actor's character buffer (atel_work), its buffer's unique number (GetId, 0 without a
  // buffer), whether its display is switched off, its own name (GetEnglishName), and the
  // blinking of its name tag.
  VmAtelBuff* (*actor_buff)(VmActor* a) = nullptr;
  u32 (*actor_id)(VmActor* a) = nullptr;
  char (*actor_disp_off)(VmActor* a) = nullptr;
  const char* (*actor_name)(VmActor* a) = nullptr;
  void (*set_name_blinking)(VmActor* a, char on) = nullptr;
  // VmActor::CheckTargetDistance: 1 when the squared distance is at most `limit` and b's
  // target_flag is not 2.
  int (*check_distance)(VmActor* a, VmActor* b, float limit) = nullptr;
  VmActor* (*control_actor)() = nullptr;
  void (*set_user_control_target)(VmActor* a) = nullptr;
  // The candidate picks of the actors (kinds: ActorInfo bits).
  VmActor* (*target_auto)(u32 kinds) = nullptr;
  VmActor* (*target_nearest_npc)(u32 kinds) = nullptr;
  VmActor* (*target_nearest_pc)(u32 kinds) = nullptr;
  VmActor* (*target_left)(VmActor* from, u32 kinds) = nullptr;
  VmActor* (*target_right)(VmActor* from, u32 kinds) = nullptr;
  VmActor* (*target_screen)(float* point, u32 kinds) = nullptr;
  // The zone session: the game takes player input (IsGameOk), an event runs (IsEvent(0)),
  // the event's input lock (CliEventUcFlag).
  char (*is_game_ok)() = nullptr;
  char (*is_event)() = nullptr;
  char (*event_uc_flag)() = nullptr;
  // The player is in the own room (gcMyRoomCheck).
  char (*in_own_room)() = nullptr;
  // The party list: the actor of a row (0 the player), membership of a unique number (own
  // party only, or the alliance), its cursor put on a character, moved by the pad, and the
  // actor under it.
  VmActor* (*party_actor)(int row) = nullptr;
  char (*party_is_member)(u32 unique, char ownPartyOnly) = nullptr;
  void (*party_check_actor)(VmAtelBuff* b) = nullptr;
  void (*party_active_ctrl)() = nullptr;
  VmActor* (*party_cursor_actor)() = nullptr;
  // The status-effect window object (g_pObMenuBuff), one of the input modes' windows.
  CDuMenuPrimitive* (*status_window)() = nullptr;
};
void DuInputCtrlSetHooks(const DuInputCtrlHooks& hooks);
const DuInputCtrlHooks& DuInputCtrlGetHooks();

// The key queries targeting makes: the key layer's GetKey, GetAnalogKey, KeyProcessed and
// KeyClear unless a test replaces them; called without a test.
struct DuInputCtrlKeys {
  char (*get)(unsigned int level, KEYTYPE key, TRGTYPE trg, int flag) = GetKey;
  float (*analog)(unsigned int level, KEYTYPE key) = GetAnalogKey;
  void (*processed)(KEYTYPE key) = KeyProcessed;
  void (*clear)() = KeyClear;
};
void DuInputCtrlSetKeys(const DuInputCtrlKeys& keys);  // members left out: the key layer's

// A held target.
class CObTarget {
 public:
  CObTarget() { ClearTarget(); }
  // The empty state: id {0, 0x04000000}, no buffer, no actor, not valid, no model actor.
  void ClearTarget();
  // Holds the actor: a model actor (its buffer's UniqueNo 0x01000000) as such, a character
  // by its id; 0 for an actor without a character (nothing changes) and for null (reported,
  // emptied).
  char SetTarget(VmActor* actor);
  // Refreshes the buffer and actor of a held character; empties a target no longer valid.
  void SetTargetActor();
  CHAR_ID* GetTargetCharID() { return m_IsValidTarget ? &m_chrId : nullptr; }
  VmActor* GetTargetActor() { return m_IsValidTarget ? m_pTargetAct : nullptr; }
  // The id while held: always for a model actor, else while CheckValidChar holds.
  CHAR_ID* CheckValidTarget();
  // 1 when the id's buffer exists (GuideNo below 1793), has ResFlag and the same UniqueNo.
  static char CheckValidChar(const CHAR_ID* id);
  char CheckSameChar(const CHAR_ID* id) const;
  // Whether the controlled actor and the target lie no farther apart than `length`.
  char CheckTargetLength(float length);
  char IsTargetMonster();
  char IsTargetNPC();
  // Whether a held target is lost: invalid, hidden, a dead monster, or too far away.
  char IsLost();
  char ReleaseActor(VmActor* actor);

  CHAR_ID m_chrId;
  VmAtelBuff* m_pAtelWork;
  VmActor* m_pTargetAct;
  char m_IsValidTarget;
  char m_IsModelActor;
};

class CDuInputCtrl {
 public:
  using ActionCallBack = void (*)(VmActor* actor, CHAR_ID* id);
  using CancelCallBack = void (*)(u16 code, void* param);
  using MyroomCallBack = char (*)(VmActor* actor);
  using KeyCallBack = void (*)(u32 event, u32 value);

  CDuInputCtrl();
  // Input mode 0, every flag and lock 0, all kinds allowed, both targets and the callbacks
  // emptied (also at log-out).
  void Init();
  // The per-frame step, after the server characters' step.
  void Loop();
  // A battle began / the flags back: input mode 0 and no current window.
  void OnIntoBattle() { ResetAllFlg(); }
  void ResetAllFlg();

  char SetTarget(VmActor* actor, char sub);
  // The character's actor, when its id is valid and its buffer exists (0 otherwise).
  char SetTarget(CHAR_ID id, char sub);
  // Empties the main target; the next loss test reports the loss once.
  void ClearTarget();
  // An actor is being deleted: no holder keeps it.
  void ReleaseActor(VmActor* actor);
  char HaveTarget() { return CheckValidTarget() ? 1 : 0; }
  CHAR_ID* CheckValidTarget();
  // The main target's actor, null for a model actor.
  VmActor* GetTargetACTORwithCheck();
  // The first live monster, by actor index, whose battle target is the player.
  VmAtelBuff* SearchTargetedAtelWork();

  void SetNotice();
  void FreeNotice();

  // A window starts picking a target of the requested kinds; 0 when none fits.
  char SetTargetActionCallBack(ActionCallBack callback, u32 kinds);
  void SetTargetCancelCallBack(CancelCallBack callback) { m_pCancelCallBack = callback; }
  void SetTargetMyroomCallBack(MyroomCallBack callback) { m_pMyroomCallBack = callback; }
  // The cancel callback gets (0, null) when there is one; then both callbacks are cleared.
  void ResetCallBack();
  void ExecTargetAction();
  void CancelTarget();

  // Key events 0 notice on, 1 notice off, 2 walking on, 3 walking off, each with one
  // receiver (the controlled character's classes register them).
  static char KeyEventRecvCallBack(u32 event, KeyCallBack callback);
  static char SendKeyEvent(u32 event, u32 value);
  static KeyCallBack duKeyCallBack[4];

  CObTarget m_MainTarget;
  CObTarget m_OldTarget;
  char m_IsWalk = 0;
  char m_IsNotice = 0;
  char m_IsAutoNotice = 0;
  char m_IsMemoryMode = 0;
  char m_IsDirectLost = 0;
  // Set by the log window and the full log viewer: the input mode is not cycled meanwhile.
  char m_ModeChangeLock = 0;
  char m_OldNotice = 0;
  u32 m_targetType = 0xFFFFFFFFu;
  u16 m_DefaultMode = 0;      // input mode: 0 field, 1 log window, 2 status-effect window
  s16 m_MenuTargetLock = 0;   // windows that keep the target while they are open
  // Target locks: any bit stops key targeting while no window picks; bit 0x02 (held by the
  // zone session while an event of the own character runs) stops it always.
  u8 m_TargetLock = 0;
  float m_targetPosF[2] = {0.0f, 0.0f};
  char m_isJustMove = 0;
  ActionCallBack m_pActionCallBack = nullptr;
  CancelCallBack m_pCancelCallBack = nullptr;
  // The character the last sub-target choice of a text command picked ("<lastst>"); the
  // commands' choice callback writes them.
  char m_LastTargetName[25] = {};
  CHAR_ID m_LastTargetID;
  MyroomCallBack m_pMyroomCallBack = nullptr;

 private:
  bool picking() const { return m_pActionCallBack || m_pCancelCallBack; }
  char IsLost();
  char CampCalc();
  void InputModeCtrl();
  void SelectTarget();
  char LockTarget(int command);
  VmActor* GetPartyTarget();
  VmActor* GetLRTarget(int right);
  VmActor* GetShortCutTarget(int next);
  VmActor* GetMouseTarget();
  void TargetON(VmActor* actor);
  void SetOldTarget();
  char SetDefaultTarget();
  void ExecDefaultTask();
};
extern CDuInputCtrl* g_pDuInputCtrl;

// 1 without a controlled actor or its buffer, or when that buffer is dead.
char IsPlayerDead();

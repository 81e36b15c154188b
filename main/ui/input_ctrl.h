// Logical keys and the input control: the entry points the frame loop and the pad front end
// call (minimal until the key layer is built).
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

// A held target. Minimal until targeting is built: what the target window reads of it.
class CObTarget {
 public:
  // The id while a target is held, else null.
  CHAR_ID* GetTargetCharID() { return m_IsValidTarget ? &m_chrId : nullptr; }
  // The target's actor while a target is held, else null.
  VmActor* GetTargetActor() const { return m_IsValidTarget ? m_pTargetAct : nullptr; }
  CHAR_ID m_chrId{0, 0x04000000};  // GuideNo: the index into the zone session's character table
  VmAtelBuff* m_pAtelWork = nullptr;
  VmActor* m_pTargetAct = nullptr;
  char m_IsValidTarget = 0;
  char m_IsModelActor = 0;  // an actor without a character buffer (room furniture)
};

// The field input controller. Minimal until targeting is built: there is never a target, and
// the key-event receivers are kept but no key event is sent yet.
class CDuInputCtrl {
 public:
  void Loop();
  // The actor of the player's current target after its validity test; null (no target yet).
  VmActor* GetTargetACTORwithCheck() { return nullptr; }
  // Forgets an actor that is being deleted as the main or previous target.
  void ReleaseActor(VmActor*) {}
  // Whether a target is held. Minimal until targeting is built: the character last given to
  // SetTarget is kept (m_Target) until ClearTarget, and nothing is drawn or looked at.
  char HaveTarget() const { return m_HaveTarget; }
  // Makes the character the player's target; `mode` 1 for a target another character gave
  // (assist), 0 otherwise.
  void SetTarget(const CHAR_ID& id, int mode) {
    m_Target = id;
    m_TargetMode = mode;
    m_HaveTarget = 1;
  }
  void ClearTarget() {
    m_Target = CHAR_ID{};
    m_HaveTarget = 0;
  }
  // Tells the server the player looks at the new target (the automatic notice). Minimal until
  // targeting is built: counted in m_NoticeCount.
  void SetNotice() { ++m_NoticeCount; }
  CObTarget m_MainTarget;  // the player's target
  CObTarget m_OldTarget;   // while a window picks a target: the one held before
  char m_IsNotice = 0;     // the notice (the character turns toward the target) is on
  CHAR_ID m_Target{};
  int m_TargetMode = 0;
  char m_HaveTarget = 0;
  char m_IsAutoNotice = 0;  // the player's automatic notice of a new target is on
  int m_NoticeCount = 0;
  // Stores `fn` as the receiver of key events of `kind` (0 to 3; 2 walk on, 3 walk off) and
  // returns 1; 0 for another kind.
  int KeyEventRecvCallBack(u32 kind, void (*fn)(u32, u32));
  // Ends the notice (look-at-target) mode: sends the notice-off key event (kind 1) to its
  // receiver once.
  void FreeNotice();
  void (*key_event_recv[4])(u32, u32) = {};
  char m_IsWalk = 0;  // walk mode on
  // Target locks: bit 1 (0x02) is held by the zone session while an event of the own
  // character runs.
  u8 m_TargetLock = 0;
  u16 m_DefaultMode = 0;      // input mode: 0 field, 1 log window, 2 status-effect window
  // Set by the log window when it opens the full log viewer (cleared by the viewer): the input
  // mode is not cycled meanwhile.
  char m_ModeChangeLock = 0;
  s16 m_MenuTargetLock = 0;   // windows that keep the target while they are open
  // A window picking a target: its action callback (non-null while it picks) and the callback
  // told (0, null) when the picking is cancelled. Minimal until targeting is built: no window
  // sets them yet.
  void (*m_pActionCallBack)(VmActor* actor, CHAR_ID* id) = nullptr;
  void (*m_pCancelCallBack)(u16 code, void* param) = nullptr;
  // A battle began: input mode 0 and no current window.
  void OnIntoBattle();
  // Ends a window's picking: the cancel callback gets (0, null) when there is one, then both
  // callbacks are cleared.
  void ResetCallBack();
  // Input mode 0 and no current window.
  void ResetAllFlg();
};
extern CDuInputCtrl* g_pDuInputCtrl;



// The base of every window. A window is two objects: this long-lived primitive, made once by
// start-up or its owner and kept in a global, and the open window instance (CDuMenuCtrlData)
// that the window manager makes from the window's layout each time the window is created by
// its menu id. While the window exists they point at each other: the instance at the
// primitive, the primitive's m_pParentMCD at the instance. The manager and the instance reach
// a window only through the hooks below; a window reaches its instance through m_pParentMCD.
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_object.h"

class CDuMenuCtrlData;

class CDuMenuPrimitive : public CDuObject {
 public:
  // The base part is cleared, the cursor unsaved (-1), the instance unlinked, input enabled.
  CDuMenuPrimitive() = default;
  CDuMenuPrimitive(const CDuMenuPrimitive&) = delete;
  CDuMenuPrimitive& operator=(const CDuMenuPrimitive&) = delete;

  // The hooks in the order of their slots.
  virtual ~CDuMenuPrimitive() = default;
  // The window is created (new, re-used or already open): it resets its contents.
  virtual void OnInitialUpdatePrimitive() {}
  // The first request to destroy the window, before its close starts.
  virtual void OnDestroyPrimitive() {}
  // The instance is being deleted after its close; the link is cut right after.
  virtual void OnRemovePrimitive() {}
  // Each frame the open window is drawn.
  virtual void OnDrawPrimitive() { m_Reposition = 1; }
  // The window is shown, re-created while open, or moved (m_Reposition set first).
  virtual void OnUpdatePrimitive() {}
  // A window key code (1 down, 2 up, 3 right, 4 left, 5 OK, 6 cancel, 7 main menu, 8 option,
  // 9 pointer chose a button, ...) after the instance handled it; buttonNo is the cursor
  // button.
  virtual void OnKeyDown(short onKey, short buttonNo) {
    (void)onKey;
    (void)buttonNo;
  }
  virtual void OnChar(char c) { (void)c; }
  virtual void OnCtrlChar(char c) { (void)c; }
  // The window becomes (1) or stops being (0) the current window.
  virtual void OnActive(unsigned char active) { (void)active; }
  // Each frame, for every linked window not being destroyed; isActive 1 for the current one.
  virtual void OnDrawCalc(char isActive) { (void)isActive; }
  virtual void OnResetCursol(char c) { (void)c; }
  // A zone was entered (isExit 0) or the server's log-out command arrived (1); isLogin is 1 at
  // the first zone entry after start-up or the lobby.
  virtual void OnZoneChange(char isExit, char isLogin) {
    (void)isExit;
    (void)isLogin;
  }
  virtual void OnTargetLost() {}
  virtual void OnPlayerDead() {}
  virtual void OnExitGame() {}
  virtual void OnEnterGame() {}
  virtual void OnMenuDelete() {}
  // A phase transition with mask req, before the manager closes or opens windows for it.
  virtual void OnRecvRequest(unsigned int req) { (void)req; }
  virtual void OnSetDrawDiff(short dx, short dy) {
    (void)dx;
    (void)dy;
  }

  // Whether the window is open: linked, its instance not closed, and the instance in the
  // manager's draw list (instances marked for deletion do not count).
  bool IsDrawWindow() const;

  CDuMenuCtrlData* m_pParentMCD = nullptr;
  char m_InputEnable = 1;
  s16 m_SaveCursol = -1;
  char m_Reposition = 0;  // set when the instance moved the window, and by the default draw hook

 protected:
  // For the destructor of a window that may go while its instance is still open or closing
  // (its close is deferred): the instance stops calling it.
  void ReleaseInstance();
};

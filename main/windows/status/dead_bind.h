// The knocked-out window: the countdown to the automatic return to the home point and the
// player's confirmation of the return. Minimal until the status menus are built: it keeps
// whether it is on screen, the seconds it was opened with and the confirmation byte; Confirm
// stands in for the player's button.
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_primitive.h"

class CDuDeadBind : public CDuMenuPrimitive {
 public:
  // Shows the window counting down from `seconds`; the confirmation starts clear.
  void OpenDeadBind(u16 seconds);
  void CloseDeadBind() { m_open = false; }
  char IsDrawWindow() const { return m_open ? 1 : 0; }
  u16 Seconds() const { return m_seconds; }
  // The player confirms the return to the home point (the window's button).
  void Confirm() {
    if (m_open) m_IsBindOK = 1;
  }

  u8 m_IsBindOK = 0;  // set when the player confirmed the return

 private:
  bool m_open = false;
  u16 m_seconds = 0;
};
extern CDuDeadBind* g_pDuDeadBind;  // made by DuInit

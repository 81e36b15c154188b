/*
 * Keeps the pointer's position and button state between the mouse front end's events and the
 * windows that read them. Button events set and clear bits as they arrive, while ReptCalc drops
 * the one-frame flags and times the auto-repeat. The free functions at the end find the mouse
 * through DuGetMouse and do nothing, or answer false, when there is none.
 */
#include "main/ui/du_mouse.h"

#include "main/ui/menu_mng.h"

namespace {

bool hidden() { return g_DuMenuMng.GetHideMode() != 0; }

// A coordinate kept on the screen: below 0 becomes 0, at or past the far edge the edge - 1.
s32 keepOn(s32 v, s32 edge) {
  if (v < 0) return 0;
  if (v >= edge) return edge - 1;
  return v;
}

}  // namespace

CDuMouse* DuGetMouse() { return dynamic_cast<CDuMouse*>(g_pDuMouse); }

CDuMouse::CDuMouse() {
  const DURECT& screen = g_DuMenuMng.m_ZurRect;
  tagPOINT centre;
  centre.x = (screen.right - screen.left) / 2;
  centre.y = (screen.bottom - screen.top) / 2;
  SetMousePoint(centre, 0.0f);
}

void CDuMouse::ReptCalc() {
  // In hide mode the one-frame flags and the repeat time stay as they were.
  if (hidden()) return;
  m_rept = 0;
  m_just = 0;
  m_just_up = 0;
  // Only the button pressed last repeats: letting it go stops the repeat even if another is still
  // held. The first pass loads kReptFirst without counting; later passes subtract the frame time,
  // and falling below 0 gives one repeat and loads kReptNext.
  if (!(m_key & m_reptbutton)) {
    m_reptbutton = 0;
    m_reptneck = kReptIdle;
  } else if (m_reptneck == kReptIdle) {
    m_reptneck = kReptFirst;  // the first frame after the press
  } else {
    m_reptneck -= static_cast<float>(DuFrameNeck());
    if (m_reptneck < 0.0f) {
      m_rept |= m_reptbutton;
      m_reptneck = kReptNext;
    }
  }
}

void CDuMouse::OnMouseMove(QePoint diff, int wheel) {
  m_wheel = static_cast<s16>(wheel);
  if (!hidden() && (diff.x != 0 || diff.y != 0)) {
    m_chaseCursolNeck = 0.0f;
    SetDrawStatus(1);
  }
  const DURECT& screen = g_DuMenuMng.m_ZurRect;
  m_mousept.x = keepOn(m_mousept.x + static_cast<s32>(static_cast<float>(diff.x) * kMoveScale), screen.right);
  m_mousept.y = keepOn(m_mousept.y + static_cast<s32>(static_cast<float>(diff.y) * kMoveScale), screen.bottom);
}

void CDuMouse::buttonDown(int bit) {
  if (m_just & bit) return;  // a second press in one frame
  m_key |= bit;
  m_rept |= bit;
  m_just |= bit;
  m_reptbutton = bit;
  m_reptneck = kReptIdle;
}

void CDuMouse::buttonUp(int bit) {
  if (m_just_up & bit) return;
  m_key ^= bit;
  m_just_up |= bit;
}

void CDuMouse::SetMousePoint(const tagPOINT& to, float chase) {
  m_mousept = to;
  // A chase of 0 leaves the current chase time alone; RequestJumpWindow relies on this to keep the
  // kJumpChase it has just set.
  if (chase != 0.0f) m_chaseCursolNeck = chase;
}

void CDuMouse::RequestJumpWindow() {
  m_chaseCursolNeck = kJumpChase;
  if (!g_DuMenuMng.HaveActiveWindow() || !g_DuMenuMng.m_pCurMCD) return;
  tagPOINT p;
  if (g_DuMenuMng.m_pCurMCD->GetTargetButtonPoint(p)) SetMousePoint(p, 0.0f);
}

char CDuMouse::IsLockedByMenu() const {
  if (m_mode != 2) return 0;
  const DuMenuMngHooks& h = DuMenuMngGetHooks();
  return h.is_event() ? 0 : 1;
}

// The open window instance and the manager reach the pointer through these.

bool DuMousePointerInUse() {
  const CDuMouse* mouse = DuGetMouse();
  return mouse && mouse->IsPointerInUse();
}

void DuMouseRequestJumpWindow(CDuMenuCtrlData*) {
  if (CDuMouse* mouse = DuGetMouse()) mouse->RequestJumpWindow();
}

void CDuMenuMng::GetMousePoint(tagPOINT& p) {
  if (const CDuMouse* mouse = DuGetMouse()) p = mouse->m_mousept;
}

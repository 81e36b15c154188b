/*
 * Lets the player pick a quantity. Open clamps and stores the number and its maximum, then creates
 * the window, or answers through the callback at once when the maximum is 1. While the window is
 * up, OnDrawCalc turns a held key into a step size, which down and up then apply through set, and
 * OnDrawPrimitive prints the number and the maximum.
 */
#include "main/windows/item/item_ctrl.h"

#include <cstdio>

#include "main/ui/du_menu_ctrl.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"

CDuItemCtrl* g_pDuItemCtrl = nullptr;

namespace {

constexpr u32 kNeutral = 0x80808080u;
constexpr unsigned kKeyLevel = 62;
// Button 1 of "menu    itemctrl", the number.
constexpr short kButtonNumber = 1;
// The held key as m_lastKey records it.
constexpr s16 kHeldUp = 0, kHeldDown = 1, kHeldMouse = 14, kHeldNone = -1;

int clampNumber(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

void CDuItemCtrl::Open(int num, int max, Callback call, void* user, Callback calc) {
  if (max == 0) return;
  // Both are signed 8-bit: a server's stack or a count limit above 127 is taken as 127 rather
  // than wrapping round to a negative maximum.
  const int m = clampNumber(max, 1, kMaxNumber);
  m_max = static_cast<s8>(m);
  m_num = static_cast<s8>(clampNumber(num, 1, m));
  m_call = call;
  m_user = user;
  m_calc = calc;
  // The callback gets num as it was passed in, not the clamped m_num, and calc is not called.
  if (m == 1) {
    if (call) call(num, user);
    return;
  }
  g_DuMenuMng.CreateDrawMenu(kItemCtrlMenuId, 1, 0);
}

void CDuItemCtrl::OnInitialUpdatePrimitive() {
  m_lastKey = 0;
  m_multNeck = kHoldFrames;
  if (m_pParentMCD) m_pParentMCD->GetWindowLocate(m_rect);
}

// Clamps as int before narrowing, so 120 + 10 ends at the maximum instead of overflowing s8.
void CDuItemCtrl::set(int n) { m_num = static_cast<s8>(clampNumber(n, 1, m_max < 1 ? 1 : m_max)); }

void CDuItemCtrl::down() {
  // With rate 10, 5 becomes -5 and set stores 1. At 1 the number stays, yet m_calc still hears the
  // key.
  if (m_num >= 2) set(m_num - m_rate);
  if (m_calc) m_calc(m_num, m_user);
}

void CDuItemCtrl::up() {
  if (m_num < m_max) set(m_num + m_rate);
  if (m_calc) m_calc(m_num, m_user);
}

void CDuItemCtrl::left() { m_num = m_max; }
void CDuItemCtrl::right() { m_num = 1; }

void CDuItemCtrl::OnDrawCalc(char) {
  s16 held = kHeldNone;
  if (GetKey(kKeyLevel, KEY_DOWN, KEY, -1)) held = kHeldDown;
  else if (GetKey(kKeyLevel, KEY_UP, KEY, -1)) held = kHeldUp;
  else if (GetKey(kKeyLevel, KEY_MOUSEOK, KEY, -1)) held = kHeldMouse;
  if (held != kHeldNone && held == m_lastKey) {
    m_multNeck = static_cast<s16>(m_multNeck - DuFrameNeck());
    if (m_multNeck < 0) {
      m_multNeck = kHoldFrames;
      if (m_rate < 10) {
        m_rate = static_cast<s16>(m_rate * 10);
        // Lands on a multiple of the new rate: from 37, holding up gives 30 + 10 = 40 and another
        // held key gives 30.
        int n = m_num / m_rate * m_rate;
        if (held == kHeldUp) n += m_rate;
        set(n);
      }
    }
  } else {
    // A released or changed key returns to single steps and restarts the hold time.
    m_rate = 1;
    m_multNeck = kHoldFrames;
    if (m_pParentMCD && m_pParentMCD->m_CursolNum != kButtonNumber) m_pParentMCD->SetCursol(kButtonNumber, 0);
  }
  m_lastKey = held;
}

void CDuItemCtrl::OnDrawPrimitive() {
  char text[16];
  std::snprintf(text, sizeof text, "%2d", m_num);
  RoDrawStringReverse(static_cast<short>(m_rect.left + 52), static_cast<short>(m_rect.top + 22), text, kNeutral, 0);
  std::snprintf(text, sizeof text, "/%2d", m_max);
  RoDrawString(static_cast<short>(m_rect.left + 58), static_cast<short>(m_rect.top + 22), text, kNeutral);
}

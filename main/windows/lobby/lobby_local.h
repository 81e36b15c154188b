// What the lobby family's files share and keep to themselves: the windows' own sounds, the
// opening hooks' common steps and the 512 x 448 layout offsets.
#pragma once

#include "console/ee/types.h"
#include "main/text/rect.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"

namespace eflocal {

// The system sounds the windows play themselves (the framework's, so tests can count them).
inline void play(int (*sound)()) {
  if (sound) sound();
}
inline void cursor() { play(DuGetMenuSounds().cursor); }
inline void click() { play(DuGetMenuSounds().click); }
inline void cancel() { play(DuGetMenuSounds().cancel); }
inline void beep() { play(DuGetMenuSounds().beep); }

// The framework's cursor, OK and cancel sounds off for the window (it plays its own).
inline void soundsOff(CDuMenuCtrlData* w) {
  if (!w) return;
  w->m_EnableSeCursol = 0;
  w->m_EnableSeOk = 0;
  w->m_EnableSeCancel = 0;
}
// The opening hook's first steps: the waiting flag cleared, the sounds off.
inline void openQuiet(CDuMenuCtrlData* w) {
  if (!w) return;
  w->m_IsWaiting = 0;
  soundsOff(w);
}
// The OK key's common part: the waiting flag set.
inline void waiting(CDuMenuCtrlData* w) {
  if (w) w->m_IsWaiting = 1;
}

// The window manager's screen size.
inline int screenWidth() { return g_DuMenuMng.m_ZurRect.right - g_DuMenuMng.m_ZurRect.left; }
inline int screenHeight() { return g_DuMenuMng.m_ZurRect.bottom - g_DuMenuMng.m_ZurRect.top; }
// The offsets that centre a 512 x 448 layout on the screen (halves truncated toward zero).
inline int offsetX() { return (screenWidth() - 512) / 2; }
inline int offsetY() { return (screenHeight() - 448) / 2; }
// Moves the window to its layout position plus the centring offsets, keeping its size.
inline void centreLayout(CDuMenuCtrlData* w) {
  if (!w) return;
  DURECT r;
  w->GetOrignalRect(r);
  w->ResizeWindow(static_cast<short>(r.left + offsetX()), static_cast<short>(r.top + offsetY()),
                  static_cast<short>(r.right - r.left), static_cast<short>(r.bottom - r.top), 1, 0, 0);
}

// The window's rectangle with the drawn frame's offsets, clamped inside the screen.
DURECT clampedRect(CDuMenuCtrlData* w);

// A progress bar: shape 77 of "menu    lobbyps2" scaled about its centre by (2 x percent,
// scaleY), so that it keeps the left edge `left` and grows to twice the 128-pixel shape;
// nothing at 0.01 or below, or at 1.1 or above.
void drawBar(int left, int top, float percent, float scaleY, u32 colour);

}  // namespace eflocal

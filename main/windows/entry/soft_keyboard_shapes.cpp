/*
 * Looks up key-top shape files and draws single shapes from them, with small helpers for sound,
 * shift and palette focus. The file NuFindKeyShapes returns is handed to NuDrawKeyTop, which
 * accepts a null one. The sound helpers stay silent while their slot in the framework's table is
 * empty.
 */
#include "main/windows/entry/soft_keyboard_shapes.h"

#include "main/core/resource.h"
#include "main/render/menu_shape.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/windows/entry/entry_windows.h"

namespace {
constexpr u32 kPlainColour = 0x80808080u;
constexpr u32 kCursorColour = 0x80805020u;
constexpr short kPressFrames = 30;
}  // namespace

QeMenuShapeFile* NuFindKeyShapes(const char id[4]) {
  u32 name = 0;
  // The first character goes in the lowest byte: "key3" becomes 0x3379656B. The u8 cast keeps a
  // character above 0x7F from spreading its sign bit over the others.
  for (int i = 0; i < 4; ++i) name |= static_cast<u32>(static_cast<u8>(id[i])) << (8 * i);
  QeYshRes* res = QeYshOf(FindResource(QeResourceTypes::Ysh, name));
  return res ? QeShapeFile(res) : nullptr;
}

void NuDrawKeyTop(QeMenuShapeFile* file, int shape, int x, int y, CDuMenuCtrlData* window, bool cursor) {
  if (!file || shape < 0) return;
  QeMenuShape* s = (*file)[static_cast<u32>(shape)];
  if (!s) return;
  // Without a window there is no press timer to read, so even the cursor's key is drawn plainly.
  if (!cursor || !window) {
    s->Draw(x, y, kPlainColour, 0, 0);
  } else if (window->m_ActiveButtonNeckTime > 0) {
    window->Blur4Draw(static_cast<CShape*>(s), static_cast<short>(x), static_cast<short>(y), kPressFrames,
                      window->m_ActiveButtonNeckTime);
  } else {
    s->ExtraDraw(x, y, 1.0f, 1.0f, kCursorColour, 0, 0, 0);
  }
}

void NuSoftKeyBeep() {
  if (DuGetMenuSounds().beep) DuGetMenuSounds().beep();
}
void NuSoftKeyClick() {
  if (DuGetMenuSounds().click) DuGetMenuSounds().click();
}
bool NuFepShiftHeld() { return GetKey(0x3E, KEY_FEPSHIFT, KEY, -1) != 0; }

bool NuPaletteTakeCursor() {
  if (!g_pNuFepPalette || !g_pNuFepPalette->IsDrawWindow()) return false;
  g_pNuFepPalette->m_pParentMCD->m_MenuProperty &= ~kNuPaletteNoCursor;
  g_DuMenuMng.ActiveDrawMenu(g_pNuFepPalette, 0);
  return true;
}

// The keyboard's pad emulation (keyboardEmuTable), its analog sources and the shortcut switch.
#include "main/ui/key_emu.h"

#include "main/core/mouse.h"
#include "main/core/pad.h"
#include "main/text/nu_keyboard.h"
#include "main/text/text_input.h"
#include "main/ui/du_menu_data.h"
#include "main/ui/du_primitive.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"

namespace {

// A row that uses one of these acts twice in GetEmuKeydata: the bit goes into the result and
// forceAxis pushes rx or ry to its end.
constexpr u64 kRUp = QE_PAD_RSTICK_UP, kRDown = QE_PAD_RSTICK_DOWN;
constexpr u64 kRLeft = QE_PAD_RSTICK_LEFT, kRRight = QE_PAD_RSTICK_RIGHT;

constexpr EMULOADSET kEmuDefault[kEmuRows + 1] = {
    {'W', 0, 4, QE_PAD_LSTICK_UP},
    {'S', 0, 4, QE_PAD_LSTICK_DOWN},
    {'A', 0, 4, QE_PAD_LSTICK_LEFT},
    {'D', 0, 4, QE_PAD_LSTICK_RIGHT},
    {'V', 0, 4, kPadR3},
    {'R', 0, 4, kPadL1},
    {'H', 0, 4, kPadL3},
    {'F', 0, 4, kPadRUp},
    {'Y', 0, 4, kPadRRight},
    {'N', 0, 4, kPadRDown},
    {'Z', 0, 4, kPadWalkBit},
    // Without a window, I K J L turn the camera, alone or with Shift.
    {'I', 4, 6, kRUp},
    {'K', 4, 6, kRDown},
    {'J', 4, 6, kRLeft},
    {'L', 4, 6, kRRight},
    {'I', 8, 6, kRUp},
    {'K', 8, 6, kRDown},
    {'J', 8, 6, kRLeft},
    {'L', 8, 6, kRRight},
    // With a window they move its cursor; with Shift they still turn the camera.
    {'I', 8, 5, kPadUp},
    {'K', 8, 5, kPadDown},
    {'J', 8, 5, kPadLeft},
    {'L', 8, 5, kPadRight},
    {'I', 4, 5, kRUp},
    {'K', 4, 5, kRDown},
    {'J', 4, 5, kRLeft},
    {'L', 4, 5, kRRight},
    // Rows the user may assign.
    {0, 0, 4, kPadUp},
    {0, 0, 4, kPadDown},
    {0, 0, 4, kPadLeft},
    {0, 0, 4, kPadRight},
    {0, 0, 4, kRUp},
    {0, 0, 4, kRDown},
    {0, 0, 4, kRLeft},
    {0, 0, 4, kRRight},
    {0xBD, 7, 4, kPadRLeft},
    {0xBC, 7, 4, kPadFadeBit},
    {0xBE, 7, 4, kPadZoomBit},
    {0xDB, 7, 4, kPadShotBit},
    {0xDD, 7, 4, kPadSelect},
    {0, 0, 0, 0},
};

EMULOADSET keyboardEmuTable[kEmuRows + 1] = {};
// Fills the live table during static initialisation. Until this has run the table is all zero, so
// its first row already reads as the end marker, and a SetVkcode call made earlier would be
// overwritten.
[[maybe_unused]] const bool g_emuLoaded = [] {
  for (int i = 0; i <= kEmuRows; ++i) keyboardEmuTable[i] = kEmuDefault[i];
  return true;
}();

char s_isEnableShortcut = 1;

bool textInputOn() { return g_nuTextInput && g_nuTextInput->isInputOn(); }

bool modifierHolds(const EMULOADSET& row, bool ctrl, bool alt, bool shift) {
  switch (row.emu_ctrlcode) {
    case 0: {
      // Shift plays no part here. With Ctrl or Alt held, the row gives way to a shortcut on the
      // same key: Ctrl+W pushes the stick only if the hook says that W has no shortcut.
      if (!ctrl && !alt) return true;
      const auto& h = DuKeyGetHooks();
      return !h.shortcut_assigned(row.emu_dikcode);
    }
    case 1: return ctrl && !alt;
    case 2: return alt && !ctrl;
    case 4: return shift && !ctrl && !alt;
    case 8: return !ctrl && !alt && !shift;
    case 7: return true;
    default: return false;
  }
}

// A stick bit also forces its axis to the end of its travel.
void forceAxis(QePad& p, u64 bit) {
  // Matches one exact bit, so a row combining two stick bits would move no axis. Rows apply in
  // table order: with W and S both held, ly ends at 0xFF because S comes later.
  switch (bit) {
    case QE_PAD_RSTICK_RIGHT: p.rx = 0xFF; break;
    case QE_PAD_RSTICK_LEFT: p.rx = 0; break;
    case QE_PAD_RSTICK_DOWN: p.ry = 0xFF; break;
    case QE_PAD_RSTICK_UP: p.ry = 0; break;
    case QE_PAD_LSTICK_RIGHT: p.lx = 0xFF; break;
    case QE_PAD_LSTICK_LEFT: p.lx = 0; break;
    case QE_PAD_LSTICK_DOWN: p.ly = 0xFF; break;
    case QE_PAD_LSTICK_UP: p.ly = 0; break;
    default: break;
  }
}

bool activeWindow() { return g_DuMenuMng.HaveActiveWindow() != 0; }
bool shiftDown() { return g_nuKeyboard && g_nuKeyboard->isShiftDown(); }

}  // namespace

u64 GetEmuKeydata() {
  // The keyboard test must stay ahead of the modifier reads below. Leaving here also leaves the
  // stick axes untouched.
  if (textInputOn() || DuAppPhase() == kDuAppLobby || DuKeyGetHooks().keyboard_settings_open() || !g_nuKeyboard)
    return 0;
  // A row passes when all its phase bits are in the state. With a window the state is 5: phase 4
  // passes (4 & 5 = 4), phase 6 does not (6 & 5 = 4).
  const u8 state = activeWindow() ? 4 + 1 : 4 + 2;
  const bool ctrl = g_nuKeyboard->isCtrlDown(), alt = g_nuKeyboard->isAltDown();
  const bool shift = g_nuKeyboard->isShiftDown();
  const bool compact = IsCompactKeyboard() != 0;
  const bool english = DuKeyLanguage() == kDuLangEnglish;
  QePad& p = pad.pad[0];
  u64 bits = 0;
  // A zero emuPad ends the walk, not a zero key code, so unassigned rows in the middle are merely
  // stepped over.
  for (const EMULOADSET* row = keyboardEmuTable; row->emuPad != 0; ++row) {
    if ((row->emu_phase & state) != row->emu_phase) continue;
    // Without the compact layout no row gets past this test, so the result is 0 and no axis is
    // forced.
    if (!compact) continue;
    if (row->emu_dikcode == 0) continue;
    if (!modifierHolds(*row, ctrl, alt, shift)) continue;
    if (!QeKbd::TestCommonKeyDown(row->emu_dikcode)) continue;
    // The exchange below is an if/else pair so that a swapped bit is not swapped back: Y's
    // kPadRRight becomes kPadRDown, which is what KeyConfirmButton returns in English.
    u64 v = row->emuPad;
    // Y stays confirm and N cancel in English too.
    if (english && v == kPadRDown) v = kPadRRight;
    else if (english && v == kPadRRight) v = kPadRDown;
    bits |= v;
    forceAxis(p, row->emuPad);
  }
  return bits;
}

u8 GetVkcode(char row) { return row >= 0 && row < kEmuRows ? keyboardEmuTable[static_cast<int>(row)].emu_dikcode : 0; }
// Changes the key code alone; the row keeps its condition, phase and pad bits. Duplicates are not
// rejected, so two rows with one code can both fire.
void SetVkcode(char row, unsigned char code) {
  if (row >= 0 && row < kEmuRows) keyboardEmuTable[static_cast<int>(row)].emu_dikcode = code;
}

char IsEnableShortcut() { return s_isEnableShortcut; }
void SetEnableShortcut(char on) { s_isEnableShortcut = on; }

float getKeyboard(unsigned int kind) {
  if (kind == 7) kind = 1;
  else if (kind == 8) kind = 2;
  const float v = g_nuKeyboard ? g_nuKeyboard->getAnalog(kind) : 0.0f;
  // The analog value wins whenever it is nonzero. The movement keys start with no binding in
  // keys.cpp, so the fallback stays at 0.0 until SetShortcutVkcode gives one a code.
  if (v != 0.0f) return v;
  if (kind == 2) {
    // Up is negative to agree with the stick, where ly = 0 reads as -1.0. If opposite keys are
    // held, up beats down and right beats left.
    if (GetKey(0x3F, KEY_MOVEUP, KEY, -1)) return -1.0f;
    if (GetKey(0x3F, KEY_MOVEDOWN, KEY, -1)) return 1.0f;
  } else if (kind == 1) {
    if (GetKey(0x3F, KEY_MOVERIGHT, KEY, -1)) return 1.0f;
    if (GetKey(0x3F, KEY_MOVELEFT, KEY, -1)) return -1.0f;
  }
  return 0.0f;
}
float getKeyboardNumH() { return getKeyboard(1); }
float getKeyboardNumV() { return getKeyboard(2); }
float getKeyboardNumH_NOMOUSE() { return getKeyboard(7); }
float getKeyboardNumV_NOMOUSE() { return getKeyboard(8); }
float getKeyboardShiftH() { return getKeyboard(5); }

namespace {
float cameraYieldingToWindows(unsigned int kind) {
  if (!activeWindow() || shiftDown()) return getKeyboard(kind);
  // With a window active and Shift up, the camera still reads the keyboard if the input control
  // has an action callback and no text is being entered.
  if (g_pDuInputCtrl && g_pDuInputCtrl->m_pActionCallBack && !textInputOn()) return getKeyboard(kind);
  return 0.0f;
}
}  // namespace

float getKeyboardDirHNoMenu() { return cameraYieldingToWindows(3); }
float getKeyboardDirVNoMenu() { return cameraYieldingToWindows(4); }

float getKeyboardDirHMap() {
  const auto& h = DuKeyGetHooks();
  if (!h.map_window_open()) return 0.0f;
  if (h.map_list_window_open()) return 0.0f;
  // Reads the axis directly, not through cameraYieldingToWindows, so an active window does not
  // silence it.
  return getKeyboard(3);
}

float getKeyboardZoom() {
  if (GetKey(0x3F, KEY_MAPZOOMIN, KEY, -1)) return 1.0f;
  if (GetKey(0x3F, KEY_MAPZOOMOUT, KEY, -1)) return -1.0f;
  return 0.0f;
}
// As the keyboard source of KEY_MAPSCALEVERTICAL it is paired with getrv, where stick up is -1.0;
// the negation makes zooming in match stick up.
float getKeyboardZoomInverted() { return -getKeyboardZoom(); }

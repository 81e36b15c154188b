/*
 * Runs the language settings menu in two layouts, eleven buttons for Japanese and five otherwise,
 * through the shared open and draw. A Form tells them the number of buttons, where the keyboard
 * pair starts and whether the Japanese pairs exist. A press on a choice only sends the setting;
 * LanguageConfigCallback brings the value back into the mirrors from which draw places its marks.
 * The other buttons open the two assignment menus or ask whether to reset them, and the key layout
 * picture follows the cursor.
 */
#include "main/windows/settings/language_menu.h"

#include <cstring>

#include "main/core/resource.h"
#include "main/render/menu_shape.h"
#include "main/text/strings.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/yesno.h"
#include "main/windows/settings/key_assign_menus.h"
#include "main/windows/settings/option_list.h"
#include "main/windows/settings/settings_windows.h"

// Static, so the question's text outlives askReset, which returns while the question is still to
// be answered.
char s_duAssinMes[64] = {};

namespace {

constexpr char kKeyLayoutId[] = "menu    keylayou";
constexpr u32 kMarkColour = 0x80808080u;
constexpr u32 kDisabledColour = 0x30808080u;
constexpr u32 kPressedColour = 0x40402810u;
constexpr u32 kCursorColour = 0x80805020u;

constexpr NuLanguageConfigMenu* kNoMenu = nullptr;

// Copies text into out whole characters at a time (a Shift-JIS lead byte is never left alone
// at the end); the text is shown as it stands, never read as a format.
void copyText(char* out, std::size_t size, const char* text) {
  std::size_t n = 0;
  while (text && text[n]) {
    const auto c = static_cast<unsigned char>(text[n]);
    // A lead byte directly before the end of the text counts as one byte, so the scan cannot step
    // over the terminator.
    const std::size_t len = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && text[n + 1] ? 2 : 1;
    // Leaves room for the terminator: with 64 bytes and 62 filled, a one-byte character still
    // fits, but a two-byte one ends the copy at 62.
    if (n + len >= size) break;
    n += len;
  }
  std::memcpy(out, text ? text : "", n);
  out[n] = 0;
}

void markButton(CDuMenuCtrlData* w, CShape* mark, int button) {
  if (!mark) return;
  DURECT r{};
  w->GetButtonLocate(r, button);
  mark->Draw(r.left + 37, r.top + 4, kMarkColour, 0, 0);
}

// The mark on the first button of a pair for 0, the second for 1; none for another value.
void markChoice(CDuMenuCtrlData* w, CShape* mark, int first, s32 value) {
  // With the pair starting at button 5, value 1 marks button 6.
  if (value == 0 || value == 1) markButton(w, mark, first + value);
}

}  // namespace

// Answer handler of the question askReset opens. Both menus must exist before either is changed,
// so the defaults are not restored by halves. The shortcut reset also stores the keyboard menu's
// present items; the keyboard reset after it replaces those with the defaults.
void _IsDefaultAssinCallback(void*, char yes) {
  if (!yes) return;
  NuShortcutConfigMenu* shortcut = NuShortcutMenu();
  NuKeyboardConfigMenu* keyboard = NuKeyboardMenu();
  if (!shortcut || !keyboard) return;
  shortcut->setDefaultConfig();
  keyboard->setDefaultConfig();
}

NuLanguageConfigMenu::NuLanguageConfigMenu() { m_pSelect = NuGetShape(QeResName("wind"), 387); }
NuLanguageConfigMenu::~NuLanguageConfigMenu() { ReleaseInstance(); }

// Keeps the mirrors that draw reads. OnKeyDown does not touch them, so a mark moves only when the
// new value arrives here.
int NuLanguageConfigMenu::LanguageConfigCallback(NU_CONFIG id, int value, void* user) {
  auto* m = static_cast<NuLanguageConfigMenu*>(user);
  if (m == kNoMenu) return 1;
  switch (id) {
    case NU_CONFIG_KEYBOARDLAYOUT: m->m_keyLayout = value; break;
    case NU_CONFIG_INPUTMETHOD: m->m_inputMethod = value; break;
    case NU_CONFIG_TABSPACE: m->m_tabSpace = value; break;
    case NU_CONFIG_SOFTKEYTYPE: m->m_softkeyType = value; break;
    case NU_CONFIG_TRIANGLEBUTTONTYPE2: m->m_buttonShortcut = value; break;
    case NU_CONFIG_KEYBOARD: m->m_keyboard = value; break;
    default: break;
  }
  return 1;
}

void NuLanguageConfigMenu::open(const Form& form) {
  QeYshRes* res = FindMenuShapeFile("menu    windowps");
  QeMenuShapeFile* file = res ? QeShapeFile(res) : nullptr;
  m_pCompactInfo = file ? DuShapeOf(file, 488) : nullptr;
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  m_inforect = DURECT{};
  // The second button of the keyboard pair, button 4 in the Japanese layout and 2 in the other, is
  // the one beside which the picture opens.
  w->GetButtonLocate(m_inforect, form.keyboardFirst + 1);
  // The window must not draw these buttons itself, since draw paints them in its own colours.
  for (short b = 1; b <= form.buttons; ++b) w->DisableDrawButton(b, 1);
}

void NuLanguageConfigMenu::closeKeyLayout() {
  // Called from draw and again at closing, so it has to do nothing when the picture is not open.
  if (g_pNuKeyLayoutMenu && g_pNuKeyLayoutMenu->IsDrawWindow()) g_DuMenuMng.DestroyDrawMenu(kKeyLayoutId);
}

void NuLanguageConfigMenu::askReset() {
  // The text is cut to at most 63 bytes, at a whole character.
  copyText(s_duAssinMes, sizeof s_duAssinMes, VmStrGet(11, 129));
  if (g_pRoWndYesno) g_pRoWndYesno->Open(_IsDefaultAssinCallback, nullptr, s_duAssinMes, 0, nullptr, 1);
}

// Runs each time the menu is drawn and also opens and closes the key layout picture. The marks
// come first, then the buttons, with the one under the cursor last.
void NuLanguageConfigMenu::draw(const Form& form) {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  if (form.japanese) {
    markChoice(w, m_pSelect, 1, m_inputMethod);
    markChoice(w, m_pSelect, 5, m_softkeyType);
    markChoice(w, m_pSelect, 7, m_buttonShortcut);
  }
  markChoice(w, m_pSelect, form.keyboardFirst, m_keyboard);

  const short cursor = w->m_CursolNum;
  for (short b = 1; b <= form.buttons; ++b) {
    // Left for the end, where it gets the cursor colour whatever its status.
    if (b == cursor) continue;
    CShape* shape = w->GetButtonShape(b);
    if (!shape) continue;
    DURECT r{};
    w->GetButtonLocate(r, b);
    switch (w->GetButtonStatus(b)) {
      case DU_MENUCTRL_DISABLE: shape->ExtraDraw(r.left, r.top, 1.0f, 1.0f, kDisabledColour, 0, 0, 0); break;
      case DU_MENUCTRL_ONDOWN:
      case DU_MENUCTRL_ONCURSOL: shape->ExtraDraw(r.left, r.top, 1.0f, 1.0f, kPressedColour, 0, 0, 0); break;
      default: shape->Draw(r.left, r.top, kMarkColour, 0, 0); break;
    }
  }

  const short info = static_cast<short>(form.keyboardFirst + 1);
  const bool shown = g_pNuKeyLayoutMenu && g_pNuKeyLayoutMenu->IsDrawWindow();
  // Testing whether the picture is already shown makes it open once on arrival and close once on
  // leaving, not again at every draw.
  if (cursor == info && !shown) {
    if (CDuMenuCtrlData* picture = g_DuMenuMng.CreateDrawMenu(kKeyLayoutId, 1, 0))
      picture->RePosition(tagPOINT{m_inforect.right, m_inforect.top - 14});
  } else if (cursor != info && shown) {
    closeKeyLayout();
  }

  // Painted last, so its highlight lies over neighbouring buttons; a cursor of 0 or past the
  // layout draws nothing.
  if (cursor >= 1 && cursor <= form.buttons) {
    if (CShape* shape = w->GetButtonShape(cursor)) {
      DURECT r{};
      w->GetButtonLocate(r, cursor);
      shape->ExtraDraw(r.left, r.top, 1.0f, 1.0f, kCursorColour, 0, 0, 0);
    }
  }
}

namespace {
constexpr short kJapaneseButtons = 11, kOtherButtons = 5;
}  // namespace

void NuLanguageConfigMenu::OnInitialUpdatePrimitive() { open({kJapaneseButtons, 3, true}); }
void NuLanguageConfigMenu::OnDestroyPrimitive() { closeKeyLayout(); }
void NuLanguageConfigMenu::OnDrawPrimitive() { draw({kJapaneseButtons, 3, true}); }

// Key 5 is the press. Subtracting the first button of a pair gives the 0 or 1 that markChoice adds
// back: button 6 sends 1 and the mark returns to 5 + 1.
void NuLanguageConfigMenu::OnKeyDown(short key, short cursor) {
  if (key != 5) return;
  switch (cursor) {
    case 1: case 2: SetConfig(NU_CONFIG_INPUTMETHOD, cursor - 1); break;
    case 3: case 4: SetConfig(NU_CONFIG_KEYBOARD, cursor - 3); break;
    case 5: case 6: SetConfig(NU_CONFIG_SOFTKEYTYPE, cursor - 5); break;
    case 7: case 8: SetConfig(NU_CONFIG_TRIANGLEBUTTONTYPE2, cursor - 7); break;
    case 9: g_DuMenuMng.CreateDrawMenu("menu    k1assign", 1, 0); break;
    case 10: g_DuMenuMng.CreateDrawMenu("menu    k2assign", 1, 0); break;
    case 11: askReset(); break;
    default: break;
  }
}

// The keyboard pair starts at button 1 here, and the Japanese choices are left out.
void NuLanguageConfigEngMenu::OnInitialUpdatePrimitive() { open({kOtherButtons, 1, false}); }
void NuLanguageConfigEngMenu::OnDestroyPrimitive() { closeKeyLayout(); }
void NuLanguageConfigEngMenu::OnDrawPrimitive() { draw({kOtherButtons, 1, false}); }

// The button numbers must agree with the Form passed to open and draw: the keyboard pair is 1 and
// 2, so the remaining actions move up to 3, 4 and 5.
void NuLanguageConfigEngMenu::OnKeyDown(short key, short cursor) {
  if (key != 5) return;
  switch (cursor) {
    case 1: case 2: SetConfig(NU_CONFIG_KEYBOARD, cursor - 1); break;
    case 3: g_DuMenuMng.CreateDrawMenu("menu    k1assign", 1, 0); break;
    case 4: g_DuMenuMng.CreateDrawMenu("menu    k2assign", 1, 0); break;
    case 5: askReset(); break;
    default: break;
  }
}

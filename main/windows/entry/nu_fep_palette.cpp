/*
 * Shows the current input mode as two marks and leads to the configuration window. marks() works
 * the mode out afresh at each draw from whichever entry is open, so no copy of the mode has to be
 * kept in step. The cursor is held on button 4: updates and direction keys put it back there.
 * Cancel makes the palette passive again and returns control to the soft keyboard through the text
 * input.
 */
#include "main/windows/entry/nu_fep_palette.h"

#include "main/core/app.h"
#include "main/render/menu_shape.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/windows/entry/nu_csk_logic.h"
#include "main/windows/entry/nu_skb.h"
#include "main/windows/entry/soft_keyboard_shapes.h"

namespace {
constexpr short kConfigButton = 4;
constexpr int kHalf = 4, kFull = 5, kLetters = 6, kHiragana = 7, kKatakana = 15;
}  // namespace

NuFepPalette::NuFepPalette(NuTextInput* textInput, NuCSKLogic* cskLogic, NuSkb* skb)
    : m_textInput(textInput), m_cskLogic(cskLogic), m_skb(skb), m_shapeFile(NuFindKeyShapes("fep ")) {}

void NuFepPalette::OnInitialUpdatePrimitive() {
  CDuMenuCtrlData* it = m_pParentMCD;
  if (!it) return;
  if (app.lang_kind != LANGUAGE_JAPANESE) {
    g_DuMenuMng.DestroyDrawMenu(it, 1);
    // Leaves at once, so nothing below touches the control that was just destroyed.
    return;
  }
  // Buttons 1 and 2 are drawn by OnDrawPrimitive with the mark shapes instead.
  for (short b : {1, 2}) it->DisableDrawButton(b, 0);
  for (int b : {1, 2, 3}) it->SetButtonStatus(DU_MENUCTRL_DUMMY, b);
  it->m_EnableSeOk = 0;
}

void NuFepPalette::OnUpdatePrimitive() {
  if (!m_pParentMCD) return;
  m_pParentMCD->SetCursol(kConfigButton, 0);
  m_pParentMCD->SetButtonHelp();
}

// The first open entry wins: compact keyboard, then full keyboard, then the text input's own
// state. Each path writes both results, so neither pointer may be null.
void NuFepPalette::marks(int* width, int* kind) const {
  if (m_cskLogic && (g_DuMenuMng.IsDrawWindow(NuCSKLogic::kGroupWindow) || g_DuMenuMng.IsDrawWindow(NuCSKLogic::kToolWindow))) {
    // Full width on type 14 with katakana gives 5 and 15, and on another type 5 and 6. Without
    // full width the result is 4 and 6 whatever the type.
    if (m_cskLogic->isZenkaku() == 1) {
      *width = kFull;
      *kind = m_cskLogic->m_keyboardTypeID != 14 ? kLetters : m_cskLogic->isKatakana() ? kKatakana : kHiragana;
    } else {
      *width = kHalf;
      *kind = kLetters;
    }
    return;
  }
  if (m_skb && g_DuMenuMng.IsDrawWindow(NuSkb::kJapaneseWindow)) {
    const int l = m_skb->m_currentKeyboard;
    // Layouts 0 and 1 are the kana ones; 2 and 4 are full-width letters, and the rest, such as 3,
    // give 4 and 6.
    if (l == 0 || l == 1) {
      *width = kFull;
      *kind = m_skb->isKatakana() ? kKatakana : kHiragana;
    } else {
      *width = l == 2 || l == 4 ? kFull : kHalf;
      *kind = kLetters;
    }
    return;
  }
  if (m_textInput && m_textInput->isZenkaku() == 1) {
    *width = kFull;
    // The kana state counts only while the input method is on: full width with it off gives 5 and
    // 6.
    const bool fep = m_textInput->isFepOn() == 1;
    *kind = fep && m_textInput->isKana() == 1 ? kKatakana : fep ? kHiragana : kLetters;
  } else {
    *width = kHalf;
    *kind = kLetters;
  }
}

void NuFepPalette::OnDrawPrimitive() {
  CDuMenuCtrlData* it = m_pParentMCD;
  if (!it || !m_shapeFile) return;
  int width = kHalf, kind = kLetters;
  marks(&width, &kind);
  const auto draw = [&](int button, int shape) {
    if (!it->GetDrawCtrlButton(static_cast<short>(button))) return;
    DURECT r;
    it->GetButtonLocate(r, button);
    NuDrawKeyTop(m_shapeFile, shape, r.left, r.top, nullptr, false);
  };
  draw(2, kind);
  draw(1, width);
}

void NuFepPalette::OnKeyDown(short onKeys, short buttonNum) {
  CDuMenuCtrlData* it = m_pParentMCD;
  if (!it) return;
  switch (onKeys) {
    case 3:
    case 4:
      it->SetCursol(kConfigButton, 0);
      it->SetButtonHelp();
      break;
    case 5:
      if (buttonNum != kConfigButton) break;
      // Button 4 answers with a beep, and nothing opens, while an exclusive window is up or an
      // event is running.
      if (g_DuMenuMng.IsPropertyWindow(kNuExclusiveWindow) || DuMenuMngGetHooks().is_event()) {
        NuSoftKeyBeep();
        break;
      }
      NuSoftKeyClick();
      if (m_textInput) m_textInput->closeCommandline();
      g_DuMenuMng.CreateDrawMenu(kConfigWindow, 1, 0);
      break;
    case 6:
      // The bit is set before control goes back, so the palette is already passive when the
      // keyboard takes the cursor.
      it->m_MenuProperty |= kNuPaletteNoCursor;
      if (m_textInput) m_textInput->returnToSoftKey();
      break;
    default: break;
  }
}

/*
 * Creates and deletes the text entry windows one by one and passes soft keyboard calls to the
 * right object. Each object is held twice: by its own type in g_made, which owns it, and in a
 * global that other code uses. Several objects receive pointers to earlier ones, so creation has
 * an order: the display before the candidate window, the CSK logic before its buttons, selection
 * and tools, and both the logic and the soft keyboard before the palette.
 */
#include "main/windows/entry/entry_windows.h"

#include <new>

#include "main/ui/du_primitive.h"
#include "main/windows/entry/candidate_menu.h"
#include "main/windows/entry/shortcuts.h"
#include "main/windows/entry/soft_keyboards.h"
#include "main/windows/entry/text_input_display.h"

CDuMenuPrimitive* g_pRoWndMacroButtonEdit = nullptr;
CDuMenuPrimitive* g_pRoWndMacroLineEdit = nullptr;
CDuMenuPrimitive* g_nuTextInputDisplay = nullptr;
CDuMenuPrimitive* g_nuSkb = nullptr;
CDuMenuPrimitive* g_nuCSKButtons = nullptr;
CDuMenuPrimitive* g_nuCSKSelect = nullptr;
CDuMenuPrimitive* g_nuCSKTools = nullptr;
CDuMenuPrimitive* g_nuCandidateMenu = nullptr;
CDuMenuPrimitive* g_pNuMEdit = nullptr;
CDuMenuPrimitive* g_pNuMPaletteOne = nullptr;
CDuMenuPrimitive* g_pNuMPaletteTwo = nullptr;
CDuMenuPrimitive* g_pNuMEditOne = nullptr;
CDuMenuPrimitive* g_pNuMEditTwo = nullptr;
CDuMenuPrimitive* g_pNuFepPalette = nullptr;

NuCSKLogic* g_nuCSKLogic = nullptr;

// False as well while no display object exists.
bool NuTypedLineShown() { return g_nuTextInputDisplay && g_nuTextInputDisplay->IsDrawWindow(); }

namespace {

// The objects made here, by their types (the globals may be pointed elsewhere by others).
struct Made {
  NuTextInputDisplay* display = nullptr;
  NuCSKLogic* cskLogic = nullptr;
  NuCSKButtons* cskButtons = nullptr;
  NuCSKSelect* cskSelect = nullptr;
  NuCSKTools* cskTools = nullptr;
  NuSkb* skb = nullptr;
  NuCandidateMenu* candidate = nullptr;
  NuFepPalette* palette = nullptr;
  NuShortcutManager* shortcuts = nullptr;
};
// Pointers stay null until the window is created, and the functions below test them before use, so
// they may be called earlier.
Made g_made;

// The global goes first (null when it still holds the object), then the object.
template <class T, class G>
void drop(T*& made, G*& global) {
  // Both pointers are cleared before the delete, so code run by the destructor cannot find the
  // dying object through them. A global pointed elsewhere is left alone, and a second drop deletes
  // null, which does nothing.
  T* object = made;
  made = nullptr;
  if (global == object) global = nullptr;
  delete object;
}

int started(bool ok) { return ok ? 1 : -1; }

}  // namespace

int NuEntryCreateWindow(NU_TEXTWINDOW which, NuPs2TextInput* engine) {
  Made& m = g_made;
  switch (which) {
    case NU_TEXTWINDOW_DISPLAY:
      m.display = new (std::nothrow) NuTextInputDisplay;
      if (m.display) m.display->m_textInputPtr = engine;
      g_nuTextInputDisplay = m.display;
      return 1;
    case NU_TEXTWINDOW_CSKLOGIC:
      m.cskLogic = new (std::nothrow) NuCSKLogic;
      g_nuCSKLogic = m.cskLogic;
      // An object whose init fails stays in g_made and in its global although -1 is returned;
      // NuEntryDeleteWindow is what frees it.
      return started(m.cskLogic && m.cskLogic->init(engine) >= 0);
    case NU_TEXTWINDOW_CSKBUTTONS:
      m.cskButtons = new (std::nothrow) NuCSKButtons;
      g_nuCSKButtons = m.cskButtons;
      return started(m.cskButtons && m.cskButtons->init(m.cskLogic) >= 0);
    case NU_TEXTWINDOW_CSKSELECT:
      m.cskSelect = new (std::nothrow) NuCSKSelect;
      g_nuCSKSelect = m.cskSelect;
      return started(m.cskSelect && m.cskSelect->init(m.cskLogic) >= 0);
    case NU_TEXTWINDOW_CSKTOOLS:
      m.cskTools = new (std::nothrow) NuCSKTools(m.cskLogic);
      g_nuCSKTools = m.cskTools;
      return 1;
    case NU_TEXTWINDOW_SKB:
      m.skb = new (std::nothrow) NuSkb;
      g_nuSkb = m.skb;
      return started(m.skb && m.skb->init(engine) >= 0);
    case NU_TEXTWINDOW_CANDIDATE:
      // The candidate window keeps this display pointer as the field it follows by default, so the
      // display has to outlive its use there.
      m.candidate = new (std::nothrow) NuCandidateMenu(engine, m.display);
      g_nuCandidateMenu = m.candidate;
      return 1;
    case NU_TEXTWINDOW_PALETTE:
      m.palette = new (std::nothrow) NuFepPalette(engine, m.cskLogic, m.skb);
      g_pNuFepPalette = m.palette;
      return 1;
    case NU_TEXTWINDOW_SHORTCUTS:
      g_nuShortcutManager = m.shortcuts = new NuShortcutManager;
      return 1;
  }
  // Reached only by a value outside the listed windows.
  return -1;
}

// Deleting a window that was not created does nothing. The objects hold plain pointers to one
// another, so those that use another should go before it.
void NuEntryDeleteWindow(NU_TEXTWINDOW which) {
  Made& m = g_made;
  switch (which) {
    case NU_TEXTWINDOW_DISPLAY: drop(m.display, g_nuTextInputDisplay); break;
    case NU_TEXTWINDOW_CSKLOGIC: drop(m.cskLogic, g_nuCSKLogic); break;
    case NU_TEXTWINDOW_CSKBUTTONS: drop(m.cskButtons, g_nuCSKButtons); break;
    case NU_TEXTWINDOW_CSKSELECT: drop(m.cskSelect, g_nuCSKSelect); break;
    case NU_TEXTWINDOW_CSKTOOLS: drop(m.cskTools, g_nuCSKTools); break;
    case NU_TEXTWINDOW_SKB: drop(m.skb, g_nuSkb); break;
    case NU_TEXTWINDOW_CANDIDATE: drop(m.candidate, g_nuCandidateMenu); break;
    case NU_TEXTWINDOW_PALETTE: drop(m.palette, g_pNuFepPalette); break;
    case NU_TEXTWINDOW_SHORTCUTS: drop(m.shortcuts, g_nuShortcutManager); break;
  }
}

NuTextDisplayField* NuEntryInlineField() {
  // Null once the global has been pointed at another display, even though the one made here still
  // exists.
  return g_made.display && g_nuTextInputDisplay == g_made.display ? g_made.display : nullptr;
}

void NuEntryCandidateFollow(NuCandidateInputContext* context) {
  // A null context sends the candidate window back to the inline display, as its context() falls
  // back to that.
  if (g_made.candidate) g_made.candidate->m_inputContext = context;
}

// Clears the reopen flags without closing anything. For the candidate window this means that a
// later request 4 no longer brings it back.
void NuEntryForgetWindows() {
  Made& m = g_made;
  if (m.cskTools) m.cskTools->m_wasOpen = 0;
  if (m.cskSelect) m.cskSelect->m_wasOpen = 0;
  if (m.cskButtons) m.cskButtons->m_wasOpen = 0;
  if (m.skb) m.skb->m_wasOpen = 0;
  if (m.candidate) m.candidate->m_wasOpen = 0;
  if (m.display) {
    m.display->m_wasOpen = 0;
    m.display->m_drawPoint = 0;
  }
}

void NuEntrySoftKeyboardInputStep(int softkey) {
  // Softkey 1 selects the CSK logic and any other value the NuSkb keyboard; the open and close
  // functions below split the same way. If the chosen object does not exist, the call is dropped.
  if (softkey == 1) {
    if (g_made.cskLogic) g_made.cskLogic->resetMode();
  } else if (g_made.skb) {
    g_made.skb->m_step = NU_SKSTEP_INPUT;
  }
}

void NuEntryOpenSoftKeyboard(int softkey, NU_INPUTSTEP step) {
  if (softkey == 1) {
    if (g_made.cskLogic) g_made.cskLogic->openCSK(step);
  } else if (g_made.skb) {
    g_made.skb->openSoftKeyboard(step);
  }
}

void NuEntryCloseSoftKeyboard(int softkey) {
  if (softkey == 1) {
    if (g_made.cskLogic) g_made.cskLogic->closeCSK();
  } else if (g_made.skb) {
    g_made.skb->Close();
  }
}

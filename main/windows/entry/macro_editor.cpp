/*
 * Runs the macro editor in two stages. The choosing stage is two row windows and a cut-and-paste
 * window. The second stage is the macro window, with a name field, six line fields and its own
 * line cut-and-paste window. The row windows and the macro window share one NuMacroEditor, whose
 * active row and chosen index decide which container macro is meant. Text is copied from the
 * container into the fields when the macro window opens or steps, and copied back before it steps
 * or closes normally. NuMacroEditorInit must run before the windows are opened, and
 * NuMacroEditorUninit deletes what it made.
 */
#include "main/windows/entry/macro_editor.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "main/sound/sound.h"
#include "main/text/nu_common.h"
#include "main/text/text_input.h"
#include "main/text/vm_text_field.h"
#include "main/ui/du_draw_ctrl.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_mouse.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/windows/entry/entry_windows.h"
#include "main/windows/entry/macro_menu.h"

NuMacroEditor* g_pNuMacroEditor = nullptr;

namespace {

constexpr unsigned int kColour = 0x80808080u;
constexpr int kNameX = 22, kNameStep = 48, kNameWidth = 38, kRowOneY = 56, kRowTwoY = 98;
constexpr unsigned int kSwitchRequests = 0x8 | 0x20 | 0x800;

void title(const char* text) {
  if (g_pDuTitle) g_pDuTitle->SetMessageNoUpper(text, 2);
}
void clearTitle() {
  if (g_pDuTitle) g_pDuTitle->SetMessage(nullptr, 2);
}

// The globals are typed as the base class, so the cast relies on them holding the row objects set
// in NuMacroEditorInit. The result may be null, and callers test it.
NuMacroEditRow* row(int r) { return static_cast<NuMacroEditRow*>(r == 1 ? g_pNuMEditOne : g_pNuMEditTwo); }

// The pointer's position while a window holds the mouse; false otherwise.
bool lockedPointer(tagPOINT& p) {
  // On false p is left unset, so callers must test the result before they use the point, as the &&
  // chains here do.
  CDuMouse* mouse = DuGetMouse();
  if (!mouse || !mouse->IsLockedByMenu()) return false;
  p = mouse->m_mousept;
  return true;
}

bool pointerOn(CDuMenuPrimitive* window, const tagPOINT& p) {
  return window && window->m_pParentMCD && window->IsDrawWindow() && window->m_pParentMCD->IsOnWindow(p);
}

void activate(CDuMenuPrimitive* window) {
  if (window) g_DuMenuMng.ActiveDrawMenu(window, 0);
}

}  // namespace

// ---- The editor's state ---------------------------------------------------------------------

void NuMacroEditor::setChosen(int i) {
  // The index goes to the row named by m_page, not to the window that calls. For any other m_page
  // nothing is stored.
  if (m_page == 1) m_pageOneIndex = static_cast<char>(i);
  if (m_page == 2) m_pageTwoIndex = static_cast<char>(i);
}

void NuMacroEditor::openMacroEditSelect() {
  g_DuMenuMng.CreateDrawMenu(kMacroCutId, 1, 0);
  if (m_page == 1) {
    g_DuMenuMng.CreateDrawMenu(kMacroRowTwoId, 1, 0);
    g_DuMenuMng.CreateDrawMenu(kMacroRowOneId, 1, 0);
  } else {
    g_DuMenuMng.CreateDrawMenu(kMacroRowOneId, 1, 0);
    g_DuMenuMng.CreateDrawMenu(kMacroRowTwoId, 1, 0);
  }
}

// ---- The row windows ------------------------------------------------------------------------

NuMacroEditRow::NuMacroEditRow(int r, NuMacroContainer* macro, NuMacroEditor* editor)
    : m_row(r), m_macro(macro), m_macroEditor(editor) {
  m_tinyString = new NuTinyString;
  if (m_tinyString) m_tinyString->init();
}

NuMacroEditRow::~NuMacroEditRow() {
  ReleaseInstance();
  delete m_tinyString;
}

// The window's cursor counts from 1 and macros from 0, so cursor 4 gives 3. A row that is not open
// answers 0.
int NuMacroEditRow::cursorMacro() const { return m_pParentMCD ? m_pParentMCD->m_CursolNum - 1 : 0; }

void NuMacroEditRow::setHelp() {
  if (!m_macro) return;
  NuMacroSetHelpText(m_help, sizeof m_help, m_macro);
  if (m_pParentMCD) m_pParentMCD->SetFrameHelpString(m_help);
}

void NuMacroEditRow::OnInitialUpdatePrimitive() {
  CDuMenuCtrlData* mcd = m_pParentMCD;
  if (!mcd || !m_macroEditor) return;
  // chosen() belongs to the active row, so the idle row opens with its cursor in the same column.
  const int c = m_macroEditor->chosen();
  mcd->SetCursol(static_cast<short>(c + 1), 0);
  if (m_row == 2) {
    DURECT r;
    // The drop is added to the layout's original rectangle, not to the present position, so
    // opening the window again does not push it lower each time.
    mcd->GetOrignalRect(r);
    tagPOINT p;
    p.x = r.left;
    p.y = r.top + kRowTwoDrop;
    mcd->RePosition(p);
  }
  mcd->EnableDrawButtonALL();
  mcd->m_EnableButtonDrawSelect = g_DuMenuMng.IsCurrentWindow(mcd) ? 1 : 0;
  // Both rows pass through here when the stage opens; only the active one may write the title, or
  // the idle row could replace it with its own macro's name.
  if (m_macroEditor->m_page == m_row && m_macro) title(m_macro->getName(c + offset()));
  setHelp();
}

void NuMacroEditRow::OnActive(unsigned char active) {
  if (active != 1 || !m_pParentMCD || !m_macroEditor) return;
  m_pParentMCD->SetCursol(static_cast<short>(m_macroEditor->chosen() + 1), 0);
  setHelp();
}

// Toggles the active row and keeps the column by writing i to both indexes. m_page changes before
// the window is created, because OnInitialUpdatePrimitive compares it with its own row to decide
// who sets the title.
void NuMacroEditRow::switchRow(int i) {
  NuMacroEditor* e = m_macroEditor;
  e->m_pageOneIndex = e->m_pageTwoIndex = static_cast<char>(i);
  if (e->m_page == 1) {
    e->m_page = 2;
    g_DuMenuMng.CreateDrawMenu(kMacroRowTwoId, 1, 0);
  } else {
    e->m_page = 1;
    g_DuMenuMng.CreateDrawMenu(kMacroRowOneId, 1, 0);
  }
  QeSePlayCursor();
}

void NuMacroEditRow::toCutWindow(int i) {
  auto* cut = static_cast<RoWndMacroButtonEdit*>(g_pRoWndMacroButtonEdit);
  if (!cut) return;
  cut->m_page = static_cast<char>(m_row);
  // The position in the row becomes a container index: i = 3 in row two gives 13. The pointer
  // handed over leads into the container's own array, so cut and paste change the macro in place.
  // An index out of range hands over null, which the cut window ignores.
  const int n = i + offset();
  cut->m_edit = m_macro && n >= 0 && n < NuMacroContainer::kMacros ? &m_macro->m_macro[n] : nullptr;
  activate(cut);
  QeSePlayWindowSelect();
}

void NuMacroEditRow::OnKeyDown(short onKeys, short) {
  NuMacroEditor* e = m_macroEditor;
  if (!e || !m_pParentMCD) return;
  const int i = cursorMacro();
  // The two rows mirror each other. Code 2 in row one and code 1 in row two point out of the pair
  // of rows and change the set; the opposite code points at the other row and moves there.
  const bool setKey = (m_row == 1 && onKeys == 2) || (m_row == 2 && onKeys == 1);
  const bool rowKey = (m_row == 1 && onKeys == 1) || (m_row == 2 && onKeys == 2);
  if (onKeys == 5) {
    // The choice must be stored before the macro window is created, because its _reloadMenu finds
    // the macro through edited().
    e->setChosen(i);
    g_DuMenuMng.DestroyDrawMenu(kMacroCutId);
    g_DuMenuMng.DestroyDrawMenu(kMacroRowOneId);
    g_DuMenuMng.DestroyDrawMenu(kMacroRowTwoId);
    g_DuMenuMng.CreateDrawMenu(kMacroLineCutId, 1, 0);
    g_DuMenuMng.CreateDrawMenu(kMacroWindowId, 1, 0);
    if (m_macro) title(m_macro->getName(i + offset()));
  } else if (onKeys == 6) {
    // Closing does not call setChosen, so the next opening returns to the choice that was last
    // stored.
    g_DuMenuMng.DestroyDrawMenu(kMacroCutId);
    g_DuMenuMng.DestroyDrawMenu(kMacroRowOneId);
    g_DuMenuMng.DestroyDrawMenu(kMacroRowTwoId);
    clearTitle();
  } else if (setKey) {
    if (!m_macro) return;
    // A set is two pages, one for each row, hence the step of 2.
    if (m_row == 1)
      m_macro->decrementPage(2);
    else
      m_macro->incrementPage(2);
    // The new set changes the names in both rows, so both windows are animated and given new help
    // text, not just the one that took the key.
    for (int r = 1; r <= 2; ++r)
      if (NuMacroEditRow* w = row(r)) w->SetAnime();
    for (int r = 1; r <= 2; ++r)
      if (NuMacroEditRow* w = row(r)) w->setHelp();
  } else if (rowKey) {
    switchRow(i);
  } else if (onKeys == 8) {
    toCutWindow(i);
  } else {
    // Any other code records the macro under the cursor, which keeps the stored choice in line
    // with the cursor for OnActive and the next opening.
    e->setChosen(i);
  }
}

void NuMacroEditRow::OnDrawCalc(char isActive) {
  CDuMenuCtrlData* mcd = m_pParentMCD;
  if (mcd) {
    if (isActive) {
      mcd->m_EnableButtonDrawSelect = 1;
      if (m_macro) title(m_macro->getName(cursorMacro() + offset()));
    } else {
      mcd->m_EnableButtonDrawSelect = 0;
    }
    tagPOINT p;
    // While a window holds the mouse, moving the pointer onto the other row or the cut window acts
    // like the matching key. Only the active row may react: the idle row would see the pointer on
    // the active one and switch straight back.
    if (isActive && m_macroEditor && lockedPointer(p)) {
      if (pointerOn(row(m_row == 1 ? 2 : 1), p)) switchRow(cursorMacro());
      if (pointerOn(g_pRoWndMacroButtonEdit, p)) toCutWindow(cursorMacro());
    }
  }
  NuMacroFadeStep(this, m_anime);
}

void NuMacroEditRow::OnDrawPrimitive() {
  if (!m_pParentMCD || !m_macro) return;
  // The page becomes a set number (page 7 gives 3), and 10 or more falls back to 0 so that the
  // index stays within the ten entries of s_mcrcolor.
  int set = m_macro->m_currentPage / 2;
  if (set >= 10) set = 0;
  for (int j = 0; j < 10; ++j) {
    const char* name = m_macro->getName(j + offset());
    // Names start 48 pixels apart and are cut at 38, so neighbours cannot touch. Name 3 starts at
    // 48 * 3 + 22 = 166.
    if (name && m_tinyString)
      m_tinyString->drawStringSegment(kNameStep * j + kNameX, m_row == 1 ? kRowOneY : kRowTwoY, name, s_mcrcolor[set],
                                      kNameWidth);
  }
}

void NuMacroEditRow::OnRecvRequest(unsigned int req) {
  // One of the three bits is enough. The row only clears the title here; closing the windows is
  // done in NuMacroEditMenu::OnRecvRequest, and only while the macro window is drawn.
  if (req & kSwitchRequests) clearTitle();
}

void NuMacroEditRow::OnDestroyPrimitive() {
  if (m_pParentMCD) m_pParentMCD->DisableDrawButtonALL();
}

// ---- The macro cut-and-paste window ---------------------------------------------------------

void RoWndMacroButtonEdit::OnInitialUpdatePrimitive() {
  // Button 2 pastes, so it is disabled until something has been cut. The first cut enables it
  // again in OnKeyDown.
  if (m_pParentMCD && !m_isclip) m_pParentMCD->SetButtonStatus(DU_MENUCTRL_DISABLE, 2);
}

void RoWndMacroButtonEdit::OnDrawCalc(char) {
  // The name is read through m_edit at each call, so the title follows a cut or a paste without
  // further work.
  if (m_edit) title(m_edit->getName());
}

// Codes 8 and 6 go back to the row without an edit. Code 5 cuts or pastes and then also returns to
// the row that handed the macro over, which is kept in m_page.
void RoWndMacroButtonEdit::OnKeyDown(short type, short idx) {
  if (type == 8 || type == 6) {
    QeSePlayWindowSelect();
    activate(row(m_page));
    return;
  }
  if (type != 5 || !m_edit) return;
  if (idx == 1) {
    // The copy must come before the clear, since m_edit is the container's macro itself and
    // clearing it first would lose the text.
    m_clip = *m_edit;
    m_edit->clear();
    if (!m_isclip) {
      m_isclip = 1;
      if (m_pParentMCD) m_pParentMCD->SetButtonStatus(DU_MENUCTRL_ENABLE, 2);
    }
  } else if (idx == 2) {
    // Pasting copies the clipboard and leaves it filled, so one cut can be pasted over several
    // macros.
    if (m_isclip) *m_edit = m_clip;
  }
  activate(row(m_page));
}

// ---- The macro window -----------------------------------------------------------------------

namespace {
struct FieldSpec {
  VM_CONTEXTTYPE kind;
  int length, width, x, y;
};
constexpr FieldSpec kNameField = {VM_CONTEXT_BYTEEISUU, 8, 330, 15, 276};
// The array index is the macro's line number: entry k holds line k and belongs to button 4 + k.
// OnDrawPrimitive places the text by the button rectangles, not by the x and y given here.
constexpr FieldSpec kLineFields[NuMacro::kLines] = {
    {VM_CONTEXT_JAPANESE_NOHISTORY, 60, 325, 41, 146}, {VM_CONTEXT_JAPANESE_NOHISTORY, 60, 325, 41, 176},
    {VM_CONTEXT_JAPANESE_NOHISTORY, 60, 325, 41, 206}, {VM_CONTEXT_JAPANESE_NOHISTORY, 60, 325, 41, 68},
    {VM_CONTEXT_JAPANESE_NOHISTORY, 60, 325, 41, 98},  {VM_CONTEXT_JAPANESE_NOHISTORY, 60, 325, 41, 128},
};
// The window pointer travels as void* and comes back as userData in macroCallback, which casts it
// to NuMacroEditMenu, so no other type may be passed. A failed allocation gives null, which is why
// the field loops test each pointer.
VmTextInputContext* makeField(const FieldSpec& f, void* window) {
  return new (std::nothrow)
      VmTextInputContext(f.kind, f.length, window, NuMacroEditMenu::macroCallback, "", f.width, f.x, f.y);
}
}  // namespace

NuMacroEditMenu::NuMacroEditMenu(NuMacroContainer* macro, NuMacroEditor* editor)
    : m_macro(macro), m_macroEditor(editor) {
  m_nameContext = makeField(kNameField, this);
  for (int k = 0; k < NuMacro::kLines; ++k) m_textContext[k] = makeField(kLineFields[k], this);
}

NuMacroEditMenu::~NuMacroEditMenu() {
  ReleaseInstance();
  // The text input manager keeps a pointer to the field being typed in. It is switched off before
  // that field is deleted, or it would go on using freed memory.
  if (g_vmTextInputManager) {
    for (VmTextInputContext* f : m_textContext)
      if (f && g_vmTextInputManager->m_currentContext == f) g_vmTextInputManager->textInputManagerOff();
    if (m_nameContext && g_vmTextInputManager->m_currentContext == m_nameContext) g_vmTextInputManager->textInputManagerOff();
  }
  delete m_nameContext;
  for (VmTextInputContext*& f : m_textContext) {
    delete f;
    f = nullptr;
  }
}

// Copies the edited macro from the container into the fields and replaces whatever they hold, so
// unsaved typing must go through _updateCurrent first.
void NuMacroEditMenu::_reloadMenu() {
  if (!m_macro || !m_macroEditor) return;
  const int n = m_macroEditor->edited();
  if (m_nameContext) m_nameContext->setString(m_macro->getName(n));
  for (int k = 0; k < NuMacro::kLines; ++k)
    if (m_textContext[k]) m_textContext[k]->setString(m_macro->getLine(n, k));
}

// The way back: writes all the fields to the macro that edited() names at this moment. It must
// therefore run before the row or the chosen index changes, or the text would land in another
// macro.
void NuMacroEditMenu::_updateCurrent() {
  if (!m_macro || !m_macroEditor) return;
  const int n = m_macroEditor->edited();
  if (m_nameContext) m_macro->setName(n, m_nameContext->getString(0));
  for (int k = 0; k < NuMacro::kLines; ++k)
    if (m_textContext[k]) m_macro->setLine(n, k, m_textContext[k]->getString(0));
}

void NuMacroEditMenu::showName() {
  // The title is taken from the name field, not from the container, so it shows a new name before
  // that is stored.
  const char* name = m_nameContext ? m_nameContext->getString(0) : nullptr;
  if (name && *name)
    title(name);
  else
    clearTitle();
}

void NuMacroEditMenu::SetEditButton(int line) {
  if (line < kNameButton || line > kLastButton) return;
  m_isInTextMode = 1;
  m_fixedPos = line;
  if (m_pParentMCD) m_pParentMCD->m_EnableCursolDraw = 0;
  if (g_vmTextInputManager) {
    g_vmTextInputManager->textInputManagerOff();
    g_vmTextInputManager->textInputManagerOn(line == kNameButton ? m_nameContext : m_textContext[line - kFirstLineButton]);
  }
  if (m_pParentMCD) m_pParentMCD->SetCursol(static_cast<short>(line), 0);
}

// Returns to button mode with the cursor drawn again. The text stays in the fields only; the
// container gets it later, when step or closing calls _updateCurrent.
void NuMacroEditMenu::leaveField() {
  showName();
  m_isInTextMode = 0;
  if (m_pParentMCD) m_pParentMCD->m_EnableCursolDraw = 1;
  if (g_vmTextInputManager) {
    g_vmTextInputManager->textInputManagerOff();
    g_vmTextInputManager->textInputManagerOn(nullptr);
  }
}

// Ends typing without storing the fields or touching the title and cursor. It also serves when no
// field is active, since OnDestroyPrimitive calls it on each close.
void NuMacroEditMenu::AbortMenu() {
  m_isInTextMode = 0;
  if (g_vmTextInputManager) {
    g_vmTextInputManager->textInputManagerOff();
    g_vmTextInputManager->textInputManagerOn(nullptr);
  }
}

void NuMacroEditMenu::macroCallback(NU_TEXTINPUT message, char*, void* userData) {
  auto* w = static_cast<NuMacroEditMenu*>(userData);
  if (!w) return;
  const int btn = w->m_fixedPos;
  // A decided field passes typing on to the next one, from the name (3) through to the last line
  // (9). On the last line, or with any other message, code 6 leaves text mode instead.
  if (message == NU_TEXTINPUT_DECIDED && btn < kLastButton) {
    w->SetEditButton(btn + 1);
    return;
  }
  w->OnKeyDown(6, 0);
  QeSePlayCancel();
}

void NuMacroEditMenu::OnInitialUpdatePrimitive() { _reloadMenu(); }

void NuMacroEditMenu::OnDestroyPrimitive() { AbortMenu(); }

// Moves through the twenty macros of the set as one run. From row one index 9, a forward step goes
// to row two index 0, so edited() goes from 9 to 10. At either end it beeps and stays.
void NuMacroEditMenu::step(int direction) {
  NuMacroEditor* e = m_macroEditor;
  // Stores the fields while edited() still names the old macro; _reloadMenu below then fills them
  // from the new one.
  _updateCurrent();
  const int c = e->chosen();
  if (direction < 0) {
    if (e->m_page == 2 && c == 0) {
      e->m_page = 1;
      e->m_pageOneIndex = 9;
    } else if (c > 0) {
      e->setChosen(c - 1);
    } else {
      QeSePlayBeep();
    }
  } else {
    if (e->m_page == 1 && c == 9) {
      e->m_page = 2;
      e->m_pageTwoIndex = 0;
    } else if (c < 9) {
      e->setChosen(c + 1);
    } else {
      QeSePlayBeep();
    }
  }
  _reloadMenu();
  showName();
}

void NuMacroEditMenu::OnKeyDown(short onKeys, short buttonNo) {
  CDuMenuCtrlData* mcd = m_pParentMCD;
  if (!mcd || !m_macroEditor) return;
  VmTextInputManager* fields = g_vmTextInputManager;
  // In text mode the codes steer the field and the return below keeps them from the button
  // handling. The same code therefore has two meanings: 6 leaves the field here, but closes the
  // window further down.
  if (m_isInTextMode) {
    switch (onKeys) {
      case 5:
        if (fields) fields->doKeydown(1);
        break;
      case 6: leaveField(); break;
      case 3:
      case 4:
        if (fields) fields->doKeydown(onKeys == 3 ? 5 : 4);
        // The cursor is put back on the button being edited, so that it cannot drift away from the
        // field that takes the typing.
        mcd->SetCursol(static_cast<short>(m_fixedPos), 0);
        break;
      // Goes one field up, from 7 to 6 for example. From the name field, or any lower value, it
      // enters the name field again.
      case 2: SetEditButton(m_fixedPos < kFirstLineButton ? kNameButton : m_fixedPos - 1); break;
      case 1:
        if (m_fixedPos < kLastButton) SetEditButton(m_fixedPos + 1);
        break;
      case 9: mcd->SetCursol(static_cast<short>(m_fixedPos), 0); break;
      case 8:
        if (fields) fields->doKeydown(3);
        break;
      case 18:
        if (g_nuTextInput) g_nuTextInput->onMenuEvent(2, 0, 0);
        break;
      default: break;
    }
    return;
  }
  switch (onKeys) {
    case 5:
      if (buttonNo == 1) {
        step(-1);
      } else if (buttonNo == 2) {
        // Buttons 1 and 2 step to the neighbouring macro. For the fields both the button and the
        // cursor must lie in 3 to 9, because the field entered is the one under the cursor.
        step(1);
      } else if (buttonNo >= kNameButton && buttonNo <= kLastButton && mcd->m_CursolNum >= kNameButton &&
                 mcd->m_CursolNum <= kLastButton) {
        SetEditButton(mcd->m_CursolNum);
      }
      break;
    case 8:
      if (buttonNo >= kFirstLineButton && buttonNo <= kLastButton) {
        auto* lines = static_cast<RoWndMacroLineEdit*>(g_pRoWndMacroLineEdit);
        if (lines) {
          // The line window gets the address of the field's slot in this object, not the field.
          // The destructor nulls the slots, and the line window tests the slot before each edit.
          lines->m_edit = &m_textContext[buttonNo - kFirstLineButton];
          activate(lines);
        }
        QeSePlayWindowSelect();
      }
      break;
    case 6:
      // The fields are stored before the choosing stage opens again, since its rows read the names
      // from the container.
      _updateCurrent();
      g_DuMenuMng.DestroyDrawMenu(kMacroLineCutId);
      g_DuMenuMng.DestroyDrawMenu(kMacroWindowId);
      if (g_pNuMacroEditor) g_pNuMacroEditor->openMacroEditSelect();
      break;
    default: break;
  }
}

void NuMacroEditMenu::OnDrawCalc(char isActive) {
  if (!isActive || !m_pParentMCD) return;
  if (GetKey(0x3E, KEY_MACRO_PAD_ONE, JUST, -1)) {
    // Text mode is left first; otherwise code 5 would go to the field being typed in instead of
    // pressing button 1 or 2.
    if (m_isInTextMode) OnKeyDown(6, 0);
    OnKeyDown(5, 1);
  } else if (GetKey(0x3E, KEY_MACRO_PAD_TWO, JUST, -1)) {
    if (m_isInTextMode) OnKeyDown(6, 0);
    OnKeyDown(5, 2);
  }
  const short cursor = m_pParentMCD ? m_pParentMCD->m_CursolNum : 0;
  tagPOINT p;
  // The name button (3) is left out, because the line window works on line fields only.
  if (cursor >= kFirstLineButton && cursor <= kLastButton && lockedPointer(p) && pointerOn(g_pRoWndMacroLineEdit, p))
    OnKeyDown(8, cursor);
}

void NuMacroEditMenu::OnDrawPrimitive() {
  CDuMenuCtrlData* mcd = m_pParentMCD;
  if (!mcd || !m_macroEditor) return;
  char label[16];
  // Shows the digit of the key that runs the macro: indexes 0 to 8 give 1 to 9, and index 9 gives
  // 10 % 10 = 0.
  const int number = (m_macroEditor->chosen() + 1) % 10;
  std::snprintf(label, sizeof label, m_macroEditor->m_page == 1 ? "Ctrl %d" : "Alt %d", number);
  nuDrawString(50, 84, label, kColour);
  DURECT r;
  mcd->GetButtonLocate(r, kNameButton);
  if (m_nameContext) {
    // The field being typed in is drawn by its own context from its display string; the others are
    // drawn as plain text from their stored string. The same split is used for the lines below.
    if (m_isInTextMode && m_fixedPos == kNameButton)
      m_nameContext->displayText(m_nameContext->getDisplayString(), m_nameContext->getDisplayStringLen(), r.left + 2,
                                 r.top + 5, 120, 1);
    else
      nuDrawString(r.left + 2, r.top + 5, m_nameContext->getString(0), kColour);
  }
  for (int k = 0; k < NuMacro::kLines; ++k) {
    VmTextInputContext* f = m_textContext[k];
    if (!f) continue;
    DURECT b;
    mcd->GetButtonLocate(b, kFirstLineButton + k);
    if (m_isInTextMode && m_fixedPos == kFirstLineButton + k) {
      f->displayText(f->getDisplayString(), f->getDisplayStringLen(), b.left - 160, b.top + 5, 325, 1);
    } else {
      char shown[92];
      const char* text = f->getString(0);
      // A line is converted into a bounded local buffer before drawing, so the stored text keeps
      // its own form. It is then clipped to 315 pixels.
      NuTextInputConvertToString(text, static_cast<int>(std::strlen(text)), shown, sizeof shown, 1, 0);
      NuDrawStringClipped(b.left - 160, b.top + 5, shown, kColour, 315);
    }
  }
}

void NuMacroEditMenu::OnRecvRequest(unsigned int req) {
  // The check keeps this handler quiet unless the macro window is the stage on show. Unlike
  // closing with code 6, this way does not call _updateCurrent, so text not yet stored stays out
  // of the container.
  if (!(req & kSwitchRequests) || !g_DuMenuMng.IsDrawWindow(kMacroWindowId)) return;
  AbortMenu();
  for (const char* id : {kMacroLineCutId, kMacroWindowId, kMacroCutId, kMacroRowOneId, kMacroRowTwoId})
    g_DuMenuMng.DestroyDrawMenu(id);
  clearTitle();
}

// ---- The line cut-and-paste window ----------------------------------------------------------

void RoWndMacroLineEdit::OnInitialUpdatePrimitive() {
  if (m_pParentMCD && !m_isclip) m_pParentMCD->SetButtonStatus(DU_MENUCTRL_DISABLE, 2);
}

void RoWndMacroLineEdit::OnDrawCalc(char isActive) {
  tagPOINT p;
  // Moving the held pointer back onto the macro window counts as code 8, the return without an
  // edit.
  if (isActive && lockedPointer(p) && pointerOn(g_pNuMEdit, p)) OnKeyDown(8, 0);
}

void RoWndMacroLineEdit::OnKeyDown(short type, short idx) {
  if (type == 8 || type == 6) {
    activate(g_pNuMEdit);
    QeSePlayWindowSelect();
    return;
  }
  // Both levels are tested: m_edit is null until a line has been handed over, and the slot it
  // points to is null when its field could not be made.
  if (type != 5 || !m_edit || !*m_edit) return;
  VmTextInputContext* field = *m_edit;
  if (idx == 1) {
    // The text is copied, cut to the size of m_line if needed, before the field is changed. Only
    // the field is edited here; the container's line follows at the macro window's next
    // _updateCurrent.
    std::snprintf(m_line, sizeof m_line, "%s", field->getString(0));
    field->setString(nullptr);
    if (!m_isclip) {
      m_isclip = 1;
      if (m_pParentMCD) m_pParentMCD->SetButtonStatus(DU_MENUCTRL_ENABLE, 2);
    }
  } else if (idx == 2) {
    if (m_isclip) field->setString(m_line);
  }
  activate(g_pNuMEdit);
}

// ---- Start-up -------------------------------------------------------------------------------

namespace {
// Remembers the objects NuMacroEditorInit made, apart from the globals that show them. A member
// stays null when the object already in the global was made elsewhere, so shut-down does not
// delete that one.
struct MadeEditor {
  NuMacroEditOne* one = nullptr;
  NuMacroEditTwo* two = nullptr;
  NuMacroEditMenu* window = nullptr;
  RoWndMacroButtonEdit* cut = nullptr;
  RoWndMacroLineEdit* lineCut = nullptr;
};
MadeEditor g_made;

template <class T>
void drop(T*& made, CDuMenuPrimitive*& global) {
  // Both pointers are cleared before the delete, so nothing finds the object through them while
  // its destructor runs. A global that holds some other object is left alone, and a null object is
  // harmless to delete.
  T* object = made;
  made = nullptr;
  if (global == object) global = nullptr;
  delete object;
}
}  // namespace

void NuMacroEditorInit(NuMacroContainer* macro) {
  // The editor state comes first, because the rows and the macro window take its pointer in their
  // constructors.
  g_pNuMacroEditor = new NuMacroEditor(macro);
  MadeEditor& m = g_made;
  m.one = new (std::nothrow) NuMacroEditOne(macro, g_pNuMacroEditor);
  m.two = new (std::nothrow) NuMacroEditTwo(macro, g_pNuMacroEditor);
  m.window = new (std::nothrow) NuMacroEditMenu(macro, g_pNuMacroEditor);
  g_pNuMEditOne = m.one;
  g_pNuMEditTwo = m.two;
  g_pNuMEdit = m.window;
  if (!g_pRoWndMacroButtonEdit) g_pRoWndMacroButtonEdit = m.cut = new (std::nothrow) RoWndMacroButtonEdit;
  if (!g_pRoWndMacroLineEdit) g_pRoWndMacroLineEdit = m.lineCut = new (std::nothrow) RoWndMacroLineEdit;
}

void NuMacroEditorUninit() {
  MadeEditor& m = g_made;
  // The line window goes before the macro window, since its m_edit may point into that window's
  // array of fields. The editor state goes last because the rows and the macro window keep a
  // pointer to it.
  drop(m.lineCut, g_pRoWndMacroLineEdit);
  drop(m.cut, g_pRoWndMacroButtonEdit);
  drop(m.window, g_pNuMEdit);
  drop(m.two, g_pNuMEditTwo);
  drop(m.one, g_pNuMEditOne);
  NuMacroEditor* editor = g_pNuMacroEditor;
  g_pNuMacroEditor = nullptr;
  delete editor;
}

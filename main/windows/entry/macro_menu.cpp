/*
 * Runs the macro palettes and the keys that open them, change the set and run macros. NuMacroInit
 * builds the container, the controller, the two palettes and the editor, and NuMacroUninit takes
 * them down. The controller polls the keys in onKeyDown, which must be called repeatedly because
 * it measures holding by comparing clock seconds. Palettes and controller share the controller's
 * m_page, the palette on show or 0; a closing palette clears it. The small glyph drawing, the help
 * text and the fade steps also serve the editor's row windows.
 */
#include "main/windows/entry/macro_menu.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "main/core/app.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/render/menu_shape.h"
#include "main/text/macro.h"
#include "main/text/nu_user_data.h"
#include "main/text/strings.h"
#include "main/ui/du_draw_ctrl.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/game_status.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/windows/entry/entry_windows.h"
#include "main/windows/entry/macro_editor.h"

NuMacroController* g_pNuMacroController = nullptr;
// One colour for each of the ten sets. Those who draw names turn a set number of 10 or more into 0
// before they index it.
const unsigned int s_mcrcolor[10] = {0x80808080u, 0x80808080u, 0x80808080u, 0x80808080u, 0x80808080u,
                                     0x80808080u, 0x80808080u, 0x80808080u, 0x80808080u, 0x80808080u};

namespace {

constexpr char kBattleModeId[] = "menu    playermo";
constexpr int kHelpPage = 10, kHelpText = 39;
constexpr int kNameX = 22, kNameStep = 48, kNameY = 56, kNameWidth = 38;
constexpr int kFadeFrames = 20;

void warn(const char* text) { NuUserDataGetHooks().warning(text); }

// The game clock's second as the controller stamps it.
int gameSecond() { return static_cast<int>(ntGameTimeGet()); }

bool held(KEYTYPE key) { return GetKey(0x3E, key, KEY, -1) != 0; }
bool pressed(KEYTYPE key) { return GetKey(0x3E, key, JUST, -1) != 0; }

bool isCurrent(CDuMenuPrimitive* window) {
  return window && window->m_pParentMCD && g_DuMenuMng.IsCurrentWindow(window->m_pParentMCD);
}

}  // namespace

// ---- Small glyphs ---------------------------------------------------------------------------

int NuTinyString::init() {
  // When the shape file is not found the pointer stays null, and drawStringSegment then returns -1
  // without drawing.
  m_pFontList = FindMenuShapeFile(kMacroAlphaShapes);
  return m_pFontList ? 1 : -1;
}

// Maps a character to its place in the shape file: 1 to 9 are 0 to 8, 0 is 9, small letters are 10
// to 35 and capitals 36 to 61. So 'c' gives 12 and 'C' gives 38; a space or any other character
// gives -1.
int NuTinyString::glyphOf(unsigned char c) {
  if (c >= '1' && c <= '9') return c - '1';
  if (c == '0') return 9;
  if (c >= 'a' && c <= 'z') return 10 + (c - 'a');
  if (c >= 'A' && c <= 'Z') return 36 + (c - 'A');
  return -1;
}

// Draws from the left until the next glyph would reach pixelNum, and returns how many characters
// it got through. With glyphs 5 wide and a limit of 38, the sixth starts at 30 and ends at 35; the
// seventh would end at 41, so the result is 6.
int NuTinyString::drawStringSegment(int x, int y, const char* string, unsigned int color, int pixelNum) {
  QeMenuShapeFile* file = m_pFontList ? QeShapeFile(m_pFontList) : nullptr;
  if (!file) return -1;
  int xPos = x;
  int i = 0;
  for (; string && string[i]; ++i) {
    const int n = glyphOf(static_cast<unsigned char>(string[i]));
    if (n < 0) {
      // A character without a glyph is reported and skipped. It takes no width but still counts in
      // the returned number.
      warn("Tiny Draw Error: Bad letter.\n");
      continue;
    }
    QeMenuShape* shape = (*file)[static_cast<u32>(n)];
    if (!shape) continue;
    const int w = shape->GetWidth();
    if ((xPos - x) + w >= pixelNum) return i;
    shape->Draw(xPos, y, color, 0, 0);
    xPos += w + 1;
  }
  return i;
}

// ---- Shared pieces of the palettes and the editor's rows ------------------------------------

void NuMacroSetHelpText(char* help, int room, const NuMacroContainer* macro) {
  // room is the size of the whole buffer, including the closing zero. The text is emptied first,
  // so a missing container or format leaves an empty string rather than the old help.
  if (!help || room <= 0) return;
  help[0] = '\0';
  if (!macro) return;
  // The text is data: it is read as a format of one integer only ("%d" takes the set number,
  // "%%" is a percent sign, anything else stands as it is), never handed to printf.
  const char* format = VmStrGet(kHelpPage, kHelpText);
  if (!format) return;
  char number[12];
  // Sets are shown counting from 1: page 6 is set index 3 and appears as 4.
  std::snprintf(number, sizeof number, "%d", macro->m_currentPage / 2 + 1);
  int out = 0;
  bool used = false;
  auto put = [&](char c) {
    // Characters past room - 1 are dropped without a word, which leaves space for the closing
    // zero: a buffer of 32 takes 31.
    if (out < room - 1) help[out++] = c;
  };
  for (const char* p = format; *p; ++p) {
    // The doubled percent sign is tested first, so "%%d" comes out as "%d" and is not taken for
    // the number. A second "%d" stands as written, and a lone percent sign at the end falls
    // through to the last branch.
    if (p[0] == '%' && p[1] == '%') {
      put('%');
      ++p;
    } else if (p[0] == '%' && p[1] == 'd' && !used) {
      for (const char* d = number; *d; ++d) put(*d);
      used = true;
      ++p;
    } else {
      put(*p);
    }
  }
  help[out] = '\0';
}

// Takes one step at each call: 1 sets the frame's first fade, 2 waits until the frame's mode reads
// 1, 3 sets the second fade and returns to 0. Without a frame it still runs through to 0, so it
// cannot hang in the wait. Setting anime to 1 midway starts the run again.
void NuMacroFadeStep(CDuMenuPrimitive* window, char& anime) {
  CDuDrawCtrlFrame* frame = window && window->m_pParentMCD ? window->m_pParentMCD->GetDrawCtrlFrame() : nullptr;
  switch (anime) {
    case 1:
      if (frame) {
        frame->m_fadeMode = 2;
        frame->m_fadeTime = kFadeFrames;
      }
      anime = 2;
      break;
    case 2:
      if (!frame || frame->m_fadeMode == 1) anime = 3;
      break;
    case 3:
      if (frame) {
        frame->m_fadeMode = 3;
        frame->m_fadeTime = kFadeFrames;
      }
      anime = 0;
      break;
    default: break;
  }
}

// ---- The controller -------------------------------------------------------------------------

void NuMacroController::setMacroPalettes(NuMPaletteOneMenu* paletteOne, NuMPaletteTwoMenu* paletteTwo) {
  m_paletteOne = paletteOne;
  m_paletteTwo = paletteTwo;
}

void NuMacroController::openPalette(int page) {
  // The other palette is closed first, so the two are not shown together.
  g_DuMenuMng.DestroyDrawMenu(page == 1 ? kMacroPaletteTwoId : kMacroPaletteOneId);
  g_DuMenuMng.CreateDrawMenu(page == 1 ? kMacroPaletteOneId : kMacroPaletteTwoId, 1, 0);
}

void NuMacroController::closePalette(int page) {
  g_DuMenuMng.DestroyDrawMenu(page == 1 ? kMacroPaletteOneId : kMacroPaletteTwoId);
}

// Gate for the controller's palette, set and macro keys. The first tests each refuse outright;
// after them, the keys work freely when no window is active and the input control is not in menu
// mode. Otherwise the current window must be the battle menu or one of the palettes, so an open
// palette does not block its own keys.
int NuMacroController::_canUseMacro() {
  if (app.app_phase != APP_ZONEIN) return 0;
  if (g_DuMenuMng.IsNoWindow()) return 0;
  if (g_pDuInputCtrl && g_pDuInputCtrl->m_pActionCallBack) return 0;
  const DuMenuMngHooks& h = DuMenuMngGetHooks();
  if (h.myroom_mode() != 0) return 0;
  if (h.is_event()) return 0;
  const int status = DuControlGameStatus();
  if (status == kGStatNorDead || status == kGStatBtlDead) return 0;
  const bool menuMode = g_pDuInputCtrl && g_pDuInputCtrl->m_DefaultMode != 0;
  if (!g_DuMenuMng.HaveActiveWindow() && !menuMode) return 1;
  CDuMenuCtrlData* battle = g_DuMenuMng.IsDrawWindow(kBattleModeId) ? g_DuMenuMng.GetMenuCtrlData(kBattleModeId) : nullptr;
  if (battle && g_DuMenuMng.IsCurrentWindow(battle)) return 1;
  return isCurrent(m_paletteOne) || isCurrent(m_paletteTwo) ? 1 : 0;
}

int NuMacroController::_checkAndRunMacro(KEYTYPE key, int macroNum) {
  if (!pressed(key)) return 0;
  if (m_macro) {
    if (m_page == 1) m_macro->runMacro(macroNum);
    // macroNum is the place in the row, 0 to 9; the second palette adds 10, so 3 becomes 13. The
    // result reports the key press, even when there is no container to run from.
    if (m_page == 2) m_macro->runMacro(macroNum + 10);
  }
  return 1;
}

int NuMacroController::_checkAndSetMacro() {
  static constexpr KEYTYPE kSetKeys[10] = {KEY_SHORTCUT_1, KEY_SHORTCUT_2, KEY_SHORTCUT_3, KEY_SHORTCUT_4,
                                           KEY_SHORTCUT_5, KEY_SHORTCUT_6, KEY_SHORTCUT_7, KEY_SHORTCUT_8,
                                           KEY_SHORTCUT_9, KEY_SHORTCUT_0};
  bool any = false;
  for (int i = 0; i < 10; ++i) {
    if (!pressed(kSetKeys[i])) continue;
    // Each set covers two pages, so the fourth key (i = 3) goes to page 6 and the 0 key to page
    // 18. If several are pressed in the same pass, the last in the table wins.
    if (m_macro) m_macro->setPage(2 * i);
    any = true;
  }
  if (!any) return 0;
  // A palette has control data only while it is open, so this finds the one on show. It needs new
  // help text and a fade because the set changed behind its back.
  NuMPaletteMenu* shown = m_paletteOne && m_paletteOne->m_pParentMCD ? m_paletteOne
                          : m_paletteTwo && m_paletteTwo->m_pParentMCD ? m_paletteTwo
                                                                       : nullptr;
  if (shown) {
    shown->SetHelp();
    shown->SetAnime();
  }
  return 1;
}

void NuMacroController::onKeyDown() {
  // Called ahead of the key tests and their early returns, so the container gets its turn even
  // while macros may not be started.
  if (m_macro) m_macro->onMacroProc();

  // The pad: L2 and R2 toggle their palettes; held with none shown, they open it once the
  // game second changes.
  const bool usable = _canUseMacro() != 0;
  auto padHeld = [&](int page) {
    if (m_page != 0) return;
    // Zero means that no wait has begun. The first pass stamps the second and a later pass with a
    // different second opens the palette: a stamp of 100 opens at 101. The wait can thus be
    // anything up to a full second.
    if (m_presswait == 0) {
      m_presswait = gameSecond();
    } else if (gameSecond() != m_presswait) {
      m_padOpen = 1;
      g_DuMenuMng.CreateDrawMenu(page == 1 ? kMacroPaletteOneId : kMacroPaletteTwoId, 1, 0);
      m_page = static_cast<char>(page);
    }
  };
  auto padToggle = [&](int page) {
    if (m_page != page) {
      // Marks the palette as opened by the pad. Without it the keyboard part below would close the
      // palette at once, since neither Ctrl nor Alt is held.
      m_padOpen = 1;
      openPalette(page);
      // Written after openPalette, because closing the other palette runs its OnDestroyPrimitive,
      // which sets m_page to 0.
      m_page = static_cast<char>(page);
    } else {
      m_page = 0;
      m_padOpen = 0;
      closePalette(page);
    }
  };
  if (usable && pressed(KEY_MACRO_PAD_ONE)) {
    padToggle(1);
  } else if (usable && pressed(KEY_MACRO_PAD_TWO)) {
    padToggle(2);
  } else if (usable && held(KEY_MACRO_PAD_ONE)) {
    padHeld(1);
  } else if (usable && held(KEY_MACRO_PAD_TWO)) {
    padHeld(2);
  } else {
    // With no pad key down, or while macros are not usable, the wait is dropped and the next hold
    // starts afresh.
    m_presswait = 0;
  }

  // The keyboard: Ctrl or Alt held shows its palette once the game second changes; released,
  // a palette the keyboard showed closes.
  auto modifierHeld = [&](int page) {
    if (m_page == page) return;
    if (m_animationDelay == 0) {
      m_animationDelay = gameSecond();
      m_selectingPage = static_cast<char>(page);
    } else if (gameSecond() != m_animationDelay) {
      m_padOpen = 0;
      m_page = static_cast<char>(page);
      openPalette(page);
    }
  };
  if (held(KEY_MACRO_ONE)) {
    // Returning here leaves the page and the stamp as they are: while the key stays down, a
    // palette already open is not closed merely because macros are not usable.
    if (!usable) return;
    modifierHeld(1);
  } else if (held(KEY_MACRO_TWO)) {
    if (!usable) return;
    modifierHeld(2);
  } else if (m_page != 0 && m_padOpen == 0) {
    // Reached only for a palette the keyboard opened. A palette from the pad takes the last
    // branch, which resets the wait but leaves it open.
    m_page = 0;
    m_selectingPage = 0;
    m_animationDelay = 0;
    closePalette(1);
    closePalette(2);
  } else {
    m_selectingPage = 0;
    m_animationDelay = 0;
  }

  if (!usable) return;
  // A set key uses up the pass, so no macro runs from the same press.
  if (_checkAndSetMacro()) return;
  static constexpr KEYTYPE kCtrl[10] = {KEY_SHORTCUT_C_1, KEY_SHORTCUT_C_2, KEY_SHORTCUT_C_3, KEY_SHORTCUT_C_4,
                                        KEY_SHORTCUT_C_5, KEY_SHORTCUT_C_6, KEY_SHORTCUT_C_7, KEY_SHORTCUT_C_8,
                                        KEY_SHORTCUT_C_9};
  static constexpr KEYTYPE kAlt[10] = {KEY_SHORTCUT_A_1, KEY_SHORTCUT_A_2, KEY_SHORTCUT_A_3, KEY_SHORTCUT_A_4,
                                       KEY_SHORTCUT_A_5, KEY_SHORTCUT_A_6, KEY_SHORTCUT_A_7, KEY_SHORTCUT_A_8,
                                       KEY_SHORTCUT_A_9};
  auto digits = [&](KEYTYPE zero, const KEYTYPE* keys) {
    // The 0 key stands for the tenth macro and is passed apart. The tables name only nine keys and
    // the loop stops there, so their unfilled tenth entry is not read.
    _checkAndRunMacro(zero, 9);
    for (int i = 0; i < 9; ++i) _checkAndRunMacro(keys[i], i);
  };
  if (m_page == 1 || m_selectingPage == 1) digits(KEY_SHORTCUT_C_0, kCtrl);
  if (m_page == 2 || m_selectingPage == 2) digits(KEY_SHORTCUT_A_0, kAlt);
}

// ---- The palettes ---------------------------------------------------------------------------

NuMPaletteMenu::NuMPaletteMenu(int row, NuMacroContainer* macro, NuMacroController* controller)
    : m_row(row), m_macro(macro), m_macroController(controller) {
  m_tinyString = new NuTinyString;
  if (m_tinyString) m_tinyString->init();
}

NuMPaletteMenu::~NuMPaletteMenu() {
  ReleaseInstance();
  delete m_tinyString;
}

void NuMPaletteMenu::showTitle() {
  CDuMenuCtrlData* mcd = m_pParentMCD;
  if (!mcd) return;
  // OnDrawPrimitive calls this at each draw, so the highlight and the title follow the cursor and
  // the current window without an event for either.
  mcd->m_EnableButtonDrawSelect = g_DuMenuMng.IsCurrentWindow(mcd) ? 1 : 0;
  if (g_pDuTitle && m_macro) g_pDuTitle->SetMessageNoUpper(m_macro->getName(mcd->m_CursolNum - 1 + offset()), 2);
}

void NuMPaletteMenu::OnInitialUpdatePrimitive() {
  CDuMenuCtrlData* mcd = m_pParentMCD;
  if (!mcd) return;
  mcd->m_MenuExecluseArea |= 0x81;
  mcd->EnableDrawButtonALL();
  showTitle();
  SetHelp();
}

void NuMPaletteMenu::OnDestroyPrimitive() {
  if (g_pDuTitle) g_pDuTitle->SetMessage(nullptr, 2);
  // However the palette is closed, the controller learns here that none is on show; otherwise it
  // would take the next toggle as a request to close.
  if (m_macroController) m_macroController->m_page = 0;
  if (m_pParentMCD) m_pParentMCD->DisableDrawButtonALL();
}

void NuMPaletteMenu::OnKeyDown(short onKeys, short buttonNo) {
  NuMacroController* c = m_macroController;
  switch (onKeys) {
    case 5:
      // Buttons count from 1, so button 4 of the second palette runs macro 3 + 10 = 13.
      if (m_macro) m_macro->runMacro(buttonNo - 1 + offset());
      if (c) {
        if (c->m_page) c->closePalette(c->m_page);
        // Clearing both stamps makes a key that is still held wait again for the second to change
        // before the palette comes back.
        c->m_animationDelay = 0;
        c->m_presswait = 0;
        c->m_page = 0;
      }
      break;
    case 6:
      g_DuMenuMng.DestroyDrawMenu(m_row == 1 ? kMacroPaletteOneId : kMacroPaletteTwoId);
      if (c) c->m_page = 0;
      if (g_pDuTitle) g_pDuTitle->SetMessage(nullptr, 2);
      break;
    case 2:
    case 1:
      // The set changes only while a palette key was held at the last OnDrawCalc, which refreshes
      // m_change. Otherwise these two codes do nothing here.
      if (m_change != 1 || !m_macro) break;
      if (onKeys == 2)
        m_macro->decrementPage(2);
      else
        m_macro->incrementPage(2);
      SetHelp();
      SetAnime();
      break;
    default: break;
  }
}

void NuMPaletteMenu::OnDrawCalc(char) {
  m_change = held(KEY_MACRO_PAD_ONE) || held(KEY_MACRO_PAD_TWO) || held(KEY_MACRO_ONE) || held(KEY_MACRO_TWO) ? 1 : 0;
  NuMacroFadeStep(this, m_anime);
}

void NuMPaletteMenu::OnDrawPrimitive() {
  if (!m_pParentMCD || !m_macro) return;
  showTitle();
  int set = m_macro->m_currentPage / 2;
  if (set >= 10) set = 0;
  for (int i = 0; i < 10; ++i) {
    const char* name = m_macro->getName(i + offset());
    if (name && m_tinyString)
      m_tinyString->drawStringSegment(kNameStep * i + kNameX, kNameY, name, s_mcrcolor[set], kNameWidth);
  }
}

void NuMPaletteMenu::SetHelp() {
  NuMacroSetHelpText(m_help, sizeof m_help, m_macro);
  if (m_pParentMCD) m_pParentMCD->SetFrameHelpString(m_help);
}

// ---- Start-up -------------------------------------------------------------------------------

namespace {
// Keeps what NuMacroInit made, so that shut-down deletes exactly those palettes even if the
// globals have since been pointed elsewhere.
struct MadeMacros {
  NuMPaletteOneMenu* paletteOne = nullptr;
  NuMPaletteTwoMenu* paletteTwo = nullptr;
};
MadeMacros g_madeMacros;
}  // namespace

void NuMacroInit() {
  // The container comes first and the controller second, since the palettes take both pointers in
  // their constructors. The controller gets the palettes afterwards through setMacroPalettes.
  g_pNuMacro = NuMacroContainer::Create();
  g_pNuMacroController = new NuMacroController(g_pNuMacro);
  MadeMacros& m = g_madeMacros;
  m.paletteOne = new (std::nothrow) NuMPaletteOneMenu(g_pNuMacro, g_pNuMacroController);
  m.paletteTwo = new (std::nothrow) NuMPaletteTwoMenu(g_pNuMacro, g_pNuMacroController);
  g_pNuMPaletteOne = m.paletteOne;
  g_pNuMPaletteTwo = m.paletteTwo;
  if (g_pNuMacroController) g_pNuMacroController->setMacroPalettes(m.paletteOne, m.paletteTwo);
  NuMacroEditorInit(g_pNuMacro);
}

void NuMacroUninit() {
  // Taken down in reverse order: the editor and the palettes hold pointers to the container, and
  // the palettes also to the controller. The container is therefore destroyed last.
  NuMacroEditorUninit();
  MadeMacros& m = g_madeMacros;
  if (g_pNuMPaletteOne == m.paletteOne) g_pNuMPaletteOne = nullptr;
  if (g_pNuMPaletteTwo == m.paletteTwo) g_pNuMPaletteTwo = nullptr;
  delete m.paletteOne;
  delete m.paletteTwo;
  m = {};
  NuMacroController* controller = g_pNuMacroController;
  g_pNuMacroController = nullptr;
  delete controller;
  NuMacroContainer* container = g_pNuMacro;
  if (container == NuMacroContainer::s_oneContainer) g_pNuMacro = nullptr;
  NuMacroContainer::Destroy(container);
}

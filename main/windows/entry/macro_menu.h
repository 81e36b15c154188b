// The macro keys and palettes: the controller that steps the macro runner and reads the macro
// keys once a frame (Ctrl/Alt with a digit, Shift with a digit for the set, L2/R2 for the
// palettes), the two palettes of a set's rows and the small-glyph drawer of macro names
// (docs/macros.md). NuMacroInit makes them with the container and the editor.
#pragma once

#include "console/ee/types.h"
#include "main/core/mcb.h"
#include "main/ui/du_primitive.h"
#include "main/ui/keys.h"

class NuMacroContainer;
class NuMPaletteOneMenu;
class NuMPaletteTwoMenu;
class NuMPaletteMenu;
class QeYshRes;

inline constexpr char kMacroPaletteOneId[] = "menu    mcr1pall";
inline constexpr char kMacroPaletteTwoId[] = "menu    mcr2pall";
inline constexpr char kMacroAlphaShapes[] = "menu    mcralpha";

// Names in the palettes' small glyphs: digits and ASCII letters only.
class NuTinyString : public QeWorkObject {
 public:
  NuTinyString() = default;
  virtual ~NuTinyString() = default;
  // The glyph file "menu    mcralpha": 1 when it is loaded, else -1.
  int init();
  // Draws the glyphs of string from (x, y) while they fit pixelNum pixels (one pixel between
  // glyphs); any other byte is reported and left out without a gap. The index of the byte that
  // did not fit, or of the terminator; -1 without the glyph file.
  int drawStringSegment(int x, int y, const char* string, unsigned int color, int pixelNum);
  // The glyph of a byte: '1'-'9' 0-8, '0' 9, 'a'-'z' 10-35, 'A'-'Z' 36-61; -1 for any other.
  static int glyphOf(unsigned char c);

  QeYshRes* m_pFontList = nullptr;
};
// The colour names are drawn in, one a set.
extern const unsigned int s_mcrcolor[10];

class NuMacroController : public QeWorkObject {
 public:
  explicit NuMacroController(NuMacroContainer* macro) : m_macro(macro) {}
  virtual ~NuMacroController() = default;

  // Once a frame, after the keyboard shortcuts: the runner's step, then the macro keys.
  void onKeyDown();
  // Whether the macro keys may act now: 1 or 0.
  int _canUseMacro();
  // Key just pressed: macro macroNum of the shown palette's row runs; 1 when it was pressed.
  int _checkAndRunMacro(KEYTYPE key, int macroNum);
  // Shift with a digit: the set chosen; 1 when one was pressed.
  int _checkAndSetMacro();
  void setMacroPalettes(NuMPaletteOneMenu* paletteOne, NuMPaletteTwoMenu* paletteTwo);

  // Palette `page` (1 or 2) opened in place of the other; closed.
  void openPalette(int page);
  void closePalette(int page);

  NuMacroContainer* m_macro;
  char m_page = 0;           // palette shown: 0 none, 1, 2
  char m_selectingPage = 0;  // 1 or 2 while Ctrl or Alt has been held since its stamp
  int m_animationDelay = 0;  // game second at which Ctrl or Alt went down; 0 none
  int m_presswait = 0;       // game second at which L2 or R2 began to be held; 0 none
  char m_padOpen = 0;        // the palette shown was opened from the pad
  NuMPaletteMenu* m_paletteOne = nullptr;
  NuMPaletteMenu* m_paletteTwo = nullptr;
};

// The fade of a window's frame after a set change: 1 start, 2 fading out, 3 fading in, 0 none.
void NuMacroFadeStep(CDuMenuPrimitive* window, char& anime);
// The help line of a set: the format of string page 10 text 39 with the set number (1 to 10).
void NuMacroSetHelpText(char* help, int room, const NuMacroContainer* macro);

// A palette: the ten macros of a row of the set, run with OK or a digit.
class NuMPaletteMenu : public CDuMenuPrimitive {
 public:
  NuMPaletteMenu(int row, NuMacroContainer* macro, NuMacroController* controller);
  ~NuMPaletteMenu() override;

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short onKeys, short buttonNo) override;
  void OnDrawCalc(char isActive) override;

  void SetHelp();
  void SetAnime() { m_anime = 1; }
  int offset() const { return m_row == 1 ? 0 : 10; }

  int m_row;
  NuMacroContainer* m_macro;
  NuMacroController* m_macroController;
  NuTinyString* m_tinyString = nullptr;
  char m_change = 0;
  char m_anime = 0;
  char m_help[34] = {};

 private:
  void showTitle();
};

class NuMPaletteOneMenu : public NuMPaletteMenu {
 public:
  NuMPaletteOneMenu(NuMacroContainer* macro, NuMacroController* controller) : NuMPaletteMenu(1, macro, controller) {}
};
class NuMPaletteTwoMenu : public NuMPaletteMenu {
 public:
  NuMPaletteTwoMenu(NuMacroContainer* macro, NuMacroController* controller) : NuMPaletteMenu(2, macro, controller) {}
};

extern NuMacroController* g_pNuMacroController;

// Start-up's creation of the macros: the container (g_pNuMacro), the controller, the palettes,
// the editor state, the row windows and the macro window, and the two cut-and-paste windows
// (each only while its global is null). The end deletes them.
void NuMacroInit();
void NuMacroUninit();

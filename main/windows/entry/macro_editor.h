// The macro editor (docs/macros.md "The editor"): the choosing stage (the two row windows of the
// set and the macro cut-and-paste window) and the macro window of one macro with its name and
// six line fields and the line cut-and-paste window. Everything edits the container's macros in
// memory; they reach the set file when the set changes or the game is left.
#pragma once

#include "main/core/mcb.h"
#include "main/text/macro.h"
#include "main/text/text_input_types.h"
#include "main/ui/du_primitive.h"

class NuTinyString;
class VmTextInputContext;

inline constexpr char kMacroRowOneId[] = "menu    mcr1edit";
inline constexpr char kMacroRowTwoId[] = "menu    mcr2edit";
inline constexpr char kMacroCutId[] = "menu    mcrbedit";
inline constexpr char kMacroWindowId[] = "menu    macro   ";
inline constexpr char kMacroLineCutId[] = "menu    mcrledit";

// The editor's state: the active row and the macro chosen in each row, kept from one opening
// to the next.
class NuMacroEditor : public QeWorkObject {
 public:
  explicit NuMacroEditor(NuMacroContainer* macro) : m_macro(macro) {}
  virtual ~NuMacroEditor() = default;

  // Opens the choosing stage: the cut-and-paste window, the inactive row, the active row (which
  // thus becomes the current window).
  void openMacroEditSelect();
  // The chosen index of the active row (0 for another row value), and its setting.
  int chosen() const { return m_page == 1 ? m_pageOneIndex : m_page == 2 ? m_pageTwoIndex : 0; }
  void setChosen(int i);
  // The container's index of the edited macro: the active row's offset and its chosen index.
  int edited() const { return (m_page == 1 ? 0 : 10) + chosen(); }

  NuMacroContainer* m_macro;
  char m_page = 1;
  char m_pageOneIndex = 0;
  char m_pageTwoIndex = 0;
};

// A row window: the ten names of a row of the set; up and down change the set or the row.
class NuMacroEditRow : public CDuMenuPrimitive {
 public:
  static constexpr int kRowTwoDrop = 42;  // row two stands this much below its layout

  NuMacroEditRow(int row, NuMacroContainer* macro, NuMacroEditor* editor);
  ~NuMacroEditRow() override;

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short onKeys, short buttonNo) override;
  void OnActive(unsigned char active) override;
  void OnDrawCalc(char isActive) override;
  void OnRecvRequest(unsigned int req) override;

  void SetAnime() { m_anime = 1; }
  int offset() const { return m_row == 1 ? 0 : 10; }
  int cursorMacro() const;  // the macro under the cursor within the row (0 to 9)

  int m_row;
  NuMacroContainer* m_macro;
  NuMacroEditor* m_macroEditor;
  NuTinyString* m_tinyString = nullptr;
  char m_help[32] = {};
  char m_anime = 0;

 private:
  void setHelp();
  void switchRow(int i);
  void toCutWindow(int i);
};
class NuMacroEditOne : public NuMacroEditRow {
 public:
  NuMacroEditOne(NuMacroContainer* macro, NuMacroEditor* editor) : NuMacroEditRow(1, macro, editor) {}
};
class NuMacroEditTwo : public NuMacroEditRow {
 public:
  NuMacroEditTwo(NuMacroContainer* macro, NuMacroEditor* editor) : NuMacroEditRow(2, macro, editor) {}
};

// The macro cut-and-paste window: button 1 cuts the handed macro into the clipboard, button 2
// pastes the clipboard over it. The clipboard lasts until shut-down.
class RoWndMacroButtonEdit : public CDuMenuPrimitive {
 public:
  ~RoWndMacroButtonEdit() override { ReleaseInstance(); }
  void OnInitialUpdatePrimitive() override;
  void OnKeyDown(short type, short idx) override;
  void OnDrawCalc(char isActive) override;

  NuMacro m_clip;
  char m_isclip = 0;
  char m_page = 1;
  NuMacro* m_edit = nullptr;
};

// The macro window: label, name field and six line fields of the edited macro; previous and
// next step through the set.
class NuMacroEditMenu : public CDuMenuPrimitive {
 public:
  static constexpr int kNameButton = 3, kFirstLineButton = 4, kLastButton = 9;

  NuMacroEditMenu(NuMacroContainer* macro, NuMacroEditor* editor);
  ~NuMacroEditMenu() override;

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short onKeys, short buttonNo) override;
  void OnDrawCalc(char isActive) override;
  void OnRecvRequest(unsigned int req) override;

  static void macroCallback(NU_TEXTINPUT message, char* string, void* userData);
  // Enters the field of button line (3 to 9).
  void SetEditButton(int line);
  void _updateCurrent();
  void _reloadMenu();
  void AbortMenu();

  NuMacroContainer* m_macro;
  NuMacroEditor* m_macroEditor;
  char m_isInTextMode = 0;
  int m_fixedPos = 1;
  VmTextInputContext* m_textContext[NuMacro::kLines] = {};
  VmTextInputContext* m_nameContext = nullptr;

 private:
  void leaveField();
  void step(int direction);
  void showName();
};

// The line cut-and-paste window beside the macro window.
class RoWndMacroLineEdit : public CDuMenuPrimitive {
 public:
  ~RoWndMacroLineEdit() override { ReleaseInstance(); }
  void OnInitialUpdatePrimitive() override;
  void OnKeyDown(short type, short idx) override;
  void OnDrawCalc(char isActive) override;

  char m_line[NuMacro::kLineBytes] = {};
  char m_isclip = 0;
  VmTextInputContext** m_edit = nullptr;
};

extern NuMacroEditor* g_pNuMacroEditor;

// NuMacroInit's part for the editor: the state, the row windows and the macro window, and the
// cut-and-paste windows while their globals are null; the end deletes what it made.
void NuMacroEditorInit(NuMacroContainer* macro);
void NuMacroEditorUninit();

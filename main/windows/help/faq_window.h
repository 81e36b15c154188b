// The help desk's window ("menu    faqmain "): the questionnaire one page at a time (a
// selection page of choices, a question page of typed answers, the last page, the final page
// whose text begins with "#"), its own cursor, sounds, scrolling and anchor, the text boxes
// that break Japanese and single-byte text into lines, and the report with its final action
// (docs/help-desk.md, "The window").
#pragma once

#include "console/ee/types.h"
#include "main/text/rect.h"
#include "main/text/text_input_types.h"
#include "main/ui/du_primitive.h"

class CShape;
class FDtTzVmBrowser;
class FaqWndMainW;
class QeMenuShapeFile;
class VmTextInputContext;
struct FDtVmERRORINFO;

inline constexpr char kFaqMainMenuId[] = "menu    faqmain ";

// A box text is drawn into: its place on screen (root), relative to its parent, the width
// its text is broken to and the height the drawn text took.
struct FaqWndTextBox {
  s16 _rootX = 0;
  s16 _rootY = 0;
  s16 _x = 0;
  s16 _y = 0;
  u16 _width = 0;
  u16 _height = 0;

  // The text with no height limit and no head or tail character.
  void DrawString(FaqWndMainW* wnd, const unsigned char* text, const FaqWndTextBox& clip);
  // The line breaker behind both forms (heightLimit 0: none); lines that do not lie wholly
  // in clip are not drawn, but count.
  void drawClipString(FaqWndMainW* wnd, const unsigned char* text, const FaqWndTextBox& clip, u16 heightLimit,
                      u8 head, u8 tail);
};

struct FaqWndClipTextBox : FaqWndTextBox {
  FaqWndClipTextBox(u8 head, u8 tail) : _headCH(head), _tailCH(tail) {}
  // The text within `lines` lines of 14 pixels, between the head and tail characters.
  void DrawString(FaqWndMainW* wnd, const unsigned char* text, const FaqWndTextBox& clip, u8 lines);

  u8 _headCH;
  u8 _tailCH;
  u8 _fillCH = 0;
};

// A double-byte character as one value (lead byte first in memory) or as its two bytes.
union FaqChar2 {
  u16 v;
  u8 c[2];
};

// Where the window's texts go: mojishadow unless replaced (tests read the lines this way).
using FaqTextDraw = void (*)(int x, int y, const char* text, unsigned int colour);
void FaqSetTextDraw(FaqTextDraw draw);  // null: mojishadow
FaqTextDraw FaqGetTextDraw();

class FaqWndMainW : public CDuMenuPrimitive {
 public:
  static constexpr int kBoxes = 32, kItems = 34, kFields = 32;
  static constexpr int kSelectionSlots = kBoxes - 1, kQuestionSlots = kBoxes - 2;
  static constexpr int kBackupBytes = 330;
  static constexpr u32 kColour = 0x80808080u;

  FaqWndMainW();
  ~FaqWndMainW() override;

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnUpdatePrimitive() override;
  void OnKeyDown(short code, short cursor) override;
  void OnDrawCalc(char) override {}
  void OnMenuDelete() override {}
  virtual void OnKeyOK(short) {}

  // Fields rebuilt, GM parameters asked for, the window opened and the reader made (or sent
  // back to its first node).
  void OpenWindow();
  static void _InputCB(NU_TEXTINPUT result, char* text, void* userData);
  // The report by the questionnaire's attributes, the window closed, then at most one action.
  void beginFinalOperation(FDtTzVmBrowser* reader);

  void drawNormalPage(FDtTzVmBrowser* reader);
  void drawQuestionPage(FDtTzVmBrowser* reader);
  void drawLastPage(FDtTzVmBrowser* reader);
  void drawFinalPage(FDtTzVmBrowser* reader);
  void drawAnchor(FaqWndTextBox& strip, u8 current, u8 normal);
  u16 fixMousePointer(u16 taken, const tagPOINT& point, const FaqWndTextBox& item, const FaqWndTextBox& strip,
                      s16 position);
  u16 mouseMoveCheck(const tagPOINT& point);
  void enableActiveMouseCursor();
  void fixPageOffset(FDtTzVmBrowser* reader);

  s16 m_curPos = 0;
  u16 m_CurIdx = 0;
  u16 m_retryCount = 0;
  u16 m_waitCount = 0;
  u16 m_CurTM = 0;
  u16 m_readCount = 0;
  u16 m_ZurW = 0, m_ZurH = 0;
  u16 m_PosX = 0, m_PosY = 0;
  u16 m_LeftM = 0, m_RightM = 0, m_TopM = 0, m_BotM = 0;
  u16 m_LineStep = 0;
  u16 m_SlotLM = 0, m_SlotRM = 0;
  u16 m_SlotSpace = 0;
  u16 m_BackSpace = 0;
  u16 m_LastLM = 0, m_LastRM = 0, m_LastTM = 0;
  u16 m_HideAnchor : 8 = 0;
  u16 m_MouseMove : 4 = 0;
  u16 m_MouseWarp : 4 = 0;
  u16 m_Finalize = 0;
  u16 m_PageReload = 0;
  s16 m_PageOffset = 0;
  FaqWndTextBox m_WndTextBox;
  FaqWndTextBox m_PageTextBox;
  FaqWndTextBox m_StringBox[kBoxes];
  FaqWndTextBox m_BackTextBox, m_MarkTextBox, m_ExitTextBox;
  u16 m_ItemCount = 0;
  s16 m_ItemIndex[kItems] = {};
  tagPOINT m_LastMousePos;
  QeMenuShapeFile* m_ancShp = nullptr;
  CShape* m_actCur = nullptr;
  CShape* m_nrmCur = nullptr;
  CShape* m_hlitCur = nullptr;
  CShape* m_inactCur = nullptr;
  char m_OpenFlag = 0;
  u16 m_timer = 0;
  VmTextInputContext* m_Input[kFields] = {};
  VmTextInputContext* m_CurInput = nullptr;
  u16 m_DebugFileViewMode = 0;
  u16 m_FileViewCount = 0;
  s32 m_FileViewIndex[8] = {};
  s32 m_FileViewTarget = -1;
  s32 m_FileViewInfoCount = 0;
  s32 m_FileViewInfoSize = 0;
  FDtVmERRORINFO* m_FileViewInfo = nullptr;

 private:
  enum class Page { selection, question, last, final };
  void drawPage(FDtTzVmBrowser* reader, Page page);
  void pageState(FDtTzVmBrowser* reader);
  void pageKey(FDtTzVmBrowser* reader, short code, bool questionGroup);
  void okKey(FDtTzVmBrowser* reader, bool questionGroup);
  void openField(FDtTzVmBrowser* reader);
  void scroll(int step);
  void clampOffset();
  void endFieldEntry();
  void deleteFields();
  void close();
  int contentHeight() const;
  bool inBand(const FaqWndTextBox& box) const;
  void updateScrollBar();
  void drawLabel(const FaqWndTextBox& at, const char* text);
  bool m_tooManyNoted = false;
};

// The last decided answer while the window stays open, and its slot (-1: none).
extern char g_Backup[FaqWndMainW::kBackupBytes + 1];
extern s8 g_BackupPos;

extern FaqWndMainW* g_pFaqMainWindow;

// Creates the window object once (boot).
void FaqSystemInit();
// Opens the window when its object exists ("/report", the social menu).
void FaqMainMenuPopup();
// 1 while the window is open.
int FaqIsWindowOpened();
// Deletes the window object (the end of the program, tests).
void FaqSystemEnd();

/*
 * Shows the help desk: pages of text, choices and answer fields supplied by a browser object.
 * OpenWindow resets the state and makes the fields, the window and, if needed, the browser;
 * OnDrawPrimitive then steps the browser until a page is ready and draws it. drawPage lays out the
 * boxes and the item list anew each time, and keys, mouse and scrolling work on what the last
 * drawing left. m_curPos names the selected item throughout: 1 and up for slots and the send item,
 * 0 for back or confirm, -1 for exit. Ending a report sets m_Finalize, sends it and closes the
 * window, whose destruction frees browser and fields.
 */
#include "main/windows/help/faq_window.h"

#include <cstring>
#include <string>

#include "main/actor/atelnet/atel_message.h"
#include "main/core/app.h"
#include "main/core/diag.h"
#include "main/faq/faq_reader.h"
#include "main/faq/fdt_vm.h"
#include "main/faq/libfdt/fdt_hist.h"
#include "main/faq/libfdt/fdt_node.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/render/menu_shape.h"
#include "main/text/command.h"
#include "main/text/kvcode.h"
#include "main/text/strings.h"
#include "main/text/text_input.h"
#include "main/text/vm_text_field.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_mouse.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ob_window.h"

FaqWndMainW* g_pFaqMainWindow = nullptr;
// The text of the last decided answer; g_BackupPos is the number of its field, or -1 for none.
// Only that one field gets its text back when it is opened again.
char g_Backup[FaqWndMainW::kBackupBytes + 1] = {};
s8 g_BackupPos = -1;

namespace {

FaqTextDraw g_textDraw = nullptr;

constexpr short kKeyDown = 1, kKeyUp = 2, kKeyRight = 3, kKeyLeft = 4, kKeyOk = 5, kKeyCancel = 6,
                kKeySupplement = 18, kKeyStepUp = 22, kKeyStepDown = 23, kKeyPageUp = 24, kKeyPageDown = 25;
constexpr int kLineHeight = 14, kWrapStep = 15, kNewlineStep = 16;
// A line is drawn at 125 bytes at the latest. From 124 bytes a two-byte character makes 126, a
// closing bracket 127, and the zero takes the last of the 128.
constexpr int kLineBytes = 128, kLineFlushAt = 125;
constexpr int kRetryWait = 600, kRetries = 3;
constexpr unsigned kHelpLoadBit = 8;
constexpr int kStrPage = 9, kStrBack = 119, kStrExit = 120, kStrConfirm = 121, kStrFinal = 122, kStrSend = 123,
              kStrReadError = 124;
// Copying stops once 48 bytes are reached, so a two-byte character can end at 49; "..." and the
// zero make 53 of the 64.
constexpr int kAnswerBytes = 48, kAnswerLine = 64, kAnswerSlack = 30;
constexpr u16 kSysMesGmQueue = 20;

// Characters that may not begin a line (they hang at its end) and that may not end one (they
// move to the next line with the word after them).
const unsigned char FaqSpecialCArray2[] =
    "\x82\xc1\x82\xe1\x82\xe5\x82\xe3\x81\x41\x81\x42\x81\x6a\x81\x76\x81\x6e\x81\x5b\x81\x7c\x81\x48";
const unsigned char FaqSpecialCArray1[] = "\x81\x69\x81\x75\x81\x6d";

bool inTable(const unsigned char* table, const unsigned char* ch) {
  FaqChar2 c;
  c.c[0] = ch[0];
  c.c[1] = ch[1];
  // The string's own zero ends the table, and testing t[0] first keeps the loop from reading past
  // it.
  for (const unsigned char* t = table; t[0] && t[1]; t += 2) {
    FaqChar2 e;
    e.c[0] = t[0];
    e.c[1] = t[1];
    if (e.v == c.v) return true;
  }
  return false;
}

// The width of the character at p (1 or 2 bytes); p moves past it.
int charWidth(const unsigned char*& p) {
  // GetKvcode moves the pointer it is given and takes it without const, so it works on a copy that
  // is handed back to the caller.
  unsigned char* q = const_cast<unsigned char*>(p);
  const int code = GetKvcode(&q);
  p = q;
  tagPOINT pen;
  SetIndent(static_cast<short>(code), pen);
  return pen.x;
}

int byteWidth(unsigned char b) {
  const unsigned char s[2] = {b, 0};
  const unsigned char* p = s;
  return charWidth(p);
}

void drawText(int x, int y, const char* text) { FaqGetTextDraw()(x, y, text, FaqWndMainW::kColour); }

const char* label(int n) {
  const char* s = VmStrGet(kStrPage, n);
  return s ? s : "";
}

const unsigned char* bytesOf(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

ObHelpMes* helpLine() { return g_pDuHelp ? &g_pDuHelp->m_helpMes : nullptr; }

void playCursor() {
  if (DuGetMenuSounds().cursor) DuGetMenuSounds().cursor();
}
void playClick() {
  if (DuGetMenuSounds().click) DuGetMenuSounds().click();
}
void playCancel() {
  if (DuGetMenuSounds().cancel) DuGetMenuSounds().cancel();
}

bool isQuestion(FDtNode* n) { return n && n->NodeType() == FDtQUESTION_NODE; }

// Any non-empty text counts as set, even "0"; an absent attribute and an empty one both count as
// not set.
bool attrSet(const FDtHist* h, const char* name) {
  const GNString* v = h->CurrentAttrValue(GNString(name));
  return v && v->GetText() && v->GetText()[0];
}

}  // namespace

void FaqSetTextDraw(FaqTextDraw draw) { g_textDraw = draw; }
// Passing null to FaqSetTextDraw brings back mojishadow.
FaqTextDraw FaqGetTextDraw() { return g_textDraw ? g_textDraw : mojishadow; }

// ---- text boxes ----

void FaqWndTextBox::DrawString(FaqWndMainW* wnd, const unsigned char* text, const FaqWndTextBox& clip) {
  // A height limit of 0 means none, and the zero bytes mean no brackets.
  drawClipString(wnd, text, clip, 0, 0, 0);
}

void FaqWndClipTextBox::DrawString(FaqWndMainW* wnd, const unsigned char* text, const FaqWndTextBox& clip, u8 lines) {
  drawClipString(wnd, text, clip, static_cast<u16>(lines * kLineHeight), _headCH, _tailCH);
}

// Lays out the whole text in the box's width and draws only lines that lie inside clip, so text
// scrolled out of view still adds to _height. The height is added to what the box holds, which is
// why callers reset the box first. A character is copied to the buffer and measured before its
// place is decided; it counts only when n and p move on, and otherwise the loop reads it again.
void FaqWndTextBox::drawClipString(FaqWndMainW*, const unsigned char* text, const FaqWndTextBox& clip,
                                   u16 heightLimit, u8 head, u8 tail) {
  char buf[kLineBytes];
  // n counts the buffered bytes, xs is where they start, px is the pen after the current character
  // and base the pen before it. w is 1 after a single-byte character and 2 after a two-byte one or
  // at a line's start.
  int n = 0, px = 0, py = 0, xs = 0, base = 0, w = 2;
  const int width = _width;
  const auto flush = [&] {
    if (n > 0) {
      buf[n] = '\0';
      const int y = _rootY + py;
      // The lower edge is exclusive: in a clip of height 200 at y 0 a line at 185 is drawn and one
      // at 186 is not.
      if (y >= clip._rootY && y + kLineHeight < clip._rootY + clip._height) drawText(_rootX + xs, y, buf);
    }
    n = 0;
  };
  // With a limit of one line, 14, the first line fits, and after a wrap 15 + 14 is too much and
  // the loop ends.
  const auto room = [&] { return heightLimit == 0 || py + kLineHeight <= heightLimit; };
  if (head) {
    buf[n++] = static_cast<char>(head);
    px += byteWidth(head);
  }
  const unsigned char* p = text ? text : bytesOf("");
  bool stopped = false;
  while (*p && room()) {
    if (*p == '\n') {
      flush();
      px = xs = 0;
      py += kNewlineStep;
      ++p;
      continue;
    }
    if (n >= kLineFlushAt) {
      flush();
      // p has not moved, so the same character is read again as the start of a new segment at the
      // pen.
      xs = px;
      continue;
    }
    const bool dbl = IsSjisLead(*p);
    if (dbl && p[1] == 0) {
      stopped = true;  // a truncated character ends the text
      break;
    }
    const int len = dbl ? 2 : 1;
    const bool before = n > 0;
    std::memcpy(buf + n, p, static_cast<std::size_t>(len));
    base = px;
    const unsigned char* q = p;
    px += charWidth(q);
    if (!dbl) {
      const unsigned char c = *p;
      // A segment ends at a space or where single-byte text follows two-byte text. The space is
      // drawn with the segment before it and without a width test, so one that falls past the edge
      // does not open the next line.
      if (before && (w == 2 || c == ' ')) {
        // A word boundary: the segment so far is drawn, the next starts here.
        if (c == ' ') {
          n += 1;
          flush();
          ++p;
          xs = px;
        } else {
          flush();
          // The character belongs to the new segment, so the pen goes back to before it; setting w
          // to 1 keeps this branch from being taken again for it.
          px = xs = base;
        }
        w = 1;
        continue;
      }
      if (px > width && xs > 0) {
        // The buffered word goes whole to the next line.
        px = base - xs;
        py += kWrapStep;
        xs = 0;
        w = 1;
        continue;
      }
      // A word that already starts at the left edge is wider than the line, so it is broken at
      // this character.
      if (px > width) {
        if (n == 0) {
          stopped = true;  // not even one character fits
          break;
        }
        flush();
        px = xs = 0;
        py += kWrapStep;
        w = 1;
        continue;
      }
      if (c == '_') {
        // A space the line never breaks at; two in a row are one underscore.
        if (p[1] == '_') {
          buf[n++] = '_';
          p += 2;
        } else {
          buf[n++] = ' ';
          ++p;
        }
        w = 1;
        continue;
      }
      n += 1;
      ++p;
      w = 1;
      continue;
    }
    if (px > width) {
      if (inTable(FaqSpecialCArray2, p)) {
        // Its two bytes are already in the buffer, so counting them is enough to draw the
        // character with this line.
        n += 2;  // hangs past the width at this line's end
        p += 2;
      }
      // A character that does not fit on an empty line never will; without this exit the loop
      // would wrap forever.
      if (n == 0 && xs == 0) {
        stopped = true;
        break;
      }
      flush();
      px = xs = 0;
      py += kWrapStep;
      w = 2;
      continue;
    }
    if (inTable(FaqSpecialCArray1, p)) {
      // An opening bracket never ends a line: with no room after it, it opens the next one
      // (a bracket alone at a line's start stays, or a box this narrow would loop).
      if (px + (px - base) >= width && (n > 0 || xs > 0)) {
        flush();
        px = xs = 0;
        py += kWrapStep;
        w = 2;
        continue;
      }
      if (before) {
        flush();
        xs = base;
      }
      // The flush emptied the buffer, so the bracket is copied again to its front. With w at 1 a
      // single-byte word after it stays in the same segment.
      std::memcpy(buf + n, p, 2);
      n += 2;
      p += 2;
      w = 1;
      continue;
    }
    n += 2;
    p += 2;
    w = 2;
  }
  // The last line has not been drawn yet. It adds 14 where a wrap adds 15, so two lines of text
  // come to 29. A text that was stopped adds no last line and no closing bracket.
  if (!stopped && (n > 0 || tail) && room()) {
    if (tail) buf[n++] = static_cast<char>(tail);
    flush();
    py += kLineHeight;
  }
  _height = static_cast<u16>(_height + py);
}

// ---- the window object ----

FaqWndMainW::FaqWndMainW() = default;

FaqWndMainW::~FaqWndMainW() {
  deleteFields();
  ReleaseInstance();
}

void FaqWndMainW::deleteFields() {
  for (VmTextInputContext*& f : m_Input) {
    delete f;
    // Nulled so that the destructor, which also comes here, does not delete a field twice.
    f = nullptr;
  }
}

void FaqSystemInit() {
  // A second call keeps the existing window object.
  if (!g_pFaqMainWindow) g_pFaqMainWindow = new FaqWndMainW;
}

void FaqSystemEnd() {
  delete g_pFaqMainWindow;
  g_pFaqMainWindow = nullptr;
}

void FaqMainMenuPopup() {
  if (g_pFaqMainWindow) g_pFaqMainWindow->OpenWindow();
}

// Follows the window itself: the flag is set when the window is initialised and cleared when it is
// destroyed.
int FaqIsWindowOpened() { return g_pFaqMainWindow && g_pFaqMainWindow->m_OpenFlag ? 1 : 0; }

void FaqWndMainW::endFieldEntry() {
  if (g_vmTextInputManager) {
    // The manager is switched off only if a field of this window was being edited, but it is
    // always switched on again with null, so no field of this window stays its target.
    if (m_CurInput) g_vmTextInputManager->textInputManagerOff();
    g_vmTextInputManager->textInputManagerOn(nullptr);
  }
  m_CurInput = nullptr;
}

void FaqWndMainW::OpenWindow() {
  m_Finalize = 0;
  m_curPos = 0;
  // Makes the first page that becomes ready choose its starting item.
  m_PageReload = 1;
  m_ZurW = 500;
  m_ZurH = 200;
  m_PosX = 20;
  m_PosY = 60;
  m_LeftM = 8;
  m_RightM = 20;
  m_TopM = 10;
  m_BotM = 20;
  m_LastLM = 10;
  m_LastRM = 25;
  m_LastTM = 15;
  m_LineStep = 20;
  m_SlotLM = 20;
  m_SlotRM = 10;
  m_SlotSpace = 10;
  m_BackSpace = 15;
  m_CurTM = m_TopM;
  m_retryCount = m_waitCount = 0;
  m_readCount = 0;
  m_ItemCount = 0;
  m_FileViewCount = 0;
  m_FileViewTarget = -1;
  m_FileViewInfo = nullptr;
  m_HideAnchor = 1;
  m_ancShp = nullptr;
  m_timer = 0;
  // A field being edited is ended before its object goes.
  if (m_CurInput) endFieldEntry();
  m_CurInput = nullptr;
  for (VmTextInputContext*& f : m_Input) {
    delete f;
    // One object is made for each index, though slots are numbered from 1 and index 0 is not
    // opened by openField.
    f = new VmTextInputContext(VM_CONTEXT_JAPANESE_NOHISTORY, 60, this, _InputCB, "", 330, 60, 120);
  }
  // Answers of an earlier opening are not offered again.
  g_Backup[0] = '\0';
  g_BackupPos = -1;
  FDtVmRequestGmParam();
  g_DuMenuMng.CreateDrawMenu(kFaqMainMenuId, 1, 0);
  // A browser that is still there is reused: a stopped or finished one starts its history over, a
  // failed one is reset completely, and one that is still loading is left to go on.
  if (FDtTzVmBrowser* b = FDtTzVmBrowser::p_GlobalTzVmBrowser) {
    if (b->_curStat == FDtBROWSESTAT_STOP || b->_curStat == FDtBROWSESTAT_TERM) {
      b->ResetHist(0);
    } else if (b->_curStat == FDtBROWSESTAT_ERROR) {
      b->ResetAll(0);
    }
    return;
  }
  const unsigned char langIndex = app.lang_kind == LANGUAGE_ENGLISH ? 1 : 0;
  // The browser stays in the global until OnDestroyPrimitive deletes it.
  FDtTzVmBrowser::p_GlobalTzVmBrowser = new FDtTzVmBrowser(langIndex, 0, bytesOf(FDtVmGetGmNoticeFile()));
}

void FaqWndMainW::OnInitialUpdatePrimitive() {
  m_OpenFlag = 1;
  if (m_pParentMCD) m_pParentMCD->CreateScrollBar(100, -1);
}

void FaqWndMainW::OnUpdatePrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  DURECT r;
  w->GetWindowLocate(r);
  m_WndTextBox._rootX = m_WndTextBox._x = static_cast<s16>(r.left);
  m_WndTextBox._rootY = m_WndTextBox._y = static_cast<s16>(r.top);
  m_WndTextBox._width = static_cast<u16>(r.right - r.left);
  m_WndTextBox._height = static_cast<u16>(r.bottom - r.top);
  m_PageTextBox._rootX = m_PageTextBox._x = static_cast<s16>(r.left + 5);
  m_PageTextBox._rootY = m_PageTextBox._y = static_cast<s16>(r.top + 5);
  m_PageTextBox._width = static_cast<u16>(m_WndTextBox._width - 10);
  m_PageTextBox._height = 0;
  // Each call puts the page back to its top and hides the anchor.
  m_PageOffset = 0;
  // The page moves its own anchor and plays its own sounds, so the framework's are turned off.
  w->m_EnableCursolMove = 0;
  w->m_EnableSeOk = 0;
  w->m_EnableSeCancel = 0;
  w->m_EnableSeCursol = 0;
  m_HideAnchor = 1;
  const bool english = app.lang_kind == LANGUAGE_ENGLISH;
  m_ancShp = QeShapeFile(FindMenuShapeFile("anc     anc_s   "));
  // Without the shape file this stays null, and drawAnchor falls back to text marks.
  m_actCur = m_ancShp ? DuShapeOf(m_ancShp, 0) : nullptr;
  m_nrmCur = DuShapeOf(QeShapeFile(FindMenuShapeFile(english ? "menu    framesus" : "menu    frames  ")), 35);
  m_hlitCur = DuShapeOf(QeShapeFile(FindMenuShapeFile("menu    windowps")), 75);
  m_inactCur = nullptr;
  m_CurIdx = 0;
  // The loading message stays until pageState meets a page that is ready.
  if (ObHelpMes* h = helpLine()) h->SetLoadMes(kHelpLoadBit);
}

void FaqWndMainW::OnDestroyPrimitive() {
  // Entry is ended before the fields are deleted, so the text manager is not left with a freed
  // one.
  endFieldEntry();
  deleteFields();
  delete FDtTzVmBrowser::p_GlobalTzVmBrowser;
  FDtTzVmBrowser::p_GlobalTzVmBrowser = nullptr;
  delete[] reinterpret_cast<unsigned char*>(m_FileViewInfo);
  m_FileViewInfo = nullptr;
  m_OpenFlag = 0;
  if (ObHelpMes* h = helpLine()) h->ResetLoadMes(kHelpLoadBit);
}

void FaqWndMainW::close() { g_DuMenuMng.DestroyDrawMenu(kFaqMainMenuId); }

// ---- the page state ----

void FaqWndMainW::OnDrawPrimitive() {
  if (m_pParentMCD && m_pParentMCD->m_pObScrollBar) {
    ObScrollBar* s = m_pParentMCD->m_pObScrollBar;
    // A full bar is the default for frames without a page; updateScrollBar sets the real values
    // when one is drawn.
    s->m_itemMax = 100;
    s->m_item = 100;
    s->m_idx = 0;
  }
  FDtTzVmBrowser* b = FDtTzVmBrowser::p_GlobalTzVmBrowser;
  // After a report has been sent nothing more is stepped or drawn.
  if (!b || m_Finalize) return;
  pageState(b);
}

void FaqWndMainW::pageState(FDtTzVmBrowser* b) {
  BrowseStatus st = b->_curStat;
  if (st == FDtBROWSESTAT_INIT || st == FDtBROWSESTAT_READING || st == FDtBROWSESTAT_CONT ||
      st == FDtBROWSESTAT_MOVE) {
    // One step for each drawing. The status after the step is used below, so a page that has just
    // become ready is drawn in the same frame.
    st = b->Step();
    m_PageReload = 1;
    m_curPos = 1;
    m_PageOffset = 0;
    m_HideAnchor = 1;
    m_MouseMove = 0;
    m_LastMousePos = {};
  }
  FDtNode* node = b->CurNode();
  // A question counts as ready whatever its status is, as does the end of a path.
  if (st == FDtBROWSESTAT_TERM || isQuestion(node)) {
    // Runs once for each new page. A question with slots starts on its first field; a question
    // without slots and a last or final page start on item 0.
    if (m_PageReload) {
      bool anySlot = false;
      if (isQuestion(node) && b->_hist) {
        FDtHistIter it(b->_hist, FDtNodeSlotIter::FDtNODESLOT_DISP, 1, 0);
        anySlot = !it.IsDone();
      }
      m_curPos = anySlot ? 1 : 0;
      m_PageOffset = 0;
      m_PageReload = 0;
      if (ObHelpMes* h = helpLine()) h->ResetLoadMes(kHelpLoadBit);
    }
    if (!node) return;
    if (isQuestion(node)) {
      drawQuestionPage(b);
    } else if (node->_bodyText.GetText() && node->_bodyText.GetText()[0] == '#') {
      drawFinalPage(b);
    } else {
      drawLastPage(b);
    }
    return;
  }
  if (st == FDtBROWSESTAT_STOP) {
    if (m_PageReload) {
      m_curPos = 1;
      m_PageOffset = 0;
      m_PageReload = 0;
      if (ObHelpMes* h = helpLine()) h->ResetLoadMes(kHelpLoadBit);
    }
    if (node) drawNormalPage(b);
    return;
  }
  if (st != FDtBROWSESTAT_ABORTING && st != FDtBROWSESTAT_ERROR) return;
  // A failed load waits 600 drawings and is then reset, three times at most; after a fourth wait,
  // 2400 drawings in all, the error text appears. The retry count is cleared only by OpenWindow,
  // so later pages share the same three tries.
  if (m_waitCount < kRetryWait) {
    ++m_waitCount;
    return;
  }
  if (m_retryCount < kRetries) {
    m_waitCount = 0;
    ++m_retryCount;
    b->ResetAll(0);
    return;
  }
  drawText(m_PosX + m_LeftM, m_PosY + m_TopM, label(kStrReadError));
}

// ---- keys ----

void FaqWndMainW::OnKeyDown(short code, short) {
  FDtTzVmBrowser* b = FDtTzVmBrowser::p_GlobalTzVmBrowser;
  if (!b) {
    if (code == kKeyCancel) close();
    return;
  }
  const BrowseStatus st = b->_curStat;
  const bool questionGroup = st == FDtBROWSESTAT_TERM || isQuestion(b->CurNode());
  // While a page loads or has failed, cancel is the only key that does anything.
  if (!questionGroup && st != FDtBROWSESTAT_STOP) {
    if (code == kKeyCancel) {
      playCancel();
      close();
    }
    return;
  }
  // An open field takes the keys. Those without an event are swallowed, so the page neither
  // scrolls nor changes its item during entry.
  if (m_CurInput) {
    int event = 0;
    switch (code) {
      case kKeyOk: event = 1; break;
      case kKeyRight: event = 7; break;
      case kKeyLeft: event = 6; break;
      case kKeyCancel: event = 8; break;
      default: break;
    }
    if (event) {
      if (g_vmTextInputManager) g_vmTextInputManager->doKeydown(event);
    } else if (code == kKeySupplement && questionGroup && g_nuTextInput) {
      g_nuTextInput->onMenuEvent(2, 0, 0);
    }
    return;
  }
  pageKey(b, code, questionGroup);
}

void FaqWndMainW::pageKey(FDtTzVmBrowser* b, short code, bool questionGroup) {
  switch (code) {
    case kKeyOk: okKey(b, questionGroup); return;
    case kKeyDown:
    case kKeyUp: {
      // A hidden anchor is only shown (and its item scrolled back into view).
      if (m_HideAnchor) {
        m_HideAnchor = 0;
      } else {
        // The list is in the order drawn and wraps at both ends: with items 1, 2, 0, -1, down from
        // -1 gives 1 and up from 1 gives -1. An empty list skips the loop, so there is no division
        // by zero.
        const int count = m_ItemCount < kItems ? m_ItemCount : kItems;
        for (int i = 0; i < count; ++i) {
          if (m_ItemIndex[i] != m_curPos) continue;
          m_curPos = m_ItemIndex[code == kKeyDown ? (i + 1) % count : (i + count - 1) % count];
          break;
        }
      }
      fixPageOffset(b);
      playCursor();
      return;
    }
    case kKeyCancel:
      // No height means the exit item has not been drawn yet. Cancel selects that item and does
      // not close the window; OK on it does.
      if (m_ExitTextBox._height == 0) return;
      if (m_HideAnchor || m_curPos != -1) {
        m_curPos = -1;
        playCursor();
      }
      fixPageOffset(b);
      // Asks the next drawing to put the mouse pointer on the selected item's mark.
      m_MouseWarp = 1;
      m_HideAnchor = 0;
      return;
    // The offset is 0 at the top and negative further down, so a positive step shows earlier text.
    case kKeyStepUp: scroll(15); return;
    case kKeyStepDown: scroll(-15); return;
    case kKeyPageUp:
    case kKeyLeft: scroll(150); return;
    case kKeyPageDown:
    case kKeyRight: scroll(-150); return;
    default: return;
  }
}

void FaqWndMainW::okKey(FDtTzVmBrowser* b, bool questionGroup) {
  // The first OK only reveals the anchor, so an item the player cannot see is not chosen.
  if (m_HideAnchor) {
    m_HideAnchor = 0;
    fixPageOffset(b);
    playCursor();
    return;
  }
  // On a selection page exit closes without a report, a slot number moves to that slot's page and
  // 0 goes back.
  if (!questionGroup) {
    if (m_curPos < 0) {
      playCancel();
      close();
    } else if (m_curPos > 0) {
      b->MoveTo(static_cast<unsigned short>(m_curPos));
      playClick();
    } else {
      b->Back();
      playClick();
    }
    return;
  }
  // The report goes out before the close, because the window's destruction deletes the browser.
  const auto endWithReport = [&] {
    m_Finalize = 1;
    FDtSendReport(0);
    close();
  };
  FDtNode* node = b->CurNode();
  if (m_curPos < 0) {
    playCancel();
    endWithReport();
  } else if (m_curPos == 0) {
    playClick();
    // On the first page item 0 is the confirm item and ends the session; deeper down it is back.
    if (b->CurDepth() > 0) {
      b->Back();
      return;
    }
    FDtVmRemoveGmNotice();
    endWithReport();
  } else if (isQuestion(node)) {
    openField(b);
  } else if (node && node->_bodyText.GetText() && node->_bodyText.GetText()[0] == '#') {
    playClick();
    beginFinalOperation(b);
  } else {
    playCancel();
    endWithReport();
  }
}

void FaqWndMainW::openField(FDtTzVmBrowser* b) {
  if (m_CurInput && g_vmTextInputManager) g_vmTextInputManager->textInputManagerOff();
  m_CurInput = nullptr;
  playClick();
  if (b->_hist) {
    int n = 1;
    // The slots are counted as drawPage counts them, so n and m_curPos name the same field.
    for (FDtHistIter it(b->_hist, FDtNodeSlotIter::FDtNODESLOT_DISP, 1, 0); !it.IsDone() && n < kFields;
         it.Next(), ++n) {
      if (n != m_curPos) continue;
      m_CurInput = m_Input[n];
      if (!m_CurInput) return;
      // The field starts empty unless its own answer was the last one decided.
      m_CurInput->setString(g_BackupPos == n ? g_Backup : "");
      if (g_vmTextInputManager) g_vmTextInputManager->textInputManagerOn(m_CurInput);
      return;
    }
  }
  // No slot has this number, so it is the send item: with two fields, send is position 3.
  beginFinalOperation(b);
}

void FaqWndMainW::_InputCB(NU_TEXTINPUT result, char*, void* userData) {
  auto* w = static_cast<FaqWndMainW*>(userData);
  if (!w) return;
  // Fetched first, since endFieldEntry clears m_CurInput.
  VmTextInputContext* field = w->m_CurInput;
  w->endFieldEntry();
  // A cancelled entry ends here, and the stored answer stays as it was.
  if (result != NU_TEXTINPUT_DECIDED) return;
  FDtTzVmBrowser* b = FDtTzVmBrowser::p_GlobalTzVmBrowser;
  if (b && b->_hist && field) {
    int n = 1;
    for (FDtHistIter it(b->_hist, FDtNodeSlotIter::FDtNODESLOT_DISP, 1, 0); !it.IsDone(); it.Next(), ++n) {
      if (n != w->m_curPos) continue;
      const GNString value = it.Slot()->_value;
      const GNString answer(field->getString(1));
      std::strncpy(g_Backup, field->getString(0), FaqWndMainW::kBackupBytes);
      // strncpy adds no zero when the text fills the space.
      g_Backup[FaqWndMainW::kBackupBytes] = '\0';
      g_BackupPos = static_cast<s8>(n);
      const char* v = value.c_str();
      if (v && v[0]) {
        // "category.item": the history packs each as an attribute name (the item ends at
        // the next point).
        const char* dot = std::strchr(v, '.');
        // "GMREPORT.NOTICE" splits into category "GMREPORT" and item "NOTICE". Without a point the
        // whole text is the category and the item is empty.
        const std::string cat(v, dot ? static_cast<std::size_t>(dot - v) : std::strlen(v));
        const char* itemText = dot ? dot + 1 : "";
        const char* itemEnd = std::strchr(itemText, '.');
        const std::string item(itemText, itemEnd ? static_cast<std::size_t>(itemEnd - itemText) : std::strlen(itemText));
        b->_hist->SetAttrValue(GNString(cat.c_str()), GNString(item.c_str()), answer);
      }
      break;
    }
  }
  // Acts as a press of down, so the anchor moves on to the next item. It reaches pageKey only
  // because the field was ended above.
  w->OnKeyDown(kKeyDown, 0);
}

void FaqWndMainW::beginFinalOperation(FDtTzVmBrowser* b) {
  m_Finalize = 1;
  bool obl = false, logout = false, rescue = false;
  const FDtHist* h = b ? b->_hist : nullptr;
  if (h) {
    // One report is sent: a call goes before a notice, and a plain report is the last choice.
    if (attrSet(h, "GMREPORT.GMCALL")) {
      FDtSendReport(1);
      SYSMES m{};
      m.MesNo = kSysMesGmQueue;
      // The player's own place in the queue: four waiting calls show 5.
      m.Para[0] = FDtVmGetGmCallQueLength() + 1;
      PutSystemMessage(&m);
    } else if (attrSet(h, "GMREPORT.NOTICE")) {
      FDtSendReport(2);
    } else {
      FDtSendReport(0);
    }
    // Read into locals before close(), because the history belongs to the browser that goes with
    // the window.
    obl = attrSet(h, "EXEC.OBLEXIT");
    logout = attrSet(h, "EXEC.LOGOUT");
    rescue = attrSet(h, "EXEC.RESCUE");
  }
  close();
  // At most one exit action runs, in this order.
  if (obl) {
    char line[] = "/obl";
    CommandCalc(line, 0);
  } else if (logout) {
    char line[] = "/logout";
    CommandCalc(line, 0);
  } else if (rescue) {
    gcZoneRescueSend(0);
  }
}

// ---- scrolling ----

int FaqWndMainW::contentHeight() const { return m_CurTM + m_ExitTextBox._y + m_ExitTextBox._height + m_BotM; }

// Keeps the offset between window height minus content height and 0. For a window of 200 and
// content of 284, -90 becomes -84 and 15 becomes 0.
void FaqWndMainW::clampOffset() {
  const int h = contentHeight(), v = m_WndTextBox._height;
  if (v >= h) {
    m_PageOffset = 0;
  } else if (h < v - m_PageOffset) {
    m_PageOffset = static_cast<s16>(v - h);
  } else if (m_PageOffset > 0) {
    m_PageOffset = 0;
  }
}

void FaqWndMainW::scroll(int step) {
  const s16 old = m_PageOffset;
  m_PageOffset = static_cast<s16>(m_PageOffset + step);
  clampOffset();
  // At either end the offset does not change, and there is no sound.
  if (m_PageOffset != old) playCursor();
}

// Moves the page just far enough to show the selected item, using the boxes of the last drawing.
// With the window's bottom at 260 and an item that needs 290, the offset drops by 30.
void FaqWndMainW::fixPageOffset(FDtTzVmBrowser*) {
  const int bottom = m_WndTextBox._rootY + m_WndTextBox._height;
  const auto below = [&](const FaqWndTextBox& box) { return box._rootY + box._height; };
  if (m_curPos <= 0) {
    const FaqWndTextBox& box = m_curPos < 0 ? m_ExitTextBox : m_BackTextBox;
    const int b = below(box) + m_BotM;
    if (bottom < b) m_PageOffset = static_cast<s16>(m_PageOffset + bottom - b);
    return;
  }
  // The first item goes to the very top, so that the text above it is in view too.
  if (m_curPos == 1) {
    m_PageOffset = 0;
    return;
  }
  // Keeps a position without a box from indexing past the array.
  if (m_curPos >= kBoxes) return;
  const FaqWndTextBox& box = m_StringBox[m_curPos];
  const int b = below(box) + m_BotM;
  const int top = m_WndTextBox._rootY + m_CurTM;
  if (b < bottom) {
    if (box._rootY < top) m_PageOffset = static_cast<s16>(m_PageOffset + top - box._rootY);
  } else {
    m_PageOffset = static_cast<s16>(m_PageOffset + bottom - b);
  }
}

void FaqWndMainW::updateScrollBar() {
  ObScrollBar* s = m_pParentMCD ? m_pParentMCD->m_pObScrollBar : nullptr;
  const int v = m_WndTextBox._height, h = contentHeight();
  if (!s || v <= 0 || h <= 0) return;
  const int off = -m_PageOffset;
  // A view that reaches the content's end is scaled to its own end, so the two parts fill the bar.
  // Otherwise height 200, content 400 and offset -100 give a size of 50 at position 25.
  if (v + off >= h) {
    s->m_item = 100 * v / (v + off);
    s->m_idx = 100 * off / (v + off);
  } else {
    s->m_item = 100 * v / h;
    s->m_idx = 100 * off / h;
  }
}

// ---- mouse ----

u16 FaqWndMainW::mouseMoveCheck(const tagPOINT& pt) {
  CDuMouse* mouse = DuGetMouse();
  // Tests the pointer's place, not its motion: a pointer resting in the window counts as well.
  if (!mouse || !mouse->m_enableDraw || mouse->m_mode > 2) return 0;
  const FaqWndTextBox& w = m_WndTextBox;
  return pt.x >= w._rootX && pt.x < w._rootX + w._width && pt.y >= w._rootY && pt.y < w._rootY + w._height;
}

void FaqWndMainW::enableActiveMouseCursor() {
  if (CDuMouse* mouse = DuGetMouse()) mouse->m_drawID = 2;
}

bool FaqWndMainW::inBand(const FaqWndTextBox& box) const {
  return box._rootY >= m_WndTextBox._rootY + m_TopM &&
         box._rootY + box._height < m_WndTextBox._rootY + m_WndTextBox._height;
}

u16 FaqWndMainW::fixMousePointer(u16 taken, const tagPOINT& pt, const FaqWndTextBox& item,
                                 const FaqWndTextBox& strip, s16 position) {
  const auto inside = [&pt](const FaqWndTextBox& b) {
    return pt.x >= b._rootX && pt.x <= b._rootX + b._width && pt.y >= b._rootY && pt.y <= b._rootY + b._height;
  };
  CDuMouse* mouse = DuGetMouse();
  // The first item that takes the pointer wins, items outside the visible band cannot take it, and
  // an open field keeps the selection where it is.
  if (!inside(m_WndTextBox) || !inBand(item) || taken || !mouse || m_CurInput) return taken;
  if (!m_MouseWarp && m_MouseMove && (inside(item) || inside(strip))) {
    // Sounds only when the selection changes or becomes visible, not for each frame the pointer
    // rests there.
    if (m_curPos != position || m_HideAnchor) playCursor();
    m_curPos = position;
    m_HideAnchor = 0;
    m_MouseMove = 0;
    enableActiveMouseCursor();
    return static_cast<u16>(taken + 1);
  }
  // A requested warp goes before hovering: until the selected item is reached and the pointer set
  // on its mark, the pointer selects nothing.
  if (m_MouseWarp && m_curPos == position) {
    mouse->SetMousePoint({strip._rootX + strip._width / 2, strip._rootY + strip._height / 2}, 0.0f);
    m_MouseWarp = 0;
    m_MouseMove = 0;
    return static_cast<u16>(taken + 1);
  }
  return taken;
}

// ---- drawing ----

void FaqWndMainW::drawLabel(const FaqWndTextBox& at, const char* text) {
  // DrawString adds to the height, so it works on a copy and the caller's box stays as it was.
  FaqWndTextBox box = at;
  box.DrawString(this, bytesOf(text), m_WndTextBox);
}

void FaqWndMainW::drawAnchor(FaqWndTextBox& strip, u8 current, u8 normal) {
  const bool shown = current && !m_HideAnchor;
  if (m_actCur && m_nrmCur) {
    if (shown) {
      const FaqWndTextBox& w = m_WndTextBox;
      const int x = strip._rootX + strip._width / 2;
      const auto in = [&](int y) {
        return x >= w._rootX && x <= w._rootX + w._width && y >= w._rootY && y <= w._rootY + w._height;
      };
      // A mark scrolled out of the window hides the anchor; the next up, down or OK shows it again
      // and scrolls back to it.
      if (!in(strip._rootY) || !in(strip._rootY + kLineHeight)) {
        m_HideAnchor = 1;
        return;
      }
      // Six shapes are shown for four drawings each: a timer of 9 gives shape 2, and after 23 it
      // starts at 0 again. m_actCur is set only when m_ancShp is, so the file is not null here.
      if (QeMenuShape* s = (*m_ancShp)[(m_timer / 4u) % 6u]) s->Draw(strip._rootX + m_SlotLM, strip._rootY, kColour, 0, 0);
      m_timer = static_cast<u16>((m_timer + 1) % 24);
    } else if (normal) {
      m_nrmCur->Draw(strip._rootX, strip._rootY + 4, kColour, 0, 0);
    }
    return;
  }
  if (shown) {
    drawLabel(strip, ">>");
  } else if (normal) {
    drawLabel(strip, "--");
  }
}

void FaqWndMainW::drawNormalPage(FDtTzVmBrowser* b) { drawPage(b, Page::selection); }
void FaqWndMainW::drawQuestionPage(FDtTzVmBrowser* b) { drawPage(b, Page::question); }
void FaqWndMainW::drawLastPage(FDtTzVmBrowser* b) { drawPage(b, Page::last); }
void FaqWndMainW::drawFinalPage(FDtTzVmBrowser* b) { drawPage(b, Page::final); }

void FaqWndMainW::drawPage(FDtTzVmBrowser* b, Page page) {
  const char* back = label(kStrBack);
  const char* exit = label(kStrExit);
  const char* confirm = label(kStrConfirm);
  const char* finalText = label(kStrFinal);
  const char* send = label(kStrSend);
  FDtNode* node = b ? b->CurNode() : nullptr;
  if (!node) return;
  tagPOINT pt;
  if (CDuMouse* mouse = DuGetMouse()) pt = mouse->m_mousept;
  m_MouseMove = mouseMoveCheck(pt) ? 1 : 0;

  const bool lastLike = page == Page::last || page == Page::final;
  const int l = lastLike ? m_LastLM : m_LeftM;
  const int r = lastLike ? m_LastRM : m_RightM;
  const int t = page == Page::selection ? m_TopM : m_LastTM;
  // Kept for contentHeight and fixPageOffset, which have to use the margin of the page on screen.
  m_CurTM = static_cast<u16>(t);
  FaqWndTextBox& pg = m_PageTextBox;
  pg._x = static_cast<s16>(l);
  // Only the page box takes the scroll offset; the other boxes are placed from its root and move
  // with it.
  pg._y = static_cast<s16>(m_PageOffset + t);
  pg._rootX = static_cast<s16>(m_WndTextBox._rootX + pg._x);
  pg._rootY = static_cast<s16>(m_WndTextBox._rootY + pg._y);
  pg._width = static_cast<u16>(m_WndTextBox._width - (l + r));
  pg._height = 0;

  FaqWndTextBox& body = m_StringBox[0];
  body = {};
  body._rootX = pg._rootX;
  body._rootY = pg._rootY;
  body._width = pg._width;
  body.DrawString(this, page == Page::final ? bytesOf(finalText) : node->_bodyText.GetText(), m_WndTextBox);

  // The item list is built again in drawing order, which is also the order up and down follow.
  m_ItemCount = 0;
  u16 taken = 0;
  const FaqWndTextBox* prev = &body;
  const bool deep = b->CurDepth() > 0;
  // Puts a box below the previous one, so that one has to have been drawn first to have its
  // height. A body 29 high and a gap of 10 put the first slot at 39; if that is 14 high, the
  // second is at 63.
  const auto place = [&](FaqWndTextBox& box, int gap) {
    box = {};
    box._x = static_cast<s16>(m_SlotLM);
    box._y = static_cast<s16>(prev->_y + prev->_height + gap);
    box._rootX = static_cast<s16>(pg._rootX + box._x);
    box._rootY = static_cast<s16>(pg._rootY + box._y);
    box._width = static_cast<u16>(pg._width - (m_SlotLM + m_SlotRM));
    prev = &box;
  };
  const auto stripAt = [&](const FaqWndTextBox& box) {
    // One mark box serves all items, so it has to be used before the next item is placed.
    FaqWndTextBox& s = m_MarkTextBox;
    s = {};
    s._y = box._y;
    s._rootX = pg._rootX;
    s._rootY = static_cast<s16>(pg._rootY + box._y);
    s._width = 100;
  };
  const auto addIndex = [&](s16 pos) {
    if (m_ItemCount < kItems) m_ItemIndex[m_ItemCount++] = pos;
  };
  // A send, back, confirm or exit item.
  const auto fixedItem = [&](FaqWndTextBox& box, const char* text, s16 pos) {
    place(box, m_BackSpace);
    box.DrawString(this, bytesOf(text), m_WndTextBox);
    addIndex(pos);
    stripAt(box);
    // The mouse is checked before the anchor is drawn, so an item it has just selected shows its
    // anchor in the same frame.
    taken = fixMousePointer(taken, pt, box, m_MarkTextBox, pos);
    if (pos == m_curPos) drawAnchor(m_MarkTextBox, 1, 0);
  };

  int slots = 0;
  if ((page == Page::selection || page == Page::question) && b->_hist) {
    const int limit = page == Page::selection ? kSelectionSlots : kQuestionSlots;
    int n = 0;
    for (FDtHistIter it(b->_hist, FDtNodeSlotIter::FDtNODESLOT_DISP, 1, 0); !it.IsDone(); it.Next()) {
      // n has then passed the limit by one, which is corrected where slots is set.
      if (++n > limit) {
        if (!m_tooManyNoted) QeHostNote("help desk: a page of %d slots or more shows its first %d\n", n, limit);
        m_tooManyNoted = true;
        break;
      }
      FDtSlot* slot = it.Slot();
      FaqWndTextBox& box = m_StringBox[n];
      place(box, m_SlotSpace);
      box.DrawString(this, slot->DispText().GetText(), m_WndTextBox);
      addIndex(static_cast<s16>(n));
      stripAt(box);
      bool visible = inBand(box);
      if (page == Page::question) {
        const int ax = box._rootX + m_SlotLM;
        const int ay = box._rootY + box._height + m_SlotSpace - 7;
        const int aw = pg._width - (2 * m_SlotLM + m_SlotRM);
        if (m_CurInput && m_CurInput == m_Input[n]) {
          // The field draws its own text with the cursor. The question keeps a plain mark and the
          // active one moves down to the answer row.
          m_CurInput->displayText(m_CurInput->getDisplayString(), m_CurInput->getDisplayStringLen(), ax, ay, aw, 1);
          drawAnchor(m_MarkTextBox, 0, visible);
          m_MarkTextBox._x = static_cast<s16>(m_SlotLM);
          m_MarkTextBox._y = static_cast<s16>(box._y + box._height + m_SlotSpace - 7);
          m_MarkTextBox._rootX = static_cast<s16>(pg._rootX + m_MarkTextBox._x);
          m_MarkTextBox._rootY = static_cast<s16>(pg._rootY + m_MarkTextBox._y);
          drawAnchor(m_MarkTextBox, 1, visible);
          box._height = static_cast<u16>(box._height + 20);
          continue;
        }
        // The answer between brackets, cut to the box with "...".
        char line[kAnswerLine] = {};
        const GNString* value = b->_hist->CurrentAttrValue(slot->_value);
        const unsigned char* src = value ? value->GetText() : nullptr;
        if (src) {
          int copied = 0, width = 0;
          const unsigned char* p = src;
          while (*p && copied < kAnswerBytes) {
            if (IsSjisLead(*p) && p[1] == 0) break;
            const unsigned char* q = p;
            const int cw = charWidth(q);
            // Holds back 30 pixels of the width for the brackets and the dots.
            if (width + cw > aw - kAnswerSlack) break;
            width += cw;
            const int len = static_cast<int>(q - p);
            std::memcpy(line + copied, p, static_cast<std::size_t>(len));
            copied += len;
            p = q;
          }
          line[copied] = '\0';
          // Characters left over mean that the answer was cut.
          if (*p) std::strcat(line, "...");
        }
        FaqWndClipTextBox answer('[', ']');
        answer._rootX = static_cast<s16>(ax);
        answer._rootY = static_cast<s16>(ay);
        answer._width = static_cast<u16>(aw);
        answer.DrawString(this, bytesOf(line), m_WndTextBox, 1);
      }
      taken = fixMousePointer(taken, pt, box, m_MarkTextBox, static_cast<s16>(n));
      drawAnchor(m_MarkTextBox, n == m_curPos, visible);
      // Makes room for the answer row before the next box is placed. It is added after the mouse
      // check, so hovering is tested against the question's own height.
      if (page == Page::question) box._height = static_cast<u16>(box._height + 20);
    }
    slots = n > limit ? limit : n;
  }

  switch (page) {
    case Page::selection:
      if (deep) {
        fixedItem(m_BackTextBox, back, 0);
      } else {
        // Back is not offered on the first page, but its box is still placed with height 0; the
        // exit item then sits two gaps below the item before it.
        place(m_BackTextBox, m_BackSpace);
      }
      fixedItem(m_ExitTextBox, exit, -1);
      break;
    case Page::question:
      // Send takes the number after the last slot, which openField relies on to tell it from a
      // field. m_StringBox therefore needs one box more than the slots shown.
      fixedItem(m_StringBox[slots + 1], send, static_cast<s16>(slots + 1));
      if (deep) {
        fixedItem(m_BackTextBox, back, 0);
      } else {
        place(m_BackTextBox, m_BackSpace);
      }
      fixedItem(m_ExitTextBox, exit, -1);
      break;
    case Page::last:
      fixedItem(m_BackTextBox, deep ? back : confirm, 0);
      fixedItem(m_ExitTextBox, exit, -1);
      break;
    case Page::final:
      fixedItem(m_StringBox[1], send, 1);
      if (deep) {
        fixedItem(m_BackTextBox, back, 0);
      } else {
        place(m_BackTextBox, m_BackSpace);
      }
      fixedItem(m_ExitTextBox, exit, -1);
      break;
  }
  // Comes after the exit item has been placed, because contentHeight reads its box.
  updateScrollBar();
  // The pointer is in the window but on no item, so it gets its ordinary shape back.
  if (m_MouseMove && taken == 0) {
    if (CDuMouse* mouse = DuGetMouse()) mouse->m_drawID = 0;
    m_MouseMove = 0;
  }
}

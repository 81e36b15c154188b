/*
 * Shows the lobby's notices, errors and questions and returns the player's answers. An error text
 * is stored first, and g_ErrMsg points at it, either in the OK dialog's own buffer or in a
 * fallback buffer while there is no dialog. The Const functions then reset a dialog object, set
 * its text and open its window; most wait until OnKeyDown raises m_IsEnd, while Open and
 * EfOkMenuConst2 return at once and leave the closing to the key. Two-button answers count from 0
 * although buttons count from 1. EfPutMes and the clamped window rectangle place most of the text.
 */
#include "main/windows/lobby/dialogs.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "main/core/app.h"
#include "main/core/diag.h"
#include "main/files/file_manager.h"
#include "main/net/game_cli/gc_login.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/text/kvcode.h"
#include "main/text/ro_codec.h"
#include "main/text/sjis_text.h"
#include "main/text/strings.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"
#include "main/windows/lobby/lobby.h"
#include "main/windows/lobby/lobby_local.h"
#include "main/windows/lobby/net_phase.h"
#include "main/windows/lobby/vm_err.h"

CEfOkMenu* g_pEfOkMenu = nullptr;
CEfWarnMenu* g_pEfWarnMenu = nullptr;
CEfLicenceMenu* g_pEfLicenceMenu = nullptr;
CEfYesNoMenu* g_pEfYesNoMenu = nullptr;
CEfConfirm* g_pEfConfirm = nullptr;
CEfVerUpMenu* g_pEfVerUpMenu = nullptr;

namespace {
// The error text while there is no dialog object.
char s_errTextNoDialog[CEfOkMenu::kErrSize] = {};

constexpr int kButtonRoom = 28;    // the bottom of a text rectangle leaves room for the buttons
constexpr int kLineStep = 16;      // EfPutMes' line height
constexpr int kMargin = 16;        // MarginComp's distance from the screen's edges
constexpr int kEnglishShift = 64;  // message 10's text sits further right in English
constexpr int kWorldX = 80;        // the world list's rows
constexpr int kWorldRowStep = 12;
constexpr u32 kWorldCursorColour = 0x807F7F00u;
constexpr int kWarnSecondTop = 48;  // the warning page's second text lies this much lower
constexpr int kLineBytes = 1024;
constexpr int kMaxWorldNo = 199;
constexpr int kPlatformLinePage = 7, kPlatformLineIndex = 0, kPlatformNoteIndex = 62;
constexpr int kLobbyErrorBase = 3000;
constexpr int kPlatformWayError = 108;

}  // namespace
// Has a buffer to point at from the start, so it can be shown before an error was stored.
const char* g_ErrMsg = s_errTextNoDialog;

// ---- The layout helpers ------------------------------------------------------------------------

void MarginComp(DURECT* r) {
  if (!r) return;
  const int w = eflocal::screenWidth(), h = eflocal::screenHeight();
  if (r->left < kMargin) r->left = kMargin;
  if (r->top < kMargin) r->top = kMargin;
  if (r->right > w - kMargin) r->right = w - kMargin;
  if (r->bottom > h - kMargin) r->bottom = h - kMargin;
}

DURECT eflocal::clampedRect(CDuMenuCtrlData* w) {
  DURECT r;
  if (w) w->GetWindowLocateCompen(&r);
  MarginComp(&r);
  return r;
}

// Draws a null-terminated list of lines as one block centred in r, above the room for the buttons.
// The lines share one left edge, taken from the widest. With r 128 high, 100 remain, and three
// lines (48) start 26 below the top. A block too wide or too high starts at the left or top edge
// instead.
void EfPutMes(const char* const* lines, const DURECT& r) {
  if (!lines) return;
  int n = 0, widest = 0;
  for (; lines[n]; ++n) {
    const int w = SjisFontWidthGetStr(lines[n]);
    if (w > widest) widest = w;
  }
  const int w = r.right - r.left, h = r.bottom - kButtonRoom - r.top;
  const int x = widest < w ? r.left + (w - widest) / 2 : r.left;
  int y = kLineStep * n < h ? r.top + (h - kLineStep * n) / 2 : r.top;
  char line[kLineBytes];
  for (int i = 0; i < n; ++i, y += kLineStep) {
    // Cuts the line to the bytes that fit the width; the clamps after it keep the copy inside the
    // buffer.
    int bytes = SjisFontCharNumGetStrWidth(lines[i], static_cast<short>(w > 0 ? w : 0));
    if (bytes < 0) bytes = 0;
    if (bytes > kLineBytes - 1) bytes = kLineBytes - 1;
    std::memcpy(line, lines[i], static_cast<std::size_t>(bytes));
    line[bytes] = '\0';
    mojishadow(x, y, line, kEfNeutral);
  }
}

// ---- Error texts -------------------------------------------------------------------------------

void EfStoreErrorString(const char* text) {
  if (g_pEfOkMenu) {
    g_pEfOkMenu->SetErrorString(text);
    return;
  }
  s_errTextNoDialog[0] = '\0';
  SjisAppendCut(s_errTextNoDialog, sizeof s_errTextNoDialog, 0, text);
  g_ErrMsg = s_errTextNoDialog;
}

// With a dialog object the text stays, since it lives in that object's buffer.
void EfForgetErrorString() {
  if (g_pEfOkMenu) return;
  s_errTextNoDialog[0] = '\0';
  g_ErrMsg = s_errTextNoDialog;
}

// Codes from 0 up, except 108, are lobby errors and are shifted by 3000: 5 is reported as 3005.
// Code 108 and negative codes keep their number and take the platform's way. sw chooses which idle
// runs while waiting for the platform's text.
void EfSetErrorStringMain(int code, int sw) {
  if (code != kPlatformWayError && code >= 0) {
    VmErrDispose(code + kLobbyErrorBase);
    return;
  }
  if (g_pNtSys && g_pNtSys->getOBLCON()) {
    // The platform owns the connection: the number line and a plain line under it.
    char text[kVmErrOblTextSize];
    // used carries the length so far from one append to the next, so each piece lands after the
    // last and the total stays within the buffer.
    int used = VmErrFormatPlatformLine(text, sizeof text, code);
    used = SjisAppendCut(text, sizeof text, used, "\n");
    SjisAppendCut(text, sizeof text, used, VmStrGet(kPlatformLinePage, kPlatformNoteIndex));
    EfStoreErrorString(text);
    return;
  }
  // The error disposition asks the platform for its text, which comes in a later frame.
  VmErrDispose(code);
  // Each pass runs one idle frame, because the text can arrive only while the program keeps
  // running; the frame limit stops an endless wait.
  for (int frame = 0; VmErrDisplayOblMsgBusyCheck(); ++frame) {
    if (frame >= kEfPlatformTextFrames) {
      // The platform never sent its text: the number line alone.
      QeHostNote("lobby: no platform text for error %d\n", code);
      // Calls the answer's handler directly with the code as its user pointer and null in place of
      // the text.
      FDtVmGetOblErrorMessageCallBack(reinterpret_cast<void*>(static_cast<std::intptr_t>(code)), nullptr);
      break;
    }
    if (sw == 0) {
      _EfSaMainIdle();
    } else {
      gcOblMessageProc();
      EfMainIdle();
    }
  }
}

void EfSetErrorString2(int code) { EfSetErrorStringMain(code, 1); }

// ---- The OK dialog -----------------------------------------------------------------------------

CEfOkMenu::~CEfOkMenu() {
  // g_ErrMsg may point into this object, so it is moved to the emptied fallback buffer before the
  // object goes.
  if (g_ErrMsg == m_errstring) {
    s_errTextNoDialog[0] = '\0';
    g_ErrMsg = s_errTextNoDialog;
  }
}

void CEfOkMenu::SetErrorString(const char* text) {
  // A dialog opened with a callback keeps its text: m_msg may point at this very buffer.
  // OnDestroyPrimitive clears m_call, after which new texts are taken again.
  if (m_call) return;
  m_errstring[0] = '\0';
  SjisAppendCut(m_errstring, sizeof m_errstring, 0, text);
  m_msg = m_errstring;
  g_ErrMsg = m_errstring;
}

// Opens the dialog on the text g_ErrMsg points at now and returns without waiting, so the error
// must be stored beforehand. call runs when OK is pressed.
void CEfOkMenu::Open(void (*call)(void*), void* user) {
  m_IsEnd = 0;
  m_msg = g_ErrMsg;
  m_call = call;
  m_user = user;
  g_DuMenuMng.CreateDrawMenu(kEfOkMenuId, 1, 0);
}

void CEfOkMenu::OnInitialUpdatePrimitive() {
  eflocal::openQuiet(m_pParentMCD);
  if (m_pParentMCD) m_pParentMCD->CenteringWindow();
}

void CEfOkMenu::OnDrawPrimitive() {
  if (!m_pParentMCD || !m_msg || !*m_msg) return;
  DURECT r = eflocal::clampedRect(m_pParentMCD);
  r.bottom -= kButtonRoom;
  SjisFontDrawInRectHSpace(m_msg, r, 0);
}

void CEfOkMenu::OnKeyDown(short onKey, short) {
  // Once answered, further OK presses are ignored, so the callback runs once for an opening.
  if (m_IsEnd == 1 || onKey != kEfKeyOk) return;
  // Held in a local so that the window closed after the callback is the one that took the key.
  CDuMenuCtrlData* window = m_pParentMCD;
  eflocal::waiting(window);
  m_IsEnd = 1;
  eflocal::click();
  if (m_call) {
    m_call(m_user);
    g_DuMenuMng.DestroyDrawMenu(window, 1);
  }
  // A window opened by EfOkMenuConst2 has nobody waiting to close it, so the key does.
  if (m_debug) g_DuMenuMng.DestroyDrawMenu(window, 1);
}

void CEfOkMenu::OnDestroyPrimitive() {
  m_call = nullptr;
  m_debug = 0;
}

// Must run before the caller sets m_msg, which it clears. While a callback is pending, m_IsEnd and
// m_msg are left as they are.
void EfOkMenuPrepare(char debug) {
  if (!g_pEfOkMenu) return;
  g_pEfOkMenu->m_debug = debug;
  if (!g_pEfOkMenu->m_call) {
    g_pEfOkMenu->m_IsEnd = 0;
    g_pEfOkMenu->m_msg = nullptr;
  }
}

namespace {
// The dialog's text as one log line, its lines joined by "|" (this build's note: the lobby's
// dialogs are what a user reads of its failures).
void noteDialog(const char* kind, const char* text) {
  char line[CEfOkMenu::kErrSize];
  std::snprintf(line, sizeof line, "%s", text ? text : "");
  for (char* p = line; *p; ++p)
    if (*p == '\n') *p = '|';
  QeHostNote("lobby: %s \"%s\"\n", kind, line);
}
}  // namespace

// Blocks until OK is pressed. m_msg keeps the pointer and not a copy, which the wait makes good
// enough for a text in the caller's own buffer. Without a dialog object nothing is shown, and the
// result is 0 either way.
int EfOkMenuConst(const char* text) {
  effdi();
  if (!g_pEfOkMenu) return 0;
  EfOkMenuPrepare(0);
  g_pEfOkMenu->m_msg = text;
  noteDialog("notice", text);
  EfOpenAndWait(kEfOkMenuId, &g_pEfOkMenu->m_IsEnd);
  return 0;
}

// Returns while the window is still open and keeps just the pointer, so text must live until the
// window is closed.
int EfOkMenuConst2(const char* text) {
  if (!g_pEfOkMenu) return 0;
  EfOkMenuPrepare(1);
  g_pEfOkMenu->m_msg = text;
  g_DuMenuMng.CreateDrawMenu(kEfOkMenuId, 1, 0);
  return 0;
}

// Gives 1 if the text fits the dialog's frame and -1 if it does not or the frame is not found. A
// text exactly as wide as the frame still fits.
int EfOkMenuConstCheck(const char* text) {
  CDuMenuData* md = g_DuMenuMng.GetResourceMenu(kEfOkMenuId);
  CDuMenuFrame* f = md ? md->GetFrame() : nullptr;
  if (!f) return -1;
  tagSize size;
  SjisFontTextSizeGetStrHSpace(text, &size, 0);
  return size.cx > f->w() || size.cy > f->h() ? -1 : 1;
}

int EfErrorConst(int code) {
  // The text is built before the dialog check, so it is stored even when no dialog can show it.
  EfSetErrorStringMain(code, 0);
  effdi();
  if (!g_pEfOkMenu) return 0;
  EfOkMenuPrepare(0);
  g_pEfOkMenu->m_msg = g_ErrMsg;
  char kind[32];
  // Logs the number under the same rule as EfSetErrorStringMain: 5 gives 3005, while 108 and -2
  // stay as they are.
  std::snprintf(kind, sizeof kind, "error %d", code == kPlatformWayError || code < 0 ? code : code + kLobbyErrorBase);
  noteDialog(kind, g_ErrMsg);
  EfOpenAndWait(kEfOkMenuId, &g_pEfOkMenu->m_IsEnd);
  return 0;
}

// ---- The warning, terms and version-up pages ------------------------------------------------

void CEfWarnMenu::OnInitialUpdatePrimitive() {
  eflocal::openQuiet(m_pParentMCD);
  eflocal::centreLayout(m_pParentMCD);
}

void CEfWarnMenu::OnDrawPrimitive() {
  struct TextSet {
    int page[2], index[2];
  };
  // Page and index pairs of the built-in texts; -1 means the set has no second text.
  static constexpr TextSet kSets[] = {{{8, -1}, {151, -1}}, {{8, -1}, {152, -1}},   {{23, 23}, {2, 3}},
                                      {{8, -1}, {153, -1}}, {{8, 8}, {154, 155}}, {{8, 8}, {156, 157}}};
  if (!m_pParentMCD) return;
  const DURECT r = eflocal::clampedRect(m_pParentMCD);
  // The two members together pick the set: m_msg 3 with m_filecheckmode 1 gives set 4, texts 154
  // and 155 of page 8. A sum outside the table leaves just m_string to draw.
  const int set = m_msg + m_filecheckmode;
  if (set >= 0 && set < static_cast<int>(sizeof kSets / sizeof kSets[0])) {
    const TextSet& s = kSets[set];
    const char* lines[3] = {};
    int n = 0;
    // A missing text becomes an empty line, since a null would end the list early and drop what
    // follows.
    for (int i = 0; i < 2; ++i)
      if (s.page[i] >= 0) lines[n++] = VmStrGet(s.page[i], s.index[i]) ? VmStrGet(s.page[i], s.index[i]) : "";
    EfPutMes(lines, r);
  }
  DURECT lower = r;
  // Lowering the top by 48 moves a centred line down by 24. With 200 free, two built-in lines
  // start at 84 and 100 and m_string at 116, right below them.
  lower.top += kWarnSecondTop;
  const char* own[] = {m_string, nullptr};
  EfPutMes(own, lower);
}

void CEfWarnMenu::OnKeyDown(short onKey, short) {
  if (onKey != kEfKeyOk) return;
  m_IsEnd = 1;
  eflocal::waiting(m_pParentMCD);
  eflocal::click();
}

void CEfLicenceMenu::OnInitialUpdatePrimitive() {
  eflocal::openQuiet(m_pParentMCD);
  eflocal::centreLayout(m_pParentMCD);
}

void CEfLicenceMenu::OnDrawPrimitive() {
  const char* text = VmStrGet(8, 158);
  if (!m_pParentMCD || !text) return;
  DURECT r = eflocal::clampedRect(m_pParentMCD);
  r.bottom -= kButtonRoom;
  SjisFontDrawInRectHSpace(text, r, 0);
}

namespace {
// The key hook of the two-button pages: the cursor's keys sound, OK answers the button.
void twoButtonKey(CDuMenuCtrlData* w, short onKey, short buttonNo, int& select, int& isEnd) {
  if (onKey == kEfKeyRight || onKey == kEfKeyLeft || onKey == kEfKeyPlaced) {
    eflocal::cursor();
  } else if (onKey == kEfKeyOk) {
    isEnd = 1;
    eflocal::waiting(w);
    select = buttonNo - 1;
    eflocal::click();
  }
}
}  // namespace

void CEfLicenceMenu::OnKeyDown(short onKey, short buttonNo) {
  twoButtonKey(m_pParentMCD, onKey, buttonNo, m_select, m_IsEnd);
}

void CEfLicenceMenu::OnUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->SetCursolNoSelect(1);
}

void CEfVerUpMenu::OnInitialUpdatePrimitive() { eflocal::openQuiet(m_pParentMCD); }

void CEfVerUpMenu::OnUpdatePrimitive() {
  // m_select counts from 0 and the cursor from 1, so a preset of 0 stands on button 1.
  if (m_pParentMCD) m_pParentMCD->SetCursolNoSelect(static_cast<short>(m_select + 1));
}

void CEfVerUpMenu::OnDrawPrimitive() {
  if (!m_pParentMCD || m_msg != 0) return;
  // Four texts and the null that ends the list.
  const char* lines[5] = {};
  for (int i = 0; i < 4; ++i) lines[i] = VmStrGet(8, 185 + i) ? VmStrGet(8, 185 + i) : "";
  EfPutMes(lines, eflocal::clampedRect(m_pParentMCD));
}

void CEfVerUpMenu::OnKeyDown(short onKey, short buttonNo) {
  twoButtonKey(m_pParentMCD, onKey, buttonNo, m_select, m_IsEnd);
}

// ---- The delete confirmation -------------------------------------------------------------------

void CEfConfirm::OnInitialUpdatePrimitive() {
  eflocal::openQuiet(m_pParentMCD);
  if (m_pParentMCD) m_pParentMCD->SetButtonStatus(DU_MENUCTRL_DUMMY, 3);
}

void CEfConfirm::OnUpdatePrimitive() {
  // Here m_select is used as a button number without adding one, unlike in the version-up and
  // yes/no dialogs.
  if (m_pParentMCD) m_pParentMCD->SetCursolNoSelect(static_cast<short>(m_select));
}

void CEfConfirm::OnDrawPrimitive() {
  if (!m_pParentMCD) return;
  const char* lines[] = {VmStrGet(8, 184) ? VmStrGet(8, 184) : "", nullptr};
  EfPutMes(lines, eflocal::clampedRect(m_pParentMCD));
}

void CEfConfirm::OnKeyDown(short onKey, short buttonNo) {
  twoButtonKey(m_pParentMCD, onKey, buttonNo, m_select, m_IsEnd);
}

// Asks and waits, giving 0 for the first button and 1 for the second. A missing dialog object also
// answers 1.
int EfConfirmConst() {
  CEfConfirm* c = g_pEfConfirm;
  if (!c) return 1;
  c->m_IsEnd = 0;
  c->m_msg = 0;
  c->m_string[0] = '\0';
  // Before the answer this is the cursor's button, the second; OK then overwrites it with 0 or 1.
  c->m_select = 2;
  EfOpenAndWait(kEfConfirmId, &c->m_IsEnd);
  return c->m_select;
}

// ---- The yes/no dialog -------------------------------------------------------------------------

namespace {

// count tells how many of the four entries are used; a count of 0 makes OnDrawPrimitive draw
// nothing in mode 0.
struct Message {
  int count;
  struct {
    int page, index;
  } line[4];
};
// The lines of the plain questions by m_msg (messages 4, 5 and 10 format their first line).
constexpr Message kMessages[15] = {
    {1, {{8, 162}}},
    {1, {{8, 163}}},
    {4, {{8, 164}, {8, 165}, {8, 166}, {8, 167}}},
    {4, {{8, 168}, {8, 169}, {8, 170}, {8, 171}}},
    {2, {{10, 41}, {8, 172}}},
    {2, {{8, 173}, {8, 174}}},
    {3, {{8, 175}, {8, 176}, {8, 177}}},
    {2, {{8, 178}, {8, 179}}},
    {2, {{8, 180}, {8, 181}}},
    {2, {{8, 182}, {8, 183}}},
    {1, {{23, 6}}},
    {0, {}},
    {0, {}},
    {2, {{8, 203}, {8, 204}}},
    {2, {{8, 205}, {8, 206}}},
};

// Gives an empty string for a missing text, so that the line list is not ended by a null in its
// middle.
const char* textOf(int page, int index) {
  const char* t = VmStrGet(page, index);
  return t ? t : "";
}

}  // namespace

void CEfYesNoMenu::OnInitialUpdatePrimitive() {
  eflocal::openQuiet(m_pParentMCD);
  if (!m_pParentMCD) return;
  m_pParentMCD->SetButtonStatus(DU_MENUCTRL_DUMMY, 3);
  if (m_mode == 1) m_pParentMCD->DisableDrawButton(3, 0);
}

void CEfYesNoMenu::OnUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->SetCursolNoSelect(static_cast<short>(m_select + 1));
}

void CEfYesNoMenu::OnDrawCalc(char) {
  // Reads the file only when the cursor stands on another slot than the one loaded last; otherwise
  // each draw would read it again.
  if (m_mode != 1 || m_cursorix == m_loadidx) return;
  char name[32];
  std::snprintf(name, sizeof name, "TZVM%d.DAT", m_cursorix);
  char comment[256] = {};
  // A failed read that left no comment gets a stand-by one, which the parser below splits into the
  // name "NO DATA!" and 0 seconds.
  if (!g_vmFileManager || g_vmFileManager->readSaveDataFileNow(name, comment, nullptr, 0) < 0) {
    if (!comment[0]) std::snprintf(comment, sizeof comment, "NO DATA!-0");
  }
  comment[sizeof comment - 1] = '\0';
  int seconds = 0;
  m_loadtime[0] = '\0';
  if (EfParseSaveComment(comment, m_loadname, &seconds))
    std::snprintf(m_loadtime, sizeof m_loadtime, "%s", RoGetTimeString(seconds, app.lang_kind == LANGUAGE_JAPANESE));
  // Set after a failed read too, so an empty slot is not tried again until the cursor moves.
  m_loadidx = m_cursorix;
}

// Splits a save comment at its first dash: "Taro-3600" gives the name "Taro" and 3600 seconds.
// Without a dash the whole text is the name and the result is false. With a dash the result is
// true even if the number is unusable, and seconds then stays 0.
bool EfParseSaveComment(const char* comment, char (&name)[16], int* seconds) {
  constexpr std::size_t kCommentBytes = 255;
  if (seconds) *seconds = 0;
  name[0] = '\0';
  if (!comment) return false;
  const std::size_t n = strnlen(comment, kCommentBytes);
  std::size_t dash = 0;
  while (dash < n && comment[dash] != '-') ++dash;
  // The name is cut to 15 bytes, leaving room for its end.
  const std::size_t keep = dash < sizeof name - 1 ? dash : sizeof name - 1;
  std::memcpy(name, comment, keep);
  name[keep] = '\0';
  if (dash >= n) return false;
  // The seconds: an optional sign and decimal digits to the end, within an int.
  std::size_t i = dash + 1;
  // The first dash separates and a second one is the sign: "X--5" gives -5.
  const bool negative = i < n && comment[i] == '-';
  if (negative) ++i;
  if (i >= n) return true;
  long long v = 0;
  for (; i < n; ++i) {
    if (comment[i] < '0' || comment[i] > '9') return true;
    v = v * 10 + (comment[i] - '0');
    // Stops before long digit runs can overflow v. One more than INT_MAX is let through, because
    // with a minus sign 2147483648 is still a valid int.
    if (v > static_cast<long long>(INT_MAX) + 1) return true;
  }
  if (negative) v = -v;
  // Turns away 2147483648 without a sign, which the loop let pass.
  if (v < INT_MIN || v > INT_MAX) return true;
  if (seconds) *seconds = static_cast<int>(v);
  return true;
}

// Mode 0 draws a plain question, mode 1 the save slot page and mode 2 the world list.
void CEfYesNoMenu::OnDrawPrimitive() {
  if (!m_pParentMCD) return;
  const DURECT r = eflocal::clampedRect(m_pParentMCD);
  char first[kLineBytes];
  if (m_mode == 0) {
    if (m_msg == 10) {
      VmStrSnprintfStr(first, sizeof first, 23, 6, 1, m_string);
      DURECT t = r;
      // This message bypasses EfPutMes, which would have left the button room itself.
      t.bottom -= kButtonRoom;
      if (app.lang_kind == LANGUAGE_ENGLISH) {
        t.left += kEnglishShift;
        t.right += kEnglishShift;
      }
      SjisFontDrawInRectHSpace(first, t, 0);
      return;
    }
    if (m_msg < 0 || m_msg >= 15 || kMessages[m_msg].count == 0) return;
    const Message& m = kMessages[m_msg];
    // One slot more than a message's four lines, so a null is left to end the list.
    const char* lines[5] = {};
    for (int i = 0; i < m.count; ++i) lines[i] = textOf(m.line[i].page, m.line[i].index);
    // These two carry m_string inside their first line, so the raw text set above is replaced by
    // the formatted one.
    if (m_msg == 4 || m_msg == 5) {
      first[0] = '\0';
      VmStrSnprintfStr(first, sizeof first, m.line[0].page, m.line[0].index, 1, m_string);
      lines[0] = first;
    }
    EfPutMes(lines, r);
  } else if (m_mode == 1) {
    const bool restore = m_msg == 12;
    // Slots are shown as letters: m_cursorix 0 is "A", 2 is "C".
    const char letter[2] = {static_cast<char>('A' + m_cursorix), '\0'};
    char second[kLineBytes], fourth[kLineBytes];
    first[0] = second[0] = fourth[0] = '\0';
    VmStrSnprintfStr(first, sizeof first, 8, restore ? 197 : 195, 1, m_string);
    VmStrSnprintfStr(second, sizeof second, 8, restore ? 198 : 196, 1, letter);
    VmStrSnprintfStr(fourth, sizeof fourth, 8, 199, 3, letter, m_loadname, m_loadtime);
    // The empty third entry keeps a blank row before the slot's name and time.
    const char* lines[] = {first, second, "", fourth, nullptr};
    EfPutMes(lines, r);
  } else if (m_mode == 2) {
    int y = r.top + 1;
    for (int row = 0; row < kRows; ++row, y += kWorldRowStep) {
      // m_pageix is the entry in the top row: with 3 there, row 2 shows entry 5.
      const int entry = m_pageix + row;
      if (entry >= m_totalworldcnt) break;
      char text[40];
      std::snprintf(text, sizeof text, "%d:%s", m_worldlist[entry].no, m_worldlist[entry].name);
      RoDrawString(kWorldX, static_cast<short>(y), text, row == m_cursorix ? kWorldCursorColour : kEfNeutral);
    }
  }
}

void CEfYesNoMenu::OnKeyDown(short onKey, short buttonNo) {
  if (m_IsEnd == 1) return;
  switch (onKey) {
    case kEfKeyDown:
      if (m_mode == 1) {
        if (m_cursorix < kSlots - 1) {
          ++m_cursorix;
          eflocal::cursor();
        }
      } else if (m_mode == 2) {
        // The page start plus the row is the chosen entry, and the last one stops the move. An
        // empty list stops here too, as 0 >= -1.
        if (m_pageix + m_cursorix >= m_totalworldcnt - 1) break;
        // On the bottom row the list scrolls and the cursor stays; above it the cursor moves. The
        // up key mirrors this at the top row.
        if (m_cursorix == kRows - 1) {
          ++m_pageix;
        } else {
          ++m_cursorix;
        }
      }
      break;
    case kEfKeyUp:
      if (m_mode == 1) {
        if (m_cursorix > 0) {
          --m_cursorix;
          eflocal::cursor();
        }
      } else if (m_mode == 2) {
        if (m_cursorix == 0) {
          if (m_pageix > 0) --m_pageix;
        } else {
          --m_cursorix;
        }
      }
      break;
    case kEfKeyRight:
    case kEfKeyLeft:
    case kEfKeyPlaced:
      eflocal::cursor();
      break;
    case kEfKeyOk:
      m_IsEnd = 1;
      eflocal::waiting(m_pParentMCD);
      // An empty world list has no entry to answer with: it answers the second button.
      m_select = m_mode == 2 && m_totalworldcnt == 0 ? 1 : buttonNo - 1;
      eflocal::click();
      break;
    default:
      break;
  }
}

// Prepares the world list page but does not open it. Worlds without a name, named "unknown" or
// equal to exclude (which may be null) are left out.
void CEfYesNoMenu::init2(char* exclude) {
  m_IsEnd = 0;
  m_msg = 0;
  m_string[0] = '\0';
  m_select = 0;
  m_mode = 2;
  m_totalworldcnt = 0;
  m_pageix = 0;
  m_cursorix = 0;
  // Ends at world 199 or when the list is full; without g_pNtSys the list stays empty.
  for (int no = 1; no <= kMaxWorldNo && m_totalworldcnt < kWorlds; ++no) {
    const char* name = g_pNtSys ? g_pNtSys->getWorldNameByNo(no) : nullptr;
    if (!name || std::strcmp(name, "unknown") == 0) continue;
    if (exclude && std::strcmp(name, exclude) == 0) continue;
    EfWorldEntry& e = m_worldlist[m_totalworldcnt++];
    // Because worlds are skipped, an entry's place in the list is not its number, so the number is
    // kept with it.
    e.no = no;
    std::snprintf(e.name, sizeof e.name, "%.15s", name);
  }
}

// Asks question msg and waits: 0 is the first button, 1 the second. A missing dialog also answers
// 1. string goes into the messages that take one, cut to 15 bytes, and null counts as empty.
int EfYesNoMenuConst2(int msg, int errcode, char* string) {
  CEfYesNoMenu* d = g_pEfYesNoMenu;
  if (!d) return 1;
  d->m_IsEnd = 0;
  d->m_msg = 0;
  d->m_string[0] = '\0';
  d->m_mode = 0;
  d->m_select = 1;
  d->m_msg = msg;
  d->m_errcode = errcode;
  // Puts the cursor on the second button at the start, since OnUpdatePrimitive adds one.
  d->m_select = 1;
  std::snprintf(d->m_string, sizeof d->m_string, "%.15s", string ? string : "");
  EfOpenAndWait(kEfYesNoMenuId, &d->m_IsEnd);
  return d->m_select;
}

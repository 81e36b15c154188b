/*
 * Runs the handle-name screens that stand between choosing a character and logging in. HnMenuProc
 * drives them from the lobby task: it sends a character without a handle to selection(), and one
 * with a handle to confirmation(), which can pass on to change(). The window objects outlive their
 * windows: key handlers only record the answer and set m_IsEnd, and the flows wait on that flag,
 * read the answer and reset the fields before the next use. The header holds the table of 64
 * slots; EfHnReload refreshes it, and EfHnFillRows must follow to copy three slots into the row
 * windows.
 */
#include "main/windows/lobby/hn_menu.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "main/core/app.h"
#include "main/core/diag.h"
#include "main/net/game_cli/gc_login.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/platform/online/online.h"
#include "main/platform/sys/kv_platform_data.h"
#include "main/render/menu_shape.h"
#include "main/text/kvcode.h"
#include "main/text/strings.h"
#include "main/text/vm_text_field.h"
#include "main/ui/du_draw_ctrl.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_window.h"
#include "main/ui/ro_common.h"
#include "main/windows/lobby/dialogs.h"
#include "main/windows/lobby/lobby.h"
#include "main/windows/lobby/lobby_local.h"
#include "main/windows/lobby/net_phase.h"
#include "main/windows/lobby/patch.h"
#include "main/windows/lobby/select_menu.h"

// HnMenuProc refuses to start while the header, warning, cancel, yes/no or name object is null, so
// the flows use those without checks. The row arrays may hold nulls and are tested where they are
// used.
CEfHnHead* g_pEfHnHead = nullptr;
CEfHnListNew* g_pEfHnListNew[3] = {};
CEfHnList* g_pEfHnList[3] = {};
CEfHnWarning* g_pEfHnWarning = nullptr;
CEfHnCancel* g_pEfHnCancel = nullptr;
CEfHnYesNo* g_pEfHnYesNo = nullptr;
CEfHnName* g_pEfHnName = nullptr;

namespace {

constexpr char kCursorShapes[] = "anc     anc_s   ";
constexpr char kLobbyShapes[] = "menu    lobbyps2";
// kTopMax is the highest slot the top row may show: at 61 the three rows show slots 61, 62 and 63.
constexpr int kRows = 3, kTopMax = kEfHnSlots - kRows;  // 61
constexpr int kHelp = 27, kHelpLineMode = 2;
constexpr int kErrNoCharacter = 120, kErrBinding = 114, kErrLost = 331;
constexpr int kFieldLength = 15, kFieldWidth = 330, kCandidateX = 15, kCandidateY = 276;
constexpr short kScrollUp = 22, kScrollDown = 23, kPageUp = 24, kPageDown = 25, kThumb = 27;
constexpr int kIconFirst = 85, kIconMax = 8;

void help(int n) {
  if (!g_pEfPatchSub4) return;
  g_pEfPatchSub4->m_mode = kHelpLineMode;
  g_pEfPatchSub4->m_helpno = n;
}

// Each of the six cursor shapes stays for four ticks of timer: 0 to 3 give shape 0, 20 to 23 shape
// 5, and 24 starts again. Nothing is drawn while the shape file is not found.
void drawCursor(int x, int y, u32 timer) {
  QeMenuShapeFile* file = QeShapeFile(FindMenuShapeFile(kCursorShapes));
  if (!file) return;
  if (QeMenuShape* s = (*file)[(timer / 4) % 6]) s->Draw(x, y, kEfNeutral, 0, 0);
}

// Splits text at newlines and draws the pieces 16 pixels apart. A piece over 1023 bytes is cut to
// fit line, and a newline at the end yields one more, empty piece.
void textDraw(const char* text, int x, int y) {
  char line[1024];
  int n = 0;
  for (const char* p = text;; ++p) {
    const char* end = std::strchr(p, '\n');
    const std::size_t len = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
    const std::size_t k = len < sizeof line - 1 ? len : sizeof line - 1;
    std::memcpy(line, p, k);
    line[k] = 0;
    mojishadow(x, y + 16 * n++, line, kEfNeutral);
    if (!end) break;
    // The loop's ++p then steps over the newline itself.
    p = end;
  }
}

CDuMenuCtrlData* ctrl(CDuMenuPrimitive* w) { return w ? w->m_pParentMCD : nullptr; }
// The flows ask this after create() and, where the window did not open, settle on an answer
// themselves instead of waiting for a key that cannot come.
bool open(const char* id) { return g_DuMenuMng.IsDrawWindow(id) != 0; }
void close(const char* id) { g_DuMenuMng.DestroyDrawMenu(id); }
void create(const char* id) { g_DuMenuMng.CreateDrawMenu(id, 1, 0); }

// The row windows hold copies of their slots, so any move of m_cursorybase has to be followed by a
// refill before it shows.
void headChanged() {
  EfHnFillRows();
  eflocal::cursor();
}

}  // namespace

// Names of up to 7 bytes stay whole; longer ones become 9 bytes. "ABCDEFGHIJ" gives "ABCDEFG.." in
// Japanese and "ABCDEF..." in the other languages. The count is in bytes, not characters.
void EfHnCutName(const char* name, char (&out)[16]) {
  const std::size_t n = std::strlen(name);
  if (n < 8) {
    std::snprintf(out, sizeof out, "%s", name);
  } else if (app.lang_kind == LANGUAGE_JAPANESE) {
    std::snprintf(out, sizeof out, "%.7s..", name);
  } else {
    std::snprintf(out, sizeof out, "%.6s...", name);
  }
}

// ---- Header ------------------------------------------------------------------------------------

void CEfHnHead::OnInitialUpdatePrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  eflocal::openQuiet(w);
  if (!w) return;
  // OnDrawPrimitive draws the frame and the cursor itself, so the framework's drawing of the
  // window and of buttons 1 to 4 is turned off.
  for (short n = 1; n <= 4; ++n) w->DisableDrawButton(n, 0);
  w->m_EnableWindowDraw = 0;
  m_pbar.Create(eflocal::screenWidth() - 16, 64, 170, kRows, kEfHnSlots);
}

void CEfHnHead::OnDrawPrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  DURECT r;
  w->GetWindowLocate(r);
  ObWindow frame;
  if (app.lang_kind == LANGUAGE_JAPANESE) {
    frame.Create(static_cast<unsigned>(r.right - r.left), static_cast<unsigned>(r.bottom - r.top));
    frame.Draw(r.left, r.top, 1.0f, 1.0f, kEfNeutral, 0, 0);
  } else {
    frame.Create(static_cast<unsigned>(r.right - r.left), 32);
    frame.Draw(r.left, r.top - 8, 1.0f, 1.0f, kEfNeutral, 0, 0);
  }
  bool rows = false;
  for (int i = 0; i < kRows; ++i) rows = rows || open(kEfHnExistId[i]) || open(kEfHnBlankId[i]);
  if (rows) {
    // The bar follows the list on each draw; the kThumb key goes the other way and makes m_idx the
    // new top row.
    if (m_cursorybase >= 0 && m_cursorybase < kEfHnSlots) m_pbar.m_idx = m_cursorybase;
    m_pbar.Draw();
  }
  char a[256], b[256];
  VmStrSnprintf(a, sizeof a, 10, 42, static_cast<int>(m_registered + m_notregistered), static_cast<int>(m_registered),
                static_cast<int>(m_notregistered));
  VmStrSnprintf(b, sizeof b, 8, 200, static_cast<int>(m_hn));
  if (app.lang_kind == LANGUAGE_ENGLISH) {
    RoDrawString(static_cast<short>(r.left + 4), static_cast<short>(r.top - 4), a, kEfNeutral);
    RoDrawString(static_cast<short>(r.left + 4), static_cast<short>(r.top + 8), b, kEfNeutral);
  } else {
    mojishadow(r.left + 85, r.top + 6, a, kEfNeutral);
    mojishadow(r.left + 1, r.top + 4, b, kEfNeutral);
  }
  // The cursor shows only while the header takes input: any ending sets m_stop, and m_cursory 3
  // means the cancel row, which has its own window. It is placed on the visible window of the
  // row's pair, the filled or the blank one.
  if (m_stop == 0 && m_cursory >= 0 && m_cursory < kRows) {
    CDuMenuPrimitive* row = g_pEfHnList[m_cursory] && g_pEfHnList[m_cursory]->m_visible
                                ? static_cast<CDuMenuPrimitive*>(g_pEfHnList[m_cursory])
                                : g_pEfHnListNew[m_cursory];
    if (CDuMenuCtrlData* rw = ctrl(row)) {
      DURECT rr;
      rw->GetWindowLocate(rr);
      drawCursor(rr.left + 6, rr.top, m_timer);
    }
    ++m_timer;
  }
}

// Ends the header's wait by setting m_IsEnd, with m_stop telling how: 1 for OK or a move to the
// cancel row (m_tocansel then also 1), 2 for cancel. The slot chosen is m_cursorybase + m_cursory,
// so top row 10 with the cursor on row 2 means slot 12.
void CEfHnHead::OnKeyDown(short onKey, short buttonNo) {
  if (m_stop != 0 || m_IsEnd == 1) return;
  // Scrolls to a clamped top row: from 1 a page up asks for -2 and gets 0, from 60 a page down
  // asks for 63 and gets 61. When the clamped value is the present one, there is neither refill
  // nor sound.
  auto toBase = [&](int base) {
    if (base < 0) base = 0;
    if (base > kTopMax) base = kTopMax;
    if (base == m_cursorybase) return;
    m_cursorybase = base;
    headChanged();
  };
  auto toCancelRow = [&] {
    m_cursory = 3;
    m_IsEnd = m_stop = m_tocansel = 1;
  };
  switch (onKey) {
    case kEfKeyUp:
      if (m_cursory > 0) {
        --m_cursory;
        headChanged();
      } else if (m_cursorybase > 0) {
        --m_cursorybase;
        headChanged();
      }
      return;
    case kEfKeyDown:
      // The cursor runs down the three rows first, then the list scrolls under it. Only at the
      // very end of the list, and only in mode 1, does another press leave for the cancel row.
      if (m_cursory < 2) {
        ++m_cursory;
        headChanged();
      } else if (m_cursorybase < kTopMax) {
        ++m_cursorybase;
        headChanged();
      } else if (m_mode == 1) {
        toCancelRow();
        headChanged();
      }
      return;
    case kScrollUp:
      toBase(m_cursorybase - 1);
      return;
    case kScrollDown:
      toBase(m_cursorybase + 1);
      return;
    case kEfKeyLeft:
    case kPageUp:
      toBase(m_cursorybase - 3);
      return;
    case kEfKeyRight:
    case kPageDown:
      toBase(m_cursorybase + 3);
      return;
    case kThumb:
      toBase(m_pbar.m_idx);
      return;
    case kEfKeyPlaced: {
      // Buttons 1 to 3 are the rows and button 4 the cancel row, which is entered only in mode 1.
      const int row = buttonNo - 1;
      if (row == m_cursory || row < 0 || row > 3) return;
      if (row == 3) {
        if (m_mode == 1) {
          toCancelRow();
          if (m_pParentMCD) m_pParentMCD->SetCursolNoSelect(3);
          EfHnFillRows();
        }
        eflocal::cursor();
        return;
      }
      m_cursory = row;
      headChanged();
      return;
    }
    // An empty slot is accepted too; the waiting flow looks at bValid and opens the naming dialog
    // for it.
    case kEfKeyOk:
      m_IsEnd = 1;
      m_stop = 1;
      eflocal::waiting(m_pParentMCD);
      eflocal::click();
      return;
    case kEfKeyCancel:
      m_IsEnd = 1;
      m_stop = 2;
      eflocal::waiting(m_pParentMCD);
      eflocal::cancel();
      return;
    default:
      return;
  }
}

// ---- Rows, warning -----------------------------------------------------------------------------

void CEfHnList::OnInitialUpdatePrimitive() { eflocal::openQuiet(m_pParentMCD); }

void CEfHnList::OnDrawPrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  // The filled and the blank window of a row are open at the same time in the same flow;
  // m_visible, set by EfHnFillRows, decides on each draw which of the two appears.
  w->m_EnableWindowDraw = m_visible == 1;
  w->m_EnableFrameAnim = m_visible == 1;
  if (m_visible != 1) return;
  DURECT r;
  w->GetWindowLocate(r);
  if (QeMenuShapeFile* file = QeShapeFile(FindMenuShapeFile(kLobbyShapes))) {
    for (int i = 0; i < 8; ++i) {
      const int v = m_form.contents[i];
      if (v == 0) continue;
      // Class values above 8 share the last icon: 3 gives shape 88, while 8 and 12 both give 93. A
      // value of 0 leaves its column empty, so the other icons keep their places.
      QeMenuShape* s = (*file)[static_cast<u32>((v < kIconMax ? v : kIconMax) + kIconFirst)];
      if (s) s->ExtraDraw(r.left + 43 + 34 * i, r.top + 35, 1.0f, 1.0f, kEfNeutral, 0, 0, 1);
    }
  }
  char id[32] = {};
  kvOrbilaneGetFriendId2Ascii(id, m_form.Id);
  mojishadow(r.left + 84, r.top + 5, id, kEfNeutral);
  char no[16];
  std::snprintf(no, sizeof no, "%d/64", m_no + 1);
  mojishadow(r.left + 274, r.top + 5, no, kEfNeutral);
  // One byte more than the name field, so the text is terminated even if all 16 bytes were in use.
  char name[17];
  std::memcpy(name, m_form.Name, 16);
  name[16] = 0;
  mojishadow(r.left + 84, r.top + 19, name, kEfNeutral);
}

void CEfHnListNew::OnInitialUpdatePrimitive() { eflocal::openQuiet(m_pParentMCD); }

void CEfHnListNew::OnDrawPrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  w->m_EnableWindowDraw = m_visible == 1;
  w->m_EnableFrameAnim = m_visible == 1;
  if (m_visible != 1) return;
  DURECT r;
  w->GetWindowLocate(r);
  SjisFontDrawInRectHSpace(VmStrGet(8, 62), r, 0);
}

void CEfHnWarning::OnInitialUpdatePrimitive() { eflocal::openQuiet(m_pParentMCD); }

void CEfHnWarning::OnDrawPrimitive() {
  if (!m_pParentMCD || m_msg != 0) return;
  DURECT r;
  m_pParentMCD->GetWindowLocate(r);
  char cut[16];
  EfHnCutName(m_name, cut);
  // The seven lines are strings 63 to 69 of group 8; only the second, 64, takes the character's
  // name.
  for (int n = 0; n < 7; ++n) {
    char text[512];
    if (n == 1) VmStrSnprintfStr(text, sizeof text, 8, 64, 1, static_cast<const char*>(cut));
    else std::snprintf(text, sizeof text, "%s", VmStrGet(8, 63 + n));
    mojishadow(r.left + 48, r.top + 4 + 16 * n, text, kEfNeutral);
  }
}

// ---- Yes/no, cancel row ------------------------------------------------------------------------

void CEfHnYesNo::OnInitialUpdatePrimitive() {
  eflocal::openQuiet(m_pParentMCD);
  // A cancelled question leaves m_select at -1, which matches no button.
  if (m_select < 0) m_select = 0;
  m_oldselect = m_select;
}

void CEfHnYesNo::OnUpdatePrimitive() {
  // m_select counts from 0 and the framework's buttons from 1; setting the cursor on each update
  // keeps the two in step.
  if (m_pParentMCD) m_pParentMCD->SetCursolNoSelect(static_cast<short>(m_select + 1));
}

// Builds the question for m_msg: 0 is asked by confirmation(), 1 by naming() for a new name, 2 and
// 3 by attach(), where 3 names both the old handle (m_hname2) and the new one (m_hname). Each name
// is shortened first; any other m_msg gives an empty text.
void CEfHnYesNo::Text(char (&out)[1024]) const {
  char a[16], b[16], c[16];
  EfHnCutName(m_name, a);
  EfHnCutName(m_hname, b);
  EfHnCutName(m_hname2, c);
  const char* pa = a;
  const char* pb = b;
  const char* pc = c;
  out[0] = 0;
  switch (m_msg) {
    case 0:
      VmStrSnprintfStr(out, sizeof out, 8, 70, 2, pa, pb);
      break;
    case 1:
      VmStrSnprintfStr(out, sizeof out, 8, 74, 1, pb);
      break;
    case 2:
      VmStrSnprintfStr(out, sizeof out, 8, 77, 2, pb, pa);
      break;
    case 3:
      VmStrSnprintfStr(out, sizeof out, 8, 80, 3, pa, pc, pb);
      break;
    default:
      break;
  }
}

void CEfHnYesNo::OnDrawPrimitive() {
  if (!m_pParentMCD) return;
  DURECT r;
  m_pParentMCD->GetWindowLocate(r);
  char text[1024];
  Text(text);
  textDraw(text, r.left + 48, r.top + 4);
}

void CEfHnYesNo::OnKeyDown(short onKey, short buttonNo) {
  if (m_IsEnd == 1) return;
  switch (onKey) {
    case kEfKeyRight:
    case kEfKeyLeft:
    case kEfKeyPlaced:
      if (buttonNo - 1 != m_select) eflocal::cursor();
      m_select = buttonNo - 1;
      return;
    case kEfKeyOk:
      m_IsEnd = 1;
      eflocal::waiting(m_pParentMCD);
      m_select = buttonNo - 1;
      eflocal::click();
      return;
    case kEfKeyCancel:
      // Only question 0 can be cancelled. naming() and attach() treat every answer but 1 as
      // consent, so a -1 from here would count as yes for them.
      if (m_msg != 0) return;
      m_IsEnd = 1;
      eflocal::waiting(m_pParentMCD);
      m_select = -1;
      eflocal::cancel();
      return;
    default:
      return;
  }
}

void CEfHnCancel::OnInitialUpdatePrimitive() { eflocal::openQuiet(m_pParentMCD); }

// Up or cancel answers 0, back to the list, and OK answers 1, leave the screens. Any other key
// returns early, before the dialog is ended.
void CEfHnCancel::OnKeyDown(short onKey, short) {
  if (m_IsEnd == 1) return;
  if (onKey == kEfKeyUp || onKey == kEfKeyCancel) {
    m_select = 0;
    eflocal::cursor();
  } else if (onKey == kEfKeyOk) {
    m_select = 1;
    eflocal::click();
  } else {
    return;
  }
  m_IsEnd = 1;
  eflocal::waiting(m_pParentMCD);
}

// While the cancel row is active, pointing at one of the header's three rows acts like Up, but
// also puts the cursor on that row. change() then rebuilds the list, and resetHead keeps the row
// because it is below 3.
void CEfHnCancel::OnDrawCalc(char isActive) {
  if (!isActive || m_IsEnd == 1 || !g_DuMenuMng.HaveActiveWindow() || g_DuMenuMng.IsNoWindow()) return;
  CDuMenuCtrlData* head = ctrl(g_pEfHnHead);
  if (!head) return;
  tagPOINT p;
  g_DuMenuMng.GetMousePoint(p);
  for (short n = 1; n <= kRows; ++n) {
    DURECT r;
    head->GetButtonLocate(r, n);
    if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) continue;
    head->SetCursolNoSelect(n);
    g_pEfHnHead->m_cursory = n - 1;
    m_select = 0;
    m_IsEnd = 1;
    eflocal::waiting(m_pParentMCD);
    eflocal::cursor();
    return;
  }
}

// ---- Naming ------------------------------------------------------------------------------------

namespace {
// Returns null when memory runs out, so users of m_nameContext test it first. The dialog is passed
// along as the callback's window argument.
VmTextInputContext* field(VM_CONTEXTTYPE type, const char* text, CEfHnName* w) {
  return new (std::nothrow)
      VmTextInputContext(type, kFieldLength, w, CEfHnName::clbk, text, kFieldWidth, kCandidateX, kCandidateY);
}
void entryOff() {
  if (g_vmTextInputManager) g_vmTextInputManager->textInputManagerOff();
}
}  // namespace

CEfHnName::CEfHnName() { m_nameContext = field(VM_CONTEXT_EISUU, "", this); }

CEfHnName::~CEfHnName() { delete m_nameContext; }

void CEfHnName::OnInitialUpdatePrimitive() {
  eflocal::openQuiet(m_pParentMCD);
  delete m_nameContext;
  // The context is rebuilt at each opening so that entry starts from the m_name that naming() put
  // in beforehand.
  m_nameContext = field(VM_CONTEXT_BYTE, m_name, this);
  if (g_vmTextInputManager) {
    g_vmTextInputManager->textInputManagerOff();
    if (m_nameContext) g_vmTextInputManager->textInputManagerOn(m_nameContext);
  }
  m_oldselect = m_select;
}

void CEfHnName::OnUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->SetCursolNoSelect(static_cast<short>(m_select + 1));
}

void CEfHnName::OnDrawPrimitive() {
  if (!m_pParentMCD) return;
  // Copies the typed text into m_name on each draw; this is how naming() comes to find the entered
  // name there. A null string leaves the last copy in place.
  if (m_nameContext)
    if (const char* t = m_nameContext->getString(0)) std::snprintf(m_name, sizeof m_name, "%s", t);
  DURECT r;
  m_pParentMCD->GetButtonLocate(r, 1);
  mojishadow(r.left + 4, r.top, m_name, kEfNeutral);
  DURECT c;
  m_pParentMCD->GetButtonLocate(c, m_select + 1);
  drawCursor(c.left, c.top, static_cast<u32>(m_timer));
  ++m_timer;
}

void CEfHnName::OnKeyDown(short onKey, short buttonNo) {
  if (m_IsEnd == 1) return;
  // Button 1 is the text field and the others are plain buttons, so text entry is on only while
  // the cursor is on the field.
  if (buttonNo >= 2) entryOff();
  else if (buttonNo == 1 && g_vmTextInputManager && m_nameContext) g_vmTextInputManager->textInputManagerOn(m_nameContext);
  switch (onKey) {
    case kEfKeyOk:
      m_select = buttonNo - 1;
      // OK on the field itself does not end the dialog; only button 2 (m_select 1, use the name)
      // and button 3 (m_select 2, give up) do.
      if (m_select > 0) {
        eflocal::waiting(m_pParentMCD);
        m_IsEnd = 1;
        eflocal::click();
        entryOff();
      }
      return;
    case kEfKeyDown:
    case kEfKeyUp:
    case kEfKeyRight:
    case kEfKeyLeft:
    case kEfKeyPlaced:
      if (buttonNo - 1 != m_select) eflocal::cursor();
      m_select = buttonNo - 1;
      return;
    default:
      return;
  }
}

// Turns the end of text entry into a button press: a decided text acts as OK on button 2, a
// cancelled one as OK on button 3. Once the cursor has left the field the result is ignored.
void CEfHnName::clbk(NU_TEXTINPUT result, char*, void* window) {
  auto* w = static_cast<CEfHnName*>(window);
  if (!w || w->m_select != 0) return;
  if (result == NU_TEXTINPUT_DECIDED) w->OnKeyDown(kEfKeyOk, 2);
  else if (result == NU_TEXTINPUT_CANCELLED || result == NU_TEXTINPUT_ESCDECIDED) w->OnKeyDown(kEfKeyOk, 3);
}

// ---- The table ---------------------------------------------------------------------------------

void EfHnReload() {
  CEfHnHead* h = g_pEfHnHead;
  if (!h) return;
  std::memset(static_cast<void*>(h->m_form), 0, sizeof h->m_form);
  if (!g_pNtSys || !g_pNtSys->getOBLCON()) return;
  h->m_hn = h->m_registered = h->m_notregistered = 0;
  for (int s = 0; s < kEfHnSlots; ++s) {
    kvOblHandleName hn{};
    // A slot that cannot be read or is not valid keeps its zeroed entry, which the rows show as
    // blank.
    if (kvOrbilaneGetHandleNameInfo(s, &hn) < 0 || !hn.Primitive.bValid) continue;
    EfHnForm& f = h->m_form[s];
    ++h->m_hn;
    f.bValid = 1;
    f.Id = hn.Primitive.Id;
    std::memcpy(f.Name, hn.Primitive.Name, sizeof f.Name);
    f.Name[15] = 0;
    f.FaceIcon = hn.FaceIcon;
    for (int i = 0; i < 8; ++i) {
      const kvOblCharacterIndex& place = hn.CharacterIndexArray[i];
      if (!place.bValid) continue;
      kvOblCharacter c{};
      // A place counts only if the character's own record agrees that it is attached to this slot;
      // otherwise its class stays 0 and no icon is drawn.
      if (kvOrbilaneGetCharacterInfo(place.Num, &c) >= 0 && c.bAttached && c.HandleNumber == s && c.Primitive.bValid)
        f.contents[i] = c.Primitive.ContentsClass;
    }
  }
  // The counts come from a second pass over the characters themselves, because those without a
  // handle appear in no slot.
  for (int n = 0; n < kEfHnSlots; ++n) {
    kvOblCharacter c{};
    if (kvOrbilaneGetCharacterInfo(n, &c) < 0 || !c.Primitive.bValid) continue;
    if (c.bAttached) ++h->m_registered;
    else ++h->m_notregistered;
  }
}

// Copies the three slots from m_cursorybase on into the row windows and makes exactly one of each
// pair visible. It has to run after every reload or scroll.
void EfHnFillRows() {
  CEfHnHead* h = g_pEfHnHead;
  if (!h) return;
  for (int i = 0; i < kRows; ++i) {
    const int slot = h->m_cursorybase + i;
    if (slot < 0 || slot >= kEfHnSlots) continue;
    const bool valid = h->m_form[slot].bValid;
    if (CEfHnList* l = g_pEfHnList[i]) {
      l->m_form = h->m_form[slot];
      l->m_no = slot;
      l->m_visible = valid ? 1 : 0;
    }
    if (CEfHnListNew* l = g_pEfHnListNew[i]) l->m_visible = valid ? 0 : 1;
  }
}

// ---- The procedure -----------------------------------------------------------------------------

int EfHnMoveCharacter(int pc, int hnA, int sel) {
  if (hnA >= 0) kvOrbilaneDetachCharacter(pc, hnA);
  gcOblChrDetach(pc);
  const int r = kvOrbilaneAttachCharacter(pc, sel);
  if (r < 0) {
    // The library refused: the old attachment comes back.
    gcOblChrDetach(pc);
    kvOrbilaneDetachCharacter(pc, sel);
    if (hnA >= 0) kvOrbilaneAttachCharacter(pc, hnA);
  }
  return r;
}

namespace {

// What one run of the screens works with.
struct Hn {
  int ix = 0;   // the lobby list's character
  int pc = -1;  // the platform's character
  int hnA = -1; // the slot that held it at the start
  char name[16] = {};
};

void openRows() {
  for (int i = 0; i < kRows; ++i) {
    create(kEfHnExistId[i]);
    create(kEfHnBlankId[i]);
  }
}
void closeRows() {
  for (int i = 0; i < kRows; ++i) {
    close(kEfHnExistId[i]);
    close(kEfHnBlankId[i]);
  }
}

// Makes the header ready for a new choice. It must run before the wait, since an m_IsEnd still at
// 1 would end that at once. Mode 1 allows the cancel row. A cursor left on that row (3) comes back
// to the last list row (2).
void resetHead(u32 mode) {
  CEfHnHead* h = g_pEfHnHead;
  h->m_stop = 0;
  h->m_IsEnd = 0;
  h->m_tocansel = 0;
  h->m_mode = mode;
  if (h->m_cursory > 2) h->m_cursory = 2;
  if (CDuMenuCtrlData* w = ctrl(h)) w->m_IsWaiting = 0;
}
// Clears the end flags but leaves m_stop alone, so the header goes on ignoring keys until
// resetHead runs.
void releaseHead() {
  CEfHnHead* h = g_pEfHnHead;
  h->m_IsEnd = 0;
  h->m_tocansel = 0;
  if (CDuMenuCtrlData* w = ctrl(h)) w->m_IsWaiting = 0;
}

// Belongs before the window is created, because opening it copies m_select into m_oldselect.
void resetYesNo(int msg) {
  CEfHnYesNo* y = g_pEfHnYesNo;
  y->m_msg = msg;
  y->m_IsEnd = 0;
  y->m_select = 0;
  y->m_oldselect = 0;
}

void slotName(int slot, char (&out)[16]) {
  out[0] = 0;
  if (slot < 0 || slot >= kEfHnSlots) return;  // no slot (after a binding error): no name
  std::memcpy(out, g_pEfHnHead->m_form[slot].Name, sizeof out);
  out[15] = 0;
}

// The confirmation's texts: the character and its current handle name.
void confirmTexts(const Hn& s) {
  resetYesNo(0);
  std::memcpy(g_pEfHnYesNo->m_name, s.name, sizeof s.name);
  slotName(gcOblAttachedHandleGet(static_cast<unsigned>(s.pc)), g_pEfHnYesNo->m_hname);
}

// Waits until *flag is 1; false when the platform link was lost (shown).
bool wait(int* flag) {
  // A negative link state is shown as an error and nothing is waited for. The flows turn false
  // into Flow::error, which HnMenuProc reports as -2.
  if (_EfGetOblIrcStts() < 0) {
    EfErrorConst(_EfGetOblIrcStts());
    return false;
  }
  _EfIdleLoop(flag);
  return true;
}

void closeAll() {
  close(kEfHnCancelId);
  close(kEfHnWarningId);
  close(kEfHnHeadId);
  close(kEfHnYesNoId);
  close(kEfHnNameId);
  closeRows();
}

// A new handle name in the empty slot sel.
void naming(const Hn& s, int sel, bool fromSelection) {
  closeRows();
  close(fromSelection ? kEfHnYesNoId : kEfHnCancelId);
  CEfHnName* n = g_pEfHnName;
  n->m_select = 0;
  n->m_IsEnd = 0;
  n->m_timer = 0;
  // The character's own name is the suggestion the text field starts with.
  std::memcpy(n->m_name, s.name, sizeof n->m_name);
  create(kEfHnNameId);
  if (!open(kEfHnNameId)) {
    // Without a window no key can arrive, so the dialog counts as given up with button 3.
    _EfIdleLoop(nullptr);
    n->m_IsEnd = 1;
    n->m_select = 2;
  }
  while (n->m_IsEnd != 1) {
    // The help line follows the cursor: 27 on the field, 28 and 29 on the two buttons.
    help(kHelp + n->m_select);
    _EfIdleLoop(nullptr);
  }
  if (n->m_select == 1) {
    close(kEfHnWarningId);
    resetYesNo(1);
    std::memcpy(g_pEfHnYesNo->m_hname, n->m_name, sizeof n->m_name);
    std::memcpy(g_pEfHnYesNo->m_name, s.name, sizeof s.name);
    create(kEfHnYesNoId);
    if (open(kEfHnYesNoId)) _EfIdleLoop(&g_pEfHnYesNo->m_IsEnd);
    else g_pEfHnYesNo->m_select = 1;
    if (g_pEfHnYesNo->m_select != 1) {
      const int r = kvOrbilaneAddHandleNameList(sel, 1, n->m_name);
      if (r < 0) {
        EfErrorConst(r);
      } else if (EfNetOblOperationPhase(0) < 0) {
        // The name was added to the library's list but the operation phase failed, so it is taken
        // out again and the slot stays empty.
        kvOrbilaneDeleteHandleNameList(sel);
      } else {
        n->m_name[0] = 0;
      }
    }
  }
  close(kEfHnYesNoId);
  close(kEfHnNameId);
  releaseHead();
}

// Character pc to the valid slot sel; true when it is stored and the log-in follows.
bool attach(const Hn& s, int sel, int msg) {
  resetYesNo(msg);
  slotName(sel, g_pEfHnYesNo->m_hname);
  slotName(s.hnA, g_pEfHnYesNo->m_hname2);
  std::memcpy(g_pEfHnYesNo->m_name, s.name, sizeof s.name);
  create(kEfHnYesNoId);
  if (open(kEfHnYesNoId)) _EfIdleLoop(&g_pEfHnYesNo->m_IsEnd);
  else g_pEfHnYesNo->m_select = 1;
  if (g_pEfHnYesNo->m_select == 1) return false;
  const int r = EfHnMoveCharacter(s.pc, s.hnA, sel);
  if (r < 0) {
    EfErrorConst(r);
    return false;
  }
  return EfNetOblOperationPhase(1) >= 0;
}

// back: from the change loop to the confirmation.
enum class Flow { login, cancel, error, back };

// For a character without a handle: the list with the warning, but no cancel row. Each turn of the
// loop reloads the table, so a name just made in naming() shows up as a filled slot.
Flow selection(Hn& s) {
  CEfHnHead* h = g_pEfHnHead;
  for (;;) {
    help(kHelp);
    EfHnReload();
    EfHnFillRows();
    std::memcpy(g_pEfHnWarning->m_name, s.name, sizeof s.name);
    create(kEfHnWarningId);
    openRows();
    create(kEfHnHeadId);
    // Other windows are open as well, so the header is made the active one to receive the keys.
    g_DuMenuMng.ActiveDrawMenu(h, 0);
    resetHead(0);
    if (!open(kEfHnHeadId)) return Flow::cancel;
    if (!wait(&h->m_IsEnd)) return Flow::error;
    if (h->m_stop == 2) return Flow::cancel;
    const int sel = h->m_cursorybase + h->m_cursory;
    if (sel < 0 || sel >= kEfHnSlots) continue;
    if (!h->m_form[sel].bValid) {
      naming(s, sel, true);
      continue;
    }
    close(kEfHnWarningId);
    if (attach(s, sel, 2)) return Flow::login;
    close(kEfHnYesNoId);
    releaseHead();
  }
}

Flow change(Hn& s);

// Asks whether to go on with the present handle: 0 logs in, 1 opens the list in change(), -1
// cancels. Flow::back from change() asks again; its other results are passed on.
Flow confirmation(Hn& s) {
  for (;;) {
    help(kHelp);
    EfHnReload();
    EfHnFillRows();
    confirmTexts(s);
    openRows();
    create(kEfHnHeadId);
    create(kEfHnYesNoId);
    // If the question cannot be shown, the log-in goes ahead with the handle as it is.
    if (!open(kEfHnYesNoId)) return Flow::login;
    if (!wait(&g_pEfHnYesNo->m_IsEnd)) return Flow::error;
    if (g_pEfHnYesNo->m_select == -1) return Flow::cancel;
    if (g_pEfHnYesNo->m_select == 0) return Flow::login;
    close(kEfHnYesNoId);
    const Flow f = change(s);
    if (f != Flow::back) return f;
  }
}

// The list with the cancel row below it. Cancel in the list only goes back to the question; OK on
// the cancel row leaves the screens altogether.
Flow change(Hn& s) {
  CEfHnHead* h = g_pEfHnHead;
  for (;;) {
    help(kHelp);
    EfHnReload();
    EfHnFillRows();
    confirmTexts(s);
    openRows();
    create(kEfHnCancelId);
    create(kEfHnHeadId);
    g_DuMenuMng.ActiveDrawMenu(h, 0);
    resetHead(1);
    if (!wait(&h->m_IsEnd)) return Flow::error;
    if (h->m_stop == 2) {
      close(kEfHnCancelId);
      releaseHead();
      return Flow::back;
    }
    if (h->m_tocansel) {
      CEfHnCancel* c = g_pEfHnCancel;
      g_DuMenuMng.ActiveDrawMenu(c, 0);
      c->m_IsEnd = 0;
      // A cancel row that did not open counts as chosen, so the screens are left instead of
      // looping.
      if (open(kEfHnCancelId)) _EfIdleLoop(&c->m_IsEnd);
      else c->m_select = 1;
      c->m_IsEnd = 0;
      if (CDuMenuCtrlData* w = ctrl(c)) w->m_IsWaiting = 0;
      if (c->m_select != 0) return Flow::cancel;
      continue;
    }
    const int sel = h->m_cursorybase + h->m_cursory;
    if (sel < 0 || sel >= kEfHnSlots) continue;
    if (!h->m_form[sel].bValid) {
      naming(s, sel, false);
      releaseHead();
      continue;
    }
    close(kEfHnCancelId);
    close(kEfHnWarningId);
    // Picking the slot the character already had asks question 2, any other asks 3, which also
    // names the old handle: with hnA 5, slot 5 gives 2 and slot 7 gives 3.
    if (attach(s, sel, sel == s.hnA ? 2 : 3)) return Flow::login;
    close(kEfHnYesNoId);
    releaseHead();
  }
}

int finish(int r, bool helpLine) {
  closeAll();
  if (helpLine) close(kEfHelpLineId);
  effdo();
  close(kEfHnBackId);
  EfWaitFrames(2);
  return r;
}

}  // namespace

// Returns -1 when the screens cannot start or are cancelled, -2 on a lost link or another error
// flow, and otherwise the log-in phase's result. Mode 0 takes the character from the select menu's
// chosen slot, any other mode from the character already selected.
int HnMenuProc(int mode) {
  if (!g_pNtSys || !g_pEfHnHead || !g_pEfHnYesNo || !g_pEfHnName || !g_pEfHnWarning || !g_pEfHnCancel) return -1;
  Hn s;
  if (mode == 0) {
    const CEfSelectMenu* sel = g_pEfSelectMenu;
    const int at = sel ? sel->m_select : -1;
    if (at < 0 || at >= kEfSlots) return -1;
    s.ix = sel->m_form[at].bindno;
  } else {
    s.ix = g_pNtSys->m_select;
  }
  std::snprintf(s.name, sizeof s.name, "%s", g_pNtSys->getChrName(static_cast<unsigned>(s.ix)));
  help(kHelp);
  create(kEfHnBackId);
  effdi();
  Flow f = Flow::login;
  // Without the platform connection there are no handles to choose, and the log-in follows
  // directly.
  if (g_pNtSys->getOBLCON()) {
    resetYesNo(0);
    s.pc = gcOblChrIndexGetByIx(static_cast<unsigned>(s.ix));
    if (s.pc < 0) {
      EfErrorConst(kErrNoCharacter);
      return finish(-1, false);
    }
    s.hnA = gcOblAttachedHandleGet(static_cast<unsigned>(s.pc));
    const int hnB = gcOblAttachedHandleGet2(static_cast<unsigned>(s.pc));
    if (s.hnA < 0 && hnB < 0) {
      f = selection(s);
    } else {
      // The two look-ups of the attached handle should agree. With 3 and -1, for example, the
      // binding error is shown, and the question still follows so that the player can pick a
      // handle anew.
      if (s.hnA < 0 || hnB < 0 || s.hnA != hnB) EfErrorConst(kErrBinding);
      f = confirmation(s);
    }
  }
  if (f == Flow::cancel) return finish(-1, false);
  if (f == Flow::error) return finish(-2, true);
  const int r = EfNetLoginPhase(0, 1, 0, 1, s.ix);
  EfWaitFrames(10);
  // A log-in that fails with -2 or with last error 331 is reported as -2. Any other failure keeps
  // its own code and leaves the help line open, as a cancel does.
  if (r < 0 && (r == -2 || g_pNtSys->getLastError() == kErrLost)) return finish(-2, true);
  return finish(r, r >= 0);
}

/*
 * Drives the lobby's first screen and draws the help line and the patch progress windows.
 * PatchStartProc runs top to bottom in the calling task: it opens the background and help line,
 * settles the client code, logs in through EfNetLoginPhase and checks the account, and leaves
 * through patchExit on each path. The window classes keep no logic beyond drawing: other code sets
 * their public fields, and the next draw picks them up.
 */
#include "main/windows/lobby/patch.h"

#include <cstdio>
#include <cstring>

#include "main/core/app.h"
#include "main/core/resource.h"
#include "main/effect/scheduler.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/text/kvcode.h"
#include "main/text/strings.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"
#include "main/windows/lobby/char_info.h"
#include "main/windows/lobby/dialogs.h"
#include "main/windows/lobby/lobby.h"
#include "main/windows/lobby/lobby_local.h"
#include "main/windows/lobby/net_phase.h"

CEfPatchSub4* g_pEfPatchSub4 = nullptr;
CEfPatch* g_pEfPatch = nullptr;
CEfFileCheck* g_pEfFileCheck = nullptr;
CEfPatchSub1* g_pEfPatchSub1 = nullptr;
CEfPatchSub2* g_pEfPatchSub2 = nullptr;
CEfPatchSub3* g_pEfPatchSub3 = nullptr;

namespace {

constexpr int kHelpPatch = 16;
constexpr int kHiddenMode = -1, kSummaryMode = 1;
constexpr int kTickerPause = 30, kTickerStep = 2, kTickerMargin = 16, kHelpY = 160;
constexpr int kClientCodeBase = 1, kClientCodeEnglish = 4;
constexpr int kAskEnglish = 13, kAskOther = 14;
constexpr int kFadeFrames = 24, kFadeOutFrames = 34;
constexpr int kPageLobby = 8, kTextNoSlot = 209, kTextNoExpansion = 207;
constexpr u32 kBar2Colour = 0x80F06060u;
// Four full-width spaces ahead of a ticker's text.
constexpr char kTickerLead[] = "\x81\x40\x81\x40\x81\x40\x81\x40";

// PatchStartProc opens none of these five windows itself; they are closed here whatever the
// result.
void closePatchWindows() {
  for (const char* id : {kEfPatchBar2Id, kEfWarnMenuId, kEfPatchBar1Id, kEfPatchId, kEfFileCheckId})
    g_DuMenuMng.DestroyDrawMenu(id);
}

// The background and the help line are destroyed only after the fade-out's 34 frames, or they
// would vanish while the screen is still fading.
int patchExit(int result) {
  closePatchWindows();
  LoadStartScheduler(kEfFadeFile, QeResName("sfot"), nullptr, nullptr, 0);
  EfWaitFrames(kFadeOutFrames);
  g_DuMenuMng.DestroyDrawMenu(kEfPatchBackId);
  g_DuMenuMng.DestroyDrawMenu(kEfHelpLineId);
  return result;
}

// The value is cut, not rounded, so 0.999 prints 99% and only a full 1.0 prints 100%. The offset
// of 272 puts the text 16 to the right of a full bar, which is 256 wide.
void drawPercent(const DURECT& r, float percent) {
  char text[16];
  std::snprintf(text, sizeof text, "%d%%", static_cast<int>(100.0f * percent));
  RoDrawString(static_cast<short>(r.left + 272), static_cast<short>(r.top + 2), text, kEfNeutral);
}

}  // namespace

// Each range of help numbers maps to a run of texts: 16 gives 99 + 4 = 103 on the lobby page, and
// 30 gives 111 + 5 = 116. The result is never null, so callers can measure and draw it directly.
const char* EfHelpText(int helpno) {
  int page = kPageLobby, index = -1;
  if (helpno == 7) index = 94;
  else if (helpno == 8 || helpno == 9) index = 97 + (helpno - 8);
  else if (helpno >= 12 && helpno <= 23) index = 99 + (helpno - 12);
  else if (helpno == 24) page = 23, index = 4;
  else if (helpno >= 25 && helpno <= 33) index = 111 + (helpno - 25);
  const char* t = index >= 0 ? VmStrGet(page, index) : nullptr;
  return t ? t : "";
}

int PatchStartProc() {
  CEfPatchSub4* help = g_pEfPatchSub4;
  if (help) {
    // Mode -1 makes the help line draw nothing, although its window is opened below.
    help->m_mode = kHiddenMode;
    help->m_helpno = kHelpPatch;
  }
  g_DuMenuMng.CreateDrawMenu(kEfPatchBackId, 1, 0);
  g_DuMenuMng.CreateDrawMenu(kEfHelpLineId, 1, 0);
  LoadStartScheduler(kEfFadeFile, QeResName("sfin"), nullptr, nullptr, 0);
  EfWaitFrames(kFadeFrames);

  // Which client code the lobby connection is to use: yes switches to the other one.
  const bool english = app.lang_kind == LANGUAGE_ENGLISH;
  int code = english ? kClientCodeEnglish : kClientCodeBase;
  if (CEfYesNoMenu* ask = g_pEfYesNoMenu) {
    // EfOpenAndWait watches m_IsEnd through its address, so a value left by an earlier question
    // has to be cleared first.
    ask->m_IsEnd = 0;
    ask->m_mode = 0;
    ask->m_string[0] = '\0';
    ask->m_msg = english ? kAskEnglish : kAskOther;
    ask->m_errcode = 0;
    ask->m_select = 1;
    EfOpenAndWait(kEfYesNoMenuId, &ask->m_IsEnd);
    // The selection starts at 1, which keeps the default code. Any other answer swaps it: 4
    // becomes 1 on an English system, 1 becomes 4 elsewhere.
    if (ask->m_select != 1) code = code == kClientCodeEnglish ? kClientCodeBase : kClientCodeEnglish;
  }
  // Stored before the log-in phase, so that the code is in place when the connection is made.
  if (g_pNtSys) g_pNtSys->m_clientcode = code;

  // Resets the mode machine and logs in, with no list load and no character step. The phase
  // reports its network errors itself, so only the result is passed on.
  if (EfNetLoginPhase(1, 1, 0, 0, 0) < 0) return patchExit(-2);
  if (EfLoadCharInfo() == 0) {
    // The account has no character slot.
    EfOkMenuConst(VmStrGet(kPageLobby, kTextNoSlot));
    return patchExit(-2);
  }
  // An expansion the account has registered but this console lacks: one notice, no failure.
  for (int bit = 0; bit < 32; ++bit) {
    const u32 b = 1u << bit;
    // With registered bits 0x6 and disk bits 0x2, bit 1 passes and bit 2 raises the notice; the
    // break keeps several missing expansions from raising several.
    if ((app.exist_expansion_id & b) && !(app.exist_expansion_disk & b)) {
      EfOkMenuConst(VmStrGet(kPageLobby, kTextNoExpansion));
      break;
    }
  }
  return patchExit(1);
}

// ---- The help line -----------------------------------------------------------------------------

void CEfPatchSub4::init() {
  m_mode = 0;
  m_param1 = m_param2 = m_param3 = m_param4 = 0;
  m_helpno = 0;
  std::memset(m_pos, 0, sizeof m_pos);
  m_lasthelpno = 0;
  m_counter = kTickerPause;
}

void CEfPatchSub4::OnInitialUpdatePrimitive() {
  eflocal::soundsOff(m_pParentMCD);
  if (!m_pParentMCD) return;
  DURECT r;
  m_pParentMCD->GetOrignalRect(r);
  // Only the width changes, to that of the screen, because the drawing below centres and scrolls
  // text across the full width.
  m_pParentMCD->ResizeWindow(static_cast<short>(r.left), static_cast<short>(r.top),
                             static_cast<short>(eflocal::screenWidth()), static_cast<short>(r.bottom - r.top), 1, 0, 0);
}

void CEfPatchSub4::OnDrawPrimitive() {
  if (!m_pParentMCD || m_mode == kHiddenMode) return;
  // A number outside the ticker table draws nothing and moves no ticker.
  if (m_helpno < 0 || m_helpno >= kHelpNumbers) return;
  DURECT r;
  m_pParentMCD->GetWindowLocate(r);
  const int W = eflocal::screenWidth();
  // A new help number starts its ticker from the left edge and holds it for 30 draws, so the
  // beginning can be read before it moves.
  if (m_helpno != m_lasthelpno) {
    m_counter = kTickerPause;
    m_lasthelpno = m_helpno;
    m_pos[m_helpno] = 0;
  }
  if (m_mode == kSummaryMode) DrawCharMakeInfomation(m_param1, m_param2, m_param3, m_param4, m_param5);
  const char* text = EfHelpText(m_helpno);
  int w = SjisFontWidthGetStr(text);
  const int y = r.top + kHelpY;
  // Text that fits with the margin is centred instead: on a screen 640 wide, that means up to 624.
  if (w > W - kTickerMargin) {
    char ticker[1024];
    std::snprintf(ticker, sizeof ticker, "%s%s", kTickerLead, text);
    // Measured again because the leading spaces count towards the loop length; they form the gap
    // between two passes of the text.
    w = SjisFontWidthGetStr(ticker);
    s32& p = m_pos[m_helpno];
    if (m_counter == 0) {
      p += kTickerStep;
      if (p >= w) p = 0;
    } else {
      --m_counter;
    }
    mojishadow(-p, y, ticker, kEfNeutral);
    // A second copy follows the first to fill the space on the right. With w 700 and W 640 it
    // appears at p = 62, at x = 638; when p reaches 700 it has arrived at 0, so the jump back is
    // not seen.
    if (w - p < W) mojishadow(w - p, y, ticker, kEfNeutral);
    return;
  }
  mojishadow((W - w) / 2, y, text, kEfNeutral);
}

// ---- The patch progress windows ----------------------------------------------------------------

void CEfPatch::init() {
  m_patchphase = m_errcode = m_timer = m_downloadtime = m_forcast = m_IsEnd = 0;
  m_buttonno = m_lastbutton = m_buttontime = m_buttonflg = 0;
  m_initialized = m_currentcheckcnt = 0;
  m_keyenable = 1;
}

void CEfPatchSub1::OnInitialUpdatePrimitive() { eflocal::soundsOff(m_pParentMCD); }

void CEfPatchSub1::OnDrawPrimitive() {
  if (!m_pParentMCD) return;
  DURECT r;
  m_pParentMCD->GetWindowLocate(r);
  const char* lines[] = {m_string, m_string2, m_string3};
  // The window's corner serves as an anchor: the lines start 192 to its left, 18 apart.
  for (int i = 0; i < 3; ++i) mojishadow(r.left - 192, r.top + 6 + 18 * i, lines[i], kEfNeutral);
}

void CEfPatchSub2::OnInitialUpdatePrimitive() { eflocal::soundsOff(m_pParentMCD); }

void CEfPatchSub2::OnDrawPrimitive() {
  if (!m_pParentMCD) return;
  // Without this limit a value such as 1.2 would print 120% and leave the bar undrawn, since
  // drawBar skips anything from 1.1 up. The limited value is written back to the field.
  if (m_percent > 1.0f) m_percent = 1.0f;
  DURECT r;
  m_pParentMCD->GetWindowLocate(r);
  eflocal::drawBar(r.left, r.top, m_percent, 1.0f, kEfNeutral);
  RoDrawString(static_cast<short>(r.left + 112), static_cast<short>(r.top - 16), m_str, kEfNeutral);
  drawPercent(r, m_percent);
}

void CEfPatchSub3::OnInitialUpdatePrimitive() {
  eflocal::soundsOff(m_pParentMCD);
  eflocal::centreLayout(m_pParentMCD);
}

void CEfPatchSub3::OnDrawPrimitive() {
  if (!m_pParentMCD) return;
  if (m_percent > 1.0f) m_percent = 1.0f;
  DURECT o;
  m_pParentMCD->GetOrignalRect(o);
  const int dx = eflocal::offsetX(), dy = eflocal::offsetY();
  const int x0 = o.left + dx, y0 = o.top + dy;
  RoDrawString(static_cast<short>(x0 + 112), static_cast<short>(y0 - 16), m_str, kEfNeutral);
  // The place is worked out from the original rectangle at each draw, so the screen offset is not
  // added up from frame to frame.
  m_pParentMCD->ResizeWindow(static_cast<short>(x0), static_cast<short>(y0), static_cast<short>(o.right - o.left),
                             static_cast<short>(o.bottom - o.top), 1, 0, 0);
  eflocal::drawBar(x0, y0, m_percent, 1.0f, kBar2Colour);
  char text[256] = {};
  // The values -2 and -1 select texts 90 and 91; 0 and 1 share text 92, and others use text 93, so
  // 5 is formatted into 93.
  if (m_time == -2 || m_time == -1) {
    std::snprintf(text, sizeof text, "%s", VmStrGet(kPageLobby, m_time == -2 ? 90 : 91) ? VmStrGet(kPageLobby, m_time == -2 ? 90 : 91) : "");
  } else {
    VmStrSnprintf(text, sizeof text, kPageLobby, m_time == 0 || m_time == 1 ? 92 : 93, m_time);
  }
  mojishadow(dx + 426, dy + 356, text, kEfNeutral);
  DURECT r;
  // Read after the resize, so the percentage follows the window's new place.
  m_pParentMCD->GetWindowLocate(r);
  drawPercent(r, m_percent);
}

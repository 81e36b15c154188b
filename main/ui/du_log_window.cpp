/*
 * Shows the newest lines of the message ring in a window that grows as lines arrive and shrinks as
 * they age. AddLine adds to two times, one for how many lines stay shown and one for how far new
 * lines still have to scroll. OnDrawCalc runs both down and turns them into line counts, window
 * height and a drawing rectangle, which OnDrawPrimitive passes to LogDraw. The settings methods
 * set the limits of the shown-line time. Counts from one frame are read by AddLine and by the next
 * frame's calculation, so the order of steps matters.
 */
#include "main/ui/du_log_window.h"

#include <algorithm>
#include <cstdlib>

#include "main/core/diag.h"
#include "main/core/mouse.h"
#include "main/render/db.h"
#include "main/render/menu_shape.h"
#include "main/render/print.h"
#include "main/render/vmem.h"
#include "main/text/kvcode.h"
#include "main/text/nu_buffered_log.h"
#include "main/ui/du_full_log.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_mouse.h"
#include "main/ui/du_spool_msg.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ob_packet.h"

// Indexed by the colour number of a control code. The drawer keeps an entry's low 24 bits and
// takes alpha from its caller; an entry of 0 selects the line's own colour.
const u32 stringctrl_color[17] = {0,          0,          0x40009060, 0x60903838, 0x60907070, 0x80802090,
                                  0x60808010, 0x606090C0, 0,          0,          0,          0,
                                  0,          0,          0,          0,          0};

CDuDrawMessageWindow* g_pDrawMessageWindow = nullptr;

namespace {

constexpr s16 kWindowWidth = 366;
constexpr int kLineHeight = 16;
constexpr int kScrollPerLine = 20;    // scroll time one line takes to scroll in
constexpr int kLayoutLines = 8;       // the layout's height is that of this many lines
constexpr int kJumpLines = 65;        // this many lines behind, the window jumps to the newest
constexpr int kFastLines = 5;         // this many lines behind, they scroll in fast
constexpr u32 kFollowsLogWindow = 0x1000;  // window property: placed above the log window
constexpr u32 kNeutral = 0x80808080u;
constexpr unsigned kKeyQueryLevel = 63;
constexpr char kSpoolMsgId[] = "menu    spoolmsg";
constexpr char kFullLogId[] = "menu    fulllog ";
constexpr char kIconShapesId[] = "font    usgaiji ";

// A line time rounded up to whole lines of `frames` each.
s32 wholeLines(s32 t, s32 frames) {
  // Zero frames would break the division, so t returns unchanged. With 180 frames a line, 250
  // becomes 360 and 360 stays.
  if (frames <= 0) return t;
  const s32 r = t % frames;
  return r > 0 ? t + frames - r : t;
}

// The instance of a spooled message window draws (its window drawing is on).
bool instanceDraws(const CDuSpoolMsgBase* w) {
  return w && w->IsDrawWindow() && w->m_pParentMCD->m_EnableWindowDraw;
}

// A walk back through the ring from `slot` over at most `lines` lines: the lines of spool
// types 1 and 2 among them and the last line reached.
struct RingWalk {
  int spool1 = 0;
  int spool2 = 0;
  const DU_LOGDATAHEDDER* last = nullptr;
};
RingWalk walkBack(short slot, int lines) {
  RingWalk w;
  if (!g_pMsgZurData) return w;
  for (int i = 0; i < lines; ++i) {
    DU_LOGDATAHEDDER* hdr = nullptr;
    if (!g_pMsgZurData->GetPrevString(slot, &hdr) || !hdr) break;
    w.last = hdr;
    if (hdr->spoolMsgType == 1) ++w.spool1;
    if (hdr->spoolMsgType == 2) ++w.spool2;
  }
  return w;
}

bool textLineOpen() {
  const auto shown = DuChatGetHooks().typed_line_shown;
  return shown && shown();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Settings

void CDuDrawMessageWindow::SetModeVARIABLE(char v) {
  m_cfgIsVariable = v;
  // The minimum starts equal to the maximum in both modes, so a smaller minimum has to be set
  // again after this call.
  m_cfgDspLineMIN = m_cfgDspLineMAX;
  m_drawStringNeckTime = m_cfgDspLineMAX * m_cfgEraseLineNeck;
}

void CDuDrawMessageWindow::SetDrawMaxLine(short n) {
  // A count outside 4 to 24 becomes 24, not the nearest limit: 3 gives 24.
  m_cfgDspLineMAX = n >= 4 && n <= 24 ? n : 24;
  if (!m_cfgIsVariable || m_cfgDspLineMAX < m_cfgDspLineMIN) m_cfgDspLineMIN = m_cfgDspLineMAX;
  m_drawStringNeckTime = m_cfgDspLineMAX * m_cfgEraseLineNeck;
}

void CDuDrawMessageWindow::SetDrawMinLine(short n) {
  // In fixed mode n is ignored: minimum and maximum times are then equal and the shown lines do
  // not run down.
  m_cfgDspLineMIN = m_cfgIsVariable ? n : m_cfgDspLineMAX;
  m_drawStringNeckTime = m_cfgDspLineMAX * m_cfgEraseLineNeck;
}

void CDuDrawMessageWindow::SetTimeForDECREMENTLINE(float seconds) {
  // The shortest line time is thus 180 frames. NaN fails this comparison and goes on to the test
  // below, which catches it.
  if (seconds < 3.0f) seconds = 3.0f;
  const float frames = 60.0f * seconds;
  // A result below 1 (or not a number) takes the default; the 16-bit member saturates.
  if (!(frames >= 1.0f)) m_cfgEraseLineNeck = 20;
  else if (frames >= 32767.0f) m_cfgEraseLineNeck = 0x7FFF;
  else m_cfgEraseLineNeck = static_cast<s16>(frames);
  m_drawStringNeckTime = m_cfgDspLineMAX * m_cfgEraseLineNeck;
}

// ---------------------------------------------------------------------------------------
// Opening, lines arriving, requests

void CDuDrawMessageWindow::OnInitialUpdatePrimitive() {
  m_stringAreaWidth = 352;
  if (g_pMsgZurData) {
    if (g_pNuBufferedLog) g_pNuBufferedLog->open();
    g_pMsgZurData->StoreLogString(kDuLogAll, 0);
    if (g_pNuBufferedLog) g_pNuBufferedLog->close();
  }
  if (CDuMenuCtrlData* m = m_pParentMCD) {
    m->GetOrignalRect(m_OrgRect);
    m->ResizeWindow(static_cast<short>(m_OrgRect.left), static_cast<short>(m_OrgRect.top), kWindowWidth,
                    static_cast<short>(m_OrgRect.bottom - m_OrgRect.top), 1, 0, 0);
    m->DisableDrawButton(1, 0);
  }
  m_drawStartLineNo = g_pMsgZurData ? g_pMsgZurData->GetTailBufferLineNo() : 0;
  m_scrollNeckTime = 0;
  if (!g_pMojiShapes) g_pMojiShapes = QeShapeFile(FindMenuShapeFile(kIconShapesId));
}

void CDuDrawMessageWindow::AddLine() {
  const s32 frames = m_cfgEraseLineNeck;
  const s32 maxTime = m_cfgDspLineMAX * frames;
  // With 180 frames a line, 250 left grows to 430 and is rounded up below to 540, three whole
  // lines. The cap comes before the rounding and is itself a whole number of lines, so rounding
  // cannot pass it.
  m_drawStringNeckTime = m_drawStringNeckTime < 0 ? frames : m_drawStringNeckTime + frames;
  m_scrollNeckTime += kScrollPerLine;
  if (m_drawStringNeckTime > maxTime) m_drawStringNeckTime = maxTime;
  m_drawStringNeckTime = wholeLines(m_drawStringNeckTime, frames);
  if (!g_pMsgZurData) return;
  const short newest = g_pMsgZurData->GetTailBufferLineNo();

  // An event text's first line shown in a full window shows the event window.
  const RingWalk drawn = walkBack(newest, std::min<int>(m_drawStringLineCnt, m_cfgDspLineMAX));
  if (g_pDuEventMsg && drawn.last && drawn.last->spoolMsgType == 1 && m_drawStringLineCnt >= 1 &&
      m_drawWindowLineCnt >= m_cfgDspLineMAX)
    g_pDuEventMsg->EnableDraw();

  // Chat lines scrolled above the pop-up's lines go to the pop-up, each once.
  if (!g_pDuSpoolMsg) return;
  // Index 0 is the newest line, so candidates start k lines back: 8 window lines less a pop-up
  // count of 2 start at index 6.
  int k = m_drawWindowLineCnt - g_pDuSpoolMsg->m_drawcnt;
  const int walk = m_cfgDspLineMAX + 7;
  bool handed = true;
  while (handed) {
    handed = false;
    short slot = newest;
    for (int i = 0; i < walk; ++i) {
      DU_LOGDATAHEDDER* hdr = nullptr;
      if (!g_pMsgZurData->GetPrevString(slot, &hdr) || !hdr) break;
      if (i >= k && hdr->spoolMsgType == 2 && m_drawStringLineCnt > 0 &&
          m_drawWindowLineCnt >= m_cfgDspLineMAX - g_pDuSpoolMsg->m_LineCnt) {
        g_pDuSpoolMsg->EnableChatDraw(hdr->drawLineno);
        // Clearing the type keeps the line from being handed over twice, takes it out of
        // walkBack's counts and makes sure the outer loop ends.
        hdr->spoolMsgType = 0;
        // With a maximum of 8, k falls from 6 to 5 and then 4, where it stays.
        if (k > m_cfgDspLineMAX - 4) --k;
        handed = true;
        break;
      }
    }
  }
}

void CDuDrawMessageWindow::OnRecvRequest(unsigned int req) {
  if (req == 512 && g_pMsgZurData) g_pMsgZurData->Init();
}

void CDuDrawMessageWindow::OnKeyDown(short code, short) {
  if (code == 6) {
    g_DuMenuMng.ResetCurMCD(m_pParentMCD);
  } else if (code == 5) {
    g_DuMenuMng.DestroyDrawMenu(kSpoolMsgId);
    // This window goes only once the viewer exists, so a failed creation leaves the log window in
    // place. The mode lock set here is released when the viewer is destroyed.
    if (g_DuMenuMng.CreateDrawMenu(kFullLogId, 1, 0)) {
      if (g_pDuInputCtrl) g_pDuInputCtrl->m_ModeChangeLock = 1;
      g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
    }
  }
}

// ---------------------------------------------------------------------------------------
// The frame's calculation

void CDuDrawMessageWindow::OnDrawCalc(char full) {
  if (!is_playing || !m_pParentMCD) return;
  CDuMenuCtrlData* const own = m_pParentMCD;
  own->GetWindowLocate(m_Rect);
  const s32 neck = DuFrameNeck();
  const s32 frames = m_cfgEraseLineNeck;
  const s32 maxTime = m_cfgDspLineMAX * frames;
  const s32 minTime = m_cfgDspLineMIN * frames;

  // 1. The log window is current only in log-window input.
  if (g_DuMenuMng.IsCurrentWindow(own) && !(g_pDuInputCtrl && g_pDuInputCtrl->m_DefaultMode == 1))
    g_DuMenuMng.ResetCurMCD(own);

  // 2, 3. What holds the line count this frame.
  const RingWalk shown = walkBack(m_drawStartLineNo, m_drawWindowLineCnt);
  const bool eventDraws = instanceDraws(g_pDuEventMsg);
  const bool popupActive = g_pDuSpoolMsg && g_pDuSpoolMsg->IsActive();
  // The top line shown must be a chat line and the pop-up's queue must hold at least as many
  // messages as chat lines shown. An empty queue cannot hold the window, since the top line alone
  // counts as one.
  const bool chatHeld = g_pDuSpoolMsg && g_pDuSpoolMsg->m_SpoolMsgDatas.GetCount() >= shown.spool2 && shown.last &&
                        shown.last->spoolMsgType == 2;
  const bool eventHeld = g_pDuEventMsg && g_pDuEventMsg->m_SpoolMsgDatas.GetCount() >= shown.spool1 && shown.last &&
                         shown.last->spoolMsgType == 1;
  const bool typing = textLineOpen();
  // Hold stops both the ageing and the player's line key. Typing counts only at two lines or
  // fewer, so by itself it lets a taller window shrink to two lines.
  const bool hold = g_DuMenuMng.IsPropertyWindow(kFollowsLogWindow) || eventDraws || popupActive || chatHeld ||
                    eventHeld || (typing && m_drawStringNeckTime <= 2 * frames);

  // 4. Dropping a line: the player's key, or a window's request.
  auto dropLine = [&] {
    // At 180 frames a line, 500 becomes 320 and rounds up to 360, so three shown lines become two.
    m_drawStringNeckTime -= frames;
    if (m_drawStringNeckTime < minTime) m_drawStringNeckTime = minTime;
    m_drawStringNeckTime = wholeLines(m_drawStringNeckTime, frames);
    m_scrollNeckTime = std::max<s32>(m_scrollNeckTime - kScrollPerLine, 0);
  };
  const bool activeWindow = g_DuMenuMng.HaveActiveWindow();
  const bool noInput = g_DuMenuMng.IsNoWindow();
  if (!hold && !activeWindow && !noInput) {
    if (GetKey(kKeyQueryLevel, KEY_MSGLINESUB, JUST, -1)) dropLine();
  } else if (m_reqLineDecrement && !eventDraws && !popupActive && !chatHeld && !eventHeld && !noInput) {
    // A window's request also works while typing or a window following the log holds the lines,
    // cases where the player's key is not read.
    dropLine();
  }
  // A request lasts one frame: it is cleared even when no line was dropped.
  m_reqLineDecrement = 0;

  // 5. The line time runs down to the minimum; the current log window shows all lines.
  if (full) m_drawStringNeckTime = maxTime;
  // After a full window, 1440 less 1 is 1439, which step 7 still counts as 8 lines of 180, so no
  // row is lost.
  if (!hold && m_drawStringNeckTime > minTime)
    m_drawStringNeckTime = std::max(m_drawStringNeckTime - neck, minTime);

  // 6. The resize timer and the scroll time.
  m_windowResizeNeckTime = std::min<s32>(m_windowResizeNeckTime, m_cfgDspLineMAX * 20);
  m_windowResizeNeckTime = std::max<s32>(m_windowResizeNeckTime - neck, 0);
  // At speed 1 a line's 20 units take 20 frames when neck is 1; at speed 20 they go in one.
  m_scrollNeckTime = static_cast<s32>(static_cast<float>(m_scrollNeckTime) - m_scrollSpeedUp * static_cast<float>(neck));
  if (m_scrollNeckTime < 0) m_scrollNeckTime = 0;

  // 7. Lines of the window and lines drawn (one more, scrolling in below).
  int windowLines = frames > 0 ? m_drawStringNeckTime / frames : 0;
  int drawLines = windowLines + 1;
  // A started line counts as whole: 370 frames at 180 a line give 3 window lines and 4 drawn.
  if (frames > 0 && m_drawStringNeckTime % frames) {
    ++windowLines;
    ++drawLines;
  }
  const bool entryOpen = typing || m_editing;
  if (entryOpen) drawLines = std::max(drawLines - 1, 0);
  m_drawWindowLineCnt = static_cast<char>(windowLines);

  // 8. The height glides to its target, the bottom edge staying.
  const s32 target = (m_OrgRect.bottom - m_OrgRect.top) - (kLayoutLines - windowLines) * kLineHeight;
  const s32 height = m_Rect.bottom - m_Rect.top;
  const s32 d = target - height;
  if (d != 0) {
    // Far from the target the step is 8 pixels. Near it the timer's last digit gives 0 to 2: digit
    // 0 gives 160 / 60 = 2, digit 9 gives 0, which leaves the height alone for that frame.
    s32 step = std::abs(d) >= 17 ? 8 : (10 - m_windowResizeNeckTime % 10) * 16 / 60;
    if (step > std::abs(d)) step = std::abs(d);
    const s32 change = d > 0 ? step : -step;
    if (change != 0) {
      const s32 h = height + change;
      own->ResizeWindow(static_cast<short>(m_Rect.left), static_cast<short>(m_Rect.bottom - h), kWindowWidth,
                        static_cast<short>(h), 1, 0, 0);
      m_Rect.top = m_Rect.bottom - h;
      m_Rect.right = m_Rect.left + kWindowWidth;
      // A window placed above the log rises as the log grows, so a pointer resting on it moves
      // along: 8 pixels more height takes 8 from its y.
      CDuMenuCtrlData* cur = g_DuMenuMng.m_pCurMCD;
      if (auto* mouse = dynamic_cast<CDuMouse*>(g_pDuMouse);
          mouse && cur && cur->IsOnWindow(mouse->m_mousept) && (cur->m_MenuProperty & kFollowsLogWindow))
        mouse->SetMousePoint(tagPOINT{mouse->m_mousept.x, mouse->m_mousept.y - change}, 0.0f);
    }
  }

  // 9. The rectangle the lines are drawn in, below the event window's and pop-up's lines.
  m_drawRect = m_Rect;
  m_drawRect.bottom -= 4;
  m_drawRect.top += 3;
  m_drawStartOffsetY = 0;
  if (entryOpen) {
    m_drawRect.bottom -= kLineHeight;
    m_drawStartOffsetY = -kLineHeight;
  }
  int covered = 0;
  if (instanceDraws(g_pDuEventMsg)) covered = g_pDuEventMsg->m_LineCnt;
  if (instanceDraws(g_pDuSpoolMsg)) covered = std::max<int>(covered, g_pDuSpoolMsg->m_LineCnt);
  covered = std::clamp(covered, 0, 4);
  // Covered rows leave both the line count and the rectangle's top, so the two agree: 2 covered
  // rows lower the top by 32.
  drawLines = std::max(drawLines - covered, 0);
  m_drawRect.top += kLineHeight * covered;
  m_drawStringLineCnt = static_cast<char>(drawLines);

  // 10. Scrolling the new lines in.
  if (m_scrollNeckTime > 0)
    m_drawStartOffsetY = static_cast<s16>(m_drawStartOffsetY + (m_scrollNeckTime % kScrollPerLine) * kLineHeight /
                                                                   kScrollPerLine);
  if (g_pMsgZurData) {
    const short newest = g_pMsgZurData->GetTailBufferLineNo();
    if (m_drawStartLineNo != newest) {
      // Lines from the bottom slot to the newest; a bottom slot off the ring jumps.
      int n = CDuMsgZurData::kRingLines;
      // Distance around the ring: bottom slot 98 and newest 3 give (3 - 98 + 100) % 100 = 5. An
      // off-ring slot keeps 100, which passes the jump limit below.
      if (m_drawStartLineNo >= 0 && m_drawStartLineNo < CDuMsgZurData::kRingLines)
        n = (newest - m_drawStartLineNo + CDuMsgZurData::kRingLines) % CDuMsgZurData::kRingLines;
      // Once the remaining time covers fewer whole lines than n, the next line enters: with n at
      // 3, 59 units cover two, so the slot steps while the offset, 19 x 16 / 20 = 15, still holds
      // that line almost a row low.
      if (m_scrollNeckTime / kScrollPerLine < n)
        m_drawStartLineNo = g_pMsgZurData->GetNextLineNo(m_drawStartLineNo, nullptr);
      else
        m_scrollNeckTime = m_scrollNeckTime % kScrollPerLine + kScrollPerLine * n;
      if (n >= kJumpLines) {
        m_drawStartLineNo = newest;
        m_scrollNeckTime = 0;
      }
      m_scrollSpeedUp = n >= kFastLines ? 20.0f : 1.0f;
    } else {
      m_scrollNeckTime %= kScrollPerLine;
    }
  }

  // 11. The frame fades out without lines and in again with them.
  if (CDuDrawCtrlFrame* f = own->GetDrawCtrlFrame()) {
    // Testing the mode keeps a fade already under way in the wanted direction from restarting its
    // timer each frame.
    if (windowLines == 0 && (f->m_fadeMode == 0 || f->m_fadeMode == 3)) {
      f->m_fadeMode = 2;
      f->m_fadeTime = kDuFadeFrames;
    } else if (windowLines > 0 && (f->m_fadeMode == 1 || f->m_fadeMode == 2)) {
      f->m_fadeMode = 3;
      f->m_fadeTime = kDuFadeFrames;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Drawing

void CDuDrawMessageWindow::OnDrawPrimitive() {
  if (m_drawWindowLineCnt > 0) LogDraw(m_drawRect, m_drawStartLineNo, m_drawStringLineCnt, m_drawStartOffsetY);
  if (!g_pDuSubWindow) return;
  const int mode = g_pDuSubWindow->GetChatMode();
  if (mode < 0 || mode >= CDuSubWindow::kChatModes) return;
  if (CShape* s = g_pDuSubWindow->m_title[mode]) {
    const s32 areaWidth = g_DuMenuMng.m_ZurRect.right - g_DuMenuMng.m_ZurRect.left;
    s->Draw(m_Rect.left + (areaWidth - 512), m_Rect.top, kNeutral, 0, 0);
  }
}

void CDuDrawMessageWindow::LogDraw(DURECT rect, short slot, short lines, short offsetY) {
  if (!is_playing || lines <= 0 || rect.bottom <= rect.top || rect.bottom + offsetY < rect.top || !g_pMsgZurData)
    return;
  // The scissor hides the part of a row that is still scrolling in. The loop below leaves by
  // break, not return, so that ReleaseSiz still runs.
  SetSiz(rect);
  bool marked = false;
  for (int i = 0; i < lines; ++i) {
    DU_LOGDATAHEDDER* hdr = nullptr;
    const s16* codes = g_pMsgZurData->GetPrevString(slot, &hdr);
    if (!codes || !hdr) break;
    // Rows go from newest to oldest, so only the newest event line drawn gets the page mark.
    const bool mark = !marked && hdr->spoolMsgType == 1;
    marked = marked || mark;
    drawString(codes, *hdr, static_cast<short>(rect.left + 4),
               static_cast<short>(rect.bottom + offsetY - kLineHeight * (i + 1)), 0x7F, mark ? 1 : 0,
               mark ? &rect : nullptr);
  }
  ReleaseSiz();
}

void CDuDrawMessageWindow::drawString(const s16* codes, const DU_LOGDATAHEDDER& hdr, short x, short y,
                                      unsigned char alpha, char pageMark, const DURECT* rect) {
  const u32 colour = g_pMsgZurData ? g_pMsgZurData->GetLineColorDataABGR(hdr.msghdr.type) : kNeutral;
  // No more codes than a ring slot holds.
  const short count = static_cast<short>(std::min<int>(hdr.num, CDuMsgZurData::kLineCodes));
  DuDrawStringWithCtrl(codes, count, static_cast<int>(colour), x, y, alpha, pageMark, rect);
}

void CDuDrawMessageWindow::DuDrawStringWithCtrl(const s16* codes, short count, int colour, short x, short y,
                                                unsigned char alpha, char pageMark, const DURECT* rect) {
  if (alpha == 0) alpha = 0x80;
  const u32 top = u32{alpha} << 24;
  // The alpha of the colour passed in is dropped; the alpha argument replaces it, also after each
  // colour change.
  const u32 own = (static_cast<u32>(colour) & 0x00FFFFFFu) | top;
  u32 c = own;
  tagPOINT pen{x, y};
  for (int i = 0; codes && i < count; ++i) {
    const s16 code = codes[i];
    // Codes from 0 up are glyphs; -1 to -255 draw nothing; -256 to -511 pick a table colour; lower
    // codes pick the colour of a line type, so -515 gives type 3.
    if (code >= 0) {
      // Drawing coordinates have the display centre at 2048: on a display 512 wide, x 0 becomes
      // 1792.
      SetLocate(pen.x + 2048 - qedb.disp_width / 2, pen.y + 2048 - qedb.disp_height / 2);
      MojiIndexDraw(code, static_cast<int>(c), 68);
      SetIndent(code, pen);
    } else if (code >= -255) {
      // 0x7F pairs draw nothing.
    } else if (code >= -511) {
      // -258 gives 2 and the table's third entry; numbers over 16 return to the line's own colour.
      const int b = -(code + 256);
      const u32 entry = b <= 16 ? stringctrl_color[b] : 0;
      c = entry ? (entry & 0x00FFFFFFu) | top : own;
    } else {
      const int kind = -(code + 512);
      const u32 k = g_pMsgZurData ? g_pMsgZurData->GetLineColorDataABGR(static_cast<short>(kind)) : kNeutral;
      c = (k & 0x00FFFFFFu) | top;
    }
  }
  if (pageMark) {
    // With a right edge of 366, a pen beyond 354 leaves the mark at 354, inside the window.
    if (rect && pen.x > rect->right - 12)
      kaipageDraw(static_cast<short>(rect->right - 12), static_cast<short>(pen.y + 4));
    else
      kaipageDraw(static_cast<short>(pen.x - 9), static_cast<short>(pen.y + 4));
  }
}

void CDuDrawMessageWindow::SetSiz(const DURECT& r) {
  const int fbw = QeVMem::frame_1.w, fbh = QeVMem::frame_1.h;
  ObPktSetScissor(ObPktScissorValue(std::max(r.left, 0), std::min(r.right, fbw), std::max(r.top, 0),
                                    std::min(r.bottom, fbh)));
}

void CDuDrawMessageWindow::ReleaseSiz() { ObPktSetScissor(0); }

void CDuDrawMessageWindow::kaipageDraw(short x, short y) {
  if (!g_pDrawMessageWindow || !g_pDrawMessageWindow->m_pParentMCD) return;
  if (CShape* s = g_pDrawMessageWindow->m_pParentMCD->GetCursolShape()) s->Draw(x, y, kNeutral, 0, 0);
}

// ---------------------------------------------------------------------------------------
// The window settings' listener

int NuMenuConfigCallback(NU_CONFIG id, int value, void*) {
  CDuDrawMessageWindow* w = g_pDrawMessageWindow;
  switch (id) {
    case NU_CONFIG_WINDOWTYPE: g_DuMenuMng.FrameLoad(value); break;
    case NU_CONFIG_AUTOTARGET:
      if (g_pDuInputCtrl) g_pDuInputCtrl->m_IsAutoNotice = value == 0 ? 1 : 0;
      break;
    case NU_CONFIG_RESIZETIME:
      if (w) w->SetTimeForDECREMENTLINE(static_cast<float>(value));
      break;
    case NU_CONFIG_LINEMIN:
      if (w) w->SetDrawMinLine(static_cast<short>(value));
      break;
    case NU_CONFIG_LINEMAX:
      if (w) w->SetDrawMaxLine(static_cast<short>(value));
      break;
    case NU_CONFIG_REACTIVEWINDOW:
      if (w) {
        // This call sets the minimum to the maximum, so both limits are read again, the maximum
        // first because fixed mode copies it into the minimum.
        w->SetModeVARIABLE(value == 0 ? 1 : 0);
        w->SetDrawMaxLine(static_cast<short>(GetConfig(NU_CONFIG_LINEMAX)));
        w->SetDrawMinLine(static_cast<short>(GetConfig(NU_CONFIG_LINEMIN)));
      }
      break;
    default: break;
  }
  return 1;
}

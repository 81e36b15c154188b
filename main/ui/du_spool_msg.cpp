// The event text window and the chat pop-up.
#include "main/ui/du_spool_msg.h"

#include <algorithm>
#include <cstring>

#include "main/text/kvcode.h"
#include "main/ui/du_event_ctrl.h"
#include "main/ui/du_log_window.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_mouse.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_window.h"

CDuEventMsg* g_pDuEventMsg = nullptr;
// While this is null, CreateSpoolMsg returns at once, so the pop-up keeps nothing of the messages
// that arrive until it is set.
CDuSpoolMsg* g_pDuSpoolMsg = nullptr;

namespace {

constexpr short kWidth = 366;
constexpr int kLineHeight = 16;
constexpr int kShownLines = 4;   // lines a window shows at once
constexpr int kLogLayoutLines = 8;
constexpr int kCountedLines = 9;  // the event window counts no further
constexpr int kChatDrawnLines = 5;  // the fifth above the window shows while the lines slide
constexpr s16 kSlide = 8;
constexpr s16 kSlideStep = 4;
constexpr int kGrowStep = 8;
constexpr int kShrinkStep = 2;
constexpr unsigned kMouseKeyLevel = 62;
constexpr char kSpoolMsgId[] = "menu    spoolmsg";
constexpr char kEventWindowId[] = "menu    rem4line";

// The event lets the player cancel its texts (CliEventCancelFlag is 1).
bool eventCancelAllowed() {
  return DuMenuMngGetHooks().event_cancel();
}

// The page header of the event window's lines.
DU_LOGDATAHEDDER pageHeader(char altKind) {
  DU_LOGDATAHEDDER h;
  h.msghdr = DU_DATAHEDDER{static_cast<u8>(altKind ? 190 : 152), 2, 1};
  h.color = 1;
  h.strageLineno = 1;
  return h;
}

// Copies a converted line into a line object's codes, cut to `room` with its terminator.
int keepCodes(s16* to, int room, const short* from, int n) {
  // n counts the terminator, so the last kept code is overwritten with 0: with room 128 and n 200,
  // 127 codes and the 0 remain. The lower bound of 1 turns an n of 0 into an empty line instead of
  // a write in front of the array.
  const int kept = std::clamp(n, 1, room);
  std::copy(from, from + kept, to);
  to[kept - 1] = 0;
  return kept;
}

// Leaves two pixels above and two below the lines: four lines give 68, none gives 4.
int windowHeight(int lines) { return lines * kLineHeight + 4; }

// The record kind picks the concrete type to delete. An object of any other kind is left alone, so
// a new kind of line needs its own branch here.
void deleteLine(CDuObject* ob) {
  if (!ob) return;
  if (ob->m_RecKind == kDuEventLine) delete static_cast<CDuEventMsgData*>(ob);
  else if (ob->m_RecKind == kDuChatLine) delete static_cast<CDuSpoolMsgData*>(ob);
}

// The list hands back plain CDuObject pointers, so the kind is checked before the cast. Null or
// the other kind gives null, which the loops skip.
CDuSpoolMsgData* chatLine(CDuObject* ob) {
  return ob && ob->m_RecKind == kDuChatLine ? static_cast<CDuSpoolMsgData*>(ob) : nullptr;
}
CDuEventMsgData* eventLine(CDuObject* ob) {
  return ob && ob->m_RecKind == kDuEventLine ? static_cast<CDuEventMsgData*>(ob) : nullptr;
}

}  // namespace

// A line that expires still returns 1 in that frame and 0 from the next call on. With 3 left and 2
// ticks a frame, the calls leave 1, then 0 with status 2, and the third returns 0, which lets
// OnDrawCalc remove the line.
char CDuSpoolMsgData::NeckCalc() {
  if (m_neckTime <= 0) return 0;
  m_neckTime -= DuFrameNeck();
  if (m_neckTime <= 0) {
    m_neckTime = 0;
    m_status = 2;
  }
  return 1;
}

// ---------------------------------------------------------------------------------------
// The shared base

CDuSpoolMsgBase::~CDuSpoolMsgBase() { CDuSpoolMsgBase::DeleteAllLines(); }

void CDuSpoolMsgBase::DeleteAllLines() {
  // GetNext moves pos on before the line is deleted. The list still holds the dead pointers until
  // RemoveAll, so nothing may read it in between.
  for (__POSITION* pos = m_SpoolMsgDatas.GetHeadPosition(); pos;) deleteLine(m_SpoolMsgDatas.GetNext(pos));
  m_SpoolMsgDatas.RemoveAll();
  m_drawpos = nullptr;
}

// Compares pos with the positions now in the list and never reads through it, so a position whose
// line has been removed can be passed in. The cost is a walk over the list.
bool CDuSpoolMsgBase::InList(__POSITION* pos) const {
  if (!pos) return false;
  for (__POSITION* p = m_SpoolMsgDatas.GetHeadPosition(); p;) {
    __POSITION* at = p;
    m_SpoolMsgDatas.GetNext(p);
    if (at == pos) return true;
  }
  return false;
}

bool CDuSpoolMsgBase::LogTopLeft(short& x, short& y) {
  const CDuDrawMessageWindow* log = g_pDrawMessageWindow;
  if (!log) return false;
  const DURECT& o = log->m_OrgRect;
  if (o.bottom <= o.top) return false;  // never opened: it has no place yet
  // The log rectangle is laid out for eight lines, and the corner moves down by 16 for each line
  // not shown. With top 300, bottom 432 and six lines, the height is 132 - 32 = 100 and y is 332.
  const int height = (o.bottom - o.top) - (kLogLayoutLines - log->m_drawWindowLineCnt) * kLineHeight;
  x = static_cast<short>(o.left);
  y = static_cast<short>(o.bottom - height);
  return true;
}

void CDuSpoolMsgBase::DrawLine(const s16* codes, int count, const DU_LOGDATAHEDDER& hdr, short x, short y, char mark,
                               const DURECT* rect) {
  const u32 colour = g_pMsgZurData ? g_pMsgZurData->GetLineColorDataABGR(hdr.msghdr.type) : 0x80808080u;
  CDuDrawMessageWindow::DuDrawStringWithCtrl(codes, static_cast<short>(count), static_cast<int>(colour), x, y, 0,
                                             mark, rect);
}

// Merely stores the values. OnInitialUpdatePrimitive reads them, so this has to come before the
// window opens, and the mode holds until the next call.
void CDuSpoolMsgBase::PresetEventMessageMode(char frameless, short x, short y) {
  m_IsNoZur = frameless;
  m_NoZurX = x;
  m_NoZurY = y;
}

void CDuSpoolMsgBase::OnInitialUpdatePrimitive() {
  CDuMenuCtrlData* m = m_pParentMCD;
  if (!m) return;
  m->GetOrignalRect(m_OrignalRect);
  m->ResizeWindow(static_cast<short>(m_OrignalRect.left), static_cast<short>(m_OrignalRect.top), kWidth,
                  static_cast<short>(m_OrignalRect.bottom - m_OrignalRect.top), 1, 0, 0);
  m_subDspLine = 0;
  if (m_IsNoZur) {
    m->RePosition(tagPOINT{m_NoZurX, m_NoZurY});
    m->m_EnableSeOk = 0;
    m->m_EnableSeCancel = 0;
  }
  // Runs after m_IsNoZur has been applied, and the rectangle is read last so that m_WindowRect
  // holds the place after any move.
  DisableDraw();
  m->GetWindowLocate(m_WindowRect);
}

void CDuSpoolMsgBase::DisableDraw() {
  CDuMenuCtrlData* m = m_pParentMCD;
  if (!m || !m->m_EnablePrimitiveDraw) return;
  m->DisableDrawButton(1, 0);
  m->m_EnableCursolDraw = 0;
  m->m_EnableWindowDraw = 0;
  // In frameless mode the primitive flag stays set, so the text is still drawn while the frame,
  // button and cursor are off.
  if (!m_IsNoZur) m->m_EnablePrimitiveDraw = 0;
}

void CDuSpoolMsgBase::EnableDraw() {
  if (!IsDrawWindow()) return;
  CDuMenuCtrlData* m = m_pParentMCD;
  short x = 0, y = 0;
  const bool log = LogTopLeft(x, y);
  if (log && !m_IsNoZur) m->RePosition(tagPOINT{x, y});
  // A clear primitive flag means the window has not been shown since it was opened or hidden, so
  // the event mark is removed and the frame switched on once, not at every call. A frameless
  // window keeps the flag set and normally passes this by.
  if (!m->m_EnablePrimitiveDraw) {
    if (g_pMsgZurData) g_pMsgZurData->RemoveEventFlg(m_LineNo);
    if (!m_IsNoZur) {
      m->EnableDrawButton(1);
      m->m_EnableCursolDraw = 1;
      m->m_EnableWindowDraw = 1;
      m->m_EnablePrimitiveDraw = 1;
      // Without a place from the log window, the window keeps its own corner and only its size
      // changes.
      if (!log) {
        x = static_cast<short>(m->m_ZurRect.left);
        y = static_cast<short>(m->m_ZurRect.top);
      }
      m->ResizeWindow(x, y, kWidth, static_cast<short>(windowHeight(m_LineCnt)), 1, 0, 0);
    }
  }
  m->GetWindowLocate(m_WindowRect);
  g_DuMenuMng.ActiveDrawMenu(m, 0);
  m_drawcnt = std::min<int>(m_LineCnt, kShownLines);
  m_drawpos = m_SpoolMsgDatas.GetHeadPosition();
}

void CDuSpoolMsgBase::SpoolMsg(const char* text, char altKind, char buttonWait) {
  const DU_LOGDATAHEDDER header = pageHeader(altKind);
  // The list is not emptied here: the new lines go behind those already in it, while m_LineCnt
  // counts this page alone. A null text leaves the count at 0 and adds nothing.
  m_LineCnt = 0;
  m_isButtonWait = buttonWait;
  if (!text) return;
  const bool chat = CDuMsgZurData::isMsgChat(header.msghdr.type) != 0;
  for (const char* p = text; *p;) {
    short work[kKvLineEntries];
    // Each call takes one display line and moves p past it, which is what brings the loop to its
    // end. The third argument is 1 just for the later lines of a chat kind.
    const int n = SetOneLineKvdata(work, &p, m_LineCnt > 0 && chat ? 1 : 0, nullptr);
    CDuEventMsgData* line = new CDuEventMsgData;
    if (!line) continue;  // no memory: the line is skipped
    line->m_lh = header;
    line->m_chCnt = static_cast<s16>(keepCodes(line->m_kvString, CDuEventMsgData::kCodes, work, n));
    line->m_lh.num = static_cast<u16>(line->m_chCnt);
    // A line the list did not take has no owner, so it is deleted here and not counted.
    if (!m_SpoolMsgDatas.AddTail(line)) {
      delete line;
      continue;
    }
    ++m_LineCnt;
  }
  // The event mark this window clears is that of the page's own first line in the store.
  m_LineNo = g_pMsgZurData ? g_pMsgZurData->m_appendDrawLineno : 0;
  // Stored only after m_LineNo was read above, so that the number is the one from before this page
  // was appended.
  if (g_pMsgZurData) {
    DU_DATAHEDDER h = header.msghdr;
    g_pMsgZurData->AddString(text, &h, 0, 1);
  }
}

void CDuSpoolMsgBase::RemoveAllMsg() {
  if (g_pMsgZurData) g_pMsgZurData->RemoveEventFlg(m_LineNo);
  // The call is virtual, so for the pop-up it clears m_curPos as well. The window itself is not
  // closed.
  DeleteAllLines();
}

// ---------------------------------------------------------------------------------------
// The event text window

__POSITION* CDuEventMsg::drawStart() const {
  // m_drawpos can outlast its line or be null, so it is checked against the list before use and
  // the head stands in for it.
  return InList(m_drawpos) ? m_drawpos : m_SpoolMsgDatas.GetHeadPosition();
}

void CDuEventMsg::OnInitialUpdatePrimitive() {
  CDuSpoolMsgBase::OnInitialUpdatePrimitive();
  if (CDuMenuCtrlData* m = m_pParentMCD) {
    // The cancel sound is silenced when cancel would do nothing. The OK sound is off in either
    // case, and the mouse beep stays off until OnDestroyPrimitive.
    if (!eventCancelAllowed()) m->m_EnableSeCancel = 0;
    m->m_EnableSeOk = 0;
  }
  if (CDuMouse* mouse = DuGetMouse()) mouse->m_isNoBeep = 1;
  m_drawpos = m_SpoolMsgDatas.GetHeadPosition();
}

void CDuEventMsg::OnDestroyPrimitive() {
  if (g_pMsgZurData) {
    g_pMsgZurData->m_lineSuu = static_cast<s16>(g_pMsgZurData->m_lineSuu - m_subDspLine);
    g_pMsgZurData->RemoveEventFlg(m_LineNo);
  }
  DeleteAllLines();
  m_subDspLine = 0;
  if (CDuMouse* mouse = DuGetMouse()) mouse->m_isNoBeep = 0;
}

void CDuEventMsg::OnDrawCalc(char) {
  CDuMenuCtrlData* m = m_pParentMCD;
  if (!m) return;
  // 1. Up to four lines from the first line drawn on set the height.
  int lines = 0;
  for (__POSITION* pos = drawStart(); pos && lines < kCountedLines;)
    if (m_SpoolMsgDatas.GetNext(pos)) ++lines;
  lines = std::min(lines, kShownLines);
  const int height = windowHeight(lines);
  // The frame's window object gets the height directly, because the ResizeWindow below is skipped
  // in frameless mode or while the log window is closed.
  if (CDuDrawCtrlFrame* f = m->GetDrawCtrlFrame())
    if (f->m_pObWindow) f->m_pObWindow->m_h = static_cast<u32>(height);
  short x = 0, y = 0;
  if (g_pDrawMessageWindow && g_pDrawMessageWindow->IsDrawWindow() && !m_IsNoZur && LogTopLeft(x, y))
    m->ResizeWindow(x, y, kWidth, static_cast<short>(height), 1, 0, 0);
  m->GetWindowLocate(m_WindowRect);
  // 2. A page that turns by time.
  if (g_pDuEventCtrl) g_pDuEventCtrl->IsTimeOut();
  // 3. The mouse's OK button, released over the current window, is OK.
  if (m_pParentMCD && g_DuMenuMng.IsCurrentWindow(m_pParentMCD) && GetKey(kMouseKeyLevel, KEY_MOUSEOK, JUSTUP, -1))
    OnKeyDown(5, m_pParentMCD->m_CursolNum);
}

void CDuEventMsg::OnDrawPrimitive() {
  __POSITION* last = m_SpoolMsgDatas.GetTailPosition();
  int i = 0;
  for (__POSITION* pos = drawStart(); pos && i < kShownLines;) {
    __POSITION* at = pos;
    CDuEventMsgData* line = eventLine(m_SpoolMsgDatas.GetNext(pos));
    if (!line) continue;
    // The wait mark belongs to the last line of the whole list, not of the screen: with six lines
    // it is absent from the first four and appears once a key has moved the list on.
    const char mark = at == last && m_isButtonWait == 1 ? 1 : 0;
    DrawLine(line->m_kvString, line->m_chCnt, line->m_lh, static_cast<short>(m_WindowRect.left + 4),
             static_cast<short>(m_WindowRect.top + 2 + kLineHeight * i), mark, &m_WindowRect);
    ++i;
  }
}

void CDuEventMsg::OnKeyDown(short key, short) {
  // 1. Any key moves a longer list on by four lines.
  __POSITION* from = drawStart();
  int rest = 0;
  for (__POSITION* pos = from; pos;)
    if (m_SpoolMsgDatas.GetNext(pos)) ++rest;
  // Moves on only while more than four lines remain from the first drawn one. Ten lines start at
  // the 1st, then the 5th, then the 9th; with two left, further keys leave the position alone.
  if (m_SpoolMsgDatas.GetCount() > kShownLines && rest > kShownLines) {
    __POSITION* pos = from;
    for (int i = 0; i < kShownLines && pos; ++i) m_SpoolMsgDatas.GetNext(pos);
    m_drawpos = pos;
  }
  // 2. OK turns a page that waits for it.
  if (g_pDuEventCtrl) g_pDuEventCtrl->OnKeyDown(key);
  // 3. Cancel drops every event text when the event allows it.
  if (key == 6 && eventCancelAllowed()) {
    if (int (*cancel)() = DuGetMenuSounds().cancel) cancel();
    if (g_pMsgZurData) g_pMsgZurData->RemoveEventFlg(m_LineNo);
    if (g_pDuEventCtrl) g_pDuEventCtrl->RemoveAllData();
    DuSetEventMessageFlag(2);
    g_DuMenuMng.DestroyDrawMenu(kEventWindowId);
  }
}

// ---------------------------------------------------------------------------------------
// The chat pop-up

void CDuSpoolMsg::DeleteAllLines() {
  CDuSpoolMsgBase::DeleteAllLines();
  // m_curPos points into the list just emptied, so it has to be forgotten together with the lines.
  m_curPos = nullptr;
}

void CDuSpoolMsg::CreateSpoolMsg(const char* text, DU_LOGDATAHEDDER header) {
  CDuSpoolMsg* w = g_pDuSpoolMsg;
  if (!w) return;
  // Opening can fail, so the window is tested again before the message is stored. If it is still
  // closed, the pop-up drops the message.
  if (!w->IsDrawWindow()) g_DuMenuMng.CreateDrawMenu(kSpoolMsgId, 1, 0);
  // Only an open pop-up ages and drops its lines: a closed one keeps none.
  if (w->IsDrawWindow()) w->StoreMsg(text, header);
}

void CDuSpoolMsg::StoreMsg(const char* text, DU_LOGDATAHEDDER header) {
  if (!text) return;
  // Cutting the lines here must not change the colour the store's own cutting starts with.
  const short colour = lg_currentcolor;
  // The lines are numbered from the store's next number, so this must run before the store appends
  // the same message: from 120, three lines become 120, 121 and 122, the numbers EnableChatDraw
  // compares with.
  const s32 first = g_pMsgZurData ? g_pMsgZurData->m_appendDrawLineno : 0;
  const s32 life = g_pDrawMessageWindow ? g_pDrawMessageWindow->m_cfgEraseLineNeck : 20;
  int i = 0;
  // i goes up even when a line could not be made, so the lines after it keep their numbers.
  for (const char* p = text; *p && i < kMaxLines; ++i) {
    short work[kKvLineEntries];
    const int n = SetOneLineKvdata(work, &p, i > 0 ? 1 : 0, nullptr);
    CDuSpoolMsgData* line = new CDuSpoolMsgData;
    if (!line) continue;  // no memory: the line is skipped
    line->m_lh = header;
    line->m_lh.num = static_cast<u16>(keepCodes(line->m_KvCode, CDuSpoolMsgData::kCodes, work, n));
    line->m_lh.drawLineno = first + i;
    line->m_neckTime = life;
    if (!m_SpoolMsgDatas.AddTail(line)) delete line;
  }
  lg_currentcolor = colour;
  m_LineNo = header.drawLineno;
}

void CDuSpoolMsg::EnableChatDraw(int lineNo) {
  for (__POSITION* pos = m_SpoolMsgDatas.GetHeadPosition(); pos;) {
    __POSITION* at = pos;
    CDuSpoolMsgData* line = chatLine(m_SpoolMsgDatas.GetNext(pos));
    if (!line || line->m_status != 0) continue;
    // The lines stand in rising number order, so the first waiting one beyond lineNo ends the
    // search. With 120 to 122 waiting and lineNo 121, two lines are shown and m_curPos ends on
    // 121.
    if (line->m_lh.drawLineno > lineNo) break;
    line->m_status = 1;
    m_curPos = at;
    // Set, not added to: several lines shown in one call still slide by 8 in all.
    m_drawOffsetY = kSlide;
    if (m_LineCnt < kShownLines) ++m_LineCnt;
  }
  m_drawcnt = std::min<int>(m_LineCnt, kShownLines);
  m_drawpos = m_SpoolMsgDatas.GetHeadPosition();
}

char CDuSpoolMsg::IsActive() const {
  if (!IsDrawWindow() || !m_pParentMCD) return 0;
  const CDuDrawCtrlFrame* f = m_pParentMCD->GetDrawCtrlFrame();
  if (!f || f->m_fadeMode == 1 || f->m_fadeMode == 2) return 0;
  return 1;
}

void CDuSpoolMsg::OnInitialUpdatePrimitive() {
  CDuSpoolMsgBase::OnInitialUpdatePrimitive();
  // The frame starts hidden in mode 1, and OnDrawCalc moves it to mode 3 once a line is shown.
  if (m_pParentMCD)
    if (CDuDrawCtrlFrame* f = m_pParentMCD->GetDrawCtrlFrame()) f->m_fadeMode = 1;
}

void CDuSpoolMsg::OnDestroyPrimitive() {
  DeleteAllLines();
  if (g_pMsgZurData) g_pMsgZurData->RemoveEventFlg(m_LineNo);
}

void CDuSpoolMsg::OnDrawCalc(char) {
  CDuMenuCtrlData* m = m_pParentMCD;
  if (!m) return;
  CDuDrawCtrlFrame* f = m->GetDrawCtrlFrame();
  // 1. Over the log window's top-left corner.
  short x = 0, y = 0;
  if (LogTopLeft(x, y)) m->RePosition(tagPOINT{x, y});
  const short width = static_cast<short>(m->m_ZurRect.right - m->m_ZurRect.left);
  // 2. Shown from its first frame open on.
  if (!m->m_EnablePrimitiveDraw) {
    m->EnableDrawButton(1);
    m->m_EnableCursolDraw = 1;
    m->m_EnableWindowDraw = 1;
    m->m_EnablePrimitiveDraw = 1;
    m->ResizeWindow(static_cast<short>(m->m_ZurRect.left), static_cast<short>(m->m_ZurRect.top), width,
                    static_cast<short>(windowHeight(m_LineCnt)), 1, 0, 0);
  }
  // 3. Every line ages; the shown ones are counted.
  int shown = 0;
  bool curThere = false;
  __POSITION* newestShown = nullptr;
  for (__POSITION* pos = m_SpoolMsgDatas.GetHeadPosition(); pos;) {
    __POSITION* at = pos;
    CDuSpoolMsgData* line = chatLine(m_SpoolMsgDatas.GetNext(pos));
    if (!line) continue;
    // Waiting lines age too. One whose time runs out before the log window reaches it turns to
    // status 2, and EnableChatDraw then passes over it.
    line->m_timeOut = line->NeckCalc() ? 0 : 1;
    if (line->m_status == 1) {
      ++shown;
      newestShown = at;
    }
    if (at == m_curPos) curThere = true;
  }
  m_LineCnt = static_cast<s16>(std::min(shown, kShownLines));
  // 4. The height grows by 8 a frame, or shrinks by 2, to the lines'.
  if (f) {
    // One line more takes two frames, from 20 through 28 to 36; one line less takes eight. The min
    // and max stop the height from overshooting the target.
    const int target = windowHeight(m_LineCnt);
    int h = f->m_Height;
    if (h < target) h = std::min(h + kGrowStep, target);
    else if (h > target) h = std::max(h - kShrinkStep, target);
    m->ResizeWindow(static_cast<short>(m->m_ZurRect.left), static_cast<short>(m->m_ZurRect.top), width,
                    static_cast<short>(h), 1, 0, 0);
  }
  m->GetWindowLocate(m_WindowRect);
  // 5. A bottom line that went gives way to the newest shown one.
  if (m_curPos && !curThere) m_curPos = newestShown;
  // 6. Out with the last shown line, in with the first.
  if (f) {
    // Modes 1 and 2 count as out, 3 and 0 as in. Testing the mode first keeps the fade time from
    // being restarted in every frame.
    if (shown == 0 && (f->m_fadeMode == 3 || f->m_fadeMode == 0)) {
      f->m_fadeMode = 2;
      f->m_fadeTime = kDuFadeFrames;
    } else if (shown > 0 && (f->m_fadeMode == 2 || f->m_fadeMode == 1)) {
      f->m_fadeMode = 3;
      f->m_fadeTime = kDuFadeFrames;
    }
  }
  // 7. The slide.
  if (m_drawOffsetY != 0) m_drawOffsetY = static_cast<s16>(std::max(m_drawOffsetY - kSlideStep, 0));
  // 8. Lines whose time had run out go, and all but the newest eight.
  int left = m_SpoolMsgDatas.GetCount();
  // left is the number of lines from this one to the tail, and it falls on skipped lines as well.
  // With ten lines it starts at 10, so the first two go and the rest stay unless their time is up.
  for (__POSITION* pos = m_SpoolMsgDatas.GetHeadPosition(); pos; --left) {
    __POSITION* at = pos;
    CDuObject* ob = m_SpoolMsgDatas.GetNext(pos);
    CDuSpoolMsgData* line = chatLine(ob);
    if (!line || !(line->m_timeOut || left > kKeptLines)) continue;
    // pos already stands on the following line, so m_curPos moves there before its own entry is
    // removed. It becomes null when the tail goes.
    if (at == m_curPos) m_curPos = pos;
    m_SpoolMsgDatas.RemoveAt(at);
    deleteLine(ob);
  }
  // 9.
  m_drawpos = nullptr;
}

void CDuSpoolMsg::OnDrawPrimitive() {
  CDuMenuCtrlData* m = m_pParentMCD;
  if (!m) return;
  if (const CDuDrawCtrlFrame* f = m->GetDrawCtrlFrame(); f && (f->m_fadeMode == 1 || f->m_fadeMode == 2)) return;
  // m_curPos is null until a line is shown and again after the newest one is removed, and GetPrev
  // must not start from such a position.
  if (!InList(m_curPos)) return;
  CDuDrawMessageWindow::SetSiz(m_WindowRect);
  int i = 0;
  // Draws upwards from the newest line. In a window 68 high the fifth line lies at top - 14,
  // outside it; with a slide of 8 it lies at top - 6 and its lower ten pixels reach in.
  for (__POSITION* pos = m_curPos; pos && i < kChatDrawnLines;) {
    CDuSpoolMsgData* line = chatLine(m_SpoolMsgDatas.GetPrev(pos));
    // Waiting lines take no row. Expired ones are still drawn until OnDrawCalc removes them.
    if (!line || line->m_status == 0) continue;
    DrawLine(line->m_KvCode, line->m_lh.num, line->m_lh, static_cast<short>(m_WindowRect.left + 4),
             static_cast<short>(m_WindowRect.bottom - 18 + m_drawOffsetY - kLineHeight * i), 0, nullptr);
    ++i;
  }
  // Pairs with SetSiz above; the early returns all come before that call, so none leaves it
  // unreleased.
  CDuDrawMessageWindow::ReleaseSiz();
}

#include "main/ui/query_window.h"

#include <algorithm>
#include <new>

#include "main/text/kvcode.h"
#include "main/text/msg_zur.h"
#include "main/ui/du_log_window.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_window.h"

namespace {

constexpr u32 kNeutral = 0x80808080u;
constexpr u8 kQueryTargetLockBit = 0x01;
// The drawing alpha of the lines.
constexpr unsigned char kLineAlpha = 127;

// One display line of text in the internal code into out (kQueryLineCodes entries); the
// entries kept, terminator included. A longer line (control pairs take no width, so a line
// may hold many more entries than fit) is cut and terminated.
s16 convertLine(const char* text, s16* out) {
  if (!text) {
    out[0] = 0;
    return 0;
  }
  // Each comment and choice is a text of its own: it starts in the neutral colour whatever an
  // earlier text's last colour pair set, and leaves the colour where the other texts had it.
  const short carried = lg_currentcolor;
  lg_currentcolor = 0;
  short work[kKvLineEntries];
  const char* p = text;
  int n = SetOneLineKvdata(work, &p, 0, nullptr);
  lg_currentcolor = carried;
  n = std::clamp(n, 0, kQueryLineCodes);
  std::copy(work, work + n, out);
  if (n == kQueryLineCodes) out[n - 1] = 0;
  return static_cast<s16>(n);
}

s32 lineColour() {
  return static_cast<s32>(g_pMsgZurData ? g_pMsgZurData->GetLineColorDataABGR(CDuQueryControl::kLineKind) : kNeutral);
}

void play(int (*fn)()) {
  if (fn) fn();
}

bool eventCancelAllowed() {
  const DuMenuMngHooks& h = DuMenuMngGetHooks();
  return h.event_cancel();
}

void drawLine(const s16* codes, s16 count, s32 colour, s16 x, s16 y) {
  CDuDrawMessageWindow::DuDrawStringWithCtrl(codes, count, colour, x, y, kLineAlpha, 0, nullptr);
}

}  // namespace

CDuQueryControl::~CDuQueryControl() { RemoveAllItems(); }

void CDuQueryControl::ResetContents() {
  RemoveAllItems();
  m_comment[0] = 0;
  m_titleCnt = 0;
  m_titleDatas[0] = 0;
  m_cursolNo = 0;
  m_dspTopNo = 0;
  m_answer = kUndecided;
}

void CDuQueryControl::OnInitialUpdatePrimitive() {
  m_comment[0] = 0;
  m_cursolNo = 0;
  m_dspTopNo = 0;
  m_answer = kUndecided;
  CDuMenuCtrlData* it = m_pParentMCD;
  if (!it) return;
  it->SetCursol(1, 0);
  it->GetWindowLocate(m_windowRect);
  m_commentX = static_cast<s16>(m_windowRect.left + 4);
  m_commentY = static_cast<s16>(m_windowRect.top + 7);
  // A bar left from an earlier opening holds its old index: that is no drag.
  if (it->m_pObScrollBar) m_barIdx = it->m_pObScrollBar->m_idx;
  OnDrawCalc(1);
  it->CreateScrollBar(0, -1);
  if (it->m_pObScrollBar) m_barIdx = it->m_pObScrollBar->m_idx;
  it->m_EnableSeCursol = 0;
}

void CDuQueryControl::OnDestroyPrimitive() { RemoveAllItems(); }

void CDuQueryControl::OnUpdatePrimitive() {
  if (!m_pParentMCD || !IsDrawWindow()) return;
  m_pParentMCD->GetWindowLocate(m_windowRect);
  m_commentX = static_cast<s16>(m_windowRect.left + 4);
  m_commentY = static_cast<s16>(m_windowRect.top + 7);
}

void CDuQueryControl::OnActive(unsigned char active) {
  if (!g_pDuInputCtrl) return;
  if (active == 1) g_pDuInputCtrl->m_TargetLock |= kQueryTargetLockBit;
  else if (active == 0) g_pDuInputCtrl->m_TargetLock &= static_cast<u8>(~kQueryTargetLockBit);
}

void CDuQueryControl::OnDrawCalc(char) {
  CDuMenuCtrlData* it = m_pParentMCD;
  if (!it) return;
  it->GetWindowLocate(m_windowRect);
  m_commentX = static_cast<s16>(m_windowRect.left + 4);
  m_commentY = static_cast<s16>(m_windowRect.top + 7);
  const int count = GetItemCount();
  ObScrollBar* bar = it->m_pObScrollBar;
  if (bar && bar->m_idx != m_barIdx) {
    // The bar was dragged: the page takes its index and the current choice moves with the
    // page, both held in the list.
    const int top = std::clamp(static_cast<int>(bar->m_idx), 0, std::max(0, count - kShownLines));
    const int cur = std::clamp(m_cursolNo + top - m_dspTopNo, 0, std::max(0, count - 1));
    m_dspTopNo = static_cast<s16>(top);
    m_cursolNo = static_cast<s16>(cur);
    it->SetCursolNoSelect(static_cast<short>(cur - top + 1));
  }
  m_dspPos = nullptr;
  int i = 0;
  for (__POSITION* pos = m_QueryItems.GetHeadPosition(); pos; ++i) {
    __POSITION* at = pos;
    auto* item = static_cast<CDuQueryItem*>(m_QueryItems.GetNext(pos));
    if (!item) break;
    if (i == m_dspTopNo) m_dspPos = at;
    if (i >= m_dspTopNo && i <= m_dspTopNo + kShownLines) {
      DURECT r{item->m_x, item->m_y, item->m_x, item->m_y};
      it->GetButtonLocate(r, i - m_dspTopNo + 1);
      item->m_x = static_cast<s16>(r.left);
      item->m_y = static_cast<s16>(r.top);
    }
  }
  if (bar) {
    bar->m_itemMax = count;
    bar->m_idx = m_dspTopNo;
    m_barIdx = bar->m_idx;
  }
}

void CDuQueryControl::OnDrawPrimitive() {
  drawLine(m_titleDatas, m_titleCnt, m_titleColor, m_commentX, m_commentY);
  __POSITION* pos = m_dspPos;
  for (int n = 0; pos && n < kShownLines; ++n) {
    auto* item = static_cast<CDuQueryItem*>(m_QueryItems.GetNext(pos));
    if (!item) break;
    drawLine(item->m_datas, item->m_cnt, item->m_color, item->m_x, item->m_y);
  }
  // The cursor is drawn by the window instance; the second draw of its shape at the never-set
  // (m_cursolX, m_cursolY), the screen's corner, is left out.
}

void CDuQueryControl::AddComment(const char* text) {
  RemoveAllItems();
  m_titleCnt = convertLine(text, m_titleDatas);
  m_titleColor = lineColour();
}

short CDuQueryControl::AddItem(const char* text, short value) {
  auto* item = new CDuQueryItem;
  if (!item) return 0;
  item->m_cnt = convertLine(text, item->m_datas);
  item->m_returnNum = value;
  item->m_color = lineColour();
  if (!m_QueryItems.AddTail(item)) {
    delete item;
    return 0;
  }
  return value;
}

char CDuQueryControl::SetCursol(short index) {
  if (index < 0) index = 0;
  m_cursolNo = index;
  if (index < m_dspTopNo) m_dspTopNo = index;
  while (index - m_dspTopNo >= kShownLines) ++m_dspTopNo;
  if (m_pParentMCD) m_pParentMCD->SetCursol(static_cast<short>(index - m_dspTopNo + 1), 0);
  return 1;
}

void CDuQueryControl::RemoveAllItems() {
  for (__POSITION* pos = m_QueryItems.GetHeadPosition(); pos;)
    delete static_cast<CDuQueryItem*>(m_QueryItems.GetNext(pos));
  m_QueryItems.RemoveAll();
  m_dspPos = nullptr;
}

char CDuQueryControl::downOneLine() {
  const int count = GetItemCount();
  if (m_dspTopNo < count - kShownLines) {
    ++m_dspTopNo;
    if (m_cursolNo < count - 1) ++m_cursolNo;
    return 1;
  }
  if (m_cursolNo < count - 1) {
    ++m_cursolNo;
    return 1;
  }
  return 0;
}

char CDuQueryControl::upOneLine() {
  if (m_dspTopNo > 0) {
    --m_dspTopNo;
    if (m_cursolNo > 0) --m_cursolNo;
    return 1;
  }
  if (m_cursolNo > 0) {
    --m_cursolNo;
    return 1;
  }
  return 0;
}

const CDuQueryItem* CDuQueryControl::GetItem(int index) const {
  return static_cast<const CDuQueryItem*>(m_QueryItems.GetAt(m_QueryItems.FindIndex(index)));
}

void CDuQueryControl::ClampIndices() {
  const int last = GetItemCount() - 1;
  m_dspTopNo = static_cast<s16>(std::max(0, std::min<int>(m_dspTopNo, last)));
  m_cursolNo = static_cast<s16>(std::max(0, std::min<int>(m_cursolNo, last)));
}

void CDuQueryControl::PlayCursor() const { play(DuGetMenuSounds().cursor); }

void CDuQueryWindow::OnKeyDown(short key, short cursor) {
  CDuMenuCtrlData* it = m_pParentMCD;
  if (it && it->m_InputDelay > 0) return;
  const int count = GetItemCount();
  bool moved = false;
  switch (key) {
    case 1:
      if (m_cursolNo < count - 1) {
        ++m_cursolNo;
        moved = true;
      }
      if (m_cursolNo - m_dspTopNo >= kShownLines) ++m_dspTopNo;
      break;
    case 2:
      if (m_cursolNo > 0) {
        --m_cursolNo;
        moved = true;
      }
      if (m_cursolNo < m_dspTopNo) m_dspTopNo = m_cursolNo;
      break;
    case 5:
      m_cursolNo = static_cast<s16>(m_dspTopNo + cursor - 1);
      if (const CDuQueryItem* item = GetItem(m_cursolNo)) m_answer = item->m_returnNum;
      break;
    case 6:
      if (eventCancelAllowed()) {
        m_answer = kCancelled;
        play(DuGetMenuSounds().cancel);
      } else {
        play(DuGetMenuSounds().beep);
      }
      break;
    case 9:
      m_cursolNo = static_cast<s16>(m_dspTopNo + cursor - 1);
      break;
    case 4:
      for (int n = 0; n < kShownLines && upOneLine(); ++n) moved = true;
      break;
    case 3:
      for (int n = 0; n < kShownLines && downOneLine(); ++n) moved = true;
      break;
    default:
      break;
  }
  ClampIndices();
  const short button = static_cast<short>(m_cursolNo - m_dspTopNo + 1);
  if (it && it->m_CursolNum != button) it->SetCursol(button, 0);
  if (moved) PlayCursor();
}

void CDuGMTellWindow::ParamInit() {
  m_answer = -1;
  RemoveAllItems();
}

void CDuGMTellWindow::OnKeyDown(short key, short) {
  CDuMenuCtrlData* it = m_pParentMCD;
  if (it && it->m_InputDelay > 0) return;
  const int count = GetItemCount();
  bool moved = false;
  switch (key) {
    case 1:
      if (m_cursolNo < count - 1) ++m_cursolNo;
      if (m_cursolNo - m_dspTopNo >= kShownLines) ++m_dspTopNo;
      moved = true;
      break;
    case 2:
      if (m_cursolNo > 0) --m_cursolNo;
      if (m_cursolNo < m_dspTopNo) m_dspTopNo = m_cursolNo;
      moved = true;
      break;
    case 5:
      if (const CDuQueryItem* item = GetItem(m_cursolNo)) m_answer = item->m_returnNum;
      break;
    case 6:
      m_answer = kCancelled;
      play(DuGetMenuSounds().cancel);
      break;
    default:
      break;
  }
  if (it && it->m_CursolNum > count) it->SetCursol(static_cast<short>(count), 0);
  else if (moved) PlayCursor();
}

CDuQueryWindow* g_pDuQueryWindow = nullptr;
CDuGMTellWindow* g_pDuGMTellWindow = nullptr;

// The object is returned whether or not the window could be created now. A refused creation
// runs no hook, so the object is emptied here: the last question's answer must not be read as
// the answer to this one.
CDuQueryWindow* CDuMenuMng::CreateQueryWindow() {
  if (!g_pDuQueryWindow) g_pDuQueryWindow = new (std::nothrow) CDuQueryWindow;
  if (!g_pDuQueryWindow) return nullptr;
  if (!g_DuMenuMng.CreateDrawMenu(kDuQueryMenuId, 1, 0)) g_pDuQueryWindow->Forget();
  return g_pDuQueryWindow;
}

void CDuMenuMng::DestroyQueryWindow(CDuQueryWindow*) {
  g_DuMenuMng.DestroyDrawMenu(g_DuMenuMng.GetMenuCtrlData(kDuQueryMenuId), 1);
}

// A refused creation gives the object up.
CDuGMTellWindow* CDuMenuMng::CreateGMTellWindow() {
  if (!g_pDuGMTellWindow) g_pDuGMTellWindow = new (std::nothrow) CDuGMTellWindow;
  if (!g_pDuGMTellWindow) return nullptr;
  g_pDuGMTellWindow->ParamInit();
  if (!g_DuMenuMng.CreateDrawMenu(kDuGMTellMenuId, 1, 0)) {
    // An instance left from an earlier opening must not keep the object being deleted.
    if (CDuMenuCtrlData* it = g_pDuGMTellWindow->m_pParentMCD) it->m_pMP = nullptr;
    delete g_pDuGMTellWindow;
    g_pDuGMTellWindow = nullptr;
  }
  return g_pDuGMTellWindow;
}

void CDuMenuMng::DestroyGMTellWindow(CDuGMTellWindow*) {
  g_DuMenuMng.DestroyDrawMenu(g_DuMenuMng.GetMenuCtrlData(kDuGMTellMenuId), 1);
}

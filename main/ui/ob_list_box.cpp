/*
 * Keeps a cursor row (m_idx) and a top row (m_drawIdx) over a list and maps them onto the window's
 * numbered buttons. OnKeyDown works out the new row, and for paging the new top as well, then
 * hands the row to SetCursor, which clamps it, scrolls the top, places the window's cursor and
 * reports a change through CursorUpdate. OnDrawPrimitive reads the same two values to draw the
 * visible rows through m_pDraw. Create puts the box in its starting state, so settings such as
 * m_split, the flags or the shapes have to be set after it.
 */
#include "main/ui/ob_list_box.h"

#include "main/render/menu_shape.h"
#include "main/text/kvcode.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/keys.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ob_window.h"

ObListBox* g_pObMenuBuff = nullptr;

namespace {

constexpr u32 kNeutral = 0x80808080u;
constexpr u32 kStringColours[] = {0x80808080u, 0x80505050u, 0x80403080u, 0x80204080u};
constexpr int kRowColour = 0, kCursorRowColour = 2;

}  // namespace

u32 ObMenuGetStringColor(int i) {
  if (i < 0 || i >= static_cast<int>(sizeof kStringColours / sizeof kStringColours[0])) i = 0;
  return kStringColours[i];
}

void ObLBoxItem::Draw(int x, int y, u32 colour) {
  if (m_pDat) mojishadow(x, y, reinterpret_cast<const char*>(m_pDat), colour);
}

void ObLBoxNormalDraw(ObListBox* box, void*, int x, int y, int index, u32 colour) {
  if (ObLBoxItem* item = box ? box->GetItem(index) : nullptr) item->Draw(x, y, colour);
}

ObListBox::ObListBox() { Create(nullptr, 0, 0, 0); }

ObListBox::~ObListBox() { Release(); }

// Clears the pointer and the count together, so GetItem gives null afterwards and a second call
// does nothing. Pointers taken from GetItem earlier are dead after this.
void ObListBox::freeItems() {
  delete[] m_pItem;
  m_pItem = nullptr;
  m_itemCnt = 0;
}

void ObListBox::Create(ObLBoxDrawFunc draw, int itemCnt, int listCnt, int drawCnt) {
  freeItems();
  if (itemCnt > 0) {
    m_pItem = new ObLBoxItem[static_cast<std::size_t>(itemCnt)];
    if (m_pItem) m_itemCnt = itemCnt;
  }
  m_pDraw = draw;
  m_pCursor = nullptr;
  m_pBar = nullptr;
  m_pArg = nullptr;
  m_idx = 0;
  m_oldIdx = -1;
  m_drawIdx = 0;
  m_listCnt = listCnt;
  m_drawCnt = drawCnt;
  m_buttonOfs = 1;
  m_split = 1;
  m_stsFlag = 0;
  m_scroll = 1;
  // Needs m_idx, m_drawIdx and m_buttonOfs already reset: 0 - 0 + 1 puts the window's cursor on
  // button 1.
  SetDrawCursor();
  if (m_pParentMCD && m_pParentMCD->m_pObScrollBar) {
    ObScrollBar* bar = m_pParentMCD->m_pObScrollBar;
    bar->m_item = drawCnt;
    bar->m_itemMax = listCnt;
    bar->m_idx = 0;
  }
}

void ObListBox::Create(int itemCnt, int drawCnt) { Create(ObLBoxNormalDraw, itemCnt, 0, drawCnt); }

void ObListBox::Release() {
  freeItems();
  Create(nullptr, 0, 0, 0);
}

ObLBoxItem* ObListBox::GetItem(int i) { return m_pItem && i >= 0 && i < m_itemCnt ? &m_pItem[i] : nullptr; }

void ObListBox::SetListCnt(int n) {
  m_listCnt = n;
  if (m_pParentMCD && m_pParentMCD->m_pObScrollBar) m_pParentMCD->m_pObScrollBar->m_itemMax = n;
  // m_listCnt is already the new count here, because SetCursor clamps against it. With the cursor
  // on row 9, a cut from 10 rows to 4 moves it to row 3; a longer list leaves it alone.
  if (n > 0 && m_idx >= n) SetCursor(n - 1);
  else if (n <= 0) SetCursor(0);
}

// m_idx is written first because SetDrawIdx and SetDrawCursor both read it. CursorUpdate comes
// last, so the hook sees the new row, m_oldIdx and the top already settled. The top and the
// window's cursor are refreshed even when the row stays the same.
void ObListBox::SetCursor(int i) {
  if (i <= 0 || m_listCnt <= 0) i = 0;
  else if (i >= m_listCnt) i = m_listCnt - 1;
  const s32 old = m_idx;
  m_idx = i;
  SetDrawIdx();
  SetDrawCursor();
  if (m_idx != old) {
    m_oldIdx = old;
    CursorUpdate();
  }
}

void ObListBox::GetXY(int* x, int* y) {
  if (!m_pParentMCD) return;
  DURECT r;
  m_pParentMCD->GetWindowLocate(r);
  if (x) *x = r.left;
  if (y) *y = r.top;
}

void ObListBox::SetDrawIdx() {
  if (m_drawCnt >= m_listCnt) return;
  const s32 sp = split();
  // Going up, the top becomes the first row of the cursor's line: with 3 rows a line, row 7 gives
  // top 6.
  if (m_idx <= m_drawIdx) {
    m_drawIdx = (m_idx / sp) * sp;
  } else if (static_cast<long long>(m_idx) >= static_cast<long long>(m_drawIdx) + m_drawCnt) {
    // Going down, the top moves just far enough, in whole lines, to show the cursor row. With 6
    // visible rows, 3 a line and top 3, row 10 gives (10 - 6 + 3) / 3 * 3 = 6, so rows 6 to 11
    // show. The sums are 64-bit so that large counts can't overflow.
    m_drawIdx = static_cast<s32>(((static_cast<long long>(m_idx) - m_drawCnt + sp) / sp) * sp);
  }
  if (!m_pParentMCD || !m_pParentMCD->m_pObScrollBar) return;
  ObScrollBar* bar = m_pParentMCD->m_pObScrollBar;
  if (m_scroll) {
    bar->m_idx = m_drawIdx;
    bar->m_itemMax = m_listCnt;
  } else {
    bar->m_idx = 0;
    bar->m_itemMax = 1;
  }
}

void ObListBox::SetDrawCursor() {
  if (!m_pParentMCD) return;
  // Row 7 with top 5 and offset 1 is button 3. The result is clamped before the cast, as a plain
  // cast to short could turn a far-off row into some other button.
  const long long button = static_cast<long long>(m_idx) - m_drawIdx + m_buttonOfs;
  m_pParentMCD->SetCursolNoSelect(static_cast<short>(button < -0x8000 ? -0x8000 : button > 0x7FFF ? 0x7FFF : button));
}

void ObListBox::DisableDraw() {
  if (m_pParentMCD) {
    m_pParentMCD->m_EnableWindowDraw = 0;
    m_pParentMCD->m_EnablePrimitiveDraw = 0;
  }
  DisableDrawButton();
}

void ObListBox::EnableDraw() {
  if (m_pParentMCD) {
    m_pParentMCD->m_EnableWindowDraw = 1;
    m_pParentMCD->m_EnablePrimitiveDraw = 1;
  }
  EnableDrawButton();
}

void ObListBox::DisableDrawButton() {
  if (m_pParentMCD) m_pParentMCD->DisableDrawButtonALL();
  DisableDrawCursor();
}

void ObListBox::EnableDrawButton() {
  if (m_pParentMCD) m_pParentMCD->EnableDrawButtonALL();
  EnableDrawCursor();
}

// The flag is kept apart from the window's own switch because OnKeyDown and OnDrawPrimitive test
// it: while it is set, keys do nothing and drawing does not switch the cursor back on.
void ObListBox::DisableDrawCursor() {
  if (m_pParentMCD) m_pParentMCD->m_EnableCursolDraw = 0;
  m_stsFlag |= kFlagHideCursor;
}

void ObListBox::EnableDrawCursor() {
  if (m_pParentMCD) m_pParentMCD->m_EnableCursolDraw = 1;
  if (m_stsFlag & kFlagHideCursor) SetDrawCursor();
  m_stsFlag &= static_cast<u16>(~kFlagHideCursor);
}

void ObListBox::DisableDrawScroll() {
  m_scroll = 0;
  SetDrawIdx();
}

void ObListBox::EnableDrawScroll() {
  m_scroll = 1;
  SetDrawIdx();
}

// The scroll bar is requested before the subclass hook, so that a Create or SetListCnt made in the
// hook can fill in a bar already linked to the window.
void ObListBox::OnInitialUpdatePrimitive() {
  if (m_pParentMCD) {
    m_pParentMCD->CreateScrollBar(0, 0);
    m_pParentMCD->m_EnableSeCursol = 0;
  }
  LBoxOnInitialUpdatePrimitive();
}

// The subclass hook runs first, while the row objects still exist.
void ObListBox::OnDestroyPrimitive() {
  LBoxOnDestroyPrimitive();
  freeItems();
  Create(nullptr, 0, 0, 0);
}

// Puts the window's cursor back on the row's button at each update, so m_idx decides where it
// stands; a closing window is left alone.
void ObListBox::OnUpdatePrimitive() {
  if (m_pParentMCD && m_pParentMCD->m_MenuCtrlID != DU_MENUCTRL_CLOSE) SetDrawCursor();
}

void ObListBox::OnActive(unsigned char active) {
  if (active == 1) CursorUpdate();
  LBoxOnActive(active);
}

// Only 2 with up held or 1 with down held survives this test; any other m_lastkey, such as 24
// after a page, is cleared on the next call.
void ObListBox::OnDrawCalc(char c) {
  // A held direction stops the cursor at the ends; letting it go allows the wrap again.
  if (!((m_lastkey == 2 && GetKey(0, KEY_UP, KEY, -1)) || (m_lastkey == 1 && GetKey(0, KEY_DOWN, KEY, -1))))
    m_lastkey = 0;
  LBoxOnDrawCalc(c);
}

void ObListBox::DrawCursor(int x, int y) {
  if (m_pBar) m_pBar->Draw(x, y, kNeutral, 0, 0);
  if (m_pCursor) m_pCursor->Draw(x, y, kNeutral, 0, 0);
}

void ObListBox::OnDrawPrimitive() {
  CDuMenuCtrlData* mcd = m_pParentMCD;
  if (!mcd) return;
  const bool hidden = (m_stsFlag & kFlagHideCursor) != 0;
  if (m_listCnt <= 0) {
    mcd->m_EnableCursolDraw = 0;
    DURECT r;
    mcd->GetWindowLocate(r);
    DrawNoList(r.left, r.top);
    return;
  }
  // Undoes the switch-off of the empty case above once the list has rows again, unless the box
  // itself hides the cursor.
  if (!hidden) mcd->m_EnableCursolDraw = 1;
  if (!m_pDraw) return;
  const long long left = static_cast<long long>(m_listCnt) - m_drawIdx;
  // The last page may be short: 12 rows with top 10 and 5 visible leave 2 to draw.
  const long long rows = left < m_drawCnt ? left : m_drawCnt;
  for (long long k = 0; k < rows; ++k) {
    const long long button = k + m_buttonOfs;
    // A row without a button of its own has no place to be drawn.
    if (button < 1 || button > 0x7FFF || !mcd->GetDrawCtrlButton(static_cast<short>(button))) continue;
    DURECT r;
    mcd->GetButtonLocate(r, static_cast<int>(button));
    const s32 row = static_cast<s32>(m_drawIdx + k);
    m_pDraw(this, m_pArg, r.left, r.top, row,
            ObMenuGetStringColor(row == m_idx ? kCursorRowColour : kRowColour));
  }
  if (hidden || !mcd->GetDrawCtrlButton(mcd->m_CursolNum)) return;
  DURECT r;
  mcd->GetButtonLocate(r, mcd->m_CursolNum);
  DrawCursor(r.left, r.top);
}

// Keys 1 and 3 go forward, 2 and 4 back, 25 and 24 page forward and back, and 9 is the pointer,
// with the pressed button in cursor. The first switch picks the step s, the second applies it; a
// step of 0 moves nothing.
void ObListBox::OnKeyDown(short key, short cursor) {
  if (m_listCnt <= 0 || (m_stsFlag & kFlagHideCursor)) return;
  const long long n = m_listCnt;
  const bool scrollable = m_drawCnt < m_listCnt;
  const bool wrap = !(m_stsFlag & kFlagNoWrap);
  long long i = m_idx;
  long long s = 0;
  switch (key) {
    case 24:
    case 25:
      s = m_drawCnt;
      break;
    case 1:
    case 2:
      s = split();
      break;
    case 9:
      s = cursor;
      break;
    case 3:
    case 4:
      if (m_split >= 2) {
        s = 1;
      } else if (m_stsFlag & kFlagStepSideways) {
        s = split();
      } else {
        // A plain list turns sideways keys into paging. The inner call has already moved the
        // cursor and played the sound, hence the return.
        OnKeyDown(key == 3 ? 25 : 24, cursor);
        return;
      }
      break;
    default:
      return;
  }
  if (s != 0) {
    // Whole lines of s rows cover ceil(n / s) lines.
    const long long lines = s >= 2 ? (n + s - 1) / s * s : 0;
    switch (key) {
      case 24:
        if (scrollable) {
          // The top moves by the same page as the cursor, so the cursor keeps its place on screen
          // until an end is reached.
          i -= s;
          m_drawIdx = static_cast<s32>(m_drawIdx - s < 0 ? 0 : m_drawIdx - s);
          if (i < 0) i = 0;
        }
        break;
      case 25:
        if (scrollable && i != n - 1) {
          // With 12 rows, 5 visible, top 0 and cursor 3, one page gives top 5 and cursor 8; the
          // next stops at top 7 and cursor 11.
          const long long top = m_drawIdx + s, last = n - m_drawCnt;
          m_drawIdx = static_cast<s32>(top > last ? last : top);
          i += s;
          if (i >= n - 1) i = n - 1;
        }
        break;
      case 2:
      case 4:
        i -= s;
        if (!wrap) {
          if (i < 0) i = 0;
        } else if (i < 0) {
          if (s >= 2) {
            // With 10 rows, 3 a line, lines is 12: up from row 0 gives -3 + 12 = 9, and up from
            // row 1 gives 10, which is cut to 9.
            i += lines;  // the same column on the last line
            if (i > n - 1) i = n - 1;
          } else {
            // A fresh press on row 0 wraps to the last row, while a held key finds its own code in
            // m_lastkey and stays. This is why m_lastkey is stored only after the move.
            i = m_lastkey == 2 ? 0 : i + n;
          }
        }
        break;
      case 1:
      case 3:
        i += s;
        if (!wrap) {
          if (i > n - 1) i = n - 1;
        } else if (i >= n) {
          if (s >= 2) {
            i -= lines;  // the same column on the first line
            if (i < 0) i = n - 1;
          } else {
            i = m_lastkey == 1 ? n - 1 : i - n;
          }
        }
        break;
      case 9:
        // Inverts the mapping of SetDrawCursor: button 3 with top 5 and offset 1 is row 7.
        i = static_cast<long long>(m_drawIdx) + cursor - m_buttonOfs;
        // A press on a button below the last row chooses the last row.
        if (i >= n) i = n - 1;
        break;
      default:
        break;
    }
    m_lastkey = key;
  }
  // Compared before SetCursor, which overwrites m_idx; a move stopped at an end makes no sound.
  if (i != m_idx && !(m_stsFlag & kFlagNoSound)) {
    if (int (*cursorSound)() = DuGetMenuSounds().cursor) cursorSound();
  }
  SetCursor(static_cast<int>(i < 0 ? 0 : i >= n ? n - 1 : i));
}

/*
 * Looks up menu shapes and scrolls a list longer than its 14 visible buttons. Open resets the
 * position and makes the scroll bar; Key then turns each window key into a new top item and cursor
 * button, and ItemAt tells the menu which item is meant. The top item is kept in the caller's
 * startingPos and mirrored in the scroll bar.
 */
#include "main/windows/settings/option_list.h"

#include "main/core/resource.h"
#include "main/render/menu_shape.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ob_window.h"

CShape* NuGetShape(unsigned int id, int index) {
  QeYshRes* res = QeYshOf(FindResource(QeResource::Ysh, id));
  return res ? DuShapeOf(QeShapeFile(res), index) : nullptr;
}

namespace nu_option_list {

namespace {

void cursorSound() {
  if (int (*play)() = DuGetMenuSounds().cursor) play();
}

// The largest allowed top item: 50 items give 36, which shows items 36 to 49. A list of 14 or
// fewer cannot scroll.
int lastTop(int itemMax) { return itemMax > kRows ? itemMax - kRows : 0; }

// The position and the scroll bar are written together; changing one alone would let kScrollMoved
// pull the list to a stale place.
void setTop(CDuMenuCtrlData* w, s32& startingPos, int top) {
  startingPos = top;
  if (w && w->m_pObScrollBar) w->m_pObScrollBar->m_idx = top;
}

// Clamping also brings the layout's helper buttons 16 and 26 back onto the list, both to button
// 14.
void setCursor(CDuMenuCtrlData* w, int n) {
  if (!w) return;
  if (n < 1) n = 1;
  if (n > kRows) n = kRows;
  w->SetCursol(static_cast<short>(n), 0);
  w->SetButtonHelp();
}

}  // namespace

void Open(CDuMenuCtrlData* w, int itemMax, s32& startingPos) {
  startingPos = 0;
  if (!w) return;
  setCursor(w, 1);
  w->CreateScrollBar(static_cast<short>(itemMax), kRows);
  w->m_EnableSeCursol = 0;
  setTop(w, startingPos, 0);
}

bool Key(CDuMenuCtrlData* w, int itemMax, s32& startingPos, short key, short cursor) {
  const int end = lastTop(itemMax);
  // A position from outside the list's range (a changed layout, a stray scroll bar) is put
  // back first, so that no item past the list is ever reached.
  if (startingPos < 0 || startingPos > end) setTop(w, startingPos, startingPos < 0 ? 0 : end);
  switch (key) {
    case 1:  // down
      if (cursor == kBelowLast) {
        if (startingPos + kRows < itemMax) {
          setTop(w, startingPos, startingPos + 1);
          cursorSound();
        }
        setCursor(w, kRows);
      } else {
        cursorSound();
      }
      return true;
    case 2:  // up
      if (cursor == kAboveFirst) {
        if (startingPos > 0) {
          setTop(w, startingPos, startingPos - 1);
          cursorSound();
        }
        setCursor(w, 1);
      } else {
        cursorSound();
      }
      return true;
    case kLineForward:
      if (startingPos + kRows < itemMax) {
        setTop(w, startingPos, startingPos + 1);
        cursorSound();
        // One row further with the cursor one button higher keeps the same item: top 5 and button
        // 8 is item 12, as is top 6 and button 7. On button 1 the clamp makes the selection move
        // on instead.
        setCursor(w, cursor - 1);
      }
      return true;
    case kLineBack:
      if (startingPos > 0) {
        setTop(w, startingPos, startingPos - 1);
        setCursor(w, cursor + 1);
      }
      return true;
    case 3:  // right
    case kPageForward:
      // With 50 items, a page from top 0 goes to 14, while from top 30 it stops at the last top,
      // 36.
      if (startingPos + kRows < itemMax - 15) {
        setTop(w, startingPos, startingPos + kRows);
      } else if (startingPos != end) {
        setTop(w, startingPos, end);
      } else {
        if (cursor != kBelowLast) cursorSound();
        setCursor(w, kRows);
        return true;
      }
      setCursor(w, cursor - 1);
      cursorSound();
      return true;
    case 4:  // left
    case kPageBack:
      if (startingPos - kRows >= 0) {
        setTop(w, startingPos, startingPos - kRows);
        // Button 16 has to be caught here, since 16 + 1 would be clamped to the bottom row and not
        // the top.
        setCursor(w, cursor == kAboveFirst ? 1 : cursor + 1);
      } else if (startingPos != 0) {
        setTop(w, startingPos, 0);
        setCursor(w, cursor + 1);
      } else {
        if (cursor != kAboveFirst) cursorSound();
        setCursor(w, 1);
        return true;
      }
      cursorSound();
      return true;
    case kScrollMoved: {
      int p = w && w->m_pObScrollBar ? w->m_pObScrollBar->m_idx : startingPos;
      if (p < 0) p = 0;
      if (p > end) p = end;
      int n = cursor;
      // The cursor moves against the scroll to stay on its item: from top 5 to 8, button 6 becomes
      // 3, item 10 both times.
      if (p > startingPos) n -= p - startingPos;
      else if (p < startingPos) n += startingPos - p;
      if (p != startingPos) setCursor(w, n);
      setTop(w, startingPos, p);
      return true;
    }
    case kKeyPlaced:
      if (startingPos + kRows <= itemMax) cursorSound();
      return true;
    default:
      return false;
  }
}

int ItemAt(s32 startingPos, short cursor, int itemMax) {
  int i = startingPos + cursor - 1;
  if (i > itemMax - 1) i = itemMax - 1;
  if (i < 0) i = 0;
  return i;
}

}  // namespace nu_option_list

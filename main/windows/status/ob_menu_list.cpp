/*
 * Draws list rows and runs the two-step exchange of rows for lists that keep their order as an
 * array of numbers. The arranging state arrives as references to the caller's own fields, so no
 * state is kept here between calls. Each change of mode zeroes dispHelp or leaves arranging
 * altogether.
 */
#include "main/windows/status/ob_menu_list.h"

#include <cstring>

#include "main/render/menu_shape.h"
#include "main/sound/sound.h"
#include "main/text/kvcode.h"
#include "main/text/msg_zur.h"
#include "main/ui/du_full_log.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_mouse.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"

namespace {
constexpr short kKeyOk = 5, kKeyCancel = 6, kKeyOption = 8;
constexpr int kSlot = 2;
constexpr int kIconGroup = 5;
constexpr u32 kIconColour = 0x80808080u;
}  // namespace

u32 ObMenuRowColour(u32 colour, bool refused, const ObMenuArrangeState& s, int row, int cursor) {
  if (colour != ObMenuGetStringColor(2) && refused) colour = ObMenuGetStringColor(1);
  // Applied last, so the marked first row shows colour 3 even when it is refused.
  if (s.mode == 2 && row == s.selIdx && row != cursor) colour = ObMenuGetStringColor(3);
  return colour;
}

void ObMenuDrawRow(const char* name, std::size_t size, int iconNo, int x, int y, u32 colour) {
  char text[64] = {};
  // Copies at most 63 bytes into the zeroed buffer, so a name without a terminator still ends in a
  // zero.
  std::memcpy(text, name, size < sizeof text - 1 ? size : sizeof text - 1);
  mojishadow(x + 18, y, text, colour);
  if (CShape* icon = ObGraGetShape(kIconGroup, iconNo)) icon->Draw(x, y, kIconColour, 0, 0);
}

void ObMenuArrangeKeyDown(ObListBox& box, const ObMenuArrangeState& s, u16* order, const s16* rowPos, CDuMenuCtrlData* sort,
                          short key, short param) {
  if (key == kKeyOk && s.mode == 1) {
    s.selIdx = box.m_idx;
    s.mode = 2;
    s.dispHelp = 0;
    QeSePlayClick();
  } else if (key == kKeyOk && s.mode == 2) {
    if (order && box.m_idx >= 0 && box.m_idx < box.m_listCnt && s.selIdx >= 0 && s.selIdx < box.m_listCnt) {
      // Rows become order positions first, because a filtered list skips some: with rowPos {0, 2},
      // swapping rows 0 and 1 exchanges order[0] and order[2] and leaves order[1] alone.
      const int a = rowPos[box.m_idx], b = rowPos[s.selIdx];
      const u16 t = order[a];
      order[a] = order[b];
      order[b] = t;
    }
    s.mode = 1;
    s.dispHelp = 0;
    QeSePlayClick();
  } else if (key == kKeyCancel && s.mode == 2) {
    s.mode = 1;
    s.dispHelp = 0;
  } else if (key == kKeyCancel) {
    if (g_pDuHelp) g_pDuHelp->SetHelpString(nullptr, kSlot);
    if (sort) g_DuMenuMng.ActiveDrawMenu(sort, 1);
    s.mode = 0;
  } else {
    // The qualified call bypasses the override; a virtual call would re-enter the list's own
    // OnKeyDown, which sends arranging keys here, and recurse without end.
    box.ObListBox::OnKeyDown(key, param);
  }
}

void ObMenuSortUnderPointer(ObListBox& box, CDuMenuCtrlData* sort) {
  if (!sort || !DuGetMouse() || !DuGetMouse()->IsLockedByMenu()) return;
  tagPOINT p;
  g_DuMenuMng.GetMousePoint(p);
  DURECT r;
  sort->GetWindowLocate(r);
  if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) box.OnKeyDown(kKeyOption, 0);
}

void ObMenuClearSlotTexts() {
  if (g_pDuHelp) g_pDuHelp->SetHelpString(nullptr, kSlot);
  if (g_pDuTitle) g_pDuTitle->ClearTitleString(kSlot);
}

// What the spell and ability lists share: the row drawing (the name beside its icon, in the
// colour of its state), the arranging modes' keys over the list's order, and the hand-over to
// the arranging window under a held pointer.
#pragma once

#include <cstddef>

#include "console/ee/types.h"
#include "main/ui/ob_list_box.h"

class CDuMenuCtrlData;

// The arranging state of a list: mode 0 normal, 1 choosing the first row, 2 choosing the row to
// swap it with (selIdx the first); dispHelp 0 makes the list show its help line again.
struct ObMenuArrangeState {
  s32& mode;
  s32& selIdx;
  char& dispHelp;
};

// A row's colour: `refused` dims a row that is not the cursor row; in mode 2 the first row
// chosen keeps colour 3 while the cursor is elsewhere.
u32 ObMenuRowColour(u32 colour, bool refused, const ObMenuArrangeState& s, int row, int cursor);
// Draws a list row: the icon of the menu icon group at (x, y), the name (a field of `size`
// bytes, not always terminated) shadowed 18 pixels right of it.
void ObMenuDrawRow(const char* name, std::size_t size, int iconNo, int x, int y, u32 colour);
// The keys of the arranging modes (mode 1 or 2): OK takes the first row, then swaps the two
// rows' places in `order` (rows are positions `rowPos` into it); cancel in mode 2 goes back to
// mode 1, in mode 1 hands the focus back to `sort` and ends arranging; other keys move the list.
void ObMenuArrangeKeyDown(ObListBox& box, const ObMenuArrangeState& s, u16* order, const s16* rowPos, CDuMenuCtrlData* sort,
                          short key, short param);
// While a menu holds the pointer and it lies on the arranging window `sort`, the list hands the
// focus over to it (the option key).
void ObMenuSortUnderPointer(ObListBox& box, CDuMenuCtrlData* sort);
// Clears the help and title texts of the menus' slot.
void ObMenuClearSlotTexts();

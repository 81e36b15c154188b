// What the option menus share: the shape lookup by four-character id, and the scrolled list of
// 14 visible rows that the chat filter and key assignment menus show their items in.
#pragma once

#include "console/ee/types.h"

class CDuMenuCtrlData;
class CShape;

// Shape `index` of the loaded shape file whose four-character id is `id` (the characters read
// as a little-endian word: "wind", "fram"); null when none is loaded or the index lies past
// the file's shapes.
CShape* NuGetShape(unsigned int id, int index);

// The list: items shown on buttons 1 to 14, the item under button b being startingPos + b - 1.
// The list layout puts the cursor on button 26 when down is pressed on the last row and on
// button 16 when up is pressed on the first row; the list turns those into scrolling.
namespace nu_option_list {

inline constexpr int kRows = 14;
inline constexpr short kBelowLast = 26;  // down on row 14
inline constexpr short kAboveFirst = 16;  // up on row 1

// Window key codes the list acts on (with down 1, up 2, right 3, left 4).
inline constexpr short kKeyPlaced = 9, kLineBack = 22, kLineForward = 23, kPageBack = 24,
                       kPageForward = 25, kScrollMoved = 27;

// Opening: startingPos 0, the cursor on button 1 with its help, the window's scroll bar made
// for itemMax items with 14 visible and put at 0, the window's own cursor sound off (the list
// plays it).
void Open(CDuMenuCtrlData* window, int itemMax, s32& startingPos);

// One window key with the cursor the manager reports after its own move. Scrolls and moves the
// cursor; true when the key is one of the list's (down, up, right, left, 9, 22 to 25, 27).
// startingPos stays within 0 .. itemMax - 14 whatever the scroll bar reports.
bool Key(CDuMenuCtrlData* window, int itemMax, s32& startingPos, short key, short cursor);

// The item under the cursor button: startingPos + cursor - 1, kept within 0 .. itemMax - 1.
int ItemAt(s32 startingPos, short cursor, int itemMax);

}  // namespace nu_option_list

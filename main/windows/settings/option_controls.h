// What the settings menus share on top of their layouts: choice marks on the button that holds
// a setting's current value, and value bars adjusted with left and right.
#pragma once

#include "console/ee/types.h"
#include "main/text/config.h"

class CDuMenuCtrlData;
class CShape;

namespace nu_option_controls {

inline constexpr u32 kMarkColour = 0x80808080u;
inline constexpr u32 kBarColour = 0x80808080u;
inline constexpr u32 kAdjustingColour = 0xa0a0a0a0u;
inline constexpr int kBarX = 103;  // every bar starts at this screen column
inline constexpr int kMarkX = 37, kMarkY = 4;  // the select marks' place in their button
// The request the manager sends every window when the game leaves the zone: adjusting ends.
inline constexpr unsigned kLeaveZoneRequest = 8;

// The button of a row of `count` buttons from `first` that stands for `value` (0 .. count - 1
// in button order); 0 for a value the row has no button for (-1 before the first callback).
int ChoiceButton(int first, int count, int value);

// Draws `mark` at (left + dx, top + dy) of button `button`; nothing for button 0, a missing
// window or a missing shape.
void DrawMark(CDuMenuCtrlData* window, CShape* mark, int button, int dx = kMarkX, int dy = kMarkY);

// One value bar of a menu: the menu's own fields, which it keeps as separate members.
struct Bar {
  char& adjusting;   // the row is being adjusted
  s32& working;      // the value while adjusting
  s32& kept;         // the button the cursor stays on while adjusting
  NU_CONFIG id;      // the setting the bar sends
  int max;           // the bar runs from 0 to max
  int offset = 0;    // sent as working + offset (the window's resize time runs 3..30)
};

// OK on the bar's button: adjusting starts from `current`, the cursor is kept on `cursor`, the
// window's cursor drawing and cursor sound go off.
void Begin(CDuMenuCtrlData* window, const Bar& bar, int current, short cursor);
// A key while adjusting: right and left step by one within 0 .. max and send at once (nothing
// at an end); up and down do nothing; after any of those four the cursor goes back to the kept
// button. OK and cancel send the working value once more and end adjusting. Other keys do
// nothing.
void Key(CDuMenuCtrlData* window, const Bar& bar, short key);
// Puts the cursor back on the kept button (once a frame while adjusting).
void Pin(CDuMenuCtrlData* window, s32 kept);
// Ends adjusting without sending (the leave-zone request).
void Leave(CDuMenuCtrlData* window, char& adjusting);
// Draws the bar shape at (103, y) with horizontal scale value / max; nothing for a value of 0
// or below, or without a shape.
void Draw(CShape* bar, int y, int value, int max, u32 colour);

}  // namespace nu_option_controls

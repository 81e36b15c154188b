// The character drawing of the message windows: two-byte characters and character-texture
// cells into the frame's 2D menu packet, and the special-character shapes. Until the
// windows and their packet chain exist nothing is drawn.
#pragma once

#include "console/ee/types.h"

int moji_print(u32 code, u32 rgba, int alpha_a, int alpha_b);
int moji_print2(u32 index, u32 rgba, int alpha, int unused);
// Draws the special-character shape idx (internal codes 0x2115-0x211F); false while the
// message windows have set no shape file.
bool DrawMojiShape(int idx, int x, int y, u32 rgba);

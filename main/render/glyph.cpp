#include "main/render/glyph.h"

int moji_print(u32, u32, int, int) { return 0; }
int moji_print2(u32, u32, int, int) { return 0; }
bool DrawMojiShape(int, int, int, u32) { return false; }

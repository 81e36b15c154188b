// Name plates: a line of text in the name-plate font centred at a projected position: names
// over characters and lifts, damage and recovery numbers. DrawName sends a GIF packet per
// glyph; DrawName2 builds the line as one DMA packet in the scratchpad; DrawName3 is
// DrawName2 with the glyph corners transformed by a matrix.
//
// dx, dy: the line's centre x and top y in 1/16 pixel; scale: size factor, also applied to
// the alpha; rgba: bytes r, g, b, a low to high; alpha_mode: the ALPHA_1 value.
#pragma once

#include "console/ee/types.h"
#include "main/render/math.h"

extern char is_name_off;  // suppresses DrawName and DrawName2

// Visible glyphs one DrawName2 / DrawName3 packet holds (an 8 KiB scratchpad half: 5 header
// quadwords and 9 per glyph); glyphs beyond are left out.
inline constexpr int kNamePlateMaxGlyphs = 56;

void DrawName(int dx, int dy, const char* str, float scale, int dz, int, unsigned int rgba,
              int alpha_mode, unsigned int icon_rgba);
void DrawName2(int dx, int dy, const char* str, float scale, int dz, int, unsigned int rgba,
               int alpha_mode, unsigned int icon_rgba);
void DrawName3(const MATRIX& m0, int dx, int dy, const char* str, float scale, int dz,
               unsigned int rgba, int alpha_mode);

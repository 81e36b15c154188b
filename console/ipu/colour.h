// The unit's colour conversion: one 4:2:0 macroblock to RGB32.
#pragma once

#include "console/ee/types.h"

namespace console::ipu {

// `y` 16 x 16 luminance samples (rows of 16), `cb` and `cr` 8 x 8 (rows of 8), each chroma
// sample covering 2 x 2 pixels; `out` 1,024 bytes: R, G, B, 0x80 per pixel in raster order.
// BT.601 studio range in 8.8 fixed point: with c = 298 (Y - 16) + 128, u = Cb - 128,
// v = Cr - 128: R = (c + 409 v) >> 8, G = (c - 100 u - 208 v) >> 8, B = (c + 516 u) >> 8,
// each limited to 0..255.
void convertMacroblock(const u8* y, const u8* cb, const u8* cr, u8* out);

// The same one pixel at a time: the form without SSE2, and what the vector form must match.
void convertMacroblockScalar(const u8* y, const u8* cb, const u8* cr, u8* out);

}  // namespace console::ipu

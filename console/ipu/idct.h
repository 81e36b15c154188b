// The inverse discrete cosine transform of the unit's picture decoder.
#pragma once

#include "console/ee/types.h"

namespace console::ipu {

// One 8 x 8 block: `coeff` in raster order (F[v][u] at v * 8 + u), `out` the samples f[y][x]
// at y * 8 + x, each rounded to the nearest integer and limited to -256..255. Separable, in
// single precision: within the accuracy IEEE 1180-1990 asks of an 8 x 8 inverse DCT.
void idct8x8(const s32* coeff, s32* out);

}  // namespace console::ipu

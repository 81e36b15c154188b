// The inverse discrete cosine transform of the unit's picture decoder.
#pragma once

#include "console/ee/types.h"

namespace console::ipu {

// One 8 x 8 block: `coeff` in raster order (F[v][u] at v * 8 + u), `out` the samples f[y][x]
// at y * 8 + x, each rounded to the nearest integer and limited to -256..255. Separable, in
// single precision: within the accuracy IEEE 1180-1990 asks of an 8 x 8 inverse DCT.
void idct8x8(const s32* coeff, s32* out);

// The same transform as the decoder uses it: the samples limited to 0..255, row y at
// dst + y * stride. Vectorised where the host has SSE2; every sample is the one idct8x8 gives,
// limited to 0..255 (the same single-precision products and sums in the same order).
void idct8x8Pixels(const s32* coeff, u8* dst, int stride);

}  // namespace console::ipu

// Ring and distortion primitives the effect elements draw directly on the GIF channel: rings
// of concentric coloured bands, the same rings as a distortion of the picture already drawn,
// a small distortion particle, and the frame-buffer copy the distortions sample.
//
// `m` is a local-to-screen matrix (before the division by w); a vertex is drawn only inside
// the box 1024..3192 on x and y with w above 0.01, and triangles with a corner outside are
// dropped. Colours are bytes R, G, B, A in one 32-bit value, 0x80 = full intensity. Every call
// waits for its own transfers before it returns and leaves TEST_1 at 0x70000.
#pragma once

#include "console/ee/types.h"

// Up to three bands between consecutive radii (n radii and colours, at most 4 used), seg
// segments around (at most 125; below 1 nothing), the band colours modulated by rgba, blended
// with `alpha` (GS ALPHA), zoff added to each vertex's z before the division.
void LU_DrawRing(float m[4][4], int seg, int n, float* radius, int* color, u32 rgba, u64 alpha,
                 float zoff);
// The same bands drawn with the frame copy as texture, sampled `shift` local units away in
// x and y (seg at most 83). Takes the frame copy first (LU_BitBltBuffer).
void LU_DrawDistortionRing(float m[4][4], int seg, int n, float* radius, int* color, u32 rgba,
                           u64 alpha, float zoff, float shift);
// A diamond of size 1 that redraws the frame buffer under it shifted by `shift`: opaque rgba
// at the centre, transparent at the tips; ALPHA_1 becomes 0x44.
void LU_DrawDistParticle(float m[4][4], u32 rgba, float shift, float zoff);
// Copies the frame buffer into the alpha work buffer and makes the copy context 1's texture
// (512 x 512 texels, region-clamped to the frame). Nothing is copied or set when the alpha
// buffer has no GS memory (the movie layout): false then.
bool LU_BitBltBuffer();

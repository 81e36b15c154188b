// Depth-buffer visibility tests. The screen rectangle an object covers is copied out of the
// Z buffer into the start of the alpha work buffer, scaled to 32 x 32 samples, read back into
// the scratchpad and compared with the object's depth. Each test is a GS round trip (a draw,
// a 4 KiB read-back, two path waits): one per object, after the geometry that may hide it has
// been drawn in the current frame.
//
// Every test borrows the first 64 x 32 pixels of `a_buff`, the start of the scratchpad and
// the context-2 frame, Z, offset, scissor, texture and test registers; it returns with
// context 2 on the normal frame and TEX1_2 bilinear.
//
// Screen coordinates are the GS's 12.4 fixed point with the centre at 2048; depth grows
// towards the camera. A pixel of `frame_0` (W x H) is (x - 16 * ((4096 - W) / 2)) >> 4.
#pragma once

#include "console/ee/types.h"

// The screen rectangle of a box under the screen matrix m, in pixels of `frame_0`: lo = (left,
// top, nearest depth), hi = (right, bottom). lo.x, lo.y are raised to 0, hi.x, hi.y lowered
// to W, H. The eight corners are taken with w 1.
void LU_RotTransPersBBX(const float m[4][4], const float* min, const float* max, int lo[4], int hi[4]);
// The same for eight vertices (projected with their own w). 0 when the rectangle lies wholly
// off the frame (nothing clamped then), else 1 with lo and hi clamped.
int LU_RotTransPersVtx(const float m[4][4], const float (*vertices)[4], int lo[4], int hi[4]);

// Copies the Z-buffer rectangle (sx, sy, sw, sh), point-sampled and scaled, into a dw x dh
// 32-bit image at the start of `a_buff` (the depths land in the colour channels); one
// 18-quadword packet sent from the scratchpad on the GIF channel, then a path wait.
void LU_MoveZBuff(int sx, int sy, int sw, int sh, int dw, int dh);

// 1 when the box (under the object's screen matrix m) is wholly hidden: its nearest depth is
// farther than every sampled depth of its rectangle; else 0.
int LU_OcclusionCulling(const float m[4][4], const float* min, const float* max);
// 1 when the eight vertices under the object matrix m may be seen: not wholly beyond one
// plane of the display database's clip volume and, when `depth` is set, not wholly hidden in
// the depth buffer. An off-screen box gives 0 before any GS transfer.
int LU_ViewClipping(float (*m)[4], float (*vertices)[4], char depth);
// The fraction (0 to 1) of the depth samples of the box's rectangle at which the box is not
// hidden; 0 for a box off the screen.
float LU_CalcInvisibleRatio(float (*m)[4], float (*vertices)[4]);
// The fraction (0 to 1) of the depth samples of a size x size region centred on (x, y) (GS
// coordinates without fraction) at which depth z is not hidden; the region is clipped to
// the frame, and an empty one gives 0.
float LU_CalcFlarePower(int x, int y, int size, u32 z);

// Visibility of a box for the world's culling: the view-volume test of eight points placed
// by a matrix, and with `occlusion` the depth-buffer test as well.
#pragma once

#include "console/ee/types.h"

// The eight corners of the cube from -1 to 1 (w 1).
extern const float qe_default_box[8][4];

// LU_ViewClipping, the view-volume test of eight placed points with the depth-buffer test,
// is one of the depth tests.
#include "main/render/lu_occlusion.h"

// Box tests on clip-space outcodes. A box is given by its min and max corners (x, y, z; w is
// not read); its eight corners are taken with w 1.
struct MATRIX;
struct VECTOR;
// The eight corners of a box in the order (min.x, min.y, min.z), (max.x, min.y, min.z),
// (min.x, min.y, max.z), (max.x, min.y, max.z), then the same with max.y.
void LU_BoxCorners(const float* min, const float* max, float out[8][4]);
// 1 when the box is not wholly beyond one plane of the clip volume under m, else 0.
int LU_ClipBBox(const float m[4][4], const float* min, const float* max);
int VisibleCheck(const MATRIX& m, const VECTOR& min, const VECTOR& max);
// 1 when some corner lies at view distance (w under `view`) 2.0 or nearer and the box is not
// wholly outside `clip`: the near-plane renderer must draw it.
int ScisCheck(const MATRIX& clip, const VECTOR& min, const VECTOR& max, const MATRIX& view);
// 1 when some corner's w under `view` is at most 15.0; `clip` is not used.
int ScisCheck2(const MATRIX& clip, const VECTOR& min, const VECTOR& max, const MATRIX& view);

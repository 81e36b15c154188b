// The view-volume test of a placed box.
#include "main/render/view_clip.h"

#include "console/vu0/vu0.h"
#include "main/render/db.h"
#include "main/render/math.h"

// Expands a min/max box to eight corners and tests them against a clip matrix, a view distance or
// both. Both helpers share LU_BoxCorners, and no state is kept between calls.
const float qe_default_box[8][4] = {
    {-1.0f, -1.0f, -1.0f, 1.0f}, {1.0f, -1.0f, -1.0f, 1.0f}, {-1.0f, 1.0f, -1.0f, 1.0f}, {1.0f, 1.0f, -1.0f, 1.0f},
    {-1.0f, -1.0f, 1.0f, 1.0f},  {1.0f, -1.0f, 1.0f, 1.0f},  {-1.0f, 1.0f, 1.0f, 1.0f},  {1.0f, 1.0f, 1.0f, 1.0f},
};

void LU_BoxCorners(const float* min, const float* max, float out[8][4]) {
  for (int i = 0; i < 8; ++i) {
    // Bit 0 of i picks x, bit 2 y and bit 1 z: i = 4 gives (min.x, max.y, min.z), whereas entry 4
    // of qe_default_box is the max-z one.
    out[i][0] = (i & 1) ? max[0] : min[0];
    out[i][1] = (i & 4) ? max[1] : min[1];
    out[i][2] = (i & 2) ? max[2] : min[2];
    out[i][3] = 1.0f;
  }
}

namespace {

int clipCorners(const float m[4][4], const float* min, const float* max) {
  sceVu0FMATRIX mm;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) mm[r][c] = m[r][c];
  sceVu0FVECTOR pts[8];
  LU_BoxCorners(min, max, pts);
  return sceVu0ClipBBox(mm, pts, 8);
}

// The smallest view distance (w) of the eight corners, at most 100.
float nearestW(const float view[4][4], const float* min, const float* max) {
  sceVu0FMATRIX mm;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) mm[r][c] = view[r][c];
  sceVu0FVECTOR pts[8];
  LU_BoxCorners(min, max, pts);
  sceVu0FVECTOR out = {0.0f, 0.0f, 0.0f, 100.0f};
  sceVu0ClipFarBBox(mm, pts, out);
  return out[3];
}

}  // namespace

int LU_ClipBBox(const float m[4][4], const float* min, const float* max) {
  // A box outside the volume but not wholly beyond one plane still gives 1.
  return clipCorners(m, min, max) == 0 ? 1 : 0;
}

int VisibleCheck(const MATRIX& m, const VECTOR& min, const VECTOR& max) {
  return LU_ClipBBox(m.mat, min.data(), max.data());
}

int ScisCheck(const MATRIX& clip, const VECTOR& min, const VECTOR& max, const MATRIX& view) {
  // The smallest w decides, so a box spanning w -3 to 5 counts as near.
  if (nearestW(view.mat, min.data(), max.data()) > 2.0f) return 0;
  return clipCorners(clip.mat, min.data(), max.data()) == 0 ? 1 : 0;
}

int ScisCheck2(const MATRIX&, const VECTOR& min, const VECTOR& max, const MATRIX& view) {
  // With no clip test, a near box off to the side still gives 1.
  return nearestW(view.mat, min.data(), max.data()) <= 15.0f ? 1 : 0;
}

// The view-volume test of a placed box.
#include "main/render/view_clip.h"

#include "console/vu0/vu0.h"
#include "main/render/db.h"

const float qe_default_box[8][4] = {
    {-1.0f, -1.0f, -1.0f, 1.0f}, {1.0f, -1.0f, -1.0f, 1.0f}, {-1.0f, 1.0f, -1.0f, 1.0f}, {1.0f, 1.0f, -1.0f, 1.0f},
    {-1.0f, -1.0f, 1.0f, 1.0f},  {1.0f, -1.0f, 1.0f, 1.0f},  {-1.0f, 1.0f, 1.0f, 1.0f},  {1.0f, 1.0f, 1.0f, 1.0f},
};

int LU_ViewClipping(float (*mtx)[4], float (*box)[4], char) {
  // Box points to clip space: the clip projection of the camera's view of the placed box.
  sceVu0FMATRIX view, m;
  sceVu0MulMatrix(view, qedb.camera.mat, mtx);
  sceVu0MulMatrix(m, qedb.clip.mat, view);
  sceVu0FVECTOR pts[8];
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 4; ++j) pts[i][j] = box[i][j];
  // All eight beyond one same plane: out of view.
  return sceVu0ClipBBox(m, pts, 8) == 0 ? 1 : 0;
}

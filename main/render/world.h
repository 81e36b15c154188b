// The world renderer's map side as the renderer's own steps and its neighbours call it: the
// maps and their manager (lu_bgalloc.h), the region boxes (lu_rid.h), paths and water
// (lu_path.h); and, minimal until built, the line test against the maps, the moving ship's
// path, the per-frame background draws and the focus pass: nothing is drawn or crossed.
#pragma once

#include "console/ee/types.h"
#include "main/render/lu_bgalloc.h"
#include "main/render/lu_path.h"
#include "main/render/lu_rid.h"

// The fields of a map point light the renderer reads (the light element's, until the effects
// make it); a map's light list holds its EE address.
struct QePointLightProgElem {
  float pos[4] = {};
  u8 rgb[3] = {};
  float range = 0;
  float cliped_power = 0;
};

// The line test against the current map (and, by its flags, other collision sets): non-zero
// when the segment crosses something, the crossings kept for LU_GetCrossedPosition. No map
// carries collision data yet, so nothing is crossed.
int LU_LineCollision(const float* from, const float* to, int a, int b, int c);
void LU_GetCrossedPosition(float* first, float* second);
// The map's moving-ship path matrix (the unit matrix while no map moves one).
float (*LU_GetShipPathMatrix())[4];

// The per-frame world drawing the renderer's idle drives (main/render/world_draw.cpp): with
// no map loaded there is nothing to draw.
void LU_BgDraw();
void LU_BgDmaSend(int mode);
void LU_FillNoise();
void LU_CollisionModelDraw(const float* pos);

// The focus (depth-of-field) pass.
class LU_Focus {
 public:
  // Replaces all layers.
  static void EnableFocus(float near_, float far_, int near_num, int far_num);
};

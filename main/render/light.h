// Light and fog environment: the light colour and direction matrices every vector-unit draw
// uploads, loaded from an area's background or character light set; one light slot a draw
// may borrow for a nearby map point light; the depth-of-field settings handed to the focus
// pass; and the fog coefficients.
#pragma once

#include "console/ee/types.h"
#include "main/render/math.h"

class VmArea;

// Rows: 0 main light, 1 the borrowed slot, 2 sub light, 3 ambient (w 1.0).
extern MATRIX LU_light_color;
// Light directions in MATRIX::SetNormalLight's layout, one column per light slot 0-2.
extern MATRIX LU_normal_light;
extern VECTOR color0, color1, color2, ambient;
extern VECTOR light2;  // always zero: a slot without a direction

// The depth-of-field settings last handed to the focus pass.
class LU_Env {
 public:
  float focus_far = 0;
  float focus_near = 0;
  s32 focus_far_num = 0;
  s32 focus_near_num = 0;
  float clip_range = 0;  // not used here

  // Re-reads the zone's settings; restarts the focus pass when any of them changed.
  void UpdateEnv();
};
extern LU_Env lu_env;

// Load the background / character light set of `area` (null: the current zone). With no
// zone at all nothing changes.
void LU_SetBgEnv(VmArea* area);
void LU_SetCharaEnv(VmArea* area);
// Puts map point light `light_id` into slot 1 for a draw at pos (x, y, z); nothing when the
// id is 0, not registered, or the light does not reach pos.
void LU_SetFakePointLight(u32 light_id, const float* pos);
void LU_ClearFakePointLight();

// Fog coefficients for a fog running from near (255: colour unchanged) to far (0: fog
// colour): v.x = 255, v.z = the slope, v.w = the offset; v.y untouched. near == far gives
// no fog (slope 0, offset 255) instead of a division by zero.
void CalcFogValue(VECTOR& v, float near_, float far_);

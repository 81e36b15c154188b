/*
 * Loads the lights of a zone area into two global matrices, colours by row and directions by
 * column, for later draws to read. A set loader fills the slots first; a point light may then take
 * over slot 1 for one draw and has to be cleared after it, because the matrices are shared.
 * Background and character sets use the same globals, so the set loaded last is in force.
 * Depth-of-field changes and fog coefficients are worked out separately from the lights.
 */
#include "main/render/light.h"

#include <cmath>

#include "console/ee/ee.h"
#include "main/core/kernel_config.h"
#include "main/render/world.h"
#include "main/zone/zone.h"

MATRIX LU_light_color;
MATRIX LU_normal_light;
VECTOR color0, color1, color2, ambient;
VECTOR light2;
LU_Env lu_env;

namespace {

VECTOR vec(const float* p) { return VECTOR(p[0], p[1], p[2], p[3]); }

// What distinguishes the background set from the character set.
struct LightSet {
  const float* (VmArea::*main_col)() const;
  const float* (VmArea::*sub_col)() const;
  const float* (VmArea::*ambient_col)() const;
  float (VmArea::*power)() const;
  const float* (VmArea::*main_vec)() const;
  const float* (VmArea::*sub_vec)() const;
};

// The member pointers in s pick the getters, so both sets share one body. Main and sub colours are
// scaled by the set's power, ambient is not. Without a sub light slot 2 stays black and gets the
// zero direction.
void setEnv(VmArea* area, const LightSet& s) {
  if (!area) area = VmArea::GetHead();
  if (!area) return;
  const float p = (area->*s.power)();
  const float* m = (area->*s.main_col)();
  const bool has_sub = area->HasSubLight() != 0;
  color0 = VECTOR(m[0] * p, m[1] * p, m[2] * p, 0.0f);
  color1 = VECTOR(0.0f, 0.0f, 0.0f, 0.0f);
  if (has_sub) {
    const float* c = (area->*s.sub_col)();
    color2 = VECTOR(c[0] * p, c[1] * p, c[2] * p, 0.0f);
  } else {
    color2 = VECTOR(0.0f, 0.0f, 0.0f, 0.0f);
  }
  const float* a = (area->*s.ambient_col)();
  ambient = VECTOR(a[0], a[1], a[2], 1.0f);
  // In this boot mode the colour vectors are refreshed but both matrices keep their earlier
  // contents.
  if (config.boot_mode == 2) return;
  LU_light_color.SetLightColor(color0, color1, color2, ambient);
  const VECTOR main_vec = vec((area->*s.main_vec)());
  if (has_sub)
    LU_normal_light.SetNormalLight(main_vec, light2, vec((area->*s.sub_vec)()));
  else
    LU_normal_light.SetNormalLight(main_vec, light2, light2);
}

}  // namespace

void LU_SetBgEnv(VmArea* area) {
  static const LightSet s{&VmArea::GetBgMainLightCol, &VmArea::GetBgSubLightCol,
                          &VmArea::GetBgAmbientCol,   &VmArea::GetBgLightPower,
                          &VmArea::GetBgMainLightVec, &VmArea::GetBgSubLightVec};
  setEnv(area, s);
}

void LU_SetCharaEnv(VmArea* area) {
  static const LightSet s{&VmArea::GetCharaMainLightCol, &VmArea::GetCharaSubLightCol,
                          &VmArea::GetCharaAmbientCol,   &VmArea::GetCharaLightPower,
                          &VmArea::GetCharaMainLightVec, &VmArea::GetCharaSubLightVec};
  setEnv(area, s);
}

void LU_SetFakePointLight(u32 light_id, const float* pos) {
  if (light_id == 0 || !pos) return;
  LU_PointLight* light = nullptr;
  const int maps = MapManager.map_num < LU_MapManager::kMaxRegistered ? MapManager.map_num
                                                                       : LU_MapManager::kMaxRegistered;
  // The search ends at the first map that knows the id.
  for (int i = 0; i < maps && !light; ++i)
    if (MapManager.map[i]) light = ee::ptr<LU_PointLight>(MapManager.map[i]->FindLightPtr(light_id));
  if (!light) return;
  const VECTOR d(light->pos[0] - pos[0], light->pos[1] - pos[1], light->pos[2] - pos[2], 0.0f);
  const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (light->range <= dist) return;  // does not reach
  // A light exactly at pos has no direction (and would divide by zero): left out.
  if (dist == 0.0f) return;
  const VECTOR n = d * (1.0f / dist);
  LU_normal_light.mat[0][1] = n.x;
  LU_normal_light.mat[1][1] = n.y;
  LU_normal_light.mat[2][1] = n.z;
  LU_normal_light.mat[3][1] = 1.0f;
  // Brightness falls with the square of the distance: power 128 at distance 2 gives k = 0.25, so a
  // red of 200 is stored as 50.
  const float k = (light->cliped_power / 128.0f) / (dist * dist);
  LU_light_color.mat[1][0] = static_cast<float>(light->rgb[0]) * k;
  LU_light_color.mat[1][1] = static_cast<float>(light->rgb[1]) * k;
  LU_light_color.mat[1][2] = static_cast<float>(light->rgb[2]) * k;
  LU_light_color.mat[1][3] = 0.0f;
}

void LU_ClearFakePointLight() {
  // Only the colour row is zeroed; the direction column keeps its last value until a set is loaded
  // or another light borrows the slot.
  for (float& f : LU_light_color.mat[1]) f = 0.0f;
}

void LU_Env::UpdateEnv() {
  const VmArea* z = VmArea::GetHead();
  if (!z) return;
  bool changed = false;
  auto take = [&changed](auto& mine, auto value) {
    if (mine != value) {
      mine = value;
      changed = true;
    }
  };
  take(focus_far, z->GetFocusFar());
  take(focus_far_num, static_cast<s32>(z->GetFocusFarNum()));
  take(focus_near, z->GetFocusNear());
  take(focus_near_num, static_cast<s32>(z->GetFocusNearNum()));
  if (changed) LU_Focus::EnableFocus(focus_near, focus_far, focus_near_num, focus_far_num);
}

void CalcFogValue(VECTOR& v, float near_, float far_) {
  v.x = 255.0f;
  if (near_ == far_) {
    v.z = 0.0f;
    v.w = 255.0f;
    return;
  }
  // Near 100 and far 300 give slope -1.275 and offset 382.5, so depth 100 yields 255 and depth 300
  // yields 0.
  const float s = 255.0f / (near_ - far_);
  v.z = s;
  v.w = 255.0f - s * near_;
}

// A skeleton character's lighting: the area's character lights, the nearest map point light in
// slot 1, the fog coefficient of its depth, the blend from last frame's lighting, the brightest
// light first, the shadow's direction and strength, the ambient tint and the target flash.
// One set of matrices is shared by all characters and refilled just before each is drawn.
#include "main/actor/skeleton_light.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "console/vu0/vu0.h"
#include "main/actor/skeleton_actor.h"
#include "main/actor/skeleton_draw.h"
#include "main/render/db.h"
#include "main/render/light.h"
#include "main/render/lu_bg.h"
#include "main/render/world.h"
#include "main/ui/input_ctrl.h"
#include "main/zone/zone.h"

namespace sklight {

void BlendLightRows(float cur[4][4], const float prev[4][4]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) cur[r][c] = kKeep * prev[r][c] + kTake * cur[r][c];
}

void BlendColourRows(float cur[4][4], const float prev[4][4]) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) cur[r][c] = kKeep * prev[r][c] + kTake * cur[r][c];
    cur[r][3] = prev[r][3];
  }
}

void SortLights(float dirs[4][4], float cols[4][4]) {
  float max = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float p = cols[i][0] * cols[i][0] + cols[i][1] * cols[i][1] + cols[i][2] * cols[i][2];
    if (p <= max) continue;
    max = p;
    if (i == 0) continue;
    for (int r = 0; r < 3; ++r) std::swap(dirs[r][0], dirs[r][i]);
    for (int c = 0; c < 4; ++c) std::swap(cols[0][c], cols[i][c]);
  }
}

float PointLightScale(float cliped_power, float l) {
  const float d = std::max(l, kMinLightDistance);
  return (cliped_power / 128.0f) / (d * d);
}

float FogCoefficient(float fz, float fw, float pw) { return std::clamp(fw + fz * pw, 0.0f, 255.0f); }

u32 PackFogColour(const float* rgb) {
  u32 out = 0;
  for (int i = 0; i < 3; ++i) {
    // Truncated like the float-to-integer conversion; a colour outside 0..1 stays in its byte.
    const int v = std::clamp(static_cast<int>(rgb[i] * 255.0f), 0, 255);
    out |= static_cast<u32>(v) << (8 * i);
  }
  return out;
}

void ShadowDirection(float light_vec[4], const float dirs[4][4], bool was_hidden) {
  float v[3] = {dirs[0][0], dirs[1][0], dirs[2][0]};
  if (v[1] > 0.0f) {
    v[0] = 0.45f;
    v[1] = -0.9f;
    v[2] = 0.0f;
  }
  if (was_hidden) {
    for (int i = 0; i < 3; ++i) light_vec[i] = v[i];
  } else {
    float b[3];
    for (int i = 0; i < 3; ++i) b[i] = kKeep * light_vec[i] + kTake * v[i];
    const float len = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    // Opposite directions can cancel; the new one is taken then rather than a division by 0.
    if (len > 0.0f) {
      for (int i = 0; i < 3; ++i) light_vec[i] = b[i] / len;
    } else {
      for (int i = 0; i < 3; ++i) light_vec[i] = v[i];
    }
  }
  light_vec[3] = 1.0f;
}

float ShadowStrength(const float cols[4][4], float alpha, u32 shadow_alpha, float fog) {
  float s = 0.33f * (cols[0][0] + cols[1][0] + cols[2][0]);
  if (s < 0.15f) s = 0.15f;
  const float k = alpha < 0.8f ? 0.0f : 5.0f * (alpha - 0.8f);
  return s * k * (static_cast<float>(shadow_alpha) / 128.0f) * (fog / 255.0f);
}

float FlashWeight(int count) {
  return count > kFlashFrames / 2 ? static_cast<float>(kFlashFrames - count) / 20.0f
                                  : static_cast<float>(count) / 20.0f;
}

void ApplyFlash(float t, float& fog, u64& fog_col) {
  const float f = std::clamp(fog, 0.0f, 255.0f);
  fog = kFlashFog * t + f * (1.0f - t);
  u64 out = 0;
  for (int i = 0; i < 3; ++i) {
    const float c = static_cast<float>((fog_col >> (8 * i)) & 0xFF);
    const float v = std::clamp(t * 255.0f + (1.0f - t) * c, 0.0f, 255.0f);
    out |= static_cast<u64>(static_cast<u32>(v)) << (8 * i);
  }
  fog_col = out;
}

float AlphaByDistance(u32 colour, float reach, bool has_sef, const float* p, const float* eye) {
  const float a = static_cast<float>(colour >> 24) / 128.0f;
  float far = 0.5f, near = 0.2f;
  if (reach > 0.5f && has_sef) {
    far = reach;
    near = reach - 0.4f;
  }
  const float dx = p[0] - eye[0], dy = p[1] - eye[1], dz = p[2] - eye[2];
  const float vy = p[1] < eye[1] ? 0.0f : dy * dy;
  const float h = std::sqrt(dx * dx + dz * dz);
  if (h >= far) return a;
  if (std::sqrt(vy) > far) return a;
  if (h < near) return 0.0f;
  return a * (h - near) / (far - near);
}

}  // namespace sklight

// ---- The character's lighting ----------------------------------------------------------------

MATRIX LightMatrix;
MATRIX LightColor;
MATRIX LightSpaceMatrix;
float ShadowAlpha = 0.0f;
VmArea* PrevArea = nullptr;

namespace {
// The target flash: frames left in the current flash and flashes left. Only one character is
// the target at a time, so one pair serves all.
int tcol_count = 0;
int times = 0;
}  // namespace

void VmSkeletonActor::CalcLightMatrix(float wscreen[4][4]) {
  VmArea* area = VmArea::Find(static_cast<u32>(current_area_id));
  if (area != PrevArea) {
    LU_SetCharaEnv(area);
    PrevArea = area;
  }
  LightMatrix = LU_normal_light;
  LightColor = LU_light_color;

  // Fog by the character's depth on screen.
  float p[4];
  for (int c = 0; c < 4; ++c)
    p[c] = pos[0] * wscreen[0][c] + pos[1] * wscreen[1][c] + pos[2] * wscreen[2][c] + wscreen[3][c];
  float fog = 255.0f;
  if (area) {
    LU_FogCol = sklight::PackFogColour(area->GetCharaFogCol());
    VECTOR f;
    CalcFogValue(f, area->GetCharaFogNear(), area->GetCharaFogFar());
    fog = sklight::FogCoefficient(f.z, f.w, p[3]);
  }
  LightMatrix.mat[3][3] = fog;

  SerchPointLight();

  // A character that was out of view takes this frame's lighting at once.
  if (!prev_hide_status) {
    sklight::BlendLightRows(LightMatrix.mat, light_mat);
    sklight::BlendColourRows(LightColor.mat, col_mat);
  }
  std::memcpy(col_mat, LightColor.mat, sizeof col_mat);
  std::memcpy(light_mat, LightMatrix.mat, sizeof light_mat);
  LightMatrix.mat[3][0] = LightMatrix.mat[3][1] = LightMatrix.mat[3][2] = 0.0f;

  SortLightMatrix();

  sklight::ShadowDirection(light_vec, LightMatrix.mat, prev_hide_status != 0);
  prev_hide_status = 0;

  // The view along light 0 for the shadow.
  alignas(16) float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  alignas(16) float zd[4] = {LightMatrix.mat[0][0], LightMatrix.mat[1][0], LightMatrix.mat[2][0], 0.0f};
  alignas(16) float yd[4] = {0.0f, 1.0f, 0.0f, 0.0f};
  if (zd[1] < -0.9f || zd[1] > 0.9f) {
    yd[1] = 0.0f;
    yd[2] = 1.0f;
  }
  sceVu0CameraMatrix(LightSpaceMatrix.mat, origin, zd, yd);

  ShadowAlpha = sklight::ShadowStrength(LightColor.mat, alpha, shadow_alpha, LightMatrix.mat[3][3]);

  // Ambient tinted by the character's colour (0x80 neutral).
  const u32 col = GetColor();
  for (int i = 0; i < 3; ++i) LightColor.mat[3][i] *= static_cast<float>((col >> (8 * i)) & 0xFF) / 128.0f;

  AnimateColor();
}

void VmSkeletonActor::SerchPointLight() {
  if (current_plight[2] == 0) return;
  const u32 mi = current_plight[1];
  if (mi >= static_cast<u32>(MapManager.map_num) || mi >= std::size(MapManager.map)) return;
  const LU_MapLocation* m = MapManager.map[mi];
  if (!m) return;
  const u8* list = ee::ptr<u8>(m->light_list());
  if (!list) return;
  const LU_PointLight* best = nullptr;
  float best_l = 99999.9f;
  float best_d[3] = {};
  for (int k = 0; k < 4; ++k) {
    const u32 n = (current_plight[0] >> (8 * k)) & 0xFF;
    if (n == 0xFF || n >= static_cast<u32>(m->light_num())) continue;
    const auto* e = ee::ptr<LU_PointLight>(le::load32(list + 8 * n + 4));
    if (!e) continue;
    const float d[3] = {e->pos[0] - pos[0], e->pos[1] - pos[1], e->pos[2] - pos[2]};
    const float l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if ((e->flag & 1) || e->range < l) continue;  // switched off, or out of reach
    if (l < best_l) {
      best_l = l;
      best = e;
      std::memcpy(best_d, d, sizeof best_d);
    }
  }
  if (!best) return;
  // A light (almost) at the character is taken a centimetre away: no division by zero.
  const float l = std::max(best_l, sklight::kMinLightDistance);
  for (int r = 0; r < 3; ++r) LightMatrix.mat[r][1] = best_d[r] / l;
  LightMatrix.mat[3][1] = 1.0f;
  const float k = sklight::PointLightScale(best->cliped_power, best_l);
  for (int c = 0; c < 3; ++c) LightColor.mat[1][c] = static_cast<float>(best->rgb[c]) * k;
  LightColor.mat[1][3] = 0.0f;
}

void VmSkeletonActor::SortLightMatrix() { sklight::SortLights(LightMatrix.mat, LightColor.mat); }

void VmSkeletonActor::AnimateColor() {
  VmActor* target = g_pDuInputCtrl ? g_pDuInputCtrl->GetTargetACTORwithCheck() : nullptr;
  if (!target) target = VmControlActor::user_control_target;
  if (target != this) {
    prev_target_status = 0;
    return;
  }
  if (!prev_target_status) {
    tcol_count = sklight::kFlashFrames;
    times = sklight::kFlashTimes;
  }
  if (times > 0) {
    sklight::ApplyFlash(sklight::FlashWeight(tcol_count), LightMatrix.mat[3][3], LU_FogCol);
    tcol_count -= qedb.neck;
    if (tcol_count < 0) {
      --times;
      tcol_count = sklight::kFlashFrames;
    }
  }
  prev_target_status = 1;
}

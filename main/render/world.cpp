#include "main/render/world.h"

#include <algorithm>

LU_MapManager MapManager;

QePointLightProgElem* LU_MapLocation::FindLightPtr(u32 id) {
  for (auto& [key, light] : lights)
    if (key == id) return light;
  return nullptr;
}

namespace {

// Whether the segment a -> b meets the box (slab test; a point when a == b).
bool hits(const LU_RectData& r, const float* a, const float* b) {
  float t0 = 0.0f, t1 = 1.0f;
  for (int k = 0; k < 3; ++k) {
    const float d = b[k] - a[k];
    if (d == 0.0f) {
      if (a[k] < r.min[k] || a[k] > r.max[k]) return false;
      continue;
    }
    float ta = (r.min[k] - a[k]) / d, tb = (r.max[k] - a[k]) / d;
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

template <class Pred>
LU_RectData* first(std::vector<LU_RectData>& boxes, const float* a, const float* b, Pred pred) {
  for (LU_RectData& r : boxes)
    if (pred(r) && hits(r, a, b)) return &r;
  return nullptr;
}

}  // namespace

int LU_LineCollision(const float*, const float*, int, int, int) { return 0; }

void LU_GetCrossedPosition(float* first, float* second) {
  for (float* p : {first, second}) {
    if (!p) continue;
    p[0] = p[1] = p[2] = 0.0f;
    p[3] = 1.0f;
  }
}

float (*LU_GetShipPathMatrix())[4] {
  static float ship_path[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  return ship_path;
}

LU_RectData* MapRectHitCk2(const float* a, const float* b) {
  return first(MapManager.region_boxes, a, b, [](const LU_RectData& r) { return r.tex_map_no == 0; });
}
LU_RectData* TextureRectHitCk2(const float* a, const float* b) {
  return first(MapManager.region_boxes, a, b, [](const LU_RectData& r) { return r.tex_map_no != 0; });
}
LU_RectData* SoundRectHitCk2(const float* a, const float* b) {
  return first(MapManager.sound_boxes, a, b, [](const LU_RectData&) { return true; });
}
int ZoneRectHitCk(const float* a, const float* b) {
  LU_RectData* r = first(MapManager.zone_lines, a, b, [](const LU_RectData&) { return true; });
  return r ? r->id : -1;
}

// The world renderer's map side as the renderer's own steps and its neighbours call it: the
// map manager and its map locations, the region boxes with their hit tests, the line test
// against the maps, the moving ship's path, the per-frame background draws and the focus
// pass. Minimal until the world renderer is built: no map is loaded, so nothing is drawn or
// crossed, and the region tests see only the boxes put into the lists.
#pragma once

#include <utility>
#include <vector>

#include "console/ee/types.h"

// A region box (axis-aligned here) with the fields the renderer's idle reads.
struct LU_RectData {
  float min[3] = {};
  float max[3] = {};
  s32 id = 0;          // zone-line id
  s32 tex_map_no = 0;  // extra texture set number (0: an indoor/outdoor switch box)
  u32 target_id = 0;   // area id of a sound box
  s32 zone_no = 0;     // indoor map number of a map box
};

// The fields of a map point light the renderer reads.
struct QePointLightProgElem {
  float pos[4] = {};
  u8 rgb[3] = {};
  float range = 0;
  float cliped_power = 0;
};

class LU_MapLocation {
 public:
  std::vector<std::pair<u32, QePointLightProgElem*>> lights;
  QePointLightProgElem* FindLightPtr(u32 id);
};

class LU_MapManager {
 public:
  static constexpr int kMaxMaps = 5;
  int map_num = 0;
  LU_MapLocation* map[kMaxMaps] = {};
  u32 current_place = 0;  // set by LookForClipID (minimal: left as set)
  std::vector<LU_RectData> region_boxes, sound_boxes, zone_lines;

  void InitMap() { map_num = 0; }
  // Finds the map cell the camera is in for this frame's clipping (LU_CalcClipMatrix).
  void LookForClipID();
  u32 GetCurrentPlace() const { return current_place; }
};
extern LU_MapManager MapManager;

// The line test against the current map (and, by its flags, other collision sets): non-zero
// when the segment crosses something, the crossings kept for LU_GetCrossedPosition. No map
// carries collision data yet, so nothing is crossed.
int LU_LineCollision(const float* from, const float* to, int a, int b, int c);
void LU_GetCrossedPosition(float* first, float* second);
// The map's moving-ship path matrix (the unit matrix while no map moves one).
float (*LU_GetShipPathMatrix())[4];

LU_RectData* MapRectHitCk2(const float* a, const float* b);
LU_RectData* SoundRectHitCk2(const float* a, const float* b);
LU_RectData* TextureRectHitCk2(const float* a, const float* b);
int ZoneRectHitCk(const float* a, const float* b);

// The per-frame world drawing the renderer's idle drives (main/render/world_draw.cpp): with
// no map loaded there is nothing to draw.
void LU_BgDraw();
void LU_BgDmaSend(int mode);
void LU_FillNoise();
void LU_DrawRID();
void LU_DrawRailPath();
void LU_CollisionModelDraw(const float* pos);

// The focus (depth-of-field) pass.
class LU_Focus {
 public:
  // Replaces all layers.
  static void EnableFocus(float near_, float far_, int near_num, int far_num);
};

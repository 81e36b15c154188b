// The zone's areas as the renderer reads them (light sets, focus and clip settings, region
// changes) and the world renderer's map-side calls the per-frame idle drives: minimal entry
// points that keep the state their callers read and record the requests they get, until
// the zone and the world renderer are built.
#pragma once

#include <utility>
#include <vector>

#include "console/ee/types.h"

class QeResourceFile;

// One light set of an area (background or characters): colours r, g, b (w unused) on the
// scale the zone interpolates them, directions x, y, z, w.
struct VmAreaLightSet {
  float main_col[4] = {};
  float sub_col[4] = {};
  float ambient_col[4] = {};
  float power = 0;
  float main_vec[4] = {};
  float sub_vec[4] = {};
};

class VmArea {
 public:
  u32 area_id = 0;
  VmArea* next = nullptr;
  VmAreaLightSet bg, chara;
  bool has_weather = false;  // the area has a current weather
  bool is_room = false;      // that weather is a room (its sub-light fields hold the room light)
  float focus_far = 0, focus_near = 0, clip_range = 0;
  u8 focus_far_num = 0, focus_near_num = 0;

  float bg_main_light_pos[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float bg_sub_light_pos[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const float* GetBgMainLightPos() const { return bg_main_light_pos; }
  const float* GetBgSubLightPos() const { return bg_sub_light_pos; }
  const float* GetBgMainLightVec() const { return bg.main_vec; }
  const float* GetBgSubLightVec() const { return bg.sub_vec; }
  const float* GetCharaMainLightVec() const { return chara.main_vec; }
  const float* GetCharaSubLightVec() const { return chara.sub_vec; }
  const float* GetBgMainLightCol() const { return bg.main_col; }
  const float* GetBgSubLightCol() const { return bg.sub_col; }
  const float* GetBgAmbientCol() const { return bg.ambient_col; }
  const float* GetCharaMainLightCol() const { return chara.main_col; }
  const float* GetCharaSubLightCol() const { return chara.sub_col; }
  const float* GetCharaAmbientCol() const { return chara.ambient_col; }
  float GetBgLightPower() const { return bg.power; }
  float GetCharaLightPower() const { return chara.power; }
  int HasSubLight() const { return has_weather && !is_room ? 1 : 0; }
  float GetFocusFar() const { return focus_far; }
  float GetFocusNear() const { return focus_near; }
  float GetClipRange() const { return clip_range; }
  u8 GetFocusFarNum() const { return focus_far_num; }
  u8 GetFocusNearNum() const { return focus_near_num; }

  // The area with area_id == id in the current zone's list, else the zone itself.
  static VmArea* Find(u32 id);
  static VmArea* GetHead();
};

// The current zone seen as an area, with the region state the idle reads and changes.
struct VmZoneEnv {
  VmArea area;                     // the zone itself (itself an area)
  VmArea* head = nullptr;          // its areas, linked through `next`
  VmArea* current_area = nullptr;
  QeResourceFile* res_file = nullptr;
  int place_code = 0;
  // Requests recorded by the minimal entry points (-1: none).
  int indoor_no = -1;
  int indoor_sent = 0;             // 1: OpenIndoor (server told), 0: OpenIndoorNoSend
  int extend_texture_no = -1;
  int event_holds_player = 0;      // RectEventSendCheck answers 0 while set
};
extern VmZoneEnv zone_env;

// The area view of the global `zone`: &zone_env.area while a zone exists, else null.
VmArea* VmZoneArea();
void VmZoneOpenIndoor(int no);
void VmZoneOpenIndoorNoSend(int no);
void VmZoneSetCurrentArea(VmArea* area);
void VmZoneOpenExtendTexture(int no);
void VmZoneChangePlace(int place);
int RectEventSendCheck();

// ---------------------------------------------------------------------------------------
// World renderer: maps, region boxes, focus pass

// A region box (axis-aligned here) with the fields the idle reads.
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
  void LookForClipID() { ++clip_lookups; }
  u32 GetCurrentPlace() const { return current_place; }
  int clip_lookups = 0;
};
extern LU_MapManager MapManager;

// The line test against the current map (and, by its flags, other collision sets): non-zero
// when the segment crosses something, the crossings kept for LU_GetCrossedPosition. No map
// carries collision data here yet, so nothing is crossed.
int LU_LineCollision(const float* from, const float* to, int a, int b, int c);
void LU_GetCrossedPosition(float* first, float* second);
// The map's moving-ship path matrix (the unit matrix while no map moves one).
float (*LU_GetShipPathMatrix())[4];

LU_RectData* MapRectHitCk2(const float* a, const float* b);
LU_RectData* SoundRectHitCk2(const float* a, const float* b);
LU_RectData* TextureRectHitCk2(const float* a, const float* b);
int ZoneRectHitCk(const float* a, const float* b);

// Per-frame world drawing (minimal: counted).
struct LU_WorldCounters {
  int bg_draw = 0, bg_send = 0, fill_noise = 0, draw_rid = 0, draw_rail = 0, collision_draw = 0;
  int last_send_mode = -1;
};
extern LU_WorldCounters lu_world_counters;
void LU_BgDraw();
void LU_BgDmaSend(int mode);
void LU_FillNoise();
void LU_DrawRID();
void LU_DrawRailPath();
void LU_CollisionModelDraw(const float* pos);

class LU_Focus {
 public:
  struct Call {
    float near_, far_;
    int near_num, far_num;
  };
  static void EnableFocus(float near_, float far_, int near_num, int far_num);
  static std::vector<Call> calls;  // every restart, oldest first
};

// The zone's areas as the renderer reads them (light sets, focus and clip settings, region
// changes): minimal entry points that keep the state their callers read and record the
// requests they get, until the zone is built.
#pragma once

#include "console/ee/types.h"
#include "main/core/mcb.h"
#include "main/zone/date_time.h"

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
  char is_hide = 0;  // non-zero: the area is not drawn
  // Background fog: colour r, g, b (1.0 = full, w 1.0) and its distances.
  float bg_fog_col[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float bg_fog_near = 0, bg_fog_far = 0;
  // Character fog: colour r, g, b (1.0 = full, w 1.0) and its distances.
  float chara_fog_col[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float chara_fog_near = 0, chara_fog_far = 0;
  // The four-character id of the current weather; 0 while no weather chain runs (the
  // default weather applies, and weather chains are not built yet).
  u32 current_weather_id = 0;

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
  const float* GetBgFogCol() const { return bg_fog_col; }
  float GetBgFogNear() const { return bg_fog_near; }
  float GetBgFogFar() const { return bg_fog_far; }
  const float* GetCharaFogCol() const { return chara_fog_col; }
  float GetCharaFogNear() const { return chara_fog_near; }
  float GetCharaFogFar() const { return chara_fog_far; }
  u32 GetCurrentWeatherID() const { return current_weather_id; }
  u8 GetFocusFarNum() const { return focus_far_num; }
  u8 GetFocusNearNum() const { return focus_near_num; }

  // Asks for weather `weather_id` from `start` (game ticks into the day) over `length`
  // ticks; the request is kept until the weather chain takes it.
  void SetWeather(u32 weather_id, int start, int length);
  // Brings the weather chain up to the current time of day.
  void UpdateCombineWeather() {}
  u32 requested_weather = 0;
  int requested_weather_start = 0;
  int requested_weather_length = 0;

  // The area with area_id == id in the current zone's list, else the zone itself.
  static VmArea* Find(u32 id);
  static VmArea* GetHead();
};

// One requested weather of an area's weather chain, in the element heap. Its least form until
// weather chains are built: it keeps what it was made with and the fade of its weather's
// effects, `effect_alpha` (1.0: fully shown), which effect elements read through their
// generator's `builder`; it joins no chain, finds no directory and starts no generator.
class QeCombineWeather : public QeElemObject {
 public:
  static const QeRuntimeClass classQeCombineWeather;
  const QeRuntimeClass* GetRuntimeClass() const override;

  QeCombineWeather(VmArea* parent, unsigned weather_id, VmDateTime transition);
  virtual ~QeCombineWeather() = default;

  VmArea* parent = nullptr;
  QeCombineWeather* next = nullptr;  // the next older entry of the chain
  QeResourceFile* res_file = nullptr;
  QeResourceFile* vres_file = nullptr;
  u32 res_id = 0;
  VmDateTime transition;      // fade-in time still to run, in game ticks
  VmDateTime org_transition;  // the whole fade-in time
  float effect_alpha = 1.0f;  // visibility of the weather's effects, 0 to 1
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
  // The wind the cloth reads: its direction and strength (still air until weather blows).
  float wind_vec[4] = {-1.0f, 0.0f, 0.0f, 1.0f};
  float wind_power = 0.0f;
};
extern VmZoneEnv zone_env;

// The area values a weather set gives (the zone's own area and every area made later take
// them from the default weather until weather chains are built); values in
// docs/sample-installation.md "World".
struct VmWeather;
void VmAreaApplyWeather(VmArea& area, const VmWeather& w);

// What the zone's step draws through the renderer, set at start-up.
struct VmZoneDisplayHooks {
  void (*set_back_color)(u8 r, u8 g, u8 b) = nullptr;  // QeDB::SetBackColor
  // The sky dome through screen x camera rotation (LU_DrawCelestialSphere).
  void (*draw_sky)(float r, int div_h, int div_v, float (*col)[4], float* div_pos) = nullptr;
};
void VmSetZoneDisplayHooks(const VmZoneDisplayHooks& hooks);

// The area view of the global `zone`: &zone_env.area while a zone exists, else null.
VmArea* VmZoneArea();
void VmZoneOpenIndoor(int no);
void VmZoneOpenIndoorNoSend(int no);
void VmZoneSetCurrentArea(VmArea* area);
void VmZoneOpenExtendTexture(int no);
void VmZoneChangePlace(int place);
int RectEventSendCheck();

// Areas of the zone: each holds its resource directory and weather chain, takes the chain's
// blended set as its current weather every frame and turns it into the float colours and
// light directions the renderer, the character lighting and the effects read. The zone
// object heads the list; docs/weather.md.
#pragma once

#include "console/ee/types.h"
#include "main/core/kernel_config.h"
#include "main/core/mcb.h"
#include "main/zone/date_time.h"

class QeResourceFile;
class QeSepRes;
class QeCombineWeather;

// The float form of one light environment.
struct VmColorEnvF {
  float main_light_vec[4];
  float main_light_pos[4];
  float sub_light_vec[4];
  float sub_light_pos[4];
  float main_light_col[4];
  float sub_light_col[4];
  float ambient_col[4];
  float fog_col[4];
};

struct VmCurrentColor {
  VmColorEnvF chara;
  VmColorEnvF bg;
};

class VmArea : public QeElemObject {
 public:
  static constexpr u32 kSubLightId = 0x6c627573;  // "subl"

  VmArea();
  VmArea(QeResourceFile* res, unsigned area_id);
  VmArea(const VmArea&) = delete;
  VmArea& operator=(const VmArea&) = delete;
  virtual ~VmArea();

  void Init();
  // Deletes the weather chains of this area and every area after it.
  void Close();
  // One frame of this area and every area after it (the later ones first).
  void OnMove();
  // Asks this area and every area after it for a weather; 1 when this area's chain changed.
  char SetWeather(unsigned res_id, VmDateTime time, VmDateTime transition);
  unsigned GetCurrentWeatherID() const;
  // Makes `w` (the default set when null) the current weather.
  void SetCurrentWeather(VmWeather* w);
  void ColorCorrect(const VmWeather* data);
  void MakeLightPos();
  void SetSunMoonTime(VmDateTime now);
  void WindProc();
  char HasSubLight() const;
  void RainActivate();
  void RainDeactivate();
  void UpdateCombineWeather();
  void DeleteCombineWeather();

  static VmArea* GetHead();
  void Link();
  void Unlink();
  VmArea* GetPrev();
  static VmArea* GetTail();
  // The first area of the list with that id; the zone object when none has it.
  static VmArea* Find(unsigned id);

  const float* GetBgMainLightVec() const { return current_color.bg.main_light_vec; }
  const float* GetBgMainLightPos() const { return current_color.bg.main_light_pos; }
  const float* GetBgSubLightVec() const { return current_color.bg.sub_light_vec; }
  const float* GetBgSubLightPos() const { return current_color.bg.sub_light_pos; }
  const float* GetCharaMainLightVec() const { return current_color.chara.main_light_vec; }
  const float* GetCharaSubLightVec() const { return current_color.chara.sub_light_vec; }
  const float* GetCharaMainLightCol() const { return current_color.chara.main_light_col; }
  const float* GetCharaSubLightCol() const { return current_color.chara.sub_light_col; }
  const float* GetCharaAmbientCol() const { return current_color.chara.ambient_col; }
  const float* GetCharaFogCol() const { return current_color.chara.fog_col; }
  const float* GetBgMainLightCol() const { return current_color.bg.main_light_col; }
  const float* GetBgSubLightCol() const { return current_color.bg.sub_light_col; }
  const float* GetBgAmbientCol() const { return current_color.bg.ambient_col; }
  const float* GetBgFogCol() const { return current_color.bg.fog_col; }
  float GetCharaFogFar() const { return current_weather->chara_color_env.fog_far; }
  float GetCharaFogNear() const { return current_weather->chara_color_env.fog_near; }
  float GetCharaLightPower() const { return current_weather->chara_color_env.light_power; }
  float GetBgFogFar() const { return current_weather->bg_color_env.fog_far; }
  float GetBgFogNear() const { return current_weather->bg_color_env.fog_near; }
  float GetBgLightPower() const { return current_weather->bg_color_env.light_power; }
  float GetFocusFar() const { return current_world->focus_far; }
  float GetFocusNear() const { return current_world->focus_near; }
  u8 GetFocusFarNum() const { return current_world->focus_far_num; }
  u8 GetFocusNearNum() const { return current_world->focus_near_num; }
  float GetClipRange() const { return current_world->clip_range; }

  VmArea* next = nullptr;
  u32 area_id = 0;
  char is_hide = 0;
  QeCombineWeather* weathers = nullptr;
  QeResourceFile* res_file = nullptr;
  VmWeather* current_weather = nullptr;
  VmWorldEnv* current_world = nullptr;
  QeSepRes* current_sound = nullptr;
  VmCurrentColor current_color{};
  float wind_vec[4] = {-1.0f, 0.0f, 0.0f, 1.0f};
  float wind_power = 0.0f;
  s32 wind_power_base = 4;
  s32 wind_power_width = 10;
  s32 wind_stat = 0;
  float wind_interval = 0.0f;

 private:
  void deleteChain();
};

// What the renderer's maps ask of the areas: a map's environment makes an area; its close
// deletes the area with that id (never the zone itself).
VmArea* VmAreaMake(QeResourceFile* file, u32 area_id);
void VmAreaDelete(u32 area_id);

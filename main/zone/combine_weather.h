// One requested weather of an area's weather chain (newest first). The entry finds its
// weather directory, blends the sets whose start times last passed and come next, picks the
// ambient sound of the time of day, fades in over the older entries and starts the weather's
// generators; docs/weather.md.
#pragma once

#include "console/ee/types.h"
#include "main/core/kernel_config.h"
#include "main/core/mcb.h"
#include "main/zone/date_time.h"

class QeResourceFile;
class QeSepRes;
class QeWeatherRes;
class VmArea;

class QeCombineWeather : public QeElemObject {
 public:
  static const QeRuntimeClass classQeCombineWeather;
  const QeRuntimeClass* GetRuntimeClass() const override;

  QeCombineWeather(VmArea* parent, unsigned weather_id, VmDateTime transition);
  QeCombineWeather(const QeCombineWeather&) = delete;
  QeCombineWeather& operator=(const QeCombineWeather&) = delete;
  virtual ~QeCombineWeather();

  void OnMoveAll() { OnMove(); }
  // One frame of this entry and all older ones (the oldest first).
  void OnMove();
  void MakeCurrentWeather();
  void UpdateWeather();
  QeWeatherRes* FindPrevWeather(unsigned = 0);
  QeWeatherRes* FindNextWeather(unsigned = 0);
  QeSepRes* FindPrevSound(unsigned = 0);
  QeSepRes* FindNextSound(unsigned = 0);
  void ActivateRain();
  void DeactivateRain();
  VmWeather* CreateCurrentWeather(VmWeather* = nullptr, VmWeather* = nullptr);
  void ReleaseCurrentWeather();
  QeCombineWeather* GetHead();
  void SetHead(QeCombineWeather* head);
  QeCombineWeather* GetPrev();

  // Weather directory ids: the container, the fallback and the indoor sounds.
  static constexpr u32 kWeat = 0x74616577;  // "weat"
  static constexpr u32 kSuny = 0x796e7573;  // "suny"
  static constexpr u32 kIndo = 0x6f646e69;  // "indo"

  VmArea* parent = nullptr;
  QeCombineWeather* next = nullptr;
  QeResourceFile* res_file = nullptr;
  QeResourceFile* vres_file = nullptr;
  u32 res_id = 0;
  VmDateTime transition;
  VmDateTime org_transition;
  float effect_alpha = 1.0f;
  VmWeather* current_weather = nullptr;
  QeWeatherRes* prev_weather = nullptr;
  QeWeatherRes* next_weather = nullptr;
  QeSepRes* prev_sound = nullptr;
  QeSepRes* next_sound = nullptr;
  char virtual_weather = 0;
  char nothing_sound = 0;

 private:
  // current_weather is a heap copy of this entry's (a set in a file may carry is_shadow too).
  bool owns_current_ = false;
  void adoptCopy(VmWeather* w);
  void findDirectory(u32 id);
  void resolveVirtual();
  void startGenerators();
  void stopGenerators();
  void releaseVirtual();
  void lookUpSounds();
};

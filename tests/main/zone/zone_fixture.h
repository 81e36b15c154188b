// Zone tests: the zone object on the full heaps of a stepped kernel, resource images of
// weather directories (weather sets, ambient sounds, generators), data files served by
// number, and hook tables that record what the zone asks of the display, the maps and the
// effect generators. Every global the zone touches is restored after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "main/core/diag.h"
#include "main/core/kernel_config.h"
#include "main/core/load_task.h"
#include "main/core/res_standins.h"
#include "main/sound/sound.h"
#include "main/zone/area.h"
#include "main/zone/combine_weather.h"
#include "main/zone/date_time.h"
#include "main/zone/zone.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/zone/session_hooks.h"
#include "tests/main/zone/zone_hooks_fixture.h"

namespace zonetest {

using namespace restest;
using datapack::ResourceImage;
using datapack::resName;

constexpr u32 kWeatherType = QeResource::Weather;  // 47
constexpr u32 kWeatherVersion = 1;                 // the 172-byte set
constexpr s32 kHour = VmDateTime::kTicksPerHour;

// A weather set told apart by its tone: the background's main light red byte and the
// background colour's red byte carry it.
inline VmWeather toned(u8 tone, u32 flags = 0) {
  VmWeather w{};
  w.flags = flags;
  w.bg_color_env.main_light_col[0] = tone;
  w.chara_color_env.main_light_col[0] = tone;
  w.world_env.back_col[0] = tone;
  return w;
}
inline u8 toneOf(const VmWeather* w) { return w ? w->bg_color_env.main_light_col[0] : 0; }

inline std::vector<u8> payload(const VmWeather& w) {
  std::vector<u8> out(sizeof(VmWeather));
  std::memcpy(out.data(), &w, sizeof w);
  return out;
}

// Chunks of a weather directory.
inline ResourceImage& setChunk(ResourceImage& img, const char* hhmm, u8 tone, u32 flags = 0) {
  return img.chunk(kWeatherType, resName(hhmm), payload(toned(tone, flags)), kWeatherVersion);
}
inline ResourceImage& sound(ResourceImage& img, const char* hhmm) {
  return img.chunk(QeResource::Sep, resName(hhmm), filled(16, 1));
}
inline ResourceImage& generater(ResourceImage& img, const char* id) {
  return img.chunk(QeResource::Generater, resName(id), filled(16, 2));
}

// The resource of that type and id anywhere under f.
inline QeResource* under(QeResourceFile* f, u32 type, const char* id) {
  return f ? f->FindResourceUnder(static_cast<RES_TYPE>(type), resName(id)) : nullptr;
}
inline QeResourceFile* dirUnder(QeResourceFile* f, const char* id) {
  return static_cast<QeResourceFile*>(under(f, QeResource::Rmp, id));
}
inline VmWeather* setOf(QeResource* w) {
  return w ? reinterpret_cast<VmWeather*>(static_cast<QeWeatherRes*>(w)->GetWeather()) : nullptr;
}
inline std::string idOf(const void* res) {
  return res ? name(static_cast<const QeResource*>(res)) : std::string("(none)");
}

// Whether r is still in the resource list.
inline bool listed(const QeResource* r) {
  for (QeResource* q = QeResource::top; q; q = q->GetNext())
    if (q == r) return true;
  return false;
}

inline int chainLength(const VmArea* a) {
  int n = 0;
  for (QeCombineWeather* w = a->weathers; w; w = w->next) ++n;
  return n;
}

inline void setTime(s32 ticks) { VmDateTime::current_time.tick_count = ticks; }

// ---- Data files by number ----------------------------------------------------------------

struct DataFiles {
  std::map<int, std::vector<u8>> bytes;
  std::map<int, int> reads;
};
inline DataFiles& dataFiles() {
  static DataFiles d;
  return d;
}
inline void serveFile(int number, const std::vector<u8>& bytes) {
  dataFiles().bytes[number] = bytes;
  QeResDataFileAccess access;
  access.get_file_size = [](int n) {
    auto it = dataFiles().bytes.find(n);
    return it == dataFiles().bytes.end() ? -1 : static_cast<int>(it->second.size());
  };
  access.read_file_now = [](int n, void* buf, int size, int offset) {
    auto it = dataFiles().bytes.find(n);
    if (it == dataFiles().bytes.end() || offset < 0 || size < 0 ||
        static_cast<std::size_t>(offset) + static_cast<std::size_t>(size) > it->second.size())
      return -1;
    ++dataFiles().reads[n];
    std::memcpy(buf, it->second.data() + offset, static_cast<std::size_t>(size));
    return size;
  };
  QeResSetDataFileAccess(access);
}

// ---- Recording hooks -----------------------------------------------------------------------

struct Record {
  // Display.
  int sky_draws = 0;
  int sky_div_v = 0;
  // Maps.
  std::vector<int> hide_indoor_parts;
  int clear_ent_tasks = 0;
  std::map<int, bool> indoor_pos;  // sub-maps the maps know
  // Generators: state bits and builder by resource, and the calls in order.
  std::map<QeResource*, u32> gen_state;
  std::map<QeResource*, QeObject*> builder;
  std::vector<std::string> activated, deactivated;
};
inline Record& rec() {
  static Record r;
  return r;
}

inline void recordDisplay() {
  VmZoneDisplayHooks d = neutralDisplay();
  d.draw_sky = [](float, int, int div_v, float (*)[4], float*) {
    ++rec().sky_draws;
    rec().sky_div_v = div_v;
  };
  VmSetZoneDisplayHooks(d);
}

inline void recordMaps() {
  VmZoneMapHooks m = neutralMaps();
  m.has_indoor_pos = [](int n) { return rec().indoor_pos[n]; };
  m.hide_indoor_parts = [](int n) { rec().hide_indoor_parts.push_back(n); };
  m.clear_ent_task = [] { ++rec().clear_ent_tasks; };
  VmSetZoneMapHooks(m);
}

inline void recordEffects() {
  VmZoneEffectHooks e = neutralEffects();
  e.generater_state = [](QeResource* g) { return rec().gen_state[g]; };
  e.activate = [](QeResource* g) {
    rec().gen_state[g] |= gen_state::kIsActive;
    rec().activated.push_back(name(g));
  };
  e.deactivate = [](QeResource* g) {
    rec().gen_state[g] &= ~gen_state::kIsActive;
    rec().deactivated.push_back(name(g));
  };
  e.builder = [](QeResource* g) { return rec().builder[g]; };
  e.set_builder = [](QeResource* g, QeObject* b) { rec().builder[g] = b; };
  VmSetZoneEffectHooks(e);
}

inline std::string joined(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += (out.empty() ? "" : " ") + s;
  return out;
}

// ---- The run -----------------------------------------------------------------------------

// The warnings and errors printed since the test began.
inline std::string& logged() {
  static std::string s;
  return s;
}

inline void resetGlobals() {
  zone = nullptr;
  QeLoadResourceTask::SysInit();  // a load left open dies with the heaps
  QeLoadResourceTask::SetFileAccess({});
  VmZone::IsReady = 1;
  VmWeather empty{};
  empty.flags = VmWeather::kIsShadow;
  VmWeather::default_weather = empty;
  VmSetZoneDisplayHooks(neutralDisplay());
  VmSetZoneMapHooks(neutralMaps());
  VmSetZoneEffectHooks(neutralEffects());
  VmDateTime::ResetClass();
  VmDateTime::SetNeckSource(nullptr);
  is_playing = 0;
  is_netconnected = 0;
  dataFiles() = {};
  rec() = {};
}

// Runs body on the full heaps with a fresh zone object, one frame period a frame.
inline void withZone(const std::function<void()>& body) {
  restest::run([&] {
    static const s32 one = 1;
    const ZoneHooks tables;  // the tables the test found come back at its end
    resetGlobals();
    logged().clear();
    const QeDiagHooks saved = QeGetDiagHooks();
    const u8 saved_print = enable_msglog_print;
    QeDiagHooks d = saved;
    d.add_line = [](const char* line, const DU_DATAHEDDER&) { logged() += line; };
    QeSetDiagHooks(d);
    enable_msglog_print = 1;
    VmDateTime::SetNeckSource(&one);
    QeRegisterResClass(QeResource::Sep, QeResMaker<QeSepRes>);  // ambient sounds open as themselves
    VmZone::SysInit();
    ZoneSessionHooks session;
    body();
    QeSetDiagHooks(saved);
    enable_msglog_print = saved_print;
    resetGlobals();
  });
}

// Takes f as the zone's resource directory without opening a map.
inline void useFile(QeResourceFile* f) {
  zone->file = f;
  zone->res_file = f;
}

}  // namespace zonetest

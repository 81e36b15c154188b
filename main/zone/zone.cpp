#include "main/zone/zone.h"

#include "main/core/diag.h"
#include "main/core/hooks.h"
#include "main/core/resource.h"
#include "main/zone/zone_env.h"
#include "main/zone/zone_map.h"

VmZone* zone = nullptr;

namespace {
VmZone g_zone;
VmWeather g_defaultWeather;
VmZoneDisplayHooks g_display;

const char* displayHooksGap() {
  return QeFirstEmptySlot({{"set_back_color", g_display.set_back_color != nullptr},
                           {"draw_sky", g_display.draw_sky != nullptr}});
}
[[maybe_unused]] const bool g_displayHooksListed = QeRegisterHookTable("VmZoneDisplayHooks", displayHooksGap);

// The sample sky until weathers carry their domes: eight bands from the horizon (a little below
// it) to the zenith, radius well beyond any clip range, 16 vertical divisions.
constexpr float kSkyRadius = 1500.0f;
constexpr int kSkyDivV = 16;
float g_sky_col[8][4] = {{150, 170, 190, 128}, {130, 160, 200, 128}, {110, 150, 205, 128}, {90, 135, 205, 128},
                         {70, 120, 200, 128},  {55, 105, 190, 128}, {40, 90, 180, 128},   {30, 75, 170, 128}};
float g_sky_key[8] = {-0.1f, 0.05f, 0.15f, 0.3f, 0.45f, 0.6f, 0.8f, 1.0f};

float colour(u8 c) { return static_cast<float>(c) / 255.0f; }
}  // namespace

void VmSetZoneDisplayHooks(const VmZoneDisplayHooks& hooks) { g_display = hooks; }

void VmAreaApplyWeather(VmArea& a, const VmWeather& w) {
  auto set = [](VmAreaLightSet& l, const VmColorEnv& e) {
    for (int i = 0; i < 3; ++i) {
      l.main_col[i] = colour(e.main_light_col[i]);
      l.sub_col[i] = colour(e.sub_light_col[i]);
      l.ambient_col[i] = colour(e.ambient_col[i]);
    }
    l.power = e.light_power;
    // Sun from above, a little from the front left; the sub light from below behind.
    static constexpr float kMain[4] = {0.3f, 1.0f, 0.5f, 0.0f};
    static constexpr float kSub[4] = {-0.2f, -0.3f, -1.0f, 0.0f};
    for (int i = 0; i < 4; ++i) {
      l.main_vec[i] = kMain[i];
      l.sub_vec[i] = kSub[i];
    }
  };
  set(a.bg, w.bg_color_env);
  set(a.chara, w.chara_color_env);
  for (int i = 0; i < 3; ++i) a.bg_fog_col[i] = colour(w.bg_color_env.fog_col[i]);
  a.bg_fog_col[3] = 1.0f;
  a.bg_fog_near = w.bg_color_env.fog_near;
  a.bg_fog_far = w.bg_color_env.fog_far;
  for (int i = 0; i < 3; ++i) a.chara_fog_col[i] = colour(w.chara_color_env.fog_col[i]);
  a.chara_fog_col[3] = 1.0f;
  a.chara_fog_near = w.chara_color_env.fog_near;
  a.chara_fog_far = w.chara_color_env.fog_far;
  a.clip_range = w.world_env.clip_range;
  a.focus_far = w.world_env.focus_far;
  a.focus_near = w.world_env.focus_near;
  a.focus_far_num = w.world_env.focus_far_num;
  a.focus_near_num = w.world_env.focus_near_num;
}

void VmZone::SysInit() {
  zone = &g_zone;
  // A new zone has no files yet.
  zone_env.res_file = nullptr;
  VmZoneSetIndoorFile(nullptr);
}
void VmZone::SysMove() {
  // The default weather stands for the current one: its background colour, and the sky dome
  // while a map is open.
  const u8* back = g_defaultWeather.world_env.back_col;
  if (g_display.set_back_color) g_display.set_back_color(back[0], back[1], back[2]);
  if (zone_env.res_file && g_display.draw_sky) g_display.draw_sky(kSkyRadius, 8, kSkyDivV, g_sky_col, g_sky_key);
}
void VmZone::SendTexture() {
  if (zone_env.res_file) VmZoneSendTexture(zone_env.res_file);
}

namespace {

void zoneFileRead(QeResourceFile* file, unsigned int map, char) {
  if (!file || !zone) return;
  zone_env.res_file = file;
  int maps = 0;
  for (QeResource* r = file->FindResourceNextUnder(nullptr, QeResource::Mld, 0); r;
       r = file->FindResourceNextUnder(r, QeResource::Mld, 0)) {
    VmZoneInitArea(r, file);
    ++maps;
  }
  // A note of the stand-in zone (the game gates its own log lines while on line).
  QeHostNote("zone: map %d open (file %d, %d maps)\n", static_cast<int>(map), static_cast<int>(map) + 100, maps);
}

}  // namespace

void VmZone::Open(int map) {
  map_no = map;
  QeResourceFile::ReferenceRead(map + 100, nullptr, zoneFileRead, static_cast<unsigned int>(map), 0);
}
void VmWeather::SetDefault(VmWeather* weather) {
  if (!weather) return;
  g_defaultWeather = *weather;
  VmAreaApplyWeather(zone_env.area, g_defaultWeather);
  for (VmArea* a = zone_env.head; a; a = a->next) VmAreaApplyWeather(*a, g_defaultWeather);
}

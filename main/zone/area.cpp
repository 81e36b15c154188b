// Areas: the list headed by the zone, weather requests, the float form of the current set,
// sun and moon, the hand-turned light off line, and the wind.
#include "main/zone/area.h"

#include <cmath>
#include <cstdlib>

#include "console/vu0/vu0.h"
#include "main/core/attach.h"
#include "main/core/diag.h"
#include "main/core/pad.h"
#include "main/core/resource.h"
#include "main/core/util.h"
#include "main/zone/combine_weather.h"
#include "main/zone/zone.h"

// Areas form a singly linked list headed by the global zone: an area joins it when built and
// leaves it when destroyed. SetWeather puts a new entry at the head of an area's weather chain,
// and OnMove advances that chain each frame, takes the head's set through SetCurrentWeather and
// has ColorCorrect unpack its bytes into floats. OnMove and SetWeather recurse through next before
// doing their own work, so the tail of the list acts first. default_weather is the one set shared
// by areas that have none of their own, and SetDefault overwrites it in place.
VmWeather VmWeather::default_weather = [] {
  VmWeather w{};
  w.flags = VmWeather::kIsShadow;
  return w;
}();

namespace {

// The three agree with each other: kTwoPi is twice kPi, and kHalfDegree is kPi / 360.
constexpr float kPi = 3.1415f;    // the angles' own constants, not pi
constexpr float kTwoPi = 6.283f;
constexpr float kHalfDegree = 0.00872639f;

// Reads three bytes only and sets the fourth component to 1; a byte of 51 becomes 0.2.
void colour(float (&out)[4], const u8* b) {
  for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(b[i]) / 255.0f;
  out[3] = 1.0f;
}
void set4(float (&out)[4], float x, float y, float z, float w) {
  out[0] = x;
  out[1] = y;
  out[2] = z;
  out[3] = w;
}
void copy4(float (&out)[4], const float (&in)[4]) {
  for (int i = 0; i < 4; ++i) out[i] = in[i];
}
// The normalised direction of a room light (signed bytes), w 0; a zero direction stays zero.
void roomDirection(float (&out)[4], const u8* bytes) {
  const s8* p = reinterpret_cast<const s8*>(bytes);
  const float x = p[0], y = p[1], z = p[2];
  const float len = std::sqrt(x * x + y * y + z * z);
  if (len > 0.0f)
    set4(out, x / len, y / len, z / len, 0.0f);
  else
    set4(out, 0.0f, 0.0f, 0.0f, 0.0f);
}
// The negated test also catches a NaN length, so such a vector is left as it was rather than
// divided. The fourth component is not touched.
void normalise3(float (&v)[4]) {
  const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(len > 0.0f)) return;
  for (int i = 0; i < 3; ++i) v[i] /= len;
}
// eye - d x (x, y, z) of v, w 1.
void lightPos(float (&out)[4], const float (&v)[4], float d) {
  float eye[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  QeAttachGetWorld().camera_eye(eye);
  set4(out, eye[0] - d * v[0], eye[1] - d * v[1], eye[2] - d * v[2], 1.0f);
}

}  // namespace

VmArea::VmArea() { Init(); }

// Init comes first because it links the area and zeroes area_id; the real id is stored after it.
// With id 0 no directory is looked up and res_file stays null.
VmArea::VmArea(QeResourceFile* res, unsigned id) {
  Init();
  area_id = id;
  if (id != 0) {
    QeResource* dir = res ? res->FindResourceUnder(QeResource::Rmp, id) : nullptr;
    if (dir) {
      res_file = static_cast<QeResourceFile*>(dir);
    } else {
      WarningPrintf("\x8ew\x92\xe8\x82\xb5\x82\xbd\x83G\x83\x8a\x83" "A\x82\xcc\x83" "f\x83" "B\x83\x8c\x83N\x83g\x83\x8a\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\n");
      res_file = res;
    }
  }
  // A new area shows at once what the area before it shows.
  if (VmArea* prev = GetPrev(); prev && prev->weathers) SetWeather(prev->weathers->res_id, VmDateTime(0), VmDateTime(0));
  // SetWeather above only adds a chain entry; the area takes its set at the next OnMove. Until
  // then the default set keeps current_weather and current_world valid for the getters, which read
  // through them without a null check.
  if (!current_weather) SetCurrentWeather(&VmWeather::default_weather);
  if (id == kSubLightId && zone) zone->sub_light_dummy = this;
}

VmArea::~VmArea() {
  if (zone && zone != this) {
    if (zone->sub_light_dummy == this) zone->sub_light_dummy = nullptr;
    // The zone's current area must not outlive the area (the zone itself stands in).
    if (zone->current_area == this) zone->current_area = zone;
  }
  // The chain goes while the area is still linked: an entry's destructor walks the list from the
  // zone to see who else uses its directory, and would miss this area's other entries after
  // Unlink.
  DeleteCombineWeather();
  Unlink();
}

// Must not run again on an area already in the list: next is cleared, so the areas behind it would
// drop off, and Link would then make the area its own successor.
void VmArea::Init() {
  next = nullptr;
  area_id = 0;
  is_hide = 0;
  weathers = nullptr;
  res_file = nullptr;
  current_weather = nullptr;
  current_sound = nullptr;
  Link();
  set4(wind_vec, -1.0f, 0.0f, 0.0f, 1.0f);
  wind_power = 0.0f;
  wind_power_base = 4;
  wind_power_width = 10;
  wind_stat = 0;
  wind_interval = 0.0f;
}

// Each entry's destructor unlinks it, so weathers->next moves on by itself until only the head is
// left. Deleting the older entries first keeps the head, whose set the area shows, until last.
void VmArea::deleteChain() {
  while (weathers && weathers->next) delete weathers->next;
  delete weathers;
  weathers = nullptr;
}

void VmArea::Close() {
  if (next) next->Close();
  deleteChain();
}

void VmArea::DeleteCombineWeather() {
  if (next) next->DeleteCombineWeather();
  deleteChain();
}

// Later areas finish first, so a room area copies this frame's colours from a sub light area that
// stands behind it. MakeLightPos runs before the chain moves and so judges the room flag by the
// set already current.
void VmArea::OnMove() {
  if (next) next->OnMove();
  MakeLightPos();
  // The set has to be fetched again each frame: a blend allocates a new one and frees the last.
  // Without a chain, the current set and sound stay as they are.
  if (weathers) {
    weathers->OnMoveAll();
    // OnMove may have ended the chain's older entries, never the head.
    SetCurrentWeather(weathers->current_weather);
    current_sound = weathers->prev_sound;
  }
  WindProc();
}

char VmArea::SetWeather(unsigned id, VmDateTime, VmDateTime transition) {
  char result = 0;
  if (!res_file) WarningPrintf("area\x83\x8a\x83\x5c\x81[\x83X\x82\xaa\x82\xc8\x82\xa2\x82\xcc\x82\xc5\x93V\x8b" "C\x82\xe0\x82\xc8\x82\xa2\x82\xc5\x82\xb7\n");
  if (next) next->SetWeather(id, VmDateTime(0), transition);
  // No transition means a hard cut: the old chain goes at once and the current id becomes 0. A
  // request for id 0 therefore just empties the chain, since the second test then finds no
  // difference.
  if (transition.tick_count == 0 && id != GetCurrentWeatherID()) {
    result = 1;
    deleteChain();
  }
  // With a transition the old entries stay behind the new head so that it can fade in over them.
  if (id != GetCurrentWeatherID()) {
    result = 1;
    new QeCombineWeather(this, id, transition);  // puts itself at the head of the chain
  }
  return result;
}

// The id of the newest entry, even while it is still fading in; 0 without a chain.
unsigned VmArea::GetCurrentWeatherID() const { return weathers ? weathers->res_id : 0; }

// current_world points into the same set, so the two must change together. The display has one
// fog, so the last area to call this decides it.
void VmArea::SetCurrentWeather(VmWeather* w) {
  if (!w) w = &VmWeather::default_weather;
  current_weather = w;
  current_world = &w->world_env;
  const VmColorEnv& bg = w->bg_color_env;
  VmZoneDisplay().set_fog(bg.fog_col[0], bg.fog_col[1], bg.fog_col[2], bg.fog_far, bg.fog_near);
  ColorCorrect(w);
}

void VmArea::ColorCorrect(const VmWeather* data) {
  VmColorEnvF& ch = current_color.chara;
  VmColorEnvF& bg = current_color.bg;
  colour(ch.main_light_col, data->chara_color_env.main_light_col);
  colour(ch.ambient_col, data->chara_color_env.ambient_col);
  colour(ch.fog_col, data->chara_color_env.fog_col);
  colour(bg.main_light_col, data->bg_color_env.main_light_col);
  colour(bg.ambient_col, data->bg_color_env.ambient_col);
  colour(bg.fog_col, data->bg_color_env.fog_col);
  // A room set keeps the direction of its main light, as signed bytes, where other sets keep the
  // sub light colour. The sub light is black unless a separate sub light area exists, whose main
  // light then serves as this area's sub light.
  if (data->flags & VmWeather::kIsRoom) {
    roomDirection(bg.main_light_vec, data->bg_color_env.sub_light_col);
    roomDirection(ch.main_light_vec, data->chara_color_env.sub_light_col);
    set4(ch.sub_light_col, 0.0f, 0.0f, 0.0f, 1.0f);
    set4(bg.sub_light_col, 0.0f, 0.0f, 0.0f, 1.0f);
    VmArea* sub = zone ? zone->sub_light_dummy : nullptr;
    if (sub && sub != this) {
      copy4(bg.sub_light_col, sub->current_color.bg.main_light_col);
      copy4(ch.sub_light_col, sub->current_color.chara.main_light_col);
      copy4(bg.sub_light_vec, sub->current_color.bg.main_light_vec);
      copy4(ch.sub_light_vec, sub->current_color.chara.main_light_vec);
    }
  } else {
    colour(ch.sub_light_col, data->chara_color_env.sub_light_col);
    colour(bg.sub_light_col, data->bg_color_env.sub_light_col);
  }
}

void VmArea::MakeLightPos() {
  VmColorEnvF& ch = current_color.chara;
  VmColorEnvF& bg = current_color.bg;
  if (weathers || (current_weather && (current_weather->flags & VmWeather::kIsRoom))) {
    SetSunMoonTime(VmDateTime::current_time);
    return;
  }
  // On line the hand control is off and the vectors stay as they were.
  if (is_playing && is_netconnected) return;
  // Off line without a weather chain the first controller turns the main light by hand.
  const float step = static_cast<float>(VmDateTime::FrameNeck()) * kHalfDegree;
  float theta = 0.0f, phi = 0.0f;
  const QePad& p = pad.pad[0];
  if (p.key & 0x2) {
    // The index into press is the bit number of the key: 0x80 is bit 7, so press[7]. In press mode
    // a value of 51 turns at a fifth of the speed; otherwise a held key counts in full.
    auto amount = [&p](int press) { return p.is_press_mode ? static_cast<float>(p.press[press]) / 255.0f : 1.0f; };
    if (p.key & 0x80) theta -= step * amount(7);
    if (p.key & 0x20) theta += step * amount(5);
    if (p.key & 0x10) phi += step * amount(4);
    if (p.key & 0x40) phi -= step * amount(6);
  }
  if (phi != 0.0f || theta != 0.0f) {
    float unit[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    float m[4][4];
    const float rot[4] = {0.0f, phi, theta, 0.0f};
    sceVu0RotMatrix(m, unit, rot);
    for (float* v : {bg.main_light_vec, ch.main_light_vec}) {
      float r[4];
      sceVu0ApplyMatrix(r, m, v);
      for (int i = 0; i < 4; ++i) v[i] = r[i];
    }
    // Repeated small rotations add up rounding errors, so the length is brought back to 1 each
    // time.
    normalise3(bg.main_light_vec);
    normalise3(ch.main_light_vec);
  }
  // Done even when no key is held, so the sub light always faces opposite the main light here.
  set4(bg.sub_light_vec, -bg.main_light_vec[0], -bg.main_light_vec[1], -bg.main_light_vec[2], 1.0f);
  set4(ch.sub_light_vec, -ch.main_light_vec[0], -ch.main_light_vec[1], -ch.main_light_vec[2], 1.0f);
}

void VmArea::SetSunMoonTime(VmDateTime now) {
  const float f = static_cast<float>(now.tick_count) / static_cast<float>(VmDateTime::kTicksPerDay) * kTwoPi;
  // A room's light directions come from its set through ColorCorrect and must not be overwritten
  // by the time of day.
  if (current_weather && (current_weather->flags & VmWeather::kIsRoom)) return;
  VmColorEnvF& ch = current_color.chara;
  VmColorEnvF& bg = current_color.bg;
  // The moon is the sub light.
  set4(bg.sub_light_vec, std::sin(f), std::cos(f), 0.0f, 1.0f);
  // Both positions are measured from the camera's eye, so the lights keep their distance as the
  // camera moves. At tick 0 the vector is (0, 1, 0) and the position is the eye with 900 taken off
  // y.
  lightPos(bg.sub_light_pos, bg.sub_light_vec, 900.0f);
  copy4(ch.sub_light_pos, bg.sub_light_pos);
  copy4(ch.sub_light_vec, bg.sub_light_vec);
  // The sun, half a day on.
  float g = f + kPi;
  // Brings the angle back near zero. At a quarter of the day g is 4.71225 and becomes -1.57075; at
  // three quarters it is 7.85375 and fmod leaves 1.57075. Within one day g stays below three times
  // kPi, where fmod by kPi equals taking off kTwoPi.
  if (g > kPi) g = g > kTwoPi ? std::fmod(g, kPi) : g - kTwoPi;
  if (g < -kPi) g = g < -kTwoPi ? std::fmod(g, -kPi) : g + kTwoPi;
  set4(bg.main_light_vec, std::sin(g), std::cos(g), 0.0f, 1.0f);
  lightPos(bg.main_light_pos, bg.main_light_vec, 1000.0f);
  copy4(ch.main_light_pos, bg.main_light_pos);
  copy4(ch.main_light_vec, bg.main_light_vec);
}

// Switches between gusts and calm whenever the interval runs out; a new interval is up to 59, or
// 70.8 for a gust.
void VmArea::WindProc() {
  wind_interval -= static_cast<float>(VmDateTime::FrameNeck());
  if (wind_interval < 0.0f) {
    wind_interval = static_cast<float>(qe::rand() % 60);
    wind_stat = wind_stat ? 0 : 1;
    if (wind_stat == 1) wind_interval *= 1.2f;
  }
  // A spread of 0 or less has no gust to draw from: the air stays calm.
  if (wind_stat == 1 && wind_power_width > 0) {
    // Drawn anew on each call of a gust: with base 4 and width 10 the power lies between 0.01 and
    // 0.0325.
    wind_power = 0.01f * static_cast<float>(wind_power_base + qe::rand() % wind_power_width) * 0.25f;
  } else {
    // The wind dies down in steps instead of stopping: 0.0325 reaches 0 on the fourth call.
    wind_power -= 0.01f;
    if (wind_power < 0.0f) wind_power = 0.0f;
  }
}

char VmArea::HasSubLight() const {
  return current_weather && !(current_weather->flags & VmWeather::kIsRoom) ? 1 : 0;
}

// Covers this area's whole chain, fading entries included, but does not go on to the next areas as
// UpdateCombineWeather does.
void VmArea::RainActivate() {
  for (QeCombineWeather* w = weathers; w; w = w->next) w->ActivateRain();
}
void VmArea::RainDeactivate() {
  for (QeCombineWeather* w = weathers; w; w = w->next) w->DeactivateRain();
}

void VmArea::UpdateCombineWeather() {
  if (next) next->UpdateCombineWeather();
  for (QeCombineWeather* w = weathers; w; w = w->next) w->UpdateWeather();
}

VmArea* VmArea::GetHead() { return zone; }

void VmArea::Link() {
  // The zone is the head itself and is never appended; without a zone there is no list to join.
  if (!zone || this == zone) return;
  next = nullptr;
  GetTail()->next = this;
}

void VmArea::Unlink() {
  if (!zone || this == zone) return;
  if (VmArea* prev = GetPrev()) prev->next = next;
}

// Searches from the zone, so it gives null for the zone itself and for an area that is not listed.
VmArea* VmArea::GetPrev() {
  for (VmArea* a = zone; a; a = a->next)
    if (a->next == this) return a;
  return nullptr;
}

VmArea* VmArea::GetTail() {
  VmArea* a = zone;
  while (a && a->next) a = a->next;
  return a;
}

// The fallback means a result does not prove a match; a caller that needs one must compare the id
// or rule out the zone, as VmAreaDelete does.
VmArea* VmArea::Find(unsigned id) {
  for (VmArea* a = zone; a; a = a->next)
    if (a->area_id == id) return a;
  return zone;
}

// The new area enters the list by itself and lives until it is deleted, for example by
// VmAreaDelete with its id.
VmArea* VmAreaMake(QeResourceFile* file, u32 area_id) { return new VmArea(file, area_id); }

void VmAreaDelete(u32 area_id) {
  VmArea* a = VmArea::Find(area_id);
  if (a && a != zone) delete a;
}

void VmWeather::SetDefault(VmWeather* w) {
  if (!w) return;
  // Copied before the chains go, because w may point to a set that one of them owns.
  default_weather = *w;
  const VmWeather& d = default_weather;
  const auto& hooks = VmZoneDisplay();
  hooks.set_back_color(d.world_env.back_col[0], d.world_env.back_col[1], d.world_env.back_col[2]);
  hooks.set_fog(d.bg_color_env.fog_col[0], d.bg_color_env.fog_col[1], d.bg_color_env.fog_col[2], d.bg_color_env.fog_far,
                  d.bg_color_env.fog_near);
  if (!zone) return;
  // A chain left in place would put its own set back at the next OnMove. The loop after it is
  // needed even for areas already on the default set, as their float colours were made from the
  // old contents.
  zone->DeleteCombineWeather();
  for (VmArea* a = zone; a; a = a->next) a->SetCurrentWeather(&default_weather);
}

// Weather set payloads.
#include "tools/datapack/weather.h"

#include <cstring>

#include "console/bytes/bytes.h"

namespace datapack {

namespace {

namespace le = console::le;
using Bytes = std::vector<std::uint8_t>;

// The set: flag word, point-light count and table, two colour environments, the world env.
namespace set {
// The parts lie end to end: 12 + 32 = 44, 44 + 32 = 76 and 76 + 96 = 172, the full size of the
// set. Bytes 4 to 11 have no constant because they are left at zero, which gives a set without
// point lights.
constexpr std::size_t kFlags = 0, kCharaEnv = 12, kBgEnv = 44, kWorldEnv = 76;
constexpr std::uint32_t kIsRoom = 1u << 0, kHasWorldEnv = 1u << 1;
}  // namespace set
// A colour environment (32 bytes).
namespace color_env {
// The last field ends at byte 28, so bytes 28 to 31 of each environment keep the buffer's zeros.
constexpr std::size_t kMain = 0, kSub = 4, kAmbient = 8, kFog = 12, kFogFar = 16, kFogNear = 20, kLightPower = 24;
}  // namespace color_env
// The world environment (96 bytes).
namespace world_env {
// Byte 19 and bytes 24 to 27 belong to no field and stay zero. The two band arrays fill the rest:
// eight colours from 32 to 63, eight heights from 64 to 95.
constexpr std::size_t kBack = 0, kFocusFar = 4, kFocusNear = 8, kClipRange = 12, kFocusFarNum = 16,
                      kFocusNearNum = 17, kSphereDivV = 18, kEffectAmbient = 20, kSphereR = 28, kSphereCol = 32,
                      kSphereHeight = 64;
}  // namespace world_env
// The older record (128 bytes of floats but the two 16-bit step counts).
namespace old {
// Bytes 48 to 59 and 120 to 127 are not covered by a field and stay zero.
constexpr std::size_t kLightCol = 0, kLightVec = 16, kAmbientCol = 32, kLightPower = 60, kBackCol = 64,
                      kFogCol = 80, kFogFar = 96, kFogNear = 100, kFocusFar = 104, kFocusNear = 108,
                      kClipRange = 112, kFocusFarNum = 116, kFocusNearNum = 118;
}  // namespace old

void putRgba(std::uint8_t* p, const Rgba& c) { std::memcpy(p, c.data(), 4); }
void putFloats(std::uint8_t* p, const std::array<float, 4>& v) {
  for (std::size_t i = 0; i < 4; ++i) le::storeF32(p + 4 * i, v[i]);
}

// Writes through a bare pointer, so the caller must provide 32 zeroed bytes at p.
void putColorEnv(std::uint8_t* p, const WeatherColorEnv& e) {
  putRgba(p + color_env::kMain, e.main);
  putRgba(p + color_env::kSub, e.sub);
  putRgba(p + color_env::kAmbient, e.ambient);
  putRgba(p + color_env::kFog, e.fog);
  le::storeF32(p + color_env::kFogFar, e.fog_far);
  le::storeF32(p + color_env::kFogNear, e.fog_near);
  le::storeF32(p + color_env::kLightPower, e.light_power);
}

void putWorldEnv(std::uint8_t* p, const WeatherWorldEnv& e) {
  using namespace world_env;
  putRgba(p + kBack, e.back);
  le::storeF32(p + kFocusFar, e.focus_far);
  le::storeF32(p + kFocusNear, e.focus_near);
  le::storeF32(p + kClipRange, e.clip_range);
  p[kFocusFarNum] = e.focus_far_num;
  p[kFocusNearNum] = e.focus_near_num;
  p[kSphereDivV] = e.sphere_div_v_num;
  putRgba(p + kEffectAmbient, e.effect_ambient);
  le::storeF32(p + kSphereR, e.sphere_r);
  // Colours and heights are parallel arrays, not pairs: band 3 has its colour at 32 + 12 = 44 and
  // its height at 64 + 12 = 76.
  for (std::size_t i = 0; i < 8; ++i) {
    putRgba(p + kSphereCol + 4 * i, e.band_col[i]);
    le::storeF32(p + kSphereHeight + 4 * i, e.band_height[i]);
  }
}

}  // namespace

Rgba roomDirection(std::int8_t x, std::int8_t y, std::int8_t z, std::int8_t w) {
  // The casts keep the bit pattern of negative components, so -1 becomes 255 and reads back as -1
  // when taken as a signed byte.
  return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(z),
          static_cast<std::uint8_t>(w)};
}

std::vector<std::uint8_t> weatherBody(const Weather& w) {
  // The zero fill matters, since the writers below skip the gaps between fields.
  Bytes b(kWeatherBytes, 0);
  // The flags combine by OR: a room with a world environment stores 3. The world environment is
  // written at its place even when its flag is clear, so the size stays the same.
  le::store32(b.data() + set::kFlags,
              (w.is_room ? set::kIsRoom : 0u) | (w.has_world_env ? set::kHasWorldEnv : 0u));
  putColorEnv(b.data() + set::kCharaEnv, w.chara);
  putColorEnv(b.data() + set::kBgEnv, w.bg);
  putWorldEnv(b.data() + set::kWorldEnv, w.world);
  return b;
}

std::vector<std::uint8_t> weather0611Body(const Weather0611& w) {
  Bytes b(kWeather0611Bytes, 0);
  std::uint8_t* p = b.data();
  putFloats(p + old::kLightCol, w.light_col);
  putFloats(p + old::kLightVec, w.light_vec);
  putFloats(p + old::kAmbientCol, w.ambient_col);
  le::storeF32(p + old::kLightPower, w.light_power);
  putFloats(p + old::kBackCol, w.back_col);
  putFloats(p + old::kFogCol, w.fog_col);
  le::storeF32(p + old::kFogFar, w.fog_far);
  le::storeF32(p + old::kFogNear, w.fog_near);
  le::storeF32(p + old::kFocusFar, w.focus_far);
  le::storeF32(p + old::kFocusNear, w.focus_near);
  le::storeF32(p + old::kClipRange, w.clip_range);
  // The step counts go in as 16-bit integers among the floats; a negative count keeps its two's
  // complement bits.
  le::store16(p + old::kFocusFarNum, static_cast<std::uint16_t>(w.focus_far_num));
  le::store16(p + old::kFocusNearNum, static_cast<std::uint16_t>(w.focus_near_num));
  return b;
}

}  // namespace datapack

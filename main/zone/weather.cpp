#include "main/zone/weather.h"

#include <cmath>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/core/kernel_config.h"

namespace weather {

// The zone's VmWeather is this stored form.
static_assert(sizeof(VmWeather) == kSize && offsetof(VmWeather, bg_color_env) == kBgColorEnv &&
              offsetof(VmWeather, world_env) == kWorldEnv && offsetof(VmWorldEnv, sphere_col) == kSphereCol &&
              offsetof(VmColorEnv, light_power) == kLightPower && VmWeather::kIsShadow == kIsShadow);

namespace {

u8 blendByte(u8 dst, u8 src, float t) {
  const int d = static_cast<int>(dst) - static_cast<int>(src);
  return static_cast<u8>(static_cast<int>(static_cast<float>(src) + t * static_cast<float>(d)));
}
void blendBytes(u8* out, const u8* dst, const u8* src, u32 n, float t) {
  for (u32 i = 0; i < n; ++i) out[i] = blendByte(dst[i], src[i], t);
}
void blendFloat(u8* out, const u8* dst, const u8* src, u32 off, float t) {
  const float s = le::loadF32(src + off);
  le::storeF32(out + off, s + t * (le::loadF32(dst + off) - s));
}

// The (x, y, z) of a room light direction, normalised with w = 1 first; false for length 0.
bool roomDir(const u8* env, float (&v)[3]) {
  const s8* p = reinterpret_cast<const s8*>(env + kSubLightCol);
  float len2 = 0.0f;
  for (int i = 0; i < 3; ++i) {
    v[i] = static_cast<float>(p[i]);
    len2 += v[i] * v[i];
  }
  if (!(len2 > 0.0f)) return false;
  const float inv = 1.0f / std::sqrt(len2);
  for (float& c : v) c *= inv;
  return true;
}

// A signed byte at 128 per unit; +1.0 (128) cannot be held and stores 127.
u8 dirByte(float c) {
  int v = static_cast<int>(128.0f * c);
  if (v > 127) v = 127;
  if (v < -128) v = -128;
  return static_cast<u8>(static_cast<s8>(v));
}

// The quaternion turning a towards b by the fraction t (its axis the unit a x b, zero when they
// are parallel), its rotation matrix, applied to a.
void turn(const float (&a)[3], const float (&b)[3], float t, float (&out)[3]) {
  float c = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  c = c > 1.0f ? 1.0f : c < -1.0f ? -1.0f : c;
  const float h = t * 0.5f * std::acos(c);
  float ax[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  const float len = std::sqrt(ax[0] * ax[0] + ax[1] * ax[1] + ax[2] * ax[2]);
  for (float& v : ax) v = len > 0.0f ? v / len : 0.0f;
  const float s = std::sin(h);
  const float x = ax[0] * s, y = ax[1] * s, z = ax[2] * s, w = std::cos(h);
  const float m[3][3] = {{1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y - z * w), 2.0f * (x * z + y * w)},
                         {2.0f * (x * y + z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z - x * w)},
                         {2.0f * (x * z - y * w), 2.0f * (y * z + x * w), 1.0f - 2.0f * (x * x + y * y)}};
  for (int r = 0; r < 3; ++r) out[r] = m[r][0] * a[0] + m[r][1] * a[1] + m[r][2] * a[2];
}

// The room light of out turned from src's direction towards dst's. A zero-length direction has
// no normalised form: the other set's direction is kept as it is (both zero: out's is left).
void turnRoomLight(u8* out, const u8* dst, const u8* src, float t) {
  float a[3], b[3];
  const bool has_a = roomDir(src, a);
  const bool has_b = roomDir(dst, b);
  if (!has_a && !has_b) return;
  if (!has_a || !has_b) {
    std::memcpy(out + kSubLightCol, (has_a ? src : dst) + kSubLightCol, 3);
    return;
  }
  float r[3];
  turn(a, b, t, r);
  for (int i = 0; i < 3; ++i) out[kSubLightCol + i] = dirByte(r[i]);
}

}  // namespace

void Clear(u8* w) {
  std::memset(w, 0, kSize);
  le::store32(w + kFlags, kIsShadow);
}

void CombineColorEnv(u8* out, const u8* dst, const u8* src, float t) {
  blendBytes(out, dst, src, 16, t);
  for (u32 off : {kFogFar, kFogNear, kLightPower}) blendFloat(out, dst, src, off, t);
}

void CombineWorldEnv(u8* out, const u8* dst, const u8* src, float t, const FocusOverride& focus) {
  if (!focus.enabled) {
    blendFloat(out, dst, src, kFocusFar, t);
    blendFloat(out, dst, src, kFocusNear, t);
    blendBytes(out + kFocusFarNum, dst + kFocusFarNum, src + kFocusFarNum, 2, t);
  } else {
    le::storeF32(out + kFocusFar, focus.far);
    out[kFocusFarNum] = static_cast<u8>(focus.far_num);
    le::storeF32(out + kFocusNear, focus.near);
    out[kFocusNearNum] = static_cast<u8>(focus.near_num);
  }
  blendBytes(out + kBackCol, dst + kBackCol, src + kBackCol, 4, t);
  blendFloat(out, dst, src, kClipRange, t);
  out[kSphereDivVNum] = blendByte(dst[kSphereDivVNum], src[kSphereDivVNum], t);
  blendFloat(out, dst, src, kSphereR, t);
  blendBytes(out + kSphereCol, dst + kSphereCol, src + kSphereCol, 32, t);
  for (u32 i = 0; i < 8; ++i) blendFloat(out, dst, src, kSphereDivHPos + 4 * i, t);
}

void Combine(u8* out, const u8* dst, const u8* src, float t, const FocusOverride& focus) {
  const u32 room = (le::load32(dst + kFlags) | le::load32(src + kFlags)) & kIsRoom;
  le::store32(out + kFlags, (le::load32(out + kFlags) & ~kIsRoom) | room);
  for (u32 env : {kCharaColorEnv, kBgColorEnv}) CombineColorEnv(out + env, dst + env, src + env, t);
  if (le::load32(out + kFlags) & kIsRoom) {
    for (u32 env : {kBgColorEnv, kCharaColorEnv}) turnRoomLight(out + env, dst + env, src + env, t);
  }
  CombineWorldEnv(out + kWorldEnv, dst + kWorldEnv, src + kWorldEnv, t, focus);
}

}  // namespace weather

/*
 * Checks the weather set as raw bytes: how an old record is converted, how two sets are blended,
 * how a room's light direction is turned and how a set is cleared. Helpers build records and sets
 * in plain byte arrays through the offsets in the weather namespace, and the tests read the
 * results back through the same offsets. Output buffers are often filled with a marker first, so a
 * byte that was wrongly skipped or wrongly written shows up.
 */
#include "main/zone/weather.h"

#include <gtest/gtest.h>

#include <array>

#include "console/bytes/bytes.h"
#include "main/core/res_standins.h"

namespace {

using Set = std::array<u8, weather::kSize>;
using Old = std::array<u8, kVmWeather0611Size>;

// Writes four little-endian floats side by side, the form in which the old record holds a colour.
void putColour(Old& r, u32 off, float c0, float c1, float c2, float c3) {
  const float c[4] = {c0, c1, c2, c3};
  for (int i = 0; i < 4; ++i) le::storeF32(r.data() + off + 4 * i, c[i]);
}

Set convert(const Old& r) {
  Set out;
  // Without the marker, a field the conversion forgot could pass for one it set to zero.
  out.fill(0xcd);  // the conversion must overwrite every byte
  QeWeatherRes::ConvertWeather0611(r.data(), out.data());
  return out;
}

// ---- The old record ----------------------------------------------------------------------

TEST(WeatherConvert, ColoursScaleBy255CutTowardZeroAndSaturateOutsideTheRange) {
  struct Case {
    float c;
    // 0.5 x 255 = 127.5 is stored as 127 and 0.25 x 255 = 63.75 as 63. 1.5 stops at 255 and -0.3
    // at 0; neither wraps round in the byte.
    u8 want;
  } cases[] = {{1.0f, 255}, {0.5f, 127}, {0.0f, 0}, {0.25f, 63}, {1.5f, 255}, {-0.3f, 0}};
  for (const Case& k : cases) {
    Old r{};
    putColour(r, 0, k.c, k.c, k.c, k.c);   // light
    // From here on a single component carries the value, a different one for back and fog, so a
    // swapped component would be noticed.
    putColour(r, 32, k.c, 0, 0, 0);        // ambient
    putColour(r, 64, 0, k.c, 0, 0);        // back
    putColour(r, 80, 0, 0, k.c, 0);        // fog
    const Set w = convert(r);
    SCOPED_TRACE(k.c);
    // The old record has one light, ambient and fog colour; the conversion writes them to both the
    // character and the background environment.
    for (u32 env : {weather::kCharaColorEnv, weather::kBgColorEnv}) {
      for (int i = 0; i < 4; ++i) EXPECT_EQ(k.want, w[env + weather::kMainLightCol + i]);
      EXPECT_EQ(k.want, w[env + weather::kAmbientCol + 0]);
      EXPECT_EQ(k.want, w[env + weather::kFogCol + 2]);
      // The old record supplies no sub light, so its first byte has to be written as zero.
      EXPECT_EQ(0, w[env + weather::kSubLightCol]);
    }
    EXPECT_EQ(k.want, w[weather::kWorldEnv + weather::kBackCol + 1]);
  }
}

TEST(WeatherConvert, DistancesCountsAndTheFieldsLeftZero) {
  Old r{};
  // Given a value on purpose: the light power in the result must still be 0.
  le::storeF32(r.data() + 60, 3.0f);  // light power: not used
  le::storeF32(r.data() + 96, 500.0f);
  le::storeF32(r.data() + 100, 40.0f);
  le::storeF32(r.data() + 104, 80.0f);
  le::storeF32(r.data() + 108, 8.0f);
  le::storeF32(r.data() + 112, 900.0f);
  // The count is narrowed to a byte, 300 - 256 = 44, and does not stop at 255.
  le::store16(r.data() + 116, 300);  // low byte 44
  le::store16(r.data() + 118, 7);
  const Set w = convert(r);
  EXPECT_EQ(0u, le::load32(w.data() + weather::kFlags));  // not a shadow set
  for (u32 env : {weather::kCharaColorEnv, weather::kBgColorEnv}) {
    EXPECT_EQ(500.0f, le::loadF32(w.data() + env + weather::kFogFar));
    EXPECT_EQ(40.0f, le::loadF32(w.data() + env + weather::kFogNear));
    EXPECT_EQ(0.0f, le::loadF32(w.data() + env + weather::kLightPower));
  }
  const u8* we = w.data() + weather::kWorldEnv;
  EXPECT_EQ(80.0f, le::loadF32(we + weather::kFocusFar));
  EXPECT_EQ(8.0f, le::loadF32(we + weather::kFocusNear));
  EXPECT_EQ(900.0f, le::loadF32(we + weather::kClipRange));
  EXPECT_EQ(44, we[weather::kFocusFarNum]);
  EXPECT_EQ(7, we[weather::kFocusNearNum]);
  EXPECT_EQ(0, we[weather::kSphereDivVNum]);
  // From the effect ambient colour to the end of the 96 bytes the conversion has to write zeros
  // over the marker.
  for (u32 i = weather::kEffectAmbientCol; i < 96; ++i) EXPECT_EQ(0, we[i]) << "world env byte " << i;
}

// ---- Blends ------------------------------------------------------------------------------

// A set whose every blended field is filled from `base`, so src and dst differ everywhere.
Set filled(u8 base, float fbase) {
  // Flags stay 0, so neither set is a room and the sub light blends as an ordinary colour. With
  // base 90 the largest byte is 90 + 30 + 31 = 151, so no value wraps.
  Set w{};
  for (u32 env : {weather::kCharaColorEnv, weather::kBgColorEnv}) {
    // The 16 bytes are four colours of four bytes each.
    for (u32 i = 0; i < 16; ++i) w[env + i] = static_cast<u8>(base + i);
    le::storeF32(w.data() + env + weather::kFogFar, fbase + 1);
    le::storeF32(w.data() + env + weather::kFogNear, fbase + 2);
    le::storeF32(w.data() + env + weather::kLightPower, fbase + 3);
  }
  u8* we = w.data() + weather::kWorldEnv;
  for (u32 i = 0; i < 4; ++i) we[weather::kBackCol + i] = static_cast<u8>(base + 20 + i);
  le::storeF32(we + weather::kFocusFar, fbase + 4);
  le::storeF32(we + weather::kFocusNear, fbase + 5);
  le::storeF32(we + weather::kClipRange, fbase + 6);
  we[weather::kFocusFarNum] = static_cast<u8>(base + 1);
  we[weather::kFocusNearNum] = static_cast<u8>(base + 2);
  we[weather::kSphereDivVNum] = static_cast<u8>(base + 3);
  le::storeF32(we + weather::kSphereR, fbase + 7);
  for (u32 i = 0; i < 32; ++i) we[weather::kSphereCol + i] = static_cast<u8>(base + 30 + i);
  for (u32 i = 0; i < 8; ++i) le::storeF32(we + weather::kSphereDivHPos + 4 * i, fbase + 10 + i);
  return w;
}

// The bytes a blend keeps from the result: flags other than is_room, point lights, padding,
// effect ambient colour and sound.
bool kept(u32 off) {
  // Everything ahead of the first colour environment counts as kept, the flags included. The
  // caller's result therefore has to start with is_room clear, since a blend may change that bit.
  if (off < weather::kCharaColorEnv) return true;
  for (u32 env : {weather::kCharaColorEnv, weather::kBgColorEnv})
    if (off >= env + 28 && off < env + 32) return true;
  const u32 we = weather::kWorldEnv;
  return off == we + 19 || (off >= we + weather::kEffectAmbientCol && off < we + weather::kSphereR);
}

TEST(WeatherCombine, EndsReproduceTheSetsAndKeepTheResultsOwnFields) {
  const Set src = filled(10, 100.0f);
  const Set dst = filled(90, 300.0f);
  for (float t : {0.0f, 1.0f}) {
    Set out;
    // A value no blended field of the two sets is compared against here by chance: kept bytes must
    // still read 0x5a afterwards.
    out.fill(0x5a);
    le::store32(out.data(), weather::kIsShadow);
    // The order is result, dst, src: t = 0 gives src and t = 1 gives dst.
    weather::Combine(out.data(), dst.data(), src.data(), t);
    const Set& want = t == 0.0f ? src : dst;
    for (u32 i = 0; i < weather::kSize; ++i) {
      if (kept(i)) {
        // The flags are a little-endian word, so the shadow bit is in byte 0 and the other three
        // bytes are 0.
        EXPECT_EQ(i < 4 ? (i == 0 ? weather::kIsShadow : 0) : 0x5a, out[i]) << "t " << t << " byte " << i;
      } else {
        EXPECT_EQ(want[i], out[i]) << "t " << t << " byte " << i;
      }
    }
  }
}

TEST(WeatherCombine, BytesCutTowardZeroBothWaysAndFloatsMixLinearly) {
  Set a{}, b{}, out{};
  a[weather::kBgColorEnv + weather::kFogCol] = 10;
  b[weather::kBgColorEnv + weather::kFogCol] = 20;
  a[weather::kWorldEnv + weather::kSphereCol] = 10;
  b[weather::kWorldEnv + weather::kSphereCol] = 20;
  le::storeF32(a.data() + weather::kWorldEnv + weather::kClipRange, 100.0f);
  le::storeF32(b.data() + weather::kWorldEnv + weather::kClipRange, 200.0f);
  weather::Combine(out.data(), b.data(), a.data(), 0.55f);  // 10 towards 20: 15.5
  EXPECT_EQ(15, out[weather::kBgColorEnv + weather::kFogCol]);
  EXPECT_EQ(15, out[weather::kWorldEnv + weather::kSphereCol]);
  EXPECT_FLOAT_EQ(155.0f, le::loadF32(out.data() + weather::kWorldEnv + weather::kClipRange));
  // The same mix the other way round, 20 - 5.5 = 14.5. The cut goes towards zero and not towards
  // src, which would give 15 here.
  weather::Combine(out.data(), a.data(), b.data(), 0.55f);  // 20 towards 10: 14.5
  EXPECT_EQ(14, out[weather::kBgColorEnv + weather::kFogCol]);
  EXPECT_EQ(14, out[weather::kWorldEnv + weather::kSphereCol]);
  EXPECT_FLOAT_EQ(145.0f, le::loadF32(out.data() + weather::kWorldEnv + weather::kClipRange));
}

TEST(WeatherCombine, FocusOverrideWinsWhateverTheFactor) {
  const Set src = filled(10, 100.0f);
  const Set dst = filled(90, 300.0f);
  // In order: switched on, far distance, far count, near distance, near count.
  const weather::FocusOverride focus{true, 33.0f, 5, 3.0f, 2};
  // Between the ends the clip range shows that t still counts: 106 + 0.4 x 200 = 186, while the
  // focus fields stay at the override.
  for (float t : {0.0f, 0.4f, 1.0f}) {
    Set out{};
    weather::Combine(out.data(), dst.data(), src.data(), t, focus);
    const u8* we = out.data() + weather::kWorldEnv;
    EXPECT_EQ(33.0f, le::loadF32(we + weather::kFocusFar));
    EXPECT_EQ(3.0f, le::loadF32(we + weather::kFocusNear));
    EXPECT_EQ(5, we[weather::kFocusFarNum]);
    EXPECT_EQ(2, we[weather::kFocusNearNum]);
    // The rest still blends.
    EXPECT_FLOAT_EQ(t == 0.0f ? 106.0f : t == 1.0f ? 306.0f : 186.0f, le::loadF32(we + weather::kClipRange));
  }
}

// ---- Room light -----------------------------------------------------------------------------

Set roomSet(s8 x, s8 y, s8 z, bool room = true) {
  // In a room set the first three sub light bytes are a signed direction, not a colour. With room
  // false the bytes are the same but the flag is missing, so the same numbers can be tried in both
  // roles.
  Set w{};
  if (room) le::store32(w.data(), weather::kIsRoom);
  for (u32 env : {weather::kCharaColorEnv, weather::kBgColorEnv}) {
    w[env + weather::kSubLightCol + 0] = static_cast<u8>(x);
    w[env + weather::kSubLightCol + 1] = static_cast<u8>(y);
    w[env + weather::kSubLightCol + 2] = static_cast<u8>(z);
    w[env + weather::kSubLightCol + 3] = 64;
  }
  return w;
}

std::array<int, 4> dirOf(const Set& w, u32 env) {
  // Read as signed, because a component such as -128 is stored as the byte 128.
  const s8* p = reinterpret_cast<const s8*>(w.data() + env + weather::kSubLightCol);
  return {p[0], p[1], p[2], p[3]};
}

TEST(WeatherCombine, RoomLightTurnsFromSrcTowardsDst) {
  struct Case {
    const char* name;
    // dst stands before src, as in the arguments of Combine.
    Set dst, src;
    float t;
    // At the half turn the unit vector has 0.7071 in x and y, and 0.7071 x 128 = 90.5 gives 90.
    // With a zero direction on one side the other is taken over at its own length, so 40 stays 40.
    std::array<int, 4> want;
  } cases[] = {
      // +x turned half of the 90 degrees towards +y: 45 degrees about z.
      {"half turn", roomSet(0, 100, 0), roomSet(50, 0, 0), 0.5f, {90, 90, 0, 64}},
      // A unit component of +1.0 scales to 128 and stores 127; -1.0 stores -128.
      {"t = 1 at +x", roomSet(100, 0, 0), roomSet(0, 0, -3), 1.0f, {127, 0, 0, 64}},
      {"t = 0 at -y", roomSet(100, 0, 0), roomSet(0, -3, 0), 0.0f, {0, -128, 0, 64}},
      // A room set blended with a non-room set: the other's sub light colour is the direction.
      {"room src, plain dst", roomSet(0, 0, 100, false), roomSet(100, 0, 0), 1.0f, {0, 0, 127, 64}},
      {"plain src, room dst", roomSet(0, 0, 100), roomSet(100, 0, 0, false), 0.0f, {127, 0, 0, 64}},
      // A zero-length direction (a black sub light) has no direction: the other set's stays.
      {"zero src", roomSet(0, 40, 0), roomSet(0, 0, 0, false), 0.5f, {0, 40, 0, 64}},
      {"zero dst", roomSet(0, 0, 0, false), roomSet(-20, 0, 0), 0.5f, {-20, 0, 0, 64}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Set out{};
    weather::Combine(out.data(), k.dst.data(), k.src.data(), k.t);
    // One room set among the two is enough to make the result a room.
    EXPECT_EQ(weather::kIsRoom, le::load32(out.data()) & weather::kIsRoom);
    for (u32 env : {weather::kCharaColorEnv, weather::kBgColorEnv}) {
      const auto got = dirOf(out, env);
      // One step of tolerance leaves room for rounding in the turn.
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(k.want[i], got[i], 1) << "component " << i;
    }
  }
}

TEST(WeatherCombine, NonRoomSetsMixTheSubLightAndClearAStaleRoomFlag) {
  Set a = roomSet(10, 20, 30, false), b = roomSet(30, 40, 50, false), out{};
  // The result starts as a room. Neither input is one, so the flag has to go, or the mixed colour
  // would later be read as a direction; the shadow flag stays.
  le::store32(out.data(), weather::kIsRoom | weather::kIsShadow);
  weather::Combine(out.data(), b.data(), a.data(), 0.5f);
  EXPECT_EQ(weather::kIsShadow, le::load32(out.data()));
  // Half way between 10 and 30 is 20, and so on; the fourth byte is 64 in both sets.
  EXPECT_EQ((std::array<int, 4>{20, 30, 40, 64}), dirOf(out, weather::kBgColorEnv));
}

TEST(WeatherClear, AllZeroWithTheShadowFlag) {
  Set w;
  // Starting from all ones, a byte that Clear leaves out cannot pass for zero.
  w.fill(0xff);
  weather::Clear(w.data());
  EXPECT_EQ(weather::kIsShadow, le::load32(w.data()));
  for (u32 i = 4; i < weather::kSize; ++i) EXPECT_EQ(0, w[i]);
}

}  // namespace

// The weather of map 1: the weather directories at the head of the zone file (101) and the
// zone's weather file (801) that holds the contents of its virtual directory "rain".
// Contents and values: docs/sample-installation.md ("Weather").
#include "tools/datapack/effect.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/weather.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

namespace {

using namespace datapack;

constexpr std::uint32_t kTypeAnm = 14, kTypeRingProg = 36;
constexpr std::int8_t kTypeNullProg = 87;
constexpr const char* kSparkleChild = "spkc";

// Element codes the two generators use (docs/effects.md).
namespace code {
constexpr std::uint32_t kInitPosV_W = 2, kInitBallRange = 6, kInitScale = 15, kInitRgb = 22, kInitShapeAnimate = 29,
                        kInitAlphaMode = 30, kInitCorrectKeyRgbA = 45, kInitRingElemParam = 58,
                        kInitShaftMoveSync = 83;
constexpr std::uint32_t kIdlePosV_W = 2, kIdleShapeAnimate = 13, kIdleKeyFrameCorrect = 14,
                        kIdleCorrectKeyRgbA = 27, kIdleShaftMoveSync = 51;
}  // namespace code

constexpr std::uint32_t kOnBillboard = 1u << 0;
constexpr std::uint32_t kOnAttachScreen = 1u << 26;  // the birth position is in camera space
// Blending Cs × As + Cd: the element adds its light to the picture.
constexpr std::uint32_t kAddAlpha = 0u | 2u << 2 | 0u << 4 | 1u << 6;

std::uint32_t f(float v) { return f32word(v); }

// Fog, clip range and depth of field of every set: those of the core's default weather.
WeatherColorEnv colorEnv(Rgba main, Rgba ambient, Rgba fog) {
  WeatherColorEnv e;
  e.main = main;
  e.ambient = ambient;
  e.fog = fog;
  e.fog_far = 200.0f;
  e.fog_near = 100.0f;
  e.light_power = 1.0f;
  return e;
}

Weather weather(const WeatherColorEnv& env, Rgba back, const std::array<Rgba, 8>& bands) {
  Weather w;
  w.has_world_env = true;
  w.chara = w.bg = env;
  WeatherWorldEnv& we = w.world;
  we.back = back;
  we.focus_far = 20.0f;
  we.focus_near = 10.0f;
  we.clip_range = 200.0f;
  we.focus_far_num = 4;
  we.focus_near_num = 2;
  we.sphere_div_v_num = 16;
  we.sphere_r = 1500.0f;
  we.band_col = bands;
  we.band_height = {-0.1f, 0.05f, 0.15f, 0.3f, 0.45f, 0.6f, 0.8f, 1.0f};
  return w;
}

// Midday: the core's default lights and fog under a blue dome.
Weather day() {
  return weather(colorEnv({192, 192, 192, 128}, {112, 112, 112, 128}, {16, 16, 16, 128}), {0, 0, 0, 128},
                 {{{150, 170, 190, 128},
                   {130, 160, 200, 128},
                   {110, 150, 205, 128},
                   {90, 135, 205, 128},
                   {70, 120, 200, 128},
                   {55, 105, 190, 128},
                   {40, 90, 180, 128},
                   {30, 75, 170, 128}}});
}

// Dusk: a warm low light, darker ambient, orange at the horizon to purple at the top.
Weather dusk() {
  return weather(colorEnv({230, 140, 80, 128}, {80, 60, 70, 128}, {48, 28, 32, 128}), {40, 20, 30, 128},
                 {{{230, 120, 60, 128},
                   {220, 105, 65, 128},
                   {200, 90, 80, 128},
                   {170, 75, 100, 128},
                   {135, 60, 115, 128},
                   {100, 48, 115, 128},
                   {70, 38, 105, 128},
                   {40, 30, 90, 128}}});
}

// Sunny: a plain bright set.
Weather sunny() {
  return weather(colorEnv({224, 220, 208, 128}, {128, 128, 128, 128}, {120, 140, 160, 128}), {90, 130, 190, 128},
                 {{{170, 190, 210, 128},
                   {150, 180, 215, 128},
                   {130, 170, 220, 128},
                   {110, 155, 220, 128},
                   {90, 140, 215, 128},
                   {75, 125, 205, 128},
                   {60, 110, 195, 128},
                   {50, 95, 185, 128}}});
}

// Rain: grey lights, grey background and a grey dome.
Weather grey() {
  return weather(colorEnv({128, 128, 132, 128}, {88, 88, 92, 128}, {96, 96, 100, 128}), {80, 80, 84, 128},
                 {{{120, 120, 124, 128},
                   {114, 114, 118, 128},
                   {108, 108, 112, 128},
                   {102, 102, 106, 128},
                   {96, 96, 100, 128},
                   {90, 90, 94, 128},
                   {84, 84, 88, 128},
                   {78, 78, 82, 128}}});
}

// The older record of the directory "old0": the default look again, in floats.
Weather0611 oldDay() {
  Weather0611 w;
  w.light_col = {0.75f, 0.75f, 0.75f, 0.5f};
  w.ambient_col = {0.44f, 0.44f, 0.44f, 0.5f};
  w.light_power = 1.0f;
  w.back_col = {0.0f, 0.0f, 0.0f, 0.5f};
  w.fog_col = {0.0625f, 0.0625f, 0.0625f, 0.5f};
  w.fog_far = 200.0f;
  w.fog_near = 100.0f;
  w.focus_far = 20.0f;
  w.focus_near = 10.0f;
  w.clip_range = 200.0f;
  w.focus_far_num = 4;
  w.focus_near_num = 2;
  return w;
}

void addWeather(ResourceImage& img, const char* start, const Weather& w) {
  img.chunk(kTypeWeather, resName(start), weatherBody(w), kWeatherVersion);
}

// Sparkles in the upper half of the sample camera's picture, up and left of the own character's
// head and right of the sparks "fall" (the camera at (16, -3.2, -28) looks down towards
// (16, -1.2, -24); y points down), round (13.6, -1.6, -15.4), 12 units ahead. The
// weather's generator "spkl" lives for ever: one element of life 0 showing the program's empty
// model "nulp" (system file), which carries the child generator "spkc" at its place and runs it
// every frame.
std::vector<std::uint8_t> sparkleGenerator() {
  GeneraterHeader h;
  h.init_active = true;
  TagList init;
  init.tag(fx::kInitLife, initLifeOperands(0, resName("nulp"), kTypeNullProg, 0, 0, {13.6f, -1.6f, -15.4f}))
      .tag(code::kInitShaftMoveSync, {0, resName(kSparkleChild)});
  TagList idle;
  idle.tag(code::kIdleShaftMoveSync);
  return writeGenerater(h, TagList().bytes(), init.bytes(), idle.bytes(), TagList().bytes());
}

// The sparks of "spkl": two small additive sprites "spk0" every 10 frames on a ball shell of
// radius 0.15 to 0.6 round the carrier, each living 40 frames, fading in and out by the zone's
// keyframe "fade" and running through the sprite's four frames once; about eight at a time.
// Runs for 2^30 frames (a child of a carrier of life 0 runs only while its own run lasts).
std::vector<std::uint8_t> sparkleChild() {
  GeneraterHeader h;
  h.howlong = 1 << 30;
  h.interval_time = 9;
  h.generate_num = 1;
  constexpr std::uint32_t kAlphaKey = 0;  // work slot words 0-2
  TagList init;
  init.tag(fx::kInitLife,
           initLifeOperands(kOnBillboard, resName("spk0"), static_cast<std::int8_t>(kTypeAnm), 40, 0, {}, 12))
      .tag(code::kInitBallRange, {f(0.45f), f(0.15f), 0})
      .tag(code::kInitScale, {f(0.45f), f(0.45f), f(0.45f)})
      .tag(code::kInitRgb, {rgbaWord(0x80, 0x80, 0x60, 0)})
      .tag(code::kInitAlphaMode, {kAddAlpha})
      .slotTag(code::kInitCorrectKeyRgbA, kAlphaKey, {0, resName("fade"), 0})
      .tag(code::kInitShapeAnimate, {0});
  TagList idle;
  idle.tag(code::kIdleKeyFrameCorrect).slotTag(code::kIdleCorrectKeyRgbA, kAlphaKey).tag(code::kIdleShapeAnimate);
  return writeGenerater(h, TagList().bytes(), init.bytes(), idle.bytes(), TagList().bytes());
}

// Rain on the screen: four streaks every 2 frames, born round a point 5 units ahead of the
// camera and 2.5 above its axis (camera space), falling 0.2 a frame for 24 to 31 frames. A
// streak is the program's ring "ring" (system file) squeezed to a thin upright oval.
std::vector<std::uint8_t> rainGenerator() {
  GeneraterHeader h;
  h.init_active = true;
  h.interval_time = 1;
  h.generate_num = 3;
  constexpr std::uint32_t kVelocity = 0;  // work slot words 0-2
  const std::uint32_t clear = rgbaWord(0x50, 0x58, 0x60, 0), lit = rgbaWord(0x50, 0x58, 0x60, 0x50);
  TagList init;
  init.tag(fx::kInitLife, initLifeOperands(kOnBillboard | kOnAttachScreen, resName("ring"),
                                           static_cast<std::int8_t>(kTypeRingProg), 24, 8, {0.0f, -2.5f, 5.0f}, 12))
      .tag(code::kInitBallRange, {f(2.5f), f(0.5f), 0})
      .tag(code::kInitScale, {f(0.03f), f(0.6f), f(0.03f)})
      .tag(code::kInitRgb, {rgbaWord(0x80, 0x80, 0x80, 0x80)})
      .tag(code::kInitAlphaMode, {kAddAlpha})
      .tag(code::kInitRingElemParam, ringElemParamOperands({0.0f, 0.3f, 0.7f, 1.0f}, {clear, lit, lit, clear}, 8, 2))
      .slotTag(code::kInitPosV_W, kVelocity, {f(0.0f), f(0.2f), f(0.0f)});
  TagList idle;
  idle.slotTag(code::kIdlePosV_W, kVelocity);
  return writeGenerater(h, TagList().bytes(), init.bytes(), idle.bytes(), TagList().bytes());
}

// The weather directories "fine" and "suny" of one "weat"; the zone's own also holds the
// sparkles and the virtual "rain". Opening links each directory read at the head of its
// directory's resource list, and every other resource after the last of its type there (the
// first of a type at the head): written in this order, the list reads "fine", "suny", "rain",
// and in "fine" the sets 1200 and 1205 in that order.
void weatherDir(ResourceImage& img, bool zone_wide) {
  img.dir(resName("weat"));
  if (zone_wide) {
    const std::size_t rain_bytes = sampleWeatherFile().size();
    img.virtualDir(resName("rain"), kRainSeekPos, static_cast<std::uint32_t>(rain_bytes));
  }
  img.dir(resName("suny"));
  addWeather(img, "0000", sunny());
  img.end();
  img.dir(resName("fine"));
  addWeather(img, "1200", day());
  addWeather(img, "1205", dusk());
  if (zone_wide) img.chunk(fx::kTypeGenerater, resName("spkl"), sparkleGenerator());
  img.end();
  img.end();
}

}  // namespace

std::vector<std::uint8_t> sampleWeatherFile() {
  ResourceImage img;
  img.dir(resName("rain"));
  addWeather(img, "0000", grey());
  img.chunk(fx::kTypeGenerater, resName("rain"), rainGenerator());
  img.end();
  return img.bytes();
}

// Written first in the root directory and in reverse: in the root's resource list the
// zone-wide "weat" then comes before area 1's directory (and the "weat" in it) and "old0", and
// its "1200" is the file's first weather.
void addZoneWeather(ResourceImage& img) {
  // The older record, where no weather look-up takes it for a start time.
  img.dir(resName("old0"));
  img.chunk(kTypeWeather, resName("0000"), weather0611Body(oldDay()), kWeather0611Version);
  img.end();
  // Area 1 (the map's environment 1, selected by the sound box "s001"): its own sets.
  img.dir(kSampleWeatherArea);
  weatherDir(img, false);
  img.end();
  weatherDir(img, true);
  // The sparks' generator beside the zone's other effects: the weather directory holds the
  // one generator the weather starts.
  img.chunk(fx::kTypeGenerater, resName(kSparkleChild), sparkleChild());
}

}  // namespace mkdata

// The effects of map 1's zone file (101): the sparkle texture and sprite "spk0", the keyframe
// "fade", the scenery generators "fall" (sparks thrown up from a ball and pulled down again)
// and "ring" (a growing ring), both running by themselves from the file's opening in front of
// the sample camera, and the map schedule "flsh" that the event scripts start; added to the
// end of the zone file's root directory. Contents: docs/sample-installation.md, docs/effects.md.
#include <algorithm>
#include <cmath>

#include "tools/datapack/anm.h"
#include "tools/datapack/effect.h"
#include "tools/datapack/mtx.h"
#include "tools/datapack/resource_image.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

namespace {

using namespace datapack;

constexpr std::uint32_t kTypeMtx = 8, kTypeAnm = 14, kTypeRingProg = 36;

// Element codes the two generators use (docs/effects.md).
namespace code {
constexpr std::uint32_t kInitPosV_W = 2, kInitPosRV_W = 3, kInitBallRange = 6, kInitScale = 15, kInitRgb = 22,
                        kInitShapeAnimate = 29, kInitAlphaMode = 30, kInitCorrectKeyRgbA = 45, kInitRingElemParam = 58;
constexpr std::uint32_t kIdlePosV_W = 2, kIdlePosG_W = 3, kIdleScaleV = 7, kIdleRgbV = 10, kIdleShapeAnimate = 13,
                        kIdleKeyFrameCorrect = 14, kIdleCorrectKeyRgbA = 27;
}  // namespace code

constexpr std::uint32_t kOnBillboard = 1u << 0;
// Blending Cs × As + Cd: the sprite adds its light to the picture.
constexpr std::uint32_t kAddAlpha = 0u | 2u << 2 | 0u << 4 | 1u << 6;

std::uint32_t f(float v) { return f32word(v); }

// Four 16 x 16 frames side by side: a spark whose core grows and whose cross flickers.
MtxTexture sparkTexture() {
  MtxTexture t;
  t.name = "spk0";
  t.bitmap_mode = 4;
  t.width = 64;
  t.height = 16;
  t.pixels.resize(64 * 16);
  for (int frame = 0; frame < 4; ++frame) {
    const float core = 3.0f + 1.5f * static_cast<float>(frame);
    const float arm = frame % 2 ? 0.9f : 0.5f;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const float dx = std::fabs(static_cast<float>(x) - 7.5f), dy = std::fabs(static_cast<float>(y) - 7.5f);
        float v = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / core);
        if (std::min(dx, dy) < 1.0f) v = std::max(v, arm * (1.0f - std::max(dx, dy) / 8.0f));
        const auto level = [&](float full) { return static_cast<std::uint32_t>(std::lround(full * v)); };
        t.pixels[static_cast<std::size_t>(y * 64 + frame * 16 + x)] =
            rgbaWord(static_cast<std::uint8_t>(level(128.0f)), static_cast<std::uint8_t>(level(120.0f)),
                     static_cast<std::uint8_t>(level(80.0f)), static_cast<std::uint8_t>(level(128.0f)));
      }
    }
  }
  return t;
}

// One shape per texture frame: a square of side 2 showing that frame.
AnmFile sparkSprite() {
  AnmFile a;
  a.texture = "spk0";
  for (int frame = 0; frame < 4; ++frame)
    a.shapes.push_back({{anmRectCell(-1, -1, 1, 1, frame * 16, 0, frame * 16 + 16, 16)}});
  return a;
}

// Sparks ahead of the own character and left of it (the sample camera looks along +z and
// down from behind it at (16, 0, -24); y points down): two a batch every 5 frames, each living
// 50 to 59 frames. Born on a ball shell of radius 0.3 to 0.8 round (13, -0.6, -20), thrown up
// at 0.08 a frame with some spread and pulled down by 0.004 a frame each frame (up 0.8 and
// back in 40 frames); the alpha follows "fade" over the life, the sprite runs through its four
// frames twice.
std::vector<std::uint8_t> fallGenerator() {
  GeneraterHeader h;
  h.init_active = true;
  h.interval_time = 4;
  h.generate_num = 1;
  // Work slots (words): 0-2 the velocity, 3-5 the alpha key.
  constexpr std::uint32_t kVelocity = 0, kAlphaKey = 3;
  TagList init;
  init.tag(fx::kInitLife, initLifeOperands(kOnBillboard, resName("spk0"), static_cast<std::int8_t>(kTypeAnm), 50, 10,
                                           {13.0f, -0.6f, -20.0f}, 24))
      .tag(code::kInitBallRange, {f(0.5f), f(0.3f), 0})
      .tag(code::kInitScale, {f(0.5f), f(0.5f), f(0.5f)})
      .tag(code::kInitRgb, {rgbaWord(0x80, 0x80, 0x80, 0)})
      .tag(code::kInitAlphaMode, {kAddAlpha})
      .slotTag(code::kInitPosV_W, kVelocity, {f(0.0f), f(-0.08f), f(0.0f)})
      .slotTag(code::kInitPosRV_W, kVelocity, {f(0.03f), f(0.03f), f(0.03f)})
      .slotTag(code::kInitCorrectKeyRgbA, kAlphaKey, {0, resName("fade"), 0})
      .tag(code::kInitShapeAnimate, {1});
  TagList idle;
  idle.slotTag(code::kIdlePosV_W, kVelocity)
      .slotTag(code::kIdlePosG_W, kVelocity, {f(0.0f), f(0.004f), f(0.0f)})
      .tag(code::kIdleKeyFrameCorrect)
      .slotTag(code::kIdleCorrectKeyRgbA, kAlphaKey)
      .tag(code::kIdleShapeAnimate);
  return writeGenerater(h, TagList().bytes(), init.bytes(), idle.bytes(), TagList().bytes());
}

// A ring ahead of the character and right of it at (19, -1.2, -20), facing the camera: one
// every 30 frames, living 60, growing from half size by 0.02 a frame while its alpha runs down
// to 0. The program's ring model "ring"
// lives in the system resource file.
std::vector<std::uint8_t> ringGenerator() {
  GeneraterHeader h;
  h.init_active = true;
  h.interval_time = 29;
  const std::uint32_t clear = rgbaWord(0x60, 0x80, 0x80, 0), lit = rgbaWord(0x60, 0x80, 0x80, 0x80);
  TagList init;
  init.tag(fx::kInitLife, initLifeOperands(kOnBillboard, resName("ring"), static_cast<std::int8_t>(kTypeRingProg), 60,
                                           0, {19.0f, -1.2f, -20.0f}))
      .tag(code::kInitScale, {f(0.5f), f(0.5f), f(0.5f)})
      .tag(code::kInitRgb, {rgbaWord(0x80, 0x80, 0x80, 0x80)})
      .tag(code::kInitAlphaMode, {kAddAlpha})
      // Four radii (divr_num 2), 32 segments: a bright band between two soft edges.
      .tag(code::kInitRingElemParam, ringElemParamOperands({0.6f, 0.8f, 1.0f, 1.2f}, {clear, lit, lit, clear}, 32, 2));
  TagList idle;
  // The alpha channel (16 bits, byte × 256) falls by 0x8000 over the 60 frames.
  idle.tag(code::kIdleScaleV, {f(0.02f), f(0.02f), f(0.02f)}).tag(code::kIdleRgbV, {s16Pair(0, 0), s16Pair(0, -546)});
  return writeGenerater(h, TagList().bytes(), init.bytes(), idle.bytes(), TagList().bytes());
}

// The effect chunks, for the root directory.
std::vector<std::uint8_t> zoneEffects() {
  ResourceImage img;
  img.chunk(kTypeMtx, resName("spk0"), textureChunk(sparkTexture()));
  img.chunk(kTypeAnm, resName("spk0"), anmChunk(sparkSprite()));
  // Up from 0 to 0.5 (alpha 127, full) half way, back to 0 by the end.
  img.chunk(fx::kTypeKeyFrame, resName("fade"), writeKeyFrame({{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 0.0f}}));
  img.chunk(fx::kTypeGenerater, resName("fall"), fallGenerator());
  img.chunk(fx::kTypeGenerater, resName("ring"), ringGenerator());
  // A flash of the screen: bright to neutral over 30 frames with a short camera shake.
  img.chunk(fx::kTypeScheduler, resName("flsh"),
            writeScheduler(0, 0, 0,
                           {{fx::kSchScreenFade, 0, 30, {0x80FFFFFFu, 0x80808080u}},
                            {fx::kSchCameraShake, 0, 10, {f32word(0.5f)}}}));
  return img.bytes();
}

}  // namespace

std::vector<std::uint8_t> withZoneEffects(std::vector<std::uint8_t> zone_file) {
  const std::vector<std::uint8_t> chunks = zoneEffects();
  // Before the root directory's end chunk: the file's last 16 bytes, a Terminate (the type
  // in the low 7 bits of the header's second word).
  std::size_t at = zone_file.size();
  if (at >= 16 && (zone_file[at - 12] & 0x7Fu) == datapack::ResourceImage::kTerminate) at -= 16;
  zone_file.insert(zone_file.begin() + static_cast<std::ptrdiff_t>(at), chunks.begin(), chunks.end());
  return zone_file;
}

}  // namespace mkdata

// The effects of map 1's zone file (101): the keyframe "fade", the vertex path "path", the
// scenery generator "fall" that runs by itself from the file's opening, and the map schedule
// "flsh" that the event scripts start, added to the end of the zone file's root directory.
#include "tools/datapack/effect.h"
#include "tools/datapack/resource_image.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

namespace {

// Init code that moves an element along a vertex path with a keyframe for its progress.
constexpr std::uint32_t kInitPathLineMove = 84;

// The effect chunks, for the root directory.
std::vector<std::uint8_t> zoneEffects() {
  using namespace datapack;
  ResourceImage img;
  // Up from 0 to 1 over the first half, back to 0 by the end.
  img.chunk(fx::kTypeKeyFrame, resName("fade"), writeKeyFrame({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}));
  // A slow fall past the house at the origin: four points from above its roof (y points
  // down; the roof is at -8) to the ground at 0.
  img.chunk(fx::kTypeVtx, resName("path"),
            writeVtx({{{16.0f, -12.0f, 16.0f, 1.0f}},
                      {{18.0f, -8.0f, 14.0f, 1.0f}},
                      {{15.0f, -4.0f, 17.0f, 1.0f}},
                      {{17.0f, 0.0f, 15.0f, 1.0f}}}));
  // One element every 20 frames for ever, each living 90 frames, placed in the world
  // (attach kind 0) and active from the file's opening. Its elements follow "path" with
  // "fade" as their progress; until the element kinds come they carry no model.
  GeneraterHeader fall;
  fall.init_active = true;
  fall.interval_time = 19;
  fall.generate_num = 0;
  img.chunk(fx::kTypeGenerater, resName("fall"),
            writeGenerater(fall, TagList().bytes(),
                           TagList()
                               .tag(fx::kInitLife, initLifeOperands(0, 0, 0, 90, 0, {16.0f, -12.0f, 16.0f}))
                               .tag(kInitPathLineMove, {0, resName("fade"), 0, 0, resName("path")})
                               .bytes(),
                           TagList().bytes(), TagList().bytes()));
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

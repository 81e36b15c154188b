// The footstep sets of map 1's zone file (101), "fses" for dry weather and "fser" for rain,
// added to the end of its root directory, and the system file with the fallback step "foot"
// and the footprint "fmrk". docs/actors.md "Footsteps, stance and look-at" tells how the ids
// are made; docs/sample-installation.md lists the sets.
#include "tools/datapack/effect.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/sep.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

namespace {

using namespace datapack;

// An effect whose elements live `life` frames and show the program's empty model "nulp" (of
// the system file; they draw nothing): `interval` frames apart when it runs for ever, else one
// a burst.
std::vector<std::uint8_t> stepEffect(std::int16_t life, std::int16_t interval = 0) {
  constexpr std::int8_t kNullProg = 87;
  GeneraterHeader h;
  h.interval_time = interval;
  return writeGenerater(h, TagList().bytes(),
                        TagList().tag(fx::kInitLife, initLifeOperands(0, resName("nulp"), kNullProg, life)).bytes(),
                        TagList().bytes(), TagList().bytes());
}

// One set: a sound "0" ground, foot material 1 (the sample's boots), size digit 1 to 3 for
// each ground kind 1 to 9, numbered `base` + 10 x ground + size digit; the walking ("w")
// and running ("0") step effects of each ground; the dry set also has the water ripple.
void footstepSet(ResourceImage& img, const char* name, std::int32_t base, bool ripple) {
  img.dir(resName(name));
  for (int ground = 1; ground <= 9; ++ground) {
    for (int size = 1; size <= 3; ++size) {
      const char id[5] = {'0', static_cast<char>('0' + ground), '1', static_cast<char>('0' + size), 0};
      img.chunk(kTypeSep, resName(id), sepChunk(base + 10 * ground + size));
    }
    for (char pace : {'w', '0'}) {
      const char id[5] = {pace, static_cast<char>('0' + ground), '0', '0', 0};
      img.chunk(fx::kTypeGenerater, resName(id), stepEffect(pace == 'w' ? 8 : 12));
    }
  }
  if (ripple) img.chunk(fx::kTypeGenerater, resName("i900"), stepEffect(30, 14));
  img.end();
}

}  // namespace

std::vector<std::uint8_t> withFootsteps(std::vector<std::uint8_t> zone_file) {
  ResourceImage img;
  footstepSet(img, "fses", kDryStepSounds, true);
  footstepSet(img, "fser", kWetStepSounds, false);
  // Before the root directory's end chunk, the file's last 16 bytes.
  std::size_t at = zone_file.size();
  if (at >= 16 && (zone_file[at - 12] & 0x7Fu) == ResourceImage::kTerminate) at -= 16;
  zone_file.insert(zone_file.begin() + static_cast<std::ptrdiff_t>(at), img.bytes().begin(), img.bytes().end());
  return zone_file;
}

std::vector<std::uint8_t> sampleSystemFile() {
  ResourceImage img;
  img.dir(resName("syst"));
  img.chunk(kTypeSep, resName("foot"), sepChunk(kFallbackStepSound));
  img.chunk(fx::kTypeGenerater, resName("fmrk"), stepEffect(60));
  img.end();
  return img.bytes();
}

}  // namespace mkdata

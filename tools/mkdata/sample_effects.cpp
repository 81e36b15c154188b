// The battle-number schedules of file 27: "damv" (damage), "curv" (cure) and "misv" (miss),
// each starting its own number generator on caster and target.
#include "tools/datapack/effect.h"
#include "tools/datapack/resource_image.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

Bytes sampleBattleSchedules() {
  using namespace datapack;
  ResourceImage img;
  img.dir(resName("btnv"));
  const char* const pairs[][2] = {{"damv", "damg"}, {"curv", "curg"}, {"misv", "misg"}};
  for (const auto& p : pairs) {
    // One element a run that lives 30 frames, showing the program's number model "damv" (of
    // the system file).
    constexpr std::int8_t kDamValueProg = 92;
    GeneraterHeader h;
    h.howlong = 1;
    img.chunk(fx::kTypeGenerater, resName(p[1]),
              writeGenerater(h, TagList().bytes(),
                             TagList()
                                 .tag(fx::kInitLife, initLifeOperands(0, resName("damv"), kDamValueProg, 30))
                                 .bytes(),
                             TagList().bytes(), TagList().bytes()));
    img.chunk(fx::kTypeScheduler, resName(p[0]),
              writeScheduler(0, 30, 0, {{fx::kSchGenerate, 0, 0, {resName(p[1]), 0, 0}}}));
  }
  img.end();
  return img.bytes();
}

// The action of the own spell 3 (Ember) the zone peer answers a cast with: a main schedule of
// half a second that shows nothing; the spell's recast starts when it fires.
Bytes sampleSpellAction() {
  using namespace datapack;
  ResourceImage img;
  img.dir(resName("act "));
  img.chunk(fx::kTypeScheduler, resName("main"), writeScheduler(0, 30, 0, {}));
  img.end();
  return img.bytes();
}

}  // namespace mkdata

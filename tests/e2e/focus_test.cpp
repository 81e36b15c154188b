// Depth of field in the running program: 45 fields into the zone the sample camera stands 1.6 above the
// flat ground, and the zone's default weather puts the focus between 10 and 20 units with 2
// near and 4 far layers. The ground between those distances (rows 258-292 of the picture)
// keeps its texel edges, the ground nearer and farther and the sky are softened; the
// picture is compared with a committed one.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/capture.h"

namespace {

TEST(Focus, DepthOfFieldOnceTheZoneBegins) {
  e2e::Shot shot;
  ASSERT_NO_FATAL_FAILURE(e2e::captureField("e2e_focus", e2e::kZoneField + 55, e2e::kZoneField + 45, shot));
  for (const char* bad : {"DmaTimeOut", "no native program", "DMA:"}) EXPECT_EQ(shot.log.find(bad), std::string::npos) << bad;
  e2e::expectGolden(shot, "focus.png");
}

}  // namespace

// The region-control map in the running program: a typed "/rmap" in the sample zone opens the
// map over the sample's picture with the zone peer's standings (its picture), centred on the
// sample zone's region, with the own point panel; cancel closes it and its panels again.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/capture.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"

namespace e2e_conquest {

TEST(RegionMap, TypedRmapShowsTheZonePeersStandings) {
  const int open = 420, shot = open + 90, close = shot + 20;
  const std::string typed = "typed-lines = " + e2e::zoneAt(open) + " /rmap\n";
  const std::string script = "at " + e2e::zoneAt(close) + " tap circle\n";
  const e2e::SampleRun r = e2e::runSample("e2e_conquest", script, typed, e2e::kZoneField + close + 120,
                                          std::to_string(e2e::kZoneField + shot));
  auto windows = [&] {
    std::string out;
    std::size_t from = 0;
    while (from < r.log.size()) {
      std::size_t end = r.log.find('\n', from);
      if (end == std::string::npos) end = r.log.size();
      const std::string line = r.log.substr(from, end - from);
      if (line.find("window") != std::string::npos || line.find("CONQUEST") != std::string::npos) out += line + "\n";
      from = end + 1;
    }
    return out.substr(0, 6000);
  };
  EXPECT_NE(r.log.find("window open: menu    cnqframe"), std::string::npos) << windows();
  EXPECT_NE(r.log.find("window open: menu    conq3pts"), std::string::npos) << "the standings arrived: " << windows();
  const std::size_t opened = r.log.find("window open: menu    cnqframe");
  EXPECT_NE(r.log.find("window close: menu    cnqframe", opened == std::string::npos ? 0 : opened), std::string::npos)
      << "cancel closes the map: " << windows();
  const e2e::Shot picture = e2e::readShot(r.dir / "shots", e2e::kZoneField + shot, r.log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "region_map.png");
}

}  // namespace e2e_conquest

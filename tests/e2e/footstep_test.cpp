// Footsteps of the own character on the sample map: a half push of the stick walks it over the
// bank towards the house, a full push runs it on over the plain ground, releasing the stick
// stands it.
// Each touch-down of a foot plays the step of the ground under it from the zone's dry set
// through the sound library, which notes every positioned play in the log: quieter walking
// than running, and none while the character stands.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/sample_run.h"

namespace {

// A positioned play and the own character's motion when it was noted.
struct Step {
  std::string motion;
  int number, volume;
};

std::vector<Step> stepsOf(const std::string& log) {
  std::vector<Step> out;
  std::string motion = "none";
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    std::size_t at = line.find("own motion: ");
    if (at != std::string::npos) {
      motion = line.substr(at + 12, 4);
      continue;
    }
    at = line.find("SePlayHere[");
    Step s{motion, 0, 0};
    if (at != std::string::npos && std::sscanf(line.c_str() + at, "SePlayHere[No:%d][vol:%d]", &s.number, &s.volume) == 2)
      out.push_back(s);
  }
  return out;
}

TEST(Footsteps, EachTouchDownPlaysTheGroundsStepWalkingQuieterThanRunning) {
  const e2e::SampleRun r = e2e::runSample(
      "e2e_footsteps", "at 0 plug\nat " + e2e::zoneAt(95) + " stick left 128 64\nat " + e2e::zoneAt(395) +
          " stick left 128 0\nat " + e2e::zoneAt(795) + " stick left 128 128\n",
      "", e2e::kZoneField + 945, 0);
  const std::vector<Step> steps = stepsOf(r.log);
  ASSERT_FALSE(steps.empty()) << r.log.substr(0, 3000);

  // The sample's boots are foot material 1 of size 1: "0" ground "12", numbered 1000 + 10 x
  // ground + 2 in the dry set; the walk starts on the bank (ground 9, z below 0) and the run
  // goes on over the plain ground (1).
  const std::set<int> dry = {1012, 1092};
  int walking = 0, running = 0;
  std::set<int> grounds;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.motion + " " + std::to_string(s.number));
    EXPECT_TRUE(dry.count(s.number)) << "not a step of the sample's boots on the dry set";
    grounds.insert(s.number);
    if (s.motion == "wlk0") {
      EXPECT_EQ(s.volume, 101);
      ++walking;
    } else if (s.motion == "run0") {
      EXPECT_EQ(s.volume, 127);
      ++running;
    } else {
      ADD_FAILURE() << "a step while standing";
    }
  }
  // Five seconds of walking and almost seven of running take many strides, two steps each.
  EXPECT_GE(walking, 6);
  EXPECT_GE(running, 4);
  EXPECT_EQ(grounds, dry) << "both the bank and the ground were walked on";
}

}  // namespace

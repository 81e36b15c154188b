// The own character on the sample map: the first pad's left stick walks it over the ground
// into the house's near wall, releasing the stick stops it, and the follow camera keeps it in
// view; a half push walks it, a full push runs it, and the motions follow. Read from the
// once-a-second "own:" and "view:" notes and the "own motion:" notes of each new motion.
// Each touch-down of a foot plays the step of the ground under it from the zone's dry set
// through the sound library, which notes every positioned play in the log: quieter walking
// than running, and none while the character stands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/sample_run.h"

namespace {

struct ViewLine {
  float ex, ey, ez, ax, ay, az;
};

// One "own motion: ID speed S" note: the motion the own character queued and its speed.
struct MotionLine {
  std::string id;
  float speed;
};

std::vector<MotionLine> motionLines(const std::string& log) {
  std::vector<MotionLine> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find("own motion: ");
    if (at == std::string::npos) continue;
    char id[5] = {};
    float speed = 0.0f;
    if (std::sscanf(line.c_str() + at, "own motion: %4c speed %f", id, &speed) == 2) out.push_back({id, speed});
  }
  return out;
}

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

// The own character's notes and the warnings of a log, for a failure's message.
std::string notes(const std::string& log) {
  std::string out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("step:", 0) != 0 && (line.find("own") != std::string::npos || line.find("arn") != std::string::npos ||
        line.find("rror") != std::string::npos))
      out += line + "\n";
  return out.substr(0, 4000);
}

std::vector<ViewLine> viewLines(const std::string& log) {
  std::vector<ViewLine> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    ViewLine v{};
    const std::size_t at = line.find("view: ");
    if (at == std::string::npos) continue;
    if (std::sscanf(line.c_str() + at, "view: eye %f %f %f at %f %f %f", &v.ex, &v.ey, &v.ez, &v.ax, &v.ay, &v.az) ==
        6)
      out.push_back(v);
  }
  return out;
}

// The start point (16, 0, -24) faces the house, whose near wall is the plane z = 12; the stick
// pushed up from just before the zone to 955 fields into it runs the character forward to the
// wall (reached about 650 fields in) and presses it there for a few notes (the turning view
// slides it along the wall the longer it presses), and the notes after that find it standing
// there.
TEST(ActorWalk, LeftStickWalksTheOwnCharacterToTheWallAndTheViewFollows) {
  const e2e::SampleRun r =
      e2e::runSample("e2e_actor_walk", "at 0 plug\nat " + e2e::zoneAt(-5) + " stick left 128 0\nat " + e2e::zoneAt(955) +
                         " stick left 128 128\n",
                     "", e2e::kZoneField + 1225, 0);
  const std::vector<e2e::OwnLine> own = e2e::ownLines(r.log);
  const std::vector<ViewLine> view = viewLines(r.log);
  ASSERT_GE(own.size(), 20u) << r.log.substr(0, 3000);
  ASSERT_EQ(view.size(), own.size());
  constexpr float kWall = 12.0f;
  for (const auto& w : own) fprintf(stderr, "OWN %.2f %.2f %.2f\n", w.x, w.y, w.z);

  // Standing at the start point before the stick moves, on the bank's ground.
  EXPECT_FLOAT_EQ(own[0].x, 16.0f);
  EXPECT_NEAR(own[0].y, 0.0f, 0.01f);
  EXPECT_FLOAT_EQ(own[0].z, -24.0f);
  EXPECT_EQ(own[0].touch, 1);

  // Walking: z grows line by line over the ground until the wall, never into it.
  std::size_t walking = 0, at_wall = 0;
  for (std::size_t i = 0; i < own.size(); ++i) {
    SCOPED_TRACE(i);
    const e2e::OwnLine& w = own[i];
    EXPECT_LE(w.z, kWall - 0.49f) << "walked into the wall";
    // Straight over the ground; pressed against the wall the slide and the turning view may
    // carry it a little along the wall.
    if (w.z < kWall - 1.0f) EXPECT_NEAR(w.x, 16.0f, 0.05f);
    else EXPECT_NEAR(w.x, 16.0f, 2.0f) << "slid far along the wall";
    EXPECT_NEAR(w.y, 0.0f, 0.01f) << "left the ground";
    EXPECT_EQ(w.touch, 1);
    if (i > 0 && w.z > own[i - 1].z + 1.0f) ++walking;
    if (w.z > kWall - 1.0f) ++at_wall;
    // The view follows: the eye stays behind the character, within a few units, and looks
    // its way.
    const ViewLine& v = view[i];
    const float dx = w.x - v.ex, dz = w.z - v.ez;
    EXPECT_LT(std::hypot(dx, dz), 8.0f) << "the camera lost the character";
    EXPECT_GT(v.az, v.ez) << "the view looks away from the house";
  }
  EXPECT_GE(walking, 5u) << "the character hardly moved";
  EXPECT_GE(at_wall, 3u) << "never pressed against the wall";

  // Released: the last notes stand still.
  const e2e::OwnLine& a = own[own.size() - 2];
  const e2e::OwnLine& b = own.back();
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.z, b.z);
  EXPECT_GT(b.z, kWall - 1.0f);
  for (const char* bad : {"!Error:", "collision: a block", "DmaTimeOut"})
    EXPECT_EQ(r.log.find(bad), std::string::npos) << bad;
}

// Half a push 95 fields into the zone walks the character over the bank towards the house, a
// full push 300 fields later runs it on over the plain ground, and 400 fields after that it
// stands again: the motion notes go idle, walk, run, idle, the walk slower than the run, while
// the camera stays behind the character; every step the feet play is the ground's, quieter
// walking than running. One run for both, as the checks read the same log.
TEST(ActorWalk, AHalfPushWalksAFullPushRunsReleasingIdlesAndEachTouchDownPlaysTheGroundsStep) {
  const e2e::SampleRun r = e2e::runSample(
      "e2e_skeleton_walk", "at 0 plug\nat " + e2e::zoneAt(95) + " stick left 128 64\nat " + e2e::zoneAt(395) +
          " stick left 128 0\nat " + e2e::zoneAt(795) + " stick left 128 128\n",
      "", e2e::kZoneField + 945, 0);
  const std::vector<MotionLine> motion = motionLines(r.log);
  const std::vector<e2e::OwnLine> own = e2e::ownLines(r.log);
  const std::vector<ViewLine> view = viewLines(r.log);
  ASSERT_FALSE(motion.empty()) << notes(r.log);
  // A note a second from the zone's set-up on (the own character is made from the log-in).
  ASSERT_GE(own.size(), 13u);
  ASSERT_EQ(view.size(), own.size());

  // The distinct motions in order, from the character's standard motion file.
  std::vector<std::string> order;
  for (const MotionLine& m : motion)
    if (order.empty() || order.back() != m.id) order.push_back(m.id);
  const std::vector<std::string> expected = {"idl0", "wlk0", "run0", "idl0"};
  EXPECT_EQ(order, expected);
  for (const MotionLine& m : motion) {
    SCOPED_TRACE(m.id);
    // Under the pad a walk and a run both play at their own pace.
    EXPECT_FLOAT_EQ(m.speed, 1.0f);
  }

  // Notes once a second: standing, then walking steps of a third of the running ones (run
  // speed 4 a second), walking first, then standing again.
  std::size_t first_walk = own.size(), first_run = own.size(), walks = 0, runs = 0;
  for (std::size_t i = 1; i < own.size(); ++i) {
    const float dz = own[i].z - own[i - 1].z;
    if (std::fabs(dz - 4.0f / 3.0f) < 0.05f && walks++ == 0) first_walk = i;
    if (std::fabs(dz - 4.0f) < 0.1f && runs++ == 0) first_run = i;
  }
  EXPECT_GE(walks, 3u);
  EXPECT_GE(runs, 2u);
  EXPECT_LT(first_walk, first_run);
  EXPECT_EQ(own[0].z, own[1].z);
  EXPECT_EQ(own[own.size() - 2].z, own.back().z);
  for (std::size_t i = 0; i < own.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LT(std::hypot(own[i].x - view[i].ex, own[i].z - view[i].ez), 8.0f) << "the camera lost the character";
    EXPECT_GT(view[i].az, view[i].ez) << "the view looks away from the character's way";
  }
  for (const char* bad : {"!Error:", "DmaTimeOut"}) EXPECT_EQ(r.log.find(bad), std::string::npos) << bad;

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

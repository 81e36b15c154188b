// The zone's timed weather in the running program: the log-in asks for "fine", whose sets
// "1200" (day) and "1205" (dusk) are blended by the time of day. The game clock stands a
// little after noon 45 fields into the zone and about two game minutes later, 300 fields after that, so the sky and
// the background move from the day colours towards the dusk ones; the weather's sparkle
// generator runs with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "tests/e2e/capture.h"
#include "tests/e2e/sample_run.h"

namespace {

std::array<int, 3> skyPixel(const console::host::Image& img, u32 x, u32 y) {
  const u8* p = img.pixels.data() + 4 * (static_cast<std::size_t>(y) * img.width + x);
  return {p[0], p[1], p[2]};
}

// The first "clock:" note at or after `from` in the log: hours and minutes of the game clock.
bool clockNote(const std::string& log, std::size_t from, int& h, int& m, std::string& weather) {
  const std::size_t at = log.find("clock: ", from);
  if (at == std::string::npos) return false;
  char w[8] = {};
  int s = 0;
  if (std::sscanf(log.c_str() + at, "clock: %d:%d:%d weather %7s", &h, &m, &s, w) != 4) return false;
  weather = w;
  return true;
}

TEST(Weather, TheSkyMovesFromTheDayColoursTowardsDuskAndTheSparklesShow) {
  constexpr int kNoon = e2e::kZoneField + 45, kLater = e2e::kZoneField + 345;
  const e2e::SampleRun r = e2e::runSample("e2e_weather", "at 0 plug\n", "", kLater + 10,
                                          std::to_string(kNoon) + "," + std::to_string(kLater));
  const e2e::Shot noon = e2e::readShot(r.dir / "shots", kNoon, r.log);
  const e2e::Shot later = e2e::readShot(r.dir / "shots", kLater, r.log);
  ASSERT_TRUE(noon.image.valid());
  ASSERT_TRUE(later.image.valid());

  // The zone asked for "fine", and the clock runs through 12:00-12:05 over the pictures.
  int h = 0, m = 0;
  std::string weather;
  ASSERT_TRUE(clockNote(r.log, 0, h, m, weather)) << "no clock note";
  EXPECT_EQ(weather, "fine");
  EXPECT_EQ(h, 12);
  EXPECT_LE(m, 2);
  std::size_t last = r.log.rfind("clock: ");
  ASSERT_TRUE(clockNote(r.log, last, h, m, weather));
  EXPECT_EQ(h, 12);
  EXPECT_GE(m, 3);
  EXPECT_LT(m, 5);

  // The sky above the house: redder and less blue later, and between the horizon colours of
  // the two sets ((150, 170, 190) day, (230, 120, 60) dusk) at both times.
  for (u32 x : {20u, noon.image.width - 20}) {
    const auto a = skyPixel(noon.image, x, 4), b = skyPixel(later.image, x, 4);
    EXPECT_GT(b[0], a[0] + 20) << x;
    EXPECT_LT(b[2], a[2] - 30) << x;
    EXPECT_LT(b[1], a[1]) << x;
    for (const auto& c : {a, b}) {
      EXPECT_GE(c[0], 140) << x;
      EXPECT_LE(c[0], 235) << x;
      EXPECT_GE(c[2], 55) << x;
      EXPECT_LE(c[2], 195) << x;
    }
  }

  // The weather's generators run: the sparkles and the schedules' own (three at least), and
  // nothing in the weather look-ups warned.
  // (The zone's characters run generators of their own beside them.)
  int most = 0;
  for (std::size_t at = r.log.find("effects: "); at != std::string::npos; at = r.log.find("effects: ", at + 1)) {
    int running = 0;
    if (std::sscanf(r.log.c_str() + at, "effects: %d running", &running) == 1) most = std::max(most, running);
  }
  EXPECT_GE(most, 3);
  for (const char* bad : {"Weather[", "area\x83\x8a"}) EXPECT_EQ(r.log.find(bad), std::string::npos) << bad;

  e2e::expectGolden(noon, "weather_noon.png");
  e2e::expectGolden(later, "weather_later.png");
}

}  // namespace

// Core initialisation: the configuration defaults, the order of QeInit's neighbours, the
// scratchpad halves and file names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/ee/ee.h"
#include "main/core/core.h"
#include "main/core/diag.h"
#include "main/core/kernel_config.h"
#include "main/core/load_task.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/core/core_fixture.h"

namespace {

std::vector<std::string> g_calls;
// A copy of the weather as the hook received it, so later changes to config cannot hide what was
// passed.
VmWeather g_defaultSeen;

TEST(QeInit, WritesTheDefaultWeatherAndInitialisesTheNeighboursInOrder) {
  g_calls.clear();
  QeCoreInitHooks h;
  h.weather_set_default = [](VmWeather* w) {
    g_defaultSeen = *w;
    g_calls.push_back("weather");
  };
  h.enable_gif_tag_transfer = [] { g_calls.push_back("gif"); };
  h.local_time = [](int* s, int* m) {
    *s = 7;
    *m = 3;
    g_calls.push_back("time");
    return true;
  };
  h.init_vmem = [] { g_calls.push_back("vmem"); };
  h.generater_sys_init = [] { g_calls.push_back("generater"); };
  h.scheduler_sys_init = [] { g_calls.push_back("scheduler"); };
  // The load tasks are the core's own: they start between the camera and the actors.
  h.init_camera = [] {
    // The load tasks have no hook, so their start is seen through read_count: it must still hold
    // the planted 2 here and be 0 by the time the actors start.
    g_calls.push_back(QeLoadResourceTask::read_count == 0 ? "loadtask too early" : "camera");
  };
  h.actor_sys_init = [] {
    if (QeLoadResourceTask::read_count == 0) g_calls.push_back("loadtask");
    g_calls.push_back("actor");
  };
  h.zone_sys_init = [] { g_calls.push_back("zone"); };
  QeSetCoreInitHooks(h);
  eetest::LogCapture log;
  // Config is cleared, and when and neck below are set to non-zero values, so the results checked
  // later must have been written by QeInit.
  config = QeKernelConfig{};
  QeLoadResourceTask::read_count = 2;  // left by an earlier run
  when = 5;
  neck = 3;

  coretest::runCore([] { QeInit(); }, false);

  EXPECT_EQ(g_calls, (std::vector<std::string>{"weather", "gif", "time", "vmem", "generater",
                                               "scheduler", "camera", "loadtask", "actor",
                                               "zone"}));
  EXPECT_EQ(log.lines(), "get local time success\n");
  EXPECT_EQ(when, 0);
  EXPECT_EQ(neck, 0);
  const VmColorEnv& bg = config.weather.bg_color_env;
  EXPECT_EQ(bg.main_light_col[0], 192);
  EXPECT_EQ(bg.main_light_col[3], 128);
  EXPECT_EQ(bg.sub_light_col[0], 0);
  EXPECT_EQ(bg.ambient_col[1], 112);
  EXPECT_EQ(bg.fog_col[2], 16);
  EXPECT_EQ(bg.fog_far, 200.0f);
  EXPECT_EQ(bg.fog_near, 100.0f);
  EXPECT_EQ(bg.light_power, 1.0f);
  // Comparing the raw bytes also covers the fields not listed above: characters start with exactly
  // the background's colours.
  EXPECT_EQ(0, std::memcmp(&config.weather.chara_color_env, &bg, sizeof bg));
  const VmWorldEnv& we = config.weather.world_env;
  EXPECT_EQ(we.back_col[3], 128);
  EXPECT_EQ(we.focus_far, 20.0f);
  EXPECT_EQ(we.focus_near, 10.0f);
  EXPECT_EQ(we.clip_range, 200.0f);
  EXPECT_EQ(we.focus_far_num, 4);
  EXPECT_EQ(we.focus_near_num, 2);
  // The hook saw the same weather that remains at the end, so the defaults are complete before it
  // is called and nothing later in QeInit alters them.
  EXPECT_EQ(0, std::memcmp(&g_defaultSeen, &config.weather, sizeof(VmWeather)));
  // Empty hooks are put back so that later tests do not call these lambdas.
  QeSetCoreInitHooks(QeCoreInitHooks{});
}

TEST(QeInit, AFailedClockReadOnlySkipsTheLogLine) {
  QeCoreInitHooks h;
  // Only the clock hook is set, so QeInit must also finish with the others left at their defaults.
  h.local_time = [](int*, int*) { return false; };
  QeSetCoreInitHooks(h);
  eetest::LogCapture log;
  coretest::runCore([] { QeInit(); }, false);
  EXPECT_EQ(log.lines(), "");
  QeSetCoreInitHooks(QeCoreInitHooks{});
}

// The scratchpad exists only on a console: outside one both halves would read as null.
TEST(GetSpadDB, AlternatesHalvesStartingWithTheFirst) {
  coretest::runCore([] {
    u8* first = ee::ptr<u8>(ee::kScratchpadBase, 0x2000);
    u8* second = ee::ptr<u8>(ee::kScratchpadBase + 0x2000, 0x2000);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(second, first + 0x2000);
    // The counter steps before its parity is tested: 0 becomes 1, odd, the first half; then 2,
    // even, the second.
    spad_dbid = 0;
    EXPECT_EQ(GetSpadDB(), first);
    EXPECT_EQ(GetSpadDB(), second);
    EXPECT_EQ(GetSpadDB(), first);
    spad_dbid = 127;  // the signed counter wraps to -128: even, the second half
    EXPECT_EQ(GetSpadDB(), second);
    // The step from -128 gives -127, which must count as odd although it is negative.
    EXPECT_EQ(GetSpadDB(), first);
  });
}

TEST(QeGetFileName, WritesTheDecimalText) {
  struct Case {
    int n;
    const char* text;
  };
  // The lowest int is written as a subtraction because 2147483648 does not fit an int. Its text is
  // the longest possible, 11 characters and a zero, within the 16 bytes below.
  for (Case c : {Case{0, "0"}, Case{33173, "33173"}, Case{-12, "-12"},
                 Case{-2147483647 - 1, "-2147483648"}}) {
    char text[16];
    // The result is 1 for every number, not the length of the text.
    EXPECT_EQ(QeGetFileName(c.n, text), 1);
    EXPECT_STREQ(text, c.text);
  }
}

}  // namespace

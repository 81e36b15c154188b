// The real window: the program with --window on an X server of the test's own (Xvfb), on the
// stepped clock with holds at three fields. At each hold the test reads back from the X server
// what the window shows and finds the field's frame scaled twice, nearest neighbour; the
// window opens at twice the console's usual picture and takes twice the size of the zone's;
// keypad 8 typed into the window runs the own character forward; the window's close message
// powers the console off with exit code 0. The window's frames are those of a headless run
// with the same keys in an input script. Without a display the program refuses holds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/host/host.h"
#include "tests/e2e/live_program.h"
#include "tests/e2e/peers.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"
#include "tests/e2e/x_display.h"
#include "tests/temp_dir.h"
#include "tools/mkdata/sample.h"

namespace e2e_window {

namespace fs = std::filesystem;
namespace host = console::host;
using Clock = std::chrono::steady_clock;

// The window's scale (the program's default) and the console's usual picture before the game
// shows one of its own.
constexpr u32 kScale = 2;
constexpr int kUsualWidth = 640, kUsualHeight = 448;
// A screen with room for the window and a corner outside it for the pointer, which would
// otherwise move the game's own pointer when the window opens under it.
constexpr int kScreenWidth = 1600, kScreenHeight = 1200;

// The fields held: a black field of the boot, the zone with the opening event over, and two
// seconds later, the character having run for that long.
constexpr int kBootField = 1;
const int kWalkFrom = e2e::kZoneField + 200;
const int kWalkTo = kWalkFrom + 120;

// Generous bounds for a loaded machine and the sanitizer build; a passing run is far inside.
constexpr auto kReachHold = std::chrono::seconds(600);
constexpr auto kShowFrame = std::chrono::seconds(20);

host::Image scaledUp(const host::Image& img, u32 s) {
  host::Image out;
  out.width = img.width * s;
  out.height = img.height * s;
  out.pixels.resize(std::size_t(out.width) * out.height * 4);
  for (u32 y = 0; y < out.height; ++y)
    for (u32 x = 0; x < out.width; ++x)
      for (int c = 0; c < 4; ++c)
        out.pixels[(std::size_t(y) * out.width + x) * 4 + c] = img.pixels[(std::size_t(y / s) * img.width + x / s) * 4 + c];
  return out;
}

host::Image shotOf(const fs::path& shots, int field) {
  std::string error;
  auto img = host::readPng((shots / e2e::shotFile(field)).string(), error);
  EXPECT_TRUE(img) << error;
  return img ? *img : host::Image{};
}

// The window shows `frame` scaled up: read back until it does (the X server may take the
// picture a moment after the window thread presented it) or the bound passes.
::testing::AssertionResult showsScaled(e2e::XClient& x, unsigned long window, const host::Image& frame) {
  const host::Image expected = scaledUp(frame, kScale);
  std::string last = "nothing read back";
  for (const auto until = Clock::now() + kShowFrame; Clock::now() < until;
       std::this_thread::sleep_for(std::chrono::milliseconds(20))) {
    const auto shown = x.readBack(window);
    if (!shown) {
      last = "read-back failed: " + x.takeError();
      continue;
    }
    if (shown->width != expected.width || shown->height != expected.height) {
      last = "window of " + std::to_string(shown->width) + "x" + std::to_string(shown->height);
      continue;
    }
    const host::ImageComparison cmp = host::compareImages(expected, *shown, 0, false);
    if (cmp.same) return ::testing::AssertionSuccess();
    last = cmp.message;
  }
  return ::testing::AssertionFailure() << "the window does not show the frame scaled " << kScale << " times: " << last;
}

std::string holdLine(int field) { return "window holds field " + std::to_string(field) + " "; }

TEST(Window, ShowsTheHeldFieldsScaledTakesKeysAndClosingPowersOff) {
  const fs::path dir = testtemp::path("e2e_window");
  fs::remove_all(dir);
  fs::create_directories(dir);
  e2e::XServer xvfb(kScreenWidth, kScreenHeight, (dir / "xvfb.txt").string());
  if (!xvfb.ok()) GTEST_SKIP() << "no X server could be started: " << xvfb.why();
  e2e::XClient x(xvfb.display());
  ASSERT_TRUE(x.ok()) << "cannot talk to the X server " << xvfb.display() << " (or it has no XTEST extension)";
  x.pointerTo(0, 0);

  const std::string walk = "at " + std::to_string(kWalkFrom) + " key down 0x60\nat " + std::to_string(kWalkTo) +
                           " key up 0x60\n";  // keypad 8
  // The same keys from an input script, headless, beside the window's run.
  const fs::path reference = dir / "reference";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(reference / "root", {}, &error)) << error;
  std::ofstream(reference / "input.txt") << "at " << kBootField << " plug\n" << e2e::lobbyTaps() << walk;
  auto headless = std::async(std::launch::async, [&] {
    return e2e::runOnSample(reference / "root",
                            {"--input", (reference / "input.txt").string(), "--frames", std::to_string(kWalkTo + 30),
                             "--screenshots", (reference / "shots").string(), "--shots",
                             std::to_string(kWalkFrom) + "," + std::to_string(kWalkTo)});
  });

  // The window's run, as runOnSample runs the program but with a window and the holds.
  const fs::path root = dir / "root", shots = dir / "shots";
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  ASSERT_TRUE(e2e::writeStayingScenario(dir / "zone_stay.zs"));
  e2e::Peers peers({"--accounts", (root / mkdata::kAccountsFile).string(), "--server", "platform=127.0.0.1:0", "--server",
                    "lobby=127.0.0.1:0", "--server", "zone=127.0.0.1:0", "--zone-scenario",
                    (dir / "zone_stay.zs").string(), "--lockstep-port", "0"});
  const std::string platform = peers.port("listening platform "), lobby = peers.port("listening lobby "),
                    lockstep = peers.port("lockstep ");
  ASSERT_FALSE(platform.empty() || lobby.empty() || lockstep.empty()) << "tzvm_peers did not start: " << peers.banner;
  const std::string held = std::to_string(kBootField) + "," + std::to_string(kWalkFrom) + "," + std::to_string(kWalkTo);
  // The lobby is passed from a script, as in the headless run (the window plugs the pad in).
  std::ofstream(dir / "lobby_input.txt") << e2e::lobbyTaps();
  // On the sanitizer build the program looks for no leaks here: Mesa's software GL driver and
  // libdbus, which SDL brings in for a real X11 window, keep a few allocations to the end, and
  // the driver is unloaded by then, so nothing names them for a suppression. Memory errors and
  // undefined behaviour still stop it; the window's own code is checked for leaks by its unit
  // tests, the rest of the program by every headless run.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asanOptions = std::string(asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0";
  e2e::LiveProgram program(
      {"--root", root.string(), "--settings", (root / mkdata::kSettingsFile).string(), "--clock", "stepped", "--window",
       "--server", "platform=" + platform, "--server", "lobby=" + lobby, "--lockstep", "127.0.0.1:" + lockstep, "--log",
       (dir / "log.txt").string(), "--screenshots", shots.string(), "--shots", held, "--hold", held, "--input",
       (dir / "lobby_input.txt").string()},
      {{"DISPLAY", xvfb.display()}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", "x11"},
       {"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", asanOptions}});
  ASSERT_TRUE(program.started());

  // The boot's black field: the window has opened at twice the usual picture.
  ASSERT_TRUE(program.waitFor(holdLine(kBootField), Clock::now() + kReachHold)) << program.output();
  const unsigned long window = x.findWindow("tzvm_t10k");
  ASSERT_NE(window, 0u) << "no window named tzvm_t10k on " << xvfb.display();
  int width = 0, height = 0;
  ASSERT_TRUE(x.size(window, width, height));
  EXPECT_EQ(width, kUsualWidth * int(kScale));
  EXPECT_EQ(height, kUsualHeight * int(kScale));
  const host::Image boot = shotOf(shots, kBootField);
  EXPECT_EQ(boot.width, u32(kUsualWidth));
  EXPECT_EQ(boot.height, u32(kUsualHeight));
  EXPECT_TRUE(showsScaled(x, window, boot));
  // Pause goes on without reaching the game (it turns the pad keys off, which the run does
  // not use).
  x.focus(window);
  ASSERT_TRUE(x.key("Pause", true));
  ASSERT_TRUE(x.key("Pause", false));

  // The zone: the window has taken twice the zone picture's size. Keypad 8 goes on, held.
  ASSERT_TRUE(program.waitFor(holdLine(kWalkFrom), Clock::now() + kReachHold)) << program.output();
  const host::Image from = shotOf(shots, kWalkFrom);
  ASSERT_TRUE(x.size(window, width, height));
  EXPECT_EQ(width, int(from.width * kScale));
  EXPECT_EQ(height, int(from.height * kScale));
  EXPECT_TRUE(showsScaled(x, window, from));
  ASSERT_TRUE(x.key("KP_8", true));

  // Two seconds later: the key goes up, and the window's close message powers the console off.
  ASSERT_TRUE(program.waitFor(holdLine(kWalkTo), Clock::now() + kReachHold)) << program.output();
  const host::Image to = shotOf(shots, kWalkTo);
  EXPECT_TRUE(showsScaled(x, window, to));
  ASSERT_TRUE(x.key("KP_8", false));
  x.close(window);
  EXPECT_EQ(program.wait(Clock::now() + kReachHold), 0) << program.output();
  EXPECT_NE(program.output().find("console: powered off"), std::string::npos) << program.output();
  EXPECT_EQ(x.takeError(), "");

  // The own character stood at its start point until the key and ran forward while it was
  // held: once-a-second notes of the log.
  const std::vector<e2e::OwnLine> own = e2e::ownLines(e2e::readText(dir / "log.txt"));
  ASSERT_GE(own.size(), 3u);
  EXPECT_NEAR(own.front().z, -24.0f, 0.01f);
  EXPECT_NEAR(own.back().x, 16.0f, 0.01f);
  EXPECT_GT(own.back().z, -24.0f + 2.0f) << "the character did not move";

  // The headless run with the keys in its script drew the same fields (but for the zone
  // server's port in the debug overlay).
  const e2e::Outcome o = headless.get();
  ASSERT_EQ(o.status, 0) << o.output;
  for (int field : {kWalkFrom, kWalkTo}) {
    const host::ImageComparison cmp =
        e2e::compareZoneShot(shotOf(reference / "shots", field), shotOf(shots, field));
    EXPECT_TRUE(cmp.same) << "field " << field << ": " << cmp.message;
  }
}

// Holds wait for the window: where none opens (no display named), the program refuses them
// before the game starts rather than run on without them.
TEST(Window, HoldsWithoutAWindowAreRefused) {
  e2e::LiveProgram program({"--root", testtemp::path("e2e_window_none").string(), "--clock", "stepped", "--hold", "5",
                            "--frames", "10"},
                           {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}});
  ASSERT_TRUE(program.started());
  EXPECT_EQ(program.wait(Clock::now() + std::chrono::seconds(60)), 2) << program.output();
  EXPECT_NE(program.output().find("--hold needs a window"), std::string::npos) << program.output();
}

}  // namespace e2e_window

// The window presenter. Scaling is checked as a pure function; the window itself runs on
// SDL's "dummy" video driver (no display needed) and is skipped where SDL cannot start one.
#include <gtest/gtest.h>
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "console/host/window.h"
#include "host_test_util.h"

namespace {

using namespace hosttest;
using host::Rect;

TEST(FitFrame, IntegerScaleCentredOrShrunkKeepingTheAspect) {
  struct Case {
    int fw, fh, ow, oh;
    Rect r;
  } cases[] = {
      {640, 448, 640, 448, {0, 0, 640, 448}},
      {640, 448, 1280, 896, {0, 0, 1280, 896}},
      {640, 448, 1919, 1000, {319, 52, 1280, 896}},  // 2x, centred both ways
      {640, 448, 2000, 1400, {40, 28, 1920, 1344}},  // 3x
      {640, 448, 1300, 2000, {10, 552, 1280, 896}},
      {640, 448, 320, 448, {0, 112, 320, 224}},     // smaller than the frame: shrink
      {640, 448, 640, 100, {249, 0, 142, 100}},
      {8, 4, 1, 1, {0, 0, 1, 1}},
      {0, 448, 640, 448, {}},
      {640, 448, 0, 0, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(host::fitFrame(c.fw, c.fh, c.ow, c.oh), c.r)
        << c.fw << "x" << c.fh << " in " << c.ow << "x" << c.oh;
}

host::Image upscale(const host::Image& img, u32 s) {
  host::Image out;
  out.width = img.width * s;
  out.height = img.height * s;
  out.pixels.resize(std::size_t(out.width) * out.height * 4);
  for (u32 y = 0; y < out.height; ++y)
    for (u32 x = 0; x < out.width; ++x)
      std::memcpy(&out.pixels[(std::size_t(y) * out.width + x) * 4],
                  &img.pixels[(std::size_t(y / s) * img.width + x / s) * 4], 4);
  return out;
}

host::PresenterOptions dummyWindow() {
  host::PresenterOptions o;
  o.mode = host::DisplayMode::window;
  o.videoDriver = "dummy";
  o.log = [](const std::string&) {};
  return o;
}

template <class F>
bool eventually(F done) {
  for (int i = 0; i < 500; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(WindowPresenter, ShowsFramesAtAnIntegerScaleAndSavesTheLastOne) {
  TempDir dir;
  host::PresenterOptions o = dummyWindow();
  o.scale = 2;
  o.screenshotDir = dir.path().string();
  std::string err;
  auto w = host::WindowPresenter::open(o, err);
  if (!w) GTEST_SKIP() << "SDL cannot open a window here: " << err;
  EXPECT_TRUE(w->windowed());

  host::Image img = pattern(8, 4);
  w->present(frameOf(pattern(3, 3), 1));
  w->present(frameOf(img, 2));  // only the newest frame matters
  auto shown = w->capture();
  ASSERT_TRUE(shown);
  auto cmp = host::compareImages(upscale(img, 2), *shown, 0, false);
  EXPECT_TRUE(cmp.same) << cmp.message;

  ASSERT_TRUE(w->finish(err)) << err;
  EXPECT_FALSE(w->capture(100));  // closed
  auto last = host::readPng(dir / "last.png", err);
  ASSERT_TRUE(last) << err;
  EXPECT_TRUE(host::compareImages(img, *last).same);
}

TEST(WindowPresenter, DeliversWindowInputAndClosingPressesThePowerButton) {
  RecordingSink sink;
  std::atomic<int> closes{0};
  host::PresenterOptions o = dummyWindow();
  o.mode = host::DisplayMode::automatic;  // a named driver counts as a display
  o.input = &sink;
  o.onClose = [&] { ++closes; };
  std::string err;
  auto p = host::makePresenter(o, err);
  ASSERT_TRUE(p) << err;
  if (!p->windowed()) GTEST_SKIP() << "SDL cannot open a window here";

  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_RETURN;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  auto startHeld = [&] {
    for (auto& s : sink.pads)
      if (s.port == 0 && (s.pad.buttons & host::kPadStart)) return true;
    return false;
  };
  EXPECT_TRUE(eventually([&] {
    p->poll();
    return startHeld();
  }));
  EXPECT_EQ(sink.keys, (std::vector<std::pair<u8, bool>>{{0x28, true}}));

  e = SDL_Event{};
  e.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  EXPECT_TRUE(eventually([&] { return closes.load() == 1; }));
  ASSERT_TRUE(p->finish(err)) << err;
}

// The presenter's log lines, written on the window's thread, waited for on the test's.
struct LogLines {
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::string> lines;
  host::LogFn fn() {
    return [this](const std::string& l) {
      std::lock_guard lk(m);
      lines.push_back(l);
      cv.notify_all();
    };
  }
  bool waitFor(const std::string& text) {
    std::unique_lock lk(m);
    return cv.wait_for(lk, std::chrono::seconds(5), [&] {
      for (auto& l : lines)
        if (l.find(text) != std::string::npos) return true;
      return false;
    });
  }
};

void pushKey(SDL_Scancode sc, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = sc;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// present() of a held field returns once the window has shown that frame and a key went down
// after that; a press before does not count. The pressing key reaches the sink as the held
// present() returns. Closing ends the hold in progress and lets the later ones pass.
TEST(WindowPresenter, AHeldFieldWaitsForAPressAfterItIsShownAndClosingEndsEveryHold) {
  RecordingSink sink;
  LogLines log;
  std::atomic<int> closes{0};
  host::PresenterOptions o = dummyWindow();
  o.input = &sink;
  o.log = log.fn();
  o.onClose = [&] { ++closes; };
  o.holds = {2, 3, 4};
  std::string err;
  auto w = host::WindowPresenter::open(o, err);
  if (!w) GTEST_SKIP() << "SDL cannot open a window here: " << err;

  w->present(frameOf(pattern(4, 4), 1));  // not held
  pushKey(SDL_SCANCODE_KP_4, true);        // before the held frame is shown: no effect
  auto second = std::async(std::launch::async, [&] { w->present(frameOf(pattern(5, 3), 2)); });
  ASSERT_TRUE(log.waitFor("window holds field 2 ")) << "no hold line";
  EXPECT_EQ(second.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout) << "did not hold";
  auto shown = w->capture();  // the held frame is on show
  ASSERT_TRUE(shown);
  EXPECT_TRUE(host::compareImages(upscale(pattern(5, 3), 2), *shown, 0, false).same);
  pushKey(SDL_SCANCODE_KP_4, false);  // a release goes on holding
  EXPECT_EQ(second.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  pushKey(SDL_SCANCODE_KP_8, true);
  ASSERT_EQ(second.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "the press did not end the hold";
  second.get();
  EXPECT_EQ(sink.keys, (std::vector<std::pair<u8, bool>>{{0x5C, true}, {0x5C, false}, {0x60, true}}));

  auto third = std::async(std::launch::async, [&] { w->present(frameOf(pattern(5, 3), 3)); });
  ASSERT_TRUE(log.waitFor("window holds field 3 "));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
  ASSERT_EQ(third.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "closing did not end the hold";
  third.get();
  EXPECT_EQ(closes.load(), 1);
  w->present(frameOf(pattern(5, 3), 4));  // held no more: returns at once
  ASSERT_TRUE(w->finish(err)) << err;
}

// endHolds() (the launcher's Ctrl-C) ends a hold the window has not even shown yet, and the
// later ones.
TEST(WindowPresenter, EndHoldsLetsTheHeldFieldAndTheLaterOnesGo) {
  host::PresenterOptions o = dummyWindow();
  o.holds = {1, 2};
  std::string err;
  auto w = host::WindowPresenter::open(o, err);
  if (!w) GTEST_SKIP() << "SDL cannot open a window here: " << err;
  auto first = std::async(std::launch::async, [&] { w->present(frameOf(pattern(4, 4), 1)); });
  EXPECT_EQ(first.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout) << "did not hold";
  w->endHolds();
  ASSERT_EQ(first.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  first.get();
  w->present(frameOf(pattern(4, 4), 2));
  ASSERT_TRUE(w->finish(err)) << err;
}

TEST(WindowPresenter, AutomaticFallsBackToHeadlessWhenNoWindowOpens) {
  std::vector<std::string> lines;
  host::PresenterOptions o = dummyWindow();
  o.videoDriver = "no-such-driver";
  o.log = [&](const std::string& m) { lines.push_back(m); };
  std::string err;
  EXPECT_FALSE(host::makePresenter(o, err));  // asked for a window: an error
  EXPECT_NE(err.find("SDL video"), std::string::npos) << err;

  o.mode = host::DisplayMode::automatic;
  auto p = host::makePresenter(o, err);
  ASSERT_TRUE(p) << err;
  EXPECT_FALSE(p->windowed());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("running headless"), std::string::npos) << lines[0];
}

}  // namespace

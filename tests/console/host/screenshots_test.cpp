/*
 * Checks how a screenshot selection is parsed, how the writer turns chosen fields into PNG files,
 * and how the headless presenter uses both. Each test works in a temporary directory and compares
 * its full listing or reads the images back. A small recorder collects log lines, so the tests can
 * count messages as well as look for text. Several tests depend on the order of calls: frames go
 * in first, finish writes the last one, and directories are removed and remade between frames to
 * cause failures and recovery.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "host_test_util.h"
#include "tests/scoped_env.h"

namespace {

using namespace hosttest;
namespace fs = std::filesystem;

// Field numbers come back sorted and without repeats, so 300,120,120 gives 120 and 300. Spaces
// around an item are ignored. Naming a field or an interval without "last" leaves the final frame
// out, as "every:10,5" shows.
TEST(ScreenshotSelection, ParsesItemsAndRefusesNonsense) {
  struct Good {
    const char* text;
    // 0 means that no interval was given, which is why "every:0" is refused as input.
    u64 every;
    std::vector<u64> fields;
    bool last;
  } good[] = {
      {"", 0, {}, true},
      {"last", 0, {}, true},
      {"none", 0, {}, false},
      {"every:60", 60, {}, false},
      {" every:1 , last ", 1, {}, true},
      {"300,120,120,last", 0, {120, 300}, true},
      {"every:10,5", 10, {5}, false},
  };
  for (const auto& g : good) {
    std::string err;
    auto s = host::parseScreenshotSelection(g.text, err);
    ASSERT_TRUE(s) << g.text << ": " << err;
    EXPECT_EQ(s->every, g.every) << g.text;
    EXPECT_EQ(s->fields, g.fields) << g.text;
    EXPECT_EQ(s->last, g.last) << g.text;
  }
  // Refused are numbers with trailing letters, negative numbers, an empty item between commas,
  // "none" beside another item and a second interval. A repeated field number, by contrast, is
  // accepted above.
  for (const char* bad : {"every:0", "every:", "every:x", "frst", "12x", "-5", "none,last",
                          "every:2,every:3", "1,,2"}) {
    std::string err;
    EXPECT_FALSE(host::parseScreenshotSelection(bad, err)) << bad;
    EXPECT_FALSE(err.empty()) << bad;
  }
}

TEST(ScreenshotSelection, SelectsMultiplesAndListedFields) {
  std::string err;
  auto s = host::parseScreenshotSelection("every:3,7", err);
  ASSERT_TRUE(s);
  std::vector<u64> picked;
  // Multiples of 3 and the listed 7 are joined, and each field is tested on its own, so the order
  // of the items in the text has no effect.
  for (u64 f = 1; f <= 10; ++f)
    if (s->selects(f)) picked.push_back(f);
  EXPECT_EQ(picked, (std::vector<u64>{3, 6, 7, 9}));
}

struct Logged {
  std::vector<std::string> lines;
  // The returned function holds a pointer to this object, so the recorder must outlive whatever
  // logs through it. There is no lock, so the lines have to arrive on the test's own thread.
  host::LogFn fn() {
    return [this](const std::string& m) { lines.push_back(m); };
  }
};

TEST(ScreenshotWriter, WritesSelectedFieldsAndTheLastFrame) {
  TempDir dir;
  std::string err;
  auto sel = host::parseScreenshotSelection("every:2,last", err);
  Logged log;
  auto w = host::ScreenshotWriter::open(dir.path().string(), *sel, log.fn(), err);
  ASSERT_TRUE(w) << err;
  // Each frame gets its field number as alpha, from 1 to 5. Reading field 4 back as opaque
  // therefore shows that the alpha was dropped.
  for (u64 f = 1; f <= 5; ++f) w->frame(frameOf(pattern(4, 2, u8(f)), f));
  host::Frame last = frameOf(pattern(5, 3), 5);
  ASSERT_TRUE(w->finish(&last, err)) << err;
  // The interval picks 2 and 4, and finish adds the frame it is handed. Field numbers are padded
  // to eight digits, so the names sort in field order.
  EXPECT_EQ(dir.files(),
            (std::vector<std::string>{"field-00000002.png", "field-00000004.png", "last.png"}));
  EXPECT_EQ(w->written(), 3u);
  EXPECT_TRUE(log.lines.empty());
  // Screenshots are of a display: RGB, read back opaque.
  auto shot = host::readPng(dir / "field-00000004.png", err);
  ASSERT_TRUE(shot) << err;
  EXPECT_TRUE(host::compareImages(pattern(4, 2), *shot).same);
  EXPECT_EQ(host::readPng(dir / "last.png", err)->width, 5u);

  // "last" was selected, so finishing without any frame is an error rather than silence.
  EXPECT_FALSE(w->finish(nullptr, err));
  EXPECT_NE(err.find("no frame"), std::string::npos);
}

TEST(ScreenshotWriter, DirectoryProblemsAreErrorsNotCrashes) {
  TempDir dir;
  std::ofstream(dir / "file") << "x";
  std::string err;
  // A default selection is enough here, because the directory is checked when the writer opens,
  // before any frame arrives.
  host::ScreenshotSelection sel;
  // Created when missing.
  EXPECT_TRUE(host::ScreenshotWriter::open(dir / "new/deeper", sel, nullptr, err)) << err;
  // A path through a regular file cannot become a directory (this holds even for root,
  // unlike permission bits).
  EXPECT_FALSE(host::ScreenshotWriter::open(dir / "file/sub", sel, nullptr, err));
  EXPECT_NE(err.find("file/sub"), std::string::npos) << err;
  EXPECT_FALSE(host::ScreenshotWriter::open(dir / "file", sel, nullptr, err));
  EXPECT_FALSE(host::ScreenshotWriter::open("", sel, nullptr, err));
}

TEST(ScreenshotWriter, FailuresAreCountedLoggedBrieflyAndRecoverable) {
  TempDir dir;
  std::string shots = dir / "shots";
  std::string err;
  auto sel = host::parseScreenshotSelection("every:1", err);
  Logged log;
  auto w = host::ScreenshotWriter::open(shots, *sel, log.fn(), err);
  ASSERT_TRUE(w) << err;
  fs::remove_all(shots);  // the directory goes away under the running program
  // Every field fails, and all ten are counted, but only the first three are reported in full. The
  // fourth logs the suppression notice, and the remaining six stay quiet.
  for (u64 f = 1; f <= 10; ++f) w->frame(frameOf(pattern(2, 2), f));
  EXPECT_EQ(w->failed(), 10u);
  ASSERT_EQ(log.lines.size(), 4u);  // three errors, then one "suppressed" line
  EXPECT_NE(log.lines[0].find("field-00000001.png"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[3].find("suppressed"), std::string::npos);

  fs::create_directories(shots);
  // The writer tries the path again for each frame, so it works once the directory is back. This
  // success also restarts the error reporting, which is why field 13 adds a fifth line.
  w->frame(frameOf(pattern(2, 2), 11));
  EXPECT_EQ(w->written(), 1u);
  w->frame(frameOf(pattern(2, 2), 12));
  fs::remove_all(shots);
  w->frame(frameOf(pattern(2, 2), 13));
  EXPECT_EQ(log.lines.size(), 5u);  // logging resumed after the success
}

TEST(HeadlessPresenter, IgnoresMalformedFramesAndSavesOnFinish) {
  TempDir dir;
  Logged log;
  host::PresenterOptions o;
  o.mode = host::DisplayMode::headless;
  o.screenshotDir = dir.path().string();
  o.log = log.fn();
  std::string err;
  auto p = host::makePresenter(o, err);
  ASSERT_TRUE(p) << err;
  EXPECT_FALSE(p->windowed());
  // Nothing has been presented yet, so there is no frame to save and the call must fail without
  // leaving early.png.
  EXPECT_FALSE(p->saveLastFrame(dir / "early.png", err));

  p->present(frameOf(pattern(6, 4), 1));
  host::Frame bad = frameOf(pattern(6, 4), 2);
  bad.height = 5;  // pixels no longer match the size
  p->present(bad);
  p->present(bad);
  // Two malformed frames in a row give a single line.
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("malformed"), std::string::npos);

  // The malformed frames did not replace field 1 as the last frame, so this image and last.png
  // both come from the good one.
  ASSERT_TRUE(p->saveLastFrame(dir / "now.png", err)) << err;
  ASSERT_TRUE(p->finish(err)) << err;
  ASSERT_TRUE(p->finish(err));  // idempotent
  auto last = host::readPng(dir / "last.png", err);
  ASSERT_TRUE(last) << err;
  EXPECT_TRUE(host::compareImages(pattern(6, 4), *last).same);
  EXPECT_EQ(dir.files(), (std::vector<std::string>{"last.png", "now.png"}));
}

TEST(HeadlessPresenter, ChosenAutomaticallyWithoutADisplay) {
  std::string err;
  {
    // Either variable could name a display, so both have to be unset for the automatic choice to
    // be headless.
    testenv::ScopedEnv noX("DISPLAY", nullptr), noWayland("WAYLAND_DISPLAY", nullptr);
    EXPECT_FALSE(host::displayAvailable());
    auto p = host::makePresenter(host::PresenterOptions{}, err);
    ASSERT_TRUE(p) << err;
    EXPECT_FALSE(p->windowed());
  }

  TempDir dir;
  std::ofstream(dir / "file") << "x";
  host::PresenterOptions o;
  o.mode = host::DisplayMode::headless;
  o.screenshotDir = dir / "file";
  // A regular file stands where the directory should be, and the presenter is refused when it is
  // made instead of failing at the first frame.
  EXPECT_FALSE(host::makePresenter(o, err));
  EXPECT_NE(err.find("screenshot directory"), std::string::npos) << err;
}

}  // namespace

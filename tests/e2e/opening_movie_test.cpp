// The opening movie on the platform-return boot, stepped: the title menu's second row plays
// the sample's movie from the disc (a test card with its frame number) to its end and then the
// six pages of the movie credits; a key during the movie stops it and the logo comes back
// without the credits.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/host/host.h"
#include "tests/e2e/capture.h"
#include "tests/e2e/program.h"
#include "tests/e2e/sample_run.h"
#include "tests/temp_dir.h"
#include "tools/mkdata/sample.h"

namespace {

namespace fs = std::filesystem;

// The title takes its key at 700; the cursor moves down at 730 and OK at 760 plays the movie,
// whose first picture shows about 70 fields later; the 300 pictures take two fields each.
constexpr int kMovieField = 1001, kCreditsPage3 = 2400;

std::string at(int field, const std::string& what) { return "at " + std::to_string(field) + " " + what + "\n"; }

const u8* px(const console::host::Image& im, int x, int y) {
  return &im.pixels[(static_cast<std::size_t>(y) * im.width + x) * 4];
}

struct MovieRun {
  fs::path dir, root;
  explicit MovieRun(const std::string& name) {
    dir = testtemp::path("e2e_opening_" + name);
    fs::remove_all(dir);
    root = dir / "root";
    std::string error;
    mkdata::Options o;
    o.openingMovie = true;  // as the tool writes it
    EXPECT_TRUE(mkdata::writeInstallation(root, o, &error)) << error;
  }
  // In Japanese the title's choices take circle, elsewhere cross.
  void japanese() {
    std::ofstream(root / mkdata::kSettingsFile, std::ios::app) << "language = japanese\n";
    ok = "tap circle";
  }
  e2e::Outcome go(const std::string& script, int frames, const std::string& shots) const {
    std::ofstream(dir / "input.txt") << "at 0 plug\n" << at(700, ok) << at(730, "tap down") << at(760, ok)
                                     << script;
    return e2e::runProgram({"--root", root.string(), "--settings", (root / mkdata::kSettingsFile).string(),
                            "--clock", "stepped", "--headless", "--boot", "return", "--frames",
                            std::to_string(frames), "--log", (dir / "log.txt").string(), "--input",
                            (dir / "input.txt").string(), "--screenshots", (dir / "shots").string(), "--shots",
                            shots});
  }
  std::string log() const { return e2e::readText(dir / "log.txt"); }
  std::string ok = "tap cross";
};

TEST(OpeningMovie, PlaysToItsEndThenSixCreditPages) {
  MovieRun r("whole");
  const e2e::Outcome o = r.go("", 4400, std::to_string(kMovieField) + "," + std::to_string(kCreditsPage3));
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string log = r.log();
  EXPECT_NE(log.find("endframe=300"), std::string::npos);
  EXPECT_NE(log.find("=== MOVIE PLAYEND ==="), std::string::npos);
  EXPECT_EQ(log.find("refused"), std::string::npos);
  EXPECT_EQ(log.find("err sceCdRead()"), std::string::npos) << "the sample's sums match";
  EXPECT_NE(log.find("uninit"), std::string::npos);
  const e2e::Shot movie = e2e::readShot(r.dir / "shots", kMovieField, "");
  const e2e::Shot credits = e2e::readShot(r.dir / "shots", kCreditsPage3, "");
  ASSERT_TRUE(movie.image.valid() && credits.image.valid());
  // The test card: the red stripe (the sixth of seven) and the dark band above the stripes.
  const u8* red = px(movie.image, 500, 300);
  EXPECT_GT(red[0], 120);
  EXPECT_LT(red[1], 60);
  EXPECT_LT(px(movie.image, 10, 80)[0], 60);
  e2e::expectGolden(movie, "opening_movie.png");
  e2e::expectGolden(credits, "opening_credits_page3.png");
}

TEST(OpeningMovie, AKeyStopsItWithoutTheCredits) {
  MovieRun r("stopped");
  const e2e::Outcome o = r.go(at(1000, "tap cross"), 1400, "1300");
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string log = r.log();
  EXPECT_NE(log.find("==== movie start ===="), std::string::npos);
  EXPECT_EQ(log.find("=== MOVIE PLAYEND ==="), std::string::npos) << "a reader stop ends no play";
  EXPECT_NE(log.find("uninit"), std::string::npos);
}

// Every field from the first picture on shows a picture, in its place: the letterbox's black
// lines above it, its dark band below them, the stripes. (The movie layout's frame copy and
// clear once wiped the shown buffer: a black field in four, and the picture jumping 32 and 64
// lines in the fields between.)
TEST(OpeningMovie, EveryFieldShowsAPictureInItsPlace) {
  MovieRun r("fields");
  constexpr int kFirst = 835, kLast = 900;  // the first picture shows at 835
  std::string shots;
  for (int f = kFirst; f <= kLast; ++f) shots += (shots.empty() ? "" : ",") + std::to_string(f);
  const e2e::Outcome o = r.go("", kLast + 10, shots);
  ASSERT_EQ(o.status, 0) << o.output;
  for (int f = kFirst; f <= kLast; ++f) {
    SCOPED_TRACE("field " + std::to_string(f));
    const e2e::Shot s = e2e::readShot(r.dir / "shots", f, "");
    ASSERT_TRUE(s.image.valid());
    const u8* above = px(s.image, 10, 40);
    const u8* band = px(s.image, 10, 80);
    const u8* grey = px(s.image, 40, 250);  // the first stripe (the bar crosses it now and then)
    EXPECT_LT(above[0] + above[1] + above[2], 15);
    EXPECT_GT(band[0], 20);
    EXPECT_LT(band[0], 50);
    EXPECT_GT(grey[0], 150);
    EXPECT_GT(grey[2], 150);
  }
}

// The subtitles, in Japanese only: the first (pictures 86 to 159) white in the lower
// letterbox, centred on x 320, on every field it covers; none in English.
TEST(OpeningMovie, TheFirstSubtitleShowsInJapaneseOnly) {
  for (bool jp : {true, false}) {
    SCOPED_TRACE(jp ? "japanese" : "english");
    MovieRun r(jp ? "subtitle_jp" : "subtitle_en");
    if (jp) r.japanese();
    constexpr int kFirst = 1040, kLast = 1043;  // pictures 103 and 104
    const e2e::Outcome o = r.go("", kLast + 10, "1040,1041,1042,1043");
    ASSERT_EQ(o.status, 0) << o.output;
    for (int f = kFirst; f <= kLast; ++f) {
      SCOPED_TRACE("field " + std::to_string(f));
      const e2e::Shot s = e2e::readShot(r.dir / "shots", f, "");
      ASSERT_TRUE(s.image.valid());
      int lit = 0, left = 640, right = 0;
      for (int y = 396; y < 420; ++y)
        for (int x = 0; x < 640; ++x)
          if (px(s.image, x, y)[0] > 150) {
            ++lit;
            left = std::min(left, x);
            right = std::max(right, x);
          }
      if (jp) {
        EXPECT_GT(lit, 100);
        EXPECT_NEAR((left + right) / 2, 320, 16);
      } else {
        EXPECT_EQ(lit, 0);
      }
    }
  }
}

}  // namespace

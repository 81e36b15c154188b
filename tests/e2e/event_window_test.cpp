// The event text window in the running sample zone: once the opening event is over, the zone
// server asks the guide for its three pages (event 1, parameter 2). The guide's text opens the
// event window ("menu    rem4line") on its first page, which waits; each OK (cross: the
// sample's language is not Japanese) turns to the next page, OK on the last closes the window,
// and the guide's script, which waited for the text, then ends the event. A picture shows the
// first page in the log window with its more-follows mark.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/capture.h"
#include "tests/e2e/peers.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"
#include "tests/temp_dir.h"
#include "tools/mkdata/sample.h"

namespace e2e_event_window {

namespace fs = std::filesystem;

constexpr char kOpen[] = "window open: menu    rem4line";
constexpr char kClose[] = "window close: menu    rem4line";
constexpr char kText[] = "message [150]: Sample Guide : Three things to know.";
// The pages as the event window writes them to the message store (kind 152; the first begins
// with the text's colour control).
const std::string kPages[] = {"message [152]: \x1E\x01Sample Guide : Three things to know.\n",
                              "message [152]: The bank is slippery after rain.\n",
                              "message [152]: The boat leaves at the bell.\n"};
// The zone server asks for the pages 7 s after the log-in, well after the opening event.
constexpr char kAsk[] = "at 7000 event UniqueNo=0x01000010 ActIndex=0x10 EventNum=1 EventPara=2\n";

std::size_t after(const std::string& text, const std::string& what, std::size_t from) {
  return from == std::string::npos ? std::string::npos : text.find(what, from);
}

int count(const std::string& log, const std::string& text) {
  int n = 0;
  for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}

// The log's window, message and event notes (what a failure shows).
std::string notes(const std::string& log) {
  std::string out;
  for (std::size_t at = 0; at < log.size();) {
    std::size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(at, end - at);
    for (const char* head : {"window ", "message [15", "event end", "step: zone", "field "})
      if (line.rfind(head, 0) == 0) out += line + "\n";
    at = end + 1;
  }
  return out;
}

struct GuideRun {
  std::string log;
  std::string transcript;
  fs::path shots;
};

// The sample with the guide asked for its pages, OK pressed at the given fields after the zone
// began, a screenshot at `shot` (0: none).
GuideRun runWithOks(const char* name, const std::vector<int>& oks, int frames, int shot) {
  const fs::path dir = testtemp::path(name);
  fs::remove_all(dir);
  const fs::path root = dir / "root";
  GuideRun r;
  r.shots = dir / "shots";
  std::string error;
  EXPECT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  std::string input = e2e::lobbyScript();
  for (int ok : oks) input += "at " + e2e::zoneAt(ok) + " tap cross\n";
  std::ofstream(dir / "input.txt") << input;
  std::vector<std::string> args = {"--log", (dir / "log.txt").string(), "--frames", e2e::zoneAt(frames), "--input",
                                   (dir / "input.txt").string()};
  if (shot) args.insert(args.end(), {"--screenshots", r.shots.string(), "--shots", e2e::zoneAt(shot)});
  const e2e::Outcome o = e2e::runOnSample(root, args, dir / "transcript.txt", e2e::ZoneScript::stay, kAsk);
  EXPECT_EQ(o.status, 0) << o.output;
  r.log = e2e::readText(dir / "log.txt");
  r.transcript = e2e::readText(dir / "transcript.txt");
  return r;
}

// The field of the frame in which the log note at `at` was written: the last step note before it.
int fieldAt(const std::string& log, std::size_t at) {
  const std::size_t f = log.rfind("(field ", at);
  return f == std::string::npos ? -1 : std::stoi(log.substr(f + 7));
}

TEST(EventWindow, OkTurnsTheGuidesPagesAndTheWindowClosesAfterTheLast) {
  // The text arrives about 435 fields into the zone; three OKs 40 fields apart after it.
  const std::vector<int> oks = {476, 516, 556};
  const int shot = 466;
  const GuideRun r = runWithOks("e2e_event_window", oks, 605, shot);
  const std::size_t text = r.log.find(kText);
  ASSERT_NE(text, std::string::npos) << notes(r.log);
  EXPECT_LT(fieldAt(r.log, text), std::stoi(e2e::zoneAt(shot))) << "the pages come before the first OK";
  const std::size_t open = after(r.log, kOpen, text);
  ASSERT_NE(open, std::string::npos) << notes(r.log);

  // Each page once, in order: the first with the text, each next one in the frame of an OK.
  std::size_t at = text;
  for (std::size_t i = 0; i < std::size(kPages); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(count(r.log, kPages[i]), 1) << notes(r.log);
    at = after(r.log, kPages[i], at);
    ASSERT_NE(at, std::string::npos) << notes(r.log);
    if (i > 0) {
      EXPECT_EQ(fieldAt(r.log, at), std::stoi(e2e::zoneAt(oks[i - 1]))) << "turned by OK";
    }
  }
  // The last OK closes the window; the guide's script, waiting for it, ends the event.
  const std::size_t close = after(r.log, kClose, at);
  ASSERT_NE(close, std::string::npos) << notes(r.log);
  EXPECT_EQ(fieldAt(r.log, close), std::stoi(e2e::zoneAt(oks[2])));
  EXPECT_EQ(count(r.log, kOpen), 2) << "the opening's greeting and the guide's pages";
  const std::size_t end = after(r.log, "event 1 para 2 result", close);
  EXPECT_NE(end, std::string::npos) << notes(r.log);
  EXPECT_EQ(count(r.transcript, "<- EVENTEND event=1 para=2"), 1) << r.transcript;

  // The first page in the log window, marked as waiting.
  const e2e::Shot picture = e2e::readShot(r.shots, std::stoi(e2e::zoneAt(shot)), r.log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "event_window_page.png");
}

// Without OK the first page stays: the window stays open and the event waits.
TEST(EventWindow, WithoutOkTheFirstPageStaysAndTheEventWaits) {
  const GuideRun r = runWithOks("e2e_event_window_wait", {}, 605, 0);
  const std::size_t text = r.log.find(kText);
  ASSERT_NE(text, std::string::npos) << notes(r.log);
  EXPECT_NE(after(r.log, kOpen, text), std::string::npos);
  EXPECT_EQ(count(r.log, kPages[0]), 1);
  EXPECT_EQ(count(r.log, kPages[1]), 0);
  EXPECT_EQ(after(r.log, kClose, text), std::string::npos);
  EXPECT_EQ(r.log.find("event 1 para 2 result"), std::string::npos);
}

}  // namespace e2e_event_window

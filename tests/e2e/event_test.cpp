// The sample's opening event in the running program: at the log-in the zone session starts
// event 1. The guide's script turns to the player, speaks message 0 through the message decoder
// into the message store ("Sample Guide : Welcome, Sample01!", kind 150), lets the map's burst
// (a flash of the screen with a short shake) play on the player, walks three units and ends the
// event; the end record carries the guide's new x in thousandths. Damaged or missing event and
// message files are named in the log once and read no further than they reach; the game goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/peers.h"
#include "tests/e2e/capture.h"
#include "tests/e2e/sample_run.h"
#include "tools/datapack/message_table.h"

namespace e2e_event {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kGreeting = "message [150]: Sample Guide : Welcome, Sample01!";
// The log-in's event belongs to the own character (the sample scenario's unique number 1 at
// actor index 1024).
constexpr const char* kEndRecord = "event end: unique 0x00000001 index 1024 event 1 para 0 result ";
// A field inside the burst (the flash fades over 30 fields from about 81 fields into the zone).
constexpr int kBurstField = e2e::kZoneField + 95;

int count(const std::string& log, const std::string& text) {
  int n = 0;
  for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}

TEST(OpeningEvent, TheGuideGreetsThePlayerPlaysTheBurstWalksAndEndsWithItsX) {
  const e2e::SampleRun r = e2e::runSample("e2e_event", "", "", e2e::kZoneField + 395, kBurstField);
  const std::size_t greet = r.log.find(kGreeting);
  ASSERT_NE(greet, std::string::npos) << r.log.substr(0, 4000);
  EXPECT_EQ(count(r.log, kGreeting), 1);
  // The end comes after the greeting, once, with the guide's x after its walk (16 + 3 units),
  // and reaches the zone server as one event end command.
  const std::size_t end = r.log.find(std::string(kEndRecord) + "19000\n");
  ASSERT_NE(end, std::string::npos) << r.log.substr(greet);
  EXPECT_LT(greet, end);
  EXPECT_EQ(count(r.log, kEndRecord), 1);
  const std::string transcript = e2e::readText(r.dir / "transcript.txt");
  EXPECT_EQ(count(transcript, "<- EVENTEND event=1 para=0 mode=0"), 1) << transcript;
  // The scripts and the decoder warned of nothing.
  for (const char* bad : {"ERROR!", "gosub"}) EXPECT_EQ(r.log.find(bad), std::string::npos) << bad;
  // The player's character is not moved by the event.
  const std::vector<e2e::OwnLine> own = e2e::ownLines(r.log);
  ASSERT_FALSE(own.empty());
  for (const e2e::OwnLine& o : own) {
    EXPECT_FLOAT_EQ(o.x, own.front().x);
    EXPECT_FLOAT_EQ(o.z, own.front().z);
  }

  const e2e::Shot burst = e2e::readShot(r.dir / "shots", kBurstField, r.log);
  ASSERT_TRUE(burst.image.valid());
  e2e::expectGolden(burst, "event_burst.png");
}

// Writes the sample installation with every copy of the file whose bytes are `original`
// replaced by `bytes` (removed when `remove`), runs 495 fields into the zone with the input
// `script` after the lobby's answers and returns the log.
std::string runWithFile(const std::string& name, const Bytes& original, const Bytes& bytes, bool remove,
                        const std::string& script) {
  const fs::path dir = testtemp::path("e2e_event_" + name);
  fs::remove_all(dir);
  const fs::path root = dir / "root";
  std::string error;
  EXPECT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  EXPECT_GT(e2e::replaceSampleFile(root, original, remove ? nullptr : &bytes), 0);
  std::ofstream(dir / "input.txt") << e2e::lobbyScript() << script;
  const e2e::Outcome o = e2e::runOnSample(
      root, {"--log", (dir / "log.txt").string(), "--frames", e2e::zoneAt(495), "--input", (dir / "input.txt").string()});
  EXPECT_EQ(o.status, 0) << o.output;
  std::ifstream f(dir / "log.txt");
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(OpeningEvent, BadEventAndMessageFilesAreNamedAndReadNoFurtherAndTheGameGoesOn) {
  const Bytes data = mkdata::sampleEventFile();
  Bytes truncated = data;
  ASSERT_GT(truncated.size(), 40u);
  truncated.resize(40);  // the size table promises more than the file holds
  // A message table whose one offset points past its end.
  Bytes pastEnd = datapack::writeMessageTable({"Welcome, \x08!"}, false);
  ASSERT_GE(pastEnd.size(), 8u);
  pastEnd[4] = 0xF0;
  const Bytes messages = mkdata::sampleEventMessages(true);
  const struct {
    const char* name;
    const Bytes& original;
    Bytes bytes;
    bool remove;
    const char* note;  // the log's note of the fault, given once; null for none
    const char* end;   // the end record's result, or null when the event never starts
    bool leaves;       // the file error's disposition (2003) leaves the game for the platform
  } cases[] = {
      // No script can end it: the event ends at once as cancelled.
      {"truncated", data, truncated, false, "event 1: ERROR!:Event file [5821] (40 bytes) is not an event data file",
       "1073741824", false},
      // The file manager raises its error: the game shows it and leaves for the platform.
      {"missing", data, {}, true, "event 1: ERROR!:Read Error EventData", nullptr, true},
      // Message 0 shows nothing; the script goes on to its end.
      {"message_past_end", messages, pastEnd, false, nullptr, "19000", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The file error's dialog (up about 65 fields into the zone) is confirmed as a user would.
    const std::string log =
        runWithFile(c.name, c.original, c.bytes, c.remove, c.leaves ? "at " + e2e::zoneAt(120) + " tap cross\n" : "");
    if (c.note) {
      EXPECT_EQ(count(log, c.note), 1) << log.substr(0, 4000);
    } else {
      EXPECT_EQ(log.find("event 1: "), std::string::npos);
    }
    // No text of the damaged files reaches the message store.
    EXPECT_EQ(log.find("message [150]"), std::string::npos);
    if (c.end)
      EXPECT_EQ(count(log, std::string(kEndRecord) + c.end + "\n"), 1) << log.substr(0, 4000);
    else
      EXPECT_EQ(log.find(kEndRecord), std::string::npos);
    if (c.leaves) {
      EXPECT_EQ(count(log, "step: error dialog"), 1) << log.substr(0, 4000);
      EXPECT_EQ(count(log, "step: platform exit"), 1);
    } else {
      // The game goes on: the own character's notes continue to the end of the run.
      EXPECT_GE(count(log, "own: "), 7);
    }
  }
}

}  // namespace e2e_event

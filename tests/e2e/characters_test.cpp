// The characters the zone server reports in the running program: the sample scenario's guide,
// door, boat, monster and walking players get their actors (the debug overlay's actor count,
// which the program also notes as "characters: N actors, ..."); a position sent for a
// character the client has no report of makes it ask for the whole (CHARREQ), and the peer's
// answer adds it; the scripted removal takes one away again. Faulty character records are
// dropped and counted, and the program runs on.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "tests/e2e/capture.h"
#include "tests/e2e/peers.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"

namespace e2e_characters {

namespace fs = std::filesystem;

struct Count {
  int actors = -1, reported = -1;
  unsigned dropped = 0;
};

// The last "characters:" note the log has before the frame of `field` begins.
Count countAt(const std::string& log, int field) {
  Count c;
  std::istringstream in(log);
  const std::string frame = "step: 1 caller (field " + std::to_string(field) + ",";
  for (std::string line; std::getline(in, line);) {
    if (line.find(frame) != std::string::npos) break;
    const std::size_t at = line.find("characters: ");
    if (at == std::string::npos) continue;
    Count n;
    if (std::sscanf(line.c_str() + at, "characters: %d actors, %d reported, %u dropped", &n.actors, &n.reported,
                    &n.dropped) == 3)
      c = n;
  }
  return c;
}

std::size_t after(const std::string& text, const std::string& what, std::size_t from) {
  return from == std::string::npos ? std::string::npos : text.find(what, from);
}

struct Visit {
  fs::path dir;
  std::string log, transcript;
  e2e::Outcome outcome;
};

// The staying sample run for `fields` fields into the zone, with the scenario lines `extra`
// and screenshots of `shots` (fields into the zone).
Visit run(const char* name, int fields, const std::vector<int>& shots, const std::string& extra = {}) {
  Visit r;
  r.dir = testtemp::path(name);
  fs::remove_all(r.dir);
  const fs::path root = r.dir / "root";
  std::string error;
  EXPECT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  std::vector<std::string> args = {"--log", (r.dir / "log.txt").string(), "--frames", e2e::zoneAt(fields)};
  if (!shots.empty()) {
    std::string list;
    for (int f : shots) list += (list.empty() ? "" : ",") + e2e::zoneAt(f);
    args.insert(args.end(), {"--screenshots", (r.dir / "shots").string(), "--shots", list});
  }
  r.outcome = e2e::runOnSample(root, args, r.dir / "transcript.txt", e2e::ZoneScript::stay, extra);
  r.log = e2e::readText(r.dir / "log.txt");
  r.transcript = e2e::readText(r.dir / "transcript.txt");
  return r;
}

// Every reported character has its actor: own, the guide, the door, the boat, the crab and the
// three players make 8; after the second player's removal 7. The figures are those of the
// overlay's "act:50>N" in the golden pictures of the same fields.
TEST(Characters, TheReportedOnesGetActorsAndTheRemovedOneLosesIt) {
  const Visit r = run("e2e_characters", e2e::kCharacterRemovedAfter + 10,
                    {e2e::kAllCharactersAfter, e2e::kCharacterRemovedAfter});
  ASSERT_EQ(r.outcome.status, 0) << r.outcome.output;

  // The first reports are in before the opening event starts: the event has its guide.
  const std::size_t first = r.log.find("characters: ");
  const std::size_t greeting = r.log.find("message [150]: Sample Guide : Welcome, Sample01!");
  ASSERT_NE(first, std::string::npos) << r.log.substr(0, 4000);
  EXPECT_NE(greeting, std::string::npos);
  EXPECT_LT(first, greeting);

  struct Case {
    int after;
    int actors;
    const char* golden;
  };
  for (const Case& c : {Case{e2e::kAllCharactersAfter, 8, "characters_all.png"},
                        Case{e2e::kCharacterRemovedAfter, 7, "characters_removed.png"}}) {
    SCOPED_TRACE(c.golden);
    const Count n = countAt(r.log, e2e::kZoneField + c.after);
    EXPECT_EQ(n.actors, c.actors);
    EXPECT_EQ(n.reported, c.actors) << "every reported character, the own one too, has one actor";
    EXPECT_EQ(n.dropped, 0u);
    e2e::Shot shot = e2e::readShot(r.dir / "shots", e2e::kZoneField + c.after, r.log);
    ASSERT_TRUE(shot.image.valid());
    e2e::expectGolden(shot, c.golden);
  }

  // The third player came as a position alone: the client asked for it and got the whole.
  const std::size_t partial = r.transcript.find("on GAMEOK -> CHAR_PC (84 bytes) act=1027");
  const std::size_t ask = after(r.transcript, "<- CHARREQ act=1027", partial);
  EXPECT_NE(ask, std::string::npos) << r.transcript;
  EXPECT_NE(after(r.transcript, "-> CHAR_PC (84 bytes) act=1027", ask), std::string::npos) << r.transcript;
  EXPECT_NE(r.transcript.find("at 2400 -> remove act=1026"), std::string::npos) << r.transcript;
}

// Records the character handlers cannot take: a player at index 1792 (the peer's oversize
// fault) and a door record shorter than its layout (56 of 64 bytes; the connection passes it, a
// server character's record being 56 bytes and more). Each is dropped and counted. A player at
// a position that is not a number and a server character of an unknown sub-kind are taken
// without harm. A player record shorter than any (56 of 76 bytes) the connection itself refuses
// with the rest of its datagram. The run goes on to its end.
std::string hex(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  char two[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(two, sizeof two, "%02x", b);
    out += two;
  }
  return out;
}

// A character record's bytes after its sub-packet header: the position header (unique number,
// index, update flags, x) and `size` bytes in all.
std::vector<std::uint8_t> body(std::size_t size, std::uint32_t unique, std::uint16_t index, std::uint8_t flags,
                               std::uint32_t xBits, std::uint16_t subKind = 0) {
  std::vector<std::uint8_t> b(size - 4, 0);
  for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(unique >> (8 * i));
  b[4] = static_cast<std::uint8_t>(index);
  b[5] = static_cast<std::uint8_t>(index >> 8);
  b[6] = flags;
  for (int i = 0; i < 4; ++i) b[8 + i] = static_cast<std::uint8_t>(xBits >> (8 * i));
  b[16] = 0xC0;  // z = -2.0 (0xC0000000)
  b[19] = 0xC0;
  b[20] = 40;  // Speed, SpeedBase, HpMax
  b[21] = 40;
  b[22] = 100;
  if (b.size() > 44) b[44] = static_cast<std::uint8_t>(subKind);
  return b;
}

TEST(Characters, FaultyRecordsAreDroppedAndCountedAndTheRunGoesOn) {
  constexpr std::uint32_t kNaN = 0x7FC00000u, kTwelve = 0x41400000u;
  const std::string extra =
      "at 1200 fault oversize actindex\n"
      "at 1200 raw 14 " + hex(body(56, 0x01000030, 0x30, 0x07, kTwelve, 2)) + "\n" +  // a door of 56, not 64
      "at 1200 raw 13 " + hex(body(80, 0x2002, 0x411, 0x1F, kNaN)) + "\n" +           // x not a number
      "at 1200 char-npc ActIndex=0x31 UniqueNo=0x01000031 SubKind=6 x=18 y=0 z=-12\n" +
      "at 2600 raw 13 " + hex(body(56, 0x2001, 0x410, 0x1F, kTwelve)) + "\n";        // 56 of 76 bytes
  const Visit r = run("e2e_characters_faults", e2e::kCharacterRemovedAfter + 10, {}, extra);
  ASSERT_EQ(r.outcome.status, 0) << r.outcome.output;
  EXPECT_NE(r.transcript.find("fault: oversize: a character at 1792"), std::string::npos) << r.transcript;
  const Count end = countAt(r.log, e2e::kZoneField + e2e::kCharacterRemovedAfter);
  EXPECT_EQ(end.dropped, 2u) << r.log.substr(r.log.find("characters: "));
  EXPECT_NE(r.log.find("gczone: sub-packet ID=13 Size=56 shorter than its record (76)"), std::string::npos);
  // The ones taken are reported and shown like the rest: the sample's seven after the removal,
  // the player at no number and the character of sub-kind 6.
  EXPECT_EQ(end.reported, 9);
  EXPECT_EQ(end.actors, end.reported);
  EXPECT_NE(r.log.find("step: 14 AtelIdle (field " + e2e::zoneAt(e2e::kCharacterRemovedAfter)), std::string::npos);
}

}  // namespace e2e_characters

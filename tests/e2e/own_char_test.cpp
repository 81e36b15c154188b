// The own character against the zone peer in the running program: its position reports follow
// a walk and a server warp, the status request at zone start is answered with both halves of
// the status, a knock-out the server ends itself while its offer to raise the character is
// still pending makes the client decline the offer once, and a fishing status runs the fishing
// exchange through the bite check, the stop and the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/peers.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"
#include "tests/temp_dir.h"
#include "tools/mkdata/sample.h"

namespace e2e_own {

namespace fs = std::filesystem;

// One transcript line of the zone session, with its place among the lines.
struct Pos {
  std::size_t line;
  float x, y, z;
  unsigned dir;
};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::vector<Pos> positions(const std::vector<std::string>& t) {
  std::vector<Pos> out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const std::size_t at = t[i].find("<- POS ");
    if (at == std::string::npos) continue;
    Pos p{i, 0, 0, 0, 0};
    if (std::sscanf(t[i].c_str() + at, "<- POS x=%f y=%f z=%f dir=%u", &p.x, &p.y, &p.z, &p.dir) == 4) out.push_back(p);
  }
  return out;
}

std::size_t find(const std::vector<std::string>& t, const std::string& what, std::size_t from = 0) {
  for (std::size_t i = from; i < t.size(); ++i)
    if (t[i].find(what) != std::string::npos) return i;
  return t.size();
}

int count(const std::vector<std::string>& t, const std::string& what) {
  int n = 0;
  for (const std::string& l : t) n += l.find(what) != std::string::npos;
  return n;
}

// A staying sample run of `fields` fields into the zone with the input script `input` (none
// when empty) and the scenario lines `script`: the transcript's lines and the program's log.
struct Visit {
  std::vector<std::string> t;
  std::string text, log;
};

Visit run(const char* name, int fields, const std::string& input, const std::string& script) {
  Visit v;
  const fs::path dir = testtemp::path(name);
  fs::remove_all(dir);
  const fs::path root = dir / "root";
  std::string error;
  EXPECT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  std::vector<std::string> args = {"--log", (dir / "log.txt").string(), "--frames", e2e::zoneAt(fields)};
  if (!input.empty()) {
    std::ofstream(dir / "input.txt") << e2e::lobbyScript() << input;
    args.insert(args.end(), {"--input", (dir / "input.txt").string()});
  }
  const e2e::Outcome o = e2e::runOnSample(root, args, dir / "transcript.txt", e2e::ZoneScript::stay, script);
  EXPECT_EQ(o.status, 0) << o.output;
  v.text = e2e::readText(dir / "transcript.txt");
  v.t = lines(v.text);
  v.log = e2e::readText(dir / "log.txt");
  return v;
}

// The staying sample run: the stick pushed forward for 90 fields once the opening event is
// over (the character walks from its start point towards the house, +z), then the server warps
// it along the bank, knocks it out with the guide's raise offer and raises it itself.
TEST(OwnCharacter, ReportsItsWalkAndWarpGetsItsStatusAndDeclinesALeftOverRaiseOffer) {
  const Visit v = run("e2e_own_char", 560,
                      "at 0 plug\nat " + e2e::zoneAt(200) + " stick left 128 0\nat " + e2e::zoneAt(290) +
                          " stick left 128 128\n",
                      "at 7000 wpos UniqueNo=1 ActIndex=1024 Mode=0 x=18 y=0 z=-21 dir=192\n"
                      "at 7800 serverstatus server_status=2\n"
                      "at 7800 res UniqueNo=0x01000010 ActIndex=0x10 type=1\n"
                      "at 8600 serverstatus server_status=0\n");
  const std::vector<std::string>& t = v.t;
  const std::string& text = v.text;

  // One status request at zone start, answered by the status's two halves.
  const std::size_t request = find(t, "zone#1 <- CLISTATUS");
  ASSERT_LT(request, t.size()) << text;
  EXPECT_EQ(count(t, "<- CLISTATUS"), 1) << text;
  EXPECT_LT(find(t, "-> CLISTATUS", request), find(t, "-> CLISTATUS2", request));
  EXPECT_LT(find(t, "-> CLISTATUS2", request), t.size()) << text;

  // The walk: reports from the start point on, each as far as the last or further towards the
  // house, along the start point's line, until the character has walked a few units.
  const std::size_t warp = find(t, "-> WPOS");
  ASSERT_LT(warp, t.size()) << text;
  const std::vector<Pos> pos = positions(t);
  std::vector<Pos> before, after;
  for (const Pos& p : pos) (p.line < warp ? before : after).push_back(p);
  ASSERT_GE(before.size(), 4u) << text;
  EXPECT_NEAR(before.front().x, 16.0f, 0.01f);
  EXPECT_NEAR(before.front().z, -24.0f, 0.01f);
  for (std::size_t i = 1; i < before.size(); ++i) {
    EXPECT_GE(before[i].z, before[i - 1].z - 0.01f) << "report " << i;
    EXPECT_NEAR(before[i].x, 16.0f, 0.5f) << "report " << i;
  }
  EXPECT_GT(before.back().z, -24.0f + 2.0f) << "walked";
  int moving = 0;
  for (std::size_t i = 1; i < before.size(); ++i) moving += before[i].z > before[i - 1].z + 0.1f;
  EXPECT_GE(moving, 2) << "the reports follow the walk, not just its end";
  // The report after the warp carries the warp's place, where the character now stands (the
  // log's last "own:" note).
  ASSERT_FALSE(after.empty()) << text;
  const std::vector<e2e::OwnLine> own = e2e::ownLines(v.log);
  ASSERT_FALSE(own.empty());
  EXPECT_NEAR(own.back().x, 18.0f, 0.01f);
  EXPECT_NEAR(own.back().z, -21.0f, 0.01f);
  EXPECT_NEAR(after.front().x, 18.0f, 0.01f) << t[after.front().line];
  EXPECT_NEAR(after.front().y, 0.0f, 0.05f) << t[after.front().line];
  EXPECT_NEAR(after.front().z, -21.0f, 0.01f) << t[after.front().line];
  EXPECT_EQ(after.front().dir, 192u);

  // The knock-out with the offer pending, ended by the server: one decline of the offer, after
  // the character stood up again, and no home-point return.
  const std::size_t down = find(t, "-> SERVERSTATUS server_status=2", warp);
  const std::size_t offer = find(t, "-> RES", warp);
  const std::size_t up = find(t, "-> SERVERSTATUS server_status=0", down);
  ASSERT_LT(up, t.size()) << text;
  ASSERT_LT(offer, up);
  EXPECT_EQ(count(t, "action=13 para=1"), 1) << text;
  EXPECT_GT(find(t, "action=13 para=1"), up) << text;
  EXPECT_EQ(count(t, "action=13 para=0"), 0);
  EXPECT_EQ(count(t, "action=11 "), 0);
}

// The server puts the character to fishing (status 6): it gets its rod, waits the cast's random
// time (the stepped run's generator makes it the same every run), asks whether a fish bites and
// gets one on the line (38); with no prompt up it stops at once (reaction time 0) and gets the
// first ending (39), whose motion has played when it reports the end and stands again (0).
// The whole sequence is over before 2,300 fields into the zone (the cast waits 300 to 1,800
// frames, by the generator).
TEST(OwnCharacter, FishesThroughTheBiteCheckTheStopAndTheEnd) {
  const Visit v = run("e2e_own_fishing", 2400, "", "at 4000 serverstatus server_status=6\n");
  const std::vector<std::string>& t = v.t;
  const std::string& text = v.text;
  const std::size_t cast = find(t, "-> SERVERSTATUS server_status=6");
  const std::size_t bite = find(t, "<- FISHING mode=2 para=0", cast);
  const std::size_t hooked = find(t, "-> SERVERSTATUS server_status=38", bite);
  const std::size_t stop = find(t, "<- FISHING mode=3 para=0", hooked);
  const std::size_t caught = find(t, "-> SERVERSTATUS server_status=39", stop);
  const std::size_t end = find(t, "<- FISHING mode=4 para=0", caught);
  const std::size_t up = find(t, "-> SERVERSTATUS server_status=0", end);
  EXPECT_LT(up, t.size()) << text;
  EXPECT_EQ(count(t, "<- FISHING"), 3) << "each step once";
  // The cast waits at least its 300 frames: several datagrams go by before the bite check.
  int between = 0;
  for (std::size_t i = cast; i < bite && i < t.size(); ++i) between += t[i].find("<- POS") != std::string::npos;
  EXPECT_GE(between, 10);
}

}  // namespace e2e_own

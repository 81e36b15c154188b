// The graphics-table check on tables with one fault each (and a clean one): what it corrects,
// what it leaves, what it reports through the network side's error print, what it answers.
#include "tests/main/net/sys_ps2/network_up.h"
#include "main/net/game_cli/grap_check.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "console/ee/ee.h"

namespace {

using Table = std::array<u16, kGrapTblSize>;

std::vector<std::string>& lines() {
  static std::vector<std::string> l;
  return l;
}

class GrapCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    lines().clear();
    ee::setLogSink([](ee::LogEntry kind, const char* t) {
      if (kind == ee::LogEntry::line) lines().push_back(t);
    });
  }
  void TearDown() override { ee::setLogSink({}); }
  nettest::NetworkUp network;  // the reports carry the place that ErrNoSet recorded
};

// Face 5 of race 2, then every slot's model 3 (slot 6 and 7 near their larger limit).
constexpr Table kClean = {0x0205, 0x1003, 0x2003, 0x3003, 0x4003, 0x50FF, 0x61FF, 0x7100, 0x8003};

TEST_F(GrapCheck, CorrectsEachFaultInPlaceAndReportsIt) {
  struct Case {
    const char* what;
    int index;
    u16 in;
    u16 out;
    const char* report;  // the text after "source(line):", or "" for none
  } cases[] = {
      {"face 31 is the last one", 0, 0x021F, 0x021F, ""},
      {"face 32 is cleared", 0, 0x0220, 0x0200, "gpGrapCheck(): Illigal FaceNo (32)\n"},
      {"race 0 becomes 1", 0, 0x0005, 0x0105, "gpGrapCheck(): Illigal RaceNo (0)\n"},
      {"race 31 is the last one", 0, 0x1F05, 0x1F05, ""},
      {"race 32 becomes 1", 0, 0x2005, 0x0105, "gpGrapCheck(): Illigal RaceNo (32)\n"},
      {"slot bits of another slot", 3, 0x4003, 0x3000, "gpGrapCheck(): Illigal Parts Data(0x3000 : 0x4003)\n"},
      {"an empty word takes model 0 silently", 8, 0x0000, 0x8000, ""},
      {"a model without slot bits", 2, 0x0010, 0x2000, "gpGrapCheck(): Illigal Parts Data(0x2000 : 0x  10)\n"},
      {"model 255 of slot 1 is the last one", 1, 0x10FF, 0x10FF, ""},
      {"model 256 of slot 1", 1, 0x1100, 0x1000, "gpGrapCheck(): Illigal Config No(0x1100)\n"},
      {"model 256 of slot 8", 8, 0x8100, 0x8000, "gpGrapCheck(): Illigal Config No(0x8100)\n"},
      {"model 511 of slot 6 is the last one", 6, 0x61FF, 0x61FF, ""},
      {"model 512 of slot 7", 7, 0x7200, 0x7000, "gpGrapCheck(): Illigal Config No(0x7200)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lines().clear();
    Table t = kClean;
    t[c.index] = c.in;
    const bool changed = c.in != c.out;
    EXPECT_EQ(gpGrapCheck(t.data()), changed ? 0 : 1);
    Table want = kClean;
    want[c.index] = c.out;
    EXPECT_EQ(t, want) << "only the faulty entry changes";
    if (*c.report) {
      ASSERT_EQ(lines().size(), 1u);
      const std::string& l = lines()[0];
      const auto colon = l.find("):");
      ASSERT_NE(colon, std::string::npos) << l;
      EXPECT_EQ(l.rfind("gpequip(", 0), 0u) << l;
      EXPECT_EQ(l.substr(colon + 2), c.report);
    } else {
      EXPECT_TRUE(lines().empty()) << lines()[0];
    }
  }
}

TEST_F(GrapCheck, FaceAndRaceFaultsInOneWordAreBothCorrected) {
  Table t = kClean;
  t[0] = 0x00FF;  // face 255, race 0
  t[5] = 0xF0FF;  // the slot bits of slot 15
  EXPECT_EQ(gpGrapCheck(t.data()), 0);
  EXPECT_EQ(t[0], 0x0100);
  EXPECT_EQ(t[5], 0x5000);
  EXPECT_EQ(lines().size(), 3u);
  // A corrected table passes a second check unchanged.
  const Table once = t;
  lines().clear();
  EXPECT_EQ(gpGrapCheck(t.data()), 1);
  EXPECT_EQ(t, once);
  EXPECT_TRUE(lines().empty());
}

}  // namespace

// The search text parser over the texts a player types: ranges, sort prefixes, exact names,
// comment types, repeated keywords, zones entered or not, and the end step.
#include "main/net/game_cli/tz_wca_parse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "main/net/game_cli/gc_zone.h"

namespace {

// A zone connection whose zone-entered table holds the zones given; the global put back after.
class ParseTest : public ::testing::Test {
 protected:
  // The tests rely on the new record starting with no zone entered, as one of them expects zone
  // 130 to be refused until enter() is called.
  void SetUp() override {
    saved_ = pGlobalNowZone;
    zone_ = std::make_unique<GC_ZONE>();
    pGlobalNowZone = zone_.get();
  }
  void TearDown() override { pGlobalNowZone = saved_; }
  // One bit per zone, the lowest bit first: zone 130 is bit 2 of byte 16.
  void enter(int z) { zone_->EnterZoneTbl[z / 8] |= static_cast<u8>(1u << (z % 8)); }
  // The defaults mean no default zone and no region list. 77 is the link ID that a CHIMELINK
  // search has to hand back in comlinkID.
  TzWCaQueryInfo parse(const char* text, s16 defZone = -1, const s16* region = nullptr) {
    TzWCaQueryInfo q;
    TzWCaParse_buildQueryInfo(&q, text, defZone, region, 77);
    return q;
  }
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // plain char can hold.
  static std::string upper(const char* s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
  }
  GC_ZONE* saved_ = nullptr;
  std::unique_ptr<GC_ZONE> zone_;
};

// defs holds one bit per category, so several conditions can be set by one text.
bool has(const TzWCaQueryInfo& q, u32 code) { return (q.defs & tzWCaBit(code)) != 0; }

TEST_F(ParseTest, LevelAndRankRanges) {
  // A missing lower end reads as 0 and a missing upper end as 255. A reversed range is kept as
  // typed, not swapped, and 300 still sets the category but leaves both ends 0.
  struct { const char* text; s16 lo, hi; } levels[] = {
      {"10-20", 10, 20}, {"-20", 0, 20}, {"30-", 30, 255}, {"300", 0, 0}, {"20-10", 20, 10}, {"40<50", 40, 50},
      {"LEVEL 5", 5, 5}};
  for (auto c : levels) {
    const TzWCaQueryInfo q = parse(c.text);
    EXPECT_TRUE(has(q, TZWCA_CAT_LEVEL)) << c.text;
    EXPECT_EQ(q.level[0], c.lo) << c.text;
    EXPECT_EQ(q.level[1], c.hi) << c.text;
  }
  const TzWCaQueryInfo bad = parse("10-2-3");
  EXPECT_FALSE(has(bad, TZWCA_CAT_LEVEL));
  EXPECT_STREQ(reinterpret_cast<const char*>(bad.name), "10-2-3") << "rejected as a level, then the name";

  // As a signed byte 200 is -56, so the test asks for the sign only.
  TzWCaQueryInfo r = parse("RANK 200");
  EXPECT_LT(r.rank[0], 0) << "128-255 read negative";
  // An open rank range ends at 100, where an open level range ends at 255.
  r = parse("RANK 5-");
  EXPECT_EQ(r.rank[0], 5);
  EXPECT_EQ(r.rank[1], 100);
}

TEST_F(ParseTest, SortPrefixesExactNamesAndCommentTypes) {
  TzWCaQueryInfo q = parse("+LEVEL 10-20");
  ASSERT_EQ(q.sortDepth, 1);
  EXPECT_EQ(q.sortOrder[0], TZWCA_CAT_LEVEL);
  // The minus sign adds 0x80 to the category code in sortOrder, and the word after it is still
  // read as a condition.
  q = parse("-JOB WAR");
  EXPECT_EQ(q.sortOrder[0], TZWCA_CAT_JOB | 0x80);
  EXPECT_EQ(q.job, 1);
  q = parse("+FRIEND WAR");
  EXPECT_EQ(q.defs, 0u) << "stops the parse";
  // The sort key is recorded before the argument is read, so a bad argument leaves the sort in
  // place without a level condition.
  q = parse("+LEVEL abc");
  EXPECT_FALSE(has(q, TZWCA_CAT_LEVEL));
  EXPECT_EQ(q.sortDepth, 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(q.name), "abc");

  q = parse("=NAME Foo");
  EXPECT_STREQ(reinterpret_cast<const char*>(q.name), "Foo");
  EXPECT_EQ(q.extFlags & TZWCA_EXT_EXACTNAME, TZWCA_EXT_EXACTNAME);
  // The category bit is set although the name is empty, so defs has to be read to tell this from a
  // text without a name.
  q = parse("=NAME");
  EXPECT_TRUE(has(q, TZWCA_CAT_NAME));
  EXPECT_EQ(q.name[0], 0);

  q = parse("&2 &3");
  EXPECT_EQ(q.msgType, 4u);
  q = parse("STATUS AWAY STATUS DOWN");
  EXPECT_EQ(q.status, 0x900);
  // What was read before the stop is kept: the first FRIEND's flag stays, while WAR is not
  // reached.
  q = parse("FRIEND FRIEND WAR");
  EXPECT_EQ(q.extFlags & TZWCA_EXT_FRIEND, TZWCA_EXT_FRIEND);
  EXPECT_FALSE(has(q, TZWCA_CAT_JOB)) << "the second FRIEND stops";
  q = parse("CHIMELINK");
  EXPECT_EQ(q.comlinkID, 77u);
  q = parse("RACE ARDAN lol");
  EXPECT_EQ(q.race, 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(q.name), "lol") << "RACE given: the free word is the name";
}

TEST_F(ParseTest, ZonesNeedToHaveBeenEntered) {
  // The name is taken from the area table, so the test follows the table's own spelling.
  const char* full = TzWCaGetAreaName(0, TZWCA_NAMETYPE_FULL, 130);
  const std::string quoted = "\"" + upper(full) + "\"";
  TzWCaQueryInfo q = parse(quoted.c_str());
  EXPECT_FALSE(has(q, TZWCA_CAT_AREA)) << "not entered";
  EXPECT_STRNE(reinterpret_cast<const char*>(q.name), "");
  enter(130);
  q = parse(quoted.c_str());
  EXPECT_EQ(q.zone, 130);
  EXPECT_EQ(q.extFlags & TZWCA_EXT_ZONELIMIT, TZWCA_EXT_ZONELIMIT);
  q = parse(TzWCaGetAreaName(0, TZWCA_NAMETYPE_SHORT, 130));
  EXPECT_EQ(q.zone, 130) << "the short name";

  q = parse("AREA 105");
  EXPECT_EQ(q.zone, 105) << "a number skips the entered test";
  // Without the AREA keyword the same number is a level.
  q = parse("105");
  EXPECT_EQ(q.level[0], 105);
  EXPECT_FALSE(has(q, TZWCA_CAT_AREA));

  q = parse("ALL", 130);
  EXPECT_TRUE(has(q, TZWCA_CAT_AREA));
  EXPECT_EQ(q.zone, -1);
  EXPECT_EQ(q.extFlags & TZWCA_EXT_ZONELIMIT, 0) << "the default zone is not applied";

  // The bit for zone 130 is still set in zone_, so the refusal comes from the null global alone.
  // The pointer is set back before the region search.
  pGlobalNowZone = nullptr;
  q = parse(quoted.c_str());
  EXPECT_FALSE(has(q, TZWCA_CAT_AREA)) << "no zone connection: no zone";
  pGlobalNowZone = zone_.get();

  // The list ends at -1. All its zones are copied in order, and zone ends up as the last of them,
  // 142.
  const s16 region[] = {140, 141, 142, -1};
  q = parse("REGION", -1, region);
  EXPECT_EQ(q.zone, 142);
  EXPECT_EQ(q.zoneAry[2], 142);
  EXPECT_EQ(q.zoneAry[3], -1);
}

TEST_F(ParseTest, EmptyTextsAndTheEndStep) {
  // With nothing typed, the default zone alone becomes the search, as a list of one closed by -1.
  TzWCaQueryInfo q = parse("", 120);
  EXPECT_EQ(q.defs, tzWCaBit(TZWCA_CAT_AREA));
  EXPECT_EQ(q.zoneAry[0], 120);
  EXPECT_EQ(q.zoneAry[1], -1);
  q = parse("Bob   ");
  EXPECT_STREQ(reinterpret_cast<const char*>(q.name), "Bob");
  q = parse("WAR   ");
  EXPECT_TRUE(has(q, TZWCA_CAT_NAME)) << "trailing spaces: an empty name";
  EXPECT_EQ(q.name[0], 0);

  // The callback fills no more than cap entries but claims 250. The count has to be held to 200,
  // or a reader of the IDs would run past the entries that were filled.
  TzWCaQueryExInfo x;
  TzWCaBuildQueryExInfo(&x, "FRIEND", -1, 0, nullptr, [](void*, u16* ids, u16 cap) {
    for (u16 i = 0; i < cap; ++i) ids[i] = static_cast<u16>(i + 1);
    return 250;
  });
  EXPECT_EQ(x.idCount, 200);
}

}  // namespace

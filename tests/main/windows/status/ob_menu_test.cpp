// The spell and ability menus' data side: the recast countdowns and their queries, the
// client status's recast words, the order files' load and their merge with the known sets,
// the name look-ups and the use checks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/actor/atelnet/atel_buff.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/render/db.h"
#include "main/ui/ob_com.h"
#include "main/ui/ob_data.h"
#include "main/windows/status/ob_menu_ability.h"
#include "main/windows/status/ob_menu_magic.h"

namespace ob_menu_test {
namespace {

// A spell table of the given records (the rest empty) and an ability table likewise, put in
// place for the object's lifetime; the recasts cleared before and after, the frame length and
// the status block kept.
class Tables {
 public:
  Tables() : spells_(kObMagicNum), abilities_(767) {
    savedMagic_ = g_pObDataMagic;
    savedMagicNum_ = g_ObDataMagicNum;
    savedAbility_ = g_pObDataAbility;
    savedAbilityNum_ = g_ObDataAbilityNum;
    g_pObDataMagic = spells_.data();
    g_ObDataMagicNum = kObMagicNum;
    g_pObDataAbility = abilities_.data();
    g_ObDataAbilityNum = static_cast<int>(abilities_.size());
    savedNeck_ = qedb.neck;
    savedStatus_ = status_data;
    ObMenuMagicInitRecastTime();
    ObMenuAbilityClearRecastTime();
  }
  ~Tables() {
    ObMenuMagicInitRecastTime();
    ObMenuAbilityClearRecastTime();
    ObComSetStatusList(nullptr);
    status_data = savedStatus_;
    qedb.neck = savedNeck_;
    g_pObDataMagic = savedMagic_;
    g_ObDataMagicNum = savedMagicNum_;
    g_pObDataAbility = savedAbility_;
    g_ObDataAbilityNum = savedAbilityNum_;
  }
  Tables(const Tables&) = delete;
  Tables& operator=(const Tables&) = delete;

  ObDataMagic& spell(int n, const char* name, int category = 1, int recast = 0) {
    ObDataMagic& m = spells_[static_cast<std::size_t>(n)];
    m.no = static_cast<s16>(n);
    m.category = static_cast<s16>(category);
    m.recastTime = static_cast<u8>(recast);
    std::strncpy(m.name, name, sizeof m.name - 1);
    return m;
  }
  ObDataAbility& ability(int n, const char* name, int type = 1) {
    ObDataAbility& a = abilities_[static_cast<std::size_t>(n)];
    a.no = static_cast<u16>(n);
    a.type = static_cast<u8>(type);
    std::strncpy(a.name, name, sizeof a.name - 1);
    return a;
  }

 private:
  std::vector<ObDataMagic> spells_;
  std::vector<ObDataAbility> abilities_;
  ObDataMagic* savedMagic_ = nullptr;
  int savedMagicNum_ = 0;
  ObDataAbility* savedAbility_ = nullptr;
  int savedAbilityNum_ = 0;
  s32 savedNeck_ = 0;
  STATUS_DATA savedStatus_;
};

// A spell fires: its recast is its table time in ticks (quarter seconds x 15) unless status
// effect 48 is on, which cancels a running one; numbers outside the table change nothing.
TEST(SpellRecast, AFiredSpellStartsItsCountdown) {
  Tables t;
  t.spell(3, "Ember", 2, 20);  // 5 s
  t.spell(4, "Frost", 2, 0);
  struct Case {
    const char* what;
    int spell;
    bool buff48;
    int startTicks;  // the counter of spell 3 before
    int seconds3;    // after: spell 3's seconds
  } cases[] = {
      {"plain", 3, false, 0, 5},
      {"under effect 48 a running countdown stops", 3, true, 200, 0},
      {"another spell leaves it", 4, false, 0, 0},
      {"past the table", 512, false, 0, 0},
      {"negative", -1, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ObMenuMagicInitRecastTime();
    if (c.startTicks) ObMenuMagicActionCallBack(3);
    u16 effects[kObComStatusNum];
    for (u16& e : effects) e = 0xFF;
    if (c.buff48) effects[5] = 48;
    ObComSetStatusList(effects);
    ObMenuMagicActionCallBack(c.spell);
    ObComSetStatusList(nullptr);
    EXPECT_EQ(ObMenuMagicGetRecastTime(3), c.seconds3);
  }
}

// The countdown: whole seconds rounded up, a frame's ticks taken off and never below 0; the
// queries outside the table answer -1.
TEST(SpellRecast, TheCountdownRoundsUpAndStopsAtZero) {
  Tables t;
  t.spell(1, "One", 1, 1);    // 15 ticks
  t.spell(2, "Two", 1, 4);    // 60 ticks
  ObMenuMagicActionCallBack(1);
  ObMenuMagicActionCallBack(2);
  EXPECT_EQ(ObMenuMagicGetRecastTime(1), 1);
  EXPECT_EQ(ObMenuMagicGetRecastTime(2), 1);
  qedb.neck = 14;
  ObMenuMagicUpdateRecastTime();
  EXPECT_EQ(ObMenuMagicGetRecastTime(1), 1) << "one tick left";
  qedb.neck = 6;
  ObMenuMagicUpdateRecastTime();
  EXPECT_EQ(ObMenuMagicGetRecastTime(1), 0) << "5 ticks less 6 reads 0, not below";
  EXPECT_EQ(ObMenuMagicGetRecastTime(2), 1) << "40 ticks left";
  for (int n : {-1, 512, 100000}) EXPECT_EQ(ObMenuMagicGetRecastTime(n), -1) << n;
  EXPECT_EQ(ObMenuMagicGetRecastTime(0), 0);
}

// The client status's words: top byte the ability, low 24 bits the seconds; abilities from 128
// on have no counter; counters not named keep theirs; the countdown runs as the spells'.
TEST(AbilityRecast, WordsSetCountersOfAbilitiesBelow128) {
  Tables t;
  u32 words[kAbilityRecastNum] = {};
  for (u32& w : words) w = 0xFF000000u | 7;  // ability 255: ignored
  words[0] = (40u << 24) | 90;
  words[1] = (200u << 24) | 30;
  words[2] = (127u << 24) | 0xFFFFFF;
  ObMenuAbilitySetRecastTime(words);
  EXPECT_EQ(ObMenuAbilityGetRecastTime(40), 90);
  EXPECT_EQ(ObMenuAbilityGetRecastTime(127), 0xFFFFFF);
  for (int n : {0, 41, 126}) EXPECT_EQ(ObMenuAbilityGetRecastTime(n), 0) << n;
  for (int n : {-1, 128, 200, 255}) EXPECT_EQ(ObMenuAbilityGetRecastTime(n), -1) << n;

  u32 later[kAbilityRecastNum] = {};
  later[0] = (41u << 24) | 2;
  ObMenuAbilitySetRecastTime(later);
  EXPECT_EQ(ObMenuAbilityGetRecastTime(40), 90) << "not named: kept";
  qedb.neck = 61;
  ObMenuAbilityUpdateRecastTime();
  EXPECT_EQ(ObMenuAbilityGetRecastTime(41), 1);
  qedb.neck = 600;
  ObMenuAbilityUpdateRecastTime();
  EXPECT_EQ(ObMenuAbilityGetRecastTime(41), 0);
  EXPECT_EQ(ObMenuAbilityGetRecastTime(40), 79) << "5,400 ticks less 661";
}

// An order read from a file is made sound before use: numbers 0, at or past the table and
// repeats are dropped, the player's order of the rest kept, the use bits and the count theirs.
TEST(OrderFile, ATidiedOrderKeepsOnlyNumbersOfTheTable) {
  struct Case {
    const char* what;
    std::vector<u16> list;
    int count;
    int limit;
    std::vector<u16> kept;
  } cases[] = {
      {"in order", {10, 3, 5}, 3, 512, {10, 3, 5}},
      {"past the table", {10, 600, 3, 512, 65535}, 5, 512, {10, 3}},
      {"a smaller table", {10, 3, 500}, 3, 400, {10, 3}},
      {"zero and repeats", {0, 3, 3, 10, 3}, 5, 512, {3, 10}},
      {"a count past the list", {3, 4}, 9999, 512, {3, 4}},
      {"a negative count", {3, 4}, -5, 512, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ObMagicIndexBody b{};
    std::memset(b.m_use, 0xFF, sizeof b.m_use);  // bits that disagree with the list
    for (std::size_t i = 0; i < c.list.size(); ++i) b.m_number[i] = c.list[i];
    b.m_cnt = c.count;
    ObComTidyIndex(b.m_use, b.m_number, &b.m_cnt, kObMagicNum, c.limit);
    ASSERT_EQ(b.m_cnt, static_cast<s32>(c.kept.size()));
    for (std::size_t i = 0; i < c.kept.size(); ++i) EXPECT_EQ(b.m_number[i], c.kept[i]) << i;
    for (int i = b.m_cnt; i < kObMagicNum; ++i) ASSERT_EQ(b.m_number[i], 0) << i;
    int bits = 0;
    for (int n = 0; n < kObMagicNum; ++n)
      if (b.m_use[n >> 3] & (1u << (n & 7))) ++bits;
    EXPECT_EQ(bits, b.m_cnt);
    for (u16 n : c.kept) EXPECT_TRUE(b.m_use[n >> 3] & (1u << (n & 7))) << n;
  }
}

// The load callbacks empty a body whose count is out of range, and keep any other.
TEST(OrderFile, ALoadedCountOutOfRangeEmptiesTheBody) {
  struct Case {
    s32 count;
    bool cleared;
  } spells[] = {{0, false}, {511, false}, {512, true}, {-1, true}},
    abilities[] = {{0, false}, {767, false}, {768, true}, {-1, true}};
  for (const Case& c : spells) {
    ObMagicIndex index;
    index.m_body.m_number[0] = 7;
    index.m_body.m_cnt = c.count;
    ObMagicIndex::magicCallback(NU_LOADRESULT_LOADED, &index);
    EXPECT_EQ(index.m_body.m_number[0] == 0 && index.m_body.m_cnt == 0, c.cleared) << c.count;
  }
  for (const Case& c : abilities) {
    ObAbilityIndex index;
    index.m_body.m_number[0] = 7;
    index.m_body.m_cnt = c.count;
    ObAbilityIndex::abilityCallback(NU_LOADRESULT_LOADED, &index);
    EXPECT_EQ(index.m_body.m_number[0] == 0 && index.m_body.m_cnt == 0, c.cleared) << c.count;
  }
}

// The name look-ups: exact names, the category filter, the ability ranges (the high one wins,
// 91 skipped), the pet filter and the weapon-skill numbers.
TEST(NameLookUps, ByNameCategoryAndRange) {
  Tables t;
  t.spell(3, "Ember", 2);
  t.spell(7, "Hush", 5);
  t.spell(9, "Hush", 4);
  t.ability(16, "Rally");
  t.ability(20, "Guard");
  t.ability(91, "Call");
  t.ability(100, "Fetch", kAbilityPet);
  t.ability(129, "Twin Strike", kAbilityWeapon);
  t.ability(512, "Guard");
  struct Case {
    const char* what;
    int got, want;
  } cases[] = {
      {"spell", ObMenuMagicQueryMagicNumberByName("Ember", 0), 3},
      {"spell of its category", ObMenuMagicQueryMagicNumberByName("Ember", 2), 3},
      {"spell of another category", ObMenuMagicQueryMagicNumberByName("Ember", 5), -1},
      {"the same name, category 5 only", ObMenuMagicQueryMagicNumberByName("Hush", 4), 9},
      {"a prefix is no match", ObMenuMagicQueryMagicNumberByName("Emb", 0), -1},
      {"empty name", ObMenuMagicQueryMagicNumberByName("", 0), -1},
      {"no name", ObMenuMagicQueryMagicNumberByName(nullptr, 0), -1},
      {"ability", ObMenuAbilityQueryAbilityNumberByName("Rally", 0), 16},
      {"in both ranges: the second", ObMenuAbilityQueryAbilityNumberByName("Guard", 0), 512},
      {"91 is skipped", ObMenuAbilityQueryAbilityNumberByName("Call", 0), -1},
      {"a pet command", ObMenuAbilityQueryAbilityNumberByName("Fetch", 1), 100},
      {"not a pet command", ObMenuAbilityQueryAbilityNumberByName("Rally", 1), -1},
      {"weapon skill", ObMenuTechQueryTechNumberByName("Twin Strike"), 1},
      {"not a weapon skill", ObMenuTechQueryTechNumberByName("Rally"), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// The spell menu's use check: the recast, then the level against both jobs (when the status
// is ready; a job number past the level table fails that job), and no table at all.
TEST(SpellUseCheck, RecastAndLevels) {
  Tables t;
  ObDataMagic& m = t.spell(3, "Ember", 2, 8);
  m.useLevel[4] = 10;
  m.useLevel[5] = 20;
  struct Case {
    const char* what;
    u8 ready, mjob, mlv, sjob, slv;
    bool recast;
    int want;
  } cases[] = {
      {"main job high enough", 1, 4, 10, 5, 1, false, 0},
      {"support job high enough", 1, 1, 1, 5, 20, false, 0},
      {"both too low", 1, 4, 9, 5, 19, false, 2},
      {"status not ready", 0, 4, 9, 5, 19, false, 0},
      {"a job number past the table", 1, 200, 99, 201, 99, false, 2},
      {"recast first", 1, 4, 9, 5, 19, true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ObMenuMagicInitRecastTime();
    status_data.RdyFlag = c.ready;
    status_data.mjob_no = c.mjob;
    status_data.mjob_lv = c.mlv;
    status_data.sjob_no = c.sjob;
    status_data.sjob_lv = c.slv;
    if (c.recast) ObMenuMagicActionCallBack(3);
    EXPECT_EQ(ObMenuMagicCheckUseNo(3), c.want);
  }
  EXPECT_EQ(ObMenuMagicCheckUseNo(600), 1) << "outside the table";
  g_pObDataMagic = nullptr;
  EXPECT_EQ(ObMenuMagicCheckUseNo(3), 1) << "no table";
}

}  // namespace
}  // namespace ob_menu_test

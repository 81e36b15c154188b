// The loot pool on a zone record without a server: the pool records with their money and item
// messages (an entry past the pool's ten shows only its money), each kind of draw result with
// its roll and result messages (rolls of 0 and -1 say nothing; unique number 0 takes messages
// 130 and 131), results for entries that hold no item refused, the members' points per entry in
// the group table, the count held within 0 and 10, the entry and pass requests (a full
// inventory sends nothing), the getters, and records too short. Records are built by the
// protocol's offsets. Then, against the loopback zone server, an entry that wins the draw and
// fills the inventory slot it named, and a pass that leaves the item to nobody.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_trophy.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_time.h"
#include "tests/main/net/game_cli/group_fixture.h"
#include "tests/main/net/game_cli/zone_live_fixture.h"
#include "tests/main/net/game_cli/record_fixture.h"

namespace trophytest {

constexpr u32 kOwn = 0x501;
constexpr u16 kOwnAct = 0x400;
constexpr u32 kMember = 0x502;  // a party member at table entry 1
constexpr u16 kMemberAct = 0x402;
constexpr u32 kEnemy = 2;

using gctest::Rec;
using gctest::feed;
using gctest::sent;

struct Pool {
  u8 index;
  u16 itemNo;
  u32 num = 1;
  u32 target = kEnemy;
  u16 gold = 0;
  u8 entry = 0;
  u32 start = 0;
};
Rec poolList(const Pool& p, unsigned size = 28) {
  return Rec(210, 28)
      .u32at(4, p.num)
      .u32at(8, p.target)
      .u16at(12, p.gold)
      .u16at(14, 0xEEEE)  // experience, not read
      .u16at(16, p.itemNo)
      .u16at(18, 0x20)
      .u8at(20, p.index)
      .u8at(21, p.entry)
      .u32at(24, p.start)
      .cut(size);
}

struct Draw {
  u8 index = 4;
  u8 judge = 0;
  u32 entryUnique = kMember;
  u16 entryAct = kMemberAct;
  bool entered = true;
  s16 roll = 0;
  u32 lootUnique = kMember;
  u16 lootAct = kMemberAct;
  s16 lootPoint = 0;
};
Rec drawResult(const Draw& d, unsigned size = 40) {
  return Rec(211, 40)
      .u32at(4, d.lootUnique)
      .u32at(8, d.entryUnique)
      .u16at(12, d.lootAct)
      .u16at(14, static_cast<u16>(d.lootPoint))
      .u16at(16, static_cast<u16>((d.entryAct & 0x7FFF) | (d.entered ? 0x8000 : 0)))
      .u16at(18, static_cast<u16>(d.roll))
      .u8at(20, d.index)
      .u8at(21, d.judge)
      .cut(size);
}
Rec itemMax(u8 c0) { return Rec(28, 8).u8at(4, c0).u8at(5, 80).u8at(6, 80); }
Rec itemList(u8 index, u16 itemNo) { return Rec(31, 16).u32at(4, 1).u16at(8, itemNo).u8at(11, index); }



// A system message as the loot pool fills it.
struct Msg {
  u16 mesNo;
  u32 cas, tar;
  s32 para0;
  std::string string2;
  bool operator==(const Msg&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Msg& m) {
  return o << "{" << m.mesNo << " cas " << m.cas << " tar " << m.tar << " para " << m.para0 << " \"" << m.string2
           << "\"}";
}
std::vector<Msg>& shown() {
  static std::vector<Msg> list;
  return list;
}
// Every loot message has mode 1 and nothing but its actor, target, first parameter and text.
char putSystemMessage(SYSMES* s) {
  SYSMES rest = *s;
  rest.CasUniqueNo = rest.TarUniqueNo = 0;
  rest.MesNo = 0;
  rest.Para[0] = 0;
  std::memset(rest.String2, 0, sizeof rest.String2);
  EXPECT_EQ(rest.Mode, 1) << s->MesNo;
  rest.Mode = 0;
  EXPECT_TRUE(std::all_of(reinterpret_cast<const u8*>(&rest), reinterpret_cast<const u8*>(&rest) + sizeof rest,
                          [](u8 b) { return b == 0; }))
      << s->MesNo;
  shown().push_back({s->MesNo, s->CasUniqueNo, s->TarUniqueNo, s->Para[0], std::string(s->String2)});
  return 1;
}

GC_ITEM_SYS& items() { return pGlobalNowZone->ItemSys; }
GC_GROUP_MEMBER* members() { return pGlobalNowZone->GroupSys.GroupTbl[0].MemberTbl; }

struct TrophyZone : ::testing::Test {
  GcZoneHooks saved = gcZoneGetHooks();
  void SetUp() override {
    ntTimeSet(500, 0);
    gcZoneSendQueOpen(12);
    ASSERT_NE(pGlobalNowZone, nullptr);
    pGlobalNowZone->UniqueNo = kOwn;
    pGlobalNowZone->ActIndex = kOwnAct;
    std::memcpy(pGlobalNowZone->sName, "Tarou", 6);
    ASSERT_EQ(gcItemInit(), 1);
    ASSERT_EQ(gcGroupInit(), 1);
    GcZoneHooks z = saved;
    z.PutSystemMessage = putSystemMessage;
    gcZoneSetHooks(z);
    shown().clear();
  }
  void TearDown() override {
    gcZoneSetHooks(saved);
    gcZoneSendQueClose();
  }
  // More than a second later on the network clock: every command may be sent again.
  static void nextSecond() {
    static u32 ms = 600000;
    ms += 1001;
    ntTimeSet(ms / 1000, ms % 1000);
  }
  // Pool entry 4 holds three of item 0x0123 from the enemy.
  static void entryFour() {
    ASSERT_EQ(feed(poolList({4, 0x0123, 3})), 1);
    shown().clear();
  }
};

TEST(TrophyModule, WithoutAZoneConnection) {
  ASSERT_EQ(pGlobalNowZone, nullptr);
  EXPECT_EQ(gcItemTrophyEntrySet(0, 1), 0);
  EXPECT_EQ(gcItemTrophyAbsenceSet(0), 0);
  EXPECT_EQ(gcItemTrophyList(nullptr, nullptr, nullptr, 0), 0);
  EXPECT_EQ(gcItemTrophyList3(0), nullptr);
  EXPECT_EQ(gcItemTrophyNum(), 0);
  LootPointClear(0);
}

// A pool record: money is shown (with the player as actor) whatever the entry; an item goes
// into its entry, announced when it came from an enemy; no item empties the entry. An entry
// past the pool's ten shows the money alone and changes nothing else.
TEST_F(TrophyZone, PoolRecordsFillAndEmptyEntries) {
  for (unsigned c : {210u, 211u}) {
    EXPECT_NE(pZoneSys->pCommandRunTbl2[c], nullptr) << c;
    EXPECT_EQ(pZoneSys->pCommandRunTbl[c], nullptr) << c;
  }
  struct Case {
    const char* what;
    Pool pool;
    char result;
    std::vector<Msg> messages;
    u8 use;
  } cases[] = {
      {"money, the entry emptied", {2, 0, 0, kEnemy, 300}, 1, {{19, kOwn, kEnemy, 300, ""}}, 3},
      {"an item from the enemy", {4, 0x0123, 3, kEnemy, 0, 2, 777}, 1, {{16, 0, kEnemy, 0x0123, ""}}, 2},
      {"money and an item", {9, 0x0456, 1, kEnemy, 50}, 1, {{19, kOwn, kEnemy, 50, ""}, {16, 0, kEnemy, 0x0456, ""}}, 2},
      {"an item of no enemy", {0, 0x0789, 1, 0}, 1, {}, 2},
      {"money for entry 10", {10, 0x0111, 1, kEnemy, 300}, 0, {{19, kOwn, kEnemy, 300, ""}}, 0},
      {"an item for entry 255", {255, 0x0111, 1}, 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gcItemTrophyAllClear();
    shown().clear();
    const int index = c.pool.index < 10 ? c.pool.index : 0;
    GC_TROPHY& t = items().TrophyTbl[index];
    t.Point = t.LootPoint = 5;
    t.LootUniqueNo = t.LootActIndex = 6;
    t.Item.Head.ItemNo = 0x0AAA;
    t.Item.Head.stack = 9;
    t.Use = 2;
    std::vector<u8> before(sizeof(GC_ITEM_SYS));
    std::memcpy(before.data(), &items(), before.size());

    EXPECT_EQ(feed(poolList(c.pool)), c.result);
    EXPECT_EQ(shown(), c.messages);
    if (!c.result) {
      EXPECT_EQ(std::memcmp(&items(), before.data(), before.size()), 0);
      continue;
    }
    EXPECT_EQ(t.Use, c.use);
    EXPECT_EQ(t.Item.Head.ItemNo, c.pool.itemNo);
    EXPECT_EQ(t.Item.Head.stack, c.pool.itemNo ? c.pool.num : 0u);
    EXPECT_EQ(static_cast<int>(t.Entry), c.pool.itemNo ? c.pool.entry : 0);
    EXPECT_EQ(t.itemUpdateTime, c.pool.itemNo ? c.pool.start : 0u);
    if (c.pool.itemNo) {
      EXPECT_EQ(t.TragetUniqueNo, c.pool.target);
    }
    EXPECT_EQ(t.Point, 0);
    EXPECT_EQ(t.LootPoint, 0);
    EXPECT_EQ(t.LootUniqueNo, 0u);
    EXPECT_EQ(t.LootActIndex, 0u);
    EXPECT_EQ(items().Trg, GC_TROPHY_TRG_LIST);
  }
}

// Each draw result for pool entry 4: the roll message (none for 0 or -1; 130 for unique number
// 0), the result message (18, or 131 for unique number 0; 15 given, 31 to nobody), the
// leader's values kept, and whether the entry is gone.
TEST_F(TrophyZone, DrawResultsByJudgement) {
  struct Case {
    const char* what;
    Draw draw;
    std::vector<Msg> messages;
    bool gone;
  } cases[] = {
      {"a roll, the draw goes on", {.roll = 512}, {{17, kMember, kEnemy, 0x0123, "512"}}, false},
      {"a roll of 0", {.roll = 0}, {}, false},
      {"a roll of -1", {.roll = -1}, {}, false},
      {"a roll of unique number 0", {.entryUnique = 0, .roll = 7}, {{130, 0, kEnemy, 0x0123, "7"}}, false},
      {"the deciding roll", {.judge = 1, .roll = 600, .lootPoint = 600},
       {{17, kMember, kEnemy, 0x0123, "600"}, {18, kMember, kEnemy, 0x0123, ""}}, true},
      {"decided without a roll of its own", {.judge = 1, .roll = -1}, {{18, kMember, kEnemy, 0x0123, ""}}, true},
      {"decided for unique number 0", {.judge = 1, .roll = 0, .lootUnique = 0}, {{131, 0, kEnemy, 0x0123, ""}}, true},
      {"given without a roll", {.judge = 2}, {{15, kMember, kEnemy, 0x0123, ""}}, true},
      {"given to nobody", {.judge = 2, .lootUnique = 0}, {{31, 0, kEnemy, 0x0123, ""}}, true},
      {"another judgement", {.judge = 5, .roll = 40}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gcItemTrophyAllClear();
    entryFour();
    items().Trg = GC_TROPHY_TRG_NONE;
    EXPECT_EQ(feed(drawResult(c.draw)), 1);
    EXPECT_EQ(shown(), c.messages);
    const GC_TROPHY& t = items().TrophyTbl[4];
    EXPECT_EQ(items().Trg, GC_TROPHY_TRG_SOLUTION);
    EXPECT_EQ(t.LootUniqueNo, c.draw.lootUnique);
    EXPECT_EQ(t.LootActIndex, c.draw.lootAct);
    EXPECT_EQ(t.LootPoint, c.draw.lootPoint);
    EXPECT_EQ(t.Use, c.gone ? 3 : 2);
    EXPECT_EQ(t.Item.Head.ItemNo, c.gone ? 0 : 0x0123);
    EXPECT_EQ(items().TrophyNum, c.gone ? 0 : 1);
    EXPECT_EQ(gcItemTrophyList3(4) != nullptr, !c.gone);
  }
}

// A result for an entry that holds no item (never used, emptied by a pool record, already
// decided) or names no entry is refused: no message, nothing changed, points included.
TEST_F(TrophyZone, DrawForAnEntryWithoutAnItemIsRefused) {
  ASSERT_TRUE(group_fixture::Set({{kMember, kMemberAct}}));
  entryFour();
  ASSERT_EQ(feed(drawResult({.judge = 1, .roll = 3})), 1);  // entry 4 decided
  ASSERT_EQ(feed(poolList({6, 0})), 1);                      // entry 6 emptied
  shown().clear();
  members()[1].LootPointTbl[4] = 11;
  struct Case {
    const char* what;
    Rec rec;
  } cases[] = {
      {"an entry never used", drawResult({.index = 2, .judge = 1, .roll = 5})},
      {"an emptied entry", drawResult({.index = 6, .judge = 0, .roll = 5})},
      {"an entry decided already", drawResult({.index = 4, .judge = 1, .roll = 5})},
      {"entry 10", drawResult({.index = 10, .judge = 1, .roll = 5})},
      {"a result of 36 bytes", drawResult({.index = 4, .judge = 1, .roll = 5}, 36)},
      {"a pool record of 24 bytes", poolList({4, 0x0123, 3, kEnemy, 300}, 24)},
  };
  std::vector<u8> before(sizeof(GC_ITEM_SYS));
  std::memcpy(before.data(), &items(), before.size());
  for (Case& c : cases) {
    items().Trg = GC_TROPHY_TRG_NONE;
    std::memcpy(before.data(), &items(), before.size());
    EXPECT_EQ(feed(c.rec), 0) << c.what;
    EXPECT_EQ(std::memcmp(&items(), before.data(), before.size()), 0) << c.what;
    EXPECT_TRUE(shown().empty()) << c.what;
    EXPECT_EQ(members()[1].LootPointTbl[4], 11) << c.what;
  }
}

// The points: a result gives the roll to the member with its actor index (found in the
// alliance walk) and, when it is about the player, the entry's own points and choice; a decided
// entry clears every member's points for it (another entry's stay); a new pool record clears
// the points of the table's first three entries.
TEST_F(TrophyZone, MembersPointsPerEntry) {
  ASSERT_TRUE(group_fixture::Set({{kMember, kMemberAct}, {0x503, 0x403, 0, 1}}));
  entryFour();
  ASSERT_EQ(feed(drawResult({.roll = 300})), 1);
  EXPECT_EQ(members()[1].LootPointTbl[4], 300);
  EXPECT_EQ(members()[0].LootPointTbl[4], 0);
  EXPECT_EQ(members()[2].LootPointTbl[4], 0);
  EXPECT_EQ(items().TrophyTbl[4].Point, 0) << "not the player's";

  ASSERT_EQ(feed(drawResult({.entryUnique = 0x503, .entryAct = 0x403, .roll = 90})), 1);
  EXPECT_EQ(members()[2].LootPointTbl[4], 90) << "an alliance member of another party";

  ASSERT_EQ(feed(drawResult({.entryUnique = kOwn, .entryAct = kOwnAct, .roll = 250})), 1);
  EXPECT_EQ(members()[0].LootPointTbl[4], 250);
  EXPECT_EQ(items().TrophyTbl[4].Point, 250);
  EXPECT_EQ(items().TrophyTbl[4].Entry, GC_ITEM_TROPHY_ENTRY_KIND_YES);
  ASSERT_EQ(feed(drawResult({.entryUnique = kOwn, .entryAct = kOwnAct, .entered = false, .roll = -1})), 1);
  EXPECT_EQ(items().TrophyTbl[4].Entry, GC_ITEM_TROPHY_ENTRY_KIND_NO);
  EXPECT_EQ(items().TrophyTbl[4].Point, -1);

  members()[1].LootPointTbl[3] = 33;
  members()[19].UniequeNo = 0x599;
  members()[19].LootPointTbl[4] = 19;
  ASSERT_EQ(feed(drawResult({.judge = 1, .roll = 400})), 1);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(members()[i].LootPointTbl[4], 0) << i;
  EXPECT_EQ(members()[1].LootPointTbl[3], 33) << "another entry's points stay";

  for (int i = 0; i < 3; ++i) members()[i].LootPointTbl[4] = static_cast<s16>(10 + i);
  ASSERT_EQ(feed(poolList({4, 0x0124, 1})), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(members()[i].LootPointTbl[4], 0) << i;
  EXPECT_EQ(members()[1].LootPointTbl[3], 33);
}

// The count goes up with each item record and down with each entry that goes, never below 0
// (an entry that was never counted) nor past the pool's ten (records repeated for one entry);
// the recount gives the entries in the pool.
TEST_F(TrophyZone, CountStaysWithinThePool) {
  entryFour();
  EXPECT_EQ(items().TrophyNum, 1);
  items().TrophyNum = 0;  // as if it had never been counted
  ASSERT_EQ(feed(drawResult({.judge = 2})), 1);
  EXPECT_EQ(items().TrophyNum, 0);
  EXPECT_EQ(gcItemTrophyNum(), 0);

  for (int i = 0; i < 12; ++i) ASSERT_EQ(feed(poolList({7, 0x0700})), 1);
  EXPECT_EQ(items().TrophyNum, 10);
  ASSERT_EQ(feed(poolList({2, 0x0200})), 1);
  ASSERT_EQ(feed(poolList({9, 0x0900})), 1);
  EXPECT_EQ(gcItemTrophyNum(), 3);
  EXPECT_EQ(items().TrophyNum, 3);
  ASSERT_EQ(feed(poolList({2, 0})), 1);
  EXPECT_EQ(gcItemTrophyNum(), 2);
}

// The entry names the inventory slot for the item (the first free one for slot 0) and sets
// the player's choice to YES once queued, the pass sets NO; with the inventory full, within
// the command's second or past entry 9 nothing is sent and the choice stays.
TEST_F(TrophyZone, EntryAndPassRequests) {
  feed(itemMax(30));
  for (u8 i = 1; i < 4; ++i) feed(itemList(i, 0x0100));
  EXPECT_EQ(gcItemTrophyEntrySet(4, 7), 1);
  EXPECT_EQ(items().TrophyTbl[4].Entry, GC_ITEM_TROPHY_ENTRY_KIND_YES);
  EXPECT_EQ(gcItemTrophyAbsenceSet(5), 1);
  EXPECT_EQ(items().TrophyTbl[5].Entry, GC_ITEM_TROPHY_ENTRY_KIND_NO);
  EXPECT_EQ(sent(), (std::vector<std::vector<u8>>{{65, 4, 0, 0, 4, 7, 0, 0}, {66, 4, 0, 0, 5, 0, 0, 0}}));

  EXPECT_EQ(gcItemTrophyEntrySet(6, 0), 0) << "within its second";
  EXPECT_EQ(gcItemTrophyAbsenceSet(6), 0) << "within its second";
  EXPECT_EQ(items().TrophyTbl[6].Entry, GC_ITEM_TROPHY_ENTRY_KIND_NONE);
  nextSecond();
  EXPECT_EQ(gcItemTrophyEntrySet(6, 0), 1);
  EXPECT_EQ(sent(), (std::vector<std::vector<u8>>{{65, 4, 0, 0, 6, 4, 0, 0}})) << "the first free slot";

  for (u8 i = 4; i < 30; ++i) feed(itemList(i, 0x0100));
  for (int index : {8, 10, -1}) {
    nextSecond();
    EXPECT_EQ(gcItemTrophyEntrySet(index, 0), 0) << index;
    EXPECT_EQ(gcItemTrophyAbsenceSet(index < 10 ? 10 : index), 0) << index;
  }
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(items().TrophyTbl[8].Entry, GC_ITEM_TROPHY_ENTRY_KIND_NONE);
  nextSecond();
  EXPECT_EQ(gcItemTrophyEntrySet(8, 30), 1) << "a slot named by the caller needs no search";
}

// The getters answer entries in the pool only, with the quantity's low byte, writing only
// where a pointer is given.
TEST_F(TrophyZone, GettersAnswerEntriesInThePool) {
  ASSERT_EQ(feed(poolList({3, 0x0456, 0x1234, kEnemy, 0, 2})), 1);
  u16 itemNo = 0;
  u8 num = 0, entry = 0;
  ASSERT_EQ(gcItemTrophyList(&itemNo, &num, &entry, 3), 1);
  EXPECT_EQ(itemNo, 0x0456);
  EXPECT_EQ(num, 0x34);
  EXPECT_EQ(entry, 2);
  EXPECT_EQ(gcItemTrophyList(nullptr, nullptr, nullptr, 3), 1);
  EXPECT_EQ(gcItemTrophyList3(3), &items().TrophyTbl[3]);
  for (int index : {2, 10, -1}) {
    EXPECT_EQ(gcItemTrophyList(&itemNo, &num, &entry, index), 0) << index;
    EXPECT_EQ(gcItemTrophyList3(index), nullptr) << index;
  }
  ASSERT_EQ(feed(poolList({3, 0})), 1);
  EXPECT_EQ(gcItemTrophyList(&itemNo, &num, &entry, 3), 0) << "emptied";
  EXPECT_EQ(gcItemTrophyList3(3), nullptr);
}

// ---- against the loopback zone server ------------------------------------------------------

struct TrophyLive : zonetest::ZoneLiveTest {
  // The newest request of a command the server took in the first session: its header's ID and
  // length and the bytes after the header; empty for none.
  zonetest::Bytes lastRequest(unsigned command) const {
    zonetest::Bytes b;
    for (const peers::ZoneRequest& r : server->requests(1))
      if (r.command == command && r.bytes.size() >= 4) {
        b = {r.bytes[0], r.bytes[1]};
        b.insert(b.end(), r.bytes.begin() + 4, r.bytes.end());
      }
    return b;
  }
  static GC_ITEM_SYS& sys() { return pGlobalNowZone->ItemSys; }
  // Frames until the trigger takes this value; it is then reset, as the loot window does.
  static bool triggered(GC_TROPHY_TRG trg) {
    const bool ok = until([&] { return sys().Trg == trg; });
    sys().Trg = GC_TROPHY_TRG_NONE;
    return ok;
  }
};

// The server puts money and two items into the pool; the player enters the draw for one (slot
// 0: the first free inventory slot, 2) and, alone, wins it with its roll: the item arrives in
// that slot. It passes on the other, which goes to nobody. An entry for an empty pool entry is
// not answered.
TEST_F(TrophyLive, EntryWinsAndPassLeavesTheItemToNobody) {
  serve("on LOGIN itemmax ItemNum=30,80,80\n"
        "on LOGIN itemlist Category=0 ItemIndex=1 ItemNo=1 ItemNum=12\n"
        "session 1 at 500 trophylist TrophyItemIndex=3 TrophyItemNo=0x0300 TrophyItemNum=2 TargetUniqueNo=2 "
        "TargetActIndex=0x20 Gold=120\n"
        "session 1 at 500 trophylist TrophyItemIndex=5 TrophyItemNo=0x0500 TrophyItemNum=1 TargetUniqueNo=2\n");
  zone(
      [&] {
        ASSERT_TRUE(openConnection() && waitLogIn()) << dump();
        ASSERT_TRUE(until([] { return sys().TrophyNum == 2; })) << dump();
        sys().Trg = GC_TROPHY_TRG_NONE;
        std::vector<u16> numbers;
        for (const SYSMES& m : sysmes()) numbers.push_back(m.MesNo);
        EXPECT_EQ(numbers, (std::vector<u16>{19, 16, 16}));
        EXPECT_EQ(sysmes().at(0).Para[0], 120);
        sysmes().clear();

        ASSERT_EQ(gcItemTrophyEntrySet(3, 0), 1);
        ASSERT_TRUE(triggered(GC_TROPHY_TRG_SOLUTION)) << dump();
        EXPECT_EQ(lastRequest(GP_CLI_COMMAND_TROPHY_ENTRY), zonetest::Bytes({65, 4, 3, 2, 0, 0}));
        ASSERT_EQ(sysmes().size(), 2u) << dump();
        const SYSMES roll = sysmes()[0];
        EXPECT_EQ(roll.MesNo, 17);
        EXPECT_EQ(roll.CasUniqueNo, zonetest::kUnique);
        EXPECT_EQ(roll.TarUniqueNo, kEnemy);
        EXPECT_EQ(roll.Para[0], 0x0300);
        const int points = std::atoi(roll.String2);
        EXPECT_GT(points, 0);
        EXPECT_LT(points, 1000);
        EXPECT_EQ(sysmes()[1].MesNo, 18);
        EXPECT_EQ(sysmes()[1].CasUniqueNo, zonetest::kUnique);
        EXPECT_EQ(sys().TrophyTbl[3].Use, 3);
        EXPECT_EQ(sys().TrophyNum, 1);
        ASSERT_TRUE(until([] { return gcItemIndex(0, 2) != nullptr; })) << dump();
        EXPECT_EQ(gcItemIndex(0, 2)->Head.ItemNo, 0x0300);
        EXPECT_EQ(gcItemIndex(0, 2)->Head.stack, 2u);
        sysmes().clear();

        ASSERT_EQ(gcItemTrophyAbsenceSet(5), 1);
        ASSERT_TRUE(triggered(GC_TROPHY_TRG_SOLUTION)) << dump();
        EXPECT_EQ(lastRequest(GP_CLI_COMMAND_TROPHY_ABSENCE), zonetest::Bytes({66, 4, 5, 0, 0, 0}));
        ASSERT_EQ(sysmes().size(), 1u) << dump();
        EXPECT_EQ(sysmes()[0].MesNo, 31);
        EXPECT_EQ(sysmes()[0].CasUniqueNo, 0u);
        EXPECT_EQ(sys().TrophyTbl[5].Entry, GC_ITEM_TROPHY_ENTRY_KIND_NO);
        EXPECT_EQ(sys().TrophyNum, 0);

        frames(70);  // a second later
        ASSERT_EQ(gcItemTrophyEntrySet(3, 0), 1);
        EXPECT_TRUE(until([&] { return dump().find("no item in pool entry 3: not answered") != std::string::npos; }, 120))
            << dump();
        frames(10);
        EXPECT_EQ(sys().Trg, GC_TROPHY_TRG_NONE);
      },
      false);
}

}  // namespace trophytest

// The group module on a zone record without a server: its handlers in table 2, the member
// table from the group table and member list records (new members, dropped members, the
// oldest entry replaced across the clock's wrap), the walks and counters, invitations, the
// requests' bytes and refusals, the chat-group item, the message board's sequence rules and
// callback, the id check, and records out of range.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_hooks.h"
#include "main/net/sys_ps2/nt_time.h"
#include "tests/main/net/game_cli/group_fixture.h"
#include "tests/main/net/game_cli/record_fixture.h"

namespace {

using group_fixture::ListRecord;
using group_fixture::Member;
using group_fixture::TblRecord;

// The player's identity as the tests expect it back. Other members use numbers such as 0x2002 and
// zones such as 7, 8 or 9, so an entry that took the player's values by mistake would show up in a
// comparison.
constexpr u32 kOwn = 0x00001001;
constexpr u16 kOwnIndex = 0x10;
constexpr u32 kZone = 5;

using gctest::Sent;

// Debug chat lines caught by the hook that SetUp installs. The list is a static local, so it
// outlives a single test; SetUp empties it, and a case that compares the whole list clears it
// first.
std::vector<std::string>& chat() {
  static std::vector<std::string> lines;
  return lines;
}

// Sets the module's clock by splitting milliseconds into whole seconds and a remainder: 1000300
// becomes 1000 and 300. The argument is 32 bits wide, so a sum past 0xFFFFFFFF wraps before the
// split: 0xFFFFFF00 + 1000 arrives as 744.
void clockAt(u32 ms) {
  TimeSys.TimeSec = ms / 1000;
  TimeSys.TimeCnt = ms % 1000;
}

// Opens a detached zone record, gives it the player's identity and starts the group and item
// modules on it. Records go in through feed(), requests come out through sent(), and the tests
// read the module's own block through g() and entry(). The clock and the hooks are process-wide,
// so both are saved and put back around each test.
class Group : public ::testing::Test {
 protected:
  void SetUp() override {
    savedTime_ = TimeSys;
    savedHooks_ = ntGetHooks();
    NtSysHooks h = savedHooks_;
    h.service.appPhase = [] { return 96; };  // in the zone: debug chat lines are kept
    h.text.addChatLine = [](const char* line, u8) {
      chat().push_back(line);
      return true;
    };
    ntSetHooks(h);
    chat().clear();
    // The base time of the tests: an entry written before the clock is moved again carries
    // LifeTime 1000000, and later steps are set as 1000300, 1000500 or 1000700 to tell updates
    // apart.
    clockAt(1000000);
    gcZoneSendQueOpen(30);
    // The identity has to be in the record before gcGroupInit, because entry 0 of both member
    // tables is expected to hold this number and name right after it, before any walk has run.
    z().UniqueNo = kOwn;
    z().ActIndex = kOwnIndex;
    z().ZoneNo = kZone;
    std::memcpy(z().sName, "Tarou", 6);
    ASSERT_EQ(gcGroupInit(), 1);
    // The carried inventory holds 81 slots (the chat-group item is equipped from one).
    ASSERT_EQ(gcItemInit(), 1);
    // Bytes 4, 5 and 6 each carry a slot count. With 81 slots the valid indices are 0 to 80, which
    // is why the tests accept slot 80 and expect slot 81 to be refused.
    std::vector<u8> max = rec(GP_SERV_COMMAND_ITEM_MAX, 8);
    max[4] = max[5] = max[6] = 81;
    ASSERT_EQ(RecvItemMax(&z(), nullptr, reinterpret_cast<GP_GAME*>(max.data())), 1);
  }
  void TearDown() override {
    gcZoneSendQueClose();
    ntSetHooks(savedHooks_);
    TimeSys = savedTime_;
  }

  static GC_ZONE& z() { return *pGlobalNowZone; }
  // Reads pGlobalNowZone anew at each call, so it needs an open zone record, and a reference kept
  // from it must not be used after gcZoneSendQueClose.
  static GC_GROUP_SYS& g() { return pGlobalNowZone->GroupSys; }
  // Table 0 serves kinds 0 and 2, the party and the alliance; table 1 is the chat group's. Entry 0
  // is the player's place and i runs from 0 to 19; nothing here checks the range.
  static GC_GROUP_MEMBER& entry(int table, int i) { return g().GroupTbl[table].MemberTbl[i]; }
  // Past every command's one-second interval.
  static void later() { clockAt(ntTimeGet() + 1001); }

  // A record handed to the handler table 2 holds for its command, as the dispatcher does.
  static char feed(std::vector<u8>& r) {
    // A missing handler yields 0, the same value as a refused record. The EXPECT_NE is what tells
    // the two apart in tests that expect 0.
    GP_GAME* rec = GP_GAME::at(r.data());
    GC_ZONE_RECV_FUNC f = pZoneSys->pCommandRunTbl2[rec->ID()];
    EXPECT_NE(f, nullptr) << rec->ID();
    return f ? f(pGlobalNowZone, nullptr, rec) : 0;
  }
  // An empty record. The header counts in words of 4 bytes, so size should be a multiple of 4 (176
  // is stored as 44). The buffer has the largest size whatever the header says, so a "short"
  // record is short by its declared length and its reads stay inside the buffer.
  static std::vector<u8> rec(unsigned command, unsigned size) {
    std::vector<u8> r(GP_GAME::kSizeMax, 0);
    GP_GAME::at(r.data())->SetID(command);
    GP_GAME::at(r.data())->SetSize2(size / 4);
    return r;
  }
  // Hands over the requests queued since the last call and empties the queue: after one call a
  // second gives nothing until something new is requested. Tests rely on this to tie requests to
  // the step just made.
  static std::vector<Sent> sent() { return gctest::requests(); }
  // The unique numbers a walk of `kind` gives.
  static std::vector<u32> walk(int kind) {
    // The module keeps the position of the walk, as gcGroupLookNext takes no argument, so the walk
    // is run to its end here before another can start. It is not a plain read: it puts a missing
    // player entry back and requests the member list when it meets a member without a name.
    std::vector<u32> out;
    for (GC_GROUP_MEMBER* m = gcGroupLookStart(kind); m; m = gcGroupLookNext()) out.push_back(m->UniequeNo);
    return out;
  }
  static char table(int kind, const std::vector<Member>& members) {
    std::vector<u8> r = TblRecord(kind, members);
    return feed(r);
  }
  // The actor index is fixed at 0x40, so a member named through this helper has 0x40 afterwards,
  // whatever its table record said. That is the index the strike and change requests are expected
  // to carry.
  static char list(unsigned command, int kind, u32 unique, u32 gattr, const std::string& name, u8 zone = 0,
                   unsigned tail = 16) {
    std::vector<u8> r = ListRecord(command, kind, unique, 0x40, gattr, zone, name, tail);
    return feed(r);
  }

 private:
  NT_TIME_SYS savedTime_{};
  NtSysHooks savedHooks_{};
};

// ---- set-up, walk, counters --------------------------------------------------------------------

TEST_F(Group, RightAfterEntryThePlayerIsAloneInEntryZeroOfBothTables) {
  // The nine commands belong in table 2 alone. The same slot in the first table has to stay null,
  // so both tables are looked at for each command.
  const std::pair<unsigned, GC_ZONE_RECV_FUNC> handlers[] = {
      {220, RecvGroupSolicitReq}, {221, RecvGroupList}, {226, RecvGroupList2}, {222, RecvGroupSolicitNo},
      {223, RecvGroupAttr},       {224, RecvComlink},   {225, RecvCheckID},    {200, RecvGroupTbl},
      {204, RecvComlinkMessage},
  };
  for (const auto& [command, f] : handlers) {
    EXPECT_EQ(pZoneSys->pCommandRunTbl2[command], f) << command;
    EXPECT_EQ(pZoneSys->pCommandRunTbl[command], nullptr) << command;
  }
  for (int t : {0, 1}) {
    EXPECT_EQ(entry(t, 0).UniequeNo, kOwn);
    EXPECT_STREQ(reinterpret_cast<const char*>(entry(t, 0).sName), "Tarou");
  }
  EXPECT_EQ(gcGroupNumGet(0), 1);
  EXPECT_EQ(gcGroupNumGet(2), 1) << "a party chat line needs 2";
  EXPECT_EQ(gcGroupNumGet(1), 0) << "reported";
  EXPECT_EQ(gcGroupNumGet(7), 0);
  for (int kind : {0, 1, 2}) EXPECT_EQ(walk(kind), std::vector<u32>{kOwn}) << kind;
  GC_GROUP_MEMBER* own = gcGroupLookStart(1);
  EXPECT_EQ(own->ActIndex, kOwnIndex);
  EXPECT_EQ(own->ZoneNo, kZone);
  // Kind 3 has no table, so the walk does not start, and asking for the next member after that
  // gives null as well.
  EXPECT_EQ(gcGroupLookStart(3), nullptr);
  EXPECT_EQ(gcGroupLookNext(), nullptr);
  // The walks above met just the player, whose entry already has a name, so no member list was
  // requested.
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(DebugGroupCheck(), GC_GROUP_MODE_NONE);

  // Without a zone record.
  gcZoneSendQueClose();
  // Without a zone record each call gives its empty answer: 0, null, or GC_GROUP_MODE_END, which
  // differs from the GC_GROUP_MODE_NONE of an open record with no event.
  EXPECT_EQ(gcGroupInit(), 0);
  EXPECT_EQ(gcGroupLookStart(0), nullptr);
  EXPECT_EQ(gcGroupLookNext(), nullptr);
  EXPECT_EQ(gcGroupNumGet(2), 0);
  EXPECT_EQ(DebugGroupCheck(), GC_GROUP_MODE_END);
  EXPECT_EQ(gcGroupListReqSet(0), 0);
  // Opens a record again so that TearDown has one to close.
  gcZoneSendQueOpen(30);
}

TEST_F(Group, TableRecordsAddDropAndUpdateMembersAndTheWalkAsksForMissingNames) {
  // 0x2002 and 0x2003 in the player's party, 0x2004 in the alliance's other party.
  ASSERT_EQ(table(0, {{kOwn, kOwnIndex, kZone}, {0x2002, 0x21, 7}, {0x2003, 0x22, kZone}, {0x2004, 0x23, 9, 1}}), 1);
  // Members take the free entries in the order the record lists them, here 1 to 3 behind the
  // player, and ListIndex repeats the entry's own position.
  EXPECT_EQ(entry(0, 1).UniequeNo, 0x2002u);
  EXPECT_EQ(entry(0, 1).ListIndex, 1);
  EXPECT_EQ(entry(0, 1).ActIndex, 0x21);
  EXPECT_EQ(entry(0, 1).ZoneNo, 7u);
  EXPECT_EQ(entry(0, 1).LifeTime, 1000000u);
  EXPECT_EQ(entry(0, 3).ListIndex, 3);
  // The last word of a table entry holds the party number in its low two bits and the zone in its
  // high byte. For 0x2004 it is 1 | 9 << 8 = 0x0901, read back as party 1.
  EXPECT_EQ(entry(0, 3).GAttr.PartyNo(), 1u);
  EXPECT_EQ(entry(0, 2).sName[0], 0) << "a new member has no name yet";
  // The party count leaves out 0x2004, whose party number 1 differs from the player's 0. The
  // alliance count takes in the whole table, hence 3 against 4.
  EXPECT_EQ(gcGroupNumGet(0), 3);
  EXPECT_EQ(gcGroupNumGet(2), 4);
  EXPECT_EQ(walk(2), (std::vector<u32>{kOwn, 0x2002, 0x2003, 0x2004}));
  // The walk reached nameless members: the list requests, the second replacing the first.
  std::vector<Sent> out = sent();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].command, GP_CLI_COMMAND_GROUP_LIST_REQ);
  // Byte 4 of a list request is the group kind; gcGroupListReqSet(0) writes 0 there. The request
  // still in the queue after the walk is the one for kind 1.
  EXPECT_EQ(out[0].u8at(4), 1u);
  EXPECT_EQ(walk(0), (std::vector<u32>{kOwn, 0x2002, 0x2003})) << "the party: the player's party number";
  EXPECT_EQ(sent().size(), 1u) << "asked again";

  // Named by list records, the walks ask nothing.
  for (u32 u : {0x2002u, 0x2003u, 0x2004u}) ASSERT_EQ(list(221, 0, u, u == 0x2004 ? 1 : 0, "M" + std::to_string(u)), 1);
  EXPECT_EQ(walk(2).size(), 4u);
  EXPECT_TRUE(sent().empty());

  // The next record drops 0x2003 and adds 0x2005 (in the first entry free while the record is
  // read: 0x2003 leaves after); 0x2002 changes actor index and zone, keeping its name.
  clockAt(1000500);
  ASSERT_EQ(table(0, {{kOwn, kOwnIndex, kZone}, {0x2002, 0x31, 8}, {0x2004, 0x23, 9, 1}, {0x2005, 0x24, kZone}}), 1);
  // The freed entry stays as a hole: later members do not move up, and 0x2005 sits in entry 4
  // because entry 2 was still taken when it was read. The walk below steps over the hole.
  EXPECT_EQ(entry(0, 2).UniequeNo, 0u);
  EXPECT_EQ(entry(0, 4).UniequeNo, 0x2005u);
  EXPECT_EQ(entry(0, 4).ListIndex, 4);
  EXPECT_EQ(entry(0, 4).sName[0], 0);
  EXPECT_EQ(entry(0, 1).ActIndex, 0x31);
  EXPECT_EQ(entry(0, 1).ZoneNo, 8u);
  EXPECT_EQ(entry(0, 1).LifeTime, 1000500u);
  // The name came from std::to_string, so it is the decimal form: 0x2002 is 8194.
  EXPECT_STREQ(reinterpret_cast<const char*>(entry(0, 1).sName), "M8194");
  EXPECT_EQ(walk(2), (std::vector<u32>{kOwn, 0x2002, 0x2004, 0x2005}));
  EXPECT_EQ(sent().size(), 1u) << "0x2005 has no name";

  // A record that lists nobody empties the table, the player's entry too, until the next walk.
  ASSERT_EQ(table(0, {}), 1);
  EXPECT_EQ(entry(0, 0).UniequeNo, 0u);
  // The count looks at the table as it stands and does not restore the player. The walk on the
  // next line does, which is why the same count is 1 after it.
  EXPECT_EQ(gcGroupNumGet(2), 0);
  EXPECT_EQ(walk(0), std::vector<u32>{kOwn});
  EXPECT_EQ(gcGroupNumGet(2), 1);
  // The chat group's table is its own.
  ASSERT_EQ(table(1, {{kOwn, kOwnIndex, kZone}, {0x3001, 0x50, kZone}}), 1);
  EXPECT_EQ(walk(1), (std::vector<u32>{kOwn, 0x3001}));
  EXPECT_EQ(gcGroupNumGet(2), 1);
}

// Fills table 0, makes entry 7 the one updated longest ago, then sends a table whose first member
// is new. The wrapping case starts 256 ms before the clock returns to 0: entry 11 is stamped 240
// ms after the start, entry 12 at 260 ms and so with clock value 4. Entries 12 to 19 therefore
// hold values from 4 to 144, and choosing the smallest number would replace entry 12. Measured as
// unsigned differences from the final time, entry 7 is 1000 ms old, entry 0 980 and entry 19 600.
TEST_F(Group, WithTwentyEntriesInUseTheOneUpdatedLongestAgoIsReplaced) {
  const struct {
    const char* what;
    u32 start;
  } cases[] = {
      {"plain", 1000000},
      {"across the clock's wrap", 0xFFFFFF00u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clockAt(c.start);
    std::vector<Member> all{{kOwn, kOwnIndex, kZone}};
    for (u32 i = 1; i < 20; ++i) all.push_back({0x4000 + i, static_cast<u16>(0x100 + i), kZone});
    ASSERT_EQ(table(0, all), 1);
    for (u32 i = 1; i < 20; ++i) ASSERT_EQ(list(226, 0, 0x4000 + i, 0, "N" + std::to_string(i)), 1);
    // Every entry but 7 is updated later, 20 ms apart, by an attribute record: 7 is the oldest
    // (across the wrap the later ones hold small clock values).
    for (u32 i = 0; i < 20; ++i) {
      if (i == 7) continue;
      clockAt(c.start + 20 * (i + 1));
      // The remaining bytes stay 0, the kind at byte 24 among them, so the record addresses table
      // 0. It refreshes LifeTime and sets the points to 0, but leaves the name, which is checked
      // at the end.
      std::vector<u8> r = rec(223, 28);
      le::store32(r.data() + 4, all[i].UniqueNo);
      le::store16(r.data() + 20, all[i].ActIndex);
      ASSERT_EQ(feed(r), 1) << i;
    }
    // A mark in a field that none of these records writes. It has to be gone afterwards, which
    // shows that the entry is cleared for its new owner and not just renumbered.
    entry(0, 7).LootPointTbl[3] = 55;
    clockAt(c.start + 1000);
    // The new member first, then all but the replaced one.
    std::vector<Member> next{{0x5000, 0x200, kZone}};
    for (u32 i = 0; i < 20; ++i)
      if (i != 7) next.push_back(all[i]);
    ASSERT_EQ(table(0, next), 1);
    const GC_GROUP_MEMBER& m = entry(0, 7);
    EXPECT_EQ(m.UniequeNo, 0x5000u);
    EXPECT_EQ(m.ListIndex, 7);
    EXPECT_EQ(m.sName[0], 0);
    EXPECT_EQ(m.LootPointTbl[3], 0);
    EXPECT_EQ(m.LifeTime, c.start + 1000);
    for (int i = 1; i < 20; ++i) {
      if (i != 7) {
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry(0, i).sName)), "N" + std::to_string(i));
      }
    }
    EXPECT_EQ(gcGroupNumGet(2), 20);
    // Empties the table for the next case, which would otherwise start with twenty entries stamped
    // under the first case's clock.
    ASSERT_EQ(table(0, {}), 1);
  }
}

// ---- member list and attribute records -----------------------------------------------------------

TEST_F(Group, ListRecordsNameKnownMembersAndListTwoAddsNewOnes) {
  ASSERT_EQ(table(0, {{kOwn, kOwnIndex, kZone}, {0x2002, 0x21, 7}}), 1);
  clockAt(1000300);
  // The rows build on each other: 0x2009 has to be refused by command 221 before command 226 adds
  // it, and the long name comes last because it is the one read back. Its tail of 20 bytes makes a
  // record of 52, from which 52 - 36 = 16 bytes are read and 15 characters kept.
  const struct {
    const char* what;
    unsigned command;
    u32 unique;
    std::string name;
    unsigned tail;
    char result;
  } cases[] = {
      {"an empty name", 221, 0x2002, "", 16, 0},
      {"a name in a four-byte tail (read as size - 36: nothing)", 221, 0x2002, "Abc", 4, 0},
      {"a member not in the table", 221, 0x2009, "Who", 16, 0},
      {"list-2 adds it", 226, 0x2009, "Newby", 16, 1},
      {"a known member", 221, 0x2002, "Hanako", 16, 1},
      {"a long name: 15 bytes kept", 221, 0x2002, "Abcdefghijklmnopqrs", 20, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The attribute word 0x15 has 1 in its low two bits, which puts both members in party 1. The
    // zone is given as 9 to tell a list record that sets the zone from one that leaves it.
    EXPECT_EQ(list(c.command, 0, c.unique, 0x15, c.name, 9, c.tail), c.result);
  }
  EXPECT_STREQ(reinterpret_cast<const char*>(entry(0, 1).sName), "Abcdefghijklmno");
  const GC_GROUP_MEMBER& known = entry(0, 1);
  EXPECT_EQ(known.ZoneNo, 7u) << "list records keep the zone";
  EXPECT_EQ(known.Hp, 1000);
  EXPECT_EQ(known.Mp, 200);
  EXPECT_EQ(known.Tp, 30);
  EXPECT_EQ(known.HpMax, 100);
  EXPECT_EQ(known.MpMax, 90);
  EXPECT_EQ(known.ActIndex, 0x40);
  EXPECT_EQ(known.GAttr.w, 0x15u);
  EXPECT_EQ(known.LifeTime, 1000300u);
  const GC_GROUP_MEMBER& added = entry(0, 2);
  EXPECT_EQ(added.UniequeNo, 0x2009u);
  EXPECT_EQ(added.ListIndex, 2);
  EXPECT_EQ(added.ZoneNo, 9u) << "list-2 sets the zone";
  EXPECT_STREQ(reinterpret_cast<const char*>(added.sName), "Newby");
  EXPECT_EQ(g().GAttr.w, 0u) << "only the player's own record sets the player's attributes";
  EXPECT_EQ(walk(0), std::vector<u32>{kOwn}) << "both members are in party 1 (0x15), the player in 0";
  EXPECT_EQ(gcGroupNumGet(0), 1);

  // The player's own record goes to entry 0 and gives the player's attributes: party 1 now,
  // so the party walk shows party 1's members.
  ASSERT_EQ(list(221, 0, kOwn, 0x05, "Tarou"), 1);
  // 0x05 is party number 1 in the low two bits plus 0x04, the party leader flag.
  EXPECT_EQ(g().GAttr.PartyNo(), 1u);
  EXPECT_EQ(g().GAttr.PartyLeaderFlg(), 1u);
  EXPECT_EQ(entry(0, 0).GAttr.w, 0x05u);
  // The party walk compares with the player's own party number, so the same two members that were
  // left out above are now shown, although their entries have not changed.
  EXPECT_EQ(walk(0), (std::vector<u32>{kOwn, 0x2002, 0x2009}));
  EXPECT_EQ(gcGroupNumGet(0), 3);
  EXPECT_EQ(gcGroupNumGet(2), 3);
}

TEST_F(Group, AttributeRecordsUpdateThePointsOfKnownMembersOnly) {
  ASSERT_EQ(table(0, {{kOwn, kOwnIndex, kZone}, {0x2002, 0x21, 7}}), 1);
  clockAt(1000700);
  // Builds an attribute record: three 32-bit points from byte 8, the actor index at 20, the two
  // maxima at 22 and 23, the kind at 24. A declared size of 24 ends just before the kind byte,
  // which makes it the short case. The -5 is stored as its unsigned bit pattern and has to come
  // back negative.
  auto attr = [](u32 unique, int kind, unsigned size = 28) {
    std::vector<u8> r = rec(223, size);
    le::store32(r.data() + 4, unique);
    le::store32(r.data() + 8, static_cast<u32>(-5));
    le::store32(r.data() + 12, 66);
    le::store32(r.data() + 16, 77);
    le::store16(r.data() + 20, 0x99);
    r[22] = 88;
    r[23] = 44;
    r[24] = static_cast<u8>(kind);
    return r;
  };
  const struct {
    const char* what;
    std::vector<u8> r;
    char result;
  } cases[] = {
      {"unique number 0", attr(0, 0), 0},
      {"unknown member", attr(0x2009, 0), 0},
      {"kind 3", attr(0x2002, 3), 0},
      {"short record", attr(0x2002, 0, 24), 0},
      {"the alliance's view of the same table", attr(0x2002, 2), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<u8> r = c.r;
    EXPECT_EQ(feed(r), c.result);
  }
  const GC_GROUP_MEMBER& m = entry(0, 1);
  EXPECT_EQ(m.Hp, -5);
  EXPECT_EQ(m.Mp, 66);
  EXPECT_EQ(m.Tp, 77);
  EXPECT_EQ(m.ActIndex, 0x99);
  EXPECT_EQ(m.HpMax, 88);
  EXPECT_EQ(m.MpMax, 44);
  EXPECT_EQ(m.LifeTime, 1000700u);
  // The attribute record leaves the zone alone; it is still the 7 of the table record.
  EXPECT_EQ(m.ZoneNo, 7u);
}

// ---- invitations -----------------------------------------------------------------------------------

TEST_F(Group, InvitationsAndRefusalsSetTheLastGroupEvent) {
  // Byte 11 carries the kind of group the invitation is for, and 0x7777 is the inviter that the
  // module has to remember.
  auto invite = [](int kind) {
    std::vector<u8> r = rec(220, 32);
    le::store32(r.data() + 4, 0x7777);
    le::store16(r.data() + 8, 0x77);
    r[11] = static_cast<u8>(kind);
    return feed(r);
  };
  EXPECT_EQ(invite(0), 1);
  EXPECT_EQ(g().SolicitUniqueNo, 0x7777u);
  EXPECT_EQ(g().SolicitActIndex, 0x77);
  EXPECT_EQ(DebugGroupCheck(), GC_GROUP_MODE_SOLICIT_REQ);
  EXPECT_EQ(DebugGroupCheck(), GC_GROUP_MODE_NONE) << "reset by the read";
  EXPECT_EQ(invite(2), 1);
  EXPECT_EQ(g().SolicitKind, 2);
  EXPECT_EQ(DebugGroupCheck(), GC_GROUP_MODE_ALLI_REQ);
  // A refused invitation leaves the remembered kind at 2 and raises no event. The read two lines
  // above had already reset the last one.
  EXPECT_EQ(invite(3), 0) << "no such group";
  EXPECT_EQ(g().SolicitKind, 2);
  EXPECT_EQ(DebugGroupCheck(), GC_GROUP_MODE_NONE);

  // Reason 3 is the one case that keeps the remembered invitation; the others clear it. Reason 255
  // stands for values with no mode of their own and gives the same result as 4.
  const struct {
    u8 reason;
    int mode;
    bool clears;
  } cases[] = {
      {3, GC_GROUP_MODE_SOLICIT_OK_SEND, false}, {0, GC_GROUP_MODE_SOLICIT_NO_ERR, true},
      {1, GC_GROUP_MODE_SOLICIT_NO_OTHER, true}, {2, GC_GROUP_MODE_SOLICIT_NO_MEMBER, true},
      {4, GC_GROUP_MODE_SOLICIT_NO_NORMAL, true}, {255, GC_GROUP_MODE_SOLICIT_NO_NORMAL, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.reason));
    // Invites again in each round because the case before may have cleared the number. The
    // invitation's own event is overwritten by the one from the refusal record, as a single last
    // event is kept.
    ASSERT_EQ(invite(0), 1);
    std::vector<u8> r = rec(222, 8);
    r[4] = c.reason;
    EXPECT_EQ(feed(r), 1);
    EXPECT_EQ(DebugGroupCheck(), c.mode);
    EXPECT_EQ(g().SolicitUniqueNo, c.clears ? 0u : 0x7777u);
  }
}

// ---- requests ---------------------------------------------------------------------------------------

TEST_F(Group, EachRequestCarriesItsFieldsAtTheirOffsets) {
  ASSERT_EQ(table(0, {{kOwn, kOwnIndex, kZone}, {0x2002, 0x21, 7}}), 1);
  // The strike by entry copies the member's name from the table, so the member needs one before
  // the requests are made.
  ASSERT_EQ(list(221, 0, 0x2002, 0, "Hanako"), 1);
  ASSERT_EQ(list(221, 0, kOwn, 0xFF, "Tarou"), 1);  // every right
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas cannot capture. Their arguments are literals or
    // objects with static storage.
    char (*call)();
    unsigned id;
    unsigned size;  // Size2 x 4
    void (*check)(const Sent&);
  };
  const Case cases[] = {
      {"invitation", [] { return gcGroupSolicitReqSet(0x3003, 0x33, 2); }, 110, 12,
       [](const Sent& s) {
         EXPECT_EQ(s.u32at(4), 0x3003u);
         EXPECT_EQ(s.u16at(8), 0x33u);
         EXPECT_EQ(s.u8at(10), 2u);
         EXPECT_EQ(g().SolicitUniqueNo, 0x3003u) << "remembered";
         EXPECT_EQ(g().SolicitKind, 2);
       }},
      {"answer", [] { return gcGroupSolicitResSet(1); }, 116, 8, [](const Sent& s) { EXPECT_EQ(s.u8at(4), 1u); }},
      {"leave", [] { return gcGroupLeaveSet(2); }, 111, 8, [](const Sent& s) { EXPECT_EQ(s.u8at(4), 2u); }},
      {"break-up", [] { return gcGroupBreakupSet(1); }, 112, 8, [](const Sent& s) { EXPECT_EQ(s.u8at(4), 1u); }},
      {"strike by entry", [] { return gcGroupStrikeSet(0, 1); }, 113, 28,
       [](const Sent& s) {
         EXPECT_EQ(s.u32at(4), 0x2002u);
         EXPECT_EQ(s.u16at(8), 0x40u);
         EXPECT_EQ(s.u8at(10), 0u);
         // The name field is 16 bytes from byte 12 and ends the request at 28. At most 15
         // characters fit, which leaves byte 27 as the terminator.
         EXPECT_EQ(s.text(12, 16), "Hanako");
       }},
      {"strike by name", [] { return gcGroupStrike2Set(2, "Abcdefghijklmnopq"); }, 113, 28,
       [](const Sent& s) {
         EXPECT_EQ(s.u32at(4), 0u);
         EXPECT_EQ(s.u16at(8), 0u);
         EXPECT_EQ(s.u8at(10), 2u);
         EXPECT_EQ(s.text(12, 16), "Abcdefghijklmno") << "15 bytes";
         EXPECT_EQ(s.u8at(27), 0u);
       }},
      {"change by entry", [] { return gcGroupChangeSet(0, 1, 3); }, 115, 12,
       [](const Sent& s) {
         EXPECT_EQ(s.u32at(4), 0x2002u);
         EXPECT_EQ(s.u16at(8), 0x40u);
         EXPECT_EQ(s.u8at(10), 0u);
         EXPECT_EQ(s.u8at(11), 3u);
       }},
      {"change by name", [] { return gcGroupChangeSet2(1, "Abcdefghijklmnopq", 4); }, 119, 24,
       [](const Sent& s) {
         EXPECT_EQ(s.text(4, 16), "Abcdefghijklmno");
         EXPECT_EQ(s.u8at(19), 0u);
         EXPECT_EQ(s.u8at(20), 1u);
         EXPECT_EQ(s.u8at(21), 4u);
       }},
      {"member list", [] { return gcGroupListReqSet(0); }, 118, 8, [](const Sent& s) { EXPECT_EQ(s.u8at(4), 0u); }},
      {"id check", [] { return gcGroupCheckID(1, nullptr); }, 120, 4, [](const Sent&) {}},
      {"make a chat group", [] { return gcGroupComlinkMakeSet(6); }, 195, 8,
       [](const Sent& s) { EXPECT_EQ(s.u8at(4), 6u); }},
      {"equip the chat-group item", [] { return gcGroupComlinkActiveSet(80, 1, "\x11\x22\x33\x00\x44\x55\x66\x77\x88\x99\xAA\xBB\xCC\xDD\xEE", 0x1A, 3, 9); },
       196, 24,
       [](const Sent& s) {
         // Each colour part keeps its low four bits: r is 0x1A and loses the 1, leaving 0xA, and g
         // is 3, so the byte is 0x3A. In the next byte b 9 and alpha 15 give 0xF9.
         EXPECT_EQ(s.u8at(4), 0x3Au) << "r low, g high, 4 bits each";
         EXPECT_EQ(s.u8at(5), 0xF9u) << "b low, alpha 15 high";
         EXPECT_EQ(s.u8at(6), 80u);
         EXPECT_EQ(s.u8at(7), 1u);
         // The packed name has a zero as its fourth byte. A copy that treated it as a string would
         // stop after three bytes, so the comparison covers all 15 by length.
         const u8 name[15] = {0x11, 0x22, 0x33, 0x00, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE};
         EXPECT_EQ(std::memcmp(&s.bytes.at(8), name, 15), 0) << "all 15 packed bytes";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Moves the clock past the interval before each request, because some cases share a command:
    // both strikes are 113.
    later();
    EXPECT_EQ(c.call(), 1);
    std::vector<Sent> out = sent();
    ASSERT_TRUE(gctest::oneRequest(out, c.id, c.size));
    c.check(out[0]);
  }
}

TEST_F(Group, RequestsOutsideTheirRulesAreNotSent) {
  ASSERT_EQ(table(0, {{kOwn, kOwnIndex, kZone}, {0x2002, 0x21, 7}}), 1);
  // Static, so the lambdas without captures in the table below can use them. The two lengths sit
  // on either side of the limit: 150 is accepted, 151 refused.
  static const std::string s150(150, 'n'), s151(151, 'n');
  struct Case {
    const char* what;
    char (*call)();
  };
  const Case refused[] = {
      {"an invitation of nobody", [] { return gcGroupSolicitReqSet(0, 1, 0); }},
      {"an invitation to kind 3", [] { return gcGroupSolicitReqSet(5, 1, 3); }},
      {"leave kind 3", [] { return gcGroupLeaveSet(3); }},
      {"break-up kind 3", [] { return gcGroupBreakupSet(3); }},
      {"strike entry 20", [] { return gcGroupStrikeSet(0, 20); }},
      {"strike entry -1", [] { return gcGroupStrikeSet(2, -1); }},
      {"strike kind 3", [] { return gcGroupStrikeSet(3, 1); }},
      {"strike an empty name", [] { return gcGroupStrike2Set(0, ""); }},
      {"strike a name of 151", [] { return gcGroupStrike2Set(0, s151.c_str()); }},
      {"strike no name", [] { return gcGroupStrike2Set(0, nullptr); }},
      {"change entry 20", [] { return gcGroupChangeSet(0, 20, 1); }},
      {"change a name of 151", [] { return gcGroupChangeSet2(0, s151.c_str(), 1); }},
      {"change kind 3", [] { return gcGroupChangeSet2(3, "a", 1); }},
      {"list kind 3", [] { return gcGroupListReqSet(3); }},
      {"id check kind 3", [] { return gcGroupCheckID(3, nullptr); }},
      {"equip without a name", [] { return gcGroupComlinkActiveSet(3, 1, "", 1, 1, 1); }},
      {"equip slot 81", [] { return gcGroupComlinkActiveSet(81, 1, "abc", 1, 1, 1); }},
      {"equip slot -1", [] { return gcGroupComlinkActiveSet(-1, 1, "abc", 1, 1, 1); }},
      {"name the chat group", [] { return gcGroupComlinkNameSet("abc"); }},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), 0);
    EXPECT_TRUE(sent().empty());
  }
  // A name of 150 passes (cut to the field).
  EXPECT_EQ(gcGroupStrike2Set(0, s150.c_str()), 1);
  EXPECT_EQ(gcGroupChangeSet2(0, s150.c_str(), 1), 1);
  // The strike and the change are different commands, 113 and 119, so both are queued in the same
  // second, and the refusals before them did not hold them back.
  EXPECT_EQ(sent().size(), 2u);
  // Within the one-second interval a second request of a command is not queued.
  later();
  EXPECT_EQ(gcGroupSolicitResSet(0), 1);
  EXPECT_EQ(gcGroupSolicitResSet(0), 0);
  EXPECT_EQ(sent().size(), 1u);
}

TEST_F(Group, BreakUpNeedsTheKindsRightInThePlayersOwnAttributes) {
  // The flag needed is 0x04 for the party, 0x08 for the alliance and 0x40 for the chat group. 0xBF
  // is every bit but 0x40, so no other right can stand in for the master flag. Kind 3 fails even
  // with all bits set.
  const struct {
    const char* what;
    u32 attr;  // the player's own attributes
    int kind;
    char result;
  } cases[] = {
      {"party without the leader flag", 0x00, 0, 0},   {"party with it", 0x04, 0, 1},
      {"alliance with the party's flag only", 0x04, 2, 0}, {"alliance with its flag", 0x08, 2, 1},
      {"chat group without the master flag", 0xBF, 1, 0}, {"chat group with it", 0x40, 1, 1},
      {"kind 3", 0xFF, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    later();
    // The player's rights arrive in a list record of kind 0, even where the break-up is for the
    // alliance or the chat group: the module checks one attribute word, g().GAttr, for the three
    // kinds.
    ASSERT_EQ(list(221, 0, kOwn, c.attr, "Tarou"), 1);
    EXPECT_EQ(gcGroupBreakupSet(c.kind), c.result);
    std::vector<Sent> out = sent();
    ASSERT_EQ(out.size(), c.result ? 1u : 0u);
    if (c.result) {
      EXPECT_EQ(out[0].u8at(4), static_cast<unsigned>(c.kind));
    }
  }
}

// ---- chat-group item ----------------------------------------------------------------------------------

TEST_F(Group, TheChatGroupItemSlotComesFromItsRecord) {
  auto comlink = [](u8 slot) {
    std::vector<u8> r = rec(224, 8);
    r[4] = slot;
    return feed(r);
  };
  // An address that is compared but not read through. If it is still there after a call that
  // answered 0, the call left the output alone.
  const u8* data = reinterpret_cast<const u8*>(1);
  int slot = -1;
  EXPECT_EQ(gcGroupComlinkActiveGet(&data, &slot), 0) << "none equipped";
  EXPECT_EQ(comlink(12), 1);
  // The record stores the slot without asking whether it holds an item. That is decided when the
  // active item is read, so 12 is kept here although the next read still answers 0.
  EXPECT_EQ(g().ComlinkItemIndex, 12);
  EXPECT_EQ(comlink(81), 0) << "no such slot";
  EXPECT_EQ(comlink(255), 0);
  EXPECT_EQ(g().ComlinkItemIndex, 12);
  // The slot holds no item: not equipped, nothing written.
  EXPECT_EQ(gcGroupComlinkActiveGet(&data, &slot), 0);
  EXPECT_EQ(data, reinterpret_cast<const u8*>(1));
  EXPECT_EQ(slot, -1);
  // The item arrives with its attribute bytes: equipped, its bytes and slot given.
  std::vector<u8> attr = rec(GP_SERV_COMMAND_ITEM_ATTR, 44);  // 41 bytes in whole words
  le::store32(&attr[4], 1);
  le::store16(&attr[12], 0x1234);
  attr[14] = 0;
  attr[15] = 12;
  // The 24 attribute bytes start at 17 and count up from 0xA0, so the first and the last (0xB7)
  // show both where the returned pointer starts and how far the bytes reach. Byte 15 above names
  // slot 12, the one chosen by the chat-group record.
  for (int i = 0; i < 24; ++i) attr[17 + i] = static_cast<u8>(0xA0 + i);
  ASSERT_EQ(RecvItemAttr(&z(), nullptr, reinterpret_cast<GP_GAME*>(attr.data())), 1);
  EXPECT_EQ(gcGroupComlinkActiveGet(&data, &slot), 1);
  ASSERT_NE(data, reinterpret_cast<const u8*>(1));
  EXPECT_EQ(data[0], 0xA0);
  EXPECT_EQ(data[23], 0xA0 + 23);
  EXPECT_EQ(slot, 12);
  EXPECT_EQ(gcGroupComlinkActiveGet(nullptr, nullptr), 1) << "either pointer may be left out";
  EXPECT_EQ(comlink(0), 1);
  // Slot 0 is an ordinary slot and has to be stored as such, not taken for "none equipped".
  EXPECT_EQ(g().ComlinkItemIndex, 0);
}

// ---- message board -----------------------------------------------------------------------------------

struct BoardSeen {
  int calls = 0;
  const GP_SERV_CHIMELINK_MESSAGE* msg = nullptr;
  void* user = nullptr;
};
// The board callback is a plain function, so what it saw is kept in one static object. Tests that
// count calls reset it first.
BoardSeen& board() {
  static BoardSeen b;
  return b;
}
void boardCb(GP_SERV_CHIMELINK_MESSAGE* m, void* user) {
  ++board().calls;
  // Keeps the pointer, not the contents. A test can then check that it points at the module's own
  // copy and not at the record that was fed in.
  board().msg = m;
  board().user = user;
}

TEST_F(Group, BoardRequestsNumberTheirSequenceWritesInFifteenBits) {
  struct Case {
    const char* what;
    // The number of the request before. Reads add 1 in 16 bits, writes and the rights read also
    // drop the top bit, and a result of 0 becomes 1. Examples: a read after 0x7FFF gets 0x8000, a
    // write after 0x7FFF gets 0 and so 1, and a write after 0x8005 gets 0x8006 & 0x7FFF = 6.
    u16 last;
    char (*call)();
    unsigned id;
    u16 seq;
  };
  const Case cases[] = {
      {"read", 5, [] { return gcGroupGetComlinkMessage(0x99, boardCb, nullptr); }, 225, 6},
      {"read past 15 bits", 0x7FFF, [] { return gcGroupGetComlinkMessage(0x99, boardCb, nullptr); }, 225, 0x8000},
      {"read skips 0", 0xFFFF, [] { return gcGroupGetComlinkPubMessage(0x98); }, 227, 1},
      {"write masked", 0x7FFE, [] { return gcGroupSetComlinkMessage("a", 1); }, 226, 0x7FFF},
      {"write skips 0", 0x7FFF, [] { return gcGroupSetComlinkPubMessage("a", 1); }, 226, 1},
      {"write from above 15 bits", 0x8005, [] { return gcGroupSetComlinkMessageAccessRight(1, 1, 1); }, 226, 6},
      {"rights read masked", 0xFFFF, [] { return gcGroupGetComlinkMessageAccessRight(); }, 228, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    later();
    g().LastClMsgSeq = c.last;
    EXPECT_EQ(c.call(), 1);
    EXPECT_EQ(g().LastClMsgSeq, c.seq);
    std::vector<Sent> out = sent();
    // Board requests have one size whatever they carry: 12 bytes of header, rights and number,
    // then the text field of 128.
    ASSERT_TRUE(gctest::oneRequest(out, c.id, 140));
    EXPECT_EQ(out[0].u16at(6), c.seq);
  }
}

TEST_F(Group, BoardRequestsCarryTheirTextRightsAndNumber) {
  static const std::string s(200, 'q');
  struct Case {
    const char* what;
    char (*call)();
    unsigned id;
    // Says which parts the request is about: 1 the read level, 2 the write level, 4 the text, 8
    // the public side. The rights read asks for 1 + 2 + 8 = 11.
    unsigned attr;      // byte 4 high nibble
    // Two bits for each level: read lowest, then write, then public edit. An argument of 4 leaves
    // its level out: (1, 4, 2) gives 1 | 2 << 4 = 0x21 with nibble 1 + 8 = 9, and (4, 3, 4) gives
    // 3 << 2 with nibble 2.
    unsigned levels;    // byte 5
    u32 uniq;
    std::string text;
  };
  const Case cases[] = {
      {"read", [] { return gcGroupGetComlinkMessage(0x1234, boardCb, &board()); }, 225, 0, 0, 0x1234, ""},
      {"public read", [] { return gcGroupGetComlinkPubMessage(0x4321); }, 227, 0, 0, 0x4321, ""},
      {"rights read", [] { return gcGroupGetComlinkMessageAccessRight(); }, 228, 11, 0, 0, ""},
      {"text", [] { return gcGroupSetComlinkMessage("hello", 5); }, 226, 4, 0, 0, "hello"},
      {"empty text", [] { return gcGroupSetComlinkMessage("hello", 0); }, 226, 4, 0, 0, ""},
      {"public text cut to the field", [] { return gcGroupSetComlinkPubMessage(s.c_str(), 200); }, 226, 8, 0, 0,
       std::string(127, 'q')},
      {"rights: read and public edit", [] { return gcGroupSetComlinkMessageAccessRight(1, 4, 2); }, 226, 9,
       1 | 0 << 2 | 2 << 4, 0, ""},
      {"rights: write only", [] { return gcGroupSetComlinkMessageAccessRight(4, 3, 4); }, 226, 2, 3 << 2, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    later();
    EXPECT_EQ(c.call(), 1);
    std::vector<Sent> out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].command, c.id);
    EXPECT_EQ(out[0].u8at(4) & 0x0Fu, 0u) << "stat is never written";
    EXPECT_EQ(out[0].u8at(4) >> 4, c.attr);
    EXPECT_EQ(out[0].u8at(5), c.levels);
    EXPECT_EQ(out[0].u32at(8), c.uniq);
    // The text length comes from the caller's count, so "hello" with 0 sends an empty text. A
    // count of 200 is cut to 127 characters, which keeps the last byte of the field, 139, at 0.
    EXPECT_EQ(out[0].text(12, 128), c.text);
    EXPECT_EQ(out[0].u8at(139), 0u);
  }
  // Set by the first case, the one read that passes a callback here. The requests after it left
  // both the function and its user pointer in place.
  EXPECT_EQ(g().ClMsgCb, boardCb);
  EXPECT_EQ(g().ClMsgUser, &board());
}

TEST_F(Group, EveryBoardRecordReachesTheCallbackStaleOrNot) {
  EXPECT_EQ(gcGroupCheckComlinkMessageRequest(), 0);
  // 4 is the answer while no write level is known. It is outside the 0 to 3 that two bits of a
  // record can carry.
  EXPECT_EQ(gcGroupCheckComlinkMessageLastWritePermission(), 4);
  board() = {};
  int user = 0;
  ASSERT_EQ(gcGroupGetComlinkMessage(7, boardCb, &user), 1);
  const u16 seq = g().LastClMsgSeq;
  EXPECT_EQ(gcGroupCheckComlinkMessageRequest(), 0) << "no record yet";
  auto record = [](u16 seqId, u8 stat, u8 attr, u8 levels) {
    // Builds a board record: status low and part bits high in byte 4, levels in byte 5, sequence
    // number at 6, text at 8, writer's name at 140 and the number printed after OP# at 156.
    std::vector<u8> r = rec(204, 176);
    r[4] = static_cast<u8>(stat | attr << 4);
    r[5] = levels;
    le::store16(r.data() + 6, seqId);
    std::memset(r.data() + 8, 'm', 128);  // a text without its end: printed within the field
    le::store32(r.data() + 136, 0xABCD);
    std::memcpy(r.data() + 140, "Writer", 6);
    le::store16(r.data() + 156, 42);
    return r;
  };
  // A stale record gives the sequence error and the status line but none of its contents. The top
  // bit of a record's number is dropped before the comparison, so seq | 0x8000 counts as current.
  // In the last row the levels 1 | 2 << 2 = 9 read as RD1 and WR2, and the write level 2 becomes
  // the last permission.
  const struct {
    const char* what;
    u16 seqId;
    u8 attr;
    u8 levels;
    std::vector<std::string> lines;
    int write;  // the last write permission after it
  } cases[] = {
      {"stale", static_cast<u16>(seq + 3), 4, 0,
       {"ClMsg(DBG): SEQ ERR " + std::to_string(seq + 3) + ", " + std::to_string(seq), "ClMsg(DBG): STAT(2) for OP#42"},
       4},
      {"current, public text", static_cast<u16>(seq | 0x8000), 8, 0,
       {"ClPub(DBG): " + std::string(128, 'm'), "ClPub(DBG): Modifier(Writer)", "ClMsg(DBG): STAT(2) for OP#42"},
       4},
      {"current, rights", seq, 3, 1 | 2 << 2, {"ClMsg(DBG): RD1, WR2", "ClMsg(DBG): STAT(2) for OP#42"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    chat().clear();
    // The count is taken relative to the round before, because calls add up over the cases and go
    // on to the total of 4 checked at the end.
    const int calls = board().calls;
    std::vector<u8> r = record(c.seqId, 2, c.attr, c.levels);
    EXPECT_EQ(feed(r), 1);
    EXPECT_EQ(board().calls, calls + 1);
    EXPECT_EQ(board().msg, reinterpret_cast<const GP_SERV_CHIMELINK_MESSAGE*>(g().RecvClMsg)) << "the copy";
    EXPECT_EQ(board().user, &user);
    EXPECT_EQ(std::memcmp(g().RecvClMsg, r.data(), 176), 0);
    EXPECT_EQ(chat(), c.lines);
    EXPECT_EQ(gcGroupCheckComlinkMessageRequest(), 1);
    EXPECT_EQ(gcGroupCheckComlinkMessageLastWritePermission(), c.write);
  }
  // A read above 15 bits never matches: its records are all reported stale.
  g().LastClMsgSeq = 0x8001;
  chat().clear();
  std::vector<u8> r = record(0x8001, 0, 0, 0);
  EXPECT_EQ(feed(r), 1);
  ASSERT_FALSE(chat().empty());
  // Both numbers print as 32769, which is 0x8001, yet they do not match: the record's is reduced
  // to 1 for the comparison while the request's keeps its top bit.
  EXPECT_EQ(chat()[0], "ClMsg(DBG): SEQ ERR 32769, 32769");
  // A record arriving with sequence 0 counts as none; without a callback the copy is still kept.
  gcGroupSetComlinkMessageCallBack(nullptr);
  r = record(0, 0, 2, 3 << 2);
  EXPECT_EQ(feed(r), 1);
  EXPECT_EQ(gcGroupCheckComlinkMessageRequest(), 0);
  // The record carries write level 3, but with sequence number 0 it counts as no record, so the
  // answer falls back to 4.
  EXPECT_EQ(gcGroupCheckComlinkMessageLastWritePermission(), 4);
  EXPECT_EQ(board().calls, 4) << "the callback was taken away before the last";
}

// ---- id check -----------------------------------------------------------------------------------------

TEST_F(Group, TheIdCheckReplyGoesToTheCallbackWithTheKindAskedFor) {
  // Static because the callback below cannot capture. It is cleared at the start so that a
  // repeated run of the test begins empty.
  static std::vector<std::pair<int, u32>> got;
  got.clear();
  auto reply = [](u32 id) {
    std::vector<u8> r = rec(225, 8);
    le::store32(r.data() + 4, id);
    return feed(r);
  };
  EXPECT_EQ(reply(5), 1) << "no callback: ignored";
  // The reply record holds an id but no kind. The module keeps the kind 1 given here and passes it
  // to the callback together with the id.
  ASSERT_EQ(gcGroupCheckID(1, [](int kind, u32 id) { got.push_back({kind, id}); }), 1);
  EXPECT_EQ(reply(0xDEADBEEF), 1);
  EXPECT_EQ(got, (std::vector<std::pair<int, u32>>{{1, 0xDEADBEEF}}));
}

// ---- records out of range -------------------------------------------------------------------------------

TEST_F(Group, RecordsOutOfRangeOrShortLeaveTheStateAlone) {
  ASSERT_EQ(table(0, {{kOwn, kOwnIndex, kZone}, {0x2002, 0x21, 7}}), 1);
  ASSERT_EQ(list(221, 0, 0x2002, 0, "Hanako"), 1);
  // Gives the sequence counter a known value, so that the snapshot below holds a named member and
  // a running sequence and not just a freshly started block.
  g().LastClMsgSeq = 3;
  auto kind3Table = [] {
    std::vector<u8> r = TblRecord(3, {{0x6001, 1, 1}});
    return r;
  };
  auto shortOf = [](unsigned command, unsigned size) { return rec(command, size); };
  const struct {
    const char* what;
    std::vector<u8> r;
  } cases[] = {
      {"table of kind 3", kind3Table()},
      {"table cut short", [] {
         std::vector<u8> r = TblRecord(0, {{0x6001, 1, 1}});
         // 164 is one word short of the full 168. The entry for 0x6001 is complete in the buffer,
         // so it is the declared size alone that gets the record refused.
         GP_GAME::at(r.data())->SetSize2(164 / 4);
         return r;
       }()},
      {"list of kind 3", ListRecord(221, 3, 0x2002, 1, 0, 0, "Zed")},
      {"list-2 of kind 3", ListRecord(226, 3, 0x6001, 1, 0, 0, "Zed")},
      {"list cut before its fields end", [] {
         std::vector<u8> r = ListRecord(226, 0, 0x6001, 1, 0, 0, "Zed");
         // The fixed fields of a list record end at byte 32, so a size of 28 stops before the last
         // of them.
         GP_GAME::at(r.data())->SetSize2(28 / 4);
         return r;
       }()},
      {"invitation cut short", shortOf(220, 28)},
      {"refusal cut short", shortOf(222, 4)},
      {"comlink cut short", shortOf(224, 4)},
      {"id check cut short", shortOf(225, 4)},
      {"board record cut short", shortOf(204, 172)},
  };
  // The whole block as it was, the board callback aside.
  gcGroupSetComlinkMessageCallBack(boardCb);
  board() = {};
  std::vector<u8> before(sizeof(GC_GROUP_SYS));
  // A byte image of the whole group block, taken once and not renewed in the loop. A change that
  // any case made would therefore show in that case and in those after it.
  std::memcpy(before.data(), &g(), before.size());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<u8> r = c.r;
    EXPECT_EQ(feed(r), 0);
    EXPECT_EQ(std::memcmp(before.data(), &g(), before.size()), 0);
  }
  EXPECT_EQ(board().calls, 0);
  EXPECT_TRUE(sent().empty());
}

}  // namespace

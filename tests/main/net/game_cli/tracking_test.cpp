// The map group and tracking modules on a zone record without a server: the requests' bytes,
// the callback and floor kept only once queued, answers before any request, the tracking list
// stored by actor index with its bound (entries 5 and 6, entry 0 alone, the last index, 1792
// refused), the list request refused while a list is on its way and clearing everything
// otherwise, the tracked position, names without their end and short records. Records are
// built by the protocol's offsets. Then against the loopback zone server: the map group's
// answers in the callback, a tracking list and the tracked target's position.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_tracking.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_time.h"
#include "peers/zone/zone_peer.h"
#include "tests/main/net/game_cli/zone_live_fixture.h"
#include "tests/main/net/game_cli/record_fixture.h"

namespace trackingtest {

using Bytes = std::vector<u8>;

using gctest::Rec;

// GP_SERV_TRACKING_LIST (28): the entry's word (ActIndex, Level, Type, Dammy), x, z, sName.
Rec listEntry(u32 act, u32 level, u32 type, s16 x, s16 z, const std::string& name) {
  // The parts are joined without masks, so act must fit 16 bits and level 8 or they spill into
  // their neighbour. Index 5, level 20, type 1 gives 0x01140005. The name's 16 bytes at offset 12
  // fill the record to its 28 bytes.
  return Rec(GP_SERV_COMMAND_TRACKING_LIST, 28)
      .u32at(4, act | level << 16 | type << 24)
      .u16at(8, static_cast<u16>(x))
      .u16at(10, static_cast<u16>(z))
      .text(12, name);
}
// levelWord is passed as a whole word so that a test can put bits above the low byte and see them
// dropped.
Rec pos(float x, float y, float z, u32 levelWord, u32 state) {
  return Rec(GP_SERV_COMMAND_TRACKING_POS, 24).f32at(4, x).f32at(8, y).f32at(12, z).u32at(16, levelWord).u32at(20, state);
}
Rec state(u32 s) { return Rec(GP_SERV_COMMAND_TRACKING_STATE, 8).u32at(4, s); }
// The zone takes two bytes at 8 and the floats start at 12, so bytes 10 and 11 stay unset. The
// cast keeps a negative zone's bits: -2 goes out as 0xFFFE.
Rec mapGroup(u32 uid, s16 zone, float x, float y, float z) {
  return Rec(GP_SERV_COMMAND_MAP_GROUP, 24).u32at(4, uid).u16at(8, static_cast<u16>(zone)).f32at(12, x).f32at(16, y).f32at(20, z);
}

// Hands a record to its handler: table 2 for tracking, table 1 for the map group.
char hand(Rec r) {
  const unsigned id = r.game()->ID();
  GC_ZONE_RECV_FUNC f = nullptr;
  // Without a zone system there is no table to index, so f stays null and the expectation below
  // reports it.
  if (pZoneSys) f = id == GP_SERV_COMMAND_MAP_GROUP ? pZoneSys->pCommandRunTbl[id] : pZoneSys->pCommandRunTbl2[id];
  // An EXPECT, as an ASSERT can't be used in a function that returns a value.
  EXPECT_NE(f, nullptr) << "command " << id;
  // A missing handler gives 0, the same as a refused record; the failed expectation above tells
  // the two apart.
  return f ? f(pGlobalNowZone, nullptr, r.game()) : 0;
}

using gctest::sent;

// What the map window's callback was given.
struct MapAnswer {
  s16 zone, floor;
  u32 uid;
  float x, y, z;
  int which;  // 1 or 2: which callback
  // Floats are compared exactly, so the tests use values a float holds exactly, such as 16.5 and
  // -24.25.
  bool operator==(const MapAnswer&) const = default;
};
// The callbacks are plain functions with no context argument, so they share this list. It outlives
// a test and must be cleared before the next one counts its answers.
std::vector<MapAnswer>& answers() {
  static std::vector<MapAnswer> v;
  return v;
}
// The two callbacks differ just in their last number, which shows whether a later request replaced
// the earlier callback.
void mapCallback1(s16 zone, s16 floor, u32 uid, float x, float y, float z) { answers().push_back({zone, floor, uid, x, y, z, 1}); }
void mapCallback2(s16 zone, s16 floor, u32 uid, float x, float y, float z) { answers().push_back({zone, floor, uid, x, y, z, 2}); }

// Needs an open zone record, as pGlobalNowZone is dereferenced unchecked.
GC_TRACKING_SYS& tracking() { return pGlobalNowZone->TrackingSys; }

// The indices 0 to TrackingNum that the list window's scan finds.
std::vector<int> scan() {
  std::vector<int> found;
  // The bound is inclusive because TrackingNum can equal the highest stored index: after entries 5
  // and 6 it is 6, and stopping before it would miss entry 6. At 1792 the extra step gets a null
  // entry.
  for (int i = 0; i <= static_cast<int>(gcTrackingListNum()); ++i)
    if (gcTrackingList(i)) found.push_back(i);
  return found;
}

// Gives each test a newly opened zone record, a fixed clock and both modules set up. The clock
// moves only when a test calls later(), so the one-second limit on requests is under the test's
// control.
struct TrackingZone : ::testing::Test {
  void SetUp() override {
    answers().clear();
    // Closes whatever an earlier test left open, so the record opened below starts fresh.
    gcZoneSendQueClose();
    ntTimeSet(1000, 0);
    gcZoneSendQueOpen(12);
    // Both set-ups need the open queue and return 0 without it, so they come after
    // gcZoneSendQueOpen.
    ASSERT_EQ(gcInitMap(), 1);
    ASSERT_EQ(gcTrackingInit(), 1);
  }
  void TearDown() override {
    gcZoneSendQueClose();
    ntTimeSet(0, 0);
  }
  // Repeating a command within its second is refused; tests step past that here. The milliseconds
  // go back to 0.
  static void later(u32 seconds) { ntTimeSet(ntTimeGetSec() + seconds, 0); }
};

TEST_F(TrackingZone, HandlersSitInTheirTables) {
  EXPECT_EQ(pZoneSys->pCommandRunTbl[GP_SERV_COMMAND_MAP_GROUP], &gcRecvMapGroup) << "held back";
  EXPECT_EQ(pZoneSys->pCommandRunTbl2[GP_SERV_COMMAND_MAP_GROUP], nullptr);
  const struct {
    unsigned command;
    GC_ZONE_RECV_FUNC func;
  } cases[] = {{GP_SERV_COMMAND_TRACKING_LIST, gctracking::RecvList},
               {GP_SERV_COMMAND_TRACKING_POS, gctracking::RecvPos},
               {GP_SERV_COMMAND_TRACKING_STATE, gctracking::RecvState}};
  for (const auto& c : cases) {
    EXPECT_EQ(pZoneSys->pCommandRunTbl2[c.command], c.func) << c.command;
    EXPECT_EQ(pZoneSys->pCommandRunTbl[c.command], nullptr) << c.command;
  }
  // With the record closed, set-ups and requests return 0 and getters give null or 0. TearDown
  // then closes a second time.
  gcZoneSendQueClose();
  EXPECT_EQ(gcInitMap(), 0);
  EXPECT_EQ(gcTrackingInit(), 0);
  EXPECT_EQ(gcMapGroup(101, 0, mapCallback1), 0);
  EXPECT_EQ(gcTrackingListReqSet(), 0);
  EXPECT_EQ(gcTrackingStartSet(5), 0);
  EXPECT_EQ(gcTrackingEndSet(), 0);
  EXPECT_EQ(gcTrackingList(0), nullptr);
  EXPECT_EQ(gcTrackingListNum(), 0u);
  EXPECT_EQ(gcTrackingPosGet(), nullptr);
}

TEST_F(TrackingZone, RequestsCarryTheirWord) {
  ASSERT_EQ(gcMapGroup(static_cast<u32>(s16{-3}), 2, mapCallback1), 1);
  ASSERT_EQ(gcTrackingListReqSet(), 1);
  ASSERT_EQ(gcTrackingStartSet(0x00012345), 1);
  EXPECT_EQ(gcTrackingPosGet()->ActIndex, 0x2345u) << "its low 16 bits";
  ASSERT_EQ(gcTrackingEndSet(), 1);
  // The index is cleared as soon as the end request is queued, without waiting for the server's
  // answer.
  EXPECT_EQ(gcTrackingPosGet()->ActIndex, 0u);
  EXPECT_TRUE(gctest::requestsCarry(gctest::requests(), {
      {GP_CLI_COMMAND_MAP_GROUP, {0xFD, 0xFF, 0xFF, 0xFF}},  // the map window's signed zone, sign-extended
      {GP_CLI_COMMAND_TRACKING_LIST, {1, 0, 0, 0}},
      {GP_CLI_COMMAND_TRACKING_START, {0x45, 0x23, 0x01, 0}},
      {GP_CLI_COMMAND_TRACKING_END, {0, 0, 0, 0}},
  }));
  // Within the second: refused, and nothing kept.
  EXPECT_EQ(gcMapGroup(101, 7, mapCallback2), 0);
  // The refused call passed mapCallback2 and floor 7; the values of the queued request must still
  // stand.
  EXPECT_EQ(pGlobalNowZone->GcMap.CallBack, &mapCallback1);
  EXPECT_EQ(pGlobalNowZone->GcMap.Floor, 2);
  ASSERT_EQ(gcTrackingStartSet(9), 0);
  EXPECT_EQ(gcTrackingPosGet()->ActIndex, 0u);
  // requests() above has taken the four queued requests, so anything found here would come from
  // the two refused calls.
  EXPECT_TRUE(sent().empty());
}

// ---- the map group ----------------------------------------------------------------------------------

TEST_F(TrackingZone, MapGroupAnswersReachTheLastCallback) {
  ASSERT_EQ(hand(mapGroup(0x1001, 101, 1, 2, 3)), 1);
  EXPECT_TRUE(answers().empty()) << "no request, no callback: ignored";

  ASSERT_EQ(gcMapGroup(101, 1, mapCallback1), 1);
  // The record carries no floor. The 1 expected in the answer comes from the request.
  ASSERT_EQ(hand(mapGroup(0x1001, 101, 16.5f, 0, -24.25f)), 1);
  // Zone -2 was not the one asked for, yet it is delivered: the handler does not match answers to
  // the request.
  ASSERT_EQ(hand(mapGroup(0x1002, -2, -1, 5, 7)), 1) << "the callback stays for later answers";
  // Without this step the second request would fall in the first one's second and be refused,
  // leaving mapCallback1 in place.
  later(2);
  ASSERT_EQ(gcMapGroup(102, -4, mapCallback2), 1);
  ASSERT_EQ(hand(mapGroup(0x1003, 102, 9, 8, 7)), 1);
  const std::vector<MapAnswer> want = {
      {101, 1, 0x1001, 16.5f, 0, -24.25f, 1},
      {-2, 1, 0x1002, -1, 5, 7, 1},
      {102, -4, 0x1003, 9, 8, 7, 2},
  };
  EXPECT_EQ(answers(), want);
}

// ---- the tracking list ------------------------------------------------------------------------------

TEST_F(TrackingZone, EntriesAreStoredByActorIndexWithinTheirBound) {
  struct Case {
    const char* what;
    std::vector<u32> acts;  // list records in order
    u32 num;                // TrackingNum after them
    std::vector<int> found;
  } cases[] = {
      {"5 then 6", {5, 6}, 6, {0, 5, 6}},
      {"6 then 5", {6, 5}, 7, {0, 5, 6}},
      {"0 alone", {0}, 0, {0}},
      {"the last index", {1791}, 1792, {0, 1791}},
      {"1792 refused", {1792}, 0, {0}},
      {"0xFFFF refused", {0xFFFF, 3}, 4, {0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared by hand rather than by a list request, which would be refused from the second case
    // on because the clock stands still.
    std::memset(static_cast<void*>(&tracking()), 0, sizeof tracking());
    for (u32 act : c.acts) EXPECT_EQ(hand(listEntry(act, 20, 1, 0, 0, "Crab")), act < 1792 ? 1 : 0) << act;
    EXPECT_EQ(gcTrackingListNum(), c.num);
    // Entry 0's ActIndex is its place even before any record, so the scan always finds it.
    EXPECT_EQ(scan(), c.found);
  }
  EXPECT_EQ(gcTrackingList(-1), nullptr);
  EXPECT_EQ(gcTrackingList(1792), nullptr);
  // The last case left entry 3 stored. This request clears it, and only entry 5 is received
  // afterwards.
  ASSERT_EQ(gcTrackingListReqSet(), 1);
  ASSERT_EQ(hand(listEntry(5, 20, 1, 0, 0, "Crab")), 1);
  EXPECT_EQ(gcTrackingList(3), nullptr) << "never received: its ActIndex is 0";
}

TEST_F(TrackingZone, AnEntryKeepsItsFieldsAndATerminatedName) {
  ASSERT_EQ(hand(listEntry(0x405, 75, 5, -120, 340, "Walker05")), 1);
  const GP_TRACKING* e = gcTrackingList(0x405);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->ActIndex, 0x405u);
  EXPECT_EQ(e->Level, 75u);
  EXPECT_EQ(e->Type, 5u);
  // -120 travels as the unsigned 0xFF88 and must come back signed.
  EXPECT_EQ(e->x, -120);
  EXPECT_EQ(e->z, 340);
  EXPECT_STREQ(e->sName, "Walker05");
  // Sixteen name bytes with no end: the last gives way to the end.
  ASSERT_EQ(hand(listEntry(0x406, 1, 0, 0, 0, "ABCDEFGHIJKLMNOP")), 1);
  EXPECT_STREQ(gcTrackingList(0x406)->sName, "ABCDEFGHIJKLMNO");
}

TEST_F(TrackingZone, AListRequestWaitsForTheListOnItsWayAndClearsEverything) {
  ASSERT_EQ(hand(state(GP_TRACKING_STATE_LIST_START)), 1);
  ASSERT_EQ(hand(listEntry(5, 20, 1, 3, 4, "Crab")), 1);
  EXPECT_EQ(gcTrackingListReqSet(), 0) << "a list is on its way";
  EXPECT_NE(gcTrackingList(5), nullptr);
  ASSERT_EQ(hand(state(GP_TRACKING_STATE_LIST_END)), 1);
  ASSERT_EQ(gcTrackingStartSet(5), 1);
  // Fills the target too, so that the first round below shows the request clearing it along with
  // the list.
  ASSERT_EQ(hand(pos(1, 2, 3, 20, GP_TRACKING_POS_STATE_START)), 1);
  later(2);
  for (u32 s : {GP_TRACKING_STATE_LIST_END, GP_TRACKING_STATE_ERR_ETC, GP_TRACKING_STATE_NONE}) {
    SCOPED_TRACE(s);
    // The previous round's request emptied the list, so it is refilled to give the next one
    // something to clear.
    ASSERT_EQ(hand(listEntry(5, 20, 1, 3, 4, "Crab")), 1);
    tracking().State = s;
    later(2);
    ASSERT_EQ(gcTrackingListReqSet(), 1);
    const GC_TRACKING_SYS zero{};
    // Comparing the whole structure also catches a field that no getter shows.
    EXPECT_EQ(std::memcmp(&tracking(), &zero, sizeof zero), 0) << "list, count, target and state";
  }
  // One start and three list requests; the one refused during the list queued nothing.
  EXPECT_EQ(sent().size(), 4u);
}

TEST_F(TrackingZone, PositionsSetTheTargetButNotItsIndex) {
  // Position records carry no actor index, so 0x407 has to survive all three records below.
  ASSERT_EQ(gcTrackingStartSet(0x407), 1);
  struct Case {
    u32 levelWord, state;
    float x, y, z;
    u32 level;
  } cases[] = {
      {0x12345621, GP_TRACKING_POS_STATE_START, 10.5f, -1, 200, 0x21},
      {0x000000FF, GP_TRACKING_POS_STATE_LOSE, 0, 0, 0, 0xFF},
      {0, GP_TRACKING_POS_STATE_END, -5, 6, -7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    ASSERT_EQ(hand(pos(c.x, c.y, c.z, c.levelWord, c.state)), 1);
    const GC_TRACKING_NOW* now = gcTrackingPosGet();
    EXPECT_EQ(now->State, c.state);
    // Level is the low byte of its word: 0x12345621 gives 0x21.
    EXPECT_EQ(now->Level, c.level);
    EXPECT_EQ(now->x, c.x);
    EXPECT_EQ(now->y, c.y);
    EXPECT_EQ(now->z, c.z);
    EXPECT_EQ(now->ActIndex, 0x407u);
  }
}

TEST_F(TrackingZone, ShortRecordsAreNotRead) {
  // Sets a callback, so that a short map record wrongly read would show up in answers().
  ASSERT_EQ(gcMapGroup(101, 1, mapCallback1), 1);
  Rec shortList(GP_SERV_COMMAND_TRACKING_LIST, 24);
  shortList.u32at(4, 5);
  Rec shortPos(GP_SERV_COMMAND_TRACKING_POS, 20);
  shortPos.u32at(16, 9);
  Rec shortState(GP_SERV_COMMAND_TRACKING_STATE, 4);
  Rec shortMap(GP_SERV_COMMAND_MAP_GROUP, 20);
  for (Rec* r : {&shortList, &shortPos, &shortState}) EXPECT_EQ(hand(*r), 0);
  // The map handler returns 1 even for a record it ignores, so the empty answers() below is the
  // real check.
  EXPECT_EQ(hand(shortMap), 1);
  const GC_TRACKING_SYS zero{};
  EXPECT_EQ(std::memcmp(&tracking(), &zero, sizeof zero), 0);
  EXPECT_TRUE(answers().empty());
}

// ---- against the loopback zone server ---------------------------------------------------------

struct TrackingLive : zonetest::ZoneLiveTest {
  // Counts transcript lines, not occurrences: a line holding the text twice adds one.
  int lines(const std::string& text) const {
    int n = 0;
    for (const std::string& l : server->transcript().lines()) n += l.find(text) != std::string::npos;
    return n;
  }
};

TEST_F(TrackingLive, MapGroupAnswersAndATrackedTarget) {
  // Two members in zone 101 and one in 102; three trackable characters, one of them at 1792,
  // past the client's table.
  serve("mapmember 0x1001 101 12 0 -16\n"
        "mapmember 0x1002 102 1 2 3\n"
        "mapmember 0x1003 101 -4.5 0 7.25\n"
        "trackable 0x20 5 1 21.75 0 -10.5 \"Sample Crab\"\n"
        "trackable 0x401 30 0 12 1 -16 Walker01\n"
        "trackable 1792 1 0 0 0 0 Ghost\n");
  // This fixture does not run TrackingZone's SetUp, so answers of earlier tests may still be in
  // the list.
  answers().clear();
  zone(
      [&] {
        ASSERT_TRUE(openConnection() && waitLogIn()) << dump();
        ASSERT_EQ(gcMapGroup(101, 2, mapCallback1), 1);
        // The member in zone 102 must not be among the answers, hence exactly two.
        ASSERT_TRUE(until([] { return answers().size() == 2; })) << dump();
        EXPECT_EQ(answers()[0], (MapAnswer{101, 2, 0x1001, 12, 0, -16, 1}));
        EXPECT_EQ(answers()[1], (MapAnswer{101, 2, 0x1003, -4.5f, 0, 7.25f, 1}));

        ASSERT_EQ(gcTrackingListReqSet(), 1);
        EXPECT_EQ(gcTrackingListReqSet(), 0) << "within the command's second";
        ASSERT_TRUE(until([] { return tracking().State == GP_TRACKING_STATE_LIST_END; })) << dump();
        EXPECT_EQ(lines("-> TRACKING_LIST "), 3) << "all sent; the client keeps two";
        // One past the highest stored index, 0x401; the refused 1792 does not raise it.
        EXPECT_EQ(gcTrackingListNum(), 0x402u);
        EXPECT_EQ(scan(), (std::vector<int>{0, 0x20, 0x401}));
        const GP_TRACKING* crab = gcTrackingList(0x20);
        EXPECT_EQ(crab->Level, 5u);
        EXPECT_EQ(crab->Type, 1u);
        // List positions are whole numbers cut toward zero: 21.75 becomes 21 and -10.5 becomes
        // -10, not -11.
        EXPECT_EQ(crab->x, 21);
        EXPECT_EQ(crab->z, -10);
        EXPECT_STREQ(crab->sName, "Sample Crab");

        ASSERT_EQ(gcTrackingStartSet(0x401), 1);
        ASSERT_TRUE(until([] { return gcTrackingPosGet()->State == GP_TRACKING_POS_STATE_START; })) << dump();
        const GC_TRACKING_NOW* now = gcTrackingPosGet();
        EXPECT_EQ(now->ActIndex, 0x401u);
        EXPECT_EQ(now->Level, 30u);
        // The tracked position comes as floats, unlike the list's 16-bit x and z, and has a height
        // as well.
        EXPECT_EQ(now->x, 12.0f);
        EXPECT_EQ(now->y, 1.0f);
        EXPECT_EQ(now->z, -16.0f);
        ASSERT_EQ(gcTrackingEndSet(), 1);
        ASSERT_TRUE(until([] { return gcTrackingPosGet()->State == GP_TRACKING_POS_STATE_END; })) << dump();
        // The server's END record arrives after the index was cleared and does not bring it back.
        EXPECT_EQ(gcTrackingPosGet()->ActIndex, 0u);
        EXPECT_EQ(lines("-> TRACKING_POS END ActIndex=1025"), 1) << dump();

        // An index the list does not name is lost at once.
        ASSERT_TRUE(until([] { return gcTrackingStartSet(0x30) == 1; }));
        ASSERT_TRUE(until([] { return gcTrackingPosGet()->State == GP_TRACKING_POS_STATE_LOSE; })) << dump();
        // Losing the target changes the state but leaves the requested index in place.
        EXPECT_EQ(gcTrackingPosGet()->ActIndex, 0x30u);
      },
      false);
}

}  // namespace trackingtest

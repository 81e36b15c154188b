// The private-room module on a zone record without a server: its handlers in table 1 and the
// callback each answer reaches (a null one drops it, a short record reaches none, a held table
// 1 none either), the answer views, the requests' bytes and keys, the room check and the avatar
// record. Records are built by the protocol's offsets.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/net/sys_ps2/nt_udp.h"
#include "tests/main/net/game_cli/record_fixture.h"

namespace myroomcases {

using Bytes = std::vector<u8>;

// A server record of exactly `size` bytes (a multiple of 4); `fill` writes bytes from 4 on.
Bytes answer(unsigned id, unsigned size, const Bytes& fill = {}) {
  Bytes b(size, 0);
  le::store16(b.data(), static_cast<u16>((id & 0x1FF) | ((size / 4) << 9)));
  for (std::size_t i = 0; i < fill.size() && 4 + i < size; ++i) b[4 + i] = fill[i];
  return b;
}

// What reached the callbacks: the slot and the record's command, and the record's bytes.
struct Call {
  int slot;
  unsigned command;
  Bytes bytes;
  bool operator==(const Call& o) const { return slot == o.slot && command == o.command; }
};
std::vector<Call>& calls() {
  static std::vector<Call> c;
  return c;
}
template <int Slot>
void note(const GP_GAME* g) {
  calls().push_back({Slot, g->ID(), Bytes(g->bytes(), g->bytes() + g->Size())});
}
template <int... Slots>
void setAll(std::integer_sequence<int, Slots...>) {
  ((pGlobalNowZone->GcMyroom.CB[Slots] = &note<Slots>), ...);
}

char feed(Bytes b) {
  GP_GAME* g = GP_GAME::at(b.data());
  GC_ZONE_RECV_FUNC f = pZoneSys ? pZoneSys->pCommandRunTbl[g->ID()] : nullptr;
  EXPECT_NE(f, nullptr) << "command " << g->ID();
  return f ? f(pGlobalNowZone, nullptr, g) : 0;
}

using gctest::sent;

struct MyroomZone : ::testing::Test {
  void SetUp() override {
    calls().clear();
    ntTimeSet(700, 0);
    gcZoneSendQueOpen(12);
    ASSERT_NE(pGlobalNowZone, nullptr);
    ASSERT_EQ(gcInitMyroom(), 1);
  }
  void TearDown() override {
    if (pGlobalNowZone) pGlobalNowZone->pUdp = nullptr;
    gcZoneSendQueClose();
  }
};

TEST(MyroomModule, WithoutAZoneConnection) {
  ASSERT_EQ(pGlobalNowZone, nullptr);
  EXPECT_EQ(gcInitMyroom(), 0);
  EXPECT_EQ(gcEndMyroom(), 1);
  EXPECT_EQ(gcMyRoomCheck(), 0);
  EXPECT_EQ(gcMyroomRozevaGet(), nullptr);
  EXPECT_EQ(gcMyroomEnter(1), 0);
  EXPECT_EQ(gcMyroomJobChangeSet(1, 2), 0);
}

// Every answer reaches the callback of its slot (158 slot 9; slot 8 has none), through a view
// of the record; the operation result is taken and handed to none.
TEST_F(MyroomZone, AnswersReachTheirCallbacks) {
  for (unsigned c = 150; c <= 158; ++c) {
    EXPECT_NE(pZoneSys->pCommandRunTbl[c], nullptr) << c;
    EXPECT_EQ(pZoneSys->pCommandRunTbl2[c], nullptr) << c;
  }
  EXPECT_NE(pZoneSys->pCommandRunTbl[250], nullptr);
  setAll(std::make_integer_sequence<int, 10>{});
  struct Case {
    unsigned command;
    unsigned size;
    int slot;
  } cases[] = {{150, 8, 0}, {151, 8, 1}, {152, 8, 2}, {153, 8, 3}, {154, 8, 4},
               {155, 8, 5}, {156, 8, 6}, {157, 52, 7}, {158, 24, 9}};
  for (const Case& c : cases) {
    calls().clear();
    EXPECT_EQ(feed(answer(c.command, c.size, {static_cast<u8>(c.command - 149)})), 1) << c.command;
    ASSERT_EQ(calls(), (std::vector<Call>{{c.slot, c.command, {}}})) << c.command;
    if (c.size == 8) {
      EXPECT_EQ(GP_MYROOM_GATE::at(GP_GAME::at(calls()[0].bytes.data()))->Result(), c.command - 149) << c.command;
    }
  }
  calls().clear();
  EXPECT_EQ(feed(answer(250, 16, {7, 0, 0, 0, 5, 0, 0, 0, 3})), 1);
  EXPECT_TRUE(calls().empty());
}

// The views read the diary's and the jobs' fields where the server puts them.
TEST_F(MyroomZone, DiaryAndJobViewsByOffset) {
  Bytes diary = answer(157, 52);
  le::store32(&diary[4], 1234);
  le::store32(&diary[8], 56);
  for (int i = 0; i < 10; ++i) {
    le::store16(&diary[12 + 2 * i], static_cast<u16>(0x100 + i));
    le::store16(&diary[32 + 2 * i], static_cast<u16>(0x200 + i));
  }
  const GP_MYROOM_DIARY* d = GP_MYROOM_DIARY::at(GP_GAME::at(diary.data()));
  EXPECT_EQ(d->KillCount(), 1234u);
  EXPECT_EQ(d->DeadCount(), 56u);
  EXPECT_EQ(d->Rare(0), 0x100);
  EXPECT_EQ(d->Rare(9), 0x109);
  EXPECT_EQ(d->Event(0), 0x200);
  EXPECT_EQ(d->Event(9), 0x209);

  Bytes job = answer(158, 24);
  for (int i = 0; i < 16; ++i) job[4 + i] = static_cast<u8>(i == 15 ? 0xFF : 10 + i);
  job[20] = 3;
  job[21] = 7;
  job[22] = 1;
  const GP_MYROOM_JOB* j = GP_MYROOM_JOB::at(GP_GAME::at(job.data()));
  EXPECT_EQ(j->job_lev(0), 10);
  EXPECT_EQ(j->job_lev(15), -1);
  EXPECT_EQ(j->curjob(0), 3);
  EXPECT_EQ(j->curjob(1), 7);
  EXPECT_EQ(j->second(), 1);

  Bytes op = answer(250, 16);
  le::store32(&op[4], 0x0102);
  le::store32(&op[8], GP_MYROOM_RESULT_NG_BANKIN_PARAM);
  op[12] = 44;
  const GP_SERV_MYROOM_OPERATION* o = GP_SERV_MYROOM_OPERATION::at(GP_GAME::at(op.data()));
  EXPECT_EQ(o->MyroomItemNo(), 0x0102u);
  EXPECT_EQ(o->Result(), GP_MYROOM_RESULT_NG_BANKIN_PARAM);
  EXPECT_EQ(o->MyroomItemIndex(), 44);
}

// A null callback drops the answer; a record shorter than its view reaches no callback.
TEST_F(MyroomZone, NullCallbackAndShortRecords) {
  EXPECT_EQ(feed(answer(150, 8, {1})), 1) << "accepted and dropped";
  setAll(std::make_integer_sequence<int, 10>{});
  pGlobalNowZone->GcMyroom.CB[GC_MYROOM_CB_EXIT] = nullptr;
  EXPECT_EQ(feed(answer(151, 8)), 1);
  EXPECT_TRUE(calls().empty());
  struct Case {
    unsigned command, size;
  } shortOnes[] = {{150, 4}, {154, 4}, {157, 48}, {158, 20}};
  for (const Case& c : shortOnes) {
    EXPECT_EQ(feed(answer(c.command, c.size)), 0) << c.command;
    EXPECT_TRUE(calls().empty()) << c.command;
  }
}

// A datagram of the zone server: its head with the counter, then the sub-packets.
Bytes datagram(u16 cnt, const std::vector<Bytes>& subs) {
  Bytes d(GP_GAME_PACKET_HEAD::kSize, 0);
  le::store16(d.data(), cnt);
  for (Bytes s : subs) {
    le::store16(&s[2], cnt);
    d.insert(d.end(), s.begin(), s.end());
  }
  return d;
}

// While a return scene is awaited (from the platform: 0x200 without 0x400; from a job change:
// 0x2000 without 0x4000) table 1 is held back and no answer reaches a callback.
TEST_F(MyroomZone, AnswersHeldBackWithTableOne) {
  static NT_UDP socket{};  // never used: the walk only asks whether the record has one
  pGlobalNowZone->pUdp = &socket;
  setAll(std::make_integer_sequence<int, 10>{});
  struct Case {
    u32 flags;
    bool dispatched;
  } cases[] = {{0x0001, true}, {0x0201, false}, {0x0601, true}, {0x2001, false}, {0x6001, true}};
  u16 cnt = 1;
  for (const Case& c : cases) {
    calls().clear();
    gcZoneFlgClear(~0u);
    gcZoneFlgOrSet(c.flags);
    Bytes d = datagram(cnt++, {answer(150, 8, {1}), answer(157, 52)});
    EXPECT_EQ(gcZoneRecvWalk(pGlobalNowZone, d.data(), static_cast<u32>(d.size())), 1) << c.flags;
    EXPECT_EQ(calls().size(), c.dispatched ? 2u : 0u) << c.flags;
  }
}

// Each request's bytes by offset: the header {ID in 9 bits, length in words} and its fields.
TEST_F(MyroomZone, RequestsByOffset) {
  struct Case {
    const char* what;
    char (*build)();
    Bytes bytes;
  } cases[] = {
      {"enter", [] { return gcMyroomEnter(0x0A0B); }, {201, 4, 0, 0, 0x0B, 0x0A, 0, 0}},
      {"exit", [] { return gcMyroomExit(); }, {202, 4, 0, 0, 0, 0, 0, 0}},
      {"layout", [] { return gcMyroomLayoutSet(7, 0x1234, -1, 2, -3, 4); },
       {250, 6, 0, 0, 0x34, 0x12, 7, 0xFF, 2, 0xFD, 4, 0}},
      {"storage", [] { return gcMyroomBankSet(9, 0x0567); }, {251, 4, 0, 0, 0x67, 0x05, 9, 0}},
      {"plant", [] { return gcMyroomPlantAddSet(11, 0x0201, 12, 0x0403); },
       {252, 6, 0, 0, 0x01, 0x02, 0x03, 0x04, 11, 12, 0, 0}},
      {"check", [] { return gcMyroomPlantCheckSet(13, 0x0605); }, {253, 4, 0, 0, 0x05, 0x06, 13, 0}},
      {"harvest", [] { return gcMyroomPlantCropSet(14, 0x0807, 1); }, {254, 4, 0, 0, 0x07, 0x08, 14, 1}},
      {"stop", [] { return gcMyroomPlantStopSet(15, 0x0A09); }, {255, 4, 0, 0, 0x09, 0x0A, 15, 0}},
      {"job", [] { return gcMyroomJobChangeSet(4, 6); }, {0, 5, 0, 0, 4, 6, 0, 0}},
      {"appearance", [] { return gcMyroomRozevaChengeSet(); }, {1, 3, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.build(), 1) << c.what;
    EXPECT_EQ(sent(), std::vector<Bytes>{c.bytes}) << c.what;
  }
}

// The keys: a second request for the same furniture slot or pot replaces the waiting one, other
// slots queue beside it; the job change (keys 0) waits out its second.
TEST_F(MyroomZone, KeysReplaceAWaitingRequest) {
  EXPECT_EQ(gcMyroomLayoutSet(7, 0x0100, 1, 1, 1, 0), 1);
  EXPECT_EQ(gcMyroomLayoutSet(7, 0x0100, 5, 6, 7, 2), 1);
  std::vector<Bytes> out = sent();
  ASSERT_EQ(out.size(), 1u) << "only the second position";
  EXPECT_EQ(Bytes(out[0].begin() + 7, out[0].begin() + 11), (Bytes{5, 6, 7, 2}));

  EXPECT_EQ(gcMyroomLayoutSet(7, 0x0100, 1, 1, 1, 0), 1);
  EXPECT_EQ(gcMyroomLayoutSet(8, 0x0101, 2, 2, 2, 0), 1);
  out = sent();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0][6], 7);
  EXPECT_EQ(out[1][6], 8);

  EXPECT_EQ(gcMyroomPlantCheckSet(3, 0x0200), 1);
  EXPECT_EQ(gcMyroomPlantCheckSet(3, 0x0201), 1);
  EXPECT_EQ(gcMyroomEnter(1), 1);
  EXPECT_EQ(gcMyroomEnter(2), 1);
  out = sent();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(le::load16(&out[0][4]), 0x0201);
  EXPECT_EQ(le::load16(&out[1][4]), 2);

  EXPECT_EQ(gcMyroomJobChangeSet(1, 2), 1);
  EXPECT_EQ(gcMyroomJobChangeSet(3, 4), 0) << "within its second";
  ntTimeSet(701, 1);
  EXPECT_EQ(gcMyroomJobChangeSet(3, 4), 1);
  EXPECT_EQ(sent().size(), 2u);
}

TEST_F(MyroomZone, RoomCheckAndAvatarRecord) {
  EXPECT_EQ(gcMyRoomCheck(), 0);
  gcZoneFlgOrSet(0x0100);
  EXPECT_EQ(gcMyRoomCheck(), 1);
  gcZoneFlgClear(0x0100);
  EXPECT_EQ(gcMyRoomCheck(), 0);
  EXPECT_EQ(gcMyroomRozevaGet(), &pGlobalNowZone->GcMyroom.Radoze);
}

}  // namespace myroomcases

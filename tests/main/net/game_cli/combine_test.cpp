// The synthesis module on a zone record without a server: the request's bytes (ingredients
// sorted with their slots, the check byte worked by hand, only the used entries sent), one
// synthesis at a time, the 31-second give-up, the pause after an answer (10 seconds, 3 with a GM
// level), the callback, counts of 0 or more than 8 ingredients refused, and other characters'
// results as system messages. Records are built by the protocol's offsets. Then against the
// loopback zone server, which checks the request's order and check byte: the request's bytes,
// the answer reaching the callback, a request with a wrong check byte refused, and another
// character's result as a system message.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/core/diag.h"
#include "main/net/game_cli/gc_combine.h"
#include "main/net/game_cli/gc_conf.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_time.h"
#include "peers/zone/zone_peer.h"
#include "tests/main/net/game_cli/record_fixture.h"
#include "tests/main/net/game_cli/zone_live_fixture.h"

namespace combinetest {

using Bytes = std::vector<u8>;
using Ingredients = std::vector<std::pair<u16, u8>>;  // item number, slot

// A request as a caller fills it.
GP_COMBINE_ASK ask(u16 crystal, u8 crystalIdx, const Ingredients& in, int items = -1) {
  GP_COMBINE_ASK a{};
  a.SetCrystal(crystal);
  a.SetCrystalIdx(crystalIdx);
  for (std::size_t i = 0; i < in.size() && i < 8; ++i) {
    a.SetItemNo(static_cast<int>(i), in[i].first);
    a.SetTableNo(static_cast<int>(i), in[i].second);
  }
  a.SetItems(static_cast<u8>(items >= 0 ? items : static_cast<int>(in.size())));
  return a;
}
Ingredients ingredients(const GP_COMBINE_ASK& a) {
  Ingredients v;
  for (int i = 0; i < a.Items() && i < 8; ++i) v.emplace_back(a.ItemNo(i), a.TableNo(i));
  return v;
}

// The answer (111, 34 bytes: 36 on the wire) and another character's result (112, 46: 48).
Bytes answer(u8 result, u16 itemNo) {
  Bytes b(36, 0);
  le::store16(b.data(), static_cast<u16>(GP_SERV_COMMAND_COMBINE_ANS | (36 / 4) << 9));
  b[4] = result;
  b[6] = 1;
  le::store16(&b[8], itemNo);
  return b;
}
Bytes info(u8 result, s8 grade, u16 itemNo, u8 count, const std::vector<u16>& broken, const std::string& name) {
  Bytes b(48, 0);
  le::store16(b.data(), static_cast<u16>(GP_SERV_COMMAND_COMBINE_INF | (48 / 4) << 9));
  b[4] = result;
  b[5] = static_cast<u8>(grade);
  b[6] = count;
  le::store16(&b[8], itemNo);
  for (std::size_t i = 0; i < broken.size() && i < 8; ++i) le::store16(&b[10 + 2 * i], broken[i]);
  le::store16(&b[26], 0x1001);
  le::store16(&b[28], 0x401);
  std::memcpy(&b[30], name.data(), std::min<std::size_t>(name.size(), 16));
  return b;
}
char feed(Bytes b) {
  GP_GAME* g = GP_GAME::at(b.data());
  GC_ZONE_RECV_FUNC f = pZoneSys ? pZoneSys->pCommandRunTbl2[g->ID()] : nullptr;
  EXPECT_NE(f, nullptr) << g->ID();
  return f ? f(pGlobalNowZone, nullptr, g) : 0;
}

using gctest::sent;

// What the callback saw.
struct Seen {
  int calls = 0;
  u8 result = 0;
  u16 itemNo = 0;
  s32 status = -1;      // the module's state during the call
  char again = -1;      // what a new synthesis started from the callback got
};
Seen& seen() {
  static Seen s;
  return s;
}
void callback(const GP_COMBINE_ANS* a) {
  Seen& s = seen();
  ++s.calls;
  s.result = a->Result();
  s.itemNo = a->ItemNo();
  s.status = pGlobalNowZone->GcCombine.Status;
  GP_COMBINE_ASK next = ask(0x1000, 1, {{5, 6}});
  s.again = gcCombine(&next, callback);
}

std::vector<SYSMES>& messages() {
  static std::vector<SYSMES> v;
  return v;
}

const GC_COMBINE& block() { return pGlobalNowZone->GcCombine; }

struct CombineZone : ::testing::Test {
  void SetUp() override {
    seen() = {};
    messages().clear();
    saved_ = gcZoneGetHooks();
    GcZoneHooks h = saved_;
    h.PutSystemMessage = [](SYSMES* s) -> char {
      messages().push_back(*s);
      return 1;
    };
    gcZoneSetHooks(h);
    start(1000);
  }
  void TearDown() override {
    gcZoneSendQueClose();
    gcZoneSetHooks(saved_);
    ntTimeSet(0, 0);
    is_playing = is_netconnected = 0;
  }
  void start(u32 sec) {
    gcZoneSendQueClose();
    ntTimeSet(sec, 0);
    gcZoneSendQueOpen(8);
    ASSERT_EQ(gcInitCombine(), 1);
  }
  // The network clock at `sec` seconds, then the module's step.
  static void at(u32 sec) {
    ntTimeSet(sec, 0);
    gcProcCombine();
  }
  // A synthesis started at the clock's second; whether it was accepted.
  static bool begin() {
    GP_COMBINE_ASK a = ask(0x1000, 1, {{0x0200, 4}});
    return gcCombine(&a, callback) == 1;
  }
  GcZoneHooks saved_;
};

TEST_F(CombineZone, HandlersSitInTable2) {
  EXPECT_EQ(pZoneSys->pCommandRunTbl2[GP_SERV_COMMAND_COMBINE_ANS], &gcRecvCombine);
  EXPECT_EQ(pZoneSys->pCommandRunTbl2[GP_SERV_COMMAND_COMBINE_INF], &gcRecvCombineInfo);
  EXPECT_EQ(pZoneSys->pCommandRunTbl[GP_SERV_COMMAND_COMBINE_ANS], nullptr);
  EXPECT_EQ(gcCheckCombine(), 1);
  gcZoneSendQueClose();
  EXPECT_EQ(gcInitCombine(), 0);
  EXPECT_EQ(gcCheckCombine(), 0);
  EXPECT_FALSE(begin());
  EXPECT_EQ(gcProcCombine(), 1);
}

// The ingredients in ascending order with their slots; the check byte from the crystal, the
// count and the first ingredient after the sort.
TEST_F(CombineZone, IngredientsAreSortedWithTheirSlotsAndChecked) {
  struct Case {
    const char* what;
    u16 crystal;
    Ingredients in, out;
    u8 hash;
  } cases[] = {
      {"three", 0x1000, {{0x1234, 5}, {0x0100, 2}, {0x0800, 9}}, {{0x0100, 2}, {0x0800, 9}, {0x1234, 5}}, 0x6F},
      {"one", 0x1001, {{0x0011, 7}}, {{0x0011, 7}}, 0xA1},
      {"eight the same", 0xFFFF, Ingredients(8, {0xFFFF, 3}), Ingredients(8, {0xFFFF, 3}), 0x62},
      {"eight reversed", 0x1000, {{8, 1}, {7, 2}, {6, 3}, {5, 4}, {4, 5}, {3, 6}, {2, 7}, {1, 8}},
       {{1, 8}, {2, 7}, {3, 6}, {4, 5}, {5, 4}, {6, 3}, {7, 2}, {8, 1}},
       static_cast<u8>((0x1000 * 31 + 1 * 17 + 8 * 7 + 0x5A) & 0xFF)},
      // Equal numbers are not swapped: the last 0x30 stays where it is.
      {"equal numbers", 0x1000, {{0x30, 1}, {0x10, 2}, {0x30, 3}}, {{0x10, 2}, {0x30, 1}, {0x30, 3}},
       static_cast<u8>((0x1000 * 31 + 0x10 * 17 + 3 * 7 + 0x5A) & 0xFF)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GP_COMBINE_ASK a = ask(c.crystal, 0, c.in);
    EncodeCombine(&a);
    EXPECT_EQ(ingredients(a), c.out);
    EXPECT_EQ(a.HashNo(), c.hash);
  }
}

// The queued record: the prepared fields and only the first Items entries of the two arrays.
TEST_F(CombineZone, TheRequestCarriesThePreparedRecord) {
  GP_COMBINE_ASK a = ask(0x1000, 3, {{0x1234, 5}, {0x0100, 2}, {0x0800, 9}, {0x7777, 70}, {0x6666, 60}}, 3);
  ASSERT_EQ(gcCombine(&a, callback), 1);
  EXPECT_EQ(a.HashNo(), 0x6F) << "the caller's record is prepared in place";
  EXPECT_EQ(ingredients(a), (Ingredients{{0x0100, 2}, {0x0800, 9}, {0x1234, 5}}));
  const std::vector<Bytes> s = sent();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(GP_GAME::at(s[0].data())->ID(), GP_CLI_COMMAND_COMBINE_ASK);
  const Bytes want = {0x6F, 0,    0x00, 0x10, 3, 3,                                     // HashNo, Crystal, slot, Items
                      0x00, 0x01, 0x00, 0x08, 0x34, 0x12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // ItemNo
                      2,    9,    5,    0,    0,    0,    0, 0,                          // TableNo
                      0,    0};                                                          // to whole words
  EXPECT_EQ(Bytes(s[0].begin() + 4, s[0].end()), want);
  EXPECT_EQ(block().Status, GC_COMBINE_STATUS_WAIT);
  EXPECT_EQ(block().KeyTime2, 1000u);
}

// No ingredient, or more than eight, is refused before anything is taken: nothing is sent, the
// caller's record and the module stay as they were, and a proper request right after goes out.
TEST_F(CombineZone, ZeroOrMoreThanEightIngredientsAreRefused) {
  for (int items : {0, 9, 255}) {
    SCOPED_TRACE(items);
    GP_COMBINE_ASK a = ask(0x1000, 1, {{0x30, 1}, {0x10, 2}}, items);
    const Bytes before(a.bytes(), a.bytes() + GP_COMBINE_ASK::kSize);
    EXPECT_EQ(gcCombine(&a, callback), 0);
    EXPECT_EQ(gcSendCombine(&a), 0);
    EXPECT_EQ(Bytes(a.bytes(), a.bytes() + GP_COMBINE_ASK::kSize), before);
    EXPECT_EQ(block().Status, GC_COMBINE_STATUS_IDLE);
    EXPECT_EQ(gcCheckCombine(), 1);
    EXPECT_TRUE(sent().empty());
  }
  EXPECT_EQ(gcSendCombine(nullptr), 0);
  EXPECT_TRUE(begin()) << "no interval was used up";
  EXPECT_EQ(sent().size(), 1u);
}

// While a synthesis waits for its answer a second one is refused and sends nothing; without a
// queue slot a synthesis is refused with its record untouched.
TEST_F(CombineZone, OneSynthesisAtATime) {
  ASSERT_TRUE(begin());
  EXPECT_EQ(sent().size(), 1u);
  at(1005);
  EXPECT_EQ(gcCheckCombine(), 0);
  EXPECT_FALSE(begin());
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(block().KeyTime2, 1000u);

  start(2000);
  ASSERT_TRUE(begin());
  sent();
  ASSERT_EQ(feed(answer(0, 0x55)), 1);
  at(2011);
  ASSERT_EQ(gcCheckCombine(), 1);
  ntTimeSet(2011, 0);
  GP_COMBINE_ASK a = ask(0x1000, 1, {{0x30, 1}, {0x10, 2}});
  a.SetHashNo(0xEE);
  ASSERT_TRUE(begin());
  GP_COMBINE_ASK b = a;
  EXPECT_EQ(gcSendCombine(&b), 0) << "within the command's second: no slot";
  EXPECT_EQ(Bytes(b.bytes(), b.bytes() + 34), Bytes(a.bytes(), a.bytes() + 34));
}

// Without an answer the wait is given up from the 31st second on; an answer after that calls
// no callback.
TEST_F(CombineZone, AnUnansweredSynthesisIsGivenUpAfter31Seconds) {
  ASSERT_TRUE(begin());
  for (u32 t : {1001u, 1020u, 1030u}) {
    at(t);
    EXPECT_EQ(gcCheckCombine(), 0) << t;
  }
  at(1031);
  EXPECT_EQ(gcCheckCombine(), 1);
  EXPECT_EQ(block().user, nullptr);
  EXPECT_EQ(feed(answer(0, 0x55)), 1);
  EXPECT_EQ(seen().calls, 0);
  EXPECT_EQ(block().Status, GC_COMBINE_STATUS_PAUSE) << "a late answer still starts the pause";
}

// The answer reaches the callback once while the module is handing it on (a new synthesis
// from the callback is refused); then the pause: refused through its 10th second (3rd with a
// GM level), allowed from the 11th (4th).
TEST_F(CombineZone, AfterAnAnswerTheNextSynthesisWaitsForThePause) {
  struct Case {
    int gmLevel;
    bool playing;
    u32 lastRefused, firstAllowed;
  } cases[] = {{0, true, 10, 11}, {3, true, 3, 4}, {7, true, 3, 4}, {3, false, 10, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "GM level " << c.gmLevel << (c.playing ? "" : " before play"));
    start(5000);
    seen() = {};
    is_playing = is_netconnected = c.playing ? 1 : 0;
    SAVE_CONF* conf = nullptr;
    ASSERT_EQ(gcConfGet(&conf), 1);
    conf->SetGmLevel(static_cast<unsigned>(c.gmLevel));
    ASSERT_TRUE(begin());
    ntTimeSet(5002, 0);
    ASSERT_EQ(feed(answer(0, 0x0321)), 1);
    EXPECT_EQ(seen().calls, 1);
    EXPECT_EQ(seen().itemNo, 0x0321);
    EXPECT_EQ(seen().status, GC_COMBINE_STATUS_CALL);
    EXPECT_EQ(seen().again, 0);
    EXPECT_EQ(block().Status, GC_COMBINE_STATUS_PAUSE);
    EXPECT_EQ(block().KeyTime, 5002u);
    at(5002 + c.lastRefused);
    EXPECT_EQ(gcCheckCombine(), 0);
    EXPECT_FALSE(begin());
    at(5002 + c.firstAllowed);
    EXPECT_EQ(gcCheckCombine(), 1);
    EXPECT_EQ(block().user, nullptr);
    EXPECT_TRUE(begin());
  }
}

// Other characters' results by Result: 0 message 200 + Grade with the product and its count, 12
// message 205, 1 message 204 for each lost ingredient, others nothing; the synthesizer's name
// in String2, bounded by its 16 bytes and shown without control bytes.
TEST_F(CombineZone, OtherCharactersResultsBecomeSystemMessages) {
  struct Msg {
    u16 mesNo;
    s32 para0, para1;
  };
  struct Case {
    const char* what;
    u8 result;
    s8 grade;
    std::vector<u16> broken;
    std::vector<Msg> want;
  } cases[] = {
      {"made, grade 2", 0, 2, {}, {{202, 0x0456, 3}}},
      {"made, grade 0", 0, 0, {}, {{200, 0x0456, 3}}},
      {"result 12", 12, 1, {}, {{205, 0x0456, 3}}},
      {"broken", 1, 0, {0x11, 0, 0x33, 0, 0, 0, 0, 0x88}, {{204, 0x11, 0}, {204, 0x33, 0}, {204, 0x88, 0}}},
      {"broken, nothing lost", 1, 0, {}, {}},
      {"another result", 3, 0, {0x11}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages().clear();
    EXPECT_EQ(feed(info(c.result, c.grade, 0x0456, 3, c.broken, "Walker01")), 1);
    ASSERT_EQ(messages().size(), c.want.size());
    for (std::size_t i = 0; i < c.want.size(); ++i) {
      const SYSMES& m = messages()[i];
      EXPECT_EQ(m.MesNo, c.want[i].mesNo);
      EXPECT_EQ(m.Para[0], c.want[i].para0);
      EXPECT_EQ(m.Para[1], c.want[i].para1);
      EXPECT_STREQ(m.String2, "Walker01");
      EXPECT_EQ(m.CasUniqueNo, 0u);
    }
  }
  messages().clear();
  EXPECT_EQ(feed(info(0, 1, 1, 1, {}, "ABCDEFGHIJKLMNOP")), 1);  // 16 bytes, no end
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_STREQ(messages()[0].String2, "ABCDEFGHIJKLMNOP");
  messages().clear();
  EXPECT_EQ(feed(info(0, 1, 1, 1, {}, std::string("Bad\x1E\x05Name\x7F", 10))), 1);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_STREQ(messages()[0].String2, "Bad  Name ");
  // A record shorter than its layout is not read.
  Bytes cut = info(0, 2, 1, 1, {}, "Walker01");
  le::store16(cut.data(), static_cast<u16>(GP_SERV_COMMAND_COMBINE_INF | (44 / 4) << 9));
  messages().clear();
  EXPECT_EQ(feed(cut), 0);
  EXPECT_TRUE(messages().empty());
}

// ---- against the loopback zone server ---------------------------------------------------------

struct CombineLive : zonetest::ZoneLiveTest {
  int lines(const std::string& text) const {
    int n = 0;
    for (const std::string& l : server->transcript().lines()) n += l.find(text) != std::string::npos;
    return n;
  }
};

TEST_F(CombineLive, TheServerChecksTheRequestAndItsAnswerReachesTheCallback) {
  serve("on LOGIN combineinf Result=0 Grade=2 ItemNo=0x1234 Count=3 UniqueNo=0x1001 ActIndex=0x401 name=\"Walker01\"\n");
  zone(
      [&] {
        ASSERT_TRUE(openConnection() && waitLogIn()) << dump();
        // Another character's result: message 202 with the product, its count and the name.
        ASSERT_TRUE(until([] { return !sysmes().empty(); })) << dump();
        ASSERT_EQ(sysmes().size(), 1u);
        EXPECT_EQ(sysmes()[0].MesNo, 202);
        EXPECT_EQ(sysmes()[0].Para[0], 0x1234);
        EXPECT_EQ(sysmes()[0].Para[1], 3);
        EXPECT_STREQ(sysmes()[0].String2, "Walker01");

        seen() = {};
        GP_COMBINE_ASK a = ask(0x1000, 3, {{0x1234, 5}, {0x0100, 2}, {0x0800, 9}});
        static GC_COMBINE_FUNC const cb = [](const GP_COMBINE_ANS* r) {
          ++seen().calls;
          seen().result = r->Result();
          seen().itemNo = r->ItemNo();
        };
        ASSERT_EQ(gcCombine(&a, cb), 1);
        ASSERT_TRUE(until([] { return seen().calls == 1; })) << dump();
        EXPECT_EQ(seen().result, 0);
        EXPECT_EQ(seen().itemNo, 0x0101) << "the first ingredient's number + 1";
        EXPECT_EQ(lines("<- COMBINE_ASK HashNo=111 Crystal=4096 Items=3"), 1) << dump();
        Bytes request;
        for (const peers::ZoneRequest& r : server->requests(1))
          if (r.command == GP_CLI_COMMAND_COMBINE_ASK) request = r.bytes;
        ASSERT_EQ(request.size(), 36u);
        EXPECT_EQ(Bytes(request.begin() + 4, request.begin() + 10), (Bytes{0x6F, 0, 0x00, 0x10, 3, 3}));
        EXPECT_EQ(Bytes(request.begin() + 10, request.begin() + 16), (Bytes{0x00, 0x01, 0x00, 0x08, 0x34, 0x12}));
        EXPECT_EQ(Bytes(request.begin() + 26, request.begin() + 29), (Bytes{2, 9, 5}));
        EXPECT_EQ(gcCheckCombine(), 0) << "the pause runs";

        // A request whose check byte does not match is refused by the server.
        GP_GAME* g = nullptr;
        ASSERT_TRUE(until([&] { return (g = gcZoneSendQueSearch(GP_CLI_COMMAND_COMBINE_ASK, 0, 0)) != nullptr; }));
        GP_COMBINE_ASK bad = ask(0x1000, 3, {{0x0100, 2}});
        EncodeCombine(&bad);
        std::memcpy(g->bytes() + 4, bad.bytes() + 4, GP_COMBINE_ASK::kSize - 4);
        g->bytes()[4] ^= 1;
        gcZoneSendQueSet(g, GP_COMBINE_ASK::kSize, 0);
        // The callback stays until the pause ends, so the refusal reaches it too.
        ASSERT_TRUE(until([] { return seen().calls == 2; })) << dump();
        EXPECT_EQ(seen().result, 2);
        EXPECT_EQ(lines("-> COMBINE_ANS Result=2 (HashNo="), 1) << dump();
      },
      false);
}

}  // namespace combinetest

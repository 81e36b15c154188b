// The zone peer's exchange after the log-in: its own counters, the acknowledgement, records
// repeated until the client acknowledges them, the client's sub-packets passed on once,
// refusals (certificate, order, length, session), the answers to the connection's requests and
// the end of a session.
#include <gtest/gtest.h>

#include <tuple>

#include "tests/peers/zone/zone_client.h"

namespace {

using namespace zonetest;

TEST(ZonePeerExchange, CountersStepAndAcknowledgeOneDatagramForEachTaken) {
  auto server = startServer("");
  ASSERT_TRUE(server);
  Client c(*server);
  ASSERT_TRUE(c.logIn());
  for (int i = 0; i < 5; ++i) {
    const u16 mine = c.myCnt;
    const auto answers = c.exchange();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(Client::head16(answers[0], 0), i + 2) << "the peer's datagrams count on from its log-in answer";
    EXPECT_EQ(Client::head16(answers[0], 2), mine) << "and acknowledge the datagram they answer";
  }
  const auto st = server->peer().sessions().at(0);
  EXPECT_EQ(st.datagramsIn, 6u);
  EXPECT_EQ(st.datagramsOut, 6u);
  EXPECT_EQ(st.myCnt, 7);
  EXPECT_EQ(st.youCnt, 6);
  EXPECT_EQ(st.checkCnt, 5) << "the client took every datagram before the last answer";
  EXPECT_EQ(st.pending, 0u);
}

TEST(ZonePeerExchange, ARecordGoesOutInEveryDatagramUntilTheClientAcknowledgesIt) {
  auto server = startServer("on GAMEOK systemmes Number=7\n");
  ASSERT_TRUE(server);
  Client c(*server);
  ASSERT_TRUE(c.logIn());
  c.request(GP_CLI_COMMAND_GAMEOK, Bytes(8, 0));
  c.acknowledge = false;  // the client's heads keep acknowledging what they did
  u16 first = 0;
  for (int i = 0; i < 3; ++i) {
    const auto answers = c.exchange();
    ASSERT_EQ(answers.size(), 1u);
    const auto subs = c.decode(answers[0]);
    ASSERT_EQ(subs.size(), 1u) << "round " << i;
    EXPECT_EQ(subId(subs[0]), GP_SERV_COMMAND_SYSTEMMES);
    if (!first) first = Client::head16(subs[0], 2);
    EXPECT_EQ(Client::head16(subs[0], 2), first) << "stamped once, with the datagram that first carried it";
  }
  EXPECT_EQ(c.records(GP_SERV_COMMAND_SYSTEMMES).size(), 1u) << "passed on once by the client";
  EXPECT_EQ(server->peer().sessions().at(0).pending, 1u);
  c.acknowledge = true;
  c.exchange();  // this one acknowledges
  const auto answers = c.exchange();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(c.decode(answers[0]).empty());
  EXPECT_EQ(server->peer().sessions().at(0).pending, 0u);
  EXPECT_EQ(count(*server, "<- GAMEOK"), 1) << "the client's repeats of it were passed on once";
  EXPECT_EQ(server->peer().sessions().at(0).repeats, 3u);
}

TEST(ZonePeerExchange, OldAndRepeatedClientDatagramsAreRefused) {
  auto server = startServer("");
  ASSERT_TRUE(server);
  Client c(*server);
  ASSERT_TRUE(c.logIn());
  c.request(GP_CLI_COMMAND_CLISTATUS);
  const Bytes d1 = c.datagram();
  const Bytes d2 = c.datagram();
  EXPECT_EQ(c.send(d2).size(), 1u);
  EXPECT_TRUE(c.send(d1).empty()) << "older than the one taken";
  EXPECT_TRUE(c.send(d2).empty()) << "the same again";
  EXPECT_EQ(count(*server, "datagram refused: datagram 2 is not newer than 3"), 1) << joined(*server);
  EXPECT_EQ(count(*server, "datagram refused: datagram 3 is not newer than 3"), 1);
  EXPECT_EQ(count(*server, "<- CLISTATUS"), 1);
  EXPECT_EQ(c.records(GP_SERV_COMMAND_CLISTATUS).size(), 1u);
}

TEST(ZonePeerExchange, DatagramsTheSessionCannotTakeAreRefusedWithoutAnAnswer) {
  struct Case {
    const char* what;
    std::function<Bytes(Client&)> make;
    const char* noted;
  };
  const Case cases[] = {
      {"a wrong certificate",
       [](Client& c) {
         c.certificate[1] ^= 1;
         Bytes d = c.datagram();
         c.certificate[1] ^= 1;
         return d;
       },
       "its certificate is not the session's"},
      {"a spoilt digest",
       [](Client& c) {
         Bytes d = c.datagram();
         d[d.size() - 3] ^= 1;
         return d;
       },
       "its digest does not match"},
      {"ten bytes", [](Client&) { return Bytes(10, 1); }, "a datagram of 10 bytes (44-1400 taken)"},
      {"1401 bytes", [](Client&) { return Bytes(1401, 1); }, "a datagram of 1401 bytes"},
      {"a plain datagram after the log-in",
       [](Client& c) {
         c.loggedIn = false;
         c.loginOverride = subPacket(GP_CLI_COMMAND_GAMEOK, Bytes(8, 0));
         Bytes d = c.datagram();
         c.loggedIn = true;
         return d;
       },
       "a plain datagram after the log-in"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto server = startServer("");
    ASSERT_TRUE(server);
    Client c(*server);
    ASSERT_TRUE(c.logIn());
    c.exchange();
    EXPECT_TRUE(c.send(k.make(c)).empty());
    EXPECT_EQ(count(*server, "datagram refused: " + std::string(k.noted)), 1) << joined(*server);
    EXPECT_EQ(server->peer().sessions().at(0).refused, 1u);
    c.loginOverride.reset();
    EXPECT_EQ(c.exchange().size(), 1u) << "the session goes on";
  }
  // Enciphered datagrams before a log-in have no key to be read with.
  auto server = startServer("");
  ASSERT_TRUE(server);
  Client c(*server);
  c.loggedIn = true;
  EXPECT_TRUE(c.exchange().empty());
  EXPECT_EQ(count(*server, "datagram refused: an enciphered datagram before the log-in"), 1) << joined(*server);
}

// Each peer hands the codec its own context: the codec's report of a refused datagram goes to
// the transcript of the peer that took it, with the codec's place, and to no other peer's.
TEST(ZonePeerExchange, TheCodecsReportsGoToThePeerThatMadeTheCall) {
  auto spoilt = startServer("");
  auto quiet = startServer("");
  ASSERT_TRUE(spoilt && quiet);
  Client a(*spoilt), b(*quiet);
  ASSERT_TRUE(a.logIn());
  ASSERT_TRUE(b.logIn());
  Bytes d = a.datagram();
  d[d.size() - 3] ^= 1;
  EXPECT_TRUE(a.send(d).empty());
  b.exchange();
  EXPECT_EQ(count(*spoilt, "zone codec enacv("), 1) << joined(*spoilt);
  EXPECT_EQ(count(*spoilt, "checksum test failed!"), 1) << joined(*spoilt);
  EXPECT_EQ(count(*quiet, "zone codec"), 0) << joined(*quiet);
}

TEST(ZonePeerExchange, ASubPacketOfLengthZeroEndsTheDatagramWhichIsStillTaken) {
  auto server = startServer("");
  ASSERT_TRUE(server);
  Client c(*server);
  ASSERT_TRUE(c.logIn());
  c.request(GP_CLI_COMMAND_GAMEOK, Bytes(8, 0));
  Bytes zero = subPacket(GP_CLI_COMMAND_MAPRECT, Bytes(20, 0));
  zero[1] &= 1;  // Size2 0
  c.requestRaw(zero);
  c.request(GP_CLI_COMMAND_CLISTATUS);
  EXPECT_EQ(c.exchange().size(), 1u) << "taken and answered";
  EXPECT_EQ(count(*server, "<- GAMEOK"), 1) << joined(*server);
  EXPECT_EQ(count(*server, "a sub-packet of length 0: the rest of the datagram is ignored"), 1);
  EXPECT_EQ(count(*server, "<- CLISTATUS"), 0);
  EXPECT_EQ(count(*server, "<- MAPRECT"), 0);
  // One that runs past the datagram's end is the last read too.
  Bytes past = subPacket(GP_CLI_COMMAND_CLISTATUS, {});
  past[1] = static_cast<u8>((past[1] & 1) | 40 << 1);  // 160 bytes announced
  c.requestRaw(past);
  c.exchange();
  EXPECT_EQ(count(*server, "a sub-packet of 160 bytes runs past the datagram: the rest is ignored"), 1) << joined(*server);
}

struct Answer {
  const char* what;
  u16 command;
  Bytes data;
  std::vector<u16> replies;  // the records the request gets, in order; none for no answer
  std::function<void(const std::vector<Bytes>&, u16 zonePort)> check;  // the replies
  const char* noted = nullptr;  // what the transcript shows of the request, when checked
};

// A client record's body (after its 4-byte header) with a few fields written.
Bytes body(std::size_t size, std::initializer_list<std::pair<std::size_t, u32>> words = {}) {
  Bytes d(size, 0);
  for (auto [at, v] : words) le::store32(&d[at], v);
  return d;
}

// GP_CLI_BLACK_EDIT's fields after the header: the entry (ID, a name of 15 bytes and a pad), Mode.
Bytes blackEdit(u32 id, const std::string& name, u8 mode) {
  Bytes d = body(24, {{0, id}});
  std::memcpy(&d[4], name.data(), std::min<std::size_t>(name.size(), 15));
  d[20] = mode;
  return d;
}

Bytes fishing(u8 mode, u32 para) {
  Bytes d = body(12, {{0, 1}, {4, para}});
  le::store16(&d[8], 0x400);
  d[10] = mode;
  return d;
}

TEST(ZonePeerExchange, TheConnectionsRequestsAreAnswered) {
  auto logout = [](u16 state) {
    Bytes d(24, 0);
    le::store32(&d[0], 101);
    le::store16(&d[20], state);
    return d;
  };
  auto eventEnd = [](u16 mode) {
    Bytes d(16, 0);
    le::store32(&d[0], 0x01000010);
    le::store32(&d[4], 0x2A);
    le::store16(&d[8], 0x10);
    le::store16(&d[10], mode);
    le::store16(&d[12], 1);
    return d;
  };
  const Answer answers[] = {
      {"log-out", GP_CLI_COMMAND_LOGOUT, logout(1), {GP_SERV_COMMAND_LOGOUT},
       [](const std::vector<Bytes>& g, u16) {
         const Bytes& r = g[0];
         EXPECT_EQ(r.size(), 28u);
         EXPECT_EQ(le::load32(&r[4]), 1u);
         EXPECT_EQ(le::load32(&r[8]), 0u) << "no next server";
         EXPECT_EQ(le::load32(&r[12]), 0u);
       }},
      {"zone change", GP_CLI_COMMAND_LOGOUT, logout(2), {GP_SERV_COMMAND_LOGOUT},
       [](const std::vector<Bytes>& g, u16 port) {
         const Bytes& r = g[0];
         EXPECT_EQ(le::load32(&r[4]), 2u);
         EXPECT_EQ((Bytes{r[8], r[9], r[10], r[11]}), (Bytes{127, 0, 0, 1})) << "this server, octets in order";
         EXPECT_EQ(le::load32(&r[12]), port) << "its port as a host-order number";
       }},
      {"a state of no request", GP_CLI_COMMAND_LOGOUT, logout(7), {GP_SERV_COMMAND_LOGOUT},
       [](const std::vector<Bytes>& g, u16) {
         const Bytes& r = g[0]; EXPECT_EQ(le::load32(&r[4]), 4u) << "cancelled"; }},
      {"a zone line", GP_CLI_COMMAND_MAPRECT, Bytes(20, 0), {GP_SERV_COMMAND_LOGOUT},
       [](const std::vector<Bytes>& g, u16 port) {
         const Bytes& r = g[0];
         EXPECT_EQ(le::load32(&r[4]), 2u);
         EXPECT_EQ(le::load32(&r[12]), port);
       }},
      {"the client status", GP_CLI_COMMAND_CLISTATUS, {}, {GP_SERV_COMMAND_CLISTATUS, GP_SERV_COMMAND_CLISTATUS2},
       [](const std::vector<Bytes>& g, u16) {
         const Bytes& r = g[0];
         EXPECT_EQ(r.size(), 84u);
         EXPECT_EQ(g[1].size(), 256u) << "the second half: recast times and skills";
         EXPECT_EQ(le::load32(&r[4]), 100u);
         EXPECT_EQ(r[12], 1);
         EXPECT_EQ(le::load16(&r[74]), 101) << "the home point is the zone";
       }},
      {"an event's end", GP_CLI_COMMAND_EVENTEND, eventEnd(0), {GP_SERV_COMMAND_EVENTUCOFF},
       [](const std::vector<Bytes>& g, u16) { EXPECT_EQ(le::load32(&g[0][4]), 0u); },
       "<- EVENTEND event=1 para=0 mode=0 end=0x2a unique=0x1000010 act=16"},
      {"an event's waiting step", GP_CLI_COMMAND_EVENTEND, eventEnd(1), {GP_SERV_COMMAND_EVENTUCOFF},
       [](const std::vector<Bytes>& g, u16) { EXPECT_EQ(le::load32(&g[0][4]), 1u); }},
      {"a waiting step with a position", GP_CLI_COMMAND_EVENTENDXZY, Bytes(28, 0), {GP_SERV_COMMAND_EVENTUCOFF},
       [](const std::vector<Bytes>& g, u16) { EXPECT_EQ(le::load32(&g[0][4]), 1u); }},
      {"an item-making effect's end", GP_CLI_COMMAND_EFFECTEND, body(4, {{0, 1}}), {}, nullptr,
       "<- EFFECTEND effectpara=1"},
      {"a status effect's cancel", GP_CLI_COMMAND_BUFFCANCEL, body(4, {{0, 0xAB0005}}), {}, nullptr,
       "<- BUFFCANCEL BuffNo=5"},
      {"a short effect's end", GP_CLI_COMMAND_EFFECTEND, Bytes(0, 0), {}, nullptr,
       "<- EFFECTEND of 4 bytes (8 wanted): not answered"},
      {"the fishing bite check", GP_CLI_COMMAND_FISHING, fishing(2, 0), {GP_SERV_COMMAND_SERVERSTATUS},
       [](const std::vector<Bytes>& g, u16) {
         const Bytes& r = g[0];
         EXPECT_EQ(r.size(), 56u);
         EXPECT_EQ(r[48], 38) << "a fish on the line";
         EXPECT_EQ(le::load32(&r[36]), 1u) << "the session's own character";
         EXPECT_EQ(r[4], 0xFF) << "no status effect";
         EXPECT_EQ(le::load32(&r[44]) & 0xFFF, 40u) << "the speed stays";
       },
       "<- FISHING mode=2 para=0"},
      {"the fishing stop with the reaction time", GP_CLI_COMMAND_FISHING, fishing(3, 151),
       {GP_SERV_COMMAND_SERVERSTATUS}, [](const std::vector<Bytes>& g, u16) { EXPECT_EQ(g[0][48], 39); },
       "<- FISHING mode=3 para=151"},
      {"the fishing end", GP_CLI_COMMAND_FISHING, fishing(4, 0), {GP_SERV_COMMAND_SERVERSTATUS},
       [](const std::vector<Bytes>& g, u16) { EXPECT_EQ(g[0][48], 0) << "standing"; }},
      {"a fishing step there is none of", GP_CLI_COMMAND_FISHING, fishing(5, 0), {}, nullptr},
      {"the scenario items looked at", GP_CLI_COMMAND_SCENARIOITEM, body(72, {{0, 1}, {4, 0x80000001u}, {64, 0xFFFFu}}),
       {GP_SERV_COMMAND_SCENARIOITEM},
       [](const std::vector<Bytes>& g, u16) {
         const Bytes& r = g[0];
         EXPECT_EQ(r.size(), 132u);
         EXPECT_EQ(le::load32(&r[4]), 0u) << "no items sent to the session";
         EXPECT_EQ(le::load32(&r[68]), 0x80000001u) << "the not-looked-at words as reported";
         EXPECT_EQ(le::load32(&r[128]), 0xFFFFu);
       }},
      {"the region-control standings", GP_CLI_COMMAND_REQCONQUEST, {}, {GP_SERV_COMMAND_CONQUEST},
       [](const std::vector<Bytes>& g, u16) {
         EXPECT_EQ(g[0].size(), 156u);
         EXPECT_EQ(g[0][4], 1) << "first of the world";
       }},
      {"a position report", GP_CLI_COMMAND_POS, [] {
         Bytes d(20, 0);
         le::storeF32(&d[0], 16.5f);
         le::storeF32(&d[8], -24.25f);
         le::store16(&d[14], 24);
         d[16] = 64;
         d[17] = 0x05;
         le::store16(&d[18], 0x123);
         return d;
       }(), {}, nullptr,
       "<- POS x=16.50 y=0.00 z=-24.25 dir=64 MovTime=0 MoveFlame=24 modes=0x05 facetarget=291"},
      {"an action", GP_CLI_COMMAND_ACTION, [] {
         Bytes d = body(12, {{0, 1}, {8, 1}});
         le::store16(&d[4], 0x400);
         le::store16(&d[6], 13);
         return d;
       }(), {}, nullptr, "<- ACTION act=1024 unique=0x1 action=13 para=1"},
      {"a black-list addition", GP_CLI_COMMAND_BLACK_EDIT, blackEdit(0x1004, "Walker04", 0), {GP_SERV_COMMAND_BLACK_EDIT},
       [](const std::vector<Bytes>& g, u16) {
         const Bytes& r = g[0];
         EXPECT_EQ(r.size(), 28u);
         EXPECT_EQ(le::load32(&r[4]), 0x1004u) << "the entry as asked";
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[8])), "Walker04");
         EXPECT_EQ(r[24], 0) << "added";
       },
       "<- BLACK_EDIT ID=0x1004 Name=\"Walker04\" Mode=0"},
      {"the removal of a name not listed", GP_CLI_COMMAND_BLACK_EDIT, blackEdit(5, "Nobody", 1),
       {GP_SERV_COMMAND_BLACK_EDIT}, [](const std::vector<Bytes>& g, u16) { EXPECT_EQ(g[0][24], 2) << "refused"; }},
      {"an edit of no mode", GP_CLI_COMMAND_BLACK_EDIT, blackEdit(5, "Walker04", 7), {GP_SERV_COMMAND_BLACK_EDIT},
       [](const std::vector<Bytes>& g, u16) { EXPECT_EQ(g[0][24], 2) << "refused"; }},
      {"a short black-list edit", GP_CLI_COMMAND_BLACK_EDIT, Bytes(8, 0), {}, nullptr,
       "<- BLACK_EDIT of 12 bytes (28 wanted): not answered"},
      {"the black list, empty", GP_CLI_COMMAND_BLACK_LIST, Bytes(24, 0), {GP_SERV_COMMAND_BLACK_LIST},
       [](const std::vector<Bytes>& g, u16) {
         EXPECT_EQ(g[0].size(), 248u);
         EXPECT_EQ(g[0][244], 3) << "first and last";
         EXPECT_EQ(g[0][245], 0);
       }},
      {"a character request of an unknown index", GP_CLI_COMMAND_CHARREQ, Bytes(4, 0), {}, nullptr},
      {"a short log-out", GP_CLI_COMMAND_LOGOUT, Bytes(8, 0), {}, nullptr},
      {"a short position report", GP_CLI_COMMAND_POS, Bytes(12, 0), {}, nullptr, "<- POS of 16 bytes (24 wanted)"},
      {"any other request", GP_CLI_COMMAND_DIG, Bytes(20, 0), {}, nullptr},
  };
  for (const Answer& a : answers) {
    SCOPED_TRACE(a.what);
    auto server = startServer("set ZoneNo 101\n");
    ASSERT_TRUE(server);
    Client c(*server);
    ASSERT_TRUE(c.logIn());
    c.request(a.command, a.data);
    const std::size_t before = c.got.size();
    c.exchange();
    ASSERT_EQ(c.got.size(), before + a.replies.size()) << joined(*server);
    std::vector<Bytes> replies(c.got.begin() + static_cast<std::ptrdiff_t>(before), c.got.end());
    for (std::size_t i = 0; i < replies.size(); ++i) EXPECT_EQ(subId(replies[i]), a.replies[i]) << "reply " << i;
    if (a.check) a.check(replies, server->port());
    EXPECT_EQ(count(*server, "<- " + peers::zoneClientCommandName(a.command)), 1) << joined(*server);
    if (a.noted) {
      EXPECT_EQ(count(*server, a.noted), 1) << joined(*server);
    }
  }
}

// The scenario scripts the statuses of the fishing answers; each answer is the own status as
// last sent with the step's status in it, and becomes the status sent.
TEST(ZonePeerExchange, FishingAnswersCarryTheScriptedStatusesOverTheLastStatusSent) {
  auto server = startServer("fishing 40 42 6\non LOGIN serverstatus server_status=6 Speed=45 InvisFlag=1\n");
  ASSERT_TRUE(server);
  Client c(*server);
  ASSERT_TRUE(c.logIn());
  for (const auto& [mode, status] : std::vector<std::pair<u8, u8>>{{2, 40}, {3, 42}, {4, 6}}) {
    SCOPED_TRACE(mode);
    c.request(GP_CLI_COMMAND_FISHING, fishing(mode, 0));
    const std::size_t before = c.got.size();
    c.exchange();
    ASSERT_EQ(c.got.size(), before + 1) << joined(*server);
    const Bytes& r = c.got.back();
    EXPECT_EQ(r[48], status);
    EXPECT_EQ(le::load32(&r[44]) & 0xFFF, 45u) << "the speed as last sent";
    EXPECT_EQ(le::load32(&r[44]) >> 15 & 1, 1u) << "and the flags";
  }
  EXPECT_EQ(count(*server, "-> SERVERSTATUS server_status=42"), 1) << joined(*server);
}

// A removed status effect: the own status as last sent without it; an effect the status does
// not list gets no answer.
TEST(ZonePeerExchange, ARemovedEffectLeavesTheLastStatusSent) {
  auto server = startServer(
      "on LOGIN serverstatus server_status=0 Speed=45 "
      "BufStatus=0D2829FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\n");
  ASSERT_TRUE(server);
  Client c(*server);
  ASSERT_TRUE(c.logIn());
  auto cancel = [&](u16 no) {
    c.request(GP_CLI_COMMAND_BUFFCANCEL, body(4, {{0, no}}));
    const std::size_t before = c.got.size();
    c.exchange();
    return c.got.size() - before;
  };
  ASSERT_EQ(cancel(40), 1u) << joined(*server);
  const Bytes& r = c.got.back();
  EXPECT_EQ((Bytes{r[4], r[5], r[6], r[7]}), (Bytes{13, 0xFF, 41, 0xFF})) << "its place emptied, the rest kept";
  EXPECT_EQ(le::load32(&r[44]) & 0xFFF, 45u) << "the rest of the status as last sent";
  EXPECT_EQ(cancel(40), 0u) << "no longer listed";
  EXPECT_EQ(cancel(300), 0u);
  EXPECT_EQ(count(*server, "<- BUFFCANCEL BuffNo=40"), 2) << joined(*server);
}

TEST(ZonePeerExchange, ACharacterRequestGetsTheCharactersLastFullReport) {
  auto server = startServer(
      "on LOGIN char-npc ActIndex=16 UniqueNo=0x01000010 x=16 z=-4 Grap=540 name=\"Guide\"\n"
      "on GAMEOK move ActIndex=16 x=19\n");
  ASSERT_TRUE(server);
  Client c(*server);
  ASSERT_TRUE(c.logIn());
  c.request(GP_CLI_COMMAND_GAMEOK, Bytes(8, 0));
  c.exchange();
  Bytes req(4, 0);
  le::store16(&req[0], 16);
  c.request(GP_CLI_COMMAND_CHARREQ2, Bytes(16, 0));  // index 0: nothing there
  c.request(GP_CLI_COMMAND_CHARREQ, req);
  c.exchange();
  const auto npc = c.records(GP_SERV_COMMAND_CHAR_NPC);
  ASSERT_EQ(npc.size(), 3u) << joined(*server);
  EXPECT_EQ(npc[1][10], 0x01) << "the move: the position only";
  EXPECT_EQ(le::loadF32(&npc[1][12]), 19.0f);
  EXPECT_EQ(npc[2][10], 0x0F) << "the answer: a full report with the name";
  EXPECT_EQ(le::loadF32(&npc[2][12]), 19.0f) << "where the character is now";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&npc[2][52])), "Guide");
  EXPECT_EQ(count(*server, "no character at 0: nothing to send"), 1) << joined(*server);
}

// A character the scenario first sends only in part (the client refuses such a record for an
// index it has no report of, and asks): the answer carries the full report's flags of its kind,
// with the parts it had, never the removal.
TEST(ZonePeerExchange, ACharacterSentInPartIsAnsweredAsAFullReport) {
  struct Case {
    const char* what;
    const char* line;
    u16 index;
    u16 command;
    u8 flags;  // of the answer
  };
  const Case cases[] = {
      {"a player by its position", "char-pc ActIndex=1027 UniqueNo=0x1003 SendFlg=0x01 x=14 name=\"W\"", 1027,
       GP_SERV_COMMAND_CHAR_PC, 0x1F},
      {"a server character by its name", "char-npc ActIndex=40 UniqueNo=0x01000028 SendFlg=0x08 name=\"N\"", 40,
       GP_SERV_COMMAND_CHAR_NPC, 0x0F},
      {"a kind-1 character by its model", "char-npc ActIndex=41 UniqueNo=0x01000029 SubKind=1 SendFlg=0x10", 41,
       GP_SERV_COMMAND_CHAR_NPC, 0x17},
      {"a removal as its first record", "char-npc ActIndex=42 UniqueNo=0x0100002A SubKind=2 SendFlg=0x21", 42,
       GP_SERV_COMMAND_CHAR_NPC, 0x07},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto server = startServer(std::string("on GAMEOK ") + k.line + "\n");
    ASSERT_TRUE(server);
    Client c(*server);
    ASSERT_TRUE(c.logIn());
    c.request(GP_CLI_COMMAND_GAMEOK, Bytes(8, 0));
    c.exchange();
    Bytes req(4, 0);
    le::store16(&req[0], k.index);
    c.request(GP_CLI_COMMAND_CHARREQ, req);
    c.exchange();
    const auto got = c.records(k.command);
    ASSERT_EQ(got.size(), 2u) << joined(*server);
    EXPECT_NE(got[0][10], k.flags) << "the scenario's record as written";
    EXPECT_EQ(got[1][10], k.flags);
    EXPECT_EQ(le::load16(&got[1][8]), k.index);
  }
}

// `Time=now` gives a model's schedule the session's game clock as the record goes out: the
// log-in's game time moved on by the client's clock since the log-in.
TEST(ZonePeerExchange, AModelsStartTimeNowIsTheSessionsGameClock) {
  auto server = startServer(
      "set GameTime 5000\n"
      "at 0 char-npc ActIndex=18 UniqueNo=0x01000012 SubKind=4 id=1 Time=now\n"
      "at 3000 char-npc ActIndex=19 UniqueNo=0x01000013 SubKind=3 id=2 Time=now\n"
      "at 3000 char-npc ActIndex=20 UniqueNo=0x01000014 SubKind=4 id=3 Time=77\n");
  ASSERT_TRUE(server);
  Client c(*server);
  ASSERT_TRUE(c.logIn());
  c.exchange();
  c.sec += 3;
  c.ms += 500;
  c.exchange();
  const auto got = c.records(GP_SERV_COMMAND_CHAR_NPC);
  ASSERT_EQ(got.size(), 3u) << joined(*server);
  EXPECT_EQ(le::load32(&got[0][56]), 5000u);
  EXPECT_EQ(le::load32(&got[1][56]), 5003u) << "3.5 s later, in whole seconds";
  EXPECT_EQ(le::load32(&got[2][56]), 77u) << "a number as given";
}

TEST(ZonePeerExchange, TheMessageOfTheDayComesInFragments) {
  std::string motd(450, 'm');
  motd[0] = 'W';
  auto server = startServer("motd \"" + motd + "\"\n");
  ASSERT_TRUE(server);
  Client c(*server);
  ASSERT_TRUE(c.logIn());
  auto request = [&](u8 command, u8 no, u32 stamp, u32 signature) {
    Bytes d(20, 0);
    d[0] = command;
    d[2] = no;
    d[3] = 3;
    le::store32(&d[4], signature);
    le::store32(&d[8], stamp);
    c.request(GP_CLI_COMMAND_FRAGMENTS, d);
    c.exchange();
    return c.got.back();
  };
  const Bytes q = request(1, 0, 0, 0x736D454E);
  EXPECT_EQ(subId(q), GP_SERV_COMMAND_FRAGMENTS);
  EXPECT_EQ(q[4], 1);
  EXPECT_EQ(static_cast<int8_t>(q[5]), 0);
  EXPECT_EQ(q[7], 3) << "450 bytes in fragments of 200";
  EXPECT_EQ(le::load32(&q[8]), 0x736D454Eu);
  EXPECT_EQ(le::load32(&q[20]), 450u);
  const u32 stamp = le::load32(&q[12]);
  EXPECT_NE(stamp, 0u);
  std::string got;
  for (u8 no = 1; no <= 3; ++no) {
    const Bytes f = request(3, no, stamp, 0x736D454E);
    EXPECT_EQ(f[4], 3);
    EXPECT_EQ(f[6], no);
    EXPECT_EQ(le::load32(&f[16]), (no - 1u) * 200u);
    const u32 size = le::load32(&f[20]);
    EXPECT_EQ(size, no < 3 ? 200u : 50u);
    ASSERT_LE(24 + size, f.size());
    got.append(reinterpret_cast<const char*>(&f[24]), size);
  }
  EXPECT_EQ(got, motd);
  const Bytes past = request(3, 4, stamp, 0x736D454E);
  EXPECT_EQ(static_cast<int8_t>(past[5]), -1) << "no fourth fragment";
  const Bytes other = request(1, 0, 0, 0x12345678);
  EXPECT_EQ(static_cast<int8_t>(other[5]), -1) << "a signature of no language";
}

TEST(ZonePeerExchange, NetEndClosesTheSessionAndALogInStartsTheNext) {
  auto server = startServer("");
  ASSERT_TRUE(server);
  Client c(*server);
  ASSERT_TRUE(c.logIn());
  Bytes state(24, 0);
  le::store16(&state[20], 2);
  c.request(GP_CLI_COMMAND_LOGOUT, state);
  c.exchange();
  ASSERT_EQ(c.records(GP_SERV_COMMAND_LOGOUT).size(), 1u);
  c.request(GP_CLI_COMMAND_NETEND, Bytes(4, 0));
  EXPECT_TRUE(c.exchange().empty()) << "the session's end is the answer";
  EXPECT_TRUE(c.exchange().empty()) << "and nothing after it";
  EXPECT_EQ(count(*server, "zone#1 <- NETEND: closed (3 datagrams in, 2 out, 0 refused)"), 1) << joined(*server);
  EXPECT_EQ(count(*server, "zone#1 a datagram after NETEND: not answered"), 1);
  // The zone change: the client connects anew from its port.
  c.restart();
  ASSERT_TRUE(c.logIn());
  EXPECT_EQ(count(*server, "zone#2 <- LOGIN unique=1"), 1) << joined(*server);
  const auto st = server->peer().sessions();
  ASSERT_EQ(st.size(), 2u);
  EXPECT_EQ(st[0].state, peers::ZoneSessionStats::ended);
  EXPECT_EQ(st[1].number, 2);
  EXPECT_EQ(st[1].state, peers::ZoneSessionStats::answered);
}

TEST(ZonePeerExchange, AClientThatStartsOverEndsItsSession) {
  auto server = startServer("");
  ASSERT_TRUE(server);
  Client c(*server);
  ASSERT_TRUE(c.logIn());
  c.exchange();
  c.restart();  // its connection timed out and a new one logs in
  ASSERT_TRUE(c.logIn());
  EXPECT_EQ(count(*server, "zone#1 closed: the client logs in again"), 1) << joined(*server);
  EXPECT_EQ(count(*server, "zone#2 <- LOGIN"), 1);
}

// The peer holds the ignore list its records told, edits it as the client asks, answers the list
// request with it in records of 12, and keeps it for the character's next session.
TEST(ZonePeerExchange, TheBlackListIsHeldEditedAndSentBackInRecordsOfTwelve) {
  auto server = startServer("on LOGIN blacklist First=1 Last=1 ID0=0x1004 Name0=Walker04\n");
  ASSERT_TRUE(server);
  Client c(*server);
  ASSERT_TRUE(c.logIn());
  EXPECT_EQ(server->peer().blackList(1), (std::vector<peers::ZoneBlackEntry>{{0x1004, "Walker04"}}));
  c.request(GP_CLI_COMMAND_BLACK_EDIT, blackEdit(0x1005, "Mallory", 0));
  c.request(GP_CLI_COMMAND_BLACK_EDIT, blackEdit(0x1004, "Walker04", 1));
  c.request(GP_CLI_COMMAND_BLACK_EDIT, blackEdit(0x1005, "Mallory", 0));
  c.exchange();
  std::vector<Bytes> edits = c.records(GP_SERV_COMMAND_BLACK_EDIT);
  ASSERT_EQ(edits.size(), 3u);
  EXPECT_EQ(edits[0][24], 0) << "added";
  EXPECT_EQ(edits[1][24], 1) << "removed";
  EXPECT_EQ(edits[2][24], 2) << "listed already";
  EXPECT_EQ(server->peer().blackList(1), (std::vector<peers::ZoneBlackEntry>{{0x1005, "Mallory"}}));

  for (int i = 0; i < 12; ++i) c.request(GP_CLI_COMMAND_BLACK_EDIT, blackEdit(0x2000 + i, "Name" + std::to_string(i), 0));
  c.request(GP_CLI_COMMAND_BLACK_LIST, Bytes(24, 0));
  c.exchange();
  std::vector<Bytes> lists = c.records(GP_SERV_COMMAND_BLACK_LIST);
  ASSERT_EQ(lists.size(), 3u) << "the scenario's, then the answer in two";
  EXPECT_EQ((Bytes{lists[1][244], lists[1][245]}), (Bytes{1, 12})) << "the first record: 12 entries";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&lists[1][8])), "Mallory");
  EXPECT_EQ(le::load32(&lists[1][24]), 0x2000u);
  EXPECT_EQ((Bytes{lists[2][244], lists[2][245]}), (Bytes{2, 1})) << "the last: the 13th entry";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&lists[2][8])), "Name11");

  // The next session of the character: the scenario's list starts it over, the edits go on.
  c.request(GP_CLI_COMMAND_NETEND, Bytes(4, 0));
  c.exchange();
  c.restart();
  ASSERT_TRUE(c.logIn());
  EXPECT_EQ(server->peer().blackList(1), (std::vector<peers::ZoneBlackEntry>{{0x1004, "Walker04"}}));
  EXPECT_TRUE(server->peer().blackList(2).empty()) << "another character has none";
}

// Every client sub-packet passed on is kept with its session and its bytes as they came; a
// repeat is not kept again.
TEST(ZonePeerExchange, TheClientsRequestsAreKeptBySession) {
  auto server = startServer("set ZoneNo 101\n");
  ASSERT_TRUE(server);
  Client c(*server);
  ASSERT_TRUE(c.logIn());
  const Bytes chat = subPacket(GP_CLI_COMMAND_CHAT_STD, {0, 0, 'h', 'i', 0});
  c.requestRaw(chat);
  c.request(GP_CLI_COMMAND_POS, Bytes(20, 0));
  c.exchange();
  c.acknowledge = false;  // the next datagram carries the same requests again
  c.request(GP_CLI_COMMAND_NETEND, Bytes(4, 0));
  c.exchange();
  c.acknowledge = true;
  c.restart();
  ASSERT_TRUE(c.logIn());
  c.request(GP_CLI_COMMAND_GAMEOK, Bytes(8, 0));
  c.exchange();

  const std::vector<peers::ZoneRequest> first = server->requests(1);
  std::vector<u16> commands;
  for (const peers::ZoneRequest& r : first) commands.push_back(r.command);
  EXPECT_EQ(commands, (std::vector<u16>{GP_CLI_COMMAND_LOGIN, GP_CLI_COMMAND_CHAT_STD, GP_CLI_COMMAND_POS,
                                        GP_CLI_COMMAND_NETEND}));
  ASSERT_GE(first.size(), 2u);
  EXPECT_EQ(first[1].bytes.size(), chat.size());
  EXPECT_EQ(Bytes(first[1].bytes.begin() + 4, first[1].bytes.end()), Bytes(chat.begin() + 4, chat.end()))
      << "the bytes after the header as sent";
  EXPECT_EQ(first[0].bytes.size(), 92u) << "the log-in request whole";
  const std::vector<peers::ZoneRequest> second = server->requests(2);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[1].command, GP_CLI_COMMAND_GAMEOK);
  EXPECT_EQ(server->requests().size(), first.size() + second.size());
}

// The chat lines and tells are noted with their texts; `chat-echo` says a chat line back in the
// speaker's name with the line's kind, `tell-back` answers a tell from its addressee; neither
// answers a request it has nothing to say to.
TEST(ZonePeerExchange, ChatLinesAreEchoedAndTellsAnsweredByTheScenario) {
  auto server = startServer("on CHAT_STD chat-echo Walker01\non CHAT_NAME tell-back\non GAMEOK tell-back\n");
  ASSERT_TRUE(server);
  Client c(*server);
  ASSERT_TRUE(c.logIn());
  c.request(GP_CLI_COMMAND_CHAT_STD, {4, 0, 'h', 'i', ' ', 'a', 'l', 'l', 0});
  Bytes tell(17 + 4, 0);
  std::memcpy(&tell[1], "Ayame", 5);
  std::memcpy(&tell[16], "yo", 3);
  c.request(GP_CLI_COMMAND_CHAT_NAME, tell);
  c.request(GP_CLI_COMMAND_GAMEOK, Bytes(8, 0));
  c.exchange();
  const std::vector<Bytes> lines = c.records(GP_SERV_COMMAND_CHAT_STD);
  ASSERT_EQ(lines.size(), 2u);
  auto field = [](const Bytes& r, std::size_t at, std::size_t n) {
    return std::string(reinterpret_cast<const char*>(&r[at]), strnlen(reinterpret_cast<const char*>(&r[at]), n));
  };
  EXPECT_EQ(field(lines[0], 5, 15), "Walker01");
  EXPECT_EQ(lines[0][20], 4) << "the party line's kind";
  EXPECT_EQ(field(lines[0], 21, lines[0].size() - 21), "hi all");
  EXPECT_EQ(lines[0].size() % 4, 0u);
  EXPECT_EQ(field(lines[1], 5, 15), "Ayame");
  EXPECT_EQ(lines[1][20], 3) << "a tell";
  EXPECT_EQ(field(lines[1], 21, lines[1].size() - 21), "yo");
  const std::string t = joined(*server);
  EXPECT_NE(t.find("<- CHAT_STD Kind=4 Str=\"hi all\""), std::string::npos) << t;
  EXPECT_NE(t.find("<- CHAT_NAME sName=\"Ayame\" Mes=\"yo\""), std::string::npos) << t;
  EXPECT_NE(t.find("on CHAT_STD -> CHAT_STD Kind=4 from \"Walker01\""), std::string::npos) << t;
  EXPECT_NE(t.find("tell-back: no tell to answer"), std::string::npos) << t;
}

// The actions' lines are read whole.
TEST(ZonePeerScenario, TheChatActionsTakeTheirWords) {
  std::string error;
  EXPECT_TRUE(peers::parseZoneScenario("on CHAT_STD chat-echo Walker01\non CHAT_NAME tell-back\n", &error)) << error;
  for (const char* bad : {"on CHAT_STD chat-echo\n", "on CHAT_STD chat-echo ABCDEFGHIJKLMNOP\n", "on CHAT_NAME tell-back Ayame\n",
                          "on CHAT_STD chat-echo A B\n"}) {
    EXPECT_FALSE(peers::parseZoneScenario(bad, &error)) << bad;
  }
}

}  // namespace

namespace {

// The item requests' fields after the header.
Bytes itemUse(u8 place) {
  Bytes b(12, 0);
  b[10] = place;  // PropertyItemIndex (byte 14 of the record)
  return b;
}
// ITEM_DUMP and ITEM_MOVE: the quantity, then four bytes (the category and place; the two
// categories and the two places).
Bytes countAnd(u32 count, Bytes four) {
  Bytes b(4, 0);
  le::store32(&b[0], count);
  b.insert(b.end(), four.begin(), four.end());
  return b;
}
Bytes itemDump(u8 category, u8 place, u32 count) { return countAnd(count, {category, place, 0, 0}); }
Bytes itemMove(u8 from, u8 to, u32 count) { return countAnd(count, {0, 0, from, to}); }

// ITEM_TRANSFER to a server character (0x1000123, index 291): the pairs of place and count.
Bytes itemTransfer(const std::vector<std::pair<u8, u32>>& pairs) {
  Bytes b(60, 0);
  le::store32(&b[0], 0x1000123);
  for (std::size_t i = 0; i < pairs.size() && i < 10; ++i) {
    le::store32(&b[4 + 4 * i], pairs[i].second);
    b[44 + i] = pairs[i].first;
  }
  le::store16(&b[54], 291);
  b[56] = static_cast<u8>(pairs.size());
  return b;
}

// (place, item, quantity) of the ITEM_LIST records of the inventory the client got.
using Slot = std::tuple<int, int, int>;
std::vector<Slot> slots(const std::vector<Bytes>& records, std::size_t from) {
  std::vector<Slot> out;
  for (std::size_t i = from; i < records.size(); ++i)
    out.emplace_back(records[i][11], le::load16(&records[i][8]), static_cast<int>(le::load32(&records[i][4])));
  return out;
}

}  // namespace

// The peer keeps the item table its records told and answers the client's item requests with
// the changed slots: a use lowers the stack by one, a discard throws the quantity away, a move
// merges onto the same item, swaps with another, splits off to an empty place or to place 82
// (the first free one), the stack request merges the stacks of one item and a hand-over takes
// its pairs out. The money, a locked stack and an empty place are refused.
TEST(ZonePeerExchange, TheItemTableIsHeldAndTheItemRequestsChangeIt) {
  const std::string items =
      "on LOGIN itemlist Category=0 ItemIndex=0 ItemNo=0xFFFF ItemNum=1200\n"
      "on LOGIN itemlist Category=0 ItemIndex=1 ItemNo=0x1001 ItemNum=12\n"
      "on LOGIN itemlist Category=0 ItemIndex=2 ItemNo=0x1002 ItemNum=5\n"
      "on LOGIN itemlist Category=0 ItemIndex=3 ItemNo=0x1001 ItemNum=4\n"
      "on LOGIN itemlist Category=0 ItemIndex=4 ItemNo=0x1010 ItemNum=3 LockFlg=5\n";
  struct Case {
    const char* what;
    u16 command;
    Bytes data;
    std::vector<Slot> answer;
    const char* noted;
  } cases[] = {
      {"a use", GP_CLI_COMMAND_ITEM_USE, itemUse(1), {{1, 0x1001, 11}}, "<- ITEM_USE PropertyItemIndex=1"},
      {"the money is not used", GP_CLI_COMMAND_ITEM_USE, itemUse(0), {}, "nothing usable in place 0"},
      {"a locked stack is not used", GP_CLI_COMMAND_ITEM_USE, itemUse(4), {}, "nothing usable in place 4"},
      {"a discard", GP_CLI_COMMAND_ITEM_DUMP, itemDump(0, 2, 5), {{2, 0, 0}}, "<- ITEM_DUMP Category=0 ItemIndex=2"},
      {"part of a stack", GP_CLI_COMMAND_ITEM_DUMP, itemDump(0, 1, 2), {{1, 0x1001, 10}}, nullptr},
      {"a locked discard", GP_CLI_COMMAND_ITEM_DUMP, itemDump(0, 4, 1), {}, "nothing to throw away"},
      {"a merge", GP_CLI_COMMAND_ITEM_MOVE, itemMove(3, 1, 4), {{3, 0, 0}, {1, 0x1001, 16}}, "<- ITEM_MOVE"},
      {"a swap", GP_CLI_COMMAND_ITEM_MOVE, itemMove(2, 1, 5), {{2, 0x1001, 12}, {1, 0x1002, 5}}, nullptr},
      {"a split to a free place", GP_CLI_COMMAND_ITEM_MOVE, itemMove(1, 82, 1), {{1, 0x1001, 11}, {5, 0x1001, 1}}, nullptr},
      {"a split to an empty place", GP_CLI_COMMAND_ITEM_MOVE, itemMove(1, 9, 2), {{1, 0x1001, 10}, {9, 0x1001, 2}}, nullptr},
      {"a move of the money", GP_CLI_COMMAND_ITEM_MOVE, itemMove(0, 9, 1), {}, "move refused"},
      {"the stacks", GP_CLI_COMMAND_ITEM_STACK, Bytes{0, 0, 0, 0}, {{1, 0x1001, 16}, {3, 0, 0}}, "<- ITEM_STACK Category=0"},
      {"a hand-over", GP_CLI_COMMAND_ITEM_TRANSFER, itemTransfer({{0, 300}, {1, 5}, {2, 9}}),
       {{0, 0xFFFF, 900}, {1, 0x1001, 7}, {2, 0, 0}}, "<- ITEM_TRANSFER UniqueNo=0x1000123 ActIndex=291 ItemNum=3 0x300 1x5 2x9"},
      {"a hand-over of a locked and an empty place", GP_CLI_COMMAND_ITEM_TRANSFER, itemTransfer({{4, 1}, {9, 1}}), {},
       "nothing to hand over"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto server = startServer(items);
    ASSERT_TRUE(server);
    Client client(*server);
    ASSERT_TRUE(client.logIn());
    client.exchange();
    const std::size_t before = client.records(GP_SERV_COMMAND_ITEM_LIST).size();
    client.request(c.command, c.data);
    client.exchange();
    EXPECT_EQ(slots(client.records(GP_SERV_COMMAND_ITEM_LIST), before), c.answer);
    if (c.noted) {
      EXPECT_GE(count(*server, c.noted), 1) << joined(*server);
    }
  }
  // The table follows the answers: a second use of the same stack goes one lower again.
  auto server = startServer(items);
  ASSERT_TRUE(server);
  Client client(*server);
  ASSERT_TRUE(client.logIn());
  client.exchange();
  const std::size_t before = client.records(GP_SERV_COMMAND_ITEM_LIST).size();
  client.request(GP_CLI_COMMAND_ITEM_USE, itemUse(1));
  client.exchange();
  client.request(GP_CLI_COMMAND_ITEM_USE, itemUse(1));
  client.exchange();
  EXPECT_EQ(slots(client.records(GP_SERV_COMMAND_ITEM_LIST), before), (std::vector<Slot>{{1, 0x1001, 11}, {1, 0x1001, 10}}));
}

namespace {

Bytes tradeReq(u32 uniqueNo, u16 actIndex) {
  Bytes b(8, 0);
  le::store32(&b[0], uniqueNo);
  le::store16(&b[4], actIndex);
  return b;
}
Bytes tradeRes(u32 kind, u16 counter) {
  Bytes b(8, 0);
  le::store32(&b[0], kind);
  le::store16(&b[4], counter);
  return b;
}
Bytes tradeOffer(u8 place, u16 itemNo, u32 count, u8 tradeSlot) {
  Bytes b(8, 0);
  le::store32(&b[0], count);
  le::store16(&b[4], itemNo);
  b[6] = place;
  b[7] = tradeSlot;
  return b;
}
// A delivery-box request (GP_CLI_PBX after its header): command, box, slot.
Bytes pbx(u8 command, std::int8_t box, std::int8_t slot) {
  Bytes b(28, 0);
  b[0] = command;
  b[1] = static_cast<u8>(box);
  b[2] = static_cast<u8>(slot);
  return b;
}
Bytes storageMove(u8 category, u8 from, u8 category2, u8 to, u32 count) {
  return countAnd(count, {category, category2, from, to});
}
// (category, place, item, quantity) of the ITEM_LIST records the client got.
using StoredSlot = std::tuple<int, int, int, int>;
std::vector<StoredSlot> storedSlots(const std::vector<Bytes>& records, std::size_t from) {
  std::vector<StoredSlot> out;
  for (std::size_t i = from; i < records.size(); ++i)
    out.emplace_back(records[i][10], records[i][11], le::load16(&records[i][8]), static_cast<int>(le::load32(&records[i][4])));
  return out;
}

}  // namespace

// What a made trade and a delivery got out of the incoming box do to the inventory the peer
// holds: the player's offers leave their places, the partner's arrive (the money into place 0,
// an item onto its own stack or the first free place); a trade that is not made and a delivery
// not yet accepted change nothing.
TEST(ZonePeerExchange, AMadeTradeAndAGotDeliveryChangeTheCarriedItems) {
  const std::string scenario =
      "on LOGIN itemlist Category=0 ItemIndex=0 ItemNo=0xFFFF ItemNum=1200\n"
      "on LOGIN itemlist Category=0 ItemIndex=1 ItemNo=0x1001 ItemNum=12\n"
      "on LOGIN itemlist Category=0 ItemIndex=2 ItemNo=2 ItemNum=1\n"
      "on LOGIN char-pc ActIndex=0x401 UniqueNo=0x1001 x=1 y=0 z=1 name=\"Walker01\"\n"
      "on LOGIN postarrive From=\"Walker02\" ItemNo=0x1001 Stack=3 Kind=1 RequestID=1\n"
      "on ITEM_TRADE_LIST tradelist ItemNum=3 ItemNo=0x1002 ItemFreeSpaceNum=10 TradeIndex=1\n"
      "on ITEM_TRADE_LIST tradelist ItemNum=250 ItemNo=0xFFFF ItemFreeSpaceNum=10 TradeIndex=0\n";
  struct Step {
    u16 command;
    Bytes data;
  };
  const std::vector<Step> trade = {{GP_CLI_COMMAND_ITEM_TRADE_REQ, tradeReq(0x1001, 0x401)},
                                   {GP_CLI_COMMAND_ITEM_TRADE_LIST, tradeOffer(2, 2, 1, 1)},
                                   {GP_CLI_COMMAND_ITEM_TRADE_LIST, tradeOffer(0, 0xFFFF, 100, 0)}};
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<Slot> answer;
  } cases[] = {
      {"a made trade", trade, {{0, 0xFFFF, 1100}, {2, 0, 0}, {0, 0xFFFF, 1350}, {2, 0x1002, 3}}},
      {"a confirmation of an older offer", trade, {}},
      {"a delivery accepted and got",
       {{GP_CLI_COMMAND_PBX, pbx(6, 1, 0)}, {GP_CLI_COMMAND_PBX, pbx(8, 1, 0)}, {GP_CLI_COMMAND_PBX, pbx(10, 1, 0)}},
       {{1, 0x1001, 15}}},
      {"a delivery received only", {{GP_CLI_COMMAND_PBX, pbx(6, 1, 0)}, {GP_CLI_COMMAND_PBX, pbx(10, 1, 0)}}, {}},
  };
  // Each offer is answered by the partner's two records: the fourth version is the last.
  cases[0].steps.push_back({GP_CLI_COMMAND_ITEM_TRADE_RES, tradeRes(2, 4)});
  cases[1].steps.push_back({GP_CLI_COMMAND_ITEM_TRADE_RES, tradeRes(2, 1)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto server = startServer(scenario);
    ASSERT_TRUE(server);
    Client client(*server);
    ASSERT_TRUE(client.logIn());
    client.exchange();
    const std::size_t before = client.records(GP_SERV_COMMAND_ITEM_LIST).size();
    for (const Step& s : c.steps) {
      client.request(s.command, s.data);
      client.exchange();
    }
    client.exchange();
    EXPECT_EQ(slots(client.records(GP_SERV_COMMAND_ITEM_LIST), before), c.answer) << joined(*server);
  }
}

// Moves between the inventory and a storage go to place 82: onto a stack of the same item, else
// the first free place; between the two storages, to a named place, of the money or of a locked
// stack nothing is answered.
TEST(ZonePeerExchange, StorageMovesLandOnTheSameItemOrTheFirstFreePlace) {
  const std::string items =
      "on LOGIN itemlist Category=0 ItemIndex=0 ItemNo=0xFFFF ItemNum=1200\n"
      "on LOGIN itemlist Category=0 ItemIndex=1 ItemNo=0x1001 ItemNum=12\n"
      "on LOGIN itemlist Category=0 ItemIndex=4 ItemNo=0x1010 ItemNum=3 LockFlg=5\n"
      "on LOGIN itemlist Category=1 ItemIndex=1 ItemNo=0x2801 ItemNum=1\n"
      "on LOGIN itemlist Category=1 ItemIndex=2 ItemNo=0x1001 ItemNum=3\n"
      "on LOGIN itemlist Category=2 ItemIndex=1 ItemNo=0x3005 ItemNum=1\n";
  struct Case {
    const char* what;
    Bytes data;
    std::vector<StoredSlot> answer;
  } cases[] = {
      {"onto the room's stack", storageMove(0, 1, 1, 82, 2), {{0, 1, 0x1001, 10}, {1, 2, 0x1001, 5}}},
      {"into the closet's first free place", storageMove(0, 1, 2, 82, 12), {{0, 1, 0, 0}, {2, 2, 0x1001, 12}}},
      {"out of the room", storageMove(1, 1, 0, 82, 1), {{1, 1, 0, 0}, {0, 2, 0x2801, 1}}},
      {"between the storages", storageMove(1, 1, 2, 82, 1), {}},
      {"to a named place", storageMove(0, 1, 1, 9, 1), {}},
      {"the money", storageMove(0, 0, 1, 82, 1), {}},
      {"a locked stack", storageMove(0, 4, 1, 82, 1), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto server = startServer(items);
    ASSERT_TRUE(server);
    Client client(*server);
    ASSERT_TRUE(client.logIn());
    client.exchange();
    const std::size_t before = client.records(GP_SERV_COMMAND_ITEM_LIST).size();
    client.request(GP_CLI_COMMAND_ITEM_MOVE, c.data);
    client.exchange();
    EXPECT_EQ(storedSlots(client.records(GP_SERV_COMMAND_ITEM_LIST), before), c.answer);
    if (c.answer.empty()) {
      EXPECT_GE(count(*server, "refused"), 1) << joined(*server);
    }
  }
}

namespace {

// A room-storage request's fields after the header: the pot (item, place) and what is added.
Bytes plantAdd(u16 potNo, u8 pot, u16 addNo, u8 add) {
  Bytes b(6, 0);
  le::store16(&b[0], potNo);
  le::store16(&b[2], addNo);
  b[4] = pot;
  b[5] = add;
  return b;
}
Bytes plantOn(u16 potNo, u8 pot, u8 cancel = 0) {
  Bytes b(4, 0);
  le::store16(&b[0], potNo);
  b[2] = pot;
  b[3] = cancel;
  return b;
}
// (place, step, flags) of the ITEM_ATTR records of the room storage, then the operations' results.
using PotState = std::tuple<int, int, int>;
std::vector<PotState> potStates(const std::vector<Bytes>& records, std::size_t from) {
  std::vector<PotState> out;
  for (std::size_t i = from; i < records.size(); ++i)
    if (records[i][14] == 1) out.emplace_back(records[i][15], records[i][17], records[i][18]);
  return out;
}

}  // namespace

// The pot requests change the pot's step and flags and answer its attribute record: a seed
// starts an empty pot, a crystal raises the step, harvesting or discarding empties it, stopping
// sets the stop flag, a check repeats it; a laid-out piece put away loses its layout flag; a
// request for a place that holds another item is refused with the operation's result.
TEST(ZonePeerExchange, TheRoomsPotRequestsChangeThePot) {
  const std::string items =
      "on LOGIN itemattr Category=1 ItemIndex=4 ItemNo=0x2802 ItemNum=1 Attr=044000000000000000000000000000000000000000000000\n"
      "on LOGIN itemlist Category=1 ItemIndex=6 ItemNo=0x2803 ItemNum=3\n"
      "on LOGIN itemlist Category=1 ItemIndex=7 ItemNo=0x1010 ItemNum=2\n";
  struct Case {
    const char* what;
    u16 command;
    Bytes data;
    std::vector<PotState> pot;
    u32 result;
  } cases[] = {
      {"a crystal", GP_CLI_COMMAND_MYROOM_PLANT_ADD, plantAdd(0x2802, 4, 0x1010, 7), {{4, 5, 0x40}}, 0},
      {"a check", GP_CLI_COMMAND_MYROOM_PLANT_CHECK, plantOn(0x2802, 4), {{4, 4, 0x40}}, 0},
      {"a harvest", GP_CLI_COMMAND_MYROOM_PLANT_CROP, plantOn(0x2802, 4, 0), {{4, 0, 0x40}}, 0},
      {"a discard", GP_CLI_COMMAND_MYROOM_PLANT_CROP, plantOn(0x2802, 4, 1), {{4, 0, 0x40}}, 0},
      {"a stop", GP_CLI_COMMAND_MYROOM_PLANT_STOP, plantOn(0x2802, 4), {{4, 4, 0xC0}}, 0},
      {"put away", GP_CLI_COMMAND_MYROOM_BANKIN, plantOn(0x2802, 4), {{4, 4, 0x00}}, 0},
      {"another item's place", GP_CLI_COMMAND_MYROOM_PLANT_CHECK, plantOn(0x2802, 6), {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto server = startServer(items);
    ASSERT_TRUE(server);
    Client client(*server);
    ASSERT_TRUE(client.logIn());
    client.exchange();
    const std::size_t before = client.records(GP_SERV_COMMAND_ITEM_ATTR).size();
    const std::size_t lists = client.records(GP_SERV_COMMAND_ITEM_LIST).size();
    client.request(c.command, c.data);
    client.exchange();
    EXPECT_EQ(potStates(client.records(GP_SERV_COMMAND_ITEM_ATTR), before), c.pot);
    const std::vector<Bytes> ops = client.records(GP_SERV_COMMAND_MYROOM_OPERATION);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(le::load32(&ops[0][8]), c.result);
    if (c.command == GP_CLI_COMMAND_MYROOM_PLANT_ADD) {
      EXPECT_EQ(slots(client.records(GP_SERV_COMMAND_ITEM_LIST), lists), (std::vector<Slot>{{7, 0x1010, 1}}))
          << "one crystal used";
    }
  }
  // The job change is noted and answered.
  auto server = startServer("");
  ASSERT_TRUE(server);
  Client client(*server);
  ASSERT_TRUE(client.logIn());
  client.exchange();
  client.request(GP_CLI_COMMAND_MYROOM_JOB, Bytes{3, 0});
  client.exchange();
  EXPECT_GE(count(*server, "<- MYROOM_JOB MainJobIndex=3 SupportJobIndex=0"), 1) << joined(*server);
  EXPECT_EQ(client.records(GP_SERV_COMMAND_MYROOM_OPERATION).size(), 1u);
}

// A request of command 78 (the body after the header): Command, AucWorkIndex, and the terms at
// 4: a price or fee, a work place or item, the item of a fee request, the stacks.
Bytes aucRequest(u8 command, std::int8_t slot, u32 price, u16 half, u16 itemNo, u32 stacks) {
  Bytes d(56, 0);
  d[0] = command;
  d[1] = static_cast<u8>(slot);
  le::store32(&d[4], price);
  le::store16(&d[8], half);
  le::store16(&d[10], itemNo);
  le::store32(&d[12], stacks);
  return d;
}

// The fee answer names the scenario's fee for the item and kind (else the fee the request
// named) and the scenario's market; listings and won bids go to that market.
TEST(ZonePeerExchange, TheAuctionHouseNamesTheScenariosFeesAndMarket) {
  constexpr char kFees[] = "aucmarket 3\naucfee 1 0 30\naucfee 1 1 4\n";
  struct Case {
    const char* what;
    const char* scenario;
    Bytes request;
    u8 command;
    std::int8_t status;     // ResultStatus: the market of a fee answer
    u32 param;     // the answer's first term: the fee, or the price
    u32 market;    // the parcel's market (0 for a fee answer, which carries no slot)
  } cases[] = {
      {"a stack's fee", kFees, aucRequest(4, 0, 0, 0, 1, 0), 4, 3, 30, 0},
      {"a single item's fee", kFees, aucRequest(4, 0, 0, 0, 1, 1), 4, 3, 4, 0},
      {"an item without a fee: the one asked", kFees, aucRequest(4, 0, 7, 0, 2, 1), 4, 3, 7, 0},
      {"no auction lines: market 1, the fee asked", "", aucRequest(4, 0, 9, 0, 1, 0), 4, 1, 9, 0},
      {"a listing goes to the market", kFees, aucRequest(11, 2, 100, 1, 0, 0), 11, 0, 100, 3},
      {"a won bid is in the market", kFees, aucRequest(14, 7, 250, 0x1001, 0, 1), 14, 0, 250, 3},
      {"a listing without auction lines", "", aucRequest(11, 0, 100, 1, 0, 0), 11, 0, 100, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto server = startServer(std::string("set ZoneNo 101\n") + k.scenario);
    ASSERT_TRUE(server);
    Client c(*server);
    ASSERT_TRUE(c.logIn());
    c.request(GP_CLI_COMMAND_AUC, k.request);
    c.exchange();
    const std::vector<Bytes> got = c.records(GP_SERV_COMMAND_AUC);
    ASSERT_EQ(got.size(), 1u) << joined(*server);
    const Bytes& r = got[0];
    ASSERT_EQ(r.size(), 60u);
    EXPECT_EQ(r[4], k.command);
    EXPECT_EQ(static_cast<std::int8_t>(r[6]), 1) << "accepted";
    EXPECT_EQ(static_cast<std::int8_t>(r[7]), k.status);
    EXPECT_EQ(le::load32(&r[8]), k.param);
    EXPECT_EQ(le::load16(&r[14]), le::load16(&k.request[10])) << "the request's other terms come back";
    EXPECT_EQ(le::load32(&r[48]), k.market);
  }
}

// The zone peer's faults against the test's client: loss, copies, reordering and replays lose
// no request and pass none on twice; spoilt datagrams are what the client refuses; silence ends;
// a foreign sender's copy is not the server's; every oversize kind is sent as named. Each
// exchange is settled, so the counts of answers are exact.
#include <gtest/gtest.h>

#include "tests/peers/zone/zone_client.h"

namespace {

using namespace zonetest;

// Position reports with a running number, each answered with a system message of the peer's:
// the requests and the records must each arrive once, whatever the faults do.
void converse(peers::ZoneServer& server, Client& c, int requests) {
  for (int i = 0; i < requests; ++i) {
    Bytes pos(20, 0);
    // The number fills the last four of the 20 bytes, so no two reports of a run are alike.
    le::store32(&pos[16], static_cast<u32>(i));
    c.request(GP_CLI_COMMAND_POS, pos);
    c.advance(100);
    c.exchange();
  }
  // Drains what the faults still hold back: rounds of 100 ms until the client has nothing
  // unacknowledged and the peer nothing pending. The limit of 200 rounds turns an exchange that
  // never settles into a failed check in the caller instead of a hang. sessions().back() needs a
  // session, so callers log in first.
  for (int i = 0; i < 200 && (c.waiting() || server.peer().sessions().back().pending); ++i) {
    c.advance(100);
    c.exchange();
  }
}

TEST(ZonePeerFaults, LossCopiesReorderingAndReplaysLoseNoRequestAndRepeatNone) {
  using Stats = peers::ZoneSessionStats;
  struct Case {
    const char* fault;
    // Sees the counters of a finished run; what holds under every fault is checked in the loop
    // below.
    std::function<void(const Stats&, const Client&)> check;
  };
  const Case cases[] = {
      {"drop 30%", [](const Stats& st, const Client&) { EXPECT_LT(st.datagramsOut, st.datagramsIn); }},
      {"duplicate",
       [](const Stats& st, const Client& c) {
         // Every answer goes out twice and the client counts the second copy as stale: 25
         // datagrams in make 50 out and 25 stale.
         EXPECT_EQ(st.datagramsOut, 2 * st.datagramsIn);
         EXPECT_EQ(c.errStale, static_cast<int>(st.datagramsIn));
       }},
      {"reorder 2", [](const Stats&, const Client& c) { EXPECT_GT(c.errStale, 5) << "the held ones came late"; }},
      {"stale", [](const Stats& st, const Client& c) {
         // The first answer has no older datagram to replay: 30 in make 59 out.
         EXPECT_EQ(st.datagramsOut, 2 * st.datagramsIn - 1) << "all but the first after an old one";
         EXPECT_GT(c.errStale, 5);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.fault);
    // The fault starts with the log-in, so the log-in's own answer may be lost, copied or held
    // too; the seed keeps the random choices the same from run to run.
    auto server = startServer(std::string("seed 7\non POS systemmes Number=4\non LOGIN fault ") + k.fault + "\n");
    ASSERT_TRUE(server);
    Client c(*server);
    ASSERT_TRUE(c.logIn(20));
    converse(*server, c, 20);
    EXPECT_EQ(c.waiting(), 0u) << "every request acknowledged";
    EXPECT_EQ(server->peer().sessions().back().pending, 0u) << "every record acknowledged";
    EXPECT_EQ(count(*server, "<- POS"), 20) << "each request passed on once\n" << joined(*server);
    EXPECT_EQ(c.records(GP_SERV_COMMAND_SYSTEMMES).size(), 20u) << "each record passed on once";
    EXPECT_EQ(c.records(GP_SERV_COMMAND_LOGIN).size(), 1u);
    k.check(server->peer().sessions().back(), c);
    // These faults lose, repeat or delay whole datagrams and alter no byte, so digest and decoding
    // must never fail here.
    EXPECT_EQ(c.errDigest + c.errDecode, 0);
  }
}

TEST(ZonePeerFaults, TheSameSeedAndTheSameDatagramsMakeTheSameRun) {
  std::vector<std::string> runs[2];
  for (auto& run : runs) {
    auto server = startServer("seed 11\non POS systemmes Number=4\non LOGIN fault drop 40%\n");
    ASSERT_TRUE(server);
    Client c(*server);
    ASSERT_TRUE(c.logIn(20));
    converse(*server, c, 10);
    // Taken before the server goes out of scope at the end of the round.
    run = lines(*server);
  }
  EXPECT_EQ(runs[0], runs[1]);
  // Two runs without a single drop would also be equal; at least three drops show that the seed
  // had something to decide.
  EXPECT_GT(std::count_if(runs[0].begin(), runs[0].end(), [](const std::string& l) { return l.find("fault: drop") != std::string::npos; }), 2);
}

TEST(ZonePeerFaults, TheSettleCountsWhatAFaultSendsForADatagram) {
  // Each fault hangs on a request of its own and is used up after one datagram, so none reaches
  // into the next step.
  auto server = startServer(
      "on GAMEOK fault drop 100% times 1\non CLISTATUS fault duplicate times 1\non ACTION fault stale times 1\n");
  ASSERT_TRUE(server);
  Client c(*server);
  ASSERT_TRUE(c.logIn());
  c.request(GP_CLI_COMMAND_GAMEOK, Bytes(8, 0));
  // The exchange has to end knowing that nothing will come, as the only answer was dropped.
  EXPECT_EQ(c.exchange().size(), 0u);
  c.request(GP_CLI_COMMAND_CLISTATUS);
  EXPECT_EQ(c.exchange().size(), 2u);
  c.request(GP_CLI_COMMAND_ACTION, Bytes(8, 0));
  EXPECT_EQ(c.exchange().size(), 2u);
  // The replay was for one datagram only, so an ordinary single answer follows.
  EXPECT_EQ(c.exchange().size(), 1u);
  EXPECT_EQ(c.errStale, 2) << "the duplicate and the replay";
}

TEST(ZonePeerFaults, SpoiltDatagramsAreRefusedByTheClientAndTheirRecordsComeAgain) {
  struct Case {
    const char* fault;
    // Names the client's counter that must rise, which tells the check that refused the datagram.
    int Client::*counter;
  };
  // The same fault can fail at different checks: truncate 40 is refused in decoding, truncate 50
  // by the digest.
  const Case cases[] = {
      {"corrupt body", &Client::errDigest},   {"corrupt digest", &Client::errDigest},
      {"corrupt bitcount", &Client::errDecode}, {"truncate 40", &Client::errDecode},
      {"truncate 50", &Client::errDigest},   {"corrupt head", &Client::errStale},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.fault);
    auto server = startServer(std::string("on GAMEOK systemmes Number=9\non GAMEOK fault ") + k.fault + " times 1\n");
    ASSERT_TRUE(server);
    Client c(*server);
    ASSERT_TRUE(c.logIn());
    // The log-in leaves the session merely answered; the client's next datagram makes it active,
    // so the spoilt one falls into an established session.
    c.exchange();
    c.request(GP_CLI_COMMAND_GAMEOK, Bytes(8, 0));
    // The spoilt datagram still arrives and is counted; refusing it is the client's part.
    EXPECT_EQ(c.exchange().size(), 1u);
    EXPECT_EQ(c.*k.counter, 1) << joined(*server);
    EXPECT_TRUE(c.records(GP_SERV_COMMAND_SYSTEMMES).empty()) << "nothing of it dispatched";
    // The client acknowledged nothing of the refused datagram, so the peer sends the record again,
    // and with the fault used up it arrives whole.
    c.exchange();
    EXPECT_EQ(c.records(GP_SERV_COMMAND_SYSTEMMES).size(), 1u) << "the record again, once";
    EXPECT_EQ(count(*server, std::string("fault: ") + k.fault), 1) << joined(*server);
  }
}

TEST(ZonePeerFaults, SilenceAnswersNothingUntilItEndsAndThenEverythingWaiting) {
  auto server = startServer("on GAMEOK fault silence 500\non GAMEOK systemmes Number=1\n");
  ASSERT_TRUE(server);
  Client c(*server);
  ASSERT_TRUE(c.logIn());
  // Puts the start of the silence at 1000 ms, so its 500 ms end at 1500.
  c.advance(1000);
  c.request(GP_CLI_COMMAND_GAMEOK, Bytes(8, 0));
  int silent = 0;
  // Rounds at 1000, 1100, 1200, 1300 and 1400 ms stay empty and count; the sixth, at 1500, is
  // answered and leaves the loop. Ten rounds bound it should the silence never end.
  for (int i = 0; i < 10; ++i) {
    if (c.exchange().empty()) ++silent;
    else break;
    c.advance(100);
  }
  EXPECT_EQ(silent, 5) << "1000 to 1400 ms get no answer; 1500 does\n" << joined(*server);
  EXPECT_EQ(c.records(GP_SERV_COMMAND_SYSTEMMES).size(), 1u);
  EXPECT_EQ(count(*server, "<- GAMEOK"), 1) << "its repeats were passed on once";
  EXPECT_EQ(count(*server, "fault silence: no answer until 1500 ms"), 1) << joined(*server);
  EXPECT_EQ(count(*server, "fault silence over"), 1);
}

TEST(ZonePeerFaults, AForeignSendersCopyComesFromAnotherPortBeforeTheServersOwn) {
  auto server = startServer("on GAMEOK fault foreign-sender times 2\non GAMEOK systemmes Number=1\n");
  ASSERT_TRUE(server);
  Client c(*server);
  ASSERT_TRUE(c.logIn());
  c.request(GP_CLI_COMMAND_GAMEOK, Bytes(8, 0));
  EXPECT_EQ(c.exchange().size(), 1u) << "the settle counts the server's own only";
  c.exchange();
  // A third exchange, past the two copies asked for, shows that the fault stops there.
  c.exchange();
  EXPECT_EQ(c.foreign, 2);
  EXPECT_EQ(c.records(GP_SERV_COMMAND_SYSTEMMES).size(), 1u);
  EXPECT_EQ(count(*server, "foreign-sender (a copy from port "), 2) << joined(*server);
}

TEST(ZonePeerFaults, EveryOversizeKindEndsTheDatagramItSpoils) {
  struct Case {
    const char* kind;
    std::function<void(Client&, peers::ZoneServer&)> check;
  };
  const Case cases[] = {
      {"size2",
       [](Client& c, peers::ZoneServer&) {
         EXPECT_EQ(c.errShort, 1) << "a last sub-packet past the end";
       }},
      {"zero-size2",
       [](Client& c, peers::ZoneServer&) {
         EXPECT_EQ(c.errZero, 1);
         // The loop alone would pass with no records at all; the common check below asks for
         // exactly one.
         for (auto& r : c.records(GP_SERV_COMMAND_SYSTEMMES)) EXPECT_NE(le::load16(&r[12]), 999) << "behind the zero";
       }},
      {"actindex",
       [](Client& c, peers::ZoneServer&) {
         const auto pc = c.records(GP_SERV_COMMAND_CHAR_PC);
         // A failed ASSERT leaves only this lambda, before pc[0] is touched; the common checks
         // after it still run.
         ASSERT_EQ(pc.size(), 1u);
         EXPECT_EQ(le::load16(&pc[0][8]), 1792);
       }},
      {"string",
       [](Client& c, peers::ZoneServer&) {
         const auto m = c.records(GP_SERV_COMMAND_MESSAGE);
         ASSERT_EQ(m.size(), 1u);
         EXPECT_EQ(m[0].size(), 260u);
         // The text starts at byte 13, so all 247 bytes up to the end of the 260 must be free of a
         // zero.
         EXPECT_EQ(std::find(m[0].begin() + 13, m[0].end(), 0), m[0].end()) << "no end inside the sub-packet";
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(&m[0][13]), 8), "string2 ");
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    auto server = startServer(std::string("on GAMEOK systemmes Number=1\non GAMEOK fault oversize ") + k.kind + "\n");
    ASSERT_TRUE(server);
    Client c(*server);
    ASSERT_TRUE(c.logIn());
    c.request(GP_CLI_COMMAND_GAMEOK, Bytes(8, 0));
    c.exchange();
    // A second round gives the peer the chance to repeat the record or the fault; the counts below
    // show that it does neither.
    c.exchange();
    k.check(c, *server);
    EXPECT_EQ(c.records(GP_SERV_COMMAND_SYSTEMMES).size(), 1u) << "the sound record before it, once";
    EXPECT_EQ(count(*server, "fault: oversize:"), 1) << "once\n" << joined(*server);
  }

  // count: the next fragment claims more text than it carries.
  auto server = startServer("motd \"Welcome\"\non FRAGMENTS fault oversize count\n");
  ASSERT_TRUE(server);
  Client c(*server);
  ASSERT_TRUE(c.logIn());
  Bytes q(20, 0);
  q[0] = 1;
  le::store32(&q[4], 0x736D4A50);
  c.request(GP_CLI_COMMAND_FRAGMENTS, q);
  c.exchange();
  // A copy, because got grows with the next exchange.
  const Bytes answer = c.got.back();
  Bytes f(20, 0);
  f[0] = 3;
  f[2] = 1;
  f[3] = 1;
  le::store32(&f[4], 0x736D4A50);
  // Hands back four bytes of the first answer. Offset 8 here and 12 there are the same place,
  // since a request's bytes leave out the four of the header.
  std::memcpy(&f[8], &answer[12], 4);
  c.request(GP_CLI_COMMAND_FRAGMENTS, f);
  c.exchange();
  const Bytes fragment = c.got.back();
  EXPECT_EQ(fragment[4], 3);
  // "Welcome" has 7 bytes, and the spoilt count claims 519.
  EXPECT_EQ(le::load32(&fragment[20]), 7u + 512u) << joined(*server);
  // 24 bytes before the text and 7 of text make 31, rounded up to a whole number of four-byte
  // units.
  EXPECT_EQ(fragment.size(), 32u) << "seven bytes of text there";
}

TEST(ZonePeerFaults, OffEndsTheFaultsInForce) {
  // The drop has no "times", so it would swallow every answer until the GAMEOK switches it off.
  auto server = startServer("on LOGIN fault drop 100%\non GAMEOK fault off drop\n");
  ASSERT_TRUE(server);
  Client c(*server);
  c.exchange();  // its answer is lost
  EXPECT_FALSE(c.loggedIn);
  // The client's plain datagrams still reach the peer: a GAMEOK in one ends the drop.
  c.requestRaw(subPacket(GP_CLI_COMMAND_GAMEOK, Bytes(8, 0)));
  EXPECT_EQ(c.exchange().size(), 1u) << joined(*server);
  // The log-in record lost in the first exchange has come with this answer.
  EXPECT_TRUE(c.loggedIn);
}

}  // namespace

// The zone connection against the loopback zone server (peers/zone) on the peer host, in
// lockstep with the IP stack: log-in, zone change to the server itself and log-out; the
// server's faults (loss, duplicates, reordering, stale, corrupt and truncated datagrams,
// silence, foreign senders, oversize records) leave a clear count and lose no request.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "peers/zone/zone_peer.h"
#include "tests/main/faq/error_ring.h"
#include "tests/main/net/game_cli/zone_live_fixture.h"

namespace {


int& systemMessages() {
  static int n = 0;
  return n;
}

struct ZoneLive : zonetest::ZoneLiveTest {
  // Opens the connection to the server's port and waits for the log-in, counting the system
  // messages the zone sends.
  bool connectAndLogIn() {
    if (!openConnection()) return false;
    gcZoneRecvCallBack(GP_SERV_COMMAND_SYSTEMMES, [](GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) -> char {
      ++systemMessages();
      return 1;
    });
    systemMessages() = 0;
    return waitLogIn();
  }

  std::vector<std::string> transcript() const { return server->transcript().lines(); }
  // Transcript lines that contain every text.
  int lines(std::initializer_list<std::string> texts) const {
    int n = 0;
    for (const std::string& l : transcript()) {
      bool all = true;
      for (const std::string& t : texts) all = all && l.find(t) != std::string::npos;
      n += all;
    }
    return n;
  }
};

// The log-in with the ticket checked, a zone change to the server itself, the second log-in
// at the address the reply named, the log-out: each request once.
TEST_F(ZoneLive, LogInZoneChangeAndLogOut) {
  serve("");
  zone(
      [&] {
        ASSERT_TRUE(connectAndLogIn()) << dump();
        EXPECT_EQ(z().step, 2);
        EXPECT_EQ(z().ActIndex, 0x400) << "the scenario's default";
        EXPECT_EQ(lines({"zone#1 <- LOGIN", "ticket="}), 1) << dump();
        EXPECT_EQ(lines({"refused"}), 0) << dump();
        // The zone change: the server answers it with a change to itself.
        gcZoneChangeStateSet(101, 1, 16.0f, 0.0f, -24.0f, 0.0f);
        ASSERT_EQ(gcZoneChangeSet(), 1);
        ASSERT_TRUE(until([] { return gcZoneFlg() & GC_ZONE_FLG_E; })) << dump();
        EXPECT_EQ(gcZoneFlg() & (GC_ZONE_FLG_O | GC_ZONE_FLG_C), GC_ZONE_FLG_O | GC_ZONE_FLG_C);
        frames(30);  // the closing request's acknowledgement
        EXPECT_EQ(gcZoneEnd(), 1);
        EXPECT_EQ(GcMainSys.ZonePort, htons(server->port())) << "the server named itself";
        ASSERT_TRUE(connectAndLogIn()) << dump();
        EXPECT_EQ(lines({"zone#2 <- LOGIN"}), 1) << dump();
        ASSERT_EQ(gcZoneLogOut(), 1);
        ASSERT_TRUE(until([] { return gcZoneFlg() & GC_ZONE_FLG_E; })) << dump();
        EXPECT_EQ(gcZoneFlg() & (GC_ZONE_FLG_O | GC_ZONE_FLG_C), GC_ZONE_FLG_O) << "a log-out, not a zone change";
        frames(30);
        for (const char* s : {"zone#1", "zone#2"}) {
          SCOPED_TRACE(s);
          EXPECT_EQ(lines({s, "<- LOGOUT"}), 1) << dump();
          EXPECT_EQ(lines({s, "<- NETEND"}), 1) << dump();
        }
        for (int i : {0, 1, 2, 3, 6, 7}) EXPECT_EQ(z().RecvErrCountTbl[i], 0u) << "element " << i;
      },
      false);
}

// Under each fault every client request reaches the server once and every record of the
// server's reaches its handler once.
TEST_F(ZoneLive, FaultsLoseNoRequestAndRepeatNone) {
  const char* faults[] = {"fault drop 30%", "fault duplicate", "fault reorder 2", "fault stale", "fault drop 30%\nfault reorder 1"};
  for (const char* f : faults) {
    SCOPED_TRACE(f);
    serve(std::string("seed 7\n") + f + "\nevery 400 systemmes Number=2 para=101\n");
    zone(
        [&] {
          SCOPED_TRACE(f);
          ASSERT_TRUE(connectAndLogIn()) << dump();
          // Requests the server takes without leaving the zone.
          const unsigned commands[] = {GP_CLI_COMMAND_CLISTATUS, GP_CLI_COMMAND_DIG, GP_CLI_COMMAND_FISHING,
                                       GP_CLI_COMMAND_CHARREQ, GP_CLI_COMMAND_ACTION};
          for (unsigned c : commands) {
            GP_GAME* g = gcZoneSendQueSearch(c, 0, 0);
            ASSERT_NE(g, nullptr);
            gcZoneSendQueSet(g, c == GP_CLI_COMMAND_CLISTATUS ? 24 : 16, 0);
            frames(7);
          }
          frames(300);
          for (unsigned c : commands) {
            EXPECT_EQ(lines({"<- " + peers::zoneClientCommandName(c)}), 1) << peers::zoneClientCommandName(c) << "\n" << dump();
          }
          const int sent = lines({"-> SYSTEMMES"});
          EXPECT_GT(sent, 3) << dump();
          // What was sent and not yet acknowledged may still be on its way.
          EXPECT_LE(systemMessages(), sent);
          EXPECT_GE(systemMessages(), sent - 2);
          EXPECT_FALSE(gcZoneFlg() & GC_ZONE_FLG_T);
        },
        false);
    server.reset();
  }
}

// Corrupt and truncated datagrams count in elements 0 and 1 and dispatch nothing; a set-back
// counter counts as stale; the connection goes on.
TEST_F(ZoneLive, CorruptDatagramsCountAndTheConnectionGoesOn) {
  struct Case {
    const char* fault;
    int kind;
  } cases[] = {{"corrupt body", 0}, {"corrupt digest", 0}, {"corrupt bitcount", 1}, {"truncate 40", 1},
               {"truncate 47", 0}, {"corrupt head", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    serve(std::string("at 600 fault ") + c.fault + " times 3\nat 600 systemmes Number=2\n");
    zone(
        [&] {
          SCOPED_TRACE(c.fault);
          ASSERT_TRUE(connectAndLogIn()) << dump();
          frames(300);
          EXPECT_GE(z().RecvErrCountTbl[c.kind], 1u) << dump();
          EXPECT_EQ(systemMessages(), 1) << "the record arrives once, after the spoilt datagrams";
          EXPECT_EQ(lines({"-> SYSTEMMES"}), 1);
          EXPECT_FALSE(gcZoneFlg() & GC_ZONE_FLG_T);
          GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_ACTION, 0, 0);
          ASSERT_NE(g, nullptr);
          gcZoneSendQueSet(g, 16, 0);
          frames(60);
          EXPECT_EQ(lines({"<- ACTION"}), 1) << dump();
        },
        false);
    server.reset();
  }
}

// Silence below twice the time-out is waited out; beyond it the connection times out once.
TEST_F(ZoneLive, SilenceBelowTwiceTheTimeOutRecoversBeyondItTimesOut) {
  timeOut = 1000;
  struct Case {
    int silence;
    bool timedOut;
  } cases[] = {{1500, false}, {3000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.silence);
    serve("at 300 fault silence " + std::to_string(c.silence) + "\nat 400 systemmes Number=2\n");
    zone(
        [&] {
          SCOPED_TRACE(c.silence);
          ASSERT_TRUE(connectAndLogIn()) << dump();
          frames(360);
          EXPECT_EQ((gcZoneFlg() & GC_ZONE_FLG_T) != 0, c.timedOut) << dump();
          EXPECT_EQ(faqtest::reported(4001), c.timedOut);
          EXPECT_EQ(logged("TIME OUT! --------"), c.timedOut ? 1 : 0);
          if (!c.timedOut) {
            EXPECT_EQ(systemMessages(), 1) << "delivered once the silence is over";
          }
        },
        false);
    server.reset();
  }
}

// Datagrams from another port of the server's host are dropped and counted; the session is
// not kept alive by them.
TEST_F(ZoneLive, ForeignSendersAreCountedAndIgnored) {
  serve("at 300 fault foreign-sender times 5\nat 300 systemmes Number=2\n");
  zone(
      [&] {
        ASSERT_TRUE(connectAndLogIn()) << dump();
        frames(200);
        EXPECT_GE(z().RecvErrCountTbl[6], 1u) << dump();
        EXPECT_EQ(systemMessages(), 1);
        EXPECT_GE(logged("not the zone server"), 1);
      },
      false);
}

// The help desk's GM notices come only from the zone server: the copy of the notice's datagram
// from another port of the server's host (sent first) is dropped before any handler, and the
// notice is gathered once, from the server's own datagram.
TEST_F(ZoneLive, GmNoticesComeOnlyFromTheZoneServer) {
  struct Case {
    const char* what;
    const char* scenario;
    bool foreign;
  };
  const Case cases[] = {
      {"from the zone server", "at 300 gmnotice 4 \"Hello\"\n", false},
      {"with a foreign sender's copy first", "at 300 fault foreign-sender times 5\nat 300 gmnotice 4 \"Hello\"\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    serve(c.scenario);
    zone(
        [&] {
          ASSERT_TRUE(connectAndLogIn()) << dump();
          ASSERT_EQ(FDtVmGmParamInit(), 1);
          frames(200);
          EXPECT_EQ(_FDtGmNotice.noticeId, 4u) << dump();
          EXPECT_EQ(_FDtGmNotice.recvSeq, 1) << "one fragment taken";
          EXPECT_STREQ(_FDtGmNotice.message, "Hello");
          if (c.foreign) EXPECT_GE(z().RecvErrCountTbl[6], 1u) << "the copy dropped as not from the server";
          FDtVmGmParamEnd();
          FDtGmNoticeInit();
        },
        false);
    server.reset();
  }
}

// The help desk against the zone server: a GM parameter request answered with the scenario's
// parameters, and a GM call whose record the server's transcript reads whole.
TEST_F(ZoneLive, TheHelpDeskAsksForGmParametersAndSendsAReport) {
  serve("gmparam 3 1 60\n");
  zone(
      [&] {
        ASSERT_TRUE(connectAndLogIn()) << dump();
        ASSERT_EQ(FDtVmGmParamInit(), 1);
        FDtVmRequestGmParam();
        FDtSendReportX(nullptr, 2);
        frames(100);
        EXPECT_EQ(lines({"<- FAQ_GMPARAM Id=1 Option=0"}), 1) << dump();
        EXPECT_EQ(lines({"<- FAQ_GMCALL type=2 pktId=", " seq=0 eos=1 blocks=1 [char zone=0 world=0"}), 1) << dump();
        EXPECT_EQ(FDtVmGetGmCallQueLength(), 3) << "the server's answer taken";
        EXPECT_EQ(_FDtGmParam.Status, 1);
        FDtVmGmParamEnd();
      },
      false);
}

// The oversize records reach no handler: a Size2 past the datagram (element 7), a zero Size2
// (element 3), a message without its end (read within its sub-packet), a fragment longer than
// its sub-packet, a log-in record with an actor index past the table (refused, and the
// server's repeat of the record is taken).
TEST_F(ZoneLive, OversizeRecordsAreRefused) {
  struct Case {
    const char* fault;
    int kind;  // the element counted, -1 none
  } cases[] = {{"oversize size2", 7}, {"oversize zero-size2", 3}, {"oversize string", -1}, {"oversize count", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    serve(std::string("at 300 fault ") + c.fault + "\nat 300 message UniqueNo=1 MesNo=4 Data=\"Para0 5\"\n");
    zone(
        [&] {
          SCOPED_TRACE(c.fault);
          ASSERT_TRUE(connectAndLogIn()) << dump();
          frames(200);
          if (c.kind >= 0) {
            EXPECT_GE(z().RecvErrCountTbl[c.kind], 1u) << dump();
          }
          EXPECT_EQ(z().step, 2);
          EXPECT_FALSE(gcZoneFlg() & GC_ZONE_FLG_T);
        },
        false);
    server.reset();
  }
  serve("fault oversize actindex\n");
  zone(
      [&] {
        GcMainSys.ZonePort = htons(server->port());
        ASSERT_EQ(gcZoneInit(1, GcMainSys.MyZonePort, GcMainSys.ZoneIP, GcMainSys.ZonePort,
                             reinterpret_cast<const u8*>(GcMainSys.sAccunt),
                             reinterpret_cast<const u8*>(GcMainSys.sPass), 100),
                  1);
        // The spoilt record is refused; the log-in request goes on and the server's next
        // log-in record is taken.
        ASSERT_TRUE(until([] { return gcZoneFlg() & GC_ZONE_FLG_G; })) << dump();
        EXPECT_EQ(logged("ActIndex 1792 out of range"), 1) << dump();
        EXPECT_EQ(z().ActIndex, 0x400);
        EXPECT_EQ(infoMarks(), (std::vector<std::pair<u8, u8>>{{2, 3}, {2, 5}, {2, 3}, {2, 4}}));
      },
      false);
}

}  // namespace

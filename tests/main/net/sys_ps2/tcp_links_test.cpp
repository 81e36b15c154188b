// The TCP record client's links: shutdown, refusal, a connect nobody answers, the idle limit,
// the end of the client, a reconnect over a live socket, the reset after an error, and sends
// the platform takes only in part.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/main/net/sys_ps2/host_stream.h"
#include "tests/main/net/sys_ps2/tcp_fixture.h"

namespace {

using namespace tcptest;

TEST_F(TcpTest, AShutdownBehindTwoRecordsComesAfterBoth) {
  online([&] {
    Client c(4096, 4, 4);
    ASSERT_TRUE(c.open(port));
    ASSERT_TRUE(c.queue(sink("one")));
    ASSERT_TRUE(c.queue(sink("two")));
    ASSERT_EQ(ntTcpShutDown(c.link.get()), 0);
    c.poll();
    EXPECT_EQ(server.records(), (std::vector<Bytes>{sink("one"), sink("two")}));
    EXPECT_EQ(c.link->status, TCPLISTACTIVE);
    EXPECT_EQ(ntTcpIsQEmpty(&c.link->sendQ), static_cast<int>(NT_TCP_COM_SHUTDOWN));
    c.poll();
    EXPECT_EQ(c.link->status, TCPLISTNON);
    EXPECT_EQ(c.link->s, -1);
    EXPECT_EQ(c.link->sqstatus, 0);
    EXPECT_EQ(server.closed(), 1) << "the server saw the close";
    EXPECT_EQ(ntTcpIsQEmpty(&c.link->sendQ), -1);
    NT_TCP_QUE q;
    for (int i = 0; i < 4; ++i) {
      ASSERT_EQ(ntTcpSendGet(c.link.get(), &q), 0);
      EXPECT_EQ(q.command, NT_TCP_COM_DATA);
    }
    c.poll();
    EXPECT_EQ(c.link->status, TCPLISTNON) << "NON waits for its owner";
  });
}

TEST_F(TcpTest, ARefusalWaitsInErrorWaitAndBecomesErrorOnThe32ndPoll) {
  online([&] {
    eetest::LogCapture log;
    Client c(4096, 4, 4);
    ASSERT_EQ(ntTcpSetAdrByInt(c.link.get(), static_cast<int>(htonl(0x7F000001u)), tcphost::HostStream::closedPort()),
              0);
    c.poll();  // takes the request
    const int s = c.link->s;
    ASSERT_GE(s, 0);
    for (int poll = 1; poll <= 31; ++poll) {
      c.poll();
      ASSERT_EQ(c.link->status, TCPLISTERRORWAIT) << "poll " << poll;
      ASSERT_EQ(c.link->sqstatus, console::iop::kIpErrRefused);
      EXPECT_EQ(c.link->s, -1);
    }
    c.poll();
    EXPECT_EQ(c.link->status, TCPLISTERROR);
    EXPECT_EQ(c.link->sqstatus, console::iop::kIpErrRefused) << "the refusal's code stays";
    const std::string& t = log.lines();
    EXPECT_NE(t.find("KVINET ERROR, kvCreateSocketCheck( " + std::to_string(s) + " ) = -2060\nconnection refused\n"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("nttcp: error wait timeout\nnttcp: (status) TCPLISTERRORWAIT -> TCPLISTERROR\n"),
              std::string::npos);
    c.poll();
    EXPECT_EQ(c.link->status, TCPLISTERROR) << "no retry of its own";
  });
}

TEST_F(TcpTest, AConnectNobodyAnswersEndsInErrorOnThe601stPoll) {
  tcphost::HostStream full(0, 0);
  ASSERT_TRUE(full.listening());
  ASSERT_TRUE(full.fillBacklog());
  stackOptions.lockstepTimeoutMs = 50;  // the create call's own wait for the connect
  online([&] {
    eetest::LogCapture log;
    Client c(4096, 4, 4);
    ASSERT_EQ(c.connect(full.port()), 0);
    c.poll();
    for (u32 poll = 1; poll <= 600; ++poll) {
      c.poll();
      ASSERT_EQ(c.link->status, TCPLISTCONNECTWAIT) << "poll " << poll;
      ASSERT_EQ(c.link->intervalTimer, poll);
    }
    EXPECT_GE(c.link->s, 0);
    c.poll();
    EXPECT_EQ(c.link->status, TCPLISTERROR);
    EXPECT_EQ(c.link->sqstatus, 0);
    EXPECT_EQ(c.link->s, -1);
    EXPECT_EQ(c.link->intervalTimer, 0u);
    EXPECT_NE(log.lines().find("client connection timeout\n"), std::string::npos);
  });
}

TEST_F(TcpTest, AnIdleLimitEndsAQuietLink) {
  online([&] {
    eetest::LogCapture log;
    Client c(4096, 4, 4);
    c.link->correctInterval = 3;
    ASSERT_TRUE(c.open(port));  // the connecting poll counts 1
    ASSERT_TRUE(c.queue(echo("keep")));
    c.poll();  // sent: the count starts again
    c.poll();  // the echo arrives: again
    EXPECT_EQ(c.takeAll().size(), 1u);
    for (int i = 0; i < 2; ++i) c.poll();
    EXPECT_EQ(c.link->status, TCPLISTACTIVE);
    EXPECT_EQ(c.link->intervalTimer, 3u);
    c.poll();
    EXPECT_EQ(c.link->status, TCPLISTACTIVE) << "3 is not past the limit";
    c.poll();
    EXPECT_EQ(c.link->status, TCPLISTERROR);
    EXPECT_EQ(c.link->sqstatus, 0);
    EXPECT_EQ(c.link->s, -1);
    EXPECT_NE(log.lines().find("correctInterval timeout\n"), std::string::npos);
  });
}

TEST_F(TcpTest, EndingTheClientClosesItsSockets) {
  EXPECT_EQ(ntTcpProcClient_(nullptr), 0);
  EXPECT_EQ(ntTcpEndClient_(nullptr), 0);
  EXPECT_EQ(ntTcpCreateAsClient_(nullptr), 0);
  online([&] {
    for (bool byCall : {false, true}) {
      SCOPED_TRACE(byCall ? "ntTcpEndClient_" : "the use byte");
      const int closedBefore = server.closed();
      Client c(4096, 4, 4);
      ASSERT_EQ(c.connect(port), 0);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(c.poll(), 1);
      ASSERT_EQ(c.link->status, TCPLISTACTIVE);
      if (byCall) {
        EXPECT_EQ(ntTcpEndClient_(c.sys.get()), 1);
        EXPECT_EQ(c.use, 3);
      } else {
        c.use = 0;
        EXPECT_EQ(c.poll(), 0);
      }
      EXPECT_EQ(c.sys->endf, 1);
      EXPECT_EQ(c.link->s, -1);
      EXPECT_EQ(c.poll(), 0);
      EXPECT_EQ(server.closed(), closedBefore + 1);
    }
  });
}

// A new connect request on a live link closes the old socket: no channel of the stack is lost,
// however often the link reconnects.
TEST_F(TcpTest, AConnectOnALinkWithASocketClosesItFirst) {
  online([&] {
    Client c(4096, 4, 4);
    ASSERT_TRUE(c.open(port));
    for (int i = 1; i <= 13; ++i) {
      SCOPED_TRACE(i);
      ASSERT_TRUE(c.open(port));
      ASSERT_TRUE(c.queue(echo("again")));
      c.poll();
      c.poll();
      EXPECT_EQ(c.takeAll(), std::vector<Bytes>{echo("again")});
      EXPECT_EQ(server.opened(), i + 1);
      EXPECT_EQ(server.closed(), i) << "the earlier connection is closed";
    }
    ntTcpEndClient_(c.sys.get());
  });
}

// A record half received when its link went down is not resumed by the next connection: after
// a reset, or a shutdown, a new connection's first record arrives whole.
TEST_F(TcpTest, AResetOrANewConnectionDropsAHalfReceivedRecord) {
  const Bytes bad = record(200, false, 2);
  online([&] {
    for (bool byReset : {true, false}) {
      SCOPED_TRACE(byReset ? "checkcode error, then reset" : "shutdown");
      Client c(4096, 4, 4);
      ASSERT_TRUE(c.open(port));
      ASSERT_TRUE(c.queue(raw(Bytes(bad.begin(), bad.begin() + 100))));
      c.poll();
      c.poll();
      ASSERT_EQ(c.receiving().totalwrite, 100u);
      if (byReset) {
        ASSERT_TRUE(c.queue(raw(Bytes(bad.begin() + 100, bad.end()))));
        c.poll();
        c.poll();
        ASSERT_EQ(c.link->status, TCPLISTERROR);
        EXPECT_EQ(c.receiving().totalwrite, 100u) << "kept until the reset";
        ntTcpListResetError(c.link.get());
        EXPECT_EQ(c.receiving().totalwrite, 0u);
        EXPECT_EQ(c.link->status, TCPLISTNON);
        EXPECT_EQ(c.link->sqstatus, 0);
      } else {
        ASSERT_EQ(ntTcpShutDown(c.link.get()), 0);
        c.poll();
        ASSERT_EQ(c.link->status, TCPLISTNON);
      }
      ASSERT_TRUE(c.open(port));
      ASSERT_TRUE(c.queue(generate(300, 300, true, 9)));
      c.poll();
      c.poll();
      EXPECT_EQ(c.link->status, TCPLISTACTIVE);
      EXPECT_EQ(c.takeAll(), std::vector<Bytes>{record(300, true, 9)});
      ntTcpEndClient_(c.sys.get());
    }
  });
}

// The reset gives back what was received and what waits to be sent; a request among them comes
// back as a plain free descriptor, so a record later written into it is sent as a record.
TEST_F(TcpTest, AResetReturnsEveryDescriptorFree) {
  online([&] {
    Client c(4096, 4, 4);
    ASSERT_TRUE(c.open(port));
    ASSERT_TRUE(c.queue(raw(record(20))));
    c.poll();
    c.poll();
    ASSERT_EQ(ringCount(c.link->recvEndQ), 1u);
    ASSERT_EQ(ntTcpShutDown(c.link.get()), 0);
    c.poll();
    ASSERT_EQ(c.link->status, TCPLISTNON);
    // Queued while the link has no connection: they wait, the shutdown behind the record.
    ASSERT_TRUE(c.queue(sink("stale")));
    ASSERT_EQ(ntTcpShutDown(c.link.get()), 0);
    c.poll();
    ASSERT_EQ(ringCount(c.link->sendQ), 2u);

    ntTcpListResetError(c.link.get());
    EXPECT_EQ(ntTcpCanRecvGet(c.link.get()), -1);
    EXPECT_EQ(ringCount(c.link->recvQ), 4u);
    EXPECT_EQ(ringCount(c.link->sendQ), 0u);
    ASSERT_EQ(ringCount(c.link->sendEndQ), 4u);
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(c.link->sendEndQ.que[(c.link->sendEndQ.popix + i) % 256].command, 0u);

    ASSERT_TRUE(c.open(port));
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(c.queue(sink("fresh " + std::to_string(i))));
    c.poll();
    c.poll();
    EXPECT_EQ(c.link->status, TCPLISTACTIVE);
    const std::vector<Bytes> got = server.records();
    ASSERT_GE(got.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[got.size() - 4 + static_cast<std::size_t>(i)], sink("fresh " + std::to_string(i)));
    ntTcpEndClient_(c.sys.get());
  });
}

// A server that stops reading: the platform takes a record in part, the rest follows from the
// saved count, and the server gets every byte once, in order.
TEST_F(TcpTest, ASendTakenInPartContinuesWithoutRepeatingBytes) {
  tcphost::HostStream slow(4, 2048);
  ASSERT_TRUE(slow.listening());
  stackOptions.lockstepHost.clear();  // the host's own link: nothing to settle
  online([&] {
    eetest::LogCapture log;
    Client c(1024, 2, 16);
    ASSERT_TRUE(c.open(slow.port()));
    ASSERT_TRUE(slow.accept(2000));
    Bytes expected;
    u32 seq = 0, partial = 0;
    for (int poll = 0; poll < 20000 && partial == 0; ++poll) {
      while (ntTcpCanSendGet(c.link.get()) != -1) {
        Bytes r = record(1021, true, static_cast<u8>(seq));
        le::store32(r.data() + 8, seq++);
        ASSERT_TRUE(c.queue(r));
        expected.insert(expected.end(), r.begin(), r.end());
      }
      const u32 before = ringCount(c.link->sendQ);
      c.poll();
      ASSERT_EQ(c.link->status, TCPLISTACTIVE);
      partial = ringCount(c.link->sendQ) ? c.link->sendQ.que[c.link->sendQ.popix].totalwrite : 0;
      // Full at a record's end: let a little out and fill again.
      if (partial == 0 && ringCount(c.link->sendQ) == before) slow.drain();
    }
    ASSERT_GT(partial, 0u) << "the platform took part of a record";
    EXPECT_NE(log.lines().find("(send buffer over flow " + std::to_string(partial) + ")\n"), std::string::npos);
    for (int poll = 0; poll < 20000 && (ringCount(c.link->sendQ) || slow.received().size() < expected.size()); ++poll) {
      slow.drain();
      c.poll();
    }
    slow.drain();
    EXPECT_EQ(ringCount(c.link->sendQ), 0u);
    EXPECT_EQ(c.link->status, TCPLISTACTIVE);
    ASSERT_EQ(slow.received().size(), expected.size());
    EXPECT_TRUE(slow.received() == expected) << "every byte once, in order";
    ntTcpEndClient_(c.sys.get());
  });
}

}  // namespace

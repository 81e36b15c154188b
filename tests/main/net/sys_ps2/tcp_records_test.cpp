// The TCP record client's records: both ways from the connecting poll, the size word and the
// checkcode of what arrives, a record bounded by its block, a record over several polls, a
// peer that closes, no free receive descriptor, and the rings' edges.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/main/net/sys_ps2/tcp_fixture.h"

namespace {

using namespace tcptest;

// Three polls carry the whole exchange: the first takes the connect request and creates the
// socket, the second sees the connection and sends the waiting record, and the third picks up the
// server's echo. The echo cannot show before the third, because each poll ends with the field step
// that brings the server's answer.
TEST_F(TcpTest, RecordsFlowBothWaysFromThePollThatConnects) {
  online([&] {
    eetest::LogCapture log;
    // The trace has to be on before connect(), whose own line is the first one looked for below.
    ntTcpSetTrace(1);
    Client c(4096, 4, 4);
    ASSERT_EQ(c.connect(port), 0);
    ASSERT_TRUE(c.queue(echo("hello")));  // waits behind the connect request
    EXPECT_EQ(c.link->status, TCPLISTNON);
    EXPECT_EQ(c.poll(), 1);
    EXPECT_EQ(c.link->status, TCPLISTCONNECTWAIT);
    EXPECT_GE(c.link->s, 0);
    EXPECT_EQ(c.link->addr.sin_family, 2);
    EXPECT_EQ(ntohs(c.link->addr.sin_port), port);
    EXPECT_EQ(ntohl(c.link->addr.sin_addr), 0x7F000001u);
    EXPECT_EQ(server.records().size(), 0u);

    EXPECT_EQ(c.poll(), 1);
    EXPECT_EQ(c.link->status, TCPLISTACTIVE);
    ASSERT_EQ(server.records().size(), 1u) << "sent in the poll that saw the connection";
    EXPECT_EQ(server.records()[0], echo("hello"));
    // -1 means that no record has been received; the check after the next poll gets 0 once the
    // echo is there.
    EXPECT_EQ(ntTcpCanRecvGet(c.link.get()), -1);

    EXPECT_EQ(c.poll(), 1);
    EXPECT_EQ(ntTcpCanRecvGet(c.link.get()), 0);
    EXPECT_EQ(c.takeAll(), std::vector<Bytes>{echo("hello")});
    // Free descriptors rest in recvQ on the receiving side but in sendEndQ on the sending side.
    // All four are back in each: takeAll returned the one that held the echo, and the poll gave
    // back those used by the connect request and the record.
    EXPECT_EQ(ringCount(c.link->recvQ), 4u);
    EXPECT_EQ(ringCount(c.link->sendEndQ), 4u);
    EXPECT_EQ(c.link->sqstatus, 0);

    ntTcpSetTrace(0);
    tcp_print("hidden %d\n", 1);
    const std::string& t = log.lines();
    // The search resumes behind each match, so the lines must appear in this order, though others
    // may stand between them. The socket number is still read from the link here, which is why the
    // client is ended only after the loop.
    std::size_t at = 0;
    for (const std::string& line :
         {"ntTcpSetAdr( , 127.0.0.1, " + std::to_string(port) + " ), set\n", std::string("TCP(com): INITIALIZE\n"),
          std::string("->INITIALIZE\n"),
          "kvCreateSocket(0,7f000001:" + std::to_string(port) + ") = " + std::to_string(c.link->s) + "\n",
          std::string("TCP: INITIALIZE->CONNECTING\n"), std::string("TCP: CONNECTING->CONNECTWAIT\n"),
          std::string("connection succeed\n"), std::string("TCP: CONNECTWAIT->ACTIVE\n")}) {
      std::size_t found = t.find(line, at);
      EXPECT_NE(found, std::string::npos) << line << " after offset " << at << " in\n" << t;
      if (found != std::string::npos) at = found + line.size();
    }
    EXPECT_EQ(t.find("hidden"), std::string::npos) << "the trace is off";
    ntTcpEndClient_(c.sys.get());
  });
}

// What arrives on a link with 5,840-byte blocks: the size word from 8 to 5,840 and "MVZT".
TEST_F(TcpTest, ReceivedSizeWordsAndCheckcodes) {
  // The two oversized cases send only the 8 header bytes, so the link must fail on the size word
  // alone, without waiting for a body. The warning prints the size as a signed number, which turns
  // 0x80000000 into -2147483648. Three bytes are too few to hold a size word, and that ends the
  // link instead of waiting for the fourth.
  struct Case {
    const char* name;
    Bytes request;
    Bytes delivered;  // empty: the link ends in ERROR with the warning
    const char* warning;
  } cases[] = {
      {"header only", raw(record(8)), record(8), nullptr},
      {"the largest", generate(5840, 5840, true, 3), record(5840, true, 3), nullptr},
      {"size word 7", raw(record(7)), {}, "Illigal pktsize error, realbufsz = 7\n"},
      {"size word 5,841", generate(5841, 8), {}, "Illigal pktsize error, realbufsz = 5841\n"},
      {"size word 2^31", generate(0x80000000u, 8), {}, "Illigal pktsize error, realbufsz = -2147483648\n"},
      {"three bytes of a size word", raw({8, 0, 0}), {}, "Illigal pktsize error, 3 < 4\n"},
      {"checkcode XXXX", generate(64, 64, false), {}, "Illigal pkt, checkcode doesnot match.\n"},
  };
  online([&] {
    for (const Case& k : cases) {
      SCOPED_TRACE(k.name);
      eetest::LogCapture log;
      // Blocks of 5,840 bytes hold the largest size word the check admits, so a refusal here comes
      // from that check and not from the block's length.
      Client c(5840, 4, 4);
      ASSERT_TRUE(c.open(port));
      ASSERT_TRUE(c.queue(k.request));
      c.poll();  // sends
      c.poll();  // takes the answer
      if (!k.delivered.empty()) {
        EXPECT_EQ(c.link->status, TCPLISTACTIVE);
        EXPECT_EQ(c.takeAll(), std::vector<Bytes>{k.delivered});
      } else {
        EXPECT_EQ(c.link->status, TCPLISTERROR);
        EXPECT_EQ(c.link->sqstatus, 0) << "the client's own finding";
        EXPECT_EQ(c.link->s, -1) << "socket closed";
        EXPECT_EQ(ntTcpCanRecvGet(c.link.get()), -1);
        EXPECT_NE(log.lines().find(k.warning), std::string::npos) << log.lines();
      }
      ntTcpEndClient_(c.sys.get());
    }
  });
}

// The lobby's 4,096-byte blocks: a size word the size check admits but the block cannot hold
// ends the link; nothing is written past the block, nor into it.
constexpr u8 kFill = 0xA5;

TEST_F(TcpTest, ARecordLargerThanItsBlockEndsTheLinkUntouched) {
  struct Case {
    u32 size;
    bool delivered;
  } cases[] = {{4096, true}, {4097, false}, {5840, false}};
  online([&] {
    for (const Case& k : cases) {
      SCOPED_TRACE(k.size);
      Client c(4096, 4, 4, kFill);
      ASSERT_TRUE(c.open(port));
      // The server sends the full size, not just a header, so there are enough bytes to overrun
      // the block if the client copied them: 4,097 would spill one byte into the next block.
      ASSERT_TRUE(c.queue(generate(k.size, k.size, true, 5)));
      c.poll();
      c.poll();
      const Bytes& b = c.buffer;
      // The buffer starts with the four receive blocks, 16,384 bytes; the send blocks follow and
      // are left out of the check, since the request itself is written there.
      const std::size_t receiveArea = 4 * 4096;
      if (k.delivered) {
        EXPECT_EQ(c.link->status, TCPLISTACTIVE);
        EXPECT_EQ(std::memcmp(b.data(), record(k.size, true, 5).data(), k.size), 0);
        // The first record lands in the first block, which 4,096 bytes fill exactly, so the other
        // three blocks must still hold the fill byte.
        EXPECT_TRUE(std::all_of(b.begin() + 4096, b.begin() + receiveArea, [](u8 v) { return v == kFill; }));
      } else {
        EXPECT_EQ(c.link->status, TCPLISTERROR);
        EXPECT_EQ(c.link->sqstatus, 0);
        EXPECT_EQ(ntTcpCanRecvGet(c.link.get()), -1);
        EXPECT_TRUE(std::all_of(b.begin(), b.begin() + receiveArea, [](u8 v) { return v == kFill; }))
            << "the receive blocks are as they were";
      }
      ntTcpEndClient_(c.sys.get());
    }
  });
}

TEST_F(TcpTest, ARecordSplitAcrossPollsIsDeliveredOnceWhole) {
  online([&] {
    eetest::LogCapture log;
    Client c(4096, 4, 4);
    ASSERT_TRUE(c.open(port));
    const Bytes whole = record(300, true, 7);
    // The 300 bytes are cut into 6, 100 and 194. The first cut falls inside the checkcode, after
    // the size word and two of its four letters, so the client must hold back its check until the
    // header is complete.
    const Bytes parts[] = {Bytes(whole.begin(), whole.begin() + 6), Bytes(whole.begin() + 6, whole.begin() + 106),
                           Bytes(whole.begin() + 106, whole.end())};
    for (const Bytes& part : parts) {
      ASSERT_TRUE(c.queue(raw(part)));
      c.poll();  // takes the last part's bytes, sends this one's request
      EXPECT_EQ(ntTcpCanRecvGet(c.link.get()), -1);
    }
    // Only 6 + 100 bytes have been taken so far: the answer to the third request arrived after
    // that poll had done its receiving, and the next poll brings the remaining 194.
    EXPECT_EQ(c.receiving().totalwrite, 106u);
    c.poll();
    EXPECT_EQ(c.link->status, TCPLISTACTIVE);
    EXPECT_EQ(c.takeAll(), std::vector<Bytes>{whole});
    c.poll();
    EXPECT_EQ(ntTcpCanRecvGet(c.link.get()), -1) << "delivered once";
    EXPECT_EQ(c.receiving().totalwrite, 0u);
    const std::string& t = log.lines();
    EXPECT_NE(t.find("(recv remain not reach total:6)\n"), std::string::npos) << t;
    EXPECT_NE(t.find("(recv remain not reach total:106)\n"), std::string::npos) << t;
    ntTcpEndClient_(c.sys.get());
  });
}

// A peer that closes: a record it left half written goes to the received ring as far as it got,
// its descriptor saying how far.
TEST_F(TcpTest, APeerThatClosesEndsTheLinkWithThePlatformsCode) {
  const Bytes whole = record(200, true, 4);
  struct Case {
    const char* name;
    // What the server writes before it closes; empty means that it closes without a byte.
    Bytes sent;
    const char* warning;
  } cases[] = {
      {"between records", {}, "(client link dead?)\n"},
      {"in the middle of a record", Bytes(whole.begin(), whole.begin() + 100), "(recv fail)\n"},
  };
  online([&] {
    for (const Case& k : cases) {
      SCOPED_TRACE(k.name);
      eetest::LogCapture log;
      Client c(4096, 4, 4);
      ASSERT_TRUE(c.open(port));
      ASSERT_TRUE(c.queue(closeAfter(k.sent)));
      c.poll();
      c.poll();
      c.poll();
      EXPECT_EQ(c.link->status, TCPLISTERROR);
      EXPECT_EQ(c.link->sqstatus, console::iop::kIpErrReset);
      EXPECT_EQ(c.link->s, -1);
      EXPECT_NE(log.lines().find(k.warning), std::string::npos) << log.lines();
      // The descriptor is taken by hand because takeAll goes by the size word: it would copy 200
      // bytes although only 100 arrived. A reader of such a record has to go by totalwrite.
      NT_TCP_QUE q;
      if (k.sent.empty()) {
        EXPECT_EQ(ntTcpCanRecvGet(c.link.get()), -1);
      } else {
        ASSERT_EQ(ntTcpRecvGet(c.link.get(), &q), 0);
        EXPECT_EQ(std::memcmp(q.bufptr, k.sent.data(), k.sent.size()), 0);
        EXPECT_EQ(q.totalwrite, k.sent.size()) << "marked as cut short";
        EXPECT_EQ(ntTcpRecvLose(c.link.get(), &q), 0);
      }
      ntTcpEndClient_(c.sys.get());
    }
  });
}

TEST_F(TcpTest, WithNoFreeReceiveDescriptorThePollGoesOnSending) {
  online([&] {
    eetest::LogCapture log;
    Client c(4096, 4, 4);
    ASSERT_TRUE(c.open(port));
    Bytes five;
    for (u8 seed = 1; seed <= 5; ++seed) {
      Bytes r = record(40, true, seed);
      five.insert(five.end(), r.begin(), r.end());
    }
    // One request makes the server write all five records together, 200 bytes in a single answer,
    // so one poll finds more records than the link's four receive descriptors can take.
    ASSERT_TRUE(c.queue(raw(five)));
    c.poll();
    // Queued before the poll that runs out of descriptors, to show that the shortage ends only the
    // receiving half of that poll.
    ASSERT_TRUE(c.queue(sink("after")));
    c.poll();
    EXPECT_EQ(ringCount(c.link->recvEndQ), 4u);
    EXPECT_EQ(ringCount(c.link->recvQ), 0u);
    EXPECT_NE(log.lines().find("(tcp recv) not enough que\n"), std::string::npos);
    EXPECT_EQ(c.link->status, TCPLISTACTIVE);
    EXPECT_EQ(server.records().back(), sink("after")) << "sent in the same poll";

    // Giving back a single descriptor is enough for the next poll to fetch the fifth record, which
    // was left waiting in the stream and not dropped.
    NT_TCP_QUE q;
    ASSERT_EQ(ntTcpRecvGet(c.link.get(), &q), 0);
    EXPECT_EQ(std::memcmp(q.bufptr, record(40, true, 1).data(), 40), 0);
    ASSERT_EQ(ntTcpRecvLose(c.link.get(), &q), 0);
    c.poll();
    const std::vector<Bytes> rest = c.takeAll();
    ASSERT_EQ(rest.size(), 4u);
    // The first record is already gone, so index 0 holds seed 2 and index 3 holds seed 5.
    for (u8 i = 0; i < 4; ++i) EXPECT_EQ(rest[i], record(40, true, static_cast<u8>(i + 2))) << int(i);
    ntTcpEndClient_(c.sys.get());
  });
}

TEST_F(TcpTest, TheRingsAtTheirEdges) {
  online([&] {
    eetest::LogCapture log;
    Client c(64, 1, 2);
    EXPECT_EQ(ntTcpCanRecvGet(c.link.get()), -1);
    NT_TCP_QUE q{}, r{};
    EXPECT_EQ(ntTcpRecvGet(c.link.get(), &q), -1);
    EXPECT_EQ(ntTcpCanSendGet(c.link.get()), 0);
    ASSERT_EQ(ntTcpSendGet(c.link.get(), &q), 0);
    ASSERT_EQ(ntTcpSendGet(c.link.get(), &r), 0);
    // Offset 128 is the one 64-byte receive block plus the first send block, so the second
    // descriptor points at the last block of the buffer.
    EXPECT_EQ(r.bufptr, reinterpret_cast<NT_TCP_BUF*>(c.buffer.data() + 128)) << "blocks handed out in order";
    EXPECT_EQ(r.bufsize, 64u);
    EXPECT_EQ(ntTcpCanSendGet(c.link.get()), -1);
    EXPECT_EQ(ntTcpSendGet(c.link.get(), &q), -1);
    // Connect and shutdown requests travel through the send ring like records. With both send
    // descriptors held by the test, each request is refused with -1.
    EXPECT_EQ(ntTcpSetAdr(c.link.get(), "127.0.0.1", 1), -1) << "no descriptor for the request";
    EXPECT_EQ(ntTcpSetAdrByInt(c.link.get(), 0x0100007F, 1), -1);
    EXPECT_EQ(ntTcpShutDown(c.link.get()), -1);

    // A full ring refuses with the warning; indices wrap at 256, order is kept.
    auto ring = std::make_unique<NT_TCPQUELIST>();
    // An empty ring gives -1 because 0 is a valid answer: on a ring with entries the call returns
    // the command of the head.
    EXPECT_EQ(ntTcpIsQEmpty(ring.get()), -1);
    NT_TCP_QUE* head = nullptr;
    EXPECT_EQ(ntTcpTryPopFromQue(ring.get(), &head), -1);
    EXPECT_EQ(ntTcpPopFromQue(ring.get(), &q), -1);
    // These 200 pushes and pops leave the ring empty but move its position to 200, so the 255
    // entries that follow run past slot 255 and go on from slot 0. The push also clears totalwrite
    // in the caller's own descriptor, here from 9 to 0.
    for (u32 i = 0; i < 200; ++i) {
      NT_TCP_QUE d{nullptr, i, 0, 9};
      ASSERT_EQ(ntTcpPushToQue(ring.get(), &d), 0);
      EXPECT_EQ(d.totalwrite, 0u);
      ASSERT_EQ(ntTcpPopFromQue(ring.get(), &q), 0);
    }
    // The ring has 256 slots but accepts 255 entries; the next push fails. Commands cycle through
    // 0, 1 and 2 so that the head's command can be checked at each step, for example 2 for entry
    // 5.
    for (u32 i = 0; i < 255; ++i) {
      NT_TCP_QUE d{nullptr, i, i % 3, 9};
      ASSERT_EQ(ntTcpPushToQue(ring.get(), &d), 0) << i;
    }
    NT_TCP_QUE extra{nullptr, 999, 0, 0};
    EXPECT_EQ(ntTcpPushToQue(ring.get(), &extra), -1);
    EXPECT_NE(log.lines().find("ntTcpPushToQue(), cannot push to que\n"), std::string::npos);
    for (u32 i = 0; i < 255; ++i) {
      ASSERT_EQ(ntTcpIsQEmpty(ring.get()), static_cast<int>(i % 3));
      // This call only shows the head and leaves it in place: the pop after it returns the same
      // entry.
      ASSERT_EQ(ntTcpTryPopFromQue(ring.get(), &head), 0);
      EXPECT_EQ(head->bufsize, i);
      ASSERT_EQ(ntTcpPopFromQue(ring.get(), &q), 0);
      EXPECT_EQ(q.bufsize, i);
      EXPECT_EQ(q.totalwrite, 0u);
    }
    EXPECT_EQ(ntTcpIsQEmpty(ring.get()), -1);

    // The link's pushes follow the same rule.
    c.link->recvQ = *ring;
    // The copied ring is empty, as the loop above drained it, so exactly 255 pushes fit. The
    // descriptor pushed has no buffer behind it, which is harmless only because the client is not
    // polled again.
    for (int i = 0; i < 255; ++i) ASSERT_EQ(ntTcpRecvLose(c.link.get(), &q), 0);
    EXPECT_EQ(ntTcpRecvLose(c.link.get(), &q), -1);
    c.link->sendQ = *ring;
    for (int i = 0; i < 255; ++i) ASSERT_EQ(ntTcpSendLose(c.link.get(), &q), 0);
    EXPECT_EQ(ntTcpSendLose(c.link.get(), &q), -1);

    EXPECT_EQ(std::string(ntTcpStatusName(TCPLISTERRORWAIT)), "ERRORWAIT");
    // 8 and the largest u32 have no name and must give the fallback text.
    EXPECT_EQ(std::string(ntTcpStatusName(8)), "(unknown)");
    EXPECT_EQ(std::string(ntTcpStatusName(0xFFFFFFFFu)), "(unknown)");
  });
}

}  // namespace

// The socket calls over real loopback sockets: datagram sizes, "busy", the checks' edge
// answers, the twelve channels, and a stream refused, sent in part and closed by its peer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "tests/main/platform/online/online_fixture.h"

namespace {

using onlinetest::OnlineTest;

constexpr u32 kEeBuffer = 0x00200000u;  // receive buffers in EE main memory
// Every call returns the same start address, so a new receive overwrites the bytes of the last
// one. Compare a result before starting the next.
u8* eeBuffer(std::size_t n) { return ee::ptr<u8>(kEeBuffer, n); }

// The port is left at 0, so the host picks a free one, and getsockname reads it back for the
// caller. A stream socket also starts to listen, so a client can connect before accept is called.
// The caller closes the descriptor.
int hostSocket(int type, u16* port) {
  int fd = ::socket(AF_INET, type, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t l = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
  *port = ntohs(a.sin_port);
  if (type == SOCK_STREAM) ::listen(fd, 4);
  return fd;
}

void sendTo(u16 port, const std::vector<u8>& bytes) {
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::close(fd);
}

// The address is copied as a host-order integer, without the htonl used for host sockets, so a
// little-endian host stores the low byte, 1, first. The port is in host order too.
kvInternetAddress loopback(u16 port) {
  kvInternetAddress a{1, port, {}};
  const u32 ip = 0x7F000001u;
  std::memcpy(a.Addr, &ip, 4);
  return a;
}

TEST_F(OnlineTest, DatagramSizesBusyAndTheChecksEdges) {
  run([&] {
    onlinetest::interfaceUp();
    int s = kvCreateDatagramSocket(0, nullptr);
    ASSERT_GE(s, 0);
    // The channel stands for a real host socket, and this is the port at which a datagram from
    // outside the library reaches it.
    const u16 hostPort = stack->channel(s).hostPort;
    // Sizes from 1 to 10351 are taken. The values just outside, 0 and 10352, are refused before a
    // receive is started, so the channel is not busy afterwards.
    EXPECT_EQ(kvDatagramSocketRecvAsyncDma(s, eeBuffer(16), 0), -2058);
    EXPECT_EQ(kvDatagramSocketRecvAsyncDma(s, eeBuffer(10352), 10352), -2058);
    std::vector<u8> local(16);
    EXPECT_EQ(kvDatagramSocketRecvAsyncDma(s, local.data(), 16), -2056) << "DMA needs EE memory";
    // In the first row ten bytes arrive for a receive of one: one byte is delivered and the length
    // says 1, not 10. The second row is the largest size allowed.
    struct {
      int size;
      std::size_t sent;
      int expected;
    } cases[] = {{1, 10, 1}, {10351, 10351, 10351}};
    for (auto& c : cases) {
      ASSERT_EQ(kvDatagramSocketRecvAsyncDma(s, eeBuffer(static_cast<std::size_t>(c.size)), c.size), 1) << c.size;
      EXPECT_EQ(kvDatagramSocketRecvAsyncDma(s, eeBuffer(16), 16), 0) << "busy while the first runs";
      std::vector<u8> bytes(c.sent);
      // The pattern starts 1, 8, 15 and repeats after 256 bytes, so bytes shifted by a few places
      // would not compare equal.
      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<u8>(i * 7 + 1);
      sendTo(hostPort, bytes);
      int length = -1;
      kvInternetAddress from{};
      EXPECT_EQ(OnlineTest::wait([&] { return kvDatagramSocketRecvAsyncDmaCheck(s, &from, &length); }), 1);
      EXPECT_EQ(length, c.expected);
      EXPECT_EQ(std::memcmp(eeBuffer(bytes.size()), bytes.data(), static_cast<std::size_t>(c.expected)), 0);
      EXPECT_EQ(from.Type, 1);
    }
    int length = 1234;
    EXPECT_EQ(kvDatagramSocketRecvAsyncDmaCheck(s, nullptr, &length), 1);
    EXPECT_EQ(length, 0) << "nothing was outstanding";
    length = 1234;
    // Channels run from 0 to 11, so 12 is out of range, and s + 1 was not opened. Both answer 1
    // like a finished receive; a caller that relies on the length has to set it beforehand.
    EXPECT_EQ(kvDatagramSocketRecvAsyncDmaCheck(12, nullptr, &length), 1);
    EXPECT_EQ(kvDatagramSocketRecvAsyncDmaCheck(s + 1, nullptr, &length), 1);
    EXPECT_EQ(length, 1234) << "a bad or closed descriptor leaves the length";
    // A datagram out to a host socket.
    u16 sinkPort = 0;
    int sink = hostSocket(SOCK_DGRAM, &sinkPort);
    kvInternetAddress to = loopback(sinkPort);
    const char text[] = "out";
    // A datagram send answers with the number of bytes, here 3, where the stream's DMA send
    // further down answers 1 and leaves the count to its check.
    EXPECT_EQ(kvDatagramSocketSendAsyncDma(s, &to, text, 3), 3);
    EXPECT_EQ(OnlineTest::wait([&] { return kvDatagramSocketSendAsyncDmaCheck(s); }), 1);
    char got[8] = {};
    EXPECT_EQ(::recv(sink, got, sizeof got, 0), 3);
    ::close(sink);
    EXPECT_EQ(kvCloseDatagramSocket(s), 0);
    EXPECT_EQ(kvCloseDatagramSocket(s), -10);
  });
}

TEST_F(OnlineTest, TwelveChannelsAndNoThirteenth) {
  run([&] {
    EXPECT_EQ(kvCreateDatagramSocket(0, nullptr), -35) << "before the interface is up";
    onlinetest::interfaceUp();
    for (int i = 0; i < 12; ++i) ASSERT_EQ(kvCreateDatagramSocket(0, nullptr), i);
    EXPECT_EQ(kvCreateDatagramSocket(0, nullptr), -2063);
    // Streams and datagrams share the same twelve channels, so a stream is refused as well while
    // datagram sockets hold them all. Channel 4, once closed, is the one handed out next.
    kvInternetAddress to = loopback(1);
    EXPECT_EQ(kvCreateSocket(0, &to), -2063);
    ASSERT_EQ(kvCloseDatagramSocket(4), 0);
    EXPECT_EQ(kvCreateDatagramSocket(0, nullptr), 4);
    for (int i = 0; i < 12; ++i) kvCloseDatagramSocket(i);
  });
}

TEST_F(OnlineTest, StreamsRefusedSentInPartAndClosedByThePeer) {
  run([&] {
    onlinetest::interfaceUp();
    // Nobody listens: refused, at the first check on a stepped clock.
    u16 closedPort = 0;
    ::close(hostSocket(SOCK_STREAM, &closedPort));
    // The host chose this port for a listener that was closed again at once, which gives a port
    // that nobody answers on.
    kvInternetAddress nobody = loopback(closedPort);
    int r = kvCreateSocket(0, &nobody);
    ASSERT_GE(r, 0);
    EXPECT_EQ(kvCreateSocketCheck(r), -2060);
    kvCloseSocket(r);
    kvInternetAddress outside = loopback(80);
    const u32 far = 0x08080808u;
    std::memcpy(outside.Addr, &far, 4);
    EXPECT_EQ(kvCreateSocket(0, &outside), -2064) << "only loopback and the configured servers";

    u16 port = 0;
    int listener = hostSocket(SOCK_STREAM, &port);
    kvInternetAddress server = loopback(port);
    int s = kvCreateSocket(0, &server);
    ASSERT_GE(s, 0);
    // The host finishes the connection from the listener's queue, so the check succeeds before
    // accept is called and the accept below finds it waiting.
    EXPECT_EQ(kvCreateSocketCheck(s), 1);
    int peer = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    kvInternetAddress me{};
    ASSERT_EQ(kvGetSockName(s, &me), 0);
    EXPECT_EQ(me.Port, stack->channel(s).hostPort);

    // Send until the host's buffers take only part: every byte taken arrives, none twice.
    std::vector<u8> chunk(10240);
    for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<u8>(i);
    long long taken = 0;
    bool partial = false;
    // The peer reads nothing yet, so the host's buffers fill up. The first send that takes less
    // than the chunk ends the loop; 4000 turns limit it to 40,960,000 bytes. What counts is the
    // number taken, not the number offered.
    for (int i = 0; i < 4000 && !partial; ++i) {
      int n = kvSocketSend(s, chunk.data(), static_cast<int>(chunk.size()));
      ASSERT_GE(n, 0);
      taken += n;
      partial = n < static_cast<int>(chunk.size());
    }
    EXPECT_TRUE(partial);
    std::vector<u8> sink(1 << 16);
    long long got = 0;
    while (got < taken) {
      ssize_t n = ::recv(peer, sink.data(), sink.size(), 0);
      ASSERT_GT(n, 0);
      got += n;
    }
    EXPECT_EQ(got, taken);

    // A DMA send: the count it reports.
    EXPECT_EQ(kvSocketSendAsyncDma(s, chunk.data(), 100), 1);
    int count = -1;
    EXPECT_EQ(OnlineTest::wait([&] { return kvSocketSendAsyncDmaCheck(s, &count); }), 1);
    EXPECT_EQ(count, 100);
    EXPECT_EQ(::recv(peer, sink.data(), 100, MSG_WAITALL), 100);

    // The peer writes and closes: the bytes, then a receive of none, then an error.
    ASSERT_EQ(::send(peer, "bye", 3, 0), 3);
    ::close(peer);
    ASSERT_EQ(kvSocketRecvAsyncDma(s, eeBuffer(64), 64), 1);
    EXPECT_EQ(OnlineTest::wait([&] { return kvSocketRecvAsyncDmaCheck(s, &count); }), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::memcmp(eeBuffer(3), "bye", 3), 0);
    // The end of the stream is first reported as a good receive with a count of 0. The plain
    // receive after it gets the error -2061, and a size of 0 is refused with -2054.
    ASSERT_EQ(kvSocketRecvAsyncDma(s, eeBuffer(64), 64), 1);
    EXPECT_EQ(OnlineTest::wait([&] { return kvSocketRecvAsyncDmaCheck(s, &count); }), 1);
    EXPECT_EQ(count, 0) << "closed";
    char c;
    EXPECT_EQ(kvSocketRecv(s, &c, 1), -2061);
    EXPECT_EQ(kvSocketRecv(s, &c, 0), -2054);
    EXPECT_EQ(kvCloseSocket(s), 0);
    ::close(listener);
  });
}

TEST_F(OnlineTest, TheResolverKeepsThePortField) {
  stackOptions.servers["lobby"] = {"127.0.0.3", 54001};
  run([&] {
    onlinetest::interfaceUp();
    kvInternetAddress a{};
    // A value that the lookup must leave alone: the server entry has port 54001, yet the name
    // gives an address alone and 777 has to survive.
    a.Port = 777;
    int t = kvGetHostByName("lobby.tzvm.test");
    ASSERT_GE(t, 0);
    EXPECT_EQ(OnlineTest::wait([&] { return kvGetHostByNameCheck(t, &a); }), 1);
    EXPECT_EQ(a.Type, 1);
    EXPECT_EQ(a.Port, 777);
    char text[40];
    kvInternetAddressToStr(&a, text);
    EXPECT_STREQ(text, "127.0.0.3");
    // A name of 256 characters is refused by the start call, while an unknown name is accepted and
    // fails later, through the check, with -2.
    EXPECT_EQ(kvGetHostByName(std::string(256, 'x').c_str()), -2054);
    t = kvGetHostByName("nowhere.example");
    EXPECT_EQ(OnlineTest::wait([&] { return kvGetHostByNameCheck(t, &a); }), -2);
  });
}

}  // namespace

// A stack whose send or receive reports more bytes than the call moves: the library takes it
// as the network down, so that no caller counts bytes its buffer never got; up to what was
// asked is taken as it stands.
TEST(SocketReplies, ACountPastTheCallIsTheNetworkDown) {
  struct Case {
    const char* what;
    bool receive;
    // What the caller asks for, what the stack claims to have moved, and what the library must
    // return. In the fourth row 10241 is below the 20000 asked for but above the 10240 one call
    // moves, so it is refused too.
    int size, reported, want;
  } cases[] = {
      {"a receive of what was asked", true, 100, 100, 100},
      {"a receive of less", true, 100, 7, 7},
      {"a receive past the buffer", true, 100, 101, -35},
      {"a receive past the chunk", true, 20000, 10241, -35},
      {"a send of what was given", false, 100, 100, 100},
      {"a send past what was given", false, 100, 300, -35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eetest::Scenario s;
    console::iop::Iop iop;
    iop.registerServer(console::iop::kIpSocketServer, [&](const console::iop::CallPtr& call) {
      // The whole reply is filled with 0x5A and its first four bytes then hold the count, low byte
      // first: 300 becomes 2C 01 00 00.
      std::vector<u8>& d = call->data();
      d.assign(std::max<u32>(call->receiveSize(), console::iop::kIpHeadSize), 0x5A);
      for (int i = 0; i < 4; ++i) d[i] = static_cast<u8>(c.reported >> (8 * i));
    });
    s.run([&] {
      sceSifInitRpc(0);
      std::vector<u8> buf(static_cast<std::size_t>(c.size), 0);
      const int got = c.receive ? kvSocketRecv(3, buf.data(), c.size) : kvSocketSend(3, buf.data(), c.size);
      EXPECT_EQ(got, c.want);
      if (c.receive) {
        // The buffer began as zeros, so the 0x5A bytes are those the library copied: seven for a
        // count of 7, and none when the count is refused.
        const auto filled = static_cast<std::size_t>(std::count(buf.begin(), buf.end(), 0x5A));
        EXPECT_EQ(filled, static_cast<std::size_t>(std::max(c.want, 0)));
      }
      kvUnInitOblcon();
    });
  }
}

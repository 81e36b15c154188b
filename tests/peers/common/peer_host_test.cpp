// The peer host's settles, spoken to directly: it answers once the input a flow names has been
// consumed and any delayed reply written, says which flows are not its own, and gives up on
// input that never comes at its own bound.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <tuple>

#include "peers/common/peer_host.h"

namespace {

using peers::u16;
using peers::u32;
using peers::u64;
using peers::u8;

// Echoes what it gets, `delayMs` later when set.
struct Echo : peers::StreamService {
  u32 delayMs = 0;
  void onData(peers::Connection& c, const u8* d, std::size_t n) override {
    std::vector<u8> bytes(d, d + n);
    if (delayMs) c.after(delayMs, [&c, bytes] { c.send(bytes); });
    else c.send(bytes);
  }
};

int connectTo(u16 port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  return fd;
}

u16 localPort(int fd) {
  sockaddr_in a{};
  socklen_t l = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
  return ntohs(a.sin_port);
}

void put(std::vector<u8>& d, std::size_t o, u64 v, int n) {
  for (int i = 0; i < n; ++i) d[o + i] = static_cast<u8>(v >> (8 * i));
}
u64 get(const u8* p, int n) {
  u64 v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

struct FlowAsk {
  u8 proto, flags;
  u16 clientPort;
  u32 serverIp;
  u16 serverPort;
  u64 sentBytes;
};
struct FlowAnswer {
  u8 flags;
  u64 backBytes;
};

// One settle over the control link; the answers, in order.
std::vector<FlowAnswer> settle(int control, u32 sequence, const std::vector<FlowAsk>& flows) {
  std::vector<u8> m(24 + 32 * flows.size(), 0);
  put(m, 0, m.size(), 4);
  put(m, 4, 1, 4);
  put(m, 8, sequence, 4);
  put(m, 12, flows.size(), 4);
  for (std::size_t i = 0; i < flows.size(); ++i) {
    std::size_t o = 24 + 32 * i;
    m[o] = flows[i].proto;
    m[o + 1] = flows[i].flags;
    put(m, o + 2, flows[i].clientPort, 2);
    put(m, o + 4, flows[i].serverIp, 4);
    put(m, o + 8, flows[i].serverPort, 2);
    put(m, o + 16, flows[i].sentBytes, 8);
  }
  EXPECT_EQ(::send(control, m.data(), m.size(), 0), static_cast<ssize_t>(m.size()));
  std::vector<u8> r(16 + 32 * flows.size());
  std::size_t got = 0;
  while (got < r.size()) {
    ssize_t n = ::recv(control, r.data() + got, r.size() - got, 0);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  EXPECT_EQ(got, r.size());
  EXPECT_EQ(get(r.data() + 8, 4), sequence);
  std::vector<FlowAnswer> out;
  for (std::size_t i = 0; i < flows.size(); ++i) out.push_back({r[16 + 32 * i + 1], get(r.data() + 16 + 32 * i + 16, 8)});
  return out;
}

TEST(PeerHostSettle, WaitsForTheInputAndTheDelayedReply) {
  Echo echo;
  echo.delayMs = 50;
  peers::HostOptions o;
  o.settleTimeoutMs = 500;
  peers::PeerHost host(o);
  std::string error;
  u16 port = host.listenStream("echo", 0, &echo, &error);
  u16 controlPort = host.listenControl(0, &error);
  ASSERT_NE(port, 0) << error;
  host.start();
  int control = connectTo(controlPort);
  int client = connectTo(port);
  const u16 cp = localPort(client);
  constexpr u32 kLo = 0x7F000001u;

  // The client announces 5 bytes it sends only a little later: the host waits for them, and for
  // the echo 50 ms behind them.
  std::thread late([client] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ::send(client, "hello", 5, 0);
  });
  auto t0 = std::chrono::steady_clock::now();
  auto a = settle(control, 1, {{1, 0, cp, kLo, port, 5}, {1, 0, cp, kLo, static_cast<u16>(port + 1), 0},
                               {2, 0, cp, kLo, port, 0}, {1, 0, cp, 0x7F000002u, port, 0}});
  late.join();
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(70));
  EXPECT_EQ(a[0].flags, 0);
  EXPECT_EQ(a[0].backBytes, 5u);
  EXPECT_EQ(a[1].flags, 2) << "no listener of the host";
  EXPECT_EQ(a[2].flags, 2) << "not a datagram listener";
  EXPECT_EQ(a[3].flags, 2) << "not loopback";
  char buf[8] = {};
  EXPECT_EQ(::recv(client, buf, sizeof buf, 0), 5);

  // Input that never comes: answered at the host's own bound, marked incomplete.
  t0 = std::chrono::steady_clock::now();
  a = settle(control, 2, {{1, 0, cp, kLo, port, 9}});
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(450));
  EXPECT_EQ(a[0].flags, 4);
  EXPECT_EQ(a[0].backBytes, 5u);

  // The client closes: the host waits until it has seen the close.
  ::close(client);
  a = settle(control, 3, {{1, 1, cp, kLo, port, 5}});
  EXPECT_EQ(a[0].flags & 4, 0);
  EXPECT_EQ(host.settles(), 3u);
  ::close(control);
  host.stop();
}

// A service that closes the link: the settle says so once its last bytes are counted.
// Answers "bye" and closes; `delayMs` later when set (the close is asked for at once, and
// waits for the answer).
struct Bye : peers::StreamService {
  u32 delayMs = 0;
  void onData(peers::Connection& c, const u8*, std::size_t) override {
    if (delayMs) c.after(delayMs, [&c] { c.send({'b', 'y', 'e'}); });
    else c.send({'b', 'y', 'e'});
    c.close();
  }
};

TEST(PeerHostSettle, APeerThatClosesIsReportedClosed) {
  for (const u32 delayMs : {0u, 50u}) {
    Bye bye;
    bye.delayMs = delayMs;
    peers::PeerHost host;
    std::string error;
    u16 port = host.listenStream("bye", 0, &bye, &error);
    u16 controlPort = host.listenControl(0, &error);
    host.start();
    int control = connectTo(controlPort);
    int client = connectTo(port);
    ::send(client, "x", 1, 0);
    auto a = settle(control, 1, {{1, 0, localPort(client), 0x7F000001u, port, 1}});
    EXPECT_EQ(a[0].flags, 1) << delayMs;
    EXPECT_EQ(a[0].backBytes, 3u) << delayMs;
    char buf[8];
    EXPECT_EQ(::recv(client, buf, sizeof buf, MSG_WAITALL), 3) << delayMs;
    EXPECT_EQ(::recv(client, buf, sizeof buf, 0), 0) << delayMs;
    ::close(client);
    ::close(control);
  }
}

// Answers every datagram from a second listener of the same host.
struct Sideways : peers::DatagramService {
  peers::PeerHost* host = nullptr;
  u16 other = 0;
  void onDatagram(u16 clientPort, const u8* d, std::size_t n, const std::function<void(std::vector<u8>)>&) override {
    host->sendDatagram(other, clientPort, std::vector<u8>(d, d + n));
  }
};
struct Deaf : peers::DatagramService {
  void onDatagram(u16, const u8*, std::size_t, const std::function<void(std::vector<u8>)>&) override {}
};

TEST(PeerHostDatagrams, APortIsNotSharedAndAServiceMaySendFromItsOtherPort) {
  peers::PeerHost host;
  Sideways side;
  Deaf deaf;
  std::string error;
  const u16 port = host.listenDatagram("side", 0, &side, &error);
  const u16 other = host.listenDatagram("other", 0, &deaf, &error);
  ASSERT_TRUE(port && other) << error;
  side.host = &host;
  side.other = other;
  peers::PeerHost second;
  EXPECT_EQ(second.listenDatagram("again", port, &deaf, &error), 0) << "a second server on the same port";
  EXPECT_NE(error.find(std::to_string(port)), std::string::npos) << error;
  EXPECT_FALSE(host.sendDatagram(1, 9, {1})) << "no listener of the host's there";
  host.start();

  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  const u8 hello[3] = {1, 2, 3};
  ASSERT_EQ(::sendto(fd, hello, 3, 0, reinterpret_cast<sockaddr*>(&a), sizeof a), 3);
  pollfd p{fd, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 3000), 1);
  sockaddr_in from{};
  socklen_t fl = sizeof from;
  u8 back[8];
  EXPECT_EQ(::recvfrom(fd, back, sizeof back, 0, reinterpret_cast<sockaddr*>(&from), &fl), 3);
  EXPECT_EQ(ntohs(from.sin_port), other);
  EXPECT_EQ(ntohl(from.sin_addr.s_addr), 0x7F000001u);
  ::close(fd);
}

}  // namespace

namespace {

// The lobby's new characters reach the platform once, for their own account only.
TEST(SessionRegistryCreated, ACreatedCharacterIsHandedOverOnceToItsAccount) {
  peers::SessionRegistry r;
  r.putCreatedCharacter("Sample01", {"Nia", 1, 4, 90});
  r.putCreatedCharacter("Sample01", {"Oto", 2, 1, 91});
  r.putCreatedCharacter("Sample02", {"Pia", 1, 5, 92});
  const auto first = r.takeCreatedCharacters("Sample01");
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].name, "Nia");
  EXPECT_EQ(std::make_tuple(first[1].world, first[1].id, first[1].userId), std::make_tuple(2, 1, 91u));
  EXPECT_TRUE(r.takeCreatedCharacters("Sample01").empty()) << "taken once";
  EXPECT_TRUE(r.takeCreatedCharacters("Nobody").empty());
  ASSERT_EQ(r.takeCreatedCharacters("Sample02").size(), 1u);
}

}  // namespace

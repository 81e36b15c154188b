// The IP stack modules through their RPC records: launch texts, console ports over pinned and
// ephemeral host ports, the resolver, the scripted DHCP and dial-up, and a peer host that never
// settles. The socket calls themselves are tested through the platform library
// (tests/main/platform/online).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "console/iop/ipstack.h"
#include "console/sif/sif.h"
#include "tests/console/ee/ee_fixture.h"

using namespace console::iop;

namespace {

// A bare client of the two servers; its buffers lie in EE main memory.
struct Rpc {
  sceSifClientData sockets{}, iface{};
  // Each buffer is 0x3000 bytes long: send ends at 0x00103000 and recv at 0x00107000, so a test
  // that needs a buffer of its own must place it outside both.
  u8* send = ee::ptr<u8>(0x00100000, 0x3000);
  u8* recv = ee::ptr<u8>(0x00104000, 0x3000);

  // Runs on the EE thread inside Scenario::run and comes before any other call. A failed ASSERT
  // leaves only this method, not the test that called it.
  void bind() {
    sceSifInitRpc(0);
    ASSERT_GT(sceSifLoadModule(kIpSocketModulePath, 0, nullptr), 0);
    ASSERT_GT(sceSifLoadModule(kIpInterfaceModulePath, 0, nullptr), 0);
    ASSERT_EQ(sceSifBindRpc(&sockets, kIpSocketServer, 0), 0);
    ASSERT_EQ(sceSifBindRpc(&iface, kIpInterfaceServer, 0), 0);
    ASSERT_NE(sockets.server, nullptr);
  }
  static void put(u8* p, u32 v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
  }
  // The top byte is widened to u32 first, because shifting a promoted int by 24 could run into its
  // sign bit.
  static u32 get(const u8* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24; }
  // One call: words a0.. and a payload; the result word.
  int call(sceSifClientData* c, u32 fn, std::vector<u32> args, const std::vector<u8>& payload = {}) {
    // Both buffers are cleared so that nothing left from the previous call can pass for an
    // argument or an answer.
    std::memset(send, 0, 0x3000);
    std::memset(recv, 0, 0x3000);
    for (std::size_t i = 0; i < args.size(); ++i) put(send + 4 * i, args[i]);
    // The payload starts at kIpHeadSize whatever the number of words, so the words must fit below
    // that offset or the payload overwrites them.
    if (!payload.empty()) std::memcpy(send + kIpHeadSize, payload.data(), payload.size());
    EXPECT_EQ(sceSifCallRpc(c, fn, 0, send, static_cast<int>(kIpHeadSize + payload.size()), recv, 0x3000,
                            nullptr, nullptr),
              0);
    // The first reply word is read as signed, so tests can tell channels and tickets (0 and up)
    // from error codes.
    return static_cast<int>(get(recv));
  }
  int sock(u32 fn, std::vector<u32> args, const std::vector<u8>& payload = {}) {
    return call(&sockets, fn, std::move(args), payload);
  }
  int net(u32 fn, std::vector<u32> args = {}, const std::vector<u8>& payload = {}) {
    return call(&iface, fn, std::move(args), payload);
  }
  // Reads the reply of the latest call only, as the next call clears recv; word 0 is the result
  // that call() already returned.
  u32 word(int n) const { return get(recv + 4 * n); }
  const u8* payload() const { return recv + kIpHeadSize; }
  // The interface brought up by hand, as the network's start-up does.
  void up(u32 address = 0x0A000005u) {
    ASSERT_EQ(net(kIfSocketApi, {1}), 0);
    std::vector<u8> a(3 * kIpAddressSize, 0);
    a[0] = 1;
    put(a.data() + 4, address);
    ASSERT_EQ(net(kIfEtherConfig, {}, a), 0);
  }
};

std::vector<u8> name(const std::string& s) {
  std::vector<u8> v(s.begin(), s.end());
  v.push_back(0);
  return v;
}

// One address record: the port in bytes 2 and 3 and the IP in bytes 4 to 7, both low byte first.
// Port 54090 is 0xD34A and becomes 4A D3.
std::vector<u8> address(u32 ip, u16 port) {
  std::vector<u8> a(kIpAddressSize, 0);
  a[0] = 1;
  a[2] = static_cast<u8>(port);
  a[3] = static_cast<u8>(port >> 8);
  Rpc::put(a.data() + 4, ip);
  return a;
}

// A loopback port nobody listens on at the moment.
u16 freePort(int type) {
  // The port in the zeroed address stays 0, so bind picks a free one; getsockname reads it back,
  // and closing the socket frees it for the caller.
  int fd = ::socket(AF_INET, type, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t l = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
  ::close(fd);
  return ntohs(a.sin_port);
}

// A console port of 0 is refused, while a host port of 0 is accepted and leaves the choice to the
// host. 65536 does not fit a u16.
TEST(IpStackTexts, BindPortsHostPortsAndScripts) {
  struct {
    const char* text;
    bool ok;
    u16 console, host;
  } binds[] = {{"54090=40000", true, 54090, 40000}, {"54090=0", true, 54090, 0},
               {"0=40000", false, 0, 0},           {"54090", false, 0, 0},
               {"54090=65536", false, 0, 0},        {"x=1", false, 0, 0}};
  for (auto& b : binds) {
    u16 c = 0, h = 0;
    EXPECT_EQ(parseBindPort(b.text, &c, &h), b.ok) << b.text;
    // The ports are compared only after a successful parse; a refused text makes no promise about
    // them.
    if (b.ok) {
      EXPECT_EQ(std::make_pair(c, h), std::make_pair(b.console, b.host)) << b.text;
    }
  }
  struct {
    const char* text;
    bool ok;
  } hosts[] = {{"127.0.0.1:5000", true}, {"localhost:1", true}, {"127.0.0.1:0", false},
               {"example.org:80", false}, {"127.0.0.1", false}, {":80", false}};
  for (auto& h : hosts) {
    std::string host;
    u16 port = 0;
    EXPECT_EQ(parseHostPort(h.text, &host, &port), h.ok) << h.text;
  }
  IpScript s;
  EXPECT_TRUE(parseIpScript("silent", false, &s));
  EXPECT_EQ(s.kind, IpScript::silent);
  EXPECT_TRUE(parseIpScript("7", true, &s));
  EXPECT_EQ(s.kind, IpScript::state);
  EXPECT_EQ(s.dialState, 7);
  EXPECT_FALSE(parseIpScript("7", false, &s));  // a number is a dial state only
  EXPECT_FALSE(parseIpScript("256", true, &s));
  EXPECT_FALSE(parseIpScript("", true, &s));
}

// The console binds 54090; the host socket sits on the pinned port or an ephemeral one, and
// the console sees 54090 either way. A datagram sent to the host port reaches the console.
TEST(IpStackPorts, ConsolePortOverPinnedAndEphemeralHostPorts) {
  // The pinned port is found before the scenarios start and serves the first pass only; the second
  // pass leaves bindPorts empty.
  const u16 pinned = freePort(SOCK_DGRAM);
  for (bool pin : {true, false}) {
    SCOPED_TRACE(pin ? "pinned" : "ephemeral");
    eetest::Scenario s;
    Iop iop;
    IpStackOptions o;
    if (pin) o.bindPorts[54090] = pinned;
    auto stack = registerIpStack(iop, o);
    Rpc r;
    s.run([&] {
      r.bind();
      EXPECT_EQ(r.sock(kIpUdpCreate, {54090}), kIpErrDown);  // no interface yet
      r.up();
      int sd = r.sock(kIpUdpCreate, {54090});
      ASSERT_GE(sd, 0);
      // The view shows both sides of the channel: the port the console asked for and the one the
      // host socket really has.
      IpChannelView v = stack->channel(sd);
      EXPECT_EQ(v.consolePort, 54090);
      if (pin) {
        EXPECT_EQ(v.hostPort, pinned);
      } else {
        EXPECT_NE(v.hostPort, 0);
      }
      ASSERT_EQ(r.sock(kIpSockName, {static_cast<u32>(sd)}), 0);
      EXPECT_EQ(r.payload()[2] | r.payload()[3] << 8, 54090);
      EXPECT_EQ(Rpc::get(r.payload() + 4), 0x0A000005u);  // the interface's address

      int out = ::socket(AF_INET, SOCK_DGRAM, 0);
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      // The datagram has to go to the host port, since 54090 exists only in the console's view and
      // need not be bound on the host.
      to.sin_port = htons(v.hostPort);
      ASSERT_EQ(::sendto(out, "ping", 4, 0, reinterpret_cast<sockaddr*>(&to), sizeof to), 4);
      ::close(out);
      const u32 buffer = 0x00108000;
      // The receive is only started here and 1 means it was accepted; the data and its length come
      // through the check call below.
      ASSERT_EQ(r.sock(kIpUdpRecvDma, {static_cast<u32>(sd), buffer, 100}), 1);
      // At most 600 checks are made, one a field, so a lost datagram fails the test instead of
      // hanging it. The last check's reply is still in recv, and its word 1 is the byte count.
      int polls = 0;
      while (r.sock(kIpUdpRecvDmaCheck, {static_cast<u32>(sd)}) == 0 && ++polls < 600) sceGsSyncV(0);
      EXPECT_EQ(r.word(1), 4u);
      EXPECT_EQ(std::memcmp(ee::ptr<u8>(buffer, 4), "ping", 4), 0);
      EXPECT_EQ(r.sock(kIpClose, {static_cast<u32>(sd), 1}), 0);
    });
  }
}

TEST(IpStackResolver, NamesItAnswersAndTheTicketsItHas) {
  eetest::Scenario s;
  Iop iop;
  IpStackOptions o;
  // A server is entered under its first label only: "lobby" answers for lobby.tzvm.test in either
  // case, while search.tzvm.test has no entry and is not found.
  o.servers["lobby"] = {"127.0.0.2", 54001};
  o.servers["zone"] = {"localhost", 54230};
  auto stack = registerIpStack(iop, o);
  Rpc r;
  s.run([&] {
    r.bind();
    EXPECT_EQ(r.sock(kIpResolve, {}, name("localhost")), kIpErrDown);
    r.up();
    struct {
      std::string name;
      int result;  // of the check
      u32 ip;
    } cases[] = {{"10.1.2.3", 1, 0x0A010203u},       {"localhost", 1, 0x7F000001u},
                 {"lobby.tzvm.test", 1, 0x7F000002u}, {"LOBBY.TZVM.TEST", 1, 0x7F000002u},
                 {"zone.tzvm.test", 1, 0x7F000001u},  {"search.tzvm.test", kIpErrNotFound, 0},
                 {"example.org", kIpErrNotFound, 0},  {"1.2.3", kIpErrNotFound, 0},
                 {"1.2.3.256", kIpErrNotFound, 0}};
    for (auto& c : cases) {
      // Even an unknown name gets a ticket, and the failure comes with the check. The check that
      // brings the final answer also closes the ticket, without which these nine names would use
      // up the tickets.
      int t = r.sock(kIpResolve, {}, name(c.name));
      ASSERT_GE(t, 0) << c.name;
      EXPECT_EQ(r.sock(kIpResolveCheck, {static_cast<u32>(t)}), c.result) << c.name;
      if (c.result == 1) {
        EXPECT_EQ(Rpc::get(r.payload() + 4), c.ip) << c.name;
      }
      EXPECT_EQ(r.sock(kIpResolveCheck, {static_cast<u32>(t)}), kIpErrArgument) << "the ticket closed";
    }
    EXPECT_EQ(r.sock(kIpResolve, {}, name(std::string(256, 'a'))), kIpErrSize);
    // This ticket is never checked and so stays open, which is why the loop below starts at 1 to
    // take the remaining ones. The length limit is 255 characters without the closing zero.
    EXPECT_GE(r.sock(kIpResolve, {}, name(std::string(255, 'a'))), 0);
    for (int i = 1; i < kIpResolverTickets; ++i) EXPECT_GE(r.sock(kIpResolve, {}, name("localhost")), 0);
    EXPECT_EQ(r.sock(kIpResolve, {}, name("localhost")), kIpErrNoChannel);  // a fifth ticket
  });
}

// Each script answers at the third poll; one that never answers ends as failed at the 600th.
TEST(IpStackInterface, DhcpAndDialUpFollowTheirScripts) {
  struct {
    const char* dhcp;
    int polls;   // the poll that answers
    int result;  // of that poll
  } dhcps[] = {{"ok", 3, 1 | 2 | 4 | 16}, {"fail", 3, kIpErrDhcpRefused}, {"silent", 600, kIpErrTimedOut}};
  // Each script gets a fresh stack, because an answer once given stays and would decide the next
  // case too.
  for (auto& c : dhcps) {
    SCOPED_TRACE(c.dhcp);
    eetest::Scenario s;
    Iop iop;
    IpStackOptions o;
    ASSERT_TRUE(parseIpScript(c.dhcp, false, &o.dhcp));
    registerIpStack(iop, o);
    Rpc r;
    s.run([&] {
      r.bind();
      ASSERT_EQ(r.net(kIfSocketApi, {1}), 0);
      EXPECT_EQ(r.net(kIfDhcpRequest), kIpErrArgument);  // before the client starts
      ASSERT_EQ(r.net(kIfDhcpInit), 0);
      ASSERT_EQ(r.net(kIfDhcpRequest), 0);
      // The polls before the answering one return 0: for "ok" the first two do, and the third
      // returns 1 | 2 | 4 | 16, which is 23.
      for (int i = 1; i < c.polls; ++i) ASSERT_EQ(r.net(kIfDhcpCheck), 0) << i;
      EXPECT_EQ(r.net(kIfDhcpCheck), c.result);
      if (c.result > 0) {
        EXPECT_EQ(Rpc::get(r.payload() + 4), 0x0A00020Fu);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.payload() + 6 * kIpAddressSize)), "tzvm.test");
        EXPECT_GE(r.sock(kIpUdpCreate, {0}), 0) << "the served address brings the network up";
      } else {
        EXPECT_EQ(r.sock(kIpUdpCreate, {0}), kIpErrDown);
      }
      EXPECT_EQ(r.net(kIfDhcpCheck), c.result) << "the answer stays";
    });
  }
  struct {
    const char* dial;
    int polls;
    int state;
  } dials[] = {{"ok", 3, 5}, {"fail", 3, 9}, {"7", 3, 7}, {"silent", 600, 9}};
  for (auto& c : dials) {
    SCOPED_TRACE(c.dial);
    eetest::Scenario s;
    Iop iop;
    IpStackOptions o;
    ASSERT_TRUE(parseIpScript(c.dial, true, &o.dial));
    registerIpStack(iop, o);
    Rpc r;
    s.run([&] {
      r.bind();
      ASSERT_EQ(r.net(kIfSocketApi, {0}), 0);
      EXPECT_EQ(r.net(kIfDialState), 1);  // disconnected
      // The dial call takes a block of texts, left zeroed here because the outcome comes from
      // o.dial alone.
      std::vector<u8> texts(192, 0);
      ASSERT_EQ(r.net(kIfDialStart, {0}, texts), 0);
      for (int i = 1; i < c.polls; ++i) {
        int st = r.net(kIfDialState);
        // While dialling, the state must not be one that reads as an end: 5 is the connected
        // state, 9 the failed one and 1 disconnected.
        ASSERT_TRUE(st != 5 && st != 9 && st != 1 && st != 0) << i << ": " << st;
      }
      EXPECT_EQ(r.net(kIfDialState), c.state);
      EXPECT_EQ(r.net(kIfDialState), c.state);
      // Only state 5 brings the network up, so the scripted 7 ends the dialling but still leaves a
      // socket refused.
      EXPECT_EQ(r.sock(kIpUdpCreate, {0}) >= 0, c.state == 5);
      EXPECT_EQ(r.net(kIfDialDisconnect), 0);
      EXPECT_EQ(r.net(kIfDialState), 1);
    });
  }
}

// A peer host that takes the control connection and never answers: the stack waits out one
// bound, says which flow it gave up on, and runs on without lockstep.
TEST(IpStackLockstep, AHostThatNeverSettlesCostsOneBound) {
  // Nothing accepts on this socket or on the one below. The host's TCP layer completes connections
  // into the listen queue by itself, so the stack connects but never hears an answer.
  int control = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(control, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(control, 4), 0);
  socklen_t l = sizeof a;
  ::getsockname(control, reinterpret_cast<sockaddr*>(&a), &l);
  int server = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  ASSERT_EQ(::listen(server, 4), 0);
  // getsockname takes the size in and writes the size out through l, so it is set again before the
  // second use.
  l = sizeof sa;
  ::getsockname(server, reinterpret_cast<sockaddr*>(&sa), &l);

  // Declared before the stack, so the log callback can still write to it while the stack is torn
  // down.
  std::vector<std::string> lines;
  eetest::Scenario s;
  Iop iop;
  IpStackOptions o;
  o.lockstepHost = "127.0.0.1";
  o.lockstepPort = ntohs(a.sin_port);
  o.lockstepTimeoutMs = 300;
  o.log = [&](const std::string& line) { lines.push_back(line); };
  auto stack = registerIpStack(iop, o);
  Rpc r;
  std::chrono::steady_clock::duration took{};
  s.run([&] {
    r.bind();
    EXPECT_TRUE(stack->lockstepActive());
    r.up();
    int sd = r.sock(kIpTcpCreate, {}, address(0x7F000001u, ntohs(sa.sin_port)));
    ASSERT_GE(sd, 0);
    EXPECT_EQ(r.sock(kIpTcpCreateCheck, {static_cast<u32>(sd)}), 1) << "connected before the clock moves";
    EXPECT_TRUE(stack->channel(sd).synchronised);
    // The clock covers ten fields. The first that needs the peer waits out the 300 ms and gives
    // lockstep up; waiting in every field would take about 3000 ms.
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i) sceGsSyncV(0);
    took = std::chrono::steady_clock::now() - t0;
    EXPECT_FALSE(stack->lockstepActive());
    EXPECT_FALSE(stack->channel(sd).synchronised);
  });
  EXPECT_GE(took, std::chrono::milliseconds(250));
  // Two waits of 300 ms would already reach this limit, so passing means the bound was paid once.
  EXPECT_LT(took, std::chrono::milliseconds(600)) << "one bound, not one a field";
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "lockstep: no settle for tcp 127.0.0.1:" + std::to_string(ntohs(sa.sin_port)));
  ::close(control);
  ::close(server);
}

// Either cause leaves lockstep off right after the modules load and logs one line, which names the
// cause.
TEST(IpStackLockstep, NoHostOrARealtimeClockRunsUnsynchronised) {
  for (bool stepped : {true, false}) {
    std::vector<std::string> lines;
    eetest::Scenario s;
    Iop iop;
    IpStackOptions o;
    o.stepped = stepped;
    o.lockstepHost = "127.0.0.1";
    // Nobody listens on this port, so the stepped pass fails to connect. The real-time pass has
    // the same host set, yet its line blames the clock.
    o.lockstepPort = freePort(SOCK_STREAM);
    o.log = [&](const std::string& line) { lines.push_back(line); };
    auto stack = registerIpStack(iop, o);
    Rpc r;
    s.run([&] {
      r.bind();
      EXPECT_FALSE(stack->lockstepActive());
    });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], stepped ? "lockstep: no peer host at 127.0.0.1:" + std::to_string(o.lockstepPort) +
                                      "; the network runs unsynchronised"
                                : "lockstep: the clock runs in real time; the network runs unsynchronised");
  }
}

}  // namespace

// The mail socket layer over the IP stack's stand-in on loopback: connect, the option record it
// saves and restores, sends and receives with their checks, and close.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>

#include "console/ee/ee.h"
#include "console/iop/iop.h"
#include "console/iop/ipstack.h"
#include "console/sif/sif.h"
#include "main/platform/inet/inet.h"
#include "main/platform/mail/mail.h"
#include "main/platform/mail/mail_internal.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/support/reset.h"

namespace mailbasetest {

constexpr u32 kSocketServer = 0x4D00;
constexpr u32 kControl = 16;
constexpr u32 kBuffer = 0x00200000u;  // receive buffers in EE main memory

// Opens a listening loopback socket and reports its port. The returned descriptor belongs to the
// caller, who closes it.
int listener(u16* port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  // The port was left at 0, so the host picked a free one at the bind; it has to be asked for
  // before a client can be told where to connect.
  socklen_t l = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
  *port = ntohs(a.sin_port);
  ::listen(fd, 4);
  return fd;
}

kvInternetAddress loopback(u16 port) {
  kvInternetAddress a{1, port, {}};
  // The address is copied as a number in host order, so on a little-endian host its bytes lie as
  // 1, 0, 0, 127. The port is likewise not swapped.
  const u32 ip = 0x7F000001u;
  std::memcpy(a.Addr, &ip, 4);
  return a;
}

// The option record writes (request 0) the socket server was asked for, in order.
std::vector<std::vector<u8>> optionWrites() {
  std::vector<std::vector<u8>> out;
  for (const auto& e : console::sif::events()) {
    if (e.kind != console::sif::Event::call || e.server != kSocketServer || e.function != kControl) continue;
    // The size is tested first, so that byte 4 and the eight bytes from 64 on exist. Byte 4 is the
    // request: 0 writes a record, while reads carry another value and are passed over.
    if (e.bytes.size() >= 64 + 8 && e.bytes[4] == 0) out.emplace_back(e.bytes.begin() + 64, e.bytes.begin() + 72);
  }
  return out;
}

// Keeps the stack in a member, so that a test body can look at its channels while run is active;
// outside run the pointer is empty and anyOpen must not be called.
struct MailBaseTest : ::testing::Test {
  void SetUp() override { tzvmtest::resetAll({"main/platform/sys", "main/platform/mail"}); }
  void TearDown() override {
    console::sif::record(false);
    console::sif::clearEvents();
    kvinet::reset();
    tzvmtest::resetAll({"main/platform/sys", "main/platform/mail"});
  }

  // Runs `body` on a stepped console whose IOP has the IP stack loaded and its interface up,
  // with the mail library set up.
  void run(const std::function<void()>& body) {
    eetest::Scenario s;
    console::iop::Iop iop;
    console::iop::IpStackOptions o;
    o.log = [](const std::string&) {};
    stack = console::iop::registerIpStack(iop, o);
    // The order matters: the RPC layer comes before the module loads, the modules before the
    // socket calls, and the interface before the mail library. A failed ASSERT returns from this
    // lambda, so the body does not run on a half-built stack.
    s.run([&] {
      sceSifInitRpc(0);
      ASSERT_GT(sceSifLoadModule(console::iop::kIpSocketModulePath, 0, nullptr), 0);
      ASSERT_GT(sceSifLoadModule(console::iop::kIpInterfaceModulePath, 0, nullptr), 0);
      ASSERT_EQ(kvInitSocketAPI(1), 0);
      kvInternetAddress a{1, 0, {}}, m{1, 0, {}}, b{1, 0, {}};
      const u32 ip = 0x0A000005u;
      std::memcpy(a.Addr, &ip, 4);
      ASSERT_EQ(kvEthernetIfConfig(&a, &m, &b), 0);
      ASSERT_EQ(kvInitMail(), 0);
      body();
    });
    // Released while the IOP it was registered with still exists.
    stack.reset();
  }
  bool anyOpen() const {
    for (int i = 0; i < 12; ++i)
      if (stack->channel(i).open) return true;
    return false;
  }
  // Returns the first nonzero answer, or 0 if the operation is still running after 2000 fields.
  static int wait(const std::function<int()>& check) {
    for (int i = 0; i < 2000; ++i) {
      if (int r = check()) return r;
      sceGsSyncV(0);
    }
    return 0;
  }
  std::shared_ptr<console::iop::IpStack> stack;
};

TEST_F(MailBaseTest, TheLayerIsSetUpOnce) {
  // Uses a bare scenario and not run, because run calls kvInitMail, which sets this layer up and
  // would make the first expectation fail.
  eetest::Scenario s;
  s.run([] {
    EXPECT_EQ(kvMailBaseGlobalTerm(), KV_MAIL_ERR_NOT_SET_UP);
    EXPECT_EQ(kvMailBaseGlobalInit(kvMailInternalAlloc, kvMailInternalFree, kvMailInternalReAlloc), 0);
    EXPECT_EQ(kvMailBaseGlobalInit(kvMailInternalAlloc, kvMailInternalFree, kvMailInternalReAlloc), KV_MAIL_ERR_SET_UP);
    EXPECT_EQ(kvMailBaseGlobalTerm(), 0);
    EXPECT_EQ(kvMailBaseGlobalTerm(), KV_MAIL_ERR_NOT_SET_UP);
    // The layer has been ended by now, and a null context is still what these calls report.
    EXPECT_EQ(kvMailBaseConnectCheck(nullptr), KV_MAIL_ERR_NO_CONTEXT);
    EXPECT_EQ(kvMailBaseSend(nullptr, "x", 1), KV_MAIL_ERR_NO_CONTEXT);
    EXPECT_EQ(kvMailBaseSendCheck(nullptr), KV_MAIL_ERR_NO_CONTEXT);
    EXPECT_EQ(kvMailBaseRecv(nullptr, nullptr, 1), KV_MAIL_ERR_NO_CONTEXT);
    EXPECT_EQ(kvMailBaseRecvCheck(nullptr), KV_MAIL_ERR_NO_CONTEXT);
    EXPECT_EQ(kvMailBaseClose(nullptr), KV_MAIL_ERR_NO_CONTEXT);
  });
}

TEST_F(MailBaseTest, ASessionConnectsTalksAndSeesThePeerClose) {
  run([&] {
    u16 port = 0;
    const int l = listener(&port);
    const kvInternetAddress server = loopback(port);
    kvMailConnection* c = nullptr;
    ASSERT_EQ(kvMailBaseConnect(&c, &server), 0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(ee::addr(c), kvMailBlockAddress) << "the context is the private block";
    EXPECT_EQ(std::memcmp(c->server, &server, 20), 0);
    // The 1 also means that the socket's option record has been read, saved in the context and
    // changed, which the next block relies on.
    EXPECT_EQ(wait([&] { return kvMailBaseConnectCheck(c); }), 1);
    const int peer = ::accept(l, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    // The record the socket had is kept; the socket's own has its second field at 1.
    u8 now[8] = {};
    // Request 1 reads the record into now; its second field starts at byte 2.
    ASSERT_EQ(kvSocketControl(c->socket, 1, now), 0);
    EXPECT_EQ(now[2], 1);
    EXPECT_EQ(c->savedOption[2], 0);

    EXPECT_EQ(kvMailBaseSend(c, nullptr, 4), KV_MAIL_ERR_NO_BUFFER);
    std::memcpy(c->command, "NOOP\r\n", 6);
    // The 1 says that the send was started; the number of bytes sent comes from the check.
    ASSERT_EQ(kvMailBaseSend(c, c->command, 6), 1);
    EXPECT_EQ(wait([&] { return kvMailBaseSendCheck(c); }), 6);
    // Zero-filled, so that the six received bytes end as a string.
    char got[16] = {};
    ASSERT_EQ(::recv(peer, got, 6, MSG_WAITALL), 6);
    EXPECT_STREQ(got, "NOOP\r\n");

    EXPECT_EQ(kvMailBaseRecv(c, nullptr, 4), KV_MAIL_ERR_NO_BUFFER);
    ASSERT_EQ(::send(peer, "+OK\r\n", 5, 0), 5);
    // Asks for the whole buffer, yet completes with the five bytes that are there: a receive does
    // not wait until the buffer is full.
    ASSERT_EQ(kvMailBaseRecv(c, c->receive, sizeof c->receive), 1);
    EXPECT_EQ(wait([&] { return kvMailBaseRecvCheck(c); }), 5);
    EXPECT_EQ(std::memcmp(c->receive, "+OK\r\n", 5), 0);

    // The peer closes: a receive of no bytes is -410, not 0.
    ::close(peer);
    ASSERT_EQ(kvMailBaseRecv(c, c->receive, sizeof c->receive), 1);
    EXPECT_EQ(wait([&] { return kvMailBaseRecvCheck(c); }), KV_MAIL_ERR_EMPTY);

    console::sif::clearEvents();
    console::sif::record(true);
    // The saved field was 0, so a 7 in the write can have come from nowhere but the context's
    // copy.
    c->savedOption[2] = 7;  // a record that was saved comes back as it was kept
    EXPECT_EQ(kvMailBaseClose(c), 0);
    console::sif::record(false);
    ASSERT_EQ(optionWrites().size(), 1u);
    EXPECT_EQ(optionWrites()[0][2], 7);
    EXPECT_FALSE(anyOpen());
    EXPECT_NE(kvMailInternalAlloc(0), nullptr) << "the context went back";
    ::close(l);
  });
}

TEST_F(MailBaseTest, ConnectingWithTheBlockTakenOpensNoSocket) {
  run([&] {
    u16 port = 0;
    const int l = listener(&port);
    const kvInternetAddress server = loopback(port);
    // Takes the single private block, so the connect finds no room for its context. It fails
    // before a socket is opened, and the caller's pointer stays null.
    ASSERT_NE(kvMailInternalAlloc(0), nullptr);
    kvMailConnection* c = nullptr;
    EXPECT_EQ(kvMailBaseConnect(&c, &server), KV_MAIL_ERR_ALLOC);
    EXPECT_EQ(c, nullptr);
    EXPECT_FALSE(anyOpen());
    ::close(l);
  });
}

TEST_F(MailBaseTest, AFailedConnectFreesTheContext) {
  run([&] {
    // Datagram sockets use up all twelve channels, so the connect gets its context but no socket
    // and has to give the context back.
    for (int i = 0; i < 12; ++i) ASSERT_EQ(kvCreateDatagramSocket(0, nullptr), i);
    u16 port = 0;
    const int l = listener(&port);
    const kvInternetAddress server = loopback(port);
    kvMailConnection* c = nullptr;
    EXPECT_EQ(kvMailBaseConnect(&c, &server), -2063) << "the socket layer's error passes through";
    EXPECT_NE(kvMailInternalAlloc(0), nullptr) << "the context was freed";
    for (int i = 0; i < 12; ++i) kvCloseDatagramSocket(i);
    ::close(l);
  });
}

TEST_F(MailBaseTest, CloseWritesNoRecordItNeverSavedAndFreesTheContextWhenTheCloseFails) {
  run([&] {
    u16 port = 0;
    const int l = listener(&port);
    const kvInternetAddress server = loopback(port);
    kvMailConnection* c = nullptr;
    ASSERT_EQ(kvMailBaseConnect(&c, &server), 0);
    // The connect check never ran: no record was read, none goes back.
    console::sif::clearEvents();
    console::sif::record(true);
    EXPECT_EQ(kvMailBaseClose(c), 0);
    console::sif::record(false);
    EXPECT_TRUE(optionWrites().empty());

    ASSERT_EQ(kvMailBaseConnect(&c, &server), 0);
    // The number is kept so that the socket can be closed behind the layer's back; the layer's own
    // close then fails on it.
    const int s = c->socket;
    ASSERT_EQ(kvCloseSocket(s), 0);
    EXPECT_LT(kvMailBaseClose(c), 0) << "the socket was closed already";
    // Without this the private block would stay taken after one failed close, and no later connect
    // could get a context.
    EXPECT_NE(kvMailInternalAlloc(0), nullptr) << "freed all the same";
    ::close(l);
  });
}

}  // namespace mailbasetest

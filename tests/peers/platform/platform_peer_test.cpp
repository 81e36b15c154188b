// The platform peer at the frame level, and tzvm_peers' command line. What a client does with
// the answers is tested through the platform library (tests/main/platform/online).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "peers/platform/platform_peer.h"
#include "peers/tzvm_peers/peer_set.h"
#include "tools/datapack/datapack.h"

namespace {

using peers::u16;
using peers::u32;
using peers::u8;

// The account as the data tools write it.
std::string accountText() {
  // The account goes through the tools' own writer and is read back with peers::parseAccounts, so
  // the tests depend on both agreeing about the text format.
  datapack::AccountsFile f;
  datapack::AccountsFile::Account a;
  a.name = "Sample01";
  a.identifier = "pple01";
  a.salt[0] = 9;
  // 4097 is 0x1001, so both low bytes are non-zero and the sign-in test can tell their order.
  a.userId = 4097;
  a.handles = {{0, "Alto", 5, 0, 0, ""}};
  f.accounts.push_back(a);
  return datapack::accountsText(f);
}

// A blocking TCP client on the loopback address. It owns its descriptor from construction to
// destruction, so use it in place and do not copy it.
struct Client {
  int fd = -1;
  explicit Client(u16 port) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Two seconds without data make recv fail, so a peer that stays silent fails a test instead of
    // hanging it.
    timeval tv{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    // EXPECT rather than ASSERT: gtest's fatal assertions return from the function, which a
    // constructor does not allow.
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  }
  ~Client() { ::close(fd); }
  // Sends one frame: a 16-byte head (length, kind, ticket, zero), then the fields. The length
  // counts the head, so 80 bytes of fields give 96. A non-zero `declared` replaces only the length
  // in the head; the bytes actually sent stay the same.
  void send(u32 kind, u32 ticket, const std::vector<u8>& fields, u32 declared = 0) {
    std::vector<u8> f(16 + fields.size());
    u32 len = declared ? declared : static_cast<u32>(f.size());
    u32 head[4] = {len, kind, ticket, 0};
    std::memcpy(f.data(), head, 16);
    if (!fields.empty()) std::memcpy(f.data() + 16, fields.data(), fields.size());
    ::send(fd, f.data(), f.size(), MSG_NOSIGNAL);
  }
  // The next frame's kind, ticket and status; false at the end of the link.
  bool receive(u32* kind, u32* ticket, int* status, std::vector<u8>* fields = nullptr) {
    u32 head[4];
    // MSG_WAITALL gathers the whole head even when it arrives in pieces. A short count means the
    // link ended, failed or timed out, and all of these return false.
    if (::recv(fd, head, 16, MSG_WAITALL) != 16) return false;
    // The length includes the head already read, so it has to be at least 16; a frame of 100
    // leaves 84 bytes to read.
    std::vector<u8> rest(head[0] - 16);
    if (!rest.empty() && ::recv(fd, rest.data(), rest.size(), MSG_WAITALL) != static_cast<ssize_t>(rest.size()))
      return false;
    *kind = head[1];
    *ticket = head[2];
    *status = static_cast<int>(head[3]);
    // The outputs are written only once the whole frame is in; a failed receive leaves the
    // caller's values as they were.
    if (fields) *fields = rest;
    return true;
  }
};

// The sign-in fields: the account from byte 0, the identifier from byte 64, zeros elsewhere. An
// account has to stay within 64 bytes and an identifier within 16, as nothing is cut here.
std::vector<u8> signIn(const std::string& account, const std::string& identifier) {
  std::vector<u8> f(80, 0);
  std::memcpy(f.data(), account.data(), account.size());
  std::memcpy(f.data() + 64, identifier.data(), identifier.size());
  return f;
}

// Each test gets its own peer set with the platform server alone. Port 0 lets the system choose a
// free one, so the real port has to be read back from the set.
struct PlatformPeerTest : ::testing::Test {
  std::unique_ptr<peers::PeerSet> set;
  u16 port = 0;
  void SetUp() override {
    std::string error;
    auto accounts = peers::parseAccounts(accountText(), &error);
    // A fatal failure in SetUp keeps the test body from running, so neither `accounts` nor `set`
    // is used when empty.
    ASSERT_TRUE(accounts) << error;
    peers::PeersOptions o;
    o.servers["platform"] = 0;
    set = peers::PeerSet::start(o, *accounts, &error);
    ASSERT_TRUE(set) << error;
    port = set->ports().at("platform");
  }
};

// All requests share one link, so the order matters: the refusals come first and must leave the
// link open for the sign-in that succeeds.
TEST_F(PlatformPeerTest, SignInChecksTheIdentifierAndGuardsEveryOtherRequest) {
  Client c(port);
  u32 kind, ticket;
  int status;
  std::vector<u8> fields;
  c.send(peers::kPfLoadHandles, 1, {});
  ASSERT_TRUE(c.receive(&kind, &ticket, &status));
  EXPECT_EQ(status, peers::kPfNotSignedIn);
  c.send(peers::kPfSignIn, 2, signIn("Sample01", "pple02"));
  ASSERT_TRUE(c.receive(&kind, &ticket, &status));
  EXPECT_EQ(std::make_tuple(kind, ticket, status), std::make_tuple(u32{peers::kPfSignIn}, u32{2}, peers::kPfRefused));
  // An unknown account with a valid identifier gets the same status as a known account with a
  // wrong one.
  c.send(peers::kPfSignIn, 3, signIn("Nobody", "pple01"));
  ASSERT_TRUE(c.receive(&kind, &ticket, &status));
  EXPECT_EQ(status, peers::kPfRefused);
  c.send(peers::kPfSignIn, 4, signIn("Sample01", "pple01"));
  ASSERT_TRUE(c.receive(&kind, &ticket, &status, &fields));
  EXPECT_EQ(status, 0);
  // 84 bytes in all; the last part, 52 bytes, starts at 8 + 4 + 4 + 16 = 32 and is the session's
  // authCode, compared below.
  ASSERT_EQ(fields.size(), 8u + 4 + 4 + 16 + 52);
  // Low byte first: 0x01 | 0x10 << 8 = 4097.
  EXPECT_EQ(fields[0] | fields[1] << 8, 4097);
  auto session = set->host().sessions().platformByAccount("Sample01");
  ASSERT_TRUE(session);
  EXPECT_EQ(std::memcmp(session->authCode.data(), fields.data() + 32, 52), 0);
  // Sent after the sign-in, so the status concerns the unknown kind and not the missing sign-in.
  c.send(0x55, 5, {});
  ASSERT_TRUE(c.receive(&kind, &ticket, &status));
  EXPECT_EQ(status, peers::kPfUnknownRequest);
  // A store whose count passes the list's 64 places is refused whole.
  std::vector<u8> store(4, 0);
  // Only the four-byte count is sent, with no entries behind it.
  store[0] = 65;
  c.send(peers::kPfStoreHandles, 6, store);
  ASSERT_TRUE(c.receive(&kind, &ticket, &status));
  EXPECT_EQ(status, peers::kPfBadRequest);
  // The transcript says what passed, never the identifier.
  for (auto& line : set->host().transcript().lines()) EXPECT_EQ(line.find("pple"), std::string::npos) << line;
}

TEST_F(PlatformPeerTest, AFrameOverTheBoundDropsTheLink) {
  Client c(port);
  // Only the 16-byte head goes out; its length field alone passes the bound.
  c.send(peers::kPfSignIn, 1, {}, peers::kPfFrameMax + 1);
  u32 kind, ticket;
  int status;
  EXPECT_FALSE(c.receive(&kind, &ticket, &status));
}

TEST(PeersCommandLine, OptionsAndTheirFaults) {
  std::string error;
  auto o = peers::parsePeersOptions({"--accounts", "a.txt", "--server", "platform=127.0.0.1:0", "--fault",
                                     "platform:load-status:silent", "--lockstep-port", "7000"},
                                    &error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->servers.at("platform"), 0);
  EXPECT_EQ(o->lockstepPort, 7000);
  ASSERT_EQ(o->faults.size(), 1u);
  auto d = peers::parsePeersOptions({"--accounts", "a.txt"}, &error);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->servers.at("platform"), 54003) << "the launcher's default";
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--accounts", "a", "--server", "platform=10.0.0.1:5"},
      {"--accounts", "a", "--server", "moon=127.0.0.1:5"},
      {"--accounts", "a", "--fault", "lobby:signin:drop"},
      {"--accounts", "a", "--fault", "platform:fly:drop"},
      {"--accounts", "a", "--lockstep-port", "x"},
      {"--accounts"},
  };
  for (auto& args : bad) {
    // Cleared for each list, so the check for a message cannot pass on the one left by the list
    // before.
    error.clear();
    // The first list is empty, and back() on an empty vector is undefined.
    EXPECT_FALSE(peers::parsePeersOptions(args, &error)) << (args.empty() ? "" : args.back());
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace

TEST(PlatformPeerFaults, ATransientFaultRefusesTheFirstRequestsOfItsKindThenServes) {
  std::string error;
  auto accounts = peers::parseAccounts(accountText(), &error);
  ASSERT_TRUE(accounts) << error;
  peers::PeersOptions o;
  o.servers["platform"] = 0;
  // The last part is the number of requests to refuse: 2 here, so tickets 2 and 3 are refused and
  // ticket 4 is served.
  o.faults.push_back(*peers::parseFault("platform:message-list:transient:2", &error));
  auto set = peers::PeerSet::start(o, *accounts, &error);
  ASSERT_TRUE(set) << error;
  Client c(set->ports().at("platform"));
  u32 kind, ticket;
  int status;
  c.send(peers::kPfSignIn, 1, signIn("Sample01", "pple01"));
  ASSERT_TRUE(c.receive(&kind, &ticket, &status));
  ASSERT_EQ(status, 0) << "other kinds are served";
  std::vector<int> got;
  for (u32 t = 2; t <= 4; ++t) {
    c.send(peers::kPfMessageList, t, {16, 0, 0, 0});
    ASSERT_TRUE(c.receive(&kind, &ticket, &status));
    got.push_back(status);
  }
  EXPECT_EQ(got[0], peers::kPfTransientStatus);
  EXPECT_EQ(got[1], peers::kPfTransientStatus);
  EXPECT_GE(got[2], 0) << "the third is served";
}

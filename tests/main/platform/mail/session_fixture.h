// The mail sessions on a stepped console: the IP stack in lockstep with the peers of tzvm_peers
// started in-process (the platform, and the mail peer's SMTP and POP3 servers) on ephemeral
// ports, the mail library set up with the MIME pool in EE memory, and mailboxes: alice (apop,
// cram; three messages), bob (empty) and carol. Also a scripted server on a host socket for the
// dialogues written out by hand, whose bytes the test writes when it chooses.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "console/ee/ee.h"
#include "console/iop/iop.h"
#include "console/iop/ipstack.h"
#include "console/iop/modules.h"
#include "console/launcher/launcher.h"
#include "console/sif/sif.h"
#include "main/platform/inet/inet.h"
#include "main/platform/mail/mail.h"
#include "main/platform/mail/mail_internal.h"
#include "main/platform/mail/mime/mime.h"
#include "main/platform/online/online.h"
#include "main/platform/sys/kv_services.h"
#include "peers/tzvm_peers/peer_set.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/main/platform/online/online_fixture.h"
#include "tests/support/reset.h"
#include "tests/temp_dir.h"
#include "tools/datapack/datapack.h"
#include "tools/mkdata/sample.h"

namespace mailsession {

constexpr u32 kHeapAddress = 0x01000000u;  // the MIME pool's region in EE main memory
constexpr int kHeapSize = 0x00100000;
constexpr u32 kLoopbackIp = 0x7F000001u;

// Alice's three messages: a short one, one with a line that starts with "." and one of 40,000
// bytes and more.
inline std::string aliceMessage(int n) {
  switch (n) {
    case 0:
      return "From: bob@tzvm.test\r\nSubject: first\r\n\r\nHello Alice.\r\n";
    case 1:
      return "From: carol@tzvm.test\r\nSubject: dots\r\n\r\nA line:\r\n.starts with a dot\r\n..and two\r\nend\r\n";
    default: {
      std::string t = "From: bob@tzvm.test\r\nSubject: long\r\n\r\n";
      for (int i = 0; t.size() < 40000; ++i) t += "line " + std::to_string(i) + " of the long message, padded out a little\r\n";
      return t;
    }
  }
}

inline kvInternetAddress loopback(u16 port) {
  kvInternetAddress a{1, port, {}};
  std::memcpy(a.Addr, &kLoopbackIp, 4);
  return a;
}

// A server of the test's own on a host socket: the test accepts, reads and writes its bytes.
struct ScriptedServer {
  int listener = -1, peer = -1;
  u16 port = 0;
  ScriptedServer() {
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t l = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &l);
    port = ntohs(a.sin_port);
    ::listen(listener, 4);
  }
  ~ScriptedServer() {
    if (peer >= 0) ::close(peer);
    ::close(listener);
  }
  bool accept() {
    peer = ::accept(listener, nullptr, nullptr);
    int one = 1;
    if (peer >= 0) ::setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return peer >= 0;
  }
  void write(const std::string& s) { ASSERT_EQ(::send(peer, s.data(), s.size(), 0), static_cast<ssize_t>(s.size())); }
  // What has arrived so far (waits up to `ms` for the first byte).
  std::string read(int ms = 200) {
    std::string got;
    timeval tv{0, ms * 1000};
    ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char b[4096];
    for (;;) {
      const ssize_t n = ::recv(peer, b, sizeof b, got.empty() ? 0 : MSG_DONTWAIT);
      if (n <= 0) break;
      got.append(b, static_cast<std::size_t>(n));
    }
    return got;
  }
  // `n` bytes, or what came within `ms`.
  std::string readExactly(std::size_t n, int ms = 2000) {
    std::string got;
    timeval tv{0, 50 * 1000};
    ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char b[4096];
    for (int waited = 0; got.size() < n && waited < ms;) {
      const ssize_t k = ::recv(peer, b, std::min(sizeof b, n - got.size()), 0);
      if (k > 0) got.append(b, static_cast<std::size_t>(k));
      else if (k == 0) break;
      else waited += 50;
    }
    return got;
  }
  void hangUp() {
    ::close(peer);
    peer = -1;
  }
};

struct MailSessionTest : ::testing::Test {
  std::unique_ptr<peers::PeerSet> peerSet;
  console::iop::IpStackOptions stackOptions;
  datapack::AccountsFile accounts = onlinetest::sampleAccounts();
  std::shared_ptr<console::iop::IpStack> stack;
  std::filesystem::path dir;
  console::launcher::LaunchOptions launch;

  void SetUp() override {
    tzvmtest::resetAll({"main/platform/sys", "main/platform/mail/mime", "main/platform/mail"});
    dir = testtemp::path("mail_sessions");
    std::filesystem::create_directories(dir);
    for (int i = 0; i < 3; ++i) std::ofstream(dir / ("alice" + std::to_string(i) + ".eml"), std::ios::binary) << aliceMessage(i);
    accounts.mailboxes = {{"alice", "wonderland", true, true, {"alice0.eml", "alice1.eml", "alice2.eml"}},
                          {"bob", "builder", false, false, {}},
                          {"carol", "c4r0l", false, true, {}}};
    accounts.hasMailOrigin = true;
    accounts.mailOriginK1 = 0x1234ABCDu;
    accounts.mailOriginK2 = 0x0BADF00Du;
    launch.servers = console::launcher::defaultServers();
    launch.settings["platform-form-key"] = "0123456789abcdef";
    launch.settings["mail-origin-k1"] = "0x1234ABCD";
    launch.settings["mail-origin-k2"] = "0x0BADF00D";
  }

  void TearDown() override {
    kvOblOnlineReset();
    peerSet.reset();
    console::launcher::setOptions(console::launcher::LaunchOptions{});
    console::sif::record(false);
    console::sif::clearEvents();
    kvMPISetAllocator(nullptr, nullptr, nullptr);
    kvinet::reset();
    tzvmtest::resetAll({"main/platform/sys", "main/platform/mail/mime", "main/platform/mail"});
  }

  // The peers with these faults, in lockstep with the stack unless `lockstep` is false.
  void startPeers(const std::vector<std::string>& faults = {}, bool lockstep = true) {
    std::string error;
    peers::PeersOptions o;
    o.servers = {{"platform", 0}, {"mail", 0}, {"pop", 0}};
    o.settleTimeoutMs = 2000;
    o.mailDirectory = dir.string();
    for (auto& f : faults) {
      auto parsed = peers::parseFault(f, &error);
      ASSERT_TRUE(parsed) << error;
      o.faults.push_back(*parsed);
    }
    auto parsed = peers::parseAccounts(datapack::accountsText(accounts), &error);
    ASSERT_TRUE(parsed) << error;
    peerSet = peers::PeerSet::start(o, *parsed, &error);
    ASSERT_TRUE(peerSet) << error;
    attach(lockstep);
  }

  // The peers as ./run.sh starts them on the sample installation in `root` (tzvm_peers'
  // command line: its accounts file, the mail peer's messages beside it), but on ephemeral
  // ports and with these faults; the client's settings are the sample's settings file.
  void startSample(const std::filesystem::path& root, const std::vector<std::string>& faults = {}) {
    std::vector<std::string> args{"--accounts", (root / mkdata::kAccountsFile).string(), "--settle-timeout", "2000"};
    for (const char* name : {"platform", "mail", "pop"}) args.insert(args.end(), {"--server", std::string(name) + "=127.0.0.1:0"});
    for (auto& f : faults) args.insert(args.end(), {"--fault", f});
    std::string error;
    auto o = peers::parsePeersOptions(args, &error);
    ASSERT_TRUE(o) << error;
    std::erase_if(o->servers, [](auto& s) { return s.first != "platform" && s.first != "mail" && s.first != "pop"; });
    peerSet = peers::PeerSet::start(*o, &error);
    ASSERT_TRUE(peerSet) << error;
    std::ifstream in(root / mkdata::kSettingsFile);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    launch.settings.clear();
    ASSERT_TRUE(console::launcher::parseSettings(text, launch.settings, error)) << error;
    attach(true);
  }

  // The launcher's and the stack's servers are the peers'.
  void attach(bool lockstep) {
    for (const char* name : {"platform", "mail", "pop"}) {
      launch.servers[name].port = peerSet->ports().at(name);
      stackOptions.servers[name] = {"127.0.0.1", peerSet->ports().at(name)};
    }
    console::launcher::setOptions(launch);
    stackOptions.lockstepHost = lockstep ? "127.0.0.1" : "";
    stackOptions.lockstepPort = peerSet->lockstepPort();
    stackOptions.lockstepTimeoutMs = 3000;
    stackOptions.log = [](const std::string&) {};
  }
  u16 port(const char* name) const { return peerSet->ports().at(name); }

  // Runs `body` on a stepped console with the IP stack loaded and the interface up, the mail
  // library set up (the account alice) with the servers of the peers, when they run, or the
  // scripted server's port for both.
  void run(const std::function<void()>& body, u16 scripted = 0) {
    if (!peerSet) console::launcher::setOptions(launch);
    console::iop::UsbDevices devices;
    eetest::Scenario s;
    console::iop::Iop iop;
    console::iop::StandardModuleOptions o;
    o.ipstack = stackOptions;
    // 2003-12-01 00:00:00 universal time, moving with the virtual clock.
    o.clock = [] { return 1070236800 + static_cast<s64>(ee::hsyncNow() / ee::kHsyncPerSecond); };
    stack = console::iop::registerStandardModules(iop, devices, o);
    s.run([&] {
      sceSifInitRpc(0);
      ASSERT_GT(sceSifLoadModule(console::iop::kMemoryServerPath, 0, nullptr), 0);
      ASSERT_EQ(kvSysMemInit(), 0);
      ASSERT_EQ(kvInitTimer(), 1);  // the millisecond tick the sessions' time-out reads
      ASSERT_GT(sceSifLoadModule(console::iop::kIpSocketModulePath, 0, nullptr), 0);
      ASSERT_GT(sceSifLoadModule(console::iop::kIpInterfaceModulePath, 0, nullptr), 0);
      onlinetest::interfaceUp();
      ASSERT_EQ(kvInitMail(), 0);
      ASSERT_EQ(kvMailSetAllocator(nullptr, nullptr, nullptr), 0);
      ASSERT_EQ(kvOrbilaneMailSetHeap(ee::ptr<u8>(kHeapAddress, kHeapSize), kHeapSize), 0);
      // Without peers or a scripted server the addresses name a port nobody serves.
      const kvInternetAddress smtp = loopback(scripted ? scripted : peerSet ? port("mail") : 1);
      const kvInternetAddress pop = loopback(scripted ? scripted : peerSet ? port("pop") : 1);
      ASSERT_EQ(kvMailSetServer(&smtp, &pop), 0);
      kvMailSetUserPass("alice", "wonderland");
      kvMailSetMailAddress("alice@tzvm.test", "console.tzvm.test");
      body();
      kvOrbilaneMailClearHeap();
      kvUnInitOblcon();
      kvUninitTimer();
      kvSysMemUnInit();
    });
    stack.reset();
  }

  // Polls a Check once a field until it answers other than 0; its answer (0 after `fields`).
  static int wait(const std::function<int()>& check, int fields = 6000) {
    for (int i = 0; i < fields; ++i) {
      if (const int r = check()) return r;
      sceGsSyncV(0);
    }
    return 0;
  }

  // A POP session of alice's, signed in with the mode's log-in.
  static int popSignIn(int mode = 0) {
    kvMailSetAuthMode(mode);
    const int d = kvMailPOPConnect();
    if (d < 0) return d;
    if (const int r = wait([&] { return kvMailPOPConnectCheck(d); }); r != 1) return r;
    if (const int r = kvMailPOPAuth(d); r < 0) return r;
    if (const int r = wait([&] { return kvMailPOPAuthCheck(d); }); r != 1) return r;
    return d;
  }

  std::vector<std::string> transcript() const { return peerSet->host().transcript().lines(); }
  // Transcript lines that contain `part`.
  std::vector<std::string> lines(const std::string& part) const {
    std::vector<std::string> out;
    for (auto& l : transcript())
      if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
  }
};

}  // namespace mailsession

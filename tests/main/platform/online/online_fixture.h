// A stepped console with the IP stack, the peers of tzvm_peers started in-process on ephemeral
// ports, and two accounts: Sample01 (identifier "pple01") and Sample02 ("pple02").
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "console/ee/ee.h"
#include "console/iop/iop.h"
#include "console/iop/ipstack.h"
#include "console/launcher/launcher.h"
#include "console/sif/sif.h"
#include "main/platform/online/online.h"
#include "peers/tzvm_peers/peer_set.h"
#include "tests/console/ee/ee_fixture.h"
#include "tools/datapack/datapack.h"

namespace onlinetest {

inline datapack::AccountsFile sampleAccounts() {
  datapack::AccountsFile f;
  f.worlds = {{1, "Sample"}};
  datapack::AccountsFile::Account a;
  a.name = "Sample01";
  a.identifier = "pple01";
  a.salt[0] = 1;
  a.userId = 0x1001;
  a.userIndex = 1;
  a.activeHandle = 0;
  a.activeCharacter = 0;
  a.open = 1;
  a.handles = {{0, "Alto", 0x111, 3, 0, "Back soon"}, {2, "Tenor", 0x112, 0, 4, ""}};
  a.characters = {{0, "Rin", 1, 1, 7, 77, 0}, {1, "Kai", 1, 1, 8, 78, -1}, {3, "Mio", 1, 2, 9, 79, 2}};
  a.friends = {{0, 0x1002, 0, "Bass", 0x221, 1, false}};
  a.blacks = {{5, 0x1003, 0, "Pest", 0x331, 0, false}};
  a.messages = {{0x1002, 0, "Bass", 0, 1, "Hello", "First message"}};
  a.mails = 2;
  f.accounts.push_back(a);
  datapack::AccountsFile::Account b;
  b.name = "Sample02";
  b.identifier = "pple02";
  b.salt[0] = 2;
  b.userId = 0x1002;
  b.userIndex = 2;
  b.handles = {{0, "Bass", 0x221, 3, 0, ""}};
  b.characters = {{0, "Lou", 1, 1, 11, 81, 0}};
  f.accounts.push_back(b);
  datapack::AccountsFile::Account c;
  c.name = "Sample03";
  c.identifier = "pple03";
  c.salt[0] = 3;
  c.userId = 0x1003;
  c.handles = {{0, "Pest", 0x331, 0, 0, ""}};
  c.blacks = {{0, 0x1001, 0, "Alto", 0x111, 0, false}};  // takes nothing from Sample01
  f.accounts.push_back(c);
  return f;
}

inline void* hostAlloc(std::size_t n) { return std::malloc(n); }
inline void hostFree(void* p) { std::free(p); }
inline void* hostRealloc(void* p, std::size_t n) { return std::realloc(p, n); }

struct OnlineTest : ::testing::Test {
  std::unique_ptr<peers::PeerSet> peerSet;
  peers::PeersOptions peerOptions;
  console::iop::IpStackOptions stackOptions;
  datapack::AccountsFile accounts = sampleAccounts();

  // Starts the peers (faults as given) and tells the launcher where the platform is. The IP
  // stack runs in lockstep with them, so answers land at fixed fields.
  void startPeers(std::vector<std::string> faults = {}, bool lockstep = true) {
    std::string error;
    peerOptions = peers::PeersOptions{};
    peerOptions.servers["platform"] = 0;
    peerOptions.settleTimeoutMs = 2000;
    for (auto& f : faults) {
      auto parsed = peers::parseFault(f, &error);
      ASSERT_TRUE(parsed) << error;
      peerOptions.faults.push_back(*parsed);
    }
    auto parsed = peers::parseAccounts(datapack::accountsText(accounts), &error);
    ASSERT_TRUE(parsed) << error;
    peerSet = peers::PeerSet::start(peerOptions, *parsed, &error);
    ASSERT_TRUE(peerSet) << error;
    console::launcher::LaunchOptions lo;
    lo.servers = console::launcher::defaultServers();
    lo.servers["platform"].port = peerSet->ports().at("platform");
    lo.settings["platform-form-key"] = "0123456789abcdef";
    console::launcher::setOptions(lo);
    stackOptions.servers["platform"] = {"127.0.0.1", peerSet->ports().at("platform")};
    stackOptions.lockstepHost = lockstep ? "127.0.0.1" : "";
    stackOptions.lockstepPort = peerSet->lockstepPort();
    stackOptions.lockstepTimeoutMs = 3000;
  }

  void TearDown() override {
    kvOblOnlineReset();
    peerSet.reset();
    console::launcher::setOptions(console::launcher::LaunchOptions{});
  }

  // Runs `body` on a stepped console whose IOP has the IP stack loaded.
  void run(std::function<void()> body, ee::KernelConfig cfg = {}) {
    eetest::Scenario s(cfg);
    console::iop::Iop iop;
    stack = console::iop::registerIpStack(iop, stackOptions);
    s.run([&] {
      sceSifInitRpc(0);
      ASSERT_GT(sceSifLoadModule(console::iop::kIpSocketModulePath, 0, nullptr), 0);
      ASSERT_GT(sceSifLoadModule(console::iop::kIpInterfaceModulePath, 0, nullptr), 0);
      body();
      kvUnInitOblcon();
    });
    stack.reset();
  }
  std::shared_ptr<console::iop::IpStack> stack;

  // The debug sign-in's record and the steps to phase 28; the last result of the open check.
  static int bringOnLine(const char* account = "Sample01", const char* identifier = "pple01", int maxFields = 2000) {
    __kvOblconDebugInit(account, identifier, 1, hostAlloc, hostFree, hostRealloc, "platform.tzvm.test", "ON", "", 0,
                        0, 0, 0, 0);
    kvOblConData* data = kvOblconGetConnectionData();
    if (!data) return -1;
    int r = kvOblconOpen(2, data);
    for (int i = 0; r >= 0 && i < maxFields; ++i) {
      r = kvOblconOpenCheck();
      if (r < 0 || r == 28) break;
      sceGsSyncV(0);
    }
    kvOblconReleaseConnectionData();
    return r;
  }

  // Polls a Check call once a field until it ends; its result.
  static int wait(const std::function<int()>& check, int maxFields = 4000) {
    for (int i = 0; i < maxFields; ++i) {
      int r = check();
      if (r != 0) return r;
      sceGsSyncV(0);
    }
    return 0;
  }
};

// The interface up by hand, as the network's start-up does without the platform.
inline void interfaceUp() {
  ASSERT_EQ(kvInitSocketAPI(1), 0);
  kvInternetAddress a{1, 0, {}}, m{1, 0, {}}, b{1, 0, {}};
  const u32 ip = 0x0A000005u;
  std::memcpy(a.Addr, &ip, 4);
  ASSERT_EQ(kvEthernetIfConfig(&a, &m, &b), 0);
}

}  // namespace onlinetest

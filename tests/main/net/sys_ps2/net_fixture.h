// A stepped console with the heaps, the IP stack modules loaded and, when asked, a file
// manager over a number-mode data set in host0:/data holding the network's files. The log
// lines (the network's errors and warnings) are kept for the test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "console/ee/ee.h"
#include "console/iop/iop.h"
#include "console/iop/ipstack.h"
#include "console/sif/sif.h"
#include "main/core/core.h"
#include "main/core/diag.h"
#include "main/files/files.h"
#include "main/net/sys_ps2/nt_ip.h"
#include "main/platform/online/online.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/main/files/file_manager_fixture.h"
#include "tools/datapack/datapack.h"
#include "tools/datapack/file_tables.h"

namespace nettest {

class NetFixture : public fmtest::Fixture {
 protected:
  void SetUp() override {
    fmtest::Fixture::SetUp();
    ntIPReset();
    log_.clear();
    ee::setLogSink([this](ee::LogEntry kind, const char* text) {
      if (kind == ee::LogEntry::line) log_.push_back(text);
    });
  }
  void TearDown() override {
    ee::setLogSink({});
    ntIPReset();
    kvOblOnlineReset();
    is_playing = 0;
    is_netconnected = 0;
    fmtest::Fixture::TearDown();
  }

  // The network's files by number ("netconfig" 5814, the hosts files 5812 and 5815); a file
  // left out is missing from the data set.
  void putNetFiles(const std::map<int, std::string>& files) {
    const std::string dir = root_ + "/host0/data";
    std::vector<std::uint16_t> entries;
    for (int i = 0; i <= kNtIPFileHostsLocal; ++i) entries.push_back(datapack::numberTableEntry(i / 128, i % 128));
    putBytes(dir + "/FTABLE.DAT", datapack::fileTable(entries));
    for (const auto& [number, text] : files) put(dir + datapack::numberPath(entries[number], 1), text);
  }

  // Runs body on a stepped console with the heaps and the IP stack; with files, a file
  // manager reads host0:/data by number while it runs.
  void runNet(const std::function<void()>& body, bool files = true) {
    ee::KernelConfig cfg;
    cfg.mainPriority = 2;
    cfg.fieldLimit = 60 * 60 * 10;
    eetest::Scenario s(cfg);
    console::iop::Iop iop;
    stack_ = console::iop::registerIpStack(iop, stackOptions_);
    s.run([&] {
      QeInitHeaps();
      sceSifInitRpc(0);
      ASSERT_GT(sceSifLoadModule(console::iop::kIpSocketModulePath, 0, nullptr), 0);
      ASSERT_GT(sceSifLoadModule(console::iop::kIpInterfaceModulePath, 0, nullptr), 0);
      if (files) {
        if (!std::filesystem::exists(root_ + "/host0/data/FTABLE.DAT")) putNetFiles({});
        g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
        ASSERT_NE(g_vmFileManager, nullptr);
      }
      body();
      if (g_vmFileManager) {
        delete g_vmFileManager;
        g_vmFileManager = nullptr;
      }
    });
    stack_.reset();
  }

  // The interface up by hand at 10.0.0.5/255.0.0.0, as the platform's connection leaves it.
  static void interfaceUp() {
    ASSERT_EQ(kvInitSocketAPI(1), 0);
    kvInternetAddress a{1, 0, {}}, m{1, 0, {}}, b{1, 0, {}};
    const u32 ip = 0x0A000005u, mask = 0xFF000000u, bcast = 0x0AFFFFFFu;
    std::memcpy(a.Addr, &ip, 4);
    std::memcpy(m.Addr, &mask, 4);
    std::memcpy(b.Addr, &bcast, 4);
    ASSERT_EQ(kvEthernetIfConfig(&a, &m, &b), 0);
  }

  // The interface's address, netmask and broadcast as dotted texts.
  static std::vector<std::string> ifConfig() {
    kvInternetAddress a{}, m{}, b{};
    EXPECT_EQ(kvGetIfConfig(&a, &m, &b), 0);
    std::vector<std::string> out;
    for (const kvInternetAddress* x : {&a, &m, &b}) {
      u32 host;
      std::memcpy(&host, x->Addr, 4);
      out.push_back(IPToStr(htonl(host)));
    }
    return out;
  }

  // Log lines that contain the text.
  int logged(const std::string& text) const {
    int n = 0;
    for (const std::string& l : log_)
      if (l.find(text) != std::string::npos) ++n;
    return n;
  }
  std::string logText() const {
    std::string all;
    for (const std::string& l : log_) all += l;
    return all;
  }

  console::iop::IpStackOptions stackOptions_;
  std::shared_ptr<console::iop::IpStack> stack_;
  std::vector<std::string> log_;
};

}  // namespace nettest

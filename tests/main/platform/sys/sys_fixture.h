// A console root in a fresh temporary directory with partition GAME mounted on "pfs1:",
// and a stepped kernel to run the platform library's calls on.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "console/io/io.h"
#include "main/platform/sys/sys.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/console/io/io_fixture.h"

namespace systest {

class SysFixture : public iotest::RootFixture {
 protected:
  void SetUp() override {
    RootFixture::SetUp();
    kvFileResetAll();
    mountPartition("GAME", "pw123456");
  }
  void TearDown() override {
    kvFileResetAll();
    RootFixture::TearDown();
  }

  // Runs body as the main EE thread (priority 2, as the game's) on a stepped kernel with
  // the file server started. The run ends when body returns or after `fields` fields
  // (so a fatal screen, which never returns, ends it too).
  ee::RunResult run(const std::function<void()>& body, u64 fields = 2000) {
    ee::KernelConfig cfg;
    cfg.mainPriority = 2;
    cfg.fieldLimit = fields;
    eetest::Scenario s(cfg);
    scenario_ = &s;
    auto r = s.run([&] {
      kvFileInit2(0);
      body();
    });
    scenario_ = nullptr;
    return r;
  }
  eetest::Scenario& scenario() { return *scenario_; }

  // Writes a host file below the partition's root (making its directories).
  void put(const std::string& rel, const std::string& data) {
    std::filesystem::path p = pfs() + "/" + rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << data;
  }
  std::string get(const std::string& rel) {
    std::ifstream in(pfs() + "/" + rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const std::string& rel) { return std::filesystem::exists(pfs() + "/" + rel); }
  std::string pfs() { return console::io::deviceDirectory("pfs1"); }
  void putHost(const std::string& rel, const std::string& data) { RootFixture::put(rel, data); }

  eetest::Scenario* scenario_ = nullptr;
};

// Polls a Check companion once a field until it reports something other than 0.
template <class F>
int waitFor(F check, int fields = 600) {
  for (int i = 0; i < fields; ++i) {
    int r = check();
    if (r != 0) return r;
    sceGsSyncV(0);
  }
  return 0;
}

}  // namespace systest

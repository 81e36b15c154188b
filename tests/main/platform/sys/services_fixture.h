// A stepped console with the standard I/O processor modules, for the platform services.
#pragma once

#include <gtest/gtest.h>

#include "console/ee/ee.h"
#include "console/iop/iop.h"
#include "console/iop/modules.h"
#include "console/sif/sif.h"
#include "main/platform/sys/kv_services.h"
#include "tests/console/ee/ee_fixture.h"

namespace kvtest {

// 2003-12-01 00:00:00 universal time.
constexpr s64 kClockBase = 1070236800;

struct ServicesTest : ::testing::Test {
  console::iop::UsbDevices devices;  // outlives the IOP that serves it
  eetest::Scenario s;
  console::iop::Iop iop;  // goes before the kernel: its servers may still be answering
  s64 clockBase = kClockBase;

  void SetUp() override {
    console::iop::StandardModuleOptions o;
    // The battery clock runs with the virtual clock from a fixed moment.
    o.clock = [this] { return clockBase + static_cast<s64>(ee::hsyncNow() / ee::kHsyncPerSecond); };
    console::iop::registerStandardModules(iop, devices, o);
  }

  // On the EE thread: the memory server loaded and its client bound.
  void boot() {
    sceSifInitRpc(0);
    ASSERT_GT(sceSifLoadModule(console::iop::kMemoryServerPath, 0, nullptr), 0);
    ASSERT_EQ(kvSysMemInit(), 0);
  }
  // Loads the HID module through the memory server.
  void loadHid() { ASSERT_EQ(kvSysMemLoadModuleErx(console::iop::kHidPath, nullptr), 0); }

  // On the EE thread at the end of a run: leaves the library as a new test expects it.
  void shutdown() {
    kvMouseUninitAPI();
    kvKbdUninitAPI();
    kvUninitTimer();
    kvSysMemUnInit();
  }

  void run(std::function<void()> body) {
    s.run([&] {
      body();
      shutdown();
    });
  }
};

// Sleeps whole video fields.
inline void fields(int n) {
  for (int i = 0; i < n; ++i) sceGsSyncV(0);
}

}  // namespace kvtest

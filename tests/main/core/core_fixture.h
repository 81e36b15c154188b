// Runs core tests on a stepped kernel with small heaps at known places, and captures what
// the core prints.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "main/core/core.h"
#include "tests/console/ee/ee_fixture.h"

namespace coretest {

inline std::string& printed() {
  static std::string s;
  return s;
}
inline std::string& alerted() {
  static std::string s;
  return s;
}
inline void capturePrint(const char* t) { printed() += t; }
inline void captureAlert(const char* t) { alerted() += t; }

// Small heaps for placement tests: data heap at 0x100000 (4 KiB), element heap at
// 0x200000 (8 KiB).
constexpr u32 kDataBase = 0x100000;
constexpr u32 kDataSize = 0x1000;
constexpr u32 kElemBase = 0x200000;
constexpr u32 kElemSize = 0x2000;

inline QeMcbHeader* hdr(u32 a) { return ee::ptr<QeMcbHeader>(a); }

// Runs body as the main EE thread after the heap semaphore and the small heaps are set
// up (pass small = false for the console's full layout).
inline void runCore(const std::function<void()>& body, bool small = true) {
  printed().clear();
  alerted().clear();
  QeSetMessageHook(capturePrint);
  QeSetAlertHook(captureAlert);
  eetest::Scenario s;
  s.run([&] {
    if (small) {
      QeMcb::SysInit();
      QeDataMcb::SysInit(ee::ptr<u8>(kDataBase, kDataSize + 16), kDataSize);
      QeElemMcb::SysInit(ee::ptr<u8>(kElemBase, kElemSize + 16), kElemSize);
      QeElemMcb::BookMarkLastFreeArea();
    } else {
      QeInitHeaps();
    }
    QeTask::SysInit();
    body();
  });
  QeSetMessageHook(nullptr);
  QeSetAlertHook(nullptr);
}

// Offsets of a block from its heap's base, for readable expectations.
inline u32 dataOff(const void* h) { return ee::addr(h) - kDataBase; }
inline u32 elemOff(const void* h) { return ee::addr(h) - kElemBase; }

// Both heaps are consistent and the element heap's hints name live headers.
inline void expectHeapsSound() {
  EXPECT_GT(QeCheckHeap(QeDataMcb::head), 0);
  EXPECT_GT(QeCheckHeap(QeElemMcb::head), 0);
  if (QeElemMcb::LastFree()) {
    EXPECT_TRUE(QeIsBlockOf(QeElemMcb::head, QeElemMcb::LastFree()));
  }
  if (QeElemMcb::BookMark()) {
    EXPECT_TRUE(QeIsBlockOf(QeElemMcb::head, QeElemMcb::BookMark()));
  }
}

}  // namespace coretest

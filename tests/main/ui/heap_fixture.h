// Window-framework tests that allocate from the console's heaps: the body runs as the EE main
// thread of a stepped kernel with fresh heaps, and afterwards the element heap must hold exactly
// the blocks it held before (nothing leaked, nothing freed twice).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/ee/ee.h"
#include "main/core/core.h"
#include "tests/console/ee/ee_fixture.h"

namespace uitest {

inline void onElementHeap(const std::function<void()>& body) {
  eetest::Scenario s;
  s.run([&] {
    QeInitHeaps();
    const int blocks = QeCheckHeap(QeElemMcb::head);
    body();
    EXPECT_EQ(QeCheckHeap(QeElemMcb::head), blocks) << "element heap blocks leaked";
  });
}

// The developer log lines written while onElementHeapLogged's body ran.
inline std::string& logged() {
  static std::string s;
  return s;
}

// onElementHeap with the developer log captured into logged() (cleared first).
inline void onElementHeapLogged(const std::function<void()>& body) {
  logged().clear();
  ee::setLogSink([](ee::LogEntry kind, const char* t) {
    if (kind == ee::LogEntry::line) logged() += t;
  });
  onElementHeap(body);
  ee::setLogSink({});
}

}  // namespace uitest

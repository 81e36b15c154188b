// Window-framework tests that allocate from the console's heaps: the body runs as the EE main
// thread of a stepped kernel with fresh heaps, and afterwards the element heap must hold exactly
// the blocks it held before (nothing leaked, nothing freed twice).
#pragma once

#include <gtest/gtest.h>

#include <functional>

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

}  // namespace uitest

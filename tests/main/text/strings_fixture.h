// String-page tests run on a stepped kernel with the console's heaps (page images live in
// the work heap); pages are built with the datapack compiler.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "main/core/core.h"
#include "main/text/strings.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/main/ui/heap_fixture.h"
#include "tools/datapack/string_page.h"

namespace uitest {

inline std::string& printed() {
  static std::string s;
  return s;
}
inline void capturePrint(const char* t) { printed() += t; }

// Runs body as the EE main thread with fresh heaps and empty page slots. Afterwards every
// page is destroyed and the work heap must hold exactly the blocks it held before (no
// image leaked, none freed twice).
inline void runStrings(const std::function<void()>& body) {
  printed().clear();
  QeSetMessageHook(capturePrint);
  onElementHeap([&] {
    StringPageInit();
    body();
    EXPECT_EQ(StringPageDestroyAll(), 1);
  });
  QeSetMessageHook(nullptr);
}

inline std::vector<u8> build(std::string_view source) {
  std::vector<u8> file;
  std::string error;
  EXPECT_TRUE(datapack::buildStringPage(source, &file, &error)) << error;
  return file;
}

// Compiles source and puts it in the slot.
inline bool loadSource(int page, std::string_view source) {
  std::vector<u8> file = build(source);
  return !file.empty() &&
         StringPageLoadImage(page, file.data(), static_cast<u32>(file.size())) == 1;
}

inline std::string format(int page, int index, std::vector<const char*> strs = {},
                          std::vector<int> ints = {}, int size = 256, int* ret = nullptr) {
  std::vector<char> out(static_cast<std::size_t>(size > 0 ? size : 1) + 8, '#');
  int n = VmStrArgSnprintf(out.data(), size, page, index, strs, ints);
  if (ret) *ret = n;
  if (n == 0 && out[0] == '#') return "<untouched>";
  EXPECT_EQ(out[static_cast<std::size_t>(n)], '\0');
  EXPECT_EQ(out[static_cast<std::size_t>(size)], '#') << "wrote past size";
  return std::string(out.data(), static_cast<std::size_t>(n));
}

}  // namespace uitest

// String pages: the header and index check of a page image, then every text looked up and
// expanded (escapes, sub-texts from page 0, choices and skips) into outputs of several sizes.
#include <cstring>
#include <vector>

#include "main/core/core.h"
#include "main/text/strings.h"
#include "tests/fuzz/fuzz.h"

namespace {

constexpr int kMaxTexts = 512;

void expandAll(int page) {
  static const char* const kStrs[] = {"alpha", "", nullptr, "\x82\xa0\x82\xa2"};
  static const int kInts[] = {0, 1, -1, 1234567, 2, 99};
  for (int i = -1; i < kMaxTexts; ++i) {
    const char* t = VmStrGet(page, i);
    const int argc = VmStrArgCount(page, i);
    if (!t) {
      if (argc != -1) fuzz::fail("text %d/%d is missing but has %d arguments", page, i, argc);
      continue;
    }
    // The text ends inside the page's own block.
    if (!fuzz::insideBlock(t, 1) || !fuzz::insideBlock(t, std::strlen(t) + 1))
      fuzz::fail("text %d/%d lies outside its page", page, i);
    for (int size : {1, 2, 7, 64, 4096}) {
      std::vector<char> out(static_cast<std::size_t>(size), 'x');
      const int n = VmStrArgSnprintf(out.data(), size, page, i, kStrs, kInts);
      if (n < 0 || n >= size || out[static_cast<std::size_t>(n)] != '\0' || std::strlen(out.data()) != static_cast<std::size_t>(n))
        fuzz::fail("text %d/%d expanded to %d bytes in a buffer of %d", page, i, n, size);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::runOnEe([&] {
    StringPageInit();
    const int blocks = fuzz::usedBlocks();
    // The same image as page 0 (whose texts others use as sub-texts) and as page 7.
    const bool ok0 = StringPageLoadImage(0, data, static_cast<u32>(size));
    const bool ok7 = StringPageLoadImage(7, data, static_cast<u32>(size));
    if (ok0 != ok7) fuzz::fail("one image loaded as one page but not as another");
    expandAll(7);
    expandAll(0);
    (void)StringDateCheck(7, 0);
    if (!StringPageDestroyAll()) fuzz::fail("pages could not be destroyed");
    if (fuzz::usedBlocks() != blocks) fuzz::fail("page images stayed in the heap");
  });
  return 0;
}

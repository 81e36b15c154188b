// Character-code conversion: a flags byte (bit 0: the standard CP932 tables instead of the
// input's), then, without bit 0, the two table blocks as {u16 size, bytes} (UTF-8 to Shift-JIS,
// then Shift-JIS to UTF-8), then the text. The text goes through all four conversions, each
// into a heap buffer of exactly the size its caller reserves, so a write past one shows; the
// counts returned stay within the text and the output.
#include <cstring>
#include <vector>

#include "main/platform/sys/kv_charcode.h"
#include "tests/fuzz/fuzz.h"
#include "tools/datapack/platform_data.h"

namespace {

const std::vector<u8>& standard(int direction) {
  static const std::vector<u8> blocks[2] = {datapack::utf8ToSjisTables(), datapack::sjisToUtf8Tables()};
  return blocks[direction];
}

// Runs one conversion into exactly `room` bytes; the output's length.
template <class F>
std::size_t convert(F f, const std::vector<char>& text, std::size_t room, int* result) {
  std::vector<char> out(room);
  *result = f(text.data(), out.data());
  const void* end = std::memchr(out.data(), 0, room);
  if (!end) fuzz::fail("an output of %zu bytes is not terminated", room);
  return static_cast<std::size_t>(static_cast<const char*>(end) - out.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u8 flags = in.byte();
  std::vector<u8> blocks[2];
  for (int d = 0; d < 2; ++d) {
    if (flags & 1) {
      blocks[d] = standard(d);
    } else {
      const auto b = in.bytes(in.u16le());
      blocks[d].assign(b.begin(), b.end());
    }
  }
  kvCharCodeUTF8toSJIStoSetData(blocks[0].data(), static_cast<int>(blocks[0].size()));
  kvCharCodeSJIStoUTF8SetData(blocks[1].data(), static_cast<int>(blocks[1].size()));
  const std::vector<char> text = in.restText();
  const std::size_t length = std::strlen(text.data());
  int r = 0;
  convert(kvCharCodeGetSJISFromUTF8, text, 2 * length + 1, &r);
  if (r < 0 || static_cast<std::size_t>(r) > length) fuzz::fail("UTF-8: %d source bytes of %zu", r, length);
  convert(kvCharCodeGetUTF8FromSJIS, text, 2 * length + 1, &r);
  convert(kvCharCodeGetSJISFromUTF7, text, length + 1, &r);
  if (r < 0 || static_cast<std::size_t>(r) > length) fuzz::fail("UTF-7: %d source bytes of %zu", r, length);
  const std::size_t n = convert(kvCharCodeGetUTF7FromSJIS, text, 6 * length + 1, &r);
  if (static_cast<std::size_t>(r) != n) fuzz::fail("UTF-7: a length of %d for %zu bytes", r, n);
  // The font test and replacement stay inside the text.
  std::vector<char> copy(text);
  if (kvOrbilaneReplaceStringByDummyCharacter(flags >> 1 & 1, copy.data()) != copy.data() + length)
    fuzz::fail("the replacement did not end at the text's end");
  kvCharCodeReset();
  return 0;
}

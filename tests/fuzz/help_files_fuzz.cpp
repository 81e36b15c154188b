// The text commands' help files: the index's records as the look-up walks them and the text
// they point at. Input: the command asked for (2 bytes), the index's length (2 bytes, at most
// what follows), the index, then the text file. A text found lies inside the text file, is 1
// to 512 bytes long and is the first record of the command before any command 0; the look-up
// reads no byte past the index it is given.
#include <cstring>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/commandcalc/command_help.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int cmd = static_cast<s16>(le::load16(data));
  std::size_t indexBytes = le::load16(data + 2);
  if (indexBytes > size - 4) indexBytes = size - 4;
  // Copies of their own size, so that a read past either is seen.
  const std::vector<u8> index(data + 4, data + 4 + indexBytes);
  const std::vector<u8> text(data + 4 + indexBytes, data + size);
  const int textBytes = static_cast<int>(text.size());
  const HelpTextPlace p = HelpTextLookup(index.empty() ? nullptr : index.data(), static_cast<int>(index.size()), cmd, textBytes);

  // The record the look-up should have taken, walked independently.
  int want = -1;
  for (std::size_t at = 0; at + 6 <= index.size() && at < static_cast<std::size_t>(kHelpIndexBytes); at += 6) {
    const int number = static_cast<s16>(le::load16(&index[at]));
    if (number == 0) break;
    if (number == cmd) {
      want = static_cast<int>(at);
      break;
    }
  }
  if (want < 0) {
    if (p.found != HelpTextFound::none) fuzz::fail("a text without a record of command %d", cmd);
    return 0;
  }
  const unsigned offset = le::load16(&index[want + 2]), length = le::load16(&index[want + 4]);
  switch (p.found) {
    case HelpTextFound::none:
      if (length != 0) fuzz::fail("record at %d (length %u) not taken", want, length);
      break;
    case HelpTextFound::tooLong:
      if (length <= static_cast<unsigned>(kHelpTextMax)) fuzz::fail("a length of %u called too long", length);
      break;
    case HelpTextFound::outside:
      if (offset + length <= text.size()) fuzz::fail("a text inside the file refused");
      break;
    case HelpTextFound::text: {
      if (p.offset != offset || p.length != length) fuzz::fail("record at %d read as %u/%u", want, p.offset, p.length);
      if (length == 0 || length > static_cast<unsigned>(kHelpTextMax) || offset + length > text.size())
        fuzz::fail("text %u+%u of a %zu-byte file taken", offset, length, text.size());
      char shown[kHelpTextMax + 1];
      std::memcpy(shown, text.data() + offset, length);
      shown[length] = '\0';
      break;
    }
  }
  return 0;
}

// The mail address check (main/platform/mail/address.cpp) on arbitrary text: read within its
// length, the same answer for the text by its length and up to its NUL, and no valid address
// without an at sign or with a byte of the top bit set.
#include <cstring>
#include <vector>

#include "main/platform/mail/mail.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Exactly the text: the sanitizer sees a read past it.
  std::vector<char> exact(data, data + size);
  const int n = static_cast<int>(size);
  const int byLength = n ? __kvOrbilaneIsValidMailAddress(exact.data(), n) : 0;
  std::vector<char> terminated(data, data + size);
  terminated.push_back(0);
  const int byNul = __kvOrbilaneIsValidMailAddress(terminated.data(), 0);
  if (std::memchr(data, 0, size) == nullptr && n && byLength != byNul)
    fuzz::fail("by its length %d, up to its NUL %d", byLength, byNul);
  if (byLength) {
    if (!std::memchr(data, '@', size)) fuzz::fail("a valid address without an at sign");
    for (std::size_t i = 0; i < size; ++i)
      if (data[i] & 0x80) fuzz::fail("a valid address with a top-bit byte");
  }
  if (kvOrbilaneValidateMailAddress(terminated.data(), 0) != (byNul ? 0 : -1)) fuzz::fail("the wrapper disagrees");
  return 0;
}

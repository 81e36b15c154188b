// Backup slot comments of any bytes through the slot chooser's parse (EfParseSaveComment), in a
// host buffer of the exact size with no terminator of its own beyond 255 bytes, where the
// sanitizer sees every read past it. The name is terminated within its 16 bytes and is the
// comment's start up to the first "-" (at most 15 characters); the seconds are 0 unless the
// rest is a decimal number within an int (main/windows/lobby/dialogs.cpp).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "main/windows/lobby/dialogs.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // At most 255 bytes are a comment; a longer input is cut there and left unterminated.
  const std::size_t n = size < 255 ? size : 255;
  std::vector<char> comment(data, data + n);
  if (n < 255) comment.push_back('\0');
  char name[16];
  std::memset(name, 0x5A, sizeof name);
  int seconds = 0x5A5A5A5A;
  const bool dash = EfParseSaveComment(comment.data(), name, &seconds);
  const std::size_t len = strnlen(comment.data(), 255);
  const std::size_t nameLen = strnlen(name, sizeof name);
  if (nameLen >= sizeof name) fuzz::fail("name not terminated");
  const char* firstDash = static_cast<const char*>(std::memchr(comment.data(), '-', len));
  if (dash != (firstDash != nullptr)) fuzz::fail("dash answered %d", dash);
  const std::size_t upTo = firstDash ? static_cast<std::size_t>(firstDash - comment.data()) : len;
  if (nameLen != (upTo < 15 ? upTo : 15) || std::memcmp(name, comment.data(), nameLen) != 0)
    fuzz::fail("name is not the comment's start");
  if (!dash && seconds != 0) fuzz::fail("seconds without a dash");
  if (seconds != 0) {
    // A value other than 0 is the rest read back as a decimal number.
    const std::string rest(firstDash + 1, static_cast<const char*>(comment.data() + len));
    const std::size_t digits = rest[0] == '-' ? 1 : 0;
    if (rest.size() <= digits || rest.find_first_not_of("0123456789", digits) != std::string::npos)
      fuzz::fail("seconds %d from \"%s\"", seconds, rest.c_str());
    long long v = 0;  // the digits read back, leading zeros and all
    for (std::size_t i = digits; i < rest.size() && v <= 1LL << 40; ++i) v = v * 10 + (rest[i] - '0');
    if ((digits ? -v : v) != seconds) fuzz::fail("seconds %d from \"%s\"", seconds, rest.c_str());
  }
  return 0;
}

// The search client's two user files as read: a selector byte (bit 0: "tzvmusr.msg", else
// "tzvmusr.sys"), for the comment file a byte giving the caller's buffer size (1-160), then the
// file's bytes (the read's result is their count). An install record counts only when it is
// at least 8 bytes with a mark other than 0, and then gives its first word. A comment record
// counts only at exactly 144 bytes: its type is the word at 140, the buffer gets the text's
// first min(size, 128) bytes and zeros to its size, and nothing is written past it; any other
// size leaves type and buffer untouched.
#include <cstdint>
#include <cstring>
#include <vector>

#include "main/net/game_cli/gc_equip.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const bool comment = in.byte() & 1;
  const int bufsiz = comment ? 1 + in.byte() % 160 : 0;
  const auto rest = in.rest();
  const std::vector<u8> file(rest.begin(), rest.end());  // exactly the bytes read
  const int got = static_cast<int>(file.size());
  auto word = [&](std::size_t at) {
    return static_cast<u32>(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | static_cast<u32>(file[at + 3]) << 24);
  };
  if (!comment) {
    u32 time = 7;
    const bool valid = gcCacheInstallRecordTime(file.data(), got, &time);
    const bool want = got >= 8 && word(4) != 0;
    if (valid != want) fuzz::fail("a record of %d bytes taken as %d", got, valid);
    if (valid ? time != word(0) : time != 0) fuzz::fail("install time %u", time);
    return 0;
  }
  std::vector<char> buffer(static_cast<std::size_t>(bufsiz) + 16, 'Z');
  u32 type = 0xABCD;
  gcCacheUserMessageFromRecord(file.data(), got, &type, buffer.data(), bufsiz);
  for (std::size_t i = static_cast<std::size_t>(bufsiz); i < buffer.size(); ++i)
    if (buffer[i] != 'Z') fuzz::fail("byte %zu past a buffer of %d written", i, bufsiz);
  if (got != 144) {
    if (type != 0xABCD || buffer[0] != 'Z') fuzz::fail("a record of %d bytes loaded", got);
    return 0;
  }
  if (type != word(140)) fuzz::fail("type %u", type);
  const int n = bufsiz < 128 ? bufsiz : 128;
  if (std::memcmp(buffer.data(), file.data() + 12, static_cast<std::size_t>(n)) != 0) fuzz::fail("text not the record's");
  for (int i = n; i < bufsiz; ++i)
    if (buffer[static_cast<std::size_t>(i)] != 0) fuzz::fail("byte %d not zero-padded", i);
  return 0;
}

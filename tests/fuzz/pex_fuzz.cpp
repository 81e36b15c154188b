// PEX pictures (the fatal error screen's compressed pictures, which a caller may replace):
// the header check and the streaming decoder, read row by row as the screen does and in odd
// pieces, never handing out more than the header's length.
#include <vector>

#include "main/platform/sys/sys.h"
#include "tests/fuzz/fuzz.h"

namespace {

std::vector<u8> decode(const u8* data, std::size_t size, std::size_t piece) {
  KvPexDecoder d;
  std::vector<u8> out;
  if (!d.begin(data, size)) return out;
  std::vector<u8> buf(piece);
  for (int row = 0; row < 1 << 16; ++row) {
    const std::size_t n = d.read(buf.data(), piece);
    if (n > piece) fuzz::fail("a read of %zu bytes handed out %zu", piece, n);
    out.insert(out.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(n));
    if (out.size() > d.length()) fuzz::fail("decoded %zu bytes of a %u-byte picture", out.size(), d.length());
    if (n == 0) break;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<u8> rows = decode(data, size, kvFileIOErrorRowBytes);
  // The same bytes come out however the reads are cut.
  if (decode(data, size, 7) != rows) fuzz::fail("the decoded bytes depend on the read size");
  return 0;
}

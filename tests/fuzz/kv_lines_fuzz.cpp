// Texts of any bytes through the line breaker and the wrapping measures and drawers. Byte 0:
// the language (low 2 bits) and the indent (bit 2); byte 1: the wrapping width; the rest is the
// text, in a host buffer of its exact size (a terminator added) where the sanitizer sees every
// read past it. Cutting the whole text into display lines must end, every line moves the text
// on, stays within its entries and ends with its terminator; the wrapped height and drawing
// must end with every drawn piece a part of the text without bytes that have no glyph.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "main/text/kvcode.h"
#include "main/ui/du_menu_data.h"
#include "tests/fuzz/fuzz.h"

namespace {

int g_lang = 1;
std::size_t g_drawnBytes = 0;

void checkDrawn(int, int, const char* s, int, int) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p;) {
    unsigned char* q = const_cast<unsigned char*>(p);
    if (GetKvcode(&q) < 0) fuzz::fail("a byte without a glyph reached the drawer");
    p = q;
  }
  g_drawnBytes += std::strlen(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u8 mode = in.byte();
  const short width = in.byte();
  std::vector<char> text = in.restText();
  const std::size_t len = std::strlen(text.data());

  g_lang = mode & 3;
  KvTextHooks h;
  h.language = [] { return g_lang; };
  h.draw_string = checkDrawn;
  h.icon_width = [](int i) { return i * 40; };  // icons up to wider than a line
  KvSetTextHooks(h);

  lg_currentcolor = 0;
  const char* p = text.data();
  std::vector<short> out(kKvLineEntries + 1, 0x5A5A);
  for (std::size_t lines = 0; *p; ++lines) {
    if (lines > len) fuzz::fail("more lines than bytes");
    const char* before = p;
    const short n = SetOneLineKvdata(out.data(), &p, (mode & 4) ? 1 : 0, nullptr);
    if (n < 1 || n > kKvLineEntries) fuzz::fail("line of %d entries", n);
    if (out[n - 1] != 0) fuzz::fail("line without its terminator");
    if (out[kKvLineEntries] != 0x5A5A) fuzz::fail("line written past its entries");
    if (p <= before || p > text.data() + len) fuzz::fail("text position moved to %td", p - text.data());
  }
  lg_currentcolor = 0;

  const int h1 = SjisFontTextHeightGetStrWidthHSpace(text.data(), width, 2);
  if (h1 < 0) fuzz::fail("negative height");
  g_drawnBytes = 0;
  SjisFontDrawWidthHSpace(0, 0, text.data(), width, 2);
  if (g_drawnBytes > len) fuzz::fail("drew more bytes than the text holds");
  DURECT rc{0, 0, width, 64};
  SjisFontDrawInRectHSpace(text.data(), rc, 0);
  tagSize s;
  SjisFontTextSizeGetStrHSpace(text.data(), &s, 0);
  const int n = SjisFontCharNumGetStrWidth(text.data(), width);
  if (n < 0 || static_cast<std::size_t>(n) > len) fuzz::fail("prefix of %d bytes", n);
  KvSetTextHooks({});
  return 0;
}

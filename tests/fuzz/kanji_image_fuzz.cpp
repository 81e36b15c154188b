// The software keyboard's kanji and symbol dictionary as kvFepSetKanjiDic takes it: the image
// lies in a host buffer of its exact size (the sanitizer sees any read past it); once taken,
// every query over every radical, stroke count and symbol stays inside it and its strings fit
// the buffers given.
#include <cstring>
#include <vector>

#include "main/platform/sys/kv_fep.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<u8> image(data, data + size);
  if (kvFepSetKanjiDic(image.data(), static_cast<int>(image.size())) == 1) {
    char b[64];
    for (int r = -1; r <= kvFepGetRadicalCount() && r < 300; ++r) {
      kvFepGetRadicalStrokes(r);
      const int n = kvFepGetRadicalName(r, b, sizeof b);
      if (n >= 0 && std::strlen(b) != static_cast<std::size_t>(n)) fuzz::fail("radical %d: length %d", r, n);
      kvFepGetKanjiOfRadical(r, 0);
      kvFepGetKanjiOfStrokes(r, 1);
    }
    for (int s = -1; s <= kvFepGetSymbolCount() && s < 600; ++s) {
      kvFepGetSymbol(s);
      const int n = kvFepGetSymbolName(s, b, sizeof b);
      if (n >= static_cast<int>(sizeof b)) fuzz::fail("symbol %d: %d bytes in a %zu-byte buffer", s, n, sizeof b);
    }
    kvFepGetKanjiStrokes(0x889F);
  }
  kvFepResetForTest();
  return 0;
}

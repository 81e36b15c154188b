#include "main/platform/sys/kv_fep.h"

int kvFepKatakanaToFullshape(const char* source, char* destination, int size) {
  if (!destination || size <= 0) return 0;
  int o = 0, converted = 0;
  for (const char* p = source; p && *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x80) {
      if (o + 1 > size - 1) break;
      destination[o++] = static_cast<char>(c);
      continue;
    }
    if (o + 2 > size - 1) break;
    destination[o++] = static_cast<char>(0x85);
    destination[o++] = static_cast<char>(c < 0xC0 ? (c == 0xBF ? 0x80 : c - 0x40) : c - 0x21);
    ++converted;
  }
  destination[o] = '\0';
  return converted;
}

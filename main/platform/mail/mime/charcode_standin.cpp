// The platform's character-code conversions as the MIME library reaches them. Minimal until
// the platform's character-code converters are built: US-ASCII passes both ways, every other
// character becomes the byte 5 (the converters' mark for a character they do not know), no
// word is split and no character is replaced.
#include <cctype>

#include "main/platform/mail/mime/mime_unicode.h"

namespace {

// Copies the 7-bit bytes; each multibyte character (its lead byte and its continuation bytes,
// 0x80-0xBF) becomes one byte 5. The source bytes used: all but a sequence cut short.
int asciiOnly(const char* source, char* destination) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(source);
  int i = 0, o = 0;
  while (s[i]) {
    if (s[i] < 0x80) {
      destination[o++] = static_cast<char>(s[i++]);
      continue;
    }
    const int need = s[i] >= 0xF0 ? 4 : s[i] >= 0xE0 ? 3 : s[i] >= 0xC0 ? 2 : 1;
    int k = 1;
    while (k < need && s[i + k] >= 0x80 && s[i + k] < 0xC0) ++k;
    if (k < need && !s[i + k]) break;  // cut short: waits for more
    destination[o++] = 5;
    i += k;
  }
  destination[o] = 0;
  return i;
}

}  // namespace

int r3ma::sjisFromUtf8(const char* source, char* destination) { return asciiOnly(source, destination); }

int r3ma::sjisFromUtf7(const char* source, char* destination) {
  // Base64 runs ("+...-") become one byte 5; "+-" is a plus sign.
  const char* s = source;
  int i = 0, o = 0;
  while (s[i]) {
    if (s[i] != '+') {
      destination[o++] = s[i++];
      continue;
    }
    if (s[i + 1] == '-') {
      destination[o++] = '+';
      i += 2;
      continue;
    }
    ++i;
    while (s[i] && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '+' || s[i] == '/')) ++i;
    if (s[i] == '-') ++i;
    destination[o++] = 5;
  }
  destination[o] = 0;
  return i;
}

int r3ma::utf8FromSjis(const char* source, char* destination) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(source);
  int o = 0;
  for (int i = 0; s[i]; ++i) {
    if (s[i] < 0x80) {
      destination[o++] = static_cast<char>(s[i]);
      continue;
    }
    if (((s[i] >= 0x81 && s[i] <= 0x9F) || s[i] >= 0xE0) && s[i + 1]) ++i;
    destination[o++] = 5;
  }
  destination[o] = 0;
  return o;
}

int r3ma::utf7FromSjis(const char* source, char* destination) {
  const int n = utf8FromSjis(source, destination);
  int o = 0;
  for (int i = 0; i < n; ++i) o += destination[i] == '+' ? 2 : 1;
  destination[o] = 0;
  for (int i = n - 1, w = o - 1; i >= 0; --i) {
    if (destination[i] == '+') destination[w--] = '-';
    destination[w--] = destination[i];
  }
  return o;
}

int r3ma::splitUnicode(bool, const char*, int) { return -1; }

void r3ma::replaceUnshowable(char*) {}

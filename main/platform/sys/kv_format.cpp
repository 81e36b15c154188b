// The library's bounded formatter.
#include <cstdarg>
#include <cstring>

#include "main/platform/sys/kv_platform.h"

namespace {

// Characters beyond the room are dropped silently. With size 4, put() stores three and n stops at
// 3, which leaves buffer[n] free for the terminator.
struct Out {
  char* p;
  int size;  // room, the terminator included
  int n = 0;
  void put(char c) {
    if (n + 1 < size) p[n++] = c;
  }
};

// Digits are produced lowest first and then written out in reverse. The do-while gives zero its
// one digit, and 24 places hold any 64-bit value in base 10 or 16.
void number(Out& o, unsigned long long v, bool negative, int base, bool upper, int width, bool zero) {
  char digits[24];
  int k = 0;
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  do {
    digits[k++] = set[v % static_cast<unsigned>(base)];
    v /= static_cast<unsigned>(base);
  } while (v);
  int len = k + (negative ? 1 : 0);
  if (!zero)
    for (int i = len; i < width; ++i) o.put(' ');
  // The sign goes after space padding but before zero padding: -5 in width 4 becomes two spaces
  // and "-5", or "-005" with the zero flag.
  if (negative) o.put('-');
  if (zero)
    for (int i = len; i < width; ++i) o.put('0');
  while (k) o.put(digits[--k]);
}

}  // namespace

// Returns the number of characters stored, not the length the full text would have had, so a cut
// result cannot be told from the return value.
int kvSprintf(char* buffer, int size, const char* format, ...) {
  if (!buffer || size <= 0) return 0;
  Out o{buffer, size};
  va_list ap;
  va_start(ap, format);
  for (const char* f = format ? format : ""; *f; ++f) {
    if (*f != '%') {
      o.put(*f);
      continue;
    }
    const char* start = f++;
    bool zero = false;
    int width = 0;
    if (*f == '0') {
      zero = true;
      ++f;
    }
    if (*f >= '1' && *f <= '9') width = *f++ - '0';
    switch (*f) {
      case 'c':
        o.put(static_cast<char>(va_arg(ap, int)));
        break;
      case 'd': {
        int v = va_arg(ap, int);
        // Widening before the negation keeps the lowest int in range: -2147483648 yields the
        // magnitude 2147483648.
        unsigned long long mag = v < 0 ? 0ull - static_cast<unsigned long long>(static_cast<long long>(v))
                                       : static_cast<unsigned long long>(v);
        number(o, mag, v < 0, 10, false, width, zero);
        break;
      }
      case 'x':
      case 'X':
        number(o, va_arg(ap, unsigned), false, 16, *f == 'X', width, zero);
        break;
      case 's': {
        const char* s = va_arg(ap, const char*);
        int len = s ? static_cast<int>(std::strlen(s)) : 0;
        for (int i = len; i < width; ++i) o.put(' ');
        for (int i = 0; i < len; ++i) o.put(s[i]);
        break;
      }
      case '%':
        o.put('%');
        break;
      default:
        // Not a conversion the library knows: written as it stands.
        for (const char* c = start; c <= f && *c; ++c) o.put(*c);
        // The format ended inside a conversion; stepping back lets the loop's own increment land
        // on the terminator instead of beyond it.
        if (!*f) --f;
        break;
    }
  }
  va_end(ap);
  buffer[o.n] = 0;
  return o.n;
}


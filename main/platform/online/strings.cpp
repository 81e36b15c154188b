// The library's string helpers and its fixed-form texts.
#include <cstdarg>
#include <cstring>

#include "main/platform/online/online.h"

namespace {

struct Out {
  char* p;
  int size;  // room, the terminator included
  int n = 0;
  void put(char c) {
    if (n + 1 < size) p[n++] = c;
  }
};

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
  if (negative) o.put('-');
  if (zero)
    for (int i = len; i < width; ++i) o.put('0');
  while (k) o.put(digits[--k]);
}

// Fixed-form texts: kinds 1-3 put the user's handle name first.
const char* const kFixedForm[5] = {
    // "A notice from the platform."
    "\x83\x76\x83\x89\x83\x62\x83\x67\x83\x74\x83\x48\x81\x5B\x83\x80\x82\xA9\x82\xE7\x82\xCC\x82\xA8\x92\x6D"
    "\x82\xE7\x82\xB9\x82\xC5\x82\xB7",
    // "%s is now on line."
    "%s\x82\xB3\x82\xF1\x82\xAA\x83\x49\x83\x93\x83\x89\x83\x43\x83\x93\x82\xC9\x82\xC8\x82\xE8\x82\xDC\x82\xB5\x82\xBD",
    // "%s has gone off line."
    "%s\x82\xB3\x82\xF1\x82\xAA\x83\x49\x83\x74\x83\x89\x83\x43\x83\x93\x82\xC9\x82\xC8\x82\xE8\x82\xDC\x82\xB5\x82\xBD",
    // "%s has left no message."
    "%s\x82\xB3\x82\xF1\x82\xCD\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x82\xF0\x8E\x63\x82\xB5\x82\xC4\x82\xA2\x82\xDC"
    "\x82\xB9\x82\xF1",
    // "This name cannot be registered. Please enter another name."
    "\x82\xB1\x82\xCC\x96\xBC\x91\x4F\x82\xCD\x93\x6F\x98\x5E\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81\x42\x95\xCA"
    "\x82\xCC\x96\xBC\x91\x4F\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2",
};

}  // namespace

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
        if (!*f) --f;
        break;
    }
  }
  va_end(ap);
  buffer[o.n] = 0;
  return o.n;
}

int kvStrLength(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

char* kvStrNCopy(char* destination, const char* source, int n) {
  if (!destination) return nullptr;
  int i = 0;
  if (source)
    for (; i < n && source[i]; ++i) destination[i] = source[i];
  destination[i] = 0;
  return destination + i;
}

void kvByteZero(void* p, int n) {
  if (p && n > 0) std::memset(p, 0, static_cast<std::size_t>(n));
}

void kvMemCopy(void* destination, const void* source, int n) {
  if (destination && source && n > 0) std::memmove(destination, source, static_cast<std::size_t>(n));
}

int kvOrbilaneGetFixedFormResourceString(int kind, char* out, int size, const void* user) {
  if (!out || size <= 0) return 0;
  if (kind < 0 || kind >= 5) {
    out[0] = 0;
    return 0;
  }
  if (kind >= 1 && kind <= 3) {
    char name[17] = {};
    if (user) std::memcpy(name, static_cast<const kvOblFriend*>(user)->HandleNamePrimitive.Name, 16);
    return kvSprintf(out, size, kFixedForm[kind], name);
  }
  return kvSprintf(out, size, "%s", kFixedForm[kind]);
}

int kvOrbilaneMessageGetMessageFixedFormString(int code, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const char* text = "";
  switch (code) {
    case 1: text = "\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57"; break;  // "Message"
    case 9: text = "\x83\x74\x83\x8C\x83\x93\x83\x68\x93\x6F\x98\x5E\x82\xCC\x8F\xB3\x94\x46"; break;  // "Friend accepted"
    case 10: text = "\x83\x74\x83\x8C\x83\x93\x83\x68\x93\x6F\x98\x5E\x82\xCC\x82\xA8\x92\x66\x82\xE8"; break;  // "Friend declined"
    case 11: text = "\x83\x74\x83\x8C\x83\x93\x83\x68\x93\x6F\x98\x5E\x82\xCC\x82\xA8\x8A\xE8\x82\xA2"; break;  // "Friend request"
    case 12: text = "\x83\x6D\x83\x62\x83\x4E"; break;  // "Knock"
    default: break;
  }
  return kvSprintf(buffer, size, "%s", text);
}

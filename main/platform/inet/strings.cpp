// The library's string helpers: the byte and text copies (the bounded formatter kvSprintf is
// the services library's, main/platform/sys/kv_format.cpp).
#include <cstring>

#include "main/platform/inet/inet.h"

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

// Byte helpers the codec's tests share.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace en_test {

inline std::string hex(const unsigned char* d, int n = 16) {
  std::string s;
  char b[3];
  for (int i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", d[i]);
    s += b;
  }
  return s;
}

inline std::uint32_t le32(const unsigned char* p) {
  // The top byte is widened to unsigned before its shift; as a promoted int, 0x80 or more would
  // shift into the sign bit.
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace en_test

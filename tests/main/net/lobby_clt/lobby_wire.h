// The lobby protocol's packets as the tests build and check them, sealed with libcrypto's MD5
// (independent of the client's digest code): a packet's identifier (bytes 12 to 27) is the MD5
// of the whole packet with the identifier's bytes as zeros. The lobby client's tests and the
// lobby peer's share it.
#pragma once

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace lobbywire {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kIdentifierAt = 12, kIdentifierSize = 16, kHeadSize = 28;

inline std::array<std::uint8_t, 16> md5(const Bytes& b) {
  std::array<std::uint8_t, 16> d{};
  unsigned int n = 0;
  EVP_Digest(b.data(), b.size(), d.data(), &n, EVP_md5(), nullptr);
  return d;
}

// Writes the packet's identifier (the packet holds its head at least).
inline void seal(Bytes& p) {
  std::fill_n(p.begin() + kIdentifierAt, kIdentifierSize, 0);
  const std::array<std::uint8_t, 16> id = md5(p);
  std::copy(id.begin(), id.end(), p.begin() + kIdentifierAt);
}

// Whether the packet's identifier is the one its bytes make.
inline bool sealed(Bytes p) {
  if (p.size() < kHeadSize) return false;
  const Bytes id(p.begin() + kIdentifierAt, p.begin() + kIdentifierAt + kIdentifierSize);
  seal(p);
  return std::equal(id.begin(), id.end(), p.begin() + kIdentifierAt);
}

}  // namespace lobbywire

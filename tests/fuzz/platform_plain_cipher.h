// A stand-in for the platform's file cipher without secrecy, so that a fuzzer reaches the
// deciphered images directly: the bytes as they are, then an 8-byte closing block holding the
// length (the real cipher's layout, docs/platform-cipher.md).
#pragma once

#include <cstring>

#include "console/bytes/bytes.h"
#include "console/ee/types.h"

namespace fuzz {

inline int plainEncrypt(const void*, const void* in, void* out, int length) {
  if (length < 0) return -1;
  const int padded = (length + 7) / 8 * 8;
  std::memmove(out, in, static_cast<std::size_t>(length));
  std::memset(static_cast<u8*>(out) + length, 0, static_cast<std::size_t>(padded - length));
  le::store32(static_cast<u8*>(out) + padded, static_cast<u32>(length));
  le::store32(static_cast<u8*>(out) + padded + 4, 0);
  return padded + 8;
}

inline int plainDecrypt(const void*, const void* in, void* out, int length) {
  if (length < 8 || length % 8) return -1;
  const u32 plain = le::load32(static_cast<const u8*>(in) + length - 8);
  if (plain > static_cast<u32>(length - 8)) return -1;
  std::memmove(out, in, plain);
  return static_cast<int>(plain);
}

}  // namespace fuzz

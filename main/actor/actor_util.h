// Small helpers the actor sources share. Private to the actor component.
#pragma once

#include <cstddef>

#include "main/core/diag.h"

namespace vmactor {

// The game talks to a server: the actors read their characters' buffers, not their own
// emulated values.
inline bool onLine() { return is_playing && is_netconnected; }

// Copies a name into a fixed field of `cap` bytes, cut and always terminated.
inline void copyName(char* dst, std::size_t cap, const char* src) {
  std::size_t n = 0;
  if (src)
    for (; n + 1 < cap && src[n]; ++n) dst[n] = src[n];
  dst[n] = 0;
}

}  // namespace vmactor

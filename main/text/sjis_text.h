// Copying Shift-JIS text into a bounded buffer without splitting a two-byte character.
#pragma once

#include "console/ee/types.h"
#include "main/text/kvcode.h"

// Appends text to the NUL-terminated out of size bytes (size >= 1), as much of it as fits in
// size - 1 bytes; a lead byte and its trail byte go in together or not at all. Returns the
// length of out afterwards.
inline int SjisAppendCut(char* out, int size, int used, const char* text) {
  if (!text) return used;
  const auto* p = reinterpret_cast<const u8*>(text);
  while (*p) {
    const int n = IsSjisLead(*p) && p[1] ? 2 : 1;
    if (used + n > size - 1) break;
    for (int i = 0; i < n; ++i) out[used++] = static_cast<char>(p[i]);
    p += n;
  }
  out[used] = '\0';
  return used;
}

// What the engine's files share: the destination files' open flags and mode, and the wipe of
// buffers that held a password.
#pragma once

#include <cstddef>

#include "console/ee/types.h"
#include "console/io/io.h"

namespace nu_installer {

constexpr int kNewMode = 0x1FF;
constexpr int kWriteFlags = SCE_WRONLY | SCE_CREAT | SCE_TRUNC;

inline void wipe(void* p, std::size_t n) {
  volatile u8* b = static_cast<volatile u8*>(p);
  while (n--) *b++ = 0;
}

}  // namespace nu_installer

// SHA-256 (FIPS 180-4), used to keep partition passwords as salted digests.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "console/ee/types.h"

namespace console::io {

using Sha256Digest = std::array<u8, 32>;

Sha256Digest sha256(const void* data, std::size_t size);
std::string toHex(const u8* data, std::size_t size);

}  // namespace console::io

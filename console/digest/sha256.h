// SHA-256 (FIPS 180-4): partition passwords are kept as salted digests of it, and the data
// tools write the peers' identifier checks with it.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "console/ee/types.h"

namespace console::digest {

using Sha256Digest = std::array<u8, 32>;

Sha256Digest sha256(const void* data, std::size_t size);
std::string toHex(const u8* data, std::size_t size);

}  // namespace console::digest

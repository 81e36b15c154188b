// Icon pictures: the MTX texture data an icon is made from at run time (item pictures carry
// it). The data is an MTX chunk's payload (docs/textures.md), padded to whole 16-byte units.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/datapack/mtx.h"

namespace datapack {

// The icon data of a texture; empty when the texture is inconsistent (see mtxChunk).
std::vector<std::uint8_t> iconMtxData(const MtxTexture& t);

// A w x h 32-bit icon filled with one colour (RGBA, R low), named `name`.
MtxTexture iconTexture(const char* name, int w, int h, std::uint32_t rgba);

}  // namespace datapack

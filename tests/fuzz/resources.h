// The resource targets' common part: a fresh resource system with the graphics side that
// opens textures, menu shapes and shape animations, and one pass over an image: open it as a
// loader does, use every resource the way the game does (draw each shape and sprite, place and
// send each texture), release it, and check that the heaps are whole and every block came back.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "console/ee/types.h"

namespace fuzz {

// Run inside runOnEe: resets the resource system and sets up the graphics (video memory, the
// DMA channels, the display database, the texture, shape and sprite hooks).
void setUpResources();

// Opens, uses and releases one image; fails on damaged heaps, a resource list that does not
// end, or memory that did not come back.
void exerciseImage(std::span<const u8> image);

// An image holding one directory (file type `file_type`) with a few known-good textures
// and then `type` chunks with the given payloads (padded to the 16-byte grid).
// `extra` chunks follow the textures, before the payloads.
struct ExtraChunk {
  std::uint32_t type;
  const char* name;
  std::vector<u8> bytes;
};
std::vector<u8> wrapChunks(std::uint32_t type, const std::vector<std::span<const u8>>& payloads,
                           std::uint32_t file_type = 0, const std::vector<ExtraChunk>& extra = {});

// The known-good textures' names: "ui/tex0" (32-bit, 16 x 16) and "ui/clut" (4-bit with a
// 16-entry table).
inline constexpr const char* kTexNames[2] = {"ui/tex0", "ui/clut"};

}  // namespace fuzz

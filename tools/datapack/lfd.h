// Lfd lens flares (resource type 57): a texture name, a stored TEX0 and a list of flare
// elements placed along the line from the light through the screen centre. See
// docs/lens-flares.md.
//
// Payload: 16-byte texture name; u64 tex0; s32 shape_num; u32 byte offset of each element
// from the payload start. Elements follow the table: s32 cell_num, s32 trans (1/256 of the
// way from the light to its mirror point), s32 rot, s32 scale, s32 alpha (not read by the
// drawing), s32 is_scale, then per cell four corners {s32 x, s32 y (pixels at size 1.0),
// u16 u, u16 v (texels)} in fan order and the colour R, G, B, A (0x80 full intensity).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datapack/anm.h"

namespace datapack {

constexpr std::uint32_t kTypeLfd = 57;

// Cells share the Anm cell record; corners are in whole pixels here.
using LfdCell = AnmCell;

struct LfdElement {
  std::int32_t trans = 0;
  std::int32_t rot = 0, scale = 0, alpha = 0;
  bool is_scale = false;
  std::vector<LfdCell> cells;
};

struct LfdFile {
  std::string texture;     // up to 16 characters, zero-padded
  std::uint64_t tex0 = 0;  // kept when the texture is not found
  std::vector<LfdElement> elements;
};

// A cell over the pixel rectangle (x0, y0)-(x1, y1) around the element's centre showing
// texels (u0, v0)-(u1, v1); corners top-left, top-right, bottom-right, bottom-left.
LfdCell lfdRectCell(int x0, int y0, int x1, int y1, int u0, int v0, int u1, int v1,
                    std::uint32_t col = 0x80808080u);

// The chunk payload (type 57).
std::vector<std::uint8_t> lfdChunk(const LfdFile& f);

}  // namespace datapack

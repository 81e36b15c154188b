// Anm shape animations (resource type 14): a texture name, a stored TEX0 and a numbered list
// of shapes, each a list of 52-byte textured cells. See docs/primitives.md.
//
// Payload: 16-byte texture name; u64 tex0; s32 shape_num; u32 byte offset of each shape from
// the payload start. Shapes follow the table, 4-byte aligned: s32 count, then per cell four
// corners {s32 x, s32 y in 1/16 units of the sprite plane, u16 u, u16 v in texels} in fan
// order and the colour word (R in the low byte; 0x80 is full intensity).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datapack {

struct AnmCorner {
  std::int32_t x = 0, y = 0;  // 1/16 units
  std::uint16_t u = 0, v = 0;  // texels
};

struct AnmCell {
  AnmCorner v[4];
  std::uint32_t col = 0x80808080u;
};

struct AnmShape {
  std::vector<AnmCell> cells;
};

struct AnmFile {
  std::string texture;     // up to 16 characters, zero-padded
  std::uint64_t tex0 = 0;  // used by the game when the texture is not found
  std::vector<AnmShape> shapes;
};

// A cell over the plane rectangle (x0, y0)-(x1, y1) (whole units) showing texels
// (u0, v0)-(u1, v1); corners in fan order top-left, top-right, bottom-right, bottom-left.
AnmCell anmRectCell(int x0, int y0, int x1, int y1, int u0, int v0, int u1, int v1,
                    std::uint32_t col = 0x80808080u);

// The chunk payload (type 14).
std::vector<std::uint8_t> anmChunk(const AnmFile& f);

// The head an Anm chunk and an Lfd chunk share: the texture's name (16 bytes, zero padded),
// TEX0 and the offset table of entries of the given sizes in bytes, laid one after another.
std::vector<std::uint8_t> shapeTableHead(const std::string& texture, std::uint64_t tex0,
                                         const std::vector<std::uint32_t>& entry_bytes);
// A cell as both store it: four corners {x, y, u, v}, then the colour (52 bytes).
void appendCell(std::vector<std::uint8_t>& out, const AnmCell& c);

}  // namespace datapack

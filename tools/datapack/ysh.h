// Ysh menu shape files: a named table of shapes, each a list of 48-byte textured cells, and
// a table of the 16-character texture names the cells use. See docs/textures.md.
//
// Body: 16-byte name; s16 shape_num; s16 tex_id_addr (16-byte units from the body start);
// u8 tex_num; 3 reserved bytes; u32 offset of each shape. Shape: s32 cell_num, then cells.
// Cell: u32 0 (texture, bound at load); s16 px[4]; s16 py[4] (whole pixels); four colours
// R, G, B, A; u32 {u 9, v 9, w 9}; u32 {h 9, tex_no 6, roll 12, alpha_enable 1}; the ALPHA_1
// byte; 3 reserved bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datapack {

struct YshCell {
  int tex_no = 0;
  std::int16_t px[4] = {}, py[4] = {};  // corners: top-left, top-right, bottom-left, bottom-right
  std::uint32_t cols[4] = {0x80808080u, 0x80808080u, 0x80808080u, 0x80808080u};  // R in the low byte
  std::uint32_t u = 0, v = 0, w = 0, h = 0;  // 9 bits each; 0 in w or h stands for 512
  std::uint32_t roll = 0;
  bool alpha_enable = false;
  std::uint8_t alpha = 0;  // the ALPHA_1 selector byte
};

struct YshShape {
  std::vector<YshCell> cells;
  // Damaged files: the shape table points at this byte offset of the body instead, and the
  // shape is whatever bytes lie there (its own cells are not written).
  std::optional<std::uint32_t> at = std::nullopt;
};

struct YshFile {
  std::string name;                   // 16 characters (zero-padded when shorter)
  std::vector<std::string> textures;  // 16-character texture names (zero-padded)
  std::vector<YshShape> shapes;
  // Damaged files: tex_id_addr (16-byte units) points here; the names still follow the shapes.
  std::optional<std::int16_t> tex_at = std::nullopt;
};

// A cell covering (x, y)-(x + w, y + h) pixels with the texel rectangle (u, v, w, h).
YshCell yshRectCell(int tex_no, int x, int y, int w, int h, std::uint32_t u, std::uint32_t v);

// The chunk payload (type 52).
std::vector<std::uint8_t> yshChunk(const YshFile& f);

}  // namespace datapack

// MTX textures: a 32-byte texture header followed by a ready GIF upload chain (path 3) for
// the image and its colour look-up tables. See docs/textures.md.
//
// Header: 16-byte name; u32 status {clut_mode 2 bits (0 none, 1 16-bit entries, 2 32-bit),
// bitmap_mode 3 (1 4-bit indexed, 2 8-bit indexed, 3 16-bit colour, 4 32-bit colour),
// mipmap_num 3, clut_num 5, menu_map 1}; s16 width, s16 height; u32 {clut_addr 24 bits,
// clut_packet_size 8 bits (16-byte units)}; u32 last_dma_addr. Chain: a CNT tag at 32 whose
// count reaches the last tag; the image transfer (A+D set-up: BITBLTBUF, TRXPOS, TRXREG,
// TRXDIR; then an IMAGE tag and the pixels); one packet per CLUT (the same shape); an END tag.
// Destination block addresses are written as 0: the game patches them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datapack {

struct MtxTexture {
  std::string name;       // up to 16 characters, zero-padded
  int bitmap_mode = 4;    // 1 4-bit indexed, 2 8-bit indexed, 3 16-bit colour, 4 32-bit colour
  int clut_mode = 0;      // 0 none, 1 16-bit entries (A1 B5 G5 R5), 2 32-bit entries (RGBA, R low)
  int width = 0, height = 0;
  int mipmap_num = 0;     // carried in the header only
  bool menu_map = false;
  // One value per pixel, rows top to bottom: the index (modes 1, 2), the 16-bit colour (3)
  // or the 32-bit colour (4).
  std::vector<std::uint32_t> pixels;
  // Indexed modes with a CLUT mode: one or more tables of 16 (mode 1) or 256 (mode 2)
  // entries in index order; the writer lays them out as the GS's CSM1 arrangement wants.
  std::vector<std::vector<std::uint32_t>> cluts;
};

// The chunk payload (type 8); empty when the description is inconsistent (size outside
// 1 to 1024, a width under 64 whose height passes one GS page, wrong pixel or CLUT counts,
// a CLUT with a direct-colour mode, more than 31 CLUTs, an image over 512 KiB).
std::vector<std::uint8_t> mtxChunk(const MtxTexture& t);

// The GS formats of the image and of its CLUTs.
int mtxPsm(int bitmap_mode);
int mtxClutPsm(int clut_mode);

}  // namespace datapack

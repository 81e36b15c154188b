// The packed primitive stream of a mesh group: the DMA packet of VIF codes, GIF tags and packed
// vertex arrays that vector unit 1 reads as it is and the main-processor renderer decodes.
// One walker serves every reader (texture patches, flags, validation, the scissor renderer);
// layouts and VIF codes: docs/vu1.md "Mesh streams" and docs/world-data.md.
#pragma once

#include <vector>

#include "console/bytes/bytes.h"
#include "console/ee/types.h"

// Words per vertex and extra words per block of the three vertex layouts.
struct LU_StreamLayout {
  int packet_size;
  int vif_size;
};
inline constexpr LU_StreamLayout kLayoutPlain{5, 1};   // VUM meshes
inline constexpr LU_StreamLayout kLayoutMorph{7, 2};   // BMD meshes, two position targets
inline constexpr LU_StreamLayout kLayoutMmd{13, 5};    // MMD meshes, five key shapes

inline constexpr u32 kVifFlusha = 0x13000000u;   // announces a texture change
inline constexpr u32 kVifDirect3 = 0x50000003u;  // DIRECT, three quadwords
inline constexpr u32 kGroupHeadBytes = 64;       // sphere, box, kind word, then the stream
inline constexpr u32 kMaxBlockVertices = 42;     // what the writers put in one block

// One block of a stream as the walker meets it.
struct LU_StreamBlock {
  u8* b;          // w0 of the block (after a texture change: its own two codes)
  u8* tag;        // the block's GIF tag quadword
  u8* d;          // D: the first array's VIF code word
  u8* tex_change; // the texture change's three DIRECT quadwords in front of it, or null
  u32 n;          // NLOOP: vertices
  int type;       // PRIM bits 0-2
  bool textured;  // PRIM bit 4
};

// Bytes a block takes from its w0 to the next block's w0 for n vertices.
inline u32 LU_BlockBytes(const LU_StreamLayout& l, u32 n) {
  return 8 + 16 + 4 + (static_cast<u32>(l.packet_size) * n + 3 + static_cast<u32>(l.vif_size)) * 4 + 4;
}

// Walks the stream at `s` whose bytes are known to run at most `avail` bytes. The walk ends
// at the stream's end (16 x its tag's QWC, counted from the tag). Every block (and the texture
// change in front of it) must lie inside both bounds; fn(block) is called for each block in
// order. False when the stream runs past `avail` or a block or texture change past the stream
// end: the blocks before that point have been handed over, nothing after it.
template <class Fn>
bool LU_WalkStream(u8* s, u32 avail, const LU_StreamLayout& l, Fn&& fn) {
  if (avail < 16) return false;
  const u32 end = (le::load32(s) & 0xFFFF) * 16u;
  if (end + 16u > avail) return false;
  const u32 limit = end + 16u;  // bytes of the stream from the tag on
  u32 cur = 8;
  while (cur < end) {
    u8* tex_change = nullptr;
    if (cur + 4 > limit) return false;
    if (le::load32(s + cur) == kVifFlusha) {
      while (true) {
        if (cur + 4 > limit) return false;
        if (le::load32(s + cur) == kVifDirect3) break;
        cur += 4;
      }
      cur += 4;
      if (cur + 48 > limit) return false;
      tex_change = s + cur;
      cur += 48;
    }
    if (cur + 8 + 16 + 4 > limit) return false;
    u8* tag = s + cur + 8;
    const u32 n = le::load32(tag) & 0x7FFF;
    const u32 bytes = LU_BlockBytes(l, n);
    if (bytes > limit - cur) return false;
    const u32 prim = static_cast<u32>(le::load64(tag) >> 47) & 0x7FF;
    fn(LU_StreamBlock{s + cur, tag, tag + 20, tex_change, n, static_cast<int>(prim & 7), (prim >> 4 & 1) != 0});
    cur += bytes;
  }
  return true;
}

// Offsets from D of the arrays of each layout, for n vertices.
struct LU_PlainArrays {
  static u32 St(u32) { return 4; }
  static u32 Colour(u32 n) { return 8 + 4 * n; }
  static u32 Position(u32 n) { return 12 + 8 * n; }
  static u32 Normal(u32 n) { return 16 + 16 * n; }
};
struct LU_MorphArrays {
  static u32 St(u32) { return 4; }
  static u32 Colour(u32 n) { return 8 + 4 * n; }
  static u32 PositionA(u32 n) { return 12 + 8 * n; }
  static u32 PositionB(u32 n) { return 16 + 16 * n; }
  static u32 Normal(u32 n) { return 20 + 24 * n; }
};
struct LU_MmdArrays {
  static u32 St(u32) { return 4; }
  static u32 Colour(u32 n) { return 8 + 4 * n; }
  static u32 Normal(u32 n) { return 12 + 8 * n; }
  static u32 Position(u32 n, u32 k) { return 16 + 12 * n + k * (8 * n + 4); }
  static u32 Stride(u32 n) { return 8 * n + 4; }
};

// Decoders. M is the caller's transform (rows: x·R0 + y·R1 + z·R2 + w·R3). The raw vertex keeps
// the integer scale of the 4.12 fixed point; the caller folds 1/4096 into M.
void UnpackVertex(const u8* pos, const float M[4][4], float raw[4], float out[4]);
void UnpackST(const u8* st, float out[3][4]);
void UnpackColor(const u8* col, float out[3][4]);
void UnpackNormal(const u8* nrm, float out[3][4]);
void UnpackVertexMIME(const u8* a, const u8* b, const float W[4], const float M[4][4], float raw[4],
                      float out[4]);
void UnpackVertexMMD(const u8* p0, u32 stride, const float W[4], const float M[4][4], float raw[4],
                     float out[4]);

// Triangles of a block: list (3) or strip (4); calls fn(i0, i1, i2) per triangle. Other
// types give none.
template <class Fn>
void LU_BlockTriangles(int type, u32 n, Fn&& fn) {
  if (type == 3) {
    for (u32 j = 0; 3 * j + 2 < n; ++j) fn(3 * j, 3 * j + 1, 3 * j + 2);
  } else if (type == 4) {
    for (u32 k = 2; k < n; ++k) fn(k - 2, k - 1, k);
  }
}

// Byte ranges of a resource body that opening rewrites or reads as structure: they must not
// overlap (a conversion or patch in one would change another after it was checked). A record
// that may be shared (`shared`: reached by two references, never converted) counts once when
// given twice; a table may not (its offsets would be converted twice).
class LU_BodyRanges {
 public:
  void Add(u64 start, u64 bytes, bool shared = false) { r_.push_back({start, start + bytes, shared}); }
  // True when no two distinct ranges overlap.
  bool Disjoint();
  // True when [start, start + bytes) overlaps none of the ranges (after Disjoint()).
  bool Clear(u64 start, u64 bytes) const;

 private:
  struct Range {
    u64 a, b;
    bool shared;
  };
  std::vector<Range> r_;
};

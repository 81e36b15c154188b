// Meshes and their packed primitive streams (docs/world-data.md, docs/vu1.md "Mesh streams").
#include <algorithm>
#include <cstring>

#include "console/bytes/bytes.h"
#include "tools/datapack/world.h"

namespace datapack {

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace le = console::le;

constexpr std::uint32_t kNop = 0;
constexpr std::uint32_t kFlusha = 0x13000000u;
constexpr std::uint32_t kDirect3 = 0x50000003u;
constexpr std::uint32_t kStcycl11 = 0x01000101u;
constexpr std::uint32_t kMscnt = 0x17000000u;
constexpr std::uint32_t kDmaRet = 6u << 28;
// The first flag makes the unpack address relative to TOPS, the current input buffer; the second
// makes 8-bit and 16-bit values expand without sign extension.
constexpr std::uint32_t kUnpackFlg = 0x8000u, kUnpackUsn = 0x4000u;
constexpr std::uint32_t kV4_32 = 0x6C, kV2_16 = 0x65, kV4_16 = 0x6D, kV4_8 = 0x6E;
constexpr std::uint32_t kGifTagAddr = 0x20;  // the block's GIF tag in vector-unit memory (from TOPS)
// 42 divides by 3, so cutting a list never splits a triangle. It also keeps the largest block
// within the 10-bit unpack address: an MMD block has eight arrays, ending at 33 + 8 * 42 = 369.
constexpr std::size_t kMaxBlock = 42;

// Command in the top byte, count in the next, then flags and address: unpack(0x6C, 1, 0x20, false)
// gives 0x6C018020.
std::uint32_t unpack(std::uint32_t cmd, std::size_t num, std::uint32_t addr, bool usn) {
  return cmd << 24 | static_cast<std::uint32_t>(num & 0xFF) << 16 | kUnpackFlg | (usn ? kUnpackUsn : 0) | (addr & 0x3FF);
}

// The number of position arrays per vertex set, which must match the pos entries filled for that
// kind.
int positions(MeshKind k) { return k == MeshKind::vum ? 1 : k == MeshKind::bmd ? 2 : 5; }

void appendPos(Bytes& out, const std::array<std::int16_t, 4>& p) {
  for (std::int16_t c : p) le::append16(out, static_cast<std::uint16_t>(c));
}

// The runs as blocks: lists cut at 42 (a multiple of 3), strips cut at 42 with the next block
// repeating the last two vertices. The texture change stays with the run's first block.
std::vector<MeshRun> blocks(const std::vector<MeshRun>& runs) {
  std::vector<MeshRun> out;
  for (const MeshRun& r : runs) {
    std::size_t at = 0;
    bool first = true;
    // The body runs before the test, so an empty run still yields one empty block and keeps its
    // texture change.
    do {
      MeshRun b = r;
      b.texture = first ? r.texture : -1;
      const std::size_t n = std::min(kMaxBlock, r.v.size() - at);
      b.v.assign(r.v.begin() + static_cast<std::ptrdiff_t>(at), r.v.begin() + static_cast<std::ptrdiff_t>(at + n));
      out.push_back(std::move(b));
      first = false;
      if (at + n >= r.v.size()) break;
      // A strip of 50 vertices gives blocks 0 to 41 and 40 to 49; a list of 50 gives 0 to 41 and
      // 42 to 49. The step of 40 is even, so the alternating order of strip triangles continues.
      // This line is reached only after a full block, so n - 2 cannot wrap.
      at += r.type == 4 ? n - 2 : n;
    } while (true);
  }
  return out;
}

void writeBlock(Bytes& s, const MeshRun& b, MeshKind kind) {
  const std::size_t n = b.v.size();
  if (b.texture >= 0) {
    // FLUSHA waits for earlier drawing to finish before the texture changes. The NOPs then place
    // DIRECT in the last word of a quadword, because its data must start on a 16-byte boundary.
    le::append32(s, kFlusha);
    while ((s.size() + 4) % 16 != 0) le::append32(s, kNop);
    le::append32(s, kDirect3);
    // GIF tag: NLOOP 2, EOP, PACKED, NREG 1, A+D; TEX0_2 (value patched at load, the index in
    // the fourth word); TEXFLUSH.
    for (std::uint32_t w : {0x00008002u, 0x10000000u, 0xEu, 0u}) le::append32(s, w);
    for (std::uint32_t w : {0u, 0u, 7u, static_cast<std::uint32_t>(b.texture)}) le::append32(s, w);
    for (std::uint32_t w : {0u, 0u, 0x3Fu, 0u}) le::append32(s, w);
  }
  // In a stream that opens without a texture change, this NOP and the UNPACK fill bytes 8 to 15,
  // which share the quadword of the DMA tag.
  le::append32(s, kNop);
  le::append32(s, unpack(kV4_32, 1, kGifTagAddr, false));
  // The GIF tag of the vector unit's output: NLOOP n, EOP, PRE with PRIM (type, texture, drawing
  // context 2, as every 3D mesh draws), packed, three registers ST, RGBAQ, XYZF2.
  const std::uint64_t prim = static_cast<std::uint64_t>(b.type & 7) | (b.textured ? 0x10u : 0u) | 0x08u /* IIP */ |
                             0x200u /* CTXT */;
  const std::uint64_t tag = (n & 0x7FFF) | 1ull << 15 | 1ull << 46 | prim << 47 | 3ull << 60;
  le::append64(s, tag);
  // Register descriptors are read from the lowest digit up: 2 is ST, 1 is RGBAQ, 4 is XYZF2.
  le::append64(s, 0x412);
  // With cycle and write length both 1, vertex i of an array lands at addr + i without gaps.
  le::append32(s, kStcycl11);
  std::uint32_t addr = kGifTagAddr + 1;
  // Writes one array and moves addr past it, one quadword per vertex whatever the packed size.
  // With 42 vertices the texture coordinates go to 0x21, the next array to 0x4B. The callback must
  // append exactly the bytes its format announces, or the following words are taken for codes.
  auto array = [&](std::uint32_t cmd, bool usn, auto&& each) {
    le::append32(s, unpack(cmd, n, addr, usn));
    for (const MeshVertex& v : b.v) each(v);
    addr += static_cast<std::uint32_t>(n);
  };
  array(kV2_16, true, [&](const MeshVertex& v) {
    le::append16(s, v.s);
    le::append16(s, v.t);
  });
  array(kV4_8, true, [&](const MeshVertex& v) {
    for (std::uint8_t c : v.rgba) s.push_back(c);
  });
  // Normals are signed, hence no USN. They are a lambda because their place depends on the kind:
  // before the positions for MMD, after them for the others.
  auto normals = [&] {
    array(kV4_8, false, [&](const MeshVertex& v) {
      for (std::int8_t c : v.nrm) s.push_back(static_cast<std::uint8_t>(c));
    });
  };
  if (kind == MeshKind::mmd) normals();
  for (int k = 0; k < positions(kind); ++k) array(kV4_16, false, [&](const MeshVertex& v) { appendPos(s, v.pos[k]); });
  if (kind != MeshKind::mmd) normals();
  // Starts the vector unit on the block just loaded, so it has to follow the last array.
  le::append32(s, kMscnt);
}

void putF(Bytes& b, std::size_t off, float v) { le::storeF32(b.data() + off, v); }
void put32(Bytes& b, std::size_t off, std::uint32_t v) { le::store32(b.data() + off, v); }
void align16(Bytes& b) { b.resize((b.size() + 15) & ~std::size_t{15}, 0); }

}  // namespace

std::vector<std::uint8_t> meshStream(const std::vector<MeshRun>& runs, MeshKind kind) {
  // Reserves the lower half of the tag quadword; the tag can be filled only once the length is
  // known.
  Bytes s(8, 0);
  for (const MeshRun& b : blocks(runs)) writeBlock(s, b, kind);
  const std::size_t sum = s.size() - 8;
  // The count leaves out the tag quadword, which already holds the first 8 bytes of codes. With
  // sum = 100 it is 6, and the 112-byte stream holds 8 + 100 bytes. The zero padding reads as NOP
  // codes.
  const std::uint32_t qwc = static_cast<std::uint32_t>((sum + 8) / 16);
  // DMA tag RET (it ends the call the vector-unit path makes); the first block's two codes are
  // already at bytes 8-15, the tag quadword's upper half.
  put32(s, 0, kDmaRet | qwc);
  put32(s, 4, 0);
  s.resize(16 + 16 * std::size_t{qwc}, 0);
  return s;
}

std::vector<std::uint8_t> meshBody(const Mesh& m) {
  Bytes b(96, 0);
  // Below version 2 collision groups are not written and their directory offset stays 0.
  const bool has_coll = m.version >= 2;
  const std::uint32_t tex_num = static_cast<std::uint32_t>(m.textures.size());
  // Directories.
  std::uint32_t dir_off[3] = {};
  const std::vector<MeshGroup>* dirs[3] = {&m.opaque, &m.transparent, &m.collision};
  for (int d = 0; d < 3; ++d) {
    if (d == 2 && !has_coll) break;
    dir_off[d] = static_cast<std::uint32_t>(b.size());
    // A directory is a count followed by group offsets, which are patched when the groups are
    // written further down.
    b.resize(b.size() + 4 + 4 * dirs[d]->size(), 0);
    put32(b, dir_off[d], static_cast<std::uint32_t>(dirs[d]->size()));
  }
  align16(b);
  const std::uint32_t tex_list = static_cast<std::uint32_t>(b.size());
  for (const std::string& t : m.textures) {
    Bytes name(16, 0);
    // Names fill fixed 16-byte entries, cut or padded with zeros.
    std::memcpy(name.data(), t.data(), std::min<std::size_t>(16, t.size()));
    b.insert(b.end(), name.begin(), name.end());
  }
  std::uint32_t info_list = 0;
  // From version 3 on there is one zero word per texture here.
  if (m.version >= 3) {
    info_list = static_cast<std::uint32_t>(b.size());
    b.resize(b.size() + 4 * tex_num, 0);
  }
  align16(b);
  std::vector<std::uint32_t> changes;
  std::uint32_t vertices = 0, polygons = 0;
  for (int d = 0; d < 3; ++d) {
    if (d == 2 && !has_coll) break;
    for (std::size_t g = 0; g < dirs[d]->size(); ++g) {
      const MeshGroup& grp = (*dirs[d])[g];
      align16(b);
      const std::uint32_t blk = static_cast<std::uint32_t>(b.size());
      put32(b, dir_off[d] + 4 + 4 * static_cast<std::uint32_t>(g), blk);
      // The 64-byte head keeps the stream after it on a 16-byte boundary, counted from the start
      // of the payload.
      b.resize(b.size() + 64, 0);
      for (int k = 0; k < 4; ++k) {
        putF(b, blk + 4 * k, grp.sphere[k]);
        putF(b, blk + 16 + 4 * k, grp.min[k]);
        putF(b, blk + 32 + 4 * k, grp.max[k]);
      }
      put32(b, blk + 48, grp.kind);
      const Bytes s = meshStream(grp.runs, m.kind);
      // Record where each texture change's TEX0 quadword lands.
      for (std::size_t i = 8; i + 4 <= s.size(); i += 4) {
        if (le::load32(s.data() + i) == kDirect3 && i + 4 + 48 <= s.size()) {
          // Skips the head, the DIRECT code and the GIF tag. For a group at 256 with DIRECT at
          // byte 12 of its stream this is 256 + 64 + 12 + 4 + 16 = 352.
          changes.push_back(blk + 64 + static_cast<std::uint32_t>(i) + 4 + 16);
        }
      }
      b.insert(b.end(), s.begin(), s.end());
      // Counts the runs as given, not the blocks, so vertices repeated at strip cuts are not
      // counted twice: a strip of 50 adds 50 vertices and 48 polygons. Runs of other types add
      // vertices only. The header keeps the low 16 bits of both totals.
      for (const MeshRun& r : grp.runs) {
        vertices += static_cast<std::uint32_t>(r.v.size());
        if (r.type == 3) polygons += static_cast<std::uint32_t>(r.v.size() / 3);
        if (r.type == 4 && r.v.size() >= 3) polygons += static_cast<std::uint32_t>(r.v.size() - 2);
      }
    }
  }
  std::uint32_t reg_list = 0;
  // Only version 4 stores the list of texture change positions; for lower versions its count and
  // offset are 0.
  if (m.version >= 4) {
    align16(b);
    reg_list = static_cast<std::uint32_t>(b.size());
    for (std::uint32_t c : changes) le::append32(b, c);
  }
  align16(b);
  b[0] = static_cast<std::uint8_t>(m.version);
  b[1] = m.flag;
  le::store16(b.data() + 4, static_cast<std::uint16_t>(vertices));
  le::store16(b.data() + 6, static_cast<std::uint16_t>(polygons));
  put32(b, 8, dir_off[0]);
  put32(b, 12, dir_off[1]);
  put32(b, 16, dir_off[2]);
  put32(b, 20, info_list);
  put32(b, 24, m.version >= 4 ? static_cast<std::uint32_t>(changes.size()) : 0);
  put32(b, 28, reg_list);
  for (int k = 0; k < 3; ++k) {
    putF(b, 32 + 4 * k, m.bmin[k] * 16.0f);
    putF(b, 48 + 4 * k, m.bmax[k] * 16.0f);
  }
  std::memcpy(b.data() + 64, m.name.data(), std::min<std::size_t>(16, m.name.size()));
  put32(b, 80, tex_num);
  put32(b, 84, tex_list);
  return b;
}

Mesh boxMesh(const std::string& name, float size, const std::vector<std::string>& textures, std::uint32_t kind) {
  Mesh m;
  m.name = name;
  m.textures = textures;
  const float h = size / 2;
  m.bmin = {-h, -h, -h};
  m.bmax = {h, h, h};
  MeshGroup g;
  g.kind = kind;
  // The radius reaches the corners: half the edge times the square root of 3, about 0.866 for size
  // 1.
  g.sphere = {0, 0, 0, h * 1.7320508f};
  g.min = {-h, -h, -h, 1};
  g.max = {h, h, h, 1};
  // Corners as 4.12 model units: +-h.
  const auto fx = [](float v) { return static_cast<std::int16_t>(std::clamp(v * 4096.0f, -32768.0f, 32767.0f)); };
  // Each face lists its corners in strip order, so the triangles are 0-1-2 and 1-2-3. The entries
  // are signs, scaled by h below.
  static const int kFaces[6][4][3] = {
      {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}, {{1, -1, 1}, {-1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
      {{-1, -1, 1}, {-1, -1, -1}, {-1, 1, 1}, {-1, 1, -1}}, {{1, -1, -1}, {1, -1, 1}, {1, 1, -1}, {1, 1, 1}},
      {{-1, -1, 1}, {1, -1, 1}, {-1, -1, -1}, {1, -1, -1}}, {{-1, 1, -1}, {1, 1, -1}, {-1, 1, 1}, {1, 1, 1}}};
  static const int kNormals[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
  for (int f = 0; f < 6; ++f) {
    MeshRun r;
    r.type = 4;
    r.textured = !textures.empty();
    // Only the first face carries the texture change; the other five follow it in the same stream
    // and keep that texture.
    r.texture = f == 0 && !textures.empty() ? 0 : -1;
    for (int i = 0; i < 4; ++i) {
      MeshVertex v;
      // Bit 0 of the corner number selects s and bit 1 selects t; 4096 is 1.0, so each face shows
      // the whole texture once.
      v.s = static_cast<std::uint16_t>((i & 1) * 4096);
      v.t = static_cast<std::uint16_t>((i >> 1) * 4096);
      for (int k = 0; k < 3; ++k) {
        // Corners are clamped to 16 bits: h = 1 gives 4096, while from h = 8 on the positive side
        // stops at 32767.
        v.pos[0][k] = fx(static_cast<float>(kFaces[f][i][k]) * h);
        v.nrm[k] = static_cast<std::int8_t>(kNormals[f][k] * 127);
      }
      // All position sets are equal, so the box keeps its shape if the caller changes the kind to
      // BMD or MMD.
      for (int p = 1; p < 5; ++p) v.pos[p] = v.pos[0];
      r.v.push_back(v);
    }
    g.runs.push_back(r);
  }
  m.opaque.push_back(g);
  return m;
}

}  // namespace datapack

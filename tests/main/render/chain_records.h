// What a draw put on chain_top, read back from the chain's table before it is sent: each
// record's kind, the program entry it starts and its bytes; and meshes of groups of given kinds
// to draw.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "main/render/chain.h"
#include "main/render/lu_init.h"
#include "tools/datapack/world.h"

namespace chaintest {

// One record of the chain as the programs see it.
struct Record {
  char kind = 0;     // F full, B key-shape full, C continue, M program load, L lights, K clip box,
                     // R registers
  int n = -1;        // F, B: the entry started; M: the program
  const u8* p = nullptr;  // the record's bytes
  u32 stream = 0;    // F, B, C: the group stream called
  std::vector<std::pair<u8, u64>> regs;  // R: its writes (register, value)

  u64 Word(int off) const { return le::load64(p + off); }
  float F(int off) const { return le::loadF32(p + off); }
  // Row r of the matrix at byte `off` (ModelMat 112, RotTransMat 176, LightColorMat 240,
  // LightVectorMat 304) or a vector (FogValue 368, Offset 384, Blend 400).
  std::vector<float> Row(int off, int r = 0) const {
    std::vector<float> v(4);
    std::memcpy(v.data(), p + off + 16 * r, 16);
    return v;
  }
  // F, B: the register part's TEST and ALPHA, Offset and (B) Blend.
  u64 test() const { return Word(48); }
  u64 alpha() const { return Word(64); }
  std::vector<float> offset() const { return Row(384); }
  std::vector<float> blend() const { return Row(400); }
};

inline std::vector<Record> decodeChain(int base, int count) {
  std::vector<Record> out;
  for (int i = 0; i < count; ++i) {
    const u8* ot = reinterpret_cast<const u8*>(&chain_top.ot[base + i]);
    if (((le::load32(ot) >> 28) & 7) == 7) break;
    const u8* p = ee::ptr<u8>(le::load32(ot + 4));
    const u32 t0 = le::load32(p);
    const int id = static_cast<int>((t0 >> 28) & 7), qwc = static_cast<int>(t0 & 0xFFFF);
    Record r;
    r.p = p;
    if (id == 5 && (qwc == 25 || qwc == 26)) {
      r.kind = qwc == 25 ? 'F' : 'B';
      r.n = static_cast<int>(le::load32(p + (qwc == 25 ? 400 : 416)) & 0xFFFF) / 2;
      r.stream = le::load32(p + 4);
    } else if (id == 5) {
      r.stream = le::load32(p + 4);
      r.kind = 'C';
      for (int k = 0; k < 3; ++k)
        if (static_cast<void*>(ee::ptr<u8>(r.stream)) == LU_GetMicroCode(k)) {
          r.kind = 'M';
          r.n = k;
        }
    } else if (id == 6 && qwc == 9) {
      r.kind = 'L';
    } else if (id == 6 && qwc == 4 && (le::load32(p + 28) >> 24) == 0x6C) {
      r.kind = 'K';
    } else {
      r.kind = 'R';
      for (int k = 0; k < qwc - 2; ++k) r.regs.emplace_back(p[48 + 16 * k + 8], le::load64(p + 48 + 16 * k));
    }
    out.push_back(r);
  }
  return out;
}

// The records of the chain's open part (a half after SwapDB, the whole after Clear).
inline std::vector<Record> chainRecords() { return decodeChain(chain_top.db_mode ? chain_top.ofs : 0, chain_top.no); }

inline std::string kinds(const std::vector<Record>& rs) {
  std::string s;
  for (const Record& r : rs) {
    s += r.kind;
    if (r.n >= 0) s += std::to_string(r.n);
    s += ' ';
  }
  if (!s.empty()) s.pop_back();
  return s;
}

// A mesh whose opaque groups have the given kinds (one cube each); kind < 0: a group far
// outside any view. `tp` transparent groups follow.
inline datapack::Mesh groupsMesh(const char* name, std::vector<int> opaque, int tp = 0,
                                 datapack::MeshKind kind = datapack::MeshKind::vum) {
  datapack::Mesh m = datapack::boxMesh(name, 1.0f, {});
  m.kind = kind;
  const datapack::MeshGroup cube = m.opaque[0];
  m.opaque.clear();
  for (int k : opaque) {
    datapack::MeshGroup g = cube;
    g.kind = static_cast<u32>(k < 0 ? 1 : k);
    if (k < 0) {
      g.min = {5000, 5000, 5000, 1};
      g.max = {5001, 5001, 5001, 1};
    }
    m.opaque.push_back(g);
  }
  for (int i = 0; i < tp; ++i) m.transparent.push_back(cube);
  return m;
}

}  // namespace chaintest

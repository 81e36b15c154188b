// The vector-unit-0 collision program: a block of mesh positions in, the triangles whose
// boxes meet the sweep box out. The caller loads the transform C (mesh to sweep frame) and
// the sweep box's half extent E into the unit's registers; VIF0 unpacks the vertex count into
// quadword 0 and the positions (x, y, z and the attribute, signed integers in 4.12) from
// quadword 3 on. The candidates go from quadword 128 on, three quadwords each (x, y, z as
// floats in the sweep frame, w the attribute as an integer); their count goes to an integer
// register. docs/vu0.md "The collision program".
#include "console/dma/vu0_collision.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "console/bytes/bytes.h"
#include "console/dma/dma.h"
#include "console/vu0/vu0.h"

namespace console::dma {

namespace {

using console::vu0::kVu0CollisionCount;
using console::vu0::kVu0CollisionDropped;
using console::vu0::kVu0CollisionExtent;
using console::vu0::kVu0CollisionMatrix;
using console::vu0::kVu0CollisionMaxCandidates;
using console::vu0::kVu0CollisionMaxVertices;
using console::vu0::kVu0CollisionOutput;
using console::vu0::kVu0CollisionPositions;

struct Vertex {
  float p[3];
  s32 attr;
};

struct Block {
  Vertex v[kVu0CollisionMaxVertices];
  u32 n = 0;
};

// Reads the vertex count and the positions, each through C.
void readBlock(VectorUnit& vu, Block& b) {
  const s32 n = le::loadS32(vu.qword(0));
  b.n = static_cast<u32>(std::clamp<s32>(n, 0, static_cast<s32>(kVu0CollisionMaxVertices)));
  const auto& r = console::vu0::registers().vf;
  const float(*c)[4] = &r[kVu0CollisionMatrix];
  for (u32 i = 0; i < b.n; ++i) {
    const u8* q = vu.qword(kVu0CollisionPositions + i);
    const float x = console::vu0::itof(le::loadS32(q), 12);
    const float y = console::vu0::itof(le::loadS32(q + 4), 12);
    const float z = console::vu0::itof(le::loadS32(q + 8), 12);
    for (int k = 0; k < 3; ++k) b.v[i].p[k] = x * c[0][k] + y * c[1][k] + z * c[2][k] + c[3][k];
    b.v[i].attr = le::loadS32(q + 12);
  }
}

// The box test of one triangle against the sweep box: strict on every bound; along z the
// box reaches E.x behind the start and E.x beyond E.z.
bool passes(const Vertex& a, const Vertex& b, const Vertex& c) {
  const float* e = console::vu0::registers().vf[kVu0CollisionExtent];
  float m[3], h[3];
  for (int k = 0; k < 3; ++k) {
    const float lo = std::min({a.p[k], b.p[k], c.p[k]});
    const float hi = std::max({a.p[k], b.p[k], c.p[k]});
    m[k] = (lo + hi) * 0.5f;
    h[k] = (hi - lo) * 0.5f;
  }
  return std::fabs(m[0]) < e[0] + h[0] && std::fabs(m[1]) < e[1] + h[1] &&
         -(e[0] + h[2]) < m[2] && m[2] < e[2] + e[0] + h[2];
}

class Output {
 public:
  explicit Output(VectorUnit& vu) : vu_(vu) {}
  void put(const Vertex& a, const Vertex& b, const Vertex& c, s32 wa, s32 wb, s32 wc) {
    if (count_ >= kVu0CollisionMaxCandidates) {
      ++dropped_;  // no room left in data memory
      return;
    }
    const u32 q = kVu0CollisionOutput + 3 * count_;
    store(q, a, wa);
    store(q + 1, b, wb);
    store(q + 2, c, wc);
    ++count_;
  }
  void finish() {
    auto& vi = console::vu0::registers().vi;
    vi[kVu0CollisionCount] = static_cast<s32>(count_);
    vi[kVu0CollisionDropped] = static_cast<s32>(dropped_);
  }

 private:
  void store(u32 qw, const Vertex& v, s32 w) {
    u8* q = vu_.qword(qw);
    for (int k = 0; k < 3; ++k) le::storeF32(q + 4 * k, v.p[k]);
    le::store32(q + 12, static_cast<u32>(w));
  }
  VectorUnit& vu_;
  u32 count_ = 0, dropped_ = 0;
};

void strip(VuRun& run) {
  static thread_local Block b;
  readBlock(run.unit, b);
  Output out(run.unit);
  // Every triangle takes the attribute of its last vertex; odd triangles are written
  // reversed, the parity counting rejected triangles too.
  for (u32 k = 0; k + 2 < b.n; ++k) {
    const Vertex &v0 = b.v[k], &v1 = b.v[k + 1], &v2 = b.v[k + 2];
    if (!passes(v0, v1, v2)) continue;
    const s32 w = v2.attr;
    if (k & 1)
      out.put(v2, v1, v0, w, w, w);
    else
      out.put(v0, v1, v2, w, w, w);
  }
  out.finish();
}

void list(VuRun& run) {
  static thread_local Block b;
  readBlock(run.unit, b);
  Output out(run.unit);
  // Whole triples only: leftover vertices make no triangle.
  for (u32 k = 0; k + 2 < b.n; k += 3) {
    const Vertex &v0 = b.v[k], &v1 = b.v[k + 1], &v2 = b.v[k + 2];
    if (passes(v0, v1, v2)) out.put(v0, v1, v2, v0.attr, v1.attr, v2.attr);
  }
  out.finish();
}

}  // namespace

void registerVu0Collision(Controller& c) {
  c.registerProgram(0, "vu0_load_microcode", 0, strip);
  c.registerProgram(0, "vu0_load_microcode", 2, list);
}

}  // namespace console::dma

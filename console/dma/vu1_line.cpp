// The segment test of the line queries. A job (a collision record of the renderer) unpacks its
// matrix (mesh space to the line frame, quadwords 0-3), its value (0.0001, 0.0001, len, s:
// quadword 4), the thin box's lower corner (quadword 5) and its twelve info words (quadwords
// 6-8), then starts one of the job entries; the group's stream follows, each block ending with
// MSCNT, which tests that block's triangles against the segment from (0, 0, 0) to (0, 0, len).
// The nearest crossing's info, normal and attribute vertex, and the nearest and farthest
// crossing, are kept in the result area at quadword 1000.
#include "console/dma/vu1_line.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "console/bytes/bytes.h"
#include "console/dma/dma.h"
#include "console/vu0/vu0.h"

namespace console::dma {

namespace {

struct V {
  float x, y, z;
};
V sub(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V add(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V scale(V a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V normalise(V a) {
  const float l2 = dot(a, a);
  return l2 == 0.0f ? V{0.0f, 0.0f, 0.0f} : scale(a, console::vu0::rsqrt(l2));
}

// The inside test: triangle grown by 1 % about its centroid, the three edge normals towards q
// agreeing within 0.1 in every component.
bool inside(V a, V b, V c, V q) {
  const V g = scale(add(add(a, b), c), std::bit_cast<float>(0x3EAAAAABu));
  const V a1 = add(g, scale(sub(a, g), 1.01f)), b1 = add(g, scale(sub(b, g), 1.01f)),
          c1 = add(g, scale(sub(c, g), 1.01f));
  const V n1 = normalise(cross(sub(b1, a1), sub(b1, q)));
  const V n2 = normalise(cross(sub(c1, b1), sub(c1, q)));
  const V n3 = normalise(cross(sub(a1, c1), sub(a1, q)));
  const float d[6] = {n1.x - n2.x, n1.y - n2.y, n1.z - n2.z, n2.x - n3.x, n2.y - n3.y, n2.z - n3.z};
  for (float v : d)
    if (std::fabs(v) > 0.1f) return false;
  return true;
}

// What the job entry latched for the blocks that follow.
struct Job {
  float m[4][4];
  float value[4];
  float low[4];
  u8 info[48];
  bool backclip = false;
};
Job g_job;

float f(const u8* q, int i) { return le::loadF32(q + 4 * i); }

void startJob(VuRun& run) {
  VectorUnit& vu = run.unit;
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) g_job.m[r][k] = f(vu.qword(static_cast<u32>(r)), k);
  for (int k = 0; k < 4; ++k) g_job.value[k] = f(vu.qword(4), k), g_job.low[k] = f(vu.qword(5), k);
  for (u32 q = 0; q < 3; ++q) std::memcpy(g_job.info + 16 * q, vu.qword(6 + q), 16);
  g_job.backclip = (run.entry / 2) & 2;
  run.continueAt = run.entry + 1;
}

struct Vertex {
  V p;
  const u8* raw;  // the position entry as unpacked
  u32 alpha;
};

void testBlock(VuRun& run) {
  VectorUnit& vu = run.unit;
  const u32 top = run.top;
  const u8* tag = vu.qword(top + 0x20);
  const u32 n = le::load32(tag) & 0x7FFF;
  const int type = static_cast<int>((le::load64(tag) >> 47) & 7);
  if (type != 3 && type != 4) return;
  // Arrays from TOP + 0x21: ST, colour, then the (first) positions.
  const u32 colours = top + 0x21 + n, positions = top + 0x21 + 2 * n;
  const float len = g_job.value[2];
  const float(*m)[4] = g_job.m;
  const bool special = le::load32(g_job.info + 28) != 0;
  auto vertex = [&](u32 i) {
    const u8* q = vu.qword(positions + i);
    const float x = console::vu0::itof(le::loadS32(q), 12), y = console::vu0::itof(le::loadS32(q + 4), 12),
                z = console::vu0::itof(le::loadS32(q + 8), 12);
    return Vertex{{x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0], x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1],
                   x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2]},
                  q, le::load32(vu.qword(colours + i) + 12)};
  };
  u8* res = vu.qword(kVu1LineResult);
  float s = g_job.value[3];
  auto triangle = [&](const Vertex& v0, const Vertex& v1, const Vertex& v2, const Vertex& attr) {
    const float sign = s;
    if (type == 4) s = -s;  // strip triangles alternate their winding
    const float lo[3] = {std::min({v0.p.x, v1.p.x, v2.p.x}), std::min({v0.p.y, v1.p.y, v2.p.y}),
                         std::min({v0.p.z, v1.p.z, v2.p.z})};
    const float hi[3] = {std::max({v0.p.x, v1.p.x, v2.p.x}), std::max({v0.p.y, v1.p.y, v2.p.y}),
                         std::max({v0.p.z, v1.p.z, v2.p.z})};
    if (!(lo[0] < g_job.value[0] && lo[1] < g_job.value[1] && lo[2] < len && hi[0] > g_job.low[0] &&
          hi[1] > g_job.low[1] && hi[2] > g_job.low[2]))
      return;
    if (special && v0.alpha + v1.alpha + v2.alpha == 0) return;
    V nrm = cross(sub(v1.p, v0.p), sub(v1.p, v2.p));
    if (nrm.z == 0.0f) return;  // edge-on
    const float z = dot(nrm, v0.p) / nrm.z;
    if (!(z > g_job.low[2] && z < len)) return;
    if (!inside(v0.p, v1.p, v2.p, V{0.0f, 0.0f, z})) return;
    nrm = scale(nrm, sign);
    if (g_job.backclip) {
      nrm = normalise(nrm);
      if (!(nrm.z < -0.1f)) return;  // faces away from the start
    }
    const float nearest = le::loadF32(res + 16 + 8), farthest = le::loadF32(res + 32 + 8);
    if (z < nearest) {
      std::memcpy(res + 48, g_job.info, 48);
      le::storeF32(res + 96, nrm.x);
      le::storeF32(res + 100, nrm.y);
      le::storeF32(res + 104, nrm.z);
      le::storeF32(res + 108, 0.0f);
      std::memcpy(res + 112, attr.raw, 16);
    }
    le::storeF32(res + 16 + 8, std::min(nearest, z));
    le::storeF32(res + 32 + 8, std::max(farthest, z));
    le::storeF32(res + 12, 1.0f);
  };
  if (type == 4) {
    for (u32 k = 0; k + 2 < n; ++k) {
      const Vertex v0 = vertex(k), v1 = vertex(k + 1), v2 = vertex(k + 2);
      triangle(v0, v1, v2, v2);
    }
  } else {
    for (u32 k = 0; k + 2 < n; k += 3) {
      const Vertex v0 = vertex(k), v1 = vertex(k + 1), v2 = vertex(k + 2);
      triangle(v0, v1, v2, v0);
    }
  }
}

}  // namespace

void registerVu1LineCollision(Controller& c) {
  for (u32 mode = 0; mode < 4; ++mode) {
    c.registerProgram(1, "MicroCode02", 2 * mode, startJob);
    c.registerProgram(1, "MicroCode02", 2 * mode + 1, testBlock);
  }
}

}  // namespace console::dma

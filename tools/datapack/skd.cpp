/*
 * Composes a skeleton's rest pose and serialises the whole skeleton. skdChunk writes the header
 * and element records, then, when the tables flag is set, the fixed-size tables at skdTableOffset
 * and one model-space pose per element. Poses the caller did not supply come from skdGlobalPose,
 * which walks the elements in order and uses mul and turn to place each one under its parent. The
 * arithmetic stays in double and q16 rounds only the stored values, so rounding does not build up
 * along a chain.
 */
#include "tools/datapack/skd.h"

#include <cmath>

#include "console/bytes/bytes.h"

namespace datapack {

namespace {

struct Quat {
  double x, y, z, w;
};

// a * b (Hamilton product).
Quat mul(const Quat& a, const Quat& b) {
  return {a.y * b.z - a.z * b.y + a.w * b.x + b.w * a.x, a.z * b.x - a.x * b.z + a.w * b.y + b.w * a.y,
          a.x * b.y - a.y * b.x + a.w * b.z + b.w * a.z, a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z)};
}

// p turned by the rotation matrix of q (rows as images of the axes; p maps to sum p_i row_i).
void turn(const Quat& q, const double p[3], double out[3]) {
  const double x = q.x, y = q.y, z = q.z, w = q.w;
  const double m[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w)},
                          {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w)},
                          {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)}};
  for (int j = 0; j < 3; ++j) out[j] = p[0] * m[0][j] + p[1] * m[1][j] + p[2] * m[2][j];
}

// Rounds to nearest and clamps, so an offset of 40000 is stored as 32767 and does not wrap to a
// negative value.
std::int16_t q16(double v) {
  const double r = std::lround(v);
  return static_cast<std::int16_t>(r < -32768 ? -32768 : r > 32767 ? 32767 : r);
}

}  // namespace

std::vector<SkdGlobal> skdGlobalPose(const SkdFile& f) {
  const std::size_t n = f.elems.size();
  std::vector<Quat> rot(n);
  std::vector<std::array<double, 3>> pos(n);
  std::vector<SkdGlobal> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    const SkdElem& e = f.elems[i];
    Quat local{e.qrot[0] / 4096.0, e.qrot[1] / 4096.0, e.qrot[2] / 4096.0, e.qrot[3] / 4096.0};
    const double off[3] = {e.trans[0] * 1.0, e.trans[1] * 1.0, e.trans[2] * 1.0};
    // A parent must come earlier in the list, since its pose has to be finished first. An element
    // whose parent index is its own or higher is placed as a root.
    if (e.parent >= 0 && static_cast<std::size_t>(e.parent) < i) {
      // The local matrix after the parent's: the row-vector matrices multiply as
      // M(local) M(parent) = M(parent * local); the offset is turned by the parent's rotation
      // and added to its position.
      const std::size_t p = static_cast<std::size_t>(e.parent);
      rot[i] = mul(rot[p], local);
      double t[3];
      turn(rot[p], off, t);
      for (int k = 0; k < 3; ++k) pos[i][k] = pos[p][k] + t[k];
    } else {
      rot[i] = local;
      for (int k = 0; k < 3; ++k) pos[i][k] = off[k];
    }
    const Quat& q = rot[i];
    out[i].qrot = {q16(q.x * 4096), q16(q.y * 4096), q16(q.z * 4096), q16(q.w * 4096)};
    out[i].trans = {q16(pos[i][0]), q16(pos[i][1]), q16(pos[i][2])};
  }
  return out;
}

std::uint32_t skdTableOffset(const SkdFile& f) {
  if (!f.tables) return 0;
  // Rounds the end of the element records up to a multiple of 16: 3 elements end at 92 and give
  // 96, while 4 end at 112 and stay there.
  return (32 + 20 * static_cast<std::uint32_t>(f.elems.size()) + 15) & ~15u;
}

std::vector<std::uint8_t> skdChunk(const SkdFile& f) {
  std::vector<std::uint8_t> out;
  le::append32(out, static_cast<std::uint32_t>(f.elems.size()));
  for (float s : f.scale) le::appendF32(out, s);
  le::append32(out, skdTableOffset(f));
  out.resize(32, 0);  // jntEidNo, pad, pad1, version_no
  // A record is 8 + 6 + 3 bytes and 3 of padding, the 20 that skdTableOffset counts on.
  for (const SkdElem& e : f.elems) {
    for (std::int16_t v : e.qrot) le::append16(out, static_cast<std::uint16_t>(v));
    for (std::int16_t v : e.trans) le::append16(out, static_cast<std::uint16_t>(v));
    out.push_back(static_cast<std::uint8_t>(e.parent));
    out.push_back(e.flip);
    out.push_back(e.flipaxis);
    out.resize(out.size() + 3, 0);
  }
  if (!f.tables) return out;
  out.resize(skdTableOffset(f), 0);
  for (const SkdEid& e : f.eids) {
    out.push_back(e.elemno);
    out.push_back(e.eidno);
    for (std::int16_t v : e.trans) le::append16(out, static_cast<std::uint16_t>(v));
  }
  for (const SkdBox& b : f.boxes) {
    for (float v : {b.top, b.bottom, b.left, b.right, b.front, b.back, b.len}) le::appendF32(out, v);
    le::append32(out, 0);
  }
  for (const SkdLimit& l : f.limits) {
    for (float v : {l.ra, l.rb, l.dis}) le::appendF32(out, v);
    le::append32(out, 0);
  }
  for (const SkdSphere& s : f.spheres) {
    for (float v : s.trans) le::appendF32(out, v);
    le::appendF32(out, s.r);
    le::append32(out, static_cast<std::uint32_t>(s.elemno));
  }
  // Supplied poses are kept and only the missing tail is filled. The tail is composed from the
  // local records alone, so a supplied pose does not move its children. Poses beyond the element
  // count are not written.
  std::vector<SkdGlobal> global = f.global;
  if (global.size() < f.elems.size()) {
    const std::vector<SkdGlobal> composed = skdGlobalPose(f);
    for (std::size_t i = global.size(); i < composed.size(); ++i) global.push_back(composed[i]);
  }
  for (std::size_t i = 0; i < f.elems.size(); ++i) {
    for (std::int16_t v : global[i].qrot) le::append16(out, static_cast<std::uint16_t>(v));
    for (std::int16_t v : global[i].trans) le::append16(out, static_cast<std::uint16_t>(v));
    le::append16(out, 0);
  }
  return out;
}

}  // namespace datapack

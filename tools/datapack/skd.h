// SKD skeletons (resource type 18): a 32-byte header, one 20-byte record per element and an
// optional table area (element points, bounding boxes, look-at limits, collision spheres and
// the rest pose in model space). See docs/motion.md, "SKD".
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace datapack {

struct SkdElem {
  std::array<std::int16_t, 4> qrot{0, 0, 0, 4096};  // rest rotation x y z w, 4096 = 1.0
  std::array<std::int16_t, 3> trans{0, 0, 0};       // rest offset in units of the file's scale
  std::int8_t parent = -1;                          // negative for a root
  std::uint8_t flip = 0;
  std::uint8_t flipaxis = 0;
};

struct SkdEid {
  std::uint8_t elemno = 0, eidno = 0;
  std::array<std::int16_t, 3> trans{0, 0, 0};  // units of 0.01
};

struct SkdBox {
  float top = 0, bottom = 0, left = 0, right = 0, front = 0, back = 0, len = 0;
};

struct SkdLimit {
  float ra = 0, rb = 0, dis = 0;
};

struct SkdSphere {
  std::array<float, 3> trans{0, 0, 0};
  float r = 0;
  std::int32_t elemno = 0;
};

struct SkdGlobal {
  std::array<std::int16_t, 4> qrot{0, 0, 0, 4096};
  std::array<std::int16_t, 3> trans{0, 0, 0};
};

struct SkdFile {
  std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
  std::vector<SkdElem> elems;
  bool tables = true;  // false: no table area (eidtab 0)
  std::array<SkdEid, 128> eids{};
  std::array<SkdBox, 3> boxes{};
  std::array<SkdLimit, 3> limits{};
  std::array<SkdSphere, 32> spheres{};
  // The rest pose in model space, one per element; when shorter, skdChunk fills the rest by
  // composing the local records down the hierarchy (skdGlobalPose).
  std::vector<SkdGlobal> global;
};

// The rest pose in model space of every element: each element's rest rotation and offset
// composed with its parent's, quantised as stored.
std::vector<SkdGlobal> skdGlobalPose(const SkdFile& f);

// Byte offset of the table area within the payload (0 without one).
std::uint32_t skdTableOffset(const SkdFile& f);

// The chunk payload (type 18).
std::vector<std::uint8_t> skdChunk(const SkdFile& f);

}  // namespace datapack

// CIB model traits (resource type 69): one 16-byte record of single-byte traits; -1 (0xFF)
// leaves a trait unset, and in a scale byte means 1.0. See docs/motion.md, "CIB".
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace datapack {

struct CibFile {
  std::int8_t legs4 = -1, material_foot = -1, size_foot = -1, amot_wep0 = -1, inout_wep0 = -1,
              is_shield = -1, constrain_no = -1, inout_wep1 = -1, atksch_wep = -1, waist_type = -1;
  std::array<std::uint8_t, 4> scale{0xFF, 0xFF, 0xFF, 0xFF};  // sizes 0-3 in hundredths
  std::int8_t wep2_kind = -1;
};

// The chunk payload (type 69).
std::vector<std::uint8_t> cibChunk(const CibFile& f);

}  // namespace datapack

/*
 * Writes the record byte by byte in file order: ten traits, four scale bytes, wep2_kind and a zero
 * that fills it to 16, so reordering the list changes the format.
 */
#include "tools/datapack/cib.h"

namespace datapack {

std::vector<std::uint8_t> cibChunk(const CibFile& f) {
  std::vector<std::uint8_t> out;
  for (std::int8_t v : {f.legs4, f.material_foot, f.size_foot, f.amot_wep0, f.inout_wep0, f.is_shield,
                        f.constrain_no, f.inout_wep1, f.atksch_wep, f.waist_type}) {
    out.push_back(static_cast<std::uint8_t>(v));
  }
  for (std::uint8_t s : f.scale) out.push_back(s);
  out.push_back(static_cast<std::uint8_t>(f.wep2_kind));
  out.push_back(0);
  return out;
}

}  // namespace datapack

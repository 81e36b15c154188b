// The character-select record the lobby hands the select figure: a name (the bytes before the
// first zero byte), then the record (u16 race, the size at byte 9, eight u16 graphics words at
// bytes 12 to 27; a short record is padded with zeros, as the caller always hands a whole
// one). Read into the figure's parameter block, its graphics table checked and corrected:
// the name kept within its field, entry 8 model 0 of slot 8, every corrected entry valid, a
// second check changing nothing.
#include <array>
#include <cstdint>
#include <cstring>

#include "main/actor/rozeva_actor.h"
#include "main/net/game_cli/grap_check.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::uint8_t kNone = 0;
  if (size == 0) data = &kNone;  // an empty input may come as a null pointer
  const auto* zero = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
  const std::size_t name_len = zero ? static_cast<std::size_t>(zero - data) : size;
  std::array<char, 256> name{};
  std::memcpy(name.data(), data, name_len < name.size() - 1 ? name_len : name.size() - 1);
  const std::size_t rest_at = zero ? name_len + 1 : size;
  std::array<std::uint8_t, VmRozevaActorPara::kRecordBytes> rec{};
  const std::size_t rest = size - rest_at;
  std::memcpy(rec.data(), data + rest_at, rest < rec.size() ? rest : rec.size());

  VmRozevaActorPara p(name.data(), rec.data());
  const std::size_t kept = std::strlen(p.m_strName);
  if (kept > 15) fuzz::fail("name of %zu characters kept", kept);
  if (std::strncmp(p.m_strName, name.data(), kept) != 0) fuzz::fail("the name is not the given one's start");
  if (p.m_GrapTbl[8] != 0x8000) fuzz::fail("entry 8 is 0x%x", p.m_GrapTbl[8]);
  if (p.race != (rec[0] | rec[1] << 8) || p.size != rec[9]) fuzz::fail("race or size misread");

  u16 tbl[kGrapTblSize];
  std::memcpy(tbl, p.m_GrapTbl, sizeof tbl);
  const int ok = gpGrapCheck(tbl);
  if ((std::memcmp(tbl, p.m_GrapTbl, sizeof tbl) == 0) != (ok == 1)) fuzz::fail("answer %d disagrees with the table", ok);
  if ((tbl[0] & 0xFF) >= 32) fuzz::fail("face %d left", tbl[0] & 0xFF);
  if ((tbl[0] >> 8) < 1 || (tbl[0] >> 8) > 31) fuzz::fail("race %d left", tbl[0] >> 8);
  for (int s = 1; s < kGrapTblSize; ++s) {
    if ((tbl[s] >> 12) != s) fuzz::fail("slot %d holds 0x%x", s, tbl[s]);
    if ((tbl[s] & 0xFFF) >= (s == 6 || s == 7 ? 512 : 256)) fuzz::fail("slot %d model 0x%x", s, tbl[s]);
  }
  u16 again[kGrapTblSize];
  std::memcpy(again, tbl, sizeof tbl);
  if (gpGrapCheck(again) != 1 || std::memcmp(again, tbl, sizeof tbl) != 0) fuzz::fail("a checked table changed");
  return 0;
}

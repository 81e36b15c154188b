// The spell and ability order files ("mix.dat", "aix.dat") as the menus take them: a selector
// byte (bit 0: the ability file), the body (zeros past the input), then the known set the zone
// sent (64 or 96 bytes). The load callback, the tidying and the merge with the known set leave
// a count inside the order, only numbers of the record table, no repeat, and use bits that are
// exactly those of the listed numbers.
#include <cstring>
#include <vector>

#include "main/ui/ob_com.h"
#include "main/windows/status/ob_menu_ability.h"
#include "main/windows/status/ob_menu_magic.h"
#include "tests/fuzz/fuzz.h"

namespace {

void check(const u8* bits, const u16* list, s32 count, int n, int limit, const char* where) {
  if (count < 0 || count > n) fuzz::fail("%s: count %d", where, count);
  std::vector<bool> seen(static_cast<std::size_t>(n), false);
  for (int p = 0; p < count; ++p) {
    const int id = list[p];
    if (id <= 0 || id >= limit) fuzz::fail("%s: number %d listed", where, id);
    if (seen[static_cast<std::size_t>(id)]) fuzz::fail("%s: number %d listed twice", where, id);
    seen[static_cast<std::size_t>(id)] = true;
  }
  for (int id = 0; id < n; ++id)
    if (((bits[id >> 3] >> (id & 7)) & 1) != (seen[static_cast<std::size_t>(id)] ? 1 : 0))
      fuzz::fail("%s: the use bit of %d disagrees with the list", where, id);
}

template <class Index, class Body>
void run(fuzz::Input& in, int n, int limit, void (*callback)(NU_LOADRESULT, void*)) {
  auto* index = new Index;
  const auto body = in.bytes(sizeof(Body));
  std::memcpy(&index->m_body, body.data(), body.size());
  callback(NU_LOADRESULT_LOADED, index);
  Body& b = index->m_body;
  ObComTidyIndex(b.m_use, b.m_number, &b.m_cnt, n, limit);
  check(b.m_use, b.m_number, b.m_cnt, n, limit, "load");
  const auto sent = in.bytes(static_cast<std::size_t>(n / 8));
  std::vector<u8> known(sent.begin(), sent.end());
  known.resize(static_cast<std::size_t>(n / 8));
  b.m_cnt = ObComMakeIndex(known.data(), b.m_use, b.m_number, b.m_cnt, n);
  ObComTidyIndex(b.m_use, b.m_number, &b.m_cnt, n, limit);
  check(b.m_use, b.m_number, b.m_cnt, n, limit, "merge");
  delete index;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  if (in.byte() & 1) run<ObAbilityIndex, ObAbilityIndexBody>(in, kObAbilityNum, 767, ObAbilityIndex::abilityCallback);
  else run<ObMagicIndex, ObMagicIndexBody>(in, kObMagicNum, kObMagicNum, ObMagicIndex::magicCallback);
  return 0;
}

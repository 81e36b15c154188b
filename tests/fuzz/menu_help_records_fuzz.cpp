// A spell or ability help record as the menus read it from files 11/86 and 10/85: 1,024 bytes
// (zeros past the input), descrambled as the record cache does, then the help lines taken as
// the lists show them (the spell's Japanese and English lines at 71 and 199, the ability's at
// 42). Each line is at most 128 bytes and ended, whatever the record holds.
#include <cstring>
#include <vector>

#include "main/ui/ob_com.h"
#include "main/windows/status/ob_menu_ability.h"
#include "main/windows/status/ob_menu_magic.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const auto sent = in.bytes(kObHelpRecordSize);
  std::vector<u8> record(sent.begin(), sent.end());
  record.resize(kObHelpRecordSize);
  DecodeDUDATA(record.data(), ObComScrambledLength(kObHelpRecordSize));
  for (int ofs : {kObMagicHelpOfs, kObMagicHelpEOfs, kObAbilityHelpOfs, -1, kObHelpRecordSize}) {
    auto* line = new char[kObHelpTextBytes + 1];  // on the host heap, so the sanitizer sees its edges
    std::memset(line, 'x', kObHelpTextBytes + 1);
    ObMenuHelpText(record.data(), ofs, *reinterpret_cast<char(*)[kObHelpTextBytes + 1]>(line));
    if (line[kObHelpTextBytes] != 0) fuzz::fail("the line at %d has no end", ofs);
    if (std::strlen(line) > static_cast<std::size_t>(kObHelpTextBytes)) fuzz::fail("the line at %d is too long", ofs);
    if ((ofs < 0 || ofs > kObHelpRecordSize - kObHelpTextBytes) && line[0] != 0) fuzz::fail("a line outside the record");
    delete[] line;
  }
  return 0;
}

// A zone's monster name table (main/actor/atelnet/atel_tables.cpp). Input: the whole file.
// Taken for MonName, it has one record per whole 28 bytes; every number 0 to 1023 (and the
// same with high bits set) finds the first record whose number agrees in the low 10 bits, or
// none, and a name found lies in its record's 24-byte field and ends there.
#include <cstring>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/atel_tables.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The file in a block of its own size, so that a read past its end is seen.
  std::vector<u8> file(data, data + size);
  u8* block = file.empty() ? nullptr : file.data();
  const s32 count = AtelMonNameTake(block, static_cast<u32>(file.size()));
  if (count != static_cast<s32>(size / monster_name_rec::kSize)) fuzz::fail("%d records in %zu bytes", count, size);
  MonName = block;
  MonNameCount = count;
  for (u32 index = 0; index < 0x400; ++index) {
    s32 first = -1;
    for (s32 i = 0; i < count && first < 0; ++i)
      if ((console::le::load32(block + static_cast<u32>(i) * monster_name_rec::kSize + monster_name_rec::kNum) & 0x3FF) ==
          index)
        first = i;
    for (u32 high : {0u, 0x400u, 0xFC00u}) {
      const char* name = GetMonsterName(static_cast<u16>(index | high));
      if (first < 0) {
        if (name) fuzz::fail("number %u found without a record", index);
        continue;
      }
      const u8* rec = block + static_cast<u32>(first) * monster_name_rec::kSize;
      if (reinterpret_cast<const u8*>(name) != rec + monster_name_rec::kName)
        fuzz::fail("number %u found another record than the first", index);
      if (!std::memchr(name, 0, monster_name_rec::kNameSize)) fuzz::fail("record %d's name does not end in its field", first);
    }
  }
  MonName = nullptr;
  MonNameCount = 0;
  return 0;
}

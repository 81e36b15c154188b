// Event message files: the input is a whole file (a name table block, plain or scrambled).
// MesConv restores it (byte 3 ends 0 when it was 16, and a second call changes nothing), then
// every entry is read through MessTable: each lies inside the block with its NUL, the single
// look-up agrees with the table, and nothing is found outside 0 to Count - 1. The entries read
// are written again with the data tools, plain and scrambled; MesConv turns the scrambled one
// into the plain one, which reads back the same entries (main/actor/atelnet/mes_conv.cpp,
// main/actor/event/mess_table.cpp, tools/datapack/message_table.cpp).
#include <cstring>
#include <string>
#include <vector>

#include "main/actor/atelnet/mes_conv.h"
#include "main/actor/event/mess_table.h"
#include "tests/fuzz/fuzz.h"
#include "tools/datapack/message_table.h"

namespace {

// Entries checked against the single look-up (O(i) each) and written again.
constexpr int kCrossChecked = 64;

void checkEntries(const MessTable& table, const u8* block, u32 size, std::vector<std::string>* read) {
  const int count = table.Count();
  if (count < 0 || (size >= 4 && static_cast<u64>(count) > (size - 4) / 4u))
    fuzz::fail("%d entries in a block of %u bytes", count, size);
  for (int i = 0; i < count; ++i) {
    const char* s = table.Entry(i);
    if (i < kCrossChecked && s != MessTableEntry(block, size, i)) fuzz::fail("entry %d differs between look-ups", i);
    if (!s) continue;
    const u8* p = reinterpret_cast<const u8*>(s);
    if (p < block + 4 || p >= block + size) fuzz::fail("entry %d starts outside the block", i);
    const std::size_t room = static_cast<std::size_t>(block + size - p);
    if (!std::memchr(p, 0, room)) fuzz::fail("entry %d does not end inside the block", i);
    if (i < kCrossChecked) read->emplace_back(s);
  }
  for (s64 i : {s64{-1}, s64{count}, s64{count} + 1, s64{0x7FFFFFFF}})
    if (table.Entry(i)) fuzz::fail("entry %lld found outside the table", static_cast<long long>(i));
}

void checkRewrite(const std::vector<std::string>& entries) {
  const std::vector<u8> plain = datapack::writeMessageTable(entries, false);
  std::vector<u8> scrambled = datapack::writeMessageTable(entries, true);
  MesConv(scrambled.data(), static_cast<s32>(scrambled.size()));
  if (scrambled != plain) fuzz::fail("a written scrambled file does not restore to the plain one");
  const MessTable again(plain.data(), static_cast<u32>(plain.size()));
  if (again.Count() != static_cast<int>(entries.size()))
    fuzz::fail("%zu entries written, %d read back", entries.size(), again.Count());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const char* s = again.Entry(static_cast<s64>(i));
    if (!s || entries[i] != s) fuzz::fail("entry %zu reads back differently", i);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The file in a block of its own size, so that a read past its end is seen.
  std::vector<u8> file(data, data + size);
  u8* block = file.empty() ? nullptr : file.data();
  const s32 n = static_cast<s32>(file.size());
  const bool scrambled = n >= 4 && file[3] == kMesConvScrambled;
  MesConv(block, n);
  if (scrambled && file[3] != kMesConvPlain) fuzz::fail("a restored file keeps its flag");
  const std::vector<u8> restored = file;
  MesConv(block, n);
  if (file != restored) fuzz::fail("a second restore changed the file");

  const MessTable table(block, static_cast<u32>(n));
  std::vector<std::string> read;
  checkEntries(table, block, static_cast<u32>(n), &read);
  checkRewrite(read);
  return 0;
}

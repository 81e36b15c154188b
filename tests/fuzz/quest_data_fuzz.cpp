// Menu text blocks of any bytes in a host buffer of the exact size, where the sanitizer sees
// every read past it: the check of the head, the entries and their line lists, the unpacking
// of every kept text and the progress bits of every entry against a small set
// (main/ui/ob_quest_data.cpp). Every text read ends inside the block.
#include <cstdint>
#include <cstring>
#include <vector>

#include "main/ui/ob_quest_data.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<u8> block(data, data + size);
  ObQuestData q;
  q.SetPointer(block.empty() ? nullptr : block.data(), block.size());
  q.UnpackAll();
  const u8* end = block.data() + block.size();
  auto inside = [&](const char* t) {
    const u8* p = reinterpret_cast<const u8*>(t);
    if (*t == 0 && (p < block.data() || p >= end)) return;  // the empty text of a dropped entry
    if (p < block.data() || p >= end || !std::memchr(p, 0, static_cast<std::size_t>(end - p)))
      fuzz::fail("a text outside the block");
  };
  const u32 set[4] = {0xFFFFFFFF, 0, 0xFFFFFFFF, 0};
  for (int i = -1; i <= q.Count(); ++i) {
    inside(q.Title(i));
    inside(q.TitleE(i));
    for (int k = 0; k < q.MesCount(i); ++k) inside(q.Mes(i, k));
    for (int k = 0; k < q.MesECount(i); ++k) inside(q.MesE(i, k));
    if (!q.Valid(i) && q.IsFlagSet(i, 0, set, 4)) fuzz::fail("a dropped entry's bit");
    q.IsFlagSet(i, 100, set, 4);
  }
  return 0;
}

// The input method's candidate-list record as the text-entry driver reads it: the head, the
// count cut to the offsets and entries that fit, every entry's two strings. The record lies in
// a host buffer of its exact size (the sanitizer sees any read past it), and is also read as a
// shorter copy held by the caller. Nothing handed out lies outside the record's own size or
// inside its head and offset table; the count never passes dwCount; an entry's length is its
// two strings and their zeros.
#include <cstring>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/text/candidate_record.h"
#include "tests/fuzz/fuzz.h"

namespace {

void check(const std::vector<u8>& record) {
  const int held = static_cast<int>(record.size());
  const u8* base = record.data();
  const NuCandidateRecord head = NuReadCandidateRecord(base, held);
  if (head.count < 0 || head.size < 0 || head.size > held) fuzz::fail("count %d, size %d of %d held", head.count, head.size, held);
  if (held >= 24 && static_cast<u32>(head.count) > le::load32(base + 8)) fuzz::fail("%d candidates above dwCount", head.count);
  if (head.count > 0 && (head.tableEnd < 24 + 4 * head.count || head.tableEnd > head.size))
    fuzz::fail("an offset table ending at %d for %d candidates in %d bytes", head.tableEnd, head.count, head.size);
  for (int i = -1; i <= head.count; ++i) {
    const char* entry = nullptr;
    int length = -1;
    const bool ok = NuCandidateRecordEntry(base, head, i, &entry, &length);
    if (i < 0 || i == head.count) {
      if (ok) fuzz::fail("entry %d outside the count %d", i, head.count);
      continue;
    }
    if (!ok) fuzz::fail("entry %d of %d not handed out", i, head.count);
    const std::ptrdiff_t at = reinterpret_cast<const u8*>(entry) - base;
    if (at < head.tableEnd || at + length > head.size) fuzz::fail("entry %d at %td+%d outside [%d, %d)", i, at, length, head.tableEnd, head.size);
    const std::size_t first = strnlen(entry, static_cast<std::size_t>(length));
    const std::size_t second = strnlen(entry + first + 1, static_cast<std::size_t>(length) - first - 1);
    if (static_cast<int>(first + second + 2) != length) fuzz::fail("entry %d: length %d for strings of %zu and %zu", i, length, first, second);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check(std::vector<u8>(data, data + size));
  // The input method may copy less than the record claims.
  if (size > 24) check(std::vector<u8>(data, data + size - size / 3));
  NuReadCandidateRecord(nullptr, static_cast<int>(size));
  return 0;
}

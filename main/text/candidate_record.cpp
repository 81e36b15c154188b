#include "main/text/candidate_record.h"

#include "console/bytes/bytes.h"

namespace {

constexpr int kHeadBytes = 24;

// The length of the zero-terminated string at `at` inside [0, size), or -1 without its zero.
int stringAt(const u8* record, int at, int size) {
  for (int i = at; i < size; ++i)
    if (record[i] == 0) return i - at;
  return -1;
}

// Entry i's length with both zeros, or -1 when it does not lie whole inside the record or its
// offset points into the head or the offset table.
int entryLength(const u8* record, int size, int tableEnd, int i) {
  const u32 offset = le::load32(record + kHeadBytes + 4 * i);
  if (offset < static_cast<u32>(tableEnd) || offset >= static_cast<u32>(size)) return -1;
  const int at = static_cast<int>(offset);
  const int first = stringAt(record, at, size);
  if (first < 0) return -1;
  const int second = stringAt(record, at + first + 1, size);
  if (second < 0) return -1;
  return first + second + 2;
}

}  // namespace

NuCandidateRecord NuReadCandidateRecord(const u8* record, int held) {
  NuCandidateRecord r;
  if (!record || held < kHeadBytes) return r;
  const u32 claimed = le::load32(record);
  if (claimed < static_cast<u32>(kHeadBytes)) return r;
  r.size = claimed < static_cast<u32>(held) ? static_cast<int>(claimed) : held;
  r.selection = le::load32(record + 12);
  r.pageStart = le::load32(record + 16);
  r.pageSize = le::load32(record + 20);
  const u32 count = le::load32(record + 8);
  const u32 fit = static_cast<u32>((r.size - kHeadBytes) / 4);
  const int n = static_cast<int>(count < fit ? count : fit);
  r.tableEnd = kHeadBytes + 4 * n;
  int valid = 0;
  while (valid < n && entryLength(record, r.size, r.tableEnd, valid) >= 0) ++valid;
  r.count = valid;
  return r;
}

bool NuCandidateRecordEntry(const u8* record, const NuCandidateRecord& head, int i, const char** entry, int* length) {
  if (!record || i < 0 || i >= head.count) return false;
  const int len = entryLength(record, head.size, head.tableEnd, i);
  if (len < 0) return false;
  if (entry) *entry = reinterpret_cast<const char*>(record + le::load32(record + kHeadBytes + 4 * i));
  if (length) *length = len;
  return true;
}

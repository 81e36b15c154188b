// The input method's candidate-list record (kvtagCANDIDATELIST) as the text-entry driver reads
// it: a head of six little-endian words (size, style, count, selection, page start, page size),
// one offset per candidate from the record's start, then the entries, each two zero-terminated
// strings back to back. The record comes from outside the game: nothing is read past the bytes
// held or past the record's own size.
#pragma once

#include "console/ee/types.h"

struct NuCandidateRecord {
  int count = 0;        // the leading candidates whose entries lie whole inside the record
  u32 selection = 0;    // dwSelection as given
  int size = 0;         // the record's size: dwSize, at most the bytes held
  u32 pageStart = 0, pageSize = 0;
  int tableEnd = 0;     // where the offset table ends: no entry begins before it
};

// The head of a record of `held` bytes. A record shorter than its head, or whose dwSize is
// smaller than its head, has no candidates; the count is cut to the offsets that fit and then to
// the first entry that does not lie whole inside the record.
NuCandidateRecord NuReadCandidateRecord(const u8* record, int held);
// Entry i (below the record's count): its first byte and its length with both strings and both
// zeros. False outside the count.
bool NuCandidateRecordEntry(const u8* record, const NuCandidateRecord& head, int i, const char** entry, int* length);

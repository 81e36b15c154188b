// The input method's candidate list as the driver reads it: fetched into a temporary block of
// the work heap (freed with the object) and checked (main/text/candidate_record.h).
#pragma once

#include "main/platform/sys/kv_imm.h"
#include "main/text/candidate_record.h"
#include "main/text/nu_common.h"

struct NuFetchedCandidates {
  NuFetchedCandidates(unsigned himc, const char* label) {
    const int size = kvImmGetCandidateList(himc, 0, nullptr, 0);
    if (size <= 0) {
      held = true;  // no list: an empty one
      return;
    }
    char* p = nullptr;
    nuGetMem(&p, size, label);
    if (!p) return;
    block = reinterpret_cast<u8*>(p);
    held = true;
    fetched = kvImmGetCandidateList(himc, 0, reinterpret_cast<kvtagCANDIDATELIST*>(block), size);
    head = NuReadCandidateRecord(block, fetched > 0 ? fetched : 0);
  }
  ~NuFetchedCandidates() { nuFree(block); }
  NuFetchedCandidates(const NuFetchedCandidates&) = delete;
  NuFetchedCandidates& operator=(const NuFetchedCandidates&) = delete;

  u8* block = nullptr;
  bool held = false;  // false: the temporary block could not be had
  int fetched = 0;    // the bytes the input method copied
  NuCandidateRecord head;
};

// The help desk's error ring as tests read it: which codes the error dispositions reported
// since a mark. The ring keeps the newest 16 records, so a mark sees at most those.
#pragma once

#include <vector>

#include "main/faq/faq.h"
#include "main/windows/lobby/vm_err.h"

namespace faqtest {

// The codes reported since serial number mark, oldest first, as the ring keeps them (the low
// 16 bits: a platform code -5 reads 0xFFFB).
inline std::vector<u16> reportedSince(u32 mark) {
  std::vector<u16> out;
  for (u32 s = mark; s < FDtVmErrorRecordCount(); ++s) {
    FDtVmErrorRecord r;
    if (FDtVmGetErrorRecord(s, &r)) out.push_back(r.code);
  }
  return out;
}

inline int countSince(u32 mark, int code) {
  int n = 0;
  for (u16 c : reportedSince(mark)) n += c == static_cast<u16>(code) ? 1 : 0;
  return n;
}

// The mark of the last resetErrors: a test's fixture takes it as it starts a case.
inline u32& errorMark() {
  static u32 mark = 0;
  return mark;
}

// A fresh start for a case: errors switched on, nothing reported yet as far as it can see.
inline void resetErrors() {
  EnableVmErr();
  errorMark() = FDtVmErrorRecordCount();
}

// How many times code was reported since the last resetErrors, and whether it was.
inline int reportCount(int code) { return countSince(errorMark(), code); }
inline bool reported(int code) { return reportCount(code) > 0; }

}  // namespace faqtest

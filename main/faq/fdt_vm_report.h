// The help desk's report to the zone server: who and where the player is, the path walked
// through the questionnaire, the errors met, the answers collected and the recent lobby
// operations, cut into records of at most 260 bytes (sub-packet 211) queued in the zone
// connection's send queue (docs/help-desk.md, "Reports").
#pragma once

#include "console/ee/types.h"

class FDtTzVmBrowser;
class FDtHistAttrIter;

// The report header: word 0 type (bits 0-3), vers (4-7), pktId (8-15); word 1 seq (0-6), eos
// (7), blkNum (8-15).
struct TzGpGMReportHdr {
  u8 type = 0;
  u8 vers = 0;
  u8 pktId = 0;
  u8 seq = 0;
  u8 eos = 0;
  u8 blkNum = 0;
  void store(unsigned char* out) const;
  static TzGpGMReportHdr load(const unsigned char* in);
};

inline constexpr unsigned kFDtReportRecordMax = 260;
inline constexpr unsigned kFDtReportAttrLineMax = 244;

// Kind 1: a GM call (type 2), kind 2: a notice report (type 3), else an ordinary report
// (type 1). Nothing without the window's reader or its history.
void FDtSendReport(int kind);
void FDtSendReportX(FDtTzVmBrowser* reader, unsigned short type);
// The path block at pos of a record; the position after it.
unsigned char* BuildReportPathBlock(FDtTzVmBrowser* reader, unsigned char* record, unsigned char* pos);
// CATEGORY.ITEM:value of the iterator's record into buffer (max + 1 bytes): 2, or 0 when the
// names alone reach max.
unsigned short BuildReportAttrLine(FDtHistAttrIter& iter, unsigned char* buffer, unsigned short max);
// The report counter (tests): the number the next report follows.
u8& FDtReportCounter();

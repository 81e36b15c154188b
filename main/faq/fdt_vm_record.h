// The help desk's error and lobby-operation records: errors queued as they are reported and
// written once a frame into a ring of eight "err%03d.bin" files, the last lobby operations in
// a ring of eight entries saved after every change into "lb%03d.bin" snapshots, and the last
// errors of the previous run replayed into the questionnaire engine at start-up
// (docs/help-desk.md, "Error and lobby records").
#pragma once

#include <cstddef>

#include "console/ee/types.h"

// 8 bytes: errTime (u32, seconds), errCode (s16), errCount (u8, 0), optLeng (u8, 0 to 16 words).
struct FDtVmERRORINFOHDR {
  u32 errTime = 0;
  s16 errCode = 0;
  u8 errCount = 0;
  u8 optLeng = 0;
};

// One record of an error file: the header and 16 option words.
struct FDtVmERRORINFO {
  static constexpr unsigned kSize = 72;
  static constexpr unsigned kOptWords = 16;
  FDtVmERRORINFOHDR hdr;
  u32 optBlk[kOptWords] = {};
  // The record as the file holds it (little-endian) and back; a loaded optLeng is cut to 16.
  void store(unsigned char* out) const;
  static FDtVmERRORINFO load(const unsigned char* in);
};

// The option words of a reported error, shared by every copy of its value.
struct OptRecord {
  u32 refCount = 1;
  u32* optBuffer = nullptr;
};

class FDtVmErrorValue {
 public:
  FDtVmErrorValue() = default;
  FDtVmErrorValue(const FDtVmErrorValue& o);
  FDtVmErrorValue& operator=(const FDtVmErrorValue& o);
  ~FDtVmErrorValue() { Clear(); }
  // Releases the option record (hdr stays).
  void Clear();
  // A new option record holding the smaller of size and 64 bytes, made up to whole words; no
  // data when the heap refuses.
  void SetData(const void* data, unsigned size);
  const u32* words() const { return _rec ? _rec->optBuffer : nullptr; }
  const OptRecord* rec() const { return _rec; }

  FDtVmERRORINFOHDR hdr;

 private:
  OptRecord* _rec = nullptr;
};

// One lobby operation: cmd (1 creation, 2 deletion), opt, timeCode (0: empty), ident, name.
struct TzGpGMReportLobbyStruct {
  static constexpr unsigned kSize = 28;
  u16 cmd = 0;
  u16 opt = 0;
  u32 timeCode = 0;
  u32 ident = 0;
  unsigned char name[16] = {};
  void store(unsigned char* out) const;
  // The loaded name is terminated within its 16 bytes.
  static TzGpGMReportLobbyStruct load(const unsigned char* in);
};

struct FDtVmLobbyOperationRecord {
  static constexpr unsigned kSize = 232;
  static constexpr unsigned kEntries = 8;
  u32 timeCode = 0;
  u16 cnt = 0;
  u16 chksum = 0;
  TzGpGMReportLobbyStruct record[kEntries];
  void store(unsigned char* out) const;
  static FDtVmLobbyOperationRecord load(const unsigned char* in);
  // The entry the next operation overwrites: the first i of 1 to 7 older than entry 0, else 0.
  unsigned oldest() const;
};

// The ones'-complement sum (RFC 1071) of length / 2 little-endian words, folded twice.
unsigned short lobbyRecordCheckSum(const void* data, unsigned short length);

class FDtVmErrorReportCtrl {
 public:
  static constexpr unsigned kQueue = 16;
  static constexpr unsigned kFiles = 8;
  static constexpr unsigned kWriteRecords = 4;
  static constexpr u32 kRotateSize = 10000;

  FDtVmErrorReportCtrl();
  ~FDtVmErrorReportCtrl();
  FDtVmErrorReportCtrl(const FDtVmErrorReportCtrl&) = delete;
  FDtVmErrorReportCtrl& operator=(const FDtVmErrorReportCtrl&) = delete;

  // Queues an error (under the semaphore; nothing while stopped), dropping the oldest when full.
  void Push(const FDtVmErrorValue& v);
  FDtVmErrorValue Pop();
  // Writes up to four queued errors (one queued write a frame).
  void WriteOut();
  void ReportLastError();
  void AddLobbyOperationRecord(u16 cmd, u16 opt, u32 ident, const unsigned char* name);
  u16 ExtractLobbyOperationRecord(TzGpGMReportLobbyStruct* out, u16 max) const;
  // Stopping and restarting around a hand-off: the queue emptied and the semaphore deleted; a
  // new one.
  void Stop();
  void Restart();
  u16 Pending() const { return static_cast<u16>((m_tail + kQueue - m_head) % kQueue); }

  static FDtVmErrorReportCtrl* pGlobalReportCtrl;

  s32 m_SemaID = -1;
  FDtVmErrorValue errorCodeStack[kQueue];
  u16 m_head = 0;
  u16 m_tail = 0;
  unsigned char writeBuffer[kWriteRecords * FDtVmERRORINFO::kSize] = {};
  u16 outFileIndex = 0;
  u16 curFileIndex = 0;
  u32 curFileSize = 0;
  char outFileName[64] = {};
  FDtVmLobbyOperationRecord lbRecord;
  unsigned char lbWriteBuffer[FDtVmLobbyOperationRecord::kSize] = {};
  u16 lbFileIndex = 0;
  u16 lbCurIndex = 0;
  u32 lbFileSize = 0;
  char lbFileName[64] = {};

 private:
  void scanErrorFiles();
  void scanLobbyFiles();
};

// "err%03d.bin" / "lb%03d.bin" of number i (0 to 7).
void FDtVmErrorFileName(unsigned i, char* out, std::size_t size);
void FDtVmLobbyFileName(unsigned i, char* out, std::size_t size);

// Reports a program error: the engine's ring, and the recorder's queue while it runs. Code 0
// does nothing.
void FDtVmReportVmError(int code, const void* data, unsigned int size);
void FDtVmAddLobbyOperationRecord(unsigned short cmd, unsigned short opt, unsigned int ident,
                                  const unsigned char* name);
unsigned short FDtVmExtractLobbyOperationRecord(TzGpGMReportLobbyStruct* out, unsigned short max);
// Up to max records from record first of error file fileIndex; the number of whole records.
int FDtVmReadErrorInfo(int fileIndex, FDtVmERRORINFO* out, unsigned max, unsigned first);

// ---- The report log (tests and the error dispositions' log line) ----------------------------
// Every FDtVmReportVmError call with a non-zero code, the newest 16 kept, whether or not the
// recorder runs: what the dispositions reported, in order.
inline constexpr int kFDtVmErrorRingSize = 16;
inline constexpr unsigned kFDtVmErrorDataMax = 64;
struct FDtVmErrorRecord {
  u32 time = 0;
  u16 code = 0;
  u16 size = 0;
  u8 data[kFDtVmErrorDataMax] = {};
};
u32 FDtVmErrorRecordCount();
bool FDtVmGetErrorRecord(u32 serial, FDtVmErrorRecord* out);

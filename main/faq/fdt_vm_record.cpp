/*
 * Keeps two eight-file rings, one of reported errors and one of lobby operations, and turns their
 * records into little-endian bytes and back. FDtVmReportVmError puts an error into a small memory
 * log, the questionnaire engine if it is set up, and the recorder's queue, which WriteOut later
 * empties into the current error file. A lobby operation changes lbRecord, and a checksummed
 * snapshot of the whole record then goes to the next lobby file. A recorder built while
 * pGlobalReportCtrl is null takes that place and scans both rings to find where to go on, so the
 * file manager should exist by then.
 */
#include "main/faq/fdt_vm_record.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "main/core/diag.h"
#include "main/core/mcb.h"
#include "main/faq/libfdt/fdt_dataset.h"
#include "main/faq/libfdt/fdt_system.h"
#include "main/files/file_manager.h"
#include "main/files/files.h"
#include "main/net/sys_ps2/nt_time.h"

namespace le = console::le;

// The byte offsets in the store and load methods are written out by hand: 8 + 4 * 16 = 72 for an
// error, 8 + 8 * 28 = 232 for a lobby snapshot. A field added without changing them stops the
// build here.
static_assert(sizeof(FDtVmERRORINFOHDR) == 8);
static_assert(FDtVmERRORINFO::kSize == 8 + 4 * FDtVmERRORINFO::kOptWords);
static_assert(FDtVmLobbyOperationRecord::kSize ==
              8 + FDtVmLobbyOperationRecord::kEntries * TzGpGMReportLobbyStruct::kSize);

// ---- Records as the files hold them --------------------------------------------------------

void FDtVmERRORINFO::store(unsigned char* out) const {
  le::store32(out, hdr.errTime);
  le::store16(out + 4, static_cast<u16>(hdr.errCode));
  out[6] = hdr.errCount;
  out[7] = hdr.optLeng;
  for (unsigned i = 0; i < kOptWords; ++i) le::store32(out + 8 + 4 * i, optBlk[i]);
}

FDtVmERRORINFO FDtVmERRORINFO::load(const unsigned char* in) {
  FDtVmERRORINFO r;
  r.hdr.errTime = le::load32(in);
  r.hdr.errCode = le::loadS16(in + 4);
  r.hdr.errCount = in[6];
  // The count comes from a file, so it is cut to the 16 words that optBlk holds.
  r.hdr.optLeng = in[7] > kOptWords ? static_cast<u8>(kOptWords) : in[7];
  for (unsigned i = 0; i < kOptWords; ++i) r.optBlk[i] = le::load32(in + 8 + 4 * i);
  return r;
}

void TzGpGMReportLobbyStruct::store(unsigned char* out) const {
  le::store16(out, cmd);
  le::store16(out + 2, opt);
  le::store32(out + 4, timeCode);
  le::store32(out + 8, ident);
  std::memcpy(out + 12, name, sizeof name);
}

TzGpGMReportLobbyStruct TzGpGMReportLobbyStruct::load(const unsigned char* in) {
  TzGpGMReportLobbyStruct r;
  r.cmd = le::load16(in);
  r.opt = le::load16(in + 2);
  r.timeCode = le::load32(in + 4);
  r.ident = le::load32(in + 8);
  std::memcpy(r.name, in + 12, sizeof r.name);
  r.name[sizeof r.name - 1] = 0;
  return r;
}

void FDtVmLobbyOperationRecord::store(unsigned char* out) const {
  le::store32(out, timeCode);
  le::store16(out + 4, cnt);
  le::store16(out + 6, chksum);
  for (unsigned i = 0; i < kEntries; ++i) record[i].store(out + 8 + i * TzGpGMReportLobbyStruct::kSize);
}

FDtVmLobbyOperationRecord FDtVmLobbyOperationRecord::load(const unsigned char* in) {
  FDtVmLobbyOperationRecord r;
  r.timeCode = le::load32(in);
  r.cnt = le::load16(in + 4);
  r.chksum = le::load16(in + 6);
  for (unsigned i = 0; i < kEntries; ++i) r.record[i] = TzGpGMReportLobbyStruct::load(in + 8 + i * TzGpGMReportLobbyStruct::kSize);
  return r;
}

// Relies on the entries being filled in ring order, so times rise from entry 0 and drop once,
// where the oldest entry or the first empty one (time 0) stands. Times 90, 95, 30, 40 and so on
// give 2; with no drop, entry 0 is itself the oldest.
unsigned FDtVmLobbyOperationRecord::oldest() const {
  for (unsigned i = 1; i < kEntries; ++i) {
    if (record[i].timeCode < record[0].timeCode) return i;
  }
  return 0;
}

unsigned short lobbyRecordCheckSum(const void* data, unsigned short length) {
  const auto* p = static_cast<const unsigned char*>(data);
  u32 sum = 0;
  // An odd last byte is left out. At most 32,767 words are added, so the 32-bit sum cannot
  // overflow.
  for (unsigned i = 0; i + 1 < length; i += 2) sum += le::load16(p + i);
  // The first fold can carry once more, which the second takes in: 0x1FFFF becomes 0x10000, then
  // 1.
  sum = (sum & 0xFFFF) + (sum >> 16);
  sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<unsigned short>(sum);
}

void FDtVmErrorFileName(unsigned i, char* out, std::size_t size) { std::snprintf(out, size, "err%03u.bin", i); }
void FDtVmLobbyFileName(unsigned i, char* out, std::size_t size) { std::snprintf(out, size, "lb%03u.bin", i); }

// ---- Error values ----------------------------------------------------------------------------

FDtVmErrorValue::FDtVmErrorValue(const FDtVmErrorValue& o) : hdr(o.hdr), _rec(o._rec) {
  if (_rec) ++_rec->refCount;
}

FDtVmErrorValue& FDtVmErrorValue::operator=(const FDtVmErrorValue& o) {
  // Without this return, Clear would null the very _rec that is copied next, losing the data and
  // leaving its count one too high.
  if (this == &o) return *this;
  if (o._rec) ++o._rec->refCount;
  Clear();
  hdr = o.hdr;
  _rec = o._rec;
  return *this;
}

void FDtVmErrorValue::Clear() {
  if (!_rec) return;
  // The last value sharing the record frees the words and then the record itself. hdr.optLeng
  // keeps its old count, so readers have to test words() for null as well.
  if (--_rec->refCount == 0) {
    qe::free(_rec->optBuffer);
    qe::free(_rec);
  }
  _rec = nullptr;
}

void FDtVmErrorValue::SetData(const void* data, unsigned size) {
  Clear();
  hdr.optLeng = 0;
  if (!data || size == 0) return;
  const unsigned bytes = size < 64 ? size : 64;
  // Rounds up to whole words: 5 bytes take 2 words, and the zeroed raw array supplies the 3
  // missing bytes.
  const unsigned words = (bytes + 3) / 4;
  auto* buf = static_cast<u32*>(qe::malloc(words * 4));
  void* mem = buf ? qe::malloc(sizeof(OptRecord)) : nullptr;
  // Both blocks are needed. If either allocation fails, the value stays without data and optLeng
  // stays 0, so the error can still be queued with its time and code.
  if (!mem) {
    qe::free(buf);
    return;
  }
  unsigned char raw[64] = {};
  std::memcpy(raw, data, bytes);
  for (unsigned i = 0; i < words; ++i) buf[i] = le::load32(raw + 4 * i);
  _rec = new (mem) OptRecord{1, buf};
  hdr.optLeng = static_cast<u8>(words);
}

// ---- The recorder ----------------------------------------------------------------------------

FDtVmErrorReportCtrl* FDtVmErrorReportCtrl::pGlobalReportCtrl = nullptr;

namespace {
// A semaphore with one unit, free at the start, used as a lock around the queue.
int newSema() {
  SemaParam p;
  p.init_count = 1;
  p.max_count = 1;
  return VmCreateSema(&p);
}
}  // namespace

FDtVmErrorReportCtrl::FDtVmErrorReportCtrl() {
  m_SemaID = newSema();
  // A further recorder gets its own semaphore and queue but leaves the global pointer and the
  // files alone.
  if (pGlobalReportCtrl) return;
  pGlobalReportCtrl = this;
  scanErrorFiles();
  scanLobbyFiles();
}

FDtVmErrorReportCtrl::~FDtVmErrorReportCtrl() {
  if (m_SemaID >= 0) VmDeleteSema(m_SemaID);
  m_SemaID = -1;
  for (FDtVmErrorValue& v : errorCodeStack) v.Clear();
  if (pGlobalReportCtrl == this) pGlobalReportCtrl = nullptr;
}

// Finds the file this run starts with: the first one that is missing or shorter than a header, or
// whose first record is older than that of the file before it. First times 100, 200, 300, 50
// choose file 3, the oldest; if no such break is found, file 0 is taken. A run without errors
// leaves its file empty, so the next scan can stop at that same file.
void FDtVmErrorReportCtrl::scanErrorFiles() {
  unsigned chosen = 0;
  u32 before = 0;
  VmFileManager* fm = g_vmFileManager;
  for (unsigned i = 0; i < kFiles; ++i) {
    char name[64];
    FDtVmErrorFileName(i, name, sizeof name);
    unsigned char head[8];
    const int size = fm ? fm->getSysFileSize(name) : -1;
    if (size < 8 || fm->readSysFileNow(name, reinterpret_cast<char*>(head), 8, 0) < 8) {
      chosen = i;
      break;
    }
    const u32 t = le::load32(head);
    if (i > 0 && t < before) {
      chosen = i;
      break;
    }
    before = t;
  }
  // outFileIndex marks the first file of this run still kept and curFileIndex the one being
  // written; they part when WriteOut rotates.
  curFileIndex = outFileIndex = static_cast<u16>(chosen);
  curFileSize = 0;
  FDtVmErrorFileName(chosen, outFileName, sizeof outFileName);
  // The run starts with an empty file.
  if (fm) fm->writeSysFile(outFileName, reinterpret_cast<char*>(writeBuffer), 0, VM_WRITEMODE_TRUNCATE);
}

// Loads the newest valid snapshot into lbRecord and picks the file to overwrite next: the first
// invalid one, else the oldest. Times 80, 90, 20, 30 choose file 2, while times rising through all
// eight files leave the choice at 0. lbWriteBuffer serves as scratch space here.
void FDtVmErrorReportCtrl::scanLobbyFiles() {
  VmFileManager* fm = g_vmFileManager;
  bool invalidSeen = false;
  bool olderSeen = false;
  u32 oldestTime = 0;
  for (unsigned i = 0; i < kFiles; ++i) {
    char name[64];
    FDtVmLobbyFileName(i, name, sizeof name);
    bool valid = false;
    if (fm && fm->getSysFileSize(name) >= static_cast<int>(FDtVmLobbyOperationRecord::kSize) &&
        fm->readSysFileNow(name, reinterpret_cast<char*>(lbWriteBuffer), FDtVmLobbyOperationRecord::kSize, 0) >=
            static_cast<int>(FDtVmLobbyOperationRecord::kSize)) {
      // The stored checksum is the complement of the other words' sum, so an intact snapshot adds
      // up to 0xFFFF. A file of zeros adds up to 0 and is refused.
      valid = lobbyRecordCheckSum(lbWriteBuffer, FDtVmLobbyOperationRecord::kSize) == 0xFFFF;
    }
    if (!valid) {
      if (!invalidSeen) lbFileIndex = static_cast<u16>(i);
      invalidSeen = true;
      continue;
    }
    const FDtVmLobbyOperationRecord r = FDtVmLobbyOperationRecord::load(lbWriteBuffer);
    // With equal times the later file wins.
    if (r.timeCode >= lbRecord.timeCode) {
      lbRecord = r;
    } else if (!invalidSeen && (!olderSeen || r.timeCode < oldestTime)) {
      olderSeen = true;
      oldestTime = r.timeCode;
      lbFileIndex = static_cast<u16>(i);
    }
  }
  std::memset(lbWriteBuffer, 0, sizeof lbWriteBuffer);
  lbCurIndex = lbFileIndex;
  lbFileSize = 0;
  FDtVmLobbyFileName(lbFileIndex, lbFileName, sizeof lbFileName);
}

void FDtVmErrorReportCtrl::Push(const FDtVmErrorValue& v) {
  if (m_SemaID < 0) return;
  WaitSema(m_SemaID);
  // The slot is written before the full test because one of the 16 is kept free, so that m_head ==
  // m_tail can mean empty. With head 0 and tail 15, the new error goes into slot 15, tail wraps to
  // 0, and the error in slot 0 is dropped: 15 stay queued.
  errorCodeStack[m_tail] = v;
  m_tail = static_cast<u16>((m_tail + 1) % kQueue);
  if (m_tail == m_head) {
    errorCodeStack[m_head].Clear();
    m_head = static_cast<u16>((m_head + 1) % kQueue);
  }
  SignalSema(m_SemaID);
}

// An empty or stopped queue gives a value with errCode 0, which WriteOut skips.
FDtVmErrorValue FDtVmErrorReportCtrl::Pop() {
  FDtVmErrorValue out;
  if (m_head == m_tail || m_SemaID < 0) return out;
  WaitSema(m_SemaID);
  out = errorCodeStack[m_head];
  // The slot gives up its share of the option words, so they are freed with the last copy the
  // caller holds.
  errorCodeStack[m_head].Clear();
  m_head = static_cast<u16>((m_head + 1) % kQueue);
  SignalSema(m_SemaID);
  return out;
}

void FDtVmErrorReportCtrl::WriteOut() {
  const unsigned pending = Pending();
  VmFileManager* fm = g_vmFileManager;
  // The write buffer stays untouched while its last write is under way.
  if (pending == 0 || !fm || fm->isWritingSysFile(outFileName)) return;
  unsigned n = 0;
  for (unsigned k = 0; k < kWriteRecords && k < pending; ++k) {
    FDtVmErrorValue v = Pop();
    if (v.hdr.errCode == 0) continue;
    // A fresh record for each error, so option words beyond optLeng reach the file as zeros.
    FDtVmERRORINFO r;
    r.hdr = v.hdr;
    const u32* w = v.words();
    for (unsigned i = 0; w && i < r.hdr.optLeng && i < FDtVmERRORINFO::kOptWords; ++i) r.optBlk[i] = w[i];
    r.store(writeBuffer + n * FDtVmERRORINFO::kSize);
    ++n;
  }
  if (n == 0) return;
  const int bytes = static_cast<int>(n * FDtVmERRORINFO::kSize);
  // The size is tested before the write, so a file may pass the limit: at 9,936 bytes four more
  // records still go in, giving 10,224, and the next write rotates.
  if (curFileSize > kRotateSize) {
    curFileIndex = static_cast<u16>((curFileIndex + 1) % kFiles);
    curFileSize = 0;
    // The ring has come round to this run's first file, which is about to be truncated, so the
    // start of the run moves on by one.
    if (curFileIndex == outFileIndex) outFileIndex = static_cast<u16>((outFileIndex + 1) % kFiles);
    FDtVmErrorFileName(curFileIndex, outFileName, sizeof outFileName);
    fm->writeSysFile(outFileName, reinterpret_cast<char*>(writeBuffer), bytes, VM_WRITEMODE_TRUNCATE);
  } else {
    fm->writeSysFile(outFileName, reinterpret_cast<char*>(writeBuffer), bytes, VM_WRITEMODE_APPEND);
  }
  curFileSize += static_cast<u32>(bytes);
}

// Replays the end of the file just before this run's first one. The records go straight to
// FDtReportError, so this method does not queue them for writing again. It reads into writeBuffer,
// so no write from that buffer may be under way.
void FDtVmErrorReportCtrl::ReportLastError() {
  VmFileManager* fm = g_vmFileManager;
  // After seven rotations this run has overwritten that file: with outFileIndex 3, curFileIndex
  // has reached 2, and there is nothing older left to replay.
  if (!fm || outFileIndex == (curFileIndex + 1) % kFiles) return;
  char name[64];
  FDtVmErrorFileName((outFileIndex + kFiles - 1) % kFiles, name, sizeof name);
  const int size = fm->getSysFileSize(name);
  if (size <= 0) return;
  constexpr int kChunk = kWriteRecords * FDtVmERRORINFO::kSize;  // 288
  int offset = 0;
  // Skips whole chunks until at most two remain, which keeps the offset on a record boundary. For
  // 720 bytes, (144 + 287) / 288 = 1 chunk is skipped and the last 6 of 10 records are replayed.
  if (size > 2 * kChunk) offset = ((size - 2 * kChunk + kChunk - 1) / kChunk) * kChunk;
  int replayed = 0;
  while (size - offset >= static_cast<int>(FDtVmERRORINFO::kSize)) {
    const int want = size - offset < kChunk ? size - offset : kChunk;
    const int got = fm->readSysFileNow(name, reinterpret_cast<char*>(writeBuffer), want, offset);
    if (got <= 0) break;
    for (int at = 0; at + static_cast<int>(FDtVmERRORINFO::kSize) <= got; at += FDtVmERRORINFO::kSize) {
      const FDtVmERRORINFO r = FDtVmERRORINFO::load(writeBuffer + at);
      FDtReportError(r.hdr.errCode, r.hdr.errTime);
      ++replayed;
    }
    offset += got;
  }
  QeHostNote("help desk: %d errors of the last run replayed from %s\n", replayed, name);
}

// Repeated operations are merged: the same cmd and name within 30 seconds of the newest entry
// update that entry instead of using up another. Each merge renews its time, so a steady series
// stays one entry. Without a name a new entry is made.
void FDtVmErrorReportCtrl::AddLobbyOperationRecord(u16 cmd, u16 opt, u32 ident, const unsigned char* name) {
  const u32 now = vmGetTime();
  const unsigned o = lbRecord.oldest();
  TzGpGMReportLobbyStruct& newest = lbRecord.record[(o + FDtVmLobbyOperationRecord::kEntries - 1) % FDtVmLobbyOperationRecord::kEntries];
  auto copyName = [](TzGpGMReportLobbyStruct& e, const unsigned char* n) {
    std::strncpy(reinterpret_cast<char*>(e.name), reinterpret_cast<const char*>(n), sizeof e.name);
    e.name[sizeof e.name - 1] = 0;
  };
  if (newest.cmd == cmd && name && newest.timeCode != 0 &&
      std::strncmp(reinterpret_cast<const char*>(name), reinterpret_cast<const char*>(newest.name), 15) == 0 &&
      newest.timeCode + 30 >= now) {
    // An ident of 0 does not wipe out one already recorded.
    if (ident != 0) newest.ident = ident;
    newest.opt = opt;
    if (name[0]) copyName(newest, name);
    newest.timeCode = now;
  } else {
    TzGpGMReportLobbyStruct& e = lbRecord.record[o];
    e = TzGpGMReportLobbyStruct{};
    e.cmd = cmd;
    e.opt = opt;
    e.ident = ident;
    if (name) copyName(e, name);
    e.timeCode = now;
  }
  VmFileManager* fm = g_vmFileManager;
  // lbWriteBuffer must not change while its last write is under way. The operation then stays in
  // lbRecord and reaches a file with a later call's snapshot.
  if (!fm || (lbFileName[0] && fm->isWritingSysFile(lbFileName))) return;
  FDtVmLobbyOperationRecord snap = lbRecord;
  snap.timeCode = now;
  // The checksum is taken with its own field at 0 and then stored over bytes 6 and 7: a sum of
  // 0x1234 stores 0xEDCB, and the two add up to 0xFFFF. A result of 0 is stored as 0xFFFF, which
  // passes the same test.
  snap.chksum = 0;
  snap.store(lbWriteBuffer);
  u16 sum = static_cast<u16>(~lobbyRecordCheckSum(lbWriteBuffer, FDtVmLobbyOperationRecord::kSize));
  if (sum == 0) sum = 0xFFFF;
  le::store16(lbWriteBuffer + 6, sum);
  FDtVmLobbyFileName(lbCurIndex, lbFileName, sizeof lbFileName);
  fm->writeSysFile(lbFileName, reinterpret_cast<char*>(lbWriteBuffer), FDtVmLobbyOperationRecord::kSize, VM_WRITEMODE_TRUNCATE);
  // Moving to another file for each snapshot leaves the previous one whole if this write is cut
  // short.
  lbCurIndex = static_cast<u16>((lbCurIndex + 1) % kFiles);
}

// Copies from the newest entry backwards, passing over empty ones. The slot due to be overwritten
// next (k = 0) is left out, so at most seven entries come back; with oldest() at 3 the order is 2,
// 1, 0, 7, 6, 5, 4.
u16 FDtVmErrorReportCtrl::ExtractLobbyOperationRecord(TzGpGMReportLobbyStruct* out, u16 max) const {
  const unsigned o = lbRecord.oldest();
  u16 n = 0;
  for (unsigned k = FDtVmLobbyOperationRecord::kEntries - 1; k >= 1 && n < max; --k) {
    const TzGpGMReportLobbyStruct& e = lbRecord.record[(o + k) % FDtVmLobbyOperationRecord::kEntries];
    if (e.timeCode != 0) out[n++] = e;
  }
  return n;
}

void FDtVmErrorReportCtrl::Stop() {
  if (m_SemaID < 0) {
    for (FDtVmErrorValue& v : errorCodeStack) v.Clear();
    m_head = m_tail = 0;
    return;
  }
  const int old = m_SemaID;
  WaitSema(old);
  for (FDtVmErrorValue& v : errorCodeStack) v.Clear();
  m_head = m_tail = 0;
  // Cleared while the semaphore is still held, so that later Push and Pop calls return at their
  // first test instead of waiting on a deleted semaphore.
  m_SemaID = -1;
  SignalSema(old);
  VmDeleteSema(old);
}

// File indexes, curFileSize and lbRecord outlive Stop, so writing goes on in the same files.
void FDtVmErrorReportCtrl::Restart() {
  if (m_SemaID < 0) m_SemaID = newSema();
}

// ---- Entry points ----------------------------------------------------------------------------

namespace {
FDtVmErrorRecord s_log[kFDtVmErrorRingSize];
// Counts all logged errors and is not reduced when old ones are overwritten; a serial modulo the
// ring size gives its slot.
u32 s_logged = 0;
}  // namespace

void FDtVmReportVmError(int code, const void* data, unsigned int size) {
  if (code == 0) return;
  // One time for the log, the engine and the recorder, so the same error can be matched in all
  // three.
  const u32 now = vmGetTime();
  FDtVmErrorRecord& l = s_log[s_logged++ % kFDtVmErrorRingSize];
  l = FDtVmErrorRecord{};
  l.time = now;
  l.code = static_cast<u16>(code);
  if (data && size) {
    l.size = static_cast<u16>(size < kFDtVmErrorDataMax ? size : kFDtVmErrorDataMax);
    std::memcpy(l.data, data, l.size);
  }
  if (FDtDataSet::pSystemGlobalDesc) FDtReportError(code, now);
  FDtVmErrorReportCtrl* ctrl = FDtVmErrorReportCtrl::pGlobalReportCtrl;
  if (!ctrl) return;
  FDtVmErrorValue v;
  v.hdr.errTime = now;
  v.hdr.errCode = static_cast<s16>(code);
  v.SetData(data, size);
  ctrl->Push(v);
}

u32 FDtVmErrorRecordCount() { return s_logged; }

bool FDtVmGetErrorRecord(u32 serial, FDtVmErrorRecord* out) {
  // With 20 errors logged, serials 4 to 19 can still be read; serial 3 has been overwritten by 19.
  if (!out || serial >= s_logged || s_logged - serial > kFDtVmErrorRingSize) return false;
  *out = s_log[serial % kFDtVmErrorRingSize];
  return true;
}

void FDtVmAddLobbyOperationRecord(unsigned short cmd, unsigned short opt, unsigned int ident, const unsigned char* name) {
  if (FDtVmErrorReportCtrl::pGlobalReportCtrl) FDtVmErrorReportCtrl::pGlobalReportCtrl->AddLobbyOperationRecord(cmd, opt, ident, name);
}

unsigned short FDtVmExtractLobbyOperationRecord(TzGpGMReportLobbyStruct* out, unsigned short max) {
  FDtVmErrorReportCtrl* c = FDtVmErrorReportCtrl::pGlobalReportCtrl;
  return c && out ? c->ExtractLobbyOperationRecord(out, max) : 0;
}

int FDtVmReadErrorInfo(int fileIndex, FDtVmERRORINFO* out, unsigned max, unsigned first) {
  VmFileManager* fm = g_vmFileManager;
  if (fileIndex < 0 || fileIndex >= static_cast<int>(FDtVmErrorReportCtrl::kFiles) || !out || max == 0 || !fm) return 0;
  char name[64];
  FDtVmErrorFileName(static_cast<unsigned>(fileIndex), name, sizeof name);
  const int size = fm->getSysFileSize(name);
  if (size <= 0) return 0;
  // 64-bit, because first * 72 can exceed 32 bits for a large first.
  const u64 start = static_cast<u64>(first) * FDtVmERRORINFO::kSize;
  if (start >= static_cast<u64>(size)) return 0;
  unsigned n = 0;
  unsigned char rec[FDtVmERRORINFO::kSize];
  // An incomplete record at the end of the file is not returned, and a short read ends the list
  // with the records read so far.
  for (u64 at = start; n < max && at + FDtVmERRORINFO::kSize <= static_cast<u64>(size); at += FDtVmERRORINFO::kSize) {
    if (fm->readSysFileNow(name, reinterpret_cast<char*>(rec), FDtVmERRORINFO::kSize, static_cast<int>(at)) <
        static_cast<int>(FDtVmERRORINFO::kSize))
      break;
    out[n++] = FDtVmERRORINFO::load(rec);
  }
  return static_cast<int>(n);
}

#include "main/faq/faq.h"

#include <cstdio>
#include <cstring>

#include "main/core/diag.h"
#include "main/platform/sys/kv_services.h"

void FaqSystemInit() {}
// Minimal until the error recorder is built: nothing to pause or restart.
int FDtVmPause() { return 0; }
int FDtVmRestart() { return 0; }
int FDtVmGmParamInit() { return 1; }
void FDtVmGmParamEnd() {}
void FDtGmNoticeInit() {}
int FDtVmFaqStart(int entry) {
  QeHostNote("FDtVmFaqStart(%d): no FAQ yet\n", entry);
  return 0;
}
int FDtVmFaqNext(u16 page) {
  QeHostNote("FDtVmFaqNext(%u): no FAQ yet\n", static_cast<unsigned>(page));
  return 0;
}

// ---- The error ring ----------------------------------------------------------------------

namespace {
FDtVmErrorRecord s_ring[kFDtVmErrorRingSize];
u32 s_appended = 0;  // serial number of the next record
}  // namespace

// Everything here runs on the main thread between kernel calls, so the ring needs no lock.
void FDtVmReportVmError(int code, const void* data, unsigned int size) {
  if (code == 0) return;
  FDtVmErrorRecord& r = s_ring[s_appended % kFDtVmErrorRingSize];
  r = FDtVmErrorRecord{};
  s32 now = 0;
  kvGetCalendarTime(&now);
  r.time = static_cast<u32>(now);
  r.code = static_cast<u16>(code);
  if (data && size > 0) {
    r.size = static_cast<u16>(size < kFDtVmErrorDataMax ? size : kFDtVmErrorDataMax);
    std::memcpy(r.data, data, r.size);
  }
  ++s_appended;
}

u32 FDtVmErrorRecordCount() { return s_appended; }

namespace {
FDtVmLobbyOperationRecord s_operations[kFDtVmLobbyOperationsKept];
unsigned s_operationCount = 0;
}  // namespace

void FDtVmAddLobbyOperationRecord(int kind, int world, u32 id, const char* name) {
  if (s_operationCount == kFDtVmLobbyOperationsKept) {
    for (unsigned i = 1; i < kFDtVmLobbyOperationsKept; ++i) s_operations[i - 1] = s_operations[i];
    --s_operationCount;
  }
  FDtVmLobbyOperationRecord& r = s_operations[s_operationCount++];
  r = FDtVmLobbyOperationRecord{};
  r.kind = kind;
  r.world = world;
  r.id = id;
  if (name) std::snprintf(r.name, sizeof r.name, "%s", name);
}

const FDtVmLobbyOperationRecord* FDtVmLobbyOperationRecords(unsigned* count) {
  if (count) *count = s_operationCount;
  return s_operations;
}

void FDtVmClearLobbyOperationRecords() { s_operationCount = 0; }

bool FDtVmGetErrorRecord(u32 serial, FDtVmErrorRecord* out) {
  if (!out || serial >= s_appended || s_appended - serial > kFDtVmErrorRingSize) return false;
  *out = s_ring[serial % kFDtVmErrorRingSize];
  return true;
}

// ---- Platform error texts ----------------------------------------------------------------

namespace {
// "An error occurred in the service."
constexpr char kOblErrorText[] =
    "\x83\x54\x81\x5B\x83\x72\x83\x58\x82\xC5\x83\x47\x83\x89\x81\x5B\x82\xAA\x94\xAD\x90\xB6"
    "\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42";

bool s_running = false;
struct Pending {
  FDtVmOblErrorMessageCallBack callback = nullptr;
  void* user = nullptr;
};
Pending s_pending;

// Takes the pending request off before calling back, so that the callback may ask again.
void answer(const unsigned char* text) {
  const Pending p = s_pending;
  s_pending = {};
  if (p.callback) p.callback(p.user, text);
}
}  // namespace

void FDtVmInit() { s_running = true; }

void FDtVmProc() {
  if (s_pending.callback) answer(reinterpret_cast<const unsigned char*>(kOblErrorText));
}

void FDtVmTerminate() {
  if (s_pending.callback) answer(nullptr);
  s_running = false;
}

int FDtVmGetOblErrorMessage(int, FDtVmOblErrorMessageCallBack callback, void* user) {
  if (!s_running || !callback || s_pending.callback) return 0;
  s_pending = {callback, user};
  return 1;
}

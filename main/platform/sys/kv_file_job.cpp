// Whole-file reads and writes over the asynchronous file server, a step a call.
#include "main/platform/sys/kv_data_internal.h"
#include "main/platform/sys/sys.h"

#include "console/io/io.h"

// Common tail of startRead and startWrite, which set writing_ and bytes_ first because step()
// consults both once the open completes. A refused open returns its negative code before
// descriptor_ and phase_ change, so there is nothing to close.
int KvFileJob::start(const std::string& path, int flags) {
  if (busy()) return -1;
  const int d = kvFileOpen(path.c_str(), flags);
  if (d < 0) return d;
  descriptor_ = d;
  phase_ = Phase::open;
  return 0;
}

int KvFileJob::startRead(const std::string& path) {
  // start() makes the same test, but too late: bytes_ would already be cleared under a transfer
  // that is using it.
  if (busy()) return -1;
  writing_ = false;
  bytes_.clear();
  return start(path, KV_FILE_READ);
}

int KvFileJob::startWrite(const std::string& path, std::vector<u8> bytes) {
  if (busy()) return -1;
  writing_ = true;
  bytes_ = std::move(bytes);
  const int r = start(path, KV_FILE_WRITE | KV_FILE_CREATE | KV_FILE_TRUNCATE);
  if (r < 0) bytes_.clear();
  return r;
}

int KvFileJob::fail(int code) {
  abort();
  return code;
}

// Also the cleanup behind fail(), so a failed read leaves no partial data in bytes_.
void KvFileJob::abort() {
  if (descriptor_ >= 0) kvFileClose(descriptor_);
  descriptor_ = -1;
  phase_ = Phase::idle;
  bytes_.clear();
}

// Returns 0 while work remains, 1 on the call that finishes, and a negative code on failure or
// when idle. A read passes through open, seekEnd, seekBack and transfer; a write goes from open
// straight to transfer.
int KvFileJob::step() {
  switch (phase_) {
    case Phase::idle:
      return -1;
    case Phase::open: {
      const int r = kvFileOpenCheck(descriptor_);
      if (r == 0) return 0;
      if (r < 0) return fail(r);
      if (writing_) {
        const int w = kvFileWrite(descriptor_, bytes_.data(), static_cast<int>(bytes_.size()));
        if (w < 0) return fail(w);
        phase_ = Phase::transfer;
        return 0;
      }
      const int s = kvFileLseek(descriptor_, 0, SCE_SEEK_END);
      if (s < 0) return fail(s);
      phase_ = Phase::seekEnd;
      return 0;
    }
    case Phase::seekEnd: {
      int size = -1;
      const int r = kvFileLseekCheck(descriptor_, &size);
      if (r == 0) return 0;
      if (r < 0) return fail(r);
      if (size < 0) return fail(size);
      if (size > kvFileJobMaxSize) return fail(KV_FILE_ERR_CALL_FAILED);
      // Sized before the read is issued, since the read fills this storage through its raw
      // pointer; it must not be resized until the transfer ends.
      bytes_.assign(static_cast<std::size_t>(size), 0);
      const int s = kvFileLseek(descriptor_, 0, SCE_SEEK_SET);
      if (s < 0) return fail(s);
      phase_ = Phase::seekBack;
      return 0;
    }
    case Phase::seekBack: {
      int position = -1;
      const int r = kvFileLseekCheck(descriptor_, &position);
      if (r == 0) return 0;
      if (r < 0) return fail(r);
      if (position != 0) return fail(position < 0 ? position : KV_FILE_ERR_CALL_FAILED);
      const int t = kvFileRead(descriptor_, bytes_.data(), static_cast<int>(bytes_.size()));
      if (t < 0) return fail(t);
      phase_ = Phase::transfer;
      return 0;
    }
    case Phase::transfer: {
      int count = -1;
      const int r = writing_ ? kvFileWriteCheck(descriptor_, &count) : kvFileReadCheck(descriptor_, &count);
      if (r == 0) return 0;
      if (r < 0) return fail(r);
      // A short transfer counts as failure: 60 bytes moved out of 100 gives
      // KV_FILE_ERR_CALL_FAILED, while a negative count is passed on as the code.
      if (count != static_cast<int>(bytes_.size())) return fail(count < 0 ? count : KV_FILE_ERR_CALL_FAILED);
      kvFileClose(descriptor_);
      descriptor_ = -1;
      phase_ = Phase::idle;
      // A finished read keeps its bytes for the caller.
      if (writing_) bytes_.clear();
      return 1;
    }
  }
  return -1;
}

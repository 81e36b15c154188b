/*
 * Finds a fixed-size record by reading the whole block that holds it and pointing into the buffer.
 * The queued and the immediate look-up have a static buffer each, so one does not overwrite the
 * other's record. DesignationText copies the text out, which callers need if they keep it past the
 * next look-up.
 */
#include "main/windows/status/designation.h"

#include <cstring>

#include "main/core/app.h"
#include "main/files/file_manager.h"

namespace {
alignas(4) u8 loadBuff[kDesignationBlockSize];
alignas(4) u8 loadBuffNow[kDesignationBlockSize];

// For n = 37 the block starts at 2 x 1024 = 2048, and record() then takes entry 5, at byte 320.
int blockOffset(u32 n) { return static_cast<int>((n >> 4) * kDesignationBlockSize); }
DESIGNATION_DATA* record(u8* buffer, u32 n) {
  return reinterpret_cast<DESIGNATION_DATA*>(buffer + (n & 15) * sizeof(DESIGNATION_DATA));
}
}  // namespace

int DesignationFileNo() {
  return app.lang_kind == LANGUAGE_JAPANESE ? kDesignationFileJapanese : kDesignationFileOther;
}

DESIGNATION_DATA* GetDesignationData(u32 n) {
  if (!g_vmFileManager) return nullptr;
  // Without the clearing, an 0xFF left in isLoad by the previous block would pass for the arrival
  // of the new one.
  std::memset(loadBuff, 0, sizeof loadBuff);
  // Numbers whose block offset would not fit the file interface's int are never in a file.
  if ((n >> 4) > 0x1FFFFFu) return nullptr;
  if (g_vmFileManager->readFile(DesignationFileNo(), reinterpret_cast<char*>(loadBuff), kDesignationBlockSize,
                                blockOffset(n)) != 1)
    return nullptr;
  return record(loadBuff, n);
}

DESIGNATION_DATA* GetDesignationDataNow(u32 n) {
  if (!g_vmFileManager || (n >> 4) > 0x1FFFFFu) return nullptr;
  const int got = g_vmFileManager->readFileNow(DesignationFileNo(), reinterpret_cast<char*>(loadBuffNow),
                                               kDesignationBlockSize, blockOffset(n));
  return DesignationFromBlock(loadBuffNow, got, n);
}

DESIGNATION_DATA* DesignationFromBlock(u8* block, int got, u32 n) {
  // The record must have come whole: a block past the file (or cut short before it) has none.
  const int need = static_cast<int>((n & 15) + 1) * static_cast<int>(sizeof(DESIGNATION_DATA));
  // Entry 5 needs 6 x 64 = 384 bytes; a read that gave 320 holds entries 0 to 4 and yields null
  // here.
  if (!block || got < need) return nullptr;
  DESIGNATION_DATA* d = record(block, n);
  d->str[sizeof d->str - 1] = 0;
  return d;
}

char* DesignationText(const DESIGNATION_DATA* d, char* out, std::size_t outSize) {
  if (!out || outSize == 0) return out;
  out[0] = 0;
  if (!d || d->isLoad != 0xFF) return out;
  std::size_t len = strnlen(d->str, sizeof d->str);
  // One byte is kept for the terminator: an outSize of 16 takes at most 15 bytes of text.
  if (len > outSize - 1) len = outSize - 1;
  std::memcpy(out, d->str, len);
  out[len] = 0;
  return out;
}

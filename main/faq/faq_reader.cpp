/*
 * Feeds a file to the questionnaire engine piece by piece over several frames. A call with
 * checkStatus 0 starts a step and calls with a nonzero value poll it: read queues a request into
 * the shared CommonReadBuffer, then copies the bytes to readBuffer once the request is over.
 * _offset moves on only when a read is collected.
 */
#include "main/faq/faq_reader.h"

#include <cstring>

#include "main/files/file_manager.h"

FDtTzVmBrowser* FDtTzVmBrowser::p_GlobalTzVmBrowser = nullptr;

// Only the pointer to the name is kept, so the string must outlive the reader.
FDtTzVmBrowser::FDtTzVmBrowser(unsigned char langIndex, unsigned long startupNode, const unsigned char* userFile)
    : FDtBrowser(langIndex, startupNode, 0), _userFile(userFile) {}

FDtTzVmBrowser::~FDtTzVmBrowser() {
  if (p_GlobalTzVmBrowser == this) p_GlobalTzVmBrowser = nullptr;
}

FDtFileReadStat FDtTzVmBrowser::openFile(unsigned char checkStatus) {
  if (!checkStatus) {
    if (!g_vmFileManager) return FDtFILE_ERROR;
    _fileSize = usesUserFile() ? g_vmFileManager->getUserFileSize(userFileName(), 0)
                               : g_vmFileManager->getFileSize(_fileNo);
  }
  // A size of zero is an error too, so an opened file has at least one byte to read.
  if (_fileSize <= 0) return FDtFILE_ERROR;
  _offset = 0;
  _pending = 0;
  return FDtFILE_DONE;
}

bool FDtTzVmBrowser::reading() {
  return usesUserFile() ? g_vmFileManager->isReadingUserFile(userFileName(), 0) : g_vmFileManager->isReadingFile(_fileNo);
}

FDtFileReadStat FDtTzVmBrowser::read(unsigned char checkStatus, unsigned short limit) {
  s32 n = _fileSize - _offset;
  if (n <= 0) return FDtFILE_EOF;
  // With no smaller limit, 5,000 bytes come as 2,048, 2,048 and 904, then FDtFILE_EOF.
  if (n > kChunk) n = kChunk;
  if (n > limit) n = limit;
  if (!g_vmFileManager) return FDtFILE_ERROR;
  if (!checkStatus) {
    // One read at a time: the staging buffer is the whole program's.
    if (_pending || reading()) return FDtFILE_ERROR;
    std::memset(CommonReadBuffer, 0, static_cast<std::size_t>(n));
    _failureMark = g_vmFileManager->queuedFailureTotal();
    const int r = usesUserFile() ? g_vmFileManager->readUserFile(userFileName(), CommonReadBuffer, n, _offset, 0)
                                 : g_vmFileManager->readFile(_fileNo, CommonReadBuffer, n, _offset);
    if (r < 0) return FDtFILE_ERROR;
    _pending = n;
    return FDtFILE_CONT;
  }
  // Collecting: only the read this reader queued, once it is over and did not fail.
  if (!_pending) return FDtFILE_ERROR;
  if (reading()) return FDtFILE_CONT;
  const s32 got = _pending;
  // Cleared before the failure test, so that after an error the same stretch can be queued again
  // from the unchanged _offset.
  _pending = 0;
  if (g_vmFileManager->queuedFailureTotal() != _failureMark) return FDtFILE_ERROR;
  _offset += got;
  dataSize = got;
  std::memcpy(readBuffer, CommonReadBuffer, static_cast<std::size_t>(got));
  return FDtFILE_DONE;
}

FDtFileReadStat FDtTzVmBrowser::readData(unsigned char checkStatus, unsigned short readSize) {
  return read(checkStatus, readSize);
}

FDtFileReadStat FDtTzVmBrowser::readData(unsigned char checkStatus) { return read(checkStatus, kChunk); }

FDtFileReadStat FDtTzVmBrowser::closeFile(unsigned char) {
  _fileSize = 0;
  _offset = 0;
  return FDtFILE_DONE;
}

FDtFileReadStat FDtTzVmBrowser::setFilePos(unsigned char, unsigned long pos) {
  // A position past the end lands on the size, where the next read gives FDtFILE_EOF.
  const auto size = static_cast<unsigned long>(static_cast<u32>(_fileSize));
  _offset = static_cast<s32>(pos < size ? pos : size);
  return FDtFILE_DONE;
}

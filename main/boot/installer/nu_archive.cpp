// The archive images' streaming: the reader of the images on the disc (sector reads) and on
// the host link, and the engine's procInit, proc and readPercentage, which cut the stream
// into the set's numbered files.
#include <cstdio>
#include <cstring>

#include "console/io/io.h"
#include "main/boot/installer/installer.h"
#include "main/boot/installer/installer_util.h"
#include "main/core/core.h"
#include "main/platform/sys/sys.h"

namespace {

using nu_installer::kNewMode;
using nu_installer::kWriteFlags;
using nu_installer::wipe;

// The extra 64 bytes leave a whole chunk in the block after aligned64 has moved the start up by as
// much as 63.
constexpr u32 kStreamBlock = kNuStreamChunkSize + 64;
constexpr u32 kPollTicks = 16;  // about a millisecond between polls of a host read

// Rounds up to the next multiple of 64: 0x1001 becomes 0x1040, while 0x1040 stays. The result is
// not what the allocator gave out, so callers keep the raw pointer for QeFreeMem.
u8* aligned64(void* p) {
  return reinterpret_cast<u8*>((reinterpret_cast<std::uintptr_t>(p) + 63) & ~std::uintptr_t{63});
}

// Waits for the no-wait request of `fd`: its result (the open's descriptor, the bytes read).
// The thread sleeps between polls, so the threads below it run while the host link works.
int waitRequest(int fd) {
  int result = 0;
  while (kvSceIoctlReentrant(fd, SCE_FS_EXECUTING, &result) == 1) kvDelayThread(kPollTicks);
  return result;
}

}  // namespace

// ---- NuArchive -----------------------------------------------------------------------------

const QeRuntimeClass NuArchive::classNuArchive = {"NuArchive", sizeof(NuArchive), &QeWorkObject::classQeWorkObject};
const QeRuntimeClass* NuArchive::GetRuntimeClass() const { return &classNuArchive; }

// Opens nothing; that waits for _initializeCDList. A null path is kept as an empty one, which
// later selects the name form without a folder.
NuArchive::NuArchive(NU_SRCMEDIA media, const char* imagePath) : m_media(media) {
  std::snprintf(m_imagePath, sizeof m_imagePath, "%s", imagePath ? imagePath : "");
  m_readMode.trycount = 0;
  m_readMode.spindlctrl = 1;
  m_readMode.datapattern = 0;
}

// A read still under way writes into the installer's buffer, so it has to end before the object
// goes.
NuArchive::~NuArchive() { abandon(); }

void NuArchive::_getImageFileName(char* buffer, int size) const {
  if (!buffer || size <= 0) return;
  // The second set's image on the host is ROM2.DAT, as on the disc.
  const char* image = m_currentVerNum == 1 ? "ROM2.DAT" : "ROM.DAT";
  if (m_media == NU_SRCMEDIA_DVD)
    std::snprintf(buffer, static_cast<std::size_t>(size), "\\DATA\\%s;1", image);
  else if (m_imagePath[0])
    std::snprintf(buffer, static_cast<std::size_t>(size), "host0:%s/%s", m_imagePath, image);
  else
    std::snprintf(buffer, static_cast<std::size_t>(size), "host0:%s", image);
}

// Finds the image, measures it in bytes and sectors and sets the position back to the start. The
// disc branch returns the search's result, the host branch a descriptor or a negative error;
// procInit takes 0 or less as no image.
int NuArchive::_initializeCDList() {
  char name[300];
  _getImageFileName(name, sizeof name);
  m_sectorIndex = 0;
  m_imageSize = -1;
  m_hostOffset = 0;
  if (m_media == NU_SRCMEDIA_DVD) {
    // Both calls block: first until an earlier drive command has ended, then until the drive is
    // ready, because the search needs a readable disc.
    sceCdSync(0);
    sceCdDiskReady(0);
    int found = sceCdSearchFile(&m_romFile, name);
    // Rounds up, so an image one byte longer than two sectors counts as three. The widening to 64
    // bits keeps the addition from wrapping for sizes near the 32-bit limit.
    m_totalSectorNum = found ? static_cast<s32>((u64(m_romFile.size) + kCdSectorSize - 1) / kCdSectorSize) : 0;
    if (found) m_imageSize = m_romFile.size;
    return found;
  }
  // A second set or a repeat comes through here again, and the old descriptor must be closed
  // before m_descriptor is overwritten.
  abandon();
  // A no-wait descriptor: each chunk is read by the host link while the thread sleeps.
  int fd = kvSceOpenReentrant(name, SCE_RDONLY | SCE_NOWAIT);
  if (fd < 0) return fd;
  // A no-wait open returns a descriptor before its outcome is known. The real result comes from
  // the wait, so even a failed open leaves a descriptor to close.
  int r = waitRequest(fd);
  if (r < 0) {
    kvSceCloseReentrant(fd);
    return r;
  }
  m_descriptor = fd;
  s64 size = kvSceLseek64Reentrant(fd, 0, SCE_SEEK_END);
  kvSceLseekReentrant(fd, 0, SCE_SEEK_SET);
  // A failed measurement counts as an empty image, which procInit then compares with the total of
  // the size table.
  m_imageSize = size < 0 ? 0 : size;
  m_totalSectorNum = static_cast<s32>((m_imageSize + kCdSectorSize - 1) / kCdSectorSize);
  return fd;
}

// Starts one read and does not wait for it. Whether a read is under way is told by m_requested,
// not by the return value: a disc buffer smaller than a chunk also gives 1. The callers ignore the
// result and let finishRequest find out.
int NuArchive::readNextRequest(void* buffer, int bufferLen) {
  if (m_media == NU_SRCMEDIA_DVD) {
    if (bufferLen < kNuStreamChunkSize) {
      m_requested = 0;
      return 1;
    }
    if (m_sectorIndex >= m_totalSectorNum) return 0;
    // The argument 1 asks without blocking. A drive that is not ready gives -1 at once, and
    // m_sectorIndex has not moved, so the next request asks for the same sectors.
    if (sceCdDiskReady(1) != SCECdComplete) {
      m_requested = 0;
      return -1;
    }
    // The last read is cut to what remains: with 100 sectors in all and 98 done, at most 2 are
    // asked for. The count is kept because finishRequest advances by it only once the read has
    // succeeded.
    m_contentLen = m_totalSectorNum - m_sectorIndex < kNuStreamChunkSectors ? m_totalSectorNum - m_sectorIndex
                                                                             : kNuStreamChunkSectors;
    if (!sceCdRead(m_romFile.lsn + static_cast<u32>(m_sectorIndex), static_cast<u32>(m_contentLen), buffer,
                   &m_readMode)) {
      m_requested = 0;
      return -1;
    }
    m_requested = 1;
    return 1;
  }
  if (m_descriptor < 0) return 0;
  m_readBuffer = buffer;
  m_bufferLen = bufferLen;
  // A read that failed before left the position unknown: start at the bytes not yet taken.
  if (kvSceLseek64Reentrant(m_descriptor, m_hostOffset, SCE_SEEK_SET) < 0 ||
      kvSceReadReentrant(m_descriptor, buffer, bufferLen) < 0) {
    m_requested = 0;
    return -1;
  }
  m_requested = 1;
  return 1;
}

// Waits for the read and returns its bytes. A 0 has several meanings: no request, a disc read that
// must be repeated, or the end of the host image. The caller needs atEnd to tell the last one
// apart.
int NuArchive::finishRequest() {
  if (m_media == NU_SRCMEDIA_DVD) {
    if (!m_requested) return 0;
    if (sceCdSync(0) != 0) {
      m_requested = 0;
      return -1;
    }
    m_requested = 0;
    if (sceCdGetError() != SCECdErNO || sceCdGetDiskType() == SCECdNODISC) return 0;  // read again
    m_sectorIndex += m_contentLen;
    // The length is in whole sectors, so the last chunk may hold bytes past the image's end. proc
    // does not write them, as it stops by the size table.
    return m_contentLen * kCdSectorSize;
  }
  if (m_descriptor < 0 || !m_requested) return 0;
  int r = waitRequest(m_descriptor);
  m_requested = 0;
  // A read of no bytes is the host image's end. Closing the descriptor is what makes atEnd true.
  if (r == 0) {
    kvSceCloseReentrant(m_descriptor);
    m_descriptor = -1;
    return 0;
  }
  if (r < 0) return -1;
  // Moves by the bytes really delivered, so after a short read the next seek lands on the first
  // missing byte.
  m_hostOffset += r;
  m_sectorIndex = static_cast<s32>((m_hostOffset + kCdSectorSize - 1) / kCdSectorSize);
  return r;
}

// Waits for the read instead of cancelling it, since the buffer is in use until it ends. Repeated
// calls do no harm. The host descriptor is closed too, so reading on needs _initializeCDList
// again.
void NuArchive::abandon() {
  if (m_media == NU_SRCMEDIA_DVD) {
    if (m_requested) sceCdSync(0);
    m_requested = 0;
    return;
  }
  if (m_descriptor >= 0) {
    if (m_requested) waitRequest(m_descriptor);
    kvSceCloseReentrant(m_descriptor);
  }
  m_requested = 0;
  m_descriptor = -1;
}

bool NuArchive::atEnd() const {
  if (m_requested) return false;
  if (m_media == NU_SRCMEDIA_DVD) return m_sectorIndex >= m_totalSectorNum;
  return m_descriptor < 0;
}

// ---- The engine's streaming -----------------------------------------------------------------

NU_INSTMSG NuInstaller::procInit() {
  // The first set's table comes from init. For the second set the table is replaced here and the
  // progress counters start over, so that proc begins with file 0.
  if (m_currentVerNum != 0) {
    freeSizeTable();
    if (m_memPtr2) QeFreeMem(m_memPtr2);
    m_memPtr2 = nullptr;
    m_bufferB = nullptr;
    if (NU_INSTMSG r = loadSizeTable("DATA\\STABLE2.DAT"); r != NU_INSTMSG_NONE) return r;
    m_contentLen = m_bufferIndex = m_fileNum = m_fileLen = 0;
  }
  s64 total = 0;
  if (!m_sizeData || NuCheckSizeTable(m_sizeData, m_numFileCount, &total) != NU_INSTMSG_NONE)
    return m_sizeData ? NU_INSTMSG_CORRUPTIMAGE : NU_INSTMSG_INITFILEREAD;

  if (m_archive) m_archive->abandon();  // a repeat after RETRY: its read is given up first
  // The blocks may be the target of the read just given up, so freeing them must come after
  // abandon.
  if (m_memPtr) QeFreeMem(m_memPtr);
  if (m_memPtr2) QeFreeMem(m_memPtr2);
  m_memPtr = QeGetMem(kStreamBlock, MEM_UPPER, "for installing.");
  m_memPtr2 = QeGetMem(kStreamBlock, MEM_UPPER, "for writing during install.");
  // Either both blocks exist or none: with the buffer pointers null, proc refuses to run.
  if (!m_memPtr || !m_memPtr2) {
    if (m_memPtr) QeFreeMem(m_memPtr);
    if (m_memPtr2) QeFreeMem(m_memPtr2);
    m_memPtr = m_memPtr2 = nullptr;
    m_bufferA = m_bufferB = m_readBuffer = m_writeBuffer = nullptr;
    return NU_INSTMSG_INITFILE;
  }
  m_bufferA = aligned64(m_memPtr);
  m_bufferB = aligned64(m_memPtr2);
  m_readBuffer = m_bufferA;
  m_writeBuffer = m_bufferB;

  m_archive->m_readMode.trycount = 0;
  m_archive->m_totalSectorNum = 0;
  // Must be set before _initializeCDList, which picks the image's name by it.
  m_archive->m_currentVerNum = m_currentVerNum;
  if (m_archive->_initializeCDList() <= 0) {
    // No image: a missing disc can come back, an image the disc lacks cannot.
    if (m_media == NU_SRCMEDIA_DVD && discGone()) return NU_INSTMSG_RETRY;
    return NU_INSTMSG_CORRUPTIMAGE;
  }
  if (m_archive->imageSize() < total) return NU_INSTMSG_CORRUPTIMAGE;  // it ends before its files
  // Started here so that proc's first call finds a read to wait for. A failed start needs no
  // handling, because proc asks again when it gets no data.
  m_archive->readNextRequest(m_readBuffer, kNuStreamChunkSize);
  m_fileIndex = 0;
  return NU_INSTMSG_NONE;
}

// True when the current file is complete and only files of length 0 remain: sizes 10, 0, 0 are
// done after the first file. proc skips such files without creating them.
bool NuInstaller::allFilesDone() const {
  if (m_fileIndex != m_fileLen) return false;
  for (int n = m_fileNum; n < m_numFileCount; ++n)
    if (m_sizeData[n] != 0) return false;
  return true;
}

// One step of the stream, writing at most one piece of one file per call. When the write buffer is
// used up it waits for the read, swaps the two buffers and starts the next read, so reading
// overlaps with writing. WORKING means call again.
NU_INSTMSG NuInstaller::proc() {
  if (!m_sizeData || !m_readBuffer || !m_writeBuffer) return NU_INSTMSG_CORRUPTIMAGE;
  if (m_bufferIndex == m_contentLen) {
    // Nothing under way and nothing left to write: the set is complete.
    if (!m_archive->pending() && allFilesDone()) return NU_INSTMSG_DONE;
    int n = m_archive->finishRequest();
    if (m_cdReadyCB) m_cdReadyCB(m_cdReadyData);
    if (n <= 0) {
      // A failed wait is never a length: the same sectors are read again.
      if (n == 0 && m_archive->atEnd()) return allFilesDone() ? NU_INSTMSG_DONE : NU_INSTMSG_CORRUPTIMAGE;
      // RETRY changes neither the counters nor the open file, so the next call resumes at the same
      // byte.
      m_archive->readNextRequest(m_readBuffer, kNuStreamChunkSize);
      return NU_INSTMSG_RETRY;
    }
    kvSceSyncReentrant(m_pfsName, 0);
    u8* filled = m_readBuffer;
    m_readBuffer = m_writeBuffer;
    m_writeBuffer = filled;
    m_contentLen = n;
    m_bufferIndex = 0;
    m_archive->readNextRequest(m_readBuffer, kNuStreamChunkSize);
  }
  if (m_fileIndex == m_fileLen) {
    while (m_fileNum < m_numFileCount && m_sizeData[m_fileNum] == 0) ++m_fileNum;
    if (m_fileNum >= m_numFileCount) return NU_INSTMSG_DONE;
    m_fileIndex = 0;
    m_fileLen = m_sizeData[m_fileNum];
    char path[600];
    if (_getFullInstallFileName(path, sizeof path, m_fileNum) < 0) return NU_INSTMSG_DESTFILEOPEN;
    m_destHandle = kvSceOpenReentrant(path, kWriteFlags, kNewMode);
    // The first file of a new folder, such as number 128, fails to open until _createPath has made
    // the folder.
    if (m_destHandle < 0) {
      _createPath(path);
      m_destHandle = kvSceOpenReentrant(path, kWriteFlags, kNewMode);
      if (m_destHandle < 0) {
        m_destHandle = -1;
        return NU_INSTMSG_DESTFILEOPEN;
      }
    }
  }
  // Files and chunks do not line up. With 1000 bytes left in the buffer and 300 in the file, 300
  // are written, and the next call opens the next file and continues in the same buffer.
  int copy = m_contentLen - m_bufferIndex;
  if (copy > kNuStreamChunkSize) copy = kNuStreamChunkSize;
  if (copy > m_fileLen - m_fileIndex) copy = m_fileLen - m_fileIndex;
  if (kvSceWriteReentrant(m_destHandle, m_writeBuffer + m_bufferIndex, copy) < copy) {
    kvSceCloseReentrant(m_destHandle);
    m_destHandle = -1;
    return NU_INSTMSG_DESTFILEWRITE;
  }
  m_fileIndex += copy;
  m_bufferIndex += copy;
  if (m_fileIndex == m_fileLen) {
    kvSceCloseReentrant(m_destHandle);
    m_destHandle = -1;
    ++m_fileNum;
  }
  return NU_INSTMSG_WORKING;
}

// The result is in thousandths, not hundredths. Sectors read weigh twice as much as files written;
// the first set fills 0 to 750, the second 750 to 1000. With both halves at 500, m is 1500 / 3 / 4
// = 125, giving 375 for the first set and 875 for the second.
int NuInstaller::readPercentage() {
  const s64 total = m_archive ? m_archive->m_totalSectorNum : 0;
  if (total <= 0) return 0;
  const s64 pv = static_cast<s64>(m_archive->m_sectorIndex) * 1000 / total;
  const s64 pf = m_numFileCount > 0 ? static_cast<s64>(m_fileNum) * 1000 / m_numFileCount : 0;
  const int m = static_cast<int>((pf + 2 * pv) / 3 / 4);
  return m_currentVerNum ? 750 + m : m * 3;
}

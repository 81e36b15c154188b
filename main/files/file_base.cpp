// Low-level file access by full device path.
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/files/files.h"
#include "main/platform/sys/sys.h"

// Opens, reads, writes, seeks, measures and deletes files through the kvSce calls, using paths
// that already carry their device name. Nothing is kept between calls: open hands back a
// descriptor, which the caller passes to read, write and seek and finally to close. The calls for
// size, presence and status take a path and need no open first. Failures found here come back as
// negative numbers, while success may be 1, a size or a descriptor.
const QeRuntimeClass VmFileStat::classVmFileStat = {"VmFileStat", sizeof(VmFileStat),
                                                    &QeWorkObject::classQeWorkObject};
const QeRuntimeClass* VmFileStat::GetRuntimeClass() const { return &classVmFileStat; }

void VmFileStat::clear() {
  m_size = 0;
  std::memset(m_ctime, 0, sizeof m_ctime);
  std::memset(m_atime, 0, sizeof m_atime);
  std::memset(m_mtime, 0, sizeof m_mtime);
}

const QeRuntimeClass VmFileBase::classVmFileBase = {"VmFileBase", sizeof(VmFileBase),
                                                    &QeWorkObject::classQeWorkObject};
const QeRuntimeClass* VmFileBase::GetRuntimeClass() const { return &classVmFileBase; }

namespace {

constexpr int kNewMode = 0777;
constexpr int kCreatePathMax = 256;

// The first six bytes are single fields and the year takes the last two, low byte first: 2002
// (0x07D2) is stored as D2 07.
void copyTime(u8 (&out)[8], const IoTime& t) {
  out[0] = t.reserved;
  out[1] = t.second;
  out[2] = t.minute;
  out[3] = t.hour;
  out[4] = t.day;
  out[5] = t.month;
  le::store16(out + 6, t.year);
}

}  // namespace

int VmFileBase::init() {
  kvFileInit2(0);
  return 1;
}

int VmFileBase::uninit() {
  kvFileUnInit2();
  return 1;
}

int VmFileBase::open(int* descriptor, const char* path, VM_OPENMODE mode) {
  int fd = -1;
  if (path) {
    switch (mode) {
      case VM_OPENMODE_RDONLY:
        fd = kvSceOpenReentrant(path, SCE_RDONLY);
        break;
      case VM_OPENMODE_WRONLY_TRUNCATE:
        fd = kvSceOpenReentrant(path, SCE_WRONLY | SCE_CREAT | SCE_TRUNC, kNewMode);
        // Missing parent directories are made only after a first open fails. The second open
        // decides the result, so _createPath's own return value is not needed.
        if (fd < 0) {
          _createPath(path);
          fd = kvSceOpenReentrant(path, SCE_WRONLY | SCE_CREAT | SCE_TRUNC, kNewMode);
        }
        break;
      case VM_OPENMODE_WRONLY_APPEND:
        fd = kvSceOpenReentrant(path, SCE_WRONLY | SCE_CREAT | SCE_APPEND, kNewMode);
        if (fd < 0) {
          fd = -1;
        } else if (kvSceLseekReentrant(fd, 0, SCE_SEEK_END) < 0) {
          // A descriptor that could not be moved to the end is closed here, because the caller
          // receives only -1 and could not close it.
          kvSceCloseReentrant(fd);
          fd = -1;
        }
        break;
    }
  }
  if (descriptor) *descriptor = fd;
  return fd;
}

int VmFileBase::close(int descriptor) { return kvSceCloseReentrant(descriptor); }

int VmFileBase::read(int descriptor, char* buffer, int length) {
  return kvSceReadReentrant(descriptor, buffer, length);
}

int VmFileBase::write(int descriptor, char* buffer, int length) {
  return kvSceWriteReentrant(descriptor, buffer, length);
}

int VmFileBase::seek(int descriptor, int offset, VM_SEEKMODE origin) {
  int whence;
  switch (origin) {
    case VM_SEEKMODE_BEGIN: whence = SCE_SEEK_SET; break;
    case VM_SEEKMODE_CURRENT: whence = SCE_SEEK_CUR; break;
    case VM_SEEKMODE_END: whence = SCE_SEEK_END; break;
    default: return -1;
  }
  // Success is 1, not the new position.
  return kvSceLseekReentrant(descriptor, offset, whence) < 0 ? -1 : 1;
}

int VmFileBase::getFileSize(const char* path) {
  if (!path) return -1;
  if (std::strncmp(path, "cdrom0", 6) == 0) {
    int fd = kvSceOpenReentrant(path, SCE_RDONLY);
    if (fd < 0) return -1;
    int here = kvSceLseekReentrant(fd, 0, SCE_SEEK_CUR);
    int size = here < 0 ? -1 : kvSceLseekReentrant(fd, 0, SCE_SEEK_END);
    int back = size < 0 ? -1 : kvSceLseekReentrant(fd, here, SCE_SEEK_SET);
    kvSceCloseReentrant(fd);
    return back < 0 ? -1 : size;
  }
  IoStat st;
  if (kvSceGetstatReentrant(path, &st) < 0) return -1;
  return static_cast<int>(st.size);
}

int VmFileBase::remove(const char* path) {
  if (!path) return -1;
  return kvSceRemoveReentrant(path);
}

int VmFileBase::exists(const char* path) {
  if (!path) return -1;
  IoStat st;
  // This is the status call's own result, not a truth value: a missing file gives a negative
  // number, so test the sign.
  return kvSceGetstatReentrant(path, &st);
}

int VmFileBase::getFileState(const char* path, VmFileStat* record) {
  if (!record) return -1;
  if (!path) {
    record->clear();
    return -1;
  }
  // The development host keeps no status.
  if (std::strncmp(path, "host", 4) == 0) {
    record->clear();
    return 1;
  }
  IoStat st;
  if (kvSceGetstatReentrant(path, &st) < 0) {
    // The record is cleared on failure so that the caller never reads values left from an earlier
    // file.
    record->clear();
    return -1;
  }
  record->m_size = static_cast<s32>(st.size);
  copyTime(record->m_ctime, st.ctime);
  copyTime(record->m_atime, st.atime);
  copyTime(record->m_mtime, st.mtime);
  return 1;
}

int VmFileBase::_createPath(const char* path) {
  if (!path) return -1;
  char prefix[kCreatePathMax + 1];
  // Each slash ends a prefix to create: "host0:/a/b/c.dat" tries "host0:", "host0:/a" and
  // "host0:/a/b". The part after the last slash is taken as the file name and is not created.
  for (int i = 0; i < kCreatePathMax && path[i]; ++i) {
    if (path[i] != '/') continue;
    std::memcpy(prefix, path, static_cast<std::size_t>(i));
    prefix[i] = 0;
    kvSceMkdirReentrant(prefix, kNewMode);  // an existing directory is the normal case
  }
  return 1;
}

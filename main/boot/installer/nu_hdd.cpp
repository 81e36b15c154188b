// The hard-disk partition calls of the installer: each builds the partition's device string
// and makes one call of the console's file library. The strings carry passwords and are
// wiped after the call.
#include <cstdio>
#include <cstring>

#include "console/io/io.h"
#include "main/boot/installer/installer.h"
#include "main/boot/installer/installer_util.h"
#include "main/core/core.h"

namespace {

using nu_installer::kNewMode;
using nu_installer::kWriteFlags;
using nu_installer::wipe;

constexpr int kCreateFlags = SCE_RDWR | SCE_CREAT;  // 0x203

// A device string in a buffer that is wiped when it goes.
struct DeviceString {
  char text[512] = {};
  bool ok = false;
  template <class... Args>
  explicit DeviceString(const char* format, Args... args) {
    // snprintf returns the length it wanted, so a string of 512 characters or more is refused. A
    // cut one could name another partition or carry part of a password.
    int n = std::snprintf(text, sizeof text, format, args...);
    ok = n > 0 && n < static_cast<int>(sizeof text);
  }
  // The wipe writes through a volatile pointer, so the compiler cannot drop it as a store to a
  // dying object.
  ~DeviceString() { wipe(text, sizeof text); }
  DeviceString(const DeviceString&) = delete;
  DeviceString& operator=(const DeviceString&) = delete;
};

const char* orEmpty(const char* s) { return s ? s : ""; }

}  // namespace

// Being noexcept, a null result makes the new expression yield null without running the
// constructor; installEncFile tests for that.
void* NuHdd::operator new(std::size_t size) noexcept {
  return size > kQeMaxRequest ? nullptr : QeGetMem(static_cast<u32>(size), MEM_WORK, "NuHdd");
}
void NuHdd::operator delete(void* p) noexcept { QeFreeMem(p); }

NuHdd::NuHdd(const char* hddName) {
  sceFsInit();
  // A name that does not fit is not copied at all, rather than cut to another device's name.
  if (hddName && std::strlen(hddName) < sizeof m_hddName) std::strcpy(m_hddName, hddName);
  m_pfsNum = 0;
}

NuHdd::~NuHdd() = default;

// Needs an exact match. A drive that cannot be opened and a listing that fails both answer 0, the
// same as a missing partition.
u8 NuHdd::partitionExists(const char* partitionName) {
  int fd = sceDopen(m_hddName);
  if (fd < 0) return 0;
  IoDirent e;
  u8 found = 0;
  while (!found && sceDread(fd, &e) > 0)
    if (partitionName && std::strcmp(e.name, partitionName) == 0) found = 1;
  sceDclose(fd);
  return found;
}

// Opening with the create flag makes the partition, so the descriptor is closed at once. Commas
// part the fields, which is why no password may contain one.
int NuHdd::makeMainPartition(const char* partitionName, const char* fullPass, const char* readPass,
                             const char* partitionSize) {
  DeviceString s("%s%s,%s,%s,%s,PFS", m_hddName, orEmpty(partitionName), orEmpty(fullPass),
                 orEmpty(readPass), orEmpty(partitionSize));
  // A string that did not fit becomes an error here without reaching the library.
  int fd = s.ok ? sceOpen(s.text, kCreateFlags) : -SCE_EINVAL;
  if (fd < 0) {
    _getError(fd);
    return -1;
  }
  sceClose(fd);
  return 1;
}

// Adds one piece to an existing partition: opens it by name and passwords, then sends the size as
// text, its closing zero included.
int NuHdd::makeSubPartition(const char* partitionName, const char* fullPass, const char* readPass,
                            const char* subPartitionSize) {
  DeviceString s("%s%s,%s,%s", m_hddName, orEmpty(partitionName), orEmpty(fullPass), orEmpty(readPass));
  int fd = s.ok ? sceOpen(s.text, kCreateFlags) : -SCE_EINVAL;
  if (fd < 0) {
    _getError(fd);
    return -1;
  }
  const char* size = orEmpty(subPartitionSize);
  int r = sceIoctl2(fd, SCE_HDD_ADD_SUB, size, static_cast<unsigned>(std::strlen(size) + 1), nullptr, 0);
  // Closed before the result is judged, so that neither exit leaks the descriptor.
  sceClose(fd);
  if (r < 0) {
    _getError(r);
    return -1;
  }
  return 1;
}

int NuHdd::removeMainPartition(const char* partitionName, const char* fullPass) {
  DeviceString s("%s%s,%s", m_hddName, orEmpty(partitionName), orEmpty(fullPass));
  int r = s.ok ? sceRemove(s.text) : -SCE_EINVAL;
  if (r < 0) {
    _getError(r);
    return -1;
  }
  return 1;
}

int NuHdd::formatPfs(const char* partitionName, const char* fullPass, int zoneSize, const char* pfsName) {
  DeviceString s("%s%s,%s", m_hddName, orEmpty(partitionName), orEmpty(fullPass));
  // The zone size comes in kilobytes and goes out in bytes: init's 64 becomes 65536.
  s32 arg = zoneSize * 1024;
  int r = s.ok ? sceFormat(orEmpty(pfsName), s.text, &arg, sizeof arg) : -SCE_EINVAL;
  if (r < 0) {
    _getError(r);
    return -1;
  }
  ++m_pfsNum;
  return 1;
}

int NuHdd::mountPfs(const char* partitionName, const char* fullPass, const char* pfsName) {
  DeviceString s("%s%s,%s", m_hddName, orEmpty(partitionName), orEmpty(fullPass));
  int r = s.ok ? sceMount(orEmpty(pfsName), s.text, 0, nullptr, 0) : -SCE_EINVAL;
  if (r < 0) {
    _getError(r);
    return -1;
  }
  return 1;
}

int NuHdd::unmountPfs(const char* pfsName) {
  int r = sceUmount(orEmpty(pfsName));
  if (r < 0) {
    _getError(r);
    return -1;
  }
  return 1;
}

// Keeps the error's name in m_errorString, where the next failure overwrites it. The callers
// return only -1, so this text is all that remains of the cause.
const char* NuHdd::_getError(int no) {
  const char* name = "huh?";
  switch (no) {
    case -SCE_EMFILE: name = "SCE_EMFILE"; break;
    case -SCE_EINVAL: name = "SCE_EINVAL"; break;
    case -SCE_ENODEV: name = "SCE_ENODEV"; break;
    case -SCE_EBADF: name = "SCE_EBADF"; break;
    case -6: name = "SCE_ENXIO"; break;
    default: break;
  }
  std::snprintf(m_errorString, sizeof m_errorString, "%s", name);
  return m_errorString;
}

// The installer engine: the drive check, the game partition's making, formatting and
// attribute area, the platform registration and program files, the tables, the misc packs,
// the last files and the removal. The archive streaming is nu_archive.cpp.
#include <cstdio>
#include <cstring>

#include "console/bytes/bytes.h"
#include "console/io/io.h"
#include "main/boot/installer/installer.h"
#include "main/boot/installer/installer_util.h"
#include "main/core/core.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/sys.h"
#include "main/text/nu_common.h"

// Settings shared by the whole program, written by setMode and cleared by NuInstallerReset. The
// constructor does not read them; an instance works from its own arguments.
NU_SRCMEDIA NuInstaller::s_media = NU_SRCMEDIA_DVD;
char NuInstaller::s_srcPath[256] = {};
char NuInstaller::s_destPath[256] = {};
// The password in clear. It is filled by decryptPassword and stays until wipePassword, which
// PasswordUse calls by itself.
char NuInstaller::s_password[kNuPasswordLength + 1] = {};

namespace {

using nu_installer::kNewMode;
using nu_installer::kWriteFlags;
using nu_installer::wipe;

// Must be a power of two, because init rounds with a bit mask made from it.
constexpr u32 kMemAlign = 64;

// The password in its stored form, kept between operations; it is decoded only when one needs it.
char s_storedPassword[kNuPasswordLength + 1] = {};

// Our per-character transform (docs/installer.md): the stored form is the password's
// printable characters, in reverse order, each shifted forward by its own step within
// '!'..'~'; building the password shifts them back.
constexpr int kFirst = 0x21, kSpan = 94;
// The step for place i: 13, 20, 27 and so on, kept below the 94 characters of the range.
int stepOf(int i) { return (13 + 7 * i) % kSpan; }

// Takes the size from the array's type. Text that does not fit gives -1 and an empty string, never
// a cut path that would name another file.
template <std::size_t N, class... Args>
int format(char (&out)[N], const char* fmt, Args... args) {
  int n = std::snprintf(out, N, fmt, args...);
  if (n < 0 || n >= static_cast<int>(N)) {
    out[0] = 0;
    return -1;
  }
  return 1;
}

// The same rule for a plain pointer and its size. The formats use one to three strings, and printf
// ignores arguments the format does not ask for.
int formatTo(char* out, int size, const char* fmt, const char* a, const char* b = nullptr,
             const char* c = nullptr) {
  if (!out || size <= 0) return -1;
  int n = std::snprintf(out, static_cast<std::size_t>(size), fmt, a, b, c);
  if (n < 0 || n >= size) {
    out[0] = 0;
    return -1;
  }
  return 1;
}

// The password for one operation: built on entry, wiped when the outermost use ends.
int s_passwordUses = 0;
// Uses may nest: _makePartition still holds one when it calls _makeDividedPartition. The count
// goes 1, 2, 1, 0 and the buffer is wiped only at 0, so the inner end does not clear what the
// outer pw points to.
struct PasswordUse {
  const char* pw;
  PasswordUse() {
    if (s_passwordUses++ == 0) NuInstaller::decryptPassword(s_storedPassword);
    // A stored form that cannot be decoded leaves the buffer zeroed, and pw becomes null. Each
    // user has to test it before building a device string.
    pw = NuInstaller::s_password[0] ? NuInstaller::s_password : nullptr;
  }
  ~PasswordUse() {
    if (--s_passwordUses == 0) NuInstaller::wipePassword();
  }
  // A copy would lower the count a second time and wipe the password too early.
  PasswordUse(const PasswordUse&) = delete;
  PasswordUse& operator=(const PasswordUse&) = delete;
};

// Looks at whole parts between separators of either kind: "a/../b" and "..\b" are found, while
// "a..b" and "..." are not.
bool hasDotDotPart(const char* name) {
  const char* p = name;
  while (*p) {
    const char* start = p;
    while (*p && *p != '/' && *p != '\\') ++p;
    if (p - start == 2 && start[0] == '.' && start[1] == '.') return true;
    if (*p) ++p;
  }
  return false;
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

// ---- Checks of outside input ---------------------------------------------------------------

NU_INSTMSG NuCheckMiscHeader(const u8* bytes, NuMiscHeader* out) {
  // Filled locally first, so a refused header leaves the caller's struct untouched.
  NuMiscHeader h;
  h.total = le::loadS32(bytes);
  // The total includes the header itself. These two limits keep the body from being negative and
  // below the install buffer's size, which miscFiles relies on when it reads.
  if (h.total >= kNuInstallBufferSize) return NU_INSTMSG_MISCTOOLARGE;
  if (h.total < kNuMiscHeaderSize) return NU_INSTMSG_MISCSIZEWRONG;
  const u8* name = bytes + 4;
  // The name must end inside its field, otherwise the string calls below would run past it.
  const void* end = std::memchr(name, 0, kNuMiscNameSize);
  if (!end) return NU_INSTMSG_MISCSIZEWRONG;
  std::memcpy(h.name, name, static_cast<std::size_t>(static_cast<const u8*>(end) - name) + 1);
  const char* own = h.name;
  // The prefix and one character after it are skipped, six in all, as miscFiles does:
  // "<SYS>/a.dat" leaves "a.dat", and "<SYS>/" leaves nothing and is refused. The separator test
  // on own also stops "<SYS>//a.dat".
  if (std::strncmp(h.name, "<SYS>", 5) == 0) own = std::strlen(h.name) > 6 ? h.name + 6 : "";
  if (!*own || isSeparator(own[0]) || isSeparator(h.name[0]) || hasDotDotPart(h.name))
    return NU_INSTMSG_MISCFILEOPEN;
  if (out) *out = h;
  return NU_INSTMSG_NONE;
}

// Testing after each addition keeps the sum within a signed 32-bit value: 0x7FFFFFFF followed by 1
// is refused at the second entry. The total is stored only when the whole table passes.
NU_INSTMSG NuCheckSizeTable(const s32* sizes, int count, s64* total) {
  s64 sum = 0;
  for (int i = 0; i < count; ++i) {
    if (sizes[i] < 0) return NU_INSTMSG_CORRUPTIMAGE;
    sum += sizes[i];
    if (sum > 0x7FFFFFFF) return NU_INSTMSG_CORRUPTIMAGE;
  }
  if (total) *total = sum;
  return NU_INSTMSG_NONE;
}

// ---- The engine ----------------------------------------------------------------------------

const QeRuntimeClass NuInstaller::classNuInstaller = {"NuInstaller", sizeof(NuInstaller),
                                                      &QeWorkObject::classQeWorkObject};
const QeRuntimeClass* NuInstaller::GetRuntimeClass() const { return &classNuInstaller; }

NuInstaller::NuInstaller(NU_SRCMEDIA media, const char* pfsName, const char* srcPath, const char* destPath,
                         const char* partitionName, const char* oblPartitionName)
    : m_media(media) {
  m_archive = new NuArchive(media, srcPath);
  m_hdd = new NuHdd("hdd0:");
  auto copy = [](char (&out)[256], const char* in) { std::snprintf(out, sizeof out, "%s", in ? in : ""); };
  copy(m_pfsName, pfsName);
  copy(m_srcPath, srcPath);
  copy(m_destPath, destPath);
  copy(m_partitionName, partitionName);
  copy(m_oblPartitionName, oblPartitionName);
}

// The read must end before the blocks it fills are freed. Deleting m_archive would also end it,
// but only after they had gone.
NuInstaller::~NuInstaller() {
  if (m_archive) m_archive->abandon();
  if (m_memPtr) QeFreeMem(m_memPtr);
  if (m_memPtr2) QeFreeMem(m_memPtr2);
  m_memPtr = m_memPtr2 = nullptr;
  freeSizeTable();
  delete m_archive;
  delete m_hdd;
  m_archive = nullptr;
  m_hdd = nullptr;
}

int NuInstaller::setMode(NU_SRCMEDIA media, const char* srcPath, const char* destPath) {
  // Everything is tested before anything is stored, so a refused call leaves the earlier settings
  // whole.
  if (!srcPath || !destPath || std::strlen(srcPath) >= 255 || std::strlen(destPath) >= 255) return -1;
  s_media = media;
  std::strcpy(s_srcPath, srcPath);
  std::strcpy(s_destPath, destPath);
  return 1;
}

void NuInstaller::setStoredPassword(const char* stored) {
  // The whole buffer is cleared first, so a shorter new value leaves no tail of the old one
  // behind. Passing null just clears it.
  wipe(s_storedPassword, sizeof s_storedPassword);
  if (stored) std::snprintf(s_storedPassword, sizeof s_storedPassword, "%s", stored);
}

namespace {
// The password of a stored form into out (9 bytes); false (out wiped) when it is not one.
bool decode(const char* stored, char* out) {
  wipe(out, kNuPasswordLength + 1);
  if (!stored || std::strlen(stored) != kNuPasswordLength) return false;
  for (int i = 0; i < kNuPasswordLength; ++i) {
    // Reads from the back: the first character of the password comes from the last stored one.
    const int c = static_cast<unsigned char>(stored[kNuPasswordLength - 1 - i]);
    // Adding kSpan keeps the remainder from going negative. For i = 0 the step is 13, so a stored
    // '!' gives (0 + 94 - 13) % 94 = 81, which is 'r'. The range of c is tested just below, before
    // p is used.
    const char p = static_cast<char>(kFirst + (c - kFirst + kSpan - stepOf(i)) % kSpan);
    if (c < kFirst || c >= kFirst + kSpan || p == ',') {  // a ',' would end the device string's field
      wipe(out, kNuPasswordLength + 1);
      return false;
    }
    out[i] = p;
  }
  return true;
}
}  // namespace

// Decodes into a local buffer, so the check neither fills nor clears s_password while an operation
// may be using it.
bool NuInstaller::hasPassword() {
  char pw[kNuPasswordLength + 1];
  bool ok = decode(s_storedPassword, pw);
  wipe(pw, sizeof pw);
  return ok;
}

// Fills the shared buffer and returns it. Whoever calls this directly also has to call
// wipePassword; null means the stored form was refused and the buffer is zeroed.
char* NuInstaller::decryptPassword(const char* stored) { return decode(stored, s_password) ? s_password : nullptr; }

char* NuInstaller::buildPassword() { return decryptPassword(s_storedPassword); }

void NuInstaller::wipePassword() { wipe(s_password, sizeof s_password); }

// The paths are emptied by their first byte alone, while both password buffers are overwritten in
// full.
void NuInstallerReset() {
  NuInstaller::s_media = NU_SRCMEDIA_DVD;
  NuInstaller::s_srcPath[0] = 0;
  NuInstaller::s_destPath[0] = 0;
  NuInstaller::wipePassword();
  NuInstaller::setStoredPassword(nullptr);
}

// ---- Paths ---------------------------------------------------------------------------------

int NuInstaller::_getFullSrcName(char* out, int size, const char* name) const {
  if (m_media == NU_SRCMEDIA_HOST)
    return m_srcPath[0] ? formatTo(out, size, "host0:%s/%s", m_srcPath, name) : formatTo(out, size, "host0:%s", name);
  return m_srcPath[0] ? formatTo(out, size, "cdrom0:\\%s\\%s", m_srcPath, name)
                      : formatTo(out, size, "cdrom0:\\%s", name);
}

int NuInstaller::_getFullDestName(char* out, int size, const char* name) const {
  return m_destPath[0] ? formatTo(out, size, "%s/%s/%s", m_pfsName, m_destPath, name)
                       : formatTo(out, size, "%s/%s", m_pfsName, name);
}

int NuInstaller::_getFullSysFileName(char* out, int size, const char* name) const {
  return m_destPath[0] ? formatTo(out, size, "%s/%s/SYS/%s", m_pfsName, m_destPath, name)
                       : formatTo(out, size, "%s/SYS/%s", m_pfsName, name);
}

int NuInstaller::_getFullInstallFileName(char* out, int size, int fileNum) const {
  if (!out || size <= 0) return -1;
  // Each folder holds 128 files. File 300 of the second set goes to 300 / 128 = 2 and 300 % 128 =
  // 44, that is ROM2/2/44.DAT.
  const char* set = m_currentVerNum ? "ROM2" : "ROM";
  int n = m_destPath[0] ? std::snprintf(out, static_cast<std::size_t>(size), "%s/%s/%s/%d/%d.DAT", m_pfsName,
                                        m_destPath, set, fileNum / 128, fileNum % 128)
                        : std::snprintf(out, static_cast<std::size_t>(size), "%s/%s/%d/%d.DAT", m_pfsName, set,
                                        fileNum / 128, fileNum % 128);
  if (n < 0 || n >= size) {
    out[0] = 0;
    return -1;
  }
  return 1;
}

// ---- The drive -----------------------------------------------------------------------------

NU_INSTMSG NuInstaller::checkHdd() {
  int status = kvSceDevctlReentrant("hdd0:", SCE_HDD_STATUS, nullptr, 0, nullptr, 0);
  // A status of 1 means a drive that is present but not formatted; any other value except 0 is
  // reported as no drive.
  if (status == 1) return NU_INSTMSG_NOTFORMATTED;
  if (status != 0) return NU_INSTMSG_NOHDD;
  int fd = kvSceDopenReentrant("hdd0:");
  if (fd < 0) return NU_INSTMSG_CHECK_UNKNOWN;
  // Counted in sectors. The game's own partition is left out, so an earlier install of it does not
  // count against the free space.
  u32 used = 0;
  IoDirent e;
  // A failing read ends the listing as its end does.
  while (kvSceDreadReentrant(fd, &e) > 0)
    if (e.stat.mode != 0 && std::strcmp(e.name, m_partitionName) != 0) used += e.stat.size;
  kvSceDcloseReentrant(fd);
  u32 total = static_cast<u32>(kvSceDevctlReentrant("hdd:", SCE_HDD_TOTAL_SECTORS, nullptr, 0, nullptr, 0));
  return total - used < kNuRequiredSectors ? NU_INSTMSG_NOTENOUGHSPACE : NU_INSTMSG_NONE;
}

// Mounts the partition for a moment and looks only for the presence of config.sys. No password, a
// failed mount and a failed unmount all answer 0.
int NuInstaller::_installDone() {
  PasswordUse pw;
  if (!pw.pw || m_hdd->mountPfs(m_partitionName, pw.pw, m_pfsName) < 0) return 0;
  char path[300];
  IoStat st;
  bool found = format(path, "%s/config.sys", m_pfsName) > 0 && kvSceGetstatReentrant(path, &st) >= 0;
  if (m_hdd->unmountPfs(m_pfsName) < 0) return 0;
  return found ? 1 : 0;
}

// The listing is asked first, so no mount is tried on a partition that is not there.
bool NuInstaller::isPreInstalled() { return m_hdd->partitionExists(m_partitionName) && _installDone(); }

// The product needs 64 bits: 100000 free zones of 65536 bytes are over 6 GB. The result is -1 if
// either question fails.
s64 NuInstaller::freeSpace() {
  s64 zones = kvSceDevctlReentrant(m_pfsName, SCE_PFS_ZONE_FREE, nullptr, 0, nullptr, 0);
  s64 zone = kvSceDevctlReentrant(m_pfsName, SCE_PFS_ZONE_SIZE, nullptr, 0, nullptr, 0);
  return zones < 0 || zone < 0 ? -1 : zones * zone;
}

// ---- Partition making ----------------------------------------------------------------------

int NuInstaller::_makePartition(int gigaSize) {
  PasswordUse pw;
  if (!pw.pw) return -1;
  // Tries pieces of 1 GB first, one main partition and gigaSize - 1 added ones; init's 8 makes 1 +
  // 7. If any piece fails, the work starts again with 128 MB pieces.
  if (m_hdd->makeMainPartition(m_partitionName, pw.pw, pw.pw, "1G") < 0) return _makeDividedPartition(gigaSize);
  for (int i = 1; i < gigaSize; ++i) {
    if (m_hdd->makeSubPartition(m_partitionName, pw.pw, pw.pw, "1G") < 0) {
      // The divided attempt uses the same name, so the half-made partition must go first. If it
      // cannot be removed, there is no point in trying.
      if (m_hdd->removeMainPartition(m_partitionName, pw.pw) < 0) return -1;
      return _makeDividedPartition(gigaSize);
    }
  }
  return 1;
}

int NuInstaller::_makeDividedPartition(int gigaSize) {
  PasswordUse pw;
  if (!pw.pw) return -1;
  if (m_hdd->makeMainPartition(m_partitionName, pw.pw, pw.pw, "128M") < 0) return -1;
  // Eight pieces of 128 MB make one gigabyte, so 8 GB takes 64: the main partition and 63 added
  // ones.
  for (int i = 1; i < gigaSize * 8; ++i) {
    if (m_hdd->makeSubPartition(m_partitionName, pw.pw, pw.pw, "128M") < 0) {
      m_hdd->removeMainPartition(m_partitionName, pw.pw);
      return -1;
    }
  }
  return 1;
}

// Writes the icon data to the partition through its device string, not through a mounted file
// system. It needs the buffer set up by init, which calls this before mounting.
int NuInstaller::_installAttribute(const char* deviceName) {
  char src[512];
  if (_getFullSrcName(src, sizeof src, "ICON.DAT") < 0 || !m_readBuffer) return -1;
  int size = _getFileSize(src);
  if (size < 0 || size > kNuInstallBufferSize) return -1;
  if (_readFile(src, m_readBuffer, size) < 0) return -1;
  // Rounds up to whole 512-byte sectors: 1000 becomes 1024 with 24 zero bytes after the data, and
  // 1024 stays.
  const int rounded = (size + 511) & ~511;
  std::memset(m_readBuffer + size, 0, static_cast<std::size_t>(rounded - size));
  PasswordUse pw;
  char dev[600];
  if (!pw.pw || format(dev, "%s%s,%s,%s", deviceName, m_partitionName, pw.pw, pw.pw) < 0) return -1;
  int fd = kvSceOpenReentrant(dev, SCE_RDWR);
  // The string holds the password, so it is wiped straight after the open, ahead of every return
  // below.
  wipe(dev, sizeof dev);
  if (fd < 0) return fd;
  if (kvSceWriteReentrant(fd, m_readBuffer, rounded) < 0) {
    kvSceCloseReentrant(fd);
    return -1;
  }
  return kvSceCloseReentrant(fd) < 0 ? -1 : 1;
}

// Registers the contents and copies two program files from pfs2: to pfs1:, so the game partition
// must be mounted already. Each exit after the first mount unmounts the other partition again.
NU_INSTMSG NuInstaller::_installElf() {
  if (!kvMountOblPartition(m_oblPartitionName)) return NU_INSTMSG_OBLNOTFOUND;
  int registered;
  {
    // The inner block ends the password's use before the copying starts.
    PasswordUse pw;
    registered = pw.pw ? kvRegisterOblContents(1, pw.pw, m_partitionName) : 0;
  }
  if (!registered) {
    kvUmountOblPartition();
    return NU_INSTMSG_OBLNOTFOUND;
  }
  if (_copyFile("pfs2:/tmp/\\TZVM_OBL.ENC", "pfs1:/image/tzvm/prog/ps2/tzvm_obl.pex.enc", false) < 0 ||
      _copyFile("pfs2:/tmp/\\ROZEVA.ENC", "pfs1:/image/tzvm/prog/ps2/rozeva.enc", false) < 0) {
    kvUmountOblPartition();
    return NU_INSTMSG_OBLNOTFOUND;
  }
  return kvUmountOblPartition() ? NU_INSTMSG_NONE : NU_INSTMSG_OBLNOTFOUND;
}

// ---- init ----------------------------------------------------------------------------------

NU_INSTMSG NuInstaller::init() {
  // init may be called again after RETRY. The block is taken only once, and the raw pointer is
  // kept for freeing.
  if (!m_memPtr) {
    m_memPtr = QeGetMem(kNuInstallBufferSize + kMemAlign, MEM_UPPER, "for installing.");
    if (!m_memPtr) return NU_INSTMSG_INITFILE;
    m_bufferA = reinterpret_cast<u8*>((reinterpret_cast<std::uintptr_t>(m_memPtr) + kMemAlign - 1) & ~std::uintptr_t{kMemAlign - 1});
    m_readBuffer = m_bufferA;
  }
  // Once mounted, a repeated call skips this part, so the partition is not removed and formatted a
  // second time.
  if (!m_isMounted) {
    PasswordUse pw;
    if (!pw.pw) return m_cleanInstall ? NU_INSTMSG_CREATEPARTITION : NU_INSTMSG_MOUNT;
    // The order is fixed: remove the old partition, make, format, write the attribute data, then
    // mount. A RETRY from the attribute step makes the next call begin again with the removal.
    if (m_cleanInstall) {
      if (m_hdd->partitionExists(m_partitionName) && m_hdd->removeMainPartition(m_partitionName, pw.pw) < 0)
        return NU_INSTMSG_REMOVEPARTITION;
      if (_makePartition(8) < 0) return NU_INSTMSG_CREATEPARTITION;
      if (m_hdd->formatPfs(m_partitionName, pw.pw, 64, m_pfsName) < 0) return NU_INSTMSG_FORMATPARTITION;
      if (_installAttribute("hdd0:") < 0) return NU_INSTMSG_RETRY;
    }
    if (m_hdd->mountPfs(m_partitionName, pw.pw, m_pfsName) < 0) return NU_INSTMSG_MOUNT;
    m_isMounted = 1;
  }
  NU_INSTMSG elf = _installElf();
  if (elf != NU_INSTMSG_NONE) return elf;

  // Opening with the truncate flag and closing leaves a file of no bytes. A failure here is not
  // reported.
  const char* const empties[] = {"pfs1:/config.sys", "pfs1:/patch.ver", "pfs1:/file.txt"};
  for (int i = 0; i < 3; ++i) {
    int fd = kvSceOpenReentrant(empties[i], kWriteFlags, kNewMode);
    if (fd < 0) {
      _createPath(i == 1 ? "../../patch.ver" : empties[i]);
      fd = kvSceOpenReentrant(empties[i], kWriteFlags, kNewMode);
    }
    if (fd >= 0) kvSceCloseReentrant(fd);
  }
  if (_copyFile("cdrom0:\\OBLKEY.DAT;1", "pfs1:/oblkey.dat", true) < 0) return NU_INSTMSG_RETRY;
  if (_createSysDirectory() < 0) return NU_INSTMSG_SYSDIR;
  const char* const tables[][2] = {{"DATA\\FTABLE.DAT", "FTABLE.DAT"}, {"DATA\\FTABLE2.DAT", "ROM2/FTABLE2.DAT"},
                                   {"DATA\\VTABLE.DAT", "VTABLE.DAT"}, {"DATA\\VTABLE2.DAT", "ROM2/VTABLE2.DAT"},
                                   {"DATA\\STABLE.DAT", "STABLE.DAT"}, {"DATA\\STABLE2.DAT", "ROM2/STABLE2.DAT"}};
  for (auto& t : tables)
    if (_installFile(t[0], t[1]) < 0) return NU_INSTMSG_RETRY;
  // The copy just installed is not what gets loaded: the table is read from the source, and
  // procInit and proc work from it.
  NU_INSTMSG table = loadSizeTable("DATA\\STABLE.DAT");
  if (table != NU_INSTMSG_NONE) return table;
  // Equal values tell proc that the write buffer is empty, so its first call waits for a read.
  m_contentLen = m_bufferIndex = 0;
  return NU_INSTMSG_NONE;
}

// Only a disc that has gone turns the failure into RETRY; with host files a failed read stays
// final.
NU_INSTMSG NuInstaller::loadSizeTable(const char* srcName) {
  NU_INSTMSG r = readSizeTable(srcName);
  // A disc taken out comes back: its table is read again then.
  if (r == NU_INSTMSG_INITFILEREAD && m_media == NU_SRCMEDIA_DVD && discGone()) return NU_INSTMSG_RETRY;
  return r;
}

// The old table goes first, so after any failure m_sizeData is null and the count 0.
NU_INSTMSG NuInstaller::readSizeTable(const char* srcName) {
  freeSizeTable();
  char src[512];
  if (_getFullSrcName(src, sizeof src, srcName) < 0) return NU_INSTMSG_INITFILEREAD;
  int size = _getFileSize(src);
  if (size < 0) return NU_INSTMSG_INITFILEREAD;
  m_numFileCount = size / 4;
  // At least 4 bytes are taken, so an empty file yields a table without entries and not a null
  // pointer, which procInit would report as a read failure.
  m_sizeData = static_cast<s32*>(QeGetMem(static_cast<u32>(size < 4 ? 4 : size), MEM_WORK,
                                          "New size data during install.\n"));
  if (!m_sizeData) {
    m_numFileCount = 0;
    return NU_INSTMSG_INITFILEREAD;
  }
  if (size > 0 && _readFile(src, m_sizeData, size) < 0) {
    freeSizeTable();
    return NU_INSTMSG_INITFILEREAD;
  }
  // Converts each little-endian entry in place; the value is loaded before its slot is
  // overwritten.
  for (int i = 0; i < m_numFileCount; ++i) m_sizeData[i] = le::loadS32(&m_sizeData[i]);
  return NU_INSTMSG_NONE;
}

void NuInstaller::freeSizeTable() {
  if (m_sizeData) QeFreeMem(m_sizeData);
  m_sizeData = nullptr;
  m_numFileCount = 0;
}

// ---- Misc packs ----------------------------------------------------------------------------

void NuInstaller::closeMiscPack() {
  if (m_miscFileHandler >= 0) kvSceCloseReentrant(m_miscFileHandler);
  m_miscFileHandler = -1;
}

// An error from the last drive command counts as gone too, even with a disc in the tray.
bool NuInstaller::discGone() { return sceCdGetError() != SCECdErNO || sceCdGetDiskType() == SCECdNODISC; }

// Handles one record per call: NONE means call again, MISCDONE that the pack has ended. The open
// pack is kept between calls. RETRY closes it, so the next call starts at the first record and
// writes the earlier files over again.
NU_INSTMSG NuInstaller::miscFiles() {
  if (m_miscFileHandler < 0) {
    char src[512];
    if (_getFullSrcName(src, sizeof src, m_currentVerNum ? "DATA\\MISC2.DAT" : "DATA\\MISC.DAT") < 0)
      return NU_INSTMSG_MISCOPEN;
    m_miscFileHandler = kvSceOpenReentrant(src, SCE_RDONLY);
    if (m_miscFileHandler < 0) {
      m_miscFileHandler = -1;
      return NU_INSTMSG_RETRY;
    }
  }
  u8 header[kNuMiscHeaderSize];
  int r = kvSceReadReentrant(m_miscFileHandler, header, kNuMiscHeaderSize);
  if (r < 0) {
    closeMiscPack();
    return NU_INSTMSG_RETRY;
  }
  // No bytes where a header would start is the proper end of the pack.
  if (r == 0) {
    closeMiscPack();
    kvSceSyncReentrant(m_pfsName, 0);
    return NU_INSTMSG_MISCDONE;
  }
  if (r < kNuMiscHeaderSize) {  // the pack ends inside a header
    if (discGone()) {
      closeMiscPack();
      return NU_INSTMSG_RETRY;
    }
    return NU_INSTMSG_MISCSIZEWRONG;
  }
  NuMiscHeader h;
  NU_INSTMSG check = NuCheckMiscHeader(header, &h);
  if (check != NU_INSTMSG_NONE) return check;
  const int body = h.total - kNuMiscHeaderSize;
  if (!m_readBuffer) return NU_INSTMSG_MISCOPEN;
  // An empty body reads nothing, but the file is still created below.
  r = body > 0 ? kvSceReadReentrant(m_miscFileHandler, m_readBuffer, body) : 0;
  // The drive is asked even when the read gave a length, so data from a disc that went away is not
  // written.
  if (r < 0 || discGone()) {
    closeMiscPack();
    return NU_INSTMSG_RETRY;
  }
  if (r < body) return NU_INSTMSG_MISCSIZEWRONG;  // the record runs past the pack's end
  // Skipping six characters stays inside the name, because NuCheckMiscHeader refused a prefix with
  // nothing after it.
  char dst[600];
  int named = std::strncmp(h.name, "<SYS>", 5) == 0 ? _getFullSysFileName(dst, sizeof dst, h.name + 6)
                                                     : _getFullDestName(dst, sizeof dst, h.name);
  if (named < 0) return NU_INSTMSG_MISCFILEOPEN;
  _createPath(dst);
  int fd = kvSceOpenReentrant(dst, kWriteFlags, kNewMode);
  if (fd < 0) return NU_INSTMSG_MISCFILEOPEN;
  int w = body > 0 ? kvSceWriteReentrant(fd, m_readBuffer, body) : 0;
  kvSceCloseReentrant(fd);
  if (w < body) return NU_INSTMSG_MISCFILEWRITE;
  kvSceSyncReentrant(m_pfsName, 0);
  return NU_INSTMSG_NONE;
}

// ---- The last files, the end and the removal ---------------------------------------------------

NU_INSTMSG NuInstaller::lastFile() {
  // The name is relative to m_destPath: with a path two folders deep it climbs to the root of the
  // file system.
  if (_installFile("DATA\\PATCH.VER", "../../patch.ver") < 0) return NU_INSTMSG_RETRY;
  // Replaces the empty config.sys made by init, and comes last so that its real content is written
  // after everything else here has succeeded.
  if (_copyFile("cdrom0:\\HDD.SYS;1", "pfs1:/config.sys", true) < 0) return NU_INSTMSG_RETRY;
  return NU_INSTMSG_NONE;
}

// Files and the pending read are closed before the sync, and the sync comes before the unmount. A
// failed sync returns with the file system still mounted; the steps before it can be repeated.
NU_INSTMSG NuInstaller::uninit() {
  if (m_destHandle >= 0) kvSceCloseReentrant(m_destHandle);
  m_destHandle = -1;
  closeMiscPack();
  // A read under way must end before its buffer can go.
  if (m_archive) m_archive->abandon();
  if (kvSceSyncReentrant(m_pfsName, 0) < 0) return NU_INSTMSG_SYNC;
  m_hdd->unmountPfs(m_pfsName);
  freeSizeTable();
  return NU_INSTMSG_NONE;
}

// Takes away the whole partition and does not unmount it, which is uninit's part. A missing
// password is reported like a failed removal.
NU_INSTMSG NuInstaller::cancel() {
  PasswordUse pw;
  if (!pw.pw || m_hdd->removeMainPartition(m_partitionName, pw.pw) < 0) return NU_INSTMSG_REMOVEPARTITION;
  return NU_INSTMSG_NONE;
}

// ---- Files ---------------------------------------------------------------------------------

int NuInstaller::_createPath(const char* path) {
  if (!path) return 1;
  char prefix[512];
  const int n = static_cast<int>(std::strlen(path));
  // Makes every folder that is followed by a slash: "pfs1:/a/b.dat" tries "pfs1:" and then
  // "pfs1:/a". The last part is taken as a file name, so a folder needs a slash at its end.
  for (int i = 0; i < n && i < static_cast<int>(sizeof prefix); ++i) {
    if (path[i] != '/') continue;
    std::memcpy(prefix, path, static_cast<std::size_t>(i));
    prefix[i] = 0;
    // A failed mkdir is passed over, as it also fails for a folder that exists. The sync runs only
    // after a new one was made.
    if (kvSceMkdirReentrant(prefix, kNewMode) >= 0 && kvSceSyncReentrant(m_pfsName, 0) < 0) return -1;
  }
  return 1;
}

int NuInstaller::_createSysDirectory() {
  char dir[600];
  // The closing slash is what makes _createPath create the last folder.
  for (const char* d : {"SYS/", "TEMP/"})
    if (_getFullDestName(dir, sizeof dir, d) > 0) _createPath(dir);
  return 1;
}

int NuInstaller::_copyFile(const char* srcPath, const char* dstPath, bool checkCdTray) {
  char* buffer = nullptr;
  nuGetMem(&buffer, kNuCopyBufferSize, "file copying.");
  if (!buffer) return -1;
  wng_print("Copying: %s\n", srcPath);
  int in = kvSceOpenReentrant(srcPath, SCE_RDONLY);
  if (in < 0) {
    nuFree(buffer);
    return -1;
  }
  // Opened only after the source was found, because the truncate flag would otherwise empty the
  // target for nothing.
  int out = kvSceOpenReentrant(dstPath, kWriteFlags, kNewMode);
  if (out < 0) {
    _createPath(dstPath);
    out = kvSceOpenReentrant(dstPath, kWriteFlags, kNewMode);
    if (out < 0) {
      kvSceCloseReentrant(in);
      nuFree(buffer);
      return -1;
    }
  }
  bool ok = true;
  for (int r; (r = kvSceReadReentrant(in, buffer, kNuCopyBufferSize)) != 0;) {
    // A short write counts as a failure, so a full partition does not pass as a finished copy.
    if (r < 0 || kvSceWriteReentrant(out, buffer, r) < r) {
      ok = false;
      break;
    }
  }
  kvSceCloseReentrant(in);
  kvSceCloseReentrant(out);
  if (ok) kvSceSyncReentrant(m_pfsName, 0);
  nuFree(buffer);
  if (!ok) return -1;
  // A complete copy is still refused if the drive reports an error or no disc, and the caller
  // answers RETRY.
  if (checkCdTray && discGone()) return -1;
  return 1;
}

// Like _copyFile, but it builds both names from the installer's own paths and asks about the disc
// every time.
int NuInstaller::_installFile(const char* srcName, const char* dstName) {
  char src[512], dst[600];
  if (_getFullSrcName(src, sizeof src, srcName) < 0 || _getFullDestName(dst, sizeof dst, dstName) < 0) return -1;
  wng_print("Installing: %s\n", src);
  char* buffer = nullptr;
  nuGetMem(&buffer, kNuCopyBufferSize, "file copying.");
  if (!buffer) return -1;
  int in = kvSceOpenReentrant(src, SCE_RDONLY);
  // With no source the target is left unopened, so an existing file keeps its content.
  int out = in < 0 ? -1 : kvSceOpenReentrant(dst, kWriteFlags, kNewMode);
  if (in >= 0 && out < 0) {
    _createPath(dst);
    out = kvSceOpenReentrant(dst, kWriteFlags, kNewMode);
  }
  bool ok = in >= 0 && out >= 0;
  while (ok) {
    int r = kvSceReadReentrant(in, buffer, kNuCopyBufferSize);
    if (r == 0) break;
    if (r < 0 || kvSceWriteReentrant(out, buffer, r) < r) ok = false;
  }
  if (in >= 0) kvSceCloseReentrant(in);
  if (out >= 0) kvSceCloseReentrant(out);
  if (ok) kvSceSyncReentrant(m_pfsName, 0);
  nuFree(buffer);
  if (!ok || discGone()) return -1;
  return 1;
}

// Returns 1 only when all len bytes have arrived, continuing after short reads.
int NuInstaller::_readFile(const char* fileName, void* buffer, int len) {
  int fd = kvSceOpenReentrant(fileName, SCE_RDONLY);
  if (fd < 0) return -1;
  int done = 0, failures = 0;
  while (done < len) {
    int r = kvSceReadReentrant(fd, static_cast<u8*>(buffer) + done, len - done);
    if (r > 0) {
      done += r;
      continue;
    }
    // A read of 0 bytes counts as a failure too, so a file shorter than len ends the loop. Good
    // reads do not reset the count.
    if (++failures >= kNuReadRetries) {
      kvSceCloseReentrant(fd);
      return -1;
    }
  }
  kvSceCloseReentrant(fd);
  return 1;
}

int NuInstaller::_getFileSize(const char* fileName) {
  int fd = kvSceOpenReentrant(fileName, SCE_RDONLY);
  if (fd < 0) return -1;
  // Each step passes on an earlier failure, so the single test of back covers all three seeks.
  int here = kvSceLseekReentrant(fd, 0, SCE_SEEK_CUR);
  int size = here < 0 ? here : kvSceLseekReentrant(fd, 0, SCE_SEEK_END);
  int back = size < 0 ? size : kvSceLseekReentrant(fd, here, SCE_SEEK_SET);
  kvSceCloseReentrant(fd);
  return back < 0 ? -1 : size;
}

// ---- The development path and the debug copy -----------------------------------------------

int NuInstaller::installEncFile(const char* oblPartitionName, const char* partitionName) {
  // A static path without an installer: it has its own NuHdd and uses only the stored password.
  NuHdd* hdd = new NuHdd("hdd0:");
  if (!hdd) return -1;
  int result = -1;
  char* buffer = nullptr;
  {
    bool mounted;
    {
      // The password is needed for the mount alone and is wiped before the copying.
      PasswordUse pw;
      mounted = pw.pw && hdd->mountPfs(partitionName, pw.pw, "pfs1:") >= 0;
    }
    if (mounted && kvMountOblPartition(oblPartitionName)) {
      nuGetMem(&buffer, kNuCopyBufferSize, "file copying.");
      const char* const files[][2] = {{"pfs2:/tmp/\\TZVM_OBL.ENC", "pfs1:/image/tzvm/prog/ps2/tzvm_obl.pex.enc"},
                                      {"pfs2:/tmp/\\ROZEVA.ENC", "pfs1:/image/tzvm/prog/ps2/rozeva.enc"}};
      bool ok = buffer != nullptr;
      for (auto& f : files) {
        if (!ok) break;
        int in = kvSceOpenReentrant(f[0], SCE_RDONLY);
        int out = in < 0 ? -1 : kvSceOpenReentrant(f[1], kWriteFlags, kNewMode);
        ok = in >= 0 && out >= 0;
        // Any read error or short write clears ok, which also keeps the next file from being
        // started.
        for (int r; ok && (r = kvSceReadReentrant(in, buffer, kNuCopyBufferSize)) != 0;)
          ok = r > 0 && kvSceWriteReentrant(out, buffer, r) == r;
        if (in >= 0) kvSceCloseReentrant(in);
        if (out >= 0) kvSceCloseReentrant(out);
      }
      // The result is 1 only if both copies, the sync and both unmounts succeed, tried in that
      // order.
      if (ok && kvSceSyncReentrant("pfs1:", 0) >= 0 && kvUmountOblPartition() && hdd->unmountPfs("pfs1:") >= 0)
        result = 1;
    }
  }
  nuFree(buffer);
  delete hdd;
  return result;
}

// Unlike _copyFile it makes no folders and does not sync. A result of 1 says that both files could
// be opened; a failing read or write just ends the loop.
int NuInstaller::copyFile(const char* src, const char* dst) {
  char* buffer = nullptr;
  nuGetMem(&buffer, kNuCopyBufferSize, "file copying.");
  if (!buffer) return -1;
  int in = kvSceOpenReentrant(src, SCE_RDONLY);
  if (in < 0) {
    nuFree(buffer);
    return -1;
  }
  int out = kvSceOpenReentrant(dst, kWriteFlags, kNewMode);
  if (out < 0) {
    kvSceCloseReentrant(in);
    nuFree(buffer);
    return -1;
  }
  for (int r; (r = kvSceReadReentrant(in, buffer, kNuCopyBufferSize)) > 0;)
    if (kvSceWriteReentrant(out, buffer, r) <= 0) break;
  kvSceCloseReentrant(in);
  kvSceCloseReentrant(out);
  nuFree(buffer);
  return 1;
}

// The file manager's implementation: file-number tables and their translation into
// paths, the path rules of the devices and directories, the game partition, and the
// directory work (user directories, save data, the debug copy).
#include <cstdio>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/files/files.h"
#include "main/platform/sys/sys.h"

namespace {

// Turns file numbers and named files into full device paths and hands them to a worker as events.
// init starts the worker, mounts the partition in hard-disk mode and then loads the tables, in
// that order, because the tables are read through the worker and may lie on the partition. A
// numbered request goes through _getFileName, which leaves its answer in m_tempName, then
// _getFullName, which adds device and root. Named requests skip the tables. Either kind is then
// queued with addFileEvent or run at once with doEventNow.
constexpr int kPathSize = 256;
constexpr int kNameWordMax = 511;
constexpr const char* kPartitionDevice = "pfs1:";
constexpr const char* kPartitionJapanese = "PP.QRST-47133.0001.TZVM";
constexpr const char* kPartitionOther = "PP.QRUU-58024.0001.TZVM";
// The development file server's project share, stripped from debug-mode paths: the
// shorter form is 13 characters, the longer one is it followed by "beta".
constexpr const char* kDevShareShort = "//tzvm-fs/prj";
constexpr const char* kDevShareLong = "//tzvm-fs/prjbeta";
static_assert(sizeof("//tzvm-fs/prj") - 1 == 13 && sizeof("//tzvm-fs/prjbeta") - 1 == 17);

constexpr int kCopyPiece = 8196;

char s_partitionPassword[16] = {};

// snprintf that fails (-1) when the text does not fit.
template <typename... Args>
int format(char* out, int size, const char* fmt, Args... args) {
  if (!out || size <= 0) return -1;
  // snprintf returns the length the whole text needs, so n equal to size already means the last
  // character was lost: 256 bytes hold at most 255 characters. A cut text is emptied, so that a
  // shortened path is never used by mistake.
  int n = std::snprintf(out, static_cast<std::size_t>(size), fmt, args...);
  if (n < 0 || n >= size) {
    out[0] = 0;
    return -1;
  }
  return 1;
}

// Writing through a volatile pointer keeps the zeroing from being optimised away when the buffer
// is not read again.
void wipe(void* p, std::size_t n) {
  volatile u8* b = static_cast<volatile u8*>(p);
  while (n--) *b++ = 0;
}

u32 currentCharacter() { return VmFileGetEnvironment().currentCharacterId(); }

}  // namespace

// Keeps at most 8 characters; the zeroed 16-byte array supplies the terminator. Null clears the
// password. init reads it while mounting, so it must be set before init is called.
void VmFileSetPartitionPassword(const char* password) {
  wipe(s_partitionPassword, sizeof s_partitionPassword);
  if (password) std::strncpy(s_partitionPassword, password, 8);
}

const QeRuntimeClass VmFileImpl::classVmFileImpl = {"VmFileImpl", sizeof(VmFileImpl),
                                                    &QeWorkObject::classQeWorkObject};
const QeRuntimeClass* VmFileImpl::GetRuntimeClass() const { return &classVmFileImpl; }

// Unknown modes are replaced by debug numbering and the host disk, so the switches on these two
// members meet only known values.
VmFileImpl::VmFileImpl(VM_FILESYSMODE fileSysMode, VM_DISKMODE diskMode)
    : m_fileSysMode(fileSysMode == VM_FILESYSMODE_NUMBER || fileSysMode == VM_FILESYSMODE_CDVD
                        ? fileSysMode
                        : VM_FILESYSMODE_DEBUG),
      m_diskMode(diskMode == VM_DISKMODE_HDD || diskMode == VM_DISKMODE_DVD ? diskMode
                                                                            : VM_DISKMODE_HOST) {}

VmFileImpl::~VmFileImpl() {
  // Only a partition that this object mounted successfully is unmounted; _initializePS2Disk sets
  // the flag.
  if (m_diskMode == VM_DISKMODE_HDD && m_mounted) _uninitializePS2Disk(kPartitionDevice);
  delete m_threadManager;
  m_threadManager = nullptr;
  freeTables();
}

// Serves both the destructor and the loaders' failure paths. Pointers and counts are reset
// together, so a second call does nothing and later lookups by number fail with -1 instead of
// reading freed memory.
void VmFileImpl::freeTables() {
  for (int i = 0; i < kNameFileMax; ++i) {
    if (m_pNameFileArray[i]) QeFreeMem(m_pNameFileArray[i]);
    m_pNameFileArray[i] = nullptr;
    m_nameFileLen[i] = 0;
  }
  m_versionNum = 0;
  m_nameFileCount = 0;
  if (m_pVersionFileArray) QeFreeMem(m_pVersionFileArray);
  m_pVersionFileArray = nullptr;
  m_versionFileLen = 0;
  if (m_pNumFileArray) QeFreeMem(m_pNumFileArray);
  m_pNumFileArray = nullptr;
  m_numFileCount = 0;
  m_numFileLen = 0;
}

u32 VmFileImpl::fileCount() const {
  // In debug mode the count comes from the first name file alone, however many were loaded.
  return m_fileSysMode == VM_FILESYSMODE_DEBUG ? m_nameFileCount : m_numFileCount;
}

int VmFileImpl::init(const char* root, int queueSize) {
  if (!root) root = "";
  m_threadManager = new NuFileThreadManager;
  if (!m_threadManager || m_threadManager->init(queueSize) < 0) return -1;

  if (m_diskMode == VM_DISKMODE_HDD) {
    bool japanese = VmFileGetEnvironment().isJapanese();
    _initializePS2Disk("hdd0:", japanese ? kPartitionJapanese : kPartitionOther,
                       s_partitionPassword);
  }

  std::strcpy(m_fileSysName, kPartitionDevice);
  switch (m_fileSysMode) {
    case VM_FILESYSMODE_DEBUG: {
      // Here root is not a directory but a list of name files separated by white space. The
      // directory root stays empty, so each word is a path directly below the device. "a.dat NONE
      // b.dat" loads a.dat and then b.dat, and that order decides which one wins a lookup.
      m_dirRoot[0] = 0;
      const char* p = root;
      char word[kNameWordMax + 1];
      for (;;) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
        if (!*p) break;
        int n = 0;
        while (p[n] && p[n] != ' ' && p[n] != '\t' && p[n] != '\n' && p[n] != '\r') ++n;
        if (n > kNameWordMax) break;  // an over-long word ends the list
        std::memcpy(word, p, static_cast<std::size_t>(n));
        word[n] = 0;
        p += n;
        if (std::strcmp(word, "NONE") == 0) continue;
        int r = loadNameFile(word);
        if (r < 0) return r;
      }
      break;
    }
    case VM_FILESYSMODE_NUMBER:
      // The root has to be stored before the tables load, since _getFullName puts it in front of
      // their names.
      if (format(m_dirRoot, sizeof m_dirRoot, "%s", root) < 0) return -1;
      if (loadNumberTables() < 0) return -1;
      break;
    case VM_FILESYSMODE_CDVD:
      if (format(m_dirRoot, sizeof m_dirRoot, "%s", root) < 0) return -1;
      if (loadDiscTable() < 0) return -1;
      break;
  }
  setDirectories();
  return 1;
}

void VmFileImpl::setDirectories() {
  // On DVD all three directories stay empty, so names built from them begin with a bare slash.
  const char *user = "", *temp = "", *sys = "";
  if (m_diskMode == VM_DISKMODE_HOST) {
    user = "/image/tzvm/testUser";
    temp = "/image/tzvm/TEMP";
    sys = "/image/tzvm";
  } else if (m_diskMode == VM_DISKMODE_HDD) {
    user = "/USER";
    temp = "/TEMP";
    sys = "/SYS";
  }
  std::strcpy(m_userDirectoryPath, user);
  std::strcpy(m_tempDirectoryPath, temp);
  std::strcpy(m_sysDirectoryPath, sys);
}

// ---- Tables --------------------------------------------------------------------------------

namespace {

// An immediate size query or whole read through the worker's lock.
int sizeNow(NuFileThreadManager* tm, const char* path) {
  NuFileEvent e;
  e.m_fileCommand = VM_FILECOMMAND_GETSIZE;
  std::snprintf(e.m_fileName, sizeof e.m_fileName, "%s", path);
  return tm->doEventNow(&e);
}

// Returns what the worker reports. The loaders compare it with the size asked for, so a short read
// counts as a failure just as an error does.
int readNow(NuFileThreadManager* tm, const char* path, void* buffer, int length) {
  NuFileEvent e;
  e.m_fileCommand = VM_FILECOMMAND_READ;
  std::snprintf(e.m_fileName, sizeof e.m_fileName, "%s", path);
  e.m_pBuffer = buffer;
  e.m_bufferLen = length;
  return tm->doEventNow(&e);
}

}  // namespace

int VmFileImpl::loadNameFile(const char* path) {
  if (m_versionNum >= static_cast<u32>(kNameFileMax)) return -1;
  char full[kPathSize];
  if (_getFullName(full, sizeof full, path) < 0) return -1;
  int size = sizeNow(m_threadManager, full);
  if (size < 0) return -1;
  // A terminator past the end keeps every path string inside the block.
  u32 alloc = (static_cast<u32>(size) + 1 + 3) & ~3u;
  auto* data = static_cast<char*>(QeGetMem(alloc, MEM_EXTEND, "Dat File"));
  if (!data) return -1;
  std::memset(data, 0, alloc);
  if (readNow(m_threadManager, full, data, size) != size) {
    QeFreeMem(data);
    return -1;
  }
  // The first entry's offset counts the entries; it must lie inside the file.
  u32 first = size >= 8 ? le::load32(data) : 0;
  // At least 8 means there is one whole entry, and at most size keeps the entry table inside the
  // block. _getFileName relies on this check when it indexes the table without looking at the
  // file's size again.
  if (first < 8 || first > static_cast<u32>(size)) {
    QeMessage("Name file %s is malformed.\n", full);
    QeFreeMem(data);
    return -1;
  }
  // Entries are 8 bytes and the last one is not counted: a first offset of 80 means 10 entries and
  // 9 file numbers, 0 to 8. Later name files do not change the count; they can only supply paths
  // for numbers that earlier ones leave empty.
  if (m_versionNum == 0) m_nameFileCount = first / 8 - 1;
  m_pNameFileArray[m_versionNum] = data;
  m_nameFileLen[m_versionNum] = static_cast<u32>(size);
  ++m_versionNum;
  return 1;
}

int VmFileImpl::loadNumberTables() {
  char path[kPathSize];
  NuFileThreadManager* tm = m_threadManager;

  if (_getFullName(path, sizeof path, "/FTABLE.DAT") < 0) return -1;
  int fsize = sizeNow(tm, path);
  if (fsize < 0) return -1;
  // The size is rounded up to whole 16-bit entries plus one spare, so 7 bytes get 10 and an empty
  // file still gets 2. An odd last byte is loaded but not counted as an entry.
  u32 falloc = static_cast<u32>(fsize) + (fsize & 1) + 2;
  m_pNumFileArray = static_cast<u16*>(QeGetMem(falloc, MEM_EXTEND, "num file"));
  if (!m_pNumFileArray) return -1;
  if (readNow(tm, path, m_pNumFileArray, fsize) != fsize) {
    freeTables();
    return -1;
  }
  m_numFileLen = static_cast<u32>(fsize);
  m_numFileCount = static_cast<u32>(fsize) / 2;
  // Entries are little-endian on file; this host is too, but say so.
  for (u32 i = 0; i < m_numFileCount; ++i) m_pNumFileArray[i] = le::load16(&m_pNumFileArray[i]);

  // The version table: one byte per number; missing bytes mean the base set.
  if (_getFullName(path, sizeof path, "/VTABLE.DAT") < 0) {
    freeTables();
    return -1;
  }
  int vsize = sizeNow(tm, path);
  // A missing version table is not an error. The array covers the longer of the two tables: with
  // 100 version bytes and 120 numbers it has 120 bytes, and the last 20 keep the value 1.
  u32 vlen = vsize >= 0 ? static_cast<u32>(vsize) : m_numFileCount;
  if (vlen < m_numFileCount) vlen = m_numFileCount;
  m_pVersionFileArray = static_cast<u8*>(QeGetMem(vlen ? vlen : 1, MEM_EXTEND, "version file"));
  if (!m_pVersionFileArray) {
    freeTables();
    return -1;
  }
  std::memset(m_pVersionFileArray, 1, vlen ? vlen : 1);
  if (vsize > 0) {
    // The part to be read is zeroed first; if the read then falls short, the whole part goes back
    // to 1 and every number in it counts as base set.
    std::memset(m_pVersionFileArray, 0, static_cast<u32>(vsize));
    if (readNow(tm, path, m_pVersionFileArray, vsize) != vsize)
      std::memset(m_pVersionFileArray, 1, static_cast<u32>(vsize));
  }
  // This is the length of the file, not of the array. Expansion version tables are compared with
  // it, and _getFileName treats numbers at or past it as base set.
  m_versionFileLen = vsize >= 0 ? static_cast<u32>(vsize) : m_numFileCount;

  // Expansion sets 2..9, later sets overriding earlier ones.
  auto* work = static_cast<u8*>(QeGetMem(falloc, MEM_EXTEND, "temp buffer"));
  auto* vwork = static_cast<u8*>(QeGetMem(vlen ? vlen : 1, MEM_EXTEND, "temp version buffer"));
  // From here on a failure gives up the base tables as well as the work buffers, so init never
  // continues with a half-merged table.
  auto fail = [&] {
    if (work) QeFreeMem(work);
    if (vwork) QeFreeMem(vwork);
    freeTables();
    return -1;
  };
  if (!work || !vwork) return fail();
  const VmFileEnvironment& env = VmFileGetEnvironment();
  for (int n = 2; n <= 9; ++n) {
    m_versionNum = static_cast<u32>(n);
    char ft[64], vt[64];
    std::snprintf(ft, sizeof ft, "/ROM%d/FTABLE%d.DAT", n, n);
    std::snprintf(vt, sizeof vt, "/ROM%d/VTABLE%d.DAT", n, n);
    if (_getFullName(path, sizeof path, ft) < 0) return fail();
    int esize = sizeNow(tm, path);
    // An expansion without a file table is taken as not installed and skipped. Once its file table
    // is found, any trouble with its version table fails the whole load.
    if (esize < 0) continue;
    *env.existExpansionDisk |= 1u << (n - 1);
    std::memset(work, 0, falloc);
    // The work buffer was sized for the base table, so a longer expansion table is read only up to
    // the base size.
    int want = esize < fsize ? esize : fsize;
    int got = readNow(tm, path, work, want);
    if (got < 0) return fail();
    u32 entries = static_cast<u32>(got) / 2;  // only numbers this table really holds
    if (_getFullName(path, sizeof path, vt) < 0) return fail();
    // It must describe exactly the base table's numbers, no more and no fewer.
    if (sizeNow(tm, path) != static_cast<int>(m_versionFileLen)) return fail();
    if (readNow(tm, path, vwork, static_cast<int>(m_versionFileLen)) !=
        static_cast<int>(m_versionFileLen))
      return fail();
    u32 numbers = m_versionFileLen < m_numFileCount ? m_versionFileLen : m_numFileCount;
    for (u32 i = 0; i < numbers; ++i) {
      // A set takes over only the numbers its version table marks with its own set number. If sets
      // 2 and 4 both claim number 50, set 4 is merged later and its entry stays.
      if (vwork[i] != n) continue;
      if (i >= entries) {
        QeMessage("Expansion %d claims file %u beyond its table.\n", n, i);
        continue;
      }
      // Version and table value must change together: the first picks the ROM directory, and the
      // second is an entry of that set's own table.
      m_pVersionFileArray[i] = static_cast<u8>(n);
      m_pNumFileArray[i] = le::load16(work + 2 * i);
    }
  }
  QeFreeMem(work);
  QeFreeMem(vwork);
  return 1;
}

int VmFileImpl::loadDiscTable() {
  char path[kPathSize];
  if (_getFullName(path, sizeof path, "\\CDTABLE.DAT") < 0) return -1;
  int size = sizeNow(m_threadManager, path);
  if (size < 0) return -1;
  u32 alloc = static_cast<u32>(size) + (size & 1) + 2;
  m_pNumFileArray = static_cast<u16*>(QeGetMem(alloc, MEM_EXTEND, "num file"));
  if (!m_pNumFileArray) return -1;
  if (readNow(m_threadManager, path, m_pNumFileArray, size) != size) {
    freeTables();
    return -1;
  }
  // The disc layout has no version table, so every number is resolved from this one array.
  m_numFileLen = static_cast<u32>(size);
  m_numFileCount = static_cast<u32>(size) / 2;
  for (u32 i = 0; i < m_numFileCount; ++i) m_pNumFileArray[i] = le::load16(&m_pNumFileArray[i]);
  return 1;
}

int VmFileImpl::_getFileName(int fileNo) {
  // The answer goes into m_tempName and each call overwrites it, so it has to be used before the
  // next lookup. It is emptied first, so a failed lookup leaves no old path behind.
  m_tempName[0] = 0;
  if (fileNo < 0) return -1;
  u32 no = static_cast<u32>(fileNo);
  switch (m_fileSysMode) {
    case VM_FILESYSMODE_NUMBER: {
      if (no >= m_numFileCount || !m_pNumFileArray) return -1;
      u32 v = m_pNumFileArray[no];
      u32 n = no < m_versionFileLen && m_pVersionFileArray ? m_pVersionFileArray[no] : 1;
      // The upper bits give the directory and the low 7 bits the file: 1000 becomes 7 and 104, so
      // "/ROM/7/104.DAT" in the base set and "/ROM3/7/104.DAT" in set 3.
      if (n == 1)
        return format(m_tempName, sizeof m_tempName, "/ROM/%u/%u.DAT", v >> 7, v & 0x7F);
      return format(m_tempName, sizeof m_tempName, "/ROM%u/%u/%u.DAT", n, v >> 7, v & 0x7F);
    }
    case VM_FILESYSMODE_CDVD: {
      if (no >= m_numFileCount || !m_pNumFileArray) return -1;
      u32 v = m_pNumFileArray[no];
      // Disc directories hold 30 files each instead of 128: the value 100 gives "\CDROM\3\10.DAT".
      return format(m_tempName, sizeof m_tempName, "\\CDROM\\%u\\%u.DAT", v / 30, v % 30);
    }
    case VM_FILESYSMODE_DEBUG: {
      if (no >= m_nameFileCount) return -1;
      // Name files are tried in load order, and the first with a usable offset for this number
      // wins. An offset of zero means that file has no path for it, so the search moves on.
      for (u32 f = 0; f < m_versionNum; ++f) {
        const char* data = m_pNameFileArray[f];
        u32 len = m_nameFileLen[f];
        if (!data) continue;
        // Each name file is bounded by its own entry count and length.
        u32 entries = le::load32(data) / 8;
        if (no >= entries) continue;
        u32 off = le::load32(data + 8 * no);
        if (off == 0 || off >= len) continue;
        const char* path = data + off;  // terminated within the block (see loadNameFile)
        std::size_t plen = std::strlen(path);
        // The longer form must be tested first because the shorter one is its beginning; otherwise
        // "//tzvm-fs/prjbeta/a.dat" would become "beta/a.dat" instead of "/a.dat".
        if (plen >= 17 && std::strncmp(path, kDevShareLong, 17) == 0)
          path += 17;
        else if (plen >= 13 && std::strncmp(path, kDevShareShort, 13) == 0)
          path += 13;
        return format(m_tempName, sizeof m_tempName, "%s", path);
      }
      return -1;
    }
  }
  return -1;
}

// ---- Path rules ----------------------------------------------------------------------------

int VmFileImpl::_getFullName(char* out, int size, const char* name) {
  if (!name) return -1;
  // No separator is put between root and name, so a name has to bring its own leading slash.
  switch (m_diskMode) {
    case VM_DISKMODE_HDD: return format(out, size, "pfs1:/%s%s", m_dirRoot, name);
    case VM_DISKMODE_DVD: return format(out, size, "cdrom0:%s%s", m_dirRoot, name);
    default: return format(out, size, "host0:%s%s", m_dirRoot, name);
  }
}

// Leaves out m_dirRoot, unlike _getFullName, so the path is taken from the top of the device.
int VmFileImpl::_getAnyName(char* out, int size, const char* path) {
  if (!path) return -1;
  switch (m_diskMode) {
    case VM_DISKMODE_HDD: return format(out, size, "pfs1:%s", path);
    case VM_DISKMODE_DVD: return format(out, size, "cdrom0:%s", path);
    default: return format(out, size, "host0:%s", path);
  }
}

// The id is written in lower-case hexadecimal, so character 26 on the hard disk gets
// "/USER/1a/name"; 0 stands for the current character. The result has no device or root yet, as
// queueNamed and doNamedNow add them. out must have room for kPathSize bytes.
int VmFileImpl::_getUserFileName(const char* name, char* out, unsigned int characterId) {
  if (!name) return -1;
  if (characterId == 0) characterId = currentCharacter();
  if (characterId == 0) return -1;  // no character selected: no user directory
  return format(out, kPathSize, "%s/%x/%s", m_userDirectoryPath, characterId, name);
}

int VmFileImpl::_getTempFileName(const char* name, char* out) {
  if (!name) return -1;
  return format(out, kPathSize, "%s/%s", m_tempDirectoryPath, name);
}

int VmFileImpl::_getSysFileName(const char* name, char* out) {
  if (!name) return -1;
  return format(out, kPathSize, "%s/%s", m_sysDirectoryPath, name);
}

// ---- Directories ---------------------------------------------------------------------------

int VmFileImpl::_makeDirectory(const char* path) {
  if (!path) return -1;
  int r = kvSceMkdirReentrant(path, 0777);
  // -17 is the error for a name that already exists, which counts as success. Only -2, a missing
  // parent, is worth the walk below; other errors go straight back.
  if (r >= 0 || r == -17) return 1;
  if (r != -2) return r;
  char copy[kPathSize];
  std::strncpy(copy, path, sizeof copy - 1);
  copy[sizeof copy - 1] = 0;
  for (int i = 0; copy[i]; ++i) {
    if (copy[i] != '/') continue;
    // A device name or an empty component names nothing to create.
    if (i == 0 || copy[i - 1] == ':' || copy[i - 1] == '/') continue;
    // The string is cut at this slash to create one parent and then mended: "host0:/a/b" creates
    // "host0:/a" here and leaves the last part to the call after the loop.
    copy[i] = 0;
    int m = kvSceMkdirReentrant(copy, 0777);
    copy[i] = '/';
    if (m < 0 && m != -17) return m;
  }
  // Then the directory itself, which the first attempt could not make.
  r = kvSceMkdirReentrant(copy, 0777);
  return (r >= 0 || r == -17) ? 1 : r;
}

// Empties the directory and then removes it, so a caller that still needs it must create it again.
// It does not descend into subdirectories. The first entry that cannot be removed stops the work,
// and those already removed stay removed.
int VmFileImpl::_clearDirectory(const char* path) {
  if (!path) return -1;
  int fd = kvSceDopenReentrant(path);
  if (fd < 0) return fd;
  IoDirent entry;
  char child[kPathSize * 2];
  for (;;) {
    int n = kvSceDreadReentrant(fd, &entry);
    if (n <= 0) break;
    if (std::strcmp(entry.name, ".") == 0 || std::strcmp(entry.name, "..") == 0) continue;
    if (format(child, sizeof child, "%s/%s", path, entry.name) < 0) {
      kvSceDcloseReentrant(fd);
      return -1;
    }
    int r = kvSceRemoveReentrant(child);
    if (r < 0) {
      kvSceDcloseReentrant(fd);
      return r;
    }
  }
  kvSceDcloseReentrant(fd);
  // The directory itself can go only once it is empty, and its listing is closed before that.
  int r = kvSceRmdirReentrant(path);
  return r < 0 ? r : 1;
}

int VmFileImpl::_initializePS2Disk(const char* device, const char* partition,
                                   const char* password) {
  char block[kPathSize];
  // The mount source is device and partition run together, followed by a comma and the password
  // only when one is set.
  int ok = password && password[0]
               ? format(block, sizeof block, "%s%s,%s", device, partition, password)
               : format(block, sizeof block, "%s%s", device, partition);
  int r = ok < 0 ? -1 : kvSceMountReentrant(kPartitionDevice, block, 0, nullptr, 0);
  wipe(block, sizeof block);  // the password goes no further than the mount
  if (r < 0) {
    QeMessage("ERROR: Cannot mount partition, %d, %d\n", r, -r);  // the error number the call gave
    return -1;
  }
  m_mounted = true;
  QeMessage("REPORT: Mounted partition, %s\n", kPartitionDevice);
  return 1;
}

int VmFileImpl::_uninitializePS2Disk(const char* mountPoint) {
  int r = kvSceUmountReentrant(mountPoint);
  // The flag is cleared even when the call fails, so the destructor does not try the unmount
  // again.
  m_mounted = false;
  if (r < 0) {
    QeMessage("ERROR: Cannot unmount partition, %d\n", r);
    return -1;
  }
  return 1;
}

int VmFileImpl::_updateUserDirTimestamp(unsigned int characterId) {
  char name[kPathSize];
  if (format(name, sizeof name, "%s/%x/%s", m_userDirectoryPath, characterId,
             "timestamp.dat") < 0)
    return -1;
  u32 t = VmFileGetEnvironment().gameTime();
  u8 bytes[4];
  le::store32(bytes, t);
  // The four bytes live on this stack frame, so the write must finish before returning; a queued
  // request would keep a pointer to them. Unlike the name builders, this method does not replace a
  // zero id.
  return doNamedNow(VM_FILECOMMAND_WRITE, name, bytes, 4, 0, VM_WRITEMODE_TRUNCATE);
}

// ---- Requests ------------------------------------------------------------------------------

int VmFileImpl::buildNumberEvent(NuFileEvent* e, VM_FILECOMMAND command, int fileNo) {
  e->clear();
  // _getFileName leaves its path in m_tempName, and the next line uses it before another lookup
  // can overwrite it.
  if (_getFileName(fileNo) < 0) return -1;
  if (_getFullName(e->m_fileName, sizeof e->m_fileName, m_tempName) < 0) return -1;
  e->m_fileCommand = command;
  return 1;
}

// The event carries only the buffer's address, so the buffer must stay valid until the queued read
// is over. The return value concerns the queueing, not the bytes read.
int VmFileImpl::readFile(int fileNo, char* buffer, int length, int offset) {
  NuFileEvent e;
  if (!m_threadManager || buildNumberEvent(&e, VM_FILECOMMAND_READ, fileNo) < 0) return -1;
  e.m_pBuffer = buffer;
  e.m_bufferLen = length;
  e.m_offset = offset;
  return m_threadManager->addFileEvent(&e);
}

int VmFileImpl::readFileNow(int fileNo, char* buffer, int length, int offset) {
  NuFileEvent e;
  if (!m_threadManager || buildNumberEvent(&e, VM_FILECOMMAND_READ, fileNo) < 0) return -1;
  e.m_pBuffer = buffer;
  e.m_bufferLen = length;
  e.m_offset = offset;
  return m_threadManager->doEventNow(&e);
}

int VmFileImpl::readFileCB(int fileNo, int offset, int length, void* userData,
                           VmFileResultCallback result, VmFileMemoryCallback memory) {
  // This read is given no buffer, only the two callbacks, so it is refused unless both are
  // present.
  if (!result || !memory) return -1;
  NuFileEvent e;
  if (!m_threadManager || buildNumberEvent(&e, VM_FILECOMMAND_READEX, fileNo) < 0) return -1;
  e.m_offset = offset;
  e.m_bufferLen = length;
  e.m_userData = userData;
  e.m_resultCallback = result;
  e.m_memoryCallback = memory;
  return m_threadManager->addFileEvent(&e);
}

int VmFileImpl::getFileSize(int fileNo) {
  NuFileEvent e;
  if (!m_threadManager || buildNumberEvent(&e, VM_FILECOMMAND_GETSIZE, fileNo) < 0) return -1;
  return m_threadManager->doEventNow(&e);
}

bool VmFileImpl::isReadingFile(int fileNo) {
  NuFileEvent e;
  // Asks with the same command and path that readFile uses. Reads started by readFileCB carry
  // another command and have their own query below. A number that cannot be resolved counts as not
  // being read.
  if (!m_threadManager || buildNumberEvent(&e, VM_FILECOMMAND_READ, fileNo) < 0) return false;
  return m_threadManager->checkFileEvent(&e);
}

bool VmFileImpl::isReadingFileCB(int fileNo) {
  NuFileEvent e;
  if (!m_threadManager || buildNumberEvent(&e, VM_FILECOMMAND_READEX, fileNo) < 0)
    return false;
  return m_threadManager->checkFileEvent(&e);
}

namespace {

VM_OPENMODE openMode(VM_WRITEMODE mode) {
  switch (mode) {
    case VM_WRITEMODE_TRUNCATE: return VM_OPENMODE_WRONLY_TRUNCATE;
    case VM_WRITEMODE_APPEND: return VM_OPENMODE_WRONLY_APPEND;
    // An unknown write mode becomes read-only, which neither creates nor truncates a file.
    default: return VM_OPENMODE_RDONLY;
  }
}

}  // namespace

// A request on a named file: `path` is below the root (directory and name already joined).
static int buildNamed(VmFileImpl* impl, NuFileEvent* e, VM_FILECOMMAND command,
                      const char* path, void* buffer, int length, int offset,
                      VM_WRITEMODE mode) {
  e->clear();
  if (impl->_getFullName(e->m_fileName, sizeof e->m_fileName, path) < 0) return -1;
  e->m_fileCommand = command;
  // Each command takes only the arguments it uses: a write ignores the offset, since its place
  // follows from the open mode, and a status request ignores the length.
  switch (command) {
    case VM_FILECOMMAND_READ:
      e->m_pBuffer = buffer;
      e->m_bufferLen = length;
      e->m_offset = offset;
      break;
    case VM_FILECOMMAND_WRITE:
      e->m_pBuffer = buffer;
      e->m_bufferLen = length;
      e->m_writeMode = openMode(mode);
      break;
    case VM_FILECOMMAND_GETSTAT:
      e->m_pBuffer = buffer;
      break;
    default:
      break;
  }
  return 1;
}

int VmFileImpl::queueNamed(VM_FILECOMMAND command, const char* path, void* buffer,
                           int length, int offset, VM_WRITEMODE mode) {
  NuFileEvent e;
  if (!m_threadManager || buildNamed(this, &e, command, path, buffer, length, offset, mode) < 0)
    return -1;
  return m_threadManager->addFileEvent(&e);
}

int VmFileImpl::doNamedNow(VM_FILECOMMAND command, const char* path, void* buffer, int length,
                           int offset, VM_WRITEMODE mode) {
  NuFileEvent e;
  if (!m_threadManager || buildNamed(this, &e, command, path, buffer, length, offset, mode) < 0)
    return -1;
  return m_threadManager->doEventNow(&e);
}

bool VmFileImpl::isNamedInQueue(VM_FILECOMMAND command, const char* path) {
  NuFileEvent e;
  // Only command and path matter to the question, so the remaining arguments are fillers.
  if (!m_threadManager || buildNamed(this, &e, command, path, nullptr, 0, 0,
                                     VM_WRITEMODE_TRUNCATE) < 0)
    return false;
  return m_threadManager->checkFileEvent(&e);
}

// ---- Directory work ------------------------------------------------------------------------

int VmFileImpl::touchUserDirectory() {
  if (!VmFileGetEnvironment().isZoneIn()) return -1;
  u32 id = currentCharacter();
  // The id is checked here because _updateUserDirTimestamp would otherwise write below a directory
  // named 0.
  if (id == 0) return -1;
  return _updateUserDirTimestamp(id);
}

int VmFileImpl::deleteUserDirectory(unsigned int characterId) {
  if (!m_threadManager) return -1;
  if (characterId == 0) characterId = currentCharacter();
  if (characterId == 0) return -1;
  char dir[kPathSize];
  if (format(dir, sizeof dir, "%s%s%s/%x", kPartitionDevice, m_dirRoot, m_userDirectoryPath,
             characterId) < 0)
    return -1;
  // The worker is paused so that its requests do not meet a directory that is half deleted. Each
  // way out after this line has to resume it, or the queue would stay stopped.
  m_threadManager->pauseFileThread();
  int r = _clearDirectory(dir);
  if (r < 0) {
    m_threadManager->resumeFileThread();
    return r;
  }
  // The removal is flushed to the partition before the worker may run again.
  kvSceSyncReentrant(kPartitionDevice, 0);
  m_threadManager->resumeFileThread();
  char temp[kPathSize];
  if (_getFullName(temp, sizeof temp, m_tempDirectoryPath) >= 0) {
    _clearDirectory(temp);
    // _clearDirectory removes the directory as well, so it is made anew. Neither result is
    // checked: the user directory is already gone, and the method reports success.
    _makeDirectory(temp);
  }
  return 1;
}

// Reports 1 or 0, unlike the -1 used by its neighbours. Only the last part of the path is kept for
// the copy, cut to 64 characters, so files of the same name from different directories overwrite
// each other.
int VmFileImpl::copyFileToHost(const char* path) {
  if (!path || !m_threadManager) return 0;
  const VmFileEnvironment& env = VmFileGetEnvironment();
  auto errorLine = [&](const char* text) { env.addErrorString(text); };
  auto* piece = static_cast<char*>(QeGetMem(kCopyPiece, MEM_TEMP, "copy buffer"));
  if (!piece) return 0;
  const char* slash = std::strrchr(path, '/');
  char base[65];
  std::snprintf(base, sizeof base, "%s", slash ? slash + 1 : path);
  char source[kPathSize], dest[kPathSize], line[kPathSize * 2 + 16];
  if (_getAnyName(source, sizeof source, path) < 0 ||
      format(dest, sizeof dest, "host0:/image/tzvm/TEMP/%s", base) < 0) {
    QeFreeMem(piece);
    return 0;
  }
  errorLine(source);
  std::snprintf(line, sizeof line, "Copy: %s -> %s", path, dest);
  env.addSystemString(line);

  bool ok = true;
  int offset = 0;
  bool first = true;
  for (;;) {
    NuFileEvent e;
    e.m_fileCommand = VM_FILECOMMAND_READ;
    std::strcpy(e.m_fileName, source);
    e.m_pBuffer = piece;
    e.m_bufferLen = kCopyPiece;
    e.m_offset = offset;
    int n = m_threadManager->doEventNow(&e);
    if (n < 0) {
      errorLine("read err...");
      ok = false;
      break;
    }
    if (n > 0) {
      NuFileEvent w;
      w.m_fileCommand = VM_FILECOMMAND_WRITE;
      std::strcpy(w.m_fileName, dest);
      w.m_pBuffer = piece;
      w.m_bufferLen = n;
      // The first piece replaces an older copy and the later ones are added to it. The flag
      // changes only after a successful write.
      w.m_writeMode = first ? VM_OPENMODE_WRONLY_TRUNCATE : VM_OPENMODE_WRONLY_APPEND;
      if (m_threadManager->doEventNow(&w) < 0) {
        errorLine("write err...");
        ok = false;
        break;
      }
      first = false;
      offset += n;
    }
    // A piece that is not full is the last. 10,000 bytes take two reads, 8,196 and 1,804. With
    // exactly 16,392 bytes both pieces are full, so a third read is made, and a 0 from it ends the
    // loop without a write. If the first read gives 0, no copy is created and the result is still
    // 1.
    if (n != kCopyPiece) break;
  }
  QeFreeMem(piece);
  return ok ? 1 : 0;
}

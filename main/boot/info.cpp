// System information files, exit messages, file size by path, the debug platform root.
#include "main/boot/info.h"

#include <cstring>
#include <new>

#include "main/files/files.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/sys.h"

// Keeps small system files in heap buffers, one table row per file, and looks up exit texts and
// file sizes. The rows are global, so every VmInfo works on the same buffers and flags. Start must
// run before Read has a buffer to return, while Write makes its own on first use. After Stop,
// Start and Write do nothing until the use flag is set again, as VmInfoTableReset does.
T_VMINFOTBL VmInfoTbl[kVmInfoRows] = {
    {"info00.bin", 1, 1, 2, nullptr, nullptr},
    {"info01.bin", 1, 1, 4, nullptr, nullptr},
    {"info02.bin", 1, 1, 4, nullptr, nullptr},
};

namespace {

T_VMINFOTBL* row(int i) { return (i >= 0 && i < kVmInfoRows) ? &VmInfoTbl[i] : nullptr; }

// The extra byte stays zero behind the data, so a completely filled buffer still ends as a string.
char* zeroedBuffer(int size) {
  char* p = new (std::nothrow) char[static_cast<std::size_t>(size) + 1];
  if (p) std::memset(p, 0, static_cast<std::size_t>(size) + 1);
  return p;
}

}  // namespace

VmInfo::VmInfo() { Init(); }
VmInfo::~VmInfo() { End(); }

void VmInfo::End() {
  for (int i = 0; i < kVmInfoRows; ++i) Stop(i);
}

void VmInfo::Start(int i) {
  T_VMINFOTBL* t = row(i);
  if (!t || !t->m_bUseFile) return;
  if (!t->m_pReadPtr) t->m_pReadPtr = zeroedBuffer(t->m_iSize);
  // The buffer already exists here, so Read returns zeroed bytes even when no file can be loaded.
  if (!g_vmFileManager || !t->m_bReadFile || !t->m_pReadPtr) return;
  VmFileStat st;
  // A failed stat leaves m_bReadFile set, so a later Start tries the file again.
  if (g_vmFileManager->getSysFileStat(t->m_pFileName, &st) < 0) return;
  // The file is removed only after a successful read, which hands its contents over once.
  if (g_vmFileManager->readSysFileNow(t->m_pFileName, t->m_pReadPtr, t->m_iSize, 0) >= 0)
    g_vmFileManager->removeSysFileNow(t->m_pFileName);
  t->m_bReadFile = 0;
}

void VmInfo::Stop(int i) {
  T_VMINFOTBL* t = row(i);
  if (!t) return;
  t->m_bUseFile = 0;
  delete[] t->m_pReadPtr;
  delete[] t->m_pWritePtr;
  // Cleared pointers make a second Stop harmless, such as the destructor's; pointers obtained from
  // Read are dead by now.
  t->m_pReadPtr = nullptr;
  t->m_pWritePtr = nullptr;
}

char* VmInfo::Read(int i) {
  T_VMINFOTBL* t = row(i);
  return t ? t->m_pReadPtr : nullptr;
}

void VmInfo::Write(int i, char* data, int size) {
  T_VMINFOTBL* t = row(i);
  if (!t || !t->m_bUseFile) return;
  bool changed = false;
  if (!t->m_pWritePtr) {
    t->m_pWritePtr = zeroedBuffer(t->m_iSize);
    if (!t->m_pWritePtr) return;
    changed = true;
  }
  if (!data || size < 0) size = 0;
  if (size > t->m_iSize) size = t->m_iSize;
  // Bytes past size keep their old values: writing "XY" over "ABCD" leaves "XYCD".
  for (int k = 0; k < size; ++k) {
    if (t->m_pWritePtr[k] != data[k]) {
      t->m_pWritePtr[k] = data[k];
      changed = true;
    }
  }
  // Unchanged data costs no file access. The whole buffer goes out with its final zero, so a row
  // of size 4 writes 5 bytes.
  if (changed && g_vmFileManager)
    g_vmFileManager->writeSysFileNow(t->m_pFileName, t->m_pWritePtr, t->m_iSize + 1,
                                     VM_WRITEMODE_TRUNCATE);
}

char* VmInfoRead(int i) { return g_pVmInfo ? g_pVmInfo->Read(i) : nullptr; }

void VmInfoWrite(int i, char* data, int size) {
  if (g_pVmInfo) g_pVmInfo->Write(i, data, size);
}

void VmInfoTableReset() {
  for (T_VMINFOTBL& t : VmInfoTbl) {
    delete[] t.m_pReadPtr;
    delete[] t.m_pWritePtr;
    t.m_pReadPtr = t.m_pWritePtr = nullptr;
    t.m_bReadFile = 1;
    t.m_bUseFile = 1;
  }
}

// ---- Exit messages --------------------------------------------------------------------

const ExitErrRow ExitErrTbl[] = {
    {ENUM_EXIT_ERR_NONE, "", ""},
    // "Memory error encountered." in Japanese
    {ENUM_EXIT_ERR_MEMORY,
     "\x83\x81\x83\x82\x83\x8A\x81\x5B\x82\xC9\x8F\xE1\x8A\x51\x82\xAA\x94\xAD\x90\xB6\x82"
     "\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42",
     "Memory error encountered."},
    // "Unable to load message." in Japanese
    {ENUM_EXIT_ERR_LOAD_STRING,
     "\x95\xB6\x8E\x9A\x97\xF1\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94"
     "\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42",
     "Unable to load message."},
    {ENUM_EXIT_ERR_END, "", ""},
};

const char* GetExitErrMsg(ENUM_EXIT_ERR code, LANGUAGE lang) {
  if (lang != LANGUAGE_JAPANESE && lang != LANGUAGE_ENGLISH) return "Invalid Langauge";
  // An unknown code stops at the END row, which must therefore stay last.
  const ExitErrRow* r = ExitErrTbl;
  while (r->code != code && r->code != ENUM_EXIT_ERR_END) ++r;
  const char* text = lang == LANGUAGE_JAPANESE ? r->japanese : r->english;
  return text ? text : "***Not translated yet.***";
}

// ---- Platform services ----------------------------------------------------------------

int tgFileSizeGet(const char* path) {
  int fd = kvSceOpenReentrant(path, 1);
  if (fd < 0) return fd;
  int size = kvSceLseekReentrant(fd, 0, 2);
  int closed = kvSceCloseReentrant(fd);
  // The file is closed by now, and a seek error takes precedence over a close error.
  if (size < 0) return size;
  if (closed < 0) return closed;
  return size;
}

void tgOblDebugRootDirSet() { kvOrbilaneSetRootDirName("host0:/image/obl/install/ps2"); }

void dbgOblInit() { tgOblDebugRootDirSet(); }

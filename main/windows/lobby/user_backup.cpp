/*
 * Packs a character's user files into one archive and writes it as a save-data file, or reads that
 * file back and rewrites the user files. UserFileBackupExec fills a zeroed BackupInfo and hands it
 * to backup or restore. In a backup the directory walk runs twice over the same record: SizeCalcCB
 * adds up the buffer size, then PackingCB fills the buffer. The memory belongs to the running
 * operation and is released before it returns.
 */
#include "main/windows/lobby/user_backup.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "main/files/file_manager.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/text/msg_zur.h"
#include "main/text/ro_zip.h"

namespace {

constexpr int kHeadroom = 128;  // the archive's headers per file
constexpr int kSlots = 4;
constexpr int kNameMax = 256;

void line(const char* text) {
  if (g_pMsgZurData) g_pMsgZurData->AddSystemString(text);
}

// At least one byte is asked for, so an empty file still gets a buffer and null means only that
// memory ran out.
u8* alloc(int n) { return new (std::nothrow) u8[static_cast<std::size_t>(n > 0 ? n : 1)]; }
void release(u8* p) { delete[] p; }

// Only what exists can be sized; a missing file counts nothing.
int fileSize(const char* file, u32 id) {
  return g_vmFileManager ? g_vmFileManager->getUserFileSize(file, id) : -1;
}

int backup(BackupInfo& b, const char* name) {
  VmFileManager& fm = *g_vmFileManager;
  line("ready");
  fm.execUserDirectory(b.m_id, SizeCalcCB, &b);
  line("size calc");
  // SizeCalcCB adds 128 even for an empty file, so 0 here means that no file was found at all.
  if (b.m_size <= 0) return -1;
  b.m_mem = alloc(b.m_size);
  if (!b.m_mem) return -1;
  RoZip zip;
  b.m_zip = &zip;
  b.m_zip->Open(reinterpret_cast<char*>(b.m_mem), b.m_size);
  line("get memory");
  fm.execUserDirectory(b.m_id, PackingCB, &b);
  b.m_zip->Close();
  line("zip packing");
  int r = -1;
  // After a failed pack r stays -1 and the truncating write is not reached, so an earlier backup
  // in this slot is kept.
  if (!b.m_failed) {
    std::snprintf(b.m_comment, sizeof b.m_comment, "%s-%d", name ? name : "", static_cast<int>(b.m_time));
    r = fm.writeSaveDataFileNow(b.m_file, b.m_comment, reinterpret_cast<char*>(b.m_mem), b.m_zip->m_size,
                                VM_WRITEMODE_TRUNCATE);
    char text[64];
    std::snprintf(text, sizeof text, "write %d (%d)", static_cast<int>(b.m_zip->m_size), r);
    line(text);
  }
  b.m_zip = nullptr;
  release(b.m_mem);
  b.m_mem = nullptr;
  line("done");
  return b.m_failed || r < 0 ? -1 : 0;
}

int restore(BackupInfo& b) {
  VmFileManager& fm = *g_vmFileManager;
  b.m_size = fm.getSaveDataFileSize(b.m_file);
  if (b.m_size < 0) return -1;
  b.m_mem = alloc(b.m_size);
  if (!b.m_mem) return -1;
  const int n = fm.readSaveDataFileNow(b.m_file, b.m_comment, reinterpret_cast<char*>(b.m_mem), b.m_size);
  if (n > 0) {
    line("load ok. zip decoding.");
    RoZip zip;
    b.m_zip = &zip;
    {
      b.m_zip->Open(reinterpret_cast<char*>(b.m_mem), b.m_size, n);
      char fileName[kNameMax];
      for (int i = 0;; ++i) {
        // Called without a buffer, Get yields the entry's length and name, so the buffer can be
        // made to measure before the second Get unpacks the same index.
        const int len = b.m_zip->Get(nullptr, 0, i, fileName, kNameMax);
        if (len <= 0) break;
        char text[kNameMax + 64];
        // Only the user directory's own files come back; any other name is skipped.
        if (!EfIsUserFileName(fileName)) {
          std::snprintf(text, sizeof text, "skip %s", fileName);
          line(text);
          continue;
        }
        u8* buf = alloc(len);
        int got = 0;
        if (buf) {
          got = b.m_zip->Get(reinterpret_cast<char*>(buf), len, i, fileName, kNameMax);
          if (got > 0) fm.writeUserFileNow(fileName, reinterpret_cast<char*>(buf), got, VM_WRITEMODE_TRUNCATE, b.m_id);
          release(buf);
        }
        std::snprintf(text, sizeof text, "write %s (%d/%d)", fileName, got, len);
        line(text);
      }
      b.m_zip = nullptr;
    }
  }
  release(b.m_mem);
  b.m_mem = nullptr;
  line("done");
  return n > 0 ? 0 : -1;
}

}  // namespace

// The match is exact, so a name with a path in front or in capitals is refused. Restore depends on
// this, since its names come out of the save-data file.
bool EfIsUserFileName(const char* name) {
  static const char* const kNames[] = {"mcr.sys", "mcr.dat", "acq.dat"};
  if (!name) return false;
  for (const char* n : kNames)
    if (std::strcmp(name, n) == 0) return true;
  return false;
}

char SizeCalcCB(char* file, void* info) {
  auto* b = static_cast<BackupInfo*>(info);
  const int n = fileSize(file, b->m_id);
  // Files of 1000 and 200 bytes count 1128 + 328 = 1456.
  if (n >= 0) b->m_size += n + kHeadroom;
  return 1;
}

char PackingCB(char* file, void* info) {
  auto* b = static_cast<BackupInfo*>(info);
  const int n = fileSize(file, b->m_id);
  if (n < 0 || !b->m_zip) return 1;  // a file that does not exist is skipped
  u8* buf = alloc(n);
  if (!buf) {
    // The return value is 1 on every path, so a failure travels in m_failed, which backup reads
    // after the walk.
    b->m_failed = 1;
    return 1;
  }
  const int got = n > 0 ? g_vmFileManager->readUserFileNow(file, reinterpret_cast<char*>(buf), n, 0, b->m_id) : 0;
  // A file whose read fails is skipped; one the archive cannot take whole fails the backup.
  if (got == n && b->m_zip->Set(reinterpret_cast<char*>(buf), n, b->m_time, file) != n) b->m_failed = 1;
  release(buf);
  return 1;
}

int UserFileBackupExec(unsigned int id, int slot, char backupMode, char* name) {
  // backup and restore use g_vmFileManager without a test of their own and rely on this one.
  if (!g_vmFileManager || slot < 0 || slot >= kSlots) return -1;
  BackupInfo b;
  // SizeCalcCB adds to m_size and PackingCB only ever sets m_failed, so both must start at 0.
  std::memset(&b, 0, sizeof b);
  b.m_id = id;
  b.m_time = vmGetTime();
  std::snprintf(b.m_file, sizeof b.m_file, "TZVM%d.DAT", slot);
  return backupMode ? backup(b, name) : restore(b);
}

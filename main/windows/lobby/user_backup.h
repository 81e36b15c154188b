// The character select screen's user-file backup and restore: a character's user files packed
// into one RoZip archive written as save data "TZVM<slot>.DAT" (a 255-byte comment
// "NAME-SECONDS", then the archive), and unpacked back into the user directory. Each step is a
// system line in the message store (docs/user-files.md "Backup save data").
#pragma once

#include "console/ee/types.h"

class RoZip;

struct BackupInfo {
  s32 m_size;     // backup: the archive buffer (size + 128 per file); restore: the file's size
  u32 m_id;       // the character whose user directory is used
  RoZip* m_zip;
  u8* m_mem;
  u32 m_time;     // calendar seconds when the operation started
  char m_file[256];
  char m_comment[255];
  s32 m_failed;   // a file could not be packed whole: nothing is written
};

// Backup (backup nonzero) or restore of the user directory of character id through save-data
// slot 0 to 3; name goes into the comment. 0 done, -1 nothing to back up, no save data, a
// failed write or read, or an archive that did not take every file.
int UserFileBackupExec(unsigned int id, int slot, char backup, char* name);
// The user-directory walk's callbacks; info is the BackupInfo. Both return 1.
char SizeCalcCB(char* file, void* info);
char PackingCB(char* file, void* info);
// True for the user files a restore may write: the names the user-directory walk gives.
bool EfIsUserFileName(const char* name);

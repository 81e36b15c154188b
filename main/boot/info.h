// The system information files, the fatal exit messages, the size of a file by path and
// the platform's debug root.
//
// Three tiny records in the system directory tell the next start how far the previous run
// got: each is read once at start (then removed) and written only when its content
// changes. See docs/platform.md.
#pragma once

#include "console/ee/types.h"
#include "main/boot/boot.h"

struct T_VMINFOTBL {
  const char* m_pFileName;
  char m_bReadFile;  // still to be read at start
  char m_bUseFile;   // in use; cleared by Stop
  s32 m_iSize;       // record size in bytes
  char* m_pReadPtr;  // what was read at start, m_iSize + 1 bytes
  char* m_pWritePtr; // the last written content, m_iSize + 1 bytes
};

constexpr int kVmInfoRows = 3;
extern T_VMINFOTBL VmInfoTbl[kVmInfoRows];

class VmInfo {
 public:
  VmInfo();
  virtual ~VmInfo();
  void Init() {}
  void End();
  void Start(int i);
  void Stop(int i);
  char* Read(int i);
  void Write(int i, char* data, int size);
};

char* VmInfoRead(int i);
void VmInfoWrite(int i, char* data, int size);
// Puts the table back as the program starts (tests; each run starts afresh).
void VmInfoTableReset();

enum ENUM_EXIT_ERR : int {
  ENUM_EXIT_ERR_NONE = 0,
  ENUM_EXIT_ERR_MEMORY = 1,
  ENUM_EXIT_ERR_LOAD_STRING = 2,
  ENUM_EXIT_ERR_END = 3,
};

struct ExitErrRow {
  ENUM_EXIT_ERR code;
  const char* japanese;  // Shift-JIS
  const char* english;
};
extern const ExitErrRow ExitErrTbl[];

const char* GetExitErrMsg(ENUM_EXIT_ERR code, LANGUAGE lang);

// The size of the file in bytes, or the platform library's negative error.
int tgFileSizeGet(const char* path);

// Points the platform's root directory at the host's debug installation.
void tgOblDebugRootDirSet();
void dbgOblInit();

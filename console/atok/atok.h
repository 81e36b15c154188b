// The console's input-method library (EE side): the sceAtok calls over SIF to the engine module
// "atok100.erx" (console/iop/atok.h). Every file the library reads or writes goes through the
// application's file calls (sceAtokSetFileCalls), so the application decides where its
// dictionaries live. One engine call runs at a time, under the library's own semaphore; the
// state queries read the state the last call brought back and never call the engine.
// Work-area layout and records: docs/input-method.md.
#pragma once

#include "console/ee/types.h"
#include "console/io/io.h"
#include "console/iop/atok.h"
#include "console/sif/sif.h"

// The application's file calls (the console's file-call forms).
struct sceAtokFileCalls {
  int (*open)(const char* path, int flags) = nullptr;
  int (*close)(int fd) = nullptr;
  int (*read)(int fd, void* buffer, int size) = nullptr;
  int (*write)(int fd, const void* buffer, int size) = nullptr;
  int (*lseek)(int fd, int offset, int whence) = nullptr;
  int (*sync)(const char* device, int flag) = nullptr;
  int (*getstat)(const char* path, IoStat* stat) = nullptr;
};
void sceAtokSetFileCalls(const sceAtokFileCalls& calls);
const sceAtokFileCalls& sceAtokGetFileCalls();
// The first file call not set, or null.
const char* sceAtokFileCallsGap();

// The work area the caller hands sceAtokInit: the library's RPC buffers, then the staging room
// of the dictionaries on their way to the engine. It must lie in EE main memory and stay while
// the engine runs.
constexpr u32 kAtokWorkBytes = 524288;
constexpr u32 kAtokWorkBuffers = 0x28000;  // the library's own part; dictionaries after it

struct sceAtokContext {
  sceSifClientData client{};
  int sema = -1;
  int running = 0;
  u32 work = 0;  // EE address of the work area
  console::iop::AtokStatus status;
  char sysDir[64] = {};
  char userDic[160] = {};
};

// Results of sceAtokInit (0 started).
enum : int {
  kAtokErrRunning = -1,
  kAtokErrNoEngine = -2,     // the module's server is not up
  kAtokErrFile = -3,         // a dictionary cannot be read
  kAtokErrTooLarge = -4,     // the dictionaries do not fit the work area
  kAtokErrSystemDic = -5,    // the engine refused the system dictionary
  kAtokErrUserDic = -6,      // the engine refused the user dictionary
  kAtokErrTransfer = -7,     // the transfer to the engine failed
  kAtokErrArgument = -8,
};

// Reads both dictionaries into the work area, sends them to the engine and starts it.
int sceAtokInit(sceAtokContext* atok, const char* systemDic, const char* userDic, const char* sysDir, void* work);
// Writes the user dictionary back (through the file calls) and stops the engine; 0, or -1 when
// it was not running. The engine stops even when the write fails (its result in *written).
int sceAtokExit(sceAtokContext* atok, int* written = nullptr);
int sceAtokKanjiOn(sceAtokContext* atok);
int sceAtokKanjiOff(sceAtokContext* atok);
// The engine's result (1 done, 0 refused; -1 when the call could not be made).
int sceAtokEditConv(sceAtokContext* atok, int command, int argument);
int sceAtokGetConfig(sceAtokContext* atok, console::iop::AtokConfig* words);
int sceAtokSetConfig(sceAtokContext* atok, const console::iop::AtokConfig& words, u32 mask);
// The focused clause's candidates into buffer as {count, current, then text\0 reading\0 each}:
// bytes used, or -1.
int sceAtokGetCandidateList(sceAtokContext* atok, void* buffer, int size);
// Registration and deletion: the engine's result code (console/iop/atok.h), -1 when no call.
int sceAtokDicRegWordAndExpand(sceAtokContext* atok, int partOfSpeech, const char* reading, const char* word,
                               void* work, int workSize);
int sceAtokDicDelWord(sceAtokContext* atok, int partOfSpeech, const char* reading, const char* word);

// ---- state of the last call (no engine call) ----
int sceAtokGetKanjiState(const sceAtokContext* atok);
int sceAtokGetInputState(const sceAtokContext* atok);
// The converting text into buffer: its length, -2 when buffer is too small; with no buffer the
// length. The same for the result.
int sceAtokGetConvertingStr(const sceAtokContext* atok, char* buffer, int size);
int sceAtokGetResultStr(const sceAtokContext* atok, char* buffer, int size);
void sceAtokFlushConverted(sceAtokContext* atok);  // forgets the result
int sceAtokGetCursor(const sceAtokContext* atok);
int sceAtokGetFocusClause(const sceAtokContext* atok);
int sceAtokGetClauseCount(const sceAtokContext* atok);
int sceAtokGetClauseLen(const sceAtokContext* atok, int clause);  // bytes, -1 for no such clause
int sceAtokGetCandidateIndex(const sceAtokContext* atok);
int sceAtokGetCandidateCount(const sceAtokContext* atok);

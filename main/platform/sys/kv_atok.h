// The conversion engine's glue: the engine's start with its dictionaries, the user dictionary,
// keys and typed characters turned into the engine's edit commands and the input-method
// manager's events, the composition, attributes, result and candidate list in the manager's
// forms, word registration, and the engine's file calls. docs/input-method.md.
#pragma once

#include "console/atok/atok.h"
#include "console/ee/types.h"
#include "main/platform/sys/kv_imm.h"

extern sceAtokContext g_Atok;

// Starts the engine (1), or 0: not Japanese, no system partition, the engine refused. The
// dictionary information is the engine's work area (kAtokWorkBytes in EE main memory).
int kvAtokInit(void* dictionaryInfo);
void kvAtokUnInit();
void kvAtokPause();
int kvAtokRestart();
int kvAtokFlushConfig();
void kvAtokSwitch(int on);
int kvAtokIsActive();
int kvAtokIsInput();
int kvAtokIsConverting();
int kvAtokGetCursorPos();
int kvAtokGetClauseLen();
void kvAtokCpsCancel();
int kvAtokEditConv(int argument, int command);
int kvAtokKeyPushed(u16 virtualKey, u8 shift, u8 alt, u8 ctrl);
int kvAtokKeyTyped(u8 character, u8 kana);
int kvAtokInsertSJISDirect(u16 code);
// Length copied (a zero added when there is room), -1 nothing, -2 buffer too small; with no
// buffer the length.
int kvAtokCopyText(char* buffer, int size);
int kvAtokCopyAttr(u8* buffer, int size);
int kvAtokCopyResult(char* buffer, int size);
// 0 a single byte below 0x80, 3 half-width katakana, 9 hiragana, 11 katakana, 8 another
// two-byte character.
int kvAtokGetCharacterConversionStatus(const u8* character);
// The bytes the candidate list needs; *size the same.
int kvAtokGetCandidateListCount(unsigned* size);
// The list into `list` (at most size bytes): the bytes written, 0 when it does not fit or there
// is none to give.
int kvAtokGetCandidateList(int size, int index, kvtagCANDIDATELIST* list);
int kvAtokSetCandidate(int shownIndex);
int kvAtokGetRealIndex(int shownIndex);
int kvAtokGetVirtualIndex(int engineIndex);
int kvAtokLeftOutCount();
// The candidates the shown list holds now (the left-out indices found again for it).
int kvAtokShownCandidates();

// Word registration over the manager's area (kvImmRegisterWordInit).
int kvAtokRegisterWord(const char* word, const char* reading, int partOfSpeech);
int kvAtokUnregisterWord(const char* word, const char* reading, int partOfSpeech);
struct kvAtokWordStyle {
  s32 number;
  char name[32];
};
int kvAtokGetRegisterWordStyle(kvAtokWordStyle* styles, int count);
using kvAtokEnumFunc = int (*)(const char* reading, int partOfSpeech, const char* word, void* data);
int kvAtokEnumRegisterWord(kvAtokEnumFunc callback, void* data, const char* word, int partOfSpeech,
                           const char* reading);

// The engine's file calls: the user dictionary through its in-memory image (descriptor 127)
// when a registration area exists, everything else straight to the file-call wrappers.
int wnnOpen(const char* path, int flags);
int wnnClose(int fd);
int wnnRead(int fd, void* buffer, int size);
int wnnWrite(int fd, const void* buffer, int size);
int wnnLseek(int fd, int offset, int whence);
int wnnSync(const char* device, int flag);
int wnnGetstat(const char* path, IoStat* stat);
// Fills console/atok's file-call table with the calls above (start-up).
void kvAtokInstallFileCalls();

// Copies a file in chunks; 1 when the whole file was copied.
int kvAtokCopyDic(const char* destination, const char* source);

constexpr int kvAtokUserDicMax = 131072;
constexpr int kvAtokUserFd = 127;
constexpr int kvAtokRecordBytes = 96;

// Forgets everything (a new console), the library's file calls too; the engine is not called.
void kvAtokResetForTest();

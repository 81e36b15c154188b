// Platform directories and installed contents, the regular task, the return value handed
// to the platform, the library version, keyboard layout, language code and pad notice.
//
// Every platform module builds its paths from the directory types and named files here, so
// the layout of the platform partition is defined in one place. See docs/platform.md.
#pragma once

#include <cstddef>

#include "console/ee/types.h"

// ---------------------------------------------------------------------------------------
// Platform directories

constexpr int kvOblDirNameMax = 512;  // root and contents install directory, with the zero
constexpr int kvOblDirTypeCount = 38;
constexpr int kvOblFileCount = 13;

// Stores the path with "\" turned into "/" and one trailing "/" (at most 511 characters;
// a longer path is cut). The getters copy it out and return its length (0 when the buffer
// is too small).
void kvOrbilaneSetRootDirName(const char* path);
int kvOrbilaneGetRootDirName(char* buffer, int size);
void kvOrbilaneSetContentsInstallDirName(const char* path);
int kvOrbilaneGetContentsInstallDirName(char* buffer, int size);
// Program name, at most 11 characters kept.
void kvOblSetProgramName(const char* name);
const char* kvOblGetProgramName();

// The path of directory type 0-37 below the root; its length, or 0 when the buffer is too
// small, the root is shorter than 3 characters or the type is unknown. `argument` is the
// contents name (types 24, 25) or the contents number (types 33, 36), else unused.
int kvOrbilaneGetDirectoryName(int type, char* buffer, int size, const void* argument = nullptr);
int kvOrbilaneGetDirectoryName(int type, char* buffer, int size, int contentsNumber);
// The path of named platform file 0-12; for file 8 `number` is the font number. Its
// length, or 0.
int kvOrbilaneGetFileName(int file, char* buffer, int size, int number = 0);
// The folder name of contents number 1-1023 ("Contents%04d" for one without a name).
const char* kvOrbilaneContentsName(int contents, char* buffer, int size);

// What this library answers until the online library is linked: user index 0, message
// service result 1 (no platform connection).
namespace kv_console_default {
inline int userIndex() { return 0; }
inline int noMessageService() { return 1; }
}  // namespace kv_console_default

// The platform console's entry points that this library calls (the online library provides
// them). Both start at their answer of kv_console_default and are called without a test;
// start-up's check names one its installer left at the default.
struct KvOblConsoleHooks {
  int (*getUserIndex)() = kv_console_default::userIndex;                  // kvOblconGetUserIndex
  int (*checkMessageService)() = kv_console_default::noMessageService;    // kvOblconCheckMessageService
};
void kvOblSetConsoleHooks(const KvOblConsoleHooks& hooks);
const KvOblConsoleHooks& kvOblGetConsoleHooks();
int kvOblDirUserIndex();  // the user index used in per-user paths (0 when negative)

// ---------------------------------------------------------------------------------------
// Screenshots and contents save data

constexpr int KV_OBL_SS_TOO_MANY_FILES = -7195;
constexpr int KV_OBL_SS_NO_SPACE = -7194;
constexpr int KV_OBL_SD_BAD_SIZE = -7196;
constexpr int KV_OBL_SD_MISALIGNED = -7197;
constexpr int KV_OBL_SD_NO_DECIPHER = -7198;
constexpr int KV_OBL_SD_NO_SPACE = -7199;
constexpr int KV_OBL_SD_TOO_MANY_FILES = -7200;

constexpr int kvOblSaveDataHeaderSize = 512;
constexpr int kvOblSaveDataOverhead = 520;  // header and the cipher's closing block

int kvOrbilaneIsScreenShotDiskSpaceAvailable(int reserved, int* expected);
int kvOrbilaneIsScreenShotDiskSpaceAvailable2(int expected);
int kvOrbilaneIsScreenShotDiskSpaceAvailableCheck(int descriptor);
int kvOrbilaneIsContentsSaveDataDiskSpaceAvailable(int expected);
int kvOrbilaneIsContentsSaveDataDiskSpaceAvailableCheck(int descriptor);
int kvOrbilaneIsScreenShotFileNameLegal(const char* name);
int kvOrbilaneIsContentsSaveDataFileNameLegal(const char* name);
int kvOrbilaneGetContentsSaveDataSize(int size);
int kvOrbilaneCreateContentsSaveData(const void* data, int size, void* output, int outputSize,
                                     const char* title, const char* fileName);
int kvOrbilaneGetContentsSaveData(const void* input, int inputSize, void* data, int dataSize,
                                  const char* fileName, char* title, int titleSize);

// The library's file cipher (kvEncryptFile / kvDecryptFile of the online library), set by
// whoever links it: encrypt turns `length` bytes into length + 8 and returns that; decrypt
// turns `length` bytes back and returns the plain length, negative when they do not
// decipher. The save data's 64-bit key constant is a setting, never built in. Without
// either, save data can be neither made nor read (-7198).
using KvFileCipherFunc = int (*)(const void* key, const void* in, void* out, int length);
void kvOrbilaneSetFileCipher(KvFileCipherFunc encrypt, KvFileCipherFunc decrypt);
bool kvOrbilaneFileCipherSet(int decrypt);  // whether that half of the cipher is set
// Runs that half of the cipher (-1 when it is not set).
int kvOrbilaneFileCipher(int decrypt, const void* key, const void* in, void* out, int length);
void kvOrbilaneSetContentsSaveDataKey(u64 key);

// ---------------------------------------------------------------------------------------
// The platform partition and the install registry

constexpr const char* kvOblInstallRegistryPath = "pfs2:/pub/all/install.inf";
constexpr int kvOblRegistryIndexEntries = 1024;
constexpr int kvOblRegistryIndexSize = 2048;

// The platform partition's name and password key (settings; the key packs the password as
// the registry does). Without a key the mount fails.
void kvOblSetPlatformPartition(const char* name, u64 passwordKey);
int kvMountOblPartition(const char* partition);  // 1 or 0
int kvUmountOblPartition();                      // 1 when "pfs2:" was unmounted

// The registry's reversible password packing (the platform's own format): up to 8
// characters '!'..'~' as base-94 digits, times 16, plus the count. Unpacking is
// kvFileGetPartitionPassword (out[9]).
u64 kvOblPackPassword(const char* password);

// Records (or replaces) the contents' partition in the registry: 1, or 0.
int kvRegisterOblContents(int contents, const char* password, const char* partition);

// ---------------------------------------------------------------------------------------
// Regular task, return value, version, keyboard, language, pad notice

constexpr int kvOblReturnStrSize = 1024;

int kvOblRegularTask();
void kvOblSetContentsRegularTaskFunc(int (*function)());
void kvOblSetReturnValue(int code);
// Copies a terminated text of at most 1023 bytes (never reading past its zero) and hands
// code and text to the launcher; no text leaves an empty text.
void kvOblSetReturnValue2(int code, const void* text);
int kvOblGetReturnValue();
const char* kvOblGetReturnValue2();
int kvOblSetVersion(const char* text);  // 1 the first time, 0 afterwards
const char* kvOblGetVersion();
void kvOblSetLastContentsClassId(int id);
int kvOblGetLastContentsClassId();
struct kvKeyCodeTable;
void kvOblSetKeyboardId(const kvKeyCodeTable* table, int layout);
int kvOblGetKeyboardId();
int kvOblGetKeyboardNo();
void kvLanguageSetCurrentCode(int code);
int kvLanguageGetCurrentCode();

using KvPadNoticeFunc = void (*)(int);
using KvPadCalibrationFunc = int (*)(const u8* sticks, const u8* pressure);  // 1: moved
void kvPadSetNoticeFunc(KvPadNoticeFunc function);
void kvPadSetCaribrationFunc(KvPadCalibrationFunc function);
int kvPadCalibrationFuncDefault(const u8* sticks, const u8* pressure);
int kvPadRead(int port, int slot, u8* data);

u32 kvObllnkGetExtendedWork(u32 size);
int kvObllnkReleaseExtendedWork(u32 address);

// The library's bounded formatter: %c %d %s %x %X and %%, with an optional one-digit width
// and '0' fill; a null %s prints nothing. Always terminates within `size` (nothing at all for a
// size below 1); returns the characters written.
int kvSprintf(char* buffer, int size, const char* format, ...);

// Forgets every setting and state above (tests; kernels come and go).
void kvOblPlatformReset();

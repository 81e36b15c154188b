// The platform's enciphered data files and what sits with them: the option file and the
// environment file, the text form of a platform user id, the icon file names, the platform
// error codes with the error-text table, and the offensive-word dictionaries.
//
// Formats and choices: docs/platform.md ("Option and environment files", "Platform error
// codes", "Offensive-word dictionaries"). The files are enciphered with the library's file
// cipher (kv_platform.h) under keys the platform built at run time; here each key is a
// setting (kvOrbilaneSetDataKey, from the developer settings), never built in.
//
// A mapped image keeps checked offsets where the platform kept addresses (a 32-bit word cannot
// hold a host address): every offset, node, slot, range, string and bucket is checked against
// the image before it is followed, and a bad one finds nothing.
#pragma once

#include <cstddef>

#include "console/ee/types.h"

// ---- Keys ----------------------------------------------------------------------------------

enum : int {
  KV_DATA_KEY_VULGAR = 0,       // the wildcard dictionaries (vulgar-dic-key)
  KV_DATA_KEY_VULGAR_NW = 1,    // the whole-word dictionaries (vulgar-nw-dic-key)
  KV_DATA_KEY_ERROR_TEXT = 2,   // the error-text table (error-text-key)
  KV_DATA_KEY_OPTION = 3,       // the option file (option-file-key)
  KV_DATA_KEY_ENVIRONMENT = 4,  // the environment file (env-file-key)
  KV_DATA_KEY_MAIL_PGP = 5,     // the mail library's PGP key list and key files (mail-pgp-list-key)
  KV_DATA_KEY_COUNT = 6,
};
// Sets one key (8 bytes; null forgets it). Keys are never printed.
void kvOrbilaneSetDataKey(int which, const u8* key);
bool kvOrbilaneHasDataKey(int which);
// The library's file cipher under one key: the plain (enciphered) length, or negative without
// the cipher or the key, or when the bytes do not decipher. In and out may be the same.
int kvOrbilaneDecipherData(int which, const void* in, void* out, int length);
int kvOrbilaneEncipherData(int which, const void* in, void* out, int length);

// ---- Option file ---------------------------------------------------------------------------

constexpr int KV_OBL_ERR_OPTION_DECIPHER = -10243;

// One option (32 bytes in memory and in the file). A string option's storage, its default
// and its help text are offsets in the file (0: none), read with kvOrbilaneGetOptionText.
struct kvOblOption_tag {
  char Name[8];   // also the sort key, read as a little-endian 64-bit number
  s16 Type;       // 0 a 32-bit number, 1 a string
  s16 Reserved;
  s32 Range[2];   // numbers: smallest and largest (both 0: no limit); strings: Range[1] the
                  // largest length (the storage holds it and a zero)
  s32 Default;    // numbers: the default; strings: its offset
  s32 Data;       // numbers: the value; strings: the storage's offset
  s32 pHelpMessage;  // the help text's offset
};
static_assert(sizeof(kvOblOption_tag) == 32);
enum : int { KV_OPTION_TEXT_DATA = 0, KV_OPTION_TEXT_DEFAULT = 1, KV_OPTION_TEXT_HELP = 2 };

void kvOrbilaneInitOption();
void kvOrbilaneUnInitOption();
// Another file instead of the user's "option.bin" (type 17); null or empty: the user's again.
void kvOrbilaneSetOptionFileName(const char* path);
// Starts reading the user's (or the named) file, or the platform's default one (type 27), or
// writing the options in force to the user's (or the named) file: 0, or negative when one runs
// already (-1) or there is nothing to write (-1).
int kvOrbilaneLoadOption();
int kvOrbilaneLoadOptionDefault();
int kvOrbilaneStoreOption();
// One step a call: 0 while busy, 1 when done, else a file-server code, -1 for a size that is
// not a multiple of 8, -10243 for a file that does not decipher or whose records do not fit.
int kvOrbilaneLoadOptionCheck();
int kvOrbilaneStoreOptionCheck();
void kvOrbilaneFinalizeOption();
kvOblOption_tag* kvOrbilaneGetOption(const char* name);
// Numbers: `value` points to an s32; 1 when it lies in the range (any with the range 0 to 0),
// else 0 and nothing changes. Strings: `value` is the text, copied cut to the largest length;
// 1 when it fitted whole.
int kvOrbilaneSetOption(kvOblOption_tag* option, const void* value);
int kvOrbilaneGetOptionVersion();  // -1 without data
// A string option's storage, default or help text; null for none or a number's storage.
const char* kvOrbilaneGetOptionText(const kvOblOption_tag* option, int which);

// ---- Environment file ----------------------------------------------------------------------

struct kvOblEnvWork {
  u8 bytes[16];
};
// Starts reading "env.dat" (type 15): 0, or negative (-1 while one runs).
int kvOrbilaneEnvVariableInit();
// One step a call: 0 busy, 1 done, else as kvOrbilaneLoadOptionCheck (-10243 also for a version
// of 2 or more, or with a minor number).
int kvOrbilaneEnvVariableInitChk();
// From an enciphered image in memory: 1, or as above.
int kvOrbilaneEnvVariableInitEx(const void* image, int size);
void kvOrbilaneEnvVariableUnInit();
void kvOrbilaneEnvVariableUnInitEx();
// 1 and the value (at most size - 1 characters and a zero), or -1 when the name is not there.
int kvOrbilaneGetEnvVariableChk(const char* name, kvOblEnvWork* work, char* value, int size);
int kvOrbilaneGetEnvVariable(kvOblEnvWork* work);  // clears the work record; 0

// ---- User ids and icons --------------------------------------------------------------------

constexpr int kvOblFriendIdTextSize = 16;  // "123-45678901234" and its zero
constexpr u64 kvOblFriendIdMax = 0xFFFFFFFFFFFull;
void kvOrbilaneGetFriendId2Ascii(char* text, u64 id);
u64 kvOrbilaneGetAscii2FriendId(const char* text);
// The icon's file name, cut to the buffer; the picture's index in it, or -1 for another kind.
int kvOrbilaneGetIconFileName(char* buffer, int size, int kind, int icon);
int kvOrbilaneGetIconFileNameEx(char* buffer, int size, int kind, int icon);

// ---- Error codes ---------------------------------------------------------------------------

int kvOrbilaneIsRecoverableError(int code);
void kvOrbilaneSetErrorLevel(int level);
int kvOrbilaneGetErrorLevel();
int __kvOblSetAuthErrorCode(int code);
int __kvOblSetAolErrorCode(int code);
using KvAccountDayFunc = int (*)();
void kvOrbilaneSetAccountDayFunc(KvAccountDayFunc function);
void kvOrbilaneAddLog();
// Deciphers the table in place and checks it: the image, or null.
void* kvOrbilaneMapErrorCode(void* image, int size);
// The user's or the developer's text of a code into the buffer (cut to it); its length.
int kvOrbilaneGetUserErrorCode(const void* table, int code, char* buffer, int size);
int kvOrbilaneGetDebugErrorCode(const void* table, int code, char* buffer, int size);

// ---- Offensive-word dictionaries -----------------------------------------------------------

// How a found word is replaced: Type 0 every character by AsciiCode, 1 one character chosen at
// random, by SjisCode when it is a two-byte one.
struct kvOrbilaneVulgarConvert {
  s32 Type;
  u8 AsciiCode;
  u8 SjisCode[2];
  u8 __SystemReserved;
};
static_assert(sizeof(kvOrbilaneVulgarConvert) == 8);

// The dictionaries' paths ("/orbilane/common/vulgar/" and the name, cut to the buffer); the
// length written.
int kvOrbilaneGetVulgarDictionaryFileName(char* buffer, int size);            // entry.dic
int kvOrbilaneGetVulgarFrontDictionaryFileName(char* buffer, int size);       // entry_f.dic
int kvOrbilaneGetVulgarBackDictionaryFileName(char* buffer, int size);        // entry_b.dic
int kvOrbilaneGetVulgarNonWildCardDictionaryFileName(char* buffer, int size); // entrynw.dic

void* kvOrbilaneVulgarMapDictionary(void* image, const kvOrbilaneVulgarConvert* settings, int size);
void* kvOrbilaneVulgarMapDictionaryNonWildCard(void* image, int size);
void* kvOrbilaneVulgarMapCharaEntryDictionary(void* image, int size);
// The number of words replaced.
int kvOrbilaneVulgarReplaceOffensiveWord(void* dictionary, char* text, int length);
int kvOrbilaneVulgarStringOffensiveWordTest(const void* dictionary, const char* text, int length);
int kvOrbilaneVulgarStringOffensiveWordTestFront(const void* dictionary, const char* text, int length);
int kvOrbilaneVulgarStringOffensiveWordTestBack(const void* dictionary, const char* text, int length);
int kvOrbilaneVulgarStringOffensiveWordTestNonWildCard(const void* dictionary, const char* text, int length);
int kvOrbilaneVulgarCharaEntryTest(const void* set, const char* name, int length);
// The replacement's random numbers: Seed (1 at start) times 523928881, shifted right by 16.
u32 kvOrbilaneVulgarRandom();

// Forgets the keys, the option and environment data, the error state and the random seed
// (tests; consoles come and go).
void kvOrbilanePlatformDataReset();

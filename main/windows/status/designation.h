// Designations (titles) by number, from the designation file of the language (game data file 22
// in Japanese, 84 otherwise): 1024-byte blocks of sixteen 64-byte records, designation n at
// (n >> 4) x 1024 + (n & 15) x 64. Two look-ups: an asynchronous one for windows that wait a
// few frames, a synchronous one for callers that need the text at once. Format:
// docs/formats.md ("Designation file").
#pragma once

#include <cstddef>

#include "console/ee/types.h"

struct DESIGNATION_DATA {
  s32 no;
  char str[59];  // Shift-JIS, NUL-terminated in the file (read bounded all the same)
  u8 isLoad;     // 0xFF in the file: 0 while an asynchronous read has not arrived
};
static_assert(sizeof(DESIGNATION_DATA) == 64 && offsetof(DESIGNATION_DATA, isLoad) == 63);

inline constexpr int kDesignationFileJapanese = 22;
inline constexpr int kDesignationFileOther = 84;
inline constexpr int kDesignationBlockSize = 1024;
inline constexpr int kDesignationsPerBlock = 16;

// The designation file of the current language.
int DesignationFileNo();
// Clears the asynchronous buffer and queues the read of n's block into it: the record, whose
// bytes stay 0 until the block has arrived (isLoad 0xFF then); null when the read was not
// queued or there is no file manager. The buffer is shared by every asynchronous look-up: a
// record stays valid until the next one.
DESIGNATION_DATA* GetDesignationData(u32 n);
// Reads n's block at once into the synchronous buffer: the record (its text terminated within
// its 59 bytes), or null when the read failed, the block lies past the file or there is no
// file manager. Valid until the next synchronous look-up.
DESIGNATION_DATA* GetDesignationDataNow(u32 n);
// Record n & 15 of a block of which `got` bytes were read: null when the record did not come
// whole; otherwise its text is terminated within its 59 bytes.
DESIGNATION_DATA* DesignationFromBlock(u8* block, int got, u32 n);
// The text of a record, read within its 59 bytes into out (outSize bytes, terminated); empty
// for null or a record not yet loaded. out.
char* DesignationText(const DESIGNATION_DATA* d, char* out, std::size_t outSize);

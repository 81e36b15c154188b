// Inside the MIME library: what its files share.
#pragma once

#include "main/platform/mail/mime/mime.h"

// A caller error stops the library as the C library's assertion does: the message on the
// console's output, then the program ends.
[[noreturn]] void R3MA_AssertFailed(const char* condition, const char* file, int line);
#define R3MA_ASSERT(condition, file) \
  ((condition) ? static_cast<void>(0) : R3MA_AssertFailed(#condition, file, __LINE__))

namespace r3ma {

// A string of `length` bytes of `text` (which may hold NUL bytes) and a terminator.
char* bytes(const void* text, int length);
// Appends `length` bytes and a terminator to *s, creating it when absent; false when memory
// runs out (the string is unchanged).
bool append(char** s, const void* text, int length);

// Records (contexts, parts, decoding states) hold host pointers: they are placed at 8-byte
// boundaries inside the 4-byte aligned blocks of the pool.
void* allocRecord(std::size_t size);
void freeRecord(void* record);

// ASCII case folding, as the C library's tolower in the "C" locale.
inline int lower(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

void resetCharsets();  // the tables as the program starts
void resetStrings();   // hooks, configuration, time

}  // namespace r3ma

void kvMimeMemoryForget();

// The MIME library's configuration, allocator hooks and time value, its strings and the
// substring functions the parser and the output are written on.
#include <cstdint>
#include <cstring>

#include "console/ee/ee.h"
#include "main/platform/mail/mime/mime_internal.h"

// The three hooks stay null until R3MA_MIME_Allocator sets them; until then allocations answer
// null, as if memory had run out, and frees do nothing.
R3MA_MallocFunc pMallocFunc = nullptr;
R3MA_FreeFunc pFreeFunc = nullptr;
R3MA_ReallocFunc pReallocFunc = nullptr;
u32 gWaveCurrentTime = 0;
R3MA_LocalTimeFunc gLocalTimeFunc = nullptr;

const char* const defaultcontentslist[2] = {
    "text/plain; charset=\"ISO-2022-JP\"",
    "text/plain; charset=\"ISO-8859-1\"",
};

// r3ma::resetStrings assigns these same values again, so a changed default has to be changed in
// both places.
R3MA_MailerConfig gMailerConfig = {10, mime_types, 1, nullptr, 0, nullptr, GetDate, GetUid};

void R3MA_AssertFailed(const char* condition, const char* file, int line) {
  scePrintf("assertion \"%s\" failed: file \"%s\", line %d\n", condition, file, line);
  console::ee::stopProgram();
}

// ---- hooks and time -----------------------------------------------------------------------------

void R3MA_MIME_Allocator(R3MA_MallocFunc allocate, R3MA_FreeFunc release, R3MA_ReallocFunc reallocate) {
  pMallocFunc = allocate;
  pFreeFunc = release;
  pReallocFunc = reallocate;
}

void* R3MA_MIME_AllocMemory(std::size_t size) { return pMallocFunc ? pMallocFunc(size) : nullptr; }
void R3MA_MIME_FreeMemory(void* p) {
  if (pFreeFunc) pFreeFunc(p);
}
void* R3MA_MIME_ReallocMemory(void* p, std::size_t size) { return pReallocFunc ? pReallocFunc(p, size) : nullptr; }

u32 R3MA_MIME_GetCurrentTime() { return gWaveCurrentTime; }
void R3MA_MIME_SetCurrentTime(u32 time) { gWaveCurrentTime = time; }
void SetLocalTimeFunc(R3MA_LocalTimeFunc f) { gLocalTimeFunc = f; }

// ---- strings ---------------------------------------------------------------------------------------

char* R3MA_MIME_String__Create0(int size) {
  // The size is the whole block: no byte is added for the terminator and nothing is written, so
  // callers count the NUL themselves, as sjistoutf8 does with length * 3 + 1.
  R3MA_ASSERT(size >= 0, "r3ma_mime");
  return static_cast<char*>(R3MA_MIME_AllocMemory(static_cast<std::size_t>(size)));
}

void R3MA_MIME_String__Delete(char* s) { R3MA_MIME_FreeMemory(s); }

// Copies exactly in_len bytes without stopping at a NUL, so the text need not be terminated. A
// null text gives an empty string, still in a block of in_len + 1 bytes.
char* R3MA_MIME_String_Create1(const char* text, int in_len) {
  R3MA_ASSERT(in_len >= 0, "r3ma_mime");
  char* s = static_cast<char*>(R3MA_MIME_AllocMemory(static_cast<std::size_t>(in_len) + 1));
  if (!s) return nullptr;
  if (text) {
    std::memcpy(s, text, static_cast<std::size_t>(in_len));
    s[in_len] = 0;
  } else {
    s[0] = 0;
  }
  return s;
}

char* R3MA_MIME_String_Create2(const char* text) {
  return R3MA_MIME_String_Create1(text, text ? static_cast<int>(std::strlen(text)) : 0);
}

// Clearing the holder makes a second call harmless and lets giveOut store a new result in the same
// place.
void R3MA_MIME_String_DisposeEx(char** holder) {
  if (!holder || !*holder) return;
  R3MA_MIME_FreeMemory(*holder);
  *holder = nullptr;
}

int R3MA_MIME_FString_GetLength(const char* s) { return s ? static_cast<int>(std::strlen(s)) : 0; }

// Returns 1 on success and 0 on failure. The text must not point into the string being extended,
// because the block may move before the copy.
int R3MA_MIME_FString_Add(char** holder, const char* text) {
  if (!holder) return 0;
  if (!*holder) {
    *holder = R3MA_MIME_String_Create1(nullptr, 0);
    if (!*holder) return 0;
  }
  const std::size_t have = std::strlen(*holder);
  const std::size_t add = text ? std::strlen(text) : 0;
  // The holder is updated only after this succeeds, so a failed call leaves it with its old
  // pointer. Adding "cde" to "ab" asks for 2 + 3 + 1 = 6 bytes and puts the NUL at index 5.
  char* s = static_cast<char*>(R3MA_MIME_ReallocMemory(*holder, have + add + 1));
  if (!s) return 0;
  if (add) std::memcpy(s + have, text, add);
  s[have + add] = 0;
  *holder = s;
  return 1;
}

// Like R3MA_MIME_FString_Add, but the length is given, so the text may be a slice of a larger
// buffer. An empty holder is passed to the realloc hook as a null block.
int R3MA_MIME_FString_AddSubstr(char** holder, const char* text, int in_len) {
  R3MA_ASSERT(in_len >= 0, "r3ma_mime");
  if (!holder) return 0;
  const std::size_t have = *holder ? std::strlen(*holder) : 0;
  char* s = static_cast<char*>(R3MA_MIME_ReallocMemory(*holder, have + static_cast<std::size_t>(in_len) + 1));
  if (!s) return 0;
  if (in_len) std::memcpy(s + have, text, static_cast<std::size_t>(in_len));
  s[have + static_cast<std::size_t>(in_len)] = 0;
  *holder = s;
  return 1;
}

// Answers 1 in every case: a null string, a count below 1 or a position outside the string just
// leaves things unchanged.
int R3MA_MIME_FString_DeleteString(char* s, int position, int count) {
  if (!s || count < 1 || position < 0) return 1;
  const int length = static_cast<int>(std::strlen(s));
  if (position >= length) return 1;
  // Keeps the move from starting beyond the terminator: for "abcdef", position 4 and count 5, the
  // count becomes 2 and "abcd" remains.
  if (count > length - position) count = length - position;
  R3MA_MIME_move_string_before(s + position, count);
  return 1;
}

// in_c must not reach past the terminator, since strlen starts there. The ranges overlap, hence
// memmove, and the extra byte carries the NUL along.
void R3MA_MIME_move_string_before(char* position, int in_c) {
  R3MA_ASSERT(in_c >= 0, "r3ma_mime");
  std::memmove(position, position + in_c, std::strlen(position + in_c) + 1);
}

int R3MA_MIME_FString_CompareSS(const char* a, const char* b, int length) { return wave_strncmp(a, b, length); }
int R3MA_MIME_FString_CompareNoCaseSS(const char* a, const char* b, int length) {
  return wave_strncmp_nocase(a, b, length);
}

// ---- substrings ---------------------------------------------------------------------------------

int wave_strncmp(const char* a, const char* b, int in_s2len) {
  R3MA_ASSERT(in_s2len >= 0, "r3ma_wvstring");
  for (int i = 0; i < in_s2len; ++i) {
    const int x = static_cast<u8>(a[i]), y = static_cast<u8>(b[i]);
    if (x != y) return x - y;
    if (x == 0) return 0;
  }
  return 0;
}

int wave_strncmp_nocase(const char* a, const char* b, int in_s2len) {
  R3MA_ASSERT(in_s2len >= 0, "r3ma_wvstring");
  for (int i = 0; i < in_s2len; ++i) {
    // Both sides are lowered before the subtraction, so the sign of the answer orders the lowered
    // bytes, not the original ones.
    const int x = r3ma::lower(static_cast<u8>(a[i])), y = r3ma::lower(static_cast<u8>(b[i]));
    if (x != y) return x - y;
    if (x == 0) return 0;
  }
  return 0;
}

namespace {

// The answers of a search: the place found and the bytes from it to the end of the range, or
// the range's end and 0.
int found(const char* text, int length, int i, const char** at, int* count) {
  const bool hit = i >= 0;
  // The count includes the found byte itself: a hit at index 1 in a range of 5 gives text + 1 and
  // 4. Either output pointer may be null.
  if (at) *at = text + (hit ? i : length);
  if (count) *count = hit ? length - i : 0;
  return hit ? 1 : 0;
}

template <bool kNoCase>
int findFirst(const char* text, int in_slen, int c, const char** at, int* count) {
  R3MA_ASSERT(in_slen >= 0, "r3ma_wvstring");
  // The mask lets a sign-extended char match: -126 becomes 0x82, the value the unsigned text byte
  // has. A NUL in the range does not end the search.
  const int want = kNoCase ? r3ma::lower(c & 0xFF) : (c & 0xFF);
  for (int i = 0; i < in_slen; ++i) {
    const int x = kNoCase ? r3ma::lower(static_cast<u8>(text[i])) : static_cast<u8>(text[i]);
    if (x == want) return found(text, in_slen, i, at, count);
  }
  return found(text, in_slen, -1, at, count);
}

}  // namespace

int wave_strchr_substring(const char* text, int length, int c, const char** at, int* count) {
  return findFirst<false>(text, length, c, at, count);
}

int wave_strchr_nocase_substring(const char* text, int length, int c, const char** at, int* count) {
  return findFirst<true>(text, length, c, at, count);
}

int wave_strrchr_substring(const char* text, int in_slen, int c, const char** at, int* count) {
  R3MA_ASSERT(in_slen >= 0, "r3ma_wvstring");
  // Scans from the end, but the count still runs forward to the range's end: the last '/' of
  // "a/b/c" is at index 3 and gives 2.
  for (int i = in_slen - 1; i >= 0; --i)
    if (static_cast<u8>(text[i]) == (c & 0xFF)) return found(text, in_slen, i, at, count);
  return found(text, in_slen, -1, at, count);
}

const char* wave_strstr_substring(const char* text, int in_slen, const char* key, int in_keylen) {
  R3MA_ASSERT(in_slen >= 0, "r3ma_wvstring");
  R3MA_ASSERT(in_keylen >= 0, "r3ma_wvstring");
  // An empty key matches at the start, even in an empty range.
  if (in_keylen == 0) return text;
  if (in_keylen > in_slen) return nullptr;
  // The bound keeps every compared byte inside the range, so neither text nor key needs a
  // terminator.
  for (int i = 0; i + in_keylen <= in_slen; ++i) {
    int k = in_keylen - 1;
    while (k >= 0 && text[i + k] == key[k]) --k;
    if (k < 0) return text + i;
  }
  return nullptr;
}

const char* wave_strstr_nocase(const char* text, const char* key) {
  if (!text || !key) return nullptr;
  const std::size_t n = std::strlen(key);
  // Here both strings must be terminated; the t[k] test stops the comparison at the end of the
  // text.
  for (const char* t = text; *t; ++t) {
    std::size_t k = 0;
    while (k < n && t[k] && r3ma::lower(static_cast<u8>(t[k])) == r3ma::lower(static_cast<u8>(key[k]))) ++k;
    if (k == n) return t;
  }
  // An empty text never enters the loop, so its match with an empty key is answered here.
  return n == 0 ? text : nullptr;
}

// Writes no terminator; the returned length lets a caller advance its output position.
int wave_format_substring(char* destination, const char* source, int in_len) {
  R3MA_ASSERT(in_len >= 0, "r3ma_wvstring");
  std::memcpy(destination, source, static_cast<std::size_t>(in_len));
  return in_len;
}

// ---- inside the library ------------------------------------------------------------------------

char* r3ma::bytes(const void* text, int length) {
  return R3MA_MIME_String_Create1(static_cast<const char*>(text), length);
}

// Creating the empty string first means the realloc hook is given a real block. The pointer s
// itself must not be null.
bool r3ma::append(char** s, const void* text, int length) {
  if (!*s) {
    *s = R3MA_MIME_String_Create1(nullptr, 0);
    if (!*s) return false;
  }
  return R3MA_MIME_FString_AddSubstr(s, static_cast<const char*>(text), length) == 1;
}

void* R3MA_MIME_AllocAligned(R3MA_MallocFunc allocate, std::size_t size) {
  u8* raw = allocate ? static_cast<u8*>(allocate(size + 12)) : nullptr;
  if (!raw) return nullptr;
  // Leaves 4 bytes for the shift, then rounds up to a multiple of 8. A raw address of 0x1000 gives
  // 0x1008 and shift 8; 0x1005 gives 0x1010 and shift 11, the largest, which the 12 extra bytes
  // cover.
  const std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(raw) + 4 + 7) & ~std::uintptr_t{7};
  u8* p = reinterpret_cast<u8*>(at);
  const u32 shift = static_cast<u32>(p - raw);
  std::memcpy(p - 4, &shift, 4);
  std::memset(p, 0, size);
  return p;
}

// The record must come from R3MA_MIME_AllocAligned, whose shift lies in the 4 bytes before it, and
// release must be the partner of the function that allocated it.
void R3MA_MIME_FreeAligned(R3MA_FreeFunc release, void* record) {
  if (!record || !release) return;
  u8* p = static_cast<u8*>(record);
  u32 shift;
  std::memcpy(&shift, p - 4, 4);
  release(p - shift);
}

void* r3ma::allocRecord(std::size_t size) { return R3MA_MIME_AllocAligned(R3MA_MIME_AllocMemory, size); }

void r3ma::freeRecord(void* record) { R3MA_MIME_FreeAligned(R3MA_MIME_FreeMemory, record); }

void r3ma::resetStrings() {
  // From here on R3MA_MIME_FreeMemory does nothing, so strings and records still held can no
  // longer be given back through it.
  R3MA_MIME_Allocator(nullptr, nullptr, nullptr);
  gWaveCurrentTime = 0;
  gLocalTimeFunc = nullptr;
  gMailerConfig = R3MA_MailerConfig{10, mime_types, 1, nullptr, 0, nullptr, GetDate, GetUid};
}

void kvMimeReset() {
  kvMimeMemoryForget();
  r3ma::resetStrings();
  r3ma::resetCharsets();
}

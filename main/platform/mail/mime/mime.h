// The mail library's MIME library: its memory pool, its strings and configuration, the transfer
// encodings, encoded header words and character sets, the part tree and its parser, and the
// output of a part tree as an Internet message (docs/mime.md).
//
// Local text is the console's Shift-JIS with the platform's extensions (a 0x85 lead byte carries
// the Western European letters); bodies and headers are converted into it when parsed and out of
// it when written. Strings are NUL-terminated byte arrays in memory from the allocator hooks; a
// null pointer stands for an absent string. The library's operations return 0 or -1 unless said
// otherwise and take no lock; the pool takes its own.
#pragma once

#include <cstddef>

#include "console/ee/types.h"

// ---------------------------------------------------------------------------------------
// The memory pool: a general allocator over one region of EE main memory that the owner hands
// over. Free blocks live in twelve size classes; a block is (n | 3) + 25 bytes for a request of
// n, a 24-byte header of six words (used mark, size, list links, address-order links, all EE
// addresses) in front of its payload.

constexpr int kMimePoolBoxes = 12;
constexpr int kMimeBlockHeader = 24;
constexpr int KV_MIME_ERR_POOL_SET = -1515;  // a second set-up while a region is set

struct mimememorycontext {
  u32 start;   // the region's base rounded up to 16
  u32 end;     // base + size
  u32 usable;  // size - (start - base)
  u32 boxes[kMimePoolBoxes][2];  // per size class: head of the used list, head of the free list
  u32 freeTail[kMimePoolBoxes];  // ours: the free lists' last blocks, so a release appends at once
  u32 freeBoxes;                 // ours: bit k set while box k's free list holds a block
};

// 0, KV_MIME_ERR_POOL_SET when a region is set already, -1 for a region that is not EE main
// memory or cannot hold one block header.
int kvSetBottomAddressforMalloc(void* base, int size);
int kvReleaseBottomAddressforMalloc();
void* kvMimeMalloc(std::size_t n);
void kvMimeFree(void* p);
void* kvMimeRealloc(void* p, std::size_t n);
int kvMimeMemoryInitLock();
int kvMimeMemoryUnInitLock();
int kvMimeMemoryCreateLock();
int kvMimeMemoryGetLock();
int kvMimeMemoryReleaseLock();
int kvMimeMemoryDestroyLock();
// The inner forms: the same without the lock.
int __kvSetBottomAddressforMalloc(void* base, int size);
void* __kvMimeMalloc(std::size_t n);
void __kvMimeFree(void* p);
void* __kvMimeRealloc(void* p, std::size_t n);

// The pool's state, for tests and the developer harness.
const mimememorycontext& kvMimeMemoryContext();
bool kvMimeMemoryIsSet();
// Walks the region and its lists; true when every block tiles it, every list holds only blocks
// of its class in the right state, and no two free blocks are neighbours that a release should
// have merged (`mergedOnly`: the realloc copy path leaves them unmerged, as it should).
bool kvMimeMemoryCheck(bool mergedOnly, const char** why = nullptr);

// ---------------------------------------------------------------------------------------
// Records

struct R3MA_MIME_Part;
struct R3MA_MIME_Context;

// A part's decoding state while parsing.
struct R3MA_MIME_DecodeState {
  s32 encoding;     // the transfer encoding applied to this level's lines (nested messages)
  s32 pending;      // bytes of an unfinished multibyte sequence wait in `carry`
  s32 mode;         // the converter's mode: ISO-2022-JP shift state, UTF-7 run
  u8 carry[16];     // at most 15 pending bytes and a terminator
  s32 carryLength;
  char* text;       // the text being converted
  char* tail;       // the unfinished last line of the previous input (the root's: raw input)
  char* levelTail;  // the unfinished last line of this level's transformed input
  s32 headerLength; // ours: the length of the part's header text while it is read
};

// A character-set entry.
struct R3MA_Charset {
  const char* name;  // as written in MIME; "" an empty slot; null the last entry
  s32 letter;        // 'B': header words in this set are written as base64 encoded words; 0 as they are
  // To local text: converts state->text into *result; the bytes of input used (the rest waits).
  int (*toLocal)(char** result, R3MA_MIME_DecodeState* state);
  // From local text: the converted text in *result; its length, -1 when memory runs out.
  int (*toMime)(char** result, const char* text);
  int (*guess)(const char* text);  // nonzero when this set should carry the text
  // The length of the first piece to cut off a too-long header word for `width` columns; 0 when
  // it fits, -1 when the set cannot split.
  int (*split)(const char* word, int width);
  s32 cls;  // 0 ISO-2022-JP; 1 single-byte sets and US-ASCII; 127 UTF-7 and UTF-8; -1 the last entry
};

// A row of the extension table.
struct R3MA_MimeType {
  const char* extension;
  const char* contentType;
  s32 cls;
};

struct R3MA_Date {
  s32 year, month, day, hour, minute, second, weekday;
  s32 offset;  // minutes local time is ahead of universal time
};

struct R3MA_MailerConfig {
  s32 mimeTypeCount;
  const R3MA_MimeType* mimeTypes;
  s32 acceptWithoutMimeVersion;
  const char* defaultContentType;
  s32 charsetCount;
  R3MA_Charset* charsets;
  int (*date)(R3MA_Date* date);
  u32 (*uniqueNumber)();
};
extern R3MA_MailerConfig gMailerConfig;
extern const R3MA_MimeType mime_types[10];
extern const char* const defaultcontentslist[2];
extern R3MA_Charset charsets_JPN[7];
extern R3MA_Charset charsets_USA[7];
extern R3MA_Charset* charsets;
extern const R3MA_Charset* defaultcharset;
extern const u8 ISO8859_15table[256];

// Content kinds.
enum : s32 {
  kMimeKindNone = 0, kMimeKindMixed = 1, kMimeKindAlternative = 2, kMimeKindParallel = 3, kMimeKindDigest = 4,
  kMimeKindRfc822 = 5, kMimeKindPartial = 6, kMimeKindExternal = 7, kMimeKindText = 8, kMimeKindRelated = 9,
  kMimeKindHtml = 10, kMimeKindEncrypted = 11, kMimeKindSigned = 12, kMimeKindEncryptedData = 13,
  kMimeKindSignature = 14, kMimeKindMailer = 15, kMimeKindBytes = 256,
};
// Transfer encodings.
enum : s32 { kMime7bit = 0, kMime8bit = 1, kMimeBinary = 2, kMimeQuotedPrintable = 3, kMimeBase64 = 4, kMimeUuencode = 5 };
// Parsing states.
enum : s32 { kMimeStateHeaders = 4096, kMimeStateBody = 4098, kMimeStateClosed = 4100 };
// Signed-data flags.
enum : s32 { kMimeSignedClosed = 0x01, kMimeSignatureReached = 0x04, kMimeFirstHashedLine = 0x10 };

struct R3MA_MIME_Part {
  R3MA_MIME_Part* parent;
  R3MA_MIME_Part* next;
  R3MA_MIME_Part* firstChild;
  R3MA_MIME_Part* lastChild;
  char* headers;            // header text, lines ending in CR LF, encoded words decoded
  char* body;               // text parts: local text; others: the decoded bytes
  s32 bodyLength;
  char* fileName;
  s32 kind;
  char* contentType;
  char* charsetOrBoundary;  // a leaf's charset, a multipart's boundary
  s32 transferEncoding;
  s32 state;
  s32 offset;               // output: read position in the headers or the body
  R3MA_MIME_DecodeState* decoding;  // parsing
  s32 charsetClass;
  s32 digestKind;           // 1 MD5, 2 SHA-1
  u8 digest[48];
  void* digestContext;
  void (*digestInit)(void* context);
  void (*digestUpdate)(void* context, const void* data, int length);
  void (*digestFinal)(u8* digest, void* context);
  s32 signedFlags;
  // The signature check of a multipart/signed part (main/platform/mail/pgp.h, docs/pgp.md).
  void* signature;    // the signature's packet context
  void* verifyState;  // the key block the signature is checked with
  void* key;          // the public-key data, deciphered (the caller's memory)
  s32 keyLength;
  void* keyContext;   // the public key's packet context
  u16 left16;         // the signature packet's quick check
  s32 pgpState;       // ours: how far the check came (0 not prepared)
  // Ours: releases the check's records; set while they exist, so that removing the part or
  // disposing its context frees them too.
  void (*pgpRelease)(R3MA_MIME_Part* part);
};

struct R3MA_MIME_Context {
  R3MA_MIME_Part* root;
  R3MA_MIME_Part* current;
  const R3MA_Charset* charset;  // the converter of the current body; null: none
  u32 uniqueNumber;
  void* signedPart;             // parsing: the multipart/signed part being hashed
  s32 hashing;                  // parsing: nonzero while signed content is hashed
  // Ours: the PGP key list of the signature checks, deciphered (the caller's memory). It has
  // fields of its own, so setting it can never make the parser hash into it.
  const u8* keyList;
  s32 keyListLength;
};

// ---------------------------------------------------------------------------------------
// Configuration, memory hooks, time

using R3MA_MallocFunc = void* (*)(std::size_t);
using R3MA_FreeFunc = void (*)(void*);
using R3MA_ReallocFunc = void* (*)(void*, std::size_t);
extern R3MA_MallocFunc pMallocFunc;
extern R3MA_FreeFunc pFreeFunc;
extern R3MA_ReallocFunc pReallocFunc;
void R3MA_MIME_Allocator(R3MA_MallocFunc allocate, R3MA_FreeFunc release, R3MA_ReallocFunc reallocate);
void* R3MA_MIME_AllocMemory(std::size_t size);
void R3MA_MIME_FreeMemory(void* p);
void* R3MA_MIME_ReallocMemory(void* p, std::size_t size);
// Records that hold host pointers need 8-byte alignment, which the pool's blocks (4-byte
// aligned) do not give: the record is placed at the next 8-byte boundary inside a block of
// `allocate`, zeroed, with its offset in the word before it (ours; the PGP code shares it).
void* R3MA_MIME_AllocAligned(R3MA_MallocFunc allocate, std::size_t size);
void R3MA_MIME_FreeAligned(R3MA_FreeFunc release, void* record);

extern u32 gWaveCurrentTime;
using R3MA_LocalTimeFunc = void* (*)(const u32* time);
extern R3MA_LocalTimeFunc gLocalTimeFunc;
u32 R3MA_MIME_GetCurrentTime();
void R3MA_MIME_SetCurrentTime(u32 time);
void SetLocalTimeFunc(R3MA_LocalTimeFunc f);

// ---------------------------------------------------------------------------------------
// Strings

char* R3MA_MIME_String__Create0(int size);
void R3MA_MIME_String__Delete(char* s);
char* R3MA_MIME_String_Create1(const char* text, int length);
char* R3MA_MIME_String_Create2(const char* text);
void R3MA_MIME_String_DisposeEx(char** holder);
int R3MA_MIME_FString_GetLength(const char* s);
int R3MA_MIME_FString_Add(char** holder, const char* text);
int R3MA_MIME_FString_AddSubstr(char** holder, const char* text, int length);
int R3MA_MIME_FString_DeleteString(char* s, int position, int count);
void R3MA_MIME_move_string_before(char* position, int count);
int R3MA_MIME_FString_CompareSS(const char* a, const char* b, int length);
int R3MA_MIME_FString_CompareNoCaseSS(const char* a, const char* b, int length);

int wave_strncmp(const char* a, const char* b, int n);
int wave_strncmp_nocase(const char* a, const char* b, int n);
int wave_strchr_substring(const char* text, int length, int c, const char** at, int* count);
int wave_strchr_nocase_substring(const char* text, int length, int c, const char** at, int* count);
int wave_strrchr_substring(const char* text, int length, int c, const char** at, int* count);
const char* wave_strstr_substring(const char* text, int length, const char* key, int keyLength);
const char* wave_strstr_nocase(const char* text, const char* key);
int wave_format_substring(char* destination, const char* source, int length);

// ---------------------------------------------------------------------------------------
// Encodings and character sets

int R3MA_MIME_b64_decode(char** result, const char* text);
int R3MA_MIME_b64_encode(char** result, int length, const u8* bytes);
int R3MA_MIME_qp_decode(char** result, const char* text, int* softBreak);
int R3MA_MIME_qp_encode(char** result, int length, const u8* bytes);
// The decoded length of one line (0 for the begin and end lines); -1 when memory runs out.
int R3MA_MIME_uuencode_decode(char** result, const char* line);
int R3MA_MIME_header_decode(char** result, const char* line);
int R3MA_MIME_header_encode(char** result, const char* line);
int R3MA_MIME_header_encode_sub(char** out, const char* word, const R3MA_Charset* charset);
int R3MA_MIME_charset_to_local(R3MA_MIME_Context* context, char** result, R3MA_MIME_DecodeState* state);
int R3MA_MIME_charset_to_mime(R3MA_MIME_Context* context, char** result, const char* text);
int R3MA_Config_Lookup_Charset(const char* name, const R3MA_Charset** entry);
int R3MA_Config_Guess_Charset(const char* text, const R3MA_Charset** entry);

R3MA_MailerConfig* kvmimeinitMimeLib();
R3MA_MailerConfig* __kvmimeinitMimeLib(int languageCode);
int kvmimelibsetdefaultcharsethandler(const char* name);
void kvorbilaneinnersetunicode(int on);

// The converters and their helpers.
int ISO2022JPtoLOCAL(char** result, R3MA_MIME_DecodeState* state);
int LOCALtoISO2022JP(char** result, const char* text);
int ISO8859_1toLOCAL(char** result, R3MA_MIME_DecodeState* state);
int LOCALtoISO8859_1(char** result, const char* text);
int ISO8859_15toLOCAL(char** result, R3MA_MIME_DecodeState* state);
int LOCALtoISO8859_15(char** result, const char* text);
int utf7tosjis(char** result, R3MA_MIME_DecodeState* state);
int sjistoutf7(char** result, const char* text);
int utf8tosjis(char** result, R3MA_MIME_DecodeState* state);
int sjistoutf8(char** result, const char* text);
int nopex(char** result, R3MA_MIME_DecodeState* state);
int nop(char** result, const char* text);
int GuessISO2022JP(const char* text);
int GuessISO8859_1(const char* text);
int GuessISO8859_15(const char* text);
int Guessutf7(const char* text);
int Guessutf8(const char* text);
int GuessNop(const char* text);
int SplitNop(const char* word, int width);
int SplitISO2022JP(const char* word, int width);
int splitutf7(const char* word, int width);
int splitutf8(const char* word, int width);
u16 jis2sjis(u16 jis);
u16 sjis2jis(u16 sjis);
u16 jis2euc(u16 jis);
u16 euc2jis(u16 euc);
u16 sjis2euc(u16 sjis);
u16 euc2sjis(u16 euc);
int iseuclead(u8 c);
int issjislead(u8 c);
int isx201kana(u8 c);
u8 getiso8859_15char(u8 c);
int guessusascii(const char* text);
int kv_checkheadertoken(const char* text, int length);
int _checknextstr(const char* from, const char* to);

// ---------------------------------------------------------------------------------------
// The part tree and the parser

int R3MA_MIME_AllocContext(R3MA_MIME_Context** out);
int R3MA_MIME_DisposeContext(R3MA_MIME_Context* context);
int R3MA_MIME_CreatePart(R3MA_MIME_Context* context, R3MA_MIME_Part* parent, R3MA_MIME_Part** out);
int R3MA_MIME_RemovePart(R3MA_MIME_Context* context, R3MA_MIME_Part* parent, R3MA_MIME_Part* part);
int R3MA_MIME_GetFirstChild(R3MA_MIME_Context* context, R3MA_MIME_Part* part, R3MA_MIME_Part** out);
int R3MA_MIME_GetNextSibling(R3MA_MIME_Context* context, R3MA_MIME_Part* part, R3MA_MIME_Part** out);
// Parses the next piece of a message; the input may end anywhere (the unfinished last line waits
// for the next call). -1 when memory ran out or a part is in a state the parser does not have.
int R3MA_MIME_DecodeInputAndParse(R3MA_MIME_Context* context, const char* input);
int R3MA_MIME_ParseHeaders(R3MA_MIME_Context* context, R3MA_MIME_Part* part);
int R3MA_MIME_IsTextPart(const R3MA_MIME_Part* part);

// ---------------------------------------------------------------------------------------
// Output

int R3MA_MIME_PrepareOutput(R3MA_MIME_Context* context, const char* domain, const char* address);
int R3MA_MIME_EncodeOutput(R3MA_MIME_Context* context, char** piece);
char* R3MA_MIME_CreateTopLevelHeaders(R3MA_MIME_Context* context, const char* domain, const char* address);
char* R3MA_MIME_CreateBoundary(R3MA_MIME_Context* context, R3MA_MIME_Part* part);
int R3MA_MIME_EncodeContents_Text(R3MA_MIME_Context* context, R3MA_MIME_Part* part, char** piece);
int R3MA_MIME_EncodeContents_Binary(R3MA_MIME_Context* context, R3MA_MIME_Part* part, char** piece);
const char* R3MA_Config_Lookup_ContentType(const char* name, int* index);
int GetDate(R3MA_Date* date);
u32 GetUid();

// Forgets the pool, the hooks, the configuration and the tables' switches (tests).
void kvMimeReset();

// The input-method manager: Japanese composition, conversion and candidates over the conversion
// engine (main/platform/sys/kv_atok.h), in the form of the Windows input-method manager (the
// names, request codes, status bits and the candidate-list record follow it), with one implicit
// context and events delivered to one callback. Every call takes a context handle first, which
// the library does not use. docs/input-method.md.
#pragma once

#include "console/ee/types.h"

// The candidate list: a 24-byte head, one offset per candidate (from the record's start), then
// the entries, each two zero-terminated strings back to back. Little-endian words.
struct kvtagCANDIDATELIST {
  u32 dwSize;
  u32 dwStyle;
  u32 dwCount;
  u32 dwSelection;
  u32 dwPageStart;
  u32 dwPageSize;
  u32 dwOffset[1];
};
static_assert(sizeof(kvtagCANDIDATELIST) == 28);
inline constexpr int kvImmCandidateHeadBytes = 24;

// Conversion-status bits and the composition requests.
inline constexpr unsigned kvImmCmodeNative = 0x01;
inline constexpr unsigned kvImmCmodeKatakana = 0x02;
inline constexpr unsigned kvImmCmodeFullShape = 0x08;
inline constexpr unsigned kvImmCmodeRoman = 0x10;
inline constexpr unsigned kvImmCompStr = 0x08;
inline constexpr unsigned kvImmCompAttr = 0x10;
inline constexpr unsigned kvImmCursorPos = 0x80;
inline constexpr unsigned kvImmResultStr = 0x800;

using kvImmCallback = void (*)(unsigned event, unsigned wparam, unsigned lparam);

// Starts the manager and its engine with the event callback and the engine's work area
// (kAtokWorkBytes in EE main memory); the engine start's result: 1, or 0 (running already, or
// the engine did not start: text entry then works without conversion).
int kvImmInit3(kvImmCallback callback, void* work);
// Stops the manager and a running engine (the engine's user dictionary is written back).
void kvImmUninit();
// Always 1.
unsigned kvImmGetContext();
// Whether it is switched on (converts Japanese input); 0 while it is not started.
int kvImmGetOpenStatus(unsigned context);
// Switches it on (1) or off (0): 1, or 0 while it is not started (the request is kept for the
// start).
int kvImmSetOpenStatus(unsigned context, int on);
// The conversion status (bits above) and the sentence mode (always 8); 1.
int kvImmGetConversionStatus(unsigned context, unsigned* conversion, unsigned* sentence);
// Takes the mode from bits 0-1 (1 hiragana, 3 katakana, else alphanumeric) and romaji input
// from bit 0x10 (kana input when clear), applied to the engine when running; the sentence mode
// is accepted and ignored; 1.
int kvImmSetConversionStatus(unsigned context, unsigned conversion, unsigned sentence);
// Action 18 selects candidate `value`; 21 (index 1 complete, 2 convert, 3 revert, 4 cancel);
// 22 the candidate page start, 23 its size (each followed by event 5 to the callback); 1 for
// those, 0 for another action.
int kvImmNotifyIME(unsigned context, unsigned action, unsigned index, unsigned value);
// A key of the keyboard: the layout's on/off key (kvOblGetKeyboardNo: layout 0 key 25 alone or
// with Alt; 1, 3, 5 key 220, 2 and 6 key 192, 4 key 222, each with Alt) switches the engine;
// any other key goes on as a pushed key (code when not 0) and a typed character.
int kvImmNotifyKeyInput(u8 ascii, u8 kana, u8 code, u8 shift, u8 alt, u8 ctrl);
// A pushed key: the engine's edit commands (docs/input-method.md, "Keys"); a key flagged
// 0x8000 never comes back as event 0.
int kvImmKeyPushed(u16 code, u8 shift, u8 alt, u8 ctrl);
// A typed character: into the composition while the engine is on (the kana byte with kana
// input), else handed back as event 1.
int kvImmKeyTyped(u8 ascii, u8 kana);
// Request 0x08 the composition, 0x10 its attribute bytes, 0x800 the text last decided (the
// count; nothing copied when it does not fit in size bytes, a zero added when there is room),
// 0x80 the cursor (a byte offset); 0 while not started or when there is nothing.
int kvImmGetCompositionString(unsigned context, unsigned request, void* buffer, int size);
// Nothing; 0.
int kvImmSetCompositionString(unsigned context, unsigned index, const void* comp, int compLen, const void* read,
                              int readLen);
// With a null buffer the bytes the list needs; otherwise the list written into the buffer and
// its bytes, 0 when it does not fit in size bytes or while not started.
int kvImmGetCandidateList(unsigned context, unsigned index, kvtagCANDIDATELIST* buffer, int size);
// The bytes the candidate list needs, also in *size.
int kvImmGetCandidateListCount(unsigned context, unsigned* size);
// Commits one two-byte Shift-JIS letter (lead byte in the high 8 bits) as the result.
int kvImmInsertSJISDirect(u16 letter);

// ---- the rest of the manager ----
// The event callback: 1 after calling it, 0 without one.
int kvImmSendEvent(unsigned code, unsigned first, unsigned second);
int kvImmInit2(kvImmCallback callback, void* work);
// Stops the engine (the driver's pause); kvImmRestart starts it again and reapplies the open
// status.
void kvImmPause();
int kvImmRestart();
int kvImmIsInput();
int kvImmSimulateHotKey(unsigned context, int hotKey);
int kvImmInsertSJIS(u16 letter);
int kvImmSetPreAnalyze(int on);
int kvImmSetNumPadWidth(int half);
int kvImmSetSpaceWidth(int width);
int kvImmSetLRKeyType(int type);
void kvImmSetNumPadPushed(int pushed);
int kvImmGetLearnSize(int i);
int kvImmGetProperty(unsigned layout, int index);

// Word registration: an area of the caller's (records of 96 bytes, then room for the user
// dictionary's image of kvAtokUserDicMax bytes); 1, or 0 when it is too small.
int kvImmRegisterWordInit(void* area, int size);
void kvImmRegisterWordUninit();
int kvImmRegisterWord(unsigned context, const char* reading, int style, const char* word);
int kvImmUnregisterWord(unsigned context, const char* reading, int style, const char* word);
int kvImmGetRegisterWordStyle(unsigned context, int count, void* styles);
int kvImmEnumRegisterWord(unsigned context, int (*callback)(const char*, int, const char*, void*), const char* reading,
                          int style, const char* word, void* data);
int kvImmRegisterWordGetLastError(int i);
int kvImmRegisterWordSetLastError(int i, int code);
// The last error of a reading or word too long for its record.
inline constexpr int kvImmRegisterErrTooLong = 12;

// Fixed answers.
int kvImmIsATOK();
int kvImmIsIME();
int kvImmInstallIME();
int kvImmGetDefaultIMEWnd();
int kvImmCalculateCheckSum();
unsigned kvImmCreateContext();
int kvImmDestroyContext(unsigned context);
int kvImmReleaseContext(unsigned context);
int kvImmAssociateContext(unsigned context);
int kvImmAssociateContextEx(unsigned context);
int kvImmGetDescription();
int kvImmGetIMEFileName();
int kvImmGetGuideLine();
int kvImmDisableIME();
void kvImmForgetPhrase();

// The key calls the manager took, oldest first, as "push CODE", "type ASCII KANA", "notify
// ACTION INDEX VALUE" (while running) and "insert LETTER": the last 64, for diagnosis.
int kvImmTraceCount();
const char* kvImmTrace(int i);
void kvImmTraceClear();

// Forgets everything (a new console): not started, the defaults; the engine is not called.
void kvImmResetForTest();

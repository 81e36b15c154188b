// The input method's calls (Japanese composition, conversion and candidates over the input-method
// engine), in the form the game's text entry drives them: the names, request codes and the
// candidate-list record follow the Windows input-method manager. Every call takes a context
// handle first, which the library does not use.
//
// Minimal until the input-method manager is built: there is no engine behind these calls. They
// keep the open and conversion status and hand each typed character straight back as decided
// text (the callback's event 5 with the result bit 0x800), with no composition and no candidates
// of their own; a composition and a candidate list can be handed in (kvImmStandinFeed...) so that
// every path of the text-entry driver runs.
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

// Starts the input method with the event callback and a work area (nothing when it runs
// already); 1, or 0 when it was running.
int kvImmInit3(kvImmCallback callback, void* work);
// Stops it (nothing when it is not running).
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
// Takes bits 0x03 (input style) and 0x10 (romaji input) of `conversion`; 1.
int kvImmSetConversionStatus(unsigned context, unsigned conversion, unsigned sentence);
// Action 21 (index 1 complete, 2 convert, 3 revert, 4 cancel), 22 the candidate page start, 23
// its size (each followed by event 5 to the callback); 1 for those, 0 for another action or
// while not started.
int kvImmNotifyIME(unsigned context, unsigned action, unsigned index, unsigned value);
// A key of the keyboard: the Kanji key (25) alone switches the input method on or off; any
// other key goes on as a pushed key (code when not 0) and a typed character (either byte not 0).
int kvImmNotifyKeyInput(u8 ascii, u8 kana, u8 code, u8 shift, u8 alt, u8 ctrl);
// A pushed key (Enter commits a composition, Escape drops it, Backspace takes its last byte).
int kvImmKeyPushed(u16 code, u8 shift, u8 alt, u8 ctrl);
// A typed character: while switched on it is decided at once (the ASCII byte with romaji
// input, the kana byte with kana input), reported through the callback; a composition handed
// in takes it instead.
int kvImmKeyTyped(u8 ascii, u8 kana);
// Request 0x08 the composition, 0x10 its attribute bytes, 0x800 the text last decided (each at
// most size bytes, no terminator added; the count), 0x80 the cursor; 0 while not started.
int kvImmGetCompositionString(unsigned context, unsigned request, void* buffer, int size);
// Nothing; 0.
int kvImmSetCompositionString(unsigned context, unsigned index, const void* comp, int compLen, const void* read,
                              int readLen);
// With a null buffer and size 0 the bytes the list needs; otherwise the list copied into the
// buffer (at most size bytes) and the bytes copied; 0 without a list or while not started.
int kvImmGetCandidateList(unsigned context, unsigned index, kvtagCANDIDATELIST* buffer, int size);
// The number of candidates; 1.
int kvImmGetCandidateListCount(unsigned context, unsigned* count);
// Puts one double-byte letter (lead byte in the low 8 bits) into the composition as it is.
int kvImmInsertSJISDirect(u16 letter);

// ---- the stand-in's own ----
// Hands the input method a composition (its attribute bytes, the cursor), as an engine would
// hold one; the callback hears of it (event 5, lparam 0x18). Null empties it.
void kvImmStandinFeedComposition(const char* text, const u8* attributes, int cursor);
// Hands the input method a candidate-list record (copied whole, at most 8192 bytes).
void kvImmStandinFeedCandidates(const void* record, int size);
// The calls that carry keys, in order, as "push CODE", "type ASCII KANA", "notify ACTION INDEX
// VALUE", "insert LETTER" (at most the last 64).
int kvImmStandinCallCount();
const char* kvImmStandinCall(int i);
void kvImmStandinClearCalls();
// Forgets everything: not started, off, status 0x19, no texts, no calls (a new console).
void kvImmStandinReset();

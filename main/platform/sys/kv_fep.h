// The input method library's character helper that the game's text entry uses on typed
// characters.
#pragma once

#include "console/ee/types.h"

// Copies `source` up to its zero into `destination` (at most size - 1 bytes and a zero),
// turning each byte of 0x80 or above, a half-width katakana code, into its two-byte form:
// 0x85 and the byte less 0x40 below 0xC0 (0xBF gives 0x80), else 0x85 and the byte less 0x21.
// A two-byte form that would not fit ends the copy. Returns the number of bytes turned into
// two (0 for a null pointer or no room).
int kvFepKatakanaToFullshape(const char* source, char* destination, int size);
// The same, carrying a per-character attribute array along: each attribute of `attributes` (one
// per source byte) goes to `widened` once for a byte copied and twice for a byte turned into two,
// so `widened` stays in step with `destination` (it needs room for size - 1 bytes). Without
// `attributes` nothing is written to `widened`.
int kvFepKatakanaToFullshape(const char* source, char* destination, int size, const u8* attributes, u8* widened);

// ---- the software keyboard's side of the input method (docs/input-method.md) ----
// The kind: 0 hiragana, 1 katakana, 2 alphanumeric, 3 off.
int kvFepGetConversionStatus(unsigned context);
// Sets the kind (3 or any other value switches the engine off); 1.
int kvFepSetConversionStatus(unsigned context, int kind);
// Option 0 keypad width, 1 romaji (value 0 on, 1 off), 2 the kind as above, 3 space width, 4
// left-right type, 5 the software keyboard's convert shortcut (0 key 28, 1 key 116), 6
// pre-analysis (0 on, 1 off); 1, or 0 for another option or value.
int kvFepSetOptionValue(unsigned context, int option, int value);
int kvFepGetConvertShortCut();  // 28 or 116
// The next Shift-JIS code: 0x9FFC goes to 0xE040, 0x9872 to 0x989F, a trail byte 0xFC to the
// next lead byte with trail 0x40, a trail 0x7E to 0x80.
u16 kvFepSjisCountUp(u16 code);
// The mail-address completion strings: 32 domain names of the service.
int kvFepGetAddressStringsCount();
const char* kvFepGetAddressStringsPointer(int i);  // null outside 0-31
void kvFepResetForTest();

// ---- the software keyboard's kanji and symbol dictionary (docs/input-method.md) ----
// Records a dictionary image of `size` bytes (kept by the caller while in use); 1, or 0 (and no
// dictionary) when an offset, count or string lies outside it.
int kvFepSetKanjiDic(const void* image, int size);
int kvFepGetKanjiStrokes(u16 code);  // -1 for a code not in the table
int kvFepGetKanjiRadical(u16 code);
int kvFepGetRadicalCount();
int kvFepGetRadicalStrokes(int radical);  // -1 outside
// The n-th kanji (from 0) of a radical or of a stroke count, 0 when there is none.
u16 kvFepGetKanjiOfRadical(int radical, int n);
u16 kvFepGetKanjiOfStrokes(int strokes, int n);
// A radical's name and a symbol's reading into buffer (zero-terminated): their length, -1.
int kvFepGetRadicalName(int radical, char* buffer, int size);
int kvFepGetSymbolCount();
u16 kvFepGetSymbol(int n);
int kvFepGetSymbolName(int n, char* buffer, int size);

// Character codes: conversion between the program's Shift-JIS and the UTF-8 and UTF-7 of the
// platform's servers and mail, through lookup tables the caller supplies; and which
// Shift-JIS characters the platform's fonts can draw, with the replacement of the others by
// the dummy byte 5.
//
// The table blocks are platform data (docs/platform.md, "Character codes"); the library keeps
// the caller's block, which must stay until it is withdrawn. Texts are zero-terminated.
#pragma once

#include "console/ee/types.h"

// The byte an unmapped or undrawable character becomes.
constexpr char kvCharCodeDummy = 5;

// Sets the table block of one direction; 1, or 0 when `size` bytes do not hold every table
// (the tables in force stay). The block is read where it lies until it is released.
int kvCharCodeUTF8toSJIStoSetData(const void* block, int size);
int kvCharCodeSJIStoUTF8SetData(const void* block, int size);
void kvCharCodeUTF8toSJIStoReleaseData();
void kvCharCodeSJIStoUTF8ReleaseData();
bool kvCharCodeHasData(int direction);  // 0 UTF-8 to Shift-JIS, 1 the other way
// Who supplies the tables on demand: a conversion that finds its direction without tables
// asks `loader(direction)` first (the platform console sets it at its start, when the
// platform's directories may not be known yet). Null: nobody.
using KvCharCodeLoader = void (*)(int direction);
void kvCharCodeSetLoader(KvCharCodeLoader loader);

// UTF-8 to Shift-JIS: the source bytes used. Without tables the output is empty (0). The
// destination holds 2 x the source length + 1 bytes (a table may give an ASCII byte two).
int kvCharCodeGetSJISFromUTF8(const char* source, char* destination);
// Shift-JIS to UTF-8: 0. The destination holds 2 x the source length + 1 bytes.
int kvCharCodeGetUTF8FromSJIS(const char* source, char* destination);
// UTF-7 to Shift-JIS: the source bytes used. The source is only read; the output is never
// longer than the source.
int kvCharCodeGetSJISFromUTF7(const char* source, char* destination);
// Shift-JIS to UTF-7: the output's length. The destination holds 6 x the source length + 1
// bytes (what callers reserve; the output itself takes at most 3 x + 1).
int kvCharCodeGetUTF7FromSJIS(const char* source, char* destination);
// Splitting is not offered: both clear the output and return the input.
char* kvCharCodeSplitUTF7(char* output, char* input);
char* kvCharCodeSplitUTF8(char* output, char* input);

// The standard base64 alphabet (RFC 2045) of UTF-7's runs: the letter of a 6-bit value and
// the value of a letter (-1 for a byte that is no letter; "=" is none).
char kvCharCodeBase64Letter(int value);
int kvCharCodeBase64Value(char letter);

// ---- Font availability -------------------------------------------------------------------

constexpr int kvFontMapSize = 8192;  // one bit a two-byte code: bit code % 8 of byte code / 8

int kvOrbilaneCheckFontAvailable();  // 1: the fonts are there
// The character at `text`: 1 a drawable single byte, -1 another single byte (a lead byte
// before the zero among them), 2 a two-byte character the font holds, -2 one it does not.
int kvOrbilaneCheckFontAvailable2(const char* text);
// Replaces in place what the language's fonts cannot draw (0 Japanese: an undrawable single
// byte by one dummy byte, an undrawable two-byte character by two; 1 English: every byte from
// 127 up; other languages: nothing) and returns the text's end. `flags` is not used.
char* kvOrbilaneReplaceStringByDummyCharacter(int language, char* text, int flags = 0);
// Replaces the font map with `map` (8192 bytes; null: the built-in map).
void kvOrbilaneFontSetMapInit(const u8* map);
// The map in force, and how many characters a map holds.
const u8* kvOrbilaneFontMap();
int kvOrbilaneFontMapCount(const u8* map);

// Forgets the tables and the replaced font map (tests; consoles come and go).
void kvCharCodeReset();

// The input method library's character helper that the game's text entry uses on typed
// characters.
#pragma once

// Copies `source` up to its zero into `destination` (at most size - 1 bytes and a zero),
// turning each byte of 0x80 or above, a half-width katakana code, into its two-byte form:
// 0x85 and the byte less 0x40 below 0xC0 (0xBF gives 0x80), else 0x85 and the byte less 0x21.
// A two-byte form that would not fit ends the copy. Returns the number of bytes turned into
// two (0 for a null pointer or no room).
int kvFepKatakanaToFullshape(const char* source, char* destination, int size);

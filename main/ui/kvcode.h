// The internal character code of the program's text: single bytes 0x20..0x7F are 0..95, the
// JIS X 0208 characters of two-byte Shift-JIS follow densely (docs/render-2d.md). Only the
// conversion exists so far; measuring, wrapping and line cutting come with the windows.
#pragma once

#include "console/ee/types.h"

// True for a Shift-JIS lead byte (0x81-0x9F, 0xE0-0xEF, 0xFA-0xFC).
bool IsSjisLead(u8 b);
// The internal code of the two-byte character at p (lead, trail).
s16 SJis2Kv(const unsigned char* p);
// Reads one character at *pp, advancing it by 1 or 2: a single byte b gives b - 32, a lead
// byte and its trail SJis2Kv. A lead byte followed by the terminator reads as one byte.
int GetKvcode(unsigned char** pp);
// The same for a character packed as first byte | second byte << 8 (the debug printer's
// form); the result's low 16 bits are the code.
u32 GetKvcode(u32 code);

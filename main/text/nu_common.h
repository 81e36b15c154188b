// Small helpers every part of text entry shares: stepping through the program's text units
// (Shift-JIS characters, 2-byte display codes 0x7F xx and 6-byte indexed words 0xFD ... 0xFD),
// bounded copies, measuring and drawing in the window font, the visible part of a display
// string, and the work-heap allocation text entry uses. No state; any thread.
#pragma once

// Units by their first byte: 0xFD an indexed word (type 3, 6 bytes), 0x7F a display code (2, 2
// bytes), 0 the end (0, 0 bytes), 0x80..0x9F and 0xE0..0xFF a 2-byte character (1, 2 bytes),
// any other byte a 1-byte character (0, 1 byte).
int NuGetLetterType(unsigned char c);
int NuGetLetterByte(unsigned char c);
// The size of the unit in front of byte cursorPos, walking the units from the start (0 for a
// position of 0 or less, and when the walk meets the end of the text first). The second
// argument is not used.
int NuGetBeforeLetterByte(const char* buffer, int unused, int cursorPos);
// Copies from the start while the count plus 1 stays below destBufferLen; a 2-byte character
// goes in only when both bytes fit below destBufferLen - 1. Does not stop at a zero byte and
// writes no terminator: the caller knows how much src holds. Returns the bytes copied.
int NuCopyString(const char* srcString, char* destBuffer, int destBufferLen);
// 1 for a null pointer, 2 for a negative count, else copies byteNum bytes and returns 0.
int NuMemcpy(char* destBuffer, const char* srcBuffer, int byteNum);

// The visible part of a display string in a field fieldLength pixels wide, written to buffer:
// the colour code in force, the marker 0x7F 0xFE when the candidate position lies left of the
// field, then the shown text, terminated. *drawPointPtr is the field's first shown byte, kept
// by the caller between frames and moved so that the cursors stay in view. Returns the bytes
// written before the terminator, or -1 when textLen is not the text's length or the result
// would not fit bufferLen.
int NuDisplayStringDrawArea(const char* text, int textLen, char* buffer, int bufferLen, int fieldLength,
                            int* drawPointPtr);

// Draws a text in the window font with its shadow; colour in the caller's order (0xAARRGGBB),
// handed to the font drawer with red and blue exchanged.
void nuDrawString(int xCoord, int yCoord, const char* string, unsigned int color);
// The pixel width of a text: display codes take no room, the font's 2-byte characters their
// glyph's width. A text of 1051 bytes or more is refused: "Unreasonable string!" is drawn at
// (100, 100) and the width is 0.
int nuGetStringWidth(const char* string);
// The same rule over the first n bytes of s (or up to its end), without the length limit.
int nuGetStringWidthN(const char* s, int n);

// Zero-filled bytes from the main heap's work area, labelled with message; null (and a console
// line) when the heap has none left.
void nuGetMem(char** ptr, int byteNum, const char* message);
void nuFree(void* ptr);
// Writes a text to the debug console as it stands.
void NuReport(const char* string);

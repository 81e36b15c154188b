// Inside the MIME library: the platform's character-code conversions its UTF-7 and UTF-8 slots
// and its ISO-2022-JP converter go through (docs/mime.md).
#pragma once

namespace r3ma {

// Shift-JIS from UTF-8 or UTF-7 into `destination`: the source bytes used (a sequence cut short
// by the end of the source is left over).
int sjisFromUtf8(const char* source, char* destination);
int sjisFromUtf7(const char* source, char* destination);
// UTF-8 or UTF-7 from Shift-JIS into `destination` (3 and 8 times the source's length): the
// length written, 0 on failure.
int utf8FromSjis(const char* source, char* destination);
int utf7FromSjis(const char* source, char* destination);
// The platform's split of a too-long header word: the length of its first part, -1 for none.
int splitUnicode(bool utf8, const char* word, int width);
// Replaces, in place, the characters the console's font cannot show by its dummy character.
void replaceUnshowable(char* text);

}  // namespace r3ma

// The engine's character tables: romaji to kana, the kana forms and the full-width letters.
// A character is a u16: a single byte below 0x100, else lead byte << 8 | trail byte (Shift-JIS).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/ee/types.h"

namespace console::iop::kana {

using Chars = std::vector<u16>;

constexpr u16 kLongVowel = 0x815B;
constexpr u16 kSmallTsu = 0x82C1;
constexpr u16 kN = 0x82F1;

// The hiragana of a romaji syllable ("kya", "nn", "xtu"), or null.
const Chars* romaji(std::string_view letters);
// Whether some syllable starts with `letters`.
bool romajiPrefix(std::string_view letters);

bool isHiragana(u16 c);
bool isKatakana(u16 c);
u16 toKatakana(u16 c);  // hiragana to katakana; anything else unchanged
u16 toHiragana(u16 c);
// The full-width form of a printable ASCII byte (0x21-0x7E, and space).
u16 fullWidth(u8 c);
// The ASCII of a full-width letter, digit or sign, or 0.
u8 halfWidth(u16 c);
// The kana of a half-width katakana byte (0xA1-0xDF) as hiragana (signs as they are), or 0.
u16 fromHalfKatakana(u8 c);
// The voiced (semi: semi-voiced) form of a kana, or 0 when it has none.
u16 voiced(u16 c, bool semi);
// Half-width katakana bytes of a character (kana and the signs that have one), or empty.
std::string halfKatakana(u16 c);
// Romaji of a kana text (letters for what has none kept as they are).
std::string romajiOf(const Chars& text);

std::string bytes(const Chars& text);
Chars chars(std::string_view sjis);  // false lead bytes at the end are dropped

}  // namespace console::iop::kana

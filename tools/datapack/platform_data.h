// Writers of the platform library's data files: the character-code table blocks, the
// offensive-word dictionaries, the option and environment files, the error-text table.
// Formats in docs/platform.md.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace datapack {

// ---- Character codes ------------------------------------------------------------------------
//
// Built from the host's standard CP932 mapping (glibc iconv). UTF-8 to Shift-JIS: eleven
// tables (single bytes 0-127 by index, the general table of two-byte characters, the
// three-byte characters of each lead 0xE2-0xE9 and 0xEF), each a 32-bit number naming its
// last entry (-1: none) and sorted entries {u16 key, u16 code}. Shift-JIS to UTF-8: three
// tables of 32-bit entries (256 single bytes; codes 0x8100-0x9FFF; codes 0xE000-0xEAFF), the
// UTF-8 bytes right-aligned, 0 for a code without a character. The private-use area has no
// entries, and single bytes from 0x80 are the dummy byte 5.
std::vector<std::uint8_t> utf8ToSjisTables();
std::vector<std::uint8_t> sjisToUtf8Tables();

// One table of a block as written: its entries (u16 key, u16 code pairs or 32-bit words).
std::vector<std::uint8_t> codeTable(const std::vector<std::uint32_t>& words);

}  // namespace datapack

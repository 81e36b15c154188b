// Writers of the platform library's data files: the character-code table blocks, the
// offensive-word dictionaries, the option and environment files, the error-text table.
// Formats in docs/platform.md.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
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

// The platform library's file cipher (docs/platform-cipher.md): the bytes, zeros to a whole
// block and the closing block (plain length, CRC-32), XTEA in CBC under the 8-byte key.
std::vector<std::uint8_t> encipherPlatformFile(const std::vector<std::uint8_t>& plain,
                                               const std::array<std::uint8_t, 8>& key);


// ---- Offensive-word dictionaries --------------------------------------------------------------
//
// A wildcard dictionary is built from Shift-JIS word lists: character tables (delimiters: the
// ASCII punctuation and space, and the full-width space and punctuation 0x8140-0x8151; rows of
// the lead bytes 0x81-0x9F and 0xE0-0xEF, columns of the trail bytes 0x40-0x7E and 0x80-0xFC;
// folded values: capitals and full-width letters and digits as small ASCII), then two trees, the
// words' and the exceptions'. Delimiters inside a word are left out (the search skips them).

struct WordDictionary {
  std::vector<std::string> words;
  std::vector<std::string> exceptions;  // words that hold a word but are allowed
  bool folded = true;                   // compare folded values
  std::int32_t mode = 0;                // 0 every character replaced, 1 one chosen at random
  std::uint8_t single = 'X';
  std::uint8_t pair[2] = {0x81, 0x9B};
};
std::vector<std::uint8_t> wildcardDictionaryPlain(const WordDictionary& dictionary);
std::vector<std::uint8_t> wildcardDictionary(const WordDictionary& dictionary, const std::array<std::uint8_t, 8>& key);
// The whole-word form: 1024 buckets of words, delimiters left out and capitals folded.
std::vector<std::uint8_t> wholeWordDictionaryPlain(const std::vector<std::string>& words);
std::vector<std::uint8_t> wholeWordDictionary(const std::vector<std::string>& words, const std::array<std::uint8_t, 8>& key);
// The character-name set: a 32-byte head of {offset, size} (whole-word, anywhere, front, back;
// offsets from the head's end), then the four dictionaries, each enciphered on its own.
struct NameSet {
  std::vector<std::string> whole;
  WordDictionary anywhere, front, back;
};
std::vector<std::uint8_t> nameSetFile(const NameSet& set, const std::array<std::uint8_t, 8>& wildcardKey,
                                      const std::array<std::uint8_t, 8>& wholeWordKey);

// ---- Option and environment files ---------------------------------------------------------------

struct OptionRecord {
  std::string name;  // at most 8 bytes
  std::int16_t type = 0;  // 0 a number, 1 a string
  std::int32_t range[2] = {0, 0};  // strings: range[1] the largest length
  std::int32_t value = 0, defaultValue = 0;
  std::string text, defaultText;  // strings
  std::string help;
};
// Records (in the order given; the reader sorts them), then each string's storage, its
// default and the help texts.
std::vector<std::uint8_t> optionFilePlain(const std::vector<OptionRecord>& records, std::uint16_t version);
std::vector<std::uint8_t> optionFile(const std::vector<OptionRecord>& records, std::uint16_t version,
                                     const std::array<std::uint8_t, 8>& key);
// The version line, then "name,value" lines ending in CR LF.
std::string envText(const std::vector<std::pair<std::string, std::string>>& variables, const std::string& version = "1.0");
std::vector<std::uint8_t> envFile(const std::string& text, const std::array<std::uint8_t, 8>& key);

// ---- The error-text table -----------------------------------------------------------------------

struct ErrorRange {
  std::int32_t low = 0, high = 0;
  std::string debug, user;
};
// A spare word, the range count, the ranges {low, high, debug offset, user offset}, the texts.
std::vector<std::uint8_t> errorTablePlain(const std::vector<ErrorRange>& ranges);
std::vector<std::uint8_t> errorTableFile(const std::vector<ErrorRange>& ranges, const std::array<std::uint8_t, 8>& key);
}  // namespace datapack

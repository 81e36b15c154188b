// The random-name word lists: an array of 16-byte records, one word a record in lower-case
// ASCII padded with zero bytes (a 16-letter word fills its record). docs/name-lists.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datapack {

inline constexpr std::size_t kNameRecordBytes = 16;

// The file of the words; false with a message, and nothing written, when a word is empty,
// longer than 16 letters or holds a byte outside a-z.
bool writeNameList(const std::vector<std::string>& words, std::vector<std::uint8_t>* file, std::string* error);

// The sample's own words: pronounceable, made by a fixed generator from the seed, each of
// exactly `letters` letters (2 to 16), no two alike; `count` of them.
std::vector<std::string> makeNameWords(std::uint32_t seed, std::size_t letters, std::size_t count);
// Words of 3 to 15 letters, mostly 4 to 8, no two alike.
std::vector<std::string> makeGivenNames(std::uint32_t seed, std::size_t count);

}  // namespace datapack

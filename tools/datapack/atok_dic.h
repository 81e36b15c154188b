// The input method's dictionaries (docs/input-method.md): the engine's system and user
// dictionaries, and the software keyboard's kanji image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datapack {

struct AtokEntry {
  std::string reading;  // Shift-JIS hiragana, at most 50 bytes
  std::string word;     // Shift-JIS, at most 43 bytes
  std::uint8_t partOfSpeech = 1;
};
std::vector<std::uint8_t> atokSystemDictionary(const std::vector<AtokEntry>& words);
std::vector<std::uint8_t> atokUserDictionary(const std::vector<AtokEntry>& words);

}  // namespace datapack

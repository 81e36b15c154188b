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

// The software keyboard's kanji and symbol dictionary (kvFepSetKanjiDic's image).
struct KanjiImage {
  struct Kanji {
    std::uint16_t code;  // Shift-JIS
    std::uint8_t strokes;
    std::uint8_t radical;
  };
  std::vector<Kanji> kanji;
  std::vector<std::uint8_t> radicalStrokes;  // per radical
  std::vector<std::string> radicalNames;     // Shift-JIS, per radical
  std::vector<std::uint16_t> symbols;        // Shift-JIS codes
  // Per symbol its reading as byte codes: 10 + n the n-th hiragana (from 0x829F), 1 a line break.
  std::vector<std::string> symbolReadings;
};
std::vector<std::uint8_t> kanjiImage(const KanjiImage& image);

}  // namespace datapack

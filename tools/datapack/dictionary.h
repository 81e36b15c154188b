// The completion dictionary (game data file 0x818D): categories of a 76-byte header followed by
// their word records (docs/text-entry.md). A word's stored length counts no terminator.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datapack {

// A word identifier's four bytes: kind, language (1 Japanese, 2 English, 0 every language),
// category, word number (0 the category itself).
struct DictionaryId {
  std::uint8_t type = 0, language = 0, category = 0, word = 0;
};

struct DictionaryWord {
  std::string text;                    // Shift-JIS bytes, at most 127
  std::optional<std::string> reading;  // Japanese categories: the kana searched (default: text)
  std::optional<DictionaryId> id;      // default: the category's kind, language and number, the
                                       // word's place from 1
};

struct DictionaryCategory {
  DictionaryId id;      // word 0
  std::string name;     // at most 31 bytes
  std::string reading;  // at most 31 bytes
  std::vector<DictionaryWord> words;
  // For fixtures of damaged files: the counts written instead of the true ones.
  std::optional<std::int32_t> wordNumWritten, sizeWritten;
};

// The six bytes that stand for a dictionary word or category inside a text: 0xFD, the
// identifier, 0xFD.
std::string indexedWord(const DictionaryId& id);
// A placeholder inside a word's text: the indexed word of a category with word number 0xFF (an
// identifier inside text has no zero byte; the category is found by its number alone).
std::string placeholder(std::uint8_t type, std::uint8_t language, std::uint8_t category);

// The word records of a category: identifier, 32-bit length, text, and in a Japanese category
// (language 1) for a word whose kind is below 7 a 32-bit reading length and the reading. A
// category of another language than 1 or 2 is written with its header only.
std::vector<std::uint8_t> writeDictionaryWords(const DictionaryCategory& category, std::string* error);
// The file: every category's header and records in order. False (empty) with a message for a
// name or reading over 31 bytes, a text or reading over 127 bytes.
std::vector<std::uint8_t> writeDictionary(const std::vector<DictionaryCategory>& categories, std::string* error);

}  // namespace datapack

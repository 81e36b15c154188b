/*
 * Turns dictionary categories into the bytes of the completion dictionary, and builds the marked
 * six-byte references that stand for a word inside a text. writeDictionary walks the categories in
 * order and asks writeDictionaryWords for the records first, because the header in front of them
 * stores their byte count. Multi-byte numbers go out low byte first. A text over its limit
 * abandons the whole output: the caller gets an empty vector and, if it passed a string, a
 * message.
 */
#include "tools/datapack/dictionary.h"

#include "console/bytes/bytes.h"

namespace datapack {

namespace {

// The header's 76 bytes are the identifier (4), name (32), reading (32), word count (4) and record
// size (4), so the fields start at 0, 4, 36, 68 and 72.
constexpr std::size_t kDictHeaderBytes = 76, kDictNameField = 32, kDictMaxText = 127;

void dictPut32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void dictPutId(std::vector<std::uint8_t>& out, const DictionaryId& id) {
  out.insert(out.end(), {id.type, id.language, id.category, id.word});
}
std::uint8_t dictKind(std::uint8_t type) { return type >= 7 ? 7 : type; }

}  // namespace

std::string indexedWord(const DictionaryId& id) {
  return std::string{'\xFD', static_cast<char>(id.type), static_cast<char>(id.language), static_cast<char>(id.category),
                     static_cast<char>(id.word), '\xFD'};
}

std::string placeholder(std::uint8_t type, std::uint8_t language, std::uint8_t category) {
  return indexedWord(DictionaryId{type, language, category, 0xFF});
}

std::vector<std::uint8_t> writeDictionaryWords(const DictionaryCategory& c, std::string* error) {
  std::vector<std::uint8_t> out;
  if (c.id.language != 1 && c.id.language != 2) return out;
  for (std::size_t i = 0; i < c.words.size(); ++i) {
    const DictionaryWord& w = c.words[i];
    DictionaryId id = w.id.value_or(DictionaryId{c.id.type, c.id.language, c.id.category, static_cast<std::uint8_t>(i + 1)});
    const std::string reading = w.reading.value_or(w.text);
    if (w.text.size() > kDictMaxText || reading.size() > kDictMaxText) {
      if (error) *error = "dictionary: word " + std::to_string(i + 1) + " of \"" + c.name + "\" is longer than 127 bytes";
      return {};
    }
    dictPutId(out, id);
    dictPut32(out, static_cast<std::uint32_t>(w.text.size()));
    out.insert(out.end(), w.text.begin(), w.text.end());
    // The language is the category's but the kind is the word's own, so an explicit identifier of
    // kind 7 or more drops the reading even in a Japanese category.
    if (c.id.language == 1 && dictKind(id.type) < 7) {
      dictPut32(out, static_cast<std::uint32_t>(reading.size()));
      out.insert(out.end(), reading.begin(), reading.end());
    }
  }
  return out;
}

std::vector<std::uint8_t> writeDictionary(const std::vector<DictionaryCategory>& categories, std::string* error) {
  std::vector<std::uint8_t> out;
  for (const DictionaryCategory& c : categories) {
    if (c.name.size() >= kDictNameField || c.reading.size() >= kDictNameField) {
      if (error) *error = "dictionary: the name or reading of \"" + c.name + "\" is longer than 31 bytes";
      return {};
    }
    std::string why;
    const std::vector<std::uint8_t> words = writeDictionaryWords(c, &why);
    // Failure is told by the message, since an empty result is also valid for a category without
    // words.
    if (!why.empty()) {
      if (error) *error = why;
      return {};
    }
    const std::size_t start = out.size();
    dictPutId(out, DictionaryId{c.id.type, c.id.language, c.id.category, 0});
    // The zero fill pads the name and reading; with at most 31 bytes each, a zero always follows
    // them.
    out.resize(start + kDictHeaderBytes, 0);
    std::copy(c.name.begin(), c.name.end(), out.begin() + static_cast<std::ptrdiff_t>(start + 4));
    std::copy(c.reading.begin(), c.reading.end(), out.begin() + static_cast<std::ptrdiff_t>(start + 36));
    const bool withWords = c.id.language == 1 || c.id.language == 2;
    const auto wordNum = c.wordNumWritten.value_or(withWords ? static_cast<std::int32_t>(c.words.size()) : 0);
    const auto size = c.sizeWritten.value_or(static_cast<std::int32_t>(words.size()));
    console::le::store32(out.data() + start + 68, static_cast<std::uint32_t>(wordNum));
    console::le::store32(out.data() + start + 72, static_cast<std::uint32_t>(size));
    out.insert(out.end(), words.begin(), words.end());
  }
  return out;
}

}  // namespace datapack

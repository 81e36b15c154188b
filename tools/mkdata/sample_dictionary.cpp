// The sample's completion dictionary: the same categories and word numbers in Japanese and
// English, so that an indexed word reads in the client's own language.
#include "tools/datapack/dictionary.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

namespace {

using datapack::DictionaryCategory;
using datapack::DictionaryId;
using datapack::DictionaryWord;

constexpr std::uint8_t kKindWord = 2, kKindEveryLanguage = 1;
constexpr std::uint8_t kJapanese = 1, kEnglish = 2;
// Both languages use these numbers in their category ids and placeholders, so that a category
// keeps its number in either one.
constexpr std::uint8_t kGreetings = 1, kJobs = 2, kPlaces = 3, kEmotes = 4;

// Without a reading, as for all the English words, the entry keeps the field's default.
DictionaryWord word(const std::string& text, const std::string& reading = {}) {
  DictionaryWord w;
  w.text = text;
  if (!reading.empty()) w.reading = reading;
  return w;
}
// Stands inside a word's text for a whole category instead of a fixed word. The kind is always
// kKindWord, so the emotes, filed under kKindEveryLanguage, cannot be named this way.
std::string placeholder(std::uint8_t language, std::uint8_t category) {
  return datapack::placeholder(kKindWord, language, category);
}

// The texts are Shift-JIS bytes written as escapes, which keeps them independent of the source
// file's encoding. Words in kanji or katakana carry a hiragana reading; the plain greetings repeat
// their text as the reading, and the sentence with placeholders gives only its closing verb,
// "ikou".
std::vector<DictionaryCategory> japanese() {
  const std::uint8_t l = kJapanese;
  return {
      {{kKindWord, l, kGreetings, 0},
       "\x88\xA5\x8E\x41",                  // greetings
       "\x82\xA0\x82\xA2\x82\xB3\x82\xC2",  // aisatsu
       {word("\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD", "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD"),
        word("\x82\xB1\x82\xF1\x82\xCE\x82\xF1\x82\xCD", "\x82\xB1\x82\xF1\x82\xCE\x82\xF1\x82\xCD"),
        word("\x82\xA8\x82\xCD\x82\xE6\x82\xA4", "\x82\xA8\x82\xCD\x82\xE6\x82\xA4"),
        word("\x82\xA0\x82\xE8\x82\xAA\x82\xC6\x82\xA4", "\x82\xA0\x82\xE8\x82\xAA\x82\xC6\x82\xA4"),
        // "{places} he {jobs} to ikou": let's go to a place with a job.
        word(placeholder(l, kPlaces) + "\x82\xD6" + placeholder(l, kJobs) + "\x82\xC6\x8D\x73\x82\xB1\x82\xA4",
             "\x82\xA2\x82\xB1\x82\xA4")},
       {},
       {}},
      {{kKindWord, l, kJobs, 0},
       "\x90\x45\x8B\xC6",
       "\x82\xB5\x82\xE5\x82\xAD\x82\xAC\x82\xE5\x82\xA4",
       {word("\x90\xED\x8E\x6D", "\x82\xB9\x82\xF1\x82\xB5"),
        word("\x94\x92\x96\x82\x93\xB9\x8E\x6D", "\x82\xB5\x82\xEB\x82\xDC\x82\xC7\x82\xA4\x82\xB5"),
        word("\x8D\x95\x96\x82\x93\xB9\x8E\x6D", "\x82\xAD\x82\xEB\x82\xDC\x82\xC7\x82\xA4\x82\xB5"),
        word("\x83\x56\x81\x5B\x83\x74", "\x82\xB5\x81\x5B\x82\xD3")},
       {},
       {}},
      {{kKindWord, l, kPlaces, 0},
       "\x8F\xEA\x8F\x8A",
       "\x82\xCE\x82\xB5\x82\xE5",
       {word("\x8D\x60\x92\xAC", "\x82\xDD\x82\xC8\x82\xC6\x82\xDC\x82\xBF"), word("\x90\x58", "\x82\xE0\x82\xE8"),
        word("\x8D\x7A\x8E\x52", "\x82\xB1\x82\xA4\x82\xB4\x82\xF1")},
       {},
       {}},
  };
}

// Words carry no number of their own here, so their order must match the Japanese lists: the third
// greeting is "Good morning" in both, the second job the White Mage. A word inserted in one list
// needs its partner at the same place in the other. The emotes stand only here.
std::vector<DictionaryCategory> english() {
  const std::uint8_t l = kEnglish;
  return {
      {{kKindWord, l, kGreetings, 0},
       "Greetings",
       "Greetings",
       {word("Hello"), word("Good evening"), word("Good morning"), word("Thank you"),
        word("Let's go to " + placeholder(l, kPlaces) + " with a " + placeholder(l, kJobs) + ".")},
       {},
       {}},
      {{kKindWord, l, kJobs, 0}, "Jobs", "Jobs", {word("Warrior"), word("White Mage"), word("Black Mage"), word("Thief")}, {}, {}},
      {{kKindWord, l, kPlaces, 0}, "Places", "Places", {word("Harbor Town"), word("Forest"), word("Mines")}, {}, {}},
      // Loaded whatever the dictionary language.
      {{kKindEveryLanguage, l, kEmotes, 0}, "Emotes", "Emotes", {word("/wave"), word("/bow"), word("/cheer")}, {}, {}},
  };
}

}  // namespace

// Writes both languages into one dictionary, the three Japanese categories first and the four
// English ones after them.
std::vector<std::uint8_t> sampleDictionary(std::string* error) {
  std::vector<DictionaryCategory> all = japanese();
  // The temporary list lives until the loop ends, so its categories can be moved out instead of
  // copied.
  for (DictionaryCategory& c : english()) all.push_back(std::move(c));
  std::string why;
  std::vector<std::uint8_t> bytes = datapack::writeDictionary(all, &why);
  // An earlier message in `error` is kept, so the caller sees the first failure of several steps;
  // a null `error` drops the message. The bytes are returned either way, so the caller must look
  // at `error` and not at the result to notice a failure.
  if (!why.empty() && error && error->empty()) *error = why;
  return bytes;
}

}  // namespace mkdata

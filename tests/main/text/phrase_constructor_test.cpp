// The phrase constructor over dictionaries the datapack writer builds: conversion of stored
// text in the reader's language (placeholders, marks, the caller's room, received text that is
// cut short or does not look up), line editing, the assembly of a phrase with its fillers, the
// last section, and the input history.
#include "main/text/phrase_constructor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/ee/ee.h"
#include "main/core/app.h"
#include "main/core/core.h"
#include "tests/console/ee/ee_fixture.h"
#include "tools/datapack/dictionary.h"

namespace phrase_test {
namespace {

using datapack::DictionaryCategory;
using datapack::DictionaryId;
using datapack::indexedWord;
using datapack::placeholder;

// These numbers go into the identifiers and start at 1, while `category(n)` of the loaded
// dictionary is called with an index from 0. `category(0)` therefore holds the entries of
// `kGreetings`, and `category(2)` those of `kPlaces`.
constexpr u8 kJa = 1, kEn = 2;
constexpr u8 kGreetings = 1, kJobs = 2, kPlaces = 3;

// The Japanese texts are Shift-JIS, two bytes to a character, so the byte counts expected below
// follow from them: `kSenshi` is 4 bytes, `kShiromadoushi` 8, `kMinato` 4 and `kMori` 2.
const std::string kSenshi = "\x90\xED\x8E\x6D";                  // warrior
const std::string kShiromadoushi = "\x94\x92\x96\x82\x93\xB9\x8E\x6D";  // white mage
const std::string kMinato = "\x8D\x60\x92\xAC";                  // harbour town
const std::string kMori = "\x90\x58";                            // forest
const std::string kShokugyo = "\x90\x45\x8B\xC6", kBasho = "\x8F\xEA\x8F\x8A";
const std::string kAisatsu = "\x88\xA5\x8E\x41";
const std::string kHe = "\x82\xD6", kTo = "\x82\xC6", kIkou = "\x8D\x73\x82\xB1\x82\xA4";

// The stored form of a word takes six bytes: 0xFD, the group 2, language, category, number and a
// closing 0xFD. The cursor positions and consumed lengths in the tests count these bytes, not the
// letters shown.
std::string word(u8 language, u8 category, u8 no) { return indexedWord(DictionaryId{2, language, category, no}); }

// Greetings (a word, a phrase with two placeholders, a word with control bytes in its text),
// jobs and places, the same numbers in both languages.
std::vector<u8> dictionaryFile() {
  // Both languages must keep the same categories, the same numbering and the same placeholder
  // order (place, then job). The conversion tests read one stored code against either language, so
  // an entry added to one side only would shift the other's results.
  std::vector<DictionaryCategory> d;
  // Entry 3 carries 0x01 and the pair 0x7F 0x69 in its text. Conversion drops the bytes 0x01 and
  // 0x7F but keeps 0x69, a plain "i", which is why the test expects "Badiword".
  d.push_back({{2, kEn, kGreetings, 0}, "Greetings", "Greetings",
               {{"Hello", {}, {}},
                {"Let's go to " + placeholder(2, kEn, kPlaces) + " with a " + placeholder(2, kEn, kJobs) + ".", "Let's go", {}},
                {"Bad\x01\x7F\x69word", {}, {}}},
               {}, {}});
  d.push_back({{2, kEn, kJobs, 0}, "Jobs", "Jobs", {{"Warrior", {}, {}}, {"White Mage", {}, {}}}, {}, {}});
  d.push_back({{2, kEn, kPlaces, 0}, "Places", "Places", {{"Harbor Town", {}, {}}, {"Forest", {}, {}}}, {}, {}});
  d.push_back({{2, kJa, kGreetings, 0}, kAisatsu, "\x82\xA0\x82\xA2\x82\xB3\x82\xC2",
               {{"\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD", {}, {}},
                {placeholder(2, kJa, kPlaces) + kHe + placeholder(2, kJa, kJobs) + kTo + kIkou, "\x82\xA2\x82\xB1\x82\xA4", {}},
                {"x", {}, {}}},
               {}, {}});
  d.push_back({{2, kJa, kJobs, 0}, kShokugyo, "\x82\xB5\x82\xE5\x82\xAD",
               {{kSenshi, "\x82\xB9\x82\xF1\x82\xB5", {}}, {kShiromadoushi, "\x82\xB5\x82\xEB", {}}}, {}, {}});
  d.push_back({{2, kJa, kPlaces, 0}, kBasho, "\x82\xCE\x82\xB5\x82\xE5",
               {{kMinato, "\x82\xDD\x82\xC8\x82\xC6", {}}, {kMori, "\x82\xE0\x82\xE8", {}}}, {}, {}});
  std::string error;
  std::vector<u8> f = datapack::writeDictionary(d, &error);
  EXPECT_EQ(error, "");
  return f;
}

// The hooks and `app.lang_kind` are globals shared with other tests, so the fixture saves the
// language, silences error reports and puts both back afterwards. A test does its work inside
// `withDictionary`, because the constructor needs a loaded dictionary and initialised heaps.
class PhraseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedLanguage_ = app.lang_kind;
    NuTextInputHooks h;
    h.report_error = [](const char*, int, const char*) {};
    NuTextInputSetHooks(h);
  }
  void TearDown() override {
    NuTextInputSetHooks(NuTextInputHooks());
    app.lang_kind = savedLanguage_;
  }

  // Runs body with a dictionary of `language` on fresh heaps; every block must be back after.
  void withDictionary(NU_LANGUAGE language, const std::function<void(NuWordCompletion&)>& body) {
    // The image is declared ahead of the scenario and so outlives the dictionary loaded from it.
    const std::vector<u8> bytes = dictionaryFile();
    ee::KernelConfig cfg;
    cfg.mainPriority = 2;
    eetest::Scenario s(cfg);
    // Set on the last line of the scenario's body, so a run that stops early fails the check
    // below. An ASSERT inside `body` returns from that lambda alone; the heap check still runs
    // after it.
    bool finished = false;
    s.run([&] {
      QeInitHeaps();
      app.lang_kind = language == NU_LANGUAGE_JAPANESE ? LANGUAGE_JAPANESE : LANGUAGE_ENGLISH;
      // Counted after the heaps are set up and before the dictionary exists. The inner scope
      // destroys the dictionary, and `body` has by then destroyed its constructors, so the second
      // count must equal this one.
      const int blocks = QeCheckHeap(QeElemMcb::head);
      {
        NuWordCompletion d;
        d.init(language);
        if (d.loadImage(bytes.data(), static_cast<int>(bytes.size())) == 1)
          body(d);
        else
          ADD_FAILURE() << "the dictionary did not load";
      }
      EXPECT_EQ(QeCheckHeap(QeElemMcb::head), blocks) << "work heap blocks left behind";
      finished = true;
    });
    EXPECT_TRUE(finished);
  }

  LANGUAGE savedLanguage_ = LANGUAGE_ENGLISH;
};

// The sign is the outer pair (0xEF 0x27 and 0xEF 0x28) and the colour the inner one (0x7F 0x69 and
// 0x7F 0x64). With the colour off, just the outer pair remains.
const std::string kOpen = "\xEF\x27\x7F\x69", kClose = "\x7F\x64\xEF\x28";
const std::string kPhraseEn = word(kEn, kGreetings, 2);
const std::string kPhraseJa = word(kJa, kGreetings, 2);

// Converts a whole text into a buffer pre-filled with 0x55, so a terminator in the wrong place
// shows as a length mismatch. The buffer has one byte more than `room` because the terminator is
// not counted in it: five text bytes in a room of 5 put the zero at index 5.
std::string convert(const NuPhraseConstructor& p, const std::string& code, int room, char sign = 0, char color = 0) {
  std::vector<char> out(static_cast<size_t>(room) + 1, '\x55');
  const int n = p.convertPhrase(code.data(), static_cast<int>(code.size()), out.data(), room, sign, color);
  EXPECT_EQ(std::strlen(out.data()), static_cast<size_t>(n)) << "the length returned is the text's";
  return std::string(out.data(), static_cast<size_t>(n));
}

TEST_F(PhraseTest, StoredTextReadsInTheReadersLanguage) {
  struct Case {
    const char* what;
    std::string code;
    int room;
    char sign, color;
    std::string english, japanese;
  };
  // The sixth byte, 0x04, is the template's length and covers x, 0x01, 0x7F and y. The two control
  // bytes are dropped, leaving "xy". The later rows vary this byte: 0x10 claims 16 bytes where two
  // follow, and 0x80 is negative as a signed char.
  const std::string tmpl = "\xFD\x06\x01\x01\x01\x04x\x01\x7Fy\xFD";  // an inline element, 4 template bytes
  // Each row is converted once per reader's language from the same code. The room is 150 where it
  // is not under test. Near the limit, the kinds differ: a pair may fill the room exactly (3 + 2
  // in 5), but a word must stay below it, so "ab" plus "Warrior", 9 bytes, is left out of a room
  // of 9, while the Japanese word makes 7 with its "c" and goes in.
  const Case cases[] = {
      {"plain text", "say hi", 150, 0, 0, "say hi", "say hi"},
      {"a word sent by a Japanese client", "I am " + word(kJa, kJobs, 1), 150, 0, 0, "I am Warrior", "I am " + kSenshi},
      {"the language byte plays no part", word(kEn, kJobs, 2) + "!", 150, 0, 0, "White Mage!", kShiromadoushi + "!"},
      {"placeholders filled in order", kPhraseJa + word(kJa, kPlaces, 2) + word(kJa, kJobs, 1) + " ok", 150, 0, 0,
       "Let's go to Forest with a Warrior. ok", kMori + kHe + kSenshi + kTo + kIkou + " ok"},
      {"placeholders without fillers show the category", kPhraseEn, 150, 0, 0, "Let's go to Places with a Jobs.",
       kBasho + kHe + kShokugyo + kTo + kIkou},
      {"one marked word", word(kEn, kJobs, 1), 150, 1, 1, kOpen + "Warrior" + kClose, kOpen + kSenshi + kClose},
      {"sign only", word(kEn, kJobs, 1), 150, 1, 0, "\xEF\x27Warrior\xEF\x28", "\xEF\x27" + kSenshi + "\xEF\x28"},
      {"fillers get no marks of their own", kPhraseEn + word(kEn, kPlaces, 1) + word(kEn, kJobs, 2), 150, 1, 1,
       kOpen + "Let's go to Harbor Town with a White Mage." + kClose,
       kOpen + kMinato + kHe + kShiromadoushi + kTo + kIkou + kClose},
      {"a placeholder on its own names its category", "in " + placeholder(2, kEn, kPlaces), 150, 0, 0, "in Places",
       "in " + kBasho},
      {"a word that does not look up ends the text", "ab" + word(kEn, 9, 1) + "cd", 150, 0, 0, "ab", "ab"},
      {"a word past its category ends the text", "ab" + word(kEn, kJobs, 7) + "cd", 150, 0, 0, "ab", "ab"},
      {"an indexed word cut short by the text's end", "ab\xFD\x02\x02\x01", 150, 0, 0, "ab", "ab"},
      {"looked-up text brings no control bytes", word(kEn, kGreetings, 3), 150, 0, 0, "Badiword", "x"},
      {"an inline element: its template without control bytes", tmpl + "!", 150, 1, 1, "xy!", "xy!"},
      {"an inline element longer than the text", "a\xFD\x06\x01\x01\x01\x10xy", 150, 0, 0, "a", "a"},
      {"an inline element of negative length", "a\xFD\x06\x01\x01\x01\x80xy\xFD", 150, 0, 0, "a", "a"},
      {"a zero byte ends the text", std::string("ab\0cd", 5), 150, 0, 0, "ab", "ab"},
      {"a pair that would pass the room stays out", "abc\x82\xA0", 4, 0, 0, "abc", "abc"},
      {"a pair that fits the room", "abc\x82\xA0", 5, 0, 0, "abc\x82\xA0", "abc\x82\xA0"},
      {"a word that would reach the room stays out", "ab" + word(kEn, kJobs, 1) + "c", 9, 0, 0, "ab", "ab" + kSenshi + "c"},
      {"a display code is one unit", "ab\x7F\x69", 3, 0, 0, "ab", "ab"},
  };
  for (NU_LANGUAGE language : {NU_LANGUAGE_ENGLISH, NU_LANGUAGE_JAPANESE}) {
    withDictionary(language, [&](NuWordCompletion& d) {
      NuPhraseConstructor p;
      p.init(&d);
      for (const Case& c : cases)
        EXPECT_EQ(convert(p, c.code, c.room, c.sign, c.color), language == NU_LANGUAGE_ENGLISH ? c.english : c.japanese)
            << c.what << " (language " << language << ")";
    });
  }
}

// `convertToString` handles the one element at the start of the code, with its fillers, and
// reports through `consumed` how far the caller may advance. Zero means the text does not start
// with an indexed word and -1 that the element failed; in both cases nothing is consumed.
TEST_F(PhraseTest, OneElementKeepsToTheCallersRoom) {
  withDictionary(NU_LANGUAGE_JAPANESE, [&](NuWordCompletion& d) {
    NuPhraseConstructor p;
    p.init(&d);
    struct Case {
      const char* what;
      std::string code;
      int room;
      int result, consumed;
      std::string out;
    };
    // Here the room includes the terminator, unlike in `convertPhrase`. A room of 6 leaves five
    // bytes for text, and the 8-byte word is cut to 4 so that no pair is split, yet its whole code
    // of 6 bytes counts as consumed. In the phrase row the two 18s are separate sums: three codes
    // of 6 bytes, and 4 + 2 + 4 + 2 + 6 bytes of text.
    const Case cases[] = {
        {"a whole word", word(kEn, kJobs, 2) + "rest", 50, 8, 6, kShiromadoushi},
        {"cut on a pair boundary", word(kEn, kJobs, 2), 6, 4, 6, kShiromadoushi.substr(0, 4)},
        {"a phrase and its fillers", kPhraseEn + word(kEn, kPlaces, 1) + word(kEn, kJobs, 1), 100, 18, 18,
         kMinato + kHe + kSenshi + kTo + kIkou},
        {"not an indexed word", "abc", 50, 0, 0, ""},
        {"an identifier cut short", "\xFD\x02", 50, -1, 0, ""},
        {"a filler that does not look up fails the element", kPhraseEn + word(kEn, 9, 1), 50, -1, 0, ""},
    };
    for (const Case& c : cases) {
      char out[64];
      std::memset(out, '\x55', sizeof out);
      int consumed = 0;
      const int r = p.convertToString(c.code.data(), static_cast<int>(c.code.size()), out, c.room, &consumed, 0, 0);
      EXPECT_EQ(r, c.result) << c.what;
      EXPECT_EQ(consumed, c.consumed) << c.what;
      if (r > 0) {
        // The comparison takes in one byte past the returned length, so the terminator has to
        // stand directly after the text.
        EXPECT_EQ(std::string(out, static_cast<size_t>(r) + 1), c.out + '\0') << c.what;
      }
      for (int i = c.room; i < static_cast<int>(sizeof out); ++i)
        EXPECT_EQ(out[i], '\x55') << c.what << ": written past the room at " << i;
    }
  });
}

TEST_F(PhraseTest, EditingTheLine) {
  withDictionary(NU_LANGUAGE_ENGLISH, [&](NuWordCompletion& d) {
    NuPhraseConstructor p;
    p.init(&d);
    // An empty line may come back as a null pointer, which `std::string` must not be built from.
    auto line = [&] { return std::string(p.getIndexedString() ? p.getIndexedString() : ""); };

    // The literal is split because "\x40b" would be read as a single hex escape.
    EXPECT_EQ(p.addString("a\x81\x40" "b", 4), 1);
    EXPECT_EQ(line(), "a b") << "a full-width space is stored as one blank";
    p.clear();
    // The bytes are the pair 0x83 0x81 followed by a plain 0x40. The replacement of 0x81 0x40 has
    // to walk the text character by character; a search at every byte would match across the
    // boundary and damage the pair.
    EXPECT_EQ(p.addString("\x83\x81\x40", 3), 1);
    EXPECT_EQ(line(), "\x83\x81\x40") << "a pair whose second byte is 0x81 stays as it is";
    p.clear();

    // An indexed word of five one-byte letters, backspaced from after it.
    p.addString("hi ", 3);
    const NuWordEntry* hello = d.category(0).getWordEntry(NU_ID(2, kEn, kGreetings, 1));
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(p.addToCompletionBuffer(hello), 1);
    p.addString("!", 1);
    EXPECT_EQ(line(), "hi " + word(kEn, kGreetings, 1) + "!");
    EXPECT_EQ(std::string(p.getConvertedString()), "hi Hello!");
    // The line holds 3 + 6 + 1 = 10 bytes, so one step left over "!" gives 9, directly behind the
    // word's code.
    p.moveCursorLeft();
    EXPECT_EQ(p.getCursorPos(), 9) << "the cursor steps over the indexed word whole";
    // Deleting into an indexed word first replaces its code with the displayed text and then takes
    // off one character. The six code bytes become "Hell", so the cursor lands on 3 + 4 = 7.
    p.deleteChar();
    EXPECT_EQ(line(), "hi Hell!") << "the word becomes its first four letters";
    EXPECT_EQ(p.getCursorPos(), 7);
    EXPECT_EQ(NuPhraseConstructor::isIndexed(p.getIndexedString()), 0);

    // Delete in front of a word loses its first letter; a Japanese word loses a whole pair.
    p.clear();
    p.addToCompletionBuffer(hello);
    // One step moves from 6 to 0 across the whole code. The deletion then works on the text after
    // the cursor, which stays where it is.
    p.moveCursorLeft();
    p.deleteNextChar(0);
    EXPECT_EQ(line(), "ello");
    EXPECT_EQ(p.getCursorPos(), 0);
  });
  withDictionary(NU_LANGUAGE_JAPANESE, [&](NuWordCompletion& d) {
    NuPhraseConstructor p;
    p.init(&d);
    const std::string code = word(kJa, kJobs, 2) + "x";
    p.addToCompletionBuffer(d.category(1).getWordEntry(NU_ID(2, kJa, kJobs, 2)));
    p.addString("x", 1);
    EXPECT_EQ(std::string(p.getIndexedString()), code);
    p.moveCursorLeft();
    p.deleteChar();
    // The word shows as four pairs; losing the last one leaves 6 of its 8 bytes.
    EXPECT_EQ(std::string(p.getIndexedString()), kShiromadoushi.substr(0, 6) + "x");

    // The maximum refuses the whole text.
    p.setMaxPhraseLen(10);
    EXPECT_EQ(p.addString("12345678", 8), 1);
    EXPECT_EQ(p.addString("abc", 3), 0);
    EXPECT_EQ(std::string(p.getIndexedString()), "12345678");
    EXPECT_EQ(p.addString("", 0), 0);
    EXPECT_EQ(p.addString(nullptr, 3), 0);
  });
}

// Choosing a phrase with placeholders does not touch the line. The constructor holds the phrase,
// asks for one category after another through `categoryToResolve`, and adds the phrase's code and
// its fillers in one go once the last is given.
TEST_F(PhraseTest, APhraseEntersWithItsFillersInOrder) {
  withDictionary(NU_LANGUAGE_ENGLISH, [&](NuWordCompletion& d) {
    NuPhraseConstructor p;
    p.init(&d);
    p.addString("/say ", 5);
    const NuWordEntry* phrase = d.category(0).getWordEntry(NU_ID(2, kEn, kGreetings, 2));
    ASSERT_NE(phrase, nullptr);
    EXPECT_EQ(p.addToCompletionBuffer(phrase), 1);
    EXPECT_TRUE(p.isResolving());
    // The number 0xFF marks a category asked for by a placeholder; a category the user picked
    // directly is reported with number 0, as further down.
    EXPECT_EQ(p.categoryToResolve(), NU_ID(2, kEn, kPlaces, 0xFF)) << "the first placeholder is offered first";
    EXPECT_EQ(std::string(p.getIndexedString()), "/say ") << "nothing enters the line while resolving";
    EXPECT_EQ(p.addToCompletionBuffer(d.category(2).getWordEntry(NU_ID(2, kEn, kPlaces, 2))), 1);
    EXPECT_EQ(p.categoryToResolve(), NU_ID(2, kEn, kJobs, 0xFF));
    EXPECT_EQ(p.addToCompletionBuffer(d.category(1).getWordEntry(NU_ID(2, kEn, kJobs, 1))), 1);
    EXPECT_FALSE(p.isResolving());
    EXPECT_EQ(std::string(p.getIndexedString()), "/say " + kPhraseEn + word(kEn, kPlaces, 2) + word(kEn, kJobs, 1));
    EXPECT_EQ(std::string(p.getConvertedString()), "/say Let's go to Forest with a Warrior.");
    // Five bytes of "/say " and three codes of six bytes: the cursor ends behind the last filler.
    EXPECT_EQ(p.getCursorPos(), 5 + 18);

    // A category chosen first, then its word; plain text goes in as typed; an abandoned
    // phrase leaves nothing behind.
    p.clear();
    NuWordEntry category;
    // Number 0 makes the entry stand for the category itself, so adding it opens a resolution
    // instead of putting "Jobs" into the line.
    category.set("Jobs", 4, NU_ID(2, kEn, kJobs, 0));
    EXPECT_EQ(p.addToCompletionBuffer(&category), 1);
    EXPECT_EQ(p.categoryToResolve(), NU_ID(2, kEn, kJobs, 0));
    EXPECT_EQ(p.addToCompletionBuffer(d.category(1).getWordEntry(NU_ID(2, kEn, kJobs, 2))), 1);
    EXPECT_EQ(std::string(p.getConvertedString()), "White Mage");
    NuWordEntry typed;
    // An empty identifier marks text with no dictionary entry behind it, which is added as its own
    // bytes.
    typed.set(" wh", 3, NU_ID());
    EXPECT_EQ(p.addToCompletionBuffer(&typed), 1);
    EXPECT_EQ(std::string(p.getConvertedString()), "White Mage wh");
    p.clear();
    p.addToCompletionBuffer(phrase);
    // Without this reset the phrase would still be waiting for its place. After it, the category
    // and its word resolve by themselves and just the job's code reaches the line.
    p.resetResolving();
    p.addToCompletionBuffer(&category);
    p.addToCompletionBuffer(d.category(1).getWordEntry(NU_ID(2, kEn, kJobs, 1)));
    EXPECT_EQ(std::string(p.getIndexedString()), word(kEn, kJobs, 1));

    // A word that would pass the maximum is refused.
    p.setMaxPhraseLen(20);
    p.addString("0123456789abcdef", 16);
    // After 16 bytes, neither the 6-byte code nor the 10 letters it shows would stay within 20.
    // The refusal is -1 here, where `addString` gives 0.
    EXPECT_EQ(p.addToCompletionBuffer(d.category(1).getWordEntry(NU_ID(2, kEn, kJobs, 2))), -1);
    EXPECT_EQ(std::string(p.getIndexedString()), "0123456789abcdef");
  });
}

// The last section runs back to the blank before it, and that blank stays. A line that already
// ends in a blank is therefore unchanged, and a line without one is emptied. An indexed word goes
// as a whole.
TEST_F(PhraseTest, RemoveLastSection) {
  withDictionary(NU_LANGUAGE_ENGLISH, [&](NuWordCompletion& d) {
    struct Case {
      std::string line, left;
    };
    const Case cases[] = {
        {"good morning", "good "},
        {"good ", "good "},
        {"single", ""},
        {"say " + word(kEn, kJobs, 1), "say "},
        {"go \x90\xED\x8E\x6D", "go "},
        {"a b\x7F\x69", "a b\x7F\x69"},  // a display code at the end closes the section
    };
    for (const Case& c : cases) {
      NuPhraseConstructor p;
      p.init(&d);
      p.setMaxPhraseLen(100);
      ASSERT_EQ(p.addString(c.line.data(), static_cast<int>(c.line.size())), 1) << c.line;
      const int r = p.removeLastSection();
      EXPECT_EQ(std::string(p.getIndexedString() ? p.getIndexedString() : ""), c.left) << c.line;
      // The result is the length of the displayed text after the removal, while the cursor counts
      // stored bytes. The two agree in these rows because no remaining text holds a code.
      EXPECT_EQ(r, p.getConvertedStringLen()) << c.line;
      EXPECT_EQ(p.getCursorPos(), static_cast<int>(c.left.size())) << c.line;
    }
  });
}

TEST(NuHistoryTest, SlotsAndCuts) {
  NuHistory h;
  EXPECT_EQ(h.prev(), -1) << "no earlier lines";
  EXPECT_EQ(h.selected(), 0);
  char buf[200];
  std::memset(buf, '\x55', sizeof buf);
  EXPECT_EQ(h.getString(buf, sizeof buf), 0);
  EXPECT_EQ(buf[0], '\x55') << "an empty slot writes nothing";

  for (int i = 0; i < 10; ++i) {
    const std::string s = "line " + std::to_string(i);
    h.reset();
    h.setString(s.c_str(), static_cast<int>(s.size()));
    h.addString("", 0);
  }
  std::vector<std::string> recalled;
  while (h.prev() == 1) {
    const int n = h.getString(buf, sizeof buf);
    recalled.emplace_back(buf, static_cast<size_t>(n));
  }
  EXPECT_EQ(recalled, (std::vector<std::string>{"line 9", "line 8", "line 7", "line 6", "line 5", "line 4", "line 3",
                                                "line 2", "line 1"}));
  // `addString` refuses a text over 150 bytes, whereas `setString` in the rows below cuts it.
  EXPECT_EQ(h.addString(std::string(151, 'a').c_str(), 151), -1);

  struct Cut {
    const char* what;
    std::string text;
    int given;  // the length handed in; -1 the text's own
    int stored;
  };
  // Up to 150 bytes are stored whole, but a longer text is cut to at most 149, and further back if
  // that would split a unit. A pair after 148 letters takes bytes 149 and 150, so 148 are kept; a
  // six-byte code after 146 letters is dropped entirely. The copy also stops at the terminator, so
  // a claimed length of 400 stores the 5 bytes of "short".
  const Cut cuts[] = {
      {"200 one-byte letters", std::string(200, 'a'), -1, 149},
      {"a pair over byte 149", std::string(148, 'a') + "\x82\xA0" + std::string(50, 'b'), -1, 148},
      {"a pair ending at byte 149", std::string(147, 'a') + "\x82\xA0" + std::string(50, 'b'), -1, 149},
      {"an indexed word over byte 149", std::string(146, 'a') + "\xFD\x02\x02\x01\x01\xFD" + std::string(50, 'b'), -1, 146},
      {"150 bytes fit", std::string(150, 'c'), -1, 150},
      {"a short text given a long length", "short", 400, 5},
  };
  for (const Cut& c : cuts) {
    NuHistory s;
    s.setString(c.text.c_str(), c.given >= 0 ? c.given : static_cast<int>(c.text.size()));
    std::memset(buf, '\x55', sizeof buf);
    EXPECT_EQ(s.getString(buf, sizeof buf), c.stored) << c.what;
    EXPECT_EQ(std::string(buf), c.text.substr(0, static_cast<size_t>(c.stored))) << c.what;
  }

  NuHistory s;
  // Twenty bytes: ten digits, three pairs and four letters. The literal is split so that "a" is
  // not taken into the hex escape before it.
  const std::string twenty = "0123456789\x82\xA0\x82\xA0\x82\xA0" "abcd";
  s.setString(twenty.c_str(), 20);
  std::memset(buf, '\x55', sizeof buf);
  // A read that has to cut keeps at most the room less two bytes. A room of 10 gives 8 digits with
  // the zero at index 8, and index 9 is untouched. A room of 13 allows 11, where the first pair
  // would need 12, so the ten digits are all that is returned.
  EXPECT_EQ(s.getString(buf, 10), 8);
  EXPECT_EQ(std::string(buf, 9), std::string("01234567") + '\0');
  EXPECT_EQ(buf[9], '\x55');
  std::memset(buf, '\x55', sizeof buf);
  EXPECT_EQ(s.getString(buf, 13), 10) << "a pair that does not fit stays out";
  EXPECT_EQ(buf[11], '\x55');
}

TEST_F(PhraseTest, HistoryRecall) {
  withDictionary(NU_LANGUAGE_ENGLISH, [&](NuWordCompletion& d) {
    NuPhraseConstructor p;
    p.init(&d);
    // `resolveHistory` files the current line and so has to come before `clear`, which would leave
    // it nothing to store.
    auto decide = [&](const std::string& s) {
      p.addString(s.data(), static_cast<int>(s.size()));
      p.resolveHistory();
      p.clear();
    };
    decide("first");
    decide("second");
    // The first `prev` puts this unfinished line away before showing "second". The failed `prev`
    // at the oldest line does not move the selection, so two calls of `next` lead back to it.
    p.addString("typing", 6);
    EXPECT_EQ(p.prev(), 1);
    EXPECT_EQ(std::string(p.getIndexedString()), "second");
    EXPECT_EQ(p.getCursorPos(), 6);
    EXPECT_EQ(p.prev(), 1);
    EXPECT_EQ(std::string(p.getIndexedString()), "first");
    EXPECT_EQ(p.prev(), -1);
    EXPECT_EQ(p.next(), 1);
    EXPECT_EQ(p.next(), 1);
    EXPECT_EQ(std::string(p.getIndexedString()), "typing") << "the edited line was kept in slot 0";
    EXPECT_EQ(p.next(), -1);

    // A stored line whose display passes the maximum comes back as its display text, cut below it.
    p.clear();
    p.setMaxPhraseLen(20);
    // The stored code is 12 bytes and is accepted under the maximum of 20, but it displays 11 + 10
    // = 21. Recall then gives up the codes and keeps 19 displayed bytes, so the indexed and
    // converted strings become the same plain text.
    const std::string code = word(kEn, kPlaces, 1) + word(kEn, kJobs, 2);  // "Harbor TownWhite Mage"
    ASSERT_EQ(p.addString(code.data(), static_cast<int>(code.size())), 1);
    p.resolveHistory();
    p.clear();
    EXPECT_EQ(p.prev(), 1);
    EXPECT_EQ(std::string(p.getIndexedString()), "Harbor TownWhite Ma");
    EXPECT_EQ(std::string(p.getConvertedString()), "Harbor TownWhite Ma");
  });
}

}  // namespace
}  // namespace phrase_test

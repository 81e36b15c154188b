// The completion dictionary over files the datapack writer builds: categories by language, the
// category list, prefix searches and their results, the item category, look-ups, and damaged
// files (truncated, lying counts and sizes), on the console's work heap.
#include "main/text/word_completion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/ee/ee.h"
#include "main/core/app.h"
#include "main/core/core.h"
#include "main/files/file_manager.h"
#include "main/text/nu_common.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/main/files/file_manager_fixture.h"
#include "tests/main/text/dictionary_fixture.h"
#include "tools/datapack/dictionary.h"
#include "tools/datapack/file_tables.h"
#include "tools/mkdata/sample.h"

namespace {

using datapack::DictionaryCategory;
using datapack::DictionaryId;
using datapack::DictionaryWord;

// The second part of an identifier. The sample also uses 0 there, as a code that is neither of
// these two.
constexpr u8 kJa = 1, kEn = 2;

// Japanese texts.
const std::string kAisatsu = "\x88\xA5\x8E\x41", kAisatsuRead = "\x82\xA0\x82\xA2\x82\xB3\x82\xC2";
const std::string kKonnichiwa = "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD";
const std::string kKonbanwa = "\x82\xB1\x82\xF1\x82\xCE\x82\xF1\x82\xCD";
const std::string kShokugyo = "\x90\x45\x8B\xC6", kShokugyoRead = "\x82\xB5\x82\xE5\x82\xAD\x82\xAC\x82\xE5\x82\xA4";
const std::string kSenshi = "\x90\xED\x8E\x6D", kSenshiRead = "\x82\xB9\x82\xF1\x82\xB5";
const std::string kTeikei = "\x92\xE8\x8C\x5E", kTeikeiRead = "\x82\xC4\x82\xA2\x82\xAF\x82\xA2";
const std::string kKo = "\x82\xB1";  // the first kana of both greetings

// The sample of the tests: greetings and jobs in both languages, a category loaded in every
// language (type 1, Japanese), and one of a third language code (header only).
std::vector<DictionaryCategory> sample() {
  // Other tests pick categories by their position here: 0 and 1 are the Japanese ones and 3 is the
  // English jobs. A category put in between would shift the damage those tests do.
  std::vector<DictionaryCategory> d;
  // "OK" appears twice with different readings, as words 3 and 4, so that a search can meet the
  // same text under two readings.
  d.push_back({{2, kJa, 1, 0},
               kAisatsu,
               kAisatsuRead,
               {{kKonnichiwa, kKonnichiwa, {}}, {kKonbanwa, kKonbanwa, {}}, {"OK", "okay", {}}, {"OK", "ok", {}}},
               {},
               {}});
  d.push_back({{2, kJa, 2, 0}, kShokugyo, kShokugyoRead, {{kSenshi, kSenshiRead, {}}, {"PT", "PT", {}}}, {}, {}});
  // The English words have no reading of their own and are found by their text. "Goodbye" begins
  // with "Good", which makes it the covered reading in the search tests.
  d.push_back({{2, kEn, 1, 0}, "Greetings", "Greetings",
               {{"Hello", {}, {}}, {"Good", {}, {}}, {"Goodbye", {}, {}}}, {}, {}});
  d.push_back({{2, kEn, 2, 0}, "Jobs", "Jobs", {{"Warrior", {}, {}}, {"White Mage", {}, {}}}, {}, {}});
  d.push_back({{1, kJa, 3, 0}, kTeikei, kTeikeiRead, {{"/wave", "/wave", {}}}, {}, {}});
  d.push_back({{1, 0, 4, 0}, "Misc", "Misc", {{"ignored", {}, {}}}, {}, {}});
  return d;
}

std::vector<u8> file(const std::vector<DictionaryCategory>& cats) {
  std::string error;
  std::vector<u8> f = datapack::writeDictionary(cats, &error);
  EXPECT_EQ(error, "");
  return f;
}

// The length bounds the text, since an entry need not end in a zero, and an item name even counts
// its own zero. "<null>" keeps a missing pointer apart from an empty text.
std::string textOf(const NuWordEntry& e) { return e.m_stringPtr ? std::string(e.m_stringPtr, e.m_stringLen) : "<null>"; }
std::string readOf(const NuWordEntry& e) { return e.m_readPtr ? std::string(e.m_readPtr, e.m_readLen) : "<null>"; }

// The held items as the item-record area shows them.
struct Item {
  unsigned int no;
  std::string name;
};
// The hooks below capture nothing, so they reach the test's data through these functions.
// item_record hands out pointers into these strings, which are good only until the list is
// changed.
std::vector<Item>& items() {
  static std::vector<Item> v;
  return v;
}
std::vector<Item>& definitions() {
  static std::vector<Item> v;
  return v;
}
std::vector<std::string>& errors() {
  static std::vector<std::string> v;
  return v;
}

class DictionaryTest : public nutest::DictionaryFixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    savedLanguage_ = app.lang_kind;
    app.lang_kind = LANGUAGE_ENGLISH;
    items().clear();
    definitions().clear();
    errors().clear();
    NuTextInputHooks h;
    // The answer is 1 with the record filled in, or 0 for an index outside the list. A record
    // numbered 0 is still answered with 1, which is how a test shows an empty slot.
    h.item_record = [](int i, unsigned int* no, const char** name) {
      if (i < 0 || i >= static_cast<int>(items().size())) return 0;
      *no = items()[static_cast<size_t>(i)].no;
      *name = items()[static_cast<size_t>(i)].name.c_str();
      return 1;
    };
    // A number without a definition gives null, the case behind the failing item look-up.
    h.item_name = [](unsigned int no) -> const char* {
      for (const Item& d : definitions())
        if (d.no == no) return d.name.c_str();
      return nullptr;
    };
    h.report_error = [](const char* source, int, const char* text) { errors().push_back(std::string(source) + ": " + text); };
    NuTextInputSetHooks(h);
  }
  void TearDown() override {
    NuTextInputSetHooks(NuTextInputHooks());
    app.lang_kind = savedLanguage_;
    items().clear();
    definitions().clear();
    DictionaryFixture::TearDown();
  }

  // Runs body on a stepped kernel with fresh heaps; every block it took must be back after.
  void onHeap(const std::function<void()>& body) {
    // Set only when body has run to its end inside the scenario. Without it, a scenario that
    // stopped early would skip its checks and the test would still pass.
    bool finished = false;
    run([&](eetest::Scenario&) {
      // Counted before and after body, so a dictionary declared inside body has to give its memory
      // back in its destructor.
      const int blocks = QeCheckHeap(QeElemMcb::head);
      body();
      EXPECT_EQ(QeCheckHeap(QeElemMcb::head), blocks) << "work heap blocks left behind";
      finished = true;
    });
    EXPECT_TRUE(finished);
  }

  // A dictionary of `language` loaded by its file number from the bytes, through the file
  // manager over a number set that holds only that file.
  void withDictionary(NU_LANGUAGE language, const std::vector<u8>& bytes,
                      const std::function<void(NuWordCompletion&)>& body) {
    putDictionary(bytes);
    onDictionaryHeap([&] {
      // init comes before load because it fixes the language whose words are taken in. When
      // loading fails, body is not run and the failure is recorded, so a test cannot pass by
      // skipping its checks.
      NuWordCompletion d;
      d.init(language);
      if (d.load() == 1)
        body(d);
      else
        ADD_FAILURE() << "the dictionary did not load";
    });
  }

  // The texts of a result (at most capacity entries) and getEntryList's answer.
  static std::vector<std::string> list(NuWordCompletion& d, int capacity = 255, int* result = nullptr) {
    // One entry at least, so that the pointer stays valid for a capacity of 0.
    std::vector<NuWordEntry> out(static_cast<size_t>(capacity > 0 ? capacity : 1));
    // num goes in as the room and comes back as the number of entries filled, which bounds the
    // loop below.
    int num = capacity;
    const int r = d.getEntryList(out.data(), &num);
    if (result) *result = r;
    std::vector<std::string> texts;
    for (int i = 0; i < num; ++i) texts.push_back(textOf(out[static_cast<size_t>(i)]));
    return texts;
  }
  static std::vector<std::string> search(NuWordCompletion& d, const std::string& key, NU_ID category = NU_ID()) {
    // The order matters: the request only notes the key and category, processWordCompletion does
    // the search, and getEntryList then copies the result. A null category identifier searches the
    // whole dictionary.
    d.requestEntryList(key.c_str(), static_cast<int>(key.size()), category);
    d.processWordCompletion();
    return list(d);
  }

  LANGUAGE savedLanguage_ = LANGUAGE_ENGLISH;
};

using Texts = std::vector<std::string>;

TEST_F(DictionaryTest, CategoriesFollowTheDictionaryLanguage) {
  withDictionary(NU_LANGUAGE_JAPANESE, file(sample()), [&](NuWordCompletion& d) {
    EXPECT_EQ(search(d, ""), (Texts{kAisatsu, kShokugyo, kTeikei, "Misc"})) << "no items held: no item category";
    // The next search repeats the empty request made just before it. It still has to be worked
    // anew, because the list of categories depends on the items held at that moment.
    items() = {{0x1234, "Potion"}, {0, "empty record"}, {0x0100, "Ether"}};
    EXPECT_EQ(search(d, ""), (Texts{kAisatsu, kShokugyo, kTeikei, "Misc",
                                    "\x81\x6B\x83\x41\x83\x43\x83\x65\x83\x80\x81\x6C"}))
        << "the item category comes last once items are held";

    d.setLanguage(NU_LANGUAGE_ENGLISH);
    // The four are greetings, jobs, the type-1 category and the third-language one; the fifth, for
    // items, was dropped by the language switch.
    EXPECT_EQ(d.categoryNum(), 4) << "the item category is gone until the next empty request";
    items().clear();
    EXPECT_EQ(search(d, ""), (Texts{"Greetings", "Jobs", kTeikei, "Misc"}));
    items() = {{7, "Potion"}};
    EXPECT_EQ(search(d, ""), (Texts{"Greetings", "Jobs", kTeikei, "Misc", "\x81\x6Bitem\x81\x6C"}));
    // The name is found because the empty request before it built the item category. The expected
    // string is given 7 bytes, six letters and the zero that is stored with them.
    EXPECT_EQ(search(d, "Pot"), (Texts{std::string("Potion", 7), "Pot"})) << "item names are searchable, stored with their zero";
    EXPECT_EQ(search(d, "Mi"), (Texts{"Misc", "Mi"})) << "a third-language category's name is searchable";
    EXPECT_EQ(search(d, "ign"), (Texts{"Greetings", "Jobs", kTeikei, "Misc", "\x81\x6Bitem\x81\x6C"}))
        << "its words are not loaded; a key without a match lists the categories, without the key";

    d.setLanguage(NU_LANGUAGE_JAPANESE);
    items().clear();
    EXPECT_EQ(search(d, ""), (Texts{kAisatsu, kShokugyo, kTeikei, "Misc"})) << "each category once after two switches";
  });
}

TEST_F(DictionaryTest, SearchesFindTheRunOfMatchingReadings) {
  withDictionary(NU_LANGUAGE_ENGLISH, file(sample()), [&](NuWordCompletion& d) {
    // The typed key follows the matches as the last entry. "G" finds "Good" and the category name
    // "Greetings", while "Goodbye" is hidden behind "Good". "Goodb" therefore matches nothing in
    // the whole list, yet finds "Goodbye" when its own category is named.
    struct Case {
      const char* what;
      std::string key;
      // A category is named by an identifier whose last part, the word number, is 0.
      NU_ID category;
      Texts result;
    } cases[] = {
        {"a prefix of several words, the key last", "G", NU_ID(), {"Good", "Greetings", "G"}},
        {"a covered reading is left out of the whole list", "Goodb", NU_ID(),
         {"Greetings", "Jobs", kTeikei, "Misc"}},
        {"but found in its category", "Goodb", NU_ID(2, kEn, 1, 0), {"Goodbye", "Goodb"}},
        {"a category's whole sorted list", "", NU_ID(2, kEn, 2, 0), {"Warrior", "White Mage"}},
        {"a type-1 category of the other language", "/w", NU_ID(), {"/wave", "/w"}},
        {"nothing matches", "zzz", NU_ID(), {"Greetings", "Jobs", kTeikei, "Misc"}},
        {"a category that is not there", "", NU_ID(2, kEn, 9, 0), {"\x83\x47\x83\x89\x81\x5B"}},
    };
    for (const Case& c : cases) EXPECT_EQ(search(d, c.key, c.category), c.result) << c.what;

  });
  withDictionary(NU_LANGUAGE_JAPANESE, file(sample()), [&](NuWordCompletion& d) {
    // Two words of one text and two readings show once: the one whose reading sorts first.
    d.requestEntryList("ok", 2, NU_ID());
    d.processWordCompletion();
    NuWordEntry out[8];
    int num = 8;
    ASSERT_EQ(d.getEntryList(out, &num), 1);
    ASSERT_EQ(num, 2);
    EXPECT_EQ(textOf(out[0]), "OK");
    EXPECT_EQ(readOf(out[0]), "ok");
    // Words are numbered from 1 in file order, so 4 is the "OK" read as "ok". Word 3 has the same
    // text but the reading "okay", which sorts after it and is dropped.
    EXPECT_EQ(out[0].m_id, NU_ID(2, kJa, 1, 4));
    EXPECT_EQ(textOf(out[1]), "ok");
    EXPECT_TRUE(out[1].m_id.isNull()) << "the key is plain text";
  });
}

TEST_F(DictionaryTest, RequestsRepeatSearchOnceAndReportTheirRoom) {
  withDictionary(NU_LANGUAGE_ENGLISH, file(sample()), [&](NuWordCompletion& d) {
    EXPECT_EQ(d.requestEntryList(nullptr, 0, NU_ID()), 0);
    EXPECT_EQ(d.requestEntryList("Wh", 2, NU_ID()), 1);
    EXPECT_EQ(d.isEntryListDone(), 0);
    // A value that getEntryList does not answer with here, so the checks on r show that it was
    // really written.
    int r = -5;
    NuWordEntry probe;
    int num = 1;
    EXPECT_EQ(d.getEntryList(&probe, &num), 1) << "while searching nothing is touched";
    // The count still holds the room passed in, so a caller must ask isEntryListDone first and not
    // take this 1 for one entry found.
    EXPECT_EQ(num, 1);
    d.processWordCompletion();
    EXPECT_EQ(d.isEntryListDone(), 1);
    EXPECT_EQ(list(d), (Texts{"White Mage", "Wh"}));
    EXPECT_EQ(d.requestEntryList("Wh", 2, NU_ID()), 0) << "the same key and category again";
    EXPECT_EQ(list(d), (Texts{"White Mage", "Wh"})) << "keeps the previous result";
    EXPECT_EQ(d.requestEntryList("Wh", 2, NU_ID(2, kEn, 2, 0)), 1) << "another category is a new request";
    d.processWordCompletion();

    // Room for the matches but not the key: nothing is copied and the count reads 0, so that
    // no entry of an earlier result stays counted.
    d.requestEntryList("W", 1, NU_ID());
    d.processWordCompletion();
    // "W" gives two words and the key, three entries in all, so a room of 2 is refused as a whole.
    // The result is kept, and the next call with room for 3 gets it without a new request.
    EXPECT_EQ(list(d, 2, &r), Texts{});
    EXPECT_EQ(r, 0);
    EXPECT_EQ(list(d, 3, &r), (Texts{"Warrior", "White Mage", "W"}));
    EXPECT_EQ(r, 1);
    const std::string tooLong(451, 'a');
    EXPECT_EQ(d.requestEntryList(tooLong.c_str(), 451, NU_ID()), 0) << "the key room is 450 bytes";
  });
}

TEST_F(DictionaryTest, TheCaseRuleFollowsTheApplicationLanguage) {
  withDictionary(NU_LANGUAGE_ENGLISH, file(sample()), [&](NuWordCompletion& d) {
    // The case rule is read from app.lang_kind and not from the dictionary, so it can change
    // between two searches without a reload. The searches use different keys, because a repeated
    // key and category would be answered with the earlier result.
    app.lang_kind = LANGUAGE_ENGLISH;
    EXPECT_EQ(search(d, "hel"), (Texts{"Hello", "hel"}));
    app.lang_kind = LANGUAGE_JAPANESE;
    EXPECT_EQ(search(d, "wa"), (Texts{"Greetings", "Jobs", kTeikei, "Misc"})) << "case counts for a Japanese client";
    // "White Mage" is not listed, since its second letter differs from that of the key.
    EXPECT_EQ(search(d, "Wa"), (Texts{"Warrior", "Wa"}));
  });
  withDictionary(NU_LANGUAGE_JAPANESE, file(sample()), [&](NuWordCompletion& d) {
    app.lang_kind = LANGUAGE_JAPANESE;
    // The two greetings share their first four bytes. The fifth and sixth are 82 C9 in the first
    // and 82 CE in the second, which gives this order.
    EXPECT_EQ(search(d, kKo), (Texts{kKonnichiwa, kKonbanwa, kKo})) << "readings in kana";
    EXPECT_EQ(search(d, "pt"), (Texts{kAisatsu, kShokugyo, kTeikei, "Misc"}));
    app.lang_kind = LANGUAGE_ENGLISH;
    EXPECT_EQ(search(d, "Pt"), (Texts{"PT", "Pt"}));
  });
}

TEST_F(DictionaryTest, LookUpGivesTheTextInTheLoadedLanguage) {
  // The last two names carry bytes below 0x20 and a 0x7F, which a look-up strips. In the last one,
  // the bytes between the two 0xFD marks are just as low but belong to an identifier and must
  // stay: of its 10 bytes, only 0x01 and 0x1F go, leaving 8.
  definitions() = {{0x1234, "Potion"},
                   {0x0005, std::string(40, 'n')},
                   {0x0100, "Hi\x01" "gh\x7F" "!"},
                   {0x0200, "A\x01\xFD\x02\x01\x03\xFF\xFD\x1F" "B"}};
  withDictionary(NU_LANGUAGE_ENGLISH, file(sample()), [&](NuWordCompletion& d) {
    // result is the number of bytes written, or -1 when nothing is. The language part of a word
    // identifier is passed over: the Japanese jobs category, word 1, gives "Warrior" here. "White
    // Mage" has 10 bytes and is refused with room for 9; it is not cut.
    struct Case {
      const char* what;
      NU_ID id;
      int max;
      int result;
      std::string text;
    } cases[] = {
        {"a word, whatever language its identifier names", NU_ID(2, kJa, 2, 1), 64, 7, "Warrior"},
        {"the category itself", NU_ID(2, kEn, 2, 0), 64, 4, "Jobs"},
        {"a word past the category", NU_ID(2, kEn, 2, 3), 64, -1, ""},
        {"no such category", NU_ID(2, kEn, 9, 1), 64, -1, ""},
        {"longer than the room", NU_ID(2, kEn, 2, 2), 9, -1, ""},
        {"an item reference", NU_ID(kEn, 0x1234), 64, 6, "Potion"},
        {"an item whose low byte only is set", NU_ID(kEn, 0x0005), 64, 40, std::string(40, 'n')},
        {"an item name longer than the room", NU_ID(kEn, 0x0005), 39, -1, ""},
        {"an item without a definition", NU_ID(kEn, 0x0777), 64, -1, ""},
        {"control and display bytes are left out", NU_ID(kEn, 0x0100), 64, 5, "High!"},
        {"but not an indexed word's identifier", NU_ID(kEn, 0x0200), 64, 8, "A\xFD\x02\x01\x03\xFF\xFD" "B"},
    };
    for (const Case& c : cases) {
      char out[80];
      // The filler serves both branches below: after a success it shows that no zero was added,
      // and after a failure that the buffer was left alone.
      std::memset(out, '#', sizeof out);
      const int n = d.lookUp(c.id, out, c.max);
      EXPECT_EQ(n, c.result) << c.what;
      if (n >= 0) {
        EXPECT_EQ(std::string(out, static_cast<size_t>(n)), c.text.substr(0, static_cast<size_t>(n))) << c.what;
        EXPECT_EQ(out[n], '#') << c.what << ": no terminator";
      } else {
        EXPECT_EQ(out[0], '#') << c.what << ": nothing written";
      }
    }
    EXPECT_EQ(d.lookUp(NU_ID(2, kEn, 2, 1), nullptr, 8), -1);
    // The list holds exactly this one entry, so the look-ups in the table that answered -1
    // reported nothing; only the null buffer does.
    EXPECT_EQ(errors(), (std::vector<std::string>{"NuWordCompletion: (NuWordCompletion::lookUp)NULL pointer.\n"}));
  });
}

TEST_F(DictionaryTest, AnUnloadedDictionaryGivesItsFixedAnswers) {
  onHeap([&] {
    NuWordCompletion d;
    d.init(NU_LANGUAGE_ENGLISH);
    // Without a file manager load cannot read, which leaves the dictionary unloaded. Searching and
    // looking up still have to work and give fixed texts instead of touching missing data.
    g_vmFileManager = nullptr;
    EXPECT_EQ(d.load(), 0) << "no file to read";
    EXPECT_FALSE(d.isLoaded());
    EXPECT_EQ(search(d, "W"), (Texts{kNuMemoryErrorText}));
    // Zeroed because lookUp adds no terminator, and the string comparison below needs one after
    // the 26 bytes.
    char out[32] = {};
    EXPECT_EQ(d.lookUp(NU_ID(2, kEn, 2, 1), out, sizeof out), 26);
    EXPECT_STREQ(out, kNuNotLoadedText);
    EXPECT_EQ(d.lookUp(NU_ID(2, kEn, 2, 1), out, 20), -1) << "the answer does not fit";
  });
}

TEST_F(DictionaryTest, TheItemCategoryStaysBelowItsArena) {
  // The 76-byte header takes 96 bytes of the 8,192; 88 records of 92 bytes end it exactly.
  struct Case {
    int count, nameLen;
    int result;
  } cases[] = {{88, 83, 0}, {96, 75, 1}, {0, 1, 0}};
  for (const Case& c : cases) {
    items().clear();
    // Numbered from 1, since 0 stands for an empty record in these tests.
    for (int i = 0; i < c.count; ++i) items().push_back({static_cast<unsigned>(i + 1), std::string(c.nameLen, 'x')});
    withDictionary(NU_LANGUAGE_ENGLISH, file(sample()), [&](NuWordCompletion& d) {
      EXPECT_EQ(d.SetupActive(), c.result) << c.count << " names of " << c.nameLen;
      // A refused item category must not be counted: the four from the file stay, and a fifth is
      // added only on success.
      EXPECT_EQ(d.categoryNum(), 4 + c.result);
    });
  }
  // Names are cut to the record's name field; the stored length counts the terminator.
  items() = {{9, std::string(200, 'z')}};
  withDictionary(NU_LANGUAGE_ENGLISH, file(sample()), [&](NuWordCompletion& d) {
    // An ASSERT, because the lines below take the last category to be the item one.
    ASSERT_EQ(d.SetupActive(), 1);
    const NuWordCategory& c = d.category(d.categoryNum() - 1);
    // One item gives two entries. The item stands at index 1, in keeping with word numbers that
    // start at 1 while 0 names the category itself.
    ASSERT_EQ(c.getWordEntryListNum(), 2);
    EXPECT_EQ(c.getWordEntryList()[1]->m_stringLen, NuWordCompletion::kItemNameBytes + 1);
    EXPECT_EQ(c.getWordEntryList()[1]->m_id, NU_ID(kEn, 9));
  });
}

TEST_F(DictionaryTest, ItemReferencesHaveNoZeroByte) {
  // An identifier stands inside zero-terminated text, where a zero byte would end the text. A zero
  // half of the number is written as 0xFF, and the type tells which half it was: 8 for both, 9 for
  // the high one, 10 for the low one and 7 for neither. So 0x0012 becomes type 9 with 0xFF and
  // 0x12.
  struct Case {
    unsigned short no;
    NU_ID id;
  } cases[] = {{0, {8, kEn, 0xFF, 0xFF}}, {0x0012, {9, kEn, 0xFF, 0x12}}, {0x3400, {10, kEn, 0x34, 0xFF}},
               {0x3412, {7, kEn, 0x34, 0x12}}};
  for (const Case& c : cases) {
    // The parts are compared one by one. The == of identifiers treats the types from 7 up as
    // equal, so it would not notice a wrong one.
    const NU_ID id(static_cast<char>(kEn), c.no);
    EXPECT_EQ(id.m_type, c.id.m_type) << c.no;
    EXPECT_EQ(id.m_id, c.id.m_id) << c.no;
    EXPECT_EQ(id.m_wordId, c.id.m_wordId) << c.no;
    EXPECT_EQ(id.itemNo(), c.no);
    EXPECT_TRUE(id.isItem());
  }
  EXPECT_EQ(NU_ID(7, 1, 2, 3), NU_ID(12, 1, 2, 3)) << "kinds of 7 and more compare as 7";
  EXPECT_FALSE(NU_ID(2, 1, 2, 3) == NU_ID(3, 1, 2, 3));
}

TEST_F(DictionaryTest, DamagedFilesAreRefusedOrReadOnlyWithinTheirBytes) {
  const std::vector<u8> good = file(sample());
  // Makes a file whose header for one category states a false word count or size while the words
  // themselves are written as usual. An empty optional leaves that value true.
  auto withLie = [&](int category, std::optional<int> wordNum, std::optional<int> size) {
    std::vector<DictionaryCategory> cats = sample();
    cats[static_cast<size_t>(category)].wordNumWritten = wordNum;
    cats[static_cast<size_t>(category)].sizeWritten = size;
    return file(cats);
  };
  std::vector<u8> negativeText = good;
  {
    // The first English word's text length byte: after 2 Japanese categories.
    const size_t english = 2 * 76 + datapack::writeDictionaryWords(sample()[0], nullptr).size() +
                           datapack::writeDictionaryWords(sample()[1], nullptr).size();
    negativeText[english + 76 + 4] = 0x80;
  }
  // The jobs alone, its size and bytes cut after the first word and two bytes.
  std::vector<u8> shortJobs;
  {
    DictionaryCategory jobs = sample()[3];
    // 8 bytes before the text, the 7 letters of "Warrior" and 2 bytes of the next word make 17.
    // The file is cut to the same length, so its size field is true and only the second word is
    // incomplete.
    jobs.sizeWritten = 4 + 4 + 7 + 2;
    shortJobs = file({jobs});
    shortJobs.resize(76 + 17);
  }
  std::vector<DictionaryCategory> many;
  // One category more than the limit, each tiny, so that the count and not the memory is what
  // refuses the file.
  for (int i = 0; i < 65; ++i) many.push_back({{2, kEn, static_cast<u8>(i + 1), 0}, "c", "c", {{"w", {}, {}}}, {}, {}});
  std::vector<DictionaryCategory> huge;
  for (int i = 0; i < 5; ++i) {
    DictionaryCategory c{{2, kEn, static_cast<u8>(i + 1), 0}, "big", "big", {}, {}, {}};
    // Five categories of 120 words with 100 letters each are 60,000 bytes of text, while the
    // number of categories stays far below 64. Only the arena can be what refuses this file.
    for (int w = 0; w < 120; ++w) {
      DictionaryWord word;
      word.text = std::string(100, static_cast<char>('a' + w % 26));
      c.words.push_back(word);
    }
    huge.push_back(c);
  }
  // Damage to the file's structure refuses it whole, while damage inside one category's words
  // costs only words of that category. The last category is a bare header of 76 bytes, so cutting
  // 40 bytes ends inside it, and cutting 86 ends 10 bytes before it, in the words of the type-1
  // category.
  struct Case {
    const char* what;
    std::vector<u8> bytes;
    int loaded;
    Texts jobs;  // the English jobs category's sorted words when loaded
  } cases[] = {
      {"whole", good, 1, {"Warrior", "White Mage"}},
      {"cut inside a header", std::vector<u8>(good.begin(), good.end() - 40), 0, {}},
      {"cut inside a category's words", std::vector<u8>(good.begin(), good.end() - 86), 0, {}},
      {"a size past the file", withLie(3, {}, 4000), 0, {}},
      {"a negative size", withLie(3, {}, -8), 0, {}},
      {"a size short of its words: the words past it are not read", shortJobs, 1, {"Warrior"}},
      {"more words than the bytes can hold", withLie(3, 1000, {}), 1, {}},
      {"a negative word count", withLie(3, -1, {}), 1, {}},
      {"a negative text length leaves its category without words", negativeText, 1, {"Warrior", "White Mage"}},
      {"more than 64 categories", file(many), 0, {}},
      {"more than the arena holds", file(huge), 0, {}},
  };
  for (const Case& c : cases) {
    onHeap([&] {
      NuWordCompletion d;
      d.init(NU_LANGUAGE_ENGLISH);
      // Takes the bytes directly, without the file manager, so the length passed here is the only
      // bound the reader has.
      EXPECT_EQ(d.loadImage(c.bytes.data(), static_cast<int>(c.bytes.size())), c.loaded) << c.what;
      if (!c.loaded) {
        // A refused file must leave nothing behind, not even the undamaged categories that stood
        // before the damage.
        EXPECT_EQ(d.categoryNum(), 0) << c.what;
        return;
      }
      Texts jobs;
      for (int i = 0; i < d.categoryNum(); ++i)
        if (d.category(i).m_id == NU_ID(2, kEn, 2, 0))
          for (int w = 0; w < d.category(i).getSortedWordEntryListNum(); ++w)
            jobs.push_back(textOf(*d.category(i).getSortedWordEntryList()[w]));
      EXPECT_EQ(jobs, c.jobs) << c.what;
    });
  }
}

TEST_F(DictionaryTest, WorkMemoryComesZeroedOrNotAtAll) {
  std::string console;
  // The sink writes into the local string by reference, so it has to be removed before the string
  // goes; that is done right after the heap run.
  ee::setLogSink([&](ee::LogEntry kind, const char* t) {
    if (kind == ee::LogEntry::tty) console += t;
  });
  onHeap([&] {
    char* p = nullptr;
    nuGetMem(&p, 256, "test block");
    ASSERT_NE(p, nullptr);
    // Dirties the block before it is freed. If the next request gets the same memory, these bytes
    // would show unless it is cleared.
    std::memset(p, 0x5A, 256);
    nuFree(p);
    nuGetMem(&p, 256, "test block");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(p, 256), std::string(256, '\0'));
    nuFree(p);
    for (int size : {-1, 0x7FFFFFFF}) {
      // Starts as a non-null pointer, so the null checked below must have been written by nuGetMem
      // when it refused the size.
      char* q = reinterpret_cast<char*>(&size);
      nuGetMem(&q, size, "too much");
      EXPECT_EQ(q, nullptr) << size;
    }
  });
  ee::setLogSink({});
  EXPECT_NE(console.find("Memory ga nakatta... T_T\n"), std::string::npos) << console;
}

TEST_F(DictionaryTest, TheSampleDictionaryReadsOneWordInEitherLanguage) {
  std::string error;
  const std::vector<u8> sampleFile = mkdata::sampleDictionary(&error);
  ASSERT_EQ(error, "");
  // The sample's Japanese phrase: {places} he {jobs} to ikou.
  const std::string phrase = datapack::placeholder(2, kJa, 3) + "\x82\xD6" + datapack::placeholder(2, kJa, 2) +
                             "\x82\xC6\x8D\x73\x82\xB1\x82\xA4";
  struct Case {
    NU_LANGUAGE language;
    Texts categories;
    std::string warrior, forest, phrase;
  } cases[] = {
      {NU_LANGUAGE_JAPANESE, {"\x88\xA5\x8E\x41", "\x90\x45\x8B\xC6", "\x8F\xEA\x8F\x8A", "Emotes"}, "\x90\xED\x8E\x6D",
       "\x90\x58", phrase},
      {NU_LANGUAGE_ENGLISH, {"Greetings", "Jobs", "Places", "Emotes"}, "Warrior", "Forest",
       "Let's go to " + datapack::placeholder(2, kEn, 3) + " with a " + datapack::placeholder(2, kEn, 2) + "."},
  };
  for (const Case& c : cases) {
    withDictionary(c.language, sampleFile, [&](NuWordCompletion& d) {
      EXPECT_EQ(search(d, ""), c.categories);
      char out[128];
      // A Japanese identifier reads in the loaded language.
      int n = d.lookUp(NU_ID(2, kJa, 2, 1), out, sizeof out);
      // A failed look-up gives -1, which as a size_t would be a huge length and make the string
      // constructor throw. Taking 0 instead turns it into an ordinary mismatch.
      EXPECT_EQ(std::string(out, static_cast<size_t>(n > 0 ? n : 0)), c.warrior);
      n = d.lookUp(NU_ID(2, kEn, 3, 2), out, sizeof out);
      EXPECT_EQ(std::string(out, static_cast<size_t>(n > 0 ? n : 0)), c.forest);
      n = d.lookUp(NU_ID(2, kEn, 1, 5), out, sizeof out);
      EXPECT_EQ(std::string(out, static_cast<size_t>(n > 0 ? n : 0)), c.phrase) << "the phrase keeps its placeholders";
      // The same key gives the same result in both passes, although the other categories change
      // their names and words with the language.
      EXPECT_EQ(search(d, "/w"), (Texts{"/wave", "/w"})) << "the emotes load in either language";
    });
  }
}

}  // namespace

// The input-method engine on its own: romaji and kana composition, conversion by the longest
// match with user words first, candidates and forms, the command and state table, and the
// dictionaries' checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/iop/atok.h"

namespace {

using namespace console::iop;

// Shift-JIS texts of the fixture.
const std::string kNihongo = "\x82\xC9\x82\xD9\x82\xF1\x82\xB2";   // nihongo in hiragana
const std::string kNihongoWord = "\x93\xFA\x96\x7B\x8C\xEA";        // the word
const std::string kNihon = "\x82\xC9\x82\xD9\x82\xF1";              // nihon
const std::string kNihonWord = "\x93\xFA\x96\x7B";
const std::string kGo = "\x82\xB2";                                 // go
const std::string kGoWord = "\x8C\xEA";
const std::string kKa = "\x82\xA9";                                 // ka
// One byte, where the full-width kana take two; it is also the byte that kana input sends for this
// key.
const std::string kHalfKa = "\xB6";

// Each entry gives a reading, a word and a part of speech. The reading of nihon is the start of
// the one of nihongo, so a shorter match is there to lose to the longer. Two words share the
// reading ka, and their order here is the order the candidate test expects.
std::vector<u8> systemDictionary() {
  return buildAtokDictionary({{kNihongo, kNihongoWord, 1}, {kNihon, kNihonWord, 3}, {kGo, kGoWord, 1},
                              {kKa, "\x89\xC6", 1}, {kKa, "\x89\xBA", 1}},
                             kAtokSystemMagic);
}

// An engine with both dictionaries loaded and the kanji switch on, without which edit refuses
// typed letters. The checks in the constructor are EXPECT because a fatal ASSERT returns from its
// function and can't be used in a constructor.
struct Engine {
  AtokEngine e;
  explicit Engine(const std::vector<AtokWord>& user = {}) {
    const auto sys = systemDictionary();
    // With no user words this is still a valid image, so userOk must come back true for an empty
    // list too.
    const auto usr = buildAtokDictionary(user, kAtokUserMagic);
    bool userOk = false;
    EXPECT_TRUE(e.load(sys.data(), sys.size(), usr.data(), usr.size(), &userOk));
    EXPECT_TRUE(userOk);
    e.kanji(true);
  }
  void type(const std::string& s) {
    // The cast keeps bytes from 0x80 up from turning negative where char is signed. A refused
    // letter is reported and typing goes on with the next.
    for (char c : s) EXPECT_EQ(e.edit(kAtokInsertChar, static_cast<u8>(c)), 1) << c;
  }
  std::string text() const { return e.status().text; }
};

TEST(AtokEngine, RomajiComposesHiragana) {
  struct Case {
    const char* typed;
    std::string kana;
  } cases[] = {
      {"kya", "\x82\xAB\x82\xE1"},
      {"nn", "\x82\xF1"},
      {"tte", "\x82\xC1\x82\xC4"},
      {"xtu", "\x82\xC1"},
      {"shi", "\x82\xB5"},
      {"kanji", "\x82\xA9\x82\xF1\x82\xB6"},   // n before a consonant
      {"ky", "ky"},                            // pending letters stay as they are
      {"q", "\x82\x91"},                       // no syllable starts so: the full-width letter
      {"a-", "\x82\xA0\x81\x5B"},
  };
  for (const Case& c : cases) {
    Engine en;
    en.type(c.typed);
    EXPECT_EQ(en.text(), c.kana) << c.typed;
    // Even "ky", which has produced no kana yet, already counts as composing.
    EXPECT_EQ(en.e.status().state, kAtokComposing) << c.typed;
  }
}

TEST(AtokEngine, KanaInputTakesVoicedMarks) {
  Engine en;
  AtokConfig cfg{};
  cfg[kAtokCfgInputStyle] = 2;
  // The array is indexed by the item's number, but the mask uses the bit one below it: item n is
  // cfg[n] and bit n - 1. The other entries of cfg are zero and stay out of the mask.
  ASSERT_EQ(en.e.setConfig(1u << (kAtokCfgInputStyle - 1), cfg), 1);
  struct Case {
    std::vector<u8> bytes;
    std::string kana;
  } cases[] = {
      {{0xB6, 0xDE}, "\x82\xAA"},        // ka + voiced: ga
      {{0xCA, 0xDF}, "\x82\xCF"},        // ha + semi-voiced: pa
      {{0xB1, 0xDE}, "\x82\xA0\x81\x4A"},  // a has no voiced form: the mark stands alone
      {{0xDD}, "\x82\xF1"},
  };
  for (const Case& c : cases) {
    // One engine serves all the cases, so the text of the last one has to go first. The result
    // isn't checked because on the first pass there is nothing to cancel.
    en.e.edit(kAtokCancel, 0);
    for (u8 b : c.bytes) en.e.edit(kAtokInsertChar, b);
    EXPECT_EQ(en.text(), c.kana);
  }
}

TEST(AtokEngine, KindsGiveKatakanaOrFullWidthLetters) {
  struct Case {
    int kind;
    std::string text;
  } cases[] = {{1, "\x82\xA9"}, {2, "\x83\x4A"}, {3, "\x82\x8B\x82\x81"}};
  // Kind 3 composes no syllable: "ka" becomes two full-width letters, four bytes, where kinds 1
  // and 2 give a single two-byte kana.
  for (const Case& c : cases) {
    Engine en;
    AtokConfig cfg{};
    cfg[kAtokCfgKind] = c.kind;
    ASSERT_EQ(en.e.setConfig(1u << (kAtokCfgKind - 1), cfg), 1);
    en.type("ka");
    EXPECT_EQ(en.text(), c.text) << c.kind;
  }
}

// The dictionary could also split this reading into nihon and go, so a clause count of 1 shows
// that the whole reading was matched. Commit then moves the text to committed and leaves the text
// empty.
TEST(AtokEngine, ConvertsNihongoAndCommits) {
  Engine en;
  en.type("nihongo");
  EXPECT_EQ(en.text(), kNihongo);
  ASSERT_EQ(en.e.edit(kAtokNext, 0), 1);
  AtokStatus s = en.e.status();
  EXPECT_EQ(s.state, kAtokConverted);
  EXPECT_EQ(s.text, kNihongoWord) << "the longest match wins";
  EXPECT_EQ(s.clauseCount, 1u);
  ASSERT_EQ(en.e.edit(kAtokCommit, 0), 1);
  s = en.e.status();
  EXPECT_EQ(s.state, kAtokNone);
  EXPECT_EQ(s.committed, kNihongoWord);
  EXPECT_EQ(s.text, "");
}

// No word covers the whole reading, so the match takes nihon, then starts again at ka and at go,
// giving three clauses.
TEST(AtokEngine, ClausesSplitAndTheFocusedOneResizes) {
  Engine en;
  en.type("nihonkago");  // nihon | ka | go
  ASSERT_EQ(en.e.edit(kAtokNext, 0), 1);
  AtokStatus s = en.e.status();
  ASSERT_EQ(s.clauseCount, 3u);
  EXPECT_EQ(s.text, kNihonWord + "\x89\xC6" + kGoWord);
  EXPECT_EQ(s.focus, 0u);
  EXPECT_EQ(en.e.edit(kAtokClausePrevious, 0), 0) << "no clause before the first";
  ASSERT_EQ(en.e.edit(kAtokClauseNext, 0), 1);
  s = en.e.status();
  EXPECT_EQ(s.focus, 1u);
  // The cursor counts bytes of the converted text, not of the reading: the first word has 4 bytes,
  // its reading 6.
  EXPECT_EQ(s.cursor, kNihonWord.size()) << "the cursor stands at the focused clause";
  // Argument 1 lengthens the focused clause by one kana taken from the clause after it. Go is used
  // up by this, so three clauses become two.
  ASSERT_EQ(en.e.edit(kAtokClause, 1), 1);  // ka takes go: kago has no word, a kana clause
  s = en.e.status();
  EXPECT_EQ(s.clauseCount, 2u);
  EXPECT_EQ(s.text, kNihonWord + kKa + kGo);
  // Argument 0 shortens the clause again; the kana given back forms its own clause and both are
  // converted anew.
  ASSERT_EQ(en.e.edit(kAtokClause, 0), 1);
  EXPECT_EQ(en.e.status().text, kNihonWord + "\x89\xC6" + kGoWord);
  // Arguments 2 and 3 move the focus and leave the lengths alone: 2 takes it from clause 1 to the
  // last, 2, and 3 takes it from there to clause 0 in one step.
  ASSERT_EQ(en.e.edit(kAtokClause, 2), 1);
  EXPECT_EQ(en.e.status().focus, 2u);
  ASSERT_EQ(en.e.edit(kAtokClause, 3), 1);
  EXPECT_EQ(en.e.status().focus, 0u);
}

// The first next only converts and shows candidate 0. The list has six entries: the user word, two
// system words in dictionary order, then hiragana, katakana and half-width katakana.
TEST(AtokEngine, CandidatesAreWordsThenTheKanaFormsUserWordsFirst) {
  Engine en({{kKa, "\x89\xC2", 1}});
  en.type("ka");
  ASSERT_EQ(en.e.edit(kAtokNext, 0), 1);
  std::vector<std::string> texts;
  for (const AtokCandidate& c : en.e.candidates()) {
    texts.push_back(c.text);
    EXPECT_EQ(c.reading, kKa);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"\x89\xC2", "\x89\xC6", "\x89\xBA", kKa, "\x83\x4A", kHalfKa}));
  // The second next opens the list on the next candidate; previous wraps round.
  ASSERT_EQ(en.e.edit(kAtokNext, 0), 1);
  EXPECT_EQ(en.e.status().state, kAtokCandidates);
  EXPECT_EQ(en.e.status().candidate, 1u);
  // From candidate 1 the first previous goes to 0 and the second wraps to 5, the half-width form.
  ASSERT_EQ(en.e.edit(kAtokPrevious, 0), 1);
  ASSERT_EQ(en.e.edit(kAtokPrevious, 0), 1);
  EXPECT_EQ(en.e.status().candidate, 5u);
  EXPECT_EQ(en.e.status().text, kHalfKa);
  // The argument counts from 1 while status counts from 0: choice 3 is texts[2], the second system
  // word.
  ASSERT_EQ(en.e.edit(kAtokSelect, 3), 1);
  EXPECT_EQ(en.e.status().text, "\x89\xBA");
  EXPECT_EQ(en.e.status().state, kAtokCandidates) << "the list stays open on the choice";
}

TEST(AtokEngine, FormsOfTheFunctionKeys) {
  struct Case {
    u32 command;
    std::string text;
  } cases[] = {
      {kAtokFormHiragana, "\x82\xDC\x82\xC8"},
      {kAtokFormKatakana, "\x83\x7D\x83\x69"},
      {kAtokFormHalfKatakana, "\xCF\xC5"},
      {kAtokFormFullAlpha, "\x82\x8D\x82\x81\x82\x8E\x82\x81"},
      {kAtokFormHalfAlpha, "mana"},
  };
  for (const Case& c : cases) {
    // Each form must come out the same from composing and from converted text, so the letters
    // "mana" have to be obtainable after a conversion as well.
    for (bool converted : {false, true}) {
      Engine en;
      en.type("mana");  // no word: one kana clause either way
      if (converted) {
        ASSERT_EQ(en.e.edit(kAtokNext, 0), 1);
      }
      ASSERT_EQ(en.e.edit(c.command, 0), 1) << c.command;
      EXPECT_EQ(en.e.status().state, kAtokForm);
      EXPECT_EQ(en.text(), c.text) << c.command << " converted " << converted;
    }
  }
}

TEST(AtokEngine, CancelAndRevert) {
  Engine en;
  en.type("nihongo");
  ASSERT_EQ(en.e.edit(kAtokNext, 0), 1);
  ASSERT_EQ(en.e.edit(kAtokRevert, 0), 1);
  AtokStatus s = en.e.status();
  EXPECT_EQ(s.state, kAtokComposing);
  EXPECT_EQ(s.text, kNihongo);
  // Revert puts the cursor at the end of the reading, byte 8 here, ready for more typing.
  EXPECT_EQ(s.cursor, kNihongo.size());
  ASSERT_EQ(en.e.edit(kAtokCancel, 0), 1);
  s = en.e.status();
  EXPECT_EQ(s.state, kAtokNone);
  EXPECT_EQ(s.committed, "") << "a cancel commits nothing";
}

// Which commands each state takes; a refused command changes nothing.
TEST(AtokEngine, CommandsByState) {
  // 255 and 287 lie just outside the range and no state takes them. 266, 272, 275, 284 and 285 are
  // refused in all four states as well.
  const u32 allInRange[] = {256, 257, 258, 259, 260, 261, 263, 264, 266, 267, 268, 269, 270, 271, 272,
                            273, 274, 275, 280, 281, 282, 283, 284, 285, 286, 255, 287};
  struct Case {
    const char* name;
    // The set-ups leave room on both sides: composing has the cursor between two kana, and
    // converted has the focus on the middle one of three clauses, so a move either way isn't
    // refused for being at an end.
    void (*setUp)(Engine&);
    std::vector<u32> taken;
  } cases[] = {
      {"none", [](Engine&) {}, {}},
      {"composing", [](Engine& en) { en.type("kana"); en.e.edit(kAtokCursorLeft, 0); },
       {256, 257, 258, 259, 260, 261, 263, 264, 267, 268, 269, 270, 271, 273, 274}},
      {"converted", [](Engine& en) { en.type("nihonkago"); en.e.edit(kAtokNext, 0); en.e.edit(kAtokClauseNext, 0); },
       {263, 264, 267, 268, 269, 270, 271, 273, 274, 280, 281, 282, 283}},
      {"candidates", [](Engine& en) { en.type("ka"); en.e.edit(kAtokNext, 0); en.e.edit(kAtokNext, 0); },
       {263, 264, 267, 268, 269, 270, 271, 273, 274, 280, 283, 286}},
  };
  for (const Case& c : cases) {
    for (u32 command : allInRange) {
      // A command that is taken changes the state, so each one needs a fresh engine.
      Engine en;
      c.setUp(en);
      const AtokStatus before = en.e.status();
      // The argument must be valid, or a refusal would say nothing about the state. For
      // kAtokClause, 2 moves the focus to the last clause; for kAtokSelect, 1 is the first
      // candidate.
      const int r = en.e.edit(command, command == kAtokClause ? 2 : 1);
      const bool taken = std::find(c.taken.begin(), c.taken.end(), command) != c.taken.end();
      EXPECT_EQ(r, taken ? 1 : 0) << c.name << " " << command;
      if (!r) {
        const AtokStatus after = en.e.status();
        EXPECT_EQ(after.text, before.text) << c.name << " " << command;
        EXPECT_EQ(after.state, before.state) << c.name << " " << command;
        EXPECT_EQ(after.cursor, before.cursor) << c.name << " " << command;
      }
    }
  }
  Engine off;
  off.e.kanji(false);
  EXPECT_EQ(off.e.edit(kAtokInsertChar, 'a'), 0) << "nothing while the kanji switch is off";
}

TEST(AtokEngine, RegistrationChecksAndLimits) {
  Engine en;
  EXPECT_EQ(en.e.registerWord(kKa, "\x89\xC2", 1), kAtokRegOk);
  // A word counts as present when reading and word match, even under another part of speech.
  // Deleting is stricter: below, part 2 finds nothing and part 1 removes the entry.
  EXPECT_EQ(en.e.registerWord(kKa, "\x89\xC2", 2), kAtokRegExists);
  EXPECT_EQ(en.e.registerWord("ka", "\x89\xC2", 1), kAtokRegBadReading);
  EXPECT_EQ(en.e.registerWord(std::string(52, '\x82'), "\x89\xC2", 1), kAtokRegBadReading);
  EXPECT_EQ(en.e.registerWord(kKa, std::string(44, 'a'), 1), kAtokRegBadWord);
  EXPECT_EQ(en.e.registerWord(kKa, "a\x01", 1), kAtokRegBadWord);
  EXPECT_EQ(en.e.registerWord(kKa, "x", 34), kAtokRegBadPart);
  EXPECT_EQ(en.e.deleteWord(kKa, "\x89\xC2", 2), kAtokRegNotFound);
  EXPECT_EQ(en.e.deleteWord(kKa, "\x89\xC2", 1), kAtokRegOk);
  // The delete above left the user dictionary empty, so exactly kAtokUserWordsMax words fit. They
  // share one reading and differ only in the word, which is enough not to be duplicates.
  for (int i = 0; i < kAtokUserWordsMax; ++i) ASSERT_EQ(en.e.registerWord(kKa, "w" + std::to_string(i), 1), kAtokRegOk);
  EXPECT_EQ(en.e.registerWord(kKa, "one more", 1), kAtokRegFull);
  // The user image keeps every word and reads back.
  const auto img = en.e.userImage();
  std::vector<AtokWord> words;
  ASSERT_TRUE(parseAtokDictionary(img.data(), img.size(), kAtokUserMagic, &words));
  EXPECT_EQ(words.size(), static_cast<std::size_t>(kAtokUserWordsMax));
}

TEST(AtokEngine, BadDictionariesAreRefused) {
  const auto good = systemDictionary();
  struct Case {
    const char* name;
    // The offsets follow the image: a 16-byte header with the count at 8 and the size of the
    // entries at 12, then the first entry with its reading length at 16, part of speech at 18 and
    // reading from 20. Adding 1 to the count claims six entries where five are stored.
    void (*spoil)(std::vector<u8>&);
  } cases[] = {
      {"magic", [](std::vector<u8>& b) { b[0] = 'X'; }},
      {"the word after the version", [](std::vector<u8>& b) { b[7] = 0x3A; }},
      {"count past the entries", [](std::vector<u8>& b) { b[8] += 1; }},
      {"entry bytes", [](std::vector<u8>& b) { b[12] += 1; }},
      {"reading length past the end", [](std::vector<u8>& b) { b[16] = 50; }},
      {"reading not kana", [](std::vector<u8>& b) { b[20] = 'a'; }},
      {"part of speech", [](std::vector<u8>& b) { b[18] = 0; }},
      {"cut short", [](std::vector<u8>& b) { b.resize(b.size() - 1); }},
  };
  for (const Case& c : cases) {
    // Each case spoils its own copy, so only one thing is wrong at a time.
    std::vector<u8> b = good;
    c.spoil(b);
    std::vector<AtokWord> words;
    EXPECT_FALSE(parseAtokDictionary(b.data(), b.size(), kAtokSystemMagic, &words)) << c.name;
    // A failed parse must not hand back the entries it read before the bad one.
    EXPECT_TRUE(words.empty()) << c.name;
    AtokEngine e;
    EXPECT_FALSE(e.load(b.data(), b.size(), nullptr, 0, nullptr)) << c.name;
    EXPECT_FALSE(e.loaded()) << c.name;
  }
  // A bad user image leaves an empty user dictionary.
  const auto badUser = buildAtokDictionary({}, kAtokSystemMagic);
  AtokEngine e;
  // Starts as true so that the false below can only come from load. The image itself is well
  // formed and differs just in its magic, and load still succeeds because the system dictionary is
  // good.
  bool userOk = true;
  ASSERT_TRUE(e.load(good.data(), good.size(), badUser.data(), badUser.size(), &userOk));
  EXPECT_FALSE(userOk);
}

}  // namespace

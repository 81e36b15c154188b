// The chat pre-parser over the sample dictionary (its headers, the line it makes of a typed text
// with and without indexed words, the one-off modes, the mode of a text) and the tell partners
// (the list and its copy, the senders, the name candidates and acq.dat's loaded body).
#include "main/text/nu_pre_parser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/core/app.h"
#include "main/text/nu_acquaintance.h"
#include "main/text/text_input.h"
#include "tests/main/text/dictionary_fixture.h"
#include "tools/datapack/dictionary.h"
#include "tools/mkdata/sample.h"

namespace pre_parser_test {
namespace {

// The bytes are joined into typed texts that processed passes on through c_str(), so a zero byte
// among them would end the text early.
std::string word(u8 kind, u8 language, u8 category, u8 no) {
  return datapack::indexedWord(datapack::DictionaryId{kind, language, category, no});
}

std::string processed(NuPreParser& p, const std::string& typed, int room = 512) {
  // The '#' filling keeps the buffer from holding zeros by chance: an empty result, as for blanks,
  // can only come from a zero that processCommand wrote. The eight spare bytes lie past the room
  // it is told of.
  std::vector<char> line(static_cast<std::size_t>(room) + 8, '#');
  p.processCommand(typed.c_str(), line.data(), room);
  return line.data();
}

// The pre-parser with an English engine over the sample dictionary, and tell partners of its
// own, both put back afterwards.
class PreParserTest : public nutest::DictionaryFixture {
 protected:
  // Runs the body on the dictionary heap with a parser and a partner list made for this call
  // alone, so a test may change modes and partners freely. The list is reached through
  // g_pNuAcqContainer, which is how a tell header set on the parser shows up in the partners
  // handed to the body.
  void withParser(const std::function<void(NuPreParser&, NuAcquaintanceContainer&)>& body) {
    putDictionary(mkdata::sampleDictionary(nullptr));
    onDictionaryHeap([&] {
      const LANGUAGE savedLanguage = app.lang_kind;
      NuAcquaintanceContainer* savedPartners = g_pNuAcqContainer;
      // Set before the engine is made and kept through the body; the expected lines hold English
      // text, such as "/echo Warrior".
      app.lang_kind = LANGUAGE_ENGLISH;
      auto* e = new NuPs2TextInput;
      ASSERT_EQ(e->init(nullptr), 1);
      {
        // The inner block ends the parser before the engine it was given is deleted.
        NuPreParser p(e);
        NuAcquaintanceContainer partners;
        g_pNuAcqContainer = &partners;
        body(p, partners);
      }
      delete e;
      g_pNuAcqContainer = savedPartners;
      app.lang_kind = savedLanguage;
    });
  }
};

TEST_F(PreParserTest, ATypedTextGetsTheHeaderAndChatKeepsItsIndexedWords) {
  const std::string warrior = word(2, 2, 2, 1);  // "Warrior" in English
  const std::string wave = word(1, 2, 4, 1);     // "/wave": a word that is a command
  // The room is 512 for each of these, so the cut in the last case is not the buffer's: of 200
  // letters 120 stay behind the five bytes of "/say ". An indexed word stays as its bytes under
  // tell and emote, but is spelled out after "/echo" or when the word is itself the command.
  struct Case {
    const char* what;
    NU_CMD_INDEX mode;
    const char* name;
    std::string typed;
    std::string line;
  } cases[] = {
      {"a plain text", NU_CMD_SAY, nullptr, "hello", "/say hello"},
      {"a command", NU_CMD_SAY, nullptr, "/tell Ann hi", "/tell Ann hi"},
      {"blanks", NU_CMD_SAY, nullptr, "   ", ""},
      {"the empty text", NU_CMD_SAY, nullptr, "", ""},
      {"a word under a tell header", NU_CMD_TALK, "Ann", "hi " + warrior, "/tell Ann hi " + warrior},
      {"a word in a command of no chat", NU_CMD_TALK, "Ann", "/echo " + warrior, "/echo Warrior"},
      {"a word in an emote", NU_CMD_SAY, nullptr, "/em " + warrior, "/em " + warrior},
      {"a word that is a command", NU_CMD_SAY, nullptr, wave, "/wave"},
      {"a party header", NU_CMD_PARTY, nullptr, "hi all", "/party hi all"},
      {"120 bytes after a header", NU_CMD_SAY, nullptr, std::string(200, 'x'), "/say " + std::string(120, 'x')},
  };
  withParser([&](NuPreParser& p, NuAcquaintanceContainer&) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // One parser serves the whole table and keeps its mode from text to text, so each case sets
      // its own.
      p.setDefaultHeader(c.mode, c.name);
      EXPECT_EQ(processed(p, c.typed), c.line);
    }
    p.setDefaultHeader(NU_CMD_SAY, nullptr);
    // Room 8 counts the closing zero: five bytes of "/say ", two of the text, then the zero.
    EXPECT_EQ(processed(p, "hello there", 8), "/say he") << "the line is cut to its room";
  });
}

TEST_F(PreParserTest, TheOneOffModesReturnToTheModeBefore) {
  withParser([](NuPreParser& p, NuAcquaintanceContainer& partners) {
    // A new parser starts in say mode, with no call to setDefaultHeader.
    EXPECT_STREQ(p.getDefaultHeader(), "/say ");
    EXPECT_EQ(p.getCommandIndex(), NU_CMD_SAY);
    p.setDefaultHeader(NU_CMD_TALK, "Ann");
    EXPECT_STREQ(p.getDefaultHeader(), "/tell Ann ");
    // The list started empty, so naming Ann in the tell header gives her index 0. Going over to
    // shout makes the current partner -1 again.
    EXPECT_EQ(partners.getCurrentTellPersonIndex(), 0);
    // The second call must not record shout itself as the mode to return to, or the pop below
    // would stay in shout.
    p.setDefaultHeader(NU_CMD_LOUD, nullptr);
    p.setDefaultHeader(NU_CMD_LOUD, nullptr);
    EXPECT_STREQ(p.getDefaultHeader(), "/shout ");
    EXPECT_EQ(partners.getCurrentTellPersonIndex(), -1);
    p.popDefaultHeader();
    EXPECT_STREQ(p.getDefaultHeader(), "/tell Ann ") << "twice shout still returns to the tell";
    EXPECT_EQ(p.getCommandIndex(), NU_CMD_TALK);
    p.popDefaultHeader();
    EXPECT_STREQ(p.getDefaultHeader(), "/tell Ann ") << "nothing to pop in a lasting mode";
    // One one-off mode follows another here, and a single pop goes back to the last lasting mode,
    // the tell, not to the message mode between.
    p.setDefaultHeader(NU_CMD_MESSAGE, nullptr);
    p.setDefaultHeader(NU_CMD_LOUD, nullptr);
    p.popDefaultHeader();
    EXPECT_EQ(p.getCommandIndex(), NU_CMD_TALK);
    p.setDefaultHeader(NU_CMD_ERROR, nullptr);
    EXPECT_STREQ(p.getDefaultHeader(), "/tell Ann ") << "the error mode leaves the header text";
    EXPECT_EQ(p.getCommandIndex(), NU_CMD_ERROR);
  });
}

TEST_F(PreParserTest, EachModeHasItsHeader) {
  // The mode afterwards differs from the one set only for NU_CMD_OTHER with a text, where the text
  // decides: "/p" becomes the party mode, "/wave" stays OTHER, and "hello", with no slash, becomes
  // ERROR. A null text leaves OTHER with an empty header, and a tell without a name has an empty
  // header too.
  struct Case {
    NU_CMD_INDEX mode;
    const char* text;
    const char* header;
    NU_CMD_INDEX after;
  } cases[] = {
      {NU_CMD_SAY, nullptr, "/say ", NU_CMD_SAY},
      {NU_CMD_PARTY, nullptr, "/party ", NU_CMD_PARTY},
      {NU_CMD_CHIMELINK, nullptr, "/chimelink ", NU_CMD_CHIMELINK},
      {NU_CMD_FEELING, nullptr, "/emote ", NU_CMD_FEELING},
      {NU_CMD_YELL, nullptr, "//scream ", NU_CMD_YELL},
      {NU_CMD_WORLDMES, nullptr, "//worldmes ", NU_CMD_WORLDMES},
      {NU_CMD_TALK, nullptr, "", NU_CMD_TALK},
      {NU_CMD_OTHER, "/p", "/p ", NU_CMD_PARTY},
      {NU_CMD_OTHER, "/wave", "/wave ", NU_CMD_OTHER},
      {NU_CMD_OTHER, "hello", "hello ", NU_CMD_ERROR},
      {NU_CMD_OTHER, nullptr, "", NU_CMD_OTHER},
  };
  withParser([&](NuPreParser& p, NuAcquaintanceContainer&) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.header);
      p.setDefaultHeader(c.mode, c.text);
      EXPECT_STREQ(p.getDefaultHeader(), c.header);
      EXPECT_EQ(p.getCommandIndex(), c.after);
    }
    // "/tell " takes 6 bytes, so 120 of the 200 letters fit before the blank at index 126; with
    // the zero that makes 128 bytes.
    const std::string longName(200, 'N');
    p.setDefaultHeader(NU_CMD_TALK, longName.c_str());
    EXPECT_EQ(std::strlen(p.getDefaultHeader()), 127u) << "cut to fit with its blank and zero";
    EXPECT_EQ(p.getDefaultHeader()[126], ' ');
  });
}

TEST(PreParser, TheModeOfAText) {
  // The blank after a command is part of the match: "/s hi" is say but "/s" alone is OTHER, while
  // "/t " is enough with nothing behind it. An unlisted slash command is OTHER; a text without a
  // slash, an empty one and null are ERROR.
  struct Case {
    const char* text;
    NU_CMD_INDEX mode;
  } cases[] = {
      {"/say hi", NU_CMD_SAY}, {"/s hi", NU_CMD_SAY},      {"/s", NU_CMD_OTHER},    {"/tell Ann x", NU_CMD_TALK},
      {"/t ", NU_CMD_TALK},    {"/p x", NU_CMD_PARTY},     {"/sh x", NU_CMD_LOUD},  {"/shout x", NU_CMD_LOUD},
      {"/l x", NU_CMD_CHIMELINK}, {"/wave", NU_CMD_OTHER}, {"hello", NU_CMD_ERROR}, {"", NU_CMD_ERROR},
  };
  for (const Case& c : cases) EXPECT_EQ(NuPreParser::isCommandIndex(c.text), c.mode) << c.text;
  EXPECT_EQ(NuPreParser::isCommandIndex(nullptr), NU_CMD_ERROR);
}

TEST(PreParser, ANullTextIsReported) {
  std::vector<std::string> reports;
  // The hook below captures nothing, so it reaches this test's vector through a static pointer,
  // which a lambda can name without a capture.
  static std::vector<std::string>* seen = nullptr;
  seen = &reports;
  const NuTextInputHooks saved = NuTextInputGetHooks();
  // Starts from the hooks in force, so that only the error report is replaced.
  NuTextInputHooks h = saved;
  h.report_error = [](const char* source, int, const char* text) { seen->push_back(std::string(source) + ": " + text); };
  NuTextInputSetHooks(h);
  NuPreParser p;
  // A null text must leave the line wholly alone; even a single zero written at its start would
  // show here.
  char line[16] = "untouched";
  p.processCommand(nullptr, line, sizeof line);
  NuTextInputSetHooks(saved);
  seen = nullptr;
  EXPECT_EQ(reports, std::vector<std::string>{"NuPreParser: (NuPreParser::processcommand)NULL pointer.\n"});
  EXPECT_STREQ(line, "untouched");
}

// ---- the tell partners ----------------------------------------------------------------------

TEST(TellPartners, TheListKeepsEightAndTheCopyFollowsWhenFree) {
  NuAcquaintanceContainer a;
  // Nine calls, eight names: the second "Bb" is not added again, so nothing drops off yet.
  for (const char* n : {"Aa", "Bb", "Cc", "Dd", "Ee", "Ff", "Gg", "Hh", "Bb"}) a.addTellPerson(n);
  a.update();
  EXPECT_EQ(a.m_tellPersonBackupNum, 8);
  EXPECT_STREQ(a.getTellPerson(1), "Bb") << "a partner told again keeps its place";
  // getTellPerson reads the copy, which update() refreshes from m_tellPerson only while m_locked
  // is 0. An index from getTellPerson thus keeps its meaning for as long as the lock is held.
  a.m_locked = 1;
  a.addTellPerson("Ii");  // the ninth: the oldest drops off
  a.update();
  EXPECT_STREQ(a.getTellPerson(0), "Aa") << "the copy stays while locked";
  a.m_locked = 0;
  a.update();
  EXPECT_STREQ(a.getTellPerson(0), "Bb");
  EXPECT_STREQ(a.getTellPerson(7), "Ii");
  EXPECT_EQ(a.getTellPerson(8), nullptr);
  EXPECT_EQ(a.getTellPerson(-1), nullptr);
  // The name has 17 letters and a field 16 bytes, the last for the zero. The check reads
  // m_tellPerson itself, as no update() has run since.
  a.addTellPerson("Abcdefghijklmnopq");
  EXPECT_STREQ(a.m_tellPerson[7], "Abcdefghijklmno") << "cut to 15";
  // A name acq.dat could not hold is not kept, so the saved list stays readable.
  a.notifyDefaultTell(" ");
  EXPECT_EQ(a.getCurrentTellPersonIndex(), -1);
  a.addTellPerson("Kuro2");
  EXPECT_STREQ(a.m_tellPerson[7], "Abcdefghijklmno");
  // "Cc" has moved up to index 0: "Ii" pushed out "Aa" and the long name pushed out "Bb". The two
  // refused names moved nothing.
  a.notifyDefaultTell("Cc");
  EXPECT_EQ(a.getCurrentTellPersonIndex(), 0);
  a.notifyDefaultTell(nullptr);
  EXPECT_EQ(a.getCurrentTellPersonIndex(), -1);
}

TEST(TellPartners, SendersNewestFirst) {
  NuAcquaintanceContainer a;
  // With no sender held there is nothing to take the index modulo of, and the answer is null.
  EXPECT_EQ(a.getRecvPerson(0), nullptr);
  a.setRecvPerson("Ann");
  a.setRecvPerson("Bob");
  EXPECT_STREQ(a.getRecvPerson(0), "Bob");
  EXPECT_STREQ(a.getRecvPerson(5), "Ann") << "5 modulo the two held";
  // A sender already held moves to the front instead of being added, so the count stays 2. The
  // tell partners differ: there a repeated name keeps its place.
  a.setRecvPerson("Ann");
  EXPECT_STREQ(a.getRecvPerson(0), "Ann") << "back to the front";
  EXPECT_EQ(a.m_telled, 2);
  // Six more make eight names for seven places. The order before was Ann, Bob, so Bob is last and
  // goes.
  for (const char* n : {"C", "D", "E", "F", "G", "H"}) a.setRecvPerson(n);
  EXPECT_EQ(a.m_telled, 7);
  EXPECT_STREQ(a.getRecvPerson(0), "H");
  EXPECT_STREQ(a.getRecvPerson(6), "Ann") << "Bob fell off the seventh place";
  a.clearRecvPerson();
  EXPECT_EQ(a.getRecvPerson(0), nullptr);
}

TEST(TellPartners, NameCandidatesFromThePartnersTheTargetAndTheParty) {
  // Static so that the hooks, which capture nothing, can read them; the test changes what they
  // answer by assigning here.
  static const char* target = nullptr;
  static const char* party[18] = {};
  const NuTextInputHooks saved = NuTextInputGetHooks();
  NuTextInputHooks h = saved;
  h.target_name = [] { return target; };
  h.party_member_name = [](int row) { return party[row]; };
  NuTextInputSetHooks(h);
  const LANGUAGE savedLanguage = app.lang_kind;
  app.lang_kind = LANGUAGE_JAPANESE;  // the dictionary's case rule: byte for byte
  NuAcquaintanceContainer a;
  for (const char* n : {"Kuro", "Kurogane", "KURO", "Shiro"}) a.addTellPerson(n);
  a.update();
  target = "Kumo";
  party[2] = "Kuro";
  party[9] = "Kurt";
  // Names come from the partners first, then the target, then the party, and "Kuro", both partner
  // and party member, is listed once. The key "ku" finds names beginning "Ku" but not "KURO", and
  // "KU" finds only that one. With room for 3, two of the four matches come back. An empty key
  // finds nothing, nor does one of 16 letters, longer than a stored name can be.
  struct Case {
    const char* key;
    int room;
    std::vector<std::string> names;
  } cases[] = {
      {"ku", 20, {"Kuro", "Kurogane", "Kumo", "Kurt"}},
      {"KU", 20, {"KURO"}},
      {"Ku", 3, {"Kuro", "Kurogane"}},
      {"s", 20, {"Shiro"}},
      {"", 20, {}},
      {"Abcdefghijklmnop", 20, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    NuWordEntry list[20];
    const int n = a.getCandidates(list, c.room, c.key, static_cast<int>(std::strlen(c.key)));
    std::vector<std::string> names;
    // Built from pointer and length, so the comparison does not rely on a zero after the name.
    for (int i = 0; i < n; ++i) names.emplace_back(list[i].getString(), static_cast<std::size_t>(list[i].getStringLen()));
    EXPECT_EQ(names, c.names);
  }
  app.lang_kind = savedLanguage;
  target = nullptr;
  party[2] = party[9] = nullptr;
  NuTextInputSetHooks(saved);
}

TEST(TellPartners, TheLoadedBodyIsCheckedNameByName) {
  // Counting stops at the first empty field, so "Kuro" behind one is not reached. A name with a
  // blank rejects the whole list, even the good "Ann" before it, and leaves the state of a failed
  // load: one empty name, count 1. Sixteen letters are cut to 15, and bytes after a name's zero do
  // not matter. Index 0 of an empty list answers an empty name, not null.
  struct Case {
    const char* what;
    std::vector<std::string> fields;  // the eight fields' bytes (shorter ones zero-filled)
    bool loaded;
    int count;
    const char* first;
  } cases[] = {
      {"two names", {"Ann", "Kuro"}, true, 2, "Ann"},
      {"no names", {}, true, 0, ""},
      {"an empty first field", {"", "Kuro"}, true, 0, ""},
      {"a name with a blank", {"Ann", "Ku ro"}, true, 1, ""},
      {"eight names", {"Aa", "Bb", "Cc", "Dd", "Ee", "Ff", "Gg", "Hh"}, true, 8, "Aa"},
      {"sixteen letters", {std::string(16, 'Q')}, true, 1, "QQQQQQQQQQQQQQQ"},
      {"a letter after the zero", {std::string("Ann\0x", 5)}, true, 1, "Ann"},
      {"not loaded", {"Ann"}, false, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NuAcquaintanceContainer a;
    // Writes the raw fields as a load would, up to all 16 bytes, so a field may lack its zero
    // until loadCallback has run.
    for (std::size_t i = 0; i < c.fields.size(); ++i)
      std::memcpy(a.m_tellPerson[i], c.fields[i].data(), std::min<std::size_t>(c.fields[i].size(), 16));
    // The callback is static and gets its container as the second argument. It sets the copy too:
    // the checks below read it without an update().
    NuAcquaintanceContainer::loadCallback(c.loaded ? NU_LOADRESULT_LOADED : NU_LOADRESULT_NOTLOADED, &a);
    EXPECT_EQ(a.m_tellPersonBackupNum, c.count);
    EXPECT_EQ(a.m_tellPersonNum, c.count);
    EXPECT_STREQ(a.getTellPerson(0), c.first);
    for (const auto& field : a.m_tellPerson) EXPECT_EQ(field[15], '\0');
  }
}

// A list that did not load holds one empty name; the first partner told takes it, so the list
// saved afterwards loads again with every name (an empty first field would end it at once).
TEST(TellPartners, TheFirstPartnerAfterAFailedLoadTakesTheEmptyName) {
  NuAcquaintanceContainer a;
  NuAcquaintanceContainer::loadCallback(NU_LOADRESULT_NOTLOADED, &a);
  // Count 1 stands for the single empty name, so Ann must replace it: were she added behind it,
  // the count after Bob would be 3.
  ASSERT_EQ(a.m_tellPersonNum, 1);
  a.addTellPerson("Ann");
  a.addTellPerson("Bob");
  a.update();
  EXPECT_EQ(a.m_tellPersonNum, 2);
  EXPECT_STREQ(a.getTellPerson(0), "Ann");
  NuAcquaintanceContainer again;
  // Only the name bytes go across, as through a saved file; the count is left for loadCallback to
  // find again from the fields.
  std::memcpy(again.m_tellPerson, a.m_tellPerson, sizeof a.m_tellPerson);
  NuAcquaintanceContainer::loadCallback(NU_LOADRESULT_LOADED, &again);
  again.update();
  EXPECT_EQ(again.m_tellPersonNum, 2);
  EXPECT_STREQ(again.getTellPerson(1), "Bob");
}

}  // namespace
}  // namespace pre_parser_test

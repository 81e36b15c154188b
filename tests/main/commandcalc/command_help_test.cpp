// The help words and the developer switch: the help index as the datapack writer lays it out
// (the look-up's stops, a text too long, a record past the text file), the listings of "/?"
// and "//?", the GM line with its target, the switches of the text input, and which rows run
// with the developer words off and on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "main/commandcalc/command_help.h"
#include "main/text/text_input.h"
#include "tests/main/commandcalc/command_fixture.h"
#include "tools/datapack/help_files.h"

namespace command_help_test {
namespace {

using commandtest::calls;
using commandtest::CommandWorld;
using commandtest::DeveloperWords;
using commandtest::inWorld;
using commandtest::withRecording;

TEST(HelpFiles, TheIndexFindsOneTextAndStopsWhereItSays) {
  const datapack::HelpFiles files = datapack::helpFiles({{1, "Say a line."}, {22, "Open the help."}});
  const int textBytes = static_cast<int>(files.text.size());
  struct Case {
    const char* what;
    std::vector<datapack::HelpIndexRecord> records;  // empty: the writer's index of the two texts
    int cmd;
    int indexBytes;  // -1: the whole index
    int textBytes;
    HelpTextFound found;
    int offset, length;
  } cases[] = {
      {"the first text", {}, 1, -1, textBytes, HelpTextFound::text, 0, 11},
      {"the second", {}, 22, -1, textBytes, HelpTextFound::text, 11, 14},
      {"no record", {}, 5, -1, textBytes, HelpTextFound::none, 0, 0},
      {"a length 0 stops before a later record", {{3, 0, 0}, {3, 4, 6}}, 3, -1, 100, HelpTextFound::none, 0, 0},
      {"a command 0 ends the index", {{7, 0, 4}, {0, 0, 0}, {9, 0, 4}}, 9, -1, 100, HelpTextFound::none, 0, 0},
      {"a length of 512", {{9, 0, 512}}, 9, -1, 512, HelpTextFound::text, 0, 512},
      {"a length above 512", {{9, 0, 513}}, 9, -1, 1000, HelpTextFound::tooLong, 0, 513},
      {"a text ending at the file's end", {{9, 90, 10}}, 9, -1, 100, HelpTextFound::text, 90, 10},
      {"a text past the file's end", {{9, 91, 10}}, 9, -1, 100, HelpTextFound::outside, 91, 10},
      {"an offset far past it", {{9, 0xFFF0, 0x20}}, 9, -1, 100, HelpTextFound::outside, 0xFFF0, 0x20},
      {"a text file of unknown size", {{9, 91, 10}}, 9, -1, -1, HelpTextFound::text, 91, 10},
      {"a record cut by a short index", {{4, 0, 0}, {9, 0, 4}}, 9, 11, 100, HelpTextFound::none, 0, 0},
      {"a negative command number", {{-2, 0, 4}}, -2, -1, 100, HelpTextFound::text, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::uint8_t> index = c.records.empty() ? files.index : datapack::helpIndex(c.records);
    ASSERT_EQ(index.size(), static_cast<std::size_t>(kHelpIndexBytes));
    const HelpTextPlace p = HelpTextLookup(index.data(), c.indexBytes < 0 ? static_cast<int>(index.size()) : c.indexBytes, c.cmd, c.textBytes);
    EXPECT_EQ(p.found, c.found);
    EXPECT_EQ(p.offset, c.offset);
    EXPECT_EQ(p.length, c.length);
  }
  // All 128 records are read, and none after them.
  std::vector<datapack::HelpIndexRecord> full(128, {2, 0, 4});
  full[127] = {9, 0, 4};
  EXPECT_EQ(HelpTextLookup(datapack::helpIndex(full).data(), kHelpIndexBytes, 9, 4).found, HelpTextFound::text);
  EXPECT_EQ(HelpTextLookup(nullptr, kHelpIndexBytes, 9, 4).found, HelpTextFound::none);
}

TEST(HelpWords, TheListingsByCategoryAndByPartOfAWord) {
  struct Case {
    const char* what;
    const char* line;
    std::vector<std::string> listed, notListed;
    const char* trace;  // on the debug output, or null
  } cases[] = {
      {"alone: normal and emote words", "/?", {"/ver", "/sit", "/wave", "/bank"},
       {"//gm", "//pos", "//scream", "//softkey"}, nullptr},
      {"normal only", "/? normal", {"/sit", "/ver"}, {"/wave", "/bow", "//pos"}, nullptr},
      {"part of a word", "/? ay", {"/say", "/playtime"}, {"/sit", "//say"}, nullptr},
      {"part of a word with its slash", "/? /ay", {"/say"}, {"/sit"}, nullptr},
      {"a word nothing contains", "/? qqq", {}, {"/say"}, "(unknown command \"qqq\")"},
      {"a slash alone searches nothing", "/? /", {}, {"/say"}, nullptr},
      {"an exact word without its help file", "/? say", {}, {"/say", "/sit"}, nullptr},
      {"debug: normal and chat", "//?", {"/say", "/sit"}, {"/wave", "//pos"}, "/sit\n"},
      {"debug: categories", "//? gm debug", {"//gm", "//pos", "//scream"}, {"/sit", "/wave"}, "//pos\n"},
      {"debug: other words search", "//? posset", {"//posset", "//fposset"}, {"//pos", "/sit"}, nullptr},
  };
  inWorld([&](CommandWorld& w) {
    DeveloperWords developer;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      eetest::LogCapture log;
      EXPECT_GT(w.run(c.line), 0);
      // A long listing outgrows the pager's page in memory: the host log's notes have it all.
      const std::string notes = log.lines();
      auto noted = [&](const std::string& l) { return notes.find("message [157]: " + l + "\n") != std::string::npos; };
      for (const std::string& l : c.listed) EXPECT_TRUE(noted(l)) << l;
      for (const std::string& l : c.notListed) EXPECT_FALSE(noted(l)) << l;
      w.shown();
      if (c.trace) {
        EXPECT_NE(log.lines().find(c.trace), std::string::npos) << log.lines();
      }
    }
  });
}

// "//gm" passes its words on; with a target it appends the target (an index for a non-player
// character), and without words it fails.
TEST(HelpWords, TheGmLineCarriesItsTarget) {
  struct Case {
    const char* what;
    const char* line;
    u32 targetUnique;  // 0: no target
    int result;
    const char* sent;  // the GM request's text, or null
  } cases[] = {
      {"no target", "//gm goto \"Ann B\" now", 0, COM_GM_COMMAND, "goto \"Ann B\" now"},
      {"a quoted first word", "//gm \"goto\" x", 0, COM_GM_COMMAND, "goto\" x"},
      {"a player", "//gm warp 3", 0x00000777, COM_GM_COMMAND, "warp 3  T1 Walkerone"},
      {"a non-player character", "//gm look", 0x01000123, COM_GM_COMMAND, "look  actindex 1025 T1 Walkerone"},
      {"no words", "//gm", 0x01000123, -COM_GM_COMMAND, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    inWorld([&](CommandWorld& w) {
      if (c.targetUnique) w.target(w.add(0x401, c.targetUnique, "Walkerone"));
      w.sent();
      EXPECT_EQ(w.run(c.line), c.result);
      const std::vector<gctest::Sent> s = w.sent();
      if (!c.sent) {
        EXPECT_TRUE(s.empty());
        return;
      }
      ASSERT_EQ(s.size(), 1u);
      EXPECT_EQ(s[0].command, static_cast<unsigned>(GP_CLI_COMMAND_GM));
      EXPECT_EQ(s[0].text(4, 151), c.sent);
    });
  }
}

TEST(HelpWords, TheWordsWithoutAnEffectSucceed) {
  inWorld([](CommandWorld& w) {
    DeveloperWords developer;
    for (const char* line : {"/fulkey", "/cmpkey", "//language", "//softkey 300"}) {
      SCOPED_TRACE(line);
      EXPECT_GT(w.run(line), 0);
      EXPECT_TRUE(w.sent().empty());
    }
  });
}

// "//softkey N" keeps the low byte of N, as a signed value, for the text input's keyboard.
TEST(HelpWords, TheSoftKeyboardTakesTheLowByte) {
  struct Case {
    const char* line;
    int softkey;
  } cases[] = {{"//softkey 300", 44}, {"//softkey 1", 1}, {"//softkey 0x1FF", -1}, {"//softkey x", 0}, {"//softkey", 0}};
  inWorld([&](CommandWorld& w) {
    DeveloperWords developer;
    NuPs2TextInput text;
    NuPs2TextInput* const saved = g_nuTextInput;
    g_nuTextInput = &text;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.line);
      text.m_setting.m_softkey = 99;
      EXPECT_EQ(w.run(c.line), COM_SOFTKEY);
      EXPECT_EQ(text.m_setting.m_softkey, c.softkey);
    }
    g_nuTextInput = saved;
  });
}

// Rows of a debug or intra type that are neither GM nor guide words run only with the
// developer words on; off, they are unknown words: a trace, no handler, no echo.
TEST(DeveloperSwitch, DeveloperWordsRunOnlyWhenSwitchedOn) {
  struct Case {
    const char* what;
    u16 type;
    bool runsOff;
  } rows[] = {
      {"normal", COMTYPE_NORMAL, true},
      {"chat", COMTYPE_CHAT, true},
      {"GM", COMTYPE_GM, true},
      {"guide", COMTYPE_GUIDE, true},
      {"debug", COMTYPE_DEBUG, false},
      {"intra", COMTYPE_INTRA, false},
      {"debug and GM", COMTYPE_DEBUG | COMTYPE_GM, true},
      {"intra and guide", COMTYPE_INTRA | COMTYPE_GUIDE, true},
      {"debug with the log bit", COMTYPE_DEBUG | COMTYPE_LOG, false},
  };
  for (const Case& c : rows) {
    SCOPED_TRACE(c.what);
    const COMMANDTBL row{"/x", COM_NONE, c.type};
    EXPECT_EQ(CommandRowAllowed(&row), c.runsOff ? 1 : 0);
    {
      DeveloperWords developer;
      EXPECT_EQ(CommandRowAllowed(&row), 1);
    }
    EXPECT_EQ(CommandRowAllowed(&row), c.runsOff ? 1 : 0) << "the switch is put back";
  }
  EXPECT_EQ(CommandRowAllowed(nullptr), 0);

  struct Line {
    const char* line;
    int cmdnum;
    bool runsOff;
  } lines[] = {
      {"/sit", COM_SIT, true},           {"//gm goto", COM_GM_COMMAND, true}, {"//guide x", COM_GUIDE, true},
      {"//scream hi", COM_CHAT_YELL, true}, {"//pos", COM_POS, false},        {"//postw", COM_PBX_WORK, false},
      {"//say hi", COM_CHAT_SAY, false},
  };
  withRecording([&](CommandWorld& w) {
    for (bool on : {false, true}) {
      for (const Line& l : lines) {
        SCOPED_TRACE(std::string(l.line) + (on ? " on" : " off"));
        calls().clear();
        CommandCalcSetDeveloper(on);
        eetest::LogCapture log;
        const bool runs = on || l.runsOff;
        EXPECT_EQ(w.run(l.line), runs ? l.cmdnum : 0);
        EXPECT_EQ(calls().size(), runs ? 1u : 0u);
        if (!runs) {
          EXPECT_NE(log.lines().find(" : command not found"), std::string::npos) << log.lines();
          EXPECT_TRUE(w.shown().empty()) << "nothing echoed, not even a line of the log type";
        }
        w.shown();
      }
    }
    CommandCalcSetDeveloper(false);
  });
}

}  // namespace
}  // namespace command_help_test

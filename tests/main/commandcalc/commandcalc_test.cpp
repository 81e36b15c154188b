// The interpreter over a recording handler table: how a line is split (quotes, the argument
// limit, the remainder), cut to 150 bytes on a unit boundary, looked up (exact words, the first
// row winning, numbers without a handler), held back while a target is being picked, refused by
// the state filter with its reason, and reported when its handler fails; and the table itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/console/ee/log_capture.h"
#include "tests/main/commandcalc/command_fixture.h"

namespace commandcalc_test {
namespace {

using commandtest::CommandWorld;
using commandtest::inWorld;

using commandtest::answer;
using commandtest::calls;
using commandtest::DeveloperWords;
using commandtest::withRecording;

// Each row runs one line and compares what the recording handler received: the split words, their
// offsets in the line, and the line itself.
TEST(Interpreter, SplitsTheLineIntoArguments) {
  std::string twenty = "/echo";
  // Builds /echo w2 to w20, twenty words. The expected list has 18 entries: 17 single words, then
  // the uncut rest, which keeps the blank in front of w18.
  for (int i = 2; i <= 20; ++i) twenty += " w" + std::to_string(i);
  struct Case {
    const char* what;
    std::string line;
    std::vector<std::string> argv;
    // Offset of each argument in the line; an empty list skips the check. In /tell "Two words" hi
    // the second argument's offset is 6, where its quote stands, though argv holds the text
    // without quotes, and hi starts at 18.
    std::vector<int> alt;
  } cases[] = {
      {"a word", "/say word", {"/say", "word"}, {0, 5}},
      {"two blanks", "/say  word", {"/say", "word"}, {0, 6}},
      {"quoted words", "/tell \"Two words\" hi", {"/tell", "Two words", "hi"}, {0, 6, 18}},
      {"a quote inside a word", "/echo ab\"cd ef\"", {"/echo", "ab", "cd ef"}, {0, 6, 8}},
      {"an unclosed quote", "/echo \"ab cd", {"/echo", "\"ab cd"}, {0, 6}},
      {"a lone quote", "/echo \"", {"/echo", ""}, {0, 6}},
      {"twenty words",
       twenty,
       {"/echo", "w2", "w3", "w4", "w5", "w6", "w7", "w8", "w9", "w10", "w11", "w12", "w13", "w14", "w15", "w16", "w17",
        " w18 w19 w20"},
       {}},
  };
  withRecording([&](CommandWorld& w) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      calls().clear();
      w.run(c.line, 0);
      // Stops the test when nothing was recorded, because the checks below index the first call.
      ASSERT_EQ(calls().size(), 1u);
      EXPECT_EQ(calls()[0].argv, c.argv);
      if (!c.alt.empty()) { EXPECT_EQ(calls()[0].alt, c.alt) << "argvAlt points into the line, quotes included"; }
      EXPECT_EQ(calls()[0].line, c.line);
    }
  });
}

// The limit counts bytes, and a unit that would cross it is dropped whole. "/say " takes 5 bytes,
// so 144 letters end at 149 and a pair no longer fits, while 143 end at 148 and the pair fills
// byte 150. The six-byte word after 140 letters would end at 151 and goes too. Typed text that
// gets the header is cut shorter, to 120 bytes, giving 125 in all.
TEST(Interpreter, CutsTheLineTo150BytesWithoutSplittingAUnit) {
  const std::string pair = "\x82\xA0";                  // a two-byte character
  const std::string word = "\xFD\x02\x02\x01\x01\xFD";  // an indexed word
  struct Case {
    const char* what;
    std::string line;
    std::string sent;
  } cases[] = {
      {"200 bytes", "/say " + std::string(195, 'a'), "/say " + std::string(145, 'a')},
      {"a pair across the cut", "/say " + std::string(144, 'a') + pair + "b", "/say " + std::string(144, 'a')},
      {"a pair that fits", "/say " + std::string(143, 'a') + pair + "b", "/say " + std::string(143, 'a') + pair},
      {"a word across the cut", "/say " + std::string(140, 'a') + word + "b", "/say " + std::string(140, 'a')},
      {"a typed line under the header", std::string(200, 'c'), "/say " + std::string(120, 'c')},
  };
  withRecording([&](CommandWorld& w) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      calls().clear();
      w.run(c.line);
      ASSERT_EQ(calls().size(), 1u);
      EXPECT_EQ(calls()[0].line, c.sent);
      EXPECT_LE(calls()[0].line.size(), 150u);
    }
  });
}

TEST(Interpreter, LooksWordsUpExactlyAndRunsTheirNumbersHandler) {
  struct Case {
    const char* what;
    const char* line;
    int cmdnum;  // -1: no handler runs
    // Text the log must contain; null where the row makes no claim about the log.
    const char* trace;
  } cases[] = {
      {"a word", "/s hi", COM_CHAT_SAY, nullptr},
      {"another letter case", "/SAY hi", -1, "/SAY : command not found"},
      {"a part of a word", "/sa hi", -1, "/sa : command not found"},
      {"the first of two rows", "//gm goto 1", COM_GM_COMMAND, nullptr},
      {"the debug alias", "//say hi", COM_CHAT_SAY, nullptr},
      {"/wait", "/wait 2", COM_WAIT, nullptr},
  };
  withRecording([&](CommandWorld& w) {
    // Lives until the end of the lambda, so it covers every row of the loop.
    DeveloperWords developer;  // the debug alias is a developer word
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      calls().clear();
      // A fresh capture for each row, so that a trace left by an earlier row cannot satisfy this
      // one.
      eetest::LogCapture log;
      // The result is the number of the command that ran, or 0 when none did.
      EXPECT_EQ(w.run(c.line, 0), c.cmdnum < 0 ? 0 : c.cmdnum);
      if (c.cmdnum < 0) {
        EXPECT_TRUE(calls().empty());
      } else {
        ASSERT_EQ(calls().size(), 1u);
        EXPECT_EQ(calls()[0].cmdnum, c.cmdnum);
      }
      if (c.trace) { EXPECT_NE(log.lines().find(c.trace), std::string::npos) << log.lines(); }
      EXPECT_TRUE(w.shown().empty()) << "a slash line is not echoed";
    }
  });
  // A word whose number has no handler in the program's table passes the filter and runs nothing.
  inWorld([](CommandWorld& w) {
    eetest::LogCapture log;
    // This uses the program's own handler table instead of the recording one, since the point is a
    // number that has no handler there. The word itself is found, so the trace differs from that
    // of an unknown word.
    EXPECT_EQ(w.run("//qmw text", 0), 0);
    EXPECT_NE(log.lines().find("//qmw : command not implemented"), std::string::npos) << log.lines();
    EXPECT_EQ(w.shown(), std::vector<std::string>{"157 //qmw text"}) << "a line of the log type";
  });
  // The rows a table search stops at.
  EXPECT_EQ(SearchCommandTable(Command_tbl, "//gm")->type, 0x0200);
  EXPECT_EQ(SearchCommandTable(Command_tbl, "")->num, COM_END) << "only the empty word finds the COM_END row";
  // Blanks alone give null, unlike the empty word above, which gives a row. Callers have to tell
  // the two apart.
  EXPECT_EQ(SearchCommandTableByLine(Command_tbl, "   "), nullptr);
  // Leading blanks are skipped and the word ends at the next blank, so only /t is looked up.
  EXPECT_EQ(SearchCommandTableByLine(Command_tbl, "  /t Ann hi")->num, COM_CHAT_TALK);
  EXPECT_EQ(SearchCommandTable(nullptr, "/say"), nullptr);
  EXPECT_EQ(SearchTokenTable(subtbl_com_chatmode, "sh")->num, NU_CMD_LOUD);
}

TEST(Interpreter, ALineWithoutACommandIsPostedAndSentNowhere) {
  withRecording([](CommandWorld& w) {
    // Without this a plain line would get a command word in front, as the 200 typed letters in the
    // cutting test get "/say ".
    w.parser.setDefaultHeader(NU_CMD_OTHER, nullptr);  // an empty header
    EXPECT_EQ(w.run("hello there"), 0);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(w.shown(), std::vector<std::string>{"157 hello there"});
    EXPECT_TRUE(w.sent().empty());
  });
}

// Only chat typed by the player (origin 1) passes the hold. A typed attack is refused with a
// message, while a macro's line (origin 2) and a blank line are dropped silently. Origins 0 and 3
// are not held, so a command issued again after the choice can run.
TEST(Interpreter, WhileATargetIsPickedOnlyTypedChatRuns) {
  struct Case {
    const char* what;
    const char* line;
    u8 origin;
    bool runs;
    const char* shown;  // what the player is told
  } cases[] = {
      {"typed attack", "/attack", 1, false, "123 E163 only chat now"},
      {"typed party line", "/p hi", 1, true, nullptr},
      {"typed without a command word", "   ", 1, false, nullptr},
      {"a macro's chat", "/p hi", 2, false, nullptr},
      {"the program's attack", "/attack", 0, true, nullptr},
      {"re-issued after a choice", "/attack 5", 3, true, nullptr},
  };
  withRecording([&](CommandWorld& w) {
    // A callback that is set is what marks a choice as pending; its body does nothing. It is set
    // once and holds for all rows.
    w.input.m_pActionCallBack = [](VmActor*, CHAR_ID*) {};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      calls().clear();
      w.run(c.line, c.origin);
      EXPECT_EQ(calls().size(), c.runs ? 1u : 0u);
      EXPECT_EQ(w.shown(), c.shown ? std::vector<std::string>{c.shown} : std::vector<std::string>{});
    }
  });
}

// Being down stops an emote but lets a tell or a debug command through; riding stops /sit but not
// /wave.
TEST(Interpreter, TheStateFilterRefusesWithTheReason) {
  struct Case {
    const char* what;
    int status;           // the own character's game status
    bool charm;
    // 0x20 is the bit that CommandFilteringOnDown sets. It refuses the emote even though the
    // status is 0.
    u16 filter;           // CommandFilterBits
    const char* line;
    bool runs;
    const char* shown;
  } cases[] = {
      {"an emote while down", G_NOR_DEAD, false, 0, "/wave", false, "123 E78 knocked out"},
      {"a debug command while down", G_BTL_DEAD, false, 0, "//gm goto", true, nullptr},
      {"a tell while down", G_NOR_DEAD, false, 0, "/tell Ann hi", true, nullptr},
      {"down by the knocked-out window", 0, false, 0x20, "/wave", false, "123 E78 knocked out"},
      {"sitting down while riding", G_NOR_PLOOVER, false, 0, "/sit", false, "123 E75 riding"},
      {"an emote while riding", G_NOR_PLOOVER, false, 0, "/wave", true, nullptr},
      {"a command while fishing", 6, false, 0, "/wave", false, "123 E76 fishing"},
      {"charmed", 0, true, 0, "/wave", false, "123 E150 charmed"},
      {"nothing in the way", 0, false, 0, "/wave", true, nullptr},
  };
  withRecording([&](CommandWorld& w) {
    VmAtelBuff* own = w.addOwn();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      calls().clear();
      // Status, charm and filter bits are all written for each row, so no row inherits the state
      // of the one before.
      own->game_status = static_cast<GAME_STATUS>(c.status);
      own->CharmFlag = c.charm ? 1 : 0;
      CommandFilterBits = c.filter;
      EXPECT_EQ(w.run(c.line, 0) != 0, c.runs);
      EXPECT_EQ(calls().size(), c.runs ? 1u : 0u);
      EXPECT_EQ(w.shown(), c.shown ? std::vector<std::string>{c.shown} : std::vector<std::string>{});
    }
  });
}

// The same command is tried twice in one world, so the second run also shows that a refusal leaves
// nothing behind that blocks it.
TEST(Interpreter, WindowCommandsWaitForTheMenusAndTheRoom) {
  withRecording([](CommandWorld& w) {
    w.input.m_DefaultMode = 1;
    EXPECT_EQ(w.run("/map", 0), 0);
    EXPECT_EQ(w.shown(), std::vector<std::string>{"123 E66 not now"});
    w.input.m_DefaultMode = 0;
    EXPECT_EQ(w.run("/map", 0), COM_MAP);
  });
}

TEST(Interpreter, TheFilterBitsAreKeptUntilCleared) {
  // The bits outlive a single command, so the test clears them before it starts and again at the
  // end.
  CommandCalcReset();
  CommandFilteringOnDown();
  CommandFilteringOnPloover();
  // Down is 0x20 and riding 0x40, together 0x60; taking one away must leave the other standing.
  EXPECT_EQ(getCommandCalcFilter(), 0x60);
  CommandFilteringOffDown();
  EXPECT_EQ(getCommandCalcFilter(), 0x40);
  CommandFilteringOffPloover();
  // The bits are 0 again by now, so the 0x20 read back comes from the setter alone.
  setCommandCalcFilter(0x20);
  EXPECT_EQ(getCommandCalcFilter(), 0x20);
  CommandCalcReset();
}

TEST(Interpreter, AFailedCommandIsReportedExceptAfterAChoice) {
  withRecording([](CommandWorld& w) {
    // Makes the recording handler return 1, which counts as failure; it stays in force for both
    // runs.
    answer() = 1;
    // A failure returns the command's number negated, which keeps it apart from 0, where no
    // handler ran.
    EXPECT_EQ(w.run("/wave", 0), -COM_E_WAVE);
    EXPECT_EQ(w.shown(), (std::vector<std::string>{"157 >> /wave", "157 T118 the command failed"}));
    EXPECT_EQ(w.run("/attack 7", 3), -COM_ATTACK);
    // Origin 3 leaves out the line that repeats the command; the failure message itself still
    // appears.
    EXPECT_EQ(w.shown(), std::vector<std::string>{"157 T118 the command failed"});
  });
}

TEST(Interpreter, LogCommandsPostTheirLineAndTracingShowsTheSplit) {
  withRecording([](CommandWorld& w) {
    EXPECT_EQ(w.run("/? chat", 0), COM_TEXTCOMMAND_HELP);
    // This command's line is posted although it starts with a slash and succeeds, unlike the chat
    // lines in the look-up test.
    EXPECT_EQ(w.shown(), std::vector<std::string>{"157 /? chat"});
    eetest::LogCapture log;
    dbflag_textcommand = 1;
    w.run("/say \"a b\" c", 0);
    // The three arguments are /say, a b and c. The quotes are gone from argv, and the entry after
    // the last argument is NULL.
    EXPECT_NE(log.lines().find("argc = 3"), std::string::npos) << log.lines();
    EXPECT_NE(log.lines().find("argv[ 1] :a b"), std::string::npos);
    EXPECT_NE(log.lines().find("argv[ 3] :NULL"), std::string::npos);
    EXPECT_NE(log.lines().find(">>/say \"a b\" c<<"), std::string::npos);
  });
}

TEST(Interpreter, NothingRunsBeforeTheZoneIsReadyOrForAnEmptyLine) {
  withRecording([](CommandWorld& w) {
    CommandRdyFlag = 0;
    EXPECT_EQ(w.run("/wave", 0), 0);
    // Set back so that the refusals below come from the empty and null lines and not from the
    // flag.
    CommandRdyFlag = 1;
    EXPECT_EQ(w.run("", 1), 0);
    EXPECT_EQ(CommandCalc(nullptr, 1), 0) << "a null line is reported by the pre-parser";
    // Checked once after all three attempts: a handler call in any of them would still be recorded
    // here.
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(w.shown().empty());
  });
}

TEST(CommandTable, EveryWordIsACommandAndEveryNumberFindsItsHandler) {
  int words = 0;
  // Counts up to the closing row, whose word is empty. The total must equal kCommandWords, so a
  // row added or removed needs the constant changed with it.
  for (const COMMANDTBL* r = Command_tbl; r->num >= 0 && r->command[0]; ++r) ++words;
  EXPECT_EQ(words, kCommandWords);
  EXPECT_EQ(Command_tbl[kCommandWords].num, COM_END);
  // Two rows close the table: COM_END first, then one with number -1.
  EXPECT_EQ(Command_tbl[kCommandWords + 1].num, -1);
  for (int i = 0; i < kCommandWords; ++i) {
    const COMMANDTBL& r = Command_tbl[i];
    SCOPED_TRACE(r.command);
    EXPECT_EQ(r.command[0], '/');
    // Strictly less, so that the terminating zero also fits into the row's array.
    EXPECT_LT(std::strlen(r.command), sizeof r.command);
    bool paired = false;
    for (const CMDF_TBL* p = CommandFunc_Table; p->cmdfunc; ++p) paired = paired || p->cmdnum == r.num;
    // The message of the day lies inside the quick message range but does have a handler, so it is
    // taken out.
    const bool quickMessage = r.num >= COM_QMSG_WRITE && r.num <= COM_QMSG_COUNT && r.num != COM_QMSG_MOTD;
    // Tests both directions: a quick message that gains a handler fails just like another word
    // that lacks one.
    EXPECT_EQ(paired, !(quickMessage || r.num == COM_QMSG_WRITE_ALT)) << "only the quick messages run nothing";
  }
  EXPECT_EQ(CommandFunc_Table[kCommandFuncPairs].cmdnum, COM_END);
  // The null function ends the search loop above, so this row has to stay last.
  EXPECT_EQ(CommandFunc_Table[kCommandFuncPairs].cmdfunc, nullptr);
}

}  // namespace
}  // namespace commandcalc_test

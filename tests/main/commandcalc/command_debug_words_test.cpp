// The position, actor and system developer words on a zone record without a server: what each
// prints, the switches and buffers it changes, the walk through the platform's error texts and
// the window debug word with the application language.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/actor/atelnet/atel_session.h"
#include "main/actor/event/event_state.h"
#include "main/commandcalc/command_debug.h"
#include "main/commandcalc/command_helpers.h"
#include "main/core/app.h"
#include "main/ui/ro_debug.h"
#include "tests/main/commandcalc/command_fixture.h"

namespace command_debug_words_test {
namespace {

using commandtest::CommandWorld;
using commandtest::DeveloperWords;
using commandtest::inWorld;
using commandtest::kOwnIndex;

// The switches and words these commands change, put back when it goes.
struct KeptState {
  // The initialisers copy the globals when the object is made. A test declares it before inWorld,
  // so it outlives the world and puts the values back after everything in there has run.
  s8 pos = DebugPosFlag, move = DebugMoveMode;
  char status = CliStatusFlag;
  u8 uc = CliEventUcFlag;
  u32 modes = rodbmode;
  LANGUAGE lang = app.lang_kind;
  ~KeptState() {
    DebugPosFlag = pos;
    DebugMoveMode = move;
    CliStatusFlag = status;
    CliEventUcFlag = uc;
    rodbmode = modes;
    // The parameter text is emptied rather than restored, so a test that follows starts with none.
    rodbparam[0] = '\0';
    app.lang_kind = lang;
  }
};

// Looks for the text anywhere in the captured log, so a case can name part of a line and need not
// list everything that was logged.
bool traced(const eetest::LogCapture& log, const std::string& text) { return log.lines().find(text) != std::string::npos; }

TEST(PositionWords, ThePositionReportAndPlacingTheOwnCharacter) {
  inWorld([](CommandWorld& w) {
    DeveloperWords developer;
    struct Case {
      const char* line;
      // Without an own buffer "//pos" has nobody to report and answers with the negated number,
      // and the case lists no trace for it.
      bool own;  // the own buffer exists
      int result;
      std::vector<const char*> traces;
    } cases[] = {
        {"//pos", true, COM_POS, {"Sample 00000501 00000400\n", "Cli Pos (1.500 2.000 -3.250) 0.500\n", "Serv Pos(4.000 5.000 6.000) 0.250\n"}},
        {"//getpos Walkerone", true, COM_GETPOS, {"Walkerone 00000733 00000401\n", "Cli Pos (7.000 0.000 0.000) 0.000\n"}},
        {"//pos Nobody", true, -COM_POS, {"COM_POS_* No target (Nobody)\n"}},
        {"//pos", false, -COM_POS, {}},
        {"//posset 1 2", true, COM_POSSET, {"usage : //posset x y z"}},
        {"//jumpindoor 99", true, COM_JUMPINDOOR, {"\x8E\x77\x92\xE8\x82\xB5\x82\xBD\x83\x7D\x83\x62\x83\x76\x94\xD4\x8D\x86" "99"}},
        {"//jumpindoor", true, COM_JUMPINDOOR, {}},
    };
    // Added once and kept for all cases. The report prints the unique number before the index,
    // hence "00000733 00000401".
    VmAtelBuff* walker = w.add(0x401, 0x733, "Walkerone");
    walker->pos[0] = 7.0f;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.line);
      VmAtelBuff* own = c.own ? w.addOwn() : nullptr;
      if (own) {
        // The last number of each report line is element 1 of the direction, 0.5 displayed and
        // 0.25 from the server. All these values are exact in binary, so the three printed
        // decimals and the float comparison below hold without a tolerance.
        const float pos[4] = {1.5f, 2.0f, -3.25f, 1.0f}, dir[4] = {0, 0.5f, 0, 0}, spos[4] = {4, 5, 6, 1}, sdir[4] = {0, 0.25f, 0, 0};
        std::memcpy(own->pos, pos, sizeof pos);
        std::memcpy(own->dir, dir, sizeof dir);
        std::memcpy(own->spos, spos, sizeof spos);
        std::memcpy(own->sdir, sdir, sizeof sdir);
      }
      eetest::LogCapture log;
      EXPECT_EQ(w.run(c.line), c.result);
      for (const char* t : c.traces) EXPECT_TRUE(traced(log, t)) << t << "\n" << log.lines();
      if (own) {
        EXPECT_EQ(own->pos[0], 1.5f) << "these words leave the own place";
        // The buffer is freed and its slot cleared before the next case, since a case with own set
        // to false must find the slot empty and the others add a fresh buffer there.
        delete own;
        ActerBuffPtr[kOwnIndex] = nullptr;
      }
    }
    // Three coordinates place the own character, displayed and server position alike (a buffer
    // without an actor: the fixture's actors are stand-ins).
    VmAtelBuff* own = w.add(kOwnIndex, commandtest::kOwnUnique, "Sample", false);
    eetest::LogCapture log;
    EXPECT_EQ(w.run("//posset 10 -2.5 3"), COM_POSSET);
    // Only x, y and z come from the line; the fourth element is 1 in both positions. With two
    // numbers, as in the "//posset 1 2" case, the usage text is logged and the place stays as it
    // was.
    EXPECT_EQ(std::vector<float>(own->pos, own->pos + 4), (std::vector<float>{10.0f, -2.5f, 3.0f, 1.0f}));
    EXPECT_EQ(std::vector<float>(own->spos, own->spos + 4), (std::vector<float>{10.0f, -2.5f, 3.0f, 1.0f}));
    EXPECT_TRUE(traced(log, "//posset 10.000000 -2.500000 3.000000\n")) << log.lines();
    EXPECT_TRUE(w.sent().empty()) << "nothing is sent";
  });
}

TEST(PositionWords, TheSwitchesAndUserControl) {
  KeptState kept;
  inWorld([](CommandWorld& w) {
    DeveloperWords developer;
    struct Case {
      const char* line;
      // The switches differ in type (s8 and char), so they are held as untyped pointers and read
      // back below as one signed byte. A wider flag could not be added to this table without
      // changing that read.
      const void* flag;
      int value;
    } cases[] = {
        {"//dposon", &DebugPosFlag, 1},   {"//dposoff", &DebugPosFlag, 0}, {"//son", &CliStatusFlag, 1},
        {"//soff", &CliStatusFlag, 0},    {"//dbmoveon", &DebugMoveMode, 1}, {"//dbmoveoff", &DebugMoveMode, 0},
    };
    // Each switch is turned on before it is turned off, so the off line is checked against a flag
    // known to be 1.
    for (const Case& c : cases) {
      SCOPED_TRACE(c.line);
      EXPECT_GT(w.run(c.line), 0);
      EXPECT_EQ(*static_cast<const s8*>(c.flag), c.value);
    }
    // Set first so that the change is visible: "//ucon" clears the flag to 0.
    CliEventUcFlag = 1;
    EXPECT_EQ(w.run("//ucon"), COM_UCON);
    EXPECT_EQ(CliEventUcFlag, 0);
    EXPECT_EQ(w.run("//fposset 1 2 3"), COM_FPOSSET);
  });
}

TEST(PositionWords, CharactersByNameIndexAndTarget) {
  inWorld([](CommandWorld& w) {
    DeveloperWords developer;
    VmAtelBuff* walker = w.add(0x401, 0x733, "Walkerone");
    // "//actindex": the character named, else the main target, else a failure.
    EXPECT_EQ(w.run("//actindex"), -COM_COMBINE_CHK);
    EXPECT_EQ(w.run("//actindex Walkerone"), COM_COMBINE_CHK);
    // 1025 is the walker's index 0x401 in decimal.
    EXPECT_EQ(w.shown().back(), "121 actidx:1025");
    w.target(walker);
    // A name that finds nobody falls back to the main target, so this succeeds with the walker's
    // index, whereas the bare word failed above while no target was set.
    EXPECT_EQ(w.run("//actindex Nobody"), COM_COMBINE_CHK);
    EXPECT_EQ(w.shown().back(), "121 actidx:1025");

    // "//targnpc": the characters of one name in index order below 768, round again (buffers
    // without actors: the target itself stays).
    for (u16 i : {5, 300, 700, 800}) w.add(i, 0x01000000u | i, "Guard", false);
    std::vector<int> visited;
    // Each run goes on from the index the last one found. From 5 it reaches 300 and 700, passes
    // over 800 because that lies beyond the limit of 768, and starts again at 5, so five runs end
    // on 300.
    for (int n = 0; n < 5; ++n) {
      EXPECT_EQ(w.run("//targnpc Guard"), COM_TARGNPC);
      visited.push_back(CommandTargnpcLast());
    }
    EXPECT_EQ(visited, (std::vector<int>{5, 300, 700, 5, 300}));
    EXPECT_EQ(w.run("//targnpc"), COM_TARGNPC);
    EXPECT_EQ(w.run("//targnpc Nobody"), COM_TARGNPC);
    EXPECT_EQ(CommandTargnpcLast(), 300) << "no name, no find: nothing changes";

    // "//svcheck": the target's unique number for the network statistics; it answers 0.
    w.target(walker);
    // A value that is neither the walker's number nor 0, so that the write by the command shows.
    pGlobalNowZone->SrvCheckTarget = 99;
    EXPECT_EQ(w.run("//svcheck"), 0);
    EXPECT_EQ(pGlobalNowZone->SrvCheckTarget, 0x733u);
    // With no target the command stores 0 instead of leaving the previous number in place.
    w.input.m_MainTarget.ClearTarget();
    EXPECT_EQ(w.run("//svcheck"), 0);
    EXPECT_EQ(pGlobalNowZone->SrvCheckTarget, 0u);
  });
}

TEST(PositionWords, AnEmoteByNumberOrWord) {
  struct Case {
    const char* line;
    int result;  // the emote handler's (its command number), else the word's own
    // Numbers 0 to 38 are emotes and 39 is the first one refused. The word "say" is a command but
    // no emote, so it is refused like an unknown word, and so is a missing argument.
    bool outOfRange;
  } cases[] = {
      {"//emote 0", COM_E_POINT, false},       {"//emote 38", COM_E_SHOCKED, false},
      {"//emote 39", COM_DBG_EMOTE, true},     {"//emote bow", COM_E_BOW, false},
      {"//emote say", COM_DBG_EMOTE, true},    {"//emote nothing", COM_DBG_EMOTE, true},
      {"//emote", COM_DBG_EMOTE, true},
  };
  inWorld([&](CommandWorld& w) {
    DeveloperWords developer;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.line);
      eetest::LogCapture log;
      EXPECT_EQ(w.run(c.line), c.result);
      EXPECT_EQ(traced(log, "emote number out of range\n"), c.outOfRange);
    }
  });
}

// "//dbmode" from the program's start word (0x80) and from 0, and the language bit.
TEST(SystemWords, TheWindowDebugWordAndTheLanguage) {
  KeptState kept;
  // A bare "//dbmode" clears the word when any bit is set and otherwise sets bit 1: 0x80 goes to
  // off and then to 1, while 0 goes to 1 and then to off. Keywords add their bit, so normal after
  // language gives 4 + 1 = 5. In that case the language changes on each line that leaves bit 4
  // set, to Japanese at 4 and back to English at 5, and stays when the word is cleared.
  struct Case {
    const char* what;
    u32 start;
    LANGUAGE lang;
    std::vector<const char*> lines;
    std::vector<std::string> shown;
    std::vector<LANGUAGE> langs;  // after each line
  } cases[] = {
      {"from the start word", 0x80, LANGUAGE_ENGLISH, {"//dbmode", "//dbmode"},
       {"121 ro dbmode: off", "121 ro dbmode: on (00000001)"}, {LANGUAGE_ENGLISH, LANGUAGE_ENGLISH}},
      {"from 0", 0, LANGUAGE_ENGLISH, {"//dbmode", "//dbmode"}, {"121 ro dbmode: on (00000001)", "121 ro dbmode: off"},
       {LANGUAGE_ENGLISH, LANGUAGE_ENGLISH}},
      {"the language bit", 0, LANGUAGE_ENGLISH, {"//dbmode language", "//dbmode normal", "//dbmode"},
       {"121 ro dbmode: on (00000004)", "121 ro dbmode: on (00000005)", "121 ro dbmode: off"},
       {LANGUAGE_JAPANESE, LANGUAGE_ENGLISH, LANGUAGE_ENGLISH}},
      {"a keyword with its parameter", 0, LANGUAGE_JAPANESE, {"//dbmode userfile abc"}, {"121 ro dbmode: on (00000002)"},
       {LANGUAGE_JAPANESE}},
      {"an unknown word reports", 0, LANGUAGE_JAPANESE, {"//dbmode nothing"}, {"121 ro dbmode: off"}, {LANGUAGE_JAPANESE}},
      {"a file that cannot be examined", 0, LANGUAGE_JAPANESE, {"//dbmode filestat host0:none"}, {}, {LANGUAGE_JAPANESE}},
      {"a file that cannot be saved", 0, LANGUAGE_JAPANESE, {"//dbmode filesave host0:none"},
       {"123 Unknown File:", "123 host0:none"}, {LANGUAGE_JAPANESE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    inWorld([&](CommandWorld& w) {
      DeveloperWords developer;
      // The start word and the language are set afresh for each case, because both are globals
      // that the case before has changed.
      RoSetDebugModes(c.start);
      app.lang_kind = c.lang;
      std::vector<std::string> shown;
      std::vector<LANGUAGE> langs;
      for (const char* line : c.lines) {
        // Unknown words and files that cannot be opened give the same result as a success, so only
        // the posted lines tell them apart.
        EXPECT_EQ(w.run(line), COM_DBMODE) << line;
        for (const std::string& s : w.shown()) shown.push_back(s);
        langs.push_back(app.lang_kind);
      }
      EXPECT_EQ(shown, c.shown);
      EXPECT_EQ(langs, c.langs);
    });
  }
  // The cases after the userfile one also run through here, so this shows that an unknown word,
  // filestat and filesave leave the stored parameter alone.
  EXPECT_STREQ(rodbparam, "abc") << "the parameter of the keyword case is kept";
}

TEST(SystemWords, TheKeywordSwitchesTheLanguageAndTheGuideLine) {
  KeptState kept;
  inWorld([](CommandWorld& w) {
    DeveloperWords developer;
    {
      eetest::LogCapture log;
      EXPECT_EQ(w.run("//command info"), COM_TEXTCOMMAND);
      // The figures belong together: 8088 bytes at 24 bytes an entry make 337 entries. Adding a
      // command to the table changes the size and the count, and both texts here with them.
      for (const char* t : {"COM_END = 299", "sizeof(COMMANDTBL) = 24", "sizeof(Command_tbl[]) = 8088", "approx 337 entries"})
        EXPECT_TRUE(traced(log, t)) << t << "\n" << log.lines();
    }
    EXPECT_EQ(w.run("//command dbsw"), COM_TEXTCOMMAND);
    EXPECT_EQ(dbflag_textcommand, 1);
    EXPECT_EQ(w.run("//command fon"), COM_TEXTCOMMAND);
    EXPECT_EQ(w.run("//command cfon"), COM_TEXTCOMMAND);
    // The two filter words use separate bits, 0x20 and 0x40, which add up to 0x60. "foff" then
    // takes out 0x20 and leaves the other one set.
    EXPECT_EQ(CommandFilterBits, 0x60);
    EXPECT_EQ(w.run("//command foff"), COM_TEXTCOMMAND);
    EXPECT_EQ(CommandFilterBits, 0x40);
    EXPECT_EQ(w.run("//command DBSW"), COM_TEXTCOMMAND) << "keywords are compared exactly";
    EXPECT_EQ(dbflag_textcommand, 1);
    EXPECT_EQ(w.run("//command"), COM_TEXTCOMMAND);

    // Starts from Japanese so that the switch shows; the line posted afterwards names the new
    // language, not the old one.
    app.lang_kind = LANGUAGE_JAPANESE;
    EXPECT_EQ(w.run("//chglanguage"), COM_CHGLANGUAGE);
    EXPECT_EQ(app.lang_kind, LANGUAGE_ENGLISH);
    EXPECT_EQ(w.shown().back(), "157 Now Language(ENGLISH)\x81\x42");

    // "//guide": the expanded line from the first occurrence of word 1, inside the word itself
    // when the letter is there.
    w.sent();
    // For "//guide u" the first u is the one inside "guide", so the text sent is "uide u". A null
    // text marks the line without a word 1, which fails and sends nothing.
    struct Case {
      const char* line;
      int result;
      const char* sent;
    } cases[] = {
        {"//guide hello  there", COM_GUIDE, "hello  there"},
        {"//guide u", COM_GUIDE, "uide u"},
        {"//guide", -COM_GUIDE, nullptr},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.line);
      EXPECT_EQ(w.run(c.line), c.result);
      // Taken once and kept, because a second call to w.sent() would no longer return this
      // request.
      const std::vector<gctest::Sent> s = w.sent();
      if (!c.sent) {
        EXPECT_TRUE(s.empty());
        continue;
      }
      ASSERT_EQ(s.size(), 1u);
      EXPECT_EQ(s[0].text(4, 151), c.sent);
    }
  });
}

// The error-text walk: "//oblerrmsg" sets it and answers 0; each step asks once and waits;
// the answers move the code down (check every code), or end after one (show one code).
TEST(SystemWords, TheErrorTextWalk) {
  inWorld([](CommandWorld& w) {
    DeveloperWords developer;
    // The number is typed without its sign and the walk holds it negated, so 105 becomes -105.
    // Step 1 means the question is still to be asked, 2 that an answer is awaited, and 0 that the
    // walk is over.
    EXPECT_EQ(w.run("//oblerrmsg 105"), 0);
    EXPECT_EQ(OblErrMsgWalkStep(), 1);
    EXPECT_EQ(OblErrMsgWalkCode(), -105);
    OblErrMsgLoop();
    EXPECT_EQ(OblErrMsgWalkStep(), 2) << "asked; no answer comes without the service";
    // A second pass while waiting must leave the step at 2, or the same code would be asked for on
    // every pass.
    OblErrMsgLoop();
    EXPECT_EQ(OblErrMsgWalkStep(), 2);
    int code = OblErrMsgWalkCode();
    // The test stands in for the service and delivers the answer itself, passing the code as the
    // walk holds it.
    cmdf_COM_DBG_OBLERRMSG_CallBack(&code, reinterpret_cast<const unsigned char*>("Bad thing"));
    EXPECT_EQ(OblErrMsgWalkStep(), 0) << "one code only";

    // Without a number the walk checks every code, beginning at -1.
    EXPECT_EQ(w.run("//oblerrmsg"), 0);
    code = OblErrMsgWalkCode();
    EXPECT_EQ(code, -1);
    OblErrMsgLoop();
    struct Answer {
      const char* text;
      const char* shown;
    } answers[] = {
        {"UNKNOWN ERROR -1", "191 -1:err msg non"},
        {"", "191 -2:err msg non"},
        {"A text", "191 -3:err msg invalid"},  // no dialog resource: it does not fit
    };
    // Each answer is given for the current code, and the walk then moves one down: -1, -2, -3. An
    // "UNKNOWN ERROR" text and an empty one both count as no message. OblErrMsgLoop is not run
    // between the answers, so the callback moves the code on from step 1 as well as from step 2.
    for (const Answer& a : answers) {
      SCOPED_TRACE(a.shown);
      cmdf_COM_DBG_OBLERRMSG_CallBack(&code, reinterpret_cast<const unsigned char*>(a.text));
      code = OblErrMsgWalkCode();
      EXPECT_EQ(w.shown(), std::vector<std::string>{a.shown});
      EXPECT_EQ(OblErrMsgWalkStep(), 1) << "the next code is asked for";
    }
    // The answers above had moved the code on, so finding -1 here shows that the command starts
    // the walk over and does not resume it.
    EXPECT_EQ(w.run("//oblerrmsg DISP"), 0);
    EXPECT_EQ(OblErrMsgWalkCode(), -1);
  });
}

}  // namespace
}  // namespace command_debug_words_test

// The pronoun tokens: what each stands for in a chat line and in a target-taking or debug line,
// the sources that are missing, server names without control bytes, the 15-character value
// buffer; the sub-target choice that parks a line and re-issues it with the pick, its refusals
// and its cancel; the character look-ups and the last target.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/commandcalc/command_tokens.h"
#include "main/windows/social/party.h"
#include "tests/main/commandcalc/command_fixture.h"
#include "tests/main/ui/target_fixture.h"

namespace command_tokens_test {
namespace {

using commandtest::calls;
using commandtest::CommandWorld;
using commandtest::inWorld;
using commandtest::withRecording;

// What the recording table got for one line (its final line), or "<none>".
std::string runLine(CommandWorld& w, const std::string& line, u8 origin = 1) {
  calls().clear();
  w.run(line, origin);
  return calls().empty() ? "<none>" : calls().back().line;
}

// The party list window with names in its rows, for the object's lifetime.
// The party list with names in rows of its model (put back afterwards).
struct PartyList {
  // The rows are static and shared by every party list, so replacing the window pointer alone
  // would leave the test's names behind for later tests. Both are saved here and put back by the
  // destructor.
  PartyList() : saved(g_pRoWndPartyList) {
    g_pRoWndPartyList = &list;
    std::memcpy(rows, RoPartyListBase::m_data, sizeof rows);
  }
  ~PartyList() {
    g_pRoWndPartyList = saved;
    std::memcpy(RoPartyListBase::m_data, rows, sizeof rows);
  }
  // Rows count through the parties in sixes: <p1> reads row 1, and <a21> reads row 2 * 6 + 1 = 13.
  // A row without a name set here, such as that of <p4>, leaves its token as text.
  void name(int row, const char* n) {
    _RO_PARTY_DATA& d = RoPartyListBase::m_data[row];
    d.use = 1;
    // The whole field is zeroed first, so no tail of a longer earlier name stays behind the new
    // one.
    std::memset(d.data.sName, 0, sizeof d.data.sName);
    std::strcpy(reinterpret_cast<char*>(d.data.sName), n);
  }
  RoWndPartyList list;
  RoWndPartyList* saved;
  _RO_PARTY_DATA rows[RoPartyListBase::kRows];
};

// Whether <t> is replaced depends on the command that the line starts with: /say and //gm get the
// name, while /attack and //pos keep the token. Party names are filled in for /attack as well. A
// token counts only when it is closed, spelled exactly and outside quotes.
TEST(Tokens, EachTokenByKindOfLine) {
  struct Case {
    const char* what;
    std::string line;
    std::string result;
  } cases[] = {
      {"the target in a say line", "/say hi <t>", "/say hi Walkerone"},
      {"the target stays for an attack", "/attack <t>", "/attack <t>"},
      {"and for a debug command", "//pos <t>", "//pos <t>"},
      {"but not for a GM's (the first //gm row)", "//gm goto <t>", "//gm goto Walkerone"},
      {"the own name", "/say <me>!", "/say Sample!"},
      {"a party row in any line", "/attack <p1>", "/attack Kuro"},
      {"an alliance row", "/say <a21>", "/say Shiro"},
      {"an empty party row stays", "/say <p4>", "/say <p4>"},
      {"the last teller", "/tell <r> back", "/tell Teller back"},
      {"the line feed", "/say a<lf>b", "/say a\x07" "b"},
      {"a call stays for the message store", "/p <call1>", "/p <call1>"},
      {"inside quotes nothing is a token", "/say \"<t> <me>\"", "/say \"<t> <me>\""},
      {"an unknown token", "/say <zz> <t", "/say <zz> <t"},
      {"a token ended by a blank", "/say <t >", "/say <t >"},
      {"a sub-target token in a say line", "/say <st>", "/say <st>"},
      {"the jobs", "/say <job> <mjob> <sjob>", "/say WAR10/WHM5 WAR10 WHM5"},
      {"a typed line gets its header first", "<me> here", "/say Sample here"},
  };
  withRecording([&](CommandWorld& w) {
    // Lines with two slashes are part of the table, and they need the developer words for as long
    // as the loop runs.
    commandtest::DeveloperWords developer;  // a debug command's line
    PartyList party;
    party.name(1, "Kuro");
    party.name(13, "Shiro");
    commandtest::seen().lastTeller = "Teller";
    w.target(w.add(0x401, 0x1001, "Walkerone"));
    // The job tokens stay text until this flag is set. With the values below, <job> joins main and
    // support job as WAR10/WHM5.
    status_data.RdyFlag = 1;
    status_data.mjob_no = 1;
    status_data.mjob_lv = 10;
    status_data.sjob_no = 3;
    status_data.sjob_lv = 5;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(runLine(w, c.line), c.result);
    }
    // No case sets the last target directly; it is a side effect of replacing <t>, so it can be
    // checked only after the loop.
    ASSERT_NE(GetLastTarget(), nullptr) << "<t> records the last target";
    EXPECT_EQ(GetLastTarget()->UniqueNo, 0x1001u);
    EXPECT_STREQ(g_lasttargetname, "Walkerone");
  });
}

// A token whose source is missing must come through unchanged, not as an empty text. The own
// character is present, so the tokens stay for want of their own sources and not for want of a
// player.
TEST(Tokens, ATokenWithoutItsSourceStays) {
  struct Case {
    const char* line;
  } cases[] = {{"/say <t>"}, {"/say <hp>"}, {"/say <mp>"}, {"/say <job>"}, {"/say <pet>"},
               {"/say <bt>"}, {"/say <r>"}, {"/say <lastst>"}, {"/say <scan>"}, {"/say <ht>"}, {"/say <pos>"},
               {"/say <p0>"}};
  withRecording([&](CommandWorld& w) {
    w.addOwn();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.line);
      EXPECT_EQ(runLine(w, c.line), c.line) << "no target, status not ready, no pet, no party list";
    }
    // With the status ready, the missing support job is the one thing left that keeps <sjob> as
    // text.
    status_data.RdyFlag = 1;
    EXPECT_EQ(runLine(w, "/say <sjob>"), "/say <sjob>") << "no support job";
  });
}

TEST(Tokens, NamesFromTheServerBringNoControlBytesAndValuesFitTheirBuffer) {
  withRecording([](CommandWorld& w) {
    // The bytes 0x1E, 0x01, 0xFD and 0x7F are dropped without a replacement, so the letters around
    // them close up to Evilname.
    w.target(w.add(0x402, 0x1002, "Ev\x1E\x01il\xFDna\x7Fme"));
    EXPECT_EQ(runLine(w, "/say <t>"), "/say Evilname");
    // The direct look-up gives the same cleaned name, so the cleaning does not depend on the line
    // being run as a command.
    EXPECT_STREQ(getNounFromPronoun("<t>", 1), "Evilname");
    // A formatted value longer than 15 characters is cut to fit.
    status_data.RdyFlag = 1;
    status_data.mjob_no = 7;
    status_data.mjob_lv = 99;
    status_data.sjob_no = 7;
    status_data.sjob_lv = 99;
    // The job name alone has 15 characters and fills the buffer, so the level, the slash and the
    // support job are all lost.
    EXPECT_EQ(std::string(getNounFromPronoun("<job>", 1)), "VeryLongJobName") << "VeryLongJobName99/... cut";
    EXPECT_EQ(std::strlen(StrBuf), 15u);
  });
}

// A line with a sub-target token runs in two steps. The first run calls no command; it keeps the
// text before the token and sets two callbacks on the input control. The pick then runs the kept
// text with the chosen character added.
TEST(Tokens, TheChoiceParksTheLineAndThePickIssuesItAgain) {
  // The head ends just before the token, so the word "lost" behind <st> never comes back. The mode
  // tells <st>, <stpc> and <stnpc> apart as 3, 4 and 5. The pick is added as a decimal unique
  // number, 0x1001 being 4097, except for /befriend, which gets the quoted name.
  struct Case {
    const char* what;
    std::string line;
    u8 mode;
    std::string head;
    std::string reissued;
  } cases[] = {
      {"a spell on <st>", "/magic \"Fire\" <st> lost", 3, "/magic \"Fire\" ", "/magic \"Fire\" 4097"},
      {"a player pick", "/check <stpc>", 4, "/check ", "/check 4097"},
      {"another character pick", "/assist <stnpc>", 5, "/assist ", "/assist 4097"},
      {"a name-taking command", "/befriend <st>", 3, "/befriend ", "/befriend \"Walkerone\""},
  };
  withRecording([&](CommandWorld& w) {
    // The character must be in the table, because the reissued /befriend line and the later
    // <lastst> both give its name.
    w.add(0x401, 0x1001, "Walkerone");
    targettest::World picks;  // the input control's picks: the choice starts on the player or
    picks.addOwn(commandtest::kOwnIndex, commandtest::kOwnUnique);  // on the one character near
    picks.autoPick = picks.add(0x20, 0x01000020, "Guide", 1.0f, 0xFFFF).actor.vm();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(runLine(w, c.line), "<none>");
      EXPECT_EQ(std::string(callbackcmdline), c.head);
      EXPECT_EQ(callbackmode, c.mode);
      ASSERT_EQ(w.input.m_pActionCallBack, &CommandCalcCallBack);
      EXPECT_EQ(w.input.m_pCancelCallBack, &CommandCalcCancelCallBack);
      // The player picks: the input control calls back and lets the choice go.
      CHAR_ID picked{0x401, 0x1001};
      // The callback is copied and both pointers are cleared before the call, as the input control
      // does. Clearing them also makes the check in the next case meaningful: a pointer found
      // there was set by that case's own line.
      CDuInputCtrl::ActionCallBack cb = w.input.m_pActionCallBack;
      w.input.m_pActionCallBack = nullptr;
      w.input.m_pCancelCallBack = nullptr;
      calls().clear();
      cb(nullptr, &picked);
      ASSERT_EQ(calls().size(), 1u);
      EXPECT_EQ(calls()[0].line, c.reissued);
    }
    // The pick leaves its name behind in the input control, and <lastst> gives that name from then
    // on.
    EXPECT_STREQ(w.input.m_LastTargetName, "Walkerone");
    EXPECT_EQ(runLine(w, "/say <lastst>"), "/say Walkerone");
  });
}

TEST(Tokens, AChoiceStaysTextAtTheStartOrOutsideACommand) {
  withRecording([](CommandWorld& w) {
    // With no default command, a line that starts with <st> is not turned into a /say line and is
    // posted as plain text.
    w.parser.setDefaultHeader(NU_CMD_OTHER, nullptr);
    calls().clear();
    w.run("<st> there", 0);
    EXPECT_EQ(w.shown(), std::vector<std::string>{"157 <st> there"}) << "not a command: posted as it stands";
    EXPECT_EQ(runLine(w, "/magic \"<st>\""), "/magic \"<st>\"");
    // Neither line may leave a callback waiting, or a later pick would issue a line that was never
    // parked.
    EXPECT_EQ(w.input.m_pActionCallBack, nullptr);
  });
}

// A refusal has its own text for an event and for a missing input control. In both cases the
// command is not called, and the line is not kept for later.
TEST(Tokens, ARefusedChoiceDropsTheLineAndStopsItsMacro) {
  struct Case {
    const char* what;
    bool event;
    bool control;  // an input control to take the callback
    u8 origin;
    const char* shown;
  } cases[] = {
      {"during an event", true, true, 1, "123 E67 event"},
      {"no input control", false, false, 1, "123 E70 no choice"},
      {"a macro's line", false, false, 0, "123 E70 no choice"},
  };
  withRecording([&](CommandWorld& w) {
    // A macro running on its second line; a stop ends it.
    NuMacroContainer macro;
    g_pNuMacro = &macro;
    macro.m_macroIndex = 1;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      EventExecFlag = c.event ? 1 : 0;
      g_pDuInputCtrl = c.control ? &w.input : nullptr;
      EXPECT_EQ(runLine(w, "/attack <st>", c.origin), "<none>");
      EXPECT_EQ(w.shown(), std::vector<std::string>{c.shown});
      // Origin 0 alone does not stop the macro, as the third case shows. The stop further down
      // comes with called_by_macro set.
      EXPECT_TRUE(macro.running()) << "no macro's choice was refused";
    }
    EventExecFlag = 0;
    g_pDuInputCtrl = &w.input;
    // A macro's choice that the input control does not take stops the macro; so does the
    // cancel of a choice a macro started.
    g_pDuInputCtrl = nullptr;
    called_by_macro = 1;
    // The call takes a writable buffer, so the line is an array here. The result 0 means refused,
    // and the text must still be whole afterwards.
    char line[] = "/attack <st>";
    char out[512];
    EXPECT_EQ(preprocessArg(line, out, sizeof out), 0);
    EXPECT_FALSE(macro.running());
    EXPECT_STREQ(line, "/attack <st>") << "the line is as it was";
    g_pDuInputCtrl = &w.input;
    // The refusal above has stopped the macro, so it is started again; otherwise the check after
    // the cancel would pass without proving anything.
    macro.m_macroIndex = 1;
    CommandCalcCancelCallBack(0, nullptr);
    EXPECT_FALSE(macro.running());
    // Both marks of a macro's choice are cleared, so the next cancel counts as a player's and must
    // leave the macro running.
    called_by_macro = 0;
    st_from_macro = 0;
    macro.m_macroIndex = 1;
    CommandCalcCancelCallBack(0, nullptr);
    EXPECT_TRUE(macro.running()) << "a player's choice cancelled stops nothing";
  });
}

// The text is tried as a token, a name or a number, and the current target is the fallback for a
// name that finds nobody. A caller therefore cannot take a result as proof that the name exists.
// Null text gives the target only when the search flag is set.
TEST(Lookups, SeekIdByStringFindsTokensNamesAndNumbers) {
  struct Case {
    const char* what;
    const char* str;
    char search;
    u32 unique;  // 0: none
  } cases[] = {
      {"a name in lower case", "walkerone", 0, 0x1001},
      {"a name in other letters' case", "WALKERTWO", 0, 0x1002},
      {"a number", "4098", 0, 0x1002},
      {"a hexadecimal number", "$1A", 0, 26},
      {"the target token", "<t>", 0, 0x1001},
      {"the own character", "<me>", 0, commandtest::kOwnUnique},
      {"a name nobody has: the target", "Nobody", 0, 0x1001},
      {"a name outside the players' range: the target", "Guide", 0, 0x1001},
      {"no text, searching: the target", nullptr, 1, 0x1001},
      {"no text", nullptr, 0, 0},
  };
  inWorld([&](CommandWorld& w) {
    w.target(w.add(0x401, 0x1001, "Walkerone"));
    w.add(0x402, 0x1002, "Walkertwo");
    // Index 0x20 lies below the players' range, which starts at 0x300, so the name Guide is not
    // found. The number $1A, which is 26, does find this character.
    w.add(0x20, 26, "Guide");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const CHAR_ID* id = SeekIdByString(c.str, c.search);
      EXPECT_EQ(id ? id->UniqueNo : 0u, c.unique);
    }
    // Without a target a name nobody has is nobody.
    w.input.m_MainTarget.ClearTarget();
    EXPECT_EQ(SeekIdByString("Nobody", 1), nullptr);
  });
}

TEST(Lookups, TheTableLookUpsKeepToTheirRanges) {
  inWorld([](CommandWorld& w) {
    w.add(0x300, 0x2001, "Edge");   // 768, the players' first index
    w.add(0x6FF, 0x2002, "Last");   // 1791, the last
    // The end of a range is exclusive: 768 to 1792 covers indices 768 to 1791. Starting at 769
    // therefore misses Edge, and ending at 1791 misses Last.
    EXPECT_NE(LookForName2GetId("Edge", 24, 768, 1792), nullptr);
    EXPECT_EQ(LookForName2GetId("Edge", 24, 769, 1792), nullptr);
    EXPECT_NE(LookForName2GetId("Last", 24, -5, 5000), nullptr) << "the range is clamped to the table";
    EXPECT_EQ(LookForName2GetId("Last", 25, 0, 1792), nullptr) << "a name size past 24";
    EXPECT_EQ(LookForName2GetId("", 24, 0, 1792), nullptr);
    EXPECT_NE(scanActorByUid(0, 1792, 0x2002), nullptr);
    EXPECT_EQ(scanActorByUid(0, 1791, 0x2002), nullptr);
    EXPECT_EQ(scanActorByUid(1792, 1792, 0x2002), nullptr);
    EXPECT_EQ(scanActorByUid(5, 4, 0x2002), nullptr);
    // A unique number of 0 means no character and must not match an empty entry.
    EXPECT_EQ(scanActorByUid(0, 1792, 0), nullptr);
  });
}

// A character counts as the battle actor when it is alive, has an actor and its battle target is a
// member of the own party. Each character below fails or meets one of these conditions.
TEST(Lookups, TheBattleActorFightsTheOwnParty) {
  inWorld([](CommandWorld& w) {
    w.addOwn();
    EXPECT_TRUE(group_fixture::Set({{0x601, 0x405}}));
    VmAtelBuff* dead = w.add(0x30, 0x01000030, "Deadcrab");
    // This one targets the own character, so only its dead status keeps it out.
    dead->BtTargetID = commandtest::kOwnUnique;
    dead->game_status = G_NOR_DEAD;
    VmAtelBuff* idle = w.add(0x31, 0x01000031, "Idlecrab");
    // The number 0x999 belongs to nobody in the party, so this living character is passed over.
    idle->BtTargetID = 0x999;
    EXPECT_EQ(SeekBattleActor(), nullptr);
    VmAtelBuff* foe = w.add(0x32, 0x01000032, "Crab");
    foe->BtTargetID = 0x601;  // the other member
    EXPECT_EQ(SeekBattleActor(), foe);
    EXPECT_EQ(GetActorByString("<bt>"), foe->actp);
    foe->actp = nullptr;
    foe->ResFlag = 0;
    EXPECT_EQ(SeekBattleActor(), nullptr) << "a character without an actor";
  });
}

// The record holds an id and a name, not a pointer that stays valid. GetLastTarget looks the
// character up again and gives null once its actor is gone.
TEST(Lookups, TheLastTargetLastsWhileItsCharacterIsShown) {
  inWorld([](CommandWorld& w) {
    VmAtelBuff* b = w.add(0x401, 0x1001, "Walkerone");
    const CHAR_ID id = b->id;
    SetLastTarget(&id);
    ASSERT_NE(GetLastTarget(), nullptr);
    EXPECT_STREQ(g_lasttargetname, "Walkerone");
    b->actp = nullptr;
    EXPECT_EQ(GetLastTarget(), nullptr) << "no actor";
    // The number looked up is that of the same character, 0x1001. The look-up has the side effect
    // of clearing the stale record.
    SeekIdByString("4097", 0);
    EXPECT_EQ(g_lasttargetid.GuideNo, 0u) << "a look-up clears a record whose character went";
    // No character was added at index 0x555, so setting this id leaves the record empty.
    const CHAR_ID gone{0x555, 7};
    SetLastTarget(&gone);
    EXPECT_EQ(g_lasttargetid.GuideNo, 0u);
  });
}

}  // namespace
}  // namespace command_tokens_test

// The chat commands on a zone record without a server: each kind's request bytes and the echo
// the player sees, the text after one blank, the refusals (no text, no name, a name that is no
// player's, the kinds this client does not offer), the party and chat-group lines the
// game-state client refuses, the tell partners, the chat mode, names, echo and the message of
// the day.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/main/commandcalc/command_fixture.h"

namespace command_chat_test {
namespace {

using commandtest::CommandWorld;
using commandtest::DeveloperWords;
using commandtest::inWorld;
using commandtest::seen;

// A sent chat request: "std KIND TEXT" or "name NAME TEXT".
std::string described(const gctest::Sent& s) {
  // Stops at the first zero byte or at the end of the request, whichever comes first, so a text
  // without a terminator is still read within its bounds.
  const auto text = [&](unsigned at) {
    std::string t;
    for (unsigned i = at; i < s.bytes.size() && s.bytes[i]; ++i) t += static_cast<char>(s.bytes[i]);
    return t;
  };
  // The kind is the byte at 4 and the text starts at 6, so a say of hello is described as "std 0
  // hello".
  if (s.command == GP_CLI_COMMAND_CHAT_STD) {
    EXPECT_EQ(s.u8at(5), 0u) << "Dammy";
    return "std " + std::to_string(s.u8at(4)) + " " + text(6);
  }
  if (s.command == GP_CLI_COMMAND_CHAT_NAME) {
    EXPECT_EQ(s.u8at(4), 0u) << "Dammy";
    std::string name;
    // The name field is the 15 bytes from 5 to 19. A shorter name ends at its first zero, and the
    // text follows at the fixed offset 20 whatever the length of the name.
    for (unsigned i = 5; i < 20 && s.bytes[i]; ++i) name += static_cast<char>(s.bytes[i]);
    return "name " + name + " " + text(20);
  }
  return "command " + std::to_string(s.command);
}
// w.sent() hands over the requests made since its last call, so each call here covers one step of
// a test. Requests of other kinds taken in the same call are dropped.
std::vector<std::string> chatSent(CommandWorld& w) {
  std::vector<std::string> out;
  for (const gctest::Sent& s : w.sent())
    if (s.command == GP_CLI_COMMAND_CHAT_STD || s.command == GP_CLI_COMMAND_CHAT_NAME) out.push_back(described(s));
  return out;
}

TEST(ChatCommands, EachKindLeavesWithItsBytesAndIsEchoed) {
  struct Case {
    const char* what;
    const char* line;
    int result;
    std::vector<std::string> sent;
    // The leading number is not the kind byte. Say, shout and party show one more than the byte
    // they send (0 and 1, 1 and 2, 4 and 5), but an emote leaves as 8 and shows 7.
    std::vector<std::string> shown;
  } cases[] = {
      {"say", "/say hello", COM_CHAT_SAY, {"std 0 hello"}, {"1 Sample : hello"}},
      {"a typed line", "hello there", COM_CHAT_SAY, {"std 0 hello there"}, {"1 Sample : hello there"}},
      {"two blanks keep one", "/s  two", COM_CHAT_SAY, {"std 0  two"}, {"1 Sample :  two"}},
      {"shout", "/shout Watch out", COM_CHAT_LOUD, {"std 1 Watch out"}, {"2 Sample : Watch out"}},
      {"party", "/p hi all", COM_CHAT_PARTY, {"std 4 hi all"}, {"5 (Sample) hi all"}},
      {"emote", "/em waves", COM_CHAT_FEELING, {"std 8 waves"}, {"7 Sample waves"}},
      {"the debug alias", "//feel nods", COM_CHAT_FEELING, {"std 8 nods"}, {"7 Sample nods"}},
      {"tell", "/tell ann hi there", COM_CHAT_TALK, {"name Ann hi there"}, {"4 >>Ann : hi there"}},
      {"tell to a quoted name", "/t \"Kuro\" yes", COM_CHAT_TALK, {"name Kuro yes"}, {"4 >>Kuro : yes"}},
  };
  inWorld([&](CommandWorld& w) {
    DeveloperWords developer;  // the debug alias is a developer word
    // The second member is what lets the party case leave: a player alone gets a system message
    // and no request goes out.
    EXPECT_TRUE(group_fixture::Set({{0x601, 0x405}}));  // a party of two
    w.sent();
    // All cases share one world, so the partners of the tells add up, and the order of the two
    // tell cases decides the indices checked after the loop.
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(w.run(c.line), c.result);
      EXPECT_EQ(chatSent(w), c.sent);
      EXPECT_EQ(w.shown(), c.shown);
    }
    // The tells made their partners, in the order told.
    w.partners.update();
    EXPECT_EQ(w.partners.m_tellPersonBackupNum, 2);
    // The line was typed with "ann": the partner list holds the same capitalised form as the
    // request and the echo.
    EXPECT_STREQ(w.partners.getTellPerson(0), "Ann");
    EXPECT_STREQ(w.partners.getTellPerson(1), "Kuro");
  });
}

TEST(ChatCommands, ALineTheyCannotSendFailsAndIsNotEchoed) {
  struct Case {
    const char* what;
    const char* line;
    // A refusal answers with the command's number negated, so the caller can still tell which
    // command failed.
    int result;
    // A refused line is posted back under 157, followed by T118. T99 comes before them when the
    // name itself is refused: Al fails with two letters where Ann passes with three. "/tell Ann"
    // gets no T99, since it lacks only its text.
    std::vector<std::string> shown;
  } cases[] = {
      {"a say without text", "/say", -COM_CHAT_SAY, {"157 >> /say", "157 T118 the command failed"}},
      {"a tell without text", "/tell Ann", -COM_CHAT_TALK, {"157 >> /tell Ann", "157 T118 the command failed"}},
      {"a tell without a name", "/tell", -COM_CHAT_TALK, {"157 >> /tell", "157 T118 the command failed"}},
      {"a name with digits", "/tell Walker02 hi", -COM_CHAT_TALK,
       {"157 T99 no such player", "157 >> /tell Walker02 hi", "157 T118 the command failed"}},
      {"a name too short", "/tell Al hi", -COM_CHAT_TALK,
       {"157 T99 no such player", "157 >> /tell Al hi", "157 T118 the command failed"}},
      {"scream", "//scream hello", -COM_CHAT_YELL, {"157 >> //scream hello", "157 T118 the command failed"}},
      {"world message", "//wm hello", -COM_CHAT_WM, {"157 >> //wm hello", "157 T118 the command failed"}},
  };
  inWorld([&](CommandWorld& w) {
    w.sent();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(w.run(c.line), c.result);
      EXPECT_TRUE(chatSent(w).empty());
      EXPECT_EQ(w.shown(), c.shown);
    }
    // Run here as in the sending test, so that a count of 0 means no partner was recorded and not
    // that the list was yet to be refreshed.
    w.partners.update();
    EXPECT_EQ(w.partners.m_tellPersonBackupNum, 0) << "a tell that did not leave records no partner";
  });
}

TEST(ChatCommands, APartyOrGroupLineTheClientRefusesIsStillEchoed) {
  inWorld([](CommandWorld& w) {
    EXPECT_TRUE(group_fixture::Set({}));  // alone
    w.sent();
    // The result is positive although no request leaves. The refusal shows only in the system
    // messages, 36 for the party line and 37 for the group line.
    EXPECT_EQ(w.run("/p hi"), COM_CHAT_PARTY);
    EXPECT_EQ(w.run("/l hi"), COM_CHAT_COMLINK);
    EXPECT_TRUE(chatSent(w).empty());
    EXPECT_EQ(seen().systemMessages, (std::vector<u16>{36, 37}));
    EXPECT_EQ(w.shown(), (std::vector<std::string>{"5 (Sample) hi", "6 <Sample> hi"}));
  });
}

TEST(ChatCommands, ChatModeShowsAndSetsTheHeaderOfTypedLines) {
  inWorld([](CommandWorld& w) {
    EXPECT_TRUE(group_fixture::Set({}));
    w.sent();
    // Each step starts from the header the one before it left, so the steps cannot be reordered.
    // "/cm sh" over "/tell Kuro " holds for one typed line: "one shout" goes out as a shout, then
    // the header is "/tell Kuro " again. An unknown mode succeeds and changes nothing, while tell
    // without a name fails.
    struct Step {
      const char* line;
      int result;
      const char* header;  // afterwards
      std::vector<std::string> shown;
    } steps[] = {
        {"/chatmode", COM_CHATMODE, "/say ", {"157 (chatmode : /say )"}},
        {"/cm p", COM_CHATMODE, "/party ", {}},
        {"hi party", COM_CHAT_PARTY, "/party ", {"5 (Sample) hi party"}},
        {"/cm nonsense", COM_CHATMODE, "/party ", {}},
        {"/cm tell", -COM_CHATMODE, "/party ", {"157 T99 no such player", "157 >> /cm tell", "157 T118 the command failed"}},
        {"/cm tell kuro", COM_CHATMODE, "/tell Kuro ", {}},
        {"/cm sh", COM_CHATMODE, "/shout ", {}},
        {"one shout", COM_CHAT_LOUD, "/tell Kuro ", {"2 Sample : one shout"}},
        {"back to Kuro", COM_CHAT_TALK, "/tell Kuro ", {"4 >>Kuro : back to Kuro"}},
    };
    for (const Step& s : steps) {
      SCOPED_TRACE(s.line);
      EXPECT_EQ(w.run(s.line), s.result);
      EXPECT_STREQ(w.parser.getDefaultHeader(), s.header);
      EXPECT_EQ(w.shown(), s.shown);
    }
    EXPECT_EQ(seen().systemMessages, std::vector<u16>{36}) << "the party line alone";
    EXPECT_STREQ(w.partners.m_tellPerson[0], "Kuro") << "the tell header named its partner";
    EXPECT_EQ(w.partners.getCurrentTellPersonIndex(), -1) << "the one-off shout header left no partner current";
  });
}

TEST(ChatCommands, NamesEchoAndTheMessageOfTheDay) {
  inWorld([](CommandWorld& w) {
    struct Step {
      const char* line;
      char nameOff;
    } steps[] = {{"/names on", 0}, {"/names", 1}, {"/names", 0}, {"/names off", 1}, {"/names", 0}, {"/names x", 1}};
    // The flag is inverted, 0 meaning that names are shown. A bare "/names" flips it, so the steps
    // give 0, 1, 0, 1, 0, and the unknown word x takes the last 0 to 1 just as a bare one would.
    for (const Step& s : steps) {
      EXPECT_EQ(w.run(s.line), COM_NAMES) << s.line;
      EXPECT_EQ(is_name_off, s.nameOff) << s.line;
    }
    EXPECT_EQ(w.run("/echo"), COM_ECHO);
    EXPECT_TRUE(w.shown().empty()) << "/echo alone posts nothing";
    // Both blanks and the quotes come through, so the text is taken from the line as typed and not
    // rebuilt from split words.
    EXPECT_EQ(w.run("/echo hi  \"there\""), COM_ECHO);
    EXPECT_EQ(w.shown(), std::vector<std::string>{"206 hi  \"there\""});
    // A longer word that merely begins with a command does not match it. The answer is 0, not a
    // negated number, and the message request count stays 0.
    EXPECT_EQ(w.run("/servmesx", 0), 0);
    EXPECT_EQ(seen().servmes, 0);
    EXPECT_EQ(w.run("/servmes", 0), COM_MOTD);
    EXPECT_EQ(w.run("/smes", 0), COM_MOTD);
    // One request for each of the two spellings, which share one command number.
    EXPECT_EQ(seen().servmes, 2);
    // A null word is accepted and gives the same answer as the capitalised "On".
    EXPECT_EQ(CheckOnOff(nullptr), 0);
    EXPECT_EQ(CheckOnOff("On"), 0);
  });
}

}  // namespace
}  // namespace command_chat_test

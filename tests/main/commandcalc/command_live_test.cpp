// Typed lines against the loopback zone server: each chat kind leaves the interpreter, the chat
// handlers and the zone connection with its bytes as the server takes them, and the server's
// answers (a chat line said back, a tell answered) reach the message store and the tell
// partners; the player commands' and the developer words' requests arrive with their fields
// and the dice roll is answered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/actor/atelnet/atel_session.h"
#include "main/commandcalc/commandcalc.h"
#include "main/net/game_cli/gc_modules.h"
#include "main/text/command.h"
#include "main/text/nu_acquaintance.h"
#include "main/text/nu_pre_parser.h"
#include "peers/zone/zone_peer.h"
#include "tests/main/net/game_cli/zone_live_fixture.h"
#include "tests/main/text/chat_log.h"

namespace command_live_test {
namespace {

using zonetest::Bytes;

// The interpreter behind CommandCalc, a pre-parser and tell partners of the test's own, the
// message store with the chat log, and the network's chat lines into it; put back at the end.
struct TypedLines {
  TypedLines() {
    g_pMsgZurData = DuNewMsgZurData();
    CommandHooks h = savedCommands;
    h.calc = CommandCalcRun;
    CommandSetHooks(h);
    CommandRdyFlag = 1;
    g_nuPreParser = &parser;
    g_pNuAcqContainer = &partners;
    NtSysHooks n = ntGetHooks();
    n.service.appPhase = [] { return 96; };  // in the zone: chat lines are kept
    n.text.addChatLine = [](const char* line, u8 type) {
      DU_DATAHEDDER header{type, 0, 0};
      g_pMsgZurData->AddString(line, &header, 0, 1);
      return true;
    };
    n.text.setLastTeller = [](const char* name) { g_pNuAcqContainer->setRecvPerson(name); };
    n.text.getLastTeller = []() -> const char* { return g_pNuAcqContainer->getRecvPerson(0); };
    ntSetHooks(n);
  }
  ~TypedLines() {
    CommandSetHooks(savedCommands);
    CommandRdyFlag = savedReady;
    g_nuPreParser = savedParser;
    g_pNuAcqContainer = savedPartners;
    CommandCalcReset();
    g_pMsgZurData = nullptr;
  }
  // The texts the store got since the last look.
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (const uitest::ChatMessage& m : chat.takeNew()) out.push_back(m.text);
    return out;
  }
  static int type(const std::string& line) {
    std::vector<char> b(line.begin(), line.end());
    b.push_back('\0');
    return CommandCalc(b.data(), 1);
  }

  CommandHooks savedCommands = CommandGetHooks();
  s32 savedReady = CommandRdyFlag;
  NuPreParser* savedParser = g_nuPreParser;
  NuAcquaintanceContainer* savedPartners = g_pNuAcqContainer;
  uitest::ChatLog chat;
  NuPreParser parser;
  NuAcquaintanceContainer partners;
};

struct CommandsLive : zonetest::ZoneLiveTest {
  // The newest request of the command the server took in the first session; empty for none.
  Bytes lastRequest(unsigned command) const {
    Bytes b;
    for (const peers::ZoneRequest& r : server->requests(1))
      if (r.command == command) b = r.bytes;
    return b;
  }
  int notes(const std::string& text) const {
    int n = 0;
    for (const std::string& l : server->transcript().lines()) n += l.find(text) != std::string::npos;
    return n;
  }
};

// A request's bytes after its header, to its zero: the chat line's kind, Dammy and text, or the
// tell's Dammy, name field and text.
Bytes body(const Bytes& r) { return r.size() > 4 ? Bytes(r.begin() + 4, r.end()) : Bytes{}; }
Bytes stdBody(u8 kind, const std::string& text) {
  Bytes b{kind, 0};
  b.insert(b.end(), text.begin(), text.end());
  b.push_back(0);
  while ((b.size() + 4) % 4) b.push_back(0);
  return b;
}
Bytes nameBody(const std::string& name, const std::string& text) {
  Bytes b(16, 0);
  std::copy(name.begin(), name.end(), b.begin() + 1);
  b.insert(b.end(), text.begin(), text.end());
  b.push_back(0);
  while ((b.size() + 4) % 4) b.push_back(0);
  return b;
}

TEST_F(CommandsLive, TypedChatLinesLeaveWithTheirBytesAndTheAnswersComeBack) {
  serve("on CHAT_STD chat-echo Walker01\non CHAT_NAME tell-back\n");
  zone(
      [&] {
        ASSERT_TRUE(openConnection() && waitLogIn()) << dump();
        TypedLines t;
        struct Case {
          const char* typed;
          unsigned command;
          Bytes body;
          std::vector<std::string> shown;  // the own echo, then the server's answer
        } cases[] = {
            {"hello", GP_CLI_COMMAND_CHAT_STD, stdBody(0, "hello"), {"Sample01 : hello", "Walker01 : hello"}},
            {"/sh  loud", GP_CLI_COMMAND_CHAT_STD, stdBody(1, " loud"), {"Sample01 :  loud", "Walker01 :  loud"}},
            {"/em waves", GP_CLI_COMMAND_CHAT_STD, stdBody(8, "waves"), {"Sample01 waves", "Walker01 waves"}},
            {"/tell ayame hi there", GP_CLI_COMMAND_CHAT_NAME, nameBody("Ayame", "hi there"),
             {">>Ayame : hi there", "Ayame>> hi there"}},
        };
        for (const Case& c : cases) {
          SCOPED_TRACE(c.typed);
          frames(70);  // past the chat command's one-second interval
          t.shown();
          const int before = static_cast<int>(server->requests(1).size());
          EXPECT_GT(t.type(c.typed), 0);
          ASSERT_TRUE(until([&] { return static_cast<int>(server->requests(1).size()) > before; })) << dump();
          EXPECT_EQ(body(lastRequest(c.command)), c.body);
          frames(10);  // the answer's datagram
          EXPECT_EQ(t.shown(), c.shown);
        }
        EXPECT_EQ(notes("<- CHAT_STD Kind=0 Str=\"hello\""), 1) << dump();
        EXPECT_EQ(notes("<- CHAT_NAME sName=\"Ayame\" Mes=\"hi there\""), 1) << dump();
        // The tell's partner and its sender.
        t.partners.update();
        EXPECT_STREQ(t.partners.getTellPerson(0), "Ayame");
        EXPECT_STREQ(t.partners.getRecvPerson(0), "Ayame");
        // A party line alone is refused by the client with system message 36: nothing leaves.
        frames(70);
        const std::size_t before = server->requests(1).size();
        sysmes().clear();
        EXPECT_EQ(t.type("/p hi"), COM_CHAT_PARTY);
        frames(10);
        EXPECT_EQ(server->requests(1).size(), before);
        ASSERT_EQ(sysmes().size(), 1u);
        EXPECT_EQ(sysmes()[0].MesNo, 36);
      },
      false);
}

// The developer words' requests as the server takes them: a debug request with a negative
// value, a job action with both numbers, the fields the transcript decodes.
TEST_F(CommandsLive, DeveloperRequestsReachTheServerWithTheirFields) {
  serve("");
  zone(
      [&] {
        ASSERT_TRUE(openConnection() && waitLogIn()) << dump();
        TypedLines t;
        CommandCalcSetDeveloper(true);
        struct Case {
          const char* typed;
          unsigned command;
          std::size_t at;  // where the field checked begins in the request
          u32 value;
          const char* note;
        } cases[] = {
            {"//setuser 3 -5", GP_CLI_COMMAND_DEBUG, 8, static_cast<u32>(-5), " data=-5 debugNo=4 Para=3"},
            {"//job 3 5", GP_CLI_COMMAND_ACTION, 12, 0x0503, " action=10 para=1283"},
        };
        for (const Case& c : cases) {
          SCOPED_TRACE(c.typed);
          frames(70);  // past the one-second interval
          const std::size_t before = server->requests(1).size();
          EXPECT_GT(t.type(c.typed), 0);
          ASSERT_TRUE(until([&] { return server->requests(1).size() > before; })) << dump();
          const Bytes r = lastRequest(c.command);
          ASSERT_GE(r.size(), c.at + 4);
          EXPECT_EQ(le::load32(r.data() + c.at), c.value);
          // The note follows the request's keeping on the server's thread.
          EXPECT_TRUE(until([&] { return notes(c.note) == 1; })) << dump();
        }
        const Bytes d = lastRequest(GP_CLI_COMMAND_DEBUG);
        EXPECT_EQ(le::load16(d.data() + 14), 3u) << "Para";
        CommandCalcSetDeveloper(false);
      },
      false);
}

TEST_F(CommandsLive, PlayerCommandsLeaveWithTheirFieldsAndTheDiceIsAnswered) {
  serve("on DICE systemmes Number=88 para=42\n");
  zone(
      [&] {
        ASSERT_TRUE(openConnection() && waitLogIn()) << dump();
        TypedLines t;
        struct Case {
          const char* typed;
          const char* note;  // what the server noted of the request
        } cases[] = {
            {"/random", "<- DICE Value=0"},
            {"/random many", "<- DICE Value=-1"},
            {"/propose party Walk?", "<- SWITCH_PROPOSAL Kind=1 Str=\" Walk?\""},
            {"/wave", "<- MOTION UniqueNo=0x0 ActIndex=0 Number=8 Mode=0"},
            {"/cheer text", "<- MOTION UniqueNo=0x0 ActIndex=0 Number=12 Mode=1"},
        };
        for (const Case& c : cases) {
          SCOPED_TRACE(c.typed);
          frames(70);  // past the commands' one-second interval
          EXPECT_GT(t.type(c.typed), 0);
          ASSERT_TRUE(until([&] { return notes(c.note) == 1; })) << dump();
        }
        // Each roll is answered with the dice line (the end-to-end run shows it in the log).
        EXPECT_EQ(notes("on DICE -> SYSTEMMES"), 2) << dump();
      },
      false);
}

}  // namespace
}  // namespace command_live_test

// The chat module: the say, shout, party, chat-group, emote and tell requests (their bytes, the
// 150-byte cut, the one-second interval, the refusals with their system messages, the tell
// name's casing and length), and the received lines (each kind's line in the message store or
// none, the GM mark, the ignore list, the last teller, the GM tell window), with the records a
// faulty or hostile sender makes: a line shorter than its head, names and texts that fill their
// fields, control bytes that would colour or split a line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/core/core.h"
#include "main/net/game_cli/gc_chat.h"
#include "main/net/game_cli/gc_modules.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/net/sys_ps2/nt_game.h"
#include "main/net/sys_ps2/nt_hooks.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/text/msg_zur.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/main/net/game_cli/black_fixture.h"
#include "tests/main/net/game_cli/group_fixture.h"
#include "tests/main/text/chat_log.h"

namespace chat_test {

namespace le = console::le;
using namespace std::string_literals;

constexpr u32 kOwnUnique = 0x00000501;
constexpr u32 kOtherUnique = 0x00000502;
constexpr int kAppZoneIn = 96;  // the phase in which chat lines are kept

// What the layers above the chat module saw.
struct Seen {
  std::vector<u16> systemMessages;
  std::vector<std::string> gmTells;  // "name|text"
  std::string lastTeller;
};
Seen& seen() {
  static Seen s;
  return s;
}

using gctest::Sent;

// A record from the server, `size` bytes (header included) in a buffer of 260 whose bytes past
// the record are marks, to show that nothing reads them.
struct Rec {
  Rec(unsigned command, unsigned size) : bytes(GP_GAME::kSizeMax, 'Z') {
    std::memset(bytes.data(), 0, size);
    GP_GAME::at(bytes.data())->SetID(command);
    GP_GAME::at(bytes.data())->SetSize2(size / 4);
  }
  GP_GAME* game() { return GP_GAME::at(bytes.data()); }
  Rec& u8at(unsigned off, u8 v) { bytes[off] = v; return *this; }
  Rec& u16at(unsigned off, u16 v) { le::store16(&bytes[off], v); return *this; }
  Rec& u32at(unsigned off, u32 v) { le::store32(&bytes[off], v); return *this; }
  Rec& text(unsigned off, const std::string& s) { std::memcpy(&bytes[off], s.data(), s.size()); return *this; }
  std::vector<u8> bytes;
};

// A chat line: Attr at 4, the name at 5 (15 bytes), Kind at 20, the text from 21 with its NUL,
// the record rounded to whole words.
Rec chatLine(u8 attr, const std::string& name, u8 kind, const std::string& text) {
  Rec r(GP_SERV_COMMAND_CHAT_STD, static_cast<unsigned>((21 + text.size() + 1 + 3) & ~std::size_t{3}));
  r.u8at(4, attr).text(5, name.substr(0, 15)).u8at(20, kind).text(21, text);
  return r;
}

// The zone as the chat module meets it: a send queue without a server, the modules set up, the
// message store with the chat log behind it, the network's hooks into them.
struct ChatZone {
  uitest::ChatLog chat;
  NtSysHooks savedNt = ntGetHooks();
  GcZoneHooks savedZone = gcZoneGetHooks();
  NT_GAME* savedGame = pGame;
  s32 savedCliMode = Game.CliMode;

  ChatZone() {
    seen() = Seen{};
    pGame = &Game;  // the network settings, whose client mode the tell reads
    TimeSys.TimeSec += 10;  // a clock past 0: a search at 0 sets no interval
    gcZoneSendQueOpen(8);
    pGlobalNowZone->UniqueNo = kOwnUnique;
    std::memcpy(pGlobalNowZone->sName, "Tarou", 6);
    EXPECT_EQ(gcZoneSysInit(pGlobalNowZone), 1);
    NtSysHooks h = savedNt;
    h.service.appPhase = [] { return kAppZoneIn; };
    h.text.addChatLine = [](const char* line, u8 type) {
      DU_DATAHEDDER header{type, 0, 0};
      g_pMsgZurData->AddString(line, &header, 0, 1);
      return true;
    };
    h.text.VulgarFilter = NtTextHooks{}.VulgarFilter;
    h.text.setLastTeller = [](const char* name) { seen().lastTeller = name; };
    h.text.getLastTeller = []() -> const char* { return seen().lastTeller.c_str(); };
    ntSetHooks(h);
    GcZoneHooks z = savedZone;
    z.PutSystemMessage = [](SYSMES* s) -> char {
      seen().systemMessages.push_back(s->MesNo);
      return 1;
    };
    z.OpenGmTellMessage = [](char* name, char* mess) { seen().gmTells.push_back(std::string(name) + "|" + mess); };
    gcZoneSetHooks(z);
  }
  ~ChatZone() {
    gcZoneSetHooks(savedZone);
    ntSetHooks(savedNt);
    Game.CliMode = savedCliMode;
    pGame = savedGame;
    gcZoneSysEnd(pGlobalNowZone);
    gcZoneSendQueClose();
  }

  // The requests committed since the last look, oldest first; then the clock moves on past the
  // commands' one-second interval.
  std::vector<Sent> sent() {
    std::vector<Sent> out = gctest::requests();
    TimeSys.TimeSec += 2;
    return out;
  }
  // The chat requests among them.
  std::vector<Sent> chatSent() {
    std::vector<Sent> out;
    for (Sent& s : sent())
      if (s.command == GP_CLI_COMMAND_CHAT_STD || s.command == GP_CLI_COMMAND_CHAT_NAME) out.push_back(std::move(s));
    return out;
  }

  // A server record to the handler its command has in table 2, else table 1; the result.
  static char dispatch(Rec& r) {
    const unsigned id = r.game()->ID();
    GC_ZONE_RECV_FUNC f = pZoneSys->pCommandRunTbl2[id] ? pZoneSys->pCommandRunTbl2[id] : pZoneSys->pCommandRunTbl[id];
    EXPECT_NE(f, nullptr) << "no handler for " << id;
    GP_GAME_PACKET_HEAD head{};
    return f ? f(pGlobalNowZone, &head, r.game()) : 0;
  }

  // The party: the player and one more member.
  static void partyOfTwo() { EXPECT_TRUE(group_fixture::Set({{kOtherUnique, 0x21}})); }
  // The ignore list, complete, with one name.
  static void ignoring(const char* name) { EXPECT_TRUE(blackfix::setNames({name})); }

  // The messages the store got since the last look: "type text".
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (const uitest::ChatMessage& m : chat.takeNew()) out.push_back(std::to_string(m.msghdr.type) + " " + m.text);
    return out;
  }
};

void inZone(const std::function<void(ChatZone&)>& body) {
  eetest::Scenario s;
  s.run([&] {
    QeInitHeaps();
    g_pMsgZurData = DuNewMsgZurData();
    {
      ChatZone z;
      body(z);
    }
    g_pMsgZurData = nullptr;
  });
}

// ---- requests -----------------------------------------------------------------------------------

TEST(ChatRequests, LinesAndTellsCarryTheirKindNameAndTextCutTo150Bytes) {
  const std::string long200(200, 'x');
  const std::string name15 = "ABCDEFGHIJKLMNO";
  struct Case {
    const char* what;
    bool tell;
    u8 kind;
    std::string name;
    std::string text;
    unsigned size;      // the committed length
    std::string sentText;
  };
  const std::vector<Case> cases = {
      {"say", false, 0, "", "hello", 12, "hello"},
      {"shout", false, 1, "", "HELLO", 12, "HELLO"},
      {"emote", false, 8, "", "waves", 12, "waves"},
      {"a 200-byte say", false, 0, "", long200, 160, std::string(150, 'x')},
      {"tell", true, 0, "Hanako", "hi", 24, "hi"},
      {"a 200-byte tell", true, 0, "Hanako", long200, 172, std::string(150, 'x')},
      {"tell to a 15-byte name", true, 0, name15, "hi", 24, "hi"},
  };
  inZone([&](ChatZone& z) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::vector<char> name(c.name.begin(), c.name.end());
      name.push_back(0);
      const char r = c.tell ? gcChatNameSend(name.data(), nullptr, c.text.c_str())
                            : gcChatStdSend(c.kind, nullptr, c.text.c_str());
      EXPECT_EQ(r, 1);
      const std::vector<Sent> s = z.chatSent();
      ASSERT_TRUE(gctest::oneRequest(s, c.tell ? GP_CLI_COMMAND_CHAT_NAME : GP_CLI_COMMAND_CHAT_STD, c.size));
      if (c.tell) {
        EXPECT_EQ(s[0].bytes[4], 0) << "Dammy";
        EXPECT_EQ(s[0].text(5, 15), c.name);
        EXPECT_EQ(s[0].text(20, 200), c.sentText);
        EXPECT_EQ(s[0].bytes[20 + c.sentText.size()], 0) << "the text ends with its NUL";
      } else {
        EXPECT_EQ(s[0].bytes[4], c.kind);
        EXPECT_EQ(s[0].bytes[5], 0) << "Dammy";
        EXPECT_EQ(s[0].text(6, 200), c.sentText);
        EXPECT_EQ(s[0].bytes[6 + c.sentText.size()], 0) << "the text ends with its NUL";
      }
    }
    // The 15-byte name fills its field: the text follows it without a NUL between.
    std::vector<char> name(name15.begin(), name15.end());
    name.push_back(0);
    ASSERT_EQ(gcChatNameSend(name.data(), nullptr, "hi"), 1);
    const std::vector<Sent> s = z.chatSent();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(std::string(s[0].bytes.begin() + 5, s[0].bytes.begin() + 22), name15 + "hi");
  });
}

TEST(ChatRequests, WhatIsRefusedSendsNothing) {
  struct Case {
    const char* what;
    std::function<char()> call;
  };
  const std::vector<Case> cases = {
      {"no text", [] { return gcChatStdSend(0, nullptr, nullptr); }},
      {"an empty text", [] { return gcChatStdSend(0, nullptr, ""); }},
      {"a tell without a name", [] { return gcChatNameSend(nullptr, nullptr, "hi"); }},
      {"a tell to an empty name", [] {
         char n[1] = {0};
         return gcChatNameSend(n, nullptr, "hi");
       }},
      {"a tell without a text", [] {
         char n[] = "Hanako";
         return gcChatNameSend(n, nullptr, "");
       }},
      {"a tell to a 16-byte name", [] {
         char n[] = "ABCDEFGHIJKLMNOP";
         return gcChatNameSend(n, nullptr, "hi");
       }},
  };
  inZone([&](ChatZone& z) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(c.call(), 0);
      EXPECT_TRUE(z.chatSent().empty());
    }
    EXPECT_TRUE(seen().systemMessages.empty());
  });
}

// Each command keeps its own one-second interval: a second line within it gets no slot and is
// lost with 0; a tell is not held up by a say.
TEST(ChatRequests, ALineWithinASecondOfTheLastOfItsCommandIsRefused) {
  inZone([](ChatZone& z) {
    char name[] = "Hanako";
    ASSERT_EQ(gcChatStdSend(0, nullptr, "first"), 1);
    EXPECT_EQ(gcChatStdSend(1, nullptr, "second"), 0) << "within the say command's second";
    EXPECT_EQ(gcChatNameSend(name, nullptr, "a tell"), 1) << "the tell's own interval";
    TimeSys.TimeCnt += 999;  // still not past the second
    EXPECT_EQ(gcChatNameSend(name, nullptr, "another"), 0);
    std::vector<Sent> s = z.chatSent();  // and the clock moves on
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].text(6, 150), "first");
    EXPECT_EQ(s[1].text(20, 150), "a tell");
    EXPECT_EQ(gcChatStdSend(1, nullptr, "later"), 1);
    s = z.chatSent();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].text(6, 150), "later");
  });
}

TEST(ChatRequests, APartyLineNeedsAPartyOfTwoAndAChatGroupLineItsItem) {
  inZone([](ChatZone& z) {
    EXPECT_EQ(gcChatStdSend(4, nullptr, "anyone?"), 1) << "refused with a message";
    EXPECT_EQ(seen().systemMessages, std::vector<u16>{36});
    EXPECT_TRUE(z.chatSent().empty());
    EXPECT_EQ(gcChatStdSend(5, nullptr, "group?"), 1);
    EXPECT_EQ(seen().systemMessages, (std::vector<u16>{36, 37}));
    EXPECT_TRUE(z.chatSent().empty());

    z.partyOfTwo();
    EXPECT_EQ(gcChatStdSend(4, nullptr, "hello party"), 1);
    const std::vector<Sent> s = z.chatSent();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].bytes[4], 4);
    EXPECT_EQ(s[0].text(6, 150), "hello party");
    EXPECT_EQ(seen().systemMessages.size(), 2u);
  });
}

TEST(ChatRequests, ATellNamesFirstLetterIsUpperCaseFromClientModeTwo) {
  struct Case {
    s32 mode;
    const char* name;
    const char* sent;
  };
  const Case cases[] = {{2, "hanako", "Hanako"}, {4, "hanako", "Hanako"}, {1, "hanako", "hanako"},
                        {0, "hanako", "hanako"}, {2, "1anako", "1anako"}, {2, "hANAKO", "HANAKO"}};
  inZone([&](ChatZone& z) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.mode) + " " + c.name);
      pGame->CliMode = c.mode;
      char name[16];
      std::strcpy(name, c.name);
      ASSERT_EQ(gcChatNameSend(name, nullptr, "hi"), 1);
      EXPECT_STREQ(name, c.sent) << "in the caller's buffer";
      const std::vector<Sent> s = z.chatSent();
      ASSERT_EQ(s.size(), 1u);
      EXPECT_EQ(s[0].text(5, 15), c.sent);
    }
  });
}

// ---- received lines -----------------------------------------------------------------------------

TEST(ChatReceived, EachKindIsShownAsItsLineOrNotAtAll) {
  struct Case {
    u8 attr;
    u8 kind;
    char result;
    std::vector<std::string> shown;  // "store type text"
    std::string lastTeller;
    std::vector<std::string> gmTells;
  };
  const std::vector<Case> cases = {
      {0, 0, 1, {"9 Alice : hello"}, "", {}},
      {0, 1, 1, {"10 Alice : hello"}, "", {}},
      {0, 2, 0, {}, "", {}},
      {0, 3, 1, {"12 Alice>> hello"}, "Alice", {}},
      {1, 3, 1, {"12 [GM]Alice>> hello"}, "Alice", {}},
      {0, 4, 1, {"13 (Alice) hello"}, "", {}},
      {0, 5, 1, {"14 <Alice> hello"}, "", {}},
      {1, 6, 1, {"200 ----== SystemMessage ==----Alice hello"}, "", {}},
      {0, 7, 1, {"200 ----== SystemMessage ==----Alice hello"}, "", {}},
      {0, 8, 1, {"15 Alice hello"}, "", {}},
      {0, 9, 1, {}, "", {}},
      {0, 10, 1, {}, "", {}},
      {0, 11, 1, {}, "", {}},
      {1, 12, 1, {}, "", {"Alice|hello"}},
      {0, 13, 1, {"9 hello"}, "", {}},
      {0, 20, 1, {"121 hello"}, "", {}},
      {0, 21, 1, {"121 hello"}, "Alice", {}},
      {0, 23, 1, {"121 hello"}, "", {}},
      {0, 24, 0, {}, "", {}},
      {0, 255, 0, {}, "", {}},
  };
  inZone([&](ChatZone& z) {
    for (const Case& c : cases) {
      SCOPED_TRACE("attr " + std::to_string(c.attr) + " kind " + std::to_string(c.kind));
      seen().lastTeller.clear();
      seen().gmTells.clear();
      Rec r = chatLine(c.attr, "Alice", c.kind, "hello");
      EXPECT_EQ(z.dispatch(r), c.result);
      EXPECT_EQ(z.shown(), c.shown);
      EXPECT_EQ(seen().lastTeller, c.lastTeller);
      EXPECT_EQ(seen().gmTells, c.gmTells);
    }
  });
}

// Until the ignore list has come every line is shown; once it has, a listed sender's lines are
// dropped (and name no last teller) unless a GM sends them.
TEST(ChatReceived, AListedSendersLinesAreDroppedButAGMsAreNot) {
  inZone([](ChatZone& z) {
    Rec before = chatLine(0, "Mallory", 3, "psst");
    EXPECT_EQ(z.dispatch(before), 1) << "the list is not ready: shown";
    EXPECT_EQ(z.shown(), std::vector<std::string>{"12 Mallory>> psst"});
    seen().lastTeller.clear();

    z.ignoring("Mallory");
    for (u8 kind : {0, 3, 21}) {
      SCOPED_TRACE(static_cast<int>(kind));
      Rec r = chatLine(0, "Mallory", kind, "psst");
      EXPECT_EQ(z.dispatch(r), 0);
      EXPECT_TRUE(z.shown().empty());
      EXPECT_EQ(seen().lastTeller, "");
    }
    Rec gm = chatLine(1, "Mallory", 3, "psst");
    EXPECT_EQ(z.dispatch(gm), 1);
    EXPECT_EQ(z.shown(), std::vector<std::string>{"12 [GM]Mallory>> psst"});
    EXPECT_EQ(seen().lastTeller, "Mallory");
    Rec other = chatLine(0, "Alice", 0, "hi");
    EXPECT_EQ(z.dispatch(other), 1);
    EXPECT_EQ(z.shown(), std::vector<std::string>{"9 Alice : hi"});
  });
}

TEST(ChatReceived, NamesAndTextsAreReadWithinTheirFieldsAndTheRecord) {
  inZone([](ChatZone& z) {
    // A record of 20 bytes is shorter than its 21-byte head.
    Rec shortRec(GP_SERV_COMMAND_CHAT_STD, 20);
    shortRec.text(5, "Alice").u8at(20, 0);
    EXPECT_EQ(z.dispatch(shortRec), 0);
    EXPECT_TRUE(z.shown().empty());

    // The head alone (24 bytes): the three bytes after Kind are the text.
    Rec headOnly(GP_SERV_COMMAND_CHAT_STD, 24);
    headOnly.text(5, "Alice").text(21, "abc");
    EXPECT_EQ(z.dispatch(headOnly), 1);
    EXPECT_EQ(z.shown(), std::vector<std::string>{"9 Alice : abc"}) << "the text ends with the record";

    // A name of 15 bytes with no end, a text that runs to the record's end: the name is cut at
    // its field, the text at 150 bytes.
    Rec full(GP_SERV_COMMAND_CHAT_STD, 260);
    full.text(5, "ABCDEFGHIJKLMNO").u8at(20, 0).text(21, std::string(239, 't'));
    EXPECT_EQ(z.dispatch(full), 1);
    EXPECT_EQ(z.shown(), std::vector<std::string>{"9 ABCDEFGHIJKLMNO : " + std::string(150, 't')});
  });
}

// A sender's control bytes would colour the line (0x1E 0x05) or start a new one (0x0A) that
// looks like the system's own: every received name, and every text but the system lines' and a
// GM's, shows them as blanks.
TEST(ChatReceived, ControlBytesOfASenderShowAsBlanksInOnePlainLine) {
  inZone([](ChatZone& z) {
    Rec spoof = chatLine(0, "Eve\x1E\x05", 0, "hi\x1E\x05\x0A[GM]Kai : hi\x7F");
    EXPECT_EQ(z.dispatch(spoof), 1);
    const std::vector<uitest::ChatMessage> m = z.chat.takeNew();
    ASSERT_EQ(m.size(), 1u);
    ASSERT_EQ(m[0].lines.size(), 1u) << "one line";
    EXPECT_EQ(m[0].text, "Eve   : hi   [GM]Kai : hi ");

    Rec tell = chatLine(0, "Eve\x0A", 3, "x");
    EXPECT_EQ(z.dispatch(tell), 1);
    EXPECT_EQ(seen().lastTeller, "Eve ") << "the name as shown";
    z.shown();

    // A GM's text keeps its bytes: the line break makes a second line.
    Rec gm = chatLine(1, "Kai", 0, "one\x0Atwo");
    EXPECT_EQ(z.dispatch(gm), 1);
    const std::vector<uitest::ChatMessage> g = z.chat.takeNew();
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].lines.size(), 2u);
  });
}

// The clean-up leaves an indexed dictionary word's identifier (bytes often below 0x20) for the
// reader's dictionary; every other control byte, also right after a block that is not whole,
// becomes a blank.
TEST(ChatReceived, TheCleanUpKeepsIndexedWordsAndBlanksEveryOtherControlByte) {
  struct Case {
    const char* what;
    std::string in, out;
  };
  const Case cases[] = {
      {"control bytes outside a block", "a\x1E\x05" "b\x0A" "c\x7F", "a  b c "},
      {"an indexed word", "hi \xFD\x02\x01\x02\x01\xFD!\x1F", "hi \xFD\x02\x01\x02\x01\xFD! "},
      {"two words back to back", "\xFD\x02\x02\x01\x05\xFD\xFD\x02\x02\x03\x01\xFD",
       "\xFD\x02\x02\x01\x05\xFD\xFD\x02\x02\x03\x01\xFD"},
      {"a block without its closing byte", "\xFD\x02\x01\x02\x01x\x0A", "\xFD    x "},
      {"a block cut by the end", "ok\xFD\x02\x01", "ok\xFD  "},
      {"a closing byte past the end is not read", std::string("\xFD\x02\x01\0\x01\xFD", 6), "\xFD  "},
      {"Shift-JIS text is left alone", "\x90\xED\x8E\x6D", "\x90\xED\x8E\x6D"},
  };
  for (const Case& c : cases) {
    std::vector<char> buf(c.in.begin(), c.in.end());
    buf.push_back('\0');
    gcChatScrub(buf.data());
    EXPECT_EQ(std::string(buf.data()), c.out) << c.what;
  }
}

TEST(ChatModule, TheInitRegistersTheLineHandlerInTheAlwaysDispatchedTable) {
  inZone([](ChatZone&) {
    EXPECT_EQ(pZoneSys->pCommandRunTbl2[GP_SERV_COMMAND_CHAT_STD], RecvStdChat);
    EXPECT_EQ(pZoneSys->pCommandRunTbl[GP_SERV_COMMAND_CHAT_STD], nullptr);
    EXPECT_EQ(gcChatProc(), 1);
    EXPECT_EQ(gcChatEnd(), 1);
    char name[] = "Bob";
    EXPECT_STREQ(SetLastTeller(name), "Bob");
    EXPECT_STREQ(GetLastTeller(), "Bob");
  });
}

}  // namespace chat_test

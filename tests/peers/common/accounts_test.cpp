// The accounts file: what a full file gives, the identifier check, and the line each fault
// is reported on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "peers/common/accounts.h"
#include "peers/common/peer_host.h"
#include "tools/datapack/datapack.h"

namespace {

// Writes each byte as two lower-case digits with no separator, so n bytes give 2n characters: 16
// salt bytes become 32 digits and a 32-byte digest 64, the lengths an identifier record needs.
std::string hex(const std::uint8_t* p, std::size_t n) {
  std::string s;
  // Two digits and the terminating zero that snprintf writes.
  char b[3];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", p[i]);
    s += b;
  }
  return s;
}

// The check written by the data tools' own SHA-256, not the peer's.
std::string identifierLine(const std::string& identifier) {
  // The salt is fixed, so a given identifier yields the same line on every run: byte i is i * 7 +
  // 1, which runs 1, 8, 15 up to 106 and never overflows a byte.
  std::vector<std::uint8_t> in(16);
  for (std::size_t i = 0; i < 16; ++i) in[i] = static_cast<std::uint8_t>(i * 7 + 1);
  const std::string salt = hex(in.data(), 16);
  // The digest covers the sixteen raw salt bytes followed by the identifier's bytes, not the
  // salt's hexadecimal text. The order matters, as the parsed account is later checked against the
  // plain identifier.
  in.insert(in.end(), identifier.begin(), identifier.end());
  auto d = datapack::sha256(in);
  // No line end here: callers add their own, which keeps their line counts visible.
  return "identifier sha256:" + salt + ":" + hex(d.data(), 32);
}

// One text mixes decimal and hexadecimal numbers, quoted and bare words, escapes, a trailing
// comment and left-out fields, so the checks below cover the defaults as well as the values given.
TEST(AccountsFile, AFullFileReadsBack) {
  // A doubled backslash in these literals reaches the parser as a single one, so it is the parser,
  // not the C++ compiler, that turns the handle name's escapes into bytes.
  const std::string text = "# two accounts\n"
                           "world 1 \"Sample\"\n"
                           "account Sample01\n"
                           "  " + identifierLine("pple01") + "\n"
                           "  user-id 0x1001\n"
                           "  user-index 1\n"
                           "  status handle=0 character=1 open=1 contents=1\n"
                           "  handle 0 \"\\x83\\x41\\x83\\x8b\" id=123 open=3 face=2 memo=\"see you\"\n"
                           "  character 1 Alto class=1 world=1 id=7 user-id=99 handle=0\n"
                           "  character 2 Bass\n"
                           "  friend 0 user-id=4098 handle=0 name=Sample02 handle-id=456 level=2\n"
                           "  black 3 user-id=4099 handle=1 name=Pest temporary=1\n"
                           "  message from=4098 from-handle=0 from-name=Sample02 to-handle=0 title=Hi body=\"a \\\"b\\\"\"\n"
                           "  message from=4098 from-name=Sample02 type=3 no-reply=1 data=89504eFF\n"
                           "  mail 2\n"
                           "  lobby-password \"open sesame\"\n"
                           "  lobby-expansions 0xb\n"
                           "  lobby-character name=Alto user-id=99 world=1 id=7 renamef=1 job=3 face=0x102 "
                           "gear=1,2,3,4,5,6,7,0xffff\n"
                           "account Sample02  # the friend\n"
                           "  " + identifierLine("pple02") + "\n"
                           "  user-id 4098\n";
  std::string error;
  auto a = peers::parseAccounts(text, &error);
  // Stops the test on a failed parse, before the empty result is dereferenced, and prints the
  // parser's own message.
  ASSERT_TRUE(a) << error;
  ASSERT_EQ(a->accounts.size(), 2u);
  ASSERT_EQ(a->worlds.size(), 1u);
  EXPECT_EQ(a->worlds[0].name, "Sample");
  const peers::Account& s = a->accounts[0];
  EXPECT_EQ(s.userId, 0x1001u);
  EXPECT_EQ(s.status.character, 1);
  EXPECT_EQ(s.status.handle, 0);
  ASSERT_EQ(s.handles.size(), 1u);
  EXPECT_EQ(s.handles[0].name, "\x83\x41\x83\x8b");
  EXPECT_EQ(s.handles[0].memo, "see you");
  ASSERT_EQ(s.characters.size(), 2u);
  EXPECT_EQ(s.characters[0].handle, 0);
  // Character 2 names no handle. That reads as -1, because 0 is a real handle number, the one
  // character 1 uses.
  EXPECT_EQ(s.characters[1].handle, -1);
  EXPECT_EQ(s.friends[0].level, 2);
  // The list goes by order in the file, not by the record's number: black 3 is the sole such
  // record and sits at index 0.
  EXPECT_TRUE(s.blacks[0].temporary);
  EXPECT_EQ(s.messages[0].body, "a \"b\"");
  // The first message gives neither no-reply nor data, so these two lines check the defaults.
  EXPECT_FALSE(s.messages[0].noReply);
  EXPECT_TRUE(s.messages[0].data.empty());
  ASSERT_EQ(s.messages.size(), 2u);
  EXPECT_TRUE(s.messages[1].noReply);
  // Digits of either case are taken, two to a byte: 89504eFF gives four bytes.
  EXPECT_EQ(s.messages[1].data, (std::vector<std::uint8_t>{0x89, 0x50, 0x4E, 0xFF}));
  EXPECT_EQ(s.newMails, 2);
  EXPECT_EQ(s.lobbyPassword, "open sesame");
  EXPECT_EQ(s.lobbyExpansions, 0xbu);
  ASSERT_EQ(s.lobbyCharacters.size(), 1u);
  const peers::LobbyCharacter& l = s.lobbyCharacters[0];
  EXPECT_EQ(std::make_tuple(l.name, l.userId, l.world, l.id, l.renamef), std::make_tuple(std::string("Alto"), 99u, 1, 7, 1));
  // The make record as the wire carries it: job at 2, face at 4, the world at 10, gear from 12.
  EXPECT_EQ(l.make[2], 3);
  // Two-byte values lie low byte first: face 0x102 is stored as 0x02 at 4 and 0x01 at 5. The shift
  // binds tighter than the bitwise or, so no brackets are needed.
  EXPECT_EQ(l.make[4] | l.make[5] << 8, 0x102);
  EXPECT_EQ(l.make[10] | l.make[11] << 8, 1);
  EXPECT_EQ(l.make[12] | l.make[13] << 8, 1);
  // The last of the eight gear values: 12 + 7 * 2 = 26. It is the largest number two bytes hold.
  EXPECT_EQ(l.make[26] | l.make[27] << 8, 0xffff);
  EXPECT_TRUE(peers::identifierMatches(s, "pple01"));
  // The other account's identifier must fail here, although both lines share one salt.
  EXPECT_FALSE(peers::identifierMatches(s, "pple02"));
  EXPECT_FALSE(peers::identifierMatches(s, ""));
  EXPECT_EQ(a->find("Sample02")->userId, 4098u);
}

TEST(AccountsFile, FaultsNameTheirLine) {
  const std::string head = "account A\n" + identifierLine("x") + "\nuser-id 1\n";  // lines 1-3
  struct {
    // Many texts step just past a limit: handle 64 where 63 is the last, a 16-byte name where 15
    // fit, and user id 0x100000000000, one above 17592186044415.
    std::string text;
    // Compared whole, wording and line number. A fault found only later still names the record it
    // belongs to: an account without an identifier is reported on its account line.
    std::string error;
  } cases[] = {
      {"handle 0 X\n", "accounts line 1: handle before any account"},
      {head + "handle 0 X\nhandle 0 Y\n", "accounts line 5: handle 0 twice"},
      {head + "handle 64 X\n", "accounts line 4: a handle number needs a number 0-63"},
      {head + "handle 0 ABCDEFGHIJKLMNOP\n", "accounts line 4: a handle name needs 1-15 bytes"},
      {head + "handle 0 X colour=red\n", "accounts line 4: unknown field colour"},
      {head + "character 0 X handle=1\n", "accounts line 4: character 0 names handle 1, which account A does not have"},
      {head + "friend 0 user-id=2 name=B\n", "accounts line 4: field handle is missing"},
      {head + "friend 200 user-id=2 handle=0 name=B\n", "accounts line 4: a friend number needs a number 0-199"},
      {head + "message from=2 from-name=\"B title=x\n", "accounts line 4: a quoted text does not end"},
      {head + "message from=2 from-name=B data=123\n", "accounts line 4: a message's data of an odd number of hex digits"},
      {head + "message from=2 from-name=B data=12zz\n", "accounts line 4: a message's data holds a byte that is no hex digit"},
      {head + "handle 0 \"\\q\"\n", "accounts line 4: unknown escape \\q"},
      {head + "user-id 0x100000000000\n", "accounts line 4: a user id needs a number 0-17592186044415"},
      {"account A\nuser-id 1\naccount B\n", "accounts line 1: account A has no identifier"},
      {"account A\nidentifier sha256:00:11\n", "accounts line 2: identifier needs sha256:SALT:DIGEST (32 and 64 hexadecimal digits)"},
      {head + "account A\n", "accounts line 4: account A twice"},
      {head + "pet dog\n", "accounts line 4: unknown record pet"},
      {head + "handle 0 X\ncharacter 0 a handle=0\ncharacter 1 b handle=0\ncharacter 2 c handle=0\n"
              "character 3 d handle=0\ncharacter 4 e handle=0\ncharacter 5 f handle=0\ncharacter 6 g handle=0\n"
              "character 7 h handle=0\ncharacter 8 i handle=0\n",
       "accounts line 13: handle 0 has more than 8 characters"},
      {head + "lobby-character name=A world=1\n", "accounts line 4: field user-id is missing"},
      {head + "lobby-character name=ABCDEFGHIJKLMNOP user-id=1 world=1\n", "accounts line 4: field name is longer than 15 bytes"},
      {head + "lobby-character name=A user-id=1 world=1 gear=1,2,3\n",
       "accounts line 4: field gear needs 8 numbers 0-65535, comma-separated"},
      {head + "lobby-character name=A user-id=1 world=1 make=00\n", "accounts line 4: field make needs 192 hexadecimal digits"},
      {head + "lobby-password ABCDEFGHIJKLMNOPQ\n", "accounts line 4: a lobby password needs 1-16 bytes"},
      {head + "lobby-character name=A user-id=1 world=9\nworld 1 W\n",
       "accounts line 4: lobby character A is in world 9, which the file does not have"},
      {head + "world 1 W\nlobby-character name=A user-id=1 world=1\nlobby-character name=B user-id=1 world=1 id=1\n",
       "accounts line 6: lobby user-id 1 twice"},
      {head + "world 1 W\nlobby-character name=A user-id=1 world=1\nlobby-character name=A user-id=2 world=1 id=1\n",
       "accounts line 6: lobby character name A twice in world 1"},
      {head + [] {
         std::string t;
         for (int i = 0; i < 17; ++i) t += "lobby-character name=c" + std::to_string(i) + " user-id=" + std::to_string(i + 1) + " world=1 id=" + std::to_string(i) + "\n";
         return t;
       }(),
       "accounts line 20: account A has more than 16 lobby characters"},
  };
  for (auto& c : cases) {
    // A fresh string for each case, so an earlier message cannot satisfy a later one.
    std::string error;
    EXPECT_FALSE(peers::parseAccounts(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// The cases fix which actions carry a value: code, delay, split and transient do, while drop
// refuses one. Zero is refused for delay and transient, and a positive number for code.
TEST(FaultSpecs, ParseOrSayWhy) {
  struct {
    const char* text;
    bool ok;
    // For a refused spec the action and value are mere fillers, read only if the parser returns a
    // fault.
    peers::Fault::Action action;
    int value;
  } cases[] = {
      {"platform:signin:code:-5401", true, peers::Fault::code, -5401},
      {"platform:any:delay:50", true, peers::Fault::delay, 50},
      {"platform:load-handles:split:20", true, peers::Fault::split, 20},
      {"platform:message-list:drop", true, peers::Fault::drop, 0},
      {"platform:load-status:silent", true, peers::Fault::silent, 0},
      {"platform:load-friends:oversize", true, peers::Fault::oversize, 0},
      {"platform:signin:unknown", true, peers::Fault::unknown, 0},
      {"platform:search-id:transient:3", true, peers::Fault::transient, 3},
      {"platform:search-id:transient:0", false, {}, 0},
      {"platform:search-id:transient", false, {}, 0},
      {"platform:signin:code:5", false, {}, 0},
      {"platform:signin:code", false, {}, 0},
      {"platform:signin:drop:1", false, {}, 0},
      {"platform:signin:delay:0", false, {}, 0},
      {"platform:signin:explode", false, {}, 0},
      {"platform:signin", false, {}, 0},
      {":signin:drop", false, {}, 0},
  };
  for (auto& c : cases) {
    std::string error;
    auto f = peers::parseFault(c.text, &error);
    EXPECT_EQ(f.has_value(), c.ok) << c.text;
    if (f) {
      EXPECT_EQ(f->action, c.action) << c.text;
      EXPECT_EQ(f->value, c.value) << c.text;
    } else {
      // Only the spec's presence in the message is required, not its wording; an empty message
      // fails.
      EXPECT_NE(error.find(c.text), std::string::npos) << error;
    }
  }
}

}  // namespace

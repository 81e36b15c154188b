// The game-state modules' requests against the loopback zone server: each builder of the item,
// private-room, group, black-list, configuration, vote and chat modules queues its request on
// a logged-in zone connection, the connection sends it, and the peer's record of the client's
// sub-packets shows its bytes (written here by hand from the records' layouts). The records the
// server sent at the log-in (capacities, the ignore list, the configuration) are what some
// builders need first.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "main/net/game_cli/gc_modules.h"
#include "peers/zone/zone_peer.h"
#include "tests/main/net/game_cli/zone_live_fixture.h"

namespace {

using zonetest::Bytes;

// Bytes from hexadecimal digits; blanks between them are for reading.
Bytes hex(const std::string& digits) {
  std::string d;
  for (char c : digits)
    if (c != ' ') d += c;
  Bytes b;
  for (std::size_t i = 0; i + 1 < d.size(); i += 2) b.push_back(static_cast<u8>(std::stoi(d.substr(i, 2), nullptr, 16)));
  return b;
}
// A text's bytes, zeros after it to `size`.
Bytes text(const std::string& s, std::size_t size) {
  Bytes b(s.begin(), s.end());
  b.resize(size, 0);
  return b;
}
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

struct RequestsLive : zonetest::ZoneLiveTest {
  bool connectAndLogIn() { return openConnection() && waitLogIn(); }
  // The newest request of the command the server took in the first session; empty for none.
  Bytes lastRequest(unsigned command) const {
    Bytes b;
    for (const peers::ZoneRequest& r : server->requests(1))
      if (r.command == command) b = r.bytes;
    return b;
  }
};

// Each builder's request as the server took it: its length and every byte after the header
// (the padding to whole words included, which the cleared slot leaves 0).
TEST_F(RequestsLive, EachModulesBuildersSendTheirRecords) {
  struct Case {
    const char* what;
    std::function<char()> build;
    char result;  // what the builder returns when it queued the request
    unsigned command;
    Bytes data;  // the bytes after the 4-byte header
  };
  static SAVE_BLACK listed{};
  listed.ID = 0x1004;
  std::strcpy(listed.Name, "Walker04");
  const std::vector<Case> cases = {
      // Items.
      {"use", [] { return gcItemUseSet(5, 0x1001, 0x401); }, 1, GP_CLI_COMMAND_ITEM_USE, hex("01100000 00000000 0104 05 00")},
      {"throw away", [] { return gcItemDumpSet(0, 3, 7); }, 1, GP_CLI_COMMAND_ITEM_DUMP, hex("07000000 00 03 0000")},
      {"move", [] { return gcItemMovSet(0, 3, 1, 9, 2); }, 1, GP_CLI_COMMAND_ITEM_MOVE, hex("02000000 00 01 03 09")},
      {"attributes", [] { return gcItemAttrReqSet(2, 80); }, 1, GP_CLI_COMMAND_ITEM_ATTR, hex("02 50 0000")},
      {"the whole list", [] { return gcItemListReqSet(); }, 1, GP_CLI_COMAMND_ITEM_LIST, {}},
      {"merge stacks", [] { return gcItemStackSet(1); }, 1, GP_CLI_COMMAND_ITEM_STACK, hex("01000000")},
      {"make", [] { return gcItemDebugMakeSet(0x1234, 99); }, 1, GP_CLI_COMMAND_ITEM_MAKE, hex("63000000 3412 0000")},
      // The private room.
      {"enter the room", [] { return gcMyroomEnter(0x0102); }, 1, GP_CLI_COMMAND_MYROOM_ENTER, hex("0201 0000")},
      {"leave the room", [] { return gcMyroomExit(); }, 1, GP_CLI_COMMAND_MYROOM_EXIT, hex("0000 0000")},
      {"place furniture", [] { return gcMyroomLayoutSet(7, 0x0203, 1, -2, 3, -4); }, 1, GP_CLI_COMMAND_MYROOM_LAYOUT,
       hex("0302 07 01 FE 03 FC 00")},
      {"store furniture", [] { return gcMyroomBankSet(8, 0x0304); }, 1, GP_CLI_COMMAND_MYROOM_BANKIN, hex("0403 08 00")},
      {"plant", [] { return gcMyroomPlantAddSet(4, 0x0405, 5, 0x0506); }, 1, GP_CLI_COMMAND_MYROOM_PLANT_ADD,
       hex("0504 0605 04 05 0000")},
      {"check a plant", [] { return gcMyroomPlantCheckSet(4, 0x0405); }, 1, GP_CLI_COMMAND_MYROOM_PLANT_CHECK,
       hex("0504 04 00")},
      {"harvest", [] { return gcMyroomPlantCropSet(4, 0x0405, 1); }, 1, GP_CLI_COMMAND_MYROOM_PLANT_CROP,
       hex("0504 04 01")},
      {"stop a plant", [] { return gcMyroomPlantStopSet(4, 0x0405); }, 1, GP_CLI_COMMAND_MYROOM_PLANT_STOP,
       hex("0504 04 00")},
      {"change jobs", [] { return gcMyroomJobChangeSet(3, 5); }, 1, GP_CLI_COMMAND_MYROOM_JOB, hex("03 05 0000")},
      {"change the appearance", [] { return gcMyroomRozevaChengeSet(); }, 1, GP_CLI_COMMAND_MYROOM_ROZEVA, {}},
      // Groups.
      {"invite", [] { return gcGroupSolicitReqSet(0x1001, 0x401, 0); }, 1, GP_CLI_COMMAND_GROUP_SOLICIT_REQ,
       hex("01100000 0104 00 00")},
      {"answer an invitation", [] { return gcGroupSolicitResSet(1); }, 1, GP_CLI_COMMAND_GROUP_SOLICIT_RES,
       hex("01 000000")},
      {"leave", [] { return gcGroupLeaveSet(0); }, 1, GP_CLI_COMMAND_GROUP_LEAVE, hex("00 000000")},
      {"remove by name", [] { return gcGroupStrike2Set(0, "Hanako"); }, 1, GP_CLI_COMMAND_GROUP_STRIKE,
       cat({hex("00000000 0000 00 00"), text("Hanako", 16)})},
      {"change by name", [] { return gcGroupChangeSet2(2, "Hanako", 1); }, 1, GP_CLI_COMMAND_GROUP_CHANGE2,
       cat({text("Hanako", 16), hex("02 01 0000")})},
      {"the member list", [] { return gcGroupListReqSet(2); }, 1, GP_CLI_COMMAND_GROUP_LIST_REQ, hex("02 000000")},
      {"the group id", [] { return gcGroupCheckID(1, [](int, u32) {}); }, 1, GP_CLI_COMMAND_GROUP_CHECKID, {}},
      {"make a chat group", [] { return gcGroupComlinkMakeSet(1); }, 1, GP_CLI_COMMAND_GROUP_COMLINK_MAKE,
       hex("01 000000")},
      {"equip the chat-group item",
       [] {
         static const char name[16] = "Linkpearl";  // the item's name field: 15 bytes are sent
         return gcGroupComlinkActiveSet(3, 1, name, 15, 8, 1);
       },
       1,
       GP_CLI_COMMAND_GROUP_COMLINK_ACTIVE, cat({hex("8F F1 03 01"), text("Linkpearl", 16)})},
      {"read the board", [] { return gcGroupGetComlinkMessage(0x1234, nullptr, nullptr); }, 1,
       GP_CLI_COMMAND_GET_CLMSG, cat({hex("00 00 0100 34120000"), Bytes(128, 0)})},
      {"write the board", [] { return gcGroupSetComlinkMessage("Meet at noon", 12); }, 1, GP_CLI_COMMAND_SET_CLMSG,
       cat({hex("40 00 0200 00000000"), text("Meet at noon", 128)})},
      // The ignore list: the edit is queued (0), once the list has come.
      {"ignore a name", [] { return gcEditBlack(&listed, 0, nullptr, nullptr); }, 0, GP_CLI_COMMAND_BLACK_EDIT,
       cat({hex("04100000"), text("Walker04", 16), hex("00 000000")})},
      // The configuration: one flag, then the whole block as the server last sent it.
      {"automatic party on", [] { return gcConfSet2(6, 7); }, 1, GP_CLI_COMMAND_CONFIG,
       hex("00800000 00000000 00000000 01 000000")},
      {"the whole configuration", [] { return gcConfSend(); }, 1, GP_CLI_COMMAND_CONFIG,
       hex("01020304 05060708 090a0b0c 00 000000")},
      // Votes and dice.
      {"propose", [] { return gcSwitchProposal(1, "Go east?"); }, 1, GP_CLI_COMMAND_SWITCH_PROPOSAL,
       cat({hex("01"), text("Go east?", 11)})},
      {"vote", [] { return gcSwitchVote("Walker01", 2); }, 1, GP_CLI_COMMAND_SWITCH_VOTE,
       cat({hex("02"), text("Walker01", 11)})},
      {"dice", [] { return gcDiceSet(6); }, 1, GP_CLI_COMMAND_DICE, hex("06000000")},
      // Chat.
      {"say", [] { return gcChatStdSend(0, nullptr, "Hello"); }, 1, GP_CLI_COMMAND_CHAT_STD,
       cat({hex("00 00"), text("Hello", 6)})},
      {"tell", [] {
         char name[] = "Hanako";
         return gcChatNameSend(name, nullptr, "Hi");
       }, 1, GP_CLI_COMMAND_CHAT_NAME, cat({hex("00"), text("Hanako", 15), text("Hi", 4)})},
  };
  serve("on LOGIN itemmax ItemNum=30,80,80\n"
        "on LOGIN blacklist First=1 Last=1\n"
        "on LOGIN config ConfData=0102030405060708090a0b0c\n");
  zone(
      [&] {
        ASSERT_TRUE(connectAndLogIn()) << dump();
        // The log-in's records reach their modules.
        ASSERT_TRUE(until([] { return gcItemMaxSpaceGet(0) == 30 && gcCheckBlack("Walker04") == 0; })) << dump();
        for (const Case& c : cases) {
          SCOPED_TRACE(c.what);
          const std::size_t before = server->requests(1).size();
          ASSERT_EQ(c.build(), c.result);
          ASSERT_TRUE(until([&] {
            const auto r = server->requests(1);
            return std::any_of(r.begin() + static_cast<std::ptrdiff_t>(before), r.end(),
                               [&](const peers::ZoneRequest& q) { return q.command == c.command; });
          })) << dump();
          const Bytes r = lastRequest(c.command);
          ASSERT_GE(r.size(), 4u);
          EXPECT_EQ(r.size(), 4 + c.data.size());
          EXPECT_EQ(Bytes(r.begin() + 4, r.end()), c.data);
        }
        // The edit's answer came back: the name is listed now.
        EXPECT_TRUE(until([] { return gcCheckBlack("Walker04") == 1; })) << dump();
        EXPECT_EQ(server->peer().blackList(zonetest::kUnique),
                  (std::vector<peers::ZoneBlackEntry>{{0x1004, "Walker04"}}));
      },
      false);
}

}  // namespace

// The game-status checks and look-ups over synthetic characters, zone flags, item tables and
// key items (tests/main/ui/target_fixture.h): the status tests, the action check's refusals and
// their order, hostility, the zone tests and names, the chat-group item and the key items.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "main/text/msg_zur.h"
#include "main/text/ro_codec.h"
#include "main/ui/game_status.h"
#include "tests/main/text/chat_log.h"
#include "tests/main/text/strings_fixture.h"
#include "tests/main/ui/target_fixture.h"

namespace game_status_test {

using targettest::Char;
using targettest::World;

// Table index the tests give the own character. The log-in test also uses 0x11, the index next to
// it, as an entry that holds nobody.
constexpr u32 kOwn = 0x10;

// One row sets both status fields and checks all five tests, so it also proves that the tests it
// does not name stay 0. IsCombine looks at server_statsu: kGStatItemMake there gives 1, while the
// same number in game_status gives 0.
TEST(GameStatus, StatusTestsReadTheOwnCharacter) {
  struct Case {
    int status, server;
    char ploover, fishing, combine, healing, sitting;
  } cases[] = {
      {kGStatPloover, 0, 1, 0, 0, 0, 0},
      {kGStatFishing, 0, 0, 1, 0, 0, 0},
      {38, 0, 0, 0, 0, 0, 0},  // a later fishing stage
      {43, 0, 0, 0, 0, 0, 0},
      {0, kGStatItemMake, 0, 0, 1, 0, 0},
      {kGStatItemMake, 0, 0, 0, 0, 0, 0},  // synthesis is what the server says
      {kGStatObl, 0, 0, 0, 0, 1, 0},
      {kGStatCamp, 0, 0, 0, 0, 1, 0},
      {kGStatSit, 0, 0, 0, 0, 0, 1},
  };
  World w;
  Char& own = w.addOwn(kOwn, 0x101);
  // Both fields are written on each pass, so one character can serve all rows without carrying a
  // status over.
  for (const Case& c : cases) {
    own.v.game_status = c.status;
    own.v.server_statsu = c.server;
    SCOPED_TRACE(c.status);
    EXPECT_EQ(IsPloover(), c.ploover);
    EXPECT_EQ(IsFishing(), c.fishing);
    EXPECT_EQ(IsCombine(), c.combine);
    EXPECT_EQ(IsHealing(), c.healing);
    EXPECT_EQ(IsSitting(), c.sitting);
    EXPECT_EQ(IsGameStatus(c.status), 1);
    // The neighbouring number must fail, which shows an exact comparison and not a range.
    EXPECT_EQ(IsGameStatus(c.status + 1), 0);
  }
  // Without the own buffer (before log-in, or its entry empty) every test answers 0.
  own.v.game_status = kGStatSit;
  // The character at kOwn is still in the table and still sitting, so the zeros come from the
  // missing own buffer and not from its status.
  for (u16 login : {u16{0}, u16{0x11}}) {
    w.login = login;
    EXPECT_EQ(RoGetOwn(), nullptr);
    EXPECT_EQ(IsSitting(), 0);
    EXPECT_EQ(IsGameStatus(kGStatSit), 0);
  }
}

TEST(GameStatus, ThePetIsTheOwnBuffersPetIndex) {
  World w;
  Char& own = w.addOwn(kOwn, 0x101);
  EXPECT_EQ(RoGetPet(), nullptr) << "no pet";
  Char& pet = w.add(0x40, 0x01000040, "Pet");
  own.v.PetIndex = 0x40;
  EXPECT_EQ(RoGetOwn(), own.buff());
  EXPECT_EQ(RoGetPet(), pet.buff());
  // No character was added at 0x41, so a non-zero index alone does not make a pet.
  own.v.PetIndex = 0x41;
  EXPECT_EQ(RoGetPet(), nullptr) << "an empty entry";
}

// The mask chooses which conditions are asked about, and the answer is 1 when none of them holds.
// In the first row sitting and the residence flag both hold under mask 0x3F, yet only "sitting" is
// told. In the second the character sits as well, but mask 0x04 does not ask for it, so nothing is
// refused.
TEST(GameStatus, TheActionCheckPrintsOnlyTheFirstRefusal) {
  struct Case {
    const char* what;
    int status, server;
    u32 zoneFlag;
    int puf;
    int mask;
    char answer;
    std::vector<std::string> told;
  } cases[] = {
      {"sitting in a residence", kGStatSit, 0, 0x100, -1, 0x3F, 0, {"sitting"}},
      {"sitting, only synthesis asked", kGStatSit, 0, 0, -1, 0x04, 1, {}},
      {"resting before sitting", kGStatCamp, 0, 0, -1, 0x30, 0, {"resting"}},
      {"riding", kGStatPloover, 0, 0, -1, 0x01, 0, {"riding"}},
      {"fishing", kGStatFishing, 0, 0, -1, 0x02, 0, {"fishing"}},
      {"synthesising", 0, kGStatItemMake, 0, -1, 0x04, 0, {"synthesising"}},
      {"a residence", 0, 0, 0x100, -1, 0x08, 0, {"residence"}},
      {"only the residence zone's flag", 0, 0, 0, 1, 0x08, 1, {}},
      {"nothing holds", 0, 0, 0, -1, 0x3F, 1, {}},
  };
  for (const Case& c : cases) {
    // A failed ASSERT inside this lambda leaves only the lambda, and the loop goes on with the
    // next row. The assertion on the strings stands before the global is replaced, so leaving
    // there needs no restoring.
    uitest::runStrings([&] {
      ASSERT_TRUE(uitest::loadSource(7, "68: residence\n75: riding\n76: fishing\n77: synthesising\n80: resting\n"
                                        "159: sitting\n"));
      CDuMsgZurData* saved = g_pMsgZurData;
      g_pMsgZurData = DuNewMsgZurData();
      {
        // A new log for each row lets the comparison cover everything that was told. The inner
        // scope ends before g_pMsgZurData is put back, so the log and the world are destroyed
        // while the row's message object is still installed.
        uitest::ChatLog chat;
        World w;
        Char& own = w.addOwn(kOwn, 0x101);
        own.v.game_status = c.status;
        own.v.server_statsu = c.server;
        w.zoneFlag = c.zoneFlag;
        w.pufZoneFlag = c.puf;
        EXPECT_EQ(CheckGameStatus(c.mask), c.answer) << c.what;
        EXPECT_EQ(chat.texts(), c.told) << c.what;
      }
      g_pMsgZurData = saved;
    });
  }
}

// IsPufHouse(0) accepts only the zone's own 0x100 flag. IsPufHouse(1) accepts that flag or a zone
// connection flag of 1, and treats "no connection" (-1) like 0.
TEST(GameStatus, TheResidenceTests) {
  World w;
  struct Case {
    u32 zoneFlag;
    int puf;  // -1 no zone connection
    char inside, outside;
  } cases[] = {
      {0x100, -1, 1, 1},
      {0, 1, 0, 1},
      {0, 0, 0, 0},
      {0, -1, 0, 0},
  };
  for (const Case& c : cases) {
    w.zoneFlag = c.zoneFlag;
    w.pufZoneFlag = c.puf;
    EXPECT_EQ(IsPufHouse(0), c.inside) << c.zoneFlag << " " << c.puf;
    EXPECT_EQ(IsPufHouse(1), c.outside) << c.zoneFlag << " " << c.puf;
  }
  // 211 is a single exception and not a limit: the numbers on both sides of it answer 1.
  EXPECT_EQ(IsFishArea(211), 0);
  EXPECT_EQ(IsFishArea(210), 1);
  EXPECT_EQ(IsFishArea(212), 1);
}

// The rows fix which rule wins. Bit 0x100 overrides both the monster and the charm flag, and bit
// 0x400 counts only when the target and the own character both have it.
TEST(GameStatus, HostilityInItsOrder) {
  struct Case {
    const char* what;
    u32 kinds;
    u8 monster, charm;
    u32 ownKinds;
    bool withOwn;
    char enemy;
  } cases[] = {
      {"a monster", 0, 1, 0, 0, true, 1},
      {"a charmed character", 0, 0, 1, 0, true, 1},
      {"charmed but of bit 0x100", 0x100, 0, 1, 0, true, 0},
      {"a monster of bit 0x100", 0x100, 1, 0, 0, true, 0},
      {"both of a player fight", 0x400, 0, 0, 0x400, true, 1},
      {"only the target of a fight", 0x400, 0, 0, 0, true, 0},
      {"a fight without the own buffer", 0x400, 0, 0, 0x400, false, 0},
      {"a monster without the own buffer", 0, 1, 0, 0, false, 1},
      {"a player character", 0x1, 0, 0, 0x400, true, 0},
  };
  for (const Case& c : cases) {
    World w;
    Char& own = w.addOwn(kOwn, 0x101);
    own.v.ActorInfo = c.ownKinds;
    // Clearing the log-in takes away the own buffer but leaves its 0x400 bit in the table. The
    // fight rule then fails, while the monster rule, which needs no own buffer, still answers 1.
    if (!c.withOwn) w.login = 0;
    Char& t = w.add(0x20, 0x220, "T", 0.0f, c.kinds);
    t.v.MonsterFlag = c.monster;
    t.v.CharmFlag = c.charm;
    EXPECT_EQ(IsEnemy(t.buff()), c.enemy) << c.what;
  }
  EXPECT_EQ(IsEnemy(nullptr), 0);
}

// Categories 0 and 2 read the item tables and 3 the trade slots. The rows probe the limits: 80 and
// 9 are the last indices with data, 81 and 10 give none, and so do category 4 and negative
// arguments.
TEST(GameStatus, ItemLookUps) {
  World w;
  w.items[0][5][0] = 0xAA;
  w.items[2][80][0] = 0xBB;
  w.trade[9][0] = 0xCC;
  w.itemNo[5] = 0x1234;
  struct Case {
    int cate, tbl;
    int first;  // the first data byte, -1 for no data
  } cases[] = {
      {0, 5, 0xAA}, {2, 80, 0xBB}, {3, 9, 0xCC}, {2, 81, -1}, {3, 10, -1}, {4, 0, -1}, {-1, 0, -1}, {0, -1, -1},
  };
  for (const Case& c : cases) {
    const u8* d = RoGetItemDataCategory(c.cate, c.tbl);
    // A data byte lies between 0 and 255, so -1 cannot be mistaken for one.
    EXPECT_EQ(d ? d[0] : -1, c.first) << c.cate << " " << c.tbl;
  }
  EXPECT_EQ(RoGetItemNo(5), 0x1234);
  EXPECT_EQ(RoGetItemNo(81), 0);
  // 700 is the last of three entries, so the search has to pass the others. 12 is in this list
  // too, but the check below asks list 0 for it.
  w.looked[1] = {0xFFFF, 12, 700};
  EXPECT_EQ(RoIsHaveItem(1, 700), 1);
  EXPECT_EQ(RoIsHaveItem(1, 13), 0);
  EXPECT_EQ(RoIsHaveItem(0, 12), 0);
  // The tables stay filled, so the empty answers below come from the zone connection alone.
  w.zone = false;
  EXPECT_EQ(RoGetItemDataCategory(0, 5), nullptr) << "outside a zone connection";
  EXPECT_EQ(RoGetItemNo(5), 0);
}

TEST(GameStatus, TheChatGroupItemsNameAndColour) {
  World w;
  std::array<u8, 24>& d = w.items[0][7];
  const u16 colour = 15 | 0 << 4 | 8 << 8 | 3 << 12;  // r 15, g 0, b 8 (a is not used)
  // The colour is 0x380F and is stored low byte first: 0x0F, then 0x38.
  d[6] = static_cast<u8>(colour);
  d[7] = static_cast<u8>(colour >> 8);
  d[8] = 1;
  // Nine bytes precede the packed name, and 9 + 15 fills the 24-byte entry exactly.
  std::memcpy(d.data() + 9, ToCompressStr("LinkShell"), 15);
  char name[24] = {};
  unsigned long rgb = 0;
  EXPECT_EQ(RoGetComlinkData(7, name, &rgb), 1);
  EXPECT_STREQ(name, "LinkShell");
  // The three colour bytes fit 56 + 13 * channel: r 15 gives 251 (0xFB), g 0 gives 56 (0x38) and b
  // 8 gives 160 (0xA0). The stored fourth channel, 3, does not show in the top byte.
  EXPECT_EQ(rgb, 0x80FB38A0ul);
  // Both outputs are optional: the call still answers 1 when neither is wanted.
  EXPECT_EQ(RoGetComlinkData2(0, 7, nullptr, nullptr), 1);
  d[8] = 0;
  EXPECT_EQ(RoGetComlinkData(7, name, &rgb), 0) << "no chat group";
  EXPECT_EQ(RoGetComlinkData2(3, 12, name, &rgb), 0) << "no slot";
}

TEST(GameStatus, KeyItemBits) {
  World w;
  w.keyItems[0] = 0x01;       // item 0
  w.keyItems[4 + 3] = 0x80;   // item 63: word 1, bit 31
  w.keyItems[63] = 0x80;      // item 511
  // Bit n is bit n % 8 of byte n / 8. For 63 that is bit 7 of byte 7, for 511 bit 7 of byte 63.
  for (int bit : {0, 63, 511}) EXPECT_EQ(RoEventFlag(bit), 1) << bit;
  // 62 and 510 share a byte with a set bit, so they catch a wrong shift. 512 and -1 lie outside
  // the 64 bytes and answer 0.
  for (int bit : {1, 62, 510, 512, -1}) EXPECT_EQ(RoEventFlag(bit), 0) << bit;
}

TEST(GameStatus, ZoneNamesFallBackToTheUnknownZone) {
  uitest::runStrings([] {
    ASSERT_TRUE(uitest::loadSource(4, "1: Short\n"));
    ASSERT_TRUE(uitest::loadSource(21, "1: The Long Name\n"));
    ASSERT_TRUE(uitest::loadSource(9, "64: somewhere\n"));
    // The second argument chooses the source: 0 reads the short names, 1 the long ones. Zone 350
    // falls back to the text "somewhere" for the short name only; its long name is null.
    EXPECT_STREQ(RoGetZoneName(101, 0), "Short");
    EXPECT_STREQ(RoGetZoneName(101, 1), "The Long Name");
    EXPECT_STREQ(RoGetZoneName(350, 0), "somewhere");
    EXPECT_EQ(RoGetZoneName(350, 1), nullptr);
  });
}

}  // namespace game_status_test

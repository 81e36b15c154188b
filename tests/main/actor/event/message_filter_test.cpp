// The battle-message filter: the relation table chosen by caster and target, the filter word,
// the damage display's log and pop-up outputs, the tables against the message rows, the system
// message levels and the compass test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/event/message_filter.h"
#include "main/net/game_cli/game_cli.h"
#include "main/text/config.h"
#include "tests/main/net/game_cli/group_fixture.h"
#include "tests/main/net/game_cli/black_fixture.h"
#include "tests/support/config_store.h"

namespace message_filter_test {

constexpr u16 kPlayer = 10;
constexpr u32 kPlayerUnique = 0x0000100A;
constexpr u16 kPet = 20;
constexpr u16 kPartyMember = 30;
constexpr u32 kPartyUnique = 0x0000101E;
constexpr u16 kAllianceMember = 40;
constexpr u32 kAllianceUnique = 0x00001028;
constexpr u16 kMonster = 50;
constexpr u16 kStranger = 60;  // a player character in no group of the player
constexpr u16 kImpostor = 70;  // carries the player's own unique number at another index
constexpr u16 kNoBuffer = 80;  // the client knows no such character

// The player with a pet, a party and an alliance; every global the filter reads restored at the end.
class MessageFilterWorld : public ::testing::Test {
 protected:
  tzvmtest::ConfigStore config_;
  void SetUp() override {
    reset();
    VmAtelBuff* player = put(kPlayer, kPlayerUnique);
    player->PetIndex = kPet;
    put(kPet, 0x01000014);
    put(kPartyMember, kPartyUnique);
    put(kAllianceMember, kAllianceUnique);
    put(kMonster, 0x01000032);
    put(kStranger, 0x0000103C);
    put(kImpostor, kPlayerUnique);
    LoginActIndex = kPlayer;
    // The party and alliance table lists the player too, as the server's does; the alliance
    // member is in the alliance's other party.
    gcZoneSendQueOpen(4);
    pGlobalNowZone->UniqueNo = kPlayerUnique;
    pGlobalNowZone->ActIndex = kPlayer;
    pGlobalNowZone->ZoneNo = 1;
    EXPECT_TRUE(group_fixture::Set({{kPartyUnique, kPartyMember, 1, 0}, {kAllianceUnique, kAllianceMember, 1, 1}}));
    setFilter(0);
    SetConfig(NU_CONFIG_DAMAGEDISPLAY, 1);
  }
  void TearDown() override { reset(); }

  static void reset() {
    for (VmAtelBuff*& p : ActerBuffPtr) p = nullptr;
    LoginActIndex = 0;
    SetConfigDefault(NU_CONFIGGROUP_ALL);
    gcZoneSendQueClose();
    pGlobalNowZone = nullptr;
    RecvKingCounterFlag = 0;
  }

  VmAtelBuff* put(u16 index, u32 unique) {
    VmAtelBuff* b = &buffs_.emplace_back();  // in place: the class's own new takes the element heap
    b->id.GuideNo = index;
    b->id.UniqueNo = unique;
    ActerBuffPtr[index] = b;
    return b;
  }
  static void setFilter(u32 word) {
    if (!pGlobalNowZone) gcZoneSendQueOpen(4);  // the zone record that keeps it
    SAVE_CONF* conf = blackfix::conf();
    ASSERT_NE(conf, nullptr);
    *conf = SAVE_CONF{};
    conf->SetMassageFilter(word);
  }
  // The id of the character at `index` as a packet names it (its buffer's, or a made-up one).
  static CHAR_ID idOf(u16 index) {
    if (index < kActerBuffNum && ActerBuffPtr[index]) return ActerBuffPtr[index]->id;
    return CHAR_ID{index, 0x01000000u + index};
  }
  static char filter(u16 cas, u16 tar, u16 mes, char mode, u8* pop = nullptr) {
    CHAR_ID c = idOf(cas);
    CHAR_ID t = idOf(tar);
    u8 ignored = 0;
    return MessageFilter(&c, &t, mes, mode, pop ? pop : &ignored);
  }

  std::deque<VmAtelBuff> buffs_;
};

// Message 1 has a different bit in each relation table, so the one bit that hides it names the
// table chosen.
TEST_F(MessageFilterWorld, TheRelationOfCasterAndTargetChoosesTheTable) {
  struct Case {
    const char* what;
    u16 cas, tar;
    u32 bit;
  };
  const Case cases[] = {
      {"player hits a monster", kPlayer, kMonster, 0x40},
      {"a monster hits the player", kMonster, kPlayer, 0x200},
      {"the player targets self: the target counts first", kPlayer, kPlayer, 0x200},
      {"the pet hits a monster", kPet, kMonster, 0x4000},
      {"a party member hits a monster", kPartyMember, kMonster, 0x4000},
      {"a party member hits the pet: the caster counts first", kPartyMember, kPet, 0x4000},
      {"a monster hits the pet", kMonster, kPet, 0x20000},
      {"a monster hits a party member", kMonster, kPartyMember, 0x20000},
      {"an alliance member hits a monster", kAllianceMember, kMonster, 0x80000},
      {"a monster hits an alliance member", kMonster, kAllianceMember, 0x400000},
      {"the alliance member hits a party member: the party counts first", kAllianceMember, kPartyMember, 0x20000},
      {"a monster hits a stranger", kMonster, kStranger, 0x800},
      {"the player's number at another index is no party member", kImpostor, kMonster, 0x800},
      {"an unknown caster hits the player", kNoBuffer, kPlayer, 0x800},
      {"the player hits an unknown target", kPlayer, kNoBuffer, 0x800},
      {"a caster index past the buffer table", 5000, kPlayer, 0x800},
  };
  constexpr u32 kAllBits[] = {0x40, 0x200, 0x4000, 0x20000, 0x80000, 0x400000, 0x800};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    u32 others = 0;
    for (u32 b : kAllBits) others |= b == c.bit ? 0 : b;
    setFilter(c.bit);
    EXPECT_EQ(filter(c.cas, c.tar, 1, kMessageFilterLog), 1);
    setFilter(others);
    EXPECT_EQ(filter(c.cas, c.tar, 1, kMessageFilterLog), 0);
  }
}

TEST_F(MessageFilterWorld, NullCharacterIdsAndAPlayerWithoutBufferAreJudgedSafely) {
  setFilter(0x800);
  u8 pop = 9;
  CHAR_ID monster = idOf(kMonster);
  EXPECT_EQ(MessageFilter(nullptr, &monster, 1, kMessageFilterLog, &pop), 1);
  EXPECT_EQ(MessageFilter(&monster, nullptr, 1, kMessageFilterLog, &pop), 1);
  EXPECT_EQ(pop, 0);
  // Without the player's buffer there is no pet; the party still counts, the player's own
  // number coming from the zone connection.
  ActerBuffPtr[kPlayer] = nullptr;
  pGlobalNowZone->UniqueNo = kPlayerUnique;
  setFilter(0x4000);
  EXPECT_EQ(filter(kPartyMember, kMonster, 1, kMessageFilterLog), 1);
  EXPECT_EQ(filter(kPet, kMonster, 1, kMessageFilterLog), 0);
  EXPECT_EQ(filter(kImpostor, kMonster, 1, kMessageFilterLog), 0);
  // No result pointer: the decision alone.
  CHAR_ID c = idOf(kPlayer), t = idOf(kMonster);
  EXPECT_EQ(MessageFilter(&c, &t, 15, kMessageFilterPop, nullptr), 0);
}

TEST_F(MessageFilterWorld, WithoutConfigurationRecordEveryMessageIsHidden) {
  gcZoneSendQueClose();  // no zone record, no configuration
  u8 pop = 9;
  EXPECT_EQ(filter(kPlayer, kMonster, 1, kMessageFilterLog, &pop), 1);
  EXPECT_EQ(pop, 0);
  EXPECT_EQ(filter(kPlayer, kMonster, 5, kMessageFilterLog, &pop), 1);
}

TEST_F(MessageFilterWorld, FilterBitsOfPartyDamageAndReversedMessages) {
  u8 pop = 0;
  setFilter(0x4000);  // damage dealt by the party
  EXPECT_EQ(filter(kPartyMember, kMonster, 1, kMessageFilterLog, &pop), 1);
  EXPECT_EQ(pop, 0) << "a hidden message reports no pop-up kind";
  EXPECT_EQ(filter(kPartyMember, kMonster, 1, kMessageFilterPop, &pop), 1);
  setFilter(0x40);  // damage dealt by the player: not this message
  EXPECT_EQ(filter(kPartyMember, kMonster, 1, kMessageFilterLog, &pop), 0);
  EXPECT_EQ(pop, 1);
  // Message 33 reverses the sides: with the player as caster it is the player-as-target bit.
  setFilter(0x200);
  EXPECT_EQ(filter(kPlayer, kMonster, 33, kMessageFilterLog), 1);
  EXPECT_EQ(filter(kPlayer, kMonster, 1, kMessageFilterLog), 0);
  setFilter(0x40);
  EXPECT_EQ(filter(kPlayer, kMonster, 33, kMessageFilterLog), 0);
}

// Log line and pop-up by damage display and the message's pop-up kind.
TEST_F(MessageFilterWorld, DamageDisplayPicksLogOrPopUp) {
  struct Case {
    u16 mes;
    int display;
    u8 kind;
    char logHidden, popHidden;
  };
  const Case cases[] = {
      {15, 0, 3, 0, 1}, {15, 1, 3, 0, 0}, {15, 2, 3, 1, 0},  // a pop-up message
      {7, 2, 2, 1, 0},                                        // kind 2
      {5, 0, 0, 0, 1},  {5, 1, 0, 0, 1},  {5, 2, 0, 0, 1},   // no entry: log only
      {160, 2, 0, 0, 1},                                      // in the damage row without a pop-up
      {3, 2, 0, 0, 1},                                        // a defeat
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("message " + std::to_string(c.mes) + ", display " + std::to_string(c.display));
    SetConfig(NU_CONFIG_DAMAGEDISPLAY, c.display);
    u8 pop = 9;
    EXPECT_EQ(filter(kMonster, kStranger, c.mes, kMessageFilterLog, &pop), c.logHidden);
    EXPECT_EQ(pop, c.kind);
    pop = 9;
    EXPECT_EQ(filter(kMonster, kStranger, c.mes, kMessageFilterPop, &pop), c.popHidden);
    EXPECT_EQ(pop, c.kind);
  }
}

TEST_F(MessageFilterWorld, MessageNumbersPastTheTablesUseEntryZero) {
  setFilter(0xFFFFFFFFu);  // entry 0 hides nothing, whatever the word
  SetConfig(NU_CONFIG_DAMAGEDISPLAY, 2);
  for (u16 mes : {u16{512}, u16{513}, u16{0x4000}, u16{0xFFFF}}) {
    SCOPED_TRACE(mes);
    u8 pop = 9;
    EXPECT_EQ(filter(kPlayer, kMonster, mes, kMessageFilterLog, &pop), 0);
    EXPECT_EQ(pop, 0);
    EXPECT_EQ(filter(kPlayer, kMonster, mes, kMessageFilterPop, &pop), 1);
  }
}

// The message rows, written out as the filter's documentation gives them: messages, the seven
// relation entries, the pop-up kind and the messages of the row without a pop-up.
struct ExpectedRow {
  const char* messages;
  u32 entry[7];
  u8 pop;
  const char* noPop;
};
const ExpectedRow kExpectedRows[] = {
    {"1 2 67 110 130 157 160-165 167 169 185 187 196 197 223 225-229 252 264 265 274 275 281 288-302 317 329-335 "
     "352 353",
     {0x40, 0x200, 0x4000, 0x20000, 0x80000, 0x400000, 0x800},
     1,
     "160 164 329-335"},
    {"33 44", {0x200, 0x40, 0x20000, 0x4000, 0x400000, 0x80000, 0x800}, 1, ""},
    {"15 30-32 63 69 70 75 76 85 86 137 139 153 156 158 188 189 221 240 244 245 248 282-284 312 323 324 354 355",
     {0x80, 0x100, 0x8000, 0x10000, 0x100000, 0x200000, 0x1000},
     3,
     ""},
    {"7 24-26 102 103 122 224 238 263 276 306 318", {0x20, 0x20, 0, 0x2000, 0, 0x40000, 0x400}, 2, ""},
    {"23 100 101 108 109 115-121 123-126 128 129 131-135 140 142-148 150 152 203-206 241 303-305 311 350 351",
     {0x20, 0x20, 0x2000, 0x400, 0x40000, 0x400, 0x400},
     0,
     ""},
    {"82 83 93 127 136 138 141 149 151 159 166 168 186 194 230 231 236 237 242 243 266-273 277-280 285-287 319-322 "
     "341-344",
     {0x20, 0x20, 0x400, 0x2000, 0x400, 0x40000, 0x400},
     0,
     ""},
    {"3 28 43 326 327", {0x10, 0x10, 0x800000, 0x2000000, 0x1000000, 0x2000000, 0x2000000}, 0, ""},
};

std::vector<int> parseMessages(const char* text) {
  std::vector<int> out;
  std::istringstream in(text);
  std::string item;
  while (in >> item) {
    const std::size_t dash = item.find('-');
    const int first = std::atoi(item.c_str());
    const int last = dash == std::string::npos ? first : std::atoi(item.c_str() + dash + 1);
    for (int m = first; m <= last; ++m) out.push_back(m);
  }
  return out;
}

TEST(MessageFilterTables, EveryMessageHasItsRowsEntriesAndNoOtherHasAny) {
  const MessageFilterTable* tables[] = {&MessageFilterType,  &MessageFilterType2, &MessageFilterType3,
                                        &MessageFilterType4, &MessageFilterType5, &MessageFilterType6,
                                        &MessageFilterType7};
  int rowOf[kMessageFilterNum];
  bool noPop[kMessageFilterNum] = {};
  for (int& r : rowOf) r = -1;
  for (int r = 0; r < static_cast<int>(std::size(kExpectedRows)); ++r) {
    for (int m : parseMessages(kExpectedRows[r].messages)) {
      ASSERT_EQ(rowOf[m], -1) << "message " << m << " listed twice";
      rowOf[m] = r;
    }
    for (int m : parseMessages(kExpectedRows[r].noPop)) noPop[m] = true;
  }
  for (int m = 0; m < kMessageFilterNum; ++m) {
    SCOPED_TRACE("message " + std::to_string(m));
    const ExpectedRow* row = rowOf[m] < 0 ? nullptr : &kExpectedRows[rowOf[m]];
    for (int t = 0; t < 7; ++t) EXPECT_EQ((*tables[t])[m], row ? row->entry[t] : 0u) << "table " << t + 1;
    EXPECT_EQ(MessagePopType[m], row && !noPop[m] ? row->pop : 0);
  }
}

TEST(MessageFilterTables, SystemMessageLevels) {
  for (int i = 0; i < kSysMesNum; ++i) {
    SCOPED_TRACE(i);
    int expected = 3;
    if (i == 7 || i == 8 || (i >= 118 && i <= 121)) expected = 2;
    if (i == 89) expected = 0;
    if (i == 90 || i == 91) expected = 1;
    EXPECT_EQ(sysmes_mask_level[i], expected);
  }
}

TEST_F(MessageFilterWorld, CompassNeedsTheStartUpDataAndAZoneOutsideTheClosedMaps) {
  GC_ZONE zone;
  struct Case {
    u8 ready;
    bool inZone;
    u16 map;
    bool allowed;
  };
  const Case cases[] = {
      {1, true, 219, true},  {1, true, 220, false}, {1, true, 221, false}, {1, true, 222, true},
      {1, true, 223, false}, {1, true, 228, false}, {1, true, 229, true},  {0, true, 100, false},
      {1, false, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("map " + std::to_string(c.map) + (c.ready ? "" : ", start-up pending") +
                 (c.inZone ? "" : ", no zone"));
    zone.MapNumber = c.map;
    RecvKingCounterFlag = c.ready;
    pGlobalNowZone = c.inZone ? &zone : nullptr;
    EXPECT_EQ(IsCompass(), c.allowed);
  }
}

}  // namespace message_filter_test

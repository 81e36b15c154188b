// The equipment and inspection rules over the item world (zone tables, sent requests, real
// definitions): slot names, the can-wear test, the equip request with the sub-weapon rules,
// the equipped tests, the grid's cursor, the inspection's start and the inspect message.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/net/game_cli/gc_equip.h"
#include "main/net/game_prot/game_prot.h"
#include "main/text/msg_zur.h"
#include "main/windows/status/equip.h"
#include "main/windows/status/status_windows.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/windows/item/item_fixture.h"

namespace {

using itemworld::World;

TEST(EquipNamesTest, NamesGiveSlotsAndLatinNamesAreLowerCased) {
  struct Case {
    const char* name;
    int slot;
    const char* after;
  } cases[] = {
      {"Main", 0, "main"},   {"MAIN", 0, "main"},   {"main", 0, "main"},     {"l.ear", 11, "l.ear"},
      {"ear2", 12, "ear2"},  {"R.Ring", 14, "r.ring"}, {"ring1", 13, "ring1"}, {"Back", 15, "back"},
      {"\x93\xAA", 4, "\x93\xAA"},  // the Japanese name of the head, unchanged
      {"\x89\x45\x8E\xA8", 12, "\x89\x45\x8E\xA8"},
      {"hat", -1, "hat"},    {"", -1, ""},          {"1Main", -1, "1Main"},  // not lower-cased: a digit first
  };
  for (const Case& c : cases) {
    char buf[32];
    std::strcpy(buf, c.name);
    EXPECT_EQ(CDuEquip::GetEquipNoByName(buf), c.slot) << c.name;
    EXPECT_STREQ(buf, c.after) << c.name;
  }
  EXPECT_EQ(CDuEquip::GetEquipNoByName(nullptr), -1);
}

TEST(EquipGridTest, CursorWrapsInColumnsAndRows) {
  struct Case {
    int from;
    short key;
    int to;
  } cases[] = {
      {1, 1, 2}, {4, 1, 1}, {1, 2, 4}, {6, 2, 5}, {1, 4, 13}, {5, 4, 1}, {13, 3, 1}, {10, 3, 14}, {7, 5, 7},
  };
  for (const Case& c : cases) EXPECT_EQ(CDuEquipBase::GridMove(c.from, c.key), c.to) << c.from << " " << c.key;
  // Slots and buttons agree both ways; the reading order is the grid row by row.
  for (int s = 0; s < 16; ++s) EXPECT_EQ(CDuEquipBase::SlotOfButton(CDuEquipBase::ButtonOfSlot(s)), s);
  EXPECT_EQ(CDuEquipBase::SlotOfButton(17), -1);
  EXPECT_EQ(CDuEquipBase::SlotOfButton(buttonOrderTbl[6]), 11);  // the left-ear names' slot
}

// The player's character: an actor with its buffer, race 2, and the status block.
struct Player {
  VmActor actor;
  VmAtelBuff buff;
  VmActor* savedControl = VmActor::control_actor;
  STATUS_DATA savedStatus = status_data;
  CDuMsgZurData* savedMsg = g_pMsgZurData;
  Player() {
    buff.race = 2;
    actor.atel_work = &buff;
    VmActor::control_actor = &actor;
    status_data = STATUS_DATA{};
    status_data.mjob_no = 1;
    status_data.mjob_lv = 10;
    status_data.RdyFlag = 1;
  }
  ~Player() {
    actor.atel_work = nullptr;
    VmActor::control_actor = savedControl;
    status_data = savedStatus;
    g_pMsgZurData = savedMsg;
  }
};

// Wearable sample-like definitions: a main weapon, a two-handed one, a sub weapon and a helm,
// for race 2 and job 1 (and job 13 for the sub weapon), level 10.
std::vector<datapack::ItemRecord> wearables() {
  auto add = [](std::uint32_t no, std::uint16_t kind, std::uint16_t pos, std::uint16_t skill, std::uint16_t jobs,
                std::uint16_t lv) {
    datapack::ItemRecord r;
    r.itemNo = no;
    r.kind = kind;
    r.stackMax = 1;
    r.name = r.enName = r.fullName = "Gear";
    r.equipPos = pos;
    r.equipRace = 0x0004;
    r.equipJob = jobs;
    r.equipLv = lv;
    r.useSkill = skill;
    return r;
  };
  return {add(0x4101, 4, 0x0003, 3, 0x2002, 1),   // a sword, main or sub
          add(0x4102, 4, 0x0001, 4, 0x2002, 1),   // a great sword (two-handed skill 4)
          add(0x3101, 5, 0x0010, 0, 0x0002, 10),  // a helm of level 10
          add(0x3102, 5, 0x0010, 0, 0x0002, 11),  // a helm of level 11
          add(0x3103, 5, 0x0010, 0, 0x0004, 1),   // a helm of job 2 only
          add(0x3104, 5, 0x0002, 0, 0x0002, 1)};  // a shield for the sub slot
}

// The requests as {slot, inventory index}.
std::vector<std::pair<int, int>> changes(World& w) {
  std::vector<std::pair<int, int>> out;
  for (const World::Sent& s : w.sent())
    if (s.command == GP_CLI_COMMAND_EQUIP_SET) out.push_back({s.bytes[5], s.bytes[4]});
  return out;
}

TEST(EquipRulesTest, CanWearAndTheEquipRequest) {
  uitest::onElementHeap([] {
    World w;
    Player p;
    for (const datapack::ItemRecord& r : wearables()) itemtest::land(w.cache(), r);
    GC_ITEM_DATA& sword = w.put(0, 3, 0x4101);
    GC_ITEM_DATA& great = w.put(0, 4, 0x4102);
    GC_ITEM_DATA& helm10 = w.put(0, 5, 0x3101);
    GC_ITEM_DATA& helm11 = w.put(0, 6, 0x3102);
    GC_ITEM_DATA& helmJob2 = w.put(0, 7, 0x3103);
    GC_ITEM_DATA& shield = w.put(0, 8, 0x3104);
    CDuEquip equip;
    auto wear = [&](int slot, u8 index) {
      w.zone().EquipSys.EquipTbl[slot] = {static_cast<SAVE_EQUIP_KIND>(slot), index};
    };

    struct Case {
      const char* what;
      GC_ITEM_DATA* item;
      int slot;
      u8 mjob, sjob;
      u8 mainWorn;  // inventory index in the main slot (0: none)
      char answer;
      std::vector<std::pair<int, int>> sent;
    } cases[] = {
        {"helm of the player's level", &helm10, 4, 1, 0, 0, 1, {{4, 5}}},
        {"helm above the level", &helm11, 4, 1, 0, 0, 0, {}},
        {"helm of another job (the sub job does not count)", &helmJob2, 4, 1, 2, 0, 0, {}},
        {"slot the item has no bit for", &helm10, 5, 1, 0, 0, 0, {}},
        {"negative slot", &helm10, -1, 1, 0, 0, 0, {}},
        {"sub weapon without job 13", &sword, 1, 1, 0, 4, 0, {}},
        {"sub weapon, job 13 as sub job, no main weapon", &sword, 1, 1, 13, 0, 0, {}},
        {"sub weapon beside a two-handed main", &sword, 1, 13, 0, 4, 0, {}},
        {"sub weapon beside a one-handed main", &sword, 1, 1, 13, 3, 1, {{1, 3}}},
        {"armour in the sub slot needs no job 13", &shield, 1, 1, 0, 0, 1, {{1, 8}}},
    };
    for (const Case& c : cases) {
      status_data.mjob_no = c.mjob;
      status_data.sjob_no = c.sjob;
      for (int s = 0; s < 16; ++s) wear(s, 0);
      wear(0, c.mainWorn);
      (void)great;
      EXPECT_EQ(equip.SetEquipPos(c.item, c.slot), c.answer) << c.what;
      EXPECT_EQ(changes(w), c.sent) << c.what;
    }
    // With job 13 and a one-handed main weapon in slot 0, a second sword goes to the sub slot.
    GC_ITEM_DATA& sword2 = w.put(0, 9, 0x4101);
    status_data.mjob_no = 13;
    status_data.sjob_no = 0;
    wear(0, 3);
    EXPECT_EQ(equip.SetEquipPos(&sword2, 1), 1);
    EXPECT_EQ(changes(w), (std::vector<std::pair<int, int>>{{1, 9}}));
    // The same item already in its slot is refused; taking off an empty slot still sends.
    wear(4, 5);
    EXPECT_EQ(equip.SetEquipPos(&helm10, 4), 0);
    EXPECT_EQ(equip.SetEquipPos(nullptr, 4), 1);
    EXPECT_EQ(equip.SetEquipPos(nullptr, 6), 0);
    EXPECT_EQ(changes(w), (std::vector<std::pair<int, int>>{{4, 0}, {6, 0}}));
    // The equipped tests read the game state while the window is closed.
    EXPECT_EQ(equip.IsEquipment(5), 1);
    EXPECT_EQ(equip.IsEquipment(6), 0);
    EXPECT_EQ(equip.IsEquipment(0), 0);
    EXPECT_EQ(equip.IsEquipmentNo(0x3101), 1);
    EXPECT_EQ(equip.IsEquipmentNo(0x3102), 0);
    (void)helm11;
    (void)helmJob2;
    (void)shield;
    // Without an own character nothing is wearable.
    VmActor::control_actor = nullptr;
    EXPECT_EQ(equip.CanEquipment(w.cache().GetItemDataMenber(0x3101)), 0);
  });
}

// An inspection's request: the character's buffer decides, and a repeat within two seconds
// of the same character is held back.
TEST(InspectTest, BeginInspectSendsForCharactersAndMonsters) {
  uitest::onElementHeap([] {
    World w;
    CDuInspect inspect;
    CDuInspect* saved = g_pDuInspect;
    g_pDuInspect = &inspect;
    CDuInspect::Reset();
    VmAtelBuff pc, npc, monster;
    pc.id = {0x401, 0x1001};
    npc.id = {0x10, 0x01000010};
    monster.id = {0x11, 0x01000011};
    monster.MonsterFlag = 1;
    ActerBuffPtr[0x401] = &pc;
    ActerBuffPtr[0x10] = &npc;
    ActerBuffPtr[0x11] = &monster;
    auto inspects = [&] {
      int n = 0;
      for (const World::Sent& s : w.sent()) n += s.command == GP_CLI_COMMAND_EQUIP_INSPECT;
      return n;
    };
    CDuInspect::BeginInspect(0x01000010, 1);  // a non-player character below 768
    EXPECT_EQ(inspects(), 0);
    CDuInspect::BeginInspect(0x01000011, 1);  // a monster
    EXPECT_EQ(inspects(), 1);
    EXPECT_EQ(gcEquipInspectedUniqNo(), 0x01000011u);
    CDuInspect::LastInspectTime = 0;
    CDuInspect::BeginInspect(0x1001, 1);
    EXPECT_EQ(inspects(), 1);
    EXPECT_EQ(gcEquipInspectedActIndex(), 0x401u);
    // Same character within two seconds (a request at second 1, the clock at 0): held back;
    // after the window closed (no request counted): sent at once.
    CDuInspect::LastInspectTime = 1;
    CDuInspect::BeginInspect(0x1001, 1);
    EXPECT_EQ(inspects(), 0);
    CDuInspect::LastInspectTime = 0;
    CDuInspect::BeginInspect(0x1001, 1);
    EXPECT_EQ(inspects(), 1);
    CDuInspect::BeginInspect(0x7777, 1);  // nobody carries it
    EXPECT_EQ(inspects(), 0);
    ActerBuffPtr[0x401] = ActerBuffPtr[0x10] = ActerBuffPtr[0x11] = nullptr;
    g_pDuInspect = saved;
    CDuInspect::Reset();
  });
}

// The inspect message: the comment bounded and made safe, the bazaar flag from the seller's
// buffer; a short record changes nothing.
TEST(InspectTest, MessageCommentIsBoundedAndScrubbed) {
  uitest::onElementHeap([] {
    World w;
    CDuInspect::Reset();
    VmAtelBuff seller;
    seller.id = {0x402, 0x1002};
    seller.BazaarFlag = 1;
    ActerBuffPtr[0x402] = &seller;
    w.zone().EquipSys.inspectTargetActIndex = 0x402;
    GP_GAME g;
    g.SetID(GP_SERV_COMMAND_INSPECT_MESSAGE);
    g.SetSize2(148 / 4);
    u8* b = g.bytes();
    std::memset(b + 4, 'x', 123);  // no terminator in the field
    const char colour[] = "Hi\x1E\x02red\x7F";
    std::memcpy(b + 4, colour, sizeof colour - 1);
    b[127] = 1;
    std::memset(b + 128, 'N', 16);
    EXPECT_EQ(CDuInspect::RecvBazar(&w.zone(), nullptr, &g), 1);
    const std::string comment = CDuInspect::ViewedComment();
    EXPECT_EQ(comment.size(), 123u);
    EXPECT_EQ(comment.substr(0, 10), "Hi  red xx");
    EXPECT_EQ(g_Bazar, 1);
    EXPECT_EQ(g_BazarFirst, 1);
    // A seller without a bazaar, and a record cut short.
    seller.BazaarFlag = 0;
    EXPECT_EQ(CDuInspect::RecvBazar(&w.zone(), nullptr, &g), 1);
    EXPECT_EQ(g_Bazar, 0);
    CDuInspect::Reset();
    g.SetSize2(100 / 4);
    EXPECT_EQ(CDuInspect::RecvBazar(&w.zone(), nullptr, &g), 1);
    EXPECT_STREQ(CDuInspect::ViewedComment(), "");
    EXPECT_EQ(CDuInspect::RecvBazar(&w.zone(), nullptr, nullptr), 1);
    ActerBuffPtr[0x402] = nullptr;
    CDuInspect::Reset();
  });
}

}  // namespace

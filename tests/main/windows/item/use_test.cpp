// Item look-up by name and item use over the item windows' world: the short and full names
// compared byte for byte within their fields, locked items passed over, the look-up history of
// two seconds; the use of a slot on the player (ITEM_USE and the cast bar by the item's cast
// time), on a server character (the hand-over when near), the refusals; the distance rule of
// the trade window and the cast bar's end when the server reports the use interrupted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/net/game_prot/game_prot.h"
#include "main/windows/item/cast_time.h"
#include "main/windows/item/item_use.h"
#include "main/windows/item/item_windows.h"
#include "tests/main/windows/item/windows_fixture.h"

namespace item_use_test {
namespace {

using itemwindows::World;

constexpr u16 kOwnIndex = 0x400, kGuideIndex = 0x10;
constexpr u32 kOwnUnique = 0x1000, kGuideUnique = 0x01000010;

// Names for the look-ups: a short name that is another item's full name, and a short name that
// fills its 22 bytes.
void landNames(itemworld::World& items) {
  auto add = [&](u32 no, const char* name, const char* full) {
    datapack::ItemRecord r;
    r.itemNo = no;
    r.kind = 7;
    r.stackMax = 12;
    r.name = r.enName = name;
    r.fullName = full;
    itemtest::land(items.cache(), r);
  };
  add(0x1005, "Tonic", "sample tonic");
  add(0x1006, "sample tonic", "strong tonic");
  add(0x1007, "Twenty-two letter name", "long name");
}

// The own character and a server character, each with a buffer and an actor, `apart` units
// apart on the x axis; the zone connection knows the own one. Gone with the scope.
struct Characters {
  explicit Characters(World& w, float apart, char targetFlag = 1) {
    own = put(kOwnIndex, kOwnUnique, 0.0f);
    guide = put(kGuideIndex, kGuideUnique, apart);
    guide->actp->target_flag = targetFlag;
    w.items->zone().ActIndex = kOwnIndex;
    w.items->zone().UniqueNo = kOwnUnique;
  }
  ~Characters() {
    for (u16 i : {kOwnIndex, kGuideIndex}) {
      delete ActerBuffPtr[i];  // and its actor
      ActerBuffPtr[i] = nullptr;
    }
  }
  Characters(const Characters&) = delete;
  Characters& operator=(const Characters&) = delete;
  static VmAtelBuff* put(u16 index, u32 unique, float x) { return itemwindows::putCharacter(index, unique, x); }
  VmAtelBuff* own = nullptr;
  VmAtelBuff* guide = nullptr;
};

// The first slot the look-up finds: short name or full name, the lower slot first, the whole
// field compared (a name that fills its 22 bytes has no terminator), locked items passed over
// when asked; -1 for nothing, a null name or a category outside 0 to 2.
TEST(ItemLookUp, FindsTheFirstSlotByShortOrFullName) {
  struct Case {
    const char* what;
    int category;
    const char* name;
    char unlocked;
    int slot;
  } cases[] = {
      {"a full name of a later slot, a short name of an earlier", 0, "sample tonic", 0, 4},
      {"the short name of the later slot's item alone", 0, "Tonic", 0, 6},
      {"the other's full name", 0, "strong tonic", 0, 4},
      {"names are case-sensitive", 0, "Sample Tonic", 0, -1},
      {"a name that fills its field", 0, "Twenty-two letter name", 0, 8},
      {"the field and a letter more", 0, "Twenty-two letter names", 0, -1},
      {"a part of the field", 0, "Twenty-two letter nam", 0, -1},
      {"a locked potion first", 0, "Potion", 0, 3},
      {"unlocked only", 0, "Potion", 1, 7},
      {"the room storage", 1, "Potion", 0, 2},
      {"no name", 0, nullptr, 0, -1},
      {"a category past the closet", 3, "Potion", 0, -1},
  };
  itemwindows::withWindows([&](World& w) {
    landNames(*w.items);
    w.items->put(0, 3, 0x1001, 4, 5);  // locked (lock flag 5)
    w.items->put(0, 4, 0x1006, 1);
    w.items->put(0, 6, 0x1005, 1);
    w.items->put(0, 7, 0x1001, 6);
    w.items->put(0, 8, 0x1007, 1);
    w.items->put(1, 2, 0x1001, 2);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(GetItemIndexByName(c.category, c.name, c.unlocked), c.slot);
      const GC_ITEM_DATA* item = GetItemDataByName(c.category, c.name, c.unlocked, 0);
      EXPECT_EQ(item ? item->Head.ItemIndex : -1, c.slot);
    }
    GC_ZONE* zone = pGlobalNowZone;
    pGlobalNowZone = nullptr;
    EXPECT_EQ(GetItemIndexByName(0, "Potion", 0), -1) << "no zone connection";
    pGlobalNowZone = zone;
  });
}

// With the history, repeated look-ups of one name within two seconds find the other stacks,
// then nothing until two seconds have passed since the first; the history goes with the
// inventory window.
TEST(ItemLookUp, TheHistoryPassesOverSlotsReturnedInTheLastTwoSeconds) {
  itemwindows::withWindows([](World& w) {
    w.items->put(0, 3, 0x1001, 4);
    w.items->put(0, 7, 0x1001, 6);
    TimeSys.TimeSec = 100;
    auto slot = [](char history) {
      const GC_ITEM_DATA* item = GetItemDataByName(0, "Potion", 0, history);
      return item ? item->Head.ItemIndex : -1;
    };
    EXPECT_EQ(slot(0), 3);
    EXPECT_EQ(g_GetItemDataCache, nullptr) << "made by the first look-up that uses it";
    EXPECT_EQ(slot(1), 3);
    ASSERT_NE(g_GetItemDataCache, nullptr);
    EXPECT_EQ(slot(1), 7);
    EXPECT_EQ(slot(1), -1);
    EXPECT_EQ(slot(0), 3) << "a look-up without the history finds the first";
    TimeSys.TimeSec = 101;
    EXPECT_EQ(slot(1), -1);
    TimeSys.TimeSec = 102;
    EXPECT_EQ(slot(1), 3);
    { RoWndItem another; }  // an inventory window's end frees it
    EXPECT_EQ(g_GetItemDataCache, nullptr) << "freed with the inventory window";
  });
}

// Using a slot: on the player ITEM_USE with the slot, the unique number and the actor index,
// and the cast bar for an item with a cast time (t x 20 frame steps); on a server character
// near enough the hand-over of one item; the refusals send nothing.
TEST(ItemUse, UseOnThePlayerHandOverToAServerCharacterAndRefusals) {
  itemwindows::withWindows([](World& w) {
    w.items->put(0, 3, 0x1001, 4);
    w.items->put(0, 4, 0x1002, 2);
    Characters chars(w, 5.0f);
    const CHAR_ID self{kOwnIndex, kOwnUnique};
    const CHAR_ID guide{kGuideIndex, kGuideUnique};

    EXPECT_EQ(UseItemIndex(3, &self), 1);
    std::vector<itemworld::World::Sent> sent = w.items->sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, static_cast<unsigned>(GP_CLI_COMMAND_ITEM_USE));
    EXPECT_EQ(le::load32(&sent[0].bytes[4]), kOwnUnique);
    EXPECT_EQ(le::load16(&sent[0].bytes[12]), kOwnIndex);
    EXPECT_EQ(sent[0].bytes[14], 3);
    w.frame();
    EXPECT_TRUE(w.open(kCastTimeMenuId));
    EXPECT_EQ(w.w->castTime.m_casttime, 60.0f);
    RoWndItemUseCancelCallBack();
    w.frame(3);
    EXPECT_FALSE(w.open(kCastTimeMenuId)) << "an interrupted use ends the bar";

    EXPECT_EQ(UseItemIndex(4, &self), 1);
    EXPECT_EQ(w.items->sent().size(), 1u);
    w.frame();
    EXPECT_FALSE(w.open(kCastTimeMenuId)) << "no cast time: no bar";

    EXPECT_EQ(UseItemIndex(3, &guide), 1);
    sent = w.items->sent();
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<u8>& t = sent[0].bytes;
    EXPECT_EQ(sent[0].command, static_cast<unsigned>(GP_CLI_COMMAND_ITEM_TRANSFER));
    ASSERT_EQ(t.size(), 64u);
    EXPECT_EQ(le::load32(&t[4]), kGuideUnique);
    EXPECT_EQ(le::load32(&t[8]), 1u) << "one item";
    EXPECT_EQ(t[48], 3) << "from slot 3";
    EXPECT_EQ(le::load16(&t[58]), kGuideIndex);
    EXPECT_EQ(t[60], 1) << "one entry";
    EXPECT_TRUE(w.sysmes.empty());

    struct Refusal {
      const char* what;
      int slot;
      const CHAR_ID* target;
    } refusals[] = {{"no target", 3, nullptr}, {"slot 0", 0, &self}, {"a slot past the capacity", 30, &self}};
    for (const Refusal& r : refusals) {
      SCOPED_TRACE(r.what);
      EXPECT_EQ(UseItemIndex(r.slot, r.target), 0);
      EXPECT_TRUE(w.items->sent().empty());
    }
  });
}

// The distance rule: both characters need a buffer and an actor; at most 6 units apart, and
// (strict) a target that may be targeted. A refusal names the target in system message 9; a
// hand-over refused so sends nothing.
TEST(ItemUse, TheDistanceRuleOfTheHandOver) {
  struct Case {
    const char* what;
    float apart;
    char targetFlag;
    bool withActor;
    char strict, loose;
  } cases[] = {
      {"5 units", 5.0f, 1, true, 1, 1},
      {"6 units", 6.0f, 1, true, 1, 1},
      {"6.1 units", 6.1f, 1, true, 0, 0},
      {"not to be targeted", 2.0f, 2, true, 0, 1},
      {"no actor", 2.0f, 1, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    itemwindows::withWindows([&](World& w) {
      w.items->put(0, 3, 0x1001, 4);
      Characters chars(w, c.apart, c.targetFlag);
      if (!c.withActor) {
        delete chars.guide->actp;
        chars.guide->actp = nullptr;
      }
      const CHAR_ID guide{kGuideIndex, kGuideUnique};
      EXPECT_EQ(CDuTrade::CheckTargetDist(guide, 1), c.strict);
      EXPECT_EQ(CDuTrade::CheckTargetDist(guide, 0), c.loose);
      const int refusals = (c.strict ? 0 : 1) + (c.loose ? 0 : 1);
      ASSERT_EQ(static_cast<int>(w.sysmes.size()), refusals);
      for (const SYSMES& m : w.sysmes) {
        EXPECT_EQ(m.MesNo, 9);
        EXPECT_EQ(m.CasUniqueNo, kGuideUnique);
        EXPECT_EQ(m.TarUniqueNo, kGuideUnique);
      }
      EXPECT_EQ(UseItemIndex(3, &guide), c.strict ? 1 : 0);
      EXPECT_EQ(w.items->sent().size(), c.strict ? 1u : 0u);
    });
  }
}

}  // namespace
}  // namespace item_use_test

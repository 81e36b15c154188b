// Synthesis over the item windows' world and the window manager: the opening (a full
// inventory, the inventory on the synthesis controller, the skill window in Japanese only), the
// ingredient slots and the controller's colours and quantities, the request and its refusals,
// quitting, the answer by its result and the result window's messages and end.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/game_status.h"
#include "main/windows/item/combine.h"
#include "main/windows/item/item_ctrl.h"
#include "tests/main/text/chat_log.h"
#include "tests/main/windows/item/windows_fixture.h"
#include "tools/datapack/string_page.h"

namespace item_combine_test {
namespace {

using itemwindows::World;
using Sent = itemworld::World::Sent;

constexpr u32 kOwnUnique = 0x1000;

// The messages the windows write: a store over a chat log, with pages 7 and 9 whose texts name
// their numbers ("E139", "M15").
struct Messages {
  Messages() {
    saved = g_pMsgZurData;
    g_pMsgZurData = DuNewMsgZurData();
    std::string errors = ".version 2\n.date 1\n", messages = errors;
    for (int n : {80, 98, 99, 139}) errors += std::to_string(n) + ": E" + std::to_string(n) + "\n";
    for (int n = 9; n <= 16; ++n) messages += std::to_string(n) + ": M" + std::to_string(n) + "\n";
    load(7, errors);
    load(9, messages);
  }
  ~Messages() {
    StringPageDestroy(7);
    StringPageDestroy(9);
    g_pMsgZurData = saved;
  }
  Messages(const Messages&) = delete;
  Messages& operator=(const Messages&) = delete;
  static void load(int page, const std::string& source) {
    std::vector<std::uint8_t> b;
    std::string error;
    ASSERT_TRUE(datapack::buildStringPage(source, &b, &error)) << error;
    ASSERT_EQ(StringPageLoadImage(page, b.data(), static_cast<u32>(b.size())), 1);
  }
  std::vector<std::string> take() {
    std::vector<std::string> out;
    for (const uitest::ChatMessage& m : log.takeNew()) out.push_back(m.text);
    return out;
  }
  uitest::ChatLog log;
  CDuMsgZurData* saved = nullptr;
};

// The inventory: crystals in 5, potions (5) in 3, a stone in 4, the equipped sword in 7, the
// chat-group item in 9; the player's unique number.
void fill(World& w) {
  itemworld::World& it = *w.items;
  it.put(0, 0, 0xFFFF, 100);
  it.put(0, 3, 0x1001, 5);
  it.put(0, 4, 1, 1);
  it.put(0, 5, 0x1010, 3);
  it.put(0, 7, 0x4001);
  it.put(0, 9, 513);
  w.equippedSlot = 7;
  it.zone().UniqueNo = kOwnUnique;
  it.complete();
  w.frame(2);
  it.container(0).Sort(0, UG_ITEM_SORT_KIND);
}

// The synthesis of the crystals from the inventory's list, the synthesis window in front.
CDuMenuCtrlData* openSynthesis(World& w) {
  g_pRoWndItem->Open(g_pItemCtrlList);
  if (!w.active(kInventoryMenuId)) return nullptr;
  if (!g_pRoWndCombine->Open(5, 0x1010)) return nullptr;
  return w.active(kCombineMenuId);
}

// The ingredient for the slot of button `button`: its quantity chosen as the controller does.
void place(World& w, short button, int slot, int count) {
  g_DuMenuMng.GetMenuCtrlData(kCombineMenuId)->SetCursol(button, 0);
  GC_ITEM_DATA* item = gcItemIndex(0, slot);
  ASSERT_NE(item, nullptr);
  RoWndCombineCtrl::CmbSetItemCB(count, item);
  w.frame();
}

GP_COMBINE_ANS answer(u8 result, s8 grade = 0, std::vector<u16> broken = {}) {
  GP_COMBINE_ANS a{};
  a.SetResult(result);
  a.SetGrade(grade);
  a.SetCount(2);
  a.SetItemNo(0x1003);
  for (std::size_t i = 0; i < broken.size(); ++i) a.SetBreakNo(static_cast<int>(i), broken[i]);
  return a;
}

// A full inventory refuses with error 139 and leaves the inventory as it was; otherwise the
// inventory runs on the synthesis controller (its controller before kept), the crystal's slot
// grey in it, and the skill window opens in Japanese only.
TEST(Synthesis, OpenTakesTheInventoryOverOrRefusesAFullOne) {
  itemwindows::withWindows([](World& w) {
    Messages msg;
    fill(w);
    g_pRoWndItem->Open(g_pItemCtrlList);
    ASSERT_NE(w.active(kInventoryMenuId), nullptr);
    for (int s = 10; s < 30; ++s) w.items->put(0, s, 1, 1);
    for (int s : {1, 2, 6, 8}) w.items->put(0, s, 1, 1);
    EXPECT_EQ(g_pRoWndCombine->Open(5, 0x1010), 0);
    EXPECT_EQ(msg.take(), (std::vector<std::string>{"E139"}));
    w.frame(2);
    EXPECT_FALSE(w.open(kCombineMenuId));
    EXPECT_EQ(g_pRoWndItem->m_ctrl, g_pItemCtrlList);
  });
  for (bool english : {true, false}) {
    SCOPED_TRACE(english ? "English" : "Japanese");
    itemwindows::withWindows(
        [&](World& w) {
          fill(w);
          ASSERT_NE(openSynthesis(w), nullptr);
          EXPECT_EQ(g_pRoWndItem->m_ctrl, g_pCombineCtrl);
          EXPECT_EQ(g_pRoWndCombine->m_backctrl, g_pItemCtrlList);
          EXPECT_EQ(g_pCombineCtrl->m_cidx, 5) << "after the controller's own start";
          EXPECT_EQ(g_pRoWndCombine->m_cidx, 5);
          EXPECT_EQ(g_pRoWndCombine->m_citem, 0x1010);
          EXPECT_EQ(w.open(kCombineSkillMenuId), !english);
        },
        english);
  }
}

// Placing: the same inventory slot put into a second ingredient slot moves there, put again
// into the slot that holds it empties that slot; the controller greys the crystal, equipped
// items and the chat-group item, marks the chosen ingredients, asks the quantity of a stack and
// takes a single item at once.
TEST(Synthesis, PlacingMovesOrEmptiesAndTheControllerMarksTheRows) {
  itemwindows::withWindows([](World& w) {
    fill(w);
    ASSERT_NE(openSynthesis(w), nullptr);
    RoWndCombine& c = *g_pRoWndCombine;
    place(w, 1, 3, 2);
    EXPECT_EQ(c.m_item[0], 0x1001);
    EXPECT_EQ(c.m_num[0], 2);
    place(w, 2, 3, 1);
    EXPECT_EQ(c.m_item[0], 0) << "moved out of the first slot";
    EXPECT_EQ(c.m_item[1], 0x1001);
    EXPECT_EQ(c.m_num[1], 1);
    place(w, 2, 3, 1);
    EXPECT_EQ(c.m_item[1], 0) << "chosen again for its slot: emptied";
    place(w, 3, 4, 1);
    EXPECT_TRUE(c.IsSelected(4));
    EXPECT_FALSE(c.IsSelected(3));

    struct Row {
      int slot;
      u32 colour;
    } rows[] = {{5, kItemRowDisabled}, {7, kItemRowDisabled}, {9, kItemRowDisabled}, {4, kItemRowPicked}, {3, kItemRowNormal}};
    for (const Row& r : rows) {
      SCOPED_TRACE(r.slot);
      EXPECT_EQ(g_pCombineCtrl->DispFilter(gcItemIndex(0, r.slot), nullptr), r.colour);
    }
    // OK in the list: the stack's quantity is asked, a single item taken at once.
    g_DuMenuMng.GetMenuCtrlData(kCombineMenuId)->SetCursol(4, 0);
    g_pCombineCtrl->OnKey(5, 0, 0, gcItemIndex(0, 3));
    w.frame();
    EXPECT_TRUE(w.open(kItemCtrlMenuId)) << "the quantity selector";
    g_pDuItemCtrl->Close();
    w.frame(2);
    g_DuMenuMng.GetMenuCtrlData(kCombineMenuId)->SetCursol(5, 0);
    g_pCombineCtrl->OnKey(5, 0, 0, gcItemIndex(0, 4));
    EXPECT_FALSE(w.open(kItemCtrlMenuId)) << "a single item: no selector";
    EXPECT_EQ(c.m_item[4], 1) << "the stone moves to the fifth slot";
    EXPECT_EQ(c.m_item[2], 0) << "and leaves the third";
  });
}

// The own character resting (G_CAMP) as the game-status checks read it, while the scope
// lives.
struct Resting {
  Resting() : saved(RoStatusGetHooks()) {
    RoStatusHooks h = saved;
    h.buff_at = [](int) { return reinterpret_cast<VmAtelBuff*>(&resting()); };
    h.login_act_index = []() -> u16 { return 1; };
    h.read_buff = [](const VmAtelBuff*, RoAtelView* v) { v->game_status = kGStatCamp; };
    RoStatusSetHooks(h);
  }
  ~Resting() { RoStatusSetHooks(saved); }
  Resting(const Resting&) = delete;
  Resting& operator=(const Resting&) = delete;
  static int& resting() {
    static int marker = 0;  // stands for the own buffer: only its address is handed round
    return marker;
  }
  RoStatusHooks saved;
};

// Synthesize: each refusal writes its text, beeps and sends nothing; the request carries the
// crystal and one unit a quantity (ordered by item number), and both windows close.
TEST(Synthesis, SendRefusesOrSendsTheUnitsAndCloses) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> units;  // inventory slot and quantity, by button from 1
    bool resting, busy;
    const char* refusal;  // null: sent
  } cases[] = {
      {"nothing placed", {}, false, false, "E98"},
      {"nine units", {{3, 5}, {6, 4}}, false, false, "M15"},
      {"resting", {{3, 2}}, true, false, "E80"},
      {"a synthesis still running", {{3, 2}}, false, true, "E99"},
      {"two potions and a stone", {{3, 2}, {4, 1}}, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    itemwindows::withWindows([&](World& w) {
      Messages msg;
      fill(w);
      w.items->put(0, 6, 0x1001, 4);
      ASSERT_NE(openSynthesis(w), nullptr);
      short button = 1;
      for (auto [slot, count] : c.units) place(w, button++, slot, count);
      std::optional<Resting> resting;
      if (c.resting) resting.emplace();
      if (c.busy) w.items->zone().GcCombine.Status = GC_COMBINE_STATUS_WAIT;
      msg.take();
      w.sounds.clear();
      g_pRoWndCombine->OnKeyDown(5, RoWndCombine::kButtonSynthesize);
      w.frame(3);
      std::vector<Sent> asks;
      for (Sent& s : w.items->sent())
        if (s.command == GP_CLI_COMMAND_COMBINE_ASK) asks.push_back(s);
      if (c.refusal) {
        EXPECT_EQ(msg.take(), (std::vector<std::string>{c.refusal}));
        EXPECT_EQ(w.sounds, "b");
        EXPECT_TRUE(asks.empty());
        EXPECT_TRUE(w.open(kCombineMenuId));
      } else {
        ASSERT_EQ(asks.size(), 1u);
        const GP_COMBINE_ASK* a = GP_COMBINE_ASK::at(asks[0].bytes.data());
        EXPECT_EQ(a->Crystal(), 0x1010);
        EXPECT_EQ(a->CrystalIdx(), 5);
        EXPECT_EQ(a->Items(), 3);
        EXPECT_EQ((std::vector<u16>{a->ItemNo(0), a->ItemNo(1), a->ItemNo(2)}), (std::vector<u16>{1, 0x1001, 0x1001}));
        EXPECT_EQ((std::vector<u8>{a->TableNo(0), a->TableNo(1), a->TableNo(2)}), (std::vector<u8>{4, 3, 3}));
        EXPECT_FALSE(w.open(kCombineMenuId));
        EXPECT_FALSE(w.open(kInventoryMenuId)) << "the inventory closes with it";
      }
    });
  }
}

// Cancel moves the cursor to quit; OK on quit closes the window and gives the inventory its
// controller back.
TEST(Synthesis, CancelMovesToQuitAndQuitGivesTheControllerBack) {
  itemwindows::withWindows([](World& w) {
    fill(w);
    CDuMenuCtrlData* m = openSynthesis(w);
    ASSERT_NE(m, nullptr);
    g_pRoWndCombine->OnKeyDown(6, 1);
    EXPECT_EQ(m->m_CursolNum, RoWndCombine::kButtonQuit);
    EXPECT_TRUE(w.open(kCombineMenuId));
    g_pRoWndCombine->OnKeyDown(5, RoWndCombine::kButtonQuit);
    w.frame(3);
    EXPECT_FALSE(w.open(kCombineMenuId));
    EXPECT_TRUE(w.open(kInventoryMenuId));
    EXPECT_EQ(g_pRoWndItem->m_ctrl, g_pItemCtrlList);
  });
}

// The answer by its result: the result window for 0, 1 and 12 (1 after message 10), a message
// of its own for 2, 3, 4, 6 and 7, message 11 and the reason for any other.
TEST(Synthesis, TheAnswerByItsResult) {
  struct Case {
    u8 result;
    std::vector<std::string> texts;
    bool window;
  } cases[] = {
      {0, {}, true},        {12, {}, true},       {1, {"M10"}, true},  {2, {"M12"}, false},
      {3, {"M9"}, false},   {4, {"M14"}, false},  {6, {"M13"}, false}, {7, {"M16"}, false},
      {5, {"M11", "reason <5>"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.result));
    itemwindows::withWindows([&](World& w) {
      Messages msg;
      fill(w);
      const GP_COMBINE_ANS a = answer(c.result);
      EXPECT_EQ(RoWndCombine::Recv(&a), 1);
      EXPECT_EQ(msg.take(), c.texts);
      w.frame();
      EXPECT_EQ(w.open(kCombineResultMenuId), c.window);
      if (c.window) {
        EXPECT_EQ(std::memcmp(&g_pRoWndCombineResult->m_ans, &a, sizeof a), 0);
      }
    });
  }
}

// The result window: the made item's message by the grade (169 for result 12) with the item and
// the count and the item in the description, the window gone after 300 frame steps; a failure
// lists each lost ingredient on a frame of its own (skipping empty entries, eight at most), and
// a cancel meanwhile lets the list finish before the window goes.
TEST(SynthesisResult, WritesTheResultAndEnds) {
  using Message = std::vector<u16>;  // MesNo, the item, the count; empty: none that frame
  struct Case {
    const char* what;
    GP_COMBINE_ANS ans;
    bool cancel;
    std::vector<Message> frames;
  };
  const Case cases[] = {
      {"grade 1", answer(0, 1), false, {{161, 0x1003, 2}, {}}},
      {"result 12", answer(12), false, {{169, 0x1003, 2}, {}}},
      {"lost ingredients", answer(1, 0, {0x1001, 0, 1}), true, {{164, 0x1001, 0}, {}, {164, 1, 0}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    itemwindows::withWindows([&](World& w) {
      fill(w);
      RoWndCombine::Recv(&c.ans);
      for (std::size_t f = 0; f < c.frames.size(); ++f) {
        SCOPED_TRACE(f);
        if (c.cancel && f == 1) g_pRoWndCombineResult->OnKeyDown(6, 0);
        w.sysmes.clear();
        w.frame();
        Message got;
        if (!w.sysmes.empty()) {
          ASSERT_EQ(w.sysmes.size(), 1u);
          const SYSMES& m = w.sysmes[0];
          got = {m.MesNo, static_cast<u16>(m.Para[0]), static_cast<u16>(m.Para[1])};
          EXPECT_EQ(m.CasUniqueNo, kOwnUnique);
        }
        EXPECT_EQ(got, c.frames[f]);
      }
      if (c.cancel) {
        EXPECT_TRUE(w.open(kCombineResultMenuId)) << "the list is not finished";
        w.frame(8);
        EXPECT_FALSE(w.open(kCombineResultMenuId)) << "the list finished, then the window went";
      } else {
        EXPECT_TRUE(w.open(kItemInfoMenuId)) << "the made item in the description";
        EXPECT_EQ(g_pRoWndCombineResult->m_opened, 1);
        w.frame(295);
        EXPECT_TRUE(w.open(kCombineResultMenuId));
        w.frame(8);
        EXPECT_FALSE(w.open(kCombineResultMenuId));
        EXPECT_FALSE(w.open(kItemInfoMenuId));
      }
    });
  }
}

}  // namespace
}  // namespace item_combine_test

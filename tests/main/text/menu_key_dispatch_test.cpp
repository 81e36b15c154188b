// The menu key dispatcher: which window key codes the frame's logical keys give, at most one
// direction, and when it sends nothing.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "main/text/text_input.h"

namespace {

// The hook lambdas capture nothing, so what they share with the tests lives in these globals;
// every Dispatch resets them.
std::set<std::pair<int, int>> g_pressed;  // (key, trigger) that answer
std::vector<short> g_sent;
bool g_picking = false;

// Holds one test's setup: it swaps in its own text input and recording hooks, and puts back the
// previous input and empty hooks when it goes out of scope.
struct Dispatch {
  NuPs2TextInput text;
  // Initialised before the constructor body runs, so it keeps the earlier pointer, not the address
  // of text.
  NuPs2TextInput* saved = g_nuTextInput;
  Dispatch() {
    g_nuTextInput = &text;
    g_pressed.clear();
    g_sent.clear();
    g_picking = false;
    NuMenuKeyHooks h;
    // Answers only for the exact key and trigger pair, so a key asked about with the wrong trigger
    // looks unpressed.
    h.get_key = [](int key, int trg) -> char { return g_pressed.count({key, trg}) ? 1 : 0; };
    h.picking_target = [] { return g_picking; };
    h.menu_key_down = [](short code) { g_sent.push_back(code); };
    NuMenuKeySetHooks(h);
    NuMenuDrawInit();
  }
  ~Dispatch() {
    NuMenuKeySetHooks(NuMenuKeyHooks{});
    g_nuTextInput = saved;
  }
  // Runs one dispatch with just these keys down and returns the codes it sent; g_picking and the
  // input mode carry over from one call to the next.
  std::vector<short> frame(std::set<std::pair<int, int>> pressed) {
    g_pressed = std::move(pressed);
    g_sent.clear();
    g_nuMenuDraw->onMenuKeyDispatch();
    return g_sent;
  }
};

using Codes = std::vector<short>;

TEST(MenuKeyDispatch, EachKeyGivesItsWindowCode) {
  Dispatch d;
  // frame() dereferences this pointer, so a null must end the test here.
  ASSERT_NE(g_nuMenuDraw, nullptr);
  struct Case {
    int key;
    short code;
  } justKeys[] = {
      {kNuKeyMenuOk, 5},      {kNuKeyMenuCancel, 6},   {kNuKeyMainMenu, 7},      {kNuKeyOption, 8},
      {kNuKeyDecide, 17},     {kNuKeySkBack, 21},      {kNuKeySupplement, 18},   {kNuKeySkCursolL, 10},
      {kNuKeySkCursolR, 11},  {kNuKeyTrans, 12},       {kNuKeySoftkey, 14},      {kNuKeyCskModeChange, 15},
      {kNuKeyCskOff, 16},     {kNuKeyChatResume, 19},
  };
  for (const Case& c : justKeys) {
    EXPECT_EQ(d.frame({{c.key, kNuTrgJust}}), Codes{c.code}) << c.key;
    EXPECT_EQ(d.frame({{c.key, kNuTrgRept}}), Codes{}) << c.key << ": asked with JUST";
  }
  struct Dir {
    int key;
    short code;
  } dirs[] = {{kNuKeyMenuUp, 2}, {kNuKeyMenuDown, 1}, {kNuKeyMenuLeft, 4}, {kNuKeyMenuRight, 3}};
  for (const Dir& c : dirs) {
    EXPECT_EQ(d.frame({{c.key, kNuTrgRept}}), Codes{c.code}) << c.key;
    EXPECT_EQ(d.frame({{c.key, kNuTrgJust}}), Codes{}) << c.key << ": asked with REPT";
  }
}

TEST(MenuKeyDispatch, OneDirectionAFrameThenTheOtherKeysInOrder) {
  Dispatch d;
  // Up wins over down and right: only its 2 is sent, not 1 or 3.
  EXPECT_EQ(d.frame({{kNuKeyMenuDown, kNuTrgRept}, {kNuKeyMenuUp, kNuTrgRept}, {kNuKeyMenuRight, kNuTrgRept}}),
            Codes{2});
  EXPECT_EQ(d.frame({{kNuKeyMenuRight, kNuTrgRept}, {kNuKeyMenuLeft, kNuTrgRept}}), Codes{4});
  // The set sorts its pairs, so the order 1, 5, 6, 19 comes from the dispatcher, not from this
  // list.
  EXPECT_EQ(d.frame({{kNuKeyMenuDown, kNuTrgRept},
                     {kNuKeyChatResume, kNuTrgJust},
                     {kNuKeyMenuCancel, kNuTrgJust},
                     {kNuKeyMenuOk, kNuTrgJust}}),
            (Codes{1, 5, 6, 19}));
}

TEST(MenuKeyDispatch, NothingWhileAWindowPicksATargetUnlessTextIsTyped) {
  Dispatch d;
  g_picking = true;
  EXPECT_EQ(d.frame({{kNuKeyMenuOk, kNuTrgJust}}), Codes{});
  d.text.m_inputMode = NU_INPUTMODE_INLINE;
  // g_picking is still true here; the inline input mode alone lets the key through.
  EXPECT_EQ(d.frame({{kNuKeyMenuOk, kNuTrgJust}}), Codes{5});
  g_picking = false;
  EXPECT_EQ(d.frame({{kNuKeyMenuOk, kNuTrgJust}}), Codes{5});
  // Without its hooks the dispatcher sends nothing.
  NuMenuKeySetHooks(NuMenuKeyHooks{});
  // Picking is off and the mode still inline, so only the empty hooks can explain the silence.
  EXPECT_EQ(d.frame({{kNuKeyMenuOk, kNuTrgJust}}), Codes{});
}

}  // namespace

// The number dialogs over the window manager: the quantity selector (the maximum of 1 and 0, the
// signed 8-bit bounds, the keys and buttons, the step of ten after a held second) and the money
// entry (the digit moves and their ends, the limit of 0 as the player's money, the callbacks of OK
// and cancel, the close without a callback).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/core/pad.h"
#include "main/ui/keys.h"
#include "main/windows/item/item_ctrl.h"
#include "main/windows/item/money.h"
#include "tests/main/windows/item/windows_fixture.h"

namespace dialogs_test {
namespace {

using itemwindows::World;

struct Calls {
  std::vector<int> results, steps;
};
Calls* g_calls = nullptr;
void onResult(int r, void*) { g_calls->results.push_back(r); }
void onStep(int n, void*) { g_calls->steps.push_back(n); }

struct Key {
  short key, button;
};

// A button of the first pad held until released (or the end of the scope).
class HeldPad {
 public:
  explicit HeldPad(u64 buttons) { pad.pad[0].key = buttons; }
  ~HeldPad() { release(); }
  void release() { pad.pad[0].key = 0; }
};

// A maximum of 1 answers at once without a window; 0 does nothing; a maximum above 127 (a
// server's stack) is taken as 127, never as a negative number.
TEST(QuantitySelector, MaximaOfOneZeroAndAboveTheByte) {
  itemwindows::withWindows([](World& w) {
    Calls c;
    g_calls = &c;
    g_pDuItemCtrl->Open(1, 1, onResult, nullptr, onStep);
    EXPECT_EQ(c.results, std::vector<int>{1});
    EXPECT_FALSE(w.open(kItemCtrlMenuId));
    g_pDuItemCtrl->Open(1, 0, onResult, nullptr, onStep);
    EXPECT_EQ(c.results.size(), 1u);
    EXPECT_FALSE(w.open(kItemCtrlMenuId));
    g_pDuItemCtrl->Open(300, 200, onResult, nullptr, onStep);
    EXPECT_TRUE(w.open(kItemCtrlMenuId));
    EXPECT_EQ(g_pDuItemCtrl->m_max, 127);
    EXPECT_EQ(g_pDuItemCtrl->m_num, 127);
    g_pDuItemCtrl->OnKeyDown(2, 1);  // up at the maximum
    EXPECT_EQ(g_pDuItemCtrl->m_num, 127);
    g_pDuItemCtrl->Close();
    g_calls = nullptr;
  });
}

// Down and up step by one within 1 and the maximum (each step heard); right gives 1 and left
// the maximum without a step call; the buttons do as the keys; OK answers the number, cancel -1.
TEST(QuantitySelector, KeysAndButtons) {
  itemwindows::withWindows([](World& w) {
    Calls c;
    g_calls = &c;
    g_pDuItemCtrl->Open(2, 5, onResult, nullptr, onStep);
    ASSERT_TRUE(w.open(kItemCtrlMenuId));
    struct Case {
      Key k;
      int num;
      bool stepped;
    };
    const Case cases[] = {
        {{1, 1}, 1, true},  {{1, 1}, 1, true},  {{2, 1}, 2, true},   {{3, 1}, 1, false}, {{4, 1}, 5, false},
        {{2, 1}, 5, true},  {{5, 4}, 4, true},  {{5, 5}, 5, true},   {{5, 3}, 1, false}, {{5, 2}, 5, false},
        {{29, 4}, 4, true}, {{29, 5}, 5, true}, {{29, 1}, 5, false},
    };
    int n = 0;
    for (const Case& k : cases) {
      SCOPED_TRACE(n++);
      const std::size_t steps = c.steps.size();
      g_pDuItemCtrl->OnKeyDown(k.k.key, k.k.button);
      EXPECT_EQ(g_pDuItemCtrl->m_num, k.num);
      EXPECT_EQ(c.steps.size(), steps + (k.stepped ? 1 : 0));
    }
    g_pDuItemCtrl->OnKeyDown(5, 1);
    EXPECT_EQ(c.results, std::vector<int>{5});
    w.frame(2);
    EXPECT_FALSE(w.open(kItemCtrlMenuId));
    g_pDuItemCtrl->Open(3, 9, onResult, nullptr, nullptr);
    g_pDuItemCtrl->OnKeyDown(6, 1);
    EXPECT_EQ(c.results, (std::vector<int>{5, -1}));
    g_pDuItemCtrl->Close(7);
    EXPECT_EQ(c.results.size(), 2u) << "called back once";
    g_calls = nullptr;
  });
}

// Holding up for 60 frames makes the step 10: the number is rounded down to a multiple of ten and
// ten added, and every repeat adds ten up to the maximum; letting go makes it 1 again.
TEST(QuantitySelector, AHeldKeyStepsByTenAfterASecond) {
  itemwindows::withWindows([](World& w) {
    Calls c;
    g_calls = &c;
    g_pDuItemCtrl->Open(3, 99, onResult, nullptr, nullptr);
    ASSERT_NE(w.active(kItemCtrlMenuId), nullptr);
    HeldPad hold(kPadUp);
    for (int f = 0; f < 60; ++f) w.frame();
    EXPECT_EQ(g_pDuItemCtrl->m_rate, 1) << "a second is not over";
    w.frame(2);
    EXPECT_EQ(g_pDuItemCtrl->m_rate, 10);
    EXPECT_EQ(g_pDuItemCtrl->m_num, 10) << "3 rounded down to 0, then 10 added";
    g_pDuItemCtrl->OnKeyDown(2, 1);
    g_pDuItemCtrl->OnKeyDown(2, 1);
    EXPECT_EQ(g_pDuItemCtrl->m_num, 30);
    g_pDuItemCtrl->m_num = 95;
    g_pDuItemCtrl->OnKeyDown(2, 1);
    EXPECT_EQ(g_pDuItemCtrl->m_num, 99);
    hold.release();
    w.frame();
    EXPECT_EQ(g_pDuItemCtrl->m_rate, 1);
    g_pDuItemCtrl->Close();
    g_calls = nullptr;
  });
}

// The digit moves: left up to the highest digit of the limit, then the limit itself; right down
// to the units, then 0; down and up by the digit within 0 and the limit.
TEST(MoneyEntry, DigitsMoveWithinTheLimit) {
  itemwindows::withWindows([](World& w) {
    Calls c;
    g_calls = &c;
    g_pDuMoneyCtrl->Open(0, 12345, onResult, nullptr);
    ASSERT_TRUE(w.open(kMoneyCtrlMenuId));
    struct Case {
      Key k;
      int rate, num;
    };
    const Case cases[] = {
        {{4, 1}, 10, 0},    {{4, 1}, 100, 0},      {{4, 1}, 1000, 0},     {{4, 1}, 10000, 0},
        {{4, 1}, 10000, 12345}, {{1, 1}, 10000, 2345}, {{1, 1}, 10000, 2345}, {{2, 1}, 10000, 12345},
        {{2, 1}, 10000, 12345}, {{3, 1}, 1000, 12345}, {{1, 1}, 1000, 11345}, {{3, 1}, 100, 11345},
        {{3, 1}, 10, 11345},    {{3, 1}, 1, 11345},    {{3, 1}, 1, 0},        {{5, 5}, 1, 1},
        {{5, 4}, 1, 0},         {{29, 5}, 1, 1},       {{5, 2}, 10, 1},       {{5, 3}, 1, 1},
    };
    int n = 0;
    for (const Case& k : cases) {
      SCOPED_TRACE(n++);
      g_pDuMoneyCtrl->OnKeyDown(k.k.key, k.k.button);
      EXPECT_EQ(g_pDuMoneyCtrl->m_rate, k.rate);
      EXPECT_EQ(g_pDuMoneyCtrl->m_num, k.num);
    }
    g_pDuMoneyCtrl->OnKeyDown(5, 1);
    EXPECT_EQ(c.results, std::vector<int>{1});
    g_pDuMoneyCtrl->Open(5, 100, onResult, nullptr);
    g_pDuMoneyCtrl->OnKeyDown(6, 1);
    EXPECT_EQ(c.results, (std::vector<int>{1, -1}));
    g_pDuMoneyCtrl->Open(5, 100, onResult, nullptr);
    g_pDuMoneyCtrl->Close();
    w.frame(2);
    EXPECT_EQ(c.results.size(), 2u) << "a close without a result calls nothing";
    EXPECT_FALSE(w.open(kMoneyCtrlMenuId));
    g_calls = nullptr;
  });
}

// A limit of 0 is the player's money (slot 0 of the inventory), none without it.
TEST(MoneyEntry, ALimitOfZeroIsTheOwnMoney) {
  itemwindows::withWindows([](World& w) {
    w.items->put(0, 0, 0xFFFF, 1200);
    g_pDuMoneyCtrl->Open(0, 0, nullptr, nullptr);
    EXPECT_EQ(g_pDuMoneyCtrl->m_max, 1200);
    g_pDuMoneyCtrl->Close();
    GC_ZONE* zone = pGlobalNowZone;
    pGlobalNowZone = nullptr;
    g_pDuMoneyCtrl->Open(0, 0, nullptr, nullptr);
    EXPECT_EQ(g_pDuMoneyCtrl->m_max, 0);
    pGlobalNowZone = zone;
    g_pDuMoneyCtrl->Close();
  });
}

}  // namespace
}  // namespace dialogs_test

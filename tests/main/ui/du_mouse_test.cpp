// The window framework's mouse: the button words and their repeat over frames, the pointer
// kept on the screen, the wheel, the manager's hide mode, the chase time and the jump to the
// current window, and the whole path from the USB mouse through the front end.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/iop/iop.h"
#include "console/iop/modules.h"
#include "console/sif/sif.h"
#include "main/core/mouse.h"
#include "main/platform/sys/kv_services.h"
#include "main/render/db.h"
#include "main/ui/du_mouse.h"
#include "main/ui/menu_mng.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace du_mouse_test {

constexpr int kLeft = 1, kRight = 2, kMiddle = 4;

CDuMenuPrimitive* g_jumpWindow = nullptr;  // the window a jump goes to

// A mouse object as the frame drives it: the repeat step first, then the device's events.
struct Driven {
  CDuMouse mouse;
  s32 savedNeck = qedb.neck;
  char savedHide = g_DuMenuMng.m_MenuHideMode;
  Driven() { g_DuMenuMng.m_MenuHideMode = 0; }
  ~Driven() {
    qedb.neck = savedNeck;
    g_DuMenuMng.m_MenuHideMode = savedHide;
  }
  void frame(const std::function<void(CDuMouse&)>& events = {}) {
    mouse.ReptCalc();
    if (events) events(mouse);
  }
};

// The frames, of 0 to last, in which the bit answers in the given word.
std::vector<int> framesWith(const std::vector<int>& words, int bit) {
  std::vector<int> out;
  for (std::size_t i = 0; i < words.size(); ++i)
    if (words[i] & bit) out.push_back(static_cast<int>(i));
  return out;
}

TEST(DuMouse, StartsHiddenAtTheScreenCentre) {
  const CDuMouse m;
  EXPECT_EQ(m.m_mousept.x, 256);
  EXPECT_EQ(m.m_mousept.y, 224);
  EXPECT_EQ(m.m_enableDraw, 0);
  EXPECT_EQ(m.m_reptneck, CDuMouse::kReptIdle);
  EXPECT_EQ(m.m_key | m.m_just | m.m_just_up | m.m_rept | m.m_reptbutton, 0);
  EXPECT_EQ(m.IsLockedByMenu(), 0) << "the pointer mode stays 0";
}

// A click held: the press answers JUST and REPT in its frame, KEY while held, then REPT 24
// ticks after the frame of the press and every 12 ticks after that.
TEST(DuMouse, AHeldButtonRepeatsAfterItsFirstDelay) {
  struct Case {
    const char* what;
    s32 neck;  // ticks a frame
    std::vector<int> repeats;
  };
  const Case cases[] = {
      {"one tick a frame", 1, {0, 26, 39, 52}},
      {"two ticks a frame (30 frames a second)", 2, {0, 14, 21, 28, 35, 42, 49, 56}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Driven d;
    qedb.neck = c.neck;
    std::vector<int> just, rept, key, up;
    for (int f = 0; f <= 60; ++f) {
      d.frame([&](CDuMouse& m) {
        if (f == 0) m.OnLButtonDown();
      });
      just.push_back(d.mouse.m_just);
      rept.push_back(d.mouse.m_rept);
      key.push_back(d.mouse.m_key);
      up.push_back(d.mouse.m_just_up);
    }
    EXPECT_EQ(framesWith(just, kLeft), std::vector<int>{0});
    EXPECT_EQ(framesWith(rept, kLeft), c.repeats);
    EXPECT_EQ(framesWith(key, kLeft).size(), 61u);
    EXPECT_TRUE(framesWith(up, kLeft).empty());
  }
}

TEST(DuMouse, OnlyTheLastPressedButtonRepeats) {
  Driven d;
  qedb.neck = 1;
  std::vector<int> rept;
  for (int f = 0; f <= 60; ++f) {
    d.frame([&](CDuMouse& m) {
      if (f == 0) m.OnLButtonDown();
      if (f == 5) m.OnRButtonDown();
      if (f == 50) m.OnRButtonUp();
    });
    rept.push_back(d.mouse.m_rept);
  }
  EXPECT_EQ(framesWith(rept, kLeft), std::vector<int>{0}) << "left stops repeating once right is pressed";
  EXPECT_EQ(framesWith(rept, kRight), (std::vector<int>{5, 31, 44}));
  // Right let go: no button repeats any more, though left is still held.
  EXPECT_EQ(d.mouse.m_reptbutton, 0);
  EXPECT_EQ(d.mouse.m_reptneck, CDuMouse::kReptIdle);
  EXPECT_EQ(d.mouse.m_key, kLeft);
}

// Events within one frame: a second press or release of a button is ignored, and a release
// toggles the held bit.
TEST(DuMouse, EdgesWithinOneFrame) {
  struct Case {
    const char* what;
    std::string events;  // L/l left down/up, R/r, M/m
    int key, just, justUp, rept;
  };
  const Case cases[] = {
      {"press", "L", kLeft, kLeft, 0, kLeft},
      {"press and release", "Ll", 0, kLeft, kLeft, kLeft},
      {"press, release, press: the second press is ignored", "LlL", 0, kLeft, kLeft, kLeft},
      {"a release without a press toggles the bit on", "l", kLeft, 0, kLeft, 0},
      {"two releases: the second is ignored", "Lll", 0, kLeft, kLeft, kLeft},
      {"all three in the front end's order", "LRM", kLeft | kRight | kMiddle, 7, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Driven d;
    d.frame([&](CDuMouse& m) {
      for (char e : c.events) {
        switch (e) {
          case 'L': m.OnLButtonDown(); break;
          case 'l': m.OnLButtonUp(); break;
          case 'R': m.OnRButtonDown(); break;
          case 'r': m.OnRButtonUp(); break;
          case 'M': m.OnMButtonDown(); break;
          case 'm': m.OnMButtonUp(); break;
        }
      }
    });
    EXPECT_EQ(d.mouse.m_key, c.key);
    EXPECT_EQ(d.mouse.m_just, c.just);
    EXPECT_EQ(d.mouse.m_just_up, c.justUp);
    EXPECT_EQ(d.mouse.m_rept, c.rept);
    // The next frame clears the trigger words; the held word stays.
    d.frame();
    EXPECT_EQ(d.mouse.m_just | d.mouse.m_just_up | d.mouse.m_rept, 0);
    EXPECT_EQ(d.mouse.m_key, c.key);
  }
}

// Movements are doubled, cut to whole pixels and kept on the 512 x 448 screen.
TEST(DuMouse, MovementsStayOnTheScreen) {
  struct Case {
    const char* what;
    tagPOINT from;
    QePoint diff;
    int wheel;
    tagPOINT to;
    bool shown;
  };
  const Case cases[] = {
      {"doubled", {256, 224}, {3, -2}, 8, {262, 220}, true},
      {"past the left edge: 0, not -6", {10, 10}, {-8, 0}, 8, {0, 10}, true},
      {"past the top edge", {10, 10}, {0, -100}, 8, {10, 0}, true},
      {"onto the right edge: right - 1", {500, 10}, {6, 0}, 8, {511, 10}, true},
      {"far past the bottom edge", {10, 440}, {0, 1000}, 8, {10, 447}, true},
      {"the wheel only", {100, 100}, {0, 0}, 5, {100, 100}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Driven d;
    d.mouse.SetMousePoint(c.from, 7.0f);
    d.mouse.OnMouseMove(c.diff, c.wheel);
    EXPECT_EQ(d.mouse.m_mousept.x, c.to.x);
    EXPECT_EQ(d.mouse.m_mousept.y, c.to.y);
    EXPECT_EQ(d.mouse.m_wheel, c.wheel);
    EXPECT_EQ(d.mouse.m_enableDraw, c.shown ? 1 : 0);
    EXPECT_EQ(d.mouse.m_chaseCursolNeck, c.shown ? 0.0f : 7.0f) << "a real move ends the chase";
  }
}

// In the manager's hide mode a move neither shows the pointer nor ends its chase, and the
// trigger words keep their values across frames.
TEST(DuMouse, HideModeFreezesTheTriggersAndKeepsThePointerHidden) {
  Driven d;
  d.frame([](CDuMouse& m) { m.OnLButtonDown(); });
  d.mouse.SetMousePoint({100, 100}, 9.0f);
  g_DuMenuMng.m_MenuHideMode = 1;
  for (int f = 0; f < 40; ++f) d.frame();
  EXPECT_EQ(d.mouse.m_just, kLeft);
  EXPECT_EQ(d.mouse.m_rept, kLeft);
  EXPECT_EQ(d.mouse.m_reptneck, CDuMouse::kReptIdle) << "the repeat timer does not run";
  d.mouse.OnMouseMove({5, 5}, 8);
  EXPECT_EQ(d.mouse.m_enableDraw, 0);
  EXPECT_EQ(d.mouse.m_chaseCursolNeck, 9.0f);
  EXPECT_EQ(d.mouse.m_mousept.x, 110) << "the pointer still moves";
  EXPECT_FALSE(DuMousePointerInUse());

  // Shown again: the words are cleared in the next frame.
  g_DuMenuMng.m_MenuHideMode = 0;
  d.frame();
  EXPECT_EQ(d.mouse.m_just | d.mouse.m_rept, 0);
}

// The chase time: kept by a placement without one, set by a jump, ended by a real move; the
// windows count the pointer as in use only when it is shown and no chase runs.
TEST(DuMouse, ChaseTimeAndThePointerInUse) {
  uitest::onElementHeap([] {
    CDuMenuPrimitive window;
    g_jumpWindow = &window;
    uitest::MenuFixture f({{"menu    jumpwin ", DuPrimitiveOf(&g_jumpWindow), 0, 0x01, 1, 0, 3, {}, true}});
    Driven d;
    QeMouseListener* const saved = g_pDuMouse;
    g_pDuMouse = &d.mouse;
    EXPECT_EQ(DuGetMouse(), &d.mouse);

    d.mouse.SetMousePoint({40, 50}, 5.0f);
    d.mouse.SetMousePoint({60, 70}, 0.0f);
    EXPECT_EQ(d.mouse.m_chaseCursolNeck, 5.0f) << "a chase of 0 keeps the previous one";
    EXPECT_EQ(d.mouse.m_mousept.x, 60);

    // No active window: only the chase time.
    ASSERT_FALSE(g_DuMenuMng.HaveActiveWindow());
    d.mouse.RequestJumpWindow();
    EXPECT_EQ(d.mouse.m_chaseCursolNeck, 18.0f);
    EXPECT_EQ(d.mouse.m_mousept.x, 60);
    EXPECT_EQ(d.mouse.m_mousept.y, 70);

    d.mouse.OnMouseMove({1, 0}, 8);
    EXPECT_TRUE(DuMousePointerInUse());
    d.mouse.OnTrgButtons(0);  // a pad key answered
    EXPECT_FALSE(DuMousePointerInUse());
    d.mouse.OnTrgButtons(1);
    EXPECT_TRUE(DuMousePointerInUse());

    // A window that becomes current takes the pointer to its cursor button's point.
    CDuMenuCtrlData* m = g_DuMenuMng.CreateDrawMenu("menu    jumpwin ", 1, 0);
    ASSERT_NE(m, nullptr);
    f.frame();
    ASSERT_EQ(g_DuMenuMng.m_pCurMCD, m);
    tagPOINT button;
    ASSERT_TRUE(m->GetTargetButtonPoint(button));
    EXPECT_EQ(d.mouse.m_mousept.x, button.x);
    EXPECT_EQ(d.mouse.m_mousept.y, button.y);
    EXPECT_EQ(d.mouse.m_chaseCursolNeck, 18.0f);
    EXPECT_FALSE(DuMousePointerInUse()) << "not while the pointer chases";
    tagPOINT asked{-1, -1};
    g_DuMenuMng.GetMousePoint(asked);
    EXPECT_EQ(asked.x, button.x);

    g_pDuMouse = saved;
    g_jumpWindow = nullptr;
  });
  EXPECT_FALSE(DuMousePointerInUse()) << "no mouse object";
  tagPOINT p{3, 4};
  QeMouseListener* const saved = g_pDuMouse;
  g_pDuMouse = nullptr;
  g_DuMenuMng.GetMousePoint(p);
  EXPECT_EQ(p.x, 3) << "unchanged without a mouse object";
  g_pDuMouse = saved;
}

// The USB mouse through the front end: counts doubled on the screen, the buttons' edges.
TEST(DuMouse, TheDeviceDrivesThePointerThroughTheFrontEnd) {
  console::iop::UsbDevices devices;
  eetest::Scenario s;
  console::iop::Iop iop;
  console::iop::registerStandardModules(iop, devices);
  devices.plugMouse(0, true);
  s.run([&] {
    sceSifInitRpc(0);
    ASSERT_GT(sceSifLoadModule(console::iop::kMemoryServerPath, 0, nullptr), 0);
    ASSERT_EQ(kvSysMemInit(), 0);
    ASSERT_EQ(kvSysMemLoadModuleErx(console::iop::kHidPath, nullptr), 0);
    Driven d;
    qedb.neck = 1;
    QeMouseListener* const saved = g_pDuMouse;
    g_pDuMouse = &d.mouse;
    QeOpenMouse();
    auto frame = [] {
      QeIdleMouse();
      sceGsSyncV(0);
    };
    frame();
    frame();
    devices.mouseMove(0, 10, -3, 2);
    devices.mouseButtons(0, kLeft);
    // The library reports the update a frame later; the press answers in that frame.
    int frames = 0;
    while (!d.mouse.m_just && frames < 4) {
      frame();
      ++frames;
    }
    EXPECT_EQ(d.mouse.m_just, kLeft);
    EXPECT_EQ(d.mouse.m_mousept.x, 256 + 20);
    EXPECT_EQ(d.mouse.m_mousept.y, 224 - 6);
    EXPECT_EQ(d.mouse.m_wheel, 10);
    EXPECT_EQ(d.mouse.m_enableDraw, 1);
    frame();
    EXPECT_EQ(d.mouse.m_just, 0);
    EXPECT_EQ(d.mouse.m_key, kLeft);
    devices.mouseButtons(0, 0);
    frames = 0;
    while (!d.mouse.m_just_up && frames < 4) {
      frame();
      ++frames;
    }
    EXPECT_EQ(d.mouse.m_just_up, kLeft);
    EXPECT_EQ(d.mouse.m_key, 0);
    QeCloseMouse();
    kvSysMemUnInit();
    g_pDuMouse = saved;
  });
}

}  // namespace du_mouse_test

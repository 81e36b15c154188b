// The window manager over a test table and generated layouts: id completion, when a window may
// be created, creating, showing, closing, destroying and deleting instances, the draw list's
// order, the choice of the current window and the back links of the window objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/query_window.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace du_menu_mng_test {

using uitest::MenuFixture;
using uitest::MenuRow;

// A window that notes the hooks it gets.
struct Window : CDuMenuPrimitive {
  std::string hooks;
  void OnInitialUpdatePrimitive() override { hooks += "I"; }
  void OnDestroyPrimitive() override { hooks += "D"; }
  void OnRemovePrimitive() override { hooks += "R"; }
  void OnUpdatePrimitive() override { hooks += "U"; }
  void OnActive(unsigned char a) override { hooks += a ? "A" : "a"; }
  void OnDrawCalc(char isActive) override { hooks += isActive ? "C" : "c"; }
  void OnDrawPrimitive() override { hooks += "P"; }
  std::string take() {
    std::string h = hooks;
    hooks.clear();
    return h;
  }
};

Window* g_a = nullptr;
Window* g_b = nullptr;
Window* g_c = nullptr;
Window* g_null = nullptr;  // a row's global that holds no window

const std::string kEquip = "menu    equip   ";

// The draw list from head to tail, as window names.
std::string drawOrder() {
  std::string out;
  for (__POSITION* pos = g_DuMenuMng.m_DrawDatas.GetHeadPosition(); pos;) {
    auto* it = static_cast<CDuMenuCtrlData*>(g_DuMenuMng.m_DrawDatas.GetNext(pos));
    out += it->m_pMD ? std::string(it->m_pMD->m_ID + 8, 1) : "?";
  }
  return out;
}

// The three windows made and their globals set for the body.
void withWindows(const std::function<void(Window&, Window&, Window&)>& body) {
  uitest::onElementHeap([&] {
    Window a, b, c;
    g_a = &a;
    g_b = &b;
    g_c = &c;
    CDuInputCtrl input;
    CDuInputCtrl* savedInput = g_pDuInputCtrl;
    g_pDuInputCtrl = &input;
    body(a, b, c);
    g_pDuInputCtrl = savedInput;
    g_a = g_b = g_c = nullptr;
  });
}

TEST(DuMenuMng, ShortNamesAreCompletedToTheSameWindow) {
  struct Case {
    const char* name;
    const char* id;
  } cases[] = {
      {"equip", "menu    equip   "},
      {"  equip", "menu    equip   "},
      {"menu    equip   ", "menu    equip   "},
      {"keyselec", "menu    keyselec"},   // 8 characters: prefixed
      {"screens i", "screens i       "},  // 9 characters: as it stands
      {"screens ibar    xyz", "screens ibar    "},
  };
  for (const Case& c : cases) EXPECT_STREQ(g_DuMenuMng.convertMenuID(c.name), c.id) << c.name;

  withWindows([](Window& a, Window&, Window&) {
    MenuFixture f({{kEquip, DuPrimitiveOf(&g_a), 0, 0x01, 1, 0, 2, {}, true}});
    CDuMenuCtrlData* first = g_DuMenuMng.CreateDrawMenu("equip", 1, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(g_DuMenuMng.CreateDrawMenu("  equip", 1, 0), first);
    EXPECT_EQ(g_DuMenuMng.CreateDrawMenu("menu    equip   ", 1, 0), first);
    EXPECT_EQ(g_DuMenuMng.m_DrawDatas.GetCount(), 1);
    EXPECT_EQ(a.m_pParentMCD, first);
    EXPECT_TRUE(g_DuMenuMng.IsDrawWindow("menu    equip   "));
    EXPECT_FALSE(g_DuMenuMng.IsDrawWindow("equip")) << "the query takes the id as it stands";
  });
}

TEST(DuMenuMng, CreationFollowsThePhaseTheExclusionAndTheProperty) {
  enum { kXxxx = -1, kInit = 0, kInstall = 16, kLobby = 64, kWorld = 80, kZoneIn = 96, kJobIn = 208 };
  struct Case {
    const char* what;
    int phase;
    u8 exclusion;
    u32 property;
    bool zone, event;
    u16 mode;
    char stop;
    bool created;
  } cases[] = {
      {"no phase", kXxxx, 0xFF, 0, true, false, 0, 0, false},
      {"world, every situation", kWorld, 0xFF, 0, true, false, 0, 0, true},
      {"world, zone only", kWorld, 0x01, 0, true, false, 0, 0, false},
      {"installation", kInstall, 0x01, 0, false, false, 0, 0, true},
      {"start", kInit, 0x08, 0, false, false, 0, 0, true},
      {"lobby, zone only", kLobby, 0x01, 0, false, false, 0, 0, false},
      {"job change", kJobIn, 0x40, 0, false, false, 0, 0, true},
      {"job change stopped", kJobIn, 0x40, 0, false, false, 0, 1, false},
      {"job change stopped, every situation", kJobIn, 0xFF, 0, false, false, 0, 1, true},
      {"zone without connection", kZoneIn, 0xFF, 0, false, false, 0, 0, false},
      {"zone", kZoneIn, 0x01, 0, true, false, 0, 0, true},
      {"zone stopped", kZoneIn, 0x01, 0, true, false, 0, 1, false},
      {"zone stopped, every situation", kZoneIn, 0xFF, 0, true, false, 0, 1, true},
      {"event, zone only", kZoneIn, 0x01, 0, true, true, 0, 0, false},
      {"event window in an event", kZoneIn, 0x05, 0, true, true, 0, 0, true},
      {"log mode, zone only", kZoneIn, 0x01, 0, true, false, 1, 0, false},
      {"log mode window", kZoneIn, 0x21, 0, true, false, 1, 0, true},
      {"log mode, any mode property", kZoneIn, 0x01, 0x80, true, false, 1, 0, true},
      {"status mode window", kZoneIn, 0x11, 0, true, false, 2, 0, true},
      {"status mode, log mode window", kZoneIn, 0x21, 0, true, false, 2, 0, false},
      {"an unknown phase", 300, 0xFF, 0, true, false, 0, 0, false},
  };
  for (const Case& c : cases) {
    withWindows([&](Window& a, Window&, Window&) {
      MenuFixture f({{kEquip, DuPrimitiveOf(&g_a), c.property, c.exclusion, 1, 0, 1, {}, true}}, c.phase);
      f.zone = c.zone;
      f.event = c.event;
      g_pDuInputCtrl->m_DefaultMode = c.mode;
      g_DuMenuMng.m_StopCreate = c.stop;
      EXPECT_EQ(g_DuMenuMng.IsEnableCreateDrawMenu(kEquip.c_str()), c.created ? 1 : 0) << c.what;
      CDuMenuCtrlData* it = g_DuMenuMng.CreateDrawMenu("equip", 1, 0);
      EXPECT_EQ(it != nullptr, c.created) << c.what;
      EXPECT_EQ(a.take(), c.created ? "IU" : "") << c.what;
    });
  }
}

// A window with 0x40000 is refused in the field while a working window (0x20000) is in the
// draw list, open or closed, in front or behind; showing a working window destroys it.
TEST(DuMenuMng, WorkingWindowsKeepOutAndDestroyTheirExclusions) {
  const std::string kWork = "menu    work    ", kSide = "menu    side    ", kOther = "menu    other   ";
  struct Case {
    const char* what;
    bool workOpen;
    s8 workPriority;
    int phase;
    bool sideCreated;
  } cases[] = {
      {"working window open", true, 1, 96, false},
      {"working window closed", false, 1, 96, false},
      {"working window in front", true, 6, 96, false},
      {"outside the field", true, 1, 80, true},
  };
  for (const Case& c : cases) {
    withWindows([&](Window&, Window& b, Window&) {
      MenuFixture f({{kWork, DuPrimitiveOf(&g_a), 0x20000, 0xFF, c.workPriority, 0, 1, {}, true},
                     {kSide, DuPrimitiveOf(&g_b), 0x40000, 0xFF, 1, 0, 1, {}, true}},
                    c.phase);
      ASSERT_NE(g_DuMenuMng.CreateDrawMenu(kWork.c_str(), c.workOpen, 0), nullptr);
      EXPECT_EQ(g_DuMenuMng.CreateDrawMenu(kSide.c_str(), 1, 0) != nullptr, c.sideCreated) << c.what;
      (void)b;
    });
  }
  withWindows([&](Window&, Window& b, Window&) {
    MenuFixture f({{kWork, DuPrimitiveOf(&g_a), 0x20000, 0x01, 1, 0, 1, {}, true},
                   {kSide, DuPrimitiveOf(&g_b), 0x40000, 0x01, 1, 0, 1, {}, true},
                   {kOther, DuPrimitiveOf(&g_c), 0x0, 0x01, 1, 0, 1, {}, true}});
    CDuMenuCtrlData* side = g_DuMenuMng.CreateDrawMenu(kSide.c_str(), 1, 0);
    CDuMenuCtrlData* other = g_DuMenuMng.CreateDrawMenu(kOther.c_str(), 1, 0);
    ASSERT_NE(side, nullptr);
    b.take();
    ASSERT_NE(g_DuMenuMng.CreateDrawMenu(kWork.c_str(), 1, 0), nullptr);
    EXPECT_EQ(b.take(), "D");
    EXPECT_EQ(side->m_MenuCtrlID, DU_MENUCTRL_CLOSE);
    EXPECT_EQ(side->m_ReqestDestroy, 1);
    EXPECT_EQ(other->m_MenuCtrlID, DU_MENUCTRL_NORMAL);
  });
}

TEST(DuMenuMng, AWindowWhoseAreaIsHeldIsCreatedHiddenAndUnstamped) {
  const std::string kHolder = "menu    holder  ";
  struct Case {
    const char* what;
    u16 area;
    bool holderOpen;
    bool shown;
  } cases[] = {
      {"area held by an open window", 0x4, true, false},
      {"area held by a closed window", 0x4, false, true},
      {"another area", 0x8, true, true},
  };
  for (const Case& c : cases) {
    withWindows([&](Window&, Window& b, Window&) {
      MenuFixture f({{kHolder, DuPrimitiveOf(&g_a), 0, 0x01, 1, 0x6, 1, {}, true},
                     {kEquip, DuPrimitiveOf(&g_b), 0, 0x01, 1, c.area, 1, {}, true}});
      ASSERT_NE(g_DuMenuMng.CreateDrawMenu(kHolder.c_str(), c.holderOpen, 0), nullptr);
      CDuMenuCtrlData* it = g_DuMenuMng.CreateDrawMenu("equip", 1, 1);
      ASSERT_NE(it, nullptr) << c.what;
      EXPECT_EQ(it->m_MenuCtrlID == DU_MENUCTRL_NORMAL, c.shown) << c.what;
      EXPECT_EQ(it->m_ActiveRequestNo != 0, c.shown) << c.what;
      EXPECT_EQ(it->m_IsExecluseAuto, c.shown ? 0 : 1) << c.what;
      EXPECT_EQ(b.take(), c.shown ? "IU" : "I") << c.what;
    });
  }
}

// Creating an open window again resets it, shows it again and re-stamps it, whatever withOpen
// says; a closed one is re-used and shown only when asked.
TEST(DuMenuMng, CreatingAnExistingWindowReusesItsInstance) {
  withWindows([](Window& a, Window&, Window&) {
    MenuFixture f({{kEquip, DuPrimitiveOf(&g_a), 0, 0x01, 1, 0, 1, {}, true}});
    CDuMenuCtrlData* it = g_DuMenuMng.CreateDrawMenu("equip", 1, 0);
    ASSERT_NE(it, nullptr);
    f.frame();
    ASSERT_EQ(g_DuMenuMng.m_pCurMCD, it);
    a.take();
    it->m_ActiveRequestNo = 0;
    EXPECT_EQ(g_DuMenuMng.CreateDrawMenu("equip", 0, 0), it);
    EXPECT_EQ(a.take(), "IU");
    EXPECT_EQ(it->m_MenuCtrlID, DU_MENUCTRL_NORMAL);
    EXPECT_NE(it->m_ActiveRequestNo, 0);

    g_DuMenuMng.CloseDrawMenu(it, 1, 1, 0, 0);
    EXPECT_EQ(g_DuMenuMng.CreateDrawMenu("equip", 0, 0), it);
    EXPECT_EQ(it->m_MenuCtrlID, DU_MENUCTRL_CLOSE);
    EXPECT_EQ(g_DuMenuMng.CreateDrawMenu("equip", 1, 0), it);
    EXPECT_EQ(it->m_MenuCtrlID, DU_MENUCTRL_NORMAL);
    EXPECT_EQ(g_DuMenuMng.m_DrawDatas.GetCount(), 1);
  });
}

// Destroying a closed window marks it for deletion at once; an open one closes first and is
// marked when its close animation has run. The pass deletes it once it is not current, and
// the window object is unlinked.
TEST(DuMenuMng, DestroyedWindowsAreDeletedAfterTheirClose) {
  struct Case {
    const char* what;
    bool open;
    bool frameAnim;  // property 0x8 clear
    int framesToMark;
  } cases[] = {
      {"closed", false, true, 0},
      {"open, no animation", true, false, 1},
      {"open, with the close animation", true, true, 26},
  };
  for (const Case& c : cases) {
    withWindows([&](Window& a, Window&, Window&) {
      MenuFixture f({{kEquip, DuPrimitiveOf(&g_a), c.frameAnim ? 0u : 0x8u, 0x01, 1, 0, 1, {}, true}});
      CDuMenuCtrlData* it = g_DuMenuMng.CreateDrawMenu("equip", c.open, 0);
      ASSERT_NE(it, nullptr);
      g_pDuInputCtrl->m_MenuTargetLock = 3;
      it->m_TargetLockIncCnt = 2;
      a.take();
      g_DuMenuMng.DestroyDrawMenu("equip");
      EXPECT_EQ(a.take(), "D") << c.what;
      EXPECT_EQ(it->m_MenuCtrlID, DU_MENUCTRL_CLOSE) << c.what;
      int frames = 0;
      while (!it->m_WishDelete && frames < 40) {
        g_DuMenuMng.OnDraw();
        ++frames;
      }
      EXPECT_EQ(frames, c.framesToMark) << c.what;
      g_DuMenuMng.DestroyDrawMenu("equip");
      EXPECT_EQ(a.take(), "") << c.what << ": the hook runs once";
      EXPECT_FALSE(a.IsDrawWindow()) << c.what;
      g_DuMenuMng.OnCalc();
      EXPECT_EQ(g_DuMenuMng.m_DrawDatas.GetCount(), 0) << c.what;
      EXPECT_EQ(a.m_pParentMCD, nullptr) << c.what;
      EXPECT_NE(a.take().find('R'), std::string::npos) << c.what;
      EXPECT_EQ(g_pDuInputCtrl->m_MenuTargetLock, 1) << c.what << ": its target locks are given back";
    });
  }
}

TEST(DuMenuMng, NewInstancesArePlacedByPriority) {
  const std::string ids[] = {"menu    a       ", "menu    b       ", "menu    c       ", "menu    d       "};
  struct Case {
    const char* what;
    std::vector<s8> priorities;  // of a, b, c, d, created in that order
    std::string order;           // head to tail
  } cases[] = {
      {"low behind high", {6, 2}, "ba"},
      {"low after the last low", {1, 6, 2}, "acb"},
      {"high at the tail", {6, 1, 4}, "bac"},
      {"equal lows in creation order", {1, 1, 1, 7}, "abcd"},
  };
  for (const Case& c : cases) {
    withWindows([&](Window&, Window&, Window&) {
      std::vector<MenuRow> rows;
      for (std::size_t i = 0; i < c.priorities.size(); ++i)
        rows.push_back({ids[i], {}, 0, 0x01, c.priorities[i], 0, 0, {}, true});
      MenuFixture f(rows);
      for (std::size_t i = 0; i < c.priorities.size(); ++i) ASSERT_NE(g_DuMenuMng.CreateDrawMenu(ids[i].c_str(), 1, 0), nullptr);
      EXPECT_EQ(drawOrder(), c.order) << c.what;
    });
  }
}

// The pass makes the newest stamped window current and moves it in front of its priority
// class; without a stamp the front-most window that may become current is.
TEST(DuMenuMng, TheCurrentWindowFollowsActivationAndTheOneFlag) {
  const std::string kA = "menu    a       ", kB = "menu    b       ", kC = "menu    c       ";
  withWindows([&](Window& a, Window& b, Window& c) {
    MenuFixture f({{kA, DuPrimitiveOf(&g_a), 0, 0x01, 1, 0, 1, {}, true},
                   {kB, DuPrimitiveOf(&g_b), 0, 0x01, 1, 0, 1, {}, true},
                   {kC, DuPrimitiveOf(&g_c), 0x1, 0x01, 6, 0, 1, {}, true}});
    CDuMenuCtrlData* ia = g_DuMenuMng.CreateDrawMenu(kA.c_str(), 1, 0);
    CDuMenuCtrlData* ib = g_DuMenuMng.CreateDrawMenu(kB.c_str(), 1, 0);
    CDuMenuCtrlData* ic = g_DuMenuMng.CreateDrawMenu(kC.c_str(), 1, 0);
    f.frame();
    EXPECT_EQ(g_DuMenuMng.m_pCurMCD, ib) << "the newest stamp; c never becomes current by itself";
    EXPECT_EQ(drawOrder(), "abc");
    EXPECT_EQ(g_DuMenuMng.SearchCurMCD(), ib);
    a.take();
    b.take();
    g_DuMenuMng.ActiveDrawMenu(&a, 0);
    f.frame();
    EXPECT_EQ(g_DuMenuMng.m_pCurMCD, ia);
    EXPECT_EQ(g_DuMenuMng.m_pLastCurMCD, ib);
    EXPECT_EQ(drawOrder(), "bac") << "in front of the other low window, behind the high one";
    EXPECT_EQ(b.take().substr(0, 1), "a");
    EXPECT_EQ(a.take().substr(0, 2), "AC") << "activated, then stepped as the current window";

    g_DuMenuMng.ActiveDrawMenu(ic, 0);
    f.frame();
    EXPECT_EQ(g_DuMenuMng.m_pCurMCD, ia) << "without the carry flag the one flag keeps it out";
    g_DuMenuMng.ActiveDrawMenu(ic, 1);
    f.frame();
    EXPECT_EQ(g_DuMenuMng.m_pCurMCD, ic);
    EXPECT_EQ(g_DuMenuMng.SearchCurMCD(), ic);
    g_DuMenuMng.DestroyDrawMenu(ic, 1);
    EXPECT_EQ(g_DuMenuMng.SearchCurMCD(), ia) << "a window being destroyed is passed over";
    (void)c;
  });
}

// Two open windows sharing a screen area: the one behind closes and comes back once the area
// is free; a window on another area stays.
TEST(DuMenuMng, WindowsSharingAnAreaGiveWayAndComeBack) {
  const std::string kBack = "menu    back    ", kFront = "menu    front   ", kOther = "menu    other   ";
  withWindows([&](Window&, Window&, Window&) {
    MenuFixture f({{kBack, DuPrimitiveOf(&g_a), 0x8, 0x01, 1, 0x6, 1, {}, true},
                   {kFront, DuPrimitiveOf(&g_b), 0x8, 0x01, 1, 0x4, 1, {}, true},
                   {kOther, DuPrimitiveOf(&g_c), 0x8, 0x01, 1, 0x1, 1, {}, true}});
    CDuMenuCtrlData* back = g_DuMenuMng.CreateDrawMenu(kBack.c_str(), 1, 0);
    CDuMenuCtrlData* other = g_DuMenuMng.CreateDrawMenu(kOther.c_str(), 1, 0);
    CDuMenuCtrlData* front = g_DuMenuMng.CreateDrawMenu(kFront.c_str(), 1, 0);
    f.frame();
    EXPECT_EQ(drawOrder(), "bof");
    EXPECT_EQ(back->m_MenuCtrlID, DU_MENUCTRL_CLOSE);
    EXPECT_EQ(back->m_IsExecluseAuto, 1);
    EXPECT_EQ(other->m_MenuCtrlID, DU_MENUCTRL_NORMAL);
    EXPECT_EQ(front->m_MenuCtrlID, DU_MENUCTRL_NORMAL);
    g_DuMenuMng.DestroyDrawMenu(front, 1);
    f.frame();  // closing to be destroyed, it holds its area no more
    EXPECT_EQ(back->m_MenuCtrlID, DU_MENUCTRL_NORMAL);
    f.frame();
    EXPECT_EQ(drawOrder(), "bo");
  });
}

// Every deletion unlinks the window objects; a row whose global holds null links none.
TEST(DuMenuMng, DeletionsUnlinkTheWindowObjects) {
  const std::string kA = "menu    a       ", kB = "menu    b       ", kC = "menu    c       ",
                    kNone = "menu    none    ";
  withWindows([&](Window& a, Window& b, Window&) {
    MenuFixture f({{kA, DuPrimitiveOf(&g_a), 0, 0x01, 1, 0, 1, {}, true},
                   {kB, DuPrimitiveOf(&g_b), 0, 0x01, 1, 0, 1, {}, true},
                   {kC, DuPrimitiveOf(&g_c), 0, 0x01, 1, 0, 1, {}, true},
                   {kNone, DuPrimitiveOf(&g_null), 0, 0x01, 1, 0, 1, {}, true}});
    CDuMenuCtrlData* none = g_DuMenuMng.CreateDrawMenu(kNone.c_str(), 1, 0);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->m_pMP, nullptr);
    ASSERT_NE(g_DuMenuMng.CreateDrawMenu(kA.c_str(), 1, 0), nullptr);
    ASSERT_NE(g_DuMenuMng.CreateDrawMenu(kB.c_str(), 0, 0), nullptr);
    f.frame();
    ASSERT_NE(a.m_pParentMCD, nullptr);
    ASSERT_NE(b.m_pParentMCD, nullptr);
    CDuQueryWindow* q = CDuMenuMng::CreateQueryWindow();
    ASSERT_EQ(q, g_pDuQueryWindow);
    g_DuMenuMng.DeleteMenuAll();
    EXPECT_EQ(a.m_pParentMCD, nullptr);
    EXPECT_EQ(b.m_pParentMCD, nullptr);
    EXPECT_EQ(g_DuMenuMng.m_pCurMCD, nullptr);
    EXPECT_EQ(g_pDuQueryWindow, nullptr);
    EXPECT_EQ(g_DuMenuMng.m_DrawDatas.GetCount(), 0);
    EXPECT_FALSE(a.IsDrawWindow());

    // An owner that deletes its window object first (and clears its global) leaves the
    // instance naming a dead object, which deleting everything must not touch.
    g_c = new Window;
    f.addLayout(uitest::columnLayout(kC, 1));  // deleting everything took the layouts too
    ASSERT_NE(g_DuMenuMng.CreateDrawMenu(kC.c_str(), 1, 0), nullptr);
    delete g_c;
    g_c = nullptr;
    g_DuMenuMng.DeleteMenuAll();
    EXPECT_EQ(g_DuMenuMng.m_DrawDatas.GetCount(), 0);
  });
}

// A refused phase is normal; an id without a layout is an installation fault, logged once.
TEST(DuMenuMng, AMissingLayoutIsLoggedOncePerId) {
  withWindows([](Window&, Window&, Window&) {
    const std::string kLost = "menu    lostlay ";
    MenuFixture f({{kLost, DuPrimitiveOf(&g_a), 0, 0x01, 1, 0, 1, {}, false},
                   {kEquip, DuPrimitiveOf(&g_b), 0, 0x08, 1, 0, 1, {}, true}});
    eetest::LogCapture log;
    EXPECT_EQ(g_DuMenuMng.CreateDrawMenu("equip", 1, 0), nullptr);
    EXPECT_EQ(log.lines(), "");
    EXPECT_EQ(g_DuMenuMng.CreateDrawMenu("lostlay", 1, 0), nullptr);
    EXPECT_EQ(g_DuMenuMng.CreateDrawMenu("lostlay", 1, 0), nullptr);
    EXPECT_EQ(log.lines(), "menu: no layout record for \"menu    lostlay \"\n");
  });
}

// Keys go to the current window while menus are shown; with none, code 7 asks for the main
// menu; with menus hidden no window gets a key and nothing is drawn.
TEST(DuMenuMng, HideModeWrapsAndStaysWhileLocked) {
  struct Case {
    char lock, from, set, after;
  } cases[] = {{0, 0, 1, 1}, {0, 1, 2, 0}, {0, 0, 2, 0}, {1, 0, 1, 0}, {1, 1, 0, 1}};
  for (const Case& c : cases) {
    g_DuMenuMng.m_HideModeLock = 0;
    g_DuMenuMng.SetHideMode(c.from);
    g_DuMenuMng.m_HideModeLock = c.lock;
    g_DuMenuMng.SetHideMode(c.set);
    EXPECT_EQ(g_DuMenuMng.GetHideMode(), c.after) << int(c.lock) << int(c.from) << int(c.set);
  }
  g_DuMenuMng.m_HideModeLock = 0;
  g_DuMenuMng.SetHideMode(0);
}

TEST(DuMenuMng, KeysAndDrawingFollowTheCurrentWindowAndTheHideMode) {
  withWindows([](Window& a, Window&, Window& c) {
    const std::string kMain = "menu    menuwind";
    // Without the opening zoom (property 0x8) the window's contents are drawn from its first
    // frame.
    MenuFixture f({{kEquip, DuPrimitiveOf(&g_a), 0x8, 0x01, 1, 0, 2, {}, true},
                   {kMain, DuPrimitiveOf(&g_c), 0, 0x01, 1, 0, 1, {}, true}});
    EXPECT_EQ(g_DuMenuMng.OnKeyDown(5), nullptr);
    EXPECT_EQ(c.take(), "") << "OK with no window opens nothing";
    EXPECT_EQ(g_DuMenuMng.OnKeyDown(7), nullptr);
    EXPECT_EQ(c.take(), "IU");
    g_DuMenuMng.DestroyDrawMenu(kMain.c_str());
    CDuMenuCtrlData* it = g_DuMenuMng.CreateDrawMenu("equip", 1, 0);
    f.frame();
    f.frame();
    ASSERT_EQ(g_DuMenuMng.m_pCurMCD, it);
    EXPECT_STREQ(g_DuMenuMng.OnKeyDown(5), "cmd1");
    a.take();
    g_DuMenuMng.m_MenuHideMode = 1;
    EXPECT_EQ(g_DuMenuMng.OnKeyDown(5), nullptr);
    f.frame();
    EXPECT_EQ(a.take().find('P'), std::string::npos) << "nothing drawn while hidden";
    g_DuMenuMng.m_MenuHideMode = 0;
    f.frame();
    EXPECT_NE(a.take().find('P'), std::string::npos);
    it->m_EnablePrimitiveDraw = 0;
    f.frame();
    EXPECT_EQ(a.take(), "C");
  });
}

// The query window is one object, reset at each creation; the tell window is given up when
// its creation is refused.
TEST(DuMenuMng, QueryAndTellWindowsAreReused) {
  withWindows([](Window&, Window&, Window&) {
    MenuFixture f({{kDuQueryMenuId, DuPrimitiveOf(&g_pDuQueryWindow), 0x11012, 0x5, 1, 0xC, 0, {}, true},
                   {kDuGMTellMenuId, DuPrimitiveOf(&g_pDuGMTellWindow), 0x11012, 0xFF, 3, 0, 0, {}, true}});
    CDuQueryWindow* q = CDuMenuMng::CreateQueryWindow();
    ASSERT_NE(q, nullptr);
    q->AddItem("yes", 1);
    q->OnKeyDown(5, 1);
    ASSERT_EQ(q->IsOK(), 1);
    CDuMenuMng::DestroyQueryWindow(q);
    EXPECT_FALSE(g_DuMenuMng.IsDrawWindow(kDuQueryMenuId));
    EXPECT_EQ(CDuMenuMng::CreateQueryWindow(), q);
    EXPECT_TRUE(g_DuMenuMng.IsDrawWindow(kDuQueryMenuId));
    EXPECT_EQ(q->GetItemCount(), 0);
    EXPECT_EQ(q->IsOK(), CDuQueryWindow::kUndecided);
    // Refused, the object still comes back, and not with the last answer.
    q->AddItem("no", 2);
    q->OnKeyDown(5, 1);
    ASSERT_EQ(q->IsOK(), 2);
    CDuMenuMng::DestroyQueryWindow(q);
    f.phase = -1;
    EXPECT_EQ(CDuMenuMng::CreateQueryWindow(), q);
    EXPECT_FALSE(g_DuMenuMng.IsDrawWindow(kDuQueryMenuId));
    EXPECT_EQ(q->IsOK(), CDuQueryWindow::kUndecided);
    EXPECT_EQ(q->GetItemCount(), 0);
    f.phase = uitest::kPhaseZoneIn;

    CDuGMTellWindow* t = CDuMenuMng::CreateGMTellWindow();
    ASSERT_NE(t, nullptr);
    CDuMenuCtrlData* inst = t->m_pParentMCD;
    ASSERT_NE(inst, nullptr);
    CDuMenuMng::DestroyGMTellWindow(t);
    f.phase = -1;
    EXPECT_EQ(CDuMenuMng::CreateGMTellWindow(), nullptr);
    EXPECT_EQ(g_pDuGMTellWindow, nullptr);
    EXPECT_EQ(inst->m_pMP, nullptr) << "the left instance no longer names the deleted object";
  });
}

}  // namespace du_menu_mng_test

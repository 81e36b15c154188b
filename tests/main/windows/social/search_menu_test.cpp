// The search menus over the window manager with test layouts: the conditions each menu sets on
// the search window's query (kept by the refine menu, reset by the search menu), the buttons
// past the tables, the busy beep, the level range's bounds, the name field's cancel and close,
// and the zone menu's rows (flat and tree, entered zones only, the game master's column).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/net/game_cli/gc_cache.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/tz_wca.h"
#include "main/net/sys_ps2/nt_game.h"
#include "main/text/config.h"
#include "main/text/strings.h"
#include "main/text/vm_text_field.h"
#include "main/ui/menu_mng.h"
#include "main/windows/social/search.h"
#include "main/windows/social/search_menu.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"
#include "tools/datapack/string_page.h"

namespace search_menu_test {
namespace {

constexpr char kResult[] = "menu    scresult", kMain[] = "menu    searchma", kRefine[] = "menu    scsibori",
               kZone[] = "menu    arealist", kName[] = "menu    scname  ", kJob[] = "menu    searchjo",
               kLand[] = "menu    searchna", kRace[] = "menu    searchra", kLv[] = "menu    scchar  ",
               kRank[] = "menu    searchle", kGenre[] = "menu    comgenre";
constexpr u32 kHere = 100;  // area 4: 100, 101, 140, 141, 142, 190, 167

// The search window and every menu over a zone record, a search client that takes queries,
// a settings store and pages 9, 13, 14, 20 and 21 whose texts name their numbers.
class Menus {
 public:
  Menus()
      : savedMain_(g_pRoWndSearchMain), savedConfig_(g_pNuConfig), savedSys_(pGcMainSys),
        savedPlaying_(is_playing), savedConnected_(is_netconnected),
        savedCache_(new _wca_Cache_Client(CacheClient)), sys_(new GC_MAIN_SYS{}) {
    sys_->pCacheClient = &CacheClient;
    sys_->cachePort = 1;
    sys_->cacheServ = 1;
    pGcMainSys = &*sys_;
    g_pNuConfig = &config_;
    is_playing = is_netconnected = 1;
    gcZoneSendQueOpen(30);
    pGlobalNowZone->ZoneNo = kHere;
    enter({100, 101, 230});
    load(9, {35, 36, 37, 38, 184, 185});
    load(13, {0});
    load(14, {20, 21, 98});
    load(20, {0, 4});
    load(21, {0, 1, 40, 130});
    g_pRoWndSearchMain = nullptr;
    main_.emplace();
    g_pRoWndSearchMain = &*main_;
    auto row = [](const char* id, DuPrimitiveRef w, int buttons) {
      return uitest::MenuRow{id, w, 0x220000, 0x1, 1, 0x81, buttons, std::nullopt, true};
    };
    fixture_.emplace(std::vector<uitest::MenuRow>{
        {kResult, DuPrimitiveOf(&g_pRoWndSearchMain), 0x30000, 0x1, 1, 0x1C, 15, std::nullopt, true},
        row(kMain, DuPrimitiveOf(&g_pRoWndSearchMenuMain), 11), row(kRefine, DuPrimitiveOf(&g_pRoWndSearchMenuSlim), 10),
        {kZone, DuPrimitiveOf(&g_pRoWndSearchMenuZone), 0x31002, 0x1, 2, 0, 5, std::nullopt, true},
        row(kName, DuPrimitiveOf(&g_pRoWndSearchMenuName), 3), row(kJob, DuPrimitiveOf(&g_pRoWndSearchMenuJob), 15),
        row(kLand, DuPrimitiveOf(&g_pRoWndSearchMenuLand), 3), row(kRace, DuPrimitiveOf(&g_pRoWndSearchMenuRace), 6),
        row(kLv, DuPrimitiveOf(&g_pRoWndSearchMenuLv), 4), row(kRank, DuPrimitiveOf(&g_pRoWndSearchMenuRank), 10),
        row(kGenre, DuPrimitiveOf(&g_pRoWndSearchMenuComment), 5)});
  }
  ~Menus() {
    fixture_.reset();
    main_.reset();  // deletes the menus
    for (int p : {9, 13, 14, 20, 21}) StringPageDestroy(p);
    gcZoneSendQueClose();
    is_playing = savedPlaying_;
    is_netconnected = savedConnected_;
    pGcMainSys = savedSys_;
    CacheClient = *savedCache_;
    gcCacheReset();
    g_check = 4;
    g_pNuConfig = savedConfig_;
    g_pRoWndSearchMain = savedMain_;
  }
  Menus(const Menus&) = delete;
  Menus& operator=(const Menus&) = delete;

  static void enter(std::initializer_list<int> zones) {
    for (int z : zones) pGlobalNowZone->EnterZoneTbl[z / 8] |= static_cast<u8>(1u << (z % 8));
  }
  static void load(int page, std::vector<int> texts) {
    std::string src = ".version 2\n.date 1\n";
    std::sort(texts.begin(), texts.end());
    for (int n : texts) src += std::to_string(n) + ": T" + std::to_string(n) + "\n";
    std::vector<u8> b;
    std::string error;
    ASSERT_TRUE(datapack::buildStringPage(src, &b, &error)) << error;
    ASSERT_EQ(StringPageLoadImage(page, b.data(), static_cast<u32>(b.size())), 1);
  }

  void frame() { fixture_->frame(); }
  // Opens a window and makes it current, as the manager does for a new window.
  void open(const char* id) {
    g_DuMenuMng.CreateDrawMenu(id, 1, 0);
    frame();
  }
  static bool isOpen(const char* id) { return g_DuMenuMng.IsDrawWindow(id); }
  TzWCaQueryInfo& q() { return main_->m_info.base; }
  // The query starts as the search menu leaves it: the current zone alone.
  void reset() { g_pRoWndSearchMenuMain->OnActive(1); }

  std::optional<RoWndSearchMain> main_;
  std::optional<uitest::MenuFixture> fixture_;

 private:
  RoWndSearchMain* savedMain_;
  NuConfig* savedConfig_;
  GC_MAIN_SYS* savedSys_;
  u8 savedPlaying_, savedConnected_;
  std::unique_ptr<_wca_Cache_Client> savedCache_;
  std::unique_ptr<GC_MAIN_SYS> sys_;
  NuConfig config_;
};

// A condition menu's OK: the condition it sets, that the search was sent and that it closed
// itself and the refine menu; buttons past the tables send nothing and keep the menu open.
TEST(SearchMenus, ConditionMenusSetTheirConditionAndSend) {
  struct Case {
    const char* what;
    const char* menu;
    CDuMenuPrimitive* (*window)();
    short button;
    bool sent;
    void (*check)(const TzWCaQueryInfo&);
  };
  const std::vector<Case> cases = {
      {"job 4", kJob, [] { return static_cast<CDuMenuPrimitive*>(g_pRoWndSearchMenuJob); }, 4, true,
       [](const TzWCaQueryInfo& q) { EXPECT_EQ(q.job, 4); }},
      {"nation button 1 is nation 0", kLand, [] { return static_cast<CDuMenuPrimitive*>(g_pRoWndSearchMenuLand); }, 1,
       true, [](const TzWCaQueryInfo& q) { EXPECT_EQ(q.home, 0); }},
      {"rank 3 alone", kRank, [] { return static_cast<CDuMenuPrimitive*>(g_pRoWndSearchMenuRank); }, 3, true,
       [](const TzWCaQueryInfo& q) {
         EXPECT_EQ(q.rank[0], 3);
         EXPECT_EQ(q.rank[1], 3);
       }},
      {"race button 4 is code 7", kRace, [] { return static_cast<CDuMenuPrimitive*>(g_pRoWndSearchMenuRace); }, 4, true,
       [](const TzWCaQueryInfo& q) {
         TzWCaQueryInfo want{};
         TzWCaSetQueryRace(&want, 7);
         EXPECT_EQ(q.race, want.race);
       }},
      {"race button 6 does nothing", kRace, [] { return static_cast<CDuMenuPrimitive*>(g_pRoWndSearchMenuRace); }, 6,
       false, nullptr},
      {"genre 2 is bit 4", kGenre, [] { return static_cast<CDuMenuPrimitive*>(g_pRoWndSearchMenuComment); }, 2, true,
       [](const TzWCaQueryInfo& q) { EXPECT_EQ(q.msgType, 4u); }},
      {"genre button 5 does nothing", kGenre,
       [] { return static_cast<CDuMenuPrimitive*>(g_pRoWndSearchMenuComment); }, 5, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uitest::onElementHeap([&] {
      Menus m;
      m.reset();
      m.open(kRefine);
      if (std::string(c.menu) == kGenre) g_pRoWndSearchMenuComment->Open(2);
      else m.open(c.menu);
      m.frame();
      ASSERT_TRUE(Menus::isOpen(c.menu));
      c.window()->OnKeyDown(5, c.button);
      m.frame();
      EXPECT_EQ(IsSearchBusy(), c.sent);
      EXPECT_EQ(Menus::isOpen(c.menu), !c.sent);
      if (c.sent) EXPECT_FALSE(Menus::isOpen(kRefine));
      if (c.check) c.check(m.q());
      // Every search keeps the zone condition it was built on.
      EXPECT_EQ(m.q().zone, static_cast<s16>(kHere));
    });
  }
}

// A refine adds its condition to those of the search shown; the search menu starts afresh.
TEST(SearchMenus, RefineKeepsTheQueryAndTheSearchMenuResetsIt) {
  for (bool refine : {true, false}) {
    SCOPED_TRACE(refine ? "refine" : "search menu");
    uitest::onElementHeap([&] {
      Menus m;
      m.reset();
      TzWCaSetQueryName(&m.q(), "Abc");
      // The search menu becomes the current window as it opens.
      m.open(refine ? kRefine : kMain);
      (refine ? static_cast<CDuMenuPrimitive*>(g_pRoWndSearchMenuSlim) : g_pRoWndSearchMenuMain)->OnKeyDown(5, 3);
      m.frame();
      ASSERT_TRUE(Menus::isOpen(kJob));
      g_pRoWndSearchMenuJob->OnKeyDown(5, 2);
      EXPECT_TRUE(IsSearchBusy());
      EXPECT_EQ(m.q().job, 2);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.q().name)), refine ? "Abc" : "");
      EXPECT_EQ(m.q().zone, static_cast<s16>(kHere));
    });
  }
}

// While a query is in flight the entry menus beep and open nothing; the friends and chat-group
// buttons are off without friends and without a chat group.
TEST(SearchMenus, EntryMenusWhileBusyAndWithoutFriends) {
  uitest::onElementHeap([] {
    Menus m;
    m.open(kMain);
    CDuMenuCtrlData* w = g_pRoWndSearchMenuMain->m_pParentMCD;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetButtonStatus(8), DU_MENUCTRL_DISABLE);
    EXPECT_EQ(w->GetButtonStatus(9), DU_MENUCTRL_DISABLE);
    g_check = 1;
    g_pRoWndSearchMenuMain->OnKeyDown(5, 3);
    m.frame();
    EXPECT_FALSE(Menus::isOpen(kJob));
    g_check = 4;
    g_pRoWndSearchMenuMain->OnKeyDown(5, 3);
    m.frame();
    EXPECT_TRUE(Menus::isOpen(kJob));
  });
}

// The level bounds: held to 1-99, the other bound dragged along, sent as the level condition.
TEST(SearchMenus, LevelBoundsDragEachOther) {
  struct Step {
    short key, button;
  };
  struct Case {
    const char* what;
    s16 from[2];
    std::vector<Step> steps;
    s16 lower, upper;
  };
  const std::vector<Case> cases = {
      {"upper up", {1, 1}, {{5, 2}, {2, 2}, {2, 2}}, 1, 3},
      {"lower above upper drags it", {10, 12}, {{5, 1}, {2, 1}, {2, 1}, {2, 1}, {2, 1}}, 14, 14},
      {"upper down", {50, 60}, {{5, 2}, {1, 2}, {1, 2}, {1, 2}}, 50, 57},
      {"upper below lower drags it down", {50, 51}, {{5, 2}, {1, 2}, {1, 2}}, 49, 49},
      {"never below 1", {1, 5}, {{5, 1}, {1, 1}, {1, 1}}, 1, 5},
      {"never above 99", {98, 98}, {{5, 2}, {2, 2}, {2, 2}, {2, 2}}, 98, 99},
      {"right switches to the upper bound", {5, 5}, {{5, 1}, {3, 1}, {2, 2}}, 5, 6},
      {"not editing: up changes nothing", {5, 5}, {{2, 1}, {2, 1}}, 5, 5},
      {"OK again stops editing", {5, 5}, {{5, 1}, {5, 1}, {2, 1}}, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uitest::onElementHeap([&] {
      Menus m;
      m.reset();
      RoWndSearchMenuLv& lv = *g_pRoWndSearchMenuLv;
      lv.m_lv[0] = c.from[0];
      lv.m_lv[1] = c.from[1];
      m.open(kLv);
      for (const Step& s : c.steps) lv.OnKeyDown(s.key, s.button);
      EXPECT_EQ(lv.m_lv[0], c.lower);
      EXPECT_EQ(lv.m_lv[1], c.upper);
      // Editing holds the window's cursor; cancel lets it go, search sends the bounds.
      CDuMenuCtrlData* w = lv.m_pParentMCD;
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->m_EnableCursolMove, lv.m_edit ? 0 : 1);
      if (lv.m_edit) lv.OnKeyDown(6, 1);
      EXPECT_EQ(w->m_EnableCursolMove, 1);
      lv.OnKeyDown(5, 3);
      EXPECT_TRUE(IsSearchBusy());
      EXPECT_EQ(m.q().level[0], c.lower);
      EXPECT_EQ(m.q().level[1], c.upper);
      m.frame();
      EXPECT_FALSE(Menus::isOpen(kLv));
    });
  }
}

// Cancel while typing keeps the text; closing the menu while typing drops it; search sends it.
TEST(SearchMenus, NameFieldCancelKeepsCloseDrops) {
  for (bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancel" : "close");
    uitest::onElementHeap([&] {
      Menus m;
      m.reset();
      RoWndSearchMenuName& n = *g_pRoWndSearchMenuName;
      std::snprintf(n.m_name, sizeof n.m_name, "Old");
      m.open(kName);
      n.OnKeyDown(5, 1);
      ASSERT_NE(n.m_edit, nullptr);
      n.m_edit->setString("Abc");
      if (cancel) {
        n.OnKeyDown(6, 1);
        EXPECT_EQ(n.m_edit, nullptr);
        EXPECT_STREQ(n.m_name, "Abc");
        EXPECT_TRUE(Menus::isOpen(kName));
        n.OnKeyDown(5, 2);
        EXPECT_TRUE(IsSearchBusy());
        EXPECT_STREQ(reinterpret_cast<const char*>(m.q().name), "Abc");
      } else {
        g_DuMenuMng.DestroyDrawMenu(kName);
        m.frame();
        EXPECT_EQ(n.m_edit, nullptr);
        EXPECT_STREQ(n.m_name, "Old");
      }
    });
  }
}

// The zone menu's rows by view: the three fixed rows, then every visible zone (flat) or an area
// row per area with one (tree); a zone never entered has no row, an area without one neither.
TEST(SearchMenus, ZoneMenuRows) {
  struct Case {
    const char* what;
    int tree, gm;
    u32 here;
    std::vector<s32> rows;
  };
  // Zones 100 and 101 (area 4) and 230 (area 0) were entered and are named; 140 is named only.
  const std::vector<Case> cases = {
      {"flat", 0, 0, kHere, {100, -1, 0, 230, 100, 101}},
      {"tree", 1, 0, kHere, {100, -1, 0, -2, -6}},
      {"flat, a game master", 0, 1, kHere, {100, -1, 0, 230, 100, 101}},
      {"no own-area row outside the areas", 1, 0, 129, {129, 0, -2, -6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uitest::onElementHeap([&] {
      Menus m;
      pGlobalNowZone->ZoneNo = c.here;
      pGlobalNowZone->ConfSys.ConfData.SetGmLevel(static_cast<u8>(c.gm));
      SetConfig(NU_CONFIG_SEARCHZONE, c.tree);
      RoWndSearchMenuZone& z = *g_pRoWndSearchMenuZone;
      z.OpenZone();
      m.frame();
      ASSERT_TRUE(Menus::isOpen(kZone));
      // The view is taken from the setting when the window opens.
      z.MakeList();
      std::vector<s32> got;
      for (int i = 0; i < z.m_use; ++i) got.push_back(z.m_user[i].ZoneNo);
      EXPECT_EQ(got, c.rows);
      // Row 0 is the fixed current-zone row; the zone rows after the fixed ones show the number.
      for (int i = 1; i < z.m_use; ++i)
        if (z.m_user[i].ZoneNo >= 100) EXPECT_EQ(z.m_item[i].m_type[2], c.gm ? 5 : 0) << i;
    });
  }
}

// The tree: an area's zones, back with cancel, the view switched and stored; a zone row sends
// the search with that zone.
TEST(SearchMenus, ZoneMenuTreeAndSend) {
  uitest::onElementHeap([] {
    Menus m;
    m.reset();
    SetConfig(NU_CONFIG_SEARCHZONE, 1);
    RoWndSearchMenuZone& z = *g_pRoWndSearchMenuZone;
    z.OpenZone();
    m.frame();
    ASSERT_EQ(z.m_tree, 1);
    // Row 4 is area 4.
    z.SetCurPos(4, 0);
    ASSERT_EQ(z.m_user[z.GetCurPos()].ZoneNo, -6);
    EXPECT_EQ(z.OnKey(5, 1), 1);
    std::vector<s32> got;
    for (int i = 0; i < z.m_use; ++i) got.push_back(z.m_user[i].ZoneNo);
    EXPECT_EQ(got, (std::vector<s32>{100, 101}));
    EXPECT_EQ(z.OnKey(6, 1), 1);
    EXPECT_EQ(z.m_area, 0);
    EXPECT_EQ(z.GetCurPos(), 4);
    EXPECT_EQ(z.OnKey(8, 1), 1);
    EXPECT_EQ(z.m_tree, 0);
    EXPECT_EQ(z.OnKey(8, 1), 1);
    EXPECT_EQ(z.m_tree, 1);
    // The last zone row of the flat view: 101.
    z.OnKey(8, 1);
    z.SetCurPos(z.m_use - 1, 0);
    ASSERT_EQ(z.m_user[z.GetCurPos()].ZoneNo, 101);
    z.OnKey(5, 1);
    EXPECT_TRUE(IsSearchBusy());
    EXPECT_EQ(m.q().zone, 101);
    m.frame();
    EXPECT_FALSE(Menus::isOpen(kZone));
    EXPECT_EQ(GetConfig(NU_CONFIG_SEARCHZONE), 0);
  });
}

// The view the menu closes in is stored: switching from flat to the tree and closing stores 1.
TEST(SearchMenus, ZoneMenuStoresItsView) {
  struct Case {
    const char* what;
    int start, toggles, stored;
  };
  const std::vector<Case> cases = {
      {"flat, switched to the tree", 0, 1, 1}, {"tree, kept", 1, 0, 1}, {"tree, switched to flat", 1, 1, 0},
      {"flat, switched twice", 0, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uitest::onElementHeap([&] {
      Menus m;
      SetConfig(NU_CONFIG_SEARCHZONE, c.start);
      RoWndSearchMenuZone& z = *g_pRoWndSearchMenuZone;
      z.OpenZone();
      m.frame();
      ASSERT_EQ(z.m_tree, c.start);
      for (int i = 0; i < c.toggles; ++i) z.OnKey(8, 1);
      // Cancel on the top list closes the menu.
      EXPECT_EQ(z.OnKey(6, 1), 1);
      m.frame();
      EXPECT_FALSE(Menus::isOpen(kZone));
      EXPECT_EQ(z.m_item, nullptr);
      EXPECT_EQ(GetConfig(NU_CONFIG_SEARCHZONE), c.stored);
    });
  }
}

}  // namespace
}  // namespace search_menu_test

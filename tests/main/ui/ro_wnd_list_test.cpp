// The list window over the window manager with a layout of five row buttons: setting cells,
// opening and closing, the cursor keys with their scrolling and sounds, paging, rows taken
// away under the cursor, the help line, OK and the subclass's key hook, the cursor position
// calls; the column types drawn into the frame's 2D packet (decoded), the empty list's text,
// and a picture of a list on its second page (golden/list_window_page2.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "main/net/game_cli/gc_item.h"
#include "main/render/db.h"
#include "main/render/print.h"
#include "main/text/kvcode.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/item_data.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ob_window.h"
#include "main/ui/ro_common.h"
#include "main/ui/ro_wnd_list.h"
#include "tests/main/ui/draw_fixture.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"
#include "tests/main/ui/item_records.h"

namespace ro_wnd_list_test {
namespace {

using uitest::DrawnQuad;

const std::string kListId = "menu    testlist";
constexpr int kPage = 5;
constexpr u32 kNeutral = 0x80808080u;

// A 240 x 104 frame at (40, 40) and five 220 x 18 row buttons from (4, 4) below each other;
// the first and last buttons' up and down, and every left and right, stay on the button.
datapack::MenuLayout listLayout() {
  datapack::MenuLayout l;
  l.id = kListId;
  l.frame.x = 40;
  l.frame.y = 40;
  l.frame.w = 240;
  l.frame.h = 104;
  l.buttons = datapack::buttonColumn(kPage, 4, 4, 18, 220, 18);
  return l;
}

// A list that records what it was asked: its hooks in call order, the rows OK was given to,
// and the texts its text hooks drew.
struct TestList : RoWndList {
  TestList() : RoWndList(kPage) {}
  std::string hooks;
  char keyResult = 0;
  char okResult = 1;
  std::vector<short> okRows;
  struct Text {
    short w, x, y;
    std::string text;
    u32 colour;
  };
  std::vector<Text> strs;  // w is -1 for DrawStr

  void OnCreate() override { hooks += "create "; }
  void OnDestroy() override { hooks += "destroy "; }
  void OnCalc(char) override { hooks += "calc "; }
  void OnDraw(char) override { hooks += "draw "; }
  char OnKey(short key, short) override {
    hooks += "key" + std::to_string(key) + " ";
    return keyResult;
  }
  char OnKeyOK(short index) override {
    okRows.push_back(index);
    return okResult;
  }
  void DrawStr(short x, short y, char* text, unsigned long colour) override {
    strs.push_back({-1, x, y, text, static_cast<u32>(colour)});
  }
  void DrawStrLimited(short w, short x, short y, char* text, unsigned long colour) override {
    strs.push_back({w, x, y, text, static_cast<u32>(colour)});
  }
};
TestList* g_list = nullptr;
std::string g_sounds;  // c cursor, k click, x cancel, b beep

// `n` rows, row i with the help text "row i" (null for rows in `noHelp`).
struct Rows {
  std::vector<RoWndListItem> items;
  std::vector<std::string> help;
  explicit Rows(int n, std::vector<int> noHelp = {}) : items(static_cast<std::size_t>(n)), help(items.size()) {
    for (int i = 0; i < n; ++i) {
      help[static_cast<std::size_t>(i)] = "row " + std::to_string(i);
      bool without = false;
      for (int k : noHelp) without = without || k == i;
      items[static_cast<std::size_t>(i)].m_help = without ? nullptr : help[static_cast<std::size_t>(i)].data();
    }
  }
  RoWndListItem* data() { return items.data(); }
  short count() const { return static_cast<short>(items.size()); }
};

// The shown text of the help line's window level.
std::string helpLine(const CDuHelp& h) { return h.m_helpMes.m_mesBuf[1]; }

// Runs frames (`step`) until the window is current and takes keys.
CDuMenuCtrlData* openCurrent(const std::function<void()>& step) {
  CDuMenuCtrlData* m = g_DuMenuMng.CreateDrawMenu(kListId.c_str(), 1, 0);
  EXPECT_NE(m, nullptr);
  if (!m) return nullptr;
  for (int i = 0; i < 40 && (g_DuMenuMng.m_pCurMCD != m || m->m_InputDelay > 0); ++i) step();
  EXPECT_EQ(g_DuMenuMng.m_pCurMCD, m);
  return m;
}

// The window table's row of the test list: no opening or closing animation.
uitest::MenuRow listRow() { return {kListId, DuPrimitiveOf(&g_list), 0x8, 0x01, 1, 0, 0, listLayout(), true}; }

struct World {
  TestList list;
  CDuHelp help;
  uitest::MenuFixture* fixture = nullptr;
  CDuMenuCtrlData* window = nullptr;  // the open instance

  void frame() { fixture->frame(); }
  void press(short code) { window->OnKeyDown(code); }
  short button() const { return window->m_CursolNum; }
};

// Runs body with the list's window open and current (rows set by `before`, while it is
// still closed), the help window in place and the sounds recorded.
void withList(const std::function<void(World&)>& body, const std::function<void(TestList&)>& before = {}) {
  uitest::onElementHeap([&] {
    World w;
    g_list = &w.list;
    CDuHelp* const savedHelp = g_pDuHelp;
    g_pDuHelp = &w.help;
    const DuMenuSounds savedSounds = DuGetMenuSounds();
    DuMenuSounds s;
    s.cursor = [] { g_sounds += "c"; return 1; };
    s.click = [] { g_sounds += "k"; return 1; };
    s.cancel = [] { g_sounds += "x"; return 1; };
    s.beep = [] { g_sounds += "b"; return 1; };
    DuSetMenuSounds(s);
    g_sounds.clear();
    if (before) before(w.list);
    {
      uitest::MenuFixture f({listRow()});
      w.fixture = &f;
      w.window = openCurrent([&] { f.frame(); });
      if (w.window) {
        g_sounds.clear();
        body(w);
      }
    }
    DuSetMenuSounds(savedSounds);
    g_pDuHelp = savedHelp;
    g_list = nullptr;
  });
}

// ---- Cells ---------------------------------------------------------------------------------

TEST(RoWndListItem, SetTakesOnlyColumnsAndTypesOfTheRow) {
  RoWndListItem row;
  for (int c = 0; c < RoWndListItem::kColumns; ++c) {
    EXPECT_EQ(row.m_type[c], 0) << c;
    EXPECT_EQ(row.m_data[c], 0u) << c;
    EXPECT_EQ(row.m_color[c], kNeutral) << c;
  }
  EXPECT_EQ(row.m_user, nullptr);
  EXPECT_EQ(row.m_help, nullptr);

  int value = 0;
  struct Case {
    int column;
    int type;
    bool taken;
  };
  const Case cases[] = {{-1, 4, false}, {8, 4, false}, {2, -1, false}, {2, 27, false},
                        {0, 0, true},   {7, 26, true}, {3, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << " type " << c.type);
    RoWndListItem r;
    const RoWndListItem before = r;
    r.Set(c.column, static_cast<char>(c.type), &value, 0x80102030u);
    if (!c.taken) {
      EXPECT_EQ(std::memcmp(r.m_type, before.m_type, sizeof r.m_type), 0);
      EXPECT_EQ(std::memcmp(r.m_data, before.m_data, sizeof r.m_data), 0);
      EXPECT_EQ(std::memcmp(r.m_color, before.m_color, sizeof r.m_color), 0);
      continue;
    }
    EXPECT_EQ(r.m_type[c.column], c.type);
    EXPECT_EQ(r.m_data[c.column], reinterpret_cast<uintptr_t>(&value));
    EXPECT_EQ(r.m_color[c.column], 0x80102030u);
  }
  // A cell outside the row draws nothing (and reads nothing).
  row.DrawColor(nullptr, 8, 0, 0, 10, kNeutral);
  row.DrawColor(nullptr, -1, 0, 0, 10, kNeutral);
}

// Types 1, 14 and 15 go through the window's text hooks; the item types read the item cache's
// real definitions and draw nothing until a definition has landed; the icon types ask the cache
// for the item. Values of 0 draw nothing.
TEST(RoWndListItem, TextHooksAndItemCells) {
  uitest::onElementHeap([] {
    itemtest::CacheScope scope(true);
    CDuItemData& items = scope.cache();
    datapack::ItemRecord sword;
    sword.itemNo = 16640;
    sword.kind = 4;
    sword.name = "Bronze";
    sword.enName = "Bronze Sword";
    sword.fullName = "bronze sword";
    itemtest::land(items, sword);
    datapack::ItemRecord arrows = sword;
    arrows.itemNo = 16641;
    arrows.enName = "Arrows";
    arrows.stackMax = 99;
    itemtest::land(items, arrows);
    items.GetItemDataMenber(4096);  // asked for, not landed yet
    GC_ITEM_DATA slot{};
    slot.Head.ItemNo = 16640;
    char text[] = "plain";

    struct Case {
      const char* what;
      int type;
      uintptr_t value;
      std::vector<TestList::Text> strs;
    };
    const u32 colour = 0x80204060u;
    const std::vector<Case> cases = {
        {"type 1 through DrawStr", 1, reinterpret_cast<uintptr_t>(text), {{-1, 30, 50, "plain", colour}}},
        {"type 14 through DrawStrLimited, 8 narrower", 14, 16640, {{92, 30, 50, "Bronze Sword", colour}}},
        {"type 15 in the neutral colour", 15, 16640, {{-1, 30, 50, "Bronze Sword", kNeutral}}},
        {"type 14 before the item arrives", 14, 4096, {}},
        {"type 15 of an unknown item", 15, 0x0900, {}},
        {"type 1 holding 0", 1, 0, {}},
        {"type 16 of a single item", 16, 16640, {}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      TestList list;
      RoWndListItem row;
      row.Set(2, static_cast<char>(c.type), reinterpret_cast<void*>(c.value), colour);
      row.DrawColor(&list, 2, 30, 50, 100, row.m_color[2]);
      ASSERT_EQ(list.strs.size(), c.strs.size());
      for (std::size_t i = 0; i < c.strs.size(); ++i) {
        EXPECT_EQ(list.strs[i].w, c.strs[i].w);
        EXPECT_EQ(list.strs[i].x, c.strs[i].x);
        EXPECT_EQ(list.strs[i].y, c.strs[i].y);
        EXPECT_EQ(list.strs[i].text, c.strs[i].text);
        EXPECT_EQ(list.strs[i].colour, c.strs[i].colour);
      }
    }

    // Icons: the item of a number (its low 16 bits) and of a container record are asked for and
    // move to the head of the cache.
    struct Icon {
      int type;
      uintptr_t value;
      u32 number;
    };
    for (const Icon& c : {Icon{12, 0x10000u + 16641u, 16641}, Icon{13, reinterpret_cast<uintptr_t>(&slot), 16640}}) {
      SCOPED_TRACE(c.type);
      RoWndListItem row;
      row.Set(0, static_cast<char>(c.type), reinterpret_cast<void*>(c.value), colour);
      row.DrawColor(nullptr, 0, 12, 34, 40, colour);
      auto* head = static_cast<CDuItemDataMenber*>(items.m_ItemDatas.GetAt(items.m_ItemDatas.GetHeadPosition()));
      ASSERT_NE(head, nullptr);
      EXPECT_EQ(head->m_ReqItemNo, c.number);
    }
    EXPECT_EQ(items.m_ItemDatas.GetCount(), 3) << "no item was asked for twice";
  });
}

// ---- Opening, closing ----------------------------------------------------------------------

TEST(RoWndList, OpeningMakesTheScrollBarAndClosingEmptiesTheList) {
  Rows rows(12);
  alignas(4) u8 noCells[4] = {};  // a shape of no cells
  withList(
      [&](World& w) {
        CDuMenuCtrlData& m = *w.window;
        EXPECT_EQ(w.list.hooks.rfind("create ", 0), 0u) << w.list.hooks;
        ASSERT_NE(m.m_pObScrollBar, nullptr);
        EXPECT_EQ(m.m_pObScrollBar->m_item, kPage);
        EXPECT_EQ(m.m_pObScrollBar->m_itemMax, 12);
        EXPECT_EQ(m.m_EnableSeCursol, 0) << "the list plays its own sounds";
        EXPECT_EQ(m.m_EnableSeOk, 0);
        EXPECT_EQ(helpLine(w.help), "row 0");

        static char none[] = "none";
        w.list.m_defstr = none;
        w.list.m_defx = 5;
        w.list.m_defy = 6;
        w.list.m_cur = reinterpret_cast<QeMenuShape*>(noCells);
        w.frame();
        w.list.hooks.clear();
        w.press(6);  // cancel closes the window
        EXPECT_EQ(g_sounds, "x");
        EXPECT_EQ(w.list.hooks, "destroy ") << "the subclass's end comes last; cancel stays with the instance";
        EXPECT_EQ(w.list.m_defstr, nullptr);
        EXPECT_EQ(w.list.m_defx, 32);
        EXPECT_EQ(w.list.m_defy, 24);
        EXPECT_EQ(w.list.m_cur, nullptr);
        EXPECT_EQ(w.list.m_list, nullptr);
        EXPECT_EQ(w.list.m_listmax, 0);
        EXPECT_EQ(helpLine(w.help), "");
      },
      [&](TestList& l) {
        EXPECT_EQ(l.m_defx, 32) << "before the first close too";
        EXPECT_EQ(l.m_defy, 24);
        l.SetItem(rows.data(), rows.count());
      });
}

// ---- Keys ----------------------------------------------------------------------------------

struct Step {
  short key;
  int top, button;
  const char* sounds;
};
void walk(World& w, const std::vector<Step>& steps) {
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "step " << n++ << " key " << s.key);
    g_sounds.clear();
    w.press(s.key);
    w.frame();
    EXPECT_EQ(w.list.m_listcur, s.top);
    EXPECT_EQ(w.button(), s.button);
    EXPECT_EQ(g_sounds, s.sounds);
    EXPECT_EQ(w.list.m_lastcur, s.button);
    EXPECT_EQ(w.list.m_start, w.list.m_listcur);
    EXPECT_EQ(w.list.m_end, std::min(w.list.m_listcur + kPage, static_cast<int>(w.list.m_listmax)));
    EXPECT_EQ(w.list.GetCurPos(), s.top + s.button - 1);
  }
}

// Down and up move the cursor over the page; on the last (first) button they scroll one row a
// press until the top reaches the end, and the press past it is silent. A list shorter than a
// page never scrolls, and down on its last row puts the cursor back there without a sound.
TEST(RoWndList, CursorKeysMoveThenScrollOneRowAPress) {
  struct Case {
    int rows;
    std::vector<Step> steps;
  };
  std::vector<Step> longList = {{1, 0, 2, "c"}, {1, 0, 3, "c"}, {1, 0, 4, "c"}, {1, 0, 5, "c"}};
  for (int top = 1; top <= 7; ++top) longList.push_back({1, top, 5, "c"});
  longList.push_back({1, 7, 5, ""});
  for (int b = 4; b >= 1; --b) longList.push_back({2, 7, b, "c"});
  for (int top = 6; top >= 0; --top) longList.push_back({2, top, 1, "c"});
  longList.push_back({2, 0, 1, ""});
  const Case cases[] = {
      {12, longList},
      {3, {{1, 0, 2, "c"}, {1, 0, 3, "c"}, {1, 0, 3, ""}, {1, 0, 3, ""}, {2, 0, 2, "c"}, {2, 0, 1, "c"}, {2, 0, 1, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows");
    Rows rows(c.rows);
    withList([&](World& w) {
      EXPECT_EQ(w.list.m_listscr, std::max(0, c.rows - kPage));
      walk(w, c.steps);
    }, [&](TestList& l) { l.SetItem(rows.data(), rows.count()); });
  }
}

// Page down pages by whole pages up to the last page, where the first press puts the cursor on
// the page's last button and later ones only keep the top; page up likewise to the top and the
// first button. Right and left do the same while the list pages with them.
TEST(RoWndList, PagingKeysAndTheSideKeys) {
  struct Case {
    const char* what;
    short down, up;
    bool pager;
    std::vector<Step> steps;
  };
  const std::vector<Step> paging = {
      {25, 5, 1, "c"}, {25, 7, 1, "c"}, {25, 7, 5, "c"}, {25, 7, 5, ""},
      {24, 2, 5, "c"}, {24, 0, 5, "c"}, {24, 0, 1, "c"}, {24, 0, 1, ""},
  };
  std::vector<Step> sideways = paging;
  for (Step& s : sideways) s.key = s.key == 25 ? 3 : 4;
  const Case cases[] = {
      {"page keys", 25, 24, true, paging},
      {"right and left", 3, 4, true, sideways},
      {"right and left without paging", 3, 4, false, {{1, 0, 2, "c"}, {3, 0, 2, ""}, {4, 0, 2, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rows rows(12);
    withList([&](World& w) {
      w.list.m_pager = c.pager ? 1 : 0;
      walk(w, c.steps);
    }, [&](TestList& l) { l.SetItem(rows.data(), rows.count()); });
  }
}

// Rows taken away under the cursor: the top is pulled back at once, the cursor at the next
// frame onto the last row; the scroll bar follows the rows and the top.
TEST(RoWndList, ShrinkingTheRowsPutsTheCursorOnTheLastRowNextFrame) {
  struct Case {
    int rows, top, button;  // before
    int count;              // the rows left
    int newTop, newButton;
  };
  const Case cases[] = {
      {5, 0, 5, 2, 0, 2},
      {12, 7, 5, 0, 0, 1},
      {12, 7, 3, 8, 3, 3},   // the cursor row is still there
      {12, 7, 5, 10, 5, 5},
      {12, 7, 5, -3, 0, 1},  // a negative count is an empty list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, top " << c.top << " button " << c.button << " to " << c.count);
    Rows rows(c.rows);
    withList([&](World& w) {
      w.list.SetCurPos(c.top, c.button);
      w.frame();
      ASSERT_EQ(w.list.GetCurPos(), c.top + c.button - 1);
      w.list.SetItem(rows.data(), static_cast<short>(c.count));
      EXPECT_EQ(w.list.m_listcur, c.newTop);
      EXPECT_EQ(w.button(), c.button) << "not before the frame";
      w.frame();
      EXPECT_EQ(w.button(), c.newButton);
      EXPECT_EQ(w.list.m_lastcur, c.newButton);
      EXPECT_EQ(w.window->m_pObScrollBar->m_itemMax, std::max(c.count, 0));
      EXPECT_EQ(w.window->m_pObScrollBar->m_idx, c.newTop);
      EXPECT_EQ(g_sounds, "");
      // Rows without their array: an empty list.
      w.list.SetItem(nullptr, 4);
      EXPECT_EQ(w.list.m_listmax, 0);
    }, [&](TestList& l) { l.SetItem(rows.data(), rows.count()); });
  }
}

// The help line shows the cursor row's help text; a row without one leaves the button's, an
// empty list shows its text instead, and the line is emptied when the window stops being the
// current one.
TEST(RoWndList, TheHelpLineFollowsTheRowUnderTheCursor) {
  Rows rows(12, {2});
  withList([&](World& w) {
    EXPECT_EQ(helpLine(w.help), "row 0");
    w.press(1);
    EXPECT_EQ(helpLine(w.help), "row 1");
    w.press(25);
    EXPECT_EQ(helpLine(w.help), "row 6");
    w.list.SetCurPos(2, 1);
    w.help.SetHelpString("the button's", 1);
    w.list.PrintHelp(0);
    EXPECT_EQ(helpLine(w.help), "the button's") << "row 2 has no help: kept";
    w.list.PrintHelp(1);
    EXPECT_EQ(helpLine(w.help), "") << "or emptied";

    w.list.OnActive(0);
    w.list.SetCurPos(3, 1);
    EXPECT_EQ(helpLine(w.help), "");
    w.list.OnActive(1);
    EXPECT_EQ(helpLine(w.help), "row 3");

    // Not the current window: the list leaves the line alone.
    g_DuMenuMng.m_pCurMCD = nullptr;
    w.list.SetCurPos(4, 1);
    w.list.PrintHelp(1);
    EXPECT_EQ(helpLine(w.help), "row 3");
    g_DuMenuMng.m_pCurMCD = w.window;

    static char nothing[] = "Nothing to show.";
    w.list.m_defstr = nothing;
    w.list.SetItem(nullptr, 0);
    EXPECT_EQ(helpLine(w.help), "Nothing to show.");
    w.list.m_defstr = nullptr;
    w.list.SetItem(rows.data(), 0);
    EXPECT_EQ(helpLine(w.help), "") << "an empty list without its text empties the line";
  }, [&](TestList& l) { l.SetItem(rows.data(), rows.count()); });
}

// OK hands the cursor row to the subclass: accepted clicks, refused beeps. A non-zero OnKey
// stops only that: paging still moves the list. OK on an empty list or past the last row does
// nothing.
TEST(RoWndList, OkGoesToTheRowUnlessTheSubclassKeyHookTakesIt) {
  struct Case {
    const char* what;
    int rows;
    int top, button;
    char keyResult, okResult;
    std::vector<short> okRows;
    const char* sounds;
  };
  const Case cases[] = {
      {"accepted", 12, 4, 3, 0, 1, {6}, "k"},
      {"refused", 12, 0, 1, 0, 0, {0}, "b"},
      {"taken by OnKey", 12, 4, 3, 1, 1, {}, ""},
      {"empty list", 0, 0, 1, 0, 1, {}, ""},
      {"past the last row", 3, 0, 5, 0, 1, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rows rows(c.rows);
    withList([&](World& w) {
      w.list.keyResult = c.keyResult;
      w.list.okResult = c.okResult;
      w.list.SetCurPos(c.top, c.button);  // no frame: the cursor stays where it was put
      w.list.hooks.clear();
      w.press(5);
      EXPECT_EQ(w.list.hooks, "key5 ") << "OnKey comes first";
      EXPECT_EQ(w.list.okRows, c.okRows);
      EXPECT_EQ(g_sounds, c.sounds);
      if (c.rows > kPage) {
        w.press(25);
        EXPECT_EQ(w.list.m_listcur, std::min(c.top + kPage, c.rows - kPage)) << "paging is not stopped";
      }
    }, [&](TestList& l) { l.SetItem(rows.data(), rows.count()); });
  }
}

TEST(RoWndList, SetCurPosAndGetCurPos) {
  struct Case {
    int top, cursor;
    int newTop, newButton;
  };
  const Case cases[] = {
      {3, 2, 3, 2},
      {2, 0, 2, 1},      // the row `top` itself: the top button
      {9, 0, 7, 3},      // cut back to the last page: row 9 is its third button
      {20, 0, 7, 5},     // far past the end: the last button
      {-1, 2, 4, 2},     // the top unchanged
      {2, 9, 2, 4},      // a cursor past the page stays
      {-5, -1, 4, 1},
      {0x7FFFFFFF, 0, 7, 5},  // the button of a top that far is bounded before it is used
  };
  Rows rows(12);
  withList([&](World& w) {
    w.list.SetCurPos(4, 4);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "top " << c.top << " cursor " << c.cursor);
      w.list.SetCurPos(c.top, c.cursor);
      EXPECT_EQ(w.list.m_listcur, c.newTop);
      EXPECT_EQ(w.button(), c.newButton);
      EXPECT_EQ(w.list.m_lastcur, c.newButton);
      EXPECT_EQ(w.list.GetCurPos(), c.newTop + c.newButton - 1);
      w.list.SetCurPos(4, 4);
    }
    EXPECT_EQ(g_sounds, "") << "no sound";
  }, [&](TestList& l) {
    l.SetItem(rows.data(), rows.count());
    EXPECT_EQ(l.GetCurPos(), -1) << "closed";
    l.SetCurPos(3, 2);
    EXPECT_EQ(l.m_listcur, 3) << "a closed list moves its top only";
    l.SetCurPos(0, 0);
  });
}

// ---- Drawing -------------------------------------------------------------------------------

// The ASCII menu font with glyphs that tell themselves apart (uitest::menuFontFile).
datapack::YshFile fontFile() { return uitest::menuFontFile(); }
// The row highlight: a translucent bar of the row buttons' size.
datapack::YshFile highlightFile() {
  datapack::YshFile f = uitest::plainShapes("menu    listcur ", {{220, 18, 0x40C08040u}});
  f.shapes[0].cells[0].alpha_enable = true;
  f.shapes[0].cells[0].alpha = uitest::kScrollTrackAlpha;
  return f;
}

// The text the font's glyphs spell from left to right, of those whose top lies in [y0, y1).
std::string textOf(const std::vector<DrawnQuad>& draws, int y0 = -10000, int y1 = 10000) {
  return uitest::menuFontText(draws, y0, y1);
}
bool sameDraws(const std::vector<DrawnQuad>& a, const std::vector<DrawnQuad>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].x16 != b[i].x16 || a[i].y16 != b[i].y16 || a[i].w16 != b[i].w16 || a[i].rgba != b[i].rgba ||
        a[i].u0 != b[i].u0)
      return false;
  return true;
}

class ListDrawTest : public uitest::DrawTest {
 protected:
  ~ListDrawTest() override {
    g_DuMenuMng.m_FrameShape = nullptr;
    for (QeMenuShapeFile*& f : l_ShapeTbl) f = nullptr;
    for (QeMenuShapeFile*& f : g_shape) f = nullptr;
  }
  void withShapes(const std::function<void()>& body) {
    run({fontFile(), uitest::frameShapes(), uitest::scrollShapes(), highlightFile()}, [&] {
      RoCommonInit();
      ASSERT_NE(g_shape[0], nullptr);
      body();
    });
  }
};

// What a cell of each text type draws, against the drawer the type names at the cell's place:
// numbers and money right-aligned 2 pixels inside the cell and 4 down, texts 2 down; a value of
// 0 draws nothing (a count of 0, or a money cell without an amount); money is held as amount + 1.
TEST_F(ListDrawTest, ColumnTypesDrawTheirTexts) {
  withShapes([&] {
    constexpr short x = 100, y = 60, w = 90;
    const u32 colour = 0x80406080u;
    char abc[] = "abc";
    char longText[] = "a text far too long for the cell";
    enum Ref { kNone, kRight, kLeft2, kLeft4 };
    struct Case {
      int type;
      uintptr_t value;
      const char* text;  // what is drawn
      Ref ref;
    };
    const uintptr_t minusOne = 0xFFFFFFFFu;
    const Case cases[] = {
        {4, 0, "", kNone},
        {4, static_cast<u32>(-5), "-5", kRight},
        {5, 7, "[7]", kRight},
        {6, 0, "", kNone},
        {6, 1, "0  G", kRight},
        {6, 1235, "1,234  G", kRight},
        {6, minusOne, "", kNone},
        {7, 1, "0  G", kRight},
        {7, minusOne, "? G", kRight},
        {8, 1, "(+0  G)", kRight},
        {8, minusOne, "(+? G)", kRight},
        {7, 0x80000000u, "? G", kRight},  // the lowest amount + 1 there is: no overflow
        {9, 5, "", kNone},
        {20, reinterpret_cast<uintptr_t>(abc), "abc", kLeft2},
        {18, reinterpret_cast<uintptr_t>(abc), "(abc)", kLeft2},
        {19, reinterpret_cast<uintptr_t>(abc), "abc", kLeft2},
        {22, reinterpret_cast<uintptr_t>(abc), "abc", kLeft2},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "type " << c.type << " value " << c.value);
      RoWndListItem row;
      row.Set(0, static_cast<char>(c.type), reinterpret_cast<void*>(c.value), colour);
      const std::vector<DrawnQuad> drawn = frame([&] { row.DrawColor(nullptr, 0, x, y, w, colour); });
      EXPECT_EQ(textOf(drawn), c.text);
      std::string t = c.text;
      const std::vector<DrawnQuad> expected = frame([&] {
        if (c.ref == kRight) RoDrawStringReverse(x + w - 2, y + 4, t.data(), colour, 1);
        if (c.ref == kLeft2) RoDrawString(x, y + 2, t.c_str(), colour);
      });
      EXPECT_TRUE(sameDraws(drawn, expected));
    }

    // Cut texts: type 22 to w - 8, types 21 and 23 to w - 14 with their closing mark after.
    RoWndListItem row;
    row.Set(0, 22, longText, colour);
    EXPECT_TRUE(sameDraws(frame([&] { row.DrawColor(nullptr, 0, x, y, w, colour); }),
                          frame([&] { RoDrawStringLimited(w - 8, x, y + 2, longText, colour); })));
    row.Set(0, 21, longText, colour);
    const std::vector<DrawnQuad> angled = frame([&] { row.DrawColor(nullptr, 0, x, y, w, colour); });
    std::string open = std::string("<") + longText;
    const std::vector<DrawnQuad> expected = frame([&] {
      const int end = RoDrawStringLimited(w - 14, x, y + 2, open.data(), colour);
      RoDrawString(static_cast<short>(end), y + 2, ">", colour);
    });
    EXPECT_TRUE(sameDraws(angled, expected));
    EXPECT_EQ(textOf(angled).back(), '>');
  });
}

// A search result's name is cut to the cell, in the colour of its status: hostile before
// partied, from the name-colour list with red and blue exchanged; neutral otherwise and when
// the list has no such entry. The name field need not be terminated.
TEST_F(ListDrawTest, SearchResultNamesTakeTheirStatusColour) {
  withShapes([&] {
    u32 colours[6] = {0, 0x80FF2010u, 0, 0, 0, 0x80103060u};  // red in bits 16-23
    u32* const savedList = name_col_list;
    const int savedNum = name_col_num;
    struct Case {
      u16 status;
      int listed;  // entries in the list
      u32 colour;
    };
    const Case cases[] = {
        {0x0008, 6, 0x80603010u}, {0x2000, 6, 0x801020FFu}, {0x2008, 6, 0x80603010u},
        {0x0000, 6, kNeutral},    {0x0008, 5, kNeutral},    {0x2000, 0, kNeutral},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << c.status << " " << c.listed);
      name_col_list = c.listed ? colours : nullptr;
      name_col_num = c.listed;
      TzWCaReplyInfo info{};
      std::memcpy(info.name, "Sixteen-Letters!", 16);
      info.status = c.status;
      RoWndListItem row;
      row.Set(3, 26, &info, kNeutral);
      char name[] = "Sixteen-Letters!";
      EXPECT_TRUE(sameDraws(frame([&] { row.DrawColor(nullptr, 3, 20, 30, 80, kNeutral); }),
                            frame([&] { RoDrawStringLimited(72, 20, 32, name, c.colour); })));
    }
    name_col_list = savedList;
    name_col_num = savedNum;
  });
}

// An empty list draws only its text, shadowed, at (32, 24) from the text origin (3, 4 inside
// the window) in 0x80804040, or where the subclass puts it; closing puts it back.
TEST_F(ListDrawTest, AnEmptyListDrawsOnlyItsText) {
  withShapes([&] {
    TestList list;
    g_list = &list;
    uitest::MenuFixture f({listRow()});
    CDuMenuCtrlData* m = openCurrent([&] { frame([&] { f.frame(); }); });
    ASSERT_NE(m, nullptr);
    static char nothing[] = "Nothing";
    Rows rows(3);
    list.m_defstr = nothing;
    list.SetItem(rows.data(), 0);
    list.m_offset = nullptr;
    const std::vector<DrawnQuad> drawn = frame([&] { f.frame(); });
    const std::vector<DrawnQuad> expected = frame([&] { mojishadow(40 + 3 + 32, 40 + 4 + 24, nothing, 0x80804040u); });
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(sameDraws(drawn, expected));

    list.m_defx = 0;
    list.m_defy = 2;
    EXPECT_TRUE(sameDraws(frame([&] { f.frame(); }),
                          frame([&] { mojishadow(40 + 3, 40 + 4 + 2, nothing, 0x80804040u); })));

    g_DuMenuMng.DestroyDrawMenu(kListId.c_str());
    EXPECT_EQ(list.m_defx, 32);
    EXPECT_EQ(list.m_defy, 24);
    g_list = nullptr;
  });
}

// Twelve rows on their second page: the top at row 5, the cursor on the third button; a name,
// a count and an amount a row (row 7 without an amount), the highlight under the cursor row,
// the scroll bar at the window's right edge.
TEST_F(ListDrawTest, TwelveRowsOnTheSecondPage) {
  withShapes([&] {
    g_DuMenuMng.m_FrameShape = shapeFile("menu    frames  ");
    ASSERT_NE(g_DuMenuMng.m_FrameShape, nullptr);
    ObGraInitShape();
    TestList list;
    g_list = &list;
    uitest::MenuFixture f({listRow()});
    std::vector<RoWndListItem> rows(12);
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back("Row " + std::to_string(i));
    s16 offsets[] = {0, 110, 150, 228};
    for (int i = 0; i < 12; ++i) {
      rows[static_cast<std::size_t>(i)].Set(0, 20, names[static_cast<std::size_t>(i)].data(), kNeutral);
      rows[static_cast<std::size_t>(i)].Set(1, 4, reinterpret_cast<void*>(uintptr_t(i * 3)), 0x80808040u);
      rows[static_cast<std::size_t>(i)].Set(2, 6, reinterpret_cast<void*>(uintptr_t(i == 7 ? 0 : i * 250 + 1)), kNeutral);
    }
    list.m_column = 3;
    list.m_offset = offsets;
    list.m_cur = DuShapeOf(shapeFile("menu    listcur "), 0);
    list.SetItem(rows.data(), 12);
    CDuMenuCtrlData* m = openCurrent([&] { frame([&] { f.frame(); }); });
    ASSERT_NE(m, nullptr);
    list.SetCurPos(5, 3);
    f.frame();
    const std::vector<DrawnQuad> drawn = frame([&] { f.frame(); });
    EXPECT_EQ(list.m_start, 5);
    EXPECT_EQ(list.m_end, 10);
    EXPECT_EQ(list.GetCurPos(), 7);
    const char* const expected[] = {"Row 5151,250  G", "Row 6181,500  G", "Row 721", "Row 8242,000  G", "Row 9272,250  G"};
    for (int k = 0; k < kPage; ++k) EXPECT_EQ(textOf(drawn, 44 + 18 * k, 62 + 18 * k), expected[k]) << "button " << k + 1;
    ASSERT_NE(m->m_pObScrollBar, nullptr);
    EXPECT_EQ(m->m_pObScrollBar->m_idx, 5);
    EXPECT_EQ(m->m_pObScrollBar->m_itemMax, 12);
    uitest::expectGolden("list_window_page2.png", picture(30, 30, 270, 124));
    // Without the subclass's column offsets no column is drawn.
    list.m_offset = nullptr;
    EXPECT_EQ(textOf(frame([&] { f.frame(); })), "");
    g_list = nullptr;
  });
}

}  // namespace
}  // namespace ro_wnd_list_test

// The chat filter menu through the real window manager: a list layout with the moves below
// the last row (26) and above the first (16), scripted keys, and a settings store whose
// listeners record every value it hands out. Also the scrolled list it shares with the key
// assignment menus.
#include "main/windows/settings/chat_filter_menu.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_window.h"
#include "main/windows/settings/option_list.h"
#include "main/windows/settings/settings_windows.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace {

// The same id names the fixture's row, opens the window and closes it, so the three must agree to
// the last padding space.
constexpr char kId[] = "menu    cfilter ";
constexpr int kFiltered = NuChatFilterConfigMenu::kFiltered;
constexpr int kPooled = NuChatFilterConfigMenu::kPooled;
constexpr int kShown = NuChatFilterConfigMenu::kShown;

using Sent = std::vector<std::pair<int, int>>;  // (setting, value) as the listeners heard them

// Shared by the listener and the cases. withMenu empties it before the window opens and after the
// store is gone, so no case sees another's entries.
Sent& sent() {
  static Sent s;
  return s;
}
int& cursorSounds() {
  static int n = 0;
  return n;
}

// The store calls this only when a value really changes, which is why an empty list proves that
// nothing new was written.
int record(NU_CONFIG id, int value, void*) {
  sent().push_back({id, value});
  return 1;
}

// The list layout: 26 buttons in a column; down (and right) on button 14 reports 26, up (and
// left) on button 1 reports 16; right and left otherwise move as down and up.
datapack::MenuLayout listLayout() {
  datapack::MenuLayout l = uitest::columnLayout(kId, 26);
  // Buttons are numbered from 1 and the array from 0, so entry 0 is button 1 and entry 13 is
  // button 14, the last visible row.
  l.buttons[0].jpUp = 16;
  l.buttons[13].jpDown = 26;
  // Runs after the two special moves are set, so the copies take them over: right on button 14
  // also gives 26 and left on button 1 also gives 16.
  for (int i = 0; i < 14; ++i) {
    l.buttons[i].jpRight = l.buttons[i].jpDown;
    l.buttons[i].jpLeft = l.buttons[i].jpUp;
  }
  return l;
}

struct Start {
  int filter = 0, pool = 0, level = 0;
};

// Runs body with a store holding `start`, the menu in its global and its window open (cursor
// sounds counted from the opening on); everything is put back afterwards.
template <class Body>
void withMenu(Start start, Body body) {
  uitest::onElementHeap([&] {
    g_pNuConfig = new NuConfig;
    // The starting values go in before the listeners are registered, and the record is emptied
    // after that, so a case sees only what the menu or its own body writes.
    SetConfig(NU_CONFIG_CHATFILTERFLAGS, start.filter);
    SetConfig(NU_CONFIG_CHATPOOLFLAGS, start.pool);
    SetConfig(NU_CONFIG_SYSTEMFILTERLEVEL, start.level);
    for (NU_CONFIG id : {NU_CONFIG_CHATFILTERFLAGS, NU_CONFIG_CHATPOOLFLAGS, NU_CONFIG_SYSTEMFILTERLEVEL})
      RegisterConfigCallback(id, record, nullptr);
    sent().clear();
    const DuMenuSounds savedSounds = DuGetMenuSounds();
    DuMenuSounds sounds;
    sounds.cursor = [] { return ++cursorSounds(); };
    DuSetMenuSounds(sounds);
    cursorSounds() = 0;
    // The blocks below fix the order of the teardown: the fixture goes first, then the global gets
    // its old pointer back, and only then is the menu destroyed. The global therefore never points
    // at a dead menu.
    CDuMenuPrimitive* const saved = g_pNuChatFilterConfigMenu;
    {
      NuChatFilterConfigMenu menu;
      g_pNuChatFilterConfigMenu = &menu;
      {
        uitest::MenuRow row;
        row.id = kId;
        row.window = DuPrimitiveOf(&g_pNuChatFilterConfigMenu);
        row.property = 0x20000;
        row.layout = listLayout();
        uitest::MenuFixture f({row});
        CDuMenuCtrlData* w = g_DuMenuMng.CreateDrawMenu(kId, 1, 0);
        ASSERT_NE(w, nullptr);
        // Lets the window finish opening before keys are sent. Sounds made up to here are dropped
        // by the reset that follows.
        for (int i = 0; i < 30; ++i) f.frame();
        cursorSounds() = 0;
        body(menu, *w, f);
      }
      g_pNuChatFilterConfigMenu = saved;
    }
    DuSetMenuSounds(savedSounds);
    delete g_pNuConfig;
    g_pNuConfig = nullptr;
    sent().clear();
  });
}

void key(short k) { g_DuMenuMng.OnKeyDown(k); }

// Puts item `item` under the cursor: the list scrolled by page keys, then the cursor set.
void pointAt(NuChatFilterConfigMenu& m, CDuMenuCtrlData& w, int item) {
  while (item > m.m_startingPos + 13) key(nu_option_list::kPageForward);
  // Buttons count from 1, so the cursor is the item less the top, plus one. Item 28 needs two
  // pages (top 14, then 18) and lands on button 11; item 31 lands on button 14. The top stops at
  // 18, so an item above 31 would keep the loop above running for ever.
  w.SetCursol(static_cast<short>(item - m.m_startingPos + 1), 0);
}

// Destroying the window is the step that makes the menu write its copies to the store.
void close() { g_DuMenuMng.DestroyDrawMenu(kId); }

// The two bit numbers differ from item 5 on: item 5 has filter bit 3 but pool bit 5, and item 28
// has filter bit 26 and no pool bit. Items 29 to 31 have neither, as they stand for the system
// filter level.
TEST(ChatFilterMenu, ItemsMapToTheirFilterAndPoolBits) {
  struct Case {
    int item, filterBit, poolBit;
  };
  // 27 and 6 stand for "none".
  for (const Case& c : {Case{0, 0, 0}, Case{1, 1, 1}, Case{2, 27, 2}, Case{4, 27, 4}, Case{5, 3, 5},
                        Case{6, 4, 6}, Case{28, 26, 6}, Case{29, 27, 6}, Case{31, 27, 6}}) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(NuChatFilterConfigMenu::_getChatFilterIndex(c.item), c.filterBit);
    EXPECT_EQ(NuChatFilterConfigMenu::_getChatPoolIndex(c.item), c.poolBit);
  }
  // The string table is not a plain run: entry 28 is 77, and the checked entries after it hold one
  // less than their index.
  EXPECT_EQ(ChatFilterVmStrMenuIdxTbl[27], 27);
  EXPECT_EQ(ChatFilterVmStrMenuIdxTbl[28], 77);
  EXPECT_EQ(ChatFilterVmStrMenuIdxTbl[29], 28);
  EXPECT_EQ(ChatFilterVmStrMenuIdxTbl[31], 30);
}

TEST(ChatFilterMenu, OkCyclesTheItemUnderTheCursorAndCloseWritesTheCopies) {
  struct Case {
    const char* what;
    Start start;
    int item;
    std::vector<int> icons;  // after each OK
    Start stored;            // in the store after the close
  };
  // Each OK moves the item on from its present state, skipping states for which it has no bit. The
  // last three items share the level: OK on a filtered one lowers it to the item less 29 (item 30:
  // 1), and OK on a shown one raises it to the item less 28 (item 31: 3). In the third case only
  // filter bit 3 is cleared, so the pool bit 0x20 that was there all along comes to light.
  const Case cases[] = {
      {"item 0: shown, filtered, pooled, shown", {}, 0, {kFiltered, kPooled, kShown}, {}},
      {"item 0 twice: pooled is kept", {}, 0, {kFiltered, kPooled}, {0, 0x1, 0}},
      {"item 5 with both bits: counts as filtered, goes to pooled", {0x8, 0x20, 0}, 5, {kPooled}, {0, 0x20, 0}},
      {"item 3, every filter bit set: only pooled or shown", {-1, 0, 0}, 3, {kPooled, kShown}, {-1, 0, 0}},
      {"item 4 pooled: toggled off", {0, 0x10, 0}, 4, {kShown}, {}},
      {"item 28: filter bit 26 toggled", {}, 28, {kFiltered}, {1 << 26, 0, 0}},
      {"item 6: filter bit 4 off again", {0x10, 0, 0}, 6, {kShown}, {}},
      {"level 2, item 30 lowers it to 1", {0, 0, 2}, 30, {kShown}, {0, 0, 1}},
      {"level 2, item 31 raises it to 3", {0, 0, 2}, 31, {kFiltered}, {0, 0, 3}},
      {"level 1, item 29 lowers it to 0", {0, 0, 1}, 29, {kShown}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withMenu(c.start, [&](NuChatFilterConfigMenu& m, CDuMenuCtrlData& w, uitest::MenuFixture&) {
      pointAt(m, w, c.item);
      for (int icon : c.icons) {
        key(5);
        // Reads the menu's own copies, since the store still holds the starting values until the
        // close.
        EXPECT_EQ(m._getIcon(c.item, m.m_chatFilterValues, m.m_chatPoolValues), icon);
      }
      EXPECT_TRUE(sent().empty()) << "nothing is written while the menu is open";
      close();
      EXPECT_EQ(GetConfig(NU_CONFIG_CHATFILTERFLAGS), c.stored.filter);
      EXPECT_EQ(GetConfig(NU_CONFIG_CHATPOOLFLAGS), c.stored.pool);
      EXPECT_EQ(GetConfig(NU_CONFIG_SYSTEMFILTERLEVEL), c.stored.level);
    });
  }
}

TEST(ChatFilterMenu, StatesAsTheMenuReadsThem) {
  // The filter has bits 2 and 3, the pool bits 2 to 5. At level 2 the first two level items (29
  // and 30) are filtered and the third (31) is shown.
  withMenu({0x8 | 0x4, 0x20 | 0x1C, 2}, [](NuChatFilterConfigMenu& m, CDuMenuCtrlData&, uitest::MenuFixture&) {
    struct Case {
      int item, icon;
    };
    // Item 5 has both bits: filtered wins. Items 2-4 are pooled whatever filter bit 2 says.
    for (const Case& c : {Case{5, kFiltered}, Case{2, kPooled}, Case{3, kPooled}, Case{4, kPooled},
                          Case{0, kShown}, Case{29, kFiltered}, Case{30, kFiltered}, Case{31, kShown}}) {
      SCOPED_TRACE(c.item);
      EXPECT_EQ(m._getIcon(c.item, m.m_chatFilterValues, m.m_chatPoolValues), c.icon);
    }
  });
}

TEST(ChatFilterMenu, OpeningAndClosingSendsNothingNew) {
  withMenu({0x1234, 0x21, 3}, [](NuChatFilterConfigMenu& m, CDuMenuCtrlData& w, uitest::MenuFixture& f) {
    EXPECT_EQ(m.m_chatFilterValues, 0x1234);
    EXPECT_EQ(m.m_startingPos, 0);
    EXPECT_EQ(w.m_CursolNum, 1);
    ASSERT_NE(w.m_pObScrollBar, nullptr);
    // With 32 items and 14 visible rows the top runs from 0 to 18, the limit that the scrolling
    // cases rely on.
    EXPECT_EQ(w.m_pObScrollBar->m_itemMax, 32);
    EXPECT_EQ(w.m_pObScrollBar->m_item, 14);
    // Scrolling must not count as a change: the close still writes the same three values, and the
    // store passes none of them on.
    key(nu_option_list::kPageForward);
    f.frame();
    close();
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(GetConfig(NU_CONFIG_CHATFILTERFLAGS), 0x1234);
  });
}

TEST(ChatFilterMenu, AChangeMadeElsewhereWhileOpenIsOverwrittenAtClose) {
  withMenu({}, [](NuChatFilterConfigMenu& m, CDuMenuCtrlData& w, uitest::MenuFixture&) {
    pointAt(m, w, 1);
    key(5);
    SetConfig(NU_CONFIG_SYSTEMFILTERLEVEL, 2);
    // Drops the entry that the outside change itself caused, leaving only what the close writes.
    sent().clear();
    close();
    // All three copies are written, but the pool is still 0 and stays unheard. The level goes from
    // 2 back to the 0 copied at opening.
    EXPECT_EQ(sent(), (Sent{{NU_CONFIG_CHATFILTERFLAGS, 0x2}, {NU_CONFIG_SYSTEMFILTERLEVEL, 0}}));
  });
}

// The list's keys as the manager hands them over, from a given top and cursor.
TEST(OptionList, KeysScrollTheThirtyTwoItemList) {
  struct Step {
    short key;
    int top, cursor, sounds;  // after the key; sounds counted from the case's start
  };
  struct Case {
    const char* what;
    int top, cursor;
    std::vector<Step> steps;
  };
  using nu_option_list::kLineBack, nu_option_list::kLineForward, nu_option_list::kPageBack,
      nu_option_list::kPageForward, nu_option_list::kKeyPlaced;
  // A page moves the top by 14 and stops at 0 or 18. Sent directly, a page key shifts the cursor
  // by one button (5 to 4 going forward, 7 to 8 going back). Right and left are first moved one
  // button the other way by the layout, so they end where they began: 5 to 6 and back to 5. When
  // the top is already at its end, a page key puts the cursor on the last or first button instead,
  // and a repeat there is silent.
  const Case cases[] = {
      {"page forward four times: 14, 18, 18, ending on button 14", 0, 5,
       {{kPageForward, 14, 4, 1}, {kPageForward, 18, 3, 2}, {kPageForward, 18, 14, 3}, {3, 18, 14, 3}}},
      {"right keeps the item under the cursor", 0, 5, {{3, 14, 5, 1}, {3, 18, 5, 2}, {3, 18, 14, 3}}},
      {"down below the last row scrolls by one", 0, 14, {{1, 1, 14, 1}, {1, 2, 14, 2}}},
      {"down below the last row at the end: silent", 18, 14, {{1, 18, 14, 0}}},
      {"down within the rows: only the sound", 0, 3, {{1, 0, 4, 1}}},
      {"up above the first row scrolls back, then stops silently", 1, 1, {{2, 0, 1, 1}, {2, 0, 1, 1}}},
      {"line forward keeps the item, line back too", 0, 6, {{kLineForward, 1, 5, 1}, {kLineBack, 0, 6, 1}}},
      {"line forward at the end, line back at the top: nothing", 18, 6, {{kLineForward, 18, 6, 0}}},
      {"line back at the top", 0, 6, {{kLineBack, 0, 6, 0}}},
      {"page back from 18: 4, then 0, then the top", 18, 7,
       {{kPageBack, 4, 8, 1}, {4, 0, 8, 2}, {kPageBack, 0, 1, 3}}},
      {"left above the first row: back a page onto button 1", 14, 1, {{4, 0, 1, 1}, {4, 0, 1, 1}}},
      {"page back above the first row", 16, 1, {{2, 15, 1, 1}, {kPageBack, 1, 2, 2}}},
      {"button set directly: the sound", 18, 4, {{kKeyPlaced, 18, 4, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withMenu({}, [&](NuChatFilterConfigMenu& m, CDuMenuCtrlData& w, uitest::MenuFixture&) {
      m.m_startingPos = c.top;
      // The bar is set along with the top so that both start from the same position; each step
      // then checks that they still agree.
      w.m_pObScrollBar->m_idx = c.top;
      w.SetCursol(static_cast<short>(c.cursor), 0);
      for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i << " key " << s.key);
        key(s.key);
        EXPECT_EQ(m.m_startingPos, s.top);
        EXPECT_EQ(w.m_pObScrollBar->m_idx, s.top);
        EXPECT_EQ(w.m_CursolNum, s.cursor);
        EXPECT_EQ(cursorSounds(), s.sounds);
      }
    });
  }
}

TEST(OptionList, TheScrollBarMovesTheListAndKeepsTheCursorOnItsItem) {
  struct Case {
    const char* what;
    int top, cursor, bar;
    int newTop, newCursor;
  };
  // The new cursor is the old one plus the old top less the new top, held within 1 to 14. From 0
  // to 3 with button 5 gives 2; from 12 to 2 with button 9 gives 19, taken as 14.
  const Case cases[] = {
      {"0 to 10 from button 5: button 1", 0, 5, 10, 10, 1},
      {"0 to 3 from button 5: button 2", 0, 5, 3, 3, 2},
      {"12 to 2 from button 9: not past 14", 12, 9, 2, 2, 14},
      {"a position past the end is taken as the last", 0, 14, 40, 18, 1},
      {"a negative position is taken as the top", 4, 3, -7, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withMenu({}, [&](NuChatFilterConfigMenu& m, CDuMenuCtrlData& w, uitest::MenuFixture&) {
      m.m_startingPos = c.top;
      w.SetCursol(static_cast<short>(c.cursor), 0);
      // Only the bar is moved here; the key below makes the list read the position from it, and
      // without a cursor sound.
      w.m_pObScrollBar->m_idx = c.bar;
      key(nu_option_list::kScrollMoved);
      EXPECT_EQ(m.m_startingPos, c.newTop);
      EXPECT_EQ(w.m_CursolNum, c.newCursor);
      EXPECT_EQ(cursorSounds(), 0);
    });
  }
}

TEST(ChatFilterMenu, APositionPastTheListNeverReachesPastTheItems) {
  withMenu({0, 0, 3}, [](NuChatFilterConfigMenu& m, CDuMenuCtrlData& w, uitest::MenuFixture& f) {
    m.m_startingPos = 40;
    f.frame();  // draws only the items that exist
    w.SetCursol(14, 0);
    // Top 40 with button 14 would be item 53. It is taken as item 31, which is filtered at level
    // 3, so OK lowers the level to 31 less 29.
    key(5);  // the last item: level 3 lowered to 2
    EXPECT_EQ(m.m_systemFilterLevel, 2);
    key(1);
    EXPECT_EQ(m.m_startingPos, 18) << "put back within the list";
  });
  // Top 18 with button 26 would give item 43 and button 0 at the top would give -1; both are held
  // to the ends of the list.
  EXPECT_EQ(nu_option_list::ItemAt(18, 26, 32), 31);
  EXPECT_EQ(nu_option_list::ItemAt(0, 0, 32), 0);
}

}  // namespace

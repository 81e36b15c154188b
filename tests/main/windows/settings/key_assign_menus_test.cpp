// The key assignment menus and the language menu through the real window manager: list
// layouts with the moves below the last row (26) and above the first (16), scripted keys and
// keyboard presses, a settings store with the menus' own listeners and a recording one, and
// the key layer's live tables (emulation rows and shortcut keys) put back after each case.
#include "main/windows/settings/key_assign_menus.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "main/core/app.h"
#include "main/text/vm_text_field.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/key_emu.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/windows/settings/language_menu.h"
#include "main/windows/settings/option_list.h"
#include "main/windows/settings/settings_windows.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace key_assign_test {

// The ids are fixed at 16 characters, padded with spaces both inside and at the end, so the
// trailing blanks of "menu    conf1   " belong to the id and must not be trimmed.
constexpr char kKeyboardId[] = "menu    k1assign";
constexpr char kShortcutId[] = "menu    k2assign";
constexpr char kLayoutId[] = "menu    keylayou";
constexpr char kJapaneseId[] = "menu    conf1   ";
constexpr char kOtherId[] = "menu    conf1us ";

// Virtual-key codes for keys without a printable character of their own. Letters and digits are
// written as characters in the cases, since their codes equal the upper-case ASCII value.
constexpr u8 kF1 = 0x70, kEnter = 13, kLeft = 37, kDown = 40, kPad5 = 0x65;

// The map keeps one value per setting, so a second call for the same setting overwrites the first.
// An empty map proves that no listener ran, while a filled one does not tell how often.
std::map<int, int>& heard() {  // setting -> last value the recording listener heard
  static std::map<int, int> h;
  return h;
}
int record(NU_CONFIG id, int value, void*) {
  heard()[id] = value;
  return 1;
}
struct Drawn {
  int x, y;
  std::string text;
};
// Filled by the draw_string hook that withMenus installs, in drawing order. It grows with every
// frame, so a case that looks at one frame has to clear it first.
std::vector<Drawn>& drawn() {
  static std::vector<Drawn> d;
  return d;
}

// Returning a reference lets the sound hook increment the counter and the cases set it to zero
// through the same call.
int& beeps() {
  static int n = 0;
  return n;
}
int& clicks() {
  static int n = 0;
  return n;
}

// Builds a list of 14 rows whose two end rows lead out of the column: up from the first row gives
// 16, down from the last gives 26.
datapack::MenuLayout listLayout(const char* id) {
  datapack::MenuLayout l = uitest::columnLayout(id, 26);
  l.buttons[0].jpUp = 16;
  l.buttons[13].jpDown = 26;
  // Left and right copy up and down, and must do so after the two end rows were changed. Left on
  // the first row then gives 16 and right on the last gives 26, just as the vertical moves do.
  for (int i = 0; i < 14; ++i) {
    l.buttons[i].jpRight = l.buttons[i].jpDown;
    l.buttons[i].jpLeft = l.buttons[i].jpUp;
  }
  return l;
}

// The live key tables as the key layer holds them.
struct LiveKeys {
  // A snapshot by value, so that nothing a case does to the live tables can alter what is written
  // back.
  std::array<u8, kEmuRows> rows{};
  std::array<u8, KEY_END> shortcuts{};
  char enabled = 1;
  static LiveKeys read() {
    LiveKeys k;
    for (int r = 0; r < kEmuRows; ++r) k.rows[r] = GetVkcode(static_cast<char>(r));
    for (int s = 0; s < KEY_END; ++s) k.shortcuts[s] = GetShortcutVkcode(static_cast<short>(s));
    k.enabled = IsEnableShortcut();
    return k;
  }
  // Shortcut codes go back through the key lists of AssinShortcutTable, the keys that an item can
  // write. A negative entry in those lists is no key index and is skipped, as it would index
  // outside the array.
  void write() const {
    for (int r = 0; r < kEmuRows; ++r) SetVkcode(static_cast<char>(r), rows[r]);
    for (const NuAssinShortcutRow& item : AssinShortcutTable)
      for (s16 key : item.keys)
        if (key >= 0) SetShortcutVkcode(key, shortcuts[key]);
    SetEnableShortcut(enabled);
  }
};

// Borrowed pointers to locals of withMenus. They are valid only while body runs and must not be
// kept beyond it.
struct World {
  NuKeyboardConfigMenu* keyboard;
  NuShortcutConfigMenu* shortcut;
  uitest::MenuFixture* fixture;
};

// Runs body with a store whose key settings reach both menus (as start-up registers them)
// and a recorder, both menus in their globals with default keys, the language menus and the
// picture in theirs, and the windows' rows; everything is put back afterwards.
void withMenus(LANGUAGE language, const std::function<void(World&)>& body) {
  uitest::onElementHeap([&] {
    // Taken before a menu or store exists, because both the listeners and the opening of a menu
    // change the live key tables.
    const LiveKeys saved = LiveKeys::read();
    const LANGUAGE savedLanguage = app.lang_kind;
    app.lang_kind = language;
    // Holding the addresses of the globals lets one loop save them and another restore them. The 5
    // in both loops and in savedGlobals has to follow the length of this list.
    CDuMenuPrimitive** const globals[] = {&g_pNuKeyboardConfigMenu, &g_pNuShortcutConfigMenu, &g_pNuKeyLayoutMenu,
                                          &g_pNuLanguageConfigMenu, &g_pNuLanguageConfigEngMenu};
    CDuMenuPrimitive* savedGlobals[5];
    for (int i = 0; i < 5; ++i) savedGlobals[i] = *globals[i];
    const DuMenuSounds savedSounds = DuGetMenuSounds();
    // The store must exist before the first RegisterConfigCallback below. It is owned here and
    // deleted by hand once body has finished.
    g_pNuConfig = new NuConfig;
    {
      NuKeyboardConfigMenu keyboard;
      g_pNuKeyboardConfigMenu = &keyboard;
      NuShortcutConfigMenu shortcut;
      g_pNuShortcutConfigMenu = &shortcut;
      NuKeyLayoutMenu picture;
      g_pNuKeyLayoutMenu = &picture;
      NuLanguageConfigMenu japanese;
      NuLanguageConfigEngMenu other;
      g_pNuLanguageConfigMenu = &japanese;
      g_pNuLanguageConfigEngMenu = &other;
      // The settings of the menu are consecutive ids, so a range covers them, the dummies
      // included. The menu's address travels as user data and comes back to the static callback.
      for (int id = NU_CONFIG_KEYASSIN_MOVEUP; id <= NU_CONFIG_KEYASSIN_DUMMY4; ++id)
        RegisterConfigCallback(static_cast<NU_CONFIG>(id), NuKeyboardConfigMenu::ConfigCallback, &keyboard);
      for (int id = NU_CONFIG_SHORTCUT_ATTACK; id <= NU_CONFIG_SHORTCUT_DUMMY6; ++id)
        RegisterConfigCallback(static_cast<NU_CONFIG>(id), NuShortcutConfigMenu::ConfigCallback, &shortcut);
      // One range spans both the keyboard and the shortcut settings, and the recorder joins after
      // the menus' own listeners.
      for (int id = NU_CONFIG_KEYASSIN_MOVEUP; id <= NU_CONFIG_SHORTCUT_DUMMY6; ++id)
        RegisterConfigCallback(static_cast<NU_CONFIG>(id), record, nullptr);
      RegisterConfigCallback(NU_CONFIG_KEYBOARD, record, nullptr);
      RegisterConfigCallback(NU_CONFIG_INPUTMETHOD, record, nullptr);
      RegisterConfigCallback(NU_CONFIG_SOFTKEYTYPE, record, nullptr);
      RegisterConfigCallback(NU_CONFIG_TRIANGLEBUTTONTYPE2, record, nullptr);
      // Registering hands the current value to the listener at once, so the recorder has already
      // heard values here. Without this clear, the checks that nothing was written would fail.
      heard().clear();
      DuMenuSounds sounds;
      sounds.beep = [] { return ++beeps(); };
      sounds.click = [] { return ++clicks(); };
      DuSetMenuSounds(sounds);
      beeps() = clicks() = 0;
      VmTextFieldHooks text;
      text.draw_string = [](int x, int y, const char* t, unsigned int) { drawn().push_back({x, y, t}); };
      // Every byte counts as 8 pixels wide, which makes centred positions predictable: a text of n
      // bytes starts 4 * n pixels left of its centre.
      text.string_width = [](const char* t) { return 8 * static_cast<int>(std::strlen(t)); };
      VmTextFieldSetHooks(text);
      {
        // The fixture lives in a block of its own, so it is torn down before the hooks, the store
        // and the menus that its rows refer to.
        std::vector<uitest::MenuRow> rows(5);
        rows[0] = {kKeyboardId, DuPrimitiveOf(&g_pNuKeyboardConfigMenu), 0x20000, 0x1, 1, 0x1C, 0, listLayout(kKeyboardId)};
        rows[1] = {kShortcutId, DuPrimitiveOf(&g_pNuShortcutConfigMenu), 0x20000, 0x1, 1, 0x1C, 0, listLayout(kShortcutId)};
        rows[2] = {kLayoutId, DuPrimitiveOf(&g_pNuKeyLayoutMenu), 0x3, 0x1, 3, 0x0, 20, std::nullopt, true};
        rows[3] = {kJapaneseId, DuPrimitiveOf(&g_pNuLanguageConfigMenu), 0x20000, 0x1, 1, 0x1C, 11, std::nullopt, true};
        rows[4] = {kOtherId, DuPrimitiveOf(&g_pNuLanguageConfigEngMenu), 0x20000, 0x1, 1, 0x1C, 5, std::nullopt, true};
        uitest::MenuFixture f(rows);
        World w{&keyboard, &shortcut, &f};
        // A failed ASSERT inside body returns from that lambda only, so the clean-up below still
        // runs and a table-driven test goes on with its next case.
        body(w);
      }
      DuSetMenuSounds(savedSounds);
      VmTextFieldSetHooks({});
      drawn().clear();
      // Deleted while the menus are still alive, since the store's listener lists hold their
      // addresses. The global is cleared too, so nothing reaches the freed store.
      delete g_pNuConfig;
      g_pNuConfig = nullptr;
    }
    // The menus were locals of the block that has just ended, so their addresses must not stay in
    // the globals.
    for (int i = 0; i < 5; ++i) *globals[i] = savedGlobals[i];
    app.lang_kind = savedLanguage;
    // Written last, when no menu or store is left that could change the key tables again.
    saved.write();
    heard().clear();
  });
}

// Opens the window and runs 30 frames before the caller acts. The counters are zeroed at the end
// so that sounds made while opening do not count. The result can be null, which callers that use
// it check.
CDuMenuCtrlData* open(const char* id, uitest::MenuFixture& f) {
  CDuMenuCtrlData* w = g_DuMenuMng.CreateDrawMenu(id, 1, 0);
  for (int i = 0; i < 30; ++i) f.frame();
  beeps() = clicks() = 0;
  return w;
}

// A key of the keyboard as the text engine hands it to both menus, taken at the next frame.
void press(World& w, u8 code) {
  // Both menus are offered the key and only an open one takes it. HardkeyInputs merely stores the
  // code; the frame that follows assigns, refuses or ignores it.
  w.keyboard->HardkeyInputs(0, code, 0, 0);
  w.shortcut->HardkeyInputs(0, code, 0, 0);
  w.fixture->frame();
}

// Three outcomes are told apart: an accepted key clicks, a refused key beeps and changes nothing,
// an ignored key does neither. A code is held by one item of a menu at a time, so giving it to a
// second item sets the first to 0.
TEST(KeyAssignMenus, TheNextKeyBecomesTheKeyOfTheItemUnderTheCursor) {
  struct Case {
    const char* what;
    bool shortcutMenu;
    int item;
    u8 code;
    // Only the items listed here are checked. A case names the item under the cursor and, where it
    // matters, the item that loses the key or must keep its own.
    std::map<int, u8> after;  // item -> code
    int beeps, clicks;
  };
  // Each case starts from fresh default keys. In the first, item 0 holds 'W' by default; pressing
  // 'W' on item 5 leaves item 5 with 'W', item 0 with 0, and one click.
  const Case cases[] = {
      {"'W' to item 5 takes it from item 0", false, 5, 'W', {{5, 'W'}, {0, 0}}, 0, 1},
      {"the item's own key again removes it", false, 0, 'W', {{0, 0}}, 0, 1},
      {"a key nobody has", false, 8, 'Q', {{8, 'Q'}, {0, 'W'}}, 0, 1},
      {"'5' is a keyboard key", false, 2, '5', {{2, '5'}}, 0, 1},
      {"'5' is no shortcut", true, 2, '5', {{2, 'M'}}, 1, 0},
      {"keypad 5 is no shortcut", true, 2, kPad5, {{2, 'M'}}, 1, 0},
      {"a symbol key shortcut: taken from the main menu item", true, 0, 0xBD, {{0, 0xBD}, {8, 0}}, 0, 1},
      {"F1 has no key top", false, 0, kF1, {{0, 'W'}}, 1, 0},
      {"F1 in the shortcut menu", true, 0, kF1, {{0, 'A'}}, 1, 0},
      {"Enter is ignored", false, 0, kEnter, {{0, 'W'}}, 0, 0},
      {"an arrow key is ignored", true, 0, kLeft, {{0, 'A'}}, 0, 0},
      {"the down arrow too", false, 3, kDown, {{3, 'D'}}, 0, 0},
      {"the last item of the keyboard list", false, 27, 'Q', {{27, 'Q'}}, 0, 1},
      {"the last item of the shortcut list", true, 25, 'Q', {{25, 'Q'}, {24, 'L'}}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withMenus(LANGUAGE_JAPANESE, [&](World& w) {
      // The two menus are different classes, so the conditional needs a cast to their common
      // interface before it has a single type.
      NuKeyboardConfigMenuInterface* menu = c.shortcutMenu ? static_cast<NuKeyboardConfigMenuInterface*>(w.shortcut)
                                                           : w.keyboard;
      CDuMenuCtrlData* win = open(c.shortcutMenu ? kShortcutId : kKeyboardId, *w.fixture);
      ASSERT_NE(win, nullptr);
      while (c.item > menu->m_startingPos + 13) g_DuMenuMng.OnKeyDown(nu_option_list::kPageForward);
      // Items count from 0 and window buttons from 1, and m_startingPos is the item shown in the
      // first row. With the list starting at 14, item 27 is button 27 - 14 + 1 = 14, the last row.
      win->SetCursol(static_cast<short>(c.item - menu->m_startingPos + 1), 0);
      press(w, c.code);
      for (const auto& [item, code] : c.after) EXPECT_EQ(menu->m_assinValues[item], code) << "item " << item;
      EXPECT_EQ(beeps(), c.beeps);
      EXPECT_EQ(clicks(), c.clicks);
      // The waiting code is used up whatever the outcome, so a refused or ignored key is not tried
      // again in the next frame.
      EXPECT_EQ(menu->m_keycode, 0);
    });
  }
}

// Either menu suspends both functions of the keyboard, so a key pressed to be assigned does not
// also act. Closing has to bring back the emulation rows, the shortcut codes and the enable flag.
TEST(KeyAssignMenus, WhileOpenTheKeyboardNeitherEmulatesNorTriggersShortcuts) {
  for (const char* id : {kKeyboardId, kShortcutId}) {
    SCOPED_TRACE(id);
    withMenus(LANGUAGE_JAPANESE, [&](World& w) {
      open(id, *w.fixture);
      EXPECT_EQ(GetVkcode(0), 0) << "the emulation rows are cleared";
      EXPECT_EQ(GetVkcode(11), 0);
      EXPECT_EQ(IsEnableShortcut(), 0);
      EXPECT_EQ(w.keyboard->m_assinValues[0], 'W') << "the menu keeps the codes it read";
      g_DuMenuMng.DestroyDrawMenu(id);
      EXPECT_EQ(GetVkcode(0), 'W');
      // These four rows carry the same code, so closing must fill all of them and not just one.
      for (int row : {11, 15, 19, 23}) EXPECT_EQ(GetVkcode(static_cast<char>(row)), 'I') << row;
      EXPECT_EQ(GetShortcutVkcode(KEY_SHORTCUT_A), 'A');
      EXPECT_EQ(IsEnableShortcut(), 1);
    });
  }
}

// The edits live in the menu until it closes. Closing then writes the whole list, so an item that
// lost its key is stored as 0 just as the changed ones are stored with their new codes.
TEST(KeyAssignMenus, ClosingWritesEveryItemToTheStoreAndTheLiveKeys) {
  withMenus(LANGUAGE_JAPANESE, [](World& w) {
    CDuMenuCtrlData* win = open(kKeyboardId, *w.fixture);
    ASSERT_NE(win, nullptr);
    win->SetCursol(1, 0);
    press(w, 'Q');  // move up: Q
    g_DuMenuMng.OnKeyDown(nu_option_list::kPageForward);
    // Focus is item 23, beyond the first 14 rows, so the list is paged first and the button is
    // worked out from the new starting position.
    win->SetCursol(static_cast<short>(23 - w.keyboard->m_startingPos + 1), 0);
    press(w, 'R');  // focus takes auto-run's R
    EXPECT_TRUE(heard().empty()) << "nothing is written while open";
    g_DuMenuMng.DestroyDrawMenu(kKeyboardId);
    EXPECT_EQ(GetConfig(NU_CONFIG_KEYASSIN_MOVEUP), 'Q');
    EXPECT_EQ(GetConfig(NU_CONFIG_KEYASSIN_FORCUS), 'R');
    EXPECT_EQ(GetConfig(NU_CONFIG_KEYASSIN_AUTORUN), 0);
    EXPECT_EQ(GetConfig(NU_CONFIG_KEYASSIN_DUMMY1), 0);
    // The live rows follow the store: row 0 has the new 'Q', row 7 the 'R' that focus took, and
    // row 5, which lost it, has 0.
    EXPECT_EQ(GetVkcode(0), 'Q');
    EXPECT_EQ(GetVkcode(7), 'R');
    EXPECT_EQ(GetVkcode(5), 0);
    // One key may serve a keyboard item and a shortcut: the shortcut R is untouched.
    EXPECT_EQ(GetShortcutVkcode(KEY_SHORTCUT_R), 'R');
  });
}

// The order matters: the reset must reach the menus' own values as well, because opening and
// closing a menu writes those back. Stale values there would undo the reset on the next visit.
TEST(KeyAssignMenus, ResetFromTheLanguageMenuThenOpenAndCloseWritesTheDefaults) {
  struct Case {
    const char* what;
    char answer;
    u8 moveUp, attack;  // in the store after the visit
  };
  for (const Case& c : {Case{"yes", 1, 'W', 'A'}, Case{"no", 0, 'Q', 'X'}}) {
    SCOPED_TRACE(c.what);
    withMenus(LANGUAGE_JAPANESE, [&](World& w) {
      // Both settings are moved off their defaults 'W' and 'A' first, so that a reset and a
      // refused reset leave different results.
      SetConfig(NU_CONFIG_KEYASSIN_MOVEUP, 'Q');
      SetConfig(NU_CONFIG_SHORTCUT_ATTACK, 'X');
      ASSERT_EQ(GetVkcode(0), 'Q') << "the store's listener writes the live row";
      ASSERT_EQ(GetShortcutVkcode(KEY_SHORTCUT_A), 'X');
      _IsDefaultAssinCallback(nullptr, c.answer);
      EXPECT_EQ(GetVkcode(0), c.moveUp) << "the reset reaches the live table at once";
      EXPECT_EQ(GetShortcutVkcode(KEY_SHORTCUT_A), c.attack);
      // Each menu is opened and closed without an edit, and the store must come out unchanged.
      // After "no" that means 'Q' and 'X' survive the write at closing.
      for (const char* id : {kKeyboardId, kShortcutId}) {
        open(id, *w.fixture);
        g_DuMenuMng.DestroyDrawMenu(id);
        w.fixture->frame();
      }
      EXPECT_EQ(GetConfig(NU_CONFIG_KEYASSIN_MOVEUP), c.moveUp);
      EXPECT_EQ(GetConfig(NU_CONFIG_SHORTCUT_ATTACK), c.attack);
      // This item was never touched, so it holds its default 0xDB after either answer.
      EXPECT_EQ(GetConfig(NU_CONFIG_KEYASSIN_SCREENSHOT), 0xDB);
    });
  }
}

TEST(KeyAssignMenus, ShortcutKeysWriteEveryKeyOfTheirItem) {
  withMenus(LANGUAGE_JAPANESE, [](World&) {
    SetConfig(NU_CONFIG_SHORTCUT_OK, 'K');
    // One setting stands for five key types. The listener has to write all of them, or OK would
    // answer to different keys in different places.
    for (KEYTYPE k : {KEY_OK, KEY_SHORTCUT_ENTER, KEY_ARRANGE_OK, KEY_TARGETOK, KEY_MENUOK})
      EXPECT_EQ(GetShortcutVkcode(static_cast<short>(k)), 'K') << k;
    struct Case {
      u8 code;
      char assigned;
    };
    // Asked after OK was moved, so 'K' now counts as assigned. 'A' and 0xDB are held by other
    // items, while 'Y' and 'Q' belong to none.
    for (const Case& c : {Case{'K', 1}, Case{'Y', 0}, Case{'A', 1}, Case{0xDB, 1}, Case{'Q', 0}}) {
      SCOPED_TRACE(c.code);
      EXPECT_EQ(NuShortcutConfigMenu::isShortcutAssined(c.code), c.assigned);
    }
    // The store accepts a code for a dummy setting, yet that code must not be reported as taken.
    SetConfig(NU_CONFIG_SHORTCUT_DUMMY1, 'Q');
    EXPECT_EQ(NuShortcutConfigMenu::isShortcutAssined('Q'), 0) << "the dummies stand for no key";
  });
}

TEST(KeyAssignMenus, KeysReachOnlyAnOpenMenu) {
  withMenus(LANGUAGE_JAPANESE, [](World& w) {
    // With no window open the code is dropped at once instead of being stored, so it cannot turn
    // up as an assignment when a menu opens later.
    w.keyboard->HardkeyInputs(0, 'Q', 0, 0);
    EXPECT_EQ(w.keyboard->m_keycode, 0);
    w.fixture->frame();
    EXPECT_EQ(w.keyboard->m_assinValues[0], 'W');
    EXPECT_EQ(clicks() + beeps(), 0);
  });
}

TEST(KeyAssignMenus, EachRowShowsBracketsAndTheKeyTopCentredInThem) {
  withMenus(LANGUAGE_JAPANESE, [](World& w) {
    SetConfig(NU_CONFIG_KEYASSIN_MOVEUP, 0);     // row 1: no key
    SetConfig(NU_CONFIG_KEYASSIN_MOVEDOWN, kF1);  // row 2: a code without a key top
    CDuMenuCtrlData* win = open(kKeyboardId, *w.fixture);
    ASSERT_NE(win, nullptr);
    // Puts the cursor on row 14, which is not among the rows checked below.
    win->SetCursol(14, 0);
    drawn().clear();
    w.fixture->frame();
    std::map<int, std::vector<Drawn>> byRow;  // drawn texts by their row's top
    // Grouping by y keeps the drawing order within a row, so index 0 is the brackets and index 1
    // the key.
    for (const Drawn& d : drawn()) byRow[d.y].push_back(d);
    struct Case {
      int button;
      std::string key;  // empty: none drawn
    };
    for (const Case& c : {Case{1, ""}, Case{2, "\x87\xC4"}, Case{3, "A"}, Case{13, "."}}) {
      SCOPED_TRACE(c.button);
      CDuDrawCtrlButton* b = win->GetDrawCtrlButton(static_cast<short>(c.button));
      ASSERT_NE(b, nullptr);
      const std::vector<Drawn>& row = byRow[b->m_LocY];
      // A row without a key draws the brackets alone. A code without a key top still draws a text,
      // the two bytes expected for button 2.
      ASSERT_EQ(row.size(), c.key.empty() ? 1u : 2u);  // brackets and key (no labels loaded)
      EXPECT_EQ(row[0].text, "[  ]");
      EXPECT_EQ(row[0].x, b->m_LocX + 4);
      if (c.key.empty()) continue;
      EXPECT_EQ(row[1].text, c.key);
      // The key is centred on x + 19 at 8 pixels per byte: "A" starts at 19 - 4 = 15, the two-byte
      // text at 19 - 8 = 11.
      EXPECT_EQ(row[1].x, b->m_LocX + 19 - 4 * static_cast<int>(c.key.size()));
    }
  });
}

TEST(KeyLayoutPicture, ShowsTheKeyOfEachPictureButtonOrTheBlankKey) {
  withMenus(LANGUAGE_ENGLISH, [](World& w) {
    SetConfig(NU_CONFIG_KEYASSIN_MOVEUP, 0);  // button 1: no key
    SetConfig(NU_CONFIG_KEYASSIN_ZOOM, '5');  // button 20
    open(kLayoutId, *w.fixture);
    auto* picture = static_cast<NuKeyLayoutMenu*>(g_pNuKeyLayoutMenu);
    struct Case {
      int button;
      u16 shape;
    };
    // 'A' 66.., '-' 320, '5' 27; an unassigned key 0 (drawn as the blank key).
    for (const Case& c : {Case{1, 0}, Case{2, 66}, Case{3, 66 + 'S' - 'A'}, Case{12, 320}, Case{13, 308},
                          Case{20, 27}, Case{21, 0}}) {
      SCOPED_TRACE(c.button);
      // In this menu m_assinValues holds drawing numbers rather than key codes, and button n reads
      // entry n - 1. 'S' is 18 letters after 'A', so button 3 expects 66 + 18 = 84.
      EXPECT_EQ(picture->m_assinValues[c.button - 1], c.shape);
    }
    w.fixture->frame();  // draws without a key-top file
    // No drawings were loaded, so the frame above also shows that drawing copes with a null shape
    // pointer.
    EXPECT_EQ(picture->m_pKeytopShapes, nullptr);
  });
}

TEST(KeyTables, KeyTopsAndDrawings) {
  struct Case {
    int code;
    u8 top;
    s16 drawing;
  };
  for (const Case& c : {Case{'0', '0', 32}, Case{'1', '1', 23}, Case{'9', '9', 31}, Case{'A', 'A', 66},
                        Case{'Z', 'Z', 91}, Case{0xBA, ':', 104}, Case{0xBB, ';', 410}, Case{0xBC, ',', 92},
                        Case{0xBD, '-', 320}, Case{0xBE, '.', 93}, Case{0xC0, '@', 37}, Case{0xDB, '[', 308},
                        Case{0xDD, ']', 309}, Case{0xDE, '^', 401}, Case{0xE2, '\\', 426}, Case{0x70, 0, 0},
                        Case{0x61, 0, 0}, Case{0xFF, 0, 0}, Case{0, 0, 0}}) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(DikAsciiTable[c.code], c.top);
    // The tables are chained: a key code gives its key top, and the key top gives the drawing.
    // 0xBB gives ';' and then 410. A code without a key top gives 0, so entry 0 of the second
    // table must be 0 too.
    EXPECT_EQ(keytopsShapeno[DikAsciiTable[c.code]], c.drawing);
  }
  EXPECT_EQ(keytopsShapeno[245], keytopsShapeno['5']);
  EXPECT_EQ(keytopsShapeno[255], 372);
}

// The language menu: OK on each button, and the key layout picture beside the keyboard button.
TEST(LanguageMenu, OkSetsItsSettingOrOpensItsMenu) {
  struct Case {
    const char* what;
    LANGUAGE language;
    short button;
    // For cases that set nothing, -1 selects the branch that expects silence from the recorder.
    int setting;  // -1: none
    int value;
    const char* opened;
  };
  const Case cases[] = {
      {"input method 1", LANGUAGE_JAPANESE, 2, NU_CONFIG_INPUTMETHOD, 1, nullptr},
      {"compact keyboard", LANGUAGE_JAPANESE, 4, NU_CONFIG_KEYBOARD, 1, nullptr},
      {"soft keyboard 0", LANGUAGE_JAPANESE, 5, NU_CONFIG_SOFTKEYTYPE, 0, nullptr},
      {"triangle 1", LANGUAGE_JAPANESE, 8, NU_CONFIG_TRIANGLEBUTTONTYPE2, 1, nullptr},
      {"keyboard assignment", LANGUAGE_JAPANESE, 9, -1, 0, kKeyboardId},
      {"shortcut assignment", LANGUAGE_JAPANESE, 10, -1, 0, kShortcutId},
      {"other form: compact keyboard", LANGUAGE_ENGLISH, 2, NU_CONFIG_KEYBOARD, 1, nullptr},
      {"other form: keyboard assignment", LANGUAGE_ALL, 3, -1, 0, kKeyboardId},
      {"other form: shortcut assignment", LANGUAGE_ENGLISH, 4, -1, 0, kShortcutId},
      {"other form: nothing past 5", LANGUAGE_ENGLISH, 6, -1, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withMenus(c.language, [&](World& w) {
      const char* id = c.language == LANGUAGE_JAPANESE ? kJapaneseId : kOtherId;
      CDuMenuPrimitive* menu = c.language == LANGUAGE_JAPANESE ? g_pNuLanguageConfigMenu : g_pNuLanguageConfigEngMenu;
      open(id, *w.fixture);
      heard().clear();
      // The key goes straight to the menu object with the button number, so the cursor need not be
      // moved there first.
      menu->OnKeyDown(5, c.button);
      if (c.setting >= 0) {
        // Comparing the whole map also proves that no other recorded setting was changed by the
        // same key.
        EXPECT_EQ(heard(), (std::map<int, int>{{c.setting, c.value}}));
        heard().clear();
        menu->OnKeyDown(5, c.button);
        EXPECT_TRUE(heard().empty()) << "an unchanged choice calls no listener";
      } else {
        EXPECT_TRUE(heard().empty());
      }
      // Comparing pointers is enough because the cases use the same id constants. A null `opened`
      // matches neither, so both windows must then be closed.
      for (const char* other : {kKeyboardId, kShortcutId})
        EXPECT_EQ(g_DuMenuMng.IsDrawWindow(other) != 0, c.opened == other) << other;
    });
  }
}

TEST(LanguageMenu, TheKeyLayoutPictureShowsWhileTheCursorIsOnTheKeyboardButton) {
  struct Case {
    LANGUAGE language;
    const char* id;
    short button, away;
  };
  for (const Case& c : {Case{LANGUAGE_JAPANESE, kJapaneseId, 4, 5}, Case{LANGUAGE_ENGLISH, kOtherId, 2, 1}}) {
    SCOPED_TRACE(c.id);
    withMenus(c.language, [&](World& w) {
      CDuMenuCtrlData* win = open(c.id, *w.fixture);
      ASSERT_NE(win, nullptr);
      EXPECT_EQ(g_DuMenuMng.IsDrawWindow(kLayoutId), 0);
      CDuDrawCtrlButton* b = win->GetDrawCtrlButton(c.button);
      ASSERT_NE(b, nullptr);
      // Read before the cursor moves, as the picture is placed against the button: its left edge
      // at the button's right edge, its top a fixed distance higher.
      const int right = b->m_LocX + b->m_Width, top = b->m_LocY;
      win->SetCursol(c.button, 0);
      w.fixture->frame();
      CDuMenuCtrlData* picture = g_DuMenuMng.GetMenuCtrlData(kLayoutId);
      ASSERT_NE(picture, nullptr);
      EXPECT_EQ(picture->m_LocX, right);
      EXPECT_EQ(picture->m_LocY, top - 14) << "14 pixels above the button";
      win->SetCursol(c.away, 0);
      w.fixture->frame();
      EXPECT_EQ(g_DuMenuMng.IsDrawWindow(kLayoutId), 0) << "hidden when the cursor moves away";
      win->SetCursol(c.button, 0);
      w.fixture->frame();
      EXPECT_NE(g_DuMenuMng.IsDrawWindow(kLayoutId), 0);
      // The menu is closed while the picture is showing, the case in which the menu has to take
      // the picture away itself.
      g_DuMenuMng.DestroyDrawMenu(c.id);
      EXPECT_EQ(g_DuMenuMng.IsDrawWindow(kLayoutId), 0) << "hidden when the menu closes";
      for (int i = 0; i < 30; ++i) w.fixture->frame();
    });
  }
}

// The callback is called directly on a bare menu object, without a store or window. The field
// pointer of each case points into that object, so the check reads what the callback wrote through
// its user data.
TEST(LanguageMenu, ListenerMirrorsItsSettingsAndIgnoresOthers) {
  NuLanguageConfigMenu m;
  struct Case {
    NU_CONFIG id;
    int value;
    const s32* field;
  };
  for (const Case& c : {Case{NU_CONFIG_KEYBOARDLAYOUT, 1, &m.m_keyLayout}, Case{NU_CONFIG_INPUTMETHOD, 1, &m.m_inputMethod},
                        Case{NU_CONFIG_TABSPACE, 1, &m.m_tabSpace}, Case{NU_CONFIG_SOFTKEYTYPE, 0, &m.m_softkeyType},
                        Case{NU_CONFIG_TRIANGLEBUTTONTYPE2, 1, &m.m_buttonShortcut},
                        Case{NU_CONFIG_KEYBOARD, 1, &m.m_keyboard}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(NuLanguageConfigMenu::LanguageConfigCallback(c.id, c.value, &m), 1);
    EXPECT_EQ(*c.field, c.value);
  }
  // The callback answers 1 for a setting it does not mirror, and also for a null menu, which it
  // must not write through.
  EXPECT_EQ(NuLanguageConfigMenu::LanguageConfigCallback(NU_CONFIG_LINEMAX, 7, &m), 1);
  EXPECT_EQ(NuLanguageConfigMenu::LanguageConfigCallback(NU_CONFIG_KEYBOARD, 0, nullptr), 1);
}

}  // namespace key_assign_test

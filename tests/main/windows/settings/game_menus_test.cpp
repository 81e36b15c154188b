// The game, window, miscellaneous and global settings menus through the real window manager:
// scripted keys on the menus' buttons, a store whose listeners record what each choice sends,
// the line counts' beep rules, the value bars (steps, ends, the cursor kept on the row, the
// leave-zone request), the anonymity flag sent once per visit and the auto-offline buttons.
#include "main/windows/settings/game_menus.h"

#include <gtest/gtest.h>

#include <vector>

#include "main/net/game_cli/gc_conf.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/platform/online/online.h"
#include "main/windows/settings/settings_windows.h"
#include "tests/main/net/game_cli/record_fixture.h"
#include "tests/main/windows/settings/settings_menu_fixture.h"

namespace game_menus_test {

using settingstest::key;
using settingstest::okOn;
using settingstest::Sent;
using settingstest::sent;

// Each id serves both as the fixture's row and as the window to open, so its padding has to match
// in the two places.
constexpr char kGame[] = "menu    conf2   ";
constexpr char kWindow[] = "menu    conf5   ";
constexpr char kMisc[] = "menu    conf3   ";
constexpr char kGlobal[] = "menu    conf4   ";

// The window menu open over a store holding `values`, its listener registered as start-up
// does, LINEMAX, LINEMIN and RESIZETIME recorded.
template <class Body>
void withWindowMenu(const std::vector<std::pair<NU_CONFIG, int>>& values, Body body) {
  // Three settings are recorded, while the menu itself listens to five. The recorded list shows
  // what the store passed on; the menu's own listener keeps its mirrors up to date.
  settingstest::withStore(values, {NU_CONFIG_LINEMAX, NU_CONFIG_LINEMIN, NU_CONFIG_RESIZETIME}, [&] {
    // Puts the menu into its global before the fixture's row is built from that global. Being
    // declared earlier, it also outlives the fixture.
    settingstest::Installed<NuWindowConfigMenu> m(g_pNuWindowConfigMenu);
    for (NU_CONFIG id : {NU_CONFIG_REACTIVEWINDOW, NU_CONFIG_LINEMAX, NU_CONFIG_LINEMIN, NU_CONFIG_RESIZETIME,
                         NU_CONFIG_WINDOWTYPE})
      RegisterConfigCallback(id, NuWindowConfigMenu::WindowConfigMenuCallback, &m.menu);
    sent().clear();
    uitest::MenuFixture f({settingstest::row(kWindow, &g_pNuWindowConfigMenu, 22, true)});
    CDuMenuCtrlData* w = settingstest::open(kWindow, f);
    ASSERT_NE(w, nullptr);
    body(m.menu, *w, f);
  });
}

TEST(WindowConfigMenu, LineCountsKeepTheMinimumBelowTheMaximum) {
  struct Case {
    const char* what;
    int max, min;
    short button;
    bool beep;
    Sent sent;
  };
  // Buttons 3 to 5 are maximums of 8 down to 6 (11 less the button) and buttons 6 to 13 minimums
  // of 7 down to 0 (13 less the button). The minimum has to stay strictly below the maximum, so
  // equal counts beep and send nothing. Choosing the value already held is no error: it neither
  // beeps nor reaches a listener.
  const Case cases[] = {
      {"minimum 6: a maximum of 6 beeps", 8, 6, 5, true, {}},
      {"minimum 6: a maximum of 7 is taken", 8, 6, 4, false, {{NU_CONFIG_LINEMAX, 7}}},
      {"maximum 7: a minimum of 7 beeps", 7, 0, 6, true, {}},
      {"maximum 7: a minimum of 6 is taken", 7, 0, 7, false, {{NU_CONFIG_LINEMIN, 6}}},
      {"maximum 6: a minimum of 6 beeps", 6, 0, 7, true, {}},
      {"maximum 8: a minimum of 7 is taken", 8, 0, 6, false, {{NU_CONFIG_LINEMIN, 7}}},
      {"button 8 is a minimum of 5", 6, 0, 8, false, {{NU_CONFIG_LINEMIN, 5}}},
      {"the minimum it holds: nothing sent, no beep", 8, 0, 13, false, {}},
      {"the maximum it holds: nothing sent, no beep", 8, 0, 3, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withWindowMenu({{NU_CONFIG_LINEMAX, c.max}, {NU_CONFIG_LINEMIN, c.min}},
                   [&](NuWindowConfigMenu& m, CDuMenuCtrlData& w, uitest::MenuFixture& f) {
                     okOn(&w, c.button);
                     f.frame();
                     EXPECT_EQ(settingstest::beeps(), c.beep ? 1 : 0);
                     EXPECT_EQ(sent(), c.sent);
                     // The mirrors change only through the listener, so they must equal the store
                     // after a refused choice as well as after an accepted one.
                     EXPECT_EQ(m.m_maxLine, GetConfig(NU_CONFIG_LINEMAX)) << "the mirror follows the store";
                     EXPECT_EQ(m.m_minLine, GetConfig(NU_CONFIG_LINEMIN));
                     EXPECT_TRUE(w.IsShow()) << "a choice leaves the menu open";
                   });
  }
}

TEST(WindowConfigMenu, TheResizeBarSendsItsValuePlusThree) {
  struct Case {
    const char* what;
    int setting;
    std::vector<short> keys;  // after OK on the bar
    Sent sent;
    int working;
  };
  // The bar works from 0 to 27 for settings from 3 to 30. A setting of 29 opens as 26; the first
  // step right gives 27 and sends 30, and the second finds the end and sends nothing.
  const Case cases[] = {
      {"26 up to 27 sends 30, then stays at the end", 29, {3, 3}, {{NU_CONFIG_RESIZETIME, 30}}, 27},
      {"1 down to 0 sends 3, then stays at the end", 4, {4, 4}, {{NU_CONFIG_RESIZETIME, 3}}, 0},
      {"up and down change nothing", 10, {1, 2}, {}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withWindowMenu({{NU_CONFIG_RESIZETIME, c.setting}}, [&](NuWindowConfigMenu& m, CDuMenuCtrlData& w, uitest::MenuFixture&) {
      EXPECT_EQ(m.m_resizeTime, c.setting - 3);
      okOn(&w, 14);
      // Without this state the keys below would move the cursor instead of the bar, so the case
      // stops here if OK did not start it.
      ASSERT_EQ(m.m_barAdjusting, 1);
      // While the bar is being adjusted the cursor is neither drawn nor heard; the end of
      // adjusting brings the drawing back.
      EXPECT_EQ(w.m_EnableCursolDraw, 0);
      EXPECT_EQ(w.m_EnableSeCursol, 0);
      for (short k : c.keys) {
        key(k);
        EXPECT_EQ(w.m_CursolNum, 14) << "the cursor stays on the bar";
      }
      EXPECT_EQ(m.m_tempGauge, c.working);
      // Each step is sent at once rather than at OK, so the record is complete before OK is
      // pressed.
      EXPECT_EQ(sent(), c.sent);
      key(5);  // the last value once more: the store refuses it unchanged
      EXPECT_EQ(m.m_barAdjusting, 0);
      EXPECT_EQ(w.m_EnableCursolDraw, 1);
      EXPECT_EQ(sent(), c.sent);
      EXPECT_EQ(GetConfig(NU_CONFIG_RESIZETIME), c.working + 3);
    });
  }
}

TEST(WindowConfigMenu, AdjustingPinsTheCursorUntilOkCancelOrLeavingTheZone) {
  withWindowMenu({{NU_CONFIG_RESIZETIME, 10}}, [](NuWindowConfigMenu& m, CDuMenuCtrlData& w, uitest::MenuFixture& f) {
    okOn(&w, 14);
    // Moves the cursor away without a key, as only the frame's own work can then bring it back to
    // the bar.
    w.SetCursol(3, 0);
    f.frame();
    EXPECT_EQ(w.m_CursolNum, 14) << "each frame puts the cursor back";
    key(3);
    // Request 8 is the one for leaving the zone. It ends adjusting but does not undo the step
    // already sent, 10 to 11.
    m.OnRecvRequest(8);
    EXPECT_EQ(m.m_barAdjusting, 0);
    EXPECT_EQ(sent(), (Sent{{NU_CONFIG_RESIZETIME, 11}})) << "the step stays, nothing more is sent";
    key(4);
    EXPECT_EQ(sent().size(), 1u) << "left no longer moves the bar";
    // Adjusting is started again so that the two cancels that follow meet different states: the
    // first ends the adjusting, the second closes the window.
    okOn(&w, 14);
    key(6);  // cancel ends adjusting, the menu stays
    EXPECT_EQ(m.m_barAdjusting, 0);
    EXPECT_TRUE(w.IsShow());
    key(6);  // outside adjusting cancel closes the menu
    f.frame();
    EXPECT_FALSE(m.IsDrawWindow());
  });
}

// The game menu: choices and the volume bar at its end.
TEST(GameConfigMenu, ChoicesSendOnlyChangesAndABarAtItsEndSendsNothing) {
  settingstest::withStore({{NU_CONFIG_AUTOTARGET, 0}}, {NU_CONFIG_AUTOTARGET, NU_CONFIG_CHANNEL, NU_CONFIG_SEVOLUME}, [] {
    settingstest::Installed<NuGameConfigMenu> m(g_pNuGameConfigMenu);
    // These listeners fill the menu's mirrors, such as the auto-target mark checked below. The
    // effect volume is not in the starting values, so the bar opens on the store's own default.
    for (NU_CONFIG id : {NU_CONFIG_AUTOTARGET, NU_CONFIG_CHANNEL, NU_CONFIG_SEVOLUME, NU_CONFIG_BGMVOLUME,
                         NU_CONFIG_FLICKERREDUX})
      RegisterConfigCallback(id, NuGameConfigMenu::GameConfigCallback, &m.menu);
    sent().clear();
    uitest::MenuFixture f({settingstest::row(kGame, &g_pNuGameConfigMenu, 7, true)});
    CDuMenuCtrlData* w = settingstest::open(kGame, f);
    ASSERT_NE(w, nullptr);
    okOn(w, 1);
    EXPECT_TRUE(sent().empty()) << "auto-target already 0: no listener is called";
    okOn(w, 2);
    okOn(w, 4);
    // Entries come in the order of the choices. The earlier press on button 1 left no trace
    // because the value was already 0.
    EXPECT_EQ(sent(), (Sent{{NU_CONFIG_AUTOTARGET, 1}, {NU_CONFIG_CHANNEL, 1}}));
    EXPECT_EQ(m.menu.m_autoTarget, 1);
    sent().clear();
    okOn(w, 5);  // the effect volume, at its maximum of 100
    // The bar is at its upper end, so a step right changes neither the working value nor the
    // store.
    key(3);
    EXPECT_EQ(m.menu.m_tempGauge, 100);
    EXPECT_TRUE(sent().empty());
    key(5);
    EXPECT_TRUE(sent().empty()) << "OK sends the unchanged value, which the store refuses";
    EXPECT_EQ(m.menu.m_sevolumeAdjusting, 0);
    okOn(w, 5);
    key(4);
    // Cancel ends adjusting without taking the step back: the 99 sent by the left key stays, and
    // it is sent only once.
    key(6);
    EXPECT_EQ(sent(), (Sent{{NU_CONFIG_SEVOLUME, 99}}));
    EXPECT_TRUE(w->IsShow());
    for (int i = 0; i < 3; ++i) f.frame();
  });
}

// Mirrors outside their rows' buttons (-1 before any listener call, or a stray value) draw no
// mark and look up no rectangle.
TEST(GameConfigMenu, ValuesOutsideTheRowsDrawNoMark) {
  settingstest::withStore({}, {}, [] {
    settingstest::Installed<NuGameConfigMenu> game(g_pNuGameConfigMenu);
    settingstest::Installed<NuMiscConfigMenu> misc(g_pNuMiscConfigMenu);
    settingstest::Installed<NuWindowConfigMenu> window(g_pNuWindowConfigMenu);
    // The stray values are written straight into the mirrors, before the windows open. No menu
    // listener is registered here, so nothing replaces them, and the auto-target mirror keeps its
    // -1.
    misc.menu.m_damageDisplay = 7;
    misc.menu.m_vibration = -5;
    window.menu.m_maxLine = 99;
    window.menu.m_minLine = -3;
    window.menu.m_windowType = 40;
    uitest::MenuFixture f({settingstest::row(kGame, &g_pNuGameConfigMenu, 7, true),
                           settingstest::row(kMisc, &g_pNuMiscConfigMenu, 11, true),
                           settingstest::row(kWindow, &g_pNuWindowConfigMenu, 22, true)});
    for (const char* id : {kGame, kMisc, kWindow}) ASSERT_NE(settingstest::open(id, f), nullptr) << id;
    EXPECT_EQ(game.menu.m_autoTarget, -1);
    // Drawing is where a mirror would be turned into a button and its rectangle, so a few frames
    // with all three windows open exercise every stray value.
    for (int i = 0; i < 3; ++i) f.frame();
  });
}

// The misc menu on a detached zone record: what the server is asked for when the menu closes.
TEST(MiscConfigMenu, AnonymityGoesToTheServerOncePerVisit) {
  struct Case {
    const char* what;
    std::vector<short> buttons;
    int requests;
    int setFlg;  // 1 on, 2 off
  };
  // Buttons 4 and 3 turn the flag on and off in the menu's copy only. On then off therefore gives
  // one request with the last state, 2, and not two requests.
  const Case cases[] = {
      {"on then off in one visit sends off", {4, 3}, 1, 2},
      {"on", {4}, 1, 1},
      {"untouched: nothing", {}, 0, 0},
      {"the damage display is a setting, not the flag", {10}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settingstest::withStore({}, {NU_CONFIG_DAMAGEDISPLAY}, [&] {
      // The send queue is opened before the menu exists and closed after the inner block has
      // destroyed it, so the request made at closing still has a queue to go into.
      gcZoneSendQueOpen(8);
      ASSERT_EQ(gcConfInit(), 1);
      {
        settingstest::Installed<NuMiscConfigMenu> m(g_pNuMiscConfigMenu);
        uitest::MenuFixture f({settingstest::row(kMisc, &g_pNuMiscConfigMenu, 11, true)});
        CDuMenuCtrlData* w = settingstest::open(kMisc, f);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(m.menu.m_characterInfo, 0) << "read from the server's block at opening";
        for (short b : c.buttons) okOn(w, b);
        EXPECT_TRUE(gctest::requests().empty()) << "nothing goes out while the menu is open";
        // Cancel closes the menu, and the frame lets the closing run before the requests are
        // collected.
        key(6);
        f.frame();
        const std::vector<gctest::Sent> r = gctest::requests();
        // Has to stop the case when the count is wrong, because the lines below read the first
        // request.
        ASSERT_EQ(static_cast<int>(r.size()), c.requests);
        if (c.requests) {
          EXPECT_EQ(r[0].command, GP_CLI_COMMAND_CONFIG);
          EXPECT_EQ(r[0].u8at(16), static_cast<unsigned>(c.setFlg));
        }
        // The damage display takes the other path: it goes to the settings store, where button 10
        // stands for 2, and the server is asked for nothing.
        if (c.buttons == std::vector<short>{10}) {
          EXPECT_EQ(sent(), (Sent{{NU_CONFIG_DAMAGEDISPLAY, 2}}));
        }
      }
      gcZoneSendQueClose();
    });
  }
}

// The global menu with the platform owning the connection or not.
template <class Body>
void withGlobalMenu(bool platform, int autoOffline, Body body) {
  settingstest::withStore({{NU_CONFIG_AUTOOFFLINE, autoOffline}}, {NU_CONFIG_CHATFILTER, NU_CONFIG_AUTOOFFLINE}, [&] {
    kvOblOnlineReset();
    // Both the network object's pointer and its ownership mark are globals that outlive the case,
    // so they are kept here and put back once the menu and the fixture are gone.
    NT_SYS* const savedSys = g_pNtSys;
    const s32 savedOblcon = NtSys.m_oblcon;
    g_pNtSys = &NtSys;
    NtSys.m_oblcon = platform ? 1 : 0;
    {
      settingstest::Installed<NuGlobalConfigMenu> m(g_pNuGlobalConfigMenu);
      // Only the chat filter reaches the menu through a listener. The auto-offline button is
      // worked out when the window opens and when a choice is made.
      RegisterConfigCallback(NU_CONFIG_CHATFILTER, NuGlobalConfigMenu::GlobalConfigCallback, &m.menu);
      sent().clear();
      uitest::MenuFixture f({settingstest::row(kGlobal, &g_pNuGlobalConfigMenu, 9, false)});
      CDuMenuCtrlData* w = settingstest::open(kGlobal, f);
      ASSERT_NE(w, nullptr);
      body(m.menu, *w, f);
    }
    NtSys.m_oblcon = savedOblcon;
    g_pNtSys = savedSys;
    kvOblOnlineReset();
  });
}

TEST(GlobalConfigMenu, TheAutoOfflineButtonFollowsTheSettingAtOpening) {
  struct Case {
    bool platform;
    int minutes;
    int button;
  };
  // Buttons 3 to 8 stand for 10 to 60 minutes and part of a ten is dropped: 35 counts as three
  // tens and marks button 5. Less than ten minutes, or -1, marks button 9, the one for off.
  // Without the platform even a stored 30 marks button 9.
  for (const Case& c : {Case{true, 35, 5}, Case{true, 5, 9}, Case{true, 10, 3}, Case{true, 60, 8},
                        Case{true, -1, 9}, Case{false, 30, 9}}) {
    SCOPED_TRACE(testing::Message() << c.minutes << (c.platform ? " with" : " without") << " the platform");
    withGlobalMenu(c.platform, c.minutes, [&](NuGlobalConfigMenu& m, CDuMenuCtrlData&, uitest::MenuFixture&) {
      EXPECT_EQ(m.m_autocur, c.button);
    });
  }
}

TEST(GlobalConfigMenu, AutoOfflineButtonsActOnlyWhileThePlatformOwnsTheConnection) {
  struct Case {
    bool platform;
    short button;
    int stored;  // NU_CONFIG_AUTOOFFLINE afterwards
    int marked;
  };
  // Every case starts from a stored 30. With the platform, button 4 stores 20 and button 9 stores
  // -1; without it the 30 survives and the mark stays on button 9.
  for (const Case& c : {Case{true, 4, 20, 4}, Case{true, 8, 60, 8}, Case{true, 9, -1, 9}, Case{false, 4, 30, 9}}) {
    SCOPED_TRACE(testing::Message() << "button " << c.button << (c.platform ? " with" : " without") << " the platform");
    withGlobalMenu(c.platform, 30, [&](NuGlobalConfigMenu& m, CDuMenuCtrlData& w, uitest::MenuFixture& f) {
      okOn(&w, c.button);
      f.frame();
      EXPECT_EQ(GetConfig(NU_CONFIG_AUTOOFFLINE), c.stored);
      EXPECT_EQ(m.m_autocur, c.marked);
    });
  }
}

TEST(GlobalConfigMenu, TheChatFilterRowSendsItsValue) {
  withGlobalMenu(true, -1, [](NuGlobalConfigMenu& m, CDuMenuCtrlData& w, uitest::MenuFixture&) {
    EXPECT_EQ(m.m_filtering, 0);
    // Button 1 stands for 0, which the store already holds, so no listener is called. Button 2
    // sends 1, and the menu's listener carries it into the mirror.
    okOn(&w, 1);
    EXPECT_TRUE(sent().empty());
    okOn(&w, 2);
    EXPECT_EQ(sent(), (Sent{{NU_CONFIG_CHATFILTER, 1}}));
    EXPECT_EQ(m.m_filtering, 1);
  });
}

}  // namespace game_menus_test

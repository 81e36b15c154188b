// The keyboard shortcuts' chat-line methods over a real text-input engine (English entry): the
// text kept from an open line when a shortcut replaces its chat command, the line opened with
// the new command, and the reply shortcut stepping through the recent tell partners; and the
// levels at which shortcuts may run, over the window manager's state.
#include <gtest/gtest.h>

#include <string>

#include "main/text/nu_acquaintance.h"
#include "main/ui/game_status.h"
#include "main/ui/input_ctrl.h"
#include "main/windows/entry/shortcuts.h"
#include "tests/main/text/engine_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace {

// The chat-line methods work through static members of NuShortcutManager (s_backline, s_lastsc)
// and the global g_nuTextInput, so nothing here belongs to one test by itself: withLine binds the
// engine for one body, and TearDown resets the manager between tests.
class ShortcutTest : public nutest::EngineFixture {
 protected:
  void TearDown() override {
    // The reset comes before the base fixture's own clean-up, so that it runs while that fixture
    // is still in place.
    NuShortcutManager::Reset();
    EngineFixture::TearDown();
  }
  // Runs body with the engine in g_nuTextInput, the chat line closed (INLINESTANDBY).
  void withLine(const std::function<void(NuPs2TextInput&)>& body) {
    withEngine(LANGUAGE_ENGLISH, [&](NuPs2TextInput& e) {
      // The shortcut methods take no engine argument and reach it through this global. The engine
      // belongs to withEngine, so the pointer is cleared after the body and does not outlive it.
      g_nuTextInput = &e;
      ASSERT_EQ(e.changeMode(NU_INPUTMODE_INLINESTANDBY, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, 120, nullptr, nullptr,
                             nullptr, 11),
                1);
      body(e);
      g_nuTextInput = nullptr;
    });
  }
  // The chat line opened with `text` typed into it.
  static void typed(NuPs2TextInput& e, const std::string& text) {
    // The line opens empty and the text then arrives as typing, so the engine holds it as it would
    // a player's input.
    e.openCommandline("");
    nutest::type(e, text);
  }
};

// The kept text is what follows a recognised chat command and one space: "/party  two" has two
// spaces and keeps " two". A tell also loses its partner's name, so "/t Ayame" keeps nothing. A
// word that is not such a command, like "/em" or the partial "/pa", stays with its text.
TEST_F(ShortcutTest, TheTextKeptFromTheChatLine) {
  struct Case {
    const char* line;
    const char* kept;
  } cases[] = {
      {"", ""},
      {"   hello", "hello"},
      {"/p hello", "hello"},
      {"/party  two", " two"},
      {"/tell Ayame hi there", "hi there"},
      {"/t Ayame", ""},
      {"/say", ""},
      {"/l ring", "ring"},
      {"/em waves", "/em waves"},
      {"/pa x", "/pa x"},
  };
  withLine([&](NuPs2TextInput& e) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.line);
      typed(e, c.line);
      NuShortcutManager::SetBackInput();
      EXPECT_STREQ(NuShortcutManager::s_backline, c.kept);
      // The cases share one engine, so the line is closed before the next case opens it again.
      e.closeCommandline();
    }
  });
}

TEST_F(ShortcutTest, AChatLineShortcutReopensTheLineWithItsCommandBeforeTheKeptText) {
  withLine([&](NuPs2TextInput& e) {
    typed(e, "/p hello");
    // OpenCommandline collects the open line's text itself, without a call to SetBackInput here:
    // "/p hello" gives "hello", which is put straight after "/tell ".
    NuShortcutManager::OpenCommandline("/tell ");
    EXPECT_EQ(nutest::line(e), "/tell hello");
    EXPECT_TRUE(e.isInputLineOn());
    EXPECT_STREQ(NuShortcutManager::s_backline, "") << "the kept text is used once";
    e.closeCommandline();
    typed(e, "/tell Ayame hi");
    NuShortcutManager::OpenCommandline("/say ");
    EXPECT_EQ(nutest::line(e), "/say hi");
    e.closeCommandline();
    NuShortcutManager::OpenCommandline("/party ");
    EXPECT_EQ(nutest::line(e), "/party ") << "a closed line keeps nothing";
  });
}

TEST_F(ShortcutTest, TheReplyStepsThroughTheRecentTellPartners) {
  NuAcquaintanceContainer partners;
  withLine([&](NuPs2TextInput& e) {
    // The container is a local of this test, so the global is set back to null before the body
    // ends.
    g_pNuAcqContainer = &partners;
    typed(e, "/s hi");
    NuShortcutManager::DoReply("");
    EXPECT_EQ(nutest::line(e), "/tell hi") << "no partner: the word, a space and the kept text";
    e.closeCommandline();
    // The order of these calls is the order of age: Shiro is set last and is therefore the newest.
    for (const char* n : {"Ayame", "Kuro", "Shiro"}) partners.setRecvPerson(n);
    NuShortcutManager::DoReply("");
    EXPECT_EQ(nutest::line(e), "/tell Shiro ") << "the newest first";
    // DoReply is called directly here, so the test records the last shortcut by hand. With 1 in
    // s_lastsc and the line open, a further reply moves on from Shiro to Kuro instead of starting
    // over.
    NuShortcutManager::s_lastsc = 1;  // the reply was the last chat-line shortcut
    nutest::type(e, "hi");
    NuShortcutManager::DoReply("");
    EXPECT_EQ(nutest::line(e), "/tell Kuro hi") << "again while open: the next older, the text kept";
    NuShortcutManager::DoReply("");
    EXPECT_EQ(nutest::line(e), "/tell Ayame hi");
    NuShortcutManager::DoReply("");
    EXPECT_EQ(nutest::line(e), "/tell Shiro hi") << "round to the newest";
    NuShortcutManager::s_lastsc = 6;  // another shortcut ran in between
    NuShortcutManager::DoReply("");
    EXPECT_EQ(nutest::line(e), "/tell Shiro hi") << "starts again at the newest";
    e.closeCommandline();
    g_pNuAcqContainer = nullptr;
  });
}

// The level for the Enter key may run in all eight states. An event also stops macros, while the
// other six restrictions leave macros and stop just the ALL and MENU levels.
TEST(ShortcutLevels, WhenEachLevelMayRun) {
  struct Case {
    const char* what;
    bool event;
    int status;
    int room;
    u16 defaultMode;
    bool picking;
    int all, enter, macro, menu;
  } cases[] = {
      {"in the field", false, 0, 0, 0, false, 1, 1, 1, 1},
      {"during an event", true, 0, 0, 0, false, 0, 1, 0, 0},
      {"knocked out", false, kGStatNorDead, 0, 0, false, 0, 1, 1, 0},
      {"knocked out in battle", false, kGStatBtlDead, 0, 0, false, 0, 1, 1, 0},
      {"without an own character", false, kDuNoGameStatus, 0, 0, false, 0, 1, 1, 0},
      {"in a room mode", false, 0, 1, 0, false, 0, 1, 1, 0},
      {"in the log window's mode", false, 0, 0, 1, false, 0, 1, 1, 0},
      {"picking a target", false, 0, 0, 0, true, 0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uitest::MenuFixture f({});
    f.event = c.event;
    f.gameStatus = c.status;
    f.myroomMode = c.room;
    g_pDuInputCtrl->m_DefaultMode = c.defaultMode;
    // The callback does nothing, since its being set is enough to count as picking a target.
    if (c.picking) g_pDuInputCtrl->m_pActionCallBack = [](VmActor*, CHAR_ID*) {};
    EXPECT_EQ(NuShortcut::CanUseShortcut(NU_SHORTCUTLEVEL_ALL), c.all);
    EXPECT_EQ(NuShortcut::CanUseShortcut(NU_SHORTCUTLEVEL_ENTERKEY), c.enter);
    EXPECT_EQ(NuShortcut::CanUseShortcut(NU_SHORTCUTLEVEL_MACRO), c.macro);
    EXPECT_EQ(NuShortcut::CanUseShortcut(NU_SHORTCUTLEVEL_MENU), c.menu);
    // Zero is none of the four levels and is refused in whatever state the case sets up.
    EXPECT_EQ(NuShortcut::CanUseShortcut(static_cast<NU_SHORTCUTLEVEL>(0)), 0);
    // These two fields live in the object behind g_pDuInputCtrl, so they are put back before the
    // next case sets its own.
    g_pDuInputCtrl->m_DefaultMode = 0;
    g_pDuInputCtrl->m_pActionCallBack = nullptr;
  }
}

// Rows are looked up by index, so moving an entry breaks this test even if its contents stay the
// same. The trailing space in "/tell " or "/party " counts too, because OpenCommandline joins the
// kept text directly to the argument.
TEST(ShortcutTable, SixteenEntriesWithTheirKeysTextsAndLevels) {
  NuShortcutManager m;
  struct Row {
    int entry;
    KEYTYPE key;
    const char* argument;
    NU_SHORTCUTLEVEL level;
  } rows[] = {
      {0, KEY_SHORTCUT_E, "", NU_SHORTCUTLEVEL_MENU},         {1, KEY_SHORTCUT_R, "", NU_SHORTCUTLEVEL_ENTERKEY},
      {2, KEY_SHORTCUT_T, "/tell ", NU_SHORTCUTLEVEL_ENTERKEY}, {3, KEY_SHORTCUT_I, "", NU_SHORTCUTLEVEL_MENU},
      {4, KEY_SHORTCUT_P, "/party ", NU_SHORTCUTLEVEL_ENTERKEY}, {5, KEY_SHORTCUT_A, "/attack", NU_SHORTCUTLEVEL_ALL},
      {6, KEY_SHORTCUT_S, "/say ", NU_SHORTCUTLEVEL_ENTERKEY},  {7, KEY_SHORTCUT_G, "/help", NU_SHORTCUTLEVEL_MACRO},
      {8, KEY_SHORTCUT_H, "/heal", NU_SHORTCUTLEVEL_ALL},      {9, KEY_SHORTCUT_J, "", NU_SHORTCUTLEVEL_MENU},
      {10, KEY_SHORTCUT_W, "", NU_SHORTCUTLEVEL_MENU},         {11, KEY_SHORTCUT_D, "/shoot <t>", NU_SHORTCUTLEVEL_ALL},
      {12, KEY_SHORTCUT_L, "/chimelink ", NU_SHORTCUTLEVEL_ENTERKEY}, {13, KEY_SHORTCUT_C, "", NU_SHORTCUTLEVEL_MENU},
      {15, KEY_SHORTCUT_M, "", NU_SHORTCUTLEVEL_MENU},         {16, KEY_SHORTCUT_B, "", NU_SHORTCUTLEVEL_MENU},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.entry);
    const NuShortcut& s = m.m_shortcut[r.entry];
    EXPECT_EQ(s.m_kvCode, r.key);
    EXPECT_STREQ(s.m_argument, r.argument);
    EXPECT_EQ(s.m_level, r.level);
    EXPECT_NE(s.m_method, nullptr);
  }
  // Index 14 is a gap inside the used range, 17 is the first after it and 30 lies further on. Such
  // entries hold KEY_NULL and no method.
  for (int unused : {14, 17, 30}) {
    EXPECT_EQ(m.m_shortcut[unused].m_kvCode, KEY_NULL);
    EXPECT_EQ(m.m_shortcut[unused].m_method, nullptr);
  }
}

}  // namespace

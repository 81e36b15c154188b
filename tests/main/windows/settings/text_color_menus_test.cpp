// The text colour menus through the real window manager: the colour editor's steps and ends,
// what OK on 4 and leaving by 5 store, the category choice opening the subject list and its
// sample beside it, the subject list's states and cursor limits, and the reset question.
#include "main/windows/settings/text_color_menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "main/windows/settings/settings_windows.h"
#include "tests/main/windows/settings/settings_menu_fixture.h"

namespace text_color_menus_test {

using settingstest::key;
using settingstest::okOn;
using settingstest::Sent;
using settingstest::sent;

// A colour word as the store keeps it.
constexpr int colour(u32 c) { return static_cast<int>(c); }

constexpr char kConfig[] = "menu    conftxtc";
constexpr char kCategory[] = "menu    textcol1";
constexpr char kSample[] = "menu    textcol2";
constexpr char kEditor[] = "menu    textcol3";
constexpr char kConfirm[] = "menu    confyn  ";

// The five windows in their globals over a store (listening as start-up makes them listen,
// the say colour recorded), the subject tables put back afterwards.
struct Menus {
  // Each member stores its menu's address in the global when it is built and puts the old pointer
  // back when it is destroyed, so the globals are valid only while this struct lives.
  settingstest::Installed<NuTextColorConfigMenu> config{g_pNuTextColorConfigMenu};
  settingstest::Installed<NuTextColorCategoryMenu> category{g_pNuTextColorCategoryMenu};
  settingstest::Installed<NuTextColorSampleMenu> sample{g_pNuTextColorSampleMenu};
  settingstest::Installed<NuTextColorColorMenu> editor{g_pNuTextColorColorMenu};
  settingstest::Installed<NuColorConfirmMenu> confirm{g_pNuColorConfirmMenu};
};

// Copies the subject tables, builds the store, listeners, menus and window table, runs body, then
// writes the tables back. A failed ASSERT in a test returns only from its own lambda, so the
// restoring still happens.
template <class Body>
void withMenus(const std::vector<std::pair<NU_CONFIG, int>>& values, Body body) {
  // The sizes must equal those of the tables: copying out goes by the table's length, copying back
  // by the array's.
  NU_TEXTCOL_SUBJECT chat[11], self[10], others[11], misc[11];
  std::copy(std::begin(s_chatSubject), std::end(s_chatSubject), chat);
  std::copy(std::begin(s_selfSubject), std::end(s_selfSubject), self);
  std::copy(std::begin(s_othersSubject), std::end(s_othersSubject), others);
  std::copy(std::begin(s_miscSubject), std::end(s_miscSubject), misc);
  // Only the first and last ids of the loop below are recorded; a change to a colour between them
  // does not show in sent().
  settingstest::withStore(values, {NU_CONFIG_SAYCOLOR, NU_CONFIG_SYSTEMCOLOR}, [&] {
    // These listeners carry a setting's value into its subject table entry, which the tests read
    // back as m_color. The loop relies on the colour ids being consecutive.
    for (int id = NU_CONFIG_SAYCOLOR; id <= NU_CONFIG_SYSTEMCOLOR; ++id)
      RegisterConfigCallback(static_cast<NU_CONFIG>(id), TextColorConfigMenuCallback, nullptr);
    // Tests take an empty list to mean that nothing was stored, so it is emptied after the last
    // registration.
    sent().clear();
    // Declared before the fixture, so the fixture, whose rows refer to the globals, is destroyed
    // first.
    Menus m;
    // The list and the editor handle cancel themselves: in the editor, key 6 can then end
    // adjusting without closing the window.
    uitest::MenuFixture f({settingstest::row(kConfig, &g_pNuTextColorConfigMenu, 5, false),
                           settingstest::row(kCategory, &g_pNuTextColorCategoryMenu, 11, true),
                           settingstest::row(kSample, &g_pNuTextColorSampleMenu, 0, false),
                           settingstest::row(kEditor, &g_pNuTextColorColorMenu, 5, true),
                           settingstest::row(kConfirm, &g_pNuColorConfirmMenu, 2, false)});
    body(m, f);
  });
  std::copy(std::begin(chat), std::end(chat), s_chatSubject);
  std::copy(std::begin(self), std::end(self), s_selfSubject);
  std::copy(std::begin(others), std::end(others), s_othersSubject);
  std::copy(std::begin(misc), std::end(misc), s_miscSubject);
}

// The editor open on the say colour (chat, subject 0).
CDuMenuCtrlData* openEditor(Menus& m, uitest::MenuFixture& f) {
  // Chosen before the window opens, as the category list does when it opens the editor itself.
  m.editor.menu.m_categoryNum = NU_TEXTCOL_CHAT;
  m.editor.menu.m_subjectNum = 0;
  return settingstest::open(kEditor, f);
}

TEST(TextColorEditor, ComponentsStepByFourAndStopAtTheirEnds) {
  struct Case {
    const char* what;
    // Alpha is the top byte, then red, green and blue: in 0x80FA1020 red is 0xFA, 250.
    u32 start;
    short component;  // button 1 red, 2 green, 3 blue
    std::vector<short> keys;
    // Needs one entry for each key, since the loop runs over keys and indexes both.
    std::vector<int> values;  // the component after each key
    u32 stored;
  };
  // Key 3 adds four and key 4 takes four away, held within 0 to 255: red 250 gives 254, then 258
  // is cut to 255. Blue 128 goes to 124, 120 and back to 124, stored as 0x7C.
  const Case cases[] = {
      {"red 250: 254, then 255", 0x80FA1020u, 1, {3, 3, 3}, {254, 255, 255}, 0x80FF1020u},
      {"green 3: 0, then stays", 0x80100320u, 2, {4, 4}, {0, 0}, 0x80100020u},
      {"blue 128 down and up", 0x80101080u, 3, {4, 4, 3}, {124, 120, 124}, 0x8010107Cu},
      {"up and down change nothing", 0x80101080u, 3, {1, 2}, {128, 128}, 0x80101080u},
      {"any alpha is stored as 0x80", 0x12FA0304u, 1, {3}, {254}, 0x80FE0304u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withMenus({{NU_CONFIG_SAYCOLOR, static_cast<int>(c.start)}}, [&](Menus& m, uitest::MenuFixture& f) {
      NuTextColorColorMenu& e = m.editor.menu;
      CDuMenuCtrlData* w = openEditor(m, f);
      ASSERT_NE(w, nullptr);
      okOn(w, c.component);
      // While a component is being adjusted, the mode equals its button number.
      ASSERT_EQ(e.m_mode, c.component);
      EXPECT_EQ(w->m_EnableCursolDraw, 0);
      for (std::size_t i = 0; i < c.keys.size(); ++i) {
        key(c.keys[i]);
        // Buttons count from 1, the components in m_color from 0.
        EXPECT_EQ(e.m_color[c.component - 1], c.values[i]) << "key " << i;
        EXPECT_EQ(w->m_CursolNum, c.component) << "the cursor stays on the component";
      }
      EXPECT_TRUE(sent().empty()) << "nothing is stored while adjusting";
      // The first OK only ends adjusting and gives the cursor back; storing takes a second OK, on
      // button 4.
      key(5);
      EXPECT_EQ(e.m_mode, NU_MODE_NORMAL);
      EXPECT_EQ(w->m_EnableCursolDraw, 1);
      okOn(w, 4);
      f.frame();
      EXPECT_EQ(static_cast<u32>(GetConfig(NU_CONFIG_SAYCOLOR)), c.stored);
      EXPECT_EQ(s_chatSubject[0].m_color, c.stored) << "the subject follows its setting";
      EXPECT_FALSE(e.IsDrawWindow());
    });
  }
}

TEST(TextColorEditor, LeavingByFiveOrCancelStoresNothing) {
  // 0 is no button here: it selects the cancel key in the branch below.
  for (short leave : {short{5}, short{0}}) {
    SCOPED_TRACE(leave ? "button 5" : "cancel");
    withMenus({{NU_CONFIG_SAYCOLOR, colour(0x80404040u)}}, [&](Menus& m, uitest::MenuFixture& f) {
      CDuMenuCtrlData* w = openEditor(m, f);
      ASSERT_NE(w, nullptr);
      okOn(w, 1);
      key(3);
      key(6);  // back to the buttons
      // Red went from 0x40 to 0x44 in the working colour, which outlives the end of adjusting. The
      // checks after leaving show that this change reached neither the store nor the subject.
      EXPECT_EQ(m.editor.menu.m_totalColor, 0x80444040u);
      if (leave) okOn(w, leave);
      else key(6);
      f.frame();
      EXPECT_FALSE(m.editor.menu.IsDrawWindow());
      EXPECT_TRUE(sent().empty());
      EXPECT_EQ(GetConfig(NU_CONFIG_SAYCOLOR), colour(0x80404040u));
      EXPECT_EQ(s_chatSubject[0].m_color, 0x80404040u);
    });
  }
}

TEST(TextColorEditor, LeavingTheZoneEndsAdjustingAndKeepsTheWorkingColour) {
  withMenus({{NU_CONFIG_SAYCOLOR, colour(0x80404040u)}}, [](Menus& m, uitest::MenuFixture& f) {
    CDuMenuCtrlData* w = openEditor(m, f);
    ASSERT_NE(w, nullptr);
    okOn(w, 2);
    // Moves the cursor off green by hand, to show that a frame alone brings it back to the
    // component being adjusted.
    w->SetCursol(5, 0);
    f.frame();
    EXPECT_EQ(w->m_CursolNum, 2) << "each frame puts the cursor back";
    key(4);
    // The request comes after a step down, so green is already 0x3C (0x40 less 4). It must end
    // adjusting without undoing that step or storing it.
    m.editor.menu.OnRecvRequest(8);
    EXPECT_EQ(m.editor.menu.m_mode, NU_MODE_NORMAL);
    EXPECT_EQ(m.editor.menu.m_totalColor, 0x80403C40u);
    EXPECT_TRUE(sent().empty());
  });
}

TEST(TextColorMenus, ACategoryOpensItsListBesideTheSample) {
  withMenus({}, [](Menus& m, uitest::MenuFixture& f) {
    CDuMenuCtrlData* config = settingstest::open(kConfig, f);
    ASSERT_NE(config, nullptr);
    okOn(config, 4);  // misc: three subjects
    for (int i = 0; i < 30; ++i) f.frame();
    ASSERT_TRUE(m.category.menu.IsDrawWindow());
    ASSERT_TRUE(m.sample.menu.IsDrawWindow());
    EXPECT_EQ(m.editor.menu.m_categoryNum, NU_TEXTCOL_MISC);
    CDuMenuCtrlData* list = m.category.menu.m_pParentMCD;
    // Buttons beyond the category's three subjects must refuse the focus; the cursor limits below
    // depend on this.
    for (int b = 1; b <= 11; ++b)
      EXPECT_EQ(list->GetButtonStatus(b), b <= 3 ? DU_MENUCTRL_ENABLE : DU_MENUCTRL_NOFORCUS) << b;
    EXPECT_EQ(list->m_CursolNum, 1);
    // Down to the last subject, then once more: the list stays on it.
    for (int expected : {1, 2, 2}) {
      // Subjects count from 0 and buttons from 1, so subject 2 sits on button 3. The third press
      // finds no subject below and changes nothing, and the sample has to show the same subject as
      // the list after each frame.
      key(1);
      f.frame();
      EXPECT_EQ(m.category.menu.m_currentSubject, expected);
      EXPECT_EQ(m.sample.menu.m_subjectNum, expected);
      EXPECT_EQ(list->m_CursolNum, expected + 1);
    }
    EXPECT_EQ(settingstest::cursorSounds(), 2) << "no sound for the refused move";
    key(2);
    EXPECT_EQ(m.category.menu.m_currentSubject, 1);
    // The pointer on an unused subject goes back to the current one.
    list->SetCursol(7, 0);
    // The cursor was put on button 7, which has no subject in this category; the key must return
    // it to button 2, the button of current subject 1.
    key(9);
    EXPECT_EQ(list->m_CursolNum, 2);
    EXPECT_EQ(m.category.menu.m_currentSubject, 1);
    okOn(list, 3);
    for (int i = 0; i < 30; ++i) f.frame();
    EXPECT_TRUE(m.editor.menu.IsDrawWindow());
    EXPECT_EQ(m.editor.menu.m_subjectNum, 2);
    // The editor is closed directly so that the cancel key that follows goes to the list.
    g_DuMenuMng.DestroyDrawMenu(kEditor);
    f.frame();
    key(6);  // the list closes itself and the sample
    for (int i = 0; i < 30; ++i) f.frame();
    EXPECT_FALSE(m.category.menu.IsDrawWindow());
    EXPECT_FALSE(m.sample.menu.IsDrawWindow());
  });
}

TEST(TextColorMenus, TheResetQuestionOpensOnNo) {
  struct Case {
    const char* what;
    short answer;
    int sayAfter;
  };
  for (const Case& c : {Case{"no keeps the colours", 2, colour(0x80102030u)}, Case{"yes resets them", 1, colour(0x80808080u)}}) {
    SCOPED_TRACE(c.what);
    withMenus({{NU_CONFIG_SAYCOLOR, colour(0x80102030u)}, {NU_CONFIG_SYSTEMCOLOR, colour(0x80101010u)}}, [&](Menus& m, uitest::MenuFixture& f) {
      CDuMenuCtrlData* config = settingstest::open(kConfig, f);
      ASSERT_NE(config, nullptr);
      okOn(config, 5);
      for (int i = 0; i < 30; ++i) f.frame();
      ASSERT_TRUE(m.confirm.menu.IsDrawWindow());
      CDuMenuCtrlData* q = m.confirm.menu.m_pParentMCD;
      // The question starts on button 2, no, so a bare OK keeps the colours; yes has to be chosen
      // by moving to button 1.
      EXPECT_EQ(q->m_CursolNum, 2);
      if (c.answer == 2) key(5);
      else okOn(q, 1);
      for (int i = 0; i < 30; ++i) f.frame();
      EXPECT_FALSE(m.confirm.menu.IsDrawWindow());
      EXPECT_EQ(GetConfig(NU_CONFIG_SAYCOLOR), c.sayAfter);
      EXPECT_EQ(s_chatSubject[0].m_color, static_cast<u32>(c.sayAfter));
      // Answering no must not even store the old values again: the listeners hear nothing.
      EXPECT_EQ(sent().empty(), c.answer == 2);
      if (c.answer == 1) {
        // The say colour resets to 0x80808080 and this one to 0x80c0c050, so the reset gives
        // settings their own defaults and not one shared colour.
        EXPECT_EQ(GetConfig(NU_CONFIG_SYSTEMCOLOR), colour(0x80c0c050u));
      }
    });
  }
}

}  // namespace text_color_menus_test

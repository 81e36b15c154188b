// The macro palettes and the macro editor over the window manager with layouts like the
// sample's, driven by window key codes: a palette's OK, the editor's rows (set and row changes,
// the kept columns), the macro cut and paste with its lasting clipboard, the macro window's
// label, steps across the rows, line cut and paste into the fields and their store, and the
// window-switch request that drops what was not stored. The container has no user-file archive,
// so set changes keep the macros in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/core/app.h"
#include "main/core/pad.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/text/macro.h"
#include "main/text/nu_user_data.h"
#include "main/text/vm_text_field.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/windows/entry/entry_windows.h"
#include "main/windows/entry/macro_editor.h"
#include "main/windows/entry/macro_menu.h"
#include "tests/main/ui/draw_fixture.h"
#include "tests/main/ui/kbd_state.h"
#include "tests/main/ui/menu_fixture.h"

namespace macro_windows_test {

// Ten buttons side by side: left and right move, up and down stay.
datapack::MenuLayout rowLayout(const std::string& id, int y) {
  datapack::MenuLayout l = uitest::columnLayout(id, 0);
  l.frame.x = 6;
  l.frame.y = static_cast<std::int16_t>(y);
  l.frame.w = 496;
  l.frame.h = 32;
  l.buttons = datapack::buttonColumn(10, 0, 0, 16, 44, 16);
  for (int i = 0; i < 10; ++i) {
    datapack::MenuButton& b = l.buttons[static_cast<std::size_t>(i)];
    b.x = static_cast<std::int16_t>(8 + 48 * i);
    b.y = 8;
    b.jpUp = b.jpDown = static_cast<std::uint8_t>(i + 1);
    b.jpLeft = static_cast<std::uint8_t>(i == 0 ? 1 : i);
    b.jpRight = static_cast<std::uint8_t>(i == 9 ? 10 : i + 2);
  }
  return l;
}

class MacroWindowsTest : public uitest::DrawTest {
 protected:
  // The body runs with a container holding macros 3 ("three") and 13 ("thirteen"), the
  // controller, palettes, editor and its windows made as start-up makes them, and the seven
  // windows' rows.
  void withMacros(const std::function<void(NuMacroContainer&, uitest::MenuFixture&)>& body) {
    const NuUserDataHooks savedHooks = NuUserDataGetHooks();
    NuUserDataSetHooks(NuUserDataHooks{});
    run({uitest::frameShapes()}, [&] {
      g_DuMenuMng.m_FrameShape = shapeFile("menu    frames  ");
      NuMacroInit();
      ASSERT_NE(g_pNuMacro, nullptr);
      ASSERT_NE(g_pNuMacroEditor, nullptr);
      NuMacroContainer& c = *g_pNuMacro;
      c.setName(3, "three");
      c.setLine(3, 0, "/say three");
      c.setName(13, "thirteen");
      c.setLine(13, 0, "/p one");
      c.setLine(13, 1, "/p two");
      {
        auto column = [](const char* id, int n) {
          datapack::MenuLayout l = uitest::columnLayout(id, n);
          l.frame.x = 420;
          return l;
        };
        uitest::MenuFixture f({{kMacroPaletteOneId, DuPrimitiveOf(&g_pNuMPaletteOne), 0x4000A, 0x1, 1, 0x0, 0, rowLayout(kMacroPaletteOneId, 44), true},
                               {kMacroPaletteTwoId, DuPrimitiveOf(&g_pNuMPaletteTwo), 0x4000A, 0x1, 1, 0x0, 0, rowLayout(kMacroPaletteTwoId, 44), true},
                               {kMacroRowOneId, DuPrimitiveOf(&g_pNuMEditOne), 0x20002, 0x1, 1, 0x0, 0, rowLayout(kMacroRowOneId, 44), true},
                               {kMacroRowTwoId, DuPrimitiveOf(&g_pNuMEditTwo), 0x20002, 0x1, 1, 0x0, 0, rowLayout(kMacroRowTwoId, 44), true},
                               {kMacroCutId, DuPrimitiveOf(&g_pRoWndMacroButtonEdit), 0x2, 0x1, 1, 0x0, 2, column(kMacroCutId, 2), true},
                               {kMacroWindowId, DuPrimitiveOf(&g_pNuMEdit), 0x20002, 0x1, 1, 0x0, 9, {}, true},
                               {kMacroLineCutId, DuPrimitiveOf(&g_pRoWndMacroLineEdit), 0x2, 0x1, 1, 0x0, 2, column(kMacroLineCutId, 2), true}});
        f.gameStatus = 0;
        body(c, f);
      }
      NuMacroUninit();
      EXPECT_EQ(g_pNuMacro, nullptr);
      EXPECT_EQ(g_pNuMEdit, nullptr);
      EXPECT_EQ(g_pRoWndMacroButtonEdit, nullptr);
      g_DuMenuMng.m_FrameShape = nullptr;
    });
    NuUserDataSetHooks(savedHooks);
  }

  static bool isOpen(const char* id) { return g_DuMenuMng.IsDrawWindow(id) != 0; }
  static bool isCurrent(const char* id) {
    CDuMenuCtrlData* m = g_DuMenuMng.GetMenuCtrlData(id);
    return m && g_DuMenuMng.IsCurrentWindow(m);
  }
  static short cursor(const char* id) {
    CDuMenuCtrlData* m = g_DuMenuMng.GetMenuCtrlData(id);
    return m ? m->m_CursolNum : -1;
  }
  static void key(uitest::MenuFixture& f, short code, int frames = 2) {
    g_DuMenuMng.OnKeyDown(code);
    for (int i = 0; i < frames; ++i) f.frame();
  }
  static std::string name(NuMacroContainer& c, int i) {
    const char* n = c.getName(i);
    return n ? n : "";
  }
};

TEST_F(MacroWindowsTest, APalettesOkRunsTheMacroUnderItsCursorAndClosesIt) {
  withMacros([&](NuMacroContainer& c, uitest::MenuFixture& f) {
    g_pNuMacroController->openPalette(2);
    g_pNuMacroController->m_page = 2;
    f.frame();
    ASSERT_TRUE(isOpen(kMacroPaletteTwoId));
    CDuMenuCtrlData* m = g_DuMenuMng.GetMenuCtrlData(kMacroPaletteTwoId);
    EXPECT_EQ(m->m_MenuExecluseArea & 0x81, 0x81);
    for (int i = 0; i < 3; ++i) key(f, 3);  // right to button 4
    EXPECT_EQ(cursor(kMacroPaletteTwoId), 4);
    key(f, 5, 4);
    EXPECT_EQ(c.m_macroIndex, 0) << "macro 13 runs";
    EXPECT_STREQ(c.m_currentMacro.m_string[1], "/p two");
    EXPECT_FALSE(isOpen(kMacroPaletteTwoId));
    EXPECT_EQ(g_pNuMacroController->m_page, 0);
  });
}

TEST_F(MacroWindowsTest, TheRowsKeepTheirColumnChangeTheSetAndCutAndPasteWholeMacros) {
  withMacros([&](NuMacroContainer& c, uitest::MenuFixture& f) {
    g_pNuMacroEditor->openMacroEditSelect();
    f.frame();
    for (const char* id : {kMacroCutId, kMacroRowOneId, kMacroRowTwoId}) EXPECT_TRUE(isOpen(id)) << id;
    EXPECT_TRUE(isCurrent(kMacroRowOneId));
    EXPECT_EQ(cursor(kMacroRowOneId), 1);
    for (int i = 0; i < 3; ++i) key(f, 3);
    key(f, 1);  // down: row two, the same column
    EXPECT_TRUE(isCurrent(kMacroRowTwoId));
    EXPECT_EQ(g_pNuMacroEditor->m_page, 2);
    EXPECT_EQ(cursor(kMacroRowTwoId), 4);
    key(f, 2);  // up: back to row one, fourth button
    EXPECT_TRUE(isCurrent(kMacroRowOneId));
    EXPECT_EQ(cursor(kMacroRowOneId), 4);

    // Up in row one on set 1: set 10; down in row two: set 1 again.
    key(f, 2);
    EXPECT_EQ(c.m_currentPage, 18);
    auto* rowOne = static_cast<NuMacroEditRow*>(g_pNuMEditOne);
    EXPECT_NE(rowOne->m_anime, 0) << "the fade started";
    c.setPage(0);

    // Cut macro 3 (option hands it over), choose macro 7 and paste; paste again into 8.
    key(f, 8);
    EXPECT_TRUE(isCurrent(kMacroCutId));
    key(f, 1);  // to the paste button: disabled before the first cut
    key(f, 5);
    EXPECT_EQ(name(c, 3), "three") << "no paste before a cut";
    auto* cut = static_cast<RoWndMacroButtonEdit*>(g_pRoWndMacroButtonEdit);
    g_DuMenuMng.ActiveDrawMenu(cut, 0);
    g_DuMenuMng.GetMenuCtrlData(kMacroCutId)->SetCursol(1, 0);
    f.frame();
    key(f, 5);
    EXPECT_EQ(c.getName(3), nullptr) << "cut";
    EXPECT_TRUE(isCurrent(kMacroRowOneId)) << "back to the row";
    for (int i = 0; i < 3; ++i) key(f, 3);
    EXPECT_EQ(cursor(kMacroRowOneId), 7);
    for (int target : {7, 8}) {
      key(f, 8);
      g_DuMenuMng.GetMenuCtrlData(kMacroCutId)->SetCursol(2, 0);
      f.frame();
      key(f, 5);
      EXPECT_EQ(name(c, target - 1), "three") << target;
      EXPECT_STREQ(c.getLine(target - 1, 0), "/say three");
      key(f, 3);
    }
    // Cancel closes the stage; the clipboard stays for the next opening.
    key(f, 6, 4);
    for (const char* id : {kMacroCutId, kMacroRowOneId, kMacroRowTwoId}) EXPECT_FALSE(isOpen(id)) << id;
    EXPECT_EQ(cut->m_isclip, 1);
    EXPECT_EQ(std::string(cut->m_clip.getName()), "three");
  });
}

TEST_F(MacroWindowsTest, TheMacroWindowStepsStoresAndDropsEditsOnASwitchRequest) {
  withMacros([&](NuMacroContainer& c, uitest::MenuFixture& f) {
    NuMacroEditor& e = *g_pNuMacroEditor;
    e.m_page = 2;
    e.m_pageTwoIndex = 3;
    e.openMacroEditSelect();
    f.frame();
    key(f, 5, 3);  // OK on row two's fourth macro: macro 13
    ASSERT_TRUE(isOpen(kMacroWindowId));
    EXPECT_TRUE(isOpen(kMacroLineCutId));
    EXPECT_FALSE(isOpen(kMacroRowTwoId));
    auto* w = static_cast<NuMacroEditMenu*>(g_pNuMEdit);
    EXPECT_STREQ(w->m_nameContext->getString(0), "thirteen");
    EXPECT_STREQ(w->m_textContext[1]->getString(0), "/p two");

    // Cut line 2 into the line window and paste it on line 5 (option hands the field over).
    auto* lines = static_cast<RoWndMacroLineEdit*>(g_pRoWndMacroLineEdit);
    w->OnKeyDown(8, 5);
    EXPECT_EQ(lines->m_edit, &w->m_textContext[1]);
    lines->OnKeyDown(5, 2);
    EXPECT_STREQ(w->m_textContext[1]->getString(0), "/p two") << "no paste before a cut";
    lines->OnKeyDown(5, 1);
    EXPECT_STREQ(w->m_textContext[1]->getString(0), "");
    w->OnKeyDown(8, 8);
    lines->OnKeyDown(5, 2);
    EXPECT_STREQ(w->m_textContext[4]->getString(0), "/p two");
    EXPECT_STREQ(c.getLine(13, 1), "/p two") << "the macro changes when the fields are stored";

    // Next stores them; previous across the row boundary and back.
    w->OnKeyDown(5, 2);
    EXPECT_STREQ(c.getLine(13, 1), "");
    EXPECT_STREQ(c.getLine(13, 4), "/p two");
    EXPECT_EQ(e.m_pageTwoIndex, 4);
    e.m_pageTwoIndex = 0;
    w->OnKeyDown(5, 1);
    EXPECT_EQ(e.m_page, 1);
    EXPECT_EQ(e.m_pageOneIndex, 9) << "before row two's first: row one's last";
    e.m_pageOneIndex = 0;
    w->_reloadMenu();
    w->OnKeyDown(5, 1);
    EXPECT_EQ(e.m_page, 1);
    EXPECT_EQ(e.m_pageOneIndex, 0) << "before the first: it stays";

    // An edit, then the window-switch request of a fall: everything closes, nothing stored.
    w->m_textContext[0]->setString("/say lost");
    g_DuMenuMng.OnMenuSwitchCtrl(0x800);
    for (int i = 0; i < 4; ++i) f.frame();
    for (const char* id : {kMacroWindowId, kMacroLineCutId, kMacroCutId, kMacroRowOneId, kMacroRowTwoId})
      EXPECT_FALSE(isOpen(id)) << id;
    EXPECT_STREQ(c.getLine(0, 0), "");
  });
}

TEST(MacroGlyphs, EachByteItsGlyphOrNone) {
  struct Case {
    unsigned char c;
    int glyph;
  } cases[] = {{'1', 0}, {'9', 8}, {'0', 9}, {'a', 10}, {'z', 35}, {'A', 36}, {'Z', 61}, {' ', -1}, {'_', -1}, {0x82, -1}};
  for (const Case& k : cases) EXPECT_EQ(NuTinyString::glyphOf(k.c), k.glyph) << k.c;
}

// The controller's frames: the pad's buttons and the keyboard's keys as the test sets them, the
// game second moved by hand (gtime).
class MacroKeysTest : public MacroWindowsTest {
 protected:
  struct Frame {
    u64 padHeld = 0, padDown = 0;
    u16 modifiers = 0;
    std::vector<u8> held, down;  // virtual keys held, and those that went down this frame
  };
  void step(uitest::MenuFixture& f, kbdtest::Keyboard& kb, const Frame& fr) {
    QePad& p = pad.pad[0];
    p.key = fr.padHeld | fr.padDown;
    p.just = p.rept = fr.padDown;
    p.just_up = 0;
    std::memset(kb.kb.m_keyCache, 0, sizeof kb.kb.m_keyCache);
    std::memset(kb.kb.m_justCache, 0, sizeof kb.kb.m_justCache);
    std::memset(kb.kb.m_reptCache, 0, sizeof kb.kb.m_reptCache);
    std::vector<u8> all = fr.held;
    all.insert(all.end(), fr.down.begin(), fr.down.end());
    kbdtest::hold({}, fr.modifiers);
    for (std::size_t i = 0; i < all.size() && i < 14; ++i) kbdtest::record()[KVKBD_VK + 2 + i] = all[i];
    for (u8 v : all) kb.kb.m_keyCache[v] = 1;
    for (u8 v : fr.down) kb.kb.m_justCache[v] = kb.kb.m_reptCache[v] = 1;
    ResetVirtualKey();
    g_pNuMacroController->onKeyDown();
    f.frame();
  }
  void withKeys(const std::function<void(NuMacroContainer&, uitest::MenuFixture&, kbdtest::Keyboard&)>& body) {
    const APP_PHASE savedPhase = app.app_phase;
    const s32 savedGtime = gtime;
    app.app_phase = APP_ZONEIN;
    gtime = 5000;  // a game second that is not 0 (0 is "no stamp")
    withMacros([&](NuMacroContainer& c, uitest::MenuFixture& f) {
      kbdtest::Keyboard kb;
      body(c, f, kb);
      pad.pad[0] = QePad{};
    });
    app.app_phase = savedPhase;
    gtime = savedGtime;
  }
  static constexpr u8 kVkCtrl = 0x11;
};

TEST_F(MacroKeysTest, CtrlShowsPaletteOneWhenTheSecondChangesADigitRunsAndReleaseCloses) {
  withKeys([&](NuMacroContainer& c, uitest::MenuFixture& f, kbdtest::Keyboard& kb) {
    // Ctrl and 1 on the frame Ctrl goes down: nothing runs.
    step(f, kb, {0, 0, kbdtest::kCtrl, {kVkCtrl}, {'1'}});
    EXPECT_FALSE(c.running());
    EXPECT_FALSE(isOpen(kMacroPaletteOneId));
    step(f, kb, {0, 0, kbdtest::kCtrl, {kVkCtrl}, {}});
    EXPECT_FALSE(isOpen(kMacroPaletteOneId)) << "not before the game second changes";
    ++gtime;
    step(f, kb, {0, 0, kbdtest::kCtrl, {kVkCtrl}, {}});
    EXPECT_TRUE(isOpen(kMacroPaletteOneId));
    step(f, kb, {0, 0, kbdtest::kCtrl, {kVkCtrl}, {'4'}});
    EXPECT_TRUE(c.running()) << "Ctrl+4 runs macro 3";
    EXPECT_STREQ(c.m_currentMacro.m_string[0], "/say three");
    step(f, kb, {});
    step(f, kb, {});
    EXPECT_FALSE(isOpen(kMacroPaletteOneId)) << "released: closed";
    EXPECT_EQ(g_pNuMacroController->m_page, 0);
  });
}

TEST_F(MacroKeysTest, L2AndR2ToggleThePalettesWhichStayOpen) {
  withKeys([&](NuMacroContainer&, uitest::MenuFixture& f, kbdtest::Keyboard& kb) {
    step(f, kb, {0, kPadL2, 0, {}, {}});
    step(f, kb, {});
    step(f, kb, {});
    EXPECT_TRUE(isOpen(kMacroPaletteOneId)) << "stays after L2 is let go";
    step(f, kb, {0, kPadR2, 0, {}, {}});
    step(f, kb, {});
    EXPECT_FALSE(isOpen(kMacroPaletteOneId));
    EXPECT_TRUE(isOpen(kMacroPaletteTwoId)) << "R2 switches";
    step(f, kb, {0, kPadR2, 0, {}, {}});
    step(f, kb, {});
    EXPECT_FALSE(isOpen(kMacroPaletteTwoId)) << "R2 again closes";
    EXPECT_EQ(g_pNuMacroController->m_page, 0);
  });
}

TEST_F(MacroKeysTest, TheSetKeysChooseTheSetAndNoKeyActsOutsideTheField) {
  withKeys([&](NuMacroContainer& c, uitest::MenuFixture& f, kbdtest::Keyboard& kb) {
    // The set keys are Shift with Ctrl and a digit in the key layer's assignments.
    const u16 setKeys = kbdtest::kShift | kbdtest::kCtrl;
    step(f, kb, {0, 0, setKeys, {}, {'3'}});
    EXPECT_EQ(c.m_currentPage, 4) << "set 3";
    step(f, kb, {0, 0, setKeys, {}, {'0'}});
    EXPECT_EQ(c.m_currentPage, 18) << "set 10";
    struct Case {
      const char* what;
      std::function<void()> set, reset;
    } cases[] = {
        {"during an event", [&] { f.event = true; }, [&] { f.event = false; }},
        {"knocked out", [&] { f.gameStatus = kGStatNorDead; }, [&] { f.gameStatus = 0; }},
        {"outside the zone", [&] { app.app_phase = APP_LOBBY; }, [&] { app.app_phase = APP_ZONEIN; }},
        {"in a room mode", [&] { f.myroomMode = 1; }, [&] { f.myroomMode = 0; }},
    };
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      k.set();
      step(f, kb, {0, kPadL2, 0, {}, {}});
      step(f, kb, {0, 0, setKeys, {}, {'2'}});
      EXPECT_FALSE(isOpen(kMacroPaletteOneId));
      EXPECT_EQ(c.m_currentPage, 18);
      k.reset();
      step(f, kb, {});
    }
  });
}

}  // namespace macro_windows_test

namespace macro_windows_test {

// The small glyphs: 62 plates 5 pixels wide (digits, then lower, then upper case), drawn one
// pixel apart; a byte that has none is left out without a gap, and the row stops before the
// glyph that would reach the width.
TEST_F(MacroWindowsTest, TinyNamesLeaveOutBytesWithoutAGlyphAndStopAtTheirWidth) {
  std::vector<uitest::PlainShape> glyphs(62, {5, 8, 0x80808080u});
  run({uitest::plainShapes(kMacroAlphaShapes, glyphs)}, [&] {
    NuTinyString t;
    EXPECT_EQ(t.drawStringSegment(0, 0, "a", 0x80808080u, 38), -1) << "no glyph file yet";
    ASSERT_EQ(t.init(), 1);
    int stopped = 0;
    std::vector<uitest::DrawnQuad> q = frame([&] { stopped = t.drawStringSegment(100, 50, "ab c", 0x80808080u, 38); });
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(stopped, 4) << "all drawn: the terminator's index";
    EXPECT_EQ(q[0].x, 100);
    EXPECT_EQ(q[1].x, 106);
    EXPECT_EQ(q[2].x, 112) << "the space took no room";
    // Six glyphs and their gaps take 36 of 38 pixels: the seventh would reach 41.
    q = frame([&] { stopped = t.drawStringSegment(0, 0, "abcdefgh", 0x80808080u, 38); });
    EXPECT_EQ(stopped, 6);
    EXPECT_EQ(q.size(), 6u);
  });
}

}  // namespace macro_windows_test

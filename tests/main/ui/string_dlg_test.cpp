// The text-entry dialog over the window manager with the sample's layout (the text line on
// top, the two key tops below it) and a delivery-box window beside it: typing started, ended
// and decided in the name entry, the statuses of both modes, the pointer resting on the
// delivery window, the delivery window brought back, the title and help lines, closing, and
// the bounded texts the owner sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/text/strings.h"
#include "main/text/vm_text_field.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_mouse.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/string_dlg.h"
#include "tests/main/text/bare_engine.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"
#include "tests/main/ui/query_fixture.h"
#include "tools/datapack/string_page.h"

namespace string_dlg_test {

const char kDeliveryId[] = "menu    delivery";

CDuMenuPrimitive* g_delivery = nullptr;

// Sounds in play order: c cursor, k click, x cancel, b beep.
std::string g_sounds;
const DuMenuSounds kRecorded{[] { return g_sounds += "c", 1; }, [] { return g_sounds += "k", 1; },
                             [] { return g_sounds += "x", 1; }, [] { return g_sounds += "b", 1; }};

// The dialog and the delivery window (a column of two buttons at (10, 20)), both open with the
// dialog current; the text-input manager, the mouse (not in use), the title and help lines and
// pages 13 and 14 with the dialog's texts; the sounds recorded.
struct World {
  uitest::MenuFixture menus{
      {{kDuStringDlgMenuId, DuPrimitiveOf(&g_pDuStringDlg), 0x10002, 0x1, 1, 0x0, 0, uitest::stringDlgLayout(), true},
       {kDeliveryId, DuPrimitiveOf(&g_delivery), 0x10002, 0x1, 1, 0x10, 2, {}, true}}};
  CDuStringDlg dialog;
  CDuMenuPrimitive delivery;
  textest::BareEngine engine;
  VmTextInputManager manager{engine.get()};
  CDuMouse mouse;
  CDuHelp help;
  CDuTitle title;
  CDuMenuCtrlData* it = nullptr;
  CDuMenuCtrlData* deliveryIt = nullptr;

  CDuStringDlg* savedDialog = g_pDuStringDlg;
  VmTextInputManager* savedManager = g_vmTextInputManager;
  QeMouseListener* savedMouse = g_pDuMouse;
  CDuHelp* savedHelp = g_pDuHelp;
  CDuTitle* savedTitle = g_pDuTitle;
  DuMenuSounds savedSounds = DuGetMenuSounds();

  explicit World(char mode = 1) {
    g_pDuStringDlg = &dialog;
    g_delivery = &delivery;
    g_vmTextInputManager = &manager;
    g_pDuMouse = &mouse;
    g_pDuHelp = &help;
    g_pDuTitle = &title;
    DuSetMenuSounds(kRecorded);
    StringPageInit();
    loadPage(13, "16: Enter a name\n17: Send it?\n");
    loadPage(14, "52: Type the name.\n53: Choose yes or no.\n");
    deliveryIt = g_DuMenuMng.CreateDrawMenu(kDeliveryId, 1, 0);
    menus.deliveryInstance = deliveryIt;
    it = g_DuMenuMng.CreateDrawMenu(kDuStringDlgMenuId, 1, 0);
    EXPECT_NE(it, nullptr);
    EXPECT_NE(deliveryIt, nullptr);
    if (mode != 1) dialog.SetMode(mode);
    g_DuMenuMng.OnCalc();  // the dialog becomes current
    EXPECT_EQ(g_DuMenuMng.m_pCurMCD, it);
    mouse.m_chaseCursolNeck = 0.0f;
    g_sounds.clear();
  }
  ~World() {
    g_DuMenuMng.DeleteMenuAll();
    StringPageDestroyAll();
    DuSetMenuSounds(savedSounds);
    g_pDuTitle = savedTitle;
    g_pDuHelp = savedHelp;
    g_pDuMouse = savedMouse;
    g_vmTextInputManager = savedManager;
    g_pDuStringDlg = savedDialog;
    g_delivery = nullptr;
  }
  static void loadPage(int n, const char* source) {
    std::vector<u8> page;
    std::string error;
    ASSERT_TRUE(datapack::buildStringPage(source, &page, &error)) << error;
    ASSERT_EQ(StringPageLoadImage(n, page.data(), static_cast<u32>(page.size())), 1);
  }
  bool typing() const { return dialog.m_textInputOn != 0; }
  // The field holds the keyboard.
  bool fieldActive() const { return manager.m_currentContext == dialog.m_textContext && dialog.m_textContext->m_active; }
};

template <class Body>
void withWorld(char mode, Body body) {
  uitest::onElementHeap([&] {
    World w(mode);
    body(w);
  });
}

// One thing the player does: a window key through the manager ('k'), letters typed into the
// field on the keyboard ('t'), the keyboard's Enter ('e'), the cursor put on a button as the
// pointer puts it ('p').
struct Step {
  char op;
  short n = 0;
  const char* text = "";
};
void run(World& w, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    if (s.op == 'k') g_DuMenuMng.OnKeyDown(s.n);
    else if (s.op == 't') w.engine.type(s.text);
    else if (s.op == 'e') w.engine.enter();
    else if (s.op == 'p') w.it->SetCursol(s.n, 0);
  }
}

TEST(StringDlg, TheNameEntryTypesAndDecides) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    short status;
    bool typing;
    const char* result;  // GetString
    const char* field;   // the field's text
    short cursor;
  } cases[] = {
      {"OK on the line starts typing", {{'k', 5}}, 0, true, "", "", 1},
      {"the engine's decide ends typing without a status", {{'k', 5}, {'t', 0, "Kai"}, {'e'}}, 0, false, "", "Kai", 1},
      {"OK on button 2 while typing", {{'k', 5}, {'t', 0, "Kai"}, {'p', 2}, {'k', 5}}, 1, false, "Kai", "Kai", 2},
      {"OK on button 2 after the decide", {{'k', 5}, {'t', 0, "Ro"}, {'e'}, {'k', 1}, {'k', 5}}, 1, false, "Ro", "Ro", 2},
      {"once decided OK on the line types no more", {{'k', 5}, {'t', 0, "Ro"}, {'p', 2}, {'k', 5}, {'p', 1}, {'k', 5}}, 1, false, "Ro", "Ro", 1},
      {"down while typing ends typing", {{'k', 5}, {'t', 0, "Kai"}, {'k', 1}}, 0, false, "", "Kai", 2},
      {"cancel while typing only ends typing", {{'k', 5}, {'k', 6}}, 0, false, "", "", 1},
      {"a second cancel cancels", {{'k', 5}, {'k', 6}, {'k', 6}}, 2, false, "", "", 1},
      {"OK on button 3", {{'k', 1}, {'k', 3}, {'k', 5}}, 2, false, "", "", 3},
      {"OK on button 3 while typing", {{'k', 5}, {'p', 3}, {'k', 5}}, 2, false, "", "", 3},
      {"up from the line leaves upwards", {{'k', 2}}, 5, false, "", "", 1},
      {"up from OK goes to the line", {{'k', 1}, {'k', 2}}, 0, false, "", "", 1},
      {"up while typing stays typing on the line", {{'k', 5}, {'p', 2}, {'k', 2}}, 0, true, "", "", 1},
      {"right while typing comes back to the line", {{'k', 5}, {'p', 2}, {'k', 3}}, 0, true, "", "", 1},
      {"decide on button 2 does not end typing", {{'k', 5}, {'p', 2}, {'k', 17}}, 0, true, "", "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withWorld(1, [&](World& w) {
      run(w, c.steps);
      EXPECT_EQ(w.dialog.GetStatus(), c.status);
      EXPECT_EQ(w.typing(), c.typing);
      EXPECT_EQ(w.fieldActive(), c.typing) << "the field holds the keyboard exactly while typing";
      EXPECT_STREQ(w.dialog.GetString(), c.result);
      EXPECT_STREQ(w.dialog.m_textContext->getString(0), c.field);
      EXPECT_EQ(w.it->m_CursolNum, c.cursor);
    });
  }
}

// Left and right while typing move the engine's cursor in the line.
TEST(StringDlg, LeftAndRightWhileTypingMoveTheTextCursor) {
  withWorld(1, [](World& w) {
    run(w, {{'k', 5}, {'t', 0, "ab"}, {'k', 4}});
    EXPECT_STREQ(w.dialog.m_textContext->getDisplayString(), "a\x7F\xFF" "b");
    run(w, {{'k', 4}, {'k', 3}});
    EXPECT_STREQ(w.dialog.m_textContext->getDisplayString(), "a\x7F\xFF" "b");
    EXPECT_TRUE(w.typing());
  });
}

TEST(StringDlg, TheConfirmationAnswersYesOrNoAndBeepsOnTheLine) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    short status;
    const char* sounds;  // of the last key
  } cases[] = {
      {"OK on button 2", {{'k', 1}, {'k', 5}}, 3, "k"},
      {"OK on button 3", {{'k', 1}, {'k', 3}, {'k', 5}}, 4, "k"},
      {"cancel", {{'k', 6}}, 4, "x"},
      {"OK on the line", {{'k', 5}}, 0, "kb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withWorld(2, [&](World& w) {
      for (std::size_t i = 0; i + 1 < c.steps.size(); ++i) run(w, {c.steps[i]});
      g_sounds.clear();
      run(w, {c.steps.back()});
      EXPECT_EQ(w.dialog.GetStatus(), c.status);
      EXPECT_EQ(g_sounds, c.sounds);
      EXPECT_FALSE(w.typing()) << "the confirmation never types";
    });
  }
}

// Once the player has decided, the delivery window is current again.
TEST(StringDlg, ADecisionBringsTheDeliveryWindowBack) {
  for (const char mode : {1, 2}) {
    withWorld(mode, [&](World& w) {
      run(w, {{'k', 1}});
      g_DuMenuMng.OnCalc();
      EXPECT_EQ(g_DuMenuMng.m_pCurMCD, w.it) << "undecided: the dialog stays current";
      run(w, {{'k', 6}});
      ASSERT_NE(w.dialog.GetStatus(), 0);
      g_DuMenuMng.OnCalc();
      EXPECT_EQ(g_DuMenuMng.m_pCurMCD, w.deliveryIt) << int(mode);
    });
  }
}

// In the name entry, the pointer resting on one of the delivery window's buttons ends the
// dialog upwards (status 5); not in the confirmation, nor off the buttons or while the pointer
// is not in use.
TEST(StringDlg, ThePointerOnTheDeliveryWindowLeavesTheNameEntry) {
  struct Case {
    const char* what;
    char mode;
    bool inUse;
    tagPOINT at;
    short status;
  } cases[] = {
      {"on delivery button 1", 1, true, {20, 25}, 5},
      {"on delivery button 2", 1, true, {40, 40}, 5},
      {"beside the buttons", 1, true, {100, 100}, 0},
      {"pointer not in use", 1, false, {20, 25}, 0},
      {"confirmation", 2, true, {20, 25}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withWorld(c.mode, [&](World& w) {
      w.mouse.m_enableDraw = c.inUse ? 1 : 0;
      w.mouse.m_mousept = c.at;
      w.menus.frame();
      EXPECT_EQ(w.dialog.GetStatus(), c.status);
    });
  }
}

TEST(StringDlg, TheTitleAndHelpLinesFollowTheModeWhileCurrent) {
  struct Case {
    char mode;
    const char* title;
    const char* help;
  } cases[] = {{1, "Enter a name", "Type the name."}, {2, "Send it?", "Choose yes or no."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    withWorld(c.mode, [&](World& w) {
      EXPECT_STREQ(w.title.m_helpMes.m_mesBuf[2], c.title);
      EXPECT_STREQ(w.help.m_helpMes.m_mesBuf[2], c.help);
      EXPECT_EQ(w.it->m_EnableSeCursol, 1);
      g_DuMenuMng.ActiveDrawMenu(w.deliveryIt, 0);
      g_DuMenuMng.OnCalc();
      ASSERT_EQ(g_DuMenuMng.m_pCurMCD, w.deliveryIt);
      EXPECT_STREQ(w.title.m_helpMes.m_mesBuf[2], "");
      EXPECT_STREQ(w.help.m_helpMes.m_mesBuf[2], "");
      EXPECT_EQ(w.it->m_EnableSeCursol, 0);
    });
  }
}

// Closing deletes the field, so that no field holds the keyboard, and the next opening starts
// undecided with an empty field.
TEST(StringDlg, ClosingLeavesNoFieldAndReopeningStartsAfresh) {
  withWorld(1, [](World& w) {
    w.dialog.SetString("Kai");
    run(w, {{'k', 5}, {'t', 0, "Ro"}});
    ASSERT_TRUE(w.fieldActive());
    g_DuMenuMng.DestroyDrawMenu(w.it, 1);
    EXPECT_EQ(w.dialog.m_textContext, nullptr);
    EXPECT_EQ(w.manager.m_currentContext, nullptr);
    EXPECT_EQ(w.dialog.GetStatus(), 0);
    EXPECT_STREQ(w.dialog.GetString(), "Kai") << "the result stays for the owner";
    ASSERT_EQ(g_DuMenuMng.CreateDrawMenu(kDuStringDlgMenuId, 1, 0), w.it);
    ASSERT_NE(w.dialog.m_textContext, nullptr);
    EXPECT_STREQ(w.dialog.m_textContext->getString(0), "");
    EXPECT_FALSE(w.typing());
    EXPECT_EQ(w.dialog.m_mode, 1);
  });
}

TEST(StringDlg, TheOwnersTextsAreBounded) {
  const std::string longText(300, 'n');
  withWorld(1, [&](World& w) {
    w.dialog.SetString(longText.c_str());
    EXPECT_EQ(std::string(w.dialog.GetString()), std::string(127, 'n'));
    w.dialog.SetString(nullptr);
    EXPECT_EQ(std::string(w.dialog.GetString()), std::string(127, 'n')) << "null leaves the text";
    w.dialog.SetString("Kai");
    EXPECT_STREQ(w.dialog.GetString(), "Kai");
    EXPECT_STREQ(w.dialog.m_textContext->getString(0), "") << "the field's own text is not changed";
    w.dialog.SetCaptionString(longText.c_str());
    EXPECT_EQ(std::string(w.dialog.m_captionString), std::string(63, 'n'));
    w.dialog.SetCaptionString(nullptr);
    EXPECT_STREQ(w.dialog.m_captionString, "");
  });
}

}  // namespace string_dlg_test

// The password window over the window manager with the table's row and a layout like the
// sample's, and a text-field manager: the field it opens with, typing and the cursor keys,
// deciding and leaving the field (both hand the text on), the 16-character field, the cancel
// key that does not close, busy and failed opening, closing without an answer, the text drawn
// in the window, and nothing of the text kept or logged.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/text/vm_text_field.h"
#include "main/ui/du_log_window.h"
#include "main/ui/menu_mng.h"
#include "main/ui/passwd.h"
#include "tests/main/ui/dialog_fixture.h"
#include "tests/main/ui/heap_fixture.h"

namespace passwd_test {

using wintest::PasswordEntry;

struct Got {
  void* user;
  std::string text;
  char* buffer;
};
std::vector<Got>& got() {
  static std::vector<Got> g;
  return g;
}
void record(void* user, char* text) { got().push_back({user, text ? text : "(null)", text}); }
int g_user = 0;

// The main log window's editing flag follows the window.
struct LogWindow {
  CDuDrawMessageWindow window;
  CDuDrawMessageWindow* saved = g_pDrawMessageWindow;
  LogWindow() { g_pDrawMessageWindow = &window; }
  ~LogWindow() { g_pDrawMessageWindow = saved; }
};

// Opening makes the window's field (a dialog field of 16, empty) and gives it the keyboard,
// taking it from the field that had it; the log window is told that a text is being edited.
TEST(RoWndPasswd, OpeningGivesTheKeyboardToAnEmptyFieldOfSixteen) {
  uitest::onElementHeap([] {
    got().clear();
    LogWindow log;
    PasswordEntry p;
    VmTextInputContext chat(VM_CONTEXT_JAPANESE, 100, nullptr, nullptr, "hello", 300, 0, 0);
    p.manager.textInputManagerOn(&chat);
    p.type("!");
    ASSERT_EQ(p.window.Open(record, &g_user), 1);
    EXPECT_TRUE(p.window.IsOpen());
    VmTextInputContext* f = p.window.Field();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->m_contextType, VM_CONTEXT_DIALOG);
    EXPECT_EQ(f->m_maxString, 16);
    EXPECT_EQ(f->m_fieldLen, 330);
    EXPECT_EQ(f->getCandidateXCoord(), 15);
    EXPECT_EQ(f->getCandidateYCoord(), 276);
    EXPECT_STREQ(f->getString(0), "");
    EXPECT_EQ(p.manager.m_currentContext, f);
    EXPECT_EQ(chat.m_active, 0);
    EXPECT_STREQ(chat.getString(0), "hello!") << "the other field took its text back";
    EXPECT_EQ(log.window.m_editing, 1);
    p.window.Close();
    EXPECT_EQ(p.window.Field(), nullptr);
    EXPECT_EQ(p.manager.m_currentContext, nullptr) << "no field holds the keyboard afterwards";
    EXPECT_EQ(log.window.m_editing, 0);
    EXPECT_TRUE(got().empty()) << "closing does not answer";
    got().clear();
  });
}

// Whether the field is decided (Enter) or left (Escape), the text typed so far goes to the
// callback, held by the engine to the field's 16 bytes; the window closes and its field goes.
TEST(RoWndPasswd, TheFieldsTextReachesTheCallbackDecidedOrLeft) {
  struct Case {
    const char* what;
    std::string typed;
    bool escape;
    std::string given;
  } cases[] = {
      {"decided", "sesame", false, "sesame"},
      {"left", "sesame", true, "sesame"},
      {"nothing typed", "", false, ""},
      {"longer than the field", "0123456789ABCDEFxyz", false, "0123456789ABCDEF"},
      {"left when full", "0123456789ABCDEFxyz", true, "0123456789ABCDEF"},
      {"nothing typed, left", "", true, ""},
  };
  uitest::onElementHeap([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      got().clear();
      LogWindow log;
      PasswordEntry p;
      ASSERT_EQ(p.window.Open(record, &g_user), 1);
      p.type(c.typed.c_str());
      p.fixture->frame();
      if (c.escape)
        p.leave();
      else
        p.decide();
      ASSERT_EQ(got().size(), 1u);
      EXPECT_EQ(got()[0].user, &g_user);
      EXPECT_EQ(got()[0].text, c.given);
      EXPECT_FALSE(p.window.IsOpen());
      EXPECT_EQ(p.window.Field(), nullptr);
      EXPECT_EQ(log.window.m_editing, 0);
      EXPECT_EQ(std::string(got()[0].buffer), "") << "the window keeps nothing of the text";
      p.fixture->frame();
      EXPECT_FALSE(p.window.IsDrawWindow());
    }
  });
}

// Right and left move the field's cursor; cancel neither closes the window nor answers.
TEST(RoWndPasswd, CursorKeysMoveInTheFieldAndCancelKeepsTheWindow) {
  uitest::onElementHeap([] {
    got().clear();
    PasswordEntry p;
    ASSERT_EQ(p.window.Open(record, &g_user), 1);
    p.type("ac");
    p.key(4);
    p.type("b");
    p.key(3);
    p.type("d");
    p.key(4);
    p.key(4);
    p.key(4);
    p.key(4);
    p.key(4);
    p.type("_");
    p.key(6);
    p.fixture->frame();
    EXPECT_TRUE(p.window.IsDrawWindow());
    EXPECT_TRUE(p.window.IsOpen());
    EXPECT_TRUE(got().empty());
    p.decide();
    ASSERT_EQ(got().size(), 1u);
    EXPECT_EQ(got()[0].text, "_abcd");
    got().clear();
  });
}

// In use, the window refuses a second entry; a layout that does not open refuses it and leaves
// the window free; a callback that asks again while it runs gets 0.
TEST(RoWndPasswd, BusyAndFailedOpenings) {
  uitest::onElementHeap([] {
    got().clear();
    {
      PasswordEntry p;
      ASSERT_EQ(p.window.Open(record, &g_user), 1);
      auto other = [](void*, char*) {};
      EXPECT_EQ(p.window.Open(other, nullptr), 0);
      p.type("x");
      p.decide();
      ASSERT_EQ(got().size(), 1u);
      EXPECT_EQ(got()[0].user, &g_user) << "the first entry's callback";
    }
    {
      PasswordEntry p(false);
      EXPECT_EQ(p.window.Open(record, &g_user), 0);
      EXPECT_FALSE(p.window.IsOpen());
      EXPECT_EQ(p.window.Field(), nullptr);
    }
    {
      static int again;
      again = -1;
      PasswordEntry p;
      ASSERT_EQ(p.window.Open([](void*, char*) { again = g_pRoWndPasswd->Open(record, nullptr); }, nullptr), 1);
      p.decide();
      EXPECT_EQ(again, 0);
      EXPECT_EQ(p.window.Open(record, nullptr), 1) << "free once the callback returned";
    }
    got().clear();
  });
}

// An OK that no engine takes (another component switched the keyboard off) still ends the entry
// with the field's text, instead of leaving a window that nothing closes.
TEST(RoWndPasswd, OkDecidesAtOnceWhenTheEngineHoldsNoField) {
  uitest::onElementHeap([] {
    got().clear();
    PasswordEntry p;
    ASSERT_EQ(p.window.Open(record, &g_user), 1);
    p.type("pw");
    p.manager.textInputManagerOff();
    EXPECT_EQ(p.manager.doKeydown(1), -1);
    p.key(5);
    ASSERT_EQ(got().size(), 1u);
    EXPECT_EQ(got()[0].text, "pw");
    EXPECT_FALSE(p.window.IsOpen());
    got().clear();
  });
}

// The window object going closes its window first (no answer) and leaves the closing instance
// without it.
TEST(RoWndPasswd, AnObjectThatGoesClosesItsWindowFirst) {
  uitest::onElementHeap([] {
    got().clear();
    PasswordEntry p;
    auto* gone = new RoWndPasswd;
    g_pRoWndPasswd = gone;
    ASSERT_EQ(gone->Open(record, &g_user), 1);
    CDuMenuCtrlData* const window = gone->m_pParentMCD;
    ASSERT_NE(window, nullptr);
    p.fixture->frame();
    g_pRoWndPasswd = &p.window;
    delete gone;
    EXPECT_EQ(window->m_pMP, nullptr);
    EXPECT_EQ(p.manager.m_currentContext, nullptr) << "its field went with it";
    for (int i = 0; i < 40; ++i) p.fixture->frame();
    EXPECT_EQ(g_DuMenuMng.GetMenuCtrlData(wintest::kPasswd.c_str()), nullptr) << "deleted";
    EXPECT_TRUE(got().empty());
  });
}

// The field's display text is drawn by the field from (80, 4) of the window, cut to 200 pixels,
// with its cursor, a '*' for each letter typed; nothing of the entry reaches the screen or the
// log.
TEST(RoWndPasswd, TheEntryIsDrawnInTheWindowAndNeverLogged) {
  struct Drawn {
    int x, y;
    std::string text;
    bool operator==(const Drawn&) const = default;
  };
  static std::vector<Drawn> drawn;
  uitest::onElementHeapLogged([] {
    got().clear();
    VmTextFieldHooks h;
    h.draw_string = [](int x, int y, const char* text, unsigned int) { drawn.push_back({x, y, text}); };
    h.string_width = [](const char* text) { return 15 * static_cast<int>(std::strlen(text)); };
    VmTextFieldSetHooks(h);
    {
      PasswordEntry p;
      ASSERT_EQ(p.window.Open(record, &g_user), 1);
      p.type("opensesame");
      p.key(4);
      for (int i = 0; i < 30; ++i) p.fixture->frame();  // the opening zoom
      constexpr int x = 108 + 80, y = 200 + 4;
      drawn.clear();
      p.fixture->frame();
      EXPECT_EQ(drawn, (std::vector<Drawn>{{x, y, "*********|"}, {x + 9 * 15, y, "*"}}));
      // 16 letters are 240 pixels: the field shows the first 13 and the cursor after them.
      p.type("abcdef");
      drawn.clear();
      p.fixture->frame();
      EXPECT_EQ(drawn, (std::vector<Drawn>{{x, y, "*************|"}}));
      p.decide();
      ASSERT_EQ(got().size(), 1u);
      EXPECT_EQ(got()[0].text, "opensesamabcdefe") << "typed at the cursor, 16 letters";
    }
    VmTextFieldSetHooks({});
    got().clear();
  });
  EXPECT_EQ(uitest::logged().find("sesam"), std::string::npos) << uitest::logged();
}

}  // namespace passwd_test

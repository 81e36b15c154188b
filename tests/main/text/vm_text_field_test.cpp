// Window text fields over the minimal engine line: lengths on letter boundaries, the active
// field's hand-over, the result keys, the cursor and the drawing of a display string.
#include "main/text/vm_text_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Drawn {
  int x, y;
  std::string text;
  unsigned int colour;
};
std::vector<Drawn> g_drawn;

// Every byte is 6 pixels wide, so widths are easy to work by hand.
void installFont() {
  VmTextFieldHooks h;
  h.draw_string = [](int x, int y, const char* text, unsigned int colour) { g_drawn.push_back({x, y, text, colour}); };
  h.string_width = [](const char* text) { return static_cast<int>(std::strlen(text)) * 6; };
  VmTextFieldSetHooks(h);
}

struct Result {
  int calls = 0;
  NU_TEXTINPUT kind = NU_TEXTINPUT_DECIDED;
  std::string text;
};
void onResult(NU_TEXTINPUT kind, char* text, void* user) {
  auto* r = static_cast<Result*>(user);
  ++r->calls;
  r->kind = kind;
  r->text = text;
}

class VmTextFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installFont();
    g_drawn.clear();
    saved_ = g_vmTextInputManager;
    g_vmTextInputManager = &manager_;
  }
  void TearDown() override { g_vmTextInputManager = saved_; }
  VmTextInputManager manager_;
  VmTextInputManager* saved_ = nullptr;
};

TEST_F(VmTextFieldTest, TextsAreCutToTheFieldOnLetterBoundaries) {
  struct Case {
    const char* what;
    int max;
    const char* text;
    const char* kept;
  } cases[] = {
      {"fits", 16, "Walker", "Walker"},
      {"cut to the length", 4, "ABCDEF", "ABCD"},
      {"a double-byte letter is not split", 3, "A\x82\xA0\x82\xA2", "A\x82\xA0"},
      {"null empties", 8, nullptr, ""},
  };
  for (const Case& c : cases) {
    VmTextInputContext f(VM_CONTEXT_DIALOG, c.max, nullptr, nullptr, "old", 100, 0, 0);
    f.setString(c.text);
    EXPECT_STREQ(f.getString(0), c.kept) << c.what;
    EXPECT_STREQ(f.getDisplayString(), c.kept) << c.what;
    EXPECT_EQ(f.getDisplayStringLen(), static_cast<int>(std::strlen(c.kept))) << c.what;
  }
}

TEST_F(VmTextFieldTest, TheActiveFieldTypesDecidesAndTakesItsTextBack) {
  Result r;
  VmTextInputContext f(VM_CONTEXT_DIALOG, 16, &r, onResult, "", 200, 15, 276);
  EXPECT_EQ(manager_.doKeydown(1), -1) << "nothing holds the keyboard";
  EXPECT_EQ(manager_.inputString("x"), 0);

  manager_.textInputManagerOn(&f);
  EXPECT_EQ(f.m_active, 1);
  EXPECT_EQ(manager_.inputString("ABCDEFGHIJKLMNOPQRS"), 16) << "the field holds 16 letters";
  EXPECT_EQ(manager_.inputString("T"), 0);
  EXPECT_STREQ(f.getString(0), "ABCDEFGHIJKLMNOP") << "an active field reads the engine's line";

  EXPECT_EQ(manager_.doKeydown(1), 1);
  EXPECT_EQ(r.calls, 1);
  EXPECT_EQ(r.kind, NU_TEXTINPUT_DECIDED);
  EXPECT_EQ(r.text, "ABCDEFGHIJKLMNOP");
  manager_.doKeydown(8);
  EXPECT_EQ(r.kind, NU_TEXTINPUT_CANCELLED) << "escape reports the line too";
  EXPECT_EQ(r.text, "ABCDEFGHIJKLMNOP");

  manager_.textInputManagerOff();
  EXPECT_EQ(f.m_active, 0);
  EXPECT_EQ(manager_.doKeydown(1), -1);
  EXPECT_STREQ(f.getString(0), "ABCDEFGHIJKLMNOP") << "the field keeps the line it took back";
}

TEST_F(VmTextFieldTest, CursorKeysMoveByLettersAndTypingGoesInAtTheCursor) {
  VmTextInputContext f(VM_CONTEXT_DIALOG, 16, nullptr, nullptr, "A\x82\xA0" "B", 200, 0, 0);
  manager_.textInputManagerOn(&f);
  EXPECT_EQ(std::string(f.getDisplayString()), "A\x82\xA0" "B\x7F\xFF") << "the cursor starts at the end";
  manager_.doKeydown(4);
  manager_.doKeydown(4);
  EXPECT_EQ(std::string(f.getDisplayString()), "A\x7F\xFF\x82\xA0" "B") << "left steps over the whole letter";
  manager_.inputString("z");
  EXPECT_STREQ(f.getString(0), "Az\x82\xA0" "B");
  for (int i = 0; i < 9; ++i) manager_.doKeydown(5);
  EXPECT_EQ(std::string(f.getDisplayString()), "Az\x82\xA0" "B\x7F\xFF") << "right stops at the end";
}

TEST_F(VmTextFieldTest, ALeavingFieldSwitchesTheManagerOff) {
  auto* f = new VmTextInputContext(VM_CONTEXT_NAME, 15, nullptr, nullptr, "", 100, 0, 0);
  manager_.textInputManagerOn(f);
  delete f;
  EXPECT_EQ(manager_.m_inputOn, 0);
  EXPECT_EQ(manager_.m_currentContext, nullptr);
  EXPECT_EQ(manager_.doKeydown(1), -1);
}

TEST_F(VmTextFieldTest, DisplayTextDrawsTheCursorOnceAndStaysInTheField) {
  VmTextInputContext f(VM_CONTEXT_DIALOG, 16, nullptr, nullptr, "", 200, 0, 0);
  const std::string s = "AB\x7F\xFF" "CD\x7F\xFF" "E";
  f.displayText(s.data(), static_cast<int>(s.size()), 10, 20, 200, 1);
  ASSERT_EQ(g_drawn.size(), 2u);
  EXPECT_EQ(g_drawn[0].text, "AB|");
  EXPECT_EQ(g_drawn[0].x, 10);
  EXPECT_EQ(g_drawn[1].text, "CDE") << "the second cursor code is not drawn";
  EXPECT_EQ(g_drawn[1].x, 22) << "the cursor takes no room";

  g_drawn.clear();
  f.displayText(s.data(), static_cast<int>(s.size()), 0, 0, 200, 0);
  ASSERT_EQ(g_drawn.size(), 1u);
  EXPECT_EQ(g_drawn[0].text, "ABCDE");

  g_drawn.clear();
  f.displayText("ABCDEFGH", 8, 0, 0, 30, 0);
  ASSERT_EQ(g_drawn.size(), 1u);
  EXPECT_EQ(g_drawn[0].text, "ABCDE") << "cut to 30 pixels";

  g_drawn.clear();
  const std::string big(1051, 'x');
  f.displayText(big.data(), 1051, 0, 0, 200, 0);
  f.displayText(nullptr, 0, 0, 0, 200, 0);
  EXPECT_TRUE(g_drawn.empty()) << "an over-long or missing text draws nothing";
}

TEST_F(VmTextFieldTest, ClippedTextsKeepWholeLetters) {
  NuDrawStringClipped(4, 5, "AB\x82\xA0" "C", 0x80606010, 20);
  ASSERT_EQ(g_drawn.size(), 1u);
  EXPECT_EQ(g_drawn[0].text, "AB") << "the double-byte letter would end past 20 pixels";
  EXPECT_EQ(g_drawn[0].colour, 0x80606010u);
  g_drawn.clear();
  const std::string longText(3000, 'y');
  NuDrawStringClipped(0, 0, longText.c_str(), 0x80808080, 1 << 20);
  ASSERT_EQ(g_drawn.size(), 1u);
  EXPECT_LE(g_drawn[0].text.size(), 1050u) << "a long text is cut to the draw buffer";
}

}  // namespace

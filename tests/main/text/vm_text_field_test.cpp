// Window text fields over the minimal engine line: lengths on letter boundaries, the active
// field's hand-over, the result keys, the cursor and the drawing of a display string; and the
// text-entry helpers they share: text units, bounded copies, widths, clipped texts and the
// visible part of a display string.
#include "main/text/vm_text_field.h"

#include "main/text/nu_common.h"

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

TEST_F(VmTextFieldTest, ClippedTextsKeepRoomForTheDotsAndWholeUnits) {
  // Every byte is 6 pixels wide; 14 pixels of the limit are kept for "...".
  const std::string longText(3000, 'y');
  struct Case {
    const char* what;
    std::string text;
    int limit;
    std::vector<std::pair<int, std::string>> drawn;  // x, text
  } cases[] = {
      {"fits with room for the dots", "ABCD", 38, {{4, "ABCD"}}},
      {"exactly as wide as the limit is cut", "ABCD", 24, {{4, "A"}, {10, "..."}}},
      {"a double-byte letter goes whole", "AB\x82\xA0" "C", 32, {{4, "AB"}, {16, "..."}}},
      {"an indexed word goes whole", "A\xFD\x02\x01\x03\x04\xFD" "B", 40, {{4, "A"}, {10, "..."}}},
      {"nothing fits", "ABC", 10, {{4, "..."}}},
      {"a long text is cut to the work buffer", longText, 1 << 20, {{4, std::string(1049, 'y')}}},
  };
  for (const Case& c : cases) {
    g_drawn.clear();
    NuDrawStringClipped(4, 5, c.text.c_str(), 0x80606010, c.limit);
    ASSERT_EQ(g_drawn.size(), c.drawn.size()) << c.what;
    for (size_t i = 0; i < c.drawn.size(); ++i) {
      EXPECT_EQ(g_drawn[i].x, c.drawn[i].first) << c.what;
      EXPECT_EQ(g_drawn[i].y, 5) << c.what;
      EXPECT_EQ(g_drawn[i].text, c.drawn[i].second) << c.what;
      EXPECT_EQ(g_drawn[i].colour, 0x80106060u) << c.what << ": red and blue exchanged for the font";
    }
  }
}

TEST_F(VmTextFieldTest, TextUnitsStepAndCopyWhole) {
  struct Letter {
    unsigned char c;
    int bytes, type;
  } letters[] = {{0xFD, 6, 3}, {0x7F, 2, 2}, {0x81, 2, 1}, {0xE0, 2, 1}, {0xFF, 2, 1},
                 {0xA5, 1, 0}, {'A', 1, 0},  {0x00, 0, 0}};
  for (const Letter& l : letters) {
    EXPECT_EQ(NuGetLetterByte(l.c), l.bytes) << std::hex << int(l.c);
    EXPECT_EQ(NuGetLetterType(l.c), l.type) << std::hex << int(l.c);
  }

  const std::string text = "A\x82\xA0\xFD\x02\x01\x03\x04\xFD\x7F\xFF" "B";
  struct Before {
    int cursor, bytes;
  } befores[] = {{0, 0}, {-3, 0}, {1, 1}, {3, 2}, {9, 6}, {11, 2}, {12, 1}, {40, 0}};
  for (const Before& b : befores)
    EXPECT_EQ(NuGetBeforeLetterByte(text.c_str(), 0, b.cursor), b.bytes) << "cursor " << b.cursor;
  EXPECT_EQ(NuGetBeforeLetterByte("A\xFD\x02", 0, 2), 2) << "a word cut short by the end";

  struct Copy {
    const char* src;
    int room;
    std::string copied;
  } copies[] = {
      {"\x82\xA0\x82\xA2", 4, "\x82\xA0"},  // the second letter would end at byte 4
      {"\x82\xA0\x82\xA2", 5, "\x82\xA0\x82\xA2"},
      {"ABCDEF", 4, "ABC"},
      {"A\x82\xA0", 3, "A"},
      {"ABC", 1, ""},
      {"ABC", 0, ""},
  };
  for (const Copy& c : copies) {
    char out[8];
    std::memset(out, '#', sizeof out);
    const int n = NuCopyString(c.src, out, c.room);
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), c.copied) << c.src << " into " << c.room;
    EXPECT_EQ(out[n], '#') << "no terminator";
  }
  char out[4] = {};
  EXPECT_EQ(NuMemcpy(nullptr, "x", 1), 1);
  EXPECT_EQ(NuMemcpy(out, "x", -1), 2);
  EXPECT_EQ(NuMemcpy(out, "xyz", 3), 0);
  EXPECT_STREQ(out, "xyz");
}

TEST_F(VmTextFieldTest, WidthsLeaveCodesOutAndRefuseUnreasonableTexts) {
  EXPECT_EQ(nuGetStringWidth("AB"), 12);
  EXPECT_EQ(nuGetStringWidth("A\x7F\x64" "B\x7F\xFF"), 12) << "codes and their code bytes take no room";
  EXPECT_EQ(nuGetStringWidth("\x82\xA0" "A"), 18) << "a double-byte letter is measured as one";
  EXPECT_EQ(nuGetStringWidth(std::string(1050, 'w').c_str()), 6300);
  g_drawn.clear();
  EXPECT_EQ(nuGetStringWidth(std::string(1051, 'w').c_str()), 0);
  ASSERT_EQ(g_drawn.size(), 1u);
  EXPECT_EQ(g_drawn[0].text, "Unreasonable string!");
  EXPECT_EQ(g_drawn[0].x, 100);
  EXPECT_EQ(g_drawn[0].y, 100);
}

TEST_F(VmTextFieldTest, TheDrawAreaKeepsTheCursorsInTheField) {
  const std::string cur = "\x7F\xFF";
  const std::string forty(40, 'a');
  struct Case {
    const char* what;
    std::string text;
    int field;
    int drawPoint;
    int result;
    std::string shown;
    int drawPointAfter;
  } cases[] = {
      {"cursor at the end of 40 letters in a field of 10", forty + cur, 60, 0, 14,
       "\x7F\x64" + std::string(10, 'a') + cur, 30},
      {"the cursor moved to the start resets the draw point", cur + forty, 60, 30, 14,
       "\x7F\x64" + cur + std::string(10, 'a'), 0},
      {"both cursors stay in view", std::string(10, 'a') + cur + std::string(10, 'b') + cur, 60, 0, 16,
       "\x7F\x64" + cur + std::string(10, 'b') + cur, 10},
      {"no code: the draw point stays and the text is cut", "abcdefghij", 30, 2, 7, "\x7F\x64" "cdefg", 2},
      {"the colour in force at the draw point comes first", "\x7F\x65" + std::string(20, 'a') + cur, 30, 0, 9,
       "\x7F\x65" "aaaaa" + cur, 17},
      {"a draw point inside a letter moves back", "\x82\xA0\x82\xA2" + cur, 100, 1, 8, "\x7F\x64\x82\xA0\x82\xA2" + cur, 0},
      {"a draw point past the text becomes 0", "ab" + cur, 100, 9, 6, "\x7F\x64" "ab" + cur, 0},
  };
  for (const Case& c : cases) {
    char buffer[1050];
    int dp = c.drawPoint;
    const int n = NuDisplayStringDrawArea(c.text.c_str(), static_cast<int>(c.text.size()), buffer, sizeof buffer,
                                          c.field, &dp);
    EXPECT_EQ(n, c.result) << c.what;
    EXPECT_EQ(std::string(buffer), c.shown) << c.what;
    EXPECT_EQ(dp, c.drawPointAfter) << c.what;
  }
  char buffer[8];
  int dp = 2;
  EXPECT_EQ(NuDisplayStringDrawArea("abc", 5, buffer, sizeof buffer, 100, &dp), -1) << "length differs";
  EXPECT_EQ(dp, 0);
  EXPECT_EQ(NuDisplayStringDrawArea("abc", 3, buffer, 5, 100, &dp), -1) << "no cursor and no room for one";
  const std::string wide = std::string(10, 'a') + cur;
  EXPECT_EQ(NuDisplayStringDrawArea(wide.c_str(), static_cast<int>(wide.size()), buffer, sizeof buffer, 1000, &dp), -1)
      << "a result longer than the buffer is refused, not written past it";
}

}  // namespace

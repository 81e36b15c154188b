// Window text fields over an engine without its dictionary: lengths on whole units, each kind's
// set-up of the engine, the active field's hand-over, the results of Enter and Escape, the cursor
// keys by kind and the drawing of a display string; and the text-entry helpers they share: text
// units, bounded copies, widths, clipped texts and the visible part of a display string.
#include "main/text/vm_text_field.h"

#include "main/core/app.h"
#include "main/text/nu_common.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/main/text/bare_engine.h"
#include "tests/main/ui/heap_fixture.h"

namespace {

// One call of the draw_string hook, kept in call order. The text is copied into a std::string
// because the pointer given to the hook may lead to a work buffer that is rewritten before the
// test looks at it.
struct Drawn {
  int x, y;
  std::string text;
  unsigned int colour;
};
std::vector<Drawn> g_drawn;

// Every byte is 6 pixels wide, so widths are easy to work by hand.
void installFont() {
  // The lambdas capture nothing, so what they record goes through the file-level g_drawn. A test
  // that draws in several steps has to clear it between them, or the counts add up.
  VmTextFieldHooks h;
  h.draw_string = [](int x, int y, const char* text, unsigned int colour) { g_drawn.push_back({x, y, text, colour}); };
  // The width counts bytes, not letters: "AB" is 12 pixels, and so is a single double-byte letter.
  h.string_width = [](const char* text) { return static_cast<int>(std::strlen(text)) * 6; };
  VmTextFieldSetHooks(h);
}

struct Result {
  int calls = 0;
  NU_TEXTINPUT kind = NU_TEXTINPUT_DECIDED;
  std::string text;
};
// user is the pointer given to the field's constructor, here a Result on the test's stack, so that
// Result has to be declared before the field. The text is copied because the checks run after the
// callback has returned.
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
    // Tests change both globals. withManager puts the manager pointer back itself but leaves the
    // language changed, so TearDown has to restore that one.
    saved_ = g_vmTextInputManager;
    savedLanguage_ = app.lang_kind;
  }
  void TearDown() override {
    g_vmTextInputManager = saved_;
    app.lang_kind = savedLanguage_;
    NuTextInputSetHooks(NuTextInputHooks());
  }
  // Runs body on the console's heaps with an engine of the language and a manager bound to it
  // in g_vmTextInputManager.
  void withManager(LANGUAGE language, const std::function<void(textest::BareEngine&, VmTextInputManager&)>& body) {
    uitest::onElementHeap([&] {
      // The language is set before the engine is built, and the manager comes last because it is
      // bound to that engine. Destruction runs in reverse, so the manager goes while its engine
      // still exists.
      app.lang_kind = language;
      textest::BareEngine engine(language == LANGUAGE_JAPANESE);
      VmTextInputManager manager(engine.get());
      g_vmTextInputManager = &manager;
      body(engine, manager);
      // Runs before the local manager leaves its scope, so the global is not left pointing at a
      // dead object. A failed ASSERT in body returns from body alone, so this line is reached then
      // too.
      g_vmTextInputManager = saved_;
    });
  }
  VmTextInputManager* saved_ = nullptr;
  LANGUAGE savedLanguage_ = LANGUAGE_ENGLISH;
};

TEST_F(VmTextFieldTest, TextsAreCutToTheFieldOnWholeUnits) {
  // max counts bytes. With 3, "A" and one double-byte letter fill the room exactly, and the next
  // letter would end at 5, so it is dropped whole. With 5, "A" leaves 4 bytes for a 6-byte indexed
  // word, so "A" alone stays.
  struct Case {
    const char* what;
    int max;
    const char* text;
    const char* kept;
  } cases[] = {
      {"fits", 16, "Walker", "Walker"},
      {"cut to the length", 4, "ABCDEF", "ABCD"},
      {"a double-byte letter is not split", 3, "A\x82\xA0\x82\xA2", "A\x82\xA0"},
      {"an indexed word is not split", 5, "A\xFD\x02\x01\x03\x04\xFD", "A"},
      {"null empties", 8, nullptr, ""},
      {"a text that converts to nothing empties", 8, "\xFD\x02\x01", ""},
  };
  for (const Case& c : cases) {
    // The field starts with "old", so the empty results in the last two rows can come only from
    // setString clearing the text, not from a field that was empty from the start.
    VmTextInputContext f(VM_CONTEXT_DIALOG, c.max, nullptr, nullptr, "old", 100, 0, 0);
    f.setString(c.text);
    EXPECT_STREQ(f.getString(0), c.kept) << c.what;
    EXPECT_STREQ(f.getString(1), c.kept) << c.what << ": without a dictionary both forms are one";
    EXPECT_STREQ(f.getDisplayString(), c.kept) << c.what;
    EXPECT_EQ(f.getDisplayStringLen(), static_cast<int>(std::strlen(c.kept))) << c.what;
  }
  VmTextInputContext empty(VM_CONTEXT_NAME, 15, nullptr, nullptr, "\xFD\x02\x01", 100, 0, 0);
  EXPECT_STREQ(empty.getString(0), "") << "an initial text that converts to nothing starts the field empty";
}

// Each kind sets the engine up with its masks and function mask when its field takes the
// keyboard (Japanese entry: the input mask too; non-Japanese entry is always half-width).
TEST_F(VmTextFieldTest, EachKindSetsTheEngineUp) {
  // input, hankaku and functions are read from the engine after the hand-over; the last five
  // columns are read from the field as soon as it is built. The two NOCURSORMV kinds differ from
  // their plain kinds only in their function mask of 0.
  struct Case {
    VM_CONTEXTTYPE kind;
    NU_INPUTMASK input;
    NU_HANKAKUMASK hankaku;
    int functions;
    char wide, history, space, number, symbols;
  } cases[] = {
      {VM_CONTEXT_NAME, NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_NAME, 11, 0, 0, 0, 0, 0},
      {VM_CONTEXT_NAME_NOCURSORMV, NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_NAME, 0, 0, 0, 0, 0, 0},
      {VM_CONTEXT_EISUU, NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_EISUU, 11, 0, 0, 1, 1, 0},
      {VM_CONTEXT_BYTEEISUU, NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_BYTEEISUU, 11, 0, 0, 0, 1, 0},
      {VM_CONTEXT_BYTE, NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_BYTE, 11, 0, 0, 1, 1, 1},
      {VM_CONTEXT_DIALOG, NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_ALL, 11, 0, 0, 1, 1, 1},
      {VM_CONTEXT_JAPANESE_NOHISTORY, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, 14, 1, 0, 1, 1, 1},
      {VM_CONTEXT_JAPANESE, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, 11, 1, 1, 1, 1, 1},
      {VM_CONTEXT_NUMBER, NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_NUMBER, 11, 0, 0, 0, 1, 0},
      {VM_CONTEXT_NUMBER_NOCURSORMV, NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_NUMBER, 0, 0, 0, 0, 1, 0},
  };
  // The engine has to be a Japanese one here: with another language the two rows that expect
  // NU_INPUTMASK_ALL would read half-width.
  withManager(LANGUAGE_JAPANESE, [&](textest::BareEngine& e, VmTextInputManager& m) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.kind);
      VmTextInputContext f(c.kind, 12, nullptr, nullptr, "ab", 100, 0, 0);
      EXPECT_EQ(f.m_wideCharacterInput, c.wide);
      EXPECT_EQ(f.m_wordCompletion, 0);
      EXPECT_EQ(f.m_history, c.history);
      EXPECT_EQ(f.m_space, c.space);
      EXPECT_EQ(f.m_number, c.number);
      EXPECT_EQ(f.m_kigou, c.symbols);
      // The checks above look at the field alone; those below look at what this call passed on to
      // the engine, including the length 12 from the constructor.
      m.textInputManagerOn(&f);
      EXPECT_EQ(e->m_inputMode, NU_INPUTMODE_DIALOG);
      EXPECT_EQ(e->m_inputMask, c.input);
      EXPECT_EQ(e->m_hankakuMask, c.hankaku);
      EXPECT_EQ(e->m_functionMask, c.functions);
      EXPECT_EQ(e->m_inputLength, 12);
      // The cast turns the address into that of the base part, which need not be the address of
      // the whole object, so the two pointers compare as the same type.
      EXPECT_EQ(e->m_displayField, static_cast<NuTextDisplayField*>(&f));
      EXPECT_STREQ(f.getString(0), "ab") << "the engine edits the field's text";
      // The manager lets go of the field before f is destroyed at the end of this pass, so the
      // next kind starts from an engine that is switched off.
      m.textInputManagerOff();
    }
    // A field of an unknown kind is marked active but leaves the engine as it was.
    VmTextInputContext odd(static_cast<VM_CONTEXTTYPE>(11), 12, nullptr, nullptr, "ab", 100, 0, 0);
    m.textInputManagerOn(nullptr);
    // The call before this one, without a field, put the engine into standby, a mode different
    // from both OFF and DIALOG. Had the unknown kind been set up like the known ones, the mode
    // read below would be DIALOG.
    m.textInputManagerOn(&odd);
    EXPECT_EQ(odd.m_active, 1);
    EXPECT_EQ(e->m_inputMode, NU_INPUTMODE_INLINESTANDBY);
    m.textInputManagerOff();
  });
}

TEST_F(VmTextFieldTest, TheActiveFieldTypesDecidesAndTakesItsTextBack) {
  withManager(LANGUAGE_ENGLISH, [&](textest::BareEngine& e, VmTextInputManager& m) {
    Result r;
    VmTextInputContext f(VM_CONTEXT_DIALOG, 16, &r, onResult, "", 200, 15, 276);
    EXPECT_EQ(m.doKeydown(1), -1) << "nothing holds the keyboard";

    m.textInputManagerOn(&f);
    EXPECT_EQ(f.m_active, 1);
    // Nineteen letters go into a field of 16 bytes. The first 16 stay and Q, R and S find no room;
    // the typing is not refused as a whole.
    e.type("ABCDEFGHIJKLMNOPQRS");
    EXPECT_STREQ(f.getString(0), "ABCDEFGHIJKLMNOP") << "the engine keeps the field's 16 bytes";
    EXPECT_EQ(m.doKeydown(2), 1);

    // Enter reports the text and leaves it in the field, so the Escape that follows reports the
    // same 16 letters. The callback runs once for each key, and only the kind tells the two
    // results apart.
    e.enter();
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.kind, NU_TEXTINPUT_DECIDED);
    EXPECT_EQ(r.text, "ABCDEFGHIJKLMNOP");
    e.escape();
    EXPECT_EQ(r.calls, 2);
    EXPECT_EQ(r.kind, NU_TEXTINPUT_ESCDECIDED) << "Escape in a field decides too";
    EXPECT_EQ(r.text, "ABCDEFGHIJKLMNOP");

    // Back to the chat line, then the keyboard taken away: the field keeps the line it took.
    m.textInputManagerOn(nullptr);
    EXPECT_EQ(f.m_active, 0);
    EXPECT_EQ(e->m_inputMode, NU_INPUTMODE_INLINESTANDBY);
    m.textInputManagerOff();
    EXPECT_EQ(e->m_inputMode, NU_INPUTMODE_OFF);
    EXPECT_EQ(m.doKeydown(1), -1);
    // Read after the engine has let go of the field, so the typed line must be held by the field
    // itself.
    EXPECT_STREQ(f.getString(0), "ABCDEFGHIJKLMNOP");
  });
}

// The kind's function mask decides whether Left and Right move the cursor.
TEST_F(VmTextFieldTest, CursorKeysMoveOnlyInKindsThatLetThem) {
  // The cursor starts behind "ab". Two steps left bring it before the "a", so "z" gives "zab";
  // where the kind blocks the cursor keys, "z" is simply appended and gives "abz".
  struct Case {
    VM_CONTEXTTYPE kind;
    const char* after;  // "ab", left twice, "z" typed
  } cases[] = {{VM_CONTEXT_NAME, "zab"}, {VM_CONTEXT_NAME_NOCURSORMV, "abz"}};
  for (const Case& c : cases) {
    withManager(LANGUAGE_ENGLISH, [&](textest::BareEngine& e, VmTextInputManager& m) {
      VmTextInputContext f(c.kind, 16, nullptr, nullptr, "ab", 200, 0, 0);
      m.textInputManagerOn(&f);
      // One step left goes in through the manager and the other straight to the engine. If only
      // one of the two ways worked, the result would be "azb".
      m.doKeydown(4);
      e.key(0x25);
      e.type("z");
      EXPECT_STREQ(f.getString(0), c.after) << c.kind;
      m.textInputManagerOff();
    });
  }
}

TEST_F(VmTextFieldTest, ALeavingFieldSwitchesTheManagerOff) {
  withManager(LANGUAGE_ENGLISH, [&](textest::BareEngine& e, VmTextInputManager& m) {
    // On the heap, so that the field can be destroyed while it still holds the keyboard; its
    // destructor has to switch the manager off.
    auto* f = new VmTextInputContext(VM_CONTEXT_NAME, 15, nullptr, nullptr, "", 100, 0, 0);
    m.textInputManagerOn(f);
    delete f;
    EXPECT_EQ(m.m_inputOn, 0);
    // A pointer left here would lead to freed memory at the next key.
    EXPECT_EQ(m.m_currentContext, nullptr);
    EXPECT_EQ(m.doKeydown(1), -1);
    EXPECT_EQ(e->m_inputMode, NU_INPUTMODE_OFF);
  });
}

// A manager that goes (the text input's end) while a field holds the keyboard: the field keeps
// its text and its own end no longer reaches the manager.
TEST_F(VmTextFieldTest, AFieldOutlivesItsManager) {
  withManager(LANGUAGE_ENGLISH, [&](textest::BareEngine&, VmTextInputManager&) {
    VmTextInputContext f(VM_CONTEXT_NAME, 15, nullptr, nullptr, "Ann", 100, 0, 0);
    {
      // This manager has no engine and is separate from the one in g_vmTextInputManager. f is
      // declared outside the block, so it is still alive when the manager is deleted.
      auto* m = new VmTextInputManager(nullptr);
      m->textInputManagerOn(&f);
      ASSERT_EQ(f.m_active, 1);
      delete m;
    }
    EXPECT_EQ(f.m_active, 0);
    // f's own destructor runs at the end of this lambda, after the manager is gone. The null
    // pointer is what keeps it from calling into freed memory.
    EXPECT_EQ(f.m_textManager, nullptr);
    EXPECT_STREQ(f.getString(0), "Ann");
  });
}

TEST_F(VmTextFieldTest, DisplayTextDrawsTheCursorOnceAndStaysInTheField) {
  VmTextInputContext f(VM_CONTEXT_DIALOG, 16, nullptr, nullptr, "", 200, 0, 0);
  // The literal is split because C and E are hexadecimal digits: written in one piece, they would
  // be read as part of the \xFF escape before them.
  const std::string s = "AB\x7F\xFF" "CD\x7F\xFF" "E";
  f.displayText(s.data(), static_cast<int>(s.size()), 10, 20, 200, 1);
  ASSERT_EQ(g_drawn.size(), 2u);
  EXPECT_EQ(g_drawn[0].text, "AB|");
  EXPECT_EQ(g_drawn[0].x, 10);
  EXPECT_EQ(g_drawn[1].text, "CDE") << "the second cursor code is not drawn";
  // Two letters of 6 pixels put the second piece at 10 + 12 = 22. If the "|" were counted, it
  // would stand at 28.
  EXPECT_EQ(g_drawn[1].x, 22) << "the cursor takes no room";

  g_drawn.clear();
  // With the last argument 0 no cursor is drawn. Both codes drop out, and the letters around them
  // join into a single draw call.
  f.displayText(s.data(), static_cast<int>(s.size()), 0, 0, 200, 0);
  ASSERT_EQ(g_drawn.size(), 1u);
  EXPECT_EQ(g_drawn[0].text, "ABCDE");

  g_drawn.clear();
  f.displayText("ABCDEFGH", 8, 0, 0, 30, 0);
  ASSERT_EQ(g_drawn.size(), 1u);
  EXPECT_EQ(g_drawn[0].text, "ABCDE") << "cut to 30 pixels";

  g_drawn.clear();
  // One byte more than the 1,050 that nuGetStringWidth still measures. That function draws a
  // message for such a text, so the empty record also shows that no such message came out.
  const std::string big(1051, 'x');
  f.displayText(big.data(), 1051, 0, 0, 200, 0);
  f.displayText(nullptr, 0, 0, 0, 200, 0);
  EXPECT_TRUE(g_drawn.empty()) << "an over-long or missing text draws nothing";
}

TEST_F(VmTextFieldTest, ClippedTextsKeepRoomForTheDotsAndWholeUnits) {
  // Every byte is 6 pixels wide; 14 pixels of the limit are kept for "...".
  const std::string longText(3000, 'y');
  // A text is drawn whole when its width plus 14 is within the limit: "ABCD" needs 24 + 14 = 38.
  // With a limit of 24 only 10 pixels remain, enough for "A", and the dots follow at 4 + 6 = 10.
  // With a limit of 10 nothing remains, so the dots stand at the start. The long text is cut by
  // the buffer and not by its width, so it gets no dots.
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
    // An ASSERT, because the loop below indexes g_drawn by the expected count and would run past
    // its end if fewer calls came.
    ASSERT_EQ(g_drawn.size(), c.drawn.size()) << c.what;
    for (size_t i = 0; i < c.drawn.size(); ++i) {
      EXPECT_EQ(g_drawn[i].x, c.drawn[i].first) << c.what;
      EXPECT_EQ(g_drawn[i].y, 5) << c.what;
      EXPECT_EQ(g_drawn[i].text, c.drawn[i].second) << c.what;
      // The lowest byte 0x10 and the third byte 0x60 change places, while the top byte 0x80 and
      // the middle 0x60 stay.
      EXPECT_EQ(g_drawn[i].colour, 0x80106060u) << c.what << ": red and blue exchanged for the font";
    }
  }
}

TEST_F(VmTextFieldTest, TextUnitsStepAndCopyWhole) {
  // The first byte alone decides the length and type of a unit. A zero byte has length 0, so a
  // loop that steps by this value does not advance on it and needs its own end test.
  struct Letter {
    unsigned char c;
    int bytes, type;
  } letters[] = {{0xFD, 6, 3}, {0x7F, 2, 2}, {0x81, 2, 1}, {0xE0, 2, 1}, {0xFF, 2, 1},
                 {0xA5, 1, 0}, {'A', 1, 0},  {0x00, 0, 0}};
  for (const Letter& l : letters) {
    EXPECT_EQ(NuGetLetterByte(l.c), l.bytes) << std::hex << int(l.c);
    EXPECT_EQ(NuGetLetterType(l.c), l.type) << std::hex << int(l.c);
  }

  // The units start at 0 (A), 1 (double-byte letter), 3 (indexed word), 9 (display code) and 11
  // (B), and the text ends at 12. A cursor at 9 therefore has the 6-byte word before it. Cursors
  // at or before the start, or past the end, give 0.
  const std::string text = "A\x82\xA0\xFD\x02\x01\x03\x04\xFD\x7F\xFF" "B";
  struct Before {
    int cursor, bytes;
  } befores[] = {{0, 0}, {-3, 0}, {1, 1}, {3, 2}, {9, 6}, {11, 2}, {12, 1}, {40, 0}};
  for (const Before& b : befores)
    EXPECT_EQ(NuGetBeforeLetterByte(text.c_str(), 0, b.cursor), b.bytes) << "cursor " << b.cursor;
  EXPECT_EQ(NuGetBeforeLetterByte("A\xFD\x02", 0, 2), 2) << "a word cut short by the end";

  // room includes a byte for a terminator that the function leaves to its caller. At most room - 1
  // bytes are copied: "ABCDEF" with 4 gives "ABC", and a letter that would reach the last byte is
  // left out whole.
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
    // The filler makes a terminator visible: had the function written a zero after the copy,
    // out[n] would no longer be '#'.
    std::memset(out, '#', sizeof out);
    const int n = NuCopyString(c.src, out, c.room);
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), c.copied) << c.src << " into " << c.room;
    EXPECT_EQ(out[n], '#') << "no terminator";
  }
  // Zeroed, so that the fourth byte ends the three copied ones for the string comparison. The
  // result is 0 for success, 1 for a null destination and 2 for a negative size.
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
  // Measuring can itself draw: one byte past the limit gives width 0 and puts a message on the
  // screen, so the record is emptied first.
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
  // field is in pixels, while the draw points and results are in bytes. In the first row 10
  // letters fit into 60 pixels, so the draw point moves to 40 - 10 = 30, and the result is 2
  // colour bytes + 10 letters + 2 cursor bytes = 14. Codes count in the draw point: in the colour
  // row it is 2 + 20 - 5 = 17.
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
    // The draw point goes in and comes out through the same pointer, so each row works on a copy.
    int dp = c.drawPoint;
    const int n = NuDisplayStringDrawArea(c.text.c_str(), static_cast<int>(c.text.size()), buffer, sizeof buffer,
                                          c.field, &dp);
    EXPECT_EQ(n, c.result) << c.what;
    // Reads up to the zero, so unlike NuCopyString this function ends its output. The returned
    // count leaves that zero out.
    EXPECT_EQ(std::string(buffer), c.shown) << c.what;
    EXPECT_EQ(dp, c.drawPointAfter) << c.what;
  }
  char buffer[8];
  // Starts at 2, so the 0 checked below shows that a refused call resets the draw point.
  int dp = 2;
  EXPECT_EQ(NuDisplayStringDrawArea("abc", 5, buffer, sizeof buffer, 100, &dp), -1) << "length differs";
  EXPECT_EQ(dp, 0);
  EXPECT_EQ(NuDisplayStringDrawArea("abc", 3, buffer, 5, 100, &dp), -1) << "no cursor and no room for one";
  // Twelve bytes plus the leading colour code need 14, more than the buffer's 8. The field of 1000
  // pixels keeps the width from shortening the text first.
  const std::string wide = std::string(10, 'a') + cur;
  EXPECT_EQ(NuDisplayStringDrawArea(wide.c_str(), static_cast<int>(wide.size()), buffer, sizeof buffer, 1000, &dp), -1)
      << "a result longer than the buffer is refused, not written past it";
}

}  // namespace

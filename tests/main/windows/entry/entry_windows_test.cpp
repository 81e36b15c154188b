// The text-entry family's windows over the window manager with sample-like layouts: the inline
// window of the typed line (its blinking bar, colour runs, chat-mode tags, the phase requests,
// the candidate position) and the candidate window (its page, counter, second texts, cut
// entries, width, keys and mouse picks), drawn into the frame's 2D packet; pictures of the
// line with the party tag (golden/inline_line_party.png) and of the candidate window on its
// second page (golden/candidate_window_page2.png).
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "main/core/app.h"
#include "main/text/kvcode.h"
#include "main/text/msg_zur.h"
#include "main/text/text_input.h"
#include "main/text/vm_text_field.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ro_common.h"
#include "main/windows/entry/candidate_menu.h"
#include "main/windows/entry/entry_windows.h"
#include "main/windows/entry/text_input_display.h"
#include "tests/main/render/golden.h"
#include "tests/main/ui/draw_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace entry_windows_test {

using uitest::DrawnQuad;

const std::string kInline = NuTextInput::kInlineWindow;
const std::string kFep = NuTextInput::kCandidateWindow;
const std::string kPalette = NuTextInput::kPaletteWindow;
const std::string kTagFile = "menu    fep     ";
// The chat-mode tags, shapes 11 to 15 of the input-method file (elements 10 to 14).
constexpr std::array<u32, 5> kTagColour = {0x80C02020u, 0x8020C020u, 0x802020C0u, 0x80C0C020u, 0x80C020C0u};

// The input-method file: 15 shapes, the tags 36 x 11 plates of their colours.
datapack::YshFile tagShapes() {
  std::vector<uitest::PlainShape> shapes(15, {8, 8, 0x80404040u});
  for (int i = 0; i < 5; ++i) shapes[static_cast<std::size_t>(10 + i)] = {36, 11, kTagColour[static_cast<std::size_t>(i)]};
  return uitest::plainShapes(kTagFile, shapes);
}

// The sample's layouts: the line at the foot of the log (no button), the candidate window with
// its counter row and seven candidate rows.
datapack::MenuLayout inlineLayout() {
  datapack::MenuLayout l = uitest::columnLayout(kInline, 0);
  l.frame.x = 8;
  l.frame.y = 390;
  l.frame.w = 366;
  l.frame.h = 18;
  return l;
}
datapack::MenuLayout fepLayout() {
  datapack::MenuLayout l = uitest::columnLayout(kFep, 0);
  l.frame.x = 15;
  l.frame.y = 276;
  l.frame.w = 70;
  l.frame.h = 132;
  l.buttons = datapack::buttonColumn(8, 4, 2, 16, 62, 16);
  return l;
}

// An engine whose candidate list and selection the test sets, and which records the
// candidate-list events it gets (moving the selection for next and previous).
struct ListEngine : NuPs2TextInput {
  std::vector<std::string> texts;  // each entry's bytes: the text, or the text, a zero and a second text
  int selected = 0;
  std::vector<std::array<unsigned, 3>> events;
  int getCandidateList(NuCandidateList* b) override {
    if (texts.empty()) return -1;
    int total = 0;
    for (const std::string& t : texts) total += static_cast<int>(t.size()) + 1;
    b->init(static_cast<int>(texts.size()), total);
    for (const std::string& t : texts) b->addCandidate(t.data(), static_cast<int>(t.size()));
    return 1;
  }
  int getCandidateListIndex() override { return texts.empty() ? -1 : selected; }
  // A display string of the test's in place of the engine's own, when set.
  std::string shown;
  int getDisplayString(char* buffer, int room) override {
    if (shown.empty()) return NuPs2TextInput::getDisplayString(buffer, room);
    const int n = static_cast<int>(shown.size()) < room ? static_cast<int>(shown.size()) : room - 1;
    std::memcpy(buffer, shown.data(), static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
  }
  void onCandidateListEvent(unsigned a, unsigned w, unsigned l) override {
    events.push_back({a, w, l});
    if (a == 2 && selected + 1 < static_cast<int>(texts.size())) ++selected;
    if (a == 1 && selected > 0) --selected;
  }
};

// Texts drawn through the window font (nuDrawString and the fields' drawing), in order.
struct Drawn {
  int x, y;
  std::string text;
  unsigned colour;
};
std::vector<Drawn>& drawn() {
  static std::vector<Drawn> d;
  return d;
}

class EntryDrawTest : public uitest::DrawTest {
 protected:
  ~EntryDrawTest() override {
    g_DuMenuMng.m_FrameShape = nullptr;
    for (QeMenuShapeFile*& f : l_ShapeTbl) f = nullptr;
  }

  // The body runs with the two windows' rows, the inline window and the candidate window bound
  // to a list engine in INLINE mode (g_nuTextInput), a message store and the pre-parser, the
  // frame and tag shapes loaded, on an English client. With `record` the window font's texts are
  // recorded rather than drawn.
  void withWindows(bool record, const std::function<void(ListEngine&, NuTextInputDisplay&, NuCandidateMenu&,
                                                         uitest::MenuFixture&)>& body) {
    const LANGUAGE savedLanguage = app.lang_kind;
    app.lang_kind = LANGUAGE_ENGLISH;
    run({uitest::frameShapes(), tagShapes()}, [&] {
      g_DuMenuMng.m_FrameShape = shapeFile("menu    frames  ");
      ASSERT_NE(g_DuMenuMng.m_FrameShape, nullptr);
      ObGraInitShape();
      RoCommonInit();
      ASSERT_NE(GetMenuRes(15), nullptr);
      CDuMsgZurData* const savedStore = g_pMsgZurData;
      g_pMsgZurData = DuNewMsgZurData();
      VmTextFieldHooks t;
      if (record) {
        t.draw_string = [](int x, int y, const char* text, unsigned int colour) { drawn().push_back({x, y, text, colour}); };
        t.string_width = [](const char* text) { return 6 * static_cast<int>(std::strlen(text)); };
      } else {
        t.draw_string = mojishadow;
        t.string_width = SjisFontWidthGetStr;
      }
      VmTextFieldSetHooks(t);
      drawn().clear();
      NuPreParser preParser;
      NuPreParser* const savedPreParser = g_nuPreParser;
      g_nuPreParser = &preParser;
      auto* engine = new ListEngine;
      ASSERT_NE(engine, nullptr);
      engine->m_inputMode = NU_INPUTMODE_INLINE;
      engine->m_setting.m_language = 1;
      NuPs2TextInput* const savedEngine = g_nuTextInput;
      g_nuTextInput = engine;
      NuTextInputDisplay display;
      display.m_textInputPtr = engine;
      NuCandidateMenu candidates(engine, &display);
      CDuMenuPrimitive* const savedDisplay = g_nuTextInputDisplay;
      CDuMenuPrimitive* const savedCandidates = g_nuCandidateMenu;
      g_nuTextInputDisplay = &display;
      g_nuCandidateMenu = &candidates;
      {
        uitest::MenuFixture f({{kInline, DuPrimitiveOf(&g_nuTextInputDisplay), 0xA, 0x35, 5, 0x0, 0, inlineLayout(), true},
                               {kFep, DuPrimitiveOf(&g_nuCandidateMenu), 0x81000A, 0x35, 6, 0x0, 0, fepLayout(), true},
                               {kPalette, DuPrimitiveRef{}, 0x1002B, 0x35, 6, 0x0, 0, {}, false}});
        body(*engine, display, candidates, f);
      }
      g_nuTextInputDisplay = savedDisplay;
      g_nuCandidateMenu = savedCandidates;
      g_nuTextInput = savedEngine;
      delete engine;
      g_nuPreParser = savedPreParser;
      VmTextFieldSetHooks({});
      g_pMsgZurData = savedStore;
    });
    app.lang_kind = savedLanguage;
  }

  // The open window's instance after a frame, or null.
  static CDuMenuCtrlData* open(const std::string& id, uitest::MenuFixture& f) {
    CDuMenuCtrlData* it = g_DuMenuMng.CreateDrawMenu(id.c_str(), 1, 0);
    f.frame();
    return it;
  }
  // Frames of both passes into the packet, not sent to the GS (the opening zoom runs out).
  static void quiet(uitest::MenuFixture& f, int frames) {
    for (int i = 0; i < frames; ++i) {
      ObPktOpenPacket();
      f.frame();
      ObPktClosePacket();
    }
  }
};

// ---- the inline window ---------------------------------------------------------------------

// The tag follows the chat mode the line would go out in; a plain line takes the default
// header's; clearing the command word brings the default's back.
TEST_F(EntryDrawTest, TheTagFollowsTheLinesChatMode) {
  withWindows(true, [&](ListEngine& e, NuTextInputDisplay& display, NuCandidateMenu&, uitest::MenuFixture& f) {
    ASSERT_NE(open(kInline, f), nullptr);
    struct Case {
      const char* line;
      NU_CMD_INDEX mode;
      int shape;  // 0: no tag
    } cases[] = {
        {"/s hi", NU_CMD_SAY, 11},  {"/sh hey", NU_CMD_LOUD, 12},  {"/t Walker01 hi", NU_CMD_TALK, 13},
        {"/p hello", NU_CMD_PARTY, 14}, {"/l hi", NU_CMD_CHIMELINK, 15}, {"/emote waves", NU_CMD_OTHER, 0},
        {"hello", NU_CMD_SAY, 11},
    };
    for (const Case& c : cases) {
      e.setDecidedString(c.line);
      e.m_cacheValid = 0;  // a new line for the display string
      display.OnDrawPrimitive();
      EXPECT_EQ(display.m_currentMode, c.mode) << c.line;
      EXPECT_EQ(display.m_modeshape, c.shape ? DuShapeOf(GetMenuRes(15), c.shape - 1) : nullptr) << c.line;
    }
    g_nuPreParser->setDefaultHeader(NU_CMD_PARTY, nullptr);
    e.setDecidedString("hello");
    e.m_cacheValid = 0;
    display.OnDrawPrimitive();
    EXPECT_EQ(display.m_currentMode, NU_CMD_PARTY) << "the default header's mode";
    // Only 32 bytes of the line are looked at.
    e.setDecidedString((std::string(40, 'x') + "/p x").c_str());
    e.m_cacheValid = 0;
    display.OnDrawPrimitive();
    EXPECT_EQ(display.m_currentMode, NU_CMD_PARTY);
  });
}

// A cycle of 26 frames: the bar hidden for 11, shown for 15; it is drawn at the first cursor
// mark only, the text after it drawn after the bar.
TEST_F(EntryDrawTest, TheBarBlinksAtTheFirstCursorMark) {
  withWindows(true, [&](ListEngine&, NuTextInputDisplay& display, NuCandidateMenu&, uitest::MenuFixture& f) {
    CDuMenuCtrlData* it = open(kInline, f);
    ASSERT_NE(it, nullptr);
    const std::string text = "ab\x7F\xFF" "cd\x7F\xFF" "e";
    drawn().clear();
    display._displayText(text.data(), static_cast<int>(text.size()), 10, 20, 270, 1);
    ASSERT_EQ(drawn().size(), 2u);
    EXPECT_EQ(drawn()[0].text, "ab|");
    EXPECT_EQ(drawn()[1].text, "cde");
    EXPECT_EQ(drawn()[1].x, 10 + 3 * 6) << "the bar takes its room";
    drawn().clear();
    display._displayText(text.data(), static_cast<int>(text.size()), 10, 20, 270, 0);
    ASSERT_EQ(drawn().size(), 1u);
    EXPECT_EQ(drawn()[0].text, "abcde");
    // The frames' blink.
    display.m_curserCounter = 0;
    std::string shown;
    for (int i = 0; i < 26; ++i) {
      drawn().clear();
      display.OnDrawPrimitive();
      bool bar = false;
      for (const Drawn& d : drawn()) bar = bar || d.text.find('|') != std::string::npos;
      shown += bar ? '|' : '.';
    }
    EXPECT_EQ(shown, std::string(10, '.') + std::string(15, '|') + ".");
    // A display string of 361 bytes or more is not drawn.
    drawn().clear();
    const std::string big(361, 'x');
    display._displayText(big.data(), 361, 10, 20, 270, 1);
    EXPECT_TRUE(drawn().empty());
  });
}

// Colour codes start runs in their colours (alpha 0x7F); the marker is skipped.
TEST_F(EntryDrawTest, ColourCodesDrawTheirRuns) {
  withWindows(true, [&](ListEngine&, NuTextInputDisplay& display, NuCandidateMenu&, uitest::MenuFixture&) {
    const std::string text = "a\x7F" "fb\x7F" "dc";
    drawn().clear();
    display._displayText(text.data(), static_cast<int>(text.size()), 0, 0, 270, 0);
    ASSERT_EQ(drawn().size(), 3u);
    EXPECT_EQ(drawn()[0].text, "a");
    EXPECT_EQ(drawn()[1].text, "b");
    EXPECT_EQ(drawn()[2].text, "c");
    EXPECT_EQ(NuTextInputDisplay::_getColor('d'), 0x7F808080u);
    EXPECT_EQ(NuTextInputDisplay::_getColor('z'), 0x7F808080u);
    EXPECT_EQ(NuTextInputDisplay::_getColor('f') & 0xFF000000u, 0x7F000000u);
    EXPECT_EQ(NuTextInputDisplay::_getColor('g'), NuTextInputDisplay::_getColor('h'));
  });
}

// A zone change with the line open closes the line and the palette and opens the line again in
// the next zone; without the line open nothing is opened. The lobby's entry and exit switch the
// text fields' manager.
TEST_F(EntryDrawTest, PhaseRequestsCloseAndReopenTheLine) {
  withWindows(true, [&](ListEngine& e, NuTextInputDisplay& display, NuCandidateMenu&, uitest::MenuFixture& f) {
    ASSERT_NE(open(kInline, f), nullptr);
    display.OnRecvRequest(8);
    f.frame();
    EXPECT_FALSE(display.IsDrawWindow());
    EXPECT_EQ(display.m_wasOpen, 1);
    display.OnRecvRequest(4);
    f.frame();
    EXPECT_TRUE(display.IsDrawWindow());
    EXPECT_EQ(display.m_wasOpen, 0);
    g_DuMenuMng.DestroyDrawMenu(kInline.c_str());
    for (int i = 0; i < 30; ++i) f.frame();
    display.OnRecvRequest(8);
    display.OnRecvRequest(4);
    f.frame();
    EXPECT_FALSE(display.IsDrawWindow()) << "nothing to reopen";

    VmTextInputManager manager(&e);
    VmTextInputManager* const saved = g_vmTextInputManager;
    g_vmTextInputManager = &manager;
    display.OnRecvRequest(0x400);
    EXPECT_EQ(e.m_inputMode, NU_INPUTMODE_INLINESTANDBY) << "out of the lobby: the chat line ready";
    g_nuPreParser->setDefaultHeader(NU_CMD_PARTY, nullptr);
    display.OnRecvRequest(0x200);
    EXPECT_EQ(e.m_inputMode, NU_INPUTMODE_OFF) << "into the lobby: no keyboard";
    EXPECT_EQ(g_nuPreParser->getCommandIndex(), NU_CMD_SAY);
    g_vmTextInputManager = saved;
  });
}

// The candidate position: the width in front of the clause being converted or the cursor, 0
// for a string that starts with the lead mark; through either base the same window answers.
TEST_F(EntryDrawTest, TheCandidatePositionAndTheDrawPoint) {
  withWindows(true, [&](ListEngine& e, NuTextInputDisplay& display, NuCandidateMenu&, uitest::MenuFixture&) {
    NuCandidateInputContext& context = display;
    NuTextDisplayField& field = display;
    struct Case {
      std::string shown;
      int pos;
    } cases[] = {
        {"abcd\x7F\xFF", 4 * 6},
        {"ab\x7F" "gcd\x7F\xFF", 2 * 6},
        {"\x7F\xFE" "abcd\x7F\xFF", 0},
        {"abcd", 0},
    };
    for (const Case& c : cases) {
      e.shown = c.shown;
      EXPECT_EQ(context.getCurrentPos(), c.pos) << c.shown;
    }
    EXPECT_EQ(context.getCandidateXCoord(), 15);
    EXPECT_EQ(context.getCandidateYCoord(), 276);
    EXPECT_EQ(field.resetDrawPoint(), 1);
    EXPECT_EQ(display.m_drawPoint, -1) << "to be recomputed";
    e.shown.clear();
  });
}

TEST_F(EntryDrawTest, TheLineWithThePartyTag) {
  withWindows(false, [&](ListEngine& e, NuTextInputDisplay& display, NuCandidateMenu&, uitest::MenuFixture& f) {
    e.setDecidedString("/p hello");
    ASSERT_NE(open(kInline, f), nullptr);
    quiet(f, 30);
    display.m_curserCounter = 12;  // the bar shown
    const std::vector<DrawnQuad> draws = frame([&] { f.frame(); });
    bool tag = false;
    for (const DrawnQuad& q : draws)
      tag = tag || ((q.rgba & 0xFFFFFF) == (kTagColour[3] & 0xFFFFFF) && q.x == 8 && q.y == 390 - 12);
    EXPECT_TRUE(tag) << "shape 14 above the window's left edge";
    rendertest::expectPicture(std::string(TZVM_ENTRY_GOLDEN_DIR) + "/inline_line_party.png", picture(0, 370, 380, 40));
  });
}

// ---- the candidate window ------------------------------------------------------------------

TEST_F(EntryDrawTest, TheCounterAndTheWindowFollowTheList) {
  withWindows(true, [&](ListEngine& e, NuTextInputDisplay&, NuCandidateMenu& m, uitest::MenuFixture& f) {
    e.texts = {"one"};
    ASSERT_NE(open(kFep, f), nullptr);
    f.frame();
    EXPECT_TRUE(m.IsDrawWindow()) << "shown while the list has candidates";
    drawn().clear();
    m.OnDrawPrimitive();
    bool counter = false;
    for (const Drawn& d : drawn()) counter = counter || d.text == "one";
    EXPECT_TRUE(counter);
    EXPECT_EQ(m.m_windowWidth, 98) << "at least 90 and 8";
    e.texts.clear();
    f.frame();
    EXPECT_FALSE(m.IsDrawWindow()) << "an empty list hides it";
    // The width: the widest text plus 8, at most 200 here (140 on a Japanese client).
    e.texts = {std::string(50, 'w')};
    f.frame();
    EXPECT_EQ(m.m_windowWidth, 200);
    const LANGUAGE saved = app.lang_kind;
    app.lang_kind = LANGUAGE_JAPANESE;
    e.texts = {std::string(50, 'w'), "b"};
    f.frame();
    EXPECT_EQ(m.m_windowWidth, 140);
    app.lang_kind = saved;
  });
}

// Window keys become candidate events; two mouse picks in one frame move once.
TEST_F(EntryDrawTest, KeysAndMousePicksBecomeCandidateEvents) {
  withWindows(true, [&](ListEngine& e, NuTextInputDisplay&, NuCandidateMenu& m, uitest::MenuFixture& f) {
    e.texts = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
    ASSERT_NE(open(kFep, f), nullptr);
    for (int i = 0; i < 4; ++i) f.frame();  // the input delay runs out
    struct Case {
      short key;
      std::array<unsigned, 3> event;
    } cases[] = {{1, {2, 0, 0}}, {2, {1, 0, 0}}, {3, {4, 0, 0}}, {4, {3, 0, 0}}, {5, {5, 0, 4}},
                 {6, {6, 0, 0}}, {18, {7, 0, 0}}, {12, {5, 0, 4}}};
    for (const Case& c : cases) {
      e.events.clear();
      m.OnKeyDown(c.key, 4);
      ASSERT_EQ(e.events.size(), 1u) << c.key;
      EXPECT_EQ(e.events[0], c.event) << c.key;
    }
    e.events.clear();
    m.OnKeyDown(17, 4);
    EXPECT_TRUE(e.events.empty()) << "decide does nothing outside Japanese";
    // Picks: the selection walks to the picked row, once a frame.
    e.selected = 0;
    f.frame();
    m.OnKeyDown(9, 5);
    EXPECT_EQ(e.selected, 3) << "row button 5 is the fourth";
    m.OnKeyDown(9, 8);
    EXPECT_EQ(e.selected, 3) << "a second pick in the frame is not taken";
    f.frame();
    m.OnKeyDown(9, 8);
    EXPECT_EQ(e.selected, 6);
    e.selected = 8;
    f.frame();
    m.OnKeyDown(9, 8);
    EXPECT_EQ(e.selected, 8) << "never past the last candidate";
  });
}

// The eighth candidate selected: the second page (candidates 8 and 9), the cursor on its
// row; a candidate's second text drawn dimmed 7 pixels a byte further right; an entry wider
// than the window cut with "...".
TEST_F(EntryDrawTest, TheSecondPageWithASecondTextAndACutEntry) {
  withWindows(true, [&](ListEngine& e, NuTextInputDisplay&, NuCandidateMenu& m, uitest::MenuFixture& f) {
    e.texts = {"a0", "a1", "a2", "a3", "a4", "a5", "a6", std::string("abc\0def", 7), std::string(60, 'z')};
    e.selected = 7;
    CDuMenuCtrlData* it = open(kFep, f);
    ASSERT_NE(it, nullptr);
    f.frame();
    drawn().clear();
    m.OnDrawPrimitive();
    EXPECT_EQ(it->m_CursolNum, 2) << "the first row of the page";
    std::vector<Drawn> rows;
    for (const Drawn& d : drawn())
      if (d.text != "\x81\xA3") rows.push_back(d);
    ASSERT_EQ(rows.size(), 3u);
    DURECT r;
    it->GetWindowLocate(r);
    EXPECT_EQ(rows[0].text, "abc");
    EXPECT_EQ(rows[0].colour & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(rows[1].text, "def");
    EXPECT_EQ(rows[1].x, rows[0].x + 21);
    EXPECT_EQ(rows[1].colour & 0xFFFFFF, 0x404040u);
    EXPECT_EQ(rows[0].y, r.top + 2 + 16);
    EXPECT_EQ(rows[2].y, r.top + 2 + 32);
    EXPECT_EQ(rows[2].text.substr(rows[2].text.size() - 3), "...");
    EXPECT_LT(rows[2].text.size(), 60u);
  });
}

TEST_F(EntryDrawTest, TheCandidateWindowOnItsSecondPage) {
  withWindows(false, [&](ListEngine& e, NuTextInputDisplay&, NuCandidateMenu&, uitest::MenuFixture& f) {
    e.texts = {"one", "two", "three", "four", "five", "six", "seven", std::string("eight\0read", 10),
               "nine", "a candidate far too wide for the window"};
    e.selected = 7;
    ASSERT_NE(open(kFep, f), nullptr);
    quiet(f, 30);
    frame([&] { f.frame(); });
    rendertest::expectPicture(std::string(TZVM_ENTRY_GOLDEN_DIR) + "/candidate_window_page2.png",
                              picture(0, 260, 240, 150));
  });
}

}  // namespace entry_windows_test

// The full software keyboard over the window manager: the layout each opening chooses from the
// engine's masks, the layout buttons, Shift and the mode key, character keys and function
// buttons as soft-key events, conversion's frozen cursor, the zone change's close and reopen,
// and a missing key-top file; a picture of the hiragana layout with the cursor on a key
// (golden/soft_keyboard_hiragana.png). The compact keyboard's types, groups, tools and zone
// change, and the input-mode palette's marks and cursor. The engine records the events it is
// sent; the window sounds are counted.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "main/core/app.h"
#include "main/text/soft_key_tables.h"
#include "main/text/text_input.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ob_packet.h"
#include "main/windows/entry/entry_windows.h"
#include "main/windows/entry/nu_skb.h"
#include "main/windows/entry/soft_keyboards.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/render/golden.h"
#include "tests/main/ui/draw_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace soft_keyboard_test {

using Event = std::array<unsigned, 3>;

// Takes the place of the real engine so that the tests see what a keyboard sends, not what the
// engine makes of it. Events are kept in order as {event, w, l}. The working flag answers whether
// there is text to convert, which decides if the conversion key is accepted and what cancel does.
struct RecordingEngine : NuTextInput {
  std::vector<Event> events;
  bool working = false;
  void onSoftKeyEvent(unsigned a, unsigned w, unsigned l) override { events.push_back({a, w, l}); }
  char hasWorkingString() override { return working ? 1 : 0; }
};

// Key tops of 18 x 16, each shape a colour of its own (so a picture shows which top stands
// where); the blank top 21 grey.
std::vector<uitest::PlainShape> keyTops() {
  std::vector<uitest::PlainShape> tops;
  for (int n = 0; n < kNuKeyTopShapeCount; ++n) {
    // The factors 37, 53 and 71 share no divisor with 96, so a channel's values repeat only after
    // 96 shapes. They stay within 0x20 to 0x7F. Shape 1 gets r 0x45, g 0x55 and b 0x67, packed as
    // 0x80675545 with red in the lowest byte.
    const u32 r = 0x20 + n * 37 % 96, g = 0x20 + n * 53 % 96, b = 0x20 + n * 71 % 96;
    tops.push_back({18, 16, n == kNuBlankKeyShape ? 0x80404040u : 0x80000000u | b << 16 | g << 8 | r});
  }
  return tops;
}

// The counter is a static behind a function, so the beep callback can raise it without capturing
// anything. Both keyboard namespaces read the same count, and ZoneScope sets it to zero.
int& beeps() {
  static int n = 0;
  return n;
}

// The application's language and the zone phase for a body, the beeps counted; all put back.
struct ZoneScope {
  explicit ZoneScope(LANGUAGE language) {
    app.lang_kind = language;
    app.app_phase = APP_ZONEIN;
    beeps() = 0;
    // Only the beep is filled in; the other sounds keep the defaults of DuMenuSounds for the
    // length of the scope.
    DuMenuSounds sounds;
    sounds.beep = [] { return ++beeps(); };
    DuSetMenuSounds(sounds);
  }
  // Being a destructor, this also runs when a failed ASSERT leaves the enclosing function early.
  ~ZoneScope() {
    DuSetMenuSounds(savedSounds);
    app.lang_kind = savedLanguage;
    app.app_phase = savedPhase;
  }
  // The three saved values are member initialisers, which run before the constructor's body. They
  // therefore hold the state from before the scope, although they are declared below the code that
  // changes it.
  const LANGUAGE savedLanguage = app.lang_kind;
  const APP_PHASE savedPhase = app.app_phase;
  const DuMenuSounds savedSounds = DuGetMenuSounds();
};

// The keys in five rows of fifteen, 22 x 20 apart, the other buttons in a row below them (the
// jumps of a column: the tests set the cursor themselves).
datapack::MenuLayout keyboardLayout(const std::string& id) {
  datapack::MenuLayout l = uitest::columnLayout(id, 87);
  l.frame.x = 12;
  l.frame.y = 200;
  l.frame.w = 340;
  l.frame.h = 134;
  for (int i = 0; i < 87; ++i) {
    datapack::MenuButton& b = l.buttons[static_cast<std::size_t>(i)];
    // Buttons count from 1 and the character keys are 8 to 82, so k is the key's index from 0.
    // Button 25 gives k 17, which is row 1, column 2, at x 50 and y 26.
    const int k = i + 1 - 8;
    const bool key = k >= 0 && k < 75;
    // Closes the gap that the keys leave in the numbering: buttons 1 to 7 take places 0 to 6 and
    // buttons 83 to 87 take places 7 to 11. The last one starts at x 314 and ends at 340, the
    // width of the frame.
    const int f = i < 7 ? i : i - 75;  // 1..7, then 83..87
    b.x = static_cast<std::int16_t>(key ? 6 + 22 * (k % 15) : 6 + 28 * f);
    b.y = static_cast<std::int16_t>(key ? 6 + 20 * (k / 15) : 110);
    b.w = key ? 20 : 26;
    b.h = 18;
  }
  return l;
}

// Drives NuSkb from both sides: key presses go in through OnKeyDown, and the results are read from
// the recording engine's events, the keyboard's own fields and the beep count. Each call of
// withKeyboard builds a new keyboard and engine, so cases cannot pass state to each other through
// them.
class SoftKeyboardTest : public uitest::DrawTest {
 protected:
  // The body runs with the two keyboard rows bound to a keyboard over a recording engine, the
  // key-top files loaded, in a zone, with the application's language `language`.
  void withKeyboard(LANGUAGE language, const std::function<void(NuSkb&, RecordingEngine&, uitest::MenuFixture&)>& body,
                    bool withShapes = true) {
    // Declared first so that it is destroyed last, after the windows and the keyboard are gone.
    const ZoneScope zone(language);
    std::vector<datapack::YshFile> files = {uitest::frameShapes()};
    if (withShapes)
      for (const char* id : {"key1", "key3"})
        files.push_back(uitest::plainShapes(id, keyTops()));
    run(files, [&] {
      g_DuMenuMng.m_FrameShape = shapeFile("menu    frames  ");
      RecordingEngine engine;
      engine.m_setting.m_language = language == LANGUAGE_JAPANESE ? 0 : 1;
      NuSkb keyboard;
      CDuMenuPrimitive* const saved = g_nuSkb;
      // The window rows hold the address of this global, not of the keyboard, so it has to point
      // at the local keyboard before the fixture creates a window, and for as long as windows
      // exist.
      g_nuSkb = &keyboard;
      {
        // The Japanese and the other keyboard window are two rows over the same object; which one
        // opens depends on the language.
        uitest::MenuFixture f({{NuSkb::kJapaneseWindow, DuPrimitiveOf(&g_nuSkb), 0x10002, 0xFF, 6, 0x0, 0,
                                keyboardLayout(NuSkb::kJapaneseWindow), true},
                               {NuSkb::kOtherWindow, DuPrimitiveOf(&g_nuSkb), 0x10002, 0xFF, 6, 0x0, 0,
                                keyboardLayout(NuSkb::kOtherWindow), true}});
        // A start that fails is an error except when the key-top files were left out on purpose.
        // In that case the body still runs, to look at the failure itself.
        if (keyboard.init(&engine) == 1 || !withShapes) body(keyboard, engine, f);
        else ADD_FAILURE() << "the keyboard did not start";
        // The windows go while the keyboard, the engine and the fixture they refer to are still
        // alive.
        g_DuMenuMng.DeleteMenuAll();
      }
      g_nuSkb = saved;
      g_DuMenuMng.m_FrameShape = nullptr;
    });
  }

  static void open(NuSkb& k, uitest::MenuFixture& f, NU_INPUTSTEP step = NU_INPUTSTEP_TYPE) {
    // The request alone is not enough for the tests: the frame after it lets the window manager
    // act, and the tests then use the window and its m_pParentMCD.
    k.openSoftKeyboard(step);
    f.frame();
  }
  // OK on a button: the cursor put there, then the key.
  static void press(NuSkb& k, short button) {
    // The cursor is moved first so that the window's state agrees with the button number passed
    // along with the key, as it would after real cursor movement.
    k.m_pParentMCD->SetCursol(button, 0);
    k.OnKeyDown(5, button);
  }
};

// With a free mask the layout shown before decides: 4 stays, while 10, which belongs to number
// fields, falls back to 0. With a restricting mask the field decides, so the same starting layout
// 0 leads to 10, 9, 3, 6 or 8 by the half-width mask alone.
TEST_F(SoftKeyboardTest, EachOpeningChoosesTheLayoutFromTheEnginesMasks) {
  struct Case {
    LANGUAGE language;
    int before;
    NU_INPUTMASK mask;
    NU_HANKAKUMASK hankaku;
    int layout;
  } cases[] = {
      {LANGUAGE_JAPANESE, 4, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, 4},       // a free layout stays
      {LANGUAGE_JAPANESE, 10, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, 0},      // a restricted one gives way
      {LANGUAGE_JAPANESE, 0, NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_NUMBER, 10},
      {LANGUAGE_JAPANESE, 0, NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_NAME, 9},
      {LANGUAGE_JAPANESE, 0, NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_EISUU, 3},
      {LANGUAGE_JAPANESE, 0, NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_BYTEEISUU, 6},
      {LANGUAGE_JAPANESE, 0, NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_BYTE, 8},
      {LANGUAGE_JAPANESE, 2, NU_INPUTMASK_ALPHAONLY, NU_HANKAKUMASK_ALL, 9},
      {LANGUAGE_ENGLISH, 11, NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_ALL, 11},
  };
  for (const Case& c : cases) {
    withKeyboard(c.language, [&](NuSkb& k, RecordingEngine& e, uitest::MenuFixture& f) {
      // Set before the opening, because the opening reads the last layout to choose the next one.
      k.m_currentKeyboard = c.before;
      e.m_inputMask = c.mask;
      e.m_hankakuMask = c.hankaku;
      open(k, f);
      ASSERT_TRUE(k.IsDrawWindow());
      EXPECT_EQ(k.m_currentKeyboard, c.layout) << c.before << " " << c.mask << " " << c.hankaku;
      EXPECT_EQ(k.m_pParentMCD->m_CursolNum, 8) << "the cursor starts on the first key";
      EXPECT_EQ(k.m_step, NU_SKSTEP_INPUT);
    });
  }
}

TEST_F(SoftKeyboardTest, LayoutButtonsShiftAndTheModeKey) {
  withKeyboard(LANGUAGE_JAPANESE, [&](NuSkb& k, RecordingEngine& e, uitest::MenuFixture& f) {
    e.m_inputMask = NU_INPUTMASK_HANKAKU;
    e.m_hankakuMask = NU_HANKAKUMASK_NUMBER;
    open(k, f);
    for (short b : {1, 2, 3, 4}) press(k, b);
    EXPECT_EQ(beeps(), 4) << "no layout button works on the number layout";
    EXPECT_TRUE(e.events.empty());
    // Key 15 is the mode key and goes to the keyboard whatever button is under the cursor; 8 is
    // just a valid position.
    k.OnKeyDown(15, 8);
    EXPECT_EQ(k.m_currentKeyboard, 10) << "the mode key keeps layout 10";
    EXPECT_EQ(e.events, (std::vector<Event>{{2, 0, 0}})) << "and still sends event 2";
    EXPECT_EQ(beeps(), 4) << "without a beep";
    // The masks are changed between a close and an opening, since the opening is where the layout
    // is chosen from them.
    k.Close();
    f.frame();
    e.m_inputMask = NU_INPUTMASK_ALL;
    open(k, f);
    EXPECT_EQ(k.m_currentKeyboard, 0) << "after a restricted layout a free opening shows layout 0";
  });
  struct Move {
    NU_INPUTMASK mask;
    NU_HANKAKUMASK hankaku;
    int from;
    short key;  // 15 the mode key, else the button pressed
    int to;
  } moves[] = {
      {NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, 5, 15, 0},
      {NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_ALL, 3, 15, 5},
      {NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_ALL, 5, 15, 5},  // layout 0 is refused in a half-width field
      {NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, 0, 4, 1},       // Shift: hiragana to katakana
      {NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, 1, 2, 2},       // letters from the kana side: full-width
      {NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, 3, 3, 5},       // symbols from the half-width side
      {NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_EISUU, 3, 3, 3}, // symbols refused with EISUU
      {NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_BYTE, 8, 4, 7},  // Shift between 8 and 7
  };
  // Each row is one step from a given layout. The mode key leads from 5 to 0 in a free field, but
  // in a half-width field the step to 0 is refused and 5 stays.
  for (const Move& m : moves) {
    withKeyboard(LANGUAGE_JAPANESE, [&](NuSkb& k, RecordingEngine& e, uitest::MenuFixture& f) {
      e.m_inputMask = m.mask;
      e.m_hankakuMask = m.hankaku;
      open(k, f);
      // Set after the opening, which would otherwise replace it with a layout of its own choice.
      k.m_currentKeyboard = m.from;
      if (m.key == 15)
        k.OnKeyDown(15, 8);
      else
        press(k, m.key);
      EXPECT_EQ(k.m_currentKeyboard, m.to) << m.from << " key " << m.key;
    });
  }
}

// Event 5 carries a one-byte character and event 6 a two-byte one with its first byte in the low
// half: あ is 82 A0 in Shift-JIS and arrives as 0xA082. Buttons are written as 8 + 15 * row +
// column, so 8 + 15 + 7 is row 1, column 7. The number of a function button is not enough by
// itself: button 7 sends {3, 27, 0} on the Japanese keyboard and {3, 9, 0} on the English one.
TEST_F(SoftKeyboardTest, KeysAndButtonsBecomeSoftKeyEvents) {
  struct Case {
    LANGUAGE language;
    int layout;
    short button;
    std::vector<Event> events;
  } cases[] = {
      {LANGUAGE_ENGLISH, 11, 8 + 15 + 7, {{5, 'h', 0}}},          // one byte on the English keyboard
      {LANGUAGE_ENGLISH, 11, 8 + 45, {{6, 0xBF85, 0}}},           // no one-byte form
      {LANGUAGE_JAPANESE, 0, 8, {{6, 0xA082, 0}}},                // あ
      {LANGUAGE_JAPANESE, 0, 8 + 12, {{5, 32, 0}}},               // a blank key: a half-width space
      {LANGUAGE_JAPANESE, 5, 8 + 15 + 12, {{5, '$', 0}}},         // layout 5 converts
      {LANGUAGE_JAPANESE, 4, 8 + 60 + 5, {{6, 0x9081, 0}}},       // layout 4 does not
      {LANGUAGE_JAPANESE, 0, 5, {{8, 0, 0}}},
      {LANGUAGE_JAPANESE, 0, 6, {{3, 8, 0}}},
      {LANGUAGE_JAPANESE, 0, 7, {{3, 27, 0}}},
      {LANGUAGE_ENGLISH, 11, 7, {{3, 9, 0}}},
      {LANGUAGE_ENGLISH, 11, 86, {{5, 32, 0}}},
      {LANGUAGE_JAPANESE, 0, 87, {{3, 13, 0}}},
      {LANGUAGE_JAPANESE, 0, 85, {{3, 9, 0}}},
  };
  for (const Case& c : cases) {
    withKeyboard(c.language, [&](NuSkb& k, RecordingEngine& e, uitest::MenuFixture& f) {
      // A half-width field is what the English keyboard opens with layout 11 for in the layout
      // test above.
      if (c.language != LANGUAGE_JAPANESE) e.m_inputMask = NU_INPUTMASK_HANKAKU;
      open(k, f);
      k.m_currentKeyboard = c.layout;
      press(k, c.button);
      EXPECT_EQ(e.events, c.events) << c.layout << " button " << c.button;
    });
  }
  // Keys of the dispatcher in the typing step.
  withKeyboard(LANGUAGE_JAPANESE, [&](NuSkb& k, RecordingEngine& e, uitest::MenuFixture& f) {
    open(k, f);
    // Five of these keys are shortcuts for buttons and must send the same events: 6 for button 7,
    // 17 for 87, 18 for 85, 19 for 5 and 21 for 6. Keys 10 and 11 send events that no button in
    // the table above sends.
    for (short key : {6, 10, 11, 17, 18, 19, 21}) k.OnKeyDown(key, 8);
    EXPECT_EQ(e.events, (std::vector<Event>{{3, 27, 0}, {3, 37, 0}, {3, 39, 0}, {3, 13, 0}, {3, 9, 0}, {8, 0, 0},
                                            {3, 8, 0}}));
  });
}

TEST_F(SoftKeyboardTest, ConversionFreezesTheCursor) {
  withKeyboard(LANGUAGE_JAPANESE, [&](NuSkb& k, RecordingEngine& e, uitest::MenuFixture& f) {
    open(k, f);
    // The engine has no working string yet, so the conversion key is turned down with a beep and
    // the step does not change.
    k.OnKeyDown(12, 8);
    EXPECT_EQ(beeps(), 1) << "nothing to convert";
    EXPECT_EQ(k.m_step, NU_SKSTEP_INPUT);
    EXPECT_TRUE(e.events.empty());
    e.working = true;
    k.m_pParentMCD->SetCursol(20, 0);
    // With a working string the same key enters the conversion step and stores the cursor's
    // button, here 20, as the place to hold.
    k.OnKeyDown(12, 20);
    EXPECT_EQ(k.m_step, NU_SKSTEP_FEP);
    EXPECT_EQ(k.m_frozenCursorPos, 20);
    k.m_pParentMCD->SetCursol(21, 0);  // the framework moved it
    // In this step a direction key goes to the engine as {3, 39, 0} and the cursor is set back
    // from 21 to the stored 20. Without that, the cursor would drift over the keys while the
    // player chooses a candidate.
    k.OnKeyDown(3, 21);
    EXPECT_EQ(k.m_pParentMCD->m_CursolNum, 20) << "the cursor stays where the conversion started";
    k.OnKeyDown(1, 20);
    // OK sends {3, 13, 0} here instead of the character under button 20, and typing goes on from
    // the input step.
    k.OnKeyDown(5, 20);
    EXPECT_EQ(e.events, (std::vector<Event>{{3, 28, 0}, {3, 39, 0}, {3, 28, 0}, {3, 13, 0}}));
    EXPECT_EQ(k.m_step, NU_SKSTEP_INPUT) << "OK decides the conversion";
    // An opening at a conversion step starts frozen.
    k.Close();
    f.frame();
    open(k, f, NU_INPUTSTEP_HENKAN);
    EXPECT_EQ(k.m_step, NU_SKSTEP_FEP);
  });
}

TEST_F(SoftKeyboardTest, AZoneChangeClosesAndReopensTheKeyboard) {
  for (NU_INPUTMODE mode : {NU_INPUTMODE_INLINE, NU_INPUTMODE_DIALOG}) {
    withKeyboard(LANGUAGE_ENGLISH, [&](NuSkb& k, RecordingEngine& e, uitest::MenuFixture& f) {
      e.m_inputMode = mode;
      open(k, f);
      // Put into the conversion step so that the outcome shows whether the keyboard was really
      // opened again: a reopening sets the step back to input, while the field in a window keeps
      // NU_SKSTEP_FEP.
      k.m_step = NU_SKSTEP_FEP;
      // Request 8 closes the keyboard for the zone change and request 4 follows once it is over. A
      // frame after each lets the window manager carry it out.
      k.OnRecvRequest(8);
      f.frame();
      EXPECT_FALSE(k.IsDrawWindow());
      k.OnRecvRequest(4);
      f.frame();
      EXPECT_EQ(k.IsDrawWindow(), mode == NU_INPUTMODE_INLINE) << "a window's field leaves it closed";
      EXPECT_EQ(k.m_step, mode == NU_INPUTMODE_INLINE ? NU_SKSTEP_INPUT : NU_SKSTEP_FEP);
      // The mark is used up in both modes, so it does not stay set for a later zone change even
      // where nothing was reopened.
      EXPECT_EQ(k.m_wasOpen, 0);
    });
  }
}

// The Japanese keyboard on layout 0 with the cursor on a key (its top drawn highlighted).
TEST_F(SoftKeyboardTest, ThePictureOfTheHiraganaLayout) {
  withKeyboard(LANGUAGE_JAPANESE, [&](NuSkb& k, RecordingEngine&, uitest::MenuFixture& f) {
    open(k, f);
    k.m_pParentMCD->SetCursol(8 + 15 + 2, 0);
    // Thirty frames run before the captured one, each between its own packet open and close. Only
    // the frame passed to frame() below is meant for the picture.
    for (int i = 0; i < 30; ++i) {
      ObPktOpenPacket();
      f.frame();
      ObPktClosePacket();
    }
    frame([&] { f.frame(); });
    // The crop starts at y 190 and is 360 by 150, which takes in the whole keyboard frame (x 12 to
    // 352, y 200 to 334) with a margin.
    rendertest::expectPicture(std::string(TZVM_ENTRY_GOLDEN_DIR) + "/soft_keyboard_hiragana.png",
                              picture(0, 190, 360, 150));
  });
}

TEST_F(SoftKeyboardTest, ThePaletteButtonBeepsWithoutThePaletteAndMissingShapesFailTheStart) {
  withKeyboard(LANGUAGE_JAPANESE, [&](NuSkb& k, RecordingEngine& e, uitest::MenuFixture& f) {
    open(k, f);
    // This fixture has no palette window, so the button has nothing to hand the cursor to and
    // sends no event.
    press(k, NuSkb::kPaletteButton);
    EXPECT_EQ(beeps(), 1);
    EXPECT_TRUE(e.events.empty());
  });
  withKeyboard(
      LANGUAGE_ENGLISH,
      [&](NuSkb& k, RecordingEngine& e, uitest::MenuFixture&) {
        // The fixture has already tried to start the keyboard once without its files. Starting it
        // again here gives the result to check, and the failure must leave no shape file behind.
        EXPECT_EQ(k.init(&e), -1);
        EXPECT_EQ(k.m_shapeFile, nullptr);
      },
      false);
}

}  // namespace soft_keyboard_test

// ---- the compact keyboard and the palette ---------------------------------------------------

namespace compact_test {

using soft_keyboard_test::beeps;
using soft_keyboard_test::ZoneScope;
using soft_keyboard_test::Event;

// Adds a count of returns to the keyboard, the call by which the palette gives the cursor back.
struct Engine : soft_keyboard_test::RecordingEngine {
  int returns = 0;
  void returnToSoftKey() override { ++returns; }
};

// The tests without pictures send keys straight to the window objects, so where the buttons stand
// does not matter to them.
datapack::MenuLayout layout(const std::string& id, int buttons) {
  datapack::MenuLayout l = uitest::columnLayout(id, buttons);
  return l;
}

// For the pictures: the windows side by side at the bottom of the screen, their keys in rows of
// `cols`, 22 pixels apart (the group window's tool key at the left of its middle row).
datapack::MenuLayout placedLayout(const std::string& id, int buttons, int cols, int x, int w) {
  datapack::MenuLayout l = uitest::columnLayout(id, buttons);
  l.frame.x = static_cast<std::int16_t>(x);
  l.frame.y = 260;
  l.frame.w = static_cast<std::int16_t>(w);
  l.frame.h = 78;
  for (int i = 0; i < buttons; ++i) {
    datapack::MenuButton& b = l.buttons[static_cast<std::size_t>(i)];
    // Button 13 of the group window stands apart at x 6, y 28, level with the second row, and so
    // the twelve group keys start at x 30. Button 4 is at x 30 + 22 * 3 = 96, and button 5 begins
    // the next row. The other windows start at x 6 and have no such key.
    const bool toolKey = id == NuCSKLogic::kGroupWindow && i == 12;
    const int left = id == NuCSKLogic::kGroupWindow ? 30 : 6;
    b.x = static_cast<std::int16_t>(toolKey ? 6 : left + 22 * (i % cols));
    b.y = static_cast<std::int16_t>(toolKey ? 28 : 6 + 22 * (i / cols));
    b.w = 20;
    b.h = 18;
  }
  return l;
}

// The palette: the width and kind marks, a dummy and the configuration button.
datapack::MenuLayout paletteLayout() {
  datapack::MenuLayout l = uitest::columnLayout(NuTextInput::kPaletteWindow, 4);
  l.frame.x = 264;
  l.frame.y = 260;
  l.frame.w = 96;
  l.frame.h = 28;
  // One row for each button, as x, y, width and height. The third is a single pixel because it is
  // never meant to be seen.
  const std::int16_t place[4][4] = {{4, 6, 16, 16}, {22, 6, 16, 16}, {40, 6, 1, 1}, {44, 5, 48, 18}};
  for (int i = 0; i < 4; ++i) {
    datapack::MenuButton& b = l.buttons[static_cast<std::size_t>(i)];
    b.x = place[i][0];
    b.y = place[i][1];
    b.w = place[i][2];
    b.h = place[i][3];
  }
  return l;
}

// The palette's marks, 16 x 16, each a colour of its own.
std::vector<uitest::PlainShape> paletteMarks() {
  std::vector<uitest::PlainShape> marks;
  for (int n = 0; n < 16; ++n) {
    // The same scheme as for the key tops, with factors that share no divisor with 160, so all
    // sixteen marks differ. Mark 1 gets r 0x59, g 0x73 and b 0x4D, packed as 0x804D7359.
    const u32 r = 0x30 + n * 41 % 160, g = 0x30 + n * 67 % 160, b = 0x30 + n * 29 % 160;
    marks.push_back({16, 16, 0x80000000u | b << 16 | g << 8 | r});
  }
  return marks;
}

// Sets up the compact keyboard's logic with its three windows, the palette and the full keyboard
// over one engine, because the palette has to tell which of the two keyboards is in use. Tests
// either press keys on a window or call the logic's onInternalCommand directly, then read the
// logic's fields, the open windows and the recorded events.
class CompactTest : public uitest::DrawTest {
 protected:
  // Holds references to locals of withCompact, so it is valid only while the body runs and must
  // not be kept.
  struct Windows {
    NuCSKLogic& logic;
    NuCSKButtons& groups;
    NuCSKSelect& select;
    NuCSKTools& tools;
    NuFepPalette& palette;
    NuSkb& full;
    Engine& engine;
    uitest::MenuFixture& f;
  };
  // `placed`: the pictures' windows, with key tops and marks each of a colour of its own.
  void withCompact(LANGUAGE language, NU_INPUTMASK mask, NU_HANKAKUMASK hankaku, const std::function<void(Windows&)>& body,
                   bool placed = false) {
    const ZoneScope zone(language);
    // Without a picture one grey for all tops is enough; the colours that tell them apart are
    // needed just for the comparison.
    const std::vector<uitest::PlainShape> tops =
        placed ? soft_keyboard_test::keyTops() : std::vector<uitest::PlainShape>(kNuKeyTopShapeCount, {18, 16, 0x80404040u});
    const std::vector<uitest::PlainShape> marks =
        placed ? paletteMarks() : std::vector<uitest::PlainShape>(16, {16, 16, 0x80602020u});
    run({uitest::frameShapes(), uitest::plainShapes("key4", tops), uitest::plainShapes("key3", tops), uitest::plainShapes("key1", tops),
         uitest::plainShapes("fep ", marks)},
        [&] {
          g_DuMenuMng.m_FrameShape = shapeFile("menu    frames  ");
          Engine engine;
          // Stays 0 even when the application's language is English. The palette's closing in the
          // last test of this fixture therefore comes from the application's language, not from
          // this setting.
          engine.m_setting.m_language = 0;
          // The masks are set before the logic starts, because a test reads the type and state
          // that follow from them without opening a window first.
          engine.m_inputMask = mask;
          engine.m_hankakuMask = hankaku;
          NuCSKLogic logic;
          NuCSKButtons groups;
          NuCSKSelect select;
          // The logic has to start before the windows, which are built on it.
          ASSERT_EQ(logic.init(&engine), 1);
          ASSERT_EQ(groups.init(&logic), 1);
          ASSERT_EQ(select.init(&logic), 1);
          NuCSKTools tools(&logic);
          NuSkb full;
          ASSERT_EQ(full.init(&engine), 1);
          NuFepPalette palette(&engine, &logic, &full);
          // Order matters here: the five globals are restored by index further down, so a new
          // entry needs the same place in both lists.
          CDuMenuPrimitive* const saved[] = {g_nuCSKButtons, g_nuCSKSelect, g_nuCSKTools, g_pNuFepPalette, g_nuSkb};
          g_nuCSKButtons = &groups;
          g_nuCSKSelect = &select;
          g_nuCSKTools = &tools;
          g_pNuFepPalette = &palette;
          g_nuSkb = &full;
          {
            const auto window = [&](const char* id, int buttons, int cols, int x, int w) {
              return placed ? placedLayout(id, buttons, cols, x, w) : layout(id, buttons);
            };
            // As with the full keyboard, the rows refer to the globals by address, so the globals
            // are set above, before the fixture exists.
            uitest::MenuFixture f({{NuCSKLogic::kGroupWindow, DuPrimitiveOf(&g_nuCSKButtons), 0x10002, 0xFF, 6, 0x0, 0,
                                    window(NuCSKLogic::kGroupWindow, 13, 4, 12, 124), true},
                                   {NuCSKLogic::kSelectWindow, DuPrimitiveOf(&g_nuCSKSelect), 0x10002, 0xFF, 6, 0x0, 0,
                                    window(NuCSKLogic::kSelectWindow, 10, 5, 140, 120), true},
                                   {NuCSKLogic::kToolWindow, DuPrimitiveOf(&g_nuCSKTools), 0x10002, 0xFF, 6, 0x0, 0,
                                    window(NuCSKLogic::kToolWindow, 13, 4, 12, 124), true},
                                   {NuTextInput::kPaletteWindow, DuPrimitiveOf(&g_pNuFepPalette), 0x1002B, 0x35, 6, 0x0, 0,
                                    placed ? paletteLayout() : layout(NuTextInput::kPaletteWindow, 4), true},
                                   {NuSkb::kJapaneseWindow, DuPrimitiveOf(&g_nuSkb), 0x10002, 0xFF, 6, 0x0, 0,
                                    layout(NuSkb::kJapaneseWindow, 87), true}});
            Windows w{logic, groups, select, tools, palette, full, engine, f};
            body(w);
            // Closes what the body left open while all the window objects still exist and the
            // globals still point at them.
            g_DuMenuMng.DeleteMenuAll();
          }
          g_nuCSKButtons = saved[0];
          g_nuCSKSelect = saved[1];
          g_nuCSKTools = saved[2];
          g_pNuFepPalette = saved[3];
          g_nuSkb = saved[4];
          g_DuMenuMng.m_FrameShape = nullptr;
        });
  }
  static bool open(const char* id) { return g_DuMenuMng.IsDrawWindow(id) != 0; }
  static void frames(uitest::MenuFixture& f, int n) {
    for (int i = 0; i < n; ++i) f.frame();
  }
};

// Internal command 7 is the mode key and command 15 a tool button with the tool as its argument. A
// name field allows one type, so the mode key stays on 32 but still tells the engine with event 2,
// just as the full keyboard does on layout 10.
TEST_F(CompactTest, TypesAndStatesFollowTheMasks) {
  withCompact(LANGUAGE_JAPANESE, NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_NAME, [&](Windows& w) {
    EXPECT_EQ(w.logic.m_keyboardTypeID, 32);
    EXPECT_EQ(w.logic.m_keyboardState, NU_CSK_SHIFT);
    w.logic.onInternalCommand(7, 0, 0);
    EXPECT_EQ(w.logic.m_keyboardTypeID, 32) << "the mode key keeps the name type";
    EXPECT_EQ(w.engine.events, (std::vector<Event>{{2, 0, 0}}));
    w.logic.onInternalCommand(15, NU_CSKT_KANA, 0);
    EXPECT_EQ(beeps(), 1) << "the kana tool is refused";
  });
  withCompact(LANGUAGE_JAPANESE, NU_INPUTMASK_HANKAKU, NU_HANKAKUMASK_EISUU, [&](Windows& w) {
    std::vector<int> types;
    // Three presses show a cycle of two: 33, 15 and 33 again. Two presses could not tell a cycle
    // from a walk through further types.
    for (int i = 0; i < 3; ++i) {
      w.logic.onInternalCommand(7, 0, 0);
      types.push_back(w.logic.m_keyboardTypeID);
    }
    EXPECT_EQ(types, (std::vector<int>{33, 15, 33}));
  });
  withCompact(LANGUAGE_JAPANESE, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, [&](Windows& w) {
    // Type and state are set together, since they change as a pair: 15 with Shift goes to 16 with
    // Shift, and from there to 14 without it.
    w.logic.m_keyboardTypeID = 15;
    w.logic.m_keyboardState = NU_CSK_SHIFT;
    w.logic.onInternalCommand(7, 0, 0);
    EXPECT_EQ(w.logic.m_keyboardTypeID, 16);
    EXPECT_EQ(w.logic.m_keyboardState, NU_CSK_SHIFT) << "the European symbols";
    w.logic.onInternalCommand(7, 0, 0);
    EXPECT_EQ(w.logic.m_keyboardTypeID, 14);
    EXPECT_EQ(w.logic.m_keyboardState, NU_CSK_NORMAL);
  });
}

TEST_F(CompactTest, GroupsSelectionsTheSpaceKeyAndTheTools) {
  withCompact(LANGUAGE_JAPANESE, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, [&](Windows& w) {
    // The type is chosen before the opening, so the windows come up with the letters that the
    // expected codes below rely on.
    w.logic.m_keyboardTypeID = 15;
    w.logic.openCSK(NU_INPUTSTEP_TYPE);
    frames(w.f, 1);
    ASSERT_TRUE(open(NuCSKLogic::kGroupWindow));
    ASSERT_TRUE(open(NuCSKLogic::kSelectWindow)) << "the selection of page 1 opens beside it";
    // OK on group 4 hands control to the selection window: the step becomes two and menu 1 the
    // active one.
    w.groups.OnKeyDown(5, 4);
    EXPECT_EQ(w.logic.m_step, NU_CSKSTEP_TWO);
    EXPECT_EQ(w.logic.m_activeMenuNum, 1);
    // This press comes too early on purpose. After the four frames below the same press is
    // accepted, so the frames are what makes the difference and not the cell.
    w.select.OnKeyDown(5, 6);
    EXPECT_TRUE(w.engine.events.empty()) << "keys in the selection window's first frames are ignored";
    frames(w.f, 4);
    w.select.OnKeyDown(5, 6);
    // The code has its first byte in the low half, so 0x8182 stands for the bytes 82 81, the
    // full-width a in Shift-JIS. Afterwards the logic is back at step one, ready for the next
    // group.
    EXPECT_EQ(w.engine.events, (std::vector<Event>{{6, 0x8182, 0}})) << "group 4, cell 6 of the full-width letters";
    EXPECT_EQ(w.logic.m_step, NU_CSKSTEP_ONE);
    w.engine.events.clear();
    // Button 10 acts at once on this page instead of opening a choice, and it sends two events, 3
    // and 11, both with 32.
    w.groups.OnKeyDown(5, 10);
    EXPECT_EQ(w.engine.events, (std::vector<Event>{{3, 32, 0}, {11, 32, 0}})) << "the space key";
    EXPECT_TRUE(open(NuCSKLogic::kGroupWindow)) << "and no window closes";
    // From page 7 into the tools: the tool cursor on 9; the word tool back to page 7.
    w.groups.OnKeyDown(3, 7);
    // Moving from button 7 to 13 swaps the group window for the tools. The page that was left is
    // remembered, which is how the word tool finds its way back to 7 below.
    w.groups.OnKeyDown(4, 13);
    frames(w.f, 1);
    EXPECT_TRUE(open(NuCSKLogic::kToolWindow));
    EXPECT_FALSE(open(NuCSKLogic::kGroupWindow));
    EXPECT_EQ(w.logic.m_toolsCursorPos, 9);
    w.tools.OnKeyDown(5, NU_CSKT_WORD);
    frames(w.f, 1);
    EXPECT_EQ(w.logic.m_selectPage, 7);
    EXPECT_TRUE(open(NuCSKLogic::kGroupWindow));
    w.engine.events.clear();
    // Tool numbers end at 13, so 14 is the first value past the range.
    w.logic.onInternalCommand(15, 14, 0);
    EXPECT_TRUE(w.engine.events.empty()) << "a tool button outside 1..13 does nothing";
  });
  // Cancel on the group window: with a working string Escape, the step kept.
  withCompact(LANGUAGE_JAPANESE, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, [&](Windows& w) {
    // Command 14 is cancel. While the engine has working text it gets the cancel, and the logic
    // stays at step two, so a single press does not undo both.
    w.engine.working = true;
    w.logic.m_step = NU_CSKSTEP_TWO;
    w.logic.onInternalCommand(14, 0, 0);
    EXPECT_EQ(w.logic.m_step, NU_CSKSTEP_TWO);
    EXPECT_EQ(w.engine.events, (std::vector<Event>{{3, 27, 0}}));
  });
}

TEST_F(CompactTest, AZoneChangeBringsBackTheToolWindowAlone) {
  withCompact(LANGUAGE_JAPANESE, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, [&](Windows& w) {
    w.engine.m_inputMode = NU_INPUTMODE_INLINE;
    // Menu 2 is the tool window, so the opening shows that one and not the groups.
    w.logic.m_activeMenuNum = 2;
    w.logic.openCSK(NU_INPUTSTEP_TYPE);
    frames(w.f, 1);
    ASSERT_TRUE(open(NuCSKLogic::kToolWindow));
    // All three objects get the request although just one window is open. The two closed ones must
    // not take it as a sign that they were open, or they would appear after the zone change.
    for (CDuMenuPrimitive* p : {static_cast<CDuMenuPrimitive*>(&w.groups), static_cast<CDuMenuPrimitive*>(&w.select),
                                static_cast<CDuMenuPrimitive*>(&w.tools)})
      p->OnRecvRequest(8);
    frames(w.f, 1);
    EXPECT_FALSE(open(NuCSKLogic::kToolWindow));
    for (CDuMenuPrimitive* p : {static_cast<CDuMenuPrimitive*>(&w.groups), static_cast<CDuMenuPrimitive*>(&w.select),
                                static_cast<CDuMenuPrimitive*>(&w.tools)})
      p->OnRecvRequest(4);
    frames(w.f, 1);
    EXPECT_TRUE(open(NuCSKLogic::kToolWindow));
    EXPECT_FALSE(open(NuCSKLogic::kGroupWindow));
    EXPECT_FALSE(open(NuCSKLogic::kSelectWindow));
  });
}

// The two keyboards number their layouts differently but must give the same marks for the same
// kind of input: compact type 14 without Shift and full layout 0 both give 5 and 7, and type 14
// with Shift and layout 1 both give 5 and 15. For type 16, Shift changes the width from 5 to 4 and
// leaves the kind at 6.
TEST_F(CompactTest, ThePaletteFollowsTheKeyboardInUse) {
  struct Case {
    bool compact;
    int typeOrLayout;
    nuCSKKeyboardState state;
    int width, kind;
  } cases[] = {
      {true, 16, NU_CSK_NORMAL, 5, 6},  {true, 16, NU_CSK_SHIFT, 4, 6}, {true, 14, NU_CSK_SHIFT, 5, 15},
      {true, 14, NU_CSK_NORMAL, 5, 7},  {false, 5, NU_CSK_NORMAL, 4, 6}, {false, 4, NU_CSK_NORMAL, 5, 6},
      {false, 1, NU_CSK_NORMAL, 5, 15}, {false, 0, NU_CSK_NORMAL, 5, 7},
  };
  for (const Case& c : cases) {
    withCompact(LANGUAGE_JAPANESE, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, [&](Windows& w) {
      if (c.compact) {
        w.logic.openCSK(NU_INPUTSTEP_TYPE);
        // Type and state are written after the opening, so that its own choice from the masks does
        // not replace the case's values.
        w.logic.m_keyboardTypeID = c.typeOrLayout;
        w.logic.m_keyboardState = c.state;
      } else {
        w.full.openSoftKeyboard(NU_INPUTSTEP_TYPE);
        w.full.m_currentKeyboard = c.typeOrLayout;
      }
      frames(w.f, 1);
      int width = 0, kind = 0;
      // Asks the palette for its marks directly; its own window is not opened here, so the answer
      // rests on which keyboard is open.
      w.palette.marks(&width, &kind);
      EXPECT_EQ(width, c.width) << c.compact << " " << c.typeOrLayout << " " << c.state;
      EXPECT_EQ(kind, c.kind) << c.compact << " " << c.typeOrLayout << " " << c.state;
    });
  }
}

// The group window of hiragana with the cursor handed to group 3's selection beside it; the
// palette's marks of full-width hiragana.
TEST_F(CompactTest, ThePicturesOfGroupThreeAndOfThePalette) {
  withCompact(
      LANGUAGE_JAPANESE, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL,
      [&](Windows& w) {
        w.logic.openCSK(NU_INPUTSTEP_TYPE);
        frames(w.f, 1);
        // The cursor is placed on group 3 before the key, so that the picture shows the window as
        // a player would leave it.
        w.groups.m_pParentMCD->SetCursol(3, 0);
        w.groups.OnKeyDown(5, 3);
        g_DuMenuMng.CreateDrawMenu(NuTextInput::kPaletteWindow, 1, 0);
        for (int i = 0; i < 30; ++i) {
          ObPktOpenPacket();
          w.f.frame();
          ObPktClosePacket();
        }
        // These checks come before the pictures, so a wrong state is reported as such and not as a
        // difference between images.
        ASSERT_EQ(w.logic.m_step, NU_CSKSTEP_TWO);
        ASSERT_TRUE(open(NuCSKLogic::kSelectWindow));
        int width = 0, kind = 0;
        w.palette.marks(&width, &kind);
        ASSERT_EQ(width, 5) << "full width";
        ASSERT_EQ(kind, 7) << "hiragana";
        // Both pictures are cut from this one frame. By the layouts the palette begins at x 264
        // and the first crop ends at 270, so a change to the palette's left edge can alter both
        // golden files.
        frame([&] { w.f.frame(); });
        rendertest::expectPicture(std::string(TZVM_ENTRY_GOLDEN_DIR) + "/compact_keyboard_group3.png",
                                  picture(0, 250, 270, 96));
        rendertest::expectPicture(std::string(TZVM_ENTRY_GOLDEN_DIR) + "/fep_palette_hiragana.png",
                                  picture(256, 250, 112, 44));
      },
      true);
}

TEST_F(CompactTest, ThePaletteTakesAndGivesBackTheCursor) {
  withCompact(LANGUAGE_JAPANESE, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, [&](Windows& w) {
    w.logic.onInternalCommand(15, NU_CSKT_OPTION, 0);
    EXPECT_EQ(beeps(), 1) << "the option tool beeps while the palette is not open";
    g_DuMenuMng.CreateDrawMenu(NuTextInput::kPaletteWindow, 1, 0);
    frames(w.f, 1);
    ASSERT_TRUE(w.palette.IsDrawWindow());
    // The same command as above now succeeds: bit 0 of the window's m_MenuProperty keeps the
    // cursor away while set, and the option tool clears it.
    w.logic.onInternalCommand(15, NU_CSKT_OPTION, 0);
    EXPECT_EQ(w.palette.m_pParentMCD->m_MenuProperty & 0x1, 0u) << "the palette may take the cursor";
    // Key 6 is cancel. It sets the bit again before the cursor can come back, and tells the engine
    // once to return to the keyboard.
    w.palette.OnKeyDown(6, 4);
    EXPECT_EQ(w.palette.m_pParentMCD->m_MenuProperty & 0x1, 0x1u);
    EXPECT_EQ(w.engine.returns, 1) << "cancel goes back to the keyboard";
    EXPECT_TRUE(w.palette.IsDrawWindow()) << "without closing the palette";
  });
  // The window is created as before and given frames to run, so that it is the palette itself that
  // closes it.
  withCompact(LANGUAGE_ENGLISH, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, [&](Windows& w) {
    g_DuMenuMng.CreateDrawMenu(NuTextInput::kPaletteWindow, 1, 0);
    frames(w.f, 2);
    EXPECT_FALSE(w.palette.IsDrawWindow()) << "a non-Japanese application closes it at once";
  });
}

}  // namespace compact_test

// A group-window button outside 1..13 (from a layout, a key or a page button) is reported and
// taken as the first selection and page, never used as an index.
TEST(CompactButtons, AButtonOutsideTheGroupIsReportedAndTakenAsTheFirst) {
  // Covers both ends of the valid range, the values next to them and the extremes. Button 13 is
  // valid for both functions but means different things: the selection stays 13, while the page
  // becomes the last page passed in, here 7.
  struct Case {
    int button;
    nuCSKSelection selection;
    int page;  // with 7 as the last page
    bool reported;
  } cases[] = {
      {1, NU_CSK_ONE, 1, false},       {12, static_cast<nuCSKSelection>(12), 12, false},
      {13, static_cast<nuCSKSelection>(13), 7, false},
      {0, NU_CSK_ONE, 1, true},        {14, NU_CSK_ONE, 1, true},
      {-1, NU_CSK_ONE, 1, true},       {0x7FFFFFFF, NU_CSK_ONE, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // A new capture for each case, so the output compared below holds the reports of this button
    // alone.
    eetest::LogCapture log;
    EXPECT_EQ(NuCSKLogic::_getSelectionNum(c.button), c.selection);
    EXPECT_EQ(NuCSKLogic::_getSelectPage(c.button, 7), c.page);
    // The text is expected twice because the selection and the page are worked out by separate
    // functions, and each reports the bad button for itself.
    EXPECT_EQ(log.tty(), c.reported ? "Error!!\nError!!\n" : "");
  }
}

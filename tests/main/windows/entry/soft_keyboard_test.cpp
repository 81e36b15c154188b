// The full software keyboard over the window manager: the layout each opening chooses from the
// engine's masks, the layout buttons, Shift and the mode key, character keys and function
// buttons as soft-key events, conversion's frozen cursor, the zone change's close and reopen,
// and a missing key-top file. The engine records the events it is sent; the window sounds are
// counted.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "main/core/app.h"
#include "main/text/soft_key_tables.h"
#include "main/text/text_input.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/windows/entry/entry_windows.h"
#include "main/windows/entry/nu_skb.h"
#include "tests/main/ui/draw_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace soft_keyboard_test {

using Event = std::array<unsigned, 3>;

struct RecordingEngine : NuTextInput {
  std::vector<Event> events;
  bool working = false;
  void onSoftKeyEvent(unsigned a, unsigned w, unsigned l) override { events.push_back({a, w, l}); }
  char hasWorkingString() override { return working ? 1 : 0; }
};

int& beeps() {
  static int n = 0;
  return n;
}

// 87 buttons in one column (their places do not matter to the keys).
datapack::MenuLayout keyboardLayout(const std::string& id) {
  datapack::MenuLayout l = uitest::columnLayout(id, 87);
  l.frame.x = 12;
  l.frame.y = 200;
  return l;
}

class SoftKeyboardTest : public uitest::DrawTest {
 protected:
  // The body runs with the two keyboard rows bound to a keyboard over a recording engine, the
  // key-top files loaded, in a zone, with the application's language `language`.
  void withKeyboard(LANGUAGE language, const std::function<void(NuSkb&, RecordingEngine&, uitest::MenuFixture&)>& body,
                    bool withShapes = true) {
    const LANGUAGE savedLanguage = app.lang_kind;
    const APP_PHASE savedPhase = app.app_phase;
    const DuMenuSounds savedSounds = DuGetMenuSounds();
    app.lang_kind = language;
    app.app_phase = APP_ZONEIN;
    beeps() = 0;
    DuMenuSounds sounds;
    sounds.beep = [] { return ++beeps(); };
    DuSetMenuSounds(sounds);
    std::vector<datapack::YshFile> files = {uitest::frameShapes()};
    if (withShapes)
      for (const char* id : {"key1", "key3"})
        files.push_back(uitest::plainShapes(id, std::vector<uitest::PlainShape>(kNuKeyTopShapeCount, {18, 16, 0x80404040u})));
    run(files, [&] {
      g_DuMenuMng.m_FrameShape = shapeFile("menu    frames  ");
      RecordingEngine engine;
      engine.m_setting.m_language = language == LANGUAGE_JAPANESE ? 0 : 1;
      NuSkb keyboard;
      CDuMenuPrimitive* const saved = g_nuSkb;
      g_nuSkb = &keyboard;
      {
        uitest::MenuFixture f({{NuSkb::kJapaneseWindow, DuPrimitiveOf(&g_nuSkb), 0x10002, 0xFF, 6, 0x0, 0,
                                keyboardLayout(NuSkb::kJapaneseWindow), true},
                               {NuSkb::kOtherWindow, DuPrimitiveOf(&g_nuSkb), 0x10002, 0xFF, 6, 0x0, 0,
                                keyboardLayout(NuSkb::kOtherWindow), true}});
        if (keyboard.init(&engine) == 1 || !withShapes) body(keyboard, engine, f);
        else ADD_FAILURE() << "the keyboard did not start";
        g_DuMenuMng.DeleteMenuAll();
      }
      g_nuSkb = saved;
      g_DuMenuMng.m_FrameShape = nullptr;
    });
    DuSetMenuSounds(savedSounds);
    app.lang_kind = savedLanguage;
    app.app_phase = savedPhase;
  }

  static void open(NuSkb& k, uitest::MenuFixture& f, NU_INPUTSTEP step = NU_INPUTSTEP_TYPE) {
    k.openSoftKeyboard(step);
    f.frame();
  }
  // OK on a button: the cursor put there, then the key.
  static void press(NuSkb& k, short button) {
    k.m_pParentMCD->SetCursol(button, 0);
    k.OnKeyDown(5, button);
  }
};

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
    k.OnKeyDown(15, 8);
    EXPECT_EQ(k.m_currentKeyboard, 10) << "the mode key keeps layout 10";
    EXPECT_EQ(e.events, (std::vector<Event>{{2, 0, 0}})) << "and still sends event 2";
    EXPECT_EQ(beeps(), 4) << "without a beep";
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
  for (const Move& m : moves) {
    withKeyboard(LANGUAGE_JAPANESE, [&](NuSkb& k, RecordingEngine& e, uitest::MenuFixture& f) {
      e.m_inputMask = m.mask;
      e.m_hankakuMask = m.hankaku;
      open(k, f);
      k.m_currentKeyboard = m.from;
      if (m.key == 15)
        k.OnKeyDown(15, 8);
      else
        press(k, m.key);
      EXPECT_EQ(k.m_currentKeyboard, m.to) << m.from << " key " << m.key;
    });
  }
}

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
    for (short key : {6, 10, 11, 17, 18, 19, 21}) k.OnKeyDown(key, 8);
    EXPECT_EQ(e.events, (std::vector<Event>{{3, 27, 0}, {3, 37, 0}, {3, 39, 0}, {3, 13, 0}, {3, 9, 0}, {8, 0, 0},
                                            {3, 8, 0}}));
  });
}

TEST_F(SoftKeyboardTest, ConversionFreezesTheCursor) {
  withKeyboard(LANGUAGE_JAPANESE, [&](NuSkb& k, RecordingEngine& e, uitest::MenuFixture& f) {
    open(k, f);
    k.OnKeyDown(12, 8);
    EXPECT_EQ(beeps(), 1) << "nothing to convert";
    EXPECT_EQ(k.m_step, NU_SKSTEP_INPUT);
    EXPECT_TRUE(e.events.empty());
    e.working = true;
    k.m_pParentMCD->SetCursol(20, 0);
    k.OnKeyDown(12, 20);
    EXPECT_EQ(k.m_step, NU_SKSTEP_FEP);
    EXPECT_EQ(k.m_frozenCursorPos, 20);
    k.m_pParentMCD->SetCursol(21, 0);  // the framework moved it
    k.OnKeyDown(3, 21);
    EXPECT_EQ(k.m_pParentMCD->m_CursolNum, 20) << "the cursor stays where the conversion started";
    k.OnKeyDown(1, 20);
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
      k.m_step = NU_SKSTEP_FEP;
      k.OnRecvRequest(8);
      f.frame();
      EXPECT_FALSE(k.IsDrawWindow());
      k.OnRecvRequest(4);
      f.frame();
      EXPECT_EQ(k.IsDrawWindow(), mode == NU_INPUTMODE_INLINE) << "a window's field leaves it closed";
      EXPECT_EQ(k.m_step, mode == NU_INPUTMODE_INLINE ? NU_SKSTEP_INPUT : NU_SKSTEP_FEP);
      EXPECT_EQ(k.m_wasOpen, 0);
    });
  }
}

TEST_F(SoftKeyboardTest, ThePaletteButtonBeepsWithoutThePaletteAndMissingShapesFailTheStart) {
  withKeyboard(LANGUAGE_JAPANESE, [&](NuSkb& k, RecordingEngine& e, uitest::MenuFixture& f) {
    open(k, f);
    press(k, NuSkb::kPaletteButton);
    EXPECT_EQ(beeps(), 1);
    EXPECT_TRUE(e.events.empty());
  });
  withKeyboard(
      LANGUAGE_ENGLISH,
      [&](NuSkb& k, RecordingEngine& e, uitest::MenuFixture&) {
        EXPECT_EQ(k.init(&e), -1);
        EXPECT_EQ(k.m_shapeFile, nullptr);
      },
      false);
}

}  // namespace soft_keyboard_test

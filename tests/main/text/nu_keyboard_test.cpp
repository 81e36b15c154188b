// The USB keyboard object over the HID module and the platform library: press, hold and the
// 16-frame repeat of the one tracked key, consumption, the keypad's own codes with Num Lock off,
// the modifiers, and the keypad and cursor keys as axes; and over the library's state record,
// the presses and repeats that reach the text-input driver, the Alt and Ctrl forms, and the
// debug modes' letter q and random typing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/core/util.h"
#include "main/text/nu_keyboard.h"
#include "main/text/text_input.h"
#include "tests/main/platform/sys/services_fixture.h"
#include "tests/main/text/bare_engine.h"
#include "tests/main/ui/heap_fixture.h"

namespace {

using kvtest::fields;

// USB usages.
constexpr u8 kA = 4, kB = 5, kEnter = 40, kRight = 79, kLeft = 80, kDown = 81, kUp = 82;
constexpr u8 kNumLock = 83, kKp2 = 90, kKp4 = 92, kKp6 = 94, kKp8 = 96, kKp9 = 97, kPageUp = 75;
constexpr u8 kLeftCtrl = 0xE0, kLeftShift = 0xE1, kLeftAlt = 0xE2;

struct NuKeyboardTest : kvtest::ServicesTest {
  // The library up, keyboard 0 plugged, the keyboard object made as start-up makes it.
  void start() {
    boot();
    loadHid();
    devices.plugKeyboard(0, true);
    NuKeyboardInit();
    ASSERT_NE(g_nuKeyboard, nullptr);
    ASSERT_EQ(g_nuKeyboard->m_keyboardID, 0u);
    frame();
    frame();
  }
  void end() { NuKeyboardUninit(); }
  // One frame's poll.
  static void frame() {
    NuKeyboardIdle();
    fields(1);
  }
  // Feeds a change; it shows in the caches two polls later (a request carries it, the next
  // update takes its reply).
  void change(const std::vector<std::pair<u8, bool>>& keys) {
    devices.keys(0, keys);
    frame();
    NuKeyboardIdle();
  }
};

TEST_F(NuKeyboardTest, OneKeyGoesDownHoldsAndRepeatsAfterSixteenFrames) {
  run([&] {
    start();
    NuKeyboard& kb = *g_nuKeyboard;
    change({{kA, true}});
    EXPECT_EQ(kb.just('A'), 1);
    EXPECT_EQ(kb.rept('A'), 1);
    EXPECT_EQ(kb.key('A'), 1);
    std::vector<int> repeats;
    for (int i = 1; i <= 20; ++i) {
      fields(1);
      NuKeyboardIdle();
      EXPECT_EQ(kb.key('A'), 1) << i;
      EXPECT_EQ(kb.just('A'), 0) << i;
      if (kb.rept('A')) repeats.push_back(i);
    }
    EXPECT_EQ(repeats, (std::vector<int>{17, 18, 19, 20})) << "held 16 frames, then every frame";
    // Consuming: the flag once, then gone for the frame; the held flag stays.
    EXPECT_EQ(kb.reptOff('A'), 1);
    EXPECT_EQ(kb.reptOff('A'), 0);
    EXPECT_EQ(kb.key('A'), 1);
    // A second key takes over as the tracked key; the first is let go.
    change({{kB, true}});
    EXPECT_EQ(kb.just('B'), 1);
    // justOff consumes the held flag (not the pressed one), once a frame.
    EXPECT_EQ(kb.justOff('B'), 1);
    EXPECT_EQ(kb.justOff('B'), 0);
    EXPECT_EQ(kb.key('B'), 0);
    EXPECT_EQ(kb.just('B'), 1);
    fields(1);
    NuKeyboardIdle();
    EXPECT_EQ(kb.justOff('B'), 1) << "held again in the next frame";
    change({{kA, false}, {kB, false}});
    fields(1);
    NuKeyboardIdle();
    EXPECT_EQ(kb.key('A') | kb.key('B') | kb.rept('B'), 0);
    // Codes outside the caches answer 0.
    EXPECT_EQ(kb.key(255), 0);
    EXPECT_EQ(kb.justOff(1000), 0);
    end();
  });
}

TEST_F(NuKeyboardTest, ModifiersAreAskedAtTheQuery) {
  run([&] {
    start();
    NuKeyboard& kb = *g_nuKeyboard;
    struct Case {
      u8 usage;
      char ctrl, alt, shift;
    } cases[] = {{kLeftCtrl, 1, 0, 0}, {kLeftAlt, 0, 1, 0}, {kLeftShift, 0, 0, 1}};
    for (const Case& c : cases) {
      change({{c.usage, true}});
      EXPECT_EQ(kb.isCtrlDown(), c.ctrl) << int(c.usage);
      EXPECT_EQ(kb.isAltDown(), c.alt) << int(c.usage);
      EXPECT_EQ(kb.isShiftDown(), c.shift) << int(c.usage);
      change({{c.usage, false}});
      EXPECT_EQ(kb.isCtrlDown() | kb.isAltDown() | kb.isShiftDown(), 0);
    }
    end();
  });
}

TEST_F(NuKeyboardTest, KeypadAndCursorAxesAndTheKeypadsOwnCodes) {
  run([&] {
    start();
    NuKeyboard& kb = *g_nuKeyboard;
    struct Case {
      u8 usage;
      u32 kind;
      float value;
    } cases[] = {
        {kKp6, 1, 1.0f}, {kKp4, 1, -1.0f}, {kKp8, 2, -1.0f}, {kKp2, 2, 1.0f},
        {kLeft, 3, -1.0f}, {kRight, 3, 1.0f}, {kUp, 4, -1.0f}, {kDown, 4, 1.0f},
        {kKp9, 6, 1.0f}, {kPageUp, 6, 1.0f}, {kKp4, 5, 0.0f},  // side step needs Shift
        {kKp6, 7, 0.0f},                                      // no such kind
    };
    for (const Case& c : cases) {
      change({{c.usage, true}});
      EXPECT_EQ(kb.getAnalog(c.kind), c.value) << int(c.usage) << " kind " << c.kind;
      change({{c.usage, false}});
      EXPECT_EQ(kb.getAnalog(c.kind), 0.0f);
    }
    change({{kLeftShift, true}, {kKp4, true}});
    EXPECT_EQ(kb.getAnalog(5), -1.0f);
    change({{kLeftShift, false}, {kKp4, false}});
    // With Num Lock off a keypad key reports its own code, held and just pressed.
    change({{kKp8, true}});
    EXPECT_EQ(kb.just(0x68), 1);
    EXPECT_EQ(kb.key(0x68), 1);
    EXPECT_EQ(kb.key(0x26), 0) << "not the arrow's";
    change({{kKp8, false}});
    // Enter of either block is 0x0D.
    change({{kEnter, true}});
    EXPECT_EQ(kb.just(0x0D), 1);
    change({{kEnter, false}});
    // Open text input: the cursor keys edit the line and give no axis; the keypad's do while
    // Num Lock is off, and none does with it on.
    NuPs2TextInput text;
    NuPs2TextInput* saved = g_nuTextInput;
    g_nuTextInput = &text;
    text.m_inputMode = NU_INPUTMODE_INLINE;
    change({{kKp6, true}, {kLeft, true}});
    EXPECT_EQ(kb.getAnalog(1), 1.0f);
    EXPECT_EQ(kb.getAnalog(3), 0.0f);
    change({{kNumLock, true}});
    change({{kNumLock, false}});
    EXPECT_EQ(kb.getAnalog(1), 0.0f) << "Num Lock on";
    change({{kNumLock, true}});
    change({{kNumLock, false}});
    g_nuTextInput = saved;
    EXPECT_EQ(kb.getAnalog(3), -1.0f);
    change({{kKp6, false}, {kLeft, false}});
    // Clearing the triggers keeps the held cache.
    change({{kA, true}});
    kb.keyboardTrgClear();
    EXPECT_EQ(kb.just('A') | kb.rept('A'), 0);
    EXPECT_EQ(kb.key('A'), 1);
    end();
  });
}

}  // namespace

// ---- over the library's state record (no USB module: the record is written as an update
// leaves it), with the text-input driver behind the keyboard ----

namespace nu_keyboard_driver {

struct Report {
  u8 vk = 0, ascii = 0, kana = 0;
  u16 modifiers = 0;
};
// The frame's newest key as the library reports it.
void report(const Report& r) {
  u8* s = ee::ptr<u8>(kvKbdInfoAddr, kvKbdRecordSize);
  std::memset(s, 0, kvKbdRecordSize);
  le::store16(s, r.modifiers);
  s[KVKBD_LAST_UPDATED + 1] = r.vk;
  s[KVKBD_LAST_UPDATED + 2] = r.ascii;
  s[KVKBD_LAST_UPDATED + 3] = r.kana;
}

// A keyboard object on keyboard 0 handing its keys to an engine whose chat line is open
// (non-Japanese entry: each character the driver gets joins the line); frames of reports.
struct Typing {
  textest::BareEngine engine;
  NuKeyboard kb{engine.get()};
  Typing() {
    kb.m_firstTime = false;
    engine->m_inputMode = NU_INPUTMODE_INLINE;
    engine->m_inputMask = NU_INPUTMASK_HANKAKU;
  }
  ~Typing() { report({}); }
  void frames(const Report& r, int n) {
    for (int i = 0; i < n; ++i) {
      report(r);
      kb.onPs2Keyboard();
    }
  }
  std::string line() const {
    const char* p = engine->m_phraseConstructor.getIndexedString();
    return p ? std::string(p, static_cast<size_t>(engine->m_phraseConstructor.getIndexedStringLen())) : "";
  }
};

constexpr Report kA{0x41, 'a', 0, 0}, kShiftA{0x41, 'A', 0, 0x2222};

TEST(NuKeyboardDriver, PressesAndRepeatsReachTheDriver) {
  struct Case {
    const char* what;
    std::vector<std::pair<Report, int>> frames;
    const char* typed;
  } cases[] = {
      // Frames 1, 18, 19 and 20 of a 20-frame hold.
      {"held for 20 frames", {{kA, 20}}, "aaaa"},
      {"held for 17 frames", {{kA, 17}}, "a"},
      // Shift pressed on frame 11 changes the character: the count starts again there, without a
      // new press: the repeats come from frame 28 on.
      {"Shift while held", {{kA, 10}, {kShiftA, 20}}, "aAAA"},
      {"released for one frame", {{kA, 1}, {{}, 1}, {kA, 1}}, "aa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uitest::onElementHeap([&] {
      Typing t;
      for (const auto& [r, n] : c.frames) t.frames(r, n);
      EXPECT_EQ(t.line(), c.typed);
    });
  }
}

TEST(NuKeyboardDriver, AltAndCtrlFormsNeedTheirModifier) {
  uitest::onElementHeap([] {
    Typing t;
    t.frames({0x41, 'a', 0, 0x0404}, 1);  // left Alt
    EXPECT_EQ(t.kb.altJust(0x41), 1);
    EXPECT_EQ(t.kb.altKey(0x41), 1);
    EXPECT_EQ(t.kb.ctrlJust(0x41), 0);
    EXPECT_EQ(t.kb.ctrlJustOff(0x41), 0);
    EXPECT_EQ(t.kb.altJustOff(0x41), 1);
    EXPECT_EQ(t.kb.just(0x41), 0) << "the Off form consumed the pressed flag";
    EXPECT_EQ(t.kb.altReptOff(0x41), 1);
    EXPECT_EQ(t.kb.altReptOff(0x41), 0);
    t.frames({}, 1);
    t.frames({0x42, 'b', 0, 0x1111}, 1);  // Ctrl
    EXPECT_EQ(t.kb.ctrlRept(0x42), 1);
    EXPECT_EQ(t.kb.ctrlKey(0x42), 1);
    EXPECT_EQ(t.kb.altRept(0x42), 0);
    EXPECT_EQ(t.kb.ctrlReptOff(0x42), 1);
    EXPECT_EQ(t.kb.rept(0x42), 0);
  });
}

// The letter q ends the debug modes (every bit), whatever is on; the random typing of bit 8
// types letters of its tables by itself.
TEST(NuKeyboardDriver, QClearsTheDebugBitsAndBitEightTypesByItself) {
  static int debugWord = 0, clears = 0;
  uitest::onElementHeap([] {
    NuTextInputHooks h;
    h.debug_word = [] { return debugWord; };
    h.clear_debug = [] { ++clears; };
    NuTextInputSetHooks(h);
    Typing t;
    debugWord = 0;
    clears = 0;
    t.frames({0x51, 'q', 0, 0}, 1);
    EXPECT_EQ(clears, 1) << "q with no debug mode on";
    debugWord = 8;
    qe::srand(7);
    t.frames({}, 400);
    ASSERT_EQ(t.line().substr(0, 1), "q") << "the q itself was typed";
    const std::string typed = t.line().substr(1);
    EXPECT_FALSE(typed.empty());
    EXPECT_EQ(typed.find_first_not_of("kstnhmyrwaiueo()~-^ "), std::string::npos) << typed;
    debugWord = 0;
    NuTextInputSetHooks(NuTextInputHooks());
  });
}

}  // namespace nu_keyboard_driver

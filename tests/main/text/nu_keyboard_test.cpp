// The USB keyboard object over the HID module and the platform library: press, hold and the
// 16-frame repeat of the one tracked key, consumption, the keypad's own codes with Num Lock off,
// the modifiers, and the keypad and cursor keys as axes.
#include <gtest/gtest.h>

#include <vector>

#include "main/text/nu_keyboard.h"
#include "main/text/text_input.h"
#include "tests/main/platform/sys/services_fixture.h"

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
    EXPECT_EQ(kb.justOff('B'), 1);
    EXPECT_EQ(kb.just('B'), 0);
    EXPECT_EQ(kb.key('B'), 1);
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
    // Open text input: no axes.
    NuPs2TextInput text;
    NuPs2TextInput* saved = g_nuTextInput;
    g_nuTextInput = &text;
    text.m_inputMode = NU_INPUTMODE_INLINE;
    change({{kKp6, true}});
    EXPECT_EQ(kb.getAnalog(1), 0.0f);
    g_nuTextInput = saved;
    EXPECT_EQ(kb.getAnalog(1), 1.0f);
    // Clearing the triggers keeps the held cache.
    change({{kA, true}});
    kb.keyboardTrgClear();
    EXPECT_EQ(kb.just('A') | kb.rept('A'), 0);
    EXPECT_EQ(kb.key('A'), 1);
    (void)kNumLock;
    end();
  });
}

}  // namespace

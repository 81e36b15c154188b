// The USB keyboard client over the HID module's keyboard driver: the update algorithm run as
// scenarios of key changes, one update a frame.
#include <cstring>
#include <string>
#include <vector>

#include "tests/main/platform/sys/services_fixture.h"

using kvtest::fields;
using kvtest::ServicesTest;

namespace {

constexpr u8 kA = 4, kB = 5, kNumLock = 83, kKp5 = 93, kKp6 = 94, kKp7 = 95, kCaret = 46;
constexpr u8 kLeftAlt = 0xE2, kLeftShift = 0xE1;

// One frame of a scenario: key changes fed before the frame, and what the frame's update
// reports (last-updated virtual key and character; -1 skips a check).
struct Frame {
  std::vector<std::pair<u8, bool>> keys;
  int vk = 0;
  int ch = 0;
  int kana = -1;
};
Frame down(u8 u, int vk, int ch, int kana = -1) { return Frame{{{u, true}}, vk, ch, kana}; }
Frame up(u8 u) { return Frame{{{u, false}}, 0, 0}; }
Frame idle(int vk = 0, int ch = 0) { return Frame{{}, vk, ch}; }

struct KbdTest : ServicesTest {
  int kbd = -1;

  // The library up, keyboard 0 plugged and opened with `table`.
  void open(const kvKeyCodeTable* table, int delay) {
    boot();
    loadHid();
    devices.plugKeyboard(0, true);
    kvKbdInitAPI();
    kbd = kvKbdOpen(table);
    ASSERT_EQ(kbd, 0);
    kvKbdControl(kbd, 0, delay);
    // Two updates: the first request goes out, its (empty) reply is taken.
    for (int i = 0; i < 2; ++i) {
      kvKbdUpdate(kbd);
      fields(1);
    }
  }

  // Feeds frame i, updates, and checks frame i - 1: the update of frame i takes the report
  // that the request of frame i - 1 carried.
  void play(const std::vector<Frame>& frames) {
    for (std::size_t i = 0; i <= frames.size(); ++i) {
      if (i < frames.size()) devices.keys(0, frames[i].keys);
      kvKbdUpdate(kbd);
      fields(1);
      if (i == 0) continue;
      const Frame& f = frames[i - 1];
      EXPECT_EQ(kvKbdGetKeyCodeLastUpdated(kbd), f.vk) << "frame " << i - 1;
      if (f.ch >= 0) {
        EXPECT_EQ(kvKbdGetAsciiCodeLastUpdated(kbd), f.ch) << "frame " << i - 1;
      }
      if (f.kana >= 0) {
        EXPECT_EQ(kvKbdGetKanaCodeLastUpdated(kbd), f.kana) << "frame " << i - 1;
      }
    }
  }
};

TEST_F(KbdTest, NewestKeyWins) {
  run([&] {
    open(&kvKeyTable_jp106, 30);
    play({
        down(kA, 'A', 'a', 0xC1),
        idle(),
        down(kB, 'B', 'b'),  // while A is held
        idle(),
        up(kB),  // A is still held, but it is not new again
        idle(),
        up(kA),
        Frame{{{kLeftShift, true}, {kA, true}}, 'A', 'A', 0xC1},  // a key wins over Shift
        Frame{{{kA, false}, {kLeftShift, false}}, 0, 0},
        down(kLeftShift, 16, 0),  // Shift alone: a modifier event
        up(kLeftShift),
    });
  });
}

TEST_F(KbdTest, HeldKeyRepeatsAfterTheDelay) {
  for (int delay : {30, -1}) {
    SCOPED_TRACE(delay);
    run([&] {
      open(&kvKeyTable_jp106, delay);
      std::vector<Frame> frames{down(kA, 'A', 'a')};
      for (int i = 1; i <= 34; ++i)
        frames.push_back(delay > 0 && i >= 30 ? idle('A', 'a') : idle());
      frames.push_back(up(kA));
      frames.push_back(idle());
      play(frames);
      // The key-held test sees the virtual key while it is down only.
      EXPECT_EQ(kvKbdTestCommonKeyDown(kbd, 'A'), 0);
    });
  }
}

TEST_F(KbdTest, PullingTheKeyboardOutEndsTheRepeat) {
  run([&] {
    open(&kvKeyTable_jp106, 5);
    play({down(kA, 'A', 'a'), idle()});
    devices.plugKeyboard(0, false);
    for (int i = 0; i < 12; ++i) {
      kvKbdUpdate(kbd);
      fields(1);
      EXPECT_EQ(kvKbdGetKeyCodeLastUpdated(kbd), 0) << i;
    }
    EXPECT_EQ(kvKbdTestCommonKeyDown(kbd, 'A'), 0);
  });
}

TEST_F(KbdTest, AltCodeTypedOnTheKeypad) {
  run([&] {
    open(&kvKeyTable_jp106, 30);
    play({
        down(kNumLock, 0x90, 0),
        up(kNumLock),
        down(kLeftAlt, 18, 0),
        down(kKp6, 102, 0),
        up(kKp6),
        down(kKp5, 101, 0),
        up(kKp5),
        Frame{{{kLeftAlt, false}}, 0, 65},  // the code completes as Alt goes up
        idle(),
    });
    EXPECT_EQ(kvKbdTestNumLocked(kbd), 1);
  });
}

TEST_F(KbdTest, KeypadFollowsNumLock) {
  run([&] {
    open(&kvKeyTable_jp106, 30);
    play({
        down(kKp7, 0x24, 0),  // Num Lock off: Home
        up(kKp7),
        down(kNumLock, 0x90, 0),
        up(kNumLock),
        down(kKp7, 103, '7'),
        up(kKp7),
        Frame{{{kLeftShift, true}, {kKp7, true}}, 0x24, 0},  // Shift turns it back into Home
        Frame{{{kKp7, false}, {kLeftShift, false}}, 0, 0},
    });
    // Held keys: the keypad bit of usage 95 and the key-held test on its virtual key.
    devices.key(0, kKp7, true);
    for (int i = 0; i < 2; ++i) {
      kvKbdUpdate(kbd);
      fields(1);
    }
    EXPECT_EQ(kvKbdGetTenKeyInfo(kbd), 1u << (kKp7 - 83));
    EXPECT_EQ(kvKbdGetExtraKeyInfo(kbd), 0u);
    EXPECT_EQ(kvKbdTestCommonKeyDown(kbd, 103), 1);
    EXPECT_EQ(kvKbdTestCommonKeyDown(kbd, 0x24), 0);
  });
}

TEST_F(KbdTest, DeadKeyComposesOrEmitsBothCharacters) {
  // A table with '^' as dead key 0, composing only with 'a'.
  static kvKeyCodeTable table;
  table = kvKeyTable_jp106;
  std::memset(table.Extension, 0, sizeof table.Extension);
  table.StrokeTable[0] = '^';
  table.Extension[0 * 128 + 'a'] = 0xE2;
  run([&] {
    open(&table, 30);
    play({
        down(kCaret, 0xDE, 0),  // withheld
        up(kCaret),
        down(kA, 'A', 0xE2),  // composed
        up(kA),
        down(kCaret, 0xDE, 0),
        up(kCaret),
        down(kB, 'B', '^'),  // no composition: the dead character first...
        idle('B', 'b'),      // ...then the key's own, in the next update
        up(kB),
    });
  });
}

TEST_F(KbdTest, BadNumbersAndClosedKeyboards) {
  run([&] {
    open(&kvKeyTable_jp106, 30);
    EXPECT_EQ(kvKbdUpdate(2), 0);
    EXPECT_EQ(kvKbdUpdate(-1), 0);
    EXPECT_EQ(kvKbdGetKeyCodeLastUpdated(5), 0);
    EXPECT_EQ(kvKbdOpen(nullptr), -1);
    EXPECT_EQ(kvKbdOpen(&kvKeyTable_jp106), 1);
    EXPECT_EQ(kvKbdOpen(&kvKeyTable_jp106), -1);  // both taken
    kvKbdClose(1);
    EXPECT_EQ(kvKbdUpdate(1), 1);  // closed: nothing done
  });
}

TEST(KvKeyTable, Jp106LayoutRows) {
  const kvKeyCodeTable& t = kvKeyTable_jp106;
  EXPECT_EQ(t.VKTable[53], 25);  // marks the table as Japanese
  for (int u = 4; u <= 29; ++u) {
    EXPECT_EQ(t.VKTable[u], 'A' + (u - 4));
    EXPECT_EQ(t.AsciiTable[u * 4], 'a' + (u - 4));
    EXPECT_EQ(t.AsciiTable[u * 4 + 1], 'A' + (u - 4));
    EXPECT_GE(t.Extension[u * 2], 0xA1);  // every letter key has a kana
  }
  const u8 cursor[10] = {0x2D, 0x24, 0x21, 0x2E, 0x23, 0x22, 0x27, 0x25, 0x28, 0x26};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(t.VKTable[73 + i], cursor[i]);
  EXPECT_EQ(t.VKTable[83], 0x90);
  for (int u = 89; u <= 97; ++u) EXPECT_EQ(t.AsciiTable[u * 4 + 1], '1' + (u - 89));
  for (int u = 0; u < 256; ++u) EXPECT_EQ(t.AsciiTable[u * 4 + 3], 0) << u;  // no AltGr
  kvKeyCodeTable copy = t;
  __kvKbdDecodeKeyCode(&copy);
  EXPECT_NE(std::memcmp(&copy, &t, sizeof t), 0);
  __kvKbdDecodeKeyCode(&copy);
  EXPECT_EQ(std::memcmp(&copy, &t, sizeof t), 0);
}

}  // namespace

namespace kbd_script_test {

// Every printable ASCII character that an input script's quoted text types comes out of the
// Japanese 106-key table as that character: the script's key and Shift agree with the table;
// the named keys give the table's virtual keys.
TEST(KeyboardScript, QuotedTextsTypeTheirCharactersOnThe106KeyTable) {
  for (int c = 0x20; c <= 0x7E; ++c) {
    std::string text(1, static_cast<char>(c));
    if (c == '"' || c == '\\') text = "\\" + text;
    std::vector<console::iop::UsbScriptEvent> ev;
    std::string error;
    ASSERT_TRUE(console::iop::parseUsbScript("at 0 key text \"" + text + "\"", &ev, &error)) << error;
    bool shift = false;
    u8 usage = 0;
    for (const auto& e : ev) {
      if (e.kind != console::iop::UsbScriptEvent::keyDown) continue;
      if (e.usage == 225) shift = true;
      else usage = e.usage;
    }
    ASSERT_NE(usage, 0) << c;
    EXPECT_EQ(kvKeyTable_jp106.AsciiTable[usage * 4 + (shift ? 1 : 0)], c) << "character " << c;
  }
  struct Named {
    const char* name;
    u8 vk;
  } names[] = {{"enter", 0x0D}, {"escape", 0x1B}, {"tab", 0x09}, {"backspace", 0x08}, {"space", 0x20},
               {"left", 0x25}, {"right", 0x27}, {"up", 0x26}, {"down", 0x28}, {"convert", 0x1C}, {"kanji", 25}};
  for (const Named& n : names) {
    std::vector<console::iop::UsbScriptEvent> ev;
    std::string error;
    ASSERT_TRUE(console::iop::parseUsbScript(std::string("at 0 key press ") + n.name, &ev, &error)) << error;
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(kvKeyTable_jp106.VKTable[ev[0].usage], n.vk) << n.name;
  }
  // The yen key types the yen sign; the Kana key is 0x15.
  EXPECT_EQ(kvKeyTable_jp106.AsciiTable[137 * 4], 0xA5);
  EXPECT_EQ(kvKeyTable_jp106.VKTable[136], 0x15);
}

}  // namespace kbd_script_test

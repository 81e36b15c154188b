// The standard module stand-ins: the USB devices' reports, the keyboard and mouse servers'
// replies, the battery clock record and the keyboard and mouse lines of input scripts.
#include <gtest/gtest.h>

#include <cstring>

#include "console/iop/modules.h"
#include "console/sif/sif.h"
#include "tests/console/ee/ee_fixture.h"

using namespace console::iop;

namespace {

// The cast back to s16 restores the sign: the bytes FC FF make 65532, which becomes -4.
s16 get16(const u8* p) { return static_cast<s16>(p[0] | p[1] << 8); }
s32 get32(const u8* p) {
  return static_cast<s32>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24);
}

TEST(UsbKeyboard, ReportsQueueInOrderWithTheModifiersTwice) {
  UsbDevices d;
  d.key(0, 4, true);  // unplugged: ignored
  EXPECT_EQ(d.keyboardReply(0)[61], 0);
  d.plugKeyboard(0, true);
  // Modifiers take no key slot: 0xE1 is the second modifier usage after 0xE0 and sets bit 1, hence
  // 0x02 in bytes 0 and 1 of each report.
  d.key(0, 0xE1, true);  // left Shift
  d.key(0, 4, true);
  d.key(0, 4, true);  // host auto-repeat: no new report
  d.key(0, 5, true);
  // Releasing a key closes its gap, so usage 5 moves from the second slot to the first in the last
  // expected report.
  d.key(0, 4, false);
  const u8 expected[4][8] = {
      {0x02, 0x02, 0, 0, 0, 0, 0, 0},
      {0x02, 0x02, 4, 0, 0, 0, 0, 0},
      {0x02, 0x02, 4, 5, 0, 0, 0, 0},
      {0x02, 0x02, 5, 0, 0, 0, 0, 0},
  };
  for (auto& e : expected) {
    auto r = d.keyboardReply(0);
    EXPECT_EQ(std::memcmp(r.data(), e, 8), 0);
    EXPECT_EQ(r[41], 8);
    // Byte 60 tells a new report from a repeat of the current state, and byte 61 tells whether the
    // keyboard is there.
    EXPECT_EQ(r[60], 1);
    EXPECT_EQ(r[61], 1);
  }
  auto still = d.keyboardReply(0);  // nothing queued: the current state, unchanged
  EXPECT_EQ(still[2], 5);
  EXPECT_EQ(still[60], 0);
  // Seven keys: the report has six slots; the seventh is not reported.
  for (u8 u = 10; u < 16; ++u) d.key(0, u, true);
  // The flush drops the queued reports but not the held keys: 5 and 10 to 15 are still down, seven
  // keys for the slots in bytes 2 to 7.
  d.flushKeyboard(0);
  auto full = d.keyboardReply(0);
  EXPECT_EQ(full[60], 0);
  for (int i = 2; i < 8; ++i) EXPECT_NE(full[i], 0) << i;
  EXPECT_EQ(full[8], 0);
}

TEST(UsbKeyboard, LockKeysToggleTheirLightsAndTheQueueIsBounded) {
  UsbDevices d;
  d.plugKeyboard(1, true);
  // The press toggles the light and the release does not, so one tap leaves Num Lock lit.
  d.key(1, kUsageNumLock, true);
  d.key(1, kUsageNumLock, false);
  d.key(1, kUsageCapsLock, true);
  EXPECT_EQ(d.lights(1), kLightNum | kLightCaps);
  // Only the three lowest bits are kept, so 0xFF is stored as 7.
  d.setLights(1, 0xFF);
  EXPECT_EQ(d.lights(1), 7);
  // The lock keys above have queued reports of their own, which would otherwise count against the
  // limit measured below.
  d.flushKeyboard(1);
  // The pattern is 4 down, 5 down, 4 up, 5 up. Each event changes the state, so none is dropped as
  // a repeat and all 200 try to enter the queue.
  for (int i = 0; i < 200; ++i) d.key(1, static_cast<u8>(4 + i % 2), i % 4 < 2);
  int reports = 0;
  while (d.keyboardReply(1)[60]) ++reports;
  EXPECT_EQ(reports, static_cast<int>(UsbDevices::kQueueLimit));
  EXPECT_EQ(d.keyboardReply(5)[61], 0);  // no such keyboard
}

TEST(UsbKeyboard, PullingItOutReleasesHeldKeysFirst) {
  UsbDevices d;
  d.plugKeyboard(0, true);
  d.key(0, 4, true);
  // Takes the press out of the queue, so the next report can only be the release that pulling the
  // plug adds.
  d.keyboardReply(0);
  d.plugKeyboard(0, false);
  // The release is still delivered as from a present keyboard; only the reply after it shows byte
  // 61 as 0, so a reader never keeps a key held down.
  auto r = d.keyboardReply(0);
  EXPECT_EQ(r[61], 1);
  EXPECT_EQ(r[60], 1);
  EXPECT_EQ(r[2], 0);
  EXPECT_EQ(d.keyboardReply(0)[61], 0);
}

TEST(UsbMouse, MovementAccumulatesAndSaturatesAcrossReplies) {
  UsbDevices d;
  d.mouseMove(0, 5, 5);  // unplugged
  EXPECT_EQ(get32(d.mouseReply(0).data() + 12), 0);
  d.plugMouse(0, true);
  d.mouseMove(0, 3, -4, 1);
  d.mouseMove(0, 40000, 0, 0);
  // Presses are counted, not just the final state: this rise gives 1, and the explicit 5 below is
  // taken in place of the two rises it shows, which makes 6.
  d.mouseButtons(0, 1);
  d.mouseButtons(0, 0);
  d.mouseButtons(0, 3, 5);  // the host counted more presses than it reported rises
  auto r = d.mouseReply(0);
  EXPECT_EQ(get32(r.data() + 0), 1 + 5);
  // The movement adds up to 3 + 40000 = 40003, but the field holds an s16. The first reply gives
  // 32767 and the second the remaining 7236.
  EXPECT_EQ(get16(r.data() + 4), 32767);  // the rest waits for the next reply
  EXPECT_EQ(get16(r.data() + 6), -4);
  EXPECT_EQ(get16(r.data() + 8), 3);
  EXPECT_EQ(get16(r.data() + 10), 1);
  EXPECT_EQ(get32(r.data() + 12), 1);
  EXPECT_EQ(get32(r.data() + 20), 1);
  r = d.mouseReply(0);
  EXPECT_EQ(get16(r.data() + 4), 40003 - 32767);
  EXPECT_EQ(get32(r.data() + 0), 0);
  // The word at 20 stays 1 while a reply still brings something new, here the carried movement,
  // and falls to 0 in the third reply.
  EXPECT_EQ(get32(r.data() + 20), 1);
  r = d.mouseReply(0);
  EXPECT_EQ(get16(r.data() + 4), 0);
  EXPECT_EQ(get32(r.data() + 20), 0);
  EXPECT_EQ(get32(r.data() + 12), 1);  // still plugged in: the reply carries data
}

TEST(BatteryClock, JapanTimeRecord) {
  struct Case {
    s64 utc;
    u8 bytes[8];
  };
  // Each digit takes four bits: seconds, minutes and hours in bytes 1 to 3, then day, month and
  // year in bytes 5 to 7. Japan is 9 hours ahead, so 2000-02-29 15:59:58 UTC becomes 00:59:58 on 1
  // March, and the last case is one second before 2000 there.
  const Case cases[] = {
      {1070236800, {0, 0x00, 0x00, 0x09, 0, 0x01, 0x12, 0x03}},
      {951782400 + 15 * 3600 + 59 * 60 + 58, {0, 0x58, 0x59, 0x00, 0, 0x01, 0x03, 0x00}},
      {946652400 - 1, {0, 0x59, 0x59, 0x23, 0, 0x31, 0x12, 0x99}},
  };
  for (const Case& c : cases) {
    auto r = japanClockRecord(c.utc);
    EXPECT_EQ(std::memcmp(r.data(), c.bytes, 8), 0) << c.utc;
  }
}

TEST(UsbScript, KeyboardAndMouseLines) {
  std::vector<UsbScriptEvent> ev;
  std::string error;
  ASSERT_TRUE(parseUsbScript("at 0 plug\n"
                             "at 10 key down 4 0x05   # a and b\n"
                             "at +2 key up 4\n"
                             "at 20 mouse move 3 -4 1\n"
                             "at 21 mouse buttons 1\n"
                             "at 28 pad1 press start\n"
                             "at +2 text ab\n",
                             &ev, &error))
      << error;
  // The plug and pad1 lines give no events, yet "+2" counts from the line before whatever its
  // kind: 28 + 2 = 30. The text then taps a at 30 and 31 and b at 32 and 33, four of the nine
  // events.
  ASSERT_EQ(ev.size(), 9u);
  EXPECT_EQ(ev[0].field, 10u);
  EXPECT_EQ(ev[1].usage, 5);
  EXPECT_EQ(ev[2].kind, UsbScriptEvent::keyUp);
  EXPECT_EQ(ev[2].field, 12u);
  EXPECT_EQ(ev[3].dy, -4);
  EXPECT_EQ(ev[4].buttons, 1);
  EXPECT_EQ(ev[5].usage, 4);
  EXPECT_EQ(ev[8].field, 33u);
  const char* bad[] = {"at x key down 4", "at 1 key down 300", "at 1 key press 4",
                       "at 1 mouse move 1", "at 1 mouse buttons 0x10000", "at 1 text A!"};
  for (const char* b : bad) {
    std::string text = std::string("# first\n") + b + "\n";
    EXPECT_FALSE(parseUsbScript(text, &ev, &error)) << b;
    EXPECT_EQ(error.rfind("input script line 2:", 0), 0u) << error;
  }
}

// A quoted text: each character on its key, Shift (usage 225) held around the shifted ones, one
// every 2 fields; "\"" and "\\" inside, a '#' inside is no comment. Named keys are tapped the
// same way.
TEST(UsbScript, QuotedTextsAndNamedKeys) {
  std::vector<UsbScriptEvent> ev;
  std::string error;
  // After the C++ escapes the script holds a, B, a space, #, an escaped backslash and an escaped
  // quote: six characters, starting at fields 10, 12, 14, 16, 18 and 20.
  ASSERT_TRUE(parseUsbScript("at 10 key text \"aB #\\\\\\\"\"  # a comment\n"
                             "at 30 key press enter kanji\n",
                             &ev, &error))
      << error;
  // Order counts within a field too: Shift goes down before its key and comes up after it, or the
  // key would be seen unshifted.
  struct Want {
    u64 field;
    UsbScriptEvent::Kind kind;
    u8 usage;
  } want[] = {
      {10, UsbScriptEvent::keyDown, 4},   {11, UsbScriptEvent::keyUp, 4},      // a
      {12, UsbScriptEvent::keyDown, 225}, {12, UsbScriptEvent::keyDown, 5},    // B
      {13, UsbScriptEvent::keyUp, 5},     {13, UsbScriptEvent::keyUp, 225},
      {14, UsbScriptEvent::keyDown, 44},  {15, UsbScriptEvent::keyUp, 44},     // a space
      {16, UsbScriptEvent::keyDown, 225}, {16, UsbScriptEvent::keyDown, 32},   // #
      {17, UsbScriptEvent::keyUp, 32},    {17, UsbScriptEvent::keyUp, 225},
      {18, UsbScriptEvent::keyDown, 135}, {19, UsbScriptEvent::keyUp, 135},    // the backslash on "ro"
      {20, UsbScriptEvent::keyDown, 225}, {20, UsbScriptEvent::keyDown, 31},   // the quote
      {21, UsbScriptEvent::keyUp, 31},    {21, UsbScriptEvent::keyUp, 225},
      {30, UsbScriptEvent::keyDown, 40},  {31, UsbScriptEvent::keyUp, 40},     // enter
      {32, UsbScriptEvent::keyDown, 53},  {33, UsbScriptEvent::keyUp, 53},     // kanji
  };
  // A wrong count has to end the test here, as the loop runs over ev and would read past the end
  // of want.
  ASSERT_EQ(ev.size(), std::size(want));
  for (std::size_t i = 0; i < ev.size(); ++i) {
    EXPECT_EQ(ev[i].field, want[i].field) << i;
    EXPECT_EQ(ev[i].kind, want[i].kind) << i;
    EXPECT_EQ(ev[i].usage, want[i].usage) << i;
  }
  const char* bad[] = {"at 1 key text \"open", "at 1 key text \"caf\xE9\"", "at 1 key press enter nokey",
                       "at 1 key press"};
  for (const char* b : bad) {
    EXPECT_FALSE(parseUsbScript(b, &ev, &error)) << b;
    EXPECT_EQ(error.rfind("input script line 1:", 0), 0u) << error;
  }
}

// The servers over SIF: the keyboard's lights request and an update, the mouse's reply.
TEST(HidServers, AnswerOverSif) {
  // Declared first so that the devices outlive the I/O processor whose modules are registered with
  // them.
  UsbDevices devices;
  eetest::Scenario s;
  Iop iop;
  registerStandardModules(iop, devices);
  s.run([&] {
    sceSifInitRpc(0);
    ASSERT_GT(sceSifLoadModule(kHidPath, 0, nullptr), 0);
    sceSifClientData kbd{}, mouse{};
    ASSERT_EQ(sceSifBindRpc(&kbd, kKeyboardServer, 0), 0);
    ASSERT_EQ(sceSifBindRpc(&mouse, kMouseServer, 0), 0);
    ASSERT_NE(kbd.server, nullptr);
    ASSERT_NE(mouse.server, nullptr);
    devices.plugKeyboard(0, true);
    devices.plugMouse(1, true);
    u8* send = ee::mainMemory() + 0x100000;
    u8* recv = send + 0x100;
    // The function number carries the whole request: 0x300 plus the keyboard number, with the
    // lights from bit 16 up, so 0x50300 sets lights 5 on keyboard 0.
    ASSERT_EQ(sceSifCallRpc(&kbd, 0x300 + 0 + (5u << 16), 0, nullptr, 0, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(devices.lights(0), 5);
    devices.key(0, 4, true);
    ASSERT_EQ(sceSifCallRpc(&kbd, 0, 0, send, 64, recv, 64, nullptr, nullptr), 0);
    EXPECT_EQ(recv[2], 4);
    // The lights set by the earlier request come back in byte 42 of the update.
    EXPECT_EQ(recv[42], 5);
    EXPECT_EQ(recv[60], 1);
    devices.mouseMove(1, -7, 9);
    // For the mouse server the function number is the mouse number, so 1 reaches the mouse plugged
    // in above and 9 finds none.
    ASSERT_EQ(sceSifCallRpc(&mouse, 1, 0, send, 64, recv, 64, nullptr, nullptr), 0);
    EXPECT_EQ(get16(recv + 4), -7);
    EXPECT_EQ(get16(recv + 6), 9);
    ASSERT_EQ(sceSifCallRpc(&mouse, 9, 0, send, 64, recv, 64, nullptr, nullptr), 0);
    EXPECT_EQ(get32(recv + 12), 0);  // no such mouse: no data
  });
}

}  // namespace

namespace {

TEST(UsbScript, PlaysAsFieldsBegin) {
  UsbDevices devices;
  eetest::Scenario s;
  std::vector<UsbScriptEvent> ev;
  std::string error;
  ASSERT_TRUE(parseUsbScript("at 3 key down 4\nat 5 mouse move 2 3\n", &ev, &error)) << error;
  s.run([&] {
    // The test plugs nothing in itself, and keys and movement of an absent device are ignored, so
    // playing the script has to make the devices present.
    ASSERT_GE(playUsbScript(devices, ev), 0);
    for (int i = 0; i < 2; ++i) sceGsSyncV(0);
    EXPECT_EQ(devices.keyboardReply(0)[2], 0);  // field 2: not yet
    // This third sync begins field 3 and with it the key press; two more reach field 5, where the
    // mouse line plays.
    sceGsSyncV(0);
    EXPECT_EQ(devices.keyboardReply(0)[2], 4);
    for (int i = 0; i < 2; ++i) sceGsSyncV(0);
    EXPECT_EQ(get16(devices.mouseReply(0).data() + 6), 3);
  });
}

}  // namespace

// The pad front end: the dead zone and direction bits, press/release/repeat, the connection
// phases against the console's pad library, the motors, unplugging and the keyboard's
// emulated buttons.
#include <gtest/gtest.h>

#include <cstring>

#include "console/pad/pad.h"
#include "main/core/pad.h"
#include "tests/console/ee/ee_fixture.h"

namespace {

// Read data: status 0, analog mode, buttons (1 = pressed), rx, ry, lx, ly.
struct Read {
  u8 bytes[32] = {};
  Read(u16 buttons, u8 rx = 128, u8 ry = 128, u8 lx = 128, u8 ly = 128, u8 mode = 0x73) {
    bytes[1] = mode;
    // Buttons travel active low, high byte first: a pressed button is a 0 bit, so the mask is
    // inverted before it is split.
    bytes[2] = static_cast<u8>(~buttons >> 8);
    bytes[3] = static_cast<u8>(~buttons);
    bytes[4] = rx, bytes[5] = ry, bytes[6] = lx, bytes[7] = ly;
  }
};

QePad freshPad(int port) {
  QePad p;
  // Zeroed edges, counts and flags make the first Install see every held button as new. The axes
  // are then set to 128, because 0 would mean a stick pushed fully left or up.
  std::memset(&p, 0, sizeof p);
  p.port = static_cast<s16>(port);
  p.rx = p.ry = p.lx = p.ly = 128;
  return p;
}

TEST(QePadInstall, DeadZoneAndDirectionBits) {
  struct Case {
    u8 raw;
    u16 value;
  };
  // Raw 80 to 175 is the dead zone and reads as 128. Outside it the slope is 128/80 = 1.6, with
  // the distance from the centre truncated: raw 39 is 41 below 80, 41 × 1.6 = 65.6, so 128 - 65 =
  // 63. Raw 255 gives 256, which is why the value needs a u16.
  const Case zone[] = {{0, 0},     {1, 2},     {39, 63},   {40, 64},   {80, 128}, {81, 128},
                       {128, 128}, {175, 128}, {176, 129}, {215, 192}, {216, 193}, {255, 256}};
  for (const Case& c : zone) EXPECT_EQ(QePadDeadZone(c.raw), c.value) << int(c.raw);

  struct Dir {
    u8 rx, ry, lx, ly;
    u64 bits;
  };
  // A direction bit needs a scaled value below 64 or above 192. Raw 40 and 215 land exactly on 64
  // and 192 and give none, while 39 and 216 give one.
  const Dir dirs[] = {
      {128 + 47, 128 - 47, 128, 128, 0},
      {255, 128, 128, 128, QE_PAD_RSTICK_RIGHT},
      {0, 128, 128, 128, QE_PAD_RSTICK_LEFT},
      {128, 39, 128, 128, QE_PAD_RSTICK_UP},
      {128, 216, 128, 128, QE_PAD_RSTICK_DOWN},
      {128, 128, 255, 128, QE_PAD_LSTICK_RIGHT},
      {128, 128, 0, 128, QE_PAD_LSTICK_LEFT},
      {128, 128, 128, 0, QE_PAD_LSTICK_UP},
      {128, 128, 40, 215, 0},
      {0, 255, 255, 0, QE_PAD_RSTICK_LEFT | QE_PAD_RSTICK_DOWN | QE_PAD_LSTICK_RIGHT | QE_PAD_LSTICK_UP},
  };
  for (const Dir& d : dirs) {
    QePad p = freshPad(1);
    p.Install(Read(SCE_PADRdown, d.rx, d.ry, d.lx, d.ly).bytes);
    EXPECT_EQ(p.key, d.bits | SCE_PADRdown) << int(d.rx) << "," << int(d.ry) << "," << int(d.lx) << "," << int(d.ly);
    // The stick directions are merged into key only; nama keeps the plain buttons.
    EXPECT_EQ(p.nama, SCE_PADRdown);
    EXPECT_TRUE(p.is_anacon);
  }
  // Digital mode: no direction bits, the axes keep their values.
  QePad p = freshPad(1);
  // This analog read leaves lx at 0. The digital read after it carries 128, so an lx still at 0
  // shows that its axis bytes were ignored.
  p.Install(Read(0, 0, 0, 0, 0).bytes);
  p.Install(Read(SCE_PADLup, 128, 128, 128, 128, 0x41).bytes);
  EXPECT_FALSE(p.is_anacon);
  EXPECT_EQ(p.key, SCE_PADLup);
  EXPECT_EQ(p.lx, 0);
  // A read with an error status clears the frame's edges and centres the axes.
  Read bad(SCE_PADLup);
  bad.bytes[0] = 0xFF;
  p.Install(bad.bytes);
  EXPECT_EQ(p.just | p.just_up | p.rept, 0u);
  EXPECT_EQ(p.lx, 128);
}

TEST(QePadInstall, PressReleaseAndRepeat) {
  QePad p = freshPad(1);
  const u64 X = SCE_PADRdown, O = SCE_PADRright;
  p.Install(Read(X).bytes);
  EXPECT_EQ(p.just, X);
  EXPECT_EQ(p.rept, X);
  for (int frame = 1; frame <= 16; ++frame) {
    p.Install(Read(X).bytes);
    EXPECT_EQ(p.just, 0u) << frame;
    EXPECT_EQ(p.rept, 0u) << frame;  // 16 steps are not more than 16
  }
  p.Install(Read(X).bytes);
  EXPECT_EQ(p.rept, X);  // the 17th step
  // Pressing O while X is held puts only O in rept; X does not repeat along with it.
  p.Install(Read(X | O).bytes);
  EXPECT_EQ(p.just, O);
  EXPECT_EQ(p.rept, O);
  p.Install(Read(X | O).bytes);
  EXPECT_EQ(p.rept, 0u);
  p.Install(Read(X).bytes);  // a release restarts the count of what is still held
  EXPECT_EQ(p.just_up, O);
  EXPECT_EQ(p.rept, 0u);
  for (int frame = 1; frame <= 16; ++frame) p.Install(Read(X).bytes);
  EXPECT_EQ(p.rept, 0u);
  p.Install(Read(X).bytes);
  EXPECT_EQ(p.rept, X);
  // Off withdraws the repeat for this frame but leaves the button held in key.
  p.Off(X);
  EXPECT_EQ(p.rept, 0u);
  EXPECT_EQ(p.key, X);
}

struct PadScenario : ::testing::Test {
  eetest::Scenario s;
  console::pad::Pads pads;
  // The hooks are global, so one left installed would feed buttons to the next test.
  void TearDown() override { qe_pad_hooks = {}; }

  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      sceGsSyncV(0);
      QeReadPad();
    }
  }
};

TEST_F(PadScenario, ConnectsThroughThePhasesAndDrivesTheMotors) {
  pads.plug(0, console::pad::Controller::pressure);
  s.run([&] {
    QeInitPad();
    QePad& p = pad.pad[0];
    // Connecting takes several reads, one per frame; phase 99 is the settled state.
    frames(30);
    EXPECT_EQ(p.phase, 99);
    EXPECT_TRUE(p.is_connecting);
    EXPECT_TRUE(p.is_anacon);
    EXPECT_TRUE(p.has_act);
    EXPECT_TRUE(p.is_press_mode);
    EXPECT_FALSE(pad.pad[1].is_connecting);

    struct Step {
      u8 big, small;
      u8 large, smallOn;
    };
    // The rows run in order on one pad, since the large motor's state carries over: 31 gives 200
    // from rest, but 31 once it is already turning.
    const Step steps[] = {
        {30, 0, 0, 0},     // 30 does not start the large motor
        {31, 1, 200, 1},   // 31 starts it at 200
        {31, 0, 31, 0},    // and keeps it at 31
        {30, 0, 0, 0},     // below 31 it stops
    };
    for (const Step& st : steps) {
      // The request lasts one frame: big_act is back at 0 after the read, so it is set again for
      // each step.
      p.big_act = st.big;
      p.small_act = static_cast<char>(st.small);
      frames(1);
      EXPECT_EQ(pads.motors(0).large, st.large) << int(st.big);
      EXPECT_EQ(pads.motors(0).small, st.smallOn) << int(st.big);
      EXPECT_EQ(p.big_act, 0);
    }
    QePad::vibrate_ratio = 0.5f;  // 60 × 0.5 = 30: not enough to start
    p.big_act = 60;
    frames(1);
    EXPECT_EQ(pads.motors(0).large, 0);
    // The ratio is static and shared by all pads, so it is put back for later tests.
    QePad::vibrate_ratio = 1.0f;
  });
}

TEST_F(PadScenario, UnplugClearsTheEdgesAndReplugConnectsAgain) {
  pads.plug(0, console::pad::Controller::analog);
  s.run([&] {
    QeInitPad();
    QePad& p = pad.pad[0];
    frames(20);
    ASSERT_EQ(p.phase, 99);
    EXPECT_FALSE(p.is_press_mode);  // an analog controller without pressure buttons
    // A deflected stick and a fresh press give the unplug something to clear.
    pads.setStick(0, console::pad::Stick::left, 0, 128);
    pads.press(0, SCE_PADstart);
    frames(1);
    ASSERT_EQ(p.just & SCE_PADstart, SCE_PADstart);
    ASSERT_EQ(p.lx, 0);
    pads.unplug(0);
    frames(1);
    EXPECT_FALSE(p.is_connecting);
    EXPECT_EQ(p.phase, 0);
    EXPECT_EQ(p.just | p.just_up | p.rept, 0u);
    EXPECT_EQ(p.lx, 128);
    EXPECT_EQ(p.key & SCE_PADstart, SCE_PADstart);  // kept
    // Start is let go before the replug, so key can reach 0 only if new reads replace the kept
    // value.
    pads.release(0, SCE_PADstart);
    pads.plug(0, console::pad::Controller::digital);
    frames(10);
    EXPECT_EQ(p.phase, 99);
    EXPECT_TRUE(p.is_connecting);
    EXPECT_FALSE(p.is_anacon);
    EXPECT_EQ(p.key, 0u);
  });
}

TEST_F(PadScenario, KeyboardButtonsReachPortZeroOnly) {
  pads.plug(0, console::pad::Controller::digital);
  // Port 1 has a controller too, so its empty key is not just the result of a missing pad.
  pads.plug(1, console::pad::Controller::digital);
  qe_pad_hooks.getEmuKeydata = [] { return static_cast<u64>(SCE_PADLleft); };
  s.run([&] {
    QeInitPad();
    frames(10);
    EXPECT_EQ(pad.pad[0].key, SCE_PADLleft);
    // The emulated button shows in key but not in nama, which holds what the controller itself
    // reported.
    EXPECT_EQ(pad.pad[0].nama, 0u);
    EXPECT_EQ(pad.pad[1].key, 0u);
  });
}

}  // namespace

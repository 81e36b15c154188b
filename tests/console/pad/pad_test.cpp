// The pad library over modelled controllers: read-data bytes, connection states and requests
// as fields pass, unplugging, motors, and the input script.
#include <gtest/gtest.h>

#include <cstring>

#include "console/pad/pad.h"
#include "tests/console/ee/ee_fixture.h"

using console::pad::Controller;
using console::pad::Pads;
using console::pad::ScriptEvent;
using console::pad::Stick;
using eetest::Scenario;

namespace {

// One buffer for each port, static so that it outlives the open port. Each row is 256 bytes, a
// multiple of 64, so the second row is aligned like the first.
alignas(64) u8 g_dmaBuffer[2][256];

// sceGsSyncV(0) returns when the next field begins, so this moves the modelled clock on by n
// fields. Requests and connection states advance with it.
void waitFields(int n) {
  for (int i = 0; i < n; ++i) sceGsSyncV(0);
}

// Waits for a request to end; returns its final state.
int waitRequest(int port) {
  int r;
  while ((r = scePadGetReqState(port, 0)) == scePadReqStateBusy) waitFields(1);
  // Complete or failed: the loop has no limit and leaves the caller to tell the two apart.
  return r;
}

// Brings a pressure controller to analog mode with motors and pressure, as the game's pad code does.
void bringUp(int port) {
  // A failing ASSERT here returns from bringUp alone, and the calling test carries on. The wait
  // below ends only for a controller that reaches the stable state, so an empty port or a digital
  // controller would loop without end.
  ASSERT_EQ(scePadPortOpen(port, 0, g_dmaBuffer[port]), 1);
  while (scePadGetState(port, 0) != scePadStateStable) waitFields(1);
  // The order matters. Pressure mode is refused outside analog mode, and a second request is
  // refused while one is running, so each is waited for before the next.
  ASSERT_EQ(scePadSetMainMode(port, 0, 1, 3), 1);
  ASSERT_EQ(waitRequest(port), scePadReqStateComplete);
  // Gives the place of each motor in the drive data: byte 0 is the small one, byte 1 the large
  // one, and 0xFF marks unused places.
  const unsigned char align[6] = {0, 1, 0xFF, 0xFF, 0xFF, 0xFF};
  ASSERT_EQ(scePadSetActAlign(port, 0, align), 1);
  ASSERT_EQ(waitRequest(port), scePadReqStateComplete);
  ASSERT_EQ(scePadEnterPressMode(port, 0), 1);
  ASSERT_EQ(waitRequest(port), scePadReqStateComplete);
}

// Scenario is declared first, so it is built before the pads and destroyed after them. Each test
// gets a fresh pair.
struct PadTest : ::testing::Test {
  Scenario s;
  Pads pads;
};

TEST_F(PadTest, ConnectionGoesThroughFindingModeMotorsAndPressure) {
  s.run([&] {
    pads.plug(0, Controller::pressure);
    EXPECT_EQ(scePadGetState(0, 0), scePadStateDiscon);  // library not started
    ASSERT_EQ(scePadInit(0), 1);
    EXPECT_EQ(scePadPortOpen(0, 1, g_dmaBuffer[0]), 0);  // no slot 1
    EXPECT_EQ(scePadPortOpen(2, 0, g_dmaBuffer[0]), 0);
    EXPECT_EQ(scePadPortOpen(0, 0, nullptr), 0);
    ASSERT_EQ(scePadPortOpen(0, 0, g_dmaBuffer[0]), 1);
    u64 opened = ee::fieldNow();
    unsigned char d[32];
    // Finding: nothing to read, no id, no requests.
    EXPECT_EQ(scePadGetState(0, 0), scePadStateFindPad);
    EXPECT_EQ(scePadRead(0, 0, d), 0);
    EXPECT_EQ(scePadInfoMode(0, 0, InfoModeCurID, 0), 0);
    EXPECT_EQ(scePadSetMainMode(0, 0, 1, 3), 0);
    while (scePadGetState(0, 0) == scePadStateFindPad) waitFields(1);
    EXPECT_EQ(ee::fieldNow(), opened + console::pad::kFindFields);
    EXPECT_EQ(scePadGetState(0, 0), scePadStateStable);

    // A pressure controller starts digital: id 4, no extended id, two modes listed.
    EXPECT_EQ(scePadInfoMode(0, 0, InfoModeCurID, 0), kPadIdDigital);
    EXPECT_EQ(scePadInfoMode(0, 0, InfoModeCurExID, 0), 0);
    EXPECT_EQ(scePadInfoMode(0, 0, InfoModeIdTable, -1), 2);
    EXPECT_EQ(scePadRead(0, 0, d), 4);
    // The high digit is the mode id and the low digit counts pairs of data bytes after the two
    // header bytes: 0x41 is 2 + 1 * 2 = 4 bytes. The later 0x73 gives 2 + 3 * 2 = 8 and 0x79 gives
    // 2 + 9 * 2 = 20, matching the lengths returned.
    EXPECT_EQ(d[1], 0x41);
    EXPECT_EQ(scePadEnterPressMode(0, 0), 0);  // only in analog mode

    // A return of 1 means the request was accepted, not that it is done. The new mode shows once
    // kRequestFields have passed.
    ASSERT_EQ(scePadSetMainMode(0, 0, 1, 3), 1);
    EXPECT_EQ(scePadGetState(0, 0), scePadStateExecCmd);
    EXPECT_EQ(scePadGetReqState(0, 0), scePadReqStateBusy);
    EXPECT_EQ(scePadSetMainMode(0, 0, 1, 3), 0);  // one request at a time
    waitFields(static_cast<int>(console::pad::kRequestFields));
    EXPECT_EQ(scePadGetReqState(0, 0), scePadReqStateComplete);
    EXPECT_EQ(scePadGetState(0, 0), scePadStateStable);
    EXPECT_EQ(scePadInfoMode(0, 0, InfoModeCurID, 0), kPadIdAnalog);
    EXPECT_EQ(scePadInfoMode(0, 0, InfoModeCurExID, 0), kPadIdAnalog);
    EXPECT_EQ(scePadRead(0, 0, d), 8);
    EXPECT_EQ(d[1], 0x73);

    EXPECT_EQ(scePadInfoAct(0, 0, -1, 0), 2);
    const unsigned char align[6] = {0, 1, 0xFF, 0xFF, 0xFF, 0xFF};
    const unsigned char drive[6] = {1, 200, 0, 0, 0, 0};
    // The call reports success even though no motor moves, so its return value does not prove that
    // the motors are aligned.
    EXPECT_EQ(scePadSetActDirect(0, 0, drive), 1);
    EXPECT_EQ(pads.motors(0).large, 0);  // not aligned yet: nothing is driven
    ASSERT_EQ(scePadSetActAlign(0, 0, align), 1);
    EXPECT_EQ(waitRequest(0), scePadReqStateComplete);
    EXPECT_EQ(scePadSetActDirect(0, 0, drive), 1);
    EXPECT_EQ(pads.motors(0).small, 1);
    EXPECT_EQ(pads.motors(0).large, 200);

    EXPECT_EQ(scePadInfoPressMode(0, 0), 1);
    ASSERT_EQ(scePadEnterPressMode(0, 0), 1);
    EXPECT_EQ(waitRequest(0), scePadReqStateComplete);
    EXPECT_EQ(scePadRead(0, 0, d), 20);
    EXPECT_EQ(d[1], 0x79);
  });
}

TEST_F(PadTest, ReadDataForButtonsSticksAndPressure) {
  struct Case {
    const char* name;
    u16 buttons;
    u8 rx, ry, lx, ly;
    // -1 lets the pressure follow the button, 255 when held and 0 when not.
    int pressureOverride;  // for circle, or -1
    // Button bytes are active low, with the high half of the mask in b2 and the low half in b3.
    // Circle is 0x20 and L1 is 0x04, so b3 is 0xFF - 0x24 = 0xDB.
    u8 b2, b3;
    // One byte for each pressure button, in the library's order: left is at 1, up at 2, circle at
    // 5, L1 at 8. Start, select and the stick buttons have none.
    u8 pressure[12];
  } cases[] = {
      {"nothing", 0, 128, 128, 128, 128, -1, 0xFF, 0xFF, {}},
      {"circle and L1", SCE_PADRright | SCE_PADL1, 128, 128, 128, 128, -1, 0xFF, 0xDB,
       {0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0}},
      {"up and start", SCE_PADLup | SCE_PADstart, 128, 128, 128, 128, -1, 0xE7, 0xFF,
       {0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"select L3 R3 left", SCE_PADselect | SCE_PADi | SCE_PADj | SCE_PADLleft, 128, 128, 128, 128, -1,
       0x78, 0xFF, {0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"every face and shoulder button", 0x00FF, 0, 255, 255, 0, -1, 0xFF, 0x00,
       {0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255}},
      {"sticks at the corners", 0, 0, 0, 255, 255, -1, 0xFF, 0xFF, {}},
      {"half-pressed circle", SCE_PADRright, 128, 128, 128, 128, 90, 0xFF, 0xDF,
       {0, 0, 0, 0, 0, 90, 0, 0, 0, 0, 0, 0}},
  };
  s.run([&] {
    pads.plug(1, Controller::pressure);
    scePadInit(0);
    bringUp(1);
    for (auto& c : cases) {
      pads.setButtons(1, c.buttons);
      pads.setStick(1, Stick::right, c.rx, c.ry);
      pads.setStick(1, Stick::left, c.lx, c.ly);
      // Set in every case, since an override stays until it is replaced. The -1 clears one left by
      // an earlier case.
      pads.setPressure(1, console::pad::pressureIndex(SCE_PADRright), c.pressureOverride);
      unsigned char d[32];
      // A pattern that differs from the expected bytes shows up any byte the read leaves
      // untouched.
      std::memset(d, 0xCC, sizeof d);
      ASSERT_EQ(scePadRead(1, 0, d), 20) << c.name;
      const u8 head[8] = {0, 0x79, c.b2, c.b3, c.rx, c.ry, c.lx, c.ly};
      EXPECT_EQ(std::memcmp(d, head, 8), 0) << c.name;
      EXPECT_EQ(std::memcmp(d + 8, c.pressure, 12), 0) << c.name;
      // The read returns 20 but clears the rest of the 32 bytes as well, so a caller's buffer must
      // hold 32 even when less data is expected.
      for (int i = 20; i < 32; ++i) EXPECT_EQ(d[i], 0) << c.name << " byte " << i;
    }
    // Port 0 has nothing plugged.
    unsigned char d[32];
    EXPECT_EQ(scePadRead(0, 0, d), 0);
  });
}

TEST_F(PadTest, EachKindOfControllerAnswersItsCapabilities) {
  struct Case {
    Controller kind;
    int state, modes, motors, pressure;
  } cases[] = {
      {Controller::digital, scePadStateFindCTP1, 0, 0, 0},
      {Controller::analog, scePadStateStable, 2, 2, 0},
      {Controller::pressure, scePadStateStable, 2, 2, 1},
  };
  s.run([&] {
    scePadInit(0);
    scePadPortOpen(0, 0, g_dmaBuffer[0]);
    for (auto& c : cases) {
      // Plugging over the previous controller starts the search again without an unplug or a new
      // open, so waiting kFindFields is enough.
      pads.plug(0, c.kind);
      waitFields(static_cast<int>(console::pad::kFindFields));
      SCOPED_TRACE(static_cast<int>(c.kind));
      EXPECT_EQ(scePadGetState(0, 0), c.state);
      EXPECT_EQ(scePadInfoMode(0, 0, InfoModeIdTable, -1), c.modes);
      EXPECT_EQ(scePadInfoAct(0, 0, -1, 0), c.motors);
      EXPECT_EQ(scePadInfoPressMode(0, 0), c.pressure);
      if (c.modes) {
        ASSERT_EQ(scePadSetMainMode(0, 0, 1, 3), 1);
        ASSERT_EQ(waitRequest(0), scePadReqStateComplete);
      }
      // Pressure mode only where there are pressure buttons.
      EXPECT_EQ(scePadEnterPressMode(0, 0), c.pressure);
    }
  });
}

TEST_F(PadTest, DigitalControllerIsReadableWithoutModes) {
  s.run([&] {
    pads.plug(0, Controller::digital);
    scePadInit(0);
    ASSERT_EQ(scePadPortOpen(0, 0, g_dmaBuffer[0]), 1);
    waitFields(static_cast<int>(console::pad::kFindFields));
    // This is where a digital controller settles. Code that waits for the stable state would not
    // get past it.
    EXPECT_EQ(scePadGetState(0, 0), scePadStateFindCTP1);
    EXPECT_EQ(scePadInfoMode(0, 0, InfoModeCurID, 0), kPadIdDigital);
    EXPECT_EQ(scePadInfoMode(0, 0, InfoModeIdTable, -1), 0);
    EXPECT_EQ(scePadSetMainMode(0, 0, 1, 3), 0);
    EXPECT_EQ(scePadInfoAct(0, 0, -1, 0), 0);
    EXPECT_EQ(scePadInfoPressMode(0, 0), 0);
    pads.press(0, SCE_PADRdown);
    pads.setStick(0, Stick::left, 0, 0);  // no axes in the data
    unsigned char d[32];
    ASSERT_EQ(scePadRead(0, 0, d), 4);
    // Cross is 0x40, so the low button byte is 0xBF. Bytes 4 to 7 are 0 and not the stick centre
    // 128, because four bytes of data carry no axes.
    const u8 want[8] = {0, 0x41, 0xFF, 0xBF, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(d, want, 8), 0);
  });
}

TEST_F(PadTest, UnplugEndsRequestsAndReplugStartsOver) {
  s.run([&] {
    pads.plug(0);
    scePadInit(0);
    bringUp(0);
    // A request cut short by unplugging fails; the port reads nothing.
    ASSERT_EQ(scePadSetMainMode(0, 0, 0, 2), 1);
    pads.unplug(0);
    EXPECT_EQ(scePadGetState(0, 0), scePadStateDiscon);
    EXPECT_EQ(scePadGetReqState(0, 0), scePadReqStateFaild);
    unsigned char d[32];
    std::memset(d, 0xCC, sizeof d);
    EXPECT_EQ(scePadRead(0, 0, d), 0);
    EXPECT_EQ(d[0], 0);  // cleared, nothing stale
    waitFields(5);
    // The port stayed open, so the library starts finding the controller without another
    // scePadPortOpen.
    pads.plug(0);
    EXPECT_EQ(scePadGetState(0, 0), scePadStateFindPad);
    waitFields(static_cast<int>(console::pad::kFindFields));
    // A fresh controller: digital again, motors off, not aligned.
    EXPECT_EQ(scePadInfoMode(0, 0, InfoModeCurID, 0), kPadIdDigital);
    EXPECT_EQ(pads.motors(0).large, 0);
    const unsigned char drive[6] = {1, 255, 0, 0, 0, 0};
    // The alignment went with the old controller, so this drives nothing until it is set again.
    scePadSetActDirect(0, 0, drive);
    EXPECT_EQ(pads.motors(0).large, 0);
  });
}

TEST_F(PadTest, InjectedFailureAndErrorState) {
  s.run([&] {
    pads.plug(0);
    scePadInit(0);
    ASSERT_EQ(scePadPortOpen(0, 0, g_dmaBuffer[0]), 1);
    waitFields(static_cast<int>(console::pad::kFindFields));
    // Applies to one request. That request is still accepted with 1, and the failure shows only in
    // its final state, with the mode left as it was.
    pads.failNextRequest(0);
    ASSERT_EQ(scePadSetMainMode(0, 0, 1, 3), 1);
    EXPECT_EQ(waitRequest(0), scePadReqStateFaild);
    EXPECT_EQ(scePadInfoMode(0, 0, InfoModeCurID, 0), kPadIdDigital);
    ASSERT_EQ(scePadSetMainMode(0, 0, 1, 3), 1);  // the retry succeeds
    EXPECT_EQ(waitRequest(0), scePadReqStateComplete);
    pads.setError(0, true);
    EXPECT_EQ(scePadGetState(0, 0), scePadStateError);
    unsigned char d[32];
    EXPECT_EQ(scePadRead(0, 0, d), 0);
    // Clearing the error returns the port straight to stable, with no new search and no lost mode
    // setup to wait for.
    pads.setError(0, false);
    EXPECT_EQ(scePadGetState(0, 0), scePadStateStable);
  });
}

TEST_F(PadTest, ScriptEventsTakeEffectWhenTheirFieldBegins) {
  std::string error;
  // A + counts from the field of the line before, so key a falls at 12 and the disc line at 14.
  // The lines for the keyboard and drive are accepted here but leave the pads alone.
  ASSERT_TRUE(pads.loadScript(
      "# a short session\n"
      "at 0 plug\n"
      "at 10 press circle   # held from field 10\n"
      "at +2 key a          # the keyboard's line\n"
      "at 12 pad0 stick left 0 255\n"
      "at 13 tray open      # the drive's lines\n"
      "at +1 disc insert cd\n"
      "at 14 release all\n"
      "at 20 pad1 plug digital\n"
      "at 20 pad1 tap cross 3\n"
      "at 30 unplug\n",
      &error))
      << error;
  struct Seen {
    u64 field;
    int state0;
    u8 b3port0;
    u8 lxPort0;
    int state1;
    u8 b3port1;
  };
  std::vector<Seen> seen;
  s.run([&] {
    scePadInit(0);
    // The script's plug at field 0 supplies the controller this waits for. It has to finish by
    // field 9, the first one sampled below.
    bringUp(0);
    scePadPortOpen(1, 0, g_dmaBuffer[1]);
    // Takes one sample in each field up to 31, which covers the unplug at 30. The read clears d0
    // and d1 even when it returns 0, so the bytes stored are defined.
    while (ee::fieldNow() < 32) {
      unsigned char d0[32], d1[32];
      scePadRead(0, 0, d0);
      scePadRead(1, 0, d1);
      seen.push_back({ee::fieldNow(), scePadGetState(0, 0), d0[3], d0[6], scePadGetState(1, 0), d1[3]});
      waitFields(1);
    }
  });
  // Finds the sample by its field number, as the loop does not start at 0. A missing one records a
  // failure and returns zeros, so the remaining checks still run.
  auto at = [&](u64 f) {
    for (auto& x : seen)
      if (x.field == f) return x;
    ADD_FAILURE() << "no sample at field " << f;
    return Seen{};
  };
  EXPECT_EQ(at(9).b3port0, 0xFF);
  EXPECT_EQ(at(10).b3port0, 0xDF);
  EXPECT_EQ(at(11).lxPort0, 128);
  EXPECT_EQ(at(12).lxPort0, 0);
  EXPECT_EQ(at(13).b3port0, 0xDF);
  EXPECT_EQ(at(14).b3port0, 0xFF);
  EXPECT_EQ(at(20).state1, scePadStateFindPad);
  EXPECT_EQ(at(22).state1, scePadStateFindCTP1);
  // A tap of 3 from field 20 holds cross during 20, 21 and 22, and lets go as 23 begins. The
  // controller is found in time to show the last of these.
  EXPECT_EQ(at(22).b3port1, 0xBF);  // the tap began at 20, lasts until 23
  EXPECT_EQ(at(23).b3port1, 0xFF);
  EXPECT_EQ(at(29).state0, scePadStateStable);
  EXPECT_EQ(at(30).state0, scePadStateDiscon);
}

TEST(PadScript, ParsesEveryActionAndNamesTheBadLine) {
  std::vector<ScriptEvent> ev;
  std::string error;
  // Words match in either case, and a line without a pad name means port 0. Events keep the order
  // of the text: the one at field 3 comes last.
  ASSERT_TRUE(console::pad::parseScript(
      "at 5 PAD1 Press Square R2\nat 6 pressure l1 auto\nat 7 error on\nat 8 fail\nat 9 mouse move 1 2\n"
      "at 3 plug analog\n",
      &ev, &error))
      << error;
  // Six lines give five events, as the mouse line is accepted but is not for the pads.
  ASSERT_EQ(ev.size(), 5u);
  EXPECT_EQ(ev[0].kind, ScriptEvent::press);
  EXPECT_EQ(ev[0].port, 1);
  EXPECT_EQ(ev[0].buttons, SCE_PADRleft | SCE_PADR2);
  EXPECT_EQ(ev[1].kind, ScriptEvent::setPressure);
  // The index counts from the first pressure byte, so L1 at 8 is byte 16 of the read data.
  EXPECT_EQ(ev[1].pressureIndex, 8);
  EXPECT_EQ(ev[1].value, -1);
  EXPECT_EQ(ev[2].kind, ScriptEvent::setError);
  EXPECT_EQ(ev[3].kind, ScriptEvent::failRequest);
  EXPECT_EQ(ev[4].controller, Controller::analog);

  struct Bad {
    const char* text;
    const char* message;
  } bad[] = {
      {"at x press circle", "line 1: bad field"},
      {"press circle", "line 1: expected \"at FIELD"},
      {"at 1 press\n", "line 1: press needs buttons"},
      {"\n\nat 1 press circle plus", "line 3: unknown button \"plus\""},
      {"at 1 stick left 0 256", "axis values are 0-255"},
      {"at 1 stick middle 0 0", "expected \"stick left|right X Y\""},
      {"at 1 pressure start 5", "\"start\" has no pressure sensor"},
      {"at 1 plug joystick", "unknown controller"},
      {"at 1 wiggle", "unknown action \"wiggle\""},
      {"at 1 pad1", "missing action"},
      {"at 1 tap circle 0", "at least one field"},
      {"at 1 error maybe", "expected \"error on|off\""},
  };
  for (auto& b : bad) {
    // Cleared so that a message from the case before cannot match when this one sets none.
    error.clear();
    EXPECT_FALSE(console::pad::parseScript(b.text, &ev, &error)) << b.text;
    EXPECT_NE(error.find(b.message), std::string::npos) << b.text << " -> " << error;
  }
}

}  // namespace

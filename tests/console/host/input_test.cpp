// The translation of host events into pad, keyboard and mouse input. Events are built by
// hand; SDL itself is not started.
#include <gtest/gtest.h>

#include "console/host/input_map.h"
#include "host_test_util.h"

namespace {

using namespace hosttest;
using host::InputTranslator;

SDL_Event key(SDL_Scancode sc, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  // Just the scancode is set; the layout-dependent key code stays zero, so these tests exercise
  // mapping by key position.
  e.key.keysym.scancode = sc;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event button(SDL_JoystickID id, SDL_GameControllerButton b, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = id;
  e.cbutton.button = u8(b);
  return e;
}

SDL_Event axis(SDL_JoystickID id, SDL_GameControllerAxis a, s16 v) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = id;
  e.caxis.axis = u8(a);
  e.caxis.value = v;
  return e;
}

SDL_Event focusLost() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  // All window events share one type; this second field is what marks it as a loss of focus.
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  return e;
}

// Takes a batch and delivers it to a fresh recording sink.
RecordingSink take(InputTranslator& t) {
  RecordingSink s;
  t.take().deliver(s);
  return s;
}

// The pad state delivered for a port in this batch, or nullptr.
const host::PadInput* padFor(const RecordingSink& s, int port) {
  // The pointer refers into the sink's own vector, so the sink must be a named object that
  // outlives it. Tests first check the result with ASSERT_TRUE where a port may have had no change
  // to deliver.
  for (auto& p : s.pads)
    if (p.port == port) return &p.pad;
  return nullptr;
}

TEST(InputTranslator, FirstDeliveryAnnouncesBothPorts) {
  InputTranslator t;
  auto s = take(t);
  ASSERT_EQ(s.pads.size(), 2u);
  EXPECT_TRUE(padFor(s, 0)->connected);   // the keyboard is port 0's pad
  EXPECT_FALSE(padFor(s, 1)->connected);
  // 0x80 is the centre of a stick axis that runs from 0 to 0xFF.
  EXPECT_EQ(padFor(s, 0)->lx, 0x80);
  EXPECT_TRUE(take(t).pads.empty());      // nothing changed since
}

TEST(InputTranslator, DefaultKeyMapDrivesPortZero) {
  struct Case {
    SDL_Scancode key;
    u16 button;
  } cases[] = {
      {SDL_SCANCODE_UP, host::kPadUp},        {SDL_SCANCODE_DOWN, host::kPadDown},
      {SDL_SCANCODE_LEFT, host::kPadLeft},    {SDL_SCANCODE_RIGHT, host::kPadRight},
      {SDL_SCANCODE_Z, host::kPadCross},      {SDL_SCANCODE_X, host::kPadCircle},
      {SDL_SCANCODE_A, host::kPadSquare},     {SDL_SCANCODE_S, host::kPadTriangle},
      {SDL_SCANCODE_Q, host::kPadL1},         {SDL_SCANCODE_W, host::kPadR1},
      {SDL_SCANCODE_E, host::kPadL2},         {SDL_SCANCODE_R, host::kPadR2},
      {SDL_SCANCODE_RETURN, host::kPadStart}, {SDL_SCANCODE_BACKSPACE, host::kPadSelect},
  };
  for (const auto& c : cases) {
    InputTranslator t;
    // Takes the opening announcement of both ports out of the way, so that the next batch holds
    // nothing but the change the key makes.
    take(t);
    t.handle(key(c.key, true));
    auto s = take(t);
    ASSERT_EQ(s.pads.size(), 1u) << c.key;
    const host::PadInput& p = s.pads[0].pad;
    EXPECT_EQ(s.pads[0].port, 0);
    EXPECT_EQ(p.buttons, c.button) << c.key;
    int i = host::pressureIndex(c.button);
    // Exactly the slot belonging to the button may be at full pressure. If the index falls outside
    // 0 to kPressCount - 1, no k matches and every slot is expected to be zero.
    for (int k = 0; k < host::kPressCount; ++k)
      EXPECT_EQ(p.pressure[k], k == i ? 0xFF : 0) << c.key << " pressure " << k;
    t.handle(key(c.key, false));
    s = take(t);
    ASSERT_EQ(s.pads.size(), 1u);
    EXPECT_EQ(s.pads[0].pad.buttons, 0) << c.key;
  }
}

TEST(InputTranslator, ATapBetweenTwoDeliveriesIsSeenOnce) {
  InputTranslator t;
  take(t);
  t.handle(key(SDL_SCANCODE_Z, true));
  // The key is already up when the batch is taken, so a plain snapshot would miss the press. The
  // first batch must still show it held, the second shows the release, and the third has nothing
  // left to report.
  t.handle(key(SDL_SCANCODE_Z, false));
  auto s = take(t);
  ASSERT_TRUE(padFor(s, 0));
  EXPECT_EQ(padFor(s, 0)->buttons, host::kPadCross);
  s = take(t);
  ASSERT_TRUE(padFor(s, 0));
  EXPECT_EQ(padFor(s, 0)->buttons, 0);
  EXPECT_TRUE(take(t).pads.empty());
}

TEST(InputTranslator, KeyboardUsagesInOrderWithoutHostRepeat) {
  InputTranslator t;
  t.handle(key(SDL_SCANCODE_LSHIFT, true));
  t.handle(key(SDL_SCANCODE_G, true));
  t.handle(key(SDL_SCANCODE_G, true, true));  // host auto-repeat
  t.handle(key(SDL_SCANCODE_GRAVE, true));    // the half/full-width key on a 106-key board
  t.handle(key(SDL_SCANCODE_G, false));
  t.handle(key(SDL_SCANCODE_AUDIONEXT, true));  // no USB keyboard usage
  t.handle(key(SDL_SCANCODE_LSHIFT, false));
  auto s = take(t);
  // Seven events give five entries: the repeat and the key without a usage are dropped, and the
  // rest keep their order. 0xE1 is left shift, 0x0A is G and 0x35 is the grave key, which is never
  // released here.
  EXPECT_EQ(s.keys, (std::vector<std::pair<u8, bool>>{
                        {0xE1, true}, {0x0A, true}, {0x35, true}, {0x0A, false}, {0xE1, false}}));
}

TEST(InputTranslator, PauseTurnsThePadKeysOffAndOn) {
  InputTranslator t;
  take(t);
  t.handle(key(SDL_SCANCODE_PAUSE, true));
  // The release must not toggle again, or a full tap of Pause would leave the pad keys as they
  // were.
  t.handle(key(SDL_SCANCODE_PAUSE, false));
  EXPECT_FALSE(t.padKeysEnabled());
  t.handle(key(SDL_SCANCODE_Z, true));
  auto s = take(t);
  EXPECT_TRUE(s.pads.empty());  // typing "z" presses no button
  EXPECT_EQ(s.keys, (std::vector<std::pair<u8, bool>>{{0x1D, true}}));  // Pause is not passed on
  // The press alone switches the pad keys back on. Z went down while they were off, so its held
  // state has to be tracked even then for the button to appear now.
  t.handle(key(SDL_SCANCODE_PAUSE, true));
  s = take(t);
  ASSERT_TRUE(padFor(s, 0));
  EXPECT_EQ(padFor(s, 0)->buttons, host::kPadCross);  // Z is still held
}

TEST(InputTranslator, LosingFocusReleasesEverythingOnce) {
  InputTranslator t;
  take(t);
  t.handle(key(SDL_SCANCODE_Z, true));
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  t.handle(press);
  // Delivers the presses first; otherwise the key list checked below would hold the press of Z as
  // well as its release.
  take(t);
  t.handle(focusLost());
  auto s = take(t);
  // The translator makes up this release itself, since no key-up event has been handled yet.
  EXPECT_EQ(s.keys, (std::vector<std::pair<u8, bool>>{{0x1D, false}}));
  ASSERT_TRUE(padFor(s, 0));
  EXPECT_EQ(padFor(s, 0)->buttons, 0);
  ASSERT_EQ(s.mice.size(), 1u);
  EXPECT_EQ(s.mice[0].buttons, 0);
  // The key's own release arrives later: no second release.
  t.handle(key(SDL_SCANCODE_Z, false));
  EXPECT_TRUE(take(t).keys.empty());
}

TEST(InputTranslator, ControllersTakeFreePortsAndReportSticksAndTriggers) {
  InputTranslator t;
  // Ports are given out lowest first. With both taken a third controller gets -1, and attaching
  // one that already has a port returns that same port.
  EXPECT_EQ(t.attachController(10), 0);
  EXPECT_EQ(t.attachController(11), 1);
  EXPECT_EQ(t.attachController(12), -1);
  EXPECT_EQ(t.attachController(11), 1);
  take(t);

  t.handle(button(11, SDL_CONTROLLER_BUTTON_A, true));
  // The signed 16-bit range maps onto a byte: -32768 becomes 0, 0 becomes 0x80 and 32767 becomes
  // 0xFF.
  t.handle(axis(11, SDL_CONTROLLER_AXIS_LEFTX, -32768));
  t.handle(axis(11, SDL_CONTROLLER_AXIS_LEFTY, 32767));
  t.handle(axis(11, SDL_CONTROLLER_AXIS_RIGHTX, 0));
  t.handle(axis(11, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767));
  t.handle(axis(11, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 4000));  // below the threshold
  t.handle(button(12, SDL_CONTROLLER_BUTTON_B, true));          // not on a port
  t.handle(key(SDL_SCANCODE_X, true));                          // keyboard: port 0 only
  auto s = take(t);
  const host::PadInput* p1 = padFor(s, 1);
  ASSERT_TRUE(p1);
  EXPECT_TRUE(p1->connected);
  // The exact mask also shows that the light pull on the left trigger set no L2 bit and that
  // controller 12 did not reach this port.
  EXPECT_EQ(p1->buttons, host::kPadCross | host::kPadR2);
  EXPECT_EQ(p1->lx, 0);
  EXPECT_EQ(p1->ly, 0xFF);
  EXPECT_EQ(p1->rx, 0x80);
  EXPECT_EQ(p1->pressure[host::kPressCross], 0xFF);
  EXPECT_EQ(p1->pressure[host::kPressR2], 0xFF);
  // Pressure is reported even when the pull is too light to count as a button: 4000 * 255 / 32767
  // is 31 in integer division.
  EXPECT_EQ(p1->pressure[host::kPressL2], 4000 * 255 / 32767);
  ASSERT_TRUE(padFor(s, 0));
  EXPECT_EQ(padFor(s, 0)->buttons, host::kPadCircle);

  // Port 0 merges its controller with the keyboard.
  t.handle(button(10, SDL_CONTROLLER_BUTTON_DPAD_UP, true));
  s = take(t);
  ASSERT_TRUE(padFor(s, 0));
  // X has been held since the previous batch, so the keyboard's circle and the controller's up are
  // combined.
  EXPECT_EQ(padFor(s, 0)->buttons, host::kPadCircle | host::kPadUp);

  EXPECT_EQ(t.detachController(11), 1);
  EXPECT_EQ(t.detachController(11), -1);
  s = take(t);
  ASSERT_TRUE(padFor(s, 1));
  EXPECT_EQ(*padFor(s, 1), host::PadInput{});  // disconnected, centred, nothing held
  // Detaching 11 freed port 1, so the controller refused earlier can now have it.
  EXPECT_EQ(t.attachController(12), 1);
}

TEST(InputTranslator, MouseMovementScalesToFramePixelsWithoutLosingFractions) {
  InputTranslator t;
  take(t);
  t.setMouseScale(0.5);  // the window shows the frame at twice its size
  auto motion = [&](s32 x, s32 y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = x;
    e.motion.yrel = y;
    t.handle(e);
  };
  auto wheel = [&](s32 y, bool flipped) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    t.handle(e);
  };
  // 3 * 0.5 is 1.5: one pixel is delivered and 0.5 carried over. The negative axis must round
  // toward zero in the same way, giving -1 with -0.5 left, where rounding down would give -2.
  motion(3, -3);
  auto s = take(t);
  ASSERT_EQ(s.mice.size(), 1u);
  EXPECT_EQ(s.mice[0].dx, 1);
  EXPECT_EQ(s.mice[0].dy, -1);
  motion(1, -1);  // the halves left over make whole pixels now
  wheel(2, false);
  // A flipped wheel counts with its sign reversed, so 2 and then 1 flipped add up to 1.
  wheel(1, true);
  s = take(t);
  ASSERT_EQ(s.mice.size(), 1u);
  EXPECT_EQ(s.mice[0].dx, 1);
  EXPECT_EQ(s.mice[0].dy, -1);
  EXPECT_EQ(s.mice[0].wheel, 1);
  EXPECT_TRUE(take(t).mice.empty());

  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_RIGHT;
  t.handle(click);
  click.type = SDL_MOUSEBUTTONUP;
  // Press and release fall in one batch. As with a key tap, the button is shown held in this
  // delivery and let go in the next.
  t.handle(click);
  s = take(t);
  ASSERT_EQ(s.mice.size(), 1u);
  EXPECT_EQ(s.mice[0].buttons, host::kMouseRight);
  EXPECT_EQ(s.mice[0].presses, 1u);
  s = take(t);
  ASSERT_EQ(s.mice.size(), 1u);
  EXPECT_EQ(s.mice[0].buttons, 0);
}

TEST(InputTranslator, AnUnreadKeyQueueStaysBoundedAndBalanced) {
  InputTranslator t;
  // Queues 10000 key events without a single take, as when nobody reads the keyboard.
  for (int i = 0; i < 5000; ++i) {
    t.handle(key(SDL_SCANCODE_A, true));
    t.handle(key(SDL_SCANCODE_A, false));
  }
  t.handle(key(SDL_SCANCODE_B, true));
  // B is still down here, so losing focus has to add its release even though the queue may already
  // be full.
  t.handle(focusLost());
  auto s = take(t);
  // A usage is a u8 with 256 possible values, so the margin leaves room for one release per usage
  // beyond the queue limit.
  EXPECT_LE(s.keys.size(), host::kMaxQueuedKeys + 256);
  int downs = 0;
  // Presses count up and releases down. Dropping one half of a pair when the queue is full would
  // leave the sum off zero, and a lost release would mean a key stuck down.
  for (auto& [u, d] : s.keys) downs += d ? 1 : -1;
  EXPECT_EQ(downs, 0);  // every press delivered is released again
}

}  // namespace

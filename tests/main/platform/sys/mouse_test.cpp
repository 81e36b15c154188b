// The USB mouse client over the HID module's mouse driver: clamped accumulation, buttons and
// clicks, the two numbers.
#include "tests/main/platform/sys/services_fixture.h"

using kvtest::fields;
using kvtest::ServicesTest;

namespace {

struct MouseTest : ServicesTest {
  int m = -1;
  void open() {
    boot();
    loadHid();
    devices.plugMouse(0, true);
    kvMouseInitAPI();
    m = kvMouseOpen(0, 512, 0, 448, 1, 50);
    ASSERT_EQ(m, 0);
    kvMouseUpdate(m);  // the first request goes out
    fields(1);
  }
  // The update that takes what was fed before the previous one's request: two frames.
  int frame() {
    int r = kvMouseUpdate(m);
    fields(1);
    return r;
  }
};

TEST_F(MouseTest, MovementAddsUpWithinTheRanges) {
  run([&] {
    open();
    struct Step {
      s32 dx, dy, wheel;
      int x, y, wheelCount;
    };
    const Step steps[] = {
        {100, 50, 3, 100, 50, 4},        // the wheel count started at 0, raised to 1
        {600, 500, 0, 512, 448, 4},      // past the maxima: held there
        {-20, -10, -10, 492, 438, 1},    // wheel held at its minimum
        {-1000, -1000, 100, 0, 0, 50},
    };
    for (const Step& st : steps) {
      devices.mouseMove(0, st.dx, st.dy, st.wheel);
      frame();
      EXPECT_EQ(frame(), 1);
      EXPECT_EQ(kvMouseGetPosX(m), st.x);
      EXPECT_EQ(kvMouseGetPosY(m), st.y);
      EXPECT_EQ(kvMouseGetWheelStatus(m), st.wheelCount);
      EXPECT_EQ(kvMouseGetDiffX(m), st.dx);  // the raw movement, not the clamped one
      EXPECT_EQ(kvMouseGetDiffY(m), st.dy);
    }
    // Nothing new: no change, no movement.
    frame();
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(kvMouseGetDiffX(m), 0);
  });
}

TEST_F(MouseTest, ButtonsClicksAndNumbers) {
  run([&] {
    open();
    devices.mouseButtons(0, 1);
    frame();
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(kvMouseGetButton(m), 1);
    EXPECT_EQ(kvMouseGetClickCount(m), 1);
    devices.mouseButtons(0, 0);
    frame();
    frame();
    EXPECT_EQ(kvMouseGetButton(m), 0);
    EXPECT_EQ(kvMouseSetClickCount(m, 0), 1);
    EXPECT_EQ(kvMouseGetClickCount(m), 0);
    // The second number, then none left.
    EXPECT_EQ(kvMouseOpen(0, 10, 0, 10, 0, 10), 1);
    EXPECT_EQ(kvMouseOpen(0, 10, 0, 10, 0, 10), -1);
    kvMouseClose(1);
    EXPECT_EQ(kvMouseOpen(0, 10, 0, 10, 0, 10), 1);
    // Bad numbers read 0.
    EXPECT_EQ(kvMouseUpdate(2), 0);
    EXPECT_EQ(kvMouseGetPosX(-1), 0);
    EXPECT_EQ(kvMouseSetWheelStatus(7, 3), 0);
  });
}

}  // namespace

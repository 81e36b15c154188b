// The power-off watch: the grace for the application's answer, the power-off without one,
// and cancelling and restarting around the platform hand-off.
#include "tests/main/files/file_manager_fixture.h"

namespace {

class PowerOffTest : public fmtest::Fixture {
 protected:
  // Presses the button while the main thread idles, then polls once a frame as the phase
  // machine does; true once the press is seen.
  static bool pressAndPoll(eetest::Scenario& s) {
    Sleep(16);
    s.kernel().pressPowerButton();
    for (int frame = 0; frame < 60; ++frame) {
      Sleep(16);
      if (VmCheckPowerOff() == 1) return true;
    }
    return false;
  }
};

TEST_F(PowerOffTest, AnAnswerBeforeTheSecondSleepEndsTheWatchWithoutPowerOff) {
  bool seen = false;
  ee::RunResult r = run([&](eetest::Scenario& s) {
    VmPowerThreadInit();
    ASSERT_NE(g_vmPowerOff, nullptr);
    u64 pressedAt = ee::millisecondTick();
    seen = pressAndPoll(s);
    EXPECT_LT(ee::millisecondTick() - pressedAt, 150u);
    Sleep(100);  // inside the second sleep of the watch
    VmPowerOffHandled();
    Sleep(1000);
    EXPECT_EQ(g_vmPowerOff->thread() ? 1 : 0, 1);
    VmPowerThreadEnd();  // the watch has ended: its objects may go
    EXPECT_EQ(g_vmPowerOff, nullptr);
  });
  EXPECT_TRUE(seen);
  EXPECT_EQ(r.reason, ee::RunResult::mainEnded);
}

TEST_F(PowerOffTest, WithoutAnAnswerTheWatchPowersOffAfterTwoSleeps) {
  u64 pressedAt = 0, lastFrame = 0;
  bool seen = false;
  ee::RunResult r = run([&](eetest::Scenario& s) {
    VmPowerThreadInit();
    Sleep(16);
    pressedAt = ee::millisecondTick();
    s.kernel().pressPowerButton();
    for (;;) {
      lastFrame = ee::millisecondTick();
      if (VmCheckPowerOff() == 1) seen = true;
      Sleep(16);
    }
  });
  EXPECT_EQ(r.reason, ee::RunResult::stopped);
  EXPECT_TRUE(seen);
  EXPECT_GE(lastFrame - pressedAt, 180u);
  EXPECT_LE(lastFrame - pressedAt, 260u);
  g_vmPowerOff = nullptr;  // the run ended inside the watch; its kernel is gone
}

TEST_F(PowerOffTest, CancelDeregistersAndRefusesWhileAPressIsPending) {
  ee::RunResult r = run([&](eetest::Scenario& s) {
    VmPowerThreadInit();
    ASSERT_NE(g_vmPowerOff, nullptr);
    VmPowerOffHandled();  // before any press: changes nothing
    EXPECT_EQ(g_vmPowerOff->sync()->getApplicationStatus(), VM_POWERAPPLICATION_NONE);

    VmPowerThreadPause();
    EXPECT_EQ(VmCheckPowerOff(), 0);
    EXPECT_EQ(g_vmPowerOff->sync(), nullptr);
    // The CD library is left without the watch's callback.
    EXPECT_EQ(sceCdPOffCallback(nullptr, nullptr), nullptr);

    VmPowerThreadResume();
    ASSERT_NE(g_vmPowerOff, nullptr);
    ASSERT_TRUE(pressAndPoll(s));
    // A press is being answered: the watch must not be taken away under it.
    EXPECT_EQ(g_vmPowerOff->cancelPowerOffThread(), -1);
    EXPECT_NE(g_vmPowerOff->sync(), nullptr);
    VmForcePowerOff();
    EXPECT_EQ(VmCheckPowerOff(), 2);
    for (;;) Sleep(16);
  });
  EXPECT_EQ(r.reason, ee::RunResult::stopped);
  g_vmPowerOff = nullptr;
  g_force_exit = 0;
}

}  // namespace

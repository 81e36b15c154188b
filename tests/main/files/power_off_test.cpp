// The power-off watch: the grace for the application's answer, the power-off without one,
// and cancelling and restarting around the platform hand-off.
#include <string>
#include <vector>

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

// Around the platform hand-off the watch is cancelled: a press in that window must neither
// reach a deleted semaphore nor switch the console off; once started again the watch answers.
// A watch answering a press is never cancelled.
TEST_F(PowerOffTest, APressWhileCancelledLeavesTheConsoleRunning) {
  bool survived = false;
  ee::RunResult r = run([&](eetest::Scenario& s) {
    VmPowerThreadInit();
    ASSERT_NE(g_vmPowerOff, nullptr);
    VmPowerOffHandled();  // before any press: changes nothing
    EXPECT_EQ(g_vmPowerOff->sync()->getApplicationStatus(), VM_POWERAPPLICATION_NONE);

    VmPowerThreadPause();
    EXPECT_EQ(g_vmPowerOff->sync(), nullptr);
    Sleep(16);
    s.kernel().pressPowerButton();
    Sleep(500);  // past the grace a watch would give
    EXPECT_EQ(VmCheckPowerOff(), 0);
    survived = true;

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
  // Stopped by the watch answering the second press, not by the first.
  EXPECT_TRUE(survived);
  EXPECT_EQ(r.reason, ee::RunResult::stopped);
  g_vmPowerOff = nullptr;
  g_force_exit = 0;
}

// A callback that someone installs after the watch's keeps its own argument when the watch
// is cancelled; starting the watch again puts the watch's callback in front.
TEST_F(PowerOffTest, ALaterCallbackKeepsItsOwnArgumentAcrossTheCancel) {
  static void* seenArg = nullptr;
  static int calls = 0;
  static int token = 0;
  seenArg = nullptr;
  calls = 0;
  ee::RunResult r = run([&](eetest::Scenario& s) {
    VmPowerThreadInit();
    ASSERT_NE(g_vmPowerOff, nullptr);
    auto later = [](void* arg) {
      seenArg = arg;
      ++calls;
    };
    EXPECT_EQ(sceCdPOffCallback(later, &token), &VmPowerOffThread::PowerOffHandler);
    VmPowerThreadPause();
    Sleep(16);
    s.kernel().pressPowerButton();
    Sleep(16);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenArg, &token);

    VmPowerThreadResume();
    ASSERT_TRUE(pressAndPoll(s));
    EXPECT_EQ(calls, 1);
    VmPowerOffHandled();
    Sleep(300);
    VmPowerThreadEnd();
  });
  EXPECT_EQ(r.reason, ee::RunResult::mainEnded);
}

// A watch that cannot be made reports it on the network side's error print and leaves the
// program without one: pausing, resuming and answering do nothing, and the check reports 0
// until an exit is forced.
TEST_F(PowerOffTest, WithoutAWatchOnlyAForcedExitIsReported) {
  static std::vector<std::string> printed;
  printed.clear();
  const VmPowerOffHooks saved = VmPowerOffGetHooks();
  VmPowerOffHooks h;
  h.err_print = [](const char* source, int, const char* text) { printed.push_back(std::string(source) + ": " + text); };
  VmPowerOffSetHooks(h);
  ee::RunResult r = run([&](eetest::Scenario&) {
    // The element heap full: the watch object cannot be allocated.
    std::vector<QeMcbHeader*> taken;
    for (int size = QeMcb::GetMaxFreeSize(QeElemMcb::head); size > 0; size = QeMcb::GetMaxFreeSize(QeElemMcb::head)) {
      QeMcbHeader* b = QeMcb::CreateElemMcb(static_cast<u32>(size), QeElemMcb::head, QeElemMcb::tail);
      if (!b) break;
      taken.push_back(b);
    }
    VmPowerThreadInit();
    for (QeMcbHeader* b : taken) QeMcb::DeleteMcb(b);
    EXPECT_EQ(g_vmPowerOff, nullptr);
    EXPECT_EQ(printed, (std::vector<std::string>{"numain: ********* Power Off Thread was not started ***********\n"}));
    VmPowerThreadPause();
    VmPowerThreadResume();
    VmPowerOffHandled();
    EXPECT_EQ(printed.size(), 1u) << "nothing to pause, resume or answer";
    EXPECT_EQ(VmCheckPowerOff(), 0);
    VmForcePowerOff();
    EXPECT_EQ(VmCheckPowerOff(), 2);
  });
  EXPECT_EQ(r.reason, ee::RunResult::mainEnded);
  g_force_exit = 0;
  VmPowerOffSetHooks(saved);
}

}  // namespace

// The platform's idle disconnect as the game drives it: which steps touch the online library's
// timer (and only while the platform owns the connection), what the global menu's choice
// stores, the pause and restart around events and zones, and what running out of time does
// without an actor: the dialog opened with its answer, the error dialogs suppressed, the
// targeting locked and the timer ended; the answer finishes the program.
#include "main/windows/settings/auto_offline.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "main/actor/actor.h"
#include "main/files/file_manager.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/platform/online/online.h"
#include "main/text/config.h"
#include "main/text/msg_zur.h"
#include "main/ui/input_ctrl.h"
#include "main/windows/settings/settings_family.h"
#include "tests/console/ee/ee_fixture.h"

namespace {

std::vector<std::string> g_calls;

// The platform owning the connection or not, a settings store, the lobby family's dialog and
// error dialogs recorded; all put back after each case.
class AutoOfflineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kvOblOnlineReset();
    savedSys_ = g_pNtSys;
    savedOblcon_ = NtSys.m_oblcon;
    g_pNtSys = &NtSys;
    NtSys.m_oblcon = 1;
    savedConfig_ = g_pNuConfig;
    g_pNuConfig = &store_;
    savedStore_ = g_pMsgZurData;
    g_pMsgZurData = nullptr;
    savedActor_ = VmActor::control_actor;
    VmActor::control_actor = nullptr;
    savedExit_ = g_force_exit;
    savedInput_ = g_pDuInputCtrl;
    g_pDuInputCtrl = &input_;
    savedFamily_ = NuSettingsFamily();
    NuSettingsFamilyHooks h;
    h.ok_dialog = [](const char*, void (*callback)(void*)) {
      g_calls.push_back(callback == DialogAutoOfflineCB ? "dialog with its answer" : "dialog");
    };
    h.error_dialogs = [](bool on) { g_calls.push_back(on ? "errors on" : "errors off"); };
    NuSettingsFamilySetHooks(h);
    g_calls.clear();
  }
  void TearDown() override {
    NuSettingsFamilySetHooks(savedFamily_);
    g_pDuInputCtrl = savedInput_;
    VmActor::control_actor = savedActor_;
    g_pMsgZurData = savedStore_;
    g_pNuConfig = savedConfig_;
    NtSys.m_oblcon = savedOblcon_;
    g_pNtSys = savedSys_;
    kvOblOnlineReset();
    g_force_exit = savedExit_;
    g_calls.clear();
  }

  static bool timerOn() { return kvOblconIdleTimerState().on; }
  // The online library's timer keeps time on the console's clock: each case runs there.
  static void onConsole(const std::function<void()>& body) {
    eetest::Scenario s;
    bool done = false;
    s.run([&] {
      body();
      done = true;
    });
    EXPECT_TRUE(done);
  }

  NuConfig store_;
  CDuInputCtrl input_;

 private:
  NT_SYS* savedSys_ = nullptr;
  s32 savedOblcon_ = 0;
  NuConfig* savedConfig_ = nullptr;
  CDuMsgZurData* savedStore_ = nullptr;
  VmActor* savedActor_ = nullptr;
  CDuInputCtrl* savedInput_ = nullptr;
  char savedExit_ = 0;
  NuSettingsFamilyHooks savedFamily_;
};

TEST_F(AutoOfflineTest, ArmingEndingAndTheMenusChoiceReachThePlatformsTimer) {
  onConsole([&] {
    EXPECT_EQ(GetConfig(NU_CONFIG_AUTOOFFLINE), -1) << "off by default";
    InitAutoOffline();
    KvOblconIdleTimer t = kvOblconIdleTimerState();
    EXPECT_TRUE(t.on) << "armed whatever the setting holds";
    EXPECT_EQ(t.warn, WarnAutoOffline);
    EXPECT_EQ(t.expire, DoAutoOffline);
    SetAutoOffline(1800);
    EXPECT_EQ(GetConfig(NU_CONFIG_AUTOOFFLINE), 30);
    EXPECT_EQ(kvOblconIdleTimerState().milliseconds, 1800000);
    EXPECT_TRUE(timerOn());
    SetAutoOffline(0);
    EXPECT_EQ(GetConfig(NU_CONFIG_AUTOOFFLINE), -1);
    EXPECT_FALSE(timerOn());
    EndAutoOffline();
    t = kvOblconIdleTimerState();
    EXPECT_FALSE(t.on);
    EXPECT_EQ(t.warn, nullptr);
    EXPECT_EQ(t.expire, nullptr);
  });
}

TEST_F(AutoOfflineTest, PausesAndRestartsFollowTheSetting) {
  onConsole([&] {
    struct Case {
      const char* why;
      int seconds;  // the menu's choice before (0: off)
      bool afterStart;
    } cases[] = {
        {"a time chosen: an event's end restarts the timer", 600, true},
        {"off chosen: entering a zone leaves it off", 0, false},
    };
    for (const Case& c : cases) {
      InitAutoOffline();
      SetAutoOffline(c.seconds);
      PauseAutoOffline();
      EXPECT_FALSE(timerOn()) << c.why;
      StartAutoOffline();
      EXPECT_EQ(timerOn(), c.afterStart) << c.why;
      EndAutoOffline();
    }
  });
}

TEST_F(AutoOfflineTest, WithoutThePlatformsConnectionNothingIsTouched) {
  onConsole([&] {
    NtSys.m_oblcon = 0;
    SetConfig(NU_CONFIG_AUTOOFFLINE, 20);
    InitAutoOffline();
    EXPECT_FALSE(timerOn());
    EXPECT_EQ(kvOblconIdleTimerState().expire, nullptr);
    SetAutoOffline(600);
    EXPECT_EQ(GetConfig(NU_CONFIG_AUTOOFFLINE), 20) << "the menu's choice is not stored";
    StartAutoOffline();
    EXPECT_FALSE(timerOn());
    g_pNtSys = nullptr;
    StartAutoOffline();
    EXPECT_FALSE(timerOn()) << "no network object: the same";
  });
}

TEST_F(AutoOfflineTest, RunningOutWithoutAnActorStillShowsTheDialogAndEndsTheTimer) {
  onConsole([&] {
    InitAutoOffline();
    SetAutoOffline(600);
    DoAutoOffline(nullptr);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"dialog with its answer", "errors off"}));
    EXPECT_EQ(input_.m_TargetLock & 2, 2) << "the targeting is locked";
    const KvOblconIdleTimer t = kvOblconIdleTimerState();
    EXPECT_FALSE(t.on);
    EXPECT_EQ(t.expire, nullptr) << "ended";
    EXPECT_EQ(VmCheckPowerOff(), 0) << "the program goes on until the dialog is answered";
    g_calls.clear();
    DialogAutoOfflineCB(nullptr);
    EXPECT_EQ(VmCheckPowerOff(), 2) << "answered: finished as after a power-off";
    EXPECT_EQ(g_calls, (std::vector<std::string>{"errors on"}));
  });
}

}  // namespace

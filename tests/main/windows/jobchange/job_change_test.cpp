// The job-change scene: its frame loop, the choice and confirmation, the marker keys and the
// way out, over the window framework's stand-ins with recording windows, a counting network
// step and a scripted game frame.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "main/core/compact.h"
#include "main/core/diag.h"
#include "main/core/load_task.h"
#include "main/core/pad.h"
#include "main/files/file_manager.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/sys_ps2/nt_ip.h"
#include "main/net/sys_ps2/nt_udp.h"
#include "main/net/sys_ps2/sys_ps2.h"
#include "main/windows/jobchange/job_change.h"
#include "main/rozeva/rozeva.h"
#include "main/text/strings.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_primitive.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/yesno.h"
#include "main/windows/setup/du_setup.h"
#include "main/windows/setup/ro_init.h"
#include "main/windows/social/party.h"
#include "main/windows/status/persona_job.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/net/game_cli/myroom_fixture.h"
#include "tests/main/ui/dialog_fixture.h"
#include "tests/main/ui/menu_fixture.h"
#include "tools/datapack/string_page.h"

namespace {

constexpr char kMenuKind[] = "menu    jobchang";
constexpr char kMenuTarget[] = "menu    targetwi";
constexpr char kMenuParty[] = "menu    partywin";
constexpr char kMenuJobLevel[] = "menu    joblevel";
constexpr int kFade = 45;

// A window that only notes that it opened and closed.
struct RecordingWindow : CDuMenuPrimitive {
  int opened = 0, closed = 0;
  void OnInitialUpdatePrimitive() override { ++opened; }
  void OnDestroyPrimitive() override { ++closed; }
};

struct JobWindow : CDuPersonaJob {
  int jobChangeCalls = 0;
  void SetJobChange(int on) override {
    ++jobChangeCalls;
    CDuPersonaJob::SetJobChange(on);
  }
};

// The globals the test's window table names for the recording windows.
RecordingWindow* g_target = nullptr;
RecordingWindow* g_party = nullptr;

// The network steps the scene runs: the machine's own, in the state in which it hands the
// frame loop to the scene (only its clock, thread hook, UDP pump and the reduced zone step,
// counted here, run).
struct CountingNet {
  int procs = 0;
};

// The game frame runs the test's script with its frame number (from 0).
std::function<void(int)> g_script;
int g_frame = 0;

GP_MYROOM_ROZEVA room(u8 mjob, u8 sjob, u8 sjobflg) {
  GP_MYROOM_ROZEVA r{};
  r.mon_no = 3;  // race 2
  r.face_no = 5;
  r.hair_no = 1;
  r.size = 2;  // size 1
  r.mjob_no = mjob;
  r.sjob_no = sjob;
  r.sjobflg = sjobflg;
  r.hpmax = 500;
  r.mpmax = 0x12345;
  return r;
}

// The scene's surroundings: framework, widgets, the host, the job window, the recording
// windows, the counting network step and the scripted frame.
struct Scene {
  CountingNet net;
  NT_SYS* savedNet = g_pNtSys;
  MhRozeva host;
  JobWindow jobWindow;
  RecordingWindow target, party;
  std::vector<int> phases;
  std::string log;  // the lines the scene printed
  // The scene's windows in the job-change phase; the root's id has no row, as in the game.
  std::optional<uitest::MenuFixture> menus;
  QeDiagHooks savedDiag = QeGetDiagHooks();
  u8 savedMsglog = enable_msglog_print;

  Scene() {
    QeDiagHooks d = savedDiag;
    d.add_line = [](const char* line, const DU_DATAHEDDER&) { current()->log += line; };
    QeSetDiagHooks(d);
    enable_msglog_print = 1;
    QeLoadResourceTask::SysInit();
    QeMemory::SysInit();
    DuInit();
    RoInit();
    WoJobChangeCreate();
    ntSysForget();
    g_pNtSys = &NtSys;
    NtSys.m_Step = 4;
    // The UDP pump runs before the reduced zone step: a transport without sockets, whose
    // own address is the one name of a hosts table.
    static NT_IP_HOSTLIST hosts;
    const char kHosts[] = "127.0.0.1 localhost\n";
    _PrepRead(kHosts, static_cast<int>(sizeof kHosts - 1));
    __initHostList(&hosts);
    hostsLinesRead(&hosts);
    pNtIP_hostlist = &hosts;
    ntUdpInit();
    NtSysHooks nh;
    nh.zone.gcZoneOBLProc = [] {
      ++current()->net.procs;
      return static_cast<char>(1);
    };
    ntSetHooks(nh);
    // The host stores what the scene gives it but loads no overlay: showing the avatar is
    // a test of its own.
    host.m_flags &= ~kMhRozevaUsable;
    g_pMhRozeva = &host;
    g_pDuPersonaJob = &jobWindow;
    g_target = &target;
    g_party = &party;
    menus.emplace(std::vector<uitest::MenuRow>{
                      {kMenuKind, DuPrimitiveOf(&g_pWoJobChangeKind), 0x21002, 0x40, 1, 0x4, 2, {}, true},
                      {kMenuTarget, DuPrimitiveOf(&g_target), 0x2401, 0x40, 1, 0x2, 0, {}, true},
                      {kMenuParty, DuPrimitiveOf(&g_party), 0x83, 0x40, 2, 0x0, 0, {}, true},
                      {kMenuJobLevel, DuPrimitiveOf(&g_pDuPersonaJob), 0x10001, 0x41, 1, 0x0, 0, {}, true},
                      wintest::dialogRows()[0]},
                  uitest::kPhaseJobChangeIn);
    g_DuMenuMng.m_StopCreate = 0;
    myroomtest::setRozeva(nullptr);
    g_script = nullptr;
    g_frame = 0;
    WoJobChangeHooks h;
    h.main_idle = [] {
      if (g_script) g_script(g_frame);
      ++g_frame;
    };
    h.set_app_phase = [](int phase) { current()->phases.push_back(phase); };
    h.language = [] { return 1; };
    WoJobChangeSetHooks(h);
    current() = this;
  }
  ~Scene() {
    WoJobChangeSetHooks({});
    WoJobChangeDelete();
    menus.reset();
    g_target = g_party = nullptr;
    DuEnd();
    QeLoadResourceTask::SetFileAccess({});
    QeLoadResourceTask::SysInit();
    myroomtest::setRozeva(nullptr);
    g_pDuPersonaJob = nullptr;
    g_pMhRozeva = nullptr;
    ntSetHooks({});
    ntUdpEnd();
    ntIPReset();
    ntSysForget();
    g_pNtSys = savedNet;
    g_script = nullptr;
    QeSetDiagHooks(savedDiag);
    enable_msglog_print = savedMsglog;
    current() = nullptr;
  }
  static Scene*& current() {
    static Scene* s = nullptr;
    return s;
  }
};

// The marker's job as the job window hands it on, then the choice window's OK on a button.
void choose(int job, int button) {
  g_pWoJobChangeRoot->SetJob(job);
  g_DuMenuMng.CreateDrawMenu(kMenuKind, 1, 0);
  g_pWoJobChangeKind->OnKeyDown(5, static_cast<short>(button));
}

std::vector<u8> page(std::string_view source) {
  std::vector<u8> file;
  std::string error;
  EXPECT_TRUE(datapack::buildStringPage(source, &file, &error)) << error;
  return file;
}

TEST(JobChangeScene, YesSendsTheChoiceAndEndsThirtyTwoFramesLater) {
  struct Case {
    int button;
    int main, support;  // the request
  } cases[] = {{1, 7, 2}, {2, 1, 7}};
  for (const Case& c : cases) {
    restest::run([&] {
      Scene s;
      GP_MYROOM_ROZEVA r = room(1, 2, 1);
      myroomtest::setRozeva(&r);
      int yesFrame = -1, confirmedFrames = 0, flaggedFrames = 0;
      bool fadeRequested = false;
      g_script = [&](int frame) {
        if (frame == 0)
          for (QeLoadResourceTask* t = QeLoadResourceTask::head; t; t = t->next)
            fadeRequested |= t->dvd_pos == 33173;
        // Frames of the scene's own loop after the answer: the root window is still open.
        if (WoJobChangeState() == kJobChangeConfirmed && WoJobChangeRootOpen()) {
          ++confirmedFrames;
          if (s.host.m_flags & kMhRozevaJobSelected) ++flaggedFrames;
        }
        if (frame == kFade + 2) {
          ASSERT_EQ(WoJobChangeState(), kJobChangeRunning);
          choose(7, c.button);
          RozevaJobChangeExit();
          ASSERT_TRUE(g_pRoWndYesno->IsOpen());
          ASSERT_TRUE(wintest::answer(*g_pRoWndYesno, true));
          yesFrame = frame;
        }
      };
      RozevaJobChange();

      EXPECT_TRUE(fadeRequested);
      EXPECT_EQ(confirmedFrames, kJobChangeConfirmFrames) << "button " << c.button;
      EXPECT_EQ(flaggedFrames, kJobChangeConfirmFrames);
      // Both fades, the frames up to the answer, the answer's and the 32 after it.
      EXPECT_EQ(g_frame, kFade + yesFrame - kFade + 1 + kJobChangeConfirmFrames + kFade);
      EXPECT_EQ(s.net.procs, g_frame);
      // One request with the choice.
      EXPECT_EQ(myroomtest::jobChanges(), (std::vector<std::pair<u8, u8>>{{static_cast<u8>(c.main), static_cast<u8>(c.support)}}));
      // The job window showed the choice and was asked to close.
      EXPECT_EQ(s.jobWindow.m_mjob, c.main);
      EXPECT_EQ(s.jobWindow.m_sjob, c.support);
      EXPECT_EQ(s.jobWindow.m_pParentMCD->m_MenuProperty & 1, 1u);
      EXPECT_EQ(g_DuMenuMng.m_StopCreate, 1);
      // The way out: the job-chosen flag is down again, the windows closed, the phases told.
      EXPECT_EQ(s.host.m_flags & kMhRozevaJobSelected, 0u);
      EXPECT_FALSE(WoJobChangeRootOpen());
      EXPECT_FALSE(g_DuMenuMng.IsDrawWindow(kMenuParty));
      EXPECT_FALSE(g_DuMenuMng.IsDrawWindow(kMenuJobLevel));
      EXPECT_EQ(s.party.closed, 1);
      EXPECT_EQ(s.phases, (std::vector<int>{208, 224}));
    });
  }
}

// Leaving without a change ends at once with no dialog; a change asks first, and "no" ends
// the scene without a request.
TEST(JobChangeScene, LeavingEndsTheSceneWithoutARequest) {
  struct Case {
    const char* what;
    int changeTo;   // 0: no change
    bool dialog;
  } cases[] = {{"unchanged", 0, false}, {"the held main job chosen again", 1, false}, {"changed, then no", 9, true}};
  for (const Case& c : cases) {
    restest::run([&] {
      Scene s;
      GP_MYROOM_ROZEVA r = room(1, 2, 1);
      myroomtest::setRozeva(&r);
      int leaveFrame = -1;
      bool dialogOpened = false;
      g_script = [&](int frame) {
        if (frame != kFade + 1) return;
        g_pDuTarget->m_manualLock = 1;
        if (c.changeTo) choose(c.changeTo, 1);
        RozevaJobChangeExit();
        dialogOpened = g_pRoWndYesno->IsOpen();
        if (dialogOpened) {
          EXPECT_TRUE(wintest::answer(*g_pRoWndYesno, false));
        }
        leaveFrame = frame;
      };
      RozevaJobChange();

      EXPECT_EQ(dialogOpened, c.dialog) << c.what;
      EXPECT_EQ(WoJobChangeState(), kJobChangeLeave) << c.what;
      // One more frame of the loop after the one that left, then the closing fade.
      EXPECT_EQ(g_frame, leaveFrame + 1 + 1 + kFade) << c.what;
      EXPECT_TRUE(myroomtest::jobChanges().empty()) << c.what;
      EXPECT_EQ(g_pDuTarget->m_manualLock, 0) << c.what;
      EXPECT_EQ(s.host.m_jobNdx, 0) << c.what;
      EXPECT_EQ(s.jobWindow.m_pParentMCD->m_MenuProperty & 1, 1u) << c.what;
      EXPECT_EQ(g_DuMenuMng.m_StopCreate, 1) << c.what;
    });
  }
}

TEST(JobChangeScene, PowerButtonEndsTheSceneInAnyState) {
  restest::run([&] {
    Scene s;
    g_script = [&](int frame) {
      if (frame == kFade + 3) VmForcePowerOff();
    };
    RozevaJobChange();
    EXPECT_EQ(WoJobChangeState(), kJobChangeRunning);
    EXPECT_EQ(g_frame, kFade + 4 + kFade);
    // The power watch's start clears the forced exit again.
    VmPowerThreadInit();
    VmPowerThreadEnd();
  });
}

// The question is the string file's text with the main job's name in place of its first
// "%s"; the text never acts as a format.
TEST(JobChangeScene, QuestionNamesTheMainJobAndIsNoFormat) {
  restest::run([&] {
    Scene s;
    StringPageInit();
    std::vector<u8> p10 = page("36: Become %s? %n%s %d 100%%\n");
    std::vector<u8> p19 = page("0: none\n1: Warrior\n2: Monk\n3: Thief\n");
    ASSERT_EQ(StringPageLoadImage(10, p10.data(), static_cast<u32>(p10.size())), 1);
    ASSERT_EQ(StringPageLoadImage(19, p19.data(), static_cast<u32>(p19.size())), 1);
    GP_MYROOM_ROZEVA r = room(1, 2, 1);
    myroomtest::setRozeva(&r);
    _WoJobChangeInit();
    choose(3, 1);
    RozevaJobChangeExit();
    ASSERT_TRUE(g_pRoWndYesno->IsOpen());
    EXPECT_STREQ(g_pRoWndYesno->Text(), "Become Thief? %n%s %d 100%");
    g_pRoWndYesno->Close(0);
    WoJobChangeCloseRoot();
    StringPageDestroyAll();
  });
}

// A job already held as main or support job cannot be chosen again; without the support-job
// right only the main-job button is usable.
TEST(JobChangeChoice, ButtonsFollowTheHeldJobsAndTheSupportRight) {
  struct Case {
    const char* what;
    u8 sjobflg;
    int marker;
    bool mainUsable, supportUsable;
  } cases[] = {
      {"free job", 1, 5, true, true},
      {"held main job", 1, 3, false, false},
      {"held support job", 1, 4, false, false},
      {"no support right", 0, 5, true, false},
      {"no support right, held job", 0, 4, false, false},
  };
  for (const Case& c : cases) {
    restest::run([&] {
      Scene s;
      GP_MYROOM_ROZEVA r = room(3, 4, c.sjobflg);
      myroomtest::setRozeva(&r);
      // The window opened before for another job must not keep that job's buttons.
      g_pWoJobChangeRoot->SetJob(3);
      g_DuMenuMng.CreateDrawMenu(kMenuKind, 1, 0);
      g_DuMenuMng.DestroyDrawMenu(kMenuKind);
      g_pWoJobChangeRoot->SetJob(c.marker);
      g_DuMenuMng.CreateDrawMenu(kMenuKind, 1, 0);
      CDuMenuCtrlData* ctrl = g_pWoJobChangeKind->m_pParentMCD;
      ASSERT_NE(ctrl, nullptr) << c.what;
      EXPECT_EQ(ctrl->GetButtonStatus(1) == DU_MENUCTRL_ENABLE, c.mainUsable) << c.what;
      EXPECT_EQ(ctrl->GetButtonStatus(2) == DU_MENUCTRL_ENABLE, c.supportUsable) << c.what;
    });
  }
}

// An overlay image that is only a header naming the window it was read into.
int headerOnlyImage(const char*, u8* dst, u32 capacity) {
  if (capacity < kMhOverlayHdrSize) return -1;
  std::memset(dst, 0, kMhOverlayHdrSize);
  const u32 at = ee::addr(dst);
  auto put = [&](int offset, u32 v) {
    for (int i = 0; i < 4; ++i) dst[offset + i] = static_cast<u8>(v >> (8 * i));
  };
  put(8, at);                      // addr
  put(24, at + kMhOverlayHdrSize);  // no static constructors
  put(28, at + kMhOverlayHdrSize);
  return static_cast<int>(kMhOverlayHdrSize);
}

// Runs the scene's set-up with the avatar shown over the in-process overlay; the marker
// keys then find job markers.
void startWithAvatar(Scene& s, const GP_MYROOM_ROZEVA& r) {
  s.host.m_flags |= kMhRozevaUsable;
  MhOverlaySetReader(headerOnlyImage);
  myroomtest::setRozeva(&r);
  _WoJobChangeInit();
  s.host.Update();  // the overlay is loaded: the avatar starts
  ASSERT_TRUE(s.host.m_flags & kMhRozevaRunning);
  ASSERT_GE(s.host.GetClosestJob(), 1);
}

void endWithAvatar(Scene& s) {
  WoJobChangeCloseRoot();
  s.host.SetVisible(0, 0, 0, 0);
  MhOverlaySetReader(nullptr);
}

// Cancel with the marker off and key codes above 6 change nothing, and once the scene is
// ending no key reaches it, with job markers in view.
TEST(JobChangeRoot, KeysThatDoNothing) {
  restest::run([&] {
    Scene s;
    WoJobChangeRoot* root = g_pWoJobChangeRoot;
    startWithAvatar(s, room(1, 2, 1));
    ASSERT_EQ(WoJobChangeState(), kJobChangeRunning);
    root->SetJob(6);
    g_pDuTarget->m_manualLock = 1;
    s.host.SetJobLock(6);
    for (short key : {6, 7, 0}) {
      root->OnKeyDown(key, 0);
      EXPECT_EQ(WoJobChangeTargetting(), 0) << key;
      EXPECT_EQ(root->m_jobNdx, 6) << key;
      EXPECT_EQ(g_pDuTarget->m_manualLock, 1) << key;
      EXPECT_EQ(s.host.m_jobNdx, 6) << key;
      EXPECT_EQ(s.target.opened + s.target.closed, 0) << key;
    }

    RozevaJobChangeExit();  // nothing changed: the scene ends
    ASSERT_EQ(WoJobChangeState(), kJobChangeLeave);
    root->OnKeyDown(2, 0);
    EXPECT_EQ(WoJobChangeTargetting(), 0);
    EXPECT_EQ(s.target.opened, 0);
    g_pWoJobChangeKind->OnKeyDown(5, 1);
    EXPECT_EQ(WoJobChangeMainJob(), 1);
    endWithAvatar(s);
  });
}

// Left and right walk the marker in opposite directions over the overlay's job markers and
// always release a lock; cancel takes the marker away.
TEST(JobChangeRoot, MarkerWalksAndReleasesTheLock) {
  restest::run([&] {
    Scene s;
    startWithAvatar(s, room(1, 2, 1));
    WoJobChangeRoot* root = g_pWoJobChangeRoot;
    QePad& p = pad.pad[0];
    auto lock = [&] {
      ResetVirtualKey();  // a new frame
      p.just = kKeyNoticeButton;
      root->OnDrawCalc(0);
      p.just = 0;
    };
    auto markerAt = [&](int job) {
      float pos[3];
      ASSERT_EQ(s.host.GetJobInfo(0, job, nullptr, pos), 0);
      EXPECT_EQ(root->m_targetShapeX, static_cast<s32>(pos[0])) << job;
      EXPECT_EQ(root->m_targetShapeY, static_cast<s32>(pos[1])) << job;
    };

    // Any of the keys 1 to 5 starts the marker on the job closest to the view.
    const int closest = s.host.GetClosestJob();
    ASSERT_GE(closest, 1);
    root->OnKeyDown(2, 0);
    ASSERT_EQ(WoJobChangeTargetting(), 1);
    EXPECT_EQ(root->m_jobNdx, closest);
    EXPECT_EQ(s.target.opened, 1);
    markerAt(closest);
    root->OnKeyDown(1, 0);  // up and down do nothing while it is shown
    EXPECT_EQ(root->m_jobNdx, closest);

    lock();
    EXPECT_EQ(s.host.m_jobNdx, closest);
    EXPECT_EQ(g_pDuTarget->m_manualLock, 1);
    lock();  // the key again lets go
    EXPECT_EQ(s.host.m_jobNdx, 0);
    EXPECT_EQ(g_pDuTarget->m_manualLock, 0);

    int right = 0;
    ASSERT_EQ(s.host.GetJobInfo(1, closest, &right, nullptr), 0);
    ASSERT_NE(right, closest);
    struct Step {
      short key;
      int from, to;
    } steps[] = {{3, closest, right}, {4, right, closest}};
    for (const Step& st : steps) {
      lock();
      ASSERT_EQ(s.host.m_jobNdx, st.from);
      root->OnKeyDown(st.key, 0);
      EXPECT_EQ(root->m_jobNdx, st.to) << st.key;
      markerAt(st.to);
      EXPECT_EQ(s.host.m_jobNdx, 0) << st.key;
      EXPECT_EQ(g_pDuTarget->m_manualLock, 0) << st.key;
    }

    // OK opens the choice for the marker's job.
    root->OnKeyDown(5, 0);
    EXPECT_TRUE(g_DuMenuMng.IsDrawWindow(kMenuKind));
    g_DuMenuMng.DestroyDrawMenu(kMenuKind);

    lock();
    root->OnKeyDown(6, 0);
    EXPECT_EQ(WoJobChangeTargetting(), 0);
    EXPECT_EQ(root->m_jobNdx, 0);
    EXPECT_EQ(s.host.m_jobNdx, 0);
    EXPECT_EQ(g_pDuTarget->m_manualLock, 0);
    EXPECT_EQ(s.target.closed, 1);
    endWithAvatar(s);
  });
}

// Opening the root puts the party list and target window in manual mode with the room's
// figures and the job window in job-change mode; closing it undoes that.
TEST(JobChangeRoot, OpeningAndClosingDriveTheOtherWindows) {
  restest::run([&] {
    Scene s;
    GP_MYROOM_ROZEVA r = room(4, 6, 1);
    myroomtest::setRozeva(&r);
    _WoJobChangeInit();
    EXPECT_EQ(WoJobChangeMainJob(), 4);
    EXPECT_EQ(WoJobChangeSupportJob(), 6);
    EXPECT_EQ(g_pRoWndPartyList->m_manual, 1);
    EXPECT_EQ(g_pRoWndPartyList->m_hp, 500);
    EXPECT_EQ(g_pRoWndPartyList->m_mp, 0x2345);
    EXPECT_EQ(g_pDuTarget->m_manual, 1);
    // The root set the room's jobs before opening the job window, whose opening clears
    // m_outctrl again: its jobs are the room's either way.
    EXPECT_EQ(s.jobWindow.m_outctrl, 0);
    EXPECT_EQ(s.jobWindow.m_mjob, 4);
    EXPECT_EQ(s.jobWindow.m_sjob, 6);
    EXPECT_EQ(s.jobWindow.m_isJobChange, 1);
    EXPECT_TRUE(g_DuMenuMng.IsDrawWindow(kMenuJobLevel));
    // The job window was asked to become current without the carry flag.
    EXPECT_NE(s.jobWindow.m_pParentMCD->m_ActiveRequestNo, 0);
    EXPECT_EQ(s.jobWindow.m_pParentMCD->m_isCarrigeActive, 0);
    // The avatar host was given the room's looks.
    EXPECT_EQ(s.host.m_sizeNdx, 1);
    EXPECT_EQ(s.host.m_hairNdx, 1);
    EXPECT_EQ(s.host.m_camNdx, 3);

    WoJobChangeCloseRoot();
    EXPECT_EQ(g_pRoWndPartyList->m_manual, 0);
    EXPECT_EQ(g_pDuTarget->m_manual, 0);
    EXPECT_FALSE(g_DuMenuMng.IsDrawWindow(kMenuParty));
    EXPECT_FALSE(g_DuMenuMng.IsDrawWindow(kMenuJobLevel));
  });
}

// Without room data, or with a race outside 0 to 7, the scene reports it and shows the
// default looks.
TEST(JobChangeRoot, MissingRoomDataGivesDefaultLooks) {
  for (bool withRoom : {false, true}) {
    restest::run([&] {
      Scene s;
      GP_MYROOM_ROZEVA r = room(1, 2, 1);
      r.mon_no = 9;  // race 8
      if (withRoom) myroomtest::setRozeva(&r);
      _WoJobChangeInit();
      EXPECT_NE(s.log.find("gcMyroomRozevaGet() failed"), std::string::npos) << withRoom;
      EXPECT_NE(s.log.find(withRoom ? "raceNdx    = 8" : "raceNdx    = -1"), std::string::npos) << s.log;
      EXPECT_EQ(s.host.m_sizeNdx, 1);
      EXPECT_EQ(s.host.m_hairNdx, 0);
      WoJobChangeCloseRoot();
    });
  }
}

}  // namespace

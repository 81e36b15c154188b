// The job-level panel over the window manager: the jobs it lists from the status and the room
// record, its height, the job-change mode's place and cancel rule, the slot a button stands
// for, the cursor kept off empty slots, and the chooser's answers (the scene's pick, the beep
// for the current jobs, leaving the list).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "main/actor/atelnet/atel_buff.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/windows/status/persona.h"
#include "main/windows/status/persona_job.h"
#include "main/windows/status/status_family.h"
#include "main/windows/status/status_windows.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace persona_job_test {
namespace {

constexpr short kKeyDown = 1, kKeyOk = 5, kKeyCancel = 6;

// The panel under its id with 16 buttons in one column, the status and the room record as a
// case sets them, the status screens' main object (for its ready flag), the scene's hooks and
// the beep recorded. Everything it replaces is put back.
class JobPanel {
 public:
  std::vector<int> picked;
  int exits = 0;
  int beeps = 0;

  static JobPanel*& current() {
    static JobPanel* p = nullptr;
    return p;
  }

  JobPanel() {
    current() = this;
    savedJob_ = g_pDuPersonaJob;
    savedPersona_ = g_pDuPersona;
    savedStatus_ = status_data;
    savedZone_ = pGlobalNowZone;
    savedFamily_ = DuStatusFamily();
    savedSounds_ = DuGetMenuSounds();
    g_pDuPersonaJob = &panel;
    persona_ = std::make_unique<CDuPersona>();  // makes the other panels, not this one
    g_pDuPersona = persona_.get();
    status_data = STATUS_DATA{};
    zone_ = std::make_unique<GC_ZONE>();
    pGlobalNowZone = zone_.get();
    DuStatusFamilyHooks h = savedFamily_;
    h.job_change_pick = [](int job) { current()->picked.push_back(job); };
    h.job_change_exit = [] { ++current()->exits; };
    DuStatusFamilySetHooks(h);
    DuMenuSounds s;
    s.beep = [] {
      ++current()->beeps;
      return 0;
    };
    DuSetMenuSounds(s);
  }
  ~JobPanel() {
    menus_.reset();
    DuSetMenuSounds(savedSounds_);
    DuStatusFamilySetHooks(savedFamily_);
    pGlobalNowZone = savedZone_;
    status_data = savedStatus_;
    g_pDuPersona = savedPersona_;
    persona_.reset();
    g_pDuPersonaJob = savedJob_;
    current() = nullptr;
  }

  GP_MYROOM_ROZEVA& room() { return zone_->GcMyroom.Radoze; }
  CDuPersona& persona() { return *persona_; }

  // The manager with the panel's row; the panel opened and one frame run.
  CDuMenuCtrlData* open() {
    uitest::MenuRow row;
    row.id = kJobLevelMenuId;
    row.window = DuPrimitiveOf(&g_pDuPersonaJob);
    row.property = 0x10001;
    row.exclusion = 0x41;
    row.buttons = 16;
    menus_ = std::make_unique<uitest::MenuFixture>(std::vector<uitest::MenuRow>{row});
    CDuMenuCtrlData* w = g_DuMenuMng.CreateDrawMenu(kJobLevelMenuId, 1, 0);
    menus_->frame();
    return w;
  }
  void frame() { menus_->frame(); }

  CDuPersonaJob panel;

 private:
  std::unique_ptr<CDuPersona> persona_;
  std::unique_ptr<GC_ZONE> zone_;
  std::unique_ptr<uitest::MenuFixture> menus_;
  CDuPersonaJob* savedJob_ = nullptr;
  CDuPersona* savedPersona_ = nullptr;
  STATUS_DATA savedStatus_{};
  GC_ZONE* savedZone_ = nullptr;
  DuStatusFamilyHooks savedFamily_;
  DuMenuSounds savedSounds_;
};

int height(CDuMenuCtrlData* w) {
  DURECT r{};
  w->GetWindowLocate(r);
  return r.bottom - r.top;
}

TEST(PersonaJobTest, ButtonsStandForSlotsRowByRowAndSlotsForAvailableJobs) {
  CDuPersonaJob p;
  p.m_jobActiveFlags = (1u << 2) | (1u << 3) | (1u << 5) | (1u << 8) | (1u << 13);
  struct Case {
    int button, slot, job;
  } cases[] = {
      {1, 1, 2}, {2, 3, 5}, {3, 5, 13}, {4, 7, 0}, {8, 15, 0},  // the left column
      {9, 2, 3}, {10, 4, 8}, {11, 6, 0}, {16, 16, 0},           // the right column
      {0, 0, 0}, {-1, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CDuPersonaJob::SlotOfButton(c.button), c.slot) << c.button;
    EXPECT_EQ(p.NthJob(CDuPersonaJob::SlotOfButton(c.button)), c.job) << c.button;
  }
  EXPECT_EQ(p.Available(), 5);
  // Bit 0 and bits past job 15 are no jobs of the list.
  p.m_jobActiveFlags = 0x1u | (1u << 16) | (1u << 31);
  EXPECT_EQ(p.Available(), 0);
  EXPECT_EQ(p.NthJob(1), 0);
}

TEST(PersonaJobTest, CalculationTakesJobsLevelsAndHeightFromStatusAndRoom) {
  struct Case {
    const char* what;
    u16 mask;
    bool ready;
    bool outctrl;
    int height;
    u8 mjob, sjob;
    int mainLevel;
  } cases[] = {
      // Five jobs and the always-cleared bit 0: three rows under the heading.
      {"ready", 0x212F, true, false, 14 * 4 + 8, 3, 5, 37},
      // Before the status is in, the room record's jobs and its own level of the main job.
      {"not ready", 0x212F, false, false, 14 * 4 + 8, 2, 4, 12},
      // The job-change scene's choice stays.
      {"scene's jobs", 0x00FE, true, true, 14 * 5 + 8, 7, 6, 37},
      {"no jobs", 0x0001, true, false, 14 * 1 + 8, 3, 5, 37},
  };
  for (const Case& c : cases) {
    uitest::onElementHeap([&] {
      JobPanel t;
      status_data.skill_base[63] = c.mask;
      status_data.mjob_no = 3;
      status_data.mjob_lv = 37;
      status_data.sjob_no = 5;
      status_data.RdyFlag = c.ready;
      t.persona().isReady = c.ready;
      for (int n = 0; n < 16; ++n) t.room().job_lev[n] = static_cast<s8>(10 + n);
      t.room().mjob_no = 2;
      t.room().sjob_no = 4;
      CDuMenuCtrlData* w = t.open();
      ASSERT_NE(w, nullptr) << c.what;
      if (c.outctrl) {
        t.panel.m_outctrl = 1;
        t.panel.m_mjob = 7;
        t.panel.m_sjob = 6;
      }
      t.frame();
      EXPECT_EQ(t.panel.m_jobActiveFlags, static_cast<u32>(c.mask & ~1u)) << c.what;
      EXPECT_EQ(height(w), c.height) << c.what;
      EXPECT_EQ(t.panel.m_mjob, c.mjob) << c.what;
      EXPECT_EQ(t.panel.m_sjob, c.sjob) << c.what;
      const int mainJob = c.ready ? 3 : 2;
      EXPECT_EQ(t.panel.m_jobLevel[mainJob], c.ready ? c.mainLevel : 10 + mainJob) << c.what;
      EXPECT_EQ(t.panel.m_jobLevel[9], 19) << c.what;  // another job: the room record's level
    });
  }
}

TEST(PersonaJobTest, NoRoomRecordLeavesTheListAsItWas) {
  uitest::onElementHeap([] {
    JobPanel t;
    status_data.skill_base[63] = 0x00FE;
    status_data.RdyFlag = 1;
    pGlobalNowZone = nullptr;
    t.open();
    t.frame();
    EXPECT_EQ(t.panel.m_jobActiveFlags, 0u);
  });
}

TEST(PersonaJobTest, JobChangeModeMovesThePanelAndKeepsItFromCancel) {
  uitest::onElementHeap([] {
    JobPanel t;
    CDuMenuCtrlData* w = t.open();
    ASSERT_NE(w, nullptr);
    DURECT r{};
    w->GetWindowLocate(r);
    EXPECT_EQ(r.left, 130);
    EXPECT_EQ(r.top, 48);
    EXPECT_EQ(w->m_MenuProperty & 3u, 1u);
    t.panel.SetJobChange(1);
    w->GetWindowLocate(r);
    EXPECT_EQ(r.left, 16);
    EXPECT_EQ(r.top, 300);
    EXPECT_EQ(w->m_MenuProperty & 3u, 2u);
    EXPECT_EQ(t.panel.m_isJobChange, 1);
    // Cancel asks the scene to end and leaves the panel open.
    w->OnKeyDown(kKeyCancel);
    EXPECT_EQ(t.exits, 1);
    EXPECT_TRUE(t.panel.IsDrawWindow());
    t.panel.SetJobChange(0);
    EXPECT_EQ(w->m_MenuProperty & 3u, 1u);
    EXPECT_EQ(t.panel.m_isJobChange, 0);
  });
}

TEST(PersonaJobTest, ChooserSkipsEmptySlotsAndRefusesTheCurrentJobs) {
  uitest::onElementHeap([] {
    JobPanel t;
    // Jobs 2, 3, 5, 8 and 13; main job 5, support job 13.
    status_data.skill_base[63] = (1u << 2) | (1u << 3) | (1u << 5) | (1u << 8) | (1u << 13);
    status_data.mjob_no = 5;
    status_data.sjob_no = 13;
    status_data.RdyFlag = 1;
    t.persona().isReady = 1;
    CDuMenuCtrlData* w = t.open();
    ASSERT_NE(w, nullptr);
    t.panel.SetJobChange(1);
    t.frame();
    EXPECT_EQ(w->m_CursolNum, 1);
    w->OnKeyDown(kKeyOk);  // button 1: job 2
    EXPECT_EQ(t.picked, std::vector<int>{2});
    w->OnKeyDown(kKeyDown);  // button 2: slot 3, job 5, the main job
    EXPECT_EQ(w->m_CursolNum, 2);
    EXPECT_EQ(t.panel.m_lastButton, 2);
    w->OnKeyDown(kKeyOk);
    w->OnKeyDown(kKeyDown);  // button 3: slot 5, job 13, the support job
    w->OnKeyDown(kKeyOk);
    EXPECT_EQ(t.beeps, 2);
    EXPECT_EQ(t.picked.size(), 1u);
    // Button 4 stands for slot 7, which has no job: the cursor goes back to button 3.
    w->OnKeyDown(kKeyDown);
    EXPECT_EQ(w->m_CursolNum, 3);
    EXPECT_EQ(t.panel.m_lastButton, 3);
  });
}

TEST(PersonaJobTest, OutsideTheJobChangeOkAndCancelPickNothing) {
  uitest::onElementHeap([] {
    JobPanel t;
    status_data.skill_base[63] = 0x00FE;
    status_data.RdyFlag = 1;
    CDuMenuCtrlData* w = t.open();
    ASSERT_NE(w, nullptr);
    w->OnKeyDown(kKeyOk);
    EXPECT_TRUE(t.picked.empty());
    EXPECT_EQ(t.beeps, 0);
    w->OnKeyDown(kKeyCancel);  // the status screens' panel closes on cancel
    EXPECT_EQ(t.exits, 0);
  });
}

}  // namespace
}  // namespace persona_job_test

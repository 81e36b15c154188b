/*
 * Lists the jobs of 1-15 whose flag bit is set in two columns filled row by row, and turns a
 * pressed button back into a job by the same order. OnDrawCalc refreshes flags, levels and the
 * main and support jobs from the residence record and the status record; drawing and key handling
 * then work from those fields. The layout in OnDrawPrimitive must therefore agree with
 * SlotOfButton and NthJob, or a button picks another job than the one drawn beside it.
 */
#include "main/windows/status/persona_job.h"

#include <cstdio>

#include "main/actor/atelnet/atel_buff.h"
#include "main/core/diag.h"
#include "main/net/game_cli/gc_myroom.h"
#include "main/render/menu_shape.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ro_common.h"
#include "main/windows/status/persona.h"
#include "main/windows/status/status_family.h"

CDuPersonaJob* g_pDuPersonaJob = nullptr;

namespace {

constexpr u32 kNormal = 0x80808080u, kMainJob = 0x80E09620u, kSupportJob = 0x804070A0u;
constexpr short kKeyOk = 5, kKeyCancel = 6;
constexpr int kFirstJob = 1, kLastJob = 15, kJobMaskEntry = 63;
constexpr u32 kPropNoCancelClose = 0x2, kPropCloseAsked = 0x1;
constexpr char kJobMainMenuId[] = "menu    jobchang";

// Without the main status panel the status record counts as not ready, and the residence record's
// values stand.
bool ready() { return g_pDuPersona && g_pDuPersona->isReady; }

void play(int (*sound)()) {
  if (sound) sound();
}

// Jobs 0-31 have an icon in the shared file; another number draws none.
void drawJob(int job, int x, int y, u32 colour) {
  if (job < 0 || job >= 32) return;
  QeMenuShapeFile* f = GetMenuRes(1);
  if (CShape* s = f ? static_cast<CShape*>((*f)[static_cast<u32>(212 + job)]) : nullptr) s->Draw(x, y, colour, 0, 0);
}

}  // namespace

CDuPersonaJob::~CDuPersonaJob() { ReleaseInstance(); }

// Counts set bits upward from job 1: with jobs 1, 3 and 6 available, n = 2 gives 3 and n = 4 gives
// 0.
int CDuPersonaJob::NthJob(int n) const {
  if (n <= 0) return 0;
  for (int job = kFirstJob; job <= kLastJob; ++job)
    if ((m_jobActiveFlags >> job) & 1u)
      if (--n == 0) return job;
  return 0;
}

int CDuPersonaJob::Available() const {
  int n = 0;
  for (int job = kFirstJob; job <= kLastJob; ++job) n += (m_jobActiveFlags >> job) & 1u;
  return n;
}

// Button 3 gives slot 5, button 9 slot 2 and button 10 slot 4. Slot 0, for a button below 1, makes
// NthJob answer 0.
int CDuPersonaJob::SlotOfButton(int button) {
  if (button <= 0) return 0;
  return button <= 8 ? 2 * button - 1 : 2 * (button - 9) + 2;
}

void CDuPersonaJob::OnInitialUpdatePrimitive() {
  if (CDuMenuCtrlData* w = m_pParentMCD) {
    w->GetWindowLocate(m_rect);
    w->SetCursol(1, 0);
  }
  // Each opening falls back to the plain panel, so the scene has to set its mode and m_outctrl
  // after the window is opened.
  m_outctrl = 0;
  m_lastButton = 1;
  SetJobChange(0);
}

void CDuPersonaJob::SetJobChange(int on) {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (on) {
    m_isJobChange = 1;
    LogPrintf("m_rect = (%3d,%3d,%3d,%3d)\n", m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    if (w) {
      w->RePosition({16, 300});
      w->m_MenuProperty = (w->m_MenuProperty | kPropNoCancelClose) & ~kPropCloseAsked;
    }
  } else {
    m_isJobChange = 0;
    if (w) {
      w->RePosition({130, 48});
      w->m_MenuProperty = (w->m_MenuProperty & ~kPropNoCancelClose) | kPropCloseAsked;
    }
  }
}

void CDuPersonaJob::OnDrawCalc(char) {
  const GP_MYROOM_ROZEVA* room = gcMyroomRozevaGet();
  if (!room) return;
  // Bit 0 is dropped because job 0 is no job.
  m_jobActiveFlags = static_cast<u32>(status_data.skill_base[kJobMaskEntry]) & ~1u;
  for (int n = 0; n < 16; ++n) m_jobLevel[n] = room->job_lev[n];
  const bool isReady = ready();
  // The status record's level replaces the residence record's for the main job; the test keeps the
  // index inside the 16 entries.
  if (isReady && status_data.mjob_no < 16) m_jobLevel[status_data.mjob_no] = status_data.mjob_lv;
  if (!m_outctrl) {
    m_mjob = isReady ? status_data.mjob_no : room->mjob_no;
    m_sjob = isReady ? status_data.sjob_no : room->sjob_no;
  }
  if (m_isJobChange || !m_pParentMCD) return;
  DURECT r{};
  m_pParentMCD->GetWindowLocate(r);
  // An odd count rounds up to a full row: 5 jobs need 3 rows, so 14 * 4 + 8 = 64 pixels.
  const int height = DuPersonaPanelHeight((Available() + 1) / 2);
  if (r.bottom - r.top != height)
    m_pParentMCD->ResizeWindow(static_cast<short>(r.left), static_cast<short>(r.top),
                               static_cast<short>(r.right - r.left), static_cast<short>(height), 0, 0, 0);
}

void CDuPersonaJob::OnDrawPrimitive() {
  if (!m_pParentMCD) return;
  DURECT r{};
  m_pParentMCD->GetWindowLocate(r);
  int k = 0;
  for (int job = kFirstJob; job <= kLastJob; ++job) {
    if (!((m_jobActiveFlags >> job) & 1u)) continue;
    // k counts listed jobs, not job numbers, so unavailable ones leave no gap: the third listed
    // job (k = 2) starts the second row, at top + 33.
    const int col = k % 2, y = r.top + 19 + 14 * (k / 2);
    ++k;
    const u32 colour = job == m_mjob ? kMainJob : job == m_sjob ? kSupportJob : kNormal;
    drawJob(job, r.left + (col ? 130 : 10), y, colour);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", m_jobLevel[job]);
    RoDrawStringReverse(static_cast<short>(r.left + (col ? 230 : 110)), static_cast<short>(y), buf, colour, 0);
  }
}

void CDuPersonaJob::OnKeyDown(short key, short button) {
  const DuStatusFamilyHooks& family = DuStatusFamily();
  if (!m_isJobChange) {
    if (key == kKeyOk && g_DuMenuMng.IsDrawWindow(kJobMainMenuId))
      g_DuMenuMng.ActiveDrawMenu(g_DuMenuMng.GetMenuCtrlData(kJobMainMenuId), 0);
    return;
  }
  const int job = NthJob(SlotOfButton(button));
  switch (key) {
    case 1:
    case 2:
    case 3:
    case 4:
      // The cursor moved to a button without a job, so it goes back to the last good one. With 3
      // jobs, button 10 is slot 4 and is turned away.
      if (job == 0) {
        if (m_pParentMCD) m_pParentMCD->SetCursol(static_cast<short>(m_lastButton), 0);
      } else {
        m_lastButton = button;
      }
      break;
    case kKeyOk:
      // The current main and support jobs can't be picked again; they beep, as an empty slot does.
      if (job != 0 && job != m_mjob && job != m_sjob) {
        if (family.job_change_pick) family.job_change_pick(job);
      } else {
        play(DuGetMenuSounds().beep);
      }
      break;
    case kKeyCancel:
      if (family.job_change_exit) family.job_change_exit();
      break;
    default:
      break;
  }
}

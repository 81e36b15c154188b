// The residence menus: the room menu, the outside Pufkin menu, the job change, the job list and
// the post menu.
#include <cstdio>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_puf.h"
#include "main/core/app.h"
#include "main/net/game_cli/gc_myroom.h"
#include "main/net/game_cli/gc_post.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/sound/sound.h"
#include "main/text/command.h"
#include "main/text/strings.h"
#include "main/ui/du_draw_ctrl.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/game_status.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"
#include "main/ui/yesno.h"
#include "main/windows/item/bank.h"
#include "main/windows/room/myroom.h"
#include "main/windows/room/room_windows.h"

namespace {

// The windows' system sounds (recorded by the tests).
void menuSound(int (*sound)()) {
  if (sound) sound();
}

constexpr short kKeyOk = 5, kKeyCancel = 6;
constexpr int kGateRoom = 4;
constexpr int kHelpPage = 14, kHelpJob = 43, kAskTribune = 75;
constexpr u16 kPufJobChange = 50;
constexpr int kPostControl = 14;  // the delivery box's open request
constexpr int kJobs = 15;
constexpr int kJobFlagEntry = 63;  // of skill_base: bits 1 to 15 mark the jobs that may be chosen
constexpr u32 kLevelMain = 0x80e09620u, kLevelSupport = 0x804070a0u, kLevelOther = 0x70808080u;

// The command is copied into a local buffer of 32 bytes, so text beyond 31 characters would be
// cut.
void run(const char* command) {
  char line[32];
  std::snprintf(line, sizeof line, "%s", command);
  CommandCalc(line, 0);
}

void beep() { menuSound(DuGetMenuSounds().beep); }

void closeSelf(CDuMenuPrimitive* w) {
  if (w->m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(w->m_pParentMCD, 1);
}

void clearHelp() {
  if (g_pDuHelp) g_pDuHelp->SetHelpString(nullptr, 2);
}

// Only bit 0 of the lock is changed, so locks held in other bits survive; an active value other
// than 0 or 1 changes nothing.
void targetLock(unsigned char active) {
  if (!g_pDuInputCtrl) return;
  if (active == 1) g_pDuInputCtrl->m_TargetLock |= 1;
  else if (active == 0) g_pDuInputCtrl->m_TargetLock &= static_cast<u8>(~1u);
}

VmAtelBuff* ownBuffer() { return LoginActIndex ? AtelBuffAt(LoginActIndex) : nullptr; }

// With a room menu object its waiting time after a job change counts too, even for the outside
// menu; without one only the game status decides.
bool refused() { return g_pDuMyRoom ? g_pDuMyRoom->Refused() : !CheckGameStatus(kGateRoom); }

// Makes the window only when the global is empty and notes it in made, so dropMade deletes just
// what this object created.
template <class T, class G>
void makeOnce(G*& global, CDuMenuPrimitive*& made) {
  if (global) return;
  auto* w = new T;
  global = w;
  made = w;
}

template <class G>
void dropMade(G*& global, CDuMenuPrimitive* made) {
  if (!made) return;
  // The global is cleared only if it still points at this window; one put there since is left
  // alone.
  if (global == made) global = nullptr;
  delete made;
}

}  // namespace

// ---- the room menu -----------------------------------------------------------------------------

CDuMyRoom::CDuMyRoom() {
  makeOnce<DuMyroomJobMain>(g_pDuMyroomJobMain, m_made[0]);
  makeOnce<DuMyroomJobKind>(g_pDuMyroomJobKind, m_made[1]);
  makeOnce<DuMyroomPost>(g_pDuMyroomPost, m_made[2]);
  makeOnce<CDuMyRoom2>(g_pDuMyRoom2, m_made[3]);
}

CDuMyRoom::~CDuMyRoom() {
  ReleaseInstance();
  dropMade(g_pDuMyroomJobMain, m_made[0]);
  dropMade(g_pDuMyroomJobKind, m_made[1]);
  dropMade(g_pDuMyroomPost, m_made[2]);
  dropMade(g_pDuMyRoom2, m_made[3]);
}

bool CDuMyRoom::Refused() const {
  if (!CheckGameStatus(kGateRoom)) return true;
  // Choosing a job sets m_time to the current time plus 3. Chosen at 100, the menu refuses up to
  // and including 103 and accepts again at 104.
  return ntGameTimeGet() <= m_time;
}

void CDuMyRoom::OnInitialUpdatePrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  // Without the Pufkin, the bank, storage, garden and layout buttons are off; mailbox, job change
  // and button 7 stay.
  if (!PufCheck())
    for (int b : {1, 2, 5, 6}) w->SetButtonStatus(DU_MENUCTRL_DISABLE, b);
  // Storage and layout also need the zone's MyRoomFlag. Both passes only disable, so their effects
  // add up.
  if (pGlobalNowZone && !pGlobalNowZone->MyRoomFlag)
    for (int b : {2, 6}) w->SetButtonStatus(DU_MENUCTRL_DISABLE, b);
  w->SetButtonHelpString(4, VmStrGet(kHelpPage, kHelpJob));
}

void CDuMyRoom::OnDestroyPrimitive() { clearHelp(); }

void CDuMyRoom::OnActive(unsigned char active) { targetLock(active); }

void CDuMyRoom::OnKeyDown(short key, short button) {
  // Cancel comes before the refusal test, so the menu can be closed even while it refuses
  // everything else.
  if (key == kKeyCancel) {
    closeSelf(this);
    return;
  }
  if (key != kKeyOk) return;
  if (Refused()) {
    beep();
    return;
  }
  switch (button) {
    case 1: run("/bank"); break;
    case 2: run("/storage"); break;
    case 3: run("/mailbox"); break;
    case 4:
      if (PufCheck()) PutPufMessage(kPufJobChange);
      g_DuMenuMng.CreateDrawMenu(kJobChangeMenuId, 1, 0);
      break;
    case 5:
      // Garden and layout close the room menu after their command; bank, storage and mailbox leave
      // it open.
      run("/garden");
      closeSelf(this);
      break;
    case 6:
      run("/layout");
      closeSelf(this);
      break;
    case 7:
      // With this status set the command runs straight away; otherwise the player is asked first
      // and TrivuneCallBack runs it on yes.
      if (IsGameStatus(kGStatObl)) run("/tribune");
      else if (g_pRoWndYesno) g_pRoWndYesno->Open(TrivuneCallBack, nullptr, VmStrGet(kHelpPage, kAskTribune), 0, nullptr, 1);
      break;
    default:
      break;
  }
}

void CDuMyRoom::TrivuneCallBack(void*, char yes) {
  if (yes) run("/tribune");
}

// ---- the outside Pufkin menu -------------------------------------------------------------------

void CDuMyRoom2::OnInitialUpdatePrimitive() {
  // Remembers where the character stood when the menu opened; OnDrawCalc measures the distance
  // walked from here.
  if (VmAtelBuff* own = ownBuffer(); own && own->actp)
    for (int i = 0; i < 4; ++i) m_pos[i] = own->actp->pos[i];
  if (m_pParentMCD) m_pParentMCD->SetButtonHelpString(3, VmStrGet(kHelpPage, kHelpJob));
}

void CDuMyRoom2::OnDestroyPrimitive() { clearHelp(); }

void CDuMyRoom2::OnDrawCalc(char) {
  if (!LoginActIndex) return;
  VmAtelBuff* own = ownBuffer();
  if (!own || !own->actp) return;
  const float dx = own->actp->pos[0] - m_pos[0];
  const float dz = own->actp->pos[2] - m_pos[2];
  // kWalkAway is compared with a squared distance, so no root is needed. Only x and z count; a
  // change of height alone does not close the menu.
  if (dx * dx + dz * dz <= kWalkAway) return;
  // The windows opened from this menu are closed along with it, the menu itself last.
  g_DuMenuMng.DestroyDrawMenu(kJobChangeMenuId);
  g_DuMenuMng.DestroyDrawMenu(DuMyroomJobKind::MenuId());
  if (g_pRoWndBank) g_pRoWndBank->Close();
  // Goes through the cancel branch, which is handled before the refusal test and so always reaches
  // the close.
  OnKeyDown(kKeyCancel, 0);
}

void CDuMyRoom2::OnKeyDown(short key, short button) {
  if (key == kKeyCancel) {
    closeSelf(this);
    return;
  }
  if (key != kKeyOk) return;
  if (refused()) {
    beep();
    return;
  }
  switch (button) {
    case 1:
      if (g_pRoWndBank) g_pRoWndBank->Open(nullptr);
      break;
    case 2: SendReq_Post_Delivery_Control(kPostControl); break;
    case 3: g_DuMenuMng.CreateDrawMenu(kJobChangeMenuId, 1, 0); break;
    default: break;
  }
}

// ---- the job change ----------------------------------------------------------------------------

void DuMyroomJobMain::OnInitialUpdatePrimitive() {
  const GP_MYROOM_ROZEVA* r = gcMyroomRozevaGet();
  // The support job button stays off until the server's record is there and its sjobflg is set.
  if (m_pParentMCD && (!r || r->sjobflg == 0)) m_pParentMCD->SetButtonStatus(DU_MENUCTRL_DISABLE, 2);
}

void DuMyroomJobMain::OnKeyDown(short key, short button) {
  if (key == kKeyCancel) {
    closeSelf(this);
    // Goes back to the menu this one belongs to: the room menu in a Pufkin house, the outside menu
    // elsewhere.
    g_DuMenuMng.CreateDrawMenu(IsPufHouse(0) ? kMyroomMenuId : kPufExtMenuId, 1, 0);
    return;
  }
  if (key != kKeyOk) return;
  if (button == 1 || button == 2) {
    // The job list is one window for both uses; m_mode tells its OnKeyDown whether the choice is
    // the main job (1) or the support job (2).
    if (g_pDuMyroomJobKind) g_pDuMyroomJobKind->m_mode = button;
    g_DuMenuMng.CreateDrawMenu(DuMyroomJobKind::MenuId(), 1, 0);
  } else if (button == 3 && g_pRoMyroom) {
    // Swaps the two jobs: with main 3 and support 5, it asks for main 5 and support 3.
    g_pRoMyroom->SetJobChange(status_data.sjob_no, status_data.mjob_no);
  }
}

// Opening and closing the list both take the id from here, so they name the same window as long as
// the language stays the same.
const char* DuMyroomJobKind::MenuId() {
  return app.lang_kind == LANGUAGE_JAPANESE ? "menu    jobcsel " : "menu    jobcselu";
}

void DuMyroomJobKind::OnInitialUpdatePrimitive() {
  const GP_MYROOM_ROZEVA* r = gcMyroomRozevaGet();
  if (!r) return;
  for (int j = 1; j <= kJobs; ++j) m_level[j] = r->job_lev[j];
  m_mjob_no = status_data.mjob_no;
  m_sjob_no = status_data.sjob_no;
  // The current main job's level comes from the live status and replaces the record's entry. The
  // range test keeps a job number outside 1 to 15 from writing past the table.
  if (m_mjob_no >= 1 && m_mjob_no <= kJobs) m_level[m_mjob_no] = static_cast<s8>(status_data.mjob_lv);
  m_jobflag = status_data.skill_base[kJobFlagEntry];
  if (!m_pParentMCD) return;
  // Job j is bit j, not bit j - 1: a flag value of 0x12 leaves jobs 1 and 4 enabled and turns the
  // others off.
  for (int j = 1; j <= kJobs; ++j)
    if (!(m_jobflag & (1u << j))) m_pParentMCD->SetButtonStatus(DU_MENUCTRL_DISABLE, j);
}

void DuMyroomJobKind::OnDrawPrimitive() {
  // Read again on each draw, so the colours, and the test in OnKeyDown, follow a job change made
  // while the list is open.
  m_mjob_no = status_data.mjob_no;
  m_sjob_no = status_data.sjob_no;
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  const bool japanese = app.lang_kind == LANGUAGE_JAPANESE;
  for (int j = 1; j <= kJobs; ++j) {
    if (!(m_jobflag & (1u << j))) continue;
    char text[16];
    // The dot is dropped at three digits: level 75 shows as L.75, level 100 as L100.
    std::snprintf(text, sizeof text, m_level[j] < 100 ? "L.%d" : "L%d", m_level[j]);
    DURECT r{};
    w->GetButtonLocate(r, j);
    const u32 colour = j == m_mjob_no ? kLevelMain : j == m_sjob_no ? kLevelSupport : kLevelOther;
    RoDrawString(static_cast<short>(r.left + (japanese ? 54 : 88)), static_cast<short>(r.top + 2), text, colour);
  }
}

void DuMyroomJobKind::OnKeyDown(short key, short button) {
  if (key == kKeyCancel) {
    closeSelf(this);
    return;
  }
  if (key != kKeyOk || button < 1 || button > kJobs) return;
  // Either current job is refused in both modes, so the present support job cannot be picked as
  // main here; that is what the swap button is for.
  if (button == m_mjob_no || button == m_sjob_no) {
    beep();
    return;
  }
  const auto job = static_cast<unsigned char>(button);
  // The slot not being chosen is passed as 0: picking job 5 in support mode asks for main 0 and
  // support 5.
  const unsigned char main = m_mode == 1 ? job : 0;
  const unsigned char support = m_mode == 1 ? 0 : job;
  // The room's own controller comes first; the outside one is used only when no room is running.
  if (g_pRoMyroom) g_pRoMyroom->SetJobChange(main, support);
  else if (g_pRoMyroom2) g_pRoMyroom2->SetJobChange(main, support);
  g_DuMenuMng.DestroyDrawMenu(MenuId());
  // Starts the wait that Refused tests, so the room menus take no new action straight after the
  // request.
  if (g_pDuMyRoom) g_pDuMyRoom->m_time = ntGameTimeGet() + 3;
}

// ---- the post menu -----------------------------------------------------------------------------

void DuMyroomPost::OnKeyDown(short key, short button) {
  // OK on any button closes this menu; button 1 first sends the delivery request, and button 3
  // first opens the room menu.
  if (key != kKeyOk) return;
  if (button == 1) SendReq_Post_Delivery_Control(kPostControl);
  else if (button == 3) g_DuMenuMng.CreateDrawMenu(kMyroomMenuId, 1, 0);
  closeSelf(this);
}

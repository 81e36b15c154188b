/*
 * Runs the lobby's server work as blocking chains of network modes: EfNetLoginPhase and
 * EfNetOblOperationPhase order a mode from NT_SYS, then give up frames until modeGet reports that
 * same mode or an error mode. Meanwhile the polling loops write m_str and m_percent, and the draw
 * hooks of the wait and bar windows read them. Each way out after the windows have opened closes
 * them again before returning. Callers therefore get control back only when the whole chain has
 * ended.
 */
#include "main/windows/lobby/net_phase.h"

#include <cstdio>

#include "main/core/diag.h"
#include "main/core/resource.h"
#include "main/effect/scheduler.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/render/menu_shape.h"
#include "main/text/strings.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/windows/lobby/char_info.h"
#include "main/windows/lobby/dialogs.h"
#include "main/windows/lobby/lobby.h"
#include "main/windows/lobby/lobby_local.h"
#include "main/windows/lobby/title.h"

CEfNetZur* g_pEfNetZur = nullptr;
CEfNetZurSub1* g_pEfNetZurSub1 = nullptr;
const char* msg[2] = {nullptr, nullptr};

namespace {

constexpr int kShapeBar = 77;
constexpr char kLobbyShapes[] = "menu    lobbyps2";
constexpr float kBarHidden = 0.01f, kBarGone = 1.1f;
constexpr float kBarHalfWidth = 128.0f;  // the shape's width; the bar grows to twice that
constexpr int kReloadFailed = 115;      // the character list could not be reloaded
constexpr int kPrepareFailed = 103;     // the new character's data could not be prepared
constexpr int kDoneFrames = 10;         // the full bar stays this long before the windows close
constexpr int kPageTexts = 9, kTextHandleCreate = 71, kTextHandleBind = 72;

void startSchedule(u32 id) { LoadStartScheduler(kEfFadeFile, id, nullptr, nullptr, 0); }

// What a phase shows and counts: the steps of the modes finished so far out of the total.
struct Phase {
  // Counts finished modes only; the running mode's own steps come from m_localPhase.
  int done = 0;
  int total = 1;
};

// The ratio spans the whole chain, not one mode: with a log-in of 6 steps and a list load of 4,
// step 2 of the load gives (2 + 6) / 10 = 0.8. The text goes through "%s" so that a percent sign
// in it is not taken as a format.
void showProgress(const Phase& p) {
  if (g_pEfNetZur) {
    const char* t = g_pNtSys->getInfoMationString();
    std::snprintf(g_pEfNetZur->m_str, sizeof g_pEfNetZur->m_str, "%s", t ? t : "");
  }
  if (g_pEfNetZurSub1)
    g_pEfNetZurSub1->m_percent =
        static_cast<float>(g_pNtSys->m_localPhase + p.done) / static_cast<float>(p.total > 0 ? p.total : 1);
}

// Runs mode M with argument a: true when it finished, false when the lobby client ended in an
// error mode. There is no time-out: the lobby client keeps its own.
bool runMode(Phase& p, int mode, int arg) {
  _EfSaMainIdle();
  g_pNtSys->modeSet(mode, arg);
  for (;;) {
    _EfSaMainIdle();
    showProgress(p);
    const int r = g_pNtSys->modeGet();
    if (r == mode) {
      // Added only when the mode is over, so the next mode's m_localPhase counts on from here
      // instead of starting the bar again.
      p.done += g_pNtSys->getTotalModePhase(mode);
      return true;
    }
    if (r >= NT_MODE_ERR_ORDER) return false;
  }
}

// Text and percentage are cleared before the windows are created, or the first draw could show
// what the previous phase left.
void openWindows() {
  if (g_pEfNetZur) g_pEfNetZur->m_str[0] = '\0';
  if (g_pEfNetZurSub1) g_pEfNetZurSub1->m_percent = 0.0f;
  g_DuMenuMng.CreateDrawMenu(kEfNetWaitId, 1, 0);
  g_DuMenuMng.CreateDrawMenu(kEfNetBarId, 1, 0);
}

void closeWindows() {
  g_DuMenuMng.DestroyDrawMenu(kEfNetWaitId);
  g_DuMenuMng.DestroyDrawMenu(kEfNetBarId);
}

// The windows close before EfErrorConst, which waits for the user, so the dialog does not share
// the screen with a halted bar.
int failureA() {
  closeWindows();
  EfErrorConst(g_pNtSys->getLastError());
  _EfSaMainIdle();
  return -1;
}

// Shows two dialogs in a row, the network error and then the reload message. The -2 does not tell
// whether the requested step ran: it comes from the load before the step (flg3) as well as from
// the reload after it.
int failureB() {
  closeWindows();
  EfErrorConst(g_pNtSys->getLastError());
  EfErrorConst(kReloadFailed);
  _EfSaMainIdle();
  return -2;
}

}  // namespace

void wait8f() { EfWaitFrames(8); }

void effdi() {
  startSchedule(QeResName("sfin"));
  startSchedule(QeResName("ffin"));
  EfWaitFrames(8);
}

void effdo() {
  startSchedule(QeResName("sfot"));
  startSchedule(QeResName("ffot"));
  EfWaitFrames(34);
}

void effdi2() {
  startSchedule(QeResName("sfin"));
  EfWaitFrames(8);
}

int _EfGetOblIrcStts() { return polircstts; }

int EfNetLoginPhase(int flg1, int, int flg3, int flg4, int param) {
  if (!g_pNtSys) return -1;
  NT_SYS& nt = *g_pNtSys;
  auto steps = [&nt](int mode) { return nt.getTotalModePhase(mode); };
  Phase p;
  // The total has to add up the same modes that run further down; a mode added on one side only
  // makes the bar stop short or overrun.
  p.total = steps(NT_MODE_LOGIN);
  if (flg3) p.total += steps(NT_MODE_CHARLOAD);
  bool preCreate = false;
  switch (flg4) {
    case 1: p.total += steps(NT_MODE_CHRSELECT); break;
    case 2: p.total += steps(NT_MODE_CHRDELETE) + steps(NT_MODE_CHARLOAD) + steps(NT_MODE_CHRLIST); break;
    case 3:
      p.total += steps(NT_MODE_CHRCREATE) + steps(NT_MODE_CHARLOAD) + steps(NT_MODE_CHRLIST);
      // The connection is tested here, before the reset and the log-in, and the answer kept in
      // preCreate, so the total and the modes run later agree even if the link changes in between.
      if (nt.isConnect()) {
        p.total += steps(NT_MODE_CHRCREATEPRE);
        LogPrintf("Charmake system shutdown mode \n");
        preCreate = true;
      }
      break;
    case 4: p.total += steps(NT_MODE_CHRCREATEPRE); break;
    case 5: p.total += steps(NT_MODE_RENAMECHR) + steps(NT_MODE_CHARLOAD) + steps(NT_MODE_CHRLIST); break;
    case 6:
      p.total += steps(NT_MODE_MOVEGMCHR) + steps(NT_MODE_CHARLOAD) + steps(NT_MODE_CHRLIST) + steps(NT_MODE_CHRSELECT);
      break;
    default: break;
  }
  openWindows();

  // Waiting for the idle mode moves no progress, as its steps are not part of the total.
  if (flg1) {
    _EfSaMainIdle();
    nt.modeSet(NT_MODE_IDLE, 0);
    for (;;) {
      _EfSaMainIdle();
      const int r = nt.modeGet();
      if (r == NT_MODE_IDLE) break;
      if (r >= NT_MODE_ERR_ORDER) return failureA();
    }
  }
  // The rename's name is kept before anything else can change the list.
  char renamed[256] = {};
  if (flg4 == 5) {
    const char* name = nt.getChrName(static_cast<unsigned int>(param));
    std::snprintf(renamed, sizeof renamed, "%s", name ? name : "");
  }

  if (!runMode(p, NT_MODE_LOGIN, 0)) return failureA();
  if (flg3 && !runMode(p, NT_MODE_CHARLOAD, 0)) return failureB();

  switch (flg4) {
    case 1:
      if (!runMode(p, NT_MODE_CHRSELECT, param)) return failureA();
      break;
    case 2:
      if (!runMode(p, NT_MODE_CHRDELETE, param)) return failureA();
      if (!runMode(p, NT_MODE_CHARLOAD, 0) || !runMode(p, NT_MODE_CHRLIST, 0)) return failureB();
      break;
    case 3:
    case 4: {
      // The record goes into the first free slot, and the modes name that slot: the caller's
      // param would name (and afterwards free) a slot that may hold a character.
      const int slot = EfSetCharInfo();
      if (slot < 0) {
        closeWindows();
        EfErrorConst(kPrepareFailed);
        return -1;
      }
      if (flg4 == 4) {
        const bool reserved = runMode(p, NT_MODE_CHRCREATEPRE, slot);
        // The reservation needs the record only while its mode runs, so the slot is freed on
        // success as well as on failure.
        EfClearCharInfo(slot);
        if (!reserved) return failureA();
        break;
      }
      // The record holds its slot from here on, so each failure below clears it. The short circuit
      // also keeps a create from being ordered after a failed reservation.
      if ((preCreate && !runMode(p, NT_MODE_CHRCREATEPRE, slot)) || !runMode(p, NT_MODE_CHRCREATE, slot)) {
        EfClearCharInfo(slot);
        return failureA();
      }
      if (!runMode(p, NT_MODE_CHARLOAD, 0) || !runMode(p, NT_MODE_CHRLIST, 0)) {
        EfClearCharInfo(slot);
        return failureB();
      }
      break;
    }
    case 5:
      // The log-in and the list load may have replaced the name in the list, so the kept one is
      // put back just before the mode that uses it.
      nt.setChrName(static_cast<unsigned int>(param), renamed);
      if (!runMode(p, NT_MODE_RENAMECHR, param)) return failureA();
      if (!runMode(p, NT_MODE_CHARLOAD, 0) || !runMode(p, NT_MODE_CHRLIST, 0)) return failureB();
      break;
    case 6:
      if (!runMode(p, NT_MODE_MOVEGMCHR, param)) return failureA();
      if (!runMode(p, NT_MODE_CHARLOAD, 0) || !runMode(p, NT_MODE_CHRLIST, 0)) return failureB();
      if (!runMode(p, NT_MODE_CHRSELECT, param)) return failureA();
      break;
    default:
      break;
  }

  if (flg4 != 2 && flg4 != 5 && flg4 != 6) EfLoadCharInfo();
  // The last poll may have left the ratio short of 1, so the bar is filled explicitly before the
  // closing pause.
  if (g_pEfNetZurSub1) g_pEfNetZurSub1->m_percent = 1.0f;
  EfWaitFrames(kDoneFrames);
  closeWindows();
  return 0;
}

// The step totals are fixed numbers here, not asked of NT_SYS: when binding, an m_localPhase of 3
// gives 3 / 4 = 0.75. The text is set once and stays for the whole mode.
int EfNetOblOperationPhase(int flg) {
  if (!g_pNtSys) return -1;
  NT_SYS& nt = *g_pNtSys;
  const int mode = flg == 0 ? NT_MODE_HNCREATE : NT_MODE_CHRBIND;
  const float steps = flg == 0 ? 2.0f : 4.0f;
  openWindows();
  _EfSaMainIdle();
  nt.modeSet(mode, 0);
  if (g_pEfNetZur) {
    const char* t = VmStrGet(kPageTexts, flg == 0 ? kTextHandleCreate : kTextHandleBind);
    std::snprintf(g_pEfNetZur->m_str, sizeof g_pEfNetZur->m_str, "%s", t ? t : "");
  }
  for (;;) {
    _EfSaMainIdle();
    if (g_pEfNetZurSub1) g_pEfNetZurSub1->m_percent = static_cast<float>(nt.m_localPhase) / steps;
    const int r = nt.modeGet();
    if (r == mode) break;
    if (r >= NT_MODE_ERR_ORDER) {
      closeWindows();
      EfErrorConst(nt.getLastError());
      return -1;
    }
  }
  EfWaitFrames(kDoneFrames);
  closeWindows();
  return 0;
}

// ---- The windows -------------------------------------------------------------------------------

void CEfNetZur::OnInitialUpdatePrimitive() {
  eflocal::soundsOff(m_pParentMCD);
  eflocal::centreLayout(m_pParentMCD);
}

void CEfNetZur::OnDrawPrimitive() {
  if (!m_pParentMCD) return;
  // The list points straight at m_str, so text written by the polling loop shows at the next draw;
  // the null ends the list.
  msg[0] = m_str;
  msg[1] = nullptr;
  EfPutMes(msg, eflocal::clampedRect(m_pParentMCD));
}

void CEfNetZurSub1::OnInitialUpdatePrimitive() {
  eflocal::soundsOff(m_pParentMCD);
  eflocal::centreLayout(m_pParentMCD);
}

void CEfNetZurSub1::OnDrawPrimitive() {
  if (!m_pParentMCD) return;
  DURECT r;
  m_pParentMCD->GetWindowLocateCompen(&r);
  eflocal::drawBar(r.left, r.top, m_percent, 0.99f, kEfNeutral);
}

// The shift keeps the left edge in place while the shape is scaled about its centre. At 0.25 the
// scale is 0.5 and the shift -32, so the 128-wide shape covers 0 to 64 from left; at 1.0 the scale
// is 2 and the shift 64, covering 0 to 256.
void eflocal::drawBar(int left, int top, float percent, float scaleY, u32 colour) {
  QeMenuShapeFile* file = QeShapeFile(FindMenuShapeFile(kLobbyShapes));
  QeMenuShape* bar = file ? (*file)[kShapeBar] : nullptr;
  if (!bar || percent <= kBarHidden || percent >= kBarGone) return;
  const int offset = percent < 0.5f ? -static_cast<int>(static_cast<unsigned>(kBarHalfWidth * (0.5f - percent)))
                                    : static_cast<int>(static_cast<unsigned>(kBarHalfWidth * (percent - 0.5f)));
  bar->ExtraDraw(left + offset, top, 2.0f * percent, scaleY, colour, 1, 0, 0);
}

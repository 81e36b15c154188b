/*
 * Runs the network client as a mode machine stepped once per Proc call. A request enters through
 * modeSet, which checks it against the current mode and marks it busy; ProcBase then calls the
 * hook handler for that mode, and handlerResult turns its answer into a finished or failed mode
 * that modeGet reports. A result stays readable only until the next ProcBase, so callers must poll
 * between steps. Proc wraps this in a second, smaller sequence that fades out and plays the
 * job-change scene when the zone flags ask for it. Init must come first, since it sets the global
 * pointers and the starting mode.
 */
#include "main/net/sys_ps2/nt_sys.h"

#include <initializer_list>
#include <new>

#include "console/ee/ee.h"
#include "main/net/sys_ps2/nt_game.h"
#include "main/net/sys_ps2/nt_hooks.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/net/sys_ps2/nt_udp.h"
#include "main/platform/sys/kv_platform.h"

NT_SYS NtSys;
// Null until NT_SYS_BASE::Init and again after ntSysForget; the printing layer tests it and then
// prints without a source place.
NT_SYS* g_pNtSys = nullptr;

namespace {

// The zone connection's flags the job-change scene turns on.
constexpr u32 kZoneFlag1 = 0x0200;  // logged in from the platform
constexpr u32 kZoneFlag2 = 0x0400;  // ... and the scene has run
constexpr u32 kZoneFlag3 = 0x2000;  // logged in from a job change
constexpr u32 kZoneFlag4 = 0x4000;  // ... and the scene has run
constexpr u32 kZoneFlagG = 0x0001;

// The system information record of the zone set-up's progress.
constexpr int kInfoProgress = 0;
constexpr char kInfoCliinit = 2;
constexpr char kInfoDataload = 7;

constexpr int kPhaseCliinitNoLobby = 15;  // phase 15 opens the zone connection from the settings
constexpr int kCliModeLobby = 3;

u32 zoneFlags() {
  return ntGetHooks().zone.gcZoneFlg();
}

bool isErrorMode(s32 m) { return m == NT_MODE_ERR_ORDER || m == NT_MODE_ERR_ABORT || m == NT_MODE_ERR_FAIL; }
bool isForcedEnd(s32 m) { return m == NT_MODE_RAGOUT || m == NT_MODE_OBLOUT; }

bool isLobbyMode(s32 m) {
  switch (m) {
    case NT_MODE_LOGIN: case NT_MODE_CHARLOAD: case NT_MODE_CHRLIST: case NT_MODE_CHRSELECT:
    case NT_MODE_CHRCREATEPRE: case NT_MODE_RENAMECHR: case NT_MODE_MOVEGMCHR:
    case NT_MODE_CHRCREATE: case NT_MODE_HNCREATE: case NT_MODE_CHRBIND: case NT_MODE_CHRDELETE:
      return true;
    default:
      return false;
  }
}

// The forced ends NT_MODE_RAGOUT and NT_MODE_OBLOUT are left out on purpose of this set: ProcBase
// runs them in its last block, and listing them here would run their handler twice in a step.
bool isZoneMode(s32 m) {
  switch (m) {
    case NT_MODE_CLIINIT: case NT_MODE_DATALOAD: case NT_MODE_DATARELOAD: case NT_MODE_ZONE:
    case NT_MODE_ZONECHANGE: case NT_MODE_TZVMOUT: case NT_MODE_LOGOUT:
      return true;
    default:
      return false;
  }
}

// Whether a request for `mode` may follow the current mode `cur`.
bool allowedAfter(int mode, s32 cur) {
  auto in = [cur](std::initializer_list<s32> modes) {
    for (s32 m : modes) {
      if (m == cur) return true;
    }
    return false;
  };
  // The error modes must stay in this group: modeSet answers a refused request by calling itself
  // with NT_MODE_ERR_ORDER, and that call ends only because the mode is accepted after whatever is
  // current.
  switch (mode) {
    case NT_MODE_IDLE: case NT_MODE_LOGIN: case NT_MODE_CHARLOAD:
    case NT_MODE_CHRBIND: case NT_MODE_HNCREATE:
    case NT_MODE_RAGOUT: case NT_MODE_OBLOUT:
    case NT_MODE_ERR_ORDER: case NT_MODE_ERR_ABORT: case NT_MODE_ERR_FAIL:
      return true;
    case NT_MODE_CHRLIST: return in({1, 19, 3, 4, 20, 22, 23, 5});
    case NT_MODE_CHRSELECT: return in({2, 1});
    case NT_MODE_CHRCREATEPRE: return in({2, 1, 20});
    case NT_MODE_RENAMECHR: return in({2, 1, 22});
    case NT_MODE_MOVEGMCHR: return in({2, 1, 23});
    case NT_MODE_CHRCREATE: return in({1, 20});
    case NT_MODE_CHRDELETE: return in({2, 1});
    case NT_MODE_CLIINIT: return in({10, 3, 11, 14, 12, 21});
    case NT_MODE_DATALOAD: case NT_MODE_DATARELOAD: return in({6});
    case NT_MODE_ZONE: return in({7, 8});
    case NT_MODE_ZONECHANGE: case NT_MODE_TZVMOUT: case NT_MODE_LOGOUT: return in({9});
    default: return false;
  }
}

// These are the modes whose handlers take the select value in runLobbyHandler; a mode added there
// with callSel must be added here too, or its handler gets the selection of an earlier request.
bool storesSelect(int mode) {
  switch (mode) {
    case NT_MODE_CHRSELECT: case NT_MODE_CHRCREATEPRE: case NT_MODE_RENAMECHR:
    case NT_MODE_MOVEGMCHR: case NT_MODE_CHRCREATE: case NT_MODE_CHRDELETE:
      return true;
    default:
      return false;
  }
}

// Modes after whose completion the chat's activity counter starts again.
bool clearsActivity(s32 m) {
  switch (m) {
    case NT_MODE_CHRSELECT: case NT_MODE_CHRCREATEPRE: case NT_MODE_RENAMECHR:
    case NT_MODE_MOVEGMCHR: case NT_MODE_CHRCREATE: case NT_MODE_HNCREATE: case NT_MODE_CHRBIND:
      return true;
    default:
      return false;
  }
}

// The handler of a lobby mode; -2 when the mode has none (or its slot is at the default).
int runLobbyHandler(s32 mode, s32* phase, s32 select) {
  const NtModeHooks& h = ntGetHooks().mode;
  auto call = [phase](NtModeProc p) { return p(phase); };
  auto callSel = [phase, select](NtModeSelectProc p) { return p(phase, select); };
  switch (mode) {
    case NT_MODE_LOGIN: return call(h.gcLoginProc);
    case NT_MODE_CHARLOAD: return call(h.gcLoginCharLoadProc);
    case NT_MODE_CHRLIST: return call(h.gcLoginChrListProc);
    case NT_MODE_CHRSELECT: return callSel(h.gcLoginChrSelectProc);
    case NT_MODE_CHRCREATEPRE: return callSel(h.gcLoginChrCreatePreProc);
    case NT_MODE_CHRCREATE: return callSel(h.gcLoginChrCreateProc);
    case NT_MODE_RENAMECHR: return callSel(h.gcLoginRenameChrProc);
    case NT_MODE_MOVEGMCHR: return callSel(h.gcLoginMoveGMChrProc);
    case NT_MODE_CHRDELETE: return callSel(h.gcLoginChrDeleteProc);
    case NT_MODE_HNCREATE: return call(h.gcHnCreateProc);
    case NT_MODE_CHRBIND: return call(h.gcChrBindProc);
    default: return -2;
  }
}

// Also serves the forced ends, which isZoneMode does not list. A mode without a case falls to the
// default procedure instead of a null pointer.
int runZoneHandler(s32 mode, s32* phase) {
  const NtModeHooks& h = ntGetHooks().mode;
  NtModeProc p = nt_sys_default::modeProc;
  switch (mode) {
    case NT_MODE_CLIINIT: p = h.gcLoginCliinitProc; break;
    case NT_MODE_DATALOAD: p = h.gcLoginDataloadProc; break;
    case NT_MODE_DATARELOAD: p = h.gcLoginDatareloadProc; break;
    case NT_MODE_ZONE: p = h.gcLoginZoneProc; break;
    case NT_MODE_ZONECHANGE: p = h.gcLoginZonechangeProc; break;
    case NT_MODE_TZVMOUT: case NT_MODE_LOGOUT: p = h.gcLoginTZVMoutProc; break;
    case NT_MODE_RAGOUT: case NT_MODE_OBLOUT: p = h.gcLoginRagoutProc; break;
    default: break;
  }
  return p(phase);
}

void writeProgress(s32 phase, char mark) {
  // Only the low byte of the phase is kept: phase 15 of NT_MODE_CLIINIT is written as the bytes 15
  // and 2.
  char bytes[2] = {static_cast<char>(phase & 0xFF), mark};
  ntGetHooks().zone.VmInfoWrite(kInfoProgress, bytes, sizeof bytes);
}

}  // namespace

// Each login flag is paired with its own "has run" flag, and one unpaired login is enough. 0x0200
// gives true, 0x0600 false, and 0x2600 true again because 0x4000 is not set. While this is true
// the printing layer drops its lines.
bool ntJobChangePending() {
  const u32 f = zoneFlags();
  return ((f & kZoneFlag1) && !(f & kZoneFlag2)) || ((f & kZoneFlag3) && !(f & kZoneFlag4));
}

// Puts the globals back to their state before Init without stopping the services. The object is
// destroyed and built again in the same storage, so &NtSys stays valid, but Init has to run before
// the machine is used again.
void ntSysForget() {
  pNtSys2 = nullptr;  // so that the object's end stops nothing
  NtSys.~NT_SYS();
  new (&NtSys) NT_SYS();
  g_pNtSys = nullptr;
  pGame = nullptr;
  pDebug = nullptr;
  pGcMainSys = nullptr;
  pTimeSys = nullptr;
  gtime = 0;
  Game = {};
  Debug = {};
  NtSys2 = {};
}

// ---- Start and end ----------------------------------------------------------------------

char NT_SYS_BASE::Init() {
  // Set before ntGameInit so that the error report below can record its place in the object.
  g_pNtSys = &NtSys;
  pNtSys2 = &NtSys2;
  NtSys2.NetFlg = 0;
  if (ntGameInit() == 1) {
    NtSys2.NetFlg = 1;
  } else {
    ErrNoSet("ntsys", 88);
    err_print("ERR_GOTO\n");
    // With the pointer null, End skips ntGameEnd for a network that did not start.
    pNtSys2 = nullptr;
  }
  initf += 1;
  return 1;
}

char NT_SYS_BASE::End() {
  if (pNtSys2) {
    // Forgotten first: the services stop once, whether the exit or the destructor comes
    // first.
    pNtSys2 = nullptr;
    ntGameEnd();
    ntSysLogClear();
  }
  return 1;
}

// The program ends when the console's power goes, without destructors; on the host the object
// outlives the console, and then has nothing left to stop.
NT_SYS::~NT_SYS() {
  if (ee::kernelExists()) NT_SYS_BASE::End();
}

char NT_SYS::Init() {
  // The base answers 1 also when the network started only in part: the machine runs on it.
  if (NT_SYS_BASE::Init() != 1) return 0;
  m_Step = 0;
  m_localPhase = 0;
  m_lastmode = 0;
  ErrFileName[0] = '\0';
  m_select = 0;
  m_climode = ntGameGetCliMode();
  m_zonemode = 0;
  // The starting mode is at rest, not busy, so its lobby handler does not run until a request
  // arrives through modeSet.
  m_currentMode = m_climode == kCliModeLobby ? NT_MODE_IDLE : NT_MODE_CHRSELECT;
  // -1 means that no result is posted; modeGet reports values from 0 up as finished modes.
  m_ret = -1;
  m_status = kNtModeRest;
  m_lastError = kNtErrorNone;
  m_logoutstts = 0;
  m_oblcon = ntGameGetOBLCON();
  m_clientcode = 1;
  m_OblIrcResult = 0;
  return 1;
}

// ---- The frame step ---------------------------------------------------------------------

char NT_SYS::Proc() {
  const NtZoneHooks& z = ntGetHooks().zone;
  // The steps go 0, 1, 2 and back to 0. Step 4 is set only while step 2 is running the scene.
  switch (m_Step) {
    case 0:
      ProcBase();
      if (ntJobChangePending()) {
        m_Step = 1;
        z.CliZoneFadeOutFlagSet(1);
      }
      return 1;
    case 1:
      ProcBase();
      // The scene waits for the fade: step 2 is taken on the first call after the flag reads 0.
      if (z.CliZoneFadeOutFlagGet() == 0) m_Step = 2;
      z.CliLocalTask();
      return 1;
    case 2:
      ProcBase();
      z.CliLocalTask();
      // Until m_Step returns to 0, a Proc call made from within the scene lands in step 4, which
      // keeps time, threads, UDP and the zone's OBL work going but does not step the modes or
      // start the scene a second time.
      m_Step = 4;
      z.RozevaJobChange();
      z.gcZoneBackUpPos();
      // Both "has run" flags are set whichever login raised the scene. Without them
      // ntJobChangePending would stay true, and step 0 would start the fade again.
      z.gcZoneFlgOrSet(kZoneFlag4);
      z.gcZoneFlgOrSet(kZoneFlag2);
      z.gcZoneFlgOrSet(kZoneFlagG);
      m_Step = 0;
      return 1;
    case 4:
      if (ntTimeProc() != 1) return 0;
      if (ntThreadProc() != 1) return 0;
      if (ntUdpProc() != 1) return 0;
      if (z.gcZoneOBLProc() != 1) return 0;
      return 1;
    default:
      return 1;
  }
}

void NT_SYS::handlerResult(int mode, int r) {
  if (r == -1) {
    // A handler may itself have requested another mode before failing; the failure is then dropped
    // so that it does not overwrite the new request.
    if (m_currentMode == mode) {
      m_lastError = NT_MODE_ERR_FAIL;
      modeSet(NT_MODE_ERR_FAIL, 0);
    }
    return;
  }
  // Other answers, such as 0 or -2, leave the mode busy, and its handler is called again in the
  // next step. A 1 from a mode already at rest posts nothing.
  if (r == 1 && m_status == kNtModeBusy) {
    m_status = kNtModeRest;
    m_ret = m_currentMode;
  }
}

void NT_SYS::stepLobbyMode() {
  if (m_status != kNtModeBusy) return;
  // Copied first because the handler may change m_currentMode, while the checks below concern the
  // mode that was run.
  const s32 mode = m_currentMode;
  const int r = runLobbyHandler(mode, &m_localPhase, m_select);
  if (r == -1) {
    handlerResult(mode, r);
  } else if (r == 1) {
    if (clearsActivity(mode)) gcMainClearActivityCounter();
    handlerResult(mode, r);
  }
}

// Unlike the lobby step there is no busy test: a zone mode's handler keeps running each step after
// its completion was posted, until another mode is set.
void NT_SYS::stepZoneMode() {
  const s32 mode = m_currentMode;
  // Written before the handler runs, so the record shows the phase about to be worked on.
  if (mode == NT_MODE_CLIINIT) writeProgress(m_localPhase, kInfoCliinit);
  if (mode == NT_MODE_DATALOAD) writeProgress(m_localPhase, kInfoDataload);
  handlerResult(mode, runZoneHandler(mode, &m_localPhase));
}

char NT_SYS::ProcBase() {
  // A result lives for one step. If a mode finishes in step N, modeGet returns it until step N+1
  // begins, and after that returns kNtModeRest.
  if (m_ret >= 0) m_ret = -1;

  // In client mode 0 no handler runs: whatever was requested counts as finished in the next step.
  if (m_climode == 0) {
    if (m_status == kNtModeBusy) {
      m_status = kNtModeRest;
      m_ret = m_currentMode;
    }
    return 1;
  }

  if (m_oblcon) kvOblRegularTask();

  // Zone changes and log-outs are not polled during a forced end or an error, so they cannot
  // replace those modes.
  if (!isForcedEnd(m_currentMode) && !isErrorMode(m_currentMode)) {
    const NtModeHooks& h = ntGetHooks().mode;
    if (h.gcLoginGetIsZoneChange()) {
      // modeSet changes m_currentMode at once, so the second request is checked against the error
      // mode that the first has just set.
      if (m_currentMode != NT_MODE_ZONE) modeSet(NT_MODE_ERR_FAIL, 0);
      modeSet(NT_MODE_ZONECHANGE, 0);
    }
    if (h.gcLoginGetIsLogout()) {
      if (m_currentMode != NT_MODE_ZONE) modeSet(NT_MODE_ERR_FAIL, 0);
      modeSet(m_logoutstts == 0 ? NT_MODE_LOGOUT : NT_MODE_TZVMOUT, 0);
      // The choice made by setLogoutStts holds for one log-out; the next one is plain
      // NT_MODE_LOGOUT unless it is set again.
      m_logoutstts = 0;
    }
  }

  ntGameProc2();

  if (isErrorMode(m_currentMode)) {
    // An error mode entered outside the handler dispatch (a refused request between two
    // steps, a zone change or log-out reported outside the zone mode) has not been posted:
    // it is posted for this step, and left for mode 0 in the next, so that a caller waiting
    // for 201 or more sees it.
    if (m_status == kNtModeBusy) {
      m_status = kNtModeRest;
      m_ret = m_currentMode;
    } else {
      m_currentMode = NT_MODE_IDLE;
    }
  } else if (m_currentMode == NT_MODE_IDLE) {
    const auto start = ntGetHooks().zone.VmInfoStart;
    start(0);
    start(2);
    // Idle is posted as a result only when it was requested, not when the machine drops back to it
    // after an error.
    if (m_status == kNtModeBusy) m_ret = NT_MODE_IDLE;
    m_status = kNtModeRest;
  } else if (isLobbyMode(m_currentMode)) {
    stepLobbyMode();
  } else if (isZoneMode(m_currentMode)) {
    stepZoneMode();
  }

  // Catches an error raised by the dispatch above, so a handler's failure is posted in the same
  // step and not one later.
  if (isErrorMode(m_currentMode)) {
    m_status = kNtModeRest;
    m_ret = m_currentMode;
  } else if (isForcedEnd(m_currentMode)) {
    const s32 mode = m_currentMode;
    handlerResult(mode, runZoneHandler(mode, &m_localPhase));
  }
  return 1;
}

// ---- Requests and results ---------------------------------------------------------------

int NT_SYS::modeSet(int mode, int data) {
  // Client mode 0 accepts any mode in any order, and keeps neither the selection nor the handle.
  if (m_climode == 0) {
    m_currentMode = mode;
    m_status = kNtModeBusy;
    m_localPhase = 0;
    return 1;
  }
  if (mode == NT_MODE_CLIINIT && m_login != 0) {
    ntGetHooks().mode.OBLSTAT_Reset();
  }
  // A refusal still returns 1 and replaces the running mode with the error mode; the caller learns
  // of it from modeGet or m_lastError, not from the return value.
  if (!allowedAfter(mode, m_currentMode)) {
    m_lastError = NT_MODE_ERR_ORDER;
    modeSet(NT_MODE_ERR_ORDER, 0);
    return 1;
  }
  if (storesSelect(mode)) m_select = data;
  if (mode == NT_MODE_HNCREATE || mode == NT_MODE_CHRBIND) m_handle = data;
  m_currentMode = mode;
  m_status = kNtModeBusy;
  // With client mode 3 the set-up starts at phase 0; with client mode 1, for example, it starts at
  // 15.
  m_localPhase = (mode == NT_MODE_CLIINIT && m_climode != kCliModeLobby) ? kPhaseCliinitNoLobby : 0;
  return 1;
}

int NT_SYS::modeGet() {
  // Busy is tested first, so a new request hides a result still posted from the mode before it.
  if (m_status == kNtModeBusy) return kNtModeBusy;
  if (m_ret >= 0) {
    m_lastmode = m_ret;
    return m_ret;
  }
  return kNtModeRest;
}

int NT_SYS::getTotalModePhase(int mode) {
  switch (mode) {
    case NT_MODE_LOGIN: return 21;
    case NT_MODE_CHARLOAD: return 4;
    case NT_MODE_CHRLIST: return 4;
    case NT_MODE_CHRSELECT: return 22;
    case NT_MODE_CHRCREATEPRE: return 10;
    case NT_MODE_RENAMECHR: return 10;
    case NT_MODE_MOVEGMCHR: return 2;
    case NT_MODE_CHRCREATE: return 10;
    case NT_MODE_HNCREATE: return 2;
    case NT_MODE_CHRBIND: return 4;
    case NT_MODE_CHRDELETE: return 2;
    // Modes not listed, the zone modes among them, count as one phase, so the total is never 0.
    default: return 1;
  }
}

const char* NT_SYS::getInfoMationString() {
  return ntGetHooks().mode.gcLoginGetInfoMationString();
}

int NT_SYS::getOBLCON() { return m_oblcon; }

int NT_SYS::setZoneChangeState(unsigned int ZoneNo, unsigned int MapNo, float x, float y, float z,
                               float dir) {
  return ntGetHooks().zone.gcZoneChangeStateSet(ZoneNo, MapNo, x, y, z, dir);
}

int NT_SYS::setLogoutStts(int flg) {
  // Nothing is sent here: the value waits until ProcBase sees a log-out reported, where 0 selects
  // NT_MODE_LOGOUT and anything else NT_MODE_TZVMOUT.
  m_logoutstts = flg;
  return 1;
}

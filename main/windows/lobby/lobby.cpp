/*
 * Runs the lobby's screens in one cooperative task and reports how they ended. _EfLobbyInit has to
 * come first; the caller then calls _EfLobbyMain once a frame, which resumes _LobbyMainTask until
 * that yields through _EfSaMainIdle. The two sides meet in lobby_result: the task sets it and goes
 * on yielding, and _EfLobbyMain sees the nonzero value, ends the switcher and hands the value on.
 * Screens are called through small wrappers, so a test can replace each one.
 */
#include "main/windows/lobby/lobby.h"

#include <cstdio>

#include "main/core/app.h"
#include "main/core/compact.h"
#include "main/core/diag.h"
#include "main/core/hooks.h"
#include "main/core/mcb.h"
#include "main/files/file_manager.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/platform/online/online.h"
#include "main/render/db.h"
#include "main/render/name_plate.h"
#include "main/sound/kvs.h"
#include "main/sound/sound.h"
#include "main/text/text_input.h"
#include "main/ui/menu_mng.h"
#include "main/zone/date_time.h"
#include "main/zone/zone.h"
#include "main/windows/lobby/char_make.h"
#include "main/windows/lobby/lobby_menu.h"
#include "main/windows/lobby/net_phase.h"
#include "main/windows/lobby/patch.h"
#include "main/windows/lobby/select_menu.h"
#include "main/windows/lobby/title.h"

s32 lobby_result = 0;
s32 patch_skip = 0;
s32 topmenucursorpos = 0;
SA_TASK* task_buff = nullptr;

namespace {

EfLobbyHooks g_hooks;
EfScreenProcs g_screens;

const char* hooksGap() { return QeFirstEmptySlot({{"main_idle", g_hooks.main_idle != nullptr}}); }
// The initialiser does the work: the table is registered while static objects are set up, and the
// flag's own value is not used.
[[maybe_unused]] const bool g_hooksListed = QeRegisterHookTable("EfLobbyHooks", hooksGap);

constexpr int kLobbyMusic = 108, kMusicVolume = 127;
constexpr int kHelpLineMode = 2;
constexpr int kHelpOpenFrames = 10;
constexpr int kHourLobby = 12, kHourSelect = 15, kHourCreate = 6, kHourDelete = 17;
constexpr u8 kNeutral = 0x80;

// The version the lobby client sends at log-in: the data set's, else "Unknown".
char* versionText() {
  // Static, so the returned pointer outlives the call. A version longer than 63 characters is cut.
  static char version[64];
  const char* v = g_vmFileManager ? g_vmFileManager->getVersionString() : nullptr;
  std::snprintf(version, sizeof version, "%s", v && *v ? v : "Unknown");
  return version;
}

// The game clock at h:30 of the current game day.
void lobbyClock(int hour) {
  VmDateTime t;
  // Starting from the current tick count keeps the game day; then only the hour and minute are
  // replaced.
  t.SetTickFrame(VmDateTime::GetCurrentDateTime().GetTickCount());
  t.SetHour(hour);
  t.SetMinute(30);
  VmDateTime::SetCurrentDateTime(t);
}

// Clear weather from now on, with no transition.
void clearWeather() {
  if (zone) zone->SetWeather(QeResName("suny"), VmDateTime::GetCurrentDateTime(), VmDateTime(0));
}

// Does nothing while title_demo is set, so the task can call it before each screen; the clock goes
// to 12:30 only when a new demo starts.
void startDemo() {
  if (title_demo) return;
  lobbyClock(kHourLobby);
  title_demo = BoolTitleDemo(0);
}

void stopDemo() { EfReleaseDemo(); }

void lobbyMusic() { QeMusicServer::Play(kLobbyMusic, kMusicVolume, 0, 0, 0); }

// The screens, through the test seam.
int lobbyMenu() { return g_screens.lobby_menu ? g_screens.lobby_menu() : LobbyMenuProc(); }
int selectMenu() { return g_screens.select ? g_screens.select() : SelectMenuProc(); }
int charMake() { return g_screens.char_make ? g_screens.char_make() : CharMakeProcess(); }
int deleteMenu() { return g_screens.delete_menu ? g_screens.delete_menu() : DeleteMenuProc(); }
int hnMenu(int from) { return g_screens.hn_menu ? g_screens.hn_menu(from) : HnMenuProc(from); }

// The task never returns from its function. It yields here until _EfLobbyMain ends the switcher,
// so lobby_result must be nonzero before this is entered.
[[noreturn]] void idleForever() {
  for (;;) _EfSaMainIdle();
}

// The demo goes first: stopping it turns the screen black, and the world starts from the
// neutral colour.
[[noreturn]] void successEnd() {
  stopDemo();
  qedb.SetScreenCol(kNeutral, kNeutral, kNeutral, kNeutral);
  VmDateTime::EnableGameTimer();
  lobby_result = 1;
  idleForever();
}

// Since this never returns, the cases of the task's switch that end in it need no break.
[[noreturn]] void failureEnd() {
  if (g_pNtSys) g_pNtSys->terminateTCP();
  VmDateTime::EnableGameTimer();
  lobby_result = -1;
  stopDemo();
  idleForever();
}

}  // namespace

void EfSetLobbyHooks(const EfLobbyHooks& hooks) { g_hooks = hooks; }
void EfSetScreenProcs(const EfScreenProcs& procs) { g_screens = procs; }
const EfScreenProcs& EfGetScreenProcs() { return g_screens; }
const EfLobbyHooks& EfGetLobbyHooks() { return g_hooks; }
void EfMainIdle() {
  if (g_hooks.main_idle) g_hooks.main_idle();
}

// A negative size is refused before the cast, which would turn -1 into a request for 4294967295
// bytes.
void* _tmpmalloc(int size) { return size < 0 ? nullptr : QeGetMem(static_cast<u32>(size), MEM_LOWER, nullptr); }
void _tmpfree(void* p) { QeFreeMem(p); }

int _EfLobbyInit(int patchSkip) {
  // The memory functions go in first, because the switcher takes its blocks through them.
  movie_memory_func_set(_tmpmalloc, _tmpfree);
  sa_task_start();
  task_buff = sa_task_init(1);
  if (task_buff) {
    TASK_PTR* t = task_buff->task_create(_LobbyMainTask, 0, 0);
    if (t) {
      t->arg0 = 0;
      t->arg1 = 0;
    } else {
      task_buff->task_end();
      task_buff = nullptr;
    }
  }
  lobby_result = 0;
  patch_skip = patchSkip;
  // The result is 0 even when no task could be made. That failure shows in the next _EfLobbyMain,
  // which finds task_buff null and returns -1.
  return 0;
}

int _EfLobbyMain() {
  // The platform's link as the lobby's waits see it: negative once it was lost.
  if (g_pNtSys && g_pNtSys->getOBLCON()) {
    const int r = kvOblconCheckMessageService();
    // Only negative results are kept: -3 stays -3, while 5 becomes 0. This runs before the task,
    // so its screens see this frame's state.
    polircstts = r < 0 ? r : 0;
  }
  if (!task_buff) {
    // The task never started: the lobby ends instead of waiting for good.
    if (lobby_result == 0) {
      QeHostNote("lobby: no task\n");
      lobby_result = -1;
    }
    // After a normal end task_buff is null too, so further calls keep returning the same result.
    return lobby_result;
  }
  task_buff->task_main();
  if (lobby_result != 0) {
    // The switcher is ended from outside the task, after task_main has come back.
    task_buff->task_end();
    task_buff = nullptr;
  }
  return lobby_result;
}

int _EfLobbyInitSetCursor(int pos) {
  topmenucursorpos = pos;
  return 0;
}

void _EfSaMainIdle() { task_wait(1); }

int _EfIdleLoop(int* flag) {
  // Only the exact value 1 ends the wait; a flag set to 2 would keep it yielding.
  do {
    _EfSaMainIdle();
  } while (flag && *flag != 1);
  return 0;
}

void EfWaitFrames(int n) {
  for (int i = 0; i < n; ++i) _EfSaMainIdle();
}

bool EfOpenAndWait(const char* id, int* flag) {
  if (!g_DuMenuMng.CreateDrawMenu(id, 1, 0)) {
    QeHostNote("lobby: window %.16s did not open\n", id);
    // A refused window still costs one frame, so a caller that retries in a loop cannot hold up
    // the game.
    _EfIdleLoop(nullptr);
    return false;
  }
  _EfIdleLoop(flag);
  g_DuMenuMng.DestroyDrawMenu(id);
  return true;
}

void _LobbyMainTask(s32, s32, s32, s32) {
  if (!g_pNtSys) {
    // The game timer has not been disabled yet, so the result is set here instead of through
    // failureEnd.
    QeHostNote("lobby: no network\n");
    lobby_result = -1;
    idleForever();
  }
  g_pNtSys->setVersionString(versionText());
  is_name_off = 0;
  KvsReportStandbyStatus(1);
  KvsMusicStop(-1);
  KvsIopCommandSend();
  KvsReportStandbyStatus(1);
  QeMemory::CleanUp();
  app.app_phase = APP_LOBBY;
  qedb.SetScreenCol(0, 0, 0, 0);
  QeSoundElem::SetSystemVolume(1.0f);
  QeSoundElem::SetZoneVolume(0.0f);
  QeSoundElem::SetEffectVolume(0.0f);
  QeMusicServer::SetBaseVolume(1.0f);
  lobbyMusic();
  // Both successEnd and failureEnd enable the timer again.
  VmDateTime::DisableGameTimer();

  if (!patch_skip && PatchStartProc() < 0) failureEnd();
  // Stopping first forces a fresh demo, since startDemo leaves a running one alone.
  stopDemo();
  startDemo();
  if (g_pEfPatchSub4) g_pEfPatchSub4->m_mode = kHelpLineMode;
  if (g_nuTextInput && g_nuTextInput->hasWorkingString()) g_nuTextInput->clearWorkingString();
  g_DuMenuMng.CreateDrawMenu(kEfHelpLineId, 1, 0);
  EfWaitFrames(kHelpOpenFrames);
  // An entry without the patch screens runs the log-in phase here instead, after the help line has
  // had its ten frames.
  if (patch_skip && EfNetLoginPhase(1, 1, 0, 0, 0) < 0) failureEnd();

  // A break below leaves only the switch, so the loop returns to the lobby menu. The loop itself
  // ends only through successEnd or failureEnd.
  for (;;) {
    startDemo();
    const int r = lobbyMenu();
    stopDemo();
    switch (r) {
      case -2:
        failureEnd();
      case kEfLobbyPlay: {
        lobbyClock(kHourSelect);
        clearWeather();
        const int s = selectMenu();
        if (s == -2) failureEnd();
        // Result 2 enters the world at once, without the handle-name screens; 1 goes on to them,
        // and other values return to the menu.
        if (s == 2) {
          stopDemo();
          successEnd();
        }
        if (s != 1) break;
        // The demo was stopped when the lobby menu closed, so it is started again behind the
        // handle-name screens.
        startDemo();
        const int h = hnMenu(0);
        if (h == -1) break;
        if (h == -2) failureEnd();
        successEnd();
      }
      case kEfLobbyCreate: {
        lobbyClock(kHourCreate);
        clearWeather();
        const int c = charMake();
        if (c == -2) failureEnd();
        if (c != 1) break;
        startDemo();
        const int h = hnMenu(1);
        if (h == -1) {
          // LobbyMenuProc fades the music out when creation is chosen, so backing out of the
          // handle names starts it again.
          lobbyMusic();
          break;
        }
        if (h == -2) failureEnd();
        successEnd();
      }
      case kEfLobbyDelete:
        lobbyClock(kHourDelete);
        clearWeather();
        // Only -2 ends the lobby; whatever else the delete screen returns, the menu comes back.
        if (deleteMenu() == -2) failureEnd();
        break;
      case kEfLobbyLeave:
        failureEnd();
      default:
        break;
    }
  }
}

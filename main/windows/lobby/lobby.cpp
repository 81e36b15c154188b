#include "main/windows/lobby/lobby.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "main/core/diag.h"
#include "main/core/mcb.h"
#include "main/files/file_manager.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/text/msg_zur.h"
#include "main/windows/lobby/vm_err.h"

s32 lobby_result = 0;
s32 patch_skip = 0;
s32 topmenucursorpos = 0;
SA_TASK* task_buff = nullptr;

namespace {

EfLobbySettings g_settings;
constexpr int kLobbyErrorBase = 3000;  // the error disposition's lobby texts
constexpr int kPlatformWayError = 108;  // raised as it is, as the negative codes

const char* text(const char* s) { return s ? s : ""; }

// The version the lobby client sends at log-in: the data set's, else "Unknown".
char* versionText() {
  static char version[64];
  const char* v = g_vmFileManager ? g_vmFileManager->getVersionString() : nullptr;
  std::snprintf(version, sizeof version, "%s", v && *v ? v : "Unknown");
  return version;
}

// The lines of the scripted screens are notes of this build: they reach the log in on-line
// play too, where the game's own debug lines are silent.
struct Progress {
  char shown[256] = {};
  // Logs the lobby client's progress text when it has changed.
  void update() {
    const char* t = g_pNtSys->getInfoMationString();
    if (!t || !*t || std::strncmp(t, shown, sizeof shown - 1) == 0) return;
    std::snprintf(shown, sizeof shown, "%s", t);
    QeHostNote("lobby: %s\n", shown);
  }
};

// Asks for a mode and waits for its end a frame at a time; true when it ended well.
bool runMode(Progress& progress, int mode, int data) {
  g_pNtSys->modeSet(mode, data);
  for (;;) {
    _EfSaMainIdle();
    progress.update();
    const int r = g_pNtSys->modeGet();
    if (r == mode) return true;
    if (r >= NT_MODE_ERR_ORDER) return false;
  }
}

// The lobby client's error: its own codes raise the lobby's texts (3000 and up); 108 and the
// negative (platform) codes are raised as they are.
void raiseLastError() {
  const int code = g_pNtSys->getLastError();
  const int raised = code >= 0 && code != kPlatformWayError ? kLobbyErrorBase + code : code;
  QeHostNote("lobby: error %d\n", raised);
  VmErrDispose(raised);
}

[[noreturn]] void idleForever() {
  for (;;) _EfSaMainIdle();
}

// The failure end: the lobby connection closed, -1 for the main flow.
[[noreturn]] void failureEnd() {
  g_pNtSys->terminateTCP();
  lobby_result = -1;
  idleForever();
}

// The entry the setting names: a name of the list, else an index; entry 0 without a setting;
// -1 when it names none.
int chosenEntry(int count) {
  const char* want = g_settings.character;
  if (!*want) return 0;
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(text(g_pNtSys->getChrName(static_cast<unsigned int>(i))), want) == 0) return i;
  }
  char* end = nullptr;
  const long n = std::strtol(want, &end, 10);
  if (end != want && *end == '\0' && n >= 0 && n < count) return static_cast<int>(n);
  return -1;
}

}  // namespace

void EfSetLobbySettings(const EfLobbySettings& settings) { g_settings = settings; }
const EfLobbySettings& EfGetLobbySettings() { return g_settings; }

void* _tmpmalloc(int size) { return size < 0 ? nullptr : QeGetMem(static_cast<u32>(size), MEM_LOWER, nullptr); }
void _tmpfree(void* p) { QeFreeMem(p); }

int _EfLobbyInit(int patchSkip) {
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
  return 0;
}

int _EfLobbyMain() {
  if (!task_buff) {
    // The task never started: the lobby ends instead of waiting for good.
    if (lobby_result == 0) {
      QeHostNote("lobby: no task\n");
      lobby_result = -1;
    }
    return lobby_result;
  }
  task_buff->task_main();
  if (lobby_result != 0) {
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
  do {
    _EfSaMainIdle();
  } while (flag && *flag != 1);
  return 0;
}

// The scripted lobby: version, log-in, the character list, the selection; one frame per wait.
void _LobbyMainTask(s32, s32, s32, s32) {
  if (!g_pNtSys) {
    QeHostNote("lobby: no network\n");
    lobby_result = -1;
    idleForever();
  }
  g_pNtSys->setVersionString(versionText());
  Progress progress;
  if (!runMode(progress, NT_MODE_LOGIN, 0)) {
    raiseLastError();
    failureEnd();
  }
  const int total = g_pNtSys->getTotalCharacters();
  const int count = total > 0 ? total : 0;
  QeHostNote("lobby: %d characters\n", count);
  for (int i = 0; i < count; ++i) {
    const auto n = static_cast<unsigned int>(i);
    QeHostNote("lobby: %d %s %s\n", i, text(g_pNtSys->getChrName(n)), text(g_pNtSys->getWorldName(n)));
  }
  int select = 0;
  if (count == 0) {
    QeHostNote("lobby: no character\n");
    failureEnd();
  } else if ((select = chosenEntry(count)) < 0) {
    QeHostNote("lobby: no character \"%s\"\n", g_settings.character);
    failureEnd();
  }
  QeHostNote("lobby: select %d\n", select);
  if (!runMode(progress, NT_MODE_CHRSELECT, select)) {
    raiseLastError();
    failureEnd();
  }
  lobby_result = 1;
  idleForever();
}

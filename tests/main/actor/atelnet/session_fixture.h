// The zone session's tests in the running program: the real start-up on the sample installation
// (tests/main/boot/boot_root.h) on a stepped console with the I/O processor's modules, the
// phase machine over a network whose modes the test scripts (every mode is done at once; the
// zone mode ends after a number of network steps), and a zone record without a server that the
// test fills at each client set-up as the zone log-in fills it (gcZoneSendQueOpen).
//
// The script takes over the mode handlers of the tables start-up installed, when start-up
// reaches the phase machine ("MainFlow"); `onFrame` runs at the start of every frame.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "console/cdvd/cdvd.h"
#include "console/io/io.h"
#include "console/iop/iop.h"
#include "console/iop/modules.h"
#include "console/iop/sound.h"
#include "console/launcher/launcher.h"
#include "console/pad/pad.h"
#include "main/boot/boot.h"
#include "main/core/core.h"
#include "main/core/load_task.h"
#include "main/effect/generater.h"
#include "main/files/file_manager.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/sys_ps2/sys_ps2.h"
#include "main/platform/sys/sys.h"
#include "main/render/chain.h"
#include "main/render/lu_bgalloc.h"
#include "main/render/lu_rid.h"
#include "main/render/menu_shape.h"
#include "main/render/print.h"
#include "main/render/sort_elem.h"
#include "main/sound/kvs.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/keys.h"
#include "main/windows/lobby/title.h"
#include "main/zone/zone.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/main/boot/boot_root.h"
#include "tests/main/boot/game_console.h"
#include "tests/temp_dir.h"

#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_hooks.h"

namespace sessiontest {

using boottest::makeRoot;

using boottest::resetGame;


inline std::string rootDir(const char* name) { return testtemp::path(std::string("session_") + name).string(); }

inline int runMain() {
  char name[] = "tzvm_t10k";
  char* argv[] = {name, nullptr};
  return ee_main(1, argv);
}

// The mode script: mode 9 (the zone) ends after `stepsInZone` network steps with the next of
// `ends` (10 a zone change, 21 the platform exit: the last one repeats); every other mode is
// done at once. The zone change and the ends leave the zone as the log-in machine does.
struct ModeScript {
  std::vector<int> ends{21};
  int stepsInZone = 40;
  int visit = -1;
  int calls = 0;
  int lastMode = -1;
  std::function<void(int mode)> onHandler;  // every handler call, before it answers

  static ModeScript*& current() {
    static ModeScript* s = nullptr;
    return s;
  }
  int handle(int mode, s32* phase, bool endsZone) {
    if (endsZone) gcZoneEnd();
    if (mode != lastMode || *phase == 0) calls = 0;
    lastMode = mode;
    ++*phase;
    if (onHandler) onHandler(mode);
    if (mode != 9) return 1;
    if (calls == 0) ++visit;
    if (calls++ == stepsInZone) {
      const int end = ends[static_cast<std::size_t>(std::min<int>(visit, static_cast<int>(ends.size()) - 1))];
      if (end == 10)
        gcZoneFlgOrSet(GC_ZONE_FLG_C | GC_ZONE_FLG_O);
      else
        g_pNtSys->modeSet(end, 0);
    }
    return 1;
  }
  static int on(int mode, s32* p, bool ends = false) { return current() ? current()->handle(mode, p, ends) : 1; }
  // The script's handlers in the tables start-up installed.
  static void take() {
    NtSysHooks h = ntGetHooks();
    NtModeHooks& m = h.mode;
    m.gcLoginProc = [](s32* p) { return on(1, p); };
    m.gcLoginCharLoadProc = [](s32* p) { return on(19, p); };
    m.gcLoginChrListProc = [](s32* p) { return on(2, p); };
    m.gcLoginChrSelectProc = [](s32* p, s32) { return on(3, p); };
    m.gcLoginCliinitProc = [](s32* p) { return on(6, p); };
    m.gcLoginDataloadProc = [](s32* p) { return on(7, p); };
    m.gcLoginDatareloadProc = [](s32* p) { return on(8, p); };
    m.gcLoginZoneProc = [](s32* p) { return on(9, p); };
    m.gcLoginZonechangeProc = [](s32* p) { return on(10, p, true); };
    m.gcLoginTZVMoutProc = [](s32* p) { return on(g_pNtSys ? g_pNtSys->m_currentMode : 14, p, true); };
    m.gcLoginRagoutProc = [](s32* p) { return on(g_pNtSys ? g_pNtSys->m_currentMode : 12, p, true); };
    // The lobby's list: the sample's one character, which the lobby selects.
    NtLobbyHooks& l = h.lobby;
    l.gcLoginGetTotalCharacters = [] { return 1; };
    l.gcLoginGetChrStatus = [](u32 i) { return i == 0 ? 1 : 0; };
    l.gcLoginGetChrName = [](u32 i) { return i == 0 ? const_cast<char*>("Sample01") : nullptr; };
    l.gcLoginGetWorldName = [](u32 i) { return i == 0 ? const_cast<char*>("Sample") : nullptr; };
    ntSetHooks(h);
  }
};

inline std::function<void()>& frameHook() {
  static std::function<void()> f;
  return f;
}
inline void traceStep(const char* step) {
  if (std::strcmp(step, "MainFlow") == 0) ModeScript::take();
  if (std::strcmp(step, "1 caller") == 0 && frameHook()) frameHook()();
}

struct Console : boottest::GameConsole {
  explicit Console(const std::string& root, console::launcher::LaunchOptions o = {},
                   ee::KernelConfig kc = {})
      : GameConsole(root, traceStep, std::move(o), kc) {}
  // The game's globals point into this console's heaps: the next case finds them as the
  // program starts, the keys without the lock an event of the session left and with the
  // hooks they had before start-up installed its own.
  ~Console() {
    resetGame();
    EventLock(0);
    DuKeySetHooks(keyHooks);
  }
  const DuKeyHooks keyHooks = DuKeyGetHooks();
};

}  // namespace sessiontest

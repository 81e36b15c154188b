// Runs the game's start-up on a stepped console (kernel, I/O processor with its standard
// modules and the sound module, pads) over a console root, and records the trace of the
// steps it takes.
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
#include "main/actor/actor.h"
#include "main/boot/boot.h"
#include "main/boot/install.h"
#include "main/core/core.h"
#include "main/core/load_task.h"
#include "main/core/pad.h"
#include "main/effect/generater.h"
#include "main/files/file_manager.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/sys_ps2/sys_ps2.h"
#include "main/platform/sys/kv_services.h"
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
#include "main/windows/lobby/db_account.h"
#include "main/windows/lobby/title.h"
#include "main/zone/zone.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/main/boot/boot_root.h"
#include "tests/main/boot/game_console.h"
#include "tests/main/windows/setup/window_hooks_fixture.h"
#include "tests/temp_dir.h"

namespace boottest {

// What start-up has done before the main flow runs: an earlier boot's memory-server client
// and timer forgotten, the memory server, the platform timer (the network clock runs on it),
// the heaps, tasks, a cleared actor list (none of an earlier run) and the pads.
inline void startBeforeFlow() {
  kvSysMemForget();
  kvTimerForget();
  sceSifInitRpc(0);
  sceSifLoadModule(console::iop::kMemoryServerPath, 0, nullptr);
  kvSysMemInit();
  kvInitTimer();
  QeInitHeaps();
  QeTask::SysInit();
  VmActor::SysInit();
  QeInitPad();
}

inline std::vector<std::string>& trace() {
  static std::vector<std::string> t;
  return t;
}
inline void reinstallScript();
// Start-up and shutdown steps; the frame loop's numbered steps are left out. Start-up has
// installed its network tables by "MainFlow": a network script takes its handlers back there.
inline void recordSteps(const char* step) {
  if (step[0] >= '0' && step[0] <= '9') return;
  if (std::strcmp(step, "MainFlow") == 0) reinstallScript();
  trace().push_back(step);
}
// Every step, the frame loop's included.
inline void recordAll(const char* step) { trace().push_back(step); }

inline std::string rootDir(const char* name) {
  return testtemp::path(std::string("boot_") + name).string();
}


struct Console : GameConsole {
  windowstest::WindowHooks windows;
  explicit Console(const std::string& root, console::launcher::LaunchOptions o = {},
                   ee::KernelConfig kc = {})
      : GameConsole(root, recordSteps, std::move(o), kc) {
    trace().clear();
  }
};

// Counts frames (MainIdle calls) through the trace.
inline int& frames() {
  static int n = 0;
  return n;
}
inline void scriptFrame(int frame);
inline void recordStepsAndFrames(const char* step) {
  if (std::string(step) == "1 caller") {
    ++frames();
    scriptFrame(frames());
  }
  recordSteps(step);
}

// Drives the real network mode machine with scripted mode handlers: answer(mode, calls) is
// the handler's answer (1 done, 0 going on, -1 failed) on its calls-th call since the mode was
// set; without a script every mode is done at once. The script installs start-up's network
// tables with its own handlers, at once and again when start-up reaches "MainFlow" (start-up
// installs its own before). `sets` lists the modes in the order their handlers first ran, with
// the frame of each; `procs` counts the calls of the handlers other than the zone session's
// ends (the zone modes' handlers run in every network step) and onProc sees each; onInit runs
// at the first handler call. The lobby client's list is `characters` (one by default), its
// error `lastError`, its progress text `progress`, its worlds by number `worlds`, whether it
// holds a connection `connected`; `terminates` counts its stops (terminateTCP).
struct ScriptNt {
  // A slot of the list: a free one is named " "; status 1 usable, 2 disabled, others unused.
  struct Character {
    std::string name, world;
    int status = 1;
    int level = 1;
    int area = 0;
  };
  std::function<int(int mode, int calls)> answer;
  std::vector<Character> characters = {{"Alto", "Sample"}};
  int lastError = 113;
  std::string progress;
  std::map<int, std::string> worlds;
  bool connected = false;
  int terminates = 0;
  std::string version;  // what the lobby client was given to send at log-in
  std::vector<int> sets;
  std::vector<int> framesAtSet;
  int procs = 0;
  std::function<void(int procs)> onProc;
  std::function<void()> onInit;
  // Every frame (MainIdle) with its number, where the frames are counted.
  std::function<void(int frame)> onFrame;
  bool initDone = false;
  int lastMode = -1;
  int calls = 0;

  ScriptNt() {
    current() = this;
    install();
  }
  ~ScriptNt() {
    if (current() == this) current() = nullptr;
  }
  static ScriptNt*& current() {
    static ScriptNt* s = nullptr;
    return s;
  }
  // Start-up's tables with the script's handlers.
  static void install() {
    VmInstallNetHooks();
    NtSysHooks h = ntGetHooks();
    NtModeHooks& m = h.mode;
    m.gcLoginProc = [](s32* p) { return handle(1, p); };
    m.gcLoginCharLoadProc = [](s32* p) { return handle(19, p); };
    m.gcLoginChrListProc = [](s32* p) { return handle(2, p); };
    m.gcLoginChrSelectProc = [](s32* p, s32) { return handle(3, p); };
    m.gcLoginChrCreatePreProc = [](s32* p, s32) { return handle(20, p); };
    m.gcLoginChrCreateProc = [](s32* p, s32) { return handle(4, p); };
    m.gcLoginRenameChrProc = [](s32* p, s32) { return handle(22, p); };
    m.gcLoginMoveGMChrProc = [](s32* p, s32) { return handle(23, p); };
    m.gcLoginChrDeleteProc = [](s32* p, s32) { return handle(5, p); };
    m.gcHnCreateProc = [](s32* p) { return handle(18, p); };
    m.gcChrBindProc = [](s32* p) { return handle(17, p); };
    m.gcLoginCliinitProc = [](s32* p) { return handle(6, p); };
    m.gcLoginDataloadProc = [](s32* p) { return handle(7, p); };
    m.gcLoginDatareloadProc = [](s32* p) { return handle(8, p); };
    m.gcLoginZoneProc = [](s32* p) { return handle(9, p); };
    m.gcLoginZonechangeProc = [](s32* p) { return handle(10, p, true); };
    m.gcLoginTZVMoutProc = [](s32* p) { return handle(g_pNtSys ? g_pNtSys->m_currentMode : 14, p, true); };
    m.gcLoginRagoutProc = [](s32* p) { return handle(g_pNtSys ? g_pNtSys->m_currentMode : 12, p, true); };
    m.gcLoginGetInfoMationString = [] { return current() ? current()->progress.c_str() : ""; };
    NtLobbyHooks& l = h.lobby;
    l.gcLoginGetTotalCharacters = [] { return current() ? static_cast<int>(current()->characters.size()) : 0; };
    l.gcLoginGetChrStatus = [](u32 i) { return character(i) ? character(i)->status : 0; };
    l.gcLoginGetLv = [](u32 i) { return character(i) ? character(i)->level : 0; };
    l.gcLoginGetArea = [](u32 i) { return character(i) ? character(i)->area : 0; };
    l.gcLoginGetWorldNameByNo = [](int no) -> char* {
      ScriptNt* s = current();
      if (!s) return nullptr;
      auto w = s->worlds.find(no);
      return w != s->worlds.end() ? w->second.data() : nullptr;
    };
    l.gcLoginIsConnect = [] { return current() && current()->connected ? 1 : 0; };
    l.gcLoginGetChrName = [](u32 i) { return character(i) ? character(i)->name.data() : nullptr; };
    l.gcLoginGetWorldName = [](u32 i) { return character(i) ? character(i)->world.data() : nullptr; };
    l.gcLoginGetVmError = [] { return current() ? current()->lastError : 113; };
    l.gcLoginSetVersionString = [](char* v) {
      if (current()) current()->version = v ? v : "";
      return 1;
    };
    h.service.gcLoginProcBreak = [] {
      if (current()) ++current()->terminates;
      return 1;
    };
    ntSetHooks(h);
  }
  static Character* character(u32 i) {
    ScriptNt* s = current();
    return s && i < s->characters.size() ? &s->characters[i] : nullptr;
  }
  // One handler call: a mode whose phase counter stands at its start was just set.
  static int handle(int mode, s32* phase, bool endsZone = false) {
    ScriptNt* s = current();
    if (endsZone) gcZoneEnd();
    if (!s) return 1;
    const bool fresh = *phase == 0 || (mode == 6 && *phase == 15) || mode != s->lastMode;
    if (fresh) {
      s->sets.push_back(mode);
      s->framesAtSet.push_back(frames());
      s->lastMode = mode;
      s->calls = 0;
    }
    ++*phase;
    if (!s->initDone) {
      s->initDone = true;
      if (s->onInit) s->onInit();
    }
    // The end of a zone session may run in the same step as the zone mode's handler that
    // asked for it: only the other handlers count steps.
    if (!endsZone) {
      ++s->procs;
      if (s->onProc) s->onProc(s->procs);
    }
    const int r = s->answer ? s->answer(mode, s->calls) : 1;
    ++s->calls;
    return r;
  }
};

inline void reinstallScript() {
  if (ScriptNt::current()) ScriptNt::install();
}
inline void scriptFrame(int frame) {
  if (ScriptNt* s = ScriptNt::current(); s && s->onFrame) s->onFrame(frame);
}

// Ends a zone visit the way the zone session's own ends come: the server's reply to a zone
// change (10) or a log-out (14; 11 when the log-out leaves for the platform), or a forced end
// the text commands ask for (12, 21).
inline void endZoneVisit(int end) {
  // The flags live in a zone record: one without a server stands for the visit's connection.
  if (!pGlobalNowZone) gcZoneSendQueOpen(4);
  switch (end) {
    case 10: gcZoneFlgOrSet(0x0044); break;
    case 11:
      g_pNtSys->setLogoutStts(1);
      gcZoneFlgOrSet(0x0004);
      break;
    case 14: gcZoneFlgOrSet(0x0004); break;
    default: g_pNtSys->modeSet(end, 0); break;
  }
}

// Zone visits: the zone mode is reached at once and ends, after `frames` network steps in it,
// in the visit's end mode; other modes are done at once.
inline std::function<int(int, int)> visits(std::vector<int> ends, int framesInZone = 3) {
  auto visit = std::make_shared<int>(-1);
  return [ends, framesInZone, visit](int mode, int calls) {
    if (mode != 9) return 1;
    if (calls == 0) ++*visit;
    if (calls == framesInZone) endZoneVisit(ends[std::min<std::size_t>(*visit, ends.size() - 1)]);
    return 1;
  };
}

inline int count(const std::vector<std::string>& t, const std::string& s) {
  return static_cast<int>(std::count(t.begin(), t.end(), s));
}

inline int runMain() {
  char name[] = "tzvm_t10k";
  char* argv[] = {name, nullptr};
  return ee_main(1, argv);
}

}  // namespace boottest

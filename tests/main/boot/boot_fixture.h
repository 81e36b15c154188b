// Runs the game's start-up on a stepped console (kernel, I/O processor with its standard
// modules and the sound module, pads) over a console root, and records the trace of the
// steps it takes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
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
#include "main/core/effect/generater.h"
#include "main/core/load_task.h"
#include "main/files/file_manager.h"
#include "main/net/sys_ps2/sys_ps2.h"
#include "main/platform/sys/sys.h"
#include "main/render/chain.h"
#include "main/render/lu_bgalloc.h"
#include "main/render/lu_rid.h"
#include "main/render/menu_shape.h"
#include "main/render/print.h"
#include "main/render/sort_elem.h"
#include "main/sound/kvs.h"
#include "main/ui/msg_zur.h"
#include "main/ui/strings.h"
#include "main/ui/title.h"
#include "main/zone/zone.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/main/boot/boot_root.h"
#include "tests/temp_dir.h"

namespace boottest {

inline std::vector<std::string>& trace() {
  static std::vector<std::string> t;
  return t;
}
// Start-up and shutdown steps; the frame loop's numbered steps are left out.
inline void recordSteps(const char* step) {
  if (step[0] >= '0' && step[0] <= '9') return;
  trace().push_back(step);
}
// Every step, the frame loop's included.
inline void recordAll(const char* step) { trace().push_back(step); }

inline std::string rootDir(const char* name) {
  return testtemp::path(std::string("boot_") + name).string();
}

// Forgets what a previous console left in the game's globals.
inline void resetGame() {
  app = VmApplication{APP_INIT, 0, LANGUAGE_JAPANESE, 1, 1};
  config = QeKernelConfig{};
  is_playing = 0;
  is_netconnected = 0;
  enable_msglog_print = 0;
  g_vmFileManager = nullptr;
  g_vmPowerOff = nullptr;
  g_force_exit = 0;
  NT_GAME::CliMode = 0;
  polircstts = 0;
  QeResource::sys_file = nullptr;
  QeResourceFile::root_head = nullptr;
  // The resource list and the load tasks too: files a previous run's characters still held
  // would otherwise be closed into the new heaps.
  QeResource::SysInit();
  QeLoadResourceTask::SysInit();
  // The menu shapes' file and the textures found in it went with the previous console's heaps.
  QeYshRes::file = nullptr;
  QeSetMojiTex(nullptr);
  QeForgetFontTables();
  QeHandleResource::disable_handle_resource = 0;
  // The zone's files too, and the effect elements that lived in them.
  zone = nullptr;
  QeSortElem::top = QeSortElem::top2 = nullptr;
  QeSortElem::current_execute = QeSortElem::next_execute = nullptr;
  QeSortElem::instance_num = 0;
  // The active generators, the registered maps and region boxes and the draw chain lived in
  // the previous console's heaps too: a test that enters the program without the renderer's
  // and the effects' start-up would walk them.
  QeGenerater::SysInit();
  MapManager.InitMap();
  chain_top = LU_DmaChain{};
  DataNum = 0;  // the region-box files
  QeResSetDataFileAccess({});
  QeLoadResourceTask::SetFileAccess({});
  KvsSysReset();
  kvFileResetAll();
  VmErrDisposeReset();
  console::cdvd::reset();
}

struct Console {
  explicit Console(const std::string& root, console::launcher::LaunchOptions o = {},
                   ee::KernelConfig kc = {})
      : scenario(kc) {
    o.root = root;
    console::launcher::setOptions(o);
    console::launcher::setReturnValue(-7, "unset");
    console::io::setRoot(root);
    console::iop::registerStandardModules(iop, usb);
    console::iop::registerSoundModule(iop);
    resetGame();
    savedNt = g_pNtSys;
    trace().clear();
    QeSetTraceHook(recordSteps);
  }
  ~Console() {
    g_pNtSys = savedNt;
    QeSetTraceHook(nullptr);
    QeSetDiagHooks(QeDiagHooks{});
    QeSetMessageHook(nullptr);
    QeSetAlertHook(nullptr);
  }
  // Runs body as the console's main thread; returns how the run ended.
  ee::RunResult run(std::function<void()> body) { return scenario.run(std::move(body)); }

  eetest::Scenario scenario;
  console::iop::UsbDevices usb;
  console::iop::Iop iop;
  console::pad::Pads pads;
  NT_SYS* savedNt = nullptr;
};

// Counts frames (MainIdle calls) through the trace.
inline int& frames() {
  static int n = 0;
  return n;
}
inline void recordStepsAndFrames(const char* step) {
  if (std::string(step) == "1 caller") ++frames();
  recordSteps(step);
}

// A network mode machine driven by a script: answer(mode, calls) gives modeGet's value
// for the mode last set after `calls` earlier questions about it.
struct ScriptNt : NT_SYS {
  std::function<int(int mode, int calls)> answer;
  std::vector<int> sets;
  std::vector<int> framesAtSet;
  int procs = 0;
  int calls = 0;
  std::function<void(int procs)> onProc;
  std::function<void()> onInit;

  void Init() override {
    m_initialised = true;
    if (onInit) onInit();
  }
  void Proc() override {
    ++procs;
    if (onProc) onProc(procs);
  }
  void modeSet(int mode, int) override {
    sets.push_back(mode);
    framesAtSet.push_back(frames());
    m_mode = mode;
    calls = 0;
  }
  int modeGet() override { return answer ? answer(m_mode, calls++) : m_mode; }
};

// Zone visits: the zone mode is reached at once and ends, after `frames` frames, in the
// visit's end mode; other modes come to rest at once.
inline std::function<int(int, int)> visits(std::vector<int> ends, int framesInZone = 3) {
  auto visit = std::make_shared<int>(-1);
  return [ends, framesInZone, visit](int mode, int calls) {
    if (mode != 9) return mode;
    if (calls == 0) {
      ++*visit;
      return 9;
    }
    if (calls < framesInZone) return 9;
    return ends[std::min<std::size_t>(*visit, ends.size() - 1)];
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

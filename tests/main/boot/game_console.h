// A stepped console for the game's start-up (kernel, I/O processor with its standard modules
// and the sound module, pads) over a console root, and the reset of what a previous console
// left in the game's globals: tests boot many consoles in one process, and the program's
// globals would otherwise point into heaps that are gone.
#pragma once

#include <functional>
#include <string>

#include "console/cdvd/cdvd.h"
#include "console/io/io.h"
#include "console/iop/iop.h"
#include "console/iop/modules.h"
#include "console/iop/sound.h"
#include "console/launcher/launcher.h"
#include "console/pad/pad.h"
#include "main/actor/actor.h"
#include "main/boot/boot.h"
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
#include "main/windows/lobby/lobby.h"
#include "main/windows/lobby/title.h"
#include "main/zone/zone.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/main/faq/error_ring.h"

namespace boottest {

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
  polircstts = 0;
  // The network of a previous run: its object, records and the zone connection's flags.
  ntSysForget();
  gcZoneEnd();
  sCommandLine[0] = '\0';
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
  faqtest::resetErrors();
  console::cdvd::reset();
  // The settings the launch options hand the lobby and the account window.
  EfSetLobbySettings({});
  DuSetDbAccountSettings({});
}

// The console with `trace` as the trace hook while it lives.
struct GameConsole {
  GameConsole(const std::string& root, QeTraceFunc trace, console::launcher::LaunchOptions o = {},
              ee::KernelConfig kc = {})
      : scenario(kc) {
    o.root = root;
    console::launcher::setOptions(o);
    console::launcher::setReturnValue(-7, "unset");
    console::io::setRoot(root);
    console::iop::registerStandardModules(iop, usb);
    console::iop::registerSoundModule(iop);
    resetGame();
    QeSetTraceHook(trace);
  }
  ~GameConsole() {
    QeSetTraceHook(nullptr);
    QeSetDiagHooks(QeDiagHooks{});
    QeSetMessageHook(nullptr);
    QeSetAlertHook(nullptr);
  }
  GameConsole(const GameConsole&) = delete;
  GameConsole& operator=(const GameConsole&) = delete;
  // Runs body as the console's main thread; returns how the run ended.
  ee::RunResult run(std::function<void()> body) { return scenario.run(std::move(body)); }

  eetest::Scenario scenario;
  console::iop::UsbDevices usb;
  console::iop::Iop iop;
  console::pad::Pads pads;
};

}  // namespace boottest

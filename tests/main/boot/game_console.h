// A stepped console for the game's start-up (kernel, I/O processor with its standard modules
// and the sound module, pads) over a console root, and the reset of what a previous console
// left in the game's globals: tests boot many consoles in one process, and the program's
// globals would otherwise point into heaps that are gone.
#pragma once

#include <cstring>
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
#include "main/windows/lobby/lobby_windows.h"
#include "main/windows/lobby/select_menu.h"
#include "main/windows/lobby/title.h"
#include "main/zone/zone.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/main/faq/error_ring.h"
#include "tests/support/reset.h"

namespace boottest {

// Forgets what a previous console left in the game's globals: every component's reset
// (tests/support/reset.h); the program links the reset files of tzvm_game_resets
// (tests/CMakeLists.txt).
inline void resetGame() {
  tzvmtest::resetAll({"console/cdvd", "main/platform/sys", "main/faq", "main/core", "main/files",
                      "main/sound", "main/net/sys_ps2", "main/zone", "main/net/game_cli",
                      "main/text", "main/render", "main/effect", "main/ui", "main/windows/lobby"});
}

// A user at the lobby: at the start of each frame, OK on the lobby's dialog or menu that waits
// for one (the patch question's first answer, "play", a notice, an error), through the window's
// own key hook, so that runs of the whole game pass the lobby as a user would.
inline void answerLobby() {
  auto ok = [](CDuMenuPrimitive* w, const int& end) {
    if (!w || end != 0 || !w->IsDrawWindow() || !w->m_pParentMCD) return;
    w->OnKeyDown(kEfKeyOk, w->m_pParentMCD->m_CursolNum);
  };
  if (g_pEfYesNoMenu) ok(g_pEfYesNoMenu, g_pEfYesNoMenu->m_IsEnd);
  if (g_pEfLobbyMenu) ok(g_pEfLobbyMenu, g_pEfLobbyMenu->m_IsEnd);
  if (g_pEfOkMenu) ok(g_pEfOkMenu, g_pEfOkMenu->m_IsEnd);
  // The character under the select cursor is played, under the handle name it has.
  if (g_pEfSelectMenu) ok(g_pEfSelectMenu, g_pEfSelectMenu->m_IsEnd);
  if (g_pEfHnYesNo) ok(g_pEfHnYesNo, g_pEfHnYesNo->m_IsEnd);
}

// Whether the console alive now answers the lobby (answerLobby); on by default, off for tests
// that press the lobby's keys themselves.
inline bool& lobbyAnswered() {
  static bool on = true;
  return on;
}

// The trace hook of the console alive now: the lobby's answers at each frame, then the test's.
inline QeTraceFunc& gameTrace() {
  static QeTraceFunc f = nullptr;
  return f;
}
inline void gameTraceStep(const char* step) {
  if (lobbyAnswered() && std::strcmp(step, "1 caller") == 0) answerLobby();
  if (gameTrace()) gameTrace()(step);
}

// The console with `trace` as the trace hook while it lives (after the lobby's answers).
struct GameConsole {
  GameConsole(const std::string& root, QeTraceFunc trace, console::launcher::LaunchOptions o = {},
              ee::KernelConfig kc = {})
      : scenario(kc) {
    o.root = root;
    // As the sample's settings: no player answers the developer account window here.
    if (!o.settings.count("dbaccount-auto")) o.settings["dbaccount-auto"] = "on";
    console::launcher::setOptions(o);
    console::launcher::setReturnValue(-7, "unset");
    console::io::setRoot(root);
    console::iop::registerStandardModules(iop, usb);
    console::iop::registerSoundModule(iop);
    resetGame();
    gameTrace() = trace;
    lobbyAnswered() = true;
    QeSetTraceHook(gameTraceStep);
  }
  ~GameConsole() {
    QeSetTraceHook(nullptr);
    gameTrace() = nullptr;
    lobbyAnswered() = true;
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

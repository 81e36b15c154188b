// The actor tests' common world: the heaps, an empty actor list, no controlled actor, the
// emulated status and type of actors without a character buffer back to idle player
// characters, third-person view without auto-run, one tick a frame, no display camera, and
// every log line (warnings included, also on line) collected in actortest::log(); the emulated
// status, type and equipment are back to the start's at the end.
#pragma once

#include <functional>
#include <string>

#include "main/actor/actor.h"
#include "main/core/diag.h"
#include "main/render/db.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/windows/setup/window_hooks_fixture.h"

namespace actortest {

// The lines logged while the world runs.
inline std::string& log() {
  static std::string s;
  return s;
}

// Runs body in the world (`online` sets is_playing and is_netconnected for it); afterwards
// every actor is deleted and the diagnostics and the on-line flags are as before.
inline void run(bool online, const std::function<void()>& body) {
  restest::run([&] {
    windowstest::WindowHooks windows;
    const QeDiagHooks saved = QeGetDiagHooks();
    const u8 saved_print = enable_msglog_print;
    QeDiagHooks d = saved;
    d.add_line = [](const char* line, const DU_DATAHEDDER&) { log() += line; };
    d.debug_err_print_flag = [] { return 1; };  // warnings print on line too
    QeSetDiagHooks(d);
    enable_msglog_print = 1;
    log().clear();
    VmActor::SysInit();
    VmActor::control_actor = nullptr;
    VmActor::emulate_game_status = G_NOR_IDLE;
    VmActor::emulate_type = 0;
    VmControlActor::is_first_person_view = 0;
    VmControlActor::is_auto_running = 0;
    is_playing = is_netconnected = online ? 1 : 0;
    qedb.neck = 1;
    qedb.camera_man = nullptr;
    body();
    VmActor::KillAll();
    VmActor::control_actor = nullptr;
    // The emulated status, type and equipment as at the start.
    VmActor::emulate_game_status = G_NOR_IDLE;
    VmActor::emulate_type = 0;
    for (u16& item : VmActor::emulate_item) item = 0;
    is_playing = is_netconnected = 0;
    qedb.neck = 1;
    QeSetDiagHooks(saved);
    enable_msglog_print = saved_print;
  });
}

}  // namespace actortest

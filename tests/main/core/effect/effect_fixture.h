// Effect tests: the resource fixture with the effects installed, and images of effect
// resources written by the data tools.
#pragma once

#include "main/core/effect/effect.h"
#include "tests/main/core/res_fixture.h"
#include "tools/datapack/effect.h"

namespace efftest {

using namespace restest;

// The warnings and errors printed to the message log since the last clear.
inline std::string& logged() {
  static std::string s;
  return s;
}

// Runs body on the full heaps with the effect classes installed and no task running.
inline void withEffects(const std::function<void()>& body) {
  restest::run([&] {
    logged().clear();
    const QeDiagHooks saved = QeGetDiagHooks();
    const u8 saved_print = enable_msglog_print;
    QeDiagHooks d = saved;
    d.add_line = [](const char* line, const DU_DATAHEDDER&) { logged() += line; };
    QeSetDiagHooks(d);
    enable_msglog_print = 1;
    QeEffectInstall();
    QeGenerater::SysInit();
    QeScheduler::SysInit();
    neck = 1;
    body();
    QeScheduler::SysInit();
    QeSetResEffectHooks({});
    QeSetDiagHooks(saved);
    enable_msglog_print = saved_print;
  });
}

// One frame of the task list.
inline void frame() { QeTask::SysIdle(); }

inline QeResource* find(QeResourceFile* f, u32 type, const char* id) {
  return f->FindResourceMine(static_cast<RES_TYPE>(type), resName(id));
}

}  // namespace efftest

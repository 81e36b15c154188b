#include "main/core/kernel_config.h"

#include <cstdio>
#include <cstring>

#include "console/ee/ee.h"
#include "main/core/diag.h"
#include "main/core/hooks.h"
#include "main/core/load_task.h"
#include "main/core/resource.h"
#include "main/core/task.h"
#include "main/core/util.h"

QeKernelConfig config{};
s64 when = 0;
s64 sys_when = 0;
s32 neck = 0;
s8 spad_dbid = 0;
QeResource* dam_value_sch = nullptr;
QeResource* cure_value_sch = nullptr;
QeResource* miss_value_sch = nullptr;
QeDate boot_date;

namespace {

QeCoreInitHooks g_hooks;

void setCol(u8 (&c)[4], u8 r, u8 g, u8 b, u8 a) {
  c[0] = r;
  c[1] = g;
  c[2] = b;
  c[3] = a;
}

void writeDefaultWeather(VmWeather& w) {
  std::memset(&w, 0, sizeof w);
  VmColorEnv& bg = w.bg_color_env;
  setCol(bg.main_light_col, 192, 192, 192, 128);
  setCol(bg.ambient_col, 112, 112, 112, 128);
  setCol(bg.fog_col, 16, 16, 16, 128);
  bg.fog_far = 200.0f;
  bg.fog_near = 100.0f;
  bg.light_power = 1.0f;
  w.chara_color_env = bg;
  VmWorldEnv& we = w.world_env;
  setCol(we.back_col, 0, 0, 0, 128);
  we.focus_far = 20.0f;
  we.focus_near = 10.0f;
  we.clip_range = 200.0f;
  we.focus_far_num = 4;
  we.focus_near_num = 2;
}

// A slot still at its default (kernel_config.h) was never installed.
const char* coreInitHooksGap() {
  const QeCoreInitHooks& h = g_hooks;
  const QeCoreInitHooks start;
  return QeFirstEmptySlot({{"weather_set_default", h.weather_set_default != start.weather_set_default},
                           {"enable_gif_tag_transfer", h.enable_gif_tag_transfer != start.enable_gif_tag_transfer},
                           {"local_time", h.local_time != start.local_time},
                           {"init_vmem", h.init_vmem != start.init_vmem},
                           {"generater_sys_init", h.generater_sys_init != start.generater_sys_init},
                           {"scheduler_sys_init", h.scheduler_sys_init != start.scheduler_sys_init},
                           {"init_camera", h.init_camera != start.init_camera},
                           {"actor_sys_init", h.actor_sys_init != start.actor_sys_init},
                           {"zone_sys_init", h.zone_sys_init != start.zone_sys_init},
                           {"msgzur_sys_init", h.msgzur_sys_init != start.msgzur_sys_init},
                           {"mark_proc_schedule", h.mark_proc_schedule != start.mark_proc_schedule}});
}
[[maybe_unused]] const bool g_coreInitHooksListed = QeRegisterHookTable("QeCoreInitHooks", coreInitHooksGap);

}  // namespace

void QeSetCoreInitHooks(const QeCoreInitHooks& hooks) { g_hooks = hooks; }

void QeInit() {
  writeDefaultWeather(config.weather);
  g_hooks.weather_set_default(&config.weather);
  when = 0;
  sys_when = 0;
  neck = 0;
  g_hooks.enable_gif_tag_transfer();
  int seconds = 0, minutes = 0;
  bool gotTime = g_hooks.local_time(&seconds, &minutes);
  // The seed of the game's own generator (frand, irand, ...) is the 32-bit product,
  // whatever the clock gave.
  u32 seed = static_cast<u32>(seconds) * 62724424u * static_cast<u32>(minutes);
  qe::srand(seed);
  if (gotTime) LogPrintf("get local time success\n");
  boot_date.SetNow();
  g_hooks.init_vmem();
  QeResource::SysInit();
  QeInitRand(1.1141973f);
  g_hooks.generater_sys_init();
  g_hooks.scheduler_sys_init();
  g_hooks.init_camera();
  QeLoadResourceTask::SysInit();
  QeTask::SysInit();
  g_hooks.actor_sys_init();
  g_hooks.zone_sys_init();
}

void QeLoadSysResousce() {
  QeResourceFile* sys = QeResource::sys_file;
  QeAddProgramResources(sys);
  if (sys) sys->PreSet();
  if (config.boot_mode == 0) {
    if (QeResourceFile* f = QeResourceFile::Load(27, nullptr)) {
      dam_value_sch = f->FindResource(QeResource::Scheduler, QeResName("damv"));
      cure_value_sch = f->FindResource(QeResource::Scheduler, QeResName("curv"));
      miss_value_sch = f->FindResource(QeResource::Scheduler, QeResName("misv"));
      // Named here, so that a damaged installation shows at start-up rather than as battles
      // without numbers.
      auto state = [](const QeResource* r) { return r ? "found" : "missing"; };
      QeHostNote("QeLoadSysResousce: battle-number schedules damv %s, curv %s, misv %s\n", state(dam_value_sch),
                 state(cure_value_sch), state(miss_value_sch));
    } else {
      QeHostNote("QeLoadSysResousce: file 27 did not load: no battle-number schedules\n");
    }
  }
  g_hooks.msgzur_sys_init();
  if (is_playing && is_netconnected && sys) {
    QeResource* proc = sys->FindResource(QeResource::Scheduler, QeResName("proc"));
    if (proc) g_hooks.mark_proc_schedule(proc);
  }
}

void QeIdle() {}

void* GetSpadDB() {
  spad_dbid = static_cast<s8>(spad_dbid + 1);
  u32 half = (spad_dbid & 1) ? ee::kScratchpadBase : ee::kScratchpadBase + 0x2000u;
  return ee::ptr<u8>(half, 0x2000);
}

void QeInitVSync() {}

int QeGetFileName(int number, char* text) {
  if (text) std::snprintf(text, sizeof "-2147483648", "%d", number);
  return 1;
}

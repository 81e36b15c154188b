// Core initialisation and idle: the start-up configuration record `config` with its
// defaults (QeInit), the built-in program resources and system schedules
// (QeLoadSysResousce), and the core's small per-frame and utility entry points.
//
// QeInit initialises, in a fixed order, components of subsystems above the core (video
// memory, effects, schedules, camera, actors, zone). The core reaches them through
// QeCoreInitHooks, which start-up installs; an unset hook is skipped.
#pragma once

#include "console/ee/types.h"

class QeResource;
class QeResourceFile;

// A colour set of the weather (colours are R, G, B, A bytes; 128 is full intensity).
struct VmColorEnv {
  u8 main_light_col[4];
  u8 sub_light_col[4];
  u8 ambient_col[4];
  u8 fog_col[4];
  float fog_far;
  float fog_near;
  float light_power;
};
static_assert(sizeof(VmColorEnv) == 28);

struct VmWorldEnv {
  u8 back_col[4];
  float focus_far;
  float focus_near;
  float clip_range;
  u8 focus_far_num;
  u8 focus_near_num;
  u8 reserved[2];
};
static_assert(sizeof(VmWorldEnv) == 20);

// A weather set as the zone keeps it (172 bytes). The zone subsystem owns its behaviour
// (SetDefault and the rest); the core only writes the defaults.
struct VmWeather {
  VmColorEnv chara_color_env;
  VmColorEnv bg_color_env;
  VmWorldEnv world_env;
  u8 rest[96];
  // Makes `weather` the default weather (zone subsystem).
  static void SetDefault(VmWeather* weather);
};
static_assert(sizeof(VmWeather) == 172);

struct QeKernelConfig {
  char show_ko_stat;
  char show_kernel_stat;
  char is_wide_mode;
  char boot_mode;
  char enable_hdd_ether;
  char enable_ex;
  char enable_us;
  char ps2_ip[128];  // the network command line
  VmWeather weather;
  u32 time_id;
  char enable_read_hdd;
  char enable_read_archive;
  char install_path[128];
  char bMaskCharaResource;
  char bMaskAtelResource;
  char bMaskMapResource;
  char bMaskSystemResource;
  char enable_ex2;
};

extern QeKernelConfig config;

// Core clocks: running sum, uncapped sum and the last frame's length.
extern s64 when;
extern s64 sys_when;
extern s32 neck;
extern s8 spad_dbid;

// The number schedules (boot mode 0 only; null otherwise).
extern QeResource* dam_value_sch;
extern QeResource* cure_value_sch;
extern QeResource* miss_value_sch;

struct QeCoreInitHooks {
  void (*weather_set_default)(VmWeather* weather) = nullptr;  // VmWeather::SetDefault
  void (*enable_gif_tag_transfer)() = nullptr;                // dma_vif: channel 2, TTE
  // Local time for the random seed; false when it could not be read (the fields still
  // hold whatever the clock gave).
  bool (*local_time)(int* seconds, int* minutes) = nullptr;
  void (*init_vmem)() = nullptr;            // QeInitVMem
  void (*generater_sys_init)() = nullptr;   // QeGenerater::SysInit
  void (*scheduler_sys_init)() = nullptr;   // QeScheduler::SysInit
  void (*init_camera)() = nullptr;          // QeInitCamera
  void (*actor_sys_init)() = nullptr;       // VmActor::SysInit
  void (*zone_sys_init)() = nullptr;        // VmZone::SysInit
  // QeLoadSysResousce's neighbours.
  void (*msgzur_sys_init)() = nullptr;      // QeMsgZur::SysInit
  // Sets the first idle tag of the schedule to the load-process code (128).
  void (*mark_proc_schedule)(QeResource* schedule) = nullptr;
};
void QeSetCoreInitHooks(const QeCoreInitHooks& hooks);

// Defaults of `config` and the core components, once, after the heaps exist.
void QeInit();
// The built-in program resources into the system file, and the system schedules.
void QeLoadSysResousce();
void QeIdle();
// Alternating 8 KiB halves of the scratchpad, first half first.
void* GetSpadDB();
void QeInitVSync();
// Decimal text of the number; 1.
int QeGetFileName(int number, char* text);

struct QeDate {
  void SetNow() {}
};
extern QeDate boot_date;

// Core initialisation and idle: the start-up configuration record `config` with its
// defaults (QeInit), the built-in program resources and system schedules
// (QeLoadSysResousce), and the core's small per-frame and utility entry points.
//
// QeInit initialises, in a fixed order, components of subsystems above the core (video
// memory, effects, schedules, camera, actors, zone). The core reaches them through
// QeCoreInitHooks, which start-up installs; an unset hook is skipped.
#pragma once

#include <cstddef>

#include "console/ee/types.h"

class QeResource;
class QeResourceFile;

// A weather set as stored in weather resources and kept by the zone (172 bytes, the stored
// form itself: little-endian, no padding). Colours are R, G, B, A bytes.
struct VmColorEnv {
  u8 main_light_col[4];  // the room light colour in a room set
  u8 sub_light_col[4];   // the room light direction (signed bytes) in a room set
  u8 ambient_col[4];
  u8 fog_col[4];
  float fog_far;
  float fog_near;
  float light_power;
  s32 padding;
};
static_assert(sizeof(VmColorEnv) == 32);

struct VmWorldEnv {
  u8 back_col[4];
  float focus_far;
  float focus_near;
  float clip_range;
  u8 focus_far_num;
  u8 focus_near_num;
  u8 sphere_div_v_num;  // fewer than 3: no sky dome
  u8 padding;
  u8 effect_ambient_col[4];
  u32 zone_sound_res;  // EE address; 0 in files
  float sphere_r;
  u8 sphere_col[8][4];
  float sphere_div_h_pos[8];
};
static_assert(sizeof(VmWorldEnv) == 96);

// The zone subsystem owns its behaviour (SetDefault, blends); the core only writes the defaults.
struct VmWeather {
  static constexpr u32 kIsRoom = 1u << 0;
  static constexpr u32 kHasWorldEnv = 1u << 1;
  static constexpr u32 kIsShadow = 1u << 2;
  u32 flags;
  u32 point_light_num;
  u32 point_light_tbl;  // EE address; 0 in files
  VmColorEnv chara_color_env;
  VmColorEnv bg_color_env;
  VmWorldEnv world_env;
  // Makes `weather` the default weather (zone subsystem).
  static void SetDefault(VmWeather* weather);
  // The set every area without a weather of its own shows (zone subsystem).
  static VmWeather default_weather;
};
static_assert(sizeof(VmWeather) == 172 && offsetof(VmWeather, chara_color_env) == 12 &&
              offsetof(VmWeather, bg_color_env) == 44 && offsetof(VmWeather, world_env) == 76);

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

// What QeInit and QeLoadSysResousce do without the components they start (a test, a tool):
// the weather keeps the core's defaults, nothing is started, the clock cannot be read (the
// seed is then 0), and no schedule is marked.
namespace qe_core_init_default {
inline void keepWeather(VmWeather*) {}
inline void nothing() {}
inline bool noTime(int*, int*) { return false; }
inline void noMark(QeResource*) {}
}  // namespace qe_core_init_default

// Every slot starts at its qe_core_init_default answer and is called without a test;
// start-up's check names a slot still at its default.
struct QeCoreInitHooks {
  void (*weather_set_default)(VmWeather* weather) = qe_core_init_default::keepWeather;  // VmWeather::SetDefault
  void (*enable_gif_tag_transfer)() = qe_core_init_default::nothing;  // dma_vif: channel 2, TTE
  // Local time for the random seed; false when it could not be read (the fields still
  // hold whatever the clock gave).
  bool (*local_time)(int* seconds, int* minutes) = qe_core_init_default::noTime;
  void (*init_vmem)() = qe_core_init_default::nothing;           // QeInitVMem
  void (*generater_sys_init)() = qe_core_init_default::nothing;  // QeGenerater::SysInit
  void (*scheduler_sys_init)() = qe_core_init_default::nothing;  // QeScheduler::SysInit
  void (*init_camera)() = qe_core_init_default::nothing;         // QeInitCamera
  void (*actor_sys_init)() = qe_core_init_default::nothing;      // VmActor::SysInit
  void (*zone_sys_init)() = qe_core_init_default::nothing;       // VmZone::SysInit
  // QeLoadSysResousce's neighbours.
  void (*msgzur_sys_init)() = qe_core_init_default::nothing;     // QeMsgZur::SysInit
  // Sets the first idle tag of the schedule to the load-process code (128).
  void (*mark_proc_schedule)(QeResource* schedule) = qe_core_init_default::noMark;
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

// What the zone asks of the subsystems that stand above it (the renderer, its maps, the
// actors and camera, the effect generators and schedules), installed at start-up. Every slot
// must be installed: the zone calls them without a test, and start-up's check names an empty
// one.
#pragma once

#include "console/ee/types.h"

class QeResource;
class QeResourceFile;
class QeObject;
class VmActor;
namespace weather {
struct FocusOverride;
}

struct VmZoneDisplayHooks {
  void (*set_back_color)(u8 r, u8 g, u8 b) = nullptr;  // QeDB::SetBackColor
  // The display fog: far colour (QeDB::SetFarColor) and qedb's fog_far / fog_near.
  void (*set_fog)(u8 r, u8 g, u8 b, float fog_far, float fog_near) = nullptr;
  // The sky dome through screen x camera rotation (LU_DrawCelestialSphere).
  void (*draw_sky)(float r, int div_h, int div_v, float (*col)[4], float* div_pos) = nullptr;
  void (*reset_blur)() = nullptr;             // blur colour (128, 128, 128, 0), scale 1.0
  void (*camera_init_pos)() = nullptr;        // the display camera manager's InitPos
  void (*set_camera_init_timer)() = nullptr;  // SetCameraInitTimer
  void (*kill_all_actors)() = nullptr;        // VmActor::KillAll
};
void VmSetZoneDisplayHooks(const VmZoneDisplayHooks& hooks);

struct VmZoneMapHooks {
  void (*init_area)(QeResource* mld, QeResourceFile* file) = nullptr;  // QeMldRes::InitArea
  void (*send_texture)(QeResourceFile* file) = nullptr;                // QeSendAllTexture
  // Whether the maps know indoor sub-map n's entry position (GetIndoorPos).
  bool (*has_indoor_pos)(int n) = nullptr;
  void (*hide_indoor_parts)(int n) = nullptr;            // LU_MapManager::HideIndoorParts
  void (*clear_ent_task)() = nullptr;                    // LU_ClearEntTask
  void (*refind_texture)(QeResource* vum, QeResourceFile* dir) = nullptr;  // the master mesh's ReFindTexture
};
void VmSetZoneMapHooks(const VmZoneMapHooks& hooks);

// Effect generators (resources of type Generater) and action schedules (type Scheduler).
struct VmZoneEffectHooks {
  // The generator's state bits below.
  u32 (*generater_state)(QeResource* g) = nullptr;
  void (*activate)(QeResource* g) = nullptr;
  void (*deactivate)(QeResource* g) = nullptr;
  void (*kill_all)(QeResource* g) = nullptr;  // KillAll(null)
  QeObject* (*builder)(QeResource* g) = nullptr;
  void (*set_builder)(QeResource* g, QeObject* b) = nullptr;
  // The running generators from QeGenerater::top: the one after `g` (the first for null).
  QeResource* (*running_next)(QeResource* g) = nullptr;
  void (*schedule_execute)(QeResource* sch, VmActor* caster, VmActor* target) = nullptr;
  void (*schedule_kill)(QeResource* sch, VmActor* caster, VmActor* target) = nullptr;
  char (*schedule_is_moving)(QeResource* sch, VmActor* caster, VmActor* target) = nullptr;
  // The depth of field a running schedule forces over every blend.
  void (*focus_override)(weather::FocusOverride* out) = nullptr;
};
namespace gen_state {
inline constexpr u32 kInitActive = 1u << 0;
inline constexpr u32 kIsActive = 1u << 1;
inline constexpr u32 kIsNever = 1u << 2;          // lives for ever
inline constexpr u32 kOnAttachScreen = 1u << 3;   // element status bits
inline constexpr u32 kCamTransDisable = 1u << 4;
}  // namespace gen_state
void VmSetZoneEffectHooks(const VmZoneEffectHooks& hooks);

// The zone session, which stands above the zone, tells the server of every indoor sub-map the
// zone enters (the zone connection's change request of kind 2); it installs this
// (AtelInstallZoneHooks, main/actor/atelnet).
struct VmZoneSessionHooks {
  void (*sub_map_entered)(u16 n) = nullptr;
};
void VmSetZoneSessionHooks(const VmZoneSessionHooks& hooks);
const VmZoneSessionHooks& VmZoneSession();

const VmZoneDisplayHooks& VmZoneDisplay();
const VmZoneMapHooks& VmZoneMap();
const VmZoneEffectHooks& VmZoneEffects();

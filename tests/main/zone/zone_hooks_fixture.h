// Complete tables of what the zone asks of the subsystems above it, each slot a neutral answer
// (nothing drawn, no maps' indoor positions, no generators or schedules), for tests that build
// a zone without the renderer, the maps, the effects or the session start-up installs. The zone
// calls every slot without a test, so a test never leaves one empty.
#pragma once

#include "main/zone/zone_hooks.h"

namespace zonetest {

inline VmZoneDisplayHooks neutralDisplay() {
  VmZoneDisplayHooks d;
  d.set_back_color = [](u8, u8, u8) {};
  d.set_fog = [](u8, u8, u8, float, float) {};
  d.draw_sky = [](float, int, int, float (*)[4], float*) {};
  d.reset_blur = [] {};
  d.camera_init_pos = [] {};
  d.set_camera_init_timer = [] {};
  d.kill_all_actors = [] {};
  return d;
}

inline VmZoneMapHooks neutralMaps() {
  VmZoneMapHooks m;
  m.init_area = [](QeResource*, QeResourceFile*) {};
  m.send_texture = [](QeResourceFile*) {};
  m.has_indoor_pos = [](int) { return false; };
  m.hide_indoor_parts = [](int) {};
  m.clear_ent_task = [] {};
  m.refind_texture = [](QeResource*, QeResourceFile*) {};
  return m;
}

inline VmZoneEffectHooks neutralEffects() {
  VmZoneEffectHooks e;
  e.generater_state = [](QeResource*) { return 0u; };
  e.activate = [](QeResource*) {};
  e.deactivate = [](QeResource*) {};
  e.kill_all = [](QeResource*) {};
  e.builder = [](QeResource*) -> QeObject* { return nullptr; };
  e.set_builder = [](QeResource*, QeObject*) {};
  e.running_next = [](QeResource*) -> QeResource* { return nullptr; };
  e.schedule_execute = [](QeResource*, VmActor*, VmActor*) {};
  e.schedule_kill = [](QeResource*, VmActor*, VmActor*) {};
  e.schedule_is_moving = [](QeResource*, VmActor*, VmActor*) -> char { return 0; };
  e.focus_override = [](weather::FocusOverride*) {};
  return e;
}

inline VmZoneSessionHooks neutralSession() {
  VmZoneSessionHooks s;
  s.sub_map_entered = [](u16) {};
  return s;
}

// Installs the four neutral tables for the object's lifetime, then puts back what was there.
class ZoneHooks {
 public:
  ZoneHooks()
      : display_(VmZoneDisplay()), maps_(VmZoneMap()), effects_(VmZoneEffects()), session_(VmZoneSession()) {
    VmSetZoneDisplayHooks(neutralDisplay());
    VmSetZoneMapHooks(neutralMaps());
    VmSetZoneEffectHooks(neutralEffects());
    VmSetZoneSessionHooks(neutralSession());
  }
  ~ZoneHooks() {
    VmSetZoneDisplayHooks(display_);
    VmSetZoneMapHooks(maps_);
    VmSetZoneEffectHooks(effects_);
    VmSetZoneSessionHooks(session_);
  }
  ZoneHooks(const ZoneHooks&) = delete;
  ZoneHooks& operator=(const ZoneHooks&) = delete;

 private:
  VmZoneDisplayHooks display_;
  VmZoneMapHooks maps_;
  VmZoneEffectHooks effects_;
  VmZoneSessionHooks session_;
};

}  // namespace zonetest

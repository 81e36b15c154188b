// What the zone asks of the zone session above it, for the object's lifetime: the sub-map
// changes the zone reports reach the zone connection's queue as the session hands them on
// (AtelInstallZoneHooks installs the same at start-up; the zone's and the renderer's tests do
// not link the actors).
#pragma once

#include "main/net/game_cli/gc_zone.h"
#include "main/zone/zone_hooks.h"

namespace zonetest {

class ZoneSessionHooks {
 public:
  ZoneSessionHooks() : saved_(VmZoneSession()) {
    VmZoneSessionHooks h;
    h.sub_map_entered = [](u16 n) { gcZoneSubMapChangeSet(2, n); };
    VmSetZoneSessionHooks(h);
  }
  ~ZoneSessionHooks() { VmSetZoneSessionHooks(saved_); }
  ZoneSessionHooks(const ZoneSessionHooks&) = delete;
  ZoneSessionHooks& operator=(const ZoneSessionHooks&) = delete;

 private:
  VmZoneSessionHooks saved_;
};

}  // namespace zonetest

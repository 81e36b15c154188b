// What the zone asks of the zone connection above it, installed as start-up installs it for the
// object's lifetime: the sub-map changes the zone reports reach the zone connection's queue.
#pragma once

#include "main/net/game_cli/gc_zone.h"
#include "main/zone/zone_hooks.h"

namespace zonetest {

class ZoneSessionHooks {
 public:
  ZoneSessionHooks() : saved_(VmZoneSession()) { gcZoneInstallZoneHooks(); }
  ~ZoneSessionHooks() { VmSetZoneSessionHooks(saved_); }
  ZoneSessionHooks(const ZoneSessionHooks&) = delete;
  ZoneSessionHooks& operator=(const ZoneSessionHooks&) = delete;

 private:
  VmZoneSessionHooks saved_;
};

}  // namespace zonetest

#include "main/zone/zone.h"

#include "main/core/diag.h"
#include "main/core/resource.h"
#include "main/zone/zone_env.h"
#include "main/zone/zone_map.h"

VmZone* zone = nullptr;

namespace {
VmZone g_zone;
VmWeather g_defaultWeather;
}  // namespace

void VmZone::SysInit() {
  zone = &g_zone;
  // A new zone has no files yet.
  zone_env.res_file = nullptr;
  VmZoneSetIndoorFile(nullptr);
}
void VmZone::SysMove() {}
void VmZone::SendTexture() {
  if (zone_env.res_file) VmZoneSendTexture(zone_env.res_file);
}

namespace {

void zoneFileRead(QeResourceFile* file, unsigned int map, char) {
  if (!file || !zone) return;
  zone_env.res_file = file;
  int maps = 0;
  for (QeResource* r = file->FindResourceNextUnder(nullptr, QeResource::Mld, 0); r;
       r = file->FindResourceNextUnder(r, QeResource::Mld, 0)) {
    VmZoneInitArea(r, file);
    ++maps;
  }
  // A note of the stand-in zone (the game gates its own log lines while on line).
  QeHostNote("zone: map %d open (file %d, %d maps)\n", static_cast<int>(map), static_cast<int>(map) + 100, maps);
}

}  // namespace

void VmZone::Open(int map) {
  map_no = map;
  QeResourceFile::ReferenceRead(map + 100, nullptr, zoneFileRead, static_cast<unsigned int>(map), 0);
}
void VmWeather::SetDefault(VmWeather* weather) {
  if (weather) g_defaultWeather = *weather;
}

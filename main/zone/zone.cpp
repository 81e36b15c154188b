#include "main/zone/zone.h"

VmZone* zone = nullptr;

namespace {
VmZone g_zone;
VmWeather g_defaultWeather;
}  // namespace

void VmZone::SysInit() { zone = &g_zone; }
void VmZone::SysMove() {}
void VmZone::SendTexture() {}
void VmWeather::SetDefault(VmWeather* weather) {
  if (weather) g_defaultWeather = *weather;
}

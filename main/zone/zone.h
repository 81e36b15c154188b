// Zone, world clock and weather: the entry points start-up and the frame loop call
// (minimal until built). VmWeather's layout is the core configuration's (kernel_config.h).
#pragma once

#include "main/core/kernel_config.h"
#include "main/zone/date_time.h"

class VmZone {
 public:
  static void SysInit();  // creates the global zone object
  void SysMove();
  void SendTexture();
  // Opens map `map`: reads its zone file (map + 100); once loaded it becomes the zone's
  // resource file and each of its maps makes its areas.
  void Open(int map);
  int map_no = 0;
};
extern VmZone* zone;

// The zone connection's debug print switch and ping text (minimal until the zone connection is
// built): the switch is the network debug record's echo flag.
#include <cstdio>

#include "main/net/sys_ps2/sys_ps2.h"

int gcZoneDebugErrPrintFlgGet() { return static_cast<int>(Debug.ErrPrintFlg); }
void gcZoneDebugErrPrintFlgSet(int flag) { Debug.ErrPrintFlg = static_cast<u32>(flag); }

const char* gcZonePingTime(const char* version) {
  static char text[300];
  std::snprintf(text, sizeof text, "%s\n", version ? version : "");
  return text;
}

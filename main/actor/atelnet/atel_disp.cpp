#include "main/actor/atelnet/atel_disp.h"

#include "main/actor/atelnet/atel_buff.h"
#include "main/zone/zone.h"

VmAtelBuff* DISPBUFF[kDispBuffNum] = {};

void AtelDispBuffClear() {
  for (VmAtelBuff*& b : DISPBUFF) b = nullptr;
}

void PutDisplayList() {
  // Doors and lifts bind to records of the zone's file.
  if (!VmZoneResFile()) return;
  for (int i = 0; i < kActerBuffCharNum; ++i) {
    VmAtelBuff* b = ActerBuffPtr[i];
    if (!b || b->id.UniqueNo == 0 || b->ResFlag || b->displistoff || b->KillFlag) continue;
    b->ObjectNew();
  }
}

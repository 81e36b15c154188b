// Effects and action schedules: the entry points start-up, the phase machine and the frame
// loop call (minimal until built).
#pragma once

#include "console/ee/types.h"

class VmActor;

class QeGenerater {
 public:
  static void SysInit();
  static void SysIdle();
};
class QeScheduler {
 public:
  static void SysInit();
};
// Loads file `file`, finds the schedule `id` in it and starts it on caster and target.
void LoadStartScheduler(int file, u32 id, VmActor* caster, VmActor* target, u32 flags);

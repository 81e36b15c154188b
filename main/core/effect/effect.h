// Effects and action schedules: the entry points start-up, the phase machine and the frame
// loop call (minimal until built).
#pragma once

#include "console/ee/types.h"

class QeResource;
class VmActor;

// The schedule idle code that makes a schedule wait for the load process.
inline constexpr int IdleLoadProcMagic = 128;

class QeGenerater {
 public:
  static void SysInit();
  static void SysIdle();
};
class QeScheduler {
 public:
  static void SysInit();
  // Sets the code of the schedule's first idle tag. The tag lists come with the effects;
  // until then the schedule and its code are only remembered here.
  static void SetFirstIdleCode(QeResource* schedule, int code);
  static QeResource* first_idle_schedule;  // the schedule last marked, or null
  static int first_idle_code;
};
// The effect elements: before the sorted elements move, each frame, they take their
// camera-facing matrices from the display database's view (none exist yet).
class QeElem {
 public:
  static void PreCalcCamera();
};
// Loads file `file`, finds the schedule `id` in it and starts it on caster and target.
void LoadStartScheduler(int file, u32 id, VmActor* caster, VmActor* target, u32 flags);

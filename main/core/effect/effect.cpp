#include "main/core/effect/effect.h"

QeResource* QeScheduler::first_idle_schedule = nullptr;
int QeScheduler::first_idle_code = 0;

void QeGenerater::SysInit() {}
void QeGenerater::SysIdle() {}
void QeScheduler::SysInit() {
  first_idle_schedule = nullptr;
  first_idle_code = 0;
}
void QeScheduler::SetFirstIdleCode(QeResource* schedule, int code) {
  first_idle_schedule = schedule;
  first_idle_code = code;
}
void QeElem::PreCalcCamera() {}
void LoadStartScheduler(int, u32, VmActor*, VmActor*, u32) {}

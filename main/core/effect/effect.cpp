#include "main/core/effect/effect.h"

void QeGenerater::SysInit() {}
void QeGenerater::SysIdle() {}
void QeScheduler::SysInit() {}
void LoadStartScheduler(int, u32, VmActor*, VmActor*, u32) {}

#include "main/actor/actor.h"

int DISPOBJMAX = 50;
VmSkeletonActor* VmControlActor::user_control_target = nullptr;

void VmActor::SysInit() {}
void VmActor::SysMove() {}
void VmActor::SysDraw() {}
int VmActor::GetActorsNum() { return 0; }
void VmSkeletonActor::PutDebugData() {}
void QeInitCamera() {}
void AtelIdle() {}
void InitLogin() {}
void Logout() {}

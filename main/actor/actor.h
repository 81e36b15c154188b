// Actors and camera, and the zone session of server-reported characters: the entry points
// that start-up, the phase machine and the frame loop call (minimal until built).
#pragma once

class VmActor {
 public:
  static void SysInit();
  static void SysMove();
  static void SysDraw();
  static int GetActorsNum();
};

class VmSkeletonActor;
class VmControlActor {
 public:
  static VmSkeletonActor* user_control_target;
};
class VmSkeletonActor {
 public:
  void PutDebugData();
};

void QeInitCamera();

// Zone session.
extern int DISPOBJMAX;
void AtelIdle();
void InitLogin();
void Logout();

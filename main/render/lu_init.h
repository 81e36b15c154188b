// The renderer's entry from the rest of the program: start-up (LU_Init) and the per-frame
// steps the frame loop drives: the camera's clip matrices (LU_CalcClipMatrix), the
// background step (LU_Idle: textures, lights, the background map's drawing and transfer)
// and the player-position checks against the zone's region boxes (LU_Idle2).
#pragma once

#include "console/ee/types.h"
#include "main/render/math.h"

class QeTexInfoRes;

extern MATRIX LU_local_clip;    // view to clip, far plane at the current area's clip range
extern MATRIX LU_local_clip2;   // the same with the far plane at 4095
extern MATRIX LU_world_screen;  // world to screen of this frame: qedb.screen x qedb.camera
extern MATRIX LU_view_screen;   // stored by SetViewScreenMatrix; not read back here
extern QeTexInfoRes* spec_tex[2];  // [0] boot mode 2's cube map, [1] the system file's
extern QeTexInfoRes* env_tex[2];
extern QeTexInfoRes* bg_spec_tex;  // the zone file's "bg_spec "

void LU_Init();
void SetViewScreenMatrix(const float (*m)[4]);
void LU_CalcClipMatrix();
void LU_Idle();
void LU_Idle2();

// What the idle answers without its neighbours (a test, a tool): no controlled actor, no
// camera, overlay state 0, region boxes always reported, no step tap.
namespace lu_idle_default {
inline bool noPos(float*) { return false; }
inline int noOverlay() { return 0; }
inline int alwaysSend() { return 1; }
inline void noTap(const char*) {}
}  // namespace lu_idle_default

// What the idle needs of the actors, the camera and the avatar overlay, set by them at
// start-up. Every slot starts at its lu_idle_default answer and is called without a test;
// start-up's check names a slot still at its default, init_step excepted: it is a diagnostic
// tap the running program leaves at its default.
struct LU_IdleHooks {
  // The controlled actor's position (x, y, z, w); false when the player controls none.
  bool (*control_actor_pos)(float* out) = lu_idle_default::noPos;
  // The eye position of qedb's camera manager; false when there is no camera.
  bool (*camera_eye)(float* out) = lu_idle_default::noPos;
  int (*overlay_state)() = lu_idle_default::noOverlay;  // MhOverlayState
  // Whether a region box may be reported to the server now (RectEventSendCheck of the events).
  int (*rect_event_send_check)() = lu_idle_default::alwaysSend;
  // Called with each LU_Init step's name before it runs (diagnostics and tests).
  void (*init_step)(const char* step) = lu_idle_default::noTap;
};
void LU_SetIdleHooks(const LU_IdleHooks& hooks);

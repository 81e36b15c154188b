// The world renderer's map side as the renderer's own steps and its neighbours call it: the
// maps and their manager (lu_bgalloc.h), the region boxes (lu_rid.h), paths and water
// (lu_path.h), the line queries (lu_vect_collision.h); the per-frame background draws; the
// focus pass (lu_focus.h).
#pragma once

#include "console/ee/types.h"
#include "main/render/lu_bgalloc.h"
#include "main/render/lu_focus.h"  // the focus layers and the fill of uncovered pixels
#include "main/render/lu_path.h"
#include "main/render/lu_rid.h"
#include "main/render/lu_vect_collision.h"

class QeResource;

// The fields of a map point light the renderer reads (the light element's, until the effects
// make it); a map's light list holds its EE address.
struct LU_PointLight {
  float pos[4] = {};
  u8 rgb[3] = {};
  float range = 0;
  float range_ratio = 1.0f;
  float cliped_power = 0;
  u32 flag = 0;  // bit 0: switched off
};

// The map's moving-ship path matrix (the unit matrix while no map moves one).
float (*LU_GetShipPathMatrix())[4];

// The per-frame world drawing the renderer's idle drives (main/render/world_draw.cpp): the
// background of every registered map (lu_bg.h) and the send of its chain (mode 0 when the GS
// is idle, 1 now, 2 the frame's last unless a half went already).
void LU_BgDraw();
void LU_BgDmaSend(int mode);
// What the background takes from subsystems above the renderer, set at start-up.
struct LU_BgHooks {
  // A key-frame resource's value at time t (QeKeyFrame::GetFrameValue).
  float (*key_frame_value)(QeResource* key_frame, float t) = nullptr;
  // The game time in seconds (ntGameTimeGet).
  unsigned int (*game_time)() = nullptr;
  // The camera matrix and eye point of a map's ship path at phase t with scale 1.0
  // (QeCameraPath::GetCameraMatrix, or GetCameraMatrixReverse when `reverse`).
  void (*path_camera)(u32 path_data, float t, int reverse, float m[4][4], float eye[4]) = nullptr;
  // The camera path a ship map plays from one of its file's camera resources
  // (QeCamera::CraetePath), as its EE address, 0 when none is made; and its deletion when the
  // map closes.
  u32 (*make_path)(QeResource* camera, QeResource* map) = nullptr;
  void (*delete_path)(u32 path_data) = nullptr;
};
void LU_SetBgHooks(const LU_BgHooks& hooks);
const LU_BgHooks& LU_GetBgHooks();
// The sky dome of radius r around the camera (screen x camera rotation), div_h bands with a
// colour (0-255) and a height each, div_v divisions around.
void LU_DrawSkyDome(float r, int div_h, int div_v, float (*col)[4], float* div_pos);
void LU_CollisionModelDraw(const float* pos);

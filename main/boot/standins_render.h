// Stand-ins for the graphics foundation and world renderer (main/render, being written now):
// the entry points that start-up and the frame loop call. Each keeps the state its callers
// read and otherwise does nothing; they go when the renderer is linked in.
#pragma once

#include "console/ee/types.h"

class QeDB {
 public:
  void Swap();                    // waits for the previous frame, paces, flips
  void InitFrameBuffer(int mode);
  void DrawBlur();
  void SetScreenCol(u8 r, u8 g, u8 b, u8 a);

  static u8 brightness;           // 128: full
  struct DrawEnv {
    u64 gs_rgbaq = 0x3F80000080808080ull;  // R, G, B, A bytes low to high
  } disp_draw_env;
  u8 screen_col[4] = {128, 128, 128, 128};
  s32 neck = 1;                   // last frame's length in fields
  float view_screen[4][4] = {};
  int swaps = 0;
};
extern QeDB qedb;

void LU_Init();
void LU_CalcClipMatrix();
void LU_Idle();
void LU_SetBgEnv(void* env);
void LU_SetCharaEnv(void* env);
void SetViewScreenMatrix(const float (*m)[4]);
void QeFntFlush();
void DebugResetDMA();

class QeVMem {
 public:
  static void Clear();
  static void ClearVRam();
  static void AllocABuff();
  static void ReleaseABuff();
};
void QeInitVMem();

// The menu-shape file's textures (QeYshRes's class-level calls, until the shapes are
// built): binds the shape file, and uploads its textures once a frame.
class QeResourceFile;
void QeYshResSetFile(QeResourceFile* file);
void QeYshResSendTexture();
class QeIcon {
 public:
  static void SysIdle();
  static int total;  // icons of the list
  static int drawn;  // those drawn this frame
};
class QeMsgZur {
 public:
  static void SysInit();
};
// The sorted elements (core, not yet built).
class QeSortElem {
 public:
  static void SysIdle();
  static void SysDraw();
};

// The display database `qedb`: the frame-buffer layout in GS memory for each mode, the
// display, drawing and frame-copy environments, the end-of-frame swap with its pacing by
// timer 0, the flicker filter, the view-screen projection and camera matrices every drawer
// reads, and the flare and blur passes.
//
// The picture is drawn into a 32-bit draw buffer; Swap sends one chain on the GIF channel
// that sets the GS up for the display buffer, copies the draw buffer into it as scaled
// 32-pixel sprite strips, runs the 2D layer linked in by the frame loop, and restores the
// drawing environment with a clear for the next frame.
#pragma once

#include <cstddef>

#include "console/dma/dma.h"
#include "console/ee/types.h"
#include "main/render/gs_packet.h"
#include "main/render/math.h"

class QeCameraManager;

// The frame-copy environment as one DMA-sendable block (tag next -> the frame-copy list).
struct QeDispDrawEnv {
  _sceDmaTag dma_tag;
  sceGifTag gif_tag;
  sceGsDrawEnv1 env1;
  sceGsTexEnv gs_tex;
  u64 gs_rgbaq, gs_rgbaq_addr;
  u64 gs_prmodecont, gs_prmodecont_addr;
  u64 gs_prim, gs_prim_addr;
};
static_assert(sizeof(QeDispDrawEnv) == 272 && offsetof(QeDispDrawEnv, gs_rgbaq) == 224);

// The drawing environment with its clear, one DMA-sendable block (tag end).
struct QeDrawEnv {
  _sceDmaTag dma_tag;
  sceGifTag gif_tag;
  sceGsDrawEnv1 env1;
  sceGsDrawEnv2 env2;
  sceGsClear clear;
};
static_assert(sizeof(QeDrawEnv) == 384);

struct SPoint {
  s16 h = 0, v = 0;
};

// What the display database answers without the camera manager (a test, a tool): no camera
// (the camera then stays as last set), a unit matrix, no move.
namespace qedb_default {
inline QeCameraManager* noCamera() { return nullptr; }
inline void keepMatrix(QeCameraManager*, MATRIX*) {}
inline bool noMove(MATRIX*) { return false; }
}  // namespace qedb_default

// What the display database takes from neighbours built later, set at start-up. Every slot
// starts at its qedb_default answer and is called without a test; start-up's check names a
// slot still at its default.
struct QeDBHooks {
  QeCameraManager* (*master_camera)() = qedb_default::noCamera;  // &master_camera
  void (*make_matrix)(QeCameraManager* cm, MATRIX* out) = qedb_default::keepMatrix;  // QeCameraManager::MakeMatrix
  // master_camera.OnMove(); true with GetFrameMatrix() in *frame when it IsMoving().
  bool (*camera_on_move)(MATRIX* frame) = qedb_default::noMove;
};
extern QeDBHooks qedb_hooks;

class QeDB {
 public:
  enum FBMODE { FBMODE_INGAME = 0, FBMODE_INMOVIE = 1, FBMODE_INROZEVA = 2 };
  enum TV_MODE { TV_NORMAL = 0, TV_WIDE = 1 };
  // The movie layout's two picture buffers: frame-buffer pages 0 and 150 (480 lines of 640
  // pixels apart), over the draw and display buffers' memory. The movie shows them in turn;
  // the swap neither copies nor clears into them (CopySwapBlocks).
  static constexpr u32 kMoviePages[2] = {0, 150};

  sceGsDispEnv disp_env{};
  QeDispDrawEnv disp_draw_env{};
  QeDrawEnv draw_env{};
  _sceDmaTag* frame_copy_tag = nullptr;  // the frame-copy list (MEM_WORK block)
  u32 frame_copy_heaps = 0;              // QeMcb::generation when it was taken
  _sceDmaTag* draw_to_disp = nullptr;    // not used
  _sceDmaTag* last_dma_tag = nullptr;    // not used
  u8 screen_color[4] = {128, 128, 128, 128};
  u8 add_flare_color[4] = {0, 0, 0, 128};
  u8 add_flare_color_noclear[4] = {0, 0, 0, 128};
  QeRGB blur_col{128, 128, 128, 0};
  float blur_scale = 1.0f;
  SPoint scr_ofs;                         // not used
  sceGsDBuffDc db{};                      // not used
  MATRIX nama_camera, camera, camera_rot, camera_inv, camera_inv_rot, billboard_camera;
  MATRIX screen, def_screen, org_screen, unit_screen, aspect_screen, clip;
  float screen_zmin = 0, screen_zmax = 0, screen_nearz = 0, screen_farz = 0;
  float aspect_x = 0, aspect_y = 0, scrz = 0, fog_near = 0, fog_far = 0;
  QeRGB far_color{};
  u32 near_z = 0, far_z = 0;
  s32 sys_neck = 0, neck = 0, average_neck = 0, sqrt_neck = 0, dbid = 0, odev = 0;
  QeCameraManager* camera_man = nullptr;
  s16 draw_width = 0, draw_height = 0, disp_width = 0, disp_height = 0, base_neck = 0;
  char is_interlace = 0;
  FBMODE fb_mode = FBMODE_INGAME;
  TV_MODE tv_mode = TV_NORMAL;

  static u8 brightness;
  static s32 flicker_reduction_level;

  void Reset();
  void InitFrameBuffer(FBMODE mode);
  void InitFrameBuffer(int mode) { InitFrameBuffer(static_cast<FBMODE>(mode)); }
  void Swap();
  void SetViewScreen(TV_MODE mode);
  void SetViewScreen(float scrz, float ax, float ay, float cx, float cy, float zmin, float zmax,
                     float nearz, float farz);
  void SetProjection(float z) { scrz = z; }
  void SetCamera(const MATRIX& m);
  void SetCamera(QeCameraManager* cm);
  void SetScreen(const MATRIX& m) { screen = m; }
  void SetScreenCol(const unsigned char* c);
  void SetScreenCol(u8 r, u8 g, u8 b, u8 a);
  void SetDrawEnvColor(u64 rgbaq) { disp_draw_env.gs_rgbaq = rgbaq; }
  void SetBackColor(u8 r, u8 g, u8 b);
  void SetFarColor(u8 r, u8 g, u8 b) { QeSetRGB(far_color, r, g, b, 128); }
  void AddFlareCol(const unsigned char* c);
  void DrawBlur();
  void Translate3Dto2D(float& x, float& y, int gx, int gy) const;
  static void FullScreenAnti(const sceGsDispEnv* env, int dx, int dy);
  void ScreenShot() {}

  // The EE address of the main-memory copy of draw_env's DMA tag: where the frame loop's
  // 2D packet returns to.
  static u32 DrawEnvTagAddress();

  // Layout of each mode, in GS blocks of 256 bytes.
  struct Layout {
    u32 d, p;                 // draw and display buffer sizes
    s16 draw_w, draw_h, disp_w, disp_h, base_neck;
  };
  static const Layout& GetLayout(FBMODE mode);

 private:
  void BuildFrameCopyTag();
  void CopySwapBlocks();
};

extern QeDB qedb;

// Frame time: the last frame's length in units of 256 horizontal blanks (capped at 10 in
// qedb.neck). `neck` and `when` are the core's clocks (main/core/kernel_config.h).
extern s32 sys_neck;
extern u16 cpu_power;  // timer 0 at the start of the last Swap

// Smallest e with 2^e >= v (0 for v <= 1).
int QeLog2Ceil(int v);

// Colour stepping of elements, the renderer's shared fog vectors with their start-up state
// (the light vectors live with the light environment, main/render/light.h), and the display
// values the graphics foundation reads.
#pragma once

#include "console/ee/types.h"
#include "main/render/math.h"

// Frame-buffer modes of the display database.
enum : s32 { FBMODE_INGAME = 0, FBMODE_INMOVIE = 1, FBMODE_INROZEVA = 2 };

// What the graphics foundation reads of the display database: the frame's length in
// display fields, the frame-buffer mode and the display size in pixels. The display
// database (main/render/db.h) keeps it current.
struct QeGfxDisplay {
  s32 neck = 1;
  s32 fb_mode = FBMODE_INGAME;
  s16 disp_width = 640;
  s16 disp_height = 448;
};
QeGfxDisplay& QeGfxDisp();

struct QeRGB {
  u8 r = 0, g = 0, b = 0, a = 0;
};

// A colour with 8.8 fixed-point working values that carry fractions from frame to frame.
struct QeLargeRGB : QeRGB {
  u16 lr = 0, lg = 0, lb = 0, la = 0;
  // step: four signed 8.8 per-frame steps (r, g, b, a), scaled by the frame's length;
  // each component saturates at 0 and 255.
  void AddNeck(const s16* step);
};

// Zero until the first frame sets them.
extern VECTOR LU_fog_value;
extern VECTOR LU_offset;

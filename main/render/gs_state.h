// Immediate GS state writers: single-register changes between passes and the start-up
// texture environment. Each builds an A+D packet (a DMA "end" tag, a GIF tag, the writes),
// sends it on the GIF channel and waits for the transfer, so the new state is in force for
// whatever is sent next. Main thread only.
#pragma once

#include "console/dma/dma.h"
#include "console/ee/types.h"

// The start-up texture environment block (10 quadwords, sent without a DMA tag).
struct LU_TexEnv {
  sceGifTag giftag;
  sceGsTexEnv gs_tex;
  u64 gs_test, gs_test1addr;
  sceGsAlphaEnv gs_alpha;
};
static_assert(sizeof(LU_TexEnv) == 160);

// Both contexts' start-up state: an 8-bit indexed texture at tbp with its CLUT at cbp, w x h
// (powers of two), blending, tests, fog colour and clamping (two packets, path waits with the
// source name "lu_texture").
void SetTextureEnv(u32 tbp, u32 cbp, int w, int h);
void SetAlpha(int ctxt, u64 alpha);   // ALPHA_1 + ctxt
void SetClamp(int ctxt, u64 clamp);   // CLAMP_1 + ctxt
void SetTEST(int ctxt, u64 test);     // TEST_1 + ctxt
void SetFogColor(u64 col);            // FOGCOL
void SetGsReg(u64 data, u64 reg);
// ZBUF_1 and ZBUF_2 = the Z buffer's page | format << 24 | zmsk << 32; the first argument is
// ignored.
void SetZWrite(int, int zmsk);
// DTHE (0 on a non-interlaced display), COLCLAMP 1 and the dither matrix of `mode`.
void SetDthe(int dthe, int mode);

inline constexpr u64 kLuDimxMode0 = 0x6071243571603524ull;
inline constexpr u64 kLuDimxMode1 = 0x2030120230302312ull;

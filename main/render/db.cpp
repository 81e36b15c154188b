/*
 * Lays out the GS buffers for a frame-buffer mode and ends a frame by copying the drawing buffer
 * to the display buffer and clearing for the next. InitFrameBuffer must run first: it fills the
 * environments, the strip list and the projection that the rest relies on. Swap then waits for
 * drawing and the field, measures the frame's length and sends one DMA chain, from the copy's
 * registers through the strips to the drawing environment. Both environments are sent from static
 * copies, so a change to the members reaches the GS after the next CopySwapBlocks.
 */
#include "main/render/db.h"

#include <algorithm>
#include <cstring>

#include "console/ee/ee.h"
#include "main/core/core.h"
#include "main/core/diag.h"
#include "main/core/host_link.h"
#include "main/core/kernel_config.h"
#include "main/core/pad.h"
#include "main/render/chain.h"
#include "main/render/colour.h"
#include "main/render/gs_packet.h"
#include "main/render/vmem.h"

QeDB qedb;
QeDBHooks qedb_hooks;

namespace {
// A slot still at its default (db.h) was never installed.
const char* dbHooksGap() {
  const QeDBHooks& h = qedb_hooks;
  const QeDBHooks start;
  return QeFirstEmptySlot({{"master_camera", h.master_camera != start.master_camera},
                           {"make_matrix", h.make_matrix != start.make_matrix},
                           {"camera_on_move", h.camera_on_move != start.camera_on_move}});
}
[[maybe_unused]] const bool g_dbHooksListed = QeRegisterHookTable("QeDBHooks", dbHooksGap);
}  // namespace
u8 QeDB::brightness = 128;
s32 QeDB::flicker_reduction_level = 20;
s32 sys_neck = 0;
u16 cpu_power = 0;

namespace {

constexpr u64 kPrimSpriteTmeFst = 6 | 1 << 4 | 1 << 8;
constexpr u64 kQ1 = u64{0x3F800000} << 32;  // Q = 1.0 in RGBAQ

// Indexed by FBMODE. The two leading sizes are in 256-byte blocks at 4 bytes a pixel: 448 * 384 *
// 4 / 256 = 0xA80 for drawing, 512 * 448 * 4 / 256 = 0xE00 for display.
const QeDB::Layout kLayouts[3] = {
    {0xA80, 0xE00, 448, 384, 512, 448, 2},
    {0x1180, 0x1180, 640, 448, 640, 448, 1},
    {0xE00, 0xE00, 512, 448, 512, 448, 2},
};

u64 rgbaq(u8 r, u8 g, u8 b, u8 a) {
  return r | u64{g} << 8 | u64{b} << 16 | u64{a} << 24 | kQ1;
}

// Rewrites a fixed area of GS memory (sizes in blocks; at least one unit).
void setArea(QeVMem& a, u32 block, u32 blocks, int w, int h, int psm) {
  // An area counts in units of two blocks, 512 bytes. DrawBlur relies on this when it turns the Z
  // address back into a page.
  a.addr = block / 2;
  a.size = std::max<u32>(blocks / 2, 1);
  a.w = static_cast<u32>(w);
  a.h = static_cast<u32>(h);
  a.mode = static_cast<u32>(psm);
}

sceDmaChan* gifChannel() { return dma_vif ? dma_vif : sceDmaGetChan(SCE_DMA_GIF); }

QeDispDrawEnv* dispDrawEnvCopy() {
  return reinterpret_cast<QeDispDrawEnv*>(LU_StaticArea(kLuStaticSwapBlocks, sizeof(QeDispDrawEnv)));
}
constexpr u32 kDrawEnvCopy = kLuStaticSwapBlocks + 0x200;
// Both copies must end before the texenv slot: the first has 0x200 bytes, the second starts right
// after it at 0x300.
static_assert(sizeof(QeDispDrawEnv) <= 0x200 && kDrawEnvCopy + sizeof(QeDrawEnv) <= kLuStaticTexEnv);
QeDrawEnv* drawEnvCopy() {
  return reinterpret_cast<QeDrawEnv*>(LU_StaticArea(kDrawEnvCopy, sizeof(QeDrawEnv)));
}

void waitField(s32& odev) { odev = sceGsSyncV(0) == 0 ? 1 : 0; }

bool g_graph_reset = false;  // the first InitFrameBuffer of the run resets the GS

}  // namespace

// Smallest e with 2^e >= v: 448 and 512 give 9, 640 gives 10, and 1 or less gives 0. The bound of
// 30 keeps the shift inside an int.
int QeLog2Ceil(int v) {
  int e = 0;
  while (e < 30 && (1 << e) < v) ++e;
  return e;
}

const QeDB::Layout& QeDB::GetLayout(FBMODE mode) {
  return kLayouts[mode >= FBMODE_INGAME && mode <= FBMODE_INROZEVA ? mode : FBMODE_INGAME];
}

u32 QeDB::DrawEnvTagAddress() { return kLuStaticBase + kDrawEnvCopy; }

void QeDB::Reset() {
  sceGsResetGraph(0, SCE_GS_INTERLACE, SCE_GS_NTSC, SCE_GS_FIELD);
  QeVMem::ClearVRam();
  sceGsPutDispEnv(&disp_env);
}

void QeDB::InitFrameBuffer(FBMODE mode) {
  if (mode < FBMODE_INGAME || mode > FBMODE_INROZEVA) mode = FBMODE_INGAME;
  average_neck = 0;
  fb_mode = mode;
  // The GS is reset on the first call of the run; later mode changes just rewrite the buffers and
  // environments.
  if (!g_graph_reset) {
    sceGsResetGraph(0, SCE_GS_INTERLACE, SCE_GS_NTSC, SCE_GS_FIELD);
    g_graph_reset = true;
  }
  QeVMem::ClearVRam();

  const Layout& l = GetLayout(mode);
  const u32 D = l.d, P = l.p;
  draw_width = l.draw_w;
  draw_height = l.draw_h;
  disp_width = l.disp_w;
  disp_height = l.disp_h;
  base_neck = l.base_neck;
  dbid = 0;
  // GS page of the Z buffer, at 32 blocks a page. In game: (0xA80 + 0xE00) / 32 = 196.
  const u64 zpage = (D + P) / 32;

  // Display.
  disp_env = {};
  sceGsSetDefDispEnv(&disp_env, SCE_GS_PSMCT24, disp_width, disp_height, 0, 0);
  disp_env.dispfb |= D / 32;

  // Drawing environment with its clear.
  draw_env = {};
  const int n1 = sceGsSetDefDrawEnv(&draw_env.env1, SCE_GS_PSMCT32, draw_width, draw_height,
                                    SCE_GS_ZGEQUAL, SCE_GS_PSMZ24);
  const int n2 = sceGsSetDefDrawEnv2(&draw_env.env2, SCE_GS_PSMCT32, draw_width, draw_height,
                                     SCE_GS_ZGEQUAL, SCE_GS_PSMZ24);
  const int nc = sceGsSetDefClear(&draw_env.clear, SCE_GS_ZALWAYS, 0, 0, draw_width, draw_height,
                                  0, 0, 0, 0, 0);
  // Corners of the clear sprite in 12.4 fixed point, centred on 2048: a width of 448 runs from
  // 1824 to 2272, each shifted left by 4.
  const u64 x0 = static_cast<u64>(2048 - draw_width / 2) << 4, y0 = static_cast<u64>(2048 - draw_height / 2) << 4;
  const u64 x1 = static_cast<u64>(2048 + draw_width / 2) << 4, y1 = static_cast<u64>(2048 + draw_height / 2) << 4;
  draw_env.clear.xyz2a = x0 | y0 << 16;
  draw_env.clear.xyz2b = x1 | y1 << 16;
  draw_env.env1.zbuf1 |= zpage;
  draw_env.env2.zbuf2 |= zpage;
  // Bit 32 of ZBUF masks depth writes, so in movie mode neither context touches the Z buffer.
  if (mode == FBMODE_INMOVIE) {
    draw_env.env1.zbuf1 |= u64{1} << 32;
    draw_env.env2.zbuf2 |= u64{1} << 32;
  }
  // The calls return how many register writes they filled. The sum is the GIF loop count; the DMA
  // count adds one quadword for the GIF tag. The clear comes last, which lets CopySwapBlocks trim
  // it off the end.
  const u32 nd = static_cast<u32>(n1 + n2 + nc);
  draw_env.gif_tag = sceGifTag::make(nd, true, false, 0, SCE_GIF_PACKED, 1, SCE_GIF_PACKED_AD);
  draw_env.dma_tag = LU_MakeTag(SCE_DMA_ID_END, static_cast<u16>(nd + 1), 0);

  // Frame-copy environment.
  disp_draw_env = {};
  const int m1 = sceGsSetDefDrawEnv(&disp_draw_env.env1, SCE_GS_PSMCT24, disp_width, disp_height,
                                    SCE_GS_ZNOUSE, 0);
  disp_draw_env.env1.frame1 |= D / 32;
  disp_draw_env.env1.zbuf1 |= zpage | u64{1} << 32;
  // Depth test on but set to pass, with writes masked above: the copy neither depends on the Z
  // buffer nor changes it.
  disp_draw_env.env1.test1 = u64{1} << 16 | u64{SCE_GS_ZALWAYS} << 17;
  disp_draw_env.gs_rgbaq = rgbaq(128, 128, 128, 128);
  disp_draw_env.gs_rgbaq_addr = lu_reg::RGBAQ;
  disp_draw_env.gs_prmodecont = 1;
  disp_draw_env.gs_prmodecont_addr = lu_reg::PRMODECONT;
  disp_draw_env.gs_prim = kPrimSpriteTmeFst;
  disp_draw_env.gs_prim_addr = lu_reg::PRIM;
  // The texture is the drawing buffer itself, at block 0. A 448-pixel width gives 448 / 64 = 7
  // width units and a texture size rounded up to 2^9.
  const int mt = sceGsSetDefTexEnv(&disp_draw_env.gs_tex, 0, 0, draw_width / 64, SCE_GS_PSMCT32,
                                   QeLog2Ceil(draw_width), QeLog2Ceil(draw_height), 0, 0, 0, 0, 1);
  // The 3 are the RGBAQ, PRMODECONT and PRIM writes. The tag leaves the packet open because the
  // strips follow under a GIF tag of their own.
  const u32 nf = static_cast<u32>(m1 + 3 + mt);
  disp_draw_env.gif_tag = sceGifTag::make(nf, false, false, 0, SCE_GIF_PACKED, 1, SCE_GIF_PACKED_AD);
  disp_draw_env.dma_tag = LU_MakeTag(SCE_DMA_ID_NEXT, static_cast<u16>(nf + 1), 0);

  // GS memory areas.
  setArea(QeVMem::frame_0, 0, D, draw_width, draw_height, SCE_GS_PSMCT32);
  setArea(QeVMem::frame_1, D, P, disp_width, disp_height, SCE_GS_PSMCT24);
  setArea(QeVMem::z_buff, D + P, D, draw_width, draw_height, SCE_GS_PSMZ24);
  setArea(QeVMem::a_buff, 2 * D + P, D, draw_width, draw_height, SCE_GS_PSMCT32);
  if (mode != FBMODE_INMOVIE) {
    QeVMem::z_buff.AllocSamePlace();
    QeVMem::z_buff.locked = 1;
  } else {
    QeVMem::z_buff.locked = 0;
  }

  // Must come after disp_draw_env is filled, since it sets that block's link, which is still 0
  // here.
  BuildFrameCopyTag();

  FlushCache(0);
  sceGsPutDispEnv(&disp_env);
  if (QeCameraManager* cm = qedb_hooks.master_camera()) SetCamera(cm);

  blur_scale = 1.0f;
  QeSetRGB(blur_col, 128, 128, 128, 0);
  SetScreenCol(128, 128, 128, 128);
  for (u8* c : {add_flare_color, add_flare_color_noclear}) {
    c[0] = c[1] = c[2] = 0;
    c[3] = 128;
  }
  brightness = 128;

  // What the graphics foundation reads of the display.
  QeGfxDisplay& g = QeGfxDisp();
  g.fb_mode = mode;
  g.disp_width = disp_width;
  g.disp_height = disp_height;

  SetViewScreen(config.is_wide_mode ? TV_WIDE : TV_NORMAL);
}

// Builds the sprites that stretch the drawing buffer over the display buffer in strips 32 source
// pixels wide. At 448 wide that is 14 strips, and (2 * 14 + 2) * 16 = 480 bytes: DMA tag, GIF tag
// and two quadwords a strip.
void QeDB::BuildFrameCopyTag() {
  const int N = draw_width / 32;
  const u32 bytes = static_cast<u32>(2 * N + 2) * 16;
  // A block from an earlier heap generation is forgotten, not freed: its heap no longer exists in
  // that form.
  if (frame_copy_heaps != QeMcb::generation) frame_copy_tag = nullptr;  // heaps set up anew
  if (frame_copy_tag && QeGetMemSize(frame_copy_tag) != bytes) {
    QeFreeMem(frame_copy_tag);
    frame_copy_tag = nullptr;
  }
  if (!frame_copy_tag) {
    frame_copy_tag = static_cast<_sceDmaTag*>(QeGetMem(bytes, MEM_WORK, "frame copy"));
    frame_copy_heaps = QeMcb::generation;
    if (!frame_copy_tag) {
      // Without the strips the chain would have no way on; Swap checks frame_copy_tag and sends
      // nothing.
      disp_draw_env.dma_tag.next = 0;
      return;
    }
    *frame_copy_tag = {};
  }
  disp_draw_env.dma_tag.next = ee::addr(frame_copy_tag);
  *frame_copy_tag = LU_MakeTag(SCE_DMA_ID_NEXT, static_cast<u16>(2 * N + 1), DrawEnvTagAddress());

  auto* q = reinterpret_cast<QeQword*>(frame_copy_tag);
  // In REGLIST mode one loop is a UV and XYZ2 pair, one quadword. A sprite takes two loops, hence
  // 2 * N.
  const sceGifTag gif = sceGifTag::make(static_cast<u32>(2 * N), true, false, 0, SCE_GIF_REGLIST, 2,
                                        lu_gif::regList({lu_reg::UV, lu_reg::XYZ2}));
  q[1] = QeQword::Make(gif.tag, gif.regs);
  const s64 W = draw_width, H = draw_height, w = disp_width, h = disp_height;
  const s64 ox = 32768 - 16 * (w / 2), oy = 32768 - 16 * (h / 2);
  auto uv = [](s64 u, s64 v) { return static_cast<u64>(u & 0x3FFF) | static_cast<u64>(v & 0x3FFF) << 16; };
  auto xyz = [](s64 x, s64 y) { return static_cast<u64>(x & 0xFFFF) | static_cast<u64>(y & 0xFFFF) << 16; };
  for (int k = 0; k < N; ++k) {
    // Units are 1/16 pixel. Strip 1 starts at source 512 (pixel 32) and lands 512 * 512 / 448 =
    // 585 from the left edge. A strip's right edge uses the same expression as the next one's left
    // edge, so rounding leaves no gap.
    const s64 x = 512 * k;
    q[2 + 2 * k] = QeQword::Make(uv(x + 9, 9), xyz(x * w / W + ox, oy));
    q[3 + 2 * k] = QeQword::Make(uv(x + 512 + 8, 16 * H + 8), xyz((x + 512) * w / W + ox, 16 * H * h / H + oy));
  }
}

// Fills the blocks that the DMA controller reads. The movie changes below touch the copies alone,
// so the members stay valid for the next frame and for other modes.
void QeDB::CopySwapBlocks() {
  QeDispDrawEnv* d = dispDrawEnvCopy();
  QeDrawEnv* e = drawEnvCopy();
  if (d) *d = disp_draw_env;
  if (e) *e = draw_env;
  if (fb_mode != FBMODE_INMOVIE || !d || !e || !frame_copy_tag) return;
  // The movie's pictures lie in its own two buffers, over the draw and display buffers: the
  // frame copy would overwrite the second and the clear wipe the first before the next
  // picture reaches it (a black field). So the chain skips the copy's strips and the clear;
  // the 2D packet draws into the buffer not shown, which holds the picture shown next.
  const u32 shown = static_cast<u32>(disp_env.dispfb & 0x1FF);
  // The low nine bits of DISPFB are the page shown. If it matches neither movie buffer, the second
  // one is taken as hidden.
  const u32 hidden = shown == kMoviePages[1] ? kMoviePages[0] : kMoviePages[1];
  d->env1.frame1 = (d->env1.frame1 & ~u64{0x1FF}) | hidden;
  d->dma_tag.next = frame_copy_tag->next;
  constexpr u16 kClearQwords = sizeof(sceGsClear) / 16;
  // The GIF loop count and the DMA count must shrink together, or the GIF would wait for data that
  // never comes or read leftovers as a tag.
  e->gif_tag.tag = (e->gif_tag.tag & ~u64{0x7FFF}) | (e->gif_tag.nloop() - kClearQwords);
  e->dma_tag.qwc = static_cast<u16>(e->dma_tag.qwc - kClearQwords);
  // The frame's own drawing (both contexts, on the picture buffers' pages) writes nothing.
  constexpr u64 kAllMasked = u64{0xFFFFFFFF} << 32;
  e->env1.frame1 |= kAllMasked;
  e->env2.frame2 |= kAllMasked;
}

// The order matters: drawing must be finished before the copy reads the buffer, and the frame's
// length must be known before anything scaled by it is updated.
void QeDB::Swap() {
  // T0 was zeroed in the previous Swap, so this is the frame's time before any waiting.
  cpu_power = static_cast<u16>(ee::readT0Count());
  if (sceGsSyncPath(0, 0) < 0) {
    WarningPrintf("DmaTimeOut[%x:%s:%d]\n", static_cast<unsigned>(sceGsSyncPath(1, 0)), "qedb",
                  __LINE__);
    DebugResetDMA();
  }
  RotateThreadReadyQueue(1);
  RotateThreadReadyQueue(2);
  waitField(odev);

  // Pacing: at least base_neck fields per frame.
  const u32 n = ee::readT0Count() / 256;
  if (n < static_cast<u32>(base_neck)) {
    for (u32 i = n; i < static_cast<u32>(base_neck); ++i) waitField(odev);
  }

  // Read again so that the fields just waited for are included.
  const u32 t = ee::readT0Count() / 256;
  ::neck = static_cast<s32>(t);
  ::sys_neck = static_cast<s32>(t);
  when += t;
  // Zero is skipped when the counter wraps.
  if (when == 0) when = 1;
  sys_when += t;  // the system time the pad stamps its reads with
  ee::writeT0Count(0);

  FullScreenAnti(&disp_env, 0, 1);

  neck = sys_neck = ::neck;
  average_neck = (average_neck + neck) / 2;
  // A long stall moves the game on by at most 10 fields; the global neck and the average keep the
  // measured length.
  if (neck > 10) neck = 10;

  // Debug time control, off while playing on line.
  static bool paused = false;
  if (!(is_playing && is_netconnected)) {
    const QePad& p = pad.pad[0];
    if (p.just & 0x100) paused = !paused;
    if (paused) {
      if (p.key & 0x08) {
        // The slowed frame advances by half its length, rounded down. The four extra waits come
        // after T0 was zeroed, so they count towards the next frame's length.
        neck /= 2;
        for (int i = 0; i < 4; ++i) waitField(odev);
      } else {
        neck = 0;
      }
    } else {
      if (p.key & 0x08) {
        neck /= 2;
        for (int i = 0; i < 4; ++i) waitField(odev);
      }
      if (p.key & 0x02) {
        const float f = p.is_press_mode ? static_cast<float>(p.press[11]) / 255.0f : 1.0f;
        // Multiplies by 1 to 9 according to pressure: half pressure gives 5, and a pad without
        // pressure reading gives 9. This follows the cap, so neck can exceed 10 here.
        neck *= static_cast<s32>(8.0f * f + 1.0f);
      }
    }
  }
  // This is the square: neck 3 gives 9.
  sqrt_neck = neck * neck;
  ++dbid;
  // QeLargeRGB::AddNeck takes its frame length from here, so it follows pause, slow motion and
  // fast forward.
  QeGfxDisp().neck = neck;

  // Brightness below neutral darkens the copy; the frame loop restores it after the copy.
  if (brightness < 128) {
    // Brightness 100 gives d = 28 and turns a neutral 128 into 100. It is subtracted from the
    // member itself, so without the restore the next Swap would darken further.
    const int d = 128 - brightness;
    u64 c = disp_draw_env.gs_rgbaq;
    for (int i = 0; i < 3; ++i) {
      const int v = std::max(0, static_cast<int>((c >> (8 * i)) & 0xFF) - d);
      c = (c & ~(u64{0xFF} << (8 * i))) | static_cast<u64>(v) << (8 * i);
    }
    disp_draw_env.gs_rgbaq = c;
  }

  CopySwapBlocks();
  // The DMA controller reads main memory, so the copies must leave the data cache before the send.
  FlushCache(0);
  if (QeDispDrawEnv* d = dispDrawEnvCopy(); d && frame_copy_tag)
    if (sceDmaChan* ch = gifChannel()) sceDmaSend(ch, d);

  QeIdleDeci2();

  // Picks up a change of scrz since the last frame; aspect_screen is used as it stands.
  unit_screen.mat[0][0] = unit_screen.mat[1][1] = scrz;
  screen = aspect_screen * unit_screen;
  org_screen = screen;

  MATRIX frame;
  if (qedb_hooks.camera_on_move(&frame)) SetCamera(frame);

  // Starts the new frame's flare from the lasting colour, dropping what AddFlareCol added.
  // Brightness above 128 is then added on top: 148 adds 20 to each of r, g and b.
  std::memcpy(add_flare_color, add_flare_color_noclear, 4);
  if (brightness > 128) {
    for (int i = 0; i < 3; ++i)
      add_flare_color[i] = static_cast<u8>(std::min(255, add_flare_color[i] + brightness - 128));
  }
}

// Softens interlace flicker by blending two display circuits that show the same buffer, with
// circuit 1 moved by dx and dy. The blend weight sits in bits 8 to 15 of PMODE: level 20 gives
// circuit 1 a weight of 235 out of 255.
void QeDB::FullScreenAnti(const sceGsDispEnv* env, int dx, int dy) {
  if (!env) return;
  const s32 level = std::clamp(flicker_reduction_level, 0, 255);
  DPUT_GS_PMODE(env->pmode | static_cast<u64>(255 - level) << 8 | 0x21);
  DPUT_GS_DISPFB1(env->dispfb);
  DPUT_GS_DISPFB2(env->dispfb);
  DPUT_GS_DISPLAY2(env->display);
  DPUT_GS_DISPLAY1(env->display - (static_cast<u64>(dy) << 12 | static_cast<u64>(dx)));
}

void QeDB::SetViewScreen(TV_MODE mode) {
  // Corrects for the different shapes of the drawing and display buffers. In game: 512 * (1.13 *
  // 384 / 448) / 448, about 1.107.
  const float ay = static_cast<float>(disp_width * (1.13 * draw_height / draw_width) / draw_width);
  tv_mode = mode;
  const float ax = mode == TV_WIDE ? 0.8475f : 1.0f;
  SetViewScreen(350.0f, ax, ay, 2048.0f, 2048.0f, 0.1f, 16777215.0f, 0.1f, 65536.0f);
  def_screen = screen;
}

void QeDB::SetViewScreen(float z, float ax, float ay, float cx, float cy, float zmin, float zmax,
                         float nearz, float farz) {
  scrz = z;
  aspect_x = ax;
  aspect_y = ay;
  screen_zmin = zmin;
  screen_zmax = zmax;
  screen_nearz = nearz;
  screen_farz = farz;
  // unit_screen moves view depth into w and a constant into z, so the perspective divide yields
  // 1/depth.
  unit_screen.Unit();
  unit_screen.mat[0][0] = unit_screen.mat[1][1] = z;
  unit_screen.mat[2][2] = 0.0f;
  unit_screen.mat[3][3] = 0.0f;
  unit_screen.mat[2][3] = 1.0f;
  unit_screen.mat[3][2] = 1.0f;
  aspect_screen.Unit();
  aspect_screen.mat[0][0] = ax;
  aspect_screen.mat[1][1] = ay;
  aspect_screen.mat[3][0] = cx;
  aspect_screen.mat[3][1] = cy;
  // These two terms map depth to A / z + B, giving zmax at nearz and zmin at farz. Nearer points
  // thus get larger values, as the ZGEQUAL test needs. nearz and farz must differ.
  aspect_screen.mat[2][2] = farz * nearz * (zmax - zmin) / (farz - nearz);
  aspect_screen.mat[3][2] = (zmin * farz - zmax * nearz) / (farz - nearz);
  screen = aspect_screen * unit_screen;
  org_screen = screen;
  near_z = 1;
  far_z = 0xFFFFFF;
}

// Derives the other camera matrices from m. The two _rot forms have the translation row cleared,
// so they turn directions without moving them. camera_man is left alone.
void QeDB::SetCamera(const MATRIX& m) {
  nama_camera = camera = m;
  billboard_camera.Unit();
  camera_rot = m;
  camera_rot.mat[3][0] = camera_rot.mat[3][1] = camera_rot.mat[3][2] = 0.0f;
  camera_inv = camera;
  camera_inv.Invers();
  camera_inv_rot = camera_inv;
  camera_inv_rot.mat[3][0] = camera_inv_rot.mat[3][1] = camera_inv_rot.mat[3][2] = 0.0f;
}

// A null camera gives the unit matrix.
void QeDB::SetCamera(QeCameraManager* cm) {
  MATRIX m;
  m.Unit();
  if (cm) qedb_hooks.make_matrix(cm, &m);
  SetCamera(m);
  camera_man = cm;
}

void QeDB::SetScreenCol(const unsigned char* c) { std::memcpy(screen_color, c, 4); }

void QeDB::SetScreenCol(u8 r, u8 g, u8 b, u8 a) {
  const u8 c[4] = {r, g, b, a};
  SetScreenCol(c);
}

void QeDB::SetBackColor(u8 r, u8 g, u8 b) { draw_env.clear.rgbaq = rgbaq(r, g, b, 128); }

// Adds to this frame's flare and saturates at 255; the fourth byte, the blend alpha, is untouched.
void QeDB::AddFlareCol(const unsigned char* c) {
  for (int i = 0; i < 3; ++i)
    add_flare_color[i] = static_cast<u8>(std::min(255, add_flare_color[i] + c[i]));
}

// The centre 2048 maps to the middle of the display, x 256 at 512 wide. The divisions are integer,
// so results are whole pixels; a zero height leaves x and y unchanged.
void QeDB::Translate3Dto2D(float& x, float& y, int gx, int gy) const {
  if (disp_height == 0 || draw_height == 0) return;
  x = static_cast<float>((gx - 2048) * disp_width / disp_height + 2048 - (2048 - disp_width / 2));
  y = static_cast<float>((gy - 2048) * draw_width / draw_height + 2048 - (2048 - disp_height / 2));
}

// Lays up to two full-screen sprites over the drawing buffer: the flare colour, added, then the
// display buffer's picture, blended in. Depth writes are masked meanwhile, and the last packet
// sent restores ZBUF.
void QeDB::DrawBlur() {
  const bool flare = add_flare_color[0] || add_flare_color[1] || add_flare_color[2];
  const bool blur = blur_col.a != 0;
  if (!flare && !blur) return;
  const QeVMem& z = QeVMem::z_buff;
  const u64 zb = static_cast<u64>(z.addr) * 128 / 2048 | u64{z.mode} << 24;
  constexpr u64 kZmsk = u64{1} << 32;
  // Gives the 24-bit display buffer an alpha of 0x80 when read as a texture, except for pure black
  // pixels, which get 0.
  constexpr u64 kTexa = 0x80 | u64{1} << 15 | u64{0x80} << 32;
  constexpr u64 kTest = 1 | 1 << 1 | 1 << 16 | 1 << 17;  // ATE, ATST always, ZTE, ZTST always
  const s16 x0 = static_cast<s16>(2048 - draw_width / 2), y0 = static_cast<s16>(2048 - draw_height / 2);
  const s16 x1 = static_cast<s16>(2048 + draw_width / 2), y1 = static_cast<s16>(2048 + draw_height / 2);
  QeGsXYZ2 p0, p1;
  p0.SetVector(x0, y0, 0);
  p1.SetVector(x1, y1, 0);

  if (flare) {
    QeGifPacket regs(1, 0, 0, 0, 0xE, 0);
    // Pairs are data, then GS register: 0x4E is ZBUF_1, 0x42 ALPHA_1, 0x3B TEXA and 0x47 TEST_1.
    regs << static_cast<unsigned long>(zb | kZmsk) << 0x4EUL;
    regs << 0x48UL << 0x42UL;  // A 0, B 2, C 0, D 1: additive
    regs << static_cast<unsigned long>(kTexa) << 0x3BUL;
    regs << static_cast<unsigned long>(kTest) << 0x47UL;
    regs.Send();
    QeGsRGB c;
    c = add_flare_color;
    QeGifPacket spr(1, 1, 0x46, 0, 5, 1, 0);
    spr << c << p0 << c << p1;
    spr.Send();
    // With a blur to follow, the mask stays on and the blur's own last packet lifts it.
    if (!blur) {
      QeGifPacket back(1, 0, 0, 0, 0xE, 0);
      back << static_cast<unsigned long>(zb) << 0x4EUL;
      back.Send();
    }
  }
  if (blur) {
    QeGifPacket regs(1, 0, 0, 0, 0xE, 0);
    regs << static_cast<unsigned long>(zb | kZmsk) << 0x4EUL;
    // Computes (source - dest) * alpha / 128 + dest, so a blur_col alpha of 64 moves the picture
    // halfway.
    regs << 0x44UL << 0x42UL;  // A 0, B 1, C 0, D 1: blend toward the source
    regs << static_cast<unsigned long>(kTexa) << 0x3BUL;
    regs << static_cast<unsigned long>(kTest) << 0x47UL;
    regs.Send();

    const QeVMem& f1 = QeVMem::frame_1;
    const int W = static_cast<int>(f1.w), H = static_cast<int>(f1.h);
    auto* q = reinterpret_cast<QeQword*>(LU_StaticArea(kLuStaticBlurTex, 5 * 16));
    if (q) {
      const sceGifTag t = sceGifTag::make(4, true, false, 0, SCE_GIF_PACKED, 1, SCE_GIF_PACKED_AD);
      q[0] = QeQword::Make(t.tag, t.regs);
      sceGsTexEnv tex{};
      sceGsSetDefTexEnv(&tex, 0, f1.BlockAddr(), W / 64, static_cast<int>(f1.mode), QeLog2Ceil(W),
                        QeLog2Ceil(H), 0, 0, 0, 2, 0);
      tex.clamp = 0;
      std::memcpy(&q[1], &tex, sizeof tex);
      FlushCache(0);
      if (sceDmaChan* ch = gifChannel()) sceDmaSendN(ch, q, 5);
    }
    const float s = blur_scale;
    // Scales the source rectangle about its centre, in 1/16 texels. At W 512 and s 0.5 it runs
    // from 128 * 16 to 384 * 16, so a scale below 1 enlarges the picture.
    auto lo = [s](int n) { return static_cast<s16>(static_cast<int>(n / 2 - s * n / 2) * 16); };
    auto hi = [s](int n) { return static_cast<s16>(static_cast<int>(n / 2 + s * n / 2) * 16); };
    QeGsUV t0{lo(W), lo(H)}, t1{hi(W), hi(H)};
    QeGsRGB c;
    c = blur_col;
    // 0x156 is a sprite (6) with texture (0x10), blending (0x40) and UV coordinates (0x100).
    QeGifPacket spr(1, 1, 0x156, 0, 5, 1, 3, 0);
    spr << t0 << c << p0 << t1 << c << p1;
    spr.Send();
    QeGifPacket back(1, 0, 0, 0, 0xE, 0);
    back << static_cast<unsigned long>(zb) << 0x4EUL;
    back.Send();
  }
}

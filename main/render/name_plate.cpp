/*
 * Draws a line of text as textured sprites, centred on a given x. A shared layout pass turns the
 * string into glyph rectangles and hands each one to a callback, so the three entry points differ
 * only in how they emit them. DrawName sends a register packet and then a packet per visible
 * glyph, while DrawName2 and DrawName3 build the line as a single DMA packet in scratchpad. That
 * path switches between two scratchpad halves through state shared by its calls.
 */
#include "main/render/name_plate.h"

#include <cstring>

#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "main/core/res_standins.h"
#include "main/render/chain.h"
#include "main/render/gs_packet.h"
#include "main/render/print.h"
#include "main/render/texture.h"

// Nonzero stops DrawName and DrawName2; DrawName3 does not test it.
char is_name_off = 0;

namespace {

constexpr u64 kTexa = 0x8000008080ull;
constexpr u64 kTest = 0x5000Full;
constexpr u8 kIconCode = 0x8D;

// This module's own alternation of scratchpad halves for DrawName2/3.
int g_flip = 0;

// Clears the 1/16 fraction, rounding towards minus infinity: 37 becomes 32 and -1 becomes -16.
int snap(int n) { return n & ~0xF; }
// Float to int, truncating; saturated (NaN: 0) so a wild scale or matrix cannot overflow.
int toInt(float f) {
  // NaN is the only value unequal to itself, and it would pass both range tests below.
  if (!(f == f)) return 0;
  if (f >= 2147483520.0f) return 2147483647;
  if (f <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<int>(f);
}
// Limits are in 1/16 pixel, so 0x20 is two pixels; accepted values also fit the 16-bit coordinate
// fields.
bool onScreen(int v) { return v >= 0x20 && v <= 0xFFE0; }

// The table entry of a glyph code; null for codes the table does not cover.
const FontTexRect* glyph(u8 code) {
  // Codes below 0x20 wrap to 0xE0-0xFF, so one unsigned comparison covers both ends while
  // kFontGlyphs is at most 0xE0.
  const unsigned i = static_cast<u8>(code - 0x20);
  return i < static_cast<unsigned>(kFontGlyphs) ? &name_font_tex_uv[i] : nullptr;
}

struct Glyph {
  int x0, y0, x1, y1;
  int u0, v0, u1, v1;
  bool icon;
  bool visible;
};

// Walks the line's glyphs with the shared layout: corners from (dx, dy), or, with a matrix,
// from the origin through m and then offset by (dx, dy).
template <class Fn>
void layout(const char* str, float scale, int dx, int dy, const MATRIX* m, Fn fn) {
  int W = 0;
  for (const u8* p = reinterpret_cast<const u8*>(str); *p; ++p)
    if (const FontTexRect* r = glyph(*p)) W += r->w;
  // Half the unscaled width in 1/16 pixel: W = 40 gives 320, so at scale 1 the pen starts 320 left
  // of dx.
  const float half = static_cast<float>(16 * W / 2);
  int pen = m ? toInt(scale * -half) : toInt(static_cast<float>(dx) - scale * half);
  const int base_y = m ? 0 : dy;
  for (const u8* p = reinterpret_cast<const u8*>(str); *p; ++p) {
    const FontTexRect* r = glyph(*p);
    // Skipped codes take no space here, matching the width sum above; otherwise the line would sit
    // off centre.
    if (!r) continue;
    Glyph g{};
    g.x0 = snap(pen + toInt(16.0f * static_cast<float>(r->x) * scale));
    g.y0 = snap(base_y + toInt(16.0f * static_cast<float>(r->y) * scale));
    g.x1 = snap(pen + toInt(scale * static_cast<float>(16 * (r->w + r->x))));
    g.y1 = snap(base_y + toInt(scale * static_cast<float>(16 * (r->h + r->y))));
    if (m) {
      // Only the two corners go through the matrix: the glyph stays an axis-aligned sprite.
      auto apply = [&](int& x, int& y) {
        // Both inputs are copied first because x is overwritten before y is computed.
        const float vx = static_cast<float>(x), vy = static_cast<float>(y);
        const float ox = vx * m->mat[0][0] + vy * m->mat[1][0] + m->mat[3][0];
        const float oy = vx * m->mat[0][1] + vy * m->mat[1][1] + m->mat[3][1];
        x = toInt(ox + static_cast<float>(dx));
        y = toInt(oy + static_cast<float>(dy));
      };
      apply(g.x0, g.y0);
      apply(g.x1, g.y1);
    }
    g.u0 = 16 * r->u + 9;
    g.v0 = 16 * r->v + 9;
    g.u1 = 16 * (r->u + r->w) + 8;
    g.v1 = 16 * (r->v + r->h) + 8;
    g.icon = *p >= kIconCode;
    // One corner out of range hides the whole glyph; nothing is clipped. The callback still runs
    // and the pen still advances.
    g.visible = onScreen(g.x0) && onScreen(g.y0) && onScreen(g.x1) && onScreen(g.y1);
    fn(g);
    // The pen itself is never snapped, so whole-pixel rounding does not build up: w = 11 at scale
    // 0.75 advances 132, not 128.
    pen = toInt(static_cast<float>(pen) + 16.0f * static_cast<float>(r->w) * scale);
  }
}

// Red is in the low byte. Alpha, the top byte, is multiplied by the text scale: 0x80 at 0.5 gives
// 0x40.
QeGsRGB colour(unsigned rgba, float scale) {
  QeGsRGB c;
  QeSetRGB(c, static_cast<u8>(rgba), static_cast<u8>(rgba >> 8), static_cast<u8>(rgba >> 16),
           static_cast<u8>(toInt(scale * static_cast<float>(rgba >> 24))));
  return c;
}

sceDmaChan* gif() { return dma_vif ? dma_vif : sceDmaGetChan(SCE_DMA_GIF); }

void put(QeQword*& q, u64 lo, u64 hi) { *q++ = QeQword::Make(lo, hi); }

// DrawName2 and DrawName3: one DMA packet of the whole line.
void drawPacket(const MATRIX* m, int dx, int dy, const char* str, float scale, u32 z, unsigned rgba,
                int alpha_mode, unsigned icon_rgba) {
  for (QeTexInfoRes* t : {name_font_tex, name_font_tex2})
    if (t) t->Send2(1);
  LU_WaitPath("qeprint", __LINE__);
  const u32 half = ee::kScratchpadBase + (g_flip ? 0x2000u : 0u);
  QeQword* const start = ee::ptr<QeQword>(half, 0x2000 / sizeof(QeQword));
  if (!start) return;
  // Quadword 0 is kept for the DMA tag, whose count is known only at the end.
  QeQword* q = start + 1;
  put(q, 0x1000000000008003ull, lu_gif::AD);
  put(q, static_cast<u32>(alpha_mode), lu_reg::ALPHA_1);
  put(q, kTexa, lu_reg::TEXA);
  put(q, kTest, lu_reg::TEST_1);
  int glyphs = 0;
  const QeGsRGB text = colour(rgba, scale), icon = colour(icon_rgba, scale);
  layout(str, scale, dx, dy, m, [&](const Glyph& g) {
    // A glyph takes 9 quadwords after 5 fixed ones, and a half holds 512, so the cap must not
    // exceed 56.
    if (!g.visible || glyphs >= kNamePlateMaxGlyphs) return;
    ++glyphs;
    QeTexInfoRes* t = g.icon ? name_font_tex2 : name_font_tex;
    put(q, 0x1000000000008001ull, lu_gif::AD);
    put(q, t ? QeTexTex0(t) : 0, lu_reg::TEX0_1);
    put(q, 0x30AB400000008002ull, lu_gif::regList({lu_reg::RGBAQ, lu_reg::UV, lu_reg::XYZ2}));
    const QeGsRGB& c = g.icon ? icon : text;
    const QeQword cq = c.GetPacked();
    // Two vertices describe the sprite: first the x0, y0 corner, then x1, y1.
    for (int k = 0; k < 2; ++k) {
      *q++ = cq;
      *q++ = {{static_cast<u32>(k ? g.u1 : g.u0), static_cast<u32>(k ? g.v1 : g.v0), 0, 0}};
      *q++ = {{static_cast<u32>(k ? g.x1 : g.x0) & 0xFFFF, static_cast<u32>(k ? g.y1 : g.y0) & 0xFFFF, z, 0}};
    }
  });
  const int total = static_cast<int>(q - start);
  // The count leaves out the tag itself: one glyph gives total 14 and a count of 13.
  const _sceDmaTag tag = LU_MakeTag(SCE_DMA_ID_END, static_cast<u16>(total - 1), 0);
  start[0] = QeQword{};
  std::memcpy(&start[0], &tag, 8);
  // The top bit marks a scratchpad address; the mask keeps the offset, 0 or 0x2000.
  if (sceDmaChan* ch = gif()) sceDmaSend(ch, 0x80000000u | (half & 0x3FFFu));
  g_flip ^= 1;
  LU_WaitPath("qeprint", __LINE__);
}

}  // namespace

void DrawName(int dx, int dy, const char* str, float scale, int dz, int, unsigned int rgba,
              int alpha_mode, unsigned int icon_rgba) {
  if (is_name_off || !str) return;
  {
    // Each pair is a value followed by its register address; these go out before the glyphs that
    // depend on them.
    QeGifPacket regs(1, 0, 0, 0, 0xE, 0);
    regs << static_cast<unsigned long>(static_cast<u32>(alpha_mode)) << 0x42UL;
    regs << static_cast<unsigned long>(kTexa) << 0x3BUL;
    regs << static_cast<unsigned long>(kTest) << 0x47UL;
    regs.Send();
  }
  const u32 z = static_cast<u32>((dz >> 4) + 0x25000);
  QeTexInfoRes* resident = nullptr;
  const QeGsRGB text = colour(rgba, scale), icon = colour(icon_rgba, scale);
  layout(str, scale, dx, dy, nullptr, [&](const Glyph& g) {
    QeTexInfoRes* t = g.icon ? name_font_tex2 : name_font_tex;
    // Uploads only when the texture changes, so text, icon, text costs three uploads.
    if (t && t != resident) {
      t->Send2(1);
      resident = t;
    }
    if (!g.visible) return;
    QeGsUV t0, t1;
    t0.u = static_cast<s16>(g.u0);
    t0.v = static_cast<s16>(g.v0);
    t1.u = static_cast<s16>(g.u1);
    t1.v = static_cast<s16>(g.v1);
    QeGsXYZ2 p0, p1;
    p0.SetGsVector(static_cast<s16>(g.x0), static_cast<s16>(g.y0), static_cast<int>(z));
    p1.SetGsVector(static_cast<s16>(g.x1), static_cast<s16>(g.y1), static_cast<int>(z));
    QeGifPacket spr(1, 1, 0x156, 0, 5, 1, 3, 0);
    const QeGsRGB& c = g.icon ? icon : text;
    spr << t0 << c << p0 << t1 << c << p1;
    spr.Send();
  });
}

void DrawName2(int dx, int dy, const char* str, float scale, int dz, int, unsigned int rgba,
               int alpha_mode, unsigned int icon_rgba) {
  if (is_name_off || !str) return;
  drawPacket(nullptr, dx, dy, str, scale, static_cast<u32>((dz >> 4) + 0x25000), rgba, alpha_mode, icon_rgba);
}

// Here dx and dy are added after the matrix, dz is used as the depth unchanged, and icons share
// the text colour.
void DrawName3(const MATRIX& m0, int dx, int dy, const char* str, float scale, int dz,
               unsigned int rgba, int alpha_mode) {
  if (!str) return;
  drawPacket(&m0, dx, dy, str, scale, static_cast<u32>(dz), rgba, alpha_mode, rgba);
}

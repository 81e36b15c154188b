/*
 * Turns character codes and glyph indices into textured sprites in the menu packet. A code is
 * first converted to an index through the print hooks, the index becomes a texture rectangle with
 * its CLUT, and sprite() lays both out as a 128-byte GIF block. The two print functions share the
 * cursor and the character texture, and they call the packet_open hook untested, so
 * QeSetGlyphHooks must run before them.
 */
#include "main/render/glyph.h"

#include "console/bytes/bytes.h"
#include "console/gs/packets.h"
#include "main/core/hooks.h"
#include "main/render/gs_packet.h"
#include "main/render/menu_shape.h"
#include "main/render/print.h"
#include "main/render/texture.h"

namespace {

QeGlyphHooks g_hooks;

constexpr u64 kTagBlended = 0x70AB400000008001ull;    // sprite, textured, blended, UV; NREG 7
constexpr u64 kTagUnblended = 0x708B400000008001ull;  // the same without blending
// sprite() stores its seven quadwords in this order, so the list and the byte offsets there must
// change together.
constexpr u64 kRegs = lu_gif::regList({lu_reg::TEX0_1, lu_gif::AD, lu_reg::RGBAQ, lu_reg::UV, lu_reg::XYZ2,
                                        lu_reg::UV, lu_reg::XYZ2});
constexpr int kStep = 17;

bool packetOpen() { return g_hooks.packet_open(); }

u64 mojiTex0() {
  QeTexInfoRes::Gs* g = moji_tex ? moji_tex->GetGs() : nullptr;
  return g ? g->tex_env.tex01 : 0;
}

void sprite(u8* p, u64 tag, const MojiRect& r, u32 alpha, u32 rgba, s32 x0, s32 y0, s32 x1, s32 y1) {
  le::store64(p, tag);
  le::store64(p + 8, kRegs);
  le::store64(p + 16, r.tex0);
  le::store64(p + 32, alpha);
  le::store64(p + 40, lu_reg::ALPHA_1);
  for (int i = 0; i < 4; ++i) le::store32(p + 48 + 4 * i, (rgba >> (8 * i)) & 0xFF);
  const u32 words[4][2] = {{r.u0, r.v0}, {static_cast<u32>(x0), static_cast<u32>(y0)},
                           {r.u1, r.v1}, {static_cast<u32>(x1), static_cast<u32>(y1)}};
  for (int i = 0; i < 4; ++i) {
    u8* q = p + 64 + 16 * i;
    le::store32(q, words[i][0]);
    le::store32(q + 4, words[i][1]);
    // Only the XYZ2 entries need their upper half: word 2 is Z, and word 3 holds the bit that
    // would suppress the drawing kick. UV ignores those words.
    if (i % 2) {
      le::store32(q + 8, 0);
      le::store32(q + 12, 0);
    }
  }
}

}  // namespace

void QeSetGlyphHooks(const QeGlyphHooks& hooks) { g_hooks = hooks; }

namespace {
const char* glyphHooksGap() { return QeFirstEmptySlot({{"packet_open", g_hooks.packet_open != nullptr}}); }
[[maybe_unused]] const bool g_glyphHooksListed = QeRegisterHookTable("QeGlyphHooks", glyphHooksGap);
}  // namespace

// Example: index 200 is column 72, row 1, so u starts at 1152 and v at 16. The CLUT moves on by
// one and u folds to 128, giving corners (2057, 265) and (2312, 520).
MojiRect MojiGlyphRect(int index, u64 tex0) {
  int u = (index % 128) * 16;
  const int v = (index / 128) * 16;
  if (u >= 1024) tex0 = console::gs::Tex0::CBP.set(tex0, console::gs::Tex0::CBP.get(tex0) + 1);
  u &= 1023;
  // At the last column u + 16 is 1024, and 1024 * 16 + 8 = 16392 would overflow the 14-bit UV
  // field; 1023 gives 16376.
  const int u1 = u + 16 >= 1024 ? 1023 : u + 16;
  const int v1 = v + 16 >= 1024 ? 1023 : v + 16;
  return {tex0, static_cast<u32>(u * 16 + 9), static_cast<u32>(v * 16 + 9), static_cast<u32>(u1 * 16 + 8),
          static_cast<u32>(v1 * 16 + 8)};
}

int moji_print(u32 code, u32 rgba, int alpha_a, int alpha_b) {
  if (!packetOpen()) return 0;
  const int x = locate.h, y = locate.v;
  // The cursor is tested as 16-bit GS coordinates: 2..4094 pixels.
  const u32 x16 = static_cast<u16>(x * 16), y16 = static_cast<u16>(y * 16);
  // Without a character texture the glyph is skipped like one off the screen.
  if (x16 < 32 || x16 >= 65505 || y16 < 32 || y16 >= 65505 || !moji_tex) {
    locate.h = static_cast<s16>(locate.h + kStep);
    return 0;
  }
  const u8 text[4] = {static_cast<u8>(code), static_cast<u8>(code >> 8), 0, 0};
  const QePrintHooks& h = QeGetPrintHooks();
  const u32 pair = u32{text[0]} | u32{text[1]} << 8;
  const int index = static_cast<s16>(h.get_kvcode(pair));
  const MojiRect r = MojiGlyphRect(index, mojiTex0());
  u8* p = static_cast<u8*>(QeGetMenuPacket(256));
  if (!p) return 0;
  // Scaling is about the GS centre 2048 and moves only the position: x 2272 becomes 2048 + 224 *
  // 512 / 448 = 2304, while the glyph keeps its nominal 16 pixels.
  const s32 sx = (x - 2048) * 512 / 448 + 2048, sy = (y - 2048) * 448 / 384 + 2048;
  const s32 x0 = sx * 16 + 9, y0 = sy * 16 + 9, x1 = (sx + 16) * 16, y1 = (sy + 16) * 16;
  sprite(p, kTagBlended, r, static_cast<u32>(alpha_a), rgba, x0, y0, x1, y1);
  sprite(p + 128, kTagUnblended, r, static_cast<u32>(alpha_b), rgba, x0, y0, x1, y1);
  locate.h = static_cast<s16>(locate.h + kStep);
  return 0;
}

int moji_print2(u32 index, u32 rgba, int alpha, int) {
  if (!packetOpen() || !moji_tex) return 0;
  // The index goes to the grid as given, without the get_kvcode step.
  const MojiRect r = MojiGlyphRect(static_cast<s16>(index), mojiTex0());
  u8* p = static_cast<u8*>(QeGetMenuPacket(128));
  if (!p) return 0;
  const s32 x = locate.h, y = locate.v;
  sprite(p, kTagBlended, r, static_cast<u32>(alpha), rgba, x * 16, y * 16, (x + 16) * 16, (y + 16) * 16);
  return 0;
}

bool DrawMojiShape(int idx, int x, int y, u32 rgba) {
  if (!g_pMojiShapes || idx < 0) return false;
  QeMenuShape* s = (*g_pMojiShapes)[static_cast<u32>(idx)];
  if (!s) return false;
  s->Draw(x, y, rgba, 0, 0);
  return true;
}

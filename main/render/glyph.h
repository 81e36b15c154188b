// The character drawing of the message windows: glyphs of the character texture (moji_tex)
// as GS sprites into the frame's 2D menu packet, at the text cursor `locate`.
//
// Glyph grid (docs/render-2d.md): index i is the 16 x 16-texel cell in column i mod 128 and
// row i / 128 of a 1024-texel-wide sheet; columns 64 to 127 reuse the texels of columns 0 to
// 63 with the CLUT one GS block after the texture's own.
#pragma once

#include "console/ee/types.h"

// A two-byte character of the program's text (first Shift-JIS byte in bits 0-7, second in
// 8-15) drawn twice (blended with alpha_a, then unblended carrying alpha_b) at the scaled
// cursor, which then moves 17 pixels right. A cursor outside 2..4094 skips the character but
// still advances. Returns 0.
int moji_print(u32 code, u32 rgba, int alpha_a, int alpha_b);
// Glyph `index` drawn once, blended with `alpha`, unscaled at the cursor (not moved).
int moji_print2(u32 index, u32 rgba, int alpha, int unused);
// Draws the special-character shape idx (internal codes 0x2115-0x211F) of g_pMojiShapes with
// its top-left corner at display pixel (x, y); false while the message windows have set no
// shape file or it has no shape idx.
bool DrawMojiShape(int idx, int x, int y, u32 rgba);

// The glyph rectangle of an index: TEX0 (CLUT switched for the right half of the grid) and
// the sprite's texture corners in 1/16 texel.
struct MojiRect {
  u64 tex0;
  u32 u0, v0, u1, v1;
};
MojiRect MojiGlyphRect(int index, u64 tex0);

// What the glyph drawing asks the window framework: whether the frame's 2D packet chain is
// open (Activate_ObPkt). Start-up installs it; the drawing asks it without a test.
struct QeGlyphHooks {
  bool (*packet_open)() = nullptr;
};
void QeSetGlyphHooks(const QeGlyphHooks& hooks);

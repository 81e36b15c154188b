/*
 * Passes each character draw's code, or shape index and position, to the matching recorder in the
 * shared glyph_spy.
 */
#include "tests/main/render/glyph_spy.h"

#include "main/render/glyph.h"
#include "main/render/print.h"

namespace rendertest {
GlyphSpy glyph_spy;
}  // namespace rendertest

using rendertest::glyph_spy;

int moji_print(u32 code, u32, int, int) {
  if (glyph_spy.print) glyph_spy.print(code);
  // Moves with or without a recorder, so 2048 becomes 2065; moji_print2 leaves the cursor alone.
  locate.h = static_cast<s16>(locate.h + 17);  // as the character drawing moves the cursor
  return 0;
}
int moji_print2(u32 code, u32, int, int) {
  if (glyph_spy.print2) glyph_spy.print2(code);
  return 0;
}
// An unset recorder reads as no shape.
bool DrawMojiShape(int idx, int x, int y, u32) { return glyph_spy.shape && glyph_spy.shape(idx, x, y); }

// A link seam for the renderer's tests: glyph_spy.cpp defines the message windows' character
// drawing (main/render/glyph.cpp), so a test program that compiles it hands those calls to
// the recorders set here (none by default: nothing is drawn) and the product's definitions
// are never linked into it.
#pragma once

#include "console/ee/types.h"

namespace rendertest {

struct GlyphSpy {
  void (*print)(u32 code) = nullptr;   // moji_print
  void (*print2)(u32 code) = nullptr;  // moji_print2
  // DrawMojiShape at display pixel (x, y); false when there is no shape.
  bool (*shape)(int idx, int x, int y) = nullptr;
};
extern GlyphSpy glyph_spy;

}  // namespace rendertest

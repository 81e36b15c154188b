// Colour stepping scaled by the frame's length, and the renderer's start-up state.
#include "tests/main/render/gfx_fixture.h"

namespace gfxtest {
namespace {

TEST(QeLargeRGB, AddNeckSteps) {
  struct Case {
    const char* what;
    // 8.8 fixed point: the high byte is the colour, so 0x8000 stands for 0x80.
    u16 work;
    s16 step;
    s32 neck;
    u8 colour;
    u16 work_after;
  };
  // In the last case 0x180 * 3 = 0x480; its whole part, 4, takes 0x10 to 0x14, and the leftover
  // 0x80 is not kept in the work value. Rounding is downwards, so -10 counts as -1 while +10
  // counts as 0.
  for (const Case& c : {
           Case{"a positive product below 256 keeps the colour", 0x8000, 10, 1, 0x80, 0x8000},
           Case{"a negative one lowers it by at least 1", 0x8000, -10, 1, 0x7F, 0x7F00},
           Case{"saturates at 255", 0xFF00, 0x200, 2, 0xFF, 0xFF00},
           Case{"saturates at 0", 0x0100, -0x300, 1, 0x00, 0x0000},
           Case{"a product whose low 16 bits are 0 changes nothing", 0x4000, 0x4000, 4, 0x40, 0x4000},
           Case{"whole steps times the frame length", 0x1000, 0x0180, 3, 0x14, 0x1400},
       }) {
    SCOPED_TRACE(c.what);
    // AddNeck takes the frame length from this shared display state, so it must be set before the
    // call.
    QeGfxDisp().neck = c.neck;
    QeLargeRGB rgb;
    rgb.lr = rgb.lg = rgb.lb = rgb.la = c.work;
    const s16 steps[4] = {c.step, c.step, c.step, c.step};
    rgb.AddNeck(steps);
    for (u8 v : {rgb.r, rgb.g, rgb.b, rgb.a}) EXPECT_EQ(v, c.colour);
    for (u16 v : {rgb.lr, rgb.lg, rgb.lb, rgb.la}) EXPECT_EQ(v, c.work_after);
  }
  // Each component steps by its own value.
  QeGfxDisp().neck = 1;
  QeLargeRGB rgb;
  rgb.lr = rgb.lg = rgb.lb = rgb.la = 0x8000;
  // 0x7FFF adds 0x7F, which reaches 0xFF exactly, without saturating.
  const s16 steps[4] = {0x100, -0x100, 0, 0x7FFF};
  rgb.AddNeck(steps);
  EXPECT_EQ(rgb.r, 0x81);
  EXPECT_EQ(rgb.g, 0x7F);
  EXPECT_EQ(rgb.b, 0x80);
  EXPECT_EQ(rgb.a, 0xFF);
  // Keeps this frame length from leaking into later tests.
  QeGfxDisp() = QeGfxDisplay{};
}

// GfxTest restores both vectors after its cases, so their drawing does not disturb this check.
TEST(RendererStartUp, SharedVectorsStartAtZero) {
  for (const VECTOR* v : {&LU_fog_value, &LU_offset}) {
    EXPECT_EQ(v->x, 0.0f);
    EXPECT_EQ(v->y, 0.0f);
    EXPECT_EQ(v->z, 0.0f);
    EXPECT_EQ(v->w, 0.0f);
  }
}

}  // namespace
}  // namespace gfxtest

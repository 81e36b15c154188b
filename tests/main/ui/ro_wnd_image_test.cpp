// The picture window base over a test subclass: construction and opening, the scroll limits
// and the cursor box, moving in scroll and cursor mode, the fast key, automatic moves, the
// magnet and the item under the cursor, the zoom about its pivot and the zoom keys, the pad
// and mouse input, the close with its time limit, item fades and blinking, the target name
// window, the animated cursor; the items' icons and labels, the layers, overlays and cursor
// drawn into the frame's 2D packet, and a picture of three items at zoom 1 and 2
// (golden/picture_window_zoom1.png, picture_window_zoom2.png).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/core/mouse.h"
#include "main/core/pad.h"
#include "main/platform/sys/kv_services.h"
#include "main/render/db.h"
#include "main/render/menu_shape.h"
#include "main/text/kvcode.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_mouse.h"
#include "main/ui/du_target.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ro_common.h"
#include "main/ui/ro_wnd_image.h"
#include "tests/main/ui/draw_fixture.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace ro_wnd_image_test {
namespace {

using uitest::DrawnQuad;

const std::string kImageId = "menu    testimag";
const std::string kTargetId = "menu    targetwi";
constexpr u32 kNeutral = 0x80808080u;
constexpr s16 kAll = 0x3FF;

// Shapes that measure like pictures and icons but draw nothing (their cell has no texture).
struct Shapes {
  struct alignas(4) Bytes {
    u8 b[4 + QeMenuCell::kSize] = {};
  };
  std::deque<Bytes> store;
  CShape* add(int w, int h) {
    Bytes& s = store.emplace_back();
    le::store32(s.b, 1);
    auto* shape = reinterpret_cast<QeMenuShape*>(s.b);
    QeMenuCell* c = shape->Cell(0);
    c->SetPx(1, static_cast<s16>(w * 16));
    c->SetPx(3, static_cast<s16>(w * 16));
    c->SetPy(2, static_cast<s16>(h * 16));
    c->SetPy(3, static_cast<s16>(h * 16));
    return reinterpret_cast<CShape*>(shape);
  }
};

// A subclass that counts its closes and records its labels (and still draws them).
struct TestImage : RoWndImage {
  TestImage() : RoWndImage(nullptr, 0, 0, 0, 1.0f) {}
  TestImage(CShape** image, short count, short rx, short ry, float sca) : RoWndImage(image, count, rx, ry, sca) {}
  int closes = 0;
  int textWidth = -1;  // -1: the font's
  struct Label {
    short x, y;
    std::string text;
    u32 colour;
  };
  std::vector<Label> labels;
  void CloseImage() override { ++closes; }
  void DrawStr(short x, short y, char* str, unsigned long col) override {
    labels.push_back({x, y, str, static_cast<u32>(col)});
    RoWndImage::DrawStr(x, y, str, col);
  }
  int GetStrWidth(char* str) override { return textWidth >= 0 ? textWidth : RoWndImage::GetStrWidth(str); }

  // Picture, limits and scroll position set up for a move.
  void picture(CShape** layers, float scale, float zx, float zy) {
    m_image = layers;
    m_imagemax = layers ? 1 : 0;
    m_scale = m_tscale = scale;
    m_minscale = 0.25f;
    m_maxscale = 4.0f;
    CalcLimit();
    m_zx = zx;
    m_zy = zy;
  }
};
TestImage* g_image = nullptr;

// The first pad at rest (sticks centred, nothing held), then held buttons and just-pressed ones.
void padAt(u64 held = 0, u64 down = 0, u16 lx = 128, u16 ly = 128, u16 rx = 128, u16 ry = 128) {
  QePad& p = pad.pad[0];
  p.key = held | down;
  p.just = p.rept = down;
  p.just_up = 0;
  p.lx = lx;
  p.ly = ly;
  p.rx = rx;
  p.ry = ry;
}

// The display the window reads, the pad at rest and the key level restored around a body.
struct Screen {
  s16 w0 = qedb.disp_width, h0 = qedb.disp_height;
  Screen(s16 w = 512, s16 h = 448) {
    qedb.disp_width = w;
    qedb.disp_height = h;
    padAt();
    ResetVirtualKey();
  }
  ~Screen() {
    qedb.disp_width = w0;
    qedb.disp_height = h0;
    padAt();
    SetKeyLevel(0xFFFF);
  }
};

// A picture opened without the window manager (no instance): shown, no fade running, the
// subclass's mode bits given.
void openDirect(TestImage& im, s16 bits) {
  im.OnInitialUpdatePrimitive();
  im.m_alpha = 0;
  im.m_stat = static_cast<s16>((im.m_stat & ~RoWndImage::kAutoAlpha) | bits);
}
// One frame of the window's calculation as the current window.
void calc(TestImage& im, char active = 1) {
  ResetVirtualKey();
  im.OnDrawCalc(active);
}

// ---- Construction, limits, moving --------------------------------------------------------------

TEST(RoWndImage, ConstructedInertWithTheScreenFactor) {
  uitest::onElementHeap([] {
    Screen s(640, 448);  // the factor 640 / 512 = 1.25
    Shapes shapes;
    CShape* layers[2] = {shapes.add(300, 200), shapes.add(300, 200)};
    TestImage im(layers, 2, 30, 40, 2.0f);
    EXPECT_EQ(im.m_stat, 0xC0);
    EXPECT_EQ(im.m_cur, -1);
    EXPECT_EQ(im.m_cx, 250);
    EXPECT_EQ(im.m_cy, 200);
    EXPECT_EQ(im.m_rx, 30);
    EXPECT_EQ(im.m_ry, 40);
    EXPECT_EQ(im.m_zx, 30.0f);
    EXPECT_EQ(im.m_zy, 40.0f);
    EXPECT_EQ(im.m_scale, 2.0f);
    EXPECT_EQ(im.m_defscale, 2.0f);
    EXPECT_EQ(im.m_image, layers);
    EXPECT_EQ(im.m_imagemax, 2);
    EXPECT_EQ(im.m_maxx, 512.0f);
    EXPECT_EQ(im.m_maxy, 512.0f);
    EXPECT_EQ(im.m_minx, 0.0f);
    EXPECT_EQ(im.m_alpha, 255);
    EXPECT_EQ(im.m_talpha, 0);
    EXPECT_EQ(im.m_aspeed, 0);
    EXPECT_EQ(im.m_closetime, 0xFFFFFFFFu);
    EXPECT_EQ(im.m_help, nullptr);
    EXPECT_EQ(im.m_title, nullptr);
    EXPECT_EQ(im.m_item, nullptr);
    EXPECT_EQ(im.m_icon, nullptr);
    // Inert: a frame neither closes it nor moves anything.
    calc(im);
    EXPECT_EQ(im.closes, 0);
    EXPECT_EQ(im.m_zx, 30.0f);
  });
}

TEST(RoWndImage, CalcLimitFromTheFirstLayerAndTheZoom) {
  struct Case {
    const char* what;
    int lw, lh;
    float scale;
    s16 dispW;
    float diffx, diffy;
    float minx, miny, maxx, maxy;
    float mincx, mincy, maxcx, maxcy;
  };
  const Case cases[] = {
      {"a picture twice the screen", 1024, 896, 1.0f, 512, 0, 0, 0, 0, 512, 448, 40, 65, 362, 268},
      {"zoomed in", 1024, 896, 2.0f, 512, 0, 0, 0, 0, 768, 672, 40, 65, 362, 268},
      {"zoomed out to the screen", 1024, 896, 0.5f, 512, 0, 0, 0, 0, 0, 0, 40, 65, 362, 268},
      {"smaller than the screen", 300, 200, 1.0f, 512, 0, 0, 0, 0, 0, 0, 40, 65, 362, 268},
      {"offsets", 1024, 896, 1.0f, 512, -20, 10, -20, 10, 492, 458, 40, 65, 362, 268},
      {"a wider display", 1024, 896, 1.0f, 640, 0, 0, 0, 0, 384, 448, 50, 81.25f, 490, 268},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen s(c.dispW, 448);
    Shapes shapes;
    CShape* layers[2] = {shapes.add(c.lw, c.lh), shapes.add(4000 / 16, 10)};  // only the first counts
    TestImage im(layers, 2, 0, 0, c.scale);
    im.m_diffx = c.diffx;
    im.m_diffy = c.diffy;
    im.CalcLimit();
    EXPECT_EQ(im.m_minx, c.minx);
    EXPECT_EQ(im.m_miny, c.miny);
    EXPECT_EQ(im.m_maxx, c.maxx);
    EXPECT_EQ(im.m_maxy, c.maxy);
    EXPECT_EQ(im.m_mincx, c.mincx);
    EXPECT_EQ(im.m_mincy, c.mincy);
    EXPECT_EQ(im.m_maxcx, c.maxcx);
    EXPECT_EQ(im.m_maxcy, c.maxcy);
  }
  // Without a picture (or with an empty first layer) nothing changes.
  Screen s;
  CShape* none[1] = {nullptr};
  for (CShape** image : {static_cast<CShape**>(nullptr), none}) {
    TestImage im(image, 1, 0, 0, 1.0f);
    im.m_maxx = 77.0f;
    im.m_mincx = 5.0f;
    im.CalcLimit();
    EXPECT_EQ(im.m_maxx, 77.0f);
    EXPECT_EQ(im.m_mincx, 5.0f);
  }
}

// Scroll mode: the input over the zoom (twice with the fast bit), clamped to the limits when
// there is a picture. Zoom corrections, the fast bit and a running automatic move scroll even
// in cursor mode.
TEST(RoWndImage, MovePosScrolls) {
  struct Case {
    const char* what;
    s16 bits;
    bool picture;
    float scale;
    float dx, dy;
    char zoom;
    float zx, zy;
  };
  const Case cases[] = {
      {"zoom 1", 0, true, 1.0f, 10, -20, 0, 110, 80},
      {"zoom 2", 0, true, 2.0f, 10, -20, 0, 105, 90},
      {"fast", RoWndImage::kFast, true, 2.0f, 10, -20, 0, 110, 80},
      {"clamped to the limits", 0, true, 1.0f, -150, 400, 0, 0, 448},
      {"no picture: not clamped", 0, false, 1.0f, -150, 400, 0, -50, 500},
      {"cursor mode, zoom correction", RoWndImage::kCursorMode, true, 1.0f, 10, -20, 1, 110, 80},
      {"cursor mode, fast", RoWndImage::kCursorMode | RoWndImage::kFast, true, 1.0f, 10, -20, 0, 120, 60},
      {"cursor mode, automatic move", RoWndImage::kCursorMode | RoWndImage::kAutoPos, true, 1.0f, 10, -20, 0, 110,
       80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen s;
    Shapes shapes;
    CShape* layers[1] = {shapes.add(1024, 896)};
    TestImage im;
    im.picture(layers, 1.0f, 100, 100);  // limits of zoom 1: 0..512, 0..448
    if (!c.picture) im.m_image = nullptr;
    im.m_scale = c.scale;
    im.m_stat = c.bits;
    const s16 cx = im.m_cx, cy = im.m_cy;
    im.MovePos(c.dx, c.dy, c.zoom);
    EXPECT_EQ(im.m_zx, c.zx);
    EXPECT_EQ(im.m_zy, c.zy);
    EXPECT_EQ(im.m_cx, cx) << "the cursor stays";
    EXPECT_EQ(im.m_cy, cy);
  }
}

// Cursor mode: inside the box (40..362 x 65..268) the cursor point moves by the input; past
// the box it moves by the input over the zoom, rounded half away from zero and at least a
// pixel, and what passes the edge scrolls the picture (which stops at its limit).
TEST(RoWndImage, MovePosMovesTheCursorInItsBox) {
  struct Case {
    const char* what;
    s16 cx, cy;
    float scale, zx, zy;
    bool picture;
    float dx, dy;
    s16 newCx, newCy;
    float newZx, newZy;
  };
  const Case cases[] = {
      {"inside: whole pixels", 200, 160, 1.0f, 100, 100, true, 10.7f, -3.2f, 210, 156, 100, 100},
      {"left edge, rounding to 0: one pixel", 40, 160, 8.0f, 100, 100, true, -2.5f, 0, 40, 160, 99, 100},
      {"left edge, half away from zero", 40, 160, 2.0f, 100, 100, true, -5, 0, 40, 160, 97, 100},
      {"top edge", 200, 65, 1.0f, 100, 100, true, 0, -3, 200, 65, 100, 97},
      {"past the right edge by what is left over", 360, 160, 2.0f, 100, 100, true, 10, 0, 362, 160, 103, 100},
      {"bottom edge", 200, 268, 1.0f, 100, 100, true, 0, 4, 200, 268, 100, 104},
      {"the picture stops at its limit", 40, 160, 1.0f, 0, 100, true, -30, 0, 40, 160, 0, 100},
      {"no picture: the cursor leaves the box", 40, 160, 1.0f, 100, 100, false, -5, 0, 35, 160, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen s;
    Shapes shapes;
    CShape* layers[1] = {shapes.add(1024, 896)};
    TestImage im;
    im.picture(layers, 1.0f, c.zx, c.zy);
    if (!c.picture) im.m_image = nullptr;
    im.m_scale = c.scale;
    im.m_stat = RoWndImage::kCursorMode;
    im.m_cx = c.cx;
    im.m_cy = c.cy;
    im.MovePos(c.dx, c.dy, 0);
    EXPECT_EQ(im.m_cx, c.newCx);
    EXPECT_EQ(im.m_cy, c.newCy);
    EXPECT_EQ(im.m_zx, c.newZx);
    EXPECT_EQ(im.m_zy, c.newZy);
  }
}

// ---- Automatic moves, magnet, item under the cursor --------------------------------------------

// The cursor at (200, 160) over a scroll position of (100, 100) at zoom 1: its picture point is
// (300.5, 260.5), (300, 260) in whole pixels.
TEST(RoWndImage, SetPosAutoIgnoresATargetUnderTheCursor) {
  uitest::onElementHeap([] {
    Screen s;
    Shapes shapes;
    CShape* layers[1] = {shapes.add(1024, 896)};
    struct Case {
      float tx, ty;
      bool starts;
    };
    for (const Case& c : {Case{300.0f, 260.5f, false}, Case{301.0f, 260.0f, false}, Case{301.5f, 260.5f, true},
                          Case{300.5f, 259.5f, true}}) {
      SCOPED_TRACE(testing::Message() << c.tx << ", " << c.ty);
      TestImage im;
      openDirect(im, 0);
      im.picture(layers, 1.0f, 100, 100);
      im.SetPosAuto(c.tx, c.ty);
      EXPECT_EQ((im.m_stat & RoWndImage::kAutoPos) != 0, c.starts);
      if (c.starts) {
        EXPECT_EQ(im.m_tx, c.tx);
      }
    }
    // A scroll position outside the limits is put back inside first.
    TestImage im;
    openDirect(im, 0);
    im.picture(layers, 1.0f, 600, -5);
    im.SetPosAuto(700, 300);
    EXPECT_EQ(im.m_zx, 512.0f);
    EXPECT_EQ(im.m_zy, 0.0f);
  });
}

// At zoom 1 a target up and to the left is reached in one frame (the move ends in the next);
// one down or to the right is approached in halves while it is more than 2 pixels away.
TEST(RoWndImage, AutomaticMovesUpLeftAtOnceDownRightInHalves) {
  uitest::onElementHeap([] {
    Screen s;
    Shapes shapes;
    CShape* layers[1] = {shapes.add(2000, 2000)};
    TestImage im;
    openDirect(im, RoWndImage::kInput);
    im.picture(layers, 1.0f, 100, 100);

    im.SetPosAuto(250, 200);
    calc(im);
    EXPECT_EQ(im.CursorPictureX(), 250.0f);
    EXPECT_EQ(im.CursorPictureY(), 200.0f);
    EXPECT_NE(im.m_stat & RoWndImage::kAutoPos, 0);
    calc(im);
    EXPECT_EQ(im.m_stat & RoWndImage::kAutoPos, 0) << "ended: it did not move this frame";
    EXPECT_EQ(im.CursorPictureX(), 250.0f);

    // From (250, 200) to (349.5, 239.5): 99.5 and 39.5 to go, halved each frame.
    im.SetPosAuto(349.5f, 239.5f);
    std::vector<float> left;
    for (int i = 0; i < 8; ++i) {
      calc(im);
      left.push_back(349.5f - im.CursorPictureX());
    }
    const std::vector<float> expected = {49.75f, 24.875f, 12.4375f, 6.21875f, 3.109375f, 1.5546875f, 0.0f, 0.0f};
    EXPECT_EQ(left, expected) << "the last 1.55 pixels (not more than 2) in one frame";
    EXPECT_EQ(im.CursorPictureY(), 239.5f);
    EXPECT_EQ(im.m_stat & RoWndImage::kAutoPos, 0);

    // At zoom 2 a target 0.9 picture pixels to the right scrolls by 0.45, less than the
    // finishing distance: the move ends in that frame, exactly on the target.
    im.m_scale = 2.0f;
    const float tx = im.CursorPictureX() + 0.9f, ty = im.CursorPictureY();
    im.SetPosAuto(tx, ty);
    ASSERT_NE(im.m_stat & RoWndImage::kAutoPos, 0);
    calc(im);
    EXPECT_EQ(im.m_stat & RoWndImage::kAutoPos, 0);
    EXPECT_FLOAT_EQ(im.CursorPictureX(), tx);
  });
}

// A target past the scroll limit: the picture stops at the limit and the move ends there; in
// cursor mode the cursor then jumps onto the target's screen point.
TEST(RoWndImage, AutomaticMovePastTheLimit) {
  for (bool cursorMode : {false, true}) {
    SCOPED_TRACE(cursorMode ? "cursor mode" : "scroll mode");
    uitest::onElementHeap([&] {
      Screen s;
      Shapes shapes;
      CShape* layers[1] = {shapes.add(1024, 896)};  // limits 0..512, 0..448
      TestImage im;
      openDirect(im, static_cast<s16>(RoWndImage::kInput | (cursorMode ? RoWndImage::kCursorMode : 0)));
      im.picture(layers, 1.0f, 500, 400);
      im.SetPosAuto(1000, 800);
      for (int i = 0; i < 20 && (im.m_stat & RoWndImage::kAutoPos); ++i) calc(im);
      EXPECT_EQ(im.m_stat & RoWndImage::kAutoPos, 0);
      EXPECT_EQ(im.m_zx, 512.0f);
      EXPECT_EQ(im.m_zy, 448.0f);
      if (cursorMode) {
        EXPECT_EQ(im.m_cx, 488);
        EXPECT_EQ(im.m_cy, 352);
        EXPECT_EQ(im.CursorItemX(), 1000);
        EXPECT_EQ(im.CursorItemY(), 800);
      } else {
        EXPECT_EQ(im.m_cx, 200);
        EXPECT_EQ(im.m_cy, 160);
      }
    });
  }
}

_RO_WNDITEM item(s16 x, s16 y, char stat = _RO_WNDITEM::kShown) {
  _RO_WNDITEM it;
  it.x = x;
  it.y = y;
  it.stat = stat;
  return it;
}

// The magnet pulls to the nearest shown item 5 (inclusive) to 8 (exclusive) picture pixels
// from the cursor's whole-pixel point (300, 260); the first of equals wins.
TEST(RoWndImage, TheMagnetPicksTheNearestItemInItsRing) {
  uitest::onElementHeap([] {
    Screen s;
    Shapes shapes;
    CShape* layers[1] = {shapes.add(2000, 2000)};
    struct Case {
      const char* what;
      std::vector<_RO_WNDITEM> items;
      int chosen;  // -1: none
    };
    const Case cases[] = {
        {"4 away: already shown", {item(304, 260)}, -1},
        {"8 away: too far", {item(308, 260)}, -1},
        {"6 and 7 away: the nearer", {item(307, 260), item(300, 254)}, 1},
        {"5 away counts", {item(295, 260)}, 0},
        {"diagonal 5, 5", {item(305, 265)}, 0},
        {"hidden or left out", {item(306, 260, 0), item(300, 266, _RO_WNDITEM::kShown | _RO_WNDITEM::kNoMagnet)}, -1},
        {"equals: the first", {item(306, 260), item(300, 254)}, 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::vector<_RO_WNDITEM> items = c.items;
      TestImage im;
      openDirect(im, 0);
      im.picture(layers, 1.0f, 100, 100);
      im.m_item = items.data();
      im.m_itemmax = static_cast<s16>(items.size());
      im.CheckMagnet(8.0f);
      if (c.chosen < 0) {
        EXPECT_EQ(im.m_stat & RoWndImage::kAutoPos, 0);
        continue;
      }
      ASSERT_NE(im.m_stat & RoWndImage::kAutoPos, 0);
      EXPECT_EQ(im.m_tx, items[static_cast<std::size_t>(c.chosen)].x);
      EXPECT_EQ(im.m_ty, items[static_cast<std::size_t>(c.chosen)].y);
    }

    // Each frame with the magnet on and no input pulls; a large input does not.
    std::vector<_RO_WNDITEM> items = {item(306, 260)};
    for (bool input : {false, true}) {
      SCOPED_TRACE(input ? "stick held" : "at rest");
      TestImage im;
      openDirect(im, RoWndImage::kInput | RoWndImage::kMagnet);
      im.picture(layers, 1.0f, 100, 100);
      im.m_item = items.data();
      im.m_itemmax = 1;
      padAt(0, 0, input ? 0 : 128);
      calc(im);
      EXPECT_EQ((im.m_stat & RoWndImage::kAutoPos) != 0, !input);
      padAt();
    }
  });
}

TEST(RoWndImage, GetCurItemIsTheFirstShownItemNearTheCursor) {
  Screen s;
  Shapes shapes;
  CShape* layers[1] = {shapes.add(2000, 2000)};
  struct Case {
    const char* what;
    std::vector<_RO_WNDITEM> items;
    int found;
  };
  const Case cases[] = {
      {"4 away on both axes", {item(304, 264)}, 0},
      {"5 away on one axis", {item(305, 260)}, -1},
      {"left of and above", {item(296, 256)}, 0},
      {"a hidden one is passed over", {item(300, 260, 0), item(301, 259)}, 1},
      {"the first in order", {item(303, 262), item(300, 260)}, 0},
      {"none", {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<_RO_WNDITEM> items = c.items;
    TestImage im;
    im.picture(layers, 1.0f, 100, 100);
    im.m_item = items.data();
    im.m_itemmax = static_cast<s16>(items.size());
    _RO_WNDITEM* got = im.GetCurItem();
    EXPECT_EQ(got, c.found < 0 ? nullptr : &items[static_cast<std::size_t>(c.found)]);
  }
  TestImage im;
  EXPECT_EQ(im.GetCurItem(), nullptr) << "no items";
}

// ---- Zoom, input -------------------------------------------------------------------------------

// The picture point under the pivot (the cursor point plus the cursor icon's offset) stays at
// its screen point while the zoom moves: automatically, by the stick, and after the reset key.
TEST(RoWndImage, ZoomKeepsThePointUnderThePivot) {
  uitest::onElementHeap([] {
    Screen s;
    Shapes shapes;
    CShape* layers[1] = {shapes.add(2000, 2000)};
    TestImage im(nullptr, 0, 0, 0, 1.0f);
    openDirect(im, RoWndImage::kZoomKeys);
    im.picture(layers, 1.0f, 300, 300);
    im.m_curdx = 8;
    im.m_curdy = -4;
    im.m_defscale = 1.0f;
    const float px = im.m_cx + im.m_curdx, py = im.m_cy + im.m_curdy;
    const float ux = px / im.m_scale + im.m_zx, uy = py / im.m_scale + im.m_zy;
    auto expectPivot = [&] {
      EXPECT_NEAR(px / im.m_scale + im.m_zx, ux, 1e-3f);
      EXPECT_NEAR(py / im.m_scale + im.m_zy, uy, 1e-3f);
    };

    im.SetScaleAuto(2.0f);
    int frames = 0;
    while ((im.m_stat & RoWndImage::kAutoScale) && frames < 100) {
      const float before = im.m_scale;
      calc(im);
      ++frames;
      if (im.m_stat & RoWndImage::kAutoScale) {
        EXPECT_NEAR(im.m_scale - before, (2.0f - before) * 0.2f, 1e-6f);
      }
      expectPivot();
    }
    EXPECT_EQ(im.m_scale, 2.0f) << "the last step lands on the target";
    EXPECT_EQ(frames, 20) << "0.2 of a gap that falls to 0.8 of itself a frame: below 0.003 after 19 steps";

    // The right stick up zooms in by 0.08 a frame, up to the limit.
    im.m_maxscale = 2.2f;
    padAt(0, 0, 128, 128, 128, 0);
    for (float want : {2.08f, 2.16f, 2.2f, 2.2f}) {
      calc(im);
      EXPECT_NEAR(im.m_scale, want, 1e-5f);
      expectPivot();
    }
    // The reset key, or both zoom keys held, starts the way back to the default zoom.
    struct Keys {
      u64 held, down;
    };
    for (const Keys& k : {Keys{0, kPadR3}, Keys{kPadZoomBit | kPadFadeBit, 0}}) {
      SCOPED_TRACE(k.held);
      im.m_stat &= ~RoWndImage::kAutoScale;
      padAt(k.held, k.down);
      calc(im);
      EXPECT_NE(im.m_stat & RoWndImage::kAutoScale, 0);
      EXPECT_EQ(im.m_tscale, 1.0f);
      EXPECT_NEAR(im.m_scale, 2.2f, 1e-5f) << "no step in the frame of the key";
    }
    padAt();
    for (int i = 0; i < 40; ++i) {
      calc(im);
      expectPivot();
    }
    EXPECT_EQ(im.m_scale, 1.0f);
    // Without the zoom-key bit the stick does nothing.
    im.m_stat &= ~RoWndImage::kZoomKeys;
    padAt(0, 0, 128, 128, 128, 0);
    calc(im);
    EXPECT_EQ(im.m_scale, 1.0f);
  });
}

// A zoom limit of 0 would let the zoom reach 0 and divide by it: the zoom is kept instead.
TEST(RoWndImage, TheZoomNeverReachesZero) {
  uitest::onElementHeap([] {
    Screen s;
    Shapes shapes;
    CShape* layers[1] = {shapes.add(1024, 896)};
    TestImage im;
    openDirect(im, RoWndImage::kZoomKeys | RoWndImage::kInput);
    im.picture(layers, 0.04f, 10, 10);
    im.m_minscale = 0.0f;
    padAt(0, 0, 128, 128, 128, 255);  // the stick down: zoom out
    calc(im);
    EXPECT_NEAR(im.m_scale, 0.04f, 1e-6f);
    im.SetScaleAuto(0.0f);
    for (int i = 0; i < 60; ++i) calc(im);
    EXPECT_GT(im.m_scale, 0.0f);
    EXPECT_TRUE(std::isfinite(im.m_zx));
    EXPECT_TRUE(std::isfinite(im.CursorPictureX()));
  });
}

// The sticks move by 15 pixels a frame in scroll mode (reversed unless m_reverse is set) and by
// m_actcurspeed in cursor mode; inputs below 2 are dropped. The fast key (R2) doubles the
// scroll and suspends cursor mode. The notice key (L3) moves to the reference position.
TEST(RoWndImage, StickInputFastKeyAndNotice) {
  constexpr s16 kIn = RoWndImage::kInput, kCur = RoWndImage::kCursorMode;
  struct Case {
    const char* what;
    s16 bits;
    char reverse;
    u64 held;
    u16 lx, ly;
    float zx, zy;  // after one frame from (100, 100) at zoom 1
    s16 cx, cy;    // from (200, 160)
  };
  const Case cases[] = {
      {"scroll: reversed", kIn, 0, 0, 0, 128, 115, 100, 200, 160},
      {"scroll: as it is", kIn, 1, 0, 0, 192, 85, 107.5f, 200, 160},
      {"scroll: the dead zone", kIn, 1, 0, 120, 136, 100, 100, 200, 160},
      {"scroll: fast", kIn, 0, kPadR2, 0, 128, 130, 100, 200, 160},
      {"cursor", kIn | kCur, 1, 0, 0, 255, 100, 100, 194, 165},
      {"cursor: fast scrolls instead", kIn | kCur, 1, kPadR2, 0, 128, 88, 100, 200, 160},
      {"no input bit", 0, 0, 0, 0, 0, 100, 100, 200, 160},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uitest::onElementHeap([&] {
      Screen s;
      Shapes shapes;
      CShape* layers[1] = {shapes.add(1024, 896)};
      TestImage im;
      openDirect(im, c.bits);
      im.picture(layers, 1.0f, 100, 100);
      im.m_reverse = c.reverse;
      im.m_actcurspeed = 6.0f;
      padAt(c.held, 0, c.lx, c.ly);
      calc(im);
      EXPECT_FLOAT_EQ(im.m_zx, c.zx);
      EXPECT_FLOAT_EQ(im.m_zy, c.zy);
      EXPECT_EQ(im.m_cx, c.cx);
      EXPECT_EQ(im.m_cy, c.cy);
      EXPECT_EQ((im.m_stat & RoWndImage::kFast) != 0, c.held == kPadR2);
    });
  }
  uitest::onElementHeap([] {
    Screen s;
    Shapes shapes;
    CShape* layers[1] = {shapes.add(1024, 896)};
    TestImage im(nullptr, 0, 400, 300, 1.0f);
    openDirect(im, RoWndImage::kInput);
    im.picture(layers, 1.0f, 100, 100);
    padAt(kPadL3, kPadL3);
    calc(im);
    EXPECT_NE(im.m_stat & RoWndImage::kAutoPos, 0);
    EXPECT_EQ(im.m_tx, 400.0f);
    EXPECT_EQ(im.m_ty, 300.0f);
  });
}

// In cursor mode, with the sticks at rest, a shown pointer leads the cursor of the current
// window (its distance times the zoom); the pointer is then put on the cursor point every
// frame and hidden when the cursor moved.
TEST(RoWndImage, TheCursorFollowsTheMouse) {
  struct Case {
    const char* what;
    char shown, active;
    int mx, my;
    u16 lx;
    s16 cx, cy;         // the cursor after the frame (from 200, 160)
    int px, py;         // the pointer after it
    char shownAfter;
  };
  const Case cases[] = {
      {"followed, at zoom 2", 1, 1, 230, 150, 128, 260, 140, 260, 140, 0},
      {"less than 2 away: no move", 1, 1, 201, 161, 128, 200, 160, 200, 160, 1},
      {"hidden pointer", 0, 1, 230, 150, 128, 200, 160, 200, 160, 0},
      {"not the current window", 1, 0, 230, 150, 128, 200, 160, 230, 150, 1},
      {"the stick first", 1, 1, 230, 150, 0, 194, 160, 194, 160, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uitest::onElementHeap([&] {
      Screen s;
      uitest::MenuFixture f({});  // the manager's screen rectangle for the mouse
      CDuMouse mouse;
      QeMouseListener* const saved = g_pDuMouse;
      g_pDuMouse = &mouse;
      Shapes shapes;
      CShape* layers[1] = {shapes.add(1024, 896)};
      TestImage im;
      openDirect(im, RoWndImage::kInput | RoWndImage::kCursorMode);
      EXPECT_EQ(mouse.m_mousept.x, 200) << "opening puts the pointer on the cursor point";
      EXPECT_EQ(mouse.m_mousept.y, 160);
      im.picture(layers, 2.0f, 100, 100);
      im.m_reverse = 1;
      im.m_actcurspeed = 6.0f;
      mouse.m_mousept.x = c.mx;
      mouse.m_mousept.y = c.my;
      mouse.m_enableDraw = c.shown;
      padAt(0, 0, c.lx);
      calc(im, c.active);
      EXPECT_EQ(im.m_cx, c.cx);
      EXPECT_EQ(im.m_cy, c.cy);
      EXPECT_EQ(mouse.m_mousept.x, c.px);
      EXPECT_EQ(mouse.m_mousept.y, c.py);
      EXPECT_EQ(mouse.m_enableDraw, c.shownAfter);
      g_pDuMouse = saved;
    });
  }
}

// ---- Fades ------------------------------------------------------------------------------------

TEST(RoWndImage, ItemFadesAndBlinking) {
  TestImage im;
  _RO_WNDITEM blink = item(0, 0, _RO_WNDITEM::kShown | _RO_WNDITEM::kBlink);
  std::vector<int> seen;
  for (int i = 0; i < 24; ++i) {
    im.CalcAlpha(&blink);
    seen.push_back(blink.alpha);
  }
  const std::vector<int> expected = {12, 24, 36, 48, 60, 72, 84, 96, 108, 120, 128, 116,
                                     104, 92, 80, 68, 56, 44, 32, 20, 8, 0, 12, 24};
  EXPECT_EQ(seen, expected);
  EXPECT_NE(blink.stat & _RO_WNDITEM::kShown, 0);

  // Without blinking an item stops at either end and keeps its bit.
  struct Case {
    char stat;
    u8 from;
    u8 end;
  };
  for (const Case& c : {Case{_RO_WNDITEM::kShown, 110, 128}, Case{0, 20, 0}}) {
    _RO_WNDITEM it = item(0, 0, c.stat);
    it.alpha = c.from;
    for (int i = 0; i < 5; ++i) im.CalcAlpha(&it);
    EXPECT_EQ(it.alpha, c.end);
    EXPECT_EQ(it.stat, c.stat);
  }
  im.CalcAlpha(nullptr);
}

// The picture's fade moves by its step a frame and takes the target once it is nearer than a
// step, ending the fade in that frame; a step of 0 counts as 1.
TEST(RoWndImage, PictureFade) {
  uitest::onElementHeap([] {
    Screen s;
    struct Case {
      s16 from, to;
      u8 speed;
      std::vector<int> alpha;  // a frame each; the fade bit clears in the last
    };
    const Case cases[] = {
        {32, 0, 16, {16, 0, 0}},       // a whole number of steps: one more frame to end
        {40, 0, 16, {24, 8, 0}},
        {0, 255, 100, {100, 200, 255}},
        {3, 0, 0, {2, 1, 0, 0}},
        {7, 7, 4, {7}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " by " << int(c.speed));
      TestImage im;
      openDirect(im, 0);
      im.m_alpha = c.from;
      im.SetAlphaAuto(c.to, c.speed);
      EXPECT_EQ(im.m_aspeed, c.speed ? c.speed : 1);
      std::vector<int> seen;
      for (std::size_t i = 0; i < c.alpha.size(); ++i) {
        EXPECT_NE(im.m_stat & RoWndImage::kAutoAlpha, 0) << "frame " << i;
        calc(im);
        seen.push_back(im.m_alpha);
      }
      EXPECT_EQ(seen, c.alpha);
      EXPECT_EQ(im.m_stat & RoWndImage::kAutoAlpha, 0);
    }
  });
}

// Items fade only once the picture is shown; of the extra items only the first. The picture
// itself fades in by 16 a frame when opened.
TEST(RoWndImage, ItemsFadeOnceThePictureIsShown) {
  uitest::onElementHeap([] {
    Screen s;
    TestImage im;
    im.OnInitialUpdatePrimitive();
    EXPECT_EQ(im.m_alpha, 255);
    EXPECT_EQ(im.m_talpha, 0);
    EXPECT_EQ(im.m_aspeed, 16);
    std::vector<_RO_WNDITEM> items = {item(0, 0), item(5, 5)};
    std::vector<_RO_WNDITEM> extra = {item(0, 0), item(9, 9)};
    im.m_item = items.data();
    im.m_itemmax = 2;
    im.m_extitem = extra.data();
    im.m_extitemmax = 2;
    std::vector<int> alpha;
    for (int i = 0; i < 16; ++i) {
      calc(im);
      alpha.push_back(im.m_alpha);
      if (i < 15) {
        EXPECT_EQ(items[0].alpha, 0) << "not while the picture fades";
      }
    }
    EXPECT_EQ(alpha.front(), 239);
    EXPECT_EQ(alpha[14], 15);
    EXPECT_EQ(alpha.back(), 0);
    EXPECT_EQ(im.m_stat & RoWndImage::kAutoAlpha, 0);
    EXPECT_EQ(items[0].alpha, 12) << "the frame the picture is shown";
    EXPECT_EQ(items[1].alpha, 12);
    EXPECT_EQ(extra[0].alpha, 12);
    EXPECT_EQ(extra[1].alpha, 0) << "only the first extra item";
  });
}

// ---- Closing ----------------------------------------------------------------------------------

// The close fades the picture out and calls CloseImage once, when the automatic moves have
// ended or 3 calendar seconds after it began, whichever comes first.
TEST(RoWndImage, CloseWaitsForTheMovesOrThreeSeconds) {
  constexpr s32 kT0 = 1000000;
  for (bool timeOut : {false, true}) {
    SCOPED_TRACE(timeOut ? "time out" : "zoom ends");
    uitest::onElementHeap([&] {
      Screen s;
      ASSERT_EQ(kvSetCalendarTime(kT0), 1);
      Shapes shapes;
      CShape* layers[1] = {shapes.add(1024, 896)};
      TestImage im;
      openDirect(im, RoWndImage::kInput);
      im.picture(layers, 1.0f, 100, 100);
      im.SetScaleAuto(2.0f);
      im.CloseImageSet();
      EXPECT_EQ(im.m_stat & (RoWndImage::kClosing | RoWndImage::kClosed), RoWndImage::kClosing);
      EXPECT_EQ(im.m_closetime, static_cast<u32>(kT0 + 3));
      EXPECT_EQ(im.m_alpha, 0);
      EXPECT_EQ(im.m_talpha, 255);
      EXPECT_EQ(im.m_aspeed, 16);
      kvSetCalendarTime(kT0 + 2);
      im.CloseImageSet();  // a second call changes nothing
      EXPECT_EQ(im.m_closetime, static_cast<u32>(kT0 + 3));

      int frame = 0, closedAt = -1;
      for (; frame < 40; ++frame) {
        if (timeOut && frame == 3) kvSetCalendarTime(kT0 + 3);
        calc(im);
        if (im.closes && closedAt < 0) closedAt = frame;
      }
      EXPECT_EQ(im.closes, 1) << "once";
      EXPECT_NE(im.m_stat & RoWndImage::kClosed, 0);
      EXPECT_EQ(im.m_alpha, 255) << "faded out";
      // The zoom of 1 to 2 lands in its 20th frame (frame 19), after the fade (16 frames);
      // the close follows in the next.
      EXPECT_EQ(closedAt, timeOut ? 3 : 20);
    });
  }
  // With nothing else running the close waits for the fade-out (16 frames) alone.
  uitest::onElementHeap([&] {
    Screen s;
    ASSERT_EQ(kvSetCalendarTime(kT0), 1);
    TestImage im;
    openDirect(im, 0);
    im.CloseImageSet();
    int frame = 0;
    for (; frame < 40 && !im.closes; ++frame) calc(im);
    EXPECT_EQ(frame, 17) << "the fade ends in frame 15, the close comes in frame 16";
  });
}

// ---- Over the window manager ------------------------------------------------------------------

// A layout of the whole screen without buttons, whose frame names a cursor.
datapack::MenuLayout imageLayout() {
  datapack::MenuLayout l;
  l.id = kImageId;
  l.frame.w = 512;
  l.frame.h = 448;
  l.frame.shapes = {{6, 0, "menu    testcur "}};
  return l;
}

char g_actor[4];  // the target's actor (opaque)

struct World {
  TestImage image;
  CDuHelp help;
  CDuTitle title;
  CDuTarget target;
  Shapes shapes;
  uitest::MenuFixture* fixture = nullptr;
  CDuMenuCtrlData* window = nullptr;

  void frame() {
    ResetVirtualKey();
    fixture->frame();
  }
  CDuMenuCtrlData* open() {
    CDuMenuCtrlData* m = g_DuMenuMng.CreateDrawMenu(kImageId.c_str(), 1, 0);
    EXPECT_NE(m, nullptr);
    for (int i = 0; m && i < 40 && (g_DuMenuMng.m_pCurMCD != m || m->m_InputDelay > 0); ++i) frame();
    EXPECT_EQ(g_DuMenuMng.m_pCurMCD, m);
    return m;
  }
  std::string helpLine() const { return help.m_helpMes.m_mesBuf[2]; }
  std::string titleLine() const { return title.m_helpMes.m_mesBuf[2]; }
};

// Runs body in a zone with the picture window and the target name window in the window table
// (the target window keeps a target), the help and title lines, the mouse, and the pad at rest.
void withWorld(const std::function<void(World&)>& body) {
  uitest::onElementHeap([&] {
    Screen s;
    World w;
    g_image = &w.image;
    CDuHelp* const savedHelp = g_pDuHelp;
    CDuTitle* const savedTitle = g_pDuTitle;
    CDuTarget* const savedTarget = g_pDuTarget;
    g_pDuHelp = &w.help;
    g_pDuTitle = &w.title;
    g_pDuTarget = &w.target;
    {
      datapack::MenuLayout target = uitest::columnLayout(kTargetId, 0);
      uitest::MenuFixture f({{kImageId, DuPrimitiveOf(&g_image), 0x8, 0x01, 1, 0, 0, imageLayout(), true},
                             {kTargetId, DuPrimitiveOf(&g_pDuTarget), 0x8, 0x01, 1, 0, 0, target, true}});
      CObTarget& t = g_pDuInputCtrl->m_MainTarget;
      t.m_pTargetAct = reinterpret_cast<VmActor*>(g_actor);
      t.m_IsValidTarget = 1;
      CDuMouse mouse;
      QeMouseListener* const savedMouse = g_pDuMouse;
      g_pDuMouse = &mouse;
      w.fixture = &f;
      body(w);
      g_pDuMouse = savedMouse;
      t.m_pTargetAct = nullptr;
      t.m_IsValidTarget = 0;
    }
    g_pDuHelp = savedHelp;
    g_pDuTitle = savedTitle;
    g_pDuTarget = savedTarget;
    g_image = nullptr;
  });
}

// Opening hides the instance's frame and cursor (parked off screen) and its cursor sound, takes
// the key level of the picture and keeps the subclass's mode bits but the input bit; the
// target name window is closed while the picture is open, and opened again when it is
// destroyed, which also gives back the key level and empties the help and title lines.
TEST(RoWndImageWindow, OpeningAndDestroying) {
  withWorld([](World& w) {
    CDuMenuCtrlData* target = g_DuMenuMng.CreateDrawMenu(kTargetId.c_str(), 1, 0);
    ASSERT_NE(target, nullptr);
    w.frame();
    ASSERT_TRUE(w.target.IsDrawWindow());

    w.image.m_stat = RoWndImage::kCursorMode | RoWndImage::kInput | RoWndImage::kMagnet;
    w.image.m_cx = w.image.m_cy = 0;
    CDuMenuCtrlData* m = g_DuMenuMng.CreateDrawMenu(kImageId.c_str(), 1, 0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(w.image.m_stat, RoWndImage::kCursorMode | RoWndImage::kMagnet | RoWndImage::kAutoAlpha);
    EXPECT_EQ(w.image.m_cx, 200);
    EXPECT_EQ(w.image.m_cy, 160);
    EXPECT_EQ(m->m_EnableWindowDraw, 0);
    EXPECT_EQ(m->m_EnableCursolDraw, 0);
    EXPECT_EQ(m->m_EnableSeCursol, 0);
    ASSERT_NE(m->GetDrawCtrlCursol(), nullptr);
    EXPECT_EQ(m->GetDrawCtrlCursol()->m_LocX, -100);
    EXPECT_EQ(m->GetDrawCtrlCursol()->m_LocY, -100);
    EXPECT_EQ(GetKeyLevel(), RoWndImage::kKeyLevel);

    w.frame();
    EXPECT_FALSE(w.target.IsDrawWindow()) << "closed by the picture";
    w.image.m_help = const_cast<char*>("Pick a place.");
    w.image.m_title = const_cast<char*>("Map");
    w.frame();
    EXPECT_EQ(w.helpLine(), "Pick a place.");
    EXPECT_EQ(w.titleLine(), "Map");
    w.image.m_animecur = 1;

    g_DuMenuMng.DestroyDrawMenu(kImageId.c_str());
    EXPECT_EQ(GetKeyLevel(), 0xFFFFu);
    EXPECT_EQ(w.helpLine(), "");
    EXPECT_EQ(w.titleLine(), "");
    EXPECT_EQ(w.image.m_animecur, 0);
    EXPECT_TRUE(w.target.IsDrawWindow()) << "opened again";
  });
}

// The close turns off the instance's cursor and cancel sound and empties the help and title
// lines; while it runs the target name window may stay open.
TEST(RoWndImageWindow, ClosingLeavesTheTargetWindowAlone) {
  withWorld([](World& w) {
    CDuMenuCtrlData* m = w.open();
    ASSERT_NE(m, nullptr);
    w.image.m_help = const_cast<char*>("Pick a place.");
    w.image.m_title = const_cast<char*>("Map");
    w.frame();
    m->m_EnableCursolDraw = 1;
    w.image.CloseImageSet();
    EXPECT_EQ(m->m_EnableCursolDraw, 0);
    EXPECT_EQ(m->m_EnableSeCancel, 0);
    EXPECT_EQ(w.helpLine(), "");
    EXPECT_EQ(w.titleLine(), "");
    EXPECT_EQ(w.image.m_help, nullptr);
    EXPECT_EQ(w.image.m_title, nullptr);

    ASSERT_NE(g_DuMenuMng.CreateDrawMenu(kTargetId.c_str(), 1, 0), nullptr);
    for (int i = 0; i < 20; ++i) w.frame();
    EXPECT_TRUE(w.target.IsDrawWindow());
    EXPECT_EQ(w.image.closes, 1);
  });
}

// An automatic move hides the instance's cursor until it ends. The animated cursor takes the
// given file and is drawn at the cursor icon's point while the picture is shown.
TEST(RoWndImageWindow, TheInstanceCursor) {
  withWorld([](World& w) {
    CShape* icons[1] = {w.shapes.add(6, 6)};
    CShape* layers[1] = {w.shapes.add(1024, 896)};
    CDuMenuCtrlData* m = w.open();
    ASSERT_NE(m, nullptr);
    CDuDrawCtrlCursol* cursor = m->GetDrawCtrlCursol();
    ASSERT_NE(cursor, nullptr);
    alignas(4) u8 fileBytes[QeMenuShapeFile::kHeadSize] = {};  // a shape file of no shapes
    auto* file = reinterpret_cast<QeMenuShapeFile*>(fileBytes);

    w.image.picture(layers, 1.0f, 100, 100);
    w.image.m_icon = icons;
    w.image.m_iconmax = 1;
    w.image.m_cur = 0;
    w.image.m_curdx = -3;
    w.image.m_curdy = 5;
    for (int i = 0; i < 20 && w.image.m_alpha; ++i) w.frame();
    ASSERT_EQ(w.image.m_alpha, 0);
    w.frame();
    EXPECT_EQ(cursor->m_LocX, -100) << "no animated cursor: it stays parked";

    w.image.SetAnimeCursor(file);
    EXPECT_EQ(w.image.m_animecur, 1);
    EXPECT_EQ(m->m_EnableCursolDraw, 1);
    EXPECT_EQ(cursor->m_CursolShapes[0], file);
    EXPECT_EQ(cursor->m_isAnim, 1);
    w.frame();
    EXPECT_EQ(cursor->m_LocX, 197);
    EXPECT_EQ(cursor->m_LocY, 165);

    w.image.m_stat |= RoWndImage::kInput;
    w.image.SetPosAuto(150, 150);
    EXPECT_EQ(m->m_EnableCursolDraw, 0) << "hidden during the move";
    for (int i = 0; i < 20 && (w.image.m_stat & RoWndImage::kAutoPos); ++i) w.frame();
    EXPECT_EQ(w.image.m_stat & RoWndImage::kAutoPos, 0);
    EXPECT_EQ(m->m_EnableCursolDraw, 1) << "drawn again after it";

    w.image.SetAnimeCursor(nullptr);
    EXPECT_EQ(w.image.m_animecur, 0);
    EXPECT_EQ(m->m_EnableCursolDraw, 0);
  });
  // Without an instance only the flag is cleared.
  TestImage im;
  im.m_animecur = 1;
  alignas(4) u8 fileBytes[QeMenuShapeFile::kHeadSize] = {};
  im.SetAnimeCursor(reinterpret_cast<QeMenuShapeFile*>(fileBytes));
  EXPECT_EQ(im.m_animecur, 0);
}

// ---- Labels -----------------------------------------------------------------------------------

// A label's place: its offset from the icon's top-left corner, or by placement code with the
// icon's size (11 x 7, centred from (95, 97)), the text's width (42) and height (12), halves
// and quarters rounded down; the language picks the byte of anmcnt. An item whose icon index
// names no icon draws no icon and places its label as for an icon of size 0 at the item's
// point, in the neutral colour.
TEST(RoWndImage, LabelPlacesAndColours) {
  Screen s;
  Shapes shapes;
  CShape* icons[2] = {shapes.add(11, 7), nullptr};
  char text[] = "Camp";
  struct Case {
    const char* what;
    char stat;
    int icon;
    s16 anmcnt, anmmax;
    int language;
    short x, y;
    u32 colour;
  };
  constexpr char P = _RO_WNDITEM::kShown | _RO_WNDITEM::kPlaced;
  constexpr char T = _RO_WNDITEM::kTopLeft;
  const Case cases[] = {
      {"offset from the icon's corner", 1, 0, 0, 0, 1, 98, 95, 0x60804040u},
      {"code 0: above, centred", P, 0, 0, 1, 1, 79, 84, 0x60806060u},
      {"code 1: below, centred", P, 0, 1, 2, 1, 79, 105, 0x60808080u},
      {"code 2: left", P, 0, 2, 3, 1, 50, 97, 0x60606060u},
      {"code 3: right", P, 0, 3, 0, 1, 108, 97, 0x60804040u},
      {"code 4: above, shifted left", P, 0, 4, 0, 1, 70, 84, 0x60804040u},
      {"code 5: above, shifted right", P, 0, 5, 0, 1, 90, 84, 0x60804040u},
      {"code 6: below, shifted left", P, 0, 6, 0, 1, 70, 105, 0x60804040u},
      {"code 7: below, shifted right", P, 0, 7, 0, 1, 90, 105, 0x60804040u},
      {"code 8: right", P, 0, 8, 0, 1, 108, 97, 0x60804040u},
      {"code 200: right", P, 0, 200, 0, 1, 108, 97, 0x60804040u},
      {"the high byte outside Japanese", P, 0, 0x0302, 0, 2, 108, 97, 0x60804040u},
      {"the low byte in Japanese", P, 0, 0x0302, 0, 1, 50, 97, 0x60804040u},
      {"anchored at its corner", P | T, 0, 3, 0, 1, 113, 100, 0x60804040u},
      {"a colour index past the table", P, 0, 3, 4, 1, 108, 97, 0x60808080u},
      {"a negative colour index", P, 0, 3, -1, 1, 108, 97, 0x60808080u},
      {"no icon: offset from the item's point", 1, 5, 0, 0, 1, 103, 98, 0x60808080u},
      {"negative icon index", 1, -1, 0, 1, 1, 103, 98, 0x60808080u},
      {"an empty icon slot", P, 1, 1, 0, 1, 79, 101, 0x60808080u},
      {"no icon, code 0", P, 7, 0, 0, 1, 79, 87, 0x60808080u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KvTextHooks kv;
    static int language = 1;
    language = c.language;
    kv.language = [] { return language; };
    KvSetTextHooks(kv);
    TestImage im;
    im.textWidth = 42;
    im.m_icon = icons;
    im.m_iconmax = 2;
    _RO_WNDITEM it = item(100, 100, c.stat);
    it.icon = static_cast<char>(c.icon);
    it.alpha = 0x60;
    it.dx = 3;
    it.dy = -2;
    it.anmcnt = c.anmcnt;
    it.anmmax = c.anmmax;
    it.str = text;
    im.PrintItem(&it);
    ASSERT_EQ(im.labels.size(), 1u);
    EXPECT_EQ(im.labels[0].x, c.x);
    EXPECT_EQ(im.labels[0].y, c.y);
    EXPECT_EQ(im.labels[0].text, "Camp");
    EXPECT_EQ(im.labels[0].colour, c.colour);
  }
  KvSetTextHooks({});

  // No label: the no-label bit, no text, or an item that is not drawn at all.
  TestImage im;
  im.m_icon = icons;
  im.m_iconmax = 2;
  _RO_WNDITEM quiet = item(100, 100, _RO_WNDITEM::kShown | _RO_WNDITEM::kNoLabel);
  quiet.alpha = 0x60;
  quiet.str = text;
  _RO_WNDITEM noText = item(100, 100);
  noText.alpha = 0x60;
  _RO_WNDITEM faded = item(100, 100);
  faded.str = text;
  for (_RO_WNDITEM* it : {&quiet, &noText, &faded, static_cast<_RO_WNDITEM*>(nullptr)}) im.PrintItem(it);
  EXPECT_TRUE(im.labels.empty());

  // A point far off the screen saturates instead of overflowing while the icon's half and the
  // label's offset are taken off it.
  _RO_WNDITEM far = item(100, 100);
  far.icon = 0;
  far.alpha = 0x60;
  far.dx = -3;
  far.str = text;
  im.m_zx = 1e12f;
  im.PrintItem(&far);
  ASSERT_EQ(im.labels.size(), 1u);
  EXPECT_EQ(im.labels[0].x, -32768);
  EXPECT_EQ(im.labels[0].y, 97);
  // So do the picture's layers and the items drawn over them in a frame.
  im.m_image = icons;
  im.m_imagemax = 1;
  im.m_scale = 4.0f;
  im.m_item = &far;
  im.m_itemmax = 1;
  im.m_alpha = 0;
  im.OnDrawPrimitive();
  EXPECT_EQ(im.labels.size(), 2u);
}

// ---- Drawing ----------------------------------------------------------------------------------

constexpr u32 kFontMark = 1;  // the texel row of the font's glyphs

// The ASCII menu font: glyph n a 6 x 8 box sampling texel column n, light grey.
datapack::YshFile fontFile() {
  datapack::YshFile f;
  f.name = "font    fontshp ";
  f.textures = {uitest::plainTextureName()};
  for (int n = 0; n < 116; ++n) {
    datapack::YshCell c = datapack::yshRectCell(0, 0, 0, 6, 8, static_cast<u32>(n), kFontMark);
    for (u32& k : c.cols) k = 0x80C0C0C0u;
    datapack::YshShape s;
    s.cells = {c};
    f.shapes.push_back(s);
  }
  return f;
}
// Two layers (a 160 x 120 field and a 64 x 40 lake inside it), the icons and the overlay.
datapack::YshFile pictureFile() {
  datapack::YshFile f = uitest::plainShapes("menu    testpict", {{160, 120, 0x80308030u}, {64, 40, 0x80A06020u}});
  datapack::YshCell& lake = f.shapes[1].cells[0];
  lake = datapack::yshRectCell(0, 40, 30, 64, 40, 0, 0);
  for (u32& k : lake.cols) k = 0x80A06020u;
  return f;
}
datapack::YshFile iconFile() {
  return uitest::plainShapes("menu    testicon", {{8, 8, 0x800000E0u}, {12, 6, 0x8000E0E0u}, {10, 10, 0x80E00000u},
                                                  {6, 6, 0x80E0E0E0u}, {320, 240, 0x80101010u}});
}

bool sameDraws(const std::vector<DrawnQuad>& a, const std::vector<DrawnQuad>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].x16 != b[i].x16 || a[i].y16 != b[i].y16 || a[i].w16 != b[i].w16 || a[i].h16 != b[i].h16 ||
        a[i].rgba != b[i].rgba || a[i].alpha != b[i].alpha || a[i].u0 != b[i].u0)
      return false;
  return true;
}

class ImageDrawTest : public uitest::DrawTest {
 protected:
  ~ImageDrawTest() override {
    for (QeMenuShapeFile*& f : g_shape) f = nullptr;
  }
  void withShapes(const std::function<void()>& body) {
    run({fontFile(), pictureFile(), iconFile()}, [&] {
      RoCommonInit();
      ASSERT_NE(g_shape[0], nullptr);
      picture_ = shapeFile("menu    testpict");
      icons_ = shapeFile("menu    testicon");
      ASSERT_NE(picture_, nullptr);
      ASSERT_NE(icons_, nullptr);
      layers_[0] = DuShapeOf(picture_, 0);
      layers_[1] = DuShapeOf(picture_, 1);
      for (int i = 0; i < 4; ++i) icon_[i] = DuShapeOf(icons_, i);
      overlay_[0] = DuShapeOf(icons_, 4);
      body();
    });
  }
  QeMenuShapeFile* picture_ = nullptr;
  QeMenuShapeFile* icons_ = nullptr;
  CShape* layers_[2] = {};
  CShape* icon_[4] = {};
  CShape* overlay_[1] = {};
};

// What one frame draws, in order, against the drawers at hand-worked places: the layers at
// the picture position scaled by the zoom, the items (icon centred, at its corner, rotated;
// the label), the overlay at (0, 0) scaled by 4, the cursor icon; while the picture fades only
// the layers, dimmed by the fade.
TEST_F(ImageDrawTest, OneFrameInOrder) {
  withShapes([&] {
    TestImage im(layers_, 2, 0, 0, 2.0f);
    im.m_zx = 10.25f;
    im.m_zy = 20.0f;
    im.m_idiffx = 5;
    im.m_idiffy = -3;
    im.m_icon = icon_;
    im.m_iconmax = 4;
    im.m_filter = overlay_;
    im.m_filtermax = 1;
    im.m_cur = 3;
    im.m_cx = 200;
    im.m_cy = 160;
    im.m_curdx = -3;
    im.m_curdy = -3;
    char camp[] = "Camp";
    std::vector<_RO_WNDITEM> items(3);
    items[0] = item(30, 20);  // screen (30, 6): the 8 x 8 icon from (26, 2)
    items[0].icon = 0;
    items[0].alpha = 128;
    items[0].str = camp;
    items[0].dx = 10;
    items[0].anmmax = 1;
    items[1] = item(60, 40, _RO_WNDITEM::kShown | _RO_WNDITEM::kTopLeft);  // screen (90, 46)
    items[1].icon = 1;
    items[1].alpha = 64;
    items[2] = item(80, 70, _RO_WNDITEM::kShown | _RO_WNDITEM::kRotate);  // screen (130, 106): from (125, 101)
    items[2].icon = 2;
    items[2].alpha = 128;
    items[2].dir = 0.5f;
    im.m_item = items.data();
    im.m_itemmax = 3;
    _RO_WNDITEM extra = item(40, 30);  // screen (50, 26), no icon (index 9)
    extra.icon = 9;
    extra.alpha = 128;
    im.m_extitem = &extra;
    im.m_extitemmax = 1;

    im.m_alpha = 0;
    const std::vector<DrawnQuad> drawn = frame([&] { im.OnDrawPrimitive(); });
    const std::vector<DrawnQuad> expected = frame([&] {
      layers_[0]->ExtraDraw(-20, -39, 2.0f, 2.0f, 0x78404040u, 0, 68, 0);
      layers_[1]->ExtraDraw(-20, -39, 2.0f, 2.0f, 0x78404040u, 0, 68, 0);
      icon_[0]->ExtraDraw(26, 2, 1.0f, 1.0f, 0x80808080u, 0, 68, 0);
      RoDrawString(36, 2, camp, 0x80806060u);
      icon_[1]->ExtraDraw(90, 46, 1.0f, 1.0f, 0x40808080u, 0, 68, 0);
      icon_[2]->DrawRotate(125, 101, 0.5f, 0x80808080u, 68, 1.0f, 1);
      overlay_[0]->ExtraDraw(0, 0, 4.0f, 4.0f, 0x80404040u, 0, 68, 0);
      icon_[3]->Draw(197, 157, kNeutral, 0, 0);
    });
    ASSERT_GT(expected.size(), 8u);
    EXPECT_TRUE(sameDraws(drawn, expected));
    ASSERT_EQ(im.labels.size(), 1u);
    EXPECT_EQ(im.labels[0].x, 36);
    EXPECT_EQ(im.labels[0].y, 2);

    // Fading: the layers at (255 - 100) / 2 = 77 in the top byte, then only the overlay.
    im.m_alpha = 100;
    const std::vector<DrawnQuad> fading = frame([&] { im.OnDrawPrimitive(); });
    const std::vector<DrawnQuad> dimmed = frame([&] {
      layers_[0]->ExtraDraw(-20, -39, 2.0f, 2.0f, 0x4D404040u, 0, 68, 0);
      layers_[1]->ExtraDraw(-20, -39, 2.0f, 2.0f, 0x4D404040u, 0, 68, 0);
      overlay_[0]->ExtraDraw(0, 0, 4.0f, 4.0f, 0x80404040u, 0, 68, 0);
    });
    EXPECT_TRUE(sameDraws(fading, dimmed));

    // No picture, no layer slot, no overlay slot: nothing of them is drawn.
    CShape* empty[2] = {nullptr, nullptr};
    im.m_image = nullptr;
    im.m_filter = empty;
    im.m_item = nullptr;
    im.m_extitem = nullptr;
    im.m_cur = -1;
    EXPECT_TRUE(frame([&] { im.OnDrawPrimitive(); }).empty());
    im.m_image = empty;
    im.m_imagemax = 2;
    EXPECT_TRUE(frame([&] { im.OnDrawPrimitive(); }).empty());
  });
}

// Three items on the two-layer picture, the first labelled: at zoom 1 and at zoom 2 (the
// icons keep their size, the positions double).
TEST_F(ImageDrawTest, ThreeItemsAtZoomOneAndTwo) {
  withShapes([&] {
    char camp[] = "Camp";
    std::vector<_RO_WNDITEM> items(3);
    items[0] = item(30, 20, _RO_WNDITEM::kShown | _RO_WNDITEM::kPlaced);
    items[0].icon = 0;
    items[0].alpha = 128;
    items[0].str = camp;
    items[0].anmcnt = 1;  // below, centred
    items[0].anmmax = 0;
    items[1] = item(70, 45, _RO_WNDITEM::kShown | _RO_WNDITEM::kTopLeft);
    items[1].icon = 1;
    items[1].alpha = 128;
    items[2] = item(120, 90, _RO_WNDITEM::kShown | _RO_WNDITEM::kRotate);
    items[2].icon = 2;
    items[2].alpha = 128;
    items[2].dir = 0.6f;
    for (float zoom : {1.0f, 2.0f}) {
      SCOPED_TRACE(zoom);
      clear(0);
      TestImage im(layers_, 2, 0, 0, zoom);
      im.m_zx = im.m_zy = 0.0f;
      im.m_alpha = 0;
      im.m_icon = icon_;
      im.m_iconmax = 3;
      im.m_item = items.data();
      im.m_itemmax = 3;
      frame([&] { im.OnDrawPrimitive(); });
      ASSERT_EQ(im.labels.size(), 1u);
      EXPECT_EQ(im.labels[0].y, static_cast<short>(20 * zoom - 4 + 8 + 1));
      uitest::expectGolden(zoom == 1.0f ? "picture_window_zoom1.png" : "picture_window_zoom2.png",
                           picture(0, 0, 320, 240));
    }
  });
}

}  // namespace
}  // namespace ro_wnd_image_test

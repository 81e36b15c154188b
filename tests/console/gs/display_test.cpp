// The display read circuits and their merge.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "tests/console/gs/gs_test_util.h"

namespace {

using namespace gstest;

u64 pmode(u32 en1, u32 en2, u32 mmod, u32 slbg, u32 alp) {
  return en1 | en2 << 1 | 1 << 2 | mmod << 5 | slbg << 7 | alp << 8;
}
u64 dispfb(u32 fbp, u32 fbw, u32 psm, u32 dbx, u32 dby) {
  return fbp | fbw << 9 | psm << 15 | u64{dbx} << 32 | u64{dby} << 43;
}
// A window of w x h picture pixels at (x, y), each four clocks wide.
u64 display(u32 x, u32 y, u32 w, u32 h) {
  return (x * 4) | y << 12 | 3u << 23 | u64{w * 4 - 1} << 32 | u64{h - 1} << 44;
}

u32 at(const DisplayImage& img, u32 x, u32 y) {
  const u8* p = &img.rgba[(y * img.width + x) * 4];
  return p[0] | p[1] << 8 | p[2] << 16 | u32{p[3]} << 24;
}

class GsDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    // Buffer 1 (page 0, 64 wide, 32-bit): pixel (x, y) = (10 x, 10 y, 200, alpha 0x40).
    // Buffer 2 (page 16, 64 wide, 16-bit): all (31, 0, 16).
    for (u32 y = 0; y < 8; ++y)
      for (u32 x = 0; x < 8; ++x) {
        gs.memory().writePixel(PSMCT32, 0, 1, x, y, rgba(10 * x, 10 * y, 200, 0x40));
        gs.memory().writePixel(PSMCT16, 16 * 32, 1, x, y, 31 | 16 << 10);
      }
    gs.writePrivileged(PrivReg::DISPFB1, dispfb(0, 1, PSMCT32, 1, 2));
    gs.writePrivileged(PrivReg::DISPLAY1, display(0, 0, 4, 2));
    gs.writePrivileged(PrivReg::DISPFB2, dispfb(16, 1, PSMCT16, 0, 0));
    gs.writePrivileged(PrivReg::DISPLAY2, display(0, 0, 4, 2));
    gs.writePrivileged(PrivReg::BGCOLOR, 1 | 2 << 8 | 3 << 16);
  }
  Gs gs;
};

TEST_F(GsDisplay, OneCircuitShowsItsWindowOfTheBuffer) {
  gs.writePrivileged(PrivReg::PMODE, pmode(1, 0, 1, 0, 255));
  const DisplayImage img = gs.readDisplay();
  ASSERT_EQ(img.width, 4u);
  ASSERT_EQ(img.height, 2u);
  EXPECT_EQ(at(img, 0, 0), rgba(10, 20, 200, 255));  // DBX 1, DBY 2
  EXPECT_EQ(at(img, 3, 1), rgba(40, 30, 200, 255));

  gs.writePrivileged(PrivReg::PMODE, pmode(0, 1, 1, 0, 255));
  const DisplayImage two = gs.readDisplay();
  EXPECT_EQ(at(two, 2, 1), rgba(255, 0, 132, 255));  // 5-bit channels widened

  gs.writePrivileged(PrivReg::PMODE, pmode(0, 0, 1, 0, 255));
  EXPECT_EQ(gs.readDisplay().width, 0u);
}

TEST_F(GsDisplay, MergeWeighsCircuitOneOverCircuitTwoOrTheBackground) {
  struct Case {
    u64 pmodeValue;
    u32 expected;  // picture pixel (0, 0): circuit 1 shows (10, 20, 200), circuit 2 (255, 0, 132)
  };
  const Case cases[] = {
      {pmode(1, 1, 1, 0, 255), rgba(10, 20, 200, 255)},
      {pmode(1, 1, 1, 0, 0), rgba(255, 0, 132, 255)},
      {pmode(1, 1, 1, 0, 0x80), rgba((10 * 128 + 255 * 127) / 255, (20 * 128) / 255, (200 * 128 + 132 * 127) / 255, 255)},
      // MMOD 0: circuit 1's own alpha 0x40 is one half.
      {pmode(1, 1, 0, 0, 0), rgba((10 * 128 + 255 * 127) / 255, (20 * 128) / 255, (200 * 128 + 132 * 127) / 255, 255)},
      // SLBG: over the background colour instead of circuit 2.
      {pmode(1, 1, 1, 1, 0), rgba(1, 2, 3, 255)},
  };
  for (const Case& c : cases) {
    gs.writePrivileged(PrivReg::PMODE, c.pmodeValue);
    EXPECT_EQ(at(gs.readDisplay(), 0, 0), c.expected) << std::hex << c.pmodeValue;
  }
}

// Every pixel of a row is merged alike, whatever its place in the row: a 7-pixel window of
// pixels with their own alphas (MMOD 0) and a fixed weight (MMOD 1).
TEST_F(GsDisplay, MergeWeighsEveryPixelOfARowAlike) {
  const u32 alphas[7] = {0x00, 0x01, 0x3F, 0x40, 0x7F, 0x80, 0xFF};
  for (u32 x = 0; x < 7; ++x) gs.memory().writePixel(PSMCT32, 0, 1, x, 0, rgba(255 - 30 * x, 7 * x, 0, alphas[x]));
  gs.writePrivileged(PrivReg::DISPFB1, dispfb(0, 1, PSMCT32, 0, 0));
  gs.writePrivileged(PrivReg::DISPLAY1, display(0, 0, 7, 1));
  gs.writePrivileged(PrivReg::DISPLAY2, display(0, 0, 7, 1));
  for (u32 mmod : {0u, 1u}) {
    gs.writePrivileged(PrivReg::PMODE, pmode(1, 1, mmod, 0, 0x5A));
    const DisplayImage img = gs.readDisplay();
    ASSERT_EQ(img.width, 7u);
    for (u32 x = 0; x < 7; ++x) {
      const u32 a = mmod ? 0x5A : std::min<u32>(255, alphas[x] * 2);
      auto ch = [a](u32 t, u32 u) { return (t * a + u * (255 - a)) / 255; };
      EXPECT_EQ(at(img, x, 0), rgba(ch(255 - 30 * x, 255), ch(7 * x, 0), ch(0, 132), 255))
          << "mmod " << mmod << " x " << x;
    }
  }
}

// Both circuits on one buffer a line apart (a flicker filter): each picture row merges a
// buffer row over the one above it.
TEST_F(GsDisplay, CircuitsOnOneBufferALineApart) {
  gs.writePrivileged(PrivReg::DISPFB2, dispfb(0, 1, PSMCT32, 1, 2));
  gs.writePrivileged(PrivReg::DISPLAY1, display(0, 0, 4, 4));
  gs.writePrivileged(PrivReg::DISPLAY2, display(0, 1, 4, 4));
  gs.writePrivileged(PrivReg::PMODE, pmode(1, 1, 1, 0, 0x80));
  const DisplayImage img = gs.readDisplay();
  ASSERT_EQ(img.height, 5u);
  auto ch = [](u32 t, u32 u) { return (t * 0x80 + u * 0x7F) / 255; };
  for (u32 y = 1; y < 4; ++y)
    for (u32 x = 0; x < 4; ++x)
      EXPECT_EQ(at(img, x, y), rgba(10 * (x + 1), ch(10 * (y + 2), 10 * (y + 1)), 200, 255)) << x << ", " << y;
  EXPECT_EQ(at(img, 2, 0), rgba(ch(30, 1), ch(20, 2), ch(200, 3), 255));  // over the background
  EXPECT_EQ(at(img, 2, 4), rgba(30, 50, 200, 255));                       // circuit 2 alone
}

TEST_F(GsDisplay, WindowsAtDifferentPlacesAndFieldMode) {
  gs.writePrivileged(PrivReg::PMODE, pmode(1, 1, 1, 0, 255));
  gs.writePrivileged(PrivReg::DISPLAY2, display(2, 1, 4, 2));  // circuit 2 two right, one down
  DisplayImage img = gs.readDisplay();
  ASSERT_EQ(img.width, 6u);
  ASSERT_EQ(img.height, 3u);
  EXPECT_EQ(at(img, 0, 0), rgba(10, 20, 200, 255));  // circuit 1
  EXPECT_EQ(at(img, 5, 2), rgba(255, 0, 132, 255));  // only circuit 2
  EXPECT_EQ(at(img, 0, 2), rgba(1, 2, 3, 255));      // neither: background

  // Interlaced field mode: each buffer line fills two picture lines.
  gs.writePrivileged(PrivReg::DISPLAY2, display(0, 0, 4, 2));
  gs.writePrivileged(PrivReg::DISPLAY1, display(0, 0, 4, 4));
  gs.writePrivileged(PrivReg::SMODE2, 3);
  img = gs.readDisplay();
  ASSERT_EQ(img.height, 4u);
  EXPECT_EQ(at(img, 0, 0), at(img, 0, 1));
  EXPECT_EQ(at(img, 0, 2), rgba(10, 30, 200, 255));
  gs.writePrivileged(PrivReg::SMODE2, 1);  // frame mode reads every line
  img = gs.readDisplay();
  EXPECT_EQ(at(img, 0, 1), rgba(10, 30, 200, 255));
}

// The read-out waits for what is queued to draw into the buffers it shows, not for the
// rest: at any thread count the picture holds every primitive drawn into them before it,
// among primitives still queued for another buffer (both circuits, in frame and in field
// mode, one window wrapping past the buffer's last column).
TEST(GsDisplayThreads, TheReadOutShowsEveryPrimitiveDrawnIntoItsBuffers) {
  auto draw = [](Gs& gs) {
    gs.writeRegister(Reg::SCISSOR_1, scissor(0, 639, 0, 447));
    gs.writeRegister(Reg::XYOFFSET_1, 0);
    gs.writeRegister(Reg::TEST_1, test(0, 0, 0, 0, 0, 0, 1, ZTST_ALWAYS));
    gs.writeRegister(Reg::PRMODECONT, 1);
    for (u32 round = 0; round < 3; ++round) {
      // A large sprite into buffer B (page 300), then many small ones into A (page 0) and
      // C (page 150, a 16-bit buffer).
      gs.writeRegister(Reg::FRAME_1, frame(300, 10, PSMCT32));
      gs.writeRegister(Reg::PRIM, prim(SPRITE));
      gs.writeRegister(Reg::RGBAQ, rgbaq(round * 50, 9, 9, 0x80));
      gs.writeRegister(Reg::XYZ2, xyz(0, 0, 0));
      gs.writeRegister(Reg::XYZ2, xyz(640 * 16, 448 * 16, 0));
      for (u32 i = 0; i < 120; ++i) {
        gs.writeRegister(Reg::FRAME_1, i & 1 ? frame(150, 10, PSMCT16) : frame(0, 10, PSMCT32));
        gs.writeRegister(Reg::PRIM, prim(SPRITE));
        gs.writeRegister(Reg::RGBAQ, rgbaq(i * 2 + round, 255 - i, round * 70, 0x80));
        const u32 x = (i * 37 + round * 11) % 600, y = (i * 53) % 420;
        gs.writeRegister(Reg::XYZ2, xyz(x * 16, y * 16, 0));
        gs.writeRegister(Reg::XYZ2, xyz((x + 40) * 16, (y + 28) * 16, 0));
      }
    }
  };
  auto show = [](Gs& gs, u32 smode2) {
    gs.writePrivileged(PrivReg::PMODE, pmode(1, 1, 1, 0, 0x70));
    gs.writePrivileged(PrivReg::SMODE2, smode2);
    gs.writePrivileged(PrivReg::DISPFB1, dispfb(0, 10, PSMCT32, 0, 0));
    gs.writePrivileged(PrivReg::DISPLAY1, display(0, 0, 640, 448));
    gs.writePrivileged(PrivReg::DISPFB2, dispfb(150, 10, PSMCT16, 2000, 3));
    gs.writePrivileged(PrivReg::DISPLAY2, display(8, 4, 600, 400));
  };
  for (u32 smode2 : {1u, 3u}) {
    Gs reference(0);
    show(reference, smode2);
    draw(reference);
    const DisplayImage expected = reference.readDisplay();
    for (int threads : {1, 2, 3, 8}) {
      Gs gs(threads);
      show(gs, smode2);
      draw(gs);
      const DisplayImage img = gs.readDisplay();
      EXPECT_EQ(img.width, expected.width);
      EXPECT_TRUE(img.rgba == expected.rgba) << threads << " threads, SMODE2 " << smode2;
    }
  }
}

// A read-out after another gives the picture a GS that never read out gives, whatever
// happened between the two: nothing, a primitive into a shown buffer or into another one,
// an upload, a local copy, a write to memory, a state loaded, a register of the read-out
// changed (at 0 and at 3 drawing threads).
TEST(GsDisplayThreads, AReadOutAfterAnotherShowsWhatChangedBetween) {
  auto show = [](Gs& gs) {
    gs.writePrivileged(PrivReg::PMODE, pmode(1, 1, 1, 0, 0x70));
    gs.writePrivileged(PrivReg::DISPFB1, dispfb(0, 1, PSMCT32, 0, 0));
    gs.writePrivileged(PrivReg::DISPLAY1, display(0, 0, 48, 40));
    gs.writePrivileged(PrivReg::DISPFB2, dispfb(16, 1, PSMCT16, 0, 0));
    gs.writePrivileged(PrivReg::DISPLAY2, display(0, 0, 48, 40));
    gs.writeRegister(Reg::SCISSOR_1, scissor(0, 63, 0, 63));
    gs.writeRegister(Reg::XYOFFSET_1, 0);
    gs.writeRegister(Reg::TEST_1, test(0, 0, 0, 0, 0, 0, 1, ZTST_ALWAYS));
    gs.writeRegister(Reg::PRMODECONT, 1);
  };
  auto sprite = [](Gs& gs, u32 fbp, u32 psm, u32 x0, u32 y0, u32 x1, u32 y1, u32 colour) {
    gs.writeRegister(Reg::FRAME_1, frame(fbp, 1, psm));
    gs.writeRegister(Reg::PRIM, prim(SPRITE));
    gs.writeRegister(Reg::RGBAQ, rgbaq(colour & 0xFF, colour >> 8 & 0xFF, colour >> 16 & 0xFF, 0x80));
    gs.writeRegister(Reg::XYZ2, xyz(x0 * 16, y0 * 16, 0));
    gs.writeRegister(Reg::XYZ2, xyz(x1 * 16, y1 * 16, 0));
  };
  auto picture = [&](Gs& gs) {
    sprite(gs, 0, PSMCT32, 0, 0, 64, 64, 0x204060);
    sprite(gs, 16, PSMCT16, 0, 0, 64, 64, 0x808000);
    sprite(gs, 0, PSMCT32, 5, 7, 30, 20, 0xF01010);
  };
  auto transfer = [](Gs& gs, u64 blt, u64 pos, u32 w, u32 h, u32 dir) {
    gs.writeRegister(Reg::BITBLTBUF, blt);
    gs.writeRegister(Reg::TRXPOS, pos);
    gs.writeRegister(Reg::TRXREG, trxreg(w, h));
    gs.writeRegister(Reg::TRXDIR, dir);
  };
  const std::vector<u8> saved = [&] {
    Gs other(0);
    show(other);
    sprite(other, 0, PSMCT32, 0, 0, 64, 64, 0x10A0A0);
    return other.saveState();
  }();
  struct Case {
    const char* what;
    std::function<void(Gs&)> change;
  };
  const Case cases[] = {
      {"nothing", [](Gs&) {}},
      {"a sprite into circuit 1's buffer", [&](Gs& gs) { sprite(gs, 0, PSMCT32, 20, 30, 44, 38, 0x30C030); }},
      {"a sprite into circuit 2's 16-bit buffer", [&](Gs& gs) { sprite(gs, 16, PSMCT16, 40, 2, 47, 39, 0x0000F8); }},
      {"a sprite into a buffer not shown", [&](Gs& gs) { sprite(gs, 40, PSMCT32, 0, 0, 64, 64, 0xFFFFFF); }},
      {"an upload into a shown buffer",
       [&](Gs& gs) {
         transfer(gs, bitbltbuf(0, 0, 0, 0, 1, PSMCT32), trxpos(0, 0, 33, 3), 4, 2, 0);
         std::vector<u64> words(4, 0x00FF00FF00FF00FFull);
         gs.writeImageData(words);
       }},
      {"a local copy into a shown buffer",
       [&](Gs& gs) {
         sprite(gs, 40, PSMCT32, 0, 0, 64, 64, 0x0080FF);
         transfer(gs, bitbltbuf(40 * 32, 1, PSMCT32, 0, 1, PSMCT32), trxpos(0, 0, 8, 24), 16, 8, 2);
       }},
      {"a pixel written to memory", [](Gs& gs) { gs.memory().writePixel(PSMCT32, 0, 1, 3, 3, rgba(1, 2, 3, 0x80)); }},
      {"a state loaded", [&](Gs& gs) { ASSERT_TRUE(gs.loadState(saved)); }},
      {"circuit 1 moved across its buffer",
       [](Gs& gs) { gs.writePrivileged(PrivReg::DISPFB1, dispfb(0, 1, PSMCT32, 4, 6)); }},
      {"the merge's weight", [](Gs& gs) { gs.writePrivileged(PrivReg::PMODE, pmode(1, 1, 1, 0, 0x20)); }},
      {"the background, circuit 2 off",
       [](Gs& gs) {
         gs.writePrivileged(PrivReg::BGCOLOR, 9 | 99 << 8 | 199 << 16);
         gs.writePrivileged(PrivReg::PMODE, pmode(1, 0, 1, 0, 0x70));
       }},
  };
  for (const Case& c : cases) {
    Gs reference(0);
    show(reference);
    picture(reference);
    c.change(reference);
    const DisplayImage expected = reference.readDisplay();
    for (int threads : {0, 3}) {
      Gs gs(threads);
      show(gs);
      picture(gs);
      const DisplayImage first = gs.readDisplay();
      c.change(gs);
      const DisplayImage img = gs.readDisplay();
      EXPECT_EQ(img.width, expected.width) << c.what;
      EXPECT_TRUE(img.rgba == expected.rgba) << c.what << ", " << threads << " threads";
      EXPECT_TRUE(gs.readDisplay().rgba == expected.rgba) << c.what << ", read again";
    }
  }
}

}  // namespace

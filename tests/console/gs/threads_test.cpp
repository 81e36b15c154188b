// Drawing on threads gives the pixels drawing on the caller gives: random streams of every
// kind of primitive, blend, format, test, scissor and mask (frames and depth buffers that
// share pages, textures read from the frame being drawn, transfers, local copies and
// read-backs between the primitives), replayed on a GS without threads and on GSs with 1,
// 2, 3 and 8, and the whole local memory and what was read back compared.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "tests/console/gs/gs_test_util.h"

namespace {

using namespace gstest;

// One write of a stream: a register, or image data for the open transfer; or a read of
// what a local-to-host transfer gives.
struct Op {
  u8 reg;
  u64 value;
  std::vector<u64> data;
  bool readBack = false;
};

// Local memory filled from a fixed random sequence, which is returned to go on with; both
// contexts' scissors on the whole 640 x 448 frame and their offsets at 0; primitives taking
// their attributes from PRIM.
std::mt19937 randomMemoryWholeScissors(Gs& gs, u32 seed) {
  std::mt19937 fill(seed);
  u8* bytes = gs.memory().bytes();
  for (std::size_t i = 0; i < LocalMemory::kBytes; i += 4) {
    const u32 v = static_cast<u32>(fill());
    std::memcpy(bytes + i, &v, 4);
  }
  gs.writeRegister(Reg::PRMODECONT, 1);
  for (int ctx = 0; ctx < 2; ++ctx) {
    gs.writeRegister(static_cast<u8>(0x40 + ctx), scissor(0, 639, 0, 447));
    gs.writeRegister(static_cast<u8>(0x18 + ctx), 0);
  }
  return fill;
}

// Slow work for the threads of rows y0..y1: `count` blended bilinear sprites across a
// 640-wide 32-bit frame at block `frameBlock`, magnifying the texture at block `tex`, which
// nothing here changes; no depth written.
void slowPasses(Gs& gs, u32 frameBlock, u32 zBlock, u32 tex, int count, int y0, int y1) {
  gs.writeRegister(Reg::FRAME_1, frame(frameBlock / 32, 10, PSMCT32));
  gs.writeRegister(Reg::ZBUF_1, zbuf(zBlock / 32, PSMZ32, true));
  gs.writeRegister(Reg::TEST_1, test(0, 0, 0, 0, 0, 0, 1, ZTST_ALWAYS));
  gs.writeRegister(Reg::ALPHA_1, alpha(0, 1, 2, 1, 0x50));
  gs.writeRegister(Reg::TEX0_1, tex0(tex, 4, PSMCT32, 8, 7, 1, TFX_MODULATE));
  gs.writeRegister(Reg::TEX1_1, 0x60);
  gs.writeRegister(Reg::CLAMP_1, clamp(WM_CLAMP, WM_CLAMP));
  for (int i = 0; i < count; ++i) {
    gs.writeRegister(Reg::PRIM, prim(SPRITE, TME | FST | ABE));
    gs.writeRegister(Reg::RGBAQ, rgbaq(128, 128, 128, static_cast<u32>(0x40 + i)));
    gs.writeRegister(Reg::UV, uv(static_cast<u32>(i * 8), 0));
    gs.writeRegister(Reg::XYZ2, xyz(0, static_cast<u32>(y0 * 16), 0));
    gs.writeRegister(Reg::UV, uv(250 * 16, 120 * 16));
    gs.writeRegister(Reg::XYZ2, xyz(640 * 16, static_cast<u32>((y1 + 1) * 16), 0));
  }
}

// Draws on a GS that draws on its caller and on one with each thread count, and expects
// local memory the same byte for byte.
template <class Draw>
void expectSameMemoryAt(std::initializer_list<int> counts, const char* what, Draw draw) {
  Gs one(0);
  draw(one);
  for (int threads : counts) {
    Gs many(threads);
    draw(many);
    EXPECT_EQ(std::memcmp(many.memory().bytes(), one.memory().bytes(), LocalMemory::kBytes), 0) << what << ", " << threads << " threads";
  }
}

class StreamMaker {
 public:
  explicit StreamMaker(u32 seed) : rng_(seed) {}

  std::vector<Op> make(int batches) {
    ops_.clear();
    // Noise everywhere first, so that blending, tests and masks read something.
    upload(0, 16, PSMCT32, 0, 0, 1024, 256);
    for (int b = 0; b < batches; ++b) {
      switch (pick(10)) {
        case 0: upload(pickTexBase(), 1 + pick(4), pickTexFormat(), pick(64), pick(64), 8 + pick(120), 1 + pick(100)); break;
        case 1: localCopy(); break;
        case 2: readBack(); break;
        default: break;
      }
      settings();
      const int n = 1 + pick(24);
      for (int i = 0; i < n; ++i) primitive();
    }
    return ops_;
  }

 private:
  u32 pick(u32 n) { return static_cast<u32>(rng_() % n); }
  bool chance(u32 percent) { return pick(100) < percent; }
  void reg(Reg r, u64 v) { ops_.push_back({static_cast<u8>(r), v, {}}); }
  void reg(u8 r, u64 v) { ops_.push_back({r, v, {}}); }

  // Frames, depth buffers and textures in the first 64 pages, so that they meet.
  u32 pickPage() { return pick(6) * 8; }
  u32 pickTexBase() { return chance(40) ? pickPage() * 32 : pick(2048); }
  u32 pickTexFormat() {
    static constexpr u32 kFormats[] = {PSMCT32, PSMCT24, PSMCT16, PSMCT16S, PSMT8, PSMT4, PSMT8H, PSMT4HL, PSMT4HH, PSMZ32, PSMZ16};
    return kFormats[pick(std::size(kFormats))];
  }

  void upload(u32 dbp, u32 dbw, u32 psm, u32 x, u32 y, u32 w, u32 h) {
    reg(Reg::BITBLTBUF, bitbltbuf(0, 0, 0, dbp, dbw, psm));
    reg(Reg::TRXPOS, trxpos(0, 0, x, y));
    reg(Reg::TRXREG, trxreg(w, h));
    reg(Reg::TRXDIR, 0);
    const FormatInfo& f = *formatInfo(psm);
    std::vector<u64> data((u64{w} * h * f.bitsPerPixel + 63) / 64);
    for (u64& d : data) d = static_cast<u64>(rng_()) << 32 | rng_();
    ops_.push_back({static_cast<u8>(Reg::HWREG), 0, std::move(data)});
  }

  void localCopy() {
    static constexpr u32 kFormats[] = {PSMCT32, PSMCT24, PSMCT16, PSMT8};
    if (pick(3) == 0) {
      // Whole 32-bit blocks to the same place of another buffer, as the game copies its frame.
      const u32 x = pick(16) * 8, y = pick(16) * 8;
      reg(Reg::BITBLTBUF, bitbltbuf(pickPage() * 32, 2 + pick(3), PSMCT32, pickPage() * 32, 2 + pick(3), PSMCT32));
      reg(Reg::TRXPOS, trxpos(x, y, x, y));
      reg(Reg::TRXREG, trxreg(8 + pick(8) * 8, 8 + pick(12) * 8));
      reg(Reg::TRXDIR, 2);
      return;
    }
    const u32 psm = kFormats[pick(4)];
    reg(Reg::BITBLTBUF, bitbltbuf(pickPage() * 32, 1 + pick(4), psm, pickPage() * 32, 1 + pick(4), psm));
    reg(Reg::TRXPOS, trxpos(pick(128), pick(128), pick(128), pick(128)));
    reg(Reg::TRXREG, trxreg(1 + pick(128), 1 + pick(96)));
    reg(Reg::TRXDIR, 2);
  }

  void readBack() {
    static constexpr u32 kFormats[] = {PSMCT32, PSMCT24, PSMCT16, PSMT8, PSMZ32};
    reg(Reg::BITBLTBUF, bitbltbuf(pickPage() * 32, 1 + pick(4), kFormats[pick(5)], 0, 0, 0));
    reg(Reg::TRXPOS, trxpos(pick(128), pick(128), 0, 0));
    reg(Reg::TRXREG, trxreg(1 + pick(128), 1 + pick(96)));
    reg(Reg::TRXDIR, 1);
    ops_.push_back({0, 0, {}, true});
  }

  void settings() {
    const int c = static_cast<int>(pick(2));
    static constexpr u32 kFrames[] = {PSMCT32, PSMCT32, PSMCT24, PSMCT16, PSMCT16S};
    static constexpr u32 kDepths[] = {PSMZ32, PSMZ24, PSMZ16, PSMZ16S};
    fbw_ = 1 + pick(4);
    const u32 fbp = pickPage();
    reg(static_cast<u8>(0x4C + c), frame(fbp, fbw_, kFrames[pick(5)], chance(20) ? static_cast<u32>(rng_()) : 0u));
    // Depth apart from the frame, or sharing its pages now and then.
    const u32 zbp = chance(15) ? fbp + pick(2) : 32 + pickPage() % 24;
    reg(static_cast<u8>(0x4E + c), zbuf(zbp, kDepths[pick(4)], chance(30)));
    const u32 sx0 = pick(40), sy0 = pick(40);
    reg(static_cast<u8>(0x40 + c), scissor(sx0, sx0 + pick(fbw_ * 64 + 20), sy0, sy0 + pick(300)));
    reg(static_cast<u8>(0x18 + c), (u64{pick(64) * 16} << 32) | pick(64) * 16);
    reg(static_cast<u8>(0x47 + c), test(chance(30), pick(8), pick(256), pick(4), chance(20), pick(2), chance(80), pick(4)));
    reg(static_cast<u8>(0x42 + c), alpha(pick(3), pick(3), pick(3), pick(3), pick(256)));
    reg(static_cast<u8>(0x4A + c), chance(20));
    // Textures of any format, now and then the frame being drawn.
    const bool fromFrame = chance(30);
    const u32 tbp = fromFrame ? fbp * 32 : pickTexBase();
    const u32 tpsm = fromFrame ? PSMCT32 : pickTexFormat();
    reg(static_cast<u8>(0x06 + c), tex0(tbp, 1 + pick(4), tpsm, 3 + pick(6), 3 + pick(6), pick(2), pick(4), pickPage() * 32 + pick(4),
                                         chance(50) ? PSMCT32 : PSMCT16, pick(2), pick(32), 1 + pick(5)));
    reg(static_cast<u8>(0x08 + c), clamp(pick(4), pick(4), pick(64), pick(64), pick(64), pick(64)));
    reg(static_cast<u8>(0x14 + c), u64{pick(2)} << 5 | u64{pick(6)} << 6 | u64{pick(2)} | u64{pick(4096)} << 32);
    reg(Reg::TEXA, texa(pick(256), pick(2), pick(256)));
    reg(Reg::FOGCOL, static_cast<u32>(rng_()) & 0xFFFFFF);
    reg(Reg::PABE, chance(20));
    reg(Reg::COLCLAMP, chance(80));
    reg(Reg::DTHE, chance(30));
    reg(Reg::DIMX, static_cast<u64>(rng_()) << 32 | rng_());
    reg(Reg::TEXCLUT, pick(4) | pick(8) << 6 | pick(64) << 12);
    ctxt_ = c;
  }

  void vertex(bool fog) {
    reg(Reg::RGBAQ, rgbaq(pick(256), pick(256), pick(256), pick(256), chance(10) ? -0.5f : 0.25f + static_cast<float>(pick(300)) / 100.0f));
    reg(Reg::ST, st(static_cast<float>(pick(400)) / 100.0f - 1.0f, static_cast<float>(pick(400)) / 100.0f - 1.0f));
    reg(Reg::UV, uv(pick(16 * 300), pick(16 * 300)));
    const u32 x = pick(16 * (fbw_ * 64 + 120)), y = pick(16 * 340);
    const u64 xy = x | u64{y} << 16;
    const u32 z = static_cast<u32>(rng_());
    if (fog) reg(Reg::XYZF2, xy | u64{z & 0xFFFFFF} << 32 | u64{pick(256)} << 56);
    else reg(Reg::XYZ2, xy | u64{z} << 32);
  }

  void primitive() {
    const u32 type = pick(7);
    const u32 attrs = (chance(50) ? IIP : 0u) | (chance(60) ? TME : 0u) | (chance(20) ? FGE : 0u) |
                      (chance(50) ? ABE : 0u) | (chance(50) ? FST : 0u) | (ctxt_ ? CTXT2 : 0u);
    reg(Reg::PRIM, prim(type, attrs));
    const int vertices = type == SPRITE || type == LINE ? 2 : type == POINT ? 1 : 3 + static_cast<int>(pick(4));
    // Small primitives near a random place, large ones anywhere.
    for (int i = 0; i < vertices; ++i) vertex((attrs & FGE) != 0);
  }

  std::mt19937 rng_;
  std::vector<Op> ops_;
  u32 fbw_ = 1;
  int ctxt_ = 0;
};

// Returns the words read back.
std::vector<u64> replay(Gs& gs, const std::vector<Op>& ops) {
  std::vector<u64> read;
  gs.writeRegister(Reg::PRMODECONT, 1);
  for (const Op& op : ops) {
    if (op.readBack) {
      read.resize(read.size() + gs.pendingReadWords());
      gs.readImageData(std::span<u64>(read).last(gs.pendingReadWords()));
    } else if (op.reg == static_cast<u8>(Reg::HWREG) && !op.data.empty()) {
      gs.writeImageData(op.data);
    } else {
      gs.writeRegister(op.reg, op.value);
    }
  }
  return read;
}

// At every thread count, with threads that sleep as soon as they are out of work and with
// threads that stay awake a while (each machine has one of the two by default).
TEST(GsThreads, RandomStreamsDrawTheSameMemoryAtAnyThreadCount) {
  for (u32 seed : {1u, 2u, 3u}) {
    const std::vector<Op> ops = StreamMaker(seed).make(120);
    Gs one(0);
    const std::vector<u64> expectedRead = replay(one, ops);
    const u8* expected = one.memory().bytes();
    for (int patient : {0, 1})
      for (int threads : {1, 2, 3, 8}) {
        Gs::setPatientThreads(patient);
        Gs many(threads);
        Gs::setPatientThreads(-1);  // as no other test sets it
        const std::string what = "seed " + std::to_string(seed) + ", " + std::to_string(threads) + " threads" +
                                 (patient ? " staying awake" : "");
        EXPECT_TRUE(replay(many, ops) == expectedRead) << what << ": the words read back";
        const u8* got = many.memory().bytes();
        std::size_t first = 0;
        while (first < LocalMemory::kBytes && got[first] == expected[first]) ++first;
        EXPECT_EQ(first, LocalMemory::kBytes) << what << ": first difference at byte " << first;
        EXPECT_EQ(many.work(), one.work());
      }
  }
}

// A frame sampled while it is drawn, as the depth-of-field and blur passes do: strips that
// each read their neighbours' columns just written, with the texture rows shifted so that a
// band's pixels sample rows of the bands beside it, strips that start and end off the band
// edges, narrow strips (few texels) between wide ones, a 16-bit view of the frame drawn
// between strips, and an upload into a texture that queued strips sample.
TEST(GsThreads, StripsSamplingTheFrameTheyDrawWaitForTheirNeighbours) {
  struct Case {
    const char* what;
    u32 y0, rows;  // rows of the strips
    int dv;        // texture rows against frame rows, 1/16 texel
    bool narrow;   // every other strip 8 pixels wide
    bool upload;   // strips sample a copy of the frame, uploaded into in the middle of a pass
    bool view16;   // a sprite through a 16-bit view of the frame in the middle of a pass
  };
  static constexpr Case kCases[] = {
      {"on the rows drawn", 0, 224, 8, false, false, false},
      {"a texel down", 0, 224, 16 + 8, false, false, false},
      {"a texel and a half up", 16, 200, -24, false, false, false},
      {"off the band edges", 7, 201, 3, false, false, false},
      {"narrow between wide", 5, 210, 8, true, false, false},
      {"an upload into the texture between strips", 0, 224, 8, false, true, false},
      {"a 16-bit view between strips", 0, 224, 8, false, false, true},
  };
  for (const Case& c : kCases) {
    auto draw = [&c](Gs& gs) {
      gs.writeRegister(Reg::PRMODECONT, 1);
      gs.writeRegister(Reg::FRAME_1, frame(0, 4, PSMCT32));
      gs.writeRegister(Reg::ZBUF_1, zbuf(64, PSMZ24, true));
      gs.writeRegister(Reg::SCISSOR_1, scissor(0, 255, 0, 223));
      gs.writeRegister(Reg::TEST_1, test(0, 0, 0, 0, 0, 0, 1, 1));
      gs.writeRegister(Reg::FRAME_2, c.upload ? frame(256, 4, PSMCT32) : frame(0, 4, PSMCT16));
      gs.writeRegister(Reg::SCISSOR_2, scissor(0, 255, 0, 223));
      gs.writeRegister(Reg::TEST_2, test(0, 0, 0, 0, 0, 0, 0, 0));
      for (u32 y = 0; y < 224; ++y)
        for (u32 x = 0; x < 256; ++x)
          for (u32 base : {0u, 128u * 32})
            gs.memory().writePixel(PSMCT32, base, 4, x, y, x * 0x01030507u ^ y * 0x0B0D1113u ^ base);
      const u32 tbp = c.upload ? 128 * 32 : 0;
      gs.writeRegister(Reg::TEX0_1, tex0(tbp, 4, PSMCT32, 8, 8, 1, TFX_MODULATE));
      gs.writeRegister(Reg::TEX1_1, 0x60);  // bilinear
      gs.writeRegister(Reg::CLAMP_1, clamp(WM_CLAMP, WM_CLAMP));
      gs.writeRegister(Reg::ALPHA_1, alpha(0, 1, 2, 1, 0x60));
      if (c.upload)  // work elsewhere first, so that the strips' texels are decoded late
        for (int i = 0; i < 40; ++i) {
          gs.writeRegister(Reg::PRIM, prim(SPRITE, ABE | CTXT2));
          gs.writeRegister(Reg::RGBAQ, rgbaq(i, 40, 90, 100));
          gs.writeRegister(Reg::XYZ2, xyz(0, 0, 0));
          gs.writeRegister(Reg::XYZ2, xyz(16 * 256, 16 * 224, 0));
        }
      const u32 v0 = static_cast<u32>(static_cast<int>(16 * c.y0) + c.dv + 64);  // kept above 0
      for (int pass = 0; pass < 3; ++pass)
        for (u32 x = 0, k = 0; x < 256; ++k) {
          const u32 w = c.narrow && k % 2 ? 8 : 32;
          gs.writeRegister(Reg::PRIM, prim(SPRITE, TME | ABE | FST));
          gs.writeRegister(Reg::RGBAQ, rgbaq(128, 128, 128, 128));
          gs.writeRegister(Reg::UV, uv(16 * x, v0 - 64));
          gs.writeRegister(Reg::XYZ2, xyz(16 * x, 16 * c.y0, 0));
          gs.writeRegister(Reg::UV, uv(16 * (x + w) + 8, v0 - 64 + 16 * c.rows + 8));
          gs.writeRegister(Reg::XYZ2, xyz(16 * (x + w), 16 * (c.y0 + c.rows), 0));
          x += w;
          if (x != 128) continue;
          if (c.upload) {
            gs.writeRegister(Reg::BITBLTBUF, bitbltbuf(0, 0, 0, tbp, 4, PSMCT32));
            gs.writeRegister(Reg::TRXPOS, trxpos(0, 0, 128, 30 + 8 * pass));
            gs.writeRegister(Reg::TRXREG, trxreg(40, 50));
            gs.writeRegister(Reg::TRXDIR, 0);
            std::vector<u64> data(40 * 50 / 2);
            for (std::size_t i = 0; i < data.size(); ++i) data[i] = i * 0x9E3779B97F4A7C15u;
            gs.writeImageData(data);
          }
          if (c.view16) {
            gs.writeRegister(Reg::PRIM, prim(SPRITE, CTXT2));
            gs.writeRegister(Reg::RGBAQ, rgbaq(200, 40, 90, 128));
            gs.writeRegister(Reg::XYZ2, xyz(16 * 90, 16 * 20, 0));
            gs.writeRegister(Reg::XYZ2, xyz(16 * 170, 16 * 190, 0));
          }
        }
    };
    Gs one(0);
    draw(one);
    for (int threads : {1, 2, 3, 8}) {
      Gs many(threads);
      draw(many);
      EXPECT_EQ(std::memcmp(many.memory().bytes(), one.memory().bytes(), LocalMemory::kBytes), 0) << c.what << ", " << threads << " threads";
      EXPECT_EQ(many.work(), one.work()) << c.what << ", " << threads << " threads";
    }
  }
}

// A sprite that reads a 32-bit texture of another buffer in place, turned upside down (so
// that a band's rows read rows other threads' bands draw into next), each followed by a
// sprite drawing over a band of the texture: whatever thread draws that band, it waits
// until every thread has read the texture.
TEST(GsThreads, DrawingOverATextureWaitsForTheSpritesReadingItInPlace) {
  constexpr u32 kFrame = 0, kTexture = 8192;  // blocks; both 640 pixels wide
  auto draw = [&](Gs& gs) {
    std::mt19937 fill(77);
    u8* bytes = gs.memory().bytes();
    for (std::size_t i = 0; i < LocalMemory::kBytes; i += 4) {
      const u32 v = static_cast<u32>(fill());
      std::memcpy(bytes + i, &v, 4);
    }
    for (int c = 0; c < 2; ++c) {
      gs.writeRegister(static_cast<u8>(0x40 + c), scissor(0, 639, 0, 447));
      gs.writeRegister(static_cast<u8>(0x47 + c), test(0, 0, 0, 0, 0, 0, 1, ZTST_ALWAYS));
      gs.writeRegister(static_cast<u8>(0x18 + c), 0);
    }
    gs.writeRegister(Reg::FRAME_1, frame(kFrame / 32, 10, PSMCT32));
    gs.writeRegister(Reg::ZBUF_1, zbuf(200, PSMZ32, true));
    gs.writeRegister(Reg::TEX0_1, tex0(kTexture, 10, PSMCT32, 10, 9, 1, TFX_DECAL));
    gs.writeRegister(Reg::TEX1_1, 0x60);  // bilinear
    gs.writeRegister(Reg::CLAMP_1, clamp(WM_CLAMP, WM_CLAMP));
    gs.writeRegister(Reg::FRAME_2, frame(kTexture / 32, 10, PSMCT32));
    gs.writeRegister(Reg::ZBUF_2, zbuf(200, PSMZ32, true));
    for (u32 band = 0; band < 28; band += 5) {
      gs.writeRegister(Reg::PRIM, prim(SPRITE, TME | FST));
      gs.writeRegister(Reg::UV, uv(0, 448 * 16));
      gs.writeRegister(Reg::XYZ2, xyz(0, 0, 0));
      gs.writeRegister(Reg::UV, uv(640 * 16, 0));
      gs.writeRegister(Reg::XYZ2, xyz(640 * 16, 448 * 16, 0));
      gs.writeRegister(Reg::PRIM, prim(SPRITE, CTXT2));
      gs.writeRegister(Reg::RGBAQ, rgbaq(band * 9, 255 - band * 9, 40, 0x80));
      gs.writeRegister(Reg::XYZ2, xyz(0, band * 16 * 16, 0));
      gs.writeRegister(Reg::XYZ2, xyz(640 * 16, (band + 1) * 16 * 16, 0));
    }
  };
  Gs one(0);
  draw(one);
  for (int threads : {2, 3, 8}) {
    Gs many(threads);
    draw(many);
    EXPECT_EQ(std::memcmp(many.memory().bytes(), one.memory().bytes(), LocalMemory::kBytes), 0) << threads << " threads";
  }
}

// What reads or overwrites a few pages waits only for the threads whose bands reach them,
// while the others still draw a long queue: each case queues full-frame passes over a
// frame A, then draws a little into a buffer B over the rows given (one band, several,
// across band edges) and at once reads B or writes over it. Whatever thread draws those
// rows, what is read back, copied, sampled or overwritten is what one thread gives.
TEST(GsThreads, ReadsOfAFewPagesWaitForTheThreadsThatDrawThem) {
  // Blocks: A and its depth buffer, B and its own, the passes' texture, a copy's
  // destination, a small sprite's frame.
  constexpr u32 kA = 0, kZ = 4480, kB = 8960, kBZ = 11200, kTex = 13440, kCopy = 14080, kSmall = 14720;
  enum Kind { ReadBack32, ReadBack16View, ReadBackDepth, LocalCopy, SampledOnCaller, UploadOverInPlace };
  struct Case {
    const char* what;
    Kind kind;
    u32 y0, y1;  // rows drawn into B
  };
  const Case cases[] = {
      {"read back, rows of one band", ReadBack32, 16, 31},
      {"read back, rows of five bands across their edges", ReadBack32, 9, 88},
      {"read back through a 16-bit view", ReadBack16View, 40, 70},
      {"read back of the depth buffer drawn with it", ReadBackDepth, 100, 140},
      {"local copy from it", LocalCopy, 20, 52},
      {"texture decoded on the caller from it", SampledOnCaller, 33, 47},
      {"upload over a texture sprites read in place", UploadOverInPlace, 60, 75},
  };
  // Slow work everywhere: blended bilinear sprites over the whole of A.
  auto passes = [](Gs& gs) { slowPasses(gs, kA, kZ, kTex, 12, 0, 447); };
  auto run = [&](Gs& gs, const Case& c) {
    std::mt19937 fill = randomMemoryWholeScissors(gs, 5);
    // B drawn through context 2: flat, with a depth buffer of its own.
    gs.writeRegister(Reg::FRAME_2, frame(kB / 32, 10, PSMCT32));
    gs.writeRegister(Reg::ZBUF_2, zbuf(kBZ / 32, PSMZ32, false));
    gs.writeRegister(Reg::TEST_2, test(0, 0, 0, 0, 0, 0, 1, ZTST_ALWAYS));
    auto drawB = [&](u32 shade) {
      gs.writeRegister(Reg::PRIM, prim(SPRITE, CTXT2));
      gs.writeRegister(Reg::RGBAQ, rgbaq(shade, 255 - shade, 90, 0x80));
      gs.writeRegister(Reg::XYZ2, xyz(8 * 16, c.y0 * 16, 0x123456 + shade));
      gs.writeRegister(Reg::XYZ2, xyz(200 * 16, (c.y1 + 1) * 16, 0x123456 + shade));
    };
    std::vector<u64> read;
    auto readBack = [&](u32 sbp, u32 psm, u32 x, u32 y, u32 w, u32 h) {
      gs.writeRegister(Reg::BITBLTBUF, bitbltbuf(sbp, 10, psm, 0, 0, 0));
      gs.writeRegister(Reg::TRXPOS, trxpos(x, y, 0, 0));
      gs.writeRegister(Reg::TRXREG, trxreg(w, h));
      gs.writeRegister(Reg::TRXDIR, 1);
      read.resize(read.size() + gs.pendingReadWords());
      gs.readImageData(std::span<u64>(read).last(gs.pendingReadWords()));
    };
    const u32 y = c.y0 > 4 ? c.y0 - 4 : 0, h = c.y1 - y + 5;
    if (c.kind == UploadOverInPlace) {
      // A sprite samples B through the cache, B changes, and the same sprite then reads it
      // in place into rows of A; the upload over B comes right after.
      gs.writeRegister(Reg::FRAME_1, frame(kA / 32, 10, PSMCT32));
      gs.writeRegister(Reg::TEST_1, test(0, 0, 0, 0, 0, 0, 0, 0));
      gs.writeRegister(Reg::TEX0_1, tex0(kB, 10, PSMCT32, 10, 9, 1, TFX_DECAL));
      gs.writeRegister(Reg::TEX1_1, 0);
      gs.writeRegister(Reg::CLAMP_1, clamp(WM_CLAMP, WM_CLAMP));
      auto inPlace = [&] {
        gs.writeRegister(Reg::PRIM, prim(SPRITE, TME | FST));
        gs.writeRegister(Reg::UV, uv(0, 0));
        gs.writeRegister(Reg::XYZ2, xyz(0, c.y0 * 16, 0));
        gs.writeRegister(Reg::UV, uv(640 * 16, 200 * 16));
        gs.writeRegister(Reg::XYZ2, xyz(640 * 16, (c.y1 + 1) * 16, 0));
      };
      inPlace();
      drawB(30);
      passes(gs);
      gs.writeRegister(Reg::FRAME_1, frame(kA / 32, 10, PSMCT32));
      gs.writeRegister(Reg::TEST_1, test(0, 0, 0, 0, 0, 0, 0, 0));
      gs.writeRegister(Reg::TEX0_1, tex0(kB, 10, PSMCT32, 10, 9, 1, TFX_DECAL));
      gs.writeRegister(Reg::TEX1_1, 0);
      gs.writeRegister(Reg::ALPHA_1, alpha(0, 1, 2, 1, 0x80));
      inPlace();
      gs.writeRegister(Reg::BITBLTBUF, bitbltbuf(0, 0, 0, kB, 10, PSMCT32));
      gs.writeRegister(Reg::TRXPOS, trxpos(0, 0, 0, 0));
      gs.writeRegister(Reg::TRXREG, trxreg(640, 200));
      gs.writeRegister(Reg::TRXDIR, 0);
      std::vector<u64> data(640 * 200 / 2);
      for (u64& d : data) d = static_cast<u64>(fill()) << 32 | fill();
      gs.writeImageData(data);
    } else {
      passes(gs);
      drawB(200);
      switch (c.kind) {
        case ReadBack32: readBack(kB, PSMCT32, 0, y, 256, h); break;
        case ReadBack16View: readBack(kB, PSMCT16, 0, y / 2, 256, h / 2 + 2); break;
        case ReadBackDepth: readBack(kBZ, PSMZ32, 0, y, 256, h); break;
        case LocalCopy:
          gs.writeRegister(Reg::BITBLTBUF, bitbltbuf(kB, 10, PSMCT32, kCopy, 4, PSMCT32));
          gs.writeRegister(Reg::TRXPOS, trxpos(0, y, 0, 0));
          gs.writeRegister(Reg::TRXREG, trxreg(256, h));
          gs.writeRegister(Reg::TRXDIR, 2);
          break;
        case SampledOnCaller:
          // A small textured sprite from B's rows (few texels: decoded on the caller).
          gs.writeRegister(Reg::TEX0_2, tex0(kB, 10, PSMCT32, 10, 9, 1, TFX_DECAL));
          gs.writeRegister(Reg::TEX1_2, 0);
          gs.writeRegister(Reg::CLAMP_2, clamp(WM_CLAMP, WM_CLAMP));
          gs.writeRegister(Reg::FRAME_2, frame(kSmall / 32, 1, PSMCT32));
          gs.writeRegister(Reg::TEST_2, test(0, 0, 0, 0, 0, 0, 0, 0));
          gs.writeRegister(Reg::PRIM, prim(SPRITE, TME | FST | CTXT2));
          gs.writeRegister(Reg::UV, uv(8 * 16, c.y0 * 16));
          gs.writeRegister(Reg::XYZ2, xyz(0, 0, 0));
          gs.writeRegister(Reg::UV, uv(40 * 16, (c.y0 + 12) * 16));
          gs.writeRegister(Reg::XYZ2, xyz(32 * 16, 12 * 16, 0));
          break;
        case UploadOverInPlace: break;
      }
    }
    return read;
  };
  for (const Case& c : cases) {
    Gs one(0);
    const std::vector<u64> expectedRead = run(one, c);
    for (int threads : {2, 3, 8}) {
      Gs many(threads);
      EXPECT_TRUE(run(many, c) == expectedRead) << c.what << ", " << threads << " threads: the words read back";
      EXPECT_EQ(std::memcmp(many.memory().bytes(), one.memory().bytes(), LocalMemory::kBytes), 0) << c.what << ", " << threads << " threads";
    }
  }
}

// A small texture streamed through one place, as the game does: each sprite reading it in
// place is queued behind slow passes, and the texture changes right after it (an upload,
// or a primitive drawing over it). Each sprite samples the texels as they were when it was
// handed over, whoever draws it and when: not those of the next upload, and not those
// before a queued primitive drew into the texture.
TEST(GsThreads, SpritesReadingAStreamedTextureSampleItAsItWasWhenQueued) {
  constexpr u32 kA = 0, kZ = 4480, kTex = 15584;  // blocks
  enum Change { Upload, DrawnOver };
  struct Case {
    const char* what;
    u32 tbw, tw, th;  // the texture's buffer width (64 texels) and size (log2)
    u32 u0, v0, u1, v1;  // texels sampled (the last exclusive)
    bool bilinear;
    u32 wrap;
    Change change;
    u32 y0, y1;  // the sprite's rows in A
  };
  const Case cases[] = {
      {"13 x 13 texels uploaded between sprites", 1, 4, 4, 0, 0, 13, 13, false, WM_CLAMP, Upload, 40, 52},
      {"bilinear, the sprite across band edges", 1, 4, 4, 0, 0, 13, 13, true, WM_CLAMP, Upload, 10, 70},
      {"13 x 13 texels of a 128 x 128 texture, rows at an offset", 2, 7, 7, 70, 40, 83, 53, true, WM_CLAMP, Upload, 60, 75},
      {"texels across a page column, 128 wide", 2, 7, 3, 50, 0, 80, 8, true, WM_CLAMP, Upload, 100, 131},
      {"repeating, sampled past the texture's edge", 1, 4, 4, 6, 3, 30, 12, true, WM_REPEAT, Upload, 200, 215},
      {"drawn into between sprites (by a primitive queued behind the passes)", 1, 4, 4, 0, 0, 13, 13, false, WM_CLAMP, DrawnOver, 40, 60},
      {"drawn into, bilinear", 1, 4, 4, 1, 1, 12, 12, true, WM_CLAMP, DrawnOver, 5, 90},
      {"too many texels to copy: read in place", 1, 6, 6, 0, 0, 60, 60, true, WM_CLAMP, Upload, 30, 80},
  };
  auto run = [&](Gs& gs, const Case& c) {
    std::mt19937 fill = randomMemoryWholeScissors(gs, 11);
    const u32 texW = 1u << c.tw, texH = 1u << c.th;
    // Context 2 draws into the texture's own buffer.
    gs.writeRegister(Reg::FRAME_2, frame(kTex / 32, c.tbw, PSMCT32));
    gs.writeRegister(Reg::TEST_2, test(0, 0, 0, 0, 0, 0, 0, 0));
    auto passes = [&] {
      // Slow blended sprites over the whole of A, from a texture nothing here changes.
      gs.writeRegister(Reg::FRAME_1, frame(kA / 32, 10, PSMCT32));
      gs.writeRegister(Reg::ZBUF_1, zbuf(kZ / 32, PSMZ32, true));
      gs.writeRegister(Reg::TEST_1, test(0, 0, 0, 0, 0, 0, 1, ZTST_ALWAYS));
      gs.writeRegister(Reg::ALPHA_1, alpha(0, 1, 2, 1, 0x50));
      gs.writeRegister(Reg::TEX0_1, tex0(8960, 4, PSMCT32, 8, 7, 1, TFX_MODULATE));
      gs.writeRegister(Reg::TEX1_1, 0x60);
      gs.writeRegister(Reg::CLAMP_1, clamp(WM_CLAMP, WM_CLAMP));
      for (int i = 0; i < 3; ++i) {
        gs.writeRegister(Reg::PRIM, prim(SPRITE, TME | FST | ABE));
        gs.writeRegister(Reg::RGBAQ, rgbaq(128, 128, 128, 0x40 + i));
        gs.writeRegister(Reg::UV, uv(i * 8, 0));
        gs.writeRegister(Reg::XYZ2, xyz(0, 0, 0));
        gs.writeRegister(Reg::UV, uv(250 * 16, 120 * 16));
        gs.writeRegister(Reg::XYZ2, xyz(640 * 16, 448 * 16, 0));
      }
    };
    auto change = [&](u32 k) {
      if (c.change == Upload) {
        gs.writeRegister(Reg::BITBLTBUF, bitbltbuf(0, 0, 0, kTex, c.tbw, PSMCT32));
        gs.writeRegister(Reg::TRXPOS, trxpos(0, 0, 0, 0));
        gs.writeRegister(Reg::TRXREG, trxreg(texW, texH));
        gs.writeRegister(Reg::TRXDIR, 0);
        std::vector<u64> data(texW * texH / 2);
        for (u64& d : data) d = static_cast<u64>(fill()) << 32 | fill();
        gs.writeImageData(data);
      } else {
        // Flat rows over part of the texture, queued behind the passes in their band.
        gs.writeRegister(Reg::PRIM, prim(SPRITE, CTXT2));
        gs.writeRegister(Reg::RGBAQ, rgbaq(k * 31 & 255, 255 - (k * 17 & 255), k * 5 & 255, 0x80));
        gs.writeRegister(Reg::XYZ2, xyz(0, (k % 4) * 16, 0));
        gs.writeRegister(Reg::XYZ2, xyz(texW * 16, ((k % 4) + 6) * 16, 0));
      }
    };
    auto sprite = [&](u32 k) {
      gs.writeRegister(Reg::FRAME_1, frame(kA / 32, 10, PSMCT32));
      gs.writeRegister(Reg::TEST_1, test(0, 0, 0, 0, 0, 0, 0, 0));
      gs.writeRegister(Reg::TEX0_1, tex0(kTex, c.tbw, PSMCT32, c.tw, c.th, 1, TFX_DECAL));
      gs.writeRegister(Reg::TEX1_1, c.bilinear ? 0x60 : 0);
      gs.writeRegister(Reg::CLAMP_1, clamp(c.wrap, c.wrap));
      gs.writeRegister(Reg::PRIM, prim(SPRITE, TME | FST));
      const u32 x = 20 + k * 70;
      gs.writeRegister(Reg::UV, uv(c.u0 * 16, c.v0 * 16));
      gs.writeRegister(Reg::XYZ2, xyz(x * 16, c.y0 * 16, 0));
      gs.writeRegister(Reg::UV, uv(c.u1 * 16, c.v1 * 16));
      gs.writeRegister(Reg::XYZ2, xyz((x + 60) * 16, (c.y1 + 1) * 16, 0));
    };
    // The first sprite takes the texture through the cache, the others read it in place.
    change(0);
    sprite(0);
    for (u32 k = 1; k < 8; ++k) {
      passes();
      change(k);
      sprite(k);
    }
    change(8);
  };
  for (const Case& c : cases) expectSameMemoryAt({2, 3, 8}, c.what, [&](Gs& gs) { run(gs, c); });
}

// One buffer taken for one thing after another in a frame, as the game takes its image
// buffer (a 16-bit shadow, then a narrow 32-bit image, then one of the frame's size), each
// arrangement's primitives queued behind slow passes over another buffer and blended over
// what the one before drew. Each waits for the last one's rows wherever they are drawn,
// whoever draws them and when.
TEST(GsThreads, ABufferTakenByAnotherArrangementWaitsForTheOneBefore) {
  constexpr u32 kA = 0, kTex = 13440, kB = 8960;
  struct Use {
    u32 psm, bw;
    u32 x1, y1;  // from (0, 0)
    bool depth;  // drawn as the depth buffer of a frame elsewhere
  };
  struct Case {
    const char* what;
    std::vector<Use> uses;
  };
  const Case cases[] = {
      {"16-bit shadow, then a 32-bit image of one page column", {{PSMCT16, 2, 127, 127, false}, {PSMCT32, 1, 33, 31, false}}},
      {"a narrow image, then one of the frame's size", {{PSMCT32, 1, 33, 95, false}, {PSMCT32, 7, 447, 383, false}}},
      {"frame-sized, 16-bit, frame-sized again", {{PSMCT32, 7, 447, 383, false}, {PSMCT16, 2, 127, 127, false}, {PSMCT32, 7, 447, 383, false}}},
      {"a frame, then the depth buffer of another", {{PSMCT32, 2, 127, 95, false}, {PSMZ32, 7, 447, 200, true}}},
  };
  auto run = [&](Gs& gs, const Case& c) {
    randomMemoryWholeScissors(gs, 9);
    u32 shade = 20;
    for (const Use& u : c.uses) {
      // Slow passes over rows 32-63 first (bands 2 and 3), so that the threads of those
      // bands are still at them when B's rows are queued, and the others are not.
      slowPasses(gs, kA, 0, kTex, 40, 32, 63);
      // B through context 2: blended triangles (each pixel depends on the last one's), or,
      // as a depth buffer, a frame elsewhere written with depth.
      if (u.depth) {
        gs.writeRegister(Reg::FRAME_2, frame(kTex / 32 + 20, u.bw, PSMCT32));
        gs.writeRegister(Reg::ZBUF_2, zbuf(kB / 32, u.psm, false));
        gs.writeRegister(Reg::TEST_2, test(0, 0, 0, 0, 0, 0, 1, ZTST_GEQUAL));
      } else {
        gs.writeRegister(Reg::FRAME_2, frame(kB / 32, u.bw, u.psm));
        gs.writeRegister(Reg::ZBUF_2, zbuf(0, PSMZ32, true));
        gs.writeRegister(Reg::TEST_2, test(0, 0, 0, 0, 0, 0, 0, 0));
      }
      gs.writeRegister(Reg::ALPHA_2, alpha(0, 1, 0, 1));
      gs.writeRegister(Reg::SCISSOR_2, scissor(0, u.x1, 0, u.y1));
      for (int i = 0; i < 3; ++i, shade += 37) {
        gs.writeRegister(Reg::PRIM, prim(TRIANGLE, IIP | ABE | CTXT2));
        gs.writeRegister(Reg::RGBAQ, rgbaq(shade & 255, 255 - (shade & 255), 90, 0x30 + i * 0x20));
        gs.writeRegister(Reg::XYZ2, xyz(0, 0, 0x100000 * (i + 1)));
        gs.writeRegister(Reg::RGBAQ, rgbaq(90, shade & 255, 200, 0x70));
        gs.writeRegister(Reg::XYZ2, xyz((u.x1 + 1) * 16, (i * 7) * 16, 0x300000));
        gs.writeRegister(Reg::XYZ2, xyz((u.x1 / (i + 1)) * 16, (u.y1 + 1) * 16, 0x200000 * (i + 1)));
      }
    }
  };
  for (const Case& c : cases) expectSameMemoryAt({2, 3, 8}, c.what, [&](Gs& gs) { run(gs, c); });
}

// A frame copied to the same place of an image buffer (as the game does before each
// translucent character) while the threads are still drawing it, then drawn over again, the
// image drawn into, sampled and read. The copy sees what was drawn before it and nothing
// after, and what follows sees the copy.
TEST(GsThreads, LocalCopiesBehindTheDrawingSeeWhatWasDrawnBefore) {
  constexpr u32 kFrame = 0, kTex = 13440, kImage = 8960;
  struct Case {
    const char* what;
    u32 x, y, w, h;      // the copy's rectangle
    u32 imageBw = 10;    // the image's buffer width
    bool readImageInPlace = false;  // a sprite samples the image before the copy
    bool shadowFirst = false;       // the image's pages drawn as a 16-bit buffer before
    bool upload = false;            // texels put into the image right after
    bool frameAs16 = false;         // the frame's pages drawn as a 16-bit buffer last
  };
  const Case cases[] = {
      {"the whole frame", 0, 0, 640, 448},
      {"a block-aligned part, a narrower image", 64, 24, 320, 200, 6},
      {"an image sampled in place before the copy", 0, 0, 640, 448, 10, true},
      {"an image drawn as a 16-bit shadow before", 0, 0, 640, 448, 10, false, true},
      {"texels uploaded into the image after", 0, 0, 640, 448, 10, false, false, true},
      {"the frame drawn as a 16-bit buffer last", 0, 0, 640, 448, 10, false, false, false, true},
      {"not on whole blocks", 3, 5, 301, 99},
  };
  auto blended = [](Gs& gs, u32 shade, u32 y0, u32 y1) {
    gs.writeRegister(Reg::PRIM, prim(TRIANGLE, IIP | ABE | CTXT2));
    gs.writeRegister(Reg::RGBAQ, rgbaq(shade & 255, 255 - (shade & 255), 90, 0x50));
    gs.writeRegister(Reg::XYZ2, xyz(0, y0 * 16, 0x100000));
    gs.writeRegister(Reg::RGBAQ, rgbaq(90, shade & 255, 200, 0x70));
    gs.writeRegister(Reg::XYZ2, xyz(640 * 16, (y0 + 20) * 16, 0x300000));
    gs.writeRegister(Reg::XYZ2, xyz(200 * 16, y1 * 16, 0x200000));
  };
  auto into = [](Gs& gs, u32 block, u32 bw, u32 psm) {
    gs.writeRegister(Reg::FRAME_2, frame(block / 32, bw, psm));
    gs.writeRegister(Reg::ZBUF_2, zbuf(0, PSMZ32, true));
    gs.writeRegister(Reg::TEST_2, test(0, 0, 0, 0, 0, 0, 0, 0));
    gs.writeRegister(Reg::ALPHA_2, alpha(0, 1, 0, 1));
  };
  // The image's rows 100 on over another buffer's rows from 0, in place once the cache
  // holds it and it was written since.
  auto sampleImage = [](Gs& gs, const Case& c) {
    gs.writeRegister(Reg::FRAME_1, frame(kTex / 32 + 40, 10, PSMCT32));
    gs.writeRegister(Reg::ZBUF_1, zbuf(0, PSMZ32, true));
    gs.writeRegister(Reg::TEST_1, test(0, 0, 0, 0, 0, 0, 0, 0));
    gs.writeRegister(Reg::TEX0_1, tex0(kImage, c.imageBw, PSMCT32, 10, 9, 1, TFX_DECAL));
    gs.writeRegister(Reg::TEX1_1, 0);
    gs.writeRegister(Reg::CLAMP_1, clamp(WM_CLAMP, WM_CLAMP));
    gs.writeRegister(Reg::PRIM, prim(SPRITE, TME | FST));
    gs.writeRegister(Reg::UV, uv(0, 100 * 16));
    gs.writeRegister(Reg::XYZ2, xyz(0, 0, 0));
    gs.writeRegister(Reg::UV, uv(384 * 16, 448 * 16));
    gs.writeRegister(Reg::XYZ2, xyz(384 * 16, 348 * 16, 0));
  };
  auto run = [&](Gs& gs, const Case& c) {
    randomMemoryWholeScissors(gs, 17);
    if (c.shadowFirst) {
      into(gs, kImage, 2, PSMCT16);
      blended(gs, 200, 0, 120);
    }
    // Slow passes over two bands' rows, so that their threads are behind the others.
    slowPasses(gs, kFrame, 0, kTex, 30, 32, 63);
    if (c.readImageInPlace) {
      sampleImage(gs, c);
      into(gs, kImage, c.imageBw, PSMCT32);
      blended(gs, 77, 10, 300);
      sampleImage(gs, c);
    }
    // The frame: blended triangles across every band.
    into(gs, kFrame, 10, PSMCT32);
    for (u32 i = 0; i < 3; ++i) blended(gs, 40 + 50 * i, i * 30, 440 - i * 40);
    if (c.frameAs16) {
      into(gs, kFrame, 10, PSMCT16);
      blended(gs, 210, 0, 440);
    }
    gs.writeRegister(Reg::BITBLTBUF, bitbltbuf(kFrame, 10, PSMCT32, kImage, c.imageBw, PSMCT32));
    gs.writeRegister(Reg::TRXPOS, trxpos(c.x, c.y, c.x, c.y));
    gs.writeRegister(Reg::TRXREG, trxreg(c.w, c.h));
    gs.writeRegister(Reg::TRXDIR, 2);
    // Sampled at once: the cache's copy of it is stale.
    if (c.readImageInPlace) sampleImage(gs, c);
    if (c.upload) {
      gs.writeRegister(Reg::BITBLTBUF, bitbltbuf(0, 0, 0, kImage, c.imageBw, PSMCT32));
      gs.writeRegister(Reg::TRXPOS, trxpos(0, 0, 40, 33));
      gs.writeRegister(Reg::TRXREG, trxreg(16, 16));
      gs.writeRegister(Reg::TRXDIR, 0);
      std::vector<u64> data(128);
      for (u32 i = 0; i < data.size(); ++i) data[i] = 0x0123456789ABCDEFull * (i + 1);
      gs.writeImageData(data);
    }
    // The frame drawn over, the image blended into and sampled back over the frame.
    blended(gs, 250, 5, 400);
    into(gs, kImage, c.imageBw, PSMCT32);
    blended(gs, 130, 50, 200);
    gs.writeRegister(Reg::FRAME_1, frame(kFrame / 32, 10, PSMCT32));
    gs.writeRegister(Reg::ZBUF_1, zbuf(0, PSMZ32, true));
    gs.writeRegister(Reg::TEST_1, test(1, ATST_NOTEQUAL, 0, AFAIL_KEEP, 0, 0, 0, 0));
    gs.writeRegister(Reg::ALPHA_1, alpha(0, 1, 2, 1, 0x50));
    gs.writeRegister(Reg::TEX0_1, tex0(kImage, c.imageBw, PSMCT32, 10, 9, 1, TFX_MODULATE));
    gs.writeRegister(Reg::TEX1_1, 0);
    gs.writeRegister(Reg::CLAMP_1, clamp(WM_REGION_CLAMP, WM_REGION_CLAMP, 0, 64 * c.imageBw - 1, 0, 447));
    gs.writeRegister(Reg::PRIM, prim(SPRITE, TME | FST | ABE));
    gs.writeRegister(Reg::RGBAQ, rgbaq(128, 128, 128, 128));
    gs.writeRegister(Reg::UV, uv(0, 0));
    gs.writeRegister(Reg::XYZ2, xyz(0, 0, 0));
    gs.writeRegister(Reg::UV, uv(640 * 16, 448 * 16));
    gs.writeRegister(Reg::XYZ2, xyz(640 * 16, 448 * 16, 0));
  };
  for (const Case& c : cases) expectSameMemoryAt({2, 3, 8}, c.what, [&](Gs& gs) { run(gs, c); });
}

TEST(GsThreads, TheThreadCountFollowsTheSettingAndCanChange) {
  Gs::setDefaultThreads(3);
  {
    Gs gs;
    EXPECT_EQ(gs.threads(), 3);
    gs.setThreads(0);
    EXPECT_EQ(gs.threads(), 0);
    gs.setThreads(1000);
    EXPECT_EQ(gs.threads(), Gs::kMaxThreads);
  }
  Gs::setDefaultThreads(-1);  // as no other test sets it
  EXPECT_GE(Gs::defaultThreads(), 0);
}

}  // namespace

// Particles: the GIF stream the four drawers push through the ring, decoded quadword by
// quadword (the DMA tags taken off), on a camera and screen of our choosing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/dma/dma.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/debug_prims.h"
#include "main/render/shape_anm.h"
#include "main/render/texture.h"
#include "main/render/vmem.h"
#include "main/render/vu_particle.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/render/warnings.h"
#include "tools/datapack/anm.h"
#include "tools/datapack/mtx.h"

namespace vuparticletest {
namespace {

struct Qw {
  u32 w[4];
  u64 lo() const { return u64{w[0]} | u64{w[1]} << 32; }
  u64 hi() const { return u64{w[2]} | u64{w[3]} << 32; }
};
// One ring transfer: its DMA tag's id and the quadwords after the tag.
struct Kick {
  u32 id;
  std::vector<Qw> q;
};
std::vector<Kick> g_kicks;
int g_rings = 0;

void record(void* packet, int qwc, int) {
  const u8* p = static_cast<const u8*>(packet);
  Kick k{(le::load32(p) >> 28) & 7, {}};
  EXPECT_EQ(static_cast<int>(le::load32(p) & 0xFFFF), qwc - 1);
  EXPECT_LE(qwc, 512);
  for (int i = 1; i < qwc; ++i) {
    Qw q;
    for (int j = 0; j < 4; ++j) q.w[j] = le::load32(p + 16 * i + 4 * j);
    k.q.push_back(q);
  }
  g_kicks.push_back(std::move(k));
}

// Every GIF tag of the stream with its data, in order.
struct Prim {
  u64 tag, regs;
  std::vector<Qw> data;
  u32 Prim_() const { return static_cast<u32>(tag >> 47) & 0x7FF; }
  u32 Nloop() const { return static_cast<u32>(tag & 0x7FFF); }
};
std::vector<Prim> prims() {
  std::vector<Prim> out;
  for (const Kick& k : g_kicks) {
    std::size_t i = 0;
    while (i < k.q.size()) {
      Prim p{k.q[i].lo(), k.q[i].hi(), {}};
      const u32 n = p.Nloop() * static_cast<u32>(p.tag >> 60 ? p.tag >> 60 : 16);
      ++i;
      for (u32 j = 0; j < n && i < k.q.size(); ++j) p.data.push_back(k.q[i++]);
      out.push_back(std::move(p));
    }
  }
  return out;
}
// The A+D writes of the stream, register -> value, in order.
std::vector<std::pair<u64, u64>> adWrites(const std::vector<Prim>& ps) {
  std::vector<std::pair<u64, u64>> out;
  for (const Prim& p : ps)
    if (p.regs == 0xE)
      for (const Qw& q : p.data) out.push_back({q.hi(), q.lo()});
  return out;
}

std::string n16(const char* s) {
  std::string n(s);
  n.resize(16, '\0');
  return n;
}

class VuParticleTest : public ::testing::Test {
 protected:
  ~VuParticleTest() override {
    LU_SetGifRingHooks({});
    for (u32 t : {QeResource::Mtx, QeResource::Anm}) QeRegisterResClass(t, nullptr);
  }
  void run(const std::function<void()>& body) {
    restest::run([&] {
      rendertest::captureWarnings();
      QeInitVMem();
      InitDMA();
      qedb = QeDB();
      qedb.InitFrameBuffer(QeDB::FBMODE_INGAME);
      // Camera: identity; screen: x, y shifted to the screen centre, w = 1 (or as set).
      qedb.camera.Unit();
      qedb.screen.Unit();
      qedb.screen.mat[3][0] = 2048;
      qedb.screen.mat[3][1] = 2048;
      LU_GifRingHooks h;
      h.set_mfifo = [](int) { ++g_rings; };
      h.kick = record;
      h.free_mfifo = [](int) { --g_rings; };
      LU_SetGifRingHooks(h);
      g_kicks.clear();
      g_rings = 0;
      body();
      rendertest::releaseWarnings();
    });
  }
  // An animation of one shape of `cells` 1 x 1 cells, with its texture.
  ShapeAnm anm(int cells) {
    datapack::AnmFile a;
    a.texture = n16("fx/spark");
    a.shapes.push_back({});
    for (int i = 0; i < cells; ++i) a.shapes[0].cells.push_back(datapack::anmRectCell(i, 0, i + 1, 1, 0, 0, 8, 8));
    datapack::MtxTexture t;
    t.name = n16("fx/spark");
    t.width = t.height = 16;
    t.pixels.assign(256, 0x80808080u);
    restest::ResourceImage img;
    img.dir(restest::resName("eff0"));
    img.chunk(QeResource::Mtx, restest::resName("spk0"), datapack::mtxChunk(t));
    img.chunk(QeResource::Anm, restest::resName("anm0"), datapack::anmChunk(a));
    img.end();
    QeResourceFile* f = restest::open(img.bytes());
    EXPECT_NE(f, nullptr);
    return QeAnmShape(f->FindResourceMine(QeResource::Anm, restest::resName("anm0")));
  }

  float mat_[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {10, 20, 5, 1}};
};

// XYZF2 words of the sprite cells (the fan tags' data, every second quadword).
std::vector<Qw> spriteXyz(const std::vector<Prim>& ps) {
  std::vector<Qw> out;
  for (const Prim& p : ps)
    if (p.Prim_() == 0x155)
      for (std::size_t i = 1; i < p.data.size(); i += 2) out.push_back(p.data[i]);
  return out;
}

TEST_F(VuParticleTest, SpriteStreamFirstCellsAndClosing) {
  run([&] {
    ShapeAnm s = anm(4);
    VuParticleInfo info;
    info.howmany = 0;  // one particle
    info.rand_seed = 1.25f;
    s.DrawVuParticle(0, mat_, nullptr, info, 0, 0x80808080u, 0x44, 0.0f);
    EXPECT_EQ(g_rings, 0);
    ASSERT_GE(g_kicks.size(), 2u);
    EXPECT_EQ(g_kicks.back().id, 7u);  // the closing packet ends the chain
    for (std::size_t i = 0; i + 1 < g_kicks.size(); ++i) EXPECT_EQ(g_kicks[i].id, 1u);
    const std::vector<Prim> ps = prims();
    const auto ad = adWrites(ps);
    ASSERT_GE(ad.size(), 8u);
    EXPECT_EQ(ad[0], (std::pair<u64, u64>{0x01, 0x80808080u}));
    EXPECT_EQ(ad[1], (std::pair<u64, u64>{0x42, 0x44}));
    EXPECT_EQ(ad[2].first, 0x4Eu);
    EXPECT_EQ(ad[2].second >> 32, 1u);  // depth writes masked while drawing
    EXPECT_EQ(ad[4], (std::pair<u64, u64>{0x47, 0x7060A}));
    EXPECT_EQ(ad[5], (std::pair<u64, u64>{0x08, 0}));
    // Closing: depth writes back on, additive blending.
    EXPECT_EQ(ad[ad.size() - 2].first, 0x4Eu);
    EXPECT_EQ(ad[ad.size() - 2].second >> 32, 0u);
    EXPECT_EQ(ad.back(), (std::pair<u64, u64>{0x42, 0x48}));
    // One particle of four cells: four fans of four corners, each after its colour tag.
    int fans = 0;
    for (const Prim& p : ps) {
      if (p.Prim_() != 0x155 || !(p.tag >> 46 & 1)) continue;
      ++fans;
      EXPECT_EQ(p.Nloop(), 4u);
      EXPECT_EQ(p.regs, 0x43u);
    }
    EXPECT_EQ(fans, 4);
  });
}

TEST_F(VuParticleTest, RangeZeroAgeZeroAndRepeatability) {
  run([&] {
    ShapeAnm s = anm(1);
    VuParticleInfo info;
    info.howmany = 6;
    info.rand_seed = 1.7f;
    info.range = 0;
    info.explode = 50;  // no effect: the direction is zero
    info.accele = 3;
    info.t = 4;
    s.DrawVuParticle(0, mat_, nullptr, info, 0, 0x80808080u, 0x44, 0.0f);
    std::vector<Qw> xyz = spriteXyz(prims());
    ASSERT_EQ(xyz.size(), 7u * 4u);
    for (std::size_t i = 4; i < xyz.size(); ++i) EXPECT_EQ(xyz[i].w[0], xyz[i % 4].w[0]) << i;
    EXPECT_EQ(xyz[0].w[0], static_cast<u32>((2048 + 10) * 16));
    EXPECT_EQ(xyz[0].w[1], static_cast<u32>((2048 + 20) * 16));

    // Age 0 with a range: each particle at the element plus its offset, within the range.
    g_kicks.clear();
    info.t = 0;
    info.range = 2;
    info.velocity[0] = 100;
    s.DrawVuParticle(0, mat_, nullptr, info, 0, 0x80808080u, 0x44, 0.0f);
    xyz = spriteXyz(prims());
    bool differ = false;
    for (std::size_t i = 0; i < xyz.size(); i += 4) {
      const float x = static_cast<float>(static_cast<s32>(xyz[i].w[0])) / 16.0f - 2048.0f - 10.0f;
      EXPECT_GE(x, -2.0f);
      EXPECT_LT(x, 2.0f);
      differ = differ || xyz[i].w[0] != xyz[0].w[0];
    }
    EXPECT_TRUE(differ);

    // The same record and age give the same packets.
    const std::vector<Prim> a = prims();
    g_kicks.clear();
    s.DrawVuParticle(0, mat_, nullptr, info, 0, 0x80808080u, 0x44, 0.0f);
    const std::vector<Prim> b = prims();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      ASSERT_EQ(a[i].data.size(), b[i].data.size());
      EXPECT_EQ(std::memcmp(a[i].data.data(), b[i].data.data(), a[i].data.size() * sizeof(Qw)), 0);
    }
  });
}

TEST_F(VuParticleTest, ShapeIndexOutsideAndManyCells) {
  run([&] {
    ShapeAnm s = anm(20);
    VuParticleInfo info;
    info.howmany = 4;
    for (int no : {1, -1}) {
      s.DrawVuParticle(0, mat_, nullptr, info, no, 0x80808080u, 0x44, 0.0f);
      EXPECT_TRUE(g_kicks.empty()) << no;
    }
    // 20 cells a particle: the halves are kicked before a cell that would not fit, and every
    // cell arrives.
    s.DrawVuParticle(0, mat_, nullptr, info, 0, 0x80808080u, 0x44, 0.0f);
    EXPECT_EQ(spriteXyz(prims()).size(), 5u * 20u * 4u);
  });
}

TEST_F(VuParticleTest, AdcBitFollowsW) {
  run([&] {
    ShapeAnm s = anm(1);
    VuParticleInfo info;
    struct Case {
      float w;
      bool adc;
    };
    // w in 12.4 carries bit 15 for w in [2048, 4096): such a vertex closes no primitive even
    // inside the window; outside the window the word is 0x8000 itself.
    for (const Case& c : {Case{100, false}, Case{2100, true}, Case{5000, false}, Case{0.001f, true}}) {
      g_kicks.clear();
      qedb.screen.Unit();
      qedb.screen.mat[3][0] = 2048 * c.w;
      qedb.screen.mat[3][1] = 2048 * c.w;
      qedb.screen.mat[3][3] = c.w;
      s.DrawVuParticle(0, mat_, nullptr, info, 0, 0x80808080u, 0x44, 0.0f);
      const std::vector<Qw> xyz = spriteXyz(prims());
      ASSERT_EQ(xyz.size(), 4u);
      EXPECT_EQ((xyz[0].w[3] & 0x8000) != 0, c.adc) << c.w;
    }
  });
}

TEST_F(VuParticleTest, LineDistortionAndTriangleFamilies) {
  run([&] {
    VuParticleInfo info;
    info.howmany = 11;
    LU_DrawVuLineParticle(0, mat_, nullptr, info, 0x80808080u, 0x40404040u, 0x48, 0.0f, 3.0f, 0x40404040u);
    std::vector<Prim> ps = prims();
    int lines = 0;
    for (const Prim& p : ps)
      if (p.Prim_() == 0x49) {
        ++lines;
        ASSERT_EQ(p.data.size(), 4u);
        EXPECT_EQ(p.data[0].w[0], 0x40u);  // 0x80 x 0x40 / 128
        EXPECT_EQ(p.data[2].w[0], 0x20u);
      }
    EXPECT_EQ(lines, 12);
    EXPECT_EQ(g_kicks.size(), 4u);  // first, 10 lines, 2 lines, closing

    g_kicks.clear();
    info.howmany = 0;
    LU_DrawVuDistortionParticle(0, mat_, nullptr, info, 0x80706050u, 0.5f, 0.0f);
    ps = prims();
    auto ad = adWrites(ps);
    EXPECT_EQ(ad.front(), (std::pair<u64, u64>{0x42, 0x44}));
    EXPECT_EQ(ad[ad.size() - 2], (std::pair<u64, u64>{0x47, 0x70000}));
    EXPECT_EQ(ad.back(), (std::pair<u64, u64>{0x42, 0x48}));
    bool fan = false;
    for (const Prim& p : ps)
      if (p.Prim_() == 0x5D) {
        fan = true;
        ASSERT_EQ(p.data.size(), 18u);
        EXPECT_EQ(p.data[1].w[0], 0x50u);
        EXPECT_EQ(p.data[1].w[3], 0x80u);  // the centre keeps col's alpha
        EXPECT_EQ(p.data[4].w[3], 0u);     // the rim is transparent
      }
    EXPECT_TRUE(fan);

    // Triangles: poly_num 0 still sends the first and closing packets; a null list nothing.
    g_kicks.clear();
    LU_TriParticleList none;
    LU_DrawVuTriParticle(0, mat_, nullptr, info, 0x80808080u, &none, 0x44, 0.0f);
    ASSERT_EQ(g_kicks.size(), 2u);
    ad = adWrites(prims());
    EXPECT_EQ(ad.back(), (std::pair<u64, u64>{0x42, 0x48}));
    EXPECT_EQ(ad[ad.size() - 2].first, 0x4Eu);
    g_kicks.clear();
    LU_DrawVuTriParticle(0, mat_, nullptr, info, 0x80808080u, nullptr, 0x44, 0.0f);
    EXPECT_TRUE(g_kicks.empty());

    // A triangle without texture writes no TEX0_1 (the previous one stays).
    LU_TriParticle tri{};
    tri.vtx[1][0] = 1;
    tri.vtx[2][1] = 1;
    for (u32& c : tri.col) c = 0x80808080u;
    LU_TriParticleList one;
    one.poly_num = 1;
    one.poly_list = &tri;
    LU_DrawVuTriParticle(0, mat_, nullptr, info, 0x40404040u, &one, 0x44, 0.0f);
    ps = prims();
    for (const auto& w : adWrites(ps)) EXPECT_NE(w.first, 0x06u);
    bool drawn = false;
    for (const Prim& p : ps)
      if (p.Prim_() == 0x1B) {
        drawn = true;
        ASSERT_EQ(p.data.size(), 9u);
        EXPECT_EQ(p.data[1].w[0], 0x40u);
      }
    EXPECT_TRUE(drawn);
  });
}

}  // namespace
}  // namespace vuparticletest

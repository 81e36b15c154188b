// The near-plane renderer: triangles classified, lit, clipped and emitted as fans into the
// scissor packet in its three modes, the polygon cache and its shadow pass, and the box tests
// that decide which groups reach it. Meshes are written with the datapack writers and mapped
// into EE memory; packets are read back as bytes or as the GS registers they deliver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/gs/gs.h"
#include "console/host/host.h"
#include "main/core/kernel_config.h"
#include "main/core/mcb.h"
#include "main/render/chain.h"
#include "main/render/colour.h"
#include "main/render/db.h"
#include "main/render/lu_near.h"
#include "main/render/lu_scis.h"
#include "main/render/lu_vum.h"
#include "main/render/view_clip.h"
#include "main/render/vmem.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/main/render/ground_fixture.h"
#include "tests/main/render/warnings.h"
#include "tools/datapack/world.h"

namespace near_plane_test {

struct Rig {
  console::gs::Gs gs;
  console::dma::Controller dmac{&gs};
  console::dma::Trace trace;
};

// View space = world: clip w = z, the near plane at z = 0.1 (z - 0.2 > -z); the screen puts
// x/z = y/z = 0 at 2048 with 320 and 224 pixels a unit of x/z, y/z, depth 1000/z.
MATRIX clipMatrix() {
  MATRIX C;
  C.mat[0][0] = 1.0f;
  C.mat[1][1] = 1.0f;
  C.mat[2][2] = 1.0f;
  C.mat[2][3] = 1.0f;
  C.mat[3][2] = -0.2f;
  return C;
}
MATRIX screenMatrix() {
  MATRIX P;
  P.mat[0][0] = 320.0f;
  P.mat[1][1] = 224.0f;
  P.mat[2][0] = 2048.0f;
  P.mat[2][1] = 2048.0f;
  P.mat[2][3] = 1.0f;
  P.mat[3][2] = 1000.0f;
  return P;
}

void run(const std::function<void(Rig&)>& body) {
  eetest::Scenario s;
  Rig rig;
  rendertest::captureWarnings();
  const VECTOR fog = LU_fog_value;  // put back at the end
  s.run([&] {
    QeInitHeaps();
    QeInitVMem();
    QeVMem::z_buff.addr = 8960 / 2;
    QeVMem::z_buff.mode = 1;
    InitDMA();
    chain_top.Clear();
    qedb = QeDB();
    LU_local_light = MATRIX{};
    LU_local_color = MATRIX{};
    LU_local_color.mat[3][0] = LU_local_color.mat[3][1] = LU_local_color.mat[3][2] = LU_local_color.mat[3][3] = 1.0f;
    LU_fog_value = VECTOR(255.0f, 0.0f, 0.0f, 255.0f);  // no fog
    LU_ScisSetPointLightNum(0);
    LU_DisableScisCache();
    scis_cache_num = 0;
    scis_lw_mat.Unit();
    rig.dmac.setTrace(&rig.trace);
    body(rig);
    rig.dmac.setTrace(nullptr);
  });
  LU_fog_value = fog;
  rendertest::releaseWarnings();
}

s16 fx(float u) { return static_cast<s16>(std::lround(u * 4096.0f)); }

datapack::MeshVertex vtx(float x, float y, float z, u8 alpha = 128, u8 grey = 128) {
  datapack::MeshVertex v;
  v.pos[0] = {fx(x), fx(y), fx(z), 0};
  v.pos[1] = v.pos[0];
  v.rgba = {grey, grey, grey, alpha};
  v.s = 0x1000;
  v.t = 0x800;
  return v;
}

// One opaque group of the given runs, mapped into the chain's buffer.
LU_Vum* mapMesh(std::vector<datapack::MeshRun> runs, datapack::MeshKind kind = datapack::MeshKind::vum) {
  datapack::Mesh m;
  m.kind = kind;
  m.name = "near";
  m.flag = kind == datapack::MeshKind::bmd ? 0x80 : 0;
  datapack::MeshGroup g;
  g.kind = 0;
  g.runs = std::move(runs);
  m.opaque.push_back(g);
  m.transparent.push_back(g);
  const std::vector<u8> body = datapack::meshBody(m);
  u8* at = static_cast<u8*>(chain_top.GetDmaBuff(static_cast<int>(body.size())));
  std::memcpy(at, body.data(), body.size());
  auto* v = reinterpret_cast<LU_Vum*>(at);
  v->Mapping();
  return v;
}

datapack::MeshRun list(std::vector<datapack::MeshVertex> v, bool textured = true, int texture = -1) {
  datapack::MeshRun r;
  r.type = 3;
  r.textured = textured;
  r.texture = texture;
  r.v = std::move(v);
  return r;
}

// A triangle with one vertex behind the camera; its near-plane cuts lie inside x and y.
std::vector<datapack::MeshVertex> behind(u8 alpha = 128, u8 grey = 128) {
  return {vtx(-0.04f, -0.04f, 2.0f, alpha, grey), vtx(0.04f, -0.04f, 2.0f, alpha, grey),
          vtx(0.0f, 0.04f, -1.0f, alpha, grey)};
}

struct Fan {
  u64 tag_lo = 0, tag_hi = 0;
  std::vector<std::array<s32, 12>> v;  // ST, RGBAQ, XYZF2 words per vertex
  int nloop() const { return static_cast<int>(tag_lo & 0x7FFF); }
  u32 prim() const { return static_cast<u32>(tag_lo >> 47) & 0x7FF; }
};

// The fans of the open packet from quadword `from` on (register packets skipped).
std::vector<Fan> fans(int from) {
  std::vector<Fan> out;
  for (int q = from; q < buff_count;) {
    const u8* p = scis_buf + 16 * q;
    Fan f;
    f.tag_lo = le::load64(p);
    f.tag_hi = le::load64(p + 8);
    const int n = static_cast<int>(f.tag_lo & 0x7FFF);
    if (f.tag_hi == 0x412) {
      for (int i = 0; i < n; ++i) {
        std::array<s32, 12> w{};
        for (int k = 0; k < 12; ++k) w[k] = le::loadS32(p + 16 + 48 * i + 4 * k);
        f.v.push_back(w);
      }
      out.push_back(f);
      q += 1 + 3 * n;
    } else {
      q += 1 + n;
    }
  }
  return out;
}

constexpr int kImmediateHead = 2 + 3;  // tag, VIF codes, a register packet of two writes

// ---------------------------------------------------------------------------------------
// The triangle pipeline

TEST(NearPlane, WhichTrianglesBecomeFans) {
  struct Case {
    const char* name;
    std::vector<datapack::MeshVertex> tri;
    int cull;
    int fan_vertices;  // 0: nothing emitted
  };
  // All x = 0: every screen X is the same, so the cross value is 0.
  const std::vector<datapack::MeshVertex> flat = {vtx(0, -0.04f, 2.0f), vtx(0, 0.04f, 2.0f), vtx(0, 0, -1.0f)};
  const std::vector<Case> cases = {
      {"wholly inside", {vtx(-0.1f, 0, 2), vtx(0.1f, 0, 2), vtx(0, 0.1f, 3)}, 0, 0},
      {"wholly beyond x = w", {vtx(3, 0, 2), vtx(4, 0, 2), vtx(3, 1, -1)}, 0, 0},
      {"crosses x = w but all on screen", {vtx(0, 0, 2), vtx(3, 0, 2), vtx(0, 0.5f, 2)}, 0, 0},
      {"one vertex behind", behind(), 0, 4},
      {"one vertex behind, zero alphas", behind(0), 0, 0},
      {"cross 0, sense 1 drops", flat, 1, 0},
      {"cross 0, sense 2 draws", flat, 2, 4},
      {"unknown sense draws", flat, 7, 4},
  };
  run([&](Rig&) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      chain_top.Clear();
      LU_Vum* v = mapMesh({list(c.tri)});
      LU_InitScisBuffer();
      v->ScisDraw(0, clipMatrix(), screenMatrix(), VECTOR(), c.cull);
      const std::vector<Fan> f = fans(kImmediateHead);
      if (c.fan_vertices == 0) {
        EXPECT_TRUE(f.empty());
        EXPECT_EQ(IsScissored, 0);
        EXPECT_EQ(buff_count, kImmediateHead);
      } else {
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(f[0].nloop(), c.fan_vertices);
        EXPECT_EQ(IsScissored, 1);
        EXPECT_EQ(buff_count, kImmediateHead + 1 + 3 * c.fan_vertices);
      }
    }
  });
}

TEST(NearPlane, FanOfATriangleBehindTheCamera) {
  run([](Rig&) {
    LU_Vum* v = mapMesh({list(behind()), list(behind(), false)});
    LU_InitScisBuffer();
    v->ScisDraw(0, clipMatrix(), screenMatrix(), VECTOR(0.25f, 0.5f, 0, 0), 0);
    const std::vector<Fan> f = fans(kImmediateHead);
    ASSERT_EQ(f.size(), 2u);
    // Textured and untextured fans: context 2, Gouraud, fog, blending; PRE, EOP, NREG 3.
    EXPECT_EQ(f[0].prim(), 0x27Du);
    EXPECT_EQ(f[1].prim(), 0x26Du);
    EXPECT_EQ(f[0].tag_lo, 4ull | 1ull << 15 | 1ull << 46 | 0x27Dull << 47 | 3ull << 60);
    // The kept vertices at z = 2, the two cuts on the near plane (depth 1000 / 0.1).
    const auto& vs = f[0].v;
    ASSERT_EQ(vs.size(), 4u);
    EXPECT_EQ(vs[0][10], 500 * 16);
    EXPECT_EQ(vs[1][10], 500 * 16);
    EXPECT_NEAR(vs[2][10], 10000 * 16, 40);
    EXPECT_NEAR(vs[3][10], 10000 * 16, 40);
    // Vertex 0 at (-0.04, -0.04, 2): X = (2048 - 320 * 0.02) * 16; S = (1 + 0.25) / 2.
    EXPECT_NEAR(vs[0][8], (2048.0 - 6.4) * 16, 2);
    EXPECT_NEAR(vs[0][9], (2048.0 - 4.48) * 16, 2);
    float S, T, Q;
    std::memcpy(&S, &vs[0][0], 4);
    std::memcpy(&T, &vs[0][1], 4);
    std::memcpy(&Q, &vs[0][2], 4);
    EXPECT_FLOAT_EQ(S, 1.25f / 2.0f);
    EXPECT_FLOAT_EQ(T, 1.0f / 2.0f);
    EXPECT_FLOAT_EQ(Q, 0.5f);
    // Colours as decoded (ambient 1), fog 255 everywhere.
    for (const auto& w : vs) {
      EXPECT_EQ(w[4], 128);
      EXPECT_EQ(w[7], 128);
      EXPECT_EQ(w[11], 255 * 16);
    }
  });
}

TEST(NearPlane, LightingClampsColourButNotAlpha) {
  run([](Rig&) {
    LU_Vum* v = mapMesh({list(behind(200, 100))});
    for (int k = 0; k < 4; ++k) LU_local_color.mat[3][k] = 3.0f;
    LU_InitScisBuffer();
    v->ScisDraw(0, clipMatrix(), screenMatrix(), VECTOR(), 0);
    const std::vector<Fan> f = fans(kImmediateHead);
    ASSERT_EQ(f.size(), 1u);
    for (const auto& w : f[0].v) {
      EXPECT_EQ(w[4], 255);
      EXPECT_EQ(w[5], 255);
      EXPECT_EQ(w[6], 255);
      EXPECT_EQ(w[7], 600);
    }
  });
}

TEST(NearPlane, PointLights) {
  run([](Rig&) {
    // Light 0 at (0, 0, 1) with colour 1 and range factor k; the vertex at the origin facing +z.
    auto lit = [](float lz, float k, float nz) {
      float A[4][4] = {{0, 0, lz, 1}}, B[4][4] = {{1, 1, 1, k}};
      LU_CreateLightPacket(A, B);
      LU_ScisSetPointLightNum(1);
      LU_local_color = MATRIX{};
      float pos[3][4] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
      float col[3][4] = {{100, 100, 100, 50}, {100, 100, 100, 50}, {100, 100, 100, 50}};
      float nrm[3][4] = {{0, 0, nz, 0}, {0, 0, nz, 0}, {0, 0, nz, 0}};
      CalcColor(pos, col, nrm);
      LU_ScisSetPointLightNum(0);
      return col[0][0];
    };
    // Distance 0.5: r = 2, D = (0, 0, 1), e = 2 N.z r^2 = 8 N.z; colour 0 + 1 x e x 100.
    EXPECT_FLOAT_EQ(lit(0.5f, 0.0f, 0.25f), 200.0f);
    EXPECT_FLOAT_EQ(lit(0.5f, 0.0f, -0.25f), 0.0f);   // facing away: e below 0 adds nothing
    EXPECT_FLOAT_EQ(lit(0.5f, 2.0f, 0.25f), 0.0f);    // exactly at the range limit
    EXPECT_FLOAT_EQ(lit(0.5f, 1.9f, 0.25f), 200.0f);
    EXPECT_FLOAT_EQ(lit(0.0f, 0.0f, 0.25f), 0.0f);    // at the vertex itself: nothing, no NaN
  });
}

TEST(NearPlane, ProjectionEnlargesAboutTheCentroid) {
  run([](Rig&) {
    // P = identity: the written X, Y, Z are the enlarged position x 16.
    MATRIX P;
    P.Unit();
    const LU_ScisPoly A = LU_ScisBufferA();
    const float pos[4] = {100.0f, 200.0f, 50.0f, 1.0f};
    std::memcpy(A.pos[0], pos, 16);
    const float st[4] = {0.5f, 0.25f, 1.0f, 0.0f}, col[4] = {10, 20, 30, 40}, nrm[4] = {};
    std::memcpy(A.st[0], st, 16);
    std::memcpy(A.col[0], col, 16);
    std::memcpy(A.nrm[0], nrm, 16);
    const float c[4] = {80.0f, 180.0f, 40.0f, 1.01f};
    const float V[4] = {0, 0, 3.0f, 0};
    u8 out[48];
    ASSERT_TRUE(MyRotTransPers2(out, A, 0, V, c, P.mat));
    EXPECT_EQ(le::loadS32(out + 32), static_cast<s32>((80.0f + 20.0f * 1.01f) * 16.0f));
    EXPECT_EQ(le::loadS32(out + 36), static_cast<s32>((180.0f + 20.0f * 1.01f) * 16.0f));
    EXPECT_EQ(le::loadS32(out + 40), static_cast<s32>((40.0f + 10.0f * 1.01f + 3.0f) * 16.0f));
    EXPECT_EQ(le::loadS32(out + 16), 10);
    // Off the 0-4096 window after clipping: abandoned.
    const float far[4] = {5000.0f, 10.0f, 1.0f, 1.0f};
    std::memcpy(A.pos[0], far, 16);
    EXPECT_FALSE(MyRotTransPers2(out, A, 0, V, c, P.mat));

    // Chain mode uses 1.01, the others 1.0.
    LU_InitScisTag(0);
    EXPECT_FLOAT_EQ(CorrectScale, 1.01f);
    LU_InitScisBuffer();
    EXPECT_FLOAT_EQ(CorrectScale, 1.0f);
  });
}

TEST(NearPlane, SplitOfAnEdgeOnOneScreenPointTakesTheMiddleColour) {
  run([](Rig&) {
    // Both ends on the axis of a screen without centring: every projection is (0, 0).
    const LU_ScisPoly A = LU_ScisBufferA(), B = LU_ScisBufferB();
    const float a[4] = {0, 0, 1, 1}, b[4] = {0, 0, -1, 1};
    std::memcpy(A.pos[0], a, 16);
    std::memcpy(A.pos[1], b, 16);
    const float ca[4] = {0, 0, 0.8f, 1}, cb[4] = {0, 0, -1.2f, -1};
    const float c0[4] = {0, 0, 0, 0}, c1[4] = {200, 100, 50, 20};
    std::memcpy(A.col[0], c0, 16);
    std::memcpy(A.col[1], c1, 16);
    MATRIX P = screenMatrix();
    P.mat[2][0] = P.mat[2][1] = 0.0f;
    _divide_line(B, 0, A, 0, 1, ca, cb, 2, true, P.mat);
    EXPECT_FLOAT_EQ(B.col[0][0], 100.0f);
    EXPECT_FLOAT_EQ(B.col[0][3], 10.0f);
    EXPECT_NEAR(B.pos[0][2], 0.1f, 1e-6f);
    EXPECT_EQ(div_flag, 1);
  });
}

TEST(NearPlane, WorkBuffersLieInTheScratchpadTop) {
  run([](Rig&) {
    const LU_ScisPoly A = LU_ScisBufferA(), B = LU_ScisBufferB();
    const u8* sp = ee::scratchpad();
    EXPECT_EQ(reinterpret_cast<const u8*>(A.pos) - sp, 0x3000);
    EXPECT_EQ(reinterpret_cast<const u8*>(B.nrm[31]) + 16 - sp, 0x4000);
  });
}

// ---------------------------------------------------------------------------------------
// Packets

std::vector<u64> writes(const u8* p, int n) {
  std::vector<u64> out;
  for (int i = 0; i < n; ++i) {
    out.push_back(le::load64(p + 16 * i));
    out.push_back(le::load64(p + 16 * i + 8));
  }
  return out;
}
using Q = std::vector<u64>;
constexpr u64 kZbuf = 8960 / 2 * 128 / 2048 + (1ull << 24);
u64 kZbufOf() { return static_cast<u64>(QeVMem::z_buff.addr) * 128 / 2048 + (static_cast<u64>(QeVMem::z_buff.mode) << 24); }

u64 adTag(u64 n) { return n | 1ull << 15 | 1ull << 60; }

TEST(ScissorPacket, ChainModeClaimsOnlyAPacketWithFans) {
  run([](Rig&) {
    LU_Vum* v = mapMesh({list(behind())});
    const int used = chain_top.now_size;
    LU_InitScisTag(0x112233);
    LU_SetScisTestReg(0x5060A);
    LU_SetScisAlphaReg(0x8000000064);
    v->ScisDraw(0, clipMatrix(), screenMatrix(), VECTOR(0, 0, -20, 0), 0);
    const int with_fan = buff_count;
    u8* const pkt = scis_buf;
    EXPECT_EQ(pkt, chain_top.dma_buff + chain_top.buf_ofs + used);
    EXPECT_EQ(chain_top.now_size, used);  // written, not claimed
    EXPECT_EQ(writes(pkt + 32, 4), (Q{adTag(3), 0xE, 0x808080, 0x01, 0x48, 0x43, 0x112233, 0x3D}));
    EXPECT_EQ(writes(pkt + 96, 2), (Q{adTag(1), 0xE, 0x5060A, 0x48}));
    EXPECT_EQ(writes(pkt + 128, 2), (Q{adTag(1), 0xE, 0x8000000064, 0x43}));
    ASSERT_EQ(fans(10).size(), 1u);
    const int tags = chain_top.no;
    LU_AddScisTag();
    EXPECT_EQ(le::load64(pkt), static_cast<u64>(with_fan - 1) | 6ull << 28);
    EXPECT_EQ(le::load64(pkt + 8), 0u);
    EXPECT_EQ(le::load32(pkt + 16), 0u);
    EXPECT_EQ(le::load32(pkt + 24), 0x13000000u);
    EXPECT_EQ(le::load32(pkt + 28), 0x50000000u + static_cast<u32>(with_fan - 2));
    EXPECT_EQ(chain_top.now_size, used + 16 * with_fan);
    ASSERT_EQ(chain_top.no, tags + 1);
    EXPECT_EQ(chain_top.ot[tags].next, ee::addr(pkt));

    // A packet without fans: Terminate reports nothing, AddScisTag claims and links nothing.
    LU_InitScisTag(0);
    EXPECT_EQ(LU_ScisTerminate(), 0);
    const int before = chain_top.now_size;
    LU_AddScisTag();
    EXPECT_EQ(chain_top.now_size, before);
    EXPECT_EQ(chain_top.no, tags + 1);
  });
}

TEST(ScissorPacket, ImmediateModeSendsItsRegistersAndFans) {
  run([](Rig& rig) {
    LU_Vum* v = mapMesh({list(behind())});
    LU_InitScisBuffer();
    u8* const pkt = scis_buf;
    EXPECT_EQ(writes(pkt + 32, 3), (Q{adTag(2), 0xE, 0x808080, 0x01, 0x48, 0x43}));
    LU_SetScisEnvEf(0x44, 0, 0x445566, 1);
    EXPECT_EQ(writes(pkt + 80, 6),
              (Q{adTag(5), 0xE, 0x60, 0x15, 0x5060B, 0x48, 0, 0x09, 0x44, 0x43, 0x445566, 0x3D}));
    EXPECT_EQ(writes(pkt + 176, 2), (Q{adTag(1), 0xE, kZbuf + (1ull << 32), 0x4F}));
    v->ScisDraw(0, clipMatrix(), screenMatrix(), VECTOR(), 0);
    ASSERT_EQ(LU_ScisTerminate(), 1);
    const int n = buff_count;
    EXPECT_EQ(writes(pkt + 16 * (n - 2), 2), (Q{adTag(1), 0xE, kZbuf, 0x4F}));
    rig.trace.registers.clear();
    LU_DrawScisBuffer();
    EXPECT_EQ(le::load64(pkt), static_cast<u64>(n - 1) | 7ull << 28);
    EXPECT_EQ(le::load32(pkt + 28), 0x50000000u + static_cast<u32>(n - 2));
    // What the GS received, in order: the writes, the fan's PRIM and its four vertices, Z on.
    std::vector<u8> regs;
    for (const auto& r : rig.trace.registers) regs.push_back(r.address);
    ASSERT_GE(regs.size(), 2u + 5 + 1 + 1 + 12 + 1);
    EXPECT_EQ(regs.front(), 0x01);
    EXPECT_EQ(regs.back(), 0x4F);
    EXPECT_EQ(rig.trace.registers.back().value, kZbuf);
    int xyzf2 = 0;
    for (u8 a : regs) xyzf2 += a == 0x04;
    EXPECT_EQ(xyzf2, 4);
  });
}

TEST(ScissorPacket, LightMapPacketIsSentEvenWhenEmpty) {
  run([](Rig& rig) {
    LU_InitScisBufferLM(0x48, 0x1234567890ull);
    rig.trace.registers.clear();
    LU_DrawScisBuffer();
    std::vector<std::pair<u8, u64>> got;
    for (const auto& r : rig.trace.registers) got.emplace_back(r.address, r.value);
    EXPECT_EQ(got, (std::vector<std::pair<u8, u64>>{
                       {0x01, 0x808080}, {0x43, 0x48}, {0x09, 5}, {0x48, 0x5060A}, {0x07, 0x1234567890ull}}));
    EXPECT_EQ(buff_count, 2 + 6);
  });
}

TEST(ScissorPacket, TextureChangeIsWrittenEvenWithoutAFan) {
  run([](Rig&) {
    LU_Vum* v = mapMesh({list({vtx(-0.1f, 0, 2), vtx(0.1f, 0, 2), vtx(0, 0.1f, 3)}, true, 0)});
    LU_InitScisBuffer();
    v->ScisDraw(0, clipMatrix(), screenMatrix(), VECTOR(), 0);
    EXPECT_EQ(IsScissored, 0);
    ASSERT_EQ(buff_count, kImmediateHead + 2);
    EXPECT_EQ(le::load64(scis_buf + 16 * kImmediateHead), adTag(1));
    EXPECT_EQ(le::load64(scis_buf + 16 * kImmediateHead + 24), 0x07u);
  });
}

TEST(ScissorPacket, FansThatWouldPassTheHalfAreDroppedWithOneWarningAFrame) {
  run([](Rig&) {
    chain_top.SwapDB();
    LU_Vum* v = mapMesh({list(behind()), list(behind())});
    // Leave room for the opening writes and one fan (13 quadwords) but not two.
    const int room = 16 * (2 + 4 + 13) + 16;
    ASSERT_NE(chain_top.GetDmaBuff(LU_DmaChain::kHalfSize - chain_top.now_size - room), nullptr);
    ++when;  // a frame of its own: an earlier test may have had this frame's one warning
    rendertest::warnings().clear();
    LU_InitScisTag(0);
    v->ScisDraw(0, clipMatrix(), screenMatrix(), VECTOR(), 0);
    EXPECT_EQ(fans(6).size(), 1u);
    v->ScisDraw(0, clipMatrix(), screenMatrix(), VECTOR(), 0);
    EXPECT_EQ(fans(6).size(), 1u);
    EXPECT_EQ(rendertest::warnings().find("ScisBuffer over"), rendertest::warnings().rfind("ScisBuffer over"));
    EXPECT_NE(rendertest::warnings().find("ScisBuffer over"), std::string::npos);
    const int end = chain_top.buf_ofs + chain_top.now_size + 16 * buff_count;
    EXPECT_LT(end, chain_top.buf_ofs + LU_DmaChain::kHalfSize);
    LU_AddScisTag();
    EXPECT_EQ(chain_top.now_size + chain_top.buf_ofs, end);
    ++when;
    v->ScisDraw(0, clipMatrix(), screenMatrix(), VECTOR(), 0);
    EXPECT_NE(rendertest::warnings().find("ScisBuffer over"), rendertest::warnings().rfind("ScisBuffer over"));
  });
}

TEST(ScissorPacket, RefusedBufferSkipsThePacket) {
  run([](Rig& rig) {
    LU_Vum* v = mapMesh({list(behind())});
    // The whole buffer taken: the immediate packet's block is refused.
    ASSERT_NE(chain_top.GetDmaBuff(LU_DmaChain::kBuffSize - chain_top.now_size - 16), nullptr);
    LU_InitScisBuffer();
    EXPECT_EQ(scis_buf, nullptr);
    LU_SetScisEnvEf(0x44, 0, 0, 0);
    v->ScisDraw(0, clipMatrix(), screenMatrix(), VECTOR(), 0);
    EXPECT_EQ(LU_ScisTerminate(), 0);
    rig.trace.registers.clear();
    LU_DrawScisBuffer();
    EXPECT_TRUE(rig.trace.registers.empty());
    // Chain mode at a full buffer writes nothing either, not even its first two quadwords.
    u8* const last = chain_top.dma_buff + LU_DmaChain::kBuffSize - 16;
    std::memset(last, 0xAB, 16);
    LU_InitScisTag(0);
    EXPECT_EQ(scis_buf, nullptr);
    EXPECT_EQ(last[0], 0xAB);
    v->ScisDraw(0, clipMatrix(), screenMatrix(), VECTOR(), 0);
    EXPECT_EQ(IsScissored, 0);
    const int tags = chain_top.no;
    LU_AddScisTag();
    EXPECT_EQ(chain_top.no, tags);
  });
}

// ---------------------------------------------------------------------------------------
// Polygon cache and shadow pass

TEST(ScissorCache, KeepsWorldPolygonsUntilTheNextEnable) {
  run([](Rig&) {
    LU_Vum* v = mapMesh({list(behind())});
    MATRIX lw;
    lw.Unit();
    lw.mat[3][0] = 10.0f;
    LU_SetScisLWMat(lw);
    LU_EnableScisCache();
    LU_InitScisBuffer();
    v->ScisDraw(0, clipMatrix(), screenMatrix(), VECTOR(), 0);
    ASSERT_EQ(scis_cache_num, 8);
    s32 m;
    std::memcpy(&m, &scis_cache[0][3], 4);
    EXPECT_EQ(m, 4);
    EXPECT_FLOAT_EQ(scis_cache[0][0], 10.0f + fx(-0.04f) / 4096.0f);
    EXPECT_FLOAT_EQ(scis_cache[2][3], 1.0f);
    EXPECT_FLOAT_EQ(scis_cache[1][3], 0.0f);
    // Disabled: drawn, not cached; the contents stay.
    LU_DisableScisCache();
    v->ScisDraw(0, clipMatrix(), screenMatrix(), VECTOR(), 0);
    EXPECT_EQ(scis_cache_num, 8);
    // Below 300 quadwords only: 292 + 8 is refused, the fan still drawn.
    LU_EnableScisCache();
    scis_cache_num = 292;
    const int before = buff_count;
    v->ScisDraw(0, clipMatrix(), screenMatrix(), VECTOR(), 0);
    EXPECT_EQ(scis_cache_num, 292);
    EXPECT_EQ(buff_count, before + 13);
    scis_cache_num = 291;
    v->ScisDraw(0, clipMatrix(), screenMatrix(), VECTOR(), 0);
    EXPECT_EQ(scis_cache_num, 299);
    LU_EnableScisCache();
    EXPECT_EQ(scis_cache_num, 0);
  });
}

TEST(ScissorCache, ShadowPassDrawsTheCacheIntoTheChain) {
  run([](Rig&) {
    const int tags = chain_top.no;
    LU_ScisCacheDrawShadow(MATRIX{}, 1.0f, 0x302010);
    EXPECT_EQ(chain_top.no, tags);  // empty cache: nothing
    // One triangle: world positions at z 2 (normal -z under H gives f > 0).
    LU_EnableScisCache();
    scis_cache_num = 6;
    const float tri[3][4] = {{0, 0, 2, 1}, {1, 0, 2, 1}, {0, 1, 2, 1}};
    for (int i = 0; i < 3; ++i) {
      std::memcpy(scis_cache[2 * i], tri[i], 16);
      const float n[4] = {0, 0, -1.0f / 32768.0f, 0};
      std::memcpy(scis_cache[2 * i + 1], n, 16);
    }
    const s32 three = 3;
    std::memcpy(&scis_cache[0][3], &three, 4);
    qedb.camera.Unit();
    qedb.screen.Unit();
    qedb.screen.mat[2][3] = 1.0f;  // w = z
    qedb.screen.mat[3][3] = 0.0f;
    MATRIX H;
    H.Unit();
    H.mat[3][2] = -1.5f;  // t.z = z - 1.5: 0.5, inside 0 to 1
    LU_DisableScisCache();
    const int used = chain_top.now_size;
    LU_ScisCacheDrawShadow(H, 0.5f, 0x302010);
    ASSERT_EQ(chain_top.no, tags + 1);
    const u8* p = chain_top.dma_buff + chain_top.buf_ofs + used;
    EXPECT_EQ(chain_top.now_size, used + 16 * 12);
    EXPECT_EQ(le::load64(p), 11ull | 6ull << 28);
    EXPECT_EQ(le::load32(p + 28), 0x5000000Au);
    EXPECT_EQ(le::load64(p + 32), 3ull | 1ull << 15 | 1ull << 46 | 0x5Dull << 47 | 3ull << 60);
    // Vertex 1: s = (1, 0, 2 + 2000, 2); RGBA (16, 32, 48, 64 x 1.0); ADC clear.
    const u8* v1 = p + 48 + 48;
    EXPECT_EQ(le::loadS32(v1 + 16), 0x10);
    EXPECT_EQ(le::loadS32(v1 + 24), 0x30);
    EXPECT_EQ(le::loadS32(v1 + 28), 64);
    EXPECT_EQ(le::loadS32(v1 + 32), 8);
    EXPECT_EQ(le::loadS32(v1 + 40), 1001 * 16);
    EXPECT_EQ(le::load32(v1 + 44), 32u);
    // Past the shadow's depth range: the drawing-disable bit.
    H.mat[3][2] = 0.0f;  // t.z = 2
    LU_ScisCacheDrawShadow(H, 0.5f, 0x302010);
    const u8* p2 = chain_top.dma_buff + chain_top.buf_ofs + used + 16 * 12;
    EXPECT_EQ(le::load32(p2 + 48 + 44) & 0x8000u, 0x8000u);
  });
}

// ---------------------------------------------------------------------------------------
// Box tests

TEST(BoxTests, ClipAndNearTests) {
  run([](Rig&) {
    const MATRIX C = clipMatrix();
    MATRIX view;
    view.Unit();
    view.mat[2][3] = 1.0f;  // w = z
    view.mat[3][3] = 0.0f;
    struct Case {
      const char* name;
      VECTOR min, max;
      int visible, scis, scis2;
    };
    const Case cases[] = {
        {"ahead, near", VECTOR(-0.5f, -0.5f, 1.0f, 1), VECTOR(0.5f, 0.5f, 3.0f, 1), 1, 1, 1},
        {"ahead, nearest corner at 2.0", VECTOR(-0.5f, -0.5f, 2.0f, 1), VECTOR(0.5f, 0.5f, 3.0f, 1), 1, 1, 1},
        {"ahead, beyond 2", VECTOR(-0.5f, -0.5f, 2.5f, 1), VECTOR(0.5f, 0.5f, 3.0f, 1), 1, 0, 1},
        {"ahead, nearest at 15", VECTOR(-0.5f, -0.5f, 15.0f, 1), VECTOR(0.5f, 0.5f, 16.0f, 1), 1, 0, 1},
        {"ahead, beyond 15", VECTOR(-0.5f, -0.5f, 15.5f, 1), VECTOR(0.5f, 0.5f, 16.0f, 1), 1, 0, 0},
        {"near but wholly right", VECTOR(5.0f, -0.5f, 1.0f, 1), VECTOR(6.0f, 0.5f, 2.0f, 1), 0, 0, 1},
        {"wholly behind", VECTOR(-0.5f, -0.5f, -3.0f, 1), VECTOR(0.5f, 0.5f, -1.0f, 1), 0, 0, 1},
        {"straddles the near plane", VECTOR(-0.5f, -0.5f, -1.0f, 1), VECTOR(0.5f, 0.5f, 1.0f, 1), 1, 1, 1},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(VisibleCheck(C, c.min, c.max), c.visible);
      EXPECT_EQ(LU_ClipBBox(C.mat, c.min.data(), c.max.data()), c.visible);
      EXPECT_EQ(ScisCheck(C, c.min, c.max, view), c.scis);
      EXPECT_EQ(ScisCheck2(C, c.min, c.max, view), c.scis2);
    }
    // Corner order: x fastest, then z, then y.
    float out[8][4];
    const float mn[3] = {1, 2, 3}, mx[3] = {4, 5, 6};
    LU_BoxCorners(mn, mx, out);
    EXPECT_EQ(out[2][0], 1.0f);
    EXPECT_EQ(out[2][2], 6.0f);
    EXPECT_EQ(out[4][1], 5.0f);
    EXPECT_EQ(out[4][2], 3.0f);
    EXPECT_EQ(out[7][3], 1.0f);
  });
}

// ---------------------------------------------------------------------------------------
// Both paths together

// A floor strip from behind the camera (z -1) to z 6, 0.25 below the eye, in a 64 x 64 frame
// (pixel 32 = straight ahead, 32 pixels a unit of x/z). Triangles from z 1 on lie wholly in
// front and are drawn by vector unit 1's entry 0; the two reaching behind by the scissor path.
TEST(NearPlaneGolden, QuadCrossingTheNearPlaneHasNoGap) {
  run([](Rig& rig) {
    constexpr int kSize = 64;
    constexpr u8 kCtx2Frame = 0x4D, kZbuf2 = 0x4F, kXyoffset2 = 0x19, kScissor2 = 0x41, kPrmodecont = 0x1A;
    QeVMem::z_buff.addr = 256;  // page 16, after the 16 KiB frame
    QeVMem::z_buff.mode = 0x31;
    rig.gs.writeRegister(kCtx2Frame, 1ull << 16);
    rig.gs.writeRegister(kZbuf2, kZbufOf());
    rig.gs.writeRegister(kXyoffset2, (2016ull << 4) | (2016ull << 4) << 32);
    rig.gs.writeRegister(kScissor2, 63ull << 16 | 63ull << 48);
    rig.gs.writeRegister(kPrmodecont, 1);

    auto vertex = [](float x, float z, u8 r, u8 g, u8 b) {
      datapack::MeshVertex v = vtx(x, 0.25f, z);
      v.rgba = {r, g, b, 128};
      return v;
    };
    datapack::MeshRun strip;
    strip.type = 4;
    strip.textured = false;
    strip.v = {vertex(-1, -1, 200, 40, 40), vertex(1, -1, 200, 40, 40), vertex(-1, 1, 40, 200, 40),
               vertex(1, 1, 40, 200, 40),   vertex(-1, 6, 40, 40, 200), vertex(1, 6, 40, 40, 200)};
    LU_Vum* mesh = mapMesh({strip});
    // The 3D draws use drawing context 2: the program takes PRIM (with CTXT) from the block's tag.
    LU_WalkStream(mesh->GroupBlock(LU_Vum::kOpaque, 0) + kGroupHeadBytes, 0xFFFFFFF0u, kLayoutPlain,
                  [](const LU_StreamBlock& b) { le::store32(b.tag + 4, le::load32(b.tag + 4) | 1u << 24); });
    MATRIX P;
    P.mat[0][0] = 32.0f;
    P.mat[1][1] = 32.0f;
    P.mat[2][0] = 2048.0f;
    P.mat[2][1] = 2048.0f;
    P.mat[2][3] = 1.0f;
    P.mat[3][2] = 1000.0f;
    const u64 alpha = 0x8000000064ull;  // the source colour as it is

    // Vector unit 1: program, clip box, one full record for the group.
    ASSERT_NO_FATAL_FAILURE(groundtest::addGroupDraw(mesh->GroupBlock(LU_Vum::kOpaque, 0) + kGroupHeadBytes, P));
    chain_top.Send(dmaVif1);
    ASSERT_EQ(sceDmaSync(dmaVif1, 0, 0), 0);

    auto pixel = [&](int x, int y) { return rig.gs.memory().readPixel(0, 0, 1, static_cast<u32>(x), static_cast<u32>(y)); };
    EXPECT_NE(pixel(32, 36), 0u) << "the program drew the far part";
    EXPECT_EQ(pixel(32, 50), 0u) << "the program left the part behind the near plane";

    // The scissor path over the same group.
    LU_InitScisBuffer();
    LU_SetScisEnvEf(alpha, 1, 0, 0);
    mesh->ScisDraw(0, clipMatrix(), P, VECTOR(), 0);
    ASSERT_EQ(LU_ScisTerminate(), 1);
    LU_DrawScisBuffer();
    ASSERT_EQ(sceDmaSync(dmaVif1, 0, 0), 0);

    // Every pixel the floor covers is drawn: rows 40 on wholly, rows 34-39 within
    // 4 (row - 32) of the centre less a pixel for the edge.
    for (int y = 34; y < kSize; ++y) {
      const float half = y >= 40 ? 40.0f : 4.0f * static_cast<float>(y - 32) - 1.0f;
      for (int x = 0; x < kSize; ++x)
        if (std::fabs(static_cast<float>(x) + 0.5f - 32.0f) < half) {
          EXPECT_NE(pixel(x, y), 0u) << x << "," << y;
        }
    }

    groundtest::expectGolden("near_plane.png", groundtest::picture(kSize, kSize, pixel));
  });
}

}  // namespace near_plane_test

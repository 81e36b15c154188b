// Effect mesh draws: the records each draw puts on chain_top (read back before the next draw
// reuses it) or sends to VIF1 (the trace), the texture override, the morph weights and what
// the draws leave behind for the next one.
#include <cmath>

#include "main/render/lu_vum.h"
#include "tests/main/render/lu_effect_draw_fixture.h"

namespace lu_effect_draw_test {

using namespace effecttest;

constexpr u32 kFlagLit = 0x10000;  // lit; Z masked during the draw, no alpha test
constexpr u64 kAlphaAdd = 0x8000000048ull;

std::vector<float> vec(float a, float b, float c, float d) { return {a, b, c, d}; }

TEST_F(EffectTest, EffectDrawOpensEachListWithOneFullRecord) {
  struct Case {
    const char* name;
    std::vector<int> kinds;
    int tp;
    float z;
    const char* records;
    bool fans = false;  // the near-plane fall-back draws (its triangle fans reach the GS)
  };
  const Case cases[] = {
      // Whatever the kinds: the first visible group carries the matrices, the rest continue.
      {"two visible of different kinds", {0, 2}, 0, 50, "R M1 K F0 C R"},
      {"an invisible group between", {0, -1, 5}, 0, 50, "R M1 K F0 C R"},
      {"the transparent list starts over", {0}, 1, 50, "R M1 K F0 F0 R"},
      {"the whole mesh behind the camera", {0, 2}, 0, -500, ""},
      {"reaching in front of the near plane", {0}, 0, 8, "R M1 K F0 R", true},
  };
  for (const Case& c : cases) {
    effect([&] {
      SCOPED_TRACE(c.name);
      QeResourceFile* f = openFile({{"efm", groupsMesh("efmesh", c.kinds, c.tp)}});
      LU_Vum* v = mesh(f, "efm");
      ASSERT_NE(v, nullptr);
      chain_top.Clear();
      const At at(0, 0, c.z);
      v->EffectDraw(at.m, 0x80808080u, 0.25f, 0.5f, kAlphaAdd, 2.0f, kFlagLit, nullptr, at.m, 0, 0);
      if (!*c.records) {
        EXPECT_EQ(chain_top.db_mode, 0) << "nothing swapped, nothing recorded";
        EXPECT_EQ(vif1(trace), "");
        return;
      }
      int fans = 0;
      for (const auto& p : trace.prims) fans += p.type == 5;
      EXPECT_EQ(fans > 0, c.fans);
      const auto rs = chainRecords();
      EXPECT_EQ(kinds(rs), c.records);
      const Record& full = rs[3];
      EXPECT_EQ(full.Word(48), 0x5060Au);
      EXPECT_EQ(full.Word(64), kAlphaAdd);
      EXPECT_EQ(full.Word(80), 0u) << "additive blending: no fog colour";
      EXPECT_EQ(full.Row(384), vec(0.25f, 0.5f, 0, 0));
      EXPECT_EQ(rs[2].F(48 + 12), 0.1f) << "ClipMin.w";
      // Opening: CLAMP_2 0, FBA_2 0, ZBUF_2 masked; closing: CLAMP_2 5, ZBUF_2 writing.
      EXPECT_EQ(rs[0].regs.size(), 3u);
      EXPECT_EQ(rs[0].regs[1], (std::pair<u8, u64>{0x4B, 0}));
      EXPECT_EQ(rs[0].regs[2].second >> 32, 1u);
      EXPECT_EQ(rs.back().regs[0], (std::pair<u8, u64>{0x09, 5}));
      EXPECT_EQ(rs.back().regs[1].second >> 32, 0u);
      EXPECT_EQ(VisibleTable0[0], 1);
      if (c.kinds.size() == 3) {
        EXPECT_EQ(VisibleTable0[1], 0);
      }
      // The screen matrix stays raised by the depth offset and the fall-back's 1500, for the
      // specular pass that may follow.
      EXPECT_EQ(LU_local_screen.mat[3][2], (qedb.screen * qedb.camera).mat[3][2] + 2.0f + 1500.0f);
    });
  }
}

TEST_F(EffectTest, EffectDrawTextureOverrideFillsEverySlot) {
  effect([&] {
    datapack::Mesh m = datapack::boxMesh("texmesh", 1.0f, {"ground", "stone"});
    m.opaque[0].runs[1].texture = 1;
    m.opaque[0].runs[2].texture = 0;
    QeResourceFile* f = openFile({{"tex", m}}, {"ground", "stone", "spark"});
    LU_Vum* v = mesh(f, "tex");
    ASSERT_NE(v, nullptr);
    static const u8 kSpark[16] = {'s', 'p', 'a', 'r', 'k'};
    QeTexInfoRes* spark = QeTexInfoOf(f->FindTexture(kSpark));
    ASSERT_NE(spark, nullptr);
    v->ReAttachTexture();
    ASSERT_EQ(v->tex_reattach(), 0);
    const At at(0, 0, 50);
    v->EffectDraw(at.m, 0x80808080u, 0, 0, kAlphaAdd, 0, kFlagLit, spark, at.m, 0, 0);
    ASSERT_GT(spark->GetGs()->tex.addr, 0u);
    const u8* list = ee::ptr<u8>(v->tex_reg_list());
    ASSERT_EQ(v->tex_reg_num(), 3);
    for (s32 k = 0; k < v->tex_reg_num(); ++k) {
      SCOPED_TRACE(k);
      const u64 tex0 = le::load64(v->bytes() + le::load32(list + 4 * k) + 20);
      EXPECT_EQ((tex0 & 0x3FFF) / 2, spark->GetGs()->tex.addr);
      EXPECT_EQ(tex0 >> 26 & 15, 5u) << "TW of 32";
      EXPECT_EQ(tex0 >> 30 & 15, 5u) << "TH of 32";
      EXPECT_EQ(tex0 >> 34 & 1, 1u) << "TCC";
    }
    EXPECT_EQ(v->tex_reattach(), 1);
  });
}

TEST_F(EffectTest, DistortionRecordsAndParameters) {
  struct Case {
    const char* name;
    u32 flag;
    const char* records;
    int zbuf_writes;  // both contexts masked before, unmasked after; none with 0x1000
  };
  const Case cases[] = {
      {"view test", kFlagLit, "M1 K F3", 4},
      {"0x40000: every group", kFlagLit | 0x40000, "M1 K F3 F3", 4},
      {"Z as the caller set it", kFlagLit | 0x1000, "M1 K F3", 0},
  };
  for (const Case& c : cases) {
    effect([&] {
      SCOPED_TRACE(c.name);
      QeResourceFile* f = openFile({{"dst", groupsMesh("dstmesh", {0, -1})}});
      LU_Vum* v = mesh(f, "dst");
      ASSERT_NE(v, nullptr);
      At at(1, 2, 50);
      v->DistortionDraw(at.m, 0x40804020u, 0.25f, 0.5f, 0x44, 3.0f, c.flag, 8.0f);
      const auto rs = chainRecords();
      ASSERT_EQ(kinds(rs), c.records);
      EXPECT_EQ(rs[1].F(48 + 12), 0.01f) << "ClipMin.w";
      const Record& full = rs[2];
      // D: colour / 128, the 640 x 448 frame's centre offset, the copy's scale, the strength.
      EXPECT_EQ(full.Row(240, 0), vec(0.25f, 0.5f, 1.0f, 0.5f));
      EXPECT_EQ(full.Row(240, 1), vec(-1728.0f, -1824.0f, 0, 0));
      EXPECT_EQ(full.Row(240, 2), vec(1.0f / 512, 1.0f / 512, 0, 0));
      EXPECT_EQ(full.Row(240, 3), vec(0.5f, 0.5f, 0, 0));
      EXPECT_EQ(full.Row(384), vec(0.25f, 0.5f, 3.0f, 0));
      EXPECT_EQ(full.Row(368), vec(255.0f, LU_fog_value.y, -2.55f, 510.0f)) << "the zone's fog 100-200";
      EXPECT_EQ(full.Word(48), 0u) << "no register part";
      int zbuf = 0;
      for (const auto& r : trace.registers) zbuf += r.address == 0x4E || r.address == 0x4F;
      EXPECT_EQ(zbuf, c.zbuf_writes);
      // The caller's matrix is now model to world, x 16 (the camera is the identity here).
      EXPECT_EQ(at.m[0][0], 16.0f);
      EXPECT_EQ(at.m[3][2], 50.0f);
    });
  }
}

TEST_F(EffectTest, LightMapDrawSendsEveryGroupThenProjects) {
  effect([&] {
    QeResourceFile* f = openFile({{"lmd", groupsMesh("lmdmesh", {0, -1}, 1)}});
    LU_Vum* v = mesh(f, "lmd");
    ASSERT_NE(v, nullptr);
    At at(0, 0, 50);
    v->LightMapDraw(at.m, 0x80808080u, 0, 0, 0x44, 1.0f, 0, 0x48);
    // Every group on entry 0 of program 1, also the one outside the view; then the projection
    // (program 0 and its clip box; no map is registered).
    EXPECT_EQ(vif1(trace), "M1 F F F M0");
    EXPECT_EQ(mscals(trace), "2 0 0 0 2");
    // The first group record, still in the buffer behind the projection's two records.
    const u8* rec = nullptr;
    for (const auto& g : trace.tags)
      if (g.channel == 1 && g.id == 0x50 && g.qwc == 25 && !rec) rec = ee::ptr<u8>(g.tagAddress);
    ASSERT_NE(rec, nullptr);
    Record r;
    r.p = rec;
    // The light-map projection: depth 10 for every point (no 0 / 0), centre 2048, distance 480.
    EXPECT_EQ(r.Row(112, 2), vec(2048.0f, 2048.0f, 10.0f, 1.0f));
    EXPECT_EQ(r.Row(112, 3), vec(0, 0, 0, 0));
    EXPECT_EQ(r.Row(112, 0)[0], 480.0f);
    // Fog of near = far: no fog rather than a division by zero.
    const auto fog = r.Row(368);
    EXPECT_EQ(fog[0], 255.0f);
    EXPECT_EQ(fog[2], 0.0f);
    EXPECT_EQ(fog[3], 255.0f);
    // Unlit: the colour alone.
    EXPECT_EQ(r.Row(240, 3), vec(1, 1, 1, 1));
    EXPECT_EQ(r.Row(384), vec(0, 0, 1.0f, 0));
    // The light camera sits 20 above the mesh and looks down: the mesh is 20 ahead of it.
    EXPECT_NEAR(at.m[3][2], 20.0f, 1e-4f);
    EXPECT_NEAR(at.m[3][0], 0.0f, 1e-4f);
  });
}

TEST_F(EffectTest, SpecularFollowsTheEffectDraw) {
  effect([&] {
    QeResourceFile* f = openFile({{"spc", groupsMesh("spcmesh", {0, -1, 2})}});
    LU_Vum* v = mesh(f, "spc");
    ASSERT_NE(v, nullptr);
    const At at(0, 0, 50);
    v->EffectDraw(at.m, 0x80808080u, 0, 0, 0x44, 0, kFlagLit, nullptr, at.m, 0, 0);
    const float screen_z = LU_local_screen.mat[3][2];
    trace.clear();
    const float light[4] = {0, 1, 0, 0};
    v->SpecularDraw(nullptr, 0x400000FFu, light, 0, 0.125f, 0.25f);
    // Its own chain loads program 0 first; then a full record for each group in view.
    EXPECT_EQ(vif1(trace), "M0 F F");
    const auto rs = chainRecords();
    ASSERT_EQ(kinds(rs), "F6 F6");
    // (255, 0, 0) at alpha 64: nothing above 255, scaled by 64 / 128, w set last.
    EXPECT_EQ(rs[0].Row(240, 0), vec(127.5f, 0, 0, 1.0f));
    EXPECT_EQ(rs[0].Row(240, 1), vec(1, 1, 1, 2));
    EXPECT_EQ(rs[0].Row(240, 2), vec(0.125f, 0.25f, 0, 0));
    EXPECT_EQ(rs[0].Row(240, 3), std::vector<float>(last_lcol.mat[3], last_lcol.mat[3] + 4));
    // The eye in model space: the mesh is 50 ahead at scale 16.
    EXPECT_NEAR(rs[0].Row(384)[2], -50.0f / 16.0f, 1e-5f);
    EXPECT_EQ(LU_local_screen.mat[3][2], screen_z) << "the effect draw's raised screen matrix is used";
    EXPECT_EQ(v->tex_reattach(), 1) << "left set for the next background draw";
  });
}

TEST_F(EffectTest, MorphWeightsAreNormalisedInPlace) {
  struct Case {
    const char* name;
    float in1[4], in_fifth;
    float out1[4], out_fifth;
  };
  const Case cases[] = {
      {"two halves and a fifth", {1, 1, 0, 0}, 2, {0.25f, 0.25f, 0, 0}, 0.5f},
      {"already whole", {0, 0, 1, 0}, 0, {0, 0, 1, 0}, 0},
      {"all zero: the first shape alone", {0, 0, 0, 0}, 0, {1, 0, 0, 0}, 0},
      {"summing to zero: the first shape alone", {1, -1, 0, 0}, 0, {1, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    effect([&] {
      SCOPED_TRACE(c.name);
      QeResourceFile* f = openFile({{"mmd", groupsMesh("mmdmesh", {0}, 0, datapack::MeshKind::mmd)}});
      auto* m = static_cast<LU_Mmd*>(mesh(f, "mmd", R::Mmd));
      ASSERT_NE(m, nullptr);
      float vec0[4] = {0, 0, 0, c.in_fifth};
      float vec1[4] = {c.in1[0], c.in1[1], c.in1[2], c.in1[3]};
      const At at(0, 0, 50);
      m->EffectDraw(at.m, vec0, vec1, 0x80808080u, 0x44, kFlagLit, 0, 0);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(vec1[i], c.out1[i]) << i;
      EXPECT_EQ(vec0[3], c.out_fifth);
      const auto rs = chainRecords();
      ASSERT_EQ(kinds(rs), "R M1 K B1 R");
      EXPECT_EQ(rs[3].Row(400), vec(c.out1[0], c.out1[1], c.out1[2], c.out1[3]));
      EXPECT_EQ(rs[3].Row(384)[3], c.out_fifth);
    });
  }
}

TEST_F(EffectTest, MorphDrawsSendEveryGroupWithoutViewTests) {
  effect([&] {
    QeResourceFile* f = openFile({{"mmo", groupsMesh("mmomesh", {0, -1}, 1, datapack::MeshKind::mmd)}});
    auto* m = static_cast<LU_Mmd*>(mesh(f, "mmo", R::Mmd));
    ASSERT_NE(m, nullptr);
    // The whole mesh behind the camera: still every group, with the depth offset in Offset.z.
    float vec0[4] = {0.5f, 0.25f, 3.0f, 0};
    float vec1[4] = {1, 0, 0, 0};
    const At behind(0, 0, -500);
    m->EffectDraw(behind.m, vec0, vec1, 0x80808080u, 0x44, kFlagLit, 0, 0);
    auto rs = chainRecords();
    EXPECT_EQ(kinds(rs), "R M1 K B1 B1 B1 R");
    EXPECT_EQ(rs[0].regs.size(), 2u) << "no FBA_2";
    EXPECT_EQ(rs[3].Row(384), vec(0.5f, 0.25f, 3.0f, 0));
    EXPECT_EQ(rs[2].F(48 + 12), 0.01f) << "ClipMin.w";
    // The fall-back's screen matrix: raised by the depth offset and 1500, and left so.
    EXPECT_EQ(LU_local_screen.mat[3][2], (qedb.screen * qedb.camera).mat[3][2] + 3.0f + 1500.0f);

    // The distortion: entry 4, whatever 0x40000 says.
    for (u32 flag : {kFlagLit, kFlagLit | 0x40000}) {
      SCOPED_TRACE(flag);
      At at(0, 0, 50);
      m->DistortionDraw(at.m, vec0, vec1, 0x80808080u, 0x44, flag, 16.0f);
      rs = chainRecords();
      EXPECT_EQ(kinds(rs), "M1 K B4 B4 B4");
      EXPECT_EQ(rs[2].Row(368), vec(0, 0, 30000.0f, -100.0f));
      EXPECT_EQ(rs[2].Row(240, 1), vec(-1728.0f, -1824.0f, 0, 0));
      EXPECT_EQ(rs[2].Row(176, 3), vec(0, 0, 50, 1)) << "model to view, x 16";
      EXPECT_EQ(rs[2].Row(176, 0), vec(16, 0, 0, 0));
    }

    // The light map: entry 1, never lit, then the projection.
    trace.clear();
    At at(0, 0, 50);
    m->LightMapDraw(at.m, vec0, vec1, 0x40404040u, 0x44, kFlagLit, 0x48);
    EXPECT_EQ(vif1(trace), "M1 B B B M0");
    EXPECT_EQ(mscals(trace), "2 1 1 1 2");
  });
}

// A refused packet-buffer reservation leaves its record out: nothing is written and nothing is
// linked, whichever draw asks.
TEST_F(EffectTest, RefusedRecordsWriteNothing) {
  effect([&] {
    QeResourceFile* f = openFile({{"ref", groupsMesh("refmesh", {0, 2}, 1)},
                                  {"rfm", groupsMesh("rfmmesh", {0}, 1, datapack::MeshKind::mmd)}});
    LU_Vum* v = mesh(f, "ref");
    auto* m = static_cast<LU_Mmd*>(mesh(f, "rfm", R::Mmd));
    ASSERT_TRUE(v && m);
    u8* buff = chain_top.dma_buff;
    chain_top.dma_buff = nullptr;  // every reservation is refused
    float vec0[4] = {0, 0, 0, 0}, vec1[4] = {1, 0, 0, 0};
    const struct {
      const char* name;
      std::function<void()> draw;
    } draws[] = {
        {"effect", [&] { At a(0, 0, 5); v->EffectDraw(a.m, 0x80808080u, 0, 0, 0x44, 0, kFlagLit, nullptr, a.m, 0, 0); }},
        {"distortion", [&] { At a(0, 0, 50); v->DistortionDraw(a.m, 0x80808080u, 0, 0, 0x44, 0, kFlagLit, 1); }},
        {"light map", [&] { At a(0, 0, 50); v->LightMapDraw(a.m, 0x80808080u, 0, 0, 0x44, 0, kFlagLit, 0x48); }},
        {"specular", [&] { v->SpecularDraw(nullptr, 0x80808080u, nullptr, 0, 0, 0); }},
        {"morph effect", [&] { At a(0, 0, 5); m->EffectDraw(a.m, vec0, vec1, 0x80808080u, 0x44, kFlagLit, 0, 0); }},
        {"morph light map", [&] { At a(0, 0, 50); m->LightMapDraw(a.m, vec0, vec1, 0x80808080u, 0x44, kFlagLit, 0x48); }},
    };
    for (const auto& d : draws) {
      SCOPED_TRACE(d.name);
      trace.clear();
      d.draw();
      EXPECT_EQ(chain_top.no, 0);
      EXPECT_EQ(chain_top.now_size, 0);
      EXPECT_EQ(vif1(trace), "");
    }
    chain_top.dma_buff = buff;
  });
}

}  // namespace lu_effect_draw_test

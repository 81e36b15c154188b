// Cloth parts: placement on the first draw, the integration step (damping, gravity, wind,
// owner movement), the springs, the collision spheres, the normals and the draw packets, on a
// small net opened through the resource loader.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "main/core/mcb.h"
#include "main/zone/zone.h"
#include "tests/main/zone/zone_setup.h"
#include "tests/main/motion/cloth_fixture.h"
#include "tools/datapack/skd.h"

namespace {

using motiontest::R;

// Two elements; sphere 0 on element 0 (placed by the test through its matrix).
datapack::SkdFile twoElements(float sphere_r) {
  datapack::SkdFile f;
  datapack::SkdElem root, child;
  child.parent = 0;
  f.elems = {root, child};
  f.spheres[0] = {{0, 0, 0}, sphere_r, 0};
  return f;
}

// A model object with the skeleton and the cloth part connected.
struct Scene {
  QeResourceFile* file = nullptr;
  PaObject* obj = nullptr;
  PaCloth* cloth = nullptr;

  explicit Scene(const datapack::OsmFile& c, float sphere_r = 0.0f) {
    file = motiontest::openFile({{R::Skd, "skel", datapack::skdChunk(twoElements(sphere_r))},
                                 {R::Osm, "clth", datapack::osmChunk(c)}});
    if (!file) return;
    obj = new PaObject();
    file->AddRef(2);  // what the object gives back, as the loader would have added
    obj->ConnectSKD(motiontest::master<QeSkdRes>(file, R::Skd, "skel"));
    obj->ConnectOSM(motiontest::entry(file, R::Osm, "clth"), file);
    PaOSM* osm = obj->GetOsmp(0);
    if (osm) cloth = reinterpret_cast<PaCloth*>(osm->GetModelHd());
  }
  ~Scene() { delete obj; }

  std::array<float, 4> pos(int i) {
    std::array<float, 4> v{};
    cloth->GetPos(i, v.data());
    return v;
  }
  std::array<float, 4> prev(int i) {
    std::array<float, 4> v{};
    cloth->GetPosPrev(i, v.data());
    return v;
  }
  void setPos(int i, std::array<float, 4> p, std::array<float, 4> pp) {
    u8* r = cloth->VertexPos(i);
    for (int k = 0; k < 4; ++k) {
      le::storeF32(r + 4 * k, p[k]);
      le::storeF32(r + 16 + 4 * k, pp[k]);
    }
  }
  // Places the net (identity skinning) and returns the vertex buffer of that transform.
  std::vector<std::array<float, 4>> place() {
    std::vector<std::array<float, 4>> vbuf(cloth->GetNbVtx());
    cloth->TransformVertex(nullptr, obj->elempos, 2, reinterpret_cast<float(*)[4]>(vbuf.data()));
    for (int i = cloth->GetNbFixVtx(); i < cloth->GetNbVtx(); ++i) vbuf[i] = pos(i);
    return vbuf;
  }
  void idle(int indoor, const std::vector<std::array<float, 4>>& vbuf,
            const std::vector<std::array<float, 4>>* nbuf = nullptr) {
    std::vector<std::array<float, 4>> zero(vbuf.size(), std::array<float, 4>{0, 0, 0, 1});
    cloth->Idle(indoor, obj, reinterpret_cast<const float(*)[4]>(vbuf.data()),
                reinterpret_cast<const float(*)[4]>((nbuf ? *nbuf : zero).data()));
  }
};

using V = std::array<float, 4>;
void expectNear(const V& a, const V& b, float eps = 1e-5f) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], eps) << "component " << i;
}

// The owner's answers without an actor: outdoors, no model object.
PaClothActorHooks noOwner() {
  return {[](VmActor*) { return 0; }, [](VmActor*) -> PaObject* { return nullptr; }};
}

class ClothTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zonesetup::forget();
    saved_ = PaGetClothActorHooks();
    PaSetClothActorHooks(noOwner());
  }
  void TearDown() override {
    zonesetup::forget();
    PaSetClothActorHooks(saved_);
  }

 private:
  PaClothActorHooks saved_;
};

TEST_F(ClothTest, FirstTransformPlacesTheFreeNetAtItsSkinnedRestAndMarksEachPairOnce) {
  motiontest::run([] {
    Scene s(clothtest::net());
    ASSERT_NE(s.cloth, nullptr);
    EXPECT_EQ(s.cloth->IsTrans(), 0);
    s.obj->elempos[1].ma.mat[3][2] = 3.0f;  // element 1 moved 3 along z
    std::vector<V> vbuf(6);
    s.cloth->TransformVertex(nullptr, s.obj->elempos, 2, reinterpret_cast<float(*)[4]>(vbuf.data()));
    EXPECT_EQ(s.cloth->IsTrans(), 1);
    expectNear(vbuf[1], {1, 0, 0, 1});  // fixed, element 0
    for (int i = 2; i < 6; ++i) {
      SCOPED_TRACE(i);
      const V want{static_cast<float>(i % 2), static_cast<float>(i / 2), 3.0f, 1.0f};
      expectNear(s.pos(i), want);
      EXPECT_EQ(s.pos(i), s.prev(i));  // no velocity
    }
    // Every link between free vertices, and from a free vertex to a fixed one, is active in
    // exactly one direction.
    int active = 0;
    for (int i = 0; i < 6; ++i) {
      const u8* v = s.cloth->Vertex(i);
      for (int k = 0; k < v[44]; ++k) {
        const bool on = (v[4 * k + 1] & 0xC0) != 0;
        active += on;
        if (!on) continue;
        const u8* w = s.cloth->Vertex(v[4 * k]);
        for (int m = 0; m < w[44]; ++m) {
          if (w[4 * m] == i) {
            EXPECT_EQ(w[4 * m + 1] & 0xC0, 0) << i << " and " << int(v[4 * k]) << " both active";
          }
        }
      }
    }
    EXPECT_EQ(active, 6);  // the six links of the net, each relaxed once a pass
  });
}

TEST_F(ClothTest, OwnerMovementCarriesTheNetAndLeavesALaggingVelocity) {
  motiontest::run([] {
    Scene s(clothtest::net());  // mass 0.25
    ASSERT_NE(s.cloth, nullptr);
    s.place();
    const V before = s.pos(4);
    const float v[4] = {2.0f, 0.0f, -4.0f, 0.0f};
    std::vector<V> vbuf(6);
    s.cloth->TransformVertex(v, s.obj->elempos, 2, reinterpret_cast<float(*)[4]>(vbuf.data()));
    // pos moves by (0.75 - mass) v = 0.5 v; posprev by 0.75 v: the velocity is -mass v.
    expectNear(s.pos(4), {before[0] + 1.0f, before[1], before[2] - 2.0f, 1});
    expectNear(s.prev(4), {before[0] + 1.5f, before[1], before[2] - 3.0f, 1});
  });
}

TEST_F(ClothTest, AHiddenPartFollowsItsOwnerRigidlyOnceWhenPlaced) {
  motiontest::run([] {
    Scene s(clothtest::net());
    ASSERT_NE(s.cloth, nullptr);
    static PaObject* owner;
    owner = s.obj;
    PaSetClothActorHooks({noOwner().indoor_flag, [](VmActor*) { return owner; }});
    s.obj->vec[1] = 2.0f;
    const V rest = s.prev(3);  // the local position, before placing
    s.cloth->UpdateVertex(nullptr);
    EXPECT_EQ(s.prev(3), rest) << "not placed yet: nothing moves";
    s.place();
    const V p = s.pos(3), pp = s.prev(3);
    s.cloth->UpdateVertex(nullptr);
    expectNear(s.pos(3), {p[0], p[1] + 2.0f, p[2], 1});
    expectNear(s.prev(3), {pp[0], pp[1] + 2.0f, pp[2], 1});
  });
}

TEST_F(ClothTest, IntegrationDampsAndFallsAndStopsWithoutDamper) {
  struct Case {
    const char* name;
    float dumper, gravity;
    V want_pos;
  };
  // Vertex 4 at (0, 2, 0) coming from (-0.4, 2, 0): velocity (0.4, 0, 0).
  const Case cases[] = {
      {"damped velocity", 0.5f, 0.0f, {0.2f, 2.0f, 0.0f, 1}},
      {"gravity adds a tenth to y", 0.5f, 3.0f, {0.2f, 2.3f, 0.0f, 1}},
      {"dumper 0 stops at once", 0.0f, 0.0f, {0.0f, 2.0f, 0.0f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    motiontest::run([&] {
      datapack::OsmFile net = clothtest::net();
      net.cloth.dumper = c.dumper;
      net.cloth.gravity = c.gravity;
      net.cloth.spring = {0, 0};
      Scene s(net);
      ASSERT_NE(s.cloth, nullptr);
      const auto vbuf = s.place();
      s.setPos(4, {0, 2, 0, 1}, {-0.4f, 2, 0, 1});
      s.idle(0, vbuf);
      expectNear(s.pos(4), c.want_pos);
      expectNear(s.prev(4), {0, 2, 0, 1});
      if (c.dumper == 0.0f) {
        s.idle(0, vbuf);
        expectNear(s.pos(4), c.want_pos);
      }
    });
  }
}

TEST_F(ClothTest, WindBlowsOutdoorsOnlyAndTurnsBackAlongTheNormal) {
  struct Case {
    const char* name;
    int indoor;
    V normal;
    V want_shift;
  };
  // wind (1, 0, 0) at power 2; every vertex has fewer than 6 links: f x 0.8 x 2 x 0.1.
  const Case cases[] = {
      {"normal plus wind", 0, {0, 0, 1, 1}, {0.16f, 0, 0.16f, 0}},
      {"against the normal: wind minus normal", 0, {-1, 0, 0, 1}, {0.32f, 0, 0, 0}},
      {"indoors: still", 1, {0, 0, 1, 1}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    motiontest::run([&] {
      zonesetup::fresh();
      zone->wind_vec[0] = 1.0f;
      zone->wind_vec[1] = zone->wind_vec[2] = 0.0f;
      zone->wind_power = 2.0f;
      datapack::OsmFile net = clothtest::net();
      net.cloth.spring = {0, 0};
      Scene s(net);
      ASSERT_NE(s.cloth, nullptr);
      const auto vbuf = s.place();
      const std::vector<V> nbuf(6, c.normal);
      const V before = s.pos(5);
      s.idle(c.indoor, vbuf, &nbuf);
      expectNear(s.pos(5), {before[0] + c.want_shift[0], before[1] + c.want_shift[1],
                            before[2] + c.want_shift[2], 1});
    });
  }
}

TEST_F(ClothTest, SpringsPickTheirStiffnessByKindAndSpareFixedVertices) {
  struct Case {
    const char* name;
    std::array<float, 2> spring;
    bool fix3;
    V want2, want3;
  };
  // Vertex 3 pulled out to (2, 1): the row link 2-3 (kind 0) is twice its rest length.
  const Case cases[] = {
      // Kind 0 takes the second value: 0.5 halves the stretch on both ends in one pass.
      {"kind 0 uses spring[1]", {0.0f, 0.5f}, false, {0.5f, 1, 0, 1}, {1.5f, 1, 0, 1}},
      // The vertical links (kind 1) take spring[0] = 0: vertex 2's links are at rest, the row
      // link has no stiffness, so 2 stays; 3 is pulled back toward 1 and 5.
      {"kind 1 uses spring[0]", {0.5f, 0.0f}, false, {0, 1, 0, 1}, {-1, -1, -1, -1}},
      // A free vertex with isfix keeps what the integration gave it; 2 takes the whole pull,
      // four passes: 0.5, 0.75, 0.875, 0.9375.
      {"isfix is never pulled", {0.0f, 0.5f}, true, {0.9375f, 1, 0, 1}, {2, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    motiontest::run([&] {
      datapack::OsmFile net = clothtest::net();
      net.cloth.spring = c.spring;
      net.cloth.dumper = 0.0f;
      net.cloth.vertices[3].isfix = c.fix3 ? 1 : 0;
      Scene s(net);
      ASSERT_NE(s.cloth, nullptr);
      const auto vbuf = s.place();
      s.setPos(3, {2, 1, 0, 1}, {2, 1, 0, 1});
      s.idle(1, vbuf);
      expectNear(s.pos(2), c.want2);
      if (c.want3[3] >= 0) {
        expectNear(s.pos(3), c.want3);
      } else {
        EXPECT_LT(s.pos(3)[0], 2.0f);
        EXPECT_EQ(s.pos(3)[2], 0.0f);
      }
    });
  }
}

TEST_F(ClothTest, SegmentAgainstSphere) {
  struct Case {
    const char* name;
    V p0, p1;
    int want;
    V want_push;
  };
  // Unit sphere at the origin.
  const Case cases[] = {
      {"both inside", {0.2f, 0, 0, 1}, {-0.2f, 0, 0, 1}, 0, {}},
      {"p1 inside, its projection behind it: pushed radially", {3, 0, 0, 1}, {0.5f, 0, 0, 1}, 1, {0.5f, 0, 0, 0}},
      {"p1 inside, projection on the segment: pushed off the line", {3, 0.5f, 0, 1}, {-0.5f, 0.5f, 0, 1}, 1,
       {0, 0.5f, 0, 0}},
      {"p0 inside", {0, 0.5f, 0, 1}, {0, 3, 0, 1}, 2, {0, 0.5f, 0, 0}},
      {"both outside, crossing", {-2, 0.5f, 0, 1}, {2, 0.5f, 0, 1}, 3, {0, 0.5f, 0, 0}},
      {"both outside, passing by", {-2, 1.5f, 0, 1}, {2, 1.5f, 0, 1}, 4, {}},
      {"both outside, sphere beyond p1", {-4, 0.5f, 0, 1}, {-2, 0.5f, 0, 1}, 4, {}},
      {"both outside, sphere before p0", {2, 0.5f, 0, 1}, {4, 0.5f, 0, 1}, 4, {}},
      {"a point, outside", {2, 0, 0, 1}, {2, 0, 0, 1}, 4, {}},
  };
  const float c[4] = {0, 0, 0, 1};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    V push{9, 9, 9, 9};
    EXPECT_EQ(PaCloth::GetIntersectionCollision(1.0f, c, k.p0.data(), k.p1.data(), push.data()), k.want);
    if (k.want >= 1 && k.want <= 3) expectNear(push, k.want_push);
    for (float f : push) EXPECT_FALSE(std::isnan(f));
  }
}

TEST_F(ClothTest, CollisionSpheresPushCrossingLinksButNotLinksInsideThem) {
  struct Case {
    const char* name;
    float r;
    V centre;
    bool moves;
  };
  const Case cases[] = {
      // Centre just above the bottom row link 4-5, at (0.5, 2, 0.1).
      // Both ends outside 0.45 (but near enough to be tested), the link crosses.
      {"crossing link pushed", 0.45f, {0.5f, 2.0f, 0.1f, 1}, true},
      // Radius 3 around the middle: vertices 2 to 5 all inside, nothing to push.
      {"links inside the sphere stay", 3.0f, {0.5f, 1.5f, 0, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    motiontest::run([&] {
      datapack::OsmFile net = clothtest::net();
      net.cloth.cobj = {0};
      Scene s(net, c.r);
      ASSERT_NE(s.cloth, nullptr);
      const auto vbuf = s.place();
      for (int k = 0; k < 3; ++k) s.obj->elempos[0].ma.mat[3][k] = c.centre[k];
      for (int k = 0; k < 4; ++k) s.obj->colli_posprev[0][k] = c.centre[k];
      std::vector<V> before;
      for (int i = 0; i < 6; ++i) before.push_back(s.pos(i));
      s.cloth->CollisionProc(s.obj, reinterpret_cast<const float(*)[4]>(vbuf.data()));
      bool moved = false;
      for (int i = 2; i < 6; ++i) moved = moved || s.pos(i) != before[i];
      EXPECT_EQ(moved, c.moves);
      if (c.moves) {
        // Pushed away from the centre (below it in z, out of the sphere's reach along the row).
        EXPECT_LT(s.pos(4)[2], 0.0f);
        EXPECT_LT(s.pos(5)[2], 0.0f);
      }
      for (int k = 0; k < 3; ++k) EXPECT_EQ(s.obj->colli_posprev[0][k], c.centre[k]);
    });
  }
}

TEST_F(ClothTest, NormalsOfAFlatNetAgreeAcrossTheAlternatingWinding) {
  motiontest::run([] {
    Scene s(clothtest::net());
    ASSERT_NE(s.cloth, nullptr);
    const auto vbuf = s.place();
    std::vector<V> nbuf(6, V{7, 7, 7, 7});
    s.cloth->CalcVertexNormal(reinterpret_cast<float(*)[4]>(nbuf.data()), reinterpret_cast<const float(*)[4]>(vbuf.data()));
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(std::fabs(nbuf[i][2]), 1.0f, 1e-6f);
      EXPECT_EQ(nbuf[i][2], nbuf[0][2]);  // one side for the whole strip
      EXPECT_EQ(nbuf[i][3], 1.0f);
    }
  });
}

// The draw's packets, walked: the group packet, then one cnt packet of strips.
TEST_F(ClothTest, DrawPlacesTheNetAndWritesTheGroupAndStripPackets) {
  motiontest::run([] {
    Scene s(clothtest::net());
    ASSERT_NE(s.cloth, nullptr);
    std::vector<QeQword> pack(256);
    PaObjectDrawInfo info;
    info.pack = pack.data();
    info.eref = s.obj->elempos;
    info.object = s.obj;
    s.cloth->Draw(&info);
    EXPECT_EQ(s.cloth->IsTrans(), 1);
    // Group packet: cnt tag, FLUSHA + DIRECT 4, A+D tag, ALPHA_1, TEST_1, FBA_1, scale,
    // colour, MSCAL 4 (no texture).
    ASSERT_GE(info.cnt, 10);
    EXPECT_EQ(pack[0].w[0], 0x10000000u | 9u);
    EXPECT_EQ(pack[1].w[3], 0x50000004u);
    EXPECT_EQ(pack[3].lo(), 0x0000008000000064ull);
    EXPECT_EQ(pack[4].lo(), 0x5030Bull);
    EXPECT_EQ(pack[4].hi(), 0x47ull);
    EXPECT_EQ(pack[7].w[1], std::bit_cast<u32>(1.0f));
    EXPECT_EQ(pack[8].w[0], 0x6E014003u);
    EXPECT_EQ(pack[8].w[1], 0x80808080u);
    EXPECT_EQ(pack[9].w[0], 0x14000004u);
    // Strips: one of 6 vertices = 2 tags, 2 texture quadwords, 6 normals, 6 positions and
    // the codes: 2 * 6 + 2 + 7 = 21 quadwords.
    EXPECT_EQ(pack[10].w[0], 0x10000000u | 21u);
    EXPECT_EQ(info.cnt, 11 + 21);
    const QeQword* st = &pack[11];
    EXPECT_EQ(st[0].w[3], 0x6C028000u);                 // two tags to TOPS
    EXPECT_EQ(st[1].lo() & 0x7FFF, 6u);                 // NLOOP
    EXPECT_EQ(st[1].lo() >> 47 & 0x7FF, 4u | 0x78u);    // strip, Gouraud, texture, fog, blend
    EXPECT_EQ(st[2].lo() >> 47 & 0x7FF, 4u | 0x200u);   // strip in context 2
    EXPECT_EQ(st[3].w[3], 0x6E06C002u);                 // 6 texture words to TOPS + 2
    EXPECT_EQ(st[6].w[3], 0x6C068003u);                 // normals
    EXPECT_EQ(st[13].w[3], 0x6C068004u);                // positions
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(i);
      const QeQword& p = st[14 + i];
      // The frame draws the rest positions (the step comes after).
      EXPECT_EQ(std::bit_cast<float>(p.w[0]), static_cast<float>(i % 2));
      EXPECT_EQ(std::bit_cast<float>(p.w[1]), static_cast<float>(i / 2));
      EXPECT_NEAR(std::fabs(std::bit_cast<float>(st[7 + i].w[2])), 1.0f, 1e-6f);
    }
    EXPECT_EQ(st[20].w[0], 0x17000000u);  // MSCNT
  });
}

// The model object's draw and hidden-part step reach the cloth through its part.
TEST_F(ClothTest, TheModelDrawsItsClothAndMovesItWhileHidden) {
  motiontest::run([] {
    Scene s(clothtest::net());
    ASSERT_NE(s.cloth, nullptr);
    std::vector<QeQword> pack(256);
    PaObjectDrawInfo info;
    info.pack = pack.data();
    s.obj->Draw(&info);
    EXPECT_EQ(s.cloth->IsTrans(), 1);
    int cloth_entries = 0;
    for (int i = 0; i < info.cnt; ++i) cloth_entries += pack[i].w[0] == 0x14000004u;
    EXPECT_EQ(cloth_entries, 1);  // one group

    static PaObject* owner;
    owner = s.obj;
    PaSetClothActorHooks({[](VmActor*) { return 0; }, [](VmActor*) { return owner; }});
    s.obj->vec[0] = 1.0f;
    const V before = s.pos(5);
    s.obj->HideModelProc(nullptr);
    expectNear(s.pos(5), {before[0] + 1.0f, before[1], before[2], 1});
  });
}

TEST_F(ClothTest, ADrawWithoutItsWorkBuffersSkipsThePart) {
  motiontest::run([] {
    Scene s(clothtest::net());
    ASSERT_NE(s.cloth, nullptr);
    // Fill the data heap.
    std::vector<void*> held;
    for (;;) {
      const int room = QeMcb::GetMaxFreeSize(QeDataMcb::head);
      if (room <= 0) break;
      void* p = QeGetMem(static_cast<u32>(room), MEM_UPPER);
      if (!p) break;
      held.push_back(p);
    }
    std::vector<QeQword> pack(256);
    PaObjectDrawInfo info;
    info.pack = pack.data();
    info.eref = s.obj->elempos;
    info.object = s.obj;
    s.cloth->Draw(&info);
    EXPECT_EQ(info.cnt, 0);
    EXPECT_EQ(s.cloth->IsTrans(), 0);
    for (void* p : held) QeFreeMem(p);
    s.cloth->Draw(&info);
    EXPECT_GT(info.cnt, 0);
  });
}

}  // namespace

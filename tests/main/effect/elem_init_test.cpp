// Element creation: InitLife's element (life, status, own reference block, screen list, the
// generator's count), the codes that place, launch, turn, scale and colour it with their
// random draws in order, and the codes' faults (slots outside the work area, empty lists,
// no direction, negative subdivisions).
#include <gtest/gtest.h>

#include <cmath>

#include "console/vu0/vu0.h"

#include "main/core/attach.h"
#include "main/effect/elem.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/lu_vect_collision.h"
#include "tests/main/effect/init_fixture.h"
#include "tools/datapack/anm.h"
#include "tests/main/render/collision_fixture.h"
#include "tests/main/render/world_fixture.h"

namespace elem_init_test {

using namespace inittest;

constexpr u32 kNulp = 87;  // NullProg
constexpr float kPi = 3.1415f;

// Slot word `i` of the element's work area as a float.
float slotF(QeElem* e, u32 slot, int i) { return le::loadF32(e->GetWork() + 4 * (slot + i)); }

// A file of one generator "gen0" over this init list (its InitLife first).
QeResourceFile* openOne(const Tags& init, const datapack::GeneraterHeader& h = {},
                        const std::vector<std::pair<std::string, std::vector<u8>>>& vtx = {}) {
  QeResourceFile* f = openGenerators({{"gen0", generator(init, h)}}, vtx);
  logged().clear();
  return f;
}

// Points the vertex-list slot of the generator's init tag of `code` at the list `id`.
void bindVertexList(QeResourceFile* f, QeGenerater* g, u32 code, const char* id) {
  for (QeCodeTag* t = g->init_tag(); t; t = g->NextTag(1, t))
    if (t->code() == code) t->setU32At(1, ee::addr(find(f, R::Vtx, id)));
}

TEST(ElemInit, LifeMakesTheElementFromTheFirstTag) {
  withEffects([] {
    const u32 status = elem_status::fog_enable | elem_status::z_buffer_enable;
    Tags init;
    init.tag(InitLife, life(status, "nulp", kNulp, 30, 16, 0, {1.0f, 2.0f, 3.0f}));
    QeResourceFile* f = openOne(init);
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "gen0");
    const u16 before = g->generated_num;
    QeElem* e = g->ElemGenerate(nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->IsKindOf(&QeNullProgElem::classQeNullProgElem));
    EXPECT_EQ(e->status, status);
    EXPECT_EQ(e->life, 30);
    EXPECT_EQ(e->org_life, 30);
    EXPECT_EQ(e->model, find(f, kNulp, "nulp"));
    EXPECT_EQ(e->work_size, 16u);
    EXPECT_EQ(e->ref_mtx, nullptr);
    EXPECT_FLOAT_EQ(e->pos.x, 1.0f);
    EXPECT_FLOAT_EQ(e->pos.y, 2.0f);
    EXPECT_FLOAT_EQ(e->pos.z, 3.0f);
    EXPECT_FLOAT_EQ(e->pos.w, 1.0f);
    EXPECT_EQ(g->generated_num, before + 1);
    EXPECT_EQ(QeElemCore::extend_mem_size, 0u);
    // The block holds the object and its work area.
    EXPECT_GE(e->GetSize(), e->GetRuntimeClass()->size + 16u);
    EXPECT_EQ(logged(), "");
    close(f);
  });
}

TEST(ElemInit, RandomLifeIsAddedOnce) {
  withEffects([] {
    Tags init;
    init.tag(InitLife, life(0, "nulp", kNulp, 30, 0, 100));
    QeResourceFile* f = openOne(init);
    ASSERT_NE(f, nullptr);
    const std::vector<u32> r = nextDraws(77, 2);
    QeElem* e = generater(f, "gen0")->ElemGenerate(nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->life, 30 + static_cast<s32>(100 * r[0] / 32768));
    EXPECT_EQ(e->org_life, e->life);
    EXPECT_EQ(static_cast<u32>(qe::rand()) & 0x7FFFu, r[1]) << "one draw";
    close(f);
  });
}

TEST(ElemInit, ScreenSpaceElementsLiveInTheSecondList) {
  withEffects([] {
    struct Case {
      u32 status;
      bool screen;
    } cases[] = {
        {elem_status::cam_trans_disable | elem_status::cam_rot_disable, true},
        {elem_status::cam_trans_disable, false},
        {elem_status::cam_rot_disable, false},
    };
    for (const Case& c : cases) {
      Tags init;
      init.tag(InitLife, life(c.status, "nulp", kNulp, 10));
      QeResourceFile* f = openOne(init);
      ASSERT_NE(f, nullptr);
      QeElem* e = generater(f, "gen0")->ElemGenerate(nullptr);
      ASSERT_NE(e, nullptr);
      bool in_second = false;
      for (QeSortElem* s = QeSortElem::top2; s; s = s->next) in_second |= s == e;
      bool in_first = false;
      for (QeSortElem* s = QeSortElem::top; s; s = s->next) in_first |= s == e;
      EXPECT_EQ(in_second, c.screen) << c.status;
      EXPECT_EQ(in_first, !c.screen) << c.status;
      close(f);
      QeSortElem::top2 = nullptr;
    }
  });
}

TEST(ElemInit, OwnReferenceBlockCopiesTheGeneratorOrStartsFromTheUnitMatrix) {
  withEffects([] {
    Tags init;
    init.tag(InitLife, life(elem_status::self_ref_matrix, "nulp", kNulp, 10, 8));
    QeResourceFile* f = openOne(init);
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "gen0");
    g->fit_pos_scale[0] = 2.0f;
    g->fit_model_scale[2] = 3.0f;

    // Neither a reference matrix nor a parent: no own block.
    QeElem* alone = g->ElemGenerate(nullptr);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->ref_mtx, nullptr);

    // With a parent: the unit matrix and the generator's scales, at the block's end.
    QeElem* child = g->ElemGenerate(alone);
    ASSERT_NE(child, nullptr);
    ASSERT_NE(child->ref_mtx, nullptr);
    EXPECT_EQ(child->ref_mtx + QeElem::kRefBlockBytes, reinterpret_cast<u8*>(child) + child->GetSize());
    EXPECT_GE(child->ref_mtx, child->GetWork() + 8);
    float (*m)[4] = child->GetRefMatrix();
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(m[i][j], i == j ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(child->GetFitPosScale()[0], 2.0f);
    EXPECT_FLOAT_EQ(child->GetFitModelScale()[2], 3.0f);

    // With the generator's reference matrix: a copy of it, which later changes leave alone.
    float (*r)[4] = g->MakeRefMatrix();
    ASSERT_NE(r, nullptr);
    r[3][0] = 5.0f;
    QeElem* copy = g->ElemGenerate(nullptr);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->ref_mtx, nullptr);
    r[3][0] = 9.0f;
    EXPECT_FLOAT_EQ(copy->GetRefMatrix()[3][0], 5.0f);
    close(f);
  });
}

TEST(ElemInit, AChildIsDrawnRightBehindItsParent) {
  withEffects([] {
    Tags init;
    init.tag(InitLife, life(0, "nulp", kNulp, 10));
    QeResourceFile* f = openOne(init);
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "gen0");
    QeElem* parent = g->ElemGenerate(nullptr);
    ASSERT_NE(parent, nullptr);
    parent->depth = 42.0f;
    parent->alpha_clip = 0.5f;
    g->ElemGenerate(nullptr);  // another one in between at the head
    QeElem* child = g->ElemGenerate(parent);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(parent->next, child);
    EXPECT_FLOAT_EQ(child->depth, 42.0f);
    EXPECT_FLOAT_EQ(child->alpha_clip, 0.5f);
    close(f);
  });
}

TEST(ElemInit, NeverEndingGeneratorLeavesTheActiveList) {
  withEffects([] {
    datapack::GeneraterHeader h;
    h.is_never_life = true;
    Tags init;
    init.tag(InitLife, life(0, "nulp", kNulp, 0));
    QeResourceFile* f = openOne(init, h);
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "gen0");
    g->Activate();
    ASSERT_TRUE(running(g));
    ASSERT_NE(g->ElemGenerate(nullptr), nullptr);
    EXPECT_FALSE(running(g));
    EXPECT_FALSE(g->is_active());
    close(f);
  });
}

TEST(ElemInit, NoElementWithoutALeadingLife) {
  withEffects([] {
    Tags init;
    init.tag(InitPosV_W, vec(1, 2, 3)).tag(InitLife, life(0, "nulp", kNulp, 10));
    QeResourceFile* f = openOne(init);
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "gen0");
    // The first tag is read as InitLife all the same: too short for one, so no model.
    EXPECT_EQ(g->ElemGenerate(nullptr), nullptr);
    EXPECT_EQ(elements(g), 0);
    EXPECT_EQ(QeElemCore::extend_mem_size, 0u);
    close(f);
  });
}

// The first element of a generator sees a count of 1: the cycle turns it once, the ordered
// vertex is vertex 1, the subdivided shell puts it at the y angle 2 × (3.1415 / 4) − 3.1415.
TEST(ElemInit, CountedCodesSeeTheElementItself) {
  withEffects([] {
    const std::vector<std::array<float, 4>> verts = {{10, 0, 0, 1}, {20, 0, 0, 1}, {30, 0, 0, 1}};
    Tags cycle, order, dx2;
    cycle.tag(InitLife, life(0, "nulp", kNulp, 10)).tag(59, vec(0.5f, 0, 0));
    order.tag(InitLife, life(0, "nulp", kNulp, 10)).tag(79, {0, resName("vtx3"), 0});
    // data 0, min 1, scale 1, no turn, mouth 0 / 0, status 0, sub_divide 3.
    dx2.tag(InitLife, life(0, "nulp", kNulp, 10))
        .tag(InitBallRangeDX2, {0, f32word(1), f32word(1), f32word(1), f32word(1), 0, 0, 0, 0, 0, 3});
    QeResourceFile* f =
        openGenerators({{"cycl", generator(cycle)}, {"ordr", generator(order)}, {"dx2_", generator(dx2)}},
                                       {{"vtx3", datapack::writeVtx(verts)}});
    ASSERT_NE(f, nullptr);
    bindVertexList(f, generater(f, "ordr"), 79, "vtx3");

    const float first[3] = {std::fmod(0.5f, 6.283f) - kPi, std::fmod(1.0f, 6.283f) - kPi,
                            std::fmod(1.5f, 6.283f) - kPi};
    for (int k = 0; k < 3; ++k) {
      QeElem* e = generater(f, "cycl")->ElemGenerate(nullptr);
      ASSERT_NE(e, nullptr);
      EXPECT_NEAR(e->rot.x, first[k], 1e-5f) << "element " << k + 1;
    }
    const float picked[3] = {20, 30, 10};
    for (int k = 0; k < 3; ++k) {
      QeElem* e = generater(f, "ordr")->ElemGenerate(nullptr);
      ASSERT_NE(e, nullptr);
      EXPECT_FLOAT_EQ(e->pos.x, picked[k]) << "element " << k + 1;
    }
    const std::vector<u32> r = nextDraws(5, 1);
    QeElem* e = generater(f, "dx2_")->ElemGenerate(nullptr);
    ASSERT_NE(e, nullptr);
    const float y = -1.57075f;  // about y: the x axis goes to (cos y, 0, −sin y)
    EXPECT_NEAR(e->pos.x, std::cos(y), 1e-5f);
    EXPECT_NEAR(e->pos.y, 0.0f, 1e-5f);
    EXPECT_NEAR(e->pos.z, -std::sin(y), 1e-5f);
    EXPECT_EQ(static_cast<u32>(qe::rand()) & 0x7FFFu, r[0]) << "an even spacing draws nothing";
    close(f);
  });
}

TEST(ElemInit, BallRangeShellRadiusAndDraws) {
  withEffects([] {
    // data 0, min 2: exactly 2 from the birth position, two angle draws and no radius draw.
    Tags ball;
    ball.tag(InitLife, life(0, "nulp", kNulp, 10, 0, 0, {1, 1, 1})).tag(6, {0, f32word(2), 0});
    datapack::GeneraterHeader vu;
    vu.on_vu_particle = true;
    QeResourceFile* f = openGenerators({{"ball", generator(ball)}, {"vupt", generator(ball, vu)}});
    ASSERT_NE(f, nullptr);
    for (unsigned seed : {1u, 2u, 3u}) {
      const std::vector<u32> r = nextDraws(seed, 3);
      QeElem* e = generater(f, "ball")->ElemGenerate(nullptr);
      ASSERT_NE(e, nullptr);
      const float d[3] = {e->pos.x - 1, e->pos.y - 1, e->pos.z - 1};
      EXPECT_NEAR(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 2.0f, 1e-5f) << seed;
      EXPECT_EQ(static_cast<u32>(qe::rand()) & 0x7FFFu, r[2]) << seed;
    }
    // The vector-unit particles place themselves: nothing moves, nothing is drawn.
    const std::vector<u32> r = nextDraws(4, 1);
    QeElem* e = generater(f, "vupt")->ElemGenerate(nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->pos.x, 1.0f);
    EXPECT_FLOAT_EQ(e->pos.z, 1.0f);
    EXPECT_EQ(static_cast<u32>(qe::rand()) & 0x7FFFu, r[0]);
    close(f);
  });
}

TEST(ElemInit, BallRangeDXStretchesTheShellAndTwinScaleNarrowsX) {
  withEffects([] {
    // min 1, scale (3, 1, 1), no turn: the point lies on the ellipsoid x²/9 + y² + z² = 1.
    Tags dx;
    dx.tag(InitLife, life(0, "nulp", kNulp, 10))
        .tag(7, {0, f32word(1), f32word(3), f32word(1), f32word(1), 0, 0});
    QeResourceFile* f = openOne(dx);
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "gen0");
    for (float twin : {0.0f, 3.0f}) {
      g->twin_attach_scale = twin;
      for (unsigned seed : {11u, 12u}) {
        qe::srand(seed);
        QeElem* e = g->ElemGenerate(nullptr);
        ASSERT_NE(e, nullptr);
        const float sx = twin != 0.0f ? 1.0f : 3.0f;  // x divided by the twin scale
        const float v = e->pos.x * e->pos.x / (sx * sx) + e->pos.y * e->pos.y + e->pos.z * e->pos.z;
        EXPECT_NEAR(v, 1.0f, 1e-4f) << "twin " << twin << " seed " << seed;
      }
    }
    close(f);
  });
}

TEST(ElemInit, NegativeSubdivisionDrawsARandomAngle) {
  withEffects([] {
    for (s16 sub : {s16{-1}, s16{-5}, s16{0}}) {
      Tags dx2;
      dx2.tag(InitLife, life(0, "nulp", kNulp, 10))
          .tag(InitBallRangeDX2, {0, f32word(1), f32word(1), f32word(1), f32word(1), 0, 0, 0, 0, 0,
                                  static_cast<u16>(sub)});
      QeResourceFile* f = openOne(dx2);
      ASSERT_NE(f, nullptr);
      const std::vector<u32> r = nextDraws(9, 2);
      QeElem* e = generater(f, "gen0")->ElemGenerate(nullptr);
      ASSERT_NE(e, nullptr);
      const float y = 2.0f * kPi * static_cast<float>(r[0]) / 32768.0f - kPi;
      EXPECT_NEAR(e->pos.x, std::cos(y), 1e-4f) << sub;
      EXPECT_NEAR(e->pos.z, -std::sin(y), 1e-4f) << sub;
      EXPECT_EQ(static_cast<u32>(qe::rand()) & 0x7FFFu, r[1]) << sub;
      close(f);
    }
  });
}

TEST(ElemInit, VelocityReversedStartsWhereItWouldEnd) {
  withEffects([] {
    Tags init;
    init.tag(InitLife, life(0, "nulp", kNulp, 30, 12, 0, {1, 0, 0})).tag(InitPosV_W, vec(1, 0, 0), 0).tag(103, {}, 0);
    datapack::GeneraterHeader vu;
    vu.on_vu_particle = true;
    QeResourceFile* f = openGenerators({{"rev_", generator(init)}, {"vupt", generator(init, vu)}});
    ASSERT_NE(f, nullptr);
    QeElem* e = generater(f, "rev_")->ElemGenerate(nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->pos.x, 31.0f);
    EXPECT_FLOAT_EQ(slotF(e, 0, 0), -1.0f);
    // A vector-unit particle's velocity slot is left at 0.
    QeElem* v = generater(f, "vupt")->ElemGenerate(nullptr);
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v->pos.x, 1.0f);
    EXPECT_FLOAT_EQ(slotF(v, 0, 0), 0.0f);
    close(f);
  });
}

TEST(ElemInit, ExplodeAlongTheRangeOffset) {
  withEffects([] {
    // A vertex offset (0, 3, 4) from the birth position: the explosion runs along (0, 0.6, 0.8).
    const std::vector<std::array<float, 4>> verts = {{0, 3, 4, 1}};
    Tags moved, still, random;
    moved.tag(InitLife, life(0, "nulp", kNulp, 10, 12)).tag(78, {0, resName("vtx1"), 0}).tag(8, {f32word(10)});
    still.tag(InitLife, life(0, "nulp", kNulp, 10, 12)).tag(8, {f32word(10)});
    random.tag(InitLife, life(0, "nulp", kNulp, 10, 12)).tag(78, {0, resName("vtx1"), 0}).tag(65, {f32word(10)});
    QeResourceFile* f =
        openGenerators({{"movd", generator(moved)}, {"stil", generator(still)}, {"rand", generator(random)}},
                                       {{"vtx1", datapack::writeVtx(verts)}});
    ASSERT_NE(f, nullptr);
    bindVertexList(f, generater(f, "movd"), 78, "vtx1");
    bindVertexList(f, generater(f, "rand"), 78, "vtx1");
    QeElem* e = generater(f, "movd")->ElemGenerate(nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_NEAR(slotF(e, 0, 1), 6.0f, 1e-5f);
    EXPECT_NEAR(slotF(e, 0, 2), 8.0f, 1e-5f);
    // At the birth position there is no direction: nothing is added.
    QeElem* s = generater(f, "stil")->ElemGenerate(nullptr);
    ASSERT_NE(s, nullptr);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(slotF(s, 0, c), 0.0f) << c;
    // InitExplodeR: the one-vertex list draws its index (0), then the speed.
    const std::vector<u32> r = nextDraws(21, 2);
    QeElem* x = generater(f, "rand")->ElemGenerate(nullptr);
    ASSERT_NE(x, nullptr);
    const float k = 20.0f * static_cast<float>(r[1]) / 32768.0f - 10.0f;
    EXPECT_NEAR(slotF(x, 0, 2), 0.8f * k, 1e-4f);
    close(f);
  });
}

TEST(ElemInit, VertexCodesOnEmptyAndMissingLists) {
  withEffects([] {
    Tags order, any, none;
    order.tag(InitLife, life(0, "nulp", kNulp, 10, 0, 0, {1, 1, 1})).tag(79, {0, resName("vtx0"), 0});
    any.tag(InitLife, life(0, "nulp", kNulp, 10, 0, 0, {1, 1, 1})).tag(78, {0, resName("vtx0"), 0});
    none.tag(InitLife, life(0, "nulp", kNulp, 10, 0, 0, {1, 1, 1})).tag(79, {0, resName("gone"), 0});
    QeResourceFile* f =
        openGenerators({{"ordr", generator(order)}, {"any_", generator(any)}, {"none", generator(none)}},
                                       {{"vtx0", datapack::writeVtx({})}});
    ASSERT_NE(f, nullptr);
    bindVertexList(f, generater(f, "ordr"), 79, "vtx0");
    bindVertexList(f, generater(f, "any_"), 78, "vtx0");
    for (const char* id : {"ordr", "any_", "none"}) {
      QeElem* e = generater(f, id)->ElemGenerate(nullptr);
      ASSERT_NE(e, nullptr) << id;
      EXPECT_FLOAT_EQ(e->pos.x, 1.0f) << id;
      EXPECT_FLOAT_EQ(e->pos.y, 1.0f) << id;
    }
    close(f);
  });
}

// A disintegrating actor's vertex list (a plain heap block, not a resource) serves the
// vertex codes as a vertex-list resource does.
TEST(ElemInit, VertexCodesReadADisintegratedList) {
  withEffects([] {
    Tags order;
    order.tag(InitLife, life(0, "nulp", kNulp, 10)).tag(79, {0, 0, 0});
    QeResourceFile* f = openGenerators({{"ordr", generator(order)}});
    ASSERT_NE(f, nullptr);
    DisintegrateVtxList* l = DisintegrateVtxList::Create(3);
    ASSERT_NE(l, nullptr);
    for (int i = 0; i < 3; ++i) {
      u8* v = reinterpret_cast<u8*>(l) + DisintegrateVtxList::kListOffset + QeVtxList::kHeaderBytes + 16 * i;
      le::storeF32(v, 100.0f + static_cast<float>(i));
      le::storeF32(v + 12, 1.0f);
    }
    QeGenerater* g = generater(f, "ordr");
    g->init_tag()->Next()->setU32At(1, ee::addr(l));
    for (float x : {101.0f, 102.0f, 100.0f}) {
      QeElem* e = g->ElemGenerate(nullptr);
      ASSERT_NE(e, nullptr);
      EXPECT_FLOAT_EQ(e->pos.x, x);
    }
    g->init_tag()->Next()->setU32At(1, 0);
    QeFreeMem(l);
    close(f);
  });
}

TEST(ElemInit, RotationWrapsAndCycles) {
  withEffects([] {
    struct Case {
      float set;      // InitRot x
      float wrapped;  // after InitRotR with no spread
    } cases[] = {
        {7.0f, std::fmod(7.0f, kPi)}, {4.0f, 4.0f - 6.283f}, {-4.0f, -4.0f + 6.283f},
        {-7.0f, std::fmod(-7.0f, -kPi)}, {3.0f, 3.0f},
    };
    for (const Case& c : cases) {
      Tags init;
      init.tag(InitLife, life(0, "nulp", kNulp, 10)).tag(9, vec(c.set, 0, 0)).tag(10, vec(0, 0, 0));
      QeResourceFile* f = openOne(init);
      ASSERT_NE(f, nullptr);
      QeElem* e = generater(f, "gen0")->ElemGenerate(nullptr);
      ASSERT_NE(e, nullptr);
      EXPECT_NEAR(e->rot.x, c.wrapped, 1e-5f) << c.set;
      EXPECT_FLOAT_EQ(e->rot.w, 1.0f);
      close(f);
    }
  });
}

TEST(ElemInit, RandomRotationScaleAndVelocitiesDrawInOrder) {
  withEffects([] {
    Tags init;
    init.tag(InitLife, life(0, "nulp", kNulp, 10, 40))
        .tag(10, vec(1, 0, 2))                            // rot x, z
        .tag(15, vec(1, 1, 1))                            // scale = 1
        .tag(16, vec(0, 2, 0))                            // scale y
        .tag(17, {f32word(4)})                            // scale xyz
        .tag(InitPosV_W, vec(1, 1, 1), 0)                 // slot 0 = 1
        .tag(3, vec(1, 0, 0), 0)                          // slot 0 x
        .tag(11, vec(5, 6, 7), 3)                         // slot 3 = data
        .tag(12, vec(0, 0, 1), 3)                         // slot 3 z
        .tag(49, {f32word(2)}, 6);                        // slot 6 xyz = one draw
    QeResourceFile* f = openOne(init);
    ASSERT_NE(f, nullptr);
    const std::vector<u32> r = nextDraws(33, 8);
    auto fr = [&](int i, float a) { return 2.0f * a * static_cast<float>(r[i]) / 32768.0f - a; };
    auto uf = [&](int i, float a) { return a * static_cast<float>(r[i]) / 32768.0f; };
    QeElem* e = generater(f, "gen0")->ElemGenerate(nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->rot.x, fr(0, 1));
    EXPECT_FLOAT_EQ(e->rot.y, 0.0f);
    EXPECT_FLOAT_EQ(e->rot.z, fr(1, 2));
    EXPECT_FLOAT_EQ(e->scale.x, 1.0f + uf(3, 4));
    EXPECT_FLOAT_EQ(e->scale.y, 1.0f + uf(2, 2) + uf(3, 4));
    EXPECT_FLOAT_EQ(e->scale.z, 1.0f + uf(3, 4));
    EXPECT_FLOAT_EQ(slotF(e, 0, 0), 1.0f + fr(4, 1));
    EXPECT_FLOAT_EQ(slotF(e, 0, 1), 1.0f);
    EXPECT_FLOAT_EQ(slotF(e, 3, 1), 6.0f);
    EXPECT_FLOAT_EQ(slotF(e, 3, 2), 7.0f + fr(5, 1));
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(slotF(e, 6, c), fr(6, 2)) << c;
    EXPECT_EQ(static_cast<u32>(qe::rand()) & 0x7FFFu, r[7]);
    close(f);
  });
}

// The first draw of uirand(n) that gives `want`, as a seed.
unsigned seedFor(u32 n, u32 want) {
  for (unsigned s = 1; s < 200000; ++s)
    if (n * nextDraws(s, 1)[0] / 32768 == want) return s;
  return 0;
}

TEST(ElemInit, RandomColourDrawsOf128AndMoreLowerTheChannel) {
  withEffects([] {
    // InitRgb r 128 puts the red channel at 0x8000; InitRgbR r 200 then adds draw × 256 as a
    // signed 16-bit value.
    Tags init;
    init.tag(InitLife, life(0, "nulp", kNulp, 10)).tag(22, {0x40302080u}).tag(23, {200u});
    QeResourceFile* f = openOne(init);
    ASSERT_NE(f, nullptr);
    struct Case {
      u32 draw;
      u16 lr;
      u8 r;
    } cases[] = {{150, 5632, 22}, {100, 58368, 228}, {0, 0x8000, 128}};
    for (const Case& c : cases) {
      const unsigned seed = seedFor(200, c.draw);
      ASSERT_NE(seed, 0u) << c.draw;
      qe::srand(seed);
      QeElem* e = generater(f, "gen0")->ElemGenerate(nullptr);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->rgb.lr, c.lr) << c.draw;
      EXPECT_EQ(e->rgb.r, c.r) << c.draw;
      // Green and blue had nothing to draw; alpha is InitRgb's alone.
      EXPECT_EQ(e->rgb.lg, 0x2000) << c.draw;
      EXPECT_EQ(e->rgb.a, 0x40) << c.draw;
      EXPECT_EQ(e->rgb.la, 0x4000) << c.draw;
    }
    close(f);
  });
}

TEST(ElemInit, ColourClampsAndStepSlots) {
  withEffects([] {
    // InitRgbRA: one draw for all three; green at 0xF000 clamps at 65535.
    Tags init;
    init.tag(InitLife, life(0, "nulp", kNulp, 10, 8))
        .tag(22, {0x0000F010u})
        .tag(24, {100u})
        .tag(25, {0xFFFE0003u, 0x00070005u}, 0)  // steps r 3, g −2, b 5, a 7
        .tag(26, {0x00000004u, 0x00000000u}, 0)  // r += irand(4)
        .tag(30, {0x1234u | 0x44u});
    QeResourceFile* f = openOne(init);
    ASSERT_NE(f, nullptr);
    const std::vector<u32> r = nextDraws(8, 2);
    QeElem* e = generater(f, "gen0")->ElemGenerate(nullptr);
    ASSERT_NE(e, nullptr);
    const int d = static_cast<s16>(static_cast<u16>((100 * r[0] / 32768) * 256));
    EXPECT_EQ(e->rgb.lr, std::clamp(0x1000 + d, 0, 65535));
    EXPECT_EQ(e->rgb.lg, std::clamp(0xF000 + d, 0, 65535));
    EXPECT_EQ(e->rgb.lb, std::clamp(d, 0, 65535));
    EXPECT_EQ(e->rgb.g, e->rgb.lg >> 8);
    const u8* s = e->GetWork();
    EXPECT_EQ(le::loadS16(s), 3 + (8 * static_cast<s32>(r[1])) / 32768 - 4);
    EXPECT_EQ(le::loadS16(s + 2), -2);
    EXPECT_EQ(le::loadS16(s + 4), 5);
    EXPECT_EQ(le::loadS16(s + 6), 7);
    EXPECT_EQ(e->alpha_mode, 0x12ull << 32 | 0x74u);
    close(f);
  });
}

// A target whose z offsets scale by `depth`.
struct DeepActor : VmAttachActor {
  float depth = 1.0f;
  float GetDepthScale() override { return depth; }
};

TEST(ElemInit, DepthOffsetFollowsTheTargetsDepthScale) {
  withEffects([] {
    auto fit = [](float rate) {
      Tags t;
      t.tag(InitLife, life(0, "nulp", kNulp, 10)).tag(114, {f32word(2.0f), f32word(rate)});
      return t;
    };
    Tags plain;
    plain.tag(InitLife, life(0, "nulp", kNulp, 10)).tag(48, {f32word(0.25f)});
    QeResourceFile* f =
        openGenerators({{"plan", generator(plain)}, {"fit0", generator(fit(0.0f))}, {"fit5", generator(fit(0.5f))}});
    ASSERT_NE(f, nullptr);
    QeElem* p = generater(f, "plan")->ElemGenerate(nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->z_offset, 0.25f);
    auto* deep = new DeepActor;
    deep->depth = 3.0f;
    struct Case {
      const char* gen;
      bool target;
      float z_offset;
    } cases[] = {
        {"fit0", false, 2.0f},              // no target actor: the data as it is
        {"fit0", true, 2.0f * (1 + 1.5f * 2)},  // rate 0 stands for 1.5
        {"fit5", true, 2.0f * (1 + 0.5f * 2)},
    };
    for (const Case& c : cases) {
      QeGenerater* g = generater(f, c.gen);
      g->SetTarget(c.target ? deep : nullptr);
      QeElem* e = g->ElemGenerate(nullptr);
      ASSERT_NE(e, nullptr);
      EXPECT_FLOAT_EQ(e->z_offset, c.z_offset) << c.gen << " " << c.target;
      g->SetTarget(nullptr);
    }
    delete deep;
    close(f);
  });
}

TEST(ElemInit, WorkSlotOutsideTheWorkAreaDoesNothingAndWarnsOnce) {
  withEffects([] {
    // 12 bytes of work area: slot 0 fits a vector, slot 1 does not.
    Tags init;
    init.tag(InitLife, life(0, "nulp", kNulp, 10, 12)).tag(InitPosV_W, vec(1, 2, 3), 1).tag(18, vec(4, 5, 6), 0);
    QeResourceFile* f = openOne(init);
    ASSERT_NE(f, nullptr);
    for (int k = 0; k < 3; ++k) {
      QeElem* e = generater(f, "gen0")->ElemGenerate(nullptr);
      ASSERT_NE(e, nullptr);
      EXPECT_FLOAT_EQ(slotF(e, 0, 0), 4.0f);
      EXPECT_FLOAT_EQ(slotF(e, 0, 2), 6.0f);
    }
    EXPECT_EQ(occurrences("work slot out of range (InitPosV_W)"), 1) << logged();
    close(f);
  });
}

// With the camera turned a quarter about y, the camera-facing shell and vertex pattern are
// turned back by it (the reference frame's translation left out); without a reference matrix,
// or with the flag clear, they are not.
TEST(ElemInit, CameraFacingShellAndVertexPattern) {
  withEffects([] {
    const MATRIX saved = qedb.camera_rot;
    sceVu0FMATRIX unit;
    sceVu0UnitMatrix(unit);
    sceVu0RotMatrixY(qedb.camera_rot.mat, unit, 1.57079633f);
    const std::vector<std::array<float, 4>> verts = {{1, 0, 0, 1}};
    auto shell = [](u32 flag) {
      Tags t;  // min 1, no spread, scale 1, two even places (the first at angle 0): the point (1, 0, 0)
      t.tag(InitLife, life(0, "nulp", kNulp, 10))
          .tag(InitBallRangeDX2, {0, f32word(1), f32word(1), f32word(1), f32word(1), 0, 0, 0, 0, flag, 1});
      return t;
    };
    auto pattern = [](u32 flag) {
      Tags t;
      t.tag(InitLife, life(0, "nulp", kNulp, 10)).tag(78, {0, resName("vtx1"), flag});
      return t;
    };
    QeResourceFile* f = openGenerators({{"shl1", generator(shell(1))}, {"shl0", generator(shell(0))},
                                        {"pat1", generator(pattern(1))}, {"pat0", generator(pattern(0))}},
                                       {{"vtx1", datapack::writeVtx(verts)}});
    ASSERT_NE(f, nullptr);
    bindVertexList(f, generater(f, "pat1"), 78, "vtx1");
    bindVertexList(f, generater(f, "pat0"), 78, "vtx1");
    struct Case {
      const char* gen;
      bool ref;       // the generator has a reference matrix (translated by (5, 6, 7))
      float pos[3];
    } cases[] = {
        {"shl1", true, {0, 0, 1}}, {"shl1", false, {1, 0, 0}}, {"shl0", true, {1, 0, 0}},
        {"pat1", true, {0, 0, 1}}, {"pat1", false, {1, 0, 0}}, {"pat0", true, {1, 0, 0}},
    };
    for (const Case& c : cases) {
      QeGenerater* g = generater(f, c.gen);
      if (c.ref) {
        float (*r)[4] = g->MakeRefMatrix();
        r[3][0] = 5.0f;
        r[3][1] = 6.0f;
        r[3][2] = 7.0f;
      }
      g->generated_num = 0;  // each case is its generator's first element
      QeElem* e = g->ElemGenerate(nullptr);
      ASSERT_NE(e, nullptr);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR((&e->pos.x)[i], c.pos[i], 1e-5f) << c.gen << " ref " << c.ref << " " << i;
      if (g->ref_mtx) {
        QeFreeMem(g->ref_mtx);
        g->ref_mtx = nullptr;
      }
    }
    qedb.camera_rot = saved;
    close(f);
  });
}

TEST(ElemInit, ShapeAnimationSpreadsTheShapesOverTheLife) {
  withEffects([] {
    datapack::AnmFile anm;
    anm.texture = "spark";
    anm.shapes.resize(4);
    struct Case {
      s16 repeats;       // the operand: the run goes through the shapes repeats + 1 times
      float interval;    // frames per shape for a life of 60
    } cases[] = {{0, 15.0f}, {1, 7.5f}, {3, 3.75f}};
    for (const Case& c : cases) {
      Tags sprite, other;
      sprite.tag(InitLife, life(0, "spk0", R::Anm, 60)).tag(29, {static_cast<u16>(c.repeats)});
      other.tag(InitLife, life(0, "nulp", kNulp, 60)).tag(29, {static_cast<u16>(c.repeats)});
      ResourceImage img;
      img.dir(resName("root")).chunk(R::Anm, resName("spk0"), datapack::anmChunk(anm));
      img.chunk(kNulp, resName("nulp"), std::vector<u8>(32, 0));
      img.chunk(R::Generater, resName("sprt"), generator(sprite));
      img.chunk(R::Generater, resName("othr"), generator(other));
      img.end();
      QeResourceFile* f = restest::open(img);
      ASSERT_NE(f, nullptr);
      QeElem* e = generater(f, "sprt")->ElemGenerate(nullptr);
      ASSERT_NE(e, nullptr);
      ASSERT_TRUE(e->IsKindOf(&QeAnmElem::classQeAnmElem));
      EXPECT_FLOAT_EQ(static_cast<QeAnmElem*>(e)->interval_time, c.interval) << c.repeats;
      EXPECT_FLOAT_EQ(static_cast<QeAnmElem*>(e)->interval_wait, c.interval) << c.repeats;
      // Another kind is left as it is, without a message.
      logged().clear();
      EXPECT_NE(generater(f, "othr")->ElemGenerate(nullptr), nullptr);
      EXPECT_EQ(logged(), "");
      close(f);
    }
  });
}

TEST(ElemInit, WrongKindWarnsOnTheFirstElementOnly) {
  withEffects([] {
    // The lens flare's parameters on a null-program element: a code of another kind.
    Tags init;
    init.tag(InitLife, life(0, "nulp", kNulp, 10)).tag(75, {f32word(2), f32word(3), 0}).tag(9, vec(1, 0, 0));
    ResourceImage img;  // not checked at load, which reports the misfit itself
    img.dir(resName("root")).chunk(kNulp, resName("nulp"), std::vector<u8>(32, 0));
    img.chunk(R::Generater, resName("gen0"), generator(init)).end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    for (int k = 0; k < 3; ++k) {
      QeElem* e = generater(f, "gen0")->ElemGenerate(nullptr);
      ASSERT_NE(e, nullptr);
      EXPECT_FLOAT_EQ(e->rot.x, 1.0f) << "the codes after it run";
    }
    EXPECT_EQ(occurrences("(InitLfdElemParam)[unknown file:gen0-"), 1) << logged();
    close(f);
  });
}

// A map of one floor chip: the ground at height 0 over x and z from 4 to 16.
class ElemInitGround : public worldtest::WorldTest {
 protected:
  void ground(const std::function<void()>& body) {
    world([&] {
      ASSERT_NE(restest::open(collisiontest::floorZone(0.0f)), nullptr);
      ASSERT_EQ(MapManager.map_num, 1);
      InitDMA();
      dmaVif1 = sceDmaGetChan(SCE_DMA_VIF1);
      IsBackClipCheck = 0;
      QeEffectInstall();
      QeGenerater::SysInit();
      qedb.neck = 1;
      body();
      EXPECT_EQ(QeSortElem::top, nullptr) << "elements outlive the test";
      dmaVif0 = dmaVif1 = dmaGif = dmaSPR = nullptr;
      chain_top = LU_DmaChain{};
    });
  }
};

TEST_F(ElemInitGround, FitGroundStandsOnTheHitAndKeepsAMiss) {
  ground([] {
    struct Case {
      float y;        // the element's height (in its reference frame)
      float ref_y;    // the reference matrix's translation (none when 0)
      bool quarter;   // the frame turned a quarter about y, its origin over the chip
      float stands;   // its height afterwards
    } cases[] = {
        {-3.0f, 0.0f, false, 0.0f},     // the query from −4 to 3 meets the ground
        {-10.0f, 0.0f, false, -10.0f},  // from −11 to −4: nothing below reach
        {0.5f, 0.0f, false, 0.0f},      // the ground half a unit above
        {2.0f, -5.0f, false, 5.0f},     // at −3 in the world: back in the frame the ground is at 5
        {2.0f, -5.0f, true, 5.0f},
    };
    for (const Case& c : cases) {
      const float x = c.quarter ? 0.0f : 10.0f;  // over the chip either way
      Tags init;
      init.tag(InitLife, life(0, "nulp", kNulp, 10, 0, 0, {x, c.y, x})).tag(66);
      ResourceImage img;
      img.dir(resName("fx__")).chunk(kNulp, resName("nulp"), std::vector<u8>(32, 0));
      img.chunk(R::Generater, resName("gen0"), generator(init)).end();
      QeResourceFile* f = restest::open(img);
      ASSERT_NE(f, nullptr);
      QeGenerater* g = generater(f, "gen0");
      if (c.ref_y != 0.0f) {
        float (*r)[4] = g->MakeRefMatrix();
        if (c.quarter) {
          sceVu0FMATRIX unit;
          sceVu0UnitMatrix(unit);
          sceVu0RotMatrixY(r, unit, 1.57079633f);
          r[3][0] = r[3][2] = 10.0f;
        }
        r[3][1] = c.ref_y;
      }
      QeElem* e = g->ElemGenerate(nullptr);
      ASSERT_NE(e, nullptr);
      EXPECT_NEAR(e->pos.y, c.stands, 1e-4f) << c.y << " " << c.ref_y << " " << c.quarter;
      EXPECT_NEAR(e->pos.x, x, 1e-4f) << c.y << " " << c.quarter;
      EXPECT_NEAR(e->pos.z, x, 1e-4f) << c.y << " " << c.quarter;
      close(f);
    }
  });
}

}  // namespace elem_init_test

// The idle codes of links, animation and the world: junctions to other generators' lists,
// child generators that follow the element, paths, the target's disintegration, sprite
// cells, texture frames and scrolls, banking, the area's light, the weather's fade and the
// moon and weekday colours.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "console/vu0/vu0.h"
#include "main/effect/elem_code.h"
#include "main/effect/elem_kinds.h"
#include "main/render/texture.h"
#include "main/zone/date_time.h"
#include "main/zone/zone.h"
#include "main/zone/zone.h"
#include "tests/main/zone/zone_setup.h"
#include "tests/main/effect/effect_fixture.h"

// Named: the test sources are built as one unit.
namespace elem_idle_link_test {

using namespace efftest;
using datapack::f32word;
using datapack::GeneraterHeader;
using datapack::TagList;

constexpr float kHalfPi = 1.5707963f;

enum : u32 {
  kPosV = 1, kShapeAnimate = 13, kMoveSync = 37, kUScroll = 39, kVScroll = 40, kShaftMoveSync = 51,
  kPathLineMove = 52, kBillboardShaftMoveSync = 70, kTextureAnimate = 71, kMoonColor = 78, kMoonShapeColor = 79,
  kWeatherAlpha = 80, kJunction = 81, kBunkRoll = 100, kTargetDisintegrate = 101, kAreaAmbient2 = 105,
  kInitDisintegrateVertexPos = 137,
};

std::vector<u8> generator(const std::vector<Tag>& idle, s16 life = 30, s32 howlong = 0,
                          const std::vector<Tag>& init_more = {}) {
  GeneraterHeader h;
  h.howlong = howlong;
  std::vector<Tag> init = {{datapack::fx::kInitLife, 0, datapack::initLifeOperands(0, 0, 0, life)}};
  init.insert(init.end(), init_more.begin(), init_more.end());
  return datapack::writeGenerater(h, TagList().bytes(), tagList(init), tagList(idle), TagList().bytes());
}

// A sprite model of `shapes` empty cells.
std::vector<u8> anmPayload(int shapes) {
  std::vector<u8> b(28 + 8 * shapes, 0);
  le::store32(b.data() + 24, static_cast<u32>(shapes));
  for (int i = 0; i < shapes; ++i) le::store32(b.data() + 28 + 4 * i, static_cast<u32>(28 + 4 * shapes + 4 * i));
  return b;
}

// "test" runs `idle`; "othr" moves by (0, 0, 1) a frame; "chld" lives 10 frames and runs for
// ever, "chl5" for 5 frames; "dsub" takes a disintegrated vertex list; "anm4" is a sprite
// of 4 cells, "path" a vertex path from (0, 0, 0) to (10, 0, 0) and "up2" a curve 0 to 2.
QeResourceFile* openLink(const std::vector<Tag>& idle) {
  ResourceImage img;
  img.dir(resName("root"))
      .chunk(R::Generater, resName("test"), generator(idle))
      .chunk(R::Generater, resName("othr"), generator({{kPosV, 0, floats({0.0f, 0.0f, 1.0f})}}))
      .chunk(R::Generater, resName("chld"), generator({}, 10, 0))
      .chunk(R::Generater, resName("chl5"), generator({}, 10, 5))
      .chunk(R::Generater, resName("dsub"), generator({}, 10, 0, {{kInitDisintegrateVertexPos, 0, {0}}}))
      .chunk(R::Anm, resName("anm4"), anmPayload(4))
      .chunk(R::Vtx, resName("path"), datapack::writeVtx({{0.0f, 0.0f, 0.0f, 1.0f}, {10.0f, 0.0f, 0.0f, 1.0f}}))
      .chunk(R::KeyFrame, resName("up2"), datapack::writeKeyFrame({{0.0f, 0.0f}, {1.0f, 2.0f}}))
      .end();
  return restest::open(img);
}

template <class K = QeElem>
K* makeElem(QeGenerater* g, u32 work = 64, s32 life = 30, s32 org_life = 30) {
  QeElemCore::extend_mem_size = work;
  K* e = new K(g);
  QeElemCore::extend_mem_size = 0;
  e->work_size = work;
  std::memset(e->GetWork(), 0, work);
  e->life = life;
  e->org_life = org_life;
  e->alpha_clip = 1.0f;
  return e;
}

QeIdlePass passOf(QeGenerater* g, QeElem* e, float n = 1.0f, float k = 0.0f) {
  QeIdlePass p;
  p.gen = p.owner = g;
  p.e = e;
  p.w = e->GetWork();
  p.work_bytes = e->work_size;
  p.n = n;
  p.k = k;
  return p;
}

QeIdlePass runStep(QeGenerater* g, QeElem* e, QeCodeTag* t, float n = 1.0f, float k = 0.0f) {
  QeIdlePass p = passOf(g, e, n, k);
  QeElemCodes().idle[t->code()](p, t);
  return p;
}

void setRgba(QeElem* e, u8 r, u8 g, u8 b, u8 a) {
  e->rgb.r = r;
  e->rgb.g = g;
  e->rgb.b = b;
  e->rgb.a = a;
}

int occurrences(const std::string& s, const std::string& word) {
  int n = 0;
  for (size_t at = s.find(word); at != std::string::npos; at = s.find(word, at + 1)) ++n;
  return n;
}

// A found generator ends this list at the junction and runs its own list on the element; one
// that cannot be found leaves the list running on.
TEST(ElemIdleLink, JunctionRunsTheOtherListOrGoesOn) {
  struct Case {
    const char* to;
    float pos[3];
  } cases[] = {{"othr", {1.0f, 0.0f, 1.0f}}, {"none", {1.0f, 1.0f, 0.0f}}};
  for (const Case& c : cases) {
    withEffects([&] {
      QeResourceFile* f = openLink({{kPosV, 0, floats({1.0f, 0.0f, 0.0f})},
                                    {kJunction, 0, {0, resName(c.to)}},
                                    {kPosV, 0, floats({0.0f, 1.0f, 0.0f})}});
      ASSERT_NE(f, nullptr);
      QeGenerater* g = generater(f, "test");
      QeElem* e = makeElem(g);
      g->ElemIdle(e);
      EXPECT_FLOAT_EQ(e->pos.x, c.pos[0]) << c.to;
      EXPECT_FLOAT_EQ(e->pos.y, c.pos[1]) << c.to;
      EXPECT_FLOAT_EQ(e->pos.z, c.pos[2]) << c.to;
      // The generator found is kept in the tag.
      QeCodeTag* j = g->GetCode(static_cast<IdleCode>(kJunction));
      ASSERT_NE(j, nullptr);
      EXPECT_EQ(j->u32At(1), ee::addr(find(f, R::Generater, c.to))) << c.to;
      // The step alone names where the pass goes on.
      const QeIdlePass p = runStep(g, e, j);
      EXPECT_EQ(p.jump_owner, find(f, R::Generater, c.to)) << c.to;
      EXPECT_EQ(p.jump, p.jump_owner ? generater(f, c.to)->idle_tag() : nullptr) << c.to;
      delete e;
      close(f);
    });
  }
}

TEST(ElemIdleLink, ChildGeneratorsRunWhileTheElementLivesAndFollowItsAxis) {
  withEffects([] {
    QeResourceFile* f = openLink({});
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "test");
    std::vector<u8> sync = tagList({{kMoveSync}});
    std::vector<u8> shaft = tagList({{kShaftMoveSync}});
    // The child runs while the element lives; the shaft codes also while the child has time.
    struct RunCase {
      std::vector<u8>* tag;
      const char* child;
      s32 life;
      bool runs;
    } run_cases[] = {{&sync, "chld", 5, true},   {&sync, "chld", 0, false},  {&sync, "chl5", 0, false},
                     {&shaft, "chld", 5, true},  {&shaft, "chld", 0, false}, {&shaft, "chl5", 0, true}};
    for (const RunCase& c : run_cases) {
      QeGenerater* k = generater(f, c.child);
      QeElem* e = makeElem(g, 64, c.life);
      e->child = k;
      const s32 before = k->cnt;
      runStep(g, e, QeCodeTag::At(c.tag->data()));
      EXPECT_EQ(k->cnt != before, c.runs) << QeCodeTag::At(c.tag->data())->code() << " " << c.child << " life " << c.life;
      e->child = nullptr;
      delete e;
      k->KillAll(nullptr);
    }
    // The child's reference matrix: the element's rotation (turned to the camera for the
    // billboard form) at the element's world position; its fit scale this generator's times
    // the element's scale.
    std::vector<u8> billboard = tagList({{kBillboardShaftMoveSync}});
    const MATRIX saved_inv_rot = qedb.camera_inv_rot;
    qedb.camera_inv_rot.Unit();
    sceVu0RotMatrixZ(qedb.camera_inv_rot.mat, qedb.camera_inv_rot.mat, kHalfPi);
    struct AxisCase {
      std::vector<u8>* tag;
      float row0[3];
    } axis_cases[] = {{&shaft, {0.0f, 1.0f, 0.0f}}, {&billboard, {-1.0f, 0.0f, 0.0f}}};
    for (const AxisCase& c : axis_cases) {
      QeGenerater* k = generater(f, "chld");
      QeElem* e = makeElem(g);
      e->child = k;
      e->rot = {0.0f, 0.0f, kHalfPi, 0.0f};
      e->pos = {7.0f, 8.0f, 9.0f, 1.0f};
      e->scale = {1.0f, 2.0f, 3.0f, 1.0f};
      for (int i = 0; i < 3; ++i) g->fit_pos_scale[i] = 2.0f;
      runStep(g, e, QeCodeTag::At(c.tag->data()));
      ASSERT_NE(k->ref_mtx, nullptr);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(k->ref_mtx[0][i], c.row0[i], 1e-5f) << i;
      EXPECT_FLOAT_EQ(k->ref_mtx[3][0], 7.0f);
      EXPECT_FLOAT_EQ(k->ref_mtx[3][1], 8.0f);
      EXPECT_FLOAT_EQ(k->ref_mtx[3][2], 9.0f);
      EXPECT_FLOAT_EQ(k->fit_pos_scale[0], 2.0f);
      EXPECT_FLOAT_EQ(k->fit_pos_scale[1], 4.0f);
      EXPECT_FLOAT_EQ(k->fit_pos_scale[2], 6.0f);
      e->child = nullptr;
      delete e;
      k->KillAll(nullptr);
    }
    qedb.camera_inv_rot = saved_inv_rot;
    for (int i = 0; i < 3; ++i) g->fit_pos_scale[i] = 1.0f;
    close(f);
  });
}

// The element moves by the change of the path's point only, so it keeps the offset it was
// born with; a curve beyond 1 wraps along the path.
TEST(ElemIdleLink, PathMoveKeepsTheBirthOffset) {
  withEffects([] {
    QeResourceFile* f = openLink({});
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "test");
    std::vector<u8> tag = tagList({{kPathLineMove, 0}});
    QeCodeTag* t = QeCodeTag::At(tag.data());
    QeElem* e = makeElem(g);
    e->pos = {100.0f, 7.0f, 0.0f, 1.0f};
    le::store32(e->GetWork() + 32, ee::addr(find(f, R::Vtx, "path")));
    runStep(g, e, t, 1.0f, 1.0f);
    EXPECT_NEAR(e->pos.x, 110.0f, 1e-4f);
    EXPECT_FLOAT_EQ(e->pos.y, 7.0f);
    runStep(g, e, t, 1.0f, 0.0f);
    EXPECT_NEAR(e->pos.x, 100.0f, 1e-4f);
    // With the curve 0 to 2, key time 0.75 reads 1.5, which wraps to the path's middle.
    le::store32(e->GetWork(), ee::addr(find(f, R::KeyFrame, "up2")));
    runStep(g, e, t, 1.0f, 0.75f);
    EXPECT_NEAR(e->pos.x, 105.0f, 1e-4f);
    EXPECT_NEAR(le::loadF32(e->GetWork() + 16), 5.0f, 1e-4f);
    // Without a path nothing moves; nor with a word that names no memory (slots are data: another
    // code's float can lie there).
    for (u32 word : {0u, 0x3F800000u}) {
      le::store32(e->GetWork() + 32, word);
      runStep(g, e, t, 1.0f, 1.0f);
      EXPECT_NEAR(e->pos.x, 105.0f, 1e-4f) << std::hex << word;
    }
    delete e;
    close(f);
  });
}

struct DisintegratingActor : VmAttachActor {
  std::vector<std::array<float, 4>> spheres;
  std::vector<std::array<float, 6>> boxes;
  void* list = nullptr;
  void DisintegrateByBSP(float* s) override { spheres.push_back({s[0], s[1], s[2], s[3]}); }
  void DisintegrateByBBX(float* p, float* h) override { boxes.push_back({p[0], p[1], p[2], h[0], h[1], h[2]}); }
  void* GetDisintegrateVtxList() override { return list; }
};

TEST(ElemIdleLink, TargetDisintegratesAroundTheElementAndHandsItsVerticesOn) {
  withEffects([] {
    // res_id, res (set below), range or half sizes, object_mode.
    QeResourceFile* f = openLink({{kTargetDisintegrate, 0, {0, 0, f32word(1.5f), f32word(2.5f), f32word(3.5f), 0}},
                                  {kTargetDisintegrate, 0, {0, 0, f32word(1.5f), f32word(2.5f), f32word(3.5f), 1}}});
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "test");
    QeGenerater* dsub = generater(f, "dsub");
    QeCodeTag* sphere = g->GetCode(static_cast<IdleCode>(kTargetDisintegrate));
    ASSERT_NE(sphere, nullptr);
    QeCodeTag* box = sphere->Next();
    QeCodeTag* slot = dsub->GetCode(static_cast<InitCode>(kInitDisintegrateVertexPos));
    ASSERT_NE(slot, nullptr);
    DisintegratingActor actor;
    DisintegrateVtxList* vertices = DisintegrateVtxList::Create(3);
    ASSERT_NE(vertices, nullptr);
    QeElem* e = makeElem(g);
    e->pos = {1.0f, 2.0f, 3.0f, 1.0f};

    // Without a target nothing happens.
    runStep(g, e, sphere);
    EXPECT_TRUE(actor.spheres.empty());

    g->SetTarget(&actor);
    runStep(g, e, sphere);
    runStep(g, e, box);
    ASSERT_EQ(actor.spheres.size(), 1u);
    EXPECT_EQ(actor.spheres[0], (std::array<float, 4>{1.0f, 2.0f, 3.0f, 1.5f}));
    ASSERT_EQ(actor.boxes.size(), 1u);
    EXPECT_EQ(actor.boxes[0], (std::array<float, 6>{1.0f, 2.0f, 3.0f, 1.5f, 2.5f, 3.5f}));
    EXPECT_EQ(dsub->GetTarget(), nullptr) << "no generator named: nothing handed on";

    // With the generator named: it takes the target, its init tag the vertex list, and runs
    // when there is a list.
    sphere->setU32At(1, resName("dsub"));
    sphere->setU32At(2, ee::addr(dsub));
    struct Case {
      void* list;
      bool runs;
    } cases[] = {{nullptr, false}, {vertices, true}};
    for (const Case& c : cases) {
      actor.list = c.list;
      const s32 before = dsub->cnt;
      runStep(g, e, sphere);
      EXPECT_EQ(dsub->GetTarget(), &actor);
      EXPECT_EQ(slot->u32At(1), c.list ? ee::addr(c.list) : 0u);
      EXPECT_EQ(dsub->cnt != before, c.runs);
    }
    delete e;
    dsub->KillAll(nullptr);
    g->SetTarget(nullptr);
    dsub->SetTarget(nullptr);
    QeFreeMem(vertices);
    close(f);
  });
}

TEST(ElemIdleLink, ShapeCellsAdvanceByTheFrameStep) {
  struct Case {
    float wait, time, n;
    u16 index;
    float wait_after;
    u16 index_after;
  } cases[] = {
      {1.0f, 2.0f, 5.0f, 0, 0.0f, 2},   // two cells in one pass
      {3.0f, 2.0f, 1.0f, 1, 2.0f, 1},   // the cell's time not up
      {0.5f, 1.0f, 1.0f, 3, 0.5f, 0},   // past the last of the 4 cells: back to the first
      {1.0f, 0.0f, 5.0f, 2, -4.0f, 2},  // no cell time: the cell never advances
      {1.0f, -1.0f, 5.0f, 2, -4.0f, 2}, // nor with a negative one (it could never catch up)
  };
  withEffects([&] {
    QeResourceFile* f = openLink({});
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "test");
    std::vector<u8> tag = tagList({{kShapeAnimate}});
    for (const Case& c : cases) {
      QeAnmElem* e = makeElem<QeAnmElem>(g);
      e->model = find(f, R::Anm, "anm4");
      e->interval_wait = c.wait;
      e->interval_time = c.time;
      e->shape_index = c.index;
      runStep(g, e, QeCodeTag::At(tag.data()), c.n);
      EXPECT_FLOAT_EQ(e->interval_wait, c.wait_after) << c.wait << " " << c.time << " " << c.n;
      EXPECT_EQ(e->shape_index, c.index_after) << c.wait << " " << c.time << " " << c.n;
      delete e;
    }
    close(f);
  });
}

// A texture of the root directory named `name` (16 characters).
QeTexInfoRes* addTexture(QeResourceFile* dir, const char* name) {
  QeTexInfoRes* t = QeNewResource<QeTexInfoRes>(kTexInfoBlockChunkBytes);
  if (!t) return nullptr;
  std::memcpy(t->name, name, 16);
  dir->Add(t);
  dir->AddTexture(t);
  return t;
}

// The frame's texture is the base texture's name with its ninth character numbering the
// frame: "0" to "9", then "a" on.
TEST(ElemIdleLink, TextureFramesAreNamedByTheirNinthCharacter) {
  withEffects([] {
    QeResourceFile* f = openLink({});
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "test");
    QeTexInfoRes* base = addTexture(f, "effwave_0texture");
    QeTexInfoRes* tex3 = addTexture(f, "effwave_3texture");
    QeTexInfoRes* texb = addTexture(f, "effwave_btexture");
    QeTexInfoRes* texp = addTexture(f, "effwave_ptexture");
    ASSERT_TRUE(base && tex3 && texb && texp);
    struct Case {
      const char* name;
      s16 cycle, tex_num;
      s32 life, org_life, cnt;
      QeTexInfoRes* tex;  // null: none found, animate_tex left alone
      s32 cnt_after;
    } cases[] = {
        {"by age: frame 11 of 16", 0, 15, 5, 16, 0, texb, 0},
        {"by age: frame 3 of 16", 0, 15, 13, 16, 0, tex3, 0},
        {"by age: frame 5 is missing", 0, 15, 11, 16, 0, nullptr, 0},
        {"by count: (7 / 2) mod 4", 2, 3, 5, 16, 7, tex3, 8},
        {"by count: (9 / 2) mod 4", 2, 3, 5, 16, 9, base, 10},
        {"no cycle and no life: frame 0", 0, 15, 0, 0, 4, base, 5},
        {"frames beyond the 26 cached: the last", 1, 40, 5, 16, 30, texp, 31},
    };
    for (const Case& c : cases) {
      std::vector<u32> ops(29, 0);
      ops[0] = static_cast<u16>(c.cycle) | static_cast<u32>(static_cast<u16>(c.tex_num)) << 16;
      ops[1] = resName("base");
      ops[2] = ee::addr(base);
      std::vector<u8> tag = tagList({{kTextureAnimate, 0, ops}});
      QeCodeTag* t = QeCodeTag::At(tag.data());
      QeVumElem* e = makeElem<QeVumElem>(g, 64, c.life, c.org_life);
      e->cnt = c.cnt;
      runStep(g, e, t);
      EXPECT_EQ(e->animate_tex, c.tex) << c.name;
      EXPECT_EQ(e->cnt, c.cnt_after) << c.name;
      // What was found is kept in the tag for the next element.
      if (c.tex) {
        QeVumElem* next = makeElem<QeVumElem>(g, 64, c.life, c.org_life);
        next->cnt = c.cnt;
        c.tex->name[0] = 'X';  // a second look-up by name would now miss it
        runStep(g, next, t);
        c.tex->name[0] = 'e';
        EXPECT_EQ(next->animate_tex, c.tex) << c.name;
        delete next;
      }
      delete e;
    }
    // Another kind warns once for the tag and is left alone.
    std::vector<u32> ops(29, 0);
    ops[2] = ee::addr(base);
    std::vector<u8> tag = tagList({{kTextureAnimate, 0, ops}});
    logged().clear();
    for (int i = 0; i < 2; ++i) {
      QeElem* plain = makeElem(g);
      runStep(g, plain, QeCodeTag::At(tag.data()));
      delete plain;
    }
    EXPECT_EQ(occurrences(logged(), "IdleTextureAnimate"), 1) << logged();
    close(f);
  });
}

TEST(ElemIdleLink, ScrollsWrapBelowOne) {
  withEffects([] {
    QeResourceFile* f = openLink({});
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "test");
    std::vector<u8> u = tagList({{kUScroll, 0, floats({0.25f})}});
    std::vector<u8> v = tagList({{kVScroll, 0, floats({0.25f})}});
    QeVumElem* e = makeElem<QeVumElem>(g);
    e->s_ofs = 0.5f;
    e->t_ofs = 0.1f;
    runStep(g, e, QeCodeTag::At(u.data()), 3.0f);
    runStep(g, e, QeCodeTag::At(v.data()), 2.0f);
    EXPECT_FLOAT_EQ(e->s_ofs, 0.25f);
    EXPECT_FLOAT_EQ(e->t_ofs, 0.6f);
    delete e;
    logged().clear();
    QeElem* plain = makeElem(g);
    runStep(g, plain, QeCodeTag::At(u.data()));
    runStep(g, plain, QeCodeTag::At(u.data()));
    EXPECT_EQ(occurrences(logged(), "IdleUScroll"), 1) << logged();
    delete plain;
    close(f);
  });
}

TEST(ElemIdleLink, BankFollowsTheChangeOfHeading) {
  struct Case {
    const char* name;
    float prev_move[3];
    float pos[3];  // from (0, 0, 0)
    float rot[3];  // ratios (0, 0, 2); x and y keep 0.3 and 0.4
  } cases[] = {
      {"straight on", {1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {0.3f, 0.4f, 0.0f}},
      {"straight on, climbing", {1.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 0.0f}, {0.3f, 0.4f, 0.0f}},
      {"an eighth of a turn", {1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 1.0f}, {0.3f, 0.4f, kHalfPi}},
  };
  withEffects([&] {
    QeResourceFile* f = openLink({});
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "test");
    std::vector<u8> tag = tagList({{kBunkRoll, 2, floats({0.0f, 0.0f, 2.0f, 0.0f})}});
    for (const Case& c : cases) {
      QeElem* e = makeElem(g);
      for (int i = 0; i < 3; ++i) le::storeF32(e->GetWork() + 8 + 12 + 4 * i, c.prev_move[i]);
      e->pos = {c.pos[0], c.pos[1], c.pos[2], 1.0f};
      e->rot = {0.3f, 0.4f, 0.7f, 0.0f};
      e->refresh_matrix = 0;
      runStep(g, e, QeCodeTag::At(tag.data()));
      EXPECT_FLOAT_EQ(e->rot.x, c.rot[0]) << c.name;
      EXPECT_FLOAT_EQ(e->rot.y, c.rot[1]) << c.name;
      EXPECT_NEAR(e->rot.z, c.rot[2], 1e-5f) << c.name;
      EXPECT_EQ(e->refresh_matrix, 1);
      // The slot keeps this pass's position and movement.
      for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(le::loadF32(e->GetWork() + 8 + 4 * i), c.pos[i]) << c.name;
        EXPECT_FLOAT_EQ(le::loadF32(e->GetWork() + 8 + 12 + 4 * i), c.pos[i]) << c.name;
      }
      delete e;
    }
    close(f);
  });
}

TEST(ElemIdleLink, AreaLightColoursTheBaseColour) {
  withEffects([] {
    QeResourceFile* f = openLink({});
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "test");
    VmZone* here = zonesetup::fresh();
    std::vector<u8> tag = tagList({{kAreaAmbient2, 1}});
    struct Case {
      const char* name;
      bool has_zone;
      bool sub_light;
      u8 rgb[3];  // from the base (200, 100, 50); the element starts (1, 2, 3)
    } cases[] = {
        {"no zone", false, false, {1, 2, 3}},
        {"main light and ambient", true, false, {100, 50, 25}},
        {"the stronger sub light", true, true, {250, 125, 62}},
    };
    for (const Case& c : cases) {
      zone = c.has_zone ? here : nullptr;
      VmColorEnvF& chara = here->current_color.chara;
      chara = VmColorEnvF{};
      for (int i = 0; i < 3; ++i) {
        chara.main_light_col[i] = 0.25f;
        chara.ambient_col[i] = 0.25f;
        chara.sub_light_col[i] = 1.0f;
      }
      // A room set has no sub light.
      if (c.sub_light)
        VmWeather::default_weather.flags &= ~VmWeather::kIsRoom;
      else
        VmWeather::default_weather.flags |= VmWeather::kIsRoom;
      QeElem* e = makeElem(g);
      const u8 base[4] = {200, 100, 50, 128};
      std::memcpy(e->GetWork() + 4, base, 4);
      setRgba(e, 1, 2, 3, 9);
      runStep(g, e, QeCodeTag::At(tag.data()));
      EXPECT_EQ(e->rgb.r, c.rgb[0]) << c.name;
      EXPECT_EQ(e->rgb.g, c.rgb[1]) << c.name;
      EXPECT_EQ(e->rgb.b, c.rgb[2]) << c.name;
      EXPECT_EQ(e->rgb.a, 9) << c.name;
      delete e;
    }
    zonesetup::forget();
    close(f);
  });
}

TEST(ElemIdleLink, WeatherFadeScalesTheAlphaOfItsEffects) {
  withEffects([] {
    QeResourceFile* f = openLink({});
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "test");
    std::vector<u8> tag = tagList({{kWeatherAlpha}});
    QeCombineWeather* rain = new QeCombineWeather(nullptr, resName("rain"), VmDateTime(60));
    ASSERT_NE(rain, nullptr);
    rain->effect_alpha = 0.25f;
    struct Case {
      QeObject* builder;
      float alpha;
    } cases[] = {{rain, 0.2f}, {nullptr, 0.8f}, {static_cast<QeResource*>(generater(f, "othr")), 0.8f}};
    for (const Case& c : cases) {
      g->builder = c.builder;
      QeElem* e = makeElem(g);
      e->alpha_clip = 0.8f;
      runStep(g, e, QeCodeTag::At(tag.data()));
      EXPECT_FLOAT_EQ(e->alpha_clip, c.alpha);
      delete e;
    }
    g->builder = nullptr;
    delete rain;
    close(f);
  });
}

// Over the first game minute of the day the colour fades from the previous moon shape (or
// weekday) into the current one; shape 0 follows 11 and weekday 0 follows 7.
TEST(ElemIdleLink, MoonAndWeekdayColoursFadeOverTheFirstMinute) {
  // Moon shapes stored blue, green, red, alpha: shape 0 (64, 128, 200, 128), shape 11 black
  // with alpha 128, the others white.
  std::vector<u32> shapes(13, 0xFFFFFFFFu);
  shapes[0] = 0;
  shapes[1] = 64u | 128u << 8 | 200u << 16 | 128u << 24;
  shapes[12] = 128u << 24;
  // Weekdays stored red, green, blue, alpha: day 0 (200, 100, 50, 255), day 7 (0, 0, 0, 255).
  std::vector<u32> days(9, 0xFFFFFFFFu);
  days[0] = 0;
  days[1] = 200u | 100u << 8 | 50u << 16 | 255u << 24;
  days[8] = 255u << 24;
  struct Case {
    s32 time;       // ticks into the day
    u8 shape[4];    // r, g, b, a of an element (128, 128, 128, 128)
    u8 day[4];
  } cases[] = {
      {0, {0, 0, 0, 128}, {0, 0, 0, 255}},
      {1800, {100, 64, 32, 128}, {100, 50, 25, 255}},
      {3600, {200, 128, 64, 128}, {200, 100, 50, 255}},
      {50000, {200, 128, 64, 128}, {200, 100, 50, 255}},
  };
  withEffects([&] {
    QeResourceFile* f = openLink({});
    ASSERT_NE(f, nullptr);
    QeGenerater* g = generater(f, "test");
    std::vector<u8> shape_tag = tagList({{kMoonShapeColor, 0, shapes}});
    std::vector<u8> day_tag = tagList({{kMoonColor, 0, days}});
    VmDateTime::ResetClass();
    VmDateTime::current_date_time.tick_count = 0;  // weekday 0, moon shape 0
    ASSERT_EQ(VmDateTime::GetMoonShapeNo(), 0);
    ASSERT_EQ(VmDateTime::GetDayOfWeek(), 0);
    for (const Case& c : cases) {
      VmDateTime::current_time.tick_count = c.time;
      QeElem* e = makeElem(g);
      setRgba(e, 128, 128, 128, 128);
      runStep(g, e, QeCodeTag::At(shape_tag.data()));
      const u8 got[4] = {e->rgb.r, e->rgb.g, e->rgb.b, e->rgb.a};
      for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], c.shape[i]) << "moon at " << c.time << " channel " << i;
      runStep(g, e, QeCodeTag::At(day_tag.data()));
      const u8 day[4] = {e->rgb.r, e->rgb.g, e->rgb.b, e->rgb.a};
      for (int i = 0; i < 4; ++i) EXPECT_EQ(day[i], c.day[i]) << "weekday at " << c.time << " channel " << i;
      delete e;
    }
    VmDateTime::ResetClass();
    close(f);
  });
}

}  // namespace elem_idle_link_test

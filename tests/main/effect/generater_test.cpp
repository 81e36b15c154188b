// Effect generators opened from images the data tools write: emission per frame period,
// element ends, clones and their actors, refused lists, the fast log and exp.
#include <gtest/gtest.h>

#include <cmath>

#include "main/render/db.h"
#include "main/render/sort_elem.h"
#include "tests/main/effect/effect_fixture.h"

namespace {

using namespace efftest;

// Three elements a batch, one batch a frame period, elements living 10 frames.
std::vector<u8> fountain(bool init_active = true) {
  datapack::GeneraterHeader h;
  h.generate_num = 2;
  h.init_active = init_active;
  return datapack::writeGenerater(h, datapack::TagList().bytes(),
                                  datapack::TagList()
                                      .tag(datapack::fx::kInitLife,
                                           datapack::initLifeOperands(0, resName("nulp"), R::NullProg, 10))
                                      .bytes(),
                                  datapack::TagList().bytes(), datapack::TagList().bytes());
}

QeResourceFile* openFountains() {
  ResourceImage img;
  std::vector<u8> broken = fountain();
  le::store32(broken.data() + 112 + 4, 0x10000);  // the init list far outside the chunk
  img.dir(resName("root"))
      .chunk(R::NullProg, resName("nulp"))
      .chunk(R::Generater, resName("fnt0"), fountain())
      .chunk(R::Generater, resName("idle"), fountain(false))
      .chunk(R::Generater, resName("brok"), broken)
      .end();
  return restest::open(img);
}

TEST(Generater, EmitsOneBatchPerFramePeriod) {
  withEffects([] {
    QeResourceFile* f = openFountains();
    ASSERT_NE(f, nullptr);
    auto* g = static_cast<QeGenerater*>(find(f, R::Generater, "fnt0"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetRuntimeClass(), &QeGeneraterRes::classQeGeneraterRes);
    EXPECT_TRUE(running(g));  // init_active, attached to nothing: active from its open
    EXPECT_FALSE(running(static_cast<QeGenerater*>(find(f, R::Generater, "idle"))));
    EXPECT_FLOAT_EQ(g->GetGenerateNum(), 180.0f);  // 60 / (0 + 1) × (2 + 1)
    EXPECT_EQ(g->GetLife(), 10);
    struct Case {
      s32 neck;
      int made;
    } cases[] = {{1, 3}, {2, 6}, {3, 9}};
    for (const Case& c : cases) {
      g->KillAll(nullptr);
      qedb.neck = c.neck;
      QeGenerater::SysIdle();
      EXPECT_EQ(elements(g), c.made) << "neck " << c.neck;
      for (QeElem* e = g->childs; e; e = e->family_next) EXPECT_EQ(e->life, 10);
    }
    qedb.neck = 1;
    const int blocks = elemBlocks();
    g->KillAll(nullptr);
    EXPECT_EQ(elements(g), 0);
    EXPECT_EQ(elemBlocks(), blocks - 9);
    f->Release();
  });
}

TEST(Generater, CloneEndsWithItsCaster) {
  withEffects([] {
    QeResourceFile* f = openFountains();
    auto* g = static_cast<QeGenerater*>(find(f, R::Generater, "idle"));
    ASSERT_NE(g, nullptr);
    qedb.neck = 1;
    static_cast<QeGenerater*>(find(f, R::Generater, "fnt0"))->Deactivate();
    auto* caster = new VmAttachActor;
    const int blocks = elemBlocks();
    auto* c = static_cast<QeGenerater*>(g->Clone());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->IsShadow());
    EXPECT_EQ(c->GetMaster(), static_cast<QeResource*>(g));
    c->SetCaster(caster);
    c->AddRef();
    c->Activate();
    QeGenerater::SysIdle();
    EXPECT_EQ(elements(c), 3);
    EXPECT_EQ(elements(g), 0);
    delete caster;  // the clone goes with it, and its elements with the clone
    EXPECT_EQ(elemBlocks(), blocks);
    for (QeGenerater* a = QeGenerater::top; a; a = a->next) EXPECT_FALSE(a->IsShadow());
    f->Release();
  });
}

TEST(Generater, ElementsHoldTheirFileUntilItsGeneratorsAreKilled) {
  withEffects([] {
    const int blocks = elemBlocks();
    QeResourceFile* f = openFountains();
    qedb.neck = 1;
    QeGenerater::SysIdle();
    EXPECT_EQ(elements(static_cast<QeGenerater*>(find(f, R::Generater, "fnt0"))), 3);
    const u32 refs = f->GetRefCnt();
    EXPECT_GT(refs, 1u);  // each live element holds the file
    f->KillAllGenerater();
    EXPECT_EQ(f->GetRefCnt(), 1u);
    EXPECT_EQ(QeGenerater::top, nullptr);
    EXPECT_TRUE(f->Release());
    EXPECT_EQ(QeSortElem::top, nullptr);
    EXPECT_EQ(elemBlocks(), blocks);
  });
}

TEST(Generater, ListsOutsideTheChunkRefuseTheGenerator) {
  withEffects([] {
    QeResourceFile* f = openFountains();
    auto* g = static_cast<QeGenerater*>(find(f, R::Generater, "brok"));
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->IsUsable());
    EXPECT_FALSE(running(g));
    EXPECT_NE(logged().find("Generater[brok]"), std::string::npos);
    g->Activate();
    EXPECT_FALSE(running(g));
    f->Release();
  });
}

TEST(Generater, FastLogAndExp) {
  struct Case {
    float x, log, exp;
  } cases[] = {{1.0f, 0.0f, 2.7182818f}, {8.0f, 2.0794415f, 2980.958f}, {0.5f, -0.6931472f, 1.6487213f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(qe::log(c.x), c.log, 0.01f) << c.x;
    EXPECT_NEAR(qe::exp(c.x) / c.exp, 1.0f, 0.01f) << c.x;
  }
  EXPECT_NEAR(qe::exp(0.0f), 1.0f, 0.01f);
}

}  // namespace

namespace {

// Words of a file's idle tags that this program caches resources in (the junction's
// generator, the texture animation's base and frames) are cleared at load: a file's value
// there would otherwise be used as an address.
TEST(Generater, CachedResourceWordsOfIdleTagsAreClearedAtLoad) {
  withEffects([] {
    constexpr u32 kJunk = 0xDEADBEEFu;
    std::vector<u32> anim(29, kJunk);  // cycle|tex_num, res_id, res, 26 frames
    anim[0] = 4;
    anim[1] = resName("none");
    datapack::GeneraterHeader h;
    h.init_active = false;
    auto gen = datapack::writeGenerater(
        h, datapack::TagList().bytes(),
        datapack::TagList().tag(datapack::fx::kInitLife, datapack::initLifeOperands(0, resName("nulp"), R::NullProg, 10)).bytes(),
        datapack::TagList().tag(81, {kJunk, resName("none")}).tag(71, anim).bytes(), datapack::TagList().bytes());
    ResourceImage img;
    img.dir(resName("root")).chunk(R::NullProg, resName("nulp")).chunk(R::Generater, resName("gen0"), gen).end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    auto* g = static_cast<QeGenerater*>(find(f, R::Generater, "gen0"));
    ASSERT_NE(g, nullptr);
    QeCodeTag* junction = g->idle_tag();
    ASSERT_EQ(junction->code(), 81u);
    EXPECT_EQ(junction->u32At(1), 0u);
    QeCodeTag* frames = g->NextTag(2, junction);
    ASSERT_EQ(frames->code(), 71u);
    for (int op = 3; op <= 29; ++op) EXPECT_EQ(frames->u32At(op), 0u) << "operand " << op;
    // An element runs both codes without touching the junk addresses.
    QeElem* e = g->ElemGenerate(nullptr);
    ASSERT_NE(e, nullptr);
    g->ElemIdle(e);
    g->KillAll(nullptr);
  });
}

}  // namespace

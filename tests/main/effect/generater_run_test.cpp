// The generator run on images the data tools write: the keyframe that sets a clone's
// emission rate, the never-ending one-element rule, leaving and re-entering the clip range,
// the fit scales, KillAll emitting from the dying elements, and SysClose through nested
// directories.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "main/effect/elem.h"
#include "main/render/db.h"
#include "tests/main/effect/effect_fixture.h"

namespace {

using namespace efftest;
using datapack::GeneraterHeader;
using datapack::TagList;

// A generator whose elements live `life` frames (0: for ever), with these generate and die
// lists.
std::vector<u8> generator(const GeneraterHeader& h, s16 life, const TagList& generate = TagList(),
                          const TagList& die = TagList()) {
  const auto init = datapack::initLifeOperands(0, resName("nulp"), R::NullProg, life);  // the empty program model
  return datapack::writeGenerater(h, generate.bytes(), TagList().tag(datapack::fx::kInitLife, init).bytes(),
                                  TagList().bytes(), die.bytes());
}

GeneraterHeader header(u32 generate_num, bool init_active) {
  GeneraterHeader h;
  h.generate_num = generate_num;
  h.init_active = init_active;
  return h;
}

std::vector<QeElem*> elementsOf(QeGenerater* g) {
  std::vector<QeElem*> out;
  for (QeElem* e = g->childs; e; e = e->family_next) out.push_back(e);
  return out;
}

void setPosX(QeGenerater* g, float x) { le::storeF32(g->LifeTag()->bytes() + init_life::kPos, x); }

TEST(GeneraterRun, KeyframeSetsACloneEmissionRate) {
  withEffects([] {
    // Keys reach their value by progress 0.05; the first key's value is replaced by the
    // clone's rate (60 elements a second) when read.
    auto key = [](float v) { return datapack::writeKeyFrame({{0.0f, 0.0f}, {0.05f, v}, {1.0f, v}}); };
    auto rated = [](const char* key_id) {
      GeneraterHeader h;
      h.howlong = 10;
      return generator(h, 30, TagList().tag(GenerateCorrectKeyGenerateNum, {0, resName(key_id), 0, 0}));
    };
    ResourceImage img;
    img.dir(resName("root")).chunk(R::NullProg, resName("nulp"))
        .chunk(R::KeyFrame, resName("k30"), key(30.0f))
        .chunk(R::KeyFrame, resName("k0"), key(0.0f))
        .chunk(R::KeyFrame, resName("k120"), key(120.0f))
        .chunk(R::Generater, resName("g30"), rated("k30"))
        .chunk(R::Generater, resName("g0"), rated("k0"))
        .chunk(R::Generater, resName("g120"), rated("k120"))
        .chunk(R::Generater, resName("gnon"), rated("none"))
        .end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    struct Case {
      const char* gen;
      s16 interval_time;  // after the second frame (progress 0.1)
      u32 generate_num;
      bool warned;        // the keyframe is missing
    } cases[] = {{"g30", 2, 0, false}, {"g120", 0, 2, false}, {"g0", 0, 0, false}, {"gnon", 0, 0, true}};
    for (const Case& c : cases) {
      logged().clear();
      QeGenerater* g = generater(f, c.gen);
      ASSERT_NE(g, nullptr) << c.gen;
      auto* clone = static_cast<QeGenerater*>(g->Clone());
      ASSERT_NE(clone, nullptr);
      EXPECT_EQ(logged().find("Generater:\x8ew\x92\xe8") != std::string::npos, c.warned) << c.gen << logged();
      // The clone's tag holds the rate the keyframe's first key stands for.
      EXPECT_FLOAT_EQ(clone->GetCode(GenerateCorrectKeyGenerateNum)->floatAt(4), 60.0f) << c.gen;
      clone->AddRef();
      clone->Activate();
      QeGenerater::SysIdle();  // progress 0: the code waits
      EXPECT_EQ(clone->interval_time(), 0) << c.gen;
      QeGenerater::SysIdle();
      EXPECT_EQ(clone->interval_time(), c.interval_time) << c.gen;
      EXPECT_EQ(clone->generate_num(), c.generate_num) << c.gen;
      EXPECT_LE(clone->interval_wait, clone->interval_time()) << c.gen;
      EXPECT_EQ(g->interval_time(), 0) << c.gen;  // the master's header is its own
      g->DeleteClone(nullptr, nullptr, 0, nullptr);
      EXPECT_EQ(QeGenerater::top, nullptr) << c.gen;
    }
    close(f);
  });
}

TEST(GeneraterRun, NeverEndingGeneratorMakesOneElementUntilOneLives) {
  withEffects([] {
    GeneraterHeader flagged = header(2, true);
    flagged.is_never_life = true;
    ResourceImage img;
    img.dir(resName("root")).chunk(R::NullProg, resName("nulp"))
        .chunk(R::Generater, resName("life"), generator(header(2, true), 0))  // element life 0
        .chunk(R::Generater, resName("flag"), generator(flagged, 10))        // is_never_life
        .end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    for (const char* id : {"life", "flag"}) {
      QeGenerater* g = generater(f, id);
      ASSERT_NE(g, nullptr);
      EXPECT_TRUE(g->IsNever()) << id;
    }
    QeGenerater::SysIdle();
    for (const char* id : {"life", "flag"}) {
      QeGenerater* g = generater(f, id);
      // One element, not a batch of three; the generator leaves the active list with it.
      EXPECT_EQ(elementsOf(g).size(), 1u) << id;
      EXPECT_FALSE(running(g)) << id;
      g->Idle(nullptr);  // an element lives: nothing more
      EXPECT_EQ(elementsOf(g).size(), 1u) << id;
      g->KillAll(nullptr);
      g->Idle(nullptr);
      EXPECT_EQ(elementsOf(g).size(), 1u) << id;
      g->KillAll(nullptr);
    }
    close(f);
  });
}

TEST(GeneraterRun, LeavingTheRangeAndComingBack) {
  struct Case {
    u32 activate_margin;
    bool deactivate;      // clip_then_deactive
    size_t out_of_range;  // elements while out of range
    size_t back;          // elements in the frame it comes back
    s32 youngest_life;    // the smallest life then
  } cases[] = {
      {0, false, 3, 6, 10},   // no margin: the elements stay, no catch-up
      {1, false, 0, 6, 9},    // one catch-up batch, moved one frame, then the frame's batch
      {4, false, 0, 15, 6},   // four batches moved 4, 3, 2 and 1 frames
      {20, false, 0, 30, 1},  // the margin is held to the element life: ten batches, the first dies
      {4, true, 0, 0, 0},     // deactivated on leaving: it does not come back by itself
  };
  for (const Case& c : cases) {
    withEffects([&] {
      GeneraterHeader h = header(2, true);
      h.activate_margin = c.activate_margin;
      // Out of range beyond 100 from the camera (at the origin).
      const TagList clip =
          TagList().tag(GenerateRangeGClip, {datapack::f32word(100.0f), datapack::f32word(0.0f), c.deactivate ? 1u : 0u});
      ResourceImage img;
      img.dir(resName("root"))
          .chunk(R::NullProg, resName("nulp"))
          .chunk(R::Generater, resName("clip"), generator(h, 10, clip))
          .end();
      QeResourceFile* f = restest::open(img);
      ASSERT_NE(f, nullptr);
      QeGenerater* g = generater(f, "clip");
      qedb.neck = 1;
      QeGenerater::SysIdle();
      EXPECT_EQ(elementsOf(g).size(), 3u);
      setPosX(g, 500.0f);
      QeGenerater::SysIdle();
      QeGenerater::SysIdle();
      EXPECT_EQ(elementsOf(g).size(), c.out_of_range) << c.activate_margin;
      EXPECT_EQ(running(g), !c.deactivate);
      setPosX(g, 50.0f);
      QeGenerater::SysIdle();
      const std::vector<QeElem*> es = elementsOf(g);
      std::string lives;
      for (QeElem* e : es) lives += std::to_string(e->life) + " ";
      EXPECT_EQ(es.size(), c.back) << c.activate_margin << ": lives " << lives;
      if (!es.empty()) {
        s32 youngest = es.front()->life;
        for (QeElem* e : es) youngest = std::min(youngest, e->life);
        EXPECT_EQ(youngest, c.youngest_life) << c.activate_margin;
      }
      EXPECT_EQ(qedb.neck, 1);  // the catch-up's frame step is put back
      close(f);
    });
  }
}

// An actor of given width and height scales.
struct SizedActor : VmAttachActor {
  float w = 1.0f, h = 1.0f;
  float GetWidthScale() override { return w; }
  float GetHeightScale() override { return h; }
};

TEST(GeneraterRun, FitScalesFollowTheActorsSize) {
  struct Case {
    u32 pos_mode;
    float pos_rate;
    u32 model_mode;
    float model_rate;
    float pos[3], model[3];
  } cases[] = {
      {4, 0.5f, 0, 1.0f, {2.0f, 2.0f, 2.0f}, {1.0f, 1.0f, 1.0f}},    // the larger of 2 and 3, half way
      {1, 0.5f, 2, 1.0f, {1.5f, 1.0f, 1.5f}, {1.0f, 3.0f, 1.0f}},    // width on x and z; height on y
      {3, 0.5f, 4, 0.0f, {1.5f, 2.0f, 1.5f}, {3.0f, 3.0f, 3.0f}},    // rate 0 stands for 1
      {8, 0.5f, 9, 1.0f, {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}},    // no target; a mode past 8
  };
  withEffects([&] {
    ResourceImage img;
    img.dir(resName("root")).chunk(R::NullProg, resName("nulp"));
    int n = 0;
    for (const Case& c : cases) {
      GeneraterHeader h;
      h.attach_word = 1u | (c.pos_mode << 20) | (c.model_mode << 24);  // on the caster
      h.fit_pos_rate = c.pos_rate;
      h.fit_model_rate = c.model_rate;
      img.chunk(R::Generater, resName(("fit" + std::to_string(n++)).c_str()), generator(h, 10));
    }
    img.end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    auto* caster = new SizedActor;
    caster->w = 2.0f;
    caster->h = 3.0f;
    n = 0;
    for (const Case& c : cases) {
      QeGenerater* g = generater(f, ("fit" + std::to_string(n++)).c_str());
      ASSERT_NE(g, nullptr);
      g->SetCaster(caster);
      EXPECT_EQ(g->AttachCalc(), 1);
      for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(g->fit_pos_scale[i], c.pos[i]) << "pos mode " << c.pos_mode << " axis " << i;
        EXPECT_FLOAT_EQ(g->fit_model_scale[i], c.model[i]) << "model mode " << c.model_mode << " axis " << i;
      }
      g->SetCaster(nullptr);
    }
    delete caster;
    close(f);
  });
}

TEST(GeneraterRun, KillAllEmitsFromEachDyingElement) {
  withEffects([] {
    ResourceImage img;
    img.dir(resName("root")).chunk(R::NullProg, resName("nulp"))
        .chunk(R::Generater, resName("kill"), generator(header(2, false), 10))
        .chunk(R::Generater, resName("from"), generator(header(0, false), 10))
        .end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    QeGenerater* kill = generater(f, "kill");
    QeGenerater* from = generater(f, "from");
    struct Case {
      QeGenerater* with;
      int ran;
      size_t made;  // elements of `from` afterwards
    } cases[] = {{nullptr, 0, 0}, {from, 1, 3}};
    for (const Case& c : cases) {
      from->KillAll(nullptr);
      kill->Idle(nullptr);
      std::vector<QeElem*> dying = elementsOf(kill);
      ASSERT_EQ(dying.size(), 3u);
      for (size_t i = 0; i < dying.size(); ++i) dying[i]->depth = static_cast<float>(i + 1);
      EXPECT_EQ(kill->KillAll(c.with), c.ran);
      EXPECT_TRUE(elementsOf(kill).empty());
      EXPECT_EQ(kill->ref_cnt, 0);
      const std::vector<QeElem*> made = elementsOf(from);
      ASSERT_EQ(made.size(), c.made);
      // Each was made with a dying element as its parent, whose depth it took.
      std::vector<float> depths;
      for (QeElem* e : made) depths.push_back(e->depth);
      std::sort(depths.begin(), depths.end());
      for (size_t i = 0; i < depths.size(); ++i) EXPECT_FLOAT_EQ(depths[i], static_cast<float>(i + 1));
    }
    close(f);
  });
}

TEST(GeneraterRun, SysCloseReachesNestedDirectoriesAndStopsAtTheFileEnd) {
  withEffects([] {
    ResourceImage img;
    img.dir(resName("root")).chunk(R::NullProg, resName("nulp"))
        .chunk(R::Generater, resName("outa"), generator(header(2, false), 10))
        .dir(resName("sub"))
        .chunk(R::Generater, resName("inbb"), generator(header(2, false), 10))
        .dir(resName("deep"))
        .chunk(R::Generater, resName("incc"), generator(header(2, false), 10))
        .end()
        .end()
        .chunk(R::Generater, resName("outd"), generator(header(2, false), 10))
        .end();
    ResourceImage other;
    other.dir(resName("othr"))
        .chunk(R::NullProg, resName("nulp"))
        .chunk(R::Generater, resName("othr"), generator(header(2, false), 10))
        .end();
    QeResourceFile* f = restest::open(img);
    QeResourceFile* o = restest::open(other);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(o, nullptr);
    const char* const mine[] = {"outa", "inbb", "incc", "outd"};
    for (const char* id : mine) {
      ASSERT_NE(generater(f, id), nullptr) << id;
      generater(f, id)->Idle(nullptr);
      EXPECT_EQ(elementsOf(generater(f, id)).size(), 3u) << id;
    }
    generater(o, "othr")->Idle(nullptr);
    QeGenerater::SysClose(f);
    for (const char* id : mine) {
      EXPECT_TRUE(elementsOf(generater(f, id)).empty()) << id;
      EXPECT_EQ(generater(f, id)->ref_cnt, 0) << id;
    }
    EXPECT_EQ(elementsOf(generater(o, "othr")).size(), 3u);
    EXPECT_EQ(QeGenerater::current_execute, nullptr);
    close(o);
    close(f);
  });
}

}  // namespace

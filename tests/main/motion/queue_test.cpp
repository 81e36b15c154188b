// Motion layers on a stepped frame count: weight ramps, kills and trimming, frame advance,
// loops and zombies, and the manager's evaluation of base and overlay layers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/main/motion/motion_fixture.h"

namespace {

using motiontest::R;

struct Actor : PaMotionActor {
  int stop = 0;
  int GetMotStop() override { return stop; }
};

// The motions of the tests: "k5" 5 keys (last key 4), "k31" 31 keys, "k3" 3 keys, and
// "x2"/"x4"/"x8" constant poses of element 0 (and "y4" of element 1) at x = 2, 4, 8.
QeResourceFile* openMotions() {
  auto constant = [](int eno, float x) {
    datapack::ModFile m = motiontest::slide(2, eno, 0.0f);
    m.channels[0].val = {x, x};
    return motiontest::modBytes(m);
  };
  return motiontest::openFile({{R::Mod, "k5", motiontest::modBytes(motiontest::slide(5))},
                               {R::Mod, "k31", motiontest::modBytes(motiontest::slide(31))},
                               {R::Mod, "k3", motiontest::modBytes(motiontest::slide(3))},
                               {R::Mod, "x2", constant(0, 2.0f)},
                               {R::Mod, "x4", constant(0, 4.0f)},
                               {R::Mod, "x8", constant(0, 8.0f)},
                               {R::Mod, "y4", constant(1, 4.0f)}});
}

// One frame of the skeleton actor's move step.
void step(PaMotionMan& man, Actor& a) {
  for (int l = 0; l < PaMotionMan::kLayers; ++l) man.motionQueList[l].CheckStatusQue(&a, l);
  for (int l = 0; l < PaMotionMan::kLayers; ++l) man.motionQueList[l].UpdateFrame(&a, l);
}

// A layer as text, oldest first: "s<status> w<weight> f<frame>" and " Z" for a zombie.
std::string show(PaMotionQueList& list) {
  std::string out;
  for (PaQue* q = list.start; q; q = q->next) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "s%d w%g f%g%s", q->status, q->wt, q->GetFrame(), q->IsZombi() ? " Z" : "");
    if (!out.empty()) out += " | ";
    out += buf;
  }
  return out;
}

struct Add {
  const char* mot;
  float nbframe = 8;   // fade-in
  int nloop = 0;
  float speed = 1;
  float eframe = 0;
  int after = 0;       // frames stepped before this append
  float ret = 4;       // fade-out of Kill()
};

TEST(MotionQueues, WeightRampsKillsLoopsAndZombies) {
  struct Case {
    const char* what;
    int layer;
    std::vector<Add> adds;
    int frames;  // stepped after the last append
    std::string want;
    char empty = 0;  // is_motionque_empty afterwards
    int neck = 1;
  };
  const Case cases[] = {
      {"an empty layer's first motion is at full weight", 0, {{"k31"}}, 0, "s1 w1 f0"},
      {"... and stays so through its fade-in", 0, {{"k31"}}, 3, "s1 w1 f1.5"},
      {"cross-fade of 8: halfway both are there", 0, {{"k31", 1}, {"k5", 8, 0, 1, 0, 2}}, 4,
       "s2 w1 f3 | s1 w0.5 f2"},
      {"cross-fade of 8: the old one goes when it ends", 0, {{"k31", 1}, {"k5", 8, 0, 1, 0, 2}}, 8,
       "s0 w1 f0"},
      {"a fade of 0 frames takes one", 2, {{"k31", 1}, {"k5", 0, 0, 1, 0, 2}}, 1, "s0 w1 f0.5"},
      {"a fourth quick append trims the oldest", 3, {{"k31"}, {"k31"}, {"k31"}, {"k5"}}, 0,
       "s2 w1 f0 | s3 w1 f0 | s3 w0 f0 | s1 w0 f0"},
      {"... which is gone a frame later", 3, {{"k31"}, {"k31"}, {"k31"}, {"k5"}}, 1,
       "s3 w1 f0.5 | s3 w0.125 f0.5 | s1 w0.125 f0.5"},
      {"nloop 2 wraps once", 0, {{"k5", 1, 2}}, 9, "s0 w1 f0.5"},
      {"nloop 2 finishes at the second end, frame kept, speed 0", 0, {{"k5", 1, 2}}, 20, "s0 w1 f3.5 Z", 1},
      {"a finished base-layer motion stays as a zombie", 1, {{"k5", 1, 1}}, 12, "s0 w1 f3.5 Z", 1},
      {"a finished layer-4 motion fades out", 4, {{"k5", 1, 1}}, 10, "s3 w0.5 f3.5 Z"},
      {"... and is removed", 4, {{"k5", 1, 1}}, 12, ""},
      {"end_frame 10 wraps a 30-key motion at 10", 0, {{"k31", 1, 0, 1, 10}}, 22, "s0 w1 f1"},
      {"backward play wraps at 0", 0, {{"k5", 1, 0, -1}}, 1, "s0 w1 f3.5"},
      {"last key 2: one key a frame at any speed and neck", 0, {{"k3", 1, 0, 0.25f}}, 1, "s0 w1 f1", 0, 3},
      {"last key 2: and it wraps", 0, {{"k3", 1, 0, 0.25f}}, 2, "s0 w1 f0", 0, 3},
      {"neck 2 advances two frames' worth", 0, {{"k31", 4}}, 1, "s1 w1 f1", 0, 2},
  };
  motiontest::run([&] {
    QeResourceFile* file = openMotions();
    ASSERT_NE(file, nullptr);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      qedb.neck = c.neck;
      Actor a;
      {
        PaMotionMan man;
        for (const Add& add : c.adds) {
          for (int i = 0; i < add.after; ++i) step(man, a);
          ASSERT_NE(man.Append(&a, motiontest::entry(file, R::Mod, add.mot), 1.0f, add.speed, add.nloop,
                               add.nbframe, add.ret, c.layer, 0.0f, add.eframe),
                    nullptr);
        }
        for (int i = 0; i < c.frames; ++i) step(man, a);
        EXPECT_EQ(show(man.motionQueList[c.layer]), c.want);
        EXPECT_EQ(a.is_motionque_empty, c.empty);
      }
      // Every queue gave its reference on the file back.
      EXPECT_EQ(file->GetRefCnt(), 1u);
    }
    qedb.neck = 1;
    EXPECT_EQ(motiontest::printed(), "");
    EXPECT_TRUE(file->Release());
  });
}

TEST(MotionQueues, AppendsWhileStoppedLayersOutOfRangeAndPhaseSync) {
  motiontest::run([] {
    QeResourceFile* file = openMotions();
    ASSERT_NE(file, nullptr);
    QeResource* k5 = motiontest::entry(file, R::Mod, "k5");
    QeResource* k31 = motiontest::entry(file, R::Mod, "k31");
    Actor a;
    PaMotionMan man;
    EXPECT_EQ(man.Append(&a, k5, 1, 1, 0, 1, 4, 7, 0, 0), nullptr);
    EXPECT_EQ(man.Append(&a, k5, 1, 1, 0, 1, 4, -1, 0, 0), nullptr);
    ASSERT_NE(man.Append(&a, k5, 1, 1, 0, 1, 4, 0, 0, 0), nullptr);
    step(man, a);
    // Stopped: frames stand and appends are refused while the queue is not empty.
    a.stop = 1;
    step(man, a);
    EXPECT_EQ(show(man.motionQueList[0]), "s0 w1 f0.5");
    EXPECT_EQ(man.Append(&a, k31, 1, 1, 0, 1, 4, 1, 0, 0), nullptr);
    a.is_motionque_empty = 1;
    ASSERT_NE(man.Append(&a, k31, 1, 1, 0, 1, 4, 0, 0, 0), nullptr);
    EXPECT_EQ(a.is_motionque_empty, 0);  // a layer-0 append clears it
    a.stop = 0;

    // AppendSync starts the new motion at the old one's phase: 2.0 of 4 keys on a 30-key
    // motion is 15, plus half the fade (speed 1 x 2 frames x 30/4 x 0.5).
    PaMotionQueList list;
    ASSERT_NE(list.Append(k5, 1, 1, 0, 1, 4, 2.0f, 0), nullptr);
    PaMotionQue* q = list.AppendSync(k31, 1, 1, 0, 2, 4, 0, 0);
    ASSERT_NE(q, nullptr);
    EXPECT_FLOAT_EQ(q->frame, 15.0f + 1.0f * 2 * (30.0f / 4) * 0.5f);
    // 22.5 of 30 is 3 of 4, plus 15 x 4/30 x 0.5 = 4: a whole cycle, so back to 0.
    PaMotionQue* wrapped = list.AppendSync(k5, 1, 1, 0, 15, 4, 0, 0);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_FLOAT_EQ(wrapped->frame, 0.0f);
    // Append sets the start frame itself.
    q = list.Append(k5, 1, 1, 0, 4, 4, 1.5f, 0);
    ASSERT_NE(q, nullptr);
    EXPECT_FLOAT_EQ(q->frame, 1.5f);
    EXPECT_EQ(list.GetNbQue(), 4);
    EXPECT_EQ(list.GetPrev(q), wrapped);
    EXPECT_EQ(list.GetPrev(list.start), nullptr);
    EXPECT_EQ(list.GetTail(), q);

    EXPECT_EQ(list.AppendSync(nullptr, 1, 1, 0, 4, 4, 0, 0), nullptr);
    // "モーションリソースハンドルがNULLです。"
    EXPECT_EQ(motiontest::printed(),
              "!Warning:\x83\x82\x81\x5b\x83\x56\x83\x87\x83\x93\x83\x8a\x83\x5c\x81\x5b\x83\x58\x83\x6e\x83\x93"
              "\x83\x68\x83\x8b\x82\xaaNULL\x82\xc5\x82\xb7\x81\x42\n");
    list.DeleteAll();
    EXPECT_EQ(list.start, nullptr);
    man.motionQueList[0].DeleteAll();
    EXPECT_EQ(file->GetRefCnt(), 1u);
    EXPECT_TRUE(file->Release());
  });
}

TEST(MotionManager, EvaluatesBaseLayersThenBlendsOverlayLayers) {
  motiontest::run([] {
    QeResourceFile* file = openMotions();
    ASSERT_NE(file, nullptr);
    auto mot = [&](const char* n) { return motiontest::entry(file, R::Mod, n); };
    Actor a;
    PaElem ebuf[3];
    u8 flg[3] = {1 | 0x80, 1, 1};
    auto x = [&](int i) { return ebuf[i].trans[0]; };

    PaMotionMan man;
    // Nothing queued on layers 0 to 4: skipped, though the flags' layer bits are cleared.
    ASSERT_NE(man.Append(&a, mot("y4"), 0.5f, 1, 0, 1, 4, 5, 0, 0), nullptr);
    PaCreateElemBufBldLay();
    EXPECT_EQ(man.CalcMotion(ebuf, 3, flg), 0);
    EXPECT_EQ(flg[0], 1);
    EXPECT_FLOAT_EQ(x(1), 0.0f);

    // Layer 0 poses element 0 at x = 2; layer 5 (weight 0.5) moves element 1 halfway to 4.
    ASSERT_NE(man.Append(&a, mot("x2"), 1, 1, 0, 1, 4, 0, 0, 0), nullptr);
    EXPECT_EQ(man.CalcMotion(ebuf, 3, flg), 1);
    EXPECT_FLOAT_EQ(x(0), 2.0f);
    EXPECT_FLOAT_EQ(x(1), 2.0f);
    EXPECT_FLOAT_EQ(x(2), 0.0f);
    EXPECT_EQ(flg[1], 1 | 0x40);

    // A cross-fade of 8 on layer 0: at the start only the old pose shows, halfway the new
    // one is blended over it, at the end the old one is gone.
    ASSERT_NE(man.Append(&a, mot("x8"), 1, 1, 0, 8, 4, 0, 0, 0), nullptr);
    man.CalcMotion(ebuf, 3, flg);
    EXPECT_FLOAT_EQ(x(0), 2.0f);
    for (int i = 0; i < 4; ++i) step(man, a);
    man.CalcMotion(ebuf, 3, flg);
    EXPECT_FLOAT_EQ(x(0), 5.0f);
    for (int i = 0; i < 4; ++i) step(man, a);
    EXPECT_EQ(man.motionQueList[0].GetNbQue(), 1);
    man.CalcMotion(ebuf, 3, flg);
    EXPECT_FLOAT_EQ(x(0), 8.0f);

    // Layer 2 owns element 0 over layer 0.
    ASSERT_NE(man.Append(&a, mot("x4"), 1, 1, 0, 1, 4, 2, 0, 0), nullptr);
    man.CalcMotion(ebuf, 3, flg);
    EXPECT_FLOAT_EQ(x(0), 4.0f);
    EXPECT_EQ(flg[0], 1 | 8);

    // No scratch array, no elements: warned and skipped.
    PaDestroyElemBufBldLay();
    motiontest::printed().clear();
    EXPECT_EQ(man.CalcMotion(ebuf, 3, flg), 0);
    // "ElemHeapが足りないみたいです。..."
    EXPECT_EQ(motiontest::printed().rfind("!Warning:ElemHeap\x82\xaa", 0), 0u);
    motiontest::printed().clear();
    EXPECT_EQ(man.CalcMotion(ebuf, 0, flg), 0);
    // "エレメント数が０です。..."
    EXPECT_EQ(motiontest::printed().rfind("!Warning:\x83\x47\x83\x8c\x83\x81\x83\x93\x83\x67\x90\x94", 0), 0u);
    for (PaMotionQueList& l : man.motionQueList) l.DeleteAll();
    EXPECT_TRUE(file->Release());
  });
}

}  // namespace

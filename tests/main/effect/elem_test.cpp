// Effect elements: the life step with the die codes, the view-space step for an element
// behind the camera, turning ahead along the movement, depth offsets, hiding and showing.
#include <gtest/gtest.h>

#include <cmath>

#include "main/effect/elem.h"
#include "main/render/db.h"
#include "tests/main/effect/effect_fixture.h"

namespace {

using namespace efftest;
using datapack::GeneraterHeader;
using datapack::TagList;

std::vector<u8> lifeGenerator(s16 life, const TagList& die = TagList()) {
  return datapack::writeGenerater(
      GeneraterHeader(), TagList().bytes(),
      TagList().tag(datapack::fx::kInitLife, datapack::initLifeOperands(0, resName("anm0"), R::Anm, life)).bytes(),
      TagList().bytes(), die.bytes());
}

// "life" ends into a batch of "rebn"; "never" starts its life again at its end.
QeResourceFile* openElements() {
  ResourceImage img;
  img.dir(resName("root"))
      .chunk(R::Anm, resName("anm0"), std::vector<u8>(32, 0))
      .chunk(R::Generater, resName("life"), lifeGenerator(10, TagList().tag(DieReborn, {0, resName("rebn")})))
      .chunk(R::Generater, resName("rebn"), lifeGenerator(5))
      .chunk(R::Generater, resName("nevr"), lifeGenerator(10, TagList().tag(DieNeverLife)))
      .end();
  QeResourceFile* f = restest::open(img);
  if (f) f->PreSet();  // as the loader does: the die list's references are bound
  return f;
}

TEST(Elem, LifeRunsOutIntoTheDieCodes) {
  withEffects([] {
    QeResourceFile* f = openElements();
    ASSERT_NE(f, nullptr);
    struct Case {
      const char* gen;
      s32 neck;
      int end_frame;  // the frame its die codes run in
      bool deleted;   // and the element goes in that frame
    } cases[] = {{"life", 2, 5, true}, {"life", 1, 10, true}, {"life", 3, 4, true}, {"nevr", 2, 5, false}};
    QeGenerater* rebn = generater(f, "rebn");
    for (const Case& c : cases) {
      QeGenerater* g = generater(f, c.gen);
      rebn->KillAll(nullptr);
      QeElem* e = g->ElemGenerate(nullptr);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->org_life, 10);
      qedb.neck = c.neck;
      int frame = 0;
      bool gone = false;
      while (!gone && frame < 12) {
        ++frame;
        gone = e->OnMove() != 0;
        if (frame < c.end_frame) {
          EXPECT_FALSE(gone) << c.gen << " neck " << c.neck << " frame " << frame;
          EXPECT_EQ(elements(rebn), 0) << c.gen << " neck " << c.neck << " frame " << frame;
        } else if (frame == c.end_frame) {
          EXPECT_EQ(gone, c.deleted) << c.gen << " neck " << c.neck;
          if (c.deleted) {
            EXPECT_EQ(elements(rebn), 1) << c.neck;  // one batch from the dying element
          } else {
            EXPECT_EQ(e->life, e->org_life);  // DieNeverLife: its life starts again
          }
        }
      }
      EXPECT_EQ(elements(g), c.deleted ? 0 : 1) << c.gen;
      g->KillAll(nullptr);
    }
    qedb.neck = 1;
    rebn->KillAll(nullptr);
    close(f);
  });
}

TEST(Elem, BehindTheCameraIsClippedWithoutMatrixWork) {
  withEffects([] {
    QeResourceFile* f = openElements();
    ASSERT_NE(f, nullptr);
    const MATRIX saved = qedb.camera;
    qedb.camera.Unit();
    struct Case {
      float z;
      float alpha_clip;  // after the step
      bool rebuilt;      // local_mtx made from rot
      float distance;
    } cases[] = {{-5.0f, 0.0f, false, 0.0f}, {5.0f, 1.0f, true, 5.0f}};
    for (const Case& c : cases) {
      QeElem* e = generater(f, "rebn")->ElemGenerate(nullptr);
      ASSERT_NE(e, nullptr);
      e->pos.z = c.z;
      e->rot.x = 0.5f;
      e->alpha_clip = 1.0f;
      e->refresh_matrix = 1;
      EXPECT_EQ(e->OnMove(), 0);
      EXPECT_FLOAT_EQ(e->trans_pos.z, c.z);
      EXPECT_FLOAT_EQ(e->alpha_clip, c.alpha_clip) << c.z;
      EXPECT_EQ(e->refresh_matrix == 0, c.rebuilt) << c.z;
      EXPECT_EQ(e->local_mtx.mat[1][1] != 1.0f, c.rebuilt) << c.z;
      EXPECT_FLOAT_EQ(e->GetCameraDistance(), c.distance) << c.z;
      generater(f, "rebn")->KillAll(nullptr);
    }
    qedb.camera = saved;
    close(f);
  });
}

TEST(Elem, RotAheadTurnsTheXAxisAlongTheMovement) {
  const float r = std::sqrt(0.5f);
  struct Case {
    u32 mode;
    float d[3];     // movement since the previous position
    float row0[3];  // where the element's X axis points afterwards
  } cases[] = {
      {2, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},  // mode 2 turns about Y alone: straight up, no turn
      {1, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},  // mode 1 also pitches about Z
      {1, {1.0f, 1.0f, 0.0f}, {r, r, 0.0f}},
      {2, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}},
      {2, {-1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}},
      {0, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},  // off
  };
  withEffects([&] {
    QeResourceFile* f = openElements();
    ASSERT_NE(f, nullptr);
    for (const Case& c : cases) {
      QeElem* e = generater(f, "rebn")->ElemGenerate(nullptr);
      ASSERT_NE(e, nullptr);
      e->status = (e->status & ~elem_status::on_rot_ahead_mask) | (c.mode << elem_status::on_rot_ahead_shift);
      const float prev[4] = {3.0f, 4.0f, 5.0f, 1.0f};
      e->pos = {prev[0] + c.d[0], prev[1] + c.d[1], prev[2] + c.d[2], 1.0f};
      e->refresh_matrix = 1;
      e->CalcMatrix();
      e->CalcRotAhead(prev);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(e->local_mtx.mat[0][i], c.row0[i], 1e-5f) << "mode " << c.mode << " i " << i;
      EXPECT_EQ(e->refresh_matrix, c.mode != 0 ? 1 : 0) << c.mode;
      generater(f, "rebn")->KillAll(nullptr);
    }
    close(f);
  });
}

TEST(Elem, DepthOffsetsAndHiding) {
  withEffects([] {
    QeResourceFile* f = openElements();
    ASSERT_NE(f, nullptr);
    const MATRIX saved = qedb.camera;
    qedb.camera.Unit();
    struct Case {
      u32 status;
      float z_offset;
      float depth;     // sort key for an element 7 in front of the camera
      float zoffset;   // GetZOffset
    } cases[] = {
        {0, 0.0f, 7.0f, 0.0f},
        {elem_status::z_absolute, 0.5f, 0.5f, 0.0f},
        {elem_status::z_absolute_offset, 0.5f, 10007.5f, -1000.0f},
    };
    for (const Case& c : cases) {
      QeElem* e = generater(f, "rebn")->ElemGenerate(nullptr);
      ASSERT_NE(e, nullptr);
      e->status = c.status;
      e->z_offset = c.z_offset;
      e->pos.z = 7.0f;
      e->CalcTrans();
      EXPECT_FLOAT_EQ(e->depth, c.depth) << c.status;
      EXPECT_FLOAT_EQ(e->alpha_clip_depth, 7.0f) << c.status;
      EXPECT_FLOAT_EQ(e->GetZOffset(), c.zoffset) << c.status;
      generater(f, "rebn")->KillAll(nullptr);
    }
    // Hidden, the blend leaves the frame as it is (A 2, B 2, C 0, D 1) and the fixed alpha is
    // kept aside; a second Hide keeps what the first kept, one Show gives both back.
    QeElem* e = generater(f, "rebn")->ElemGenerate(nullptr);
    ASSERT_NE(e, nullptr);
    const u64 before = 0x0000003000000065ull;  // selectors 0x65, fixed alpha 0x30
    e->alpha_mode = before;
    e->Hide();
    EXPECT_EQ(e->alpha_mode & 0xFFu, 0x4Au);
    EXPECT_EQ(e->alpha_mode >> 32, 0u);
    e->Hide();
    e->Show();
    // The ALPHA register's fields are back (the kept copies in bytes 1 and 3 are ignored by
    // it; byte 1 not 0 would mean hidden).
    auto fields = [](u64 m) { return m & 0xFF000000FFull; };
    EXPECT_EQ(fields(e->alpha_mode), fields(before));
    EXPECT_EQ(e->alpha_mode >> 8 & 0xFFu, 0u);
    const u64 shown = e->alpha_mode;
    e->Show();  // not hidden: nothing
    EXPECT_EQ(e->alpha_mode, shown);
    generater(f, "rebn")->KillAll(nullptr);
    qedb.camera = saved;
    close(f);
  });
}

}  // namespace

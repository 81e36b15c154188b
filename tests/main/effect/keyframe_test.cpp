// Keyframe curves and vertex lists opened from images written by the data tools.
#include <gtest/gtest.h>

#include "tests/main/effect/effect_fixture.h"

namespace {

using namespace efftest;

TEST(KeyFrame, LinearAndSplineValuesClampedToTheCurve) {
  withEffects([] {
    ResourceImage img;
    img.dir(resName("root"))
        .chunk(R::KeyFrame, resName("tri"), datapack::writeKeyFrame({{0.0f, 0.0f}, {0.5f, 10.0f}, {1.0f, 0.0f}}))
        .end();
    QeResourceFile* f = open(img);
    ASSERT_NE(f, nullptr);
    QeResource* r = find(f, R::KeyFrame, "tri");
    ASSERT_NE(r, nullptr);
    // The cast to QeKeyFrame below relies on this; the object's runtime class is QeKeyFrameRes,
    // checked next.
    ASSERT_TRUE(r->IsKindOf(&QeKeyFrame::classQeKeyFrame));
    EXPECT_EQ(r->GetRuntimeClass(), &QeKeyFrameRes::classQeKeyFrameRes);
    auto* k = static_cast<QeKeyFrame*>(r);
    QeKeyFrameSpline s(k);
    struct Case {
      float t;
      float linear;
      // Agrees with linear at the keys but not between them. At 0.25 a Catmull-Rom segment with
      // the end key repeated runs through 0, 0, 10, 0, and its midpoint is (9 * 0 + 9 * 10 - 0 -
      // 0) / 16 = 5.625.
      float spline;
    } cases[] = {
        {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.25f, 5.0f, 5.625f},
        {0.5f, 10.0f, 10.0f}, {0.75f, 5.0f, 5.625f}, {2.0f, 0.0f, 0.0f},
    };
    // Times -1 and 2 lie outside the keys and must give the end keys' values, not extrapolate.
    for (const Case& c : cases) {
      EXPECT_FLOAT_EQ(k->GetFrameValue(c.t), c.linear) << c.t;
      EXPECT_FLOAT_EQ(s.GetFrameValue(c.t), c.spline) << c.t;
    }
    // The first key's value replaced for one evaluation.
    EXPECT_FLOAT_EQ(k->GetFrameValue(0.25f, 20.0f), 15.0f);
    // On the first key itself the replacement comes back unblended; the call after it, without
    // one, must give 5 again, so the stored key was not overwritten.
    EXPECT_FLOAT_EQ(k->GetFrameValue(0.0f, 20.0f), 20.0f);
    EXPECT_FLOAT_EQ(k->GetFrameValue(0.25f), 5.0f);
    f->Release();
  });
}

TEST(KeyFrame, CountBeyondTheChunkUsesTheKeysItHolds) {
  withEffects([] {
    std::vector<u8> keys = datapack::writeKeyFrame({{0.0f, 4.0f}, {1.0f, 8.0f}});
    keys[0] = 200;  // 200 keys claimed, two stored (the chunk pads to 32 bytes: still two)
    ResourceImage img;
    img.dir(resName("root")).chunk(R::KeyFrame, resName("big"), keys).end();
    // Emptied before the open, so the message looked for below can only come from loading this
    // chunk.
    logged().clear();
    QeResourceFile* f = open(img);
    auto* k = static_cast<QeKeyFrame*>(find(f, R::KeyFrame, "big"));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->GetKeyNum(), 3);  // the 16-byte grid holds one zero pair more
    EXPECT_NE(logged().find("KeyFrame[big]"), std::string::npos);
    // The extra zero pair sits after the key at 1.0, so 0.5 still falls halfway between 4 and 8.
    EXPECT_FLOAT_EQ(k->GetFrameValue(0.5f), 6.0f);
    f->Release();
  });
}

TEST(VtxList, VerticesPastTheEndAndTheSplineThroughThem) {
  withEffects([] {
    ResourceImage img;
    img.dir(resName("root"))
        .chunk(R::Vtx, resName("path"),
               datapack::writeVtx({{0.0f, 0.0f, 0.0f, 1.0f}, {10.0f, 0.0f, 0.0f, 1.0f}, {10.0f, 10.0f, 0.0f, 1.0f}}))
        .end();
    QeResourceFile* f = open(img);
    QeResource* r = find(f, R::Vtx, "path");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->GetRuntimeClass(), &QeVtxRes::classQeVtxRes);
    QeVtxList v = static_cast<QeVtxRes*>(r)->GetVtxList();
    EXPECT_EQ(v.GetVtxNum(), 3);
    EXPECT_FLOAT_EQ(v[2].y, 10.0f);
    // Just past the end, far past it and negative: each reads as the origin with w 1 instead of
    // memory outside the list.
    for (int i : {3, 100, -1}) {
      const VECTOR z = v[i];
      EXPECT_EQ(z.x, 0.0f);
      EXPECT_EQ(z.y, 0.0f);
      EXPECT_EQ(z.w, 1.0f);
    }
    float p[4];
    struct Case {
      float t, x, y;
    } cases[] = {{0.0f, 0.0f, 0.0f}, {0.5f, 10.0f, 0.0f}, {1.0f, 10.0f, 10.0f}, {7.0f, 10.0f, 10.0f}};
    // The parameter spans the whole list: with three vertices 0.5 lands on the middle one, and 7
    // is held to the last.
    for (const Case& c : cases) {
      v.GetSplinePos(p, c.t);
      EXPECT_NEAR(p[0], c.x, 1e-5) << c.t;
      EXPECT_NEAR(p[1], c.y, 1e-5) << c.t;
    }
    // Inside a segment the curve leaves the straight line towards the next turn.
    v.GetSplinePos(p, 0.25f);
    EXPECT_GT(p[0], 4.0f);
    // No vertex has a negative y, so the curve can leave the bounds of its vertices.
    EXPECT_LT(p[1], 0.0f);
    f->Release();
  });
}

TEST(VtxList, DisintegrationListIsFreedByItsLastUser) {
  withEffects([] {
    // Both heaps are summed, so the final check holds whichever one a block came from.
    const int blocks = elemBlocks() + dataBlocks();
    DisintegrateVtxList* d = DisintegrateVtxList::Create(4);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->vtx_num(), 4);
    EXPECT_EQ(d->GetVtxList().GetVtxNum(), 4);
    // Stands for two users: the first Release only lowers the count and returns false, the second
    // frees the list and returns true, after which d must not be touched.
    d->set_ref_cnt(2);
    EXPECT_FALSE(d->Release());
    EXPECT_EQ(d->ref_cnt(), 1u);
    EXPECT_TRUE(d->Release());
    EXPECT_EQ(elemBlocks() + dataBlocks(), blocks);
  });
}

}  // namespace

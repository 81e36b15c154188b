// The model object: its element matrices (parent order, scale, the weapon constraint), element
// points before and after the first pose, the look-at and its direction limit, and its part
// slots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "tests/main/motion/pa_object_fixture.h"

namespace {

using motiontest::R;
using paobjtest::Object;
using paobjtest::openSkeleton;

struct Pose {
  PaElem* e;
  int n;
  explicit Pose(int count) : e(new PaElem[static_cast<u32>(count)]), n(count) {}
  ~Pose() { delete[] e; }
  void reset() {
    for (int i = 0; i < n; ++i) e[i].Init();
  }
};

void unit(float m[4][4]) {
  std::memset(m, 0, 64);
  for (int i = 0; i < 4; ++i) m[i][i] = 1.0f;
}

// Root 0; 1 (right hand, carries the right weapon joint) at (0, 5, 0); 2 (the weapon's
// element, carries point 113) at (3, 0, 0); 3 under 2 at (0, 0, 1). Rest pose in model space
// all identity, so skinning matrices equal world matrices.
datapack::SkdFile weaponSkeleton() {
  datapack::SkdFile f;
  f.elems.resize(4);
  f.elems[1].parent = 0;
  f.elems[1].trans = {0, 5, 0};
  f.elems[2].parent = 0;
  f.elems[2].trans = {3, 0, 0};
  f.elems[3].parent = 2;
  f.elems[3].trans = {0, 0, 1};
  f.global.assign(4, datapack::SkdGlobal{});
  f.eids[127] = {1, 127, {0, 0, 0}};
  f.eids[113] = {2, 113, {0, 0, 0}};
  f.eids[126] = {0, 126, {0, 0, 0}};
  return f;
}

TEST(PaObject, ConstructionAndAccessorsWithoutSkeleton) {
  motiontest::run([] {
    Object o(new PaObject);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->GetNbSlots(), PaObject::kOsmSlots);
    EXPECT_EQ(o->GetSkdp(), nullptr);
    EXPECT_EQ(o->GetOsmp(0), nullptr);
    EXPECT_EQ(o->GetOsmResId(0), 0u);
    EXPECT_EQ(o->GetElemBaseNo(3), 0);
    const float p[4] = {1, 2, 3, 1};
    o->SetPos(p);
    float fv[4] = {};
    EXPECT_EQ(o->GetElem(PaObject::EID_NAME, fv), 0);
    EXPECT_EQ(std::memcmp(fv, p, sizeof p), 0);
    float m[4][4];
    o->GetEidMatrix(3, m);
    float u[4][4];
    unit(u);
    EXPECT_EQ(std::memcmp(m, u, sizeof m), 0);
    EXPECT_EQ(o->lookat_pos[0], 20.0f);
    EXPECT_EQ(o->min[0], 256.0f);
    EXPECT_EQ(o->colli_posprev[31][3], 1.0f);
  });
}

// Before the first pose only the name point is computed (pos + scale x its offset); after it
// every point comes from the element matrices.
TEST(PaObject, ElementPointsBeforeAndAfterTheFirstPose) {
  motiontest::run([] {
    datapack::SkdFile f = weaponSkeleton();
    f.eids[PaObject::EID_NAME] = {1, 2, {100, -200, 0}};  // (1, -2, 0) in element 1's frame
    f.eids[PaObject::EID_NECK] = {1, 3, {0, 0, 50}};
    Object o(new PaObject);
    o->ConnectSKD(openSkeleton(f));
    const float p[4] = {10, 0, 0, 1};
    o->SetPos(p);
    o->SetScale(2.0f);
    float fv[4];
    EXPECT_EQ(o->GetElem(PaObject::EID_NAME, fv), 1);
    EXPECT_FLOAT_EQ(fv[0], 12.0f);
    EXPECT_FLOAT_EQ(fv[1], -4.0f);
    EXPECT_EQ(o->GetElem(PaObject::EID_NECK, fv), 0);
    EXPECT_EQ(std::memcmp(fv, p, sizeof p), 0);
    EXPECT_EQ(o->GetElem(200, fv), 0);  // not a point

    Pose pose(4);
    float w[4][4];
    o->GetWorldMatrix(w);
    o->GetElemWorldMatrix(w, pose.e, 0, -1, -1);
    o->status |= 2;
    EXPECT_EQ(o->GetElem(PaObject::EID_NECK, fv), 1);
    EXPECT_FLOAT_EQ(fv[0], 10.0f);  // element 1 at pos + (0, 5, 0), the point 0.5 along z
    EXPECT_FLOAT_EQ(fv[1], 5.0f);
    EXPECT_FLOAT_EQ(fv[2], 0.5f);
    o->GetElemLocal(PaObject::EID_NECK, fv);
    EXPECT_FLOAT_EQ(fv[0], 0.0f);
  });
}

// The weapon constraint: without points to move, the pass is the plain one; with the right
// weapon point, the weapon's element and its child follow the right weapon joint.
TEST(PaObject, MatrixPassAndTheWeaponConstraint) {
  motiontest::run([] {
    Object o(new PaObject);
    o->ConnectSKD(openSkeleton(weaponSkeleton()));
    Pose pose(4);
    float w[4][4];
    unit(w);
    o->GetElemWorldMatrix(w, pose.e, 0, -1, -1);
    std::vector<PaElemRef> plain(o->elempos, o->elempos + 4);
    pose.reset();
    o->GetElemWorldMatrix(w, pose.e, 1, -1, -1);
    EXPECT_EQ(std::memcmp(plain.data(), o->elempos, 4 * sizeof(PaElemRef)), 0);
    EXPECT_FLOAT_EQ(o->max[0], 3.0f);
    EXPECT_FLOAT_EQ(o->max[1], 5.0f);
    EXPECT_FLOAT_EQ(o->min[1], 0.0f);

    struct Case {
      int is_constrain, wep0;
      float elem3[3];
    };
    for (const Case& k : {Case{0, 113, {3, 0, 1}}, Case{1, 113, {0, 5, 1}}, Case{1, -1, {3, 0, 1}}}) {
      SCOPED_TRACE(k.is_constrain * 1000 + k.wep0);
      pose.reset();
      o->GetElemWorldMatrix(w, pose.e, k.is_constrain, k.wep0, -1);
      for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(o->elempos[3].ma.mat[3][i], k.elem3[i]) << i;
      EXPECT_EQ(pose.e[2].is_disable_calc, k.is_constrain && k.wep0 != -1 ? 1 : 0);
    }
  });
}

// Scale reaches a child only through its position; the child's rotation stays unit and its
// accumulated scale is its own times the parent's.
TEST(PaObject, ParentScaleDoublesTheChildsPositionOnly) {
  motiontest::run([] {
    Object o(new PaObject);
    datapack::SkdFile f = weaponSkeleton();
    f.elems[2].qrot = {0, 0, 2896, 2896};  // a quarter turn about z
    o->ConnectSKD(openSkeleton(f));
    Pose pose(4);
    float w[4][4];
    unit(w);
    for (float& s : pose.e[0].global_scale) s = 2.0f;
    pose.e[0].global_scale[3] = 1.0f;
    for (float& s : pose.e[2].scale) s = 1.5f;
    pose.e[2].scale[3] = 1.0f;
    o->GetElemWorldMatrix(2, w, pose.e);
    const float(&m)[4][4] = o->elempos[2].ma.mat;
    EXPECT_FLOAT_EQ(m[3][0], 6.0f);
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(VectorLength(m[r]), 1.0f, 1e-3f) << r;
    EXPECT_FLOAT_EQ(pose.e[2].global_scale[0], 3.0f);

    pose.reset();
    for (float& s : pose.e[0].global_scale) s = 2.0f;
    o->GetElemWorldMatrix(w, pose.e, 0, -1, -1);
    EXPECT_FLOAT_EQ(o->max[0], 6.0f);   // element 2's world x, from the full pass
    EXPECT_FLOAT_EQ(o->max[1], 10.0f);  // element 1's
  });
}

TEST(PaObject, LookAtLimitKeepsDirectionsInsideAndClampsOthersToTheEdge) {
  const float zd[4] = {0, 0, 1, 0};
  const PaElemLimit lim{0.5f, 0.5f, 1.0f, 0};
  float out[4] = {9, 9, 9, 9};
  EXPECT_EQ(PaObject::LookAtLimit(out, zd, zd, &lim), 0);
  EXPECT_EQ(std::memcmp(out, zd, sizeof zd), 0);

  // Straight sideways: v.z = 0 projects by 1/0.01 and lands far outside the circle of 0.5 at
  // distance 1; the edge point (0.5, 0, 1), normalised.
  const float side[4] = {1, 0, 0, 0};
  EXPECT_EQ(PaObject::LookAtLimit(out, zd, side, &lim), 1);
  EXPECT_NEAR(out[0], 0.5f / std::sqrt(1.25f), 1e-6f);
  EXPECT_NEAR(out[1], 0.0f, 1e-6f);
  EXPECT_NEAR(out[2], 1.0f / std::sqrt(1.25f), 1e-6f);
  EXPECT_EQ(out[3], 0.0f);

  // An ellipse twice as wide as high: straight up clamps at a quarter of the wide radius.
  const PaElemLimit wide{1.0f, 0.5f, 1.0f, 0};
  const float up[4] = {0, 1, 0, 0};
  EXPECT_EQ(PaObject::LookAtLimit(out, zd, up, &wide), 1);
  EXPECT_NEAR(out[1] / out[2], 0.5f, 1e-5f);
}

// Look-at with both limit records zero turns nothing but still moves the smoothed point.
TEST(PaObject, LookAtWithoutLimitsOnlyMovesTheSmoothedPoint) {
  motiontest::run([] {
    datapack::SkdFile f = weaponSkeleton();
    f.eids[PaObject::EID_NECK] = {1, 3, {0, 0, 0}};
    f.eids[PaObject::EID_LOOK_AT] = {1, 4, {100, 0, 0}};
    f.eids[PaObject::EID_CHEST] = {0, 7, {0, 0, 0}};
    Object o(new PaObject);
    o->ConnectSKD(openSkeleton(f));
    Pose pose(4);
    float w[4][4];
    unit(w);
    o->GetElemWorldMatrix(w, pose.e, 0, -1, -1);
    o->status |= 2;
    std::vector<PaElem> before(pose.e, pose.e + 4);
    float target[4] = {0, 5, 10, 1};
    const float start[4] = {o->lookat_pos[0], o->lookat_pos[1], o->lookat_pos[2], o->lookat_pos[3]};
    o->LookAt(target, pose.e, 0);
    EXPECT_EQ(std::memcmp(before.data(), pose.e, 4 * sizeof(PaElem)), 0);
    EXPECT_NE(std::memcmp(start, o->lookat_pos, sizeof start), 0);
    EXPECT_EQ(o->lookat_pos[3], start[3]);  // the weight stays

    // With a neck limit the neck turns toward the target.
    f.limits[0] = {1.0f, 1.0f, 1.0f};
    Object t(new PaObject);
    t->ConnectSKD(openSkeleton(f, "skl2"));
    pose.reset();
    t->GetElemWorldMatrix(w, pose.e, 0, -1, -1);
    t->status |= 2;
    t->lookat_pos[3] = 1.0f;
    t->LookAt(target, pose.e, 0);
    EXPECT_NE(pose.e[1].qrot.fv[3], 1.0f);
  });
}

// Collision spheres sit in their element's rest frame; a projected element divides by w.
TEST(PaObject, SpheresAndProjectedElements) {
  motiontest::run([] {
    datapack::SkdFile f = weaponSkeleton();
    f.spheres[4] = {{0.5f, 0, 0}, 0.25f, 3};
    Object o(new PaObject);
    o->ConnectSKD(openSkeleton(f));
    Pose pose(4);
    float w[4][4];
    unit(w);
    w[3][2] = 10.0f;
    o->GetElemWorldMatrix(w, pose.e, 0, -1, -1);
    float fv[4];
    o->GetColliObjPos(4, fv);
    EXPECT_FLOAT_EQ(fv[0], 3.5f);  // element 3 at (3, 0, 11), the sphere 0.5 along x
    EXPECT_FLOAT_EQ(fv[2], 11.0f);
    o->GetColliObjPos(40, fv);     // no such sphere: the object's position
    EXPECT_EQ(fv[0], o->pos[0]);

    float m[4][4];
    unit(m);
    m[2][3] = 0.5f;  // w = 1 + z / 2
    o->GetTargetableElemPos(3, fv, m);
    EXPECT_FLOAT_EQ(fv[3], 6.5f);
    EXPECT_FLOAT_EQ(fv[0], 3.0f / 6.5f);
  });
}

// A skeleton beyond the matrices the model program holds is reported once.
TEST(PaObject, LargeSkeletonWarnsOnce) {
  motiontest::run([] {
    datapack::SkdFile f;
    f.elems.resize(126);
    for (int i = 1; i < 126; ++i) f.elems[i].parent = 0;
    Object o(new PaObject);
    o->ConnectSKD(openSkeleton(f));
    const std::string& log = motiontest::printed();
    const auto first = log.find("skeleton of 126 elements");
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("skeleton of 126 elements", first + 1), std::string::npos);
  });
}

}  // namespace

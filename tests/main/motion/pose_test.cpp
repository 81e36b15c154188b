// Quaternions, pose elements, element matrices and the intrusive list.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/main/motion/motion_fixture.h"

namespace {

using motiontest::R;

void expectQuat(const PaFQuat& q, float x, float y, float z, float w, float eps = 1e-6f) {
  EXPECT_NEAR(q.fv[0], x, eps);
  EXPECT_NEAR(q.fv[1], y, eps);
  EXPECT_NEAR(q.fv[2], z, eps);
  EXPECT_NEAR(q.fv[3], w, eps);
}

void expectRows(const float m[4][4], const float want[4][4], float eps = 1e-5f) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(m[i][j], want[i][j], eps) << "row " << i << " col " << j;
}

TEST(PaFQuat, BlendCases) {
  const float h = std::sqrt(0.5f);
  struct Case {
    const char* what;
    PaFQuat a, b;
    float t;
    PaFQuat want;
  };
  const Case cases[] = {
      // t exactly 1 hands back b itself, even against a negative dot product.
      {"t 1, negative dot", {0, 0, 0, 1}, {0, 0, 0, -1}, 1.0f, {0, 0, 0, -1}},
      // Just below 1 the sign of b is corrected first.
      {"t 0.999, negative dot", {0, 0, 0, 1}, {0, 0, h, -h}, 0.999f,
       {0, 0, -0.999f * h, 0.001f + 0.999f * h}},
      // A half turn about z: dot 0, no sign change, and the result is not normalised.
      {"half turn", {0, 0, 0, 1}, {0, 0, 1, 0}, 0.5f, {0, 0, 0.5f, 0.5f}},
      {"t 0", {1, 0, 0, 0}, {0, 1, 0, 0}, 0.0f, {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PaFQuat r = c.a.lerp(c.b, c.t);
    expectQuat(r, c.want.fv[0], c.want.fv[1], c.want.fv[2], c.want.fv[3]);
  }
  const PaFQuat half = PaFQuat(0, 0, 0, 1).lerp(PaFQuat(0, 0, 1, 0), 0.5f);
  EXPECT_NEAR(std::sqrt(half.fv[2] * half.fv[2] + half.fv[3] * half.fv[3]), 0.7071f, 1e-4f);
}

TEST(PaFQuat, FromMatrixBranchesAndBackToTheMatrix) {
  struct Case {
    const char* what;
    PaFQuat q;  // a unit quaternion; its matrix must give it back (up to sign)
  };
  const float h = std::sqrt(0.5f);
  const Case cases[] = {
      {"unit (trace > 0)", {0, 0, 0, 1}},
      {"half turn about x (i = 0)", {1, 0, 0, 0}},
      {"half turn about y (i = 1)", {0, 1, 0, 0}},
      {"half turn about z (i = 2)", {0, 0, 1, 0}},
      {"quarter turn about y", {0, h, 0, h}},
      {"mixed", {0.5f, -0.5f, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    float m[4][4];
    c.q.GetMatrix(m);
    PaFQuat back;
    back.fv[0] = back.fv[1] = back.fv[2] = back.fv[3] = 9.0f;
    back.SetQuatFromMat(m);
    const float s = back.fv[3] * c.q.fv[3] + back.fv[0] * c.q.fv[0] + back.fv[1] * c.q.fv[1] +
                    back.fv[2] * c.q.fv[2] < 0 ? -1.0f : 1.0f;
    expectQuat(back, s * c.q.fv[0], s * c.q.fv[1], s * c.q.fv[2], s * c.q.fv[3], 1e-5f);
  }
  // The y half turn's matrix has trace -1 and takes the branch with i = 1: q.y from the root.
  float m[4][4] = {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}};
  PaFQuat q;
  q.SetQuatFromMat(m);
  expectQuat(q, 0, 1, 0, 0);
}

TEST(PaFQuat, MatrixRowsRotationSenseAndProducts) {
  // A quarter turn about z: row 0 (the image of x) is +y, as rows 0-2 are the images of the
  // axes; RotVector turns the other way.
  const float h = std::sqrt(0.5f);
  const PaFQuat qz(0, 0, h, h);
  float m[4][4];
  qz.GetMatrix(m);
  const float want[4][4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  expectRows(m, want);
  float out[4];
  const float x[4] = {1, 0, 0, 7};
  qz.RotVector(out, x);
  EXPECT_NEAR(out[0], 0, 1e-6f);
  EXPECT_NEAR(out[1], -1, 1e-6f);
  EXPECT_NEAR(out[2], 0, 1e-6f);
  EXPECT_NEAR(out[3], 0, 1e-6f);  // the input's w takes no part

  // Hamilton product: i * j = k, and two quarter turns make a half turn.
  expectQuat(PaFQuat(1, 0, 0, 0) * PaFQuat(0, 1, 0, 0), 0, 0, 1, 0);
  expectQuat(qz * qz, 0, 0, 1, 0);
  PaFQuat c = qz;
  c.inverse();
  expectQuat(c * qz, 0, 0, 0, 1);

  // GetMatrix does not normalise: a doubled identity scales the diagonal.
  PaFQuat(0, 0, 0, 2).GetMatrix(m);
  EXPECT_FLOAT_EQ(m[0][0], 1.0f);
  PaFQuat(0, 0, 2, 0).GetMatrix(m);
  EXPECT_FLOAT_EQ(m[0][0], -7.0f);
}

TEST(PaFQuat, NormaliseAndRotationsBetweenDirections) {
  PaFQuat q(0, 0, 3, 4);
  q.normalize();
  expectQuat(q, 0, 0, 0.6f, 0.8f);
  PaFQuat zero(0, 0, 0, 0);
  zero.normalize();
  expectQuat(zero, 0, 0, 0, 1);  // no direction: the identity

  const float x[4] = {1, 0, 0, 0}, y[4] = {0, 1, 0, 0}, mx[4] = {-1, 0, 0, 0};
  const float h = std::sqrt(0.5f);
  q.SetQuatFromVector(x, y, 1.0f);
  expectQuat(q, 0, 0, h, h);  // a quarter turn about +z
  q.SetQuatFromVector(x, y, 0.5f);
  expectQuat(q, 0, 0, std::sin(0.3926991f), std::cos(0.3926991f));
  // Parallel directions: no axis; only the cosine is left.
  q.SetQuatFromVector(x, x, 1.0f);
  expectQuat(q, 0, 0, 0, 1);
  q.SetQuatFromVector(x, mx, 1.0f);
  expectQuat(q, 0, 0, 0, std::cos(1.5707964f));
  q.SetQuatFromVector_Rad(x, y, 3.1415927f);
  expectQuat(q, 0, 0, 1, std::cos(1.5707964f));

  const float v[4] = {3, 4, 12, 100};
  EXPECT_FLOAT_EQ(VectorLength(v), 13.0f);  // w ignored
}

TEST(PaElem, InitKeepsTheMirrorFields) {
  PaElem e;
  e.flipno = 7;
  e.flipaxis = 2;
  e.qrot = PaFQuat(1, 0, 0, 0);
  e.trans[0] = 5;
  e.scale[1] = 3;
  e.global_scale[2] = 4;
  e.is_disable_calc = 1;
  e.Init();
  expectQuat(e.qrot, 0, 0, 0, 1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(e.trans[i], i == 3 ? 1.0f : 0.0f);
    EXPECT_EQ(e.scale[i], 1.0f);
    EXPECT_EQ(e.global_scale[i], 1.0f);
  }
  EXPECT_EQ(e.is_disable_calc, 0);
  EXPECT_EQ(e.flipno, 7);
  EXPECT_EQ(e.flipaxis, 2);
}

// A hand-worked two-element skeleton: the root at the origin and element 1 turned half about
// z, 20 units out along x at a unit of 0.5.
datapack::SkdFile twoElements() {
  datapack::SkdFile f;
  f.scale = {0.5f, 0.5f, 0.5f};
  datapack::SkdElem root;
  datapack::SkdElem arm;
  arm.qrot = {0, 0, 4096, 0};
  arm.trans = {20, 0, 0};
  arm.parent = 0;
  f.elems = {root, arm};
  return f;
}

TEST(PaElem, LocalAndSkinningMatricesOfATwoElementSkeleton) {
  motiontest::run([] {
    QeResourceFile* file = motiontest::openFile({{R::Skd, "skel", datapack::skdChunk(twoElements())}});
    ASSERT_NE(file, nullptr);
    PaSKD* skd = motiontest::master<QeSkdRes>(file, R::Skd, "skel")->GetSkd();
    ASSERT_NE(skd, nullptr);

    // Local matrix: rotation pose * rest, normalised (the doubled identity is no turn);
    // offset = rest offset * unit + trans; the own scale takes no part.
    PaElem e;
    e.qrot = PaFQuat(0, 0, 0, 2);
    e.trans[1] = 1.0f;
    e.scale[0] = 9.0f;
    float m[4][4];
    e.GetMatrix(skd, 1, m);
    const float local[4][4] = {{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {10, 1, 0, 1}};
    expectRows(m, local);
    // The pose rotation goes on the left: a quarter turn about x after the rest half turn.
    const float h = std::sqrt(0.5f);
    e.qrot = PaFQuat(h, 0, 0, h);
    e.GetMatrix(skd, 1, m);
    float rot[4][4];
    (PaFQuat(h, 0, 0, h) * PaFQuat(0, 0, 1, 0)).GetMatrix(rot);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(m[i][j], rot[i][j], 1e-5f);

    // Skinning: the world matrix of element 1 (no turn, at (0, 5, 0)) after its accumulated
    // scale (2, 1, 1) after the inverse of its rest transform (half turn, at (10, 0, 0)).
    PaGlobalSkeleton g = skd->GetGlobalSkeleton(1);
    EXPECT_EQ(g.qrot[2], 4096);
    EXPECT_EQ(g.trans[0], 20);
    PaElemRef ref;
    ref.ma.mat[3][1] = 5.0f;
    PaElem s;
    s.global_scale[0] = 2.0f;
    ref.MultiInvGlobalMatrix(skd, &g, &s);
    const float skin[4][4] = {{-2, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {20, 5, 0, 1}};
    expectRows(ref.ma.mat, skin);
    // The bind-pose vertex at the element's rest place lands on the element's world origin.
    const float p[4] = {10, 0, 0, 1};
    for (int j = 0; j < 3; ++j) {
      float v = 0;
      for (int i = 0; i < 4; ++i) v += p[i] * ref.ma.mat[i][j];
      EXPECT_NEAR(v, j == 1 ? 5.0f : 0.0f, 1e-5f);
    }
    // The rest rotation is not normalised: a doubled half turn scales the rows.
    g.qrot[2] = 8192;
    PaElemRef unnorm;
    PaElem one;
    unnorm.MultiInvGlobalMatrix(skd, &g, &one);
    EXPECT_FLOAT_EQ(unnorm.ma.mat[0][0], -7.0f);
    EXPECT_TRUE(file->Release());
  });
}

TEST(PaNode, AppendDeleteAndTail) {
  motiontest::run([] {
    PaNode* head = nullptr;
    auto* a = new PaNode();
    auto* b = new PaNode();
    auto* c = new PaNode();
    a->Append(&head);
    EXPECT_EQ(head, a);
    b->Append(&head);
    c->Append(&head);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(c->prev, b);
    EXPECT_EQ(a->GetTail(), c);
    EXPECT_EQ(b->GetTail(), c);

    b->Delete(&head);  // middle: the neighbours are joined, b's links stay
    EXPECT_EQ(a->next, c);
    EXPECT_EQ(c->prev, a);
    EXPECT_EQ(b->next, c);
    EXPECT_EQ(b->prev, a);
    delete b;

    a->Delete(&head);  // the head of two: the second becomes the head with no prev
    EXPECT_EQ(head, c);
    EXPECT_EQ(c->prev, nullptr);
    delete a;

    c->Delete(&head);  // the only node clears the head
    EXPECT_EQ(head, nullptr);
    delete c;
    EXPECT_GT(QeCheckHeap(QeElemMcb::head), 0);
  });
}

TEST(PaElem, ArraysComeFromTheElementHeap) {
  motiontest::run([] {
    PaElem* e = new PaElem[4];
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(QeIsBlockOf(QeElemMcb::head, QePtr2Mcb(e)));
    EXPECT_EQ(e[3].trans[3], 1.0f);
    delete[] e;
    PaElemRef* r = new PaElemRef[2];
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(QeIsBlockOf(QeElemMcb::head, QePtr2Mcb(r)));
    EXPECT_EQ(r[1].ma.mat[2][2], 1.0f);
    delete[] r;
  });
}

}  // namespace

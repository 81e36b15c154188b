// Attachments: both actors' chains and the deletion protocol, puppet masters, element
// points, the attach-matrix cases and the player factor.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "main/core/attach.h"

namespace {

// An actor whose element points are its position moved by (eid, 0, 0), with a
// distinctive element matrix.
struct Actor : VmAttachActor {
  Actor(float x, float y, float z, float heading = 0.0f) {
    pos[0] = x;
    pos[1] = y;
    pos[2] = z;
    dir[1] = heading;
  }
  int GetElem(int eid, float* out) override {
    out[0] = pos[0] + static_cast<float>(eid);
    out[1] = pos[1];
    out[2] = pos[2];
    out[3] = 1.0f;
    return 1;
  }
  void GetEidMatrix(int eid, float out[4][4]) override {
    sceVu0UnitMatrix(out);
    out[2][0] = 1.0f;  // z row along x
    out[2][2] = 0.0f;
    out[3][0] = 100.0f + static_cast<float>(eid);
  }
  bool AmIControlActor() override { return player; }
  bool player = false;
};

// A puppet: an actor that is also an attachment whose caster is its owner.
struct Puppet : Actor, QeAttachments {
  Puppet() : Actor(0, 0, 0) {}
  QeAttachments* GetDollAttachments() override { return this; }
};

// An owner that destroys itself when its caster goes.
struct SelfDestroying : QeAttachments {
  int OnDeleteCaster() override {
    delete this;
    return 1;
  }
  static int alive;
  SelfDestroying() { ++alive; }
  ~SelfDestroying() override { --alive; }
};
int SelfDestroying::alive = 0;

int chainLength(QeAttachments* a, bool caster_chain) {
  int n = 0;
  for (; a; a = caster_chain ? a->next_attach_caster : a->next_attach_target) ++n;
  return n;
}

TEST(Attachments, LinksFollowTheActorsBothWays) {
  Actor a(0, 0, 0), b(1, 0, 0);
  QeAttachments x, y;
  x.SetCaster(&a);
  x.SetCaster(&a);  // the current caster: nothing changes
  EXPECT_EQ(chainLength(a.attached_caster, true), 1);
  y.SetCaster(&a);
  y.SetTarget(&b);
  EXPECT_EQ(a.attached_caster, &y);  // linked at the head
  EXPECT_EQ(chainLength(a.attached_caster, true), 2);

  x.SetCaster(nullptr);  // only unlinks
  EXPECT_EQ(x.GetCaster(), nullptr);
  EXPECT_EQ(chainLength(a.attached_caster, true), 1);

  x = y;  // into the chains of the same two actors
  EXPECT_EQ(x.GetCaster(), &a);
  EXPECT_EQ(x.GetTarget(), &b);
  EXPECT_EQ(chainLength(a.attached_caster, true), 2);
  EXPECT_EQ(chainLength(b.attached_target, false), 2);
  {
    QeAttachments z;
    z.SetTarget(&b);
    EXPECT_EQ(chainLength(b.attached_target, false), 3);
  }  // leaves the chain when destroyed
  EXPECT_EQ(chainLength(b.attached_target, false), 2);
}

TEST(Attachments, ADeletedActorEmptiesItsChains) {
  QeAttachments kept;
  auto* gone = new SelfDestroying;
  auto* a = new Actor(0, 0, 0);
  kept.SetCaster(a);
  kept.SetTarget(a);
  gone->SetCaster(a);
  delete a;
  EXPECT_EQ(kept.GetCaster(), nullptr);
  EXPECT_EQ(kept.GetTarget(), nullptr);
  EXPECT_EQ(kept.next_attach_caster, nullptr);
  EXPECT_EQ(SelfDestroying::alive, 0);
}

TEST(Attachments, MasterCasterWalksPuppetChains) {
  Actor owner(0, 0, 0);
  Puppet p1, p2, orphan;
  p1.SetCaster(&owner);
  p2.SetCaster(&p1);
  QeAttachments fx;
  fx.SetCaster(&p2);
  fx.SetTarget(&orphan);
  EXPECT_EQ(fx.GetMasterCaster(), &owner);
  EXPECT_EQ(fx.GetMasterTarget(), static_cast<VmAttachActor*>(&orphan));  // a puppet of nobody
  QeAttachments none;
  EXPECT_EQ(none.GetMasterCaster(), nullptr);
}

// World answers for the attach tests.
bool g_hit = false;
QeAttachWorld world() {
  QeAttachWorld w;
  w.line_collision = [](const float* start, const float*, float* crossed) {
    if (!g_hit) return false;
    crossed[0] = start[0];
    crossed[1] = 2.5f;
    crossed[2] = start[2];
    crossed[3] = 1.0f;
    return true;
  };
  w.camera_eye = [](float* out) {
    out[0] = 0.0f;
    out[1] = 0.0f;
    out[2] = -50.0f;
    out[3] = 1.0f;
  };
  w.camera_inv_rot = [](float out[4][4]) {
    sceVu0UnitMatrix(out);
    out[0][0] = -1.0f;
    out[3][0] = 1.0f;
  };
  w.bg_main_light_pos = [](float* out) {
    out[0] = 1.0f;
    out[1] = 2.0f;
    out[2] = 3.0f;
    out[3] = 1.0f;
  };
  w.bg_sub_light_pos = [](float* out) {
    out[0] = -1.0f;
    out[1] = 0.0f;
    out[2] = 0.0f;
    out[3] = 1.0f;
  };
  w.ship_path_matrix = [](float out[4][4]) {
    sceVu0UnitMatrix(out);
    sceVu0RotMatrixY(out, out, 1.5707963f);
    out[3][0] = 10.0f;
    out[3][1] = 20.0f;
  };
  return w;
}

struct WorldScope {
  WorldScope() { QeAttachSetWorld(world()); }
  ~WorldScope() { QeAttachSetWorld({}); }
};

void expectPoint(const float* p, float x, float y, float z) {
  EXPECT_NEAR(p[0], x, 1e-5f);
  EXPECT_NEAR(p[1], y, 1e-5f);
  EXPECT_NEAR(p[2], z, 1e-5f);
}

TEST(Attachments, ElementPoints) {
  WorldScope scope;
  Actor a(1, 2, 3, 1.5707963f);  // turned a quarter about y
  Actor other(100, 2, 3);
  sceVu0FVECTOR p;
  sceVu0FVECTOR offset = {1.0f, 0.5f, 0.0f, 0.0f};

  g_hit = false;  // over empty space: the start of the test segment
  QeAttachments::MakeEIDPoint(p, VmAttachActor::EID_GROUND, &a, nullptr, offset);
  expectPoint(p, 1, 1, 3);
  g_hit = true;
  QeAttachments::MakeEIDPoint(p, VmAttachActor::EID_GROUND, &a, nullptr, nullptr);
  expectPoint(p, 1, 2.5f, 3);

  // An ordinary point with the offset turned by the heading.
  sceVu0FMATRIX turn;
  sceVu0UnitMatrix(turn);
  sceVu0RotMatrixY(turn, turn, 1.5707963f);
  sceVu0FVECTOR turned;
  sceVu0ApplyMatrix(turned, turn, offset);
  QeAttachments::MakeEIDPoint(p, VmAttachActor::EID_NAME, &a, nullptr, offset);
  expectPoint(p, 1 + 2 + turned[0], 2 + turned[1], 3 + turned[2]);

  // Nearest damage point: towards the other actor (largest x), towards the camera eye
  // (smallest x).
  QeAttachments::MakeEIDPoint(p, VmAttachActor::EID_NEAREST_TARGET, &a, &other, nullptr);
  expectPoint(p, 1 + VmAttachActor::EID_DAM_NW, 2, 3);
  Actor b(0, 0, 0);
  QeAttachments::MakeEIDPoint(p, VmAttachActor::EID_NEAREST_CAMERA, &b, nullptr, nullptr);
  expectPoint(p, VmAttachActor::EID_DAM_N, 0, 0);

  // Not a skeleton actor: the current position.
  QeAttachments::MakeEIDPoint(p, VmAttachActor::EID_TOUCH_FLOOR, &a, nullptr, offset);
  expectPoint(p, 1, 2, 3);
}

// Attach matrix cases with the caster at (0, 0, 0) heading 0 and the target at (3, 0, 4)
// heading a quarter turn; element 0 on both sides unless said.
struct MatrixCase {
  u32 attach_point;
  u32 sub;
  float distance;
  float tx, ty, tz;  // expected translation
};

TEST(Attachments, AttachMatrixCases) {
  WorldScope scope;
  Actor caster(0, 0, 0);
  Actor target(3, 0, 4, 1.5707963f);
  const MatrixCase cases[] = {
      {0, 0, 0, 0, 0, 0},    {1, 0, 0, 0, 0, 0},       {2, 0, 0, 3, 0, 4},
      {3, 0, 5, 0, 0, 0},    {4, 0, 0, 3, 0, 4},       {5, 0, 0, 0, 0, 0},
      {6, 0, 5, 3, 0, 4},    {7, 0, 0, 1, 0, 0},       {8, 0, 0, 4, 0, 4},
      {9, 0, 0, 100, 0, 0},  {10, 0, 0, 100, 0, 0},    {11, 0, 0, 0, 0, 0},
      {12, 0, 0, 3, 0, 4},   {13, 0, 0, 0, 0, 0},      {14, 0, 0, 3, 2, -1},
      {15, 0, 0, 0, 0, 1},   {0, 1, 0, 0, 0, 0},       {1, 1, 0, 3, 0, 4},
      {2, 1, 0, 3, 0, 4},    {3, 1, 0, 3 + 2, 0.15f, 4}, {4, 1, 0, 10, 20, 0},
      {5, 1, 0, 0, 0, 0},    {6, 1, 0, 0, 0, 0},       {15, 15, 0, 0, 0, 0},
  };
  for (const MatrixCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << c.attach_point + 16 * c.sub);
    QeAttachments at;
    at.SetCaster(&caster);
    at.SetTarget(&target);
    at.attach_data.set_attach_point(c.attach_point);
    at.attach_data.set_sub_attach_point(c.sub);
    sceVu0FMATRIX m;
    float d = at.MakeAttachMatrix(m, nullptr, nullptr);
    EXPECT_NEAR(d, c.distance, 1e-5f);
    expectPoint(m[3], c.tx, c.ty, c.tz);
  }
}

TEST(Attachments, AttachMatrixRotations) {
  WorldScope scope;
  Actor caster(0, 0, 0);
  Actor target(3, 0, 4, 1.5707963f);
  auto matrix = [&](u32 kase, u32 ce = 0, u32 te = 0, VmAttachActor* c = nullptr,
                    VmAttachActor* t = nullptr, float* dist = nullptr) {
    QeAttachments at;
    at.SetCaster(c ? c : &caster);
    at.SetTarget(t ? t : &target);
    at.attach_data.set_attach_point(kase & 15);
    at.attach_data.set_sub_attach_point(kase >> 4);
    at.attach_data.set_caster_eid_index(ce);
    at.attach_data.set_target_eid_index(te);
    std::array<float, 16> out;
    sceVu0FMATRIX m;
    float d = at.MakeAttachMatrix(m, nullptr, nullptr);
    if (dist) *dist = d;
    for (int i = 0; i < 16; ++i) out[i] = m[i / 4][i % 4];
    return out;
  };
  // Aiming: the x axis points from the first point at the second.
  auto aimed = matrix(3);
  EXPECT_NEAR(aimed[0], 0.6f, 1e-5f);
  EXPECT_NEAR(aimed[1], 0.0f, 1e-5f);
  EXPECT_NEAR(aimed[2], 0.8f, 1e-5f);
  EXPECT_EQ(matrix(13), aimed);  // case 13 is case 3 without the distance
  auto back = matrix(6);
  EXPECT_NEAR(back[0], -0.6f, 1e-5f);
  EXPECT_NEAR(back[2], -0.8f, 1e-5f);
  EXPECT_EQ(matrix(18), back);
  // Turned by the caster's heading at the target (4) and by the target's at the caster (5).
  auto t4 = matrix(4), t1 = matrix(1), t5 = matrix(5), t2 = matrix(2);
  for (int i = 0; i < 12; ++i) {
    EXPECT_NEAR(t4[i], t1[i], 1e-6f);
    EXPECT_NEAR(t5[i], t2[i], 1e-6f);
  }
  EXPECT_NEAR(t2[0], 0.0f, 1e-5f);  // a quarter turn
  // Both points on the caster: elements 2 and 7 lie 5 apart along x.
  float d = 0;
  auto on_caster = matrix(16, 2, 7, nullptr, nullptr, &d);
  EXPECT_NEAR(d, 5.0f, 1e-5f);
  EXPECT_NEAR(on_caster[0], 1.0f, 1e-5f);
  EXPECT_NEAR(on_caster[12], 2.0f, 1e-5f);
  // Case 11: the element matrix's z row lies along x: no turn.
  auto flat = matrix(11);
  EXPECT_NEAR(flat[0], 1.0f, 1e-5f);
  EXPECT_NEAR(flat[10], 1.0f, 1e-5f);
  // An actor it needs is missing: the unit matrix.
  QeAttachments lone;
  lone.attach_data.set_attach_point(3);
  sceVu0FMATRIX m;
  EXPECT_EQ(lone.MakeAttachMatrix(m, nullptr, nullptr), 0.0f);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i / 4][i % 4], i % 5 == 0 ? 1.0f : 0.0f);
}

TEST(Attachments, PlayerBonus) {
  Actor player(0, 0, 0), other(1, 0, 0);
  player.player = true;
  struct Case {
    bool bonus, skip_caster, skip_target;
    VmAttachActor* caster;
    VmAttachActor* target;
    float rate;
    float expected;
  };
  const Case cases[] = {
      {false, false, false, &other, &other, 0.0f, 0.5f},   // nobody: the default weakening
      {false, false, false, &other, &other, 0.3f, 0.3f},
      {false, false, false, &player, &other, 0.3f, 1.0f},  // the player is involved
      {false, true, true, &player, &player, 0.0f, 0.5f},   // both sides left out
      {true, false, false, &other, &player, 0.0f, 1.0f},
      {true, false, false, &other, &player, 2.0f, 2.0f},
      {true, false, true, &other, &player, 2.0f, 1.0f},
      {true, false, false, &other, &other, 2.0f, 1.0f},
  };
  for (const Case& c : cases) {
    QeAttachments at;
    at.SetCaster(c.caster);
    at.SetTarget(c.target);
    PlayerBonusStatus s;
    s.set(c.bonus, c.skip_caster, c.skip_target);
    EXPECT_FLOAT_EQ(at.GetPlayerBonus(s, c.rate), c.expected);
  }
}

TEST(Attachments, AttachDataBitFields) {
  QeAttachData d;
  d.set_attach_point(0xF);
  d.set_caster_eid_index(53);
  d.set_target_eid_index(49);
  d.set_sub_attach_point(1);
  d.set_fit_pos_mode(3);
  d.set_fit_model_mode(9);
  EXPECT_EQ(d.word, 0xFu | 53u << 4 | 49u << 10 | 1u << 16 | 3u << 20 | 9u << 24);
  d.set_caster_eid_index(64 + 2);  // 6 bits
  EXPECT_EQ(d.caster_eid_index(), 2u);
  EXPECT_EQ(d.target_eid_index(), 49u);
}

}  // namespace

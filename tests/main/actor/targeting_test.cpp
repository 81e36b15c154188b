// Targeting: the lock-on pick ahead of the controlled actor, the nearest player and non-player
// character, the left/right step on screen, the mouse pick and the distance check, with the
// targetable test's rejections.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/core/diag.h"
#include "main/render/db.h"
#include "main/render/vmem.h"
#include "tests/main/core/res_fixture.h"

namespace targeting_test {

// A character with its own buffer (targetable by any kind mask sharing bit 0x100) and, for
// the mouse pick, a screen box and a hit distance of its own.
class Target : public VmActor {
 public:
  Target(const char* tag, float x, float y, float z) : buff(std::make_unique<VmAtelBuff>()) {
    std::strncpy(label, tag, sizeof(label) - 1);
    pos[0] = x, pos[1] = y, pos[2] = z;
    buff->ActorInfo = 0x100;
    atel_work = buff.get();
  }
  ~Target() override { atel_work = nullptr; }
  int GetTargetableBBX(float* mn, float* mx, float[4][4]) override {
    if (!has_box) return 0;
    std::memcpy(mn, box_min, sizeof(box_min));
    std::memcpy(mx, box_max, sizeof(box_max));
    return 1;
  }
  int CollisionMouseCursor(float* pt, float& dist) override {
    std::memcpy(cursor, pt, sizeof(cursor));
    asked = true;
    dist = hit_dist;
    return hit;
  }

  std::unique_ptr<VmAtelBuff> buff;
  char label[16] = {};
  bool has_box = false;
  float box_min[4] = {};
  float box_max[4] = {};
  int hit = 1;
  float hit_dist = 10.0f;
  float cursor[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
  bool asked = false;
};

const char* name(VmActor* a) { return a ? static_cast<Target*>(a)->label : "null"; }

// Full heaps, an empty actor list, identity camera and screen with projection 512, a
// 640x448 frame buffer, off line.
void run(const std::function<void()>& body) {
  restest::run([&] {
    is_playing = is_netconnected = 0;
    QeSortElem::ResetClass();
    VmActor::SysInit();
    VmActor::control_actor = nullptr;
    qedb.camera.Unit();
    qedb.screen.Unit();
    qedb.scrz = 512.0f;
    QeVMem::frame_0.w = 640;
    QeVMem::frame_0.h = 448;
    body();
    VmActor::control_actor = nullptr;
    VmActor::KillAll();
  });
}

// The controlled actor at (10, 0, 5) facing yaw; it has no buffer of its own.
Target* makeControl(float yaw = 0.0f) {
  auto* c = new Target("me", 10.0f, 0.0f, 5.0f);
  c->dir[1] = yaw;
  VmActor::control_actor = c;
  return c;
}

TEST(TargetAuto, AheadAndWithinFiftyOfTheControlledActor) {
  struct Case {
    const char* what;
    float yaw;
    float dx, dy, dz;  // from the controlled actor, world axes
    bool picked;
  };
  const Case cases[] = {
      {"straight ahead", 0.0f, 10.0f, 0.0f, 0.0f, true},
      {"exactly to the side counts as ahead", 0.0f, 0.0f, 0.0f, -30.0f, true},
      {"slightly behind", 0.0f, -0.001f, 0.0f, 10.0f, false},
      {"squared distance just under 2500", 0.0f, 49.999f, 0.0f, 0.0f, true},
      {"squared distance exactly 2500", 0.0f, 50.0f, 0.0f, 0.0f, false},
      {"height counts in the distance", 0.0f, 40.0f, 31.0f, 0.0f, false},
      {"facing a quarter turn looks along -z", 1.57075f, 0.0f, 0.0f, -10.0f, true},
      {"facing a quarter turn, +x is to the side behind", 1.57075f, 10.0f, 0.0f, 1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run([&] {
      Target* me = makeControl(c.yaw);
      auto* t = new Target("t", me->pos[0] + c.dx, me->pos[1] + c.dy, me->pos[2] + c.dz);
      EXPECT_EQ(VmActor::GetTargetAuto(0xFFFFFFFFu), c.picked ? t : nullptr);
    });
  }
}

TEST(TargetAuto, NearestWinsTiesKeepListOrderAndNoControlledActorPicksNothing) {
  run([] {
    auto* far = new Target("far", 30.0f, 0.0f, 5.0f);
    EXPECT_EQ(VmActor::GetTargetAuto(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(VmActor::GetTargetNearestPC(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(VmActor::GetTargetNearestNPC(0xFFFFFFFFu), nullptr);
    makeControl();
    auto* tie_a = new Target("tie_a", 15.0f, 0.0f, 5.0f);
    auto* tie_b = new Target("tie_b", 10.0f, 0.0f, 0.0f);  // same distance 5, nearer the head
    EXPECT_STREQ(name(VmActor::GetTargetAuto(0xFFFFFFFFu)), "tie_b");
    tie_b->target_flag = 2;
    EXPECT_STREQ(name(VmActor::GetTargetAuto(0xFFFFFFFFu)), "tie_a");
    tie_a->target_flag = 2;
    EXPECT_EQ(VmActor::GetTargetAuto(0xFFFFFFFFu), far);
  });
}

// Each case spoils an otherwise good candidate 10 ahead; the controlled actor itself stands
// at distance 0 and is never picked.
TEST(TargetableTest, RejectionsInOrder) {
  struct Case {
    const char* what;
    u32 kinds;
    std::function<void(Target*)> spoil;
    bool picked;
  };
  const Case cases[] = {
      {"a good candidate", 0xFFFFFFFFu, [](Target*) {}, true},
      {"kind mask shares a bit with ActorInfo", 0x100u, [](Target*) {}, true},
      {"kind mask 0", 0u, [](Target*) {}, false},
      {"kind mask shares no bit", 0x2u, [](Target*) {}, false},
      {"pet with the pet bit", 0x1u, [](Target* t) { t->buff->NpcPetFlag = 1; }, true},
      {"pet bit but not a pet", 0x1u, [](Target*) {}, false},
      {"not an enemy under the enemy bit", 0x10u, [](Target*) {}, false},
      {"dead monster", 0xFFFFFFFFu,
       [](Target* t) { t->buff->MonsterFlag = 1, t->buff->game_status = G_NOR_DEAD; }, false},
      {"monster dead in battle", 0xFFFFFFFFu,
       [](Target* t) { t->buff->MonsterFlag = 1, t->buff->game_status = G_BTL_DEAD; }, false},
      {"dead but not a monster", 0xFFFFFFFFu, [](Target* t) { t->buff->game_status = G_NOR_DEAD; }, true},
      {"live monster", 0xFFFFFFFFu, [](Target* t) { t->buff->MonsterFlag = 1; }, true},
      {"hidden", 0xFFFFFFFFu, [](Target* t) { t->clip_flag.set_is_force_hide(true); }, false},
      {"clipped", 0xFFFFFFFFu, [](Target* t) { t->clip_flag.set_is_clip(true); }, false},
      {"target_flag 2", 0xFFFFFFFFu, [](Target* t) { t->target_flag = 2; }, false},
      {"target_flag 1", 0xFFFFFFFFu, [](Target* t) { t->target_flag = 1; }, true},
      {"TargetCurFlag", 0xFFFFFFFFu, [](Target* t) { t->buff->TargetCurFlag = 1; }, false},
      {"a mount or fishing rod", 0xFFFFFFFFu, [](Target* t) { t->isSubActor = 1; }, false},
      {"no character buffer", 0xFFFFFFFFu, [](Target* t) { t->atel_work = nullptr; }, false},
      {"behind the camera", 0xFFFFFFFFu, [](Target* t) { t->depth = -0.5f; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run([&] {
      makeControl();
      auto* t = new Target("t", 20.0f, 0.0f, 5.0f);
      c.spoil(t);
      EXPECT_EQ(VmActor::GetTargetAuto(c.kinds), c.picked ? t : nullptr);
    });
  }
}

TEST(TargetNearest, PlayerAndNonPlayerCharactersByNumberAndPlainDistance) {
  constexpr u32 kPC = 0x00012345u, kNPC = 0x01000007u;
  struct Case {
    const char* what;
    u32 unique_no;
    float ahead;  // distance straight ahead
    bool dead_monster;
    const char* pc;   // GetTargetNearestPC
    const char* npc;  // GetTargetNearestNPC
    const char* autop;
  };
  const Case cases[] = {
      {"PC near", kPC, 10.0f, false, "t", "null", "t"},
      {"NPC near", kNPC, 10.0f, false, "null", "t", "t"},
      // The limit is compared with the distance, not its square.
      {"PC 2000 away", kPC, 2000.0f, false, "t", "null", "null"},
      {"NPC 2499 away", kNPC, 2499.0f, false, "null", "t", "null"},
      {"NPC 2500 away", kNPC, 2500.0f, false, "null", "null", "null"},
      {"a dead monster numbered as a PC", kPC, 10.0f, true, "t", "null", "null"},
      {"a dead monster NPC", kNPC, 10.0f, true, "null", "null", "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run([&] {
      makeControl();
      auto* t = new Target("t", 10.0f + c.ahead, 0.0f, 5.0f);
      t->buff->id.UniqueNo = c.unique_no;
      if (c.dead_monster) t->buff->MonsterFlag = 1, t->buff->game_status = G_BTL_DEAD;
      EXPECT_STREQ(name(VmActor::GetTargetNearestPC(0xFFFFFFFFu)), c.pc);
      EXPECT_STREQ(name(VmActor::GetTargetNearestNPC(0xFFFFFFFFu)), c.npc);
      EXPECT_STREQ(name(VmActor::GetTargetAuto(0xFFFFFFFFu)), c.autop);
    });
  }
  run([] {
    makeControl();
    auto* behind = new Target("behind", 9.0f, 0.0f, 5.0f);
    behind->buff->id.UniqueNo = kNPC;
    auto* far = new Target("far", 100.0f, 0.0f, 5.0f);
    far->buff->id.UniqueNo = kNPC;
    auto* near = new Target("near", 40.0f, 0.0f, 5.0f);
    near->buff->id.UniqueNo = kNPC;
    EXPECT_EQ(VmActor::GetTargetNearestNPC(0xFFFFFFFFu), near);
  });
}

// The camera is the identity: a point's camera space is its world position; the screen
// offset is x * 512 / max(|z|, 1).
TEST(TargetLeftRight, NearestOnEachSideOfTheCurrentTarget) {
  run([] {
    auto* cur = new Target("cur", 0.0f, 0.0f, 10.0f);           // offset 0
    auto* l_far = new Target("l_far", -5.0f, 0.0f, 10.0f);      // -256
    auto* l_near = new Target("l_near", -2.0f, 0.0f, 10.0f);    // -102.4
    auto* r_near = new Target("r_near", 3.0f, 0.0f, 10.0f);     // 153.6
    auto* same = new Target("same", 0.0f, 0.0f, 20.0f);         // 0: never chosen
    auto* outside = new Target("outside", 10.0f, 0.0f, 49.0f);  // 104.5, but 50.01 from the camera
    (void)l_far, (void)same, (void)outside;
    EXPECT_STREQ(name(VmActor::GetTargetLeft(cur, 0xFFFFFFFFu)), "l_near");
    EXPECT_STREQ(name(VmActor::GetTargetRight(cur, 0xFFFFFFFFu)), "r_near");
    EXPECT_STREQ(name(VmActor::GetTargetLeft(l_near, 0xFFFFFFFFu)), "l_far");
    // The left-most and the right-most have nothing further that way.
    EXPECT_EQ(VmActor::GetTargetLeft(l_far, 0xFFFFFFFFu), nullptr);
    EXPECT_EQ(VmActor::GetTargetRight(r_near, 0xFFFFFFFFu), nullptr);
    // The controlled actor is not a candidate; the current target need not be targetable.
    VmActor::control_actor = r_near;
    EXPECT_EQ(VmActor::GetTargetRight(cur, 0xFFFFFFFFu), nullptr);
    VmActor::control_actor = nullptr;
    cur->target_flag = 2;
    EXPECT_STREQ(name(VmActor::GetTargetLeft(cur, 0xFFFFFFFFu)), "l_near");
  });
}

TEST(TargetLeftRight, DepthFloorGapLimitAndTies) {
  run([] {
    auto* cur = new Target("cur", 0.0f, 0.0f, 10.0f);
    // Nearer than 1.0 to the camera plane: depth 1.0, offset 5 * 512 = 2560 (not 5 / 0.5 * 512).
    auto* close = new Target("close", 5.0f, 0.0f, 0.5f);
    EXPECT_EQ(VmActor::GetTargetRight(cur, 0xFFFFFFFFu), close);
    // 7.5 at depth 1 lies 3840 to the right: past the gap of 3600.
    close->pos[0] = 7.5f;
    EXPECT_EQ(VmActor::GetTargetRight(cur, 0xFFFFFFFFu), nullptr);
    // Behind the camera the depth's magnitude counts: the offset keeps its side.
    auto* behind = new Target("behind", -1.0f, 0.0f, -10.0f);
    EXPECT_EQ(VmActor::GetTargetLeft(cur, 0xFFFFFFFFu), behind);
    // Equal gaps keep the actor nearer the head of the list.
    auto* tie_a = new Target("tie_a", 2.0f, 0.0f, 10.0f);
    auto* tie_b = new Target("tie_b", 4.0f, 0.0f, 20.0f);
    (void)tie_a;
    EXPECT_EQ(VmActor::GetTargetRight(cur, 0xFFFFFFFFu), tie_b);
  });
}

// A candidate with a screen box [x0, x1] x [y0, y1], nearest depth `near` and hit distance
// `hit`.
Target* boxed(const char* tag, float x0, float y0, float x1, float y1, float near, float hit) {
  auto* t = new Target(tag, 0.0f, 0.0f, 0.0f);
  t->has_box = true;
  const float mn[4] = {x0, y0, 0.0f, near}, mx[4] = {x1, y1, 0.0f, 0.0f};
  std::memcpy(t->box_min, mn, sizeof(mn));
  std::memcpy(t->box_max, mx, sizeof(mx));
  t->hit_dist = hit;
  return t;
}

// The frame buffer is 640x448: the normalised point (0, 0) is (2048, 2048) in drawing space,
// (1, -1) is (2368, 1824).
TEST(TargetScreen, BoxEdgesAndTheCursorHandedOn) {
  run([] {
    float centre[2] = {0.0f, 0.0f};
    float corner[2] = {1.0f, -1.0f};
    // The point on the box's edge counts as inside.
    auto* edge = boxed("edge", 2048.0f, 2000.0f, 2100.0f, 2048.0f, 30.0f, 30.0f);
    EXPECT_EQ(VmActor::GetTargetScreen(centre, 0xFFFFFFFFu), edge);
    // The cursor carries z 0 and the box's nearest depth as its fourth value.
    const float expect_cursor[4] = {2048.0f, 2048.0f, 0.0f, 30.0f};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(edge->cursor[i], expect_cursor[i]) << i;
    EXPECT_EQ(VmActor::GetTargetScreen(corner, 0xFFFFFFFFu), nullptr);
    auto* there = boxed("there", 2368.0f, 1824.0f, 2368.0f, 1824.0f, 1.0f, 3.0f);
    EXPECT_EQ(VmActor::GetTargetScreen(corner, 0xFFFFFFFFu), there);
  });
}

TEST(TargetScreen, NearestHitAndTheBoxesPassedOver) {
  run([] {
    float centre[2] = {0.0f, 0.0f};
    // Walk order: miss, flat, nearer, deep (the newest actor is at the head).
    auto* deep = boxed("deep", 2000.0f, 2000.0f, 2100.0f, 2100.0f, 25.0f, 1.0f);
    auto* nearer = boxed("nearer", 2000.0f, 2000.0f, 2100.0f, 2100.0f, 20.0f, 25.0f);
    auto* flat = boxed("flat", 2000.0f, 2000.0f, 2100.0f, 2100.0f, 0.0f, 1.0f);
    auto* miss = boxed("miss", 2000.0f, 2000.0f, 2100.0f, 2100.0f, 5.0f, 1.0f);
    miss->hit = 0;
    EXPECT_EQ(VmActor::GetTargetScreen(centre, 0xFFFFFFFFu), nearer);
    EXPECT_TRUE(miss->asked);    // in the box, but the exact test says no
    EXPECT_FALSE(flat->asked);   // no positive depth
    EXPECT_FALSE(deep->asked);   // its box is no nearer than the best hit so far
    // Without the nearer hit the deep one is asked and wins.
    nearer->target_flag = 2;
    EXPECT_EQ(VmActor::GetTargetScreen(centre, 0xFFFFFFFFu), deep);
  });
}

TEST(TargetScreen, TheControlledActorOnlyWithTheSelfBit) {
  run([] {
    auto* me = new Target("me", 0.0f, 0.0f, 0.0f);
    me->has_box = true;
    const float mn[4] = {0.0f, 0.0f, 0.0f, 1.0f}, mx[4] = {4096.0f, 4096.0f, 0.0f, 0.0f};
    std::memcpy(me->box_min, mn, sizeof(mn));
    std::memcpy(me->box_max, mx, sizeof(mx));
    VmActor::control_actor = me;
    float pt[2] = {0.0f, 0.0f};
    EXPECT_EQ(VmActor::GetTargetScreen(pt, 0x100u), nullptr);
    EXPECT_EQ(VmActor::GetTargetScreen(pt, 0x300u), me);
    // Without a controlled actor the pick still works; actors without a box never answer.
    VmActor::control_actor = nullptr;
    me->has_box = false;
    EXPECT_EQ(VmActor::GetTargetScreen(pt, 0x100u), nullptr);
  });
}

TEST(CheckTargetDistance, SquaredLimitAndTheUntargetableFlag) {
  struct Case {
    const char* what;
    float apart;
    char flag;
    int expect;
  };
  const Case cases[] = {
      {"5.0 apart", 5.0f, 0, 1},
      {"5.01 apart", 5.01f, 0, 0},
      {"5.0 apart but target_flag 2", 5.0f, 2, 0},
      {"same place, target_flag 1", 0.0f, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run([&] {
      auto* a = new Target("a", 1.0f, 2.0f, 3.0f);
      auto* b = new Target("b", 1.0f, 2.0f, 3.0f + c.apart);
      b->target_flag = c.flag;
      EXPECT_EQ(VmActor::CheckTargetDistance(a, b, 25.0f), c.expect);
      // Only b's flag counts.
      a->target_flag = 2;
      EXPECT_EQ(VmActor::CheckTargetDistance(a, b, 25.0f), c.expect);
    });
  }
}

}  // namespace targeting_test

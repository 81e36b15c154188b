// The control actor: the stick's quantisation, move speeds (running, riding, strafing, backing),
// auto-run and its endings, facing, circling a target, pressing against other characters, the
// slope rule, the direction helpers and the per-frame step by game status. The pad is the first
// pad's record; the camera looks along a chosen direction.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/control_actor.h"
#include "main/core/diag.h"
#include "main/core/pad.h"
#include "main/render/db.h"
#include "main/text/config.h"
#include "main/ui/keys.h"
#include "tests/main/actor/actor_world.h"
#include "tests/support/config_store.h"

namespace control_actor_test {

// A character whose contact radius, head height and floor contact a test chooses.
class Walker : public VmControlActor {
 public:
  float radius = 0.0f;
  float head = 0.0f;
  int touch = 0;
  void GetElemLocal(int eid, float* out) override {
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = 1.0f;
    if (eid == EID_EMPTY1) out[0] = radius / 0.8f;
    if (eid == EID_HEAD_TOP) out[1] = head;
  }
  int IsTouchDown() override { return touch; }
};

std::string& warnings() { return actortest::log(); }

float len3(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void resetPad() {
  QePad& p = pad.pad[0];
  p.key = p.just = p.just_up = p.rept = 0;
  p.lx = p.ly = p.rx = p.ry = 128;
}

// Stick position as the pad front end leaves it: x right, y down, each -1..1.
void stick(float x, float y) {
  pad.pad[0].lx = static_cast<u16>(std::lround(128.0f + 128.0f * x));
  pad.pad[0].ly = static_cast<u16>(std::lround(128.0f + 128.0f * y));
}

// The camera at the origin looking along (dx, 0, dz).
void lookAlong(float dx, float dz) {
  master_camera.eye = VECTOR(0.0f, 0.0f, 0.0f, 1.0f);
  master_camera.at = VECTOR(dx, 0.0f, dz, 1.0f);
  master_camera.roll = 0.0f;
  master_camera.MakeMatrix();
}

struct ControlActorTest : ::testing::Test {
  void SetUp() override {}

  // Runs body on the heaps with an empty actor list, on line (no offline camera moves), one
  // tick a frame, the camera looking along +z and the player's statics cleared.
  void run(const std::function<void()>& body) {
    actortest::run(true, [&] {
      for (int i = 0; i < 4; ++i) VmControlActor::auto_run_vec[i] = i == 3 ? 1.0f : 0.0f;
      VmControlActor::follow_actor = nullptr;
      VmControlActor::user_control_target = nullptr;
      DebugJumpCount = 0;
      tzvmtest::ConfigStore config;
      resetPad();
      lookAlong(0.0f, 1.0f);
      body();
      resetPad();
    });
  }

  // A walker at p, controlled by the player when `own`.
  static Walker* walker(float x, float z, bool own = false) {
    auto* w = new Walker;
    w->pos[0] = x;
    w->pos[2] = z;
    w->VmActor::pos[0] = x;
    w->VmActor::pos[2] = z;
    w->VmAtelActor::pos[0] = x;
    w->VmAtelActor::pos[2] = z;
    if (own) VmActor::control_actor = w;
    return w;
  }

  // One pad step of `w` from its position; returns the move.
  static void step(Walker* w, float* move) {
    float n[4] = {w->pos[0], w->pos[1], w->pos[2], 1.0f};
    w->StepControl(&pad.pad[0], n);
    for (int i = 0; i < 3; ++i) move[i] = n[i] - w->pos[i];
    for (int i = 0; i < 3; ++i) w->pos[i] = n[i];
  }
};

// ---- Stick ---------------------------------------------------------------------------------

TEST_F(ControlActorTest, StickQuantisesToStandWalkOrRun) {
  run([] {
    Walker* w = walker(0, 0);
    struct Case {
      float h, v;
      char walk_lock;
      float weight;
    } cases[] = {
        {0.0f, 0.0f, 0, 0.0f},          // at rest: no direction, no NaN
        {0.03f, 0.04f, 0, 0.0f},        // r = 0.05: still the dead zone
        {0.0301f, 0.0401f, 0, 1.0f / 3}, // just beyond it: walk
        {0.5388f, 0.7184f, 0, 1.0f / 3},  // r = 0.898: walk
        {0.5401f, 0.7201f, 0, 1.0f},    // beyond 0.9: run
        {0.6f, 0.8f, 0, 1.0f},
        {0.6f, 0.8f, 1, 1.0f / 3},      // the walk lock keeps a full push walking
        {0.0f, -1.0f, 1, 1.0f / 3},
    };
    for (const Case& c : cases) {
      w->IsWalkLock(c.walk_lock);
      float h = c.h, v = c.v, third = 7.0f;
      w->AdjustAnalogKeyLength(h, v, third);
      EXPECT_FLOAT_EQ(w->mot_weight, c.weight) << c.h << "," << c.v;
      EXPECT_NEAR(std::sqrt(h * h + v * v), c.weight, 1e-6f) << c.h << "," << c.v;
      if (c.weight > 0.0f) {
        EXPECT_NEAR(std::atan2(v, h), std::atan2(c.v, c.h), 1e-5f);
      }
      EXPECT_EQ(third, 7.0f);
    }
  });
}

// ---- Speeds and facing ---------------------------------------------------------------------

TEST_F(ControlActorTest, StickUpRunsAwayFromTheCameraAtTheCappedSpeed) {
  run([] {
    Walker* w = walker(0, 0, true);
    struct Case {
      float run_speed;
      s32 status;
      float per_tick;
    } cases[] = {
        {4.0f, G_NOR_IDLE, 4.0f / 60},
        {40.0f, G_NOR_IDLE, 0.5f},      // at most 30 a second
        {12.0f, G_NOR_PLOOVER, 24.0f / 60},  // riding doubles the speed...
        {20.0f, G_NOR_PLOOVER, 0.5f},   // ...before the cap
    };
    stick(0.0f, -1.0f);
    for (const Case& c : cases) {
      w->SetMoveSpeed(c.run_speed);
      VmActor::emulate_game_status = c.status;
      float m[3];
      qedb.neck = 1;
      step(w, m);
      EXPECT_NEAR(m[0], 0.0f, 1e-5f);
      EXPECT_NEAR(m[2], c.per_tick, 1e-5f) << c.run_speed;  // the camera looks along +z
      qedb.neck = 3;  // a frame of three ticks moves three times as far
      step(w, m);
      EXPECT_NEAR(m[2], 3 * c.per_tick, 1e-5f) << c.run_speed;
    }
  });
}

TEST_F(ControlActorTest, ThirdPersonFacingSnapsToTheMove) {
  run([] {
    Walker* w = walker(0, 0, true);
    lookAlong(1.0f, 0.0f);
    struct Case {
      float x, y;
    } cases[] = {{0.0f, -1.0f}, {1.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, 1.0f}, {0.7f, 0.7f}};
    for (const Case& c : cases) {
      stick(c.x, c.y);
      float m[3];
      step(w, m);
      // Facing t looks along (cos t, 0, -sin t): the step's own direction.
      const float t = w->dir[1];
      EXPECT_NEAR(std::cos(t), m[0] / len3(m), 1e-4f) << c.x << "," << c.y;
      EXPECT_NEAR(-std::sin(t), m[2] / len3(m), 1e-4f) << c.x << "," << c.y;
    }
    // Stick up walks along the view, whatever the camera's heading.
    stick(0.0f, -1.0f);
    float m[3];
    step(w, m);
    EXPECT_GT(m[0], 0.06f);
    EXPECT_NEAR(m[2], 0.0f, 1e-4f);
    // Released: no move, the facing stays.
    resetPad();
    const float before = w->dir[1];
    step(w, m);
    EXPECT_EQ(len3(m), 0.0f);
    EXPECT_EQ(w->dir[1], before);
    EXPECT_EQ(w->mot_weight, 0.0f);
  });
}

TEST_F(ControlActorTest, FirstPersonTurnsTwoDegreesATickAndStrafesOnTheShiftKey) {
  run([] {
    Walker* w = walker(0, 0, true);
    VmControlActor::is_first_person_view = 1;
    stick(1.0f, 0.0f);
    float m[3];
    qedb.neck = 2;
    step(w, m);
    EXPECT_NEAR(w->dir[1], 4 * 0.017452778f, 1e-6f);
    EXPECT_EQ(len3(m), 0.0f);  // turning only
    // Forward along the facing.
    qedb.neck = 1;
    w->dir[1] = 0.0f;
    stick(0.0f, -1.0f);
    step(w, m);
    EXPECT_NEAR(m[0], 4.0f / 60, 1e-5f);
    EXPECT_NEAR(m[2], 0.0f, 1e-5f);
    // The shift key turns the sideways push into a strafe; the facing stays.
    pad.pad[0].key = kKeyMoveShiftButton;
    stick(1.0f, 0.0f);
    step(w, m);
    EXPECT_TRUE(w->IsParallelMove());
    EXPECT_EQ(w->dir[1], 0.0f);
    EXPECT_NEAR(std::fabs(m[2]), 4.0f / 60, 1e-5f);
    EXPECT_NEAR(m[0], 0.0f, 1e-5f);
    // Without the key the next step clears the strafe.
    pad.pad[0].key = 0;
    step(w, m);
    EXPECT_FALSE(w->IsParallelMove());
  });
}

// ---- Circle mode ---------------------------------------------------------------------------

TEST_F(ControlActorTest, CircleModeFacesTheTargetAndSetsStrafeAndBackSpeeds) {
  run([] {
    Walker* w = walker(0, 0, true);
    Walker* t = walker(5, 0);
    VmControlActor::user_control_target = t;
    w->IsFreeRun(0);
    w->SetWalkSpeed(10.0f);  // not read: backing goes at a third of the run speed
    struct Case {
      float x, y;
      s32 status;
      VmControlActor::MOVEDIR_ID id;
      float per_tick;
    } cases[] = {
        {1.0f, 0.0f, G_NOR_IDLE, VmControlActor::MVD_RIGHT, 0.05f},
        {1.0f, 0.0f, G_NOR_PLOOVER, VmControlActor::MVD_RIGHT, 0.1f},
        {0.0f, 1.0f, G_NOR_IDLE, VmControlActor::MVD_BACK, 4.0f / 3 / 60},
        {0.0f, 1.0f, G_NOR_PLOOVER, VmControlActor::MVD_BACK, 2 * 4.0f / 3 / 60},
        {0.0f, -1.0f, G_NOR_IDLE, VmControlActor::MVD_FRONT, 4.0f / 60},
    };
    for (const Case& c : cases) {
      w->pos[0] = w->pos[2] = 0.0f;
      w->movedir_id = VmControlActor::MVD_IDLE;
      w->movedir_timer = 0;
      VmActor::emulate_game_status = c.status;
      stick(c.x, c.y);
      float m[3];
      step(w, m);
      EXPECT_EQ(w->movedir_id, c.id) << c.x << "," << c.y << " status " << c.status;
      EXPECT_NEAR(len3(m), c.per_tick, 1e-5f) << c.x << "," << c.y << " status " << c.status;
      EXPECT_TRUE(w->IsFreeRun() == 0);
      if (c.status == G_NOR_IDLE) {  // looking at the target (from the full step's point)
        const float dx = t->pos[0] - w->pos[0], dz = t->pos[2] - w->pos[2];
        const float d = std::sqrt(dx * dx + dz * dz);
        EXPECT_NEAR(std::cos(w->dir[1]), dx / d, 5e-3f);
        EXPECT_NEAR(-std::sin(w->dir[1]), dz / d, 5e-3f);
      }
    }
  });
}

TEST_F(ControlActorTest, CircleModeWithoutTargetFallsBackToFreeRunWithTheUnturnedStick) {
  run([] {
    Walker* w = walker(0, 0, true);
    w->IsFreeRun(0);
    stick(0.0f, -1.0f);
    float m[3];
    step(w, m);
    EXPECT_TRUE(w->IsFreeRun());
    // The stick vector as it is: forward is -x before the camera turn.
    EXPECT_NEAR(m[0], -4.0f / 60, 1e-5f);
    EXPECT_NEAR(m[2], 0.0f, 1e-5f);
    step(w, m);  // from now on relative to the camera
    EXPECT_NEAR(m[2], 4.0f / 60, 1e-5f);
  });
}

TEST_F(ControlActorTest, ReversingInCircleModeShowsTwoFrontTicks) {
  run([] {
    Walker* w = walker(0, 0, true);
    VmControlActor::user_control_target = walker(5, 0);
    w->IsFreeRun(0);
    using V = VmControlActor;
    struct Frame {
      float x;
      V::MOVEDIR_ID id;
    } frames[] = {{1.0f, V::MVD_RIGHT}, {1.0f, V::MVD_RIGHT}, {-1.0f, V::MVD_FRONT}, {-1.0f, V::MVD_FRONT},
                  {-1.0f, V::MVD_LEFT}, {1.0f, V::MVD_FRONT},  {1.0f, V::MVD_FRONT},  {1.0f, V::MVD_RIGHT}};
    int i = 0;
    for (const Frame& f : frames) {
      stick(f.x, 0.0f);
      float m[3];
      step(w, m);
      EXPECT_EQ(w->movedir_id, f.id) << "frame " << i++;
    }
  });
}

// ---- Auto-run -------------------------------------------------------------------------------

TEST_F(ControlActorTest, AutoRunStartsWithTheMoveAndEndsAsTheStickSays) {
  run([] {
    Walker* w = walker(0, 0, true);
    // The key while standing still: auto-run ends on the next step.
    pad.pad[0].just = pad.pad[0].key = kKeyAutoRunButton;
    w->ModeControl(&pad.pad[0]);
    EXPECT_EQ(VmControlActor::is_auto_running, 1);
    resetPad();
    float m[3];
    step(w, m);
    EXPECT_EQ(VmControlActor::is_auto_running, 0);

    // Switched on while moving: the move becomes the auto-run vector and it keeps running
    // with the stick released.
    w->IsAutoRunning(1);
    stick(0.0f, -1.0f);
    step(w, m);
    resetPad();
    step(w, m);
    EXPECT_EQ(VmControlActor::is_auto_running, 1);
    EXPECT_NEAR(m[2], 4.0f / 60, 1e-5f);
    // Sideways steers it.
    stick(1.0f, 0.0f);
    step(w, m);
    EXPECT_EQ(VmControlActor::is_auto_running, 1);
    EXPECT_NE(VmControlActor::auto_run_vec[0], 0.0f);
    // Pulled back within about 23.6 degrees of straight back: it ends (the step stands).
    const float a = std::atan2(VmControlActor::auto_run_vec[0], VmControlActor::auto_run_vec[2]);
    stick(-std::sin(a + 0.3f), std::cos(a + 0.3f));
    step(w, m);
    EXPECT_EQ(VmControlActor::is_auto_running, 0);
    EXPECT_EQ(len3(m), 0.0f);

    // The statuses that switch it off.
    for (s32 s : {G_NOR_FISHING, G_NOR_FISHING6, G_SIT, G_CAMP, G_NOR_DEAD, G_NOR_OBL}) {
      w->IsAutoRunning(1);
      VmActor::emulate_game_status = s;
      resetPad();
      w->ModeControl(&pad.pad[0]);
      EXPECT_EQ(VmControlActor::is_auto_running, 0) << s;
    }
    w->IsAutoRunning(1);
    VmActor::emulate_game_status = G_BTL_IDLE;
    w->ModeControl(&pad.pad[0]);
    EXPECT_EQ(VmControlActor::is_auto_running, 1);
  });
}

TEST_F(ControlActorTest, FirstPersonAutoRunEndsWhenPulledAgainstIt) {
  run([] {
    Walker* w = walker(0, 0, true);
    VmControlActor::is_first_person_view = 1;
    w->IsAutoRunning(1);
    VmControlActor::auto_run_vec[0] = 0.05f;  // along the facing (0)
    float m[3];
    step(w, m);
    EXPECT_NEAR(m[0], 0.05f, 1e-6f);
    stick(0.0f, 1.0f);  // pulled back: dot product -1
    step(w, m);
    EXPECT_EQ(VmControlActor::is_auto_running, 0);
  });
}

TEST_F(ControlActorTest, FollowingEndsForACharacterWithoutARecord) {
  run([] {
    Walker* w = walker(0, 0, true);
    Walker* other = walker(5, 0);
    w->IsAutoRunning(1);
    VmControlActor::follow_actor = other;
    float m[3];
    step(w, m);
    EXPECT_EQ(VmControlActor::follow_actor, nullptr);
    // Switching auto-run off ends following too.
    VmControlActor::follow_actor = other;
    w->IsAutoRunning(0);
    EXPECT_EQ(VmControlActor::follow_actor, nullptr);
    // A deleted actor is forgotten as the player's target.
    VmControlActor::user_control_target = other;
    delete other;
    EXPECT_EQ(VmControlActor::user_control_target, nullptr);
  });
}

// ---- Contact ----------------------------------------------------------------------------------

TEST_F(ControlActorTest, ACharacterInThePathBlocksThirtyTicksThenLetsThrough) {
  run([] {
    Walker* w = walker(0, 0, true);
    Walker* other = walker(0.9f, 0);
    w->radius = other->radius = 0.5f;
    float move[4] = {0.05f, 0.0f, 0.0f, 1.0f};
    int refused = 0;
    while (w->CheckContactActor(move) && refused < 100) ++refused;
    EXPECT_EQ(refused, 31);  // the first contact, then 30 ticks
    EXPECT_EQ(w->is_contact, 0);
    EXPECT_EQ(w->CheckContactActor(move), 0);  // walks through until they separate
    // Apart: the record clears, and the next press blocks again.
    w->pos[0] = -5.0f;
    EXPECT_EQ(w->CheckContactActor(move), 0);
    EXPECT_EQ(w->contact_actp, nullptr);
    w->pos[0] = 0.0f;
    EXPECT_EQ(w->CheckContactActor(move), 1);
    // Two ticks a frame use the 30 ticks up twice as fast.
    qedb.neck = 2;
    refused = 1;
    while (w->CheckContactActor(move) && refused < 100) ++refused;
    EXPECT_EQ(refused, 16);
  });
}

TEST_F(ControlActorTest, OnlyVisibleLivingOpaqueCharactersBlock) {
  run([] {
    Walker* w = walker(0, 0, true);
    Walker* other = walker(0.9f, 0);
    w->radius = other->radius = 0.5f;
    float move[4] = {0.05f, 0.0f, 0.0f, 1.0f};
    struct Case {
      const char* what;
      void (*set)(Walker* me, Walker* other);
    } cases[] = {
        {"translucent", [](Walker*, Walker* o) { o->alpha_base = 0.99f; }},
        {"dead", [](Walker*, Walker*) { VmActor::emulate_game_status = G_BTL_DEAD; }},
        {"hidden", [](Walker*, Walker* o) { o->clip_flag.set_is_force_hide(true); }},
        {"clipped", [](Walker*, Walker* o) { o->clip_flag.set_is_clip(true); }},
        {"a mount", [](Walker*, Walker* o) { o->IsPloover(SUB_PLOOVER1); }},
        {"equipment 50", [](Walker*, Walker*) { VmActor::emulate_item[0] = 50; }},
        {"equipment 59", [](Walker*, Walker*) { VmActor::emulate_item[0] = 59; }},
        {"a door", [](Walker*, Walker*) { VmActor::emulate_type = 3; }},
        {"too far", [](Walker*, Walker* o) { o->pos[0] = 9.0f; o->radius = 9.0f; }},
    };
    for (const Case& c : cases) {
      other->alpha_base = 1.0f;
      other->clip_flag.bits = 0;
      other->IsPloover(SUB_NONE);
      other->pos[0] = 0.9f;
      other->radius = 0.5f;
      VmActor::emulate_game_status = G_NOR_IDLE;
      VmActor::emulate_item[0] = 0;
      VmActor::emulate_type = 0;
      w->contact_actp = nullptr;
      c.set(w, other);
      EXPECT_EQ(w->CheckContactActor(move), 0) << c.what;
    }
    VmActor::emulate_item[0] = 49;
    other->radius = 0.5f;
    other->pos[0] = 0.9f;
    w->contact_actp = nullptr;
    EXPECT_EQ(w->CheckContactActor(move), 1);  // the control case blocks
    // A GM of level 3 or more is never blocked.
    VmAtelBuff buff;
    VmAtelBuff* b = &buff;
    b->GmLevel = 3;
    w->atel_work = b;
    w->contact_actp = nullptr;
    EXPECT_EQ(w->CheckContactActor(move), 0);
    b->GmLevel = 2;
    EXPECT_EQ(w->CheckContactActor(move), 1);
    w->atel_work = nullptr;
  });
}

TEST_F(ControlActorTest, ARefusedMoveStillTurnsTheCharacter) {
  run([] {
    Walker* w = walker(0, 0, true);
    Walker* other = walker(0, 0.9f);
    w->radius = other->radius = 0.5f;
    stick(0.0f, -1.0f);
    float m[3];
    step(w, m);
    EXPECT_EQ(len3(m), 0.0f);
    EXPECT_NEAR(w->dir[1], -1.57079f, 1e-3f);  // facing +z, at the other character
  });
}

// ---- Slope ---------------------------------------------------------------------------------

TEST_F(ControlActorTest, OnASlopeTheMoveClimbsButNeverDescends) {
  run([] {
    Walker* w = walker(0, 0, true);
    w->touch = 1;
    lookAlong(1.0f, 0.0f);
    // The ground rises (y falls) along +x by 30 degrees.
    const float k = std::tan(0.5235988f);
    const float n[4] = {-k / std::sqrt(1 + k * k), -1 / std::sqrt(1 + k * k), 0.0f, 1.0f};
    w->SetGroundNormal(const_cast<float*>(n));
    const float s = 4.0f / 60;
    float m[3];
    stick(0.0f, -1.0f);  // uphill: along the face, full length
    step(w, m);
    EXPECT_NEAR(len3(m), s, 1e-5f);
    EXPECT_NEAR(m[1], -s * 0.5f, 1e-5f);
    stick(0.0f, 1.0f);  // downhill: the fall is left to gravity
    step(w, m);
    EXPECT_EQ(m[1], 0.0f);
    EXPECT_NEAR(m[0], -s * std::cos(0.5235988f), 1e-5f);
    // Level ground leaves the move as it was.
    const float level[4] = {0.0f, -1.0f, 0.0f, 1.0f};
    w->SetGroundNormal(const_cast<float*>(level));
    step(w, m);
    EXPECT_NEAR(m[0], -s, 1e-6f);
    EXPECT_EQ(m[1], 0.0f);
  });
}

// ---- Direction helpers ------------------------------------------------------------------

TEST_F(ControlActorTest, StepDirectionRelativeToAPoint) {
  run([] {
    Walker* w = walker(0, 0);
    float ahead[4] = {1.0f, 0.0f, 0.0f, 1.0f};  // facing +x, the right hand is -z
    using V = VmControlActor;
    struct Case {
      float x, z;
      V::MOVEDIR_ID id;
    } cases[] = {{1, 0, V::MVD_FRONT},    {0, -1, V::MVD_RIGHT}, {-1, 0, V::MVD_BACK}, {0, 1, V::MVD_LEFT},
                 {1, -0.9f, V::MVD_FRONT}, {0.0005f, 0, V::MVD_IDLE}};
    for (const Case& c : cases) {
      float m[4] = {c.x, 0.0f, c.z, 1.0f};
      EXPECT_EQ(w->GetMoveVecDirId(m, ahead), c.id) << c.x << "," << c.z;
    }
  });
}

TEST_F(ControlActorTest, EighthsOfTheCircleAndTheUndecidedSliverBehind) {
  run([] {
    Walker* w = walker(0, 0);
    struct Case {
      float deg;   // where the point lies, seen from the turned actor (atan2 of z and x)
      float turn;  // the actor's turn
      int id;
    } cases[] = {{10, 0, 7},   {50, 0, 6},    {100, 0, 5},   {170, 0, 4},    {-10, 0, 0},
                 {-50, 0, 1},  {-100, 0, 2},  {-170, 0, 3},  {10, 1.5f, 7},  {-100, -2.5f, 2},
                 {50, 7.0f, 6}};  // a turn of 7 wraps to 0.717
    for (const Case& c : cases) {
      const float b = c.deg * 3.14159265f / 180.0f - c.turn;
      float p[4] = {2.0f * std::cos(b), 0.0f, 2.0f * std::sin(b), 1.0f};
      EXPECT_EQ(w->GetDirId_Div8(c.turn, p), c.id) << c.deg << " turned " << c.turn;
    }
    EXPECT_TRUE(warnings().empty());
    float near[4] = {0.03f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(w->GetDirId_Div8(0.0f, near), 0);
    EXPECT_TRUE(warnings().empty());
    // Straight behind: 57.29747 x pi lies past 180 degrees, which no eighth takes.
    float behind[4] = {-2.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(w->GetDirId_Div8(0.0f, behind), 0);
    EXPECT_NE(warnings().find(kDirUndecidedWarning), std::string::npos);
  });
}

// ---- Locks, modes and the frame ------------------------------------------------------------

TEST_F(ControlActorTest, ControlLockCountsAndWarnsOnAnUnbalancedRelease) {
  run([] {
    Walker* w = walker(0, 0, true);
    w->IsControlLock(1);
    w->IsControlLock(1);
    w->IsControlLock(5);  // neither lock nor release
    EXPECT_EQ(w->IsControlLock(), 2);
    stick(0.0f, -1.0f);
    float n[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    w->OnKeyDown(&pad.pad[0], n);
    EXPECT_EQ(n[2], 0.0f);  // locked: no pad move
    w->IsControlLock(0);
    w->IsControlLock(0);
    EXPECT_TRUE(warnings().empty());
    w->IsControlLock(0);
    EXPECT_EQ(w->IsControlLock(), 0);
    EXPECT_NE(warnings().find(kControlLockWarning), std::string::npos);
    w->OnKeyDown(&pad.pad[0], n);
    EXPECT_GT(n[2], 0.0f);
  });
}

TEST_F(ControlActorTest, RepeatBitOneHandsControlToThePreviousDebugActor) {
  run([] {
    Walker* w = walker(0, 0, true);
    Walker* before = walker(2, 2);  // linked at the head: w's previous actor
    float n[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    pad.pad[0].rept = 2;
    VmActor::can_control = 0;
    w->OnKeyDown(&pad.pad[0], n);
    EXPECT_EQ(VmActor::control_actor, w);
    VmActor::can_control = 1;
    w->OnKeyDown(&pad.pad[0], n);
    EXPECT_EQ(VmActor::control_actor, before);
    // An actor with a server record keeps control.
    VmAtelBuff buff;
    before->atel_work = &buff;
    before->OnKeyDown(&pad.pad[0], n);
    EXPECT_EQ(VmActor::control_actor, before);
    before->atel_work = nullptr;
  });
}

TEST_F(ControlActorTest, FrameStepMovesTheOwnCharacterOnlyInStatusesThatAllowIt) {
  run([] {
    struct Case {
      s32 status;
      bool moves;
    } cases[] = {{G_NOR_IDLE, true}, {G_BTL_IDLE, true}, {G_NOR_EVT, true}, {G_EVSP2, true},
                 {G_EVSP5, true},    {G_NOR_PLOOVER, true}, {G_NOR_DEAD, false}, {G_BTL_DEAD, false},
                 {G_SIT, false},     {G_CAMP, false},      {G_NOR_FISHING, false}, {G_EVSP0, false}};
    Walker* w = walker(0, 0, true);
    stick(0.0f, -1.0f);
    for (const Case& c : cases) {
      VmActor::emulate_game_status = c.status;
      w->VmActor::pos[2] = w->pos[2];  // the base position is what the frame starts from
      const float before = w->pos[2];
      w->OnMove();
      EXPECT_EQ(w->pos[2] > before, c.moves) << c.status;
      EXPECT_EQ(w->is_moving, c.moves) << c.status;
    }
  });
}

TEST_F(ControlActorTest, FrameStepTakesTheServerPositionAndWrapsTheDirection) {
  run([] {
    Walker* w = walker(0, 0);
    w->VmActor::pos[0] = 0.01f;  // a drift below 0.02 is not a move
    w->VmActor::dir[1] = 4.0f;
    w->OnMove();
    EXPECT_EQ(w->pos[0], 0.01f);
    EXPECT_EQ(w->is_moving, 0);
    EXPECT_FLOAT_EQ(w->dir[1], 4.0f);
    EXPECT_FLOAT_EQ(w->VmActor::dir[1], 4.0f - 6.283f);
    w->VmActor::pos[0] = 1.0f;
    w->OnMove();
    EXPECT_EQ(w->pos[0], 1.0f);
    EXPECT_EQ(w->is_moving, 1);
    // Holding the position handle keeps the controlled position and direction.
    const float held = w->dir[1];
    w->GetPosHandle();
    w->VmActor::pos[0] = 3.0f;
    w->VmActor::dir[1] = 1.0f;
    w->OnMove();
    EXPECT_EQ(w->pos[0], 1.0f);
    EXPECT_EQ(w->dir[1], held);
    EXPECT_EQ(w->VmActor::dir[1], held);
  });
}

TEST_F(ControlActorTest, OfflineTheFrameStepReadsThePadDirectly) {
  run([] {
    is_playing = 0;
    Walker* w = walker(0, 0, true);
    stick(0.0f, -1.0f);
    w->VmActor::pos[2] = 0.0f;
    w->OnMove();
    EXPECT_NEAR(w->pos[2], 4.0f / 60, 1e-5f);
    // Another actor only takes its base position.
    Walker* o = walker(3, 3);
    o->VmActor::pos[0] = 4.0f;
    o->OnMove();
    EXPECT_EQ(o->pos[0], 4.0f);
    EXPECT_EQ(o->pos[2], 3.0f);
  });
}

TEST_F(ControlActorTest, ViewKeyTogglesFirstPersonAndItsProjection) {
  run([] {
    Walker* w = walker(0, 0, true);
    SetConfig(NU_CONFIG_CAMERAFOVY, 400);
    pad.pad[0].just = kKeyViewSelectButton;
    w->ModeControl(&pad.pad[0]);
    EXPECT_EQ(VmControlActor::is_first_person_view, 1);
    EXPECT_EQ(qedb.scrz, 280.0f);
    w->IsParallelMove(1);
    w->clip_flag.set_is_own_view(true);
    w->ModeControl(&pad.pad[0]);
    EXPECT_EQ(VmControlActor::is_first_person_view, 0);
    EXPECT_EQ(qedb.scrz, 400.0f);
    EXPECT_FALSE(w->IsParallelMove());
    EXPECT_FALSE(w->clip_flag.is_own_view());  // the model is drawn again
    // Dying leaves first person.
    w->ModeControl(&pad.pad[0]);
    EXPECT_EQ(VmControlActor::is_first_person_view, 1);
    resetPad();
    VmActor::emulate_game_status = G_NOR_DEAD;
    w->ModeControl(&pad.pad[0]);
    EXPECT_EQ(VmControlActor::is_first_person_view, 0);
  });
}

TEST_F(ControlActorTest, WalkKeyEventsAndLookAtHeightReachTheControlActor) {
  run([] {
    SetWalkOnCallBack(0, 0);  // no control actor: nothing
    Walker* w = walker(0, 0, true);
    SetWalkOnCallBack(0, 0);
    EXPECT_TRUE(w->IsWalkLock());
    SetWalkOffCallBack(0, 0);
    EXPECT_FALSE(w->IsWalkLock());
    w->head = -1.75f;
    w->SettingLookAtHeight();
    EXPECT_EQ(NoticeModeHeight, -1.75f);
    VmControlActor::UserControlCamera(nullptr);  // nothing for no actor
  });
}

}  // namespace control_actor_test

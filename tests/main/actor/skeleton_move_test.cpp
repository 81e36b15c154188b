// The skeleton actor's per-frame step on a stepped clock: the motion chosen for a move ratio
// and a game status, the move ratio of a pad-driven and of a server-driven character, the
// smoothing of the drawn position and facing per elapsed frame, the glue to another actor, the
// fade-in, and the locks that stop the facing. Characters stand far from the camera's eye, so
// the collision layer takes their proposals as they are.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/diag.h"
#include "main/render/db.h"
#include "tests/main/actor/actor_world.h"

namespace skeleton_move_test {

constexpr u32 id(const char (&s)[5]) { return SklFourCC(s); }

// Runs body in the actors' world off line (unless a case says otherwise) with the camera's eye
// at the origin.
void run(const std::function<void()>& body) {
  actortest::run(false, [&] {
    master_camera.eye = VECTOR(0.0f, 0.0f, 0.0f, 1.0f);
    master_camera.at = VECTOR(0.0f, 0.0f, 1.0f, 1.0f);
    body();
  });
}

// A character without a buffer at (x, 0, z), its proposal and every position copy there.
VmSkeletonActor* character(float x, float z) {
  auto* a = new VmSkeletonActor(0u);
  const float p[4] = {x, 0.0f, z, 1.0f};
  for (int i = 0; i < 4; ++i) {
    a->VmActor::pos[i] = a->VmAtelActor::pos[i] = a->VmControlActor::pos[i] = p[i];
    a->VmCollisionActor::pos[i] = a->pos[i] = p[i];
  }
  return a;
}

// The proposal for this frame (what the zone session or the pad leaves in the base position).
void propose(VmActor* a, float x, float z) {
  a->VmActor::pos[0] = x;
  a->VmActor::pos[2] = z;
}

// ---- Motion choice ---------------------------------------------------------------------------

TEST(SkeletonMove, SelectMotionResIdByRatioStatusAndStep) {
  run([] {
    VmSkeletonActor* a = character(200, 0);
    const u32 queued = id("zzz0");
    struct Case {
      const char* what;
      s32 status;
      bool on_line, queue_empty, parallel, free_run;
      VmControlActor::MOVEDIR_ID step;
      float ratio;
      u32 resid;
      float speed;
    } cases[] = {
        {"standing", G_NOR_IDLE, false, true, false, true, VmControlActor::MVD_IDLE, 0.0f, id("idl?"), 1.0f},
        {"below the stand limit", G_NOR_IDLE, false, true, false, true, VmControlActor::MVD_IDLE, 0.0001f, id("idl?"), 1.0f},
        {"slow walk", G_NOR_IDLE, false, true, false, true, VmControlActor::MVD_FRONT, 0.2f, id("wlk?"), 0.6f},
        {"walk at a third", G_NOR_IDLE, false, true, false, true, VmControlActor::MVD_FRONT, 1.0f / 3, id("wlk?"), 1.0f},
        {"fast walk", G_NOR_IDLE, false, true, false, true, VmControlActor::MVD_FRONT, 0.4f, id("wlk?"), 1.2f},
        {"walk at the run limit", G_NOR_IDLE, false, true, false, true, VmControlActor::MVD_FRONT, 0.5f, id("wlk?"), 1.5f},
        {"run", G_NOR_IDLE, false, true, false, true, VmControlActor::MVD_FRONT, 0.6f, id("run?"), 0.6f},
        {"battle stance", G_BTL_IDLE, false, true, false, true, VmControlActor::MVD_IDLE, 0.0f, id("btl?"), 1.0f},
        {"battle walk", G_BTL_IDLE, false, true, false, true, VmControlActor::MVD_FRONT, 0.4f, id("wlk?"), 1.2f},
        {"dead off line", G_NOR_DEAD, false, false, false, true, VmControlActor::MVD_IDLE, 0.6f, id("cor "), 1.0f},
        {"dead on line, queued", G_BTL_DEAD, true, false, false, true, VmControlActor::MVD_IDLE, 0.0f, queued, 1.0f},
        {"dead on line, queues empty", G_NOR_DEAD, true, true, false, true, VmControlActor::MVD_IDLE, 0.0f, id("cor "), 1.0f},
        {"seated", G_SIT, false, true, false, true, VmControlActor::MVD_IDLE, 0.4f, id("si1 "), 1.0f},
        {"camping", G_CAMP, false, true, false, true, VmControlActor::MVD_IDLE, 0.0f, id("rx1 "), 1.0f},
        {"resting on line, queued", G_NOR_OBL, true, false, false, true, VmControlActor::MVD_IDLE, 0.0f, queued, 1.0f},
        {"fishing off line", G_NOR_FISHING3, false, true, false, true, VmControlActor::MVD_IDLE, 0.0f, id("fh1 "), 1.0f},
        {"fishing on line", G_NOR_FISHING, true, true, false, true, VmControlActor::MVD_IDLE, 0.0f, queued, 1.0f},
        {"parallel, left", G_NOR_IDLE, false, true, true, true, VmControlActor::MVD_LEFT, 0.4f, id("mvl "), 1.2f},
        {"parallel, right", G_NOR_IDLE, false, true, true, true, VmControlActor::MVD_RIGHT, 0.4f, id("mvr "), 1.2f},
        {"notice mode, back", G_NOR_IDLE, false, true, false, false, VmControlActor::MVD_BACK, 0.6f, id("mvb "), 0.6f},
        {"notice mode, front", G_NOR_IDLE, false, true, false, false, VmControlActor::MVD_FRONT, 0.6f, id("run?"), 0.6f},
        {"free run ignores the step", G_NOR_IDLE, false, true, false, true, VmControlActor::MVD_LEFT, 0.4f, id("wlk?"), 1.2f},
        {"riding, sideways", G_NOR_PLOOVER, false, true, true, true, VmControlActor::MVD_RIGHT, 0.4f, id("wlk "), 1.2f},
        {"riding, back", G_NOR_PLOOVER, false, true, true, true, VmControlActor::MVD_BACK, 0.4f, id("mvb "), 1.2f},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      VmActor::emulate_game_status = c.status;
      is_playing = is_netconnected = c.on_line;
      a->is_motionque_empty = c.queue_empty;
      a->mot_resid = queued;
      a->IsParallelMove(c.parallel);
      a->IsFreeRun(c.free_run);
      a->movedir_id = c.step;
      unsigned int resid = 0;
      float speed = 0.0f;
      a->SelectMotionResId(c.ratio, resid, speed);
      EXPECT_EQ(resid, c.resid);
      EXPECT_FLOAT_EQ(speed, c.speed);
    }
  });
}

TEST(SkeletonMove, AMonsterThatCannotMovePlaysAtSpeedOne) {
  run([] {
    VmSkeletonActor* a = character(200, 0);
    VmActor::emulate_type = 2;
    unsigned int resid = 0;
    float speed = 0.0f;
    a->SetMoveSpeed(0.0f);
    a->SelectMotionResId(0.4f, resid, speed);
    EXPECT_EQ(resid, id("wlk?"));
    EXPECT_FLOAT_EQ(speed, 1.0f);
    VmActor::emulate_type = 0;  // a player character keeps the ratio's speed
    a->SelectMotionResId(0.4f, resid, speed);
    EXPECT_FLOAT_EQ(speed, 1.2f);
  });
}

// ---- Move ratio ------------------------------------------------------------------------------

TEST(SkeletonMove, MoveRatioOfAServerDrivenCharacterIsSmoothedButStopsAtOnce) {
  run([] {
    VmSkeletonActor* a = character(200, 0);
    const float step = 4.0f / 60.0f;  // one frame at the base speed of 4 a second
    struct Case {
      const char* what;
      s32 status;
      int neck;
      float run_speed, previous, len, ratio;
    } cases[] = {
        {"one full step from standing", G_NOR_IDLE, 1, 4.0f, 0.0f, step, 0.25f},
        {"one full step while running", G_NOR_IDLE, 1, 4.0f, 1.0f, step, 1.0f},
        {"a full step over two frames", G_NOR_IDLE, 2, 4.0f, 0.0f, step, 0.125f},
        {"riding: twice the step expected", G_NOR_PLOOVER, 1, 4.0f, 0.0f, step, 0.125f},
        {"stopping: no smoothing", G_NOR_IDLE, 1, 4.0f, 2.0f, 0.00005f, 0.0f},
        {"no speed", G_NOR_IDLE, 1, 0.0f, 1.0f, step, 0.75f},
        {"capped", G_NOR_IDLE, 1, 4.0f, 3.0f, 40 * step, 3.0f},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      VmActor::emulate_game_status = c.status;
      qedb.neck = c.neck;
      a->SetMoveSpeed(c.run_speed);
      a->move_vec_ratio = c.previous;
      float vec[4] = {0.6f * c.len, 0.0f, 0.8f * c.len, 0.0f};
      const float r = a->GetMoveVectorRatio(vec);
      EXPECT_NEAR(r, c.ratio, 1e-5f);
      EXPECT_EQ(a->move_vec_ratio, r);  // carried to the next frame
    }
  });
}

TEST(SkeletonMove, MoveRatioOfThePadDrivenCharacterIsTheSticksWeight) {
  run([] {
    VmSkeletonActor* a = character(200, 0);
    VmActor::control_actor = a;
    float none[4] = {};
    struct Case {
      const char* what;
      float weight;
      char moving;
      float run_speed;
      float ratio;
    } cases[] = {
        {"walk", 1.0f / 3, 0, 4.0f, 1.0f / 3},
        {"run", 1.0f, 1, 4.0f, 1.0f},
        {"moving without a weight walks", 0.0f, 1, 4.0f, 1.0f / 3},
        {"standing", 0.0f, 0, 4.0f, 0.0f},
        {"a faster character runs faster", 1.0f, 1, 8.0f, 2.0f},
        {"capped", 1.0f, 1, 16.0f, 3.0f},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      a->mot_weight = c.weight;
      a->is_moving = c.moving;
      a->SetMoveSpeed(c.run_speed);
      a->move_vec_ratio = 0.5f;  // not carried over
      EXPECT_FLOAT_EQ(a->GetMoveVectorRatio(none), c.ratio);
    }
    // Auto-running, the character measures its displacement like any other.
    VmControlActor::is_auto_running = 1;
    a->SetMoveSpeed(4.0f);
    a->move_vec_ratio = 0.0f;
    a->mot_weight = 1.0f;
    EXPECT_FLOAT_EQ(a->GetMoveVectorRatio(none), 0.0f);
  });
}

TEST(SkeletonMove, ClearMotResIdForcesOnlyMovingMotionsToBeQueuedAgain) {
  run([] {
    VmSkeletonActor* a = character(200, 0);
    struct Case {
      const char* what;
      s32 status;
      float ratio;
      bool cleared;
    } cases[] = {
        {"standing", G_NOR_IDLE, 0.0f, false},
        {"battle stance", G_BTL_IDLE, 0.0f, false},
        {"dead", G_NOR_DEAD, 0.4f, false},
        {"resting", G_NOR_OBL, 0.0f, false},
        {"walking", G_NOR_IDLE, 0.4f, true},
        {"running", G_NOR_IDLE, 0.6f, true},
        {"seated", G_SIT, 0.0f, true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      VmActor::emulate_game_status = c.status;
      a->move_vec_ratio = c.ratio;
      a->mot_resid = id("abc0");
      a->ClearMotResId();
      EXPECT_EQ(a->mot_resid, c.cleared ? id("    ") : id("abc0"));
    }
  });
}

// ---- Position and facing ---------------------------------------------------------------------

TEST(SkeletonMove, DrawnPositionTakesAnEighthOfTheWayPerElapsedFrame) {
  run([] {
    struct Case {
      int neck;
      float x;  // the drawn x after one step from 200 towards 208
    } cases[] = {{0, 200.0f}, {1, 201.0f}, {2, 201.875f}, {3, 202.640625f}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.neck);
      VmSkeletonActor* a = character(200, 0);
      a->dir[1] = 0.5f;
      a->VmActor::dir[1] = 0.5f;
      qedb.neck = c.neck;
      propose(a, 208, 0);
      a->OnMove();
      EXPECT_FLOAT_EQ(a->VmCollisionActor::pos[0], 208.0f);
      EXPECT_NEAR(a->pos[0], c.x, 1e-4f);
      EXPECT_FLOAT_EQ(a->pos[2], 0.0f);
      // Free run: the facing turns towards the move (yaw 0 along +x), as far as the frames go.
      EXPECT_NEAR(a->dir[1], 0.5f * std::pow(0.875f, c.neck), 1e-5f);
      delete a;
    }
  });
}

TEST(SkeletonMove, ScriptedMovesTakeTheWholeDifference) {
  run([] {
    VmSkeletonActor* a = character(200, 0);
    a->SetActorMove(10.0f, 0.0f);  // a straight move that stands still keeps running
    propose(a, 203, 4);
    a->OnMove();
    EXPECT_FLOAT_EQ(a->pos[0], 203.0f);
    EXPECT_FLOAT_EQ(a->pos[2], 4.0f);
  });
}

TEST(SkeletonMove, ARiderWithoutItsMountDoesNotMoveOrFadeIn) {
  run([] {
    VmSkeletonActor* a = character(200, 0);
    VmActor::emulate_game_status = G_NOR_PLOOVER;
    propose(a, 208, 0);
    for (int i = 0; i < 10; ++i) a->OnMove();
    EXPECT_FLOAT_EQ(a->pos[0], 200.0f);
    EXPECT_FLOAT_EQ(a->alpha_base, 0.0f);
  });
}

TEST(SkeletonMove, FacingFollowsTheControlDirectionOutsideFreeRunAndWraps) {
  run([] {
    VmSkeletonActor* a = character(200, 0);
    a->IsFreeRun(0);
    a->dir[1] = 3.0f;
    a->VmActor::dir[1] = -3.0f;  // the control direction is taken from here each frame
    a->OnMove();
    // The short way round: from 3.0 towards -3.0 is +0.283, an eighth of it per frame.
    EXPECT_NEAR(a->dir[1], 3.0f + 0.125f * 0.283f, 1e-4f);
    for (int i = 0; i < 60; ++i) a->OnMove();
    EXPECT_NEAR(a->dir[1], -3.0f, 1e-3f);
    EXPECT_GE(a->dir[1], -3.1415f);
  });
}

TEST(SkeletonMove, LockedOrBlownBackCharactersKeepTheirFacing) {
  run([] {
    for (int lock = 0; lock < 2; ++lock) {
      SCOPED_TRACE(lock);
      VmSkeletonActor* a = character(200, 0);
      VmSkeletonActor* caster = character(200, -8);
      a->dir[1] = 1.0f;
      if (lock) a->IsDirectionLock(1);
      else a->SetBlowBack(caster, 0, 0, 7);
      propose(a, 200, 8);
      a->OnMove();
      EXPECT_FLOAT_EQ(a->dir[1], 1.0f);
      delete a;
      delete caster;
    }
  });
}

TEST(SkeletonMove, AdjustDirTurnsByTheRemainingAngleWithoutOvershoot) {
  run([] {
    VmSkeletonActor* a = character(200, 0);
    a->IsAdjustDir(1);
    a->AdjustDir.ang_ofs = 0.25f;
    a->AdjustDir.speed = -0.1f;
    a->dir[1] = 0.0f;
    for (int i = 0; i < 5; ++i) a->OnMove();
    EXPECT_NEAR(a->dir[1], -0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(a->AdjustDir.ang_ofs, 0.0f);
  });
}

// An actor to glue to: every element point at (210, -1, 0), facing yaw 1.
class Anchor : public VmSkeletonActor {
 public:
  int GetElem(int, float* v) override {
    v[0] = 210.0f, v[1] = -1.0f, v[2] = 0.0f, v[3] = 1.0f;
    return 1;
  }
};

TEST(SkeletonMove, GlueFollowsTheAnchorAndAVanishedAnchorEndsIt) {
  run([] {
    auto* host = new Anchor;
    host->VmActor::dir[1] = host->dir[1] = 1.0f;
    host->pos[0] = 210.0f, host->pos[1] = 0.5f;
    struct Case {
      const char* what;
      int eid;
      float y, yaw;  // the glued character's drawn height and facing after one step
    } cases[] = {
        // The two face each other.
        {"an element point", VmActor::EID_CHEST, -1.0f, VmActorWrapAngle(1.0f + 3.1415f)},
        // On the ground under the anchor, at its feet's height; the facing is the character's.
        {"the ground point", VmActor::EID_GROUND, 0.5f, 0.3f},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      VmSkeletonActor* a = character(200, 0);
      a->eidlink_no = c.eid;
      a->eidlink_actor = host;
      a->eidlink_offset[0] = 2.0f;  // two ahead of the anchor along its facing
      a->dir[1] = 0.3f;
      a->OnMove();
      EXPECT_NEAR(a->pos[0], 210.0f + 2.0f * std::cos(1.0f), 1e-4f);
      EXPECT_NEAR(a->pos[1], c.y, 1e-4f);
      EXPECT_NEAR(a->pos[2], -2.0f * std::sin(1.0f), 1e-4f);
      EXPECT_NEAR(a->dir[1], c.yaw, 1e-5f);
      EXPECT_EQ(a->eidlink_no, c.eid);
      delete a;
    }
    // A glue to nothing or to itself ends.
    VmSkeletonActor* a = character(200, 0);
    for (VmActor* tar : {static_cast<VmActor*>(nullptr), static_cast<VmActor*>(a)}) {
      a->eidlink_no = VmActor::EID_CHEST;
      a->eidlink_actor = tar;
      a->OnMove();
      EXPECT_EQ(a->eidlink_no, -1);
    }
  });
}

// ---- Fades -------------------------------------------------------------------------------------

// A character whose files a case declares read or not.
class Loaded : public VmSkeletonActor {
 public:
  int ready = 1;
  int IsReadComplete() override { return ready; }
};

Loaded* loaded(float x, float z) {
  auto* a = new Loaded;
  const float p[4] = {x, 0.0f, z, 1.0f};
  for (int i = 0; i < 4; ++i) {
    a->VmActor::pos[i] = a->VmAtelActor::pos[i] = a->VmControlActor::pos[i] = p[i];
    a->VmCollisionActor::pos[i] = a->pos[i] = p[i];
  }
  return a;
}

TEST(SkeletonMove, AReadCharacterFadesInOverThirtyTwoFrames) {
  run([] {
    struct Case {
      const char* what;
      int neck, steps;
      float alpha_base;
    } cases[] = {
        {"31 frames", 1, 31, 31.0f / 32},
        {"32 frames", 1, 32, 1.0f},
        {"40 frames: no further", 1, 40, 1.0f},
        {"8 steps of 2 frames", 2, 8, 0.5f},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Loaded* a = loaded(200, 0);
      EXPECT_FLOAT_EQ(a->alpha_base, 0.0f);
      qedb.neck = c.neck;
      for (int i = 0; i < c.steps; ++i) a->OnMove();
      EXPECT_FLOAT_EQ(a->alpha_base, c.alpha_base);
      delete a;
    }
    qedb.neck = 1;
    // Not read yet: it stays invisible.
    Loaded* a = loaded(200, 0);
    a->ready = 0;
    for (int i = 0; i < 40; ++i) a->OnMove();
    EXPECT_FLOAT_EQ(a->alpha_base, 0.0f);
    EXPECT_EQ(a->is_enable_sort_draw, 1);
    // A rider waits for its mount's files too.
    Loaded* mount = loaded(200, 4);
    mount->ready = 0;
    a->ready = 1;
    a->link_actor = mount;
    VmActor::emulate_game_status = G_NOR_PLOOVER;
    for (int i = 0; i < 8; ++i) a->OnMove();
    EXPECT_FLOAT_EQ(a->alpha_base, 0.0f);
    mount->ready = 1;
    for (int i = 0; i < 8; ++i) a->OnMove();
    EXPECT_FLOAT_EQ(a->alpha_base, 0.25f);
    a->link_actor = nullptr;
  });
}

TEST(SkeletonMove, TheOwnCharacterFadesOutInFirstPersonView) {
  run([] {
    Loaded* a = loaded(200, 0);
    for (int i = 0; i < 32; ++i) a->OnMove();
    ASSERT_FLOAT_EQ(a->alpha_base, 1.0f);
    VmActor::control_actor = a;
    VmControlActor::is_first_person_view = 1;
    a->clip_flag.set_is_clip(true);
    for (int i = 0; i < 4; ++i) a->OnMove();
    // The fade-in still adds (capped at 1) before the fade-out takes: 1 - 0.0625, then
    // 0.03125 less a frame.
    EXPECT_FLOAT_EQ(a->alpha_base, 0.9375f - 3 * 0.03125f);
    EXPECT_FALSE(a->clip_flag.is_clip());
    EXPECT_EQ(a->is_enable_sort_draw, 1);
    for (int i = 0; i < 40; ++i) a->OnMove();
    EXPECT_FLOAT_EQ(a->alpha_base, 0.0f);
    VmControlActor::is_first_person_view = 0;
  });
}

}  // namespace skeleton_move_test

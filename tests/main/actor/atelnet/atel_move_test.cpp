// A character's movement between reports: the smoothing over the reported frames, the snap of
// a far report (never on a lift), turn actions beyond an eighth of a turn, the direction wrap
// of the actor's copy, the debug move mode, and the model that follows its leader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/render/db.h"
#include "tests/main/core/res_fixture.h"

namespace atel_move_test {

// An actor that records the actions asked of it and may stand on a lift.
class RecActor : public VmActor {
 public:
  void SetAction(u32 id, VmActor*, CVmSchStatus*) override { actions.push_back(id); }
  int IsOnLift() override { return onLift; }
  std::vector<u32> actions;
  int onLift = 0;
};

struct Char {
  explicit Char(bool withActor, u8 kind = 2) {
    b = new VmAtelBuff;
    b->id = {10, 0x01000010};
    b->type = kind;
    if (withActor) {
      actor = new RecActor;
      b->actp = actor;
      b->ResFlag = 1;
    }
    qedb.neck = 1;
    DebugMoveMode = 0;
  }
  ~Char() {
    delete b;  // and its actor
    DebugMoveMode = 0;
    SpBossCopyFlag = 0;
    qedb.neck = 1;
  }
  void report(float x, float y, float z, s16 frames) {
    const float p[4] = {x, y, z, 1.0f};
    std::memcpy(b->spos, p, sizeof p);
    b->MoveMainTime = frames;
    b->SevRecFlag = 1;
  }
  VmAtelBuff* b = nullptr;
  RecActor* actor = nullptr;
};

TEST(CharMove, TheWayIsSpreadOverTheReportedFrames) {
  restest::run([] {
    struct Case {
      s16 frames;
      s32 neck;
      std::vector<float> xs;  // x after each frame, from 0 toward 8
    };
    const Case cases[] = {{4, 1, {2.0f, 4.0f, 6.0f, 8.0f, 8.0f}}, {3, 2, {16.0f / 3.0f, 8.0f}}};
    for (const Case& c : cases) {
      Char ch(false);
      ch.report(8.0f, 0.0f, 0.0f, c.frames);
      qedb.neck = c.neck;
      for (std::size_t i = 0; i < c.xs.size(); ++i) {
        ch.b->CalcMove();
        EXPECT_NEAR(ch.b->pos[0], c.xs[i], 1e-5f) << c.frames << " frames, step " << c.neck << ", frame " << i;
      }
      EXPECT_EQ(ch.b->pos[0], 8.0f);
      EXPECT_LE(ch.b->LocalMoveCount, 0);
    }
  });
}

TEST(CharMove, AFarReportSnapsExceptOnALift) {
  restest::run([] {
    struct Case {
      float distance;
      int onLift;
      float after;  // pos x after one frame of four
    };
    const Case cases[] = {{12.5f, 0, 12.5f}, {11.9f, 0, 11.9f / 4.0f}, {30.0f, 1, 7.5f}};  // on a lift: smoothed however far
    for (const Case& c : cases) {
      Char ch(true, 0);
      ch.actor->onLift = c.onLift;
      ch.report(c.distance, 0.0f, 0.0f, 4);
      ch.b->CalcMove();
      EXPECT_NEAR(ch.b->pos[0], c.after, 1e-5f) << c.distance << (c.onLift ? " on a lift" : "");
      if (c.distance > 12.0f && !c.onLift) {
        EXPECT_EQ(ch.actor->VmActor::pos[0], c.distance);
      }
    }
  });
}

TEST(CharMove, OnlyMoreThanAnEighthOfATurnStartsATurnAction) {
  restest::run([] {
    const float unit = 6.283f / 4096.0f;
    struct Case {
      float from, to;  // in 4096ths of a turn (mid-unit, so the truncation is exact)
      u32 action;      // 0: none
    };
    const Case cases[] = {
        {0.0f, 512.5f, 0},
        {0.0f, 513.5f, AtelMotionId("@tr0")},
        {513.5f, 0.0f, AtelMotionId("@tl0")},
        {512.5f, 0.0f, 0},
    };
    for (const Case& c : cases) {
      Char ch(true);
      ch.b->OldDirction = c.from * unit;
      ch.b->dir[1] = ch.b->sdir[1] = c.to * unit;
      ch.b->CalcMove();
      const std::vector<u32> want = c.action ? std::vector<u32>{c.action} : std::vector<u32>{};
      EXPECT_EQ(ch.actor->actions, want) << c.from << " to " << c.to;
      EXPECT_EQ(ch.b->OldDirction, c.to * unit);
      // The suppressing flag keeps the turn still.
      Char held(true);
      held.b->TurnOnFlag = 1;
      held.b->OldDirction = c.from * unit;
      held.b->dir[1] = c.to * unit;
      held.b->CalcMove();
      EXPECT_TRUE(held.actor->actions.empty());
    }
  });
}

TEST(CharMove, TheActorsDirectionIsWrapped) {
  restest::run([] {
    struct Case {
      float in, out;
    };
    const Case cases[] = {{7.0f, std::fmod(7.0f, 3.1415f)}, {4.0f, 4.0f - 6.283f}, {-4.0f, -4.0f + 6.283f},
                          {-7.0f, std::fmod(-7.0f, -3.1415f)}, {1.0f, 1.0f}, {3.1415f, 3.1415f}};
    for (const Case& c : cases) {
      EXPECT_FLOAT_EQ(AtelDirWrap(c.in), c.out) << c.in;
      Char ch(true, 1);
      ch.b->dir[1] = c.in;
      ch.b->CopyAllPos();
      EXPECT_FLOAT_EQ(ch.actor->VmActor::dir[1], c.out) << c.in;
    }
    // Doors, lifts and models are not placed by the copy.
    Char door(true, 3);
    door.b->pos[0] = 5.0f;
    door.b->CopyAllPos();
    EXPECT_EQ(door.actor->VmActor::pos[0], 0.0f);
  });
}

TEST(CharMove, TheDebugModeLeavesThePositionWhereTheCountRanOut) {
  restest::run([] {
    Char ch(false);
    DebugMoveMode = 1;
    ch.report(8.0f, 0.0f, 0.0f, 2);
    ch.b->CalcMove();
    EXPECT_FLOAT_EQ(ch.b->pos[0], 4.0f);
    ch.b->CalcMove();
    EXPECT_FLOAT_EQ(ch.b->pos[0], 8.0f);
    ch.report(20.0f, 0.0f, 0.0f, 0);
    ch.b->CalcMove();
    EXPECT_FLOAT_EQ(ch.b->pos[0], 8.0f);
  });
}

TEST(CharMove, TheFollowerModelTakesItsLeadersPlace) {
  restest::run([] {
    Char leader(false), follower(false);
    leader.b->Equip[0] = 776;
    follower.b->Equip[0] = 777;
    leader.report(3.0f, 4.0f, 5.0f, 0);
    follower.report(-9.0f, 0.0f, 0.0f, 0);
    SpBossCopyFlag = 0;
    follower.b->CalcMove();  // the leader has not moved this frame: the follower keeps its own
    EXPECT_EQ(follower.b->pos[0], -9.0f);
    leader.b->CalcMove();
    follower.b->CalcMove();
    EXPECT_EQ(follower.b->pos[0], 3.0f);
    EXPECT_EQ(follower.b->spos[2], 5.0f);
    EXPECT_EQ(SpBossCopyFlag, 0);
  });
}

}  // namespace atel_move_test

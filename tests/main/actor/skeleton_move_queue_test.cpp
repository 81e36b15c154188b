// The skeleton actor's default motion on a model read from a served installation: what the move
// step queues on the motion layers as the player's stick weight goes from standing to walking
// and running, that the same motion only changes its speed, the battle stance, a character
// held by a schedule, and a lost motion queued again.
#include <gtest/gtest.h>

#include "main/actor/skeleton_actor.h"
#include "main/core/pad.h"
#include "tests/main/actor/skeleton_fixture.h"

namespace skeleton_move_queue_test {

using namespace skeltest;

constexpr u32 id(const char (&s)[5]) { return SklFourCC(s); }

class SkeletonQueueTest : public SkeletonTest {};

// The model file: the figure, no traits, and the four default motions of 60 frames.
std::vector<u8> modelWithMotions() {
  return fileOf("skl ", {skdRes(), cibRes(noTraits()), modRes(stillMotion(60), "idl0"), modRes(stillMotion(60), "wlk0"),
                         modRes(stillMotion(60), "run0"), modRes(stillMotion(60), "btl0")});
}

TEST_F(SkeletonQueueTest, TheStickWeightQueuesIdleWalkAndRunAndASpeedChangeQueuesNothing) {
  install(7052, modelWithMotions());
  world([&] {
    QeResourceFile* f = QeResourceFile::ReferenceRead(7052, nullptr, nullptr, 0, 0);
    settle();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->IsReadDone());
    auto* a = new VmSkeletonActor(0u);
    a->SetModel(f);  // a character without a buffer plays its model's own motions
    ASSERT_NE(a->obj->GetSkdp(), nullptr);
    // The player's character: its move ratio is the stick's weight (0, 1/3 or 1) times its
    // move speed over the base speed of 4.
    VmActor::control_actor = a;
    QePad& p = pad.pad[0];
    p.key = p.just = p.just_up = p.rept = 0;
    p.lx = p.ly = p.rx = p.ry = 128;
    PaMotionQueList& base = a->obj->motionMan.motionQueList[0];
    struct Step {
      const char* what;
      s32 status;
      u16 stick_y;  // 128 centre, 64 half up (walk), 0 full up (run)
      float run_speed;
      u32 queued;  // the newest motion of layer 0
      float speed;
      bool new_queue;
    } steps[] = {
        {"standing", G_NOR_IDLE, 128, 4.0f, id("idl0"), 1.0f, true},
        {"still standing", G_NOR_IDLE, 128, 4.0f, id("idl0"), 1.0f, false},
        {"ratio 0.4 walks", G_NOR_IDLE, 64, 4.8f, id("wlk0"), 1.2f, true},
        {"a faster walk changes the speed only", G_NOR_IDLE, 64, 5.4f, id("wlk0"), 1.35f, false},
        {"ratio 0.6 runs", G_NOR_IDLE, 0, 2.4f, id("run0"), 0.6f, true},
        {"battle stance", G_BTL_IDLE, 128, 4.0f, id("btl0"), 1.0f, true},
    };
    for (const Step& s : steps) {
      SCOPED_TRACE(s.what);
      VmActor::emulate_game_status = s.status;
      p.ly = s.stick_y;
      a->SetMoveSpeed(s.run_speed);
      PaQue* before = base.GetTail();
      a->OnMove();
      PaQue* q = base.GetTail();
      ASSERT_NE(q, nullptr);
      EXPECT_EQ(q->GetResId(), s.queued);
      EXPECT_EQ(q != before, s.new_queue);
      ASSERT_TRUE(q->IsKindOf(&PaMotionQue::classPaMotionQue));
      EXPECT_FLOAT_EQ(static_cast<PaMotionQue*>(q)->speed, s.speed);
      EXPECT_FLOAT_EQ(a->mot_speed, s.speed);
      EXPECT_EQ(a->is_motionque_empty, 0);
    }
    // While a schedule holds the character (its reference count) the move step queues no
    // default motion.
    a->ref_cnt = 1;
    VmActor::emulate_game_status = G_NOR_IDLE;
    p.ly = 0;
    PaQue* held = base.GetTail();
    a->OnMove();
    EXPECT_EQ(base.GetTail(), held);
    EXPECT_EQ(a->mot_resid, a->mot_btl_resid);
    a->ref_cnt = 0;
    VmActor::emulate_game_status = G_BTL_IDLE;
    p.ly = 128;

    // A lost default motion is queued again on the next step.
    a->mot_resid = id("    ");
    PaQue* before = base.GetTail();
    a->OnMove();
    EXPECT_NE(base.GetTail(), before);
    EXPECT_EQ(a->mot_resid, a->mot_btl_resid);
    VmActor::control_actor = nullptr;
    VmActor::emulate_game_status = G_NOR_IDLE;
    p.ly = 128;
  });
}

}  // namespace skeleton_move_queue_test

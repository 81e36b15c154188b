// The control layer's scripted moves (blow-back, approach, back-jump, straight move), the
// approach point, offline targeting, and actions: their files loaded from a served
// installation, the "main" schedule started once caster and targets are read, the cancels, the
// load-skip rule and the locks that every path gives back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_effect.h"
#include "main/actor/collision_actor.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/compact.h"
#include "main/effect/effect.h"
#include "main/effect/scheduler.h"
#include "main/text/command.h"
#include "main/text/msg_zur.h"
#include "main/ui/ob_data.h"
#include "main/windows/status/ob_menu_magic.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/actor/actor_world.h"
#include "tests/main/actor/skeleton_fixture.h"
#include "tests/main/net/sys_ps2/network_up.h"
#include "tests/main/text/chat_log.h"
#include "tests/main/text/command_recorder.h"
#include "tests/main/windows/setup/window_hooks_fixture.h"
#include "tools/datapack/effect.h"

namespace control_action_test {

constexpr float kPi = 3.14159265f;

// A character whose eight damage points lie on the unit circle around it, world-oriented:
// N (1, 0, 0) ahead of facing 0, then every eighth turn clockwise seen from above (E is -z).
class Body : public VmControlActor {
 public:
  int read = 1;
  int name_x = -1, name_y = -1;  // the name's screen point in pixels; -1: not visible
  void GetElemLocal(int eid, float* out) override {
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = 1.0f;
    if (eid >= EID_DAM_N && eid <= EID_DAM_NW) {
      const float a = static_cast<float>(eid - EID_DAM_N) * kPi / 4;
      out[0] = std::cos(a);
      out[2] = -std::sin(a);
    }
  }
  int IsReadComplete() override { return read; }
  int GetNamePos(int* scr, float&, u32&) override {
    if (name_x < 0) return 0;
    scr[0] = name_x * 16;
    scr[1] = name_y * 16;
    return 1;
  }
};

// A fighter whose attack reach (the length of its EID_REACH_A point) a case chooses.
class Fighter : public VmSkeletonActor {
 public:
  Fighter() : VmSkeletonActor(0u) {}
  float reach = 0.0f;
  void GetElemLocal(int eid, float* out) override {
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = 1.0f;
    if (eid == EID_REACH_A) out[0] = reach;
  }
};

// Every position copy of `a` at (x, y, z).
void placeAll(VmControlActor* a, float x, float y, float z) {
  const float p[4] = {x, y, z, 1.0f};
  for (int i = 0; i < 4; ++i) a->VmActor::pos[i] = a->VmAtelActor::pos[i] = a->VmControlActor::pos[i] = p[i];
  if (auto* c = dynamic_cast<VmCollisionActor*>(a))
    for (int i = 0; i < 4; ++i) c->VmCollisionActor::pos[i] = p[i];
  if (auto* s = dynamic_cast<VmSkeletonActor*>(a))
    for (int i = 0; i < 4; ++i) s->pos[i] = p[i];
}

Body* body(float x, float z, float facing = 0.0f) {
  auto* b = new Body;
  placeAll(b, x, 0.0f, z);
  b->dir[1] = b->VmActor::dir[1] = facing;
  return b;
}

// ---- Blow-back ------------------------------------------------------------------------------

TEST(ControlActionMoves, BlowBackLevelTable) {
  const BlowBackPara want[8] = {{0.0f, 0.0f, 0.0f},         {0.083333336f, 0.075f, 5.0f}, {0.16666667f, 0.15f, 5.0f},
                                {0.16666667f, 0.15f, 10.0f}, {0.16666667f, 0.15f, 18.0f},  {0.16666667f, 0.125f, 30.0f},
                                {0.16666667f, 0.1f, 35.0f},  {0.16666667f, 0.05f, 45.0f}};
  for (int l = 0; l < 8; ++l) {
    EXPECT_EQ(BlowBackParaTab[l].power, want[l].power) << l;
    EXPECT_EQ(BlowBackParaTab[l].dumper, want[l].dumper) << l;
    EXPECT_EQ(BlowBackParaTab[l].ticks, want[l].ticks) << l;
  }
}

TEST(ControlActionMoves, BlowBackLevelsZeroAndSevenTickByTick) {
  actortest::run(false, [] {
    auto* buf = new VmAtelBuff;
    Body* caster = body(0, 0);
    Body* hit = body(3, 0);
    hit->atel_work = buf;

    // Level 0: a zero vector, over on the first step; reference and lock come back.
    hit->SetBlowBack(caster, 11, 0, 0);
    EXPECT_EQ(hit->is_blowback, 1);
    EXPECT_EQ(hit->ref_cnt, 1);
    EXPECT_EQ(buf->lock_status_cnt, 1);
    float n[4] = {3.0f, 0.0f, 0.0f, 1.0f};
    hit->BlowBackControl(n);
    EXPECT_EQ(hit->is_blowback, 0);
    EXPECT_EQ(n[0], 3.0f);
    EXPECT_EQ(hit->ref_cnt, 0);
    EXPECT_EQ(buf->lock_status_cnt, 0);

    // Level 7: 1/6 a tick away from the caster for 45 ticks, then 5 % less each tick until the
    // step is below 0.003.
    hit->SetBlowBack(caster, 12, 0, 7);
    EXPECT_EQ(hit->blowback_resid, 12u);
    float expect_step = 0.16666667f;
    int frames = 0;
    while (hit->is_blowback && frames < 500) {
      ++frames;
      const float before = n[0];
      hit->BlowBackControl(n);
      ASSERT_NEAR(n[0] - before, expect_step, 1e-5f) << "frame " << frames;
      EXPECT_EQ(n[2], 0.0f);
      if (frames >= 45) expect_step *= 0.95f;
    }
    // The 45th frame is the first to decay: after frame 44 + k the step is (1/6) * 0.95^k,
    // below 0.003 first for k = 79.
    EXPECT_EQ(frames, 44 + 79);
    EXPECT_EQ(buf->lock_status_cnt, 0);
    EXPECT_EQ(hit->ref_cnt, 0);

    // A frame of three ticks makes three steps.
    hit->SetBlowBack(caster, 12, 0, 7);
    qedb.neck = 3;
    const float before = n[0];
    hit->BlowBackControl(n);
    EXPECT_NEAR(n[0] - before, 3 * 0.16666667f, 1e-5f);
    qedb.neck = 1;

    // A second blow-back while one runs takes no second lock.
    hit->SetBlowBack(caster, 13, 1, 3);
    EXPECT_EQ(buf->lock_status_cnt, 1);
    EXPECT_EQ(hit->ref_cnt, 1);
    EXPECT_LT(hit->blowback_vec[0], 0.0f) << "reversed: towards the caster";
    delete hit;
    delete caster;
    delete buf;
  });
}

TEST(ControlActionMoves, APullStopsPointNineShortOfTheCaster) {
  actortest::run(false, [] {
    Body* caster = body(0, 0);
    Body* hit = body(0, 4);
    hit->SetBlowBack(caster, 1, 1, 7);
    float n[4] = {0.0f, 0.0f, 4.0f, 1.0f};
    for (int f = 0; f < 200 && hit->is_blowback; ++f) hit->BlowBackControl(n);
    EXPECT_EQ(hit->is_blowback, 0);
    // Full steps of 1/6 from 4.0 stop at 1.0 (the next would end at 0.83); the decaying steps
    // creep on but never inside 0.9.
    EXPECT_GE(n[2], 0.9f);
    EXPECT_LT(n[2], 1.0f);
  });
}

TEST(ControlActionMoves, NoBlowBackWhileRidingOrFishingOrWithoutCasterOrLevel) {
  actortest::run(false, [] {
    auto* buf = new VmAtelBuff;
    Body* caster = body(0, 0);
    Body* hit = body(2, 0);
    hit->atel_work = buf;
    for (s32 st : {G_NOR_PLOOVER, G_NOR_FISHING, G_NOR_FISHING1, G_NOR_FISHING3, G_NOR_FISHING6}) {
      buf->game_status = static_cast<GAME_STATUS>(st);
      hit->SetBlowBack(caster, 1, 0, 5);
      EXPECT_EQ(hit->is_blowback, 0) << st;
    }
    buf->game_status = G_NOR_IDLE;
    hit->SetBlowBack(nullptr, 1, 0, 5);
    hit->SetBlowBack(caster, 1, 0, 8);
    hit->SetBlowBack(caster, 1, 0, -1);
    EXPECT_EQ(hit->is_blowback, 0);
    EXPECT_EQ(buf->lock_status_cnt, 0);
    EXPECT_EQ(hit->ref_cnt, 0);
    delete hit;
    delete caster;
    delete buf;
  });
}

// ---- Approach point ---------------------------------------------------------------------------

TEST(ControlActionMoves, ApproachPointByQuadrant) {
  eetest::LogCapture cap;
  nettest::NetworkUp network;  // the report carries the place that ErrNoSet recorded
  actortest::run(false, [&] {
    Body* target = body(10, 0);
    struct Case {
      float x, z, facing;
      float want_x, want_z;
      const char* what;
    } cases[] = {
        // Straight ahead (r.z = 0) is quadrant 3, whose cardinal after W is N.
        {15, 0, 0.0f, 11.0f, 0.0f, "ahead: quadrant 3 gives N"},
        // Forward 0 counts as ahead: r.x = 0 is quadrant 3 too, and W lies on r.
        {10, 5, 0.0f, 10.0f, 1.0f, "left, forward 0: W"},
        {10, -5, 0.0f, 10.0f, -1.0f, "right: E"},
        {5, 0, 0.0f, 9.0f, 0.0f, "behind: S"},
        // The target faces -z; the mover stands in front of it, yet the world-oriented N is
        // taken (right only for facing 0).
        {10, -5, kPi / 2, 11.0f, 0.0f, "turned target: still the world's N"},
    };
    for (const Case& c : cases) {
      Body* mover = body(c.x, c.z);
      target->dir[1] = c.facing;
      float out[4];
      VmControlActor::GetApproachPoint(out, mover, target);
      EXPECT_NEAR(out[0], c.want_x, 1e-4f) << c.what;
      EXPECT_NEAR(out[2], c.want_z, 1e-4f) << c.what;
      EXPECT_EQ(out[3], 1.0f);
      delete mover;
    }
    target->dir[1] = 0.0f;

    // Between two points the outline's crossing with the line to the mover.
    Body* mover = body(15, 2);
    float out[4];
    VmControlActor::GetApproachPoint(out, mover, target);
    const float rx = 5.0f, rz = 2.0f, ox = out[0] - 10.0f, oz = out[2];
    EXPECT_NEAR(rz * ox - rx * oz, 0.0f, 1e-4f) << "on the line to the mover";
    EXPECT_GT(ox, 0.7071f);
    EXPECT_LT(ox, 1.0f) << "between NW and N";
    EXPECT_EQ(cap.lines(), "");

    // No quadrant for a position that is not a number: reported, and N is used.
    mover->VmControlActor::pos[0] = std::nanf("");
    VmControlActor::GetApproachPoint(out, mover, target);
    EXPECT_NE(cap.lines().find(kQuadrantError), std::string::npos);
    EXPECT_NE(cap.lines().find("control_action.cpp("), std::string::npos);
    delete mover;
  });
}

TEST(ControlActionMoves, LineCrossingAndItsParallelCase) {
  eetest::LogCapture cap;
  actortest::run(false, [&] {
    float o[4] = {0, 0, 0, 1}, r[4] = {1, 0, 1, 1}, a[4] = {2, 0, 0, 1}, b[4] = {0, 0, 2, 1};
    float out[4];
    GetIntsecOf2Line(out, o, r, a, b);
    EXPECT_NEAR(out[0], 1.0f, 1e-5f);
    EXPECT_NEAR(out[2], 1.0f, 1e-5f);
    EXPECT_EQ(cap.lines(), "");
    float c[4] = {3, 0, 3, 1};
    float q1[4] = {1, 0, 0, 1};
    float q2[4] = {4, 0, 3, 1};
    GetIntsecOf2Line(out, o, c, q1, q2);  // parallel to the direction
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_NE(cap.lines().find(kDivideByZeroError), std::string::npos);
  });
}

// ---- Approach, back-jump, straight move -------------------------------------------------------

TEST(ControlActionMoves, ApproachRunsToReachDistanceAndFacesTheTarget) {
  actortest::run(false, [] {
    Body* target = body(10, 0);
    auto* f = new Fighter;
    f->reach = 1.0f;
    placeAll(f, 20, 0, 0);
    f->Approach(target, 100.0f, 0.5f);
    EXPECT_EQ(f->is_approach, 1);
    float n[4] = {20.0f, 0.0f, 0.0f, 1.0f};
    // The point is N (11, 0, 0); reach 1 leaves 8 to run at 0.5 a tick.
    for (int t = 1; t <= 16; ++t) {
      f->ApproachControl(n);
      ASSERT_NEAR(n[0], 20.0f - 0.5f * t, 1e-4f) << t;
    }
    EXPECT_NEAR(f->VmControlActor::dir[1], -kPi, 1e-3f) << "facing -x";
    EXPECT_EQ(f->approach_timer, 0.0f) << "the last step was cut to what was left";
    EXPECT_EQ(f->is_approach, 1);
    f->ApproachControl(n);
    EXPECT_EQ(f->is_approach, 0);
    EXPECT_NEAR(n[0], 12.0f, 1e-4f);

    // Already within reach (0.005 beyond it): over at once, no move.
    f->reach = 1.495f;
    n[0] = 12.5f;
    f->Approach(target, 100.0f, 0.5f);
    f->ApproachControl(n);
    EXPECT_EQ(f->is_approach, 0);
    EXPECT_EQ(n[0], 12.5f);

    // The timer runs out: placed at reach distance at once, the collision and own positions
    // with it.
    f->reach = 1.0f;
    n[0] = 20.0f;
    f->Approach(target, 2.0f, 0.5f);
    f->ApproachControl(n);
    EXPECT_NEAR(n[0], 19.5f, 1e-4f);
    f->ApproachControl(n);
    EXPECT_EQ(f->is_approach, 0);
    EXPECT_NEAR(n[0], 12.0f, 1e-4f);
    EXPECT_NEAR(f->VmCollisionActor::pos[0], 12.0f, 1e-4f);
    EXPECT_NEAR(f->pos[0], 12.0f, 1e-4f);
    EXPECT_EQ(f->pos[3], 1.0f);

    // A back-jump clears the approach; an approach clears the back-jump.
    f->Approach(target, 5.0f, 0.5f);
    f->BackJump(5.0f, 0.5f);
    EXPECT_EQ(f->is_approach, 0);
    EXPECT_EQ(f->is_backjump, 1);
    EXPECT_EQ(f->approach_target, f);
    f->Approach(target, 5.0f, 0.5f);
    EXPECT_EQ(f->is_backjump, 0);

    // The target goes while the approach runs: it ends instead of reading a freed actor.
    delete target;
    EXPECT_EQ(f->is_approach, 0);
    EXPECT_EQ(f->approach_target, nullptr);
  });
}

TEST(ControlActionMoves, BackJumpReturnsToTheServerPosition) {
  actortest::run(false, [] {
    Body* a = body(0, 0);
    a->VmAtelActor::pos[0] = 2.0f;  // where the server has it
    a->dir[1] = 1.0f;
    a->BackJump(10.0f, 0.75f);
    float n[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    a->BackJumpControl(n);
    EXPECT_NEAR(n[0], 0.75f, 1e-5f);
    a->BackJumpControl(n);
    a->BackJumpControl(n);
    EXPECT_NEAR(n[0], 2.0f, 1e-5f) << "the last step is cut to what was left";
    a->BackJumpControl(n);
    EXPECT_EQ(a->is_backjump, 0);
    EXPECT_EQ(a->dir[1], 1.0f) << "the facing does not change";

    n[0] = 0.0f;
    a->BackJump(1.0f, 0.1f);
    a->BackJumpControl(n);
    EXPECT_EQ(a->is_backjump, 0);
    EXPECT_EQ(n[0], 2.0f) << "out of time: placed at once";
  });
}

TEST(ControlActionMoves, ActorMoveSlidesAheadForItsTicks) {
  actortest::run(false, [] {
    struct Case {
      float facing, timer;
      int neck;
      int frames;
      float steps;
    } cases[] = {
        {0.0f, 3.0f, 1, 3, 3.0f},
        {kPi / 2, 3.0f, 1, 3, 3.0f},
        {0.0f, 5.0f, 2, 3, 5.0f},  // frames of two ticks: 2 + 2 + the 1 left
    };
    for (const Case& c : cases) {
      Body* a = body(0, 0, c.facing);
      a->SetActorMove(c.timer, 0.5f);
      qedb.neck = c.neck;
      float n[4] = {0.0f, 0.0f, 0.0f, 1.0f};
      int frames = 0;
      while (a->is_actormove && frames < 10) {
        a->ActorMoveControl(n);
        ++frames;
      }
      EXPECT_EQ(frames, c.frames);
      EXPECT_NEAR(n[0], 0.5f * c.steps * std::cos(c.facing), 1e-4f);
      EXPECT_NEAR(n[2], -0.5f * c.steps * std::sin(c.facing), 1e-4f);
      delete a;
    }
    qedb.neck = 1;
  });
}

TEST(ControlActionMoves, TheFrameStepRunsTheScriptedMoves) {
  actortest::run(true, [] {
    Body* caster = body(0, 0);
    Body* a = body(2, 0);
    a->SetBlowBack(caster, 1, 0, 7);
    // Each frame's proposal starts from the server's position; the blow-back adds its step.
    a->OnMove();
    EXPECT_NEAR(a->VmControlActor::pos[0], 2.0f + 0.16666667f, 1e-5f);
    EXPECT_EQ(a->blowback_timer, 44.0f);
    // The player's own actor idles on line: the blow-back runs instead of the pad.
    VmActor::control_actor = a;
    a->OnMove();
    EXPECT_NEAR(a->VmControlActor::pos[0], 2.0f + 0.16666667f, 1e-5f);
    EXPECT_EQ(a->blowback_timer, 43.0f);
    VmActor::control_actor = nullptr;
    delete a;
    delete caster;
  });
}

// ---- Targeting ----------------------------------------------------------------------------------

TEST(ControlActionTargeting, NearestNameToTheCentreAndTheTargetCommand) {
  actortest::run(false, [] {
    VmControlActor::user_control_target = nullptr;
    commandtest::CommandRecorder commands;
    Body* me = body(0, 0);
    me->name_x = 2048, me->name_y = 2048;  // never itself
    Body* far = body(1, 0);
    far->name_x = 2100, far->name_y = 2048;
    Body* hidden = body(2, 0);  // not visible
    Body* near = body(3, 0);
    near->name_x = 2040, near->name_y = 2060;
    me->Targetting();
    EXPECT_EQ(VmControlActor::user_control_target, near);
    EXPECT_EQ(commands.count(), 0u) << "off line no command";

    // On line a character with a server record is targeted through the text command.
    auto* buf = new VmAtelBuff;
    buf->id.UniqueNo = 0x1234;
    far->atel_work = buf;
    is_playing = is_netconnected = 1;
    me->SetTarget(far);
    EXPECT_STREQ(commands.last(), "/target 4660");
    EXPECT_EQ(me->target, far);
    EXPECT_EQ(VmControlActor::user_control_target, far);
    me->SetTarget(hidden);  // no record: only the player's target
    EXPECT_EQ(commands.count(), 1u);
    EXPECT_EQ(VmControlActor::user_control_target, hidden);
    me->SetTarget(nullptr);
    EXPECT_EQ(VmControlActor::user_control_target, hidden);
    is_playing = is_netconnected = 0;
    VmActor::KillAll();
    delete buf;
    VmControlActor::user_control_target = nullptr;
  });
}

// ---- Actions ------------------------------------------------------------------------------------

using skeltest::R;
using skeltest::warned;
using skeltest::warnings;

// A status that notes when it is deleted.
class WatchedStatus : public CVmSchStatus {
 public:
  explicit WatchedStatus(bool* gone) : gone_(gone) {}
  ~WatchedStatus() override { *gone_ = true; }

 private:
  bool* gone_;
};

// An action file holding a "main" schedule of 1000 frames (or, without, an other one).
std::vector<u8> actionFile(bool with_main = true) {
  return skeltest::fileOf("act ", {skeltest::Chunk{R::Scheduler, with_main ? "main" : "else",
                                                   datapack::writeScheduler(0, 1000, 0, {})}});
}

// A character with its server record.
struct Char {
  Body* actor;
  VmAtelBuff* buf;
};

// The running schedule tasks whose caster is `a`.
int tasksOf(VmActor* a) {
  int n = 0;
  for (QeSchedulerTask* t = QeSchedulerTask::top_task; t; t = t->next_task)
    if (t->GetCaster() == static_cast<VmAttachActor*>(a)) ++n;
  return n;
}

class ControlActionTest : public skeltest::SkeletonTest {
 protected:
  void SetUp() override {
    skeltest::SkeletonTest::SetUp();
    install(2805, actionFile());       // spell 4 (+1) of command 4
    install(2806, actionFile(false));  // a spell file without "main"
    install(2800 + 479, actionFile());  // the first follow-up effect
    install(3900 + 7, actionFile());   // command 7's action 7
    install(3000, {1, 2, 3});          // keeps 2807 to 2999 inside the file table, unwritten
  }

  // Runs body with the effect classes and the actor hooks installed.
  void scene(const std::function<void()>& body) {
    world([&] {
      windowstest::WindowHooks windows;
      QeEffectInstall();
      QeScheduler::SysInit();
      const QeEffectActorHooks saved_actor_hooks = QeGetEffectActorHooks();
      AtelInstallEffectHooks();
      // Every spell a second of recast (4 quarter seconds), so a fired spell shows on the menu's
      // countdown.
      std::vector<ObDataMagic> spells(kObMagicNum);
      for (int i = 0; i < kObMagicNum; ++i) {
        spells[i].no = static_cast<s16>(i);
        spells[i].recastTime = 4;
      }
      ObDataMagic* const saved_spells = g_pObDataMagic;
      const int saved_spell_num = g_ObDataMagicNum;
      g_pObDataMagic = spells.data();
      g_ObDataMagicNum = kObMagicNum;
      ObMenuMagicInitRecastTime();
      mem_alert = false;
      qedb.average_neck = 1;
      body();
      ObMenuMagicInitRecastTime();
      g_pObDataMagic = saved_spells;
      g_ObDataMagicNum = saved_spell_num;
      QeSchedulerTask::KillAll();
      QeScheduler::SysInit();
      VmActor::KillAll();
      for (Char& c : chars_) delete c.buf;
      chars_.clear();
      QeSetEffectActorHooks(saved_actor_hooks);
      QeSetResEffectHooks({});
      VmActor::control_actor = nullptr;
    });
  }

  Char& chara(u32 unique) {
    Char c{body(static_cast<float>(unique), 0), new VmAtelBuff};
    c.buf->id.UniqueNo = unique;
    c.buf->actp = c.actor;
    c.actor->atel_work = c.buf;
    chars_.push_back(c);
    return chars_.back();
  }

  // A status of command `cmd` (argument `arg`) by `caster` on `targets`, whose first result
  // has action number `action` and follow-up `proc`.
  static WatchedStatus* status(bool* gone, Char& caster, std::vector<Char*> targets, u32 cmd, u32 arg, u16 action,
                               u8 proc = 0) {
    auto* st = new WatchedStatus(gone);
    CVmMainToCalc* d = st->m_pclsData;
    d->m_pAtelBuff = caster.buf;
    d->m_uCmdNo = cmd;
    d->m_uCmdArg[0] = arg;
    d->m_sTargetSum = static_cast<s16>(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) d->m_pResult[i].m_pAtelBuff = targets[i]->buf;
    d->m_pResult[0].m_stResult[0].sub_kind = action;
    d->m_pResult[0].m_stResult[0].proc_kind = proc;
    return st;
  }

  std::vector<Char> chars_;
};

TEST_F(ControlActionTest, ASpellStartsItsMainScheduleWhenEveryoneIsRead) {
  scene([&] {
    chars_.reserve(4);
    Char& me = chara(1);
    Char& foe = chara(2);
    Char& other = chara(3);
    VmActor::control_actor = me.actor;
    bool gone = false;
    me.actor->UseMagic(status(&gone, me, {&foe, &other}, 4, 4, 5));
    EXPECT_EQ(me.buf->lock_status_cnt, 1);
    EXPECT_EQ(foe.buf->lock_status_cnt, 1);
    EXPECT_EQ(other.buf->lock_status_cnt, 1);
    settle();
    EXPECT_EQ(tasksOf(me.actor), 1);
    EXPECT_EQ(QeSchedulerTask::top_task->GetTarget(), static_cast<VmAttachActor*>(foe.actor));
    EXPECT_EQ(QeSchedulerTask::top_task->status->m_pclsData->m_uCmdNo, 4u) << "the task owns the status";
    EXPECT_EQ(ObMenuMagicGetRecastTime(4), 1) << "the player's spell goes on recast";
    ObMenuMagicInitRecastTime();
    for (Char* c : {&me, &foe, &other}) EXPECT_EQ(c->buf->lock_status_cnt, 0);
    EXPECT_FALSE(gone);
    QeSchedulerTask::KillAll();
    QeScheduler::SysInit();
    EXPECT_TRUE(gone);

    // Another caster's spell is not reported to the menu.
    gone = false;
    foe.actor->UseMagic(status(&gone, foe, {&me}, 8, 4, 5));
    settle();
    EXPECT_EQ(tasksOf(foe.actor), 1);
    EXPECT_EQ(ObMenuMagicGetRecastTime(4), 0);
  });
}

TEST_F(ControlActionTest, AnUnreadCharacterCancelsTheEffectAndReturnsTheLocks) {
  scene([&] {
    chars_.reserve(4);
    Char& me = chara(1);
    Char& foe = chara(2);
    Char& other = chara(3);
    struct Case {
      int caster_read, target_read;
      bool second_gone;
    } cases[] = {{0, 1, false}, {1, 0, false}, {1, 1, true}};
    for (const Case& c : cases) {
      eetest::LogCapture cap;
      me.actor->read = c.caster_read;
      other.actor->read = c.target_read;
      other.buf->actp = c.second_gone ? nullptr : other.actor;
      bool gone = false;
      me.actor->UseMagic(status(&gone, me, {&foe, &other}, 4, 4, 5));
      settle();
      EXPECT_NE(cap.lines().find(kMagicCancelLog), std::string::npos) << c.caster_read << c.target_read;
      EXPECT_EQ(tasksOf(me.actor), 0);
      for (Char* ch : {&me, &foe, &other}) EXPECT_EQ(ch->buf->lock_status_cnt, 0);
      EXPECT_TRUE(gone);
    }
  });
}

TEST_F(ControlActionTest, ASpellNumberFrom512IsReportedAndNotTold) {
  scene([&] {
    chars_.reserve(2);
    Char& me = chara(1);
    Char& foe = chara(2);
    VmActor::control_actor = me.actor;
    bool gone = false;
    me.actor->UseMagic(status(&gone, me, {&foe}, 4, 511, 5));
    EXPECT_TRUE(warned("[512]"));
    settle();
    EXPECT_EQ(tasksOf(me.actor), 1);
    for (int n = 0; n < kObMagicNum; ++n) EXPECT_EQ(ObMenuMagicGetRecastTime(n), 0) << n;
  });
}

TEST_F(ControlActionTest, UnderLoadOnlyThePlayersActionsOrThoseOnTheirCasterRun) {
  scene([&] {
    chars_.reserve(3);
    Char& me = chara(1);
    Char& foe = chara(2);
    Char& pal = chara(3);
    VmActor::control_actor = me.actor;
    struct Case {
      bool alert;
      s32 average;
      Char* caster;
      bool self_target;
      bool runs;
    } cases[] = {
        {false, 8, &foe, false, true},  // neither pressure
        {false, 9, &foe, false, false},
        {true, 1, &foe, false, false},
        {true, 9, &me, false, true},    // the player's actor
        {true, 1, &foe, true, true},    // among its own targets
    };
    for (const Case& c : cases) {
      eetest::LogCapture cap;
      mem_alert = c.alert;
      qedb.average_neck = c.average;
      bool gone = false;
      std::vector<Char*> targets{&pal};
      if (c.self_target) targets.push_back(c.caster);
      c.caster->actor->cast_magic_id = 0;
      c.caster->actor->UseMagic(status(&gone, *c.caster, targets, 4, 4, 5));
      EXPECT_EQ(cap.lines().find("magic skip\n") != std::string::npos, !c.runs) << c.alert << c.average;
      EXPECT_EQ(gone, !c.runs);
      settle();
      EXPECT_EQ(tasksOf(c.caster->actor), c.runs ? 1 : 0);
      QeSchedulerTask::KillAll();
      QeScheduler::SysInit();
    }
  });
}

TEST_F(ControlActionTest, AFileOutsideTheTablesOrWithoutMainReturnsTheLocks) {
  scene([&] {
    chars_.reserve(2);
    Char& me = chara(1);
    Char& foe = chara(2);
    struct Case {
      u32 cmd;
      u16 action;
      bool at_once;
    } cases[] = {
        {4, 30000, true},   // far beyond the installation's file table
        {12, 5, true},      // a command without files (base 0)
        {4, 6, false},      // loaded, no "main"
        {4, 7, false},      // in the table, never written: the load fails
    };
    for (const Case& c : cases) {
      warnings().clear();
      bool gone = false;
      me.actor->UseMagic(status(&gone, me, {&foe}, c.cmd, 4, c.action));
      if (c.at_once) {
        EXPECT_TRUE(gone) << c.action;
        EXPECT_EQ(foe.buf->lock_status_cnt, 0);
        EXPECT_TRUE(warned("VmControlActor: "));
      }
      settle();
      EXPECT_TRUE(gone) << c.action;
      EXPECT_EQ(me.buf->lock_status_cnt, 0) << c.action;
      EXPECT_EQ(foe.buf->lock_status_cnt, 0) << c.action;
      EXPECT_EQ(tasksOf(me.actor), 0);
    }
    // No first target: nothing starts.
    bool gone = false;
    foe.buf->actp = nullptr;
    me.actor->UseMagic(status(&gone, me, {&foe}, 4, 4, 5));
    EXPECT_TRUE(gone);
    EXPECT_EQ(me.buf->lock_status_cnt, 0);
  });
}

TEST_F(ControlActionTest, DirectSpellsFollowUpsAndCommandSeven) {
  scene([&] {
    g_pMsgZurData = DuNewMsgZurData();
    uitest::ChatLog chat;
    chars_.reserve(2);
    Char& me = chara(1);
    Char& foe = chara(2);
    char text[] = "a spell";
    me.actor->UseMagic(5, foe.actor, text, 0, VmActor::DAMAGE_KIND{});
    const std::vector<uitest::ChatMessage> got = chat.messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].text, "a spell");
    EXPECT_EQ(got[0].msghdr.type, 191);
    EXPECT_EQ(foe.buf->lock_status_cnt, 1);
    settle();
    EXPECT_EQ(tasksOf(me.actor), 1);
    EXPECT_EQ(foe.buf->lock_status_cnt, 0);
    QeSchedulerTask::KillAll();
    QeScheduler::SysInit();

    // Follow-ups: only table entries that name an effect.
    for (u8 proc : {0, 15, 16, 40}) {
      bool gone = false;
      me.actor->UseProcMagic(status(&gone, me, {&foe}, 3, 0, 1, proc));
      EXPECT_TRUE(gone) << int(proc);
    }
    bool gone = false;
    me.actor->UseProcMagic(status(&gone, me, {&foe}, 3, 0, 1, 1));
    settle();
    EXPECT_EQ(tasksOf(me.actor), 1);
    QeSchedulerTask::KillAll();
    QeScheduler::SysInit();

    me.actor->UseMagic(status(&gone, me, {&foe}, 7, 0, 7));
    settle();
    EXPECT_EQ(tasksOf(me.actor), 1);
    EXPECT_EQ(ActionFileBase(7, 512), 48727);
    EXPECT_EQ(ActionFileBase(11, 511), 3900);
    g_pMsgZurData = nullptr;
  });
}

// A technique caster: a skeleton actor whose reading a case decides.
class Technician : public VmSkeletonActor {
 public:
  Technician() : VmSkeletonActor(0u) {}
  int read = 0;
  int IsReadComplete() override { return read; }
};

ActorTechLoadPollingTask* pollingTask() {
  for (QeTask* t = QeTask::top; t; t = t->next)
    if (t->IsKindOf(&ActorTechLoadPollingTask::classActorTechLoadPollingTask))
      return static_cast<ActorTechLoadPollingTask*>(t);
  return nullptr;
}

TEST_F(ControlActionTest, TechniquesPollUntilReadAndReleaseTheirFilesWhenTheLastEnds) {
  scene([&] {
    chars_.reserve(2);
    Char& foe = chara(2);
    auto* buf = new VmAtelBuff;
    buf->id.UniqueNo = 9;
    auto* tech = new Technician;
    tech->atel_work = buf;
    buf->actp = tech;
    Char me{nullptr, buf};
    QeResourceFile* file = restest::open(actionFile());
    tech->AppendNewResp(file, 1, 3405, PaResfList::RFL_TECH);

    // Under load too: techniques are never skipped.
    mem_alert = true;
    bool gone = false;
    CVmSchStatus* st = status(&gone, me, {&foe}, 3, 0, 5);
    tech->UseMagic(st);
    ActorTechLoadPollingTask* task = pollingTask();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(st->m_bRefCounter, 2);
    EXPECT_EQ(buf->lock_status_cnt, 1);
    EXPECT_EQ(task->OnMove(), 0) << "the caster is still reading";
    tech->read = 1;
    EXPECT_EQ(task->OnMove(), 1);
    EXPECT_EQ(pollingTask(), nullptr);
    EXPECT_EQ(buf->lock_status_cnt, 0);
    EXPECT_EQ(foe.buf->lock_status_cnt, 0);
    EXPECT_EQ(st->m_bRefCounter, 1) << "the schedule task's";
    EXPECT_EQ(tech->IsMovingTechnic(), 1);
    EXPECT_EQ(foe.actor->IsMovingTechnic(), 0);

    // A second technique; ending the first leaves the files, ending the last releases them.
    bool gone2 = false;
    tech->UseMagic(status(&gone2, me, {&foe}, 3, 0, 5));
    ASSERT_NE(pollingTask(), nullptr);
    EXPECT_EQ(pollingTask()->OnMove(), 1);
    ASSERT_EQ(tasksOf(tech), 2);
    delete QeSchedulerTask::top_task;
    EXPECT_TRUE(gone2);
    EXPECT_NE(tech->FindResfList(PaResfList::RFL_TECH), nullptr);
    delete QeSchedulerTask::top_task;
    EXPECT_TRUE(gone);
    EXPECT_EQ(tech->FindResfList(PaResfList::RFL_TECH), nullptr);
    EXPECT_EQ(tech->IsMovingTechnic(), 0);

    // A target that is not read drops the technique: locks back, status released.
    foe.actor->read = 0;
    gone = false;
    tech->UseMagic(status(&gone, me, {&foe}, 3, 0, 5));
    ASSERT_NE(pollingTask(), nullptr);
    EXPECT_EQ(pollingTask()->OnMove(), 1);
    EXPECT_TRUE(gone);
    EXPECT_EQ(buf->lock_status_cnt, 0);
    EXPECT_EQ(tasksOf(tech), 0);

    // A monster technique's task releases its own file from the caster's lists.
    QeResourceFile* mfile = restest::open(actionFile());
    tech->AppendNewResp(mfile, 1, 3406, PaResfList::RFL_TECH);
    auto* sched = static_cast<QeScheduler*>(mfile->FindResourceUnder(R::Scheduler, datapack::resName("main")));
    QeSchedulerTask* t = sched->Execute(tech, foe.actor, 0, nullptr);
    ASSERT_NE(t, nullptr);
    FinishMonsterTechnic(t, ee::addr(static_cast<VmActor*>(tech)));
    EXPECT_EQ(tech->FindResfList(3406), nullptr);
    mem_alert = false;
    delete tech;
    delete buf;
  });
}

}  // namespace control_action_test

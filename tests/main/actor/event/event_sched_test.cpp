// Action schedule opcodes run through the machine: the caster's and the zone's schedules, the
// schedule files by number with their timing, spells, the external members that load an event
// motion file first, and the checks that skip a member whose characters are not there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/actor/skeleton_actor.h"
#include "main/effect/effect.h"
#include "main/effect/scheduler.h"
#include "main/zone/zone.h"
#include "tests/main/actor/event/event_fixture.h"
#include "tests/main/core/load_fixture.h"
#include "tests/main/zone/zone_setup.h"
#include "tools/datapack/effect.h"

// Named: the test program's files are compiled as one unit.
namespace evsched {
namespace {

using datapack::resName;
using evtest::Code;
using evtest::imm;
using evtest::local;

constexpr u16 kCasterIdx = 5, kTargetIdx = 6;
constexpr u32 kCaster = 0x01000005, kTarget = 0x01000006;
constexpr u32 kEvent = 7;
constexpr u16 kMain = 1;
constexpr u16 kDone = 1;  // local word the scripts set to immediate 0 (1) after the member
constexpr u16 kTiming = 10;  // local word holding a load member's timing
const u32 kDoor = resName("door");

constexpr u8 kSched = 44, kMapSched = 45, kLoad = 69, kEndSched = 80, kEndMapSched = 81, kEndLoad = 82,
             kWaitSched = 83, kWaitMapSched = 84, kWaitLoad = 85, kLoadExt = 91, kLoadEvent = 98, kLoadExt2 = 102,
             kMagic = 115, kLoadEvent2 = 159, kWaitLoad2 = 160, kEndLoad2 = 161, kWaitLoad3 = 162, kEndLoad3 = 163;

// What the actors and the zone were asked: kind letter, schedule or spell, caster, target.
struct Call {
  char what;
  u32 id;
  VmActor* caster;
  VmActor* target;
  bool operator==(const Call&) const = default;
};
std::vector<Call>& calls() {
  static std::vector<Call> c;
  return c;
}
bool g_moving = false;  // what the wait questions answer

// A character's actor that notes the schedule calls made on it (the real ones look the schedule
// up among model files these tests do not build); motion files are its own.
class RecActor : public VmSkeletonActor {
 public:
  RecActor() : VmSkeletonActor(0u) {}
  void SetAction(u32 id, VmActor* target, CVmSchStatus*) override { calls().push_back({'S', id, this, target}); }
  void KillAction(u32 id, VmActor* target) override { calls().push_back({'K', id, this, target}); }
  int IsMovingAction(u32 id, VmActor* target) override {
    calls().push_back({'W', id, this, target});
    return g_moving ? 1 : 0;
  }
  void UseMagic(u32 id, VmActor* target, char* text, int, DAMAGE_KIND) override {
    calls().push_back({'M', id, this, target});
    magic_text = text ? text : "(null)";
  }
  std::string magic_text;
};

// The zone's schedule entries as start-up would install them, noting what the zone found.
void installZoneHooks() {
  VmZoneEffectHooks h = zonetest::neutralEffects();
  h.schedule_execute = [](QeResource* r, VmActor* c, VmActor* t) { calls().push_back({'s', r->GetId(), c, t}); };
  h.schedule_kill = [](QeResource* r, VmActor* c, VmActor* t) { calls().push_back({'k', r->GetId(), c, t}); };
  h.schedule_is_moving = [](QeResource* r, VmActor* c, VmActor* t) -> char {
    calls().push_back({'w', r->GetId(), c, t});
    return g_moving ? 1 : 0;
  };
  VmSetZoneEffectHooks(h);
}

std::vector<u8> scheduleFile(s32 total) {
  datapack::ResourceImage img;
  img.dir(resName("sch_"))
      .chunk(QeResource::Scheduler, kDoor,
             datapack::writeScheduler(0, total, 0, {{SchWeather, 0, 0, {resName("rain"), 60}}}))
      .end();
  return img.bytes();
}

// Caster (with the script) and target, both with actors, in a world with fake files; the zone
// holds the schedule "door" and its entries note what they are asked.
struct Scene {
  evtest::World world;
  loadtest::FakeFiles files;
  VmAtelBuff* caster = nullptr;
  VmAtelBuff* target = nullptr;
  RecActor* casterActor = nullptr;
  RecActor* targetActor = nullptr;
  VmEvent* ev = nullptr;

  Scene() {
    calls().clear();
    g_moving = false;
    files.install();
    caster = world.put(kCasterIdx, kCaster);
    target = world.put(kTargetIdx, kTarget);
    casterActor = new RecActor;
    targetActor = new RecActor;
    caster->actp = casterActor;
    target->actp = targetActor;
    caster->ResFlag = target->ResFlag = 1;
    target->EventFlag = 1;  // the external members want both characters in the event
    for (VmAtelBuff* b : {caster, target}) b->type = 1;
    casterActor->atel_work = caster;
    targetActor->atel_work = target;
    zonesetup::fresh();
    zonesetup::useFile(restest::open(scheduleFile(10)));
    installZoneHooks();
  }
  ~Scene() {
    VmSetZoneEffectHooks(zonetest::neutralEffects());
    caster->actp = target->actp = nullptr;
    delete casterActor;
    delete targetActor;
  }
  // The caster's script: main entry `main` (slot 0); entry 2 runs `second` when given.
  void start(const Code& main, const Code* second = nullptr) {
    evtest::Block b;
    b.owner = kCaster;
    b.code.halt();
    b.code.b.insert(b.code.b.end(), main.b.begin(), main.b.end());
    b.tags = {0, kMain};
    b.events = {1, kEvent};
    if (second) {
      b.tags.push_back(b.code.here());
      b.events.push_back(2);
      b.code.b.insert(b.code.b.end(), second->b.begin(), second->b.end());
    }
    b.imms = {1, 7, 0, 511, 512, 70};
    EvecEventPara = kEvent;
    ev = world.script(kCasterIdx, kCaster, b);
    ASSERT_NE(ev, nullptr);
    ev->VmEventInit();
  }
  void frame() { ev->EventIdle(); }
  int done() const { return ev->Work_Local[kDone]; }
};

// Member with caster, target and schedule id inline; then the mark.
Code actorMember(u8 op, u32 caster = kCaster, u32 target = kTarget) {
  Code c;
  c.byte(op).id(caster).id(target).id(kDoor);
  return c;
}
Code marked(Code c) {
  c.set(local(kDone), imm(0)).halt();
  return c;
}
// A file member: the file operand, caster, target, schedule id and (for a start) the timing.
Code fileMember(u8 op, u16 file, bool timing, u32 caster = kCaster) {
  Code c;
  c.byte(op).w(file).id(caster).id(kTarget).id(kDoor);
  if (timing) c.w(imm(1));
  return c;
}

TEST(EventSched, StartAndStopMembersCallTheirOwnerAndTheScriptGoesOnInTheSameFrame) {
  const struct {
    u8 op;
    char what;
    bool zoneCall;
  } cases[] = {
      {kSched, 'S', false}, {kEndSched, 'K', false}, {kMapSched, 's', true}, {kEndMapSched, 'k', true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.op));
    loadtest::run([&] {
      Scene s;
      s.start(marked(actorMember(k.op)));
      s.frame();
      ASSERT_EQ(calls().size(), 1u);
      // The zone is handed the caster as its caster; the caster's own calls run on it.
      EXPECT_EQ(calls()[0], (Call{k.what, kDoor, s.casterActor, s.targetActor}));
      EXPECT_EQ(s.done(), 1) << "no yield";
    });
  }
}

TEST(EventSched, WaitMembersWaitWhileTheScheduleRunsAndGoOnInTheFrameItEnds) {
  for (u8 op : {kWaitSched, kWaitMapSched}) {
    SCOPED_TRACE(static_cast<int>(op));
    loadtest::run([&] {
      Scene s;
      s.start(marked(actorMember(op)));
      g_moving = true;
      s.frame();
      s.frame();
      EXPECT_EQ(s.done(), 0);
      EXPECT_EQ(calls().size(), 2u) << "asked again each frame";
      EXPECT_EQ(calls()[0], (Call{op == kWaitSched ? 'W' : 'w', kDoor, s.casterActor, s.targetActor}));
      g_moving = false;
      s.frame();
      EXPECT_EQ(s.done(), 1);
    });
  }
}

// A member whose characters are not all there is skipped without a yield: nothing is called,
// a wait member does not wait, the script goes on in the same frame.
TEST(EventSched, MembersWhoseCharactersAreNotThereAreSkipped) {
  enum Gone { casterBuffer, targetResFlag, casterActor, targetUnresolved };
  const u8 ops[] = {kSched, kEndMapSched, kWaitSched, kWaitMapSched, kLoad, kMagic};
  for (Gone gone : {casterBuffer, targetResFlag, casterActor, targetUnresolved}) {
    for (u8 op : ops) {
      const std::string what = "case " + std::to_string(gone) + " op " + std::to_string(op);
      loadtest::run([&] {
        Scene s;
        g_moving = true;
        // A caster at actor index 7 has no buffer; a target id whose unique number is not the
        // one at its index does not resolve.
        const u32 caster = gone == casterBuffer ? kCaster + 2 : kCaster;
        const u32 target = gone == targetUnresolved ? kTarget + 0x100000 : kTarget;
        Code c;
        if (op == kLoad) {
          c.byte(op).w(imm(1)).id(caster).id(target).id(kDoor).w(imm(1));
        } else if (op == kMagic) {
          c.byte(op).w(imm(1)).id(caster).id(target);
        } else {
          c = actorMember(op, caster, target);
        }
        s.start(marked(c));
        if (gone == targetResFlag) s.target->ResFlag = 0;
        if (gone == casterActor) s.caster->actp = nullptr;
        s.frame();
        EXPECT_TRUE(calls().empty()) << what;
        EXPECT_TRUE(s.files.queue.empty()) << what << ": no schedule file asked for";
        EXPECT_EQ(s.done(), 1) << what;
      });
    }
  }
}

// The load members start the schedule of file base + operand on the caster and target with the
// script's timing; the end members cancel it and the wait members wait for it.
TEST(EventSched, FileMembersUseTheirBasePlusTheFileOperand) {
  const struct {
    u8 load, end, wait;
    int base;
  } cases[] = {
      {kLoad, kEndLoad, kWaitLoad, 30684},
      {kLoadEvent, kEndLoad2, kWaitLoad2, 5012},
      {kLoadEvent2, kEndLoad3, kWaitLoad3, 50263},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.base);
    const int file = k.base + 7;
    // Started, then waited for: the wait holds while the file loads.
    loadtest::run([&] {
      Scene s;
      Code c = fileMember(k.load, imm(1), true);
      const Code wait = fileMember(k.wait, imm(1), false);
      c.b.insert(c.b.end(), wait.b.begin(), wait.b.end());
      s.start(marked(c));
      s.frame();
      ASSERT_EQ(s.files.queue.size(), 1u);
      EXPECT_EQ(s.files.queue[0].dvd_pos, file);
      EXPECT_EQ(IsMovingScheduler(file, kDoor, s.casterActor, s.targetActor), 1);
      EXPECT_EQ(IsMovingScheduler(file, kDoor, s.targetActor, s.casterActor), 0);
      s.frame();
      EXPECT_EQ(s.done(), 0) << "waits while the file loads";
      KillScheduler(file, kDoor, s.casterActor, s.targetActor);
    });
    // Started and ended at once: the wait that follows does not wait.
    loadtest::run([&] {
      Scene s;
      Code c = fileMember(k.load, imm(1), true);
      for (const Code& more : {fileMember(k.end, imm(1), false), fileMember(k.wait, imm(1), false)})
        c.b.insert(c.b.end(), more.b.begin(), more.b.end());
      s.start(marked(c));
      s.frame();
      EXPECT_EQ(IsMovingScheduler(file, kDoor, s.casterActor, s.targetActor), 0);
      EXPECT_EQ(s.done(), 1);
    });
  }
}

TEST(EventSched, LoadStartHandsTheTimingToTheStartedSchedule) {
  for (u32 timing : {0u, 40u}) {
    SCOPED_TRACE(timing);
    loadtest::run([&] {
      QeEffectInstall();
      QeScheduler::SysInit();
      Scene s;
      s.files.files[30684 + 7] = scheduleFile(10);
      Code c;
      c.byte(kLoad).w(imm(1)).id(kCaster).id(kTarget).id(kDoor).w(local(kTiming));
      s.start(marked(c));
      s.ev->Work_Local[kTiming] = static_cast<s32>(timing);
      s.frame();
      EXPECT_EQ(s.done(), 1);
      ASSERT_FALSE(s.files.queue.empty());
      s.files.serve();
      QeLoadResourceTask::SysIdle();
      ASSERT_NE(QeSchedulerTask::top_task, nullptr);
      EXPECT_EQ(QeSchedulerTask::top_task->document->GetId(), kDoor);
      // A timing above 1 over the schedule's 10 frames sets its rate; 0 and 1 keep the normal rate.
      EXPECT_FLOAT_EQ(QeSchedulerTask::top_task->rate, timing > 1 ? static_cast<float>(timing) / 10.0f : 1.0f);
      QeSchedulerTask::KillAll();
      if (QeResourceFile* f = QeResourceFile::FindFile(30684 + 7))
        while (!f->Release()) {
        }
      QeScheduler::SysInit();
      QeSetResEffectHooks({});
    });
  }
}

TEST(EventSched, MagicMemberPlaysTheSpellFromTheCasterWithAnEmptyText) {
  loadtest::run([] {
    Scene s;
    Code c;
    c.byte(kMagic).w(imm(1)).id(kCaster).id(kTarget);
    s.start(marked(c));
    s.frame();
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0], (Call{'M', 7, s.casterActor, s.targetActor}));
    EXPECT_EQ(s.casterActor->magic_text, "");
    EXPECT_EQ(s.done(), 1);
  });
}

// ---- external members --------------------------------------------------------------------------

Code extMember(u8 op, u16 motion, u32 id = kDoor) {
  Code c;
  c.byte(op).w(motion).id(kCaster).id(kTarget).id(id);
  return c;
}

// Makes the caster's own files read: its model is a loaded file.
void modelLoaded(Scene& s) { s.casterActor->model = restest::open(loadtest::image("modl", "body")); }

TEST(EventSched, ExternalMemberAsksForTheMotionFileOfItsRange) {
  const struct {
    u8 op;
    u16 motion;
    int file;  // 0: none asked for
  } cases[] = {
      {kLoadExt, imm(3), 32084 + 511},   // m = 511: the low range
      {kLoadExt, imm(4), 48215 + 512},   // m = 512: the high range
      {kLoadExt2, imm(1), 32692 + 7},    // a topic file
      {kLoadExt2, imm(5), 0},            // topic 70: refused
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.file);
    loadtest::run([&] {
      Scene s;
      modelLoaded(s);
      s.files.files[k.file] = loadtest::image("evmo", "mot_");
      s.start(marked(extMember(k.op, k.motion)));
      s.frame();
      if (k.file) {
        ASSERT_EQ(s.files.queue.size(), 1u);
        EXPECT_EQ(s.files.queue[0].dvd_pos, k.file);
        EXPECT_NE(s.casterActor->FindResfList(k.file), nullptr);
        EXPECT_TRUE(calls().empty()) << "waits for the file";
        EXPECT_EQ(s.ev->ReadEventMotionResFlag[k.op == kLoadExt2], 1);
        s.frame();
        EXPECT_TRUE(calls().empty());
        s.files.serve();
        QeLoadResourceTask::SysIdle();
        s.frame();
      } else {
        EXPECT_TRUE(s.files.queue.empty());
        EXPECT_NE(evtest::logged().find("70"), std::string::npos) << "the refusal is reported";
      }
      // The frame the files are in (the first one when none was asked for): the action starts
      // and the script yields once.
      ASSERT_EQ(calls().size(), 1u);
      EXPECT_EQ(calls()[0], (Call{'S', kDoor, s.casterActor, s.targetActor}));
      EXPECT_EQ(s.caster->LastAction, kDoor);
      EXPECT_EQ(s.caster->LastTarget, s.targetActor);
      EXPECT_EQ(s.ev->ReadEventMotionResFlag[k.op == kLoadExt2], 0);
      EXPECT_EQ(s.done(), 0);
      s.frame();
      EXPECT_EQ(s.done(), 1);
    });
  }
}

TEST(EventSched, ExternalMemberWithItsFileInMemoryStartsInTheFirstFrameAndYieldsOnce) {
  loadtest::run([] {
    Scene s;
    modelLoaded(s);
    ASSERT_NE(restest::open(loadtest::image("evmo", "mot_"), nullptr, nullptr, 32084 + 511), nullptr);
    s.caster->LastAction = resName("old_");
    s.start(marked(extMember(kLoadExt, imm(3))));
    s.frame();
    EXPECT_TRUE(s.files.queue.empty());
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(s.caster->LastAction, kDoor);
    EXPECT_EQ(s.done(), 0);
    s.frame();
    EXPECT_EQ(s.done(), 1);
  });
}

// Two slots of one script share the flag of a kind: the second asks for no file of its own and
// waits on the caster's files like the first.
TEST(EventSched, TwoSlotsShareTheExternalFlag) {
  loadtest::run([] {
    Scene s;
    modelLoaded(s);
    s.files.files[32084 + 511] = loadtest::image("evmo", "mot_");
    const u32 other = resName("bow_");
    const Code second = marked(extMember(kLoadExt, imm(4), other));
    s.start(marked(extMember(kLoadExt, imm(3))), &second);
    s.frame();  // slot 0 asks for 32595 and waits
    ASSERT_EQ(s.files.queue.size(), 1u);
    ASSERT_EQ(s.ev->ReqSet(kCaster, 2, 8), 1);  // a more urgent slot runs entry 2
    s.frame();
    EXPECT_EQ(s.files.queue.size(), 1u);
    EXPECT_EQ(s.casterActor->FindResfList(48215 + 512), nullptr) << "the flag was set: no request";
    EXPECT_TRUE(calls().empty());
    s.files.serve();
    QeLoadResourceTask::SysIdle();
    s.frame();
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].id, other) << "the second slot's action starts on the first's file";
    EXPECT_EQ(s.ev->ReadEventMotionResFlag[0], 0);
  });
}

// A caster that leaves while its file is awaited: the member is skipped with a yield and the
// flag is cleared, so the next member of that kind asks for its file again.
TEST(EventSched, ExternalMemberWhoseCasterLeftClearsTheFlag) {
  loadtest::run([] {
    Scene s;
    modelLoaded(s);
    Code c = extMember(kLoadExt, imm(3));
    const Code again = extMember(kLoadExt, imm(4));
    c.b.insert(c.b.end(), again.b.begin(), again.b.end());
    s.start(marked(c));
    s.frame();
    ASSERT_EQ(s.ev->ReadEventMotionResFlag[0], 1);
    s.caster->ResFlag = 0;
    s.frame();
    EXPECT_EQ(s.ev->ReadEventMotionResFlag[0], 0);
    EXPECT_TRUE(calls().empty());
    s.caster->ResFlag = 1;
    s.frame();
    EXPECT_NE(s.casterActor->FindResfList(48215 + 512), nullptr) << "the second member asks again";
  });
}

}  // namespace
}  // namespace evsched

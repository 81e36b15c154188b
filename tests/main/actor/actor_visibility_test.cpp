// An actor's visibility, the generators of its model, the effect clones and schedule tasks
// attached to it, its actions and magic cast, on generator and schedule images the data tools
// write; its name tag through a screen matrix whose limits fall on exact 12.4 values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "main/actor/actor.h"
#include "main/actor/control_actor.h"
#include "main/core/diag.h"
#include "main/core/kernel_config.h"
#include "main/render/db.h"
#include "main/render/print.h"
#include "tests/main/effect/effect_fixture.h"

namespace actor_visibility_test {

using namespace efftest;
using datapack::GeneraterHeader;
using datapack::TagList;

// An actor that can say it is the controlled one or the user-control target.
class ProbeActor : public VmActor {
 public:
  int control = 0;
  int user_target = 0;
  bool AmIControlActor() override { return control != 0; }
  int AmIUserControlTarget() override { return user_target; }
};

// Runs body on the heaps with the effects installed and an empty actor list.
void withActors(const std::function<void()>& body) {
  withEffects([&] {
    VmActor::SysInit();
    body();
    VmActor::KillAll();
  });
}

// A generator attached by `code` (sub_attach_point × 16 + attach_point); life 0 never ends.
// Its elements show the empty program model `model` (none: it makes no element).
std::vector<u8> generator(u32 code, bool init_active, s16 life = 30, u32 model = 0) {
  GeneraterHeader h;
  h.attach_word = (code & 15u) | ((code >> 4) << 16);
  h.init_active = init_active;
  const auto init = datapack::initLifeOperands(0, model, model ? R::NullProg : 0, life);
  return datapack::writeGenerater(h, TagList().bytes(), TagList().tag(datapack::fx::kInitLife, init).bytes(),
                                  TagList().bytes(), TagList().bytes());
}

std::string idOf(QeResource* r) {
  std::string s(4, ' ');
  const u32 id = r->GetHeader()->id();
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(id >> (8 * i));
  return s;
}

QeGenerater* cloneOf(QeAttachments* a) {
  QeObject* o = a->GetQeObject();
  if (!o || !o->IsKindOf(&QeGeneraterClone::classQeGeneraterClone)) return nullptr;
  return static_cast<QeGenerater*>(static_cast<QeResource*>(o));
}

// The ids of the generators whose clones the actor carries as caster, sorted.
std::vector<std::string> clones(VmActor* a) {
  std::vector<std::string> out;
  for (QeAttachments* at = a->attached_caster; at; at = at->next_attach_caster)
    if (QeGenerater* g = cloneOf(at)) out.push_back(idOf(g->GetMaster()));
  std::sort(out.begin(), out.end());
  return out;
}

// The clone of generator `id` the actor carries, or null.
QeGenerater* cloneFor(VmActor* a, const char* id) {
  for (QeAttachments* at = a->attached_caster; at; at = at->next_attach_caster)
    if (QeGenerater* g = cloneOf(at))
      if (idOf(g->GetMaster()) == id) return g;
  return nullptr;
}

// Ids of the running clones in the order of the active list.
std::vector<std::string> activeOrder() {
  std::vector<std::string> out;
  for (QeGenerater* g = QeGenerater::top; g; g = g->next)
    if (g->IsShadow()) out.push_back(idOf(g->GetMaster()));
  return out;
}

std::string gname(int i) {
  char b[5];
  std::snprintf(b, sizeof b, "g%03d", i);
  return b;
}

// The model file of the hide tests: "nevr" never ends, "once" does.
QeResourceFile* openModel() {
  ResourceImage img;
  img.dir(resName("mdl"))
      .chunk(R::Generater, resName("nevr"), generator(1, true, 0))
      .chunk(R::Generater, resName("once"), generator(1, true))
      .end();
  return restest::open(img);
}

TEST(ActorGeneraters, OnlyEligibleAttachCodesStart) {
  withActors([] {
    ResourceImage img;
    img.dir(resName("mdl"));
    std::vector<std::string> expected;
    // Every code 0 to 20 with init_active, inside a nested directory for 10 and up.
    for (u32 k = 0; k <= 20; ++k) {
      if (k == 10) img.dir(resName("sub"));
      img.chunk(R::Generater, resName(gname(static_cast<int>(k)).c_str()), generator(k, true));
      if (k == 1 || k == 2 || k == 4 || k == 5 || (k >= 7 && k <= 12) || (k >= 16 && k <= 19))
        expected.push_back(gname(static_cast<int>(k)));
    }
    img.end();
    img.chunk(R::Generater, resName("idle"), generator(1, false));  // not init_active
    img.end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    auto* actor = new ProbeActor();
    actor->StartGeneraters(f);
    EXPECT_EQ(clones(actor), expected);
    for (QeAttachments* at = actor->attached_caster; at; at = at->next_attach_caster) {
      EXPECT_EQ(at->caster, actor);
      EXPECT_EQ(at->target, nullptr);
      EXPECT_TRUE(running(cloneOf(at)));
    }
    // Starting again replaces the clones (the clones in the file are shadows, never cloned).
    actor->StartGeneraters(f);
    EXPECT_EQ(clones(actor), expected);
    delete actor;
    close(f);
  });
}

TEST(ActorGeneraters, ActivatedFromTheLastInTheFileToTheFirst) {
  withActors([] {
    ResourceImage img;
    img.dir(resName("mdl"));
    const std::vector<std::string> order = {"a001", "a002", "a003", "a004"};
    for (const std::string& id : order) img.chunk(R::Generater, resName(id.c_str()), generator(4, true));
    img.end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    auto* actor = new ProbeActor();
    actor->StartGeneraters(f);
    // Each activation goes to the head of the active list: the first activated ends last.
    EXPECT_EQ(activeOrder(), order);
    delete actor;
    close(f);
  });
}

TEST(ActorGeneraters, AtMost128AreStartedAndTheOverflowIsReported) {
  withActors([] {
    ResourceImage img;
    img.dir(resName("mdl"));
    for (int i = 0; i < 130; ++i) img.chunk(R::Generater, resName(gname(i).c_str()), generator(2, true));
    img.end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    auto* actor = new ProbeActor();
    logged().clear();
    actor->StartGeneraters(f);
    const std::vector<std::string> got = clones(actor);
    EXPECT_EQ(got.size(), 128u);
    EXPECT_EQ(cloneFor(actor, "g127") != nullptr, true);
    EXPECT_EQ(cloneFor(actor, "g128"), nullptr);
    EXPECT_EQ(cloneFor(actor, "g129"), nullptr);
    EXPECT_NE(logged().find("!Error:\x83\x4c\x83\x83\x83\x89\x82\xc9"), std::string::npos) << logged();
    delete actor;
    close(f);
  });
}

TEST(ActorGeneraters, NothingStartsWhileTheBufferHidesTheActor) {
  withActors([] {
    QeResourceFile* f = openModel();
    ASSERT_NE(f, nullptr);
    auto* actor = new ProbeActor();
    actor->AtelDispOff();
    actor->StartGeneraters(f);
    EXPECT_TRUE(clones(actor).empty());
    actor->StartGeneraters(nullptr);  // an actor without a model file
    delete actor;
    close(f);
  });
}

TEST(ActorVisibility, HideAndShowActOnTheChangeOfTheirOwnBit) {
  withActors([] {
    QeResourceFile* f = openModel();
    ASSERT_NE(f, nullptr);
    auto* actor = new ProbeActor();
    actor->SetModel(f);
    actor->StartGeneraters(f);
    QeGenerater* nevr = cloneFor(actor, "nevr");
    ASSERT_NE(nevr, nullptr);
    ASSERT_TRUE(running(nevr));

    actor->Hide();
    EXPECT_TRUE(actor->clip_flag.is_force_hide());
    EXPECT_NE(actor->clip_flag.is_hide(), 0);
    // The ordinary clone is gone; the never-ending one is paused and kept.
    EXPECT_EQ(clones(actor), (std::vector<std::string>{"nevr"}));
    EXPECT_EQ(cloneFor(actor, "nevr"), nevr);
    EXPECT_FALSE(running(nevr));

    // A second Hide stops nothing: a clone started meanwhile survives it.
    actor->StartGeneraters(f);
    ASSERT_NE(cloneFor(actor, "once"), nullptr);
    actor->Hide();
    EXPECT_NE(cloneFor(actor, "once"), nullptr);

    actor->Show();
    EXPECT_EQ(actor->clip_flag.is_hide(), 0);
    EXPECT_EQ(clones(actor), (std::vector<std::string>{"nevr", "once"}));
    EXPECT_TRUE(running(cloneFor(actor, "once")));

    // Show on a shown actor restarts nothing.
    delete cloneFor(actor, "once");
    actor->Show();
    EXPECT_EQ(clones(actor), (std::vector<std::string>{"nevr"}));
    delete actor;
    close(f);
  });
}

TEST(ActorVisibility, BufferDisplayOnKeepsAForceHiddenActorHiddenButRestartsItsGenerators) {
  withActors([] {
    QeResourceFile* f = openModel();
    ASSERT_NE(f, nullptr);
    auto* actor = new ProbeActor();
    actor->SetModel(f);
    actor->StartGeneraters(f);
    actor->AtelDispOff();
    EXPECT_TRUE(actor->clip_flag.is_atel_disp_off());
    EXPECT_EQ(clones(actor), (std::vector<std::string>{"nevr"}));
    actor->Hide();
    actor->AtelDispOn();
    EXPECT_FALSE(actor->clip_flag.is_atel_disp_off());
    EXPECT_TRUE(actor->clip_flag.is_force_hide());
    EXPECT_NE(actor->clip_flag.is_hide(), 0);
    EXPECT_EQ(clones(actor), (std::vector<std::string>{"nevr", "once"}));
    // On an actor the buffer shows already, only the bit is written.
    delete cloneFor(actor, "once");
    actor->AtelDispOn();
    EXPECT_EQ(clones(actor), (std::vector<std::string>{"nevr"}));
    delete actor;
    close(f);
  });
}

TEST(ActorGeneraters, KillTakesOrdinaryClonesFromBothChainsOnly) {
  withActors([] {
    QeResourceFile* f = openModel();
    ASSERT_NE(f, nullptr);
    auto* actor = new ProbeActor();
    auto* other = new ProbeActor();
    auto clone = [&](const char* id, VmActor* caster, VmActor* target) {
      auto* c = static_cast<QeGenerater*>(generater(f, id)->Clone());
      c->SetCaster(caster);
      c->SetTarget(target);
      return c;
    };
    clone("once", actor, nullptr);
    clone("once", actor, other);
    QeGenerater* keep = clone("nevr", actor, nullptr);
    clone("once", other, actor);  // the actor is its target
    QeGenerater* elsewhere = clone("once", other, nullptr);
    actor->KillAllGenerater();
    EXPECT_EQ(clones(actor), (std::vector<std::string>{"nevr"}));
    EXPECT_EQ(cloneFor(actor, "nevr"), keep);
    EXPECT_EQ(actor->attached_target, nullptr);
    EXPECT_EQ(clones(other), (std::vector<std::string>{"once"}));
    EXPECT_EQ(cloneFor(other, "once"), elsewhere);
    delete actor;
    delete other;
    close(f);
  });
}

TEST(ActorGeneraters, NeverEndingClonesPauseTheirElementsOrTheirRun) {
  withActors([] {
    ResourceImage img;
    img.dir(resName("mdl"))
        .chunk(R::NullProg, resName("nulp"))
        .chunk(R::Generater, resName("nev1"), generator(1, true, 0, resName("nulp")))
        .chunk(R::Generater, resName("nev2"), generator(1, true, 0, resName("nulp")))
        .end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    auto* actor = new ProbeActor();
    auto* other = new ProbeActor();
    auto* with_elems = static_cast<QeGenerater*>(generater(f, "nev1")->Clone());
    with_elems->SetCaster(actor);
    with_elems->Activate();
    ASSERT_NE(with_elems->ElemGenerate(nullptr), nullptr);
    auto* bare = static_cast<QeGenerater*>(generater(f, "nev2")->Clone());
    bare->SetCaster(other);
    bare->SetTarget(actor);
    bare->Activate();
    auto hidden = [](QeGenerater* g) {
      for (QeElem* e = g->childs; e; e = e->family_next)
        if (((e->alpha_mode >> 8) & 0xFF) == 0) return false;
      return true;
    };
    actor->SuspendAllGenerater();
    EXPECT_TRUE(hidden(with_elems));
    EXPECT_GT(elements(with_elems), 0);  // hidden, kept
    EXPECT_FALSE(running(bare));
    actor->ResumeAllGenerater();
    EXPECT_FALSE(hidden(with_elems));
    EXPECT_TRUE(running(bare));
    delete actor;
    delete other;
    close(f);
  });
}

TEST(ActorSchedules, SuspendSparesSchedulesThatKeepRunning) {
  withActors([] {
    ResourceImage plain, keep;
    plain.dir(resName("mdl")).chunk(R::Scheduler, resName("act0"), datapack::writeScheduler(0, 1000, 0, {})).end();
    keep.dir(resName("sys")).chunk(R::Scheduler, resName("keep"), datapack::writeScheduler(0, 1000, 0, {})).end();
    QeResourceFile* fp = restest::open(plain);
    QeResourceFile* fk = restest::open(keep);
    ASSERT_TRUE(fp && fk);
    fk->Dir()->setLoadScheduler(true);
    auto* actor = new ProbeActor();
    auto* other = new ProbeActor();
    auto* sp = static_cast<QeScheduler*>(find(fp, R::Scheduler, "act0"));
    auto* sk = static_cast<QeScheduler*>(find(fk, R::Scheduler, "keep"));
    QeSchedulerTask* as_caster = sp->Execute(actor, nullptr, 0, nullptr);
    QeSchedulerTask* as_target = sp->Execute(other, actor, 0, nullptr);
    QeSchedulerTask* kept = sk->Execute(actor, nullptr, 0, nullptr);
    QeSchedulerTask* unrelated = sp->Execute(other, nullptr, 0, nullptr);
    ASSERT_TRUE(as_caster && as_target && kept && unrelated);
    actor->SuspendAllScheduler();
    EXPECT_NE(as_caster->suspend_cnt, 0);
    EXPECT_NE(as_target->suspend_cnt, 0);
    EXPECT_EQ(kept->suspend_cnt, 0);
    EXPECT_EQ(unrelated->suspend_cnt, 0);
    const s32 once = as_caster->suspend_cnt;
    actor->SuspendAllScheduler();  // a suspended task is not suspended deeper
    EXPECT_EQ(as_caster->suspend_cnt, once);
    actor->ResumeAllScheduler();
    EXPECT_EQ(as_caster->suspend_cnt, 0);
    EXPECT_EQ(as_target->suspend_cnt, 0);
    delete actor;
    delete other;
    fp->Release();
    fk->Release();
  });
}

TEST(ActorActions, SetKillAndTestByIdOnTheModel) {
  withActors([] {
    ResourceImage sys, img;
    sys.dir(resName("sys")).chunk(R::Scheduler, resName("sysa"), datapack::writeScheduler(0, 1000, 0, {})).end();
    img.dir(resName("mdl"))
        .chunk(R::Scheduler, resName("atk0"), datapack::writeScheduler(0, 1000, 0, {}))
        .end();
    QeResource::sys_file = restest::open(sys);
    QeResourceFile* f = restest::open(img);
    ASSERT_TRUE(QeResource::sys_file && f);
    auto* actor = new ProbeActor();
    auto* foe = new ProbeActor();
    // Without a model the actor counts as still reading its files.
    EXPECT_EQ(actor->IsMovingAction(resName("atk0"), foe), 1);
    actor->SetAction(resName("atk0"), foe, nullptr);  // nothing to run
    EXPECT_EQ(actor->attached_caster, nullptr);

    actor->SetModel(f);
    EXPECT_EQ(actor->IsMovingAction(resName("atk0"), foe), 0);
    actor->SetAction(resName("atk0"), foe, nullptr);
    EXPECT_EQ(actor->IsMovingAction(resName("atk0"), foe), 1);
    EXPECT_EQ(actor->IsMovingAction(resName("atk0"), actor), 0);  // another target
    EXPECT_EQ(actor->IsMovingAction(resName("none"), foe), 0);
    actor->KillAction(resName("atk0"), foe);
    EXPECT_EQ(actor->IsMovingAction(resName("atk0"), foe), 0);
    actor->KillAction(resName("none"), foe);  // nothing to stop

    // The system file's schedules are tested too (the actor cannot start them).
    static_cast<QeScheduler*>(find(QeResource::sys_file, R::Scheduler, "sysa"))->Execute(actor, foe, 0, nullptr);
    EXPECT_EQ(actor->IsMovingAction(resName("sysa"), foe), 1);

    // A file still being read.
    f->Dir()->setReadDone(false);
    EXPECT_EQ(actor->IsMovingAction(resName("none"), foe), 1);
    f->Dir()->setReadDone(true);
    delete actor;
    delete foe;
    f->Release();
    QeResource::sys_file->Release();
    QeResource::sys_file = nullptr;
  });
}

TEST(ActorActions, CastMagicClosesThePreviousMagicFirst) {
  withActors([] {
    ResourceImage img;
    img.dir(resName("mdl")).chunk(R::Scheduler, resName("st01"), datapack::writeScheduler(0, 1000, 0, {})).end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    auto* actor = new ProbeActor();
    actor->SetModel(f);
    // The id's low half (its first two characters) replaced by "st".
    const u32 closing = resName("st01");
    // Casting nothing: only the id is stored.
    actor->SetCastMagicID(resName("mg01"));
    EXPECT_EQ(actor->cast_magic_id, resName("mg01"));
    EXPECT_EQ(actor->IsMovingAction(closing, actor), 0);
    // Ending the cast runs the closing action on the actor itself and clears the record.
    actor->SetCastMagicID(0);
    EXPECT_EQ(actor->cast_magic_id, 0u);
    EXPECT_EQ(actor->IsMovingAction(closing, actor), 1);
    delete actor;
    f->Release();
  });
}

// ---- Name tags ----------------------------------------------------------------------------

// The camera is the unit matrix; the screen matrix maps a camera-space point v to
// (v.x + 2048 v.z, v.y + 2048 v.z, depth_num, v.z): a point straight ahead at z = 0.5 is
// projected, doubled, with w = 1 and a depth of 16 × depth_num in 12.4.
struct NameView {
  NameView(float depth_num) {
    saved_camera = qedb.camera;
    saved_screen = qedb.screen;
    qedb.camera.Unit();
    MATRIX s;
    s.mat[0][0] = 1.0f;
    s.mat[1][1] = 1.0f;
    s.mat[2][0] = 2048.0f;
    s.mat[2][1] = 2048.0f;
    s.mat[2][3] = 1.0f;
    s.mat[3][2] = depth_num;
    qedb.screen = s;
    saved_playing = is_playing;
    saved_net = is_netconnected;
    saved_when = when;
    is_playing = 1;
    is_netconnected = 1;
  }
  ~NameView() {
    qedb.camera = saved_camera;
    qedb.screen = saved_screen;
    is_playing = saved_playing;
    is_netconnected = saved_net;
    when = saved_when;
    VmControlActor::is_first_person_view = 0;
  }
  MATRIX saved_camera, saved_screen;
  u8 saved_playing, saved_net;
  s64 saved_when;
};

constexpr float kNear = 1835008.0f / 16.0f;  // depth_num putting z = 0.5 on name_near
constexpr float kFar = 262144.0f / 16.0f;    // and on name_far

TEST(ActorNameTag, DepthScreenAndCameraLimits) {
  withActors([] {
    auto* actor = new ProbeActor();
    actor->name_col = 0x80402010u;
    struct Case {
      const char* what;
      float depth_num;
      float pos[3];
      int drawn;
      float scale;  // when drawn
    } cases[] = {
        {"at name_near", kNear, {0, 0, 0.5f}, 1, 1.0f},
        {"nearer", kNear + 1, {0, 0, 0.5f}, 1, 1.0f},
        {"half way", (kNear + kFar) / 2, {0, 0, 0.5f}, 1, 0.5f},
        {"at name_far", kFar, {0, 0, 0.5f}, 1, 0.0f},
        {"beyond name_far", kFar - 1, {0, 0, 0.5f}, 0, 0},
        {"behind the camera", kNear, {0, 0, -0.5f}, 0, 0},
        {"w below 1", kNear, {0, 0, 0.25f}, 0, 0},
        // The doubled point reaches the screen edges (256 and 3840) at ±896.
        {"left edge", kNear, {-896.0f, 0, 0.5f}, 1, 1.0f},
        {"past the left edge", kNear, {-896.5f, 0, 0.5f}, 0, 0},
        {"right edge", kNear, {896.0f, 0, 0.5f}, 1, 1.0f},
        {"past the right edge", kNear, {896.5f, 0, 0.5f}, 0, 0},
        {"past the top", kNear, {0, -896.5f, 0.5f}, 0, 0},
        {"past the bottom", kNear, {0, 896.5f, 0.5f}, 0, 0},
    };
    for (const Case& c : cases) {
      NameView view(c.depth_num);
      alignas(16) float pos[4] = {c.pos[0], c.pos[1], c.pos[2], 1.0f};
      int scr[4] = {};
      float scale = -1.0f;
      u32 color = 0;
      EXPECT_EQ(actor->NameCalc(pos, scr, scale, color), c.drawn) << c.what;
      if (!c.drawn) continue;
      EXPECT_FLOAT_EQ(scale, c.scale) << c.what;
      EXPECT_EQ(color, 0x80402010u) << c.what;
      EXPECT_EQ(scr[0], static_cast<int>((2 * c.pos[0] + 2048) * 16)) << c.what;
      EXPECT_EQ(scr[3], 16) << c.what;  // w of the doubled point, 2 × 0.5
    }
    delete actor;
  });
}

TEST(ActorNameTag, WhoGetsATagAndItsColour) {
  withActors([] {
    auto* actor = new ProbeActor();
    actor->name_col = 0x80402010u;
    alignas(16) float pos[4] = {0, 0, 0.5f, 1.0f};
    int scr[4];
    float scale;
    u32 color;
    {
      NameView view(kNear);
      actor->control = 1;
      VmControlActor::is_first_person_view = 1;  // the own character seen from its eyes
      EXPECT_EQ(actor->NameCalc(pos, scr, scale, color), 0);
      VmControlActor::is_first_person_view = 0;
      EXPECT_EQ(actor->NameCalc(pos, scr, scale, color), 1);
      actor->control = 0;
    }
    {
      // Hidden, or not in play: the outputs are filled, no tag is drawn.
      NameView view(kNear);
      actor->clip_flag.set_is_clip(true);
      color = 0;
      EXPECT_EQ(actor->NameCalc(pos, scr, scale, color), 0);
      EXPECT_EQ(color, 0x80402010u);
      actor->clip_flag.set_is_clip(false);
      is_playing = 0;
      EXPECT_EQ(actor->NameCalc(pos, scr, scale, color), 0);
      EXPECT_FLOAT_EQ(scale, 1.0f);
    }
    {
      // Off line the user-control target's tag loses its red.
      NameView view(kNear);
      is_netconnected = 0;
      actor->user_target = 1;
      EXPECT_EQ(actor->NameCalc(pos, scr, scale, color), 1);
      EXPECT_EQ(color, 0x80402000u);
      is_netconnected = 1;
      EXPECT_EQ(actor->NameCalc(pos, scr, scale, color), 1);
      EXPECT_EQ(color, 0x80402010u);
      actor->user_target = 0;
    }
    delete actor;
  });
}

TEST(ActorNameTag, BlinkingAlphaRunsBetweenHalfAndFullOver64Frames) {
  withActors([] {
    auto* actor = new ProbeActor();
    actor->name_col = 0x80402010u;
    actor->is_name_blinking = 1;
    alignas(16) float pos[4] = {0, 0, 0.5f, 1.0f};
    NameView view(kNear);
    struct Case {
      s64 frame;
      u32 alpha;
    } cases[] = {{0, 0x60}, {16, 0x80}, {32, 0x60}, {48, 0x40}, {64, 0x60}, {64 + 16, 0x80}, {0x10000 + 48, 0x40}};
    for (const Case& c : cases) {
      when = c.frame;
      int scr[4];
      float scale;
      u32 color = 0;
      ASSERT_EQ(actor->NameCalc(pos, scr, scale, color), 1);
      EXPECT_EQ(color >> 24, c.alpha) << "frame " << c.frame;
      EXPECT_EQ(color & 0xFFFFFFu, 0x402010u);
    }
    delete actor;
  });
}

TEST(ActorNameTag, StatusColoursComeFromTheFontTable) {
  withActors([] {
    u32 table[3] = {0x11111111u, 0x22222222u, 0x33333333u};
    u32* saved = name_col_list;
    const int saved_num = name_col_num;
    name_col_list = table;
    name_col_num = 3;
    EXPECT_EQ(VmActor::GetStatusNameColor(NAMECOL_OWN), 0x11111111u);
    EXPECT_EQ(VmActor::GetStatusNameColor(NAMECOL_LFG), 0x33333333u);
    // A font file with fewer colours than classes: the neutral colour.
    EXPECT_EQ(VmActor::GetStatusNameColor(NAMECOL_PVP), 0x80808080u);
    name_col_list = saved;
    name_col_num = saved_num;
  });
}

}  // namespace actor_visibility_test

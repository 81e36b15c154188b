// The actor base and the actor list: creation and deletion, the list walks, the move pass
// (sub-actors last, the nearest actor behind the camera never left clipped), the draw pass and
// the sorted draw, model grouping, angle wrap, the character-buffer readers and their
// fallbacks, attachments let go on deletion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "main/actor/actor.h"
#include "main/actor/doll_actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/core/attach.h"
#include "main/core/diag.h"
#include "main/motion/motion_que.h"
#include "main/render/db.h"
#include "main/text/config.h"
#include "tests/main/core/res_fixture.h"
#include "tests/support/config_store.h"

namespace actor_test {

using restest::R;

// What each actor did, in order: "m:<name>" for a move, "d:<name>" for a draw, "n:<name>"
// for a name tag.
std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

class Probe : public VmActor {
 public:
  explicit Probe(const char* tag = "") { std::strncpy(label, tag, sizeof(label) - 1); }
  int OnMove() override {
    journal().push_back(std::string("m:") + label);
    ++moves;
    if (on_move) on_move(this);
    return 0;
  }
  void OnDraw() override {
    journal().push_back(std::string("d:") + label);
    saw_pose_buffer = ElemBufBldLay != nullptr;
  }
  void OnDrawName() override { journal().push_back(std::string("n:") + label); }

  char label[16] = {};
  int moves = 0;
  bool saw_pose_buffer = false;
  void (*on_move)(Probe* self) = nullptr;
};

// The list walks skip dolls and what derives from them; this plain actor reports a class
// under the doll's, without a doll's master and snapshot.
class DollLike : public VmActor {
 public:
  static const QeRuntimeClass classDollLike;
  const QeRuntimeClass* GetRuntimeClass() const override { return &classDollLike; }
};
const QeRuntimeClass DollLike::classDollLike = {"DollLike", sizeof(DollLike), &VmDollActor::classVmDollActor};

// The actors of the list by raw links, as labels or ids.
std::vector<VmActor*> rawList() {
  std::vector<VmActor*> v;
  for (VmActor* a = VmActor::top; a; a = a->next) v.push_back(a);
  return v;
}

struct Online {
  Online() { is_playing = is_netconnected = 1; }
  ~Online() { is_playing = is_netconnected = 0; }
};

// Full heaps, an empty actor list and sorted list, the camera at the origin.
void run(const std::function<void()>& body) {
  restest::run([&] {
    tzvmtest::ConfigStore config;
    is_playing = is_netconnected = 0;
    QeSortElem::ResetClass();
    VmActor::SysInit();
    VmActor::control_actor = nullptr;
    VmControlActor::follow_actor = nullptr;
    VmControlActor::user_control_target = nullptr;
    qedb.camera_man = &master_camera;
    master_camera.Init();
    const float eye[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    master_camera.SetEye(eye);
    journal().clear();
    body();
    VmActor::KillAll();
    while (VmActor* a = VmActor::top) delete a;  // what KillAll leaves: the doll stand-ins
    qedb.camera_man = nullptr;
  });
}

TEST(ActorList, AnEmptyListPassesAndAnswersNothing) {
  run([] {
    VmActor::SysMove();
    VmActor::SysDraw();
    VmActor::KillAll();
    EXPECT_EQ(VmActor::GetHead(), nullptr);
    EXPECT_EQ(VmActor::GetTail(), nullptr);
    EXPECT_EQ(VmActor::GetActorsNum(), 0);
    EXPECT_EQ(ElemBufBldLay, nullptr);
  });
}

TEST(ActorList, NewActorsGoToTheHeadAndNumberThemselvesOffLine) {
  run([] {
    auto* a = new Probe("a");
    EXPECT_EQ(a->id, 1u);
    EXPECT_STREQ(a->debug_name, "lelo-vandrash");
    EXPECT_EQ(a->exist_in_chain, 1);
    EXPECT_EQ(a->name_col, 0x80808080u);
    EXPECT_EQ(a->run_speed_base, 4.0f);
    EXPECT_EQ(a->run_speed, 4.0f);
    EXPECT_EQ(a->walk_speed, 1.3333334f);
    EXPECT_EQ(VmActor::can_control, 1);
    EXPECT_NE(a->sorter, nullptr);
    auto* b = new Probe("b");
    EXPECT_EQ(b->id, 2u);
    EXPECT_EQ(rawList(), (std::vector<VmActor*>{b, a}));
    EXPECT_EQ(VmActor::GetTail(), a);
    {
      Online on;
      auto* c = new Probe("c");
      EXPECT_STREQ(c->debug_name, "");
      EXPECT_EQ(c->id, 0u);  // numbered by the server
      EXPECT_EQ(VmActor::GetActorsNum(), 3);
      delete c;
    }
    EXPECT_EQ(VmActor::GetActorsNum(), 2);
  });
}

TEST(ActorList, LinksWalksAndWrapAround) {
  run([] {
    auto* a = new Probe("a");
    // The only actor is its own previous item.
    EXPECT_EQ(a->GetPrevItem(), a);
    auto* d = new DollLike;
    auto* b = new Probe("b");
    // b, doll, a: the walks step over the doll, the raw tail does not.
    EXPECT_EQ(VmActor::GetHead(), b);
    EXPECT_EQ(b->GetNext(), a);
    EXPECT_EQ(a->GetPrev(), b);
    EXPECT_EQ(b->GetPrevItem(), a);  // the first wraps to the last
    EXPECT_EQ(VmActor::GetActorsNum(), 2);
    d->Unlink();
    d->LinkTail();
    EXPECT_EQ(VmActor::GetTail(), d);
    EXPECT_EQ(b->GetPrevItem(), d);  // the raw tail, even a doll
    // Unlink keeps the actor's own links; linking twice changes nothing.
    a->Unlink();
    EXPECT_EQ(a->exist_in_chain, 0);
    EXPECT_EQ(a->prev, b);
    EXPECT_EQ(rawList(), (std::vector<VmActor*>{b, d}));
    b->Link(a);
    b->Link(a);
    a->Link();
    EXPECT_EQ(rawList(), (std::vector<VmActor*>{b, a, d}));
    EXPECT_EQ(d->prev, a);
    // A lone doll: the walk finds nothing.
    delete a;
    delete b;
    EXPECT_EQ(VmActor::GetHead(), nullptr);
    EXPECT_EQ(VmActor::GetTail(), d);
  });
}

TEST(ActorList, KillAllLeavesDolls) {
  run([] {
    new Probe("a");
    auto* d = new DollLike;
    new Probe("b");
    VmActor::control_actor = new Probe("own");
    VmActor::KillAll();
    EXPECT_EQ(rawList(), (std::vector<VmActor*>{d}));
    EXPECT_EQ(VmActor::control_actor, nullptr);
  });
}

TEST(ActorList, DeletingAnActorClearsWhatPointsAtIt) {
  run([] {
    auto* keep = new Probe("keep");
    auto* a = new Probe("a");
    VmActor::control_actor = a;
    VmControlActor::follow_actor = a;
    VmControlActor::user_control_target = a;
    delete a;
    EXPECT_EQ(VmActor::control_actor, nullptr);
    EXPECT_EQ(VmControlActor::follow_actor, nullptr);
    EXPECT_EQ(VmControlActor::user_control_target, nullptr);
    // Pointers at other actors stay.
    VmActor::control_actor = keep;
    VmControlActor::follow_actor = keep;
    delete new Probe("other");
    EXPECT_EQ(VmActor::control_actor, keep);
    EXPECT_EQ(VmControlActor::follow_actor, keep);
    VmActor::KillControl();
    EXPECT_EQ(VmActor::control_actor, nullptr);
    EXPECT_EQ(VmActor::can_control, 0);
  });
}

// ---- The move pass -----------------------------------------------------------------------

TEST(ActorMove, MountsAndRodsMoveAfterEveryOtherActor) {
  run([] {
    auto* rider = new Probe("rider");
    auto* buff = new VmAtelBuff;
    auto* mount = new Probe("mount");
    auto* other = new Probe("other");
    rider->atel_work = buff;
    mount->atel_work = buff;
    buff->actp = rider;
    buff->actsubp = mount;
    EXPECT_EQ(rawList(), (std::vector<VmActor*>{other, mount, rider}));
    VmActor::SysMove();
    EXPECT_EQ(journal(), (std::vector<std::string>{"m:other", "m:rider", "m:mount"}));
    EXPECT_EQ(mount->IsSubActor(), 1);
    EXPECT_EQ(rider->IsSubActor(), 0);
    rider->atel_work = mount->atel_work = nullptr;
    delete buff;
  });
}

TEST(ActorMove, ActorsMadeInTheFirstLoopWaitForTheSecond) {
  run([] {
    static Probe* made_plain = nullptr;
    static Probe* made_sub = nullptr;
    static VmAtelBuff* buff = nullptr;
    made_plain = made_sub = nullptr;
    buff = new VmAtelBuff;
    auto* spawner = new Probe("spawner");
    spawner->on_move = [](Probe* self) {
      if (made_plain) return;
      made_plain = new Probe("plain");
      made_sub = new Probe("sub");
      made_sub->atel_work = buff;
      buff->actsubp = made_sub;
      self->on_move = nullptr;
    };
    VmActor::SysMove();
    // Linked at the head, behind the walk: the plain one waits a frame, the sub-actor is met
    // by the second loop.
    EXPECT_EQ(made_plain->moves, 0);
    EXPECT_EQ(made_sub->moves, 1);
    VmActor::SysDraw();
    EXPECT_EQ(journal(), (std::vector<std::string>{"m:spawner", "m:sub", "d:sub", "d:plain", "d:spawner"}));
    VmActor::SysMove();
    EXPECT_EQ(made_plain->moves, 1);
    EXPECT_EQ(made_sub->moves, 2);
    made_sub->atel_work = nullptr;
    delete buff;
  });
}

// Actors at horizontal distances behind (depth < 0) or before the camera, all clipped; which
// one the move pass un-clips.
TEST(ActorMove, TheNearestActorBehindTheCameraIsNeverLeftClipped) {
  struct Spot {
    float x, z, depth;
    bool controlled;
  };
  struct Case {
    const char* what;
    std::vector<Spot> spots;  // in creation order (the list runs the other way)
    int expect;               // index of the un-clipped one, -1 for none
  };
  const Case cases[] = {
      {"nearer of two", {{3.0f, 4.0f, -1.0f, false}, {0.0f, 4.0f, -1.0f, false}}, 1},
      {"nearer first", {{0.0f, 4.0f, -1.0f, false}, {3.0f, 4.0f, -1.0f, false}}, 0},
      {"6.0 exactly is out", {{6.0f, 0.0f, -1.0f, false}}, -1},
      {"just inside 6.0", {{0.0f, 5.999f, -1.0f, false}}, 0},
      {"height ignored", {{1.0f, 1.0f, -1.0f, false}}, 0},
      {"in front never", {{1.0f, 0.0f, 0.0f, false}, {2.0f, 0.0f, -0.5f, false}}, 1},
      {"controlled never", {{1.0f, 0.0f, -1.0f, true}, {2.0f, 0.0f, -1.0f, false}}, 1},
      {"tie keeps the list's first", {{0.0f, 2.0f, -1.0f, false}, {2.0f, 0.0f, -1.0f, false}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run([&] {
      const float eye[4] = {10.0f, -50.0f, 20.0f, 1.0f};
      master_camera.SetEye(eye);
      std::vector<Probe*> made;
      for (const Spot& s : c.spots) {
        auto* p = new Probe;
        p->pos[0] = 10.0f + s.x;
        p->pos[1] = 30.0f;
        p->pos[2] = 20.0f + s.z;
        p->depth = s.depth;
        p->clip_flag.set_is_clip(true);
        if (s.controlled) VmActor::control_actor = p;
        made.push_back(p);
      }
      VmActor::SysMove();
      for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(made[i]->clip_flag.is_clip(), static_cast<int>(i) != c.expect) << "actor " << i;
    });
  }
}

TEST(ActorMove, OnlyTheClipBitIsCleared) {
  run([] {
    auto* p = new Probe;
    p->depth = -1.0f;
    p->pos[0] = 1.0f;
    p->clip_flag.set_is_clip(true);
    p->clip_flag.set_is_force_hide(true);
    VmActor::SysMove();
    EXPECT_FALSE(p->clip_flag.is_clip());
    EXPECT_TRUE(p->clip_flag.is_force_hide());
    EXPECT_EQ(p->clip_flag.is_hide(), VmClipFlag::kForceHide);
  });
}

// ---- Drawing -------------------------------------------------------------------------------

TEST(ActorDraw, TheListDrawsVisibleActorsAndTheSorterTheRest) {
  run([] {
    auto* plain = new Probe("plain");
    auto* sorted = new Probe("sorted");
    auto* hidden = new Probe("hidden");
    sorted->is_enable_sort_draw = 1;
    hidden->clip_flag.set_is_atel_disp_off(true);
    VmActor::SysDraw();
    EXPECT_EQ(journal(), (std::vector<std::string>{"d:plain"}));
    EXPECT_TRUE(plain->saw_pose_buffer);
    EXPECT_EQ(ElemBufBldLay, nullptr);
    journal().clear();
    // The sorted pass: a sort-drawn actor draws and names itself, a plain one only names
    // itself, a hidden one does neither.
    for (Probe* p : {plain, sorted, hidden}) p->sorter->OnDraw();
    EXPECT_EQ(journal(), (std::vector<std::string>{"n:plain", "d:sorted", "n:sorted"}));
    EXPECT_EQ(plain->sorter->master, plain);
    plain->SetDepth(-3.5f);
    EXPECT_EQ(plain->depth, -3.5f);
    EXPECT_EQ(plain->sorter->depth, -3.5f);
  });
}

TEST(ActorDraw, WithoutRoomForTheSorterTheActorStillWorks) {
  run([] {
    // Fill the element heap so the sorter finds no room; the actor itself lives here.
    std::vector<QeMcbHeader*> filler;
    for (u32 size : {1u << 20, 1u << 14, 1u << 10, 1u << 6, 16u})
      while (QeMcbHeader* h = QeMcb::CreateElemMcb(size, QeElemMcb::head, QeElemMcb::tail)) filler.push_back(h);
    {
      Probe p("stack");
      EXPECT_EQ(p.sorter, nullptr);
      p.SetDepth(-2.0f);
      EXPECT_EQ(p.depth, -2.0f);
      EXPECT_EQ(VmActor::GetHead(), &p);
    }
    EXPECT_EQ(VmActor::top, nullptr);
    for (QeMcbHeader* h : filler) QeMcb::DeleteMcb(h);
  });
}

// ---- Models and names ---------------------------------------------------------------------

TEST(ActorModel, ANewActorJoinsTheFirstActorOfItsModel) {
  run([] {
    QeResource* m1 = reinterpret_cast<QeResource*>(0x1000);  // compared, never read: no root
    QeResource* m2 = reinterpret_cast<QeResource*>(0x2000);
    auto* a = new Probe("a");
    auto* b = new Probe("b");
    auto* c = new Probe("c");
    a->model = m1;
    c->model = m2;
    b->model = m1;
    // c b a; a new d showing m1 goes right after b, the first m1 from the head.
    auto* d = new Probe("d");
    d->model = nullptr;
    // SetModel reads the model file only off line: go on line to keep the fake pointers unread.
    Online on;
    d->SetModel(m1);
    EXPECT_EQ(rawList(), (std::vector<VmActor*>{c, b, d, a}));
    // A model nobody else shows leaves it where it is.
    d->SetModel(reinterpret_cast<QeResource*>(0x3000));
    EXPECT_EQ(rawList(), (std::vector<VmActor*>{c, b, d, a}));
    for (Probe* p : {a, b, c, d}) p->model = nullptr;
  });
}

TEST(ActorModel, LookUpsUnderTheModelFileAndWithoutOne) {
  run([] {
    auto* p = new Probe;
    // No model file: every look-up answers nothing.
    EXPECT_EQ(p->GetModelFile(), nullptr);
    EXPECT_EQ(p->ActorFindResource(R::Bin, restest::resName("b1")), nullptr);
    EXPECT_EQ(p->ActorFindResource(R::Bin, 0, 0), nullptr);
    EXPECT_EQ(p->ActorGetResourceCount(R::Bin, 0), 0);
    EXPECT_EQ(p->IsReadComplete(), 0);

    restest::ResourceImage img;
    img.dir(restest::resName("root"))
        .fileInfo("data/chara/a-very-long-model-file-name-indeed.mdl")
        .chunk(R::Bin, restest::resName("b1"))
        .dir(restest::resName("kid "))
        .chunk(R::Bin, restest::resName("b2"))
        .chunk(R::Bin, restest::resName("b3"))
        .end()
        .end();
    QeResourceFile* f = restest::open(img);
    ASSERT_NE(f, nullptr);
    QeResource* b2 = f->FindResourceUnder(R::Bin, restest::resName("b2"));
    ASSERT_NE(b2, nullptr);
    p->SetModel(b2);
    EXPECT_EQ(p->GetModelFile(), f);
    EXPECT_EQ(p->ActorFindResource(R::Bin, restest::resName("b3")),
              f->FindResourceUnder(R::Bin, restest::resName("b3")));
    EXPECT_EQ(p->ActorGetResourceCount(R::Bin, restest::resName("b1")), 3);  // any id
    EXPECT_EQ(p->ActorFindResource(R::Bin, 0, 1), f->FindResourceNextUnder(f->FindResourceUnder(R::Bin, 0), R::Bin, 0));
    EXPECT_EQ(p->ActorFindResource(R::Bin, 0, 3), nullptr);
    EXPECT_EQ(p->IsReadComplete(), f->IsReadDone() ? 1 : 0);
    // The file's name becomes the debug name, cut to the field.
    EXPECT_EQ(std::strlen(p->debug_name), sizeof(p->debug_name) - 1);
    EXPECT_EQ(std::string(p->debug_name), std::string("a-very-long-model-file-name-indeed.mdl").substr(0, 31));
    p->model = nullptr;
    f->Release();
  });
}

TEST(ActorName, DebugNamesAreCutToTheirField) {
  run([] {
    auto* p = new Probe;
    const std::string longName(40, 'x');
    p->SetDebugName(longName.c_str());
    EXPECT_EQ(std::string(p->debug_name), longName.substr(0, 31));
    EXPECT_EQ(p->target_flag, 0);  // the field after it is untouched
    VmActor::control_actor = p;
    VmActor::ChangeDebugName(reinterpret_cast<const unsigned char*>("Renamed"));
    EXPECT_STREQ(p->GetEnglishName(), "Renamed");
    EXPECT_EQ(VmActor::FindActor("Renamed"), p);
    EXPECT_EQ(VmActor::FindActor("renamed"), nullptr);
    {
      Online on;  // on line the debug name stays
      p->SetDebugName("Other");
      VmActor::ChangeDebugName(reinterpret_cast<const unsigned char*>("Other"));
    }
    EXPECT_STREQ(p->debug_name, "Renamed");
  });
}

// ---- Angles, speeds, sub-actor kinds --------------------------------------------------------

TEST(ActorAngles, EachAngleWrapsByTheActorsTurn) {
  struct Case {
    float in, out;
  };
  // 3.1416 lies above 3.1415 but below pi: it wraps, as the actor's own constants say.
  const Case cases[] = {{4.0f, 4.0f - 6.283f},   {10.0f, 10.0f - 6.283f - 6.283f},
                        {-7.0f, -7.0f + 6.283f}, {3.1416f, 3.1416f - 6.283f},
                        {-3.1416f, -3.1416f + 6.283f}, {3.1415f, 3.1415f},
                        {0.5f, 0.5f}};
  run([&] {
    auto* p = new Probe;
    for (const Case& c : cases) {
      float d[4] = {c.in, c.in, c.in, 7.0f};
      p->SetDir(d);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(p->dir[i], c.out) << c.in;
      EXPECT_EQ(p->dir[3], 7.0f);  // copied, not wrapped
    }
    float d[4] = {4.0f, 10.0f, -7.0f, 0.0f};
    p->SetDir(d);
    EXPECT_NEAR(p->dir[0], -2.283f, 1e-5f);
    EXPECT_NEAR(p->dir[1], -2.566f, 1e-5f);
    EXPECT_NEAR(p->dir[2], -0.717f, 1e-5f);
    // Angles a turn cannot bring back (from a damaged buffer) end in range instead of hanging.
    const float bad[] = {INFINITY, -INFINITY, NAN, 1e30f, -1e30f, 1e6f};
    for (float b : bad) {
      float e[4] = {b, b, b, 0.0f};
      p->SetDir(e);
      EXPECT_LE(std::fabs(p->dir[0]), 3.1415f) << b;
    }
  });
}

TEST(ActorBase, SpeedsHandlesAndSubActorKinds) {
  run([] {
    auto* p = new Probe;
    p->SetWalkSpeed(2.0f);
    EXPECT_EQ(p->GetWalkSpeed(), 1.3333334f);  // a third of the run speed, not the walk speed
    EXPECT_EQ(p->walk_speed, 2.0f);
    EXPECT_EQ(p->GetPosHandle(), 1);
    EXPECT_EQ(p->GetPosHandle(), 0);
    p->ReleasePosHandle();
    EXPECT_EQ(p->GetPosHandle(), 1);
    struct Kind {
      s32 status;
      int ploover, rod;
    };
    for (const Kind k : {Kind{-1, 0, 0}, Kind{0, 0, 0}, Kind{1, 1, 0}, Kind{4, 1, 0}, Kind{5, 0, 1}, Kind{9, 0, 1}}) {
      p->IsFishingRod(static_cast<SUBACTOR_STATUS>(k.status));
      EXPECT_EQ(p->IsPloover(), k.ploover) << k.status;
      EXPECT_EQ(p->IsFishingRod(), k.rod) << k.status;
    }
    EXPECT_EQ(p->GetEquip(VmActor::EQUIP_INDEX{}), 0x74657374u);
  });
}

// ---- The character buffer -------------------------------------------------------------------

TEST(ActorBuffer, ReadersAndTheirFallbacks) {
  run([] {
    auto* p = new Probe;
    VmActor::emulate_game_status = 7;
    VmActor::emulate_type = 2;
    VmActor::emulate_race = 3;
    VmActor::emulate_item[4] = 0x123;
    EXPECT_EQ(p->GetGameStatus(), 7);
    EXPECT_EQ(p->GetType(), 2);
    EXPECT_EQ(p->GetRace(), 3);
    EXPECT_EQ(p->GetEquipNum(4), 0x4123);
    EXPECT_EQ(p->GetMonsterFlag(), 1);
    EXPECT_EQ(p->GetTargetCursol(), 1);
    EXPECT_EQ(p->GetTargetName(), 0);
    {
      Online on;
      EXPECT_EQ(p->GetTargetName(), 1);
    }
    EXPECT_EQ(p->GetId(), 0u);
    EXPECT_EQ(p->IsLockedStatus(), 0);
    p->AddLock();  // no buffer: nothing to count
    p->AddLockStatus();
    EXPECT_STREQ(p->GetEnglishName(), "lelo-vandrash");
    VmActor::emulate_game_status = VmActor::emulate_type = VmActor::emulate_race = 0;
    VmActor::emulate_item[4] = 0;

    auto* b = new VmAtelBuff;
    p->atel_work = b;
    b->id.UniqueNo = 0x01000042;
    b->game_status = G_NOR_PLOOVER;
    b->type = 0xFF;
    b->race = 0x80;
    b->Equip[3] = 0x3456;
    b->MonsterFlag = 0;
    b->TargetCurFlag = 0;
    b->TargetNameFlag = 1;
    b->GraphSize = 3;
    b->GmLevel = 5;
    b->SetName("Someone");
    EXPECT_EQ(p->GetId(), 0x01000042u);
    EXPECT_EQ(p->GetGameStatus(), 5);
    EXPECT_EQ(p->GetType(), -1);
    EXPECT_EQ(p->GetRace(), -128);
    EXPECT_EQ(p->GetEquipNum(3), 0x3456);
    EXPECT_EQ(p->GetMonsterFlag(), 0);
    EXPECT_EQ(p->GetTargetCursol(), 0);
    EXPECT_EQ(p->GetTargetName(), 1);
    EXPECT_EQ(p->GetGraphSize(), 3);
    EXPECT_EQ(p->GetGmLevel(), 5);
    p->isSubActor = 1;
    EXPECT_EQ(p->GetTargetCursol(), 1);
    p->AddLock();
    p->AddLock();
    p->SubLock();
    EXPECT_EQ(b->ActorLockFlag, 1);
    p->AddLockStatus();
    EXPECT_EQ(p->IsLockedStatus(), 1);
    p->SubLockStatus();
    EXPECT_EQ(p->IsLockedStatus(), 0);
    // The name line is the shown character's, and empty while the target window shows the name.
    EXPECT_STREQ(p->GetEnglishName(), "");
    b->actp = p;
    b->ResFlag = 1;
    EXPECT_STREQ(p->GetEnglishName(), "");
    b->TargetNameFlag = 0;
    EXPECT_STREQ(p->GetEnglishName(), "\x97 Someone");  // the level-5 game master's icon
    b->GmIconFlag = 1;
    EXPECT_STREQ(p->GetEnglishName(), "Someone");
    EXPECT_EQ(VmActor::FindActor("Someone"), p);
    b->actsubp = p;  // a sub-actor has no name line
    EXPECT_STREQ(p->GetEnglishName(), "");
    b->actp = nullptr;
    b->ResFlag = 0;
    p->atel_work = nullptr;
    delete b;
  });
}

// ---- Attachments ------------------------------------------------------------------------------

// An attachment that records the hooks; `self_remove` takes itself out of the caster's chain
// in its hook and answers nonzero.
class Hooked : public QeAttachments {
 public:
  int OnDeleteCaster() override {
    journal().push_back("caster-hook");
    if (self_remove && caster) {
      caster->UnlinkCasterAttachments(this);
      return 1;
    }
    return 0;
  }
  int OnDeleteTarget() override {
    journal().push_back("target-hook");
    return 0;
  }
  bool self_remove = false;
};

TEST(ActorAttachments, DeletionLetsGoOfBothChains) {
  run([] {
    auto* caster = new Probe("c");
    auto* other = new Probe("o");
    Hooked a, b, c;
    a.SetCaster(caster);
    a.SetTarget(other);
    b.SetCaster(caster);
    b.self_remove = true;
    c.SetCaster(other);
    c.SetTarget(caster);
    EXPECT_EQ(caster->attached_caster, &b);  // pushed at the front
    EXPECT_EQ(b.next_attach_caster, &a);
    delete caster;
    EXPECT_EQ(journal(), (std::vector<std::string>{"caster-hook", "caster-hook", "target-hook"}));
    for (Hooked* h : {&a, &b}) {
      EXPECT_EQ(h->caster, nullptr);
      EXPECT_EQ(h->next_attach_caster, nullptr);
    }
    EXPECT_EQ(c.target, nullptr);
    // The other actor's chains are untouched.
    EXPECT_EQ(a.target, other);
    EXPECT_EQ(other->attached_target, &a);
    EXPECT_EQ(c.caster, other);
    // Unlinking one that is not in the chain still clears its links.
    Hooked stray;
    stray.caster = other;
    stray.next_attach_caster = &a;
    other->UnlinkCasterAttachments(&stray);
    EXPECT_EQ(stray.caster, nullptr);
    EXPECT_EQ(stray.next_attach_caster, nullptr);
    EXPECT_EQ(other->attached_caster, &c);
    delete other;
    EXPECT_EQ(a.target, nullptr);
    EXPECT_EQ(c.caster, nullptr);
  });
}

TEST(ActorCamera, UserControlCameraFollowsTheControlledActor) {
  run([] {
    SetConfig(NU_CONFIG_CAMERAFOVY, 500);
    // Nothing while the live camera runs.
    is_moving_livecam = 1;
    enable_user_control_camera = 0;
    VmActor::EnableUserControlCamera();
    EXPECT_EQ(enable_user_control_camera, 0);
    is_moving_livecam = 0;
    // Without a controlled actor only the flag.
    qedb.SetProjection(123.0f);
    VmActor::EnableUserControlCamera();
    EXPECT_EQ(enable_user_control_camera, 1);
    EXPECT_EQ(qedb.scrz, 123.0f);

    auto* own = new Probe("own");
    own->pos[0] = 5.0f;
    VmActor::control_actor = own;
    master_camera.roll = 0.5f;
    VmActor::EnableUserControlCamera();
    EXPECT_EQ(master_camera.roll, 0.0f);
    EXPECT_EQ(qedb.scrz, 500.0f);  // the setting
    // The camera is placed around the actor as SetCameraPos places it with the actor's own
    // origin.
    const VECTOR placed = master_camera.eye;
    const float away[4] = {-40.0f, -9.0f, 70.0f, 1.0f};
    master_camera.SetEye(away);
    const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    master_camera.SetCameraPos(origin, own);
    EXPECT_EQ(master_camera.eye.x, placed.x);
    EXPECT_EQ(master_camera.eye.y, placed.y);
    EXPECT_EQ(master_camera.eye.z, placed.z);
    EXPECT_NE(placed.x, 0.0f);
    VmControlActor::is_first_person_view = 1;
    VmActor::EnableUserControlCamera();
    EXPECT_EQ(qedb.scrz, 280.0f);
    own->clip_flag.set_is_own_view(true);
    own->clip_flag.set_is_clip(true);
    VmActor::DisableUserControlCamera();
    EXPECT_EQ(enable_user_control_camera, 0);
    EXPECT_EQ(own->clip_flag.is_hide(), VmClipFlag::kClip);
    // Out of first person the bit is not the camera's to clear.
    VmControlActor::is_first_person_view = 0;
    own->clip_flag.set_is_own_view(true);
    VmActor::DisableUserControlCamera();
    EXPECT_TRUE(own->clip_flag.is_own_view());
  });
}

TEST(AtelActor, KeepsItsOwnCopyOfThePosition) {
  run([] {
    auto* a = new VmAtelActor;
    a->VmActor::pos[0] = 3.0f;
    a->VmActor::pos[2] = -4.0f;
    EXPECT_EQ(a->GetPos()[0], 0.0f);  // until its move
    VmActor::SysMove();
    EXPECT_EQ(a->GetPos(), a->VmAtelActor::pos);
    EXPECT_EQ(a->GetPos()[0], 3.0f);
    EXPECT_EQ(a->GetPos()[2], -4.0f);
    EXPECT_TRUE(a->IsKindOf(&VmActor::classVmActor));
  });
}

}  // namespace actor_test

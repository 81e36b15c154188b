// Doors on a zone file written with the data tools: the schedules each operation plays by the
// kind of door, the region box's flag and the player's collision re-check, the entrance fade,
// turns and slides of the parts relative to their initial placement, the element points and
// targetable box, the countdown to the callback, and the parts put back when the door goes.
#include <gtest/gtest.h>

#include <cmath>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/collision_actor.h"
#include "main/actor/door_actor.h"
#include "main/effect/elem.h"
#include "main/effect/generater.h"
#include "main/render/db.h"
#include "tests/main/actor/map_parts_fixture.h"

namespace door_actor_test {

using namespace mapparts;
using datapack::resName;

// Door ids of the zone: a record and a box, a box alone, a two-part record alone (part 1 scaled
// by 2), a five-part record, and an id the zone knows nothing of.
constexpr const char* kBoth = "_dr1";
constexpr const char* kBoxOnly = "_ev2";
constexpr const char* kTwoParts = "_dr3";
constexpr const char* kFiveParts = "_dr5";
constexpr const char* kUnknown = "_zz9";

datapack::MldPlacement scaled(datapack::MldPlacement p, float s) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) p.mat[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] *= s;
  return p;
}

std::vector<u8> entranceGenerator() {
  datapack::GeneraterHeader h;
  return datapack::writeGenerater(
      h, datapack::TagList().bytes(),
      datapack::TagList().tag(datapack::fx::kInitLife, datapack::initLifeOperands(0, resName("nulp"), R::NullProg, 0)).bytes(),
      datapack::TagList().bytes(), datapack::TagList().bytes());
}

QeResourceFile* openDoorZone() {
  datapack::ResourceImage img;
  img.dir(resName("z001"));
  img.chunk(R::Mld, resName("map0"),
            datapack::mldBody(map({{kBoth, {part(2, 0, 0)}},
                                   {kTwoParts, {part(0, 0, 4, 1.5707964f), scaled(part(0, -1, 6), 2.0f)}},
                                   {kFiveParts, {part(1, 0, 8), part(2, 0, 8), part(3, 0, 8), part(4, 0, 8),
                                                 part(5, 0, 8)}}})));
  datapack::RidBox both = box(kBoth, 2, 0, 0);
  both.sx = 4;
  datapack::RidBox region = box(kBoxOnly, -4, 0, 0);
  region.sx = 4;
  region.ry = 1.5707964f;
  img.chunk(R::Rid, resName("rid0"), datapack::ridBody({both, region}));
  img.chunk(R::NullProg, resName("nulp"));  // the entrance's empty model
  img.chunk(R::Generater, resName("ydr1"), entranceGenerator());
  img.dir(resName("_dr1"))
      .chunk(R::Scheduler, resName("into"), schedule(10))
      .chunk(R::Scheduler, resName("intc"), schedule(12))
      .chunk(R::Scheduler, resName("open"), schedule(20))
      .chunk(R::Scheduler, resName("clos"), schedule(22))
      .end();
  img.dir(resName("_ev2"))
      .chunk(R::Scheduler, resName("ints"), schedule(30))
      .chunk(R::Scheduler, resName("inte"), schedule(32))
      .chunk(R::Scheduler, resName("evst"), schedule(40))
      .chunk(R::Scheduler, resName("eved"), schedule(42))
      .end();
  img.dir(resName(kTwoParts)).chunk(R::Scheduler, resName("open"), schedule(5)).end();
  img.end();
  return openZone(img);
}

VmDoorActor* door(const char* id) {
  auto* d = new VmDoorActor();
  d->SetDoor(resName(id));
  return d;
}

PartsData* partOf(const char* id, int i) { return MapManager.GetDoor(resName(id))->part(i); }

// Everything outside the clip volume: the per-frame clip answers before any depth-buffer read.
void clipEverything() {
  sceVu0UnitMatrix(qedb.clip.mat);
  qedb.clip.mat[3][0] = 1000.0f;
}

enum class Op { InitOpen, InitOpenKeep, InitClose, Open, OpenKeep, Close };

TEST(DoorActor, OperationsPlayTheirScheduleAndSetTheState) {
  struct Case {
    const char* id;
    Op op;
    const char* played;  // "" none
    s32 frames;          // SchTotalTime after (-1: untouched)
    char open;           // isOpen after
    int flag;            // the box's flag after (-1: no box)
    bool recheck;        // the controlled actor asked for a full collision query
  };
  const Case cases[] = {
      {kBoth, Op::InitOpen, "into", 10, 1, 0, false},
      {kBoth, Op::InitOpenKeep, "into", 10, 1, 1, false},  // the doorway stays closed
      {kBoth, Op::InitClose, "intc", 12, 0, 1, false},
      {kBoth, Op::Open, "open", 20, 1, 0, true},
      {kBoth, Op::OpenKeep, "open", 20, 1, 1, true},
      {kBoth, Op::Close, "clos", 22, 0, 1, false},
      {kBoxOnly, Op::InitOpen, "ints", 30, 1, 0, false},
      {kBoxOnly, Op::InitClose, "inte", 32, 0, 1, false},
      {kBoxOnly, Op::Open, "evst", 40, 1, 0, true},
      {kBoxOnly, Op::Close, "eved", 42, 0, 1, false},
      // No "into": the opening falls back to OpenDoor; no "intc": the closing changes nothing.
      {kTwoParts, Op::InitOpen, "open", 5, 1, -1, true},
      {kTwoParts, Op::InitClose, "", -1, 1, -1, false},
      // The door's own directory lacks "clos": the directory's search goes on through the rest of
      // the zone file (the initial-state search stays below the directory).
      {kTwoParts, Op::Close, "clos", 22, 0, -1, false},
      // Nothing known: the state still changes, and the opening still re-checks.
      {kUnknown, Op::Open, "", -1, 1, -1, true},
      {kUnknown, Op::InitOpen, "", -1, 1, -1, true},
      {kUnknown, Op::Close, "", -1, 0, -1, false},
  };
  withZone([&] {
    openDoorZone();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.id) + " op " + std::to_string(static_cast<int>(c.op)));
      auto* player = new VmCollisionActor();
      VmActor::control_actor = player;
      VmDoorActor* d = door(c.id);
      ASSERT_EQ(d->rect != nullptr, c.flag >= 0);
      if (d->rect) {
        EXPECT_EQ(d->rect->flag(), 1u);  // SetDoor closes the box
      }
      // The state before: the opposite of what the operation makes, so that a change shows.
      const bool closing = c.op == Op::InitClose || c.op == Op::Close;
      d->isOpen = closing ? 1 : 0;
      if (d->rect) d->rect->setFlag(closing ? 0 : 1);
      player->IsTouch = 1;
      switch (c.op) {
        case Op::InitOpen: d->InitOpenDoor(0); break;
        case Op::InitOpenKeep: d->InitOpenDoor(1); break;
        case Op::InitClose: d->InitCloseDoor(); break;
        case Op::Open: d->OpenDoor(0); break;
        case Op::OpenKeep: d->OpenDoor(1); break;
        case Op::Close: d->CloseDoor(); break;
      }
      const std::vector<std::string> want = *c.played ? std::vector<std::string>{c.played} : std::vector<std::string>{};
      EXPECT_EQ(started(d), want);
      EXPECT_EQ(d->SchTotalTime, c.frames);
      EXPECT_EQ(d->isOpen, c.open);
      if (c.flag >= 0) {
        EXPECT_EQ(d->rect->flag(), static_cast<u32>(c.flag));
      }
      EXPECT_EQ(player->IsTouch == 0, c.recheck);
      delete d;
      EXPECT_TRUE(started(d).empty());  // the door's tasks end with it
      delete player;
    }
  });
}

TEST(DoorActor, DirectoryIdAndTheEntranceFade) {
  withZone([] {
    QeResourceFile* f = openDoorZone();
    auto* gen = static_cast<QeGenerater*>(f->FindResourceMine(R::Generater, resName("ydr1")));
    ASSERT_NE(gen, nullptr);
    VmDoorActor* both = door(kBoth);
    VmDoorActor* two = door(kTwoParts);
    VmDoorActor* region = door(kBoxOnly);
    // The box's capitals made small (the map's loader lowers them too: the box is given some
    // afterwards); without a box the door id as it is.
    le::store32(both->rect->b_ + 36, resName("_DR1"));
    EXPECT_EQ(both->GetDirID(), resName("_dr1"));
    EXPECT_EQ(two->GetDirID(), resName(kTwoParts));
    EXPECT_EQ(region->GetDirID(), resName(kBoxOnly));

    auto fades = [] {
      std::vector<LU_EntAnmTask*> v;
      for (QeSortElem* e = QeSortElem::top; e; e = e->next)
        if (e->IsKindOf(&LU_EntAnmTask::classLU_EntAnmTask)) v.push_back(static_cast<LU_EntAnmTask*>(e));
      return v;
    };
    // The generator "ydr1" has no element yet: no fade.
    both->OpenDoor(0);
    EXPECT_TRUE(fades().empty());
    gen->ElemGenerate(nullptr);
    ASSERT_NE(gen->childs, nullptr);
    for (const char open : {1, 0}) {
      SCOPED_TRACE(static_cast<int>(open));
      if (open)
        both->OpenDoor(0);
      else
        both->CloseDoor();
      const std::vector<LU_EntAnmTask*> v = fades();
      ASSERT_EQ(v.size(), 1u);
      EXPECT_EQ(v[0]->life, 60);
      EXPECT_EQ(v[0]->time, 0);
      EXPECT_EQ(v[0]->flag, open);
      EXPECT_EQ(v[0]->ent, &gen->childs->rgb);
      EXPECT_EQ(v[0]->owner, gen->childs);
      LU_ClearEntTask();
    }
    // A door without its own "y" generator, and one without a map record, fade nothing.
    two->OpenDoor(0);
    region->OpenDoor(0);
    EXPECT_TRUE(fades().empty());
  });
}

TEST(DoorActor, TurnsAndSlidesStartFromTheInitialPlacement) {
  withZone([] {
    openDoorZone();
    VmDoorActor* d = door(kBoth);
    PartsData* p = partOf(kBoth, 0);
    // Two slides of 16 sixteenths leave the part one unit from where it stood, not two.
    float sl[4] = {16, 0, 0, 1};
    d->SetDoorSlide(0, sl);
    d->SetDoorSlide(0, sl);
    EXPECT_EQ(at(p, 3, 0), 3.0f);
    EXPECT_EQ(at(p, 3, 1), 0.0f);
    EXPECT_EQ(at(p, 3, 2), 0.0f);
    // A turn is kept wrapped, acts about the part's own origin and is not accumulated.
    float turn[4] = {0, 6.283f + 0.5f, 0, 0};
    d->SetDoorAngle(0, turn);
    d->SetDoorAngle(0, turn);
    EXPECT_NEAR(d->angle[0][1], 0.5f, 1e-4f);
    EXPECT_EQ(d->angle[0][3], 1.0f);
    EXPECT_NEAR(at(p, 0, 0), std::cos(0.5f), 1e-4f);
    EXPECT_NEAR(std::fabs(at(p, 0, 2)), std::sin(0.5f), 1e-4f);
    EXPECT_EQ(at(p, 3, 0), 3.0f);
    float none[4] = {0, 0, 0, 0};
    d->SetDoorAngle(0, none);
    EXPECT_EQ(at(p, 0, 0), 1.0f);
    EXPECT_EQ(at(p, 0, 2), 0.0f);

    // The slide follows the part's own axes: part 0 of the two-part door is turned a quarter,
    // so its x axis points along -z.
    VmDoorActor* two = door(kTwoParts);
    PartsData* q = partOf(kTwoParts, 0);
    two->SetDoorSlide(0, sl);
    EXPECT_NEAR(at(q, 3, 0), 0.0f, 1e-5f);
    EXPECT_NEAR(at(q, 3, 2), 3.0f, 1e-5f);
  });
}

TEST(DoorActor, PartsOutsideThePoseTablesOrTheRecordAreLeftAlone) {
  withZone([] {
    openDoorZone();
    float sl[4] = {32, 16, 0, 1};
    float turn[4] = {0.3f, 0.2f, 0.1f, 0};
    struct Case {
      const char* id;
      int part;
    };
    // Part 4 of five (the poses hold four), part 2 and 3 of two, a negative index.
    for (const Case c : {Case{kFiveParts, 4}, Case{kTwoParts, 2}, Case{kTwoParts, 3}, Case{kFiveParts, -1}}) {
      SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.part));
      VmDoorActor* d = door(c.id);
      const int n = d->GetModelNum();
      std::vector<float> before;
      for (int i = 0; i < n; ++i)
        for (int k = 0; k < 16; ++k) before.push_back(at(partOf(c.id, i), k / 4, k % 4));
      d->SetDoorSlide(c.part, sl);
      d->SetDoorAngle(c.part, turn);
      d->MakeDoorMatrix(c.part);
      alignas(16) float m[4][4] = {{7, 7, 7, 7}};
      d->GetDoorMatrix(c.part, m);
      d->SetDoorMatrix(c.part, m);
      if (c.part < 0 || c.part >= n) {
        EXPECT_EQ(m[0][0], 7.0f);  // no such part: nothing read
      }
      for (int i = 0; i < n; ++i)
        for (int k = 0; k < 16; ++k)
          EXPECT_EQ(at(partOf(c.id, i), k / 4, k % 4), before[static_cast<std::size_t>(i * 16 + k)]) << i;
      delete d;
    }
    // A door without a map record has no saved placements: a turn or slide moves nothing and
    // its points are unknown.
    VmDoorActor* region = door(kBoxOnly);
    region->SetDoorSlide(0, sl);
    region->SetDoorAngle(0, turn);
    EXPECT_EQ(region->save_buffer, nullptr);
    float out[4] = {9, 9, 9, 9};
    EXPECT_EQ(region->GetElem(VmActor::EID_LOOK_AT, out), 0);
    EXPECT_EQ(out[0], 9.0f);
    EXPECT_EQ(region->GetModelNum(), 0);
  });
}

TEST(DoorActor, TheRenderersWordsInAPartMatrixAreKept) {
  withZone([] {
    openDoorZone();
    VmDoorActor* d = door(kBoth);
    PartsData* p = partOf(kBoth, 0);
    p->setMimeCounter(123);
    p->setHideGroup(45);
    float turn[4] = {0, 1, 0, 0};
    d->SetDoorAngle(0, turn);
    alignas(16) float m[4][4];
    d->GetDoorMatrix(0, m);
    EXPECT_EQ(m[0][3], 0.0f);
    EXPECT_EQ(m[2][3], 0.0f);
    EXPECT_EQ(m[3][3], 1.0f);
    delete d;
    EXPECT_EQ(p->mime_counter(), 123);
    EXPECT_EQ(p->hide_group(), 45);
    EXPECT_EQ(at(p, 0, 0), 1.0f);
  });
}

TEST(DoorActor, ElementPointsAndPartMatrices) {
  withZone([] {
    openDoorZone();
    VmDoorActor* one = door(kBoth);
    VmDoorActor* two = door(kTwoParts);
    VmDoorActor* region = door(kBoxOnly);
    two->pos[0] = 11.0f;
    struct Case {
      VmDoorActor* d;
      int eid;
      float x, y, z;
    };
    for (const Case c : {Case{one, VmActor::EID_WAIST, 2, 0, 0}, Case{two, 5, 0, 0, 4}, Case{two, 1, 0, -1, 6},
                         Case{two, -3, 0, 0, 4}, Case{two, VmActor::EID_LOOK_AT, 11, 0, 0}}) {
      SCOPED_TRACE(c.eid);
      float out[4] = {};
      EXPECT_EQ(c.d->GetElem(c.eid, out), 1);
      EXPECT_NEAR(out[0], c.x, 1e-6f);
      EXPECT_EQ(out[1], c.y);
      EXPECT_NEAR(out[2], c.z, 1e-6f);
      EXPECT_EQ(out[3], 1.0f);
    }
    // Part 1 is scaled by 2: its matrix comes without the scale; beyond the parts, part 0's.
    alignas(16) float m[4][4];
    two->GetEidMatrix(1, m);
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(m[r][0] * m[r][0] + m[r][1] * m[r][1] + m[r][2] * m[r][2], 1.0f, 1e-5f);
    EXPECT_EQ(m[3][1], -1.0f);
    EXPECT_EQ(m[3][2], 6.0f);
    two->GetEidMatrix(9, m);
    EXPECT_EQ(m[3][2], 4.0f);
    EXPECT_NEAR(m[0][2], -1.0f, 1e-6f);
    // No record: the matrix is left as it was.
    m[3][2] = 77.0f;
    region->GetEidMatrix(0, m);
    EXPECT_EQ(m[3][2], 77.0f);
  });
}

TEST(DoorActor, TargetableBoxAndMouseHit) {
  withZone([] {
    openDoorZone();
    VmDoorActor* both = door(kBoth);
    VmDoorActor* region = door(kBoxOnly);
    VmDoorActor* two = door(kTwoParts);
    alignas(16) float v[4][4];
    sceVu0UnitMatrix(v);
    v[3][3] = 2.0f;  // every corner's w: 2, which divides x, y and z and is kept
    float lo[4], hi[4];
    struct Case {
      VmDoorActor* d;
      float lo[3], hi[3];
    };
    // The box of 4 x 2 x 2 at (2, 0, 0); the other turned a quarter about y at (-4, 0, 0).
    for (const Case& c : {Case{both, {0.0f, -0.5f, -0.5f}, {2.0f, 0.5f, 0.5f}},
                          Case{region, {-2.5f, -0.5f, -1.0f}, {-1.5f, 0.5f, 1.0f}}}) {
      ASSERT_EQ(c.d->GetTargetableBBX(lo, hi, v), 1);
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(lo[k], c.lo[k], 1e-5f) << k;
        EXPECT_NEAR(hi[k], c.hi[k], 1e-5f) << k;
      }
      EXPECT_EQ(lo[3], 2.0f);
      EXPECT_EQ(hi[3], 2.0f);
    }
    EXPECT_EQ(two->GetTargetableBBX(lo, hi, v), 0);
    float pt[4] = {0.1f, 0.2f, 0.0f, 37.5f};
    float dist = 0.0f;
    EXPECT_EQ(two->CollisionMouseCursor(pt, dist), 1);
    EXPECT_EQ(dist, 37.5f);
  });
}

void countCall();
int g_calls = 0;
void countCall() { ++g_calls; }

TEST(DoorActor, TheFrameCountsTheScheduleDownToOneCallback) {
  withZone([] {
    openDoorZone();
    clipEverything();
    VmDoorActor* d = door(kBoth);
    d->VmActor::pos[0] = 3.0f;
    d->VmActor::pos[3] = 0.0f;
    d->VmActor::dir[1] = 0.25f;
    // Ten frames left, three display frames a frame: the fourth frame calls back, once.
    g_calls = 0;
    d->SchTotalTime = 10;
    d->callback_func = countCall;
    qedb.neck = 3;
    for (int frame = 1; frame <= 6; ++frame) {
      d->OnMove();
      EXPECT_EQ(g_calls, frame >= 4 ? 1 : 0) << frame;
    }
    EXPECT_EQ(d->callback_func, nullptr);
    // The door's own position and direction follow the control layer; out of view it hides.
    EXPECT_EQ(d->pos[0], 3.0f);
    EXPECT_EQ(d->pos[3], 1.0f);
    EXPECT_EQ(d->dir[1], 0.25f);
    EXPECT_TRUE(d->clip_flag.is_clip());
    EXPECT_EQ(d->prev_hide_status, 1);
    // The open schedule's frames become the countdown.
    d->OpenDoor(0);
    EXPECT_EQ(d->SchTotalTime, 20);
    qedb.neck = 1;
  });
}

TEST(DoorActor, GoingPutsEveryPartBack) {
  withZone([] {
    openDoorZone();
    std::vector<float> before;
    for (int i = 0; i < 5; ++i)
      for (int k = 0; k < 16; ++k) before.push_back(at(partOf(kFiveParts, i), k / 4, k % 4));
    VmDoorActor* d = door(kFiveParts);
    float sl[4] = {8, 8, 8, 1};
    float turn[4] = {0.5f, 0.5f, 0.5f, 0};
    for (int i = 0; i < 4; ++i) {
      d->SetDoorSlide(i, sl);
      d->SetDoorAngle(i, turn);
    }
    alignas(16) float m[4][4] = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {1, 1, 1, 1}};
    d->SetDoorMatrix(4, m);  // the fifth part is reached by matrix
    EXPECT_EQ(at(partOf(kFiveParts, 4), 3, 0), 1.0f);
    delete d;
    for (int i = 0; i < 5; ++i)
      for (int k = 0; k < 16; ++k)
        EXPECT_EQ(at(partOf(kFiveParts, i), k / 4, k % 4), before[static_cast<std::size_t>(i * 16 + k)]) << i;
  });
}

TEST(DoorActor, ADoorCharacterGetsItsDoorInTheStateOfItsStatus) {
  struct Case {
    s32 status;
    const char* played;
    int flag;
  };
  // The opening statuses open it (the second form keeping the doorway closed); any other closes.
  const Case cases[] = {{G_DOOROPEN, "into", 0}, {G_DOOROPEN2, "into", 1}, {G_EVSP0, "into", 0},
                        {G_EVSP3, "into", 0},    {G_DOORCLOSE, "intc", 1}, {G_NOR_IDLE, "intc", 1}};
  withZone([&] {
    openDoorZone();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.status);
      VmAtelBuff buff;
      buff.type = 3;
      buff.DoorId = resName(kBoth);
      buff.server_statsu = static_cast<GAME_STATUS>(c.status);  // the actor's creation takes it over
      buff.pos[0] = 5.0f;
      buff.pos[3] = 0.0f;
      buff.dir[1] = 0.5f;
      ASSERT_TRUE(buff.ObjectNew());
      ASSERT_NE(buff.actp, nullptr);
      ASSERT_TRUE(buff.actp->IsKindOf(&VmDoorActor::classVmDoorActor));
      auto* d = static_cast<VmDoorActor*>(buff.actp);
      EXPECT_EQ(d->atel_work, &buff);
      EXPECT_EQ(buff.game_status, c.status);
      EXPECT_EQ(buff.ResFlag, 1u);
      EXPECT_EQ(d->door_id, resName(kBoth));
      EXPECT_EQ(started(d), std::vector<std::string>{c.played});
      EXPECT_EQ(d->rect->flag(), static_cast<u32>(c.flag));
      EXPECT_EQ(d->pos[0], 5.0f);
      EXPECT_EQ(d->pos[3], 1.0f);
      EXPECT_EQ(d->VmControlActor::pos[0], 5.0f);
      EXPECT_EQ(d->dir[1], 0.5f);
      // Later calls keep the actor at the buffer's position.
      buff.pos[0] = 6.0f;
      EXPECT_TRUE(buff.ObjectNew());
      EXPECT_EQ(buff.actp, d);
      EXPECT_EQ(d->VmActor::pos[0], 6.0f);
      buff.ObjectDelete();
      EXPECT_EQ(buff.actp, nullptr);
      EXPECT_EQ(buff.ResFlag, 0u);
    }
  });
}

}  // namespace door_actor_test

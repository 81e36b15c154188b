// Lifts on a zone file written with the data tools: the move schedule by the floors it joins,
// floors the schedule id cannot name, lifts that lack their directory, region box or parts
// record, the floor heights and the platform's height in the parts and the box, and the parts
// put back when the lift goes.
#include <gtest/gtest.h>

#include <cstdio>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/lift_actor.h"
#include "tests/main/actor/map_parts_fixture.h"

namespace lift_actor_test {

using namespace mapparts;
using datapack::resName;

// Lift ids: box, record and directory; box and record without a directory; a record alone; a
// box alone.
constexpr const char* kFull = "@lf0";
constexpr const char* kNoDirectory = "@lf7";
constexpr const char* kRecordOnly = "@lf9";
constexpr const char* kBoxOnly = "@lf5";

QeResourceFile* openLiftZone() {
  datapack::ResourceImage img;
  img.dir(resName("z001"));
  img.chunk(R::Mld, resName("map0"),
            datapack::mldBody(map({{kFull, {part(48, 0, -48), part(50, 0, -48, 0.5f)}},
                                   {kNoDirectory, {part(-8, 0, 8)}},
                                   {kRecordOnly, {part(8, 4, 8)}}})));
  datapack::RidBox full = box(kFull, 48, 10, -48);
  full.lift_height = {64, 1280};
  datapack::RidBox nodir = box(kNoDirectory, -8, 2, 8);
  nodir.lift_height = {0, 512};
  datapack::RidBox boxonly = box(kBoxOnly, 0, 1, 0);
  boxonly.lift_height = {256, 768};
  img.chunk(R::Rid, resName("rid0"), datapack::ridBody({full, nodir, boxonly}));
  // Schedules of the zone file itself, for lifts whose directory is missing.
  img.chunk(R::Scheduler, resName("mv02"), schedule(8));
  img.chunk(R::Scheduler, resName("mv01"), schedule(8));
  img.dir(resName(kFull))
      .chunk(R::Scheduler, resName("mv01"), schedule(30))
      .chunk(R::Scheduler, resName("mv11"), schedule(30))
      .chunk(R::Scheduler, resName("mv10"), schedule(30))
      .chunk(R::Scheduler, resName("mv19"), schedule(30))
      .end();
  img.end();
  return openZone(img);
}

VmLiftActor* lift(const char* id) {
  auto* l = new VmLiftActor();
  l->SetLift(resName(id));
  return l;
}

PartsData* partOf(const char* id, int i) { return MapManager.GetDoor(resName(id))->part(i); }

std::string dirWarning(const char* id) {
  char line[128];
  std::snprintf(line, sizeof line, kLiftNoDirectoryWarning, id);
  return line;
}

bool logs(const std::string& s) { return logged().find(s) != std::string::npos; }

TEST(LiftActor, MovesPlayTheScheduleJoiningTheFloors) {
  struct Step {
    int floor;
    const char* played;  // "" none
    int floor_after;
    bool no_schedule_warning;
    bool floor_warning;
  };
  const Step steps[] = {
      {1, "mv01", 1, false, false},
      {1, "mv11", 1, false, false},
      {0, "mv10", 0, false, false},
      {5, "", 5, true, false},  // no "mv05": the platform stays, the floor changes all the same
      {10, "", 5, false, true},  // one digit per floor: refused
      {-1, "", 5, false, true},
  };
  withZone([&] {
    openLiftZone();
    VmLiftActor* l = lift(kFull);
    EXPECT_EQ(l->floor_index, 0);
    std::vector<std::string> want;
    for (const Step& s : steps) {
      SCOPED_TRACE(s.floor);
      logged().clear();
      l->LiftMove(s.floor);
      if (*s.played) want.push_back(s.played);
      EXPECT_EQ(started(l), want);
      EXPECT_EQ(l->floor_index, s.floor_after);
      EXPECT_EQ(logs(kLiftNoScheduleWarning), s.no_schedule_warning);
      EXPECT_EQ(logs("floor"), s.floor_warning) << logged();
      EXPECT_FALSE(logs(dirWarning(kFull)));
    }
    // The schedule form ignores the time.
    l->floor_index = 1;
    l->SetLiftSchedule(9, VmDateTime(12345));
    want.push_back("mv19");
    EXPECT_EQ(started(l), want);
    EXPECT_EQ(l->floor_index, 9);
    EXPECT_EQ(VmLiftActor::ResIDToDstFloor(resName("mv02")), 2);
    EXPECT_EQ(VmLiftActor::ResIDToDstFloor(resName("mv19")), 9);
  });
}

TEST(LiftActor, LiftsLackingTheirDirectoryBoxOrRecord) {
  struct Case {
    const char* id;
    const char* played;
    std::string dir_warning;  // "" none
    int floor_after;
  };
  withZone([] {
    openLiftZone();
    // Without its directory the schedule comes from the zone file; without a box the directory
    // id is four bytes 0xFF; without a record the move is ignored.
    const Case cases[] = {
        {kNoDirectory, "mv02", dirWarning(kNoDirectory), 2},
        {kRecordOnly, "mv02", dirWarning("\xff\xff\xff\xff"), 2},
        {kBoxOnly, "", "", 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.id);
      VmLiftActor* l = lift(c.id);
      logged().clear();
      l->LiftMove(2);
      EXPECT_EQ(started(l), *c.played ? std::vector<std::string>{c.played} : std::vector<std::string>{});
      EXPECT_EQ(l->floor_index, c.floor_after);
      if (!c.dir_warning.empty()) {
        EXPECT_TRUE(logs(c.dir_warning)) << logged();
      } else {
        EXPECT_EQ(logged(), "");
      }
      delete l;
    }
  });
}

TEST(LiftActor, FloorHeightsAndThePlatformHeight) {
  withZone([] {
    openLiftZone();
    PartsData* p0 = partOf(kFull, 0);
    PartsData* p1 = partOf(kFull, 1);
    p1->setMimeCounter(77);
    const float row0 = p1->mat(0, 0), x1 = p1->mat(3, 0);
    VmLiftActor* l = lift(kFull);
    // Heights of floors 0 and 1: 64/256 and 1280/256 above the box at y 10.
    EXPECT_EQ(l->GetFloorHeight(0), 10.25f);
    EXPECT_EQ(l->GetFloorHeight(1), 15.0f);
    for (int i : {2, 6, 7, -1}) EXPECT_EQ(l->GetFloorHeight(i), 0.0f) << i;
    // SetLift puts the platform at floor 0.
    EXPECT_EQ(p0->mat(3, 1), 10.25f);
    EXPECT_EQ(p1->mat(3, 1), 10.25f);
    EXPECT_EQ(l->rect->lift_current_height(), 10.25f);
    EXPECT_EQ(l->GetLiftPos(), 10.25f);
    // Any height: the parts' translation y, the box's current height and the lift's own.
    l->SetLiftHeight(3.5f);
    EXPECT_EQ(p0->mat(3, 1), 3.5f);
    EXPECT_EQ(p1->mat(3, 1), 3.5f);
    EXPECT_EQ(l->rect->lift_current_height(), 3.5f);
    EXPECT_EQ(l->GetLiftPos(), 3.5f);
    EXPECT_EQ(p1->mat(0, 0), row0);
    EXPECT_EQ(p1->mat(3, 0), x1);
    EXPECT_EQ(p1->mime_counter(), 77);
    float arrow[4] = {};
    float scale = 0.0f;
    u32 colour = 0;
    EXPECT_EQ(l->GetArrowPos(arrow, scale, colour), 0);
    // Going puts the parts back where SetLift left them: floor 0.
    delete l;
    EXPECT_EQ(p0->mat(3, 1), 10.25f);
    EXPECT_EQ(p1->mat(3, 1), 10.25f);
    EXPECT_EQ(p1->mime_counter(), 77);

    // A record without a box: no heights to go by, so the parts stay where the map has them.
    PartsData* q = partOf(kRecordOnly, 0);
    VmLiftActor* r = lift(kRecordOnly);
    EXPECT_EQ(q->mat(3, 1), 4.0f);
    EXPECT_EQ(r->GetFloorHeight(0), 0.0f);
    EXPECT_EQ(r->floor_index, 0);
    r->SetLiftHeight(6.0f);  // a drive may still move it
    EXPECT_EQ(q->mat(3, 1), 6.0f);
    delete r;
    EXPECT_EQ(q->mat(3, 1), 4.0f);

    // A box without a record: heights, but nothing to move.
    VmLiftActor* b = lift(kBoxOnly);
    EXPECT_EQ(b->GetFloorHeight(0), 2.0f);
    EXPECT_EQ(b->GetFloorHeight(1), 4.0f);
    EXPECT_EQ(b->GetModelNum(), 0);
  });
}

TEST(LiftActor, TheFrameKeepsTheControlPositionWhole) {
  withZone([] {
    openLiftZone();
    VmLiftActor* l = lift(kFull);
    l->VmActor::pos[0] = 1.0f;
    l->VmActor::pos[1] = 2.0f;
    l->VmActor::pos[2] = 3.0f;
    l->VmActor::pos[3] = 0.0f;
    l->OnMove();
    EXPECT_EQ(l->VmControlActor::pos[0], 1.0f);
    EXPECT_EQ(l->VmControlActor::pos[2], 3.0f);
    EXPECT_EQ(l->VmControlActor::pos[3], 1.0f);
    EXPECT_EQ(l->GetPos(), l->VmControlActor::pos);
  });
}

TEST(LiftActor, ALiftCharacterGetsItsLiftSentToTheFloorOfItsStatus) {
  withZone([] {
    openLiftZone();
    LiftReadFlag = 0;
    VmAtelBuff buff;
    buff.type = 4;
    buff.DoorId = resName(kFull);
    buff.server_statsu = G_LIFT1;  // the actor's creation takes it over
    buff.pos[2] = -48.0f;
    ASSERT_TRUE(buff.ObjectNew());
    ASSERT_NE(buff.actp, nullptr);
    ASSERT_TRUE(buff.actp->IsKindOf(&VmLiftActor::classVmLiftActor));
    auto* l = static_cast<VmLiftActor*>(buff.actp);
    EXPECT_EQ(l->atel_work, &buff);
    EXPECT_EQ(started(l), std::vector<std::string>{"mv01"});
    EXPECT_EQ(l->floor_index, 1);
    EXPECT_EQ(l->GetLiftPos(), 10.25f);  // the drive moves it; the start leaves it at floor 0
    EXPECT_EQ(l->VmControlActor::pos[2], -48.0f);
    EXPECT_EQ(LiftReadFlag, 1);
    delete l;
  });
}

}  // namespace lift_actor_test

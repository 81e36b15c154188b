/*
 * Ties an actor to one lift of the zone map and sends its platform from floor to floor. SetLift
 * comes first: it looks up the region box and the parts record, fills two floor heights, puts the
 * parts at floor 0 and copies their matrices, which the destructor writes back. LiftMove moves
 * nothing itself: it starts a schedule found by its id and notes the new floor, while
 * SetLiftHeight writes a height to the box, the parts and Height together. The box and the record
 * are looked up separately, and either may be absent.
 */
#include "main/actor/lift_actor.h"

#include "main/actor/door_actor.h"

#include "main/core/diag.h"
#include "main/effect/scheduler.h"
#include "main/core/mcb.h"
#include "main/core/resource.h"
#include "main/render/lu_bgalloc.h"
#include "main/render/lu_rid.h"
#include "main/render/name_plate.h"
#include "main/zone/zone.h"

const QeRuntimeClass VmLiftActor::classVmLiftActor = {"VmLiftActor", sizeof(VmLiftActor),
                                                      &VmControlActor::classVmControlActor};
const QeRuntimeClass* VmLiftActor::GetRuntimeClass() const { return &classVmLiftActor; }

// "The directory given for the lift was not found[%s]", "No scheduler: the lift failed to start".
const char kLiftNoDirectoryWarning[] =
    "\x83\x8a\x83\x74\x83\x67\x82\xc9\x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xbd\x83\x66\x83\x42\x83\x8c\x83\x4e"
    "\x83\x67\x83\x8a\x82\xaa\x82\xdd\x82\xc1\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd"
    "[%s]\n";
const char kLiftNoScheduleWarning[] =
    "\x83\x58\x83\x50\x83\x57\x83\x85\x81\x5b\x83\x89\x82\xaa\x82\xc8\x82\xad\x82\xc4\x83\x8a\x83\x74\x83\x67"
    "\x82\xcc\x8b\x4e\x93\xae\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd";

VmLiftActor::VmLiftActor() {
  // Lifts and doors share the zone file as their model.
  SetModel(VmZoneResFile());
}

VmLiftActor::~VmLiftActor() {
  if (save_buffer) {
    for (int i = 0; i < GetModelNum(); ++i) SetLiftMatrix(i, save_buffer[i]);
    QeFreeMem(save_buffer);
    save_buffer = nullptr;
  }
}

PartsData* VmLiftActor::Part(int i) const {
  if (!lift || i < 0 || i >= lift->parts_num()) return nullptr;
  return lift->part(i);
}

// Gives 0 without a record or with a count below one, so loops over the parts simply do not run.
int VmLiftActor::GetModelNum() { return lift && lift->parts_num() > 0 ? lift->parts_num() : 0; }

u32 VmLiftActor::GetDirID() { return VmMapPartsDirID(rect, 0xFFFFFFFFu); }

void VmLiftActor::SetLift(u32 id) {
  rect = FindRectData(static_cast<int>(id));
  lift = MapManager.GetDoor(id);
  if (rect) {
    // The stored heights have 8 fraction bits and count from the box's own y: a raw 512 on a box
    // at y -3 gives 2 - 3 = -1. Entries 2 to 6 are not filled here.
    HeightTbl[0] = static_cast<float>(rect->lift_height(0)) / 256.0f + rect->y();
    HeightTbl[1] = static_cast<float>(rect->lift_height(1)) / 256.0f + rect->y();
  }
  if (!lift) return;
  floor_index = 0;
  // Without a region box there are no floor heights: the parts stay where the map has them.
  if (rect) SetLiftHeight(HeightTbl[0]);
  if (save_buffer) {
    QeFreeMem(save_buffer);
    save_buffer = nullptr;
  }
  // The copy is made after the move to floor 0, so with a box the destructor returns the parts to
  // that height. A matrix takes 64 bytes (16 floats); if no memory is granted, save_buffer stays
  // null and nothing is put back.
  if (const int n = GetModelNum(); n > 0) {
    save_buffer = static_cast<float (*)[4][4]>(QeGetMem(static_cast<u32>(n) * 64u, MEM_WORK, "lift"));
    if (save_buffer)
      for (int i = 0; i < n; ++i) GetLiftMatrix(i, save_buffer[i]);
  }
}

void VmLiftActor::SetLiftHeight(float h) {
  if (rect) rect->setLiftCurrentHeight(h);
  for (int i = 0; i < GetModelNum(); ++i)
    if (PartsData* p = Part(i)) p->setMat(3, 1, h);
  Height = h;
}

float VmLiftActor::GetFloorHeight(int i) { return i >= 0 && i < kHeightTblNum ? HeightTbl[i] : 0.0f; }

// The fourth character is the top byte: 0x33 there gives floor 3. A byte that is no digit gives a
// number outside 0 to 9.
int VmLiftActor::ResIDToDstFloor(u32 resid) { return static_cast<int>((resid >> 24) & 0xFF) - '0'; }

void VmLiftActor::LiftMove(int floor) {
  if (!lift) return;
  // The schedule's id holds one digit per floor.
  if (floor < 0 || floor > kFloorMax) {
    WarningPrintf("VmLiftActor::LiftMove: floor %d is not 0 to 9\n", floor);
    return;
  }
  const u32 id = QeResName("mv  ") & 0xFFFFu;
  // From floor 0 to floor 1 the characters are m, v, 0, 1 from the low byte up, which makes
  // 0x3130766D.
  const u32 sch = id | static_cast<u32>('0' + floor_index) << 16 | static_cast<u32>('0' + floor) << 24;
  QeResourceFile* z = VmZoneResFile();
  QeResource* where = nullptr;
  if (z) {
    const u32 dir_id = GetDirID();
    // The schedule id names two floors but not the lift, so the directory is what tells one lift's
    // moves from another's.
    QeResource* d = z->FindResource(QeResource::Rmp, dir_id);
    if (d && d->IsKindOf(&QeResourceFile::classQeResourceFile)) {
      where = d;
    } else {
      const char name[5] = {static_cast<char>(dir_id), static_cast<char>(dir_id >> 8),
                            static_cast<char>(dir_id >> 16), static_cast<char>(dir_id >> 24), 0};
      WarningPrintf(kLiftNoDirectoryWarning, name);
      where = z;
    }
  }
  QeResource* r = where ? where->FindResource(QeResource::Scheduler, sch) : nullptr;
  if (r && r->IsKindOf(&QeScheduler::classQeScheduler))
    static_cast<QeScheduler*>(r)->Execute(this, this, 0, nullptr);
  else
    WarningPrintf("%s", kLiftNoScheduleWarning);
  // Set at once, while the platform may still be travelling: the next move builds its id from this
  // floor.
  floor_index = floor;
}

void VmLiftActor::SetLiftSchedule(int floor, VmDateTime) { LiftMove(floor); }

void VmLiftActor::SetLiftMatrix(int part, float m[4][4]) {
  if (PartsData* p = Part(part)) VmSetPartPlacement(p, m);
}

void VmLiftActor::GetLiftMatrix(int part, float m[4][4]) {
  if (PartsData* p = Part(part)) VmGetPartPlacement(p, m);
}

int VmLiftActor::OnMove() {
  const int r = VmControlActor::OnMove();
  VmControlActor::SetPos(VmControlActor::pos);
  VmControlActor::pos[3] = 1.0f;
  return r;
}

int VmLiftActor::GetNamePos(int* scr, float& scale, u32& color) { return NameCalc(GetPos(), scr, scale, color); }

void VmLiftActor::OnDrawName() {
  alignas(16) int scr[4] = {};
  float scale = 1.0f;
  u32 color = 0;
  if (GetNamePos(scr, scale, color) == 1)
    DrawName(scr[0], scr[1], GetEnglishName(), scale, scr[2], scr[3], color, 0x44, 0x80808080u);
}

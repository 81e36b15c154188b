// The event machine's action schedule opcodes: start, stop and wait for the timed actions of a
// caster on a target, found among the caster's resources, the zone's, a schedule file by number
// or as a spell; the external members first load an event motion file for the caster.
//
// Every member first resolves caster and target; a pair that does not resolve, lacks a buffer
// or whose actors are not built is skipped (a wait member then does not wait).
#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/event/event_ops.h"
#include "main/actor/skeleton_actor.h"
#include "main/effect/scheduler.h"
#include "main/zone/zone.h"

namespace {

// Instruction lengths and operand offsets.
constexpr int kActorLen = 13;      // caster at 1, target at 5, schedule id at 9
constexpr int kActorCasterAt = 1, kActorTargetAt = 5, kActorIdAt = 9;
constexpr int kLoadLen = 17;       // file at 1, caster at 3, target at 7, id at 11, timing at 15
constexpr int kFileEndLen = 15;    // file at 1, caster at 3, target at 7, id at 11
constexpr int kFileAt = 1, kFileCasterAt = 3, kFileTargetAt = 7, kFileIdAt = 11, kTimingAt = 15;
constexpr int kMagicLen = 11;      // spell at 1, caster at 3, target at 7
constexpr int kExtLen = 15;        // motion at 1, caster at 3, target at 7, id at 11

// File-number bases of the load members.
constexpr int kSchedFileBase = 30684;
constexpr int kEventSchedFileBase = 5012;
constexpr int kEventSchedFileBase2 = 50263;
// Event motion files of the external member of kind 0: two ranges split at 512.
constexpr int kEventMotionSplit = 512;
constexpr int kEventMotionBaseLow = 32084;
constexpr int kEventMotionBaseHigh = 48215;

struct Pair {
  VmAtelBuff* caster = nullptr;
  VmAtelBuff* target = nullptr;
};

// The common check: both ids resolve to buffers whose actors exist (and, for the external
// members, that run event scripts). A set ResFlag without an actor fails it too.
bool Resolve(VmEvent& e, int casterAt, int targetAt, bool needEvent, Pair* out) {
  const u32 casterId = e.eventgetlong(casterAt);
  const u32 targetId = e.eventgetlong(targetAt);
  if (e.CodeFault) return false;
  VmAtelBuff* c = e.ActorBuff(casterId);
  VmAtelBuff* t = c ? e.ActorBuff(targetId) : nullptr;
  if (!c || !t || !c->ResFlag || !t->ResFlag || !c->actp || !t->actp) return false;
  if (needEvent && (!c->EventFlag || !t->EventFlag)) return false;
  out->caster = c;
  out->target = t;
  return true;
}

// Instruction bounds first: an instruction cut off by the code's end takes no effect.
bool Begin(VmEvent& e, int len) { return eventop::fits(e, len); }

enum class Act { Start, Kill, Wait };

// 44, 80, 83: the caster's own schedules.
void ActorSchedule(VmEvent& e, Act act) {
  if (!Begin(e, kActorLen)) return;
  Pair p;
  if (Resolve(e, kActorCasterAt, kActorTargetAt, false, &p)) {
    const u32 id = e.eventgetlong(kActorIdAt);
    VmActor* caster = p.caster->actp;
    VmActor* target = p.target->actp;
    if (act == Act::Start) caster->SetAction(id, target, nullptr);
    if (act == Act::Kill) caster->KillAction(id, target);
    if (act == Act::Wait && caster->IsMovingAction(id, target)) return eventop::yield(e);
  }
  eventop::advance(e, kActorLen);
}

// 45, 81, 84: the zone's schedules (none while no zone is open).
void MapSchedule(VmEvent& e, Act act) {
  if (!Begin(e, kActorLen)) return;
  Pair p;
  if (zone && Resolve(e, kActorCasterAt, kActorTargetAt, false, &p)) {
    const u32 id = e.eventgetlong(kActorIdAt);
    VmActor* caster = p.caster->actp;
    VmActor* target = p.target->actp;
    if (act == Act::Start) zone->SetAction(id, caster, target);
    if (act == Act::Kill) zone->KillAction(id, caster, target);
    if (act == Act::Wait && zone->IsMovingAction(id, caster, target)) return eventop::yield(e);
  }
  eventop::advance(e, kActorLen);
}

// 69, 98, 159: a schedule file by number, started with a timing value.
void LoadStart(VmEvent& e, int base) {
  if (!Begin(e, kLoadLen)) return;
  Pair p;
  if (Resolve(e, kFileCasterAt, kFileTargetAt, false, &p)) {
    const u32 id = e.eventgetlong(kFileIdAt);
    const s32 timing = e.getworkofs(kTimingAt);
    const s32 file = e.getworkofs(kFileAt);
    LoadStartScheduler(base + file, id, p.caster->actp, p.target->actp, static_cast<u32>(timing));
  }
  eventop::advance(e, kLoadLen);
}

// 82, 161, 163 and 85, 160, 162.
void LoadKillOrWait(VmEvent& e, int base, Act act) {
  if (!Begin(e, kFileEndLen)) return;
  Pair p;
  if (Resolve(e, kFileCasterAt, kFileTargetAt, false, &p)) {
    const u32 id = e.eventgetlong(kFileIdAt);
    const int file = base + e.getworkofs(kFileAt);
    if (act == Act::Kill) KillScheduler(file, id, p.caster->actp, p.target->actp);
    if (act == Act::Wait && IsMovingScheduler(file, id, p.caster->actp, p.target->actp)) return eventop::yield(e);
  }
  eventop::advance(e, kFileEndLen);
}

// Requests the event motion file of an external member for the caster.
void RequestMotion(VmActor* caster, int kind, s32 m) {
  if (!caster->IsKindOf(&VmSkeletonActor::classVmSkeletonActor)) return;
  auto* s = static_cast<VmSkeletonActor*>(caster);
  if (kind == 0) {
    s->ReadEventMotionRes(m < kEventMotionSplit ? kEventMotionBaseLow + m : kEventMotionBaseHigh + m);
  } else {
    s->ReadTpcEventMotionRes(m);  // refuses numbers outside its table with a warning
  }
}

// Whether the caster has every requested motion file in memory.
bool MotionsRead(VmActor* caster) {
  if (caster->IsKindOf(&VmSkeletonActor::classVmSkeletonActor))
    return static_cast<VmSkeletonActor*>(caster)->IsReadCompleteResList() != 0;
  return caster->IsReadComplete() != 0;
}

}  // namespace

void VmEvent::CodeSCHEDULOR() { ActorSchedule(*this, Act::Start); }
void VmEvent::CodeENDSCHEDULOR() { ActorSchedule(*this, Act::Kill); }
void VmEvent::CodeWAITSCHEDULOR() { ActorSchedule(*this, Act::Wait); }
void VmEvent::CodeMAPSCHEDULOR() { MapSchedule(*this, Act::Start); }
void VmEvent::CodeENDMAPSCHEDULOR() { MapSchedule(*this, Act::Kill); }
void VmEvent::CodeWAITMAPSCHEDULOR() { MapSchedule(*this, Act::Wait); }
void VmEvent::CodeLOADSCHEDULER() { LoadStart(*this, kSchedFileBase); }
void VmEvent::CodeLOADEVENTSCHEDULER() { LoadStart(*this, kEventSchedFileBase); }
void VmEvent::CodeLOADEVENTSCHEDULER2() { LoadStart(*this, kEventSchedFileBase2); }
void VmEvent::CodeENDLOADSCHEDULER_Main(int base) { LoadKillOrWait(*this, base, Act::Kill); }
void VmEvent::CodeWAITLOADSCHEDULER_Main(int base) { LoadKillOrWait(*this, base, Act::Wait); }

void VmEvent::CodeMAGICSCHEDULOR() {
  if (!Begin(*this, kMagicLen)) return;
  Pair p;
  if (Resolve(*this, kFileCasterAt, kFileTargetAt, false, &p)) {
    const s32 spell = getworkofs(kFileAt);
    char text[1] = {'\0'};
    p.caster->actp->UseMagic(static_cast<u32>(spell), p.target->actp, text, 0, VmActor::DAMAGE_KIND{});
  }
  eventop::advance(*this, kMagicLen);
}

// The first visit requests the motion file and runs the instruction again at once; from then on
// the action starts in the frame in which the caster has all its files, and the script yields.
// The flag is one per kind for the whole script, so two slots waiting alike share it.
void VmEvent::CodeLOADEXTSCHEDULERMain(int kind) {
  if (!Begin(*this, kExtLen)) return;
  char& flag = ReadEventMotionResFlag[kind & 1];
  Pair p;
  if (!Resolve(*this, kFileCasterAt, kFileTargetAt, true, &p)) {
    // The caster left while the file was awaited: the next member of this kind asks again.
    flag = 0;
    eventop::advance(*this, kExtLen);
    return eventop::yield(*this);
  }
  VmActor* caster = p.caster->actp;
  if (!flag) {
    const s32 m = getworkofs(kFileAt);
    if (CodeFault) return;
    RequestMotion(caster, kind, m);
    flag = 1;
    return;
  }
  if (!MotionsRead(caster)) return eventop::yield(*this);
  const u32 id = eventgetlong(kFileIdAt);
  p.caster->KillLastAction();
  p.caster->LastAction = id;
  p.caster->LastTarget = p.target->actp;
  caster->SetAction(id, p.target->actp, nullptr);
  flag = 0;
  eventop::advance(*this, kExtLen);
  eventop::yield(*this);
}

namespace {

template <int Base>
void EndLoad(VmEvent& e) {
  e.CodeENDLOADSCHEDULER_Main(Base);
}
template <int Base>
void WaitLoad(VmEvent& e) {
  e.CodeWAITLOADSCHEDULER_Main(Base);
}
template <int Kind>
void LoadExt(VmEvent& e) {
  e.CodeLOADEXTSCHEDULERMain(Kind);
}

}  // namespace

void EventFillSchedOps(EventExecFn* fn) {
  fn[44] = eventop::member<&VmEvent::CodeSCHEDULOR>;
  fn[45] = eventop::member<&VmEvent::CodeMAPSCHEDULOR>;
  fn[80] = eventop::member<&VmEvent::CodeENDSCHEDULOR>;
  fn[81] = eventop::member<&VmEvent::CodeENDMAPSCHEDULOR>;
  fn[83] = eventop::member<&VmEvent::CodeWAITSCHEDULOR>;
  fn[84] = eventop::member<&VmEvent::CodeWAITMAPSCHEDULOR>;
  fn[69] = eventop::member<&VmEvent::CodeLOADSCHEDULER>;
  fn[98] = eventop::member<&VmEvent::CodeLOADEVENTSCHEDULER>;
  fn[159] = eventop::member<&VmEvent::CodeLOADEVENTSCHEDULER2>;
  fn[82] = EndLoad<kSchedFileBase>;
  fn[161] = EndLoad<kEventSchedFileBase>;
  fn[163] = EndLoad<kEventSchedFileBase2>;
  fn[85] = WaitLoad<kSchedFileBase>;
  fn[160] = WaitLoad<kEventSchedFileBase>;
  fn[162] = WaitLoad<kEventSchedFileBase2>;
  fn[115] = eventop::member<&VmEvent::CodeMAGICSCHEDULOR>;
  fn[91] = LoadExt<0>;
  fn[102] = LoadExt<1>;
}

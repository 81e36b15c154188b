// Movement opcodes of the event scripts: walking the character's event position towards a
// target over several frames, turning characters towards each other and pointing their heads.
//
// A move is two instructions of the same opcode: sub-state 0 stores the target in the running
// slot and continues at once, sub-state 1 steps once a frame (yielding) until it arrives. Each
// slot keeps its own target, so a move interrupted by a more urgent request resumes towards it.
#include <cmath>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/event/event.h"
#include "main/core/diag.h"
#include "main/render/db.h"
#include "main/render/lu_vect_collision.h"

namespace {

// Instruction lengths and operand offsets.
constexpr int kSubStateAt = 1;
constexpr int kMoveXAt = 2, kMoveZAt = 4, kMoveYAt = 6, kMoveTimeAt = 8;
constexpr int kMoveSetLen = 8;    // MOVE and MOVE2, sub-state 0
constexpr int kSmoveSetLen = 10;  // SMOVE, sub-state 0
constexpr int kMoveStepLen = 2;   // every move, sub-state 1
constexpr int kTurnToLen = 5;     // TURNTO: actor id at 1
constexpr int kTwoActorLen = 9;   // DTURA, LOOKAT: actor ids at 1 and 5
constexpr int kLookAtPointLen = 11;  // LOOKATPOINT: actor ids at 1 and 5, element point at 9
constexpr int kFirstActorAt = 1, kSecondActorAt = 5, kElementPointAt = 9;

constexpr float kCoordScale = 1000.0f;  // operands are thousandths of a world unit
constexpr float kGroundRange = 50.0f;   // how far the ground is searched under a moving character
constexpr float kFramesPerSecond = 60.0f;

// Heading from `from` towards `to` in the horizontal plane (y is vertical).
float HeadingTowards(const float* from, const float* to) { return std::atan2(-(to[2] - from[2]), to[0] - from[0]); }

}  // namespace

namespace {

enum class MoveKind { Walk, Timed, Free };  // MOVE, SMOVE, MOVE2

// Keeps the character on the ground unless one of its flags lets it leave it.
void GroundCorrection(VmEvent& ev) {
  VmAtelBuff* b = ev.OwnBuff();
  if (!b || b->groundflag || b->eventgroundflag || b->HackmoveFlag) return;
  float h = 0.0f;
  if (VCalibrate(ev.Eventpos[0], ev.Eventpos[1], ev.Eventpos[2], kGroundRange, &h)) ev.Eventpos[1] = h;
}

// Sub-state 0: the target (x, z, y in the code) into the running slot; no yield.
void SetTarget(VmEvent& ev, MoveKind kind) {
  const s32 x = ev.getworkofs(kMoveXAt), z = ev.getworkofs(kMoveZAt), y = ev.getworkofs(kMoveYAt);
  const s32 time = kind == MoveKind::Timed ? ev.getworkofs(kMoveTimeAt) : 0;
  if (ev.CodeFault) return;  // cut off by the code's end: the run loop ends the slot
  if (VmAtelBuff* b = ev.OwnBuff()) b->TurnCancel();
  REQSTACK& slot = ev.Req[ev.RunPos];
  slot.movepos[0] = static_cast<float>(x) / kCoordScale;
  slot.movepos[1] = static_cast<float>(y) / kCoordScale;
  slot.movepos[2] = static_cast<float>(z) / kCoordScale;
  if (kind == MoveKind::Timed) {
    slot.movetime = static_cast<s16>(time);
    ev.ExecPointer += kSmoveSetLen;
  } else {
    ev.ExecPointer += kMoveSetLen;
  }
  if (kind != MoveKind::Free) GroundCorrection(ev);
}

// Sub-state 1: one frame's step towards the slot's target; yields every frame and advances on
// arrival (or, for a timed move, when its time has run out).
void Step(VmEvent& ev, MoveKind kind) {
  REQSTACK& slot = ev.Req[ev.RunPos];
  float* p = ev.Eventpos;
  const float d[3] = {slot.movepos[0] - p[0], slot.movepos[1] - p[1], slot.movepos[2] - p[2]};
  ev.Eventdir[1] = std::atan2(-d[2], d[0]);
  const bool flat = kind == MoveKind::Walk;
  const float dist = std::sqrt(d[0] * d[0] + (flat ? 0.0f : d[1] * d[1]) + d[2] * d[2]);
  const float neck = static_cast<float>(qedb.neck);
  const float step = ev.MainSpeed * neck / kFramesPerSecond;
  if (kind == MoveKind::Timed && slot.movetime <= 0) {
    ev.ExecPointer += kMoveStepLen;  // out of time: the move ends where the character stands
  } else if (dist <= step || dist == 0.0f) {
    // Arrived (also when already there, whatever the speed: no division by a zero distance).
    p[0] = slot.movepos[0];
    p[1] = slot.movepos[1];
    p[2] = slot.movepos[2];
    ev.ExecPointer += kMoveStepLen;
  } else {
    p[0] += d[0] / dist * step;
    p[2] += d[2] / dist * step;
    if (!flat) p[1] += d[1] / dist * step;
  }
  // A walk takes the target's height at once; the ground correction below may then move it.
  if (flat) p[1] = slot.movepos[1];
  if (kind == MoveKind::Timed) slot.movetime = static_cast<s16>(static_cast<int>(static_cast<float>(slot.movetime) - neck));
  ev.RetFlag = 1;
  if (VmAtelBuff* b = ev.OwnBuff()) b->CliMoveMode = 1;
  if (kind != MoveKind::Free) GroundCorrection(ev);
}

void Move(VmEvent& ev, MoveKind kind) {
  const u8 state = ev.eventgetbyte(kSubStateAt);
  if (ev.CodeFault) return;  // the run loop ends the slot
  if (state == 0) {
    SetTarget(ev, kind);
  } else if (state == 1) {
    Step(ev, kind);
  } else {
    // The code holds only 0 and 1; anything else would leave the instruction repeating.
    ev.FaultEndSlot(kEventWarnSubState, "event move: sub-state byte is neither 0 nor 1");
  }
}

}  // namespace

void VmEvent::CodeMOVE() { Move(*this, MoveKind::Walk); }
void VmEvent::CodeSMOVE() { Move(*this, MoveKind::Timed); }
void VmEvent::CodeMOVE2() { Move(*this, MoveKind::Free); }

void VmEvent::CodeTURNTO() {
  const u32 id = eventgetlong(kFirstActorAt);
  if (CodeFault) return;
  if (const VmAtelBuff* other = ActorBuff(id)) {
    Eventdir[1] = HeadingTowards(Eventpos, CharacterPosition(other));
    lookatone(static_cast<u32>(Actornumber), id, kEidEyeCenter);
  }
  ExecPointer += kTurnToLen;
}

void VmEvent::CodeDTURA() {
  const u32 who = eventgetlong(kFirstActorAt);
  const u32 towards = eventgetlong(kSecondActorAt);
  if (CodeFault) return;
  VmAtelBuff* turner = ActorBuff(who);
  const VmAtelBuff* other = turner ? ActorBuff(towards) : nullptr;
  if (turner && other) {
    const float heading = HeadingTowards(CharacterPosition(turner), CharacterPosition(other));
    // A character without a script shows its buffer direction.
    float* dir = turner->EventFlag && turner->evep ? turner->evep->Eventdir : turner->dir;
    dir[0] = 0.0f;
    dir[1] = heading;
    dir[2] = 0.0f;
    lookatone(who, towards, kEidEyeCenter);
  }
  ExecPointer += kTwoActorLen;
}

void VmEvent::CodeLOOKAT() {
  const u32 looker = eventgetlong(kFirstActorAt);
  const u32 target = eventgetlong(kSecondActorAt);
  if (CodeFault) return;
  lookatone(looker, target, kEidEyeCenter);
  ExecPointer += kTwoActorLen;
}

void VmEvent::CodeLOOKATPOINT() {
  const u32 looker = eventgetlong(kFirstActorAt);
  const u32 target = eventgetlong(kSecondActorAt);
  const u16 eid = static_cast<u16>(getworkofs(kElementPointAt));
  if (CodeFault) return;
  lookatone(looker, target, eid);
  ExecPointer += kLookAtPointLen;
}

void VmEvent::lookatone(u32 looker, u32 target, u16 eid) {
  VmAtelBuff* a = ActorBuff(looker);
  const VmAtelBuff* b = a ? ActorBuff(target) : nullptr;
  if (!a || !b || !a->ResFlag || !b->ResFlag) return;
  a->LookAtMode = 1;
  a->LookAtEid = static_cast<s16>(eid);
  a->LookIndex = static_cast<u16>(b->id.GuideNo & 0xFFFF);
}

// Requests between scripts: one character's script asks another's to run one of its entry
// points in a free request slot, and may wait until the target starts or finishes it, or until
// a priority level of the target is free.
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/event/event.h"
#include "main/core/diag.h"

namespace {

// REQ, REQSW and REQEW: priority byte, target actor id, tag byte.
constexpr int kReqLength = 7;
constexpr int kReqPriorityAt = 1;
constexpr int kReqActorAt = 2;
constexpr int kReqTagAt = 6;
// REQLEVELWAIT: priority byte, target actor id.
constexpr int kReqLevelLength = 6;

// Entry points a request can name: Tagnum is a signed byte.
constexpr int kReqTagMax = 127;

// States of a waiting REQSW / REQEW in the asking slot's reqflag.
constexpr s8 kReqIdle = 0;
constexpr s8 kReqPlaced = 1;  // waiting for the target to start the entry
constexpr s8 kReqStarted = 2;  // REQEW: waiting for the target to finish it

// The buffer of the character with this unique number when it runs a script, else null.
VmAtelBuff* scriptBuff(u32 unique) {
  const CHAR_ID* id = SearchUniqueID(unique);
  VmAtelBuff* b = id ? AtelBuffAt(id->GuideNo) : nullptr;
  return b && b->EventFlag ? b : nullptr;
}

// Resolves the target actor id of a request opcode to its unique number.
bool requestTarget(VmEvent& e, u32* unique) {
  u16 index = 0;
  return e.GetActorIndex(e.eventgetlong(kReqActorAt), unique, &index) != 0;
}

// The target's script when both the target and the asking character run scripts, else null.
VmEvent* targetScript(const VmEvent& e, u32 target) {
  VmAtelBuff* t = scriptBuff(target);
  if (!t || !scriptBuff(static_cast<u32>(e.Actornumber))) return nullptr;
  return t->evep;
}

// REQSW (untilEnd false) and REQEW (untilEnd true): the request, then the wait kept in the
// running slot's reqflag.
void requestAndWait(VmEvent& e, bool untilEnd) {
  REQSTACK& slot = e.Req[e.RunPos % kReqNum];
  const auto finish = [&] {
    slot.reqflag = kReqIdle;
    e.ExecPointer = static_cast<u16>(e.ExecPointer + kReqLength);
  };
  const auto yield = [&] { e.RetFlag = 1; };
  u32 target = 0;
  if (!requestTarget(e, &target)) return finish();
  const int tag = e.eventgetbyte(kReqTagAt);

  if (slot.reqflag == kReqIdle) {
    const int r = REQSet(target, static_cast<u32>(e.Actornumber), tag, e.eventgetbyte(kReqPriorityAt));
    if (r == 2) return yield();  // the target's slots are full: ask again next frame
    if (r != 1) return finish();
    slot.reqflag = kReqPlaced;
    return yield();
  }

  VmEvent* t = targetScript(e, target);
  if (!t) return finish();
  const int status = t->GetReqStatus(tag);
  if (slot.reqflag == kReqPlaced) {
    if (status == 1) return yield();  // placed, not yet running
    if (!untilEnd) return finish();
    slot.reqflag = kReqStarted;
    return yield();
  }
  if (untilEnd && slot.reqflag == kReqStarted) {
    if (status == -1) return finish();
    return yield();
  }
  finish();  // a state this opcode never sets
}

}  // namespace

int REQSet(u32 target, u32 requester, int tag, int priority) {
  VmAtelBuff* t = scriptBuff(target);
  if (!t || !scriptBuff(requester) || !t->evep) return -1;
  return t->evep->ReqSet(requester, tag, priority);
}

int VmEvent::ReqSet(u32 requester, int tag, int priority) {
  // The tag table ends at TagCount and Tagnum holds 0 to 127; such a request is refused as
  // one already held, so the asking opcode goes on.
  if (tag < 0 || tag >= TagCount || tag > kReqTagMax) {
    if (WarnOnce(kEventWarnTag))
      WarningPrintf("event %d: request for entry point %d, which the script does not have\n", Actornumber, tag);
    return 0;
  }
  int freeSlot = -1;
  for (int i = 0; i < kReqNum; ++i) {
    if (Req[i].Priorty == kReqFree)
      freeSlot = i;  // the highest free slot is taken
    else if (Req[i].Tagnum == tag)
      return 0;
  }
  if (freeSlot < 0) return 2;
  REQSTACK& slot = Req[freeSlot];
  slot.Priorty = static_cast<s16>(priority);
  slot.StackExecPointer = TagOffsetAt(tag);
  slot.Tagnum = static_cast<s8>(tag);
  slot.who = requester;
  return 1;
}

int VmEvent::GetReqLevel(int priority) {
  for (const REQSTACK& slot : Req)
    if (priority >= slot.Priorty) return 0;
  return 1;
}

int VmEvent::GetReqStatus(int tag) {
  // Free slots are not skipped: they hold Tagnum 0.
  if (Req[RunPos % kReqNum].Tagnum == tag) return 0;
  for (const REQSTACK& slot : Req)
    if (slot.Tagnum == tag) return 1;
  return -1;
}

void VmEvent::CodeREQ() {
  if (!CodeFits(0, kReqLength)) {
    CodeFault = true;
    return;
  }
  u32 target = 0;
  if (requestTarget(*this, &target) &&
      REQSet(target, static_cast<u32>(Actornumber), eventgetbyte(kReqTagAt), eventgetbyte(kReqPriorityAt)) == 2) {
    RetFlag = 1;  // the target's slots are full: ask again next frame
    return;
  }
  ExecPointer = static_cast<u16>(ExecPointer + kReqLength);
}

void VmEvent::CodeREQSW() {
  if (!CodeFits(0, kReqLength)) {
    CodeFault = true;
    return;
  }
  requestAndWait(*this, false);
}

void VmEvent::CodeREQEW() {
  if (!CodeFits(0, kReqLength)) {
    CodeFault = true;
    return;
  }
  requestAndWait(*this, true);
}

void VmEvent::CodeREQLEVELWAIT() {
  if (!CodeFits(0, kReqLevelLength)) {
    CodeFault = true;
    return;
  }
  u32 target = 0;
  VmEvent* t = requestTarget(*this, &target) ? targetScript(*this, target) : nullptr;
  if (t && !t->GetReqLevel(eventgetbyte(kReqPriorityAt))) {
    RetFlag = 1;  // the level is taken: wait
    return;
  }
  ExecPointer = static_cast<u16>(ExecPointer + kReqLevelLength);
}

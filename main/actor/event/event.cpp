/*
 * Interprets the event script of a character. EventNew builds the script object, whose constructor
 * checks the block's tables and looks for an entry for the current event number. VmEventInit runs
 * the first entry and then sets up the chosen one, and EventIdle afterwards runs one request slot
 * per call. Code is read through getters that raise CodeFault instead of leaving the block, and
 * RunSlot ends the slot when it finds that flag. Operands share one 16-bit number space, which
 * GetWork and SetWork divide between local words, shared zone words, immediates and character
 * values.
 */
#include "main/actor/event/event.h"

#include <cmath>
#include <cstdint>
#include <new>

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/control_actor.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/diag.h"
#include "main/core/mcb.h"
#include "main/net/game_cli/game_cli.h"

namespace le = console::le;

s32 Work_Zone[kWorkZoneNum] = {};
u32 EvecEventPara = 0;
u8 EventExecEnd = 0;
u8 CancelEvent = 0;
u8 EventRdyFlag = 0;
u8* EventMess = nullptr;

namespace {

constexpr u32 kBlankResId = 0x20202020;  // four blanks: no motion resource

// The block's tables in bytes, or 0 when they do not fit `size`.
u32 codeStart(const u8* data, u32 size) {
  if (!data || size < event_block::kHeaderSize) return 0;
  const u32 tags = le::load16(data + event_block::kTagCount);
  // The immediate count lies before this position, so the test must pass before the count is read.
  if (event_block::ImmediatesAt(tags) > size) return 0;
  const u32 imeds = le::load16(data + event_block::ImedCountAt(tags));
  const u32 code = event_block::CodeAt(tags, imeds);
  // A block whose code is empty passes here; RunSlot then stops at its first position check.
  return code <= size ? code : 0;
}

// The first tag of the block whose event number is num, or -1.
int findTag(const u8* data, u32 tags, u32 num) {
  // The event numbers follow the offsets, two bytes per tag: with 3 tags they begin 6 bytes into
  // the tables.
  const u8* nums = data + event_block::kTagOffsets + 2 * tags;
  for (u32 i = 0; i < tags; ++i)
    if (le::load16(nums + 2 * i) == num) return static_cast<int>(i);
  return -1;
}

// The event status rule: what the character shows while the event runs.
void setEventStatus(VmAtelBuff* b) {
  // Types up to 2 are shown idle, except that a sitting character of type 1 stays seated. Higher
  // types keep their game status.
  if (b->type <= 2)
    b->event_status = (b->game_status == G_SIT && b->type == 1) ? G_SIT : G_NOR_IDLE;
  else
    b->event_status = b->game_status;
}

}  // namespace

// The result runs from 0 to kEventWrap with both ends included, so an angle of exactly kEventWrap
// is not turned into 0. NaN and infinity give 0.
float EventWrapAngle(float a) {
  // Stepping cannot move an angle that is not finite or so large that a step is lost in its
  // rounding; those are cut down first so the wrap always ends.
  if (!std::isfinite(a)) return 0.0f;
  if (std::fabs(a) > 65536.0f) a = std::fmod(a, kEventWrap);
  while (a < 0.0f) a += kEventWrap;
  while (a > kEventWrap) a -= kEventWrap;
  return a;
}

int EventFileBlockCount(const u8* data, u32 size) {
  if (!data || size < event_file::kSizes) return -1;
  const u32 count = le::load32(data + event_file::kCount);
  // Sums in 64 bits: neither a huge count nor huge sizes can wrap past the check.
  u64 at = event_file::kSizes + 4ull * count;
  // The size table itself must fit before any size is read from it.
  if (at > size) return -1;
  for (u32 i = 0; i < count; ++i) {
    const u32 n = le::load32(data + event_file::kSizes + 4 * i);
    // A block's size includes its id, so a smaller one is malformed. A file with no blocks gives
    // 0, not -1, and bytes left over after the last block are accepted.
    if (n < event_file::kIdSize) return -1;
    at += n;
    if (at > size) return -1;
  }
  return count > static_cast<u32>(INT32_MAX) ? -1 : static_cast<int>(count);
}

const u8* EventFileBlock(const u8* data, u32 size, u32 i, u32* blockSize) {
  // The whole file is checked on each call, which is why the 32-bit sums below cannot overflow.
  // The returned pointer leads into data and is valid only as long as data is.
  const int count = EventFileBlockCount(data, size);
  if (count < 0 || i >= static_cast<u32>(count)) return nullptr;
  u32 at = event_file::kSizes + 4 * static_cast<u32>(count);
  for (u32 k = 0; k < i; ++k) at += le::load32(data + event_file::kSizes + 4 * k);
  if (blockSize) *blockSize = le::load32(data + event_file::kSizes + 4 * i);
  return data + at;
}

int NowEventChar(u32, u16, const u8* data, u32 size) {
  if (!codeStart(data, size)) return 0;
  const u32 tags = le::load16(data + event_block::kTagCount);
  // This is the same choice the constructor makes, the event's own number and then the default
  // entry, but without building a script.
  return findTag(data, tags, EvecEventPara) >= 0 || findTag(data, tags, kEventDefaultEntry) >= 0;
}

// ---------------------------------------------------------------------------------------------
// Construction and destruction

VmEvent::VmEvent(u32 actorNumber, u16 actorIndex, const u8* data, u32 size) {
  Actornumber = static_cast<s32>(actorNumber);
  ActorIndex = static_cast<s16>(actorIndex);
  if (const u32 code = codeStart(data, size)) {
    TagCount = static_cast<s16>(le::load16(data + event_block::kTagCount));
    // Going back through u16 keeps a large count from being sign extended when the table positions
    // are worked out.
    const u32 tags = static_cast<u16>(TagCount);
    // The tables and the code are not copied, so the block has to outlive the script.
    TagOffset = reinterpret_cast<const u16*>(data + event_block::kTagOffsets);
    EvectExecNum = reinterpret_cast<const u16*>(data + event_block::kTagOffsets + 2 * tags);
    ImedCount = le::load16(data + event_block::ImedCountAt(tags));
    ImidData = reinterpret_cast<const u32*>(data + event_block::ImmediatesAt(tags));
    EventData = data + code;
    CodeLength = size - code;
  } else {
    // Tables that do not fit the block make no script.
    Actornumber = 0;
  }
  VmAtelBuff* b = OwnBuff();
  if (b) {
    b->SetEventHideFlag(b->hideflag | b->hideflag2);
    b->eventgroundflag = 0;
    b->eventsleepflag = 0;
    b->LastAction = 0;
    b->LastTarget = nullptr;
    b->HideNameFlag = 0;
  }
  const int tag = EventData ? FindTag(EvecEventPara) : -1;
  // The default entry is looked for only when the event number has no tag of its own.
  const int def = EventData && tag < 0 ? FindTag(kEventDefaultEntry) : -1;
  if (!b) return;
  if (tag >= 0) {
    // EventNew reads this flag after the constructor to decide whether to keep the script.
    b->EventFlag = 1;
    setEventStatus(b);
    if (actorIndex == LoginActIndex)
      if (VmSkeletonActor* s = EventSkeletonOf(b)) s->mot_resid = kBlankResId;
    b->SkipSch = 0;
    b->SkipMapSch = 0;
    b->SkipMagicSch = 0;
    b->CliMoveMode = 0;
    b->IdleDefMotionReset();
  } else if (def >= 0) {
    // With the default entry the skip flags stay as they are, and a character of type 2 or lower
    // goes idle even if it was sitting.
    b->EventFlag = 1;
    b->event_status = b->game_status;
    if (b->type <= 2)
      b->event_status = G_NOR_IDLE;
    else
      b->IdleDefMotionReset();
  } else {
    b->EventFlag = 0;
    b->EventFlag2 = 0;
  }
}

VmEvent::~VmEvent() {
  VmAtelBuff* b = OwnBuff();
  // Without a buffer or an actor there is nothing to put back.
  if (!b || !b->actp) return;
  b->KillLastAction();
  b->HideNameFlag = 0;
  if (VmSkeletonActor* s = EventSkeletonOf(b)) {
    b->LookAtMode = 0;
    b->LookAtEid = -1;
    b->StopMouth();
    s->DeleteResp(PaResfList::RFL_EVENT);
    // The default motion returns to the one kept in DefMotionOrg0, so a change made during the
    // event does not outlast it.
    b->DefMotion = b->DefMotionOrg0;
    s->mot_resid = kBlankResId;
  }
}

// ---------------------------------------------------------------------------------------------
// Tables

u16 VmEvent::TagOffsetAt(int i) const {
  // An index outside the table reads 0, which is also a valid code position, so callers that care
  // check the index first.
  return i >= 0 && i < TagCount ? le::load16(TagOffset + i) : 0;
}

u16 VmEvent::EventNumAt(int i) const {
  return i >= 0 && i < TagCount ? le::load16(EvectExecNum + i) : 0;
}

u32 VmEvent::Immediate(u32 i) const { return i < ImedCount ? le::load32(ImidData + i) : 0; }

int VmEvent::FindTag(u32 num) const {
  for (int i = 0; i < TagCount; ++i)
    if (EventNumAt(i) == num) return i;
  return -1;
}

VmAtelBuff* VmEvent::OwnBuff() const {
  // The index is stored signed; the cast makes values from 0x8000 up positive again.
  const u16 i = static_cast<u16>(ActorIndex);
  return AtelBuffAt(i);
}

// ---------------------------------------------------------------------------------------------
// Running

void VmEvent::VmEventInit() {
  if (VmAtelBuff* b = OwnBuff()) {
    for (int i = 0; i < 4; ++i) {
      // The script works on its own copy of position and direction. CharacterPosition and
      // CharacterDirection hand out this copy while the event holds the character.
      Eventpos[i] = b->pos[i];
      Eventdir[i] = b->dir[i];
    }
    MainSpeedBase = b->SpeedBase;
    if (EventSkeletonOf(b)) {
      b->LookAtMode = 0;
      b->LookAtEid = -1;
    }
    setEventStatus(b);
  } else {
    for (int i = 0; i < 3; ++i) Eventpos[i] = Eventdir[i] = 0.0f;
  }
  GosubStackPtr = 0;
  RetFlag = 0;
  FadeFlag = 0;
  if (!EventData) return;
  // This is the block's first tag by place in the table, whatever its event number. It runs at
  // once, before the entry for the event is chosen.
  Req[0].StackExecPointer = TagOffsetAt(0);
  Req[0].Tagnum = 0;
  Req[0].Priorty = kReqPriorityInit;
  Req[0].who = static_cast<u32>(Actornumber);
  RunSlot();
  int tag = FindTag(EvecEventPara);
  if (tag < 0) tag = FindTag(kEventDefaultEntry);
  if (tag >= 0) {
    // The chosen entry takes over slot 0 whatever the first run left there. It is only set up here
    // and starts with a later EventIdle.
    Req[0].StackExecPointer = TagOffsetAt(tag);
    Req[0].Tagnum = static_cast<s8>(tag);
    Req[0].Priorty = kReqPriorityMain;
    Req[0].who = static_cast<u32>(Actornumber);
    ExecPointer = Req[RunPos].StackExecPointer;
  }
  InitFlag = 1;
}

void VmEvent::EventIdle() {
  // The constructor sets this number to 0 when the tables did not fit, so such a script never
  // runs.
  if (!Actornumber) return;
  s16 best = kReqFree;
  for (int i = 0; i < kReqNum; ++i) {
    // A lower number is more urgent, and on a tie the later slot wins: with equal priorities in
    // slots 1 and 4, slot 4 runs. Starting from kReqFree means that best is unchanged when no slot
    // is in use.
    if (Req[i].Priorty <= best) {
      best = Req[i].Priorty;
      RunPos = static_cast<u16>(i);
    }
  }
  if (EventExecEnd || CancelEvent) return;
  if (best == kReqFree) return;
  VmAtelBuff* b = OwnBuff();
  if (!b) return;  // the zone session keeps a buffer for every script that runs
  b->CliMoveMode = 0;
  RunSlot();
}

void VmEvent::RunSlot() {
  REQSTACK& slot = Req[RunPos];
  ExecPointer = slot.StackExecPointer;
  maindecodecount = 128;
  RetFlag = 0;
  for (int n = 0; !RetFlag; ++n) {
    if (n == kEventRunLimit) {
      if (WarnOnce(kEventWarnRunLimit))
        WarningPrintf("event %d: %d instructions without a yield; the frame's run ends\n", Actornumber,
                      kEventRunLimit);
      // The slot is not ended here. Its position is stored below, so a long loop goes on from the
      // same place in the next run.
      break;
    }
    CodeFault = false;
    // The position is checked before each instruction, since a jump or a missing end can carry it
    // past the code.
    if (ExecPointer >= CodeLength) {
      FaultEndSlot(kEventWarnCode, "code position outside the code");
      break;
    }
    ExecProg(EventData[ExecPointer]);
    // A getter that fails returns 0 and lets the instruction finish, so the flag can be tested
    // only afterwards.
    if (CodeFault) {
      FaultEndSlot(kEventWarnCode, "instruction reaches outside the code");
      break;
    }
  }
  CodeFault = false;
  // A freed slot keeps no code position.
  slot.StackExecPointer = slot.Priorty == kReqFree ? 0 : ExecPointer;
}

void VmEvent::EndSlot() {
  REQSTACK& slot = Req[RunPos];
  slot.Priorty = kReqFree;
  slot.StackExecPointer = 0;
  slot.WaitTime = -1.0f;
  slot.who = 0;
  slot.Tagnum = 0;
  ExecPointer = 0;
  // This stops the loop in RunSlot, which then stores position 0 because the slot is free.
  RetFlag = 1;
}

void VmEvent::FaultEndSlot(u8 warnBit, const char* what) {
  // The message comes before EndSlot, which resets the ExecPointer it prints.
  if (WarnOnce(warnBit))
    WarningPrintf("event %d: %s at %u; the request slot ends\n", Actornumber, what, static_cast<unsigned>(ExecPointer));
  EndSlot();
}

bool VmEvent::WarnOnce(u8 bit) {
  // One bit per kind of warning, kept in the script, so a fault repeated every frame is printed
  // once.
  if (WarnedBits & bit) return false;
  WarnedBits |= bit;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Code access

bool VmEvent::CodeFits(int offset, int len) const {
  // The sum is made in 64 bits with sign, so a negative offset is allowed as long as it stays in
  // the code. With 12 bytes of code and the position at 10, offset 1 can read one byte but not
  // two.
  const s64 at = static_cast<s64>(ExecPointer) + offset;
  return at >= 0 && len >= 0 && at + len <= static_cast<s64>(CodeLength);
}

u8 VmEvent::eventgetbyte(int offset) {
  if (!CodeFits(offset, 1)) {
    CodeFault = true;
    return 0;
  }
  return EventData[ExecPointer + offset];
}

u16 VmEvent::eventgetcode(int offset) {
  if (!CodeFits(offset, 2)) {
    CodeFault = true;
    return 0;
  }
  return le::load16(EventData + ExecPointer + offset);
}

u32 VmEvent::eventgetlong(int offset) {
  if (!CodeFits(offset, 4)) {
    CodeFault = true;
    return 0;
  }
  return le::load32(EventData + ExecPointer + offset);
}

u16 VmEvent::CodeWord(u32 at) {
  // Here the position counts from the start of the code, not from the current instruction.
  if (static_cast<u64>(at) + 2 > CodeLength) {
    CodeFault = true;
    return 0;
  }
  return le::load16(EventData + at);
}

// ---------------------------------------------------------------------------------------------
// Work operands

s32 VmEvent::getworkofs(int offset, int add) {
  // The addition moves along the operand numbers, as for an array: operand 5 with add 2 reads word
  // 7. The sum wraps at 16 bits.
  return GetWork(static_cast<u16>(eventgetcode(offset) + add));
}

void VmEvent::setworkofs(int offset, int value, int add) {
  SetWork(static_cast<u16>(eventgetcode(offset) + add), value);
}

s32 VmEvent::GetWork(u32 v) {
  v &= 0xFFFF;
  // Immediates are tested first, and their low 15 bits are the index. Numbers that belong to no
  // range read 0.
  if (v >= kOperandImmediate) return static_cast<s32>(Immediate(v & 0x7FFF));
  if (v < kWorkLocalNum) return Work_Local[v];
  if (v >= kOperandZoneBase && v < kOperandZoneBase + kWorkZoneNum) return Work_Zone[v - kOperandZoneBase];
  if (v >= kOperandOwnSys && v < kOperandPlayerSys) return SystemValue(OwnBuff(), static_cast<int>(v - kOperandOwnSys), true);
  if (v >= kOperandPlayerSys && v < kOperandNone)
    return SystemValue(EventPlayerBuff(), static_cast<int>(v - kOperandPlayerSys), false);
  return 0;
}

void VmEvent::SetWork(u32 v, s32 value) {
  v &= 0xFFFF;
  if (v < kWorkLocalNum) {
    Work_Local[v] = value;
  } else if (v >= kOperandZoneBase && v < kOperandZoneBase + kWorkZoneNum) {
    // Work_Zone is shared by all scripts, while Work_Local belongs to this one.
    Work_Zone[v - kOperandZoneBase] = value;
  } else if (v >= kOperandOwnSys && v <= kOperandOwnSys + 3) {
    const int k = static_cast<int>(v - kOperandOwnSys);
    if (k < 3)
      Eventpos[k] = static_cast<float>(value) / 1000.0f;
    else
      Eventdir[1] = EventTurnToRadians(value);
  }
}

s32 VmEvent::SystemValue(VmAtelBuff* b, int k, bool own) {
  if (!b) return 0;
  // The script's own character is read from the event copy, so a value just set by SetWork is seen
  // at once.
  const float* pos = own ? Eventpos : b->pos;
  switch (k) {
    case 0:
    case 1:
    case 2:
      // The conversion cuts toward zero, so 1.2345 reads as 1234.
      return EventTruncS32(pos[k] * 1000.0f);
    case 3:
      return EventTruncS32(EventRadiansToTurnUnits(EventWrapAngle(own ? Eventdir[1] : b->dir[1])));
    case 6:
    case 8: {
      // The job is known only for the player's own character (a unique number whose top byte
      // is 0 is a player character).
      const bool mine = !own || (b == EventPlayerBuff() && (static_cast<u32>(Actornumber) >> 24) == 0);
      // For other characters the level reads 1 and the job 0.
      if (!mine) return k == 8 ? 1 : 0;
      return k == 6 ? status_data.mjob_no : status_data.mjob_lv;
    }
    case 7:
      return static_cast<s8>(b->race);
    case 10:
      return static_cast<s32>(b->id.UniqueNo);
    case 11:
      return b->Gender;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Actor ids

int VmEvent::GetActorIndex(u32 id, u32* uniqueNumber, u16* actorIndex) {
  u32 unique = 0;
  u16 index = 0;
  if (id == kActorIdPlayer) {
    if (const CHAR_ID* own = gcZoneCharID()) unique = own->UniqueNo;
    index = gcZoneActIndex();
  } else if (id > kActorIdPlayer && id <= kActorIdPartyLast) {
    // The distance from kActorIdPlayer is the place in the group list, counted from 0.
    const u32 want = id - kActorIdPlayer;
    u32 n = 0;
    const GC_GROUP_MEMBER* found = nullptr;
    for (const GC_GROUP_MEMBER* m = gcGroupLookStart(0); m; m = gcGroupLookNext(), ++n) {
      if (n == want) {
        found = m;
        break;
      }
    }
    // A member in another zone fails here, because its index would point to a different character
    // in this one. The outputs are then left untouched.
    if (!found || found->ZoneNo != (pGlobalNowZone ? pGlobalNowZone->ZoneNo : 0)) return 0;
    unique = found->UniequeNo;
    index = found->ActIndex;
  } else if (id == kActorIdSelf || (id >> 24) == 0) {
    unique = static_cast<u32>(Actornumber);
    index = static_cast<u16>(ActorIndex);
  } else {
    unique = id;
    // The low 10 bits give the index: 0x01234567 leads to 0x167.
    index = static_cast<u16>(id & 0x3FF);
  }
  // The outputs are filled before the last check, so a result of 0 does not mean that they are
  // unchanged.
  if (uniqueNumber) *uniqueNumber = unique;
  if (actorIndex) *actorIndex = index;
  VmAtelBuff* b = AtelBuffAt(index);
  // The buffer must still carry the wanted unique number, since the index alone could now belong
  // to another character.
  return b && b->CheckId(unique) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// The character buffer's script

namespace {

void destroyBuffScript(VmAtelBuff* b) {
  if (!b->evep) return;
  // The object was built in heap memory with placement new, so its destructor is called by hand
  // before the memory is returned.
  b->evep->~VmEvent();
  QeFreeMem(b->evep);
  b->evep = nullptr;
}

}  // namespace

void VmAtelBuff::EventNew(u32 uniqueNo, u16 actorIndex, const u8* block, u32 size) {
  // A running event is not replaced; EventDelete has to clear the flag first.
  if (EventFlag) return;
  destroyBuffScript(this);  // a script left without the flag goes first
  // The script lives in the work heap like the game's other objects; no room makes none.
  void* mem = QeGetMem(sizeof(VmEvent), MEM_WORK);
  if (!mem) return;
  evep = new (mem) VmEvent(uniqueNo, actorIndex, block, size);
  // The script's constructor takes the event by setting EventFlag; a script that did not is
  // not kept.
  if (!EventFlag) destroyBuffScript(this);
}

void VmAtelBuff::EventDelete() {
  if (EventFlag) {
    CliMoveMode = 0;
    MotionSetChg();
    SkipSch = 0;
    SkipMapSch = 0;
    SkipMagicSch = 0;
    // The script goes while EventFlag is still set, and the flags are cleared only after its
    // destructor has used the buffer.
    destroyBuffScript(this);
    EventFlag = 0;
    EventFlag2 = 0;
    return;
  }
  // Never leaked: a script without the flag goes as well.
  destroyBuffScript(this);
}

VmAtelBuff* EventPlayerBuff() { return AtelBuffAt(LoginActIndex); }

VmSkeletonActor* EventSkeletonOf(VmAtelBuff* b) {
  if (!b || !b->actp || !b->actp->IsKindOf(&VmSkeletonActor::classVmSkeletonActor)) return nullptr;
  return static_cast<VmSkeletonActor*>(b->actp);
}

s32 EventTruncS32(double v) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for it, as for
  // values out of range. Those are held at the limits instead.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<s32>(v);
}

VmAtelBuff* VmEvent::ActorBuff(u32 id) {
  u32 unique = 0;
  u16 index = 0;
  if (!GetActorIndex(id, &unique, &index)) return nullptr;
  return AtelBuffAt(index);
}

// Both tests are needed: the constructor sets EventFlag before EventNew has stored evep, and in
// that time the buffer's own position is used.
float* VmEvent::CharacterPosition(VmAtelBuff* b) { return b->EventFlag && b->evep ? b->evep->Eventpos : b->pos; }
const float* VmEvent::CharacterPosition(const VmAtelBuff* b) {
  return b->EventFlag && b->evep ? b->evep->Eventpos : b->pos;
}
float* VmEvent::CharacterDirection(VmAtelBuff* b) { return b->EventFlag && b->evep ? b->evep->Eventdir : b->dir; }

// The instruction dispatcher of the event machine: the opcode table, control flow, arithmetic,
// bit arrays, tables and the world tests. Opcodes whose handlers are not built yet free the slot
// as END does.
#include <climits>
#include <cmath>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_ops.h"
#include "main/core/diag.h"
#include "main/core/util.h"
#include "main/render/db.h"
#include "main/render/lu_rid.h"

namespace {

using ExecFn = EventExecFn;
using eventop::advance;
using eventop::fits;
using eventop::jumpTo;
using eventop::member;
using eventop::yield;

constexpr int kOpcodeNum = kEventOpcodeNum;

// Angle factors: a 4096th of a turn (single precision of 6.283 / 4096) and the ATAN2 scale.
constexpr float kAngleStep = 0.0015339355f;
constexpr float kAtanScale = 4096.0f / 3.1415f;

// ---------------------------------------------------------------------------------------------
// Helpers

// A handler of a later part of the instruction set: frees the slot until it is built.
void opUnbuilt(VmEvent& e) { e.EndSlot(); }

// ---------------------------------------------------------------------------------------------
// Control flow

void opEnd(VmEvent& e) { e.EndSlot(); }

void opJump(VmEvent& e) {
  if (fits(e, 3)) jumpTo(e, e.eventgetcode(1));
}

bool compare(s32 a, s32 b, int op) {
  switch (op & 0x0F) {
    case 0: return a == b;
    case 1: return a != b;
    case 2: return a > b;
    case 3: return a < b;
    case 4: return a >= b;
    case 5: return a <= b;
    case 6: return (a & b) != 0;
    case 7: return (a ^ b) != 0;
    case 8: return (a | b) != 0;
    case 9: return (a & b) != 0;
    case 10: return (b & ~a) != 0;
    default: return false;  // 11 to 15 never hold
  }
}

void opIf(VmEvent& e) {
  if (!fits(e, 8)) return;
  if (compare(e.getworkofs(1), e.getworkofs(3), e.eventgetbyte(5)))
    advance(e, 8);
  else
    jumpTo(e, e.eventgetcode(6));
}

void opGosub(VmEvent& e) {
  if (!fits(e, 3)) return;
  if (e.GosubStackPtr >= kGosubDepth) {
    // "the gosub limit was exceeded"; the instruction is tried again next frame.
    WarningPrintf("gosub\x82\xCC\x8F\xE3\x8C\xC0\x82\xF0\x92\xB4\x82\xA6\x82\xDC\x82\xB5\x82\xBD\n");
    yield(e);
    return;
  }
  const u16 target = e.eventgetcode(1);
  if (target >= e.CodeSize()) {
    e.CodeFault = true;  // nothing is pushed for a call that cannot be made
    return;
  }
  e.GosubRetAdrs[e.GosubStackPtr++] = static_cast<u16>(e.ExecPointer + 3);
  e.ExecPointer = target;
}

void opReturn(VmEvent& e) {
  if (e.GosubStackPtr == 0) {
    e.EndSlot();
    return;
  }
  jumpTo(e, e.GosubRetAdrs[--e.GosubStackPtr]);
}

void opHalt(VmEvent& e) { yield(e); }

// Counts the slot's wait down by the frames elapsed; advances once it has run out.
void waitFrames(VmEvent& e, float frames, int len) {
  REQSTACK& slot = e.Req[e.RunPos];
  if (slot.WaitTime < 0.0f) slot.WaitTime = frames;
  slot.WaitTime -= static_cast<float>(qedb.neck);
  if (slot.WaitTime < 0.0f) advance(e, len);
  yield(e);
}

void opWait(VmEvent& e) {
  if (fits(e, 3)) waitFrames(e, static_cast<float>(e.getworkofs(1)), 3);
}

void opWait16(VmEvent& e) { waitFrames(e, 16.0f, 1); }

void opWaitFrame(VmEvent& e) {
  advance(e, 1);
  yield(e);
}

void opEventEnd(VmEvent& e) {
  EventExecEnd = 1;
  yield(e);
}

void opNop3(VmEvent& e) {
  if (fits(e, 3)) advance(e, 3);
}

void opNop7(VmEvent& e) {
  if (fits(e, 7)) advance(e, 7);
}

void opActorYield(VmEvent& e) {
  if (!fits(e, 5)) return;
  u32 unique = 0;
  u16 index = 0;
  e.GetActorIndex(e.eventgetlong(1), &unique, &index);
  advance(e, 5);
  yield(e);
}

// ---------------------------------------------------------------------------------------------
// Arithmetic: d is the first operand (read and written in place), s the second.

s32 wrapAdd(s32 a, s32 b) { return static_cast<s32>(static_cast<u32>(a) + static_cast<u32>(b)); }
s32 wrapSub(s32 a, s32 b) { return static_cast<s32>(static_cast<u32>(a) - static_cast<u32>(b)); }
s32 wrapMul(s32 a, s32 b) { return static_cast<s32>(static_cast<u32>(a) * static_cast<u32>(b)); }

// 1 shifted left by s; 0 for shifts outside 0 to 31.
s32 bitOf(s32 s) { return s >= 0 && s <= 31 ? static_cast<s32>(1u << s) : 0; }

s32 shiftLeft(s32 d, s32 s) { return s >= 0 && s <= 31 ? static_cast<s32>(static_cast<u32>(d) << s) : 0; }
// Arithmetic shift; shifts outside 0 to 31 leave only the sign fill.
s32 shiftRight(s32 d, s32 s) { return s >= 0 && s <= 31 ? d >> s : (d < 0 ? -1 : 0); }

// d / s truncating; 0 when either is 0; INT_MIN / -1 stays INT_MIN.
s32 divide(s32 d, s32 s) {
  if (d == 0 || s == 0) return 0;
  if (d == INT_MIN && s == -1) return INT_MIN;
  return d / s;
}

// Remainder with the sign of a; 0 when either is 0; INT_MIN mod -1 is 0.
s32 modulo(s32 a, s32 b) {
  if (a == 0 || b == 0) return 0;
  if (b == -1) return 0;
  return a % b;
}

s32 randMax(s32 s) {
  const s64 range = static_cast<s64>(s) + 1;
  if (range == 0) return 0;
  return static_cast<s32>(qe::rand() % range);
}

// Two-operand instruction d = f(d, s), length 5.
template <s32 (*F)(s32, s32)>
void opBinary(VmEvent& e) {
  if (!fits(e, 5)) return;
  e.setworkofs(1, F(e.getworkofs(1), e.getworkofs(3)));
  advance(e, 5);
}

// One-operand instruction d = f(d), length 3.
template <s32 (*F)(s32)>
void opUnary(VmEvent& e) {
  if (!fits(e, 3)) return;
  e.setworkofs(1, F(e.getworkofs(1)));
  advance(e, 3);
}

// Three-operand instruction d = f(a, b), length 7.
template <s32 (*F)(s32, s32)>
void opTernary(VmEvent& e) {
  if (!fits(e, 7)) return;
  e.setworkofs(1, F(e.getworkofs(3), e.getworkofs(5)));
  advance(e, 7);
}

s32 fnSet(s32, s32 s) { return s; }
s32 fnOne(s32) { return 1; }
s32 fnZero(s32) { return 0; }
s32 fnInc(s32 d) { return wrapAdd(d, 1); }
s32 fnDec(s32 d) { return wrapSub(d, 1); }
s32 fnBitOn(s32 d, s32 s) { return d | bitOf(s); }
s32 fnBitOff(s32 d, s32 s) { return d & ~bitOf(s); }
s32 fnAnd(s32 d, s32 s) { return d & s; }
s32 fnOr(s32 d, s32 s) { return d | s; }
s32 fnXor(s32 d, s32 s) { return d ^ s; }
s32 fnRand(s32) { return qe::rand(); }
s32 fnRandMax(s32, s32 s) { return randMax(s); }
s32 fnAddFrames(s32 d) { return wrapAdd(d, qedb.neck); }

s32 fnSin(s32 angle, s32 radius) {
  return EventTruncS32(-std::sin(static_cast<float>(angle) * kAngleStep) * static_cast<float>(radius));
}
s32 fnCos(s32 angle, s32 radius) {
  return EventTruncS32(std::cos(static_cast<float>(angle) * kAngleStep) * static_cast<float>(radius));
}
s32 fnAtan2(s32 y, s32 x) {
  return EventTruncS32(std::atan2(-static_cast<float>(y), static_cast<float>(x)) * kAtanScale);
}

void opSwap(VmEvent& e) {
  if (!fits(e, 5)) return;
  const s32 a = e.getworkofs(1);
  const s32 b = e.getworkofs(3);
  e.setworkofs(1, b);
  e.setworkofs(3, a);
  advance(e, 5);
}

// The differences are taken in 64 bits so that far-apart points give their true distance.
void opDistance(VmEvent& e) {
  if (!fits(e, 11)) return;
  const double dx = static_cast<double>(static_cast<s64>(e.getworkofs(7)) - e.getworkofs(3));
  const double dz = static_cast<double>(static_cast<s64>(e.getworkofs(9)) - e.getworkofs(5));
  e.setworkofs(1, EventTruncS32(std::sqrt(dx * dx + dz * dz)));
  advance(e, 11);
}

// ---------------------------------------------------------------------------------------------
// Bit arrays and tables

// The operand of the word that holds bit n of the array at `base`, or -1 when that word is not
// a work word (an index that leaves the local or the zone area addresses nothing).
s64 bitWord(u16 base, s32 n) {
  const s64 v = static_cast<s64>(base) + (n >> 5);
  if (v >= 0 && v < kWorkLocalNum) return v;
  if (v >= kOperandZoneBase && v < kOperandZoneBase + kWorkZoneNum) return v;
  return -1;
}

template <bool On>
void opArrayBit(VmEvent& e) {
  if (!fits(e, 7)) return;
  const u16 base = e.eventgetcode(1);
  const s32 n = e.getworkofs(3);
  const s32 words = e.getworkofs(5);
  const s64 word = bitWord(base, n);
  if ((n >> 5) < words && word >= 0) {
    const u32 operand = static_cast<u32>(word);
    const s32 bit = static_cast<s32>(1u << (n & 31));
    const s32 v = e.GetWork(operand);
    e.SetWork(operand, On ? (v | bit) : (v & ~bit));
  }
  advance(e, 7);
}

void opArrayBitIf(VmEvent& e) {
  if (!fits(e, 7)) return;
  const u16 base = e.eventgetcode(1);
  const s32 n = e.getworkofs(3);
  const s64 word = bitWord(base, n);
  const bool set = word >= 0 && (e.GetWork(static_cast<u32>(word)) >> (n & 31) & 1);
  if (set)
    advance(e, 7);
  else
    jumpTo(e, e.eventgetcode(5));
}

// A table is a list of operand words in the code; an entry outside the code ends the slot.
void opTable(VmEvent& e) {
  if (!fits(e, 7)) return;
  const s64 at = static_cast<s64>(e.eventgetcode(1)) + 2 * static_cast<s64>(e.getworkofs(5));
  if (at < 0 || at + 2 > static_cast<s64>(e.CodeSize())) {
    e.CodeFault = true;
    return;
  }
  e.setworkofs(3, e.GetWork(e.CodeWord(static_cast<u32>(at))));
  advance(e, 7);
}

// ---------------------------------------------------------------------------------------------
// Tests on the world

void opIfActor(VmEvent& e) {
  if (!fits(e, 5)) return;
  if (SearchUniqueID(static_cast<u32>(e.getworkofs(1))))
    advance(e, 5);
  else
    jumpTo(e, e.eventgetcode(3));
}

void opIfRangeRect(VmEvent& e) {
  if (!fits(e, 7)) return;
  const VmAtelBuff* b = e.OwnBuff();
  const LU_RectData* box = TsFindRangeRect(static_cast<int>(e.eventgetlong(1)));
  bool inside = false;
  if (b && b->actp && box) {
    const float* p = b->actp->GetPos();
    inside = TsRangeRectHitCk(box, p, p) != 0;
  }
  if (inside)
    advance(e, 7);
  else
    jumpTo(e, e.eventgetcode(5));
}

// ---------------------------------------------------------------------------------------------
// The table

struct OpTable {
  ExecFn fn[kOpcodeNum];
  OpTable() : fn() {
    for (ExecFn& f : fn) f = opUnbuilt;
    fn[0] = opEnd;
    fn[1] = opJump;
    fn[2] = opIf;
    fn[3] = opBinary<fnSet>;
    fn[4] = opNop3;
    fn[5] = opUnary<fnOne>;
    fn[6] = opUnary<fnZero>;
    fn[7] = opBinary<wrapAdd>;
    fn[8] = opBinary<wrapSub>;
    fn[9] = opBinary<fnBitOn>;
    fn[10] = opBinary<fnBitOff>;
    fn[11] = opUnary<fnInc>;
    fn[12] = opUnary<fnDec>;
    fn[13] = opBinary<fnAnd>;
    fn[14] = opBinary<fnOr>;
    fn[15] = opBinary<fnXor>;
    fn[16] = opBinary<shiftLeft>;
    fn[17] = opBinary<shiftRight>;
    fn[18] = opUnary<fnRand>;
    fn[19] = opBinary<fnRandMax>;
    fn[20] = opBinary<wrapMul>;
    fn[21] = opBinary<divide>;
    fn[22] = opTernary<fnSin>;
    fn[23] = opTernary<fnCos>;
    fn[24] = opTernary<fnAtan2>;
    fn[25] = opSwap;
    fn[26] = opGosub;
    fn[27] = opReturn;
    fn[28] = opWait;
    fn[30] = member<&VmEvent::CodeTURNTO>;
    fn[31] = member<&VmEvent::CodeMOVE>;
    fn[33] = opEventEnd;
    fn[38] = opHalt;
    fn[39] = member<&VmEvent::CodeREQ>;
    fn[40] = member<&VmEvent::CodeREQSW>;
    fn[41] = member<&VmEvent::CodeREQEW>;
    fn[42] = member<&VmEvent::CodeREQLEVELWAIT>;
    fn[49] = member<&VmEvent::CodeSMOVE>;
    fn[60] = opArrayBit<true>;
    fn[61] = opArrayBit<false>;
    fn[62] = opArrayBitIf;
    fn[63] = opTernary<modulo>;
    fn[68] = opIfActor;
    fn[74] = member<&VmEvent::CodeDTURA>;
    fn[86] = opActorYield;
    fn[87] = opUnary<fnAddFrames>;
    fn[88] = opWaitFrame;
    fn[90] = member<&VmEvent::CodeMOVE2>;
    fn[100] = opDistance;
    fn[109] = opNop7;
    fn[111] = opWait16;
    fn[121] = member<&VmEvent::CodeLOOKAT>;
    fn[122] = member<&VmEvent::CodeLOOKATPOINT>;
    fn[130] = opIfRangeRect;
    fn[157] = opTable;
    EventFillQueryOps(fn);
    EventFillSceneOps(fn);
    EventFillSchedOps(fn);
    EventFillWorldOps(fn);
    EventFillServerOps(fn);
  }
};

// Built once, on the first instruction: the handler files fill their entries.
const OpTable& Ops() {
  static const OpTable table;
  return table;
}

}  // namespace

void VmEvent::ExecProg(s16 opcode) {
  if (opcode < 0 || opcode >= kOpcodeNum) {
    EndSlot();
    return;
  }
  Ops().fn[opcode](*this);
}

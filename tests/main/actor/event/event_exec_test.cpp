// The instruction dispatcher: compare operators, calls and returns, waits, arithmetic and its
// faults, bit arrays, tables, the world tests, and code that reaches outside the byte code.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "event_fixture.h"
#include "main/core/util.h"

// Named, not anonymous: the test files are compiled as one unit.
namespace exec_test {

using evtest::Code;
using evtest::imm;
using evtest::local;
using evtest::zone;

constexpr u16 kIndex = 5;
constexpr u32 kUnique = 0x01000005;
constexpr u32 kEvent = 7;
const char kGosubWarning[] = "gosub\x82\xCC\x8F\xE3\x8C\xC0\x82\xF0\x92\xB4\x82\xA6\x82\xDC\x82\xB5\x82\xBD";

// Byte code whose initialisation entry (offset 0) halts at once; the main entry follows at 1.
Code program() {
  Code c;
  c.halt();
  return c;
}
constexpr u16 kMain = 1;

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class EventExec : public ::testing::Test {
 protected:
  // The script of one character whose main entry (slot 0) runs `c` from offset 1.
  VmEvent* start(const Code& c, std::vector<u32> imms = {}) {
    world.put(kIndex, kUnique);
    EvecEventPara = kEvent;
    evtest::Block b;
    b.owner = kUnique;
    b.tags = {0, kMain};
    b.events = {1, kEvent};
    b.imms = std::move(imms);
    b.code = c;
    VmEvent* e = world.script(kIndex, kUnique, b);
    e->VmEventInit();
    return e;
  }
  // Runs the script for `n` frames.
  static void frames(VmEvent* e, int n = 1) {
    for (int i = 0; i < n; ++i) e->EventIdle();
  }
  static bool slotFree(const VmEvent* e) { return e->Req[0].Priorty == kReqFree; }

  evtest::World world;
};

// IF falls through when its comparison holds and jumps otherwise; local 2 tells which way.
TEST_F(EventExec, IfOperators) {
  struct Case {
    s32 a, b;
    u8 op;
    bool holds;
  };
  const Case cases[] = {
      {5, 5, 0, true},     {5, 6, 0, false},    {5, 6, 1, true},   {5, 5, 1, false},
      {-1, 1, 2, false},   {2, 1, 2, true},     {-1, 1, 3, true},  {1, 1, 4, true},
      {0, 1, 4, false},    {1, 1, 5, true},     {2, 1, 5, false},  {6, 3, 6, true},
      {4, 3, 6, false},    {3, 3, 7, false},    {3, 1, 7, true},   {0, 0, 8, false},
      {0, 4, 8, true},     {6, 3, 9, true},     {4, 3, 9, false},  {1, 3, 10, true},
      {3, 1, 10, false},   {5, 5, 11, false},   {5, 6, 12, false}, {-1, -1, 13, false},
      {1, 2, 14, false},   {0, 0, 15, false},   {5, 5, 0x30, true}, {5, 5, 0xF1, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.a << " op " << int(k.op) << " " << k.b);
    Code c = program();
    c.byte(2).w(local(0)).w(local(1)).byte(k.op);
    const u16 target = c.here();
    c.w(0);
    c.set(local(2), imm(0)).halt();
    c.patch(target, c.here());
    c.set(local(2), imm(1)).halt();
    VmEvent* e = start(c, {1, 2});
    e->Work_Local[0] = k.a;
    e->Work_Local[1] = k.b;
    frames(e);
    EXPECT_EQ(e->Work_Local[2], k.holds ? 1 : 2);
  }
}

// d = f(d, s) with d in local 0 and s in local 1.
TEST_F(EventExec, TwoOperandArithmetic) {
  struct Case {
    const char* name;
    u8 op;
    s32 d, s, want;
  };
  const Case cases[] = {
      {"SET", 3, 4, -9, -9},
      {"ADD wraps", 7, INT_MAX, 1, INT_MIN},
      {"SUB wraps", 8, INT_MIN, 1, INT_MAX},
      {"BITON", 9, 1, 4, 17},
      {"BITON by 32", 9, 1, 32, 1},
      {"BITON by -1", 9, 1, -1, 1},
      {"BITOFF", 10, 0xFF, 3, 0xF7},
      {"BITOFF by 40", 10, 0xFF, 40, 0xFF},
      {"AND", 13, 0xF0F0, 0xFF00, 0xF000},
      {"OR", 14, 0xF0, 0x0F, 0xFF},
      {"XOR", 15, 0xFF, 0x0F, 0xF0},
      {"SHL", 16, 3, 4, 48},
      {"SHL into the sign", 16, 1, 31, INT_MIN},
      {"SHL by 32", 16, 1, 32, 0},
      {"SHL by -1", 16, 1, -1, 0},
      {"SHR sign-extends", 17, -8, 1, -4},
      {"SHR by 40 of a negative", 17, -8, 40, -1},
      {"SHR by 40 of a positive", 17, 8, 40, 0},
      {"SHR by -3", 17, -8, -3, -1},
      {"RANDMAX of -1", 19, 5, -1, 0},
      {"MUL keeps the low bits", 20, 0x10000, 0x10001, 0x10000},
      {"DIV truncates", 21, -7, 2, -3},
      {"DIV by 0", 21, 7, 0, 0},
      {"DIV of 0", 21, 0, 5, 0},
      {"DIV INT_MIN by -1", 21, INT_MIN, -1, INT_MIN},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Code c = program();
    c.byte(k.op).w(local(0)).w(local(1)).halt();
    VmEvent* e = start(c);
    e->Work_Local[0] = k.d;
    e->Work_Local[1] = k.s;
    frames(e);
    EXPECT_EQ(e->Work_Local[0], k.want);
    EXPECT_EQ(e->ExecPointer, kMain + 5);
  }
}

// d = f(d) in place.
TEST_F(EventExec, OneOperandArithmetic) {
  struct Case {
    u8 op;
    s32 d, want;
  };
  const Case cases[] = {{5, 9, 1}, {6, 9, 0}, {11, INT_MAX, INT_MIN}, {12, INT_MIN, INT_MAX}};
  for (const Case& k : cases) {
    SCOPED_TRACE(int(k.op));
    Code c = program();
    c.byte(k.op).w(local(0)).halt();
    VmEvent* e = start(c);
    e->Work_Local[0] = k.d;
    frames(e);
    EXPECT_EQ(e->Work_Local[0], k.want);
  }
}

// d = f(a, b): MOD, SIN, COS and ATAN2 with a in local 1 and b in local 2.
TEST_F(EventExec, ThreeOperandArithmetic) {
  struct Case {
    const char* name;
    u8 op;
    s32 a, b, want;
  };
  const Case cases[] = {
      {"MOD takes the sign of a", 63, -7, 3, -1},
      {"MOD", 63, 7, -3, 1},
      {"MOD by 0", 63, 7, 0, 0},
      {"MOD of 0", 63, 0, 3, 0},
      {"MOD INT_MIN by -1", 63, INT_MIN, -1, 0},
      {"SIN of 0", 22, 0, 500, 0},
      {"SIN of a small angle is negative", 22, 64, 1000, -98},
      {"COS of 0", 23, 0, 500, 500},
      {"COS of a quarter turn", 23, 1024, 1000, 0},
      {"ATAN2 of y -1, x 0", 24, -1, 0, 2048},
      {"ATAN2 of y 1, x 0", 24, 1, 0, -2048},
      {"ATAN2 of y 0, x 1", 24, 0, 1, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Code c = program();
    c.byte(k.op).w(local(0)).w(local(1)).w(local(2)).halt();
    VmEvent* e = start(c);
    e->Work_Local[0] = 12345;
    e->Work_Local[1] = k.a;
    e->Work_Local[2] = k.b;
    frames(e);
    EXPECT_EQ(e->Work_Local[0], k.want);
    EXPECT_EQ(e->ExecPointer, kMain + 7);
  }
}

TEST_F(EventExec, SwapDistanceRandAndFrames) {
  Code c = program();
  c.byte(25).w(local(0)).w(zone(3));                                     // SWAP
  c.byte(100).w(local(2)).w(local(10)).w(local(11)).w(local(12)).w(local(13));  // DISTANCE
  c.byte(100).w(local(3)).w(local(14)).w(local(15)).w(local(16)).w(local(17));
  c.byte(19).w(local(4)).w(imm(0));                                      // RANDMAX 9
  c.byte(87).w(local(5));                                                // ADDFRAMES
  c.halt();
  VmEvent* e = start(c, {9});
  e->Work_Local[0] = 1;
  Work_Zone[3] = 2;
  const s32 pts[] = {1, 2, 4, 6, -50000, 0, 50000, 0};  // 3-4-5, and one beyond 32-bit squares
  for (int i = 0; i < 8; ++i) e->Work_Local[10 + i] = pts[i];
  e->Work_Local[5] = 10;
  qedb.neck = 3;
  qe::srand(11);
  frames(e);
  EXPECT_EQ(e->Work_Local[0], 2);
  EXPECT_EQ(Work_Zone[3], 1);
  EXPECT_EQ(e->Work_Local[2], 5);
  EXPECT_EQ(e->Work_Local[3], 100000);
  EXPECT_GE(e->Work_Local[4], 0);
  EXPECT_LE(e->Work_Local[4], 9);
  EXPECT_EQ(e->Work_Local[5], 13);
}

// GOSUB pushes up to eight return addresses shared by every slot of the script; the ninth warns
// and stays on the instruction, warning again every frame.
TEST_F(EventExec, GosubDepthAndReturn) {
  {
    Code c = program();
    const u16 call = c.here();
    c.byte(26).w(0);  // GOSUB sub
    c.inc(local(0)).halt();
    const u16 sub = c.here();
    c.patch(call + 1, sub);
    c.inc(local(1)).byte(27);  // sub: INC, RETURN
    VmEvent* e = start(c);
    frames(e);
    EXPECT_EQ(e->Work_Local[1], 1);
    EXPECT_EQ(e->Work_Local[0], 1);
    EXPECT_EQ(e->GosubStackPtr, 0);
  }
  {
    Code c = program();
    const u16 sub = c.here();
    c.inc(local(0)).byte(26).w(sub);  // calls itself
    VmEvent* e = start(c);
    frames(e);
    EXPECT_EQ(e->GosubStackPtr, kGosubDepth);
    EXPECT_EQ(e->Work_Local[0], 9);
    EXPECT_EQ(e->ExecPointer, sub + 3);  // on the GOSUB after the INC
    EXPECT_FALSE(slotFree(e));
    EXPECT_EQ(count(evtest::logged(), kGosubWarning), 1);
    frames(e);
    EXPECT_EQ(e->Work_Local[0], 9);
    EXPECT_EQ(count(evtest::logged(), kGosubWarning), 2);
    for (int i = 0; i < kGosubDepth; ++i) EXPECT_EQ(e->GosubRetAdrs[i], sub + 6);
  }
}

// RETURN with nothing on the stack, END, unbuilt opcodes and opcodes past the list free the slot.
TEST_F(EventExec, SlotEnders) {
  const u8 ops[] = {27, 0, 29, 167, 255};
  for (u8 op : ops) {
    SCOPED_TRACE(int(op));
    Code c = program();
    c.byte(op).inc(local(0)).halt();
    VmEvent* e = start(c);
    e->Req[0].WaitTime = 3.0f;
    frames(e);
    EXPECT_TRUE(slotFree(e));
    EXPECT_EQ(e->Req[0].who, 0u);
    EXPECT_LT(e->Req[0].WaitTime, 0.0f);
    EXPECT_EQ(e->Work_Local[0], 0);
    frames(e);
    EXPECT_EQ(e->Work_Local[0], 0);
  }
}

// A wait of n frames (one frame period each) advances in frame n + 1, yielding every frame.
TEST_F(EventExec, WaitCountsFramePeriods) {
  struct Case {
    u8 op;
    s32 n;
    int doneInFrame;
  };
  const Case cases[] = {{28, 0, 1}, {28, 2, 3}, {111, 0, 17}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << int(k.op) << " " << k.n);
    Code c = program();
    c.byte(k.op);
    if (k.op == 28) c.w(imm(0));
    const u16 next = c.here();
    c.inc(local(0)).halt();
    VmEvent* e = start(c, {static_cast<u32>(k.n)});
    frames(e, k.doneInFrame - 1);
    EXPECT_EQ(e->Req[0].StackExecPointer, kMain);
    frames(e);
    EXPECT_EQ(e->Req[0].StackExecPointer, next);
    EXPECT_EQ(e->Work_Local[0], 0);
    EXPECT_LT(e->Req[0].WaitTime, 0.0f);
  }
}

TEST_F(EventExec, YieldingInstructions) {
  Code c = program();
  c.waitframe().inc(local(0));
  c.byte(86).id(kActorIdSelf).inc(local(0));  // ACTORYIELD
  c.byte(4).w(0).byte(109).w(0).w(0).w(0);    // NOP3, NOP7
  c.inc(local(0)).eventend();
  VmEvent* e = start(c);
  frames(e);
  EXPECT_EQ(e->Work_Local[0], 0);
  frames(e);
  EXPECT_EQ(e->Work_Local[0], 1);
  frames(e);
  EXPECT_EQ(e->Work_Local[0], 3);
  EXPECT_EQ(EventExecEnd, 1);
  EXPECT_EQ(e->Req[0].StackExecPointer, c.here() - 1);  // stays on EVENTEND
}

// ARRAYBITON/OFF/IF address bit n of the words after the base; a bound in words, and words
// outside the work areas, are left alone.
TEST_F(EventExec, BitArrays) {
  Code c = program();
  c.byte(60).w(local(4)).w(imm(0)).w(imm(1));   // bit 40, one word: nothing
  c.byte(60).w(local(4)).w(imm(0)).w(imm(2));   // bit 40, two words: local 5 bit 8
  c.byte(60).w(local(63)).w(imm(5)).w(imm(2));  // bit 32 of local 63: there is no local 64
  c.byte(60).w(local(7)).w(imm(6)).w(imm(7));   // a word index that wraps the operand to local 12
  c.byte(60).w(local(0)).w(imm(8)).w(imm(2));   // bit -1: a word below local 0
  c.byte(60).w(zone(95)).w(imm(5)).w(imm(2));   // past the zone words
  c.byte(61).w(local(6)).w(imm(4)).w(imm(1));   // bit 3 off
  c.byte(62).w(local(4)).w(imm(0));             // ARRAYBITIF bit 40: set, falls through
  const u16 t1 = c.here();
  c.w(0).set(local(10), imm(1));
  c.patch(t1, c.here());
  c.byte(62).w(local(4)).w(imm(3));  // bit 41 is clear: jumps
  const u16 t2 = c.here();
  c.w(0).set(local(11), imm(1));
  c.patch(t2, c.here());
  c.halt();
  VmEvent* e = start(c, {40, 1, 2, 41, 3, 32, 0x2000A0, 0x7FFFFFFF, static_cast<u32>(-1)});
  e->Work_Local[6] = 0xF;
  frames(e);
  EXPECT_EQ(e->Work_Local[4], 0);
  EXPECT_EQ(e->Work_Local[5], 0x100);
  EXPECT_EQ(e->Work_Local[63], 0);
  EXPECT_EQ(e->Work_Local[12], 0);
  EXPECT_EQ(e->Work_Local[6], 0x7);
  EXPECT_EQ(Work_Zone[95], 0);
  EXPECT_EQ(e->Work_Local[10], 1);
  EXPECT_EQ(e->Work_Local[11], 0);
  EXPECT_FALSE(slotFree(e));
}

// TABLE reads the operand word stored at table + 2 index: a work reference or an immediate.
TEST_F(EventExec, TableEntries) {
  Code c = program();
  const u16 op = c.here();
  c.byte(157).w(0).w(local(0)).w(local(1)).halt();
  const u16 table = c.here();
  c.w(local(5)).w(imm(0));
  c.patch(op + 1, table);
  for (s32 index : {0, 1}) {
    SCOPED_TRACE(index);
    VmEvent* e = start(c, {777});
    e->Work_Local[1] = index;
    e->Work_Local[5] = 55;
    frames(e);
    EXPECT_EQ(e->Work_Local[0], index == 0 ? 55 : 777);
  }
}

TEST_F(EventExec, WorldTests) {
  Code c = program();
  c.byte(68).w(imm(0));  // IFACTOR: a buffer with this unique number exists
  const u16 t1 = c.here();
  c.w(0).set(local(0), imm(2));
  c.patch(t1, c.here());
  c.byte(68).w(imm(1));  // no such buffer: jumps
  const u16 t2 = c.here();
  c.w(0).set(local(1), imm(2));
  c.patch(t2, c.here());
  c.byte(130).id(99);  // IFRANGERECT without a box: jumps
  const u16 t3 = c.here();
  c.w(0).set(local(2), imm(2));
  c.patch(t3, c.here());
  c.halt();
  world.put(40, 0x2000);
  VmEvent* e = start(c, {0x2000, 0x3000, 2});
  frames(e);
  EXPECT_EQ(e->Work_Local[0], 2);
  EXPECT_EQ(e->Work_Local[1], 0);
  EXPECT_EQ(e->Work_Local[2], 0);
}

// Instructions cut off by the code's end, and jumps, calls, returns and table entries outside
// the code, end the slot without their effect; the script warns once.
TEST_F(EventExec, CodeOutsideEndsTheSlot) {
  struct Case {
    const char* name;
    Code tail;
  };
  std::vector<Case> cases;
  cases.push_back({"cut SET", Code().byte(3).w(local(0))});
  cases.push_back({"cut DISTANCE", Code().byte(100).w(local(0)).w(local(1)).w(local(1))});
  cases.push_back({"JUMP out", Code().jump(0x7000)});
  cases.push_back({"IF out", Code().byte(2).w(local(0)).w(local(0)).byte(1).w(0x7000).halt()});
  cases.push_back({"GOSUB out", Code().byte(26).w(0xFFFF).halt()});
  // JUMP over the sub to a GOSUB that ends the code: the return address is the code's end.
  cases.push_back({"return address out", Code().jump(kMain + 4).byte(27).byte(26).w(kMain + 3)});
  cases.push_back({"TABLE entry out", Code().byte(157).w(kMain).w(local(0)).w(imm(0)).halt()});
  cases.push_back({"TABLE index negative", Code().byte(157).w(kMain).w(local(0)).w(imm(1)).halt()});
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    evtest::logged().clear();
    Code c = program();
    c.b.insert(c.b.end(), k.tail.b.begin(), k.tail.b.end());
    VmEvent* e = start(c, {5000, static_cast<u32>(INT_MIN)});
    e->Work_Local[0] = 42;
    frames(e, 20);
    EXPECT_TRUE(slotFree(e));
    EXPECT_EQ(e->Work_Local[0], 42) << "no instruction wrote its destination";
    EXPECT_EQ(e->GosubStackPtr, 0) << "no call left a return address";
    // The slot restarted still faults, without a second warning.
    e->Req[0] = REQSTACK{};
    e->Req[0].Priorty = kReqPriorityMain;
    e->Req[0].StackExecPointer = kMain;
    e->GosubStackPtr = 0;
    frames(e, 20);
    EXPECT_TRUE(slotFree(e));
    EXPECT_EQ(count(evtest::logged(), "outside the code"), 1) << evtest::logged();
  }
}

// A loop that never yields ends the frame's run after the instruction bound; the slot goes on
// from there next frame and the warning is given once.
TEST_F(EventExec, RunWithoutYieldIsBounded) {
  Code c = program();
  const u16 loop = c.here();
  c.inc(local(0)).jump(loop);
  VmEvent* e = start(c);
  frames(e);
  EXPECT_EQ(e->Work_Local[0], kEventRunLimit / 2);
  EXPECT_FALSE(slotFree(e));
  frames(e);
  EXPECT_EQ(e->Work_Local[0], kEventRunLimit);
  EXPECT_EQ(count(evtest::logged(), "without a yield"), 1);
}

}  // namespace exec_test

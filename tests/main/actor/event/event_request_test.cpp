// Requests between scripts: placing a request in the target's slots, the status and level
// queries, and the four request opcodes run frame by frame by two scripts.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/main/actor/event/event_fixture.h"
#include "tools/datapack/eventasm.h"

namespace event_request_test {

// The asking character A and the target B; a unique number whose top byte is set resolves to
// the actor index in its low bits.
constexpr u16 kIndexA = 5;
constexpr u16 kIndexB = 6;
constexpr u32 kUniqueA = 0x01000005;
constexpr u32 kUniqueB = 0x01000006;
constexpr u32 kEvent = 100;

// A script: entry 0 (the initialisation code) ends at once; `entries` follows with its own
// `.entry` lines, the first for event 100 (the main entry), the others for event 65535 (never
// started, only requested).
std::vector<u8> assemble(u32 owner, const std::string& entries) {
  const datapack::EventAsmResult r = datapack::assembleEvent(".entry 0\n END\n" + entries, owner);
  EXPECT_TRUE(r.ok()) << r.errorText();
  return r.block;
}

// The main entry followed by n requested entries, each `body`.
std::string entries(const std::string& main, int n, const std::string& body) {
  std::string s = ".entry 100\n" + main;
  for (int i = 0; i < n; ++i) s += ".entry 65535\n" + body;
  return s;
}

// A's main entry: the request instruction (e.g. "REQSW 10, 0x01000006, 2"), then L0 + 1 and a
// halt, so L0 tells whether the instruction has finished.
std::string asker(const std::string& request) { return ".entry 100\n " + request + "\n INC L0\n HALT\n"; }

std::string request(const char* op, int priority, u32 target, int tag) {
  char line[96];
  if (tag < 0)
    std::snprintf(line, sizeof line, "%s %d, 0x%08X", op, priority, static_cast<unsigned>(target));
  else
    std::snprintf(line, sizeof line, "%s %d, 0x%08X, %d", op, priority, static_cast<unsigned>(target), tag);
  return line;
}

const char* const kHalt = " HALT\n";
// An entry that yields n frames and ends in its (n + 1)-th run.
std::string frames(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += " WAITFRAME\n";
  return s + " END\n";
}

// Two characters with scripts, initialised; each frame A's script runs before B's. Table tests
// start a fresh world for every case.
class EventRequests : public ::testing::Test {
 protected:
  // A new world with buffers for A and B (B's only when withB) and A's and B's scripts (B's
  // only when it has a source).
  void start(const std::string& aSource, const std::string& bSource, bool withB = true) {
    a = b = nullptr;
    world.reset();
    world = std::make_unique<evtest::World>();
    EvecEventPara = kEvent;
    world->put(kIndexA, kUniqueA);
    if (withB) buffB = world->put(kIndexB, kUniqueB);
    a = world->script(kIndexA, kUniqueA, assemble(kUniqueA, aSource));
    ASSERT_EQ(ActerBuffPtr[kIndexA]->evep, a);
    a->VmEventInit();
    if (withB && !bSource.empty()) {
      b = world->script(kIndexB, kUniqueB, assemble(kUniqueB, bSource));
      ASSERT_EQ(ActerBuffPtr[kIndexB]->evep, b);
      b->VmEventInit();
    }
  }

  void frame() {
    a->EventIdle();
    if (b) b->EventIdle();
  }

  // Frames until A's main entry has gone past its request instruction (0 when not within
  // `limit`).
  int framesUntilAGoesOn(int limit) {
    for (int f = 1; f <= limit; ++f) {
      frame();
      if (a->Work_Local[0]) return f;
    }
    return 0;
  }

  std::unique_ptr<evtest::World> world;
  VmAtelBuff* buffB = nullptr;
  VmEvent* a = nullptr;
  VmEvent* b = nullptr;
};

TEST_F(EventRequests, ReqSetFillsTheHighestFreeSlotOnceAndReportsAFullScript) {
  start(asker("NOP3"), entries(kHalt, 17, kHalt));
  ASSERT_EQ(b->Req[0].Tagnum, 1);  // the main entry

  ASSERT_EQ(b->ReqSet(kUniqueA, 2, 40), 1);
  const REQSTACK& s = b->Req[15];
  EXPECT_EQ(s.Priorty, 40);
  EXPECT_EQ(s.StackExecPointer, b->TagOffsetAt(2));
  EXPECT_NE(s.StackExecPointer, 0);
  EXPECT_EQ(s.Tagnum, 2);
  EXPECT_EQ(s.who, kUniqueA);

  // The same entry again, or the running main entry: held already, nothing changes.
  EXPECT_EQ(b->ReqSet(kUniqueB, 2, 3), 0);
  EXPECT_EQ(b->ReqSet(kUniqueB, 1, 3), 0);
  EXPECT_EQ(b->Req[15].Priorty, 40);
  EXPECT_EQ(b->Req[15].who, kUniqueA);
  EXPECT_EQ(b->Req[14].Priorty, kReqFree);

  for (int tag = 3; tag <= 16; ++tag) ASSERT_EQ(b->ReqSet(kUniqueA, tag, 50), 1) << tag;
  EXPECT_EQ(b->Req[1].Tagnum, 16);  // the last free slot
  EXPECT_EQ(b->ReqSet(kUniqueA, 17, 50), 2);
  EXPECT_EQ(b->Req[1].Tagnum, 16);
}

TEST_F(EventRequests, StatusAndLevelOfTheTargetsSlots) {
  start(asker("NOP3"), entries(kHalt, 2, kHalt));
  frame();  // B's main entry (slot 0, priority 16) is the running slot
  ASSERT_EQ(b->RunPos, 0);
  ASSERT_EQ(b->ReqSet(kUniqueA, 2, 40), 1);

  EXPECT_EQ(b->GetReqStatus(1), 0);   // runs now
  EXPECT_EQ(b->GetReqStatus(2), 1);   // placed, not running
  EXPECT_EQ(b->GetReqStatus(3), -1);  // nowhere
  // Entry 0: the free slots hold Tagnum 0, so it is never gone while a slot is free.
  EXPECT_EQ(b->GetReqStatus(0), 1);

  // The level is free only below every slot's priority, free slots (255) included.
  struct Level {
    int priority;
    int free;
  };
  for (const Level& c : {Level{15, 1}, Level{16, 0}, Level{39, 0}, Level{254, 0}, Level{255, 0}})
    EXPECT_EQ(b->GetReqLevel(c.priority), c.free) << c.priority;
}

// Requests for entry points the target does not have, or that a slot cannot name, are refused
// like one already held: no slot changes.
TEST_F(EventRequests, TagsOutsideTheTableOrAboveASignedByteAreRefused) {
  start(asker("NOP3"), entries(kHalt, 139, kHalt));
  ASSERT_GT(b->TagCount, 140);
  for (int tag : {128, 140, 141, 200, 255, -1, 1000}) {
    EXPECT_EQ(b->ReqSet(kUniqueA, tag, 10), 0) << tag;
    for (const REQSTACK& s : b->Req) EXPECT_NE(s.Priorty, 10) << tag;
  }
  EXPECT_EQ(b->ReqSet(kUniqueA, 127, 10), 1);
  EXPECT_EQ(b->Req[15].Tagnum, 127);
}

TEST_F(EventRequests, OpcodesNamingAnEntryTheTargetLacksGoOnAtOnce) {
  for (const char* op : {"REQ", "REQSW", "REQEW"}) {
    SCOPED_TRACE(op);
    start(asker(request(op, 10, kUniqueB, 3)), entries(kHalt, 1, kHalt));  // B has entries 0 to 2
    a->EventIdle();
    EXPECT_EQ(a->Work_Local[0], 1);
    EXPECT_EQ(a->Req[0].reqflag, 0);
    for (int i = 1; i < kReqNum; ++i) EXPECT_EQ(b->Req[i].Priorty, kReqFree);
    EXPECT_NE(evtest::logged().find("entry point 3"), std::string::npos);
  }
}

// A request at priority 16 runs before the target's main entry at 16 (it takes a higher slot);
// a lower number interrupts it too; a higher one waits until the main entry ends.
TEST_F(EventRequests, ReqPriorityAgainstTheMainEntry) {
  struct Case {
    u8 priority;
    bool runs;
  };
  for (const Case& c : {Case{15, true}, Case{16, true}, Case{17, false}}) {
    SCOPED_TRACE(int(c.priority));
    // B's main counts in local 0 and halts; entry 2 copies local 0 into local 1, counts in
    // local 2 and ends.
    start(asker(request("REQ", c.priority, kUniqueB, 2)),
          entries(" INC L0\n HALT\n", 1, " SET L1, L0\n INC L2\n END\n"));
    a->EventIdle();
    EXPECT_EQ(a->Work_Local[0], 1);  // REQ goes on in the same run
    EXPECT_EQ(b->Req[15].Tagnum, 2);
    for (int f = 0; f < 4; ++f) frame();
    EXPECT_EQ(b->Work_Local[0], 1);  // the main entry ran (once, then halted)
    EXPECT_EQ(b->Work_Local[2], c.runs ? 1 : 0);
    if (c.runs) {
      EXPECT_EQ(b->Work_Local[1], 0);  // before the main entry's first instruction
    }
  }
}

// While all sixteen slots of the target are busy the request instructions stay where they are,
// retrying every frame; the request is placed in the frame after a slot is freed.
TEST_F(EventRequests, RequestsWaitWhileEveryTargetSlotIsBusy) {
  for (const char* op : {"REQ", "REQSW", "REQEW"}) {
    SCOPED_TRACE(op);
    start(asker(request(op, 10, kUniqueB, 2)), entries(frames(2), 16, kHalt));  // entries 2 to 17 halt
    for (int tag = 3; tag <= 17; ++tag) ASSERT_EQ(b->ReqSet(kUniqueB, tag, 200), 1);

    // B's main entry ends in its third run and frees slot 0.
    for (int f = 1; f <= 3; ++f) {
      frame();
      EXPECT_EQ(a->Work_Local[0], 0) << f;
      EXPECT_EQ(a->Req[0].reqflag, 0) << f;
      EXPECT_EQ(b->GetReqStatus(2), -1) << f;
    }
    frame();
    EXPECT_EQ(b->Req[0].Tagnum, 2);
    EXPECT_EQ(b->Req[0].Priorty, 10);
    EXPECT_EQ(b->Req[0].who, kUniqueA);
    if (std::string(op) == "REQ") {
      EXPECT_EQ(a->Work_Local[0], 1);
    } else {
      EXPECT_EQ(a->Req[0].reqflag, 1);
    }
  }
}

// REQSW finishes in the first frame after its request in which the target runs the entry, or
// the entry has already ended; it never waits for the end.
TEST_F(EventRequests, ReqSWWaitsForTheStartOnly) {
  struct Case {
    const char* name;
    const char* entry;
    bool running;  // the entry still runs when A goes on
  };
  for (const Case& c : {Case{"keeps running", " INC L0\n WAITFRAME\n WAITFRAME\n HALT\n", true},
                        Case{"ends at once", " INC L0\n END\n", false}}) {
    SCOPED_TRACE(c.name);
    start(asker(request("REQSW", 10, kUniqueB, 2)), entries(kHalt, 1, c.entry));

    a->EventIdle();
    EXPECT_EQ(a->Req[0].reqflag, 1);
    EXPECT_EQ(a->Work_Local[0], 0);
    EXPECT_EQ(b->GetReqStatus(2), 1);
    b->EventIdle();
    EXPECT_EQ(b->Work_Local[0], 1);  // the entry started
    EXPECT_EQ(b->GetReqStatus(2), c.running ? 0 : -1);

    a->EventIdle();
    EXPECT_EQ(a->Work_Local[0], 1);
    EXPECT_EQ(a->Req[0].reqflag, 0);
  }
}

// REQEW finishes once the entry is gone from the target's slots: a long entry holds it frame
// after frame; an entry that ends before the asker looks is seen gone at state 1, and state 2
// finishes in the following frame.
TEST_F(EventRequests, ReqEWWaitsForTheEnd) {
  struct Case {
    const char* name;
    int entryFrames;    // frames the requested entry yields before END
    int finishesFrame;  // frame in which A goes on (A runs before B each frame)
  };
  for (const Case& c : {Case{"ends at once", 0, 3}, Case{"runs three frames", 3, 5}}) {
    SCOPED_TRACE(c.name);
    start(asker(request("REQEW", 10, kUniqueB, 2)), entries(kHalt, 1, frames(c.entryFrames)));
    std::vector<int> flags;
    int finished = 0;
    for (int f = 1; f <= 8 && !finished; ++f) {
      frame();
      flags.push_back(a->Req[0].reqflag);
      if (a->Work_Local[0]) finished = f;
    }
    EXPECT_EQ(finished, c.finishesFrame);
    ASSERT_GE(flags.size(), 3u);
    EXPECT_EQ(flags.front(), 1);
    EXPECT_EQ(flags[flags.size() - 2], 2);
    EXPECT_EQ(flags.back(), 0);
  }
}

// Entry 0 is never gone while a slot of the target is free (free slots hold Tagnum 0), so a
// REQEW on it keeps waiting after the entry has ended.
TEST_F(EventRequests, ReqEWOnEntryZeroNeverEnds) {
  start(asker(request("REQEW", 10, kUniqueB, 0)), entries(kHalt, 0, ""));
  frame();
  EXPECT_EQ(b->Req[15].Priorty, kReqFree);  // entry 0 (END) ran and ended in B's first run
  EXPECT_EQ(framesUntilAGoesOn(10), 0);
  EXPECT_EQ(a->Req[0].reqflag, 2);
}

// REQLEVELWAIT passes at once below every busy priority of the target, and otherwise waits
// until the slot holding the level ends.
TEST_F(EventRequests, ReqLevelWait) {
  struct Case {
    u8 priority;
    int finishesFrame;
  };
  for (const Case& c : {Case{15, 1}, Case{16, 4}, Case{100, 4}}) {
    SCOPED_TRACE(int(c.priority));
    // B's main entry ends in frame 3.
    start(asker(request("REQLEVELWAIT", c.priority, kUniqueB, -1)), entries(frames(2), 0, ""));
    EXPECT_EQ(framesUntilAGoesOn(8), c.finishesFrame);
  }
}

// A target that cannot be resolved, or has no script, makes the request opcodes finish at once
// without a request and REQLEVELWAIT pass.
TEST_F(EventRequests, MissingTargetsEndTheOpcodeAtOnce) {
  for (bool hasBuffer : {false, true}) {
    for (const char* op : {"REQ", "REQSW", "REQEW", "REQLEVELWAIT"}) {
      SCOPED_TRACE(testing::Message() << "buffer " << hasBuffer << " " << op);
      // With a buffer, B has no script.
      start(asker(request(op, 10, kUniqueB, std::string(op) == "REQLEVELWAIT" ? -1 : 1)), "", hasBuffer);
      a->EventIdle();
      EXPECT_EQ(a->Work_Local[0], 1);
      EXPECT_EQ(a->Req[0].reqflag, 0);
    }
  }
}

// A target whose script goes away while the asker waits ends the wait.
TEST_F(EventRequests, TargetLeavingDuringAWaitEndsIt) {
  for (const char* op : {"REQSW", "REQEW", "REQLEVELWAIT"}) {
    SCOPED_TRACE(op);
    // Priority 17 stays behind B's halting main entry: the request is placed and never starts,
    // and the level is taken.
    start(asker(request(op, 17, kUniqueB, std::string(op) == "REQLEVELWAIT" ? -1 : 2)), entries(kHalt, 1, kHalt));
    EXPECT_EQ(framesUntilAGoesOn(3), 0);
    buffB->EventFlag = 0;
    a->EventIdle();
    EXPECT_EQ(a->Work_Local[0], 1);
    EXPECT_EQ(a->Req[0].reqflag, 0);
  }
}

// A request opcode cut off by the end of the code ends the slot and places nothing.
TEST_F(EventRequests, TruncatedRequestEndsTheSlot) {
  // REQSW, priority 10, the target's id, and no tag byte.
  start(".entry 100\n .byte 40, 10, 6, 0, 0, 1\n", entries(kHalt, 1, kHalt));
  a->EventIdle();
  EXPECT_EQ(a->Req[0].Priorty, kReqFree);
  for (int i = 1; i < kReqNum; ++i) EXPECT_EQ(b->Req[i].Priorty, kReqFree);
  EXPECT_NE(evtest::logged().find("outside the code"), std::string::npos);
}

}  // namespace event_request_test

// The zone session's step of the characters' scripts (AtelEventIdle): which buffers it runs,
// the speeds it hands to their actors, the deletion of every script at log-out, and the event
// data file's block table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "main/actor/skeleton_actor.h"
#include "tests/main/actor/event/event_fixture.h"
#include "tests/main/core/res_fixture.h"
#include "tools/datapack/eventasm.h"

namespace event_step {

using namespace evtest;

constexpr u32 kEvent = 100;

// A script whose main entry counts its runs in local 0, one a frame.
std::vector<u8> counter(u32 owner) {
  const datapack::EventAsmResult r = datapack::assembleEvent(
      ".entry 0\n END\n"
      ".entry 100\n"
      "loop: INC L0\n WAITFRAME\n JUMP loop\n",
      owner);
  EXPECT_TRUE(r.ok()) << r.errorText();
  return r.block;
}

u32 unique(u16 index) { return 0x01000000u | index; }

// Buffers 1 to 5, each with the counting script started, then changed by the case.
struct StepWorld {
  World w;
  VmAtelBuff* b[6] = {};
  VmEvent* e[6] = {};
  StepWorld() {
    EvecEventPara = kEvent;
    for (u16 i = 1; i <= 5; ++i) {
      b[i] = w.put(i, unique(i));
      e[i] = w.script(i, unique(i), counter(unique(i)));
      e[i]->VmEventInit();
    }
    EventRdyFlag = 1;
  }
  ~StepWorld() { EventRdyFlag = 0; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) AtelEventIdle();
  }
};

TEST(EventStep, EveryBufferWithARunningScriptStepsOnceAFrame) {
  StepWorld s;
  s.b[2]->evep = nullptr;        // the script was deleted
  s.b[3]->EventFlag = 0;         // the buffer no longer takes part
  s.b[4]->eventsleepflag = 1;    // the script sleeps
  ActerBuffPtr[5] = nullptr;     // the character left the table
  s.frames(3);
  EXPECT_EQ(s.e[1]->Work_Local[0], 3);
  EXPECT_EQ(s.e[2]->Work_Local[0], 0);
  EXPECT_EQ(s.e[3]->Work_Local[0], 0);
  EXPECT_EQ(s.e[4]->Work_Local[0], 0);
  EXPECT_EQ(s.e[5]->Work_Local[0], 0);

  // The sleeper wakes; an index past the characters (the private room's door) is stepped too.
  s.b[4]->eventsleepflag = 0;
  VmAtelBuff* door = s.w.put(kActerBuffNum - 1, unique(kActerBuffNum - 1));
  VmEvent* doorScript = s.w.script(kActerBuffNum - 1, unique(kActerBuffNum - 1), counter(unique(kActerBuffNum - 1)));
  ASSERT_EQ(door->evep, doorScript);
  doorScript->VmEventInit();
  s.frames(2);
  EXPECT_EQ(s.e[1]->Work_Local[0], 5);
  EXPECT_EQ(s.e[4]->Work_Local[0], 2);
  EXPECT_EQ(doorScript->Work_Local[0], 2);
}

TEST(EventStep, NothingStepsBeforeTheEventStartsOrAfterItEnds) {
  const struct {
    const char* name;
    u8 ready, end, cancel;
  } cases[] = {
      {"not started", 0, 0, 0},
      {"ended", 1, 1, 0},
      {"cancelled", 1, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StepWorld s;
    EventRdyFlag = c.ready;
    EventExecEnd = c.end;
    CancelEvent = c.cancel;
    s.frames(2);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(s.e[i]->Work_Local[0], 0) << i;
  }
}

TEST(EventStep, ACharacterWhoseActorIsPresentTakesTheScriptsSpeeds) {
  restest::run([] {
    StepWorld s;
    auto* withRes = new VmSkeletonActor(0u);
    auto* withoutRes = new VmSkeletonActor(0u);
    ASSERT_NE(withRes, nullptr);
    ASSERT_NE(withoutRes, nullptr);
    s.b[1]->actp = withRes;
    s.b[1]->ResFlag = 1;
    s.b[2]->actp = withoutRes;
    s.e[1]->MainSpeedBase = 3.0f;
    s.e[1]->MainSpeed = 6.0f;
    s.e[2]->MainSpeed = 6.0f;
    withoutRes->SetMoveSpeed(1.5f);
    s.frames(1);
    EXPECT_FLOAT_EQ(withRes->GetMoveSpeedBase(), 3.0f);
    EXPECT_FLOAT_EQ(withRes->GetMoveSpeed(), 6.0f);
    EXPECT_FLOAT_EQ(withoutRes->GetMoveSpeed(), 1.5f) << "no resources: the actor keeps its speed";
    // A sleeping script is not run, but its character still takes its speeds.
    s.b[1]->eventsleepflag = 1;
    s.e[1]->MainSpeed = 2.5f;
    s.frames(1);
    EXPECT_FLOAT_EQ(withRes->GetMoveSpeed(), 2.5f);
    s.b[1]->actp = nullptr;
    s.b[2]->actp = nullptr;
    delete withRes;
    delete withoutRes;
  });
}

TEST(EventStep, LogOutDeletesEveryScriptAndStopsTheStep) {
  // Scripts made by the buffer live in the work heap.
  restest::run([] {
    World w;
    EvecEventPara = kEvent;
    std::vector<std::vector<u8>> blocks;
    for (u16 i = 1; i <= 3; ++i) blocks.push_back(counter(unique(i)));
    VmAtelBuff* b[4] = {};
    for (u16 i = 1; i <= 3; ++i) {
      b[i] = w.put(i, unique(i));
      b[i]->EventNew(unique(i), i, blocks[i - 1].data(), static_cast<u32>(blocks[i - 1].size()));
      ASSERT_NE(b[i]->evep, nullptr);
      b[i]->evep->VmEventInit();
    }
    b[2]->EventFlag2 = 1;
    EventRdyFlag = 1;
    AtelEventIdle();
    AtelEventDeleteAll();
    EXPECT_EQ(EventRdyFlag, 0);
    for (u16 i = 1; i <= 3; ++i) {
      EXPECT_EQ(b[i]->evep, nullptr) << i;
      EXPECT_EQ(b[i]->EventFlag, 0u) << i;
      EXPECT_EQ(b[i]->EventFlag2, 0u) << i;
    }
    // A later event makes new scripts for the same characters.
    b[1]->EventNew(unique(1), 1, blocks[0].data(), static_cast<u32>(blocks[0].size()));
    EXPECT_NE(b[1]->evep, nullptr);
    AtelEventDeleteAll();
    AtelEventDeleteAll();  // nothing left: no second delete
    EXPECT_EQ(b[1]->evep, nullptr);
  });
}

TEST(EventStep, AFilesBlocksGoToThePresentCharactersTheyName) {
  // Scripts made by the buffer live in the work heap.
  restest::run([] {
    World w;
    EvecEventPara = kEvent;
    auto block = [](u32 owner, const char* entries) {
      const datapack::EventAsmResult r =
          datapack::assembleEvent(std::string(".entry 0\n SET L1, #7\n END\n") + entries, owner);
      EXPECT_TRUE(r.ok()) << r.errorText();
      return r.block;
    };
    const char* kMain = ".entry 100\nloop: INC L0\n WAITFRAME\n JUMP loop\n";
    constexpr u32 kPlayerId = 0x7FFFFFF0;
    VmAtelBuff* named = w.put(1, unique(1));
    VmAtelBuff* other = w.put(2, 0x02000002);  // another character at the index
    VmAtelBuff* noEntry = w.put(4, unique(4));
    VmAtelBuff* running = w.put(5, unique(5));
    VmAtelBuff* playerLike = w.put(kPlayerId & 0x3FF, kPlayerId);
    const std::vector<u8> earlier = block(unique(5), kMain);
    running->EventNew(unique(5), 5, earlier.data(), static_cast<u32>(earlier.size()));
    VmEvent* const earlierScript = running->evep;
    ASSERT_NE(earlierScript, nullptr);
    named->pos[0] = 3.0f;
    const std::vector<u8> file = datapack::writeEventFile({
        block(unique(1), kMain),
        block(unique(2), kMain),          // the buffer at index 2 carries another number
        block(unique(3), kMain),          // nobody at index 3
        block(unique(4), ".entry 55\n END\n"),  // no entry point for event 100
        block(unique(5), kMain),          // already runs a script
        block(kPlayerId, kMain),          // the player's identifier
    });
    EXPECT_EQ(AtelEventNewFromFile(file.data(), static_cast<u32>(file.size())), 1);
    ASSERT_NE(named->evep, nullptr);
    EXPECT_EQ(named->evep->InitFlag, 1) << "started";
    EXPECT_EQ(named->evep->Work_Local[1], 7) << "its start code ran";
    EXPECT_FLOAT_EQ(named->spos[0], 3.0f);
    EXPECT_EQ(other->evep, nullptr);
    EXPECT_EQ(noEntry->evep, nullptr);
    EXPECT_EQ(playerLike->evep, nullptr);
    EXPECT_EQ(running->evep, earlierScript);
    EXPECT_EQ(running->evep->InitFlag, 1) << "an unstarted script is started with the others";

    // A file whose tables do not fit makes nothing.
    AtelEventDeleteAll();
    std::vector<u8> cut = file;
    cut.resize(cut.size() - 4);
    EXPECT_EQ(AtelEventNewFromFile(cut.data(), static_cast<u32>(cut.size())), -1);
    EXPECT_EQ(named->evep, nullptr);
  });
}

// ---------------------------------------------------------------------------------------------
// The event data file

std::vector<u8> words(std::initializer_list<u32> v) {
  std::vector<u8> out;
  for (u32 x : v)
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<u8>(x >> (8 * k)));
  return out;
}

TEST(EventFile, BlocksAreFoundByTheirSizes) {
  const std::vector<u8> a = counter(unique(1)), b = counter(unique(2));
  const std::vector<u8> file = datapack::writeEventFile({a, b});
  const u32 size = static_cast<u32>(file.size());
  ASSERT_EQ(EventFileBlockCount(file.data(), size), 2);
  u32 n1 = 0, n2 = 0;
  const u8* first = EventFileBlock(file.data(), size, 0, &n1);
  const u8* second = EventFileBlock(file.data(), size, 1, &n2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first, file.data() + 12) << "after the count and two sizes";
  EXPECT_EQ(second, first + n1);
  EXPECT_EQ(second + n2, file.data() + size);
  EXPECT_TRUE(std::equal(a.begin(), a.end(), first));
  EXPECT_TRUE(std::equal(b.begin(), b.end(), second));
  u32 n = 0;
  EXPECT_EQ(EventFileBlock(file.data(), size, 2, &n), nullptr);
  EXPECT_EQ(EventFileBlockCount(words({0}).data(), 4), 0) << "a file without blocks";
}

TEST(EventFile, TablesAndBlocksThatDoNotFitRefuseTheFile) {
  const struct {
    const char* name;
    std::vector<u8> bytes;
  } cases[] = {
      {"shorter than its count", {1, 0, 0}},
      {"size table past the end", words({2, 4})},
      {"count so large the table wraps", words({0x40000001, 4, 0})},
      {"block past the end", words({1, 12, 0x01000001})},
      {"sizes that wrap 32 bits", words({2, 0xFFFFFFFC, 8, 0, 0, 0})},
      {"block without its identifier", words({1, 0})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EventFileBlockCount(c.bytes.data(), static_cast<u32>(c.bytes.size())), -1);
    u32 n = 7;
    EXPECT_EQ(EventFileBlock(c.bytes.data(), static_cast<u32>(c.bytes.size()), 0, &n), nullptr);
    EXPECT_EQ(n, 7u);
  }
  EXPECT_EQ(EventFileBlockCount(nullptr, 64), -1);
}

}  // namespace event_step

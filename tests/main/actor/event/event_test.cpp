// The event machine: blocks and entry points, the start run, slot choice, the end of the event,
// work operands and system values, actor ids, and blocks or code that do not fit.
#include <cmath>
#include <cstdint>

#include "main/actor/control_actor.h"
#include "main/actor/skeleton_actor.h"
#include "tests/main/actor/event/event_fixture.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/net/game_cli/group_fixture.h"

namespace event_test {

using namespace evtest;
// The fixture's zone-work slot, not the game's zone record.
using evtest::zone;

// Index 20 is 0x14, the low ten bits of kNpcUnique, so an actor id that gives this number leads
// straight to this buffer. Change the two constants together.
constexpr u16 kNpc = 20;
constexpr u32 kNpcUnique = 0x01000014;  // a server character (top byte not 0)
// The player's index does not follow from its number: the low ten bits of 0x1234 are 0x234, or
// 564. Lookups of the player therefore go through LoginActIndex and not through the number.
constexpr u16 kPlayer = 7;
constexpr u32 kPlayerUnique = 0x00001234;

// A block whose init entry (tag 0) sets local 0 to 10 and ends, and whose further entries each
// set local 1 to 100 + their index and then wait a frame at a time.
Block entries(std::initializer_list<u16> events) {
  // Tags, events and immediates grow in step, so entry n has tag n and reads immediate n. For {5,
  // 9} the events are 0, 5, 9 and the immediates 10, 101, 102, and the entry for event 9 leaves
  // 102 in local 1.
  Block b;
  b.owner = kNpcUnique;
  b.imms = {10};
  b.tags.push_back(b.code.here());
  b.events.push_back(0);
  b.code.set(local(0), imm(0)).end();
  u16 n = 1;
  for (u16 ev : events) {
    b.imms.push_back(100u + n);
    b.tags.push_back(b.code.here());
    b.events.push_back(ev);
    // Taken before the SET, so the jump repeats the write each frame. The entry never reaches an
    // END and its slot stays occupied.
    const u16 loop = b.code.here();
    b.code.set(local(1), imm(n)).waitframe().jump(loop);
    ++n;
  }
  return b;
}

TEST(EventMachine, EntryPointForTheEventOrTheDefault) {
  struct Case {
    const char* what;
    // The braced lists live as long as the case table, because initializing the aggregate extends
    // the lifetime of their arrays. A Case copied to somewhere that outlives the table would refer
    // to a dead array.
    std::initializer_list<u16> events;
    u32 event;
    int entry;  // the tag that runs as the main entry; -1: no script
  };
  const Case cases[] = {
      {"the event's own entry", {5, 9}, 9, 2},
      {"the first of two entries for the event", {9, 9}, 9, 1},
      {"the event's entry before the default", {0xFFFE, 9}, 9, 2},
      {"only the default entry serves every event", {0xFFFE}, 1234, 1},
      {"no entry for the event", {5, 6}, 9, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    VmAtelBuff* b = w.put(kNpc, kNpcUnique);
    b->type = 2;
    EvecEventPara = c.event;
    const Block block = entries(c.events);
    const std::vector<u8> img = block.bytes();
    // NowEventChar answers from the raw block before a script exists. Its answer has to agree with
    // the EventFlag that making the script leaves in the buffer.
    EXPECT_EQ(NowEventChar(0, 0, img.data(), static_cast<u32>(img.size())), c.entry >= 0 ? 1 : 0);
    VmEvent* e = w.script(kNpc, kNpcUnique, block);
    EXPECT_EQ(b->EventFlag, c.entry >= 0 ? 1u : 0u);
    if (c.entry < 0) {
      EXPECT_EQ(b->evep, nullptr);
      continue;
    }
    e->VmEventInit();
    EXPECT_EQ(e->Work_Local[0], 10) << "the init entry runs at once";
    EXPECT_EQ(e->InitFlag, 1);
    // The start run executes tag 0 to its END and then leaves the main entry waiting in slot 0.
    // Nothing of the main entry has run until EventIdle is called.
    EXPECT_EQ(e->Req[0].Tagnum, c.entry);
    EXPECT_EQ(e->Req[0].Priorty, kReqPriorityMain);
    EXPECT_EQ(e->Req[0].who, kNpcUnique);
    e->EventIdle();
    EXPECT_EQ(e->Work_Local[1], 100 + c.entry);
  }
}

TEST(EventMachine, ConstructionSetsTheEventStatusAndClearsTheBuffersEventState) {
  struct Case {
    u8 type;
    s32 game_status;
    u16 event;  // 5: the event's own entry; 0xFFFE: the default entry
    s32 shown;
  };
  // Type 1 keeps G_SIT under the event's own entry but shows G_NOR_IDLE under the default one. The
  // type 2 and type 0 rows show idle even with their own entry, while statuses 30 and 31 of types
  // 3 and 4 come through, the latter under the default entry too.
  const Case cases[] = {
      {1, G_SIT, 5, G_SIT},       {2, G_SIT, 5, G_NOR_IDLE}, {0, 2, 5, G_NOR_IDLE},
      {3, 30, 5, 30},             {1, G_SIT, 0xFFFE, G_NOR_IDLE}, {4, 31, 0xFFFE, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " status " << c.game_status << " event " << c.event);
    World w;
    VmAtelBuff* b = w.put(kNpc, kNpcUnique);
    b->type = c.type;
    b->game_status = static_cast<GAME_STATUS>(c.game_status);
    // The flags start at 1 and LastAction non-zero, so that the zeros expected below can only come
    // from making the script. No start run happens in this test.
    b->hideflag2 = 1;
    b->eventgroundflag = b->eventsleepflag = b->HideNameFlag = 1;
    b->LastAction = 0x41424344;
    EvecEventPara = 5;
    w.script(kNpc, kNpcUnique, entries({c.event}));
    EXPECT_EQ(b->event_status, c.shown);
    EXPECT_EQ(b->eventhideflag, 1u);
    EXPECT_EQ(u32{b->eventgroundflag} + b->eventsleepflag + b->HideNameFlag, 0u);
    EXPECT_EQ(b->LastAction, 0u);
  }
}

TEST(EventMachine, TheBufferKeepsOnlyAScriptWithAnEntryPoint) {
  restest::run([] {
    World w;
    VmAtelBuff* b = w.put(kNpc, kNpcUnique);
    EvecEventPara = 5;
    const std::vector<u8> other = entries({6}).bytes();
    const std::vector<u8> mine = entries({5}).bytes();
    // Measured once the world and the buffer are in place, so only the scripts' own memory can
    // move it. The figure has to come back after the refused script and again after EventDelete.
    const int freeBefore = QeMcb::GetMaxFreeSize(QeElemMcb::head);
    b->EventNew(kNpcUnique, kNpc, other.data(), static_cast<u32>(other.size()));
    EXPECT_EQ(b->evep, nullptr);
    EXPECT_EQ(QeMcb::GetMaxFreeSize(QeElemMcb::head), freeBefore) << "the refused script was freed";
    b->EventNew(kNpcUnique, kNpc, mine.data(), static_cast<u32>(mine.size()));
    ASSERT_NE(b->evep, nullptr);
    EXPECT_TRUE(QeIsBlockOf(QeElemMcb::head, QePtr2Mcb(b->evep))) << "the script lives in the work heap";
    VmEvent* first = b->evep;
    // The same valid block is offered while a script is present. The pointer must not change,
    // since replacing it would lose the running script's slots and locals.
    b->EventNew(kNpcUnique, kNpc, mine.data(), static_cast<u32>(mine.size()));
    EXPECT_EQ(b->evep, first) << "a character runs one script at a time";
    b->evep->VmEventInit();
    EXPECT_EQ(b->evep->Work_Local[0], 10);
    b->EventDelete();
    EXPECT_EQ(b->evep, nullptr);
    EXPECT_EQ(QeMcb::GetMaxFreeSize(QeElemMcb::head), freeBefore);
  });
}

TEST(EventMachine, StartRunTakesTheBuffersPlaceAndSpeed) {
  World w;
  VmAtelBuff* b = w.put(kNpc, kNpcUnique);
  b->pos[0] = 1.5f;
  b->pos[2] = -2.0f;
  b->dir[1] = 0.75f;
  b->SpeedBase = 6.5f;
  EvecEventPara = 5;
  VmEvent* e = w.script(kNpc, kNpcUnique, entries({5}));
  e->VmEventInit();
  EXPECT_FLOAT_EQ(e->Eventpos[0], 1.5f);
  EXPECT_FLOAT_EQ(e->Eventpos[2], -2.0f);
  EXPECT_FLOAT_EQ(e->Eventdir[1], 0.75f);
  EXPECT_FLOAT_EQ(e->MainSpeedBase, 6.5f);
  // MainSpeed does not follow the buffer: with a SpeedBase of 6.5 the base becomes 6.5, but the
  // speed itself still starts at 4.0.
  EXPECT_FLOAT_EQ(e->MainSpeed, 4.0f);
}

// Code for slot tests: at `first`, local 0 = 1; at `second`, local 0 = 2; each then halts.
struct TwoThreads {
  Block block;
  u16 first = 0, second = 0;
  TwoThreads() {
    block.owner = kNpcUnique;
    block.imms = {1, 2};
    // Both entry points lead to the END at offset 0, so neither pieces of slot code can be reached
    // through a tag. The test reaches them by writing the offsets `first` and `second` into slots
    // itself.
    block.tags = {0, 0};
    block.events = {0, 5};
    block.code.end();
    first = block.code.here();
    block.code.set(local(0), imm(0)).halt();
    second = block.code.here();
    block.code.set(local(0), imm(1)).halt();
  }
};

TEST(EventMachine, TheMostUrgentSlotRunsAndEqualPrioritiesGoToTheHigherSlot) {
  struct Case {
    const char* what;
    s16 low_slot_priority;   // slot 0, at `first`
    s16 high_slot_priority;  // slot 15, at `second`
    s32 ran;
    u16 run_pos;
  };
  // A lower number is more urgent. With 16 in both slots, slot 15 runs and local 0 becomes 2; with
  // 15 against 16, slot 0 runs and it becomes 1.
  const Case cases[] = {
      {"equal priorities: the higher slot", 16, 16, 2, 15},
      {"a lower number in the lower slot wins", 15, 16, 1, 0},
      {"a lower number in the higher slot wins", 16, 3, 2, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.put(kNpc, kNpcUnique);
    EvecEventPara = 5;
    TwoThreads t;
    VmEvent* e = w.script(kNpc, kNpcUnique, t.block);
    // VmEventInit is left out on purpose for this set-up: it would queue the main entry in slot 0,
    // the slot that is filled by hand here.
    e->Req[0].Priorty = c.low_slot_priority;
    e->Req[0].StackExecPointer = t.first;
    e->Req[15].Priorty = c.high_slot_priority;
    e->Req[15].StackExecPointer = t.second;
    e->EventIdle();
    EXPECT_EQ(e->Work_Local[0], c.ran);
    EXPECT_EQ(e->RunPos, c.run_pos);
  }
}

TEST(EventMachine, AScriptWithAllSlotsFreeDoesNothingButStays) {
  World w;
  VmAtelBuff* b = w.put(kNpc, kNpcUnique);
  EvecEventPara = 5;
  Block block = entries({5});
  block.tags[1] = 0;  // the main entry is the init code: it ends at once
  VmEvent* e = w.script(kNpc, kNpcUnique, block);
  e->VmEventInit();
  e->EventIdle();  // the main entry runs into END
  for (const REQSTACK& r : e->Req) {
    EXPECT_EQ(r.Priorty, kReqFree);
    EXPECT_EQ(r.StackExecPointer, 0);
    EXPECT_EQ(r.who, 0u);
  }
  b->CliMoveMode = 1;
  // The start run and the main entry both left 10 here. After the reset, a slot that ran that code
  // again would show up as 10.
  e->Work_Local[0] = 0;
  e->EventIdle();
  EXPECT_EQ(e->Work_Local[0], 0);
  // With each slot free the priorities are equal, so the choice falls on slot 15 just as it does
  // between equal occupied slots. RunPos alone therefore does not tell that code ran.
  EXPECT_EQ(e->RunPos, 15);
  EXPECT_EQ(b->CliMoveMode, 1u) << "no run, no frame state touched";
  EXPECT_EQ(b->EventFlag, 1u);
}

TEST(EventMachine, TheEventsEndStopsEveryScript) {
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled by the player" : "ended by a script");
    World w;
    w.put(kNpc, kNpcUnique);
    w.put(kPlayer, kPlayerUnique);
    EvecEventPara = 5;
    Block ender;
    ender.tags = {0, 1};
    ender.events = {0, 5};
    ender.code.end().eventend();
    Block counter;
    counter.tags = {0, 1};
    counter.events = {0, 5};
    // END is one byte long, so offset 1 is the INC. Tag 1 and the jump both use that offset, and
    // an instruction added before the INC would have to move both.
    counter.code.end().inc(local(0)).waitframe().jump(1);
    VmEvent* first = w.script(kPlayer, kPlayerUnique, counter);
    VmEvent* second = w.script(kNpc, kNpcUnique, cancel ? counter : ender);
    first->VmEventInit();
    second->VmEventInit();
    if (cancel) {
      first->EventIdle();
      CancelEvent = 1;
    } else {
      // The ending script has to be stepped first. If the counter went before it, local 0 would
      // already be 1 when the event ended.
      second->EventIdle();
      EXPECT_EQ(EventExecEnd, 1);
      first->EventIdle();  // stepped after the ending script: no instruction runs
      first->EventIdle();
    }
    second->EventIdle();
    // In the cancelled pass the counter had one frame before CancelEvent was set, so it stays at
    // 1. In the other pass the event ended before its first frame, so it stays at 0.
    EXPECT_EQ(first->Work_Local[0], cancel ? 1 : 0);
    EXPECT_EQ(second->Work_Local[0], 0);
  }
}

TEST(EventMachine, TheCharactersActorIsRestoredWhenTheScriptGoes) {
  restest::run([] {
    World w;
    VmAtelBuff* b = w.put(kPlayer, kPlayerUnique);
    auto* actor = new VmSkeletonActor(0u);
    ASSERT_NE(actor, nullptr);
    b->actp = actor;
    // Making this buffer the player's own is what brings in the blanking of the actor's motion id
    // that is expected below.
    LoginActIndex = kPlayer;
    EvecEventPara = 5;
    actor->mot_resid = 0x6B6C6177;
    b->LookAtMode = 1;
    b->LookAtEid = 3;
    const std::vector<u8> img = entries({5}).bytes();
    // Made directly rather than through the world, because the test has to choose the moment at
    // which the destructor runs.
    auto* e = new VmEvent(kPlayerUnique, kPlayer, img.data(), static_cast<u32>(img.size()));
    EXPECT_EQ(actor->mot_resid, 0x20202020u) << "the player's own motion id is blanked at the start";
    e->VmEventInit();
    EXPECT_EQ(b->LookAtMode, 0u);
    EXPECT_EQ(b->LookAtEid, -1);

    // The state is dirtied again after the start run, which had already cleared the look-at
    // fields. The values checked after the delete are therefore the destructor's work, including
    // DefMotion being taken back from DefMotionOrg0.
    b->LookAtMode = 1;
    b->LookAtEid = 6;
    b->HideNameFlag = 1;
    b->LastAction = 0x31323334;
    b->DefMotion = 0x6E757200;
    b->DefMotionOrg0 = 0x6C646900;
    actor->mot_resid = 0x6B6C6177;
    delete e;
    EXPECT_EQ(b->LookAtMode, 0u);
    EXPECT_EQ(b->LookAtEid, -1);
    EXPECT_EQ(b->HideNameFlag, 0u);
    EXPECT_EQ(b->LastAction, 0u);
    EXPECT_EQ(b->DefMotion, 0x6C646900u);
    EXPECT_EQ(actor->mot_resid, 0x20202020u);

    // Without an actor the buffer keeps its state.
    b->actp = nullptr;
    b->HideNameFlag = 1;
    e = new VmEvent(kPlayerUnique, kPlayer, img.data(), static_cast<u32>(img.size()));
    // Making a script clears HideNameFlag, so it has to be set again here. Without this the final
    // check would read the constructor's 0 instead of what the destructor left alone.
    b->HideNameFlag = 1;
    delete e;
    EXPECT_EQ(b->HideNameFlag, 1u);
    // The actor goes last, after the buffer's actp was cleared and the script deleted, so neither
    // can reach a freed actor.
    delete actor;
  });
}

// ---------------------------------------------------------------------------------------------
// Work operands

struct OperandWorld {
  World w;
  VmAtelBuff* own = nullptr;
  VmAtelBuff* player = nullptr;
  VmEvent* e = nullptr;
  OperandWorld() {
    own = w.put(kNpc, kNpcUnique);
    player = w.put(kPlayer, kPlayerUnique);
    // The script belongs to kNpc while the player is another buffer. Own and player operands thus
    // read different characters, and a mix-up between them shows.
    LoginActIndex = kPlayer;
    EvecEventPara = 5;
    Block b;
    b.tags = {0, 0};
    b.events = {0, 5};
    // The second immediate has its top bit set and reads as -10 when taken as s32, which shows
    // that GetWork keeps the sign.
    b.imms = {0x11111111, 0xFFFFFFF6};
    b.code.end();
    e = w.script(kNpc, kNpcUnique, b);
  }
};

TEST(EventOperands, WorkAreasImmediatesAndOperandsThatAddressNothing) {
  OperandWorld o;
  VmEvent* e = o.e;
  e->SetWork(local(63), 63);
  e->SetWork(zone(0), 1000);
  e->SetWork(zone(95), 1095);
  EXPECT_EQ(e->Work_Local[63], 63);
  EXPECT_EQ(Work_Zone[0], 1000);
  EXPECT_EQ(Work_Zone[95], 1095);
  EXPECT_EQ(e->GetWork(zone(95)), 1095);
  EXPECT_EQ(e->GetWork(imm(1)), -10);
  EXPECT_EQ(e->GetWork(imm(2)), 0) << "past the immediate count";
  EXPECT_EQ(e->GetWork(imm(0x7FFF)), 0);

  // Writes to immediates and to operands that address no work word change nothing.
  for (const u16 v : {u16(0x8000), u16(0x8001), u16(0x0040), u16(0x07FF), u16(0x0800), u16(0x0FFF),
                      u16(0x1060), u16(0x17FF), u16(0x1800), u16(0x7EFF), u16(0x7F04), u16(0x7F0A),
                      u16(0x7F80), u16(0x7F83), u16(0x7FFF)}) {
    SCOPED_TRACE(testing::Message() << std::hex << v);
    const std::vector<s32> local_before(e->Work_Local, e->Work_Local + kWorkLocalNum);
    const std::vector<s32> zone_before(Work_Zone, Work_Zone + kWorkZoneNum);
    // 0x7F83 reads the player's heading, so a script's write to it must not turn the player. Its
    // counterpart 0x7F03 can be written and turns the script.
    const float dir_before = o.player->dir[1];
    e->SetWork(v, 77);
    EXPECT_EQ(std::vector<s32>(e->Work_Local, e->Work_Local + kWorkLocalNum), local_before);
    EXPECT_EQ(std::vector<s32>(Work_Zone, Work_Zone + kWorkZoneNum), zone_before);
    EXPECT_EQ(o.player->dir[1], dir_before);
    // The system operands are left out because some of them have a value to read: 0x7F0A gives the
    // character's own number although writing it does nothing. Operands from 0x8000 up are
    // immediates and keep their constants.
    if (v < 0x7F00 || v == 0x7FFF) {
      EXPECT_EQ(e->GetWork(v), 0);
    }
  }
  EXPECT_EQ(e->GetWork(imm(0)), 0x11111111);
}

TEST(EventOperands, ImmediateWriteThroughAnInstructionKeepsTheConstant) {
  World w;
  w.put(kNpc, kNpcUnique);
  EvecEventPara = 5;
  Block b;
  b.tags = {0, 0};
  b.events = {0, 5};
  b.imms = {42};
  b.code.set(imm(0), local(5)).set(local(1), imm(0)).end();
  VmEvent* e = w.script(kNpc, kNpcUnique, b);
  // Set before VmEventInit, because the init code reads it. If the write to the immediate went
  // through, local 1 would end up as 9 and not 42.
  e->Work_Local[5] = 9;
  e->VmEventInit();
  EXPECT_EQ(e->Work_Local[1], 42);
  EXPECT_EQ(e->Immediate(0), 42u);
}

TEST(EventOperands, HeadingsInFourThousandsOfATurn) {
  struct Case {
    float radians;
    s32 value;
  };
  // 6.283 is the turn of the conversion; negative headings wrap up by 6.283185005.
  const Case cases[] = {
      {0.0f, 0},
      {1.5707f, static_cast<s32>(1.5707f * 4096.0f / 6.283f)},
      {-1.5707f, static_cast<s32>((-1.5707f + 6.283185005f) * 4096.0f / 6.283f)},
      {7.0f, static_cast<s32>((7.0f - 6.283185005f) * 4096.0f / 6.283f)},
  };
  // The conversion truncates: 1.5707 gives 1023.97 and reads 1023, -1.5707 wraps to 4.7125 and
  // reads 3072, and 7.0 wraps to 0.7168 and reads 467.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radians);
    OperandWorld o;
    o.player->dir[1] = c.radians;
    o.e->Eventdir[1] = c.radians;
    EXPECT_EQ(o.e->GetWork(0x7F83), c.value) << "the player's heading";
    EXPECT_EQ(o.e->GetWork(0x7F03), c.value) << "the script's own heading";
  }
  OperandWorld o;
  o.e->SetWork(0x7F03, 1024);
  EXPECT_FLOAT_EQ(o.e->Eventdir[1], 1024.0f * 6.283f / 4096.0f);

  // Headings a server may report that stepping alone would never bring into the turn.
  for (const float bad : {INFINITY, -INFINITY, NAN, 1e30f, -3e9f}) {
    SCOPED_TRACE(bad);
    o.player->dir[1] = bad;
    // At 1e30 neighbouring floats lie much further apart than a turn, so subtracting a turn gives
    // the same number back. The call has to return at all, which a plain wrapping loop would not
    // do.
    const s32 v = o.e->GetWork(0x7F83);
    EXPECT_GE(v, 0);
    // 4096 itself is allowed, because wrapping and conversion use slightly different turns: a
    // heading just below 6.283185 gives 6.283185 * 4096 / 6.283 = 4096.1, which truncates to 4096.
    EXPECT_LE(v, 4096);
  }
}

TEST(EventOperands, SystemValuesOfTheOwnAndThePlayersCharacter) {
  OperandWorld o;
  // The own position operands read the script's Eventpos in thousandths, not the buffer's pos,
  // whereas the player's operands read the player's buffer. 3.0009 becomes 3000.9 and is cut to
  // 3000.
  o.e->Eventpos[0] = 1.25f;
  o.e->Eventpos[1] = -0.5f;
  o.e->Eventpos[2] = 3.0009f;
  o.player->pos[0] = -7.5f;
  o.player->pos[2] = 2.0f;
  // The value is read as a signed byte, so 200 comes back as 200 - 256 = -56.
  o.own->race = 200;
  o.player->race = 3;
  o.own->Gender = 1;
  status_data.mjob_no = 4;
  status_data.mjob_lv = 37;
  struct Case {
    u16 v;
    s32 value;
  };
  const Case cases[] = {
      {0x7F00, 1250},       {0x7F01, -500},  {0x7F02, 3000},  // truncated
      {0x7F06, 0},          {0x7F08, 1},  // not the player's character: no job, level 1
      {0x7F07, -56},        {0x7F0A, s32(kNpcUnique)}, {0x7F0B, 1}, {0x7F09, 0}, {0x7F7F, 0},
      {0x7F80, -7500},      {0x7F82, 2000},  {0x7F86, 4},     {0x7F87, 3},
      {0x7F88, 37},         {0x7F8A, s32(kPlayerUnique)}, {0x7F8B, 0}, {0x7FFE, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(o.e->GetWork(c.v), c.value) << std::hex << c.v;

  o.player->pos[1] = 3e9f;  // thousandths beyond 32 bits saturate
  o.player->pos[2] = -3e9f;
  EXPECT_EQ(o.e->GetWork(0x7F81), INT32_MAX);
  EXPECT_EQ(o.e->GetWork(0x7F82), INT32_MIN);

  // Writing reverses the scale, thousandths back to units, and lands in the script's Eventpos:
  // -2500 becomes -2.5.
  o.e->SetWork(0x7F00, -2500);
  o.e->SetWork(0x7F01, 10);
  EXPECT_FLOAT_EQ(o.e->Eventpos[0], -2.5f);
  EXPECT_FLOAT_EQ(o.e->Eventpos[1], 0.01f);
}

TEST(EventOperands, ThePlayersOwnScriptKnowsItsJob) {
  World w;
  w.put(kPlayer, kPlayerUnique);
  LoginActIndex = kPlayer;
  status_data.mjob_no = 4;
  status_data.mjob_lv = 37;
  EvecEventPara = 5;
  // The script's index equals LoginActIndex here, so the operands that gave job 0 and level 1 for
  // another character now give the values from status_data.
  VmEvent* e = w.script(kPlayer, kPlayerUnique, entries({5}));
  EXPECT_EQ(e->GetWork(0x7F06), 4);
  EXPECT_EQ(e->GetWork(0x7F08), 37);
}

TEST(EventOperands, MissingBuffersReadZero) {
  OperandWorld o;
  o.e->Eventpos[0] = 5.0f;
  // The script outlives its table entry here. 0x7F00 must read 0 and not 5000, and 0x7F08 must
  // read 0 and not the level 1 of a character that is present.
  ActerBuffPtr[kNpc] = nullptr;
  ActerBuffPtr[kPlayer] = nullptr;
  for (const u16 v : {u16(0x7F00), u16(0x7F08), u16(0x7F0A), u16(0x7F80), u16(0x7F83), u16(0x7F88)})
    EXPECT_EQ(o.e->GetWork(v), 0) << std::hex << v;
}

// ---------------------------------------------------------------------------------------------
// Actor ids

TEST(EventActors, IdsResolveToCharactersWhoseBufferCarriesTheNumber) {
  World w;
  w.put(kNpc, kNpcUnique);
  w.put(kPlayer, kPlayerUnique);
  w.put(0x155, 0x12345555);
  w.put(30, 0x0200001E);
  w.put(31, 0x0200001F);
  setZoneOwn(kPlayerUnique, kPlayer, 230);
  w.put(32, 0x02000020);
  // The order of the members is the party position, with the player at 0. The member at position 2
  // is in zone 231, so it is not found although buffer 31 carries its number.
  EXPECT_TRUE(group_fixture::Set({{kPlayerUnique, kPlayer, 230}, {0x0200001E, 30, 230}, {0x0200001F, 31, 231}, {0x02000020, 32, 230}}));
  EvecEventPara = 5;
  VmEvent* e = w.script(kNpc, kNpcUnique, entries({5}));
  struct Case {
    u32 id;
    int found;
    u32 unique;
    u16 index;
  };
  // Only the low ten bits choose the buffer, so 0x02000414 also leads to index 0x14. The full
  // number must then match the one in the buffer, and here it does not.
  const Case cases[] = {
      {0, 1, kNpcUnique, kNpc},                    // top byte 0: the script's own character
      {0x00001234, 1, kNpcUnique, kNpc},
      {0x7FFFFFF8, 1, kNpcUnique, kNpc},
      {0x7FFFFFF0, 1, kPlayerUnique, kPlayer},     // the player
      {0x7FFFFFF1, 1, 0x0200001E, 30},             // party position 1, this zone
      {0x7FFFFFF2, 0, 0, 0},                       // position 2 is in another zone
      {0x7FFFFFF3, 1, 0x02000020, 32},             // position 3
      {0x7FFFFFF4, 0, 0, 0},                       // no such position
      {0x12345555, 1, 0x12345555, 0x155},          // by number: index from the low ten bits
      {0x12345556, 0, 0x12345556, 0x156},          // no buffer there
      {0x02000400 | kNpc, 0, 0x02000400 | kNpc, kNpc},  // a buffer with another number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.id);
    u32 unique = 0;
    u16 index = 0;
    EXPECT_EQ(e->GetActorIndex(c.id, &unique, &index), c.found);
    // A miss by number still hands back the number and the index taken from it, as 0x12345556 does
    // with 0x156. For party positions that fail, the outputs are not checked.
    if (c.found || c.unique) {
      EXPECT_EQ(unique, c.unique);
      EXPECT_EQ(index, c.index);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Blocks and code that do not fit

TEST(EventFaults, BlocksWhoseTablesDoNotFitMakeNoScript) {
  Block good = entries({5});
  const std::vector<u8> full = good.bytes();
  // The code is the last part of a block, so this is where it starts. Cutting one byte before it
  // spoils the word ahead of the code, and cutting five also reaches into the immediates.
  const u32 code_at = static_cast<u32>(full.size() - good.code.b.size());
  struct Case {
    const char* what;
    std::vector<u8> bytes;
  };
  std::vector<Case> cases = {
      {"shorter than the header", std::vector<u8>(full.begin(), full.begin() + 6)},
      {"no room for the immediates' count", std::vector<u8>(full.begin(), full.begin() + 16)},
      {"the immediates cut short", std::vector<u8>(full.begin(), full.begin() + code_at - 5)},
      {"no room for the word before the code", std::vector<u8>(full.begin(), full.begin() + code_at - 1)},
  };
  std::vector<u8> many_tags = full;
  // The count is stored low byte first, so these two bytes make it 0x7FFF, or 32767 tags, far more
  // than the block can hold.
  many_tags[4] = 0xFF;
  many_tags[5] = 0x7F;
  cases.push_back({"a tag count past the end", many_tags});
  std::vector<u8> many_imms = full;
  many_imms[8 + 4 * 2] = 0xFF;  // the immediate count after two tags
  cases.push_back({"an immediate count past the end", many_imms});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    VmAtelBuff* b = w.put(kNpc, kNpcUnique);
    // Set beforehand to show that even a refused block clears the buffer's event flags.
    b->EventFlag2 = 1;
    EvecEventPara = 5;
    EXPECT_EQ(NowEventChar(0, 0, c.bytes.data(), static_cast<u32>(c.bytes.size())), 0);
    VmEvent e(kNpcUnique, kNpc, c.bytes.data(), static_cast<u32>(c.bytes.size()));
    EXPECT_EQ(e.Actornumber, 0);
    EXPECT_EQ(u32{b->EventFlag} + b->EventFlag2, 0u);
    // Both calls must be harmless on a refused script. The intact block's init entry would have
    // put 10 in local 0.
    e.VmEventInit();
    e.EventIdle();
    EXPECT_EQ(e.Work_Local[0], 0);
  }
  World w;
  w.put(kNpc, kNpcUnique);
  EvecEventPara = 5;
  // One byte less is refused above, so for this block the end of the word before the code is the
  // shortest length accepted.
  VmEvent e(kNpcUnique, kNpc, full.data(), code_at);  // a block with no code: still a script
  EXPECT_EQ(e.Actornumber, s32(kNpcUnique));
  EXPECT_EQ(e.CodeSize(), 0u);
}

TEST(EventFaults, CodeOutsideTheBlockEndsTheSlotWithOneWarning) {
  struct Case {
    const char* what;
    Code code;  // tag 1 starts at 0
    u16 tag1;
  };
  std::vector<Case> cases;
  cases.push_back({"an instruction cut by the code's end", Code().set(local(0), imm(0)).inc(local(1)).byte(3).w(local(2)), 0});
  cases.push_back({"a jump past the end", Code().inc(local(1)).jump(0x7000), 0});
  cases.push_back({"an entry point past the end", Code().inc(local(1)).halt(), 0x4000});
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.put(kNpc, kNpcUnique);
    EvecEventPara = 5;
    Block b;
    // Both entries start at the same place, so the fault is met twice, by the start run and again
    // by the main entry. That is what puts the single warning to the test.
    b.tags = {c.tag1, c.tag1};
    b.events = {0, 5};
    b.imms = {1};
    b.code = c.code;
    VmEvent* e = w.script(kNpc, kNpcUnique, b);
    e->VmEventInit();  // the init code ends at the fault
    EXPECT_EQ(e->Req[0].Priorty, kReqPriorityMain);
    e->EventIdle();  // so does the main entry
    for (const REQSTACK& r : e->Req) EXPECT_EQ(r.Priorty, kReqFree);
    // The instruction that is cut short must not be carried out in part, so its operand, local 2,
    // stays untouched.
    EXPECT_EQ(e->Work_Local[2], 0);
    const std::string& log = logged();
    EXPECT_NE(log.find("outside the code"), std::string::npos) << log;
    EXPECT_EQ(log.find("outside the code"), log.rfind("outside the code")) << "one warning per script: " << log;
  }
}

TEST(EventFaults, ARunWithoutAYieldEndsTheFramesRun) {
  World w;
  w.put(kNpc, kNpcUnique);
  EvecEventPara = 5;
  Block b;
  b.tags = {0, 1};
  b.events = {0, 5};
  b.code.end().inc(local(0)).jump(1);
  VmEvent* e = w.script(kNpc, kNpcUnique, b);
  e->VmEventInit();
  e->EventIdle();
  // The loop is two instructions, INC and JUMP, and the limit counts both, so one frame adds half
  // the limit to local 0.
  EXPECT_EQ(e->Work_Local[0], kEventRunLimit / 2);
  e->EventIdle();
  EXPECT_EQ(e->Work_Local[0], kEventRunLimit) << "the slot goes on in the next frame";
  // Unlike a fault in the code, reaching the limit does not free the slot: the loop keeps its
  // place and its priority, and a second stop adds no second warning.
  EXPECT_EQ(e->Req[0].Priorty, kReqPriorityMain);
  const std::string& log = logged();
  EXPECT_NE(log.find("without a yield"), std::string::npos) << log;
  EXPECT_EQ(log.find("without a yield"), log.rfind("without a yield")) << log;
}

}  // namespace event_test

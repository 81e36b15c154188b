// The event packets: the three start records in and out of the zone phase and during an event,
// the numbers, strings, recipe and friend-pass data they and their companions hand the event,
// the spoken event message, the releases of EVENTUCOFF, the end report of a started event, the
// status-effect cancel and the action lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_event.h"
#include "main/actor/atelnet/atel_fishing.h"
#include "main/actor/atelnet/atel_send.h"
#include "main/actor/atelnet/atel_status.h"
#include "main/actor/atelnet/atel_tables.h"
#include "main/actor/atelnet/atel_target.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/event/event_start.h"
#include "main/actor/event/event_state.h"
#include "main/core/app.h"
#include "main/render/db.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/input_ctrl.h"
#include "tests/main/actor/atelnet/own_fixture.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/text/chat_log.h"
#include "tools/datapack/message_table.h"
#include "tools/datapack/string_page.h"

namespace atel_event_test {

using namespace owntest;

// Drives the event packet handlers with hand-built records and checks the global event state they
// leave, the event's work words and strings, the lines the player sees and the packets queued in
// reply. Nearly all of this state is global, so the world below clears it on entry and on exit and
// puts the saved application phase, message store and input controller back. Start records go
// through the event start code, while the companion records write their data or release a wait
// directly. The last tests use the simpler own-character world for status effects and the action
// lock.
constexpr const char* kBusy = "You are busy.";
constexpr u16 kGuide = 0x31;
constexpr u32 kGuideUnique = 0x01000031;

// Runs before and after each world. An EventExecFlag left at 1, for instance, would make the next
// test's start record be refused as a second event.
void clearEventState() {
  EventExecFlag = 0;
  CliEventMode = CliEventModeLocal = 0;
  CliEventNum = CliEventPara = CliEventPara2 = CliEventIndex = 0;
  CliEventUniqueNo = 0;
  ServerReqEventCancel = 0;
  CliEventUcFlag = CliEventUcFlag2 = RecPendingFlag = RecPassWdWindowFLag = 0;
  RecRecipeFlag = RecFriendPassFlag = 0;
  CliEventCancelFlag = 0;
  CliEventMessOpenFlag = 0;
  RecEventMesFlag = 0;
  CancelEvent = 0;
  std::memset(Work_Zone, 0, sizeof Work_Zone);
  std::memset(EventStrBuf, 0, sizeof EventStrBuf);
  // The lock goes through its own function, and the tests read it back with EventLocked(). A
  // started event sets it together with EventExecFlag.
  EventLock(0);
}

// The own character and a guide in the zone phase, string page 9 with text 127, the zone's
// event messages, the message queue and store, and the field input controller.
struct Events : OwnWorld {
  Events() {
    clearEventState();
    qedb.neck = 1;
    savedPhase = app.app_phase;
    // Start records are accepted only in this phase. A test for another phase changes it after
    // construction, and the destructor returns the saved value.
    app.app_phase = APP_ZONEIN;
    StringPageInit();
    datapack::StringPageFile page;
    // Text numbers count from 0, so the page needs one entry more than the number of the busy
    // text. The other entries stay empty.
    page.texts.resize(kEventBusyText + 1);
    page.texts[kEventBusyText] = {std::vector<u8>(kBusy, kBusy + std::strlen(kBusy)), 0};
    std::vector<u8> file;
    std::string error;
    EXPECT_TRUE(datapack::writeStringPage(page, &file, &error)) << error;
    EXPECT_EQ(StringPageLoadImage(kEventBusyPage, file.data(), static_cast<u32>(file.size())), 1);
    // Message 0 is "Welcome." and message 1 is "Take this.", so 2 is the first number without a
    // template. The bytes are a member and stay alive until the destructor has cleared the table.
    sev = datapack::writeMessageTable({"Welcome.", "Take this."});
    SevMess.Set(sev.data(), static_cast<u32>(sev.size()));
    savedStore = g_pMsgZurData;
    store = DuNewMsgZurData();
    g_pMsgZurData = store;
    savedCtrl = g_pDuInputCtrl;
    g_pDuInputCtrl = &ctrl;
    EXPECT_TRUE(EventMessQueueOpen());
    // The guide has a name and an identity but no actor. That is enough for the start records and
    // spoken messages, while the target test has to add an actor itself.
    guide = new VmAtelBuff;
    guide->id = {kGuide, kGuideUnique};
    guide->SetName("Guide");
    ActerBuffPtr[kGuide] = guide;
  }
  ~Events() {
    // The message queue closes while this world's store and controller are still installed. The
    // saved pointers go back only afterwards.
    EventMessQueueClose();
    SevMess.Clear();
    StringPageDestroyAll();
    g_pMsgZurData = savedStore;
    g_pDuInputCtrl = savedCtrl;
    app.app_phase = savedPhase;
    clearEventState();
  }
  // The messages the player got with their kind, after one frame of the message queue.
  std::vector<std::string> lines() {
    // The queue has to run first, since a handler only queues its message and nothing is visible
    // until then. Chat lines come before event texts in the result, whatever order they arrived
    // in, and both sources are emptied, so a second call returns only what is new.
    EventMessQueueIdle();
    std::vector<std::string> out;
    for (const uitest::ChatMessage& m : chat.messages()) out.push_back(std::to_string(m.msghdr.type) + " " + m.text);
    chat.clear();
    for (const std::string& text : events.take()) out.push_back(text);
    return out;
  }

  std::vector<u8> sev;
  VmAtelBuff* guide = nullptr;
  CDuInputCtrl ctrl;
  CDuInputCtrl* savedCtrl = nullptr;
  CDuMsgZurData* store = nullptr;
  CDuMsgZurData* savedStore = nullptr;
  // What the player gets: chat-log lines, and event texts through the event control.
  uitest::ChatLog chat;
  uitest::EventTexts events;
  decltype(app.app_phase) savedPhase{};
};

// The three start records for the guide's event `num` with parameter `para` and mode bits.
Rec eventRec(u16 num, u16 para, u16 mode) {
  using namespace event_rec;
  Rec r(kSize);
  r.u32at(kUniqueNo, kGuideUnique).u16at(kActIndex, kGuide).u16at(kEventNum, num).u16at(kEventPara, para);
  r.u16at(kMode, mode);
  return r;
}
// Each string is cut at its field size so that it cannot spill into the next one. A string of
// exactly 16 characters fills the field and leaves no room for a NUL, a case the tests rely on.
Rec eventStrRec(u16 num, u16 para, u16 mode, const std::vector<std::string>& strings) {
  using namespace event_rec;
  Rec r(kStrSize);
  r.u32at(kUniqueNo, kGuideUnique).u16at(kActIndex, kGuide).u16at(kEventNum, num).u16at(kEventPara, para);
  r.u16at(kMode, mode);
  for (std::size_t i = 0; i < strings.size(); ++i)
    std::memcpy(r.at(kString + kStringSize * static_cast<unsigned>(i)), strings[i].data(),
                std::min<std::size_t>(strings[i].size(), kStringSize));
  return r;
}
Rec eventNumRec(u16 num, u16 para, u16 mode, const std::vector<s32>& nums) {
  using namespace event_num_rec;
  Rec r(kSize);
  r.u32at(kUniqueNo, kGuideUnique).u16at(kActIndex, kGuide).u16at(kEventNum, num).u16at(kEventPara, para);
  r.u16at(kMode, mode);
  // The cast to unsigned keeps the bit pattern, so a negative number reaches the handler as the
  // same 32 bits.
  for (std::size_t i = 0; i < nums.size(); ++i) r.u32at(kNum + 4 * static_cast<unsigned>(i), static_cast<u32>(nums[i]));
  return r;
}

using Handler = char (*)(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*);

// The three handlers share a signature, and the small lambdas give their record builders one too,
// so the same checks run on each kind. The mode 0x0420 is a value the test can recognise when it
// is copied to CliEventMode.
TEST(EventStart, OneEventAtATimeInTheZonePhaseAndOnlyThePlainStartTellsThePlayer) {
  const struct {
    const char* name;
    Handler recv;
    Rec (*rec)(u16 num, u16 para);
    bool tells;
  } kinds[] = {
      {"EVENT", RecvEventCalc, [](u16 n, u16 p) { return eventRec(n, p, 0x0420); }, true},
      {"EVENTSTR", RecvEventCalcStr, [](u16 n, u16 p) { return eventStrRec(n, p, 0x0420, {"a"}); }, false},
      {"EVENTNUM", RecvEventCalcNum, [](u16 n, u16 p) { return eventNumRec(n, p, 0x0420, {1}); }, false},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    restest::run([&] {
      Events e;
      EXPECT_EQ(k.recv(nullptr, nullptr, k.rec(12, 0x0123).game()), 1);
      EXPECT_EQ(EventExecFlag, 1);
      EXPECT_EQ(EventLocked(), 1);
      EXPECT_EQ(CliEventMode, 0x0420);
      EXPECT_EQ(CliEventNum, 12);
      EXPECT_EQ(CliEventPara, 0x0123);
      EXPECT_EQ(CliEventUniqueNo, kGuideUnique);
      EXPECT_EQ(CliEventIndex, kGuide);
      EXPECT_EQ(LastReadEventNum, 12) << "the event was started";
      EXPECT_EQ(EvecEventPara, 0x0123);
      EXPECT_TRUE(e.lines().empty());

      // A second start while it runs is refused; only EVENT says so, and once per record.
      EXPECT_EQ(k.recv(nullptr, nullptr, k.rec(13, 7).game()), 0);
      // The refused record carries number 13 and parameter 7. Finding 12 and 0x0123 here shows
      // that the handler checks for a running event before it stores anything.
      EXPECT_EQ(CliEventNum, 12);
      EXPECT_EQ(CliEventPara, 0x0123);
      EXPECT_EQ(LastReadEventNum, 12);
      EXPECT_EQ(e.lines(), k.tells ? std::vector<std::string>{"191 You are busy."} : std::vector<std::string>{});
    });
    // Outside the zone phase nothing starts and nothing is said.
    restest::run([&] {
      Events e;
      // Set after the world is built, because its constructor switches to the zone phase.
      app.app_phase = APP_ZONECHG;
      EXPECT_EQ(k.recv(nullptr, nullptr, k.rec(12, 1).game()), 0);
      EXPECT_EQ(EventExecFlag, 0);
      EXPECT_EQ(EventLocked(), 0);
      EXPECT_EQ(CliEventNum, 0);
      EXPECT_TRUE(e.lines().empty());
    });
  }
}

TEST(EventStart, StringsAreTakenWithinTheirSixteenBytesAndNumbersFillWordsTwoToNine) {
  restest::run([] {
    Events e;
    // Filling the slots with a visible character exposes a missing terminator: a string copied
    // without its NUL would read on into the x's. The empty third string also has to replace the
    // old contents.
    for (auto& slot : EventStrBuf) std::memset(slot, 'x', sizeof slot);
    const std::vector<std::string> strings = {"ABCDEFGHIJKLMNOP", "short", "", "0123456789abcdef"};
    ASSERT_EQ(RecvEventCalcStr(nullptr, nullptr, eventStrRec(1, 2, 0, strings).game()), 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(std::string(EventStrBuf[i]), strings[static_cast<std::size_t>(i)]) << i;
  });
  restest::run([] {
    Events e;
    Work_Zone[1] = 55;
    // Word 10 lies directly behind the eight numbers in words 2 to 9, so a copy that ran one word
    // too far would overwrite the 66.
    Work_Zone[10] = 66;
    // The list includes both ends of the signed 32-bit range. The smallest value is written as a
    // subtraction because its magnitude does not fit a signed 32-bit literal.
    const std::vector<s32> nums = {1, -2, 3, 0x7FFFFFFF, -0x7FFFFFFF - 1, 6, 7, 8};
    ASSERT_EQ(RecvEventCalcNum(nullptr, nullptr, eventNumRec(1, 2, 0, nums).game()), 1);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Work_Zone[2 + i], nums[static_cast<std::size_t>(i)]) << i;
    // Words 2 to 9 only; InitEvent clears the result word, the zone's other words stay.
    EXPECT_EQ(Work_Zone[10], 66);
  });
}

// Only the running flag differs between the two passes; no event is actually started. The handlers
// must store their data and clear their wait flag in either state.
TEST(EventData, NumbersRecipeAndFriendPassReachTheEventWhetherOrNotItRuns) {
  for (u8 running : {0, 1}) {
    SCOPED_TRACE(running);
    restest::run([&] {
      Events e;
      EventExecFlag = running;
      Rec pending(pending_num_rec::kSize);
      for (unsigned i = 0; i < 8; ++i) pending.u32at(pending_num_rec::kNum + 4 * i, static_cast<u32>(-10 - static_cast<s32>(i)));
      EXPECT_EQ(RecvPendingNum(nullptr, nullptr, pending.game()), 1);
      for (int i = 0; i < 8; ++i) EXPECT_EQ(Work_Zone[2 + i], -10 - i);

      // A set flag stands for an event waiting for this record. The handler has to clear it, or
      // the wait would never end.
      RecRecipeFlag = 1;
      Rec recipe(recipe_rec::kSize);
      // The recipe fills 21 words in a row: five product values in 64 to 68, eight item numbers in
      // 69 to 76 and eight counts in 77 to 84.
      for (unsigned i = 0; i < 5; ++i) recipe.u16at(recipe_rec::kProductItem + 2 * i, static_cast<u16>(0xFFF0 + i));
      for (unsigned i = 0; i < 8; ++i) {
        recipe.u16at(recipe_rec::kItemNum + 2 * i, static_cast<u16>(0x8000 + i));
        recipe.u16at(recipe_rec::kItemCount + 2 * i, static_cast<u16>(i + 1));
      }
      EXPECT_EQ(RecvRecipe(nullptr, nullptr, recipe.game()), 1);
      // 0xFFF0 must arrive as 65520. Extending the sign of the 16-bit field would give -16
      // instead.
      for (int i = 0; i < 5; ++i) EXPECT_EQ(Work_Zone[64 + i], 0xFFF0 + i) << "widened without sign";
      for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Work_Zone[69 + i], 0x8000 + i);
        EXPECT_EQ(Work_Zone[77 + i], i + 1);
      }
      EXPECT_EQ(RecRecipeFlag, 0);

      RecFriendPassFlag = 1;
      std::memset(EventStrBuf[0], 'x', sizeof EventStrBuf[0]);
      Rec pass(friend_pass_rec::kSize);
      pass.u32at(friend_pass_rec::kLeftNum, 3).u32at(friend_pass_rec::kLeftDays, 20).u32at(friend_pass_rec::kPassPop, 1);
      // Sixteen characters leave no terminator in the record, so the handler has to add one
      // itself. The x's put into the slot beforehand would show up if it did not.
      std::memcpy(pass.at(friend_pass_rec::kString), "PASSWORD12345678", 16);  // fills its field
      pass.u8at(friend_pass_rec::kType, 0xFF);
      EXPECT_EQ(RecvFriendPass(nullptr, nullptr, pass.game()), 1);
      // The friend-pass data goes into words 2 to 5, which held the pending numbers -10 to -13
      // until now. That is why those were checked before this record was sent.
      EXPECT_EQ(Work_Zone[2], -1) << "Type is signed";
      EXPECT_EQ(Work_Zone[3], 3);
      EXPECT_EQ(Work_Zone[4], 20);
      EXPECT_EQ(Work_Zone[5], 1);
      EXPECT_EQ(std::string(EventStrBuf[0]), "PASSWORD12345678") << "16 characters and the NUL";
      EXPECT_EQ(RecFriendPassFlag, 0);
    });
  }
}

// The low 15 bits choose the template and the top bit drops the name. So 1 gives "Guide : Take
// this.", while 0x8000 is template 0 without a speaker and with mouth index 0.
TEST(EventMes, TheSpeakerMustBeThereAndBit15LeavesOutItsName) {
  using namespace event_mes_rec;
  const struct {
    const char* name;
    u32 unique;
    u16 index;
    u16 number;
    std::vector<std::string> lines;
    u16 mouth;  // the queued message's mouth index, 0 for none
  } cases[] = {
      {"spoken", kGuideUnique, kGuide, 1, {"150 Guide : Take this."}, kGuide},
      {"no speaker prefix", kGuideUnique, kGuide, 0x8000, {"150 Welcome."}, 0},
      {"another character at the index", kGuideUnique + 1, kGuide, 1, {}, 0},
      {"no buffer at the index", kGuideUnique, kGuide + 1, 1, {}, 0},
      {"an index beyond the table", kGuideUnique, 0xFFFF, 1, {}, 0},
      {"unique number 0", 0, kGuide, 0x8000, {}, 0},
      {"a template the table does not have", kGuideUnique, kGuide, 2, {}, 0},
      {"the last template number", kGuideUnique, kGuide, 0x7FFF, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restest::run([&] {
      Events e;
      // Set beforehand so that the refused rows also prove something: the flag has to fall even
      // when no message is shown.
      RecEventMesFlag = 1;
      Rec r(kSize);
      r.u32at(kUniqueNo, c.unique).u16at(kActIndex, c.index).u16at(kNumber, c.number);
      const bool shown = !c.lines.empty();
      EXPECT_EQ(RecvEventMes(nullptr, nullptr, r.game()), shown ? 1 : 0);
      EXPECT_EQ(RecEventMesFlag, 0) << "cleared by every event message";
      EXPECT_EQ(CliEventMessOpenFlag, shown ? 1 : 0);
      EXPECT_EQ(ServerEventIndex, shown ? kGuide : 0);
      if (shown) {
        // The queue is inspected before lines() runs it, because the mouth index can be seen only
        // on the queued message and not in the text the player gets.
        ASSERT_NE(MessTail, nullptr);
        EXPECT_EQ(MessTail->MMouthIndex, c.mouth);
      }
      EXPECT_EQ(e.lines(), c.lines);
      // clearEventState() does not reset this variable, so the loop does it by hand. Otherwise a
      // refused row would still find the guide's index from the row before.
      ServerEventIndex = 0;
    });
  }
}

// The low byte picks the wait and the bits above it carry a parameter. 0x00012302 is kind 2 with
// 0x0123, which matches the running event, while 0x00012402 carries 0x0124 and is ignored.
// 0x01012302 carries 0x010123, which would match wrongly if it were cut to 16 bits before the
// comparison.
TEST(EventUcOff, EachLowByteReleasesItsWait) {
  enum Flag { UcFlag, Cancel, Target, Pending, ServerCancel, PassWd, UcFlag2 };
  const struct {
    const char* name;
    u32 mode;
    // Bit 0x2000 in either mode keeps the main wait, and with it the cancel flag and the target.
    // The row for pending numbers sets the bit as well, to show that it does not hold back the
    // other kinds.
    u16 eventMode, localMode;
    u8 running;
    std::vector<Flag> released;  // the waits released (the flag cleared, the cancel or target set)
  } cases[] = {
      {"main wait", 0x00000000, 0, 0, 1, {UcFlag, Cancel, Target}},
      {"main wait kept by the event's mode", 0x00000000, 0x2000, 0, 1, {}},
      {"main wait kept by the local mode", 0x00000000, 0, 0x2000, 1, {}},
      {"pending numbers", 0x00000001, 0x2000, 0, 1, {Pending}},
      {"cancel of the running event", 0x00012302, 0, 0, 1, {ServerCancel}},
      {"cancel of another parameter", 0x00012402, 0, 0, 1, {}},
      {"cancel with no event", 0x00012302, 0, 0, 0, {}},
      {"cancel with a parameter beyond 16 bits", 0x01012302, 0, 0, 1, {}},
      {"password window", 0x00000003, 0, 0, 1, {PassWd}},
      {"second wait", 0x00000004, 0, 0, 1, {UcFlag2}},
      {"unknown", 0x00012305, 0, 0, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restest::run([&] {
      Events e;
      const DuInputCtrlHooks savedTargetHooks = DuInputCtrlGetHooks();
      const RoStatusHooks savedStatusHooks = RoStatusGetHooks();
      // Installed only after the old hooks were saved, since both sets are global and are put back
      // at the end of the case.
      AtelInstallTargetHooks();
      // The guide shown, as a target is held (before the event runs: none is taken during one).
      auto* guideActor = new VmActor;
      guideActor->atel_work = e.guide;
      e.guide->actp = guideActor;
      e.guide->ResFlag = 1;
      ASSERT_EQ(e.ctrl.SetTarget(CHAR_ID{kGuide, kGuideUnique}, 0), 1);
      EventExecFlag = c.running;
      CliEventPara = 0x0123;
      CliEventMode = c.eventMode;
      CliEventModeLocal = c.localMode;
      // All four waits are set in every row, so a record that released more than its own wait
      // would be noticed.
      CliEventUcFlag = CliEventUcFlag2 = RecPendingFlag = RecPassWdWindowFLag = 1;
      Rec r(ucoff_rec::kSize);
      r.u32at(ucoff_rec::kMode, c.mode);
      EXPECT_EQ(RecvUcOff(nullptr, nullptr, r.game()), 1);
      auto released = [&](Flag f) { return std::find(c.released.begin(), c.released.end(), f) != c.released.end(); };
      EXPECT_EQ(CliEventUcFlag, released(UcFlag) ? 0 : 1);
      // The two cancel flags work the opposite way to the waits: they start at 0 and are raised by
      // the release, while a wait starts at 1 and is cleared.
      EXPECT_EQ(CliEventCancelFlag, released(Cancel) ? 1 : 0);
      EXPECT_EQ(e.ctrl.HaveTarget(), released(Target) ? 0 : 1);
      EXPECT_EQ(RecPendingFlag, released(Pending) ? 0 : 1);
      EXPECT_EQ(ServerReqEventCancel, released(ServerCancel) ? 1 : 0);
      // An accepted cancel also copies the parameter it matched. In the refused rows the value
      // stays 0.
      EXPECT_EQ(CliEventPara2, released(ServerCancel) ? 0x0123 : 0);
      EXPECT_EQ(RecPassWdWindowFLag, released(PassWd) ? 0 : 1);
      EXPECT_EQ(CliEventUcFlag2, released(UcFlag2) ? 0 : 1);
      delete guideActor;
      // The actor was deleted just above, so the pointer and ResFlag are cleared before the buffer
      // is used or destroyed again.
      e.guide->actp = nullptr;
      e.guide->ResFlag = 0;
      DuInputCtrlSetHooks(savedTargetHooks);
      RoStatusSetHooks(savedStatusHooks);
    });
  }
}

TEST(EventEnd, TheEndOfAStartedEventNamesItsCharacterAndWaitsForASlot) {
  restest::run([] {
    Events e;
    ASSERT_EQ(RecvEventCalc(nullptr, nullptr, eventRec(40, 0x0321, 0).game()), 1);
    // Written after the start, because starting an event clears this result word. It should come
    // back as the end parameter of the report.
    Work_Zone[1] = 77;
    e.fillQueue();
    // With the queue full the call returns 0 and must keep the event's data, since the next try
    // builds its report from the same globals.
    EXPECT_EQ(SendEventEnd(), 0);
    EXPECT_EQ(CliEventPara, 0x0321) << "kept for the next try";
    e.sent();  // the filler goes out and frees the queue
    ASSERT_EQ(SendEventEnd(), 1);
    const std::vector<Sent> sent = e.sentOf(GP_CLI_COMMAND_EVENTEND);
    ASSERT_EQ(sent.size(), 1u);
    using namespace event_end_rec;
    EXPECT_EQ(sent[0].size, kSize);
    EXPECT_EQ(sent[0].u32at(kUniqueNo), kGuideUnique);
    EXPECT_EQ(sent[0].u16at(kActIndex), kGuide);
    EXPECT_EQ(sent[0].u16at(kEventNum), 40);
    EXPECT_EQ(sent[0].u16at(kEventPara), 0x0321);
    EXPECT_EQ(sent[0].u16at(kMode), 0);
    EXPECT_EQ(sent[0].u32at(kEndPara), 77u);
    // Once the report is queued the parameter becomes 0xFFFF, so the old 0x0321 no longer stands
    // for an event in progress.
    EXPECT_EQ(CliEventPara, 0xFFFF);
  });
}

// Effect 5 is held twice, at entries 0 and 7, with effect 6 between them. A search that stopped at
// the first match would leave entry 7 behind.
TEST(BuffCancel, EveryEntryOfTheEffectEmptiesOnceTheRequestIsQueued) {
  restest::run([] {
    OwnWorld w;
    for (u16& s : CliStatus) s = kCliStatusNone;
    CliStatus[0] = 5;
    CliStatus[1] = 6;
    CliStatus[7] = 5;
    CliStatus[31] = 50;
    w.fillQueue();
    // The list may change only after the request has its slot. Emptying it earlier would hide an
    // effect that the server was never asked to cancel.
    EXPECT_EQ(SendBuffCancel(5), 0);
    EXPECT_EQ(CliStatus[0], 5) << "nothing changes without a slot";
    EXPECT_EQ(CliStatus[7], 5);
    w.sent();
    ASSERT_EQ(SendBuffCancel(5), 1);
    const std::vector<Sent> sent = w.sentOf(GP_CLI_COMMAND_BUFFCANCEL);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].size, buff_cancel_rec::kSize);
    EXPECT_EQ(sent[0].u16at(buff_cancel_rec::kBuffNo), 5);
    EXPECT_EQ(sent[0].u16at(buff_cancel_rec::kDammy), 0);
    // Entries are emptied where they are and the rest do not move up: 6 stays at index 1 although
    // index 0 is now free.
    const u16 want[] = {kCliStatusNone, 6, kCliStatusNone, kCliStatusNone, kCliStatusNone, kCliStatusNone,
                        kCliStatusNone, kCliStatusNone};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(CliStatus[i], want[i]) << i;
    EXPECT_EQ(CliStatus[31], 50);
    // The status list is global, so the entries 6 and 50 that survived the cancel are removed for
    // later tests.
    for (u16& s : CliStatus) s = kCliStatusNone;
  });
}

// The release at 0 changes nothing in the count but still sets the timeout from 7 to 1800, so the
// restart must not depend on whether the count moved.
TEST(ActionLock, EitherChangeRestartsTheTimeoutAndTheCountStaysAtOrAboveZero) {
  const struct {
    const char* name;
    s16 cnt, timeout;
    bool add;
    s16 cntAfter;
  } cases[] = {
      {"add", 0, 3, true, 1},
      {"add to a held lock", 2, 5, true, 3},
      {"release", 2, 5, false, 1},
      {"release at 0", 0, 7, false, 0},
  };
  restest::run([&] {
    OwnWorld w;
    // One world serves all rows, because each row sets both the count and the timeout before it
    // acts.
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      w.own->lock_status_cnt = c.cnt;
      w.own->lock_status_timeout = c.timeout;
      if (c.add)
        w.own->AddLockStatus();
      else
        w.own->SubLockStatus();
      EXPECT_EQ(w.own->lock_status_cnt, c.cntAfter);
      EXPECT_EQ(w.own->lock_status_timeout, 1800);
    }
    // A lock never released lapses 1800 frame periods after the last change.
    qedb.neck = 1;
    w.own->lock_status_cnt = 0;
    w.own->AddLockStatus();
    w.own->AddLockStatus();
    // The 1000 frames use up part of the timeout and leave 800. The release that follows must
    // bring it back to 1800, or the lock would lapse during the next loop.
    for (int f = 0; f < 1000; ++f) w.own->Idle();
    w.own->SubLockStatus();
    // One frame short of the full period: the remaining lock must still be held after 1799 frames
    // and fall on the 1800th.
    for (int f = 0; f < 1799; ++f) w.own->Idle();
    EXPECT_EQ(w.own->lock_status_cnt, 1);
    w.own->Idle();
    EXPECT_EQ(w.own->lock_status_cnt, 0);
  });
}

}  // namespace atel_event_test

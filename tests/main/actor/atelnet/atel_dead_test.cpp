// The knock-out block: the countdown and the return to the home point, the raise and pull-out
// offers with their dialogs and answers, the decline of an accepted raise that does not come,
// answers left over when the character stands up, a full send queue, and the frames in which
// the block waits.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "main/actor/atelnet/atel_dead.h"
#include "main/actor/atelnet/atel_fade.h"
#include "main/actor/atelnet/atel_message.h"
#include "main/actor/atelnet/atel_send.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/event/event_state.h"
#include "main/render/db.h"
#include "main/text/command.h"
#include "main/ui/yesno.h"
#include "main/windows/setup/ro_init.h"
#include "main/windows/status/dead_bind.h"
#include "main/windows/status/menus.h"
#include "tests/main/actor/atelnet/own_fixture.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/ui/dialog_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace atel_dead_test {

using namespace owntest;
using Action = std::pair<u16, u32>;  // action, parameter

// A knocked-out own character, the block's state as the zone entry leaves it, one field a frame;
// the dialogs' windows open in the zone.
// The commands' knocked-out filter as the window last set it.
bool& filterDown() {
  static bool on = false;
  return on;
}

struct Dead : OwnWorld {
  Dead() {
    savedCommands = CommandGetHooks();
    CommandHooks commands = savedCommands;
    commands.filter_down = [](bool on) { filterDown() = on; };
    CommandSetHooks(commands);
    filterDown() = false;
    RoInit();
    ObInit();
    std::vector<uitest::MenuRow> rows = wintest::dialogRows();
    rows.push_back({kDeadBindMenuId, DuPrimitiveOf(&g_pDuDeadBind), 0x10002, 0x1, 1, 0x0, 1, std::nullopt, true});
    windows.emplace(rows);
    qedb.neck = 1;
    DeadCounter = kDeadCounterStart;
    BindWindowFlag = StartEventBindFlag = 0;
    ResWindowOpenFlag = ResWindowFlag = ResMode = 0;
    TractarWindowOpenFlag = TractarWindowFlag = TractarMode = 0;
    RecSendResCancel = 0;
    resTask = 0;
    ZoneChgReqFlag = 0;
    CliZoneFadeInFlag = CliZoneFadeOutFlag = 0;
    EventExecFlag = 0;
    own->game_status = own->server_statsu = G_NOR_DEAD;
  }
  // A question still open goes with its window, unanswered.
  ~Dead() {
    resTask = 0;
    g_DuMenuMng.DestroyDrawMenu(raise().m_pParentMCD, 0);
    g_DuMenuMng.DestroyDrawMenu(shared().m_pParentMCD, 0);
    windows.reset();
    CommandSetHooks(savedCommands);
    filterDown() = false;
  }
  CommandHooks savedCommands;
  // Runs the block for `frames` frames and returns the actions queued meanwhile.
  std::vector<Action> frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      AtelDeadTask();
      windows->frame();
    }
    std::vector<Action> out;
    for (const Sent& s : sentOf(GP_CLI_COMMAND_ACTION)) {
      EXPECT_EQ(s.size, action_rec::kSize);
      EXPECT_EQ(s.u32at(action_rec::kUniqueNo), kOwnUnique);
      EXPECT_EQ(s.u16at(action_rec::kActIndex), kOwnIndex);
      out.emplace_back(s.u16at(action_rec::kActionID), s.u32at(action_rec::kActionBuf));
    }
    return out;
  }
  CDuDeadBind& bind() { return *g_pDuDeadBind; }
  // The player asks for the return through the window (OK) and answers yes.
  void confirm() {
    bind().OnKeyDown(5, 1);
    ASSERT_TRUE(wintest::answer(shared(), true));
  }
  RoWndYesno& raise() { return *g_pRoWndResYesno; }
  RoWndYesno& shared() { return *g_pRoWndYesno; }
  std::optional<uitest::MenuFixture> windows;
};

const std::vector<Action> kNone;
std::vector<Action> one(u16 action, u32 parameter) { return {{action, parameter}}; }

TEST(KnockOut, AConfirmedReturnGoesOutOnceAndTheWindowRestsFor600Ticks) {
  restest::run([] {
    Dead d;
    EXPECT_EQ(d.frames(), kNone);
    EXPECT_EQ(BindWindowFlag, kBindCounting);
    EXPECT_TRUE(d.bind().IsDrawWindow());
    EXPECT_EQ(d.bind().m_time, kDeadCounterStart - 1) << "opened with the hour, one frame counted";
    EXPECT_TRUE(filterDown()) << "the commands are filtered while the window is open";
    EXPECT_EQ(d.frames(59), kNone);
    EXPECT_EQ(DeadCounter, kDeadCounterStart - 59) << "the clock runs while the window counts";
    EXPECT_EQ(d.bind().m_time, kDeadCounterStart - 60) << "and so does the window's";
    d.confirm();
    EXPECT_EQ(d.frames(), kNone);
    EXPECT_EQ(BindWindowFlag, kBindReturn);
    EXPECT_EQ(d.frames(), one(kActionHomePoint, 0));
    EXPECT_EQ(BindWindowFlag, kBindReturned);
    EXPECT_EQ(DeadCounter, kDeadCounterStart);
    EXPECT_EQ(d.frames(600), kNone);
    EXPECT_EQ(BindWindowFlag, kBindReturned);
    EXPECT_EQ(d.frames(), kNone);
    EXPECT_EQ(BindWindowFlag, kBindClosed);
    // Standing again: the window closes and the filter comes off.
    d.own->game_status = d.own->server_statsu = G_NOR_IDLE;
    d.frames(3);
    EXPECT_FALSE(d.bind().IsDrawWindow());
    EXPECT_FALSE(filterDown()) << "and no longer once it has closed";
  });
}

TEST(KnockOut, TheReturnWaitsForASlotAndAWindowThatVanishesIsOpenedAgain) {
  restest::run([] {
    Dead d;
    d.frames();
    d.bind().CloseDeadBind();
    d.frames();
    EXPECT_EQ(BindWindowFlag, kBindClosed);
    d.frames();
    EXPECT_TRUE(d.bind().IsDrawWindow()) << "reopened";
    d.confirm();
    d.frames();
    d.fillQueue();
    EXPECT_EQ(d.frames(3), kNone);
    EXPECT_EQ(BindWindowFlag, kBindReturn) << "no state advances without a slot";
    d.sent();  // the queue is free again
    EXPECT_EQ(d.frames(), one(kActionHomePoint, 0));
  });
}

TEST(KnockOut, ALogInClockThatRanOutSendsTheReturnOnceNoEventRuns) {
  restest::run([] {
    Dead d;
    BindWindowFlag = kBindReturn;  // as the zone set-up leaves a log-in clock below 21600
    StartEventBindFlag = 1;
    EventExecFlag = 1;
    EXPECT_EQ(d.frames(5), kNone);
    EventExecFlag = 0;
    EXPECT_EQ(d.frames(), one(kActionHomePoint, 0));
  });
}

TEST(KnockOut, NothingRunsDuringAZoneChangeAFadeOrAnEvent) {
  struct Case {
    const char* what;
    void (*set)(VmAtelBuff*);
  } cases[] = {
      {"zone change", [](VmAtelBuff*) { ZoneChgReqFlag = 1; }},
      {"fade-out", [](VmAtelBuff*) { CliZoneFadeOutFlag = 2; }},
      {"fade-in", [](VmAtelBuff*) { CliZoneFadeInFlag = 1; }},
      {"event status", [](VmAtelBuff* b) { b->game_status = G_NOR_EVT; }},
      {"special event status", [](VmAtelBuff* b) { b->game_status = G_EVSP3; }},
      {"event end asked", [](VmAtelBuff* b) { b->EventEndReqFlag = 1; }},
      {"server's event status", [](VmAtelBuff* b) { b->server_statsu = G_NOR_EVT; }},
      {"event runs", [](VmAtelBuff*) { EventExecFlag = 1; }},
  };
  restest::run([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Dead d;
      d.frames();
      RecSendResCancel = 1;
      c.set(d.own);
      const s32 clock = DeadCounter;
      EXPECT_EQ(d.frames(10), kNone);
      EXPECT_EQ(DeadCounter, clock);
      EXPECT_EQ(RecSendResCancel, 1);
    }
  });
}

// The answers to the two offers: the action, and the window's state after it.
TEST(KnockOut, TheAnswersToTheOffersGoOutAsTheirActions) {
  struct Case {
    s32 offer;
    char yes;
    Action action;
    s32 window;
    bool bindShown;
  } cases[] = {
      {1, 1, {kActionRaise, 0}, kBindRaiseWait, false},
      {1, 0, {kActionRaise, 1}, kBindClosed, true},
      {2, 1, {kActionPullOut, 0}, kBindPulled, false},
      {2, 0, {kActionPullOut, 1}, kBindClosed, true},
  };
  restest::run([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "offer " << c.offer << " yes " << int{c.yes});
      Dead d;
      d.frames(30);  // counting
      resTask = c.offer;
      EXPECT_EQ(d.frames(), kNone);
      RoWndYesno& dialog = c.offer == 1 ? d.raise() : d.shared();
      ASSERT_TRUE(dialog.IsOpen());
      EXPECT_EQ(dialog.GetCallback(), c.offer == 1 ? ResCall : TractarCall);
      EXPECT_EQ(BindWindowFlag, kBindClosed);
      EXPECT_TRUE(d.bind().IsDrawWindow()) << "the countdown stays on screen";
      ASSERT_TRUE(wintest::answer(dialog, c.yes));
      EXPECT_EQ(d.frames(), std::vector<Action>{c.action});
      EXPECT_EQ(BindWindowFlag, c.window);
      EXPECT_EQ(d.bind().IsDrawWindow(), c.bindShown);
      EXPECT_EQ(resTask, 0);
      EXPECT_EQ(d.frames(20), kNone);
    }
  });
}

TEST(KnockOut, AnAcceptedRaiseThatDoesNotComeIsDeclinedAfter1200Ticks) {
  restest::run([] {
    Dead d;
    d.frames();
    resTask = 1;
    d.frames();
    ASSERT_TRUE(wintest::answer(d.raise(), true));
    ASSERT_EQ(d.frames(), one(kActionRaise, 0));
    EXPECT_EQ(DeadCounter, kDeadCounterStart);
    EXPECT_EQ(d.frames(1200), kNone);
    EXPECT_EQ(BindWindowFlag, kBindRaiseWait);
    EXPECT_EQ(d.frames(), kNone);
    EXPECT_EQ(BindWindowFlag, kBindClosed);
    EXPECT_EQ(d.frames(), one(kActionRaise, 1)) << "declined once";
    EXPECT_TRUE(d.bind().IsDrawWindow());
    EXPECT_EQ(d.bind().m_time, kDeadCounterStart - 1) << "the window returns with a full hour";
    EXPECT_EQ(d.frames(100), kNone);
  });
}

TEST(KnockOut, ADialogLeftOpenWithoutAnOfferIsClosedAndDeclined) {
  struct Case {
    const char* what;
    bool raise;
    RoWndYesno::Callback callback;
    bool declined;
  } cases[] = {
      {"raise dialog", true, ResCall, true},
      {"pull-out question", false, TractarCall, true},
      {"another question", false, [](void*, char) {}, false},
  };
  restest::run([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Dead d;
      RoWndYesno& dialog = c.raise ? d.raise() : d.shared();
      ASSERT_EQ(dialog.Open(c.callback, nullptr, "?", 0, nullptr, 0), 1);
      EXPECT_EQ(d.frames(), kNone);
      // Closed by the block, or (another's question) by the knocked-out window as it opens: its
      // switch closes what an event's start closes.
      EXPECT_FALSE(dialog.IsOpen());
      EXPECT_EQ(d.frames(), c.declined ? one(kActionRaise, 1) : kNone);
    }
  });
}

TEST(KnockOut, StandingUpTurnsAnAnswerLeftOverIntoADeclineAndClosesTheWindow) {
  restest::run([] {
    Dead d;
    d.frames();
    resTask = 1;
    d.frames();
    ASSERT_TRUE(wintest::answer(d.raise(), true));
    d.fillQueue();
    EXPECT_EQ(d.frames(), kNone) << "the answer waits for a slot";
    d.own->game_status = G_NOR_IDLE;
    EXPECT_EQ(d.frames(), kNone);
    EXPECT_EQ(RecSendResCancel, 1);
    EXPECT_EQ(ResWindowFlag, 0);
    EXPECT_EQ(resTask, 0);
    EXPECT_FALSE(d.bind().IsDrawWindow());
    d.sent();
    EXPECT_EQ(d.frames(), one(kActionRaise, 1));
    EXPECT_EQ(d.frames(10), kNone);
    EXPECT_EQ(DeadCounter, kDeadCounterStart);
    EXPECT_EQ(BindWindowFlag, kBindClosed);
  });
}

// The server's offer record names the offer and its maker; a raise offer that arrives while the
// character is down opens the raise dialog, one that the server's raising overtakes is declined.
TEST(KnockOut, TheOfferRecordSetsThePendingOfferThatStandingUpDeclines) {
  restest::run([] {
    Dead d;
    d.frames();
    Rec r(res_rec::kSize);
    r.u32at(res_rec::kUniqueNo, 0x01000010).u16at(res_rec::kActIndex, 0x10).u16at(res_rec::kType, 1);
    EXPECT_EQ(RecvServRes(nullptr, nullptr, r.game()), 1);
    EXPECT_EQ(resTask, 1);
    EXPECT_EQ(resTaskNo, 0x01000010u);
    EXPECT_EQ(resTaskIndex, 0x10);
    EXPECT_EQ(d.frames(), kNone);
    EXPECT_TRUE(d.raise().IsOpen());
    d.own->game_status = G_NOR_IDLE;
    EXPECT_EQ(d.frames(), kNone);
    EXPECT_EQ(d.frames(), one(kActionRaise, 1));
    EXPECT_EQ(d.frames(30), kNone) << "declined once";
  });
}

}  // namespace atel_dead_test

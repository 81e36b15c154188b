// The text-input thread and its key-command ring on a stepped kernel: the ring's 40 slots and
// the refused 41st, the thread draining them every 32 ms at priority 1 (and the line of a pass
// that took a full ring), a key notice that switches the input method clearing the working
// string on the main thread, the stack guard's report, ending twice, and a start while the
// thread runs.
#include "main/text/text_input_thread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "main/files/files.h"
#include "main/platform/sys/kv_imm.h"
#include "main/text/msg_zur.h"
#include "main/text/text_input.h"
#include "tests/main/platform/sys/atok_rig.h"
#include "tests/main/text/bare_engine.h"
#include "tests/main/ui/heap_fixture.h"

namespace input_thread_test {

// The pushed keys that reached the input method, as it handed them back (switched off, it
// gives every key back as event 0).
std::vector<std::string> calls() {
  std::vector<std::string> out;
  for (const std::string& e : atoktest::events()) {
    unsigned code = 0, first = 0, second = 0;
    if (std::sscanf(e.c_str(), "%u %u %u", &code, &first, &second) == 3 && code == 0)
      out.push_back("push " + std::to_string(first));
  }
  return out;
}

// A pushed key into the next slot, as the driver writes one (data first, mode last).
bool push(u16 code) {
  _IMMPUSHTYPEDATA* slot = TextInputCache.Search();
  if (!slot) return false;
  slot->push = _IMMPUSHDATA{code, 0, 0, 0, nullptr};
  slot->mode = kImmSlotPushed;
  return true;
}

// Runs body as the game's main thread (priority 2, below the text-input thread) on the
// console's heaps with a message store and the conversion engine; the host log captured; the
// thread ended and the input method stopped afterwards. `started`: the input method started,
// switched off, with the recording callback.
void onConsole(const std::function<void()>& body, bool started = true) {
  uitest::onElementHeapLogged([&] {
    ChangeThreadPriority(TH_SELF, 2);
    CDuMsgZurData* const savedStore = g_pMsgZurData;
    g_pMsgZurData = DuNewMsgZurData();
    {
      atoktest::Rig rig;
      atoktest::events().clear();
      if (started) {
        ASSERT_EQ(kvImmInit3(atoktest::recordEvent, atoktest::work()), 1);
      }
      body();
      EndTextInputThread();
    }
    g_pMsgZurData = savedStore;
  });
  atoktest::events().clear();
}

// Lets the thread run a pass: the main thread sleeps past its 32 ms.
void letThreadRun() { Sleep(40); }

// An input-method event that writes five bytes of the thread's recorded stack (a typed letter
// brings two events: each adds one).
void scribble(unsigned, unsigned, unsigned) {
  for (int i = 0; i < 5; ++i) ++TextInputStackArea()[i];
}

TEST(TextInputRing, FortySlotsThenTheFortyFirstIsRefusedAndThePassTakesThemAll) {
  onConsole([] {
    StartTextInputThread();
    ASSERT_TRUE(TextInputThreadExists());
    EXPECT_EQ(TextInputCache.m_stat, 1);
    for (u16 k = 1; k <= 40; ++k) ASSERT_TRUE(push(k)) << k;
    EXPECT_FALSE(push(41)) << "a full ring refuses the key";
    EXPECT_EQ(TextInputCache.PushAndInit(0x26, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(TextInputCache.m_end, 0) << "the write index wrapped";
    EXPECT_TRUE(calls().empty()) << "nothing runs before the thread wakes";
    letThreadRun();
    const std::vector<std::string> c = calls();
    ASSERT_EQ(c.size(), 40u);
    EXPECT_EQ(c.front(), "push 1");
    EXPECT_EQ(c.back(), "push 40");
    for (const _IMMPUSHTYPEDATA& slot : TextInputCache.m_cache) EXPECT_EQ(slot.mode, kImmSlotFree);
    EXPECT_NE(uitest::logged().find("Cache\x8E\x67\x82\xA2\x82\xB7\x82\xAC"), std::string::npos)
        << "a pass that took a full ring says so";
    // The next command finds the ring free again and runs at the next pass.
    EXPECT_TRUE(push(42));
    EXPECT_EQ(TextInputCache.PushAndInit(0x26, 0, 0, 0, nullptr), 1);
    letThreadRun();
    ASSERT_EQ(calls().size(), 42u) << "a conversion's start: its push among the calls";
    EXPECT_EQ(calls()[40], "push 42");
    EXPECT_EQ(calls()[41], "push 38");
  });
}

// A key notice that switches the input method on or off empties the working string, but only
// at the driver's next call on the main thread; one that does not switch it leaves it.
TEST(TextInputRing, ASwitchingKeyNoticeClearsTheWorkingStringOnTheMainThread) {
  struct Case {
    const char* what;
    u16 code;
    bool cleared;
  } cases[] = {{"the Kanji key switches the input method off", 25, true}, {"a letter does not", 'A', false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    onConsole([&] {
      textest::BareEngine e(true);
      NuPs2TextInput& engine = *e;
      ASSERT_EQ(kvImmInit3(ps2FepCallback, atoktest::work()), 1);
      engine.m_himc = kvImmGetContext();
      kvImmSetOpenStatus(engine.m_himc, 1);
      kvImmKeyTyped('k', 0);
      kvImmKeyTyped('a', 0);
      ASSERT_TRUE(engine.m_hasWorkingString) << "the composition's event";
      engine.m_eisuuBuffer.append('x');
      StartTextInputThread();
      _IMMPUSHTYPEDATA* slot = TextInputCache.Search();
      ASSERT_NE(slot, nullptr);
      slot->push = _IMMPUSHDATA{c.code, 0, 0, 0, &engine.m_himc};
      slot->mode = kImmSlotNotice;
      letThreadRun();
      EXPECT_EQ(kvImmGetOpenStatus(engine.m_himc), c.cleared ? 0 : 1);
      EXPECT_EQ(engine.m_eisuuBuffer.m_contentSize, 1) << "the thread leaves the string to the main thread";
      char shown[400];
      engine.getDisplayString(shown, sizeof shown);
      EXPECT_EQ(engine.m_eisuuBuffer.m_contentSize, c.cleared ? 0 : 1);
      EXPECT_EQ(engine.m_hasWorkingString, !c.cleared);
      kvImmUninit();
    }, false);
  }
}

// Guard bytes of the recorded stack that change during a pass are reported once per change of
// their count (here an input-method event of the pass writes five of them, the next pass none).
TEST(TextInputRing, TheStackGuardReportsEachChangeOfItsCount) {
  onConsole([] {
    ASSERT_EQ(kvImmInit3(scribble, atoktest::work()), 1);
    kvImmSetOpenStatus(1, 1);
    StartTextInputThread();
    _IMMPUSHTYPEDATA* slot = TextInputCache.Search();
    ASSERT_NE(slot, nullptr);
    slot->type = _IMMTYPEDATA{'a', 0};
    slot->mode = kImmSlotTyped;
    letThreadRun();
    EXPECT_NE(uitest::logged().find("stack guard: 5 of 128 bytes changed"), std::string::npos) << uitest::logged();
    letThreadRun();
    EXPECT_NE(uitest::logged().find("stack guard: 0 of 128 bytes changed"), std::string::npos) << "back to none";
    const std::size_t lines = uitest::logged().size();
    letThreadRun();
    EXPECT_EQ(uitest::logged().size(), lines) << "no change, no line";
    kvImmUninit();
  }, false);
}

TEST(TextInputRing, EndingTwiceAndStartingWhileTheThreadRuns) {
  onConsole([] {
    StartTextInputThread();
    ASSERT_TRUE(push(1));
    // A start while the thread exists only empties the ring; the thread goes on.
    StartTextInputThread();
    EXPECT_EQ(TextInputCache.m_stat, 0);
    EXPECT_EQ(TextInputCache.m_end, 0);
    EXPECT_EQ(TextInputCache.m_cache[0].mode, kImmSlotFree);
    ASSERT_TRUE(push(2));
    letThreadRun();
    EXPECT_EQ(calls(), std::vector<std::string>{"push 2"});
    EndTextInputThread();
    EXPECT_FALSE(TextInputThreadExists());
    EXPECT_EQ(TextInputCache.m_stat, 2);
    EndTextInputThread();  // finds the stop request and no objects: nothing
    EXPECT_FALSE(TextInputThreadExists());
    // A later start begins again with objects of its own.
    StartTextInputThread();
    EXPECT_TRUE(TextInputThreadExists());
    ASSERT_TRUE(push(3));
    letThreadRun();
    EXPECT_EQ(calls().back(), "push 3");
  });
}

}  // namespace input_thread_test

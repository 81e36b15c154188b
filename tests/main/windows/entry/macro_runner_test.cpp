// The macro runner on a stepped console with the network clock running: one line a frame to the
// text commands as a macro's line, "/wait" pauses timed on the network clock, the forms of the
// wait word, the end of a macro, the pause while a target is picked, the running copy and a
// second macro during a pause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/net/sys_ps2/nt_time.h"
#include "main/text/command.h"
#include "main/text/macro.h"
#include "main/ui/input_ctrl.h"
#include "tests/main/net/sys_ps2/nt_fakes.h"

namespace {

// Swaps the command hook for one that records what the runner sends, so that each test compares
// g_sent with the lines and frame numbers it expects. A test fills a container, starts it with
// runMacro and steps it with frame(), which numbers the frame, runs onMacroProc and moves the time
// on. The hook and the tests share g_sent, g_frame and g_stopOn, which SetUp and TearDown reset
// between tests. The test bodies run inside withClock, because pauses are measured on the clock it
// starts.
struct Sent {
  int frame;
  std::string line;
  int origin;
};
std::vector<Sent> g_sent;
int g_frame = 0;
NuMacroContainer* g_stopOn = nullptr;  // a line "/stop" stops this container's macro

class MacroRunnerTest : public nttest::NtConsoleTest {
 protected:
  void SetUp() override {
    NtConsoleTest::SetUp();
    g_sent.clear();
    g_frame = 0;
    savedCommands_ = CommandGetHooks();
    // Starts from the present hooks, so only calc is replaced and the others keep working.
    CommandHooks h = savedCommands_;
    h.calc = [](char* line, unsigned char origin) {
      g_sent.push_back({g_frame, line, origin});
      // The line is recorded before the stop, so "/stop" itself appears in g_sent. stopMacro runs
      // inside the runner's own step here, so onMacroProc must cope with losing its macro while it
      // sends a line.
      if (g_stopOn && std::string(line) == "/stop") g_stopOn->stopMacro();
      return 1;
    };
    CommandSetHooks(h);
    savedInput_ = g_pDuInputCtrl;
  }
  void TearDown() override {
    CommandSetHooks(savedCommands_);
    g_pDuInputCtrl = savedInput_;
    // The pointer names a container local to a test body, which is gone by now.
    g_stopOn = nullptr;
    NtConsoleTest::TearDown();
  }

  // Runs body on the console with the network clock started.
  void withClock(const std::function<void()>& body) {
    runConsole([&] {
      g_pNtSys = &NtSys;
      // A failed ASSERT leaves only the lambda it stands in: here the body is skipped, while one
      // inside the body still lets ntTimeEnd run.
      ASSERT_EQ(ntTimeInit(), 1);
      body();
      ntTimeEnd();
    });
  }
  // One frame: the runner's step, then 17 ms; the network clock at the step.
  static u32 frame(NuMacroContainer& c, int* result = nullptr) {
    ++g_frame;
    // Read before the step and before the time moves, so it is the time the runner works with in
    // this frame.
    const u32 at = ntTimeNowGet();
    const int r = c.onMacroProc();
    if (result) *result = r;
    nttest::advanceMs(17);
    return at;
  }

  CommandHooks savedCommands_;
  CDuInputCtrl* savedInput_ = nullptr;
};

void fill(NuMacroContainer& c, int macro, const std::vector<const char*>& lines) {
  // Writes all six lines, padding with empty ones, since an empty line is what ends a short macro.
  for (int k = 0; k < 6; ++k) c.setLine(macro, k, k < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(k)] : "");
}

std::vector<std::string> lines() {
  std::vector<std::string> out;
  for (const Sent& s : g_sent) out.push_back(s.line);
  return out;
}

// Does nothing; the picking test needs only a callback pointer that is not null.
void dummyPick(VmActor*, CHAR_ID*) {}

TEST_F(MacroRunnerTest, LinesGoOneAFrameAsAMacrosAndTheWaitPausesThreeSeconds) {
  withClock([&] {
    NuMacroContainer c;
    fill(c, 4, {"/p hi", "/wait 3", "/say done"});
    ASSERT_EQ(c.runMacro(4), 1);
    // The entry for frame 0 is a filler that makes the index equal the frame number.
    std::vector<u32> at = {0};  // at[f]: the clock at frame f
    int ended = 0;
    // The limit of 400 frames, 6.8 s, makes a macro that never ends fail the test rather than hang
    // it.
    for (int f = 1; f <= 400 && c.running(); ++f) {
      int r = 1;
      at.push_back(frame(c, &r));
      if (r == 0) ended = f;
    }
    ASSERT_EQ(g_sent.size(), 2u);
    EXPECT_EQ(g_sent[0].frame, 1);
    EXPECT_EQ(g_sent[0].line, "/p hi");
    EXPECT_EQ(g_sent[0].origin, 2) << "a macro's line";
    EXPECT_EQ(g_sent[1].line, "/say done");
    // The pause began on frame 2; the frame on which 3,000 ms had passed cleared it; the next
    // frame sent the line.
    const int say = g_sent[1].frame;
    // If the clock follows the 17 ms steps exactly, 176 steps give 2,992 ms and 177 give 3,009, so
    // frame 179 clears the pause, 180 sends the line and 181 ends the macro.
    EXPECT_GE(at[static_cast<std::size_t>(say - 1)] - at[2], 3000u);
    EXPECT_LT(at[static_cast<std::size_t>(say - 2)] - at[2], 3000u);
    EXPECT_EQ(ended, say + 1) << "the empty line after the last ends it";
  });
}

// Whole seconds from 0 to 20 are taken, and a missing or unreadable number counts as one second.
// The word is case-sensitive and must stand alone, though spaces may come before it.
TEST_F(MacroRunnerTest, TheWaitWordAndItsNumber) {
  struct Case {
    const char* line;
    int wait;  // ms; -1: not a wait line
  } cases[] = {
      {"/wait", 1000},    {"/wait 20", 20000}, {"/wait 0", 0},     {"   /wait 2", 2000}, {"/wait abc", 1000},
      {"/wait 21", -1},   {"/wait -1", -1},    {"/Wait 3", -1},    {"/wait3", -1},       {"/waits 2", -1},
      {"/say /wait", -1}, {"", -1},
  };
  withClock([&] {
    NuMacroContainer c;
    for (const Case& k : cases) {
      SCOPED_TRACE(k.line);
      // 7 is no expected result, so a value left untouched shows.
      unsigned int start = 7, wait = 7;
      const int got = c._checkWaitCommand(k.line, &start, &wait);
      EXPECT_EQ(got, k.wait >= 0 ? 1 : 0);
      if (k.wait >= 0) {
        EXPECT_EQ(wait, static_cast<unsigned>(k.wait));
        EXPECT_EQ(start, ntTimeNowGet());
      } else {
        EXPECT_EQ(wait, 7u) << "nothing stored";
      }
    }
  });
}

TEST_F(MacroRunnerTest, HowAMacroEnds) {
  struct Case {
    const char* what;
    std::vector<const char*> lines;
    std::vector<std::string> sent;
    // The frame on which onMacroProc returns 0. A wait uses up a frame even when nothing follows
    // it: five lines and a last wait take frames 1 to 6, and frame 7 ends the macro without
    // pausing.
    int endFrame;
  } cases[] = {
      {"an empty first line", {"", "/say never"}, {}, 1},
      {"a wait on the last line", {"/say a", "/say b", "/say c", "/say d", "/say e", "/wait 5"},
       {"/say a", "/say b", "/say c", "/say d", "/say e"}, 7},
      {"a wait before an empty line", {"/say a", "/wait 5", "", "/say never"}, {"/say a"}, 3},
      {"a refused wait goes to the commands", {"/wait 21", "/wait -3"}, {"/wait 21", "/wait -3"}, 3},
      {"a wait of 0 is passed over", {"/wait 0", "/say x"}, {"/say x"}, 3},
      {"six lines", {"/1", "/2", "/3", "/4", "/5", "/6"}, {"/1", "/2", "/3", "/4", "/5", "/6"}, 7},
  };
  withClock([&] {
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      g_sent.clear();
      g_frame = 0;
      NuMacroContainer c;
      fill(c, 0, k.lines);
      c.runMacro(0);
      int ended = 0;
      // Twenty frames are only 340 ms, so a five-second pause wrongly kept would leave ended at 0.
      for (int f = 1; f <= 20 && !ended; ++f) {
        int r = 1;
        frame(c, &r);
        if (r == 0) ended = f;
      }
      EXPECT_EQ(lines(), k.sent);
      EXPECT_EQ(ended, k.endFrame);
      EXPECT_FALSE(c.running());
    }
  });
}

TEST_F(MacroRunnerTest, PickingATargetHoldsTheLinesButThePauseGoesOnCounting) {
  withClock([&] {
    NuMacroContainer c;
    CDuInputCtrl input;
    g_pDuInputCtrl = &input;
    fill(c, 0, {"/wait 1", "/say b"});
    c.runMacro(0);
    frame(c);  // the pause begins
    input.m_pActionCallBack = dummyPick;
    // 90 frames of 17 ms make 1,530 ms, more than the one-second pause, so it has run out before
    // the picking ends.
    for (int f = 0; f < 90; ++f) frame(c);  // 1.5 s of picking
    EXPECT_TRUE(g_sent.empty());
    EXPECT_NE(c.m_waitTotalTime, 0u) << "the pause is still stored";
    input.m_pActionCallBack = nullptr;
    frame(c);
    EXPECT_TRUE(g_sent.empty()) << "the first frame after clears the elapsed pause";
    EXPECT_EQ(c.m_waitTotalTime, 0u);
    frame(c);
    EXPECT_EQ(lines(), std::vector<std::string>{"/say b"});
  });
}

TEST_F(MacroRunnerTest, TheRunningCopyAndASecondMacroDuringAPause) {
  withClock([&] {
    NuMacroContainer c;
    fill(c, 0, {"/say one", "/say two"});
    fill(c, 13, {"/wait 5", "/say late"});
    fill(c, 19, {"/say second"});
    c.runMacro(0);
    frame(c);
    c.setLine(0, 1, "/say edited");
    // runMacro took its own copy of the lines, so neither the edit nor the clearing changes what
    // is sent next.
    c.m_macro[0].clear();  // cut in the editor
    frame(c);
    EXPECT_EQ(lines(), (std::vector<std::string>{"/say one", "/say two"})) << "edits do not reach the run";

    g_sent.clear();
    c.runMacro(13);
    frame(c);
    EXPECT_NE(c.m_waitTotalTime, 0u);
    // Macros are numbered 0 to 19; a number outside that is refused before the running macro or
    // its pause is touched.
    EXPECT_EQ(c.runMacro(20), -1);
    EXPECT_EQ(c.runMacro(-1), -1);
    EXPECT_NE(c.m_waitTotalTime, 0u) << "a bad number changes nothing";
    EXPECT_EQ(c.runMacro(19), 1);
    frame(c);
    EXPECT_EQ(lines(), std::vector<std::string>{"/say second"}) << "the pause was dropped";
  });
}

TEST_F(MacroRunnerTest, AStopDuringItsLineEndsTheMacro) {
  withClock([&] {
    NuMacroContainer c;
    g_stopOn = &c;
    fill(c, 2, {"/stop", "/say never"});
    c.runMacro(2);
    frame(c);
    // The second frame would send "/say never" if the stop had not taken hold.
    frame(c);
    EXPECT_EQ(lines(), std::vector<std::string>{"/stop"});
    EXPECT_FALSE(c.running());
    c.stopMacro();
    EXPECT_FALSE(c.running()) << "harmless when none runs";
  });
}

}  // namespace

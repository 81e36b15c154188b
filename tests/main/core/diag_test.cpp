// The printers' gate, prefixes, sounds, message-store lines and error disposition; the
// redaction of passwords in printed command lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/ee/ee.h"
#include "main/core/diag.h"

namespace {

// Shared record of what the printers did. Keeping every hook's output in one list lets a test
// check the order across sounds, lines and disposition as well as the content.
struct Seen {
  std::vector<std::string> events;  // in call order
  int flag = 0;
};
Seen g_seen;

// Starts a fresh record and routes the diagnostic hooks and the host log into it. The lambdas
// capture nothing and reach the record through g_seen. The reset also puts flag back to 0, so a
// test sets flag after this call.
void installRecorder() {
  g_seen = Seen{};
  QeDiagHooks h;
  h.debug_err_print_flag = [] { return g_seen.flag; };
  h.play_warning = [] { g_seen.events.push_back("warning sound"); };
  h.play_error = [] { g_seen.events.push_back("error sound"); };
  h.flush_sound = [] { g_seen.events.push_back("flush"); };
  h.add_line = [](const char* line, const DU_DATAHEDDER& d) {
    g_seen.events.push_back("line " + std::to_string(d.type) + "," + std::to_string(d.from) +
                            "," + std::to_string(d.to) + ":" + line);
  };
  h.err_dispose = [](int code) { g_seen.events.push_back("dispose " + std::to_string(code)); };
  QeSetDiagHooks(h);
  ee::setLogSink([](ee::LogEntry kind, const char* t) {
    const char* tag = kind == ee::LogEntry::line ? "log:" : kind == ee::LogEntry::step ? "step:" : "tty:";
    g_seen.events.push_back(tag + std::string(t));
  });
}

class Diag : public ::testing::Test {
 protected:
  void SetUp() override {
    installRecorder();
    is_playing = 0;
    is_netconnected = 0;
    enable_msglog_print = 1;
  }
  // Hooks, sink and flags are globals that outlive the fixture, so they are cleared here to keep
  // them from reaching later tests.
  void TearDown() override {
    QeSetDiagHooks(QeDiagHooks{});
    ee::setLogSink({});
    is_playing = 0;
    is_netconnected = 0;
    enable_msglog_print = 0;
  }
};

TEST_F(Diag, GateSilencesAllThreeOnlyDuringOnlinePlayWithoutTheDebugFlag) {
  struct Case {
    u8 playing, connected;
    int flag;
    bool silent;
  };
  // Silence needs both playing and connected set with a flag of 0. The -1 row shows that a
  // negative flag opens the gate too.
  const Case cases[] = {
      {0, 0, 0, false}, {1, 0, 0, false}, {0, 1, 0, false},
      {1, 1, 0, true},  {1, 1, 1, false}, {1, 1, -1, false},
  };
  for (const Case& c : cases) {
    installRecorder();
    is_playing = c.playing;
    is_netconnected = c.connected;
    g_seen.flag = c.flag;
    LogPrintf("l%d", 1);
    WarningPrintf("w%d", 2);
    ErrPrintf("e%d", 3);
    // The casts make the u8 values print as numbers, not as raw characters.
    SCOPED_TRACE(::testing::Message() << int(c.playing) << int(c.connected) << c.flag);
    if (c.silent) {
      EXPECT_TRUE(g_seen.events.empty());
    } else {
      EXPECT_EQ(g_seen.events,
                (std::vector<std::string>{"log:l1", "warning sound", "line 123,0,0:!Warning:w2",
                                          "error sound", "flush", "line 123,0,0:!Error:e3",
                                          "dispose 2004"}));
    }
  }
}

// The rebuild's own notes pass the gate; traced steps reach the host log as steps and the
// recorder a test attaches.
TEST_F(Diag, HostNotesPassTheGateAndTracedStepsReachTheHostLog) {
  is_playing = 1;
  is_netconnected = 1;  // the game's own lines are silent now
  // Static so the hook's lambda can use it without a capture, and therefore cleared by hand for
  // repeated runs.
  static std::vector<std::string> recorded;
  recorded.clear();
  QeSetTraceHook([](const char* step) { recorded.push_back(step); });
  LogPrintf("game line\n");
  QeHostNote("note %d\n", 1);
  QeTrace("VmExit");
  QeSetTraceHook(nullptr);
  // With the hook removed the step still reaches the host log but no longer the recorder.
  QeTrace("untraced");
  EXPECT_EQ(g_seen.events,
            (std::vector<std::string>{"log:note 1\n", "step:VmExit", "step:untraced"}));
  EXPECT_EQ(recorded, std::vector<std::string>{"VmExit"});
}

TEST_F(Diag, BeforeTheWindowsExistOnlySoundsAndTheDispositionHappen) {
  enable_msglog_print = 0;
  WarningPrintf("DmaTimeOut[%x:%s:%d]\n", 0x10, "mainloop", 42);
  ErrPrintf("bad");
  EXPECT_EQ(g_seen.events,
            (std::vector<std::string>{"warning sound", "error sound", "flush", "dispose 2004"}));
}

TEST_F(Diag, LinesAreCutTo255CharactersPrefixIncluded) {
  std::string longText(400, 'x');
  WarningPrintf("%s", longText.c_str());
  LogPrintf("%s", longText.c_str());
  // The warning's sound, the warning's line and the log line, in that order.
  ASSERT_EQ(g_seen.events.size(), 3u);
  std::string line = g_seen.events[1].substr(std::strlen("line 123,0,0:"));
  // "!Warning:" takes 9 of the 255 characters, leaving 246 of the 400 x's.
  EXPECT_EQ(line.size(), 255u);
  EXPECT_EQ(line.rfind("!Warning:xxx", 0), 0u);
  EXPECT_EQ(g_seen.events[2].size(), std::strlen("log:") + 255);
}

TEST(RedactCommandLine, HidesEveryPasswordValueAndNothingElse) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The mask is five stars whatever the value's length, as "secret" and "y" show. Extra spaces
  // stay, a trailing "-pass" has nothing to hide, and "-passage" is a different option.
  const Case cases[] = {
      {"-net 3 -ip 10.0.0.1 -port 54001 -pass abcde -print -accunt 1234",
       "-net 3 -ip 10.0.0.1 -port 54001 -pass ***** -print -accunt 1234"},
      {"-pass  secret", "-pass  *****"},
      {"-pass", "-pass"},
      {"-passage x -pass y -pass z", "-passage x -pass ***** -pass *****"},
      {"", ""},
      {"-name Tester", "-name Tester"},
  };
  for (const Case& c : cases) {
    char out[128];
    QeRedactCommandLine(c.in, out, sizeof out);
    EXPECT_STREQ(out, c.out) << c.in;
  }
  // Eight bytes hold "-pass " (6), one star and the terminator, so the mask itself is cut short.
  char tiny[8];
  QeRedactCommandLine("-pass abcdefgh", tiny, sizeof tiny);
  EXPECT_STREQ(tiny, "-pass *");
}

}  // namespace

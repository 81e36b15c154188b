// The network's printers: the error place, the warning echo into the chat log, the mute while
// a job-change scene is pending, the chat print's kinds and filters, the option look-up, the
// progress sink, the division text, the last teller and the titles.
#include <cstring>
#include <string>
#include <vector>

#include "tests/main/net/sys_ps2/nt_fakes.h"

namespace {

using nttest::fakes;
using nttest::NtTest;

class NtPrint : public NtTest {
 protected:
  void SetUp() override {
    NtTest::SetUp();
    g_pNtSys = &NtSys;
  }
  std::vector<std::string> chatTexts() const {
    std::vector<std::string> out;
    for (const auto& l : fakes().chat) out.push_back(l.text);
    return out;
  }
};

TEST_F(NtPrint, ErrorLineCarriesThePlace) {
  ErrNoSet("gczone", 120);
  EXPECT_EQ(err_print("ERR_GOTO\n"), 9);
  EXPECT_EQ(log_.lines(), "gczone(120):ERR_GOTO\n");
  // An empty or missing name keeps the place recorded before.
  ErrNoSet("", 5);
  ErrNoSet(nullptr, 6);
  EXPECT_EQ(err_print("%s=%d\n", "n", 4), 4);
  EXPECT_EQ(log_.lines(), "gczone(120):ERR_GOTO\ngczone(120):n=4\n");
  // A warning has no place.
  EXPECT_EQ(wng_print("w%d\n", 1), 3);
  EXPECT_EQ(log_.lines().substr(log_.lines().size() - 3), "w1\n");
}

TEST_F(NtPrint, WithoutTheNetworkObjectNoPlaceIsKept) {
  g_pNtSys = nullptr;
  ErrNoSet("gczone", 120);
  EXPECT_STREQ(NtSys.ErrFileName, "");
  EXPECT_EQ(NtSys.ErrLineNo, 0u);
  EXPECT_EQ(err_print("ERR_GOTO\n"), 9);
  EXPECT_EQ(log_.lines(), "ERR_GOTO\n");
}

TEST_F(NtPrint, LongSourceNameIsCutToItsField) {
  const std::string name(150, 'n');
  ErrNoSet(name.c_str(), 7);
  EXPECT_EQ(std::string(NtSys.ErrFileName), name.substr(0, 99));
  EXPECT_EQ(NtSys.ErrLineNo, 7u);
}

// With the debug echo on, a printed line also goes into the chat log, as text: a percent sign
// in it arrives unchanged.
TEST_F(NtPrint, EchoIntoTheChatLog) {
  pDebug = &Debug;
  Debug.ErrPrintFlg = 1;
  wng_print("%s", "load 100%d %s done\n");
  ErrNoSet("nttime", 250);
  err_print("50%% lost\n");
  ASSERT_EQ(fakes().chat.size(), 2u);
  EXPECT_EQ(fakes().chat[0].text, "load 100%d %s done\n");
  EXPECT_EQ(fakes().chat[0].type, 201) << "the error echo's kind";
  EXPECT_EQ(fakes().chat[1].text, "nttime(250):50% lost\n");
  EXPECT_EQ(log_.lines(), "load 100%d %s done\nnttime(250):50% lost\n");
  // Echo off: the log only.
  Debug.ErrPrintFlg = 0;
  wng_print("quiet\n");
  EXPECT_EQ(fakes().chat.size(), 2u);
  // The echo needs the debug record.
  Debug.ErrPrintFlg = 1;
  pDebug = nullptr;
  wng_print("no record\n");
  EXPECT_EQ(fakes().chat.size(), 2u);
}

// A pending job-change scene mutes the printers and keeps chat lines out of the store; the
// chat print still answers 1.
TEST_F(NtPrint, MutedWhileAJobChangeSceneIsPending) {
  pDebug = &Debug;
  Debug.ErrPrintFlg = 1;
  struct Case {
    u32 flags;
    bool muted;
  };
  for (Case k : {Case{0x0200, true}, Case{0x2000, true}, Case{0x2400, true}, Case{0x0600, false},
                 Case{0x6000, false}, Case{0, false}}) {
    SCOPED_TRACE(k.flags);
    fakes().zoneFlags = k.flags;
    fakes().chat.clear();
    const std::size_t logged = log_.lines().size();
    ErrNoSet("gczone", 1);
    err_print("error\n");
    wng_print("warning\n");
    EXPECT_EQ(ntSysChatPrint(0, "Name: line"), 1);
    EXPECT_EQ(log_.lines().size() == logged, k.muted);
    EXPECT_EQ(fakes().chat.size(), k.muted ? 0u : 3u);
  }
}

// The kind of each chat attribute: its header type and its filter. The fake filter masks
// every x; the speaker's name ends at the first colon, else at the first blank, and stays as
// it is.
TEST_F(NtPrint, ChatKinds) {
  enum Filter { none, speaker, whole };
  struct Kind {
    int type;
    Filter filter;
  };
  auto kind = [](int attr) -> Kind {
    switch (attr) {
      case 0: return {9, speaker};
      case 1: return {10, speaker};
      case 3: return {12, speaker};
      case 4: return {13, speaker};
      case 5: return {14, speaker};
      case 8: return {15, speaker};
      case 13: return {9, whole};
      case 14: return {10, whole};
      case 15: return {13, whole};
      case 16: return {14, whole};
      case 6: case 7: return {200, none};
      case 9: case 10: case 11: return {201, none};
      case 24: return {0, none};
      default: return {121, none};
    }
  };
  const char* line = "Xaxa: box xx";
  for (int attr = 0; attr < 256; ++attr) {
    SCOPED_TRACE(attr);
    fakes().chat.clear();
    EXPECT_EQ(ntSysChatPrint(static_cast<u8>(attr), "%s", line), 1);
    ASSERT_EQ(fakes().chat.size(), 1u);
    const Kind k = kind(attr);
    EXPECT_EQ(fakes().chat[0].type, k.type);
    const char* expected = k.filter == whole ? "*a*a: bo* **" : k.filter == speaker ? "Xaxa: bo* **" : line;
    EXPECT_EQ(fakes().chat[0].text, expected);
  }
}

TEST_F(NtPrint, SpeakerFilterStartsAfterTheName) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (Case k : {Case{"Xax Mex: x x", "Xax Mex: * *"},  // the first colon, after a blank in the name
                 Case{"Xaxa box: x", "Xaxa box: *"}, Case{"Xaxa xox", "Xaxa *o*"},  // no colon: the blank
                 Case{"Xaxa:xox", "Xaxa:*o*"}}) {
    SCOPED_TRACE(k.in);
    fakes().chat.clear();
    ntSysChatPrint(1, "%s", k.in);
    ASSERT_EQ(fakes().chat.size(), 1u);
    EXPECT_EQ(fakes().chat[0].text, k.out);
  }
}

// Chat lines are kept only in the zone phases; without a message store nothing is kept and the
// answer is 0.
TEST_F(NtPrint, ChatOnlyInTheZonePhases) {
  struct Case {
    int phase;
    int answer;
    std::size_t kept;
  };
  for (Case k : {Case{96, 1, 1}, Case{112, 1, 1}, Case{0, 1, 0}, Case{80, 1, 0}, Case{97, 1, 0}}) {
    SCOPED_TRACE(k.phase);
    fakes().chat.clear();
    fakes().appPhase = k.phase;
    EXPECT_EQ(ntSysChatPrint(13, "x %d", 5), k.answer);
    EXPECT_EQ(fakes().chat.size(), k.kept);
  }
  fakes().appPhase = 96;
  fakes().store = false;
  EXPECT_EQ(ntSysChatPrint(24, "notice"), 0);
  NtSysHooks h = ntGetHooks();
  h.text.addChatLine = NtTextHooks{}.addChatLine;
  ntSetHooks(h);
  EXPECT_EQ(ntSysChatPrint(24, "notice"), 0);
}

TEST_F(NtPrint, ChatLineIsFormattedWithinItsBuffer) {
  const std::string long_(2000, 'a');
  EXPECT_EQ(ntSysChatPrint(2, "%s", long_.c_str()), 1);
  ASSERT_EQ(fakes().chat.size(), 1u);
  EXPECT_EQ(fakes().chat[0].text, long_.substr(0, 1023));
}

TEST_F(NtPrint, OptionLookUp) {
  struct Case {
    const char* line;
    const char* key;
    bool found;
    const char* value;
    std::size_t after;  // the position returned, from the line's start
  };
  for (Case k : {Case{"-net 3 -port", "-port", true, "", 12},      // the line ends with the key
                 Case{"-port  54001 -x", "-port", true, "54001", 12},  // two blanks before the value
                 Case{"-port\t\t7", "-port", true, "7", 8},
                 Case{"-version 2", "-ver", true, "sion", 8},      // found inside a longer word
                 Case{"-net 3", "-ip", false, "", 0},
                 Case{"-name a -name b", "-name", true, "a", 7},   // the first occurrence
                 Case{"-port   ", "-port", true, "", 8}}) {
    SCOPED_TRACE(std::string(k.line) + " / " + k.key);
    nttest::setCommandLine(k.line);
    char value[200];
    std::strcpy(value, "old");
    char* r = ArgGetParam(k.key, value);
    if (!k.found) {
      EXPECT_EQ(r, nullptr);
      continue;
    }
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(value, k.value);
    EXPECT_EQ(static_cast<std::size_t>(r - sCommandLine), k.after);
  }
  // Without a value buffer: the position right after the key.
  nttest::setCommandLine("-ip 1.2.3.4 -net 3");
  EXPECT_EQ(ArgGetParam("-net", nullptr), sCommandLine + 16);
  EXPECT_EQ(ArgGetParam("-nope", nullptr), nullptr);
}

TEST_F(NtPrint, ProgressTextsAreFormattedAndDropped) {
  struct Case {
    std::string text;
    int length;
  };
  for (const Case& k : {Case{"Net Sys Init---------\n", 21}, Case{"two\n\n", 4}, Case{"", 0}, Case{"\n", 0},
                        Case{std::string(150, 'm'), 99}}) {
    EXPECT_EQ(mojiPrint("%s", k.text.c_str()), k.length) << k.text;
  }
  EXPECT_EQ(mojiPrint("DEBUG[%d]\n", 3), 8);
  EXPECT_EQ(log_.lines(), "");
  EXPECT_EQ(log_.tty(), "");
}

TEST_F(NtPrint, DivisionText) {
  // Without the client main work nothing happens.
  gcMainDivisionInit();
  gcMainDivisionProcSet("P");
  pGcMainSys = &GcMainSys;
  std::memset(GcMainSys.sNetWorkDivision, 'z', sizeof GcMainSys.sNetWorkDivision);
  GcMainSys.sNetWorkDivision[8] = '\0';
  gcMainDivisionInit();
  EXPECT_EQ(std::string(GcMainSys.sNetWorkDivision), "        ");
  gcMainDivisionProcSet("Pq");
  gcMainDivisionYouProcSet("abcd");
  gcMainDivisionStateSet("S");
  gcMainDivisionSubStateSet("tu");
  gcMainDivisionNetStateSet("xyz");
  EXPECT_EQ(std::string(GcMainSys.sNetWorkDivision, 9), std::string("PabcStxy\0", 9));
}

TEST_F(NtPrint, LastTellerTitlesAndExtendedCodes) {
  char name[] = "Alice";
  ntSysSetLastTeller(name);
  EXPECT_EQ(fakes().lastTeller, "Alice");
  EXPECT_STREQ(ntSysGetLastTeller(), "Alice");
  fakes().titles[12] = "the Brave";
  EXPECT_STREQ(ntSysDesignationGet(12), "the Brave");
  EXPECT_EQ(log_.lines(), "");
  EXPECT_EQ(ntSysDesignationGet(13), nullptr);
  EXPECT_EQ(log_.lines(), "ntsys(585):ERR_GOTO\n");
  NtSys.m_SrvExCode = 0x11;
  NtSys.m_CliExCode = 0x22;
  EXPECT_EQ(ntSysGetSrvExCode(), 0x11u);
  EXPECT_EQ(ntSysGetCliExCode(), 0x22u);
  g_pNtSys = nullptr;
  EXPECT_EQ(ntSysGetSrvExCode(), 0u);
  EXPECT_EQ(ntSysGetCliExCode(), 0u);
  // Without the tell-partner list.
  ntSetHooks(NtSysHooks{});
  ntSysSetLastTeller(name);
  EXPECT_EQ(ntSysGetLastTeller(), nullptr);
  EXPECT_EQ(ntSysLogInit(), 1);
  EXPECT_EQ(ntSysLogClear(), 1);
  EXPECT_EQ(ntThreadInit(), 1);
  EXPECT_EQ(ntThreadProc(), 1);
  EXPECT_EQ(ntThreadEnd(), 1);
}

}  // namespace

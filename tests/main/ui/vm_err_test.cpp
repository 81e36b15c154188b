// The error dispositions: what each code shows in the OK dialog, what it reports to the help
// desk's error ring, which network mode it asks for and what it does to the text entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/faq/faq.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_login.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/platform/online/online.h"
#include "main/text/text_input.h"
#include "main/ui/menu_mng.h"
#include "main/windows/lobby/title.h"
#include "main/windows/lobby/vm_err.h"
#include "tests/main/faq/error_ring.h"
#include "tests/main/text/strings_fixture.h"

namespace {

constexpr int kModeZone = 9;  // the network mode before each case
const char kBefore[] = "before";

// The texts the cases read: page 7's two number lines and a few further texts, page 23's.
constexpr char kPage7[] =
    "0: P{num $1}\n"
    "1: E{num $1}\n"
    "56: gm text of the page\n"
    "64: connection lost\n"
    "65: platform result failed\n";
constexpr char kPage23[] = "0: page 23 first\n1: page 23 second\n";

int& phase() {
  static int p = kDuAppZoneIn;
  return p;
}

// Runs body as the EE main thread with pages 7 and 23 loaded, an OK dialog holding "before",
// a text entry that is open with a composition, the network mode machine in the zone mode, the
// application in phase `at` and errors switched on. Everything is put back afterwards.
void withDisposition(int at, const std::function<void(CEfOkMenu&, NuPs2TextInput&)>& body) {
  uitest::runStrings([&] {
    ASSERT_TRUE(uitest::loadSource(kVmErrStrPage, kPage7));
    ASSERT_TRUE(uitest::loadSource(23, kPage23));
    const DuMenuMngHooks savedHooks = DuMenuMngGetHooks();
    DuMenuMngHooks h = savedHooks;
    phase() = at;
    h.app_phase = [] { return phase(); };
    DuMenuMngSetHooks(h);
    CEfOkMenu ok;
    CEfOkMenu* savedOk = g_pEfOkMenu;
    g_pEfOkMenu = &ok;
    ok.SetErrorString(kBefore);
    NuPs2TextInput text;
    text.m_inputMode = NU_INPUTMODE_INLINE;
    text.m_setting.m_language = 0;  // Japanese entry: the working buffer holds the composition
    text.m_eisuuBuffer.append('a');
    NuPs2TextInput* savedText = g_nuTextInput;
    g_nuTextInput = &text;
    NT_SYS* savedNt = g_pNtSys;
    g_pNtSys = &NtSys;
    NtSys.m_climode = 0;
    NtSys.m_currentMode = kModeZone;
    // The platform owns the connection: its message service (the error texts) keeps running.
    const s32 savedOblcon = NtSys.m_oblcon;
    NtSys.m_oblcon = 1;
    faqtest::resetErrors();
    body(ok, text);
    FDtVmTerminate();  // a request left pending is answered here, while the dialog exists
    gcOblMessageTerm(1);
    FDtVmGetOblErrorMessageCallBackFlg = 0;
    EnableVmErr();
    NtSys.m_oblcon = savedOblcon;
    g_pNtSys = savedNt;
    g_nuTextInput = savedText;
    g_pEfOkMenu = savedOk;
    DuMenuMngSetHooks(savedHooks);
  });
}

std::vector<u16> reported() { return faqtest::reportedSince(faqtest::errorMark()); }

std::string nameRefusedText() {
  char t[256] = {};
  kvOrbilaneGetFixedFormResourceString(4, t, sizeof t, nullptr);
  return t;
}

const std::string kGmText =
    "ERROR(TZVM:20000130)\n"
    "\x82\x66\x82\x6C\x82\xC6\x82\xB5\x82\xC4\x83\x8D\x83\x4F\x83\x43\x83\x93\x82\xB7\x82\xE9\x82\xBD"
    "\x82\xDF\x82\xCC\x8C\xA0\x8C\xC0\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42\n"
    "\x83\x52\x83\x7E\x83\x85\x83\x6A\x83\x65\x83\x42\x81\x5B\x8A\xC7\x97\x9D\x95\x94\x82\xC9\x90\x5C"
    "\x90\xBF\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42";
const std::string kVirtualModeText =
    "ERROR(TZVM:20000138)\n"
    "\x82\xB1\x82\xCC\x91\x80\x8D\xEC\x82\xF0\x82\xB7\x82\xE9\x82\xBD\x82\xDF\x82\xC9\x82\xCD\x81\x41"
    "\x89\xBC\x91\x7A\x83\x82\x81\x5B\x83\x68\x82\xF0\x82\xA8\x8E\x67\x82\xA2\x82\xAD\x82\xBE\x82\xB3"
    "\x82\xA2\x81\x42";

TEST(VmErrDispose, EachCodeShowsReportsAndSwitchesAsItsRowSays) {
  enum Before { plain, disabled, pending };
  struct Case {
    const char* what;
    int code;
    int phase;
    std::string text;            // the dialog's text afterwards
    std::vector<u16> reported;   // the ring's new records
    int mode;                    // the network mode afterwards
    bool entryOpen;              // the text entry afterwards
    bool composing;
    Before before = plain;
    u8 busy = 0;                 // the platform text's busy flag afterwards
  };
  const std::string nameText = nameRefusedText();
  ASSERT_FALSE(nameText.empty());
  const Case cases[] = {
      {"a dialog row with a text of page 23", 3117, kDuAppZoneIn, "E3117\npage 23 first", {3117}, kModeZone, true, true},
      {"log-out outside the lobby", 4001, kDuAppZoneIn, "E4001\nconnection lost", {4001}, 12, false, false},
      {"log-out at the error phase", 4001, kDuAppErr, kBefore, {4001}, kModeZone, true, true},
      {"reboot in the zone", 2001, kDuAppZoneIn, "E2001\nplatform result failed", {2001}, 21, true, true},
      {"reboot in the lobby", 2001, kDuAppLobby, kBefore, {2001}, kModeZone, true, true},
      {"reboot at start-up", 2003, kDuAppInit, kBefore, {2003}, kModeZone, true, true},
      {"a row without text", 2004, kDuAppZoneIn, "E2004\n", {2004}, 21, true, true},
      {"name refused", 3313, kDuAppLobby, "E3313\n" + nameText, {3313}, kModeZone, true, true},
      {"name refused", 3322, kDuAppLobby, "E3322\n" + nameText, {3322}, kModeZone, true, true},
      {"name refused", 3335, kDuAppLobby, "E3335\n" + nameText, {3335}, kModeZone, true, true},
      {"the fixed game-master text", 3332, kDuAppLobby, "E3332\n" + kGmText, {3332}, kModeZone, true, true},
      {"the fixed virtual-mode text", 3338, kDuAppLobby, "E3338\n" + kVirtualModeText, {3338}, kModeZone, true, true},
      {"a code without a row", 3333, kDuAppZoneIn, "E3333", {3333}, kModeZone, true, true},
      {"a log-out code without a row", 4002, kDuAppZoneIn, "E4002", {4002}, kModeZone, true, true},
      {"errors switched off", 4001, kDuAppZoneIn, kBefore, {}, kModeZone, true, true, disabled},
      {"a platform code while a text is awaited", -5, kDuAppLobby, "P5", {0xFFFB}, kModeZone, true, true, pending, 1},
      {"code 0", 0, kDuAppZoneIn, "E0", {}, kModeZone, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.code));
    withDisposition(c.phase, [&](CEfOkMenu& ok, NuPs2TextInput& text) {
      if (c.before == disabled) DisableVmErr();
      if (c.before == pending) {
        FDtVmInit();
        gcOblMessageInit();
        VmErrDispose(-7);
        ASSERT_EQ(VmErrDisplayOblMsgBusyCheck(), 1);
        ASSERT_STREQ(ok.m_msg, kBefore) << "the platform's text is awaited";
        faqtest::resetErrors();
      }
      VmErrDispose(c.code);
      EXPECT_EQ(std::string(ok.m_msg), c.text);
      EXPECT_EQ(std::string(g_ErrMsg), c.text);
      EXPECT_EQ(reported(), c.reported);
      EXPECT_EQ(NtSys.m_currentMode, c.mode);
      EXPECT_EQ(text.isInputOn() != 0, c.entryOpen);
      EXPECT_EQ(text.hasWorkingString() != 0, c.composing);
      EXPECT_EQ(VmErrDisplayOblMsgBusyCheck(), c.busy);
      if (c.before == disabled) {
        VmErrReport(c.code);
        EXPECT_EQ(reported(), std::vector<u16>{4001}) << "reporting alone ignores the switch";
        EXPECT_STREQ(ok.m_msg, kBefore);
      }
      if (c.before == pending) {
        gcOblMessageProc();  // the awaited text arrives for the first code, not for this one
        EXPECT_EQ(std::string(ok.m_msg).rfind("P7\n", 0), 0u) << ok.m_msg;
        EXPECT_EQ(VmErrDisplayOblMsgBusyCheck(), 0);
      }
    });
  }
}

// A platform code asks the help desk for the platform's text; the dialog gets it under the
// number line once it arrives, and the lobby sees the busy flag until then.
TEST(VmErrDispose, APlatformCodeWaitsForThePlatformsTextUnlessTheRequestIsRefused) {
  struct Case {
    const char* what;
    bool running;                // the help desk started
    bool ended;                  // it ends while the request is pending
    std::string atOnce;          // the dialog's text right after the raise
    u8 busy;
  };
  const Case cases[] = {
      {"the text arrives at the platform message service's step", true, false, kBefore, 1},
      {"the help desk ends before the text came", true, true, kBefore, 1},
      {"no help desk to ask", false, false, "P5", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withDisposition(kDuAppLobby, [&](CEfOkMenu& ok, NuPs2TextInput&) {
      if (c.running) {
        FDtVmInit();
        gcOblMessageInit();
      }
      VmErrDispose(-5);
      EXPECT_EQ(reported(), std::vector<u16>{0xFFFB});
      EXPECT_EQ(std::string(ok.m_msg), c.atOnce);
      EXPECT_EQ(VmErrDisplayOblMsgBusyCheck(), c.busy);
      if (!c.running) return;
      if (c.ended) {
        FDtVmTerminate();
        EXPECT_STREQ(ok.m_msg, "P5") << "the number line alone";
      } else {
        gcOblMessageProc();
        EXPECT_STREQ(ok.m_msg, "P5\n") << "the platform's text, empty, under the number line";
        ok.SetErrorString("later");
        gcOblMessageProc();
        EXPECT_STREQ(ok.m_msg, "later") << "the text comes once";
      }
      EXPECT_EQ(VmErrDisplayOblMsgBusyCheck(), 0);
      VmErrDispose(-6);  // a new request may start
      EXPECT_EQ(VmErrDisplayOblMsgBusyCheck(), c.ended ? 0 : 1);
    });
  }
}

// The same raise every frame (the main flow's 4001 and 2001 while their condition lasts) acts
// every time, with one record per raise in a ring that does not grow and one text in the dialog.
TEST(VmErrDispose, ARaiseRepeatedEveryFrameReplacesTheTextAndKeepsTheRingAtSixteen) {
  withDisposition(kDuAppZoneIn, [](CEfOkMenu& ok, NuPs2TextInput&) {
    const u32 first = FDtVmErrorRecordCount();
    for (int frame = 0; frame < 40; ++frame) {
      NtSys.m_currentMode = kModeZone;
      VmErrDispose(2001);
      EXPECT_EQ(NtSys.m_currentMode, 21);
    }
    EXPECT_EQ(FDtVmErrorRecordCount() - first, 40u);
    EXPECT_EQ(faqtest::reportedSince(first), std::vector<u16>(kFDtVmErrorRingSize, 2001));
    EXPECT_STREQ(ok.m_msg, "E2001\nplatform result failed");
  });
}

// What the dialog keeps (559 bytes) and a platform text (511) are cut before a two-byte
// character that would not fit whole.
TEST(VmErrDispose, LongTextsAreCutBetweenCharacters) {
  std::string pairs;
  for (int i = 0; i < 400; ++i) pairs += "\x82\xA0";
  struct Case {
    const char* what;
    std::string head;  // what comes before the two-byte characters
    bool platform;
    std::size_t kept;
  };
  const Case cases[] = {
      {"the dialog, a character across its end", "E3117\n", false, 558},
      {"the dialog, filled exactly", "E3117\nx", false, 559},
      {"a platform text, a character across its end", "P5\nx", true, 510},
      {"a platform text, filled exactly", "P5\n", true, 511},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withDisposition(kDuAppLobby, [&](CEfOkMenu& ok, NuPs2TextInput&) {
      const std::string further = c.head.substr(c.head.find('\n') + 1) + pairs;
      if (c.platform) {
        FDtVmGetOblErrorMessageCallBack(reinterpret_cast<void*>(-5),
                                        reinterpret_cast<const unsigned char*>(further.c_str()));
      } else {
        ASSERT_TRUE(uitest::loadSource(23, "0: " + further + "\n"));
        VmErrDispose(3117);
      }
      EXPECT_EQ(std::string(ok.m_msg), (c.head + pairs).substr(0, c.kept));
    });
  }
}

// The OK dialog's own copy of the error text: kept while no callback is set, followed by
// g_ErrMsg, given up when the dialog goes; a text stored while there is no dialog takes a
// buffer of its own.
TEST(VmErrDispose, TheDialogKeepsItsOwnCopyOfTheErrorText) {
  auto* ok = new CEfOkMenu;
  CEfOkMenu* saved = g_pEfOkMenu;
  g_pEfOkMenu = ok;
  std::string text = "lost";
  ok->SetErrorString(text.c_str());
  text = "changed";
  EXPECT_STREQ(ok->m_msg, "lost");
  EXPECT_EQ(g_ErrMsg, ok->m_errstring);
  ok->SetErrorString(nullptr);
  EXPECT_STREQ(g_ErrMsg, "");
  EfStoreErrorString("error -5");
  EXPECT_STREQ(ok->m_msg, "error -5");
  ok->m_call = [](void*) {};
  ok->SetErrorString("while a callback is set");
  EXPECT_STREQ(g_ErrMsg, "error -5");
  ok->m_call = nullptr;
  delete ok;
  EXPECT_STREQ(g_ErrMsg, "") << "not the deleted dialog's buffer";
  g_pEfOkMenu = nullptr;
  EfStoreErrorString("error -7");
  EXPECT_STREQ(g_ErrMsg, "error -7");
  g_pEfOkMenu = saved;
}

}  // namespace

// The help-desk service: start and end, the attribute callbacks, and the one pending request
// for a platform error text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/core/app.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_login.h"
#include "main/net/game_cli/gc_zone.h"
#include "tests/main/faq/helpdesk_fixture.h"

namespace {

// Drives the help desk service and checks its answers. answer looks up a registered callback in
// the engine's list and calls it, so the attribute test sees what a questionnaire would be told
// from the game's global state. The error text tests ask with FDtVmGetOblErrorMessage, let
// gcOblMessageProc deliver, and collect the calls through note. The service lives in globals, so a
// test that ends it with FDtVmTerminate starts it again with FDtVmInit before the fixture's own
// end.
class ServiceTest : public hdtest::Fixture {};

// A missing engine and a missing callback give marked texts, so neither can be taken for a
// callback that answers with nothing.
std::string answer(const char* category, const char* item) {
  const CGnMmList<FDtCallbackProcRec>* list = FDtDataSet::pSystemGlobalDesc ? &FDtDataSet::pSystemGlobalDesc->_callbackList : nullptr;
  if (!list) return "<no engine>";
  FDtNameValTmpl<3> c(category), i(item);
  for (CGnMmList<FDtCallbackProcRec>::CGnLinkIter it(list); !it.IsDone(); it.Next()) {
    FDtCallbackProcRec* r = it.Current();
    if (r->category == c && r->item == i) {
      GNString result;
      r->cppFunc(r->userData, category, item, result);
      return result.c_str() ? result.c_str() : "";
    }
  }
  return "<absent>";
}

TEST_F(ServiceTest, TheTwelveAttributesAnswerForTheGame) {
  // app is global and outlives the test. The checks inside do not return early, so it is put back
  // at the end even when they fail.
  const VmApplication saved = app;
  withDesk([&] {
    app.lang_kind = LANGUAGE_ENGLISH;
    app.exist_expansion_id = 0;
    app.exist_expansion_disk = 0;
    const char* version = g_vmFileManager->getVersionString();
    EXPECT_EQ(answer("GENERIC", "VERSION"), std::string("EN/S00000000/C00000000/") + (version ? version : ""));
    app.lang_kind = static_cast<LANGUAGE>(1);
    app.exist_expansion_id = 0xABC;
    app.exist_expansion_disk = 0x80000001u;
    // Both ids are printed as eight lower-case hex digits with leading zeros: 0xABC gives
    // 00000abc. The 23 characters end before the file version, which the first check covers.
    EXPECT_EQ(answer("GENERIC", "VERSION").substr(0, 23), "JP/S00000abc/C80000001/");
    EXPECT_EQ(answer("GENERIC", "PLATFORM"), "ps2");
    EXPECT_EQ(answer("GAME", "GMTIME"), "0") << "before any parameters";
    EXPECT_EQ(answer("GAME", "INFIELD"), "on") << "no zone connection";
    gcZoneSendQueOpen(4);
    EXPECT_EQ(answer("GAME", "INFIELD"), "on");
    gcZoneFlgOrSet(GC_ZONE_FLG_R);
    EXPECT_EQ(answer("GAME", "INFIELD"), "off") << "the private room";
    gcZoneFlgClear(GC_ZONE_FLG_R);
    gcZoneSendQueClose();
    for (const char* a : {"LOGOUT", "OBLEXIT", "RESCUE"}) EXPECT_EQ(answer("EXEC", a), "on") << a;
    for (const char* a : {"NOTICE", "GMCALL", "HARASSMENT", "STUCK", "BLOCK"}) EXPECT_EQ(answer("GMREPORT", a), "on") << a;
    EXPECT_EQ(answer("EXEC", "OTHER"), "<absent>");
  });
  app = saved;
}

struct Calls {
  std::vector<std::string> texts;
};
// A null text is stored as a mark of its own, so a call without text differs from one with an
// empty text.
void note(void* user, const unsigned char* text) {
  static_cast<Calls*>(user)->texts.push_back(text ? reinterpret_cast<const char*>(text) : "<none>");
}

TEST_F(ServiceTest, OneErrorTextRequestAtATimeAndItsCallbackComesOnce) {
  withDesk([&] {
    gcOblMessageInit();
    Calls first, second;
    EXPECT_EQ(FDtVmGetOblErrorMessage(-5, note, &first), 1);
    EXPECT_EQ(FDtVmGetOblErrorMessage(-6, note, &second), 0) << "one pending";
    gcOblMessageProc();
    ASSERT_EQ(first.texts.size(), 1u) << "success and end: one call";
    EXPECT_TRUE(first.texts[0].empty()) << "the platform's error texts are empty";
    EXPECT_TRUE(second.texts.empty());
    // The finished request is gone from the global, and the next one can be accepted.
    EXPECT_EQ(FDtVmCallbackInfo::pGlobalCallbackInfo, nullptr);
    // Several calls for one request reach the caller once.
    EXPECT_EQ(FDtVmGetOblErrorMessage(-7, note, &second), 1);
    FDtVmCallbackInfo* info = FDtVmCallbackInfo::pGlobalCallbackInfo;
    // Repeats the success by hand, ahead of the platform service's own delivery, which then must
    // add nothing.
    FDtVmCallbackInfo::GetMessageCB(info, 0, TZOBLMSG_ST_SUCCESS, nullptr);
    FDtVmCallbackInfo::GetMessageCB(info, 0, TZOBLMSG_ST_SUCCESS, nullptr);
    EXPECT_EQ(second.texts.size(), 1u);
    gcOblMessageProc();
    EXPECT_EQ(second.texts.size(), 1u);
    gcOblMessageTerm(1);
    // Refused by a platform message service that is off.
    Calls third;
    EXPECT_EQ(FDtVmGetOblErrorMessage(-8, note, &third), 0);
    EXPECT_EQ(FDtVmCallbackInfo::pGlobalCallbackInfo, nullptr);
  });
}

// The service ends with a request pending: its caller hears at once (no text), and the platform
// service's last call later frees the request without calling again.
TEST_F(ServiceTest, EndingWithARequestPendingAnswersItAndLeavesNothingBehind) {
  // Declared outside withDesk so that it outlives the late call from the platform service.
  Calls c;
  withDesk([&] {
    gcOblMessageInit();
    ASSERT_EQ(FDtVmGetOblErrorMessage(-5, note, &c), 1);
    FDtVmTerminate();
    EXPECT_EQ(c.texts, std::vector<std::string>{"<none>"});
    gcOblMessageTerm(1);
    EXPECT_EQ(c.texts.size(), 1u);
    FDtVmInit();  // the fixture ends the service again
  });
}

TEST_F(ServiceTest, TerminateWithoutAWindowTakesTheEngineAndThePoolDown) {
  withDesk([&] {
    EXPECT_NE(FDtDataSet::pSystemGlobalDesc, nullptr);
    EXPECT_NE(FDtVmErrorReportCtrl::pGlobalReportCtrl, nullptr);
    EXPECT_GT(CGnMemBuf::_NumWorld, 0);
    FDtVmTerminate();
    EXPECT_EQ(FDtDataSet::pSystemGlobalDesc, nullptr);
    EXPECT_EQ(FDtVmErrorReportCtrl::pGlobalReportCtrl, nullptr);
    EXPECT_EQ(CGnMemBuf::_NumWorld, 0);
    FDtVmInit();
  });
}

TEST_F(ServiceTest, ASecondRecorderIsDiscardedAndTheRestartClearsTheNotice) {
  withDesk([&] {
    FDtVmErrorReportCtrl* first = FDtVmErrorReportCtrl::pGlobalReportCtrl;
    {
      // Its constructor must leave the global recorder in place, and its destructor must not clear
      // it.
      FDtVmErrorReportCtrl other;
      EXPECT_EQ(FDtVmErrorReportCtrl::pGlobalReportCtrl, first);
    }
    EXPECT_EQ(FDtVmErrorReportCtrl::pGlobalReportCtrl, first) << "the discarded one leaves the global alone";
    // Filled in by hand to look like a fully received notice, so that the count has something to
    // lose on restart.
    _FDtGmNotice.noticeId = 4;
    _FDtGmNotice.writeSize = 10;
    _FDtGmNotice.complete = true;
    EXPECT_EQ(FDtVmGetGmNoticeCount(), 1);
    FDtVmPause();
    FDtVmRestart();
    EXPECT_EQ(FDtVmGetGmNoticeCount(), 0);
  });
}

}  // namespace

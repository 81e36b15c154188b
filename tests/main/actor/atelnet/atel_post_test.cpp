// The delivery-box and auction answers: each sub-command to its reply handler (seen in the
// game-state client's copy of the boxes and its log) and windows in order, the messages and
// window changes their results call for, the warnings, and unknown sub-commands taken and
// ignored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/actor/atelnet/atel_post.h"
#include "main/net/game_cli/gc_auction.h"
#include "main/net/game_cli/gc_post.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/menu_mng.h"
#include "main/ui/window_hooks.h"
#include "main/windows/item/delivery.h"
#include "main/windows/item/post.h"
#include "main/windows/setup/ro_init.h"
#include "main/windows/shop/auction.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/actor/atelnet/own_fixture.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/text/chat_log.h"
#include "tests/main/ui/menu_fixture.h"
#include "tests/main/windows/setup/window_hooks_fixture.h"
#include "tools/datapack/string_page.h"

namespace atel_post_test {

using owntest::Rec;

// The window set, the message store and the texts the answers print: page 9 entries 45, 54,
// 55 and 62 and page 7 entry 110.
struct PostWorld {
  windowstest::WindowHooks windows;
  // The auction main window's row of the window table.
  uitest::MenuFixture menus{{{kAuctionMainMenuId, DuPrimitiveOf(&g_pRoWndAuctionMain), 0x220000, 0x1, 1, 0x81, 0, {}, true}}};
  PostWorld() {
    RoInit();
    loadPage(9, "45: busy\n54: lot in\n55: lot refused\n62: auction refused\n");
    loadPage(7, "110: cannot cancel\n");
    saved = g_pMsgZurData;
    g_pMsgZurData = DuNewMsgZurData();
    gcZoneSendQueOpen(8);  // a zone record whose boxes the handlers fill
  }
  ~PostWorld() {
    gcZoneSendQueClose();
    g_pMsgZurData = saved;
    StringPageDestroy(9);
    StringPageDestroy(7);
  }
  static void loadPage(int n, const char* source) {
    std::vector<u8> page;
    std::string error;
    EXPECT_TRUE(datapack::buildStringPage(source, &page, &error)) << error;
    EXPECT_EQ(StringPageLoadImage(n, page.data(), static_cast<u32>(page.size())), 1);
  }
  // The messages the player got since the last call.
  std::vector<std::string> lines() {
    std::vector<std::string> out = chat.texts();
    chat.clear();
    return out;
  }
  // The delivery-box handler that took the answer: the sub-command it recorded as the last
  // (-1 when none did), which also marks that a reply arrived.
  static int postHandled() {
    const GC_POST_SYS& p = pGlobalNowZone->PostSys;
    return p.Post_DirtyBit & kPostDirtyReply ? p.Post_LastCommand : -1;
  }
  static void postReset() { pGlobalNowZone->PostSys = {}; }
  // The auction handlers and windows that took the answer, in order, from the module's log
  // lines ("RecvAuc_Bid(...") and the window handlers' counts.
  static std::vector<std::string> aucCalls(const std::string& log, int fees, int results) {
    std::vector<std::string> out;
    if (RecvAuctionFeeCalls() != fees) out.push_back("RecvAuctionFee");
    if (RecvAuctionResultCalls() != results) out.push_back("RecvAuctionResult");
    for (std::size_t at = log.find("RecvAuc_"); at != std::string::npos; at = log.find("RecvAuc_", at + 1))
      out.push_back(log.substr(at, log.find('(', at) - at));
    return out;
  }
  CDuMsgZurData* saved = nullptr;
  uitest::ChatLog chat;
};

// The delivery-box windows' entry points as the routing calls them, recorded in order.
struct WindowCalls {
  static std::string& calls() {
    static std::string c;
    return c;
  }
  WindowCalls() : saved(DuWindows()) {
    DuWindowHooks h = saved;
    h.delivery_enter = []() -> char { calls() += "delivery-enter "; return 1; };
    h.delivery_exit = [] { calls() += "delivery-exit "; };
    h.delivery_log = [](const GP_GAME*) { calls() += "delivery-log "; };
    h.post_enter = [] { calls() += "post-enter "; };
    h.post_exit = [] { calls() += "post-exit "; };
    h.post_log = [](const GP_GAME*) { calls() += "post-log "; };
    DuSetWindowHooks(h);
    calls().clear();
  }
  ~WindowCalls() {
    DuSetWindowHooks(saved);
    calls().clear();
  }
  std::string take() {
    std::string c = calls();
    calls().clear();
    return c;
  }
  DuWindowHooks saved;
};

TEST(PostReplies, EachDeliveryBoxAnswerReachesItsHandlersAndWindows) {
  struct Case {
    u8 command;
    s8 result;
    int handled;  // the sub-command the delivery-box handler recorded, -1 none
    const char* windows;  // the windows' entry points called, in order
    std::vector<std::string> lines;
    const char* warning;
  };
  const std::vector<Case> cases = {
      {0, 0, -1, "", {}, nullptr},
      {1, 0, 1, "", {}, nullptr},
      {1, -6, 1, "", {"busy"}, nullptr},
      {2, 0, 2, "", {}, nullptr},
      {3, 0, 3, "", {}, nullptr},
      {4, 0, 4, "", {}, nullptr},
      {5, 0, 5, "", {}, nullptr},
      {6, 0, 6, "", {}, nullptr},
      {7, 0, 7, "", {}, nullptr},
      {8, 0, 8, "", {}, nullptr},
      {9, 0, 9, "post-log ", {}, nullptr},
      {10, 0, 10, "post-log delivery-log ", {}, nullptr},
      {11, 0, 11, "post-log ", {}, nullptr},
      {12, 0, 12, "", {}, nullptr},
      {13, 1, -1, "delivery-enter ", {}, nullptr},
      {13, 0, -1, "", {}, "<you cant oepn Delivery menu now>\n"},
      {14, 1, -1, "post-enter ", {}, nullptr},
      {14, -6, -1, "", {"busy"}, "<you cant oepn Post menu now>\n"},
      {15, 1, -1, "post-exit delivery-exit ", {}, "<get Postal menu CLOSE>\n"},
      {15, 0, -1, "", {}, nullptr},
      {16, -6, -1, "", {"busy"}, nullptr},
      {255, 0, -1, "", {}, nullptr},
  };
  restest::run([&] {
    PostWorld w;
    WindowCalls windows;
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "command " << int(c.command) << " result " << int(c.result));
      Rec r(60);
      r.game()->SetID(GP_SERV_COMMAND_PBX_RESULT);
      r.u8at(pbx_rec::kCommand, c.command).u8at(pbx_rec::kResult, static_cast<u8>(c.result));
      eetest::LogCapture log;
      PostWorld::postReset();
      EXPECT_EQ(RecvReqPostReplyCommon(pGlobalNowZone, nullptr, r.game()), 1);
      EXPECT_EQ(PostWorld::postHandled(), c.handled);
      EXPECT_EQ(windows.take(), c.windows);
      EXPECT_EQ(w.lines(), c.lines);
      if (c.warning) {
        EXPECT_NE(log.lines().find(c.warning), std::string::npos) << log.lines();
      } else {
        EXPECT_EQ(log.lines().find("<you"), std::string::npos) << log.lines();
        EXPECT_EQ(log.lines().find("<get"), std::string::npos) << log.lines();
      }
    }
  });
}

TEST(PostReplies, WithoutTheWindowsTheHandlersStillRun) {
  restest::run([] {
    PostWorld w;
    CDuPost* post = g_pDuPost;
    CDuDelivery* delivery = g_pDuDelivery;
    g_pDuPost = nullptr;
    g_pDuDelivery = nullptr;
    std::vector<int> handled;
    for (u8 command : {9, 10, 11, 13, 14, 15}) {
      Rec r(60);
      r.u8at(pbx_rec::kCommand, command).u8at(pbx_rec::kResult, 1);
      PostWorld::postReset();
      EXPECT_EQ(RecvReqPostReplyCommon(pGlobalNowZone, nullptr, r.game()), 1);
      handled.push_back(PostWorld::postHandled());
    }
    EXPECT_EQ(handled, (std::vector<int>{9, 10, 11, -1, -1, -1}));
    g_pDuPost = post;
    g_pDuDelivery = delivery;
  });
}

constexpr u16 kOwnIndex = 0x400;

// A closed item list in g_pRoWndAuctionItem while it lives (the set's own lives for the whole
// program and keeps what it was opened with).
struct FreshItemList {
  RoWndAuctionItem item;
  RoWndAuctionItem* saved = g_pRoWndAuctionItem;
  FreshItemList() { g_pRoWndAuctionItem = &item; }
  ~FreshItemList() { g_pRoWndAuctionItem = saved; }
  FreshItemList(const FreshItemList&) = delete;
  FreshItemList& operator=(const FreshItemList&) = delete;
};

TEST(AuctionReplies, EachAuctionAnswerReachesItsHandlersAndWindows) {
  struct Case {
    u8 command;
    s8 result;
    bool mainBefore;  // the main window is open before the answer
    std::vector<std::string> calls;
    std::vector<std::string> lines;
    bool mainOpen;
    bool itemOpen;
  };
  const std::vector<Case> cases = {
      {0, 0, true, {}, {}, true, false},
      {2, 1, false, {"RecvAuc_MenuControl"}, {}, true, false},
      {2, -1, true, {"RecvAuc_MenuControl"}, {"auction refused", "auction refused"}, false, false},
      {2, -10, true, {"RecvAuc_MenuControl"}, {"busy"}, true, false},
      {2, 0, true, {"RecvAuc_MenuControl"}, {"auction refused"}, true, false},
      {3, 0, true, {"RecvAuc_MenuControl"}, {}, false, false},
      {4, 0, true, {"RecvAuctionFee", "RecvAuc_AskCommit"}, {}, true, false},
      {5, 1, true, {"RecvAuc_Info"}, {}, true, true},
      {5, -10, true, {"RecvAuc_Info"}, {"busy"}, true, false},
      {5, -1, true, {"RecvAuc_Info"}, {"auction refused"}, false, false},
      {6, -1, true, {}, {"auction refused"}, false, false},
      {10, 0, true, {"RecvAuc_work"}, {}, true, false},
      {11, 1, true, {"RecvAuc_LotIn"}, {"lot in"}, true, false},
      {11, 2, true, {"RecvAuc_LotIn"}, {}, true, false},
      {11, -3, true, {"RecvAuc_LotIn"}, {"lot refused"}, true, false},
      {12, -28, true, {"RecvAuc_LotCancel"}, {"cannot cancel"}, true, false},
      {12, -27, true, {"RecvAuc_LotCancel"}, {"cannot cancel"}, true, false},
      {12, -26, true, {"RecvAuc_LotCancel"}, {}, true, false},
      {13, -10, true, {"RecvAuc_LotCheck"}, {}, true, false},
      {14, 0, true, {"RecvAuctionResult", "RecvAuc_Bid"}, {}, true, false},
      {15, 0, true, {"RecvAuc_Get"}, {}, true, false},
      {16, 0, true, {"RecvAuc_Clear"}, {}, true, false},
      {17, 0, true, {}, {}, true, false},
  };
  restest::run([&] {
    PostWorld w;
    // The own character the main window opens beside.
    VmAtelBuff own;
    VmAtelBuff* savedBuff = ActerBuffPtr[kOwnIndex];
    ActerBuffPtr[kOwnIndex] = &own;
    pGlobalNowZone->ActIndex = kOwnIndex;
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "command " << int(c.command) << " result " << int(c.result));
      FreshItemList fresh;
      if (c.mainBefore) g_pRoWndAuctionMain->Open();
      ASSERT_EQ(g_DuMenuMng.IsDrawWindow(kAucMenuId), c.mainBefore);
      Rec r(60);
      r.game()->SetID(GP_SERV_COMMAND_AUC);
      r.u8at(auc_rec::kCommand, c.command).u8at(auc_rec::kResult, static_cast<u8>(c.result));
      const int fees = RecvAuctionFeeCalls(), results = RecvAuctionResultCalls();
      eetest::LogCapture log;
      EXPECT_EQ(RecvAucCommon(pGlobalNowZone, nullptr, r.game()), 1);
      EXPECT_EQ(PostWorld::aucCalls(log.lines(), fees, results), c.calls);
      EXPECT_EQ(w.lines(), c.lines);
      EXPECT_EQ(g_pRoWndAuctionMain->IsOpen(), c.mainOpen);
      EXPECT_EQ(g_pRoWndAuctionItem->m_mode == 1, c.itemOpen) << "the own listings asked for";
      g_DuMenuMng.DestroyDrawMenu(kAucMenuId);
    }
    pGlobalNowZone->ActIndex = 0;
    ActerBuffPtr[kOwnIndex] = savedBuff;
  });
}

}  // namespace atel_post_test

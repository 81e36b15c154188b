// The delivery-box and auction answers: each sub-command to its reply handler and windows in
// order, the messages and window changes their results call for, the warnings, and unknown
// sub-commands taken and ignored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/actor/atelnet/atel_post.h"
#include "main/net/game_cli/gc_post.h"
#include "main/net/game_prot/game_prot.h"
#include "main/ui/menu_mng.h"
#include "main/ui/msg_zur.h"
#include "main/ui/strings.h"
#include "main/windows/auction.h"
#include "main/windows/delivery.h"
#include "main/windows/post.h"
#include "main/windows/windows.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/actor/atelnet/own_fixture.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/ui/menu_fixture.h"
#include "tests/main/ui/chat_log.h"
#include "tools/datapack/string_page.h"

namespace atel_post_test {

using owntest::Rec;

// The window set, the message store and the texts the answers print: page 9 entries 45, 54,
// 55 and 62 and page 7 entry 110.
struct PostWorld {
  // The auction main window's row of the window table.
  uitest::MenuFixture menus{{{kAuctionMainMenuId, DuPrimitiveOf(&g_pRoWndAuctionMain), 0x220000, 0x1, 1, 0x81, 0, {}, true}}};
  PostWorld() {
    RoInit();
    loadPage(9, "45: busy\n54: lot in\n55: lot refused\n62: auction refused\n");
    loadPage(7, "110: cannot cancel\n");
    saved = g_pMsgZurData;
    g_pMsgZurData = DuNewMsgZurData();
    gcPostCallsClear();
  }
  ~PostWorld() {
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
  std::vector<std::string> calls() {
    std::vector<std::string> out = gcPostCalls();
    gcPostCallsClear();
    return out;
  }
  CDuMsgZurData* saved = nullptr;
  uitest::ChatLog chat;
};

TEST(PostReplies, EachDeliveryBoxAnswerReachesItsHandlersAndWindows) {
  struct Case {
    u8 command;
    s8 result;
    bool openBefore;
    std::vector<std::string> calls;
    int postLogs, deliveryLogs;
    std::vector<std::string> lines;
    bool postOpen, deliveryOpen;
    const char* warning;
  };
  const std::vector<Case> cases = {
      {0, 0, false, {}, 0, 0, {}, false, false, nullptr},
      {1, 0, false, {"ReplyReqPost_work 1"}, 0, 0, {}, false, false, nullptr},
      {1, -6, false, {"ReplyReqPost_work 1"}, 0, 0, {"busy"}, false, false, nullptr},
      {2, 0, false, {"ReplyReqPost_set 2"}, 0, 0, {}, false, false, nullptr},
      {3, 0, false, {"ReplyReqPost_send 3"}, 0, 0, {}, false, false, nullptr},
      {4, 0, false, {"ReplyReqPost_cancel 4"}, 0, 0, {}, false, false, nullptr},
      {5, 0, false, {"ReplyReqPost_check 5"}, 0, 0, {}, false, false, nullptr},
      {6, 0, false, {"ReplyReqPost_recv 6"}, 0, 0, {}, false, false, nullptr},
      {7, 0, false, {"ReplyReqPost_confirm 7"}, 0, 0, {}, false, false, nullptr},
      {8, 0, false, {"ReplyReqPost_accept 8"}, 0, 0, {}, false, false, nullptr},
      {9, 0, false, {"ReplyReqPost_reject 9"}, 1, 0, {}, false, false, nullptr},
      {10, 0, false, {"ReplyReqPost_get 10"}, 1, 1, {}, false, false, nullptr},
      {11, 0, false, {"ReplyReqPost_clear 11"}, 1, 0, {}, false, false, nullptr},
      {12, 0, false, {"ReplyReqPost_query 12"}, 0, 0, {}, false, false, nullptr},
      {13, 1, false, {}, 0, 0, {}, false, true, nullptr},
      {13, 0, false, {}, 0, 0, {}, false, false, "<you cant oepn Delivery menu now>\n"},
      {14, 1, false, {}, 0, 0, {}, true, false, nullptr},
      {14, -6, false, {}, 0, 0, {"busy"}, false, false, "<you cant oepn Post menu now>\n"},
      {15, 1, true, {}, 0, 0, {}, false, false, "<get Postal menu CLOSE>\n"},
      {15, 0, true, {}, 0, 0, {}, true, true, nullptr},
      {16, -6, false, {}, 0, 0, {"busy"}, false, false, nullptr},
      {255, 0, false, {}, 0, 0, {}, false, false, nullptr},
  };
  restest::run([&] {
    PostWorld w;
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "command " << int(c.command) << " result " << int(c.result));
      g_pDuPost->SetOpen(c.openBefore);
      if (c.openBefore) g_pDuDelivery->RequestEnterDeliveryMode();
      else g_pDuDelivery->RequestExitDeliveryMode();
      const int posts = g_pDuPost->LoggedOperations(), deliveries = g_pDuDelivery->LoggedOperations();
      Rec r(60);
      r.game()->SetID(GP_SERV_COMMAND_PBX_RESULT);
      r.u8at(pbx_rec::kCommand, c.command).u8at(pbx_rec::kResult, static_cast<u8>(c.result));
      eetest::LogCapture log;
      EXPECT_EQ(RecvReqPostReplyCommon(nullptr, nullptr, r.game()), 1);
      EXPECT_EQ(w.calls(), c.calls);
      EXPECT_EQ(g_pDuPost->LoggedOperations() - posts, c.postLogs);
      EXPECT_EQ(g_pDuDelivery->LoggedOperations() - deliveries, c.deliveryLogs);
      EXPECT_EQ(w.lines(), c.lines);
      EXPECT_EQ(g_pDuPost->IsOpenPost(), c.postOpen ? 1 : 0);
      EXPECT_EQ(g_pDuDelivery->IsOpenDelivery(), c.deliveryOpen ? 1 : 0);
      if (c.warning) {
        EXPECT_NE(log.lines().find(c.warning), std::string::npos) << log.lines();
      } else {
        EXPECT_EQ(log.lines().find("<"), std::string::npos) << log.lines();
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
    for (u8 command : {9, 10, 11, 13, 14, 15}) {
      Rec r(60);
      r.u8at(pbx_rec::kCommand, command).u8at(pbx_rec::kResult, 1);
      EXPECT_EQ(RecvReqPostReplyCommon(nullptr, nullptr, r.game()), 1);
    }
    EXPECT_EQ(w.calls(), (std::vector<std::string>{"ReplyReqPost_reject 9", "ReplyReqPost_get 10",
                                                   "ReplyReqPost_clear 11"}));
    g_pDuPost = post;
    g_pDuDelivery = delivery;
  });
}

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
      {2, 1, false, {"RecvAuction_MenuControl 2"}, {}, true, false},
      {2, -1, true, {"RecvAuction_MenuControl 2"}, {"auction refused", "auction refused"}, false, false},
      {2, -10, true, {"RecvAuction_MenuControl 2"}, {"busy"}, true, false},
      {2, 0, true, {"RecvAuction_MenuControl 2"}, {"auction refused"}, true, false},
      {3, 0, true, {"RecvAuction_MenuControl 3"}, {}, false, false},
      {4, 0, true, {"RecvAuctionFee 4", "RecvAuction_AskCommit 4"}, {}, true, false},
      {5, 1, true, {"RecvAuction_Info 5"}, {}, true, true},
      {5, -10, true, {"RecvAuction_Info 5"}, {"busy"}, true, false},
      {5, -1, true, {"RecvAuction_Info 5"}, {"auction refused"}, false, false},
      {6, -1, true, {}, {"auction refused"}, false, false},
      {10, 0, true, {"RecvAuction_work 10"}, {}, true, false},
      {11, 1, true, {"RecvAuction_LotIn 11"}, {"lot in"}, true, false},
      {11, 2, true, {"RecvAuction_LotIn 11"}, {}, true, false},
      {11, -3, true, {"RecvAuction_LotIn 11"}, {"lot refused"}, true, false},
      {12, -28, true, {"RecvAuction_LotCancel 12"}, {"cannot cancel"}, true, false},
      {12, -27, true, {"RecvAuction_LotCancel 12"}, {"cannot cancel"}, true, false},
      {12, -26, true, {"RecvAuction_LotCancel 12"}, {}, true, false},
      {13, -10, true, {"RecvAuction_LotCheck 13"}, {}, true, false},
      {14, 0, true, {"RecvAuctionResult 14", "RecvAuction_Bid 14"}, {}, true, false},
      {15, 0, true, {"RecvAuction_Get 15"}, {}, true, false},
      {16, 0, true, {"RecvAuction_Clear 16"}, {}, true, false},
      {17, 0, true, {}, {}, true, false},
  };
  restest::run([&] {
    PostWorld w;
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "command " << int(c.command) << " result " << int(c.result));
      FreshItemList fresh;
      if (c.mainBefore) g_pRoWndAuctionMain->Open();
      ASSERT_EQ(g_DuMenuMng.IsDrawWindow(kAucMenuId), c.mainBefore);
      Rec r(60);
      r.game()->SetID(GP_SERV_COMMAND_AUC);
      r.u8at(auc_rec::kCommand, c.command).u8at(auc_rec::kResult, static_cast<u8>(c.result));
      EXPECT_EQ(RecvAucCommon(nullptr, nullptr, r.game()), 1);
      EXPECT_EQ(w.calls(), c.calls);
      EXPECT_EQ(w.lines(), c.lines);
      EXPECT_EQ(g_pRoWndAuctionMain->IsOpen(), c.mainOpen);
      EXPECT_EQ(g_pRoWndAuctionItem->IsOpen(), c.itemOpen);
      if (c.itemOpen) {
        EXPECT_EQ(g_pRoWndAuctionItem->Page(), 1);
      }
      g_DuMenuMng.DestroyDrawMenu(kAucMenuId);
    }
  });
}

}  // namespace atel_post_test

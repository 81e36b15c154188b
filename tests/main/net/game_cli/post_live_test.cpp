// The delivery box and the auction house against the loopback zone server: the zone
// session's reply routing registered as the session does, each request as the delivery-box,
// post and auction windows make them in their sequences, the server's answers through the
// routing into the client copies of the boxes, and the requests as the server took them.
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "main/actor/atelnet/atel_post.h"
#include "main/net/game_cli/gc_auction.h"
#include "main/net/game_cli/gc_post.h"
#include "main/net/game_cli/gc_zone.h"
#include "peers/zone/zone_peer.h"
#include "tests/main/net/game_cli/zone_live_fixture.h"

namespace {

using namespace post_stat;

const char* const kScenario =
    "on LOGIN itemmax ItemNum=30,80,80\n"
    "on LOGIN itemlist ItemNum=12 ItemNo=1 Category=0 ItemIndex=1\n"
    "on LOGIN itemlist ItemNum=3 ItemNo=5 Category=0 ItemIndex=2\n"
    "on LOGIN postarrive From=Walker02 ItemNo=2 Stack=1 Kind=1 OpponentPBoxNo=3 RequestID=40\n";

struct PostLive : zonetest::ZoneLiveTest {
  // Runs body in the zone with the routing registered, once the log-in's records came.
  void inZone(const std::function<void()>& body, const std::string& scenario = kScenario) {
    serve(scenario);
    zone(
        [&] {
          ASSERT_TRUE(start()) << dump();
          body();
        },
        false);
  }
  bool start() {
    if (!openConnection() || !waitLogIn()) return false;
    // The zone session's routing of both answers, in its table.
    return gcZoneRecvCallBack(GP_SERV_COMMAND_PBX_RESULT, RecvReqPostReplyCommon) &&
           gcZoneRecvCallBack(GP_SERV_COMMAND_AUC, RecvAucCommon);
  }
  static GC_POST_SYS& post() { return pGlobalNowZone->PostSys; }
  static GC_AUC_SYS& auc() { return pGlobalNowZone->AucSys; }
  // Makes a delivery-box request and waits for its (last) answer: the sub-command recorded
  // with that result.
  static bool postStep(const std::function<signed char()>& request, int command, int result) {
    post().Post_DirtyBit = 0;
    post().Post_LastCommand = 0;
    if (request() != 1) return false;
    return until([&] { return post().Post_LastCommand == command && post().Post_LastResult == result; });
  }
  static bool aucStep(const std::function<signed char()>& request, int command) {
    auc().LastCommand = 0;
    if (request() != 1) return false;
    return until([&] { return auc().LastCommand == command; });
  }
  // The sub-commands of the requests of `command` the server took in the first session.
  std::vector<int> subCommands(unsigned command) const {
    std::vector<int> out;
    for (const peers::ZoneRequest& r : server->requests(1))
      if (r.command == command) out.push_back(r.bytes[4]);
    return out;
  }
};

// Sending: the delivery box opened, the addressee checked, a slot set and sent (the interim
// answer first), confirmed by the addressee and cleared; then receiving: the waiting delivery
// counted, received into a slot, accepted (interim first), its item taken and the slot cleared.
TEST_F(PostLive, ADeliverySentAndOneReceived) {
  inZone([&] {
  GC_POST_BOX* out = post().PostBoxCli_out;
  GC_POST_BOX* inc = post().PostBoxCli_inc;

  ASSERT_EQ(SendReq_Post_Delivery_Control(13), 1);  // the routing's (no window here)
  ASSERT_TRUE(postStep([] { return SendReqPost_check(2); }, 5, 1));
  EXPECT_EQ(post().Post_receiptArrival, 0);
  ASSERT_TRUE(postStep([] { return SendReqPost_work(2, -1); }, 1, 1));
  EXPECT_EQ(post().Post_UseCount_out, 0);
  ASSERT_TRUE(postStep([] { return SendReqPost_query("walker01"); }, 12, 1));
  ASSERT_TRUE(postStep([] { return SendReqPost_set(2, -1, 1, 5, "walker01"); }, 2, 1));
  EXPECT_EQ(out[0].Stat, SET);
  EXPECT_STREQ(out[0].pbox_tag.Send.To, "Walker01");
  EXPECT_EQ(out[0].ItemNo, 1);
  EXPECT_EQ(out[0].Stack, 5u);
  EXPECT_EQ(post().Post_UseCount_out, 1);
  EXPECT_EQ(checkPostBoxCli_dirty_outgo(pGlobalNowZone), 0);
  ASSERT_TRUE(postStep([] { return SendReqPost_send(2, 0); }, 3, 1));
  EXPECT_EQ(out[0].Stat, SEND_DONE);
  ASSERT_TRUE(postStep([] { return SendReqPost_check(2); }, 5, 1));
  EXPECT_EQ(post().Post_receiptArrival, 1);
  ASSERT_TRUE(postStep([] { return SendReqPost_confirm(); }, 7, 1));
  EXPECT_EQ(out[0].Stat, ACCEPTED_BY);
  ASSERT_TRUE(postStep([] { return SendReqPost_confirm(); }, 7, -23));
  ASSERT_TRUE(postStep([] { return SendReqPost_clear(2, 0); }, 11, 1));
  EXPECT_EQ(out[0].Stat, NONE);
  EXPECT_EQ(out[0].ItemNo, 0);
  EXPECT_EQ(post().Post_UseCount_out, 0);

  ASSERT_TRUE(postStep([] { return SendReqPost_check(1); }, 5, 1));
  EXPECT_EQ(post().Post_postArrival, 1);
  ASSERT_TRUE(postStep([] { return SendReqPost_recv(1, 0, -1); }, 6, 1));
  EXPECT_EQ(inc[0].Stat, RECV_DONE);
  EXPECT_STREQ(inc[0].pbox_tag.Recv.From, "Walker02");
  EXPECT_EQ(inc[0].pbox_tag.Recv.OpponentPBoxNo, 3);
  EXPECT_EQ(inc[0].ItemNo, 2);
  EXPECT_EQ(post().Post_UseCount_inc, 1);
  EXPECT_EQ(checkPostBoxCli_dirty_income(pGlobalNowZone), 0);
  ASSERT_TRUE(postStep([] { return SendReqPost_recv(1, 1, -1); }, 6, -22)) << "nothing more waits";
  ASSERT_TRUE(postStep([] { return SendReqPost_accept(1, 0); }, 8, 1));
  EXPECT_EQ(inc[0].Stat, ACCEPT);
  ASSERT_TRUE(postStep([] { return SendReqPost_get(1, 0, -1); }, 10, 1));
  EXPECT_EQ(inc[0].Stat, GET);
  ASSERT_TRUE(postStep([] { return SendReqPost_clear(1, 0); }, 11, 1));
  EXPECT_EQ(inc[0].Stat, NONE);
  EXPECT_EQ(post().Post_UseCount_inc, 0);
  ASSERT_EQ(SendReq_Post_Delivery_Control(15), 1);
  frames(10);

  EXPECT_EQ(subCommands(GP_CLI_COMMAND_PBX),
            (std::vector<int>{13, 5, 1, 12, 2, 3, 5, 7, 7, 11, 5, 6, 6, 8, 10, 11, 15}))
      << dump();
  // The set request as the server took it.
  for (const peers::ZoneRequest& r : server->requests(1)) {
    if (r.command != GP_CLI_COMMAND_PBX || r.bytes[4] != 2) continue;
    const std::vector<u8> head(r.bytes.begin() + 4, r.bytes.begin() + 24);
    EXPECT_EQ(head, (std::vector<u8>{2, 2, 0xFF, 1, 5, 0, 0, 0, 0, 0, 0, 0, 'W', 'a', 'l', 'k', 'e', 'r', '0', '1'}));
  }
  });
}

// The auction: the window opened, the fee asked, an item listed and another bought, the box
// refreshed whole, the listing withdrawn and collected, the bought slot cleared.
TEST_F(PostLive, AnAuctionListingAndABid) {
  inZone([&] {
  GP_AUC_BOX* box = auc().AucBoxCli;
  ASSERT_EQ(SendAuction_MenuControl(2), 1);
  ASSERT_TRUE(aucStep([] { return SendAuction_AskCommit(120, 1, 1, 5); }, 4));
  EXPECT_EQ(auc().MarketNo, 1);
  EXPECT_EQ(auc().Commission, 120);
  EXPECT_EQ(auc().ItemStacks, 5);
  ASSERT_TRUE(aucStep([] { return SendAuction_LotIn(0, 1, 5000, 5); }, 11));
  EXPECT_EQ(auc().LastResult, 1);
  EXPECT_EQ(box[0].Stat, auc_stat::LOTIN_DONE);
  EXPECT_EQ(box[0].ItemNo, 1);
  EXPECT_EQ(box[0].Price, 5000u);
  EXPECT_EQ(box[0].ItemQuantity, 5);
  EXPECT_STRNE(box[0].Name, "");
  ASSERT_TRUE(aucStep([] { return SendAuction_Bid(7, 2, 300, 1); }, 14));
  EXPECT_EQ(box[7].Stat, auc_stat::BID_SUCCESS);
  EXPECT_EQ(box[7].ItemNo, 2);
  EXPECT_EQ(auc().UseCount, 2);
  ASSERT_TRUE(aucStep([] { return SendAuction_LotIn(7, 2, 10, 1); }, 11));
  EXPECT_EQ(auc().LastResult, -5) << "the slot is taken";
  EXPECT_EQ(box[7].Stat, auc_stat::BID_SUCCESS) << "a refusal still carries the slot as it is";
  // The whole box: eight answers, every slot's change bit set again.
  ASSERT_EQ(SendAuction_work(-1), 1);
  EXPECT_EQ(auc().DirtyBit, 0u);
  ASSERT_TRUE(until([] { return auc().DirtyBit == 0xFF; }));
  EXPECT_EQ(auc().UseCount, 2);
  ASSERT_TRUE(aucStep([] { return SendAuction_LotCancel(0); }, 12));
  EXPECT_EQ(box[0].Stat, auc_stat::CANCEL_DONE);
  ASSERT_TRUE(aucStep([] { return SendAuction_Get(0); }, 15));
  EXPECT_EQ(box[0].Stat, auc_stat::NONE);
  ASSERT_TRUE(aucStep([] { return SendAuction_Clear(7); }, 16));
  EXPECT_EQ(auc().UseCount, 0);
  ASSERT_EQ(SendAuction_MenuControl(3), 1);
  frames(10);
  EXPECT_EQ(subCommands(GP_CLI_COMMAND_AUC), (std::vector<int>{2, 4, 11, 14, 11, 10, 12, 15, 16, 3})) << dump();
  });
}

// The sample installation's zone server keeps a delivery for the player: the post window's
// check counts it and its receive request takes it.
TEST_F(PostLive, TheSamplesWaitingDelivery) {
  std::ifstream in(TZVM_ZONE_SAMPLE);
  std::stringstream sample;
  sample << in.rdbuf();
  ASSERT_FALSE(sample.str().empty());
  inZone(
      [&] {
        ASSERT_TRUE(postStep([] { return SendReqPost_check(1); }, 5, 1)) << dump();
        EXPECT_EQ(post().Post_postArrival, 1);
        ASSERT_TRUE(postStep([] { return SendReqPost_recv(1, -1, 0); }, 6, 1)) << dump();
        const GC_POST_BOX& b = post().PostBoxCli_inc[0];
        EXPECT_EQ(b.Stat, RECV_DONE);
        EXPECT_STREQ(b.pbox_tag.Recv.From, "Walker02");
        EXPECT_EQ(b.ItemNo, 1);
        EXPECT_EQ(b.Stack, 3u);
        EXPECT_EQ(post().Post_UseCount_inc, 1);
        EXPECT_NE(dump().find("-> PBX_RESULT Command=6 BoxNo=1 PostWorkNo=0 Result=1 Stat=7"), std::string::npos) << dump();
      },
      sample.str());
}

}  // namespace

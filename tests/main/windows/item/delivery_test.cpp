// The delivery box's sending and receiving windows over the item windows' fixture: the server's
// replies are written into the game-state client's copy of the boxes as its handlers would.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/actor/control_actor.h"
#include "main/net/game_cli/gc_post.h"
#include "main/render/db.h"
#include "main/windows/item/delivery.h"
#include "main/windows/item/post.h"
#include "tests/main/windows/item/windows_fixture.h"

namespace delivery_test {
namespace {

using itemwindows::World;
using namespace post_com;

constexpr u16 kOwnIndex = 0x400;

// The own character in its buffer, money and two stacks in the inventory.
class Box {
 public:
  explicit Box(World& w) : w(w) {
    own = itemwindows::putCharacter(kOwnIndex, 0x1000, 0.0f);
    savedLogin_ = LoginActIndex;
    LoginActIndex = kOwnIndex;
    w.items->put(0, 0, 0xFFFF, 5000);
    w.items->put(0, 3, 0x1001, 12);
    w.items->put(0, 4, 0x1002, 5);
    w.items->complete();
  }
  ~Box() {
    delete own->actp;
    delete own;
    ActerBuffPtr[kOwnIndex] = nullptr;
    LoginActIndex = savedLogin_;
  }
  GC_POST_SYS& post() { return w.items->zone().PostSys; }
  // A final reply to a command.
  void reply(int command, int result = 1) {
    post().Post_LastCommand = command;
    post().Post_LastResult = result;
    post().Post_DirtyBit |= kPostDirtyReply;
  }
  void outgoing(int slot, u32 stat, u16 itemNo = 0x1001, u32 stack = 2) {
    GC_POST_BOX& b = post().PostBoxCli_out[slot];
    b.Stat = stat;
    b.ItemNo = stat == post_stat::NONE ? 0 : itemNo;
    b.Stack = stat == post_stat::NONE ? 0 : stack;
    std::strcpy(b.pbox_tag.Send.To, "Walker");
  }
  // The delivery-box requests since the last call, by sub-command and slot ("set 0", "get 1").
  std::vector<std::string> sent() {
    static const char* names[] = {"none", "work", "set", "send", "cancel", "check", "recv", "confirm",
                                  "accept", "reject", "get", "clear", "query", "deli", "post", "close"};
    std::vector<std::string> out;
    for (const auto& s : w.items->sent()) {
      if (s.command != GP_CLI_COMMAND_PBX) continue;
      const u8 c = s.bytes[4];
      std::string n = c < 16 ? names[c] : "?";
      if (c == COM_SET || c == COM_SEND || c == COM_CANCEL || c == COM_GET || c == COM_RECV || c == COM_ACCEPT ||
          c == COM_CLEAR || c == COM_REJECT)
        n += " " + std::to_string(static_cast<s8>(s.bytes[6]));
      out.push_back(n);
    }
    return out;
  }
  // Opens the sending window and walks it to the item pick with the addressee "walker".
  void toItemPick() {
    ASSERT_EQ(g_pDuDelivery->RequestEnterDeliveryMode(), 1);
    w.frame(2);
    reply(COM_WORK);
    post().Post_DirtyBit |= kPostDirtyReceipt;
    w.frame(3);
    ASSERT_EQ(g_pDuDelivery->m_DeliveryPhase, 6);
    std::strcpy(g_pDuStringDlg->m_inputString, "walker");
    g_pDuStringDlg->m_status = CDuStringDlg::kEntered;
    w.frame(2);
    EXPECT_STREQ(g_pDuDelivery->m_addressName, "Walker");
    ASSERT_EQ(g_pDuDelivery->m_DeliveryPhase, 8);
    reply(COM_QUERY);
    w.frame();
    ASSERT_EQ(g_pDuDelivery->m_DeliveryPhase, 9);
    sent();
  }
  void closeAll() {
    g_pDuDelivery->m_DeliveryPhase = 25;
    g_pDuDelivery->RequestExitDeliveryMode();
    if (g_pDuPost->IsOpenPost()) {
      g_pDuPost->m_PostPhase = 18;
      g_pDuPost->RequestExitPostMode();
    }
    w.frame(2);
  }
  World& w;
  VmAtelBuff* own = nullptr;

 private:
  u16 savedLogin_ = 0;
};

// Entering: twice is refused, so are resting, leaving for the platform and no own buffer.
TEST(Delivery, EnteringAndItsRefusals) {
  itemwindows::withWindows([](World& w) {
    Box b(w);
    for (GAME_STATUS s : {G_CAMP, G_NOR_OBL}) {
      b.own->game_status = s;
      EXPECT_EQ(g_pDuDelivery->RequestEnterDeliveryMode(), 0) << s;
    }
    b.own->game_status = G_NOR_IDLE;
    ActerBuffPtr[kOwnIndex] = nullptr;
    EXPECT_EQ(g_pDuDelivery->RequestEnterDeliveryMode(), 0) << "no own buffer";
    ActerBuffPtr[kOwnIndex] = b.own;
    EXPECT_EQ(g_pDuDelivery->IsOpenDelivery(), 0);
    EXPECT_EQ(g_pDuDelivery->RequestEnterDeliveryMode(), 1);
    EXPECT_EQ(g_pDuDelivery->RequestEnterDeliveryMode(), 0) << "already open";
    w.frame(2);
    EXPECT_TRUE(w.open(kDeliveryMenuId));
    EXPECT_TRUE(w.open(kInventoryMenuId));
    EXPECT_EQ(b.sent(), (std::vector<std::string>{"work", "check"}));
    b.closeAll();
    EXPECT_FALSE(w.open(kDeliveryMenuId));
  });
}

// The normal course: a pick is put into the box at once (SET), send sends every SET slot in
// turn and returns to a new addressee; send with nothing SET asks nothing.
TEST(Delivery, PickSetAndSend) {
  itemwindows::withWindows([](World& w) {
    Box b(w);
    b.toItemPick();
    CDuMenuCtrlData* m = g_DuMenuMng.GetMenuCtrlData(kDeliveryMenuId);
    ASSERT_NE(m, nullptr);
    m->SetCursol(1, 0);
    EXPECT_FALSE(g_pDuDelivery->MoveToDelivery(&w.items->zone().ItemSys.ItemTbl[0][3], 13)) << "more than the stack";
    ASSERT_TRUE(g_pDuDelivery->MoveToDelivery(&w.items->zone().ItemSys.ItemTbl[0][3], 4));
    w.frame();
    EXPECT_EQ(b.sent(), (std::vector<std::string>{"set 0"}));
    EXPECT_EQ(g_pDuDelivery->m_DeliveryPhase, 12);
    b.outgoing(0, post_stat::SET, 0x1001, 4);
    b.reply(COM_SET);
    w.frame(2);
    EXPECT_EQ(g_pDuDelivery->m_DeliveryPhase, 9);
    g_pDuDelivery->OnKeyDown(5, CDuDelivery::kButtonSend);
    w.frame();
    EXPECT_EQ(b.sent(), (std::vector<std::string>{"send 0"}));
    b.outgoing(0, post_stat::SEND_DONE, 0x1001, 4);
    b.reply(COM_SEND);
    w.frame(3);
    EXPECT_EQ(g_pDuDelivery->m_DeliveryPhase, 6) << "a new addressee";
    b.sent();
    // Send again from the pick with nothing SET: straight back to the address entry.
    g_pDuDelivery->m_DeliveryPhase = 9;
    g_pDuDelivery->OnKeyDown(5, CDuDelivery::kButtonSend);
    w.frame(2);
    EXPECT_EQ(g_pDuDelivery->m_DeliveryPhase, 6);
    EXPECT_EQ(b.sent(), (std::vector<std::string>{"work"}));
    b.closeAll();
  });
}

// Leaving takes back every SET slot and waits for each GET's reply before the close request;
// cancel during the take-back abandons it; cancel while closing sends the close again.
TEST(Delivery, TakeBackWaitsForEveryReply) {
  itemwindows::withWindows([](World& w) {
    Box b(w);
    b.toItemPick();
    b.outgoing(1, post_stat::SET);
    b.outgoing(4, post_stat::SET, 0xFFFF, 300);
    b.outgoing(5, post_stat::SEND_DONE);
    g_pDuDelivery->OnKeyDown(5, CDuDelivery::kButtonLeave);
    w.frame(2);
    EXPECT_EQ(b.sent(), (std::vector<std::string>{"get 1", "get 4"}));
    EXPECT_EQ(g_pDuDelivery->m_DeliveryPhase, 23);
    b.outgoing(1, post_stat::NONE);
    b.reply(COM_GET);
    w.frame();
    EXPECT_EQ(g_pDuDelivery->m_DeliveryPhase, 23) << "the second slot is not back yet";
    EXPECT_TRUE(b.sent().empty());
    b.outgoing(4, post_stat::NONE);
    b.reply(COM_GET);
    w.frame(2);
    EXPECT_EQ(b.sent(), (std::vector<std::string>{"close"}));
    EXPECT_EQ(g_pDuDelivery->m_DeliveryPhase, 25);
    g_pDuDelivery->OnKeyDown(6, 1);
    w.frame();
    EXPECT_EQ(b.sent(), (std::vector<std::string>{"close"})) << "sent again";
    g_pDuDelivery->RequestExitDeliveryMode();
    w.frame(2);
    EXPECT_EQ(g_pDuDelivery->IsOpenDelivery(), 0);
    EXPECT_FALSE(w.open(kDeliveryMenuId));
    EXPECT_FALSE(w.open(kInventoryMenuId));

    // Cancel in the middle of a take-back goes to its follow-up at once.
    b.toItemPick();
    b.outgoing(1, post_stat::SET);
    g_pDuDelivery->OnKeyDown(6, 1);  // from the pick: take back, then a new addressee
    w.frame();
    ASSERT_EQ(g_pDuDelivery->m_DeliveryPhase, 22);
    w.frame();
    ASSERT_EQ(g_pDuDelivery->m_DeliveryPhase, 23);
    g_pDuDelivery->OnKeyDown(6, 1);
    EXPECT_EQ(g_pDuDelivery->m_DeliveryPhase, 5);
    b.closeAll();
  });
}

// A reply that does not come within 300 frame steps gives up, also when the frames step two at
// a time; a reply after the time-out is not taken by a phase.
TEST(Delivery, TimeOutWithTwoStepFrames) {
  itemwindows::withWindows([](World& w) {
    Box b(w);
    const u32 savedNeck = qedb.neck;
    qedb.neck = 2;
    ASSERT_EQ(g_pDuDelivery->RequestEnterDeliveryMode(), 1);
    w.frame(2);
    ASSERT_EQ(g_pDuDelivery->m_DeliveryPhase, 2);
    w.frame(148);
    EXPECT_EQ(g_pDuDelivery->m_DeliveryPhase, 2);
    w.frame(2);
    EXPECT_GE(g_pDuDelivery->m_DeliveryPhase, 21) << "gave up: take back and close";
    qedb.neck = savedNeck;
    b.closeAll();
  });
}

// Money with no free slot beeps and stays in the pick; a money take-back of a billion or more
// prints nothing, one item message 193, several 194.
TEST(Delivery, MoneyAndTakeBackMessages) {
  itemwindows::withWindows([](World& w) {
    Box b(w);
    b.toItemPick();
    for (int s = 0; s < 8; ++s) b.outgoing(s, post_stat::SEND_DONE);
    w.sounds.clear();
    g_pDuDelivery->OnKeyDown(5, CDuDelivery::kButtonMoney);
    EXPECT_EQ(w.sounds, "b");
    EXPECT_EQ(g_pDuDelivery->m_DeliveryPhase, 9);
    struct Case {
      u16 itemNo;
      u32 stack;
      int message;  // -1 none
    } cases[] = {{0xFFFF, 999999999, 190}, {0xFFFF, 1000000000, -1}, {0x1001, 1, 193}, {0x1001, 7, 194}};
    for (const Case& c : cases) {
      std::vector<unsigned char> r(GP_GAME::kSizeMax, 0);
      GP_GAME::at(r.data())->SetSize2(15);
      r[4] = COM_GET;
      r[5] = GC_POST_BOX_OUT;
      r[6] = 2;
      r[12] = 1;
      GC_POST_BOX state{};
      state.ItemNo = c.itemNo;
      state.Stack = c.stack;
      std::memcpy(r.data() + 16, &state, sizeof state);
      w.sysmes.clear();
      EXPECT_TRUE(g_pDuDelivery->Log_Operation(GP_GAME::at(r.data())));
      if (c.message < 0) {
        EXPECT_TRUE(w.sysmes.empty());
      } else {
        ASSERT_EQ(w.sysmes.size(), 1u);
        EXPECT_EQ(w.sysmes[0].MesNo, c.message);
        EXPECT_EQ(w.sysmes[0].Para[0], 3);
      }
    }
    b.closeAll();
  });
}

// ---- receiving ---------------------------------------------------------------------------------

// Deliveries are received into free incoming slots one by one; send back is disabled for an
// "AH-" sender; throwing away a RECV_DONE delivery accepts and then clears it.
TEST(Post, ReceiveChooseAndDispose) {
  itemwindows::withWindows([](World& w) {
    Box b(w);
    ASSERT_EQ(g_pDuPost->RequestEnterPostMode(), 1);
    w.frame(2);
    EXPECT_EQ(b.sent(), (std::vector<std::string>{"work", "check"}));
    b.post().Post_postArrival = 1;
    b.post().Post_DirtyBit |= kPostDirtyPost;
    w.frame(2);
    EXPECT_EQ(b.sent(), (std::vector<std::string>{"recv 0"}));
    GC_POST_BOX& in = b.post().PostBoxCli_inc[0];
    in.Stat = post_stat::RECV_DONE;
    in.ItemNo = 0x1001;
    in.Stack = 3;
    std::strcpy(in.pbox_tag.Recv.From, "AH-Market");
    b.reply(COM_RECV);
    w.frame(3);
    EXPECT_EQ(g_pDuPost->m_PostPhase, 6);
    CDuMenuCtrlData* m = g_DuMenuMng.GetMenuCtrlData(kPostMenuId);
    CDuMenuCtrlData* c = g_DuMenuMng.GetMenuCtrlData(kPostCtrlMenuId);
    ASSERT_TRUE(m && c);
    m->SetCursol(1, 0);
    g_pDuPost->OnKeyDown(5, 1);
    EXPECT_EQ(g_pDuPost->m_PostPhase, 7);
    EXPECT_EQ(c->GetButtonStatus(3), DU_MENUCTRL_DISABLE) << "no send-back to the auction house";
    g_pDuPostCtrl->m_ans = 2;
    w.frame(2);
    EXPECT_EQ(b.sent(), (std::vector<std::string>{"accept 0"}));
    in.Stat = post_stat::ACCEPT;
    b.reply(COM_ACCEPT);
    w.frame(2);
    EXPECT_EQ(b.sent(), (std::vector<std::string>{"clear 0"}));
    b.reply(COM_CLEAR);
    w.frame(2);
    EXPECT_EQ(g_pDuPost->m_PostPhase, 6);
    // A REJECT slot opens the control window, but throwing it away beeps.
    in.Stat = post_stat::REJECT;
    g_pDuPost->OnKeyDown(5, 1);
    w.sounds.clear();
    g_pDuPostCtrl->m_ans = 2;
    w.frame();
    EXPECT_NE(w.sounds.find('b'), std::string::npos);
    EXPECT_TRUE(b.sent().empty());
    b.closeAll();
    EXPECT_FALSE(w.open(kPostMenuId));
  });
}

// No delivery waiting: straight to the pick; no reply within the limit (two-step frames) gives
// up and closes.
TEST(Post, NothingWaitingAndTimeOut) {
  itemwindows::withWindows([](World& w) {
    Box b(w);
    ASSERT_EQ(g_pDuPost->RequestEnterPostMode(), 1);
    w.frame(2);
    b.post().Post_postArrival = 0;
    b.post().Post_DirtyBit |= kPostDirtyPost;
    w.frame();
    EXPECT_EQ(g_pDuPost->m_PostPhase, 6);
    g_pDuPost->m_PostPhase = 1;
    const u32 savedNeck = qedb.neck;
    qedb.neck = 2;
    w.frame(150);
    EXPECT_EQ(g_pDuPost->m_PostPhase, 2) << "still waiting";
    w.frame(4);
    EXPECT_EQ(g_pDuPost->IsOpenPost(), 0) << "gave up and closed";
    EXPECT_FALSE(w.open(kPostMenuId));
    qedb.neck = savedNeck;
    b.closeAll();
  });
}

}  // namespace
}  // namespace delivery_test

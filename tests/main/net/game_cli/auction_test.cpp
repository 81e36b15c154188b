// The auction house on a detached zone record: every request's bytes and argument checks (the
// price limit, the bid's stacks), the change bits a request clears, the ask-commit's terms
// zeroed at once and set by a successful reply, the slot replies copying their parcel whatever
// the result and recounting the slots in use, replies naming no slot, short records, and the
// log lines.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_auction.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/net/game_cli/black_fixture.h"

namespace auction_test {

using Bytes = std::vector<u8>;

Bytes hex(const std::string& digits) {
  std::string d;
  for (char c : digits)
    if (c != ' ') d += c;
  Bytes b;
  for (std::size_t i = 0; i + 1 < d.size(); i += 2) b.push_back(static_cast<u8>(std::stoi(d.substr(i, 2), nullptr, 16)));
  return b;
}

GC_AUC_SYS& sys() { return pGlobalNowZone->AucSys; }

// A parcel: one slot as the packets carry it.
struct Parcel {
  u8 stat = 0;
  u8 itemIndex = 0;
  std::string name;
  u16 itemNo = 0;
  u8 quantity = 0, category = 0;
  u32 price = 0, market = 0, lot = 0, stamp = 0;
};

// A reply (command 76, 60 bytes) in a buffer of 260.
struct Reply {
  u8 command = 0;
  s8 slot = 0, result = 1, status = 0;
  Bytes param = Bytes(12, 0);
  Parcel parcel;
  unsigned size = 60;
  Bytes bytes() const {
    Bytes b(GP_GAME::kSizeMax, 0);
    le::store16(b.data(), static_cast<u16>(GP_SERV_COMMAND_AUC | (size / 4) << 9));
    b[4] = command;
    b[5] = static_cast<u8>(slot);
    b[6] = static_cast<u8>(result);
    b[7] = static_cast<u8>(status);
    std::copy(param.begin(), param.end(), b.begin() + 8);
    b[20] = parcel.stat;
    b[22] = parcel.itemIndex;
    std::memcpy(&b[24], parcel.name.data(), std::min<std::size_t>(parcel.name.size(), 16));
    le::store16(&b[40], parcel.itemNo);
    b[42] = parcel.quantity;
    b[43] = parcel.category;
    le::store32(&b[44], parcel.price);
    le::store32(&b[48], parcel.market);
    le::store32(&b[52], parcel.lot);
    le::store32(&b[56], parcel.stamp);
    return b;
  }
};

char (*handler(u8 command))(GC_ZONE*, GP_GAME*) {
  switch (command) {
    case 2:
    case 3: return RecvAuction_MenuControl;
    case 4: return RecvAuction_AskCommit;
    case 5: return RecvAuction_Info;
    case 10: return RecvAuction_work;
    case 11: return RecvAuction_LotIn;
    case 12: return RecvAuction_LotCancel;
    case 13: return RecvAuction_LotCheck;
    case 14: return RecvAuction_Bid;
    case 15: return RecvAuction_Get;
    default: return RecvAuction_Clear;
  }
}
char deliver(const Reply& r) {
  Bytes b = r.bytes();
  return handler(r.command)(pGlobalNowZone, GP_GAME::at(b.data()));
}

class Auction : public ::testing::Test {
 protected:
  void SetUp() override {
    gcZoneSendQueClose();
    gcZoneSendQueOpen(8);
  }
  void TearDown() override { gcZoneSendQueClose(); }
};

// Each request as the queue committed it: 60 bytes of command 78, Result, ResultStatus and the
// parcel zero; refused arguments queue nothing.
TEST_F(Auction, RequestsSendTheirFieldsAndRefuseBadArguments) {
  static const int blob = 0;
  struct Case {
    const char* what;
    std::function<signed char()> call;
    std::string head;  // bytes 4 to 19 (command, slot, result, status, parameters); empty: refused
  };
  const std::vector<Case> cases = {
      {"lot-in at the price limit", [] { return SendAuction_LotIn(3, 10, 999999999, 1); },
       "0b030000 ffc99a3b 0a000000 01000000"},
      {"lot-in over the price limit", [] { return SendAuction_LotIn(3, 10, 1000000000, 1); }, ""},
      {"lot-in for nothing", [] { return SendAuction_LotIn(3, 10, 0, 1); }, ""},
      {"lot-in, no stacks", [] { return SendAuction_LotIn(0, 0, 1, 0); }, "0b000000 01000000 00000000 00000000"},
      {"lot-in, negative stacks", [] { return SendAuction_LotIn(0, 0, 1, -1); }, ""},
      {"lot-in, slot 8", [] { return SendAuction_LotIn(8, 10, 100, 1); }, ""},
      {"lot-in, all slots", [] { return SendAuction_LotIn(-1, 10, 100, 1); }, ""},
      {"lot-in, item work 81", [] { return SendAuction_LotIn(1, 81, 100, 1); }, ""},
      {"bid", [] { return SendAuction_Bid(0, 5, 100, 99); }, "0e000000 64000000 05000000 63000000"},
      {"bid, 100 stacks", [] { return SendAuction_Bid(0, 5, 100, 100); }, ""},
      {"bid, item 0", [] { return SendAuction_Bid(0, 0, 100, 1); }, ""},
      {"bid, item 65535", [] { return SendAuction_Bid(7, 65535, 999999999, 0); }, "0e070000 ffc99a3b ffff0000 00000000"},
      {"bid, item 65536", [] { return SendAuction_Bid(7, 65536, 100, 1); }, ""},
      {"bid over the limit", [] { return SendAuction_Bid(0, 5, 1000000000, 1); }, ""},
      {"work, all slots", [] { return SendAuction_work(-1); }, "0aff0000 00000000 00000000 00000000"},
      {"work, slot 7", [] { return SendAuction_work(7); }, "0a070000 00000000 00000000 00000000"},
      {"work, slot 8", [] { return SendAuction_work(8); }, ""},
      {"work, slot -2", [] { return SendAuction_work(-2); }, ""},
      {"withdraw", [] { return SendAuction_LotCancel(2); }, "0c020000 00000000 00000000 00000000"},
      {"withdraw, all slots", [] { return SendAuction_LotCancel(-1); }, ""},
      {"check a listing", [] { return SendAuction_LotCheck(6); }, "0d060000 00000000 00000000 00000000"},
      {"check, slot 8", [] { return SendAuction_LotCheck(8); }, ""},
      {"collect", [] { return SendAuction_Get(1); }, "0f010000 00000000 00000000 00000000"},
      {"collect, all slots", [] { return SendAuction_Get(-1); }, ""},
      {"clear", [] { return SendAuction_Clear(0); }, "10000000 00000000 00000000 00000000"},
      {"clear, slot 8", [] { return SendAuction_Clear(8); }, ""},
      {"open", [] { return SendAuction_MenuControl(2); }, "02000000 00000000 00000000 00000000"},
      {"close", [] { return SendAuction_MenuControl(3); }, "03000000 00000000 00000000 00000000"},
      {"the item list", [] { return SendAuction_Info(); }, "05000000 00000000 00000000 00000000"},
      {"the fee", [] { return SendAuction_AskCommit(120, 4, 0x1234, 12); }, "04000000 78000000 04003412 0c000000"},
      {"the fee, negative commission", [] { return SendAuction_AskCommit(-1, 4, 1, 1); }, ""},
      {"the fee, negative work", [] { return SendAuction_AskCommit(1, -1, 1, 1); }, ""},
      {"the fee, item 65536", [] { return SendAuction_AskCommit(1, 4, 65536, 1); }, ""},
      // The arguments of a transfer are only logged.
      {"transfer", [] { return SendAuction_Transfer(&blob, 500); }, "01000000 5442 0000 0000 0000 0100 0100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const signed char r = c.call();
    const std::vector<gctest::Sent> sent = gctest::requests();
    if (c.head.empty()) {
      EXPECT_EQ(r, 0);
      EXPECT_TRUE(sent.empty());
      continue;
    }
    EXPECT_EQ(r, 1);
    ASSERT_TRUE(gctest::oneRequest(sent, GP_CLI_COMMAND_AUC, 60));
    EXPECT_EQ(Bytes(sent[0].bytes.begin() + 4, sent[0].bytes.begin() + 20), hex(c.head));
    EXPECT_EQ(Bytes(sent[0].bytes.begin() + 20, sent[0].bytes.end()), Bytes(40, 0)) << "the parcel";
  }
}

// A slot request clears its slot's change bit (work(-1) all eight) before it is queued; a
// refused one clears nothing; the other requests leave the bits.
TEST_F(Auction, RequestsClearTheirSlotsChangeBits) {
  struct Case {
    const char* what;
    std::function<signed char()> call;
    u32 left;
  } cases[] = {
      {"work, all slots", [] { return SendAuction_work(-1); }, 0},
      {"work, slot 0", [] { return SendAuction_work(0); }, 0xFE},
      {"lot-in, slot 3", [] { return SendAuction_LotIn(3, 1, 5, 1); }, 0xF7},
      {"lot-in refused", [] { return SendAuction_LotIn(3, 1, 0, 1); }, 0xFF},
      {"withdraw 2", [] { return SendAuction_LotCancel(2); }, 0xFB},
      {"check 4", [] { return SendAuction_LotCheck(4); }, 0xEF},
      {"bid 7", [] { return SendAuction_Bid(7, 1, 1, 1); }, 0x7F},
      {"bid refused", [] { return SendAuction_Bid(7, 1, 1, 100); }, 0xFF},
      {"collect 5", [] { return SendAuction_Get(5); }, 0xDF},
      {"clear 6", [] { return SendAuction_Clear(6); }, 0xBF},
      {"the fee", [] { return SendAuction_AskCommit(1, 1, 1, 1); }, 0xFF},
      {"the item list", [] { return SendAuction_Info(); }, 0xFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sys().DirtyBit = 0xFF;
    c.call();
    gctest::requests();
    EXPECT_EQ(sys().DirtyBit, c.left);
  }
}

// The fee request zeroes the kept terms at once; a successful reply sets them (the market from
// ResultStatus), another result leaves them 0; both record the last command and result.
TEST_F(Auction, AskCommitTerms) {
  GC_AUC_SYS& a = sys();
  a.MarketNo = a.Commission = a.ItemIndex = a.ItemNo = a.ItemStacks = 9;
  ASSERT_EQ(SendAuction_AskCommit(120, 4, 0x1234, 12), 1);
  EXPECT_EQ(std::vector<s32>({a.MarketNo, a.Commission, a.ItemIndex, a.ItemNo, a.ItemStacks}), std::vector<s32>(5, 0));
  deliver({4, -1, 0, 3, hex("78000000 04003412 0c000000"), {}});
  EXPECT_EQ(std::vector<s32>({a.MarketNo, a.Commission, a.ItemIndex, a.ItemNo, a.ItemStacks}), std::vector<s32>(5, 0));
  EXPECT_EQ(a.LastCommand, 4);
  EXPECT_EQ(a.LastResult, 0);
  deliver({4, -1, 1, 3, hex("78000000 04003412 0c000000"), {}});
  EXPECT_EQ(std::vector<s32>({a.MarketNo, a.Commission, a.ItemIndex, a.ItemNo, a.ItemStacks}),
            std::vector<s32>({3, 120, 4, 0x1234, 12}));
  EXPECT_EQ(a.LastResult, 1);
  // The refusals come before the terms are touched; without a zone record it is refused.
  EXPECT_EQ(SendAuction_AskCommit(-1, 4, 1, 1), 0);
  EXPECT_EQ(a.Commission, 120);
  gcZoneSendQueClose();
  EXPECT_EQ(SendAuction_AskCommit(1, 1, 1, 1), 0);
}

// The slot replies: the parcel copied into the named slot whatever the result, the change bit
// set, the slots in use recounted; a slot outside 0..7 changes none but the last command and
// result are kept.
TEST_F(Auction, SlotRepliesCopyTheirParcel) {
  const Parcel listed{auc_stat::LOTIN_DONE, 9, "Sample01", 0x0042, 12, 3, 5000, 1, 77, 123456};
  struct Case {
    const char* what;
    std::vector<Reply> before;
    Reply reply;
    int slot;  // the slot to check, -1 none
    u8 stat;
    s32 useCount;
    u32 dirty;
  };
  const std::vector<Case> cases = {
      {"lot-in, success", {}, {11, 3, 1, 0, Bytes(12, 0), listed}, 3, auc_stat::LOTIN_DONE, 1, 0x08},
      {"lot-in, refused: still copied", {}, {11, 2, -15, 0, Bytes(12, 0), listed}, 2, auc_stat::LOTIN_DONE, 1, 0x04},
      {"work of two slots", {{10, 0, 1, 0, Bytes(12, 0), listed}}, {10, 7, 1, 0, Bytes(12, 0), listed}, 7,
       auc_stat::LOTIN_DONE, 2, 0x81},
      {"a cleared slot is free", {{13, 4, 1, 0, Bytes(12, 0), listed}, {14, 5, 1, 0, Bytes(12, 0), listed}},
       {16, 4, 1, 0, Bytes(12, 0), {}}, 4, auc_stat::NONE, 1, 0x30},
      {"a bid", {}, {14, 0, 1, 0, Bytes(12, 0), {auc_stat::BID_SUCCESS, 0, "Seller", 7, 1, 1, 90, 1, 5, 6}}, 0,
       auc_stat::BID_SUCCESS, 1, 0x01},
      {"withdrawn", {}, {12, 6, 1, 0, Bytes(12, 0), {auc_stat::CANCEL_DONE, 0, ""}}, 6, auc_stat::CANCEL_DONE, 1, 0x40},
      {"collected", {}, {15, 1, 1, 0, Bytes(12, 0), {auc_stat::SOLD_POST_CHKED, 0, ""}}, 1, auc_stat::SOLD_POST_CHKED, 1, 0x02},
      {"slot 8", {{11, 3, 1, 0, Bytes(12, 0), listed}}, {11, 8, 1, 0, Bytes(12, 0), listed}, -1, 0, 1, 0x08},
      {"slot -1", {}, {10, -1, -3, 0, Bytes(12, 0), listed}, -1, 0, 0, 0},
      {"slot -128", {}, {16, -128, 1, 0, Bytes(12, 0), listed}, -1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sys() = {};
    for (const Reply& b : c.before) deliver(b);
    EXPECT_EQ(deliver(c.reply), 1);
    EXPECT_EQ(sys().UseCount, c.useCount);
    EXPECT_EQ(sys().DirtyBit, c.dirty);
    EXPECT_EQ(sys().LastCommand, c.reply.command);
    EXPECT_EQ(sys().LastResult, c.reply.result);
    if (c.slot >= 0) {
      EXPECT_EQ(sys().AucBoxCli[c.slot].Stat, c.stat);
    }
  }
  // Every field but the item index is copied; a name filling its field is cut to 15.
  sys() = {};
  deliver({11, 3, 1, 0, Bytes(12, 0), {auc_stat::LOTIN_DONE, 9, "ABCDEFGHIJKLMNOP", 0x0042, 12, 3, 5000, 1, 77, 123456}});
  const GP_AUC_BOX& b = sys().AucBoxCli[3];
  EXPECT_EQ(b.ItemIndex, 0);
  EXPECT_STREQ(b.Name, "ABCDEFGHIJKLMNO");
  EXPECT_EQ(b.ItemNo, 0x42);
  EXPECT_EQ(b.ItemQuantity, 12);
  EXPECT_EQ(b.ItemCategory, 3);
  EXPECT_EQ(b.Price, 5000u);
  EXPECT_EQ(b.MarketNo, 1u);
  EXPECT_EQ(b.LotNo, 77u);
  EXPECT_EQ(b.TimeStamp, 123456u);
}

// The window and list replies: the menu reply records nothing, the item list's records its
// command; short records and a missing zone record change nothing.
TEST_F(Auction, OtherRepliesAndShortRecords) {
  deliver({2, -1, 1, 0, Bytes(12, 0), {}});
  EXPECT_EQ(sys().LastCommand, 0);
  deliver({5, -1, -10, 0, Bytes(12, 0), {}});
  EXPECT_EQ(sys().LastCommand, 5);
  EXPECT_EQ(sys().LastResult, -10);
  for (u8 command : {2, 4, 5, 10, 11, 12, 13, 14, 15, 16}) {
    SCOPED_TRACE(int(command));
    sys() = {};
    Reply r{command, 3, 1, 2, hex("78000000 04003412 0c000000"), {auc_stat::LOTIN_DONE, 0, "Anna"}};
    r.size = 56;
    EXPECT_EQ(deliver(r), 1);
    EXPECT_EQ(sys().LastCommand, 0);
    EXPECT_EQ(sys().DirtyBit, 0u);
    EXPECT_EQ(sys().Commission, 0);
    Bytes b = Reply{command, 3, 1, 2, Bytes(12, 0), {auc_stat::LOTIN_DONE, 0, ""}}.bytes();
    EXPECT_EQ(handler(command)(nullptr, GP_GAME::at(b.data())), 1);
    EXPECT_EQ(handler(command)(pGlobalNowZone, nullptr), 1);
  }
}

// The log: the requests' arguments, the packets both ways with their names, a full queue.
TEST_F(Auction, LogLines) {
  {
    eetest::LogCapture log;
    SendAuction_LotIn(3, 10, 999999999, 1);
    const std::string all = log.tty() + log.lines();
    EXPECT_NE(all.find("SendAuction_LotIn( 3, ix10, 999999999G, @1 )\n"), std::string::npos) << all;
    EXPECT_NE(all.find("S/auc LOT_IN[3] FAIL(0)\n NONE ()\n i#0 q:0 c:0 p:0 m:0 L#0\n TS:0\n"), std::string::npos) << all;
  }
  {
    eetest::LogCapture log;
    deliver({14, 2, -59, 1, Bytes(12, 0), {auc_stat::BID_FAIL, 0, "Seller", 7, 1, 2, 90, 1, 5, 6}});
    deliver({10, 2, -99, 0, Bytes(12, 0), {}});
    deliver({17, 2, 3, 0, Bytes(12, 0), {}});
    const std::string all = log.tty() + log.lines();
    EXPECT_NE(all.find("RecvAuc_Bid("), std::string::npos) << all;
    EXPECT_NE(all.find("R/auc BID[2] ERR_CAN_NOT_BUY(1)\n BID_FAIL (Seller)\n i#7 q:1 c:2 p:90 m:1 L#5\n TS:6\n"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("R/auc WORK_CHECK[2] ERRORs(0)\n"), std::string::npos) << all;
    EXPECT_NE(all.find("R/auc SUMMARY[2] \?\?\?(0)\n"), std::string::npos) << all;
  }
  while (gcZoneSendQueSearch(GP_CLI_COMMAND_AUC, 1, 0)) {
  }
  struct Case {
    std::function<signed char()> call;
    const char* logged;
  } cases[] = {
      {[] { return SendAuction_work(-1); }, "SendAuc_work(), NULL = gcZoneSendQueSearch()\n"},
      {[] { return SendAuction_LotIn(0, 1, 1, 1); }, "SendAuction_LotIn(), NULL = gcZoneSendQueSearch()\n"},
      {[] { return SendAuction_Bid(0, 1, 1, 1); }, "SendAuction_Bid(), NULL = gcZoneSendQueSearch()\n"},
      {[] { return SendAuction_Clear(0); }, "SendAuction_Clear(), NULL = gcZoneSendQueSearch()\n"},
      {[] { return SendAuction_MenuControl(2); }, "SendAuction_MenuControl( 2 )\n"},
      {[] { return SendAuction_AskCommit(1, 2, 3, 4); }, "SendAuction_AskCommit( 1, 2, 3, 4 )\n"},
      {[] { return SendAuction_Info(); }, "SendAuction_Info()\n"},
  };
  for (const Case& c : cases) {
    eetest::LogCapture log;
    EXPECT_EQ(c.call(), 0);
    EXPECT_NE((log.tty() + log.lines()).find(c.logged), std::string::npos) << log.tty() << log.lines();
  }
  EXPECT_STREQ(getAUCcomStr(7), "(7)");
  EXPECT_STREQ(getAUCstatStr(22), "BACK_POST_CHKED");
  EXPECT_STREQ(getAUCstatStr(23), "???");
}

}  // namespace auction_test

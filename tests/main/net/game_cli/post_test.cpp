// The delivery box on a detached zone record: every request's bytes and argument checks, a
// full queue, the replies of the twelve sub-commands over the client copy of both boxes (which
// results update which slot, the change bits and use counts, the NONE state, unchanged
// states, replies naming no slot, the fixed boxes, the check counts, short records), the
// change-bit walkers and the log lines.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_post.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/net/game_cli/black_fixture.h"

namespace post_test {

using Bytes = std::vector<u8>;

Bytes hex(const std::string& digits) {
  std::string d;
  for (char c : digits)
    if (c != ' ') d += c;
  Bytes b;
  for (std::size_t i = 0; i + 1 < d.size(); i += 2) b.push_back(static_cast<u8>(std::stoi(d.substr(i, 2), nullptr, 16)));
  return b;
}
// A name as 16 bytes of hexadecimal digits, zero-padded.
std::string name16(const std::string& s) {
  std::string out;
  char h[3];
  for (std::size_t i = 0; i < 16; ++i) {
    std::snprintf(h, sizeof h, "%02x", i < s.size() ? static_cast<unsigned char>(s[i]) : 0);
    out += h;
  }
  return out;
}

const GC_POST_SYS& sys() { return pGlobalNowZone->PostSys; }

// The slot state of a reply: Stat, the name, the three words, the item.
struct State {
  u32 stat = 0;
  std::string name;
  u32 id = 0, time = 0;
  s32 work = 0;
  u16 itemNo = 0;
  u32 kind = 0, stack = 0;
};

// A reply record (command 75, 60 bytes) in a buffer of 260.
struct Reply {
  u8 command = 0;
  s8 box = -1, pwork = -1, iwork = -1;
  s32 stacks = -1;
  s8 result = 1, p1 = -1, p2 = -1, p3 = -1;
  State state;
  unsigned size = 60;
  Bytes bytes() const {
    Bytes b(GP_GAME::kSizeMax, 0);
    le::store16(b.data(), static_cast<u16>(GP_SERV_COMMAND_PBX_RESULT | (size / 4) << 9));
    b[4] = command;
    b[5] = static_cast<u8>(box);
    b[6] = static_cast<u8>(pwork);
    b[7] = static_cast<u8>(iwork);
    le::store32(&b[8], static_cast<u32>(stacks));
    b[12] = static_cast<u8>(result);
    b[13] = static_cast<u8>(p1);
    b[14] = static_cast<u8>(p2);
    b[15] = static_cast<u8>(p3);
    le::store32(&b[16], state.stat);
    std::memcpy(&b[20], state.name.data(), std::min<std::size_t>(state.name.size(), 16));
    le::store32(&b[36], state.id);
    le::store32(&b[40], state.time);
    le::store32(&b[44], static_cast<u32>(state.work));
    le::store16(&b[48], state.itemNo);
    le::store32(&b[52], state.kind);
    le::store32(&b[56], state.stack);
    return b;
  }
};

char (*const kHandlers[])(GC_ZONE*, GP_GAME*) = {
    nullptr,          ReplyReqPost_work,   ReplyReqPost_set,    ReplyReqPost_send,  ReplyReqPost_cancel,
    ReplyReqPost_check, ReplyReqPost_recv, ReplyReqPost_confirm, ReplyReqPost_accept, ReplyReqPost_reject,
    ReplyReqPost_get, ReplyReqPost_clear,  ReplyReqPost_query};

char deliver(const Reply& r) {
  Bytes b = r.bytes();
  return kHandlers[r.command](pGlobalNowZone, GP_GAME::at(b.data()));
}

class Post : public ::testing::Test {
 protected:
  void SetUp() override {
    gcZoneSendQueClose();
    gcZoneSendQueOpen(8);
  }
  void TearDown() override { gcZoneSendQueClose(); }
};

// Each request as the queue committed it: 32 bytes of command 77, the bytes after the header.
TEST_F(Post, RequestsSendTheirFieldsAndRefuseBadArguments) {
  struct Case {
    const char* what;
    std::function<signed char()> call;
    std::string data;  // the 28 bytes after the header in hexadecimal; empty: refused
  };
  const std::string none = name16("");
  const std::vector<Case> cases = {
      // Set: the box is always the outgoing one, the name's first letter upper-cased.
      {"set, three lower-case letters", [] { return SendReqPost_set(1, 3, 5, 2, "abc"); },
       "02020305 02000000 00000000" + name16("Abc")},
      {"set, all slots, 15 characters", [] { return SendReqPost_set(2, -1, 80, 12, "walker012345678"); },
       "0202ff50 0c000000 00000000" + name16("Walker012345678")},
      {"set, upper-case and digits kept", [] { return SendReqPost_set(2, 0, 0, 1, "9ab"); },
       "02020000 01000000 00000000" + name16("9ab")},
      {"set, a name of 2", [] { return SendReqPost_set(2, 3, 5, 2, "ab"); }, ""},
      {"set, a name of 16", [] { return SendReqPost_set(2, 3, 5, 2, "abcdefghijklmnop"); }, ""},
      {"set, no name", [] { return SendReqPost_set(2, 3, 5, 2, nullptr); }, ""},
      {"set, slot 8", [] { return SendReqPost_set(2, 8, 5, 2, "Anna"); }, ""},
      {"set, item work 81", [] { return SendReqPost_set(2, 3, 81, 2, "Anna"); }, ""},
      {"set, item work -1", [] { return SendReqPost_set(2, 3, -1, 2, "Anna"); }, ""},
      {"set, no stacks", [] { return SendReqPost_set(2, 3, 5, 0, "Anna"); }, ""},
      // Work: -1 names the incoming box.
      {"work, no box", [] { return SendReqPost_work(-1, 3); }, "0101 03ff ffffffff 00000000" + none},
      {"work, outgoing, all slots", [] { return SendReqPost_work(2, -1); }, "0102 ffff ffffffff 00000000" + none},
      {"work, box 0", [] { return SendReqPost_work(0, 1); }, ""},
      {"work, slot 8", [] { return SendReqPost_work(1, 8); }, ""},
      {"work, slot -2", [] { return SendReqPost_work(1, -2); }, ""},
      // Send and cancel: always the outgoing box, a slot needed.
      {"send", [] { return SendReqPost_send(1, 4); }, "0302 04ff ffffffff 00000000" + none},
      {"send, all slots", [] { return SendReqPost_send(2, -1); }, ""},
      {"cancel", [] { return SendReqPost_cancel(0, 7); }, "0402 07ff ffffffff 00000000" + none},
      {"cancel, slot 8", [] { return SendReqPost_cancel(2, 8); }, ""},
      // Check: a box outside -1..2 becomes -1.
      {"check 7", [] { return SendReqPost_check(7); }, "05ff ffff ffffffff 00000000" + none},
      {"check -5", [] { return SendReqPost_check(-5); }, "05ff ffff ffffffff 00000000" + none},
      {"check 2", [] { return SendReqPost_check(2); }, "0502 ffff ffffffff 00000000" + none},
      {"check 0", [] { return SendReqPost_check(0); }, "0500 ffff ffffffff 00000000" + none},
      // Receive: the incoming box; the count goes in the item work only for all slots.
      {"recv one slot", [] { return SendReqPost_recv(1, 4, -1); }, "0601 0401 ffffffff 00000000" + none},
      {"recv all, no count", [] { return SendReqPost_recv(1, -1, -1); }, ""},
      {"recv all, 8", [] { return SendReqPost_recv(2, -1, 8); }, "0601 ff08 ffffffff 00000000" + none},
      {"recv all, 0", [] { return SendReqPost_recv(1, -1, 0); }, "0601 ff00 ffffffff 00000000" + none},
      {"recv all, 9", [] { return SendReqPost_recv(1, -1, 9); }, ""},
      {"recv slot 8", [] { return SendReqPost_recv(1, 8, 0); }, ""},
      {"confirm", [] { return SendReqPost_confirm(); }, "07ff ffff ffffffff 00000000" + none},
      {"accept", [] { return SendReqPost_accept(2, 0); }, "0801 00ff ffffffff 00000000" + none},
      {"accept, all slots", [] { return SendReqPost_accept(1, -1); }, ""},
      {"reject", [] { return SendReqPost_reject(1, 7); }, "0901 07ff ffffffff 00000000" + none},
      {"reject, slot 8", [] { return SendReqPost_reject(1, 8); }, ""},
      // Get: -1 names the incoming box; item work -1 to 80.
      {"get, no box, no work", [] { return SendReqPost_get(-1, 2, -1); }, "0a01 02ff ffffffff 00000000" + none},
      {"get, outgoing, work 80", [] { return SendReqPost_get(2, 3, 80); }, "0a02 0350 ffffffff 00000000" + none},
      {"get, work 81", [] { return SendReqPost_get(2, 3, 81); }, ""},
      {"get, box 3", [] { return SendReqPost_get(3, 3, 1); }, ""},
      {"get, slot 8", [] { return SendReqPost_get(1, 8, 1); }, ""},
      // Clear: a box and a slot named.
      {"clear", [] { return SendReqPost_clear(1, 0); }, "0b01 00ff ffffffff 00000000" + none},
      {"clear, no box", [] { return SendReqPost_clear(-1, 0); }, ""},
      {"clear, all slots", [] { return SendReqPost_clear(2, -1); }, ""},
      // Query: the first 15 characters of the name.
      {"query", [] { return SendReqPost_query("walker01"); }, "0cff ffff ffffffff 00000000" + name16("Walker01")},
      {"query, long", [] { return SendReqPost_query("abcdefghijklmnopqrst"); },
       "0cff ffff ffffffff 00000000" + name16("Abcdefghijklmno")},
      {"query, no name", [] { return SendReqPost_query(nullptr); }, ""},
      // The windows' open and close.
      {"open the delivery box", [] { return SendReq_Post_Delivery_Control(13); }, "0dff ffff ffffffff 00000000" + none},
      {"close", [] { return SendReq_Post_Delivery_Control(15); }, "0fff ffff ffffffff 00000000" + none},
      {"control 12", [] { return SendReq_Post_Delivery_Control(12); }, ""},
      {"control 16", [] { return SendReq_Post_Delivery_Control(16); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const signed char r = c.call();
    const std::vector<gctest::Sent> sent = gctest::requests();
    if (c.data.empty()) {
      EXPECT_EQ(r, 0);
      EXPECT_TRUE(sent.empty());
      continue;
    }
    EXPECT_EQ(r, 1);
    ASSERT_TRUE(gctest::oneRequest(sent, GP_CLI_COMMAND_PBX, 32));
    EXPECT_EQ(Bytes(sent[0].bytes.begin() + 4, sent[0].bytes.end()), hex(c.data));
  }
}

// Requests take no minimum interval and never take over an earlier one; a full queue and a
// missing zone record queue nothing and say so.
TEST_F(Post, FullQueueAndNoZoneRecord) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(SendReqPost_check(1), 1);
  EXPECT_EQ(gctest::requests().size(), 3u) << "three requests within a millisecond, none merged";
  gcZoneSendQueClose();
  gcZoneSendQueOpen(2);
  while (gcZoneSendQueSearch(GP_CLI_COMMAND_PBX, 1, 0)) {
  }
  struct Case {
    std::function<signed char()> call;
    const char* logged;
  } cases[] = {
      {[] { return SendReqPost_work(1, 0); }, "SendReqPost_work(), NULL = gcZoneSendQueSearch()\n"},
      {[] { return SendReqPost_set(2, 0, 1, 1, "Anna"); }, "SendReqPost_set(), NULL = gcZoneSendQueSearch()\n"},
      {[] { return SendReqPost_check(7); }, "SendReqPost_check( -1 ), NULL = gcZoneSendQueSearch()\n"},
      {[] { return SendReqPost_clear(1, 1); }, "SendReqPost_clear(), NULL = gcZoneSendQueSearch()\n"},
      {[] { return SendReq_Post_Delivery_Control(14); }, "SendReq_PostDeliveryControl(14), NULL = gcZoneSendQueSearch()\n"},
  };
  for (const Case& c : cases) {
    eetest::LogCapture log;
    EXPECT_EQ(c.call(), 0);
    EXPECT_NE((log.tty() + log.lines()).find(c.logged), std::string::npos) << log.tty() << log.lines();
  }
  eetest::LogCapture log;
  EXPECT_EQ(SendReqPost_query(nullptr), 0);
  EXPECT_NE((log.tty() + log.lines()).find("SendReqPost_query() whom=NULL\n"), std::string::npos);
  gcZoneSendQueClose();
  EXPECT_EQ(SendReqPost_confirm(), 0);
}

// The replies over the client copy: which results update which slot, the change bits and use
// counts, and what every reply records.
TEST_F(Post, RepliesUpdateTheCopyByTheirResults) {
  const State set{post_stat::SET, "Anna", 7, 100, 5, 0x1234, 1, 3};
  const State going{post_stat::SEND_GOING, "Anna", 7, 100, 5, 0x1234, 1, 3};
  const State arrived{post_stat::RECV_DONE, "Bert", 9, 200, 4, 0x0042, 4, 1};
  struct Slot {
    int box, pwork;
    u32 stat;
    u16 itemNo;
    u32 stack;
  };
  struct Case {
    const char* what;
    std::vector<Reply> before;  // replies that set the copy up (their bits are cleared)
    Reply reply;
    std::vector<Slot> slots;  // the slots to check afterwards
    u32 dirty;
    s32 useOut, useInc;
  };
  const u32 reply = kPostDirtyReply, changed = kPostDirtyChanged;
  const std::vector<Case> cases = {
      {"set, success: outgoing slot and its count", {}, {2, 2, 3, 5, 3, 1, 1, -1, -1, set},
       {{2, 3, post_stat::SET, 0x1234, 3}}, reply | changed | 0x08 | kPostDirtyOutCount, 1, 0},
      {"set, interim: nothing", {}, {2, 2, 3, 5, 3, 2, 1, -1, -1, set}, {{2, 3, 0, 0, 0}}, reply, 0, 0},
      {"send, interim: updated", {}, {3, 2, 3, -1, -1, 2, -1, -1, -1, going},
       {{2, 3, post_stat::SEND_GOING, 0x1234, 3}}, reply | changed | 0x08, 0, 0},
      {"cancel, failure: nothing", {}, {4, 2, 3, -1, -1, -32, 1, -1, -1, going}, {{2, 3, 0, 0, 0}}, reply, 0, 0},
      {"same state, new item, no count: no slot bit",
       {{2, 2, 3, 5, 3, 1, -1, -1, -1, set}},
       {2, 2, 3, 5, 3, 1, -1, -1, -1, {post_stat::SET, "Anna", 7, 100, 5, 0x0999, 1, 9}},
       {{2, 3, post_stat::SET, 0x0999, 9}}, reply, 0, 0},
      {"same state with a count: bit 28 with the count's",
       {{2, 2, 3, 5, 3, 1, -1, -1, -1, set}},
       {2, 2, 3, 5, 3, 1, 2, -1, -1, set},
       {{2, 3, post_stat::SET, 0x1234, 3}}, reply | changed | kPostDirtyOutCount, 2, 0},
      {"NONE zeroes the item",
       {{2, 2, 3, 5, 3, 1, -1, -1, -1, set}},
       {1, 2, 3, -1, -1, 1, 0, -1, -1, {post_stat::NONE, "Anna", 7, 100, 5, 0x1234, 1, 3}},
       {{2, 3, post_stat::NONE, 0, 0}}, reply | changed | 0x08 | kPostDirtyOutCount, 0, 0},
      {"recv, interim: incoming slot", {}, {6, 1, 2, 1, -1, 2, 1, -1, -1, arrived},
       {{1, 2, post_stat::RECV_DONE, 0x42, 1}}, reply | changed | (1u << 14) | kPostDirtyIncCount, 0, 1},
      {"accept: incoming", {}, {8, 1, 7, -1, -1, 1, -1, -1, -1, {post_stat::ACCEPT, "Bert", 9, 200, 4, 0x42, 4, 1}},
       {{1, 7, post_stat::ACCEPT, 0x42, 1}}, reply | changed | (1u << 19), 0, 0},
      {"reject, interim: incoming", {}, {9, 1, 0, -1, -1, 2, -1, -1, -1, {post_stat::REJECTING, "Bert", 9, 200, 4, 0x42, 4, 1}},
       {{1, 0, post_stat::REJECTING, 0x42, 1}}, reply | changed | (1u << 12), 0, 0},
      {"work, box 1", {}, {1, 1, 5, -1, -1, 1, 3, -1, -1, arrived},
       {{1, 5, post_stat::RECV_DONE, 0x42, 1}, {2, 5, 0, 0, 0}}, reply | changed | (1u << 17) | kPostDirtyIncCount, 0, 3},
      {"work, interim: nothing", {}, {1, 1, 5, -1, -1, 2, 3, -1, -1, arrived}, {{1, 5, 0, 0, 0}}, reply, 0, 0},
      {"get, outgoing", {}, {10, 2, 0, 1, -1, 1, -1, -1, -1, {post_stat::CANCEL_DONE, "Anna", 7, 100, 5, 0x1234, 1, 3}},
       {{2, 0, post_stat::CANCEL_DONE, 0x1234, 3}}, reply | changed | 0x01, 0, 0},
      {"clear, incoming", {{6, 1, 6, 1, -1, 1, -1, -1, -1, arrived}},
       {11, 1, 6, -1, -1, 1, 0, -1, -1, {}},
       {{1, 6, post_stat::NONE, 0, 0}}, reply | changed | (1u << 18) | kPostDirtyIncCount, 0, 0},
      {"confirm, success: outgoing", {}, {7, 2, 1, -1, -1, 1, -1, -1, -1, {post_stat::ACCEPTED_BY, "Anna", 7, 100, 5, 0x1234, 1, 3}},
       {{2, 1, post_stat::ACCEPTED_BY, 0x1234, 3}}, reply | changed | 0x02, 0, 0},
      {"confirm, nothing to confirm: the count only", {}, {7, 2, 1, -1, -1, -23, 4, -1, -1, going},
       {{2, 1, 0, 0, 0}}, reply | changed | kPostDirtyOutCount, 4, 0},
      // The slot comes from the handler's box, its bits and count from the reply's box.
      {"recv naming the outgoing box", {}, {6, 2, 2, 1, -1, 1, 1, -1, -1, arrived},
       {{1, 2, post_stat::RECV_DONE, 0x42, 1}, {2, 2, 0, 0, 0}}, reply | changed | 0x04 | kPostDirtyOutCount, 1, 0},
      // Replies that name no slot change none.
      {"box 3", {}, {2, 3, 3, 5, 3, 1, 1, -1, -1, set}, {{2, 3, 0, 0, 0}, {1, 3, 0, 0, 0}}, reply, 0, 0},
      {"box -1", {}, {1, -1, 3, 5, 3, 1, 1, -1, -1, set}, {{2, 3, 0, 0, 0}, {1, 3, 0, 0, 0}}, reply, 0, 0},
      {"box 0 for a fixed box", {}, {3, 0, 3, 5, 3, 1, 1, -1, -1, going}, {{2, 3, 0, 0, 0}}, reply, 0, 0},
      {"slot 8", {}, {10, 2, 8, 5, 3, 1, 1, -1, -1, set}, {{2, 7, 0, 0, 0}}, reply, 0, 0},
      {"slot -1", {}, {11, 1, -1, 5, 3, 1, 1, -1, -1, arrived}, {{1, 0, 0, 0, 0}}, reply, 0, 0},
      {"slot 127", {}, {8, 1, 127, 5, 3, 1, 1, -1, -1, arrived}, {{1, 7, 0, 0, 0}}, reply, 0, 0},
      {"query", {}, {12, -1, -1, -1, -1, 1, -1, -1, -1, set}, {{2, 0, 0, 0, 0}}, reply, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pGlobalNowZone->PostSys = {};
    for (const Reply& b : c.before) deliver(b);
    pGlobalNowZone->PostSys.Post_DirtyBit = 0;
    pGlobalNowZone->PostSys.Post_UseCount_out = pGlobalNowZone->PostSys.Post_UseCount_inc = 0;
    EXPECT_EQ(deliver(c.reply), 1);
    for (const Slot& s : c.slots) {
      const GC_POST_BOX& b = s.box == 1 ? sys().PostBoxCli_inc[s.pwork] : sys().PostBoxCli_out[s.pwork];
      EXPECT_EQ(b.Stat, s.stat) << "box " << s.box << " slot " << s.pwork;
      EXPECT_EQ(b.ItemNo, s.itemNo) << "box " << s.box << " slot " << s.pwork;
      EXPECT_EQ(b.Stack, s.stack) << "box " << s.box << " slot " << s.pwork;
    }
    EXPECT_EQ(sys().Post_DirtyBit, c.dirty) << std::hex << sys().Post_DirtyBit;
    EXPECT_EQ(sys().Post_UseCount_out, c.useOut);
    EXPECT_EQ(sys().Post_UseCount_inc, c.useInc);
    EXPECT_EQ(sys().Post_LastCommand, c.reply.command);
    EXPECT_EQ(sys().Post_LastResult, c.reply.result);
  }
}

// A slot's sides: the send side's fields, then the receive side's over the same bytes; a name
// that fills its field is cut to 15 characters so it always ends.
TEST_F(Post, SlotSidesAndNames) {
  deliver({2, 2, 4, 5, 3, 1, -1, -1, -1, {post_stat::SET, "Anna", 0x01020304, 0x0A0B0C0D, 6, 0x1234, 2, 3}});
  const GC_POST_BOX& out = sys().PostBoxCli_out[4];
  EXPECT_STREQ(out.pbox_tag.Send.To, "Anna");
  EXPECT_EQ(out.pbox_tag.Send.RequestID, 0x01020304u);
  EXPECT_EQ(out.pbox_tag.Send.RequestTime, 0x0A0B0C0Du);
  EXPECT_EQ(out.pbox_tag.Send.ItemWorkNo, 6);
  EXPECT_EQ(out.Kind, SAVE_ITEM_KIND_EVENT);
  deliver({6, 1, 4, 1, -1, 1, -1, -1, -1, {post_stat::RECV_DONE, "ABCDEFGHIJKLMNOP", 9, 10, 7, 0x42, 4, 1}});
  const GC_POST_BOX& inc = sys().PostBoxCli_inc[4];
  EXPECT_STREQ(inc.pbox_tag.Recv.From, "ABCDEFGHIJKLMNO");
  EXPECT_EQ(inc.pbox_tag.Recv.OpponentPBoxNo, 7);
  EXPECT_EQ(inc.Kind, SAVE_ITEM_KIND_WEAPON);
}

// The check reply: the post or the receipt count, or neither when both or none are reported;
// only with result 1.
TEST_F(Post, CheckReplyCounts) {
  struct Case {
    s8 result, post, receipt;
    s32 postArrival, receiptArrival;
    u32 bits;
    const char* logged;
  } cases[] = {
      {1, 3, -1, 3, 0, kPostDirtyPost, " 3 in \"post\" box.\n"},
      {1, -1, 2, 0, 2, kPostDirtyReceipt, " 2 in \"receipt\" box.\n"},
      {1, 1, 1, 0, 0, 0, "(1,1)<check request wrong>\n"},
      {1, -1, -1, 0, 0, 0, "(-1,-1)<check request wrong>\n"},
      {0, 3, -1, 0, 0, 0, " FAIL\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.result) << " " << int(c.post) << " " << int(c.receipt));
    pGlobalNowZone->PostSys = {};
    eetest::LogCapture log;
    EXPECT_EQ(deliver({5, 1, -1, -1, -1, c.result, 5, c.post, c.receipt, {}}), 1);
    EXPECT_EQ(sys().Post_postArrival, c.postArrival);
    EXPECT_EQ(sys().Post_receiptArrival, c.receiptArrival);
    EXPECT_EQ(sys().Post_DirtyBit, c.bits | kPostDirtyReply);
    EXPECT_EQ(sys().Post_UseCount_inc, 0) << "the check reports no use count";
    EXPECT_NE((log.tty() + log.lines()).find(c.logged), std::string::npos) << log.tty() << log.lines();
  }
}

// A record shorter than the reply is reported and changes nothing; without a zone record a
// reply is only logged.
TEST_F(Post, ShortRecordsAndNoZoneRecord) {
  for (int command = 1; command <= 12; ++command) {
    SCOPED_TRACE(command);
    pGlobalNowZone->PostSys = {};
    Reply r{static_cast<u8>(command), 2, 3, 5, 3, 1, 1, 1, -1, {post_stat::SET, "Anna", 7, 100, 5, 0x1234, 1, 3}};
    r.size = 56;
    EXPECT_EQ(deliver(r), 0);
    EXPECT_EQ(sys().Post_DirtyBit, 0u);
    EXPECT_EQ(sys().Post_LastCommand, 0);
    Bytes b = Reply{static_cast<u8>(command), 2, 3, 5, 3, 1, 1, 1, -1, {post_stat::SET, "Anna"}}.bytes();
    EXPECT_EQ(kHandlers[command](nullptr, GP_GAME::at(b.data())), 1);
    EXPECT_EQ(kHandlers[command](pGlobalNowZone, nullptr), 0);
  }
}

// The change-bit walkers take the lowest slot bit each time and leave the other bits.
TEST_F(Post, DirtyWalks) {
  pGlobalNowZone->PostSys.Post_DirtyBit = (1u << 2) | (1u << 5) | (1u << 13) | kPostDirtyReply;
  std::vector<int> out;
  for (int i = 0; i < 3; ++i) out.push_back(checkPostBoxCli_dirty_outgo(pGlobalNowZone));
  EXPECT_EQ(out, (std::vector<int>{2, 5, -1}));
  EXPECT_EQ(sys().Post_DirtyBit, (1u << 13) | kPostDirtyReply);
  EXPECT_EQ(checkPostBoxCli_dirty_income(pGlobalNowZone), 1);
  EXPECT_EQ(checkPostBoxCli_dirty_income(pGlobalNowZone), -1);
  EXPECT_EQ(sys().Post_DirtyBit, kPostDirtyReply);
  EXPECT_EQ(checkPostBoxCli_dirty_outgo(nullptr), -1);
}

// The log: the reply line with the names, a failing result's name, the work reply's notes,
// the clear reply's dump of the slot, and the names of codes out of the tables.
TEST_F(Post, LogLines) {
  struct Case {
    Reply reply;
    std::vector<std::string> logged;
  } cases[] = {
      {{3, 2, 1, -1, -1, 2, 1, -1, -1, {post_stat::SEND_GOING, "Anna"}}, {"<COM_SEND: 2 1 -1, -1, INTERIM: 1 -1 -1>\n"}},
      {{2, 2, 1, 5, 3, -68, -1, -1, -1, {}}, {"<COM_SET: 2 1 5, 3, LESS_ITEM_STACKS: -1 -1 -1>\n", " LESS_ITEM_STACKS\n"}},
      {{1, 3, 9, 4, -1, 1, -1, -1, -1, {}}, {"(!work, box=3, pWno=9\n", "<fail> PWno=9 iWno=4"}},
      {{1, 1, 2, 4, -1, -99, -1, -1, -1, {}}, {" (unknown)\n", "<fail> PWno=2 iWno=4"}},
      {{10, 0, 2, 4, -1, 1, -1, -1, -1, {}}, {"(!get, box=0, pWno=2\n"}},
      {{11, 2, 2, -1, -1, 1, -1, -1, -1, {post_stat::CANCEL_DONE, "Anna", 7, 100, 5, 0x1234, 1, 3}},
       {"<clearing postWork>\n[Out 2] Stat:CANCEL_DONE\n To:Anna ID:7 t:100\n iW#:5 (i# 4660, 3)\n"}},
      {{11, 1, 2, -1, -1, 1, -1, -1, -1, {post_stat::GET, "Bert", 9, 200, 4, 0x42, 4, 1}},
       {"[Inc 1] Stat:GET\n From:Bert ID:9 t:200\n PBno:4 (i# 66, 1)\n"}},
  };
  for (const Case& c : cases) {
    eetest::LogCapture log;
    deliver(c.reply);
    for (const std::string& l : c.logged) EXPECT_NE((log.tty() + log.lines()).find(l), std::string::npos) << l << "\n" << log.tty() << log.lines();
  }
  EXPECT_STREQ(getPBXresStr(-71), "PROB_INVENTRY_FULL");
  EXPECT_STREQ(getPBXresStr(3), "(unknown)");
  EXPECT_STREQ(getPBXcomStr(15), "COM_POSTAL_CLOSE");
  EXPECT_STREQ(getPBXcomStr(16), "COM_???");
  EXPECT_STREQ(getPBXstatStr(14), "GET");
  EXPECT_STREQ(getPBXstatStr(15), "???");
}

}  // namespace post_test

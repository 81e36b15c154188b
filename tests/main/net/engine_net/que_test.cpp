#include "main/net/engine_net/en_que.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "main/net/engine_net/en_acv.h"
#include "tests/main/net/engine_net/report_capture.h"

namespace {

// The zone connection's queue: 30 slots, 10 kept for GAMEOK and SUBMAPCHANGE.
class Queue : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(static_cast<void*>(que), 0, sizeof que);
    ASSERT_EQ(enQueInit(&sys, que, 30, 10), 1);
    ASSERT_EQ(enQueSpecialSet(&sys, GP_CLI_COMMAND_GAMEOK), 1);
    ASSERT_EQ(enQueSpecialSet(&sys, GP_CLI_COMMAND_SUBMAPCHANGE), 1);
    ASSERT_EQ(newHuffmanTable(&table, sizeof table), 0);
  }

  // A slot as the zone connection hands it out (ID set, Size2 and SendCnt 0), then filled with
  // `fill` and committed at `size` bytes.
  EN_QUE* take(unsigned int id, unsigned int key = 0) {
    EN_QUE* q = enQueSearch2(&sys, id, key, key);
    if (q) {
      q->Game.SetID(id);
      q->Game.SetSize2(0);
      q->Game.SetSendCnt(0);
    }
    return q;
  }
  EN_QUE* request(unsigned int id, unsigned int key, unsigned int size, unsigned char fill) {
    EN_QUE* q = take(id, key);
    if (q) {
      std::memset(q->Game.Data(), fill, size - 4);
      enQueSet(q, static_cast<int>(size), 0, reports.hooks());
    }
    return q;
  }

  struct Sub {
    unsigned int id;
    unsigned int sendCnt;
    unsigned char first;  // the first data byte
    bool operator==(const Sub&) const = default;
  };
  // Packs a datagram and lists its sub-packets.
  std::vector<Sub> pack(unsigned short my, unsigned short you, unsigned short check) {
    length = gpGamePacketSet(datagram, &sys, my, you, check, &table, reports.hooks());
    std::vector<Sub> subs;
    for (unsigned int at = 28; at < length;) {
      const GP_GAME* g = GP_GAME::at(datagram + at);
      subs.push_back({g->ID(), g->SendCnt(), g->Data()[0]});
      at += g->Size();
    }
    return subs;
  }

  ReportCapture reports;
  EN_QUE que[30];
  EN_QUE_SYS sys;
  HuffmanTable table;
  unsigned char datagram[10000];
  unsigned int length = 0;
};

TEST_F(Queue, TenSlotsAreKeptForTheSpecialCommands) {
  EXPECT_EQ(enQueFreeNum(&sys), 30);
  EXPECT_EQ(sys.FreeNum, 20);
  for (int i = 0; i < 21; ++i) ASSERT_NE(request(GP_CLI_COMMAND_POS, 0, 8, 0), nullptr) << i;
  EXPECT_EQ(sys.FreeNum, -1);  // counted down per commit, recounted by the packer
  const unsigned int refused = enQueOverFlowCount();
  EXPECT_EQ(take(GP_CLI_COMMAND_POS), nullptr);
  EXPECT_EQ(take(GP_CLI_COMMAND_CHAT_STD, 5), nullptr);
  EXPECT_EQ(enQueOverFlowCount(), refused + 2);
  // GAMEOK may go on until the ring is full: 29 of 30 in use.
  for (int i = 21; i < 29; ++i) ASSERT_NE(request(GP_CLI_COMMAND_GAMEOK, 0, 8, 0), nullptr) << i;
  EXPECT_EQ(take(GP_CLI_COMMAND_GAMEOK), nullptr);
  EXPECT_EQ(take(GP_CLI_COMMAND_SUBMAPCHANGE), nullptr);
  EXPECT_EQ(enQueFreeNum(&sys), 1);

  // All 29 go out (they are small) and come back free when acknowledged.
  EXPECT_EQ(pack(1, 0, 0).size(), 29u);
  EXPECT_EQ(sys.FreeNum, 0);
  EXPECT_TRUE(pack(2, 0, 1).empty());
  EXPECT_EQ(enQueFreeNum(&sys), 30);
  EXPECT_EQ(sys.FreeNum, 29);

  // Ten special commands at most; a queue needs a slot beyond its reserve.
  EXPECT_EQ(enQueInit(&sys, que, 30, 10), 1);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(enQueSpecialSet(&sys, static_cast<unsigned short>(i)), 1);
  EXPECT_EQ(enQueSpecialSet(&sys, 99), 0);
  EXPECT_EQ(enQueInit(&sys, que, 10, 10), 0);
}

TEST_F(Queue, AKeyedSearchTakesBackItsWaitingRequest) {
  EN_QUE* pos = request(GP_CLI_COMMAND_POS, 77, 8, 'a');
  request(GP_CLI_COMMAND_CHAT_STD, 0, 8, 'c');
  EXPECT_EQ(pack(1, 0, 0), (std::vector<Sub>{{21, 1, 'a'}, {181, 1, 'c'}}));
  const int free = sys.FreeNum;

  // Same command and key: the same slot again, written over and stamped anew.
  EXPECT_EQ(take(GP_CLI_COMMAND_POS, 77), pos);
  EXPECT_EQ(sys.QueOldUse, 1);
  std::memset(pos->Game.Data(), 'b', 4);
  enQueSet(pos, 8, 0, reports.hooks());
  EXPECT_EQ(sys.FreeNum, free);  // a reuse does not count as a new slot
  EXPECT_EQ(sys.QueOldUse, 0);
  // Another key or another command: a new slot.
  EXPECT_NE(request(GP_CLI_COMMAND_POS, 78, 8, 'd'), pos);
  EXPECT_NE(request(GP_CLI_COMMAND_CHARREQ, 77, 8, 'e'), pos);
  EXPECT_EQ(sys.FreeNum, free - 2);
  EXPECT_EQ(pack(2, 0, 0), (std::vector<Sub>{{21, 2, 'b'}, {181, 1, 'c'}, {21, 2, 'd'},
                                              {22, 2, 'e'}}));
}

TEST_F(Queue, ARekeyedRequestBehindAnAcknowledgedOneIsResentUntilAcknowledged) {
  EN_QUE* pos = request(GP_CLI_COMMAND_POS, 5, 8, 'a');
  EN_QUE* chat = request(GP_CLI_COMMAND_CHAT_STD, 0, 8, 'c');
  EXPECT_EQ(pack(1, 0, 0).size(), 2u);
  // The position report is replaced before the server's answer to datagram 1 arrives.
  EXPECT_EQ(take(GP_CLI_COMMAND_POS, 5), pos);
  std::memset(pos->Game.Data(), 'b', 4);
  enQueSet(pos, 8, 0, reports.hooks());

  // Datagram 1 acknowledged: the chat line is done, the new report is not.
  EXPECT_EQ(pack(2, 0, 1), (std::vector<Sub>{{21, 2, 'b'}}));
  EXPECT_EQ(pack(3, 0, 1), (std::vector<Sub>{{21, 2, 'b'}}));
  EXPECT_EQ(sys.ReadNo, static_cast<int>(pos - que));
  EXPECT_EQ(enQueFreeNum(&sys), 28);

  // A keyed request with no match reuses the acknowledged slot inside the window.
  EXPECT_EQ(request(GP_CLI_COMMAND_POS, 6, 8, 'x'), chat);
  EXPECT_EQ(pack(4, 0, 2), (std::vector<Sub>{{21, 4, 'x'}}));
  EXPECT_EQ(sys.ReadNo, static_cast<int>(chat - que));
  EXPECT_TRUE(pack(5, 0, 4).empty());
  EXPECT_EQ(enQueFreeNum(&sys), 30);
}

TEST_F(Queue, CommitsOutsideOneSubPacketAreRefusedBeforeTheSevenBitStore) {
  struct Case {
    int size, addSize;
    unsigned int size2;  // 0: refused
  };
  const Case cases[] = {
      {1, 0, 1},   {8, 0, 2},   {4, 253, 65}, {257, 0, 65},     {260, 0, 65},
      {261, 0, 0}, {256, 257, 0}, {0, 0, 0},  {8, -8, 0},       {INT_MAX, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " + " + std::to_string(c.addSize));
    reports.errors.clear();
    EN_QUE* q = take(GP_CLI_COMMAND_CHAT_STD);
    ASSERT_NE(q, nullptr);
    q->Game.SetSendCnt(9);
    enQueSet(q, c.size, c.addSize, reports.hooks());
    EXPECT_EQ(q->Size2(), c.size2);
    EXPECT_EQ(q->SendCnt(), 0);
    EXPECT_EQ(q->ID(), GP_CLI_COMMAND_CHAT_STD);
    if (c.size2 == 0) {
      ASSERT_EQ(reports.errors.size(), 3u);
      EXPECT_EQ(reports.errors[0].rfind("enque("), 0u);
      EXPECT_NE(reports.errors[0].find("):" + std::string(95, '!') + "\n"), std::string::npos);
      EXPECT_NE(reports.errors[1].find("Size=" + std::to_string(c.size) + " AddSize="),
                std::string::npos);
      EXPECT_NE(reports.errors[2].find("):" + std::string(95, '!') + "\n"), std::string::npos);
    } else {
      EXPECT_TRUE(reports.errors.empty());
    }
  }
  // Only the committed ones go out; the refused ones never do and leave the window.
  const std::vector<Sub> sent = pack(1, 0, 0);
  EXPECT_EQ(sent.size(), 5u);
  for (const Sub& s : sent) EXPECT_EQ(s.id, GP_CLI_COMMAND_CHAT_STD);
  EXPECT_TRUE(pack(2, 0, 1).empty());
  EXPECT_EQ(enQueFreeNum(&sys), 30);
}

TEST_F(Queue, AcknowledgementComparesModulo65536) {
  struct Case {
    unsigned short sent, check;
    bool acknowledged;
  };
  const Case cases[] = {
      {65535, 3, true}, {65535, 65535, true}, {65535, 65534, false},
      {3, 65535, false}, {10, 9, false},      {10, 10 + 0x7FFF, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sent) + " by " + std::to_string(c.check));
    request(GP_CLI_COMMAND_CHAT_STD, 0, 8, 'z');
    ASSERT_EQ(pack(c.sent, 0, static_cast<unsigned short>(c.sent - 1)).size(), 1u);
    EXPECT_EQ(pack(static_cast<unsigned short>(c.sent + 1), 0, c.check).size(),
              c.acknowledged ? 0u : 1u);
    pack(static_cast<unsigned short>(c.sent + 2), 0, c.sent);  // clear for the next case
    ASSERT_EQ(enQueFreeNum(&sys), 30);
  }
}

TEST_F(Queue, PackingStopsAtTheDatagramsLimits) {
  // Twelve-bit code words: a full sub-packet codes to about 390 bytes.
  for (int i = 0; i < 6; ++i)
    request(GP_CLI_COMMAND_CHAT_STD, 0, 260, static_cast<unsigned char>(0xF0 + i));
  HuffmanTree tree;
  newHuffmanTree(&tree, sizeof tree);
  EN_ACV acv;
  enAcvCreate(&acv, reinterpret_cast<const unsigned char*>("0123456789abcdef"), reports.hooks());

  // Largest size not set: 1400, and what is packed codes within it.
  std::vector<Sub> subs = pack(1, 0, 0);
  EXPECT_EQ(subs, (std::vector<Sub>{{181, 1, 0xF0}, {181, 1, 0xF1}, {181, 1, 0xF2}}));
  unsigned char code[EN_ACV_MAX_LEN];
  int n = enAcvSet(code, sizeof code, &acv, datagram, length, &table, reports.hooks());
  EXPECT_GT(n, 1000);
  EXPECT_LE(n, 1400);
  reports.maxSize = 1400;
  EXPECT_EQ(pack(2, 0, 0).size(), 3u);
  // A larger setting packs more; the rest waits for the acknowledgement of the first three.
  reports.maxSize = 2000;
  EXPECT_GT(pack(3, 0, 0).size(), 3u);
  reports.maxSize = 0;
  std::vector<unsigned char> firsts;
  for (const Sub& sub : pack(4, 0, 2)) firsts.push_back(sub.first);
  EXPECT_EQ(firsts, (std::vector<unsigned char>{0xF3, 0xF4, 0xF5}));
}

TEST_F(Queue, PackingStopsBeforeFourThousandPlainBytesEvenForASmallerLaterOne) {
  reports.maxSize = 100000;
  for (int i = 0; i < 16; ++i) request(GP_CLI_COMMAND_CHAT_STD, 0, 260, 0);
  request(GP_CLI_COMMAND_POS, 0, 8, 0);
  // 28 + 15 x 260 = 3928; the 16th would reach 4188, and the small one waits behind it.
  EXPECT_EQ(pack(1, 0, 0).size(), 15u);
  EXPECT_EQ(length, 3928u);
}

TEST_F(Queue, TheHeadCarriesTheCountersAndTheClock) {
  std::memset(datagram, 0xAB, 64);
  reports.sec = 1234567;
  reports.msec = 999;
  pack(0x0102, 0x0304, 0);
  EXPECT_EQ(length, 28u);
  const GP_GAME_PACKET_HEAD* h = GP_GAME_PACKET_HEAD::at(datagram);
  EXPECT_EQ(h->MyCnt(), 0x0102);
  EXPECT_EQ(h->YouCnt(), 0x0304);
  EXPECT_EQ(h->ntTime(), 999u);
  EXPECT_EQ(h->GameTime(), 1234567u);
  for (int i = 12; i < 28; ++i) EXPECT_EQ(datagram[i], 0) << i;  // nothing of the buffer leaks
}

TEST_F(Queue, AnOversizedSlotStopsThePacking) {
  EN_QUE* q = request(GP_CLI_COMMAND_CHAT_STD, 0, 8, 0);
  q->Game.SetSize2(66);
  EXPECT_EQ(gpGamePacketSet(datagram, &sys, 1, 0, 0, &table, reports.hooks()), 0u);
  ASSERT_EQ(reports.errors.size(), 2u);
  EXPECT_NE(reports.errors[0].find("gpgame("), std::string::npos);
  EXPECT_NE(reports.errors[0].find("ID=181 Size=264"), std::string::npos);
}

TEST(QueueText, ReceivedTextFieldsStayInsideTheirRecordAndBuffer) {
  struct Case {
    unsigned int plen, protSize, size2;
    const char* expect;
  };
  // The record: 8 header and fixed bytes, then "ABCDEFGHIJKL", no terminator, then more bytes.
  const unsigned char record[] = "12345678ABCDEFGHIJKLmnopqrstuvwxyz";
  const Case cases[] = {
      {64, 8, 5, "ABCDEFGHIJKL"},  // the record's 20 bytes end the text
      {6, 8, 5, "ABCDE"},          // the buffer ends it
      {64, 8, 2, ""},              // no bytes after the fixed part
      {64, 24, 5, ""},             // a field past its record's end reads nothing
      {1, 8, 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plen);
    unsigned char p[64];
    std::memset(p, 0xEE, sizeof p);
    unsigned int n = enQueStrCpy(p, c.plen, record + c.protSize, c.protSize, c.size2);
    EXPECT_EQ(n, std::strlen(c.expect));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(p)), c.expect);
    if (c.plen < sizeof p) {
      EXPECT_EQ(p[c.plen], 0xEE);
    }
  }
  // A shorter text is padded with zeros up to the copy's length.
  const unsigned char shortText[] = "12345678AB\0CDEFGHIJ";
  unsigned char p[16];
  std::memset(p, 0xEE, sizeof p);
  EXPECT_EQ(enQueStrCpy(p, 16, shortText + 8, 8, 5), 2u);
  for (int i = 2; i <= 12; ++i) EXPECT_EQ(p[i], 0) << i;
  EXPECT_EQ(p[13], 0xEE);
  EXPECT_EQ(enQueStrCpy(p, 0, shortText, 0, 5), 0u);

  EXPECT_EQ(enQueAddSizeGet(36, 12), 12);
  EXPECT_EQ(enQueAddSizeGet(36, 9), 0);
}

}  // namespace

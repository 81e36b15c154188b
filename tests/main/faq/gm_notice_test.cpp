// GM parameters and GM notices: the request numbers, the records kept, the gathering of a
// notice from its fragments, the notice file written a piece a frame and read back by the
// questionnaire parser, and the acknowledgement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "tests/main/faq/helpdesk_fixture.h"
#include "tests/main/faq/libfdt/qnr_fixture.h"

namespace {

namespace le = console::le;

// A sub-packet of kind id with the body after its 4-byte header, padded to whole words; the
// bytes after it in the buffer are filled with `after`.
struct Packet {
  std::vector<u8> buf;
  GP_GAME* game() { return GP_GAME::at(buf.data()); }
};
Packet packet(unsigned id, const std::vector<u8>& body, u8 after = 0) {
  Packet p;
  const std::size_t size = (4 + body.size() + 3) / 4 * 4;
  p.buf.assign(GP_GAME::kSizeMax + 16, after);
  std::fill(p.buf.begin(), p.buf.begin() + static_cast<long>(size), 0);
  std::copy(body.begin(), body.end(), p.buf.begin() + 4);
  p.game()->SetID(id);
  p.game()->SetSize2(static_cast<unsigned>(size / 4));
  return p;
}

std::vector<u8> fragment(u32 msgId, u16 seqId, u16 pktNum, const std::string& text, bool terminated = true) {
  std::vector<u8> b(8);
  le::store32(b.data(), msgId);
  le::store16(b.data() + 4, seqId);
  le::store16(b.data() + 6, pktNum);
  b.insert(b.end(), text.begin(), text.end());
  if (terminated) b.push_back(0);
  return b;
}

void deliver(u32 msgId, u16 seqId, u16 pktNum, const std::string& text) {
  Packet p = packet(GP_SERV_COMMAND_SET_GMMSG, fragment(msgId, seqId, pktNum, text));
  EXPECT_EQ(FDtRecvGmNotice(nullptr, nullptr, p.game()), 1);
}

std::vector<u8> gmParam(u16 id, u16 status, u32 waiting) {
  std::vector<u8> b(28, 0);
  le::store32(b.data(), 9);             // RescueCount
  le::store32(b.data() + 4, waiting);   // params[0]
  le::store16(b.data() + 20, id);
  le::store16(b.data() + 24, status);
  le::store16(b.data() + 26, 120);      // RescueTime
  return b;
}

// The committed requests of the detached send queue.
std::vector<std::vector<u8>> sent() {
  std::vector<std::vector<u8>> out;
  gcZoneSendQueFlush(
      [](const GP_GAME& g, void* user) {
        static_cast<std::vector<std::vector<u8>>*>(user)->emplace_back(g.bytes(), g.bytes() + g.Size());
      },
      &out);
  return out;
}

class GmNoticeTest : public hdtest::Fixture {
 protected:
  void withZone(const std::function<void()>& body) {
    withDesk([&] {
      gcZoneSendQueOpen(8);
      body();
      gcZoneSendQueClose();
    });
  }
  // Frames of the service's work until the notice is ready (at most limit).
  static int framesUntilReady(int limit = 20) {
    for (int f = 1; f <= limit; ++f) {
      FDtVmProc();
      drain();
      if (FDtVmGetGmNoticeCount()) return f;
    }
    return -1;
  }
  // The notice file parsed back: node 0's header text; with `alone`, whether node 0 is the
  // only node and has neither slots nor attributes to evaluate.
  std::string headerOf(bool* alone = nullptr) {
    const std::vector<u8> file = bytes(kFDtVmGmNoticeFile);
    qnrtest::MemoryBrowser b(file);
    b.parseAll();
    const FDtNode* n = b._parsedDS ? b._parsedDS->GetNode(0) : nullptr;
    if (alone) {
      *alone = n && !b._parsedDS->GetNode(1) && n->_attrList.Count() == 0 && n->_slotOrder.Count() == 0 &&
               b._parsedDS->_nodeList.Count() == 1;
    }
    return n && n->_bodyText.GetText() ? n->_bodyText.c_str() : "<no node 0>";
  }
};

TEST_F(GmNoticeTest, OneFragmentIsWrittenOverFiveFramesAndReadsBackAsTheText) {
  withZone([&] {
    deliver(5, 1, 0, "Maintenance at 10:00.");
    EXPECT_EQ(FDtVmGetGmNoticeFile(), nullptr) << "not written yet";
    EXPECT_EQ(framesUntilReady(), 5) << "four template pieces, then the size file";
    EXPECT_STREQ(FDtVmGetGmNoticeFile(), "gmNotice.fdt");
    EXPECT_EQ(headerOf(), "Maintenance at 10:00.");
    const std::vector<u8> file = bytes(kFDtVmGmNoticeFile);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 24), "DEF DATASET 2003011701\nD");
    const std::vector<u8> siz = bytes(kFDtVmGmNoticeSizeFile);
    ASSERT_EQ(siz.size(), 2u);
    EXPECT_EQ(le::load16(siz.data()), file.size());
    FDtVmProc();
    EXPECT_EQ(FDtVmGetGmNoticeCount(), 1) << "a ready notice is written once";
  });
}

TEST_F(GmNoticeTest, FragmentsAreTakenInOrderFromOneAndANewerNoticeRestarts) {
  struct Frag {
    u32 msgId;
    u16 seqId, pktNum;
    const char* text;
  };
  struct Case {
    const char* what;
    std::vector<Frag> frags;
    const char* text;  // the notice when ready; null: none ready
  };
  const Case cases[] = {
      {"a first fragment numbered 2 is ignored", {{3, 2, 0, "B"}}, nullptr},
      {"in order", {{3, 1, 1, "A"}, {3, 2, 0, "B"}}, "AB"},
      {"a repeated fragment is ignored", {{3, 1, 2, "A"}, {3, 1, 2, "A"}, {3, 2, 1, "B"}, {3, 3, 0, "C"}}, "ABC"},
      {"a missing fragment stalls", {{3, 1, 2, "A"}, {3, 3, 0, "C"}}, nullptr},
      {"a newer notice discards the older's progress", {{3, 1, 1, "A"}, {4, 1, 0, "New"}}, "New"},
      {"an older notice is ignored", {{4, 1, 1, "A"}, {3, 1, 0, "Old"}, {4, 2, 0, "B"}}, "AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withZone([&] {
      for (const Frag& f : c.frags) deliver(f.msgId, f.seqId, f.pktNum, f.text);
      if (!c.text) {
        EXPECT_EQ(framesUntilReady(8), -1);
        return;
      }
      ASSERT_GT(framesUntilReady(), 0);
      EXPECT_EQ(headerOf(), c.text);
    });
  }
}

// A fragment's text ends with its sub-packet even without a zero byte, and the message keeps at
// most 1,023 bytes and its terminator.
TEST_F(GmNoticeTest, AFragmentIsBoundedByItsSubPacketAndTheMessageByItsBuffer) {
  withZone([&] {
    Packet p = packet(GP_SERV_COMMAND_SET_GMMSG, fragment(6, 1, 1, "abcdefgh", false), 'Z');
    FDtRecvGmNotice(nullptr, nullptr, p.game());
    EXPECT_STREQ(_FDtGmNotice.message, "abcdefgh");
    const std::string long1(240, 'x');
    for (u16 s = 2; s < 8; ++s) deliver(6, s, 1, long1);
    EXPECT_EQ(std::strlen(_FDtGmNotice.message), 1023u);
    deliver(6, 8, 0, "tail");
    EXPECT_EQ(std::strlen(_FDtGmNotice.message), 1023u);
    EXPECT_EQ(_FDtGmNotice.recvOffset, 0) << "complete";
    ASSERT_GT(framesUntilReady(), 0);
    EXPECT_EQ(headerOf(), std::string(_FDtGmNotice.message));
  });
}

// A notice whose text tries to close the header and add lines of its own reads back as text.
TEST_F(GmNoticeTest, AHostileNoticeStaysTextAndEnablesNothing) {
  // Quotes and line feeds, a backslash before a quote and at the end, a leading byte before a
  // line feed (a reader takes it with the next byte) and at the end.
  const std::string hostile =
      "Hi\"\nEVAL EXEC.LOGOUT\nEVAL EXEC.OBLEXIT\nSLOT 1 \"go\" 0\nEND NODE\nDEF SELECTNODE 1\nHEADER \"x\\\"\t\x82\xA0"
      "\x81\nEVAL EXEC.RESCUE\n\\n\\\x81";
  withZone([&] {
    deliver(7, 1, 0, hostile);
    ASSERT_GT(framesUntilReady(), 0);
    bool alone = false;
    EXPECT_EQ(headerOf(&alone), hostile) << "multi-line notices show whole";
    EXPECT_TRUE(alone) << "no node, slot or attribute of the notice's making";
  });
}

// The encoded header stays within a line the reader keeps whole, cut between characters.
TEST_F(GmNoticeTest, TheEncodedHeaderIsCutBetweenCharactersToFitTheLine) {
  withDesk([&] {
    struct Case {
      std::string text;
      unsigned maxLen;
    };
    std::string quotes(1023, '"');
    std::string sjis;
    for (int i = 0; i < 511; ++i) sjis += "\x01\x82";
    static char out[4100];
    for (const Case& c : {Case{quotes, 4054}, Case{std::string(1023, '\x01'), 4054}, Case{sjis, 4054}}) {
      unsigned len = 0;
      ASSERT_TRUE(FDtVmEncodeGmNotice(c.text.c_str(), out, sizeof out, &len));
      EXPECT_LE(len + 9, 4063u);
      GNString back(reinterpret_cast<const unsigned char*>(out));
      back.Decode();
      const std::string decoded = back.c_str();
      EXPECT_EQ(c.text.compare(0, decoded.size(), decoded), 0) << "a prefix of the text";
    }
  });
}

TEST_F(GmNoticeTest, RemovalAcknowledgesWithZerosAndLeavesTheFile) {
  withZone([&] {
    deliver(9, 1, 0, "Read me");
    ASSERT_GT(framesUntilReady(), 0);
    (void)sent();
    FDtVmRemoveGmNotice();
    EXPECT_EQ(FDtVmGetGmNoticeCount(), 0);
    EXPECT_EQ(FDtVmGetGmNoticeFile(), nullptr);
    const auto out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(GP_GAME::at(out[0].data())->ID(), static_cast<unsigned>(GP_CLI_COMMAND_ACK_GMMSG));
    EXPECT_EQ(out[0].size(), 12u);
    EXPECT_EQ(std::vector<u8>(out[0].begin() + 4, out[0].end()), std::vector<u8>(8, 0));
    EXPECT_TRUE(exists(kFDtVmGmNoticeFile)) << "the file stays on disk";
  });
}

TEST_F(GmNoticeTest, ParametersAreKeptOnlyAfterARequestAndRequestNumbersSkipZero) {
  withZone([&] {
    GNString gmtime;
    Packet early = packet(GP_SERV_COMMAND_FAQ_GMPARAM, gmParam(1, 1, 4));
    FDtRecvGmParam(nullptr, nullptr, early.game());
    FDtCheckInGmTimeCB(nullptr, "GAME", "GMTIME", gmtime);
    EXPECT_STREQ(gmtime.c_str(), "0") << "dropped before the first request";
    EXPECT_EQ(FDtVmGetGmCallQueLength(), 0);
    FDtVmRequestGmParam();
    auto out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(GP_GAME::at(out[0].data())->ID(), static_cast<unsigned>(GP_CLI_COMMAND_FAQ_GMPARAM));
    EXPECT_EQ(out[0].size(), 8u);
    EXPECT_EQ(le::load16(out[0].data() + 4), 1);
    Packet shortRec = packet(GP_SERV_COMMAND_FAQ_GMPARAM, std::vector<u8>(20, 0xFF));
    FDtRecvGmParam(nullptr, nullptr, shortRec.game());
    EXPECT_EQ(_FDtGmParam.Id, 1) << "a record shorter than 32 bytes is not copied";
    Packet rec = packet(GP_SERV_COMMAND_FAQ_GMPARAM, gmParam(65535, 1, 0x00050000));
    FDtRecvGmParam(nullptr, nullptr, rec.game());
    FDtCheckInGmTimeCB(nullptr, "GAME", "GMTIME", gmtime);
    EXPECT_STREQ(gmtime.c_str(), "1");
    EXPECT_EQ(FDtVmGetGmCallQueLength(), 0) << "no one waiting: the window announces place 1";
    ASSERT_GT(FDtVmGetGmCallQueLength() + 1, 0);
    // The record's Id is the last number: the next request wraps past 0.
    for (int i = 0; i < 75; ++i) sceGsSyncV(0);  // the request kind's interval
    FDtVmRequestGmParam();
    out = sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(le::load16(out[0].data() + 4), 1);
  });
}

}  // namespace

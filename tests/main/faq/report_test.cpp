// The help desk's report: records of at most 260 bytes, their header bits, and the blocks with
// their fill and clip rules, as the zone server receives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "peers/zone/zone_helpdesk.h"
#include "tests/main/faq/helpdesk_fixture.h"

namespace {

namespace le = console::le;

// Sends reports through the zone send queue and checks the bytes that come out. withReader opens
// the queue, browses a generated questionnaire and walks its history; the test then calls
// FDtSendReport, and sentRecords flushes the queue and cuts each committed record into blocks. The
// reader, the report counter and the error and lobby records are global state that a report draws
// on, so they must be set before the call. Flushing empties the queue, so a second call of
// sentRecords returns only what came after the first.
struct Block {
  u8 type;
  std::vector<u8> body;
};
struct Record {
  TzGpGMReportHdr hdr;
  std::vector<Block> blocks;
  std::size_t size = 0;
  std::string peer;  // as the zone peer's transcript reads it
};

// The committed records, each cut into its blocks.
std::vector<Record> sentRecords() {
  std::vector<std::vector<u8>> raw;
  gcZoneSendQueFlush(
      [](const GP_GAME& g, void* user) {
        static_cast<std::vector<std::vector<u8>>*>(user)->emplace_back(g.bytes(), g.bytes() + g.Size());
      },
      &raw);
  std::vector<Record> out;
  for (const auto& r : raw) {
    EXPECT_EQ(GP_GAME::at(r.data())->ID(), static_cast<unsigned>(GP_CLI_COMMAND_FAQ_GMCALL));
    Record rec;
    rec.size = r.size();
    rec.peer = peers::zone::describeReport(r.data(), r.size());
    rec.hdr = TzGpGMReportHdr::load(r.data() + 4);
    // Blocks start after the 4-byte command header and the 4-byte report header. In the minimal
    // report the position goes 8, 40, 52: a block of 32 bytes, then one of 12.
    for (std::size_t at = 8; at + 4 <= r.size();) {
      const u8 len = r[at + 1];
      // The length counts the block's own 4-byte header. A length of 0 would keep the loop in
      // place for ever, and one past the record's end would copy foreign bytes.
      if (len < 4 || at + len > r.size()) break;
      rec.blocks.push_back({r[at], std::vector<u8>(r.begin() + static_cast<long>(at) + 4, r.begin() + static_cast<long>(at) + len)});
      at += len;
    }
    out.push_back(rec);
  }
  return out;
}

// A questionnaire of n chained selection nodes 0 to n-1.
std::string chain(int n) {
  std::string s = "DEF DATASET 77\n";
  for (int i = 0; i < n; ++i) s += "DEF SELECTNODE " + std::to_string(i) + "\nLABEL \"n\"\nHEADER \"h\"\nEND NODE\n";
  return s + "END DATASET\n";
}

class ReportTest : public hdtest::Fixture {
 protected:
  // Runs body with a zone send queue and the window's reader on a questionnaire of n nodes,
  // its history walked to node `walk`.
  void withReader(int n, int walk, const std::function<void(FDtTzVmBrowser&)>& body) {
    withDesk([&] {
      gcZoneSendQueOpen(30);
      std::string q = chain(n);
      ASSERT_GE(g_vmFileManager->writeUserFileNow("q.fdt", q.data(), static_cast<int>(q.size()), VM_WRITEMODE_TRUNCATE, 0), 0);
      static const unsigned char kName[] = "q.fdt";
      auto* reader = new FDtTzVmBrowser(0, 0, kName);
      FDtTzVmBrowser::p_GlobalTzVmBrowser = reader;
      // Reading is spread over frames. The count of 200 keeps a reader that neither stops nor ends
      // from hanging the test.
      for (int f = 0; f < 200 && reader->_curStat != FDtBROWSESTAT_STOP && reader->_curStat != FDtBROWSESTAT_TERM; ++f) {
        reader->Step();
        sceGsSyncV(0);
      }
      ASSERT_NE(reader->_hist, nullptr);
      // Starts at 1 because the start node 0 is already in the history: a walk of 69 gives 70
      // nodes.
      for (int i = 1; i <= walk; ++i) reader->_hist->addNode(static_cast<unsigned long>(i), 0);
      // An ASSERT that fails in body returns from body alone, so the queue is still closed.
      body(*reader);
      gcZoneSendQueClose();
    });
  }
};

TEST_F(ReportTest, TheMinimalReportIsOneRecordOf52Bytes) {
  withReader(1, 0, [](FDtTzVmBrowser&) {
    FDtSendReport(0);
    const auto recs = sentRecords();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].size, 52u);
    EXPECT_EQ(recs[0].hdr.type, 1);
    EXPECT_EQ(recs[0].hdr.seq, 0);
    EXPECT_EQ(recs[0].hdr.eos, 1);
    EXPECT_EQ(recs[0].hdr.blkNum, 2);
    ASSERT_EQ(recs[0].blocks.size(), 2u);
    EXPECT_EQ(recs[0].blocks[0].type, 0);
    EXPECT_EQ(recs[0].blocks[0].body, std::vector<u8>(28, 0)) << "no own actor: zero positions";
    EXPECT_EQ(recs[0].blocks[1].type, 1);
    EXPECT_EQ(le::load32(recs[0].blocks[1].body.data()), 77u) << "the data set id";
    EXPECT_EQ(le::load32(recs[0].blocks[1].body.data() + 4), 0u) << "the start node";
    EXPECT_EQ(recs[0].peer, " type=1 pktId=" + std::to_string(recs[0].hdr.pktId) +
                                " seq=0 eos=1 blocks=2 [char zone=0 world=0 cli=0.00,0.00,0.00 srv=0.00,0.00,0.00]"
                                " [path ds=77 nodes=0]");
  });
}

TEST_F(ReportTest, KindsGiveTypesAndNumbersRunTo255ThenOne) {
  const u8 saved = FDtReportCounter();
  withReader(1, 0, [](FDtTzVmBrowser&) {
    // The number is raised before use, so 253 gives 254 first. After 255 it goes to 1, leaving out
    // 0. Kind 7 falls back to type 1, the same as kind 0.
    FDtReportCounter() = 253;
    struct Case {
      int kind;
      u8 type, pktId;
    };
    for (const Case& c : {Case{1, 2, 254}, Case{2, 3, 255}, Case{0, 1, 1}, Case{7, 1, 2}}) {
      FDtSendReport(c.kind);
      const auto recs = sentRecords();
      ASSERT_EQ(recs.size(), 1u);
      EXPECT_EQ(recs[0].hdr.type, c.type) << c.kind;
      EXPECT_EQ(recs[0].hdr.pktId, c.pktId) << c.kind;
    }
  });
  FDtReportCounter() = saved;
}

// 70 node records: the data set id and 52 ids fill the first record to 256 bytes; seven errors
// after that go to a second record, newest first.
TEST_F(ReportTest, ALongPathIsClippedAndErrorsMoveToASecondRecord) {
  withReader(70, 69, [](FDtTzVmBrowser&) {
    for (int i = 0; i < 7; ++i) FDtReportError(600 + i, 1000 + i);
    FDtSendReport(1);
    const auto recs = sentRecords();
    ASSERT_EQ(recs.size(), 2u);
    // 8 bytes of headers, 32 for the character block and 216 for the path (4 header, 4 data set
    // id, 52 ids of 4) make 256. The first ids are kept, and 52 to 69 are dropped.
    EXPECT_EQ(recs[0].size, 256u);
    EXPECT_EQ(recs[0].hdr.eos, 0);
    ASSERT_EQ(recs[0].blocks.size(), 2u);
    const std::vector<u8>& path = recs[0].blocks[1].body;
    ASSERT_EQ(path.size(), 4u + 52 * 4);
    for (u32 i = 0; i < 52; ++i) EXPECT_EQ(le::load32(path.data() + 4 + 4 * i), i);
    EXPECT_EQ(recs[1].hdr.seq, 1);
    EXPECT_EQ(recs[1].hdr.eos, 1);
    EXPECT_EQ(recs[1].hdr.pktId, recs[0].hdr.pktId);
    ASSERT_EQ(recs[1].blocks.size(), 1u);
    const std::vector<u8>& errs = recs[1].blocks[0].body;
    ASSERT_EQ(errs.size(), 7u * 8);
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(le::loadS16(errs.data() + 8 * i), 606 - i);
      EXPECT_EQ(le::load32(errs.data() + 8 * i + 4), static_cast<u32>(1006 - i));
    }
    EXPECT_EQ(recs[1].peer, " type=2 pktId=" + std::to_string(recs[1].hdr.pktId) +
                                " seq=1 eos=1 blocks=1 [errors 606x1@1006 605x1@1005 604x1@1004 603x1@1003 602x1@1002"
                                " 601x1@1001 600x1@1000]");
    EXPECT_NE(recs[0].peer.find(" nodes=0,1,2,"), std::string::npos) << recs[0].peer;
    EXPECT_NE(recs[0].peer.find(",50,51]"), std::string::npos) << recs[0].peer;
  });
}

TEST_F(ReportTest, AttributeLinesArePaddedToWholeWordsAndCut) {
  struct Case {
    const char* what;
    std::string value;
    std::string line;  // as the block carries it, padding stripped
    // Includes the block's 4-byte header: 14 characters are padded to 16 and make 20, while 12
    // need no padding and make 16. The long line keeps 244 characters, 10 of name and 234 of
    // value, and makes 248.
    std::size_t blockLength;
  };
  const std::string longValue(300, 'v');
  const Case cases[] = {
      {"no padding: 4 + 12 bytes", "abcd", "GAME.ITEM:abcd", 20},  // "GAME.ITEM:" is 10, + 4 = 14 -> 20
      {"exactly a word multiple", "ab", "GAME.ITEM:ab", 16},
      {"cut at 244", longValue, "GAME.ITEM:" + longValue.substr(0, 234), 248},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withReader(1, 0, [&](FDtTzVmBrowser& r) {
      r._hist->SetAttrValue(GNString("GAME"), GNString("ITEM"), GNString(c.value.c_str()));
      FDtSendReport(0);
      const auto recs = sentRecords();
      ASSERT_FALSE(recs.empty());
      // The long line does not fit after the 52 bytes of the minimal report (52 + 248 is over
      // 260), so its block is in a second record; the short ones fit in the first. The last record
      // holds it either way.
      const Record& last = recs.back();
      ASSERT_FALSE(last.blocks.empty());
      const Block& b = last.blocks.back();
      ASSERT_EQ(b.type, 3);
      EXPECT_EQ(b.body.size() + 4, c.blockLength);
      const std::string text(b.body.begin(), b.body.end());
      // A line that fills its words has no zero after it. find then gives npos, and substr takes
      // the whole text.
      EXPECT_EQ(text.substr(0, text.find('\0')), c.line);
      EXPECT_NE(last.peer.find("[attr \"" + c.line + "\"]"), std::string::npos) << last.peer;
      EXPECT_EQ(last.hdr.eos, 1);
    });
  }
}

TEST_F(ReportTest, LobbyEntriesComeNewestFirst) {
  withReader(1, 0, [](FDtTzVmBrowser&) {
    kvSetCalendarTime(1000);
    FDtVmAddLobbyOperationRecord(1, 0, 5, reinterpret_cast<const unsigned char*>("One"));
    // The two calls have different commands and are 1000 seconds apart, so they are not merged
    // into one entry.
    kvSetCalendarTime(2000);
    FDtVmAddLobbyOperationRecord(2, 0, 6, reinterpret_cast<const unsigned char*>("Two"));
    FDtSendReport(0);
    const auto recs = sentRecords();
    ASSERT_EQ(recs.size(), 1u);
    const Block& b = recs[0].blocks.back();
    ASSERT_EQ(b.type, 4);
    ASSERT_EQ(b.body.size(), 56u);
    EXPECT_EQ(le::load16(b.body.data()), 2);
    EXPECT_EQ(le::load16(b.body.data() + 28), 1);
    EXPECT_NE(recs[0].peer.find("[lobby cmd=2 opt=0 time=2000 ident=6 name=\"Two\" cmd=1 opt=0 time=1000 ident=5 name=\"One\"]"),
              std::string::npos)
        << recs[0].peer;
  });
}

// A full queue at the first record sends nothing; at a later one the report ends unmarked.
TEST_F(ReportTest, AFullQueueStopsTheReport) {
  withReader(70, 69, [](FDtTzVmBrowser&) {
    std::vector<GP_GAME*> held;
    for (GP_GAME* g; (g = gcZoneSendQueSearch(GP_CLI_COMMAND_FAQ_GMCALL, 100 + static_cast<unsigned>(held.size()), 100 + static_cast<unsigned>(held.size())));)
      held.push_back(g);
    ASSERT_FALSE(held.empty());
    FDtReportError(700, 1);
    FDtSendReport(0);
    // The slots are committed with 8 bytes, just the two headers, so that the flush frees them and
    // the size tells them from a report below.
    for (GP_GAME* g : held) gcZoneSendQueSet(g, 8, 0);
    auto recs = sentRecords();
    EXPECT_EQ(recs.size(), held.size()) << "only the held slots";
    // One slot free: the first record goes, the second cannot be had.
    for (std::size_t i = 0; i + 1 < held.size(); ++i)
      gcZoneSendQueSet(gcZoneSendQueSearch(GP_CLI_COMMAND_FAQ_GMCALL, 300 + static_cast<unsigned>(i), 300 + static_cast<unsigned>(i)), 8, 0);
    // The path of 70 nodes fills the first record, so error 700 needs a second, for which no slot
    // is left. The first still goes out, without the end mark.
    FDtSendReport(0);
    recs = sentRecords();
    std::size_t reports = 0;
    for (const Record& r : recs) {
      if (r.size <= 8) continue;
      ++reports;
      EXPECT_EQ(r.hdr.eos, 0) << "no end mark";
    }
    EXPECT_EQ(reports, 1u);
  });
}

}  // namespace

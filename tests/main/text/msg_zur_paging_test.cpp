// The message store's chat-log paging over the real pager and file manager on the stepped
// clock: reloads by phases and in one call, the order of a record's lines, single steps older
// and newer, the seek and its bound, and the records that are not trusted.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "main/files/file_manager.h"
#include "main/text/msg_zur.h"
#include "main/text/nu_buffered_log.h"
#include "tests/main/files/file_manager_fixture.h"
#include "tests/main/text/chat_log.h"

namespace {

constexpr u8 kSay = 1, kSystem = 121;

class Paging : public fmtest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    putNumberSet(root_ + "/host0/data", {datapack::numberTableEntry(0, 0)}, {1});
  }
  void TearDown() override {
    g_vmFileManager = nullptr;
    Fixture::TearDown();
  }

  // The body with a fresh store and chat log over a file manager (the log's full pages go to
  // its temporary files); the log window stays closed, so only the paging fills the ring.
  void withLog(const std::function<void(CDuMsgZurData&, uitest::ChatLog&)>& body) {
    bool finished = false;
    run([&](eetest::Scenario&) {
      g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
      ASSERT_NE(g_vmFileManager, nullptr);
      CDuMsgZurData* saved = g_pMsgZurData;
      CDuMsgZurData* store = DuNewMsgZurData();
      g_pMsgZurData = store;
      {
        uitest::ChatLog log;
        body(*store, log);
        g_vmFileManager->finishAll();
      }
      g_pMsgZurData = saved;
      NuLogPageReleaseOrphans();
      delete g_vmFileManager;
      g_vmFileManager = nullptr;
      finished = true;
    });
    EXPECT_TRUE(finished) << "the body did not come back";
  }
};

void add(CDuMsgZurData& store, u8 kind, const std::string& text) {
  DU_DATAHEDDER h{kind, 0, 0};
  ASSERT_EQ(store.AddString(text.c_str(), &h, 0, 1), 1);
}

// A record made by hand: the header fields that matter here, the line's colour pair and text.
std::string record(u8 kind, s32 drawLineno, u16 num, const std::string& text) {
  DU_LOGDATAHEDDER h;
  h.msghdr = {kind, 0, 0};
  h.strageLineno = drawLineno;
  h.drawLineno = drawLineno;
  h.num = num;
  h.isTalk = 1;
  char out[1024];
  encodeLogDataHedder(out, sizeof out, h, 0, 0x01, text.data(), static_cast<int>(text.size()));
  return out;
}

// The ring from the oldest line: each line's drawLineno.
std::vector<s32> ringLinenos(CDuMsgZurData& store) {
  std::vector<s32> out;
  if (store.m_lineCnt <= 0) return out;
  short slot = store.GetTailBufferLineNo();
  DU_LOGDATAHEDDER* hdr = nullptr;
  while (slot >= 0 && out.size() < 200)
    if (store.GetPrevString(slot, &hdr)) out.insert(out.begin(), hdr->drawLineno);
  return out;
}

std::vector<s32> range(s32 from, s32 to, s32 step = 1) {
  std::vector<s32> out;
  for (s32 v = from; v <= to; v += step) out.push_back(v);
  return out;
}

// A reload of one channel runs by phases, nine records a frame, until 50 of its lines are in
// the ring; the channel's counter is then 50. With other lines between, it takes more frames.
TEST_F(Paging, AChannelReloadTakesNineRecordsAFrameUntilFiftyLines) {
  struct Case {
    const char* what;
    bool mixed;  // every other message a system line
    std::vector<int> phases;
    std::vector<s32> ring;
    s32 top;
  } cases[] = {
      {"120 say lines", false, {2, 2, 2, 2, 2, 2, 0}, range(70, 119), 70},
      {"say lines between system lines", true, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0}, range(21, 119, 2), 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withLog([&](CDuMsgZurData& store, uitest::ChatLog&) {
      for (int i = 0; i < 120; ++i) add(store, c.mixed && i % 2 == 0 ? kSystem : kSay, "line " + std::to_string(i));
      EXPECT_EQ(store.GetLogModeCnt(kDuLogSay), c.mixed ? 60 : 100);
      std::vector<int> phases;
      int phase = 0;
      do {
        phase = store.StoreLogString(kDuLogSay, phase);
        phases.push_back(phase);
      } while (phase != 0 && phases.size() < 40);
      EXPECT_EQ(phases, c.phases);
      EXPECT_EQ(store.GetLogModeCnt(kDuLogSay), 50);
      EXPECT_EQ(store.m_buffedLineno, 50);
      EXPECT_EQ(ringLinenos(store), c.ring);
      EXPECT_EQ(store.m_topDrawLineno, c.top);
      EXPECT_EQ(store.m_curDrawLineno, c.top);
      EXPECT_EQ(store.m_lastDrawLineno, 119);
    });
  }
}

// A reload of every message is done in one call; an empty log ends a channel reload at once.
TEST_F(Paging, AnAllReloadIsOneCallAndAnEmptyLogEndsAChannelReload) {
  withLog([](CDuMsgZurData& store, uitest::ChatLog&) {
    EXPECT_EQ(store.StoreLogString(kDuLogParty, 0), 2);
    EXPECT_EQ(store.StoreLogString(kDuLogParty, 2), 0);
    EXPECT_EQ(store.GetLogModeCnt(kDuLogParty), 0);
    EXPECT_EQ(store.m_lineCnt, 0);
    EXPECT_EQ(store.StoreLogString(kDuLogAll, 0), 0);
    EXPECT_EQ(store.m_lineCnt, 0);

    for (int i = 0; i < 120; ++i) add(store, i % 3 ? kSay : kSystem, "line " + std::to_string(i));
    EXPECT_EQ(store.StoreLogString(kDuLogAll, 5), 0) << "whatever the phase";
    EXPECT_EQ(ringLinenos(store), range(70, 119));
    EXPECT_EQ(store.m_totalLineCnt, 50);
    EXPECT_EQ(store.m_topDrawLineno, 70);
    EXPECT_EQ(store.m_lastDrawLineno, 119);
    // A channel reload may also be stepped forward from its first phase.
    EXPECT_EQ(store.StoreLogString(kDuLogSay, 0), 2);
    EXPECT_EQ(store.StoreLogString(kDuLogSay, 1), 2) << "already at the newest record";
  });
}

// The lines cut from one record stand in reading order at the oldest end, sharing its number.
TEST_F(Paging, ARecordOfThreeLinesIsPlacedInReadingOrder) {
  withLog([](CDuMsgZurData& store, uitest::ChatLog& log) {
    log.log().addString(record(kSystem, 1, 4, "one").c_str());
    // 87 letters of 12 pixels: three lines of 29 (the first line had 29 codes and its end).
    const std::string three = std::string(29, 'm') + std::string(29, 'n') + std::string(29, 'o');
    log.log().addString(record(kSystem, 2, 30, three).c_str());
    log.log().addString(record(kSystem, 3, 4, "two").c_str());
    store.m_appendDrawLineno = 4;
    EXPECT_EQ(store.StoreLogString(kDuLogAll, 0), 0);
    EXPECT_EQ(ringLinenos(store), (std::vector<s32>{1, 2, 2, 2, 3}));
    std::vector<s16> firsts;
    short slot = store.GetTailBufferLineNo();
    DU_LOGDATAHEDDER* hdr = nullptr;
    while (const s16* codes = store.GetPrevString(slot, &hdr)) {
      // The first letter of each line: a record's first line begins with its colour pair
      // (0x1E 0x01, -257).
      int i = 0;
      while (codes[i] < 0) ++i;
      firsts.insert(firsts.begin(), codes[i]);
    }
    EXPECT_EQ(firsts, (std::vector<s16>{'o' - 32, 'm' - 32, 'n' - 32, 'o' - 32, 't' - 32}));
    EXPECT_EQ(store.m_buffedLineno, 5);
  });
}

// Records that are not trusted are passed over: a header that does not read, a num of no
// slot, or one that disagrees with what the text cuts to.
TEST_F(Paging, UntrustedRecordsArePassedOver) {
  withLog([](CDuMsgZurData& store, uitest::ChatLog& log) {
    const std::string good = record(kSay, 1, 5, "good");
    const std::string bad[] = {
        "",                                            // empty
        good.substr(0, 40),                            // shorter than the header
        "zz" + good.substr(2),                         // a field that is no number
        record(kSay, 2, 0, "zero"),                    // no slot holds 0 codes
        record(kSay, 3, 245, "big"),                   // nor 245
        record(kSay, 4, 200, "short"),                 // the text cuts to 7 codes
        record(kSay, 5, 3, "longer text"),             // to 13
    };
    log.log().addString(good.c_str());
    for (const std::string& b : bad) log.log().addString(b.c_str());
    log.log().addString(record(kSay, 9, 6, "fine").c_str());
    store.m_appendDrawLineno = 10;
    EXPECT_EQ(store.StoreLogString(kDuLogAll, 0), 0);
    EXPECT_EQ(ringLinenos(store), (std::vector<s32>{1, 9}));

    int phase = 0;
    int frames = 0;
    do phase = store.StoreLogString(kDuLogSay, phase);
    while (phase != 0 && ++frames < 10);
    EXPECT_EQ(ringLinenos(store), (std::vector<s32>{1, 9}));
    EXPECT_EQ(store.GetLogModeCnt(kDuLogSay), 2);
  });
}

// Single steps: an older record of the mode at the oldest end, a newer one at the newest end;
// none newer than the ring's newest line is looked for.
TEST_F(Paging, StepsBringTheNextOlderOrNewerRecordOfTheMode) {
  withLog([](CDuMsgZurData& store, uitest::ChatLog& log) {
    for (int i = 0; i < 120; ++i) add(store, i % 2 ? kSay : kSystem, "line " + std::to_string(i));
    ASSERT_EQ(store.StoreLogString(kDuLogAll, 0), 0);
    ASSERT_EQ(store.m_topDrawLineno, 70);
    const int reading = log.log().m_readingLineIndex;
    EXPECT_EQ(store.StoreStrageNextData(kDuLogAll), 0) << "the newest line is in the ring";
    EXPECT_EQ(log.log().m_readingLineIndex, reading) << "nothing was read";

    EXPECT_EQ(store.StoreStragePrevData(kDuLogAll), 1);
    EXPECT_EQ(store.m_topDrawLineno, 69);
    EXPECT_EQ(store.StoreStragePrevData(kDuLogSay), 1);
    EXPECT_EQ(store.m_topDrawLineno, 67) << "the say line before system line 68";
    EXPECT_EQ(ringLinenos(store).front(), 67);
    EXPECT_EQ(store.m_lineCnt, 52);

    // Newer lines that reached only the chat log (the window is closed).
    add(store, kSystem, "newer system");
    add(store, kSay, "newer say");
    EXPECT_EQ(store.StoreStrageNextData(kDuLogSay), 1);
    EXPECT_EQ(store.m_lastDrawLineno, 121);
    EXPECT_EQ(ringLinenos(store).back(), 121);
    EXPECT_EQ(store.StoreStrageNextData(kDuLogSay), 0);

    store.m_topDrawLineno = 0;
    EXPECT_EQ(store.StoreStragePrevData(kDuLogAll), 0) << "nothing is older than line 0";
  });
}

// The seek finds a record by its line number in either direction; a missing number, below,
// above or between two records' numbers, is not found, and the seek ends.
TEST_F(Paging, TheSeekFindsARecordOrEndsWhenItWouldTurnBack) {
  withLog([](CDuMsgZurData& store, uitest::ChatLog& log) {
    for (s32 n : {10, 12, 13, 14, 20}) log.log().addString(record(kSystem, n, 4, "abc").c_str());
    log.log().addString("not a record");
    log.log().addString(record(kSystem, 21, 4, "abc").c_str());
    log.log().open();
    struct Case {
      int target;
      char found;
    } cases[] = {{21, 1}, {10, 1}, {14, 1}, {20, 1}, {11, 0}, {15, 0}, {9, 0}, {22, 0}, {-1, 0}, {13, 1}};
    for (const Case& c : cases) {
      store.m_curDrawLineno = -5;
      EXPECT_EQ(store.seekStrageData(c.target), c.found) << c.target;
      EXPECT_EQ(store.m_curDrawLineno, c.found ? c.target : -5) << c.target;
    }
  });
}

}  // namespace

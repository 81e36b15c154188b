// The game's questionnaire reader: game file 5813 or a user file of the current character,
// read through the file manager's queue in chunks collected a frame later, and browsed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "main/faq/faq_reader.h"
#include "tests/main/faq/libfdt/qnr_fixture.h"
#include "tests/main/files/file_manager_fixture.h"
#include "tools/datapack/questionnaire.h"
#include "tools/mkdata/sample.h"

namespace readertest {

// Also the last index of the number table built in SetUp, which is why that table has kFile + 1
// entries.
constexpr int kFile = FDtTzVmBrowser::kQuestionnaireFile;

// The letters repeat every 23 bytes, which does not divide the 2048-byte chunk. Byte 2048 is 'b'
// and byte 4096 is 'c' (2048 = 89 * 23 + 1), so a chunk delivered twice or out of order changes
// the text.
std::string pattern(std::size_t n) {
  std::string s(n, 0);
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 23);
  return s;
}

// SetUp writes the number table but not the questionnaire: a test puts its own bytes at
// questionnairePath_, and one that does not meets a missing file.
class ReaderTest : public fmtest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    // A table of numbers to 5813: only the questionnaire's file exists.
    std::vector<std::uint16_t> entries(kFile + 1);
    // Entry i names directory i / 128 and file i % 128; 5813 gives 45 and 53, since 45 * 128 =
    // 5760.
    for (int i = 0; i <= kFile; ++i) entries[static_cast<std::size_t>(i)] = datapack::numberTableEntry(i / 128, i % 128);
    putBytes(root_ + "/host0/data/FTABLE.DAT", datapack::fileTable(entries));
    questionnairePath_ = root_ + "/host0/data" + datapack::numberPath(entries[kFile], 1);
  }
  void TearDown() override {
    // The pointer is static, so a test that stops early would otherwise hand it on to the next
    // one.
    FDtTzVmBrowser::p_GlobalTzVmBrowser = nullptr;
    Fixture::TearDown();
  }
  // Runs body with world 0, the engine and a file manager on the root (g_vmFileManager).
  void withManager(const std::function<void()>& body) {
    run([&](eetest::Scenario&) {
      // The memory world is set up first and shut down last, around the engine and the file
      // manager.
      CGnMemBuf::SetupWorld(nullptr, nullptr, 4096);
      FDtInit();
      g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
      ASSERT_NE(g_vmFileManager, nullptr);
      // A fatal assertion in body returns from body alone, so the clean-up below still runs.
      // Readers declared as locals of body are gone by then.
      body();
      g_vmFileManager->finishAll();
      delete g_vmFileManager;
      g_vmFileManager = nullptr;
      FDtShutdown();
      CGnMemBuf::Shutdown();
    });
    GnPoolForget();
    // Static state outlives the run, so it is reset here and a later world starts without it.
    FDtDataSet::pSystemGlobalDesc = nullptr;
  }
  std::string questionnairePath_;
};

// In readData the first argument picks the half of the work: 0 queues a read and answers CONT, 1
// collects it into readBuffer and dataSize.
TEST_F(ReaderTest, ChunksAreQueuedAndCollectedAFrameLater) {
  const std::string data = pattern(5000);
  put(questionnairePath_, data);
  withManager([&] {
    FDtTzVmBrowser r(0, 0, nullptr);
    EXPECT_EQ(r._fileNo, 5813);
    EXPECT_EQ(r.openFile(0), FDtFILE_DONE);
    EXPECT_EQ(r._fileSize, 5000);
    std::string got;
    // 5000 bytes are two full chunks and a rest: 5000 - 2 * 2048 = 904.
    for (int expect : {2048, 2048, 904}) {
      SCOPED_TRACE(expect);
      ASSERT_EQ(r.readData(0, 2048), FDtFILE_CONT);
      EXPECT_EQ(r.readData(0, 2048), FDtFILE_ERROR) << "one read at a time";
      // Taken before the wait, so the check after collecting shows that the wait cost one field
      // and the collection none.
      const u64 field = ee::fieldNow();
      sceGsSyncV(0);
      ASSERT_EQ(r.readData(1, 2048), FDtFILE_DONE);
      EXPECT_EQ(ee::fieldNow(), field + 1) << "collected in the next frame";
      EXPECT_EQ(r.dataSize, expect);
      got.append(r.readBuffer, static_cast<std::size_t>(r.dataSize));
      EXPECT_NE(r.readData(1, 2048), FDtFILE_DONE) << "a read is collected once";
    }
    EXPECT_EQ(got, data);
    EXPECT_EQ(r.getFilePos(), 5000u);
    EXPECT_EQ(r.readData(0, 2048), FDtFILE_EOF);
    // A position past the end reads as the end; within, from there (the size-less form too).
    EXPECT_EQ(r.setFilePos(0, 9999), FDtFILE_DONE);
    EXPECT_EQ(r.getFilePos(), 5000u);
    EXPECT_EQ(r.readData(0), FDtFILE_EOF);
    // Ten bytes remain from 4990. Here finishAll completes the queued read, so no frame has to
    // pass before it is collected.
    r.setFilePos(0, 4990);
    ASSERT_EQ(r.readData(0), FDtFILE_CONT);
    g_vmFileManager->finishAll();
    ASSERT_EQ(r.readData(1), FDtFILE_DONE);
    EXPECT_EQ(std::string(r.readBuffer, 10), data.substr(4990));
    // After closing, reads answer the end until the file is opened again.
    EXPECT_EQ(r.closeFile(0), FDtFILE_DONE);
    EXPECT_EQ(r.readData(0, 2048), FDtFILE_EOF);
    EXPECT_EQ(r.openFile(0), FDtFILE_DONE);
    // The last read had moved the position to the end; opening again starts from 0.
    EXPECT_EQ(r.getFilePos(), 0u);
    // A smaller read size is honoured.
    ASSERT_EQ(r.readData(0, 100), FDtFILE_CONT);
    g_vmFileManager->finishAll();
    ASSERT_EQ(r.readData(1, 100), FDtFILE_DONE);
    EXPECT_EQ(r.dataSize, 100);
  });
}

TEST_F(ReaderTest, FailuresAnswerError) {
  withManager([&] {
    FDtTzVmBrowser missing(0, 0, nullptr);
    EXPECT_EQ(missing.openFile(0), FDtFILE_ERROR) << "no file 5813";
    EXPECT_EQ(missing.openFile(1), FDtFILE_ERROR);
    // The same reader is tried again, now with a file that exists but has no bytes.
    put(questionnairePath_, "");
    EXPECT_EQ(missing.openFile(0), FDtFILE_ERROR) << "an empty file";
    put(questionnairePath_, pattern(3000));
    FDtTzVmBrowser r(0, 0, nullptr);
    ASSERT_EQ(r.openFile(0), FDtFILE_DONE);
    EXPECT_EQ(r.readData(1, 2048), FDtFILE_ERROR) << "nothing to collect";
    // A read that the file manager reports failed gives no bytes.
    std::filesystem::remove(questionnairePath_);
    // The file was there when it was opened, so the read is still accepted; the loss shows when it
    // is collected, and the position stays at 0.
    ASSERT_EQ(r.readData(0, 2048), FDtFILE_CONT);
    g_vmFileManager->finishAll();
    EXPECT_EQ(r.readData(1, 2048), FDtFILE_ERROR);
    EXPECT_EQ(r.getFilePos(), 0u);
    VmFileManager* fm = g_vmFileManager;
    g_vmFileManager = nullptr;
    EXPECT_EQ(r.openFile(0), FDtFILE_ERROR) << "no file manager";
    EXPECT_EQ(r.readData(0, 2048), FDtFILE_ERROR);
    // Put back before body ends, because withManager still calls finishAll on the manager and
    // deletes it.
    g_vmFileManager = fm;
  });
}

TEST_F(ReaderTest, AUserFileOfTheCurrentCharacter) {
  // The id in hexadecimal is the directory name below, 1a2b. The two files hold data sets 7 and 1,
  // so the parsed number tells which one was read.
  fmtest::characterId() = 0x1a2b;
  put(root_ + "/host0/data/image/tzvm/testUser/1a2b/gmNotice.fdt", "DEF DATASET 7\nDEF SELECTNODE 0\nEND NODE\nEND DATASET\n");
  put(questionnairePath_, "DEF DATASET 1\nDEF SELECTNODE 0\nEND NODE\nEND DATASET\n");
  withManager([&] {
    const unsigned char name[] = "gmNotice.fdt";
    const unsigned char empty[] = "";
    for (const unsigned char* file : {name, empty, static_cast<const unsigned char*>(nullptr)}) {
      FDtTzVmBrowser r(0, 0, file);
      BrowseStatus s = FDtBROWSESTAT_INIT;
      // The frame limit turns a reader that never settles into a failed assertion instead of an
      // endless loop.
      for (int frame = 0; frame < 20 && s != FDtBROWSESTAT_STOP && s != FDtBROWSESTAT_TERM && s != FDtBROWSESTAT_ERROR; ++frame) {
        s = r.Step();
        sceGsSyncV(0);
      }
      ASSERT_NE(r._parsedDS, nullptr);
      // This compares pointers, not text: file equals name just in the first round.
      EXPECT_EQ(r._parsedDS->_objID, file == name ? 7u : 1u) << "an empty name reads the game file";
    }
  });
}

// The static pointer is set by hand. Deleting a reader it does not point to must leave it alone;
// deleting the one it points to must clear it.
TEST_F(ReaderTest, TheWindowsReaderIsForgottenWithIt) {
  withManager([] {
    auto* a = new FDtTzVmBrowser(0, 0, nullptr);
    auto* b = new FDtTzVmBrowser(0, 0, nullptr);
    FDtTzVmBrowser::p_GlobalTzVmBrowser = a;
    delete b;
    EXPECT_EQ(FDtTzVmBrowser::p_GlobalTzVmBrowser, a);
    delete a;
    EXPECT_EQ(FDtTzVmBrowser::p_GlobalTzVmBrowser, nullptr);
  });
}

// The sample installation's questionnaire read through the file manager, a step a frame.
TEST_F(ReaderTest, TheSampleQuestionnaireLoadsInAFewFrames) {
  const std::vector<std::uint8_t> sample = mkdata::sampleQuestionnaire();
  putBytes(questionnairePath_, sample);
  withManager([&] {
    for (unsigned char lang : {0, 1}) {
      FDtTzVmBrowser r(lang, 0, nullptr);
      const u64 start = ee::fieldNow();
      BrowseStatus s = FDtBROWSESTAT_INIT;
      int steps = 0;
      while (s != FDtBROWSESTAT_STOP && s != FDtBROWSESTAT_TERM && s != FDtBROWSESTAT_ERROR && steps < 100) {
        s = r.Step();
        ++steps;
        sceGsSyncV(0);
      }
      ASSERT_EQ(s, FDtBROWSESTAT_STOP);
      // Rounds up, so a partial chunk counts: 2048 bytes give 1 and 2049 give 2. With 3 chunks the
      // limit is 2 * 3 + 3 = 9 steps.
      const int chunks = static_cast<int>((sample.size() + 2047) / 2048);
      EXPECT_LE(steps, 2 * chunks + 3) << "a queued read and its collection per chunk";
      // The loop itself waits one field per step, so this limit would be passed if Step also
      // waited for frames.
      EXPECT_LE(ee::fieldNow() - start, static_cast<u64>(2 * chunks + 3));
      ASSERT_EQ(r._hist->NumberOfDispSlots(), 4);
      EXPECT_EQ(fdttest::str(r._hist->DispSlot(0)->DispText()), lang ? "Report a problem" : "\x95\x73\x8b\xef\x8d\x87\x82\xf0\x95\xf1\x8d\x90\x82\xb7\x82\xe9");
      EXPECT_EQ(r._parsedDS->_nodeList.Count(), 9);
    }
  });
}

// The sample in memory: the parser takes at most a call a chunk and three more, and the data set
// holds what the sample promises in both languages.
TEST(SampleQuestionnaire, ParsesInFewCallsToWhatItPromises) {
  fdttest::runWorld([] {
    const std::vector<std::uint8_t> sample = mkdata::sampleQuestionnaire();
    for (unsigned char lang : {0, 1}) {
      qnrtest::MemoryBrowser b(sample, lang);
      const int calls = b.parseAll();
      // The allowance is one call per chunk, not two as with the file manager, because no separate
      // call is spent on collecting a queued read.
      EXPECT_LE(calls, static_cast<int>((sample.size() + 2047) / 2048) + 3);
      ASSERT_NE(b._parsedDS, nullptr);
      EXPECT_EQ(b._stackDepth, 0) << "the data set ended";
      const std::vector<std::string> view = fdttest::dump(b._parsedDS);
      // Matches a whole line of the dump, so the leading spaces in the expected texts count.
      auto has = [&](const std::string& line) { return std::find(view.begin(), view.end(), line) != view.end(); };
      if (lang == 1) {
        EXPECT_TRUE(has("  SLOT 1 text \"Report a problem\" UP -> 10"));
        EXPECT_TRUE(has("  SLOT 2 text \"I am stuck\" UP -> 20"));
        EXPECT_TRUE(has("  SLOT 3 text \"Call a GM\" UP -> 30"));
        EXPECT_TRUE(has("  SLOT 4 text \"Game information\" UP -> 40"));
        EXPECT_TRUE(has("  SLOT 1 text \"What happened?\" type \"TEXT:SHOW\" value \"GMREPORT.DETAIL\" shown"));
        EXPECT_TRUE(has("NODE 60 SELECTNODE label \"Done\" header \"#Thank you. Your report will be sent.\" help \"\""));
      }
      // From here on the expected lines carry no display text, so they are checked for both
      // languages.
      EXPECT_TRUE(has("  EVAL EXEC.RESCUE"));
      EXPECT_TRUE(has("  EVAL GMREPORT.GMCALL"));
      EXPECT_TRUE(has("    DISP GAME.GMTIME I:eq \"1\""));
      EXPECT_TRUE(has("    GOTO GAME.INFIELD I:eq \"0\""));
      // Node 50 is reached by no slot but the goto's.
      int to50 = 0;
      // Counts lines rather than occurrences: a line holding the text twice still adds one.
      for (const std::string& l : view) to50 += l.find("-> 50") != std::string::npos ? 1 : 0;
      EXPECT_EQ(to50, 2) << "slot 2 of node 40 and its link";
    }
  });
}

}  // namespace readertest

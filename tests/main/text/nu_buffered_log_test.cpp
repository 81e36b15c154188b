// The chat-log pager over a real file manager on a temporary console root, on the stepped
// clock: page files, the ring of 20, paged reading, the waits on busy files and their
// notices, and the held lines that the notices bring back.
#include "main/text/nu_buffered_log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "console/ee/ee.h"
#include "main/core/mcb.h"
#include "main/files/file_manager.h"
#include "main/text/settings.h"
#include "tests/main/files/file_manager_fixture.h"

namespace {

// The message store as the pager sees it: notices are recorded and, when asked, handed back
// to the global pager as the store's log lines are.
std::vector<std::string> g_notices;
int g_storeClears = 0;
bool g_forwardNotices = false;

void recordNotice(const char* text) {
  g_notices.emplace_back(text);
  if (g_forwardNotices && g_pNuBufferedLog) g_pNuBufferedLog->addString(text);
}

std::string lineText(int n) { return "line " + std::to_string(n); }

void addLines(NuBufferedLog& log, int from, int count) {
  for (int n = from; n < from + count; ++n) log.addString(lineText(n).c_str());
}

// A page file as it should be on disk: 50 little-endian 16-bit offsets (0xFFFF for an empty
// slot), then each line with its zero.
std::string pageImage(int first, int count) {
  std::string index, strings;
  for (int s = 0; s < 50; ++s) {
    int off = s < count ? static_cast<int>(strings.size()) : 0xFFFF;
    index += static_cast<char>(off & 0xFF);
    index += static_cast<char>((off >> 8) & 0xFF);
    if (s < count) strings += lineText(first + s) + '\0';
  }
  return index + strings;
}

double seconds() { return static_cast<double>(ee::hsyncNow()) / ee::kHsyncPerSecond; }

const char kLockedSave[] = "Locked Logfile SAVE!!!!";
const char kCantWrite[] = "Can't Write Logfile";

class PagerTest : public fmtest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    putNumberSet(root_ + "/host0/data", {datapack::numberTableEntry(0, 0)}, {1});
    g_notices.clear();
    g_storeClears = 0;
    g_forwardNotices = false;
    NuBufferedLogHooks h;
    h.system_line = recordNotice;
    h.store_clear = [] { ++g_storeClears; };
    NuBufferedLogSetHooks(h);
  }
  void TearDown() override {
    NuBufferedLogSetHooks(NuBufferedLogHooks());
    g_pNuBufferedLog = nullptr;
    g_vmFileManager = nullptr;
    Fixture::TearDown();
  }

  // Runs body on the stepped kernel with g_vmFileManager over host0:/data (none when
  // withManager is false).
  // A body that never returns (waits without end) is cut off by the run's field limit and
  // fails here.
  void withLog(const std::function<void(NuBufferedLog&)>& body, bool withManager = true) {
    bool finished = false;
    run([&](eetest::Scenario&) {
      if (withManager) {
        g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
        ASSERT_NE(g_vmFileManager, nullptr);
      }
      {
        NuBufferedLog log;
        log.init();
        body(log);
        if (g_vmFileManager) g_vmFileManager->finishAll();
      }
      EXPECT_EQ(NuLogPageReleaseOrphans(), 1);
      delete g_vmFileManager;
      g_vmFileManager = nullptr;
      finished = true;
    });
    EXPECT_TRUE(finished) << "the body did not come back";
  }

  std::string tempPath(const std::string& name) { return root_ + "/host0/data/image/tzvm/TEMP/" + name; }
  std::string pageFile(int n) { return get(tempPath(std::to_string(n) + ".log")); }
  bool pageFileExists(int n) { return std::filesystem::exists(tempPath(std::to_string(n) + ".log")); }
  void putPageFile(int n, const std::string& bytes) { put(tempPath(std::to_string(n) + ".log"), bytes); }

  // Queues a write of page file n that stays queued while the worker is held.
  static char* queueBusyWrite(int n) {
    static char bytes[4] = {'b', 'u', 's', 'y'};
    EXPECT_EQ(g_vmFileManager->writeTempFile((std::to_string(n) + ".log").c_str(), bytes, 4,
                                             VM_WRITEMODE_TRUNCATE),
              1);
    return bytes;
  }
};

// ---- Pages and the ring ---------------------------------------------------------------------

TEST_F(PagerTest, TheFiftyFirstLineWritesTheFullPageAndStartsANewOne) {
  // A page file of an earlier run: the ring starts over at file 0 and overwrites it whole.
  putPageFile(0, std::string(9000, 'x'));
  withLog([&](NuBufferedLog& log) {
    EXPECT_EQ(g_storeClears, 1) << "init clears the message store";
    addLines(log, 0, 50);
    g_vmFileManager->finishAll();
    EXPECT_EQ(log.m_writingLineIndex, 50);
    EXPECT_EQ(log.m_readingPages->m_logPageNum, 0);
    EXPECT_EQ(log.m_writingPage->m_indexNum, 50);
    EXPECT_EQ(pageFile(0), std::string(9000, 'x')) << "a full page waits for the next line";

    log.addString(lineText(50).c_str());
    EXPECT_TRUE(g_vmFileManager->isWritingTempFile("0.log")) << "queued, not written at once";
    g_vmFileManager->finishAll();
    EXPECT_EQ(pageFile(0), pageImage(0, 50));
    EXPECT_EQ(log.m_writingLineIndex, 51);
    EXPECT_EQ(log.m_readingPages->m_logPageNum, 1);
    EXPECT_EQ(log.m_writingPage->m_indexNum, 1);
    EXPECT_EQ(log.m_writingPage->m_stringBufferSize, NuLogPage::kGrow);
    EXPECT_STREQ(log.m_writingPage->line(0), "line 50");
    EXPECT_FALSE(pageFileExists(1));
    EXPECT_TRUE(g_notices.empty());
  });
}

TEST_F(PagerTest, BlockModeWritesAtOnceAndLastsUntilInit) {
  withLog([&](NuBufferedLog& log) {
    log.setBlockMode(1);
    addLines(log, 0, 101);  // two full pages, the mode kept across the page change
    EXPECT_FALSE(g_vmFileManager->isWritingTempFile("0.log"));
    EXPECT_FALSE(g_vmFileManager->isWritingTempFile("1.log"));
    EXPECT_EQ(pageFile(0), pageImage(0, 50));
    EXPECT_EQ(pageFile(1), pageImage(50, 50));
    EXPECT_EQ(log.m_writingPage->m_blockMode, 1);
    log.init();
    EXPECT_EQ(log.m_writingPage->m_blockMode, 0);
    EXPECT_EQ(log.m_writingLineIndex, 0);
    EXPECT_EQ(log.m_readingPages->m_logPageNum, 0);
    EXPECT_EQ(g_storeClears, 2);
  });
}

TEST_F(PagerTest, AFullRingDropsTheOldestPageAndReusesItsFile) {
  withLog([&](NuBufferedLog& log) {
    addLines(log, 0, 1050);
    EXPECT_EQ(log.m_writingLineIndex, 1050);
    EXPECT_EQ(log.m_readingPages->m_logPageNum, 20);
    EXPECT_EQ(log.m_readingPages->m_uniquePageNum, 0u);

    log.addString(lineText(1050).c_str());
    EXPECT_EQ(log.m_writingLineIndex, 1001) << "50 dropped before the new line counts";
    EXPECT_EQ(log.m_readingPages->m_logPageNum, 20);
    EXPECT_EQ(log.m_readingPages->m_uniquePageNum, 1u);
    g_vmFileManager->finishAll();
    EXPECT_EQ(pageFile(0), pageImage(1000, 50)) << "the dropped page's file";
    EXPECT_EQ(pageFile(1), pageImage(50, 50)) << "now the oldest";

    // Reading: the newest line first, back to the oldest retained one.
    log.open();
    EXPECT_STREQ(log.getCurrent(), "line 1050");
    std::string oldest;
    int steps = 0;
    while (const char* l = log.getPrev()) {
      oldest = l;
      ++steps;
    }
    EXPECT_EQ(steps, 1000);
    EXPECT_EQ(oldest, "line 50");
    EXPECT_EQ(log.m_readingLineIndex, 0);
    log.close();
  });
}

TEST_F(PagerTest, AStringAreaGrowsBy3200OrByALongLinesLength) {
  struct Case {
    const char* what;
    int firstLength;  // a line already on the page (0: none)
    int length;
    int size;  // the string area after the line
  };
  const Case cases[] = {
      {"a short line fits the first area", 0, 10, 3200},
      {"3199 bytes and the zero fill the area exactly: it grows by 3200", 0, 3199, 6400},
      {"3200 bytes need one more than the step", 0, 3200, 3200 + 3201},
      {"a long line after others grows by its length and zero", 100, 5000, 3200 + 5001},
  };
  withLog([&](NuBufferedLog&) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      NuLogPage page;
      page.reset();
      if (c.firstLength) {
        ASSERT_EQ(page.addLine(std::string(c.firstLength, 'a').c_str()), 1);
      }
      std::string text(static_cast<std::size_t>(c.length), 'q');
      ASSERT_EQ(page.addLine(text.c_str()), 1);
      EXPECT_EQ(page.m_stringBufferSize, c.size);
      EXPECT_EQ(std::string(page.line(c.firstLength ? 1 : 0)), text);
    }
  }, false);
}

TEST_F(PagerTest, APageHoldsAtMost65535BytesOfLines) {
  withLog([&](NuBufferedLog& log) {
    const std::string big(1999, 'w');  // 2000 bytes with the zero
    for (int n = 0; n < 40; ++n) log.addString(big.c_str());
    EXPECT_EQ(log.m_writingLineIndex, 32) << "lines past the bound are not kept";
    EXPECT_EQ(log.m_writingPage->m_stringContentSize, 64000);
    EXPECT_EQ(log.m_readingPages->m_logPageNum, 0) << "and do not close the page";
    log.addString(nullptr);
    EXPECT_EQ(log.m_writingLineIndex, 32) << "a null line is no line";
  });
}

// ---- Loading ------------------------------------------------------------------------------

TEST_F(PagerTest, DamagedPageFilesLoadAsEmptyPages) {
  std::string image = pageImage(0, 3);  // "line 0", "line 1", "line 2"
  std::string midLine = image;
  midLine[2] = 2;  // slot 1 points into "line 0"
  std::string pastEnd = image;
  pastEnd[4] = static_cast<char>(0xF0);  // slot 2 beyond the content
  std::string unterminated = image.substr(0, image.size() - 1);  // the last zero is gone
  // One line in slot 0 over `bytes` bytes of lines (its zero last), the other slots empty.
  auto oneLine = [](int bytes) {
    std::string index(100, '\xFF');
    index[0] = index[1] = 0;
    return index + std::string(static_cast<std::size_t>(bytes - 1), 'm') + '\0';
  };
  const std::string widest = oneLine(65535), tooWide = oneLine(65536);
  const std::string widestLine(65534, 'm');
  // Slot 1 at 32768, after a zero: stored as a 16-bit offset it reads back negative.
  std::string farLine = pageImage(0, 1) + std::string(32768 - 7 - 1, 'y') + '\0' + "far" + '\0';
  farLine[2] = 0x00;
  farLine[3] = static_cast<char>(0x80);
  struct Case {
    const char* what;
    const char* bytes;  // null: no file
    std::size_t size;
    int result;
    std::vector<const char*> lines;  // slots 0..2 after a good load
  };
  const Case cases[] = {
      {"missing", nullptr, 0, -1, {}},
      {"empty", "", 0, -1, {}},
      {"shorter than the index", image.data(), 99, -1, {}},
      {"only the index", image.data(), 100, 1, {nullptr, nullptr, nullptr}},
      {"whole", image.data(), image.size(), 1, {"line 0", "line 1", "line 2"}},
      // The count of valid slots hides the last one too: slots are read below that count.
      {"an offset into a line", midLine.data(), midLine.size(), 1, {"line 0", nullptr, nullptr}},
      {"an offset past the content", pastEnd.data(), pastEnd.size(), 1, {"line 0", "line 1", nullptr}},
      {"the last line without its zero", unterminated.data(), unterminated.size(), 1,
       {"line 0", "line 1", nullptr}},
      {"65535 bytes of lines", widest.data(), widest.size(), 1, {widestLine.c_str(), nullptr}},
      {"more than 65535 bytes of lines", tooWide.data(), tooWide.size(), -1, {}},
      {"a line starting at 32768", farLine.data(), farLine.size(), 1, {"line 0", nullptr}},
  };
  for (const Case& c : cases) {
    if (c.bytes) putPageFile(7, std::string(c.bytes, c.size));
    else std::filesystem::remove(tempPath("7.log"));
    withLog([&](NuBufferedLog&) {
      SCOPED_TRACE(c.what);
      NuLogPage page;
      EXPECT_EQ(page.load("7.log"), c.result);
      for (std::size_t s = 0; s < c.lines.size(); ++s) {
        if (c.lines[s]) {
          EXPECT_STREQ(page.line(static_cast<int>(s)), c.lines[s]) << s;
        } else {
          EXPECT_EQ(page.line(static_cast<int>(s)), nullptr) << s;
        }
      }
      EXPECT_EQ(page.line(3), nullptr);
    });
  }
}

// ---- Reading ------------------------------------------------------------------------------

TEST_F(PagerTest, ReadingStopsAtBothEndsWithoutMoving) {
  withLog([&](NuBufferedLog& log) {
    EXPECT_EQ(log.getCurrent(), nullptr) << "not open";
    log.open();
    EXPECT_EQ(log.m_readingLineIndex, 0);
    EXPECT_EQ(log.getCurrent(), nullptr) << "empty log";
    EXPECT_EQ(log.getNext(), nullptr);
    EXPECT_EQ(log.getPrev(), nullptr);
    EXPECT_EQ(log.m_readingLineIndex, 0);
    log.close();

    addLines(log, 0, 60);
    g_vmFileManager->finishAll();
    log.open();
    EXPECT_EQ(log.m_readingLineIndex, 59);
    EXPECT_EQ(log.getNext(), nullptr);
    EXPECT_EQ(log.m_readingLineIndex, 59);
    log.m_readingLineIndex = 1;
    EXPECT_STREQ(log.getPrev(), "line 0");
    EXPECT_EQ(log.getPrev(), nullptr);
    EXPECT_EQ(log.m_readingLineIndex, 0);
    EXPECT_STREQ(log.getCurrent(), "line 0");
    EXPECT_STREQ(log.getNext(), "line 1");
    // A second open changes nothing.
    log.open();
    EXPECT_EQ(log.m_readingLineIndex, 1);
    log.close();
    EXPECT_EQ(log.getCurrent(), nullptr);
  });
}

TEST_F(PagerTest, PagingAcrossBoundariesLoadsOnePageAndDropsTheOneTwoAway) {
  withLog([&](NuBufferedLog& log) {
    addLines(log, 0, 160);  // pages 0 to 2 on disk, 10 lines in the writing page
    g_vmFileManager->finishAll();
    NuLogPage* const* table = log.m_readingPages->m_logPageTable;
    log.open();
    auto loaded = [&] {
      std::string s;
      for (int p = 0; p < 3; ++p) s += table[p] ? '1' : '0';
      return s;
    };
    struct Step {
      bool back;
      int to;              // reading position afterwards
      const char* pages;   // pages 0..2 loaded afterwards
    };
    const Step steps[] = {
        {true, 150, "000"}, {true, 149, "001"}, {true, 100, "001"}, {true, 99, "011"},
        {true, 50, "011"},  {true, 49, "110"},  {true, 0, "110"},   {false, 50, "110"},
        {false, 99, "110"}, {false, 100, "011"}, {false, 159, "011"},
    };
    for (const Step& st : steps) {
      SCOPED_TRACE(st.to);
      const char* l = nullptr;
      while (log.m_readingLineIndex != st.to) l = st.back ? log.getPrev() : log.getNext();
      ASSERT_NE(l, nullptr);
      EXPECT_EQ(std::string(l), lineText(st.to));
      EXPECT_EQ(loaded(), st.pages);
    }
    log.close();
    EXPECT_EQ(loaded(), "000");
  });
}

TEST_F(PagerTest, AReaderInTheDroppedPageMovesToTheNewOldest) {
  struct Seen {
    int calls = 0;
    int arg = -1;
    NuBufferedLog* log = nullptr;
  };
  struct Case {
    const char* what;
    int position;  // before the drop
    int after;
    int callbacks;
  };
  const Case cases[] = {
      {"in the oldest page", 30, 0, 1},
      {"past it: the same line, 50 lower", 120, 70, 0},
  };
  for (const Case& c : cases) {
    withLog([&](NuBufferedLog& log) {
      SCOPED_TRACE(c.what);
      addLines(log, 0, 1050);
      log.open();
      Seen seen;
      log.m_pageClearCallback = [](int arg, NuBufferedLog* l, void* user) {
        auto* s = static_cast<Seen*>(user);
        ++s->calls;
        s->arg = arg;
        s->log = l;
      };
      log.m_userData = &seen;
      while (log.m_readingLineIndex > c.position) log.getPrev();
      const std::string before = log.getCurrent();
      log.addString(lineText(1050).c_str());
      EXPECT_EQ(log.m_readingLineIndex, c.after);
      EXPECT_EQ(seen.calls, c.callbacks);
      if (c.callbacks) {
        EXPECT_EQ(seen.arg, 0);
        EXPECT_EQ(seen.log, &log);
        EXPECT_NE(log.m_readingPages->m_logPageTable[0], nullptr) << "the new oldest is loaded";
        EXPECT_STREQ(log.getCurrent(), "line 50");
      } else {
        EXPECT_EQ(std::string(log.getCurrent()), before);
      }
      log.close();
    });
  }
}

// ---- Busy files ---------------------------------------------------------------------------

TEST_F(PagerTest, ABusyRingMakesASaveFailAfterBoundedWaits) {
  struct Case {
    const char* what;
    int busyFile;
    std::vector<std::string> notices;
  };
  std::vector<std::string> locked(22, kLockedSave);
  locked.push_back(kCantWrite);
  const Case cases[] = {
      {"the page's own file", 0, locked},
      {"another file of the ring", 5, {}},
  };
  for (const Case& c : cases) {
    withLog([&](NuBufferedLog& log) {
      SCOPED_TRACE(c.what);
      g_vmFileManager->fileThreadStop();
      queueBusyWrite(c.busyFile);
      addLines(log, 0, 50);
      NuLogPage& page = *log.m_writingPage;
      const double start = seconds();
      EXPECT_EQ(page.save("0.log"), -1);
      // Each wait is 100 ms of the console's clock: 22 for the file, 20 for the ring.
      const double waited = seconds() - start;
      const double expected = c.busyFile == 0 ? 4.2 : 2.0;
      EXPECT_GE(waited, expected - 0.01);
      EXPECT_LT(waited, expected + 0.1);
      ASSERT_FALSE(g_notices.empty());
      const std::string emergency = g_notices.back();
      g_notices.pop_back();
      EXPECT_EQ(g_notices, c.notices);
      EXPECT_NE(emergency.find("report"), std::string::npos) << emergency;
      g_vmFileManager->fileThreadResume();
      g_vmFileManager->finishAll();
      EXPECT_NE(pageFile(0), pageImage(0, 50)) << "the page was not written";
      g_notices.clear();
    });
  }
}

TEST_F(PagerTest, APageWhoseSaveFailedStillCountsAndReadsWhatItsFileHolds) {
  putPageFile(0, pageImage(900, 50));  // a page file of an earlier run
  withLog([&](NuBufferedLog& log) {
    g_vmFileManager->fileThreadStop();
    queueBusyWrite(7);
    addLines(log, 0, 51);  // the save of page 0 fails: the ring stays busy
    ASSERT_EQ(g_notices.size(), 1u) << "the emergency notice";
    g_vmFileManager->fileThreadResume();
    g_vmFileManager->finishAll();
    addLines(log, 51, 50);  // page 1 is saved, then its file goes away
    g_vmFileManager->finishAll();
    std::filesystem::remove(tempPath("1.log"));
    EXPECT_EQ(log.m_readingPages->m_logPageNum, 2) << "the lost page still counts";
    EXPECT_EQ(log.m_writingLineIndex, 101);
    EXPECT_EQ(pageFile(0), pageImage(900, 50)) << "not overwritten";
    log.open();
    log.m_readingLineIndex = 51;
    EXPECT_EQ(log.getPrev(), nullptr) << "page 1's file is missing: an empty page";
    log.m_readingLineIndex = 50;
    EXPECT_STREQ(log.getPrev(), "line 949") << "page 0 reads the earlier run's file";
    EXPECT_STREQ(log.getPrev(), "line 948");
    log.close();
  });
}

TEST_F(PagerTest, AFileWrittenDuringTheWaitIsSavedOrLoadedAfterOneNotice) {
  withLog([&](NuBufferedLog& log) {
    addLines(log, 0, 50);
    queueBusyWrite(0);
    EXPECT_EQ(log.m_writingPage->save("0.log"), 1);
    EXPECT_EQ(g_notices, std::vector<std::string>{kLockedSave});
    g_vmFileManager->finishAll();
    EXPECT_EQ(pageFile(0), pageImage(0, 50));

    g_notices.clear();
    queueBusyWrite(3);
    NuLogPage page;
    EXPECT_EQ(page.load("3.log"), -1) << "4 bytes: shorter than an index";
    EXPECT_EQ(g_notices, std::vector<std::string>{"Locked Logfile"});
  });
}

TEST_F(PagerTest, NoticesOfANestedSaveAreAddedAfterThePageInsteadOfSavingItAgain) {
  withLog([&](NuBufferedLog& log) {
    g_pNuBufferedLog = &log;
    g_forwardNotices = true;
    g_vmFileManager->fileThreadStop();
    queueBusyWrite(0);
    addLines(log, 0, 51);  // the 51st line saves page 0, which stays busy
    const std::size_t posted = g_notices.size();
    EXPECT_EQ(posted, 24u) << "22 waits, the give-up and the emergency notice";
    EXPECT_EQ(log.m_readingPages->m_logPageNum, 1) << "the page is saved once";
    EXPECT_EQ(log.m_writingLineIndex, 51 + static_cast<int>(posted));
    EXPECT_STREQ(log.m_writingPage->line(0), "line 50");
    for (std::size_t i = 0; i < posted; ++i)
      EXPECT_EQ(std::string(log.m_writingPage->line(static_cast<int>(i) + 1)), g_notices[i]);
    g_vmFileManager->fileThreadResume();
    g_vmFileManager->finishAll();

    // With the worker back, a busy file costs one wait and one notice, held the same way.
    g_notices.clear();
    const int before = log.m_writingLineIndex;
    addLines(log, 1000, 100 - before);  // the writing page is full again
    queueBusyWrite(1);
    log.addString("last");
    EXPECT_EQ(g_notices, std::vector<std::string>{kLockedSave});
    EXPECT_EQ(log.m_readingPages->m_logPageNum, 2);
    EXPECT_STREQ(log.m_writingPage->line(0), "last");
    EXPECT_STREQ(log.m_writingPage->line(1), kLockedSave);
    EXPECT_EQ(log.m_writingLineIndex, 102);
    g_pNuBufferedLog = nullptr;
  });
}

TEST_F(PagerTest, TheSavingCopyOutlivesADestroyedPageUntilItsWritesAreDone) {
  withLog([&](NuBufferedLog&) {
    g_vmFileManager->fileThreadStop();
    auto* page = new NuLogPage;
    for (int n = 0; n < 50; ++n) page->addLine(lineText(n).c_str());
    EXPECT_EQ(page->save("4.log"), 1);  // queued, and the worker is held
    delete page;                         // gives up waiting after 20 sleeps
    EXPECT_EQ(g_notices.size(), 1u) << "one file still being written";
    EXPECT_EQ(NuLogPageReleaseOrphans(), 0) << "its write still reads the copy";
    // Whatever the heap hands out now, blocks of the copy's size first, must not land in it.
    std::vector<void*> blocks;
    for (int k = 0; k < 8; ++k) {
      const u32 size = static_cast<u32>(pageImage(0, 50).size());
      void* b = QeGetMem(size, MEM_WORK);
      ASSERT_NE(b, nullptr);
      std::memset(b, 'Z', size);
      blocks.push_back(b);
    }
    g_vmFileManager->fileThreadResume();
    g_vmFileManager->finishAll();
    EXPECT_EQ(pageFile(4), pageImage(0, 50));
    EXPECT_EQ(NuLogPageReleaseOrphans(), 1);
    for (void* b : blocks) QeFreeMem(b);
  });
}

// ---- Without a file manager ----------------------------------------------------------------

TEST_F(PagerTest, WithoutAFileManagerPagesAreLostButLinesStillCount) {
  withLog([&](NuBufferedLog& log) {
    addLines(log, 0, 120);
    EXPECT_EQ(log.m_writingLineIndex, 120);
    EXPECT_EQ(log.m_readingPages->m_logPageNum, 2);
    NuLogPage page;
    EXPECT_EQ(page.addLine("x"), 1);
    EXPECT_EQ(page.save("0.log"), -1);
    EXPECT_EQ(page.load("0.log"), -1);
    log.open();
    EXPECT_STREQ(log.getCurrent(), "line 119");
    log.m_readingLineIndex = 100;
    EXPECT_EQ(log.getPrev(), nullptr) << "page 1 was never written";
    EXPECT_NE(log.m_readingPages->m_logPageTable[1], nullptr) << "it stays as an empty page";
    log.close();
    EXPECT_TRUE(g_notices.empty());
  }, false);
}

// ---- The miscellaneous start-up -----------------------------------------------------------

TEST_F(PagerTest, TheMiscellaneousStartUpBuildsResetsAndDeletesThePager) {
  withLog([&](NuBufferedLog&) {
    g_storeClears = 0;
    NuMiscInit();
    ASSERT_NE(g_pNuBufferedLog, nullptr);
    EXPECT_EQ(g_storeClears, 1);
    EXPECT_NE(g_pNuBufferedLog->m_writingPage, nullptr);
    addLines(*g_pNuBufferedLog, 0, 60);
    NuGameLobbyStart();
    EXPECT_EQ(g_storeClears, 2);
    EXPECT_EQ(g_pNuBufferedLog->m_writingLineIndex, 0);
    EXPECT_EQ(g_pNuBufferedLog->m_readingPages->m_logPageNum, 0);
    NuMiscUninit();
    EXPECT_EQ(g_pNuBufferedLog, nullptr);
    NuGameLobbyStart();  // no pager: nothing happens
    EXPECT_EQ(g_storeClears, 2);
  });
}

}  // namespace

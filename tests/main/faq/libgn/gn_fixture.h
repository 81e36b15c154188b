// Runs help-desk library tests on a stepped console with the core heaps at the console's
// layout and world 0 of the pool set up with 4,096-byte pages, as the help-desk service sets it
// up. The page source counts the pages it hands out and can refuse from the n-th page on, so
// every allocation site can be run out of memory; at the end the world is checked, shut down,
// and every page must be back in the core heap.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "console/ee/ee.h"
#include "main/core/mcb.h"
#include "main/faq/libgn/libgn.h"
#include "tests/console/ee/ee_fixture.h"

namespace gntest {

struct PageSource {
  int asked = 0;    // pages asked for
  int live = 0;     // pages handed out and not yet back
  int failAt = 0;   // the first page refused (1-based); 0 refuses none
};

inline PageSource& pages() {
  static PageSource s;
  return s;
}

inline void* countedAlloc(unsigned int size) {
  PageSource& s = pages();
  ++s.asked;
  if (s.failAt && s.asked >= s.failAt) return nullptr;
  void* p = qe::malloc(size);
  if (p) ++s.live;
  return p;
}

inline void countedFree(void* p) {
  --pages().live;
  qe::free(p);
}

// Pages handed out by the counted source and not back yet.
inline int livePages() { return pages().live; }
// From now on the n-th page asked (counting from the next one) and every later one is refused.
inline void failFromPage(int n) { pages().failAt = pages().asked + n; }
inline void failNone() { pages().failAt = 0; }

inline int pagesInWorld() {
  int n = 0;
  for (GnNMemPage* p = GnPoolFirstPage(0); p; p = GnPoolNextPage(p)) ++n;
  return n;
}

// Offset of the cell holding data from the start of its page (the cell header lies 8 bytes
// before the data).
inline unsigned offsetInPage(const void* data) {
  const auto* cell = reinterpret_cast<const GnNMemCell*>(static_cast<const u8*>(data) - kGnCellHeaderSize);
  const void* page = GnPoolResolve(cell->page);
  return static_cast<unsigned>(reinterpret_cast<const u8*>(cell) - static_cast<const u8*>(page));
}
inline const GnNMemCell* cellOf(const void* data) {
  return reinterpret_cast<const GnNMemCell*>(static_cast<const u8*>(data) - kGnCellHeaderSize);
}

struct WorldOptions {
  bool counted = true;       // pages from the counted source, else the default (no callbacks)
  unsigned short pageSize = 4096;
  bool allFreed = true;      // every pooled object is destroyed by the end of the body
};

// Makes the world's only page hold exactly one free cell of `room` bytes (0, or 24, 40, 56...:
// the page's last cell carries its 8-byte remainder) and refuses every further page, so that
// the next allocations fit in that room or fail. Gives the fillers back to free again.
inline std::vector<void*> leaveRoom(unsigned room) {
  std::vector<void*> fillers;
  GnNMemPage* page = GnPoolFirstPage(0);
  EXPECT_TRUE(page && !GnPoolNextPage(page)) << "one page in the world";
  if (!page) return fillers;
  // Every free cell but the largest is filled exactly (best fit takes the smallest that fits).
  for (;;) {
    int freeCells = 0;
    for (u16 f = page->freeList; f; f = page->Cell(f)->link().forwOffset) ++freeCells;
    if (freeCells <= 1) break;
    fillers.push_back(CGnMemBuf::operator new(page->Cell(page->freeList)->thisSize - kGnCellHeaderSize));
  }
  const unsigned largest = page->maxRoomSize;
  EXPECT_TRUE(room == 0 || (room >= 24 && room % 16 == 8 && room < largest)) << room << " of " << largest;
  fillers.push_back(CGnMemBuf::operator new(room == 0 ? largest - kGnCellHeaderSize : largest - room - kGnCellHeaderSize));
  EXPECT_EQ(page->maxRoomSize, room);
  failFromPage(1);
  return fillers;
}
inline void giveBack(std::vector<void*>& fillers) {
  failNone();
  for (void* p : fillers) CGnMemBuf::operator delete(p);
  fillers.clear();
}

// Runs body as the main EE thread with world 0 set up; afterwards checks the world, shuts it
// down and checks that the core heap has every block back.
inline void runWorld(const std::function<void()>& body, WorldOptions o = {}) {
  pages() = PageSource{};
  eetest::Scenario s;
  s.run([&] {
    QeInitHeaps();
    const int blocks = QeCheckHeap(QeElemMcb::head);
    if (o.counted) {
      CGnMemBuf::SetupWorld(countedAlloc, countedFree, o.pageSize);
    } else {
      CGnMemBuf::SetupWorld(nullptr, nullptr, o.pageSize);
    }
    ASSERT_EQ(CGnMemBuf::_NumWorld, 1);
    body();
    if (CGnMemBuf::_NumWorld > 0) {
      EXPECT_EQ(GnPoolCheck(0), nullptr);
      if (o.allFreed) {
        for (GnNMemPage* p = GnPoolFirstPage(0); p; p = GnPoolNextPage(p)) {
          EXPECT_EQ(p->maxRoomSize, p->pageSize - sizeof(GnNMemPage)) << "a pooled object was not destroyed";
        }
      }
    }
    CGnMemBuf::Shutdown();
    EXPECT_EQ(CGnMemBuf::_NumWorld, 0);
    EXPECT_EQ(CGnMemBuf::_AllocateInfo, nullptr);
    EXPECT_EQ(QeCheckHeap(QeElemMcb::head), blocks) << "a page or the world table is not back";
    if (o.counted) {
      EXPECT_EQ(pages().live, 0);
    }
  });
  GnPoolForget();
  pages() = PageSource{};
}

// In a death test's child the console's TTY (where the assertion report goes) is copied to
// standard error, where the death test looks.
inline void ttyToStderr() {
  ee::setLogSink([](ee::LogEntry kind, const char* text) {
    if (kind == ee::LogEntry::tty) std::fputs(text, stderr);
  });
}

// The death tests re-run the program for each statement (the console's threads make a plain
// fork unsafe); the style goes back when the case ends.
class ThreadsafeDeathStyle {
 public:
  ThreadsafeDeathStyle() : old_(GTEST_FLAG_GET(death_test_style)) { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  ~ThreadsafeDeathStyle() { GTEST_FLAG_SET(death_test_style, old_); }

 private:
  std::string old_;
};

}  // namespace gntest

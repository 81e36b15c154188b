// The pooled memory worlds: placement of cells in pages, splitting and merging, the order of
// pages and free cells, the fill patterns, the page source, the limits and the assertions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "tests/main/faq/libgn/gn_fixture.h"

namespace pooltest {

using namespace gntest;

void* alloc(unsigned n) { return CGnMemBuf::operator new(n); }
// The release behind operator delete (tests read the freed cells afterwards).
void release(void* p) { CGnMemBuf::_DeallocateMemory(p); }

TEST(GnPool, TwoSmallCellsThenTheRestOfThePage) {
  runWorld([] {
    void* a = alloc(20);
    void* b = alloc(20);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(offsetInPage(a), 24u) << "the first cell starts right after the page header";
    EXPECT_EQ(offsetInPage(b), 56u);
    EXPECT_EQ(cellOf(a)->thisSize, 32);
    EXPECT_EQ(cellOf(b)->prevSize, 32);
    ASSERT_EQ(pagesInWorld(), 1);
    GnNMemPage* page = GnPoolFirstPage(0);
    EXPECT_EQ(page->maxRoomSize, 4008);
    EXPECT_EQ(page->freeList, 88);
    EXPECT_EQ(page->Cell(88)->thisSize, 4008);
    EXPECT_EQ(page->Cell(88)->prevSize, 32);

    // Freeing the first leaves two free cells that do not touch.
    release(a);
    EXPECT_EQ(GnPoolCheck(0), nullptr);
    ASSERT_EQ(pagesInWorld(), 1);
    EXPECT_EQ(page->freeList, 24);
    EXPECT_EQ(page->Cell(24)->thisSize, 32);
    EXPECT_EQ(page->Cell(24)->link().forwOffset, 88);
    EXPECT_EQ(page->maxRoomSize, 4008);
    EXPECT_EQ(livePages(), 1);

    // Freeing the second merges all three, and the page goes back at once.
    release(b);
    EXPECT_EQ(pagesInWorld(), 0);
    EXPECT_EQ(livePages(), 0);
  });
}

TEST(GnPool, TheLargestRequestAndTheFirstTooLarge) {
  runWorld([] {
    void* whole = alloc(4064);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(cellOf(whole)->thisSize, 4072) << "one cell spans the page";
    EXPECT_EQ(GnPoolFirstPage(0)->maxRoomSize, 0);
    // 4,065 bytes fit no page: a fresh page is taken, refuses too, and stays in the world.
    EXPECT_EQ(alloc(4065), nullptr);
    EXPECT_EQ(pagesInWorld(), 2);
    EXPECT_EQ(GnPoolFirstPage(0)->maxRoomSize, 4072) << "the empty page comes before the full one";
    EXPECT_EQ(CGnMemBuf::MaxMemBufSize(0), 4072);
    release(whole);
    // The empty page that was left serves the next request.
    const int asked = pages().asked;
    void* small = alloc(100);
    EXPECT_EQ(pages().asked, asked);
    release(small);
    EXPECT_EQ(pagesInWorld(), 0);
  });
}

TEST(GnPool, RequestsBeyond16BitsAreRefusedWithoutAPage) {
  runWorld([] {
    for (std::size_t n : {std::size_t{65536}, std::size_t{0x10007}, std::size_t{1} << 32}) {
      SCOPED_TRACE(n);
      EXPECT_EQ(CGnMemBuf::operator new(n), nullptr);
      EXPECT_EQ(CGnMemBuf::operator new(n, static_cast<unsigned short>(0)), nullptr);
      EXPECT_EQ(CGnMemBuf::operator new(n, 4u, 0), nullptr);
      if (n <= 0xFFFFFFFFu) {
        EXPECT_EQ(CGnMemBuf::operator new(4, static_cast<unsigned int>(n), 0), nullptr);
      }
    }
    EXPECT_EQ(pages().asked, 0);
    // 65,535 bytes fit the arithmetic but no cell: the page it took stays for later.
    EXPECT_EQ(alloc(65535), nullptr);
    EXPECT_EQ(pages().asked, 1);
    EXPECT_EQ(pagesInWorld(), 1);
  });
}

TEST(GnPool, ACellTooSmallToSplitIsGivenWhole) {
  runWorld([] {
    // 4,050 bytes take a 4,064-byte cell; the 8 bytes left could hold no cell.
    void* a = alloc(4050);
    EXPECT_EQ(cellOf(a)->thisSize, 4072);
    release(a);
    // 4,040 bytes leave a 24-byte cell; 10 bytes round to a 32-byte cell, which it cannot hold,
    // so the 24-byte cell is given whole.
    void* b = alloc(4040);
    void* c = alloc(10);
    EXPECT_EQ(cellOf(b)->thisSize, 4048);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(cellOf(c)->thisSize, 24);
    EXPECT_EQ(offsetInPage(c), 24u + 4048u);
    EXPECT_EQ(pagesInWorld(), 1);
    EXPECT_EQ(GnPoolFirstPage(0)->maxRoomSize, 0);
    release(b);
    release(c);
  });
}

TEST(GnPool, TheRequestGoesToThePageWhoseLargestCellIsSmallest) {
  runWorld([] {
    void* front = alloc(40);    // page A: a 48-byte cell...
    void* fillA = alloc(4016);  // ...and the 4,024 bytes after it, given whole
    void* fillB = alloc(3864);  // page B: a 3,872-byte cell, 200 free
    ASSERT_EQ(pagesInWorld(), 2);
    release(front);
    GnNMemPage* first = GnPoolFirstPage(0);
    GnNMemPage* second = GnPoolNextPage(first);
    EXPECT_EQ(first->maxRoomSize, 48);
    EXPECT_EQ(second->maxRoomSize, 200);
    void* q = alloc(30);
    EXPECT_EQ(GnPoolResolve(cellOf(q)->page), first);
    EXPECT_EQ(cellOf(q)->thisSize, 48);
    // Page A is now full and moves behind B.
    EXPECT_EQ(GnPoolFirstPage(0), second);
    EXPECT_EQ(GnPoolNextPage(second), first);
    release(q);
    EXPECT_EQ(GnPoolFirstPage(0), first) << "room again: back before the larger one";
    release(fillA);
    release(fillB);
  });
}

TEST(GnPool, FreshMemoryAndFreedMemoryPatterns) {
  runWorld([] {
    void* keepBefore = alloc(8);
    auto* p = static_cast<u8*>(alloc(21));  // a 32-byte cell: 24 bytes of data
    void* keepAfter = alloc(8);
    std::vector<u8> expect(21, 0xCD);
    expect.resize(24, 0x55);
    EXPECT_EQ(std::vector<u8>(p, p + 24), expect);
    std::memset(p, 0x11, 24);
    release(p);
    // Its neighbours are allocated, so the cell stays alone: links, then 0xAF.
    expect.assign(24, 0xAF);
    EXPECT_EQ(std::vector<u8>(p + 4, p + 24), std::vector<u8>(expect.begin() + 4, expect.end()));
    EXPECT_EQ(cellOf(p)->page, 0u);
    // A whole cell given to a smaller request: 0x55 after the request up to the cell's end.
    auto* q = static_cast<u8*>(alloc(16));
    EXPECT_EQ(q, p);
    EXPECT_EQ(std::vector<u8>(q, q + 24), [] {
      std::vector<u8> v(16, 0xCD);
      v.resize(24, 0x55);
      return v;
    }());
    release(q);
    release(keepBefore);
    release(keepAfter);
    CGnMemBuf::operator delete(nullptr);
    EXPECT_EQ(GnPoolCheck(0), nullptr);
  });
}

TEST(GnPool, ThePageSource) {
  // Without callbacks the pages come from the core heap and go back to it.
  runWorld(
      [] {
        const int blocks = QeCheckHeap(QeElemMcb::head);
        void* p = alloc(100);
        ASSERT_NE(p, nullptr);
        EXPECT_NE(QeCheckHeap(QeElemMcb::head), blocks);
        release(p);
        EXPECT_EQ(QeCheckHeap(QeElemMcb::head), blocks);
      },
      WorldOptions{.counted = false});
  // A source out of pages: null, nothing in the world.
  runWorld([] {
    failFromPage(1);
    EXPECT_EQ(alloc(10), nullptr);
    EXPECT_EQ(pagesInWorld(), 0);
    failNone();
    void* p = alloc(10);
    EXPECT_NE(p, nullptr);
    release(p);
  });
}

// A page source that hands out host memory, which the pool cannot link by EE address.
namespace hostpages {
int freed = 0;
void* hostAlloc(unsigned int size) { return std::malloc(size); }
void hostFree(void* p) {
  ++freed;
  std::free(p);
}
}  // namespace hostpages

TEST(GnPool, APageOutsideMainMemoryIsGivenBack) {
  hostpages::freed = 0;
  eetest::Scenario s;
  s.run([] {
    QeInitHeaps();
    CGnMemBuf::SetupWorld(hostpages::hostAlloc, hostpages::hostFree, 4096);
    EXPECT_EQ(CGnMemBuf::operator new(16), nullptr);
    EXPECT_EQ(hostpages::freed, 1);
    EXPECT_EQ(GnPoolFirstPage(0), nullptr);
    CGnMemBuf::Shutdown();
  });
  GnPoolForget();
}

TEST(GnPool, SetupWorldStartsFromACleanState) {
  runWorld([] {
    alloc(100);
    alloc(4000);
    EXPECT_EQ(livePages(), 2);
    // A second set-up gives the first one's pages back.
    CGnMemBuf::SetupWorld(countedAlloc, countedFree, 4096);
    EXPECT_EQ(livePages(), 0);
    EXPECT_EQ(pagesInWorld(), 0);
    EXPECT_EQ(CGnMemBuf::MaxMemBufSize(0), 4072);
  });
}

// Random steps against a model of what each live block holds: every step keeps the world's
// invariants, and no block overlaps another (each keeps its own pattern until freed).
TEST(GnPool, RandomStepsKeepEveryInvariant) {
  runWorld([] {
    std::mt19937 rng(20240611);
    struct Live {
      u8* p;
      unsigned n;
      u8 mark;
    };
    std::vector<Live> live;
    int failures = 0;
    for (int step = 0; step < 10000; ++step) {
      const bool doAlloc = live.empty() || (live.size() < 400 && rng() % 100 < 55);
      if (doAlloc) {
        const unsigned r = rng() % 100;
        const unsigned n = r < 60 ? 1 + rng() % 64 : r < 90 ? 64 + rng() % 400 : r < 99 ? 400 + rng() % 3000 : 4000 + rng() % 70;
        auto* p = static_cast<u8*>(alloc(n));
        if (!p) {
          ASSERT_GT(n, 4064u) << "step " << step;
          ++failures;
        } else {
          const u8 mark = static_cast<u8>(step);
          std::memset(p, mark, n);
          live.push_back({p, n, mark});
        }
      } else {
        const std::size_t i = rng() % live.size();
        const Live l = live[i];
        ASSERT_TRUE(std::all_of(l.p, l.p + l.n, [&](u8 b) { return b == l.mark; })) << "step " << step;
        release(l.p);
        live[i] = live.back();
        live.pop_back();
      }
      const char* bad = GnPoolCheck(0);
      ASSERT_EQ(bad, nullptr) << "step " << step << ": " << bad;
    }
    for (const Live& l : live) release(l.p);
    EXPECT_GT(failures, 0) << "the mix includes requests too large";
    // Only pages that a refused request left empty may remain.
    for (GnNMemPage* p = GnPoolFirstPage(0); p; p = GnPoolNextPage(p)) EXPECT_EQ(p->maxRoomSize, 4072);
  });
}

// Everything the world holds, in list and physical order, folded into one number.
u64 worldSignature() {
  u64 h = 1469598103934665603ull;
  auto mix = [&](u64 v) { h = (h ^ v) * 1099511628211ull; };
  for (GnNMemPage* p = GnPoolFirstPage(0); p; p = GnPoolNextPage(p)) {
    mix(ee::addr(p));
    mix(p->maxRoomSize);
    mix(p->freeList);
    for (u16 off = sizeof(GnNMemPage); off + sizeof(GnNMemCell) <= p->pageSize; off = static_cast<u16>(off + p->Cell(off)->thisSize)) {
      GnNMemCell* c = p->Cell(off);
      mix(off);
      mix(c->thisSize);
      mix(c->page);
      if (c->page == 0) mix(u64{c->link().backOffset} << 16 | c->link().forwOffset);
    }
  }
  return h;
}

// The same random steps over many pages, once with the shortcuts for a page's only free cell
// and once with the general steps alone, leave the same world after every step.
TEST(GnPool, TheShortcutsLeaveTheWorldAsTheGeneralSteps) {
  std::vector<u64> runs[2];
  for (int run = 0; run < 2; ++run) {
    runWorld([&] {
      GnPoolUseShortcuts(run == 0);
      std::mt19937 rng(99);
      std::vector<void*> live;
      for (int step = 0; step < 6000; ++step) {
        if (live.empty() || (live.size() < 300 && rng() % 100 < 52)) {
          // Few sizes, so that pages often have largest cells of equal size, where the order of
          // the page moves shows.
          const unsigned r = rng() % 10;
          void* p = alloc(r < 6 ? 24 : r < 9 ? 40 + 16 * (rng() % 4) : 2000 + 16 * (rng() % 4));
          if (p) live.push_back(p);
        } else {
          const std::size_t i = rng() % live.size();
          release(live[i]);
          live[i] = live.back();
          live.pop_back();
        }
        runs[run].push_back(worldSignature());
      }
      for (void* p : live) release(p);
    });
  }
  ASSERT_EQ(runs[0].size(), runs[1].size());
  for (std::size_t i = 0; i < runs[0].size(); ++i) ASSERT_EQ(runs[0][i], runs[1][i]) << "step " << i;
}

// ---- Misuse stops the program ---------------------------------------------------------------

void noWorld() {
  ttyToStderr();
  eetest::Scenario s;
  s.run([] {
    QeInitHeaps();
    CGnMemBuf::operator new(16);
  });
}

void noSuchWorld() {
  ttyToStderr();
  runWorld([] { CGnMemBuf::operator new(16, static_cast<unsigned short>(1)); });
}

void freedTwice() {
  ttyToStderr();
  runWorld([] {
    void* keep = alloc(16);
    void* p = alloc(16);
    void* after = alloc(16);
    release(p);
    release(p);
    release(keep);
    release(after);
  });
}

void unlinkedPage() {
  ttyToStderr();
  runWorld([] {
    auto* page = static_cast<GnNMemPage*>(qe::malloc(4096));
    page->Initialize(&CGnMemBuf::_AllocateInfo[0], 4096);
    GnNMemCell* cp = page->AllocCell(16);
    CGnMemBuf::_DeallocateMemory(cp->data);
  });
}

void damagedCell() {
  ttyToStderr();
  runWorld([] {
    void* p = alloc(16);
    const_cast<GnNMemCell*>(cellOf(p))->thisSize = 8;
    CGnMemBuf::Shutdown();
  });
}

TEST(GnPoolDeathTest, MisuseStopsOnItsAssertion) {
  ThreadsafeDeathStyle style;
  EXPECT_DEATH(noWorld(), "assertion \"_NumWorld > 0\" failed: file \".*gn_mem.cpp\", line [0-9]+");
  EXPECT_DEATH(noSuchWorld(), "assertion \"wld < _NumWorld\" failed");
  EXPECT_DEATH(freedTwice(), "assertion \"NULL != cp->page\" failed");
  EXPECT_DEATH(unlinkedPage(), "assertion \"NULL != cur->back\" failed");
  EXPECT_DEATH(damagedCell(), "assertion \"cp->thisSize >= GNSizeOf\\(GnNMemCell\\)\" failed");
}

}  // namespace pooltest

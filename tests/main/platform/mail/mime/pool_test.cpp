// The MIME memory pool: block sizes and splits, first fit over the size classes, merges on
// release, the three resize paths, the refused addresses, its lock, and a long random run
// against a model of what each live block holds.
#include <iterator>
#include <map>
#include <random>

#include "tests/main/platform/mail/mime/mime_fixture.h"

namespace pooltest {

using mimetest::MimeTest;
using mimetest::kRegion;

// A block's header words (EE addresses for the links).
struct Header {
  u32 used, size, next, prev, addrNext, addrPrev;
};
Header header(const void* payload) {
  const u32* h = reinterpret_cast<const u32*>(static_cast<const u8*>(payload) - kMimeBlockHeader);
  return {h[0], h[1], h[2], h[3], h[4], h[5]};
}
u32 blockOf(const void* payload) { return ee::addr(payload) - kMimeBlockHeader; }
const u32* at(u32 block) { return ee::ptr<u32>(block, kMimeBlockHeader); }

constexpr int kSmall = 4096;  // a small region: every block is visible

TEST_F(MimeTest, BlockSizesAndTheFirstSplit) {
  run(
      [] {
        const mimememorycontext& c = kvMimeMemoryContext();
        EXPECT_EQ(c.start, kRegion);
        EXPECT_EQ(c.end, kRegion + kSmall);
        EXPECT_EQ(c.usable, static_cast<u32>(kSmall));
        const struct {
          std::size_t n;
          u32 size;
        } cases[] = {{0, 28}, {1, 28}, {4, 32}, {5, 32}, {8, 36}, {100, 128}};
        for (const auto& k : cases) {
          void* p = kvMimeMalloc(k.n);
          ASSERT_NE(p, nullptr);
          const Header h = header(p);
          EXPECT_EQ(h.size, k.size) << k.n;
          EXPECT_EQ(h.used, 1u);
          kvMimeFree(p);
        }
        // From the fresh region: the block keeps what it needs, the rest is one free block right
        // after it, on the free list of its class.
        void* p = kvMimeMalloc(100);
        EXPECT_EQ(blockOf(p), kRegion);
        const Header h = header(p);
        EXPECT_EQ(h.addrNext, kRegion + 128);
        EXPECT_EQ(h.addrPrev, 0u);
        const u32* rest = at(kRegion + 128);
        EXPECT_EQ(rest[0], 0u);
        EXPECT_EQ(rest[1], static_cast<u32>(kSmall - 128));
        EXPECT_EQ(rest[5], kRegion);
        EXPECT_EQ(c.boxes[8][1], kRegion + 128) << "3968 bytes: the class of 2048 to 4095";
        EXPECT_EQ(c.boxes[4][0], kRegion) << "128 bytes: the class of 128 to 255, used";
        kvMimeFree(p);
        EXPECT_EQ(at(kRegion)[1], static_cast<u32>(kSmall)) << "merged back into one";
      },
      0, kSmall);
}

TEST_F(MimeTest, ARegionIsAlignedAndSetOnce) {
  run(
      [] {
        EXPECT_EQ(kvSetBottomAddressforMalloc(mimetest::region() + 64, 1000), KV_MIME_ERR_POOL_SET);
        EXPECT_EQ(kvMimeMemoryContext().end, kRegion + kSmall) << "the region stays";
        kvReleaseBottomAddressforMalloc();
        EXPECT_EQ(kvMimeMalloc(4), nullptr) << "no region, no memory";
        ASSERT_EQ(kvSetBottomAddressforMalloc(mimetest::region() + 3, 1000), 0);
        const mimememorycontext& c = kvMimeMemoryContext();
        EXPECT_EQ(c.start, kRegion + 16) << "rounded up to 16";
        EXPECT_EQ(c.end, kRegion + 3 + 1000);
        EXPECT_EQ(c.usable, 1000u - 13);
        kvReleaseBottomAddressforMalloc();
        int host = 0;
        EXPECT_EQ(kvSetBottomAddressforMalloc(&host, 4096), -1) << "not EE memory";
        EXPECT_EQ(kvSetBottomAddressforMalloc(mimetest::region(), 20), -1) << "no room for one header";
        ASSERT_EQ(kvSetBottomAddressforMalloc(mimetest::region(), kSmall), 0);
      },
      0, kSmall);
}

TEST_F(MimeTest, AFreeBlockOfExactlyTheSizeIsPassedOver) {
  run(
      [] {
        // Free blocks of 64 and 96 bytes in one class, used blocks around them, the rest taken.
        void* a = kvMimeMalloc(39);  // 64
        kvMimeMalloc(0);
        void* b = kvMimeMalloc(71);  // 96
        kvMimeMalloc(0);
        void* rest = kvMimeMalloc(3851);  // the remaining 3880 bytes whole: 4 left over
        ASSERT_NE(rest, nullptr);
        EXPECT_EQ(header(rest).size, 3880u);
        kvMimeFree(a);
        kvMimeFree(b);
        // A request needing 64: the 64-byte block is passed over, the 96-byte one taken whole
        // (a remainder of 32 is too small to split off).
        void* p = kvMimeMalloc(39);
        EXPECT_EQ(blockOf(p), blockOf(b));
        EXPECT_EQ(header(p).size, 96u);
        EXPECT_EQ(kvMimeMalloc(39), nullptr) << "only the 64-byte block is left";
      },
      0, kSmall);
}

TEST_F(MimeTest, SmallRemaindersStayInTheBlock) {
  run(
      [] {
        void* a = kvMimeMalloc(95);  // 120
        void* guard = kvMimeMalloc(0);
        kvMimeFree(a);
        // A request needing 88 leaves 32: kept inside. One needing 84 leaves 36: split off.
        void* p = kvMimeMalloc(63);  // 88
        EXPECT_EQ(blockOf(p), blockOf(guard) - 120);
        EXPECT_EQ(header(p).size, 120u);
        kvMimeFree(p);
        p = kvMimeMalloc(59);  // 84
        EXPECT_EQ(header(p).size, 84u);
        EXPECT_EQ(at(blockOf(p) + 84)[1], 36u);
        EXPECT_EQ(at(blockOf(p) + 84)[0], 0u);
      },
      0, kSmall);
}

TEST_F(MimeTest, ReleasesMergeWithFreeNeighbours) {
  run(
      [] {
        void* a = kvMimeMalloc(36);  // 64 each
        void* b = kvMimeMalloc(36);
        void* c = kvMimeMalloc(36);
        void* d = kvMimeMalloc(36);
        kvMimeFree(a);
        kvMimeFree(c);
        kvMimeFree(b);  // between two free blocks
        const Header h = header(a);
        EXPECT_EQ(h.used, 0u);
        EXPECT_EQ(h.size, 3 * 64u) << "one free block spans all three";
        EXPECT_EQ(h.addrNext, blockOf(d));
        EXPECT_EQ(header(d).addrPrev, blockOf(a));
        EXPECT_TRUE(kvMimeMemoryCheck(true));
        // Freeing outside the region, a foreign address, or the same block again changes nothing.
        const mimememorycontext before = kvMimeMemoryContext();
        int host = 0;
        kvMimeFree(&host);
        kvMimeFree(nullptr);
        kvMimeFree(static_cast<u8*>(d) + 4);
        kvMimeFree(b);
        EXPECT_EQ(std::memcmp(&before, &kvMimeMemoryContext(), sizeof before), 0);
        EXPECT_EQ(header(d).used, 1u);
        EXPECT_EQ(kvMimeRealloc(&host, 8), nullptr);
        EXPECT_EQ(kvMimeRealloc(nullptr, 8), nullptr) << "the pool resizes no null pointer";
      },
      0, kSmall);
}

TEST_F(MimeTest, TheThreeResizePaths) {
  run(
      [] {
        // Shrinking: the same address, the size kept.
        void* p = kvMimeMalloc(100);
        std::memset(p, 0x5A, 100);
        EXPECT_EQ(kvMimeRealloc(p, 10), p);
        EXPECT_EQ(header(p).size, 128u);

        // A free successor: grows in place.
        void* q = kvMimeRealloc(p, 200);
        EXPECT_EQ(q, p);
        EXPECT_EQ(header(q).size, 228u);
        EXPECT_EQ(static_cast<u8*>(q)[99], 0x5A);

        // A free predecessor big enough: the data moves down into it.
        void* low = kvMimeMalloc(300);
        void* mid = kvMimeMalloc(40);
        void* high = kvMimeMalloc(40);  // keeps mid's successor used
        (void)high;
        for (int i = 0; i < 40; ++i) static_cast<u8*>(mid)[i] = static_cast<u8>(i + 1);
        kvMimeFree(low);
        void* moved = kvMimeRealloc(mid, 200);
        EXPECT_EQ(moved, low) << "the predecessor's payload";
        for (int i = 0; i < 40; ++i) ASSERT_EQ(static_cast<u8*>(moved)[i], i + 1) << i;
        EXPECT_EQ(header(moved).used, 1u);

        // Neither neighbour usable: a new block, the data copied, the old block free but not
        // merged. Here y (100 bytes) lies between a free block of 68 and a used one.
        void* x = kvMimeMalloc(40);  // 68, from the 168 left over by the move
        void* y = kvMimeMalloc(40);  // the 100 left after x, whole
        void* z = kvMimeMalloc(40);
        kvMimeFree(z);
        kvMimeFree(x);
        void* w = kvMimeMalloc(4000);  // the rest after `high`
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(header(y).size, 100u);
        for (int i = 0; i < 40; ++i) static_cast<u8*>(y)[i] = static_cast<u8>(100 + i);
        const u32 oldBlock = blockOf(y);
        void* copy = kvMimeRealloc(y, 1000);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, y);
        for (int i = 0; i < 40; ++i) ASSERT_EQ(static_cast<u8*>(copy)[i], 100 + i) << i;
        EXPECT_EQ(at(oldBlock)[0], 0u) << "the old block is free";
        EXPECT_EQ(at(oldBlock)[1], 100u) << "and not merged with the free block before it";
        EXPECT_TRUE(kvMimeMemoryCheck(false));
        EXPECT_FALSE(kvMimeMemoryCheck(true));

        // No room at all: 0, and the old block stays as it was.
        EXPECT_EQ(kvMimeRealloc(copy, 1 << 20), nullptr);
        EXPECT_EQ(header(copy).used, 1u);
        EXPECT_EQ(static_cast<u8*>(copy)[0], 100);
        EXPECT_EQ(kvMimeMalloc(0x7FFFFFF0u), nullptr);
      },
      0, 1 << 16);
}

TEST_F(MimeTest, TheLockMakesASecondThreadWait) {
  eetest::Scenario s;
  std::vector<std::string> order;
  s.run([&] {
    kvMimeMemoryInitLock();
    ASSERT_EQ(kvSetBottomAddressforMalloc(mimetest::region(), kSmall), 0);
    kvMimeMemoryGetLock();
    s.spawn(10, [&] {
      order.push_back("waits");
      void* p = kvMimeMalloc(8);
      order.push_back(p ? "allocated" : "none");
    });
    ChangeThreadPriority(GetThreadId(), 20);  // the other runs now, up to the lock
    order.push_back("holder");
    kvMimeMemoryReleaseLock();
    order.push_back("released");
    kvMimeMemoryUnInitLock();
  });
  EXPECT_EQ(order, (std::vector<std::string>{"waits", "holder", "allocated", "released"}));
}

// A long random run of allocations, resizes and releases against a model that knows what each
// live block holds: no two blocks overlap, every byte survives its resizes, and after each
// step the region is consistent.
TEST_F(MimeTest, ARandomRunAgainstAModel) {
  run(
      [] {
        std::mt19937 rng(120);
        struct Live {
          std::size_t n;
          u8 fill;
        };
        std::map<u8*, Live> live;
        auto check = [&](u8* p, const Live& l) {
          for (std::size_t i = 0; i < l.n; ++i)
            if (p[i] != static_cast<u8>(l.fill + i)) return false;
          return true;
        };
        const u8* lo = mimetest::region();
        const u8* hi = lo + (1 << 18);
        int failures = 0;
        for (int step = 0; step < 100000; ++step) {
          const int op = static_cast<int>(rng() % 10);
          if (op < 4 || live.empty()) {
            const std::size_t n = rng() % 4 == 0 ? rng() % 4000 : rng() % 120;
            u8* p = static_cast<u8*>(kvMimeMalloc(n));
            if (!p) {
              ++failures;
              continue;
            }
            ASSERT_TRUE(p >= lo && p + n <= hi);
            auto next = live.lower_bound(p);
            ASSERT_TRUE(next == live.end() || p + n <= next->first) << "overlaps the next block";
            if (next != live.begin()) {
              auto prev = std::prev(next);
              ASSERT_LE(prev->first + prev->second.n, p) << "overlaps the previous block";
            }
            const u8 fill = static_cast<u8>(rng());
            for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<u8>(fill + i);
            live[p] = {n, fill};
          } else {
            auto it = live.begin();
            std::advance(it, static_cast<long>(rng() % live.size()));
            u8* p = it->first;
            const Live l = it->second;
            ASSERT_TRUE(check(p, l)) << "a block's bytes changed under it at step " << step;
            if (op < 8) {
              kvMimeFree(p);
              live.erase(it);
            } else {
              const std::size_t n = l.n + rng() % 300;
              u8* q = static_cast<u8*>(kvMimeRealloc(p, n));
              if (!q) {
                ASSERT_TRUE(check(p, l)) << "a refused resize keeps the block";
                continue;
              }
              live.erase(it);
              ASSERT_TRUE(check(q, {l.n, l.fill})) << "the data moved with the block";
              for (std::size_t i = l.n; i < n; ++i) q[i] = static_cast<u8>(l.fill + i);
              live[q] = {n, l.fill};
            }
          }
          if (step % 97 == 0) {
            const char* why = "";
            ASSERT_TRUE(kvMimeMemoryCheck(false, &why)) << why << " at step " << step;
          }
        }
        EXPECT_LT(failures, 100000 / 4) << "the region was full much of the time";
        for (auto& [p, l] : live) kvMimeFree(p);
        const mimememorycontext& c = kvMimeMemoryContext();
        const u32* first = at(c.start);
        EXPECT_EQ(first[0], 0u);
        // Left unmerged by the copy path, free neighbours may remain; nothing is used.
        for (u32 a = c.start; a; a = at(a)[4]) ASSERT_EQ(at(a)[0], 0u);
      },
      0, 1 << 18);
}

}  // namespace pooltest

// The drawing threads. Primitives are set up on the caller, in order, and handed over as
// one queue; every thread takes every primitive and draws the rows of it that lie in its
// bands (bands of kBandRows rows, dealt round the threads), so each pixel of a frame is
// drawn by one thread, in the primitives' order, as one thread would draw it.
//
// That holds while no two threads reach the same bytes. Within one buffer arrangement
// (base, width, format) distinct pixels are distinct bytes, as long as the primitive stays
// inside the buffer's width and the buffer inside memory; a primitive that does not is drawn
// on the caller once the queue is empty. Where two arrangements meet in one page (a 16-bit
// view of a 32-bit buffer, a depth buffer laid over a frame) from different threads, the
// queue is drawn first. A large texture decode (a strip of a pass sampling the frame it
// draws) is itself an item of the queue: no share starts it before every share has drawn the
// items before it, and none draws past it before every share has decoded its rows, so the
// caller hands strips over without waiting for them. Pages decoded into the texture cache on
// the caller wait for the queue's writes to them; host-to-local transfers wait for queued
// decodes and writes of their pages; everything else that reads local memory waits for the
// whole queue.
#include <immintrin.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "console/gs/gs.h"
#include "console/gs/raster.h"

namespace console::gs {

namespace {

constexpr int kBandShift = 4;  // bands of 16 rows
constexpr u32 kItems = 4096;   // primitives queued at most
constexpr u32 kSetups = 512;   // distinct set-ups queued at most
constexpr u32 kDecodes = 512;  // texture decodes queued at most
// Small primitives are handed over (published) sixteen at a time: each publication makes
// the waiting threads' copies of the count stale.
constexpr u64 kBatch = 16;
constexpr u64 kLargeArea = 4096;  // pixels of bounds that hand a primitive over at once
constexpr u64 kWakeAll = 512;     // items after which every sleeping thread is woken
// A sprite reading in place at most this many texels (its rectangle's rows padded to a
// power of two) has them copied when it is handed over, so that nothing waits for it to
// overwrite them.
constexpr u32 kSnapshotTexels = 1024;
constexpr u32 kSnapshots = 256;  // such copies queued at most

std::atomic<int> g_defaultThreads{-1};
std::atomic<int> g_patientThreads{-1};

int processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  const unsigned n = std::thread::hardware_concurrency();
  return n ? static_cast<int>(n) : 1;
}

// Spins a short while for a condition before the caller sleeps on it: a few microseconds,
// so that idle threads do not take the processor from the game's thread.
constexpr int kSpins = 500;
// On a machine of more processors a thread stays awake longer before it sleeps, giving its
// processor up meanwhile to whatever else would run there: waking a sleeping thread can cost
// tens of microseconds on a virtual machine, which at every strip of a pass adds up to more
// than the drawing. A frame's hand-overs come closer together than this.
constexpr int kPatientProcessors = 4;
constexpr auto kPatience = std::chrono::microseconds(500);
template <class F>
bool spinFor(F ready, bool patient, int spins = kSpins) {
  for (int i = 0; i < spins; ++i) {
    if (ready()) return true;
    _mm_pause();
  }
  if (patient) {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (!ready()) {
      if (std::chrono::steady_clock::now() >= until) return false;
      sched_yield();
    }
    return true;
  }
  return ready();
}

}  // namespace

int Gs::defaultThreads() {
  const int set = g_defaultThreads.load();
  if (set >= 0) return set;
  if (const char* e = std::getenv("TZVM_GS_THREADS"); e && *e) {
    int n = 0;
    const char* end = e + std::strlen(e);
    if (auto [p, ec] = std::from_chars(e, end, n); ec == std::errc() && p == end && n >= 0)
      return std::min(n, kMaxThreads);
  }
  return std::min(processors(), kMaxThreads);
}

void Gs::setDefaultThreads(int n) { g_defaultThreads.store(n < 0 ? -1 : std::min(n, kMaxThreads)); }

void Gs::setPatientThreads(int patient) { g_patientThreads.store(patient < 0 ? -1 : patient != 0); }

namespace {

// Whether a pool made now stays awake a while (spinFor): setPatientThreads' value, else the
// machine's size.
bool patientThreads() {
  const int set = g_patientThreads.load();
  return set >= 0 ? set == 1 : processors() >= kPatientProcessors;
}

}  // namespace

struct Gs::Pool {
  struct Item {
    u32 setup;      // ~0: decode job `decode`
    u32 decode;
    u32 snapshot = ~u32{0};  // the copy of the texels it reads in place (~0: none)
    u64 after = 0;  // every share draws the items before this one first
    int y0, y1;     // the rows the primitive can write
    DrawnPrimitive p;
  };
  // Texels for the texture cache, decoded by every share (rows dealt round them in fours).
  struct DecodeJob {
    DrawSetup setup;
    std::array<u32, 256> clut;
    u32* rgba = nullptr;
    u32 widthShift = 0;
    std::vector<TexelRect> parts;
    u64 lastItem = 0;  // the item (counted from 1) that uses it
  };
  // The texels of a sprite reading in place, as they were when it was handed over.
  struct Snapshot {
    raster::TexelSnapshot view;
    u64 lastItem = 0;  // the item (counted from 1) that reads it
  };
  // One share of the bands. Its thread draws it; the caller waiting for the queue, or a
  // share waiting at a decode, draws what the thread has not begun (a thread may not run for
  // a while on a busy host). Whoever holds the lock draws the share's next items, in order.
  struct alignas(64) Worker {
    std::atomic<u64> done{0};  // items drawn
    std::atomic<u32> wake{0};  // moves when the caller wakes this thread (wraps)
    std::mutex lock;
    std::unique_ptr<raster::Span> span = std::make_unique<raster::Span>();
    std::thread thread;
  };
  // Which threads' bands wrote a page since the queue was last empty, and through which
  // buffer arrangement (kMixed: more than one, all from one thread).
  struct Arrangement {
    const PageLayout* layout;  // null: more than one
    u32 block, bw;
    bool operator==(const Arrangement&) const = default;
  };
  struct PageUse {
    u64 gen = 0;
    Arrangement arrangement{};
    u64 workers = 0;
    u64 last = 0;  // the last item (counted from 1) queued to write the page
  };

  explicit Pool(int n)
      : count(n),
        patient(patientThreads()),
        items(new Item[kItems]),
        setups(new DrawSetup[kSetups]),
        decodes(new DecodeJob[kDecodes]),
        snapshots(new Snapshot[kSnapshots]),
        snapshotTexels(new u32[std::size_t{kSnapshots} * kSnapshotTexels]) {
    for (u32 i = 0; i < kSnapshots; ++i) snapshots[i].view.texels = &snapshotTexels[std::size_t{i} * kSnapshotTexels];
    std::fill_n(setupLastItem, kSetups, u64{0});
    std::fill_n(slotVersion, kSetups, ~u64{0});
    for (int i = 0; i < count; ++i) workers.push_back(std::make_unique<Worker>());
    for (int i = 0; i < count; ++i) workers[i]->thread = std::thread([this, i] { run(i); });
  }
  ~Pool() {
    publish(pushed);
    stop.store(true);
    for (auto& w : workers) {
      w->wake.fetch_add(1);
      w->wake.notify_all();
    }
    progress.fetch_add(1);
    progress.notify_all();
    for (auto& w : workers) w->thread.join();
  }

  u64 doneAll() const {
    u64 least = published.load(std::memory_order_relaxed);
    for (const auto& w : workers) least = std::min(least, w->done.load(std::memory_order_acquire));
    return least;
  }
  // Whether anything handed over is still being drawn; the last answer "no" is kept until
  // more is handed over.
  bool busy() { return !drawnUpTo(pushed); }
  // Whether the first n items are drawn. The threads' counts are read only when what is
  // known does not say (each read of them is a cache miss per thread).
  bool drawnUpTo(u64 n) {
    if (knownDone >= n) return true;
    knownDone = doneAll();
    return knownDone >= n;
  }

  // Draws the items of share `index` not drawn yet, up to item `limit`; its lock is held.
  // Stops early at an item that waits for shares still drawing elsewhere, so that a share
  // waiting is never held: whoever comes next draws it on. Returns 0, or the count of items
  // every share is to have drawn before this one goes on.
  u64 drawShare(int index, raster::Span& span, u64 limit = ~u64{0}) {
    Worker& w = *workers[index];
    const u64 avail = std::min(limit, published.load(std::memory_order_acquire));
    for (u64 pos = w.done.load(std::memory_order_relaxed); pos < avail; ++pos) {
      const Item& it = items[pos % kItems];
      if (it.after && !drawnEverywhere(index, it.after, span)) return it.after;
      if (it.setup == ~u32{0}) {
        const DecodeJob& job = decodes[it.decode];
        for (const TexelRect& r : job.parts)
          raster::decodeTexels(job.setup, r, job.rgba, job.widthShift, static_cast<u32>(index), static_cast<u32>(count));
      } else {
        const DrawSetup& s = setups[it.setup];
        span.snapshot = it.snapshot == ~u32{0} ? nullptr : &snapshots[it.snapshot].view;
        // The share's bands among the primitive's rows.
        const int b0 = it.y0 >> kBandShift, b1 = it.y1 >> kBandShift;
        for (int b = b0 + ((index - b0 % count) % count + count) % count; b <= b1; b += count)
          raster::draw(s, it.p, span, {std::max(it.y0, b << kBandShift), std::min(it.y1, (b << kBandShift) + (1 << kBandShift) - 1)});
        span.snapshot = nullptr;
      }
      // A share may sleep at the next item until every share has drawn up to it (an item
      // waits for those before it: its `after` is its own place): it is woken when this
      // share gets there. (Its place is not taken again before every share has drawn it.)
      w.done.store(pos + 1);
      if (sleepers.load() && pos + 1 < published.load(std::memory_order_acquire)) {
        const u64 next = items[(pos + 1) % kItems].after;
        if (next && next <= pos + 1) {
          progress.fetch_add(1);
          progress.notify_all();
        }
      }
    }
    return 0;
  }

  bool doneEverywhere(u64 n) const {
    for (const auto& w : workers)
      if (w->done.load() < n) return false;
    return true;
  }

  // Whether every share has drawn its first n items, as share `index` (which has) finds
  // after drawing those whose lock is free and spinning a short while. A share waits only
  // for items before the one it is at, so the least advanced one can always go on.
  bool drawnEverywhere(int index, u64 n, raster::Span& span) {
    const auto round = [&] {
      bool finished = true;
      for (int i = 0; i < count; ++i) {
        if (i == index) continue;
        Worker& w = *workers[i];
        if (w.done.load(std::memory_order_acquire) >= n) continue;
        if (w.lock.try_lock()) {
          drawShare(i, span, n);
          w.lock.unlock();
        }
        finished = finished && w.done.load(std::memory_order_acquire) >= n;
      }
      return finished;
    };
    return spinFor(round, patient, kSpins / 8);
  }

  // Waits until the queue is drawn, and forgets what it wrote and read.
  void wait(raster::Span& callerSpan) {
    if (pushed != published.load(std::memory_order_relaxed)) publish(pushed);
    waitFor(callerSpan, pushed);
    pendingAfter = 0;
    ++gen;
    writes.clear();
    reads.clear();
    inPlaceReads.clear();
  }

  u64 allWorkers() const { return count == 64 ? ~u64{0} : (u64{1} << count) - 1; }

  // Waits until every share of `among` (bits of worker indices; all by default) has drawn
  // the first n items, drawing on the caller the shares whose threads have not begun them;
  // the threads go on past them meanwhile.
  void waitFor(raster::Span& callerSpan, u64 n, u64 among = ~u64{0}) {
    if (drawnUpTo(n)) return;
    if (n > published.load(std::memory_order_relaxed)) publish(pushed);
    among &= allWorkers();
    for (int round = 0;; ++round) {
      bool finished = true;
      for (u64 m = among; m; m &= m - 1) {
        const int i = std::countr_zero(m);
        Worker& w = *workers[i];
        if (w.done.load(std::memory_order_acquire) >= n) continue;
        finished = false;
        if (w.lock.try_lock()) {
          drawShare(i, callerSpan, n);
          w.lock.unlock();
        }
      }
      if (finished) break;
      if (round < 64) _mm_pause();
      else std::this_thread::yield();
    }
    if (among == allWorkers()) knownDone = std::max(knownDone, n);
  }

  // Hands the items up to n over, and wakes the sleeping threads whose bands they reach.
  // A thread left asleep passes the items that do not reach it once it wakes (or whoever
  // waits for it passes them for it); all are woken every kWakeAll items, so that none
  // falls far behind.
  void publish(u64 n) {
    published.store(n);
    u64 woken = reach;
    reach = 0;
    if (n - wokeAllAt >= kWakeAll) {
      woken = ~u64{0};
      wokeAllAt = n;
    }
    const u64 m = sleeping.load() & woken;
    if (!m) return;
    sleeping.fetch_and(~m);
    for (u64 bits = m; bits; bits &= bits - 1) {
      Worker& w = *workers[std::countr_zero(bits)];
      w.wake.fetch_add(1);
      w.wake.notify_one();
    }
  }

  // The threads whose bands meet rows y0..y1.
  u64 workersOf(int y0, int y1) const {
    const int b0 = y0 >> kBandShift, b1 = y1 >> kBandShift;
    if (b1 - b0 + 1 >= count) return allWorkers();
    u64 m = 0;
    for (int b = b0; b <= b1; ++b) m |= u64{1} << (b % count);
    return m;
  }

  // Marks the pages of one buffer arrangement the primitive's rows reach, band by band;
  // false when a page meets another arrangement's pixels from another thread.
  bool mark(const PageLayout& l, u32 block, u32 bw, const raster::Bounds& b, u64 item) {
    const Arrangement arrangement{&l, block, bw};
    const u32 ph = l.pageHeightShift;
    const u32 c0 = static_cast<u32>(b.x0) >> 6, c1 = static_cast<u32>(b.x1) >> 6;
    for (int band = b.y0 >> kBandShift; band <= (b.y1 >> kBandShift); ++band) {
      const u64 bit = u64{1} << (band % count);
      const u32 r0 = static_cast<u32>(std::max(b.y0, band << kBandShift)) >> ph;
      const u32 r1 = static_cast<u32>(std::min(b.y1, (band << kBandShift) + (1 << kBandShift) - 1)) >> ph;
      for (u32 r = r0; r <= r1; ++r)
        for (u32 c = c0; c <= c1; ++c) {
          const u32 page = ((block >> 5) + r * bw + c) & (PageSet::kPages - 1);
          PageUse& u = pages[page];
          if (inPlaceReads.has(page) && lastInPlace[page] > std::max(knownDone, barrierAt)) meetsInPlace = true;
          if (u.gen != gen || u.workers == 0) {
            u = {gen, arrangement, bit, item};
            writes.add(page);
          } else if (u.arrangement == arrangement && u.arrangement.layout) {
            u.workers |= bit;
          } else if (u.workers == bit) {
            u.arrangement.layout = nullptr;
          } else {
            return false;
          }
          u.last = item;
        }
    }
    return true;
  }

  void run(int index) {
    Worker& me = *workers[index];
    for (;;) {
      const u64 pos = me.done.load(std::memory_order_acquire);
      if (published.load(std::memory_order_acquire) == pos) {
        const auto more = [&] { return published.load(std::memory_order_acquire) != me.done.load(std::memory_order_acquire) || stop.load(); };
        if (!spinFor(more, patient)) {
          // Marked as sleeping before looking again, so that what is published meanwhile
          // either is seen here or wakes it.
          const u64 bit = u64{1} << index;
          for (;;) {
            sleeping.fetch_or(bit);
            const u32 seen = me.wake.load();
            if (more()) {
              sleeping.fetch_and(~bit);
              break;
            }
            me.wake.wait(seen);
          }
        }
        if (stop.load()) return;
        continue;
      }
      // When someone else is drawing this share (the caller, or a share waiting at a
      // decode), a short spin for the lock (on four processors or more, a while awake after
      // it: spinFor), then a sleep on it: yielding in a loop until it is free took the
      // processor from the game's thread on a machine of few processors.
      std::unique_lock held(me.lock, std::try_to_lock);
      if (!held && !spinFor([&] { return held.try_lock(); }, patient)) held.lock();
      const u64 blocked = drawShare(index, *me.span);
      held.unlock();
      if (blocked) {
        // Waiting for other shares: sleep until the last of them gets there (counted as a
        // sleeper before looking, so that it cannot get there unseen).
        sleepers.fetch_add(1);
        const u32 seen = progress.load();
        if (!doneEverywhere(blocked) && !stop.load()) progress.wait(seen);
        sleepers.fetch_sub(1);
      }
    }
  }

  // Set once, read by every thread.
  const int count;
  const bool patient;  // waits stay awake longer (spinFor)
  std::unique_ptr<Item[]> items;
  std::unique_ptr<DrawSetup[]> setups;
  std::unique_ptr<DecodeJob[]> decodes;
  std::unique_ptr<Snapshot[]> snapshots;
  std::unique_ptr<u32[]> snapshotTexels;  // kSnapshotTexels for each, left as allocated
  std::vector<std::unique_ptr<Worker>> workers;

  // What the caller and the threads share, each on lines of its own: every thread reads
  // them for each item it takes, and a line the caller writes for each primitive beside them
  // would be taken from all the threads again and again.
  alignas(64) std::atomic<u64> published{0};  // items handed over to the threads
  std::atomic<bool> stop{false};
  alignas(64) std::atomic<u32> progress{0};  // moves when a share reaches an item others sleep at (wraps)
  std::atomic<u32> sleepers{0};  // threads sleeping until progress moves
  alignas(64) std::atomic<u64> sleeping{0};  // threads asleep until published reaches them

  // The caller's own.
  alignas(64) u64 pushed = 0;  // items the caller has queued
  u64 reach = 0;  // the threads whose bands the items queued since the last publication reach
  u64 wokeAllAt = 0;
  u64 knownDone = 0;  // items known to be drawn
  u64 decodesPushed = 0;
  u64 snapshotsPushed = 0;
  u64 pendingAfter = 0;  // what the next item waits for (after a queued decode)
  u64 setupLastItem[kSetups];  // the last item (counted from 1) that uses each set-up
  u64 slotVersion[kSetups];    // the set-up version each place holds
  u64 setupsPushed = 0;
  u64 pushedVersion = ~u64{0};
  u32 currentSlot = 0;         // the place of pushedVersion
  // Where the last few set-up versions were handed over.
  struct Recent {
    u64 version = ~u64{0};
    u32 slot = 0;
  };
  static constexpr u32 kRecent = 8;
  Recent recent[kRecent];

  // The caller's view of the queue since it was last empty.
  u64 gen = 1;
  PageUse pages[PageSet::kPages];
  PageSet writes;  // pages queued primitives write (frame and depth)
  PageSet reads;   // pages queued decodes read
  u64 lastRead[PageSet::kPages] = {};  // the last decode (item counted from 1) reading each
  PageSet inPlaceReads;  // pages queued sprites read their textures from in place
  u64 lastInPlace[PageSet::kPages] = {};  // the last such sprite (item counted from 1) of each
  u64 inPlaceWorkers[PageSet::kPages] = {};  // the threads whose bands such sprites draw
  bool meetsInPlace = false;  // mark() met a page a queued sprite reads in place
  // The place of the last item queued that waits for every item before it: no share draws
  // what follows it before every share has drawn all before it.
  u64 barrierAt = 0;
};

Gs::Gs() : Gs(defaultThreads()) {}

Gs::Gs(int threads)
    : mem_(std::make_unique<LocalMemory>()),
      span_(std::make_unique<raster::Span>()) {
  for (KeptSetup& k : kept_) k.setup = std::make_unique<DrawSetup>();
  reset();
  setThreads(threads);
  mem_->setSync([](const void* gs) { static_cast<const Gs*>(gs)->flush(); }, this);
}

// The threads finish what they were handed before they stop.
Gs::~Gs() { pool_.reset(); }

void Gs::setThreads(int n) {
  n = std::clamp(n, 0, kMaxThreads);
  if (pool_ && pool_->count == n) return;
  flush();
  pool_.reset();
  threads_ = n;
  for (TextureCache& e : texCaches_) e.queuedUntil = e.decodedUntil = 0;
  if (n > 0) pool_ = std::make_unique<Pool>(n);
}

void Gs::flush() const {
  if (pool_ && pool_->busy()) pool_->wait(*span_);
}

// Waits for the last item queued to write one of the pages (or, with readsToo, to decode
// from one or read it in place), not for the items after it, and only on the threads that
// reach those pages: a page's writers and in-place readers are the threads whose bands
// those items draw (the rows of a band are one thread's in every item), while a queued
// decode is shared by every thread.
void Gs::flushIfPending(const PageSet& pages, bool readsToo) const {
  if (!pool_) return;
  Pool& q = *pool_;
  u64 n = 0, among = 0;
  for (u32 w = 0; w < PageSet::kPages / 64; ++w) {
    for (u64 bits = pages.bits[w] & q.writes.bits[w]; bits; bits &= bits - 1) {
      const Pool::PageUse& u = q.pages[w * 64 + static_cast<u32>(std::countr_zero(bits))];
      n = std::max(n, u.last);
      among |= u.workers;
    }
    if (readsToo) {
      for (u64 bits = pages.bits[w] & q.reads.bits[w]; bits; bits &= bits - 1) {
        n = std::max(n, q.lastRead[w * 64 + static_cast<u32>(std::countr_zero(bits))]);
        among = ~u64{0};
      }
      for (u64 bits = pages.bits[w] & q.inPlaceReads.bits[w]; bits; bits &= bits - 1) {
        const u32 page = w * 64 + static_cast<u32>(std::countr_zero(bits));
        n = std::max(n, q.lastInPlace[page]);
        among |= q.inPlaceWorkers[page];
      }
    }
  }
  // A primitive marked, then drawn on the caller, was never handed over.
  if (n) q.waitFor(*span_, std::min(n, q.pushed), among);
}

void Gs::submit(const DrawSetup& s, const DrawnPrimitive& p) {
  const raster::Bounds b = raster::bounds(s, p);
  if (b.empty()) return;
  raster::stampBounds(s, b);
  if (!pool_) {
    raster::draw(s, p, *span_, {});
    return;
  }
  Pool& q = *pool_;
  // A primitive that leaves its buffers' width, or whose buffers wrap round memory, can
  // reach the same bytes from rows of different bands: it is drawn alone.
  const bool depth = s.zRead || s.zWriteEnabled;
  const u32 pageRows = (static_cast<u32>(b.y1) >> 5) + 1;
  if (s.fbw == 0 || static_cast<u32>(b.x1) >= s.fbw * 64 || pageRows * s.fbw > PageSet::kPages) {
    q.wait(*span_);
    raster::draw(s, p, *span_, {});
    return;
  }
  // Room in the queue and for the set-up, if it changed: a place is taken again once the
  // items that used it are drawn (the threads go on with those after them).
  const u64 seq = q.pushed;
  if (seq >= kItems) q.waitFor(*span_, seq - kItems + 1);  // the ring is full
  if (q.pushedVersion != setupVersion_) {
    // A set-up taken again may still be in the place it was handed over in.
    Pool::Recent& recent = q.recent[setupVersion_ % Pool::kRecent];
    if (recent.version == setupVersion_ && q.slotVersion[recent.slot] == setupVersion_) {
      q.currentSlot = recent.slot;
    } else {
      const u32 slot = static_cast<u32>(q.setupsPushed % kSetups);
      q.waitFor(*span_, q.setupLastItem[slot]);
      q.setups[slot] = s;
      q.slotVersion[slot] = setupVersion_;
      recent = {setupVersion_, slot};
      q.currentSlot = slot;
      ++q.setupsPushed;
    }
    q.pushedVersion = setupVersion_;
  }
  q.meetsInPlace = false;
  auto markAll = [&] {
    return q.mark(*s.fbLayout, s.fbBlock, s.fbw, b, seq + 1) && (!depth || q.mark(*s.zLayout, s.zBlock, s.fbw, b, seq + 1));
  };
  if (!markAll()) {
    q.wait(*span_);
    if (!markAll()) {
      // Its own frame and depth buffer meet across bands.
      q.wait(*span_);
      raster::draw(s, p, *span_, {});
      return;
    }
  }
  const u32 slot = q.currentSlot;
  Pool::Item& it = q.items[seq % kItems];
  it.setup = slot;
  it.after = q.pendingAfter;
  q.pendingAfter = 0;
  it.snapshot = ~u32{0};
  // A primitive drawing into pages a queued sprite reads in place comes after it everywhere;
  // a sprite reading in place comes after what is queued to draw into the pages it reads,
  // which then wait for it.
  if (q.meetsInPlace) it.after = seq;
  if (s.tex && s.inPlace) {
    u64 writer = 0;
    for (u32 w = 0; w < PageSet::kPages / 64; ++w)
      for (u64 bits = inPlacePages_.bits[w] & q.writes.bits[w]; bits; bits &= bits - 1)
        writer = std::max(writer, q.pages[w * 64 + static_cast<u32>(std::countr_zero(bits))].last);
    const TexelRect& need = inPlaceNeed_;
    const u32 widthShift = static_cast<u32>(std::bit_width(need.u1 - need.u0));
    if ((u64{need.v1 - need.v0 + 1} << widthShift) <= kSnapshotTexels && (writer == 0 || q.drawnUpTo(writer))) {
      // Few texels, none of them still to be drawn: copied now, as the sprite would read
      // them, so that what writes over them next (the game streams small textures through
      // one place) need not wait for it.
      const u32 index = static_cast<u32>(q.snapshotsPushed++ % kSnapshots);
      Pool::Snapshot& snap = q.snapshots[index];
      q.waitFor(*span_, snap.lastItem);
      snap.view.rect = need;
      snap.view.widthShift = widthShift;
      u32* const texels = &q.snapshotTexels[std::size_t{index} * kSnapshotTexels];
      for (u32 u = need.u0; u <= need.u1;) {
        const u32 end = std::min(need.u1, u | 63);  // a page column at a time
        raster::decodeTexels(s, {u, end, need.v0, need.v1}, texels, widthShift, 0, 1, {need.u0, need.v0});
        u = end + 1;
      }
      snap.lastItem = seq + 1;
      it.snapshot = index;
    } else {
      const u64 readers = q.workersOf(b.y0, b.y1);
      for (u32 w = 0; w < PageSet::kPages / 64; ++w)
        for (u64 bits = inPlacePages_.bits[w]; bits; bits &= bits - 1) {
          const u32 page = w * 64 + static_cast<u32>(std::countr_zero(bits));
          q.lastInPlace[page] = seq + 1;
          q.inPlaceWorkers[page] = (q.inPlaceReads.has(page) ? q.inPlaceWorkers[page] : 0) | readers;
        }
      if (writer > q.barrierAt && !q.drawnUpTo(writer)) it.after = seq;
      q.inPlaceReads.unite(inPlacePages_);
    }
  }
  if (it.after) q.barrierAt = seq;
  // An item that waits for every share reaches them all.
  q.reach |= it.after ? ~u64{0} : q.workersOf(b.y0, b.y1);
  it.y0 = b.y0;
  it.y1 = b.y1;
  it.p = p;
  q.setupLastItem[slot] = seq + 1;
  q.pushed = seq + 1;
  const u64 area = u64(b.x1 - b.x0 + 1) * u64(b.y1 - b.y0 + 1);
  if (q.pushed - q.published.load(std::memory_order_relaxed) >= kBatch || area >= kLargeArea) q.publish(q.pushed);
}

u64 Gs::queueDecode(const DrawSetup& s, u32* rgba, u32 widthShift, const std::vector<TexelRect>& parts, const PageSet& pages) {
  if (!pool_) return 0;
  Pool& q = *pool_;
  const u64 seq = q.pushed;
  if (seq >= kItems) q.waitFor(*span_, seq - kItems + 1);  // the ring is full
  Pool::DecodeJob& job = q.decodes[q.decodesPushed % kDecodes];
  q.waitFor(*span_, job.lastItem);
  job.setup = s;
  if (s.clut) {
    std::copy_n(s.clut, 256, job.clut.begin());
    job.setup.clut = job.clut.data();
  }
  job.rgba = rgba;
  job.widthShift = widthShift;
  job.parts = parts;
  job.lastItem = seq + 1;
  Pool::Item& it = q.items[seq % kItems];
  it.setup = ~u32{0};
  it.snapshot = ~u32{0};
  it.decode = static_cast<u32>(q.decodesPushed % kDecodes);
  ++q.decodesPushed;
  // The texels are read once every earlier item is drawn, and sampled only once all are
  // decoded.
  it.after = seq;
  q.barrierAt = seq;
  q.pendingAfter = seq + 1;
  q.reads.unite(pages);
  for (u32 w = 0; w < PageSet::kPages / 64; ++w)
    for (u64 bits = pages.bits[w]; bits; bits &= bits - 1) q.lastRead[w * 64 + static_cast<u32>(std::countr_zero(bits))] = seq + 1;
  q.pushed = seq + 1;
  q.reach = ~u64{0};  // dealt to every share
  q.publish(seq + 1);
  return seq + 1;
}

u64 Gs::handedOver() const { return pool_ ? pool_->pushed : 0; }

void Gs::waitForItems(u64 n) const {
  if (pool_) pool_->waitFor(*span_, std::min(n, pool_->pushed));
}

bool Gs::drawn(u64 n) const { return !pool_ || pool_->drawnUpTo(n); }

}  // namespace console::gs

// The MIME memory pool: twelve size classes of free blocks over one region of EE main memory,
// first fit in the request's own class and then the larger ones, split on allocation and merged
// with free neighbours on release. The block headers hold EE addresses; every list walk and link
// is translated through the region's one host base (docs/mime.md).
#include <bit>
#include <cstring>

#include "console/ee/ee.h"
#include "main/platform/mail/mime/mime.h"
#include "main/platform/sys/sys.h"

namespace {

enum Word { kUsed = 0, kSize = 1, kNext = 2, kPrev = 3, kAddrNext = 4, kAddrPrev = 5 };
constexpr u32 kMinSplit = 36;
constexpr std::size_t kMaxRequest = 0x7FFFFF00u;

mimememorycontext mimememorycontext_{};
int initflag = 0;
kvLockObject_t MimeMemoryLock{};
u8* g_host = nullptr;  // the host address of `start`

inline int getHashBoxNumber(u32 s) {
  if (s < 16) return 0;
  const int k = std::bit_width(s) - 4;
  return k > 11 ? 11 : k;
}

inline u32 needFor(std::size_t n) { return static_cast<u32>((n | 3) + 25); }

// The region as one operation sees it: the host address of every EE address in it comes from
// one base, kept in registers for the operation's length.
struct Region {
  u8* base = g_host;
  u32 start = mimememorycontext_.start;
  mimememorycontext& c = mimememorycontext_;

  u32* H(u32 a) const { return reinterpret_cast<u32*>(base + (a - start)); }
  void* payload(u32 b) const { return base + (b - start) + kMimeBlockHeader; }

  void pushUsed(u32 b) const {
    u32* h = H(b);
    u32& head = c.boxes[getHashBoxNumber(h[kSize])][0];
    h[kPrev] = 0;
    h[kNext] = head;
    if (head) H(head)[kPrev] = b;
    head = b;
  }

  void appendFree(u32 b) const {
    u32* h = H(b);
    const int box = getHashBoxNumber(h[kSize]);
    u32& tail = c.freeTail[box];
    h[kNext] = 0;
    h[kPrev] = tail;
    if (tail)
      H(tail)[kNext] = b;
    else
      c.boxes[box][1] = b;
    tail = b;
    c.freeBoxes |= 1u << box;
  }

  // `list` 0 is the used list, 1 the free list.
  void unlink(u32 b, int list) const {
    u32* h = H(b);
    const int box = getHashBoxNumber(h[kSize]);
    if (h[kPrev])
      H(h[kPrev])[kNext] = h[kNext];
    else
      c.boxes[box][list] = h[kNext];
    if (h[kNext])
      H(h[kNext])[kPrev] = h[kPrev];
    else if (list == 1)
      c.freeTail[box] = h[kPrev];
    if (list == 1 && !c.boxes[box][1]) c.freeBoxes &= ~(1u << box);
  }

  // When `from` is the only block of its free list and `to` (its size set) belongs to the same
  // class, `to` takes its place: what unlinking the one and appending the other would leave.
  bool replaceSoleFree(u32 from, u32 to) const {
    const int box = getHashBoxNumber(H(from)[kSize]);
    if (c.boxes[box][1] != from || c.freeTail[box] != from) return false;
    if (getHashBoxNumber(H(to)[kSize]) != box) return false;
    u32* h = H(to);
    h[kNext] = h[kPrev] = 0;
    c.boxes[box][1] = c.freeTail[box] = to;
    return true;
  }

  // Joins the block after `b` in address order into `b` (both unlinked from their lists).
  void absorbNext(u32 b) const {
    u32* h = H(b);
    const u32* hn = H(h[kAddrNext]);
    h[kSize] += hn[kSize];
    h[kAddrNext] = hn[kAddrNext];
    if (hn[kAddrNext]) H(hn[kAddrNext])[kAddrPrev] = b;
  }

  // Keeps `need` bytes of the unlinked block `b` and frees the rest when it is 36 bytes or more
  // (`__changelistbymalloc`); the block goes on its used list.
  void splitAndUse(u32 b, u32 need) const {
    u32* h = H(b);
    if (h[kSize] - need >= kMinSplit) {
      const u32 r = b + need;
      u32* hr = H(r);
      hr[kUsed] = 0;
      hr[kSize] = h[kSize] - need;
      hr[kAddrPrev] = b;
      hr[kAddrNext] = h[kAddrNext];
      if (h[kAddrNext]) H(h[kAddrNext])[kAddrPrev] = r;
      h[kAddrNext] = r;
      h[kSize] = need;
      appendFree(r);
    }
    h[kUsed] = 1;
    pushUsed(b);
  }

  // The block of a payload address when it is a used block of the pool, else 0. The used lists
  // are doubly linked, so membership is decided from the block's own links: the head of its
  // class's list, or the block its predecessor in that list points to.
  u32 usedBlock(const void* p) const {
    if (!p) return 0;
    const u8* q = static_cast<const u8*>(p);
    const u32 end = c.end;
    if (q < base + kMimeBlockHeader || q > base + (end - start)) return 0;
    const u32 b = start + static_cast<u32>(q - base) - kMimeBlockHeader;
    if (((b - start) & 3) != 0 || b + kMimeBlockHeader > end) return 0;
    const u32* h = H(b);
    if (h[kUsed] != 1 || h[kSize] < 28 || h[kSize] > end - b) return 0;
    const u32 prev = h[kPrev];
    if (prev == 0) return c.boxes[getHashBoxNumber(h[kSize])][0] == b ? b : 0;
    if (prev < start || prev + kMimeBlockHeader > end || ((prev - b) & 3) != 0) return 0;
    return H(prev)[kNext] == b && H(prev)[kUsed] == 1 ? b : 0;
  }
};

// The pool's operations make no console call, so on the console's one core no other thread
// runs while one of them runs: when nobody holds or waits for the lock, taking it around the
// operation and giving it back changes nothing, and the operation runs as it is. Only a lock
// someone holds (kvMimeMemoryGetLock) is waited for.
struct PoolLock {
  bool taken = MimeMemoryLock.initialised != 1 || MimeMemoryLock.head != MimeMemoryLock.tail;
  PoolLock() {
    if (taken) kvMimeMemoryGetLock();
  }
  ~PoolLock() {
    if (taken) kvMimeMemoryReleaseLock();
  }
};

}  // namespace

// ---- set-up ----------------------------------------------------------------------------------

int __kvSetBottomAddressforMalloc(void* base, int size) {
  if (initflag) return KV_MIME_ERR_POOL_SET;
  if (!base || size <= 0) return -1;
  const u32 a = ee::addr(base);
  if (a == ee::kBadAddress || !ee::resolve(a, static_cast<std::size_t>(size))) return -1;
  const u32 start = (a + 15) & ~15u;
  const u32 end = a + static_cast<u32>(size);
  if (start >= end || end - start < kMimeBlockHeader + 4) return -1;
  mimememorycontext_ = mimememorycontext{};
  mimememorycontext_.start = start;
  mimememorycontext_.end = end;
  mimememorycontext_.usable = static_cast<u32>(size) - (start - a);
  g_host = static_cast<u8*>(base) + (start - a);
  std::memset(g_host, 0, kMimeBlockHeader);
  const Region r;
  r.H(start)[kSize] = end - start;
  r.appendFree(start);
  initflag = 1;
  return 0;
}

int kvSetBottomAddressforMalloc(void* base, int size) {
  PoolLock lock;
  return __kvSetBottomAddressforMalloc(base, size);
}

int kvReleaseBottomAddressforMalloc() {
  PoolLock lock;
  mimememorycontext_ = mimememorycontext{};
  initflag = 0;
  g_host = nullptr;
  return 0;
}

// ---- allocation ------------------------------------------------------------------------------

void* __kvMimeMalloc(std::size_t n) {
  if (!initflag || n > kMaxRequest) return nullptr;
  const Region r;
  const u32 need = needFor(n);
  // The classes from the request's own up whose free lists hold a block, in order.
  for (u32 boxes = r.c.freeBoxes >> getHashBoxNumber(need) << getHashBoxNumber(need); boxes; boxes &= boxes - 1) {
    const int box = std::countr_zero(boxes);
    for (u32 b = r.c.boxes[box][1]; b; b = r.H(b)[kNext]) {
      u32* h = r.H(b);
      if (h[kSize] <= need) continue;  // a block of exactly the size is passed over
      // The common case: the only free block of its class keeps its place, shortened.
      if (h[kSize] - need >= kMinSplit && r.c.boxes[box][1] == b && r.c.freeTail[box] == b &&
          getHashBoxNumber(h[kSize] - need) == box) {
        const u32 rest = b + need;
        u32* hr = r.H(rest);
        hr[kUsed] = 0;
        hr[kSize] = h[kSize] - need;
        hr[kAddrPrev] = b;
        hr[kAddrNext] = h[kAddrNext];
        hr[kNext] = hr[kPrev] = 0;
        if (h[kAddrNext]) r.H(h[kAddrNext])[kAddrPrev] = rest;
        r.c.boxes[box][1] = r.c.freeTail[box] = rest;
        h[kAddrNext] = rest;
        h[kSize] = need;
        h[kUsed] = 1;
        r.pushUsed(b);
        return r.payload(b);
      }
      r.unlink(b, 1);
      r.splitAndUse(b, need);
      return r.payload(b);
    }
  }
  return nullptr;
}

void* kvMimeMalloc(std::size_t n) {
  PoolLock lock;
  return __kvMimeMalloc(n);
}

void __kvMimeFree(void* p) {
  if (!initflag) return;
  const Region r;
  const u32 b = r.usedBlock(p);
  if (!b) return;
  r.unlink(b, 0);
  u32* h = r.H(b);
  h[kUsed] = 0;
  const u32 prev = h[kAddrPrev];
  const u32 next = h[kAddrNext];
  if (prev && r.H(prev)[kUsed] == 0) {
    // Unlinked, merged, appended again: the only block of its class that stays in it keeps its
    // place as it is.
    const int box = getHashBoxNumber(r.H(prev)[kSize]);
    const bool sole = r.c.boxes[box][1] == prev && r.c.freeTail[box] == prev;
    if (!sole) r.unlink(prev, 1);
    r.absorbNext(prev);
    const u32 after = r.H(prev)[kAddrNext];
    if (after && r.H(after)[kUsed] == 0) {
      r.unlink(after, 1);
      r.absorbNext(prev);
    }
    if (sole) {
      if (getHashBoxNumber(r.H(prev)[kSize]) == box) return;
      r.c.boxes[box][1] = r.c.freeTail[box] = 0;
      r.c.freeBoxes &= ~(1u << box);
    }
    r.appendFree(prev);
  } else if (next && r.H(next)[kUsed] == 0) {
    const int nextBox = getHashBoxNumber(r.H(next)[kSize]);
    const bool sole = r.c.boxes[nextBox][1] == next && r.c.freeTail[nextBox] == next;
    if (!sole) r.unlink(next, 1);
    r.absorbNext(b);
    if (!sole || !r.replaceSoleFree(next, b)) {
      if (sole) r.unlink(next, 1);
      r.appendFree(b);
    }
  } else {
    r.appendFree(b);
  }
}

void kvMimeFree(void* p) {
  PoolLock lock;
  __kvMimeFree(p);
}

void* __kvMimeRealloc(void* p, std::size_t n) {
  if (!initflag) return nullptr;
  const Region r;
  const u32 b = r.usedBlock(p);
  if (!b || n > kMaxRequest) return nullptr;
  const u32 need = needFor(n);
  u32* h = r.H(b);
  if (need <= h[kSize]) return p;  // never shrunk
  const u32 d = need - h[kSize];
  const u32 next = h[kAddrNext];
  if (next && r.H(next)[kUsed] == 0 && d < r.H(next)[kSize]) {  // __simplenextrealloc
    r.unlink(b, 0);
    r.unlink(next, 1);
    r.absorbNext(b);
    r.splitAndUse(b, need);
    return p;
  }
  const u32 prev = h[kAddrPrev];
  if (prev && r.H(prev)[kUsed] == 0 && d < r.H(prev)[kSize]) {  // __simplebeforerealloc
    const u32 payload = h[kSize] - kMimeBlockHeader;
    r.unlink(b, 0);
    r.unlink(prev, 1);
    r.absorbNext(prev);
    u8* to = static_cast<u8*>(r.payload(prev));
    const u8* from = static_cast<const u8*>(p);
    std::memmove(to, from, payload);  // the forward copy: the destination lies lower
    r.splitAndUse(prev, need);
    return to;
  }
  void* q = __kvMimeMalloc(n);
  if (!q) return nullptr;
  std::memcpy(q, p, h[kSize] - kMimeBlockHeader);
  r.unlink(b, 0);
  h[kUsed] = 0;
  r.appendFree(b);  // not merged with its neighbours
  return q;
}

void* kvMimeRealloc(void* p, std::size_t n) {
  PoolLock lock;
  return __kvMimeRealloc(p, n);
}

// ---- the lock ---------------------------------------------------------------------------------

int kvMimeMemoryCreateLock() {
  kvInitLockObject(&MimeMemoryLock);
  return 0;
}

// The mail library's shut-down ends the lock while the pool stays the allocator of the numbers
// and the armour, and a later set-up may find the library set up and leave it ended: a use
// then sets it up again rather than stop the program.
int kvMimeMemoryGetLock() {
  if (MimeMemoryLock.initialised != 1) kvInitLockObject(&MimeMemoryLock);
  kvLockObject(&MimeMemoryLock);
  return 0;
}

int kvMimeMemoryReleaseLock() {
  kvUnLockObject(&MimeMemoryLock);
  return 0;
}

int kvMimeMemoryDestroyLock() {
  kvUnInitLockObject(&MimeMemoryLock);
  return 0;
}

int kvMimeMemoryInitLock() { return kvMimeMemoryCreateLock(); }
int kvMimeMemoryUnInitLock() { return kvMimeMemoryDestroyLock(); }

// ---- inspection -------------------------------------------------------------------------------

const mimememorycontext& kvMimeMemoryContext() { return mimememorycontext_; }
bool kvMimeMemoryIsSet() { return initflag != 0; }

bool kvMimeMemoryCheck(bool mergedOnly, const char** why) {
  auto bad = [&](const char* w) {
    if (why) *why = w;
    return false;
  };
  if (!initflag) return true;
  const mimememorycontext& c = mimememorycontext_;
  const Region r;
  auto H = [&](u32 a) { return r.H(a); };
  u32 blocks = 0, prevAddr = 0, a = c.start;
  while (a) {
    if (a < c.start || a + kMimeBlockHeader > c.end) return bad("a block outside the region");
    const u32* h = H(a);
    if (h[kAddrPrev] != prevAddr) return bad("an address-order link that does not point back");
    if (h[kSize] < kMimeBlockHeader || (h[kSize] & 3) || h[kSize] > c.end - a) return bad("a block size that does not fit");
    if (h[kUsed] > 1) return bad("a used mark that is neither 0 nor 1");
    if (mergedOnly && prevAddr && h[kUsed] == 0 && H(prevAddr)[kUsed] == 0) return bad("two free neighbours");
    ++blocks;
    prevAddr = a;
    if (!h[kAddrNext] && a + h[kSize] != c.end) return bad("the last block does not reach the end");
    if (h[kAddrNext] && h[kAddrNext] != a + h[kSize]) return bad("a block that does not touch the next");
    a = h[kAddrNext];
  }
  u32 listed = 0;
  for (int box = 0; box < kMimePoolBoxes; ++box) {
    for (int list = 0; list < 2; ++list) {
      u32 back = 0, last = 0;
      for (u32 b = c.boxes[box][list]; b; b = H(b)[kNext]) {
        if (b < c.start || b + kMimeBlockHeader > c.end) return bad("a list entry outside the region");
        if (++listed > blocks) return bad("a list that loops or holds a block twice");
        const u32* h = H(b);
        if (static_cast<int>(h[kUsed]) != (list == 0 ? 1 : 0)) return bad("a block on the list of the other state");
        if (getHashBoxNumber(h[kSize]) != box) return bad("a block on the list of another class");
        if (h[kPrev] != back) return bad("a list link that does not point back");
        back = b;
        last = b;
      }
      if (list == 1 && c.freeTail[box] != last) return bad("a free list whose tail is not its last block");
      if (list == 1 && ((c.freeBoxes >> box) & 1) != (last != 0)) return bad("a class mark that does not match its list");
    }
  }
  if (listed != blocks) return bad("a block on no list");
  return true;
}

void kvMimeMemoryForget() {
  mimememorycontext_ = mimememorycontext{};
  initflag = 0;
  g_host = nullptr;
  MimeMemoryLock = kvLockObject_t{};
}

// The offensive-word dictionaries: mapping the deciphered images and searching texts in them
// (docs/platform.md, "Offensive-word dictionaries").
#include <cstring>
#include <string>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "main/platform/sys/kv_data_internal.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/kv_platform_data.h"

namespace {

// ---- The wildcard dictionary ---------------------------------------------------------------

constexpr u32 kDelimiters = 16;      // 256 bits: delimiter bytes (a two-byte character's lead)
constexpr u32 kDelimiterTrails = 48; // 256 bits: delimiter trail bytes
constexpr u32 kRows = 80;            // the row of each lead byte (0: none)
constexpr u32 kColumns = 336;        // the column of each trail byte (0: none)
constexpr u32 kValues2 = 592;        // u16 comparison values, entry column x 48 + row
constexpr u32 kValues1 = 18736;      // u8 comparison values of single bytes
constexpr u32 kTreeOffsets = 18992;  // two u32 tree offsets; mapped: the plain length there
constexpr u32 kTablesEnd = 19000;
constexpr u32 kCells = 189 * 48;
// Inside a tree: its five header words, the roots of two-byte and single-byte first
// characters, then its data.
constexpr u32 kRoots2 = 20;
constexpr u32 kRoots1 = 18164;
constexpr u32 kTreeData = 18676;

struct Tree {
  bool ok = false;
  u32 at = 0;  // the header's offset in the image
  u32 child = 0, key = 0, pool = 0, node = 0;  // absolute offsets
  bool folded = false;
};

struct Ch {
  u32 raw;  // the byte, or lead + 256 x trail
  int len;
  u8 lead, trail;
};

struct Dict {
  const u8* d = nullptr;
  u32 n = 0;  // the plain length
  Tree words, exceptions;

  bool bit(u32 table, u8 b) const { return (d[table + b / 8] >> (b % 8)) & 1u; }
  u8 row(u8 b) const { return d[kRows + b]; }
  u8 column(u8 b) const { return d[kColumns + b]; }

  Ch at(const u8* s, int length, int i) const {
    const u8 b = s[i];
    if (i + 1 < length && row(b) && column(s[i + 1])) return Ch{b | static_cast<u32>(s[i + 1]) << 8, 2, b, s[i + 1]};
    return Ch{b, 1, b, 0};
  }
  bool delimiter(const Ch& c) const {
    return c.len == 1 ? bit(kDelimiters, c.lead) : bit(kDelimiters, c.lead) && bit(kDelimiterTrails, c.trail);
  }
  u32 value(const Tree& t, const Ch& c) const {
    if (!t.folded) return c.raw;
    if (c.len == 1) return d[kValues1 + c.lead];
    const u32 cell = static_cast<u32>(column(c.trail)) * 48 + row(c.lead);
    return cell < kCells ? le::load16(d + kValues2 + 2 * cell) : 0;
  }
  // The root node of a first character's comparison value (0: none).
  u32 root(const Tree& t, u32 v) const {
    if (v < 256) return le::load16(d + t.at + kRoots1 + 2 * v);
    const u32 r = row(static_cast<u8>(v)), c = column(static_cast<u8>(v >> 8));
    const u32 cell = c * 48 + r;
    if (!r || !c || cell >= kCells) return 0;
    return le::load16(d + t.at + kRoots2 + 2 * cell);
  }
  // An entry of `bytes` bytes at `offset` + `index` x `bytes`: inside the image or null.
  const u8* entry(u32 offset, u64 index, u32 bytes) const {
    const u64 at = offset + index * bytes;
    return at + bytes <= n ? d + at : nullptr;
  }
  // A string of the pool, ended inside the image (its bytes stored negated), or null.
  const u8* text(const Tree& t, u32 offset) const {
    const u64 at = static_cast<u64>(t.pool) + offset;
    if (at >= n || !std::memchr(d + at, 0, n - at)) return nullptr;
    return d + at;
  }
};

Tree tree(const u8* d, u32 n, u32 at) {
  Tree t;
  if (at < kTablesEnd || static_cast<u64>(at) + kTreeData > n) return t;
  const u64 data = static_cast<u64>(at) + kTreeData;
  const u64 child = data + le::load32(d + at), key = data + le::load32(d + at + 4),
            pool = data + le::load32(d + at + 8), node = data + le::load32(d + at + 12);
  if (child > n || key > n || pool > n || node > n) return t;
  t.ok = true;
  t.at = at;
  t.child = static_cast<u32>(child);
  t.key = static_cast<u32>(key);
  t.pool = static_cast<u32>(pool);
  t.node = static_cast<u32>(node);
  t.folded = le::load32(d + at + 16) != 0;
  return t;
}

// A mapped dictionary's view; not ok for an image that is not one.
bool view(const void* dictionary, Dict* out) {
  if (!dictionary) return false;
  out->d = static_cast<const u8*>(dictionary);
  out->n = le::load32(out->d + kTreeOffsets);
  if (out->n < kTablesEnd) return false;
  out->words = tree(out->d, out->n, le::load32(out->d + 8));
  out->exceptions = tree(out->d, out->n, le::load32(out->d + 12));
  return true;
}

// The end of the word of `t` that begins at `pos` (the first that ends, delimiters inside it
// included), or -1. Every step past the first character consumes one, so the walk ends.
int walk(const Dict& D, const Tree& t, const u8* s, int length, int pos) {
  if (!t.ok) return -1;
  const Ch first = D.at(s, length, pos);
  u32 node = D.root(t, D.value(t, first));
  int p = pos + first.len;
  auto skip = [&] {
    while (p < length && D.delimiter(D.at(s, length, p))) p += D.at(s, length, p).len;
  };
  for (int steps = 0; node != 0 && steps <= length; ++steps) {
    const u8* nd = D.entry(t.node, node, 8);
    if (!nd) return -1;
    const u32 slot = le::load16(nd + 2), arg = le::load32(nd + 4);
    u32 branch = 0;
    if (nd[0] == 2) {
      const u8* str = D.text(t, arg);
      if (!str) return -1;
      bool consumed = false;
      for (int j = 0; str[j] != 0;) {
        // The node's characters are comparison values, their bytes stored negated.
        const u8 b0 = static_cast<u8>(-str[j]), b1 = static_cast<u8>(-str[j + 1]);
        const bool two = str[j + 1] != 0 && D.row(b0) && D.column(b1);
        const u32 want = two ? (b0 | static_cast<u32>(b1) << 8) : b0;
        j += two ? 2 : 1;
        skip();
        if (p >= length) return -1;
        const Ch c = D.at(s, length, p);
        if (D.value(t, c) != want) return -1;
        p += c.len;
        consumed = true;
      }
      if (!consumed && slot != 0) return -1;
    } else if (nd[0] == 1) {
      skip();
      if (p >= length) return -1;
      const Ch c = D.at(s, length, p);
      const u32 v = D.value(t, c);
      const u32 count = nd[1];
      if (count == 0 || static_cast<u64>(t.key) + 2 * (static_cast<u64>(arg) + count) > D.n) return -1;
      u32 low = 0, high = count;
      bool found = false;
      while (low < high) {
        const u32 mid = low + (high - low) / 2;
        const u32 k = static_cast<u16>(-le::load16(D.d + t.key + 2 * (static_cast<u64>(arg) + mid)));
        if (k == v) {
          branch = mid;
          found = true;
          break;
        }
        if (k < v) {
          low = mid + 1;
        } else {
          high = mid;
        }
      }
      if (!found) return -1;
      p += c.len;
    } else {
      return -1;
    }
    if (slot == 0) return p;
    const u8* next = D.entry(t.child, static_cast<u64>(slot) + branch, 2);
    if (!next) return -1;
    node = le::load16(next);
    if (node == 0) return p;
  }
  return -1;
}

bool onlyDelimiters(const Dict& D, const u8* s, int length, int from, int to) {
  for (int p = from; p < to;) {
    const Ch c = D.at(s, length, p);
    if (!D.delimiter(c)) return false;
    p += c.len;
  }
  return true;
}

u32 g_seed = 1;

void replace(const Dict& D, u8* s, int length, int from, int to) {
  const u8* head = D.d;
  const u8 single = head[4];
  if (le::load32(head) == 1) {
    int count = 0;
    for (int p = from; p < to;) {
      const Ch c = D.at(s, length, p);
      if (!D.delimiter(c)) ++count;
      p += c.len;
    }
    if (count == 0) return;
    int chosen = static_cast<int>(kvOrbilaneVulgarRandom() % static_cast<u32>(count));
    for (int p = from; p < to;) {
      const Ch c = D.at(s, length, p);
      if (!D.delimiter(c) && chosen-- == 0) {
        if (c.len == 2) {
          s[p] = head[5];
          s[p + 1] = head[6];
        } else {
          s[p] = single;
        }
        return;
      }
      p += c.len;
    }
    return;
  }
  for (int p = from; p < to;) {
    const Ch c = D.at(s, length, p);
    if (!D.delimiter(c))
      for (int k = 0; k < c.len; ++k) s[p + k] = single;
    p += c.len;
  }
}

// Modes: 0 replace every word (the count replaced), 1 a word at the front, 2 the first word
// found at the back, 3 a word anywhere.
int search(const void* dictionary, u8* s, int length, int mode) {
  Dict D;
  if (!s || length <= 0 || !view(dictionary, &D)) return 0;
  int replaced = 0;
  for (int pos = 0; pos < length;) {
    const Ch c = D.at(s, length, pos);
    if (D.delimiter(c)) {
      pos += c.len;
      continue;
    }
    const int allowed = walk(D, D.exceptions, s, length, pos);
    if (allowed > pos) {
      pos = allowed;
      continue;
    }
    const int end = walk(D, D.words, s, length, pos);
    if (end > pos) {
      switch (mode) {
        case 0:
          replace(D, s, length, pos, end);
          ++replaced;
          pos = end;
          continue;
        case 1: return onlyDelimiters(D, s, length, 0, pos) ? 1 : 0;
        case 2: return onlyDelimiters(D, s, length, end, length) ? 1 : 0;
        default: return 1;
      }
    }
    pos += c.len;
  }
  return mode == 0 ? replaced : 0;
}

// ---- The whole-word dictionary -------------------------------------------------------------

constexpr u32 kBuckets = 1024;
constexpr u32 kBucketHeads = kBuckets * 4;
constexpr u32 kNone = 0xFFFFFFFFu;

bool delimiter0(u8 b) {
  return b == 0x00 || (b >= 0x20 && b <= 0x2F) || (b >= 0x3A && b <= 0x40) || (b >= 0x5B && b <= 0x5F) ||
         (b >= 0x7B && b <= 0x7E) || b == 0x81 || b == 0x84 || b == 0x87;
}
u8 folded(u8 b) { return b >= 'A' && b <= 'Z' ? static_cast<u8>(b + 32) : b; }
u32 keyValue(u8 b) {
  if (b >= '0' && b <= '9') return b - '0';
  const u8 f = folded(b);
  return f >= 'a' && f <= 'z' ? f - 'a' + 10u : 0u;
}

// The word matches the text with its delimiters skipped and its capitals folded, both ending
// together (trailing delimiters of the text included). Both sides are taken unsigned.
bool wholeWord(const u8* word, const u8* s, int length) {
  int i = 0;
  for (;; ++word, ++i) {
    while (i < length && delimiter0(s[i])) ++i;
    if (*word == 0) return i >= length;
    if (i >= length || folded(s[i]) != *word) return false;
  }
}

// ---- The name set --------------------------------------------------------------------------

constexpr u32 kSetHeader = 32;
enum : int { kSetWhole = 0, kSetAnywhere = 1, kSetFront = 2, kSetBack = 3 };

const u8* setPart(const void* set, int part) {
  const u8* h = static_cast<const u8*>(set);
  return h + kSetHeader + le::load32(h + 4 + 4 * part);
}

int pathOf(const char* name, char* buffer, int size) {
  return kvSprintf(buffer, size, "/orbilane/common/vulgar/%s", name);
}

}  // namespace

u32 kvOrbilaneVulgarRandom() {
  g_seed *= 523928881u;
  return g_seed >> 16;
}

int kvOrbilaneGetVulgarDictionaryFileName(char* buffer, int size) { return pathOf("entry.dic", buffer, size); }
int kvOrbilaneGetVulgarFrontDictionaryFileName(char* buffer, int size) { return pathOf("entry_f.dic", buffer, size); }
int kvOrbilaneGetVulgarBackDictionaryFileName(char* buffer, int size) { return pathOf("entry_b.dic", buffer, size); }
int kvOrbilaneGetVulgarNonWildCardDictionaryFileName(char* buffer, int size) { return pathOf("entrynw.dic", buffer, size); }

void* kvOrbilaneVulgarMapDictionary(void* image, const kvOrbilaneVulgarConvert* settings, int size) {
  if (!image || size < 0) return nullptr;
  const int n = kvOrbilaneDecipherData(KV_DATA_KEY_VULGAR, image, image, size);
  if (n < static_cast<int>(kTablesEnd) || n > size) return nullptr;
  u8* d = static_cast<u8*>(image);
  if (settings) std::memcpy(d, settings, sizeof *settings);
  // Mapped: words 2 and 3 hold the trees' offsets, the old place of the offsets the length.
  const u32 words = le::load32(d + kTreeOffsets), exceptions = le::load32(d + kTreeOffsets + 4);
  const u32 length = static_cast<u32>(n);
  if (!tree(d, length, words).ok || !tree(d, length, exceptions).ok) return nullptr;
  le::store32(d + 8, words);
  le::store32(d + 12, exceptions);
  le::store32(d + kTreeOffsets, length);
  le::store32(d + kTreeOffsets + 4, 0);
  return image;
}

void* kvOrbilaneVulgarMapDictionaryNonWildCard(void* image, int size) {
  if (!image || size < 0) return nullptr;
  const int n = kvOrbilaneDecipherData(KV_DATA_KEY_VULGAR_NW, image, image, size);
  if (n < static_cast<int>(kBucketHeads) || n > size) return nullptr;
  u8* d = static_cast<u8*>(image);
  const u32 length = static_cast<u32>(n);
  // Every list is walked once: each entry and its word inside the image, and no more entries
  // in all than the image holds (a list that loops is refused). An end (-1) becomes 0.
  u64 budget = (length - kBucketHeads) / 8;
  for (u32 b = 0; b < kBuckets; ++b) {
    u8* link = d + 4 * b;
    for (u32 at = le::load32(link); at != kNone && at != 0; at = le::load32(link)) {
      if (budget-- == 0 || at < kBucketHeads || static_cast<u64>(at) + 8 > length) return nullptr;
      const u32 word = le::load32(d + at);
      if (word >= length || !std::memchr(d + word, 0, length - word)) return nullptr;
      link = d + at + 4;
    }
    le::store32(link, 0);
  }
  return image;
}

void* kvOrbilaneVulgarMapCharaEntryDictionary(void* image, int size) {
  if (!image || size < static_cast<int>(kSetHeader)) return nullptr;
  u8* h = static_cast<u8*>(image);
  u64 expected = kSetHeader;
  for (int i = 0; i < 4; ++i) expected += le::load32(h + 8 * i + 4);
  if (expected != static_cast<u64>(size)) {
    scePrintf("file header is broken %d %d\n", size, static_cast<int>(expected));
    le::store32(h, 0);  // unmapped: the set tests clean
    return nullptr;
  }
  u32 offset[4], length[4];
  for (int i = 0; i < 4; ++i) {
    offset[i] = le::load32(h + 8 * i);
    length[i] = le::load32(h + 8 * i + 4);
    const u64 end = static_cast<u64>(offset[i]) + length[i];
    bool apart = end <= static_cast<u64>(size) - kSetHeader;
    for (int k = 0; k < i && apart; ++k)
      apart = end <= offset[k] || static_cast<u64>(offset[k]) + length[k] <= offset[i];
    if (!apart) {
      scePrintf("file header is broken %d %d\n", size, static_cast<int>(expected));
      le::store32(h, 0);
      return nullptr;
    }
  }
  static const char* const kFailures[4] = {"can't map non wild card dic\n", "can't map wild card dic\n",
                                           "can't map wild card front dic\n", "can't map wild card back dic\n"};
  const kvOrbilaneVulgarConvert settings{0, 'X', {'X', 'X'}, 0};
  for (int i = 0; i < 4; ++i) {
    void* part = h + kSetHeader + offset[i];
    const int bytes = static_cast<int>(length[i]);
    const void* mapped = i == kSetWhole ? kvOrbilaneVulgarMapDictionaryNonWildCard(part, bytes)
                                        : kvOrbilaneVulgarMapDictionary(part, &settings, bytes);
    if (!mapped) {
      scePrintf("%s", kFailures[i]);
      le::store32(h, 0);  // unmapped: the set tests clean
      return nullptr;
    }
  }
  le::store32(h, 1);
  for (int i = 0; i < 4; ++i) le::store32(h + 4 + 4 * i, offset[i]);
  std::memset(h + 20, 0, kSetHeader - 20);
  return image;
}

int kvOrbilaneVulgarReplaceOffensiveWord(void* dictionary, char* text, int length) {
  return search(dictionary, reinterpret_cast<u8*>(text), length, 0);
}

// The tests search a copy: they never change the text.
namespace {
int test(const void* dictionary, const char* text, int length, int mode) {
  if (!text || length <= 0) return 0;
  std::string copy(text, static_cast<std::size_t>(length));
  return search(dictionary, reinterpret_cast<u8*>(copy.data()), length, mode);
}
}  // namespace

int kvOrbilaneVulgarStringOffensiveWordTest(const void* dictionary, const char* text, int length) {
  return test(dictionary, text, length, 3);
}
int kvOrbilaneVulgarStringOffensiveWordTestFront(const void* dictionary, const char* text, int length) {
  return test(dictionary, text, length, 1);
}
int kvOrbilaneVulgarStringOffensiveWordTestBack(const void* dictionary, const char* text, int length) {
  return test(dictionary, text, length, 2);
}

int kvOrbilaneVulgarStringOffensiveWordTestNonWildCard(const void* dictionary, const char* text, int length) {
  if (!dictionary || !text || length <= 0) return 0;
  const u8* s = reinterpret_cast<const u8*>(text);
  u32 keys[2] = {0, 0};
  int found = 0;
  u32 h = 0;
  for (int i = 0; i < length; ++i) {
    if (delimiter0(s[i])) continue;
    if (found < 2) keys[found] = keyValue(s[i]);
    ++found;
  }
  if (found >= 2) {
    h = (keys[0] * 32) ^ keys[1];
  } else if (found == 1) {
    h = keys[0] * 32;
  }
  for (int i = 0; i < length; ++i) {
    if (delimiter0(s[i])) continue;
    const u8 b = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<u8>(s[i] + 32) : s[i];
    h += static_cast<u32>(static_cast<s32>(static_cast<s8>(b)));
  }
  const u8* d = static_cast<const u8*>(dictionary);
  for (u32 at = le::load32(d + 4 * (h & (kBuckets - 1))); at != 0; at = le::load32(d + at + 4))
    if (wholeWord(d + le::load32(d + at), s, length)) return 1;
  return 0;
}

int kvOrbilaneVulgarCharaEntryTest(const void* set, const char* name, int length) {
  if (!set || le::load32(set) != 1) return 0;
  return kvOrbilaneVulgarStringOffensiveWordTest(setPart(set, kSetAnywhere), name, length) ||
                 kvOrbilaneVulgarStringOffensiveWordTestNonWildCard(setPart(set, kSetWhole), name, length) ||
                 kvOrbilaneVulgarStringOffensiveWordTestFront(setPart(set, kSetFront), name, length) ||
                 kvOrbilaneVulgarStringOffensiveWordTestBack(setPart(set, kSetBack), name, length)
             ? 1
             : 0;
}

void kvOrbilaneVulgarReset() { g_seed = 1; }

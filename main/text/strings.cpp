// String pages, the escape interpreter and VmString.
#include "main/text/strings.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "console/bytes/bytes.h"
#include "main/core/core.h"
#include "main/files/file_manager.h"

namespace {

// One slot: the image (work-heap block of size + 1 bytes, the last one a NUL we add so every
// text in the body ends inside the block) and what the header says about its layout.
struct StrPage {
  u8* image = nullptr;
  u32 size = 0;       // the file's size
  bool v2 = false;
  u32 strNum = 0;
  u32 entrySize = 0;
  u32 bodyStart = 0;  // <= size
};

StrPage StrPageTbl[kStrPageNum];

bool validPage(int page) { return page >= 0 && page < kStrPageNum; }

const StrPage* loadedPage(int page) {
  if (!validPage(page) || !StrPageTbl[page].image) return nullptr;
  return &StrPageTbl[page];
}

// Checks the header and index against the file's size and fills the layout. The image holds
// size + 1 bytes.
bool parseImage(int page, u8* image, u32 size, StrPage* out) {
  if (size < kStrFileHeaderSize) {
    QeMessage("string page %d: file of %u bytes is shorter than its 56-byte header\n", page, size);
    return false;
  }
  bool v2 = le::load16(image + kStrHdrVerMajor) >= 2;
  u32 strNum = le::load32(image + kStrHdrStrNum);
  u32 entrySize = v2 ? kStrIndexSizeV2 : kStrIndexSizeV1;
  u64 bodyStart = kStrFileHeaderSize + static_cast<u64>(strNum) * entrySize;
  if (bodyStart > size) {
    QeMessage("string page %d: index of %u texts runs past the file (%u bytes)\n", page, strNum,
            size);
    return false;
  }
  out->image = image;
  out->size = size;
  out->v2 = v2;
  out->strNum = strNum;
  out->entrySize = entrySize;
  out->bodyStart = static_cast<u32>(bodyStart);
  return true;
}

// Takes a work-heap image of size + 1 bytes whose first size bytes are the file.
char installImage(int page, u8* image, u32 size) {
  image[size] = 0;
  StrPage parsed;
  if (!parseImage(page, image, size, &parsed)) {
    QeFreeMem(image);
    return 0;
  }
  StringPageDestroy(page);
  StrPageTbl[page] = parsed;
  return 1;
}

u8* allocImage(int page, u32 size) {
  if (size >= kQeMaxRequest) {
    QeMessage("string page %d: file of %u bytes is too large\n", page, size);
    return nullptr;
  }
  void* p = qe::malloc(static_cast<std::size_t>(size) + 1);
  if (!p) QeMessage("string page %d: no memory for %u bytes\n", page, size);
  return static_cast<u8*>(p);
}

const u8* entryOf(const StrPage& pg, int index) {
  if (index < 0 || static_cast<u32>(index) >= pg.strNum) return nullptr;
  return pg.image + kStrFileHeaderSize + static_cast<u32>(index) * pg.entrySize;
}

// ---------------------------------------------------------------------------------------
// Escape interpreter

constexpr u32 kNoBlock = std::numeric_limits<u32>::max();
constexpr int kMaxSubArgs = 127;  // a descriptor of type 1 names arguments 1 to 127

// The output and the work left, shared by a text and its sub-texts.
struct Output {
  char* out;
  u32 cap;  // size - 1
  u32 len = 0;
  u32 budget = kStrExpandBudget;

  bool fits(u32 n) const { return n <= cap - len; }
  void put(const char* s, u32 n) {
    if (!fits(n)) return;
    std::memcpy(out + len, s, n);
    len += n;
  }
  bool spend(u32 n) {
    if (budget < n) {
      budget = 0;
      return false;
    }
    budget -= n;
    return true;
  }
};

// Operand reader over [pos, end) of one text. Running off the end marks it truncated,
// which ends the walk.
struct Operands {
  const u8* t;
  u32 end;
  u32 pos;
  bool truncated = false;

  bool byte(u8* b) {
    if (pos >= end) {
      truncated = true;
      return false;
    }
    *b = t[pos++];
    return true;
  }
  // Signed count byte.
  int count() {
    u8 b = 0;
    return byte(&b) ? static_cast<s8>(b) : 0;
  }
  // Two bytes lo, hi: (lo & 0x7F) + (hi & 0x7F) * 128.
  u32 number14() {
    u8 lo = 0, hi = 0;
    if (!byte(&lo) || !byte(&hi)) return 0;
    return (lo & 0x7Fu) + (hi & 0x7Fu) * 128u;
  }
  // A descriptor. An unknown type byte consumes nothing and reads 0; *consumed tells.
  int descriptor(std::span<const int> ints, bool* consumed = nullptr) {
    if (consumed) *consumed = true;
    if (pos >= end) {
      truncated = true;
      return 0;
    }
    u8 a = 0, b = 0;
    switch (t[pos]) {
      case 1: {
        ++pos;
        if (!byte(&a)) return 0;
        int i = (a & 0x7F) - 1;  // argument numbers start at 1; 0 names none
        return (i >= 0 && static_cast<std::size_t>(i) < ints.size()) ? ints[i] : 0;
      }
      case 2:
        ++pos;
        return byte(&a) ? (a & 0x7F) : 0;
      case 3:
        ++pos;
        if (!byte(&a) || !byte(&b)) return 0;
        return (a & 0x7F) + (b & 0x7F) * 128;
      default:
        if (consumed) *consumed = false;
        return 0;
    }
  }
};

void expand(Output& o, const u8* t, u32 end, std::span<const char* const> strs,
            std::span<const int> ints, int depth);

// Escape 0x81: text t of page 0 expanded with the descriptors that follow as its numbers.
void subText(Output& o, Operands& r, std::span<const int> ints, int depth) {
  u8 tb = 0, skipped = 0;
  if (!r.byte(&tb) || !r.byte(&skipped)) return;
  int t = tb & 0x7F;
  int argc = VmStrArgCount(0, t);
  int values[kMaxSubArgs] = {};
  int n = 0;
  for (int i = 0; i < argc && !r.truncated; ++i) {
    bool consumed = true;
    int v = r.descriptor(ints, &consumed);
    if (!consumed) break;  // the rest would read the same byte: all 0
    if (n < kMaxSubArgs) values[n++] = v;
  }
  if (r.truncated || depth >= kStrMaxSubTextDepth) return;
  const char* sub = VmStrGet(0, t);
  if (!sub) return;
  u32 len = static_cast<u32>(std::strlen(sub));
  if (!o.spend(len)) return;
  expand(o, reinterpret_cast<const u8*>(sub), len, {}, std::span<const int>(values, n),
         depth + 1);
}

void number(Output& o, int v) {
  char digits[16];
  int n = std::snprintf(digits, sizeof digits, "%d", v);
  if (n > 0 && o.fits(static_cast<u32>(n))) o.put(digits, static_cast<u32>(n));
}

// Walks text [0, end): copies plain bytes and legal double-byte pairs, carries out escapes.
// Every jump goes forward, so the walk ends; the budget bounds sub-texts as well.
void expand(Output& o, const u8* t, u32 end, std::span<const char* const> strs,
            std::span<const int> ints, int depth) {
  bool eq = false, lt = false, gt = false;
  u32 blockEnd = kNoBlock;
  u32 p = 0;
  while (p < end) {
    if (!o.spend(1)) return;
    u8 b0 = t[p];
    u8 b1 = p + 1 < end ? t[p + 1] : 0;
    if (!IsMbcLegal(b0, b1)) {
      o.put(reinterpret_cast<const char*>(t + p), 1);
      ++p;
      continue;
    }
    if (b0 != kStrEscapeLead) {
      // A pair that does not fit is dropped whole, never split.
      o.put(reinterpret_cast<const char*>(t + p), 2);
      p += 2;
      continue;
    }
    p += 2;
    if (p >= end) return;
    u8 code = t[p++];
    Operands r{t, end, p};
    switch (code) {
      case STR_ESC_SUBTEXT:
        subText(o, r, ints, depth);
        break;
      case STR_ESC_CHOICE: {
        const u32 start = r.pos;  // P: right after the code byte
        int v = r.descriptor(ints);
        u32 c = r.number14();
        u32 l = r.number14();
        u32 target = kNoBlock;
        for (u32 i = 0; i < c && !r.truncated; ++i) {
          u32 off = r.number14();
          if (v >= 0 && i == static_cast<u32>(v)) target = start + off;
        }
        if (r.truncated) return;
        // Both the block's end and the chosen alternative must lie between the operands'
        // end and the text's end; otherwise the end of the text (or block) stands in.
        blockEnd = start + l;
        if (blockEnd < r.pos || blockEnd > end) blockEnd = end;
        if (target == kNoBlock || target < r.pos || target > end) target = blockEnd;
        p = target;
        continue;
      }
      case STR_ESC_COMPARE: {
        int a = r.descriptor(ints);
        int b = r.descriptor(ints);
        eq = a == b;
        lt = a < b;
        gt = a > b;
        break;
      }
      case STR_ESC_SKIP:
      case STR_ESC_SKIP_EQ:
      case STR_ESC_SKIP_NE:
      case STR_ESC_SKIP_GT:
      case STR_ESC_SKIP_LT:
      case STR_ESC_SKIP_GE:
      case STR_ESC_SKIP_LE: {
        int n = r.count();
        bool skip = code == STR_ESC_SKIP || (code == STR_ESC_SKIP_EQ && eq) ||
                    (code == STR_ESC_SKIP_NE && !eq) || (code == STR_ESC_SKIP_GT && gt) ||
                    (code == STR_ESC_SKIP_LT && lt) || (code == STR_ESC_SKIP_GE && (gt || eq)) ||
                    (code == STR_ESC_SKIP_LE && (lt || eq));
        // Negative counts would jump back (and could loop): they skip nothing.
        if (skip && n > 0 && !r.truncated) {
          r.pos = (static_cast<u32>(n) < end - r.pos) ? r.pos + static_cast<u32>(n) : end;
        }
        break;
      }
      case STR_ESC_NUMBER: {
        int v = r.descriptor(ints);
        if (!r.truncated) number(o, v);
        break;
      }
      case STR_ESC_STRING: {
        int i = r.descriptor(ints);
        if (!r.truncated && i >= 0 && static_cast<std::size_t>(i) < strs.size() && strs[i]) {
          std::size_t n = std::strlen(strs[i]);
          u32 room = o.cap - o.len;
          o.put(strs[i], static_cast<u32>(n < room ? n : room));
        }
        break;
      }
      case STR_ESC_ALT_END:
        if (blockEnd != kNoBlock && r.pos < blockEnd) r.pos = blockEnd;
        break;
      default:
        break;  // unknown codes are dropped
    }
    if (r.truncated) return;
    p = r.pos;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Pages

void StringPageInit() {
  for (StrPage& pg : StrPageTbl) pg = StrPage{};
}

char StringPageLoad(int page, int fileNo) {
  if (!validPage(page)) return 0;
  VmFileManager* files = g_vmFileManager;
  if (!files) {
    QeMessage("string page %d: no file manager to read file %d\n", page, fileNo);
    return 0;
  }
  int size = files->getFileSize(fileNo);
  if (size < 0) return 0;
  u8* image = allocImage(page, static_cast<u32>(size));
  if (!image) return 0;
  if (files->readFileNow(fileNo, reinterpret_cast<char*>(image), size, 0) < 0) {
    QeMessage("string page %d: reading file %d failed\n", page, fileNo);
    QeFreeMem(image);
    return 0;
  }
  return installImage(page, image, static_cast<u32>(size));
}

char StringPageLoadImage(int page, const void* data, u32 size) {
  if (!validPage(page) || (!data && size != 0)) return 0;
  u8* image = allocImage(page, size);
  if (!image) return 0;
  if (size) std::memcpy(image, data, size);
  return installImage(page, image, size);
}

char StringPageDestroy(int page) {
  if (!validPage(page)) return 0;
  if (StrPageTbl[page].image) QeFreeMem(StrPageTbl[page].image);
  StrPageTbl[page] = StrPage{};
  return 1;
}

char StringPageDestroyAll() {
  char all = 1;
  for (int page = 0; page < kStrPageNum; ++page) {
    if (!StringPageDestroy(page)) all = 0;
  }
  return all;
}

char StringDateCheck(int page, int date) {
  const StrPage* pg = loadedPage(page);
  return pg && le::load32(pg->image + kStrHdrDate) == static_cast<u32>(date);
}

const char* VmStrGet(int page, int index) {
  const StrPage* pg = loadedPage(page);
  if (!pg) return nullptr;
  const u8* e = entryOf(*pg, index);
  if (!e) return nullptr;
  s64 offset = pg->v2 ? static_cast<s64>(le::load32(e)) : static_cast<s64>(le::loadS16(e));
  if (offset < 0 || offset >= static_cast<s64>(pg->size - pg->bodyStart)) return nullptr;
  return reinterpret_cast<const char*>(pg->image + pg->bodyStart + offset);
}

int VmStrArgCount(int page, int index) {
  if (!VmStrGet(page, index)) return -1;
  const StrPage* pg = loadedPage(page);
  if (!pg->v2) return 0;
  int n = le::loadS16(entryOf(*pg, index) + 6);
  return n < 0 ? 0 : n;
}

int VmStrArgSnprintf(char* out, int size, int page, int index,
                     std::span<const char* const> strArgs, std::span<const int> intArgs) {
  if (!out || size <= 0) return 0;
  const char* text = VmStrGet(page, index);
  if (!text) return 0;
  Output o{out, static_cast<u32>(size) - 1};
  u32 len = static_cast<u32>(std::strlen(text));
  if (o.spend(len)) expand(o, reinterpret_cast<const u8*>(text), len, strArgs, intArgs, 0);
  out[o.len] = '\0';
  return static_cast<int>(o.len);
}

void vmstr_detail::reportCountMismatch(int page, int index, int strCount, int passed) {
  QeMessage("string %d/%d: %d string arguments announced, %d passed\n", page, index, strCount,
          passed);
}

// ---------------------------------------------------------------------------------------
// VmString

namespace {
char g_emptyText[1] = {0};  // shared by every empty VmString; never freed
}

void VmString::assign(const char* s, std::size_t n) {
  if (n == 0) {
    ptr = g_emptyText;
    len = 0;
    return;
  }
  ptr = new char[n + 1];
  std::memcpy(ptr, s, n);
  ptr[n] = '\0';
  len = static_cast<s32>(n);
}

VmString::VmString(const char* s) { assign(s, s ? std::strlen(s) : 0); }

VmString::VmString(const char* s, int n) { assign(s, (s && n > 0) ? strnlen(s, n) : 0); }

VmString::VmString(const VmString& other) {
  assign(other.ptr, static_cast<std::size_t>(other.len));
}

VmString::VmString(VmString&& other) noexcept : ptr(other.ptr), len(other.len) {
  other.ptr = g_emptyText;
  other.len = 0;
}

VmString& VmString::operator=(const VmString& other) {
  if (this != &other) *this = other.ptr;
  return *this;
}

VmString& VmString::operator=(VmString&& other) noexcept {
  if (this != &other) {
    if (ptr != g_emptyText) delete[] ptr;
    ptr = other.ptr;
    len = other.len;
    other.ptr = g_emptyText;
    other.len = 0;
  }
  return *this;
}

VmString& VmString::operator=(const char* s) {
  char* old = ptr;
  assign(s, s ? std::strlen(s) : 0);
  if (old != g_emptyText) delete[] old;
  return *this;
}

VmString::~VmString() {
  if (ptr != g_emptyText) delete[] ptr;
}

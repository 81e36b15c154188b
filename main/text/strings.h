// String pages and argument formatting: the 32 page slots holding whole string files, text
// look-up by page and number, the expansion of a text's escapes (numbers, string arguments,
// page-0 sub-texts, comparisons and choices), and the small owned-text class VmString.
//
// Everything here runs on the main thread. Page images live in the work heap. The file
// layout and the escape bytes are described in docs/strings.md.
#pragma once

#include <cstddef>
#include <span>
#include <type_traits>

#include "console/ee/types.h"

// ---------------------------------------------------------------------------------------
// String files

inline constexpr int kStrPageNum = 32;
inline constexpr u32 kStrFileHeaderSize = 56;
inline constexpr u32 kStrIndexSizeV1 = 4;
inline constexpr u32 kStrIndexSizeV2 = 12;

// Header field offsets (little-endian).
inline constexpr u32 kStrHdrFormatID = 0;   // 10 bytes, not checked
inline constexpr u32 kStrHdrVerMajor = 10;  // u16: below 2 is version 1
inline constexpr u32 kStrHdrVerMinor = 12;
inline constexpr u32 kStrHdrCharacterCode = 14;  // 16 bytes, not checked
inline constexpr u32 kStrHdrFileSize = 32;
inline constexpr u32 kStrHdrStrNum = 36;
inline constexpr u32 kStrHdrInfoSize = 40;
inline constexpr u32 kStrHdrBodySize = 44;
inline constexpr u32 kStrHdrTime = 48;
inline constexpr u32 kStrHdrDate = 52;
static_assert(kStrHdrDate + 4 == kStrFileHeaderSize);

// The escape lead is 0xFA followed by any legal trail byte; the next byte is the code.
inline constexpr u8 kStrEscapeLead = 0xFA;
enum : u8 {
  STR_ESC_SUBTEXT = 0x81,
  STR_ESC_CHOICE = 0x82,
  STR_ESC_COMPARE = 0x83,
  STR_ESC_SKIP = 0x84,
  STR_ESC_SKIP_EQ = 0x85,
  STR_ESC_SKIP_NE = 0x86,
  STR_ESC_SKIP_GT = 0x87,
  STR_ESC_SKIP_LT = 0x88,
  STR_ESC_SKIP_GE = 0x89,
  STR_ESC_SKIP_LE = 0x8A,
  STR_ESC_NUMBER = 0x8B,
  STR_ESC_STRING = 0x8C,
  STR_ESC_ALT_END = 0x8D,
};

// Nesting depth of page-0 sub-texts (escape 0x81) below the text being expanded; deeper
// ones insert nothing.
inline constexpr int kStrMaxSubTextDepth = 4;
// Work allowed for one expansion (walk steps and sub-text bytes); a text needing more is
// cut off there. Real texts use a tiny fraction.
inline constexpr u32 kStrExpandBudget = 1u << 20;

// A legal Shift-JIS double-byte pair.
inline bool IsMbcLegal(u8 b0, u8 b1) {
  bool lead = (b0 >= 0x81 && b0 <= 0x9F) || (b0 >= 0xE0 && b0 <= 0xFC);
  bool trail = (b1 >= 0x40 && b1 <= 0x7E) || (b1 >= 0x80 && b1 <= 0xFC);
  return lead && trail;
}

// All 32 slots empty (images are not freed: this is the start-up state).
void StringPageInit();
// Reads game file fileNo whole through the file manager (g_vmFileManager) into a work-heap
// block and puts it in the slot (freeing the page that was there). 0 when the page number is
// out of range, there is no file manager yet, the file manager has no such file (it raises
// its own disposition), no block can be had, the read fails, or the header or index runs
// past the file; each with a message except the missing file.
char StringPageLoad(int page, int fileNo);
// The same from bytes already in memory (copied into a work-heap block).
char StringPageLoadImage(int page, const void* data, u32 size);
// Frees the page's image and empties the slot; 1, also for an empty slot; 0 for a page
// number outside 0 to 31.
char StringPageDestroy(int page);
// Destroys all 32; 1 when every one returned 1.
char StringPageDestroyAll();
// 1 when the page is loaded and its header Date equals date.
char StringDateCheck(int page, int date);

// Text index of the page: null when the page is outside 0 to 31 or empty, the index is
// outside 0 to StrNum - 1, or the index entry points outside the body. The text stays
// valid while the page is loaded and is always NUL-terminated inside the image.
const char* VmStrGet(int page, int index);
// Number of integer arguments of the text (version-2 index entry; 0 for version 1 and for
// a negative count); -1 when the text is missing.
int VmStrArgCount(int page, int index);

// Expands the text's escapes into out (at most size - 1 bytes and a NUL); returns the
// number of bytes written before the NUL; 0 with out untouched when the text is missing,
// out is null or size is not positive. strArgs and intArgs carry their own lengths: an
// escape naming an argument that is not there reads a null string or the number 0.
int VmStrArgSnprintf(char* out, int size, int page, int index,
                     std::span<const char* const> strArgs, std::span<const int> intArgs);

// Typed forms of the variadic formatters: the arguments are counted by the compiler, so a
// text asking for more than were passed reads 0 (or no string), never a stray argument.
namespace vmstr_detail {
template <class T>
inline constexpr bool kIsStr =
    std::is_null_pointer_v<T> || std::is_convertible_v<T, const char*> ||
    std::is_convertible_v<T, const unsigned char*>;
template <class T>
inline constexpr bool kIsInt = std::is_integral_v<T> || std::is_enum_v<T>;

template <class T>
const char* asStr(T v) {
  if constexpr (std::is_null_pointer_v<T>) {
    return nullptr;
  } else if constexpr (std::is_convertible_v<T, const char*>) {
    return v;
  } else {
    return reinterpret_cast<const char*>(static_cast<const unsigned char*>(v));
  }
}

template <class... A>
constexpr bool stringsFirst() {
  bool kinds[] = {kIsStr<A>..., false};
  bool seenInt = false;
  for (unsigned i = 0; i < sizeof...(A); ++i) {
    if (!kinds[i]) seenInt = true;
    else if (seenInt) return false;
  }
  return true;
}

void reportCountMismatch(int page, int index, int strCount, int passed);
}  // namespace vmstr_detail

// VmStrSnprintf(out, size, page, index, numbers...): integer arguments only.
template <class... A>
int VmStrSnprintf(char* out, int size, int page, int index, A... ints) {
  static_assert((vmstr_detail::kIsInt<A> && ...), "VmStrSnprintf takes integer arguments");
  const int values[] = {static_cast<int>(ints)..., 0};
  return VmStrArgSnprintf(out, size, page, index, {},
                          std::span<const int>(values, sizeof...(A)));
}

// VmStrSnprintfStr(out, size, page, index, strCount, strings..., numbers...): strCount
// must equal the number of string arguments passed (else nothing is formatted: 0, out
// untouched, and a message).
template <class... A>
int VmStrSnprintfStr(char* out, int size, int page, int index, int strCount, A... args) {
  static_assert(((vmstr_detail::kIsStr<A> || vmstr_detail::kIsInt<A>) && ...),
                "VmStrSnprintfStr takes strings, then integers");
  static_assert(vmstr_detail::stringsFirst<A...>(), "string arguments come before integers");
  constexpr int kStrs = (0 + ... + (vmstr_detail::kIsStr<A> ? 1 : 0));
  constexpr int kInts = static_cast<int>(sizeof...(A)) - kStrs;
  if (strCount != kStrs) {
    vmstr_detail::reportCountMismatch(page, index, strCount, kStrs);
    return 0;
  }
  const char* strs[kStrs + 1] = {};
  int ints[kInts + 1] = {};
  int si = 0, ii = 0;
  [[maybe_unused]] auto take = [&](auto v) {
    using T = decltype(v);
    if constexpr (vmstr_detail::kIsStr<T>) {
      strs[si++] = vmstr_detail::asStr(v);
    } else {
      ints[ii++] = static_cast<int>(v);
    }
  };
  (take(args), ...);
  return VmStrArgSnprintf(out, size, page, index, std::span<const char* const>(strs, kStrs),
                          std::span<const int>(ints, kInts));
}

// ---------------------------------------------------------------------------------------
// VmString: an owned text, always NUL-terminated, never null once constructed. A null
// source gives the empty text. The text lives in host memory.

class VmString {
 public:
  VmString() : VmString(nullptr) {}
  VmString(const char* s);  // NOLINT(google-explicit-constructor): used as a plain text
  // The first n bytes of s (fewer when s ends sooner); n below 0 gives the empty text.
  VmString(const char* s, int n);
  VmString(const VmString& other);
  VmString(VmString&& other) noexcept;
  VmString& operator=(const VmString& other);
  VmString& operator=(VmString&& other) noexcept;
  // Frees the old text after copying (so s may point into it).
  VmString& operator=(const char* s);
  ~VmString();

  const char* c_str() const { return ptr; }
  s32 length() const { return len; }

 private:
  void assign(const char* s, std::size_t n);

  char* ptr = nullptr;
  s32 len = 0;
};

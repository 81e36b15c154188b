#include "main/text/ro_codec.h"

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "main/core/hooks.h"
#include "main/platform/sys/kv_services.h"

namespace {

RoCodecHooks g_hooks;

const char* hooksGap() {
  return QeFirstEmptySlot({{"is_debug", g_hooks.is_debug != nullptr}, {"debug_param", g_hooks.debug_param != nullptr}});
}
[[maybe_unused]] const bool g_hooksListed = QeRegisterHookTable("RoCodecHooks", hooksGap);

// The debug bit that lets the debug parameter move the clock RoGetYear reads.
constexpr int kDebugLocalTime = 0x100;

// The CRC-32 table and seven more, each advancing the one before by a byte of zeros, so that
// eight bytes go through in one step (slicing by 8).
constexpr std::array<std::array<u32, 256>, 8> makeCrcTables() {
  std::array<std::array<u32, 256>, 8> t{};
  for (u32 n = 0; n < 256; ++n) {
    u32 c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][n] = c;
  }
  for (int s = 1; s < 8; ++s)
    for (u32 n = 0; n < 256; ++n) t[s][n] = (t[s - 1][n] >> 8) ^ t[0][t[s - 1][n] & 0xFF];
  return t;
}
constexpr std::array<std::array<u32, 256>, 8> kCrcTables = makeCrcTables();

// The 6-bit codes of packed names.
constexpr int kCodeSpace = 62, kCodeEnd = 63;
constexpr int kPackedBytes = 15, kPackedCodes = 20, kNameMax = 19;

int packCode(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 'a' + 1;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 27;
  return kCodeSpace;
}

// The character of a code; 0 for a code that ends the text (53-61 and 63).
char unpackChar(int code) {
  if (code == 0) return '`';
  if (code <= 26) return static_cast<char>('a' + code - 1);
  if (code <= 52) return static_cast<char>('A' + code - 27);
  if (code == kCodeSpace) return ' ';
  return 0;
}

// The atoi of the debug parameter, without overflow: out-of-range numbers stop at the
// int's limits.
long long debugHours(const char* text) {
  if (!text) return 0;
  long long v = std::strtoll(text, nullptr, 10);
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  return v;
}

}  // namespace

void RoCodecSetHooks(const RoCodecHooks& hooks) { g_hooks = hooks; }

u64 CRC32(const unsigned char* buf, int size) {
  u32 crc = 0xFFFFFFFFu;
  if (buf) {
    const auto& t = kCrcTables;
    int i = 0;
    for (; i + 8 <= size; i += 8) {
      const u32 lo = crc ^ (static_cast<u32>(buf[i]) | static_cast<u32>(buf[i + 1]) << 8 |
                            static_cast<u32>(buf[i + 2]) << 16 | static_cast<u32>(buf[i + 3]) << 24);
      crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
            t[3][buf[i + 4]] ^ t[2][buf[i + 5]] ^ t[1][buf[i + 6]] ^ t[0][buf[i + 7]];
    }
    for (; i < size; ++i) crc = t[0][(crc ^ buf[i]) & 0xFF] ^ (crc >> 8);
  }
  // The register is 64 bits wide: its high half complements to ones.
  return ~static_cast<u64>(crc);
}

void Time2DOS(unsigned long sec, short* date, short* time) {
  const kvTm* t = RoLocalTime(static_cast<long>(sec));
  const int year = t->year + 1900;
  if (date)
    *date = static_cast<short>(((year - 1980) & 127) << 9 | ((t->mon + 1) & 15) << 5 | (t->mday & 31));
  if (time) *time = static_cast<short>((t->hour & 31) << 11 | (t->min & 63) << 5 | ((t->sec / 2) & 31));
}

kvTm* RoLocalTime(long sec) {
  static kvTm tm;
  kvLocalTime(&tm, static_cast<u32>(sec));
  tm.year -= 1900;
  return &tm;
}

int RoGetYear() {
  s32 now = 0;
  kvGetCalendarTime(&now);
  long long sec = static_cast<u32>(now);
  if (g_hooks.is_debug(kDebugLocalTime)) sec += debugHours(g_hooks.debug_param()) * 3600;
  // The clock's seconds are an unsigned 32-bit count: a moved clock wraps like the console's.
  return RoLocalTime(static_cast<long>(static_cast<u32>(sec)))->year + 1900;
}

char* RoGetTimeString(int sec, char jap) {
  static char buf[64];
  static const char* const kMonths[12] = {"Jan.", "Feb.", "Mar.", "Apr.", "May",  "Jun.",
                                          "Jul.", "Aug.", "Sep.", "Oct.", "Nov.", "Dec."};
  if (sec == 0) {
    std::snprintf(buf, sizeof buf, "%s", jap ? "----/--/-- --:--:--" : "--- -- ----. --:--:--");
    return buf;
  }
  const kvTm* t = RoLocalTime(sec);
  const int year = t->year + 1900;
  if (jap) {
    std::snprintf(buf, sizeof buf, "%d/%d/%d %d:%02d:%02d", year, t->mon + 1, t->mday, t->hour, t->min, t->sec);
  } else {
    const int hour12 = t->hour % 12 == 0 ? 12 : t->hour % 12;
    const char* month = t->mon >= 0 && t->mon < 12 ? kMonths[t->mon] : "";
    std::snprintf(buf, sizeof buf, "%s %d, %d. %d:%02d:%02d%s", month, t->mday, year, hour12, t->min, t->sec,
                  t->hour < 12 ? "am" : "pm");
  }
  return buf;
}

char* RoGetMoneyString(int price, char unit) {
  static char buf[24];
  if (price < 0) price = 0;
  if (price > 999999999) price = 999999999;
  if (price < 1000)
    std::snprintf(buf, sizeof buf, "%d", price);
  else if (price < 1000000)
    std::snprintf(buf, sizeof buf, "%d,%03d", price / 1000, price % 1000);
  else
    std::snprintf(buf, sizeof buf, "%d,%03d,%03d", price / 1000000, price / 1000 % 1000, price % 1000);
  if (unit) std::strncat(buf, "  G", sizeof buf - std::strlen(buf) - 1);
  return buf;
}

void RoNameCase(char* buf) {
  if (!buf || !buf[0]) return;
  for (char* p = buf + 1; *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p + 32);
  if (buf[0] >= 'a' && buf[0] <= 'z') buf[0] = static_cast<char>(buf[0] - 32);
}

void RoCodeDeleteString(unsigned char* buf) {
  if (!buf) return;
  for (unsigned char* p = buf; *p; ++p)
    if (*p < 32) *p = ' ';
}

char* ToCompressStr(const char* str) {
  static char buf[16];
  std::memset(buf, 0, sizeof buf);
  if (!str) str = "";
  const std::size_t len = std::strlen(str);
  if (len > static_cast<std::size_t>(kNameMax)) return buf;
  int bit = 0;
  auto put = [&](int code) {
    for (int k = 5; k >= 0; --k, ++bit)
      if ((code >> k) & 1) buf[bit / 8] = static_cast<char>(buf[bit / 8] | 0x80 >> (bit % 8));
  };
  for (std::size_t i = 0; i < len; ++i) put(packCode(static_cast<unsigned char>(str[i])));
  put(kCodeEnd);
  buf[15] = 0;
  return buf;
}

char* FromCompressStr(const char* str) {
  static char buf[kNameMax + 2];
  std::memset(buf, 0, sizeof buf);
  if (!str) return buf;
  const auto* bytes = reinterpret_cast<const unsigned char*>(str);
  int n = 0;
  for (int i = 0; i < kPackedCodes; ++i) {
    // Code i takes bits 6i to 6i + 5, most significant first; it never reaches past byte 14,
    // and the bytes after an end code are not read.
    const int bit = i * 6, first = bit / 8, last = (bit + 5) / 8;
    unsigned pair = static_cast<unsigned>(bytes[first]) << 8;
    if (last != first && last < kPackedBytes) pair |= bytes[last];
    const int code = static_cast<int>(pair >> (10 - bit % 8)) & 63;
    const char c = unpackChar(code);
    if (!c) break;
    if (n < kNameMax) buf[n++] = c;
  }
  buf[n] = 0;
  return buf;
}

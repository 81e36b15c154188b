// Platform error codes: which are recoverable, the last authentication and access-provider
// numbers, the error level, and the texts of the error-text table (docs/platform.md,
// "Platform error codes").
#include <climits>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/platform/sys/kv_data_internal.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/kv_platform_data.h"

namespace {

constexpr int kCodeLimit = 2048;

// The codes (by absolute value) that are not recoverable.
struct MajorCodes {
  u8 bits[kCodeLimit / 8] = {};
  constexpr MajorCodes() {
    constexpr int ranges[][2] = {{35, 35},     {201, 205},   {221, 235},   {250, 250},   {260, 262},
                                 {512, 515},   {1536, 1536}, {1538, 1540}, {1542, 1542}, {1544, 1557},
                                 {1559, 1565}, {1660, 1660}};
    for (const auto& r : ranges)
      for (int c = r[0]; c <= r[1]; ++c) bits[c / 8] = static_cast<u8>(bits[c / 8] | 1u << (c % 8));
  }
  constexpr bool has(int c) const { return (bits[c / 8] >> (c % 8)) & 1u; }
};
constexpr MajorCodes MajorErrorCodeTab;

int g_level = 0;
int g_auth = 0;  // the last authentication error number, as its absolute value (0: none)
int g_aol = 0;   // the last access-provider error number
KvAccountDayFunc g_accountDays = nullptr;

constexpr std::size_t kTableHeader = 8;  // mapped: the plain length, then the range count
constexpr std::size_t kRangeSize = 16;

int magnitude(int code) { return code == INT_MIN ? 0 : code < 0 ? -code : code; }

// A text offset of the table: inside it and ended there.
const char* textAt(const u8* t, u32 length, u32 offset) {
  if (offset >= length || !std::memchr(t + offset, 0, length - offset)) return nullptr;
  return reinterpret_cast<const char*>(t + offset);
}

// The range holding c: its debug and user texts; false when none does or the table is bad.
bool findRange(const void* table, int c, const char** debug, const char** user) {
  if (!table) return false;
  const u8* t = static_cast<const u8*>(table);
  const u32 length = le::load32(t), count = le::load32(t + 4);
  if (length < kTableHeader || count > (length - kTableHeader) / kRangeSize) return false;
  for (u32 i = 0; i < count; ++i) {
    const u8* r = t + kTableHeader + kRangeSize * i;
    if (le::loadS32(r) > c || c > le::loadS32(r + 4)) continue;
    *debug = textAt(t, length, le::load32(r + 8));
    *user = textAt(t, length, le::load32(r + 12));
    return *debug && *user;
  }
  return false;
}

// The texts of the three day-count codes are formats of the file: one %d (a zero fill and a
// one-digit width allowed) and %% are formatted; any other conversion makes the text literal,
// so the file cannot make the formatter read an argument that is not there.
int dayText(char* buffer, int size, const char* format, int days) {
  int numbers = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    if (*p == '0') ++p;
    if (*p >= '1' && *p <= '9') ++p;
    if (*p != 'd' || ++numbers > 1) return kvSprintf(buffer, size, "%s", format);
  }
  return kvSprintf(buffer, size, format, days);
}

int text(const void* table, int code, char* buffer, int size, bool forUser) {
  if (!buffer || size <= 0) return 0;
  if (code == INT_MIN) return kvSprintf(buffer, size, "UNKNOWN ERROR [%d]", code);
  const int c = magnitude(code);
  char suffix[16] = "";
  if (c != 2068) {
    if (((c >= 1536 && c <= 1663) || (c >= 12673 && c <= 12930)) && g_auth) {
      kvSprintf(suffix, sizeof suffix, "(s%04d)", g_auth);
    } else if (g_aol) {
      kvSprintf(suffix, sizeof suffix, "(a%04d)", g_aol);
    }
  }
  const char* debug = nullptr;
  const char* user = nullptr;
  if (!findRange(table, c, &debug, &user)) return kvSprintf(buffer, size, "UNKNOWN ERROR [%d]%s", c, suffix);
  if (!forUser) return kvSprintf(buffer, size, "%s%s", debug, suffix);
  if (c == 222 || c == 224 || c == 225) return dayText(buffer, size, user, g_accountDays ? g_accountDays() : 0);
  return kvSprintf(buffer, size, "%s%s", user, suffix);
}

}  // namespace

int kvOrbilaneIsRecoverableError(int code) {
  if (code == INT_MIN) return 0;
  const int c = magnitude(code);
  return c < kCodeLimit && !MajorErrorCodeTab.has(c) ? 1 : 0;
}

void kvOrbilaneSetErrorLevel(int level) { g_level = level; }
int kvOrbilaneGetErrorLevel() { return g_level; }

int __kvOblSetAuthErrorCode(int code) {
  g_auth = magnitude(code);
  return code >= 0 ? 1 : 0;
}

int __kvOblSetAolErrorCode(int code) {
  g_aol = magnitude(code);
  return code >= 0 ? 1 : 0;
}

void kvOrbilaneSetAccountDayFunc(KvAccountDayFunc function) { g_accountDays = function; }
void kvOrbilaneAddLog() {}

void* kvOrbilaneMapErrorCode(void* image, int size) {
  if (!image || size < 0) return nullptr;
  const int n = kvOrbilaneDecipherData(KV_DATA_KEY_ERROR_TEXT, image, image, size);
  if (n < static_cast<int>(kTableHeader) || n > size) return nullptr;
  u8* t = static_cast<u8*>(image);
  const u32 length = static_cast<u32>(n), count = le::load32(t + 4);
  if (count > (length - kTableHeader) / kRangeSize) return nullptr;
  for (u32 i = 0; i < count; ++i) {
    const u8* r = t + kTableHeader + kRangeSize * i;
    if (!textAt(t, length, le::load32(r + 8)) || !textAt(t, length, le::load32(r + 12))) return nullptr;
  }
  le::store32(t, length);
  return image;
}

int kvOrbilaneGetUserErrorCode(const void* table, int code, char* buffer, int size) {
  return text(table, code, buffer, size, true);
}

int kvOrbilaneGetDebugErrorCode(const void* table, int code, char* buffer, int size) {
  return text(table, code, buffer, size, false);
}

void kvOrbilaneErrorReset() {
  g_level = 0;
  g_auth = 0;
  g_aol = 0;
  g_accountDays = nullptr;
}

// Character-code conversion between Shift-JIS and UTF-8 / UTF-7 through the platform's
// table blocks (docs/platform.md, "Character codes").
#include "main/platform/sys/kv_charcode.h"

#include <cstring>

#include "console/bytes/bytes.h"

namespace {

// One table of a block: its entries 0 through `last` (-1: none), 4 bytes each.
struct Table {
  const u8* entries = nullptr;
  s32 last = -1;
};

// UTF-8 to Shift-JIS: the single-byte table, the general table, then the tables of the
// three-byte characters led by 0xE2-0xE9 and 0xEF.
constexpr int kU2sTables = 11;
constexpr int kU2sSingle = 0;
constexpr int kU2sGeneral = 1;
// Shift-JIS to UTF-8: the single bytes, the codes from 0x8100 and the codes from 0xE000.
constexpr int kS2uTables = 3;
constexpr int kS2uSingle = 0;
constexpr int kS2u8100 = 1;
constexpr int kS2uE000 = 2;

struct Tables {
  bool utf8ToSjisSet = false;
  Table utf8ToSjis[kU2sTables];
  bool sjisToUtf8Set = false;
  Table sjisToUtf8[kS2uTables];
};
Tables g;
KvCharCodeLoader g_loader = nullptr;

// Whether the direction's tables are there, after asking the loader when they are not.
bool ready(int direction) {
  if (!kvCharCodeHasData(direction) && g_loader) g_loader(direction);
  return kvCharCodeHasData(direction);
}

// Each table: a 32-bit number naming its last entry, then the entries. False when the block
// does not hold `count` whole tables.
bool parse(const void* block, int size, int count, Table* out) {
  if (!block || size < 0) return false;
  const u8* b = static_cast<const u8*>(block);
  const u64 total = static_cast<u64>(size);
  u64 at = 0;
  for (int i = 0; i < count; ++i) {
    if (total - at < 4) return false;
    const s32 last = static_cast<s32>(le::load32(b + at));
    if (last < -1) return false;
    const u64 bytes = 4u * (static_cast<u64>(static_cast<s64>(last) + 1));
    if (total - at - 4 < bytes) return false;
    out[i] = Table{b + at + 4, last};
    at += 4 + bytes;
  }
  return true;
}

// The classic halving over entries low..high by their 16-bit key; a miss is the dummy.
u32 binarySearch(const Table& t, u32 key) {
  s32 low = 0, high = t.last;
  while (low <= high) {
    const s32 mid = low + (high - low) / 2;
    const u8* e = t.entries + 4 * static_cast<std::size_t>(mid);
    const u32 k = le::load16(e);
    if (k == key) return le::load16(e + 2);
    if (k < key) {
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  return static_cast<u32>(kvCharCodeDummy);
}

u32 entryWord(const Table& t, u32 index) {
  if (static_cast<s64>(index) > t.last) return 0;
  return le::load32(t.entries + 4 * static_cast<std::size_t>(index));
}

// The Shift-JIS code of one UTF-8 character (its n bytes read as one number).
u32 sjisOfUtf8(u32 value, int n, u8 lead) {
  const Table* t = g.utf8ToSjis;
  if (n == 1 && value < 127) {
    const Table& single = t[kU2sSingle];
    if (static_cast<s64>(value) > single.last) return static_cast<u32>(kvCharCodeDummy);
    return le::load16(single.entries + 4 * static_cast<std::size_t>(value) + 2);
  }
  if (n == 3 && lead >= 0xE2 && lead <= 0xE9) return binarySearch(t[2 + (lead - 0xE2)], value & 0xFFFF);
  if (n == 3 && lead == 0xEF) return binarySearch(t[10], value & 0xFFFF);
  return binarySearch(t[kU2sGeneral], value & 0xFFFF);
}

// A Shift-JIS code as text: two bytes from 256 up, else one. A code that would put a zero
// into the text (0, or a two-byte code with a zero byte) is the dummy.
u8* putSjis(u8* d, u32 code) {
  code &= 0xFFFF;
  if (code >= 256 && (code & 0xFF) != 0) {
    *d++ = static_cast<u8>(code >> 8);
    *d++ = static_cast<u8>(code);
  } else if (code != 0 && code < 256) {
    *d++ = static_cast<u8>(code);
  } else {
    *d++ = static_cast<u8>(kvCharCodeDummy);
  }
  return d;
}

// The UTF-8 bytes held right-aligned in a table entry (at most `most` of them, leading zero
// bytes skipped); an entry without any is the dummy. Their count.
int entryBytes(u32 entry, int most, u8 out[3]) {
  int n = 0;
  for (int k = most - 1; k >= 0; --k) {
    const u8 v = static_cast<u8>(entry >> (8 * k));
    if (v != 0 || n > 0) out[n++] = v;
  }
  if (n == 0) out[n++] = static_cast<u8>(kvCharCodeDummy);
  return n;
}

// The UTF-8 bytes of the Shift-JIS character at s (its byte count in *used); a lead byte
// before the zero is one dummy byte.
int utf8OfSjis(const u8* s, int* used, u8 out[3]) {
  const Table* t = g.sjisToUtf8;
  const u8 b = s[0];
  *used = 1;
  if (b < 0x80) return entryBytes(entryWord(t[kS2uSingle], b) & 0xFFFF, 2, out);
  const bool low = b >= 0x81 && b <= 0x9F, high = b >= 0xE0 && b <= 0xEA;
  if (low || high) {
    if (s[1] == 0) {
      out[0] = static_cast<u8>(kvCharCodeDummy);
      return 1;
    }
    *used = 2;
    const u32 code = (static_cast<u32>(b) << 8) | s[1];
    return low ? entryBytes(entryWord(t[kS2u8100], code - 0x8100), 3, out)
               : entryBytes(entryWord(t[kS2uE000], code - 0xE000), 3, out);
  }
  return entryBytes(entryWord(t[kS2uSingle], b) & 0xFF, 1, out);
}

// The code point of one character's UTF-8 bytes (a lone byte from 0x80 stands for itself).
u32 codeOfUtf8(const u8* u, int n) {
  if (n == 2) return ((u[0] & 0x1Fu) << 6) | (u[1] & 0x3Fu);
  if (n == 3) return ((u[0] & 0x0Fu) << 12) | ((u[1] & 0x3Fu) << 6) | (u[2] & 0x3Fu);
  return u[0];
}

// A UTF-16 code unit of a UTF-7 run, through its UTF-8 form, as Shift-JIS.
u8* putUnit(u8* d, u32 unit) {
  if (unit < 0x80) return putSjis(d, sjisOfUtf8(unit, 1, static_cast<u8>(unit)));
  if (unit < 0x800) return putSjis(d, sjisOfUtf8(((0xC0u | (unit >> 6)) << 8) | (0x80u | (unit & 0x3F)), 2, 0));
  const u8 lead = static_cast<u8>(0xE0u | (unit >> 12));
  const u32 value = (static_cast<u32>(lead) << 16) | ((0x80u | ((unit >> 6) & 0x3F)) << 8) | (0x80u | (unit & 0x3F));
  return putSjis(d, sjisOfUtf8(value, 3, lead));
}

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

int kvCharCodeUTF8toSJIStoSetData(const void* block, int size) {
  Table t[kU2sTables];
  if (!parse(block, size, kU2sTables, t)) return 0;
  std::memcpy(g.utf8ToSjis, t, sizeof t);
  g.utf8ToSjisSet = true;
  return 1;
}

int kvCharCodeSJIStoUTF8SetData(const void* block, int size) {
  Table t[kS2uTables];
  if (!parse(block, size, kS2uTables, t)) return 0;
  std::memcpy(g.sjisToUtf8, t, sizeof t);
  g.sjisToUtf8Set = true;
  return 1;
}

void kvCharCodeUTF8toSJIStoReleaseData() {
  g.utf8ToSjisSet = false;
  for (Table& t : g.utf8ToSjis) t = Table{};
}

void kvCharCodeSJIStoUTF8ReleaseData() {
  g.sjisToUtf8Set = false;
  for (Table& t : g.sjisToUtf8) t = Table{};
}

bool kvCharCodeHasData(int direction) { return direction == 0 ? g.utf8ToSjisSet : g.sjisToUtf8Set; }

void kvCharCodeSetLoader(KvCharCodeLoader loader) { g_loader = loader; }

char kvCharCodeBase64Letter(int value) { return kLetters[value & 63]; }

int kvCharCodeBase64Value(char letter) {
  const u8 c = static_cast<u8>(letter);
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

int kvCharCodeGetSJISFromUTF8(const char* source, char* destination) {
  if (!destination) return 0;
  destination[0] = 0;
  if (!source || !ready(0)) return 0;
  const u8* s = reinterpret_cast<const u8*>(source);
  u8* d = reinterpret_cast<u8*>(destination);
  int used = 0;
  while (s[used]) {
    const u8 lead = s[used];
    const int n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : lead < 0xFC ? 5 : lead < 0xFE ? 6 : 1;
    u32 value = 0;
    int k = 0;
    for (; k < n && s[used + k]; ++k) value = (value << 8) | s[used + k];
    if (k < n) break;  // cut short by the end of the text
    d = putSjis(d, sjisOfUtf8(value, n, lead));
    used += n;
  }
  *d = 0;
  return used;
}

int kvCharCodeGetUTF8FromSJIS(const char* source, char* destination) {
  if (!destination) return 0;
  destination[0] = 0;
  if (!source || !ready(1)) return 0;
  const u8* s = reinterpret_cast<const u8*>(source);
  u8* d = reinterpret_cast<u8*>(destination);
  while (*s) {
    u8 bytes[3];
    int used = 0;
    const int n = utf8OfSjis(s, &used, bytes);
    for (int k = 0; k < n; ++k) *d++ = bytes[k];
    s += used;
  }
  *d = 0;
  return 0;
}

int kvCharCodeGetSJISFromUTF7(const char* source, char* destination) {
  if (!destination) return 0;
  destination[0] = 0;
  if (!source || !ready(0)) return 0;
  const u8* s = reinterpret_cast<const u8*>(source);
  u8* d = reinterpret_cast<u8*>(destination);
  int i = 0;
  while (s[i]) {
    if (s[i] != '+') {
      *d++ = s[i++];
      continue;
    }
    ++i;
    if (s[i] == '-') {  // "+-" is "+"
      *d++ = '+';
      ++i;
      continue;
    }
    // A run: its letters as a bit stream, the bytes as big-endian 16-bit units (a last odd
    // byte has no unit).
    u32 bits = 0, high = 0;
    int count = 0, bytes = 0;
    for (int v; (v = kvCharCodeBase64Value(static_cast<char>(s[i]))) >= 0; ++i) {
      bits = (bits << 6) | static_cast<u32>(v);
      count += 6;
      if (count < 8) continue;
      count -= 8;
      const u32 byte = (bits >> count) & 0xFF;
      if (bytes++ % 2 == 0) {
        high = byte;
      } else {
        d = putUnit(d, (high << 8) | byte);
      }
    }
    if (s[i] == '-') ++i;  // the run's end
  }
  *d = 0;
  return i;
}

int kvCharCodeGetUTF7FromSJIS(const char* source, char* destination) {
  if (!destination) return 0;
  destination[0] = 0;
  if (!source || !ready(1)) return 0;
  const u8* s = reinterpret_cast<const u8*>(source);
  char* d = destination;
  bool run = false;
  u32 bits = 0;
  int count = 0;
  auto endRun = [&] {
    if (count > 0) *d++ = kvCharCodeBase64Letter(static_cast<int>((bits << (6 - count)) & 63));
    *d++ = '-';
    run = false;
    bits = 0;
    count = 0;
  };
  while (*s) {
    u8 u[3];
    int used = 0;
    const int n = utf8OfSjis(s, &used, u);
    s += used;
    if (n == 1 && u[0] < 0x80) {
      if (run) endRun();
      *d++ = static_cast<char>(u[0]);
      if (u[0] == '+') *d++ = '-';
      continue;
    }
    if (!run) {
      *d++ = '+';
      run = true;
    }
    bits = (bits << 16) | (codeOfUtf8(u, n) & 0xFFFF);
    count += 16;
    while (count >= 6) {
      count -= 6;
      *d++ = kvCharCodeBase64Letter(static_cast<int>((bits >> count) & 63));
    }
    bits &= (1u << count) - 1;
  }
  if (run) endRun();
  *d = 0;
  return static_cast<int>(d - destination);
}

char* kvCharCodeSplitUTF7(char* output, char* input) {
  if (output) output[0] = 0;
  return input;
}

char* kvCharCodeSplitUTF8(char* output, char* input) {
  if (output) output[0] = 0;
  return input;
}

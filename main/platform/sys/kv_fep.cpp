/*
 * Turns typed half-width katakana into two-byte codes, maps the software keyboard's mode and
 * option numbers onto calls of the input engine, and answers kanji, radical and symbol lookups
 * from a binary image. The lookups share g_dic, which kvFepSetKanjiDic fills after checking
 * offsets, counts and strings, so the getters test little more than their index before reading the
 * image directly. The image is not copied: it must stay in place and unchanged while it is in use.
 * Until a load succeeds, the counts are 0 and the lookups give 0 or -1.
 */
#include "main/platform/sys/kv_fep.h"

#include "main/platform/sys/kv_imm.h"

#include <string>

int kvFepKatakanaToFullshape(const char* source, char* destination, int size, const u8* attributes, u8* widened) {
  if (!destination || size <= 0) return 0;
  const bool carry = attributes && widened;
  int o = 0, converted = 0;
  for (int i = 0; source && source[i]; ++i) {
    const auto c = static_cast<unsigned char>(source[i]);
    const int width = c < 0x80 ? 1 : 2;
    // One byte stays reserved for the zero. The copy ends at the first character that does not
    // fit, so a two-byte form is not cut in half and nothing after it is squeezed in.
    if (o + width > size - 1) break;
    // Must run before `o` advances, since it marks the one or two output bytes about to be
    // written.
    if (carry)
      for (int k = 0; k < width; ++k) widened[o + k] = attributes[i];
    if (width == 1) {
      destination[o++] = static_cast<char>(c);
      continue;
    }
    destination[o++] = static_cast<char>(0x85);
    // The trail byte 0x7F is not used in Shift-JIS, hence the jump: 0xBE gives 0x7E, 0xBF gives
    // 0x80 instead of 0x7F, and 0xC0 gives 0x9F.
    destination[o++] = static_cast<char>(c < 0xC0 ? (c == 0xBF ? 0x80 : c - 0x40) : c - 0x21);
    ++converted;
  }
  destination[o] = '\0';
  return converted;
}

int kvFepKatakanaToFullshape(const char* source, char* destination, int size) {
  return kvFepKatakanaToFullshape(source, destination, size, nullptr, nullptr);
}

namespace {

int g_convertShortCut = 28;

// Domain names of ours for the service's mail addresses.
constexpr const char* kAddressStrings[32] = {
    "tzvm.test",         "mail.tzvm.test",    "ml.tzvm.test",       "support.tzvm.test",
    "play.tzvm.test",    "lobby.tzvm.test",   "world.tzvm.test",    "news.tzvm.test",
    "tzvm.example",      "mail.tzvm.example", "users.tzvm.example", "help.tzvm.example",
    "example.com",       "example.net",       "example.org",        "mail.example.com",
    "mail.example.net",  "mail.example.org",  "mobile.example.com", "mobile.example.net",
    "home.example.com",  "home.example.net",  "box.example.com",    "box.example.net",
    "post.example.org",  "web.example.org",   "net.example.jp",     "mail.example.jp",
    "mobile.example.jp", "home.example.jp",   "box.example.jp",     "post.example.jp",
};

}  // namespace

int kvFepGetConversionStatus(unsigned context) {
  if (!kvImmGetOpenStatus(context)) return 3;
  unsigned conversion = 0, sentence = 0;
  kvImmGetConversionStatus(context, &conversion, &sentence);
  // Only the two low bits count: 11 has both (katakana), 9 has bit 0 alone (hiragana), 8 has
  // neither (alphanumeric). These are the values kvFepSetConversionStatus writes.
  if ((conversion & 3u) == 3u) return 1;
  return (conversion & 1u) ? 0 : 2;
}

int kvFepSetConversionStatus(unsigned context, int kind) {
  unsigned conversion = 0, sentence = 0;
  kvImmGetConversionStatus(context, &conversion, &sentence);
  // The romaji bit is carried over, so changing the kind does not undo option 1 of
  // kvFepSetOptionValue.
  const unsigned roman = conversion & kvImmCmodeRoman;
  switch (kind) {
    case 0: kvImmSetConversionStatus(context, 9u | roman, sentence); break;
    case 1: kvImmSetConversionStatus(context, 11u | roman, sentence); break;
    case 2: kvImmSetConversionStatus(context, 8u | roman, sentence); break;
    // Returns here, before the engine would be opened below; the conversion mode stays as it was.
    default: kvImmSetOpenStatus(context, 0); return 1;
  }
  kvImmSetOpenStatus(context, 1);
  return 1;
}

int kvFepSetOptionValue(unsigned context, int option, int value) {
  if (value != 0 && value != 1 && option != 2) return 0;
  switch (option) {
    case 0: return kvImmSetNumPadWidth(value);
    case 1: {
      unsigned conversion = 0, sentence = 0;
      kvImmGetConversionStatus(context, &conversion, &sentence);
      conversion = value == 0 ? conversion | kvImmCmodeRoman : conversion & ~kvImmCmodeRoman;
      return kvImmSetConversionStatus(context, conversion, sentence);
    }
    case 2:
      // Without this test a value such as 7 would reach the default case of
      // kvFepSetConversionStatus and switch the engine off.
      if (value < 0 || value > 3) return 0;
      return kvFepSetConversionStatus(context, value);
    case 3: return kvImmSetSpaceWidth(value);
    case 4: return kvImmSetLRKeyType(value);
    case 5: g_convertShortCut = value == 0 ? 28 : 116; return 1;
    case 6: return kvImmSetPreAnalyze(value == 0 ? 1 : 0);
    default: return 0;
  }
}

int kvFepGetConvertShortCut() { return g_convertShortCut; }

u16 kvFepSjisCountUp(u16 code) {
  // The two jumps are tested before the general rules, which would turn 0x9FFC into 0xA040, whose
  // first byte is a single-byte katakana code, and 0x9872 into 0x9873.
  if (code == 0x9FFC) return 0xE040;
  if (code == 0x9872) return 0x989F;
  const u8 lead = static_cast<u8>(code >> 8), trail = static_cast<u8>(code & 0xFF);
  if (trail == 0xFC) return static_cast<u16>((lead + 1) << 8 | 0x40);
  if (trail == 0x7E) return static_cast<u16>(lead << 8 | 0x80);
  return static_cast<u16>(code + 1);
}

int kvFepGetAddressStringsCount() { return 32; }

const char* kvFepGetAddressStringsPointer(int i) { return i >= 0 && i < 32 ? kAddressStrings[i] : nullptr; }



// ---- the kanji image ----

namespace {

// Offsets count from `p`. The kanji, radical and symbol tables start with a 16-bit count; names
// and readings are runs of zero-terminated strings. From byte 20 up to the kanji table lie 32-bit
// offsets, one for each block of 256 readings.
struct KanjiDic {
  const u8* p = nullptr;
  u32 size = 0;
  u32 kanji = 0, radicals = 0, names = 0, symbols = 0, readings = 0;
  u32 kanjiCount = 0, radicalCount = 0, symbolCount = 0;
  u32 indexEntries = 0;
};
KanjiDic g_dic;

// Built byte by byte, low byte first, so the address needs no alignment.
u32 word32(const u8* p) { return static_cast<u32>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24); }
u16 word16(const u8* p) { return static_cast<u16>(p[0] | p[1] << 8); }

// The n-th zero-terminated string from `from` up to `end`: its start, or 0 when it is not whole.
u32 nthString(u32 from, u32 end, u32 n) {
  // Skips n zeros, then checks that the string found ends before `end`. With "ab", zero, "cd",
  // zero at 100, n = 1 gives 103. 0 can mean failure because the tables start at 24 or later.
  u32 at = from;
  for (; n > 0 && at < end; ++at)
    if (g_dic.p[at] == 0) --n;
  if (n > 0 || at >= end) return 0;
  for (u32 z = at; z < end; ++z)
    if (g_dic.p[z] == 0) return at;
  return 0;
}

int copyString(const std::string& s, char* buffer, int size) {
  // A text that does not fit is refused whole, with the buffer untouched; `size` must exceed the
  // length to leave room for the zero.
  if (!buffer || size <= static_cast<int>(s.size())) return -1;
  for (std::size_t i = 0; i < s.size(); ++i) buffer[i] = s[i];
  buffer[s.size()] = '\0';
  return static_cast<int>(s.size());
}

}  // namespace

int kvFepSetKanjiDic(const void* image, int size) {
  // The old dictionary goes first, so a failed load leaves none in force.
  g_dic = KanjiDic{};
  const u8* p = static_cast<const u8*>(image);
  if (!p || size < 24) return 0;
  KanjiDic d;
  d.p = p;
  d.size = static_cast<u32>(size);
  d.kanji = word32(p);
  d.radicals = word32(p + 4);
  d.names = word32(p + 8);
  d.symbols = word32(p + 12);
  d.readings = word32(p + 16);
  // The tables in this order, each inside the image; the reading index fills 20 up to the first.
  const u32 order[] = {d.kanji, d.radicals, d.names, d.symbols, d.readings};
  // Rising order also keeps the unsigned differences below from wrapping round.
  for (int i = 0; i < 5; ++i)
    if (order[i] < 24 || order[i] > d.size || (i > 0 && order[i] < order[i - 1])) return 0;
  if ((d.kanji - 20) % 4) return 0;
  d.indexEntries = (d.kanji - 20) / 4;
  // With the offsets in order, the bound on `symbols` also keeps the 16-bit read at `radicals`
  // inside the image.
  if (d.radicals - d.kanji < 2 || d.symbols > d.size - 2) return 0;
  d.kanjiCount = word16(p + d.kanji);
  d.radicalCount = word16(p + d.radicals);
  d.symbolCount = word16(p + d.symbols);
  if (2 + 4 * d.kanjiCount > d.radicals - d.kanji || 2 + d.radicalCount > d.names - d.radicals ||
      2 + 2 * d.symbolCount > d.readings - d.symbols)
    return 0;
  // Every reading index entry points into the readings; every radical name and reading is whole.
  if (d.indexEntries < (d.symbolCount + 255) / 256) return 0;
  for (u32 i = 0; i < d.indexEntries; ++i) {
    const u32 at = word32(p + 20 + 4 * i);
    if (at < d.readings || at > d.size) return 0;
  }
  // Installed before the strings are checked because nthString reads through g_dic; a string that
  // is not whole empties it again.
  g_dic = d;
  for (u32 r = 0; r < d.radicalCount; ++r)
    if (!nthString(d.names, d.symbols, r)) return (g_dic = KanjiDic{}), 0;
  for (u32 s = 0; s < d.symbolCount; ++s)
    if (!nthString(word32(p + 20 + 4 * (s / 256)), d.size, s % 256)) return (g_dic = KanjiDic{}), 0;
  return 1;
}

namespace {
// An entry is 4 bytes: the code in two, then the stroke count, then the radical.
const u8* kanjiEntry(u32 i) { return g_dic.p + g_dic.kanji + 2 + 4 * i; }
int findKanji(u16 code) {
  for (u32 i = 0; g_dic.p && i < g_dic.kanjiCount; ++i)
    if (word16(kanjiEntry(i)) == code) return static_cast<int>(i);
  return -1;
}
u16 nthKanjiWhere(int field, int value, int n) {
  for (u32 i = 0; g_dic.p && i < g_dic.kanjiCount && n >= 0; ++i)
    if (kanjiEntry(i)[field] == value && n-- == 0) return word16(kanjiEntry(i));
  return 0;
}
}  // namespace

int kvFepGetKanjiStrokes(u16 code) {
  const int i = findKanji(code);
  return i < 0 ? -1 : kanjiEntry(static_cast<u32>(i))[2];
}
int kvFepGetKanjiRadical(u16 code) {
  const int i = findKanji(code);
  return i < 0 ? -1 : kanjiEntry(static_cast<u32>(i))[3];
}
int kvFepGetRadicalCount() { return static_cast<int>(g_dic.radicalCount); }
int kvFepGetRadicalStrokes(int r) {
  if (!g_dic.p || r < 0 || static_cast<u32>(r) >= g_dic.radicalCount) return -1;
  return g_dic.p[g_dic.radicals + 2 + static_cast<u32>(r)];
}
u16 kvFepGetKanjiOfRadical(int radical, int n) { return nthKanjiWhere(3, radical, n); }
u16 kvFepGetKanjiOfStrokes(int strokes, int n) { return nthKanjiWhere(2, strokes, n); }

int kvFepGetRadicalName(int r, char* buffer, int size) {
  if (!g_dic.p || r < 0 || static_cast<u32>(r) >= g_dic.radicalCount) return -1;
  // The result needs no test for 0, because loading has already found each radical's name whole.
  const u32 at = nthString(g_dic.names, g_dic.symbols, static_cast<u32>(r));
  return copyString(reinterpret_cast<const char*>(g_dic.p + at), buffer, size);
}

int kvFepGetSymbolCount() { return static_cast<int>(g_dic.symbolCount); }

u16 kvFepGetSymbol(int n) {
  if (!g_dic.p || n < 0 || static_cast<u32>(n) >= g_dic.symbolCount) return 0;
  return word16(g_dic.p + g_dic.symbols + 2 + 2 * static_cast<u32>(n));
}

int kvFepGetSymbolName(int n, char* buffer, int size) {
  if (!g_dic.p || n < 0 || static_cast<u32>(n) >= g_dic.symbolCount) return -1;
  const u32 at = nthString(word32(g_dic.p + 20 + 4 * (static_cast<u32>(n) / 256)), g_dic.size, static_cast<u32>(n) % 256);
  // Byte codes: 10 onward a kana (hiragana in table order), 1 a line break.
  std::string out;
  for (const u8* c = g_dic.p + at; *c; ++c) {
    if (*c == 1) {
      out += '\n';
    } else if (*c >= 10 && *c - 10 < 83) {
      const u16 k = static_cast<u16>(0x829F + (*c - 10));
      out += static_cast<char>(k >> 8);
      out += static_cast<char>(k & 0xFF);
    }
  }
  // The room needed is that of the decoded text, where a kana takes two bytes.
  return copyString(out, buffer, size);
}

void kvFepResetForTest() {
  g_convertShortCut = 28;
  g_dic = KanjiDic{};
}

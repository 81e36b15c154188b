#include "main/text/kvcode.h"

#include <cstring>

#include "main/core/hooks.h"

namespace {

// Rules from the highest JIS row/column bound down: code = base + (col - first) + (row -
// row of bound) x per_row.
struct KvRule {
  u32 bound;
  int base;
  int first;
  int per_row;
};
constexpr KvRule kRules[] = {
    {0x7921, 8126, 0x21, 94}, {0x5021, 3989, 0x21, 94}, {0x3021, 1024, 0x21, 94}, {0x2F21, 622, 0x21, 1},
    {0x2E21, 704, 0x21, 1},   {0x2D5F, 989, 0x5F, 1},   {0x2D40, 966, 0x40, 1},   {0x2D21, 936, 0x21, 1},
    {0x2A21, 622, 0x21, 1},   {0x2921, 704, 0x21, 1},   {0x2821, 588, 0x21, 1},   {0x2751, 555, 0x51, 1},
    {0x2721, 522, 0x21, 1},   {0x2641, 498, 0x41, 1},   {0x2621, 474, 0x21, 1},   {0x2521, 388, 0x21, 1},
    {0x2421, 305, 0x21, 1},   {0x2361, 279, 0x61, 1},   {0x2341, 253, 0x41, 1},   {0x2330, 243, 0x30, 1},
};
constexpr KvRule kRow22[] = {
    {0x2272, 234, 0x72, 1}, {0x225C, 219, 0x5C, 1}, {0x224A, 212, 0x4A, 1}, {0x223A, 204, 0x3A, 1},
};

int apply(const KvRule& r, u32 row, u32 col) {
  return r.base + static_cast<int>(col) - r.first + (static_cast<int>(row) - static_cast<int>(r.bound >> 8)) * r.per_row;
}

}  // namespace

bool IsSjisLead(u8 b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF) || (b >= 0xFA && b <= 0xFC); }

s16 SJis2Kv(const unsigned char* p) {
  const u32 lead = p[0], trail = p[1];
  u32 row = lead < 0xA0 ? 2 * (lead - 0x71) + 1 : 2 * (lead - 0xB1) + 1;
  const u32 t = trail >= 0x80 ? trail - 1 : trail;
  u32 col;
  if (t >= 0x9E) {
    ++row;
    col = t - 0x7D;
  } else {
    col = t - 0x1F;
  }
  const u32 j = (row << 8) + col;
  int code;
  if (j >= 0x9320) {
    code = 203;
  } else if (j == 0x227E) {
    code = 242;
  } else {
    code = 96 + static_cast<int>(col) - 0x21 + (static_cast<int>(row) - 0x21) * 94;
    bool found = false;
    for (const KvRule& r : kRules) {
      if (j >= r.bound) {
        code = apply(r, row, col);
        found = true;
        break;
      }
    }
    if (!found) {
      for (const KvRule& r : kRow22) {
        if (j >= r.bound) {
          code = apply(r, row, col);
          break;
        }
      }
    }
  }
  return static_cast<s16>(code);
}

namespace {

KvTextHooks g_hooks;

const char* hooksGap() {
  // A slot still at its default (kvcode.h) was never installed.
  const KvTextHooks start;
  return QeFirstEmptySlot({{"language", g_hooks.language != start.language},
                           {"draw_string", g_hooks.draw_string != start.draw_string},
                           {"icon_width", g_hooks.icon_width != start.icon_width}});
}
[[maybe_unused]] const bool g_hooksListed = QeRegisterHookTable("KvTextHooks", hooksGap);

constexpr int kLangAll = 0, kLangJapanese = 1, kLangEnglish = 2;
int language() { return g_hooks.language(); }

// The advance of each code below kKvWidthCodes. Single bytes 0x20..0x7F first; the symbol,
// kana, Greek, Cyrillic and box rows are 14 apart from a few narrow and wide symbols; the
// font's own proportional rows (620..685, 704..831) default to 8.
struct WidthTable {
  s8 w[kKvWidthCodes];
};
constexpr WidthTable makeWidths() {
  constexpr s8 kSingle[96] = {
      7,  7,  7,  10, 8,  13, 11, 5,  8,  8, 9,  9,  5,  8,  5, 7,   // 0x20
      9,  9,  9,  9,  9,  9,  9,  9,  9,  9, 5,  5,  9,  9,  9, 9,   // 0x30
      11, 11, 11, 10, 10, 10, 9,  11, 10, 6, 9,  11, 10, 12, 10, 11,  // 0x40
      10, 12, 11, 10, 10, 10, 11, 14, 11, 11, 11, 8, 8,  8,  9, 9,   // 0x50
      7,  9,  9,  9,  9,  9,  7,  9,  9,  5, 6,  9,  5,  12, 9, 10,  // 0x60
      9,  9,  6,  8,  7,  9,  9,  11, 9,  9, 8,  7,  6,  7,  12, 7,  // 0x70
  };
  WidthTable t{};
  for (int i = 0; i < kKvWidthCodes; ++i) t.w[i] = 14;
  for (int i = 0; i < 96; ++i) t.w[i] = kSingle[i];
  t.w[106] = 8;
  t.w[112] = 16;
  t.w[122] = 15;
  t.w[170] = t.w[171] = 8;
  for (int i = 620; i <= 685; ++i) t.w[i] = 8;
  for (int i = 704; i <= 831; ++i) t.w[i] = 8;
  t.w[706] = 4;
  t.w[764] = t.w[765] = t.w[766] = 12;
  return t;
}
constexpr WidthTable kWidths = makeWidths();

// The code's advance: none for negative codes (controls, no glyph), the shape's width for an
// icon, the table below kKvWidthCodes, 14 above.
int codeWidth(int code) {
  if (code < 0) return 0;
  if (code >= kKvIconFirst && code <= kKvIconLast) return g_hooks.icon_width(code - kKvIconFirst);
  return code < kKvWidthCodes ? kWidths.w[code] : 14;
}

// A byte that reads as a character without a glyph: its signed value - 32 (-160..-33).
int noGlyph(u8 b) { return static_cast<s8>(b) - 32; }

bool isPair(const u8* p) { return IsSjisLead(p[0]) && p[1] != 0; }

// The width and length of the character at p (as SjisFontWidthGet).
int charWidth(const u8* p, int* len) {
  if (isPair(p)) {
    *len = 2;
    return SjisFontWidthGet(static_cast<u16>(p[0] << 8 | p[1]));
  }
  *len = 1;
  return SjisFontWidthGet(p[0]);
}
int charLen(const u8* p) { return isPair(p) ? 2 : 1; }

const u8* bytes(const char* s) { return reinterpret_cast<const u8*>(s); }

// Length of the segment at s: up to and including the next "\n", or to the end.
int segmentLength(const char* s) {
  const char* nl = std::strchr(s, '\n');
  return nl ? static_cast<int>(nl - s) + 1 : static_cast<int>(std::strlen(s));
}

// The break strings of English wrapping and the characters a Japanese line may not begin with.
constexpr const char* kEnglishBreaks[] = {" ", "...", "\x81\x9A", "-"};
constexpr u8 kUnindent[][2] = {{0x81, 0x42}, {0x81, 0x41}, {0x81, 0x49}};

bool isUnindent(const u8* p) {
  if (!isPair(p)) return false;
  for (const auto& u : kUnindent)
    if (p[0] == u[0] && p[1] == u[1]) return true;
  return false;
}

bool isLineEnd(u8 b) { return b == 0x07 || b == 0x0D || b == 0x0A; }
bool isControl(u8 b) { return b == 0x7F || b == 0x1E || b == 0x1F; }

short controlCode(u8 kind, u8 b) {
  if (kind == 0x7F) return static_cast<short>(-static_cast<s8>(b));
  if (kind == 0x1E) return static_cast<short>(-static_cast<s8>(b) - 256);
  return static_cast<short>(-static_cast<int>(b) - 512);
}

}  // namespace

short lg_currentcolor = 0;

void KvSetTextHooks(const KvTextHooks& hooks) { g_hooks = hooks; }
int KvLanguage() { return language(); }

int IsChar(const unsigned char* p) { return IsSjisLead(*p) ? 0 : 1; }

int IsAsciiChar(int c) { return c >= 32 && c < 127 ? 1 : 0; }

int GetKvcode(unsigned char** pp) {
  unsigned char* p = *pp;
  if (isPair(p)) {
    *pp = p + 2;
    return SJis2Kv(p);
  }
  *pp = p + 1;
  return p[0] < 0x80 ? static_cast<int>(p[0]) - 32 : noGlyph(p[0]);
}

s16 GetKvcodePPCStr(const char** pp) {
  unsigned char* p = reinterpret_cast<unsigned char*>(const_cast<char*>(*pp));
  const int code = GetKvcode(&p);
  *pp = reinterpret_cast<const char*>(p);
  return static_cast<s16>(code);
}

u32 GetKvcode(u32 code) {
  unsigned char text[3] = {static_cast<unsigned char>(code), static_cast<unsigned char>(code >> 8), 0};
  unsigned char* p = text;
  return static_cast<u32>(GetKvcode(&p)) & 0xFFFF;
}

int IsLastEnglishCode(const char* p, const char* begin) {
  for (const char* b : kEnglishBreaks) {
    const std::size_t n = std::strlen(b);
    if (static_cast<std::size_t>(p - begin) >= n && std::memcmp(p - n, b, n) == 0) return 1;
  }
  return 0;
}

int SjisFontWidthGet(u16 c) {
  if (c < 32) return 0;
  if (c < 127) return kWidths.w[c - 32];
  const u8 pair[2] = {static_cast<u8>(c >> 8), static_cast<u8>(c)};
  if (!IsSjisLead(pair[0]) || pair[1] == 0) return 0;  // 0x7F..0xFF alone: no glyph
  const int k = SJis2Kv(pair);
  if (k < 0) return 0;
  return k < kKvWidthCodes ? kWidths.w[k] : 14;
}

int SjisFontWidthGetStr(const char* s) {
  if (!s) return -1;
  int total = 0;
  for (const u8* p = bytes(s); *p;) {
    int len;
    total += charWidth(p, &len);
    p += len;
  }
  return total;
}

int SjisFontStrWidthGetStr(const char* s) { return SjisFontWidthGetStr(s); }

int SjisFontCharNumGetStrWidth(const char* s, unsigned int maxBytes, short width) {
  if (!s) return -1;
  const u8* p = bytes(s);
  unsigned int i = 0;
  s16 total = 0;
  while (p[i] && (maxBytes == 0 || i < maxBytes)) {
    int len;
    total = static_cast<s16>(total + charWidth(p + i, &len));
    const unsigned int fit = i;
    i += static_cast<unsigned int>(len);
    if (total > width) return static_cast<int>(fit);
  }
  return static_cast<int>(i);
}

int SjisFontCharNumGetStrWidth(const char* s, short width) { return SjisFontCharNumGetStrWidth(s, 0, width); }

int SjisFontTextSizeGetStrHSpace(const char* s, tagSize* size, int hspace) {
  if (size) *size = {};
  if (!s || !size) return 0;
  int lines = 0, cx = 0;
  for (const u8* p = bytes(s); *p;) {
    int w = 0;
    while (*p && *p != '\n') {
      int len;
      w += charWidth(p, &len);
      p += len;
    }
    if (*p == '\n') ++p;
    if (w > cx) cx = w;
    ++lines;
  }
  size->cx = static_cast<s16>(cx);
  if (lines > 0) size->cy = static_cast<s16>(kKvLineHeight * lines + (lines - 1) * hspace);
  return 1;
}

int SjisFontTextHeightGetStrWidthHSpace(const char* s, short width, int hspace) {
  tagSize size;
  if (!SjisFontTextSizeGetStrHSpace(s, &size, hspace)) return 0;
  if (width >= size.cx) return size.cy;
  int h = 0;
  while (*s) {
    const char* rest = s;
    int left = segmentLength(s);
    s += left;
    for (;;) {
      int n = SjisFontCharNumGetStrWidth(rest, static_cast<unsigned int>(left), width);
      if (n >= left) break;
      if (n <= 0) n = charLen(bytes(rest));  // narrower than one character: one a line
      if (n >= left) break;
      h += kKvLineHeight;
      rest += n;
      left -= n;
    }
    h += kKvLineHeight + hspace;
  }
  return h;
}

namespace {

// Draws len bytes of s at x, y. Only characters with a glyph go to the drawer, so that it never
// pairs a stray byte with the one after it; the text goes in pieces of the buffer's size, each
// starting where the last one ended.
void drawText(int x, int y, const u8* s, int len, unsigned int colour) {
  char buf[256];
  int n = 0;
  tagPOINT pen;
  int advance = 0;
  for (const u8* p = s; p < s + len && *p;) {
    unsigned char* q = const_cast<unsigned char*>(p);
    const int code = GetKvcode(&q);
    const int clen = static_cast<int>(q - p);
    if (code >= 0) {
      if (n + clen >= static_cast<int>(sizeof buf)) {
        buf[n] = 0;
        g_hooks.draw_string(x + advance, y, buf, static_cast<int>(colour), 68);
        advance = pen.x;
        n = 0;
      }
      std::memcpy(buf + n, p, static_cast<std::size_t>(clen));
      n += clen;
      SetIndent(static_cast<short>(code), pen);
    }
    p = q;
  }
  if (n > 0) {
    buf[n] = 0;
    g_hooks.draw_string(x + advance, y, buf, static_cast<int>(colour), 68);
  }
}

}  // namespace

void mojishadow(int x, int y, const char* s, unsigned int colour) {
  if (!s) return;
  drawText(x, y, bytes(s), static_cast<int>(std::strlen(s)), colour);
}

void SjisFontDrawWidthHSpace(short x, short y, const char* s, int width, int hspace) {
  if (!s) return;
  int py = y;
  while (*s) {
    const int len = segmentLength(s);
    int cut = len;
    const int n = SjisFontCharNumGetStrWidth(s, static_cast<short>(width));
    if (n < len) {
      cut = n;
      if (language() != kLangJapanese) {
        for (int i = n - 1; i >= 0; --i)
          if (s[i] == ' ' || s[i] == '-') {
            cut = i + 1;
            break;
          }
      }
      if (cut <= 0) cut = charLen(bytes(s));  // narrower than one character: one a line
    }
    drawText(x, py, bytes(s), cut - (s[cut - 1] == '\n' ? 1 : 0), 0x80808080u);
    py += kKvLineHeight + hspace;
    s += cut;
  }
}

void SjisFontDrawInRectHSpace(const char* s, const DURECT& rc, int hspace) {
  if (!s) return;
  const int w = rc.right - rc.left, rh = rc.bottom - rc.top;
  tagSize size;
  SjisFontTextSizeGetStrHSpace(s, &size, hspace);
  int h, x;
  if (size.cx > w) {
    h = SjisFontTextHeightGetStrWidthHSpace(s, static_cast<short>(w), hspace);
    x = rc.left;
  } else {
    h = size.cy;
    x = rc.left + (w - size.cx) / 2;
  }
  const int y = h > rh ? rc.top : rc.top + (rh - h) / 2;
  SjisFontDrawWidthHSpace(static_cast<short>(x), static_cast<short>(y), s, w, hspace);
}

int SetIndent(short code, tagPOINT& pen) {
  pen.x += codeWidth(code);
  return 0;
}

int SetIndent(u32 code, int step) { return step + codeWidth(static_cast<s16>(code)); }

short SetOneLineKvdata(short* out, const char** text, char indent, unsigned char* tail) {
  short work[kKvLineEntries];
  const u8* src[kKvLineEntries];  // where each entry's bytes begin; null for the line's own
  constexpr int kMax = kKvLineEntries - 1;
  int n = 0;
  tagPOINT pen;
  u8 tailWork[2] = {0x1E, 0x01};
  const u8* const start = bytes(*text);
  const u8* p = start;
  auto put = [&](short code, const u8* from) {
    work[n] = code;
    src[n] = from;
    ++n;
  };
  if (indent) {
    static const u8 kSpace[2] = {0x81, 0x40};
    const short code = SJis2Kv(kSpace);
    put(code, nullptr);
    SetIndent(code, pen);
  }
  if (lg_currentcolor != 0) put(lg_currentcolor, nullptr);
  bool hung = false, textChar = false;
  const int lang = language();
  while (*p && n < kMax) {
    const u8 b = *p;
    if (isControl(b)) {
      if (p[1] == 0) {  // a control byte that ends the text ends the line
        ++p;
        break;
      }
      put(controlCode(b, p[1]), p);
      p += 2;
      continue;
    }
    if (isLineEnd(b)) {
      ++p;
      break;
    }
    const u8* at = p;
    unsigned char* q = const_cast<unsigned char*>(p);
    const short code = static_cast<short>(GetKvcode(&q));
    p = q;
    if (code < 0) continue;  // no glyph: skipped
    put(code, at);
    SetIndent(code, pen);
    const bool first = !textChar;
    textChar = true;
    if (pen.x < kKvLineWidth) continue;
    if (first) break;  // a character wider than the line still takes one line of its own
    if (lang == kLangJapanese || lang == kLangAll) {
      if (isUnindent(at) && !hung) {
        hung = true;
        continue;
      }
      --n;
      p = at;
      break;
    }
    if (lang == kLangEnglish) {
      const u8* found = nullptr;
      for (int d = 0; d <= 23 && at - d > start; ++d) {
        const u8* c = at - d;
        if (!IsSjisLead(c[-1]) && IsLastEnglishCode(reinterpret_cast<const char*>(c), reinterpret_cast<const char*>(start))) {
          found = c;
          break;
        }
      }
      if (!found) {
        work[n - 1] = 0;
        p = at;
        break;
      }
      while (n > 0 && src[n - 1] && src[n - 1] >= found) --n;
      p = found;
      // A 0x7F pair right at the break ends this line with it.
      if (p[0] == 0x7F && p[1] != 0) {
        put(controlCode(p[0], p[1]), p);
        p += 2;
      }
      if (isLineEnd(*p)) ++p;
      break;
    }
  }
  work[n++] = 0;
  for (int i = 0; i < n; ++i) out[i] = work[i];
  // The colour the consumed text leaves runs on into the next line.
  for (const u8* c = start; c < p;) {
    if (isControl(*c) && c + 1 < p) {
      if (*c == 0x1E) {
        lg_currentcolor = c[1] == 0x01 ? 0 : static_cast<short>(-static_cast<s8>(c[1]) - 256);
        tailWork[1] = c[1];
      }
      c += 2;
    } else {
      c += charLen(c);
    }
  }
  if (tail) std::memcpy(tail, tailWork, 2);
  *text = reinterpret_cast<const char*>(p);
  return static_cast<short>(n);
}

/*
 * Formats debug text and draws it glyph by glyph, and loads the glyph rectangles used for it and
 * for name plates. QePrint and QeMultiPrint pass through QeVPrint, which formats into the shared
 * str_buf and gives that to print1. QeDrawString takes a separate path: it converts each character
 * code through the hooks and draws it with MojiIndexDraw. Both paths move the one global cursor,
 * locate, so a print continues where the last drawing stopped until QeFntFlush or SetLocate moves
 * it. QeSetFontTables has to run before debug glyphs have a size.
 */
#include "main/render/print.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "main/core/core.h"
#include "main/core/mcb.h"
#include "main/core/res_standins.h"
#include "main/core/resource.h"
#include "console/font/debug_glyphs.h"
#include "main/render/glyph.h"
#include "main/render/gs_packet.h"
#include "main/render/menu_shape.h"
#include "main/render/texture.h"

SPoint locate;
Rect view_rect;
u32 font_col = 0x80808080u;
s16 font_width = 10, font_height = 13, width_magin = 10, height_magin = 14;
char qeprint_enable = 1;
char multi_byte_print = 0;
FontTexRect font_tex_uv[kFontGlyphs];
QeTexInfoRes* name_font_tex = nullptr;
QeTexInfoRes* name_font_tex2 = nullptr;
FontTexRect name_font_tex_uv[kFontGlyphs];
u32* name_col_list = nullptr;
int name_col_num = 0;
char str_buf[kStrBufSize];
const int NumData[9] = {10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
const char qe_hex_string[17] = "0123456789ABCDEF";

namespace {

QePrintHooks g_hooks;
constexpr u32 kNeutral = 0x80808080u;
constexpr u64 kTexa = 0x8000008080ull;  // TA0 0x80, AEM 1, TA1 0x80
constexpr u64 kTest = 0x5000Full;       // ATE, ATST NOTEQUAL, AREF 0, ZTE, ZTST GEQUAL

void defaultTable(FontTexRect* t) {
  // In field order this is u = 8, v = 8 with zero width and height, so a glyph printed before the
  // tables are loaded gives an empty sprite.
  for (int i = 0; i < kFontGlyphs; ++i) t[i] = i < 108 ? FontTexRect{0, 0, 8, 8, 0, 0} : FontTexRect{};
}

struct TablesInit {
  TablesInit() {
    defaultTable(font_tex_uv);
    defaultTable(name_font_tex_uv);
  }
} g_tables_init;

QeMenuShapeFile* shapeFile(QeResourceFile* root, const char (&id)[5]) {
  QeResource* r = root->FindResource(QeResourceTypes::Ysh, QeResName(id));
  QeYshRes* y = QeYshOf(r);
  return y ? QeShapeFile(y) : nullptr;
}

// Appends to a bounded line: characters past the end are dropped.
struct Line {
  char* out;
  int size;  // including the terminator
  int n = 0;
  void put(char c) {
    // One byte stays reserved for the terminator: a size of 4 takes three characters.
    if (n < size - 1) out[n++] = c;
  }
  void put(const char* s, int len) {
    for (int i = 0; i < len; ++i) put(s[i]);
  }
  void pad(char c, int count) {
    for (int i = 0; i < count && n < size - 1; ++i) out[n++] = c;
  }
};

}  // namespace

void QeSetPrintHooks(const QePrintHooks& hooks) { g_hooks = hooks; }
const QePrintHooks& QeGetPrintHooks() { return g_hooks; }

namespace {
// A slot still at its default (print.h) was never installed.
const char* printHooksGap() {
  const QePrintHooks& h = g_hooks;
  const QePrintHooks start;
  return QeFirstEmptySlot({{"get_kvcode", h.get_kvcode != start.get_kvcode},
                           {"set_indent", h.set_indent != start.set_indent},
                           {"menu_disabled", h.menu_disabled != start.menu_disabled}});
}
[[maybe_unused]] const bool g_printHooksListed = QeRegisterHookTable("QePrintHooks", printHooksGap);
}  // namespace

void QeForgetFontTables() {
  defaultTable(font_tex_uv);
  defaultTable(name_font_tex_uv);
  name_col_list = nullptr;  // a block of heaps that start afresh: nothing to free
  name_col_num = 0;
  name_font_tex = name_font_tex2 = nullptr;
  QeSetFontTex(nullptr);
}

// Unlike QeForgetFontTables this frees the colour list, so the heap that holds it must still be
// intact, and it does not clear the debug font's texture.
void QeResetFontTables() {
  defaultTable(font_tex_uv);
  defaultTable(name_font_tex_uv);
  if (name_col_list) QeFreeMem(name_col_list);
  name_col_list = nullptr;
  name_col_num = 0;
  name_font_tex = name_font_tex2 = nullptr;
}

void QeSetFontTables(QeTexInfoRes* tex) {
  QeSetFontTex(tex);
  // A null texture clears the debug font's texture and leaves the glyph and colour tables
  // untouched.
  if (!tex) return;
  QeResourceFile* root = tex->GetRootParent();
  if (!root) return;
  name_font_tex = QeTexInfoOf(root->FindResource(QeResourceTypes::TexInfo, QeResName("font")));
  // Shape counts come from the file: only the entries the tables have are taken.
  if (QeMenuShapeFile* f = shapeFile(root, "dg_f")) {
    const int n = std::min<int>(f->ShapeNum(), kFontGlyphs);
    for (int i = 0; i < n; ++i) {
      QeMenuShape* s = (*f)[static_cast<u32>(i)];
      // A shape without cells keeps the rectangle its glyph had before, so indices stay in step
      // with character codes.
      if (!s || s->CellNum() < 1) continue;
      const QeRect r = s->GetUVWH();
      font_tex_uv[i].u = static_cast<u8>(r.x);
      font_tex_uv[i].v = static_cast<u8>(r.y);
      font_tex_uv[i].w = static_cast<u8>(r.w);
      font_tex_uv[i].h = static_cast<u8>(r.h);
    }
  }
  if (QeMenuShapeFile* f = shapeFile(root, "ncol")) {
    const int n = std::max<int>(f->ShapeNum(), 0);
    // The old list is released first, so loading again replaces it. If the allocation yields null
    // the count becomes 0 and the fill loop below does not run.
    if (name_col_list) QeFreeMem(name_col_list);
    name_col_list = n ? static_cast<u32*>(QeGetMem(static_cast<u32>(4 * n), MEM_WORK, "ncol")) : nullptr;
    name_col_num = name_col_list ? n : 0;
    for (int i = 0; i < name_col_num; ++i) {
      QeMenuShape* s = (*f)[static_cast<u32>(i)];
      // An empty shape still takes its slot, as colour 0, so that a colour's index equals its
      // shape number.
      name_col_list[i] = s && s->CellNum() > 0 ? s->Cell(0)->Col(0) : 0;
    }
  }
  if (QeMenuShapeFile* f = shapeFile(root, "font")) {
    const int n = std::min<int>(f->ShapeNum(), kFontGlyphs);
    for (int i = 0; i < n; ++i) {
      QeMenuShape* s = (*f)[static_cast<u32>(i)];
      if (!s || s->CellNum() < 1) continue;
      const QeMenuCell& c = *s->Cell(0);
      const QeRect r = s->GetUVWH();
      // The cell's corner is in 1/16 pixel and the table holds whole pixels: 40 becomes 2.
      name_font_tex_uv[i] = {static_cast<s8>(c.Px(0) / 16), static_cast<s8>(c.Py(0) / 16),
                             static_cast<u8>(r.x), static_cast<u8>(r.y), static_cast<u8>(r.w),
                             static_cast<u8>(r.h)};
    }
    // Index 110 is character code 0x20 + 110 = 0x8E, in the icon range, so that shape's cell
    // supplies the icons' texture.
    if (QeMenuShape* s = (*f)[110u]; s && s->CellNum() > 0) name_font_tex2 = s->Cell(0)->TexInfo();
  }
}

QeTexInfoRes* QeGetFontTex() { return font_tex; }

SPoint GetLocate() { return locate; }
void SetLocate(SPoint p) { locate = p; }
void SetLocate(int h, int v) {
  locate.h = static_cast<s16>(h);
  locate.v = static_cast<s16>(v);
}
void SetFontCol(unsigned int rgba) { font_col = rgba; }

void QeFntFlush() {
  // The area starts 8 pixels right of and 12 below the drawing area's corner: for a 512 x 448
  // buffer the cursor goes to 1800, 1836, where the corner is 1792, 1824.
  view_rect = {static_cast<s16>(2056 - qedb.draw_width / 2), static_cast<s16>(2060 - qedb.draw_height / 2),
               qedb.draw_width, qedb.draw_height};
  locate.h = view_rect.x;
  locate.v = view_rect.y;
}

// Digits come out highest first by dividing by falling powers of ten. For -42 and width 8 the sign
// is stored, width drops to 7, the loop skips zeros until 4, and the last digit 2 follows, giving
// count 3 and "-42". No terminator is written. With zero_flg and zero '0', 7 at width 2 gives
// "007".
void NumToDecPStr(int data, char* the_str, int width, char zero_flg, int zero) {
  int n = 0;
  long long value = data;  // -INT_MIN must not overflow
  if (value < 0) {
    the_str[1 + n++] = '-';
    value = -value;
    width -= 1;
  }
  // Keeps the index inside NumData. The remainder then drops the digits that do not fit:
  // 1234567890 at width 8 leaves 234567890.
  width = std::clamp(width, 0, 8);
  long long r = value % NumData[width];
  bool started = zero_flg != 0;
  for (int k = width - 1; k >= 0; --k) {
    const long long d = r / NumData[k];
    r %= NumData[k];
    if (d) started = true;
    if (started) the_str[1 + n++] = static_cast<char>(zero + d);
  }
  // The units digit is written outside the loop, so a value of 0 still prints one digit.
  the_str[1 + n++] = static_cast<char>(zero + r);
  the_str[0] = static_cast<char>(n);
}

int QeFormat(char* out, int size, const char* fmt, va_list ap) {
  if (!out || size < 1) return 0;
  Line line{out, size};
  for (const char* p = fmt ? fmt : ""; *p; ++p) {
    // A percent sign after a backslash is plain text; the backslash has already been copied and
    // stays in the output. The test on p keeps p[-1] from reading before the string.
    if (*p != '%' || (p > fmt && p[-1] == '\\')) {
      line.put(*p);
      continue;
    }
    ++p;
    bool zero = false;
    if (*p == '0') {
      zero = true;
      ++p;
    }
    int width = 0;
    while (*p >= '0' && *p <= '9') {
      // Capping at each digit keeps a long run of digits from overflowing int.
      width = std::min(width * 10 + (*p - '0'), kStrBufSize);
      ++p;
    }
    char field[64];
    switch (*p) {
      case 'd':
      case 'D': {
        char num[16];
        // Width 8 limits the text to nine characters, sign included. Padding is with spaces even
        // when the format has a leading 0, and a negative pad count adds nothing.
        NumToDecPStr(va_arg(ap, int), num, 8, 0, '0');
        line.pad(' ', width - num[0]);
        line.put(num + 1, num[0]);
        break;
      }
      case 'x':
      case 'X': {
        unsigned v = va_arg(ap, unsigned);
        int len = 0;
        // Digits are collected lowest first and written out backwards: 0x1F is stored as F, 1 and
        // printed as 1F. The do loop gives 0 its single digit.
        do {
          field[len++] = qe_hex_string[v & 0xF];
          v >>= 4;
        } while (v);
        line.pad(zero ? '0' : ' ', width - len);
        while (len) line.put(field[--len]);
        break;
      }
      case 's':
      case 'S': {
        const char* s = va_arg(ap, const char*);
        if (s) line.put(s, static_cast<int>(std::strlen(s)));
        break;
      }
      case 'b':
        line.put(va_arg(ap, int) ? "TRUE!" : "FALSE", 5);
        break;
      case 'B':
        if (va_arg(ap, int))
          line.put("ON!", 3);
        else
          line.put("OFF", 3);
        break;
      case 'f':
      case 'F': {
        // The text is brought to exactly ten characters, then cut to the width if that is 1 to 10:
        // 1.5 becomes 1.50000000, and with width 4 it prints 1.50. Cutting does not round.
        std::snprintf(field, sizeof field, "%f", va_arg(ap, double));
        int len = static_cast<int>(std::strlen(field));
        while (len < 10) field[len++] = '0';
        len = 10;
        if (width >= 1 && width <= 10) len = width;
        line.put(field, len);
        break;
      }
      case 'c':
      case 'C':
        // This sets the global colour while formatting, before print1 draws. The last colour in a
        // format therefore applies to the whole line, including the text ahead of it.
        font_col = va_arg(ap, unsigned);
        break;
      case '%':
        line.put('%');
        break;
      case '\0':
        // Stepping back lets the loop's increment land on the terminator instead of passing it.
        --p;  // the format ends in the conversion
        break;
      default:
        break;
    }
  }
  out[line.n] = '\0';
  return line.n;
}

void QeVPrint(const char* fmt, va_list ap) {
  QeFormat(str_buf, kStrBufSize, fmt, ap);
  print1(str_buf);
}

void QePrint(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  QeVPrint(fmt, ap);
  va_end(ap);
}

int QeMultiPrint(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  // print1 reads this flag for each single-byte character, so it must be cleared again or later
  // prints would also use the multi-byte font.
  multi_byte_print = 1;
  QeVPrint(fmt, ap);
  multi_byte_print = 0;
  va_end(ap);
  return 0;
}

int print1(const char* s) {
  if (!qeprint_enable || !s) return 0;
  bool started = false;
  // These bounds gate the single-byte debug glyphs. On a line outside them such a glyph is neither
  // drawn nor counted in the cursor's advance, though spaces, tabs and newlines still move it.
  const int top = 2048 - qedb.draw_height / 2, bottom = 2048 + qedb.draw_height / 2;
  for (const u8* p = reinterpret_cast<const u8*>(s); *p; ++p) {
    const u8 c = *p;
    if (c >= 0x80) {
      if (!p[1]) break;  // a lone lead byte at the end
      moji_print(c | p[1] << 8, kNeutral, 0x41, 0x61);  // moves the cursor 17 pixels
      ++p;
    } else if (c == '\n') {
      locate.h = view_rect.x;
      locate.v = static_cast<s16>(locate.v + height_magin);
    } else if (c == '\t') {
      locate.h = static_cast<s16>(locate.h + 4 * font_width);
    } else if (c == ' ') {
      locate.h = static_cast<s16>(locate.h + width_magin);
    } else if (c < 0x20) {
      // ignored
    } else if (multi_byte_print) {
      moji_print2(c - 0x20u, kNeutral, 0x44, 0x44);
      locate.h = static_cast<s16>(locate.h + 10);
    } else if (locate.v >= top && locate.v <= bottom) {
      // Registers and texture are sent once, ahead of the first debug glyph, so a string without
      // one sends neither.
      if (!started) {
        started = true;
        QeGifPacket regs(1, 0, 0, 0, 0xE, 0);
        regs << static_cast<unsigned long>(kTexa) << 0x3BUL;
        regs << static_cast<unsigned long>(kTest) << 0x47UL;
        regs.Send();
        if (font_tex) font_tex->Send2(1);
      }
      const int h16 = locate.h * 16, v16 = locate.v * 16;
      // The limits are 2 and 4094 pixels, which keeps the start corner within the GS's 16-bit
      // coordinates. A glyph outside is skipped but still advances the cursor.
      if (h16 >= 0x20 && h16 <= 0xFFE0 && v16 >= 0x20 && v16 <= 0xFFE0) {
        const FontTexRect& r = font_tex_uv[c - 0x20];
        QeGsRGB col;
        QeSetRGB(col, static_cast<u8>(font_col), static_cast<u8>(font_col >> 8),
                 static_cast<u8>(font_col >> 16), static_cast<u8>(font_col >> 24));
        QeGsUV t0, t1;
        t0.u = static_cast<s16>(r.u * 16);
        t0.v = static_cast<s16>(r.v * 16);
        t1.u = static_cast<s16>((r.u + r.w) * 16);
        t1.v = static_cast<s16>((r.v + r.h) * 16);
        QeGsXYZ2 p0, p1;
        const int z = static_cast<int>(qedb.far_z) - 1;
        p0.SetGsVector(static_cast<s16>(h16), static_cast<s16>(v16), z);
        p1.SetGsVector(static_cast<s16>((locate.h + r.w) * 16), static_cast<s16>((locate.v + r.h) * 16), z);
        QeGifPacket spr(1, 1, 0x116, 0, 5, 1, 3, 0);
        spr << t0 << col << p0 << t1 << col << p1;
        spr.Send();
      }
      locate.h = static_cast<s16>(locate.h + 10);
    }
  }
  // A colour lasts for one print. When printing is disabled the early return skips this, and the
  // colour stays set.
  font_col = kNeutral;
  return 0;
}

void MojiIndexDraw(short moji_index, int rgba, int alpha) {
  // The unsigned cast keeps indices from 0x8000 up from turning negative and passing the test
  // below. Indices 0x2115 to 0x211F select shapes 0 to 10, and higher ones draw nothing.
  const u32 c = static_cast<u16>(moji_index);
  if (c < 0x2115) {
    moji_print2(c, static_cast<u32>(rgba), alpha, 0x44);
  } else if (c <= 0x211F) {
    DrawMojiShape(static_cast<int>(c - 0x2115), locate.h - 2048 + qedb.disp_width / 2,
                  locate.v - 2048 + qedb.disp_height / 2, kNeutral);
  }
}

void QeDrawString(int x, int y, const char* str, int rgba, int alpha) {
  if (!str || g_hooks.menu_disabled()) return;
  // Screen coordinates become cursor coordinates centred on 2048: with a display width of 512, x =
  // 10 gives 1802. MojiIndexDraw reverses this for shapes.
  locate.h = static_cast<s16>(x + 2048 - qedb.disp_width / 2);
  locate.v = static_cast<s16>(y + 2048 - qedb.disp_height / 2);
  for (const u8* p = reinterpret_cast<const u8*>(str); *p; ++p) {
    u32 code = *p;
    // A lead byte just before the terminator is passed on as a one-byte code, so the loop does not
    // step over the end.
    if (code >= 0x80 && p[1]) {
      code |= u32{p[1]} << 8;
      ++p;
    }
    const u32 c = g_hooks.get_kvcode(code) & 0xFFFF;
    MojiIndexDraw(static_cast<short>(c), rgba, alpha);
    const int step = g_hooks.set_indent(c, 0);
    locate.h = static_cast<s16>(locate.h + step);
  }
}

namespace {


}  // namespace

// Either argument may be null, to get just the rectangles or just the image.
void QeMakeDebugFont(u8* rgba, FontTexRect* table) {
  constexpr int kCellW = 8, kCellH = 10, kPerRow = 16;  // 12 rows of cells: 120 texels
  constexpr int kGlyphW = 6, kGlyphH = 9;                // five by seven and a margin
  static_assert(kFontGlyphs / kPerRow * kCellH <= kDebugFontSide && kPerRow * kCellW <= kDebugFontSide);
  if (rgba) std::memset(rgba, 0, kDebugFontSide * kDebugFontSide * 4);
  for (int i = 0; i < kFontGlyphs; ++i) {
    // For 'A', index 33, this is column 1 of row 2, so u = 8 and v = 20.
    const int u = (i % kPerRow) * kCellW, v = (i / kPerRow) * kCellH;
    if (table) table[i] = {0, 0, static_cast<u8>(u), static_cast<u8>(v), kGlyphW, kGlyphH};
    if (!rgba) continue;
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 5; ++x) {
        // Codes without a glyph get an outline box.
        const bool on = i < 95 ? (kDebugGlyphRows[i][y] >> (4 - x)) & 1 : (x == 0 || x == 4 || y == 0 || y == 6);
        if (!on) continue;
        // The extra 1 leaves the margin row above the glyph: the top left texel of index 33 is 21
        // * 128 + 8 = 2696.
        u8* px = rgba + 4 * ((v + 1 + y) * kDebugFontSide + u + x);
        px[0] = px[1] = px[2] = 0x80;
        px[3] = 0x80;
      }
  }
}

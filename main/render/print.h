// Debug text and fonts: the program's own formatter (QePrint) drawing one line at the
// debug text cursor with a single-byte font laid out in a texture, the text cursor shared with the
// windows' character drawing (QeDrawString, MojiIndexDraw), and the font tables of the debug
// font and the name-plate font. Formats and limits: docs/debug-text.md.
#pragma once

#include <cstdarg>

#include "console/ee/types.h"
#include "main/render/db.h"

class QeTexInfoRes;

// A glyph: its offset from the pen (pixels) and its rectangle in the texture (texels).
struct FontTexRect {
  s8 x, y;
  u8 u, v, w, h;
};
static_assert(sizeof(FontTexRect) == 6);

struct Rect {
  s16 x = 0, y = 0, w = 0, h = 0;
};

inline constexpr int kFontGlyphs = 192;  // character codes 0x20 .. 0xDF
inline constexpr int kStrBufSize = 256;  // the formatted line, terminator included

extern SPoint locate;      // the text cursor, GS drawing pixels (centred on 2048)
extern Rect view_rect;     // the debug text area; x is where a new line starts
extern u32 font_col;       // r, g, b, a bytes low to high; back to 0x80808080 after a print
extern s16 font_width, font_height, width_magin, height_magin;
extern char qeprint_enable;
extern char multi_byte_print;
extern FontTexRect font_tex_uv[kFontGlyphs];
extern QeTexInfoRes* name_font_tex;   // name-plate glyphs 0x20 .. 0x8C
extern QeTexInfoRes* name_font_tex2;  // name-plate icons 0x8D and above
extern FontTexRect name_font_tex_uv[kFontGlyphs];
extern u32* name_col_list;            // the name-plate colours (MEM_WORK block)
extern int name_col_num;              // its entries
extern char str_buf[kStrBufSize];
extern const int NumData[9];
extern const char qe_hex_string[17];

// Binds the font tables from the resource tree that holds tex (the debug font's texture):
// "font" texture, and the "dg_f", "ncol" and "font" shape files; a missing shape file leaves
// its table as it was. (The full form of QeSetFontTex.)
void QeSetFontTables(QeTexInfoRes* tex);
// Drops every reference into the heaps without freeing (the heaps are being set up anew).
void QeForgetFontTables();
QeTexInfoRes* QeGetFontTex();
// Both glyph tables back to their start-up contents; name_col_list freed.
void QeResetFontTables();

SPoint GetLocate();
void SetLocate(SPoint p);
void SetLocate(int h, int v);
void SetFontCol(unsigned int rgba);
void QeFntFlush();

// Length-prefixed decimal text (first byte the character count) of data: at most width + 1
// digits (width is taken as 0..8), the sign taking one of them; zero_flg pads with `zero`.
void NumToDecPStr(int data, char* the_str, int width, char zero_flg, int zero);

// The debug text printer: formats into str_buf (at most 255 characters; the rest is cut) and
// prints it at the cursor. (Messages for the log go through QeMessage, main/core/print.h.)
void QePrint(const char* fmt, ...);
void QeVPrint(const char* fmt, va_list ap);
int QeMultiPrint(const char* fmt, ...);
// Only the formatting, into out (size bytes, terminated); returns the characters written.
int QeFormat(char* out, int size, const char* fmt, va_list ap);
int print1(const char* s);

void QeDrawString(int x, int y, const char* str, int rgba, int alpha);
void MojiIndexDraw(short moji_index, int rgba, int alpha);

// What the text drawing answers without the window framework (a test, a tool): codes as they
// stand, a pen step of 17 for a two-byte code and 10 for a single byte, the menu shown.
namespace qe_print_default {
inline u32 sameCode(u32 code) { return code; }
inline int plainStep(u32 code, int) { return code >= 0x80 ? 17 : 10; }
inline bool menuShown() { return false; }
}  // namespace qe_print_default

// What the text drawing needs of the window framework, set at start-up. The characters
// themselves are drawn by the message windows' character drawing (main/render/glyph.h).
// Every slot starts at its qe_print_default answer and is called without a test; start-up's
// check names a slot still at its default.
struct QePrintHooks {
  u32 (*get_kvcode)(u32 code) = qe_print_default::sameCode;  // program code -> 16-bit internal code
  int (*set_indent)(u32 code, int step) = qe_print_default::plainStep;  // pen step of a character
  bool (*menu_disabled)() = qe_print_default::menuShown;  // disp_game_menu_disable
};
void QeSetPrintHooks(const QePrintHooks& hooks);
const QePrintHooks& QeGetPrintHooks();

// Our debug font: kFontGlyphs cells of 8 x 10 texels, 16 a row, in a 128 x 128 RGBA image;
// 5 x 7 glyphs for 0x20 .. 0x7E one texel down in their 6 x 9 rectangle, an outline box for
// the other codes; transparent elsewhere.
// Fills rgba (128 * 128 * 4 bytes) and the rectangles of table.
inline constexpr int kDebugFontSide = 128;
void QeMakeDebugFont(u8* rgba, FontTexRect* table);

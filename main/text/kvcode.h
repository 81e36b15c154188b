// The internal character code of the program's text and the text metrics. Single bytes
// 0x20..0x7F are 0..95, the JIS X 0208 characters of two-byte Shift-JIS follow densely; the
// width of every code, measuring and wrapping of Shift-JIS texts, the two wrapping drawers, and
// the line breaker that cuts a message into display lines of codes (docs/render-2d.md).
#pragma once

#include "console/ee/types.h"

#include "main/text/rect.h"

// Codes 0x2115..0x211F are the text icons (shape code - 0x2115 of the icon shapes).
inline constexpr int kKvIconFirst = 0x2115;
inline constexpr int kKvIconLast = 0x211F;
// Codes with an entry in the width table; every code above is 14 pixels wide.
inline constexpr int kKvWidthCodes = 1088;
// Every text line is this high; a spacing argument adds pixels between lines.
inline constexpr int kKvLineHeight = 16;
// SetOneLineKvdata: the width of a display line, and the entries its output must hold
// (terminator included). A line is cut at kKvLineEntries - 1 codes.
inline constexpr int kKvLineWidth = 353;
inline constexpr int kKvLineEntries = 516;

// What the metrics answer without their neighbours (a test, a tool): Japanese, a drawer that
// draws nothing, and no icon shapes.
namespace kv_text_default {
inline int language() { return 1; }  // LANGUAGE's Japanese
inline void drawNothing(int, int, const char*, int, int) {}
inline int noIcon(int) { return 0; }
}  // namespace kv_text_default

// What the metrics ask above themselves: the application's language (LANGUAGE values), the
// text drawer (QeDrawString), and the width of a text icon's shape (0 when there is none: the
// icon is then neither drawn nor measured). Start-up installs them; every slot starts at its
// kv_text_default answer, is called without a test, and start-up's check names a slot still
// at its default.
struct KvTextHooks {
  int (*language)() = kv_text_default::language;
  void (*draw_string)(int x, int y, const char* s, int rgba,
                      int alpha) = kv_text_default::drawNothing;
  int (*icon_width)(int index) = kv_text_default::noIcon;
};
void KvSetTextHooks(const KvTextHooks& hooks);
// The application's language as the hooks answer it (Japanese at the default).
int KvLanguage();

// The colour control code the last consumed 0x1E pair set (0 after 0x1E 0x01); a new line of
// SetOneLineKvdata starts with it. The message store clears it before each message.
extern short lg_currentcolor;

// True for a Shift-JIS lead byte (0x81-0x9F, 0xE0-0xEF, 0xFA-0xFC).
bool IsSjisLead(u8 b);
// 1 when the byte at p is a character by itself, 0 when it is a lead byte.
int IsChar(const unsigned char* p);
// 1 for 32 <= c < 127.
int IsAsciiChar(int c);
// The internal code of the two-byte character at p (lead, trail).
s16 SJis2Kv(const unsigned char* p);
// Reads one character at *pp, advancing it by 1 or 2: a single byte b in 0x00..0x7F gives
// b - 32, a lead byte and its trail SJis2Kv. Bytes without a glyph (0x80..0xFF that begin no
// pair, a lead byte followed by the terminator) read as one byte with a code below -32 that
// draws nothing and has no width.
int GetKvcode(unsigned char** pp);
s16 GetKvcodePPCStr(const char** pp);
// The same for a character packed as first byte | second byte << 8 (the debug printer's
// form); the result's low 16 bits are the code.
u32 GetKvcode(u32 code);

// 1 when the text just before p (and not before begin) ends with one of the English break
// strings " ", "...", the black star, "-".
int IsLastEnglishCode(const char* p, const char* begin);

// The pixel width of a character given as its byte (single byte) or lead << 8 | trail: 0 for
// control bytes and bytes without a glyph.
int SjisFontWidthGet(u16 c);
// The width of a whole text; -1 for null. The two are the same.
int SjisFontWidthGetStr(const char* s);
int SjisFontStrWidthGetStr(const char* s);
// The bytes of the longest prefix no wider than width (maxBytes 0: no limit; the limit is
// tested before each character, so a pair may end one byte past it); -1 for null.
int SjisFontCharNumGetStrWidth(const char* s, unsigned int maxBytes, short width);
int SjisFontCharNumGetStrWidth(const char* s, short width);
// The widest line and the height of a text of lines separated by "\n"; 0 (size zero) for a
// null text or size, else 1.
int SjisFontTextSizeGetStrHSpace(const char* s, tagSize* size, int hspace);
// The height of the text wrapped to width. A width narrower than a character still takes one
// character a line.
int SjisFontTextHeightGetStrWidthHSpace(const char* s, short width, int hspace);
// Draws the text wrapped to width, line after line (English lines break after a space or a
// hyphen). A width narrower than a character still draws one character a line.
void SjisFontDrawWidthHSpace(short x, short y, const char* s, int width, int hspace);
// Draws the text centred in rc (wrapped to its width when wider; lines left-aligned).
void SjisFontDrawInRectHSpace(const char* s, const DURECT& rc, int hspace);
// Draws s at x, y in colour (ABGR); bytes without a glyph are left out.
void mojishadow(int x, int y, const char* s, unsigned int colour);

// Advances pen.x by the width of an internal code (negative codes: none); returns 0.
int SetIndent(short code, tagPOINT& pen);
// The print layer's form: step plus the width of the code in the low 16 bits.
int SetIndent(u32 code, int step);

// Cuts one display line of at most kKvLineWidth pixels from *text into out (kKvLineEntries
// entries): codes, control pairs as negative codes, a 0 terminator; *text moves past the
// consumed bytes. tail, when given, gets {0x1E, the last colour byte}. Returns the entries
// written, terminator included.
short SetOneLineKvdata(short* out, const char** text, char indent, unsigned char* tail);

// The windows' common drawing functions: the table of sixteen shared shape files, short texts
// in the small ASCII menu font (plain, right-aligned, cut with an ellipsis, wrapped, names),
// texts in the internal character code, date and status lines, gauges, the title line's item
// count, a read-back of a screen rectangle and the projection of a world position.
#pragma once

#include "console/ee/types.h"
#include "main/net/game_cli/gc_cache.h"  // TzWCaReplyInfo

class CShape;
class QeMenuShapeFile;
class QeResourceFile;

// The sixteen shared shape files by menu id (docs/render-2d.md); an entry is null while its
// file is not loaded. Entry 0 is the ASCII menu font, 1 the window parts, 3 the status icons.
inline constexpr int kRoShapeNum = 16;
extern QeMenuShapeFile* g_shape[kRoShapeNum];

// Fills the table from the loaded shape files (entry 4 by the application's language).
void RoCommonInit();
// Entry type, null outside 0..15.
QeMenuShapeFile* GetMenuRes(int type);
// Loads resource file fileno at once under the menu resource file (shared when loaded), hands
// it over in *res (the caller releases it; each release, the last too, leaves the menu file as
// it was) and returns its first shape file, or null.
QeMenuShapeFile* RoLoadShape(int fileno, QeResourceFile** res);

// Texts in the ASCII menu font at pen (x, y); bytes without a glyph are skipped. Each returns
// the pen after the last glyph, except Reverse (the x of the first glyph; the text ends at x)
// and Split (x). Limited cuts at w with the ellipsis, Split wraps over two lines (three with
// `three`), Name cuts names of more than 8 characters.
int RoDrawString(short x, short y, const char* str, unsigned long color);
int RoDrawStringReverse(short x, short y, char* str, unsigned long color, char flag);
int RoDrawStringLimited(short w, short x, short y, char* str, unsigned long color);
int RoDrawStringSplit(short w, short x, short y, char* str, unsigned long color, char autopos, char three);
int RoDrawStringName(short x, short y, char* name, unsigned long color);
int RoGetStringWidth(char* str);

// Texts in the internal character code, drawn with mojishadow. Limited16 keeps 16 pixels for
// "..." (vulgar: the first 255 bytes go through the word filter first); GetWidthString16 is
// the bytes that fit in w with 16 pixels left over.
int RoDrawStringLimited16(short w, short x, short y, char* str, unsigned long color, char vulgar);
void RoDrawStringReverse16(short x, short y, char* str, unsigned long color);
int RoGetStringWidth16(char* str);
int RoGetWidthString16(short w, char* str);

// The local date (and time with `full`) of calendar seconds.
void RoDrawTime(short x, short y, unsigned long time, unsigned long color, char full);
// The status line of a search result from status shape file 3; a rank of 0 becomes 1 in info.
int RoDrawStatus(short x, short y, TzWCaReplyInfo* info);
// A gauge: p1 the fill, p2 a translucent second part up to it (fractions 0..1).
void RoDrawBar(short x, short y, CShape* bar, CShape* base, float p1, float p2);
// A gauge whose shown value *cur follows truth by 15% of the gap a call (once a frame).
void RoDrawBar2(short x, short y, CShape* bar, CShape* base, unsigned char truth, unsigned char* cur);
void RoDrawHPBar(short x, short y, float percent, char half);
void RoDrawHPBar2(short x, short y, unsigned char truth, unsigned char* cur);
void RoDrawMPBar2(short x, short y, unsigned char truth, unsigned char* cur);
// "num/max" at the right of the open title line window.
void RoDrawItemStack(short num, short max);
// Reads the w x h rectangle at (x, y) of the display buffer into mem (w * h 32-bit words,
// main memory); 0 when w or h is 0, else 1 (a time-out is reported and the DMA reset).
char RoCaptureBlock(short x, short y, short w, short h, unsigned int* mem);
// The screen position of world position pos (x, y, z, w) through qedb's camera and screen.
void ConvPos3Dto2D(float* pos, short* x, short* y);

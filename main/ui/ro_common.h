// The windows' common drawing functions: the table of sixteen shared shape files, short texts
// in the small ASCII menu font (plain, right-aligned, cut with an ellipsis, wrapped, names),
// texts in the internal character code, date and status lines, gauges, the title line's item
// count, a read-back of a screen rectangle and the projection of a world position.
#pragma once

#include "console/ee/types.h"

class CShape;
class QeMenuShapeFile;
class QeResourceFile;

// One search result (48 bytes, little-endian on the wire; read here field by field).
struct TzWCaReplyInfo {
  u32 defs;  // bit 0x40: the status line shows jobs and levels
  char name[16];
  u16 zone;
  u16 home;
  u16 job[2];  // main and support job; 0 = no support job
  u16 level[2];
  u16 race;
  u16 status;  // bit 0x4000: the status line shows the plate only
  u16 id;
  u8 comlinkFlag;
  u8 rank;
  u32 globalID;
  u32 msgType;
};
static_assert(sizeof(TzWCaReplyInfo) == 48);

inline constexpr int kRoShapeNum = 16;
extern QeMenuShapeFile* g_shape[kRoShapeNum];

void RoCommonInit();
QeMenuShapeFile* GetMenuRes(int type);
QeMenuShapeFile* RoLoadShape(int fileno, QeResourceFile** res);

int RoDrawString(short x, short y, const char* str, unsigned long color);
int RoDrawStringReverse(short x, short y, char* str, unsigned long color, char flag);
int RoDrawStringLimited(short w, short x, short y, char* str, unsigned long color);
int RoDrawStringSplit(short w, short x, short y, char* str, unsigned long color, char autopos, char three);
int RoDrawStringName(short x, short y, char* name, unsigned long color);
int RoGetStringWidth(char* str);

int RoDrawStringLimited16(short w, short x, short y, char* str, unsigned long color, char vulgar);
void RoDrawStringReverse16(short x, short y, char* str, unsigned long color);
int RoGetStringWidth16(char* str);
int RoGetWidthString16(short w, char* str);

void RoDrawTime(short x, short y, unsigned long time, unsigned long color, char full);
int RoDrawStatus(short x, short y, TzWCaReplyInfo* info);
void RoDrawBar(short x, short y, CShape* bar, CShape* base, float p1, float p2);
void RoDrawBar2(short x, short y, CShape* bar, CShape* base, unsigned char truth, unsigned char* cur);
void RoDrawHPBar(short x, short y, float percent, char half);
void RoDrawHPBar2(short x, short y, unsigned char truth, unsigned char* cur);
void RoDrawMPBar2(short x, short y, unsigned char truth, unsigned char* cur);
void RoDrawItemStack(short num, short max);
char RoCaptureBlock(short x, short y, short w, short h, unsigned int* mem);
void ConvPos3Dto2D(float* pos, short* x, short* y);

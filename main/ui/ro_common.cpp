#include "main/ui/ro_common.h"

QeMenuShapeFile* g_shape[kRoShapeNum] = {};

void RoCommonInit() {}
QeMenuShapeFile* GetMenuRes(int type) { return type >= 0 && type < kRoShapeNum ? g_shape[type] : nullptr; }
QeMenuShapeFile* RoLoadShape(int, QeResourceFile** res) {
  if (res) *res = nullptr;
  return nullptr;
}
int RoDrawString(short x, short, const char*, unsigned long) { return x; }
int RoDrawStringReverse(short x, short, char*, unsigned long, char) { return x; }
int RoDrawStringLimited(short, short x, short, char*, unsigned long) { return x; }
int RoDrawStringSplit(short, short x, short, char*, unsigned long, char, char) { return x; }
int RoDrawStringName(short x, short, char*, unsigned long) { return x; }
int RoGetStringWidth(char*) { return 0; }
int RoDrawStringLimited16(short, short x, short, char*, unsigned long, char) { return x; }
void RoDrawStringReverse16(short, short, char*, unsigned long) {}
int RoGetStringWidth16(char*) { return 0; }
int RoGetWidthString16(short, char*) { return 0; }
void RoDrawTime(short, short, unsigned long, unsigned long, char) {}
int RoDrawStatus(short x, short, TzWCaReplyInfo*) { return x; }
void RoDrawBar(short, short, CShape*, CShape*, float, float) {}
void RoDrawBar2(short, short, CShape*, CShape*, unsigned char, unsigned char*) {}
void RoDrawHPBar(short, short, float, char) {}
void RoDrawHPBar2(short, short, unsigned char, unsigned char*) {}
void RoDrawMPBar2(short, short, unsigned char, unsigned char*) {}
void RoDrawItemStack(short, short) {}
char RoCaptureBlock(short, short, short w, short h, unsigned int*) { return w && h ? 1 : 0; }
void ConvPos3Dto2D(float*, short* x, short* y) { *x = *y = 0; }

#include "main/ui/ro_common.h"

#include "main/core/resource.h"
#include "main/render/menu_shape.h"
#include "main/ui/du_menu_data.h"
#include "main/ui/kvcode.h"

QeMenuShapeFile* g_shape[kRoShapeNum] = {};

namespace {

// The menu ids of the shared shape files, in table order; entry 4 has an English form.
constexpr const char* kRoShapeIds[kRoShapeNum] = {
    "font    fontshp ", "menu    windowps", "menu    keytops3", "menu    pname   ",
    "menu    frames  ", "menu    contents", "anc     anc_l   ", "anc     anc_s   ",
    "menu    numctrl ", "anc     anc_scan", "anc     anc_regi", "anc     anc_equi",
    "anc     kaipage ", "menu    hpcol   ", "font    usgaiji ", "menu    fep     ",
};
constexpr int kRoFramesIndex = 4;
constexpr const char* kRoFramesEnglish = "menu    framesus";

}  // namespace

void RoCommonInit() {
  for (QeMenuShapeFile*& f : g_shape) f = nullptr;
  for (int i = 0; i < kRoShapeNum; ++i) {
    const char* id = kRoShapeIds[i];
    if (i == kRoFramesIndex && KvLanguage() == kDuLangEnglish) id = kRoFramesEnglish;
    if (QeYshRes* res = FindMenuShapeFile(id)) g_shape[i] = QeShapeFile(res);
  }
}

QeMenuShapeFile* GetMenuRes(int type) { return type >= 0 && type < kRoShapeNum ? g_shape[type] : nullptr; }

QeMenuShapeFile* RoLoadShape(int fileno, QeResourceFile** res) {
  QeResourceFile* file = QeResourceFile::ReferenceLoad(fileno, QeYshRes::file);
  if (res) *res = file;
  if (!file) return nullptr;
  QeYshRes* ysh = QeYshOf(file->FindResource(QeResourceTypes::Ysh, 0));
  return ysh ? QeShapeFile(ysh) : nullptr;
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

/*
 * Finds the shared menu shapes and draws lists of shadowed text. ObGraInitShape fills the table of
 * shape files for the current language, and the group getters read it, so they give null before it
 * has run or where a file was not found. ObGraGetFrameShape uses the window manager's file
 * instead.
 */
#include "main/ui/ob_gra.h"

#include "main/text/kvcode.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_com.h"

namespace {

constexpr int kLanguageJapanese = 1;
constexpr int kLanguageEnglish = 2;

char g_windowps[] = "menu    windowps";
char g_compass[] = "menu    compass ";
char g_scroll[] = "menu    scroll  ";
char g_keytops[] = "menu    keytops3";
char g_frames[] = "menu    frames  ";
char g_framesUs[] = "menu    framesus";
char g_magicon[] = "menu    magicon ";

}  // namespace

QeMenuShapeFile* l_ShapeTbl[kObGraShapeGroups] = {};
char* l_ShapeResource[kObGraShapeGroups + 1] = {g_windowps, g_compass, g_scroll, g_keytops, g_frames, g_magicon, nullptr};
char* l_ShapeResourceE[kObGraShapeGroups + 1] = {g_windowps, g_compass, g_scroll, g_keytops, g_framesUs, g_magicon, nullptr};

CShape* DuShapeOf(QeMenuShapeFile* f, int i) {
  // Negative numbers are refused before the cast, which would turn -1 into 4294967295.
  return f && i >= 0 ? static_cast<CShape*>((*f)[static_cast<u32>(i)]) : nullptr;
}

void ObGraInitShape() {
  // Cleared first so that a change to an unsupported language leaves no files of the earlier one.
  for (QeMenuShapeFile*& f : l_ShapeTbl) f = nullptr;
  switch (KvLanguage()) {
    case kLanguageJapanese:
      ObComGetShapeTbl(l_ShapeResource, l_ShapeTbl);
      break;
    case kLanguageEnglish:
      ObComGetShapeTbl(l_ShapeResourceE, l_ShapeTbl);
      break;
    default:
      break;
  }
}

QeMenuShapeFile* ObGraGetShapeData(int group) {
  return group >= 0 && group < kObGraShapeGroups ? l_ShapeTbl[group] : nullptr;
}

CShape* ObGraGetShape(int group, int n) { return DuShapeOf(ObGraGetShapeData(group), n); }

CShape* ObGraGetFrameShape(int n) { return DuShapeOf(g_DuMenuMng.m_FrameShape, n); }

void ObGraDrawText(OBGRATEXT* items, int x, int y, int count) {
  if (!items) return;
  for (int i = 0; i < count; ++i) mojishadow(x + items[i].x, y + items[i].y, items[i].pText, 0x80808080u);
}

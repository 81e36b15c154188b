#include "main/ui/ob_gra.h"

QeMenuShapeFile* l_ShapeTbl[kObGraShapeGroups] = {};

CShape* DuShapeOf(QeMenuShapeFile* f, int i) {
  return f && i >= 0 ? static_cast<CShape*>((*f)[static_cast<u32>(i)]) : nullptr;
}

void ObGraInitShape() {}
CShape* ObGraGetShape(int, int) { return nullptr; }
QeMenuShapeFile* ObGraGetShapeData(int) { return nullptr; }
CShape* ObGraGetFrameShape(int) { return nullptr; }
void ObGraDrawText(OBGRATEXT*, int, int, int) {}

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

void ObAnm::Set(QeMenuShapeFile* file, OBGRAANM* steps) {
  m_pShape = file;
  m_pDat = steps;
  m_idx = -1;
  m_wait = 1;
}
void ObAnm::Exec() {}
CShape* ObAnm::GetShape() { return nullptr; }
void ObAnm::Draw(int, int) {}

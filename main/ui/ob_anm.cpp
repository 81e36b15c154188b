#include "main/ui/ob_gra.h"

void ObAnm::Set(QeMenuShapeFile* file, OBGRAANM* steps) {
  m_pShape = file;
  m_pDat = steps;
  m_idx = -1;
  m_wait = 1;
}
void ObAnm::Exec() {}
CShape* ObAnm::GetShape() { return nullptr; }
void ObAnm::Draw(int, int) {}

#include "main/render/db.h"
#include "main/ui/ob_gra.h"

namespace {
constexpr u32 kNeutral = 0x80808080u;
}  // namespace

void ObAnm::Set(QeMenuShapeFile* file, OBGRAANM* steps) {
  m_pShape = file;
  m_pDat = steps;
  m_idx = -1;
  m_wait = 1;
}

// The current step's frames run down by the last frame's count; one step is taken at most per
// call. The end marker sends the animation back to step 0, which then shows for its full time.
void ObAnm::Exec() {
  if (!m_pDat) return;
  m_wait -= qedb.neck;
  if (m_wait > 0) return;
  ++m_idx;
  if (m_pDat[m_idx].cmd == -1) m_idx = 0;
  m_wait = m_pDat[m_idx].param;
}

CShape* ObAnm::GetShape() {
  if (!m_pShape || !m_pDat || m_idx < 0) return nullptr;
  return DuShapeOf(m_pShape, m_pDat[m_idx].cmd);
}

void ObAnm::Draw(int x, int y) {
  if (CShape* s = GetShape()) s->Draw(x, y, kNeutral, 0, 0);
}

#include "main/ui/du_draw_ctrl.h"

// The frame drawer is made and owned by the drawing, which does not exist yet: nothing to free.
CDuDrawCtrlFrame::~CDuDrawCtrlFrame() { m_pObWindow = nullptr; }

void CDuDrawCtrlFrame::SetResourceData(CDuMenuFrame* mf) {
  m_pMF = mf;
  if (!mf) return;
  m_Width = mf->w();
  m_Height = mf->h();
}

void CDuDrawCtrlFrame::LocateCalc(int x, int y, char) {
  if (!m_pMF) return;
  m_LocX = static_cast<s16>(m_pMF->x() + x);
  m_LocY = static_cast<s16>(m_pMF->y() + y);
  m_UpX = m_pMF->x();
  m_UpY = m_pMF->y();
  m_pHelpMsg = m_pMF->m_pHelpMsg;
  m_pTitleMsg = m_pMF->m_pTitleMsg;
}

void CDuDrawCtrlButton::SetMenuCtrlID(ENUM_MENUCTRL_ID id) {
  switch (id) {
    case DU_MENUCTRL_DUMMY:
    case DU_MENUCTRL_NOFORCUS:
    case DU_MENUCTRL_DISABLE:
    case DU_MENUCTRL_ENABLE:
      m_DelayTime = 0;
      m_MenuCtrlID = id;
      m_DefaultCtrlID = id;
      break;
    case DU_MENUCTRL_ONCURSOL:
      m_DelayTime = 0;
      m_MenuCtrlID = id;
      break;
    case DU_MENUCTRL_ONDOWN:
      m_DelayTime = 2;
      m_MenuCtrlID = id;
      break;
    case DU_MENUCTRL_NORMAL:
      m_DelayTime = 0;
      m_MenuCtrlID = m_DefaultCtrlID;
      break;
    default:
      break;
  }
}

void CDuDrawCtrlButton::SetResourceData(CDuMenuButton* mb) {
  m_pMB = mb;
  if (!mb) return;
  m_ButtonNo = mb->buttonNo();
  m_pHelpMsg = mb->m_pHelpMsg && *mb->m_pHelpMsg ? mb->m_pHelpMsg : nullptr;
  m_pTitleMsg = mb->m_pTitleMsg && *mb->m_pTitleMsg ? mb->m_pTitleMsg : nullptr;
}

void CDuDrawCtrlButton::LocateCalc(int x, int y, char) {
  if (!m_pMB) return;
  m_LocX = static_cast<s16>(x + m_pMB->x());
  m_LocY = static_cast<s16>(y + m_pMB->y());
  m_Width = m_pMB->w();
  m_Height = m_pMB->h();
}

void CDuDrawCtrlButton::StepPressTimer(bool pointerOutside) {
  if (m_DelayTime > 0) {
    if (--m_DelayTime == 0) m_MenuCtrlID = m_IsOnCursol ? DU_MENUCTRL_ONCURSOL : m_DefaultCtrlID;
  } else if (m_DelayTime < 0 && pointerOutside) {
    m_MenuCtrlID = m_DefaultCtrlID;
    m_DelayTime = 0;
  }
}

void CDuDrawCtrlCursol::LocateCalc(const CDuDrawCtrlButton* b) {
  if (!b || !m_pMC || !b->m_pMB) return;
  m_LocX = static_cast<s16>(b->m_LocX + b->m_pMB->cursolX() + m_pMC->m_x);
  m_LocY = static_cast<s16>(b->m_LocY + b->m_pMB->cursolY() + m_pMC->m_y);
}

#include "main/ui/du_spool_msg.h"

#include "main/ui/du_menu_ctrl.h"

CDuSpoolMsgBase* g_pDuEventMsg = nullptr;
CDuSpoolMsg* g_pDuSpoolMsg = nullptr;

void CDuSpoolMsgBase::PresetEventMessageMode(char, short, short) {}

void CDuSpoolMsgBase::EnableDraw() { ++m_EnableDrawCalls; }

void CDuSpoolMsg::EnableChatDraw(int lineNo) {
  m_ReleasedLineNo = lineNo;
  ++m_EnableChatDrawCalls;
}

char CDuSpoolMsg::IsActive() const {
  if (!IsDrawWindow() || !m_pParentMCD) return 0;
  const CDuDrawCtrlFrame* f = m_pParentMCD->GetDrawCtrlFrame();
  if (!f || f->m_fadeMode == 1 || f->m_fadeMode == 2) return 0;
  return 1;
}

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

namespace {
// Copies text into a buffer of n bytes, cut to it and terminated.
void keep(char* out, int n, const char* text) {
  int i = 0;
  if (text)
    for (; i < n - 1 && text[i]; ++i) out[i] = text[i];
  out[i] = '\0';
}
}  // namespace

int CDuSpoolMsg::CreateSpoolMsg(const char* text, DU_LOGDATAHEDDER* hdr) {
  keep(m_text, kTextBytes, text);
  m_hdr = hdr ? *hdr : DU_LOGDATAHEDDER{};
  m_hasData = 1;
  return 1;
}

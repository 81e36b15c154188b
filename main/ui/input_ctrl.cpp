#include "main/ui/input_ctrl.h"

#include "main/ui/menu_mng.h"

CDuInputCtrl* g_pDuInputCtrl = nullptr;

void CDuInputCtrl::Loop() {}

int CDuInputCtrl::KeyEventRecvCallBack(u32 kind, void (*fn)(u32, u32)) {
  if (kind >= 4) return 0;
  key_event_recv[kind] = fn;
  return 1;
}

void CDuInputCtrl::FreeNotice() {
  if (key_event_recv[1]) key_event_recv[1](0, 0);
}

void CDuInputCtrl::OnIntoBattle() { ResetAllFlg(); }

void CDuInputCtrl::ResetCallBack() {
  if (m_pCancelCallBack) m_pCancelCallBack(0, nullptr);
  m_pCancelCallBack = nullptr;
  m_pActionCallBack = nullptr;
}

void CDuInputCtrl::ResetAllFlg() {
  m_DefaultMode = 0;
  g_DuMenuMng.SetCurMCD(nullptr);
}


/*
 * Runs the countdown and raises m_IsBindOK for another part of the program to read. OpenDeadBind
 * sets the step count, OnDrawCalc takes frame steps off it and OnDrawPrimitive prints what is
 * left. OnKeyDown opens the shared yes/no dialog, whose static callback finds the window again
 * through g_pDuDeadBind.
 */
#include "main/windows/status/dead_bind.h"

#include <cstdio>

#include "main/core/app.h"
#include "main/text/command.h"
#include "main/text/strings.h"
#include "main/ui/du_log_window.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"
#include "main/ui/yesno.h"

CDuDeadBind* g_pDuDeadBind = nullptr;

namespace {

constexpr u32 kNeutral = 0x80808080u;
constexpr int kSwitchDead = 0x800;
constexpr short kKeyOk = 5, kKeyCancel = 6;
constexpr short kTimeX = 75, kTimeY = 6;
// String page 14, text 71: the return question.
constexpr int kDialogPage = 14, kReturnQuestion = 71;

// The yes/no dialog is one global object, so the callback it holds tells whose question it is
// showing.
bool ownQuestion() { return g_pRoWndYesno && g_pRoWndYesno->GetCallback() == CDuDeadBind::DeadBindCallBack; }

}  // namespace

CDuDeadBind::~CDuDeadBind() {
  ReleaseInstance();
}

void CDuDeadBind::OpenDeadBind(u16 seconds) {
  g_DuMenuMng.OnMenuSwitchCtrl(kSwitchDead);
  g_DuMenuMng.CreateDrawMenu(kDeadBindMenuId, 1, 0);
  m_time = seconds * kStepsPerSecond;
}

void CDuDeadBind::CloseDeadBind() { g_DuMenuMng.DestroyDrawMenu(kDeadBindMenuId); }

void CDuDeadBind::DeadBindCallBack(void*, char yes) {
  // A "no" changes nothing: the count goes on and the question can be asked again. A "yes" sets
  // the flag but does not close the window here.
  if (yes && g_pDuDeadBind) g_pDuDeadBind->m_IsBindOK = 1;
}

void CDuDeadBind::OnInitialUpdatePrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (w) {
    if (app.lang_kind == LANGUAGE_ENGLISH) w->UpdateMenuFrameSize_forUS();
    w->GetWindowLocate(m_Rect);
  }
  m_IsBindOK = 0;
  CommandFilterDown(true);
}

void CDuDeadBind::OnUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->GetWindowLocate(m_Rect);
}

void CDuDeadBind::OnDestroyPrimitive() {
  // Only the return question: another's question open on the dialog is not this window's.
  if (ownQuestion() && g_pRoWndYesno->IsDrawWindow()) g_pRoWndYesno->Close(0);
  CommandFilterDown(false);
}

void CDuDeadBind::OnDrawPrimitive() {
  char text[16];
  // Integer division drops the part second: 7199 steps give 119 seconds, drawn as "1:59".
  std::snprintf(text, sizeof text, "%d:%02d", m_time / kStepsPerSecond / 60, m_time / kStepsPerSecond % 60);
  RoDrawString(static_cast<short>(m_Rect.left + kTimeX), static_cast<short>(m_Rect.top + kTimeY), text, kNeutral);
}

void CDuDeadBind::OnKeyDown(short key, short) {
  if (key == kKeyOk) {
    if (g_pRoWndYesno) g_pRoWndYesno->Open(DeadBindCallBack, this, VmStrGet(kDialogPage, kReturnQuestion), 0, nullptr, 1);
  } else if (key == kKeyCancel) {
    if (g_pDrawMessageWindow) g_pDrawMessageWindow->m_reqLineDecrement = 1;
  }
}

void CDuDeadBind::OnDrawCalc(char) {
  m_time -= DuFrameNeck();
  // Exactly 0 does not end the count yet: 1 step left less 2 gives -1, which does. The time is
  // then put back to 0, so a later draw cannot show a negative value.
  if (m_time < 0) {
    m_IsBindOK = 1;
    m_time = 0;
    if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
  }
}

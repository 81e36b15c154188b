#include "main/ui/du_menu_ctrl.h"

#include "main/sound/sound.h"
#include "main/ui/du_help.h"
#include "main/ui/du_primitive.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"

namespace {

constexpr u32 kPropNoCancelClose = 0x2;
constexpr u32 kPropNoCursolRestore = 0x10000;
constexpr s16 kCloseFrames = 25;
constexpr s16 kPressedFrames = 9;
constexpr u8 kMenuTargetLockBit = 0x01;

DuMenuSounds g_sounds{QeSePlayCursor, QeSePlayClick, QeSePlayCancel, QeSePlayBeep};

void play(int (*sound)()) {
  if (sound) sound();
}

bool nonEmpty(const char* s) { return s && *s; }

template <class T>
T* elementOf(CDuObject* ob, s16 kind) {
  return ob && ob->m_RecKind == kind ? static_cast<T*>(ob) : nullptr;
}

}  // namespace

void DuSetMenuSounds(const DuMenuSounds& sounds) { g_sounds = sounds; }
const DuMenuSounds& DuGetMenuSounds() { return g_sounds; }

bool DuMousePointerInUse() { return false; }
void DuMouseRequestJumpWindow(CDuMenuCtrlData*) {}

CDuMenuCtrlData::~CDuMenuCtrlData() {
  deleteElements();
  m_pMD = nullptr;
  m_func = nullptr;
  m_pObScrollBar = nullptr;
}

// Elements are deleted through their own types (CDuObject has no virtual destructor).
void CDuMenuCtrlData::deleteElements() {
  for (__POSITION* pos = m_DrawShapes.GetHeadPosition(); pos;) {
    CDuObject* ob = m_DrawShapes.GetNext(pos);
    if (auto* f = elementOf<CDuDrawCtrlFrame>(ob, kDuDrawFrame)) {
      delete f;
    } else if (auto* b = elementOf<CDuDrawCtrlButton>(ob, kDuDrawButton)) {
      delete b;
    } else if (auto* c = elementOf<CDuDrawCtrlCursol>(ob, kDuDrawCursol)) {
      delete c;
    }
  }
  m_DrawShapes.RemoveAll();
  m_pCurDCB = nullptr;
}

void CDuMenuCtrlData::SetResourceData(CDuMenuData* md) {
  m_pMD = md;
  if (!md) return;
  if (CDuMenuFrame* mf = md->GetFrame()) {
    auto* f = new CDuDrawCtrlFrame;
    if (!f) return;
    f->SetResourceData(mf);
    f->LocateCalc(0, 0, m_isZoom);
    m_LocX = f->m_LocX;
    m_LocY = f->m_LocY;
    m_ZurRect = DURECT{f->m_LocX, f->m_LocY, f->m_LocX + f->m_Width, f->m_LocY + f->m_Height};
    m_OrgZurRect = m_ZurRect;
    if (!m_DrawShapes.AddTail(f)) {
      delete f;
      return;
    }
  }
  for (short i = 1; i <= md->m_ButtonNum; ++i) {
    CDuMenuButton* mb = md->GetButton(i);
    if (!mb) break;
    auto* b = new CDuDrawCtrlButton;
    if (!b) return;
    b->SetResourceData(mb);
    b->LocateCalc(m_LocX, m_LocY, m_isZoom);
    if (!m_DrawShapes.AddTail(b)) {
      delete b;
      return;
    }
    ++m_ButtonSuu;
    if (b->m_ButtonNo == m_CursolNum) m_pCurDCB = b;
  }
  if (CDuMenuCursol* mc = md->GetCursol()) {
    auto* c = new CDuDrawCtrlCursol;
    if (!c) return;
    c->SetResourceData(mc);
    c->LocateCalc(m_pCurDCB);
    if (!m_DrawShapes.AddTail(c)) {
      delete c;
      return;
    }
  }
  SetCursolNoSelect(1);
}

void CDuMenuCtrlData::RemoveResourceData() {
  deleteElements();
  m_pMD = nullptr;
}

void CDuMenuCtrlData::Reinit() {
  if (g_pDuInputCtrl) g_pDuInputCtrl->m_MenuTargetLock = static_cast<s16>(g_pDuInputCtrl->m_MenuTargetLock - m_TargetLockIncCnt);
  m_TargetLockIncCnt = 0;
  m_WishDelete = 0;
  m_ReqestDestroy = 0;
}

void CDuMenuCtrlData::AddPrimitive(CDuMenuPrimitive*) {
  if (m_pMP) m_pMP->m_pParentMCD = this;
}

void CDuMenuCtrlData::RemovePrimitive() {
  if (!m_pMP) return;
  m_pMP->OnRemovePrimitive();
  m_pMP->m_pParentMCD = nullptr;
  m_pMP = nullptr;
}

void CDuMenuCtrlData::DestroyPrimitive() {
  if (m_pMP) m_pMP->OnDestroyPrimitive();
}

void CDuMenuCtrlData::OnTargetLost() {
  if (m_pMP) m_pMP->OnTargetLost();
}

void CDuMenuCtrlData::DummyTitleButton() {
  if (m_ButtonSuu > 0) SetButtonStatus(DU_MENUCTRL_DUMMY, m_ButtonSuu);
}

void CDuMenuCtrlData::OnCalc() {
  tagPOINT p;
  g_DuMenuMng.GetMousePoint(p);
  for (__POSITION* pos = m_DrawShapes.GetHeadPosition(); pos;) {
    auto* b = elementOf<CDuDrawCtrlButton>(m_DrawShapes.GetNext(pos), kDuDrawButton);
    if (!b) continue;
    const bool inside = p.x >= b->m_LocX && p.x <= b->m_LocX + b->m_Width && p.y >= b->m_LocY &&
                        p.y <= b->m_LocY + b->m_Height;
    b->StepPressTimer(!inside);
  }
  const int neck = DuFrameNeck();
  if (m_MenuCtrlID == DU_MENUCTRL_CLOSE) {
    if (m_CloseWaitNeckTime > 0) {
      m_CloseWaitNeckTime = static_cast<s16>(m_CloseWaitNeckTime - neck);
    } else if (m_CloseWindowNeckTime > 0) {
      m_CloseWindowNeckTime = static_cast<s16>(m_CloseWindowNeckTime - neck);
    } else if (m_ReqestDestroy) {
      m_WishDelete = 1;
      return;
    }
  }
  if (m_ActiveButtonNeckTime > 0) {
    m_ActiveButtonNeckTime = static_cast<s16>(m_ActiveButtonNeckTime - neck);
    if (m_ActiveButtonNeckTime < 0) m_ActiveButtonNeckTime = 0;
  }
}

const char* CDuMenuCtrlData::OnKeyDown(short code) {
  const char* r = nullptr;
  if (m_MenuCtrlID == DU_MENUCTRL_CLOSE || m_InputDelay > 0) return nullptr;
  CDuDrawCtrlButton* b = cursolButton();
  if (b && b->m_MenuCtrlID == DU_MENUCTRL_DUMMY) return nullptr;
  if (m_MenuCtrlStatus != 0) {
    if (m_IsWaiting && code != 6) return nullptr;
    switch (code) {
      case 1:
      case 2:
      case 3:
      case 4: {
        if (!m_EnableCursolMove || m_ButtonSuu <= 0) break;
        short t = m_pMD ? m_pMD->GetJumpTag(m_CursolNum, code) : 0;
        // A target that names no button of the window is a layout fault: the cursor stays.
        if (t <= 0 || t > m_ButtonSuu) t = m_CursolNum;
        m_OnKey_AtDisableMove = t == m_CursolNum ? code : 0;
        SetCursolNoSelect(t);
        if (m_EnableSeCursol && m_OnKey_AtDisableMove == 0) play(g_sounds.cursor);
        m_CursolNum = t;
        break;
      }
      case 5:
        if (m_EnableSeOk) {
          if (b && b->m_MenuCtrlID == DU_MENUCTRL_DISABLE) {
            play(g_sounds.beep);
          } else {
            play(g_sounds.click);
          }
        }
        if (!b) break;
        if (b->m_MenuCtrlID == DU_MENUCTRL_DISABLE) return nullptr;
        b->m_MenuCtrlID = DU_MENUCTRL_ONDOWN;
        r = m_pMD ? m_pMD->GetCommand(m_CursolNum) : nullptr;
        m_ActiveButtonNeckTime = kPressedFrames;
        break;
      case 9:
        if (!b) break;
        if (m_EnableSeCursol) play(g_sounds.cursor);
        if (b->m_MenuCtrlID == DU_MENUCTRL_DISABLE) return nullptr;
        b->SetMenuCtrlID(DU_MENUCTRL_ONDOWN);
        break;
      case 6:
        if (m_EnableSeCancel) play(g_sounds.cancel);
        if (!(m_MenuProperty & kPropNoCancelClose)) {
          g_DuMenuMng.DestroyDrawMenu(this, 1);
          return nullptr;
        }
        break;
      default:
        break;
    }
  }
  if (m_pMP && m_MenuCtrlID != DU_MENUCTRL_CLOSE && m_pMD && g_DuMenuMng.IsEnableCreateDrawMenu(m_pMD->m_ID))
    m_pMP->OnKeyDown(code, m_CursolNum);
  return r;
}

void CDuMenuCtrlData::moveCursol(short n, bool pointerEffects, char moveMouse) {
  if (n <= 0) n = 1;
  if (n > m_ButtonSuu) n = m_ButtonSuu;
  if (n != m_CursolNum) {
    if (CDuDrawCtrlButton* old = cursolButton()) {
      old->m_IsOnCursol = 0;
      if (old->m_MenuCtrlID != DU_MENUCTRL_DISABLE) old->SetMenuCtrlID(DU_MENUCTRL_NORMAL);
    }
    if (CDuDrawCtrlButton* nb = GetDrawCtrlButton(n)) {
      nb->m_IsOnCursol = 1;
      if (nb->m_MenuCtrlID != DU_MENUCTRL_DISABLE) nb->SetMenuCtrlID(DU_MENUCTRL_ONCURSOL);
      m_CursolNum = n;
      RepositionCursol(n);
      if (pointerEffects && DuMousePointerInUse()) OnKeyDown(9);
    }
    // Sending the pointer to the button's centre needs the drawing's button points: not yet.
    (void)moveMouse;
  }
  SetButtonHelp();
}

void CDuMenuCtrlData::SetCursol(short n, char moveMouse) { moveCursol(n, true, moveMouse); }
void CDuMenuCtrlData::SetCursolNoSelect(short n) { moveCursol(n, false, 0); }

void CDuMenuCtrlData::RepositionCursol(short n) {
  CDuDrawCtrlButton* b = GetDrawCtrlButton(n);
  if (!b) return;
  for (__POSITION* pos = m_DrawShapes.GetHeadPosition(); pos;)
    if (auto* c = elementOf<CDuDrawCtrlCursol>(m_DrawShapes.GetNext(pos), kDuDrawCursol)) c->LocateCalc(b);
  m_pCurDCB = b;
}

void CDuMenuCtrlData::SaveCursolInfo() {
  CDuDrawCtrlButton* b = cursolButton();
  if (!m_pMD || !b || b->m_MenuCtrlID == DU_MENUCTRL_DUMMY || b->m_DefaultCtrlID == DU_MENUCTRL_NOFORCUS) return;
  m_pMD->SetLastCursol(m_CursolNum, m_CursolOption);
}

void CDuMenuCtrlData::LoadCursolInfo() {
  short n = 1;
  if (!(m_MenuProperty & kPropNoCursolRestore) && m_pMD) m_pMD->GetLastCursol(&n, &m_CursolOption);
  if (n <= 0) n = 1;
  SetCursolNoSelect(n);
}

void CDuMenuCtrlData::SetButtonStatus(ENUM_MENUCTRL_ID id, int n) {
  if (CDuDrawCtrlButton* b = GetDrawCtrlButton(static_cast<short>(n))) b->SetMenuCtrlID(id);
}

ENUM_MENUCTRL_ID CDuMenuCtrlData::GetButtonStatus(int n) {
  CDuDrawCtrlButton* b = GetDrawCtrlButton(static_cast<short>(n));
  return b ? b->m_MenuCtrlID : DU_MENUCTRL_NORMAL;
}

CDuDrawCtrlButton* CDuMenuCtrlData::GetDrawCtrlButton(short n) {
  for (__POSITION* pos = m_DrawShapes.GetHeadPosition(); pos;) {
    auto* b = elementOf<CDuDrawCtrlButton>(m_DrawShapes.GetNext(pos), kDuDrawButton);
    if (b && b->m_ButtonNo == n) return b;
  }
  return nullptr;
}

CDuDrawCtrlFrame* CDuMenuCtrlData::GetDrawCtrlFrame() {
  for (__POSITION* pos = m_DrawShapes.GetHeadPosition(); pos;)
    if (auto* f = elementOf<CDuDrawCtrlFrame>(m_DrawShapes.GetNext(pos), kDuDrawFrame)) return f;
  return nullptr;
}

CDuDrawCtrlCursol* CDuMenuCtrlData::GetDrawCtrlCursol() {
  for (__POSITION* pos = m_DrawShapes.GetHeadPosition(); pos;)
    if (auto* c = elementOf<CDuDrawCtrlCursol>(m_DrawShapes.GetNext(pos), kDuDrawCursol)) return c;
  return nullptr;
}

void CDuMenuCtrlData::DisableDrawButton(short n, char keepHelp) {
  CDuDrawCtrlButton* b = GetDrawCtrlButton(n);
  if (!b) return;
  b->m_ButtonDrawStatus = 0;
  if (!keepHelp) b->m_ButtonDrawHelpStatus = 0;
}

void CDuMenuCtrlData::EnableDrawButton(short n) {
  CDuDrawCtrlButton* b = GetDrawCtrlButton(n);
  if (!b) return;
  b->m_ButtonDrawStatus = 1;
  b->m_ButtonDrawHelpStatus = 1;
}

void CDuMenuCtrlData::DisableDrawButtonALL() {
  for (short n = 1; n <= m_ButtonSuu; ++n) DisableDrawButton(n, 0);
}

void CDuMenuCtrlData::EnableDrawButtonALL() {
  for (short n = 1; n <= m_ButtonSuu; ++n) EnableDrawButton(n);
}

void CDuMenuCtrlData::EnableButtonALL() {
  for (short n = 1; n <= m_ButtonSuu; ++n) SetButtonStatus(DU_MENUCTRL_NORMAL, n);
}

void CDuMenuCtrlData::SetButtonHelpString(short n, const char* text) {
  if (n < 1 || n > m_ButtonSuu) return;
  if (CDuDrawCtrlButton* b = GetDrawCtrlButton(n)) b->m_pUserHelpMsg = text;
  SetButtonHelp();
}

void CDuMenuCtrlData::SetButtonTitleString(short n, const char* text) {
  if (n < 1 || n > m_ButtonSuu) return;
  if (CDuDrawCtrlButton* b = GetDrawCtrlButton(n)) b->m_pUserTitleMsg = text;
  SetButtonHelp();
}

void CDuMenuCtrlData::SetFrameHelpString(const char* text) {
  if (CDuDrawCtrlFrame* f = GetDrawCtrlFrame()) f->m_pUserHelpMsg = text;
  SetButtonHelp();
}

void CDuMenuCtrlData::SetFrameTitleString(const char* text) {
  if (CDuDrawCtrlFrame* f = GetDrawCtrlFrame()) f->m_pUserTitleMsg = text;
  SetButtonHelp();
}

void CDuMenuCtrlData::SetButtonShape(short n, CShape* shape) {
  if (n < 1 || n > m_ButtonSuu) return;
  if (CDuDrawCtrlButton* b = GetDrawCtrlButton(n)) b->m_pUserShape = shape;
}

void CDuMenuCtrlData::CreateScrollBar(short, short) {}

char CDuMenuCtrlData::IsOnWindow(const tagPOINT& p) const {
  return p.x >= m_ZurRect.left && p.x <= m_ZurRect.right && p.y >= m_ZurRect.top && p.y <= m_ZurRect.bottom;
}

short CDuMenuCtrlData::IsOnButton(const tagPOINT& p, char* enabled) {
  if (!DuMousePointerInUse()) return -1;
  for (__POSITION* pos = m_DrawShapes.GetHeadPosition(); pos;) {
    auto* b = elementOf<CDuDrawCtrlButton>(m_DrawShapes.GetNext(pos), kDuDrawButton);
    if (!b) continue;
    b->m_IsOnMouse = 0;
    const s32 x = b->m_LocX + (b->m_pMB ? b->m_pMB->minX() : 0);
    const s32 y = b->m_LocY + (b->m_pMB ? b->m_pMB->minY() : 0);
    if (p.x < x || p.x > x + b->m_Width || p.y < y || p.y > y + b->m_Height) continue;
    if (b->m_MenuCtrlID == DU_MENUCTRL_DUMMY || !m_HaveMouseCtrl) continue;
    b->m_IsOnMouse = 1;
    if (enabled) *enabled = b->m_MenuCtrlID == DU_MENUCTRL_DISABLE ? 0 : 1;
    return b->m_ButtonNo;
  }
  return -1;
}

void CDuMenuCtrlData::SetButtonHelp() {
  if (g_DuMenuMng.m_pCurMCD != this) return;
  CDuDrawCtrlButton* b = cursolButton();
  if (!b || !b->m_ButtonDrawHelpStatus) return;
  const char* help = b->m_pUserHelpMsg ? b->m_pUserHelpMsg : b->m_pHelpMsg;
  if (nonEmpty(help) && g_pDuHelp) {
    g_pDuHelp->SetHelpString(help, 1);
    m_IsMostClearHelp = 1;
  } else if (g_pDuHelp) {
    CDuDrawCtrlFrame* f = GetDrawCtrlFrame();
    const char* text = f ? (f->m_pUserHelpMsg ? f->m_pUserHelpMsg : f->m_pHelpMsg) : nullptr;
    g_pDuHelp->SetHelpString(text, 1);
  }
  if (nonEmpty(b->m_pTitleMsg) && g_pDuTitle) {
    g_pDuTitle->SetMessage(b->m_pUserTitleMsg ? b->m_pUserTitleMsg : b->m_pTitleMsg, 1);
    m_IsMostClearTitle = 1;
  }
}

void CDuMenuCtrlData::InitialSetMessage() {
  if (g_DuMenuMng.m_pCurMCD != this) return;
  CDuDrawCtrlFrame* f = GetDrawCtrlFrame();
  if (!f) return;
  const char* help = f->m_pUserHelpMsg ? f->m_pUserHelpMsg : f->m_pHelpMsg;
  if (nonEmpty(help) && g_pDuHelp) {
    g_pDuHelp->SetHelpString(help, 1);
    m_IsMostClearHelp = 1;
  }
  if (nonEmpty(f->m_pTitleMsg) && g_pDuTitle) {
    g_pDuTitle->SetMessage(f->m_pUserTitleMsg ? f->m_pUserTitleMsg : f->m_pTitleMsg, 1);
    m_IsMostClearTitle = 1;
  }
}

void CDuMenuCtrlData::DestroySetMessage() {
  if (m_IsMostClearHelp) {
    if (g_pDuHelp) g_pDuHelp->SetHelpString(nullptr, 1);
    m_IsMostClearHelp = 0;
  }
  if (m_IsMostClearTitle) {
    if (g_pDuTitle) g_pDuTitle->SetMessage(nullptr, 1);
    m_IsMostClearTitle = 0;
  }
}

void CDuMenuCtrlData::OnActive(unsigned char active) {
  if (active == 1) {
    if (CDuDrawCtrlFrame* f = GetDrawCtrlFrame()) f->Active();
    InitialSetMessage();
    if (g_pDuInputCtrl) g_pDuInputCtrl->m_TargetLock |= kMenuTargetLockBit;
    SetButtonHelp();
  } else if (active == 0) {
    if (g_pDuInputCtrl) g_pDuInputCtrl->m_TargetLock &= static_cast<u8>(~kMenuTargetLockBit);
    DestroySetMessage();
  }
  if (m_pMP) m_pMP->OnActive(active);
}

void CDuMenuCtrlData::ReqWindowClose(char) {
  m_MenuCtrlID = DU_MENUCTRL_CLOSE;
  m_CloseWaitNeckTime = 0;
  m_CloseWindowNeckTime = m_EnableFrameAnim ? kCloseFrames : 0;
}

void CDuMenuCtrlData::CloseCallback() {
  if (m_func) m_func(m_CursolNum, m_closeCallbackParam);
}

char CDuMenuCtrlData::IsShow() {
  CDuDrawCtrlFrame* f = GetDrawCtrlFrame();
  return f && m_EnableWindowDraw && f->m_fadeMode == 0 ? 1 : 0;
}

void CDuMenuCtrlData::OnDraw() {
  OnCalc();
  if (m_InputDelay > 0) --m_InputDelay;
  if (m_pMP && m_EnablePrimitiveDraw && m_MenuCtrlID != DU_MENUCTRL_CLOSE) m_pMP->OnDrawPrimitive();
}

void CDuMenuCtrlData::ResizeWindow(short, short, short, short, char, char, char) {}
void CDuMenuCtrlData::RePosition(tagPOINT) {}
void CDuMenuCtrlData::RestoreWindow(char*) {}
void CDuMenuCtrlData::CenteringWindow() {}
void CDuMenuCtrlData::GetWindowLocate(DURECT& r) { r = m_ZurRect; }
char CDuMenuCtrlData::GetTargetButtonPoint(tagPOINT&) { return 0; }

/*
 * Runs one open menu window from its layout data to its last frame. The layout becomes a list of
 * draw elements, with the frame first, then the buttons, then the cursor, and later walks rely on
 * that order. Each draw call first advances the glides, timers and closing state, then paints the
 * elements, the attached primitive, the cursor and the scroll bar. Keys move the cursor or press a
 * button and are then passed on to the primitive. Closing is a state that the draw calls count
 * down; at its end the window is only flagged for deletion. The help line, title line, target lock
 * and sounds are shared with other windows.
 */
#include "main/ui/du_menu_ctrl.h"

#include "main/render/menu_shape.h"
#include "main/sound/sound.h"
#include "main/ui/du_help.h"
#include "main/ui/du_primitive.h"
#include "main/ui/du_spool_msg.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ob_packet.h"
#include "main/ui/ob_window.h"

namespace {

// With this bit the cancel key still sounds and still reaches the primitive, but no longer
// destroys the window.
constexpr u32 kPropNoCancelClose = 0x2;
constexpr u32 kPropShapeFrame = 0x20;
constexpr u32 kPropDrawOverEvent = 0x40;
// With this bit an enabled button is drawn highlighted only while the window is the current one.
constexpr u32 kPropSelectWhileCurrent = 0x80000;
constexpr u32 kPropFrameBlend40 = 0x800000;
constexpr u32 kPropNoCursolRestore = 0x10000;
constexpr s16 kCloseFrames = kDuZoomFrames;
constexpr s16 kPressedFrames = 9;
constexpr s16 kPopFrames = 20;
constexpr u8 kMenuTargetLockBit = 0x01;
// Marks that no resize is running. It must differ from the other negative values, since those make
// glideFrame jump to the requested rectangle.
constexpr s32 kNoResize = -999;

constexpr u32 kNeutral = 0x80808080u;
constexpr u32 kHighlight = 0x80805020u;
// Each byte is half of the one in kHighlight, so a disabled selection keeps the tint but is dimmer
// and half as opaque.
constexpr u32 kDisabledHighlight = 0x40402810u;
// The neutral colour at alpha 0x30, that is 48 of 128 or 37.5 percent opacity.
constexpr u32 kDisabled = 0x30808080u;
constexpr u32 kBlendGhost = 68;
constexpr u32 kBlendFrame40 = 40;

// Colour with the alpha byte from a 0..1 opacity (0x80 full) over the given colour bytes.
u32 withAlpha(float a, u32 rgb) { return static_cast<u32>(128.0f * a) << 24 | rgb; }

DuMenuSounds g_sounds{QeSePlayCursor, QeSePlayClick, QeSePlayCancel, QeSePlayBeep};

// A null entry in the sound table means silence, so a single sound can be switched off.
void play(int (*sound)()) {
  if (sound) sound();
}

bool nonEmpty(const char* s) { return s && *s; }

// Downcast by the element's kind tag, with no run-time type check. The kind passed must belong to
// T, or the cast yields a pointer of the wrong type. A null object or another kind gives null,
// which lets the list walks test one type after another.
template <class T>
T* elementOf(CDuObject* ob, s16 kind) {
  return ob && ob->m_RecKind == kind ? static_cast<T*>(ob) : nullptr;
}

}  // namespace

// Replaces the whole table, shared by the menu windows here; entries left null become silent.
void DuSetMenuSounds(const DuMenuSounds& sounds) { g_sounds = sounds; }
const DuMenuSounds& DuGetMenuSounds() { return g_sounds; }

CDuMenuCtrlData::~CDuMenuCtrlData() {
  deleteElements();
  m_pMD = nullptr;
  m_func = nullptr;
  // The bar came from DuHeapNew in CreateScrollBar, so it goes back through the matching call and
  // not through delete.
  DuHeapDelete(m_pObScrollBar);
  m_pObScrollBar = nullptr;
}

// Elements are deleted through their own types (CDuObject has no virtual destructor).
void CDuMenuCtrlData::deleteElements() {
  // GetNext moves pos on before the element is deleted, and the list nodes themselves stay until
  // RemoveAll.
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
  // This pointed at one of the buttons just deleted.
  m_pCurDCB = nullptr;
}

// Builds the elements in the order the rest depends on: buttons are placed from the frame's
// position, and the cursor from the button it stands on. A failure part way returns with the
// elements added so far, which deleteElements can still free.
void CDuMenuCtrlData::SetResourceData(CDuMenuData* md) {
  m_pMD = md;
  if (!md) return;
  if (CDuMenuFrame* mf = md->GetFrame()) {
    auto* f = new CDuDrawCtrlFrame;
    if (!f) return;
    f->SetResourceData(mf);
    f->LocateCalc(0, 0, m_isZoom);
    // The frame's calculated position becomes the origin for the buttons below.
    m_LocX = f->m_LocX;
    m_LocY = f->m_LocY;
    m_ZurRect = DURECT{f->m_LocX, f->m_LocY, f->m_LocX + f->m_Width, f->m_LocY + f->m_Height};
    // Kept apart from m_ZurRect, which moves with later resizes, so that CenteringWindow can start
    // from the layout's own place.
    m_OrgZurRect = m_ZurRect;
    // An element that did not get into the list would never be found by deleteElements, so it is
    // freed here. The same holds for buttons and the cursor.
    if (!m_DrawShapes.AddTail(f)) {
      delete f;
      return;
    }
  }
  // Button numbers start at 1, and the first missing one ends the loop.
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
    // Remembered before the cursor element is made, because its LocateCalc below needs this
    // button.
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

// Gives back the target locks this window has taken and clears both deletion flags. The count is
// zeroed so that a second call subtracts nothing.
void CDuMenuCtrlData::Reinit() {
  if (g_pDuInputCtrl) g_pDuInputCtrl->m_MenuTargetLock = static_cast<s16>(g_pDuInputCtrl->m_MenuTargetLock - m_TargetLockIncCnt);
  m_TargetLockIncCnt = 0;
  m_WishDelete = 0;
  m_ReqestDestroy = 0;
}

// Links m_pMP and not the argument, so the primitive must already be stored in m_pMP.
void CDuMenuCtrlData::AddPrimitive(CDuMenuPrimitive*) {
  if (m_pMP) m_pMP->m_pParentMCD = this;
}

void CDuMenuCtrlData::RemovePrimitive() {
  if (!m_pMP) return;
  // Called while m_pParentMCD is still set, so the primitive can reach its window one last time.
  // The object itself is not deleted here.
  m_pMP->OnRemovePrimitive();
  m_pMP->m_pParentMCD = nullptr;
  m_pMP = nullptr;
}

// Only notifies the primitive; the links in both directions stay until RemovePrimitive.
void CDuMenuCtrlData::DestroyPrimitive() {
  if (m_pMP) m_pMP->OnDestroyPrimitive();
}

void CDuMenuCtrlData::OnTargetLost() {
  if (m_pMP) m_pMP->OnTargetLost();
}

// Turns the button with the highest number into a dummy: it takes no keys, is not hit by the mouse
// and is drawn without highlight.
void CDuMenuCtrlData::DummyTitleButton() {
  if (m_ButtonSuu > 0) SetButtonStatus(DU_MENUCTRL_DUMMY, m_ButtonSuu);
}

// The resize glide of the frame: one step towards the requested rectangle while a resize runs
// (the near edges 1/1.8 of the way, at least a pixel; the far edges at the target), the target
// at once for a resize ended by window code; the window's rectangle follows the frame.
void CDuMenuCtrlData::glideFrame(CDuDrawCtrlFrame* f) {
  if (m_lastResizeNeck >= 0) {
    m_lastResizeNeck -= DuFrameNeck();
    auto glide = [](s16 req, s16 at) -> s16 {
      // From 100 towards 190 the step is 90 / 1.8 = 50, giving 150; the next is 40 / 1.8 = 22.2,
      // cut to 22, giving 172.
      float step = static_cast<float>(req - at) / 1.8f;
      // A step below one pixel would be cut to 0 and the edge would stop short of its target. At
      // distance 1 the step is 0.56 and becomes 1.
      if (step > -1.0f && step < 1.0f && req != at) step = req < at ? -1.0f : 1.0f;
      return static_cast<s16>(at + static_cast<int>(step));
    };
    f->m_LocX = glide(m_reqX, f->m_LocX);
    f->m_LocY = glide(m_reqY, f->m_LocY);
    // The size is taken from the far edge, so that edge holds still while the near one glides.
    // With a request of x 190 and width 100 and the frame at 150, the width is 140 and the right
    // edge 290.
    f->m_Width = static_cast<s16>(m_reqX + m_reqW - f->m_LocX);
    f->m_Height = static_cast<s16>(m_reqY + m_reqH - f->m_LocY);
  } else if (m_lastResizeNeck != kNoResize) {
    f->m_LocX = m_reqX;
    f->m_LocY = m_reqY;
    f->m_Width = m_reqW;
    f->m_Height = m_reqH;
  }
  m_ZurRect = DURECT{f->m_LocX, f->m_LocY, f->m_LocX + f->m_Width, f->m_LocY + f->m_Height};
}

// Advances the window by one step; OnDraw calls it before painting. The frame comes first in the
// list, so buttons and cursor follow the position it has just glided to.
void CDuMenuCtrlData::OnCalc() {
  CDuDrawCtrlFrame* frame = nullptr;
  for (__POSITION* pos = m_DrawShapes.GetHeadPosition(); pos;) {
    CDuObject* ob = m_DrawShapes.GetNext(pos);
    if (auto* f = elementOf<CDuDrawCtrlFrame>(ob, kDuDrawFrame)) {
      f->ShapeCalc(m_isZoom);
      glideFrame(f);
      if (!frame) frame = f;
    } else if (auto* b = elementOf<CDuDrawCtrlButton>(ob, kDuDrawButton)) {
      // Elements are placed anew only while a resize runs. The button falls back to the window's
      // own origin if no frame has come before it.
      if (m_lastResizeNeck != kNoResize)
        b->LocateCalc(frame ? frame->m_LocX : m_LocX, frame ? frame->m_LocY : m_LocY, m_isZoom);
      b->ShapeCalc(m_isZoom);
    } else if (auto* c = elementOf<CDuDrawCtrlCursol>(ob, kDuDrawCursol)) {
      if (m_lastResizeNeck != kNoResize) c->LocateCalc(m_pCurDCB);
      c->ShapeCalc();
    }
  }
  // Done after the loop, so the step in which the counter runs out still moves the buttons and the
  // cursor. After ResizeWindow has set 0, glideFrame takes it below zero, the elements are placed,
  // and only then does the resize end.
  if (m_lastResizeNeck <= 0) m_lastResizeNeck = kNoResize;

  const int neck = DuFrameNeck();
  // The phases of closing run one after another, one branch per call: the wait, the shrinking,
  // then the deletion flag. Without m_ReqestDestroy the window stays closed but is never flagged.
  if (m_MenuCtrlID == DU_MENUCTRL_CLOSE) {
    if (m_CloseWaitNeckTime > 0) {
      m_CloseWaitNeckTime = static_cast<s16>(m_CloseWaitNeckTime - neck);
    } else if (m_CloseWindowNeckTime > 0) {
      m_CloseWindowNeckTime = static_cast<s16>(m_CloseWindowNeckTime - neck);
    } else if (m_ReqestDestroy) {
      // Only a flag, so the object remains valid for the rest of this draw call.
      m_WishDelete = 1;
      return;
    }
  }
  if (m_ActiveButtonNeckTime > 0) {
    m_ActiveButtonNeckTime = static_cast<s16>(m_ActiveButtonNeckTime - neck);
    // The step can be larger than what is left: 1 - 2 gives -1, which becomes 0.
    if (m_ActiveButtonNeckTime < 0) m_ActiveButtonNeckTime = 0;
  }
}

// Handles one key and returns the button's command for code 5, otherwise null. Codes 1 to 4 move
// the cursor, 5 presses, 6 cancels, and 9 reports that the cursor was moved while the mouse
// pointer is in use. A closing window, a running input delay or a dummy under the cursor swallows
// the key entirely. With m_MenuCtrlStatus at 0 the built-in handling is skipped, but the primitive
// can still receive the key.
const char* CDuMenuCtrlData::OnKeyDown(short code) {
  const char* r = nullptr;
  if (m_MenuCtrlID == DU_MENUCTRL_CLOSE || m_InputDelay > 0) return nullptr;
  CDuDrawCtrlButton* b = cursolButton();
  if (b && b->m_MenuCtrlID == DU_MENUCTRL_DUMMY) return nullptr;
  if (m_MenuCtrlStatus != 0) {
    // While waiting, only cancel gets through; the other keys do not reach the primitive either.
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
        // Holds the direction key that could not move the cursor, or 0 after a real move; the
        // sound below depends on it.
        m_OnKey_AtDisableMove = t == m_CursolNum ? code : 0;
        // Must come before m_CursolNum is set: moveCursol compares against the old number and
        // would otherwise leave the highlight and the cursor element where they are.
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
        // A disabled button beeps at most; the press yields no command and is not passed to the
        // primitive.
        if (b->m_MenuCtrlID == DU_MENUCTRL_DISABLE) return nullptr;
        b->m_MenuCtrlID = DU_MENUCTRL_ONDOWN;
        r = m_pMD ? m_pMD->GetCommand(m_CursolNum) : nullptr;
        // Starts the countdown during which drawButton shows the pop instead of the normal
        // highlight.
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
          // Leaves at once, so the primitive of a window being destroyed does not get this key.
          return nullptr;
        }
        break;
      default:
        break;
    }
  }
  // The primitive is told after the built-in handling and so sees the new cursor number. The
  // closing state is tested again because the calls above may have changed it.
  if (m_pMP && m_MenuCtrlID != DU_MENUCTRL_CLOSE && m_pMD && g_DuMenuMng.IsEnableCreateDrawMenu(m_pMD->m_ID))
    m_pMP->OnKeyDown(code, m_CursolNum);
  return r;
}

// Common path of both cursor setters. The number is held within the buttons: with 5 buttons, 9
// becomes 5 and -1 becomes 1, while a window without buttons ends at 0. m_CursolNum changes only
// when the button is found.
void CDuMenuCtrlData::moveCursol(short n, bool pointerEffects, char moveMouse) {
  if (n <= 0) n = 1;
  if (n > m_ButtonSuu) n = m_ButtonSuu;
  if (n != m_CursolNum) {
    if (CDuDrawCtrlButton* old = cursolButton()) {
      old->m_IsOnCursol = 0;
      // A disabled button keeps its state when the cursor leaves or arrives; otherwise passing
      // over it would enable it.
      if (old->m_MenuCtrlID != DU_MENUCTRL_DISABLE) old->SetMenuCtrlID(DU_MENUCTRL_NORMAL);
    }
    if (CDuDrawCtrlButton* nb = GetDrawCtrlButton(n)) {
      nb->m_IsOnCursol = 1;
      if (nb->m_MenuCtrlID != DU_MENUCTRL_DISABLE) nb->SetMenuCtrlID(DU_MENUCTRL_ONCURSOL);
      m_CursolNum = n;
      RepositionCursol(n);
      // Comes after m_CursolNum is updated, so the primitive receives the new button. Code 9 does
      // not move the cursor, so this does not recurse.
      if (pointerEffects && DuMousePointerInUse()) OnKeyDown(9);
    }
    // Sending the pointer to the button's centre needs the mouse object's glide: not yet.
    (void)moveMouse;
  }
  // Runs even when the cursor stays where it is, so a repeated call refreshes the help text.
  SetButtonHelp();
}

void CDuMenuCtrlData::SetCursol(short n, char moveMouse) { moveCursol(n, true, moveMouse); }
// Moves without sending code 9. OnKeyDown uses this form, so a direction key is not reported a
// second time as a pointer move.
void CDuMenuCtrlData::SetCursolNoSelect(short n) { moveCursol(n, false, 0); }

// Moves the cursor element and m_pCurDCB together; a number without a button changes neither.
void CDuMenuCtrlData::RepositionCursol(short n) {
  CDuDrawCtrlButton* b = GetDrawCtrlButton(n);
  if (!b) return;
  for (__POSITION* pos = m_DrawShapes.GetHeadPosition(); pos;)
    if (auto* c = elementOf<CDuDrawCtrlCursol>(m_DrawShapes.GetNext(pos), kDuDrawCursol)) c->LocateCalc(b);
  m_pCurDCB = b;
}

// Stores the position in the menu data, where LoadCursolInfo looks for it. Dummy and NOFORCUS
// buttons are not stored, so a restore does not come back to them.
void CDuMenuCtrlData::SaveCursolInfo() {
  CDuDrawCtrlButton* b = cursolButton();
  if (!m_pMD || !b || b->m_MenuCtrlID == DU_MENUCTRL_DUMMY || b->m_DefaultCtrlID == DU_MENUCTRL_NOFORCUS) return;
  m_pMD->SetLastCursol(m_CursolNum, m_CursolOption);
}

void CDuMenuCtrlData::LoadCursolInfo() {
  short n = 1;
  if (!(m_MenuProperty & kPropNoCursolRestore) && m_pMD) m_pMD->GetLastCursol(&n, &m_CursolOption);
  // A stored value of zero or less means the first button; one that is too high is cut down in
  // moveCursol.
  if (n <= 0) n = 1;
  SetCursolNoSelect(n);
}

void CDuMenuCtrlData::SetButtonStatus(ENUM_MENUCTRL_ID id, int n) {
  if (CDuDrawCtrlButton* b = GetDrawCtrlButton(static_cast<short>(n))) b->SetMenuCtrlID(id);
}

// A missing button also reads as NORMAL, so that answer does not prove that the button exists.
ENUM_MENUCTRL_ID CDuMenuCtrlData::GetButtonStatus(int n) {
  CDuDrawCtrlButton* b = GetDrawCtrlButton(static_cast<short>(n));
  return b ? b->m_MenuCtrlID : DU_MENUCTRL_NORMAL;
}

// Searches by the button's own number and not by list position, since the list also holds the
// frame and the cursor. Callers must expect null.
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

// Hides the button but keeps it in the list, so its number stays valid. With keepHelp set, its
// help and title still appear when the cursor stands on it.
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

// Sets the buttons to normal whatever their state was, so disabled buttons and a title made a
// dummy become selectable again.
void CDuMenuCtrlData::EnableButtonALL() {
  for (short n = 1; n <= m_ButtonSuu; ++n) SetButtonStatus(DU_MENUCTRL_NORMAL, n);
}

// Null brings back the button's own help text. The line is refreshed at once, but shows a change
// only for the button under the cursor.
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

// Creates the bar on first use and sets it up anew on later calls. An item of -1 takes the number
// of buttons as the visible count. With a window right edge of 300 the bar stands at x 292.
void CDuMenuCtrlData::CreateScrollBar(short itemMax, short item) {
  if (!m_pObScrollBar) {
    m_pObScrollBar = DuHeapNew<ObScrollBar>();
    if (!m_pObScrollBar) return;
  }
  m_pObScrollBar->Create(m_ZurRect.right - 8, m_ZurRect.top, static_cast<u32>(m_ZurRect.bottom - m_ZurRect.top),
                         item == -1 ? m_ButtonSuu : item, itemMax);
}

// All four edges count as inside.
char CDuMenuCtrlData::IsOnWindow(const tagPOINT& p) const {
  return p.x >= m_ZurRect.left && p.x <= m_ZurRect.right && p.y >= m_ZurRect.top && p.y <= m_ZurRect.bottom;
}

// Returns the first button in list order under the point, or -1. The enabled flag is written only
// on a hit, so the caller must set it beforehand.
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
    // A disabled button still counts as hit, and this flag tells it from a usable one.
    if (enabled) *enabled = b->m_MenuCtrlID == DU_MENUCTRL_DISABLE ? 0 : 1;
    return b->m_ButtonNo;
  }
  return -1;
}

// Writes the help and title lines for the button under the cursor. Only the manager's current
// window may do so, since the lines are shared. Text set by window code goes before the button's
// own help, and the frame's help is the last resort.
void CDuMenuCtrlData::SetButtonHelp() {
  if (g_DuMenuMng.m_pCurMCD != this) return;
  CDuDrawCtrlButton* b = cursolButton();
  if (!b || !b->m_ButtonDrawHelpStatus) return;
  const char* help = b->m_pUserHelpMsg ? b->m_pUserHelpMsg : b->m_pHelpMsg;
  if (nonEmpty(help) && g_pDuHelp) {
    g_pDuHelp->SetHelpString(help, 1);
    // Notes that this window has filled the line, so that DestroySetMessage knows to empty it.
    m_IsMostClearHelp = 1;
  } else if (g_pDuHelp) {
    CDuDrawCtrlFrame* f = GetDrawCtrlFrame();
    const char* text = f ? (f->m_pUserHelpMsg ? f->m_pUserHelpMsg : f->m_pHelpMsg) : nullptr;
    g_pDuHelp->SetHelpString(text, 1);
  }
  // The button's own title decides whether a title is shown at all; the text set by window code
  // only replaces it.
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

// Empties only the lines this window has marked as filled, and drops the marks so that a second
// call does nothing.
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

// Handles 1 as gaining and 0 as losing focus; other values go only to the primitive. The manager
// must already name this window as current, or the texts are skipped.
void CDuMenuCtrlData::OnActive(unsigned char active) {
  if (active == 1) {
    if (CDuDrawCtrlFrame* f = GetDrawCtrlFrame()) f->Active();
    InitialSetMessage();
    // Only this bit is set here and cleared below, so the other bits of the lock stay as they are.
    if (g_pDuInputCtrl) g_pDuInputCtrl->m_TargetLock |= kMenuTargetLockBit;
    // After the frame's texts, so that the button's own help and title replace them.
    SetButtonHelp();
  } else if (active == 0) {
    if (g_pDuInputCtrl) g_pDuInputCtrl->m_TargetLock &= static_cast<u8>(~kMenuTargetLockBit);
    DestroySetMessage();
  }
  if (m_pMP) m_pMP->OnActive(active);
}

// Starts the closing that OnCalc counts down. Without frame animation the count is 0, so the next
// OnCalc goes straight to the deletion test. From here on keys are ignored and the primitive is no
// longer drawn.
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

// ---- Drawing ---------------------------------------------------------------------------------

bool CDuMenuCtrlData::drawFrame(CDuDrawCtrlFrame* f) {
  // True lets OnDraw go on with the other elements, false means that only a zoom was drawn. A
  // hidden frame returns true, so its buttons still appear.
  if (!m_EnableWindowDraw || f->m_fadeMode == 1) return true;
  if (f->m_pObWindow) f->m_pObWindow->m_active = g_DuMenuMng.IsActiveBlink(this);
  const bool shapeFrame = (m_MenuProperty & kPropShapeFrame) != 0;
  const s16 minX = f->m_pMF ? f->m_pMF->minX() : 0;
  const s16 minY = f->m_pMF ? f->m_pMF->minY() : 0;
  // A value of -1 means no zoom. Opening passes the frames left, closing passes the frames already
  // gone, so one formula grows and shrinks. With a total of 10 and 7 frames left, opening gives a
  // size of 0.3 and closing gives 10 - 7 = 3 and so 0.7.
  s16 zoomLeft = -1;
  if (f->m_NeckTime > 0) {
    zoomLeft = f->m_NeckTime;
  } else if (m_MenuCtrlID == DU_MENUCTRL_CLOSE && m_CloseWaitNeckTime <= 0) {
    zoomLeft = static_cast<s16>(kCloseFrames - m_CloseWindowNeckTime);
  }
  if (zoomLeft >= 0) {
    if (shapeFrame) {
      BlurFrame(f->m_pShape, static_cast<short>(m_ZurRect.left), static_cast<short>(m_ZurRect.top + m_sizDrawY),
                kCloseFrames, zoomLeft);
    } else {
      BlurFrame(f->m_pObWindow, static_cast<short>(f->m_LocX + minX), static_cast<short>(f->m_LocY + minY + m_sizDrawY),
                kCloseFrames, zoomLeft);
    }
    // Buttons, primitive and cursor would stand at full size around a half-grown frame, so OnDraw
    // stops here.
    return false;
  }
  const float alpha = f->m_shapeAlpha;
  const u32 colour = withAlpha(alpha, 0x808080u);
  const int x = f->m_LocX, y = f->m_LocY + m_sizDrawY;
  const float sx = f->m_shapeScaleX, sy = f->m_shapeScaleY;
  if (shapeFrame) {
    if (f->m_pShape) f->m_pShape->ExtraDraw(x, y, sx, sy, colour, 0, 0, 0);
    return true;
  }
  // The window property wins over the translucent blend, which is used only below full opacity.
  const u32 blend = (m_MenuProperty & kPropFrameBlend40) ? kBlendFrame40 : alpha < 1.0f ? kBlendGhost : 0;
  // The layout offset is scaled along with the frame: an offset of 10 at scale 1.25 becomes 12.
  if (f->m_pObWindow)
    f->m_pObWindow->Draw(x + static_cast<int>(static_cast<float>(minX) * sx),
                         y + static_cast<int>(static_cast<float>(minY) * sy), sx, sy, colour, blend, m_isNoframe);
  // The shape's decoration; its cell 0 is not drawn over a window frame.
  if (f->m_pShape) f->m_pShape->ExtraDraw(f->m_UpX, f->m_UpY, sx, sy, colour, 0, 0, 1);
  return true;
}

bool CDuMenuCtrlData::drawButton(CDuDrawCtrlButton* b) {
  // Returns false only when the highlighted button is a NOFORCUS one, which hides the cursor. A
  // hidden button has no say and returns true.
  if (!b->m_ButtonDrawStatus) return true;
  int x = b->m_LocX, y = b->m_LocY + m_sizDrawY;
  u32 colour = kNeutral;
  bool showCursol = true;
  const bool highlighted = b->m_ButtonNo == m_CursolNum && m_EnableButtonDrawSelect;
  if (b->m_isOrignalShape) {
    if (highlighted) {
      ++x;
      ++y;
      colour = kHighlight;
      m_pCurDCB = b;
    }
  } else if (b->m_MenuCtrlID == DU_MENUCTRL_DUMMY) {
    colour = kNeutral;
  } else if (b->m_MenuCtrlID == DU_MENUCTRL_DISABLE) {
    // A selected disabled button moves one pixel down and right, whereas an enabled one moves up
    // and left. GetButtonLocate repeats these shifts and must change with them.
    if (highlighted) {
      ++x;
      ++y;
      colour = kDisabledHighlight;
      m_pCurDCB = b;
    } else {
      colour = kDisabled;
    }
  } else if (highlighted && (!(m_MenuProperty & kPropSelectWhileCurrent) || g_DuMenuMng.IsCurrentWindow(this))) {
    m_pCurDCB = b;
    if (b->m_DefaultCtrlID == DU_MENUCTRL_NOFORCUS) showCursol = false;
    // The pop replaces the normal drawing while the press counts down.
    if (m_ActiveButtonNeckTime > 0) {
      Blur4Draw(b->m_pShape, static_cast<short>(x + 1), static_cast<short>(y + 1), kPopFrames, m_ActiveButtonNeckTime);
      return showCursol;
    }
    --x;
    --y;
    colour = kHighlight;
  }
  if (b->m_pShape) b->m_pShape->ExtraDraw(x, y, b->m_shapeScaleX, b->m_shapeScaleY, colour, 0, 0, 0);
  return showCursol;
}

void CDuMenuCtrlData::drawCursol(CDuDrawCtrlCursol* c) {
  // The first shape is for the current window, the second for one in the background; a null shape
  // draws nothing.
  CShape* shape = g_DuMenuMng.IsCurrentWindow(this) ? c->m_pShape[0] : c->m_pShape[1];
  if (!shape) return;
  int x = c->m_LocX + c->m_AddX;
  int y = c->m_LocY + c->m_AddY + m_sizDrawY;
  if (m_isZoom) {
    float sx, sy;
    g_DuMenuMng.GetZurCoefficient640(sx, sy);
    // Scaling grows the shape downwards, so it is moved by half the added height: height 16 at 1.5
    // gives 4 pixels.
    y += static_cast<int>((sy - 1.0f) * static_cast<float>(shape->GetHeight()) / 2.0f);
    shape->ExtraDraw(x, y, sx, sy, kNeutral, 1, 0, 0);
  } else if (m_AutoCursorWidth) {
    // A shape without width is not stretched.
    const int w = shape->GetWidth();
    // Stretches the cursor to the window: a width of 200 over a shape of 50 gives 4.0.
    const float sx = w ? static_cast<float>(m_ZurRect.right - m_ZurRect.left) / static_cast<float>(w) : 1.0f;
    shape->ExtraDraw(x, y, sx, 1.0f, kNeutral, 0, 0, 0);
  } else {
    shape->ExtraDraw(x, y, 1.0f, 1.0f, kNeutral, 1, 0, 0);
  }
}

void CDuMenuCtrlData::OnDraw() {
  // Comes before the early return below, so timers and closing go on while the window is hidden.
  OnCalc();
  // Counts draw calls and not DuFrameNeck, unlike the other timers.
  if (m_InputDelay > 0) --m_InputDelay;
  // While the event message sets m_IsNoZur, windows are not drawn, except its own and those with
  // the property bit.
  if (g_pDuEventMsg && g_pDuEventMsg->m_IsNoZur && m_pMP != g_pDuEventMsg && !(m_MenuProperty & kPropDrawOverEvent))
    return;
  bool clipped = false;
  if (m_isSizWindow) {
    startSizWindow();
    clipped = true;
  }
  // The clip is drawing state that outlives this call, so it must be lifted on each way out after
  // it was set. The flag makes a second call harmless.
  auto clipOff = [&] {
    if (!clipped) return;
    endSizWindow();
    clipped = false;
  };
  CDuDrawCtrlCursol* cursol = nullptr;
  bool showCursol = true;
  for (__POSITION* pos = m_DrawShapes.GetHeadPosition(); pos;) {
    CDuObject* ob = m_DrawShapes.GetNext(pos);
    if (auto* f = elementOf<CDuDrawCtrlFrame>(ob, kDuDrawFrame)) {
      if (!drawFrame(f)) {
        clipOff();
        return;
      }
    } else if (auto* b = elementOf<CDuDrawCtrlButton>(ob, kDuDrawButton)) {
      if (!drawButton(b)) showCursol = false;
    } else if (auto* c = elementOf<CDuDrawCtrlCursol>(ob, kDuDrawCursol)) {
      cursol = c;
    }
  }
  // Drawn over the buttons but still inside the clip; the cursor and the scroll bar follow without
  // it.
  if (m_pMP && m_EnablePrimitiveDraw && m_MenuCtrlID != DU_MENUCTRL_CLOSE) m_pMP->OnDrawPrimitive();
  clipOff();
  if (m_MenuCtrlID == DU_MENUCTRL_CLOSE) return;
  if (cursol && m_EnableCursolDraw && showCursol) drawCursol(cursol);
  // A bar whose items all fit has nothing to scroll and is left out.
  if (m_pObScrollBar && m_EnableWindowDraw && m_isdrawScrollBar && m_pObScrollBar->m_item < m_pObScrollBar->m_itemMax)
    m_pObScrollBar->Draw();
}

// Draws the pressed button with two growing, fading copies. For total 20 a copy lives 20 / 1.6 =
// 12.5 frames, and the second starts 3.75 later. As a press counts from 9, it shows only the late
// part: with 8 left, e is 12, the first copy has scale 1.29 and opacity 0.04, the second scale
// 1.20 and opacity 0.34.
void CDuMenuCtrlData::Blur4Draw(CShape* s, short x, short y, short total, short left) {
  if (!s) return;
  const float e = static_cast<float>(total - left);
  float sx = 1.0f, sy = 1.0f;
  if (m_isZoom) g_DuMenuMng.GetZurCoefficient(sx, sy);
  const float t = static_cast<float>(total) / 1.6f;
  s->ExtraDraw(x, y, sx, sy, kHighlight, 0, 0, 0);
  for (int i = 0; i < 2; ++i) {
    const float d = e - static_cast<float>(i) * (static_cast<float>(total) - t) / 2.0f;
    // A copy that has not started or has already ended is skipped.
    if (d < 0.0f || d > t) continue;
    const float k = 1.0f + 0.3f * d / t;
    float a = 1.0f - d / t;
    if (a < 0.0f) a = 0.0f;
    s->ExtraDraw(x, y, k * sx, k * sy, withAlpha(a, 0x805020u), 1, i == 0 ? 0 : kBlendGhost, 0);
  }
}

// A zoom that has shrunk to nothing draws nothing: a finished close would only fill the packet
// with frames of no size.
void CDuMenuCtrlData::BlurFrame(CShape* s, short x, short y, short total, short left) {
  if (!s || total <= 0) return;
  float p = static_cast<float>(total - left) / static_cast<float>(total);
  if (p <= 0.0f) return;
  s->ExtraDraw(x, y, p, p, kNeutral, 1, 0, 0);
  const float k = 1.6f * p;
  // The larger copy fades as the frame grows: at p 0.5 it has scale 0.8 and alpha 64, at p 1 it is
  // gone. The callers pass no negative left, so p stays at or below 1 and the alpha cannot go
  // negative.
  const u32 a = static_cast<u32>(128.0f - 128.0f * p);
  s->ExtraDraw(x, y, k, k, a << 24 | 0x808080u, 1, kBlendGhost, 0);
}

void CDuMenuCtrlData::BlurFrame(ObWindow* w, short x, short y, short total, short left) {
  if (!w || total <= 0) return;
  const float p = static_cast<float>(total - left) / static_cast<float>(total);
  if (p <= 0.0f) return;
  float cx = 1.0f, cy = 1.0f;
  if (m_isZoom) g_DuMenuMng.GetZurCoefficient(cx, cy);
  w->Draw(x, y, p * cx, p * cy, kNeutral, 0, 0);
  const float k = 1.6f * p;
  float a = 96.0f - 128.0f * p;
  // The alpha reaches 0 at p 0.75 and would be negative beyond, which must not be converted to an
  // unsigned value. At p 0.5 it is 32.
  a = a < 0.0f ? 0.0f : a > 128.0f ? 128.0f : a;
  w->Draw(x, y, k * cx, k * cy, static_cast<u32>(a) << 24 | 0x808080u, kBlendGhost, 0);
}

void CDuMenuCtrlData::startSizWindow() {
  const DURECT& r = m_sizZurRect;
  // The value takes both horizontal edges first, then both vertical ones, unlike the order of the
  // fields in DURECT.
  ObPktSetScissor(ObPktScissorValue(r.left, r.right, r.top, r.bottom));
}

void CDuMenuCtrlData::endSizWindow() { ObPktSetScissor(0); }

// ---- Geometry --------------------------------------------------------------------------------

void CDuMenuCtrlData::locateButtonsAndCursol() {
  // Without a frame the window's own origin is used, as in OnCalc.
  CDuDrawCtrlFrame* f = GetDrawCtrlFrame();
  const int x = f ? f->m_LocX : m_LocX, y = f ? f->m_LocY : m_LocY;
  for (__POSITION* pos = m_DrawShapes.GetHeadPosition(); pos;) {
    CDuObject* ob = m_DrawShapes.GetNext(pos);
    if (auto* b = elementOf<CDuDrawCtrlButton>(ob, kDuDrawButton)) {
      b->LocateCalc(x, y, m_isZoom);
    } else if (auto* c = elementOf<CDuDrawCtrlCursol>(ob, kDuDrawCursol)) {
      c->LocateCalc(m_pCurDCB);
    }
  }
}

// Moves and sizes the window through its frame; without one the rectangle stays as it is. The
// fifth argument is not used.
void CDuMenuCtrlData::ResizeWindow(short x, short y, short w, short h, char, char anim, char autoCursorWidth) {
  for (__POSITION* pos = m_DrawShapes.GetHeadPosition(); pos;) {
    auto* f = elementOf<CDuDrawCtrlFrame>(m_DrawShapes.GetNext(pos), kDuDrawFrame);
    if (!f) continue;
    m_reqX = x;
    m_reqY = y;
    m_reqW = w;
    m_reqH = h;
    // Carries the decoration along by the distance the window moves: from left 100 to 120, 104
    // becomes 124. It needs the old m_ZurRect, which is therefore replaced only further down.
    f->m_UpX = static_cast<s16>(f->m_UpX + x - m_ZurRect.left);
    f->m_UpY = static_cast<s16>(f->m_UpY + y - m_ZurRect.top);
    if (!anim) {
      f->m_LocX = x;
      f->m_LocY = y;
      f->m_Width = w;
      f->m_Height = h;
    }
    m_ZurRect = DURECT{x, y, x + w, y + h};
    // Zero still counts as a running resize, so the next OnCalc takes one glide step and places
    // buttons and cursor again.
    m_lastResizeNeck = 0;
  }
  locateButtonsAndCursol();
  if (m_pObScrollBar) {
    m_pObScrollBar->m_x = m_ZurRect.right - 6;
    m_pObScrollBar->m_y = m_ZurRect.top;
  }
  m_AutoCursorWidth = autoCursorWidth;
}

void CDuMenuCtrlData::RePosition(tagPOINT p) {
  m_LocX = static_cast<s16>(p.x);
  m_LocY = static_cast<s16>(p.y);
  if (CDuDrawCtrlFrame* f = GetDrawCtrlFrame()) ResizeWindow(m_LocX, m_LocY, f->m_Width, f->m_Height, 1, 0, 0);
  for (__POSITION* pos = m_DrawShapes.GetHeadPosition(); pos;)
    if (auto* b = elementOf<CDuDrawCtrlButton>(m_DrawShapes.GetNext(pos), kDuDrawButton))
      b->LocateCalc(m_LocX, m_LocY, m_isZoom);
  RepositionCursol(m_CursolNum);
  if (m_pMP) {
    // Set before the call, so the primitive can see in its update that the window has moved.
    m_pMP->m_Reposition = 1;
    m_pMP->OnUpdatePrimitive();
  }
}

void CDuMenuCtrlData::RestoreWindow(char* menuId) {
  CDuMenuData* md = menuId ? g_DuMenuMng.GetResourceMenu(menuId) : nullptr;
  CDuMenuFrame* mf = md ? md->GetFrame() : nullptr;
  CDuDrawCtrlFrame* f = GetDrawCtrlFrame();
  // An unknown menu, a window without a frame or a frame that already uses this data leaves
  // everything as it is.
  if (!mf || !f || f->m_pMF == mf) return;
  f->m_pMF = mf;
  f->m_pShape = nullptr;
  ResizeWindow(mf->x(), mf->y(), mf->w(), mf->h(), 1, 0, 0);
  locateButtonsAndCursol();
}

// Starts from the layout's rectangle and not from the present one, so repeated calls do not add
// up. On a 640 by 480 screen the window moves by (640 - 512) / 2 = 64 and (480 - 448) / 2 = 16.
void CDuMenuCtrlData::CenteringWindow() {
  const DURECT& o = m_OrgZurRect;
  const DURECT& screen = g_DuMenuMng.m_ZurRect;
  ResizeWindow(static_cast<short>(o.left + (screen.right - screen.left - 512) / 2),
               static_cast<short>(o.top + (screen.bottom - screen.top - 448) / 2),
               static_cast<short>(o.right - o.left), static_cast<short>(o.bottom - o.top), 1, 0, 0);
}

// Takes the frame's size from its shape and keeps the top left corner.
void CDuMenuCtrlData::UpdateMenuFrameSize_forUS() {
  CDuDrawCtrlFrame* f = GetDrawCtrlFrame();
  if (!f || !f->m_pShape) return;
  f->m_Width = static_cast<s16>(f->m_pShape->GetWidth());
  f->m_Height = static_cast<s16>(f->m_pShape->GetHeight());
  m_ZurRect = DURECT{f->m_LocX, f->m_LocY, f->m_LocX + f->m_Width, f->m_LocY + f->m_Height};
}

// Gives the rectangle in screen units: a zoomed window has its edges multiplied by the manager's
// coefficients, cut to whole pixels.
void CDuMenuCtrlData::GetWindowLocate(DURECT& r) {
  if (!m_isZoom) {
    r = m_ZurRect;
    return;
  }
  float cx, cy;
  g_DuMenuMng.GetZurCoefficient(cx, cy);
  auto scaled = [](s32 v, float c) { return static_cast<s32>(static_cast<float>(v) * c); };
  r = DURECT{scaled(m_ZurRect.left, cx), scaled(m_ZurRect.top, cy), scaled(m_ZurRect.right, cx),
             scaled(m_ZurRect.bottom, cy)};
}

void CDuMenuCtrlData::GetWindowLocateCompen(DURECT* r) {
  if (!r) return;
  GetWindowLocate(*r);
  const s16 dx = GetDrawLocalOffsetX(), dy = GetDrawLocalOffsetY();
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
}

char CDuMenuCtrlData::GetOrignalRect(DURECT& r) {
  r = m_OrgZurRect;
  return 1;
}

short CDuMenuCtrlData::GetDrawLocalOffsetX() {
  CDuDrawCtrlFrame* f = GetDrawCtrlFrame();
  return f && f->m_pMF ? f->m_pMF->minX() : 0;
}

short CDuMenuCtrlData::GetDrawLocalOffsetY() {
  CDuDrawCtrlFrame* f = GetDrawCtrlFrame();
  return f && f->m_pMF ? f->m_pMF->minY() : 0;
}

// Leaves the rectangle untouched when the button is missing, so the caller should fill it
// beforehand.
void CDuMenuCtrlData::GetButtonLocate(DURECT& r, int n) {
  CDuDrawCtrlButton* b = GetDrawCtrlButton(static_cast<short>(n));
  if (!b) return;
  int x = b->m_LocX, y = b->m_LocY;
  if (b->m_ButtonNo == m_CursolNum && m_EnableButtonDrawSelect) {
    // Follows the shifts of drawButton, so that what is drawn on top of the button moves with it.
    const int d = b->m_MenuCtrlID == DU_MENUCTRL_DISABLE || m_ActiveButtonNeckTime > 0 ? 1 : -1;
    x += d;
    y += d;
  }
  r = DURECT{x, y, x + b->m_Width, y + b->m_Height};
}

// Both scales stay as the caller set them when the button is missing.
void CDuMenuCtrlData::GetButtonScale(float& sx, float& sy, int n) {
  CDuDrawCtrlButton* b = GetDrawCtrlButton(static_cast<short>(n));
  if (!b) return;
  sx = b->m_shapeScaleX;
  sy = b->m_shapeScaleY;
}

CShape* CDuMenuCtrlData::GetButtonShape(short n) {
  CDuDrawCtrlButton* b = GetDrawCtrlButton(n);
  return b ? b->m_pShape : nullptr;
}

CShape* CDuMenuCtrlData::GetCursolShape() {
  CDuDrawCtrlCursol* c = GetDrawCtrlCursol();
  return c ? c->m_pShape[0] : nullptr;
}

// Returns 0 and leaves both values alone without a cursor. The position does not contain the
// offset from SetCursolOffsetADD.
char CDuMenuCtrlData::GetCursolLocate(short& x, short& y) {
  CDuDrawCtrlCursol* c = GetDrawCtrlCursol();
  if (!c) return 0;
  x = c->m_LocX;
  y = c->m_LocY;
  return 1;
}

char CDuMenuCtrlData::GetTargetButtonPoint(tagPOINT& p) {
  CDuDrawCtrlButton* b = cursolButton();
  if (!b) return 0;
  // The button's centre in whole pixels: x 10 with width 25 gives 22.
  p.x = b->m_LocX + b->m_Width / 2;
  p.y = b->m_LocY + b->m_Height / 2;
  return 1;
}

// Searches from the tail, where SetResourceData puts the cursor, so it is normally found at the
// first step.
CDuDrawCtrlCursol* CDuMenuCtrlData::lastCursol() {
  for (__POSITION* pos = m_DrawShapes.GetTailPosition(); pos;)
    if (auto* c = elementOf<CDuDrawCtrlCursol>(m_DrawShapes.GetPrev(pos), kDuDrawCursol)) return c;
  return nullptr;
}

void CDuMenuCtrlData::SetCursolShape(QeMenuShapeFile* file, short first, char anim) {
  if (CDuDrawCtrlCursol* c = lastCursol()) c->SetCursolShape(file, first, anim);
}

void CDuMenuCtrlData::SetCursolScale(float s) {
  if (CDuDrawCtrlCursol* c = lastCursol()) c->m_Scale = s;
}

void CDuMenuCtrlData::SetCursolOffsetADD(short x, short y) {
  if (CDuDrawCtrlCursol* c = lastCursol()) {
    // Kept apart from the cursor's position and added only when drawCursol paints it.
    c->m_AddX = x;
    c->m_AddY = y;
  }
}

void CDuMenuCtrlData::SetCursolLocate(short x, short y) {
  if (CDuDrawCtrlCursol* c = lastCursol()) {
    c->m_LocX = x;
    c->m_LocY = y;
  }
}

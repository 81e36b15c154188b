/*
 * Turns layout records into what an open window draws: a position and a shape for each element
 * and, for the frame, an opacity and a scale as well. An element is given its record first, then
 * located, then stepped. A button must be located before its step, which tests the mouse against
 * its rectangle, and before the cursor, whose place builds on the button's. Frames and buttons
 * keep the shape files they find in the layout's own references, so later choices from the same
 * record skip the search by name.
 */
#include "main/ui/du_draw_ctrl.h"

#include "main/core/mouse.h"
#include "main/render/menu_shape.h"
#include "main/ui/du_mouse.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ob_window.h"

namespace {

// The shape file of a reference, looked up by name the first time and kept in the reference;
// null while no such file is loaded.
QeMenuShapeFile* shapeFileOf(CDuResourceID& ref) {
  if (!ref.m_Shapes) {
    QeYshRes* y = FindMenuShapeFile(ref.m_RscID);
    if (!y) return nullptr;
    ref.m_Shapes = QeShapeFile(y);
  }
  return ref.m_Shapes;
}

// The shape choice of a frame or button for `state`: every reference of kind 0 or of the
// state's code, in order, replaces the shape (the general one comes first in a layout, the
// state's after it). A file that is not loaded ends the choice there, keeping what it had.
// *specific (when given) tells whether the last match named the state.
void chooseShape(CDuMenuRecordPart* part, ENUM_MENUCTRL_ID state, CShape*& shape, s8* specific) {
  const s16 code = DuShapeKindOf(state);
  for (s16 i = 0; i < part->m_ResourceNum; ++i) {
    CDuResourceID& ref = part->m_pResources[i];
    // With references of kinds 0, 1 and 3, DU_MENUCTRL_ONCURSOL (code 3) takes the kind 0 shape,
    // then replaces it with the kind 3 one.
    if (ref.m_kind != 0 && ref.m_kind != code) continue;
    QeMenuShapeFile* file = shapeFileOf(ref);
    if (!file) return;
    shape = DuShapeOf(file, ref.m_RscNum);
    if (specific) *specific = ref.m_kind != 0 ? 1 : 0;
  }
}

// The mouse point of the framework's mouse object; false without one.
bool mousePoint(tagPOINT& p) {
  // The cast also gives null when g_pDuMouse is null, so one test covers both cases.
  const auto* mouse = dynamic_cast<const CDuMouse*>(g_pDuMouse);
  if (!mouse) return false;
  p = mouse->m_mousept;
  return true;
}

}  // namespace

// The codes differ from the enum values: DU_MENUCTRL_OFFCURSOL is 7 but gives 2, and
// DU_MENUCTRL_DISABLE is 5 but gives 4.
s16 DuShapeKindOf(ENUM_MENUCTRL_ID state) {
  switch (state) {
    case DU_MENUCTRL_NORMAL: return 0;
    case DU_MENUCTRL_ONDOWN: return 1;
    case DU_MENUCTRL_OFFCURSOL: return 2;
    case DU_MENUCTRL_ONCURSOL: return 3;
    case DU_MENUCTRL_DISABLE: return 4;
    case DU_MENUCTRL_ONCANCEL: return 5;
    default: return 6;
  }
}

CDuDrawCtrlFrame::~CDuDrawCtrlFrame() {
  DuHeapDelete(m_pObWindow);
  m_pObWindow = nullptr;
}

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

void CDuDrawCtrlFrame::ShapeCalc(char) {
  if (!m_pMF) return;
  // Without a frame drawer (the heap was full) the frame is drawn without its window frame; it
  // is asked for again at the next step.
  if (!m_pObWindow) {
    m_pObWindow = DuHeapNew<ObWindow>();
    if (m_pObWindow) m_pObWindow->Create(static_cast<u32>(m_pMF->w()), static_cast<u32>(m_pMF->h()));
  } else {
    m_pObWindow->m_w = static_cast<u32>(m_Width);
    m_pObWindow->m_h = static_cast<u32>(m_Height);
  }
  const int neck = DuFrameNeck();
  // The zoom goes before the fade, whose time stands still meanwhile. From 25 at one tick a step,
  // the first step leaves 24 and gives (25 - 24) / 25 = 0.04 for opacity and scale.
  if (m_NeckTime > 0) {
    m_NeckTime = static_cast<s16>(m_NeckTime > neck ? m_NeckTime - neck : 0);
    float a = static_cast<float>(kDuZoomFrames - m_NeckTime) / static_cast<float>(kDuZoomFrames);
    if (a > 1.0f) a = 1.0f;
    m_shapeAlpha = m_shapeScaleX = m_shapeScaleY = a;
  } else {
    m_shapeScaleX = m_shapeScaleY = 1.0f;
    if (m_fadeTime > 0) {
      m_fadeTime -= neck;
      // The mode settles in the step that uses up the time, so the switch below already sees 1
      // (hidden) or 0 (shown).
      if (m_fadeTime <= 0) {
        m_fadeTime = 0;
        if (m_fadeMode == 2) m_fadeMode = 1;
        if (m_fadeMode == 3) m_fadeMode = 0;
      }
    }
    const float part = static_cast<float>(m_fadeTime) / static_cast<float>(kDuFadeFrames);
    switch (m_fadeMode) {
      case 0: m_shapeAlpha = 1.0f; break;
      case 1: m_shapeAlpha = 0.0f; break;
      // With 5 of 20 frames left, fading out gives 0.25 and fading in 0.75.
      case 2: m_shapeAlpha = part > 1.0f ? 0.9f : part; break;
      case 3: m_shapeAlpha = 1.0f - part > 1.0f ? 0.9f : 1.0f - part; break;
      default: break;
    }
  }
  // A shape still missing is looked for again at each step, even in an unchanged state.
  if (!m_pShape || m_MenuCtrlID != m_LastMenuCtrlID) {
    m_LastMenuCtrlID = m_MenuCtrlID;
    chooseShape(m_pMF, m_MenuCtrlID, m_pShape, nullptr);
  }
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
      // The first step lowers this to 1 and still chooses the pressed shape; the second reaches 0
      // and changes the state before the shape is chosen.
      m_DelayTime = 2;
      m_MenuCtrlID = id;
      break;
    case DU_MENUCTRL_NORMAL:
      m_DelayTime = 0;
      // This is the last rest state set, not always DU_MENUCTRL_NORMAL: after DU_MENUCTRL_DISABLE
      // the button stays disabled until another rest state is requested.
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

void CDuDrawCtrlButton::ShapeCalc(char) {
  if (!m_pMB) return;
  tagPOINT p;
  // The edges count as inside: at x 10 and width 20, points 10 to 30 are in. Without a mouse
  // object the pointer counts as outside.
  const bool outside = !mousePoint(p) || p.x < m_LocX || p.x > m_LocX + m_Width || p.y < m_LocY ||
                       p.y > m_LocY + m_Height;
  StepPressTimer(outside);
  if (!m_pChosenShape || m_MenuCtrlID != m_LastMenuCtrlID) {
    m_LastMenuCtrlID = m_MenuCtrlID;
    chooseShape(m_pMB, m_MenuCtrlID, m_pChosenShape, &m_isOrignalShape);
  }
  // The layout's choice is kept apart, so clearing m_pUserShape brings it back at the next step
  // without a new search.
  m_pShape = m_pUserShape ? m_pUserShape : m_pChosenShape;
}

void CDuDrawCtrlCursol::ShapeInit() {
  if (!m_pMC) return;
  // A file already held, including one given by SetCursolShape, is kept even when another layout
  // cursor is set.
  if (!m_CursolShapes[0]) {
    QeYshRes* y = FindMenuShapeFile(m_pMC->m_ShapeID);
    if (!y) return;
    m_CursolShapes[0] = QeShapeFile(y);
  }
  if (m_pMC->m_ShapeNum == 0) {
    m_isAnim = 1;
    m_pShape[0] = DuShapeOf(m_CursolShapes[0], 0);
  } else {
    m_pShape[0] = DuShapeOf(m_CursolShapes[0], m_pMC->m_ShapeNum);
    m_isAnim = 0;
    m_currendSNO = 0;
  }
}

void CDuDrawCtrlCursol::ShapeCalc() {
  if (!m_isAnim || !m_CursolShapes[0]) return;
  m_cursolNeck = static_cast<s16>(m_cursolNeck - DuFrameNeck());
  // At one tick a step, 3 falls through 2, 1 and 0, and the shape changes at -1, on the fourth
  // step. Ticks beyond that are dropped by the reset to 3.
  if (m_cursolNeck >= 0) return;
  m_pShape[0] = DuShapeOf(m_CursolShapes[0], m_currendSNO);
  ++m_currendSNO;
  m_cursolNeck = 3;
  // Looks one shape ahead: null there marks the end of the file, and going back to 0 now keeps the
  // next change from showing null.
  if (!DuShapeOf(m_CursolShapes[0], m_currendSNO)) m_currendSNO = 0;
}

void CDuDrawCtrlCursol::SetCursolShape(QeMenuShapeFile* file, short first, char anim) {
  m_isAnim = anim;
  m_CursolShapes[0] = file;
  m_currendSNO = first;
  m_cursolNeck = 3;
  // At one tick this leaves the count at 2, so the previous shape stays for now; with anim 0 the
  // call returns at once.
  ShapeCalc();
}

void CDuDrawCtrlCursol::LocateCalc(const CDuDrawCtrlButton* b) {
  if (!b || !m_pMC || !b->m_pMB) return;
  m_LocX = static_cast<s16>(b->m_LocX + b->m_pMB->cursolX() + m_pMC->m_x);
  m_LocY = static_cast<s16>(b->m_LocY + b->m_pMB->cursolY() + m_pMC->m_y);
}

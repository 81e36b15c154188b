// The drawn elements of an open window, made from its layout: one frame, one drawn button per
// layout button and at most one cursor. Each is located from its layout record's header (x, y,
// w, h, minx, miny) and chooses its shape for its state from the layout's shape references;
// the open window (CDuMenuCtrlData) draws them.
#pragma once

#include <new>

#include "console/ee/types.h"
#include "main/ui/du_menu_data.h"
#include "main/ui/du_object.h"

class CShape;
class ObWindow;
class QeMenuShapeFile;

// An object of the drawing (a frame drawer, a scroll bar) in an element-heap block: null when
// the heap is full. Freed with DuHeapDelete.
template <class T>
T* DuHeapNew() {
  void* p = CDuHeapBlock::operator new(sizeof(T));
  return p ? new (p) T() : nullptr;
}
template <class T>
void DuHeapDelete(T* p) {
  if (!p) return;
  p->~T();
  CDuHeapBlock::operator delete(p);
}

// Window and button states (32-bit; there is no value 12).
enum ENUM_MENUCTRL_ID : s32 {
  DU_MENUCTRL_NORMAL = 0,
  DU_MENUCTRL_ONDOWN = 1,
  DU_MENUCTRL_ONSELECT = 2,
  DU_MENUCTRL_ONCURSOL = 3,
  DU_MENUCTRL_NODISP = 4,
  DU_MENUCTRL_DISABLE = 5,
  DU_MENUCTRL_REACTIVE = 6,
  DU_MENUCTRL_OFFCURSOL = 7,
  DU_MENUCTRL_ONOK = 8,
  DU_MENUCTRL_ONCANCEL = 9,
  DU_MENUCTRL_OFF = 10,
  DU_MENUCTRL_ENABLE = 11,
  DU_MENUCTRL_OPEN = 13,
  DU_MENUCTRL_CLOSE = 14,
  DU_MENUCTRL_NOFORCUS = 15,
  DU_MENUCTRL_DUMMY = 16,
};

// Record kinds of the drawn elements (their CDuObject's m_RecKind).
inline constexpr s16 kDuDrawFrame = 0;
inline constexpr s16 kDuDrawButton = 1;
inline constexpr s16 kDuDrawCursol = 2;

// The state code a shape reference names (CDuResourceID::m_kind) for an element's state: 0 rest
// (kind 0 also matches every state), 1 pressed, 2 off the cursor, 3 under the cursor, 4
// disabled, 5 cancelled, 6 any other state.
s16 DuShapeKindOf(ENUM_MENUCTRL_ID state);

// Frames of the opening and closing zoom and of a fade.
inline constexpr s16 kDuZoomFrames = 25;
inline constexpr s32 kDuFadeFrames = 20;

class CDuDrawCtrlFrame : public CDuObject, public CDuHeapBlock {
 public:
  CDuDrawCtrlFrame() { m_RecKind = kDuDrawFrame; }
  ~CDuDrawCtrlFrame();
  CDuDrawCtrlFrame(const CDuDrawCtrlFrame&) = delete;
  CDuDrawCtrlFrame& operator=(const CDuDrawCtrlFrame&) = delete;

  void Active() { m_MenuCtrlID = DU_MENUCTRL_NORMAL; }
  void OnAnimFrame() { m_NeckTime = 25; }
  void OffAnimFrame() { m_NeckTime = 0; }
  // Takes the layout frame; the size comes from its header.
  void SetResourceData(CDuMenuFrame* mf);
  // With a layout frame: position = the record's position + (x, y), texts from the frame.
  void LocateCalc(int x, int y, char zoom);
  // One frame, with a layout frame: the frame drawer is made on the first step (sized from the
  // record; later steps give it the frame's size), the opening zoom or the fade runs on, and
  // the shape is chosen again when the state changed.
  void ShapeCalc(char zoom);

  ObWindow* m_pObWindow = nullptr;  // owned; null until the first step (or while none could be had)
  CShape* m_pShape = nullptr;
  float m_shapeAlpha = 1.0f;
  float m_shapeScaleX = 1.0f;
  float m_shapeScaleY = 1.0f;
  s16 m_ShapeNum = 0;
  s16 m_LocX = 0;
  s16 m_LocY = 0;
  s16 m_UpX = 0;
  s16 m_UpY = 0;
  s16 m_Width = 0;
  s16 m_Height = 0;
  s16 m_NeckTime = 0;
  const char* m_pHelpMsg = nullptr;
  const char* m_pTitleMsg = nullptr;
  CDuMenuFrame* m_pMF = nullptr;
  ENUM_MENUCTRL_ID m_MenuCtrlID = DU_MENUCTRL_NORMAL;
  ENUM_MENUCTRL_ID m_LastMenuCtrlID = DU_MENUCTRL_NORMAL;
  const char* m_pUserHelpMsg = nullptr;
  const char* m_pUserTitleMsg = nullptr;
  u8 m_fadeMode = 0;  // 0 none, 1 hidden, 2 fading out, 3 fading in
  s32 m_fadeTime = 0;
  s8 m_isRatherLight = 0;
};

class CDuDrawCtrlButton : public CDuObject, public CDuHeapBlock {
 public:
  CDuDrawCtrlButton() { m_RecKind = kDuDrawButton; }

  // The state requests: 16, 15, 5 and 11 set the state and the rest state; 3 the state (the
  // rest state stays); 1 presses for two frames; 0 goes back to the rest state. Any other
  // request does nothing.
  void SetMenuCtrlID(ENUM_MENUCTRL_ID id);
  // Takes the layout button: its number and its texts (null when empty).
  void SetResourceData(CDuMenuButton* mb);
  // Position = (x, y) + the record's position; size from the record.
  void LocateCalc(int x, int y, char zoom);
  // One frame of the press timer: a positive timer falls by 1 and at 0 the button shows the
  // cursor (when under it) or rests; a negative one sends it back to rest once the pointer is
  // outside it.
  void StepPressTimer(bool pointerOutside);
  // One frame, with a layout button: the press timer against the mouse point, then the shape
  // chosen again when the state changed; a shape set by window code is drawn instead.
  void ShapeCalc(char zoom);

  CShape* m_pShape = nullptr;
  CShape* m_pUserShape = nullptr;
  CDuMenuButton* m_pMB = nullptr;
  ENUM_MENUCTRL_ID m_MenuCtrlID = DU_MENUCTRL_NORMAL;
  ENUM_MENUCTRL_ID m_LastMenuCtrlID = DU_MENUCTRL_NORMAL;
  ENUM_MENUCTRL_ID m_DefaultCtrlID = DU_MENUCTRL_NORMAL;
  float m_shapeScaleX = 1.0f;
  float m_shapeScaleY = 1.0f;
  s8 m_IsOnCursol = 0;
  s16 m_ShapeNum = 0;
  s16 m_DelayTime = -1;
  s16 m_LocX = 0;
  s16 m_LocY = 0;
  s16 m_Width = 0;
  s16 m_Height = 0;
  s16 m_ButtonNo = 0;
  s8 m_ButtonDrawStatus = 1;
  const char* m_pHelpMsg = nullptr;
  const char* m_pTitleMsg = nullptr;
  s8 m_isOrignalShape = 0;
  s8 m_IsOnMouse = 0;
  s8 m_ButtonDrawHelpStatus = 1;
  const char* m_pUserHelpMsg = nullptr;
  const char* m_pUserTitleMsg = nullptr;

 private:
  CShape* m_pChosenShape = nullptr;  // the layout's shape for the state; m_pUserShape goes over it
};

class CDuDrawCtrlCursol : public CDuObject, public CDuHeapBlock {
 public:
  CDuDrawCtrlCursol() { m_RecKind = kDuDrawCursol; }

  void SetResourceData(CDuMenuCursol* mc) {
    m_pMC = mc;
    ShapeInit();
  }
  // Finds the layout cursor's shape file (once; nothing more when it is not loaded): shape
  // number 0 animates over the whole file, any other is shown still.
  void ShapeInit();
  // With b and a layout cursor: b's position + b's cursor offset + the cursor's own offset.
  void LocateCalc(const CDuDrawCtrlButton* b);
  // One frame of the animation: every fourth frame (at one frame a tick) the next shape of the
  // file, back to shape 0 after the last.
  void ShapeCalc();
  // Another file and first shape; the shown shape changes only through the animation.
  void SetCursolShape(QeMenuShapeFile* file, short first, char anim);

  QeMenuShapeFile* m_CursolShapes[2] = {};
  CShape* m_pShape[2] = {};
  CDuMenuCursol* m_pMC = nullptr;
  ENUM_MENUCTRL_ID m_MenuCtrlID = DU_MENUCTRL_NORMAL;
  s16 m_ShapeNum = 0;
  s16 m_DelayTime = -1;
  s16 m_LocX = 0;
  s16 m_LocY = 0;
  float m_Scale = 1.0f;
  s16 m_AddX = 0;
  s16 m_AddY = 0;
  s16 m_cursolNeck = 3;
  s16 m_currendSNO = 0;
  s8 m_isAnim = 0;
};

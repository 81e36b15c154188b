// One open window: its layout record, its window object (the primitive) and the elements drawn
// from the layout (frame, buttons, cursor); the window state and its close timers, the button
// states, the cursor and how window key codes move it over the layout's jump targets, OK and
// cancel with their sounds, the help and title texts of the cursor button and the remembered
// cursor. Only the window manager creates and deletes instances.
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_draw_ctrl.h"
#include "main/ui/du_menu_data.h"
#include "main/ui/du_object.h"

class CDuMenuPrimitive;
class ObScrollBar;
class ObWindow;

// Whether the mouse pointer is the input in use (the mouse object's chase time is over and it
// is drawn); never without a mouse object (main/ui/du_mouse.cpp).
bool DuMousePointerInUse();
// Asks the mouse to jump to the current window (CDuMouse::RequestJumpWindow); nothing without
// a mouse object.
void DuMouseRequestJumpWindow(class CDuMenuCtrlData* pMCD);

// The system sounds an instance plays for cursor moves, OK, cancel and refused OK (the sound
// module's QeSePlayCursor, QeSePlayClick, QeSePlayCancel, QeSePlayBeep unless replaced).
struct DuMenuSounds {
  int (*cursor)() = nullptr;
  int (*click)() = nullptr;
  int (*cancel)() = nullptr;
  int (*beep)() = nullptr;
};
void DuSetMenuSounds(const DuMenuSounds& sounds);
const DuMenuSounds& DuGetMenuSounds();

class CDuMenuCtrlData : public CDuObject, public CDuHeapBlock {
 public:
  using CloseFunc = void (*)(short cursor, void* param);

  CDuMenuCtrlData() = default;
  ~CDuMenuCtrlData();
  CDuMenuCtrlData(const CDuMenuCtrlData&) = delete;
  CDuMenuCtrlData& operator=(const CDuMenuCtrlData&) = delete;

  // Attaches a layout and builds its elements (a failed allocation ends the build there).
  void SetResourceData(CDuMenuData* md);
  void RemoveResourceData();
  // Gives back this window's target locks and clears the destruction marks.
  void Reinit();
  void AddPrimitive(CDuMenuPrimitive* p);
  void RemovePrimitive();
  void DestroyPrimitive();
  void OnTargetLost();
  void DummyTitleButton();

  // One frame of the elements (the frame's zoom, fade, shape and resize glide; the buttons'
  // press timers and shapes; the cursor's animation) and of the window timers (close wait,
  // close animation, pressed-button effect).
  void OnCalc();
  // Handles one window key code; the chosen button's command text, or null.
  const char* OnKeyDown(short code);
  // One frame of calculation and drawing: frame, buttons, the window's own contents, cursor,
  // scroll bar. While the frame zooms open or shut only the frame is drawn.
  void OnDraw();

  // A new frame rectangle: at once, or (anim) one glide step at the next calculation, in which
  // the left and top edges move 1/1.8 of the way (at least a pixel) and the right and bottom
  // edges reach the target. Callers that want a glide ask every frame. `flag` has no effect.
  void ResizeWindow(short x, short y, short w, short h, char flag, char anim, char autoCursorWidth);
  // Moves the window's origin to p, then tells the window (m_Reposition, OnUpdatePrimitive).
  void RePosition(tagPOINT p);
  // The frame takes the frame record of another layout (its position and size at once).
  void RestoreWindow(char* menuId);
  // Centres the layout rectangle on the manager's screen rectangle.
  void CenteringWindow();
  // The frame takes the size of its current shape (it must have one).
  void UpdateMenuFrameSize_forUS();
  // The window's rectangle, scaled by the window coefficient when zoomed; Compen adds the
  // frame record's offsets of the drawn window frame.
  void GetWindowLocate(DURECT& r);
  void GetWindowLocateCompen(DURECT* r);
  char GetOrignalRect(DURECT& r);
  short GetDrawLocalOffsetX();
  short GetDrawLocalOffsetY();
  // The rectangle button n is drawn at (with the cursor button's highlight offset); r is left
  // alone without button n.
  void GetButtonLocate(DURECT& r, int n);
  void GetButtonScale(float& sx, float& sy, int n);
  CShape* GetButtonShape(short n);
  CShape* GetCursolShape();
  char GetCursolLocate(short& x, short& y);
  // The centre of the cursor button (halves rounded towards zero); 0 without one.
  char GetTargetButtonPoint(tagPOINT& p);

  // Of the last cursor element.
  void SetCursolShape(QeMenuShapeFile* file, short first, char anim);
  void SetCursolScale(float s);
  void SetCursolOffsetADD(short x, short y);
  void SetCursolLocate(short x, short y);

  // The pressed button's pop, and the frame's zoom open or shut over `total` frames with
  // `left` of them gone.
  void Blur4Draw(CShape* s, short x, short y, short total, short left);
  void BlurFrame(CShape* s, short x, short y, short total, short left);
  void BlurFrame(ObWindow* w, short x, short y, short total, short left);
  // Drawing clipped to m_sizZurRect, and back to the whole frame buffer.
  void startSizWindow();
  void endSizWindow();

  void SetCursol(short n, char moveMouse);
  void SetCursolNoSelect(short n);
  void RepositionCursol(short n);
  void SaveCursolInfo();
  void LoadCursolInfo();

  void SetButtonStatus(ENUM_MENUCTRL_ID id, int n);
  ENUM_MENUCTRL_ID GetButtonStatus(int n);
  CDuDrawCtrlButton* GetDrawCtrlButton(short n);
  CDuDrawCtrlFrame* GetDrawCtrlFrame();
  CDuDrawCtrlCursol* GetDrawCtrlCursol();
  void DisableDrawButton(short n, char keepHelp);
  void EnableDrawButton(short n);
  void DisableDrawButtonALL();
  void EnableDrawButtonALL();
  void EnableButtonALL();
  void SetButtonHelpString(short n, const char* text);
  void SetButtonTitleString(short n, const char* text);
  void SetFrameHelpString(const char* text);
  void SetFrameTitleString(const char* text);
  void SetButtonShape(short n, CShape* shape);
  // Makes the scroll bar once (a full heap leaves the window without one) and sets it up at
  // the window's right edge: item rows fit (-1: as many as there are buttons) of itemMax.
  void CreateScrollBar(short itemMax, short item);

  char IsOnWindow(const tagPOINT& p) const;
  short IsOnButton(const tagPOINT& p, char* enabled);

  void SetButtonHelp();
  void InitialSetMessage();
  void DestroySetMessage();
  void OnActive(unsigned char active);
  void ReqWindowClose(char flag);
  void CloseCallback();
  char IsShow();

  CDuMenuData* m_pMD = nullptr;
  CDuDrawCtrlButton* m_pCurDCB = nullptr;
  CDuMenuPrimitive* m_pMP = nullptr;
  ENUM_MENUCTRL_ID m_MenuCtrlID = DU_MENUCTRL_NORMAL;
  CDuObList m_DrawShapes;
  u8 m_MenuExclusion = 0xFF;
  u32 m_MenuProperty = 0xFFFF;
  u16 m_MenuExecluseArea = 0;
  DURECT m_ZurRect;
  DURECT m_OrgZurRect;
  s16 m_StartCursolNum = -1;
  s16 m_CursolNum = -1;
  s16 m_CursolOption = 0;
  s16 m_DelayTime = 0;
  s16 m_LocX = 0;
  s16 m_LocY = 0;
  s16 m_InputDelay = 0;
  s16 m_ButtonSuu = 0;
  s16 m_OnKey_AtDisableMove = 0;
  s8 m_MenuCtrlStatus = 1;
  s8 m_IsWaiting = 0;
  s16 m_ActiveButtonNeckTime = 0;
  s8 m_Priority = 0;
  s8 m_EnableCursolMove = 1;
  s8 m_EnableCursolDraw = 1;
  s8 m_EnableButtonDrawSelect = 1;
  s16 m_CloseWindowNeckTime = 0;
  s16 m_CloseWaitNeckTime = 0;
  s8 m_EnableFrameAnim = 1;
  s8 m_EnableWindowDraw = 1;
  s8 m_EnablePrimitiveDraw = 1;
  s8 m_IsBlink = 0;
  s8 m_IsMostClearTitle = 0;
  s8 m_IsMostClearHelp = 0;
  s8 m_ReqestDestroy = 0;
  s8 m_TargetLockIncCnt = 0;
  s8 m_WishDelete = 0;
  u8 m_ActiveRequestNo = 0;
  s8 m_IsLockCurMCD = 0;
  s8 m_IsPopUp = 1;
  s8 m_isdrawScrollBar = 1;
  s8 m_IsExecluseAuto = 0;
  s8 m_IsRepositionMCD = 0;
  s8 m_HaveMouseCtrl = 1;
  CloseFunc m_func = nullptr;
  void* m_closeCallbackParam = nullptr;
  s8 m_EnableSeCancel = 1;
  s8 m_EnableSeCursol = 1;
  s8 m_EnableSeOk = 1;
  ObScrollBar* m_pObScrollBar = nullptr;  // owned
  s16 m_reqX = 0;
  s16 m_reqY = 0;
  s16 m_reqW = 0;
  s16 m_reqH = 0;
  s32 m_lastResizeNeck = -999;
  s8 m_isCarrigeActive = 0;
  s8 m_isZoom = 0;
  s8 m_AutoCursorWidth = 0;
  s8 m_isSizWindow = 0;
  DURECT m_sizZurRect;
  s32 m_sizL = 0;
  s32 m_sizT = 0;
  s32 m_sizW = 0;
  s32 m_sizH = 0;
  s32 m_sizORGH = 0;
  s32 m_sizDrawY = 0;
  DURECT m_areaRect;
  s8 m_isNoframe = 0;

 private:
  CDuDrawCtrlButton* cursolButton() { return GetDrawCtrlButton(m_CursolNum); }
  CDuDrawCtrlCursol* lastCursol();
  void moveCursol(short n, bool pointerEffects, char moveMouse);
  void deleteElements();
  void glideFrame(CDuDrawCtrlFrame* f);
  // Buttons at the frame's position (the window origin without a frame), the cursor on its
  // button.
  void locateButtonsAndCursol();
  // Draws the frame; false when it zooms open or shut, and nothing else may be drawn.
  bool drawFrame(CDuDrawCtrlFrame* f);
  // Draws a button; false when the cursor must be hidden this frame.
  bool drawButton(CDuDrawCtrlButton* b);
  void drawCursol(CDuDrawCtrlCursol* c);
};

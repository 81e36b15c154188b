// The list box of the action and status menus' lists (spells, abilities, quests, missions, key
// items, status effects): a window whose layout buttons are the visible rows. The box keeps
// its own cursor row and top row, moves them by the window keys (cursor keys with
// wrap-around, paging, the pointer), keeps the window's cursor button and scroll bar in step
// and draws each visible row through a row draw callback. It plays its own cursor sound.
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_menu_data.h"
#include "main/ui/du_primitive.h"

class CShape;
class ObListBox;

// The menu text colours: 0 plain rows 0x80808080, 1 0x80505050, 2 the cursor row 0x80403080,
// 3 0x80204080. An index outside 0..3 gives entry 0.
u32 ObMenuGetStringColor(int i);

// One row object: its data (for the default drawer a text) and a drawing kind the default
// drawer does not use. Row arrays come from the element heap.
class ObLBoxItem : public CDuHeapBlock {
 public:
  // Draws m_pDat as a shadowed text at (x, y) in colour; nothing without a text.
  void Draw(int x, int y, u32 colour);

  u8* m_pDat = nullptr;
  s8 m_drawType = 0;
};

// Draws row `index` of box at the top-left of its button (x, y) in colour (the cursor row in
// menu text colour 2, the others in colour 0).
using ObLBoxDrawFunc = void (*)(ObListBox* box, void* arg, int x, int y, int index, u32 colour);

// The default row drawer: row object `index`'s text, when there is such a row object.
void ObLBoxNormalDraw(ObListBox* box, void* arg, int x, int y, int index, u32 colour);

class ObListBox : public CDuMenuPrimitive {
 public:
  // Flags of m_stsFlag.
  static constexpr u16 kFlagStepSideways = 0x1;  // a plain list's left and right move one row
  static constexpr u16 kFlagHideCursor = 0x2;    // keys ignored, no cursor drawn
  static constexpr u16 kFlagNoWrap = 0x4;        // the ends stop the cursor
  static constexpr u16 kFlagNoSound = 0x8;       // no cursor sound

  ObListBox();
  ~ObListBox() override;

  // Frees the row objects and starts anew: `itemCnt` row objects (none when 0 or less, or when
  // the heap is full), `listCnt` rows, `drawCnt` visible rows, cursor and top on row 0, no
  // shapes, no argument, a plain list from button 1, no flags, the scroll bar following.
  void Create(ObLBoxDrawFunc draw, int itemCnt, int listCnt, int drawCnt);
  // Row objects drawn by the default drawer, and no rows yet.
  void Create(int itemCnt, int drawCnt);
  void Release();
  // Row object i, or null outside the row objects.
  ObLBoxItem* GetItem(int i);
  // The row count; the cursor is kept inside the list.
  void SetListCnt(int n);
  // Puts the cursor on row i (clamped into the list), with the top, the window's cursor and
  // CursorUpdate when the row changed.
  void SetCursor(int i);
  // The window's top-left corner (when linked to its window).
  void GetXY(int* x, int* y);
  // The top row follows the cursor row; the scroll bar follows the top.
  void SetDrawIdx();
  // The window's cursor on the cursor row's button.
  void SetDrawCursor();
  // Hides the window (frame, scroll bar, contents), its buttons and the cursor; EnableDraw
  // shows them again.
  void DisableDraw();
  void EnableDraw();
  void DisableDrawButton();
  void EnableDrawButton();
  // The cursor hidden (flag 0x2: keys are ignored too), and shown again on the cursor row.
  void DisableDrawCursor();
  void EnableDrawCursor();
  // The scroll bar stops following the list (shows nothing to scroll), or follows it again.
  void DisableDrawScroll();
  void EnableDrawScroll();

  // The window framework's hooks.
  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnUpdatePrimitive() override;
  void OnKeyDown(short key, short cursor) override;
  void OnActive(unsigned char active) override;
  void OnDrawCalc(char c) override;
  void OnRecvRequest(unsigned int req) override { (void)req; }

  // The subclass's hooks, in this order.
  // Draws m_pBar, then m_pCursor, at (x, y) in the neutral colour.
  virtual void DrawCursor(int x, int y);
  // The cursor row changed, or the window became the current one.
  virtual void CursorUpdate() {}
  // Drawn instead of the rows while the list is empty, at the window's top-left.
  virtual void DrawNoList(int x, int y) {
    (void)x;
    (void)y;
  }
  virtual void LBoxOnInitialUpdatePrimitive() {}
  virtual void LBoxOnDestroyPrimitive() {}
  virtual void LBoxOnActive(unsigned char active) { (void)active; }
  virtual void LBoxOnDrawCalc(char c) { (void)c; }

  ObLBoxDrawFunc m_pDraw = nullptr;
  ObLBoxItem* m_pItem = nullptr;  // owned
  CShape* m_pCursor = nullptr;
  CShape* m_pBar = nullptr;
  void* m_pArg = nullptr;
  s32 m_idx = 0;        // the cursor row
  s32 m_oldIdx = -1;    // the row before the last cursor change
  s32 m_drawIdx = 0;    // the top visible row
  s32 m_listCnt = 0;    // rows
  s32 m_itemCnt = 0;    // row objects
  s32 m_drawCnt = 0;    // visible rows
  s32 m_buttonOfs = 1;  // button of the top visible row
  s32 m_split = 1;      // rows side by side on one line (1: a plain list)
  u16 m_stsFlag = 0;
  s8 m_scroll = 1;      // the scroll bar follows the list
  s16 m_lastkey = 0;    // key that last moved the list; 0 once its direction is let go

 private:
  void freeItems();
  // m_split as a divisor (a value below 1 counts as 1).
  s32 split() const { return m_split < 1 ? 1 : m_split; }
  // Puts the cursor on row i as the keys do: clamped, top, window cursor, CursorUpdate.
  void moveTo(long long i, bool sound);
};

// The status-effect window's list box; null while the menus are not up.
extern ObListBox* g_pObMenuBuff;

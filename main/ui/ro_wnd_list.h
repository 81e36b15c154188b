// The shared paged list window: a table of rows, a fixed number of them a page, each row with
// up to eight columns drawn by column type (texts, numbers, money, item names and icons,
// shapes, search results). The layout's buttons are the visible rows (button 1 the top one).
// The list moves the window's cursor over them, scrolls by a row when the cursor is pushed
// past the first or last visible row, pages by whole pages, keeps the scroll bar in step,
// shows the help text of the row under the cursor and hands the chosen row to its subclass.
// It owns no rows: the subclass keeps an array of RoWndListItem and hands it over (SetItem).
#pragma once

#include <cstdint>

#include "console/ee/types.h"
#include "main/ui/du_primitive.h"

class QeMenuShape;

class RoWndListItem {
 public:
  static constexpr int kColumns = 8;
  // Column types 0 (empty) to 26.
  static constexpr int kTypes = 27;

  // Every column empty (type 0, value 0) in the neutral colour; no user object, no help.
  RoWndListItem();

  // Sets one column; ignored unless 0 <= column < 8 and 0 <= type < 27.
  void Set(int column, char type, void* data, unsigned long colour);
  // Draws one cell of this row: column `column` at (x, y), `width` wide. `window` is the
  // RoWndList whose DrawStr and DrawStrLimited hooks draw types 1, 14 and 15 (null: the plain
  // drawers). A value of 0 draws nothing, but "? G" for the money kinds 7 and 8.
  void DrawColor(void* window, int column, short x, short y, short width, unsigned long colour);

  u8 m_type[kColumns];
  u64 m_color[kColumns];        // the drawing colour in the low half
  uintptr_t m_data[kColumns];   // a pointer or a number, by type
  void* m_user = nullptr;       // the subclass's object for the row
  char* m_help = nullptr;       // the row's help-line text, or null
};

class RoWndList : public CDuMenuPrimitive {
 public:
  // Neutral colour; the empty-list text's colour.
  static constexpr u32 kNeutral = 0x80808080u;
  static constexpr u32 kDefStrColour = 0x80804040u;
  // Where every close puts the empty-list text (also the values before the first close).
  static constexpr s8 kDefX = 32, kDefY = 24;

  // `rows`: rows a page, the number of row buttons of the layout.
  explicit RoWndList(char rows);
  ~RoWndList() override;

  // The window framework's hooks the list implements itself.
  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnUpdatePrimitive() override;
  void OnKeyDown(short key, short cursor) override;
  void OnActive(unsigned char flag) override;
  void OnDrawCalc(char active) override;

  // The subclass's hooks, in this order.
  // First thing when the window opens.
  virtual void OnCreate() {}
  // Last thing when the window closes.
  virtual void OnDestroy() {}
  // First thing of every frame's calculation.
  virtual void OnCalc(char active) { (void)active; }
  // First thing of every frame's drawing, before the rows.
  virtual void OnDraw(char active) { (void)active; }
  // First thing for every key; non-zero keeps the list from handling OK (only OK).
  virtual char OnKey(short key, short cursor) {
    (void)key;
    (void)cursor;
    return 0;
  }
  // OK on row `index`: non-zero accepts it (click), 0 refuses it (beep).
  virtual char OnKeyOK(short index) {
    (void)index;
    return 0;
  }
  // Texts of column types 1 and 15, and of type 14.
  virtual void DrawStr(short x, short y, char* text, unsigned long colour);
  virtual void DrawStrLimited(short width, short x, short y, char* text, unsigned long colour);

  // Takes the rows (not copied; they must stay valid while set), pulls the top back inside
  // and refreshes the help line (emptied when count is 0). Null rows or a negative count make
  // an empty list.
  void SetItem(RoWndListItem* rows, short count);
  // Rows a page.
  void SetLine(short rows);
  // Top row (negative: unchanged; cut to the largest top) and, when open, the cursor button
  // (1..rows a page; 0 or less: the row `top` itself; above: unchanged).
  void SetCurPos(int top, int cursor);
  // The row under the cursor (top + button - 1, possibly past the last row); -1 when closed.
  int GetCurPos();
  void ClipCursor();
  // The help line: the cursor row's help, else the empty list's text, else (clear) nothing.
  void PrintHelp(char clear);

  s16 m_stat = 0;     // free for the subclass
  s16 m_column = 0;   // columns drawn
  s16 m_pagemax = 0;  // rows a page
  s16 m_start = 0;    // first row drawn
  s16 m_end = 0;      // the row after the last one drawn
  s16 m_listcur = 0;  // the top visible row
  s16 m_listmax = 0;  // rows
  s16 m_listscr = 0;  // the largest top: m_listmax - m_pagemax, not below 0
  s16 m_lastcur = 0;  // cursor button after the last key handled
  s16 m_h = 18;       // row height
  s16 m_x = 0, m_y = 0;    // the window's left and top
  s16 m_dx = 3, m_dy = 4;  // text inset from the window's corner
  s16* m_offset = nullptr;  // m_column + 1 column x offsets from the text origin (subclass's)
  QeMenuShape* m_cur = nullptr;     // drawn at the cursor row, or null
  RoWndListItem* m_list = nullptr;  // the rows (not owned)
  char* m_defstr = nullptr;         // shown when the list is empty, or null
  s8 m_defx = kDefX, m_defy = kDefY;  // the empty-list text's offset from the text origin
  s8 m_active = 0;  // the active flag of the last calculation
  s8 m_pager = 1;   // left and right page up and down

 private:
  bool isOpen() const;
  short cursorButton() const;
  // m_start and m_end from the top; a negative m_listscr becomes 0.
  void range();
  void putCursor(short button);
  // Keys 24 and 25 (also left and right with m_pager).
  void pageUp();
  void pageDown();
};

// The query windows: a comment line above a list of choice lines, three of them shown at a time,
// a cursor on the current choice, scrolling, and an answer that the owner polls with IsOK.
// CDuQueryWindow is the event script's choice window ("menu    query   "), CDuGMTellWindow the
// window in which a game master's tell offers numbered replies ("menu    gmtell  "). The window
// manager makes each object once and opens and closes it by its id (CreateQueryWindow ...); the
// owner fills it with AddComment and AddItem, may place the cursor with SetCursol, polls IsOK
// until it is not 0 and destroys the window. Texts are kept in the internal character code,
// each line cut to kQueryLineCodes entries.
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_menu_data.h"  // DURECT, CDuHeapBlock
#include "main/ui/du_object.h"
#include "main/ui/du_primitive.h"

// Entries of one kept line (codes, control pairs and the terminator).
inline constexpr int kQueryLineCodes = 128;

// One choice line, kept in the window's object list (element heap blocks).
class CDuQueryItem : public CDuObject, public CDuHeapBlock {
 public:
  s16 m_datas[kQueryLineCodes] = {};
  s16 m_cnt = 0;           // entries in m_datas
  s32 m_color = 0;         // ABGR
  s16 m_returnNum = 0;     // the answer this choice gives
  s16 m_x = 0, m_y = 0;    // screen position, from its button each frame
};

class CDuQueryControl : public CDuMenuPrimitive {
 public:
  static constexpr s16 kUndecided = 0;
  static constexpr s16 kCancelled = 255;
  // Choice lines on the window's buttons 1 to 3.
  static constexpr int kShownLines = 3;
  // Message kind whose colour the lines take.
  static constexpr short kLineKind = 153;

  CDuQueryControl() = default;
  ~CDuQueryControl() override;

  // Opening: no comment text, the first choice current and on button 1, undecided, the
  // window's rectangle read, positions computed, the scroll bar made, the window's own cursor
  // sound off (the window plays its own).
  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnUpdatePrimitive() override;
  // Targeting is locked while the query is the current window.
  void OnActive(unsigned char active) override;
  // Positions from the window and its buttons; the scroll bar follows the list, and a drag of
  // the bar moves the page and the current choice with it.
  void OnDrawCalc(char isActive) override;

  // Deletes every choice, then takes one line of text as the comment.
  void AddComment(const char* text);
  // Appends a choice answering `value` (neither 0 nor 255); `value`, or 0 when no memory could
  // be had (nothing is added then).
  short AddItem(const char* text, short value);
  // Makes choice `index` current, scrolls it into the page and puts the cursor on it; 1.
  char SetCursol(short index);
  short IsOK() const { return m_answer; }
  void RemoveAllItems();
  // One line down (up): the page and, unless at the end, the current choice move when the page
  // can move, else only the current choice; 1 when anything moved.
  char downOneLine();
  char upOneLine();

  int GetItemCount() const { return m_QueryItems.GetCount(); }
  // Choice `index`, null outside the list.
  const CDuQueryItem* GetItem(int index) const;

  CDuObList m_QueryItems;  // owns its CDuQueryItem
  char m_comment[128] = {};
  s16 m_commentX = 0, m_commentY = 0;
  s16 m_cursolNo = 0;
  s16 m_cursolX = 0, m_cursolY = 0;
  s16 m_dspTopNo = 0;
  s16 m_titleDatas[kQueryLineCodes] = {};
  s16 m_titleCnt = 0;
  s32 m_titleColor = 0;
  void* m_pShape = nullptr;
  __POSITION* m_dspPos = nullptr;  // the first shown choice, refreshed each frame
  DURECT m_windowRect;
  s8 m_canIScrollDown = 0, m_canIScrollUp = 0;
  s16 m_answer = kUndecided;

 protected:
  // The undecided, empty state without touching the window instance (a refused creation).
  void ResetContents();
  // After a key: the page top and the current choice held in the list.
  void ClampIndices();
  void PlayCursor() const;

 private:
  // The scroll bar index this window last set; another value means the bar was dragged.
  s32 m_barIdx = 0;
};

// The event script's choice window.
class CDuQueryWindow final : public CDuQueryControl {
 public:
  ~CDuQueryWindow() override = default;
  void OnKeyDown(short key, short cursor) override;
  // The manager's creation of a refused window: forgets the last question and its answer.
  void Forget() { ResetContents(); }
};

// The game master's tell window: cancel is always allowed, OK answers the current choice.
class CDuGMTellWindow final : public CDuQueryControl {
 public:
  ~CDuGMTellWindow() override = default;
  void OnKeyDown(short key, short cursor) override;
  // Before each opening: no choices and an answer of -1 (the opening sets 0).
  void ParamInit();
};

// The window objects of "menu    query   " and "menu    gmtell  " (null until made).
extern CDuQueryWindow* g_pDuQueryWindow;
extern CDuGMTellWindow* g_pDuGMTellWindow;

// The windows' menu ids.
inline constexpr char kDuQueryMenuId[] = "menu    query   ";
inline constexpr char kDuGMTellMenuId[] = "menu    gmtell  ";

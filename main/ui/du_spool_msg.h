// The two text windows over the main log window's top-left corner, both 366 wide: the event
// text window ("menu    rem4line", g_pDuEventMsg), which shows the current page of an event
// text in up to four lines and turns it with OK (or drops every event text with cancel when
// the event allows it), and the chat pop-up ("menu    spoolmsg", g_pDuSpoolMsg), which shows
// the newest pooled chat lines for a while, at most four, growing and shrinking, and fades out
// when none is left (docs/event-windows.md).
#pragma once

#include "console/ee/types.h"
#include "main/text/msg_zur.h"  // DU_LOGDATAHEDDER
#include "main/ui/du_menu_data.h"  // DURECT, CDuHeapBlock
#include "main/ui/du_object.h"
#include "main/ui/du_primitive.h"

// Record kinds (m_RecKind) of the windows' lines.
inline constexpr s16 kDuEventLine = 1;
inline constexpr s16 kDuChatLine = 2;

// One line of the event text window.
class CDuEventMsgData : public CDuObject, public CDuHeapBlock {
 public:
  static constexpr int kCodes = 257;  // internal codes, terminator included
  CDuEventMsgData() { m_RecKind = kDuEventLine; }

  s16 m_kvString[kCodes] = {};
  u8 m_cursolNum = 0;
  u8 m_dispHeadNum = 0;
  s16 m_chCnt = 0;  // codes, terminator included
  DU_LOGDATAHEDDER m_lh;
};

// One line of the chat pop-up.
class CDuSpoolMsgData : public CDuObject, public CDuHeapBlock {
 public:
  static constexpr int kCodes = 128;  // internal codes, terminator included
  CDuSpoolMsgData() { m_RecKind = kDuChatLine; }

  // Ages the line by the last frame's ticks: 1 while it had time left (reaching 0 expires it,
  // status 2), 0 when its time had already run out.
  char NeckCalc();

  s16 m_KvCode[kCodes] = {};
  DU_LOGDATAHEDDER m_lh;  // num: the line's codes; drawLineno: its own line number
  s32 m_neckTime = 0;     // frames left
  s32 m_colorData = 0x7F7F7F7F;
  s16 m_status = 0;       // 0 waiting for the log window, 1 shown, 2 expired
  s8 m_timeOut = 0;       // the last aging found the time already run out: the line goes
};

class CDuSpoolMsgBase : public CDuMenuPrimitive {
 public:
  ~CDuSpoolMsgBase() override;
  // Opening, shared: 366 wide at the layout's place and height, frameless mode's place, the
  // drawing disabled until the window is shown.
  void OnInitialUpdatePrimitive() override;
  virtual void UpdateData() {}

  // Frameless mode (the text at (x, y) without the frame) for the next opening.
  void PresetEventMessageMode(char frameless, short x, short y);
  // Adds one page of event text (kind 152, or 190 with altKind) as lines, and the whole page
  // to the message store; buttonWait shows the wait marker on the last line.
  void SpoolMsg(const char* text, char altKind, char buttonWait);
  // Clears the store's event mark of m_LineNo and deletes every line.
  void RemoveAllMsg();
  // Shows the open window over the log window (the log window calls it once it has scrolled
  // an event line to its top).
  void EnableDraw();
  // Hides the window's drawing (frame, button 1, cursor; the contents too unless frameless).
  void DisableDraw();

  CDuObList m_SpoolMsgDatas;  // the lines in arrival order (owned)
  DURECT m_WindowRect;
  DURECT m_OrignalRect;
  s64 m_cmd = 0;
  s8 m_IsNoZur = 0;  // frameless mode: the other windows are not drawn meanwhile
  s16 m_NoZurX = 0;
  s16 m_NoZurY = 0;
  s16 m_LineCnt = 0;   // lines of the last page (event window) or shown lines, at most 4
  s32 m_LineNo = 0;    // the draw line number whose event mark the window clears
  s16 m_subDspLine = 0;
  s8 m_isButtonWait = 0;
  __POSITION* m_drawpos = nullptr;  // first line drawn (event window)
  s32 m_drawcnt = 0;                // lines to draw, at most 4

 protected:
  // Deletes every line (of either kind) and forgets the positions into the list.
  virtual void DeleteAllLines();
  // Whether pos is a position of a line in the list now.
  bool InList(__POSITION* pos) const;
  // The log window's current top-left corner; false without a log window or before it first
  // opened.
  static bool LogTopLeft(short& x, short& y);
  // Draws a stored line in its kind's colour.
  static void DrawLine(const s16* codes, int count, const DU_LOGDATAHEDDER& hdr, short x, short y, char mark,
                       const DURECT* rect);
};

class CDuEventMsg : public CDuSpoolMsgBase {
 public:
  ~CDuEventMsg() override = default;
  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short cursor) override;
  void OnDrawCalc(char isActive) override;

 private:
  // m_drawpos when it is still a line of the list, else the first line.
  __POSITION* drawStart() const;
};

// The chat pop-up.
class CDuSpoolMsg : public CDuSpoolMsgBase {
 public:
  static constexpr int kMaxLines = 64;   // display lines one message gives
  static constexpr int kKeptLines = 8;   // lines kept in the list

  ~CDuSpoolMsg() override = default;
  // Opens the pop-up when it is not open and stores the message in it (the message store
  // calls it for chat lines of spool type 2).
  static void CreateSpoolMsg(const char* text, DU_LOGDATAHEDDER header);
  // The message as waiting lines, numbered from the store's next line number.
  void StoreMsg(const char* text, DU_LOGDATAHEDDER header);
  // Shows the waiting lines up to a line number (the log window calls it as its lines move).
  void EnableChatDraw(int lineNo);
  // 0 when the window is not open, has no frame, or its frame is hidden or fading out; else 1.
  char IsActive() const;

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short, short) override {}
  void OnDrawCalc(char isActive) override;

  __POSITION* m_curPos = nullptr;  // the newest shown line, drawn at the bottom
  s16 m_drawOffsetY = 0;           // slide of the bottom line: 8 when a line arrives, then 4, 0

 protected:
  void DeleteAllLines() override;
};

extern CDuEventMsg* g_pDuEventMsg;  // made by DuInit
extern CDuSpoolMsg* g_pDuSpoolMsg;  // made by DuInit

// The event-message window ("menu    rem4line") and the spooled message window
// ("menu    spoolmsg"): the windows that show event texts and queued messages. Minimal until
// they are built: the event scripts' mode presets are taken and nothing is shown.
#pragma once

#include "main/ui/du_primitive.h"
#include "main/ui/msg_zur.h"  // DU_LOGDATAHEDDER

class CDuSpoolMsgBase : public CDuMenuPrimitive {
 public:
  // Mode 1 places the window at (x, y) for an event; 0 puts it back.
  void PresetEventMessageMode(char mode, short x, short y);

  // Shows the window once the main log window has scrolled its text's first line into view.
  // Minimal until the event window is built: the requests are counted (m_EnableDrawCalls).
  void EnableDraw();

  // Set while the event message window shows without its frame: then only windows that keep
  // drawing during it (and this window) are drawn.
  s8 m_IsNoZur = 0;
  // The window's lines in arrival order (nothing adds lines until the windows are built).
  CDuObList m_SpoolMsgDatas;
  s16 m_LineCnt = 0;  // lines of the last page (event window) or active lines, at most 4
  s32 m_drawcnt = 0;  // lines to draw, at most 4
  int m_EnableDrawCalls = 0;
};

class CDuEventMsg : public CDuSpoolMsgBase {};
// The chat pop-up ("menu    spoolmsg").
class CDuSpoolMsg : public CDuSpoolMsgBase {
 public:
  static constexpr int kTextBytes = 512;
  // Releases the waiting chat lines up to a draw line number, as the main log window's lines
  // advance. Minimal until the pop-up is built: the last number released is kept
  // (m_ReleasedLineNo, -1 for none) and the calls counted.
  void EnableChatDraw(int lineNo);
  // 0 when the window is not open, has no frame, or its frame is hidden or fading out; else 1.
  char IsActive() const;
  // Takes a chat line for the pop-up (a line of spool type 2). Minimal until the pop-up is
  // built: the last line handed over is kept with its header, so that the window can pick it
  // up; nothing is shown. 1.
  int CreateSpoolMsg(const char* text, DU_LOGDATAHEDDER* hdr);

  s32 m_ReleasedLineNo = -1;
  int m_EnableChatDrawCalls = 0;
  char m_text[kTextBytes] = {};  // the last line, cut to its buffer
  DU_LOGDATAHEDDER m_hdr;
  char m_hasData = 0;            // 1 once a line was handed over
};

extern CDuSpoolMsgBase* g_pDuEventMsg;  // made by DuInit
extern CDuSpoolMsg* g_pDuSpoolMsg;      // made by DuInit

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

  // Set while the event message window shows without its frame: then only windows that keep
  // drawing during it (and this window) are drawn.
  s8 m_IsNoZur = 0;
};

class CDuEventMsg : public CDuSpoolMsgBase {};
// The chat pop-up. Minimal until it is built: CreateSpoolMsg keeps the last chat line handed
// to it, with its header, so that the window can pick it up; nothing is shown.
class CDuSpoolMsg : public CDuSpoolMsgBase {
 public:
  static constexpr int kTextBytes = 512;
  // Takes a chat line for the pop-up (a line of spool type 2). 1.
  int CreateSpoolMsg(const char* text, DU_LOGDATAHEDDER* hdr);

  char m_text[kTextBytes] = {};  // the last line, cut to its buffer
  DU_LOGDATAHEDDER m_hdr;
  char m_hasData = 0;            // 1 once a line was handed over
};

extern CDuSpoolMsgBase* g_pDuEventMsg;  // made by DuInit
extern CDuSpoolMsg* g_pDuSpoolMsg;      // made by DuInit

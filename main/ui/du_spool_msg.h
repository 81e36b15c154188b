// The event-message window ("menu    rem4line") and the spooled message window
// ("menu    spoolmsg"): the windows that show event texts and queued messages. Minimal until
// they are built: the event scripts' mode presets are taken and nothing is shown.
#pragma once

#include "main/ui/du_primitive.h"

class CDuSpoolMsgBase : public CDuMenuPrimitive {
 public:
  // Mode 1 places the window at (x, y) for an event; 0 puts it back.
  void PresetEventMessageMode(char mode, short x, short y);

  // Set while the event message window shows without its frame: then only windows that keep
  // drawing during it (and this window) are drawn.
  s8 m_IsNoZur = 0;
};

class CDuEventMsg : public CDuSpoolMsgBase {};
class CDuSpoolMsg : public CDuSpoolMsgBase {};

extern CDuSpoolMsgBase* g_pDuEventMsg;  // made by DuInit
extern CDuSpoolMsg* g_pDuSpoolMsg;      // made by DuInit

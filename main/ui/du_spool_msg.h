// The event-message window ("menu    rem4line") and the spooled message window
// ("menu    spoolmsg"): the windows that show event texts and queued messages. Minimal until
// they are built: the event scripts' mode presets are taken and nothing is shown.
#pragma once

#include "main/ui/du_primitive.h"

class CDuSpoolMsgBase : public CDuMenuPrimitive {
 public:
  // Mode 1 places the window at (x, y) for an event; 0 puts it back.
  void PresetEventMessageMode(char mode, short x, short y);
  // Frameless mode: the event text is drawn at a fixed point without the window frame, and
  // other windows take no input (CDuMenuMng::IsNoWindow). Minimal: the preset does not set it
  // yet; the event window's opening will.
  s8 m_IsNoZur = 0;
};

class CDuEventMsg : public CDuSpoolMsgBase {};
class CDuSpoolMsg : public CDuSpoolMsgBase {};

extern CDuSpoolMsgBase* g_pDuEventMsg;  // made by DuInit
extern CDuSpoolMsg* g_pDuSpoolMsg;      // made by DuInit

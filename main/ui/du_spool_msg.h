// The event-message window ("menu    rem4line"): the window that shows event texts. Minimal
// until the event and spooled message windows are built: the event scripts' mode presets are
// taken and nothing is shown.
#pragma once

#include "main/ui/du_primitive.h"

class CDuSpoolMsgBase : public CDuMenuPrimitive {
 public:
  // Mode 1 places the window at (x, y) for an event; 0 puts it back.
  void PresetEventMessageMode(char mode, short x, short y);
};
extern CDuSpoolMsgBase* g_pDuEventMsg;

// Logical keys and the input control: the entry points the frame loop and the pad front end
// call (minimal until the key layer is built).
#pragma once

#include "console/ee/types.h"

class CDuInputCtrl {
 public:
  void Loop();
};
extern CDuInputCtrl* g_pDuInputCtrl;

void ResetVirtualKey();
// The pad buttons the USB keyboard's emulation keys hold this frame (none until the key
// layer exists).
u64 GetEmuKeydata();

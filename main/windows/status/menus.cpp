#include "main/windows/status/menus.h"

#include <new>

#include "main/ui/ob_gra.h"
#include "main/ui/ob_packet.h"
#include "main/windows/status/dead_bind.h"

namespace {
CDuDeadBind g_deadBind;
}

int ObInit() {
  ObPktCreatePacket();
  ObGraInitShape();
  ObMenuInit();
  return ObCompassInit();
}

int ObMenuInit() {
  // The knocked-out window is the framework's (DuInit); without its start-up (the tests of the
  // menus) the menus' own object stands in, fresh at each call.
  if (!g_pDuDeadBind || g_pDuDeadBind == &g_deadBind) {
    g_deadBind.~CDuDeadBind();
    g_pDuDeadBind = new (&g_deadBind) CDuDeadBind();
  }
  return 1;
}

int ObCompassInit() { return 1; }

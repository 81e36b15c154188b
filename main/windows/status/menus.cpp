#include "main/windows/status/menus.h"

#include <new>

#include "main/ui/ob_gra.h"
#include "main/ui/ob_menu_yn.h"
#include "main/ui/ob_packet.h"
#include "main/windows/status/dead_bind.h"
#include "main/windows/status/ob_menu_ability.h"
#include "main/windows/status/ob_menu_buff.h"
#include "main/windows/status/ob_menu_evitem.h"
#include "main/windows/status/ob_menu_magic.h"
#include "main/windows/status/ob_menu_mission.h"
#include "main/windows/status/ob_menu_quest.h"

namespace {
CDuDeadBind g_deadBind;
ObMenuYesNo g_yesNo;

// The object of the menus' own standing in for one the framework did not make, fresh at each
// call.
template <class T>
void own(T*& global, T& object) {
  if (global && global != &object) return;
  object.~T();
  global = new (&object) T();
}
}  // namespace

int ObInit() {
  ObPktCreatePacket();
  ObGraInitShape();
  ObMenuInit();
  return ObCompassInit();
}

int ObMenuInit() {
  // The knocked-out window is the framework's (DuInit); without its start-up (the tests of the
  // menus) the menus' own object stands in.
  own(g_pDuDeadBind, g_deadBind);
  ObMenuQuestInit();
  ObMenuMissionInit();
  ObMenuEvitemInit();
  ObMenuMagicInit();
  ObMenuAbilityInit();
  ObMenuBuffInit();
  // The shared yes/no question comes last.
  own(g_pObMenuMenuYN, g_yesNo);
  return 1;
}


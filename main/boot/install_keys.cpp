// The key layer's hook tables: what the logical keys and the keyboard emulation ask above the
// window framework, and what text entry's menu key dispatcher asks of the framework.
#include "main/boot/boot.h"
#include "main/boot/install.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/text/kvcode.h"
#include "main/text/text_input.h"
#include "main/text/vm_text_field.h"
#include "main/ui/du_primitive.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/key_emu.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/windows/map/map_main.h"
#include "main/windows/map/map_windows.h"
#include "main/windows/settings/key_assign_menus.h"
#include "main/windows/settings/settings_windows.h"

namespace {

// The dispatcher names the keys by value: they must be the key layer's.
static_assert(kNuKeyOption == KEY_OPTION && kNuKeySupplement == KEY_SUPPLEMENT && kNuKeyMainMenu == KEY_MAINMENU);
static_assert(kNuKeyDecide == KEY_DECIDE && kNuKeySkBack == KEY_SK_BACK && kNuKeyTrans == KEY_TRANS);
static_assert(kNuKeySoftkey == KEY_SOFTKEY && kNuKeyCskModeChange == KEY_CSK_MODECHANGE && kNuKeyCskOff == KEY_CSK_OFF);
static_assert(kNuKeyMenuUp == KEY_MENUUP && kNuKeyMenuDown == KEY_MENUDOWN && kNuKeyMenuRight == KEY_MENURIGHT &&
              kNuKeyMenuLeft == KEY_MENULEFT);
static_assert(kNuKeyChatResume == KEY_CHATRESUME && kNuKeySkCursolR == KEY_SK_CURSOL_R &&
              kNuKeySkCursolL == KEY_SK_CURSOL_L);
static_assert(kNuKeyMenuOk == KEY_MENUOK && kNuKeyMenuCancel == KEY_MENUCANCEL);
// The trigger kinds cross as plain ints too, and get_key below casts them unchecked, so a changed
// value would silently ask for another kind of press if this did not stop the build.
static_assert(kNuTrgRept == REPT && kNuTrgJust == JUST);

// A window counts as open only while its object exists and has m_pParentMCD set. A null pointer
// answers false, so the map queries work before either window is created.
bool hasOpenInstance(const CDuMenuPrimitive* w) { return w && w->m_pParentMCD; }

}  // namespace

void VmInstallKeyHooks() {
  // The lambdas capture nothing and read the globals when they are called, so the tables can be
  // installed before the zone, the windows or the input control exist.
  DuKeyHooks k;
  k.language = [] { return static_cast<int>(app.lang_kind); };
  k.network_unreachable = [] { return pGlobalNowZone && pGlobalNowZone->IsNetworkUnreach; };
  k.shortcut_assigned = [](u8 code) { return NuShortcutConfigMenu::isShortcutAssined(code) != 0; };
  k.map_window_open = [] { return hasOpenInstance(g_pRoWndMapMain); };
  k.map_list_window_open = [] { return hasOpenInstance(g_pRoWndMapList); };
  k.keyboard_settings_open = NuKeyboardSettingsOpen;
  DuKeySetHooks(k);

  NuMenuKeyHooks m;
  // The casts rely on the static_asserts above: a key added to the dispatcher needs its own assert
  // there.
  m.get_key = [](int key, int trg) { return GetKey(0x3F, static_cast<KEYTYPE>(key), static_cast<TRGTYPE>(trg), -1); };
  // True only while the input control exists and has an action callback set; without the control
  // the answer is false.
  m.picking_target = [] { return g_pDuInputCtrl && g_pDuInputCtrl->m_pActionCallBack; };
  m.menu_key_down = [](short code) { g_DuMenuMng.OnKeyDown(code); };
  NuMenuKeySetHooks(m);

  VmTextFieldHooks t;
  t.draw_string = mojishadow;
  t.string_width = SjisFontWidthGetStr;
  VmTextFieldSetHooks(t);
}

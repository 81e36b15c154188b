/*
 * Builds the settings store and the option menus, ties settings to the code that reacts to them,
 * and applies or sends the values that arrive. NuConfigInit creates the store, then the menus, and
 * registers listeners last, since the registrations pass menu pointers as user data. From then on
 * a changed setting reaches its listeners, among them the ones here for sound, display, vibration
 * and the chat filter. Chat filter values also travel the other way, from a server packet into the
 * store. NuConfigUninit takes the store down before the menus.
 */
#include "main/windows/settings/nu_config_init.h"

#include <new>

#include "main/core/app.h"
#include "main/core/diag.h"
#include "main/core/pad.h"
#include "main/net/game_cli/gc_conf.h"
#include "main/net/game_cli/gc_preference.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/render/db.h"
#include "main/sound/kvs.h"
#include "main/sound/sound.h"
#include "main/text/msg_zur.h"
#include "main/text/text_input.h"
#include "main/text/settings.h"
#include "main/ui/du_log_window.h"
#include "main/windows/settings/chat_filter_menu.h"
#include "main/windows/settings/game_menus.h"
#include "main/windows/settings/key_assign_menus.h"
#include "main/windows/settings/language_menu.h"
#include "main/windows/settings/option_menus.h"
#include "main/windows/settings/settings_windows.h"
#include "main/windows/settings/text_color_menus.h"

namespace {

// The menu is held through a pointer to its base class, so code that needs the concrete type has
// to cast it back. When memory runs out the global becomes null instead of an exception being
// thrown.
template <class Menu>
void make(CDuMenuPrimitive*& global) {
  global = new (std::nothrow) Menu;
}

// Takes the global by reference so that it can be cleared after the delete; a second call then
// finds null and does nothing. The delete goes through the base class and relies on its virtual
// destructor.
void destroy(CDuMenuPrimitive*& global) {
  if (!global) return;
  delete global;
  global = nullptr;
}

// Registers in the order in which the ids are listed, with one callback and one user pointer for
// the whole list.
void registerAll(std::initializer_list<int> ids, NuConfigCallback callback, void* user) {
  for (int id : ids) RegisterConfigCallback(static_cast<NU_CONFIG>(id), callback, user);
}
// Both ends are included, so a setting added to the enumeration between first and last is
// registered too, and moving one out of the run drops it.
void registerRange(int first, int last, NuConfigCallback callback, void* user) {
  for (int id = first; id <= last; ++id) RegisterConfigCallback(static_cast<NU_CONFIG>(id), callback, user);
}

// The language menu of the program's language: the Japanese form, or the other form for any
// other language.
NuLanguageConfigMenu* languageMenu() {
  // The cast holds for both forms because the five-button menu derives from the eleven-button one;
  // a null global stays null. The language is read at the time of the call, so a later change of
  // it does not move listeners already registered.
  return static_cast<NuLanguageConfigMenu*>(app.lang_kind == LANGUAGE_JAPANESE ? g_pNuLanguageConfigMenu
                                                                               : g_pNuLanguageConfigEngMenu);
}

}  // namespace

// Two passes over the same range: for each colour the menu's listener is registered ahead of the
// message store's.
void RegisterTextColorFunctions() {
  registerRange(NU_CONFIG_SAYCOLOR, NU_CONFIG_SYSTEMCOLOR, TextColorConfigMenuCallback, nullptr);
  registerRange(NU_CONFIG_SAYCOLOR, NU_CONFIG_SYSTEMCOLOR, CDuMsgZurData::TextColorCallback, nullptr);
}

void NuConfigInit() {
  // The menus must exist before the registrations below, because each registration takes the
  // pointer its global holds at that moment.
  g_pNuConfig = new (std::nothrow) NuConfig;
  make<NuMainConfigMenu>(g_pNuMainConfigMenu);
  make<NuLanguageConfigMenu>(g_pNuLanguageConfigMenu);
  make<NuLanguageConfigEngMenu>(g_pNuLanguageConfigEngMenu);
  make<NuGameConfigMenu>(g_pNuGameConfigMenu);
  make<NuChatFilterConfigMenu>(g_pNuChatFilterConfigMenu);
  make<NuTextColorConfigMenu>(g_pNuTextColorConfigMenu);
  make<NuTextColorCategoryMenu>(g_pNuTextColorCategoryMenu);
  make<NuTextColorSampleMenu>(g_pNuTextColorSampleMenu);
  make<NuTextColorColorMenu>(g_pNuTextColorColorMenu);
  make<NuColorConfirmMenu>(g_pNuColorConfirmMenu);
  make<NuWindowConfigMenu>(g_pNuWindowConfigMenu);
  make<NuMiscConfigMenu>(g_pNuMiscConfigMenu);
  make<NuGlobalConfigMenu>(g_pNuGlobalConfigMenu);
  make<NuKeyboardConfigMenu>(g_pNuKeyboardConfigMenu);
  make<NuShortcutConfigMenu>(g_pNuShortcutConfigMenu);
  make<NuKeyLayoutMenu>(g_pNuKeyLayoutMenu);

  // The order fixes the order in which every change reaches its listeners: an option menu
  // hears of a change before the component that applies it.
  NuLanguageConfigMenu* language = languageMenu();
  // With no language menu these four settings, and the keyboard setting further down, get no menu
  // listener; the text input listener is registered regardless.
  if (language)
    registerAll({NU_CONFIG_KEYBOARDLAYOUT, NU_CONFIG_INPUTMETHOD, NU_CONFIG_SOFTKEYTYPE,
                 NU_CONFIG_TRIANGLEBUTTONTYPE2},
                NuLanguageConfigMenu::LanguageConfigCallback, language);
  RegisterTextColorFunctions();
  registerAll({NU_CONFIG_AUTOTARGET, NU_CONFIG_CHANNEL, NU_CONFIG_SEVOLUME, NU_CONFIG_BGMVOLUME,
               NU_CONFIG_FLICKERREDUX},
              NuGameConfigMenu::GameConfigCallback, static_cast<NuGameConfigMenu*>(g_pNuGameConfigMenu));
  registerAll({NU_CONFIG_CHATFILTERFLAGS, NU_CONFIG_CHATPOOLFLAGS, NU_CONFIG_SYSTEMFILTERLEVEL},
              NuChatFilterConfigMenu::ChatFilterConfigMenuCallback,
              static_cast<NuChatFilterConfigMenu*>(g_pNuChatFilterConfigMenu));
  RegisterConfigCallback(NU_CONFIG_CHATPOOLFLAGS, NuChatPoolConfigCallback, nullptr);
  registerAll({NU_CONFIG_REACTIVEWINDOW, NU_CONFIG_LINEMAX, NU_CONFIG_LINEMIN, NU_CONFIG_RESIZETIME,
               NU_CONFIG_WINDOWTYPE},
              NuWindowConfigMenu::WindowConfigMenuCallback, static_cast<NuWindowConfigMenu*>(g_pNuWindowConfigMenu));
  registerAll({NU_CONFIG_DAMAGEDISPLAY, NU_CONFIG_VIBRATION, NU_CONFIG_VIBRATIONLEVEL,
               NU_CONFIG_TVMODE, NU_CONFIG_BRIGHTNESS},
              NuMiscConfigMenu::MiscConfigCallback, static_cast<NuMiscConfigMenu*>(g_pNuMiscConfigMenu));
  RegisterConfigCallback(NU_CONFIG_CHATFILTER, NuGlobalConfigMenu::GlobalConfigCallback,
                         static_cast<NuGlobalConfigMenu*>(g_pNuGlobalConfigMenu));
  // Three of these settings are also registered for the language menu above, so that menu hears of
  // a change before the text input does.
  registerAll({NU_CONFIG_INPUTMETHOD, NU_CONFIG_SOFTKEYTYPE, NU_CONFIG_TRIANGLEBUTTONTYPE2,
               NU_CONFIG_TENKEYWIDTH},
              NuTextInput::TextInputConfigCallback, g_nuTextInput);
  registerAll({NU_CONFIG_REACTIVEWINDOW, NU_CONFIG_LINEMAX, NU_CONFIG_LINEMIN, NU_CONFIG_RESIZETIME,
               NU_CONFIG_AUTOTARGET, NU_CONFIG_WINDOWTYPE},
              NuMenuConfigCallback, nullptr);
  registerAll({NU_CONFIG_CHATFILTERFLAGS, NU_CONFIG_SYSTEMFILTERLEVEL}, NuChatFilterConfigCallback,
              nullptr);
  registerAll({NU_CONFIG_SEVOLUME, NU_CONFIG_BGMVOLUME, NU_CONFIG_CHANNEL, NU_CONFIG_FLICKERREDUX,
               NU_CONFIG_VIBRATION, NU_CONFIG_VIBRATIONLEVEL, NU_CONFIG_TVMODE,
               NU_CONFIG_BRIGHTNESS},
              NuSystemConfigCallback, nullptr);
  RegisterConfigCallback(NU_CONFIG_CHATFILTER, NuVulgar::VulgarConfigCallback, g_pNuVulgar);
  if (language)
    RegisterConfigCallback(NU_CONFIG_KEYBOARD, NuLanguageConfigMenu::LanguageConfigCallback, language);
  void* keyboard = NuKeyboardMenu();
  // The key assignments are registered from the movement keys onwards in several runs, all with
  // the same callback and the same menu as user data.
  registerRange(NU_CONFIG_KEYASSIN_MOVEUP, NU_CONFIG_KEYASSIN_MENUDOWN,
                NuKeyboardConfigMenu::ConfigCallback, keyboard);
  RegisterConfigCallback(NU_CONFIG_KEYASSIN_MENURIGHT, NuKeyboardConfigMenu::ConfigCallback, keyboard);
  RegisterConfigCallback(NU_CONFIG_KEYASSIN_MENULEFT, NuKeyboardConfigMenu::ConfigCallback, keyboard);
  registerRange(NU_CONFIG_KEYASSIN_OK, NU_CONFIG_KEYASSIN_DUMMY4, NuKeyboardConfigMenu::ConfigCallback,
                keyboard);
  registerRange(NU_CONFIG_SHORTCUT_ATTACK, NU_CONFIG_SHORTCUT_DUMMY6,
                NuShortcutConfigMenu::ConfigCallback, NuShortcutMenu());
}

// The store goes first because its listener links carry menu pointers as user data; with the menus
// deleted first, those links would point at freed objects for a while.
void NuConfigUninit() {
  delete g_pNuConfig;
  g_pNuConfig = nullptr;
  // The list holds the addresses of the globals, so destroy clears the globals themselves and not
  // copies. Both language forms are here because both are built, although one of them has the
  // listeners. A menu added to NuConfigInit needs an entry here as well.
  for (CDuMenuPrimitive** menu :
       {&g_pNuMainConfigMenu, &g_pNuLanguageConfigMenu, &g_pNuLanguageConfigEngMenu,
        &g_pNuGameConfigMenu, &g_pNuChatFilterConfigMenu, &g_pNuTextColorConfigMenu,
        &g_pNuTextColorCategoryMenu, &g_pNuTextColorSampleMenu, &g_pNuTextColorColorMenu,
        &g_pNuColorConfirmMenu, &g_pNuWindowConfigMenu, &g_pNuKeyboardConfigMenu,
        &g_pNuShortcutConfigMenu, &g_pNuKeyLayoutMenu, &g_pNuMiscConfigMenu,
        &g_pNuGlobalConfigMenu})
    destroy(*menu);
}

// ---- Listeners -------------------------------------------------------------------------

int NuSystemConfigCallback(NU_CONFIG id, int value, void*) {
  // Percent to ratio: 80 gives 0.8. The volume cases replace a zero or negative value with 0.0.
  const float r = static_cast<float>(value) / 100.0f;
  switch (id) {
    case NU_CONFIG_SEVOLUME: QeSoundElem::SetBaseVolume(value > 0 ? r : 0.0f); break;
    case NU_CONFIG_BGMVOLUME: QeMusicServer::SetBaseVolume(value > 0 ? r : 0.0f); break;
    case NU_CONFIG_CHANNEL:
      // Settings 0 and 1 become play modes 1 and 2; another value leaves the current mode alone.
      if (value == 0) KvsSetPlayMode(1);
      else if (value == 1) KvsSetPlayMode(2);
      break;
    case NU_CONFIG_FLICKERREDUX: QeDB::flicker_reduction_level = value > 0 ? value : 0; break;
    // Zero means vibration is on here. Turning it on takes the strength from the stored level, so
    // a level of 60 gives a ratio of 0.6; a nonzero setting silences the pad.
    case NU_CONFIG_VIBRATION:
      QePad::vibrate_ratio =
          value == 0 ? static_cast<float>(GetConfig(NU_CONFIG_VIBRATIONLEVEL)) / 100.0f : 0.0f;
      break;
    case NU_CONFIG_VIBRATIONLEVEL:
      // While vibration is off a new level must not wake the pad, so the ratio stays 0. The level
      // is not lost: the NU_CONFIG_VIBRATION case reads it from the store when vibration is turned
      // on.
      if (GetConfig(NU_CONFIG_VIBRATION) != 0) {
        QePad::vibrate_ratio = 0.0f;
      } else {
        // A new level is felt at once: one pulse of the large motor.
        const float previous = QePad::vibrate_ratio;
        QePad::vibrate_ratio = r;
        // Going from 0.5 to 0.6 gives the pulse; the same level sent again does not, nor does a
        // change that starts from a ratio of 1.0.
        if (previous != 1.0f && previous != r) pad.pad[0].big_act = 255;
      }
      break;
    case NU_CONFIG_TVMODE: qedb.SetViewScreen(value == 0 ? QeDB::TV_NORMAL : QeDB::TV_WIDE); break;
    case NU_CONFIG_BRIGHTNESS: QeDB::brightness = static_cast<u8>(value & 0xFF); break;
    default: break;
  }
  return 1;
}

int NuChatFilterConfigCallback(NU_CONFIG id, int value, void*) {
  if (id != NU_CONFIG_CHATFILTERFLAGS && id != NU_CONFIG_SYSTEMFILTERLEVEL) return 1;
  SAVE_CONF* conf = nullptr;
  // Without a configuration block there is nothing to write to or send, and the listener still
  // returns 1.
  if (!gcConfGet(&conf) || !conf) return 1;
  if (id == NU_CONFIG_CHATFILTERFLAGS)
    conf->SetMassageFilter(static_cast<u32>(value));
  else
    conf->SetSysMesFilterLevel(static_cast<unsigned>(value) & 3u);
  // The block is changed before it is sent, so after a failed send it keeps the new value and a
  // warning is printed.
  if (!gcConfSend()) WarningPrintf("Config send failed\n");
  return 1;
}

char NuChatFilterServerCallback(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* packet) {
  // The fields read end at offset 11; a shorter record carries none of them.
  if (!packet || packet->Size() < 12) return 1;
  const unsigned char* b = packet->bytes();
  // Both values go through the store and not straight to the menus, so the listeners registered
  // for these two ids hear of a change. The word is little-endian: bytes 01 02 00 00 give 0x201.
  SetConfig(NU_CONFIG_CHATFILTERFLAGS, static_cast<int>(le::load32(b + 8)));
  // Shifting by 3 and masking with 3 leaves a level of 0 to 3: a byte of 0x10 gives 2, and the
  // bits around the field are ignored.
  SetConfig(NU_CONFIG_SYSTEMFILTERLEVEL, (b[5] >> 3) & 3);
  return 1;
}

void NuGameServerStart() {
  if (!gcZoneRecvCallBack(GP_SERV_COMMAND_CONFIG, NuChatFilterServerCallback))
    WarningPrintf("server registration of configs failed.\n");
}

// ---- The server-kept preferences -------------------------------------------------------

NuPreference g_NuPreference;

int NuPreference::isDataReady() { return gcPreferenceReady(); }
TZVM_PREFERENCE_DATA* NuPreference::accessData() { return &m_data; }
// Hands over the address of the member, not a copy, so this object must stay alive until the
// answer has been written. Check isDataReady before using what accessData returns; until the first
// answer the record is all zero.
int NuPreference::readData() { return gcPreferenceReadSend(&m_data); }
int NuPreference::saveData() { return gcPreferenceSaveSend(&m_data, 0); }

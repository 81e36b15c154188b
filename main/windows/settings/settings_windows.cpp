/*
 * Defines the global pointers to the settings windows, null at start, and answers two questions
 * from them. Both functions read the pointers afresh at each call, so a window that does not exist
 * simply counts as not shown or not chosen.
 */
#include "main/windows/settings/settings_windows.h"

#include "main/core/app.h"
#include "main/ui/du_primitive.h"
#include "main/windows/settings/language_menu.h"

CDuMenuPrimitive* g_pNuMainConfigMenu = nullptr;
CDuMenuPrimitive* g_pNuLanguageConfigMenu = nullptr;
CDuMenuPrimitive* g_pNuLanguageConfigEngMenu = nullptr;
CDuMenuPrimitive* g_pNuGameConfigMenu = nullptr;
CDuMenuPrimitive* g_pNuKeyboardConfigMenu = nullptr;
CDuMenuPrimitive* g_pNuShortcutConfigMenu = nullptr;
CDuMenuPrimitive* g_pNuKeyLayoutMenu = nullptr;
CDuMenuPrimitive* g_pNuChatFilterConfigMenu = nullptr;
CDuMenuPrimitive* g_pNuTextColorConfigMenu = nullptr;
CDuMenuPrimitive* g_pNuTextColorCategoryMenu = nullptr;
CDuMenuPrimitive* g_pNuTextColorSampleMenu = nullptr;
CDuMenuPrimitive* g_pNuTextColorColorMenu = nullptr;
CDuMenuPrimitive* g_pNuColorConfirmMenu = nullptr;
CDuMenuPrimitive* g_pNuMiscConfigMenu = nullptr;
CDuMenuPrimitive* g_pNuGlobalConfigMenu = nullptr;
CDuMenuPrimitive* g_pNuWindowConfigMenu = nullptr;

bool NuKeyboardSettingsOpen() {
  auto shown = [](const CDuMenuPrimitive* w) { return w && w->IsDrawWindow(); };
  return shown(g_pNuKeyboardConfigMenu) || shown(g_pNuShortcutConfigMenu);
}

bool NuCompactKeyboardChosen() {
  CDuMenuPrimitive* w = app.lang_kind == LANGUAGE_JAPANESE  ? g_pNuLanguageConfigMenu
                        : app.lang_kind == LANGUAGE_ENGLISH ? g_pNuLanguageConfigEngMenu
                                                            : nullptr;
  // For a third language w is null and the cast gives null; a window of another type gives null
  // too. So m_keyboard is read only from a real NuLanguageConfigMenu.
  const auto* menu = dynamic_cast<const NuLanguageConfigMenu*>(w);
  return menu && menu->m_keyboard == 1;
}

// The settings windows: the settings menus, key assignment, text colours and the chat
// filter. Each is made by the settings start-up as its window is built; null until then.
#pragma once

class CDuMenuPrimitive;

extern CDuMenuPrimitive* g_pNuMainConfigMenu;
extern CDuMenuPrimitive* g_pNuLanguageConfigMenu;
extern CDuMenuPrimitive* g_pNuLanguageConfigEngMenu;
extern CDuMenuPrimitive* g_pNuGameConfigMenu;
extern CDuMenuPrimitive* g_pNuKeyboardConfigMenu;
extern CDuMenuPrimitive* g_pNuShortcutConfigMenu;
extern CDuMenuPrimitive* g_pNuKeyLayoutMenu;
extern CDuMenuPrimitive* g_pNuChatFilterConfigMenu;
extern CDuMenuPrimitive* g_pNuTextColorConfigMenu;
extern CDuMenuPrimitive* g_pNuTextColorCategoryMenu;
extern CDuMenuPrimitive* g_pNuTextColorSampleMenu;
extern CDuMenuPrimitive* g_pNuTextColorColorMenu;
extern CDuMenuPrimitive* g_pNuColorConfirmMenu;
extern CDuMenuPrimitive* g_pNuMiscConfigMenu;
extern CDuMenuPrimitive* g_pNuGlobalConfigMenu;
extern CDuMenuPrimitive* g_pNuWindowConfigMenu;

// The keyboard or shortcut settings window is shown: the keyboard emulates no pad meanwhile.
bool NuKeyboardSettingsOpen();
// The compact keyboard is chosen: the language menu object of the client's language (Japanese
// or English; none for another language) holds the choice, which its listener keeps current
// whether or not the window is shown. No object (before start-up, after shut-down): no.
bool NuCompactKeyboardChosen();

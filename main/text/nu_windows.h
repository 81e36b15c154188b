// The settings, text-entry and keyboard windows: the globals the window table names. Each is made
// by the text-entry, keyboard and settings start-ups as their windows are built; null until then.
#pragma once

// Declares the pointers through which other code reaches windows built elsewhere; nothing is
// defined, built or freed here. The class is only named, which is enough for pointers to it, so a
// source file that calls a member or deletes through one must include the full definition itself.
// The pointers are plain mutable globals with no access function between them and their users, so
// the code that sets one and the code that reads it depend on the order in which they run.
class CDuMenuPrimitive;

// A reader that may run before the start-up that sets its pointer has to test it for null first.
extern CDuMenuPrimitive* g_nuTextInputDisplay;
extern CDuMenuPrimitive* g_nuSkb;
extern CDuMenuPrimitive* g_nuCSKButtons;
extern CDuMenuPrimitive* g_nuCSKSelect;
extern CDuMenuPrimitive* g_nuCSKTools;
extern CDuMenuPrimitive* g_nuCandidateMenu;
extern CDuMenuPrimitive* g_pNuMEdit;
extern CDuMenuPrimitive* g_pNuMPaletteOne;
extern CDuMenuPrimitive* g_pNuMPaletteTwo;
extern CDuMenuPrimitive* g_pNuMEditOne;
extern CDuMenuPrimitive* g_pNuMEditTwo;
extern CDuMenuPrimitive* g_pNuFepPalette;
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
extern CDuMenuPrimitive* g_nuIBarMenu;
extern CDuMenuPrimitive* g_nuIHelpMenu;
extern CDuMenuPrimitive* g_nuIOkMenu;
extern CDuMenuPrimitive* g_nuIReturnMenu;
extern CDuMenuPrimitive* g_nuIWarnMenu;
extern CDuMenuPrimitive* g_nuIWindowMenu;
extern CDuMenuPrimitive* g_nuIYesNoMenu;
extern CDuMenuPrimitive* g_nuIStopMenu;

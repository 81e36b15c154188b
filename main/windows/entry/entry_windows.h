// The text-entry windows: the typed line, the software keyboards, the candidate window
// and the macro editor and its palettes. Each is made by text entry's start-ups as its window is
// built; null until then.
#pragma once

class CDuMenuPrimitive;

extern CDuMenuPrimitive* g_pRoWndMacroButtonEdit;
extern CDuMenuPrimitive* g_pRoWndMacroLineEdit;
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

// The typed line's window is shown (the log windows leave its line free).
bool NuTypedLineShown();

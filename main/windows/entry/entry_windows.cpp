#include "main/windows/entry/entry_windows.h"

#include "main/ui/du_primitive.h"

CDuMenuPrimitive* g_pRoWndMacroButtonEdit = nullptr;
CDuMenuPrimitive* g_pRoWndMacroLineEdit = nullptr;
CDuMenuPrimitive* g_nuTextInputDisplay = nullptr;
CDuMenuPrimitive* g_nuSkb = nullptr;
CDuMenuPrimitive* g_nuCSKButtons = nullptr;
CDuMenuPrimitive* g_nuCSKSelect = nullptr;
CDuMenuPrimitive* g_nuCSKTools = nullptr;
CDuMenuPrimitive* g_nuCandidateMenu = nullptr;
CDuMenuPrimitive* g_pNuMEdit = nullptr;
CDuMenuPrimitive* g_pNuMPaletteOne = nullptr;
CDuMenuPrimitive* g_pNuMPaletteTwo = nullptr;
CDuMenuPrimitive* g_pNuMEditOne = nullptr;
CDuMenuPrimitive* g_pNuMEditTwo = nullptr;
CDuMenuPrimitive* g_pNuFepPalette = nullptr;

bool NuTypedLineShown() { return g_nuTextInputDisplay && g_nuTextInputDisplay->IsDrawWindow(); }

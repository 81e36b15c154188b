// The text-entry windows: the typed line, the software keyboards, the candidate window
// and the macro editor and its palettes. Each is made by text entry's start-ups as its window is
// built; null until then.
#pragma once

#include "main/text/text_input_hooks.h"

class CDuMenuPrimitive;
class NuCSKLogic;
class NuCandidateInputContext;
class NuPs2TextInput;
class NuTextDisplayField;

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

extern NuCSKLogic* g_nuCSKLogic;

// The typed line's window is shown (the log windows leave its line free).
bool NuTypedLineShown();

// Text entry's windows as its start-up makes them (NuTextInputHooks): one object into its
// global, bound to the engine (1, or -1 when it does not start; the candidate window follows the
// inline window), and its deletion (the global nulled when it still holds that object).
int NuEntryCreateWindow(NU_TEXTWINDOW which, NuPs2TextInput* engine);
void NuEntryDeleteWindow(NU_TEXTWINDOW which);
// The inline window as the chat line's shower; null while there is none.
NuTextDisplayField* NuEntryInlineField();
// The candidate window follows a text field (null: the inline window again).
void NuEntryCandidateFollow(NuCandidateInputContext* context);
// Before the platform's browser: every window forgotten as closed.
void NuEntryForgetWindows();
// The software keyboard of `softkey` (1 the compact one, any other the full one) back at its
// input step; opened at an input step; closed.
void NuEntrySoftKeyboardInputStep(int softkey);
void NuEntryOpenSoftKeyboard(int softkey, NU_INPUTSTEP step);
void NuEntryCloseSoftKeyboard(int softkey);

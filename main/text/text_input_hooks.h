// Text entry's hook table: what text entry asks of the layers above it (the window manager, the
// inline line's window and the software keyboards of the entry family, the item windows, the
// network side's printers, the targeting and the party list). Start-up installs it (VmInstallTextInputHooks); every slot starts
// at its nu_text_input_default answer and start-up's check names one left there.
#pragma once

#include "main/text/text_input_types.h"

class NuTextDisplayField;
class NuCandidateInputContext;
class NuPs2TextInput;

// The text-entry windows NuTextInputInit makes through the hook table, in its order.
enum NU_TEXTWINDOW : int {
  NU_TEXTWINDOW_DISPLAY = 0,     // the inline window of the typed line
  NU_TEXTWINDOW_CSKLOGIC = 1,    // the compact software keyboard's logic
  NU_TEXTWINDOW_CSKBUTTONS = 2,
  NU_TEXTWINDOW_CSKSELECT = 3,
  NU_TEXTWINDOW_CSKTOOLS = 4,
  NU_TEXTWINDOW_SKB = 5,         // the full software keyboard
  NU_TEXTWINDOW_CANDIDATE = 6,   // the candidate window
  NU_TEXTWINDOW_PALETTE = 7,     // the input-mode palette
  NU_TEXTWINDOW_SHORTCUTS = 8,   // the keyboard shortcuts' manager (not a window: the entry family's)
};

namespace nu_text_input_default {
inline int noItemRecord(int, unsigned int*, const char**) { return 0; }
inline const char* noItemName(unsigned int) { return nullptr; }
inline void noError(const char*, int, const char*) {}
inline bool notBlocked() { return false; }
inline void noWindow(const char*) {}
inline bool noWindowOpen(const char*) { return false; }
inline NuTextDisplayField* noField() { return nullptr; }
inline void noSoftKeyboard(int) {}
inline void noSoftKeyboardStep(int, NU_INPUTSTEP) {}
inline bool no() { return false; }
inline void nothing() {}
inline void noHardkey(unsigned char, unsigned char, unsigned char) {}
inline int noDebug() { return 0; }
inline int noWindowMade(NU_TEXTWINDOW, NuPs2TextInput*) { return -1; }
inline void noWindowDeleted(NU_TEXTWINDOW) {}
inline void noFollow(NuCandidateInputContext*) {}
inline const char* noName() { return nullptr; }
inline const char* noMember(int) { return nullptr; }
}  // namespace nu_text_input_default
struct NuTextInputHooks {
  // Record `index` (0 to 199) of the item-record area: 1 with its item number (0 an empty
  // record) and zero-terminated name, 0 past the area.
  int (*item_record)(int index, unsigned int* itemNo, const char** name) = nu_text_input_default::noItemRecord;
  // The name of an item's definition, loaded at once without its icon; null when there is none.
  const char* (*item_name)(unsigned int itemNo) = nu_text_input_default::noItemName;
  // The network side's error report: the source name and line, then the text (ErrNoSet,
  // err_print).
  void (*report_error)(const char* source, int line, const char* text) = nu_text_input_default::noError;
  // The window manager blocks the creation of windows (CDuMenuMng::m_StopCreate).
  bool (*windows_blocked)() = nu_text_input_default::notBlocked;
  // Opens the window of a 16-character menu id in front, holding the cursor
  // (CreateDrawMenu(id, 1, 0)); closes and destroys the open one (DestroyDrawMenu(id));
  // whether one is open (IsDrawWindow(id)).
  void (*open_window)(const char* id) = nu_text_input_default::noWindow;
  void (*close_window)(const char* id) = nu_text_input_default::noWindow;
  bool (*window_open)(const char* id) = nu_text_input_default::noWindowOpen;
  // The inline line's window as the shower of the chat line; null while there is none.
  NuTextDisplayField* (*inline_field)() = nu_text_input_default::noField;
  // The software keyboards: opens the one of `softkey` (1 the compact keyboard, any other value
  // the full one) at an input step; closes the one of `softkey`.
  void (*open_soft_keyboard)(int softkey, NU_INPUTSTEP step) = nu_text_input_default::noSoftKeyboardStep;
  void (*close_soft_keyboard)(int softkey) = nu_text_input_default::noSoftKeyboard;
  // The open software keyboard of `softkey` back at its input step (after Enter, or a
  // cancelled conversion).
  void (*soft_keyboard_input_step)(int softkey) = nu_text_input_default::noSoftKeyboard;
  // Windows must not take input (CDuMenuMng::IsNoWindow); the window of a menu id is open and
  // the current one (GetMenuCtrlData, IsCurrentWindow).
  bool (*no_window)() = nu_text_input_default::no;
  bool (*window_current)(const char* id) = nu_text_input_default::noWindowOpen;
  // The zone start is complete and the game takes the player's input (IsGameOk).
  bool (*game_ok)() = nu_text_input_default::no;
  // A key of the USB keyboard for the open keyboard and shortcut settings windows.
  void (*config_hardkey)(unsigned char code, unsigned char shift, unsigned char alt) = nu_text_input_default::noHardkey;
  // Hides the mouse pointer (Space converts).
  void (*hide_pointer)() = nu_text_input_default::nothing;
  // Before the platform's browser: every text-entry window forgotten as closed (their was-open
  // flags and scroll states cleared), so that none reopens by itself.
  void (*forget_windows)() = nu_text_input_default::nothing;
  // The language settings window of the client's language is open with the compact keyboard
  // chosen.
  bool (*compact_keyboard)() = nu_text_input_default::no;
  // The window framework's debug word (RoGetDebug) and its clearing (RoChangeDebug(0)).
  int (*debug_word)() = nu_text_input_default::noDebug;
  void (*clear_debug)() = nu_text_input_default::nothing;
  // Makes a text-entry window's object into its global for the engine (1, or -1 when it does
  // not start), and deletes it (its global nulled).
  int (*create_window)(NU_TEXTWINDOW which, NuPs2TextInput* engine) = nu_text_input_default::noWindowMade;
  void (*delete_window)(NU_TEXTWINDOW which) = nu_text_input_default::noWindowDeleted;
  // The candidate window follows a text field (null: the inline window).
  void (*candidate_follow)(NuCandidateInputContext* context) = nu_text_input_default::noFollow;
  // The tell partners' name candidates: the name in the character buffer of the field input
  // control's main target, and the name in a row (0 to 17) of the party list window; null
  // when there is none.
  const char* (*target_name)() = nu_text_input_default::noName;
  const char* (*party_member_name)(int row) = nu_text_input_default::noMember;
  // The FEP-shift key is held (GetKey of KEY_FEPSHIFT, trigger KEY): arrows step a conversion's
  // clause length.
  bool (*fep_shift)() = nu_text_input_default::no;
};
void NuTextInputSetHooks(const NuTextInputHooks& hooks);
const NuTextInputHooks& NuTextInputGetHooks();

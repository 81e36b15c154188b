// Widgets and game windows: the entry points start-up and the frame loop call (minimal
// until built).
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_primitive.h"

void RoInit();        // every window object of the widget set

class RoMyroom {
 public:
  void SysMove();
  // True when a zone is loaded and its room flag marks the room in use as rented (no room
  // is rented until the room windows are built).
  bool IsRent() const { return false; }
  // The room mode: 0 normal, 1 layout, 2 garden (the window manager opens the main menu only
  // in the normal mode). Minimal until the room is built: always normal.
  s16 m_mode = 0;
};
class RoMyroom2 {
 public:
  void SysMove();
};
extern RoMyroom* g_pRoMyroom;

// The developers' debug modes (the setting debug_modes, 0 without it): RoIsDebug(bit) is true
// when that bit is set.
void RoSetDebugModes(unsigned int modes);
bool RoIsDebug(int bit);
// The debug parameter text (64 bytes, always terminated; empty until a debug command sets it).
char* RoGetDebugParam();
extern RoMyroom2* g_pRoMyroom2;

// The yes/no dialog (minimal until the widgets are built): Open keeps the question and its
// answer handler, the player's answer (Answer, which the dialog's buttons will call) hands
// the handler the user pointer and the answer (nonzero: yes) and closes it.
class RoWndYesno : public CDuMenuPrimitive {
 public:
  using Callback = void (*)(void* user, char isYes);
  void Open(Callback callback, void* user, const char* text, char defaultButton, const char* title,
            char cancel);
  void Close(char answer);
  void Answer(char isYes);
  bool IsOpen() const { return m_open; }
  const char* Text() const { return m_text; }
  // The answer handler of the open dialog (null while closed).
  Callback GetCallback() const { return m_callback; }

 private:
  bool m_open = false;
  Callback m_callback = nullptr;
  void* m_user = nullptr;
  char m_text[256] = {};
};
extern RoWndYesno* g_pRoWndYesno;  // made by RoInit
// The dialog that asks a knocked-out player whether to accept being raised (made by RoInit).
extern RoWndYesno* g_pRoWndResYesno;

// The party list window; a screen of its own sets m_manual and shows one given character.
class RoWndPartyList : public CDuMenuPrimitive {
 public:
  char m_manual = 0;
  u8 m_hpmax = 0;
  u8 m_mpmax = 0;
  s16 m_hp = 0;
  s16 m_mp = 0;
  char* m_name = nullptr;
};
extern RoWndPartyList* g_pRoWndPartyList;  // made by RoInit

// The window framework as start-up, the phase machine and the frame loop call it: the window
// base class, the window manager, the framework's start-up and end, the event-message window
// and the character codes and pen steps of the message windows (minimal until the framework
// is built).
#pragma once

#include <map>
#include <string>

#include "console/ee/types.h"

// The base of every window; the manager reaches a window only through these hooks.
class CDuMenuPrimitive {
 public:
  virtual ~CDuMenuPrimitive() = default;
  // The window opens: it resets what it shows.
  virtual void OnInitialUpdatePrimitive() {}
};

class CDuMenuMng {
 public:
  // The window sets built outside the framework register their window objects under their
  // 16-character menu id (the framework's window table stands in for them until it is
  // built); null removes the entry.
  void RegisterPrimitive(const char* id, CDuMenuPrimitive* window);
  // Opens the window registered under the 16-character id; an id nobody registered opens
  // nothing.
  void CreateDrawMenu(const char* id, char a, char b);
  void DestroyDrawMenu(const char* id);
  void DeleteMenuAll();
  void FrameLoad(int file);
  void OnCalc();
  void OnDraw();

 private:
  std::map<std::string, CDuMenuPrimitive*> windows_;
};
extern CDuMenuMng g_DuMenuMng;

class CDuSpoolMsgBase {
 public:
  void PresetEventMessageMode(char mode, short a, short b);
};
extern CDuSpoolMsgBase* g_pDuEventMsg;

// Creates the framework's own objects (the message store, the input control, the event
// message window); DuEnd lets them go.
void DuInit();
void DuEnd();

// Set while the game's menus are hidden.
extern char disp_game_menu_disable;
// The internal character code of a two-byte character and the pen step of a code. Until the
// message windows exist codes are their own internal codes.
int SetIndent(u32 code, int step);

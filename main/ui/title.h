// The title and lobby screens: the entry points the phase machine calls (minimal until
// built: the lobby task is a scripted one, main/ui/lobby.h, and the OK dialog is confirmed as
// it opens). The OK dialog ("menu    ok      ") and the picture window ("menu    chdummy ")
// are made by the framework's start-up (DuInit).
#pragma once

#include "console/ee/types.h"
#include "main/ui/lobby.h"
#include "main/ui/menu_mng.h"

class CEfOkMenu : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override { m_IsEnd = 1; }

  void (*m_call)() = nullptr;
  const char* m_msg = nullptr;
  int m_debug = 0;
  int m_IsEnd = 0;
};
extern CEfOkMenu* g_pEfOkMenu;
extern char g_ErrMsg[256];
void EfSetErrorString2(int code);

// The single-picture window. Minimal until the screens are built: init keeps the mode and
// shows no picture.
class CEfOnePic : public CDuMenuPrimitive {
 public:
  void init(int mode) { m_mode = mode; }
  int m_mode = 0;
};
extern CEfOnePic* g_pEfOnePic;

// The screens' start-up and end. Minimal until the screens are built: nothing (their windows'
// objects come from DuInit).
void EfInit();
void EfEnd();
extern s32 polircstts;

// The title and lobby screens: the entry points the phase machine calls (minimal until
// built: the lobby task is a scripted one, main/ui/lobby.h, and the OK dialog is confirmed as
// it opens).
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

class CEfOnePic {
 public:
  void init(int mode);
};
extern CEfOnePic* g_pEfOnePic;

// Creates the screens' window objects (the OK dialog, the picture window).
void EfInit();
void EfEnd();
extern s32 polircstts;

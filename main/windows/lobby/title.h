// The title and lobby screens: the entry points the phase machine calls (minimal until
// built: the lobby task is a scripted one, main/windows/lobby/lobby.h, and the OK dialog is confirmed as
// it opens). The OK dialog ("menu    ok      ") and the picture window ("menu    chdummy ")
// are made by the framework's start-up (DuInit).
#pragma once

#include "console/ee/types.h"
#include "main/ui/menu_mng.h"
#include "main/windows/lobby/lobby.h"

class CEfOkMenu : public CDuMenuPrimitive {
 public:
  // A dialog going away takes g_ErrMsg off its buffer (back to the empty text).
  ~CEfOkMenu() override;
  void OnInitialUpdatePrimitive() override { m_IsEnd = 1; }

  // The error text the dialog shows next (minimal until the screens are built): while no
  // callback is set, keeps at most 559 bytes of text (cut before a two-byte character that
  // would not fit whole) in m_errstring and points m_msg and g_ErrMsg at it; while a callback
  // is set the text is ignored. A null text counts as the empty text.
  void SetErrorString(const char* text);

  void (*m_call)() = nullptr;
  const char* m_msg = nullptr;
  int m_debug = 0;
  int m_IsEnd = 0;
  char m_errstring[560] = {};
};
extern CEfOkMenu* g_pEfOkMenu;
// The last error text stored (m_errstring of the OK dialog, or the text EfSetErrorString2 made
// while there is no dialog object); the empty text at start.
extern const char* g_ErrMsg;
// The error text of a code for callers outside the lobby ("error <code>"), stored as
// SetErrorString stores a text.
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

// The help line, the title window and the title handle ("menu    helpwind", "menu    titlewin",
// "menu    titlehan"): the open windows put the texts of their cursor button and frame here.
// Minimal until these windows are built: each keeps the text it was given (not copied; null
// clears it) and draws nothing.
#pragma once

#include "main/ui/du_primitive.h"

class CDuHelp : public CDuMenuPrimitive {
 public:
  void SetHelpString(const char* text, char now) {
    (void)now;
    m_pHelp = text;
  }
  const char* m_pHelp = nullptr;
};

class CDuTitle : public CDuMenuPrimitive {
 public:
  void SetMessage(const char* text, char now) {
    (void)now;
    m_pTitle = text;
  }
  const char* m_pTitle = nullptr;
};

class CDuTitleHandle : public CDuMenuPrimitive {};

extern CDuHelp* g_pDuHelp;
extern CDuTitle* g_pDuTitle;
extern CDuTitleHandle* g_pDuTitleHandle;

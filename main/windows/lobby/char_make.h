// Character creation: the creation windows (race, face, hair, size, job, name, world, home
// nation, world pass) and the creation process's entry point, in their places.
//
// Minimal until character creation is built: the windows are objects with the fields the
// lobby reads of them (EfSetCharInfo) and no behaviour; CharMakeProcess logs that creation is
// not built and goes back to the lobby menu (-1).
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_primitive.h"

class VmTextInputContext;

// The list windows: the choice (from 0), the direction of the last answer, the end flag.
class CEfRaceMenu : public CDuMenuPrimitive {
 public:
  s32 m_select = 0, m_direction = 0, m_oldbuttonNo = -1, m_IsEnd = 0;
};
class CEfTownMenu : public CDuMenuPrimitive {
 public:
  s32 m_select = 0, m_direction = 0, m_oldbuttonNo = -1, m_IsEnd = 0;
};
class CEfFaceMenu : public CDuMenuPrimitive {
 public:
  s32 m_select = 0, m_direction = 0, m_IsEnd = 0;
};
class CEfHairMenu : public CDuMenuPrimitive {
 public:
  s32 m_select = 0, m_direction = 0, m_IsEnd = 0;
};
class CEfSizeMenu : public CDuMenuPrimitive {
 public:
  s32 m_select = 0, m_direction = 0, m_IsEnd = 0;
};
class CEfJobsMenu : public CDuMenuPrimitive {
 public:
  s32 m_select = 0, m_direction = 0, m_IsEnd = 0;
};
// The text-field windows.
class CEfNameMenu : public CDuMenuPrimitive {
 public:
  char m_name[16] = {};
  s32 m_direction = 0, m_IsEnd = 0, m_timer = 0;
  VmTextInputContext* m_nameContext = nullptr;
};
class CEfServMenu : public CDuMenuPrimitive {
 public:
  s32 m_IsEnd = 0;
  char m_pass[16] = {};   // the world name as typed
  char m_pass2[16] = {};  // the world name as the server spells it
  s32 m_direction = 0, m_sw = 0, m_active = 0, m_timer = 0;
  VmTextInputContext* m_passContext = nullptr;
};
class CEfPassMenu : public CDuMenuPrimitive {
 public:
  s32 m_IsEnd = 0;
  char m_pass[16] = {};  // the world pass
  s32 m_direction = 0, m_sw = 0, m_active = 0, m_timer = 0;
  VmTextInputContext* m_passContext = nullptr;
};

extern CEfRaceMenu* g_pEfRaceMenu;
extern CEfFaceMenu* g_pEfFaceMenu;
extern CEfHairMenu* g_pEfHairMenu;
extern CEfSizeMenu* g_pEfSizeMenu;
extern CEfJobsMenu* g_pEfJobsMenu;
extern CEfNameMenu* g_pEfNameMenu;
extern CEfServMenu* g_pEfServMenu;
extern CEfTownMenu* g_pEfTownMenu;
extern CEfPassMenu* g_pEfPassMenu;

// 1 character created, -2 failure (the lobby ends), other: back to the lobby menu.
int CharMakeProcess();

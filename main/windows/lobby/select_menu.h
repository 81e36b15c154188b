// Character select, character delete and the handle-name screens: the select window's list
// (filled by EfLoadCharInfo), and the screens' entry points in their places.
//
// Minimal until the select, delete and handle-name screens are built: SelectMenuProc plays the
// entry the setting `lobby-character` names (a name of the list, else an index; entry 0
// without it) and logs the list; HnMenuProc selects that entry in a log-in phase; DeleteMenuProc
// goes back to the lobby menu at once; their windows are objects without behaviour.
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_primitive.h"
#include "main/windows/lobby/char_info.h"

class CEfSelectMenu : public CDuMenuPrimitive {
 public:
  // Empties the list and its counters.
  void init() { clearList(); }
  void clearList();

  s32 m_select = 0;
  s32 m_oldselect = 0;
  s32 m_oldselect2 = 0;
  s32 m_IsEnd = 0;
  s32 m_totalcontents = 0;  // usable slots, with or without a character
  s32 m_usedcontents = 0;   // usable slots that hold a character
  s32 m_idlecnt = 0;
  s32 m_gmtransf = 0;
  char m_userfile = 0;
  char m_backupfile = 0;
  char m_resumefile = 0;
  SelectMenuCnvForm m_form[kEfSlots] = {};
  double m_t[2] = {};
  float m_posbase[4] = {};
  float m_at[4] = {};
  float m_eye[4] = {};
  float m_interpos[4][3] = {};
  float m_intercpos[4][3] = {};
};
extern CEfSelectMenu* g_pEfSelectMenu;

class CEfDeleteMenu : public CDuMenuPrimitive {};
extern CEfDeleteMenu* g_pEfDeleteMenu;

// The handle-name screens' windows.
class CEfHnHead : public CDuMenuPrimitive {};
class CEfHnListNew : public CDuMenuPrimitive {};
class CEfHnList : public CDuMenuPrimitive {};
class CEfHnWarning : public CDuMenuPrimitive {};
class CEfHnCancel : public CDuMenuPrimitive {};
class CEfHnYesNo : public CDuMenuPrimitive {};
class CEfHnName : public CDuMenuPrimitive {};
extern CEfHnHead* g_pEfHnHead;
extern CEfHnListNew* g_pEfHnListNew[3];
extern CEfHnList* g_pEfHnList[3];
extern CEfHnWarning* g_pEfHnWarning;
extern CEfHnCancel* g_pEfHnCancel;
extern CEfHnYesNo* g_pEfHnYesNo;
extern CEfHnName* g_pEfHnName;

// 1 play the entry m_select (the handle-name screens follow), 2 enter the world at once, -2
// failure (the lobby ends), other: back to the lobby menu.
int SelectMenuProc();
// -2 failure, other: back to the lobby menu.
int DeleteMenuProc();
// from: 0 character select, 1 creation. -1 back to the lobby menu, -2 failure, other: enter
// the world.
int HnMenuProc(int from);

// Character select and character delete: the select window (sixteen name buttons over the
// figure ring, the slot counters and the information panel), its stage and gliding camera, the
// user-file keys and the screens' procedures; the handle-name screens that follow a choice are
// in hn_menu.h (docs/lobby-screens.md "Character select").
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_primitive.h"
#include "main/windows/lobby/char_info.h"
#include "main/windows/lobby/hn_menu.h"

inline constexpr char kEfSelectMenuId[] = "dudebug dbnamese";

class CEfSelectMenu : public CDuMenuPrimitive {
 public:
  // Empties the list and its counters.
  void init() { clearList(); }
  void clearList();

  void OnInitialUpdatePrimitive() override;
  void OnUpdatePrimitive() override;
  void OnDrawCalc(char isActive) override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short onKey, short buttonNo) override;

  // Plans the camera's glide from where it is to entry m_select; forced only retries a move to
  // an entry whose figure had not finished loading.
  void StartCamMove(int forced);
  // One frame of the glide; sets the camera (also at rest). The argument is not used.
  void CamMove(float);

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
  float m_interpos[3][4] = {};   // the look-at path's control points
  float m_intercpos[3][4] = {};  // the eye path's
};
extern CEfSelectMenu* g_pEfSelectMenu;

// Registered but never opened by the delete screen, which uses the select window.
class CEfDeleteMenu : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override {}
  void OnKeyDown(short, short) override {}
};
extern CEfDeleteMenu* g_pEfDeleteMenu;

// Nonzero while the user-file keys act on the select window (1 from the select screen, 0 from
// the delete screen).
extern char g_userfile;

// The stage, the ring of figures and the camera at entry 0; userfile into g_userfile. 0.
int SelectMenuChrInit(char userfile);
// Deletes the figures. 0.
int SelectMenuChrEnd();

// The information panel's name split: the longest prefix of name narrower than 97 pixels goes
// on the first row, the rest on the second; the length of that prefix (the whole name when it
// is narrower).
int EfSplitInfoName(const char* name);
// The name as a button of width w shows it: the longest prefix no wider than w, with "..."
// when it is not the whole name.
void EfCutButtonName(const char* name, int w, char (&out)[32]);
// The English counters' third line.
void EfFreeSlotsText(int free, char (&out)[64]);

// 1 play the entry m_select (the handle-name screens follow), 2 the game master's character
// moved and selected (enter the world), -1 back to the lobby menu, -2 failure (the lobby ends).
int SelectMenuProc();
// 0 back to the lobby menu (after any number of deletions), -2 failure (the lobby ends).
int DeleteMenuProc();

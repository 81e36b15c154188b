// The patch start (the lobby's first screen: the client-code question, the log-in, the
// account's slots and expansions), the lobby's help line, which stays open across the lobby
// screens, and the patch progress windows, which the patch start only closes.
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_primitive.h"

inline constexpr char kEfPatchBackId[] = "menu    ptcbg   ";
inline constexpr char kEfHelpLineId[] = "menu    lobyhelp";
inline constexpr char kEfPatchId[] = "menu    ptc1prog";
inline constexpr char kEfFileCheckId[] = "menu    ptc10che";
inline constexpr char kEfPatchBar1Id[] = "menu    ptc3bar1";
inline constexpr char kEfPatchBar2Id[] = "menu    ptc4bar2";

// The help line: help text m_helpno (a ticker when wider than the screen), and in mode 1 the
// creation summary panel of the choices m_param1 to m_param5.
class CEfPatchSub4 : public CDuMenuPrimitive {
 public:
  static constexpr int kHelpNumbers = 64;
  void init();
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;

  s32 m_mode = 0;  // -1 nothing, 1 summary and help, any other the help only
  s32 m_param1 = 0, m_param2 = 0, m_param3 = 0, m_param4 = 0, m_param5 = 0;
  s32 m_helpno = 0;
  s32 m_pos[kHelpNumbers] = {};  // the ticker's position per help number
  s32 m_lasthelpno = 0;
  s32 m_counter = 30;  // frames before the ticker moves
};
extern CEfPatchSub4* g_pEfPatchSub4;

// The help text of a number (0 to 33; the empty text for the others).
const char* EfHelpText(int helpno);

// A data patch's download figures.
struct kvPatchInfoWorkForm {
  char version[256];
  char newversion[256];
  char filename[256];
  char dlfilename[256];
  u32 dlsize;
  u32 currentdlsize;
  u64 totaldlsize;
  u64 currenttotaldlsize;
  s32 totaldlfiles;
  s32 currentdlfiles;
};
struct kvPatchInfoWorkForm2 {
  char version[256];
  char newversion[256];
  s32 downloadtime;
  s32 resetflag;
};

// The data-patch download page (nothing opens it; its hooks do nothing).
class CEfPatch : public CDuMenuPrimitive {
 public:
  void init();

  void* m_baseptr = nullptr;
  int m_infoparam = 0;
  kvPatchInfoWorkForm m_infoForm = {};
  kvPatchInfoWorkForm m_infoFormrsv = {};
  kvPatchInfoWorkForm2 m_infoForm2 = {};
  u64 m_needs = 0;
  u64 m_frees = 0;
  int m_patchphase = 0, m_errcode = 0, m_timer = 0, m_downloadtime = 0, m_forcast = 0, m_IsEnd = 0;
  char m_keyenable = 1;
  int m_buttonno = 0, m_lastbutton = 0, m_buttontime = 0, m_buttonflg = 0, m_initialized = 0,
      m_currentcheckcnt = 0;
};
extern CEfPatch* g_pEfPatch;

// The file check page (nothing opens it; its hooks do nothing).
class CEfFileCheck : public CDuMenuPrimitive {};
extern CEfFileCheck* g_pEfFileCheck;

// Three lines of text (no menu id of its own).
class CEfPatchSub1 : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  char m_string[512] = {};
  char m_string2[512] = {};
  char m_string3[512] = {};
};
extern CEfPatchSub1* g_pEfPatchSub1;

// The first progress bar with its caption and percentage.
class CEfPatchSub2 : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  float m_percent = 0.0f;
  char m_str[256] = {};
};
extern CEfPatchSub2* g_pEfPatchSub2;

// The second progress bar with its caption, percentage and remaining time (-2 and -1 are the
// texts of their own).
class CEfPatchSub3 : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  float m_percent = 0.0f;
  int m_time = 0;
  u32 m_current = 0;
  u32 m_total = 0;
  char m_str[256] = {};
};
extern CEfPatchSub3* g_pEfPatchSub3;

// The patch start: 1 logged in and ready for the lobby menu, -2 failure (the lobby ends).
int PatchStartProc();

// The handle-name screens that follow a character's choice or creation: the account's 64
// handle-name slots in a scrolling list of three rows, the confirmation of the character's own
// handle name, moving it to another, and naming a new one; every change is made in the
// platform library's lists and stored on the profile server (docs/lobby-screens.md "Handle
// names").
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_primitive.h"
#include "main/ui/ob_window.h"

class VmTextInputContext;
enum NU_TEXTINPUT : int;

inline constexpr char kEfHnBackId[] = "menu    hnback  ";
inline constexpr char kEfHnHeadId[] = "menu    hnhead  ";
inline constexpr char kEfHnWarningId[] = "menu    hnwarnin";
inline constexpr char kEfHnCancelId[] = "menu    hncansel";
inline constexpr char kEfHnYesNoId[] = "menu    hnyesno ";
inline constexpr char kEfHnNameId[] = "menu    hnnaming";
inline constexpr char kEfHnExistId[3][17] = {"menu    hn1exist", "menu    hn2exist", "menu    hn3exist"};
inline constexpr char kEfHnBlankId[3][17] = {"menu    hn1blank", "menu    hn2blank", "menu    hn3blank"};
inline constexpr int kEfHnSlots = 64;

// One row of the handle-name table.
struct EfHnForm {
  u64 bValid : 1;
  u64 Id : 44;
  u64 Num : 6;
  u64 : 13;
  char Name[16];
  u16 contents[8];  // the contents class of each attached character place, else 0
  u32 FaceIcon;
};

// The name as the handle-name windows show it: whole below 8 bytes; else 7 bytes and ".." in
// Japanese, 6 bytes and "..." otherwise.
void EfHnCutName(const char* name, char (&out)[16]);

class CEfHnHead : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short onKey, short buttonNo) override;

  u32 m_registered = 0, m_notregistered = 0, m_hn = 0;
  u32 m_timer = 0;
  s32 m_IsEnd = 0;
  s32 m_cursorybase = 0;  // the slot in the top row, 0 to 61
  s32 m_cursory = 0;      // the cursor row 0 to 2, 3 the cancel row
  u32 m_stop = 1;         // 0 taking keys, 1 after OK, 2 after cancel
  u32 m_mode = 0;         // 1: the cancel row can be reached
  u32 m_tocansel = 0;
  EfHnForm m_form[kEfHnSlots] = {};
  ObScrollBar m_pbar;
};

class CEfHnList : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  EfHnForm m_form = {};
  s32 m_no = 0;
  s32 m_visible = 0;
};

class CEfHnListNew : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  s32 m_no = 1;
  s32 m_visible = 1;
  s32 m_cursorpos = 0;
};

class CEfHnWarning : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  s32 m_msg = 0;
  char m_name[16] = {};
};

class CEfHnYesNo : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short onKey, short buttonNo) override;
  // The text message m_msg shows.
  void Text(char (&out)[1024]) const;
  s32 m_msg = 0;
  s32 m_IsEnd = 0;
  char m_name[16] = {};
  s32 m_select = 0;  // 0 first button, 1 second, -1 cancelled
  s32 m_oldselect = 0;
  char m_hname[16] = {};
  char m_hname2[16] = {};
};

class CEfHnCancel : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnDrawCalc(char isActive) override;
  void OnKeyDown(short onKey, short buttonNo) override;
  s32 m_IsEnd = 0;
  s32 m_select = 0;  // 0 back to the list, 1 leave the screens
};

class CEfHnName : public CDuMenuPrimitive {
 public:
  CEfHnName();
  ~CEfHnName() override;
  void OnInitialUpdatePrimitive() override;
  void OnUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short onKey, short buttonNo) override;
  // The field's result: acts only while the cursor is on the field (row 0).
  static void clbk(NU_TEXTINPUT result, char* text, void* window);
  char m_name[16] = {};
  s32 m_select = 0;  // 0 the field, 1 decide, 2 back
  s32 m_IsEnd = 0;
  s32 m_timer = 0;
  s32 m_oldselect = 0;
  VmTextInputContext* m_nameContext = nullptr;
};

extern CEfHnHead* g_pEfHnHead;
extern CEfHnListNew* g_pEfHnListNew[3];
extern CEfHnList* g_pEfHnList[3];
extern CEfHnWarning* g_pEfHnWarning;
extern CEfHnCancel* g_pEfHnCancel;
extern CEfHnYesNo* g_pEfHnYesNo;
extern CEfHnName* g_pEfHnName;

// Reads the 64 slots and the character counters from the platform library into the header.
void EfHnReload();
// Copies the three rows from the top slot on into the row windows.
void EfHnFillRows();
// Moves the platform character pc from slot hnA (-1: none) to the valid slot sel in the
// library's lists; when the library refuses, the old attachment is restored. The library's
// result (negative: refused).
int EfHnMoveCharacter(int pc, int hnA, int sel);

// mode 0 after character select (the entry under the select cursor), 1 after creation. -1 back
// to the lobby menu, -2 the lobby ends, else the log-in phase's result (enter the world).
int HnMenuProc(int mode);

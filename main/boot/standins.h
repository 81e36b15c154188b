// Stand-ins for the entry points of subsystems whose directories are being written now
// (window framework, title and lobby screens, item windows, the file manager, the platform
// library's return value, timer and module server, the online library's debug sign-in,
// the platform-return, installer and patch loops, the system information files). Each has
// the least behaviour its caller here needs; they move to their components as those land.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "console/ee/types.h"
#include "main/core/diag.h"

// ---- Window framework (subsystem 15) ----------------------------------------------------
class CDuMenuMng {
 public:
  void CreateDrawMenu(const char* id, char a, char b);
  void DestroyDrawMenu(const char* id);
  void DeleteMenuAll();
  void FrameLoad(int file);
  void OnCalc();
  void OnDraw();
};
extern CDuMenuMng g_DuMenuMng;

struct CDuDbAccount {
  int m_IsEnd = 0;
  char m_Account[33] = {};
  char m_Password[33] = {};
  char m_ServerIP[33] = {};
  char m_ServerPORT[33] = {};
};
extern CDuDbAccount* g_pDuDbAccount;

class CDuInputCtrl {
 public:
  void Loop();
};
extern CDuInputCtrl* g_pDuInputCtrl;

// The message store keeps its lines (at most kLines, the oldest dropped first) until the
// log windows that show them exist.
class CDuMsgZurData {
 public:
  static constexpr std::size_t kLines = 64;
  struct Line {
    std::string text;
    DU_DATAHEDDER header;
  };
  void AddString(const char* line, DU_DATAHEDDER* header, char a, char b);
  void AddErrorString(const char* text);   // header kind 123
  void AddSystemString(const char* text);  // header kind 121
  const std::vector<Line>& Lines() const { return lines_; }
  void Clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
};
extern CDuMsgZurData* g_pMsgZurData;

class CDuSpoolMsgBase {
 public:
  void PresetEventMessageMode(char mode, short a, short b);
};
extern CDuSpoolMsgBase* g_pDuEventMsg;

void DuInit();
void DuEnd();
void ResetVirtualKey();
// The pad buttons the USB keyboard's emulation keys hold this frame (none until the key
// layer exists).
u64 GetEmuKeydata();
// Set while the game's menus are hidden.
extern char disp_game_menu_disable;
// The character drawing of the message windows: two-byte characters and character-texture
// cells into the 2D menu packet, the internal character code and the pen step. Until the
// windows and their packet chain exist nothing is drawn and codes are their own internal
// codes.
int moji_print(u32 code, u32 rgba, int alpha_a, int alpha_b);
int moji_print2(u32 index, u32 rgba, int alpha, int unused);
u32 GetKvcode(u32 code);
int SetIndent(u32 code, int step);
// Draws the special-character shape idx (internal codes 0x2115-0x211F); false while the
// message windows have set no shape file.
bool DrawMojiShape(int idx, int x, int y, u32 rgba);

// Error disposition. A disposition that is in force is not raised again: the phase machine
// reports 4001 and 2001 every frame while their condition lasts, and that must not stack
// dialogs. The disposition ends when its dialog is closed (VmErrDisposeDone).
void EnableVmErr();
void DisableVmErr();
void VmErrDispose(int code);
void VmErrDisposeDone(int code);
// Dispositions run so far (one per raise that was not already in force).
int VmErrDisposeCount(int code);
void VmErrDisposeReset();

// ---- Title and lobby screens (subsystem 22) ---------------------------------------------
struct CEfOkMenu {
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

void EfInit();
void EfEnd();
void _EfLobbyInit(int flag);
// 0 while the lobby runs, 1 when a character was chosen, -1 when the user quits.
int _EfLobbyMain();
void _EfLobbyInitSetCursor(int cursor);
extern s32 polircstts;

// ---- Item windows (subsystem 18) ---------------------------------------------------------
enum SAVE_ITEM_CATEGORY : int {
  SAVE_ITEM_CATEGORY_PROPERTY = 0,
  SAVE_ITEM_CATEGORY_MYROOM = 1,
  SAVE_ITEM_CATEGORY_CLOSET = 2,
};
class UgItem {
 public:
  void Start(SAVE_ITEM_CATEGORY category, const char* file);
  void End(const char* file);
};
extern UgItem* g_pUgItemProperty;
extern UgItem* g_pUgItemMyroom;
extern UgItem* g_pUgItemCloset;

// ---- The host debug link (core, not yet built) ------------------------------------------
void QeInitProtocol();
void QeIdleDeci2();  // the link's per-frame step

// ---- Installer, patch and platform-return loops, system information files --------------
#include "main/boot/info.h"
#include "main/boot/loops.h"
#include "main/platform/sys/kv_platform.h"

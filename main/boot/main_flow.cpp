// The application phase machine: the developer account window, the lobby, the zone visits
// driven by the network mode machine, and the ways back to the lobby or out. Every wait is
// whole frames: one network step, one MainIdle and the power-off check.
#include <cstdio>
#include <cstring>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/boot/boot.h"
#include "main/core/diag.h"
#include "main/core/resource.h"
#include "main/effect/effect.h"
#include "main/files/file_manager.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/sys_ps2/sys_ps2.h"
#include "main/render/print.h"
#include "main/sound/sound.h"
#include "main/text/msg_zur.h"
#include "main/text/text.h"
#include "main/ui/menu_mng.h"
#include "main/ui/window_hooks.h"
#include "main/windows/item/item.h"
#include "main/windows/lobby/db_account.h"
#include "main/windows/lobby/title.h"
#include "main/windows/lobby/vm_err.h"
#include "main/windows/settings/auto_offline.h"

namespace {

constexpr char kMenuDummy[] = "menu    chdummy ";
constexpr char kMenuOk[] = "menu    ok      ";
constexpr int kServiceWaitFrames = 900;
constexpr int kModeZoneChange = 10;

bool isEndMode(int r) { return r == 11 || r == 12 || r == 14 || r == 21; }

void waitFrames(int n) {
  for (int i = 0; i < n; ++i) MainIdle();
}

// Errors are reported every frame while they last; the disposition keeps itself from
// stacking.
void reportErrors(int r) {
  if (r >= 201 && r <= 203) {
    VmErrDispose(4001);
  } else if (polircstts < 0) {
    VmErrDispose(2001);
  }
}

enum class Outcome { reached, ended, powerOff };

struct WaitResult {
  Outcome outcome;
  int mode;
};

WaitResult modeWait(int wanted) {
  for (;;) {
    g_pNtSys->Proc();
    int r = g_pNtSys->modeGet();
    if (r == wanted) return {Outcome::reached, r};
    if (isEndMode(r)) {
      app.app_phase = APP_ZONEOUT;
      Logout();
      MainIdle();
      return {Outcome::ended, r};
    }
    reportErrors(r);
    MainIdle();
    if (VmCheckPowerOff()) return {Outcome::powerOff, r};
  }
}

WaitResult setAndWait(int mode) {
  g_pNtSys->Proc();
  g_pNtSys->modeSet(mode, 0);
  return modeWait(mode);
}

int powerOffExit() {
  QeTrace("power-off exit");
  // The power watch switches the console off a moment after the press, before VmExit runs:
  // the room's objects go now, as at a log-out (the frames below draw without them).
  if (DuWindows().room_controllers_delete) DuWindows().room_controllers_delete();
  for (int i = 0; i < kServiceWaitFrames && gcOblMessageTerm(0) != 1; ++i) MainIdle();
  QeMusicServer::FadeOut(30);
  waitFrames(30);
  QeMusicServer::ReadFinish();
  QeMusicServer::FadeOut(30);
  waitFrames(30);
  EndAutoOffline();
  return 0;
}

int platformExit() {
  QeTrace("platform exit");
  g_DuMenuMng.DestroyDrawMenu(kMenuDummy);
  for (int i = 0; i < kServiceWaitFrames && gcOblMessageTerm(0) != 1; ++i) MainIdle();
  for (int i = 0; i < kServiceWaitFrames && OblSysComAllRepeat() != 0; ++i) MainIdle();
  QeMusicServer::FadeOut(30);
  waitFrames(30);
  EndAutoOffline();
  return 0;
}

// Creates a window that ends itself and tells whether the manager made it. A window the
// manager refuses (its layout missing from the installation, which the manager logs) would
// never end: its object is reset as an opening would and the flow goes on without waiting.
bool openSelfEnding(const char* id, CDuMenuPrimitive* window) {
  if (g_DuMenuMng.CreateDrawMenu(id, 1, 0)) return true;
  if (window) window->OnInitialUpdatePrimitive();
  return false;
}

// The lobby's OK dialog with the last error text; false when the power button ended it.
bool errorDialog() {
  QeTrace("error dialog");
  if (g_pEfOkMenu) {
    g_pEfOkMenu->m_debug = 0;
    if (!g_pEfOkMenu->m_call) {
      g_pEfOkMenu->m_IsEnd = 0;
      g_pEfOkMenu->m_msg = nullptr;
    }
    if (polircstts < 0) EfSetErrorString2(polircstts);
    g_pEfOkMenu->m_msg = g_ErrMsg;
  }
  const bool opened = openSelfEnding(kMenuOk, g_pEfOkMenu);
  while (opened && g_pEfOkMenu && g_pEfOkMenu->m_IsEnd != 1) {
    MainIdle();
    if (VmCheckPowerOff()) return false;
  }
  g_DuMenuMng.DestroyDrawMenu(kMenuOk);
  return true;
}

void itemStores(bool start) {
  struct Store {
    UgItem* item;
    SAVE_ITEM_CATEGORY category;
    const char* file;
  };
  const Store stores[] = {{g_pUgItemProperty, SAVE_ITEM_CATEGORY_PROPERTY, "is.dat"},
                          {g_pUgItemMyroom, SAVE_ITEM_CATEGORY_MYROOM, "bs.dat"},
                          {g_pUgItemCloset, SAVE_ITEM_CATEGORY_CLOSET, "cl.dat"}};
  for (const Store& s : stores) {
    if (!s.item) continue;
    if (start) {
      s.item->Start(s.category, s.file);
    } else {
      s.item->End(s.file);
    }
  }
}

// The file manager's version text, or the date of the file list's header.
void versionText() {
  const char* v = g_vmFileManager ? g_vmFileManager->getVersionString() : nullptr;
  if (v && *v) {
    std::snprintf(ver_str, sizeof ver_str, "%s", v);
    return;
  }
  VmFileStat st;
  if (g_vmFileManager) g_vmFileManager->getSysFileStat("/config/data/psfiles.h", &st);
  // Time stamp bytes: reserved, second, minute, hour, day, month, year (2 bytes).
  std::snprintf(ver_str, sizeof ver_str, "psfiles date[%d:%d:%d]", st.m_atime[4], st.m_atime[3],
                st.m_atime[2]);
}

}  // namespace

int MainFlow() {
  versionText();
  sa_task_start();
  EfInit();
  const bool accountOpened = openSelfEnding(kDuDbAccountMenuId, g_pDuDbAccount);
  // The frame hands window keys out only once the game plays: the account window takes them
  // while it waits.
  MainIdleMenuKeys(true);
  while (accountOpened && g_pDuDbAccount && !g_pDuDbAccount->m_IsEnd) MainIdle();
  MainIdleMenuKeys(false);
  if (accountOpened) g_DuMenuMng.DestroyDrawMenu(kDuDbAccountMenuId);
  if (g_pDuDbAccount) {
    std::snprintf(sCommandLine, sizeof sCommandLine,
                  "-net 3 -f -ip %s -port %s -pass %s -print -accunt %s",
                  g_pDuDbAccount->m_ServerIP, g_pDuDbAccount->m_ServerPORT,
                  g_pDuDbAccount->m_Password, g_pDuDbAccount->m_Account);
    // The account window's line, its password redacted.
    char shown[sizeof sCommandLine];
    QeRedactCommandLine(sCommandLine, shown, sizeof shown);
    QeHostNote("account command:%s\n", shown);
  }
  NtSys.Init();
  int lobbyReturn = 0;

  for (;;) {
    // The lobby.
    app.app_phase = APP_LOBBY;
    NuGameLobbyStart();
    InitAutoOffline();
    if (ntGameGetCliMode() == 1) {
      MainIdle();
      app.app_phase = APP_LOBBY;
      MainIdle();
      app.app_phase = APP_ZONEOUT;
    } else {
      if (lobbyReturn) EfInit();
      QeTrace("lobby");
      _EfLobbyInit(lobbyReturn);
      for (;;) {
        g_pNtSys->Proc();
        int result = _EfLobbyMain();
        // A lost platform link (the lobby's waits show it and end the lobby) is raised as in
        // every other wait of the flow.
        reportErrors(0);
        if (result < 0) {
          waitFrames(40);
          g_DuMenuMng.DeleteMenuAll();
          EfEnd();
          return powerOffExit();
        }
        if (result > 0) {
          waitFrames(40);
          EfEnd();
          break;
        }
        MainIdle();
        if (VmCheckPowerOff()) {
          waitFrames(40);
          g_DuMenuMng.DeleteMenuAll();
          EfEnd();
          return powerOffExit();
        }
      }
      _EfLobbyInitSetCursor(0);
      MainIdle();
      app.app_phase = APP_ZONEOUT;
      g_pNtSys->m_login = 1;
    }
    itemStores(true);
    NuGameIn();
    is_first_login = 0;

    // Zone visits until an end mode.
    int endMode = 0;
    for (;;) {
      InitLogin();
      g_pNtSys->Proc();
      g_pNtSys->modeSet(6, 0);
      if (g_pEfOnePic) g_pEfOnePic->init(2);
      g_DuMenuMng.CreateDrawMenu(kMenuDummy, 1, 0);
      WaitResult w = modeWait(6);
      if (w.outcome == Outcome::reached) w = setAndWait(is_first_login ? 8 : 7);
      if (w.outcome == Outcome::reached) {
        g_DuMenuMng.DestroyDrawMenu(kMenuDummy);
        w = setAndWait(9);
      }
      if (w.outcome == Outcome::powerOff) return powerOffExit();
      if (w.outcome == Outcome::ended) {
        endMode = w.mode;
        break;
      }
      app.app_phase = APP_ZONEIN;
      NuGameIn();
      QeTrace("zone");
      int r;
      for (;;) {
        g_pNtSys->Proc();
        r = g_pNtSys->modeGet();
        if (r == kModeZoneChange || isEndMode(r)) break;
        reportErrors(r);
        MainIdle();
        if (VmCheckPowerOff()) return powerOffExit();
      }
      NuGameOut();
      app.app_phase = APP_ZONEOUT;
      Logout();
      MainIdle();
      if (r != kModeZoneChange) {
        endMode = r;
        break;
      }
      g_pNtSys->m_login = 0;
      is_first_login = 1;
    }

    // The zone end.
    QeTrace("zone end");
    itemStores(false);
    g_DuMenuMng.DestroyDrawMenu(kMenuDummy);
    waitFrames(30);
    if (g_pDuEventMsg) g_pDuEventMsg->PresetEventMessageMode(0, 0, 0);
    qedb.SetScreenCol(128, 128, 128, 128);
    app.app_phase = APP_ERR;
    if ((endMode == 12 || endMode == 21) && !errorDialog()) return powerOffExit();
    LoadStartScheduler(33173, QeResName("sfot"), nullptr, nullptr, 0);
    waitFrames(30);
    if (endMode == 21) return platformExit();
    for (int i = 0; i < kServiceWaitFrames && OblSysComAllRepeat() != 0; ++i) MainIdle();
    lobbyReturn |= 1;
  }
}

/*
 * Ties the game to the online library's idle timer. InitAutoOffline hands over the two callbacks,
 * the settings and phase calls switch the timer, and DoAutoOffline stops the player and closes the
 * connection when it runs out. The program itself ends only in DialogAutoOfflineCB, once the
 * player has answered the dialog.
 */
#include "main/windows/settings/auto_offline.h"

#include "main/actor/actor.h"
#include "main/actor/control_actor.h"
#include "main/files/file_manager.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/platform/online/online.h"
#include "main/text/config.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/windows/settings/settings_family.h"

namespace {

constexpr int kWarnPage = 10, kWarnText = 43, kWarnSeconds = 60;
constexpr int kDisconnectMessage = 73;
constexpr int kDialogPage = 7, kDialogText = 149;
constexpr u8 kTargetLockOffline = 2;

// A null g_pNtSys counts as not owning the connection, so the calls below do nothing until that
// object exists.
bool platformOwnsConnection() { return g_pNtSys && g_pNtSys->getOBLCON() != 0; }

}  // namespace

void InitAutoOffline() {
  if (!platformOwnsConnection()) return;
  kvOblconSetNonOperationFunc(WarnAutoOffline, DoAutoOffline);
  kvOblconSetNonOperationTimeEnable(1);
}

void EndAutoOffline() {
  if (!platformOwnsConnection()) return;
  kvOblconSetNonOperationTimeEnable(0);
  kvOblconSetNonOperationFunc(nullptr, nullptr);
}

void SetAutoOffline(int seconds) {
  if (!platformOwnsConnection()) return;
  if (seconds != 0) {
    // The division drops the remainder: 90 seconds are stored as 1 minute while the platform still
    // gets 90000 ms.
    SetConfig(NU_CONFIG_AUTOOFFLINE, seconds / 60);
    kvOblconSetDisconnectionTimeForNonOperation(seconds * 1000);
    kvOblconSetNonOperationTimeEnable(1);
  } else {
    SetConfig(NU_CONFIG_AUTOOFFLINE, -1);
    kvOblconSetNonOperationTimeEnable(0);
  }
}

void PauseAutoOffline() {
  if (!platformOwnsConnection()) return;
  kvOblconSetNonOperationTimeEnable(0);
}

void StartAutoOffline() {
  if (!platformOwnsConnection()) return;
  if (GetConfig(NU_CONFIG_AUTOOFFLINE) < 0) return;
  kvOblconSetNonOperationTimeEnable(1);
}

void WarnAutoOffline(void*) {
  if (!g_pMsgZurData) return;
  char text[256];
  if (VmStrSnprintf(text, sizeof text, kWarnPage, kWarnText, kWarnSeconds) <= 0) return;
  g_pMsgZurData->AddSystemString(text);
}

void DoAutoOffline(void*) {
  if (g_pMsgZurData) g_pMsgZurData->AddMsg(kDisconnectMessage);
  const NuSettingsFamilyHooks& f = NuSettingsFamily();
  if (f.ok_dialog) f.ok_dialog(VmStrGet(kDialogPage, kDialogText), DialogAutoOfflineCB);
  if (VmActor::control_actor) {
    if (VmActor::control_actor->IsKindOf(&VmControlActor::classVmControlActor))
      static_cast<VmControlActor*>(VmActor::control_actor)->IsAutoRunning(0);
    VmActor::DisableUserControlCamera();
    VmActor::KillControl();
  }
  if (f.error_dialogs) f.error_dialogs(false);
  // Only this bit is added, so locks set for other reasons stay in place.
  if (g_pDuInputCtrl) g_pDuInputCtrl->m_TargetLock |= kTargetLockOffline;
  // The timer is off and both callbacks are removed before the connection closes, so the idle
  // calls are no longer registered by then.
  EndAutoOffline();
  if (platformOwnsConnection()) kvOblconCloseNowForNonOperation();
}

void DialogAutoOfflineCB(void*) {
  g_DuMenuMng.DeleteMenuAll();
  VmForcePowerOff();
  const NuSettingsFamilyHooks& f = NuSettingsFamily();
  if (f.error_dialogs) f.error_dialogs(true);
}

// The help-desk service: binds the questionnaire engine to the game. It comes up with the
// client's network work and goes down with it, registers the attribute callbacks that
// questionnaires ask about the game's state, runs the per-frame work (error records, the GM
// notice file), stops and restarts the error recorder around hand-offs, and fetches the text of
// platform error codes for the error dialogs (docs/help-desk.md).
#pragma once

#include "console/ee/types.h"
#include "main/faq/fdt_vm_gm.h"
#include "main/faq/fdt_vm_record.h"
#include "main/faq/fdt_vm_report.h"
#include "main/net/game_cli/gc_pmsg.h"

class GNString;

// What the help desk asks of the game above it: the own actor's displayed and
// server-reported positions (false without an own actor). Start-up installs it; start-up's
// check names it when it is left empty.
struct FDtVmHooks {
  bool (*ownPositions)(float cliPos[3], float srvPos[3]) = nullptr;
};
void FDtVmSetHooks(const FDtVmHooks& hooks);
const FDtVmHooks& FDtVmGetHooks();

void FDtVmInit();
void FDtVmTerminate();
void FDtVmProc();
// Around a hand-off to the platform or a job change: the recorder stopped (its queue emptied)
// and restarted; the notice buffer cleared at the restart. Both 0.
int FDtVmPause();
int FDtVmRestart();
// The developers' FAQ hooks: nothing.
void FDtVmFaqStart();
void FDtVmFaqNext();

// The one pending request for a platform error text.
using FDtVmOblErrorMessageCallBack = void (*)(void* user, const unsigned char* text);
struct FDtVmCallbackInfo {
  FDtVmOblErrorMessageCallBack callback = nullptr;
  void* appData = nullptr;
  // The platform message service's callback: the caller's callback once; the request ends
  // with TZOBLMSG_ST_TERMINATE. 1.
  static int GetMessageCB(void* info, unsigned short, TzOblMsg_STATUS status, unsigned char* text);
  static FDtVmCallbackInfo* pGlobalCallbackInfo;
};
// 1: the request is started and callback(user, text) comes once; 0: refused (one pending, or
// the platform message service refused); -1: no memory for it.
int FDtVmGetOblErrorMessage(int code, FDtVmOblErrorMessageCallBack callback, void* user);

// The attribute callbacks.
void FDtGetPlatformAttrCB(void* userData, const char* category, const char* item, GNString& result);
void FDtGetVersionCB(void* userData, const char* category, const char* item, GNString& result);
void FDtCheckInFieldCB(void* userData, const char* category, const char* item, GNString& result);
void FDtCheckInGmTimeCB(void* userData, const char* category, const char* item, GNString& result);
void FDtTurnOnAttrCB(void* userData, const char* category, const char* item, GNString& result);

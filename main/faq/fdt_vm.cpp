/*
 * Ties the questionnaire engine to the client's life cycle: FDtVmInit brings up the error
 * recorder, the page memory, the engine and its attribute callbacks, FDtVmProc does the work of a
 * frame, and FDtVmTerminate takes it all down. Attribute callbacks answer a questionnaire's
 * question by writing a short string into result. Beside this runs a single request for a platform
 * error text, whose record passes between FDtVmGetOblErrorMessage, GetMessageCB and
 * FDtVmTerminate.
 */
#include "main/faq/fdt_vm.h"

#include <cstdio>
#include <new>

#include "main/core/app.h"
#include "main/core/hooks.h"
#include "main/core/mcb.h"
#include "main/faq/faq_reader.h"
#include "main/faq/libfdt/fdt_dataset.h"
#include "main/faq/libfdt/fdt_system.h"
#include "main/faq/libgn/gn_mem.h"
#include "main/faq/libgn/gn_string.h"
#include "main/files/file_manager.h"
#include "main/net/game_cli/gc_zone.h"

namespace {
FDtVmHooks s_hooks;

const char* hooksEmptySlot() { return QeFirstEmptySlot({{"ownPositions", s_hooks.ownPositions != nullptr}}); }
[[maybe_unused]] const bool g_listed = QeRegisterHookTable("FDtVmHooks", hooksEmptySlot);

void* pageAlloc(unsigned int size) { return qe::malloc(size); }
void pageFree(void* p) { qe::free(p); }

struct Attr {
  const char* category;
  const char* item;
  FDtCppCallback cb;
};
const Attr kAttrs[] = {
    {"GENERIC", "PLATFORM", FDtGetPlatformAttrCB}, {"GENERIC", "VERSION", FDtGetVersionCB},
    {"GAME", "INFIELD", FDtCheckInFieldCB},        {"GAME", "GMTIME", FDtCheckInGmTimeCB},
    {"EXEC", "LOGOUT", FDtTurnOnAttrCB},           {"EXEC", "OBLEXIT", FDtTurnOnAttrCB},
    {"EXEC", "RESCUE", FDtTurnOnAttrCB},           {"GMREPORT", "NOTICE", FDtTurnOnAttrCB},
    {"GMREPORT", "GMCALL", FDtTurnOnAttrCB},       {"GMREPORT", "HARASSMENT", FDtTurnOnAttrCB},
    {"GMREPORT", "STUCK", FDtTurnOnAttrCB},        {"GMREPORT", "BLOCK", FDtTurnOnAttrCB},
};
}  // namespace

void FDtVmSetHooks(const FDtVmHooks& hooks) { s_hooks = hooks; }
const FDtVmHooks& FDtVmGetHooks() { return s_hooks; }

FDtVmCallbackInfo* FDtVmCallbackInfo::pGlobalCallbackInfo = nullptr;

void FDtVmInit() {
  auto* ctrl = new (std::nothrow) FDtVmErrorReportCtrl;
  // A recorder that did not become the global one is deleted at once, as nothing else would hold
  // it.
  if (ctrl && FDtVmErrorReportCtrl::pGlobalReportCtrl != ctrl) delete ctrl;
  FDtVmCallbackInfo::pGlobalCallbackInfo = nullptr;
  // The page memory comes before FDtInit and goes after FDtShutdown, so it is there for as long as
  // the engine is up.
  CGnMemBuf::SetupWorld(pageAlloc, pageFree, 4096);
  FDtInit();
  FDtGmNoticeInit();
  for (const Attr& a : kAttrs) FDtAddCallback(a.category, a.item, a.cb, nullptr);
  if (FDtVmErrorReportCtrl::pGlobalReportCtrl) FDtVmErrorReportCtrl::pGlobalReportCtrl->ReportLastError();
}

void FDtVmTerminate() {
  delete FDtVmErrorReportCtrl::pGlobalReportCtrl;
  FDtVmErrorReportCtrl::pGlobalReportCtrl = nullptr;
  // A request still pending: its caller is answered without a text, and the record stays
  // with the platform message service, which ends it (and frees it) with its last call.
  if (FDtVmCallbackInfo* info = FDtVmCallbackInfo::pGlobalCallbackInfo) {
    // Cleared before the callback runs, so a new request made from inside it is not refused as a
    // second one.
    FDtVmCallbackInfo::pGlobalCallbackInfo = nullptr;
    const FDtVmOblErrorMessageCallBack cb = info->callback;
    // With the callback gone, the service's later calls on this record skip the caller, and the
    // last one just frees it.
    info->callback = nullptr;
    if (cb) cb(info->appData, nullptr);
  }
  delete FDtTzVmBrowser::p_GlobalTzVmBrowser;
  FDtTzVmBrowser::p_GlobalTzVmBrowser = nullptr;
  FDtShutdown();
  CGnMemBuf::Shutdown();
}

void FDtVmProc() {
  if (FDtVmErrorReportCtrl::pGlobalReportCtrl) FDtVmErrorReportCtrl::pGlobalReportCtrl->WriteOut();
  FDtGmNoticeProc();
}

int FDtVmPause() {
  if (FDtVmErrorReportCtrl::pGlobalReportCtrl) FDtVmErrorReportCtrl::pGlobalReportCtrl->Stop();
  return 0;
}

int FDtVmRestart() {
  FDtGmNoticeInit();
  if (FDtVmErrorReportCtrl::pGlobalReportCtrl) FDtVmErrorReportCtrl::pGlobalReportCtrl->Restart();
  return 0;
}

void FDtVmFaqStart() {}
void FDtVmFaqNext() {}

int FDtVmCallbackInfo::GetMessageCB(void* p, unsigned short, TzOblMsg_STATUS status, unsigned char* text) {
  auto* info = static_cast<FDtVmCallbackInfo*>(p);
  if (!info) return 1;
  if (info->callback) {
    const FDtVmOblErrorMessageCallBack cb = info->callback;
    // Emptied before the call, so further status calls cannot answer the caller twice. The record
    // still counts as pending here: a new request from inside the callback gets 0 until
    // TZOBLMSG_ST_TERMINATE has come.
    info->callback = nullptr;
    cb(info->appData, text);
  }
  if (status == TZOBLMSG_ST_TERMINATE) {
    // After FDtVmTerminate the global may be null or already belong to a newer request, which must
    // stay pending.
    if (pGlobalCallbackInfo == info) pGlobalCallbackInfo = nullptr;
    info->~FDtVmCallbackInfo();
    qe::free(info);
  }
  return 1;
}

int FDtVmGetOblErrorMessage(int code, FDtVmOblErrorMessageCallBack callback, void* user) {
  if (FDtVmCallbackInfo::pGlobalCallbackInfo) return 0;
  // Raw qe::malloc memory with placement new, hence the explicit destructor call and qe::free
  // wherever the record ends.
  void* mem = qe::malloc(sizeof(FDtVmCallbackInfo));
  if (!mem) return -1;
  auto* info = new (mem) FDtVmCallbackInfo{callback, user};
  FDtVmCallbackInfo::pGlobalCallbackInfo = info;
  // On refusal the record is freed here and the callback never runs; the caller learns of it only
  // from the 0.
  if (gcPMsgGetErrorMessage(code, FDtVmCallbackInfo::GetMessageCB, info) != TZOBLMSG_ST_SUCCESS) {
    FDtVmCallbackInfo::pGlobalCallbackInfo = nullptr;
    info->~FDtVmCallbackInfo();
    qe::free(info);
    return 0;
  }
  return 1;
}

void FDtGetPlatformAttrCB(void*, const char*, const char*, GNString& result) { result = "ps2"; }

void FDtGetVersionCB(void*, const char*, const char*, GNString& result) {
  char text[64];
  // An English client with expansion id 3 and disk value 1 gives "EN/S00000003/C00000001/",
  // followed by the file manager's version string when there is one.
  std::snprintf(text, sizeof text, "%sS%08x/C%08x/", app.lang_kind == LANGUAGE_ENGLISH ? "EN/" : "JP/",
                static_cast<unsigned>(app.exist_expansion_id), static_cast<unsigned>(app.exist_expansion_disk));
  result = text;
  const char* version = g_vmFileManager ? g_vmFileManager->getVersionString() : nullptr;
  if (version) result.Append(version);
}

void FDtCheckInFieldCB(void*, const char*, const char*, GNString& result) {
  // "off" needs both a current zone and GC_ZONE_FLG_R; without a zone the flags are not asked and
  // the answer is "on".
  result = (pGlobalNowZone && (gcZoneFlg() & GC_ZONE_FLG_R)) ? "off" : "on";
}

void FDtCheckInGmTimeCB(void*, const char*, const char*, GNString& result) {
  // Bit 0 alone decides: a Status of 5 gives "1", 4 gives "0".
  result = (_FDtGmParam.Status & 1) ? "1" : "0";
}

void FDtTurnOnAttrCB(void*, const char*, const char*, GNString& result) { result = "on"; }

// Start-up's installation of the network system's hook tables: who answers each call the
// network makes upward. Where the neighbour is not built yet its stand-in answers.
#include <cstring>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_fade.h"
#include "main/actor/atelnet/atel_gmtell.h"
#include "main/actor/atelnet/atel_message.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/event/event_server.h"
#include "main/boot/boot.h"
#include "main/boot/handoff.h"
#include "main/boot/info.h"
#include "main/boot/install.h"
#include "main/commandcalc/command_helpers.h"
#include "main/core/diag.h"
#include "main/faq/faq.h"
#include "main/files/file_manager.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_cache.h"
#include "main/net/game_cli/gc_login.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/net/sys_ps2/sys_ps2.h"
#include "main/platform/sys/kv_platform.h"
#include "main/windows/jobchange/job_change.h"
#include "main/text/msg_zur.h"
#include "main/text/settings.h"
#include "main/text/text_input.h"
#include "main/windows/lobby/vm_err.h"
#include "main/windows/settings/nu_config_init.h"
#include "main/windows/status/designation.h"
#include "main/windows/status/equip.h"

namespace {

// Fills the mode part of NtSysHooks and returns it by value. Each slot bears the name of the
// function it takes, so a crossed pair shows when a line is read across.
NtModeHooks modeHooks() {
  NtModeHooks h;
  h.gcLoginProc = gcLoginProc;
  h.gcLoginCharLoadProc = gcLoginCharLoadProc;
  h.gcLoginChrListProc = gcLoginChrListProc;
  h.gcLoginChrSelectProc = gcLoginChrSelectProc;
  h.gcLoginChrCreatePreProc = gcLoginChrCreatePreProc;
  h.gcLoginChrCreateProc = gcLoginChrCreateProc;
  h.gcLoginRenameChrProc = gcLoginRenameChrProc;
  h.gcLoginMoveGMChrProc = gcLoginMoveGMChrProc;
  h.gcLoginChrDeleteProc = gcLoginChrDeleteProc;
  h.gcHnCreateProc = gcHnCreateProc;
  h.gcChrBindProc = gcChrBindProc;
  h.gcLoginCliinitProc = gcLoginCliinitProc;
  h.gcLoginDataloadProc = gcLoginDataloadProc;
  h.gcLoginDatareloadProc = gcLoginDatareloadProc;
  h.gcLoginZoneProc = gcLoginZoneProc;
  h.gcLoginZonechangeProc = gcLoginZonechangeProc;
  h.gcLoginTZVMoutProc = gcLoginTZVMoutProc;
  h.gcLoginRagoutProc = gcLoginRagoutProc;
  h.gcLoginGetIsZoneChange = gcLoginGetIsZoneChange;
  h.gcLoginGetIsLogout = gcLoginGetIsLogout;
  h.OBLSTAT_Reset = OBLSTAT_Reset;
  h.gcLoginGetInfoMationString = gcLoginGetInfoMationString;
  return h;
}

// Fills the zone part. Functions go in directly where their type fits the slot; the lambdas adapt
// the others or guard a global that may be null.
NtZoneHooks zoneHooks() {
  NtZoneHooks h;
  h.gcZoneFlg = gcZoneFlg;
  // The lambda keeps the slot's type independent of gcZoneFlgOrSet's own signature and passes no
  // result back to the network side.
  h.gcZoneFlgOrSet = [](u32 flags) { gcZoneFlgOrSet(flags); };
  h.gcZoneBackUpPos = [] { gcZoneBackUpPos(); };
  h.gcZoneOBLProc = gcZoneOBLProc;
  h.gcZoneEnd = gcZoneEnd;
  h.gcZoneChangeStateSet = gcZoneChangeStateSet;
  // The slots carry the flag as s32 while the setter narrows it to s8. Values from -128 to 127
  // survive the round trip; 256 would be stored as 0.
  h.CliZoneFadeOutFlagGet = [] { return static_cast<s32>(CliZoneFadeOutFlag); };
  h.CliZoneFadeOutFlagSet = [](s32 v) { CliZoneFadeOutFlag = static_cast<s8>(v); };
  h.CliLocalTask = CliLocalTask;
  h.RozevaJobChange = RozevaJobChange;
  // A start request that comes while there is no g_pVmInfo is dropped without notice to the
  // caller.
  h.VmInfoStart = [](int n) {
    if (g_pVmInfo) g_pVmInfo->Start(n);
  };
  h.VmInfoWrite = VmInfoWrite;
  return h;
}

// The version option ends the program at once with the exit code.
[[noreturn]] void exitProgram(int code) {
  // The code must be set before VmExit, which does not come back to this function.
  kvOblSetReturnValue2(code, "");
  VmExit();
}

// Fills the service part: the login loops, the cache, the help desk, the messages and the
// application's own state.
NtServiceHooks serviceHooks() {
  NtServiceHooks h;
  h.gcOblLoginProcLoop = gcOblLoginProcLoop;
  h.gcOblLoginProcLoopConsole = gcOblLoginProcLoopConsole;
  h.OblSysInit = OblSysInit;
  h.OBLSTAT_Init = [] { OBLSTAT_Init(); };
  h.gcCacheInit = [](GC_MAIN_SYS* w) { gcCacheInit(w); };
  h.gcCacheProc = [](GC_MAIN_SYS* w) { gcCacheProc(w); };
  h.gcCacheTerminate = [](GC_MAIN_SYS* w) { gcCacheTerminate(w); };
  // The slot passes a signed cycle and gcFriendInit takes an unsigned one, so a negative value
  // would arrive as a very large number.
  h.gcFriendInit = [](int cycle) { gcFriendInit(static_cast<unsigned>(cycle)); };
  h.FDtVmInit = FDtVmInit;
  h.FDtVmProc = FDtVmProc;
  h.FDtVmTerminate = FDtVmTerminate;
  h.gcOblMessageInit = gcOblMessageInit;
  h.gcOblMessageProc = [] { gcOblMessageProc(); };
  h.gcOblMessageTerm = gcOblMessageTerm;
  h.gcLoginProcBreak = gcLoginProcBreak;
  h.exitProgram = exitProgram;
  // Read from app at each call, so the network side sees the present phase and not the one at
  // installation.
  h.appPhase = [] { return static_cast<int>(app.app_phase); };
  h.langKind = [] { return static_cast<int>(app.lang_kind); };
  // Hands out the address of the field itself and not a copy, so a later change in app shows
  // through a pointer the caller has kept.
  h.appExpansionDisk = [] { return &app.exist_expansion_disk; };
  h.appExpansionId = [] { return &app.exist_expansion_id; };
  h.dbgOblInit = dbgOblInit;
  return h;
}

NtTextHooks textHooks() {
  NtTextHooks h;
  // False tells the caller that there is no message store and the line was not added. True means
  // only that the line was handed to AddString, whose own result is not looked at.
  h.addChatLine = [](const char* line, u8 type) {
    if (!g_pMsgZurData) return false;
    DU_DATAHEDDER header{type, 0, 0};
    g_pMsgZurData->AddString(line, &header, 0, 1);
    return true;
  };
  h.VulgarFilter = [](char* text) { VulgarFilter(text); };
  // Without the container the name is dropped here, and getLastTeller below answers null, so its
  // callers must be ready for null.
  h.setLastTeller = [](const char* name) {
    if (g_pNuAcqContainer) g_pNuAcqContainer->setRecvPerson(name);
  };
  h.getLastTeller = []() -> const char* {
    return g_pNuAcqContainer ? g_pNuAcqContainer->getRecvPerson(0) : nullptr;
  };
  h.designationText = [](u32 no) -> const char* {
    // One static buffer serves every call, so text from an earlier call can be overwritten by the
    // next; a caller that needs it longer must copy it. A number without a record gives null.
    static char text[sizeof DESIGNATION_DATA::str];
    DESIGNATION_DATA* d = GetDesignationDataNow(no);
    return d ? DesignationText(d, text, sizeof text) : nullptr;
  };
  // The platform reads a 1024-byte text area.
  h.setOblUrl = [](const char* url, int pattern) {
    // Static, so the area stays valid after the hook returns. A null address becomes an empty
    // string, and at most 1023 characters are copied, which keeps the last byte zero: an address
    // of 1500 characters is cut to its first 1023.
    static char area[1024];
    std::memset(area, 0, sizeof area);
    std::strncpy(area, url ? url : "", sizeof area - 1);
    setOblUrl(area, pattern);
  };
  h.resetOblUrl = resetOblUrl;
  return h;
}

// Fills the lobby part: the getters and setters of the character list, the error queries and the
// choices made when a character is created.
NtLobbyHooks lobbyHooks() {
  NtLobbyHooks h;
  h.gcLoginGetTotalCharacters = gcLoginGetTotalCharacters;
  h.gcLoginGetChrName = gcLoginGetChrName;
  h.gcLoginGetChrStatus = gcLoginGetChrStatus;
  h.gcLoginGetRenameFlag = gcLoginGetRenameFlag;
  h.gcLoginGetMonsNo = gcLoginGetMonsNo;
  h.gcLoginGetJob = gcLoginGetJob;
  h.gcLoginGetFaceNo = gcLoginGetFaceNo;
  h.gcLoginGetTownNo = gcLoginGetTownNo;
  h.gcLoginGetHair = gcLoginGetHair;
  h.gcLoginGetSize = gcLoginGetSize;
  h.gcLoginGetEuip = gcLoginGetEuip;
  h.gcLoginGetWorld = gcLoginGetWorld;
  h.gcLoginGetTZVMID = gcLoginGetTZVMID;
  h.gcLoginGetWorldName = gcLoginGetWorldName;
  h.gcLoginGetArea = gcLoginGetArea;
  h.gcLoginGetLv = gcLoginGetLv;
  h.gcLoginSetChrInfo = gcLoginSetChrInfo;
  h.gcLoginSetChrName = gcLoginSetChrName;
  h.gcLoginSetFriendPasswd = gcLoginSetFriendPasswd;
  h.gcLoginSetWorldName = gcLoginSetWorldName;
  h.gcLoginSetVersionString = gcLoginSetVersionString;
  h.gcLoginSetGMWorldNo = gcLoginSetGMWorldNo;
  h.gcLoginGetWorldNameByNo = gcLoginGetWorldNameByNo;
  h.gcLoginGetVmError = gcLoginGetVmError;
  h.gcLoginSafeError = gcLoginSafeError;
  h.gcLoginIsConnect = gcLoginIsConnect;
  h.gcChrMakeSetMonsNo = gcChrMakeSetMonsNo;
  h.gcChrMakeSetJob = gcChrMakeSetJob;
  h.gcChrMakeSetFaceNo = gcChrMakeSetFaceNo;
  h.gcChrMakeSetTownNo = gcChrMakeSetTownNo;
  h.gcChrMakeSetHairNo = gcChrMakeSetHairNo;
  h.gcChrMakeSetSize = gcChrMakeSetSize;
  return h;
}

}  // namespace

// Each table is built complete on the stack and handed over in a single call. A new group for the
// network system needs its builder above and its assignment here, before ntSetHooks.
void VmInstallNetHooks() {
  NtSysHooks h;
  h.mode = modeHooks();
  h.zone = zoneHooks();
  h.service = serviceHooks();
  h.text = textHooks();
  h.lobby = lobbyHooks();
  ntSetHooks(h);
  GcZoneHooks z;
  z.PutSystemMessage = PutSystemMessage;
  z.VmInfoRead = VmInfoRead;
  z.OpenGmTellMessage = OpenGmTellMessage;
  z.ReqEventInfo = ReqEventInfo;
  z.gcEquipOpenInspectWindow = CDuInspect::gcEquipOpenInspectWindow;
  z.VmErrDispose = VmErrDispose;
  z.FDtVmGmParamInit = FDtVmGmParamInit;
  z.FDtVmGmParamEnd = FDtVmGmParamEnd;
  z.FDtGmNoticeInit = FDtGmNoticeInit;
  z.FDtVmReportVmError = FDtVmReportVmError;
  z.VmErrReport = VmErrReport;
  // The text goes through "%s" so that a percent sign in it is printed and not taken as a format.
  z.LogPrint = [](const char* text) { log_print("%s", text); };
  gcZoneSetHooks(z);
  // The help desk's report tells where the own actor is.
  FDtVmHooks f;
  f.ownPositions = [](float cli[3], float srv[3]) {
    // The zone is tested before gcZoneActIndex is asked, and the look-up itself may still give
    // null.
    const VmAtelBuff* own = pGlobalNowZone ? AtelBuffAt(static_cast<int>(gcZoneActIndex())) : nullptr;
    // On false neither array has been written, so the caller must not use their contents.
    if (!own) return false;
    for (int i = 0; i < 3; ++i) {
      // The first array receives pos and the second spos, three components each.
      cli[i] = own->pos[i];
      srv[i] = own->spos[i];
    }
    return true;
  };
  FDtVmSetHooks(f);
  // The power-off glue reports on the network side's error print; the zone set-up registers
  // the server settings' handler.
  VmPowerOffHooks p;
  p.err_print = [](const char* source, int line, const char* text) {
    // Source and line are set separately because err_print is given the text alone.
    ErrNoSet(source, static_cast<u32>(line));
    err_print("%s", text);
  };
  VmPowerOffSetHooks(p);
  AtelSessionHooks a;
  a.server_start = NuGameServerStart;
  AtelSetSessionHooks(a);
}

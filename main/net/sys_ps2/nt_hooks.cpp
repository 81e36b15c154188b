#include "main/net/sys_ps2/nt_hooks.h"

#include "main/core/hooks.h"

namespace {

NtSysHooks g_hooks;

#define NT_SLOT(table, name) {#table "." #name, g_hooks.table.name != nullptr}

const char* emptySlot() {
  return QeFirstEmptySlot({
      NT_SLOT(mode, gcLoginProc), NT_SLOT(mode, gcLoginCharLoadProc), NT_SLOT(mode, gcLoginChrListProc),
      NT_SLOT(mode, gcLoginChrSelectProc), NT_SLOT(mode, gcLoginChrCreatePreProc),
      NT_SLOT(mode, gcLoginChrCreateProc), NT_SLOT(mode, gcLoginRenameChrProc),
      NT_SLOT(mode, gcLoginMoveGMChrProc), NT_SLOT(mode, gcLoginChrDeleteProc),
      NT_SLOT(mode, gcHnCreateProc), NT_SLOT(mode, gcChrBindProc), NT_SLOT(mode, gcLoginCliinitProc),
      NT_SLOT(mode, gcLoginDataloadProc), NT_SLOT(mode, gcLoginDatareloadProc),
      NT_SLOT(mode, gcLoginZoneProc), NT_SLOT(mode, gcLoginZonechangeProc),
      NT_SLOT(mode, gcLoginTZVMoutProc), NT_SLOT(mode, gcLoginRagoutProc),
      NT_SLOT(mode, gcLoginGetIsZoneChange), NT_SLOT(mode, gcLoginGetIsLogout),
      NT_SLOT(mode, OBLSTAT_Reset), NT_SLOT(mode, gcLoginGetInfoMationString),
      NT_SLOT(zone, gcZoneFlg), NT_SLOT(zone, gcZoneFlgOrSet), NT_SLOT(zone, gcZoneBackUpPos),
      NT_SLOT(zone, gcZoneOBLProc), NT_SLOT(zone, gcZoneEnd), NT_SLOT(zone, gcZoneChangeStateSet),
      NT_SLOT(zone, CliZoneFadeOutFlagGet), NT_SLOT(zone, CliZoneFadeOutFlagSet),
      NT_SLOT(zone, CliLocalTask), NT_SLOT(zone, RozevaJobChange), NT_SLOT(zone, VmInfoStart),
      NT_SLOT(zone, VmInfoWrite),
      NT_SLOT(service, gcOblLoginProcLoop), NT_SLOT(service, gcOblLoginProcLoopConsole),
      NT_SLOT(service, OblSysInit), NT_SLOT(service, OBLSTAT_Init), NT_SLOT(service, gcCacheInit),
      NT_SLOT(service, gcCacheProc), NT_SLOT(service, gcCacheTerminate), NT_SLOT(service, gcFriendInit),
      NT_SLOT(service, FDtVmInit), NT_SLOT(service, FDtVmProc), NT_SLOT(service, FDtVmTerminate),
      NT_SLOT(service, gcOblMessageInit), NT_SLOT(service, gcOblMessageProc),
      NT_SLOT(service, gcOblMessageTerm), NT_SLOT(service, gcLoginProcBreak),
      NT_SLOT(service, exitProgram), NT_SLOT(service, appPhase), NT_SLOT(service, langKind),
      NT_SLOT(service, appExpansionDisk), NT_SLOT(service, appExpansionId), NT_SLOT(service, dbgOblInit),
      NT_SLOT(text, addChatLine), NT_SLOT(text, VulgarFilter), NT_SLOT(text, setLastTeller),
      NT_SLOT(text, getLastTeller), NT_SLOT(text, designationText), NT_SLOT(text, setOblUrl),
      NT_SLOT(text, resetOblUrl),
      NT_SLOT(lobby, gcLoginGetTotalCharacters), NT_SLOT(lobby, gcLoginGetChrName),
      NT_SLOT(lobby, gcLoginGetChrStatus), NT_SLOT(lobby, gcLoginGetRenameFlag),
      NT_SLOT(lobby, gcLoginGetMonsNo), NT_SLOT(lobby, gcLoginGetJob), NT_SLOT(lobby, gcLoginGetFaceNo),
      NT_SLOT(lobby, gcLoginGetTownNo), NT_SLOT(lobby, gcLoginGetHair), NT_SLOT(lobby, gcLoginGetSize),
      NT_SLOT(lobby, gcLoginGetEuip), NT_SLOT(lobby, gcLoginGetWorld), NT_SLOT(lobby, gcLoginGetTZVMID),
      NT_SLOT(lobby, gcLoginGetWorldName), NT_SLOT(lobby, gcLoginGetArea), NT_SLOT(lobby, gcLoginGetLv),
      NT_SLOT(lobby, gcLoginSetChrInfo), NT_SLOT(lobby, gcLoginSetChrName),
      NT_SLOT(lobby, gcLoginSetFriendPasswd), NT_SLOT(lobby, gcLoginSetWorldName),
      NT_SLOT(lobby, gcLoginSetVersionString), NT_SLOT(lobby, gcLoginSetGMWorldNo),
      NT_SLOT(lobby, gcLoginGetWorldNameByNo), NT_SLOT(lobby, gcLoginGetVmError),
      NT_SLOT(lobby, gcLoginSafeError), NT_SLOT(lobby, gcLoginIsConnect),
      NT_SLOT(lobby, gcChrMakeSetMonsNo), NT_SLOT(lobby, gcChrMakeSetJob),
      NT_SLOT(lobby, gcChrMakeSetFaceNo), NT_SLOT(lobby, gcChrMakeSetTownNo),
      NT_SLOT(lobby, gcChrMakeSetHairNo), NT_SLOT(lobby, gcChrMakeSetSize),
  });
}

#undef NT_SLOT

[[maybe_unused]] const bool g_listed = QeRegisterHookTable("NtSysHooks", emptySlot);

}  // namespace

void ntSetHooks(const NtSysHooks& hooks) { g_hooks = hooks; }
const NtSysHooks& ntGetHooks() { return g_hooks; }
const char* ntHooksEmptySlot() { return emptySlot(); }

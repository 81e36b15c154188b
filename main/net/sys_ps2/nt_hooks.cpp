/*
 * Holds the one table of function pointers through which the network calls the components above
 * it, and reports which pointers are still unset. An installer hands over a complete table,
 * callers read it back by reference, and the empty-slot check compares it with a freshly built
 * default table. The same check is registered by name during static initialisation, so it can also
 * be run without a direct call to this interface.
 */
#include "main/net/sys_ps2/nt_hooks.h"

#include "main/core/hooks.h"

namespace {

// The member initialisers are constant function addresses or null, so the defaults are in place
// before any dynamic initialiser runs.
NtSysHooks g_hooks;

// Slots start at defaults or empty (nt_hooks.h); one still at its start value was never
// installed.
#define NT_SLOT(table, name) {#table "." #name, g_hooks.table.name != NtSysHooks{}.table.name}
// Passing name on through NT_SLOT gives the label its table prefix, for example
// "lobby.gcLoginGetLv".
#define NT_LOBBY_SLOT(name) NT_SLOT(lobby, name)

// The slots are read at each call, so the answer follows the latest ntSetHooks. Installing a
// default on purpose still counts as empty: mode.gcLoginProc set to nt_sys_default::modeProc is
// reported like an untouched one.
const char* emptySlot() {
  // This list is kept by hand. A slot added to a hook struct must be added here too, or leaving it
  // uninstalled goes unreported.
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
      NT_LOBBY_SLOT(gcLoginGetTotalCharacters), NT_LOBBY_SLOT(gcLoginGetChrName),
      NT_LOBBY_SLOT(gcLoginGetChrStatus), NT_LOBBY_SLOT(gcLoginGetRenameFlag),
      NT_LOBBY_SLOT(gcLoginGetMonsNo), NT_LOBBY_SLOT(gcLoginGetJob), NT_LOBBY_SLOT(gcLoginGetFaceNo),
      NT_LOBBY_SLOT(gcLoginGetTownNo), NT_LOBBY_SLOT(gcLoginGetHair), NT_LOBBY_SLOT(gcLoginGetSize),
      NT_LOBBY_SLOT(gcLoginGetEuip), NT_LOBBY_SLOT(gcLoginGetWorld), NT_LOBBY_SLOT(gcLoginGetTZVMID),
      NT_LOBBY_SLOT(gcLoginGetWorldName), NT_LOBBY_SLOT(gcLoginGetArea), NT_LOBBY_SLOT(gcLoginGetLv),
      NT_LOBBY_SLOT(gcLoginSetChrInfo), NT_LOBBY_SLOT(gcLoginSetChrName),
      NT_LOBBY_SLOT(gcLoginSetFriendPasswd), NT_LOBBY_SLOT(gcLoginSetWorldName),
      NT_LOBBY_SLOT(gcLoginSetVersionString), NT_LOBBY_SLOT(gcLoginSetGMWorldNo),
      NT_LOBBY_SLOT(gcLoginGetWorldNameByNo), NT_LOBBY_SLOT(gcLoginGetVmError),
      NT_LOBBY_SLOT(gcLoginSafeError), NT_LOBBY_SLOT(gcLoginIsConnect),
      NT_LOBBY_SLOT(gcChrMakeSetMonsNo), NT_LOBBY_SLOT(gcChrMakeSetJob),
      NT_LOBBY_SLOT(gcChrMakeSetFaceNo), NT_LOBBY_SLOT(gcChrMakeSetTownNo),
      NT_LOBBY_SLOT(gcChrMakeSetHairNo), NT_LOBBY_SLOT(gcChrMakeSetSize),
  });
}

#undef NT_SLOT
#undef NT_LOBBY_SLOT

// The variable exists only for its initialiser, which makes the registration. It passes the
// function itself, not a result, since no installer need have run yet.
[[maybe_unused]] const bool g_listed = QeRegisterHookTable("NtSysHooks", emptySlot);

}  // namespace

// Replaces all five tables at once. A slot the caller left alone goes back to its default, so to
// change a single slot, start from a copy of ntGetHooks().
void ntSetHooks(const NtSysHooks& hooks) { g_hooks = hooks; }
// The reference is to the live table and shows later installs; a function pointer copied out of it
// does not.
const NtSysHooks& ntGetHooks() { return g_hooks; }
const char* ntHooksEmptySlot() { return emptySlot(); }

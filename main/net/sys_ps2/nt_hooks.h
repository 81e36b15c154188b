// What the network system asks of the components above it: the lobby client's mode handlers
// and queries, the zone connection, the job-change scene, the system information records, the
// per-client services the start-up runs, the message store and the platform's browser address.
// The network stands below all of them (the zone, the clock's users and the windows call it),
// so these are hook tables; start-up installs them (VmInstallNetHooks in main/boot) and its
// check stops the program when a slot is empty. Until a neighbour is built its stand-in, in the
// neighbour's own directory, answers the slot.
#pragma once

#include "console/ee/types.h"

struct GC_MAIN_SYS;

// A mode handler: one frame's work with the address of the mode's phase counter (and, for the
// character modes, the list index). -1 failed, 1 complete, 0 going on.
using NtModeProc = int (*)(s32* phase);
using NtModeSelectProc = int (*)(s32* phase, s32 select);

// The lobby client's mode handlers and the queries the mode machine makes of it.
struct NtModeHooks {
  NtModeProc gcLoginProc = nullptr;               // 1: lobby log-in
  NtModeProc gcLoginCharLoadProc = nullptr;       // 19
  NtModeProc gcLoginChrListProc = nullptr;        // 2
  NtModeSelectProc gcLoginChrSelectProc = nullptr;     // 3
  NtModeSelectProc gcLoginChrCreatePreProc = nullptr;  // 20
  NtModeSelectProc gcLoginChrCreateProc = nullptr;     // 4
  NtModeSelectProc gcLoginRenameChrProc = nullptr;     // 22
  NtModeSelectProc gcLoginMoveGMChrProc = nullptr;     // 23
  NtModeSelectProc gcLoginChrDeleteProc = nullptr;     // 5
  NtModeProc gcHnCreateProc = nullptr;            // 18
  NtModeProc gcChrBindProc = nullptr;             // 17
  NtModeProc gcLoginCliinitProc = nullptr;        // 6: zone client set-up
  NtModeProc gcLoginDataloadProc = nullptr;       // 7
  NtModeProc gcLoginDatareloadProc = nullptr;     // 8
  NtModeProc gcLoginZoneProc = nullptr;           // 9
  NtModeProc gcLoginZonechangeProc = nullptr;     // 10
  NtModeProc gcLoginTZVMoutProc = nullptr;        // 11 and 14
  NtModeProc gcLoginRagoutProc = nullptr;         // 12 and 21
  // 1 once when the zone connection reports an accepted log-out that is a zone change
  // (respectively a plain log-out); 0 otherwise.
  char (*gcLoginGetIsZoneChange)() = nullptr;
  char (*gcLoginGetIsLogout)() = nullptr;
  // Re-reads the player's platform online status.
  void (*OBLSTAT_Reset)() = nullptr;
  // The lobby client's current progress text.
  const char* (*gcLoginGetInfoMationString)() = nullptr;
};

// The zone connection, the job-change scene and the system information records.
struct NtZoneHooks {
  // The zone connection's flag word; 0 without a connection.
  u32 (*gcZoneFlg)() = nullptr;
  void (*gcZoneFlgOrSet)(u32 flags) = nullptr;
  // Puts the log-in position back after the job-change scene.
  void (*gcZoneBackUpPos)() = nullptr;
  // The reduced zone step while the job-change scene owns the frame loop; 1 when it went well.
  char (*gcZoneOBLProc)() = nullptr;
  // Ends the zone connection; 1 when it ended.
  char (*gcZoneEnd)() = nullptr;
  // Writes the destination of a requested zone change into the zone connection; 0 without one.
  int (*gcZoneChangeStateSet)(u32 zoneNo, u32 mapNo, float x, float y, float z, float dir) = nullptr;
  // The zone fade-out step before the job-change scene: its flag (0 once the fade has ended),
  // the step that carries the fade on, and the scene itself (its own frame loop).
  s32 (*CliZoneFadeOutFlagGet)() = nullptr;
  void (*CliZoneFadeOutFlagSet)(s32 value) = nullptr;
  void (*CliLocalTask)() = nullptr;
  void (*RozevaJobChange)() = nullptr;
  // The client information records: load record n once (when the information object exists),
  // and write record n.
  void (*VmInfoStart)(int n) = nullptr;
  void (*VmInfoWrite)(int n, char* data, int size) = nullptr;
};

// The per-client services the start-up, the frame step and the shutdown run.
struct NtServiceHooks {
  // The platform log-in when the platform owns the connection (negative: failed), and the
  // console form that only sets the application state (client modes 0 and 1).
  int (*gcOblLoginProcLoop)(const char* server, const char* dhcp, const char* nameServer,
                            const char* account) = nullptr;
  int (*gcOblLoginProcLoopConsole)(const char* server, const char* dhcp, const char* nameServer,
                                   const char* account) = nullptr;
  void (*OblSysInit)() = nullptr;
  void (*OBLSTAT_Init)() = nullptr;
  void (*gcCacheInit)(GC_MAIN_SYS* work) = nullptr;
  void (*gcCacheProc)(GC_MAIN_SYS* work) = nullptr;
  void (*gcCacheTerminate)(GC_MAIN_SYS* work) = nullptr;
  void (*gcFriendInit)(int cycle) = nullptr;
  void (*FDtVmInit)() = nullptr;
  void (*FDtVmProc)() = nullptr;
  void (*FDtVmTerminate)() = nullptr;
  void (*gcOblMessageInit)() = nullptr;
  void (*gcOblMessageProc)() = nullptr;
  int (*gcOblMessageTerm)(int force) = nullptr;
  // Stops a running lobby client; 1 when it stopped one.
  int (*gcLoginProcBreak)() = nullptr;
  // Ends the program at once with the exit code (the version option); does not return.
  void (*exitProgram)(int code) = nullptr;
  // The application record: its phase (APP_PHASE) and its language kind.
  int (*appPhase)() = nullptr;
  int (*langKind)() = nullptr;
  // The application record's expansion bit sets: the discs present, and the expansions
  // enabled for the account (the lobby log-in sends the first and adds to the second).
  u32* (*appExpansionDisk)() = nullptr;
  u32* (*appExpansionId)() = nullptr;
  // Sets the platform's debug root directory once the platform log-in is through.
  void (*dbgOblInit)() = nullptr;
};

// The message store and the texts the chat print and the lobby accessors reach.
struct NtTextHooks {
  // Adds a line to the message store under the header kind (from and to 0); false without a
  // message store.
  bool (*addChatLine)(const char* line, u8 type) = nullptr;
  // Masks offensive words of the text in place.
  void (*VulgarFilter)(char* text) = nullptr;
  // The tell-partner list: record the last sender, and read the most recent one (null without
  // the list).
  void (*setLastTeller)(const char* name) = nullptr;
  const char* (*getLastTeller)() = nullptr;
  // The text of a title number; null when there is none.
  const char* (*designationText)(u32 designationNo) = nullptr;
  // The platform's browser address when control returns to it.
  void (*setOblUrl)(const char* url, int pattern) = nullptr;
  void (*resetOblUrl)() = nullptr;
};

// What the network object answers without a lobby client: no characters, no texts, nothing
// recorded, not connected (-1) and the lobby client's code for a missing client (101); the
// creation record's setters do nothing.
namespace nt_lobby_default {
inline int none() { return 0; }
inline int vmError() { return 101; }
inline int notConnected() { return -1; }
inline int number(u32) { return 0; }
inline u32 id(u32) { return 0; }
inline char* text(u32) { return nullptr; }
inline u16* equipment(u32) { return nullptr; }
inline int setRecord(u32, void*) { return 0; }
inline int setText(u32, char*) { return 0; }
inline int setVersion(char*) { return 0; }
inline int setWorldNo(int) { return 0; }
inline char* worldName(int) { return nullptr; }
inline void chrMake(void*, int) {}
}  // namespace nt_lobby_default

// The lobby client's character list, world list, errors and creation record. Every slot
// starts at its answer of nt_lobby_default, so a host without a lobby client (a test, a tool)
// gets those answers; the network calls the slots without a test, and start-up's check names
// a slot its installer left at the default.
struct NtLobbyHooks {
  int (*gcLoginGetTotalCharacters)() = nt_lobby_default::none;
  char* (*gcLoginGetChrName)(u32 chrno) = nt_lobby_default::text;
  int (*gcLoginGetChrStatus)(u32 chrno) = nt_lobby_default::number;
  int (*gcLoginGetRenameFlag)(u32 chrno) = nt_lobby_default::number;
  int (*gcLoginGetMonsNo)(u32 chrno) = nt_lobby_default::number;
  int (*gcLoginGetJob)(u32 chrno) = nt_lobby_default::number;
  int (*gcLoginGetFaceNo)(u32 chrno) = nt_lobby_default::number;
  int (*gcLoginGetTownNo)(u32 chrno) = nt_lobby_default::number;
  int (*gcLoginGetHair)(u32 chrno) = nt_lobby_default::number;
  int (*gcLoginGetSize)(u32 chrno) = nt_lobby_default::number;
  u16* (*gcLoginGetEuip)(u32 chrno) = nt_lobby_default::equipment;
  int (*gcLoginGetWorld)(u32 chrno) = nt_lobby_default::number;
  u32 (*gcLoginGetTZVMID)(u32 chrno) = nt_lobby_default::id;
  char* (*gcLoginGetWorldName)(u32 chrno) = nt_lobby_default::text;
  int (*gcLoginGetArea)(u32 chrno) = nt_lobby_default::number;
  int (*gcLoginGetLv)(u32 chrno) = nt_lobby_default::number;
  int (*gcLoginSetChrInfo)(u32 chrno, void* info) = nt_lobby_default::setRecord;
  int (*gcLoginSetChrName)(u32 chrno, char* name) = nt_lobby_default::setText;
  int (*gcLoginSetFriendPasswd)(u32 chrno, char* passwd) = nt_lobby_default::setText;
  int (*gcLoginSetWorldName)(u32 chrno, char* worldname) = nt_lobby_default::setText;
  int (*gcLoginSetVersionString)(char* version) = nt_lobby_default::setVersion;
  int (*gcLoginSetGMWorldNo)(int worldno) = nt_lobby_default::setWorldNo;
  char* (*gcLoginGetWorldNameByNo)(int worldno) = nt_lobby_default::worldName;
  int (*gcLoginGetVmError)() = nt_lobby_default::vmError;
  int (*gcLoginSafeError)() = nt_lobby_default::none;
  int (*gcLoginIsConnect)() = nt_lobby_default::notConnected;
  void (*gcChrMakeSetMonsNo)(void* record, int value) = nt_lobby_default::chrMake;
  void (*gcChrMakeSetJob)(void* record, int value) = nt_lobby_default::chrMake;
  void (*gcChrMakeSetFaceNo)(void* record, int value) = nt_lobby_default::chrMake;
  void (*gcChrMakeSetTownNo)(void* record, int value) = nt_lobby_default::chrMake;
  void (*gcChrMakeSetHairNo)(void* record, int value) = nt_lobby_default::chrMake;
  void (*gcChrMakeSetSize)(void* record, int value) = nt_lobby_default::chrMake;
};

struct NtSysHooks {
  NtModeHooks mode;
  NtZoneHooks zone;
  NtServiceHooks service;
  NtTextHooks text;
  NtLobbyHooks lobby;
};

// Installs the tables (copied); the one installer is start-up's, tests install their own.
void ntSetHooks(const NtSysHooks& hooks);
const NtSysHooks& ntGetHooks();
// The name of the first empty slot, or null when every slot is set (start-up's check).
const char* ntHooksEmptySlot();

// What the network system asks of the components above it: the lobby client's mode handlers
// and queries, the zone connection, the job-change scene, the system information records, the
// per-client services the start-up runs, the message store and the platform's browser address.
// The network stands below all of them (the zone, the clock's users and the windows call it),
// so these are hook tables; start-up installs them (VmInstallNetHooks in main/boot) and its
// check stops the program when a slot is empty or still at its default. Until a neighbour is
// built its stand-in, in the neighbour's own directory, answers the slot.
#pragma once

#include "console/ee/types.h"

struct GC_MAIN_SYS;

// A mode handler: one frame's work with the address of the mode's phase counter (and, for the
// character modes, the list index). -1 failed, 1 complete, 0 going on.
using NtModeProc = int (*)(s32* phase);
using NtModeSelectProc = int (*)(s32* phase, s32 select);

// What the network does while a slot of the mode, zone, service or text table is at its
// default (a test or tool without that neighbour): a mode handler reports -2 (neither failed
// nor done, so the mode stays busy), the zone connection is absent (flag word 0, its steps and
// its end fail), the services do nothing, the platform log-in fails, the application record
// reads 0, and there is no message store, tell-partner list or title text.
namespace nt_sys_default {
inline int modeProc(s32*) { return -2; }
inline int modeSelectProc(s32*, s32) { return -2; }
inline char no() { return 0; }
inline void nothing() {}
inline const char* noInfo() { return ""; }
inline u32 noFlags() { return 0; }
inline void setFlags(u32) {}
inline int noChange(u32, u32, float, float, float, float) { return 0; }
inline s32 fadeOver() { return 0; }
inline void setFade(s32) {}
inline void infoStart(int) {}
inline void infoWrite(int, char*, int) {}
inline int platformLogin(const char*, const char*, const char*, const char*) { return -1; }
inline void withWork(GC_MAIN_SYS*) {}
inline void friendInit(int) {}
inline int messageTerm(int) { return 0; }
inline int none() { return 0; }
inline void exitProgram(int) {}
inline bool noStore(const char*, u8) { return false; }
inline void keepText(char*) {}
inline void setTeller(const char*) {}
inline const char* noTeller() { return nullptr; }
inline const char* noTitle(u32) { return nullptr; }
inline void setUrl(const char*, int) {}
}  // namespace nt_sys_default

// The lobby client's mode handlers and the queries the mode machine makes of it. The slots of
// this table and of the zone, service and text tables start at their nt_sys_default answers
// (the expansion sets and the debug root excepted: they start empty); the network calls them
// without a test, and start-up's check names a slot its installer left at the start value.
struct NtModeHooks {
  NtModeProc gcLoginProc = nt_sys_default::modeProc;               // 1: lobby log-in
  NtModeProc gcLoginCharLoadProc = nt_sys_default::modeProc;       // 19
  NtModeProc gcLoginChrListProc = nt_sys_default::modeProc;        // 2
  NtModeSelectProc gcLoginChrSelectProc = nt_sys_default::modeSelectProc;     // 3
  NtModeSelectProc gcLoginChrCreatePreProc = nt_sys_default::modeSelectProc;  // 20
  NtModeSelectProc gcLoginChrCreateProc = nt_sys_default::modeSelectProc;     // 4
  NtModeSelectProc gcLoginRenameChrProc = nt_sys_default::modeSelectProc;     // 22
  NtModeSelectProc gcLoginMoveGMChrProc = nt_sys_default::modeSelectProc;     // 23
  NtModeSelectProc gcLoginChrDeleteProc = nt_sys_default::modeSelectProc;     // 5
  NtModeProc gcHnCreateProc = nt_sys_default::modeProc;            // 18
  NtModeProc gcChrBindProc = nt_sys_default::modeProc;             // 17
  NtModeProc gcLoginCliinitProc = nt_sys_default::modeProc;        // 6: zone client set-up
  NtModeProc gcLoginDataloadProc = nt_sys_default::modeProc;       // 7
  NtModeProc gcLoginDatareloadProc = nt_sys_default::modeProc;     // 8
  NtModeProc gcLoginZoneProc = nt_sys_default::modeProc;           // 9
  NtModeProc gcLoginZonechangeProc = nt_sys_default::modeProc;     // 10
  NtModeProc gcLoginTZVMoutProc = nt_sys_default::modeProc;        // 11 and 14
  NtModeProc gcLoginRagoutProc = nt_sys_default::modeProc;         // 12 and 21
  // 1 once when the zone connection reports an accepted log-out that is a zone change
  // (respectively a plain log-out); 0 otherwise.
  char (*gcLoginGetIsZoneChange)() = nt_sys_default::no;
  char (*gcLoginGetIsLogout)() = nt_sys_default::no;
  // Re-reads the player's platform online status.
  void (*OBLSTAT_Reset)() = nt_sys_default::nothing;
  // The lobby client's current progress text.
  const char* (*gcLoginGetInfoMationString)() = nt_sys_default::noInfo;
};

// The zone connection, the job-change scene and the system information records.
struct NtZoneHooks {
  // The zone connection's flag word; 0 without a connection.
  u32 (*gcZoneFlg)() = nt_sys_default::noFlags;
  void (*gcZoneFlgOrSet)(u32 flags) = nt_sys_default::setFlags;
  // Puts the log-in position back after the job-change scene.
  void (*gcZoneBackUpPos)() = nt_sys_default::nothing;
  // The reduced zone step while the job-change scene owns the frame loop; 1 when it went well.
  char (*gcZoneOBLProc)() = nt_sys_default::no;
  // Ends the zone connection; 1 when it ended.
  char (*gcZoneEnd)() = nt_sys_default::no;
  // Writes the destination of a requested zone change into the zone connection; 0 without one.
  int (*gcZoneChangeStateSet)(u32 zoneNo, u32 mapNo, float x, float y, float z,
                              float dir) = nt_sys_default::noChange;
  // The zone fade-out step before the job-change scene: its flag (0 once the fade has ended),
  // the step that carries the fade on, and the scene itself (its own frame loop).
  s32 (*CliZoneFadeOutFlagGet)() = nt_sys_default::fadeOver;
  void (*CliZoneFadeOutFlagSet)(s32 value) = nt_sys_default::setFade;
  void (*CliLocalTask)() = nt_sys_default::nothing;
  void (*RozevaJobChange)() = nt_sys_default::nothing;
  // The client information records: load record n once (when the information object exists),
  // and write record n.
  void (*VmInfoStart)(int n) = nt_sys_default::infoStart;
  void (*VmInfoWrite)(int n, char* data, int size) = nt_sys_default::infoWrite;
};

// The per-client services the start-up, the frame step and the shutdown run.
struct NtServiceHooks {
  // The platform log-in when the platform owns the connection (negative: failed), and the
  // console form that only sets the application state (client modes 0 and 1).
  int (*gcOblLoginProcLoop)(const char* server, const char* dhcp, const char* nameServer,
                            const char* account) = nt_sys_default::platformLogin;
  int (*gcOblLoginProcLoopConsole)(const char* server, const char* dhcp, const char* nameServer,
                                   const char* account) = nt_sys_default::platformLogin;
  void (*OblSysInit)() = nt_sys_default::nothing;
  void (*OBLSTAT_Init)() = nt_sys_default::nothing;
  void (*gcCacheInit)(GC_MAIN_SYS* work) = nt_sys_default::withWork;
  void (*gcCacheProc)(GC_MAIN_SYS* work) = nt_sys_default::withWork;
  void (*gcCacheTerminate)(GC_MAIN_SYS* work) = nt_sys_default::withWork;
  void (*gcFriendInit)(int cycle) = nt_sys_default::friendInit;
  void (*FDtVmInit)() = nt_sys_default::nothing;
  void (*FDtVmProc)() = nt_sys_default::nothing;
  void (*FDtVmTerminate)() = nt_sys_default::nothing;
  void (*gcOblMessageInit)() = nt_sys_default::nothing;
  void (*gcOblMessageProc)() = nt_sys_default::nothing;
  int (*gcOblMessageTerm)(int force) = nt_sys_default::messageTerm;
  // Stops a running lobby client; 1 when it stopped one.
  int (*gcLoginProcBreak)() = nt_sys_default::none;
  // Ends the program at once with the exit code (the version option); does not return
  // (the default returns, and the start-up goes on).
  void (*exitProgram)(int code) = nt_sys_default::exitProgram;
  // The application record: its phase (APP_PHASE) and its language kind.
  int (*appPhase)() = nt_sys_default::none;
  int (*langKind)() = nt_sys_default::none;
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
  bool (*addChatLine)(const char* line, u8 type) = nt_sys_default::noStore;
  // Masks offensive words of the text in place.
  void (*VulgarFilter)(char* text) = nt_sys_default::keepText;
  // The tell-partner list: record the last sender, and read the most recent one (null without
  // the list).
  void (*setLastTeller)(const char* name) = nt_sys_default::setTeller;
  const char* (*getLastTeller)() = nt_sys_default::noTeller;
  // The text of a title number; null when there is none.
  const char* (*designationText)(u32 designationNo) = nt_sys_default::noTitle;
  // The platform's browser address when control returns to it.
  void (*setOblUrl)(const char* url, int pattern) = nt_sys_default::setUrl;
  void (*resetOblUrl)() = nt_sys_default::nothing;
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

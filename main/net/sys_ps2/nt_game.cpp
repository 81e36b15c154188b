/*
 * Brings the client's network side up, advances it one step per call and takes it down again.
 * ntGameInit resets the Game and Debug records, fills them from defaults and the command line,
 * starts time, threads, the address service and UDP, and then has gcMainWorkInit set up the main
 * work, whose first state follows from the client mode. ntGameProc2 steps these services and then
 * the hooked ones; ntGameEnd ends them. The shared records are globals, and a null pGame or
 * pGcMainSys marks a part not set up. ntGameSetDeployment has to come before ntGameInit, which
 * reads the server names from it.
 */
#include "main/net/sys_ps2/nt_game.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "main/net/sys_ps2/nt_hooks.h"
#include "main/net/sys_ps2/nt_ip.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/net/sys_ps2/nt_udp.h"

NT_GAME Game = {};
NT_GAME* pGame = nullptr;
DEBUG_DATA Debug = {};
DEBUG_DATA* pDebug = nullptr;
GC_MAIN_SYS GcMainSys = {};
GC_MAIN_SYS* pGcMainSys = nullptr;
NT_SYS2 NtSys2 = {};
NT_SYS2* pNtSys2 = nullptr;

namespace {

NT_DEPLOYMENT g_deployment = {};

constexpr u16 kDefaultServerPort = 18396;
constexpr u16 kClientModeOnePort = 54100;  // the fixed client port of client mode 1
constexpr u16 kMyZonePort = 54090;
constexpr u32 kDefaultPacketCnt = 400;
constexpr u32 kNetWorkTimeOut = 30000;
constexpr u32 kResoceTimeOut = 40000;
constexpr u32 kLoginTimeOut = 120000;
constexpr u32 kTrophyTime = 300000;
constexpr u32 kIntervalCount = 3;
constexpr s32 kCliNum = 768;
constexpr u32 kDebugCliNum = 1;
constexpr u32 kGamePacketMaxSize = 1400;
constexpr char kProgVer[] = "Dec  8 2003 13:59:21";

// One option value: the work buffer the option look-up copies a word into. ArgGetParam copies
// a whole word, which can be as long as the command line, so the buffer holds the line and the
// value is then cut to the work buffer's 127 characters.
struct OptionValue {
  char text[kCommandLineMax] = {};
  bool found = false;
};
constexpr std::size_t kOptionWork = 128;

// The found flag tells a missing option from one whose value is empty or 0, so a caller can leave
// its default alone when the option is absent.
OptionValue option(const char* key) {
  OptionValue v;
  v.found = ArgGetParam(key, v.text) != nullptr;
  v.text[kOptionWork - 1] = '\0';
  return v;
}

bool present(const char* key) { return ArgGetParam(key, nullptr) != nullptr; }

// Copies a value into a field of n bytes, cut and terminated.
void copyField(char* field, std::size_t n, const char* value) {
  std::snprintf(field, n, "%s", value);
}

// Records the failure under the given number and returns 0, so that a caller can fail and leave in
// one statement.
char fail(u32 line) {
  ErrNoSet("ntgame", line);
  err_print("ERR_GOTO\n");
  return 0;
}

// The "-net" table: client mode, zone mode, the two flags and whether the own address is the
// server's.
struct NetRow {
  int value;
  s32 cliMode;
  s32 zoneMode;
  s32 zoneServerFlg;  // -1: not set
  s32 cliFlg;         // -1: not set
  bool ownAddress;
};
// With "-net 20" the row gives client mode 2, zone mode 2, ZoneServerFlg 2, CliFlg 1 and the own
// address as the server's.
constexpr NetRow kNetRows[] = {
    {0, 0, 0, -1, -1, false},  {1, 1, 0, -1, 1, false},  {2, 2, 0, -1, 1, false},
    {3, 3, 0, -1, 1, false},   {4, 4, 0, -1, 1, false},  {10, 1, 1, 1, 1, true},
    {20, 2, 2, 2, 1, true},    {30, 3, 2, 3, 1, true},   {40, 4, 2, 4, 1, true},
    {11, 0, 1, 1, -1, true},   {12, 0, 2, 2, -1, false}, {21, 0, 0, -1, -1, true},
    {22, 0, 0, -1, -1, true},  {31, 0, 0, -1, -1, true}, {32, 0, 0, -1, -1, true},
};
constexpr NetRow kNetOther = {-1, 1, 0, -1, -1, false};

// What the options give before they are stored in the records.
struct Settings {
  u32 serverIP = 0;
  u16 serverPort = 0;  // network order
  u32 myIP = 0;
  s32 cliMode = 1;
  s32 zoneMode = 0;
  bool ownAddressAsServer = false;
  u32 packetCnt = kDefaultPacketCnt;
  char account[80] = {};
  char password[80] = {};
  bool portGiven = false;
};

void applyNet(Settings& s) {
  char* rest = ArgGetParam("-net", nullptr);
  if (!rest) return;
  // Sized for the whole command line because spacecpy checks no length; the cut to 127 characters
  // comes only afterwards.
  char word[kCommandLineMax] = {};
  spacecpy(word, rest);
  word[kOptionWork - 1] = '\0';
  const int n = std::atoi(word);
  // A number outside the table keeps this row, client mode 1. Text that is not a number reads as 0
  // and so selects client mode 0. Without the option the defaults of Settings stay.
  NetRow row = kNetOther;
  for (const NetRow& r : kNetRows) {
    if (r.value == n) row = r;
  }
  s.cliMode = row.cliMode;
  s.zoneMode = row.zoneMode;
  s.ownAddressAsServer = row.ownAddress;
  if (row.zoneServerFlg >= 0) Debug.ZoneServerFlg = row.zoneServerFlg;
  if (row.cliFlg >= 0) Debug.CliFlg = row.cliFlg;
}

// Needs the modes, so it runs after applyNet. Client mode 1 is also the default, so a start
// without "-net" and "-timeout" gets the long values below and not those ntGameInit stored.
void applyTimeOuts(const Settings& s) {
  const OptionValue t = option("-timeout");
  if (t.found) {
    const u32 n = static_cast<u32>(std::atoi(t.text));
    Game.NetWorkTimeOut = n;
    Game.ResoceTimeOut = n + 3000;
    // The login limit is four times the value up to 150000: 30000 gives 33000 and 120000. Beyond
    // that the second limit decides: 50000 gives 53000 and 150000, while 200000 gives 203000 and
    // 213000.
    const u32 login = 4 * n;
    if (login > 150000) {
      Game.LoginTimeOut = Game.ResoceTimeOut < 160000 ? 150000 : Game.ResoceTimeOut + 10000;
    } else {
      Game.LoginTimeOut = login;
    }
  } else if (s.cliMode == 1 || s.zoneMode == 1) {
    Game.NetWorkTimeOut = 3600000;
    Game.ResoceTimeOut = 3660000;
    Game.LoginTimeOut = 3720000;
  }
  // Read last, so it replaces the second limit alone; the login limit keeps what was worked out
  // from the earlier value.
  const OptionValue r = option("-rtimeout");
  if (r.found) Game.ResoceTimeOut = static_cast<u32>(std::atoi(r.text));
}

// The options in the order they are read; later ones override earlier ones where both set
// the same thing.
void applyOptions(Settings& s) {
  // Has to be first: the time-outs, the OBLCON test and the default port below depend on the
  // client mode it sets.
  applyNet(s);
  if (OptionValue v = option("-zoneno"); v.found) Debug.ZoneNo = static_cast<u32>(std::atoi(v.text));
  // Overrides "-zoneno" and keeps the last three decimal digits: 12045 gives zone 45.
  if (OptionValue v = option("-processid"); v.found) Debug.ZoneNo = static_cast<u32>(std::atoi(v.text)) % 1000;
  if (OptionValue v = option("-debug"); v.found) {
    Debug.DebugLevel = static_cast<u16>(std::atoi(v.text));
    mojiPrint("DEBUG[%d]\n", Debug.DebugLevel);
  } else {
    mojiPrint("NO DEBUG\n");
  }
  if (OptionValue v = option("-myip"); v.found) s.myIP = StrToIP(v.text);
  if (OptionValue v = option("-ip"); v.found) s.serverIP = StrToIP(v.text);
  if (OptionValue v = option("-port"); v.found) {
    s.serverPort = htons(static_cast<u16>(std::atoi(v.text)));
    s.portGiven = true;
  }
  // The name also serves as the account unless "-accunt", read after it, gives another.
  if (OptionValue v = option("-name"); v.found) {
    copyField(Debug.sName, sizeof Debug.sName, v.text);
    copyField(s.account, sizeof s.account, v.text);
  } else {
    copyField(Debug.sName, sizeof Debug.sName, " ");
  }
  if (OptionValue v = option("-accunt"); v.found) copyField(s.account, sizeof s.account, v.text);
  if (OptionValue v = option("-pass"); v.found) copyField(s.password, sizeof s.password, v.text);
  if (OptionValue v = option("-pcnt"); v.found) s.packetCnt = static_cast<u32>(std::atoi(v.text));
  if (OptionValue v = option("-worldip"); v.found) s.serverIP = StrToIP(v.text);
  if (OptionValue v = option("-worldport"); v.found) {
    s.serverPort = htons(static_cast<u16>(std::atoi(v.text)));
    s.portGiven = true;
  }
  if (OptionValue v = option("-x"); v.found) Debug.x = std::atoi(v.text);
  if (OptionValue v = option("-y"); v.found) Debug.y = std::atoi(v.text);
  if (OptionValue v = option("-z"); v.found) Debug.z = std::atoi(v.text);
  if (OptionValue v = option("-dir"); v.found) Debug.dir = std::atoi(v.text);
  if (OptionValue v = option("-gm"); v.found) copyField(Debug.gmdir, sizeof Debug.gmdir, v.text);
  Debug.HitCkFlg = present("-nohitck") ? 0 : 1;
  applyTimeOuts(s);
  if (OptionValue v = option("-uniqueno"); v.found) Debug.GlobalUniqueNo = static_cast<u32>(std::atoi(v.text));
  if (OptionValue v = option("-globaluniqueno"); v.found) Debug.GlobalUniqueNo = static_cast<u32>(std::atoi(v.text));
  if (OptionValue v = option("-mapno"); v.found) Debug.MapNumber = static_cast<u16>(std::atoi(v.text));
  if (OptionValue v = option("-mapblksize"); v.found) Debug.MapBlkSize = std::atoi(v.text);
  if (OptionValue v = option("-stoptimer"); v.found) Debug.StopTimer = static_cast<u32>(std::atoi(v.text));
  if (OptionValue v = option("-hp"); v.found) Debug.DebugHP = std::atoi(v.text);
  if (OptionValue v = option("-mp"); v.found) Debug.DebugMP = std::atoi(v.text);
  Debug.DebugCliNum = kDebugCliNum;
  if (OptionValue v = option("-clinum"); v.found) Debug.DebugCliNum = static_cast<u32>(std::atoi(v.text));
  if (OptionValue v = option("-npcnum"); v.found) Game.ActNum = std::atoi(v.text);
  if (OptionValue v = option("-petnum"); v.found) Game.PetNum = std::atoi(v.text);
  Game.CliNum = kCliNum;
  if (OptionValue v = option("-pcnum"); v.found) Game.CliNum = std::atoi(v.text);
  // Taken after "-pcnum", so the cap follows the option and not the default of 768.
  Game.CurCap = Game.CliNum;
  if (OptionValue v = option("-sendt"); v.found) Debug.MaxSendTraffic = std::atoi(v.text);
  if (OptionValue v = option("-recvt"); v.found) Debug.MaxRecvTraffic = std::atoi(v.text);
  if (OptionValue v = option("-prnd"); v.found) Debug.PakcetRnd = static_cast<u32>(std::atoi(v.text));
  if (OptionValue v = option("-lost"); v.found) Debug.PakcetLostPercent = static_cast<u32>(std::atoi(v.text));
  // The option alone is not enough: outside client modes 3 and 4 it is ignored, and ntGameInit
  // then skips the login whose failure would stop the start.
  Game.OBLCON = (present("-OBLCON") && (s.cliMode == 3 || s.cliMode == 4)) ? 1 : 0;
  if (present("-log")) Debug.MakeDirFig = 1;
  // Client mode 1 has its own default port, but one given with "-port" or "-worldport" wins. Other
  // modes keep the 18396 set in ntGameInit.
  if (!s.portGiven && s.cliMode == 1) s.serverPort = htons(kClientModeOnePort);
}

}  // namespace

void ntGameSetDeployment(const NT_DEPLOYMENT& d) { g_deployment = d; }
const NT_DEPLOYMENT& ntGameDeployment() { return g_deployment; }

char ntGameInit() {
  Settings s;
  // Defaults; the developer server is a setting of the installation.
  s.serverIP = StrToIP(g_deployment.developerServer);
  s.serverPort = htons(kDefaultServerPort);
  pGame = &Game;
  pDebug = &Debug;
  // Both records are cleared before the defaults and options go in, since applyOptions writes many
  // options straight into them; clearing later would lose those values.
  Game = {};
  Debug = {};
  Game.NetWorkTimeOut = kNetWorkTimeOut;
  Game.ResoceTimeOut = kResoceTimeOut;
  Game.LoginTimeOut = kLoginTimeOut;
  Game.TrophyTime = kTrophyTime;
  Game.IntervalCount = kIntervalCount;

  // Should exitProgram return, the 0 still ends the start before a service is running.
  if (present("-ver")) {
    ntGetHooks().service.exitProgram(-1);
    return 0;
  }

  // Records two entries, first the number of the step that failed and then 1283 for the start as a
  // whole.
  auto failed = [](u32 line) {
    fail(line);
    ErrNoSet("ntgame", 1283);
    err_print("ntGameInit()ERR!!!\n");
    return static_cast<char>(0);
  };
  // The own address ("-myip") is read with the options but the UDP start finds its own from
  // the hosts table.

  mojiPrint("Net Sys Init---------\n");
  if (ntTimeInit() != 1) return failed(228);
  if (ntThreadInit() != 1) return failed(229);

  applyOptions(s);

  Game.CliMode = s.cliMode;
  Game.ZoneMode = s.zoneMode;
  // The total grows with the client count up to 256 and then stays at 1792: 100 clients give 1636,
  // 256 give 1792, and so does the default 768.
  Game.AllNum = Game.CliNum <= 256 ? Game.CliNum + 1536 : 1792;

  ntTimeSet(0, 0);
  ntGameTimeSet(0);

  const NtServiceHooks& svc = ntGetHooks().service;
  const NT_DEPLOYMENT& d = g_deployment;
  // Only this branch can fail the start; the console login's result is not looked at.
  if (Game.OBLCON == 1) {
    if (svc.gcOblLoginProcLoop(d.platformServer, "ON", d.nameServer, s.account) < 0) {
      return failed(1170);
    }
    ntIP_SET_OBLCMN();
  } else if (Game.CliMode == 0 || Game.CliMode == 1) {
    svc.gcOblLoginProcLoopConsole(d.platformServer, "ON", d.nameServer, s.account);
  }

  mojiPrint("IPservice Init---------\n");
  char* conf = ArgGetParam("-conf", nullptr);
  // Here 0 means success, while the other services return 1.
  if (ntIPinitIPservice(conf) != 0) {
    ErrNoSet("ntgame", 1191);
    err_print("ntIPinitIPservice() returns error!!!\n");
    return failed(1192);
  }
  if (ntUdpInit() != 1) return failed(1205);
  // The own address is known only once UDP has started, so this cannot move up to the options. It
  // replaces an address given with "-ip" or "-worldip".
  if (s.ownAddressAsServer) s.serverIP = ntUdpMyIP();

  if (gcMainWorkInit(Game.CliMode, s.serverIP, s.serverPort, Debug.sName, s.account, s.password,
                     s.packetCnt) != 1) {
    return failed(1231);
  }
  if (gcMainFunctionInit() != 1) return failed(1246);

  Debug.BootTime = ntGameTimeGet();
  mojiPrint("ver %s\n", kProgVer);
  Game.pProgVer = kProgVer;
  std::memset(Game.cliStatusRec, 0, sizeof Game.cliStatusRec);
  Game.cliStatusRec[0] |= 1;
  return 1;
}

// Ends the main work before the services under it. The first service that fails to end stops the
// sequence, so those after it are left as they are.
char ntGameEnd() {
  if (!pGame) return fail(1365);
  // The result is ignored: in client mode 0 no main work exists, and gcMainEnd then returns 0.
  gcMainEnd();
  if (ntUdpEnd() != 1) return fail(1381);
  if (ntThreadEnd() != 1) return fail(1382);
  if (ntTimeEnd() != 1) return fail(1383);
  if (ntIPserviceEnd() != 0) return fail(1394);
  return 1;
}

// The hooked services run only when time, threads and UDP have all succeeded in this step. A
// failure returns 0 without recording an error.
char ntGameProc2() {
  if (!pGame) return 0;
  if (ntTimeProc() != 1) return 0;
  if (ntThreadProc() != 1) return 0;
  if (ntUdpProc() != 1) return 0;
  const NtServiceHooks& svc = ntGetHooks().service;
  svc.gcCacheProc(pGcMainSys);
  svc.FDtVmProc();
  svc.gcOblMessageProc();
  return 1;
}

// ---- The client main work ----------------------------------------------------------------

char gcMainWorkInit(int Mode, u32 ServIP, u16 ServPort, char* pName, char* pAccunt, char* pPass,
                    u32 PacketCnt) {
  // Client mode 0 has no main work: this counts as success, and pGcMainSys stays null.
  if (Mode == 0) return 1;
  if (pGcMainSys) {
    ErrNoSet("gcmain", 87);
    err_print("ERR_GOTO\n");
    return 0;
  }
  // Checked before pGcMainSys is set, so a refused mode leaves the main work marked as not set up.
  if (Mode < 1 || Mode > 3) {
    ErrNoSet("gcmain", 88);
    err_print("ERR_GOTO\n");
    return 0;
  }
  pGcMainSys = &GcMainSys;
  GC_MAIN_SYS& w = GcMainSys;
  w = {};
  gcMainDivisionInit();
  copyField(w.sAccunt, sizeof w.sAccunt, pAccunt ? pAccunt : "");
  copyField(w.sName, sizeof w.sName, pName ? pName : "");
  copyField(w.sPassRaw, sizeof w.sPassRaw, pPass ? pPass : "");
  w.MyZonePort = htons(kMyZonePort);
  // Zone and lobby start out with the same server address and port; the mode decides below which
  // of them is started first.
  w.ZoneIP = ServIP;
  w.LobbyIP = ServIP;
  w.ZonePort = ServPort;
  w.LobbyPort = ServPort;
  w.PacketCnt = PacketCnt;
  w.ZoneInitMode = 1;
  const NtServiceHooks& svc = ntGetHooks().service;
  svc.OblSysInit();
  svc.OBLSTAT_Init();
  svc.gcCacheInit(pGcMainSys);
  svc.gcFriendInit(60);
  svc.FDtVmInit();
  svc.gcOblMessageInit();
  newHuffmanTable(&w.m_huffmanTable, kHuffmanTableSize);
  newHuffmanTree(&w.m_huffmanTree, kHuffmanTreeSize);
  // The send queue packs datagrams up to this size (a queue coding to more would make every
  // send fail).
  if (pGame) pGame->GamePacketMaxSize = kGamePacketMaxSize;
  // The check above leaves only 1, 2 and 3, so the last choice, the lobby, stands for mode 3.
  w.State = Mode == 1 ? GC_MAIN_STATE_ZONE_START : Mode == 2 ? GC_MAIN_STATE_WORLD_START : GC_MAIN_STATE_LOBBY_START;
  return 1;
}

char gcMainFunctionInit() { return 1; }

char gcMainEnd() {
  if (!pGcMainSys) {
    ErrNoSet("gcmain", 303);
    err_print("ERR_GOTO\n");
    return 0;
  }
  const NtServiceHooks& svc = ntGetHooks().service;
  svc.gcCacheTerminate(pGcMainSys);
  svc.FDtVmTerminate();
  svc.gcOblMessageTerm(1);
  svc.gcLoginProcBreak();
  // Only the two zone states have a zone to end, and its failure makes this return 0. An unknown
  // state is logged but still counts as ended.
  switch (pGcMainSys->State) {
    case GC_MAIN_STATE_ZONE_START:
    case GC_MAIN_STATE_ZONE_PROC: {
      if (ntGetHooks().zone.gcZoneEnd() != 1) {
        ErrNoSet("gcmain", 336);
        err_print("ERR_GOTO\n");
        return 0;
      }
      break;
    }
    case GC_MAIN_STATE_LOBBY_START:
    case GC_MAIN_STATE_LOBBY_PROC:
    case GC_MAIN_STATE_WORLD_START:
    case GC_MAIN_STATE_WORLD_PROC:
      break;
    default:
      ErrNoSet("gcmain", 339);
      err_print("???????????        ");
      break;
  }
  return 1;
}

void gcMainClearActivityCounter() {
  if (pGcMainSys) pGcMainSys->activityCount = 0;
}

int gcMainIncActivityCounter() {
  if (!pGcMainSys) return 0;
  pGcMainSys->activityCount += 1;
  return 1;
}

// Reading counts as well: a stored 5 is returned as 5 and becomes 6. gcMainIncActivityCounter, in
// contrast, returns success and not the count.
int gcMainGetActivityCount() {
  if (!pGcMainSys) return 0;
  return static_cast<int>(pGcMainSys->activityCount++);
}

// ---- Getters ----------------------------------------------------------------------------

int ntGameGetCliMode() { return pGame ? pGame->CliMode : 0; }
int ntGameGetOBLCON() { return pGame ? pGame->OBLCON : 0; }
int ntGameGetZoneMode() { return 0; }

u16 ntGameGetCliLangType() {
  return static_cast<u16>(ntGetHooks().service.langKind());
}

// A null pVer is allowed; the call then only tells whether pGame is set.
char ntGameVerGet(u32* pVer) {
  if (!pGame) return fail(1534);
  if (pVer) *pVer = pGame->PatchVer;
  return 1;
}

void ntGameGetStatus(void* stAry, u32 arySize) {
  if (!stAry) return;
  // Copies the smaller of the two sizes, so the tail of a longer array keeps its old contents.
  const u32 n = arySize < sizeof Game.GameStatus ? arySize : static_cast<u32>(sizeof Game.GameStatus);
  std::memcpy(stAry, pGame ? pGame->GameStatus : Game.GameStatus, n);
}

// Copies one word and returns the index in q where it stopped, so a caller can go on from there: "
// ab c" puts "ab" into p and returns 4. An empty or blank q gives an empty word. p must have room
// for the longest word and its terminator.
int spacecpy(char* p, const char* q) {
  int i = 0;
  while (q[i] == ' ' || q[i] == '\t') ++i;
  int n = 0;
  while (q[i] && q[i] != ' ' && q[i] != '\t') p[n++] = q[i++];
  p[n] = '\0';
  return i;
}

char ntSysConfig(u32, u32) { return 1; }

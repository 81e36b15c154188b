// Network start-up, options and shutdown: the three records the whole network shares (the
// network settings NT_GAME, the debug record DEBUG_DATA and the client main work GC_MAIN_SYS),
// the start and end of the network's services, the per-frame services and their getters.
#pragma once

#include "console/ee/types.h"
#include "main/net/engine_net/huffman.h"

// The network settings from the command line (one global, reached through pGame once the
// network has started).
struct NT_GAME {
  s32 ZoneMode;        // zone role from "-net"; nothing reads it
  s32 CliMode;         // 0 no network, 1 to 4 network client; 3 the lobby and platform client
  s32 OBLCON;          // 1 when the online platform owns the network connection
  u32 NetWorkTimeOut;  // ms; the zone connection times out after twice this
  u32 ResoceTimeOut;   // ms
  u32 LoginTimeOut;    // ms
  u32 TrophyTime;      // ms
  u32 GameTime;
  s32 ActNum;
  s32 CliNum;
  s32 PetNum;
  s32 AllNum;
  s32 CurCap;
  char sBootPath[256];
  char sDataPath[256];
  char sLocalPath[256];
  char sMapIDPath[256];
  u32 EnemyCreateCounter;
  u32 PatchVer;             // the client version ntGameVerGet reports
  const char* pProgVer;     // the build text
  u32 RecvSecSize;          // bytes a second received and sent
  u32 SendSecSize;
  s32 CliNetParcent;        // network quality 0 to 100
  u32 NetAv;
  u32 IntervalCount;
  u32 ProcCouner;
  u32 GamePacketMaxSize;    // the largest zone datagram the send queue packs
  u32 GameStatus[8];        // client status words reported at the zone log-in
  u8 cliStatusRec[4];
};
extern NT_GAME Game;
extern NT_GAME* pGame;

// The network's debug switches and counters (one global, reached through pDebug).
struct DEBUG_DATA {
  u32 MainLoopCounter;
  s32 ZoneServerFlg;
  s32 ZoneCalcCounter, ZoneRecvCounter, ZoneRecvSize, ZoneSendCounter, ZoneSendSize;
  u32 ZoneUseSubNum, ZoneUseOffNum, ZoneUseOnNum, ZoneUseNone;
  u32 ZoneMode[20];
  s32 SvHitCkCunter;
  s32 CliFlg;
  s32 CliCalcCounter, CliRecvCounter, CliRecvSize, CliSendCounter, CliSendSize;
  s32 FileReqCont, FileResCont, FileEndCont;
  s32 QueOverFlowCounter;
  s32 IntervalTimeUpCounter, IntervalProcCounter, CharSetFlow;
  u32 ZoneNo;
  u32 StartTime;
  s32 HitCkFlg;
  char gmdir[100];
  s32 CenterFlg;
  s32 x, y, z, dir;
  char sName[16];
  s32 DebugPrintLevel;
  u16 DebugLevel;
  u32 StopTimer;
  u32 GlobalUniqueNo;
  u16 MapNumber;
  s32 MapBlkSize;
  u32 DebugCliNum;
  s32 DebugHP, DebugMP;
  u32 FConvFlg;
  s32 MaxSendTraffic, MaxRecvTraffic;
  u32 PakcetRnd;
  u32 PakcetLostPercent;
  s32 CliSecTime, CliSecTime0, CliSendSecSize, CliRecvSecSize;
  u8 ProtIDErrCount[512];
  u8 RecvIDCount[512];
  u8 ProtIDCount[512];
  u32 BootTime;
  char MapIDPath[256];
  u32 ErrPrintFlg;  // echo the network's errors and warnings into the chat log
  u32 MakeDirFig;
};
extern DEBUG_DATA Debug;
extern DEBUG_DATA* pDebug;

enum GC_MAIN_STATE : s32 {
  GC_MAIN_STATE_NONE = 0,
  GC_MAIN_STATE_LOBBY_START = 1,
  GC_MAIN_STATE_LOBBY_PROC = 2,
  GC_MAIN_STATE_LOBBY_END = 3,
  GC_MAIN_STATE_WORLD_START = 4,
  GC_MAIN_STATE_WORLD_PROC = 5,
  GC_MAIN_STATE_WORLD_END = 6,
  GC_MAIN_STATE_ZONE_START = 7,
  GC_MAIN_STATE_ZONE_PROC = 8,
  GC_MAIN_STATE_ZONE_END = 9,
  GC_MAIN_STATE_END = 10,
};

// The client main work shared by the lobby client and the zone connection (one global,
// reached through pGcMainSys once gcMainWorkInit has set it up). Addresses and ports are in
// network byte order. The lobby client's own records (friend list, input, work) are kept
// here as the byte blocks the lobby client lays out.
struct GC_MAIN_SYS {
  u32 UniqueNo;      // the selected character's unique number
  u32 ZoneIP;        // the start-up server's address, later the lobby's zone server
  u32 WorldIP;
  u32 LobbyIP;
  u16 ZonePort;
  u16 WorldPort;
  u16 LobbyPort;
  u16 MyZonePort;    // own UDP port: 54090
  char sAccunt[80];
  char sName[16];
  char sPass[80];    // the zone log-in key (written by the lobby client)
  char sPassRaw[80]; // the start-up password
  u32 PacketCnt;     // base send interval, ms
  GC_MAIN_STATE State;
  char ZoneInitMode;
  u8 FriendSys[71920];
  void* pTcpObject;  // the lobby client's object (untyped: the lobby client stands above)
  u32 tcpPhaseNo;
  s32 stts;
  void* pCacheClient;
  u32 cacheServ;
  u16 cachePort;
  u16 cacheFlag;
  u32 activityCount;
  s32 i32SessionId;
  s32 oblError;      // the kept platform error code
  s32 Ticket;
  // The lobby client's lpkt_input (its pointers at the host's width) and lpkt_work.
  alignas(8) u8 input[56];
  alignas(8) u8 work[6692];
  HuffmanTree m_huffmanTree;
  HuffmanTable m_huffmanTable;
  char sNetWorkDivision[9];
};
extern GC_MAIN_SYS GcMainSys;
extern GC_MAIN_SYS* pGcMainSys;

struct NT_SYS2 {
  s32 NetFlg;  // 1 when the network's start-up succeeded
};
extern NT_SYS2 NtSys2;
extern NT_SYS2* pNtSys2;

// What the network takes from the installation rather than from the command line: the
// developer server (the default server address, a dotted address or a name of the hosts
// table), the platform's debug server and name server for the platform log-in, and the web
// server's host name; the lobby server's host name and the platform log-in identifier's
// two-character prefix. Start-up sets them from its settings before the network starts; empty
// by default.
struct NT_DEPLOYMENT {
  char developerServer[64];
  char platformServer[64];
  char nameServer[64];
  char webHost[128];
  char lobbyHost[128];
  char platformIdPrefix[3];
};
void ntGameSetDeployment(const NT_DEPLOYMENT& d);
const NT_DEPLOYMENT& ntGameDeployment();

// Start and end of the network and its per-frame services; 1 for success, 0 for failure.
char ntGameInit();
char ntGameEnd();
char ntGameProc2();

char gcMainWorkInit(int Mode, u32 ServIP, u16 ServPort, char* pName, char* pAccunt, char* pPass,
                    u32 PacketCnt);
char gcMainFunctionInit();
char gcMainEnd();
void gcMainClearActivityCounter();
int gcMainIncActivityCounter();
int gcMainGetActivityCount();

int ntGameGetCliMode();
int ntGameGetOBLCON();
int ntGameGetZoneMode();
u16 ntGameGetCliLangType();
char ntGameVerGet(u32* pVer);
void ntGameGetStatus(void* stAry, u32 arySize);
// Copies the first word of q (blanks and tabs before it skipped) to p; the characters of q
// passed over.
int spacecpy(char* p, const char* q);
char ntSysConfig(u32 ZoneNo, u32 WorldNo);

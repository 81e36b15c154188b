// The lobby client: a small asynchronous object over one link of the TCP record client. It
// owns the link and a lobby work record; callers start one operation at a time with a request
// call (1 started, 0 refused and nothing changed) and poll ntTcpDLLStatus once a frame until
// it reports done (0) or failed (-1, with a failure code in the work record). Every request
// that talks to the server sends one packet and waits for exactly one reply. Main thread only;
// the link moves only inside ntTcpDLLStatus and ntTcpDLLCheckError. Behaviour:
// docs/lobby-protocol.md, "Client".
#pragma once

#include "console/ee/types.h"
#include "main/net/lobby_clt/nttcpmakepacket.h"
#include "main/net/sys_ps2/nt_tcp.h"

// ---------------------------------------------------------------------------------------
// Records

// The connection parameters the log-in flow fills.
struct lpkt_input {
  const char* pobl_account;  // account text
  const char* ppasswd;       // the 16-byte password
  const char* pserver_ip;    // lobby server, dotted text
  u32 server_port;
  char client_code[8];
  char version_code[16];
};

// Link geometry: 4 receive and 4 send buffers of 4,096 bytes carved from `buf`.
inline constexpr int LOBBY_CLT_BLOCK_SIZE = 4096;
inline constexpr int LOBBY_CLT_RECV_BLOCKS = 4;
inline constexpr int LOBBY_CLT_SEND_BLOCKS = 4;
// Bytes of the lobby address kept (the text and its terminator fit server_ip).
inline constexpr u32 LOBBY_CLT_ADDRESS_MAX = 255;

// The TCP object of the lobby client (and of the search client). Allocated with the core's
// global allocation and filled with 0xFF before any field is set.
struct NT_TCP_OBJECT {
  char pktbuf[NT_TCP_RECORD_MAX];  // not used by the lobby client
  char buf[46720];                 // the link's buffers
  NT_TCP_LIST tcpList;
  NT_TCP_SYS TcpSys;               // one link (tcpList), port 0, use flag `use`
  s32 inProgress;                  // the pending operation (NT_TCP_DLL_*); 0 when idle
  lpkt_work* pPktWork;             // the work record, a block of its own
  u8 use;                          // 2 while the client runs; the transport's end sets 3
};
static_assert(LOBBY_CLT_BLOCK_SIZE * (LOBBY_CLT_RECV_BLOCKS + LOBBY_CLT_SEND_BLOCKS) <= sizeof(NT_TCP_OBJECT::buf));

// Operation states (inProgress), and the request that enters each.
enum : s32 {
  NT_TCP_DLL_IDLE = 0,
  NT_TCP_DLL_CREATE = 1,            // ntTcpDLLRequestCreateObject
  NT_TCP_DLL_CONNECT = 2,           // ntTcpDLLRequestConnection: until ACTIVE
  NT_TCP_DLL_LOBBY_LOGIN = 3,       // request 38, reply 5
  NT_TCP_DLL_GET_CHR = 4,           // request 31, reply 32
  NT_TCP_DLL_SELECT_CHR = 5,        // request 7, reply 11
  NT_TCP_DLL_SHUTDOWN = 8,          // until NON
  NT_TCP_DLL_RESET_ERROR = 9,
  NT_TCP_DLL_DELETE = 10,           // until the transport has ended; then freed
  NT_TCP_DLL_OPTION = 11,
  NT_TCP_DLL_KEY_INCREMENT = 12,
  NT_TCP_DLL_SET_WORK = 13,
  NT_TCP_DLL_GET_WORK = 14,         // also ntTcpDLLRequestMakeMD5
  NT_TCP_DLL_CREATE_CHR = 16,       // request 33, reply 3
  NT_TCP_DLL_DELETE_CHR = 17,       // request 20, reply 3
  NT_TCP_DLL_CREATE_CHR_PRE = 18,   // request 34, reply 3
  NT_TCP_DLL_QUERY_WORLD_LIST = 19, // request 36, reply 35
  NT_TCP_DLL_RENAME_CHR = 20,       // request 40, reply 3
  NT_TCP_DLL_MOVE_GM_CHR = 21,      // request 43, reply 3
};

// Failure codes of the client's own (err_code); any other is a server's error reply or the
// link's platform error code.
enum : u32 {
  LOBBY_CLT_ERR_CONNECT = 100,     // the connection failed, no platform code
  LOBBY_CLT_ERR_UNEXPECTED = 101,  // something other than the awaited reply, or the link failed
  LOBBY_CLT_ERR_NOT_TAKEN = 103,   // the awaited reply was not taken
};

// ---------------------------------------------------------------------------------------
// Creation

// A new object in state 1 with the link initialised (no address yet); null when the memory
// cannot be had. At most LOBBY_CLT_ADDRESS_MAX bytes of the address are kept.
NT_TCP_OBJECT* LOBBY_CLT_Create(char const* pserver_ip, unsigned int server_port, char const* pobl_account,
                                char const* ppasswd, char const* client_code, char const* version_code);

// ---------------------------------------------------------------------------------------
// Requests: 1 started, 0 refused (busy, no free send buffer, the transport refused, a
// character index outside the table, or no object). A refused request changes nothing.

int ntTcpDLLStart();
int ntTcpDLLEnd();
// Creates the object from an lpkt_input and stores it (null when it cannot be made, and 0).
int ntTcpDLLRequestCreateObject(void** pObject, void* pInput);
int ntTcpDLLRequestConnection(void* pObject);
int ntTcpDLLRequestLobbyLogin(void* pObject);
int ntTcpDLLRequestGetChr(void* pObject);
int ntTcpDLLRequestSelectChr(void* pObject, unsigned int chrno);
int ntTcpDLLRequestShutDown(void* pObject);
int ntTcpDLLRequestResetError(void* pObject);
// Accepted also while another operation is pending; the next status poll frees the object.
int ntTcpDLLRequestDeleteObject(void* pObject);
int ntTcpDLLRequestOption(void* pObject, int option);
int ntTcpDLLRequestKeyIncrement(void* pObject);
int ntTcpDLLRequestSetWork(void* pObject, void* pWorkSrc);
int ntTcpDLLRequestGetWork(void* pObject, void* pWorkDst);
// The password field for the current key into the 16 bytes at digest; the key stays.
int ntTcpDLLRequestMakeMD5(void* pObject, void* digest);
int ntTcpDLLRequestCreateChr(void* pObject, unsigned int chrno);
int ntTcpDLLRequestDeleteChr(void* pObject, unsigned int chrno);
int ntTcpDLLRequestCreateChrPre(void* pObject, unsigned int chrno);
int ntTcpDLLRequestQueryWorldList(void* pObject);
int ntTcpDLLRequestRenameChr(void* pObject, unsigned int chrno);
int ntTcpDLLRequestMoveGMChr(void* pObject, unsigned int chrno);

// One step of the pending operation; *stts = 0 done (also when idle), 1 busy, -1 failed (also
// for no object). 1.
int ntTcpDLLStatus(void* pObject, int* stts);

// ---------------------------------------------------------------------------------------
// Accessors: at once, whatever the state; 1 (0 for no object).

// One link step; 1 when the link is neither NON nor ERROR, else 0.
int ntTcpDLLCheckError(void* pObject);
int ntTcpDLLSetAthCode(void* pObject, void* pCode);    // authcodef = 1, 64 bytes of authcode
int ntTcpDLLSetPasswd(void* pObject, void* pCode);     // 16 bytes of passwd
int ntTcpDLLSetClientCode(void* pObject, void* pCode); // 8 bytes of client_code
int ntTcpDLLSetExCodeClient(void* pObject, int excode_client);
int ntTcpDLLGetExCodeServer(void* pObject, int* excode_server);
int ntTcpDLLGetError(void* pObject, int* pCode);
int ntTcpDLLSetGMWorld(void* pObject, int worldno);

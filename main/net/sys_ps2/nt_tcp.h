// The TCP record client of the lobby and search connections: length-prefixed records over the
// platform library's TCP sockets, polled once a frame. A client object drives its links; each
// link has four rings of record descriptors (queued to send, free to send, free to receive with
// the one being filled at the head, received) that point into blocks of one buffer the caller
// owns. Framing, states and the defined behaviours: docs/network.md, "TCP record client".
//
// The records here are native: nothing but the game's own code sees them (the platform calls
// copy the bytes), so their pointers are host pointers and a descriptor is 24 bytes on the host.
// The record on the wire is read and written with explicit little-endian accessors.
#pragma once

#include "console/ee/types.h"
#include "main/net/sys_ps2/nt_ip.h"

// ---------------------------------------------------------------------------------------
// Records

// The record header: u32 length of the whole record (this header included), then "MVZT".
inline constexpr u32 NT_TCP_HEAD_SIZE = 8;
inline constexpr u32 NT_TCP_RECORD_MIN = 8;
inline constexpr u32 NT_TCP_RECORD_MAX = 5840;
// "MVZT" as the four bytes stand on the wire, read as a little-endian word.
inline constexpr u32 NT_TCP_CHECKCODE = 0x545A564Du;

// A record in its buffer block: the header words, then the payload up to `size` bytes from the
// start of the block.
struct NT_TCP_BUF {
  s32 size;
  s32 checkcode;
  char* buf() { return reinterpret_cast<char*>(this) + NT_TCP_HEAD_SIZE; }
  const char* buf() const { return reinterpret_cast<const char*>(this) + NT_TCP_HEAD_SIZE; }
};
static_assert(sizeof(NT_TCP_BUF) == NT_TCP_HEAD_SIZE);

// Descriptor commands (the connect and shutdown codes are those of the matching states).
enum : u32 {
  NT_TCP_COM_DATA = 0,
  NT_TCP_COM_CONNECT = 1,   // the block holds a sockaddr_in
  NT_TCP_COM_SHUTDOWN = 5,
};

// One record descriptor.
struct NT_TCP_QUE {
  NT_TCP_BUF* bufptr;  // the buffer block
  u32 bufsize;         // bytes of the block
  u32 command;         // NT_TCP_COM_*
  u32 totalwrite;      // bytes of the record sent or received so far; 0 when none under way.
                       // A received record handed over with it non-zero was cut short by a
                       // failure of the link after that many bytes
};

// A ring of descriptors, copied in and out by value: empty when pushix equals popix, full when
// (pushix + 1) mod 256 equals popix (255 usable places).
inline constexpr u32 NT_TCP_QUE_MAX = 256;
struct NT_TCPQUELIST {
  NT_TCP_QUE que[NT_TCP_QUE_MAX];
  u32 pushix;
  u32 popix;
};

// Link states; also the names the trace prints.
enum : u32 {
  TCPLISTNON = 0,
  TCPLISTINITIALIZE = 1,   // connect requested; the socket is created in the same poll
  TCPLISTCONNECTING = 2,   // socket created; CONNECTWAIT in the same poll
  TCPLISTCONNECTWAIT = 3,  // waiting for the connection
  TCPLISTACTIVE = 4,       // connected; records flow
  TCPLISTINSHUTDOWN = 5,   // only the command code of a shutdown request
  TCPLISTERROR = 6,        // failed; stays until ntTcpListResetError
  TCPLISTERRORWAIT = 7,    // refused; ERROR after a short wait
};
// "NON" ... "ERRORWAIT"; "(unknown)" for 8 and above.
const char* ntTcpStatusName(u32 status);

// Polls a pending connect may wait, and polls a refusal waits (counted from the request).
inline constexpr u32 NT_TCP_CONNECT_TIMEOUT = 601;
inline constexpr u32 NT_TCP_ERRORWAIT_POLLS = 31;

// One link.
struct NT_TCP_LIST {
  sockaddr_in addr;      // server address and port, network order (from the last connect)
  s32 s;                 // platform socket descriptor; -1 when none
  void* head;            // not used by the client
  void* tail;            // not used by the client
  u32 intervalTimer;     // polls counted by the current state
  s32 correctInterval;   // idle limit of an active link in polls; 0: none
  u32 status;            // TCPLIST*
  s32 sqstatus;          // platform code of the last failure; 0 when the client's own
  NT_TCPQUELIST sendQ;     // requests and records waiting to be sent, in order
  NT_TCPQUELIST sendEndQ;  // free send descriptors
  NT_TCPQUELIST recvQ;     // free receive descriptors; the head is the one being filled
  NT_TCPQUELIST recvEndQ;  // complete received records, oldest first
  s32 hEvent;            // not used; cleared at initialisation
  s64 NetWorkEvents;     // not used; cleared at initialisation
  s64 NetWorkError;      // not used; cleared at initialisation
};

// The client object. tid, thandle, skip, List and mutex are not used by the polled client.
struct NT_TCP_SYS {
  NT_TCP_LIST* ptcpList;  // the first of tcpNum links
  s32 tcpNum;
  s32 port;               // 0 for a client
  u8* use;                // the caller's byte: 2 while the client runs; anything else ends it
  s32 endf;               // 1 once the client has ended
  u32 tid;
  u32 thandle;
  s32 skip;
  NT_TCP_LIST List;
  u32 mutex;
};

// An address for a link at initialisation; port 0 means none.
struct NT_TCP_ADDRESSLIST {
  const char* ip;  // dotted text or a host name
  s32 port;
};

// ---------------------------------------------------------------------------------------
// Operations

// Initialises `lists` links and hands out the buffer (lists x (recvblocks + sendblocks) blocks
// of blocksz bytes, taken in order): recvblocks free receive and sendblocks free send
// descriptors a link, whose sum must stay below 255. Queues a connect for each address entry
// with a non-zero port (pAdr holds `lists` entries, or is null for none). 1.
int ntTcpClientInit_(NT_TCP_LIST* ptcpList, const NT_TCP_ADDRESSLIST* pAdr, char* totalbufptr, int lists,
                     int blocksz, int recvblocks, int sendblocks);
// Resets one link: no socket, address cleared, idle limit `timeout`, all rings empty, NON. 0.
int ntTcpListInit(NT_TCP_LIST* ptcpList, u32 timeout);
// 1 (port 0); 0 for null.
int ntTcpCreateAsClient_(NT_TCP_SYS* pSYS);
// One poll of every link: 1 while the client runs, 0 once it has ended (or for null).
int ntTcpProcClient_(NT_TCP_SYS* pSYS);
// Writes 3 into the use byte and polls once, which closes every socket. 1; 0 for null.
int ntTcpEndClient_(NT_TCP_SYS* pSYS);

// Queue a connect request (blocks of at least 16 bytes) to the dotted text or host name, or to
// a network-order address: 0, or -1 when no free send descriptor. A link that still has a
// socket when the request is taken closes it first.
int ntTcpSetAdr(NT_TCP_LIST* ptcpList, const char* ip, int port);
int ntTcpSetAdrByInt(NT_TCP_LIST* ptcpList, int ip, int port);
// Queues a shutdown request behind what is queued: 0, or -1 when no free send descriptor.
int ntTcpShutDown(NT_TCP_LIST* ptcpList);
// After an ERROR: every received record back to the free receive ring, every queued send
// descriptor back to the free send ring, a partly received record discarded; NON.
void ntTcpListResetError(NT_TCP_LIST* ptcpList);

// The command of the first free send descriptor, -1 when none.
int ntTcpCanSendGet(NT_TCP_LIST* ptcpList);
// Takes a free send descriptor: 0, -1 when none.
int ntTcpSendGet(NT_TCP_LIST* ptcpList, NT_TCP_QUE* pQ);
// Queues the filled descriptor (size, checkcode and payload in its block, at most bufsize
// bytes): 0, -1 when the send ring is full.
int ntTcpSendLose(NT_TCP_LIST* ptcpList, NT_TCP_QUE* pQ);
// The command of the oldest received record (0), -1 when none.
int ntTcpCanRecvGet(NT_TCP_LIST* ptcpList);
// Takes the oldest received record (its length is its size word; a totalwrite other than 0
// says only that many bytes of it arrived before the link failed): 0, -1 when none.
int ntTcpRecvGet(NT_TCP_LIST* ptcpList, NT_TCP_QUE* pQ);
// Gives a receive descriptor back: 0, -1 when the free receive ring is full.
int ntTcpRecvLose(NT_TCP_LIST* ptcpList, NT_TCP_QUE* pQ);

// The trace switch of tcp_print (off at start; the debug commands "tcpon" and "tcpoff").
void ntTcpSetTrace(int on);
int ntTcpGetTrace();

// ---------------------------------------------------------------------------------------
// The poll's own steps

void ntTcpClient(NT_TCP_SYS* pSYS);
// Closes the link's socket: 0, or -1 when the platform refused the close (the link forgets the
// socket in either case).
int tcpCloseList(NT_TCP_LIST* ptcpList);
// Formats into 256 bytes and hands the text to wng_print, only while the trace switch is on.
void tcp_print(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The rings. Pop copies the head out and advances; TryPop points at the head without
// advancing; IsQEmpty gives the head's command; Push sets the caller's totalwrite to 0 and
// copies it in. -1 when empty (full, for Push, with a warning).
int ntTcpPopFromQue(NT_TCPQUELIST* pQL, NT_TCP_QUE* pQ);
int ntTcpTryPopFromQue(NT_TCPQUELIST* pQL, NT_TCP_QUE** ppQ);
int ntTcpIsQEmpty(const NT_TCPQUELIST* pQL);
int ntTcpPushToQue(NT_TCPQUELIST* pQL, NT_TCP_QUE* pQ);

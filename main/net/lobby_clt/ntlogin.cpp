// The lobby client object: creation, the request calls, the per-frame status machine and the
// accessors.
#include "main/net/lobby_clt/ntlogin.h"

#include <cstring>

#include "console/bytes/bytes.h"
#include "main/core/mcb.h"

namespace le = console::le;

namespace {

// Plain cast of the caller's handle. A null stays null, so callers test the result before using
// it.
NT_TCP_OBJECT* object(void* p) { return static_cast<NT_TCP_OBJECT*>(p); }

// An object that can take a new operation.
NT_TCP_OBJECT* idle(void* p) {
  NT_TCP_OBJECT* o = object(p);
  // Null and busy objects give the same null, so a request call needs one test to refuse both. A
  // failed operation also ends in the idle state, so it doesn't block the next one.
  return o && o->inProgress == NT_TCP_DLL_IDLE ? o : nullptr;
}

// At most `max` bytes of the text (up to its terminator), then zeros up to the 16th byte.
void copyText(char* dst, const char* src, u32 max) {
  // With max 15, a 20-character text gives n = 15 and one zero byte, while "abc" gives 3 bytes and
  // 13 zeros. max must not pass 16, or the unsigned count 16 - n would wrap.
  u32 n = 0;
  while (n < max && src[n] != 0) ++n;
  std::memcpy(dst, src, n);
  std::memset(dst + n, 0, 16 - n);
}

// Builds the request into a free send buffer and queues it; on refusal the work record is as
// it was (the key and the selected entry are put back) and so are the rings.
int sendRequest(NT_TCP_OBJECT* o, u32 command, s32 state, const u32* chrno = nullptr) {
  if (!o) return 0;
  // The index is tested before a buffer is taken, so this return has nothing to put back.
  if (chrno && *chrno >= LPKT_CHR_MAX) return 0;
  lpkt_work* w = o->pPktWork;
  NT_TCP_QUE q;
  if (ntTcpSendGet(&o->tcpList, &q) != 0) return 0;
  // Both values are saved before anything changes them: LobbyPktCreate moves the key on when it
  // writes a password field, and it picks the character entry through selected_chr.
  const u32 key = w->md5key, selected = w->selected_chr;
  if (chrno) w->selected_chr = *chrno;
  // The three tests run in order and stop at the first failure. The block has to hold a
  // lpkt_makechr2 whatever the command is, and only a finished packet is handed to the transport.
  if (q.bufsize < lpkt_makechr2::kSize ||
      !LobbyPktCreate(reinterpret_cast<lpkt_header*>(q.bufptr), command, w) ||
      ntTcpSendLose(&o->tcpList, &q) != 0) {
    w->md5key = key;
    w->selected_chr = selected;
    // The buffer came from the free send queue and goes back there. Without this, each refusal
    // would use up one of the four send blocks.
    ntTcpPushToQue(&o->tcpList.sendEndQ, &q);
    return 0;
  }
  // The state is set only once the packet is queued. From here idle() refuses further requests
  // until ntTcpDLLStatus reports the end.
  o->inProgress = state;
  return 1;
}

// The reply each reply state awaits; 0 for the other states.
u32 expectedReply(s32 state) {
  // ntTcpDLLStatus also uses this to tell the states that wait for a packet from those that finish
  // at the next poll.
  switch (state) {
    case NT_TCP_DLL_LOBBY_LOGIN: return LPKT_CMD_KEY;
    case NT_TCP_DLL_GET_CHR: return LPKT_CMD_CHR_INFO2;
    case NT_TCP_DLL_SELECT_CHR: return LPKT_CMD_NEXT_LOGIN;
    case NT_TCP_DLL_QUERY_WORLD_LIST: return LPKT_CMD_WORLD_LIST;
    case NT_TCP_DLL_CREATE_CHR:
    case NT_TCP_DLL_DELETE_CHR:
    case NT_TCP_DLL_CREATE_CHR_PRE:
    case NT_TCP_DLL_RENAME_CHR:
    case NT_TCP_DLL_MOVE_GM_CHR: return LPKT_CMD_ACK;
    default: return 0;
  }
}

// Whether an error reply in the state still consumes a key value.
bool errorAdvancesKey(s32 state) {
  // The request has already moved the key once, in putPasswd, and an accepted reply moves it
  // again. In these states an error reply makes that second move too: a create sent with key k
  // leaves next(k), and either reply then leaves next(next(k)). After an error to GET_CHR,
  // SELECT_CHR or DELETE_CHR the key stays at next(k).
  return state == NT_TCP_DLL_CREATE_CHR || state == NT_TCP_DLL_CREATE_CHR_PRE ||
         state == NT_TCP_DLL_QUERY_WORLD_LIST || state == NT_TCP_DLL_RENAME_CHR || state == NT_TCP_DLL_MOVE_GM_CHR;
}

u32 linkCode(const NT_TCP_LIST& l, u32 fallback) {
  // A code from the link wins over the client's own; the fallback is used only when the link has
  // recorded none.
  return l.sqstatus != 0 ? static_cast<u32>(l.sqstatus) : fallback;
}

// The values are the ones ntTcpDLLStatus stores in *stts, so callers depend on these numbers.
enum Outcome { kDone = 0, kBusy = 1, kFailed = -1 };

// The reply rule: one received record against the awaited reply.
Outcome replyStep(NT_TCP_OBJECT* o, s32 state) {
  // Ends the wait with success or with err_code set, or leaves the operation pending when no
  // record has arrived. Each record taken from the link is given back exactly once.
  lpkt_work* w = o->pPktWork;
  NT_TCP_QUE q;
  // The queue is asked before the link status, so a reply received before the link failed is still
  // processed.
  if (ntTcpRecvGet(&o->tcpList, &q) != 0) {
    if (o->tcpList.status != TCPLISTERROR) return kBusy;
    w->err_code = linkCode(o->tcpList, LOBBY_CLT_ERR_UNEXPECTED);
    return kFailed;
  }
  if (q.totalwrite != 0) {
    // Cut short by the link's failure: the rest of its block is an earlier record's, which a
    // repeated reply would match. No reply, the link's code.
    w->err_code = linkCode(o->tcpList, LOBBY_CLT_ERR_UNEXPECTED);
    ntTcpRecvLose(&o->tcpList, &q);
    return kFailed;
  }
  lpkt_header* pkt = reinterpret_cast<lpkt_header*>(q.bufptr);
  // The record's bytes, read from the block (the header's own array holds only its first 28).
  const u8* p = reinterpret_cast<const u8*>(q.bufptr);
  // The size word is the transport's and never exceeds the block; the identifier check keeps
  // every read inside it.
  const u32 size = le::load32(p + lpkt_header::packet_size);
  // The size is compared with the block first because the identifier check digests that many
  // bytes. A size that is too large counts as command 0 and ends as an unexpected reply.
  const u32 c = size <= q.bufsize ? LobbyPktCommandGet(pkt) : 0;
  Outcome out = kFailed;
  // Zero means both "no valid command" and "no reply awaited", so it is excluded here; otherwise
  // the two zeros would match.
  if (c != 0 && c == expectedReply(state)) {
    if (ntLoginAnalyzePacket(w, pkt)) out = kDone;
    else w->err_code = LOBBY_CLT_ERR_NOT_TAKEN;
  } else if (c == LPKT_CMD_TZVM_NG && size >= lpkt_tzvm_ng::kSize) {
    w->err_code = le::load32(p + lpkt_tzvm_ng::err_code);
    if (errorAdvancesKey(state)) w->md5key = rapGetMD5NextKey(w, w->md5key);
  } else {
    w->err_code = LOBBY_CLT_ERR_UNEXPECTED;
  }
  // pkt and p point into the block, so it is given back only after the last read.
  ntTcpRecvLose(&o->tcpList, &q);
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Creation

NT_TCP_OBJECT* LOBBY_CLT_Create(char const* pserver_ip, unsigned int server_port, char const* pobl_account,
                                char const* ppasswd, char const* client_code, char const* version_code) {
  void* objMem = QeGetMem(sizeof(NT_TCP_OBJECT), MEM_WORK, "LOBBY_CLT");
  void* workMem = QeGetMem(sizeof(lpkt_work), MEM_WORK, "LOBBY_CLT work");
  // Either allocation may fail alone, and the one that succeeded is freed before null is returned.
  if (!objMem || !workMem) {
    if (objMem) QeFreeMem(objMem);
    if (workMem) QeFreeMem(workMem);
    return nullptr;
  }
  // Fields not assigned below start as all ones, not zero. That is why option, authcodef and
  // err_code are cleared explicitly: an authcodef of all ones would count as set.
  std::memset(objMem, 0xFF, sizeof(NT_TCP_OBJECT));
  std::memset(workMem, 0xFF, sizeof(lpkt_work));
  NT_TCP_OBJECT* o = static_cast<NT_TCP_OBJECT*>(objMem);
  lpkt_work* w = static_cast<lpkt_work*>(workMem);

  o->pPktWork = w;
  o->use = 2;
  // TcpSys keeps pointers to tcpList and use inside this same object, so the object must stay at
  // its address until the transport has ended.
  o->TcpSys.ptcpList = &o->tcpList;
  o->TcpSys.tcpNum = 1;
  o->TcpSys.port = 0;
  o->TcpSys.use = &o->use;
  o->TcpSys.endf = 0;
  o->TcpSys.tid = 0;
  o->TcpSys.thandle = 0;
  o->TcpSys.skip = 0;

  // At most 255 bytes are taken, so the terminator lands at index 255 at the latest.
  u32 n = 0;
  while (n < LOBBY_CLT_ADDRESS_MAX && pserver_ip[n] != 0) ++n;
  std::memcpy(w->server_ip, pserver_ip, n);
  w->server_ip[n] = 0;
  copyText(w->obl_account, pobl_account, 15);
  // The password and the client code are copied at full field size with no search for a
  // terminator, so the caller must supply that many readable bytes.
  std::memcpy(w->passwd, ppasswd, sizeof w->passwd);
  std::memcpy(w->client_code, client_code, sizeof w->client_code);
  copyText(w->version_code, version_code, 15);
  w->server_port = server_port;
  w->option = 0;
  w->authcodef = 0;
  w->err_code = 0;

  // The eight blocks take 8 * 4096 = 32,768 of the 46,720 bytes of buf.
  ntTcpClientInit_(&o->tcpList, nullptr, o->buf, 1, LOBBY_CLT_BLOCK_SIZE, LOBBY_CLT_RECV_BLOCKS,
                   LOBBY_CLT_SEND_BLOCKS);
  ntTcpCreateAsClient_(&o->TcpSys);
  // A new object is not idle. One ntTcpDLLStatus call has to report the creation done before
  // requests other than deletion are accepted.
  o->inProgress = NT_TCP_DLL_CREATE;
  return o;
}

// ---------------------------------------------------------------------------------------
// Requests

int ntTcpDLLStart() { return 1; }
int ntTcpDLLEnd() { return 1; }

int ntTcpDLLRequestCreateObject(void** pObject, void* pInput) {
  const lpkt_input* in = static_cast<const lpkt_input*>(pInput);
  *pObject = LOBBY_CLT_Create(in->pserver_ip, in->server_port, in->pobl_account, in->ppasswd, in->client_code,
                              in->version_code);
  return *pObject ? 1 : 0;
}

int ntTcpDLLRequestConnection(void* pObject) {
  NT_TCP_OBJECT* o = idle(pObject);
  if (!o) return 0;
  const lpkt_work* w = o->pPktWork;
  // This only hands over the address; ntTcpDLLStatus then watches the link until it is active or
  // in error.
  if (ntTcpSetAdr(&o->tcpList, w->server_ip, static_cast<int>(w->server_port)) != 0) return 0;
  o->inProgress = NT_TCP_DLL_CONNECT;
  return 1;
}

int ntTcpDLLRequestLobbyLogin(void* pObject) {
  // A null from idle() is passed on, and sendRequest turns it into a refusal.
  return sendRequest(idle(pObject), LPKT_CMD_LOBBY_LOGIN3, NT_TCP_DLL_LOBBY_LOGIN);
}
int ntTcpDLLRequestGetChr(void* pObject) { return sendRequest(idle(pObject), LPKT_CMD_GET_CHR2, NT_TCP_DLL_GET_CHR); }
int ntTcpDLLRequestSelectChr(void* pObject, unsigned int chrno) {
  // The address of the parameter is enough, since sendRequest reads the index before it returns.
  return sendRequest(idle(pObject), LPKT_CMD_SELECT_CHR, NT_TCP_DLL_SELECT_CHR, &chrno);
}
int ntTcpDLLRequestCreateChr(void* pObject, unsigned int chrno) {
  return sendRequest(idle(pObject), LPKT_CMD_MAKECHR2, NT_TCP_DLL_CREATE_CHR, &chrno);
}
int ntTcpDLLRequestDeleteChr(void* pObject, unsigned int chrno) {
  return sendRequest(idle(pObject), LPKT_CMD_DELETECHR, NT_TCP_DLL_DELETE_CHR, &chrno);
}
int ntTcpDLLRequestCreateChrPre(void* pObject, unsigned int chrno) {
  return sendRequest(idle(pObject), LPKT_CMD_MAKECHR_PRE, NT_TCP_DLL_CREATE_CHR_PRE, &chrno);
}
int ntTcpDLLRequestQueryWorldList(void* pObject) {
  return sendRequest(idle(pObject), LPKT_CMD_QUERY_WORLD_LIST, NT_TCP_DLL_QUERY_WORLD_LIST);
}
int ntTcpDLLRequestRenameChr(void* pObject, unsigned int chrno) {
  return sendRequest(idle(pObject), LPKT_CMD_RENAMECHR, NT_TCP_DLL_RENAME_CHR, &chrno);
}
int ntTcpDLLRequestMoveGMChr(void* pObject, unsigned int chrno) {
  return sendRequest(idle(pObject), LPKT_CMD_MOVEGMCHR, NT_TCP_DLL_MOVE_GM_CHR, &chrno);
}

int ntTcpDLLRequestShutDown(void* pObject) {
  NT_TCP_OBJECT* o = idle(pObject);
  if (!o || ntTcpShutDown(&o->tcpList) != 0) return 0;
  o->inProgress = NT_TCP_DLL_SHUTDOWN;
  return 1;
}

int ntTcpDLLRequestResetError(void* pObject) {
  NT_TCP_OBJECT* o = idle(pObject);
  if (!o) return 0;
  // The link is reset only when it is in error, so after a server's error reply on a working link
  // this just clears err_code.
  if (o->tcpList.status == TCPLISTERROR) ntTcpListResetError(&o->tcpList);
  o->pPktWork->err_code = 0;
  o->inProgress = NT_TCP_DLL_RESET_ERROR;
  return 1;
}

int ntTcpDLLRequestDeleteObject(void* pObject) {
  // Uses object() rather than idle(), so a pending operation is overwritten and its result is
  // never reported.
  NT_TCP_OBJECT* o = object(pObject);
  if (!o) return 0;
  ntTcpEndClient_(&o->TcpSys);
  o->inProgress = NT_TCP_DLL_DELETE;
  return 1;
}

int ntTcpDLLRequestOption(void* pObject, int option) {
  NT_TCP_OBJECT* o = idle(pObject);
  if (!o) return 0;
  // LPKT_OPTION_MD5 in this value decides how rapMakeMD5 fills password fields, so it has to be
  // set before the requests it should affect.
  o->pPktWork->option = static_cast<u32>(option);
  o->inProgress = NT_TCP_DLL_OPTION;
  return 1;
}

int ntTcpDLLRequestKeyIncrement(void* pObject) {
  NT_TCP_OBJECT* o = idle(pObject);
  if (!o) return 0;
  lpkt_work* w = o->pPktWork;
  // Moves the key one step without sending anything.
  w->md5key = rapGetMD5NextKey(w, w->md5key);
  o->inProgress = NT_TCP_DLL_KEY_INCREMENT;
  return 1;
}

int ntTcpDLLRequestSetWork(void* pObject, void* pWorkSrc) {
  NT_TCP_OBJECT* o = idle(pObject);
  if (!o) return 0;
  // Replaces the whole record, including the key, option and err_code. The source must be a
  // complete lpkt_work.
  std::memcpy(o->pPktWork, pWorkSrc, sizeof(lpkt_work));
  o->inProgress = NT_TCP_DLL_SET_WORK;
  return 1;
}

int ntTcpDLLRequestGetWork(void* pObject, void* pWorkDst) {
  NT_TCP_OBJECT* o = idle(pObject);
  if (!o) return 0;
  // The copy is complete on return; the poll that follows only brings the object back to idle.
  std::memcpy(pWorkDst, o->pPktWork, sizeof(lpkt_work));
  o->inProgress = NT_TCP_DLL_GET_WORK;
  return 1;
}

int ntTcpDLLRequestMakeMD5(void* pObject, void* digest) {
  NT_TCP_OBJECT* o = idle(pObject);
  if (!o) return 0;
  lpkt_work* w = o->pPktWork;
  // Unlike putPasswd, this leaves md5key alone, so the next request uses the same key.
  rapMakeMD5(w, static_cast<int>(w->md5key), w->passwd, static_cast<char*>(digest));
  o->inProgress = NT_TCP_DLL_GET_WORK;
  return 1;
}

// ---------------------------------------------------------------------------------------
// The status machine

int ntTcpDLLStatus(void* pObject, int* stts) {
  NT_TCP_OBJECT* o = object(pObject);
  if (!o) {
    *stts = kFailed;
    return 1;
  }
  const s32 state = o->inProgress;
  // Returns before the link is stepped, so polling an idle object does not move the link.
  if (state == NT_TCP_DLL_IDLE) {
    *stts = kDone;
    return 1;
  }
  // The link moves before the state is examined, so replyStep can use a record that this step
  // brought in.
  const bool running = ntTcpProcClient_(&o->TcpSys) != 0;
  lpkt_work* w = o->pPktWork;
  const NT_TCP_LIST& link = o->tcpList;
  Outcome out = kDone;
  switch (state) {
    case NT_TCP_DLL_CONNECT:
      if (link.status == TCPLISTERROR) {
        w->err_code = linkCode(link, LOBBY_CLT_ERR_CONNECT);
        out = kFailed;
      } else {
        out = link.status == TCPLISTACTIVE ? kDone : kBusy;
      }
      break;
    case NT_TCP_DLL_SHUTDOWN:
      if (link.status == TCPLISTERROR) {
        w->err_code = linkCode(link, LOBBY_CLT_ERR_UNEXPECTED);
        out = kFailed;
      } else {
        out = link.status == TCPLISTNON ? kDone : kBusy;
      }
      break;
    case NT_TCP_DLL_DELETE:
      // Deletion waits while the client still runs and endf is not 1, because the transport works
      // on memory inside the object.
      if (running && o->TcpSys.endf != 1) {
        out = kBusy;
        break;
      }
      QeFreeMem(w);
      QeFreeMem(o);
      *stts = kDone;
      // Returns here because the object is gone and the write to inProgress below would touch
      // freed memory. The caller's handle must not be used again.
      return 1;
    default:
      if (expectedReply(state) != 0) out = replyStep(o, state);
      break;  // 1, 9, 11 to 14: done at once
  }
  // Failure returns to idle as well. err_code is not cleared by a later success, so it describes
  // an operation only after that one reported -1.
  if (out != kBusy) o->inProgress = NT_TCP_DLL_IDLE;
  *stts = out;
  return 1;
}

// ---------------------------------------------------------------------------------------
// Accessors

int ntTcpDLLCheckError(void* pObject) {
  NT_TCP_OBJECT* o = object(pObject);
  if (!o) return 0;
  // Steps the link in any state. Records that arrive this way wait in the queue for replyStep.
  ntTcpProcClient_(&o->TcpSys);
  return o->tcpList.status != TCPLISTNON && o->tcpList.status != TCPLISTERROR ? 1 : 0;
}

int ntTcpDLLSetAthCode(void* pObject, void* pCode) {
  NT_TCP_OBJECT* o = object(pObject);
  if (!o) return 0;
  // The flag has two effects: the login packet carries an empty account, and rapMakeMD5 digests
  // all 16 password bytes.
  o->pPktWork->authcodef = 1;
  std::memcpy(o->pPktWork->authcode, pCode, sizeof o->pPktWork->authcode);
  return 1;
}

int ntTcpDLLSetPasswd(void* pObject, void* pCode) {
  NT_TCP_OBJECT* o = object(pObject);
  if (!o) return 0;
  std::memcpy(o->pPktWork->passwd, pCode, sizeof o->pPktWork->passwd);
  return 1;
}

int ntTcpDLLSetClientCode(void* pObject, void* pCode) {
  NT_TCP_OBJECT* o = object(pObject);
  if (!o) return 0;
  std::memcpy(o->pPktWork->client_code, pCode, sizeof o->pPktWork->client_code);
  return 1;
}

int ntTcpDLLSetExCodeClient(void* pObject, int excode_client) {
  NT_TCP_OBJECT* o = object(pObject);
  if (!o) return 0;
  // Sent in the next lobby login packet.
  o->pPktWork->excode_client = static_cast<u32>(excode_client);
  return 1;
}

int ntTcpDLLGetExCodeServer(void* pObject, int* excode_server) {
  NT_TCP_OBJECT* o = object(pObject);
  if (!o) return 0;
  *excode_server = static_cast<int>(o->pPktWork->excode_server);
  return 1;
}

int ntTcpDLLGetError(void* pObject, int* pCode) {
  NT_TCP_OBJECT* o = object(pObject);
  if (!o) return 0;
  *pCode = static_cast<int>(o->pPktWork->err_code);
  return 1;
}

int ntTcpDLLSetGMWorld(void* pObject, int worldno) {
  NT_TCP_OBJECT* o = object(pObject);
  if (!o) return 0;
  // Read when a MOVEGMCHR packet is built, so set it before that request.
  o->pPktWork->gmworldno = static_cast<u32>(worldno);
  return 1;
}

// The platform log-in at start-up, the lobby log-in (network mode 1), its break-off and the
// small queries on the lobby session.
#include "main/net/game_cli/gc_login.h"

#include <cstdio>
#include <cstring>

#include "console/ee/ee.h"
#include "main/core/mcb.h"
#include "main/net/game_cli/gc_login_local.h"
#include "main/net/sys_ps2/nt_hooks.h"
#include "main/net/sys_ps2/nt_ip.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/platform/online/online.h"
#include "main/platform/sys/kv_platform_data.h"
#include "main/platform/sys/sys.h"
#include "main/text/strings.h"

namespace gclogin {

s32 dllsw = 0;
s32 timer = 0;

lpkt_work* work() { return reinterpret_cast<lpkt_work*>(pGcMainSys->work); }
lpkt_input* input() { return reinterpret_cast<lpkt_input*>(pGcMainSys->input); }

bool withPlatform() { return g_pNtSys && g_pNtSys->getOBLCON() != 0; }

void progress(int n) {
  const char* text = VmStrGet(8, n);
  gcLoginSetInfoMationString(text ? text : "");
}

int wait() {
  void* obj = object();
  if (!obj) return -1;
  ntTcpDLLStatus(obj, &pGcMainSys->stts);
  if (pGcMainSys->stts == 0) return 1;
  return pGcMainSys->stts == -1 ? -1 : 0;
}

}  // namespace gclogin

static_assert(sizeof(lpkt_work) == sizeof(GC_MAIN_SYS::work));
static_assert(sizeof(lpkt_input) <= sizeof(GC_MAIN_SYS::input));
static_assert(alignof(lpkt_work) <= 8 && alignof(lpkt_input) <= 8);

using namespace gclogin;

namespace {

constexpr u32 kExpansionBase = 1;            // bit 0: the base game, always sent
constexpr u32 kExpansionBits = ~kExpansionBase;  // bits 1 to 31
constexpr int kOnLine = 28;                  // kvOblconOpenCheck: the console is on line

// The lobby server's address as text, kept while the object is made from it.
char g_lobbyAddress[40] = {};
kvInternetAddress g_lobbyResolved{};

// One wait of the start-up log-in: a vertical sync, then a poll of the message service.
bool syncAndPoll() {
  sceGsSyncV(0);
  const int r = kvOblconCheckMessageService();
  return r == 0 || r == 1;
}

// Starts a platform load and polls its check once a frame until it is done; false on failure.
bool loadList(int (*start)(), int (*check)(int)) {
  const int session = start();
  if (session < 0) return false;
  if (!syncAndPoll()) return false;
  for (;;) {
    const int r = check(session);
    if (r < 0) return false;
    if (r > 0) return true;
    if (!syncAndPoll()) return false;
  }
}

u32* expansion(u32* (*slot)()) {
  static u32 none = 0;
  u32* p = slot();
  return p ? p : &none;
}
u32* expansionDisk() { return expansion(ntGetHooks().service.appExpansionDisk); }
u32* expansionId() { return expansion(ntGetHooks().service.appExpansionId); }

}  // namespace

// ---- Start-up log-in ---------------------------------------------------------------------

int gcOblLoginProcLoop(const char* server, const char* dhcp, const char* nameServer, const char* account) {
  if (!account || std::strlen(account) < 4) return -1;
  // The connection password: the identifier prefix (a setting), then the account's fifth to
  // eighth characters. It is wiped once the record holds it.
  char password[7] = {};
  std::snprintf(password, sizeof password, "%.2s%.4s", ntGameDeployment().platformIdPrefix, account + 4);
  __kvOblconDebugInit(account, password, 1, qe::malloc, qe::free, qe::realloc, server, dhcp, nameServer, 0, 0, 0,
                      0, 0);
  kvByteZero(password, sizeof password);

  kvOblConData* data = kvOblconGetConnectionData();
  if (!data) return -1;
  if (kvOblconOpen(2, data) < 0) {
    kvOblconReleaseConnectionData();
    return -1;
  }
  int ticket = -1;
  for (;;) {
    if (!syncAndPoll()) {
      kvOblconReleaseConnectionData();
      return -1;
    }
    const int r = kvOblconOpenCheck();
    if (r < 0) {
      kvOblconReleaseConnectionData();
      return -1;
    }
    if (r == kOnLine) {
      kvOblconReleaseConnectionData();
      ticket = kvGetHostByName(server);
      if (ticket < 0) return -1;
      break;
    }
  }
  kvFileInit();
  kvOrbilaneInitOption();
  kvInternetAddress address{};
  for (;;) {
    const int r = kvGetHostByNameCheck(ticket, &address);
    if (r < 0) return -1;
    if (r > 0) break;
    if (!syncAndPoll()) return -1;
  }
  char text[40] = {};
  kvInternetAddressToStr(&address, text);
  if (!loadList(kvOrbilaneLoadHandleNameList, kvOrbilaneLoadHandleNameListCheck)) return -1;
  if (!loadList(kvOrbilaneLoadMyStatus, kvOrbilaneLoadMyStatusCheck)) return -1;
  if (!loadList(kvOrbilaneLoadCharacterList, kvOrbilaneLoadCharacterListCheck)) return -1;
  if (!loadList(kvOrbilaneLoadFriendList, kvOrbilaneLoadFriendListCheck)) return -1;
  ntGetHooks().service.dbgOblInit();
  return 0;
}

int gcOblLoginProcLoopConsole(const char*, const char*, const char*, const char*) {
  *expansionId() |= kExpansionBits;
  return 0;
}

// ---- Lobby log-in (mode 1) ---------------------------------------------------------------

int gcLoginProc(s32* localPhase) {
  if (!pGcMainSys) return -1;
  GC_MAIN_SYS& m = *pGcMainSys;
  const bool obl = withPlatform();
  auto record = [&m](int code) {
    m.oblError = code;
    return -1;
  };
  // A wait: advance on done, fail on failure; the frames from the log-in request on count.
  auto waitStep = [localPhase]() {
    const int r = wait();
    if (r < 0) return -1;
    if (r > 0) ++*localPhase;
    if (*localPhase >= 14 && ++timer >= kTimeOut) return -1;
    return 0;
  };

  if (*localPhase == 0) {
    sceGsSyncV(0);
    const int r = kvOblconCheckMessageService();
    if (r != 0 && r != 1) return -1;
    timer = 0;
  }
  switch (*localPhase) {
    case 0:
      progress(0);
      if (obl && dllsw == 0) {
        m.Ticket = kvGetHostByName(ntGameDeployment().lobbyHost);
        if (m.Ticket < 0) return record(m.Ticket);
      }
      *localPhase = 1;
      [[fallthrough]];
    case 1: {
      if (dllsw != 0) {
        *localPhase = 3;
        return 0;
      }
      if (obl) {
        const int r = kvGetHostByNameCheck(m.Ticket, &g_lobbyResolved);
        if (r < 0) return record(r);
        if (r == 0) return 0;
        kvInternetAddressToStr(&g_lobbyResolved, g_lobbyAddress);
      } else {
        std::snprintf(g_lobbyAddress, sizeof g_lobbyAddress, "%s", IPToStr(m.LobbyIP));
      }
      lpkt_input& in = *input();
      std::memset(&in, 0, sizeof in);
      in.pobl_account = m.sAccunt;
      // The password the command line gave; the zone key takes sPass later.
      in.ppasswd = m.sPassRaw;
      in.pserver_ip = g_lobbyAddress;
      in.server_port = ntohs(m.LobbyPort);
      std::memcpy(in.version_code, versionstring, 15);
      in.version_code[15] = 0;
      ntTcpDLLStart();
      void* obj = nullptr;
      ntTcpDLLRequestCreateObject(&obj, &in);
      m.pTcpObject = obj;
      dllsw = 2;
      *localPhase = 2;
      return 0;
    }
    case 2: return waitStep();
    case 3:
      progress(1);
      ntTcpDLLRequestResetError(object());
      *localPhase = 4;
      return 0;
    case 4: {
      int ignored = 0;
      if (void* obj = object()) ntTcpDLLStatus(obj, &ignored);
      *localPhase = 5;
      return 0;
    }
    case 5:
      if (m.oblError == 0 && object() && ntTcpDLLCheckError(object()) == 1) {
        *localPhase = 21;
        return 0;
      }
      m.oblError = 0;
      ntTcpDLLRequestOption(object(), 1);
      *localPhase = 6;
      return 0;
    case 6: return waitStep();
    case 7:
      progress(2);
      ntTcpDLLRequestShutDown(object());
      *localPhase = 8;
      return 0;
    case 8: return waitStep();
    case 9:
      progress(3);
      ntTcpDLLRequestConnection(object());
      *localPhase = 10;
      return 0;
    case 10: return waitStep();
    case 11:
      progress(4);
      if (obl) {
        m.i32SessionId = kvOrbilaneChangeMyStatus(-2, -1, 0, -2, -1, 1);
        if (m.i32SessionId < 0) return record(m.i32SessionId);
      }
      *localPhase = 12;
      return 0;
    case 12:
      if (obl) {
        const int r = kvOrbilaneChangeMyStatusCheck(m.i32SessionId);
        if (r < 0) return record(r);
        if (r == 0) return 0;
      }
      *localPhase = 13;
      return 0;
    case 13: {
      progress(5);
      void* obj = object();
      if (obl) {
        u8 code[64] = {};
        const int r = kvOrbilaneGetLoginAuthenticationCode(code);
        if (r < 0) return record(r);
        ntTcpDLLSetAthCode(obj, code);
        u8 random[16] = {};
        kvOrbilaneGetOblproRandomValue(random);
        ntTcpDLLSetPasswd(obj, random);
        kvByteZero(code, sizeof code);
        kvByteZero(random, sizeof random);
      }
      char clientCode[8] = {};
      clientCode[0] = static_cast<char>(g_pNtSys ? g_pNtSys->m_clientcode & 0xFF : 0);
      ntTcpDLLSetClientCode(obj, clientCode);
      const u32 ex = kExpansionBase | (*expansionDisk() & kExpansionBits);
      ntTcpDLLSetExCodeClient(obj, static_cast<int>(ex));
      if (g_pNtSys) g_pNtSys->m_CliExCode = ex;
      ntTcpDLLRequestLobbyLogin(obj);
      *localPhase = 14;
      return 0;
    }
    case 14: return waitStep();
    case 15: {
      progress(6);
      int ex = 0;
      ntTcpDLLGetExCodeServer(object(), &ex);
      if (g_pNtSys) g_pNtSys->m_SrvExCode = static_cast<u32>(ex);
      *expansionId() |= static_cast<u32>(ex) & kExpansionBits;
      ntTcpDLLRequestGetChr(object());
      *localPhase = 16;
      return 0;
    }
    case 16: return waitStep();
    case 17:
      progress(7);
      ntTcpDLLRequestQueryWorldList(object());
      *localPhase = 18;
      return 0;
    case 18: return waitStep();
    case 19:
      ntTcpDLLRequestGetWork(object(), work());
      *localPhase = 20;
      return 0;
    case 20: return waitStep();
    case 21: return 1;
    default: return -1;
  }
}

// ---- Break-off and queries ---------------------------------------------------------------

int gcLoginProcBreak() {
  if (dllsw == 0) return 1;
  // An object kept only for the zone key may have no delete pending yet: it is asked for
  // here too, or the poll would end on whatever finished and leave the object and its link.
  if (void* obj = object()) ntTcpDLLRequestDeleteObject(obj);
  dllsw = 1;
  if (void* obj = object()) {
    int stts = 1;
    while (stts == 1) ntTcpDLLStatus(obj, &stts);
  }
  if (pGcMainSys) pGcMainSys->pTcpObject = nullptr;
  ntTcpDLLEnd();
  dllsw = 0;
  return 1;
}

int gcLoginIsConnect() {
  if (dllsw != 2 || !pGcMainSys || pGcMainSys->oblError != 0 || !object()) return -1;
  return ntTcpDLLCheckError(object()) == 1 ? 0 : -1;
}

int gcLoginSafeError() {
  if (dllsw == 2 && pGcMainSys) {
    switch (pGcMainSys->oblError) {
      case 313: case 316: case 322: case 324: pGcMainSys->oblError = 0; break;
      default: break;
    }
  }
  return 0;
}

int gcLoginObjectState() { return dllsw; }

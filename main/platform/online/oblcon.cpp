// The platform connection: the record the debug sign-in builds, the steps that bring the
// console on line (phase 28), the transport of the platform protocol with its request
// sessions, the message service and the idle timer (docs/platform-online.md).
#include <cstring>
#include <new>
#include <string>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "console/launcher/launcher.h"
#include "main/platform/mail/mail.h"
#include "main/platform/online/online_internal.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/kv_services.h"
#include "main/platform/sys/sys.h"

namespace {

constexpr int kSessions = 16;
constexpr u64 kAnswerBoundMs = 30000;  // the peer's answer, in virtual time
constexpr u64 kWarnBeforeMs = 60000;   // the idle timer's warning comes this long before its end
constexpr int kDefaultIdleMs = 1800000;
constexpr std::size_t kNoticeLimit = 64;
constexpr int kOnline = 28;

enum Phase : int {
  kIdle = 0,
  kInterface = 1,    // the socket service on Ethernet; DHCP started when the switch is "ON"
  kDhcp = 2,         // DHCP answers
  kResolve = 3,      // the resolver set up, the server's name looked up
  kResolveWait = 4,
  kConnect = 5,      // the connection to the platform server started
  kConnectWait = 6,
  kSignInWait = 7,   // the account and identifier sent; waiting for the answer
};

struct Connection {
  obl::Allocators alloc;
  bool recordMade = false;
  kvOblConData record{};
  kvOblConData* handedOut = nullptr;
  bool initDone = false;

  int phase = kIdle;
  int error = 0;
  kvOblConData open{};
  int socket = -1;
  int ticket = -1;
  kvInternetAddress server{};
  u64 waitStart = 0;
  u32 signInTicket = 0;
  bool signInAnswered = false;
  pf::Frame signInFrame;

  std::vector<u8> rx, tx;
  bool lost = false;
  int lostCode = 0;
  obl::SignIn signIn;
  u32 nextTicket = 1;
  obl::Session sessions[kSessions];
  std::vector<pf::Frame> notices;
  kvOblMessageHeader noticeHeader{};

  int onlineAvailable = 0;
  kvOblEventHandler handler = nullptr;

  void (*warn)(void*) = nullptr;
  void (*expire)(void*) = nullptr;
  bool idleOn = false;
  u64 idleMs = kDefaultIdleMs;
  u64 lastInput = 0;
  bool warned = false, expired = false;

  kvLockObject_t consoleLock{};
};

Connection g;

// A developer log line of the library (never a secret: no identifier, random value or code).
void note(const std::string& text) { ee::logLine(("oblcon: " + text + "\n").c_str()); }

void copyText(char* out, std::size_t size, const char* in) {
  std::memset(out, 0, size);
  if (in) std::memcpy(out, in, strnlen(in, size - 1));
}

void wipe(void* p, std::size_t n) {
  volatile u8* v = static_cast<volatile u8*>(p);
  for (std::size_t i = 0; i < n; ++i) v[i] = 0;
}

void closeSocket() {
  if (g.socket >= 0) kvCloseSocket(g.socket);
  g.socket = -1;
  kvinet::setPlatformSocket(-1);
}

// The link is gone: every waiting request ends with the code, the service reports it.
void loseLink(int code) {
  if (g.lost) return;
  g.lost = true;
  g.lostCode = code;
  kvinet::setPlatformSocket(-1);
  if (g.phase == kOnline) note("the link to the platform server is lost (" + std::to_string(code) + ")");
  closeSocket();
  wipe(g.rx.data(), g.rx.size());
  g.rx.clear();
  g.tx.clear();
  for (auto& s : g.sessions)
    if (s.used && !s.finished) {
      s.finished = true;
      s.result = code;
    }
  if (g.phase != kOnline) {
    g.error = code;
  }
}

void dispatch(pf::Frame& f) {
  if (f.kind == pf::kNoticeMessage || f.kind == pf::kNoticeMail) {
    if (g.notices.size() < kNoticeLimit) g.notices.push_back(std::move(f));
    return;
  }
  if (f.kind == pf::kSignIn && f.ticket == g.signInTicket && g.phase == kSignInWait) {
    g.signInAnswered = true;
    g.signInFrame = std::move(f);
    return;
  }
  for (auto& s : g.sessions) {
    if (!s.used || s.finished || s.ticket != f.ticket) continue;
    s.finished = true;
    if (f.kind != s.kind) {
      s.result = KV_OBL_ERR_BAD_ANSWER;
    } else if (f.status < 0) {
      s.result = f.status;
    } else {
      s.result = s.done ? s.done(s, f.status, f.fields.data(), f.fields.size()) : 1;
    }
    wipe(f.fields.data(), f.fields.size());
    return;
  }
  // An answer nobody waits for (an aborted request) is dropped.
}

// Sends what is queued and takes what arrived, without waiting.
void pump() {
  if (g.socket < 0 || g.lost) return;
  while (!g.tx.empty()) {
    int n = kvSocketSend(g.socket, g.tx.data(), static_cast<int>(g.tx.size() > 10240 ? 10240 : g.tx.size()));
    if (n > 0) {
      wipe(g.tx.data(), static_cast<std::size_t>(n));
      g.tx.erase(g.tx.begin(), g.tx.begin() + n);
      continue;
    }
    if (n < 0) {
      loseLink(KV_OBL_ERR_LINK_LOST);
      return;
    }
    break;
  }
  u8 buf[4096];
  for (;;) {
    int n = kvSocketRecv(g.socket, buf, sizeof buf);
    if (n < 0) {
      loseLink(KV_OBL_ERR_LINK_LOST);
      return;
    }
    if (n == 0) break;
    g.rx.insert(g.rx.end(), buf, buf + n);
    const bool more = n == static_cast<int>(sizeof buf);  // a short read took all there was
    for (;;) {
      pf::Frame f;
      std::string why;
      pf::Split s = pf::nextFrame(g.rx, &f, &why);
      if (s == pf::Split::need) break;
      if (s == pf::Split::bad) {
        loseLink(KV_OBL_ERR_LINK_LOST);
        return;
      }
      dispatch(f);
      if (g.lost) return;
    }
    if (!more) break;
  }
  wipe(buf, sizeof buf);
}

void fail(int code) {
  closeSocket();
  g.error = code;
  note("the connection failed at phase " + std::to_string(g.phase) + " (" + std::to_string(code) + ")");
}

void inputNotice(int) { obl::noteInput(); }
void keyNotice(int, int) { obl::noteInput(); }

void idleStep() {
  if (!g.idleOn || g.phase != kOnline || g.lost) return;
  const u64 idle = obl::nowMs() - g.lastInput;
  if (!g.warned && idle + kWarnBeforeMs >= g.idleMs) {
    g.warned = true;
    if (g.warn) g.warn(nullptr);
  }
  if (!g.expired && idle >= g.idleMs) {
    g.expired = true;
    if (g.expire) g.expire(nullptr);
  }
}

}  // namespace

// ---- inside the library ----------------------------------------------------------------------

namespace obl {

u64 nowMs() { return ee::millisecondTick(); }
const Allocators& allocators() { return g.alloc; }
const SignIn& signIn() { return g.signIn; }
int connectionSocket() { return g.phase == kOnline && !g.lost ? g.socket : -1; }
bool online() { return g.phase == kOnline && !g.lost; }

void noteInput() {
  g.lastInput = nowMs();
  g.warned = g.expired = false;
}

int request(u32 kind, const std::vector<u8>& fields, Done done, void* out, int outSize) {
  if (!online()) return KV_OBL_ERR_NOT_ONLINE;
  for (int i = 0; i < kSessions; ++i) {
    Session& s = g.sessions[i];
    if (s.used) continue;
    s = Session{};
    s.used = true;
    s.kind = kind;
    s.ticket = g.nextTicket++;
    s.started = nowMs();
    s.done = done;
    s.out = out;
    s.outSize = outSize;
    std::vector<u8> f = pf::frame(kind, s.ticket, fields);
    g.tx.insert(g.tx.end(), f.begin(), f.end());
    wipe(f.data(), f.size());
    pump();
    return i;
  }
  return KV_OBL_ERR_NO_SESSION;
}

int check(int session, u32 kind, Session* ended) {
  if (session < 0 || session >= kSessions || !g.sessions[session].used || g.sessions[session].kind != kind)
    return KV_OBL_ERR_NO_SESSION;
  pump();
  Session& s = g.sessions[session];
  if (s.finished) {
    int r = s.result;
    if (ended) *ended = s;
    s = Session{};
    return r;
  }
  if (nowMs() - s.started > kAnswerBoundMs) {
    s = Session{};
    return KV_OBL_ERR_TIMEOUT;
  }
  return 0;
}

int abort(int session) {
  if (session < 0 || session >= kSessions || !g.sessions[session].used) return KV_OBL_ERR_NO_SESSION;
  g.sessions[session] = Session{};  // its answer, should one come, is dropped
  return 0;
}

u16 platformPort() { return console::launcher::serverAddress(console::launcher::options(), "platform").port; }

bool formKey(u8 key[8]) {
  const auto& settings = console::launcher::options().settings;
  auto it = settings.find("platform-form-key");
  if (it == settings.end() || it->second.size() != 16) return false;
  for (int i = 0; i < 8; ++i) {
    int v = 0;
    for (int k = 0; k < 2; ++k) {
      char c = it->second[static_cast<std::size_t>(2 * i + k)];
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) return false;
      v = v * 16 + d;
    }
    key[i] = static_cast<u8>(v);
  }
  return true;
}

}  // namespace obl

// ---- set-up ----------------------------------------------------------------------------------

int __kvOblconDebugInit(const char* account, const char* password, int user, kvOblAllocFunc allocate,
                        kvOblFreeFunc release, kvOblReallocFunc reallocate, const char* serverName,
                        const char* dhcpSwitch, const char* nameServer, int, int, int, int, int) {
  g.alloc = obl::Allocators{allocate, release, reallocate};
  kvinet::setDefaultAllocator(allocate, release, reallocate);
  wipe(&g.record, sizeof g.record);
  copyText(g.record.Account, sizeof g.record.Account, account);
  copyText(g.record.Password, sizeof g.record.Password, password);
  g.record.User = user;
  copyText(g.record.ServerName, sizeof g.record.ServerName, serverName);
  copyText(g.record.DhcpSwitch, sizeof g.record.DhcpSwitch, dhcpSwitch);
  copyText(g.record.NameServer, sizeof g.record.NameServer, nameServer);
  g.recordMade = true;
  note(std::string("connection record for ") + g.record.Account + ", platform server " + g.record.ServerName);
  return kvInitOblcon();
}

int kvInitOblcon() {
  if (!g.initDone) {
    kvInitLockObject(&g.consoleLock);
    g.initDone = true;
  }
  kvInitMail();
  kvMailSetAllocator(reinterpret_cast<void*>(g.alloc.allocate), reinterpret_cast<void*>(g.alloc.release),
                     reinterpret_cast<void*>(g.alloc.reallocate));
  obl::codeTablesStart();
  // Any input restarts the idle timer.
  kvPadSetNoticeFunc(inputNotice);
  kvKbdSetNoticeFunc(keyNotice);
  kvMouseSetNoticeFunc(inputNotice);
  obl::noteInput();
  return 0;
}

void kvUnInitOblcon() {
  if (g.socket >= 0 && !g.lost) {
    std::vector<u8> f = pf::frame(pf::kSignOut, g.nextTicket++, {});
    kvSocketSend(g.socket, f.data(), static_cast<int>(f.size()));
  }
  closeSocket();
  kvPadSetNoticeFunc(nullptr);
  kvKbdSetNoticeFunc(nullptr);
  kvMouseSetNoticeFunc(nullptr);
  kvMailSetMailStatusFlag(kvMailGetMailStatusFlag() & ~1);
  kvUnInitMail();
  obl::codeTablesEnd();
  kvOblconReleaseConnectionData();
}

kvOblConData* kvOblconGetConnectionData() {
  if (!g.recordMade || !g.alloc.allocate) return nullptr;
  if (!g.handedOut) {
    g.handedOut = static_cast<kvOblConData*>(g.alloc.allocate(sizeof(kvOblConData)));
    if (!g.handedOut) return nullptr;
  }
  std::memcpy(g.handedOut, &g.record, sizeof g.record);
  return g.handedOut;
}

void kvOblconReleaseConnectionData() {
  if (!g.handedOut) return;
  wipe(g.handedOut, sizeof *g.handedOut);
  if (g.alloc.release) g.alloc.release(g.handedOut);
  g.handedOut = nullptr;
}

// ---- bringing the console on line ----------------------------------------------------------------

int kvOblconOpen(int mode, kvOblConData* data) {
  if (!data || mode < 0) return KV_OBL_ERR_STATE;
  if (g.phase != kIdle && g.phase != kOnline && g.error == 0) return KV_OBL_ERR_STATE;  // one runs
  closeSocket();
  std::memcpy(&g.open, data, sizeof g.open);
  g.open.Account[sizeof g.open.Account - 1] = 0;
  g.open.Password[sizeof g.open.Password - 1] = 0;
  g.open.ServerName[sizeof g.open.ServerName - 1] = 0;
  g.open.DhcpSwitch[sizeof g.open.DhcpSwitch - 1] = 0;
  g.open.NameServer[sizeof g.open.NameServer - 1] = 0;
  g.phase = kInterface;
  g.error = 0;
  g.lost = false;
  g.lostCode = 0;
  g.rx.clear();
  g.tx.clear();
  g.signIn = obl::SignIn{};
  kvinet::setSafeUdpPort(0);
  g.signInAnswered = false;
  for (auto& s : g.sessions) s = obl::Session{};
  g.notices.clear();
  return 0;
}

int kvOblconOpenCheck() {
  if (g.error) return g.error;
  switch (g.phase) {
    case kIdle:
      return KV_OBL_ERR_STATE;
    case kInterface: {
      if (kvInitSocketAPI(1) < 0) {
        fail(KV_OBL_ERR_INTERFACE);
        break;
      }
      if (std::strcmp(g.open.DhcpSwitch, "ON") == 0) {
        if (kvDhcpInit() < 0 || kvDhcpRequest() < 0) {
          fail(KV_OBL_ERR_INTERFACE);
          break;
        }
        g.phase = kDhcp;
      } else {
        kvInternetAddress a{}, m{}, b{};
        if (kvGetIfConfig(&a, &m, &b) < 0 || (a.Addr[0] | a.Addr[1] | a.Addr[2] | a.Addr[3]) == 0) {
          fail(KV_OBL_ERR_INTERFACE);  // no DHCP and no address set by hand
          break;
        }
        g.phase = kResolve;
      }
      break;
    }
    case kDhcp: {
      kvInternetAddress a{}, m{}, b{}, gw{}, p{}, s{};
      char domain[256] = {};
      int r = kvDhcpRequestCheck(&a, &m, &b, &gw, &p, &s, domain);
      if (r < 0) {
        fail(KV_OBL_ERR_INTERFACE);
        break;
      }
      if (r == 0) break;
      if (r & (4 | 8 | 16)) kvInitDnsResolver(domain, &p, &s);
      g.phase = kResolve;
      break;
    }
    case kResolve: {
      g.ticket = kvGetHostByName(g.open.ServerName);
      if (g.ticket < 0) {
        fail(KV_OBL_ERR_RESOLVE);
        break;
      }
      g.phase = kResolveWait;
      break;
    }
    case kResolveWait: {
      g.server = kvInternetAddress{};
      int r = kvGetHostByNameCheck(g.ticket, &g.server);
      if (r < 0) {
        fail(KV_OBL_ERR_RESOLVE);
        break;
      }
      if (r == 0) break;
      g.server.Port = obl::platformPort();
      g.phase = kConnect;
      break;
    }
    case kConnect: {
      g.socket = kvCreateSocket(0, &g.server);
      if (g.socket < 0) {
        g.socket = -1;
        fail(KV_OBL_ERR_CONNECT);
        break;
      }
      g.phase = kConnectWait;
      break;
    }
    case kConnectWait: {
      int r = kvCreateSocketCheck(g.socket);
      if (r < 0) {
        fail(KV_OBL_ERR_CONNECT);
        break;
      }
      if (r == 0) break;
      std::vector<u8> fields(80, 0);
      std::memcpy(fields.data(), g.open.Account, strnlen(g.open.Account, 63));
      std::memcpy(fields.data() + 64, g.open.Password, strnlen(g.open.Password, 15));
      g.signInTicket = g.nextTicket++;
      std::vector<u8> f = pf::frame(pf::kSignIn, g.signInTicket, fields);
      g.tx.insert(g.tx.end(), f.begin(), f.end());
      wipe(fields.data(), fields.size());
      wipe(f.data(), f.size());
      wipe(g.open.Password, sizeof g.open.Password);  // sent: no longer needed
      g.waitStart = obl::nowMs();
      g.phase = kSignInWait;
      pump();
      break;
    }
    case kSignInWait: {
      pump();
      if (g.lost) {
        fail(KV_OBL_ERR_LINK_LOST);
        break;
      }
      if (!g.signInAnswered) {
        if (obl::nowMs() - g.waitStart > kAnswerBoundMs) fail(KV_OBL_ERR_TIMEOUT);
        break;
      }
      pf::SignInAnswer a;
      if (g.signInFrame.status < 0) {
        fail(KV_OBL_ERR_REFUSED);
      } else if (!pf::readSignIn(g.signInFrame.fields.data(), g.signInFrame.fields.size(), &a)) {
        fail(KV_OBL_ERR_BAD_ANSWER);
      } else {
        kvLockObject(&g.consoleLock);
        g.signIn.valid = true;
        g.signIn.userId = a.userId;
        g.signIn.userIndex = a.userIndex;
        g.signIn.udpPort = a.udpPort;
        g.signIn.gameIndex = a.gameIndex;
        std::memcpy(g.signIn.random, a.random, 16);
        std::memcpy(g.signIn.authCode, a.authCode, 52);
        kvUnLockObject(&g.consoleLock);
        wipe(&a, sizeof a);
        g.phase = kOnline;
        // The message service is up: platform mail it announces counts from now on.
        kvMailSetMailStatusFlag(kvMailGetMailStatusFlag() | 1);
        // The base's UDP port and the connection's own address follow the sign-in.
        kvinet::setSafeUdpPort(g.signIn.gameIndex >= 0 ? (54090 + g.signIn.gameIndex) & 0xFFFF : g.signIn.udpPort);
        kvinet::setPlatformSocket(g.socket);
        obl::noteInput();
        note("on line as user index " + std::to_string(g.signIn.userIndex));
      }
      wipe(g.signInFrame.fields.data(), g.signInFrame.fields.size());
      break;
    }
    case kOnline:
      if (g.lost) return g.lostCode;
      break;
    default:
      break;
  }
  if (g.error) {
    if (g.phase != kOnline) g.phase = kIdle;
    return g.error;
  }
  return g.phase;
}

// ---- the message service ----------------------------------------------------------------------

int kvOblconCheckMessageService() {
  if (g.lost) return g.lostCode;
  if (g.phase != kOnline) return 1;  // no connection set up yet
  pump();
  if (g.lost) return g.lostCode;
  std::vector<pf::Frame> notices;
  notices.swap(g.notices);
  const bool tell = g.onlineAvailable && g.handler;
  for (auto& n : notices) {
    if (n.kind == pf::kNoticeMessage) {
      if (!tell || !pf::readHeader(n.fields.data(), n.fields.size(), &g.noticeHeader)) continue;
      g.handler(0, &g.noticeHeader);
    } else {
      // Platform mail counts whether or not the game listens: the game reads the count when
      // its message service starts again.
      s32 count = n.fields.size() >= 4 ? le::loadS32(n.fields.data()) : 0;
      kvMailAddOBLReceivedNumber();
      kvMailSetOBLServerNewMailNumber(&count);
      s32 received = 0;
      kvOrbilaneMailGetOBLReceivedNumber(&received);
      note("platform mail: " + std::to_string(count) + " on the server, " + std::to_string(received) + " received");
      if (tell) g.handler(1, nullptr);
    }
  }
  idleStep();
  return 0;
}

int kvOblconGetMessageServiceStat() {
  if (g.lost) return g.lostCode;
  return g.phase == kOnline ? 1 : 0;
}

int kvOblconGetUserIndex() {
  if (!g.initDone) return -1;
  kvLockObject(&g.consoleLock);
  int index = g.signIn.valid ? g.signIn.userIndex : -1;
  kvUnLockObject(&g.consoleLock);
  return index;
}

void kvOblSetOnlineAvailableFlag(int flag) { g.onlineAvailable = flag ? 1 : 0; }
void kvOrbilaneSetEventHandler(kvOblEventHandler handler) { g.handler = handler; }

int kvOrbilaneGetLoginAuthenticationCode(void* destination) {
  if (!destination) return -2056;
  if (!g.signIn.valid) return KV_OBL_ERR_NOT_ONLINE;
  std::memcpy(destination, g.signIn.authCode, 52);
  return 0;
}

int kvOrbilaneGetOblproRandomValue(void* destination) {
  if (!destination) return -2056;
  if (!g.signIn.valid) return KV_OBL_ERR_NOT_ONLINE;
  std::memcpy(destination, g.signIn.random, 16);
  return 0;
}

u64 kvOrbilaneGetMyOblId() { return g.signIn.valid ? g.signIn.userId : 0; }

// ---- the idle timer --------------------------------------------------------------------------------

void kvOblconSetNonOperationFunc(void (*warn)(void*), void (*expire)(void*)) {
  g.warn = warn;
  g.expire = expire;
}

void kvOblconSetNonOperationTimeEnable(int on) {
  g.idleOn = on != 0;
  obl::noteInput();
}

void kvOblconSetDisconnectionTimeForNonOperation(int milliseconds) {
  g.idleMs = milliseconds > 0 ? static_cast<u64>(milliseconds) : kDefaultIdleMs;
  obl::noteInput();
}

void kvOblconCloseNowForNonOperation() {
  if (g.socket >= 0 && !g.lost) {
    std::vector<u8> f = pf::frame(pf::kSignOut, g.nextTicket++, {});
    g.tx.insert(g.tx.end(), f.begin(), f.end());
    pump();
  }
  loseLink(KV_OBL_ERR_LINK_LOST);
}

// ---- tests ---------------------------------------------------------------------------------------

KvOblconIdleTimer kvOblconIdleTimerState() {
  return {g.idleOn, static_cast<int>(g.idleMs), g.warn, g.expire};
}

void kvOblOnlineReset() {
  // Forgets without calling anyone: the console that held the socket may be gone.
  wipe(&g.record, sizeof g.record);
  wipe(&g.open, sizeof g.open);
  g.~Connection();
  new (&g) Connection();
  kvinet::reset();
  obl::profileReset();
  obl::messageReset();
  obl::codeTablesReset();
  kvMailReset();
}

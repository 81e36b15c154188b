// The zone peer's core: its sessions, the datagram exchange, the transcript, the faults, the
// scenario's triggers and the dispatch of the client's requests to the modules that answer
// them (docs/zone-peer.md). A module (zone_modules.h) registers with the core what it serves:
// the requests of its commands, the trigger actions it plays, the records it follows as they
// go out, and what it forgets at a log-in; it keeps its per-session state in the session
// (Session::state) and its peer-wide state in itself.
#pragma once

#include <array>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <type_traits>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/engine_net/engine_net.h"
#include "main/net/game_prot/game_prot.h"
#include "peers/zone/zone_peer.h"
#include "peers/zone/zone_records.h"

namespace peers {

namespace zonepeer {

constexpr std::size_t kHead = GP_GAME_PACKET_HEAD::kSize;  // 28
constexpr std::size_t kDigest = EN_ACV_CHECKSUM_LEN;       // 16
constexpr std::size_t kPlainMin = kHead + kDigest;         // a plain datagram's head and digest
constexpr std::size_t kMaxDatagram = EN_ACV_MAX_LEN;       // 1400
constexpr std::size_t kPlainBodyMax = 4000;                // what one datagram packs at most
constexpr std::size_t kTextMax = 10000;                    // the decoder's buffer, as the client's
constexpr u16 kOversizeIndex = 1792;                       // one past the client's table

// GP_SERV_LOGIN's offsets the peer fills at run time.
constexpr std::size_t kLoginUniqueNo = 4, kLoginActIndex = 8, kLoginZoneNo = 48, kLoginNtTime = 52,
                      kLoginNtTimeSec = 56, kLoginGameTime = 60, kLoginMapNumber = 66, kLoginName = 132,
                      kLoginCertificate = 148;

inline u16 subId(const u8* p) { return static_cast<u16>(le::load16(p) & 0x1FFu); }
inline unsigned subSize(const u8* p) { return 4u * (p[1] >> 1); }
inline u16 subSendCnt(const u8* p) { return le::load16(p + 2); }

// a is later than b in the 16-bit circle of datagram numbers.
inline bool newer(u16 a, u16 b) { return static_cast<u16>(b - a) >= 0x8000u; }

inline u16 nextCnt(u16 c) { return c == 0xFFFF ? 1 : static_cast<u16>(c + 1); }

inline std::array<u8, 16> md5(const u8* p, std::size_t n) {
  nu::MD5_CTX c;
  nu_MD5Init(&c);
  nu_MD5Update(&c, p, static_cast<unsigned>(n));
  nu_MD5Final(&c);
  std::array<u8, 16> d{};
  std::memcpy(d.data(), c.digest, 16);
  return d;
}

// The text of a field of n bytes, up to its first zero byte.
inline std::string text(const u8* p, std::size_t n) {
  std::size_t len = 0;
  while (len < n && p[len]) ++len;
  return std::string(reinterpret_cast<const char*>(p), len);
}

// A record of `size` bytes, zero but for its header.
inline std::vector<u8> record(u16 command, std::size_t size) {
  std::vector<u8> r(size, 0);
  zone::finishRecord(r, command);
  return r;
}

// A field of the wire's name field of `n` bytes: the name's first n bytes.
inline void putName(std::vector<u8>& r, std::size_t at, const std::string& name, std::size_t n = 16) {
  std::memcpy(&r[at], name.data(), std::min<std::size_t>(name.size(), n));
}

struct Outgoing {
  std::vector<u8> bytes;  // the sub-packet; its SendCnt is stamped when it first goes out
};

struct ActiveFault {
  ZoneFault f;
  u32 left = 0;  // datagrams still to spoil; 0: for good
};

// What a module keeps of one session.
struct SessionState {
  virtual ~SessionState() = default;
};

struct Session {
  ZoneSessionStats stats;
  std::string ownName;            // the log-in record's name
  std::string charName;           // the same, as the answers that name the character use it
  u16 actIndex = 0;               // the log-in record's ActIndex
  std::array<u8, 16> key{};
  EN_ACV acv{};
  std::array<s32, 2> certificate{};
  bool haveYou = false;  // a datagram of the client's taken
  std::deque<Outgoing> pending;
  u64 base = 0;          // the client's clock (ms) the log-in record set
  u32 gameTime = 0;      // the game clock (s) the log-in record set
  u32 headSec = 0, headMs = 0;
  bool loginPending = false;  // the log-in record is not acknowledged yet
  std::string loginRefused;   // the last refusal noted
  std::vector<bool> atFired;
  std::vector<u64> everyNext;
  std::vector<u8> lastSent;
  std::vector<u8> held;       // reorder: the datagram held back
  u32 heldAfter = 0;          // datagrams still to go before it
  u64 silenceUntil = 0;
  bool silenced = false;
  bool endAfter = false;      // NETEND: the session ends with this datagram
  bool notedAfterEnd = false;
  std::string trigger;        // what queued the records being noted ("at 3000")
  std::vector<u8> firing;     // the client sub-packet an `on` trigger is answering (empty else)
  bool home = false;          // a log-in into the player's room (after a `logout myroom`)

  // Whether a trigger or log-in field of `session` (0 every one, kZoneHomeSession the room's,
  // N the N-th log-in) is this session's.
  bool inSession(int session) const {
    return session == 0 || (session == kZoneHomeSession ? home : session == stats.number);
  }

  // A module's state of this session, made when first asked for.
  template <class T>
  T& state() {
    static_assert(std::is_base_of_v<SessionState, T>);
    std::unique_ptr<SessionState>& slot = states_[&tag<T>];
    if (!slot) slot = std::make_unique<T>();
    return static_cast<T&>(*slot);
  }

 private:
  template <class T>
  static inline const char tag = 0;
  std::map<const void*, std::unique_ptr<SessionState>> states_;
};

// A client sub-packet as a module's handler sees it: its session, its bytes (header included)
// and the transcript's line for it.
struct Request {
  Session& s;
  const u8* p;
  unsigned size;
  u16 id;
  bool plain;       // it came in a plain datagram
  const u8* head;   // the datagram's head
  std::function<void(const std::string&)> line;  // "<- NAME" and `more`
};

// What a module is: the core keeps it as long as the peer lives.
class ZoneModule {
 public:
  virtual ~ZoneModule() = default;
};

}  // namespace zonepeer

struct ZonePeer::Impl {
  using Session = zonepeer::Session;
  using Request = zonepeer::Request;
  using RequestFn = std::function<void(Request&)>;
  using ActionFn = std::function<void(Session&, const ZoneAction&, const std::string& why)>;
  using RecordFn = std::function<void(Session&, std::vector<u8>&)>;
  using SessionFn = std::function<void(Session&)>;

  PeerHost& host;
  ZoneScenario scenario;
  u16 zonePort = 0, foreignPort = 0;
  std::map<u16, std::unique_ptr<Session>> sessions;  // by client port: the current one
  std::vector<ZoneSessionStats> ended;
  int logins = 0;
  std::set<u32> homeward;  // unique numbers sent home (`logout myroom`): their next log-in is the room's
  std::mt19937 rng;
  std::vector<zonepeer::ActiveFault> faults;
  HuffmanTable table{};
  HuffmanTree tree{};
  std::vector<u8> textBuf;
  mutable std::mutex statsMu;  // also guards requestLog and what the modules hold for the accessors
  std::vector<ZoneSessionStats> snapshot;
  std::deque<ZoneRequest> requestLog;

  struct Sink : DatagramService {
    void onDatagram(u16, const u8*, std::size_t, const std::function<void(std::vector<u8>)>&) override {}
  } sink;

  // The codec's context: its error reports go to this peer's transcript ("zone codec
  // SOURCE(LINE): TEXT"), its warnings nowhere; its clock is the one of the session being
  // coded (the peer writes its heads itself, so nothing reads it).
  EnNetHooks codec;
  char codecWhere[64] = "";
  u32 codecSec = 0, codecMs = 0;

  Impl(PeerHost& h, ZoneScenario s);
  ~Impl();

  // ---- what the modules register ---------------------------------------------------------

  // The answer to the client's command: `need` the bytes below which the request is noted as
  // short and not answered. One handler a command.
  void onRequest(u16 command, unsigned need, RequestFn fn);
  // What a trigger action of `kind` does (the kinds no module takes queue their record).
  void onAction(ZoneAction::Kind kind, ActionFn fn);
  // Called for every record of `command` the session queues, as it is queued.
  void onQueued(u16 command, RecordFn fn);
  // Called for a scenario record of `command` before it is queued, and for the records a
  // module hands to heldGameState: what the record tells the peer of the session's state (it
  // may complete the record).
  void onHeld(u16 command, RecordFn fn);
  // Called at each log-in the peer answers, for what a module forgets then.
  void onLogin(SessionFn fn);
  // The module of type M, made (and registered) by attachZoneModules.
  template <class M>
  M& module() {
    return *static_cast<M*>(modules_.at(&moduleTag<M>).get());
  }
  template <class M>
  M& add(std::unique_ptr<M> m) {
    M& ref = *m;
    modules_[&moduleTag<M>] = std::move(m);
    return ref;
  }

  // ---- the transcript --------------------------------------------------------------------

  static std::string prefix(const Session& s);
  void note(const Session& s, const std::string& what) { host.transcript().add(prefix(s) + " " + what); }
  void codecReport(const char* text);

  // ---- faults ----------------------------------------------------------------------------

  void arm(const ZoneFault& f, Session* s);
  zonepeer::ActiveFault* fault(ZoneFault::Kind k);
  // Counts one use of a fault; the last use removes it.
  void use(ZoneFault::Kind k);

  // ---- the clock -------------------------------------------------------------------------

  static u64 clockOf(u32 sec, u32 ms) { return static_cast<u64>(sec) * 1000u + ms; }
  // Client network-clock ms since the session's log-in, as its latest head shows it.
  static u64 elapsed(const Session& s) {
    const u64 now = clockOf(s.headSec, s.headMs);
    return now > s.base ? now - s.base : 0;
  }
  // The session's game clock now: the log-in's, moved on by the session's time.
  static u32 nowSec(const Session& s) { return s.gameTime + static_cast<u32>(elapsed(s) / 1000u); }

  // ---- sessions --------------------------------------------------------------------------

  Session& fresh(u16 port);
  void close(Session& s, const std::string& why);
  void refuse(Session& s, const std::string& why);
  void publish();
  // A log-in the peer answered: the session's state for the triggers, and what the modules
  // forget.
  void loggedIn(Session& s);

  // ---- records ---------------------------------------------------------------------------

  void queue(Session& s, std::vector<u8> rec, const std::string& what);
  // What the record tells the session's state (onHeld), before it goes out.
  void heldGameState(Session& s, std::vector<u8>& r);
  // A record as the transcript names it: its command, size and the field that tells it apart.
  static std::string recordName(const std::vector<u8>& r);
  void keepRequest(int session, const u8* p, unsigned size);

  // ---- the client's requests and the scenario's triggers ---------------------------------

  // One new sub-packet of the client's.
  void request(Session& s, const u8* p, unsigned size, bool plain, const u8* head);
  void fireOn(Session& s, u32 command);
  void fire(Session& s, const ZoneTrigger& t, const std::string& why);
  void fireTimes(Session& s);

  // ---- receiving (zone_exchange.cpp) -----------------------------------------------------

  void acknowledge(Session& s, u16 ack);
  void walk(Session& s, const u8* body, std::size_t len, bool plain, const u8* head, u16 youBefore,
            bool haveBefore);
  void plainDatagram(Session*& sp, u16 port, const u8* data, std::size_t size,
                     const std::function<void(std::vector<u8>)>& reply);
  void codedDatagram(Session& s, const u8* data, std::size_t size, const std::function<void(std::vector<u8>)>& reply);
  void datagram(u16 port, const u8* data, std::size_t size, const std::function<void(std::vector<u8>)>& reply);

  // ---- sending (zone_exchange.cpp) -------------------------------------------------------

  std::vector<u8> spoilers(Session& s, std::vector<u8>& plain, std::string* what);
  // Codes head and sub-packets into a datagram; its length, or 0 when it does not fit.
  std::size_t code(Session& s, const std::vector<u8>& plain, u8* out);
  void corrupt(Session& s, std::vector<u8>& d, std::string* what);
  void send(Session& s, const std::function<void(std::vector<u8>)>& reply);

 private:
  struct Handler {
    unsigned need = 0;
    RequestFn fn;
  };
  template <class M>
  static inline const char moduleTag = 0;

  std::array<Handler, 512> requests_{};
  std::map<ZoneAction::Kind, ActionFn> actions_;
  std::map<u16, std::vector<RecordFn>> queued_, held_;
  std::vector<SessionFn> logins_;
  std::map<const void*, std::unique_ptr<zonepeer::ZoneModule>> modules_;
};

namespace zonepeer {
using ZoneCore = ZonePeer::Impl;
}  // namespace zonepeer

}  // namespace peers

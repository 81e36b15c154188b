// The zone peer's core: the transcript, the faults, the sessions, the records going out and the
// dispatch of the client's requests to the modules (docs/zone-peer.md).
#include "peers/zone/zone_core.h"

#include <algorithm>
#include <iterator>

#include "peers/zone/zone_modules.h"

namespace peers {

using zonepeer::ActiveFault;
using zonepeer::Request;
using zonepeer::Session;
using zonepeer::subId;

// Members initialise in declaration order, so scenario is already filled when rng reads its seed.
// Reading s.seed there would take it from the moved-from parameter.
ZonePeer::Impl::Impl(PeerHost& h, ZoneScenario s)
    : host(h), scenario(std::move(s)), rng(scenario.seed), textBuf(zonepeer::kTextMax) {
  codec.user = this;
  // The codec reports an error in two steps: this hook stores the source and line, and errPrint
  // then prints its text behind them. A place longer than codecWhere is cut to fit.
  codec.errNoSet = [](void* user, const char* source, int line) {
    std::snprintf(static_cast<Impl*>(user)->codecWhere, sizeof codecWhere, "%s(%d)", source, line);
  };
  codec.errPrint = [](void* user, const char* text) { static_cast<Impl*>(user)->codecReport(text); };
  codec.wngPrint = [](void*, const char*) {};
  // The codec reads the time from codecSec and codecMs rather than a real clock, so runs stay
  // repeatable.
  codec.timeNowGetSec = [](void* user) { return static_cast<unsigned int>(static_cast<Impl*>(user)->codecSec); };
  codec.timeNowGetMSec = [](void* user) { return static_cast<unsigned int>(static_cast<Impl*>(user)->codecMs); };
  codec.gamePacketMaxSize = [](void*) { return static_cast<unsigned int>(zonepeer::kMaxDatagram); };
  newHuffmanTable(&table, sizeof table);
  newHuffmanTree(&tree, sizeof tree);
  // No session exists yet, so a silence goes into the fault list to wait for a log-in, while the
  // other kinds are in force from the first datagram.
  for (const ZoneFault& f : scenario.faults) arm(f, nullptr);
  // Comes last because the modules' constructors register their handlers here and may use the
  // scenario and the other members.
  zonepeer::attachZoneModules(*this);
}

ZonePeer::Impl::~Impl() = default;

// ---- what the modules register -------------------------------------------------------------

void ZonePeer::Impl::onRequest(u16 command, unsigned need, RequestFn fn) {
  // Registering a command again replaces its handler. A command of 512 or more throws
  // std::out_of_range.
  requests_.at(command) = {need, std::move(fn)};
}
void ZonePeer::Impl::onAction(ZoneAction::Kind kind, ActionFn fn) { actions_[kind] = std::move(fn); }
// Followers add up instead of replacing each other, and run in the order they were registered, so
// a later one sees the record as an earlier one left it.
void ZonePeer::Impl::onQueued(u16 command, RecordFn fn) { queued_[command].push_back(std::move(fn)); }
void ZonePeer::Impl::onHeld(u16 command, RecordFn fn) { held_[command].push_back(std::move(fn)); }
void ZonePeer::Impl::onLogin(SessionFn fn) { logins_.push_back(std::move(fn)); }

// ---- the transcript ------------------------------------------------------------------------

std::string ZonePeer::Impl::prefix(const Session& s) {
  // A session has no number before its log-in is answered; until then the client's port tells it
  // apart.
  if (s.stats.number) return "zone#" + std::to_string(s.stats.number);
  return "zone (port " + std::to_string(s.stats.clientPort) + ")";
}

// Makes one transcript line of a report: trailing newlines and spaces go, inner newlines become
// spaces. "bad size\nin head\n" gives "bad size in head".
void ZonePeer::Impl::codecReport(const char* text) {
  std::string t(text);
  while (!t.empty() && (t.back() == '\n' || t.back() == ' ')) t.pop_back();
  for (char& c : t)
    if (c == '\n') c = ' ';
  host.transcript().add(std::string("zone codec ") + codecWhere + ": " + t);
}

// ---- faults --------------------------------------------------------------------------------

void ZonePeer::Impl::arm(const ZoneFault& f, Session* s) {
  // An `off` is never kept as a fault itself: it removes the faults of offKind, or every one with
  // offAll.
  if (f.kind == ZoneFault::off) {
    faults.erase(std::remove_if(faults.begin(), faults.end(),
                                [&](const ActiveFault& a) { return f.offAll || a.f.kind == f.offKind; }),
                 faults.end());
    // A running silence lives in the session's silenceUntil, not in the list, so the erase above
    // does not end it.
    if (s) {
      if (f.offAll || f.offKind == ZoneFault::silence) s->silenceUntil = 0;
    }
    return;
  }
  if (f.kind == ZoneFault::silence) {
    // Counted on the client's clock since the log-in: at 3000 ms, a value of 5000 silences the
    // session until 8000.
    if (s) s->silenceUntil = elapsed(*s) + f.value;
    else faults.push_back({f, 0});  // from the start: applied at each log-in
    return;
  }
  // A new fault of a kind replaces the one in force.
  faults.erase(std::remove_if(faults.begin(), faults.end(), [&](const ActiveFault& a) { return a.f.kind == f.kind; }),
               faults.end());
  // With times at 0, left starts at 0 and the fault stays until it is switched off or replaced,
  // unless its kind is a one-time one.
  faults.push_back({f, f.times});
}

// Null when no fault of the kind is in force. The pointer goes into the vector, so a later arm()
// or use() can leave it dangling.
ActiveFault* ZonePeer::Impl::fault(ZoneFault::Kind k) {
  for (ActiveFault& a : faults)
    if (a.f.kind == k) return &a;
  return nullptr;
}

void ZonePeer::Impl::use(ZoneFault::Kind k) {
  for (auto it = faults.begin(); it != faults.end(); ++it)
    if (it->f.kind == k) {
      // A left of 0 is tested before the decrement, so an unlimited fault never counts down. With
      // left at 2, the first use leaves 1 and the second erases the fault. The erase invalidates
      // the iterator, hence the return at once.
      if (zoneFaultOnce(k) || (it->left && --it->left == 0)) faults.erase(it);
      return;
    }
}

// ---- sessions ------------------------------------------------------------------------------

Session& ZonePeer::Impl::fresh(u16 port) {
  auto s = std::make_unique<Session>();
  s->stats.clientPort = port;
  Session& ref = *s;
  // A session already on this port is destroyed here, along with its module states, so references
  // to it end. Its statistics outlive it only if close() has put them in `ended`.
  sessions[port] = std::move(s);
  return ref;
}

void ZonePeer::Impl::close(Session& s, const std::string& why) {
  // Closing twice does nothing, which keeps a session from entering `ended` a second time.
  if (s.stats.state == ZoneSessionStats::ended) return;
  s.stats.state = ZoneSessionStats::ended;
  s.pending.clear();
  s.held.clear();
  // A session that never got a number leaves neither a closing line nor an entry in `ended`.
  if (s.stats.number) {
    note(s, why + " (" + std::to_string(s.stats.datagramsIn) + " datagrams in, " +
                std::to_string(s.stats.datagramsOut) + " out, " + std::to_string(s.stats.refused) + " refused)");
    ended.push_back(s.stats);
  }
}

void ZonePeer::Impl::refuse(Session& s, const std::string& why) {
  ++s.stats.refused;
  note(s, "datagram refused: " + why);
}

void ZonePeer::Impl::publish() {
  std::vector<ZoneSessionStats> all = ended;
  for (auto& [port, s] : sessions) {
    // A closed session stays in the map until its port is reused; without this test it would be
    // listed twice. One closed without a number is not in `ended` and is still listed from here.
    if (s->stats.state == ZoneSessionStats::ended && s->stats.number) continue;  // in `ended`
    ZoneSessionStats st = s->stats;
    // The queue's length is filled into the copy only; the session's own statistics do not follow
    // it.
    st.pending = s->pending.size();
    all.push_back(st);
  }
  // The list is built before the lock is taken, so readers of the snapshot wait only for the move.
  std::lock_guard lk(statsMu);
  snapshot = std::move(all);
}

void ZonePeer::Impl::loggedIn(Session& s) {
  // atFired and everyNext run parallel to scenario.triggers, one entry for each trigger at the
  // same index. A trigger of 3000 ms is first due at 3000.
  s.atFired.assign(scenario.triggers.size(), false);
  s.everyNext.clear();
  for (const ZoneTrigger& t : scenario.triggers) s.everyNext.push_back(t.ms);
  // Modules reset their per-session state here; the connection module, for one, starts its jobs
  // afresh or from an earlier job change.
  for (const SessionFn& f : logins_) f(s);
}

// ---- records -------------------------------------------------------------------------------

void ZonePeer::Impl::queue(Session& s, std::vector<u8> rec, const std::string& what) {
  // Followers run before the record is noted and stored, so their changes go out with it, and a
  // record they queue themselves goes ahead of this one. A record shorter than its 4-byte header
  // skips them but is still queued.
  if (rec.size() >= 4) {
    if (auto it = queued_.find(subId(rec.data())); it != queued_.end())
      for (const RecordFn& f : it->second) f(s, rec);
  }
  // An empty `what` queues the record without a transcript line. Under a trigger the line reads
  // like "at 3000 -> CLISTATUS".
  if (!what.empty()) note(s, (s.trigger.empty() ? std::string() : s.trigger + " ") + "-> " + what);
  s.pending.push_back({std::move(rec)});
}

// Queues nothing itself: it must run before queue() for the changes to go out. The record needs at
// least its two id bytes.
void ZonePeer::Impl::heldGameState(Session& s, std::vector<u8>& r) {
  if (auto it = held_.find(subId(r.data())); it != held_.end())
    for (const RecordFn& f : it->second) f(s, r);
}

std::string ZonePeer::Impl::recordName(const std::vector<u8>& r) {
  const u16 id = subId(r.data());
  std::string s = zoneServerCommandName(id) + " (" + std::to_string(r.size()) + " bytes)";
  // Offsets count from the record's first byte, header included. A field that would run past the
  // end is left out: two bytes at 12 need a record of 14.
  auto field = [&](const char* name, std::size_t at, int bytes) {
    if (at + static_cast<std::size_t>(bytes) > r.size()) return;
    const u32 v = bytes == 1 ? r[at] : bytes == 2 ? le::load16(&r[at]) : le::load32(&r[at]);
    s += std::string(" ") + name + "=" + std::to_string(v);
  };
  // For results where a negative value matters: a byte of 0xFF shows as -1, not 255.
  auto signedByte = [&](const char* name, std::size_t at) {
    if (at < r.size()) s += std::string(" ") + name + "=" + std::to_string(static_cast<std::int8_t>(r[at]));
  };
  switch (id) {
    case GP_SERV_COMMAND_SYSTEMMES: field("Number", 12, 2); break;
    case GP_SERV_COMMAND_MESSAGE: field("MesNo", 10, 2); break;
    case GP_SERV_COMMAND_TALKNUM: field("MesNum", 10, 2); break;
    case GP_SERV_COMMAND_WEATHER: field("WeatherNumber", 8, 2); break;
    case GP_SERV_COMMAND_MUSIC: field("Slot", 4, 2); field("MusicNum", 6, 2); break;
    case GP_SERV_COMMAND_EVENT:
    case GP_SERV_COMMAND_EVENTSTR: field("EventNum", 10, 2); break;
    case GP_SERV_COMMAND_EVENTNUM: field("EventNum", 42, 2); break;
    case GP_SERV_COMMAND_WPOS: field("ActIndex", 20, 2); field("Mode", 22, 1); break;
    case GP_SERV_COMMAND_PACKETCONTROL: field("PacketCnt", 4, 4); break;
    case GP_SERV_COMMAND_SERVERSTATUS: field("server_status", 48, 1); break;
    case GP_SERV_COMMAND_RES: field("ActIndex", 8, 2); field("type", 10, 2); break;
    case GP_SERV_COMMAND_MISSION: field("Port", 36, 2); break;
    case GP_SERV_COMMAND_TALKNUMNAME: field("MesNum", 10, 2); break;
    case GP_SERV_COMMAND_TALKNUMWORK: field("MesNum", 26, 2); break;
    case GP_SERV_COMMAND_TALKNUMWORK2: field("MesNum", 10, 2); break;
    case GP_SERV_COMMAND_MOTIONMES: field("MesNum", 16, 2); field("Mode", 18, 1); break;
    case GP_SERV_COMMAND_BATTLE_MESSAGE:
    case GP_SERV_COMMAND_BATTLE_MESSAGE2: field("MessageNum", 24, 2); break;
    case GP_SERV_COMMAND_SCHEDULOR:
    case GP_SERV_COMMAND_MAPSCHEDULOR: field("ActIndexCas", 16, 2); break;
    case GP_SERV_COMMAND_MAGICSCHEDULOR: field("fileNum", 16, 2); break;
    case GP_SERV_COMMAND_EVENTMES: field("Number", 10, 2); break;
    case GP_SERV_COMMAND_EVENTUCOFF: field("Mode", 4, 4); break;
    case GP_SERV_COMMAND_EFFECT: field("ActIndex", 8, 2); field("type", 12, 1); break;
    case GP_SERV_COMMAND_PBX_RESULT: field("Command", 4, 1); signedByte("Result", 12); break;
    case GP_SERV_COMMAND_AUC: field("Command", 4, 1); signedByte("Result", 6); break;
    case GP_SERV_COMMAND_CHAT_STD: field("Kind", 20, 1); break;
    case GP_SERV_COMMAND_ITEM_NUM: field("Category", 8, 1); field("ItemIndex", 9, 1); break;
    case GP_SERV_COMMAND_ITEM_LIST: field("Category", 10, 1); field("ItemIndex", 11, 1); break;
    case GP_SERV_COMMAND_ITEM_ATTR: field("Category", 14, 1); field("ItemIndex", 15, 1); break;
    case GP_SERV_COMMAND_GROUP_TBL: field("Kind", 4, 1); break;
    case GP_SERV_COMMAND_BLACK_LIST: field("Stat", 244, 1); field("Num", 245, 1); break;
    case GP_SERV_COMMAND_BLACK_EDIT: signedByte("Mode", 24); break;
    case GP_SERV_COMMAND_SWITCH_START: field("Kind", 29, 1); break;
    case GP_SERV_COMMAND_SWITCH_PROC: field("Kind", 26, 1); field("State", 27, 1); break;
    case GP_SERV_COMMAND_GMCOMMAND: field("GMUniqueNo", 4, 4); break;
    case GP_SERV_COMMAND_PREFERENCE_DATA: field("SegmentIndex", 8, 4); field("SendDone", 62, 1); break;
    case GP_SERV_COMMAND_ITEM_TRADE_REQ: field("UniqueNo", 4, 4); break;
    case GP_SERV_COMMAND_ITEM_TRADE_RES: field("Kind", 8, 4); break;
    // Fields appear in the order of the calls, not of their offsets.
    case GP_SERV_COMMAND_ITEM_TRADE_LIST: field("TradeIndex", 13, 1); field("TradeCounter", 8, 2); break;
    case GP_SERV_COMMAND_ITEM_TRADE_MYLIST: field("TradeIndex", 10, 1); field("ItemIndex", 11, 1); break;
    case GP_SERV_COMMAND_TROPHY_LIST: field("TrophyItemIndex", 20, 1); field("TrophyItemNo", 16, 2); break;
    case GP_SERV_COMMAND_TROPHY_SOLUTION: field("TrophyItemIndex", 20, 1); field("JudgeFlg", 21, 1); break;
    case GP_SERV_COMMAND_EQUIP_LIST: field("PropertyItemIndex", 4, 1); field("EquipKind", 5, 1); break;
    case GP_SERV_COMMAND_EQUIP_INSPECT: field("OptionFlag", 10, 2); break;
    default: break;
  }
  return s;
}

void ZonePeer::Impl::keepRequest(int session, const u8* p, unsigned size) {
  std::lock_guard lk(statsMu);
  // The bytes are copied, since p points into a datagram that does not outlive the exchange. Past
  // kZoneRequestsKept the oldest request is dropped.
  requestLog.push_back({session, subId(p), std::vector<u8>(p, p + size)});
  if (requestLog.size() > kZoneRequestsKept) requestLog.pop_front();
}

// ---- the client's requests -------------------------------------------------------------------

void ZonePeer::Impl::request(Session& s, const u8* p, unsigned size, bool plain, const u8* head) {
  // subId masks the id to 9 bits, so it is at most 511 and always indexes the 512 handlers.
  const u16 id = subId(p);
  ++s.stats.subPackets;
  const std::string name = id < GP_CLI_COMMAND_END ? zoneClientCommandName(id) : "command " + std::to_string(id);
  // The line function refers to this call's name and session, so a handler must not keep it after
  // returning.
  Request r{s, p, size, id, plain, head, [&](const std::string& more) { note(s, "<- " + name + more); }};
  const Handler& h = requests_[id];
  // A request is kept once it is answered, so that whoever sees it in requests() also finds its
  // transcript line; under the session it came in on (a log-in's: the one it opened).
  if (id == GP_CLI_COMMAND_LOGIN) {
    // A log-in's handler runs whatever the size, its registered `need` unused, and no `on` trigger
    // follows.
    if (h.fn) h.fn(r);
    keepRequest(s.stats.number, p, size);
    return;
  }
  // Taken before the handler runs, so the request is kept under the number the session had when it
  // arrived.
  const int session = s.stats.number;
  if (!h.fn) {
    r.line(" (" + std::to_string(id) + ", " + std::to_string(size) + " bytes)");
  } else if (size < h.need) {
    // A LOGOUT of 20 bytes, where 28 are needed, is noted as " of 20 bytes (28 wanted): not
    // answered".
    r.line(" of " + std::to_string(size) + " bytes (" + std::to_string(h.need) + " wanted): not answered");
  } else {
    h.fn(r);
  }
  keepRequest(session, p, size);
  // Triggers also fire for requests that had no handler or were too short. What they queue follows
  // the handler's own answer.
  if (id < GP_CLI_COMMAND_END) {
    // Holds the request for the trigger's actions while they run, and is emptied afterwards so
    // that later actions do not take it for theirs.
    s.firing.assign(p, p + size);
    fireOn(s, id);
    s.firing.clear();
  }
}

}  // namespace peers

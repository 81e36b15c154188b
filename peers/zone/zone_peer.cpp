// The zone peer's sessions: the plain log-in, the enciphered exchange with its counters and
// repeats, the answers to the connection's requests, the scenario's triggers and faults
// (docs/zone-peer.md).
#include "peers/zone/zone_peer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <random>

#include "console/bytes/bytes.h"
#include "main/net/engine_net/engine_net.h"
#include "main/net/game_prot/game_prot.h"
#include "peers/zone/zone_records.h"

namespace peers {

namespace {

// The service's calendar for a client whose network clock no server has set yet (seconds).
constexpr u32 kServerClockBase = 1021550400;

constexpr std::size_t kHead = GP_GAME_PACKET_HEAD::kSize;  // 28
constexpr std::size_t kDigest = EN_ACV_CHECKSUM_LEN;       // 16
constexpr std::size_t kPlainMin = kHead + kDigest;         // a plain datagram's head and digest
constexpr std::size_t kMaxDatagram = EN_ACV_MAX_LEN;       // 1400
constexpr std::size_t kPlainBodyMax = 4000;                // what one datagram packs at most
constexpr std::size_t kTextMax = 10000;                    // the decoder's buffer, as the client's
constexpr u16 kLoginSize = 92;                             // GP_CLI_LOGIN
constexpr u16 kOversizeIndex = 1792;                       // one past the client's table
constexpr std::size_t kMotdFragment = 200;                 // text bytes a fragment carries
constexpr u32 kMotdSignatures[] = {0x736D454Eu, 0x736D4A50u};  // "smEN", "smJP"
constexpr std::size_t kBlackListMax = 100;                  // entries a character's list holds
// The purchase's answer (State), the tracking list's progress and the tracked position's state.
constexpr u32 kBazaarBuyOk = 0, kBazaarBuyErr = 1;
constexpr u32 kTrackingListStart = 1, kTrackingListEnd = 2;
constexpr u32 kTrackingPosStart = 1, kTrackingPosLose = 2, kTrackingPosEnd = 3;
constexpr u8 kEquipSlots = 16;                               // equipment slots 0 to 15
constexpr std::size_t kInspectListItems = 8;                 // items of an inspection's list record

// GP_SERV_LOGIN's offsets the peer fills at run time.
constexpr std::size_t kLoginUniqueNo = 4, kLoginActIndex = 8, kLoginZoneNo = 48, kLoginNtTime = 52,
                      kLoginNtTimeSec = 56, kLoginGameTime = 60, kLoginMapNumber = 66, kLoginName = 132,
                      kLoginCertificate = 148;

u16 subId(const u8* p) { return static_cast<u16>(le::load16(p) & 0x1FFu); }
unsigned subSize(const u8* p) { return 4u * (p[1] >> 1); }
u16 subSendCnt(const u8* p) { return le::load16(p + 2); }

// a is later than b in the 16-bit circle of datagram numbers.
bool newer(u16 a, u16 b) { return static_cast<u16>(b - a) >= 0x8000u; }

u16 nextCnt(u16 c) { return c == 0xFFFF ? 1 : static_cast<u16>(c + 1); }

std::array<u8, 16> md5(const u8* p, std::size_t n) {
  nu::MD5_CTX c;
  nu_MD5Init(&c);
  nu_MD5Update(&c, p, static_cast<unsigned>(n));
  nu_MD5Final(&c);
  std::array<u8, 16> d{};
  std::memcpy(d.data(), c.digest, 16);
  return d;
}

// The key the client's cipher states hold: enAcvCreate keeps the key text up to its first
// zero byte, so the bytes after one are zero.
std::array<u8, 16> effectiveKey(std::array<u8, 16> k) {
  bool zero = false;
  for (u8& b : k) {
    if (b == 0) zero = true;
    if (zero) b = 0;
  }
  return k;
}

// A cipher state keyed with the 16 key bytes as the client keys its own (the key as text: up
// to its first zero byte).
void keyState(EN_ACV* acv, const std::array<u8, 16>& key, const EnNetHooks& codec) {
  u8 text[17] = {};
  std::memcpy(text, key.data(), key.size());
  enAcvCreate(acv, text, codec);
}

std::string text(const u8* p, std::size_t n) {
  std::size_t len = 0;
  while (len < n && p[len]) ++len;
  return std::string(reinterpret_cast<const char*>(p), len);
}

std::vector<u8> record(u16 command, std::size_t size) {
  std::vector<u8> r(size, 0);
  zone::finishRecord(r, command);
  return r;
}

// A position report's fields as the transcript shows them (GP_CLI_POS: the feet, the walking
// time of the frame, the heading in 256 steps, the mode bits, the target).
std::string posFields(const u8* p) {
  char b[160];
  std::snprintf(b, sizeof b, " x=%.2f y=%.2f z=%.2f dir=%u MovTime=%u MoveFlame=%u modes=0x%02X facetarget=%u",
                static_cast<double>(le::loadF32(p + 4)), static_cast<double>(le::loadF32(p + 8)),
                static_cast<double>(le::loadF32(p + 12)), static_cast<unsigned>(p[20]), le::load16(p + 16),
                le::load16(p + 18), static_cast<unsigned>(p[21]), le::load16(p + 22));
  return b;
}

const char* const kLogoutNames[] = {"none",    "logout",  "zonechange",     "myroom",  "cancell",  "oblexit",
                                    "jobexit", "oblexit_myroom", "timeout", "gmlogout", "end"};

std::string logoutName(u32 state) {
  return state < std::size(kLogoutNames) ? kLogoutNames[state] : std::to_string(state);
}

struct Outgoing {
  std::vector<u8> bytes;  // the sub-packet; its SendCnt is stamped when it first goes out
};

struct Known {
  bool npc = false;
  std::vector<u8> record;  // the last full report
};

constexpr u8 kRemoved = 0x20;  // SendFlg: the character leaves

// The update flags that make a character record a full report: every part of a player; the
// position, target and status of a server character, with the model for sub-kind 1.
u8 fullFlags(const std::vector<u8>& r) {
  if (r.size() < 50 || (le::load16(&r[0]) & 0x1FF) != GP_SERV_COMMAND_CHAR_NPC) return 0x1F;
  return (r[48] & 7) == 1 ? 0x17 : 0x07;
}

struct ActiveFault {
  ZoneFault f;
  u32 left = 0;  // datagrams still to spoil; 0: for good
};

// The delivery box and the auction box the peer keeps for a character (docs/zone-peer.md,
// "The delivery box and the auction house").
struct PostSlot {
  u32 stat = 0;       // the client's slot states: 0 NONE, 1 SET ... 14 GET
  std::string name;   // the addressee (outgoing) or the sender (incoming)
  u32 id = 0, time = 0;
  s32 work = 0;       // the item's work place (outgoing), the sender's slot (incoming)
  u16 itemNo = 0;
  u32 kind = 0, stack = 0;
};
struct PostBoxes {
  std::array<PostSlot, 8> inc, out;
  std::deque<PostSlot> arriving;  // deliveries waiting to be received
  u32 nextId = 1;
};
struct AucSlot {
  u8 stat = 0;  // the client's slot states: 0 NONE, 3 LOTIN_DONE, 5 CANCEL_DONE, 8 BID_SUCCESS ...
  std::string name;
  u16 itemNo = 0;
  u8 quantity = 0, category = 0;
  u32 price = 0, market = 0, lot = 0, stamp = 0;
};
struct AucBox {
  std::array<AucSlot, 8> slots;
  u32 nextLot = 1;
};

struct Session {
  ZoneSessionStats stats;
  std::string ownName;            // the log-in record's name
  std::map<u8, u16> carried;      // item number by inventory place, as ITEM_LIST/ITEM_ATTR told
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
  std::map<u16, Known> known;
  std::vector<u8> ownStatus;     // the last SERVERSTATUS sent (the fishing answers start from it)
  std::vector<u8> scenarioItems; // the last SCENARIOITEM sent, the client's reported words in it
  std::vector<u8> lastSent;
  std::vector<u8> held;       // reorder: the datagram held back
  u32 heldAfter = 0;          // datagrams still to go before it
  u64 silenceUntil = 0;
  bool silenced = false;
  bool endAfter = false;      // NETEND: the session ends with this datagram
  bool notedAfterEnd = false;
  std::string trigger;        // what queued the records being noted ("at 3000")
  // The bazaar, map group and tracking answers: the character as the log-in record named it,
  // the bazaar it browses (its owner's unique number) and the character it tracks.
  std::string charName;
  u16 actIndex = 0;
  std::optional<u32> browsing;
  std::optional<u16> tracked;
  // The trade with a second character and the loot pool, as the session's records told them.
  struct Trade {
    u32 uniqueNo = 0;      // the character trading with the player
    u16 actIndex = 0;
    bool asked = false;    // it asked the player (a TRADE_REQ went out), not answered yet
    bool open = false;     // the trade is under way
    u16 counter = 0;       // the version of its last offer, which a confirmation echoes
  } trade;
  struct PoolEntry {
    u16 itemNo = 0;  // 0: nothing in this entry
    u32 num = 0;
  };
  std::array<PoolEntry, 10> pool{};
};

}  // namespace

struct ZonePeer::Impl {
  PeerHost& host;
  ZoneScenario scenario;
  u16 zonePort = 0, foreignPort = 0;
  std::map<u16, std::unique_ptr<Session>> sessions;  // by client port: the current one
  std::vector<ZoneSessionStats> ended;
  int logins = 0;
  std::mt19937 rng;
  std::vector<ActiveFault> faults;
  std::optional<std::string> motd;
  u32 motdStamp = 1;
  HuffmanTable table{};
  HuffmanTree tree{};
  std::vector<u8> textBuf;
  mutable std::mutex statsMu;  // also guards requestLog and blackLists
  std::vector<ZoneSessionStats> snapshot;
  std::deque<ZoneRequest> requestLog;
  std::map<u32, std::vector<ZoneBlackEntry>> blackLists;  // by the character's unique number
  std::map<u32, std::array<u8, kZonePreferenceSize>> preferences;  // by unique number; guarded by statsMu
  // The guild shop's lists as the client's trades leave them (every session's), from the
  // scenario's `guild` lines.
  std::array<std::vector<ZoneScenario::GuildEntry>, 2> guildLists = scenario.guild;
  std::map<u32, PostBoxes> posts;    // by the character's unique number (statsMu)
  std::map<u32, AucBox> auctions;    // the same
  // The bazaars' entries as the client's purchases leave them (every session's).
  std::vector<ZoneScenario::BazaarItem> bazaarItems = scenario.bazaarItems;

  struct Sink : DatagramService {
    void onDatagram(u16, const u8*, std::size_t, const std::function<void(std::vector<u8>)>&) override {}
  } sink;

  // The codec's context: its error reports go to this peer's transcript ("zone codec
  // SOURCE(LINE): TEXT"), its warnings nowhere; its clock is the one of the session being
  // coded (the peer writes its heads itself, so nothing reads it).
  EnNetHooks codec;
  char codecWhere[64] = "";
  u32 codecSec = 0, codecMs = 0;

  Impl(PeerHost& h, ZoneScenario s) : host(h), scenario(std::move(s)), rng(scenario.seed), textBuf(kTextMax) {
    codec.user = this;
    codec.errNoSet = [](void* user, const char* source, int line) {
      std::snprintf(static_cast<Impl*>(user)->codecWhere, sizeof codecWhere, "%s(%d)", source, line);
    };
    codec.errPrint = [](void* user, const char* text) { static_cast<Impl*>(user)->codecReport(text); };
    codec.wngPrint = [](void*, const char*) {};
    codec.timeNowGetSec = [](void* user) { return static_cast<unsigned int>(static_cast<Impl*>(user)->codecSec); };
    codec.timeNowGetMSec = [](void* user) { return static_cast<unsigned int>(static_cast<Impl*>(user)->codecMs); };
    codec.gamePacketMaxSize = [](void*) { return static_cast<unsigned int>(kMaxDatagram); };
    newHuffmanTable(&table, sizeof table);
    newHuffmanTree(&tree, sizeof tree);
    for (const ZoneFault& f : scenario.faults) arm(f, nullptr);
    motd = scenario.motd;
  }

  // ---- the transcript ----------------------------------------------------------------------

  static std::string prefix(const Session& s) {
    if (s.stats.number) return "zone#" + std::to_string(s.stats.number);
    return "zone (port " + std::to_string(s.stats.clientPort) + ")";
  }
  void note(const Session& s, const std::string& what) { host.transcript().add(prefix(s) + " " + what); }

  void codecReport(const char* text) {
    std::string t(text);
    while (!t.empty() && (t.back() == '\n' || t.back() == ' ')) t.pop_back();
    for (char& c : t)
      if (c == '\n') c = ' ';
    host.transcript().add(std::string("zone codec ") + codecWhere + ": " + t);
  }

  // ---- faults --------------------------------------------------------------------------------

  void arm(const ZoneFault& f, Session* s) {
    if (f.kind == ZoneFault::off) {
      faults.erase(std::remove_if(faults.begin(), faults.end(),
                                  [&](const ActiveFault& a) { return f.offAll || a.f.kind == f.offKind; }),
                   faults.end());
      if (s) {
        if (f.offAll || f.offKind == ZoneFault::silence) s->silenceUntil = 0;
      }
      return;
    }
    if (f.kind == ZoneFault::silence) {
      if (s) s->silenceUntil = elapsed(*s) + f.value;
      else faults.push_back({f, 0});  // from the start: applied at each log-in
      return;
    }
    // A new fault of a kind replaces the one in force.
    faults.erase(std::remove_if(faults.begin(), faults.end(), [&](const ActiveFault& a) { return a.f.kind == f.kind; }),
                 faults.end());
    faults.push_back({f, f.times});
  }

  ActiveFault* fault(ZoneFault::Kind k) {
    for (ActiveFault& a : faults)
      if (a.f.kind == k) return &a;
    return nullptr;
  }

  // Counts one use of a fault; the last use removes it.
  void use(ZoneFault::Kind k) {
    for (auto it = faults.begin(); it != faults.end(); ++it)
      if (it->f.kind == k) {
        if (zoneFaultOnce(k) || (it->left && --it->left == 0)) faults.erase(it);
        return;
      }
  }

  // ---- the clock -----------------------------------------------------------------------------

  static u64 clockOf(u32 sec, u32 ms) { return static_cast<u64>(sec) * 1000u + ms; }

  // Client network-clock ms since the session's log-in, as its latest head shows it.
  static u64 elapsed(const Session& s) {
    const u64 now = clockOf(s.headSec, s.headMs);
    return now > s.base ? now - s.base : 0;
  }

  // ---- sessions ------------------------------------------------------------------------------

  Session& fresh(u16 port) {
    auto s = std::make_unique<Session>();
    s->stats.clientPort = port;
    Session& ref = *s;
    sessions[port] = std::move(s);
    return ref;
  }

  void close(Session& s, const std::string& why) {
    if (s.stats.state == ZoneSessionStats::ended) return;
    s.stats.state = ZoneSessionStats::ended;
    s.pending.clear();
    s.held.clear();
    if (s.stats.number) {
      note(s, why + " (" + std::to_string(s.stats.datagramsIn) + " datagrams in, " +
                  std::to_string(s.stats.datagramsOut) + " out, " + std::to_string(s.stats.refused) + " refused)");
      ended.push_back(s.stats);
    }
  }

  void refuse(Session& s, const std::string& why) {
    ++s.stats.refused;
    note(s, "datagram refused: " + why);
  }

  void publish() {
    std::vector<ZoneSessionStats> all = ended;
    for (auto& [port, s] : sessions) {
      if (s->stats.state == ZoneSessionStats::ended && s->stats.number) continue;  // in `ended`
      ZoneSessionStats st = s->stats;
      st.pending = s->pending.size();
      all.push_back(st);
    }
    std::lock_guard lk(statsMu);
    snapshot = std::move(all);
  }

  // ---- records -------------------------------------------------------------------------------

  void queue(Session& s, std::vector<u8> rec, const std::string& what) {
    noteCarried(s, rec);
    if (!what.empty()) note(s, (s.trigger.empty() ? std::string() : s.trigger + " ") + "-> " + what);
    s.pending.push_back({std::move(rec)});
  }

  // A record as the transcript names it: its command, size and the field that tells it apart.
  static std::string recordName(const std::vector<u8>& r) {
    const u16 id = subId(r.data());
    std::string s = zoneServerCommandName(id) + " (" + std::to_string(r.size()) + " bytes)";
    auto field = [&](const char* name, std::size_t at, int bytes) {
      if (at + static_cast<std::size_t>(bytes) > r.size()) return;
      const u32 v = bytes == 1 ? r[at] : bytes == 2 ? le::load16(&r[at]) : le::load32(&r[at]);
      s += std::string(" ") + name + "=" + std::to_string(v);
    };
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

  std::vector<u8> logoutRecord(u32 state, const std::array<u8, 4>& ip, u16 port) {
    std::vector<u8> r = record(GP_SERV_COMMAND_LOGOUT, 28);
    le::store32(&r[4], state);
    std::copy(ip.begin(), ip.end(), r.begin() + 8);  // the address as the network layer takes it
    le::store32(&r[12], port);                       // the port as a host-order number
    return r;
  }

  void queueLogout(Session& s, u32 state, bool address, const std::array<u8, 4>& ip, u16 port) {
    std::array<u8, 4> to = ip;
    u16 toPort = port;
    if (!address && state == 2) {  // a zone change to this server itself
      to = {127, 0, 0, 1};
      toPort = zonePort;
    }
    std::string what = "LOGOUT " + logoutName(state);
    if (toPort)
      what += " to " + std::to_string(to[0]) + "." + std::to_string(to[1]) + "." + std::to_string(to[2]) + "." +
              std::to_string(to[3]) + ":" + std::to_string(toPort);
    queue(s, logoutRecord(state, to, toPort), what);
  }

  std::vector<u8> cliStatus(const Session& s) {
    std::vector<u8> r = record(GP_SERV_COMMAND_CLISTATUS, 84);
    le::store32(&r[4], 100);  // hpmax
    le::store32(&r[8], 50);   // mpmax
    r[12] = 1;                // mjob_no
    r[13] = 1;                // mjob_lv
    for (int i = 0; i < 7; ++i) le::store16(&r[20 + 2 * i], 10);  // bp_base
    le::store16(&r[74], static_cast<u16>(le::load32(&scenario.login[kLoginZoneNo])));  // BindZoneNo
    (void)s;
    return r;
  }

  // The second half: no recast running, every skill at 0 (a character of level 1).
  static std::vector<u8> cliStatus2() { return record(GP_SERV_COMMAND_CLISTATUS2, 256); }


  // The region-control standings: the first of the world, every region of the log-in's nation
  // (0), no points of its own, the tally not running.
  static std::vector<u8> conquest() {
    std::vector<u8> r = record(GP_SERV_COMMAND_CONQUEST, 156);
    r[4] = 1;  // world_info.rank
    for (int i = 0; i < 32; ++i) r[6 + 4 * i] = 1;  // local_infos[i].rankPOINT
    return r;
  }

  // The own character's status as the session last sent it (the defaults before one).
  std::vector<u8> ownStatus(const Session& s) {
    if (!s.ownStatus.empty()) return s.ownStatus;
    std::vector<u8> r = record(GP_SERV_COMMAND_SERVERSTATUS, 56);
    std::memset(&r[4], 0xFF, 32);
    le::store32(&r[36], s.stats.uniqueNo);
    le::store32(&r[40], 100u << 16);
    le::store32(&r[44], 40u | 40u << 17);
    return r;
  }

  void queueOwnStatus(Session& s, std::vector<u8> r) {
    s.ownStatus = r;
    queue(s, std::move(r), "SERVERSTATUS server_status=" + std::to_string(s.ownStatus[48]));
  }

  std::vector<u8> fragments(u8 command, std::int8_t result, u8 no, u8 total, u32 signature, s32 stamp, s32 offset,
                            const std::string& text, s32 size) {
    std::vector<u8> r(24 + text.size(), 0);
    r[4] = command;
    r[5] = static_cast<u8>(result);
    r[6] = no;
    r[7] = total;
    le::store32(&r[8], signature);
    le::store32(&r[12], static_cast<u32>(stamp));
    le::store32(&r[16], static_cast<u32>(offset));
    le::store32(&r[20], static_cast<u32>(size));
    std::memcpy(r.data() + 24, text.data(), text.size());
    zone::finishRecord(r, GP_SERV_COMMAND_FRAGMENTS);
    return r;
  }

  // ---- the black list ------------------------------------------------------------------------

  // A character's list as a BLACK_LIST record tells it: the first record starts it over, its
  // entries are added in order (100 at most, as the client keeps).
  void heldBlackList(const Session& s, const std::vector<u8>& r) {
    std::lock_guard lk(statsMu);
    std::vector<ZoneBlackEntry>& list = blackLists[s.stats.uniqueNo];
    if (r[244] & 1) list.clear();
    const std::size_t n = std::min<std::size_t>(r[245], zone::kBlackListEntries);
    for (std::size_t i = 0; i < n && list.size() < kBlackListMax; ++i)
      list.push_back({le::load32(&r[4 + 20 * i]), text(&r[8 + 20 * i], 15)});
  }

  // The list request: the list held, 12 entries a record, the first and last marked; an empty
  // list is one record with none.
  void answerBlackList(Session& s) {
    std::vector<ZoneBlackEntry> list;
    {
      std::lock_guard lk(statsMu);
      list = blackLists[s.stats.uniqueNo];
    }
    const std::size_t records = std::max<std::size_t>(1, (list.size() + zone::kBlackListEntries - 1) / zone::kBlackListEntries);
    for (std::size_t k = 0; k < records; ++k) {
      std::vector<u8> r = record(GP_SERV_COMMAND_BLACK_LIST, 248);
      const std::size_t from = k * zone::kBlackListEntries;
      const std::size_t n = std::min<std::size_t>(zone::kBlackListEntries, list.size() - std::min(from, list.size()));
      for (std::size_t i = 0; i < n; ++i) {
        le::store32(&r[4 + 20 * i], list[from + i].id);
        std::memcpy(&r[8 + 20 * i], list[from + i].name.data(), std::min<std::size_t>(15, list[from + i].name.size()));
      }
      r[244] = static_cast<u8>((k == 0 ? 1 : 0) | (k + 1 == records ? 2 : 0));
      r[245] = static_cast<u8>(n);
      queue(s, std::move(r), "BLACK_LIST " + std::to_string(k + 1) + "/" + std::to_string(records) + " Num=" + std::to_string(n));
    }
  }

  // An edit: the entry added (mode 0) or removed by name (1), answered with the entry and the
  // mode as asked; another mode, an addition to a full list or of a name listed already, and
  // the removal of a name not listed are refused (mode 2).
  void answerBlackEdit(Session& s, const u8* p) {
    const u32 id = le::load32(p + 4);
    const std::string name = text(p + 8, 15);
    const auto mode = static_cast<std::int8_t>(p[24]);
    std::int8_t answer = 2;
    {
      std::lock_guard lk(statsMu);
      std::vector<ZoneBlackEntry>& list = blackLists[s.stats.uniqueNo];
      const auto it = std::find_if(list.begin(), list.end(), [&](const ZoneBlackEntry& e) { return e.name == name; });
      if (mode == 0 && it == list.end() && list.size() < kBlackListMax && !name.empty()) {
        list.push_back({id, name});
        answer = 0;
      } else if (mode == 1 && it != list.end()) {
        list.erase(it);
        answer = 1;
      }
    }
    std::vector<u8> r = record(GP_SERV_COMMAND_BLACK_EDIT, 28);
    std::memcpy(&r[4], p + 4, 20);  // the entry as asked
    r[24] = static_cast<u8>(answer);
    queue(s, std::move(r), "BLACK_EDIT Mode=" + std::to_string(answer));
  }

  // ---- the preferences ------------------------------------------------------------------------

  // The record held for the session's character: the scenario's until the client saves.
  std::array<u8, kZonePreferenceSize> heldPreferences(const Session& s) {
    std::lock_guard lk(statsMu);
    const auto it = preferences.find(s.stats.uniqueNo);
    return it == preferences.end() ? scenario.preferences : it->second;
  }

  // The read: the held record in its two segments, the last marked.
  void answerPreferenceRead(Session& s) {
    const std::array<u8, kZonePreferenceSize> held = heldPreferences(s);
    for (std::size_t k = 0; k < kZonePreferenceSegments; ++k) {
      const std::size_t from = k * kZonePreferenceSegment;
      const std::size_t n = std::min(kZonePreferenceSegment, held.size() - from);
      std::vector<u8> r = record(GP_SERV_COMMAND_PREFERENCE_DATA, 64);
      le::store32(&r[4], static_cast<u32>(n));
      le::store32(&r[8], static_cast<u32>(k));
      std::memcpy(&r[12], held.data() + from, n);
      const u8 done = k + 1 == kZonePreferenceSegments ? 1 : 0;
      r[62] = done;
      // The note is made before the record is handed over (it reads the record's flag no more).
      std::string what = "PREFERENCE_DATA SegmentIndex=" + std::to_string(k) + " SendDone=" + std::to_string(done);
      queue(s, std::move(r), std::move(what));
    }
  }

  // A save: segment 0 or 1 replaces its bytes of the held record (as many as ContentLen says,
  // at most the segment's); another segment is not kept. No answer.
  void keepPreferenceSave(Session& s, const u8* p) {
    const s32 len = static_cast<s32>(le::load32(p + 4));
    const s32 segment = static_cast<s32>(le::load32(p + 8));
    if (segment < 0 || segment >= static_cast<s32>(kZonePreferenceSegments)) {
      note(s, "   no such segment: not kept");
      return;
    }
    const std::size_t from = static_cast<std::size_t>(segment) * kZonePreferenceSegment;
    const std::size_t n = std::min<std::size_t>(len < 0 ? 0 : static_cast<std::size_t>(len),
                                                std::min(kZonePreferenceSegment, kZonePreferenceSize - from));
    std::array<u8, kZonePreferenceSize> held = heldPreferences(s);
    std::memcpy(held.data() + from, p + 12, n);
    std::lock_guard lk(statsMu);
    preferences[s.stats.uniqueNo] = held;
  }

  // ---- the shops and synthesis ----------------------------------------------------------------

  static constexpr std::size_t kShopListPerRecord = 8;    // a shop of 16 comes in two records
  static constexpr std::size_t kGuildListPerRecord = 30;  // what a list record holds

  // The shop's entries from index `offset` on, by index, eight a record, each record's offset
  // its first entry's index; nothing to send is one record without an entry.
  void answerShopList(Session& s, u8 offset) {
    std::vector<ZoneScenario::ShopEntry> e;
    for (const ZoneScenario::ShopEntry& x : scenario.shop)
      if (x.index >= offset) e.push_back(x);
    std::sort(e.begin(), e.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
    std::size_t from = 0;
    do {
      const std::size_t n = std::min(kShopListPerRecord, e.size() - from);
      std::vector<u8> r(8 + 8 * n, 0);
      le::store16(&r[4], n ? e[from].index : offset);
      for (std::size_t i = 0; i < n; ++i) {
        const ZoneScenario::ShopEntry& x = e[from + i];
        le::store32(&r[8 + 8 * i], x.price);
        le::store16(&r[12 + 8 * i], x.itemNo);
        r[14 + 8 * i] = x.index;
      }
      zone::finishRecord(r, GP_SERV_COMMAND_SHOP_LIST);
      queue(s, std::move(r), "SHOP_LIST offset=" + std::to_string(n ? e[from].index : offset) + " entries=" + std::to_string(n));
      from += n;
    } while (from < e.size());
  }

  const ZoneScenario::ShopEntry* shopEntry(u16 index) const {
    for (const ZoneScenario::ShopEntry& x : scenario.shop)
      if (x.index == index) return &x;
    return nullptr;
  }

  // A purchase: BuyState 1 for an entry the shop has and a quantity of one or more, else 0.
  void answerShopBuy(Session& s, const u8* p) {
    const u16 index = le::load16(p + 10);
    const u8 state = shopEntry(index) && le::load32(p + 4) >= 1 ? 1 : 0;
    std::vector<u8> r = record(GP_SERV_COMMAND_SHOP_BUY, 8);
    le::store16(&r[4], index);
    r[6] = state;
    queue(s, std::move(r), "SHOP_BUY ShopItemIndex=" + std::to_string(index) + " BuyState=" + std::to_string(state));
  }

  // A sell price: for each item a quarter of the shop's price of that item number (at least 1),
  // 1 for an item the shop does not sell.
  void answerShopSell(Session& s, const u8* p) {
    const u32 quantity = le::load32(p + 4);
    const u16 itemNo = le::load16(p + 8);
    u32 each = 1;
    for (const ZoneScenario::ShopEntry& x : scenario.shop)
      if (x.itemNo == itemNo) {
        each = std::max<u32>(1, x.price / 4);
        break;
      }
    const u32 price = static_cast<u32>(std::min<u64>(u64{each} * quantity, 0xFFFFFFFFu));
    std::vector<u8> r = record(GP_SERV_COMMAND_SHOP_SELL, 12);
    le::store32(&r[4], price);
    r[8] = p[10];
    queue(s, std::move(r), "SHOP_SELL Price=" + std::to_string(price) + " PropertyItemIndex=" + std::to_string(p[10]));
  }

  // A guild list: 30 entries a record, the first record marked 0x40 and the last 0x80 (one
  // record with both for a list of 30 or fewer, an empty list too).
  void answerGuildList(Session& s, int kind) {
    const std::vector<ZoneScenario::GuildEntry>& list = guildLists[static_cast<std::size_t>(kind)];
    const std::size_t records = std::max<std::size_t>(1, (list.size() + kGuildListPerRecord - 1) / kGuildListPerRecord);
    for (std::size_t k = 0; k < records; ++k) {
      std::vector<u8> r = record(kind == 0 ? GP_SERV_COMMAND_GUILD_BUYLIST : GP_SERV_COMMAND_GUILD_SELLLIST, 248);
      const std::size_t from = k * kGuildListPerRecord;
      const std::size_t n = std::min(kGuildListPerRecord, list.size() - std::min(from, list.size()));
      for (std::size_t i = 0; i < n; ++i) {
        const ZoneScenario::GuildEntry& e = list[from + i];
        u8* q = &r[4 + 8 * i];
        le::store16(q, e.itemNo);
        q[2] = e.count;
        q[3] = e.max;
        le::store32(q + 4, static_cast<u32>(e.price));
      }
      r[244] = static_cast<u8>(n);
      r[245] = static_cast<u8>((k == 0 ? 0x40 : 0) | (k + 1 == records ? 0x80 : 0));
      queue(s, std::move(r), std::string(kind == 0 ? "GUILD_BUYLIST " : "GUILD_SELLLIST ") + std::to_string(k + 1) + "/" +
                                 std::to_string(records) + " Count=" + std::to_string(n));
    }
  }

  // A guild trade: a purchase takes Count from the buy list's stock, a sale adds it to the sell
  // list's up to its limit; the answer carries the item, its stock now and the request's Trade
  // when done, 0 when refused (not enough stock, past the limit, a count of 0); an item not
  // listed is answered with stock 0 and Trade 0.
  void answerGuildTrade(Session& s, const u8* p, int kind) {
    const u16 itemNo = le::load16(p + 4);
    const u8 count = p[6];
    std::vector<ZoneScenario::GuildEntry>& list = guildLists[static_cast<std::size_t>(kind)];
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.itemNo == itemNo; });
    u8 stock = 0, done = 0;
    if (it != list.end()) {
      const bool ok = count > 0 && (kind == 0 ? count <= it->count : it->count + count <= it->max);
      if (ok) it->count = static_cast<u8>(kind == 0 ? it->count - count : it->count + count);
      stock = it->count;
      done = ok ? p[7] : 0;
    }
    std::vector<u8> r = record(kind == 0 ? GP_SERV_COMMAND_GUILD_BUY : GP_SERV_COMMAND_GUILD_SELL, 8);
    le::store16(&r[4], itemNo);
    r[6] = stock;
    r[7] = done;
    queue(s, std::move(r), std::string(kind == 0 ? "GUILD_BUY" : "GUILD_SELL") + " ItemNo=" + std::to_string(itemNo) +
                               " Count=" + std::to_string(stock) + " Trade=" + std::to_string(done));
  }

  // The synthesis request's check byte, worked as the client must: (crystal x 31 + the first
  // ingredient x 17 + the count x 7 + 0x5A) mod 256.
  static u8 combineCheck(u16 crystal, u8 items, u16 first) {
    return static_cast<u8>((u32{crystal} * 31u + u32{first} * 17u + u32{items} * 7u + 0x5Au) & 0xFFu);
  }

  // A synthesis: with 1 to 8 ingredients in ascending order and the right check byte, Result 0
  // with one of the product (the first ingredient's number + 1); otherwise Result 2 (refused).
  void answerCombine(Session& s, const u8* p) {
    const u8 items = p[9];
    const u16 crystal = le::load16(p + 6);
    std::string why;
    if (items == 0 || items > 8) {
      why = "Items=" + std::to_string(items);
    } else {
      for (u8 i = 1; i < items && why.empty(); ++i)
        if (le::load16(p + 10 + 2 * i) < le::load16(p + 8 + 2 * i)) why = "ingredients out of order";
      const u8 want = combineCheck(crystal, items, le::load16(p + 10));
      if (why.empty() && p[4] != want) why = "HashNo=" + std::to_string(p[4]) + " (" + std::to_string(want) + " wanted)";
    }
    std::vector<u8> r = record(GP_SERV_COMMAND_COMBINE_ANS, 36);
    if (why.empty()) {
      r[4] = 0;
      r[6] = 1;
      const u16 product = static_cast<u16>(le::load16(p + 10) + 1);
      le::store16(&r[8], product);
      queue(s, std::move(r), "COMBINE_ANS Result=0 ItemNo=" + std::to_string(product));
    } else {
      r[4] = 2;
      queue(s, std::move(r), "COMBINE_ANS Result=2 (" + why + ")");
    }
  }

  // ---- the trade and the loot pool ----------------------------------------------------------

  static constexpr u32 kTradeStart = 0, kTradeCancel = 1, kTradeMake = 2, kTradeMakeCancel = 3, kTradeErrEtc = 4,
                       kTradeErrNoSearchYou = 5, kTradeEnd = 9;

  // What the session's own trade and pool records tell the peer: who asks to trade, the answers
  // that open or end it, the version of each offer (an offer without one gets the next), the
  // pool's entries. `r` is the record as it goes out.
  void heldGameState(Session& s, std::vector<u8>& r) {
    Session::Trade& t = s.trade;
    switch (subId(r.data())) {
      case GP_SERV_COMMAND_ITEM_TRADE_REQ:
        t = Session::Trade{};
        t.uniqueNo = le::load32(&r[4]);
        t.actIndex = le::load16(&r[8]);
        t.asked = true;
        break;
      case GP_SERV_COMMAND_ITEM_TRADE_RES: {
        const u32 kind = le::load32(&r[8]);
        t.asked = false;
        t.open = kind == kTradeStart || kind == kTradeMake;
        break;
      }
      case GP_SERV_COMMAND_ITEM_TRADE_LIST:
        if (le::load16(&r[8]) == 0) {
          const u16 next = static_cast<u16>(t.counter + 1);
          le::store16(&r[8], next ? next : 1);
        }
        t.counter = le::load16(&r[8]);
        break;
      case GP_SERV_COMMAND_TROPHY_LIST:
        if (r[20] < s.pool.size()) s.pool[r[20]] = {le::load16(&r[16]), le::load32(&r[4])};
        break;
      default: break;
    }
  }

  std::vector<u8> tradeRes(u32 kind, u32 uniqueNo, u16 actIndex) {
    std::vector<u8> r = record(GP_SERV_COMMAND_ITEM_TRADE_RES, 16);
    le::store32(&r[4], uniqueNo);
    le::store32(&r[8], kind);
    le::store16(&r[12], actIndex);
    return r;
  }
  void queueTradeRes(Session& s, u32 kind) {
    std::vector<u8> r = tradeRes(kind, s.trade.uniqueNo, s.trade.actIndex);
    heldGameState(s, r);
    queue(s, std::move(r), "ITEM_TRADE_RES Kind=" + std::to_string(kind));
  }

  // The player asks a character for a trade: one the session sent accepts at once; any other
  // is not found.
  void answerTradeReq(Session& s, const u8* p) {
    const u32 unique = le::load32(p + 4);
    const u16 act = le::load16(p + 8);
    const auto it = s.known.find(act);
    const bool found = unique != 0 && it != s.known.end() && it->second.record.size() >= 8 &&
                       le::load32(&it->second.record[4]) == unique;
    if (!found) {
      queue(s, tradeRes(kTradeErrNoSearchYou, unique, act), "ITEM_TRADE_RES Kind=" + std::to_string(kTradeErrNoSearchYou));
      return;
    }
    s.trade = Session::Trade{};
    s.trade.uniqueNo = unique;
    s.trade.actIndex = act;
    queueTradeRes(s, kTradeStart);
  }

  // The player's answers: accepting a trade asked of it opens it; a cancel ends it; a confirm
  // of the last offer sent is the character's confirm too, and the trade is made (MAKE, then
  // END); a confirm of another version ends it with ERR_ETC. A withdrawal, and an answer with no
  // trade to answer, get nothing.
  template <class Line>
  void answerTradeRes(Session& s, const u8* p, const Line& note) {
    const u32 kind = le::load32(p + 4);
    const u16 counter = le::load16(p + 8);
    Session::Trade& t = s.trade;
    if (kind == kTradeStart && t.asked) {
      queueTradeRes(s, kTradeStart);
    } else if (kind == kTradeCancel && (t.asked || t.open)) {
      queueTradeRes(s, kTradeCancel);
    } else if (kind == kTradeMake && t.open && counter == t.counter) {
      queueTradeRes(s, kTradeMake);
      queueTradeRes(s, kTradeEnd);
    } else if (kind == kTradeMake && t.open) {
      note("   offer " + std::to_string(counter) + " confirmed, " + std::to_string(t.counter) + " the last sent");
      queueTradeRes(s, kTradeErrEtc);
    } else {
      note(kind == kTradeMakeCancel && t.open ? "   withdrawn: the trade goes on" : "   no trade to answer: not answered");
    }
  }

  // The player's offer in a trade slot (0-9) of an open trade is acknowledged as asked.
  template <class Line>
  void answerTradeList(Session& s, const u8* p, const Line& note) {
    if (!s.trade.open || p[11] > 9) {
      note(s.trade.open ? "   no such trade slot: not answered" : "   no trade open: not answered");
      return;
    }
    std::vector<u8> r = record(GP_SERV_COMMAND_ITEM_TRADE_MYLIST, 12);
    le::store32(&r[4], le::load32(p + 4));
    le::store16(&r[8], le::load16(p + 8));
    r[10] = p[11];
    r[11] = p[10];
    const std::string name = recordName(r);
    queue(s, std::move(r), name);
  }

  // The player enters the draw for a pool entry or passes. An entry: the player is the only
  // entrant, so its roll (1-999, from the seed) decides, and the item goes to the slot it named
  // (ITEM_LIST). A pass: nobody else wants it, the item goes to nobody (JudgeFlg 2, no winner).
  // Either way the entry is gone; one with no item gets nothing.
  template <class Line>
  void answerTrophy(Session& s, const u8* p, bool entry, const Line& note) {
    const u8 index = p[4];
    if (index >= s.pool.size() || s.pool[index].itemNo == 0) {
      note("   no item in pool entry " + std::to_string(index) + ": not answered");
      return;
    }
    const Session::PoolEntry e = s.pool[index];
    s.pool[index] = {};
    const u32 own = s.stats.uniqueNo;
    const u16 act = le::load16(&scenario.login[kLoginActIndex]);
    const int roll = entry ? static_cast<int>(1 + rng() % 999) : 0;
    std::vector<u8> r = record(GP_SERV_COMMAND_TROPHY_SOLUTION, 40);
    le::store32(&r[4], entry ? own : 0);
    le::store32(&r[8], own);
    le::store16(&r[12], entry ? act : 0);
    le::store16(&r[14], static_cast<u16>(roll));
    le::store16(&r[16], static_cast<u16>((act & 0x7FFFu) | (entry ? 0x8000u : 0u)));
    le::store16(&r[18], static_cast<u16>(roll));
    r[20] = index;
    r[21] = entry ? 1 : 2;
    const std::string name = recordName(r) + " EntryPoint=" + std::to_string(roll);
    queue(s, std::move(r), name);
    if (!entry) return;
    std::vector<u8> item = record(GP_SERV_COMMAND_ITEM_LIST, 16);
    le::store32(&item[4], e.num);
    le::store16(&item[8], e.itemNo);
    item[10] = 0;     // the carried inventory
    item[11] = p[5];  // the slot the player named
    const std::string itemName = recordName(item);
    queue(s, std::move(item), itemName);
  }

  // ---- equipment and inspection ----------------------------------------------------------------

  // A change of equipment is taken as asked: the slot's record with the inventory slot; a slot
  // of 16 or more is none and is not answered.
  void answerEquipSet(Session& s, const u8* p) {
    const u8 index = p[4], kind = p[5];
    if (kind >= kEquipSlots) {
      note(s, "   no equipment slot " + std::to_string(kind) + ": not answered");
      return;
    }
    std::vector<u8> r = record(GP_SERV_COMMAND_EQUIP_LIST, 8);
    r[4] = index;
    r[5] = kind;
    const std::string name = recordName(r);
    queue(s, std::move(r), name);
  }

  // An inspection of a character the scenario gives the equipment of: its items in list
  // records of eight (a record not full ends with item number 0; one empty record for a
  // character without items), then its option record, each with the unique number and index
  // asked for. Nothing for another character.
  void answerEquipInspect(Session& s, const u8* p) {
    const u32 unique = le::load32(p + 4);
    const u16 act = static_cast<u16>(le::load32(p + 8));
    const auto e = std::find_if(scenario.equipment.begin(), scenario.equipment.end(),
                                [&](const ZoneEquipment& q) { return q.uniqueNo == unique; });
    if (e == scenario.equipment.end()) {
      note(s, "   no equipment of " + hex32(unique) + ": not answered");
      return;
    }
    auto head = [&](std::vector<u8>& r) {
      le::store32(&r[4], unique);
      le::store16(&r[8], act);
    };
    const std::size_t records = std::max<std::size_t>(1, (e->items.size() + kInspectListItems - 1) / kInspectListItems);
    for (std::size_t k = 0; k < records; ++k) {
      std::vector<u8> r = record(GP_SERV_COMMAND_EQUIP_INSPECT, 36);
      head(r);
      le::store16(&r[10], 2);
      for (std::size_t i = 0; i < kInspectListItems && k * kInspectListItems + i < e->items.size(); ++i) {
        le::store16(&r[12 + 2 * i], e->items[k * kInspectListItems + i]);
        r[28 + i] = e->kinds[k * kInspectListItems + i];
      }
      queue(s, std::move(r), "EQUIP_INSPECT list " + std::to_string(k + 1) + "/" + std::to_string(records));
    }
    std::vector<u8> o = e->option;
    head(o);
    queue(s, std::move(o), "EQUIP_INSPECT option");
  }

  // ---- the delivery box and the auction house -----------------------------------------------

  static std::string hexOf(const u8* p, std::size_t n) {
    std::string s;
    char h[3];
    for (std::size_t i = 0; i < n; ++i) {
      std::snprintf(h, sizeof h, "%02x", p[i]);
      s += h;
    }
    return s;
  }

  // The item numbers the session told the client it carries (the inventory, category 0).
  static void noteCarried(Session& s, const std::vector<u8>& r) {
    if (r.size() < 16) return;
    const u16 id = subId(r.data());
    if (id == GP_SERV_COMMAND_ITEM_LIST && r[10] == 0) s.carried[r[11]] = le::load16(&r[8]);
    if (id == GP_SERV_COMMAND_ITEM_ATTR && r[14] == 0) s.carried[r[15]] = le::load16(&r[12]);
  }
  static u16 carriedItem(const Session& s, int work) {
    const auto it = s.carried.find(static_cast<u8>(work));
    return work >= 0 && it != s.carried.end() ? it->second : 0;
  }
  u32 nowSec(const Session& s) const { return s.gameTime + static_cast<u32>(elapsed(s) / 1000u); }

  // A delivery arriving for the session's character (a `postarrive` line).
  void heldArrival(const Session& s, const std::vector<u8>& r) {
    PostSlot a;
    a.stat = 7;  // RECV_DONE once received
    a.name = text(&r[20], 15);
    a.id = le::load32(&r[36]);
    a.time = le::load32(&r[40]);
    a.work = static_cast<s32>(le::load32(&r[44]));
    a.itemNo = le::load16(&r[48]);
    a.kind = le::load32(&r[52]);
    a.stack = le::load32(&r[56]);
    std::lock_guard lk(statsMu);
    PostBoxes& b = posts[s.stats.uniqueNo];
    if (b.arriving.size() < 64) b.arriving.push_back(a);
  }

  static std::vector<u8> pbxRecord(const u8* req, int box, int pwork, std::int8_t result, int use, int post,
                                   int receipt, const PostSlot* slot) {
    std::vector<u8> r = record(GP_SERV_COMMAND_PBX_RESULT, 60);
    r[4] = req[4];
    r[5] = static_cast<u8>(box);
    r[6] = static_cast<u8>(pwork);
    r[7] = req[7];
    std::memcpy(&r[8], req + 8, 4);
    r[12] = static_cast<u8>(result);
    r[13] = static_cast<u8>(use);
    r[14] = static_cast<u8>(post);
    r[15] = static_cast<u8>(receipt);
    if (slot) {
      le::store32(&r[16], slot->stat);
      std::memcpy(&r[20], slot->name.data(), std::min<std::size_t>(slot->name.size(), 15));
      le::store32(&r[36], slot->id);
      le::store32(&r[40], slot->time);
      le::store32(&r[44], static_cast<u32>(slot->work));
      le::store16(&r[48], slot->itemNo);
      le::store32(&r[52], slot->kind);
      le::store32(&r[56], slot->stack);
    }
    return r;
  }

  // A request of command 77 against the character's boxes: every answer names the box and
  // slot it is about and carries the box's use count.
  void answerPbx(Session& s, const u8* p) {
    enum : u32 { NONE = 0, SET = 1, SEND_GOING = 2, SEND_DONE = 3, CANCEL_GOING = 4, CANCEL_DONE = 5, RECV_DONE = 7,
                 ACCEPTED_BY = 8, REJECTED_BY = 9, ACCEPTING = 10, ACCEPT = 11, REJECTING = 12, REJECT = 13, GET = 14 };
    const u8 com = p[4];
    const int box = static_cast<std::int8_t>(p[5]), pwork = static_cast<std::int8_t>(p[6]);
    const int iwork = static_cast<std::int8_t>(p[7]);
    const s32 stacks = static_cast<s32>(le::load32(p + 8));
    const std::string to = text(p + 16, 15);
    std::vector<std::vector<u8>> out;
    {
      std::lock_guard lk(statsMu);
      PostBoxes& b = posts[s.stats.uniqueNo];
      auto boxOf = [&](int n) { return n == 1 ? &b.inc : n == 2 ? &b.out : nullptr; };
      auto uses = [&](int n) {
        auto* x = boxOf(n);
        return x ? static_cast<int>(std::count_if(x->begin(), x->end(), [](const PostSlot& e) { return e.stat != NONE; })) : -1;
      };
      auto slotAt = [&](int n, int w) -> PostSlot* {
        auto* x = boxOf(n);
        return x && w >= 0 && w < 8 ? &(*x)[static_cast<std::size_t>(w)] : nullptr;
      };
      auto answer = [&](std::int8_t result, int n, int w, const PostSlot* slot, int post = -1, int receipt = -1) {
        out.push_back(pbxRecord(p, n, w, result, uses(n), post, receipt, slot));
      };
      // A two-step change: the interim state, then the final one.
      auto twoStep = [&](int n, int w, PostSlot& slot, u32 interim, u32 done) {
        slot.stat = interim;
        answer(2, n, w, &slot);
        slot.stat = done;
        answer(1, n, w, &slot);
      };
      PostSlot* slot = slotAt(box, pwork);
      switch (com) {
        case 1:  // work: one slot, or every slot of the box
          if (!boxOf(box) || pwork < -1 || pwork > 7) answer(0, box, pwork, nullptr);
          else if (pwork == -1)
            for (int w = 0; w < 8; ++w) answer(1, box, w, slotAt(box, w));
          else answer(1, box, pwork, slot);
          break;
        case 2: {  // set: the named slot or the first free one
          int w = pwork;
          if (w == -1)
            for (int i = 7; i >= 0; --i)
              if (b.out[static_cast<std::size_t>(i)].stat == NONE) w = i;
          PostSlot* o = slotAt(2, w);
          if (!o) answer(-2, 2, pwork, nullptr);
          else if (to.empty() || to == s.ownName) answer(-5, 2, w, o);
          else if (o->stat != NONE) answer(-16, 2, w, o);
          else {
            *o = {SET, to, b.nextId++, nowSec(s), iwork, carriedItem(s, iwork), 1, static_cast<u32>(stacks)};
            answer(1, 2, w, o);
          }
          break;
        }
        case 3:  // send
          if (!slotAt(2, pwork) || b.out[static_cast<std::size_t>(pwork)].stat != SET) answer(-17, 2, pwork, slotAt(2, pwork));
          else twoStep(2, pwork, b.out[static_cast<std::size_t>(pwork)], SEND_GOING, SEND_DONE);
          break;
        case 4:  // cancel
          if (!slotAt(2, pwork) || b.out[static_cast<std::size_t>(pwork)].stat != SEND_DONE) answer(-32, 2, pwork, slotAt(2, pwork));
          else twoStep(2, pwork, b.out[static_cast<std::size_t>(pwork)], CANCEL_GOING, CANCEL_DONE);
          break;
        case 5:  // check: the deliveries waiting (box 1) or the sent ones to confirm (box 2)
          if (box == 1) answer(1, 1, -1, nullptr, static_cast<int>(b.arriving.size()), -1);
          else if (box == 2)
            answer(1, 2, -1, nullptr, -1,
                   static_cast<int>(std::count_if(b.out.begin(), b.out.end(), [](const PostSlot& e) { return e.stat == SEND_DONE; })));
          else answer(0, box, -1, nullptr);
          break;
        case 6: {  // receive into one slot, or into the free slots (n at most; 0 as many as fit)
          if (pwork < -1 || pwork > 7) {
            answer(0, 1, pwork, nullptr);
            break;
          }
          const int want = pwork == -1 ? (iwork == 0 ? 8 : iwork) : 1;
          int got = 0;
          for (int w = pwork == -1 ? 0 : pwork; w < 8 && got < want; ++w) {
            PostSlot& in = b.inc[static_cast<std::size_t>(w)];
            if (b.arriving.empty()) break;
            if (in.stat != NONE) {
              if (pwork != -1) break;
              continue;
            }
            in = b.arriving.front();
            b.arriving.pop_front();
            in.stat = RECV_DONE;
            answer(1, 1, w, &in);
            ++got;
            if (pwork != -1) break;
          }
          if (!got) answer(b.arriving.empty() ? -22 : -16, 1, pwork, slotAt(1, pwork));
          break;
        }
        case 7: {  // confirm: the first sent delivery is taken by its addressee
          auto it = std::find_if(b.out.begin(), b.out.end(), [](const PostSlot& e) { return e.stat == SEND_DONE; });
          if (it == b.out.end()) answer(-23, 2, -1, nullptr);
          else {
            it->stat = ACCEPTED_BY;
            answer(1, 2, static_cast<int>(it - b.out.begin()), &*it);
          }
          break;
        }
        case 8:  // accept
        case 9:  // reject
          if (!slotAt(1, pwork) || b.inc[static_cast<std::size_t>(pwork)].stat != RECV_DONE)
            answer(com == 8 ? -19 : -20, 1, pwork, slotAt(1, pwork));
          else if (com == 8) twoStep(1, pwork, b.inc[static_cast<std::size_t>(pwork)], ACCEPTING, ACCEPT);
          else twoStep(1, pwork, b.inc[static_cast<std::size_t>(pwork)], REJECTING, REJECT);
          break;
        case 10:  // get: an accepted item (box 1) or a cancelled or returned one (box 2)
          if (slot && box == 1 && slot->stat == ACCEPT) {
            slot->stat = GET;
            answer(1, 1, pwork, slot);
          } else if (slot && box == 2 && (slot->stat == CANCEL_DONE || slot->stat == REJECTED_BY)) {
            *slot = {};
            answer(1, 2, pwork, slot);
          } else {
            answer(-21, box, pwork, slot);
          }
          break;
        case 11:  // clear a finished slot
          if (slot && ((box == 1 && (slot->stat == GET || slot->stat == REJECT)) || (box == 2 && slot->stat == ACCEPTED_BY))) {
            *slot = {};
            answer(1, box, pwork, slot);
          } else {
            answer(0, box, pwork, slot);
          }
          break;
        case 12:  // query: any name but the character's own
          answer(to.empty() || to == s.ownName ? -5 : 1, -1, -1, nullptr);
          break;
        case 13:
        case 14:
        case 15: answer(1, -1, -1, nullptr); break;
        default: break;
      }
    }
    if (out.empty()) note(s, "   no such delivery-box request: not answered");
    for (std::vector<u8>& r : out) {
      const std::string what = "PBX_RESULT Command=" + std::to_string(r[4]) + " BoxNo=" +
                               std::to_string(static_cast<std::int8_t>(r[5])) + " PostWorkNo=" +
                               std::to_string(static_cast<std::int8_t>(r[6])) + " Result=" +
                               std::to_string(static_cast<std::int8_t>(r[12])) + " Stat=" + std::to_string(le::load32(&r[16]));
      queue(s, std::move(r), what);
    }
  }

  static std::vector<u8> aucRecord(const u8* req, int slot, std::int8_t result, std::int8_t status, const AucSlot* box) {
    std::vector<u8> r = record(GP_SERV_COMMAND_AUC, 60);
    r[4] = req[4];
    r[5] = static_cast<u8>(slot);
    r[6] = static_cast<u8>(result);
    r[7] = static_cast<u8>(status);
    std::memcpy(&r[8], req + 8, 12);
    if (box) {
      r[20] = box->stat;
      std::memcpy(&r[24], box->name.data(), std::min<std::size_t>(box->name.size(), 15));
      le::store16(&r[40], box->itemNo);
      r[42] = box->quantity;
      r[43] = box->category;
      le::store32(&r[44], box->price);
      le::store32(&r[48], box->market);
      le::store32(&r[52], box->lot);
      le::store32(&r[56], box->stamp);
    }
    return r;
  }

  // A request of command 78 against the character's auction box: listings go on sale at once
  // in market 1, bids are won at the price bid, the fee asked is the one the client names.
  void answerAuc(Session& s, const u8* p) {
    enum : u8 { NONE = 0, LOTIN_DONE = 3, CANCEL_DONE = 5, BID_SUCCESS = 8 };
    const u8 com = p[4];
    const int slot = static_cast<std::int8_t>(p[5]);
    const u32 price = le::load32(p + 8);
    const u16 half = le::load16(p + 12);
    const u32 stacks = le::load32(p + 16);
    std::vector<std::vector<u8>> out;
    {
      std::lock_guard lk(statsMu);
      AucBox& b = auctions[s.stats.uniqueNo];
      AucSlot* at = slot >= 0 && slot < 8 ? &b.slots[static_cast<std::size_t>(slot)] : nullptr;
      auto answer = [&](std::int8_t result, int n, const AucSlot* box, std::int8_t status = 0) {
        out.push_back(aucRecord(p, n, result, status, box));
      };
      switch (com) {
        case 2:
        case 3:
        case 5: answer(1, slot, nullptr); break;
        case 4: answer(1, -1, nullptr, 1); break;  // the market number in ResultStatus
        case 10:
          if (slot == -1)
            for (int i = 0; i < 8; ++i) answer(1, i, &b.slots[static_cast<std::size_t>(i)]);
          else if (at) answer(1, slot, at);
          else answer(-3, slot, nullptr);
          break;
        case 11:  // list: the carried item at the work place, on sale at once
          if (!at) answer(-3, slot, nullptr);
          else if (at->stat != NONE) answer(-5, slot, at);
          else {
            *at = {LOTIN_DONE, s.ownName, carriedItem(s, half), static_cast<u8>(stacks), 0, price, 1, b.nextLot++, nowSec(s)};
            answer(1, slot, at);
          }
          break;
        case 12:  // withdraw a listing
          if (!at) answer(-3, slot, nullptr);
          else if (at->stat != LOTIN_DONE) answer(-38, slot, at);
          else {
            at->stat = CANCEL_DONE;
            answer(1, slot, at);
          }
          break;
        case 13:
          if (at) answer(1, slot, at);
          else answer(-3, slot, nullptr);
          break;
        case 14:  // bid: won at the price bid
          if (!at) answer(-3, slot, nullptr);
          else if (at->stat != NONE) answer(-5, slot, at);
          else {
            *at = {BID_SUCCESS, "", half, static_cast<u8>(stacks), 0, price, 1, b.nextLot++, nowSec(s)};
            answer(1, slot, at);
          }
          break;
        case 15:  // collect what was bought or withdrawn
        case 16:  // clear a finished slot
          if (!at) answer(-3, slot, nullptr);
          else if (at->stat == NONE || (com == 15 && at->stat == LOTIN_DONE)) answer(-5, slot, at);
          else {
            *at = {};
            answer(1, slot, at);
          }
          break;
        default: break;
      }
    }
    if (out.empty()) note(s, "   no such auction request: not answered");
    for (std::vector<u8>& r : out) {
      const std::string what = "AUC Command=" + std::to_string(r[4]) + " AucWorkIndex=" +
                               std::to_string(static_cast<std::int8_t>(r[5])) + " Result=" +
                               std::to_string(static_cast<std::int8_t>(r[6])) + " Stat=" + std::to_string(r[20]);
      queue(s, std::move(r), what);
    }
  }

  // ---- the bazaar, the map group and tracking -------------------------------------------------

  const ZoneScenario::Bazaar* bazaarOf(u32 uniqueNo) const {
    for (const ZoneScenario::Bazaar& b : scenario.bazaars)
      if (b.uniqueNo == uniqueNo) return &b;
    return nullptr;
  }

  // The tax a buyer pays on top of the price, worked in full: price x count x rate / 10000 rounded
  // down, at least 1 when a rate and a count apply, at most 2^32 - 1.
  static u32 bazaarTax(u32 price, u32 count, u16 rate) {
    if (rate == 0 || count == 0) return 0;
    const unsigned __int128 t = static_cast<unsigned __int128>(price) * count * rate / 10000u;
    if (t == 0) return 1;
    return t > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(t);
  }

  static void putName(std::vector<u8>& r, std::size_t at, const std::string& name) {
    std::memcpy(&r[at], name.data(), std::min<std::size_t>(name.size(), 16));
  }

  // The owner's entries by place, one list record each, sold-out ones with ItemNum 0; the
  // session browses that bazaar from now on.
  void answerBazaarList(Session& s, u32 uniqueNo) {
    if (!bazaarOf(uniqueNo)) {
      s.browsing.reset();
      note(s, "   no bazaar of " + hex32(uniqueNo) + ": nothing to send");
      return;
    }
    s.browsing = uniqueNo;
    std::vector<ZoneScenario::BazaarItem> e;
    for (const ZoneScenario::BazaarItem& x : bazaarItems)
      if (x.uniqueNo == uniqueNo) e.push_back(x);
    std::sort(e.begin(), e.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
    for (const ZoneScenario::BazaarItem& x : e) {
      std::vector<u8> r = record(GP_SERV_COMMAND_BAZAAR_LIST, 44);
      le::store32(&r[4], x.price);
      le::store32(&r[8], x.count);
      le::store16(&r[12], scenario.bazaarTax);
      le::store16(&r[14], x.itemNo);
      r[16] = x.index;
      queue(s, std::move(r),
            "BAZAAR_LIST ItemIndex=" + std::to_string(x.index) + " ItemNo=" + std::to_string(x.itemNo) + " ItemNum=" +
                std::to_string(x.count) + " Price=" + std::to_string(x.price) + " TaxRate=" + std::to_string(scenario.bazaarTax));
    }
  }

  // A purchase from the browsed bazaar: with a count of 1 to what is left, the stock goes down
  // and the buyer gets State 0 (with the owner's name) and the sale (BAZAAR_SELL, with its own
  // name); otherwise State 1.
  void answerBazaarBuy(Session& s, const u8* p) {
    const u8 index = p[4];
    const u32 count = le::load32(p + 8);
    const ZoneScenario::Bazaar* owner = s.browsing ? bazaarOf(*s.browsing) : nullptr;
    ZoneScenario::BazaarItem* item = nullptr;
    for (ZoneScenario::BazaarItem& x : bazaarItems)
      if (owner && x.uniqueNo == owner->uniqueNo && x.index == index) item = &x;
    std::string why;
    if (!owner) why = "no bazaar browsed";
    else if (!item) why = "no entry at " + std::to_string(index);
    else if (count == 0 || count > item->count)
      why = std::to_string(count) + " wanted, " + std::to_string(item->count) + " left";
    std::vector<u8> r = record(GP_SERV_COMMAND_BAZAAR_BUY, 24);
    if (!why.empty()) {
      le::store32(&r[4], kBazaarBuyErr);
      if (owner) putName(r, 8, owner->name);
      queue(s, std::move(r), "BAZAAR_BUY State=1 (" + why + ")");
      return;
    }
    item->count -= count;
    const u32 tax = bazaarTax(item->price, count, scenario.bazaarTax);
    const u64 total = static_cast<u64>(item->price) * count + tax;
    le::store32(&r[4], kBazaarBuyOk);
    putName(r, 8, owner->name);
    queue(s, std::move(r),
          "BAZAAR_BUY State=0: " + std::to_string(count) + " of item " + std::to_string(item->itemNo) + " at " +
              std::to_string(item->price) + ", tax " + std::to_string(tax) + ", " + std::to_string(total) + " in all");
    std::vector<u8> sold = record(GP_SERV_COMMAND_BAZAAR_SELL, 36);
    le::store32(&sold[4], s.stats.uniqueNo);
    le::store32(&sold[8], count);
    le::store16(&sold[12], s.actIndex);
    le::store16(&sold[14], owner->actIndex);
    putName(sold, 16, s.charName);
    sold[32] = index;
    queue(s, std::move(sold),
          "BAZAAR_SELL ItemIndex=" + std::to_string(index) + " ItemNum=" + std::to_string(count) + " left=" +
              std::to_string(item->count));
  }

  // The members in the asked zone (its low 16 bits, as the answer's zone), one answer each.
  void answerMapGroup(Session& s, u32 zoneNo) {
    const auto zone = static_cast<std::int16_t>(zoneNo & 0xFFFFu);
    int n = 0;
    for (const ZoneScenario::MapMember& m : scenario.mapMembers) {
      if (m.zone != zone) continue;
      std::vector<u8> r = record(GP_SERV_COMMAND_MAP_GROUP, 24);
      le::store32(&r[4], m.uniqueNo);
      le::store16(&r[8], static_cast<u16>(m.zone));
      le::storeF32(&r[12], m.x);
      le::storeF32(&r[16], m.y);
      le::storeF32(&r[20], m.z);
      queue(s, std::move(r), "MAP_GROUP uniqueID=" + hex32(m.uniqueNo) + " zone=" + std::to_string(m.zone));
      ++n;
    }
    if (n == 0) note(s, "   no member in zone " + std::to_string(zone) + ": nothing to send");
  }

  std::vector<u8> trackingState(u32 state) {
    std::vector<u8> r = record(GP_SERV_COMMAND_TRACKING_STATE, 8);
    le::store32(&r[4], state);
    return r;
  }

  // The list: LIST_START, one entry a trackable character (its map position the whole units of
  // x and z), LIST_END.
  void answerTrackingList(Session& s) {
    queue(s, trackingState(kTrackingListStart), "TRACKING_STATE LIST_START");
    for (const ZoneScenario::Trackable& t : scenario.trackables) {
      std::vector<u8> r = record(GP_SERV_COMMAND_TRACKING_LIST, 28);
      le::store32(&r[4], u32{t.actIndex} | u32{t.level} << 16 | u32{t.type} << 24);
      le::store16(&r[8], static_cast<u16>(static_cast<std::int16_t>(t.x)));
      le::store16(&r[10], static_cast<u16>(static_cast<std::int16_t>(t.z)));
      putName(r, 12, t.name);
      queue(s, std::move(r), "TRACKING_LIST ActIndex=" + std::to_string(t.actIndex) + " Level=" + std::to_string(t.level));
    }
    queue(s, trackingState(kTrackingListEnd),
          "TRACKING_STATE LIST_END (" + std::to_string(scenario.trackables.size()) + " characters)");
  }

  const ZoneScenario::Trackable* trackable(u16 actIndex) const {
    for (const ZoneScenario::Trackable& t : scenario.trackables)
      if (t.actIndex == actIndex) return &t;
    return nullptr;
  }

  void queueTrackingPos(Session& s, const ZoneScenario::Trackable* t, u32 state, const char* name) {
    std::vector<u8> r = record(GP_SERV_COMMAND_TRACKING_POS, 24);
    if (t) {
      le::storeF32(&r[4], t->x);
      le::storeF32(&r[8], t->y);
      le::storeF32(&r[12], t->z);
      r[16] = t->level;
    }
    le::store32(&r[20], state);
    queue(s, std::move(r), std::string("TRACKING_POS ") + name + (t ? " ActIndex=" + std::to_string(t->actIndex) : ""));
  }

  // Tracking starts with the target's position (START), or LOSE for an index the list does not
  // name; its end answers END with the position last sent.
  void answerTrackingStart(Session& s, u32 actIndex) {
    const ZoneScenario::Trackable* t = trackable(static_cast<u16>(actIndex));
    if (t) s.tracked = t->actIndex;
    else s.tracked.reset();
    queueTrackingPos(s, t, t ? kTrackingPosStart : kTrackingPosLose, t ? "START" : "LOSE");
  }
  void answerTrackingEnd(Session& s) {
    const ZoneScenario::Trackable* t = s.tracked ? trackable(*s.tracked) : nullptr;
    s.tracked.reset();
    queueTrackingPos(s, t, kTrackingPosEnd, "END");
  }

  void keepRequest(const Session& s, const u8* p, unsigned size) {
    std::lock_guard lk(statsMu);
    requestLog.push_back({s.stats.number, subId(p), std::vector<u8>(p, p + size)});
    if (requestLog.size() > kZoneRequestsKept) requestLog.pop_front();
  }

  // ---- the log-in ----------------------------------------------------------------------------

  // Checks a log-in request; the key it was made with, or why it is refused.
  std::optional<std::array<u8, 16>> checkLogin(const u8* p, unsigned size, std::string* why, std::string* source,
                                               std::optional<ZoneTicket>* ticket) {
    if (size < kLoginSize) {
      *why = "a log-in request of " + std::to_string(size) + " bytes (92 wanted)";
      return std::nullopt;
    }
    unsigned sum = 0;
    for (unsigned i = 8; i < kLoginSize; ++i) sum += p[i];
    if ((sum & 0xFFu) != p[4]) {
      *why = "LoginPacketCheck does not match the request";
      return std::nullopt;
    }
    const u32 unique = le::load32(p + 12);
    auto matches = [&](const std::array<u8, 16>& key) {
      const std::array<u8, 16> k = effectiveKey(key);
      u8 in[31];
      std::memcpy(in, p + 49, 15);  // the account, 15 bytes as the ticket takes them
      std::memcpy(in + 15, k.data(), 16);
      const std::array<u8, 16> t = md5(in, sizeof in);
      std::memset(in, 0, sizeof in);
      return std::equal(t.begin(), t.end(), p + 64);
    };
    *ticket = host.sessions().zoneTicket(unique);
    if (*ticket) {
      // This entry's key or a later one's (a log-in taken again keeps its entry).
      for (int n = (*ticket)->entry; const std::array<u8, 16>* k = (*ticket)->entryKey(n); ++n) {
        if (!matches(*k)) continue;
        host.sessions().takeZoneEntry(unique, n);
        *source = n == 0 ? "lobby" : "lobby entry " + std::to_string(n + 1);
        return effectiveKey(*k);
      }
    }
    if (matches(scenario.key)) {
      *source = "configured";
      return effectiveKey(scenario.key);
    }
    *why = *ticket ? "the ticket matches neither the lobby's key nor the configured one"
                   : "the ticket does not match the configured key (the lobby registered no key for the character)";
    return std::nullopt;
  }

  // A log-in request in a plain datagram of a session not yet answered, or answered with a
  // record the client did not take.
  bool login(Session& s, const u8* p, unsigned size, const u8* head) {
    std::string why, source;
    std::optional<ZoneTicket> ticket;
    const u32 unique = size >= 16 ? le::load32(p + 12) : 0;
    const std::string account = size >= 64 ? text(p + 49, 15) : std::string();
    const auto key = checkLogin(p, size, &why, &source, &ticket);
    const std::string who = "unique=" + std::to_string(unique) + " account=" + shown(account);
    if (!key) {
      if (why != s.loginRefused) note(s, "<- LOGIN " + who + " refused: " + why);
      s.loginRefused = why;
      return false;
    }
    const bool again = s.stats.number != 0;
    if (!again) s.stats.number = ++logins;
    s.loginRefused.clear();
    s.key = *key;
    keyState(&s.acv, s.key, codec);
    if (!again) {
      const u32 a = rng(), b = rng();
      s.certificate = {static_cast<s32>(a | 1u), static_cast<s32>(b)};
    }
    s.stats.state = ZoneSessionStats::answered;
    s.stats.uniqueNo = unique;
    s.pending.clear();
    s.known.clear();
    s.atFired.assign(scenario.triggers.size(), false);
    s.everyNext.clear();
    for (const ZoneTrigger& t : scenario.triggers) s.everyNext.push_back(t.ms);

    // The log-in record: the scenario's, and what it left to the request and the head.
    std::vector<u8> r = scenario.login;
    if (!scenario.loginFieldSet(kLoginUniqueNo, 4)) le::store32(&r[kLoginUniqueNo], unique);
    if (!scenario.loginFieldSet(kLoginName, 16)) {
      std::string name = ticket ? ticket->character : std::string();
      if (name.empty()) name = text(p + 34, 15);
      if (name.empty() || name == " ") name = account;
      std::memset(&r[kLoginName], 0, 16);
      std::memcpy(&r[kLoginName], name.data(), std::min<std::size_t>(name.size(), 15));
    }
    s.ownName = text(&r[kLoginName], 15);
    const GP_GAME_PACKET_HEAD* h = GP_GAME_PACKET_HEAD::at(head);
    if (!scenario.loginFieldSet(kLoginNtTime, 4)) le::store32(&r[kLoginNtTime], h->ntTime() % 1000u);
    if (!scenario.loginFieldSet(kLoginNtTimeSec, 4)) {
      // The server's clock: the client's own once it holds one a server gave (so a second
      // log-in goes on from the first); a client clock still counting from its start is put on
      // the service's calendar from the console's stepped battery clock (2002-05-16 12:00 UTC),
      // so the zone comes up in daylight.
      u32 sec = h->GameTime();
      if (sec < kServerClockBase) sec += kServerClockBase;
      le::store32(&r[kLoginNtTimeSec], sec);
    }
    if (!scenario.loginFieldSet(kLoginGameTime, 4)) le::store32(&r[kLoginGameTime], le::load32(&r[kLoginNtTimeSec]));
    le::store32(&r[kLoginCertificate], static_cast<u32>(s.certificate[0]));
    le::store32(&r[kLoginCertificate + 4], static_cast<u32>(s.certificate[1]));
    s.charName = text(&r[kLoginName], 15);
    s.actIndex = le::load16(&r[kLoginActIndex]);
    s.browsing.reset();
    s.tracked.reset();
    s.base = clockOf(le::load32(&r[kLoginNtTimeSec]), le::load32(&r[kLoginNtTime]));
    s.gameTime = le::load32(&r[kLoginGameTime]);
    s.silenceUntil = 0;
    if (fault(ZoneFault::silence)) s.silenceUntil = fault(ZoneFault::silence)->f.value;

    const u32 zoneNo = le::load32(&r[kLoginZoneNo]);
    note(s, std::string("<- LOGIN ") + who + " ticket=" + source + (again ? " (again: the last record was not taken)" : "") +
                " -> LOGIN zone=" + std::to_string(zoneNo) + " map=" + std::to_string(le::load16(&r[kLoginMapNumber])) +
                " act=" + std::to_string(le::load16(&r[kLoginActIndex])) + ", ENTERZONE");
    s.pending.push_back({std::move(r)});
    s.loginPending = true;
    std::vector<u8> e = record(GP_SERV_COMMAND_ENTERZONE, 36);
    if (scenario.enterZoneSet) std::copy(scenario.enterZone.begin(), scenario.enterZone.end(), e.begin() + 4);
    else if (zoneNo < 256) e[4 + zoneNo / 8] = static_cast<u8>(1u << (zoneNo % 8));
    s.pending.push_back({std::move(e)});
    fireOn(s, GP_CLI_COMMAND_LOGIN);
    return true;
  }

  // ---- the client's requests -----------------------------------------------------------------

  void fireOn(Session& s, u32 command) {
    for (std::size_t i = 0; i < scenario.triggers.size(); ++i) {
      const ZoneTrigger& t = scenario.triggers[i];
      if (t.kind == ZoneTrigger::on && t.command == command && (!t.session || t.session == s.stats.number))
        fire(s, t, "on " + zoneClientCommandName(command));
    }
  }

  // One new sub-packet of the client's.
  void request(Session& s, const u8* p, unsigned size, bool plain, const u8* head) {
    const u16 id = subId(p);
    ++s.stats.subPackets;
    const std::string name = id < GP_CLI_COMMAND_END ? zoneClientCommandName(id) : "command " + std::to_string(id);
    auto line = [&](const std::string& more) { note(s, "<- " + name + more); };
    auto shortOf = [&](unsigned need) {
      if (size >= need) return false;
      line(" of " + std::to_string(size) + " bytes (" + std::to_string(need) + " wanted): not answered");
      return true;
    };
    if (id != GP_CLI_COMMAND_LOGIN) keepRequest(s, p, size);
    switch (id) {
      case GP_CLI_COMMAND_LOGIN:
        if (!plain) {
          line(" in an enciphered datagram: ignored");
        } else if (s.loginPending) {
          line(" (repeated: the log-in record is on its way)");
        } else {
          login(s, p, size, head);
        }
        keepRequest(s, p, size);  // with the session the log-in opened
        return;
      case GP_CLI_COMMAND_BLACK_LIST:
        line("");
        answerBlackList(s);
        break;
      case GP_CLI_COMMAND_BLACK_EDIT:
        if (shortOf(28)) break;
        line(" ID=" + hex32(le::load32(p + 4)) + " Name=" + shown(text(p + 8, 15)) +
             " Mode=" + std::to_string(static_cast<std::int8_t>(p[24])));
        answerBlackEdit(s, p);
        break;
      case GP_CLI_COMMAND_SHOP_REQ:
        if (shortOf(8)) break;
        line(" offset=" + std::to_string(p[6]));
        answerShopList(s, p[6]);
        break;
      case GP_CLI_COMMAND_SHOP_BUY:
        if (shortOf(16)) break;
        line(" ShopItemIndex=" + std::to_string(le::load16(p + 10)) + " ItemNum=" + std::to_string(le::load32(p + 4)) +
             " PropertyItemIndex=" + std::to_string(p[12]));
        answerShopBuy(s, p);
        break;
      case GP_CLI_COMMAND_SHOP_SELL_REQ:
        if (shortOf(12)) break;
        line(" ItemNo=" + std::to_string(le::load16(p + 8)) + " ItemNum=" + std::to_string(le::load32(p + 4)) +
             " ItemIndex=" + std::to_string(p[10]));
        answerShopSell(s, p);
        break;
      case GP_CLI_COMMAND_SHOP_SELL_SET:
        if (shortOf(8)) break;
        line(" SellFlg=" + std::to_string(le::load16(p + 4)));
        break;
      case GP_CLI_COMMAND_GUILD_BUYLIST:
      case GP_CLI_COMMAND_GUILD_SELLLIST:
        line("");
        answerGuildList(s, id == GP_CLI_COMMAND_GUILD_BUYLIST ? 0 : 1);
        break;
      case GP_CLI_COMMAND_GUILD_BUY:
      case GP_CLI_COMMAND_GUILD_SELL:
        if (shortOf(8)) break;
        line(" ItemNo=" + std::to_string(le::load16(p + 4)) + " Count=" + std::to_string(p[6]) +
             " Trade=" + std::to_string(p[7]));
        answerGuildTrade(s, p, id == GP_CLI_COMMAND_GUILD_BUY ? 0 : 1);
        break;
      case GP_CLI_COMMAND_COMBINE_ASK:
        if (shortOf(36)) break;
        line(" HashNo=" + std::to_string(p[4]) + " Crystal=" + std::to_string(le::load16(p + 6)) +
             " Items=" + std::to_string(p[9]));
        answerCombine(s, p);
        break;
      case GP_CLI_COMMAND_BAZAAR_LIST:
        if (shortOf(12)) break;
        line(" UniqueNo=" + hex32(le::load32(p + 4)) + " ActIndex=" + std::to_string(le::load16(p + 8)));
        answerBazaarList(s, le::load32(p + 4));
        break;
      case GP_CLI_COMMAND_BAZAAR_BUY:
        if (shortOf(12)) break;
        line(" BazaarItemIndex=" + std::to_string(p[4]) + " BuyNum=" + std::to_string(le::load32(p + 8)));
        answerBazaarBuy(s, p);
        break;
      case GP_CLI_COMMAND_BAZAAR_EXIT:
        line("");
        s.browsing.reset();
        break;
      case GP_CLI_COMMAND_BAZAAR_OPEN:
        line("");
        break;
      case GP_CLI_COMMAND_BAZAAR_ITEMSET:
        if (shortOf(12)) break;
        line(" ItemIndex=" + std::to_string(p[4]) + " Price=" + std::to_string(le::load32(p + 8)));
        break;
      case GP_CLI_COMMAND_BAZAAR_CLOSE:
        if (shortOf(8)) break;
        line(" AllListClearFlg=" + std::to_string(le::load32(p + 4)));
        break;
      case GP_CLI_COMMAND_MAP_GROUP:
        if (shortOf(8)) break;
        line(" ZoneNo=" + std::to_string(le::load32(p + 4)));
        answerMapGroup(s, le::load32(p + 4));
        break;
      case GP_CLI_COMMAND_TRACKING_LIST:
        if (shortOf(8)) break;
        line(" SendFlg=" + std::to_string(le::load32(p + 4)));
        answerTrackingList(s);
        break;
      case GP_CLI_COMMAND_TRACKING_START:
        if (shortOf(8)) break;
        line(" ActIndex=" + std::to_string(le::load32(p + 4)));
        answerTrackingStart(s, le::load32(p + 4));
        break;
      case GP_CLI_COMMAND_TRACKING_END:
        if (shortOf(8)) break;
        line("");
        answerTrackingEnd(s);
        break;
      case GP_CLI_COMMAND_ITEM_TRADE_REQ:
        if (shortOf(12)) break;
        line(" UniqueNo=" + hex32(le::load32(p + 4)) + " ActIndex=" + std::to_string(le::load16(p + 8)));
        answerTradeReq(s, p);
        break;
      case GP_CLI_COMMAND_ITEM_TRADE_RES:
        if (shortOf(12)) break;
        line(" Kind=" + std::to_string(le::load32(p + 4)) + " TradeCounter=" + std::to_string(le::load16(p + 8)));
        answerTradeRes(s, p, [&](const std::string& w) { note(s, w); });
        break;
      case GP_CLI_COMMAND_ITEM_TRADE_LIST:
        if (shortOf(12)) break;
        line(" ItemNum=" + std::to_string(le::load32(p + 4)) + " ItemNo=" + std::to_string(le::load16(p + 8)) +
             " ItemIndex=" + std::to_string(p[10]) + " TradeIndex=" + std::to_string(p[11]));
        answerTradeList(s, p, [&](const std::string& w) { note(s, w); });
        break;
      case GP_CLI_COMMAND_TROPHY_ENTRY:
      case GP_CLI_COMMAND_TROPHY_ABSENCE:
        if (shortOf(6)) break;
        line(" TrophyItemIndex=" + std::to_string(p[4]) +
             (id == GP_CLI_COMMAND_TROPHY_ENTRY ? " PropertyItemIndex=" + std::to_string(p[5]) : std::string()));
        answerTrophy(s, p, id == GP_CLI_COMMAND_TROPHY_ENTRY, [&](const std::string& w) { note(s, w); });
        break;
      case GP_CLI_COMMAND_EQUIP_SET:
        if (shortOf(6)) break;
        line(" PropertyItemIndex=" + std::to_string(p[4]) + " EquipKind=" + std::to_string(p[5]));
        answerEquipSet(s, p);
        break;
      case GP_CLI_COMMAND_EQUIP_INSPECT:
        if (shortOf(12)) break;
        line(" unique=" + hex32(le::load32(p + 4)) + " act=" + std::to_string(le::load32(p + 8)));
        answerEquipInspect(s, p);
        break;
      case GP_CLI_COMMAND_INSPECT_MESSAGE:
        if (shortOf(128)) break;
        line(" sInspectMessage=" + shown(text(p + 4, 123)));
        break;
      case GP_CLI_COMMAND_SET_USERMSG:
        if (shortOf(152)) break;
        line(" type=" + std::to_string(le::load32(p + 148)) + " comment=" + shown(text(p + 4, 128)) +
             " platform=" + shown(text(p + 136, 3)) + " install=" + hex32(le::load32(p + 132)) + "/" +
             std::to_string(p[139]));
        break;
      case GP_CLI_COMMAND_PBX:
        if (shortOf(32)) break;
        line(" Command=" + std::to_string(p[4]) + " BoxNo=" + std::to_string(static_cast<std::int8_t>(p[5])) +
             " PostWorkNo=" + std::to_string(static_cast<std::int8_t>(p[6])) + " ItemWorkNo=" +
             std::to_string(static_cast<std::int8_t>(p[7])) + " ItemStacks=" + std::to_string(static_cast<s32>(le::load32(p + 8))) +
             (p[16] ? " TargetName=" + shown(text(p + 16, 16)) : std::string()));
        answerPbx(s, p);
        break;
      case GP_CLI_COMMAND_AUC:
        if (shortOf(60)) break;
        line(" Command=" + std::to_string(p[4]) + " AucWorkIndex=" + std::to_string(static_cast<std::int8_t>(p[5])) +
             " Param=" + hexOf(p + 8, 12));
        answerAuc(s, p);
        break;
      case GP_CLI_COMMAND_LOGOUT: {
        if (shortOf(28)) break;
        const u16 state = le::load16(p + 24);
        line(" state=" + std::to_string(state) + " zone=" + std::to_string(le::load32(p + 4)));
        if (state == 1 || state == 2) queueLogout(s, state, false, {}, 0);
        else queueLogout(s, 4, false, {}, 0);  // no such request: the log-out is cancelled
        break;
      }
      case GP_CLI_COMMAND_NETEND:
        s.endAfter = true;  // noted as the session closes
        break;
      case GP_CLI_COMMAND_CHARREQ:
      case GP_CLI_COMMAND_CHARREQ2: {
        if (shortOf(id == GP_CLI_COMMAND_CHARREQ ? 8 : 20)) break;
        const u16 act = le::load16(p + 4);
        line(" act=" + std::to_string(act));
        auto it = s.known.find(act);
        if (it == s.known.end()) {
          note(s, "   no character at " + std::to_string(act) + ": nothing to send");
        } else {
          // Always a full report, whatever the scenario first sent: the client asks because it
          // refused a part of one, and would refuse a part again.
          std::vector<u8> r = it->second.record;
          r[10] = static_cast<u8>((r[10] & ~kRemoved) | fullFlags(r));
          queue(s, std::move(r), recordName(it->second.record) + " act=" + std::to_string(act));
        }
        break;
      }
      case GP_CLI_COMMAND_CLISTATUS:
        line("");
        queue(s, cliStatus(s), "CLISTATUS");
        queue(s, cliStatus2(), "CLISTATUS2");
        break;
      case GP_CLI_COMMAND_POS:
        if (shortOf(24)) break;
        line(posFields(p));
        break;
      case GP_CLI_COMMAND_ACTION:
        if (shortOf(16)) break;
        line(" act=" + std::to_string(le::load16(p + 8)) + " unique=" + hex32(le::load32(p + 4)) +
             " action=" + std::to_string(le::load16(p + 10)) + " para=" + std::to_string(le::load32(p + 12)));
        break;
      case GP_CLI_COMMAND_FISHING: {
        if (shortOf(16)) break;
        const int mode = static_cast<std::int8_t>(p[14]);
        line(" mode=" + std::to_string(mode) + " para=" + std::to_string(static_cast<s32>(le::load32(p + 8))));
        if (mode < 2 || mode > 4) {
          note(s, "   no such fishing step: not answered");
          break;
        }
        std::vector<u8> r = ownStatus(s);
        r[48] = scenario.fishing[static_cast<std::size_t>(mode - 2)];
        queueOwnStatus(s, std::move(r));
        break;
      }
      case GP_CLI_COMMAND_SCENARIOITEM: {
        if (shortOf(76)) break;
        line("");
        // The items the session sent, with the not-looked-at words as the client now reports them.
        std::vector<u8> r = s.scenarioItems.empty() ? record(GP_SERV_COMMAND_SCENARIOITEM, 132) : s.scenarioItems;
        std::memcpy(&r[68], p + 8, 64);
        s.scenarioItems = r;
        queue(s, std::move(r), "SCENARIOITEM");
        break;
      }
      case GP_CLI_COMMAND_REQCONQUEST:
        line("");
        queue(s, conquest(), "CONQUEST");
        break;
      case GP_CLI_COMMAND_FRAGMENTS:
        if (shortOf(24)) break;
        motdRequest(s, p, line);
        break;
      case GP_CLI_COMMAND_MAPRECT:
        line("");
        queueLogout(s, 2, false, {}, 0);
        break;
      case GP_CLI_COMMAND_EVENTEND: {
        if (shortOf(20)) break;
        const u16 mode = le::load16(p + 14);
        line(" event=" + std::to_string(le::load16(p + 16)) + " para=" + std::to_string(le::load16(p + 18)) +
             " mode=" + std::to_string(mode) + " end=" + hex32(le::load32(p + 8)) + " unique=" +
             hex32(le::load32(p + 4)) + " act=" + std::to_string(le::load16(p + 12)));
        if (mode <= 1) queueUcOff(s, mode);
        break;
      }
      case GP_CLI_COMMAND_EFFECTEND:
        if (shortOf(8)) break;
        line(" effectpara=" + std::to_string(le::load32(p + 4)));
        break;
      case GP_CLI_COMMAND_BUFFCANCEL:
        if (shortOf(8)) break;
        line(" BuffNo=" + std::to_string(le::load16(p + 4)));
        break;
      case GP_CLI_COMMAND_EVENTENDXZY:
        if (shortOf(32)) break;
        line(" event=" + std::to_string(le::load16(p + 24)) + " para=" + std::to_string(le::load16(p + 26)) +
             " end=" + hex32(le::load32(p + 20)) + " unique=" + hex32(le::load32(p + 16)) + " act=" +
             std::to_string(le::load16(p + 28)));
        queueUcOff(s, 1);
        break;
      case GP_CLI_COMMAND_GM:
        line(" Command=" + shown(text(p + 4, size - 4)));
        break;
      case GP_CLI_COMMAND_GMCOMMAND:
        if (shortOf(12)) break;
        line(" GMUniqueNo=" + hex32(le::load32(p + 4)) + " Mes=" + shown(text(p + 8, size - 8)));
        break;
      case GP_CLI_COMMAND_PREFERENCE_READ:
        line("");
        answerPreferenceRead(s);
        break;
      case GP_CLI_COMMAND_PREFERENCE_SAVE:
        if (shortOf(64)) break;
        line(" ContentLen=" + std::to_string(static_cast<s32>(le::load32(p + 4))) +
             " SegmentIndex=" + std::to_string(static_cast<s32>(le::load32(p + 8))) +
             " SendDone=" + std::to_string(p[62]));
        keepPreferenceSave(s, p);
        break;
      case GP_CLI_COMMAND_PASSWARDS:
        // The password an event script asked for never reaches the transcript.
        line(size >= 28 ? " String=********" : " (short)");
        break;
      default:
        line(" (" + std::to_string(id) + ", " + std::to_string(size) + " bytes)");
        break;
    }
    if (id < GP_CLI_COMMAND_END) fireOn(s, id);
  }

  void queueUcOff(Session& s, u32 mode) {
    std::vector<u8> r = record(GP_SERV_COMMAND_EVENTUCOFF, 8);
    le::store32(&r[4], mode);
    queue(s, std::move(r), "EVENTUCOFF mode=" + std::to_string(mode));
  }

  template <class Line>
  void motdRequest(Session& s, const u8* p, const Line& line) {
    const u8 command = p[4];
    const u32 signature = le::load32(p + 8);
    const std::string& m = motd ? *motd : std::string();
    const u8 total = static_cast<u8>((m.size() + kMotdFragment - 1) / kMotdFragment);
    const s32 stamp = static_cast<s32>(motdStamp);
    bool known = false;
    for (u32 sig : kMotdSignatures) known = known || sig == signature;
    if (command == 1) {
      line(" query");
      if (!known || m.empty()) {
        queue(s, fragments(1, -1, 0, 0, signature, 0, 0, "", 0), "FRAGMENTS no message");
      } else {
        queue(s, fragments(1, 0, 0, total, signature, stamp, 0, "", static_cast<s32>(m.size())),
              "FRAGMENTS " + std::to_string(m.size()) + " bytes in " + std::to_string(total));
      }
    } else if (command == 3) {
      const u8 no = p[6];
      line(" fragment " + std::to_string(no));
      if (!known || m.empty() || no == 0 || no > total || static_cast<s32>(le::load32(p + 12)) != stamp) {
        queue(s, fragments(3, -1, no, total, signature, 0, 0, "", 0), "FRAGMENTS refused");
      } else {
        const std::size_t off = (no - 1u) * kMotdFragment;
        const std::string part = m.substr(off, kMotdFragment);
        queue(s, fragments(3, 0, no, total, signature, stamp, static_cast<s32>(off), part, static_cast<s32>(part.size())),
              "FRAGMENTS " + std::to_string(no) + "/" + std::to_string(total));
      }
    } else {
      line(" command " + std::to_string(command) + ": not answered");
    }
  }

  // ---- the scenario's triggers -----------------------------------------------------------------

  void fire(Session& s, const ZoneTrigger& t, const std::string& why) {
    const std::string saved = s.trigger;
    s.trigger = why;
    const ZoneAction& a = t.action;
    switch (a.kind) {
      case ZoneAction::charPc:
      case ZoneAction::charNpc: {
        const u16 act = le::load16(&a.record[8]);
        std::vector<u8> r = a.record;
        // The game clock now: the log-in's, moved on by the session's time.
        if (a.timeNow && r.size() >= 60) le::store32(&r[56], s.gameTime + static_cast<u32>(elapsed(s) / 1000u));
        s.known[act] = {a.kind == ZoneAction::charNpc, r};
        queue(s, std::move(r), recordName(a.record) + " act=" + std::to_string(act));
        break;
      }
      case ZoneAction::move: {
        auto it = s.known.find(a.actIndex);
        if (it == s.known.end()) {
          note(s, why + " move: no character at " + std::to_string(a.actIndex));
          break;
        }
        std::vector<u8> r = it->second.record;
        const u8 full = r[10];
        for (std::size_t i = 0; i < a.patch.size(); ++i)
          r[4 + i] = static_cast<u8>((r[4 + i] & ~a.mask[i]) | (a.patch[i] & a.mask[i]));
        it->second.record = r;
        it->second.record[10] = full;  // the copy a character request gets stays a full report
        queue(s, std::move(r), "move act=" + std::to_string(a.actIndex));
        break;
      }
      case ZoneAction::remove: {
        auto it = s.known.find(a.actIndex);
        std::vector<u8> r;
        if (it != s.known.end()) {
          r = it->second.record;
          s.known.erase(it);
        } else {
          r = record(GP_SERV_COMMAND_CHAR_NPC, 56);
          le::store16(&r[8], a.actIndex);
        }
        r[10] = 0x20;  // removal
        queue(s, std::move(r), "remove act=" + std::to_string(a.actIndex));
        break;
      }
      case ZoneAction::serverstatus: {
        std::vector<u8> r = a.record;
        if (a.ownUnique) le::store32(&r[36], s.stats.uniqueNo);
        queueOwnStatus(s, std::move(r));
        break;
      }
      case ZoneAction::grouptbl: {
        std::vector<u8> r = a.record;
        if (a.ownUnique) le::store32(&r[8], s.stats.uniqueNo);
        if (a.ownIndex) le::store16(&r[12], le::load16(&scenario.login[kLoginActIndex]));
        queue(s, std::move(r), recordName(a.record));
        break;
      }
      case ZoneAction::blacklist:
        heldBlackList(s, a.record);
        queue(s, a.record, recordName(a.record));
        break;
      case ZoneAction::postarrive:
        heldArrival(s, a.record);
        note(s, why + " postarrive From=" + shown(text(&a.record[20], 15)) + " ItemNo=" + std::to_string(le::load16(&a.record[48])));
        break;
      case ZoneAction::scenarioitem:
        s.scenarioItems = a.record;
        queue(s, a.record, recordName(a.record));
        break;
      case ZoneAction::logout:
        queueLogout(s, a.logoutState, a.logoutAddress, a.logoutIp, a.logoutPort);
        break;
      case ZoneAction::motd:
        motd = a.motdText;
        ++motdStamp;
        note(s, why + " motd: " + std::to_string(a.motdText.size()) + " bytes");
        break;
      case ZoneAction::fault:
        arm(a.faultSpec, &s);
        note(s, why + " fault " + zoneFaultName(a.faultSpec.kind) + (a.faultSpec.value ? " " + std::to_string(a.faultSpec.value) : "") +
                    (a.faultSpec.times ? " times " + std::to_string(a.faultSpec.times) : ""));
        break;
      default: {
        std::vector<u8> r = a.record;
        heldGameState(s, r);
        const std::string name = recordName(r);
        queue(s, std::move(r), name);
        break;
      }
    }
    s.trigger = saved;
  }

  void fireTimes(Session& s) {
    const u64 t = elapsed(s);
    for (std::size_t i = 0; i < scenario.triggers.size(); ++i) {
      const ZoneTrigger& z = scenario.triggers[i];
      if (z.session && z.session != s.stats.number) continue;
      if (z.kind == ZoneTrigger::at && !s.atFired[i] && t >= z.ms) {
        s.atFired[i] = true;
        fire(s, z, "at " + std::to_string(z.ms));
      } else if (z.kind == ZoneTrigger::every && t >= s.everyNext[i]) {
        while (s.everyNext[i] <= t) s.everyNext[i] += z.ms;
        fire(s, z, "every " + std::to_string(z.ms));
      }
    }
  }

  // ---- receiving -----------------------------------------------------------------------------

  // Frees the records the client's acknowledgement covers.
  void acknowledge(Session& s, u16 ack) {
    if (!s.stats.checkCnt || newer(ack, s.stats.checkCnt)) s.stats.checkCnt = ack;
    while (!s.pending.empty()) {
      const u16 sent = subSendCnt(s.pending.front().bytes.data());
      if (sent == 0 || static_cast<u16>(ack - sent) >= 0x8000u) break;
      if (subId(s.pending.front().bytes.data()) == GP_SERV_COMMAND_LOGIN) s.loginPending = false;
      s.pending.pop_front();
    }
    // A record sent after one still waiting may be covered too.
    for (auto it = s.pending.begin(); it != s.pending.end();) {
      const u16 sent = subSendCnt(it->bytes.data());
      if (sent != 0 && static_cast<u16>(ack - sent) < 0x8000u) {
        if (subId(it->bytes.data()) == GP_SERV_COMMAND_LOGIN) s.loginPending = false;
        it = s.pending.erase(it);
      } else {
        ++it;
      }
    }
  }

  // The sub-packets of a taken datagram, each new one passed on once.
  void walk(Session& s, const u8* body, std::size_t len, bool plain, const u8* head, u16 youBefore, bool haveBefore) {
    std::size_t at = 0;
    while (at + 4 <= len) {
      const u8* p = body + at;
      const unsigned size = subSize(p);
      if (size == 0) {
        note(s, "a sub-packet of length 0: the rest of the datagram is ignored");
        return;
      }
      if (at + size > len) {
        note(s, "a sub-packet of " + std::to_string(size) + " bytes runs past the datagram: the rest is ignored");
        return;
      }
      if (haveBefore && !newer(subSendCnt(p), youBefore)) {
        ++s.stats.repeats;
      } else if (s.stats.state == ZoneSessionStats::loggingIn && subId(p) != GP_CLI_COMMAND_LOGIN) {
        // Before a log-in nothing is taken: the client sends its requests again.
      } else {
        request(s, p, size, plain, head);
        if (s.stats.state == ZoneSessionStats::ended) return;
      }
      at += size;
    }
  }

  void plainDatagram(Session*& sp, u16 port, const u8* data, std::size_t size,
                     const std::function<void(std::vector<u8>)>& reply) {
    const u8* body = data + kHead;
    std::size_t len = size - kPlainMin;
    const std::array<u8, 16> d = md5(body, len);
    if (!std::equal(d.begin(), d.end(), data + size - kDigest)) return refuse(*sp, "a plain datagram whose digest does not match");
    static const u8 kEmpty[5] = {1, 8, 0, 0, 0};  // an empty body still takes the coded form
    if (len == 5 && std::equal(body, body + 5, kEmpty)) len = 0;
    const GP_GAME_PACKET_HEAD* h = GP_GAME_PACKET_HEAD::at(data);
    const u16 cnt = h->MyCnt();
    bool hasLogin = false;
    for (std::size_t at = 0; at + 4 <= len && subSize(body + at); at += subSize(body + at))
      if (subId(body + at) == GP_CLI_COMMAND_LOGIN) hasLogin = true;
    Session* s = sp;
    if (s->stats.state == ZoneSessionStats::active || s->stats.state == ZoneSessionStats::ended) {
      if (!hasLogin) return refuse(*s, "a plain datagram after the log-in");
      close(*s, "closed: the client logs in again");
      s = sp = &fresh(port);
    } else if (s->stats.state == ZoneSessionStats::answered && s->haveYou && !newer(cnt, s->stats.youCnt)) {
      if (cnt == 1 && hasLogin) {  // the client started a new connection
        close(*s, "closed: the client started over");
        s = sp = &fresh(port);
      } else {
        return refuse(*s, "datagram " + std::to_string(cnt) + " is not newer than " + std::to_string(s->stats.youCnt));
      }
    }
    s->headSec = h->GameTime();
    s->headMs = h->ntTime();
    const bool answeredBefore = s->stats.state == ZoneSessionStats::answered;
    if (answeredBefore) acknowledge(*s, h->YouCnt());
    walk(*s, body, len, true, data, s->stats.youCnt, s->haveYou);
    if (s->stats.state != ZoneSessionStats::answered) return;  // refused: nothing taken, no answer
    ++s->stats.datagramsIn;
    s->stats.youCnt = cnt;
    s->haveYou = true;
    fireTimes(*s);
    send(*s, reply);
  }

  void codedDatagram(Session& s, const u8* data, std::size_t size, const std::function<void(std::vector<u8>)>& reply) {
    if (s.stats.state == ZoneSessionStats::ended) {
      if (!s.notedAfterEnd) note(s, "a datagram after NETEND: not answered");
      s.notedAfterEnd = true;
      return;
    }
    if (s.stats.state != ZoneSessionStats::answered && s.stats.state != ZoneSessionStats::active)
      return refuse(s, "an enciphered datagram before the log-in");
    const int n = enAcvGet(textBuf.data(), static_cast<unsigned>(textBuf.size()), &s.acv, &tree, data,
                           static_cast<unsigned>(size), codec);
    if (n == 0) return refuse(s, "its digest does not match");
    if (n < static_cast<int>(kHead)) return refuse(s, "it does not decode");
    const GP_GAME_PACKET_HEAD* h = GP_GAME_PACKET_HEAD::at(textBuf.data());
    if (h->MyCertificate(0) != s.certificate[0] || h->MyCertificate(1) != s.certificate[1])
      return refuse(s, "its certificate is not the session's");
    const u16 cnt = h->MyCnt();
    if (s.haveYou && !newer(cnt, s.stats.youCnt))
      return refuse(s, "datagram " + std::to_string(cnt) + " is not newer than " + std::to_string(s.stats.youCnt));
    if (s.stats.state == ZoneSessionStats::answered) s.stats.state = ZoneSessionStats::active;
    s.headSec = h->GameTime();
    s.headMs = h->ntTime();
    acknowledge(s, h->YouCnt());
    const u16 youBefore = s.stats.youCnt;
    const bool haveBefore = s.haveYou;
    ++s.stats.datagramsIn;
    s.stats.youCnt = cnt;
    s.haveYou = true;
    walk(s, textBuf.data() + kHead, static_cast<std::size_t>(n) - kHead, false, textBuf.data(), youBefore, haveBefore);
    if (s.endAfter) {
      close(s, "<- NETEND: closed");
      return;
    }
    fireTimes(s);
    send(s, reply);
  }

  // ---- sending -------------------------------------------------------------------------------

  // Sub-packets that spoil the datagram they end (the oversize faults); empty when none is due.
  std::vector<u8> spoilers(Session& s, std::vector<u8>& plain, std::string* what) {
    std::vector<u8> extra;
    auto stamp = [&](std::vector<u8>& r) { le::store16(&r[2], s.stats.myCnt); };
    if (fault(ZoneFault::oversizeActIndex)) {
      bool login = false;
      for (std::size_t at = kHead; at + 4 <= plain.size(); at += subSize(&plain[at]))
        if (subId(&plain[at]) == GP_SERV_COMMAND_LOGIN) {
          le::store16(&plain[at + kLoginActIndex], kOversizeIndex);
          login = true;
        }
      if (!login) {
        std::vector<u8> r(76, 0);
        le::store32(&r[4], 0x00FFFFFFu);
        le::store16(&r[8], kOversizeIndex);
        r[10] = 0x1F;
        const char name[] = "Oversize";
        r.resize(72 + sizeof name, 0);
        std::memcpy(&r[72], name, sizeof name);
        zone::finishRecord(r, GP_SERV_COMMAND_CHAR_PC);
        stamp(r);
        extra.insert(extra.end(), r.begin(), r.end());
      }
      *what += login ? " the log-in record's ActIndex 1792" : " a character at 1792";
      use(ZoneFault::oversizeActIndex);
    }
    if (fault(ZoneFault::oversizeCount)) {
      for (std::size_t at = kHead; at + 4 <= plain.size(); at += subSize(&plain[at]))
        if (subId(&plain[at]) == GP_SERV_COMMAND_FRAGMENTS && plain[at + 4] == 3 && plain[at + 5] == 0) {
          le::store32(&plain[at + 20], le::load32(&plain[at + 20]) + 512);
          *what += " a fragment's size 512 bytes past its text";
          use(ZoneFault::oversizeCount);
          break;
        }
    }
    if (fault(ZoneFault::oversizeString)) {
      std::vector<u8> r(260, 'A');
      std::memset(&r[4], 0, 9);
      le::store16(&r[10], 1);  // MesNo
      const char key[] = "string2 ";
      std::memcpy(&r[13], key, sizeof key - 1);
      zone::finishRecord(r, GP_SERV_COMMAND_MESSAGE);
      stamp(r);
      extra.insert(extra.end(), r.begin(), r.end());
      *what += " a message without its end";
      use(ZoneFault::oversizeString);
    }
    if (fault(ZoneFault::oversizeZeroSize2)) {
      std::vector<u8> z = record(GP_SERV_COMMAND_SYSTEMMES, 4);
      z[1] &= 1;  // Size2 0
      std::vector<u8> m = record(GP_SERV_COMMAND_SYSTEMMES, 16);
      le::store16(&m[12], 999);
      stamp(z);
      stamp(m);
      extra.insert(extra.end(), z.begin(), z.end());
      extra.insert(extra.end(), m.begin(), m.end());
      *what += " a sub-packet of Size2 0";
      use(ZoneFault::oversizeZeroSize2);
    }
    if (fault(ZoneFault::oversizeSize2)) {
      std::vector<u8> r = record(GP_SERV_COMMAND_SYSTEMMES, 16);
      r.resize(8);  // 16 bytes announced, 8 there
      stamp(r);
      extra.insert(extra.end(), r.begin(), r.end());
      *what += " a last sub-packet past the end";
      use(ZoneFault::oversizeSize2);
    }
    return extra;
  }

  // Codes head and sub-packets into a datagram; its length, or 0 when it does not fit.
  std::size_t code(Session& s, const std::vector<u8>& plain, u8* out) {
    codecSec = s.headSec;
    codecMs = s.headMs;
    const int n = enAcvSet(out, kMaxDatagram, &s.acv, plain.data(), static_cast<unsigned>(plain.size()), &table, codec);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }

  void corrupt(Session& s, std::vector<u8>& d, std::string* what) {
    if (fault(ZoneFault::corruptHead) && s.stats.checkCnt) {
      // The head lies outside the digest: the number the client last acknowledged makes the
      // datagram stale to it, whatever it carries.
      le::store16(d.data(), s.stats.checkCnt);
      *what += " corrupt head";
      use(ZoneFault::corruptHead);
    }
    if (fault(ZoneFault::corruptBody)) {
      d[kHead + 1 + rng() % (d.size() - kHead - 1 - kDigest)] ^= static_cast<u8>(1u << (rng() % 8));
      *what += " corrupt body";
      use(ZoneFault::corruptBody);
    }
    if (fault(ZoneFault::corruptDigest)) {
      d[d.size() - 1 - rng() % kDigest] ^= static_cast<u8>(1u << (rng() % 8));
      *what += " corrupt digest";
      use(ZoneFault::corruptDigest);
    }
    if (fault(ZoneFault::corruptBitcount)) {
      // A bit count past the content, sealed with a digest that checks.
      char* c = reinterpret_cast<char*>(d.data() + kHead);
      const unsigned len = static_cast<unsigned>(d.size() - kHead);
      const unsigned content = len - static_cast<unsigned>(kDigest);
      blowfishDecryptString(&s.acv.keyStructure, c, len);
      le::store32(c + content - 4, 8u * content + 8u);
      const std::array<u8, 16> digest = md5(reinterpret_cast<const u8*>(c), content);
      std::memcpy(c + content, digest.data(), kDigest);
      blowfishEncryptString(&s.acv.keyStructure, c, len);
      *what += " corrupt bitcount";
      use(ZoneFault::corruptBitcount);
    }
    if (fault(ZoneFault::truncate)) {
      const std::size_t to = fault(ZoneFault::truncate)->f.value;
      *what += " truncate " + std::to_string(to) + (d.size() > to ? "" : " (shorter already)");
      if (d.size() > to) d.resize(to);
      use(ZoneFault::truncate);
    }
  }

  // One datagram to the client: the waiting records that fit, behind a fresh head; then the
  // faults in force decide what goes out.
  void send(Session& s, const std::function<void(std::vector<u8>)>& reply) {
    if (s.silenceUntil && elapsed(s) < s.silenceUntil) {
      if (!s.silenced) note(s, "fault silence: no answer until " + std::to_string(s.silenceUntil) + " ms");
      s.silenced = true;
      return;
    }
    if (s.silenced) note(s, "fault silence over");
    s.silenced = false;
    s.silenceUntil = 0;

    if (!s.stats.myCnt) s.stats.myCnt = 1;
    const u16 cnt = s.stats.myCnt;
    std::vector<u8> plain(kHead, 0);
    GP_GAME_PACKET_HEAD* h = GP_GAME_PACKET_HEAD::at(plain.data());
    h->SetMyCnt(cnt);
    h->SetYouCnt(s.stats.youCnt);
    h->SetntTime(s.headMs);  // the peer's clock is the client's, as its heads show it
    h->SetGameTime(s.headSec);
    h->SetPacketFlag(1);
    std::vector<Outgoing*> packed;
    for (Outgoing& o : s.pending) {
      if (plain.size() + o.bytes.size() > kHead + kPlainBodyMax) break;
      const std::size_t before = plain.size();
      plain.insert(plain.end(), o.bytes.begin(), o.bytes.end());
      if (subSendCnt(o.bytes.data()) == 0) le::store16(&plain[before + 2], cnt);  // its first datagram
      const unsigned bytes = static_cast<unsigned>(plain.size() - kHead);
      const int coded = huffman_packet_encoded_length(reinterpret_cast<const char*>(plain.data() + kHead), bytes, &table);
      if (49u + std::min<unsigned>(static_cast<unsigned>(coded), bytes) > kMaxDatagram) {
        plain.resize(before);
        break;
      }
      packed.push_back(&o);
    }
    std::string spoiled;
    std::vector<u8> extra = spoilers(s, plain, &spoiled);
    std::vector<u8> withExtra = plain;
    withExtra.insert(withExtra.end(), extra.begin(), extra.end());
    std::vector<u8> d(kMaxDatagram);
    std::size_t n = code(s, withExtra, d.data());
    if (!n && !extra.empty()) {
      spoiled += " (left out: the datagram was full)";
      n = code(s, plain, d.data());
    }
    while (!n && !packed.empty()) {  // the estimate was short: one record less
      plain.resize(plain.size() - packed.back()->bytes.size());
      packed.pop_back();
      n = code(s, plain, d.data());
    }
    if (!n) {
      note(s, "datagram " + std::to_string(cnt) + " does not code: not sent");
      return;
    }
    d.resize(n);
    for (Outgoing* o : packed)  // stamped as they went out
      if (subSendCnt(o->bytes.data()) == 0) le::store16(&o->bytes[2], cnt);
    s.stats.myCnt = nextCnt(cnt);

    std::string what;
    if (!spoiled.empty()) what += " oversize:" + spoiled;
    corrupt(s, d, &what);
    std::vector<std::vector<u8>> out;
    if (fault(ZoneFault::stale) && !s.lastSent.empty()) {
      out.push_back(s.lastSent);
      what += " stale (the last datagram again first)";
      use(ZoneFault::stale);
    }
    bool lost = false;
    if (ActiveFault* f = fault(ZoneFault::drop)) {
      lost = rng() % 100 < f->f.value;
      if (lost) what += " drop";
      use(ZoneFault::drop);
    }
    if (!lost && fault(ZoneFault::reorder)) {
      if (s.held.empty()) {
        s.held = d;
        s.heldAfter = fault(ZoneFault::reorder)->f.value;
        what += " reorder (held back)";
        use(ZoneFault::reorder);
        lost = true;
      }
    }
    if (!lost) {
      out.push_back(d);
      if (fault(ZoneFault::duplicate)) {
        out.push_back(d);
        what += " duplicate";
        use(ZoneFault::duplicate);
      }
    }
    if (!s.held.empty() && !lost && s.heldAfter && --s.heldAfter == 0) {
      out.push_back(s.held);
      s.held.clear();
      what += " (the held datagram after it)";
    }
    if (fault(ZoneFault::foreignSender) && !out.empty()) {
      host.sendDatagram(foreignPort, s.stats.clientPort, out.back());
      what += " foreign-sender (a copy from port " + std::to_string(foreignPort) + " first)";
      use(ZoneFault::foreignSender);
    }
    if (!what.empty()) note(s, "datagram " + std::to_string(cnt) + " fault:" + what);
    for (auto& b : out) {
      ++s.stats.datagramsOut;
      reply(b);
    }
    s.lastSent = d;
  }

  // ---- the entry -----------------------------------------------------------------------------

  void datagram(u16 port, const u8* data, std::size_t size, const std::function<void(std::vector<u8>)>& reply) {
    auto it = sessions.find(port);
    Session* s = it != sessions.end() ? it->second.get() : &fresh(port);
    std::snprintf(codecWhere, sizeof codecWhere, "%s", prefix(*s).c_str());
    if (size < kPlainMin || size > kMaxDatagram) {
      refuse(*s, "a datagram of " + std::to_string(size) + " bytes (44-1400 taken)");
    } else if (GP_GAME_PACKET_HEAD::at(data)->PacketFlag() == 0) {
      plainDatagram(s, port, data, size, reply);
    } else {
      codedDatagram(*s, data, size, reply);
    }
    publish();
  }
};

// ---- the peer ---------------------------------------------------------------------------------

ZonePeer::ZonePeer(PeerHost& host, ZoneScenario scenario)
    : impl_(std::make_unique<Impl>(host, std::move(scenario))) {}

ZonePeer::~ZonePeer() = default;

u16 ZonePeer::listen(u16 port, std::string* error) {
  impl_->zonePort = impl_->host.listenDatagram("zone", port, this, error);
  if (!impl_->zonePort) return 0;
  impl_->foreignPort = impl_->host.listenDatagram("zone-foreign", 0, &impl_->sink, error);
  return impl_->foreignPort ? impl_->zonePort : 0;
}

u16 ZonePeer::port() const { return impl_->zonePort; }

std::vector<ZoneSessionStats> ZonePeer::sessions() const {
  std::lock_guard lk(impl_->statsMu);
  return impl_->snapshot;
}

std::vector<ZoneRequest> ZonePeer::requests(int session) const {
  std::lock_guard lk(impl_->statsMu);
  std::vector<ZoneRequest> out;
  for (const ZoneRequest& r : impl_->requestLog)
    if (!session || r.session == session) out.push_back(r);
  return out;
}

std::vector<ZoneBlackEntry> ZonePeer::blackList(u32 uniqueNo) const {
  std::lock_guard lk(impl_->statsMu);
  const auto it = impl_->blackLists.find(uniqueNo);
  return it == impl_->blackLists.end() ? std::vector<ZoneBlackEntry>{} : it->second;
}

std::array<u8, kZonePreferenceSize> ZonePeer::preferences(u32 uniqueNo) const {
  std::lock_guard lk(impl_->statsMu);
  const auto it = impl_->preferences.find(uniqueNo);
  return it == impl_->preferences.end() ? impl_->scenario.preferences : it->second;
}

void ZonePeer::onDatagram(u16 clientPort, const u8* data, std::size_t size,
                          const std::function<void(std::vector<u8>)>& reply) {
  impl_->datagram(clientPort, data, size, reply);
}

std::optional<ZoneScenario> readZoneScenario(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read the scenario " + path;
    return std::nullopt;
  }
  std::string text;
  char buf[65536];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kZoneScenarioMaxBytes) break;
  }
  auto s = parseZoneScenario(text, error);
  if (!s) *error = path + ": " + *error;
  return s;
}

// ---- the server on a host of its own ----------------------------------------------------------

std::unique_ptr<ZoneServer> ZoneServer::start(const ZoneServerOptions& options, std::string* error) {
  std::unique_ptr<ZoneServer> z(new ZoneServer());
  HostOptions ho;
  ho.settleTimeoutMs = options.settleTimeoutMs;
  z->host_ = std::make_unique<PeerHost>(ho);
  if (!options.transcriptFile.empty()) z->host_->transcript().open(options.transcriptFile);
  z->peer_ = std::make_unique<ZonePeer>(*z->host_, options.scenario);
  z->port_ = z->peer_->listen(options.port, error);
  if (!z->port_) return nullptr;
  if (options.lockstep) {
    z->lockstepPort_ = z->host_->listenControl(options.lockstepPort, error);
    if (!z->lockstepPort_) return nullptr;
  }
  z->host_->start();
  return z;
}

ZoneServer::~ZoneServer() { stop(); }

void ZoneServer::stop() {
  if (host_) host_->stop();
}

}  // namespace peers

// The zone peer's log-in: a client's plain log-in request checked (its digest, LoginPacketCheck
// and the ticket against the lobby's keys for the character, else the configured key) and
// answered with the log-in record and the entered zones (docs/zone-peer.md, "Sessions").
#include <algorithm>

#include "peers/zone/zone_modules.h"

namespace peers::zonepeer {

namespace {

constexpr u16 kLoginSize = 92;  // GP_CLI_LOGIN
// The service's calendar for a client whose network clock no server has set yet (seconds).
constexpr u32 kServerClockBase = 1021550400;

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

class Login : public ZoneModuleBase {
 public:
  explicit Login(ZoneCore& c) : ZoneModuleBase(c) {
    c.onRequest(GP_CLI_COMMAND_LOGIN, 0, [this](Request& r) {
      if (!r.plain) {
        r.line(" in an enciphered datagram: ignored");
      } else if (r.s.loginPending) {
        r.line(" (repeated: the log-in record is on its way)");
      } else {
        login(r.s, r.p, r.size, r.head);
      }
    });
  }

 private:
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
    *ticket = core.host.sessions().zoneTicket(unique);
    if (*ticket) {
      // This entry's key or a later one's (a log-in taken again keeps its entry).
      for (int n = (*ticket)->entry; const std::array<u8, 16>* k = (*ticket)->entryKey(n); ++n) {
        if (!matches(*k)) continue;
        core.host.sessions().takeZoneEntry(unique, n);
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
    if (!again) {
      s.stats.number = ++core.logins;
      s.home = core.homeward.erase(unique) > 0;
    }
    s.loginRefused.clear();
    s.key = *key;
    keyState(&s.acv, s.key, core.codec);
    if (!again) {
      const u32 a = core.rng(), b = core.rng();
      s.certificate = {static_cast<s32>(a | 1u), static_cast<s32>(b)};
    }
    s.stats.state = ZoneSessionStats::answered;
    s.stats.uniqueNo = unique;
    s.pending.clear();
    core.loggedIn(s);  // the triggers from the start; the modules forget what they kept

    // The log-in record: the scenario's, and what it left to the request and the head.
    std::vector<u8> r = scenario.loginOf(s.stats.number, s.home);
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
    s.base = ZoneCore::clockOf(le::load32(&r[kLoginNtTimeSec]), le::load32(&r[kLoginNtTime]));
    s.gameTime = le::load32(&r[kLoginGameTime]);
    s.silenceUntil = 0;
    if (core.fault(ZoneFault::silence)) s.silenceUntil = core.fault(ZoneFault::silence)->f.value;

    const u32 zoneNo = le::load32(&r[kLoginZoneNo]);
    note(s, std::string("<- LOGIN ") + who + " ticket=" + source + (again ? " (again: the last record was not taken)" : "") +
                " -> LOGIN zone=" + std::to_string(zoneNo) + " map=" + std::to_string(le::load16(&r[kLoginMapNumber])) +
                " act=" + std::to_string(le::load16(&r[kLoginActIndex])) + ", ENTERZONE");
    core.heldGameState(s, r);  // what the modules take of it (the room's record's jobs)
    s.pending.push_back({std::move(r)});
    s.loginPending = true;
    std::vector<u8> e = record(GP_SERV_COMMAND_ENTERZONE, 36);
    if (scenario.enterZoneSet) std::copy(scenario.enterZone.begin(), scenario.enterZone.end(), e.begin() + 4);
    else if (zoneNo < 256) e[4 + zoneNo / 8] = static_cast<u8>(1u << (zoneNo % 8));
    s.pending.push_back({std::move(e)});
    core.fireOn(s, GP_CLI_COMMAND_LOGIN);
    return true;
  }
};

}  // namespace

void attachLogin(ZoneCore& core) { core.add(std::make_unique<Login>(core)); }

}  // namespace peers::zonepeer
